// A small Windows helper for the Wine session test: it looks at the
// program's windows from outside, as only a Windows program can, and starts
// the program with a show command.
//
//   probe box CAPTION           the text of the message box so captioned,
//                               once it shows (waits up to 20 s of the
//                               program being free; exit code 1 if none)
//   probe boxlayout CAPTION     "inside" when that box and all its controls
//                               lie in its monitor's work area ("outside"
//                               else), its buttons' texts, and the rectangle
//                               of its icon relative to the box's top-left
//                               corner
//   probe painted TITLE         "yes" when that window and every control in
//                               it have painted all they were asked to, "no"
//                               while any has a part left to paint
//   probe controls TITLE        class and screen rectangle of each field and
//                               button of that window, one a line
//   probe exists TITLE          "yes" when a top-level window so titled
//                               exists now, hidden or not, else "no"
//   probe clipboard             the text on the Windows clipboard, as a
//                               program would paste it now (exit code 1
//                               while another program holds it open)
//   probe endsession TITLE      the end of the session, as Windows announces
//                               it, to every top-level window of the thread
//                               of that window: WM_QUERYENDSESSION, then
//                               WM_ENDSESSION with whether all agreed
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
//   probe load LIBRARY          loads LIBRARY as a program does by default,
//                               its own folder first; "loaded", else exit
//                               code 1
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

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

BOOL CALLBACK Collect(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// Returns once every visible top-level window has answered a message sent
// to it, that is once its program is free to take one: a program busy with a
// long handler, such as laying out a pasted megabyte on a loaded machine,
// answers late but surely. A program that does not answer within two minutes
// is hung.
void WaitForAnswers() {
  std::vector<HWND> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  for (const HWND each : windows) {
    if (IsWindowVisible(each)) {
      SendMessageTimeoutW(each, WM_NULL, 0, 0, SMTO_NORMAL, 120000, nullptr);
    }
  }
}

// Waits for a window for 200 looks, 0.1 s apart, each when every program
// is free to answer: the time a program spends busy does not count.
// A message box exists, hidden, while it sets its texts and lays itself out,
// and shows itself only when done: a box is looked at once it is visible.
HWND WaitForWindow(const wchar_t* windowClass, const wchar_t* title, bool visible) {
  for (int i = 0; i < 200; ++i) {
    WaitForAnswers();
    if (const HWND window = FindWindowW(windowClass, title);
        window != nullptr && (!visible || IsWindowVisible(window))) {
      return window;
    }
    Sleep(100);
  }
  std::fputs(FindWindowW(windowClass, title) != nullptr ? "the window stayed hidden\n"
                                                        : "no such window\n",
             stderr);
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

std::wstring ClassName(HWND window) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  return className;
}

std::wstring Rectangle(const RECT& bounds) {
  wchar_t line[96];
  std::swprintf(line, 96, L"%ld,%ld,%ld,%ld", bounds.left, bounds.top, bounds.right, bounds.bottom);
  return line;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

int BoxLayout(HWND box) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT bounds{};
  GetWindowRect(box, &bounds);
  bool inside = Inside(bounds, monitor.rcWork);
  std::wstring buttons;
  std::wstring icon = L"none";
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) {
      continue;
    }
    RECT place{};
    GetWindowRect(child, &place);
    inside = inside && Inside(place, monitor.rcWork);
    const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    if (_wcsicmp(ClassName(child).c_str(), L"Button") == 0) {
      buttons += (buttons.empty() ? L"" : L",") + Text(child);
    } else if ((style & SS_TYPEMASK) == SS_ICON) {
      // Relative to the box, which the window manager may still move.
      OffsetRect(&place, -bounds.left, -bounds.top);
      icon = Rectangle(place);
    }
  }
  Print((inside ? L"inside " : L"outside ") + buttons + L" " + icon);
  return 0;
}

BOOL CALLBACK FindUnpainted(HWND child, LPARAM unpainted) {
  if (GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(unpainted) = true;
  }
  return TRUE;
}

