/*
 * Builds a form's window and its child controls from a design table, then routes keyboard, focus,
 * click and scroll events between them. The constructor creates the frame first, then measures,
 * places and creates the controls, and finally sets the scroll bars, which need the controls'
 * extent. Afterwards input arrives by two ways: PreProcessMessage takes navigation keys and clicks
 * into fields before dispatch, and HandleWindowMessage takes what Windows sends to the form
 * itself. Both lead to the same focus handling, which remembers the focused control and scrolls it
 * into view. The scroll offsets mirror how far the child windows have really been moved, so
 * changes to them go through ScrollTo.
 */
#include "ui/win32/forms.h"

#include <algorithm>
#include <string>

#include "calc/errors.h"
#include "ui/scaling.h"
#include "ui/win32/application.h"
#include "ui/win32/visual_style.h"
#include "ui/win32/window_proc.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TForm";
// How far one step of a scroll bar's arrow moves the controls.
constexpr int kScrollLine = 8;
// A control's identifier is this base plus its row in the design, so row 2 gets 1002. Click
// handlers are found by window handle, not by this number.
constexpr int kFirstControlId = 1000;

// Reads the density from the device context of the whole screen, which must be released again. A
// result of zero or less falls back to 96, so that the scaling gets a positive value.
int ScreenPixelsPerInch() {
  const HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

bool KeyDown(int key) { return GetKeyState(key) < 0; }

quorvane::ui::AutoSize AutoSizeOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kEdit:
      return quorvane::ui::AutoSize::kField;
    case ControlKind::kLabel:
      return quorvane::ui::AutoSize::kLabel;
    case ControlKind::kButton:
      break;
  }
  return quorvane::ui::AutoSize::kNone;
}

}  // namespace

