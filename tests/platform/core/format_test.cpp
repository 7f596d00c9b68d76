/*
 * Fixes the text that values give under picture strings and how Format fills its numbered holes. A
 * table of values runs through ToText; the other tests cover Format's escaped braces, alignment
 * and error messages.
 */
#include "platform/core/format.h"

#include <gmock/gmock.h>

#include "support/expected_errors.h"

namespace orvalen {
namespace {

using testing::HasSubstr;

TEST(Format, ShowsValuesThroughPictures) {
  const DateTime time = DateTime::Parse("2017-03-05T14:04:06.789Z");
  // Halves round away from zero on the decimal digits as written: 2.675 gives 2.68 though the
  // nearest double lies slightly below it. Rounding comes before the choice of section, so -0.2
  // under "+#;-#;0" takes the zero section. An empty zero section falls back to the first, which
  // gives "+".
  const struct {
    FormatArg value;
    std::string_view picture;
    std::string_view expected;
  } cases[] = {
      {0.1f, "", "0.1"},
      {1500.0, "", "1500"},
      {-0.0, "", "0"},
      {true, "", "True"},
      {nullptr, "", ""},
      {7, "D2", "07"},
      {-7, "D2", "-07"},
      {123, "D2", "123"},
      {255, "X4", "00FF"},
      {1234567, "N0", "1,234,567"},
      {42, "0000", "0042"},
      {2.675, "0.00", "2.68"},
      {2.5, "0", "3"},
      {-2.5f, "F0", "-3"},
      {9.996, "0.00", "10.00"},
      {0.005, "0.00", "0.01"},
      {-0.001, "0.00", "0.00"},
      {0.125f, "0.00%", "12.50%"},
      {0.075f, "#0.##%", "7.5%"},
      {0.0, "#0.##%", "0%"},
      {0.3f, "+0%", "+30%"},
      {0.5, "#.##", ".5"},
      {1e20, "0", "100000000000000000000"},
      {5, "+#;-#;0", "+5"},
      {-5, "+#;-#;0", "-5"},
      {0, "+#;-#;0", "0"},
      {-0.2, "+#;-#;0", "0"},
      {5, "+#;;", "+5"},
      {0, "+#;;", "+"},
      {time, "yyyy-MM-dd:HH:mm:ss", "2017-03-05:14:04:06"},
      {time, "o", "2017-03-05T14:04:06.7890000Z"},
      {time, "d", "03/05/2017"},
      {time, "h:mm tt", "2:04 PM"},
  };
  for (const auto& [value, picture, expected] : cases) {
    EXPECT_EQ(ToText(value, picture), expected) << "with the picture " << picture;
  }
}

TEST(Format, FillsHolesInAnyOrder) {
  // A doubled brace stands for one brace, so {{{0:D2}}} is a hole between two literal braces.
  // Width 4 pads on the left, -4 on the right.
  EXPECT_EQ(Format("{1} {{{0:D2}}} {1,4}|{1,-4}|", 3, "불"), "불 {03}    불|불   |");
  EXPECT_EQ(Format("unused", 1), "unused");
}

TEST(Format, NamesTheTextThatCannotBeFilled) {
  for (const std::string text : {"{1}", "{0", "0}", "{x}", "{-1}", "{0,99999}"}) {
    EXPECT_THAT(MessageThrownBy([&] { Format(text, 1); }), HasSubstr(text));
  }
}

}  // namespace
}  // namespace orvalen
