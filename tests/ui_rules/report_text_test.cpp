/*
 * Checks that the last byte of a message decides on the full stop: only a byte above '.' (0x2E)
 * gets one added.
 */
#include "ui/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::ui {
namespace {

// '/' is 0x2F, just past the limit, and '-' 0x2D, just below. "€" ends in 0xAC, so bytes must
// compare as unsigned.
TEST(ReportText, AddsAFullStopOnlyAfterABytePastTheFullStop) {
  const struct {
    std::string message;
    std::string report;
  } cases[] = {
      {"Fehler", "Fehler."}, {"Code 7", "Code 7."},
      {"Wie?", "Wie?."},     {"a/", "a/."},
      {"Grüß", "Grüß."},     {"1 €", "1 €."},
      {"Ende.", "Ende."},    {"Halt!", "Halt!"},
      {"(x)", "(x)"},        {"x-", "x-"},
      {"x,", "x,"},          {"x ", "x "},
      {"x\n", "x\n"},        {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportText(c.message), c.report) << c.message;
  }
}

}  // namespace
}  // namespace quorvane::ui
