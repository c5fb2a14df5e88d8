// Composite formatting of localized texts with run-time arguments.
#include <gtest/gtest.h>

#include "toolkit/services/LocalizeFormat.h"

using namespace Nerak::Toolkit::Localization;

namespace {

TEST(LocalizeFormatTest, FormatsItemsAndRefusesMismatches) {
  struct Case {
    const char* format;
    // The type of an argument counts as well as its value: "D" accepts the integer 7 but refuses
    // 1.5.
    std::vector<FormatArg> args;
    const char* expected;  // null: a mismatch
  } cases[] = {
      {"Score {0}", {42}, "Score 42"},
      {"{1} of {0}", {3, "five"}, "five of 3"},
      {"{0} {0}", {1.5}, "1.5 1.5"},
      {"{{{0}}}", {7}, "{7}"},
      {"[{0,5}] [{0,-5}]", {12}, "[   12] [12   ]"},
      {"{0:N2}", {1234567.891}, "1,234,567.89"},
      {"{0:N0}", {-1234}, "-1,234"},
      {"{0:N0} {0:F1}", {9007199254740993LL}, "9,007,199,254,740,993 9007199254740993.0"},  // past a double's digits
      {"{0:D3} {0:X}", {7}, "007 7"},
      {"{0:F1}", {2.25}, "2.3"},
      {"{0:P0}", {0.5}, "50 %"},
      {"{0:0.00}", {3.14159f}, "3.14"},
      {"x{0:#,##0}", {1234567}, "x1,234,567"},
      {"{0}", {true}, "True"},
      {"{0}", {0.1f}, "0.1"},
      // shortest digits, plain or scientific, whichever is shorter (plain on a tie)
      {"{0} {1} {2}", {100.0, 1e15, 1e-5}, "100 1E+15 1E-05"},
      {"{0}", {-0.000123}, "-0.000123"},
      {"{0}", {4348968960.f}, "4348968960"},
      {"no items", {}, "no items"},
      {"Level {1}", {3}, nullptr},
      {"{0", {1}, nullptr},
      {"}", {}, nullptr},
      {"{x}", {1}, nullptr},
      {"{0:D}", {1.5}, nullptr},
      {"{0:Q}", {1}, nullptr},
  };
  for (auto& c : cases) {
    // A marker value: after a refused format it must still be there, which shows that no
    // half-built text leaks into the output.
    std::string out = "untouched";
    bool ok = TryFormatComposite(c.format, c.args, out);
    if (c.expected) {
      EXPECT_TRUE(ok) << c.format;
      EXPECT_EQ(out, c.expected) << c.format;
    } else {
      EXPECT_FALSE(ok) << c.format << " gave " << out;
      EXPECT_EQ(out, "untouched");
    }
  }
}

}  // namespace
