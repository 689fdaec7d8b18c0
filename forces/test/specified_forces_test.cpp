// Specified forces against hand-worked values: the switch-on and switch-off times, the three
// time functions, the three ways of applying the value, and the federation export.
#include "forces/specified_forces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/test/federation_fake.h"
#include "core/hla_bindings.h"
#include "core/test/printed.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::FederationFake;
using testing::kOut;
using testing::printed;

// Each row of three holds one body axis in global components, as kYaw90 shows, so dot products
// with the rows turn a global vector into body axes and the transpose turns it back.
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Yawed by 90 degrees: body x along global y, body y along global -x.
constexpr double kYaw90[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};

// One specified force of single components: type, TON, TOFF, P1, P2, P3 each.
struct Component {
  int32_t type;
  // The component is on for ton <= t < toff. p1 is the constant's value, the ramp's slope or the
  // harmonic's amplitude; only the harmonic cases give p2, its period, and p3, its phase in
  // radians, a value other than zero.
  float ton, toff, p1, p2, p3;
};
// Packs the integer and real records that FOSPEF reads and owns them, so a test can change a word
// between runs.
struct SpecifiedForce {
  std::vector<int32_t> ints;
  std::vector<float> reals;
  SpecifiedForce(int32_t method, int32_t dof, std::vector<Component> comps,
                 std::vector<float> point = {0, 0, 0}, std::vector<float> dir = {1, 0, 0}) {
    const int32_t n = static_cast<int32_t>(comps.size());
    // Five header words come first, then one type per component.
    ints = {n, 0, method, dof, 0};
    for (const Component& c : comps) ints.push_back(c.type);
    reals = point;
    reals.insert(reals.end(), dir.begin(), dir.end());
    // The reals go field by field, not component by component: after the point and direction, two
    // components give ton1, ton2, toff1, toff2 and so on, 6 + 5 * 2 = 16 values in all.
    for (float Component::*field :
         {&Component::ton, &Component::toff, &Component::p1, &Component::p2, &Component::p3})
      for (const Component& c : comps) reals.push_back(c.*field);
  }
  // The defaults run the statics with no federation, where the switching times do not count;
  // time-domain tests must pass the stage explicitly.
  int32_t run(double t, double* f, float& s, const double* gamma = kIdentity,
              int32_t stage = kStaticStage, int32_t hla = 0, int32_t forced = 0) {
    int32_t ierr = 0;
    FOSPEF(ints.data(), reals.data(), t, gamma, 1, 1, hla, forced, stage, f, s, kOut, ierr);
    return ierr;
  }
};

TEST(Fospef, ComponentsSwitchAndFollowTheirTimeFunctionsInTheTimeDomain) {
  struct Case {
    const char* what;
    Component c;
    double t;
    float value;
  };
  // The ramp counts time from TON: 3 * (4 - 2) = 6. The harmonic counts it from zero: with TON =
  // -1 it still gives its full 4 at t = 0, and 4 cos(pi) = -4 half a period of 8 later.
  const Case cases[] = {
      {"constant at TON", {kConstantComponent, 1, 3, 5, 0, 0}, 1.0, 5},
      {"constant just before TOFF", {kConstantComponent, 1, 3, 5, 0, 0}, 2.999, 5},
      {"constant at TOFF", {kConstantComponent, 1, 3, 5, 0, 0}, 3.0, 0},
      {"constant before TON", {kConstantComponent, 1, 3, 5, 0, 0}, 0.5, 0},
      {"ramp at TON", {kRampComponent, 2, 9, 3, 0, 0}, 2.0, 0},
      {"ramp two units on", {kRampComponent, 2, 9, 3, 0, 0}, 4.0, 6},
      {"harmonic at t = 0", {kHarmonicComponent, -1, 9, 4, 8, 0}, 0.0, 4},
      {"harmonic a half period on", {kHarmonicComponent, -1, 9, 4, 8, 0}, 4.0, -4},
      {"harmonic with a phase", {kHarmonicComponent, -1, 9, 4, 8, 1.5707964f}, 0.0, 0},
  };
  for (const Case& k : cases) {
    SpecifiedForce sf(kAlongDof, 3, {k.c});
    double f[6];
    // Starts at a value no case expects, so an expected 0 passes only if FOSPEF writes it.
    float s = -1;
    ASSERT_EQ(sf.run(k.t, f, s, kIdentity, kTimeDomainStage), 0) << k.what;
    EXPECT_NEAR(s, k.value, 1e-5) << k.what;
    EXPECT_NEAR(f[2], k.value, 1e-5) << k.what;
    for (int32_t i : {0, 1, 3, 4, 5}) EXPECT_EQ(f[i], 0.0) << k.what << i;
  }
  // Components add up.
  SpecifiedForce two(kAlongDof, 1, {{kConstantComponent, 0, 9, 2, 0, 0},
                                    {kRampComponent, 0, 9, 0.5f, 0, 0}});
  double f[6];
  float s = 0;
  // At t = 2 the constant gives 2 and the ramp 0.5 * 2 = 1.
  ASSERT_EQ(two.run(2.0, f, s, kIdentity, kTimeDomainStage), 0);
  EXPECT_FLOAT_EQ(s, 3.0f);
  EXPECT_EQ(f[0], 3.0);
}

