// The read-back property of the conversions: the text shown for a finite
// figure reads back to the same figure, and either zero to +0.
#pragma once

#include <cmath>
#include <exception>
#include <string>

#include "calc/number_text.h"

namespace quorvane {

// Whether figure, a finite figure, reads back from its text. text receives
// the text shown, or the message of an error that either conversion threw.
inline bool ShownFigureReadsBack(float figure, std::string& text) {
  try {
    text = NumberToText(figure);
    const auto back = static_cast<float>(TextToNumber(text));
    if (figure == 0) return back == 0 && !std::signbit(back);
    return back == figure;
  } catch (const std::exception& error) {
    text = error.what();
    return false;
  }
}

}  // namespace quorvane
