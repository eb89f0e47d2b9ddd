// How the error report fits a message of any length into a box that stays
// inside the screen, the same in every front end.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvane::ui {

// The width of one character in the box's font, in pixels.
using CharacterWidth = std::function<int(char32_t character)>;

// How the box shows the text's control characters.
enum class ControlCharacters {
  kAsTheyAre,  // as the text has them; "\n" breaks the line
  // Each as its visible symbol (U+2400 + code, U+2421 for DEL), so that it
  // shows as typed and breaks no line of its own; each bidirectional control
  // (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as the mark
  // "<U+XXXX>", so that no text can reorder the sentence around it.
  kAsSymbols,
  kAsSymbolsButTabs,  // as symbols, but a tab stays a tab
};

// The lines the box shows for text (UTF-8; a byte that is not part of a
// valid sequence counts as U+FFFD), joined by "\n": the text, its control
// characters shown as controls says, broken into lines no wider than
// maxWidth, at a space where the line has one and anywhere else where it
// must, and at every "\n" left in it. When there
// would be more than maxLines lines (at least 3 are always allowed), the
// middle ones give way to one line "…". Beyond its first and last few
// thousand characters, the text's length costs nothing: a text that long is
// cut in the middle first.
std::string FitReportText(std::string_view text, int maxWidth, int maxLines,
                          const CharacterWidth& width,
                          ControlCharacters controls = ControlCharacters::kAsTheyAre);

}  // namespace quorvane::ui
