// Scaling by powers of ten with three tables of the nearest extended values
// of 10^a, 10^(32b) and 10^(512c).
#include "calc/power_of_ten.h"

namespace quorvane {
namespace {

// |exponent| from which scaling leaves the tables: values are scaled down to
// zero, and up to an overflow.
constexpr std::int64_t kScaleLimit = 5120;

// significand * 2^exponent, bit 63 of the significand set.
constexpr Extended Factor(std::uint64_t significand, int exponent) {
  // The false is the sign, so each factor is positive. Ten, for example, is 0xA000000000000000 *
  // 2^-60, since 0xA shifted left by 60 bits is the significand.
  return ComposeExtended(false, significand, exponent);
}

// 10^0 ... 10^31; up to 10^27 exact.
constexpr Extended kSmallPowers[32] = {
    Factor(0x8000000000000000, -63), Factor(0xA000000000000000, -60),
    Factor(0xC800000000000000, -57), Factor(0xFA00000000000000, -54),
    Factor(0x9C40000000000000, -50), Factor(0xC350000000000000, -47),
    Factor(0xF424000000000000, -44), Factor(0x9896800000000000, -40),
    Factor(0xBEBC200000000000, -37), Factor(0xEE6B280000000000, -34),
    Factor(0x9502F90000000000, -30), Factor(0xBA43B74000000000, -27),
    Factor(0xE8D4A51000000000, -24), Factor(0x9184E72A00000000, -20),
    Factor(0xB5E620F480000000, -17), Factor(0xE35FA931A0000000, -14),
    Factor(0x8E1BC9BF04000000, -10), Factor(0xB1A2BC2EC5000000, -7),
    Factor(0xDE0B6B3A76400000, -4),  Factor(0x8AC7230489E80000, 0),
    Factor(0xAD78EBC5AC620000, 3),   Factor(0xD8D726B7177A8000, 6),
    Factor(0x878678326EAC9000, 10),  Factor(0xA968163F0A57B400, 13),
    Factor(0xD3C21BCECCEDA100, 16),  Factor(0x84595161401484A0, 20),
    Factor(0xA56FA5B99019A5C8, 23),  Factor(0xCECB8F27F4200F3A, 26),
    Factor(0x813F3978F8940984, 30),  Factor(0xA18F07D736B90BE5, 33),
    Factor(0xC9F2C9CD04674EDF, 36),  Factor(0xFC6F7C4045812296, 39),
};

// 10^32, 10^64, ... 10^480.
constexpr Extended kMediumPowers[15] = {
    Factor(0x9DC5ADA82B70B59E, 43),   Factor(0xC2781F49FFCFA6D5, 149),
    Factor(0xEFB3AB16C59B14A3, 255),  Factor(0x93BA47C980E98CE0, 362),
    Factor(0xB616A12B7FE617AA, 468),  Factor(0xE070F78D3927556B, 574),
    Factor(0x8A5296FFE33CC930, 681),  Factor(0xAA7EEBFB9DF9DE8E, 787),
    Factor(0xD226FC195C6A2F8C, 893),  Factor(0x81842F29F2CCE376, 1000),
    Factor(0x9FA42700DB900AD2, 1106), Factor(0xC4C5E310AEF8AA17, 1212),
    Factor(0xF28A9C07E9B09C59, 1318), Factor(0x957A4AE1EBF7F3D4, 1425),
    Factor(0xB83ED8DC0795A262, 1531),
};

// 10^512, 10^1024, ... 10^4608.
constexpr Extended kLargePowers[9] = {
    Factor(0xE319A0AEA60E91C7, 1637),  Factor(0xC976758681750C17, 3338),
    Factor(0xB2B8353B3993A7E4, 5039),  Factor(0x9E8B3B5DC53D5DE5, 6740),
    Factor(0x8CA554C020A1F0A6, 8441),  Factor(0xF9895D25D88B5A8B, 10141),
    Factor(0xDD5DC8A2BF27F3F8, 11842), Factor(0xC46052028A20979B, 13543),
    Factor(0xAE3511626ED559F0, 15244),
};

}  // namespace

// Copies the tables end to end in ascending order: 10^a lands at index a, 10^(32b) at 31 + b and
// 10^(512c) at 46 + c. The 56 is 32 + 15 + 9 and must follow any change of a table's size, because
// the copying does not check the bound.
std::array<Extended, 56> PowerOfTenFactors() {
  std::array<Extended, 56> factors;
  auto next = factors.begin();
  for (const Extended& factor : kSmallPowers) *next++ = factor;
  for (const Extended& factor : kMediumPowers) *next++ = factor;
  for (const Extended& factor : kLargePowers) *next++ = factor;
  return factors;
}

// Splits the exponent into one factor per table, so at most three rounded operations are made. Up
// to 10^27 either way a single exact factor is used and the result is rounded once. An overflow
// comes back as an infinity, which RoundedValue turns into an error.
Extended ScaleByPowerOfTen(Extended value, std::int64_t exponent) {
  if (exponent == 0) return value;
  // Multiplying, rather than returning a plain zero, keeps the sign of a finite value.
  if (exponent <= -kScaleLimit) return Multiply(value, FromUnsigned(0));
  // Zero is tested first because zero times infinity would be a NaN.
  if (exponent >= kScaleLimit) return IsZero(value) ? value : Multiply(value, Infinity());
  const bool divide = exponent < 0;
  // The limits above leave -5119 to 5119 here, so the negation cannot overflow.
  const std::int64_t magnitude = divide ? -exponent : exponent;
  // 1000 gives a = 8, b = 15 and c = 1: 8 + 480 + 512. The largest magnitude, 5119, gives c = 9,
  // the last entry of its table.
  const std::int64_t a = magnitude % 32;
  const std::int64_t b = (magnitude / 32) % 16;
  const std::int64_t c = magnitude / 512;
  // Divides rather than multiplying by reciprocals: the reciprocals are not
  // exact and would change the last bit.
  value = divide ? Divide(value, kSmallPowers[a]) : Multiply(value, kSmallPowers[a]);
  // The medium and large tables have no entry for 10^0, so a zero part must be skipped or the
  // index would be -1.
  if (b != 0)
    value = divide ? Divide(value, kMediumPowers[b - 1]) : Multiply(value, kMediumPowers[b - 1]);
  // All factors push the magnitude the same way, so no intermediate step overflows unless the full
  // scaling does. Changing their order could still change the last bit.
  if (c != 0)
    value = divide ? Divide(value, kLargePowers[c - 1]) : Multiply(value, kLargePowers[c - 1]);
  return value;
}

}  // namespace quorvane
