// The integrators on an undamped spring-mass body against the closed form: the order of each
// scheme from a table of sub-step lengths, the sub-step division, the energy over 100 periods
// within the bound of the scheme's own amplification matrix, the bodies that are not
// integrated, the refused method, and the wave-load evaluations per block step.
#include "programs/ruvota/integrators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dynamics/body_state.h"
#include "dynamics/euler_step.h"
#include "dynamics/test/equation_system_fixture.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/per_step_preparation.h"

namespace vork {
namespace {

using equation_test::Fixture;
using equation_test::Model;
using testing::kOut;

constexpr double kMass = 2.0e3;
constexpr double kOmega = 0.8;                      // [rad/T]
constexpr double kStiffness = kMass * kOmega * kOmega;
constexpr double kX0 = 1.5, kZ0 = -0.4;             // start offsets in surge and heave [L]

// The spring pulls body 1 back to the origin in surge and heave; the evaluation times are
// recorded.
const double* g_state = nullptr;
std::vector<double> g_times;
void spring(int32_t /*module*/, int32_t ib, double time, double /*dt*/, int32_t /*iter*/,
            int32_t /*icall*/, double* force, float* /*stiffness*/, int32_t /*lpu*/,
            int32_t& ierr) {
  for (int32_t i = 0; i < 18; ++i) force[i] = 0;
  const double* s = g_state + kStateWords * (ib - 1);
  force[0] = -kStiffness * s[0];
  force[2] = -kStiffness * s[2];
  force[5] = -kStiffness * 100 * s[5];  // a yaw spring, for the bodies that keep their angles
  if (ib == 1) g_times.push_back(time);
  ierr = 0;
}

struct SpringRun {
  Fixture f;
  TestPrintTable tp;
  int32_t* motmod = nullptr;
  int32_t calc[kCalcIntWords] = {};
  float real[kSimRealWords] = {};
  int32_t ierr = 0;

