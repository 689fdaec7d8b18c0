// The set-up of positioning elements and general lines after a system is read: a system without
// them passes, as does one whose elements keep their data as read; elements placed from their
// body's position are refused by a call without the positions. The general lines themselves are
// tested in general_lines_test.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "frame/system_records.h"
#include "platform/testing/testing.h"
#include "sysfil/upward_calls.h"

namespace vork {
namespace {

TEST(LineSetup, PassesOnlyASystemWithoutLines) {
  testing::ScopedRuntime r;
  std::vector<int32_t> records(2 * 202, 0), ikey(kKeyWords, 0);
  std::vector<float> work(1), reals(1), constants(20);
  std::vector<int32_t> ints(1);
  GeneralLineSubArrays gl;
  int32_t ierr = 5;
  INIELM(2, 202, 1, work.data(), records.data(), nullptr, ints.data(), reals.data(), ikey.data(),
         constants.data(), gl, 6, 1, 6, ierr);
  EXPECT_EQ(ierr, 0);
  GLSINI(ikey.data(), records.data(), reals.data(), ints.data(), reals.data(), reals.data(), gl,
         ints.data(), ints.data(), reals.data(), nullptr, ints.data(), reals.data(), 2, 202, 19, 0,
         6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(rt().captured(), "");

  // Body 2 with a fender, which keeps its data as read, passes; a catenary line, which is
  // placed from its body's position, is refused by a call that hands over no positions.
  std::vector<int32_t> elements(60, 0);
  elements[0] = 2;
  elements[30] = 4;
  const BodyKeyRecord<int32_t> body2(records.data(), 202, 2);
  body2[kPositioningElements] = 1;
  body2.word(kFixedBodyWords + 1) = 1;
  body2.word(kFixedBodyWords + 2) = 1;
  KeyData<int32_t>(ikey.data())[kMaxelm] = 1;
  INIELM(2, 202, 1, work.data(), records.data(), nullptr, elements.data(), reals.data(), ikey.data(),
         constants.data(), gl, 6, 1, 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(rt().captured(), "");
  body2.word(kFixedBodyWords + 1) = 31;
  INIELM(2, 202, 1, work.data(), records.data(), nullptr, elements.data(), reals.data(), ikey.data(),
         constants.data(), gl, 6, 1, 6, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(rt().captured(),
            "\n *** ERROR, NOT YET AVAILABLE : INITIALIZATION OF POSITIONING ELEMENTS\n");
}

}  // namespace
}  // namespace vork
