// The views of the time-domain wave arrays against worked examples of their layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/simulation_records.h"

namespace vork {
namespace {

// MethodTable with NRESP 35 and two columns: word 1 of kind 17 in column 2 is element
// 2 (35 (2 - 1) + 17 - 1) + 1 = 103, word 2 of kind 28 in column 1 element 2 x 27 + 2 = 56.
TEST(TimeDomainWaveRecords, MethodWordsFollowTheStoredChannelLayout) {
  std::vector<int32_t> a(2 * 35 * 2, 0);
  const MethodTable<int32_t> m(a.data(), 35);
  m.word(1, 17, 2) = 7;
  m.word(2, 28, 1) = 9;
  EXPECT_EQ(a[103 - 1], 7);
  EXPECT_EQ(a[56 - 1], 9);
  // The same words as the stored-channel table's count and first position.
  const StoredChannelTable<int32_t> s(a.data(), 35);
  EXPECT_EQ(s.count(17, 2), 7);
  EXPECT_EQ(s.first(28, 1), 9);
}

// PatchComponentDirections of NCA 4: theta 3 is element 3, its cosine element 7, its sine 11.
TEST(TimeDomainWaveRecords, ComponentDirectionsInThreeBlocks) {
  std::vector<float> a(12, 0.0f);
  const PatchComponentDirections<float> d(a.data(), 4);
  d.theta(3) = 1.0f;
  d.cos_theta(3) = 2.0f;
  d.sin_theta(3) = 3.0f;
  EXPECT_EQ(a[3 - 1], 1.0f);
  EXPECT_EQ(a[7 - 1], 2.0f);
  EXPECT_EQ(a[11 - 1], 3.0f);
}

}  // namespace
}  // namespace vork
