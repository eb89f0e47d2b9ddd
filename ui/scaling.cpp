#include "ui/scaling.h"

namespace {

// value * numerator / denominator (denominator > 0), rounded to the nearest
// integer, halves away from zero, in integers: no rounding of the product.
int MulDiv(int value, int numerator, int denominator) {
  const long long twice = 2LL * value * numerator;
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
  return {left, top, scale(bounds.left + bounds.width) - left,
          scale(bounds.top + bounds.height) - top};
}
