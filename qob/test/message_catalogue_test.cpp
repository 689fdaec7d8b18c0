// The formatter of the message catalogues, and the header ranges of the sparse solver's
// messages at their boundaries.
#include "qob/message_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testing.h"
#include "qob/solvers.h"

namespace vork {
namespace {

constexpr int32_t kOut = 6;

TEST(MessageCatalogue, FieldsNamesEmptyLinesAndColumnOne) {
  testing::ScopedRuntime rt;
  qob::put_message_lines(kOut, "Value{1:6} and{2:3}\n\nName ({A})\n\tat column 1{3:4}\n", 5,
                         {42, -7, 12345}, "AB");
  const std::string expected =
      "     Value    42 and -7\n"
      "\n"
      "     Name (AB)\n"
      "at column 1****\n"  // 12345 does not fit in 4 columns
      "\n";
  EXPECT_EQ(rt->captured(), expected);
  qob::put_message_lines(0, "not written", 5, {});
  qob::put_message_lines(kOut, "", 5, {});  // an empty text writes nothing
  EXPECT_EQ(rt->captured(), expected);
}

TEST(MessageCatalogue, RowsByCode) {
  constexpr qob::MessageRow rows[] = {{3, "three"}, {-10, "minus ten"}};
  EXPECT_EQ(qob::message_text(rows, 3), "three");
  EXPECT_EQ(qob::message_text(rows, -10), "minus ten");
  EXPECT_EQ(qob::message_text(rows, 4), "");
}

// Codes up to 20 take the QOB header (warning for a positive IERR), 21 to 59 the SPR error
// header with the flag, 60 and above the SPR warning header, whatever the sign of IERR.
TEST(MessageCatalogue, SprHeadersAtTheRangeBoundaries) {
  const std::string qob_error = "\n\n\n *** ERROR return from QOB library routine NAME01\n";
  const std::string qob_warning = "\n\n\n *** WARNING from QOB library routine NAME01\n";
  const std::string spr_error =
      "\n\n\n *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : NAME01\n"
      "     WITH ERROR FLAG :   -2\n\n";
  const std::string spr_warning = "\n\n\n ** WARNING FROM  Q O B / SPR  LIBRARY ROUTINENAME01\n\n";
  struct Case {
    int32_t code, ierr;
    std::string expected;
  };
  const Case cases[] = {
      {20, -2, qob_error},
      {20, 3, qob_warning},
      {21, -2, spr_error + "     INCONSISTENCY IN CONTROL DATA, CHECK MPAR AND MSPAR\n\n"},
      {59, -2, spr_error},
      {60, -2, spr_warning + "     THE STIFFNESS MATRIX IS NOT POSITIVE DEFINITE\n"
                             "     THERE ARE :            9    NEGATIVE PIVOTS\n"},
      {61, -2, spr_warning},
  };
  for (const Case& c : cases) {
    testing::ScopedRuntime rt;
    SPR_ERROR(c.code, "NAME01", 0, 0, 9, kOut, c.ierr);
    EXPECT_EQ(rt->captured(), c.expected) << c.code << " " << c.ierr;
  }
}

}  // namespace
}  // namespace vork
