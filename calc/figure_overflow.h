// The one overflow of the calculation: a value too large for a figure.
#pragma once

#include "calc/errors.h"
#include "calc/extended_bits.h"

namespace quorvane {

// A magnitude of 2^128 - 2^103 or more rounds beyond the largest figure; just
// below it, a value still rounds to the largest figure.
inline constexpr ExtendedBits kFigureOverflowBoundBits =
    ComposeBits(false, 0xFFFFFF8000000000, 127 - 63);

[[noreturn]] inline void ThrowFigureOverflow() { throw EOverflow("Gleitkommaüberlauf"); }

}  // namespace quorvane
