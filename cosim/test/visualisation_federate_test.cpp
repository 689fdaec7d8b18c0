/*
 * Runs the visualisation federate against a recorder that stands in for the HLA bridge, then reads
 * back the calls, values and texts it was given. A test fills a model, passes it through the
 * fixture's run helper and checks the return code, the recorder and the captured output. The
 * static program releases its object tables at the end, whereas a model with module 3 keeps them,
 * and the later tests look objects up through them or send body states. Values leave in base
 * units, so with the mass unit Mg used here forces and moments are multiplied by 1000. The shape
 * and naming helpers are tested on their own, without the fixture.
 */
#include "cosim/visualisation_federate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "cosim/test/visualisation_recorder.h"
#include "cosim/visualisation_shapes.h"
#include "forces/module/force_module.h"
#include "core/hla_bindings.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::Recorder;

// Gives the smallest model that the tests extend: one body at (1, 2, -3) with a yaw of 0.25, mass
// unit Mg and a blank second name part. Text fields are eight characters padded with blanks, and
// copy_n adds no terminator, so the literal must supply all eight.
VisualisationModel one_body_model() {
  VisualisationModel m;
  std::copy_n("Mg      ", 8, m.mass_unit);
  m.name_a = "RUN1    ";
  m.name_b = "        ";
  m.batch = true;
  VisBody b;
  b.id = "BARGE";
  b.state[0] = 1, b.state[1] = 2, b.state[2] = -3, b.state[5] = 0.25;
  m.bodies.push_back(b);
  return m;
}

// Gives each test a fresh runtime and recorder and sets the class path that the federate needs
// before it can start the bridge. The variable belongs to the whole process, so the destructor
// removes it again.
struct FederateTest : ::testing::Test {
  testing::ScopedRuntime rt;
  Recorder rec;
  FederateTest() { setenv("FEDWRAP_PATH", "/opt/fedwrap/Fedwrap.jar", 1); }
  ~FederateTest() override { unsetenv("FEDWRAP_PATH"); }
  // Hands back the federate's error code: 0 for success, -1 for the failures tested here. Stage 1,
  // the default, carries a run through to the written log; the other stages are called alone in
  // StagesAlone.
  int32_t run(VisualisationModel& m, int32_t stage = 1) {
    int32_t ierr = 0;
    VISUALIZATION_FEDERATE(m, stage, rec, 6, 6, ierr);
    return ierr;
  }
};

TEST_F(FederateTest, MassUnitsAndTheirFactors) {
  struct Case {
    const char* unit;
    bool accepted;
    float factor;
  };
  // The case of the letters matters: a lower-case m is accepted as the first letter but a capital
  // G is not as the second.
  for (const Case c : {Case{"Kg      ", true, 1.0f}, Case{"mg      ", true, 1000.0f},
                       Case{"mG      ", false, 0}, Case{"MT      ", false, 0},
                       Case{"MG    X ", false, 0}}) {
    float f = 0, e = 0;
    EXPECT_EQ(visualisation_mass_unit(c.unit, f, e), c.accepted) << c.unit;
    if (c.accepted) {
      EXPECT_EQ(f, c.factor);
      // The second result falls as the factor rises, so that their product stays 7.0e10: 1000 *
      // 7.0e7 is the same stiffness in the other unit.
      EXPECT_EQ(e, c.factor == 1.0f ? 7.0e10f : 7.0e7f);
    }
  }
  VisualisationModel m = one_body_model();
  std::copy_n("mG      ", 8, m.mass_unit);
  EXPECT_EQ(run(m), -1);
  // An empty log shows that the unit is checked before the first bridge call, so a rejected model
  // leaves no federation behind.
  EXPECT_TRUE(rec.log.empty());
  EXPECT_NE(rt->captured().find("UNIT OF MASS NOT VALID FOR HLA SIMULATION"), std::string::npos);
}

TEST_F(FederateTest, UnsetClassPathStopsBeforeTheBridge) {
  // The fixture has just set the variable, so it must be taken away before the run.
  unsetenv("FEDWRAP_PATH");
  VisualisationModel m = one_body_model();
  EXPECT_EQ(run(m), -1);
  EXPECT_TRUE(rec.log.empty());
  EXPECT_NE(rt->captured().find("FEDWRAP_PATH ENVIRONMENT VARIABLE NOT SET"), std::string::npos);
}

