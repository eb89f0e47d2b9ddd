// The press of "Calculate", the same in every front end: the window's 27
// fields reached through a small accessor.
#pragma once

#include <string>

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
// (EConvertError, EOverflow) passes on before any field has changed.
void Button1Click(FieldAccess& fields);

}  // namespace quorvane::ui
