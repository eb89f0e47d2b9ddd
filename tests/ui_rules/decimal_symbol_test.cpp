/*
 * Checks that a regional decimal separator is taken only when it is a single ASCII character other
 * than NUL, and that the full stop replaces it otherwise.
 */
#include "ui/decimal_symbol.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quorvane::ui {
namespace {

// The NUL case gives its length: from the pointer alone the view would be empty and repeat an
// earlier case.
TEST(DecimalSymbolFor, TakesOneAsciiCharacterAndOtherwiseTheFullStop) {
  const struct {
    std::u16string_view regional;
    char symbol;
  } cases[] = {
      {u",", ','},
      {u".", '.'},
      {u"'", '\''},
      {u"", '.'},
      {u",,", '.'},
      {u"\u066B", '.'},  // the Arabic decimal separator
      {u"\u00B7", '.'},  // the middle dot: one character, not ASCII
      {std::u16string_view(u"\0", 1), '.'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalSymbolFor(c.regional), c.symbol)
        << "symbol of " << c.regional.size() << " units, first "
        << (c.regional.empty() ? 0 : static_cast<int>(c.regional[0]));
  }
}

}  // namespace
}  // namespace quorvane::ui
