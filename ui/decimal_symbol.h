// Which decimal separator the core reads and writes, from the user's
// regional settings, the same in every front end.
#pragma once

#include <string_view>

namespace quorvane::ui {

// The separator for the regional settings' decimal symbol (UTF-16): that
// symbol when it is one ASCII character, else ".".
char DecimalSymbolFor(std::u16string_view regionalSymbol);

}  // namespace quorvane::ui
