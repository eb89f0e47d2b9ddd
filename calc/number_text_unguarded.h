// The two number text conversions as they run inside an ExtendedEnvironment,
// for code of the core that already holds one.
#pragma once

#include <string>
#include <string_view>

#include "calc/extended.h"

namespace quorvane {

// TextToNumber with the given separator, without switching the environment.
Extended TextToExtended(std::string_view text, char separator);

// NumberToText with the given separator, without switching the environment.
std::string ExtendedToText(Extended value, char separator);

// The same conversions always through the extended unit, even where integer
// arithmetic would give the result without it. Both paths must agree bit for
// bit; these let checks compare them.
Extended TextToExtendedThroughUnit(std::string_view text, char separator);
std::string ExtendedToTextThroughUnit(Extended value, char separator);

}  // namespace quorvane
