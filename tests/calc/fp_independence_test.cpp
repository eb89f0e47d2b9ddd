// The conversions and the calculation give the same digits whatever the
// caller's floating-point settings, and hand those settings back untouched.
#include <gtest/gtest.h>

#include "calc/extended.h"

// The settings in question are those of the x86 units.
#if defined(QUORVANE_LONG_DOUBLE_IS_EXTENDED)

#include <cfenv>
#include <cstdint>
#include <string>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "calc/weapon_output.h"

namespace quorvane {
namespace {

std::uint16_t ControlWord() {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

void SetControlWord(std::uint16_t control) { asm volatile("fldcw %0" : : "m"(control)); }

unsigned SseControl() {
  unsigned control;
  asm volatile("stmxcsr %0" : "=m"(control));
  return control;
}

void SetSseControl(unsigned control) { asm volatile("ldmxcsr %0" : : "m"(control)); }

std::uint16_t StatusFlags() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  return status & 0x3F;
}

// Everything the core computes for a handful of inputs that depend on the
// last bit of the rounding, as texts.
std::string Results() {
  std::string all;
  std::array<std::string, 24> fields;
  fields.fill("0");
  fields[0] = "1";
  fields[1] = "3";
  fields[2] = "1";
  fields[3] = "5.9604644775390625E-8";
  fields[4] = "1";
  fields[5] = "1";
  // Subnormal figures: a unit that flushes them to zero would skip this row.
  fields[6] = "1E-45";
  fields[7] = "1E-45";
  fields[8] = "1";
  for (const std::string& text : CalculateOutputs(fields)) all += text + " ";
  for (const char* text : {"0.1", "12345678901234567890123", "1e-4951", "0.0010003514"}) {
    const long double value = TextToNumber(text);
    std::uint64_t bits[2] = {0, 0};
    static_assert(sizeof(long double) <= sizeof bits);
    __builtin_memcpy(bits, &value, 10);
    all += std::to_string(bits[0]) + ":" + std::to_string(bits[1]) + " ";
  }
  all += NumberToText(0.001000351388938724994659423828125f) + " ";
  all += NumberToText(624448909236115499826492211200.0f) + " ";
  all += NumberToText(WeaponOutput(1, 3, 1));
  return all;
}

TEST(FloatingPointSettings, DoNotChangeTheResults) {
  const std::uint16_t original = ControlWord();
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::string expected = Results();

  // Round upward at 53-bit precision, with a zero-divide flag pending.
  const std::uint16_t hostile = static_cast<std::uint16_t>((original & ~0x0F00) | 0x0200 | 0x0800);
  SetControlWord(hostile);
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double zero = 0;
  volatile long double infinity = 1.0L / zero;  // leaves the x87 zero-divide flag pending
  static_cast<void>(infinity);
  // The SSE unit rounds upward and flushes subnormal values to zero.
  const unsigned sseOriginal = SseControl();
  const unsigned sseHostile = (sseOriginal & ~0x6000u) | 0x4000u | 0x8040u;
  SetSseControl(sseHostile);
  const std::uint16_t flagsBefore = StatusFlags();
  const std::string actual = Results();
  const std::uint16_t flagsAfter = StatusFlags();
  const std::uint16_t controlAfter = ControlWord();
  const unsigned sseAfter = SseControl();
  SetSseControl(sseOriginal);
  std::feclearexcept(FE_ALL_EXCEPT);
  SetControlWord(original);

  EXPECT_EQ(actual, expected);
  EXPECT_EQ(controlAfter, hostile);
  EXPECT_EQ(flagsAfter, flagsBefore);
  EXPECT_EQ(sseAfter, sseHostile);
}

TEST(FloatingPointSettings, ComeBackCleanAfterErrors) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::uint16_t control = ControlWord();
  std::array<std::string, 24> fields;
  fields.fill("0");
  fields[0] = "1E39";
  EXPECT_THROW(CalculateOutputs(fields), EOverflow);
  EXPECT_THROW(TextToNumber("1e4999"), EConvertError);
  EXPECT_THROW(WeaponOutput(1, 0x1p-149f, 1), EOverflow);
  EXPECT_EQ(ControlWord(), control);
  EXPECT_EQ(StatusFlags(), 0);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

}  // namespace
}  // namespace quorvane

#endif