// Blanks are trimmed from both ends of each part, and the second part is joined by a hyphen only
// if something is left of it. A blank first part drops the second as well, which is why "X" does
// not appear in the last name.
TEST(VisualisationLogName, FromTheFileNameParts) {
  EXPECT_EQ(visualisation_log_name("RUN1    ", "        "), "vis-RUN1.ldat");
  EXPECT_EQ(visualisation_log_name(" RUN1 ", "B2"), "vis-RUN1-B2.ldat");
  EXPECT_EQ(visualisation_log_name("        ", "X"), "vis.ldat");
}

// Follows a complete static run: start, join, registration, values, synchronisation and the
// closing box. The force items are numbered from 1 in the order 2, 3, 1 of their kinds, and the
// item of kind 3 gets no object, so ExtFor_2 is missing while ExtFor_3 keeps its number.
TEST_F(FederateTest, StaticRunRegistersInOrderAndWritesTheBox) {
  VisualisationModel m = one_body_model();
  m.max_external = 3;
  for (const int32_t kind : {2, 3, 1}) {
    VisExternalForce f;
    f.j = static_cast<int32_t>(m.external.size()) + 1;
    f.kind = kind;
    f.force[0] = 4, f.force[1] = 3;
    f.point[2] = 2;
    m.external.push_back(f);
  }
  m.couplings = 1;
  // The line runs from (0, 0, 0) to (3, 4, 0). Its value 2.0 is multiplied by the final argument
  // 1000 and comes back below as the element result 2000.
  m.slender.push_back(build_slender(kVisCoupling, 1, 1, "Coupling_1_FixedElong_W1",
                                    {single_segment({0, 0, 0, 3, 4, 0}, 2.0, 0.1, 5.0)}, 1000));
  // Waves are never registered in the static program.
  m.waves.method = 4, m.waves.flag = 1, m.waves.n = 2;
  ASSERT_EQ(run(m), 0);
  EXPECT_EQ(rec.log[0], "INIT /opt/fedwrap/Fedwrap.jar");
  // The federation writes to a name ending in .part, while the box at the end of the run shows the
  // name without it.
  EXPECT_EQ(rec.log[1], "JOIN vis-RUN1.ldat.part vis-vork 1");
  std::vector<std::string> registered;
  // Searching backwards from position 0 can only match at the start of the entry, so this is a
  // prefix test.
  for (const auto& l : rec.log)
    if (l.rfind("REGISTER", 0) == 0) registered.push_back(l);
  EXPECT_EQ(registered, (std::vector<std::string>{
                            "REGISTER BARGE KAV.Body", "REGISTER ExtFor_1_BARGE KAV.ExternalForce",
                            "REGISTER ExtFor_3_BARGE KAV.ExternalForce",
                            "REGISTER Coupling_1_FixedElong_W1 KAV.SlenderSystem"}));
  EXPECT_EQ(rec.count("PUBLISH"), 6);
  // External force of kind 2: global force (4, 3, 0) at (0, 0, 2) times 1000.
  EXPECT_EQ(rec.values("ExtFor_1_BARGE", "force"),
            (std::vector<double>{4000, 3000, 0, 0, 0, 0}));
  // The two figures are magnitudes: |(4, 3, 0)| = 5 gives 5000, and the moment (0, 0, 2) x (4, 3,
  // 0) = (-6, 8, 0) has length 10 and gives 10000. That moment appears only here; the last three
  // values of the force attribute stay 0.
  EXPECT_EQ(rec.values("ExtFor_1_BARGE", "dInfo"), (std::vector<double>{5000, 10000}));
  EXPECT_EQ(rec.values("ExtFor_1_BARGE", "iInfo"), (std::vector<double>{120}));
  const std::string c = rec.texts["ExtFor_1_BARGE/cInfo"];
  ASSERT_EQ(c.size(), 120u);
  EXPECT_EQ(c.substr(0, 5), "BARGE");
  // The text is filled up to 120 characters with NUL, not with blanks, so a reader can take it as
  // a C string.
  EXPECT_EQ(c.find_first_not_of('\0', 5), std::string::npos);
  // Positions are sent as stored; the factor for the mass unit does not touch lengths or angles.
  EXPECT_EQ(rec.values("BARGE", "position"), (std::vector<double>{1, 2, -3, 0, 0, 0.25}));
  EXPECT_EQ(rec.values("BARGE", "velocity"), std::vector<double>(6, 0.0));
  EXPECT_EQ(rec.values("Coupling_1_FixedElong_W1", "systemInfo"),
            (std::vector<double>{2, 1, 1, 1, 1}));
  EXPECT_EQ(rec.values("Coupling_1_FixedElong_W1", "elementResults"), (std::vector<double>{2000}));
  // The two synchronisation points in order, after registration and after the values.
  std::vector<std::string> syncs;
  for (const auto& l : rec.log)
    if (l.rfind("SYNC", 0) == 0) syncs.push_back(l);
  EXPECT_EQ(syncs, (std::vector<std::string>{"SYNC Object_Registration_Completed",
                                              "SYNC Object_Initialization_Completed"}));
  const std::string box =
      "\n\n     +---------------------------------------------------------------+\n"
      "     !   Visualization data is successfully written to:              !\n"
      "     !   vis-RUN1.ldat                                               !\n"
      "     +---------------------------------------------------------------+\n";
  EXPECT_NE(rt->captured().find(box), std::string::npos) << rt->captured();
  EXPECT_EQ(force_module().info_word(kStorCallStage), 4);
  // The static program releases its tables; a second call joins again without a new start.
  EXPECT_TRUE(visualization_handles().external.empty());
  // Clearing the log first makes entry 0 the first call of the second run. A repeated start of the
  // bridge would show there as INIT.
  rec.log.clear();
  ASSERT_EQ(run(m), 0);
  EXPECT_EQ(rec.log[0], "JOIN vis-RUN1.ldat.part vis-vork 1");
}

