/*
 * Pins down how input text is split into fields, turned into numbers and read as records. The
 * record tests write a scratch file, let a TextReader hand out records, and step each record's
 * cursor past its name before reading the value. Unusable input must surface as a FatalError; two
 * tests also check that its message gives file, line and record name.
 */
#include "common/records.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/error.hpp"
#include "scratch.hpp"

namespace quenlo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(Fields, SeparatorsQuotesAndSlashes) {
  EXPECT_THAT(split_fields("A  1,2\t3"), ElementsAre("A", "1", "2", "3"));
  // Each kind of quote protects blanks, commas and the other kind of quote, while slashes and
  // backslashes stay ordinary characters.
  EXPECT_THAT(split_fields("NAME \"a b, c\" 'x\"y' C:\\runs/bay"),
              ElementsAre("NAME", "a b, c", "x\"y", "C:\\runs/bay"));
  EXPECT_THAT(split_fields("  \r"), ElementsAre());
}

TEST(Numbers, AcceptsFortranFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // The text 6O ends in the letter O, not a zero, and 1e999 is beyond the range of a double.
  const Case cases[] = {{"1.5", 1.5}, {"+2", 2.0},   {"1.0D-3", 1e-3}, {"2e2", 200.0},
                        {".5", 0.5},  {"3.", 3.0},   {"6O", {}},       {"nan", {}},
                        {"inf", {}},  {"1e999", {}}, {"", {}},         {"1 2", {}}};
  for (const Case& c : cases) EXPECT_EQ(parse_real(c.text), c.value) << c.text;
  EXPECT_EQ(parse_integer("-12"), -12);
  EXPECT_EQ(parse_integer("12.0"), std::nullopt);
  // A real where a whole number is wanted: cut towards zero, and nothing beyond int.
  EXPECT_EQ(integer_part(-2.7), -2);
  // The range is judged after the cut, so 2147483647.9 still fits although it exceeds the largest
  // int.
  EXPECT_EQ(integer_part(2147483647.9), 2147483647);
  EXPECT_EQ(integer_part(2147483648.0), std::nullopt);
  EXPECT_EQ(integer_part(-1.1e56), std::nullopt);
}

TEST(Record, CursorAndMessagesNameFileAndLine) {
  testing::ScratchFolder folder;
  folder.write("bay.qlcards", "HYDRO_TIMESTEP 60\r\nHYDRO_TIMESTEP 6O\nFLAG on\n");
  TextReader reader(folder / "bay.qlcards");
  Record first = *reader.next_record("HYDRO_TIMESTEP");
  first.skip();
  EXPECT_EQ(first.real(), 60.0);
  Record second = *reader.next_record("HYDRO_TIMESTEP");
  second.skip();
  try {
    second.real();
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(),
                 "ERROR: bay.qlcards, line 2: HYDRO_TIMESTEP needs a number, found \"6O\"");
  }
  Record third = *reader.next_record();
  third.skip();
  EXPECT_TRUE(third.is_on(false));
  EXPECT_FALSE(reader.next_record());
}

TEST(Record, ContinuesOverLinesAndFailsAtTheEnd) {
  testing::ScratchFolder folder;
  folder.write("grid.tel", "1 2\n3 4 5 extra\n6\n");
  TextReader reader(folder / "grid.tel");
  Record values = reader.read_values(5, "cell 1");
  EXPECT_EQ(values.size(), 6);
  EXPECT_EQ(values.integer_at(5), 5);
  EXPECT_EQ(reader.line_number(), 2);
  EXPECT_THROW(reader.read_values(2, "cell 2"), FatalError);
}

TEST(Record, RangeChecks) {
  Record r({"7"}, {"a.txt", 3}, "OPTION");
  try {
    r.integer_in(1, 3);
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_THAT(e.what(), HasSubstr("a.txt, line 3: OPTION must lie between 1 and 3, found 7"));
  }
}

}  // namespace
}  // namespace quenlo
