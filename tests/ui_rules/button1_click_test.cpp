/*
 * Runs Button1Click on a table of texts instead of a window and checks which fields it touches, in
 * what order, and what it leaves in them. The click handler goes through FieldAccess, where the
 * fake logs each number; the tests read results through operator[], which logs nothing and so
 * leaves the logs they compare undisturbed.
 */
#include "ui/button1_click.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "calc/errors.h"

namespace quorvane::ui {
namespace {

// The window's 27 fields as texts, with every read and write recorded.
class FakeFields : public FieldAccess {
 public:
  // Every field "0" but those given, by number.
  FakeFields(std::initializer_list<std::pair<int, std::string>> given) {
    texts_.fill("0");
    // Pairs are applied in order, so a later pair for the same field wins: the failing cases rely
    // on this to replace the "100" of field 1 by "abc".
    for (const auto& [number, text] : given) texts_.at(Index(number)) = text;
  }

  std::string FieldText(int number) const override {
    reads.push_back(number);
    return texts_.at(Index(number));
  }
  void SetFieldText(int number, const std::string& text) override {
    writes.push_back(number);
    texts_.at(Index(number)) = text;
  }

  std::string& operator[](int number) { return texts_.at(Index(number)); }

  mutable std::vector<int> reads;
  std::vector<int> writes;

 private:
  // Fields count from 1, the array from 0. Number 0 wraps to the largest size_t, so at() throws
  // for it as for 28.
  static std::size_t Index(int number) { return static_cast<std::size_t>(number - 1); }
  std::array<std::string, 27> texts_;
};

std::vector<int> Numbers(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

TEST(Button1Click, ReadsTheInputsAndWritesTheThreeOutputs) {
  // The old outputs play no part.
  FakeFields fields{{1, "100"}, {2, "2"},   {3, "0.75"},      {22, "1"},
                    {23, "1"},  {24, "75"}, {25, "kein Wert"}};
  Button1Click(fields);
  EXPECT_EQ(fields[25], "112.5");
  EXPECT_EQ(fields[26], "1125");
  EXPECT_EQ(fields[27], "3375");
  EXPECT_EQ(fields.reads, Numbers(1, 24));
  EXPECT_EQ(fields.writes, Numbers(25, 27));
}

// Even a bad field 24, the last input, must stop the click before its first write, so that no
// outputs are left half updated.
TEST(Button1Click, WritesNoFieldWhenTheCalculationFails) {
  const struct {
    int field;
    std::string text;
    std::string message;
  } cases[] = {
      {1, "abc", "'abc' ist kein gültiger Gleitkommawert"},
      {24, "", "'' ist kein gültiger Gleitkommawert"},
      {2, "1E39", "Gleitkommaüberlauf"},
  };
  for (const auto& c : cases) {
    FakeFields fields{{1, "100"}, {2, "2"}, {3, "0.75"}, {c.field, c.text}};
    try {
      Button1Click(fields);
      ADD_FAILURE() << c.text << " was calculated";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
    EXPECT_TRUE(fields.writes.empty()) << c.text;
    EXPECT_EQ(fields[25], "0");
  }
}

}  // namespace
}  // namespace quorvane::ui