// Checks the force, the attack point and the two limit figures of specified forces and thrusters
// as they stand at time 0.
TEST_F(FederateTest, ForceObjectValues) {
  VisualisationModel m = one_body_model();
  m.max_specified = 2;
  VisSpecifiedForce h;  // one harmonic component, body-axis direction
  h.coord_kind = 2;
  h.point[0] = 3, h.point[1] = 4;
  h.direction[2] = 2;
  // The lists below run in parallel: entry i of each describes component i, so all of them need
  // the same length.
  h.kinds = {2, 3, 1};
  h.start = {0, 0, 0};
  h.end = {100, 100, 0};  // the constant one ends at time 0: off
  // At time 0 the harmonic component gives its full 10, the ramp of -7 has not begun to grow and
  // the constant 4 is off, so the sum is 10. The sum of magnitudes is 10 + 7 + 4 = 21.
  h.amplitude = {10, -7, 4};
  h.period = {5, 1, 1};
  h.phase = {0, 0, 0};
  m.specified.push_back(h);
  VisSpecifiedForce r;  // moment about the body's x axis, attack point at the origin
  r.j = 2;
  r.coord_kind = 1;
  r.dof = 4;
  r.kinds = {1};
  r.start = {0}, r.end = {1};
  r.amplitude = {-6}, r.period = {1}, r.phase = {0};
  m.specified.push_back(r);
  m.max_thrusters = 2;
  // The first thruster fails at time 0 and the second at 100, which gives one that is already off
  // at the start and one that is running.
  for (const float failure : {0.0f, 100.0f}) {
    VisThruster t;
    t.j = static_cast<int32_t>(m.thrusters.size()) + 1;
    t.position[0] = -20;
    t.angle = 3.1415927f / 2;
    t.initial = 50;
    t.failure = failure;
    t.c = 60;
    m.thrusters.push_back(t);
  }
  ASSERT_EQ(run(m), 0);
  // W = 10, f = (0, 0, 20), m = p x f = (80, -60, 0); A = 21 counts the ramp and the off one.
  EXPECT_EQ(rec.values("SpecifiedForce_1_BARGE", "force"),
            (std::vector<double>{0, 0, 20000, 80000, -60000, 0}));
  // The first figure is the sum of magnitudes times 1000, and the second multiplies it by the arm
  // |(3, 4, 0)| = 5: 21000 * 5 = 105000. The length 2 of the direction vector enters the force but
  // not these figures.
  EXPECT_EQ(rec.values("SpecifiedForce_1_BARGE", "dInfo"), (std::vector<double>{21000, 105000}));
  EXPECT_EQ(rec.values("SpecifiedForce_1_BARGE", "attackPoint"), (std::vector<double>{3, 4, 0}));
  EXPECT_EQ(rec.values("SpecifiedForce_2_BARGE", "force"),
            (std::vector<double>{0, 0, 0, -6000, 0, 0}));
  // For a pure moment both figures are the magnitude, so the sign of -6 is lost and no arm is
  // applied.
  EXPECT_EQ(rec.values("SpecifiedForce_2_BARGE", "dInfo"), (std::vector<double>{6000, 6000}));
  // A failed thruster keeps its object and sends zeros, so a viewer still finds it.
  EXPECT_EQ(rec.values("Thruster_1_BARGE", "force"), std::vector<double>(6, 0.0));
  const std::vector<double> f = rec.values("Thruster_2_BARGE", "force");
  ASSERT_EQ(f.size(), 6u);
  // Half of the single-precision pi is not exactly a right angle: the cosine is about -4.4e-8,
  // which leaves some -0.002 here instead of 0.
  EXPECT_NEAR(f[0], 0.0, 1e-2);
  EXPECT_NEAR(f[1], 50000.0, 1e-2);
  EXPECT_NEAR(f[5], -20 * 50000.0, 1.0);  // (-20, 0, 0) x (0, 50, 0)
  // The second figure is the first times the arm of 20: 60000 * 20 = 1200000. Neither depends on
  // the initial thrust of 50.
  EXPECT_EQ(rec.values("Thruster_2_BARGE", "dInfo"), (std::vector<double>{60000, 1200000}));
}

