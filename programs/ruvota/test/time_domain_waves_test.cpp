// The wave loads of the time-domain wave methods, per evaluation: point kinematics, the
// coefficient-table combinations over component lists, the body responses and the driver,
// against closed forms of linear wave theory and against the pregenerated series of the same
// sea (which must agree at the time steps to rounding).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "environment/current.h"
#include "core/geometry.h"
#include "core/wave_number.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/waves/pregeneration_helpers.h"
#include "programs/ruvota/waves/time_domain_waves.h"
#include "programs/ruvota/waves/wave_force_series.h"

namespace vork {
namespace {

using cd = std::complex<double>;
constexpr int32_t kOut = 6;
constexpr float kG = 9.81f;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class TimeDomainWavesTest : public ::testing::Test {
 protected:
  testing::ScopedRuntime r;
  int32_t ierr = 0;
  std::string printed() {
    fio::flush_all();
    return r->captured();
  }
};

// ---- MUCOVI --------------------------------------------------------------------------------

TEST_F(TimeDomainWavesTest, CoefficientCombinationsOfAComponentList) {
  // One table direction, frequencies 1 and 2; H real-valued so that the modulus rescaling of the
  // complex interpolation leaves the linear value; D from 3 to -5.
  const float tdir[1] = {0.3f}, tfreq[2] = {1.0f, 2.0f};
  const float h[4] = {1.0f, 0.0f, 3.0f, 0.0f};
  const float d[2] = {3.0f, -5.0f};
  // Components at 1.5 (inside), 2.0 (on the last node) and 2.5 (above: the transfer function
  // extended linearly, the drift coefficient held at its last value), from any direction.
  const float w[3] = {1.5f, 2.0f, 2.5f}, beta[3] = {2.0f, 4.0f, 0.0f};
  const float amp[6] = {1.0f, 2.0f, -0.5f, 0.0f, 0.0f, 3.0f};
  struct Case {
    int32_t code;
    std::vector<cd> expect;
  };
  const cd a0(1, 2), a1(-0.5, 0), a2(0, 3);
  const double d0 = -1.0, d1 = -5.0, d2 = -5.0;  // D at 1.5, 2.0, 2.5
  const std::vector<Case> cases = {
      {1, {a0, a1, a2}},
      {2, {std::norm(a0), std::norm(a1), std::norm(a2)}},
      {3, {2.0 * a0, 3.0 * a1, 4.0 * a2}},
      {4, {std::norm(2.0 * a0), std::norm(3.0 * a1), std::norm(4.0 * a2)}},
      {5, {d0 * std::norm(a0), d1 * std::norm(a1), d2 * std::norm(a2)}},
      {7, {cd(0, 1) * a0, cd(0, std::sqrt(5.0)) * a1, cd(0, std::sqrt(5.0)) * a2}},
  };
  for (const Case& c : cases) {
    float out[6] = {};
    int32_t st = 0;
    MUCOVI(c.code, 3, w, beta, amp, 1, tdir, 2, tfreq, h, d, out, kOut, st);
    ASSERT_EQ(st, 0) << c.code;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(out[2 * i], c.expect[i].real(), 1e-5) << c.code << " " << i;
      EXPECT_NEAR(out[2 * i + 1], c.expect[i].imag(), 1e-5) << c.code << " " << i;
    }
  }
  // Code 6: a negative coefficient puts sqrt(-D) a into element N + i.
  float out6[12] = {};
  int32_t st = 0;
  MUCOVI(6, 3, w, beta, amp, 1, tdir, 2, tfreq, h, d, out6, kOut, st);
  EXPECT_NEAR(out6[2 * (3 + 2) + 1], std::sqrt(5.0) * 3.0, 1e-5);
  // Two table directions: bilinear in direction and frequency.
  const float tdir2[2] = {0.0f, 1.0f};
  const float dd[4] = {1.0f, 3.0f, 5.0f, 7.0f};  // D(dir, f): 1 3 at f = 1, 5 7 at f = 2
  const float wq[1] = {1.5f}, bq[1] = {0.25f};
  float outq[2] = {};
  MUCOVI(5, 1, wq, bq, amp, 2, tdir2, 2, tfreq, nullptr, dd, outq, kOut, st);
  EXPECT_NEAR(outq[0], (1.0 + 0.25 * 2 + 0.5 * 4) * 5.0, 1e-4);
}

TEST_F(TimeDomainWavesTest, CoefficientCombinationRefusals) {
  const float t1[1] = {0.0f}, w[1] = {1.0f}, amp[2] = {1.0f, 0.0f};
  float out[2] = {};
  for (int32_t code : {0, 8}) {
    int32_t st = 0;
    MUCOVI(code, 1, w, t1, amp, 1, t1, 1, w, amp, t1, out, kOut, st);
    EXPECT_EQ(st, -1);
  }
  EXPECT_TRUE(has(printed(), "COMPUTATION CODE OUT OF RANGE, ICODE =     8"));
  int32_t st = 0;
  MUCOVI(2, 1, w, t1, amp, 0, t1, 1, w, nullptr, nullptr, out, kOut, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  MUCOVI(3, 1, w, t1, amp, 0, t1, 1, w, amp, nullptr, out, kOut, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(has(printed(), "MUCOVI"));
}

// ---- WTDEVA ----------------------------------------------------------------------------------

// A wind sea of two directions at one frequency, a swell of one; the key data select it.
struct PointSea {
  std::vector<int32_t> ikey = std::vector<int32_t>(300, 0);
  float f767[6] = {0.1f, 0.6f, 0.0f, 0.4f, 0.0f, 0.1f};
  float dirs1[6] = {0.0f, 1.0f, 0.0f, std::sin(1.0f), 1.0f, std::cos(1.0f)};
  float dirs2[3] = {2.0f, std::sin(2.0f), std::cos(2.0f)};
  float amp1[4] = {1.0f, 0.5f, -0.3f, 0.8f};
  float amp2[2] = {0.7f, -0.2f};
  float depth = 20.0f;
  float k1[1], k2[1];
  int32_t nwstd2 = 1;
  PointSea() {
    ikey[91 - 1] = 1;
    k1[0] = WAVNUM(kPi, f767[1], kG, depth, kOut);
    k2[0] = WAVNUM(kPi, f767[3], kG, depth, kOut);
  }
  void eval(float x, float y, float z, int32_t nchel, int32_t nchva, const int32_t* el,
            const int32_t* va, float* el_out, float* va_out, int32_t& ierr) {
    int32_t f[4] = {0, 0, 0, 0};
    for (int i = 0; i < nchel; ++i) (el[i] == 0 ? f[1] : f[0]) = 1;
    for (int i = 0; i < nchva; ++i) (va[i] / 10 == 0 ? f[3] : f[2]) = 1;
    WTDEVA(depth, x, y, z, ikey.data(), nullptr, nullptr, k1, k2, 1, 1, nwstd2, 2, 1, dirs1, dirs2,
           amp1, amp2, f767, nchel, nchva, f[0], f[1], f[2], f[3], el, va, nullptr, nullptr,
           el_out, va_out, kOut, ierr);
  }
  // Elevation of one component at (x, y).
  cd zeta(const float* a, const float* dirs, int32_t nd, int32_t j, float k, float x, float y) const {
    const double ph = -k * (x * dirs[2 * nd + j] + y * dirs[nd + j]);
    return cd(a[2 * j], a[2 * j + 1]) * std::polar(1.0, ph);
  }
};

TEST_F(TimeDomainWavesTest, PointKinematicsAboveAtAndBelowTheSurface) {
  PointSea s;
  s.nwstd2 = 0;  // the wind sea alone
  const float x = 3.0f, y = -2.0f;
  const double w = s.f767[1], k = s.k1[0], h = s.depth;
  const cd z0 = s.zeta(s.amp1, s.dirs1, 2, 0, s.k1[0], x, y);
  const cd z1 = s.zeta(s.amp1, s.dirs1, 2, 1, s.k1[0], x, y);
  struct Case {
    float z;
    double a, b;  // horizontal and vertical depth factors
  };
  const double sh = std::sinh(k * h);
  const std::vector<Case> cases = {
      {0.01f, std::cosh(k * h) / sh, 1.0},  // above z = 0.001: at the surface, z = 0
      {0.0005f, std::cosh(k * (h + 0.0005)) / sh, std::sinh(k * (h + 0.0005)) / sh},
      {-5.0f, std::cosh(k * (h - 5.0)) / sh, std::sinh(k * (h - 5.0)) / sh},
      {-1.02f * s.depth, 0.0, 0.0},  // below the floor but within 5 %: no motion
  };
  const int32_t el[1] = {0};
  const int32_t va[6] = {1, 2, 3, 4, 5, 6};
  for (const Case& c : cases) {
    float eo[1] = {}, vo[6] = {};
    ierr = 0;
    s.eval(x, y, c.z, 1, 6, el, va, eo, vo, ierr);
    ASSERT_EQ(ierr, 0) << c.z;
    const cd u = w * c.a * (std::cos(0.0) * z0 + std::cos(1.0) * z1);
    const cd v = w * c.a * (std::sin(0.0) * z0 + std::sin(1.0) * z1);
    const cd ww = cd(0, w) * c.b * (z0 + z1);
    const double expect[6] = {u.real(), v.real(), ww.real(), (cd(0, w) * u).real(),
                              (cd(0, w) * v).real(), (-w * w * c.b * (z0 + z1)).real()};
    EXPECT_NEAR(eo[0], (z0 + z1).real(), 1e-6) << c.z;  // the elevation does not depend on z
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(vo[i], expect[i], 2e-6) << c.z << " " << i;
  }
  // More than 5 % below the sea floor is refused.
  float eo[1], vo[6];
  ierr = 0;
  s.eval(x, y, -1.06f * s.depth, 1, 6, el, va, eo, vo, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "       Vertical position = "));
}

TEST_F(TimeDomainWavesTest, PerDirectionChannelsOfWindSeaAndSwell) {
  PointSea s;
  const float x = 1.0f, y = 4.0f;
  const cd z0 = s.zeta(s.amp1, s.dirs1, 2, 0, s.k1[0], x, y);
  const cd z1 = s.zeta(s.amp1, s.dirs1, 2, 1, s.k1[0], x, y);
  const cd zs = s.zeta(s.amp2, s.dirs2, 1, 0, s.k2[0], x, y);
  // Elevation of direction 1 (wind sea), 3 (the swell) and the sum; vertical velocity of
  // direction 1 and 2 in any order.
  const int32_t el[3] = {1, 3, 0};
  const int32_t va[2] = {23, 13};
  float eo[3] = {}, vo[2] = {};
  s.eval(x, y, 0.0f, 3, 2, el, va, eo, vo, ierr);
  ASSERT_EQ(ierr, 0);
  // Direction 1's channel holds the wind-sea direction alone, once, also when a swell exists.
  EXPECT_NEAR(eo[0], z0.real(), 1e-6);
  EXPECT_NEAR(eo[1], zs.real(), 1e-6);
  EXPECT_NEAR(eo[2], (z0 + z1 + zs).real(), 1e-6);
  const double w = s.f767[1], k = s.k1[0], h = s.depth;
  const double b = std::sinh(k * h) / std::sinh(k * h);
  EXPECT_NEAR(vo[0], (cd(0, w) * b * z1).real(), 1e-6);
  EXPECT_NEAR(vo[1], (cd(0, w) * b * z0).real(), 1e-6);
}

TEST_F(TimeDomainWavesTest, PointChecksAndWarnings) {
  PointSea s;
  float eo[1], vo[1];
  const int32_t c[1] = {0};
  s.eval(0, 0, 0, 0, 0, c, c, eo, vo, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(has(printed(), "       *** WARNING ***: NCHEL =   0 NCHVA =   0"));
  s.depth = 0.0f;
  ierr = 0;
  s.eval(0, 0, 0, 1, 0, c, c, eo, vo, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "Water depth       = "));
}

// ---- WTDFRC ----------------------------------------------------------------------------------

// One body's coefficient tables over five directions 0.5 rad apart and two frequencies.
struct DriftTable {
  float tdir[5] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
  float tfreq[2] = {0.5f, 1.0f};
  std::vector<float> values = std::vector<float>(9 * 10);
  int32_t starts[9];
  DriftTable() {
    for (int32_t t = 0; t < 9; ++t) {
      starts[t] = 1 + 10 * t;
      for (int32_t i = 0; i < 10; ++i) values[10 * t + i] = 0.5f + 0.1f * i + t;
    }
  }
};

struct RowStore {
  static constexpr int32_t kNresp = 35;
  std::vector<int32_t> stored = std::vector<int32_t>(2 * kNresp * 2, 0);
  std::vector<int32_t> codes;
  std::vector<float> bb = std::vector<float>(64, 0.0f);
  void add(int32_t kind, int32_t col, std::vector<int32_t> c) {
    StoredChannelTable<int32_t> st(stored.data(), kNresp);
    st.count(kind, col) = static_cast<int32_t>(c.size());
    st.first(kind, col) = static_cast<int32_t>(codes.size()) + 1;
    codes.insert(codes.end(), c.begin(), c.end());
  }
  float value(int32_t pos, int32_t row = 1) const { return bb[(pos - 1) * 4 + row - 1]; }
};

TEST_F(TimeDomainWavesTest, TwoIdenticalSeasGiveTwiceTheDrift) {
  DriftTable t;
  std::vector<int32_t> ikey(300, 0);
  ikey[91 - 1] = 1;
  const float f767[6] = {0.1f, 0.6f, 0.0f, 0.6f, 0.0f, 0.1f};
  float dirs[2] = {0.4f, 0.9f}, dirs2[2] = {0.4f, 0.9f};
  const float amp[8] = {1.0f, 0.2f, -0.4f, 0.6f, 0.3f, -0.1f, 0.5f, 0.5f};
  const int32_t code[1] = {3};
  const double vel[6] = {};
  const float state[kStateWords] = {};
  auto drift = [&](int32_t nwstd2) {
    RowStore rs;
    rs.add(17, 1, {3});
    WTDFRC(2, ikey.data(), 17, 1, 1, 4, 0.0f, 0, 2, nwstd2, nullptr, 2, 2, dirs, dirs2, amp, amp,
           f767, 1, code, 5, 2, t.starts, t.tdir, t.tfreq, t.values.data(), RowStore::kNresp,
           rs.stored.data(), rs.codes.data(), vel, state, nullptr, nullptr, nullptr, nullptr,
           nullptr, rs.bb.data(), kOut, ierr);
    return rs.value(1);
  };
  const float single = drift(0);
  ASSERT_EQ(ierr, 0) << printed();
  // Closed form: all coefficients positive, so the value is |sum sqrt(D) X|^2 of the real
  // parts plus that of the imaginary parts (frequencies 0.6 and 0.7 lie in the first column
  // interval, directions between table directions 1 and 2).
  cd p = 0.0, q = 0.0;
  for (int f = 0; f < 2; ++f) {
    for (int j = 0; j < 2; ++j) {
      const double wf = 0.6 + 0.1 * f, bj = dirs[j];
      // Table 3 value at (row r, column c) is 2.5 + 0.1 (r + 5 c), bilinear.
      const double dv = 2.5 + 0.1 * (bj / 0.5) + 0.5 * ((wf - 0.5) / 0.5);
      p += std::sqrt(dv) * static_cast<double>(amp[2 * (2 * f + j)]);
      q += std::sqrt(dv) * static_cast<double>(amp[2 * (2 * f + j) + 1]);
    }
  }
  EXPECT_NEAR(single, std::norm(p) + std::norm(q), 1e-4);
  EXPECT_NEAR(drift(2), 2.0f * single, 1e-4);
}

TEST_F(TimeDomainWavesTest, DampingWithACurrentAcrossTheHeading) {
  // A uniform current U along global x; a body at rest with heading 90 degrees sees it as a
  // relative sway velocity: du = 0, dv = U.
  const float u = 0.8f;
  const float table[6] = {0.0f, -100.0f, u, u, 0.0f, 0.0f};
  int32_t st = 0;
  CURMOD_SETUP(1, 2, table, 0, nullptr, nullptr, nullptr, nullptr, nullptr, st);
  ASSERT_EQ(st, 0);
  DriftTable t;
  std::vector<int32_t> ikey(300, 0);
  ikey[91 - 1] = 1;
  const float f767[6] = {0.1f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f};
  float dirs[1] = {0.4f}, dirs2[1] = {0.0f};
  const float amp[2] = {1.0f, 0.0f};
  const int32_t codes[3] = {1, 2, 3};
  const double vel[6] = {};
  float state[kStateWords] = {};
  state[kStateYaw] = 1.5707964f;
  RowStore rs;
  rs.add(28, 1, {1, 2, 3});
  WTDFRC(3, ikey.data(), 28, 1, 1, 4, 0.0f, 1, 1, 0, nullptr, 1, 0, dirs, dirs2, amp, amp, f767,
         3, codes, 5, 2, t.starts, t.tdir, t.tfreq, t.values.data(), RowStore::kNresp,
         rs.stored.data(), rs.codes.data(), vel, state, nullptr, nullptr, nullptr, nullptr,
         nullptr, rs.bb.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  // q_m = D_m(0.4, 0.6) |X|^2 with D_m = 0.5 + m - 1 + 0.1 (row + 5 col) bilinear.
  auto q = [&](int m) { return 0.5 + (m - 1) + 0.1 * (0.4 / 0.5) + 0.5 * 0.2; };
  const double dv = u;  // U' = cos(90) U = 0, V' = -sin(90) U = -U, dv = 0 - V'
  EXPECT_NEAR(rs.value(1), -(q(4) * dv), 1e-4);
  EXPECT_NEAR(rs.value(2), -(q(5) * dv), 1e-4);
  EXPECT_NEAR(rs.value(3), -(q(6) * dv), 1e-4);
  CURMOD_TERM();
}

TEST_F(TimeDomainWavesTest, DirectionCheckToleranceOfTheTable) {
  // Table over 0 .. 1 rad: a relative direction 0.99999 above its end is taken, 1.001 refused.
  const float tdir[2] = {0.0f, 1.0f}, tfreq[1] = {0.6f};
  const float h[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  const int32_t starts[7] = {1, 1, 1, 1, 1, 1, 1};
  std::vector<int32_t> ikey(300, 0);
  ikey[91 - 1] = 1;
  const float f767[6] = {0.1f, 0.6f, 0, 0, 0, 0};
  const float amp[2] = {1.0f, 0.0f};
  const int32_t codes[1] = {1};
  const double vel[6] = {};
  const float state[kStateWords] = {};
  struct Case {
    float dir;
    int32_t status;
  };
  for (const Case c : {Case{1.0f + 0.9e-5f, 0}, Case{1.0f + 5e-5f, -1}, Case{-0.9e-5f, 0}}) {
    RowStore rs;
    rs.add(12, 1, {1});
    float d[1] = {c.dir}, d2[1] = {0.0f};
    int32_t st = 0;
    WTDFRC(1, ikey.data(), 12, 1, 1, 4, 0.0f, 0, 1, 0, nullptr, 1, 0, d, d2, amp, amp, f767, 1,
           codes, 2, 1, starts, tdir, tfreq, h, RowStore::kNresp, rs.stored.data(),
           rs.codes.data(), vel, state, nullptr, nullptr, nullptr, nullptr, nullptr,
           rs.bb.data(), kOut, st);
    EXPECT_EQ(st, c.status) << c.dir;
    if (st == 0) {
      EXPECT_NEAR(rs.value(1), 1.0f, 1e-5);
    }
  }
  EXPECT_TRUE(has(printed(), "     MUST BE >= TDIR(1)       = "));
}

TEST_F(TimeDomainWavesTest, AboveTableDriftBeyondTheLastDirection) {
  // Directions 0 and 1 rad, last column D = 4 and 9: a direction just above the last table
  // direction takes the last interval's extension, not the previous direction's coefficient.
  const float tdir[2] = {0.0f, 1.0f};
  const float d[4] = {0.0f, 0.0f, 4.0f, 9.0f};  // two frequencies, last column (4, 9)
  const float beta[2] = {0.5f, 1.0f + 1e-5f};
  const float amp[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  float res[2];
  ADD_ABOVE_TABLE_DRIFT(2, beta, 0, 1, amp, 2, tdir, 2, d, res);
  EXPECT_NEAR(res[0], std::sqrt(6.5) + std::sqrt(9.0 + 5e-5), 1e-5);
  EXPECT_NEAR(res[1], 0.0f, 1e-7);
}

TEST_F(TimeDomainWavesTest, DriftWorkArraysHoldTheLargerSea) {
  // A swell with more frequencies and directions than the wind sea (400 x 3 against 200 x 2),
  // the regular waves (5 of them), and nothing at all.
  EXPECT_EQ(drift_work_length(200, 400, 0, 2, 3, true), 1200);
  EXPECT_EQ(drift_work_length(400, 200, 0, 3, 2, true), 1200);
  EXPECT_GE(drift_work_length(1, 0, 5, 0, 0, false), 5);
  EXPECT_EQ(drift_work_length(0, 0, 0, 0, 0, true), 1);
}

}  // namespace
}  // namespace vork
