// How the window's design is laid out on a display, the same in every front
// end: first the font by the display's pixels per inch, then every control by
// the height of the text "0" in that font over the design's, then the
// controls that size themselves to their text.
#pragma once

#include <span>

namespace quorvane::ui {

// A control's place and size in the client area, in pixels.
struct DesignBounds {
  int left;
  int top;
  int width;
  int height;
};

// The design's font height (negative: the characters' height without the
// internal leading) on a display of pixelsPerInch: times pixelsPerInch over
// the design's, rounded to the nearest integer.
int ScaledFontHeight(int fontHeight, int designPixelsPerInch, int pixelsPerInch);

// bounds with its left, top, right and bottom edges each scaled by textHeight
// over designTextHeight and rounded; width and height are the differences.
DesignBounds ScaledBounds(DesignBounds bounds, int textHeight, int designTextHeight);

// How a control sizes itself to its text.
enum class AutoSize {
  kNone,   // keeps its scaled bounds (the button)
  kField,  // as high as its text plus the field's border
  kLabel,  // as large as its caption
};

// The text measures of the form's font on the display.
struct TextMetrics {
  int textHeight;        // height of the text "0" in the display's font
  int designTextHeight;  // the same in the design's font on its display
  int autoSizeBorder;    // a field's height beyond its text height
};

// A control's bounds on the display: its design bounds scaled (unchanged when
// the text heights agree), then sized to its text; captionWidth is the width
// of a label's caption in the display's font.
DesignBounds DisplayBounds(DesignBounds design, AutoSize autoSize, const TextMetrics& metrics,
                           int captionWidth);

// The scroll range of the client area: the largest right and bottom edges of
// the controls, so that scroll bars show exactly when the area is smaller.
struct Extent {
  int width;
  int height;
};
Extent ScrollExtent(std::span<const DesignBounds> controls);

}  // namespace quorvane::ui