// Stage 4 alone succeeds without a bridge call. Stage 3 alone is then tried twice, once with
// tables kept by a time-domain model and once after a static run has released them.
TEST_F(FederateTest, StagesAlone) {
  VisualisationModel m = one_body_model();
  EXPECT_EQ(run(m, 4), 0);
  EXPECT_TRUE(rec.log.empty());
  m.module = 3;  // the tables stay for the force models
  ASSERT_EQ(run(m, 1), 0);
  EXPECT_FALSE(visualization_handles().bodies.empty());
  SET_STOR_MODE(0);
  rec.log.clear();
  // A copy is taken because the comparison below needs the output as it was before stage 3.
  const std::string before = rt->captured();
  ASSERT_EQ(run(m, 3), 0);
  EXPECT_EQ(rec.count("SYNC"), 0);
  EXPECT_EQ(rec.count("SEND"), 0);  // stage 3 alone: the body is a full run's object only
  EXPECT_EQ(rt->captured(), before);  // no box
  EXPECT_EQ(force_module().info_word(kStorCallStage), 4);
  // After a static run released its tables, stage 3 alone finds no object to update.
  VisualisationModel s = one_body_model();
  s.max_specified = 1;
  s.specified.push_back(VisSpecifiedForce{});
  s.slender.push_back(build_slender(kVisCoupling, 1, 1, "Coupling_1_Ratchet_R",
                                    {single_segment({0, 0, 0, 1, 0, 0}, 1.0, 0.1, 1.0)}, 1));
  ASSERT_EQ(run(s, 1), 0);
  rec.log.clear();
  // Missing tables are not an error: the stage returns 0 although the model lists a specified
  // force and a slender system.
  EXPECT_EQ(run(s, 3), 0);
  EXPECT_EQ(rec.count("SEND"), 0);
}

// The bridge's two error texts must reach the output, each on its own line. The refused call comes
// before registration, so no object exists when the run gives up.
TEST_F(FederateTest, BridgeFailureWritesTheBridgeTexts) {
  VisualisationModel m = one_body_model();
  rec.fail_at = 5;  // a class handle
  EXPECT_EQ(run(m), -1);
  const std::string out = rt->captured();
  EXPECT_NE(out.find("Bridge refused\nThe call failed in the test\n"), std::string::npos) << out;
  EXPECT_EQ(rec.count("REGISTER"), 0);
}