  explicit SpringRun(int32_t nbody = 1) : f(model(nbody)) {
    for (int32_t n : {int32_t{kStateArray}, int32_t{kStatewArray}, int32_t{kStatotArray}, 673}) f.make<double>(n, 12 * nbody, 2);
    for (int32_t n : {int32_t{kGammaArray}, int32_t{kGammawArray}, 714}) f.make<double>(n, 9 * nbody, 2);
    for (int32_t n : {int32_t{kAccglbArray}, int32_t{kVellocArray}, 674, 715, 718}) f.make<double>(n, 6 * nbody, 2);
    f.make<int32_t>(kIauxaxArray, nbody, 1);
    motmod = f.make<int32_t>(kMotmod, nbody, 1);
    f.make<float>(kConstantArray, 20, 1)[0] = 9.81f;
    f.make<float>(kPosini, 6 * nbody, 1);
    // The result store of the time domain, with no channel stored.
    const int32_t cols = kResponseKindSlots * (nbody + 1);
    f.make<int32_t>(kChannelKindArray, cols, 1);
    f.make<int32_t>(kMethodArray, 2 * cols, 1);
    f.make<int32_t>(kStoredChannelArray, 2 * cols, 1);
    f.make<int32_t>(kChannelCodeArray, 1, 1);
    int32_t* counts = f.make<int32_t>(kCalcIntArray, kCalcIntWords, 1);
    counts[kNresp - 1] = kResponseKindSlots;
    counts[kBlockSteps - 1] = 1;
    counts[kIstop - 1] = 1000000;
    f.make<float>(kSimRealArray, kSimRealWords, 1);
    f.make<float>(kBlockBufferArray, 1, 1);
    const float mass[7] = {static_cast<float>(kMass), 1e5f, 0, 1e5f, 0, 0, 1e5f};
    const float cog[3] = {0, 0, 0}, pos[6] = {};
    for (int32_t b = 0; b < nbody; ++b) {
      motmod[b] = kSixDofClass;
      MASMAT(kSixDofClass, mass, nullptr, 0, 0, nullptr, nullptr, 0, nullptr, cog,
             f.models + kMassModelWords * b, nullptr, nullptr, 0, nullptr, pos, 0, nullptr,
             nullptr, b + 1, kOut, ierr);
    }
    GEN_EQAMS(f.ws(), reinterpret_cast<double*>(f.ws()), f.ipdms.data(), kOut, ierr);
    EXPECT_EQ(ierr, 0);
    double* s = doubles(kStateArray);
    for (int32_t b = 0; b < nbody; ++b) s[12 * b] = kX0, s[12 * b + 2] = kZ0;
    refresh();
    g_state = s;
    g_times.clear();
    body_force_sum().sum = spring;
  }
  static Model model(int32_t nbody) {
    Model m;
    m.nbody = nbody;
    return m;
  }
  double* doubles(int32_t n) { return &dw(f.ws(), f.ipdms[n - 1]); }
  void refresh() {
    const int32_t one = kRefreshRotation;
    for (int32_t b = 0; b < f.m.nbody; ++b)
      UPDATE_BODY_TRANSFORMS(1, &one, doubles(kStateArray) + 12 * b,
                             doubles(kGammaArray) + 9 * b, doubles(kVellocArray) + 6 * b);
  }
  void set(int32_t method, double dt, int32_t nextra) {
    calc[kIntmet - 1] = method;
    calc[kNextra - 1] = nextra;
    calc[kNiter - 1] = 1;
    real[kDt - 1] = static_cast<float>(dt);
    real[kBeta - 1] = 1.0f / 6;
    real[kGamma - 1] = 0.5f;
  }
  int32_t step(int32_t m) {
    int32_t e = 0;
    STEP(f.ws(), f.ipdms.data(), 1, m, calc, real, f.m.nbody, motmod, tp, kOut, e);
    return e;
  }
  // Runs to time `t_end` and returns the surge error against x0 cos(w t).
  double surge_error(int32_t method, double dt, int32_t nextra, double t_end) {
    set(method, dt, nextra);
    const int32_t steps = static_cast<int32_t>(std::lround(t_end / dt));
    for (int32_t m = 1; m <= steps; ++m) EXPECT_EQ(step(m), 0);
    return std::abs(doubles(kStateArray)[0] - kX0 * std::cos(kOmega * steps * dt));
  }
};

// The time step as a float, since the parameters hold it in single precision.
double single(double dt) { return static_cast<float>(dt); }

TEST(Integrators, EachSchemeConvergesWithItsOrder) {
  struct Case {
    int32_t method;
    double dt;
    int32_t nextra;
    double order;
  };
  // The sub-step h = DT / NEXTRA halves from row to row of a method.
  const Case cases[] = {
      {kEulerMethod, 0.25, 1, 1},      {kEulerMethod, 0.25, 2, 1},
      {kRungeKuttaMethod, 0.25, 1, 2}, {kRungeKuttaMethod, 0.5, 4, 2},
      {kNewmarkMethod, 0.25, 1, 2},    {kNewmarkMethod, 0.25, 2, 2},
  };
  const double t_end = 10.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "method " << c.method << " DT " << c.dt << " NEXTRA "
                                    << c.nextra);
    testing::ScopedRuntime rt;
    SpringRun coarse;
    const double e1 = coarse.surge_error(c.method, single(c.dt), c.nextra, t_end);
    SpringRun fine;
    const double e2 = fine.surge_error(c.method, single(c.dt), 2 * c.nextra, t_end);
    const double ratio = e1 / e2;
    EXPECT_GT(ratio, 0.8 * std::pow(2.0, c.order));
    EXPECT_LT(ratio, 1.25 * std::pow(2.0, c.order));
    // And the error itself is of the scheme's size: (w h)^p times the amplitude and the phase.
    const double wh = kOmega * c.dt / c.nextra;
    EXPECT_LT(e1, kX0 * kOmega * t_end * std::pow(wh, c.order));
  }
}

