// Products and quotients of integers by powers of ten rounded once to the
// extended format, computed exactly with integer arithmetic. They give the
// same bits as the extended unit where they apply, without touching the
// floating-point unit, its modes or its flags.
#pragma once

#include <cstdint>

namespace quorvane {

// significand * 2^exponent with bit 63 of the significand set.
struct ExtendedParts {
  std::uint64_t significand;
  int exponent;
};

// significand * 2^binaryExponent * 10^decimalExponent rounded once to a
// 64-bit significand, to nearest with ties to even. Applies when the power of
// ten is exact in the extended format and the work fits 128 bits:
// 0 <= decimalExponent <= 27 with a product below 2^128, or
// -19 <= decimalExponent < 0. Returns false where it does not apply.
// significand must not be zero.
bool ScaleExactly(std::uint64_t significand, int binaryExponent, int decimalExponent,
                  ExtendedParts& result);

// integer / 10 rounded to a 64-bit significand, to nearest with ties to even,
// and then to an integer, to nearest with ties to even: the two roundings the
// extended unit makes. For 10^18 <= integer < 10^19.
std::uint64_t DivideByTenTwice(std::uint64_t integer);

}  // namespace quorvane