TEST_F(FederateTest, UserLibraryStagesAndFailure) {
  VisualisationModel m = one_body_model();
  m.max_external = 1;
  VisExternalForce f;
  f.kind = 1;
  f.hlainit = true;
  m.external.push_back(f);
  std::vector<int32_t> stages;
  int32_t answer = 0;
  // The callback captures by reference, so changing answer later changes what the stored function
  // reports without building the model again. It always returns 0 and reports only through ierr,
  // so the failures below come from ierr alone.
  m.user_call = [&](const VisExternalForce&, int32_t stage, int32_t& ierr) {
    stages.push_back(force_module().info_word(kStorCallStage));
    // The stage is available in two places, as an argument and in the force module's info word,
    // and a user library may read either; they have to agree on each call.
    EXPECT_EQ(stage, stages.back());
    ierr = answer;
    return 0;
  };
  ASSERT_EQ(run(m), 0);
  EXPECT_EQ(stages, (std::vector<int32_t>{1, 2}));
  answer = -5;
  EXPECT_EQ(run(m), -1);
  EXPECT_NE(rt->captured().find("EXTERNAL FORCE DLL FAILED"), std::string::npos);
  // The code -901 is treated as a failure of the bridge and not of the library: the bridge's own
  // texts are written although the recorder was not told to fail.
  answer = -901;
  EXPECT_EQ(run(m), -1);
  EXPECT_NE(rt->captured().find("Bridge refused"), std::string::npos);
}

