// The press of "Calculate", the same in every front end: the window's 27
// fields reached through a small accessor.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "calc/weapon_output.h"

namespace quorvane::ui {

// The window's fields by their number: 1 to 24 are the inputs, row by row
// the damage dealt, reload time and hit chance of weapons 1 to 8; 25, 26 and
// 27 the ship's output in 1, 10 and 30 seconds. Texts are UTF-8.
class FieldAccess {
 public:
  virtual std::string FieldText(int number) const = 0;
  virtual void SetFieldText(int number, const std::string& text) = 0;

 protected:
  ~FieldAccess() = default;
};

inline constexpr int kFirstOutputField = 25;

// Reads fields 1 to 24, calculates and writes fields 25 to 27. An error
// (EConvertError, EOverflow, or running out of memory while reading a
// field) passes on before any field has changed.
//
// Fields is a FieldAccess or any class with the same two functions. The page
// passes its form class itself, so that its FieldText, which can run out of
// memory, is a direct call: in WebKit's WebAssembly interpreter an exception
// thrown through an indirect (virtual) call inside a try block, as the
// cleanup of texts below is one, is never caught.
template <class Fields>
void Button1Click(Fields& fields) {
  std::array<std::string, kFirstOutputField - 1> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i] = fields.FieldText(static_cast<int>(i) + 1);
  }
  const std::array<std::string, 3> outputs = CalculateOutputs(texts);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    fields.SetFieldText(kFirstOutputField + static_cast<int>(i), outputs[i]);
  }
}

}  // namespace quorvane::ui