// Sub-steps are the same motion as steps of their length.
TEST(Integrators, SubStepsEqualShorterSteps) {
  for (int32_t method : {kEulerMethod, kRungeKuttaMethod, kNewmarkMethod}) {
    SCOPED_TRACE(method);
    testing::ScopedRuntime rt;
    SpringRun a;
    a.set(method, 0.5, 4);
    for (int32_t m = 1; m <= 8; ++m) ASSERT_EQ(a.step(m), 0);
    const std::vector<double> coarse(a.doubles(kStateArray), a.doubles(kStateArray) + 12);
    SpringRun b;
    b.set(method, 0.125, 1);
    for (int32_t m = 1; m <= 32; ++m) ASSERT_EQ(b.step(m), 0);
    for (int32_t j = 0; j < 12; ++j) EXPECT_NEAR(coarse[j], b.doubles(kStateArray)[j], 1e-12);
  }
}

// The evaluation times of step 3 with DT 0.5 and NEXTRA 4: each sub-step at its start and,
// for the two-stage schemes, at its end, the last end at 1.5 exactly.
TEST(Integrators, EvaluationTimesOfTheSubSteps) {
  testing::ScopedRuntime rt;
  SpringRun r;
  r.set(kRungeKuttaMethod, 0.5, 4);
  ASSERT_EQ(r.step(3), 0);
  const std::vector<double> expected = {1.0, 1.125, 1.125, 1.25, 1.25, 1.375, 1.375, 1.5};
  EXPECT_EQ(g_times, expected);
  g_times.clear();
  r.set(kEulerMethod, 0.5, 4);
  ASSERT_EQ(r.step(3), 0);
  EXPECT_EQ(g_times, (std::vector<double>{1.0, 1.125, 1.25, 1.375}));
  const SubStep last = sub_step(3, 0.5, 4, 4);
  EXPECT_EQ(last.t1, 1.5);
  EXPECT_EQ(last.t0, 1.375);
}

// The scheme's amplification matrix for x'' = -w^2 x, written from the method's formulas, and
// its spectral radius.
double spectral_radius(int32_t method, double h) {
  const double w2 = kOmega * kOmega;
  // Columns: the step's response to (x, v) = (1, 0) and (0, 1).
  double m[2][2];
  for (int32_t c = 0; c < 2; ++c) {
    const double x = c == 0 ? 1 : 0, v = c == 0 ? 0 : 1;
    const double a0 = -w2 * x;
    double x1 = 0, v1 = 0;
    if (method == kEulerMethod) {
      v1 = v + h * a0;
      x1 = x + h * v1;
    } else if (method == kRungeKuttaMethod) {
      const double a1 = -w2 * (x + h * v + h * h / 4 * a0);
      x1 = x + h * v + h * h * (a0 / 3 + a1 / 6);
      v1 = v + h * (a0 + a1) / 2;
    } else {
      const double a1 = -w2 * (x + h * v + h * h / 2 * a0);
      x1 = x + h * v + h * h * (a0 / 3 + a1 / 6);
      v1 = v + h * (a0 + a1) / 2;
    }
    m[0][c] = x1, m[1][c] = v1;
  }
  const double tr = m[0][0] + m[1][1], det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const std::complex<double> d = std::sqrt(std::complex<double>(tr * tr / 4 - det));
  return std::max(std::abs(tr / 2 + d), std::abs(tr / 2 - d));
}

TEST(Integrators, EnergyOverAHundredPeriodsStaysWithinTheSchemesBound) {
  const double period = 2 * M_PI / kOmega;
  const double dt = single(period / 40);
  const int32_t steps = 100 * 40;
  for (int32_t method : {kEulerMethod, kRungeKuttaMethod, kNewmarkMethod}) {
    SCOPED_TRACE(method);
    testing::ScopedRuntime rt;
    SpringRun r;
    r.set(method, dt, 1);
    const auto energy = [&] {
      const double* s = r.doubles(kStateArray);
      return 0.5 * kMass * (s[6] * s[6] + s[8] * s[8]) + 0.5 * kStiffness * (s[0] * s[0] + s[2] * s[2]);
    };
    const double e0 = energy();
    double worst = 0;
    for (int32_t m = 1; m <= steps; ++m) {
      ASSERT_EQ(r.step(m), 0);
      worst = std::max(worst, std::abs(energy() / e0 - 1));
    }
    // Growth by the spectral radius per step, and the oscillation of order w h within a period
    // that the non-orthogonal eigenvectors of the step give.
    const double rho = spectral_radius(method, dt);
    const double bound = std::abs(std::pow(rho, 2 * steps) - 1) + 2 * kOmega * dt;
    EXPECT_LT(worst, bound);
    // The Runge-Kutta-Nystrom step keeps it within a few percent at 40 steps a period; the
    // explicit Newmark corrector grows faster (its spectral radius is larger).
    if (method == kRungeKuttaMethod) {
      EXPECT_LT(worst, 0.05);
    }
  }
}