TEST_F(FederateTest, WaveObjectsOfATimeDomainRun) {
  VisualisationModel m = one_body_model();
  m.module = 3;
  // With a quarter turn, an offset of 10 left in body axes would show as x = 11, while the turned
  // one gives y = 12.
  m.bodies[0].state[5] = 3.1415927 / 2;
  m.bodies[0].diff_export = 1;
  m.bodies[0].diff_nx = 2, m.bodies[0].diff_ny = 3;
  m.bodies[0].patch_name = "DiffPatch_BARGE";
  m.bodies[0].diff_reals[2] = 10;
  VisWaves& w = m.waves;
  w.method = 4, w.flag = 1, w.n = 2, w.m = 0;
  // Rising values make any change of order visible in fourComp.
  for (int32_t k = 0; k < 8; ++k) w.patch.push_back(static_cast<float>(k));
  ASSERT_EQ(run(m), 0);
  EXPECT_EQ(rec.count("REGISTER IncidentWave_LargePatch"), 1);
  EXPECT_EQ(rec.count("REGISTER IncidentWave_SmallPatch"), 0);
  EXPECT_EQ(rec.values("IncidentWave_LargePatch", "fourComp"),
            (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
  const std::vector<double> p = rec.values("DiffPatch_BARGE", "position");
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NEAR(p[0], 1.0, 1e-5);
  EXPECT_NEAR(p[1], 12.0, 1e-5);  // 10 along global y from the body at (1, 2)
  // The elevations start at zero, one for each point of the 2 by 3 grid.
  EXPECT_EQ(rec.values("DiffPatch_BARGE", "z1"), std::vector<double>(6, 0.0));

  // The long-crested wave: K from the spectrum limits, deep-water wave numbers w^2 / g.
  struct Case {
    int32_t method;
    float lo1, hi1, lo2, hi2;
    bool second;
    int32_t k;
  };
  // Both ends of the range count as components: 0.2 to 1.2 in steps of 0.1 is 10 steps and 11
  // components. The second case spans both spectra, 0.1 to 1.5, which is 14 steps and 15
  // components.
  for (const Case c : {Case{1, 0.2f, 1.2f, 0, 0, false, 11}, Case{2, 0.3f, 1.5f, 0.1f, 0.8f, true, 15}}) {
    VisWaves v;
    v.method = c.method, v.step = 0.1f, v.lo1 = c.lo1, v.hi1 = c.hi1;
    v.lo2 = c.lo2, v.hi2 = c.hi2, v.second = c.second;
    EXPECT_EQ(long_crested_components(v), c.k);
  }
  VisWaves three;
  three.method = 3, three.count1 = 4, three.count2 = 3;
  // Method 3 adds its two counts, 4 + 3, and ignores the limits.
  EXPECT_EQ(long_crested_components(three), 7);

  // A new recorder drops the objects and values of the first run, so the checks below see only the
  // second model.
  rec = Recorder();
  VisualisationModel l = one_body_model();
  l.module = 3;
  l.waves.method = 3, l.waves.flag = 1, l.waves.depth = 1000, l.waves.a0 = 2;
  l.waves.count1 = 2, l.waves.start1 = 0.5f, l.waves.step1 = 0.5f;
  l.waves.count2 = 1, l.waves.start2 = 2.0f, l.waves.step2 = 1.0f;
  l.waves.amp1 = {1, 0, 0, 1};
  l.waves.amp2 = {3, 4};
  ASSERT_EQ(run(l), 0);
  const std::vector<double> info = rec.values("LongCrestedWave", "fourInfo");
  ASSERT_EQ(info.size(), 6u);
  // fourInfo holds a frequency and a wave number in turn. The first part gives 0.5 and 1.0, the
  // second gives 2.0. At a depth of 1000 even the lowest frequency has a wave number times depth
  // of about 25, so the deep-water formula fits well within the tolerance.
  for (int32_t i = 0; i < 3; ++i) {
    const double omega = std::vector<double>{0.5, 1.0, 2.0}[i];
    EXPECT_NEAR(info[2 * i], omega, 1e-6);
    EXPECT_NEAR(info[2 * i + 1], omega * omega / 9.81, 1e-4);
  }
  // The amplitudes of the first part come before those of the second, two numbers per component,
  // each multiplied by 2: (1, 0, 0, 1) and (3, 4) become (2, 0, 0, 2) and (6, 8).
  EXPECT_EQ(rec.values("LongCrestedWave", "fourComp"), (std::vector<double>{2, 0, 0, 2, 6, 8}));
  EXPECT_EQ(rec.values("LongCrestedWave", "iInfo"), (std::vector<double>{3}));
}

TEST(VisualisationShapes, DiameterRules) {
  const float e = 7.0e7f;
  const SegmentLook none = bar_rule(0.0f, e);
  EXPECT_EQ(none.diameter, 0.03);
  // Without a stiffness the diameter falls back to 0.03, and the stiffness is worked out from it:
  // 7.06858e-4 is the area of that circle, pi * 0.03^2 / 4.
  EXPECT_NEAR(none.ea, 7.0e7 * 0.014 * 7.06858335128798e-4, 1e-2);
  // A bar of EA gives a rod with area EA / (0.014 E): diameter^2 pi / 4 = that area.
  const SegmentLook bar = bar_rule(1.0e5f, e);
  // Turned round, the stiffness fixes the area: 1.0e5 / 9.8e5 = 0.102, hence a diameter of about
  // 0.36.
  EXPECT_NEAR(bar.diameter * bar.diameter * 3.1415927 / 4, 1.0e5 / (0.014 * 7.0e7), 1e-5);
  EXPECT_EQ(thin_rule(0.0f, e).diameter, 0.1);
  const SegmentLook wire = wire_rule(1.0e4f, 0.0f, e);
  EXPECT_NEAR(wire.ea, 1.0e4 * 0.014, 1e-2);  // the rod of stiffness X at 1.4 % fill
}

TEST(VisualisationShapes, DistributedGroupAndMaps) {
  const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
  // A slender element of 2 parts and a compact one of volume 0.5: N = E + S.
  std::vector<SlenderPiece> pieces{distributed_element_piece(a, b, 0.5f, 2, true),
                                   distributed_element_piece(a, b, 0.5f, 0, false)};
  const VisSlender s = build_slender(kVisDistGroup, 1, 1, "DistrElemGroup_1_BARGE", pieces, 1000);
  EXPECT_EQ(s.nodes_n, 5);
  EXPECT_EQ(s.elements_n, 3);
  EXPECT_EQ(s.segments_n, 2);
  EXPECT_EQ(s.lines_n, 1);
  // Nodes are listed in pairs, one pair per element. Element 2 ends at node 3 and element 3 starts
  // at node 4, so no element bridges the two pieces. The other two maps give the first and last
  // element of each segment and of the line.
  EXPECT_EQ(s.node_element, (std::vector<int32_t>{1, 2, 2, 3, 4, 5}));
  EXPECT_EQ(s.element_segment, (std::vector<int32_t>{1, 2, 3, 3}));
  EXPECT_EQ(s.element_line, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(s.nodes[3], 2.0);  // the midpoint of the slender element
  // The compact piece is drawn as a cylinder as long as it is wide: pi * d^3 / 4 = 0.5 gives d^3 =
  // 2 / pi, so d is about 0.86.
  const double d = std::pow(2.0 / 3.1415927, 0.333333);
  EXPECT_NEAR(s.diameters[1], d, 1e-6);
  // Coordinates are stored flat, three per node, so index 9 is the x of node 4 and index 12 the x
  // of node 5.
  EXPECT_NEAR(s.nodes[9], -d / 2, 1e-6);  // the compact piece centred on the first end
  EXPECT_NEAR(s.nodes[12], d / 2, 1e-6);
  // For the slender piece the same 0.5 is taken as the area of the cross-section, not as a volume.
  EXPECT_NEAR(s.diameters[0], 2 * std::sqrt(0.5 / 3.1415927), 1e-6);
  EXPECT_EQ(s.capacities, (std::vector<double>{100000, 100000}));
  EXPECT_EQ(s.results, std::vector<double>(3, 0.0));
}

// A time-domain run keeps its tables for the force models: each item kind finds its object by
// the numbers the force models give it (body a, item b), 0 where the log has none; the static
// program's log serves nobody after it is written.
TEST_F(FederateTest, TimeDomainTablesServeTheForceModels) {
  set_kav_federation(&rec);  // the run's federation, which the force models reach
  VisualisationModel m = one_body_model();
  m.module = 3;
  VisThruster t;
  t.j = 2;
  m.thrusters.push_back(t);
  m.slender.push_back(build_slender(kVisPositioning, 1, 1, "Positioning_1_BARGE_CatenarySystem",
                                    {single_segment({0, 0, 0, 3, 4, 0}, 2.0, 0.1, 5.0)}, 1000));
  m.slender.push_back(build_slender(kVisCoupling, 1, 1, "Coupling_1_FixedElong_W1",
                                    {single_segment({0, 0, 0, 3, 4, 0}, 2.0, 0.1, 5.0)}, 1000));
  ASSERT_EQ(run(m), 0);
  // Two kinds can lead to one object: the catenary system and the positioning group both find the
  // same positioning entry. For couplings the number stands in a and b is 0.
  struct Case {
    const char* what;
    int32_t kind, a, b;
    const char* object;  // nullptr: none
  } cases[] = {
      {"thruster 2 of body 1", kHlaThruster, 1, 2, "Thruster_2_BARGE"},
      {"thruster 1 has none", kHlaThruster, 1, 1, nullptr},
      {"catenary system 1", kHlaCatenarySystem, 1, 1, "Positioning_1_BARGE_CatenarySystem"},
      {"positioning group 1", kHlaPositioningGroup, 1, 1, "Positioning_1_BARGE_CatenarySystem"},
      {"body out of range", kHlaCatenarySystem, 2, 1, nullptr},
      {"coupling 1", kHlaCoupling, 1, 0, "Coupling_1_FixedElong_W1"},
      {"coupling out of range", kHlaCoupling, 2, 0, nullptr},
      {"coupling point", kHlaCouplingPoint, 1, 0, nullptr},
  };
  // The expected handle is looked up by name with at(), which throws if the run never registered
  // that object, so a missing registration cannot pass unnoticed.
  for (const Case& c : cases)
    EXPECT_EQ(hla_object_handle(c.kind, c.a, c.b), c.object ? rec.objects.at(c.object) : 0)
        << c.what;
  // Their values go to the run's federation; an item without an object sends nothing.
  const HlaHandle o = hla_object_handle(kHlaThruster, 1, 2);
  const double f[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(HLA_UPDATE_DOUBLE_ATTRIBUTE(o, hla_attribute_handle(kHlaThruster, kHlaThrusterForce),
                                        f, 6),
            kBridgeOk);
  EXPECT_EQ(HLA_SEND_OBJECT_UPDATES(o), kBridgeOk);
  EXPECT_EQ(rec.sends.back().object, "Thruster_2_BARGE");
  // The values arrive exactly as given: this path applies no factor of 1000, so the caller has to
  // supply base units.
  EXPECT_EQ(rec.sends.back().values.at("force"), std::vector<double>(f, f + 6));
  const size_t sends = rec.sends.size();
  // Thruster 1 has no object, so its handle is 0. Sending on 0 reports success and reaches no
  // federation, which spares callers a test of their own.
  EXPECT_EQ(HLA_SEND_OBJECT_UPDATES(hla_object_handle(kHlaThruster, 1, 1)), kBridgeOk);
  EXPECT_EQ(rec.sends.size(), sends);
  EXPECT_EQ(rec.names.at(static_cast<int32_t>(
                hla_attribute_handle(kHlaCoupling, kHlaElementResults))),
            "elementResults");
  // An attribute that the kind does not have also gives 0.
  EXPECT_EQ(hla_attribute_handle(kHlaCouplingPoint, kHlaPosition), 0);

  VisualisationModel s = one_body_model();
  ASSERT_EQ(run(s), 0);
  // The static run has released the tables, so the thruster found above is no longer there.
  EXPECT_EQ(visualisation_object(kHlaThruster, 1, 2), 0);
}

// After a step: the body's position as stored, velocity and acceleration turned from body axes
// to global axes, the estimates one step ahead, sent at the step's time.
TEST_F(FederateTest, BodyStatesAfterAStep) {
  VisualisationModel m = one_body_model();
  m.module = 3;
  ASSERT_EQ(run(m), 0);
  // Yawed by 90 degrees: body x is global y, body y is global -x.
  double state[12] = {10, 20, -1, 0, 0, 1.5707963267948966};
  // Each row is a body axis in global components, and a body vector is turned by adding up rows
  // weighted by its components: (2, 0, 0) gives 2 * (0, 1, 0) = (0, 2, 0). Reading the rows as
  // columns would give (0, -2, 0).
  const double rot[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double vel[6] = {2, 0, 0, 0, 0, 0.1}, acc[6] = {0, 1, 0, 0, 0, 0};
  int32_t ierr = 0;
  send_visualisation_body_states(rec, 1, VisBodyMotion{state, rot, vel, acc}, 0.5, 7.5, 6, ierr);
  ASSERT_EQ(ierr, 0);
  const Recorder::Send& s = rec.sends.back();
  EXPECT_EQ(s.object, "BARGE");
  EXPECT_EQ(s.time, 7.5);
  EXPECT_EQ(s.values.at("position"), std::vector<double>(state, state + 6));
  EXPECT_EQ(s.values.at("velocity"), (std::vector<double>{0, 2, 0, 0, 0, 0.1}));
  EXPECT_EQ(s.values.at("acceleration"), (std::vector<double>{-1, 0, 0, 0, 0, 0}));
  // The estimate is position plus global velocity times the step of 0.5: y = 20 + 0.5 * 2 = 21 and
  // yaw grows by 0.1 * 0.5 = 0.05. Acceleration enters only the estimated velocity, 0 - 0.5 * 1 =
  // -0.5; in the position it would have moved x off 10.
  EXPECT_EQ(s.values.at("est_position"),
            (std::vector<double>{10, 21, -1, 0, 0, 1.5707963267948966 + 0.05}));
  EXPECT_EQ(s.values.at("est_velocity"), (std::vector<double>{-0.5, 2, 0, 0, 0, 0.1}));
  Recorder failing;
  // The very first bridge call fails, so the error code must change from 0 to -1 and nothing may
  // be sent.
  failing.fail_at = 0;
  send_visualisation_body_states(failing, 1, VisBodyMotion{state, rot, vel, acc}, 0.5, 8, 6, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(failing.sends.empty());
  EXPECT_NE(rt->captured().find("The call failed in the test"), std::string::npos);
}

}  // namespace
}  // namespace vork
