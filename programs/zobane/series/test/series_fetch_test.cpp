// The series fetch on a time series file written with the record layer: every stored value is a
// known function of its step and channel, so each fetched value is checked against that
// function; the point transformation against a rotation built here from its angles.
#include "programs/zobane/series/series_fetch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/install.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kUnit = 18;
constexpr int32_t kSteps = 100;   // steps per block
constexpr int32_t kChannels = 3;  // arrays per block
constexpr int32_t kBlocks = 4;

// The value of channel c (1-based) at step s (1-based, over the whole simulation).
float value(int32_t c, int32_t s) { return static_cast<float>(1000 * c + s); }

class SeriesFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
    spec.access = fio::Access::Direct;
    spec.form = fio::Form::Unformatted;
    spec.record_bytes = 512;
    ASSERT_EQ(fio::open(kUnit, "tsf.ffi", spec), 0);
    key_[kTsfArrayCount - 1] = kChannels * kBlocks;
    key_[kTsfNextRecord - 1] = 2;
    mfp_.assign(2 * kChannels * kBlocks, 0);
    int32_t ierr = 0;
    // MFP first (it takes records 2 on), then the arrays; KEY and MFP again at the end.
    PUTKAR(kUnit, key_, FStr(nullptr, 0), kTsfNameChars, mfp_.data(), kTsfPointerTable, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<float> block(kSteps);
    for (int32_t b = 1; b <= kBlocks; ++b)
      for (int32_t c = 1; c <= kChannels; ++c) {
        for (int32_t k = 1; k <= kSteps; ++k) block[k - 1] = value(c, (b - 1) * kSteps + k);
        PUTRAR(key_, mfp_.data(), block.data(), c + (b - 1) * kChannels, kSteps, 1, lpu_, ierr);
        ASSERT_EQ(ierr, 0);
      }
    PUTKAR(kUnit, key_, FStr(nullptr, 0), kTsfNameChars, mfp_.data(), kTsfPointerTable, ierr);
    ASSERT_EQ(ierr, 0);
  }

  int32_t fetch(const std::vector<int32_t>& arrays, int32_t first, int32_t nstep, int32_t inc,
                int32_t ndim, std::vector<float>& out) {
    out.assign(static_cast<std::size_t>(ndim) * arrays.size(), -1.0f);
    std::vector<float> block(kSteps);
    int32_t ierr = 0;
    TSFARR(static_cast<int32_t>(arrays.size()), arrays.data(), first, nstep, inc, ndim,
           block.data(), out.data(), kSteps, kChannels, key_, mfp_.data(), {}, lpu_, ierr);
    return ierr;
  }

  std::string print() {
    fio::flush(lpu_);
    return testing::read_file(dir_ / "print.lis");
  }

  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  int32_t key_[kTsfKeyLength] = {};
  std::vector<int32_t> mfp_;
};

// Ranges across block edges, inside one block, and with increments longer than a block (blocks
// that hold none of the steps contribute nothing); every row the function of its step.
TEST_F(SeriesFetch, JoinsBlocksStepByStep) {
  struct Case {
    int32_t first, nstep, inc;
  } cases[] = {{95, 20, 3}, {10, 50, 1}, {1, 400, 1}, {5, 396, 150}, {200, 1, 7}, {99, 3, 1}};
  for (const Case& c : cases) {
    const int32_t n = (c.nstep - 1) / c.inc + 1;
    std::vector<float> out;
    ASSERT_EQ(fetch({3, 1}, c.first, c.nstep, c.inc, n + 1, out), 0) << c.first;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t step = c.first + i * c.inc;
      EXPECT_EQ(out[i], value(3, step)) << c.first << " row " << i + 1;
      EXPECT_EQ(out[n + 1 + i], value(1, step)) << c.first << " row " << i + 1;
    }
    EXPECT_EQ(out[n], -1.0f) << "nothing past the last value";
  }
  // The example of the steps taken: 95, 98, 101, ..., 113.
  std::vector<float> out;
  ASSERT_EQ(fetch({2}, 95, 20, 3, 7, out), 0);
  EXPECT_EQ(out, (std::vector<float>{2095, 2098, 2101, 2104, 2107, 2110, 2113}));
}