// The statics take each component at the mean the time domain gives it, whatever the time: a
// constant at its value (before TON and after TOFF too), a harmonic at 0 (with a phase too),
// a ramp at its value at switch-on; static_specified_value says the same.
TEST(Fospef, TheStaticsTakeEachComponentAtItsMean) {
  struct Case {
    const char* what;
    std::vector<Component> c;
    float value;
  };
  // A harmonic evaluated at t = 0 with this phase of pi / 6 would give 100 cos(pi / 6), about 87,
  // instead of the mean 0.
  const Case cases[] = {
      {"constant switched on later", {{kConstantComponent, 50, 90, 5, 0, 0}}, 5},
      {"constant switched off before", {{kConstantComponent, 0, 1, 5, 0, 0}}, 5},
      {"harmonic with a phase", {{kHarmonicComponent, 0, 90, 100, 20, 0.5235988f}}, 0},
      {"ramp", {{kRampComponent, 0, 90, 3, 0, 0}}, 0},
      {"constant and harmonic", {{kConstantComponent, 0, 90, 2, 0, 0},
                                 {kHarmonicComponent, 0, 90, 4, 8, 0}}, 2},
  };
  for (const Case& k : cases) {
    SpecifiedForce sf(kAlongDof, 2, k.c);
    // These times fall on both sides of the switching times: the constant with TON = 50 would be
    // on only at 60, the one with TOFF = 1 only at 0, and the ramp would reach 30 at t = 10.
    for (const double t : {0.0, 10.0, 60.0}) {
      double f[6];
      float s = -1;
      ASSERT_EQ(sf.run(t, f, s), 0) << k.what;
      EXPECT_FLOAT_EQ(s, k.value) << k.what << " at " << t;
      EXPECT_EQ(f[1], k.value) << k.what;
    }
    float v = -1;
    ASSERT_TRUE(static_specified_value(sf.ints.data(), sf.reals.data(), v)) << k.what;
    EXPECT_FLOAT_EQ(v, k.value) << k.what;
  }
}

TEST(Fospef, MethodsApplyTheValueAlongADofOrADirection) {
  struct Case {
    const char* what;
    int32_t method, dof;
    std::vector<float> point, dir;
    const double* gamma;
    double expect[6];
  };
  // With a direction, dof 0 applies a force and 1 a moment. The force 2 along x at (0, 0, 1) adds
  // the moment r x F = (0, 2, 0), while a given moment ignores its point (5, 5, 5). The global x
  // force has body components 2 * (0, -1, 0) under the yaw.
  const Case cases[] = {
      {"roll moment", kAlongDof, 4, {1, 2, 3}, {1, 0, 0}, kIdentity, {0, 0, 0, 2, 0, 0}},
      {"body x force at (0, 0, 1)", kBodyDirection, 0, {0, 0, 1}, {1, 0, 0}, kIdentity,
       {2, 0, 0, 0, 2, 0}},
      {"body direction kept when yawed", kBodyDirection, 0, {0, 0, 0}, {1, 0, 0}, kYaw90,
       {2, 0, 0, 0, 0, 0}},
      {"global x force after a yaw of 90 degrees", kGlobalDirection, 0, {0, 0, 0}, {1, 0, 0},
       kYaw90, {0, -2, 0, 0, 0, 0}},
      {"moment given", kBodyDirection, 1, {5, 5, 5}, {0, 0, 1}, kIdentity, {0, 0, 0, 0, 0, 2}},
  };
  for (const Case& k : cases) {
    SpecifiedForce sf(k.method, k.dof, {{kConstantComponent, 0, 9, 2, 0, 0}}, k.point, k.dir);
    double f[6];
    float s = 0;
    ASSERT_EQ(sf.run(1.0, f, s, k.gamma), 0) << k.what;
    for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(f[i], k.expect[i], 1e-6) << k.what << i;
  }
}

