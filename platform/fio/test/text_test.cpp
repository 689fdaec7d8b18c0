// Fixed-length texts: Fortran assignment, comparison and substrings.
#include "platform/fio/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vork {
namespace {

TEST(FixedText, AssignmentCutsAndPads) {
  char buf[5];
  FStr t(buf);
  t.assign("ABCDEFG");
  EXPECT_EQ(t.view(), "ABCDE");
  t.assign("XY");
  EXPECT_EQ(t.view(), "XY   ");
  // A text with no storage at all (a default string_view) assigns as blanks.
  t.assign(FCStr(std::string_view()));
  EXPECT_EQ(t.view(), "     ");
  // Assigned from a part of itself.
  t.assign("ABCDE");
  t.assign(FCStr(t).sub(2, 5));
  EXPECT_EQ(t.view(), "BCDE ");
}

TEST(FixedText, ComparisonPadsTheShorterText) {
  EXPECT_TRUE(FCStr("MG  ").equals("MG"));
  EXPECT_FALSE(FCStr("MG  ").equals("MGX"));
  EXPECT_TRUE(FCStr(std::string_view()).equals("   "));
  EXPECT_TRUE(FCStr("ABC").starts_with("AB"));
  EXPECT_TRUE(FCStr(std::string_view()).starts_with(FCStr(std::string_view())));
  EXPECT_FALSE(FCStr("A").starts_with("AB"));
  EXPECT_EQ(FCStr("AB  ").trimmed_len(), 2);
  EXPECT_EQ(FCStr("ABCDE").sub(0, 9).view(), "ABCDE");
  EXPECT_EQ(FCStr("ABCDE").sub(4, 2).size(), 0u);
}

}  // namespace
}  // namespace vork
