#include "calc/weapon_output.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "calc/bit_cast.h"
#include "calc/errors.h"
#include "calc/number_text.h"

namespace quorvane {
namespace {

using Fields = std::array<std::string, 24>;
using Outputs = std::array<std::string, 3>;

// The design state: every field "0", then the given fields (0-based) set.
Fields Form(std::vector<std::pair<int, std::string>> texts) {
  Fields fields;
  fields.fill("0");
  for (auto& [index, text] : texts) fields[static_cast<std::size_t>(index)] = std::move(text);
  return fields;
}

// Fields of weapon n (1-based): damage dealt, reload time, hit chance.
int Damage(int weapon) { return 3 * (weapon - 1); }
int Reload(int weapon) { return 3 * (weapon - 1) + 1; }
int Hit(int weapon) { return 3 * (weapon - 1) + 2; }

struct Calculation {
  const char* name;
  Fields fields;
  Outputs outputs;
};

TEST(CalculateOutputs, GivesTheDigitsOfEveryWorkedCase) {
  Fields allTenths;
  for (int weapon = 1; weapon <= 8; ++weapon) {
    allTenths[static_cast<std::size_t>(Damage(weapon))] = "1";
    allTenths[static_cast<std::size_t>(Reload(weapon))] = "10";
    allTenths[static_cast<std::size_t>(Hit(weapon))] = "1";
  }
  const Calculation calculations[] = {
      {"design texts", Form({}), {"0", "0", "0"}},
      {"one weapon", Form({{0, "100"}, {1, "2"}, {2, "0.75"}}), {"37.5", "375", "1125"}},
      {"a third",
       Form({{0, "1"}, {1, "3"}, {2, "1"}}),
       {"0.333333343267441", "3.33333349227905", "10"}},
      {"eight tenths", allTenths, {"0.800000011920929", "8", "24"}},
      {"negative damage",
       Form({{0, "-10"}, {1, "1"}, {2, "1"}, {3, "4"}, {4, "1"}, {5, "1"}}),
       {"-6", "-60", "-180"}},
      {"hit chance is a factor", Form({{0, "1"}, {1, "1"}, {2, "75"}}), {"75", "750", "2250"}},
      // The running sum keeps 2^-24 and 2^-60; a double sum would give 1.
      {"extended sum",
       Form({{0, "1"},
             {1, "1"},
             {2, "1"},
             {3, "5.9604644775390625E-8"},
             {4, "1"},
             {5, "1"},
             {6, "8.673617379884035E-19"},
             {7, "1"},
             {8, "1"}}),
       {"1.00000011920929", "10.0000009536743", "30.0000038146973"}},
      // The product 1E60 lies beyond the figure range; the quotient does not.
      {"product beyond figures",
       Form({{0, "1E30"}, {1, "1E30"}, {2, "1E30"}}),
       {"1.00000001504747E30", "9.99999984824321E30", "2.99999995447296E31"}},
      // Reload times of 0, -0, negative or below the figure range skip the
      // weapon but its other fields are still read.
      {"skipped rows",
       Form({{0, "5"},
             {1, "-0"},
             {2, "1"},
             {3, "5"},
             {4, "-2"},
             {5, "1"},
             {6, "5"},
             {7, "1E-46"},
             {8, "1"},
             {9, "5"},
             {10, "."},
             {11, "1"}}),
       {"0", "0", "0"}},
  };
  for (const Calculation& calculation : calculations) {
    SCOPED_TRACE(calculation.name);
    EXPECT_EQ(CalculateOutputs(calculation.fields), calculation.outputs);
  }
}

// The figures at the ends of the range, which no text of the calculation
// cases above reaches; the common quotients are covered there.
TEST(WeaponOutput, RoundsTheQuotientAtTheEndsOfTheFigureRange) {
  struct Quotient {
    float damageDealt;
    float reloadTime;
    float hitChance;
    float output;
  };
  const Quotient quotients[] = {
      {1, 0x1p126f, 0x1p-23f, 0x1p-149f},  // the smallest subnormal figure
      {1, 0x1p126f, 0x1p-25f, 0.0f},       // below half of it: zero, with its sign
      {-1, 0x1p126f, 0x1p-25f, -0.0f},
      // Up to just below 2^128 - 2^103 a value rounds to the largest figure.
      {0x1.FFFFFEp127f, 1, 1, 0x1.FFFFFEp127f},
  };
  for (const Quotient& q : quotients) {
    SCOPED_TRACE(testing::Message()
                 << q.damageDealt << " / " << q.reloadTime << " * " << q.hitChance);
    EXPECT_EQ(BitCast<std::uint32_t>(WeaponOutput(q.damageDealt, q.reloadTime, q.hitChance)),
              BitCast<std::uint32_t>(q.output));
  }
  EXPECT_THROW(WeaponOutput(0x1p127f, 0.5f, 1), EOverflow);
}

struct Failure {
  const char* name;
  Fields fields;
  bool overflow;        // EOverflow, else EConvertError
  const char* message;  // the error's message
};

TEST(CalculateOutputs, RaisesTheFirstErrorInReadingOrder) {
  const char* const overflow = "Gleitkommaüberlauf";
  Fields fourBig;
  fourBig.fill("0");
  for (int weapon = 1; weapon <= 4; ++weapon) {
    fourBig[static_cast<std::size_t>(Damage(weapon))] = "1E38";
    fourBig[static_cast<std::size_t>(Reload(weapon))] = "1";
    fourBig[static_cast<std::size_t>(Hit(weapon))] = "1";
  }
  const Failure failures[] = {
      {"not a number", Form({{0, "abc"}}), false, "'abc' ist kein gültiger Gleitkommawert"},
      {"untrimmed text", Form({{5, " 1,5 "}}), false, "' 1,5 ' ist kein gültiger Gleitkommawert"},
      {"empty text", Form({{23, ""}}), false, "'' ist kein gültiger Gleitkommawert"},
      {"34028236E31", Form({{2, "34028236E31"}}), true, overflow},
      {"1e0500 is a number but no figure", Form({{1, "1e0500"}}), true, overflow},
      {"overflow before a later bad text", Form({{0, "1E39"}, {1, "x"}}), true, overflow},
      {"Edit3 before Edit4", Form({{2, "first"}, {3, "second"}}), false,
       "'first' ist kein gültiger Gleitkommawert"},
      {"bad field of a skipped row", Form({{0, "oops"}, {1, "0"}}), false,
       "'oops' ist kein gültiger Gleitkommawert"},
      {"smallest reload time", Form({{0, "1"}, {1, "1E-45"}, {2, "1"}}), true, overflow},
      {"output overflow before a bad row 3", Form({{3, "1E38"}, {4, "0.01"}, {5, "1"}, {6, "bad"}}),
       true, overflow},
      {"total overflows", fourBig, true, overflow},
      {"only the 30-second value overflows", Form({{0, "2E37"}, {1, "1"}, {2, "1"}}), true,
       overflow},
      {"largest figure over ten", Form({{0, "34028235E31"}, {1, "10"}, {2, "1"}}), true, overflow},
      {"the 10-second value overflows", Form({{0, "3.5E37"}, {1, "1"}, {2, "1"}}), true, overflow},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    try {
      CalculateOutputs(failure.fields);
      ADD_FAILURE() << "no error";
    } catch (const EOverflow& error) {
      EXPECT_TRUE(failure.overflow);
      EXPECT_STREQ(error.what(), failure.message);
    } catch (const EConvertError& error) {
      EXPECT_FALSE(failure.overflow);
      EXPECT_STREQ(error.what(), failure.message);
    }
  }
}

// Whether a handler for Error catches what the calculation throws for
// fields, and with which message.
template <typename Error>
bool CaughtAs(const Fields& fields, std::string& message) {
  try {
    CalculateOutputs(fields);
  } catch (const Error& error) {
    message = error.what();
    return true;
  } catch (...) {
  }
  return false;
}

// A handler for a base class catches the calculation's errors where it
// should and only there: an overflow reaches the handlers of arithmetic
// and machine errors, a bad text does not.
TEST(Errors, AreCaughtByTheirBaseClassesOnly) {
  struct Catching {
    const char* handler;
    bool (*caught)(const Fields&, std::string&);
    bool catchesOverflow;
    bool catchesConvertError;
  };
  const Catching handlers[] = {
      {"EOverflow", CaughtAs<EOverflow>, true, false},
      {"EMathError", CaughtAs<EMathError>, true, false},
      {"EExternal", CaughtAs<EExternal>, true, false},
      {"EConvertError", CaughtAs<EConvertError>, false, true},
      {"EAbort", CaughtAs<EAbort>, false, false},
      {"Exception", CaughtAs<Exception>, true, true},
      {"std::exception", CaughtAs<std::exception>, true, true},
  };
  const Fields overflow = Form({{0, "1E39"}});
  const Fields convertError = Form({{0, "x"}});
  for (const Catching& handler : handlers) {
    SCOPED_TRACE(handler.handler);
    std::string message;
    EXPECT_EQ(handler.caught(overflow, message), handler.catchesOverflow);
    if (handler.catchesOverflow) {
      EXPECT_EQ(message, "Gleitkommaüberlauf");
    }
    message.clear();
    EXPECT_EQ(handler.caught(convertError, message), handler.catchesConvertError);
    if (handler.catchesConvertError) {
      EXPECT_EQ(message, "'x' ist kein gültiger Gleitkommawert");
    }
  }
}

TEST(CalculateOutputs, UsesTheCurrentSeparator) {
  SetDecimalSymbol(',');
  const Outputs outputs = CalculateOutputs(Form({{0, "100"}, {1, "2"}, {2, "0,75"}}));
  SetDecimalSymbol('.');
  EXPECT_EQ(outputs, (Outputs{"37,5", "375", "1125"}));
  SetDecimalSymbol(',');
  EXPECT_THROW(CalculateOutputs(Form({{0, "0.5"}})), EConvertError);
  SetDecimalSymbol('.');
}

}  // namespace
}  // namespace quorvane