TEST(Fospef, BadTypesAndMethodsAreRefusedAtTheirLabels) {
  struct Case {
    int32_t method, dof, type, label;
  };
  // An unknown component type stops at label 400; an unknown method, or a degree of freedom beyond
  // 6, at 950.
  for (const Case& k : {Case{kAlongDof, 1, 0, 400}, Case{kAlongDof, 1, 4, 400},
                        Case{4, 0, kConstantComponent, 950}, Case{0, 0, kConstantComponent, 950},
                        Case{kAlongDof, 7, kConstantComponent, 950}}) {
    int32_t ierr = 0;
    const std::string out = printed([&] {
      SpecifiedForce sf(k.method, k.dof, {{k.type, 0, 9, 2, 0, 0}});
      double f[6];
      float s = 0;
      ierr = sf.run(1.0, f, s);
    });
    EXPECT_EQ(ierr, -1) << k.method << " " << k.type;
    char label[32];
    // The width of 4 pads the number, so the text sought is LABEL, two spaces and 400.
    std::snprintf(label, sizeof label, "LABEL %4d", k.label);
    EXPECT_NE(out.find("ERROR RETURN FROM ROUTINE - FOSPEF"), std::string::npos) << out;
    EXPECT_NE(out.find(label), std::string::npos) << out;
  }
}

TEST(Fospef, TimeDomainExportCarriesThePointAndTheGlobalForceInFederationUnits) {
  testing::ScopedRuntime run;
  FederationFake fed;
  fed.install();
  SpecifiedForce sf(kBodyDirection, 0, {{kConstantComponent, 0, 9, 2, 0, 0}}, {0, 0, 1});
  // The word constants count from 1, hence the - 1.
  sf.ints[kSpfHla - 1] = 1;
  double f[6];
  float s = 0;
  // The statics never export; neither does a time-domain run without the federation.
  ASSERT_EQ(sf.run(1.0, f, s, kYaw90, kStaticStage, 1), 0);
  ASSERT_EQ(sf.run(1.0, f, s, kYaw90, kTimeDomainStage, 0), 0);
  EXPECT_TRUE(fed.updates.empty());
  // With the record's flag set, the export needs both the time-domain stage and the hla argument;
  // the two runs above each had only one of them.
  ASSERT_EQ(sf.run(1.0, f, s, kYaw90, kTimeDomainStage, 1), 0);
  const HlaHandle object = FederationFake::object(kHlaSpecifiedForce, 1, 1);
  EXPECT_EQ(fed.last(object, FederationFake::attribute(kHlaSpecifiedForce, kHlaAttackPoint)),
            (std::vector<double>{0, 0, 1}));
  // Body force (2, 0, 0) with moment (0, 2, 0), turned by the yaw, times 1000 for Mg.
  const std::vector<double> fm =
      fed.last(object, FederationFake::attribute(kHlaSpecifiedForce, kHlaForce));
  // Body x is global y, so the force becomes (0, 2, 0); body y is global -x, so the moment becomes
  // (-2, 0, 0).
  const double expect[6] = {0, 2000, 0, -2000, 0, 0};
  // Stops the test here on a wrong size, since the loop below would read past the end of a shorter
  // vector.
  ASSERT_EQ(fm.size(), 6u);
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(fm[i], expect[i], 1e-3) << i;
  // The point and the force leave in a single send for the object.
  EXPECT_EQ(fed.sends, (std::vector<HlaHandle>{object}));
  // The forced export ignores the flag; a refused update fails at label 950.
  sf.ints[kSpfHla - 1] = 0;
  ASSERT_EQ(sf.run(1.0, f, s, kYaw90, kTimeDomainStage, 0, 1), 0);
  EXPECT_EQ(fed.sends.size(), 2u);
  fed.update_status = kBridgeFailed;
  EXPECT_EQ(sf.run(1.0, f, s, kYaw90, kTimeDomainStage, 0, 1), -1);
}

}  // namespace
}  // namespace vork
