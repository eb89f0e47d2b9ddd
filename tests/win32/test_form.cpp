// The main window of the test program, which is built from the program's own
// sources with this file in place of the real window's: it stands for a
// window that counts the presses of its button, or one whose construction
// fails, as the environment variable QUORVANE_TEST_FORM says:
//
//   presses           the real design; each press of Button1 writes the
//                     number of presses so far into Edit27
//   fail-memory       runs out of memory once the window and its controls
//                     have been built
//   fail-application  Windows refuses to create the application window
//   fail-window       Windows refuses to create the form's window
//   fail-control      Windows refuses to create the first field
#include <windows.h>

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "ui/win32/unit1.h"
#include "ui/win32/unit1_design.h"

TForm1* Form1 = nullptr;

namespace {

std::string_view Mode() {
  const char* mode = std::getenv("QUORVANE_TEST_FORM");
  return mode != nullptr ? mode : "";
}

// The class of window whose creation Windows refuses in this run, if any.
const wchar_t* RefusedClass() {
  if (Mode() == "fail-application") {
    return L"TApplication";
  }
  if (Mode() == "fail-window") {
    return L"TForm";
  }
  if (Mode() == "fail-control") {
    return L"Edit";
  }
  return nullptr;
}

LRESULT CALLBACK RefuseCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    wchar_t className[64] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), className, 64);
    if (_wcsicmp(className, RefusedClass()) == 0) {
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Installed before the entry function runs, so that it also sees the
// application window.
[[maybe_unused]] const HHOOK refusal =
    RefusedClass() != nullptr
        ? SetWindowsHookExW(WH_CBT, RefuseCreation, nullptr, GetCurrentThreadId())
        : nullptr;

int presses = 0;

}  // namespace

TForm1::TForm1(TApplication* owner) : TForm(owner, kTForm1Design, kTForm1Controls) {
  for (std::size_t i = 0; i < std::size(kTForm1Members); ++i) {
    this->*kTForm1Members[i] = Control(i);
  }
  SetOnClick(Button1, [this] { Button1Click(Button1); });
  if (Mode() == "fail-memory") {
    throw std::bad_alloc();
  }
}

void TForm1::Button1Click(HWND /*sender*/) {
  SetWindowTextW(Edit27, std::to_wstring(++presses).c_str());
}
