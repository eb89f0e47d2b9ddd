/*
 * Checks the arithmetic that carries the window's design to another font size or resolution: font
 * heights, control rectangles, and the area that scrolling must cover. The rectangles go through
 * ScaledBounds first; DisplayBounds then replaces the sizes that depend on text.
 */
#include "ui/scaling.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quorvane::ui {

// This and PrintTo stand outside the unnamed namespace because GoogleTest finds them by
// argument-dependent lookup, which would not look in there.
bool operator==(const DesignBounds& a, const DesignBounds& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

void PrintTo(const DesignBounds& b, std::ostream* out) {
  *out << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}

namespace {

TEST(ScaledFontHeight, ScalesByPixelsPerInchRoundingHalvesAwayFromZero) {
  EXPECT_EQ(ScaledFontHeight(-11, 96, 96), -11);
  EXPECT_EQ(ScaledFontHeight(-11, 96, 120), -14);  // -13.75
  EXPECT_EQ(ScaledFontHeight(-11, 96, 144), -17);  // -16.5
  EXPECT_EQ(ScaledFontHeight(11, 96, 144), 17);    // 16.5
  EXPECT_EQ(ScaledFontHeight(11, 96, 108), 12);    // 12.375
}

// For the first case the right edge is 80 + 97 = 177, scaled 217.8, so 218; less the left edge 98
// that gives 120. Scaling the width alone would give 119 and could open a gap of a pixel to a
// neighbour.
TEST(ScaledBounds, ScalesTheEdgesSoThatNeighboursStayFlush) {
  // 16 over 13: each edge rounded on its own, the sizes are the differences.
  EXPECT_EQ(ScaledBounds({80, 64, 97, 21}, 16, 13), (DesignBounds{98, 79, 120, 26}));
  EXPECT_EQ(ScaledBounds({560, 336, 97, 41}, 16, 13), (DesignBounds{689, 414, 120, 50}));
  EXPECT_EQ(ScaledBounds({80, 64, 97, 21}, 13, 13), (DesignBounds{80, 64, 97, 21}));
}

// A field keeps its scaled width, but its height is text height plus border: 16 + 8 = 24, not the
// scaled 26. A label keeps only its scaled corner and takes the caption's width and the text
// height, 58 by 16.
TEST(DisplayBounds, ScalesThenSizesFieldsAndLabelsToTheirText) {
  const TextMetrics designFont{13, 13, 8};
  const TextMetrics largerFont{16, 13, 8};
  const DesignBounds button{560, 336, 97, 41};
  const DesignBounds field{80, 64, 97, 21};
  const DesignBounds label{16, 64, 60, 17};
  const struct {
    const char* name;
    DesignBounds design;
    AutoSize autoSize;
    TextMetrics metrics;
    int captionWidth;
    DesignBounds display;
  } cases[] = {
      {"button keeps its design", button, AutoSize::kNone, designFont, 0, button},
      {"field: text height plus border", field, AutoSize::kField, designFont, 0, {80, 64, 97, 21}},
      {"field with a thicker border", field, AutoSize::kField, {13, 13, 10}, 0, {80, 64, 97, 23}},
      {"label: the caption's extent", label, AutoSize::kLabel, designFont, 47, {16, 64, 47, 13}},
      {"button scaled", button, AutoSize::kNone, largerFont, 0, {689, 414, 120, 50}},
      {"field scaled, then its height", field, AutoSize::kField, largerFont, 0, {98, 79, 120, 24}},
      {"label scaled, then its size", label, AutoSize::kLabel, largerFont, 58, {20, 79, 58, 16}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayBounds(c.design, c.autoSize, c.metrics, c.captionWidth), c.display) << c.name;
  }
}

TEST(ScrollExtent, IsTheLargestRightAndBottomEdge) {
  EXPECT_EQ(ScrollExtent({}).width, 0);
  EXPECT_EQ(ScrollExtent({}).height, 0);
  // The right edge from one control, the bottom from another.
  const std::vector<DesignBounds> controls{
      {80, 64, 97, 21}, {560, 120, 89, 21}, {560, 336, 97, 41}, {16, 344, 50, 13}};
  const Extent extent = ScrollExtent(controls);
  EXPECT_EQ(extent.width, 657);
  EXPECT_EQ(extent.height, 377);
  // The label starts further left but ends at 472 + 200 = 672, past the button's 560 + 97 = 657:
  // the right edge counts, not the left.
  const std::vector<DesignBounds> wideLabel{{472, 216, 200, 13}, {560, 336, 97, 41}};
  EXPECT_EQ(ScrollExtent(wideLabel).width, 672);
}

}  // namespace
}  // namespace quorvane::ui
