#include "ui/win32/forms.h"

#include <algorithm>

#include "calc/errors.h"
#include "ui/scaling.h"
#include "ui/win32/application.h"
#include "ui/win32/text.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TForm";
// How far one step of a scroll bar's arrow moves the controls.
constexpr int kScrollLine = 8;
constexpr int kFirstControlId = 1000;

void RegisterWindowClass(WNDPROC windowProc) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  if (GetClassInfoExW(instance, kWindowClass, &windowClass)) {
    return;
  }
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0) {
    throw quorvane::Exception("Fensterklasse konnte nicht registriert werden");
  }
}

int ScreenPixelsPerInch() {
  const HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

bool KeyDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

std::string FieldText(HWND field) {
  const int length = GetWindowTextLengthW(field);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(field, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return Utf8Text(text);
}

void SetFieldText(HWND field, std::string_view text) {
  SetWindowTextW(field, WideText(text).c_str());
}

TForm::TForm(TApplication* owner, const FormDesign& design, std::span<const ControlDesign> controls)
    : owner_(owner) {
  RegisterWindowClass(OwnedWindowProc<TForm>);
  // Left, top, width and height are those of the outer frame.
  handle_ =
      CreateWindowExW(0, kWindowClass, design.caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      design.outerLeft, design.outerTop, design.outerWidth, design.outerHeight,
                      owner->Handle(), nullptr, GetModuleHandleW(nullptr), this);
  if (handle_ == nullptr) {
    throw quorvane::Exception("Fenster konnte nicht erzeugt werden");
  }
  CreateControls(design, controls);
  UpdateScrollBars();
}

TForm::~TForm() {
  if (handle_ != nullptr) {
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
  if (font_ != nullptr) {
    DeleteObject(font_);
  }
}

void TForm::CreateControls(const FormDesign& design, std::span<const ControlDesign> controls) {
  const int pixelsPerInch = ScreenPixelsPerInch();
  const int fontHeight =
      quorvane::ui::ScaledFontHeight(design.fontHeight, design.pixelsPerInch, pixelsPerInch);
  font_ = CreateFontW(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_SWISS, design.fontName);

  const HDC dc = GetDC(handle_);
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  SIZE zero{};
  GetTextExtentPoint32W(dc, L"0", 1, &zero);
  const int textHeight = zero.cy;

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlDesign& control = controls[i];
    quorvane::ui::DesignBounds bounds{control.left, control.top, control.width, control.height};
    if (textHeight != design.textHeight) {
      bounds = quorvane::ui::ScaledBounds(bounds, textHeight, design.textHeight);
    }
    auto [left, top, width, height] = bounds;
    const std::wstring text = control.text != nullptr ? control.text : L"";
    if (control.kind == ControlKind::kEdit) {
      height = textHeight + design.autoSizeBorder;
    } else if (control.kind == ControlKind::kLabel) {
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      width = size.cx;
      height = textHeight;
    }

    // A screen reader names a field after the static text just before it in
    // the z-order; that text is the control's accessible name, never shown.
    if (control.accessibleName != nullptr && text != control.accessibleName) {
      const HWND name =
          CreateWindowExW(0, L"STATIC", control.accessibleName, WS_CHILD | SS_LEFT | SS_NOPREFIX,
                          left, top, 0, 0, handle_, nullptr, instance, nullptr);
      SendMessageW(name, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }

    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD extendedStyle = 0;
    const wchar_t* windowClass = L"STATIC";
    switch (control.kind) {
      case ControlKind::kLabel:
        style |= SS_LEFT | SS_NOPREFIX;
        break;
      case ControlKind::kEdit:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        extendedStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::kButton:
        windowClass = L"BUTTON";
        style |= WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
        break;
    }
    const auto id = static_cast<INT_PTR>(kFirstControlId + static_cast<int>(i));
    const HWND window =
        CreateWindowExW(extendedStyle, windowClass, text.c_str(), style, left, top, width, height,
                        handle_, reinterpret_cast<HMENU>(id), instance, nullptr);
    if (window == nullptr) {
      SelectObject(dc, oldFont);
      ReleaseDC(handle_, dc);
      throw quorvane::Exception("Steuerelement konnte nicht erzeugt werden");
    }
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (control.kind == ControlKind::kEdit) {
      // Fields take text of any length.
      SendMessageW(window, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    }
    controls_.push_back(window);
    kinds_.push_back(control.kind);
    extentRight_ = std::max(extentRight_, left + width);
    extentBottom_ = std::max(extentBottom_, top + height);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(handle_, dc);

  std::vector<std::pair<int, HWND>> order;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].tabOrder >= 0) {
      order.emplace_back(controls[i].tabOrder, controls_[i]);
    }
  }
  std::sort(order.begin(), order.end());
  for (const auto& entry : order) {
    tabOrder_.push_back(entry.second);
  }
}

void TForm::SetOnClick(HWND button, std::function<void()> handler) {
  onClick_.emplace_back(button, std::move(handler));
}

bool TForm::IsButton(HWND control) const {
  const auto found = std::find(controls_.begin(), controls_.end(), control);
  return found != controls_.end() &&
         kinds_[static_cast<std::size_t>(found - controls_.begin())] == ControlKind::kButton;
}

bool TForm::IsField(HWND control) const {
  const auto found = std::find(controls_.begin(), controls_.end(), control);
  return found != controls_.end() &&
         kinds_[static_cast<std::size_t>(found - controls_.begin())] == ControlKind::kEdit;
}

bool TForm::PreProcessMessage(MSG& message) {
  if (message.hwnd == nullptr || GetParent(message.hwnd) != handle_) {
    return false;
  }
  if (message.message == WM_LBUTTONDOWN && IsField(message.hwnd)) {
    // A field entered by a click keeps the caret where the click put it.
    clickedField_ = message.hwnd;
    DispatchMessageW(&message);
    clickedField_ = nullptr;
    return true;
  }
  if (message.message != WM_KEYDOWN) {
    return false;
  }
  const HWND control = message.hwnd;
  const bool onButton = IsButton(control);
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool alt = KeyDown(VK_MENU);
  switch (message.wParam) {
    case VK_TAB:
      if (ctrl || alt) {
        return false;
      }
      MoveFocus(control, shift ? -1 : 1);
      return true;
    case VK_RETURN:
      // Also the keypad's Enter. Only the button acts on it, and only without
      // a modifier; a field takes no Enter at all.
      if (onButton && !shift && !ctrl && !alt) {
        SendMessageW(handle_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
      }
      return true;
    case VK_ESCAPE:
      return true;
    case VK_LEFT:
    case VK_UP:
      if (onButton && !alt) {
        MoveFocus(control, -1);
        return true;
      }
      return false;
    case VK_RIGHT:
    case VK_DOWN:
      if (onButton && !alt) {
        MoveFocus(control, 1);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void TForm::MoveFocus(HWND from, int step) {
  const auto count = static_cast<int>(tabOrder_.size());
  if (count == 0) {
    return;
  }
  const auto found = std::find(tabOrder_.begin(), tabOrder_.end(), from);
  int index = found == tabOrder_.end() ? (step > 0 ? -1 : count)
                                       : static_cast<int>(found - tabOrder_.begin());
  for (int tries = 0; tries < count; ++tries) {
    index = ((index + step) % count + count) % count;
    const HWND next = tabOrder_[static_cast<std::size_t>(index)];
    if (IsWindowVisible(next) && IsWindowEnabled(next)) {
      SetFocus(next);
      return;
    }
  }
}

void TForm::ControlFocused(HWND control) {
  lastFocus_ = control;
  if (IsField(control) && control != clickedField_) {
    SendMessageW(control, EM_SETSEL, 0, -1);
  }
  ScrollIntoView(control);
}

LRESULT TForm::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool isMain = owner_->MainForm() == this;
  switch (message) {
    case WM_COMMAND: {
      const auto control = reinterpret_cast<HWND>(lParam);
      switch (HIWORD(wParam)) {
        case BN_CLICKED:
          for (const auto& [button, handler] : onClick_) {
            if (button == control) {
              handler();
            }
          }
          return 0;
        case EN_SETFOCUS:
          ControlFocused(control);
          return 0;
        case BN_SETFOCUS:
          // The focused button is drawn as the default one.
          SendMessageW(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
          ControlFocused(control);
          return 0;
        case BN_KILLFOCUS:
          SendMessageW(control, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
          return 0;
        default:
          break;
      }
      break;
    }
    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
      // The focus goes back to the control that had it, at first to the first
      // one in the tab order.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        SetFocus(lastFocus_ != nullptr ? lastFocus_ : tabOrder_.front());
      }
      return 0;
    case WM_SETFOCUS:
      if (!tabOrder_.empty()) {
        SetFocus(lastFocus_ != nullptr ? lastFocus_ : tabOrder_.front());
      }
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        UpdateScrollBars();
      }
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_SYSCOMMAND:
      // Minimising the main window minimises the application.
      if (isMain && (wParam & 0xFFF0) == SC_MINIMIZE) {
        owner_->Minimize();
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing the main window ends the application; the window itself lives
      // until the application's clean-up.
      if (isMain) {
        owner_->Terminate();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

// Scroll bars show exactly when the client area is smaller than the
// controls' extent. Showing one bar narrows the client area for the other,
// so this settles in at most three rounds.
void TForm::UpdateScrollBars() {
  if (updatingScrollBars_) {
    return;
  }
  updatingScrollBars_ = true;
  RECT client{};
  GetClientRect(handle_, &client);
  for (int round = 0; round < 3; ++round) {
    ScrollTo(std::clamp(scrollX_, 0, std::max(0, extentRight_ - static_cast<int>(client.right))),
             std::clamp(scrollY_, 0, std::max(0, extentBottom_ - static_cast<int>(client.bottom))));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = extentRight_ - 1;
    info.nPage = static_cast<UINT>(client.right);
    info.nPos = scrollX_;
    SetScrollInfo(handle_, SB_HORZ, &info, TRUE);
    info.nMax = extentBottom_ - 1;
    info.nPage = static_cast<UINT>(client.bottom);
    info.nPos = scrollY_;
    SetScrollInfo(handle_, SB_VERT, &info, TRUE);
    RECT after{};
    GetClientRect(handle_, &after);
    if (EqualRect(&after, &client)) {
      break;
    }
    client = after;
  }
  updatingScrollBars_ = false;
}

void TForm::Scroll(int bar, int request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(handle_, bar, &info);
  int position = info.nPos;
  const int page = static_cast<int>(info.nPage);
  switch (request) {
    case SB_LINEUP:
      position -= kScrollLine;
      break;
    case SB_LINEDOWN:
      position += kScrollLine;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
  if (bar == SB_HORZ) {
    ScrollTo(position, scrollY_);
  } else {
    ScrollTo(scrollX_, position);
  }
}

void TForm::ScrollTo(int x, int y) {
  if (x == scrollX_ && y == scrollY_) {
    return;
  }
  ScrollWindowEx(handle_, scrollX_ - x, scrollY_ - y, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  scrollX_ = x;
  scrollY_ = y;
  SetScrollPos(handle_, SB_HORZ, scrollX_, TRUE);
  SetScrollPos(handle_, SB_VERT, scrollY_, TRUE);
}

void TForm::ScrollIntoView(HWND control) {
  RECT bounds{};
  GetWindowRect(control, &bounds);
  MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&bounds), 2);
  RECT client{};
  GetClientRect(handle_, &client);
  int x = scrollX_;
  int y = scrollY_;
  if (bounds.left < 0) {
    x += bounds.left;
  } else if (bounds.right > client.right) {
    x += std::min(bounds.right - client.right, bounds.left);
  }
  if (bounds.top < 0) {
    y += bounds.top;
  } else if (bounds.bottom > client.bottom) {
    y += std::min(bounds.bottom - client.bottom, bounds.top);
  }
  ScrollTo(std::clamp(x, 0, std::max(0, extentRight_ - static_cast<int>(client.right))),
           std::clamp(y, 0, std::max(0, extentBottom_ - static_cast<int>(client.bottom))));
}