// A body of type 4 keeps its state, a body of DOF class 2 its angles; the other body moves.
TEST(Integrators, BodiesThatAreNotIntegratedKeepTheirValues) {
  for (int32_t method : {kEulerMethod, kRungeKuttaMethod, kNewmarkMethod}) {
    SCOPED_TRACE(method);
    testing::ScopedRuntime rt;
    SpringRun r(3);
    int32_t* bodies = &iw(r.f.ws(), r.f.ipdms[kIkbdy - 1]);
    bodies[equation_test::kLrec * 1 + kBodyType - 1] = kMotionInputBody;
    r.motmod[2] = kThreeDofClass;
    double* s = r.doubles(kStateArray);
    s[12 * 2 + 5] = 0.2;  // a yaw the spring would turn back
    s[12 * 1 + 5] = 0.2;
    r.refresh();
    const std::vector<double> body2(s + 12, s + 24);
    r.set(method, 0.2, 2);
    for (int32_t m = 1; m <= 5; ++m) ASSERT_EQ(r.step(m), 0);
    for (int32_t j = 0; j < 12; ++j) {
      EXPECT_EQ(s[12 + j], body2[j]) << j;
    }
    EXPECT_EQ(s[24 + 5], 0.2);
    EXPECT_EQ(s[24 + 11], 0.0);
    EXPECT_LT(s[24], kX0);
    EXPECT_LT(s[0], kX0);
  }
}

TEST(Integrators, AnUnknownMethodFailsTheStep) {
  testing::ScopedRuntime rt;
  SpringRun r;
  r.set(4, 0.5, 1);
  EXPECT_EQ(r.step(1), -1);
  fio::flush_all();
  EXPECT_NE(rt->captured().find("STEP"), std::string::npos);
  EXPECT_TRUE(g_times.empty());
  r.set(kRungeKuttaMethod, 0.5, 0);  // no sub-step
  EXPECT_EQ(r.step(1), 0);
  EXPECT_TRUE(g_times.empty());
  EXPECT_EQ(r.doubles(kStateArray)[0], kX0);
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The rows of wave loads evaluated per step in blocks of 100, with NEXTRA 2 or with an
// integrator that evaluates at the step's end: 3 at a block's first step, 2 between, 1 at its
// last; a run starting inside a block evaluates 3 at its first step, as far as the block
// reaches. NEXTRA 1 with evaluations at the step's start only: 1.
TEST(WaveLoadEvaluations, PerBlockStep) {
  struct Case {
    int32_t nextra;
    bool ends;
    int32_t k;
    bool first;
    int32_t n;
  };
  for (const Case& c :
       {Case{1, false, 1, true, 1}, Case{1, false, 50, false, 1}, Case{1, true, 1, true, 3},
        Case{1, true, 50, false, 2}, Case{1, true, 100, false, 1}, Case{2, false, 1, false, 3},
        Case{2, true, 2, false, 2}, Case{2, false, 99, false, 2}, Case{2, false, 100, false, 1},
        Case{2, false, 50, true, 3}, Case{2, false, 99, true, 2}, Case{2, false, 100, true, 1},
        Case{4, false, 1, true, 3}})
    EXPECT_EQ(wave_load_evaluations(c.nextra, c.ends, c.k, 100, c.first), c.n)
        << c.nextra << " " << c.ends << " " << c.k << " " << c.first;
}

}  // namespace
}  // namespace vork
