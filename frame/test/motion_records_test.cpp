// The motion records against worked examples of their layouts: the body state (12 doubles per
// body) and the mass model (108 singles per body, three 6 x 6 matrices in 3 x 3 blocks).
#include "frame/motion_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

// A state block holds position, angles, velocity and angle rates, three words each: the yaw
// is word 6, the surge velocity word 7, the yaw rate word 12, and body 3's heave is word
// 2 x 12 + 3 = 27 of the array.
TEST(MotionRecords, StateWordsOfOneBodyAndOfTheThird) {
  const struct {
    int32_t offset;
    int32_t word;  // from 1
  } words[] = {{kStateX, 1},  {kStateZ, 3},  {kStateRoll, 4},     {kStateYaw, 6},
               {kStateU, 7},  {kStateW, 9},  {kStateRollRate, 10}, {kStateYawRate, 12}};
  for (const auto& w : words) EXPECT_EQ(w.offset + 1, w.word) << w.word;

  std::vector<double> states(3 * 12);
  for (size_t i = 0; i < states.size(); ++i) states[i] = static_cast<double>(i + 1);
  EXPECT_EQ(body_state_block(states.data(), 3)[kStateZ], 27.0);
  EXPECT_EQ(body_state_block(states.data(), 1)[kStateYawRate], 12.0);
  EXPECT_EQ(body_block(states.data(), kMatrixWords, 2)[0], 10.0);  // a 9-word record
}

// Element (r, c) from 1 of a matrix: rows 1-3 x columns 1-3 are words 1-9, rows 4-6 x columns
// 1-3 words 10-18, rows 1-3 x columns 4-6 words 19-27, rows 4-6 x columns 4-6 words 28-36,
// each block down its columns.
TEST(MotionRecords, MassBlockWordsFromTheBlockOrder) {
  const struct {
    int32_t row, col, word;  // from 1
  } cases[] = {
      {1, 1, 1},  {2, 2, 5},  {3, 3, 9},  {4, 4, 28}, {5, 5, 32}, {6, 6, 36},  // the diagonal
      {3, 2, 6},  {2, 3, 8},                                                   // first block
      {4, 1, 10}, {6, 3, 18},                                                  // second
      {1, 4, 19}, {3, 6, 27},                                                  // third
      {5, 4, 29}, {4, 5, 31},                                                  // fourth
  };
  for (const auto& c : cases)
    EXPECT_EQ(mass_block_word(c.row - 1, c.col - 1) + 1, c.word) << c.row << " " << c.col;

  // Every word of the 36 is reached once.
  std::vector<int> hits(kMassBlockWords, 0);
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t c = 0; c < 6; ++c) ++hits[mass_block_word(r, c)];
  for (int h : hits) EXPECT_EQ(h, 1);
}

// Body 2's added-mass matrix starts at word 108 + 37 of the array, its dry copy at 108 + 73.
TEST(MotionRecords, MassModelMatricesOfTheSecondBody) {
  std::vector<float> models(2 * 108);
  for (size_t i = 0; i < models.size(); ++i) models[i] = static_cast<float>(i + 1);
  EXPECT_EQ(body_mass_model(models.data(), 2)[0], 109.0f);
  EXPECT_EQ(body_mass_matrix(models.data(), 2, kStructuralMassWord)[0], 109.0f);
  EXPECT_EQ(body_mass_matrix(models.data(), 2, kAddedMassWord)[0], 145.0f);
  EXPECT_EQ(body_mass_matrix(models.data(), 2, kDryMassWord)[kMassBlockWords - 1], 216.0f);
}

}  // namespace
}  // namespace vork
