// The component list of the visualisation wave method: the spreading normalisation against its
// closed form and against quadrature, the sector intervals, the dispersion factor against a
// numerical derivative, and INIWAV on a small two-patch grid in a work-space data base.
#include "programs/ruvota/waves/wave_component_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "environment/spectra.h"
#include "core/geometry.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kOut = 6;
constexpr float kHalf = 1.5707964f;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(WaveComponentList, SpreadingIntegratesToOneOverItsSector) {
  for (float s : {1.0f, 2.0f, 2.5f, 4.0f, 10.0f}) {
    float c = 0.0f;
    SPREADING_NORM(s, kHalf, c);
    // Closed form with a = pi/2: Gamma(s/2 + 1) / (sqrt(pi) Gamma((s + 1)/2)).
    const double closed = std::tgamma(s / 2.0 + 1.0) / (std::sqrt(M_PI) * std::tgamma((s + 1.0) / 2.0));
    EXPECT_NEAR(c, closed, 2e-6 * closed) << s;
    // Main directions inside the turn and next to 0 and 2 pi (sectors split in two).
    for (float theta0 : {1.0f, 0.3f, 6.0f}) {
      int32_t n = 0;
      float iv[8];
      DIRECTION_INTERVALS(n, theta0, kHalf, iv);
      const int steps = 40000;
      double sum = 0.0;
      for (int i = 0; i < steps; ++i) {
        const double phi = (i + 0.5) * 2.0 * M_PI / steps;
        const float d = SPREADING_VALUE(n, s, c, theta0, kHalf, static_cast<float>(std::cos(phi)),
                                        static_cast<float>(std::sin(phi)), iv);
        ASSERT_TRUE(std::isfinite(d));
        sum += d * 2.0 * M_PI / steps;
      }
      EXPECT_NEAR(sum, 1.0, 1e-3) << s << " " << theta0;
    }
  }
}

TEST(WaveComponentList, SectorEdgesAndIntervals) {
  int32_t n = 0;
  float iv[8];
  DIRECTION_INTERVALS(n, 0.3f, kHalf, iv);
  ASSERT_EQ(n, 3);
  EXPECT_FLOAT_EQ(iv[0], 0.0f);
  EXPECT_FLOAT_EQ(iv[4], 0.3f);
  EXPECT_FLOAT_EQ(iv[1], 0.3f - kHalf + kTwoPi);
  EXPECT_FLOAT_EQ(iv[5], kTwoPi);
  EXPECT_FLOAT_EQ(iv[2], 0.3f);
  EXPECT_FLOAT_EQ(iv[6], 0.3f + kHalf);
  DIRECTION_INTERVALS(n, 3.0f, kHalf, iv);
  EXPECT_EQ(n, 2);
  // A wave-number vector exactly on the sector's edge is inside; its single-precision cosine
  // is a little below zero, which a non-integer exponent must not turn into NaN.
  DIRECTION_INTERVALS(n, 0.0f, kHalf, iv);
  float c = 0.0f;
  SPREADING_NORM(2.5f, kHalf, c);
  const float edge = SPREADING_VALUE(n, 2.5f, c, 0.0f, kHalf, 0.0f, 1.0f, iv);
  EXPECT_EQ(edge, 0.0f);
  EXPECT_FLOAT_EQ(SPREADING_VALUE(n, 2.0f, 1.0f, 0.0f, 1e-7f, -1.0f, 0.0f, iv), 1.0f);
  EXPECT_EQ(SPREADING_VALUE(n, 2.0f, 1.0f, 0.0f, kHalf, -1.0f, 0.0f, iv), 0.0f);
}

TEST(WaveComponentList, DispersionFactorIsTheGroupVelocityOverK) {
  const float g = 9.81f;
  for (float h : {5.0f, 50.0f, 1000.0f}) {
    for (float k : {0.005f, 0.05f, 0.5f}) {
      auto w = [&](double kk) { return std::sqrt(g * kk * std::tanh(kk * h)); };
      const double dk = 1e-4 * k;
      const double cg = (w(k + dk) - w(k - dk)) / (2.0 * dk);
      EXPECT_NEAR(DISPERSION_JACOBIAN(k, g, h), cg / k, 2e-4 * cg / k) << h << " " << k;
    }
  }
}

