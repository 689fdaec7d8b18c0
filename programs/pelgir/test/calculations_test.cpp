#include "programs/pelgir/calculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "programs/pelgir/test/body_fixture.h"

extern "C" void cgesv_(const int* n, const int* nrhs, std::complex<float>* a, const int* lda,
                       int* ipiv, std::complex<float>* b, const int* ldb, int* info);

namespace vork::pelgir {
namespace {

using testing::BodyFixture;

// The kernel K(t) = K0 exp(-a t) (cos b t - (a/b) sin b t), whose cosine transform
// B(w) = int_0^inf K cos(w t) dt vanishes at w = 0, and its sine part
// A(w) - A-inf = -(1/w) int_0^inf K sin(w t) dt, both in closed form.
struct Kernel {
  double k0 = 1000.0, a = 0.3, b = 0.8;
  double value(double t) const {
    return k0 * std::exp(-a * t) * (std::cos(b * t) - a / b * std::sin(b * t));
  }
  double damping(double w) const {
    const double p = a * a + (b + w) * (b + w), m = a * a + (b - w) * (b - w);
    const double cc = 0.5 * (a / m + a / p);
    const double sc = 0.5 * ((b + w) / p + (b - w) / m);
    return k0 * (cc - a / b * sc);
  }
  double added_mass(double w) const {
    const double p = a * a + (w + b) * (w + b), m = a * a + (w - b) * (w - b);
    const double cs = 0.5 * ((w + b) / p + (w - b) / m);
    const double ss = 0.5 * (a / m - a / p);
    return -(k0 * (cs - a / b * ss)) / w;
  }
};

// 60 frequencies 0.05 .. 3.0 rad/T.
std::vector<float> frequencies() {
  std::vector<float> w;
  for (int k = 1; k <= 60; ++k) w.push_back(0.05f * static_cast<float>(k));
  return w;
}

// 190 frequencies 0.08 .. 15.2 rad/T: the kernel's damping falls as 2 a K0 / w^2, so the table
// must reach far for K near t = 0.
std::vector<float> wide_frequencies() {
  std::vector<float> w;
  for (int k = 1; k <= 190; ++k) w.push_back(0.08f * static_cast<float>(k));
  return w;
}

// The damping table's tail beyond the last frequency and the trapezoidal transform bound the
// agreement: 2 % of K0 for the function, of the damping peak for the back transform.
TEST(Retardation, ClosedFormKernelThroughForwardAndBackTransform) {
  BodyFixture f;
  const Kernel kern;
  const std::vector<float> w = wide_frequencies();
  const int32_t nw = static_cast<int32_t>(w.size());
  std::vector<float> b;
  for (float x : w) b.push_back(static_cast<float>(kern.damping(x)));
  std::vector<float> ret(kTransformLength + 2);
  int32_t ierr = 0;
  const float dt = 0.05f;
  FORW(nw, w.data(), b.data(), 3, 3, dt, kTransformLength, ret.data(), 4, ierr);
  ASSERT_EQ(ierr, 0);
  // The damping left out above the table (about (2/pi) 2 a K0 / w_last) bounds the agreement.
  const double tol = 0.03 * kern.k0;
  EXPECT_NEAR(ret[0], kern.k0 / 2, tol);  // K(0) halved
  for (int k = 1; k < 400; ++k) EXPECT_NEAR(ret[k], kern.value(k * dt), tol) << k;

  int32_t nret = 0;
  CUTRET(ret.data(), kTransformLength, nret, 4, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_GT(nret, 350);  // beyond where |K| falls under K0/200 (t = 17.7)
  EXPECT_LT(nret, kTransformLength);
  double sum = 0;
  for (int k = 0; k < nret; ++k) sum += ret[k];
  EXPECT_NEAR(sum, 0.0, 1e-3 * kern.k0);

  // Back on the frequencies up to 3: B and A - A-inf of the closed forms.
  const std::vector<float> wb = frequencies();
  std::vector<float> a_back(60), b_back(60);
  BACK(dt, ret.data(), nret, 60, wb.data(), a_back.data(), b_back.data(), 4, ierr);
  ASSERT_EQ(ierr, 0);
  double bmax = 0;
  for (float x : wb) bmax = std::max(bmax, std::fabs(kern.damping(x)));
  for (int k = 4; k < 60; ++k) {
    EXPECT_NEAR(b_back[k], kern.damping(wb[k]), 0.03 * bmax) << wb[k];
    EXPECT_NEAR(a_back[k], kern.added_mass(wb[k]), 0.03 * bmax) << wb[k];
  }

  // A-inf back from A(w) = A-inf + the closed form.
  std::vector<float> a(60);
  const float ainf_true = 500.0f;
  for (int k = 0; k < 60; ++k) a[k] = ainf_true + static_cast<float>(kern.added_mass(wb[k]));
  float ainf[36] = {}, creq[36] = {};
  INFMAS(a.data(), wb.data(), 60, a_back.data(), wb.data(), 60, 3, 3, ainf, b_back.data(), creq,
         4, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(ainf[6 * 2 + 2], ainf_true, 0.03 * bmax);
}

// The required damping: minus the largest value of the sign opposite to the dominant one, on a
// diagonal element only.
TEST(Retardation, RequiredDamping) {
  BodyFixture f;
  const float w[5] = {1, 2, 3, 4, 5}, b[5] = {5, -2, 3, -4, 1}, a[5] = {0, 0, 0, 0, 0};
  float ainf[36] = {}, creq[36] = {};
  int32_t ierr = 0;
  INFMAS(a, w, 5, a, w, 5, 2, 2, ainf, b, creq, 4, ierr);
  EXPECT_EQ(creq[7], 4.0f);
  const float positive[5] = {5, 2, 3, 4, 1};
  INFMAS(a, w, 5, a, w, 5, 2, 2, ainf, positive, creq, 4, ierr);
  EXPECT_EQ(creq[7], 0.0f);
  creq[6] = 9.0f;
  INFMAS(a, w, 5, a, w, 5, 1, 2, ainf, b, creq, 4, ierr);
  EXPECT_EQ(creq[6], 0.0f);  // an off-diagonal pair writes 0
}

// The edge cases of the forward transform and the cut.
TEST(Retardation, EdgeCases) {
  BodyFixture f;
  const std::vector<float> w = frequencies();
  std::vector<float> ret(kTransformLength + 2);
  int32_t ierr = 0;
  struct Case {
    const char* what;
    int32_t nfreq, idof1, idof2;
    float w1, sign, value;  // first frequency, sign of the damping, damping (0: the peak below)
    bool fails;
  } cases[] = {
      {"192 frequencies", 192, 1, 1, 0.01f, 1, 0, false},
      {"193 frequencies", 193, 1, 1, 0.01f, 1, 0, false},
      {"400 frequencies", 400, 1, 1, 0.01f, 1, 0, false},
      {"no frequency", 0, 1, 1, 0.01f, 1, 0, true},
      {"first frequency 0", 60, 1, 1, 0.0f, 1, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<float> wc(c.nfreq), bc(c.nfreq);
    for (int k = 0; k < c.nfreq; ++k) {
      wc[k] = c.w1 + 0.015f * static_cast<float>(k);
      bc[k] = c.sign * std::exp(-(wc[k] - 1.0f) * (wc[k] - 1.0f));
    }
    FORW(c.nfreq, wc.data(), bc.data(), c.idof1, c.idof2, 0.5f, kTransformLength, ret.data(), 4,
         ierr);
    EXPECT_EQ(ierr < 0, c.fails) << c.what;
    if (c.fails) {
      const std::string print = f.print();
      EXPECT_NE(print.find("     Actual number of frequencies =     0\n"), std::string::npos)
          << print;
    } else {
      EXPECT_GT(ret[0], 0.0f) << c.what;
    }
  }

  // Negative damping: set to zero on a diagonal element, kept off the diagonal.
  std::vector<float> neg(60);
  for (int k = 0; k < 60; ++k) neg[k] = -std::exp(-(w[k] - 1.0f) * (w[k] - 1.0f));
  FORW(60, w.data(), neg.data(), 2, 2, 0.5f, kTransformLength, ret.data(), 6, ierr);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(ret[k], 0.0f);
  FORW(60, w.data(), neg.data(), 1, 2, 0.5f, kTransformLength, ret.data(), 6, ierr);
  EXPECT_LT(ret[0], 0.0f);

  // Zero damping everywhere keeps one value.
  std::vector<float> zero(60, 0.0f);
  FORW(60, w.data(), zero.data(), 4, 4, 0.5f, kTransformLength, ret.data(), 6, ierr);
  int32_t nret = -1;
  CUTRET(ret.data(), kTransformLength, nret, 6, ierr);
  EXPECT_EQ(nret, 1);
  EXPECT_EQ(ret[0], 0.0f);

  // A running sum that never stops growing: all 8192 values, uncorrected.
  std::fill(ret.begin(), ret.end(), 1.0f);
  CUTRET(ret.data(), kTransformLength, nret, 6, ierr);
  EXPECT_EQ(nret, kTransformLength);
  EXPECT_EQ(ret[0], 1.0f);
}

TEST(Retardation, BackTransformOfSingleValueAndLongFunction) {
  BodyFixture f;
  const float wout[3] = {0.1f, 1.0f, 2.0f};
  float a[3], b[3];
  int32_t ierr = 0;
  const float one = 4.0f;
  BACK(0.5f, &one, 1, 3, wout, a, b, 6, ierr);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(b[k], 0.5f * 4.0f, 1e-5f);
    EXPECT_NEAR(a[k], 0.0f, 1e-5f);
  }
  // Values beyond 8192 take no part.
  std::vector<float> ret(9000, 0.0f);
  ret[0] = 4.0f;
  ret[8500] = 1.0e6f;
  BACK(0.5f, ret.data(), 9000, 3, wout, a, b, 6, ierr);
  EXPECT_NEAR(b[1], 2.0f, 1e-4f);
}

// RETARD on a body: its arrays, status words and the required-damping part of RAINF.
TEST(Retardation, RetardOnTheBody) {
  const Kernel kern;
  // A zero time step is refused at its prompt; then 0.5, and no mada.txt.
  BodyFixture f("0\n0.5\nn\n");
  const std::vector<float> w = frequencies();
  const int32_t nfreq = 60;
  // Two pairs: (3,3) with the kernel's damping, (1,3) without any.
  std::vector<float> ramda(nfreq * 5, 0.0f);
  std::copy(w.begin(), w.end(), ramda.begin());
  for (int k = 0; k < nfreq; ++k) {
    ramda[nfreq + k] = 500.0f + static_cast<float>(kern.added_mass(w[k]));
    ramda[2 * nfreq + k] = static_cast<float>(kern.damping(w[k]));
  }
  f.ints(kKamda, {3, 3, nfreq + 1, 1, 3, 3 * nfreq + 1});
  float* r = f.reals(kRamda, {}, nfreq * 5);
  std::copy(ramda.begin(), ramda.end(), r);
  Session& s = f.s;
  s.kbody(kAmdaFreqs) = nfreq;
  s.kbody(kAmdaPairs) = 2;
  s.kstat(kAmdaStatus) = 1;
  int32_t ierr = 0;
  RETARD(s, nfreq, 2, s.kbody(kRetardationElements), ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  EXPECT_NE(f.terminal().find(" *** The time step must be greater than 0"), std::string::npos);
  EXPECT_EQ(s.kbody(kRetardationElements), 2);
  EXPECT_EQ(s.kstat(kRetardationStatus), 1);
  EXPECT_EQ(s.kstat(kAddedMassStatus), 1);
  const int32_t* kretf = s.ints(kKretf);
  const float* rretf = s.reals(kRretf);
  EXPECT_EQ(rretf[0], 0.5f);
  EXPECT_EQ(kretf[0], 3);
  EXPECT_EQ(kretf[3], 2);
  EXPECT_EQ(kretf[4 + 2], 1);  // the pair without damping keeps one value
  EXPECT_EQ(kretf[4 + 3], 2 + kretf[2]);
  // RRETF shrunk to the time step and the values kept.
  EXPECT_EQ(s.size(kRretf), 1 + kretf[2] + kretf[6]);
  const float* rainf = s.reals(kRainf);
  EXPECT_NEAR(rainf[6 * 2 + 2], 500.0f, 20.0f);
  EXPECT_GE(rainf[36 + 6 * 2 + 2], 0.0f);
  EXPECT_EQ(rainf[36 + 6 * 2 + 0], 0.0f);
  EXPECT_NE(f.print().find("Retardation function for element (3,3) has been calculated with"),
            std::string::npos);
}

// The heave equation of one degree of freedom: X = F / (K - w^2 (M + A) + i w (B + D)), with A
// and B interpolated in the added-mass table.
struct OneDof {
  int32_t kbody[320] = {}, kstat[70] = {};
  float rcog[3] = {0, 0, 0}, rmass[7] = {100.0f, 10, 0, 10, 0, 0, 10};
  int32_t kamda[3] = {3, 3, 3};
  float ramda[6] = {0.1f, 3.0f, 50.0f, 20.0f, 5.0f, 35.0f};  // w; A; B
  float rstif[42] = {};
  float rldamp[36] = {};
  std::vector<float> rwftrf, rmotrf;
  OneDof() {
    kbody[kWaveForceDirs - 1] = 1;
    kbody[kWaveForceFreqs - 1] = 3;
    kbody[kWaveForcePointers + 2 - 1] = 5;
    kbody[kAmdaFreqs - 1] = 2;
    kbody[kAmdaPairs - 1] = 1;
    kstat[kWaveForceStatus - 1] = 1;
    kstat[kWaveForceStatus + 3 - 1] = 1;
    rstif[6 + 14] = 1000.0f;
    rldamp[14] = 2.0f;
    rwftrf = {0.5f, 1.0f, 4.0f, 0.0f, 10.0f, 1.0f, 20.0f, -2.0f, 30.0f, 0.0f};
    rmotrf.assign(rwftrf.size(), -99.0f);
  }
};

TEST(MotionTransferFunctions, OneDegreeOfFreedomClosedForm) {
  BodyFixture fixture;
  OneDof d;
  int32_t ierr = 0;
  RAOCAL(d.kbody, d.kstat, d.rcog, d.rmass, d.kamda, d.ramda, d.rstif, d.rwftrf.data(),
         d.rmotrf.data(), 1, d.rldamp, 0, 6, ierr);
  ASSERT_EQ(ierr, 0);
  for (int f = 0; f < 3; ++f) {
    const double w = d.rwftrf[f];
    // Linear in the table (0.1, 3.0), extrapolated above 3.0.
    const double t = (w - 0.1) / 2.9;
    const double a = 50.0 + t * (20.0 - 50.0), b = 5.0 + t * (35.0 - 5.0);
    const std::complex<double> force(d.rwftrf[4 + 2 * f], d.rwftrf[5 + 2 * f]);
    const std::complex<double> x =
        force / std::complex<double>(1000.0 - w * w * (100.0 + a), w * (b + 2.0));
    EXPECT_NEAR(d.rmotrf[4 + 2 * f], x.real(), 1e-4 * std::abs(x)) << w;
    EXPECT_NEAR(d.rmotrf[5 + 2 * f], x.imag(), 1e-4 * std::abs(x)) << w;
    EXPECT_EQ(d.rmotrf[f], d.rwftrf[f]);
  }
  EXPECT_EQ(d.kstat[kMotionStatus - 1], 1);
  EXPECT_EQ(d.kstat[kMotionStatus + 3 - 1], 1);
  EXPECT_EQ(d.kbody[kMotionPointers + 2 - 1], 5);
  EXPECT_EQ(d.kbody[kMotionFreqs - 1], 3);
}

TEST(MotionTransferFunctions, NotIncreasingTableFailsWithoutStatus) {
  BodyFixture fixture;
  OneDof d;
  d.ramda[1] = 0.1f;
  int32_t ierr = 0;
  RAOCAL(d.kbody, d.kstat, d.rcog, d.rmass, d.kamda, d.ramda, d.rstif, d.rwftrf.data(),
         d.rmotrf.data(), 1, d.rldamp, 0, 6, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(d.kstat[kMotionStatus - 1], 0);
}

// A coupled body with products of inertia and an off-centre centre of gravity against a dense
// complex LAPACK solve of (K - w^2 (MM + A) + i w (B + D)) X = F, MM the rigid-body mass matrix
// written out here from its definition (products of inertia with their sign changed).
TEST(MotionTransferFunctions, CoupledBodyAgainstLapack) {
  BodyFixture fixture;
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int32_t kbody[320] = {}, kstat[70] = {};
  const float rcog[3] = {1.5f, -0.5f, -2.0f};
  const float rmass[7] = {50.0f, 400.0f, 30.0f, 600.0f, -20.0f, 15.0f, 700.0f};
  const int32_t ndir = 2, nfreq = 2;
  kbody[kWaveForceDirs - 1] = ndir;
  kbody[kWaveForceFreqs - 1] = nfreq;
  for (int d = 0; d < 6; ++d)
    kbody[kWaveForcePointers + d - 1] = nfreq + ndir + 1 + d * 2 * ndir * nfreq;
  kbody[kAmdaFreqs - 1] = 2;
  kbody[kAmdaPairs - 1] = 36;
  std::vector<int32_t> kamda;
  std::vector<float> ramda = {0.2f, 2.0f};
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) {
      kamda.insert(kamda.end(), {i, j, static_cast<int32_t>(ramda.size()) + 1});
      const float a = (i == j ? 40.0f : 3.0f) + u(gen), b = (i == j ? 8.0f : 1.0f) + u(gen);
      ramda.insert(ramda.end(), {a, a, b, b});  // constant over frequency
    }
  float rstif[42] = {}, rldamp[36] = {};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) rstif[6 + 6 * j + i] = (i == j ? 2000.0f : 50.0f * u(gen));
    rldamp[7 * i] = 1.0f;
  }
  std::vector<float> rwftrf(nfreq + ndir + 6 * 2 * ndir * nfreq);
  rwftrf[0] = 0.7f, rwftrf[1] = 1.3f, rwftrf[2] = 0.0f, rwftrf[3] = 1.0f;
  for (std::size_t k = 4; k < rwftrf.size(); ++k) rwftrf[k] = 100.0f * u(gen);
  std::vector<float> rmotrf(rwftrf.size());
  int32_t ierr = 0;
  RAOCAL(kbody, kstat, rcog, rmass, kamda.data(), ramda.data(), rstif, rwftrf.data(),
         rmotrf.data(), 1, rldamp, 0, 6, ierr);
  ASSERT_EQ(ierr, 0);

  float mm[6][6] = {};
  const float m = rmass[0], xg = rcog[0], yg = rcog[1], zg = rcog[2];
  const auto sym = [&](int i, int j, float v) { mm[i - 1][j - 1] = mm[j - 1][i - 1] = v; };
  sym(1, 1, m), sym(2, 2, m), sym(3, 3, m);
  sym(1, 5, m * zg), sym(1, 6, -m * yg), sym(2, 4, -m * zg), sym(2, 6, m * xg);
  sym(3, 4, m * yg), sym(3, 5, -m * xg);
  sym(4, 4, rmass[1]), sym(5, 5, rmass[3]), sym(6, 6, rmass[6]);
  sym(4, 5, -rmass[2]), sym(4, 6, -rmass[4]), sym(5, 6, -rmass[5]);
  for (int f = 0; f < nfreq; ++f)
    for (int q = 0; q < ndir; ++q) {
      const float w = rwftrf[f];
      std::complex<float> z[36], x[6];
      for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
          const int p = 3 * (6 * j + i);
          const float a = ramda[kamda[p + 2] - 1], b = ramda[kamda[p + 2] + 1];
          z[6 * j + i] = {rstif[6 + 6 * j + i] - w * w * (mm[i][j] + a),
                          w * (b + rldamp[6 * j + i])};
        }
      for (int d = 0; d < 6; ++d) {
        const int at = kbody[kWaveForcePointers + d - 1] - 1 + 2 * ndir * f + 2 * q;
        x[d] = {rwftrf[at], rwftrf[at + 1]};
      }
      const int n = 6, nrhs = 1;
      int ipiv[6], info = 0;
      cgesv_(&n, &nrhs, z, &n, ipiv, x, &n, &info);
      ASSERT_EQ(info, 0);
      for (int d = 0; d < 6; ++d) {
        const int at = kbody[kWaveForcePointers + d - 1] - 1 + 2 * ndir * f + 2 * q;
        const float tol = 1e-3f * std::abs(x[d]) + 1e-6f;
        EXPECT_NEAR(rmotrf[at], x[d].real(), tol) << f << q << d;
        EXPECT_NEAR(rmotrf[at + 1], x[d].imag(), tol) << f << q << d;
      }
    }
}

// The barge of the example in heave: in long waves the motion follows the wave.
TEST(MotionTransferFunctions, BargeHeaveTendsToOneAtLongPeriods) {
  BodyFixture fixture;
  OneDof d;
  const double rho = 1.025, g = 9.81, awp = 3000.0, draught = 4.0;
  d.rmass[0] = 12300.0f;
  d.ramda[2] = d.ramda[3] = 29000.0f;
  d.ramda[4] = d.ramda[5] = 0.0f;
  d.rstif[6 + 14] = static_cast<float>(rho * g * awp);
  d.rldamp[14] = 0.0f;
  for (int f = 0; f < 3; ++f) {
    const double w = 0.02 * (f + 1);
    d.rwftrf[f] = static_cast<float>(w);
    d.rwftrf[4 + 2 * f] = static_cast<float>(rho * g * awp * std::exp(-w * w / g * draught));
    d.rwftrf[5 + 2 * f] = 0.0f;
  }
  int32_t ierr = 0;
  RAOCAL(d.kbody, d.kstat, d.rcog, d.rmass, d.kamda, d.ramda, d.rstif, d.rwftrf.data(),
         d.rmotrf.data(), 1, d.rldamp, 0, 6, ierr);
  EXPECT_NEAR(d.rmotrf[4], 1.0f, 2e-3f);
  EXPECT_NEAR(d.rmotrf[8], 1.0f, 1e-2f);
  EXPECT_NEAR(d.rmotrf[5], 0.0f, 1e-6f);
}

TEST(FullPivoting, SolvesAndInvertsAndFindsSingular) {
  BodyFixture fixture;
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  const int n = 5;
  float a[25], a0[25], b[10], b0[10];
  int32_t work[15], info = 0;
  for (int k = 0; k < 25; ++k) a0[k] = a[k] = u(gen) + (k % 6 == 0 ? 3.0f : 0.0f);
  for (int k = 0; k < 10; ++k) b0[k] = b[k] = u(gen);
  SOLVE_FULL_PIVOTING(a, n, n, b, 2, info, work);
  ASSERT_EQ(info, 1);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < n; ++i) {
      float r = 0;
      for (int j = 0; j < n; ++j) r += a0[j * n + i] * b[c * n + j];
      EXPECT_NEAR(r, b0[c * n + i], 1e-5f);
    }
  // a holds the inverse: a0 a = I.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float r = 0;
      for (int k = 0; k < n; ++k) r += a0[k * n + i] * a[j * n + k];
      EXPECT_NEAR(r, i == j ? 1.0f : 0.0f, 1e-5f);
    }
  float s[4] = {1, 2, 2, 4}, rhs[2] = {1, 1};
  SOLVE_FULL_PIVOTING(s, 2, 2, rhs, 1, info, work);
  EXPECT_EQ(info, 2);
}

// A singular heave equation (zero damping at the natural frequency) is reported, and the values
// left are stored.
TEST(MotionTransferFunctions, SingularSystemIsReported) {
  BodyFixture f;
  float am[36] = {}, bd[36] = {}, k[36] = {}, zero36[36] = {};
  float force[12] = {}, zero12[12] = {}, x[12];
  for (int i = 0; i < 6; ++i) am[7 * i] = 1.0f, k[7 * i] = 4.0f;
  force[4] = 1.0f;
  CMOTV(2.0f, am, bd, zero36, k, force, zero12, 0, 4, x);
  EXPECT_NE(f.print().find("\n\n\n\n     *** THE COEFFICIENT MATRIX IN CMOT IS SINGULAR ***\n\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork::pelgir
