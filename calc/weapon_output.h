// The weapon output calculation: from the 24 field texts of the eight weapon
// rows to the three output texts.
#pragma once

#include <array>
#include <string>

namespace quorvane {

// damageDealt * hitChance / reloadTime, rounded once to a figure. Call it only
// with reloadTime > 0. Throws EOverflow when the result does not fit a figure.
float WeaponOutput(float damageDealt, float reloadTime, float hitChance);

// The whole calculation of one press of "Calculate". fieldTexts holds, row by
// row, each weapon's damage dealt, reload time and hit chance. Returns the
// texts of the ship's output in 1, 10 and 30 seconds, or throws the first
// error met (EConvertError or EOverflow); an error never yields part of the
// outputs.
std::array<std::string, 3> CalculateOutputs(const std::array<std::string, 24>& fieldTexts);

}  // namespace quorvane
