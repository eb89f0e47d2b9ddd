// The two number text conversions with the separator given, for the core's
// own code and its checks: the public conversions and the calculation read
// DecimalSymbol() once and pass it down.
#pragma once

#include <string>
#include <string_view>

#include "calc/extended.h"

namespace quorvane {

// TextToNumber under the given separator.
Extended TextToExtended(std::string_view text, char separator);

// NumberToText under the given separator.
std::string ExtendedToText(Extended value, char separator);

// The same two always through the extended arithmetic, even where integer
// arithmetic gives the result without it. Both ways must agree bit for bit;
// these let checks compare them. They run under an ExtendedEnvironment that
// the caller holds.
Extended TextToExtendedThroughArithmetic(std::string_view text, char separator);
std::string ExtendedToTextThroughArithmetic(Extended value, char separator);

}  // namespace quorvane
