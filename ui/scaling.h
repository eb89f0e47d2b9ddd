// How the window's design is scaled to a display, the same in every front
// end: first the font by the display's pixels per inch, then every control by
// the height of the text "0" in that font over the design's.
#pragma once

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
