// The two number text conversions with the separator given, for the core's
// own code: the public conversions and the calculation read DecimalSymbol()
// once and pass it down.
#pragma once

#include <string>
#include <string_view>

#include "calc/extended.h"

namespace quorvane {

// TextToNumber under the given separator.
Extended TextToExtended(std::string_view text, char separator);

// NumberToText under the given separator.
std::string ExtendedToText(Extended value, char separator);

}  // namespace quorvane
