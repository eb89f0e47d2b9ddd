// The two number text conversions always through the extended arithmetic,
// even where integer arithmetic gives the result without it. Both ways must
// agree bit for bit; these let checks compare them. They run under an
// ExtendedEnvironment that the caller holds.
#pragma once

#include <string>
#include <string_view>

#include "calc/extended.h"

namespace quorvane {

Extended TextToExtendedThroughArithmetic(std::string_view text, char separator);
std::string ExtendedToTextThroughArithmetic(Extended value, char separator);

}  // namespace quorvane
