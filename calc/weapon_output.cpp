// The weapon output calculation.
#include "calc/weapon_output.h"

#include "calc/extended.h"
#include "calc/fp_environment.h"
#include "calc/number_text.h"
#include "calc/number_text_with_separator.h"

namespace quorvane {
namespace {

constexpr int kWeapons = 8;

// The product of two figures is exact in the extended format, and the one
// rounding of the quotient can never reach a tie between two figures, so the
// result is the exact quotient rounded once. Runs under an
// ExtendedEnvironment.
QUORVANE_FP_ISOLATED float OutputOfWeapon(float damageDealt, float reloadTime, float hitChance) {
  const Extended product = Multiply(FromFigure(damageDealt), FromFigure(hitChance));
  return RoundToFigure(Divide(product, FromFigure(reloadTime)));
}

float ReadFigure(const std::string& text, char separator) {
  return RoundToFigure(TextToExtended(text, separator));
}

// The three output texts of the 24 field texts. Runs under an
// ExtendedEnvironment.
QUORVANE_FP_ISOLATED std::array<std::string, 3> Calculate(
    const std::array<std::string, 24>& fieldTexts, char separator) {
  float outputs[kWeapons];
  for (int weapon = 0; weapon < kWeapons; ++weapon) {
    // All three fields are read before the reload test, in this order, so
    // the first bad field of a row is the one reported.
    const std::size_t first = static_cast<std::size_t>(weapon) * 3;
    const float damageDealt = ReadFigure(fieldTexts[first], separator);
    const float reloadTime = ReadFigure(fieldTexts[first + 1], separator);
    const float hitChance = ReadFigure(fieldTexts[first + 2], separator);
    // Compared as extended values: no SSE operation may touch the caller's
    // flags. +0, -0 and negative reload times contribute +0.
    outputs[weapon] = IsGreater(FromFigure(reloadTime), FromUnsigned(0))
                          ? OutputOfWeapon(damageDealt, reloadTime, hitChance)
                          : 0.0f;
  }

  // The running sum stays extended; a double would lose the low bits that
  // can decide the final rounding.
  Extended sum = FromFigure(outputs[0]);
  for (int weapon = 1; weapon < kWeapons; ++weapon) sum = Add(sum, FromFigure(outputs[weapon]));

  const float total = RoundToFigure(sum);
  // Both multiples start from the total as a figure; the products are exact.
  const float tenSeconds = RoundToFigure(Multiply(FromFigure(total), FromUnsigned(10)));
  const float thirtySeconds = RoundToFigure(Multiply(FromFigure(total), FromUnsigned(30)));

  return {ExtendedToText(FromFigure(total), separator),
          ExtendedToText(FromFigure(tenSeconds), separator),
          ExtendedToText(FromFigure(thirtySeconds), separator)};
}

}  // namespace

float WeaponOutput(float damageDealt, float reloadTime, float hitChance) {
  const ExtendedEnvironment environment;
  return OutputOfWeapon(damageDealt, reloadTime, hitChance);
}

std::array<std::string, 3> CalculateOutputs(const std::array<std::string, 24>& fieldTexts) {
  const ExtendedEnvironment environment;
  return Calculate(fieldTexts, DecimalSymbol());
}

}  // namespace quorvane