TForm::TForm(TApplication* owner, const FormDesign& design, std::span<const ControlDesign> controls)
    : owner_(owner) {
  // A class brush may be a system colour index plus one instead of a real brush; the background
  // then follows the system's button face colour.
  RegisterWindowClass(kWindowClass, OwnedWindowProc<TForm>, CS_DBLCLKS,
                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // Left, top, width and height are those of the outer frame.
  handle_ =
      CreateWindowExW(0, kWindowClass, design.caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      design.outerLeft, design.outerTop, design.outerWidth, design.outerHeight,
                      owner->Handle(), nullptr, GetModuleHandleW(nullptr), this);
  if (handle_ == nullptr) {
    throw quorvane::Exception("Fenster konnte nicht erzeugt werden");
  }
  try {
    CreateControls(design, controls);
    // The extent is known only once CreateControls has run, so the size messages of the window's
    // creation could not have set the bars correctly.
    UpdateScrollBars();
  } catch (...) {
    // No destructor runs for an object whose construction failed: the window
    // must not outlive this object, nor point at it.
    DestroyHandles();
    throw;
  }
}

TForm::~TForm() { DestroyHandles(); }

// Serves both the destructor and a failed construction, so it accepts handles that were never
// created, and nulling them makes a second call harmless.
void TForm::DestroyHandles() noexcept {
  if (handle_ != nullptr) {
    // Detaches this object first, because DestroyWindow sends further messages to the window while
    // it runs.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
    handle_ = nullptr;
  }
  // The font goes after the window, since the child controls, which DestroyWindow destroys too,
  // were using it.
  if (font_ != nullptr) {
    DeleteObject(font_);
    font_ = nullptr;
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
  const quorvane::ui::TextMetrics metrics{static_cast<int>(zero.cy), design.textHeight,
                                          design.autoSizeBorder};
  // First pass: all bounds are computed while the font is selected into the device context. The
  // second pass reads them by the same index, so placed must keep one entry per design row, in
  // order.
  std::vector<quorvane::ui::DesignBounds> placed;
  for (const ControlDesign& control : controls) {
    const std::wstring text = control.text != nullptr ? control.text : L"";
    SIZE caption{};
    // Only a label's text is measured; for the other kinds the caption width passed on stays 0.
    if (control.kind == ControlKind::kLabel) {
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &caption);
    }
    placed.push_back(quorvane::ui::DisplayBounds(
        {control.left, control.top, control.width, control.height}, AutoSizeOf(control.kind),
        metrics, static_cast<int>(caption.cx)));
  }
  // The old font must be back in the device context before its release, or font_ would still be
  // selected there.
  SelectObject(dc, oldFont);
  ReleaseDC(handle_, dc);
  const quorvane::ui::Extent extent = quorvane::ui::ScrollExtent(placed);
  extentRight_ = extent.width;
  extentBottom_ = extent.height;

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlDesign& control = controls[i];
    const auto [left, top, width, height] = placed[i];
    const wchar_t* text = control.text != nullptr ? control.text : L"";

    // A screen reader names a field after the static text just before it in
    // the z-order; that text is the control's accessible name, never shown.
    if (control.accessibleName != nullptr && std::wstring_view(text) != control.accessibleName) {
      // Created without WS_VISIBLE and with no size, and before its control, so that it comes
      // directly ahead of it in the z-order. It is not recorded in controls_, which would shift
      // the rows that Control and Is rely on.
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
        // BS_NOTIFY makes the button report focus changes and double clicks; without it
        // BN_SETFOCUS and BN_KILLFOCUS would not reach HandleWindowMessage.
        style |= WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
        break;
    }
    const auto id = static_cast<INT_PTR>(kFirstControlId + static_cast<int>(i));
    const HWND window =
        CreateWindowExW(extendedStyle, windowClass, text, style, left, top, width, height, handle_,
                        reinterpret_cast<HMENU>(id), instance, nullptr);
    if (window == nullptr) {
      // Controls created so far need no clean-up here: the constructor's catch block destroys the
      // form's window and its children with it.
      throw quorvane::Exception("Steuerelement konnte nicht erzeugt werden");
    }
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (control.kind == ControlKind::kEdit) {
      // Fields take text of any length.
      SendMessageW(window, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    }
    if (control.kind != ControlKind::kLabel) {
      // Fields sunken and the button raised in three dimensions, as the
      // design draws them, also under a visual style that would draw them
      // flat.
      DrawWithoutVisualStyle(window);
    }
    // These two vectors run parallel: Is finds a handle in the first and reads its kind at the
    // same index in the second.
    controls_.push_back(window);
    kinds_.push_back(control.kind);
  }

  // Sorts by the design's tab number, leaving out controls with a negative one. Numbers 2, -1, 0
  // in rows 0 to 2 give the order row 2, row 0.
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

// Handlers are appended, not replaced: several for one button run in the order of registration. A
// handler must not call this itself, because the vector is being iterated while it runs.
void TForm::SetOnClick(HWND button, std::function<void()> handler) {
  onClick_.emplace_back(button, std::move(handler));
}

bool TForm::Is(HWND control, ControlKind kind) const {
  const auto found = std::find(controls_.begin(), controls_.end(), control);
  return found != controls_.end() &&
         kinds_[static_cast<std::size_t>(found - controls_.begin())] == kind;
}

bool TForm::PreProcessMessage(MSG& message) {
  // Only messages to direct children of this form count; thread messages without a window and
  // those of other forms are left to the caller.
  if (message.hwnd == nullptr || GetParent(message.hwnd) != handle_) {
    return false;
  }
  if (message.message == WM_LBUTTONDOWN && Is(message.hwnd, ControlKind::kEdit)) {
    // A field entered by a click keeps the caret where the click put it.
    clickedField_ = message.hwnd;
    // Dispatching here lets the focus notification caused by the click arrive while clickedField_
    // is set, so ControlFocused does not select the whole text. Returning true then keeps the
    // caller from dispatching the click a second time.
    DispatchMessageW(&message);
    clickedField_ = nullptr;
    return true;
  }
  if (message.message != WM_KEYDOWN) {
    return false;
  }
  const HWND control = message.hwnd;
  const bool onButton = Is(control, ControlKind::kButton);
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
        // Sent as a notification so that the key press takes the same path as a mouse click, with
        // the button's handle in lParam, by which the handler is found.
        SendMessageW(handle_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
      }
      return true;
    case VK_ESCAPE:
      return true;
    case VK_LEFT:
    case VK_UP:
      // In a field the arrows fall through to the control, where they move the caret.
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
  // A control outside the tab order starts just beyond one end: forwards from -1 reaches index 0,
  // backwards from count reaches the last one.
  int index = found == tabOrder_.end() ? (step > 0 ? -1 : count)
                                       : static_cast<int>(found - tabOrder_.begin());
  for (int tries = 0; tries < count; ++tries) {
    // Adding count before the second remainder keeps the index non-negative. With three controls,
    // a step of -1 from index 0 gives (-1 + 3) % 3 = 2. Hidden or disabled controls are passed
    // over, and count tries visit each one once, so the loop ends even if none can take the focus.
    index = ((index + step) % count + count) % count;
    const HWND next = tabOrder_[static_cast<std::size_t>(index)];
    if (IsWindowVisible(next) && IsWindowEnabled(next)) {
      SetFocus(next);
      return;
    }
  }
}

// Called for each focus notification of a field or button. A field entered other than by a click
// gets its whole text selected, so that typing replaces it.
void TForm::ControlFocused(HWND control) {
  lastFocus_ = control;
  if (Is(control, ControlKind::kEdit) && control != clickedField_) {
    SendMessageW(control, EM_SETSEL, 0, -1);
  }
  ScrollIntoView(control);
}

void TForm::FocusLastControl() {
  if (lastFocus_ != nullptr) {
    SetFocus(lastFocus_);
  } else if (!tabOrder_.empty()) {
    SetFocus(tabOrder_.front());
  }
}

LRESULT TForm::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool isMain = owner_->MainForm() == this;
  switch (message) {
    case WM_COMMAND: {
      const auto control = reinterpret_cast<HWND>(lParam);
      switch (HIWORD(wParam)) {
        case BN_CLICKED:
        // The second press of a double click, which a button that notifies
        // its focus reports this way, is a press like any other.
        case BN_DOUBLECLICKED:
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
      // The brush belongs to the system and must not be deleted. It matches the form's background,
      // so labels show no box of their own.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
      // The focus goes back to the control that had it, at first to the first
      // one in the tab order.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        // Skipped while the window is minimised, which a nonzero high word reports. Returning 0
        // also bypasses the default handling, which would put the focus on the form itself.
        FocusLastControl();
      }
      return 0;
    case WM_SETFOCUS:
      FocusLastControl();
      return 0;
    case WM_SIZE:
      // A minimised window's client area says nothing about the space the controls will have, so
      // the bars stay as they are.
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
    // Windows uses the low four bits of the command internally, hence the mask before the
    // comparison.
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
  // Showing or hiding a bar resizes the client area, and the resulting WM_SIZE calls this method
  // again from within SetScrollInfo. The flag turns that nested call away; the loop picks up the
  // new size itself.
  if (updatingScrollBars_) {
    return;
  }
  updatingScrollBars_ = true;
  RECT client{};
  GetClientRect(handle_, &client);
  for (int round = 0; round < 3; ++round) {
    // Pulls the offset back when the window has grown. With an extent of 500 and a client width of
    // 400 the offset may be at most 100; at a width of 600 it becomes 0.
    ScrollTo(std::clamp(scrollX_, 0, std::max(0, extentRight_ - static_cast<int>(client.right))),
             std::clamp(scrollY_, 0, std::max(0, extentBottom_ - static_cast<int>(client.bottom))));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range is inclusive, so an extent of 500 ends at 499. Windows hides the bar once the page
    // covers the whole range.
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
      // Taken from the scroll information because the position carried in the message has only 16
      // bits.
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
  // The furthest position leaves the last page in view: nMax 499 and a page of 400 give 100, which
  // is also where SB_BOTTOM ends up.
  position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
  if (bar == SB_HORZ) {
    ScrollTo(position, scrollY_);
  } else {
    ScrollTo(scrollX_, position);
  }
}

// Does not check the range, so callers clamp first. The early return avoids needless repainting.
void TForm::ScrollTo(int x, int y) {
  if (x == scrollX_ && y == scrollY_) {
    return;
  }
  // The content moves against the offset: going from 0 to 8 shifts the child windows by -8. The
  // shift is computed from the old offsets, so they may be updated only afterwards.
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
  // Converts the rectangle from screen to client coordinates as two points. The child windows have
  // already been moved by scrolling, so the result is relative to the visible area and is added to
  // the current offset.
  MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&bounds), 2);
  RECT client{};
  GetClientRect(handle_, &client);
  int x = scrollX_;
  int y = scrollY_;
  if (bounds.left < 0) {
    x += bounds.left;
  } else if (bounds.right > client.right) {
    // Scrolls by the overhang, but not so far that the left edge leaves the view. In a client
    // width of 200, a control from 150 to 250 moves by 50, while one from 20 to 260 moves by 20
    // instead of 60. The vertical case works alike.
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
