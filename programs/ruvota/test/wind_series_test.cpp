// Wind series by FFT: the gust variance against the weighted spectrum, the line range of the
// worked example, the seed words and the refused inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/waves/wind_series.h"

namespace vork {
namespace {

// Checks the wind series maker from the outside: it builds a series, takes its mean and variance,
// and compares them with sums computed here from the same spectrum and admittance routines. A
// fixture supplies one wind record, the buffers and a default body, and each test changes only
// what it needs. Later cases in a test reuse the same buffers and error word, so their order
// matters.
constexpr int32_t kOut = 6;

class WindSeriesTest : public ::testing::Test {
 protected:
  testing::ScopedRuntime r;
  // Starts at a value no test expects, so a later 0 or -1 shows that the call set it.
  int32_t ierr = 7;
  std::string printed() {
    fio::flush_all();
    return r->captured();
  }
  // Harris spectrum, Uref 10 m/s at 10 m, alpha 0 (so U = 10 at any height), L 1800, kappa 0.002.
  float rec[7] = {0.3f, 10.0f, 0.0f, 10.0f, 1800.0f, 0.002f, 0.025f};
  static constexpr int32_t kNt = 2048;
  // NT + 2 floats have room for NT / 2 + 1 complex pairs; the checks read only the first NT
  // values.
  std::vector<float> along = std::vector<float>(kNt + 2), across = std::vector<float>(kNt + 2),
                     weights = std::vector<float>(kNt / 2), work = std::vector<float>(kNt + 2);
  // The input refers to the fixture's own record, so a test that alters rec changes the wind of
  // the bodies it makes afterwards.
  BodyWindInput body(int32_t seed, int32_t method = 2, int32_t comps = 2, int32_t type = 2) {
    BodyWindInput in;
    in.name = "BARGE   ";
    in.method = method;
    in.type = type;
    in.components = comps;
    in.rec = rec;
    in.z = 20.0f;
    in.area = 400.0f;
    in.nt = kNt;
    in.dt = 0.5f;
    in.seed_base = seed;
    return in;
  }
};

double mean_of(const std::vector<float>& v, int32_t n) {
  double m = 0;
  for (int32_t j = 0; j < n; ++j) m += v[j];
  return m / n;
}
// Divides by n, not n - 1: over a whole period a cosine of amplitude a then gives a * a / 2,
// whatever its phase.
double variance_of(const std::vector<float>& v, int32_t n) {
  const double m = mean_of(v, n);
  double s = 0;
  for (int32_t j = 0; j < n; ++j) s += (v[j] - m) * (v[j] - m);
  return s / n;
}

TEST_F(WindSeriesTest, GustVarianceIsTheWeightedSpectrumOverTheLines) {
  bool made = false;
  wind_series_by_fft(body(5), along.data(), across.data(), weights.data(), work.data(), made, kOut,
                     ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_TRUE(made);
  // The worked line range: U 10, NT 2048, DT 0.5 gives the lines 1 .. 660.
  const float dw = 2 * kPi / (kNt * 0.5f);
  std::vector<float> s(660), w(660), sv(660);
  WINDSP(2, 10.0f, 20.0f, rec, 0, 660, dw, s.data(), kOut, ierr);
  WIND_ADMITTANCE(10.0f, 400.0f, 0, 660, dw, w.data(), kOut, ierr);
  LATERAL_WIND_SPECTRUM(10.0f, 20.0f, 0.002f, 17.0f, 0, 660, dw, sv.data());
  double var_u = 0, var_v = 0;
  for (int m = 0; m < 660; ++m) {
    // The weight acts on the amplitude, hence its square in the variance.
    var_u += s[m] * w[m] * w[m] * dw;
    var_v += sv[m] * w[m] * w[m] * dw;
  }
  EXPECT_NEAR(mean_of(along, kNt), 10.0, 1e-4);
  EXPECT_NEAR(variance_of(along, kNt), var_u, 1e-4 * var_u);
  EXPECT_NEAR(mean_of(across, kNt), 0.0, 1e-5);
  EXPECT_NEAR(variance_of(across, kNt), var_v, 1e-4 * var_v);

  // Same seed base, same series; another base, another series of the same variance.
  std::vector<float> first(along);
  wind_series_by_fft(body(5), along.data(), across.data(), weights.data(), work.data(), made, kOut,
                     ierr);
  // Compares bits, not values within a tolerance: a restarted sequence must repeat exactly.
  EXPECT_EQ(std::memcmp(first.data(), along.data(), kNt * sizeof(float)), 0);
  wind_series_by_fft(body(7), along.data(), across.data(), weights.data(), work.data(), made, kOut,
                     ierr);
  EXPECT_NE(std::memcmp(first.data(), along.data(), kNt * sizeof(float)), 0);
  EXPECT_NEAR(variance_of(along, kNt), var_u, 1e-4 * var_u);
}

TEST_F(WindSeriesTest, SeedWordsStayPositiveNearTheTopOfTheRange) {
  EXPECT_EQ(wind_seed_word(0, 1), 1);
  EXPECT_EQ(wind_seed_word(4, 3), 11);
  // Both values above fit 2 * base + k. With k = 1 the base 1073741823 gives 2147483647, the
  // largest int32_t; k = 3, or the next base, would overflow without a wrap.
  for (int32_t s : {1073741823, 1073741824, 2147483646, 2147483647}) {
    EXPECT_GT(wind_seed_word(s, 1), 0) << s;
    EXPECT_GT(wind_seed_word(s, 3), 0) << s;
    EXPECT_NE(wind_seed_word(s, 1), wind_seed_word(s, 3)) << s;
  }
  // Bases near 2^31 still give distinct, restarting sequences.
  bool made = false;
  wind_series_by_fft(body(2147483600), along.data(), across.data(), weights.data(), work.data(),
                     made, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<float> a(along);
  wind_series_by_fft(body(2147483600), along.data(), across.data(), weights.data(), work.data(),
                     made, kOut, ierr);
  EXPECT_EQ(std::memcmp(a.data(), along.data(), kNt * sizeof(float)), 0);
}

TEST_F(WindSeriesTest, ConstantWindModuleTypesAndRefusals) {
  bool made = false;
  // Method 1 gives the bare mean wind, so exact equality is expected.
  wind_series_by_fft(body(1, 1, 2), along.data(), across.data(), weights.data(), work.data(),
                     made, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int32_t j = 0; j < kNt; ++j) {
    EXPECT_EQ(along[j], 10.0f);
    EXPECT_EQ(across[j], 0.0f);
  }
  // Type 10 yields no series yet is no error: callers must look at made as well as ierr.
  wind_series_by_fft(body(1, 2, 1, 10), along.data(), across.data(), weights.data(), work.data(),
                     made, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(made);
  BodyWindInput low = body(1);
  low.z = 0.0f;
  wind_series_by_fft(low, along.data(), across.data(), weights.data(), work.data(), made, kOut,
                     ierr);
  EXPECT_EQ(ierr, -1);
  // The name is stored padded to eight characters but printed without its trailing blanks.
  EXPECT_NE(printed().find("Wind height of body BARGE is"), std::string::npos);
  // A tiny mean wind is refused while exactly 0 is accepted below, so a single "nearly zero" test
  // cannot serve both.
  rec[3] = 1.0e-4f;
  wind_series_by_fft(body(1), along.data(), across.data(), weights.data(), work.data(), made,
                     kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(printed().find("is zero, possibly due to wind speed close to zero"), std::string::npos);
  // A mean wind of exactly 0 is calm: no gusts along or across, and no error.
  rec[3] = 0.0f;
  // Filled with ones so that the zeros found afterwards must have been written by the call.
  along.assign(along.size(), 1.0f);
  across.assign(across.size(), 1.0f);
  wind_series_by_fft(body(1), along.data(), across.data(), weights.data(), work.data(), made,
                     kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(made);
  for (int32_t j = 0; j < kNt; ++j) {
    EXPECT_EQ(along[j], 0.0f);
    EXPECT_EQ(across[j], 0.0f);
  }
  WINDSP(7, 10.0f, 20.0f, rec, 0, 1, 0.1f, weights.data(), kOut, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST_F(WindSeriesTest, NpdSpectrumLimits) {
  float s[3];
  const float dw = 2 * kPi * 0.001f;  // lines at 0.001 and 0.002 Hz
  WINDSP(5, 10.0f, 20.0f, rec, 0, 2, dw, s, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_GT(s[0], s[1]);
  float held[1];
  // With offset 0 the first line lies at dw itself, which puts this single value right at the
  // limit frequency.
  WINDSP(5, 10.0f, 20.0f, rec, 0, 1, 2 * kPi * 0.0016666667f, held, kOut, ierr);
  EXPECT_FLOAT_EQ(s[0], held[0]);  // below 0.0016666667 Hz the value there
  float above[1];
  WINDSP(5, 10.0f, 20.0f, rec, 500, 1, 2 * kPi * 0.001f, above, kOut, ierr);  // 0.501 Hz
  EXPECT_EQ(above[0], 0.0f);
}

}  // namespace
}  // namespace vork
