// Conversion between field texts and numbers, with fixed rules for which texts
// are numbers and which digits a number shows.
#pragma once

#include <string>
#include <string_view>

#include "calc/extended.h"

namespace quorvane {

// The decimal separator of every number text, both read and written. It is
// process-wide and "." until set.
char DecimalSymbol();
void SetDecimalSymbol(char symbol);

// Reads a field text as an extended-precision number. Accepts spaces around
// the number, one sign, digits with at most one DecimalSymbol() and an
// optional exponent ("E" or "e", optional sign, digits). Returns a finite
// value (possibly -0 or subnormal). Throws EConvertError, whose message holds
// the whole unchanged text, for any other text and for a value that does not
// fit the extended range. Independent of the caller's floating-point settings,
// which are left as they were. ExtendedNumber is long double where that is the
// extended format (x86-64), and the core's own extended type elsewhere.
ExtendedNumber TextToNumber(std::string_view text);

// The text shown for a value: at most 15 significant digits, reached through
// 18, in fixed form for magnitudes from 0.0001 to below 1E15 and in
// scientific form otherwise; "0" for zero of either sign, "INF", "-INF" and
// "NAN". Never throws for a figure, an infinity or a NaN.
std::string NumberToText(ExtendedNumber value);

}  // namespace quorvane
