#include "ui/report_fitting.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::ui {
namespace {

// Every character one pixel wide, but "W" two: widths count characters.
int TestWidth(char32_t c) { return c == U'W' ? 2 : 1; }

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

TEST(FitReportText, ShowsControlCharactersAsTheirSymbols) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {std::string("a\0b", 3), "a␀b"},
      {"\t5\n1\r", "␉5␊1␍"},
      {"\x1B\x1F\x7F", "␛␟␡"},
      {"Grüß € 😀 ", "Grüß € 😀 "},
      // A byte outside any valid sequence is the replacement character.
      {"1\xC3\x28\x80\xFF", "1\uFFFD(\uFFFD\uFFFD"},
      {"\xE2\x82", "\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate's code
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // an overlong "/"
      // The bidirectional controls show as marks and reorder nothing; the
      // characters beside their ranges stay as they are.
      {"12\u202Eabc", "12<U+202E>abc"},
      {"\u061C\u200E\u200F", "<U+061C><U+200E><U+200F>"},
      {"\u202A\u202B\u202C\u202D", "<U+202A><U+202B><U+202C><U+202D>"},
      {"\u2066\u2067\u2068\u2069", "<U+2066><U+2067><U+2068><U+2069>"},
      {"\u061B\u200D\u2029\u202F\u2065\u206A", "\u061B\u200D\u2029\u202F\u2065\u206A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitReportText(c.text, 1 << 30, 3, TestWidth, ControlCharacters::kAsSymbols), c.shown)
        << c.text;
  }
}

TEST(FitReportText, KeepsTabsWhereAsked) {
  EXPECT_EQ(
      FitReportText("\t5\n1\r\u202E", 1 << 30, 3, TestWidth, ControlCharacters::kAsSymbolsButTabs),
      "\t5␊1␍<U+202E>");
}

TEST(FitReportText, LeavesEveryCharacterWhereAskedTo) {
  EXPECT_EQ(FitReportText("\t\u202E", 1 << 30, 3, TestWidth), "\t\u202E");
}

TEST(FitReportText, MeasuresAControlCharacterAsItsSymbol) {
  // The symbol of NUL is as wide as any other character, and no line break
  // of the text's own survives as a break.
  const auto wideNul = [](char32_t c) { return c == U'\0' ? 100 : 1; };
  EXPECT_EQ(FitReportText(std::string("a\0b\nc", 5), 2, 10, wideNul, ControlCharacters::kAsSymbols),
            "a␀\nb␊\nc");
  // A mark is as wide as its characters, and breaks where it must.
  EXPECT_EQ(FitReportText("a\u2067b", 4, 10, TestWidth, ControlCharacters::kAsSymbols),
            "a<U+\n2067\n>b");
}

TEST(FitReportText, BreaksIntoLinesNoWiderThanTheBox) {
  const struct {
    const char* name;
    std::string text;
    int maxWidth;
    std::string fitted;
  } cases[] = {
      {"fits on one line", "abc def", 7, "abc def"},
      {"wraps at the last space that fits", "abc def ghi", 8, "abc def \nghi"},
      {"a space may hang past the edge", "abc def ghi", 7, "abc def \nghi"},
      {"a run without spaces breaks anywhere", "abcdefghij", 4, "abcd\nefgh\nij"},
      {"a long word after a short one", "ab cdefghij", 4, "ab \ncdef\nghij"},
      {"wide characters", "WWWab", 5, "WW\nWab"},
      {"one character wider than the box", "WW", 1, "W\nW"},
      {"the text's own line breaks", "ab\ncd\n\nef", 10, "ab\ncd\n\nef"},
      {"a break at the end", "ab\n", 10, "ab\n"},
      {"empty", "", 10, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitReportText(c.text, c.maxWidth, 100, TestWidth), c.fitted) << c.name;
  }
}

TEST(FitReportText, BreaksBetweenCharactersNeverInsideOne) {
  // Two- and three-byte, four-byte, and bytes of no valid sequence, each of
  // which counts as one character U+FFFD.
  EXPECT_EQ(FitReportText("ääää€€", 2, 100, TestWidth), "ää\nää\n€€");
  EXPECT_EQ(FitReportText("😀😀😀", 1, 100, TestWidth), "😀\n😀\n😀");
  EXPECT_EQ(FitReportText("a\xFF\xFE"
                          "b",
                          2, 100, TestWidth),
            "a\uFFFD\n\uFFFDb");
}

TEST(FitReportText, ShortensTheMiddleToAnEllipsisLine) {
  const std::string sevenLines = "1\n2\n3\n4\n5\n6\n7";
  const struct {
    int maxLines;
    std::string fitted;
  } cases[] = {
      {7, sevenLines},
      {100, sevenLines},
      {6, "1\n2\n…\n5\n6\n7"},
      {5, "1\n2\n…\n6\n7"},
      {4, "1\n…\n6\n7"},
      {3, "1\n…\n7"},
      // At least the first line, the ellipsis and the last line.
      {1, "1\n…\n7"},
      {0, "1\n…\n7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitReportText(sevenLines, 10, c.maxLines, TestWidth), c.fitted) << c.maxLines;
  }
  // Wrapped lines count as lines.
  EXPECT_EQ(FitReportText("abcdefghij", 2, 3, TestWidth), "ab\n…\nij");
}

// A text of ten megabytes is cut to its first and last 4096 characters
// before it is measured: the box gets the same ends, and the width is asked
// for a few thousand characters, not ten million.
TEST(FitReportText, CutsAHugeTextInTheMiddleFirst) {
  const std::string head = "Anfang ";
  const std::string tail = " Ende";
  const std::string huge = head + std::string(10 << 20, '7') + tail;
  int measured = 0;
  const CharacterWidth countingWidth = [&measured](char32_t) {
    ++measured;
    return 1;
  };
  const std::string fitted = FitReportText(huge, 128, 1000, countingWidth);
  std::string unbroken;
  for (const char c : fitted) {
    if (c != '\n') unbroken += c;
  }
  const std::string expected = (head + std::string(4096 - head.size(), '7')) + "…" +
                               (std::string(4096 - tail.size(), '7') + tail);
  EXPECT_TRUE(unbroken == expected) << unbroken.size() << " bytes";
  EXPECT_LT(measured, 3 * 8193);
}

TEST(FitReportText, KeepsWholeCharactersAtTheEndsOfAHugeText) {
  const std::string ae = "ä";
  const std::string smiley = "😀";
  const std::string replacement = "\uFFFD";
  const struct {
    const char* name;
    std::string text;
    std::string head;
    std::string tail;
  } cases[] = {
      {"two-byte characters", Repeated(ae, 5 << 20), Repeated(ae, 4096), Repeated(ae, 4096)},
      {"four-byte characters after one byte", "a" + Repeated(smiley, 10000),
       "a" + Repeated(smiley, 4095), Repeated(smiley, 4096)},
      // The last 16384 bytes start inside a character.
      {"four-byte characters before one byte", Repeated(smiley, 10000) + "x",
       Repeated(smiley, 4096), Repeated(smiley, 4095) + "x"},
      // Stray continuation bytes are one replacement character each, at the
      // tail as well as at the head.
      {"invalid bytes", std::string(40000, '\x80'), Repeated(replacement, 4096),
       Repeated(replacement, 4096)},
  };
  for (const auto& c : cases) {
    // Compared as a whole but not printed: the texts are thousands of
    // characters long.
    const std::string fitted = FitReportText(c.text, 1 << 30, 3, TestWidth);
    EXPECT_TRUE(fitted == c.head + "…" + c.tail)
        << c.name << ": " << fitted.size() << " bytes, ellipsis at byte " << fitted.find("…");
  }
}

}  // namespace
}  // namespace quorvane::ui