int Painted(HWND window) {
  bool unpainted = GetUpdateRect(window, nullptr, FALSE) != FALSE;
  EnumChildWindows(window, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  Print(unpainted ? L"no" : L"yes");
  return 0;
}

int Controls(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring className = ClassName(child);
    if (_wcsicmp(className.c_str(), L"Edit") == 0 || _wcsicmp(className.c_str(), L"Button") == 0) {
      RECT bounds{};
      GetWindowRect(child, &bounds);
      Print(className + L" " + Rectangle(bounds));
    }
  }
  return 0;
}

int EndSession(HWND window) {
  std::vector<HWND> windows;
  EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), Collect,
                    reinterpret_cast<LPARAM>(&windows));
  bool agreed = true;
  for (const HWND each : windows) {
    DWORD_PTR answer = FALSE;
    if (!SendMessageTimeoutW(each, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                             &answer) ||
        answer == FALSE) {
      agreed = false;
    }
  }
  for (const HWND each : windows) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(each, WM_ENDSESSION, agreed ? TRUE : FALSE, ENDSESSION_LOGOFF,
                        SMTO_ABORTIFHUNG, 5000, &answer);
  }
  Print(agreed ? L"agreed" : L"refused");
  return 0;
}

// Wine keeps a Windows clipboard of its own beside the X server's, and takes
// over what another X program copies only when it gets round to it: this
// tells what a paste in the program would give now.
int Clipboard() {
  if (!OpenClipboard(nullptr)) {
    return 1;
  }
  std::wstring text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data));
        characters != nullptr) {
      text = characters;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  Print(text);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"exists" && argc == 3) {
    Print(FindWindowW(nullptr, argv[2]) != nullptr ? L"yes" : L"no");
    return 0;
  }
  // The commands about one window find it by its title (a message box by its
  // caption) first, waiting for it to appear; one of them takes one more
  // argument.
  const struct {
    const wchar_t* name;
    bool aboutABox;
    int (*run)(HWND window, const wchar_t* argument);
    bool takesArgument;
  } windowCommands[] = {
      {L"box", true, [](HWND box, const wchar_t*) { return Box(box); }, false},
      {L"boxlayout", true, [](HWND box, const wchar_t*) { return BoxLayout(box); }, false},
      {L"window", false, [](HWND window, const wchar_t*) { return Window(window); }, false},
      {L"focus", false, [](HWND window, const wchar_t*) { return Focus(window); }, false},
      {L"controls", false, [](HWND window, const wchar_t*) { return Controls(window); }, false},
      {L"painted", false, [](HWND window, const wchar_t*) { return Painted(window); }, false},
      {L"endsession", false, [](HWND window, const wchar_t*) { return EndSession(window); }, false},
      {L"syscommand", false,
       [](HWND window, const wchar_t* name) { return SysCommand(window, name); }, true},
  };
  for (const auto& each : windowCommands) {
    if (command != each.name || argc != (each.takesArgument ? 4 : 3)) {
      continue;
    }
    const HWND window =
        WaitForWindow(each.aboutABox ? L"#32770" : nullptr, argv[2], each.aboutABox);
    if (window == nullptr) {
      return 1;
    }
    return each.run(window, each.takesArgument ? argv[3] : nullptr);
  }
  if (command == L"start" && argc == 4) {
    return Start(_wtoi(argv[2]), argv[3]);
  }
  if (command == L"settingchange" && argc == 2) {
    return SettingChange();
  }
  if (command == L"clipboard" && argc == 2) {
    return Clipboard();
  }
  if (command == L"load" && argc == 3) {
    if (LoadLibraryW(argv[2]) == nullptr) {
      return 1;
    }
    Print(L"loaded");
    return 0;
  }
  std::fputs(
      "usage: probe box|boxlayout|window|focus|painted|controls|exists|syscommand|endsession|"
      "start|settingchange|clipboard|load ...\n",
      stderr);
  return 2;
}