// A channel the file does not hold, a range past the stored blocks, a column array too short and
// a block array shorter than its steps: IERR -1, nothing beyond the column array is touched.
TEST_F(SeriesFetch, RefusesWhatTheFileDoesNotHold) {
  std::vector<float> out;
  EXPECT_EQ(fetch({kChannels + 1 + kChannels * kBlocks}, 1, 10, 1, 10, out), -1);
  EXPECT_EQ(fetch({1}, 390, 20, 1, 20, out), -1);  // block 5 is not stored
  EXPECT_NE(print().find("IS NOT STORED ON FILE"), std::string::npos);
  EXPECT_EQ(fetch({1}, 1, 10, 1, 9, out), -1);
  EXPECT_EQ(fetch({1}, 0, 10, 1, 10, out), -1);
  // Array 1 rewritten with 50 values: steps 51 to 100 are not on the file.
  std::vector<float> half(50, 0.0f);
  int32_t ierr = 0;
  PUTRAR(key_, mfp_.data(), half.data(), 1, 50, 1, lpu_, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(fetch({1}, 40, 20, 1, 20, out), -1);
  EXPECT_EQ(fetch({1}, 1, 50, 1, 50, out), 0);
}

// The point's global position is the body origin plus R(angles) p, R = Rz(yaw) Ry(pitch)
// Rx(roll) built here from its factors; with the XY motion column 1 is the horizontal distance
// from the reference, columns 2 and 3 its components.
// The analysis work arrays of a spectrum (IOUT 3) of NCHAN = 2 channels of NVAL = 10 values,
// S = 16 steps per block and NCL = 5 classes, sizes worked out from the layout.
TEST(AnalysisWorkArrays, SizesOfASpectrumOfTwoChannels) {
  testing::ScopedRuntime rt;
  constexpr int32_t kWords = 20000;
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  WorkspaceBlock block(kWords);
  std::vector<int32_t> ipdms(1000, 0);
  int32_t ierr = 0;
  DMSOPN(block.data(), kWords, 1000, 1, lpu, ierr);
  ASSERT_EQ(ierr, 0);
  TSALOC(block.data(), ipdms.data(), 16, 2, 5, 3, 10, TestPrintSelection{}, lpu, ierr);
  ASSERT_EQ(ierr, 0);
  struct Expected {
    int32_t array, elements, words_per_element;
  } const arrays[] = {{900, 16, 1}, {901, 22, 1}, {902, 5, 1},  {903, 5, 1}, {904, 5, 1},
                      {905, 5, 1},  {906, 5, 1},  {907, 5, 1},  {908, 5, 1}, {909, 6, 1},
                      {910, 6, 1},  {911, 30, 1}, {918, 10, 2}};
  for (const Expected& e : arrays) {
    EXPECT_EQ(DMS_INQUIRE(block.data(), e.array, kInquireElements), e.elements) << e.array;
    EXPECT_EQ(DMS_INQUIRE(block.data(), e.array, kInquireWordsPerElement), e.words_per_element)
        << e.array;
    EXPECT_GT(ipdms[e.array - 1], 0) << e.array;
  }
  for (int32_t n = 912; n <= 917; ++n) EXPECT_EQ(ipdms[n - 1], 0) << n;
}

TEST(Transf, MovesTheMotionsToAPoint) {
  const float p[3] = {10.0f, -4.0f, 3.0f};
  const float ref[2] = {2.0f, -1.0f};
  const double angles[][3] = {{0, 0, 0}, {0.3, -0.2, 0.5}, {1.2, 1.4, -2.8}, {-3.0, 0.9, 3.1}};
  const int32_t n = 4;
  for (int xy = 0; xy <= 1; ++xy) {
    std::vector<float> x(6 * n);
    for (int32_t i = 0; i < n; ++i) {
      x[i] = 1.0f + i;
      x[n + i] = -2.0f * i;
      x[2 * n + i] = 0.5f;
      for (int k = 0; k < 3; ++k) x[(3 + k) * n + i] = static_cast<float>(angles[i][k]);
    }
    const std::vector<float> before = x;
    int32_t ierr = 0;
    TRANSF(x.data(), p, ref, n, xy, {}, 6, ierr);
    ASSERT_EQ(ierr, 0);
    for (int32_t i = 0; i < n; ++i) {
      const double f = angles[i][0], t = angles[i][1], s = angles[i][2];
      const double rx[3][3] = {{1, 0, 0}, {0, cos(f), -sin(f)}, {0, sin(f), cos(f)}};
      const double ry[3][3] = {{cos(t), 0, sin(t)}, {0, 1, 0}, {-sin(t), 0, cos(t)}};
      const double rz[3][3] = {{cos(s), -sin(s), 0}, {sin(s), cos(s), 0}, {0, 0, 1}};
      double v[3] = {p[0], p[1], p[2]};
      for (const auto* m : {&rx, &ry, &rz}) {
        double w[3];
        for (int a = 0; a < 3; ++a) w[a] = (*m)[a][0] * v[0] + (*m)[a][1] * v[1] + (*m)[a][2] * v[2];
        for (int a = 0; a < 3; ++a) v[a] = w[a];
      }
      const double gx = before[i] + v[0], gy = before[n + i] + v[1], gz = before[2 * n + i] + v[2];
      if (xy == 0) {
        EXPECT_NEAR(x[i], gx, 1e-4) << i;
        EXPECT_NEAR(x[n + i], gy, 1e-4) << i;
        EXPECT_NEAR(x[2 * n + i], gz, 1e-4) << i;
      } else {
        EXPECT_NEAR(x[i], std::hypot(gx - ref[0], gy - ref[1]), 1e-4) << i;
        EXPECT_NEAR(x[n + i], gx - ref[0], 1e-4) << i;
        EXPECT_NEAR(x[2 * n + i], gy - ref[1], 1e-4) << i;
      }
      for (int k = 3; k < 6; ++k) EXPECT_EQ(x[k * n + i], before[k * n + i]) << "angles kept";
    }
  }
}

}  // namespace
}  // namespace vork