TEST(WaveComponentList, SpectrumCodes) {
  testing::ScopedRuntime r;
  float s = -1.0f;
  int32_t ierr = 0;
  const float p[7] = {4.0f, 9.0f, 0, 0, 0, 0, 0};
  float w = 0.7f;
  SPECVI(s, 0.7f, p, 9.81f, 2, 0, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(s, SPECTRUM_PM(4.0f, 0.0f, w, 2, 9.81f));
  const float zero[7] = {};
  SPECVI(s, 0.7f, zero, 9.81f, 3, 0, kOut, ierr);
  EXPECT_EQ(s, 0.0f);  // a failed positivity test
  s = 5.0f;
  SPECVI(s, 0.7f, p, 9.81f, 10, 0, kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(s, 5.0f);
  fio::flush_all();
  EXPECT_TRUE(has(r->captured(), "***   ERROR IN SPECVI   ***"));
  EXPECT_TRUE(has(r->captured(), "IMPROPER SPECTRUM CODE :   10"));
}

// A system with one irregular condition (JONSWAP Hs 4 Tp 10 towards 1 rad, cos**2 spreading)
// and a data base in the work space.
struct PatchRun {
  testing::ScopedRuntime r;
  WorkspaceBlock block{400000};
  std::vector<int32_t> ipdms = std::vector<int32_t>(900, 0);
  std::vector<int32_t> ikey = std::vector<int32_t>(300, 0);
  std::vector<int32_t> a60 = std::vector<int32_t>(14, 0);
  float a61[6] = {4.0f, 10.0f}, a62[2] = {1.0f, 2.0f}, a63[6] = {}, a64[2] = {};
  float constants[20] = {9.81f, 0, 0, 200.0f};
  std::vector<int32_t> sim = std::vector<int32_t>(kSimIntWords, 0);
  std::vector<float> real = std::vector<float>(kSimRealWords, 0.0f);
  int32_t ierr = 0;
  PatchRun(int32_t icut) {
    DMSOPN(block.data(), 400000, 900, 1, kOut, ierr);
    ikey[kIirw - 1] = 1;
    a60[5 - 1] = kSpectrumJonswap2;
    a60[11 - 1] = 1;
    sim[kIrndwa - 1] = 7;
    sim[kNwt1 - 1] = icut;
    sim[kNpts1 - 1] = 8;
    sim[kNpts2 - 1] = 4;
    real[kPaLen1 - 1] = 800.0f;
    real[kPaLen2 - 1] = 100.0f;
  }
  void run() {
    float* rwa = reinterpret_cast<float*>(block.data());
    INIWAV(block.data(), rwa, rwa, ipdms.data(), ikey.data(), constants, a60.data(), a61, a62,
           a63, a64, sim.data(), real.data(), kOut, ierr);
  }
  float* reals(int32_t n) { return reinterpret_cast<float*>(block.data()) + (ipdms[n - 1] - 1); }
  float* complexes(int32_t n) {
    return reinterpret_cast<float*>(block.data()) + 2 * (ipdms[n - 1] - 1);
  }
  std::string printed() {
    fio::flush_all();
    return r->captured();
  }
};

TEST(WaveComponentList, TheStrongestGridPointsBecomeTheComponentList) {
  PatchRun run(10);
  run.run();
  ASSERT_EQ(run.ierr, 0) << run.printed();
  const int32_t nca = run.sim[kNca - 1];
  // NCA counts the grid amplitudes strictly above amax / ICUT.
  const float* grid = run.complexes(kPatchGridAmplitudesArray);
  float amax = 0.0f;
  for (int p = 0; p < 144; ++p) amax = std::max(amax, std::hypot(grid[2 * p], grid[2 * p + 1]));
  int32_t count = 0;
  for (int p = 0; p < 144; ++p) count += std::hypot(grid[2 * p], grid[2 * p + 1]) > amax / 10.0f;
  ASSERT_GT(nca, 1);
  EXPECT_EQ(nca, count);
  // Ascending frequencies of the dispersion relation, consistent wave-number vectors.
  const float* w = run.reals(kPatchComponentFrequenciesArray);
  PatchComponentDirections<const float> dirs(run.reals(kPatchComponentDirectionsArray), nca);
  const float* kx = run.reals(kPatchWaveNumberXArray);
  const float* ky = run.reals(kPatchWaveNumberYArray);
  const float* k = run.reals(kPatchWaveNumbersArray);
  const float* a = run.complexes(kPatchComponentAmplitudesArray);
  double strong = 0.0;
  for (int32_t m = 0; m < nca; ++m) {
    if (m > 0) {
      EXPECT_LE(w[m - 1], w[m]);
    }
    EXPECT_NEAR(k[m], std::hypot(kx[m], ky[m]), 1e-6f * k[m]);
    EXPECT_NEAR(w[m], std::sqrt(9.81f * k[m] * std::tanh(k[m] * 200.0f)), 1e-5f * w[m]);
    EXPECT_NEAR(dirs.cos_theta(m + 1), std::cos(dirs.theta(m + 1)), 1e-6f);
    EXPECT_NEAR(dirs.sin_theta(m + 1), std::sin(dirs.theta(m + 1)), 1e-6f);
    // The phase shift to the patch centre keeps the modulus; every kept modulus is strong.
    const float mod = std::hypot(a[2 * m], a[2 * m + 1]);
    EXPECT_GT(mod, amax / 10.0f);
    strong = std::max<double>(strong, mod);
  }
  EXPECT_NEAR(strong, amax, 1e-5 * amax);
  // The echo of the list.
  const std::string p = run.printed();
  const std::string nca_line = "     Number of wave components used. . . - NCA    = " +
                               std::string(nca < 10 ? "  " : nca < 100 ? " " : "") +
                               std::to_string(nca) + "\n";
  // Two blank lines (records of one blank), the heading, its rule, a blank line, the echoes.
  EXPECT_TRUE(has(p, " \n \n     Wave Component Data:\n     --------------------\n \n" + nca_line))
      << p;
  EXPECT_TRUE(has(p, "     Lowest wave period used . . . . . . - T_Low  = "));
  EXPECT_TRUE(has(p, "     Highest wave period used. . . . . . - T_High = "));
  EXPECT_GT(run.real[kTpchar - 1], 0.0f);
}

TEST(WaveComponentList, AnAmplitudeCutThatKeepsNothingIsRefused) {
  for (int32_t icut : {1, 0, -3}) {
    PatchRun run(icut);
    run.run();
    EXPECT_EQ(run.ierr, -1) << icut;
    const std::string p = run.printed();
    EXPECT_TRUE(has(p, "ICUT = ")) << p;
    EXPECT_TRUE(has(p, "INIWAV"));
  }
}

}  // namespace
}  // namespace vork
