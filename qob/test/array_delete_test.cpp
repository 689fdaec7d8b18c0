#include "qob/database.h"

#include <gtest/gtest.h>

#include <vector>

#include "qob/database.h"
#include "qob/store_layout.h"

namespace vork {
namespace {

// Arrays 15..17 defined after 12: deleting the middle one moves 17 down and frees its storage;
// deleting what does not exist is no error; a range deletes from its first number.
TEST(ArrayDelete, DeletesMovesAndFreesNumbers) {
  std::vector<int32_t> w(5000, 0);
  int32_t ierr = 0;
  DMSOPN(w.data(), 5000, 100, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  int32_t p = 0;
  for (const int32_t n : {12, 15, 16, 17}) {
    DMS_DEFINE(w.data(), n, 10, 1, 0, ierr);
    DMS_ALLOCATE(w.data(), n, p, 0, ierr);
    ASSERT_EQ(ierr, 0);
  }
  DMS_POINTER(w.data(), 17, p, 0, ierr);
  const int32_t before17 = p;
  w[p - 1] = 4242;
  DMS_DELETE_ARRAY(w.data(), 16, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(DMS_INQUIRE(w.data(), 16, kInquirePointer), 0);
  // The definition stays, so that the array can be read back from its file.
  EXPECT_EQ(DMS_INQUIRE(w.data(), 16, kInquireWordsPerElement), 1);
  DMS_POINTER(w.data(), 17, p, 0, ierr);
  EXPECT_LT(p, before17);
  EXPECT_EQ(w[p - 1], 4242);
  // The number can be defined again.
  DMS_DEFINE(w.data(), 16, 3, 1, 0, ierr);
  EXPECT_EQ(ierr, 0);
  DMS_DELETE_ARRAY(w.data(), 40, 0, ierr);
  EXPECT_EQ(ierr, 0);
  const int32_t free_before = qob::Store(w.data()).next_free();
  DMS_DELETE_ARRAYS(w.data(), 15, -20, 0, 0, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  for (int32_t n = 15; n <= 20; ++n) EXPECT_EQ(DMS_INQUIRE(w.data(), n, kInquirePointer), 0) << n;
  EXPECT_GT(DMS_INQUIRE(w.data(), 12, kInquirePointer), 0);
  EXPECT_LT(qob::Store(w.data()).next_free(), free_before);
  DMS_DELETE_ARRAY(w.data(), 5, 0, ierr);
  EXPECT_LT(ierr, 0);
}

}  // namespace
}  // namespace vork
