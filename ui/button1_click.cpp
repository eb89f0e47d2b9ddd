/*
 * Gathers the input fields' texts into one array, calculates from it, and only then writes the
 * three results back.
 */
#include "ui/button1_click.h"

#include <array>
#include <cstddef>

#include "calc/weapon_output.h"

namespace quorvane::ui {

void Button1Click(FieldAccess& fields) {
  std::array<std::string, 24> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Field numbers start at 1 but indexes at 0, so texts[23] holds field 24.
    texts[i] = fields.FieldText(static_cast<int>(i) + 1);
  }
  const std::array<std::string, 3> outputs = CalculateOutputs(texts);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    fields.SetFieldText(kFirstOutputField + static_cast<int>(i), outputs[i]);
  }
}

}  // namespace quorvane::ui
