// A form: a top-level window built from its design, with labels, fields and
// push buttons as standard Windows controls, and the keyboard, focus and
// scrolling behaviour that every form shares.
#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "ui/win32/design.h"

class TApplication;

class TForm {
 public:
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  HWND Handle() const { return handle_; }

  // Offered every message before it is dispatched. Handles this form's
  // navigation keys (Tab, Enter, Esc, the arrows on a button) and a left
  // click into a field; returns true when the message needs nothing more.
  bool PreProcessMessage(MSG& message);

 protected:
  // Creates the window, hidden and owned by the application window, with
  // every control of the design, scaled to the display's pixels per inch.
  TForm(TApplication* owner, const FormDesign& design, std::span<const ControlDesign> controls);

  // The control built from the design's row index.
  HWND Control(std::size_t index) const { return controls_[index]; }
  // handler runs, inside the error guard, on every press of button.
  void SetOnClick(HWND button, std::function<void()> handler);

 private:
  // The window procedure hands this object's window messages here.
  template <class Owner>
  friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(const FormDesign& design, std::span<const ControlDesign> controls);
  void DestroyHandles() noexcept;
  // Whether control is one of this form's controls of kind.
  bool Is(HWND control, ControlKind kind) const;
  void FocusLastControl();
  void MoveFocus(HWND from, int step);
  void ControlFocused(HWND control);
  void UpdateScrollBars();
  void Scroll(int bar, int request);
  void ScrollTo(int x, int y);
  void ScrollIntoView(HWND control);

  TApplication* owner_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<HWND> controls_;
  std::vector<ControlKind> kinds_;
  std::vector<HWND> tabOrder_;
  std::vector<std::pair<HWND, std::function<void()>>> onClick_;
  HWND lastFocus_ = nullptr;
  HWND clickedField_ = nullptr;
  int extentRight_ = 0;
  int extentBottom_ = 0;
  int scrollX_ = 0;
  int scrollY_ = 0;
  bool updatingScrollBars_ = false;
};
