#include "forces/force_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "environment/current.h"
#include "forces/coupling_laws.h"
#include "forces/module/force_module.h"
#include "forces/test/force_sum_fixture.h"
#include "forces/test/result_buffer_fixture.h"
#include "frame/motion_records.h"
#include "frame/test/print_test_support.h"
#include "platform/testing/testing.h"
#include "sysfil/system_arrays.h"

namespace vork {
namespace {

using testing::PrintFile;
using testing::ResultBufferFixture;
using testing::ScopedRuntime;
using testing::SumFixture;

// ---- Start-up ramp ------------------------------------------------------------------------

TEST(RampFactor, CodesAtHalfTheRampAndTheEnds) {
  // x = 0.5 worked by hand from each polynomial.
  const float at_half[9] = {0, 0.5f, 0.6875f, 0.8125f, 0.5f, 0.65625f, 0.5f, 0.2265625f,
                            0.14453125f};
  for (int32_t code = 1; code <= 8; ++code) {
    EXPECT_NEAR(RAMP_FACTOR(10.0f, 5.0f, code), at_half[code], 1e-6f) << code;
    EXPECT_EQ(RAMP_FACTOR(10.0f, 0.0f, code), 0.0f) << code;
    EXPECT_EQ(RAMP_FACTOR(10.0f, 10.0f, code), 1.0f) << code;
    EXPECT_NEAR(RAMP_FACTOR(10.0f, 9.999f, code), 1.0f, 1e-3f) << code;
  }
  EXPECT_EQ(RAMP_FACTOR(0.0f, 0.1f, 4), 1.0f);    // T <= 0, t > 0
  EXPECT_EQ(RAMP_FACTOR(-1.0f, 0.1f, 4), 1.0f);
  EXPECT_EQ(RAMP_FACTOR(-1.0f, -0.1f, 4), 0.0f);  // t <= 0 whatever T
  for (int32_t code : {0, 9, -3}) {
    const float f = RAMP_FACTOR(10.0f, 3.0f, code);
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
  }
}

// ---- Test doubles of the coupling and positioning forces ------------------------------------

// Coupling 1 of body 1 pulls body 1 by (1, 0, 0, 0, 0, 1) and body 2 by the opposite; every
// call is counted.
int32_t g_coupling_calls = 0;
void hawser(int32_t ib, int32_t k, double* stores, int32_t nfkind, CouplingForceResult& r,
            int32_t, int32_t&) {
  ++g_coupling_calls;
  const double pull[6] = {1, 0, 0, 0, 0, 1};
  for (int32_t b = 1; b <= 2; ++b) {
    double* s = force_sum::slot(stores, nfkind, b, kCouplingSlot);
    for (int32_t i = 0; i < 6; ++i) s[i] += b == ib ? pull[i] : -pull[i];
  }
  r.values[0] = 1.5f;
  for (int32_t i = 0; i < 6; ++i) r.values[4 + i] = static_cast<float>(pull[i]);
  std::memcpy(r.ident, k == 1 ? "HAWSER1 " : "HAWSER2 ", 8);
  r.type = kSimpleWireCoupling;
}

void failing_coupling(int32_t, int32_t, double*, int32_t, CouplingForceResult&, int32_t,
                      int32_t& ierr) {
  ierr = -1;
}

void mooring(int32_t, double* total, float* thrusters, int32_t, int32_t&) {
  const double t[6] = {10, 0, 0, 0, 0, 0};
  for (int32_t i = 0; i < 6; ++i) {
    total[i] = t[i];
    thrusters[i] = i == 0 ? 4.0f : 0.0f;
  }
}

// ---- The dynamic sum: one body at level 4 ----------------------------------------------------

// Body 1 with every main-road kind on, in numbers that can be followed by hand: mass 2 at
// (1, 0.5, 0), heave 0.1 against a stiffness of 100, surge speed 1 against damping 3 and 4 and a
// one-sample kernel 5, wave channels, a uniform wind of 10 on constant coefficients, no current,
// a drift record, one hawser to body 2, a positioning force and a general-line force.
struct MainRoad {
  SumFixture s;
  ResultBufferFixture buffer{4};
  std::vector<float> history = std::vector<float>(2 * 4 * 6, 0.0f);
  std::vector<int32_t> rings = {1, 1, 25, 1};
  std::vector<int32_t> kernels = {1, 1, 1, 1};
  std::vector<float> kernel_values = {5.0f, 0.0f};
  std::vector<float> wind_record = {0.0f, 10.0f, 0.0f, 10.0f};
  std::vector<DriftStepInput> drift = std::vector<DriftStepInput>(2);
  std::vector<float> drift_record = std::vector<float>(18, 0.0f);
  std::vector<int32_t> drift_flags = {1, 1, 0, 0, 0, 1};
  std::vector<float> work = std::vector<float>(100, 0.0f);

  static void circle(float* table, const float* c) {
    for (int32_t d = 0; d < 9; ++d) {
      table[d] = -3.1415927f + d * 0.78539819f;
      for (int32_t j = 0; j < 6; ++j) table[9 * (j + 1) + d] = c[j];
    }
  }

