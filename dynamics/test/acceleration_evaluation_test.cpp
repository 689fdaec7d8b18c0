// The evaluation road end to end on a real equation system: bodies under constant forces follow
// the closed form of the semi-implicit Euler step, the overflow guard stops with its re-entry,
// and an unprepared force sum or an illegal module code is refused.
#include <gtest/gtest.h>

#include <string>

#include "dynamics/articulated_motion.h"
#include "dynamics/euler_step.h"
#include "dynamics/motion_preparation.h"
#include "dynamics/test/equation_system_fixture.h"
#include "forces/catenary_element.h"
#include "forces/module/force_module.h"
#include "forces/test/federation_fake.h"
#include "forces/winch.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "lines/characteristic_table.h"

namespace vork {
namespace {

using equation_test::Fixture;
using equation_test::Model;
using testing::kOut;
using testing::printed;

constexpr double kMass = 2.0e3, kIzz = 5.0e4;
constexpr double kFx = 400, kFz = -100, kMz = 2.5e3;

// Body 1 takes a constant force in x and z, body 2 a constant yaw moment. Roll and pitch stay
// zero, so body and global axes turn only about z and both motions are exact for the step.
double g_scale = 1.0;
int32_t g_calls = 0;
void constant_forces(int32_t /*module*/, int32_t ib, double /*time*/, double /*dt*/,
                     int32_t iter, int32_t icall, double* force, float* /*stiffness*/,
                     int32_t /*lpu*/, int32_t& ierr) {
  ++g_calls;
  EXPECT_EQ(iter, 0);
  EXPECT_EQ(icall, 1);
  for (int32_t i = 0; i < 18; ++i) force[i] = 0;
  if (ib == 1) force[0] = kFx * g_scale, force[12 + 2] = kFz * g_scale;  // the vectors add up
  if (ib == 2) force[6 + 5] = kMz * g_scale;
  ierr = 0;
}

Model two_bodies() {
  Model m;
  m.nbody = 2;
  m.module = kStaticModule;
  return m;
}
Model surge_only() {
  Model m;
  m.nbody = 1;
  m.module = kStaticModule;
  m.eliminated = {{2, 3, 4, 5, 6}};
  return m;
}

struct EulerRun {
  Fixture f;
  TestPrintTable tp;
  int32_t* motmod = nullptr;
  int32_t ierr = 0;
  explicit EulerRun(bool prepare = true, Model model = two_bodies(), float mass_of = kMass,
                    float izz = kIzz)
      : f(std::move(model)) {
    for (int32_t n : {kStateArray, kStatewArray}) f.make<double>(n, 24, 2);
    for (int32_t n : {kGammaArray, kGammawArray}) f.make<double>(n, 18, 2);
    for (int32_t n : {kAccglbArray, kVellocArray}) f.make<double>(n, 12, 2);
    f.make<int32_t>(kIauxaxArray, 2, 1);
    motmod = f.make<int32_t>(kMotmod, 2, 1);
    motmod[0] = motmod[1] = kSixDofClass;
    f.make<float>(kConstantArray, 20, 1)[0] = 9.81f;
    f.make<float>(kPosini, 12, 1);
    double* gamma = doubles(kGammaArray);
    for (int32_t b = 0; b < f.m.nbody; ++b) gamma[9 * b] = gamma[9 * b + 4] = gamma[9 * b + 8] = 1;
    // Rigid bodies about their centres: mass on the translations, inertia Izz about z.
    const float mass[7] = {mass_of, 1e4f, 0, 2e4f, 0, 0, izz};
    const float cog[3] = {0, 0, 0}, pos[6] = {};
    for (int32_t b = 0; b < f.m.nbody; ++b) {
      MASMAT(kSixDofClass, mass, nullptr, 0, 0, nullptr, nullptr, 0, nullptr, cog,
             f.models + kMassModelWords * b, nullptr, nullptr, 0, nullptr, pos, 0, nullptr,
             nullptr, b + 1, kOut, ierr);
    }
    GEN_EQAMS(f.ws(), reinterpret_cast<double*>(f.ws()), f.ipdms.data(), kOut, ierr);
    EXPECT_EQ(ierr, 0);
    body_force_sum().sum = prepare ? constant_forces : nullptr;
    g_scale = 1.0;
    g_calls = 0;
  }
  double* doubles(int32_t n) { return &dw(f.ws(), f.ipdms[n - 1]); }
  int32_t step(double t, double dt, int32_t module = kStaticModule) {
    int32_t istore = 0, e = 0;
    EULMOD(f.ws(), f.ipdms.data(), t, 1, 1, 1, 1, dt, f.m.nbody, motmod, istore, module, tp,
           kOut, e);
    return e;
  }
};

TEST(Eulmod, ConstantForcesFollowTheClosedFormOfTheStep) {
  testing::ScopedRuntime rt;
  EulerRun r;
  const double dt = 0.1;
  constexpr int32_t kSteps = 25;
  for (int32_t n = 0; n < kSteps; ++n) ASSERT_EQ(r.step(n * dt, dt), 0) << n;
  EXPECT_EQ(g_calls, 2 * kSteps);
  const double* s = r.doubles(kStateArray);
  const double tri = dt * dt * kSteps * (kSteps + 1) / 2.0;
  const double expected[2][12] = {
      {kFx / kMass * tri, 0, kFz / kMass * tri, 0, 0, 0, kSteps * kFx / kMass * dt, 0,
       kSteps * kFz / kMass * dt, 0, 0, 0},
      {0, 0, 0, 0, 0, kMz / kIzz * tri, 0, 0, 0, 0, 0, kSteps * kMz / kIzz * dt}};
  for (int32_t b = 0; b < 2; ++b) {
    for (int32_t j = 0; j < 12; ++j) {
      EXPECT_NEAR(s[12 * b + j], expected[b][j], 1e-9 * (1 + std::abs(expected[b][j])))
          << "body " << b + 1 << " word " << j + 1;
    }
  }
  // The yaw of body 2 is in GAMMA too, and its body-axis rate in VELLOC.
  const double yaw = expected[1][5];
  EXPECT_NEAR(r.doubles(kGammaArray)[9], std::cos(yaw), 1e-12);
  EXPECT_NEAR(r.doubles(kVellocArray)[6 + 5], expected[1][11], 1e-12);
}

TEST(Glbacc, OverflowStopsAfterOneDiagnosticReEntry) {
  EulerRun r;
  g_scale = 1e9;  // body 1 far beyond 1000 g
  int32_t e = 0;
  const std::string out = printed([&] {
    body_force_sum().sum = constant_forces;  // in the runtime of the print
    e = r.step(0, 0.1);
  });
  EXPECT_EQ(e, -1);
  EXPECT_EQ(g_calls, 4);  // both bodies, then both again on the re-entry
  const size_t heading = out.find("*** ERROR, CLOSE TO OVERFLOW, SIMULATION TERMINATED");
  ASSERT_NE(heading, std::string::npos) << out;
  EXPECT_EQ(out.find("CLOSE TO OVERFLOW", heading + 20), std::string::npos) << out;
  for (const char* name : {"GLBACC", "EULMOD"}) EXPECT_NE(out.find(name), std::string::npos);
  // The failed step leaves the state where it was.
  for (int32_t j = 0; j < 24; ++j) EXPECT_EQ(r.doubles(kStateArray)[j], 0.0) << j;
}

TEST(Glbacc, RefusesAnUnpreparedForceSumAndAnIllegalModule) {
  struct Case {
    bool prepare;
    int32_t module;
    const char* text;
  };
  const Case cases[] = {
      {false, kStaticModule, "force sums of the bodies are not prepared"},
      {true, 4, "ERROR IN MODULE PARAMETER, MODULE =      4\nMODULE = 2 OR = 3 ONLY\n"},
  };
  for (const Case& k : cases) {
    EulerRun r(k.prepare);
    int32_t e = 0;
    const std::string out = printed([&] {
      body_force_sum().sum = k.prepare ? constant_forces : nullptr;
      e = r.step(0, 0.1, k.module);
    });
    EXPECT_EQ(e, -1) << k.text;
    EXPECT_NE(out.find(k.text), std::string::npos) << out;
    EXPECT_NE(out.find("SYMATR"), std::string::npos) << out;
  }
}

// A catenary line by its characteristic table, tension T = 1000 + 2 XH + ZV at a constant line
// angle of 0.5 rad below the horizontal, so that the horizontal pull T cos(0.5) grows with XH.
struct TableLine {
  static constexpr int32_t kA = 5, kB = 2;
  std::vector<int32_t> k = std::vector<int32_t>(40, 0);
  std::vector<float> r = std::vector<float>(14 + kA + kB + 4 * kA * kB + 1, 0.0f);
  TableLine() {
    k[kLineType - 1] = 4;
    k[kLineActive - 1] = 1;
    k[kLineHorizontalPoints - 1] = kA;
    k[kLineVerticalPoints - 1] = kB;
    float* xs = &r[14];
    float* zs = xs + kA;
    float* t = zs + kB;
    for (int32_t i = 0; i < kA; ++i) xs[i] = 100.0f + 100.0f * i;
    zs[0] = 50, zs[1] = 150;
    for (int32_t j = 0; j < kB; ++j) {
      for (int32_t i = 0; i < kA; ++i) {
        t[j * kA + i] = 1000 + 2 * xs[i] + zs[j];
        t[2 * kA * kB + j * kA + i] = 0.5f;
      }
    }
    // The fairlead at the body origin, the anchor 100 below it, towards -x.
    r[kLineAnchor - 1] = -300, r[kLineAnchor] = 0, r[kLineAnchorDepth - 1] = -100;
  }
};

TableLine* g_line = nullptr;
const double* g_state = nullptr;
const double* g_gamma = nullptr;
constexpr double kCurrentForce = 1500;  // along +x [F]
constexpr double kDamping = 2.65;       // about critical for mass 1 on the line's stiffness

void line_and_current(int32_t module, int32_t ib, double time, double dt, int32_t iter,
                      int32_t /*icall*/, double* force, float* /*stiffness*/, int32_t lpu,
                      int32_t& ierr) {
  for (int32_t i = 0; i < 18; ++i) force[i] = 0;
  double tension = 0;
  FOCAT(static_cast<float>(time), 1, g_line->k.data(), g_line->r.data(), nullptr, g_state,
        g_gamma, force, tension, static_cast<float>(dt), nullptr, kStaticTableMode, 0, iter,
        module, ib, 1, 1, 1, 0, 0, lpu, ierr);
  force[6] = kCurrentForce;
  force[12] = -kDamping * g_state[kStateU];
}

TEST(Eulmod, BodyOnACatenaryLineRelaxesToTheDistanceOfItsPull) {
  testing::ScopedRuntime rt;
  EulerRun r(true, surge_only(), 1.0f, 1.0f);
  TableLine line;
  g_line = &line;
  g_state = r.doubles(kStateArray);
  g_gamma = r.doubles(kGammaArray);
  body_force_sum().sum = line_and_current;
  const double dt = 0.05;
  for (int32_t n = 0; n < 2000; ++n) ASSERT_EQ(r.step(n * dt, dt), 0) << n;
  float h = 0;
  int32_t ierr = 0;
  HDISTE(line.k.data(), line.r.data(), static_cast<float>(kCurrentForce), 100, h, 0, nullptr,
         nullptr, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  const double closed = (kCurrentForce / std::cos(0.5) - 1100) / 2;  // the table is exact
  EXPECT_NEAR(h, closed, 0.05);
  EXPECT_NEAR(g_state[kStateX] + 300, h, 0.05);
  EXPECT_NEAR(g_state[kStateU], 0, 1e-6);
  for (int32_t j : {1, 2, 3, 4, 5}) EXPECT_EQ(g_state[j], 0) << j;  // held DOFs stay put
}

// ---- The time domain: everything the bodies need before the force sums -------------------

constexpr int32_t kKinds = 33, kRows = 4;

// A master body 1 with an articulated member, body 2, fixed 3 along the master's x axis (its six
// DOFs prescribed); a wave-frequency surge of 0.5 on body 1 from the stored series; an interval
// winch (coupling point 1, speed 1 from t = 0 within an acceleration limit of 10) and a point
// that follows the federation (point 2).
Model master_and_member() {
  Model m;
  m.nbody = 2;
  m.module = kTimeDomainModule;
  m.eliminated = {{}, {1, 2, 3, 4, 5, 6}};
  return m;
}

struct TimeDomainRun : EulerRun {
  float* point_reals = nullptr;
  testing::FederationFake fed;
  TimeDomainRun() : EulerRun(true, master_and_member()) {
    int32_t* ikey = &iw(f.ws(), f.ipdms[kKeyArray - 1]);
    int32_t* counts = f.make<int32_t>(657, 20, 1);
    counts[1] = 100, counts[7] = kKinds, counts[9] = kRows;  // NSTEP, NKIND, LDIM
    f.make<float>(658, 4, 1)[0] = 0.1f;                      // DTSIM
    int32_t* selection = f.make<int32_t>(kStorageSelectionArray, kKinds * 2, 1);
    int32_t* methods = f.make<int32_t>(kStorageMethodArray, 2 * kKinds * 2, 1);
    int32_t* reqtab = f.make<int32_t>(655, 2 * kKinds * 2, 1);
    int32_t* codes = f.make<int32_t>(656, 6, 1);
    float* resbuf = f.make<float>(660, kRows * 6, 1);
    for (int32_t n : {kStatotArray}) f.make<double>(n, 24, 2);
    f.make<double>(kGamtotArray, 18, 2);
    for (int32_t n : {kVeltotArray, kAcctotArray}) f.make<double>(n, 12, 2);
    const int32_t slot = kWaveMotionKind - 1;  // body 1
    selection[slot] = 1;
    methods[2 * slot + 1] = kWaveMotionStored;
    reqtab[2 * slot] = 6, reqtab[2 * slot + 1] = 1;
    for (int32_t j = 0; j < 6; ++j) codes[j] = j + 1;
    for (int32_t row = 0; row < kRows; ++row) resbuf[row] = 0.5f;  // surge, column 1

    // The member, by the names of the bodies.
    int32_t i = 0, ierr = 0;
    NS_INIT(26, ierr);
    NS_CREATE(1, 4, 8, 0, ierr);
    NS_CREATE(25, 4, 8, 0, ierr);
    NS_CREATE(26, 4, 8, 0, ierr);
    int32_t arm = 0, fixed = 0, master = 0;
    for (std::string name : {"MASTER", "ARM"}) NS_ADD_ID(name, i, 1, ierr);
    NS_ADD_ID(std::string("ARM"), arm, kMemberNamespace, ierr);
    NS_ADD_ID(std::string("FIXED"), fixed, kMemberNamespace, ierr);
    NS_ADD_ID(std::string("MASTER"), master, kMasterNamespace, ierr);
    EXPECT_EQ(ierr, 0);
    ikey[kMemberCount - 1] = 1;
    ikey[kMemberRealWords - 1] = kMemberFixedReals;
    int32_t* members = f.make<int32_t>(kMemberArray, kMemberColumns, 1);
    MemberTable<int32_t> t(members, 1);
    t(1, kMemberRealStart) = 1, t(1, kMemberName) = arm, t(1, kMemberMaster) = master;
    t(1, kMemberMode) = kSlideX, t(1, kMemberControl) = fixed;
    f.make<float>(kMemberReals, kMemberFixedReals, 1)[kMemberMasterPoint - 1] = 3;

    ikey[kCouplingPointCount - 1] = 2;
    ikey[kNikcpt - 1] = kCouplingPointRecordWords;
    ikey[kNikcpl - 1] = kCouplingRecordWords;
    ikey[kHlaFlag - 1] = 1;
    int32_t* points = f.make<int32_t>(kCouplingPointArray, 2 * kCouplingPointRecordWords, 1);
    point_reals = f.make<float>(kCouplingPointReals, 80, 1);
    f.make<int32_t>(kKcpl, kCouplingRecordWords, 1);
    f.make<double>(kRcpl, 8, 2);
    CouplingPointRecord<int32_t> winch(points, 1), federated(points, 2);
    winch[kPointDataStart] = 1, winch[kPointWinch] = kPredefinedRunning;
    winch[kPointRunIntervals] = 1;
    federated[kPointDataStart] = 21, federated[kPointHlaControl] = 1;
    const float w[15] = {0, 0, 0, 10, 2, 5, 50, 0, 0, 0, 0, 0, 0, 100, 1};
    std::copy(w, w + 15, point_reals);
    fed.values[{fed.object(kHlaControlledPoint, 2), fed.attribute(kHlaControlledPoint, kHlaPosition)}] =
        {5, 6, 7, 0, 0, 0};
    fed.values[{fed.object(kHlaControlledPoint, 2), fed.attribute(kHlaControlledPoint, kHlaVelocity)}] =
        {1, 0, 0, 0, 0, 0};
  }
};

// What the force sum sees of the prepared bodies, at its call for body 1.
struct Seen {
  double member_offset = 0, member_velocity = 0, master_velocity = 0;
  double total_surge = 0;  // STATOT x less STATE x of body 1
  float run_length = 0, federated_x = 0;
  int32_t step_word = 0;
};
Seen g_seen;
TimeDomainRun* g_run = nullptr;

void pull_both(int32_t /*module*/, int32_t ib, double /*time*/, double /*dt*/, int32_t /*iter*/,
               int32_t /*icall*/, double* force, float* /*stiffness*/, int32_t /*lpu*/,
               int32_t& ierr) {
  ++g_calls;
  for (int32_t i = 0; i < 18; ++i) force[i] = 0;
  force[0] = kFx;
  ierr = 0;
  if (ib != 1) return;
  const double* s = g_run->doubles(kStateArray);
  g_seen.member_offset = s[12] - s[0];
  g_seen.member_velocity = s[12 + 6];
  g_seen.master_velocity = s[6];
  g_seen.total_surge = g_run->doubles(kStatotArray)[0] - s[0];
  g_seen.run_length = g_run->point_reals[kWinchRunLength - 1];
  g_seen.federated_x = g_run->point_reals[20];
  g_seen.step_word = force_module().info_word(kStorStep);
}

TEST(Eulmod, TimeDomainStepPreparesTheBodiesBeforeTheForceSums) {
  testing::ScopedRuntime rt;
  TimeDomainRun r;
  g_run = &r;
  r.fed.install();
  body_force_sum().sum = pull_both;
  const double dt = 0.1;
  int32_t istore = 0, e = 0;
  EULMOD(r.f.ws(), r.f.ipdms.data(), 0.0, 1, 7, 1, 1, dt, 2, r.motmod, istore,
         kDynamicForceModule, r.tp, kOut, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(g_seen.member_offset, 3.0);  // placed before the sums
  EXPECT_EQ(g_seen.total_surge, 0.5);
  EXPECT_EQ(g_seen.run_length, 0.0f);  // not started at t = 0
  EXPECT_EQ(g_seen.federated_x, 5.0f);
  EXPECT_EQ(g_seen.step_word, 7);
  // The member's element acts on the master: (F + F) / (m + m) along x.
  const double a = 2 * kFx / (2 * kMass);
  EXPECT_NEAR(r.doubles(kStateArray)[6], a * dt, 1e-12);
  EULMOD(r.f.ws(), r.f.ipdms.data(), dt, 2, 8, 1, 1, dt, 2, r.motmod, istore,
         kDynamicForceModule, r.tp, kOut, e);
  ASSERT_EQ(e, 0);
  // Placed from the moved master, in single precision.
  EXPECT_NEAR(g_seen.member_offset, 3.0, 1e-6);
  EXPECT_NEAR(g_seen.member_velocity, a * dt, 1e-8);  // the master's velocity
  EXPECT_NEAR(g_seen.run_length, 0.1f, 1e-7f);          // speed 1 for 0.1
  EXPECT_NEAR(r.doubles(kStateArray)[6], 2 * a * dt, 1e-12);
}

TEST(Eulmod, TimeDomainStepRefusesMissingArraysAndStopsAtAFailedPreparation) {
  {
    EulerRun r;
    const std::string out = printed([&] {
      body_force_sum().sum = constant_forces;
      EXPECT_EQ(r.step(0, 0.1, kDynamicForceModule), -1);
    });
    EXPECT_NE(out.find(" *** The time-domain array  653 is not prepared for this evaluation"),
              std::string::npos) << out;
    EXPECT_NE(out.find("VORK_BODY"), std::string::npos) << out;
    EXPECT_EQ(g_calls, 0);
  }
  testing::ScopedRuntime rt;  // the member's names live in the runtime
  TimeDomainRun r;
  g_run = &r;
  r.fed.install();
  r.fed.get_status = kBridgeFailed;
  body_force_sum().sum = pull_both;
  EXPECT_EQ(r.step(0, 0.1, kDynamicForceModule), -1);
  fio::flush_all();
  const std::string out = rt->captured();
  EXPECT_NE(out.find("COUPLING_POINT_FEDERATION_UPDATE"), std::string::npos) << out;
  EXPECT_EQ(g_calls, 0);
  // A heave compensator without wires or cylinder fails before the federation is asked.
  CouplingPointRecord<int32_t>(&iw(r.f.ws(), r.f.ipdms[kCouplingPointArray - 1]), 1)
      [kPointCompensatorType] = 1;
  r.fed.get_status = kBridgeOk;
  EXPECT_EQ(r.step(0, 0.1, kDynamicForceModule), -1);
  fio::flush_all();
  const std::string more = rt->captured().substr(out.size());
  EXPECT_NE(more.find("ERROR RETURN FROM ROUTINE - HC_T"), std::string::npos) << more;
  EXPECT_EQ(more.find("COUPLING_POINT"), std::string::npos) << more;
  EXPECT_EQ(g_calls, 0);
  // The master did not move; the member had been placed before the failing step.
  for (int32_t j = 0; j < 12; ++j) EXPECT_EQ(r.doubles(kStateArray)[j], 0.0) << j;
  EXPECT_EQ(r.doubles(kStateArray)[12], 3.0);
}

}  // namespace
}  // namespace vork
