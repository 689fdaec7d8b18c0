// Directional spreading (SIRFAC) and the spreading-weighted integration (UNDIR).
#include "environment/spreading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "core/geometry.h"

namespace vork {
namespace {

// Checks SIRFAC, which lays out wave directions about a main direction with their weights, and
// UNDIR, which averages coefficient tables over such a spread. Parameters are the main direction
// in radians and the cosine exponent. The number of directions is input and output, so it must be
// set again wherever a call may have changed it. The UNDIR tests use coefficients that are
// constant or linear in direction, whose averages are known beforehand, and compare many columns
// in one call with each column alone.
constexpr int32_t kOut = 6;

// Runs f under a runtime of its own and returns only what f printed. Callers pass lambdas that
// capture by reference, so ierr and the results can still be checked after the runtime is gone.
template <class F>
std::string printed(F f) {
  testing::ScopedRuntime r;
  f();
  fio::flush_all();
  return r->captured();
}

TEST(Sirfac, CosineSquaredOverThreeDirectionsNormalisedBySum) {
  const float par[] = {0.3f, 2.0f};
  int32_t ndir = 3, ierr = 7;
  float dirs[9], w[3];
  SIRFAC(1, par, ndir, dirs, w, 1, 0, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndir, 3);
  // Three directions divide the half circle into four steps of 45 degrees, leaving out the ends at
  // -90 and 90. cos^2 gives 0.5, 1 and 0.5, and division by their sum of 2 gives the weights.
  const float rel[] = {-kPi / 4, 0, kPi / 4};
  const float expect[] = {0.25f, 0.5f, 0.25f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(dirs[i], 0.3f + rel[i], 1e-6) << i;
    // dirs holds three blocks of ndir values: the angles, their sines and their cosines.
    EXPECT_NEAR(dirs[3 + i], std::sin(dirs[i]), 1e-7) << i;
    EXPECT_NEAR(dirs[6 + i], std::cos(dirs[i]), 1e-7) << i;
    EXPECT_NEAR(w[i], expect[i], 1e-6) << i;
  }
}

TEST(Sirfac, IntegralNormalisationApproachesTheContinuousDensity) {
  // cos^2 spreading: density (2 / pi) cos^2 of the relative angle.
  const float par[] = {1.0f, 2.0f};
  int32_t ndir = 99, ierr = 0;
  std::vector<float> dirs(3 * 99), w(99);
  SIRFAC(1, par, ndir, dirs.data(), w.data(), 2, 0, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  double integral = 0;
  // Rule 2 scales the weights to a unit trapezoidal integral between the first and last direction.
  // The 99 directions are 1.8 degrees apart, close enough to compare the weights with the
  // continuous density.
  for (int i = 0; i + 1 < 99; ++i) integral += 0.5 * (w[i] + w[i + 1]) * (dirs[i + 1] - dirs[i]);
  EXPECT_NEAR(integral, 1.0, 1e-5);
  for (int i = 0; i < 99; ++i) {
    const double c = std::cos(dirs[i] - 1.0);
    EXPECT_NEAR(w[i], 2.0 / 3.14159265 * c * c, 2e-4) << i;
  }
}

TEST(Sirfac, UnidirectionalSingleDirectionAndNegativeCode) {
  const float par[] = {0.7f, 4.0f};
  float dirs[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9}, w[3] = {9, 9, 9};
  int32_t ndir = 5, ierr = 0;
  // Code 0 reduces the five requested directions to one. The blocks shrink with ndir, so the sine
  // and cosine now sit at dirs[1] and dirs[2], and the weight is 1 even under rule 2.
  SIRFAC(0, par, ndir, dirs, w, 2, 0, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndir, 1);
  EXPECT_EQ(dirs[0], 0.7f);
  EXPECT_FLOAT_EQ(dirs[1], std::sin(0.7f));
  EXPECT_FLOAT_EQ(dirs[2], std::cos(0.7f));
  EXPECT_EQ(w[0], 1.0f);

  ndir = 1;
  SIRFAC(1, par, ndir, dirs, w, 1, 0, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(dirs[0], 0.7f);
  EXPECT_FLOAT_EQ(w[0], 1.0f);
  // One direction cannot be integrated: the weight stays as computed.
  const std::string out = printed([&] { SIRFAC(1, par, ndir, dirs, w, 2, 0, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_FLOAT_EQ(w[0], 1.0f);
  EXPECT_NE(out.find("SIRFAC"), std::string::npos) << out;
  EXPECT_NE(out.find("230"), std::string::npos) << out;

  float keep[3] = {5, 5, 5};
  ndir = 3;
  // A negative code returns success and leaves ndir and the weights alone. UNDIR, in contrast,
  // refuses such a code.
  SIRFAC(-1, par, ndir, dirs, keep, 2, 0, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndir, 3);
  EXPECT_EQ(keep[0], 5.0f);
}

// Coefficient tables over TDIR: table 1 constant 2, table 2 linear 1 + 3 theta.
struct Tables {
  // coef holds one column of tdir.size() values after the other: first the constant table, then
  // the linear one. Angles are stored in radians.
  std::vector<float> tdir, coef;
  explicit Tables(std::vector<float> deg) {
    for (float d : deg) tdir.push_back(d * kRadiansPerDegree);
    coef.assign(tdir.size(), 2.0f);
    for (float t : tdir) coef.push_back(1.0f + 3.0f * t);
  }
  int32_t nt() const { return static_cast<int32_t>(tdir.size()); }
};

TEST(Undir, UnidirectionalGivesThePoweredTableValue) {
  const Tables t({0, 45, 90, 135, 180});
  const float par[] = {0.5f, 0.0f};
  int32_t ndir = 4, ierr = 0;
  float res[2], work[20];
  testing::ScopedRuntime r;
  // The argument 2 before res is the power applied to the table value: 2^2 = 4, and (1 + 3 *
  // 0.5)^2 = 6.25. work has five elements for each requested direction.
  UNDIR(0, ndir, par, 1, 2, t.nt(), t.tdir.data(), t.coef.data(), 2, res, 1, work, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndir, 1);
  EXPECT_FLOAT_EQ(res[0], 4.0f);
  EXPECT_NEAR(res[1], 2.5f * 2.5f, 1e-5);
}

TEST(Undir, SymmetricSpreadingAveragesToTheMainDirection) {
  const Tables t({0, 30, 60, 90, 120, 150, 180});
  const float main_dir = 80.0f * kRadiansPerDegree;
  const float par[] = {main_dir, 2.0f};
  for (int32_t rule : {1, 2}) {
    // Nine directions are 18 degrees apart and span 8 to 152 degrees about the main direction of
    // 80, so none leaves the table.
    int32_t ndir = 9, ierr = 0;
    float res[2], work[45];
    testing::ScopedRuntime r;
    UNDIR(1, ndir, par, 1, 2, t.nt(), t.tdir.data(), t.coef.data(), 1, res, rule, work, kOut,
          ierr);
    ASSERT_EQ(ierr, 0);
    // Weights of unit (trapezoidal) integral: a constant keeps its value under the same rule;
    // a linear coefficient averages to its value at the main direction under either rule.
    if (rule == 1) {
      EXPECT_NEAR(res[0], 2.0f, 1e-5);
    }
    EXPECT_NEAR(res[0], 2.0f, 2e-2);
    // Dividing by res[0] / 2 cancels whatever the weights sum to, so the linear table can be held
    // to a tight tolerance under both rules. The expected value is 1 + 3 * 1.396 = 5.19.
    EXPECT_NEAR(res[1] / (res[0] / 2.0f), 1.0f + 3.0f * main_dir, 1e-5) << rule;
  }
}

TEST(Undir, DirectionsAcrossTheTableEnds) {
  // Tables from -180 to 180 degrees: 270 degrees is interpolated at -90 degrees.
  const Tables t({-180, -90, 0, 90, 180});
  const float par[] = {270.0f * kRadiansPerDegree, 0.0f};
  int32_t ndir = 1, ierr = 0;
  float res[2], work[5];
  testing::ScopedRuntime r;
  UNDIR(0, ndir, par, 1, 2, t.nt(), t.tdir.data(), t.coef.data(), 1, res, 1, work, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  // 270 - 360 = -90 degrees is a table point, where the linear coefficient is 1 - 3 * pi / 2 =
  // -3.71.
  EXPECT_NEAR(res[1], 1.0f - 3.0f * kPi / 2, 1e-5);
}

// Many coefficient columns at once against each column alone, over a spread that crosses the
// table's end (main direction 350 deg, the table from 0 to 360 deg in 20-degree steps, 11
// directions): every averaged coefficient the same bit for bit, whichever the columns before it.
TEST(Undir, ManyColumnsAverageAsEachColumnAlone) {
  std::vector<float> tdir, coef;
  for (int d = 0; d <= 360; d += 20) tdir.push_back(static_cast<float>(d) * kRadiansPerDegree);
  const int32_t nt = static_cast<int32_t>(tdir.size()), nk = 40;
  // Phase and offset both change with k, so a value taken from a neighbouring column would show.
  // Column k starts at k * nt.
  for (int32_t k = 0; k < nk; ++k)
    for (float t : tdir) coef.push_back(std::sin(0.3f * static_cast<float>(k) + 2.0f * t) + 0.1f * k);
  const float par[] = {350.0f * kRadiansPerDegree, 2.0f};
  for (const int32_t rule : {1, 2}) {
    testing::ScopedRuntime r;
    int32_t ndir = 11, ierr = 0;
    std::vector<float> all(nk), work(5 * 11);
    // Eleven directions 15 degrees apart span 275 to 425 degrees, so those past 360 must be
    // brought back into the table.
    UNDIR(1, ndir, par, 1, nk, nt, tdir.data(), coef.data(), 1, all.data(), rule, work.data(),
          kOut, ierr);
    ASSERT_EQ(ierr, 0);
    for (int32_t k = 0; k < nk; ++k) {
      // Each single-column call gets its own direction count and work array, so nothing left by
      // the call for all columns can influence it.
      int32_t one_ndir = 11;
      float one = 0.0f;
      std::vector<float> w(5 * 11);
      UNDIR(1, one_ndir, par, 1, 1, nt, tdir.data(), coef.data() + k * nt, 1, &one, rule,
            w.data(), kOut, ierr);
      ASSERT_EQ(ierr, 0);
      // Exact equality is intended: sharing work between columns must not change even the
      // rounding.
      EXPECT_EQ(all[k], one) << "column " << k << " rule " << rule;
    }
  }
}

TEST(Undir, DirectionOutsideTheTablesFails) {
  struct Case {
    std::vector<float> deg;
    float dir;
    std::string shown;
  };
  // 355 lies in the gap between 350 and 360, and 180 is beyond a table ending at 90. The message
  // shows the direction less 360 degrees: about -5 and -180.
  for (const Case& c : {Case{{0, 90, 180, 270, 350}, 355.0f, "-0.4999E+01 deg."},
                        Case{{0, 45, 90}, 180.0f, "-0.1800E+03 deg."}}) {
    const Tables t(c.deg);
    const float par[] = {c.dir * kRadiansPerDegree, 0.0f};
    int32_t ndir = 1, ierr = 0;
    float res[2] = {-5, -5}, work[5];
    const std::string out = printed([&] {
      UNDIR(0, ndir, par, 1, 2, t.nt(), t.tdir.data(), t.coef.data(), 1, res, 1, work, kOut,
            ierr);
    });
    EXPECT_EQ(ierr, -1);
    // A failed call leaves the caller's results as they were.
    EXPECT_EQ(res[0], -5.0f);
    EXPECT_NE(out.find("ROUTINE - UNDIR"), std::string::npos) << out;
    EXPECT_NE(out.find("     Calculations for wave direction: " + c.shown), std::string::npos)
        << out;
    EXPECT_NE(out.find("     Coefficients given from  0.0000E+00 to "), std::string::npos) << out;
  }
}

TEST(Undir, NoDirectionsOrANegativeSpreadingCodeFail) {
  const Tables t({0, 90, 180});
  const float par[] = {1.0f, 2.0f};
  int32_t ndir = 0, ierr = 0;
  float res[2], work[10];
  const std::string out = printed([&] {
    UNDIR(1, ndir, par, 1, 2, t.nt(), t.tdir.data(), t.coef.data(), 1, res, 1, work, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(ndir, 0);
  // Position 0 means that this message is the first thing printed.
  EXPECT_EQ(out.find("     NO OF DIRECTIONS FOR WHICH SPREADING FUNCTION ARE TO \n"
                     "     BE CALCULATED, NDIR =     0\n"
                     "     OUT OF RANGE, ALLOWED VALUES:  NDIR > 0 \n"),
            0u)
      << out;
  ndir = 2;
  const std::string neg = printed([&] {
    UNDIR(-1, ndir, par, 1, 2, t.nt(), t.tdir.data(), t.coef.data(), 1, res, 1, work, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(neg.find("100"), std::string::npos) << neg;
}

}  // namespace
}  // namespace vork
