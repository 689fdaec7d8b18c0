// Work-space array allocation helpers.
#include "frame/allocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/install.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"

namespace vork {
namespace {

// Messages of the helpers go to the print unit of the installation table.
class Allocation : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(GET_INSTALL_PARAM(kPrintUnitParam), "print.lis", spec), 0);
    DMSOPN(block_.data(), 400, 30, 1, GET_INSTALL_PARAM(kPrintUnitParam), ierr_);
  }
  std::string print() {
    fio::flush_all();
    return testing::read_file(dir_ / "print.lis");
  }
  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  WorkspaceBlock block_{400};
  int32_t ierr_ = 0;
};

TEST_F(Allocation, Defal1ReportsTheMissingSpaceInWords) {
  int32_t start = 0;
  DEFAL1(block_.data(), 11, 20, 1, start, 5, ierr_);
  EXPECT_EQ(start, 151);
  DEFAL1(block_.data(), 12, 1000, 2, start, 6, ierr_);
  EXPECT_LT(ierr_, 0);
  const std::string p = print();
  EXPECT_NE(p.find("\n       REQUESTED STORAGE FOR ARRAY    12 IS      2000 WORDS\n"
                   "       CURRENT NON-OCCUPIED SPACE IS       230 OUT OF TOTALLY       400\n\n"
                   "       REDUCE PROBLEM OR INCREASE WORK ARRAYS\n"
                   "       set VORK_MEM to at least 1 (megabytes)\n\n"),
            std::string::npos);
  EXPECT_NE(p.find("DEFAL1"), std::string::npos);
  // 170 words occupied and 2 x 300,000 asked: 600,170 words need 3 megabytes (250,000 words
  // each), 2 being 70 words short.
  ierr_ = 0;
  DEFAL1(block_.data(), 13, 300000, 2, start, 7, ierr_);
  EXPECT_LT(ierr_, 0);
  EXPECT_NE(print().find("\n       set VORK_MEM to at least 3 (megabytes)\n"), std::string::npos);
}

// Work that has announced its peak (800,000 words in all) gets that in the advice of any of its
// allocations that fails, on the print file and for the terminal, also when the failing array
// alone would need less; an array larger than the peak still gets its own need; once the work
// ends, the advice is the array's again.
TEST_F(Allocation, AdviceNamesTheAnnouncedPeakOfTheWork) {
  int32_t start = 0;
  const auto advice_of_failed = [&](int32_t nel) {
    int32_t ierr = 0;
    DEFAL1(block_.data(), 15, nel, 1, start, 8, ierr);
    EXPECT_LT(ierr, 0);
    return take_allocation_advice();
  };
  set_work_space_need(800000);
  EXPECT_EQ(advice_of_failed(1000), "set VORK_MEM to at least 4 (megabytes)");
  EXPECT_NE(print().find("\n       set VORK_MEM to at least 4 (megabytes)\n"), std::string::npos);
  // 150 words occupied: 1,000,000 more need 5 megabytes.
  EXPECT_EQ(advice_of_failed(1000000), "set VORK_MEM to at least 5 (megabytes)");
  set_work_space_need(0);
  EXPECT_EQ(advice_of_failed(1000), "set VORK_MEM to at least 1 (megabytes)");
}

TEST_F(Allocation, Defal5StopsAtTheFirstMissingArray) {
  int32_t s[5] = {9, 9, 9, 9, 9};
  int32_t label = 0;
  DEFAL5(block_.data(), 1, 21, 10, 0, 5, 23, 4, 0, 0, 0, 0, s[0], s[1], s[2], s[3], s[4], label,
         ierr_);
  EXPECT_EQ(ierr_, 0);
  EXPECT_EQ(s[0], 151);
  for (int k = 1; k < 5; ++k) EXPECT_EQ(s[k], 0);
  EXPECT_EQ(label, 210);
  EXPECT_EQ(DMS_INQUIRE(block_.data(), 23, 1), 4);
  EXPECT_EQ(DMS_INQUIRE(block_.data(), 23, 3), 0);
  DEFAL5(block_.data(), 2, 24, 200, 0, 0, 0, 0, 0, 0, 0, 0, s[0], s[1], s[2], s[3], s[4], label,
         ierr_);
  EXPECT_LT(ierr_, 0);
  EXPECT_EQ(label, 200);
  EXPECT_NE(print().find("\n       CURRENT NON-OCCUPIED SPACE IS       240 OUT OF TOTALLY       400\n"
                         "\n       REDUCE PROBLEM OR INCREASE WORK ARRAYS\n"
                         "       set VORK_MEM to at least 1 (megabytes)\n"),
            std::string::npos);
}

TEST_F(Allocation, CoradaAndReget1) {
  int32_t start = 0;
  DEFAL1(block_.data(), 11, 3, 1, start, 1, ierr_);
  DEFAL1(block_.data(), 14, 4, 1, start, 1, ierr_);
  rw(block_.data(), start + 2) = 2.5f;
  DMS_DEFINE(block_.data(), 12, 5, 1, 1, ierr_);
  std::vector<int32_t> ipdms(40, -1);
  CORADA(block_.data(), ipdms.data(), 40, GET_INSTALL_PARAM(kPrintUnitParam), ierr_);
  ASSERT_EQ(ierr_, 0);
  EXPECT_EQ(ipdms[5], 1);    // array 6
  EXPECT_EQ(ipdms[9], 121);  // array 10
  EXPECT_EQ(ipdms[10], 151);
  EXPECT_EQ(ipdms[11], 0);   // defined without storage
  EXPECT_EQ(ipdms[13], start);
  EXPECT_EQ(ipdms[29], 0);
  EXPECT_EQ(ipdms[39], 0);   // beyond NLA
  const float* r = reinterpret_cast<const float*>(block_.data());
  EXPECT_EQ(REGET1(block_.data(), r, 14, 3), 2.5f);
  EXPECT_EQ(REGET1(block_.data(), r, 12, 1), 0.0f);
  EXPECT_NE(print().find("       Called for DMS array    12\n       and index                1\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