  MainRoad() {
    auto b = s.body(1);
    b[kGravityFlag] = 1;
    s.reals(kCog)[0] = 1.0f;
    s.reals(kCog)[1] = 0.5f;
    s.rigid_mass(1, 2.0f, 1.0f);
    s.state[kStateZ] = 0.1;
    float* k = s.reals(kStif);
    for (int32_t i = 0; i < 6; ++i) k[6 + 7 * i] = 100.0f;
    s.velloc[0] = 1.0;
    for (int32_t i = 0; i < 6; ++i) {
      s.reals(kDmpl)[7 * i] = 3.0f;
      s.reals(kDmpq)[7 * i] = 4.0f;
    }
    b[kRetardationElements] = 1;
    b.word(116) = 4;  // velocity-history length
    // Wind coefficients: admittance area and reference height, then constant coefficients over
    // 9 directions round the circle; the current tables alike, zero, the quadratic one after
    // its three strip words.
    b[kWindDirs] = 9;
    s.reals(kWico)[0] = 200.0f;
    s.reals(kWico)[1] = 10.0f;
    const float wind_c[6] = {0.01f, 0.02f, 0.0f, 0.0f, 0.0f, 0.03f};
    circle(s.reals(kWico) + 2, wind_c);
    const float none[6] = {};
    b[kLinCurrentDirs] = 9;
    b[kQuadCurrentDirs] = 9;
    circle(s.reals(kC1co), none);
    circle(s.reals(kC2co) + 3, none);
    b[kAttachedCouplings] = 1;
    b[kPositioningElements] = 1;
    s.status(1).word(kGeneralLineStatusWord) = 1;
    s.general_line[2] = 0.5f;
    s.dof_code[0] = 1;
    const int32_t main_road[] = {kRetardationResponse,  kStiffnessResponse,
                                 kLinearDampingResponse, kQuadDampingResponse,
                                 kWindResponse,         kLinearCurrentResponse,
                                 kQuadCurrentResponse,  kCouplingResponse,
                                 kSpecifiedResponse,    kExternalResponse,
                                 kSmallBodyResponse,    kDistributedResponse};
    for (int32_t kind : main_road) s.select(1, kind) = kSelected;
    s.select(1, kFirstOrderWaveResponse) = 1;
    s.select(1, kQtfResponse) = 1;
    s.select(1, kDriftResponse) = 1;
    s.select(2, kCouplingResponse) = kSelected;
    buffer.request(kFirstOrderWaveResponse, 1, {1, 2, 3, 4, 5, 6});
    buffer.request(kQtfResponse, 1, {1, 2, 3, 4, 5, 6});
    for (int32_t i = 1; i <= 6; ++i) {
      for (int32_t row = 1; row <= 4; ++row) {
        buffer.at(kFirstOrderWaveResponse, 1, i, row) = static_cast<float>(i);
        buffer.at(kQtfResponse, 1, i, row) = 0.5f * i;
      }
    }
    for (int32_t i = 0; i < 6; ++i) drift_record[i] = 7.0f + i;
    drift[0].dof_flags = drift_flags.data();
    drift[0].drift_record = drift_record.data();
    drift[0].damping_word = 0;

    DynamicForceCall& c = s.dynamic_call();
    c.rb = buffer.view();
    c.history_store = history.data();
    c.rings = rings.data();
    c.kernel_index = kernels.data();
    c.kernel_values = kernel_values.data();
    c.wind = WindInput{1, 0, wind_record.data()};
    c.drift = drift.data();
    c.work = work.data();
    c.nwork = static_cast<int32_t>(work.size());
    force_routines().focpl = hawser;
    force_routines().foposi = mooring;
  }
};

TEST(DynamicForceSum, MainRoadAtPrintLevelFourMatchesTheGoldenPrint) {
  ScopedRuntime run;
  PrintFile print;
  MainRoad m;
  DynamicForceCall& c = m.s.dynamic_call();
  c.force_print = 1;
  c.lpu = print.unit();
  int32_t ierr = 0;
  FORES(c, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string golden = testing::read_file(testing::data_path("fores_main_road.lis"));
  EXPECT_EQ(print.contents(), golden);
}

TEST(DynamicForceSum, MainRoadKindsLandInTheirSlotsAndColumns) {
  ScopedRuntime run;
  MainRoad m;
  int32_t ierr = 0;
  FORES(m.s.dynamic_call(), ierr);
  ASSERT_EQ(ierr, 0);
  SumFixture& s = m.s;
  const double grav[6] = {0, 0, -20, -10, 20, 0};
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(s.slot(1, kGravitySlot)[i], grav[i], 1e-5);
  EXPECT_NEAR(s.slot(1, kStiffnessSlot)[2], -10.0, 1e-5);
  EXPECT_NEAR(s.slot(1, kRetardationSlot)[0], -2.5, 1e-6);  // -DT K0 u
  EXPECT_EQ(s.slot(1, kLinearDampingSlot)[0], -3.0);
  EXPECT_EQ(s.slot(1, kQuadDampingSlot)[0], -4.0);
  EXPECT_EQ(s.slot(1, kFirstOrderWaveSlot)[5], 6.0);
  EXPECT_EQ(s.slot(1, kQtfSlot)[5], 3.0);
  EXPECT_NEAR(s.slot(1, kWindSlot)[0], 1.0, 1e-5);
  EXPECT_NEAR(s.slot(1, kWindSlot)[5], 3.0, 1e-5);
  EXPECT_EQ(s.slot(1, kDriftSlot)[2], 0.0);  // heave not an active drift DOF
  EXPECT_EQ(s.slot(1, kDriftSlot)[5], 12.0);
  EXPECT_EQ(s.slot(1, kPositioningSlot)[0], 6.0);
  EXPECT_EQ(s.slot(1, kThrusterSlot)[0], 4.0);
  EXPECT_EQ(s.slot(1, kGeneralLineSlot)[2], 0.5);
  const double col1[6] = {0, 0, -30, -10, 20, 0};
  const double col3[6] = {11, 13, 5, 6, 7.5, 25};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(s.column(1)[i], col1[i], 1e-5) << i;
    EXPECT_EQ(s.column(2)[i], 0.0) << i;
    EXPECT_NEAR(s.column(3)[i], col3[i], 1e-5) << i;
  }
  // The store by kind of the module holds the body's slots in single precision.
  EXPECT_NEAR(force_module().force_slot(1, kStiffnessSlot)[2], -10.0f, 1e-5f);
  EXPECT_EQ(force_module().force_slot(1, kDriftSlot)[5], 12.0f);
  // Without storing, the total slot stays as body 1's clearing left it.
  EXPECT_EQ(s.slot(1, SumFixture::kNfkind)[0], 0.0);
}

TEST(DynamicForceSum, CouplingReactionsComeFromBodyOnesSweep) {
  ScopedRuntime run;
  MainRoad m;
  SumFixture& s = m.s;
  DynamicForceCall& c = s.dynamic_call();
  s.dof_code[1] = 0;
  g_coupling_calls = 0;
  std::fill(s.store.begin(), s.store.end(), 0.0);  // a fresh run's store
  int32_t ierr = 0;
  // Body 2 summed alone first: nothing has swept the couplings, so it gets none.
  c.ibdy = 2;
  FORES(c, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(g_coupling_calls, 0);
  EXPECT_EQ(s.column(3)[0], 0.0);

  c.ibdy = 1;
  FORES(c, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(g_coupling_calls, 1);
  c.ibdy = 2;
  FORES(c, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(g_coupling_calls, 1);  // body 2's own call sweeps nothing
  EXPECT_EQ(s.column(3)[0], -1.0);
  EXPECT_EQ(s.column(3)[5], -1.0);
  EXPECT_EQ(s.slot(2, kCouplingSlot)[0], -1.0);

  // A body whose forces carry no moments takes the three force components only.
  s.dof_code[1] = 2;
  c.ibdy = 1;
  FORES(c, ierr);
  c.ibdy = 2;
  FORES(c, ierr);
  EXPECT_EQ(s.column(3)[0], -1.0);
  EXPECT_EQ(s.column(3)[5], 0.0);
  g_coupling_calls = 0;
}

TEST(DynamicForceSum, FirstSubStepOfARampedRunHasNoWaveForce) {
  ScopedRuntime run;
  MainRoad m;
  DynamicForceCall& c = m.s.dynamic_call();
  c.ramp_steps = 10;
  struct Case {
    int32_t istep, isub, nsub, it;
    float fact;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 0.0f},
      {3, 2, 2, 2, RAMP_FACTOR(5.0f, 1.25f, 4)},  // t = 2 DT + DT / 2
      {10, 1, 1, 3, RAMP_FACTOR(5.0f, 4.5f, 4)},
      {11, 1, 1, 4, 1.0f},                         // past the ramp
  };
  for (const Case& k : cases) {
    c.istep = k.istep;
    c.isub = k.isub;
    c.nsub = k.nsub;
    c.it = k.it;
    int32_t ierr = 0;
    FORES(c, ierr);
    ASSERT_EQ(ierr, 0);
    for (int32_t i = 0; i < 6; ++i) {
      EXPECT_NEAR(m.s.slot(1, kFirstOrderWaveSlot)[i], k.fact * (i + 1), 1e-5) << k.istep;
      EXPECT_NEAR(m.s.slot(1, kQtfSlot)[i], k.fact * 0.5 * (i + 1), 1e-5) << k.istep;
    }
    // Unramped kinds do not feel the factor.
    EXPECT_EQ(m.s.slot(1, kLinearDampingSlot)[0], -3.0);
  }
}

TEST(DynamicForceSum, AllSelectionsOffGivesZeroAndStoresOnlyTheTotal) {
  ScopedRuntime run;
  SumFixture s;
  ResultBufferFixture buffer(2);
  buffer.request(kTotalForceResponse, 1, {1, 2, 3, 4, 5, 6});
  buffer.at(kTotalForceResponse, 1, 1, 1) = 99.0f;
  DynamicForceCall& c = s.dynamic_call();
  c.rb = buffer.view();
  for (int32_t flag : {0, 1}) {
    c.store_flag = flag;
    std::fill(s.store.begin(), s.store.end(), -7.0);
    int32_t ierr = 0;
    FORES(c, ierr);
    ASSERT_EQ(ierr, 0);
    for (double v : s.force) EXPECT_EQ(v, 0.0);
    for (double v : s.store) EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(buffer.at(kTotalForceResponse, 1, 1, 1), 0.0f);  // stored when asked
}

// A point mass on body 1 at (1, 0, 0), filling at 2 per unit time from 10: both sums bring it
// up to the time at iteration 0 only, into the structural mass (dry mass 100), and weigh it.
TEST(ForceSums, TimeDependentMassIsUpdatedAtIterationZeroAndWeighed) {
  for (bool dynamic : {true, false}) {
    ScopedRuntime run;
    SumFixture s;
    s.define(kTimeMassRecordArray, kTimeMassRecordWords);
    s.define(kTimeMassRealArray, 16);
    s.body(1)[kTimeMassRecord] = 1;
    s.body(1)[kTimeMassCountOfBody] = 1;
    s.status(1)[kTimeMassStatus] = 1;
    TimeMassRecord<int32_t> rec(s.ints(kTimeMassRecordArray), 1);
    rec[kTdmKind] = kPointMass;
    rec[kTdmRows] = 1;
    rec[kTdmRealStart] = 1;
    float* r = s.reals(kTimeMassRealArray);
    r[kTdmPosition - 1] = 1;
    r[kTdmMaximum - 1] = 1000;
    r[kTdmDensity - 1] = 1;
    r[kTdmInitialMass - 1] = 10;
    r[tdm_rates_word(1) - 1] = 2;
    s.mass_matrix[72] = 100;  // the dry copy's surge mass, word 73
    ForceSumCall& c = dynamic ? static_cast<ForceSumCall&>(s.dynamic_call()) : s.static_call();
    struct Step {
      double time;
      int32_t iter;
      float mass;
    };
    for (const Step& k : {Step{5, 0, 20}, Step{6, 1, 20}, Step{6, 0, 22}}) {
      c.time = k.time;
      c.iter = k.iter;
      int32_t ierr = 0;
      if (dynamic) FORES(s.dynamic_call(), ierr);
      else FORESS(s.static_call(), ierr);
      ASSERT_EQ(ierr, 0) << dynamic << " " << k.time;
      EXPECT_EQ(r[kTdmInitialMass - 1], k.mass) << dynamic << " " << k.time;
      // Weight -m g at (1, 0, 0): moment (0, m g, 0).
      const double w = 10.0 * k.mass;
      const double want[6] = {0, 0, -w, 0, w, 0};
      for (int32_t i = 0; i < 6; ++i)
        EXPECT_NEAR(s.slot(1, kTankSlot)[i], want[i], 1e-9) << dynamic << " " << i;
    }
    // Words 1-36 rebuilt from the dry copy plus the point mass of the last update.
    EXPECT_EQ(s.mass_matrix[0], 122.0f) << dynamic;
    EXPECT_EQ(s.mass_matrix[14], 22.0f) << dynamic;  // word 15 of the coupling block: m x
  }
}

TEST(DynamicForceSum, StoredKindsGoToTheRequestedColumns) {
  ScopedRuntime run;
  MainRoad m;
  ResultBufferFixture buffer(4);
  buffer.request(kStiffnessResponse, 1, {3});
  buffer.request(kCouplingResponse, 1, {10, 1, 6});
  buffer.request(kTotalForceResponse, 1, {1, 5});
  DynamicForceCall& c = m.s.dynamic_call();
  c.rb = buffer.view();
  c.store_flag = 1;
  c.it = 2;
  m.s.select(1, kFirstOrderWaveResponse) = 0;
  m.s.select(1, kQtfResponse) = 0;
  int32_t ierr = 0;
  FORES(c, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(buffer.at(kStiffnessResponse, 1, 3, 2), -10.0f, 1e-5f);
  EXPECT_EQ(buffer.at(kCouplingResponse, 1, 10, 2), 1.5f);  // the coupling's total force
  EXPECT_EQ(buffer.at(kCouplingResponse, 1, 1, 2), 1.0f);
  EXPECT_EQ(buffer.at(kCouplingResponse, 1, 6, 2), 1.0f);
  EXPECT_NEAR(buffer.at(kTotalForceResponse, 1, 1, 2), m.s.slot(1, SumFixture::kNfkind)[0],
              1e-5);
  EXPECT_NEAR(m.s.slot(1, SumFixture::kNfkind)[4], 20.0, 1e-5);  // gravity's pitch moment
}

// Couplings listed on the bodies of a fixture: the k-th of body ib reports its own number as
// every value and pulls its body by that number in surge; every call is logged.
SumFixture* g_listed = nullptr;
std::vector<std::pair<int32_t, int32_t>> g_listed_calls;
void listed_coupling(int32_t ib, int32_t k, double* stores, int32_t nfkind, CouplingForceResult& r,
                     int32_t, int32_t&) {
  g_listed_calls.emplace_back(ib, k);
  const int32_t c = g_listed->body(ib).word(g_listed->key().coupling_base() + k);
  force_sum::slot(stores, nfkind, ib, kCouplingSlot)[0] += c;
  std::fill(r.values, r.values + 10, static_cast<float>(c));
  r.type = kSimpleWireCoupling;
}

// Lines hooked and unhooked at run time. At set-up body 1 has no coupling ends (its coupling
// forces are not selected) and body 2 carries couplings 1 and 2, whose channels are 10-16 and
// 20-26. Then coupling 1 leaves body 2 and coupling 3 is hooked onto both bodies.
TEST(DynamicForceSum, HookedCouplingsAreEvaluatedAndKeepTheirOwnChannels) {
  ScopedRuntime run;
  SumFixture s;
  g_listed = &s;
  g_listed_calls.clear();
  s.key()[kMaxcpl] = 4;
  const int32_t base = s.key().coupling_base();
  auto list = [&](int32_t ib, std::vector<int32_t> numbers) {
    s.body(ib)[kAttachedCouplings] = static_cast<int32_t>(numbers.size());
    for (size_t j = 0; j < numbers.size(); ++j)
      s.body(ib).word(base + 1 + static_cast<int32_t>(j)) = numbers[j];
  };
  list(2, {1, 2});
  s.select(2, kCouplingResponse) = kSelected;
  ResultBufferFixture buffer(2);
  std::vector<int32_t> codes;
  for (int32_t e = 1; e <= 2; ++e)
    for (int32_t i = 0; i < 7; ++i) codes.push_back(10 * e + i);
  buffer.request(kCouplingResponse, 2, codes);
  DynamicForceCall& c = s.dynamic_call();
  c.rb = buffer.view();
  c.store_flag = 1;
  force_routines().focpl = listed_coupling;
  auto sweep = [&](int32_t row) {
    c.it = row;
    for (int32_t ib = 1; ib <= 2; ++ib) {
      c.ibdy = ib;
      int32_t ierr = 0;
      FORES(c, ierr);
      ASSERT_EQ(ierr, 0) << ib;
    }
  };
  sweep(1);
  EXPECT_EQ(buffer.at(kCouplingResponse, 2, 10, 1), 1.0f);
  EXPECT_EQ(buffer.at(kCouplingResponse, 2, 26, 1), 2.0f);

  list(2, {2, 3});
  list(1, {3});
  g_listed_calls.clear();
  sweep(2);
  const std::vector<std::pair<int32_t, int32_t>> calls = {{1, 1}, {2, 1}, {2, 2}};
  EXPECT_EQ(g_listed_calls, calls);
  EXPECT_EQ(s.slot(1, kCouplingSlot)[0], 3.0);  // body 1 takes the hooked line's pull
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(buffer.at(kCouplingResponse, 2, 10 + i, 2), 0.0f) << i;  // coupling 1 has gone
    EXPECT_EQ(buffer.at(kCouplingResponse, 2, 20 + i, 2), 2.0f) << i;  // coupling 2 stays put
  }
  force_routines().focpl = nullptr;
  g_listed = nullptr;
}

TEST(DynamicForceSum, BadInputIsRefusedWithMessages) {
  struct Case {
    const char* what;
    void (*setup)(MainRoad&);
    const char* line;
    int32_t label;
  };
  const Case cases[] = {
      {"too few force kinds", [](MainRoad& m) { m.s.dynamic_call().nfkind = 28; },
       "NFKIND =    28, AT LEAST 29 REQUIRED", 10},
      {"no coupling routine", [](MainRoad&) { force_routines().focpl = nullptr; },
       "NOT YET AVAILABLE : FOCPL (coupling forces) FOR BODY    1", 2100},
      {"a failing coupling", [](MainRoad&) { force_routines().focpl = failing_coupling; },
       nullptr, 2100},
      {"no positioning routine", [](MainRoad&) { force_routines().foposi = nullptr; },
       "NOT YET AVAILABLE : FOPOSI (positioning forces) FOR BODY    1", 2000},
      {"a wind turbine not set up", [](MainRoad& m) { m.s.body(1)[kTurbineStart] = 3; },
       "** ERROR ** no wind turbine is set up for body   1", 1330},
      {"slender elements without their tables",
       [](MainRoad& m) {
         m.s.body(1)[kDistElementCount] = 2;
         m.s.select(1, kDistributedResponse) = kSelected;
       },
       "(slender-element forces) FOR BODY    1", 1500},
      {"small-body data without its table",
       [](MainRoad& m) {
         m.s.status(1)[kSmallBodyStatus] = 1;
         m.s.select(1, kSmallBodyResponse) = kSelected;
       },
       "(small-body forces) FOR BODY    1", 1900},
      {"sub-steps in a block of two rows",
       [](MainRoad& m) {
         m.s.dynamic_call().rb.rows = 2;
         m.s.dynamic_call().isub = 2;
         m.s.dynamic_call().nsub = 2;
       },
       nullptr, 1220},
  };
  for (const Case& k : cases) {
    ScopedRuntime run;
    PrintFile print;
    MainRoad m;
    k.setup(m);
    DynamicForceCall& c = m.s.dynamic_call();
    c.lpu = print.unit();
    int32_t ierr = 0;
    FORES(c, ierr);
    EXPECT_EQ(ierr, -1) << k.what;
    const std::string out = print.contents();
    if (k.line) {
      EXPECT_NE(out.find(k.line), std::string::npos) << k.what << "\n" << out;
    }
    EXPECT_NE(out.find("ERROR RETURN FROM ROUTINE - FORES"), std::string::npos) << k.what;
    char label[32];
    std::snprintf(label, sizeof label, "LABEL %4d", k.label);
    EXPECT_NE(out.find(label), std::string::npos) << k.what << "\n" << out;
  }
}

}  // namespace
}  // namespace vork

// ---- The static sum ---------------------------------------------------------------------------

namespace vork {
namespace {

// Positioning element k of a body pulls (k, 0, 0, 0, 0, k / 10) with a total force of 10 k.
void element_pull(int32_t, int32_t k, int32_t, double* f, float& total, int32_t, int32_t&) {
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0;
  f[0] = k;
  f[5] = 0.1 * k;
  total = 10.0f * k;
}

void specified_push(int32_t, int32_t, double* f, float& scalar, int32_t, int32_t&) {
  const double v[6] = {3, 4, 0, 0, 0, 2};
  for (int32_t i = 0; i < 6; ++i) f[i] = v[i];
  scalar = 1.0f;
}

// The reader's example: body 1 with two couplings and three positioning elements, body 2 with
// one specified force; its element index reads 1, 2, 3, 0, 0, 0, 0 and 36, 0, 0, 0, 0, 1, 0.
struct StaticSystem {
  SumFixture s;
  std::vector<float> critical = std::vector<float>(12, 2.0f);

  StaticSystem() {
    s.key()[kMaxelm] = 3;
    auto b1 = s.body(1);
    b1[kAttachedCouplings] = 2;
    b1[kPositioningElements] = 3;
    const int32_t list = s.key().section_a_start();
    for (int32_t k = 1; k <= 3; ++k) {
      b1.word(list + k - 1) = k;
      s.ints(kKelm)[k - 1] = k == 2 ? 2 : 3;  // a fender between two catenary lines
    }
    s.body(2)[kSpecForceCount] = 1;
    int32_t total = 0;
    BUILD_ELEMENT_FORCE_INDEX(s.ints(kElementForceIndexArray), SumFixture::kBodyWords,
                              s.ints(kIkbdy), 2, total);
    std::fill(s.reals(kElementForceArray), s.reals(kElementForceArray) + 70, -9.0f);
    // Mass data, damping data and a surge speed.
    s.status(1)[kMassStatus] = 1;
    s.body(1)[kGravityFlag] = 1;
    s.rigid_mass(1, 2.0f, 1.0f);
    s.status(1)[kLinearDampingStatus] = 1;
    s.status(1)[kQuadDampingStatus] = 1;
    for (int32_t i = 0; i < 6; ++i) {
      s.reals(kDmpl)[7 * i] = 3.0f;
      s.reals(kDmpq)[7 * i] = 4.0f;
    }
    s.velloc[0] = 1.0;
    StaticForceCall& c = s.static_call();
    c.critical_damping = critical.data();
    c.sweep = 1;
    force_routines().focpl = hawser;
    force_routines().element = element_pull;
    force_routines().fospef = specified_push;
  }
  float* record(int32_t offset) { return s.reals(kElementForceArray) + (offset - 1); }
};

TEST(StaticForceSum, ModesGiveTheirSlotAndColumnPatterns) {
  struct Case {
    int32_t mode;
    bool damping;      // slots 5, 6 and critical damping
    bool positioning;  // elements in FORCE
    bool couplings;    // couplings in FORCE
  };
  const Case cases[] = {{kStaticPosition, false, true, true},
                        {kStaticVelocity, true, true, true},
                        {kStaticNoPositioning, false, false, true},
                        {kStaticNoMooring, false, false, false}};
  for (const Case& k : cases) {
    ScopedRuntime run;
    StaticSystem sys;
    SumFixture& s = sys.s;
    StaticForceCall& c = s.static_call();
    c.mode = k.mode;
    int32_t ierr = 0;
    FORESS(c, ierr);
    ASSERT_EQ(ierr, 0) << k.mode;
    EXPECT_EQ(s.slot(1, kLinearDampingSlot)[0], k.damping ? -3.0 : 0.0) << k.mode;
    EXPECT_EQ(s.slot(1, kQuadDampingSlot)[0], k.damping ? -4.0 : 0.0) << k.mode;
    EXPECT_EQ(s.slot(1, kRetardationSlot)[0], 0.0) << k.mode;
    // Two hawsers on body 1; three elements pulling 1 + 2 + 3; the slots whatever the mode.
    EXPECT_EQ(s.slot(1, kCouplingSlot)[0], 2.0) << k.mode;
    EXPECT_EQ(s.slot(1, kPositioningSlot)[0], 6.0) << k.mode;
    EXPECT_NEAR(s.slot(1, kPositioningSlot)[5], 0.6, 1e-6) << k.mode;  // a single accumulator
    EXPECT_EQ(s.slot(2, kCouplingSlot)[0], -2.0) << k.mode;
    const double surge = (k.damping ? -3.0 - 4.0 - 2.0 : 0.0) + (k.positioning ? 6.0 : 0.0) +
                         (k.couplings ? 2.0 : 0.0);
    EXPECT_NEAR(s.column(3)[0], surge, 1e-12) << k.mode;
    EXPECT_EQ(s.column(1)[2], -20.0) << k.mode;
    EXPECT_EQ(s.slot(1, kWeightBuoyancySlot)[2], -20.0) << k.mode;
    double total = 0;
    for (int32_t j = 1; j <= 3; ++j) total += s.column(j)[0];
    EXPECT_NEAR(s.slot(1, 29)[0], total, 1e-12) << k.mode;
  }
}

TEST(StaticForceSum, ElementRecordsLandAtTheIndexOffsets) {
  ScopedRuntime run;
  StaticSystem sys;
  SumFixture& s = sys.s;
  EXPECT_EQ((std::vector<int32_t>(s.ints(kElementForceIndexArray),
                                  s.ints(kElementForceIndexArray) + 14)),
            (std::vector<int32_t>{1, 2, 3, 0, 0, 0, 0, 36, 0, 0, 0, 0, 1, 0}));
  StaticForceCall& c = s.static_call();
  int32_t ierr = 0;
  FORESS(c, ierr);
  ASSERT_EQ(ierr, 0);
  c.ibdy = 2;
  FORESS(c, ierr);
  ASSERT_EQ(ierr, 0);
  // Couplings of body 1 at words 1 and 8, its elements at 15, 22 and 29, body 2's specified
  // force at 36.
  EXPECT_EQ((std::vector<float>(sys.record(1), sys.record(8))),
            (std::vector<float>{1.5f, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(sys.record(8)[0], 1.5f);
  for (int32_t k = 1; k <= 3; ++k) {
    const float* r = sys.record(15 + 7 * (k - 1));
    EXPECT_EQ(r[0], 10.0f * k) << k;
    EXPECT_EQ(r[1], static_cast<float>(k)) << k;
    EXPECT_NEAR(r[6], 0.1f * k, 1e-6f) << k;
  }
  EXPECT_EQ((std::vector<float>(sys.record(36), sys.record(43))),
            (std::vector<float>{5, 3, 4, 0, 0, 0, 2}));
  for (int32_t w = 43; w <= 70; ++w) EXPECT_EQ(sys.record(w)[0], -9.0f) << w;
}

TEST(StaticForceSum, SweepFlagKeepsBodyOnesCouplings) {
  ScopedRuntime run;
  StaticSystem sys;
  SumFixture& s = sys.s;
  StaticForceCall& c = s.static_call();
  g_coupling_calls = 0;
  int32_t ierr = 0;
  FORESS(c, ierr);
  EXPECT_EQ(g_coupling_calls, 2);
  c.ibdy = 2;
  FORESS(c, ierr);
  EXPECT_EQ(g_coupling_calls, 2);
  EXPECT_EQ(s.column(3)[0], -2.0 + 3.0);  // the reactions and its specified force
  c.sweep = 0;
  FORESS(c, ierr);
  EXPECT_EQ(g_coupling_calls, 4);  // a single-body call recomputes every coupling
  EXPECT_EQ(s.slot(2, kCouplingSlot)[0], -2.0);
  g_coupling_calls = 0;
}

// The module's copies of the system and body data are made at body 1 of a sweep (or at a call
// outside a sweep) and only while a user force library is loaded; every call still names its
// body in the information block.
void no_routine(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*,
                const int32_t*, const int32_t*, const int32_t*, const float*, const float*,
                const float*, const float*, const float*, const float*, const float*,
                const float*, int32_t*, double*, const float*, const float*, const float*,
                const float*, const int32_t*, int32_t*, float*, float*, float*, float*,
                int32_t*) {}
TEST(StaticForceSum, BodyDataCopiedOncePerSweepForALoadedLibraryOnly) {
  ScopedRuntime run;
  StaticSystem sys;
  StaticForceCall& c = sys.s.static_call();
  ForceModuleArrays& m = force_module();
  constexpr int32_t kUntouched = -7;
  int32_t ierr = 0;
  auto call = [&](int32_t ib, int32_t sweep) {
    m.info_word(kStorModuleCode) = kUntouched;
    c.ibdy = ib;
    c.sweep = sweep;
    FORESS(c, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m.info_word(kStorBody), ib);
    return m.info_word(kStorModuleCode);
  };
  EXPECT_EQ(call(1, 1), kUntouched);  // no reader: nothing copied
  user_coupling_libraries().cpexfo[0] = no_routine;
  EXPECT_EQ(call(1, 1), 2);           // body 1 starts the sweep
  EXPECT_EQ(call(2, 1), kUntouched);  // the rest of the sweep reads that copy
  EXPECT_EQ(call(2, 0), 2);           // a call outside a sweep makes its own
  user_coupling_libraries().cpexfo[0] = nullptr;
}

TEST(StaticForceSum, UnknownPositioningTypesAndShortStoresAreRefused) {
  struct Case {
    int32_t type, nfkind, label;
    const char* line;
  };
  const Case cases[] = {
      {0, 29, 1050, "UNKNOWN POSITIONING ELEMENT TYPE     0 OF ELEMENT   1, BODY   1"},
      {8, 29, 1050, "UNKNOWN POSITIONING ELEMENT TYPE     8 OF ELEMENT   1, BODY   1"},
      {3, 28, 10, "NFKIND =    28, AT LEAST 29 REQUIRED"},
  };
  for (const Case& k : cases) {
    ScopedRuntime run;
    PrintFile print;
    StaticSystem sys;
    sys.s.ints(kKelm)[0] = k.type;
    StaticForceCall& c = sys.s.static_call();
    c.nfkind = k.nfkind;
    c.lpu = print.unit();
    int32_t ierr = 0;
    FORESS(c, ierr);
    EXPECT_EQ(ierr, -1) << k.type;
    const std::string out = print.contents();
    EXPECT_NE(out.find(k.line), std::string::npos) << out;
    char label[32];
    std::snprintf(label, sizeof label, "LABEL %4d", k.label);
    EXPECT_NE(out.find(label), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR RETURN FROM ROUTINE - FORESS"), std::string::npos) << out;
  }
}

TEST(StaticForceSum, MissingElementRoutineIsNamed) {
  ScopedRuntime run;
  PrintFile print;
  StaticSystem sys;
  force_routines().element = nullptr;
  StaticForceCall& c = sys.s.static_call();
  c.lpu = print.unit();
  int32_t ierr = 0;
  FORESS(c, ierr);
  EXPECT_EQ(ierr, -1);
  const std::string out = print.contents();
  EXPECT_NE(out.find("NOT YET AVAILABLE : FOCAT (positioning element forces) FOR BODY    1"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("LABEL 2040"), std::string::npos) << out;
}

// Mode 2 takes the current relative to the body: a body moving at surge speed 1 in still water
// meets a flow of speed 1, so the quadratic coefficients give C u**2 = C; mode 1 sees no flow.
TEST(StaticForceSum, VelocityModeFormsTheRelativeCurrent) {
  for (int32_t mode : {kStaticPosition, kStaticVelocity}) {
    ScopedRuntime run;
    StaticSystem sys;
    SumFixture& s = sys.s;
    s.key()[kIcusta] = 1;  // a current condition, here a still one
    const float still[6] = {0.0f, -100.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // z, then Ux, Uy
    int32_t st = 0;
    CURMOD_SETUP(1, 2, still, 0, nullptr, nullptr, nullptr, nullptr, nullptr, st);
    ASSERT_EQ(st, 0);
    s.body(1)[kQuadCurrentDirs] = 9;
    float* t = s.reals(kC2co) + 3;
    for (int32_t d = 0; d < 9; ++d) {
      t[d] = -3.1415927f + d * 0.78539819f;
      for (int32_t j = 0; j < 6; ++j) t[9 * (j + 1) + d] = 0.5f;
    }
    s.state[kStateU] = 1.0;  // global surge velocity of the body
    std::vector<float> work(100);
    StaticForceCall& c = s.static_call();
    c.mode = mode;
    c.work = work.data();
    c.nwork = 100;
    int32_t ierr = 0;
    FORESS(c, ierr);
    ASSERT_EQ(ierr, 0) << mode;
    for (int32_t i = 0; i < 6; ++i)
      EXPECT_NEAR(s.slot(1, kQuadCurrentSlot)[i], mode == kStaticVelocity ? 0.5 : 0.0, 1e-6)
          << mode << " " << i;
    EXPECT_NEAR(s.column(2)[0], mode == kStaticVelocity ? 0.5 : 0.0, 1e-6);
  }
}

// The heading-linearised drift: F0 + (yaw - reference) dF in the reference-heading frame,
// turned into body axes.
TEST(StaticForceSum, LinearisedDriftFollowsTheHeading) {
  ScopedRuntime run;
  StaticSystem sys;
  SumFixture& s = sys.s;
  s.key()[kSecondOrderFlag] = 2;
  s.status(1)[kDriftForceStatus] = 1;
  std::vector<float> records(36, 0.0f);
  records[0] = 100.0f;   // F0 surge
  records[6] = 50.0f;    // its rate with heading
  records[17] = 0.3f;    // reference heading
  s.state[kStateYaw] = 0.4;      // yaw 0.1 past it
  StaticForceCall& c = s.static_call();
  c.drift_records = records.data();
  int32_t ierr = 0;
  FORESS(c, ierr);
  ASSERT_EQ(ierr, 0);
  const double f = 100.0 + 0.1 * 50.0;
  EXPECT_NEAR(s.slot(1, kDriftSlot)[0], f * std::cos(0.1), 1e-3);
  EXPECT_NEAR(s.slot(1, kDriftSlot)[1], -f * std::sin(0.1), 1e-3);
  EXPECT_EQ(s.slot(1, kDriftDampingSlot)[0], 0.0);
}

// Critical damping against its closed form.
TEST(StaticForceSum, CriticalDamping) {
  const float c[6] = {1, 2, 3, 4, 5, 6};
  const double v[6] = {1, -1, 2, 0, 0.5, 1};
  double out[6];
  FOCRIT(c, v, out);
  const double expected[6] = {-1, 2, -6, 0, -2.5, -6};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]);
}

}  // namespace
}  // namespace vork

// ---- The side kinds in both sums ----------------------------------------------------------

namespace vork {
namespace {

// Body 1 with one of each side kind, by their own routines: a specified heave force of 5, an
// external force of the series kind in body axes (stored (1, 0, 0, ...), series row 1
// (2, 0, 0, ...)), a small body of volume 2 in still water, and a vertical slender element of
// 20 strips of section 0.8 from z = -15 to z = 5 with added mass 1.2 across it.
struct SideKinds {
  SumFixture s;
  ResultBufferFixture buffer{2};

  SideKinds() {
    s.key()[kMaxspf] = 1;
    s.key()[kMaxxfo] = 1;
    s.key()[kDistGroupsRead] = 1;
    s.define(kKspf, 6);
    s.define(kRspf, 11);
    s.define(kKxfo, 10);
    s.define(kRxfo, 9);
    s.define(kRsml, 40);
    s.define(kKdhf, 8);
    s.define(kRdhf, 20);
    s.define(kElementFrameArray, 9);
    s.define(kDistGroupArray, 2 * SumFixture::kBodies);
    const int32_t kspf[6] = {1, 0, 1, 3, 0, 1};
    const float rspf[11] = {0, 0, 0, 0, 0, 0, 0, 100, 5, 0, 0};
    std::copy(kspf, kspf + 6, s.ints(kKspf));
    std::copy(rspf, rspf + 11, s.reals(kRspf));
    const int32_t kxfo[10] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const float rxfo[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    std::copy(kxfo, kxfo + 10, s.ints(kKxfo));
    std::copy(rxfo, rxfo + 9, s.reals(kRxfo));
    s.reals(kRsml)[kSbVolume - 1] = 2;
    s.reals(kRsml)[kSbFirstContact - 1] = -100;
    const int32_t kdhf[8] = {20, 0, 0, 0, 1, 0, 1, 0};
    std::copy(kdhf, kdhf + 8, s.ints(kKdhf));
    float* r = s.reals(kRdhf);
    r[kElVolume - 1] = 0.8f;
    const float ends[6] = {0, 0, -15, 0, 0, 5};
    std::copy(ends, ends + 6, r + (kElEnd1 - 1));
    r[kElAddedMass] = r[kElAddedMass + 1] = 1.2f;
    const float vertical[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    std::copy(vertical, vertical + 9, s.reals(kElementFrameArray));
    s.ints(kDistGroupArray)[0] = 1;
    auto b = s.body(1);
    const auto key = s.key();
    b[kSpecForceCount] = 1;
    b.word(key.spec_force_base() + 1) = 1;
    b.word(key.spec_force_base() + key[kMaxspf] + 1) = 1;
    b[kExtForceCount] = 1;
    b.word(key.ext_force_base() + 1) = 1;
    b.word(key.ext_force_base() + key[kMaxxfo] + 1) = 1;
    s.status(1)[kSmallBodyStatus] = 1;
    b[kDistElementCount] = 1;
    b[kDistGroupCountOfBody] = 1;
    for (int32_t kind : {kSpecifiedResponse, kExternalResponse, kSmallBodyResponse,
                         kDistributedResponse})
      s.select(1, kind) = kSelected;
    buffer.request(kExternalResponse, 1, {11, 12, 13, 14, 15, 16});
    buffer.at(kExternalResponse, 1, 11, 1) = 2.0f;
    s.dynamic_call().rb = buffer.view();
  }
};

TEST(ForceSums, SideKindsFillTheirSlotsAndColumns) {
  // Buoyancy of the 15 wet length units of the element and of the small body.
  const double element_up = 1.025 * 10.0 * 0.8 * 15.0, small_up = 1.025 * 10.0 * 2.0;
  for (bool dynamic : {false, true}) {
    ScopedRuntime run;
    SideKinds k;
    SumFixture& s = k.s;
    int32_t ierr = 0;
    if (dynamic) {
      FORES(s.dynamic_call(), ierr);
    } else {
      FORESS(s.static_call(), ierr);
    }
    ASSERT_EQ(ierr, 0) << dynamic;
    EXPECT_NEAR(s.slot(1, kStripVolumeSlot)[2], element_up, 1e-3) << dynamic;
    EXPECT_EQ(s.slot(1, kStripWaveSlot)[0], 0.0) << dynamic;
    EXPECT_EQ(s.slot(1, kSpecifiedSlot)[2], 5.0) << dynamic;
    const double external = dynamic ? 2.0 : 1.0;
    EXPECT_EQ(s.slot(1, kExternalSlot)[0], external) << dynamic;
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(s.slot(1, kSmallBodySlot)[i], 0.0) << dynamic;
    EXPECT_NEAR(s.column(1)[2], element_up + small_up, 1e-3) << dynamic;
    EXPECT_EQ(s.column(3)[0], external) << dynamic;
    EXPECT_EQ(s.column(3)[2], 5.0) << dynamic;
    if (dynamic) {
      // The wetted strips' added mass joins the body's added-mass words (the small body has
      // the diagonal of the upper-left block): in roll 1.2 z^2 over the wet strips' mid-points
      // z = -14.5 .. -0.5.
      EXPECT_NEAR(s.mass_matrix[36 + 27], 1.2 * 1123.75, 1e-2);
      // Values 4 to 9 of the external force hold the force as last obtained.
      EXPECT_EQ(s.reals(kRxfo)[3], 2.0f);
    } else {
      EXPECT_NEAR(s.slot(1, kWeightBuoyancySlot)[2], small_up, 1e-4);
    }
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

TEST(ForceSums, SideKindsPrintInTheSumsOrder) {
  ScopedRuntime run;
  PrintFile print;
  SideKinds k;
  DynamicForceCall& c = k.s.dynamic_call();
  c.force_print = 1;
  c.lpu = print.unit();
  int32_t ierr = 0;
  FORES(c, ierr);
  ASSERT_EQ(ierr, 0);
  const std::string out = print.contents();
  size_t at = 0;
  for (const char* label :
       {"       Force DiHyFo\n", "ARRAY F-Vol (1:", "ARRAY F-Wave(1:", "ARRAY F-Slam(1:",
        "ARRAY F-Spes(1:", "ARRAY F-Ext (1:", "ARRAY F-Smlb(1:", "ARRAY F-S_gr(1:",
        "ARRAY F-Tot (1:"}) {
    const size_t next = out.find(label, at);
    ASSERT_NE(next, std::string::npos) << label << "\n" << out;
    at = next;
  }
  // Six values a line in E11.4 after one blank each.
  const std::string zero = "  0.0000E+00";
  EXPECT_NE(out.find("\n" + zero + zero + "  0.5000E+01" + zero + zero + zero + "\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n  0.2000E+01" + zero + zero + zero + zero + zero + "\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
