/*
 * Checks what Guard makes of an action's outcome: true when it succeeds, false when it throws,
 * with the error's text handed to a report callback unless the error is silent.
 * CurrentErrorMessage is checked on its own for the same texts, with nullopt for the silent error.
 */
#include "ui/guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/errors.h"

namespace quorvane::ui {
namespace {

// A subclass of the silent error is silent too.
class ECancelled : public EAbort {
 public:
  using EAbort::EAbort;
};

// A report of nullopt means that the callback must not run, which differs from Exception(""),
// reported as an empty text. bad_array_new_length derives from bad_alloc and gets the same fixed
// text, while other standard exceptions give their what().
TEST(Guard, ReportsEveryErrorButTheSilentOne) {
  const struct {
    const char* name;
    std::function<void()> action;
    std::optional<std::string> report;
  } cases[] = {
      {"EAbort", [] { throw EAbort("Abbruch"); }, std::nullopt},
      {"a subclass of EAbort", [] { throw ECancelled("Abbruch"); }, std::nullopt},
      {"EConvertError", [] { throw EConvertError("'x' ist kein gültiger Gleitkommawert"); },
       "'x' ist kein gültiger Gleitkommawert"},
      {"EOverflow", [] { throw EOverflow("Gleitkommaüberlauf"); }, "Gleitkommaüberlauf"},
      {"Exception", [] { throw Exception(""); }, ""},
      {"std::bad_alloc", [] { throw std::bad_alloc(); }, "Zu wenig Arbeitsspeicher"},
      {"std::bad_array_new_length", [] { throw std::bad_array_new_length(); },
       "Zu wenig Arbeitsspeicher"},
      {"std::runtime_error", [] { throw std::runtime_error("Datei fehlt"); }, "Datei fehlt"},
      {"std::length_error", [] { throw std::length_error("basic_string::_M_create"); },
       "basic_string::_M_create"},
      {"an int", [] { throw 42; }, "Unbekannter Fehler"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> reports;
    // Reports are collected in a vector so that a second call of the callback would fail the
    // comparison too.
    const bool ran =
        Guard(c.action, [&](const std::string& message) { reports.push_back(message); });
    EXPECT_FALSE(ran) << c.name;
    if (c.report) {
      EXPECT_EQ(reports, std::vector<std::string>{*c.report}) << c.name;
    } else {
      EXPECT_TRUE(reports.empty()) << c.name;
    }
  }
}

TEST(Guard, RunsTheActionAndReportsNothingWhenItSucceeds) {
  bool acted = false;
  bool reported = false;
  EXPECT_TRUE(Guard([&] { acted = true; }, [&](const std::string&) { reported = true; }));
  EXPECT_TRUE(acted);
  EXPECT_FALSE(reported);
}

// ran starts as true, so the false checked afterwards can only come from Guard's return value. The
// last line repeats this with a thrown int and a report that throws the silent error.
TEST(Guard, DropsAnErrorOfTheReportItself) {
  const auto failingReport = [](const std::string&) { throw std::bad_alloc(); };
  bool ran = true;
  EXPECT_NO_THROW(ran = Guard([] { throw EOverflow("Gleitkommaüberlauf"); }, failingReport));
  EXPECT_FALSE(ran);
  EXPECT_NO_THROW(Guard([] { throw 1; }, [](const std::string&) { throw EAbort(""); }));
}

// The function takes no argument and works on the exception being handled, hence the calls inside
// the catch blocks.
TEST(CurrentErrorMessage, GivesTheMessageInsideACatch) {
  try {
    throw std::bad_alloc();
  } catch (...) {
    EXPECT_EQ(CurrentErrorMessage(), "Zu wenig Arbeitsspeicher");
  }
  try {
    throw EAbort("Abbruch");
  } catch (...) {
    EXPECT_EQ(CurrentErrorMessage(), std::nullopt);
  }
}

}  // namespace
}  // namespace quorvane::ui
