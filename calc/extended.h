// The extended-precision arithmetic of the calculation: the x86 80-bit format
// (sign, 15-bit exponent, 64-bit significand). Every extended operation the
// core performs goes through this header, which picks one of two
// implementations that give the same bits:
//
// - the software implementation (soft_extended.h), on every processor: the
//   same code everywhere, independent of any floating-point settings, and on
//   x86-64 faster than the unit once the unit's settings must be switched;
// - the x86 floating-point unit itself (hard_extended.h), with g++ or clang on
//   x86-64, where long double is that format, when QUORVANE_X87_EXTENDED is
//   defined. It is the reference that the software is checked against.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && __LDBL_MANT_DIG__ == 64
// long double is the extended format, so the public interface keeps it.
#define QUORVANE_LONG_DOUBLE_IS_EXTENDED 1
#endif

#if defined(QUORVANE_X87_EXTENDED)
#if !defined(QUORVANE_LONG_DOUBLE_IS_EXTENDED)
#error "QUORVANE_X87_EXTENDED needs x86-64 with g++ or clang"
#endif
#else
#define QUORVANE_SOFTWARE_EXTENDED 1
#endif

#if defined(QUORVANE_LONG_DOUBLE_IS_EXTENDED)
#include "calc/hard_extended.h"
#endif
#if defined(QUORVANE_SOFTWARE_EXTENDED)
#include "calc/soft_extended.h"
#define QUORVANE_EXTENDED_NAMESPACE soft
#else
#define QUORVANE_EXTENDED_NAMESPACE x87
#endif

namespace quorvane {

using Extended = QUORVANE_EXTENDED_NAMESPACE::Extended;
using QUORVANE_EXTENDED_NAMESPACE::Absolute;
using QUORVANE_EXTENDED_NAMESPACE::Add;
using QUORVANE_EXTENDED_NAMESPACE::BinaryExponent;
using QUORVANE_EXTENDED_NAMESPACE::ComposeExtended;
using QUORVANE_EXTENDED_NAMESPACE::Divide;
using QUORVANE_EXTENDED_NAMESPACE::FromBits;
using QUORVANE_EXTENDED_NAMESPACE::FromFigure;
using QUORVANE_EXTENDED_NAMESPACE::FromUnsigned;
using QUORVANE_EXTENDED_NAMESPACE::Infinity;
using QUORVANE_EXTENDED_NAMESPACE::IsGreater;
using QUORVANE_EXTENDED_NAMESPACE::IsInfinite;
using QUORVANE_EXTENDED_NAMESPACE::IsLess;
using QUORVANE_EXTENDED_NAMESPACE::IsNan;
using QUORVANE_EXTENDED_NAMESPACE::IsNegative;
using QUORVANE_EXTENDED_NAMESPACE::IsZero;
using QUORVANE_EXTENDED_NAMESPACE::Multiply;
using QUORVANE_EXTENDED_NAMESPACE::Negate;
using QUORVANE_EXTENDED_NAMESPACE::RoundToFigure;
using QUORVANE_EXTENDED_NAMESPACE::RoundToInteger;
using QUORVANE_EXTENDED_NAMESPACE::ToBits;
using QUORVANE_EXTENDED_NAMESPACE::ToUnsigned;

#undef QUORVANE_EXTENDED_NAMESPACE

// The type of extended values in the public interface: long double where it
// is the extended format, whichever implementation computes; the core's own
// type elsewhere.
#if defined(QUORVANE_LONG_DOUBLE_IS_EXTENDED)
using ExtendedNumber = long double;
#else
using ExtendedNumber = Extended;
#endif

// Between the two, bit for bit.
#if defined(QUORVANE_LONG_DOUBLE_IS_EXTENDED) && defined(QUORVANE_SOFTWARE_EXTENDED)
constexpr Extended FromNumber(ExtendedNumber value) { return FromBits(x87::ToBits(value)); }
constexpr ExtendedNumber ToNumber(Extended value) { return x87::FromBits(ToBits(value)); }
#else
constexpr Extended FromNumber(ExtendedNumber value) { return value; }
constexpr ExtendedNumber ToNumber(Extended value) { return value; }
#endif

}  // namespace quorvane
