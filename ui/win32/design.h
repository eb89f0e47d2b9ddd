// The shape of a window's design as the Win32 program holds it: the values
// that the build takes from ui/unit1.ui (see design_table.py).
#pragma once

enum class ControlKind { kLabel, kEdit, kButton };

// Positions and sizes are pixels at the design's pixels per inch; a control's
// are relative to the client area's top-left corner.
struct FormDesign {
  const wchar_t* caption;
  int outerLeft;
  int outerTop;
  int outerWidth;
  int outerHeight;
  const wchar_t* fontName;
  int fontHeight;  // negative: the characters' height without internal leading
  int pixelsPerInch;
  int textHeight;      // height of the text "0" in the design font
  int autoSizeBorder;  // a field's height beyond its text height
};

struct ControlDesign {
  ControlKind kind;
  const wchar_t* name;
  int left;
  int top;
  int width;
  int height;
  const wchar_t* text;
  const wchar_t* accessibleName;  // nullptr: the text names the control
  int tabOrder;                   // -1: never takes the focus
};
