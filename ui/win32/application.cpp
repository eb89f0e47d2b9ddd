#include "ui/win32/application.h"

#include <algorithm>
#include <array>
#include <string>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "ui/decimal_symbol.h"
#include "ui/win32/forms.h"
#include "ui/win32/report_box.h"
#include "ui/win32/text.h"
#include "ui/win32/window_proc.h"

TApplication* Application = nullptr;

namespace {

constexpr wchar_t kWindowClass[] = L"TApplication";

// The executable's name without folder and extension, every character after
// the first in lower case: the title until the entry function sets one.
std::wstring ProvisionalTitle() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  const std::size_t folderEnd = path.find_last_of(L"\\/");
  std::wstring name = folderEnd == std::wstring::npos ? path : path.substr(folderEnd + 1);
  const std::size_t extension = name.rfind(L'.');
  if (extension != std::wstring::npos && extension > 0) {
    name.resize(extension);
  }
  if (name.size() > 1) {
    CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
  }
  return name;
}

BOOL CALLBACK DisableWindow(HWND window, LPARAM disabled) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    reinterpret_cast<std::vector<HWND>*>(disabled)->push_back(window);
  }
  return TRUE;
}

}  // namespace

int StartupShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

void ReadDecimalSymbol() {
  std::array<wchar_t, 8> symbol{};
  // The user's own setting first, from where Windows keeps it: a process's
  // locale information may be cached from start-up (Wine's is, for the life
  // of the process), while a change must take effect at once. The locale's
  // value when the user has none.
  DWORD size = sizeof symbol - sizeof symbol[0];
  int length = 0;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International",
                                      L"sDecimal", RRF_RT_REG_SZ, nullptr, symbol.data(), &size);
  if (status == ERROR_SUCCESS) {
    length = static_cast<int>(size / sizeof symbol[0]);
  } else if (status == ERROR_MORE_DATA) {
    length = 0;  // longer than one character
  } else {
    symbol.fill(L'\0');
    length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol.data(),
                            static_cast<int>(symbol.size()));
  }
  // length counts the terminating null.
  const std::u16string regional(symbol.data(), symbol.data() + std::max(length - 1, 0));
  quorvane::SetDecimalSymbol(quorvane::ui::DecimalSymbolFor(regional));
}

TApplication::TApplication() {
  RegisterWindowClass(kWindowClass, OwnedWindowProc<TApplication>, 0, nullptr);

  // A window of no size in the middle of the screen: it carries the taskbar
  // button, while the main window, which it owns, has none of its own.
  const int left = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int top = GetSystemMetrics(SM_CYSCREEN) / 2;
  handle_ = CreateWindowExW(0, kWindowClass, ProvisionalTitle().c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            left, top, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (handle_ == nullptr) {
    throw quorvane::Exception("Anwendungsfenster konnte nicht erzeugt werden");
  }
  ReadDecimalSymbol();
}

TApplication::~TApplication() {
  // The main window is hidden first, then every window is destroyed.
  if (mainForm_ != nullptr) {
    ShowWindow(mainForm_->Handle(), SW_HIDE);
  }
  forms_.clear();
  mainForm_ = nullptr;
  if (handle_ != nullptr) {
    DestroyWindow(handle_);
  }
}

std::wstring TApplication::Title() const {
  std::array<wchar_t, 256> title{};
  const int length = GetWindowTextW(handle_, title.data(), static_cast<int>(title.size()));
  return std::wstring(title.data(), static_cast<std::size_t>(std::max(length, 0)));
}

void TApplication::SetTitle(std::string_view utf8) {
  SetWindowTextW(handle_, WideText(utf8).c_str());
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form.get();
  }
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  const HWND main = mainForm_->Handle();
  switch (StartupShowCommand()) {
    case SW_SHOWMINNOACTIVE:
      ShowWindow(handle_, SW_SHOWMINNOACTIVE);
      break;
    case SW_SHOWMAXIMIZED:
      ShowWindow(main, SW_SHOWMAXIMIZED);
      ShowWindow(handle_, SW_SHOWNA);
      break;
    default:
      ShowWindow(main, SW_SHOWNORMAL);
      ShowWindow(handle_, SW_SHOWNA);
      break;
  }
  while (!terminated_) {
    HandleMessage();
  }
}

void TApplication::HandleMessage() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A message sent while peeking (the end of the session) may have ended
    // the loop; otherwise wait for the next one.
    if (!terminated_) {
      WaitMessage();
    }
    return;
  }
  if (message.message == WM_QUIT) {
    terminated_ = true;
    return;
  }
  // Keys go to the focused control's form first, for its navigation keys.
  for (const auto& form : forms_) {
    if (form->PreProcessMessage(message)) {
      return;
    }
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Minimize() {
  if (mainForm_ != nullptr) {
    ShowWindow(mainForm_->Handle(), SW_HIDE);
  }
  ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restore() {
  if (IsIconic(handle_)) {
    ShowWindow(handle_, SW_RESTORE);
  }
  if (mainForm_ != nullptr) {
    // A main window that was never shown (started minimised) opens normal; one
    // that was maximised comes back maximised.
    ShowWindow(mainForm_->Handle(), SW_SHOW);
    SetForegroundWindow(mainForm_->Handle());
  }
}

void TApplication::ShowErrorText(std::string_view message) noexcept {
  try {
    const std::wstring text = FittedReportText(handle_, message);
    const std::wstring caption = Title();
    const HWND active = GetActiveWindow();
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    ShowReportBox(handle_, caption, text);
    for (const HWND window : disabled) {
      if (IsWindow(window)) {
        EnableWindow(window, TRUE);
      }
    }
    if (active != nullptr && IsWindow(active)) {
      SetForegroundWindow(active);
      SetActiveWindow(active);
    }
  } catch (...) {
    // Out of memory while reporting: there is nothing left to show it with.
  }
}

LRESULT TApplication::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND main = mainForm_ != nullptr ? mainForm_->Handle() : nullptr;
  switch (message) {
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return 0;
        case SC_RESTORE:
          Restore();
          return 0;
        case SC_CLOSE:
          // The taskbar button's close command closes the main window.
          if (main != nullptr) {
            PostMessageW(main, WM_CLOSE, 0, 0);
          }
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      if (main != nullptr) {
        PostMessageW(main, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_ACTIVATE:
      // Activating the taskbar button activates the main window.
      if (LOWORD(wParam) != WA_INACTIVE && main != nullptr && IsWindowVisible(main) &&
          IsWindowEnabled(main)) {
        SetActiveWindow(main);
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam != 0) {
        terminated_ = true;
      }
      return 0;
    case WM_SETTINGCHANGE:
      ReadDecimalSymbol();
      break;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}
