// A small Windows helper for the Wine session test: it looks at the
// program's windows from outside, as only a Windows program can, and starts
// the program with a show command.
//
//   probe box CAPTION           the text of the message box so captioned
//                               (waits up to 20 s; exit code 1 if none)
//   probe window TITLE          "x,y wxh visible iconic zoomed hscroll
//                               vscroll disabled" of the top-level window so
//                               titled ("-" for each that does not hold)
//   probe focus TITLE           class, text, selection and place of the
//                               control that has the focus in that window's
//                               thread
//   probe syscommand TITLE C    the taskbar's command C (restore, minimize or
//                               close) to that window
//   probe start SHOW PROGRAM    runs PROGRAM with the show command SHOW and
//                               ends with its exit code
//   probe settingchange         tells every window the regional settings
//                               changed
//   probe name TITLE N          class, visibility and text of the window just
//                               before the N-th field of that window in the
//                               z-order, where a screen reader finds its name
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The standard output takes UTF-8, whatever the console's code page.
void Print(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), length,
                      nullptr, nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
}

std::wstring Text(HWND window) {
  const auto length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = static_cast<int>(SendMessageW(
      window, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

HWND WaitForWindow(const wchar_t* windowClass, const wchar_t* title) {
  for (int i = 0; i < 200; ++i) {
    if (const HWND window = FindWindowW(windowClass, title)) {
      return window;
    }
    Sleep(100);
  }
  return nullptr;
}

int Box(HWND box) {
  // The message text is the static control 0xFFFF of a message box.
  Print(Text(GetDlgItem(box, 0xFFFF)));
  return 0;
}

int Window(HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  wchar_t line[128];
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  std::swprintf(
      line, 128, L"%ld,%ld %ldx%ld %ls %ls %ls %ls %ls %ls", bounds.left, bounds.top,
      bounds.right - bounds.left, bounds.bottom - bounds.top,
      IsWindowVisible(window) ? L"visible" : L"hidden", IsIconic(window) ? L"iconic" : L"-",
      IsZoomed(window) ? L"zoomed" : L"-", (style & WS_HSCROLL) != 0 ? L"hscroll" : L"-",
      (style & WS_VSCROLL) != 0 ? L"vscroll" : L"-", IsWindowEnabled(window) ? L"-" : L"disabled");
  Print(line);
  return 0;
}

int Focus(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
      info.hwndFocus == nullptr) {
    Print(L"none");
    return 0;
  }
  wchar_t className[64] = {};
  GetClassNameW(info.hwndFocus, className, 64);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(info.hwndFocus, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  wchar_t selection[64];
  std::swprintf(selection, 64, L" %lu-%lu", start, end);
  // Where the control stands in its window's client area, and that area's size.
  RECT bounds{};
  GetWindowRect(info.hwndFocus, &bounds);
  const HWND parent = GetParent(info.hwndFocus);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
  RECT client{};
  GetClientRect(parent, &client);
  wchar_t place[96];
  std::swprintf(place, 96, L" @%ld,%ld,%ld,%ld in %ldx%ld", bounds.left, bounds.top, bounds.right,
                bounds.bottom, client.right, client.bottom);
  Print(std::wstring(className) + L" " + Text(info.hwndFocus) +
        (_wcsicmp(className, L"Edit") == 0 ? selection : L"") + place);
  return 0;
}

int SysCommand(HWND window, const std::wstring& command) {
  const WPARAM code = command == L"restore"    ? SC_RESTORE
                      : command == L"minimize" ? SC_MINIMIZE
                                               : SC_CLOSE;
  PostMessageW(window, WM_SYSCOMMAND, code, 0);
  return 0;
}

int Start(int show, wchar_t* program) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, program, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 255;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 255;
  GetExitCodeProcess(process.hProcess, &exitCode);
  return static_cast<int>(exitCode);
}

int SettingChange() {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                      SMTO_ABORTIFHUNG, 5000, &result);
  return 0;
}

int Name(HWND window, int field) {
  int seen = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    if (_wcsicmp(className, L"Edit") == 0 && ++seen == field) {
      const HWND label = GetWindow(child, GW_HWNDPREV);
      GetClassNameW(label, className, 64);
      Print(std::wstring(className) + (IsWindowVisible(label) ? L" visible: " : L" hidden: ") +
            Text(label));
      return 0;
    }
  }
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  // The commands about one window find it by its title (a message box by its
  // caption) first, waiting for it to appear.
  const bool aboutAWindow = command == L"box" || command == L"window" || command == L"focus" ||
                            command == L"syscommand" || command == L"name";
  if (aboutAWindow && argc >= 3) {
    const HWND window = WaitForWindow(command == L"box" ? L"#32770" : nullptr, argv[2]);
    if (window == nullptr) {
      return 1;
    }
    if (command == L"box" && argc == 3) {
      return Box(window);
    }
    if (command == L"window" && argc == 3) {
      return Window(window);
    }
    if (command == L"focus" && argc == 3) {
      return Focus(window);
    }
    if (command == L"syscommand" && argc == 4) {
      return SysCommand(window, argv[3]);
    }
    if (command == L"name" && argc == 4) {
      return Name(window, _wtoi(argv[3]));
    }
  }
  if (command == L"start" && argc == 4) {
    return Start(_wtoi(argv[2]), argv[3]);
  }
  if (command == L"settingchange" && argc == 2) {
    return SettingChange();
  }
  std::fputs("usage: probe box|window|focus|syscommand|start|settingchange|name ...\n", stderr);
  return 2;
}
