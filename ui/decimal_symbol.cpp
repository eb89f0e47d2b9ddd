/*
 * Narrows the regional decimal symbol to one char; an empty one, NUL or U+066B gives '.'.
 */
#include "ui/decimal_symbol.h"

namespace quorvane::ui {

char DecimalSymbolFor(std::u16string_view regionalSymbol) {
  if (regionalSymbol.size() == 1 && regionalSymbol[0] > 0 && regionalSymbol[0] < 0x80) {
    return static_cast<char>(regionalSymbol[0]);
  }
  return '.';
}

}  // namespace quorvane::ui
