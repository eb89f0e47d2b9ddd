/*
 * Turns design measures into display pixels with integer ratios and keeps no state between calls.
 * DisplayBounds scales a control's edges, then lets its text override the size. ScrollExtent works
 * on those final bounds, so it comes last.
 */
#include "ui/scaling.h"

#include <algorithm>

namespace quorvane::ui {

namespace {

// value * numerator / denominator (denominator > 0), rounded to the nearest
// integer, halves away from zero, in integers: no rounding of the product.
int MulDiv(int value, int numerator, int denominator) {
  const long long twice = 2LL * value * numerator;
  // Adding the denominator to the doubled product adds one half before the division truncates: -11
  // * 120 / 96 gives -((2640 + 96) / 192) = -14.
  const long long quotient = twice >= 0 ? (twice + denominator) / (2LL * denominator)
                                        : -((-twice + denominator) / (2LL * denominator));
  return static_cast<int>(quotient);
}

}  // namespace

int ScaledFontHeight(int fontHeight, int designPixelsPerInch, int pixelsPerInch) {
  return MulDiv(fontHeight, pixelsPerInch, designPixelsPerInch);
}

DesignBounds ScaledBounds(DesignBounds bounds, int textHeight, int designTextHeight) {
  const auto scale = [&](int value) { return MulDiv(value, textHeight, designTextHeight); };
  const int left = scale(bounds.left);
  const int top = scale(bounds.top);
  // Scaled edges keep adjoining controls adjoining: at 3/2, left 1 and width 1 give left 2 and
  // width 3 - 2 = 1.
  return {left, top, scale(bounds.left + bounds.width) - left,
          scale(bounds.top + bounds.height) - top};
}

DesignBounds DisplayBounds(DesignBounds design, AutoSize autoSize, const TextMetrics& metrics,
                           int captionWidth) {
  DesignBounds bounds = design;
  if (metrics.textHeight != metrics.designTextHeight) {
    bounds = ScaledBounds(design, metrics.textHeight, metrics.designTextHeight);
  }
  switch (autoSize) {
    case AutoSize::kField:
      bounds.height = metrics.textHeight + metrics.autoSizeBorder;
      break;
    case AutoSize::kLabel:
      bounds.width = captionWidth;
      bounds.height = metrics.textHeight;
      break;
    case AutoSize::kNone:
      break;
  }
  return bounds;
}

Extent ScrollExtent(std::span<const DesignBounds> controls) {
  // Starting from zero, an empty list or only negative edges give 0 by 0.
  Extent extent{0, 0};
  for (const DesignBounds& bounds : controls) {
    extent.width = std::max(extent.width, bounds.left + bounds.width);
    extent.height = std::max(extent.height, bounds.top + bounds.height);
  }
  return extent;
}

}  // namespace quorvane::ui
