// Deleting arrays from primary storage: each keeps its element count without storage, a range is
// deleted from the top down after the single entries before it, an empty range is a data-base
// error that ends the deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/store_layout.h"

namespace vork {
namespace {

constexpr int32_t kOut = 6;
constexpr int32_t kNla = 40;

struct Store {
  Store() : block(4000) {
    DMSOPN(block.data(), 4000, kNla, 0, kOut, ierr);
    for (int32_t n : {11, 12, 15, 20, 25, 30}) {
      int32_t p = 0;
      DMS_DEFINE(m(), n, n, 1, 1, ierr);
      DMS_ALLOCATE(m(), n, p, 1, ierr);
    }
  }
  int32_t* m() { return block.data(); }
  bool stored(int32_t n) { return DMS_INQUIRE(m(), n, kInquirePointer) > 0; }
  WorkspaceBlock block;
  int32_t ierr = 0;
};

TEST(ArrayDeletion, DeletedArraysKeepTheirCountsWithoutStorage) {
  testing::ScopedRuntime r;
  Store s;
  ASSERT_EQ(s.ierr, 0);
  DMS_DELETE_ARRAYS(s.m(), 11, -kNla, 0, 0, 0, 3000, s.ierr);
  EXPECT_EQ(s.ierr, 0) << r->captured();
  for (int32_t n : {11, 12, 15, 20, 25, 30}) {
    EXPECT_FALSE(s.stored(n)) << n;
    EXPECT_EQ(DMS_INQUIRE(s.m(), n, kInquireElements), n) << n;
  }
  EXPECT_EQ(r->captured(), "");
}

// The order: array 11 first, then the range from its top down. Array 12, whose element count
// is corrupt (negative, without storage), cannot be shrunk: the deletion stops there, after
// every other array is gone (a range taken from the bottom up would have stopped first).
TEST(ArrayDeletion, RangeGoesFromTheTopDownAndStopsAtAFailure) {
  testing::ScopedRuntime r;
  Store s;
  s.m()[12 - 1] = -5;            // array 6, element 12: the element count of array 12
  s.m()[2 * kNla + 12 - 1] = 0;  // array 8, element 12: its primary pointer
  DMS_DELETE_ARRAYS(s.m(), 11, -kNla, 0, 0, 0, 3000, s.ierr);
  EXPECT_LT(s.ierr, 0);
  for (int32_t n : {11, 15, 20, 25, 30}) EXPECT_FALSE(s.stored(n)) << n;
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, kInquireElements), -5);
}

// (20, -15): array 20 is deleted, the empty range 21..15 is reported and nothing more deleted.
TEST(ArrayDeletion, EmptyRangeIsReported) {
  testing::ScopedRuntime r;
  Store s;
  const int32_t errors = s.m()[2];
  DMS_DELETE_ARRAYS(s.m(), 20, -15, 0, 0, 0, 3000, s.ierr);
  EXPECT_EQ(s.ierr, -1);
  EXPECT_EQ(s.m()[2], errors - 1);
  EXPECT_FALSE(s.stored(20));
  for (int32_t n : {11, 12, 15, 25, 30}) EXPECT_TRUE(s.stored(n)) << n;
  EXPECT_NE(r->captured().find("3000"), std::string::npos) << r->captured();
}

}  // namespace
}  // namespace vork
