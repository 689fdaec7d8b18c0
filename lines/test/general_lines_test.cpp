// General lines: one line from an anchor to a body against the exact elastic catenary, two
// lines sharing a free node on a sea floor with the lump-factor continuation, the export of a
// dynamic solve, the line-force print, and the refusals of the set-up.
#include "frame/motion_records.h"
#include "lines/general_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/hla_bindings.h"
#include "lines/general_line_model.h"
#include "lines/test/cable_fixture.h"
#include "lines/test/general_line_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::GeneralLineFixture;

// The end-1 forces (h0, va) of the elastic catenary of weight w, length l and stiffness ea
// spanning (x, z), by Newton's method on the closed form.
void catenary_for_span(double x, double z, double w, double l, double ea, double& h0, double& va) {
  h0 = 0.5 * w * l, va = -0.5 * w * l;
  for (int it = 0; it < 50; ++it) {
    const testing::CatenarySpan s = testing::elastic_catenary(h0, va, w, l, ea);
    const double e1 = x - s.x, e2 = z - s.z;
    if (std::hypot(e1, e2) < 1e-12 * l) return;
    const double d = 1e-6 * (1.0 + std::fabs(h0));
    const testing::CatenarySpan sh = testing::elastic_catenary(h0 + d, va, w, l, ea);
    const testing::CatenarySpan sv = testing::elastic_catenary(h0, va + d, w, l, ea);
    const double a = (sh.x - s.x) / d, b = (sv.x - s.x) / d, c = (sh.z - s.z) / d, e = (sv.z - s.z) / d;
    const double det = a * e - b * c;
    h0 += (e * e1 - b * e2) / det;
    va += (a * e2 - c * e1) / det;
  }
}

GeneralLineFixture single_line() {
  GeneralLineFixture f;
  f.bodies = {{"SHIP", {300, 0, 0, 0, 0, 0}}};
  f.nodes = {{"ANCHOR", -1, 0, {0, 0, -100}}, {"FAIR", 1, 1, {0, 0, 0}, "SHIP"}};
  f.sections = {{"CHAIN", 1.0f, 0.0f, 0.0f, 0.0f, 1e6f}};
  f.types = {{"T1", {{1, "CHAIN", 20, 400}}}};
  f.systems = {{"SYS1", {{"L1", "T1", "ANCHOR", "FAIR"}}}};
  f.systems[0].method = 2;
  f.systems[0].maxinc = 20;
  f.systems[0].mininc = 4;
  return f;
}

TEST(GeneralLines, SingleLineGivesTheBodyForceOfTheElasticCatenary) {
  testing::ScopedRuntime rt;
  GeneralLineFixture f = single_line();
  f.build();
  ASSERT_EQ(f.esglin(), 0) << rt->captured();
  const int32_t* rec = f.record(1);
  EXPECT_EQ(rec[3], 20);  // NELEM
  EXPECT_EQ(rec[5], 21);  // NNODE
  EXPECT_EQ(rec[8], 63 - 6);  // equations: both end nodes prescribed
  EXPECT_EQ(BodyKeyRecord<const int32_t>(f.ikbdy.data(), f.kBodyWords, 1)[kGeneralLineEnds], 1);
  EXPECT_EQ(f.irbdy[44], 1);
  ASSERT_EQ(f.glsini(), 0) << rt->captured();
  double h0 = 0, va = 0;
  catenary_for_span(300.0, 100.0, 1.0, 400.0, 1e6, h0, va);
  const double vtop = va + 400.0;
  const double t = std::hypot(h0, vtop);
  // The line pulls the body towards the anchor and down.
  EXPECT_NEAR(f.a76[0], -h0, 1e-3 * t);
  EXPECT_NEAR(f.a76[1], 0.0, 1e-3 * t);
  EXPECT_NEAR(f.a76[2], -vtop, 1e-3 * t);
  EXPECT_NEAR(f.a78[0], t, 1e-3 * t);
  // The element force record of the attachment: total, body-axis force, moment.
  EXPECT_NEAR(f.efrec[0], t, 1e-3 * t);
  EXPECT_FLOAT_EQ(f.efrec[1], f.a76[0]);
  // A solve with the body moved starts from the last solution and follows the body.
  f.state[kStateX] = 310.0;
  GeneralLineSolve s;
  ASSERT_EQ(f.solve(s), 0) << rt->captured();
  catenary_for_span(310.0, 100.0, 1.0, 400.0, 1e6, h0, va);
  EXPECT_NEAR(f.a76[0], -h0, 1e-3 * t);
}

// Two lines meeting at a free node, the first lying partly on the floor, with a drifting body.
GeneralLineFixture two_lines() {
  GeneralLineFixture f;
  f.bodies = {{"BUOY", {0, 0, 0, 0, 0, 0}}, {"SHIP", {350, 20, 0, 0, 0, 0}}};
  f.nodes = {{"ANCHOR", -1, 0, {-200, 0, -100}},
             {"JOINT", 0, 0, {100, 10, -80}},
             {"FAIR", 1, 1, {0, 0, -5}, "SHIP"}};
  f.sections = {{"CHAIN", 1.5f, 0.2f, 0.3f, 0.05f, 1e6f}, {"WIRE", 0.3f, 0.05f, 0.1f, 0.02f, 2e5f}};
  // A clump weight of 20: a constant force over the whole range of heights.
  f.components = {{"CLUMP", {-20.0f, -20.0f}, {100.0f, -300.0f}}};
  f.types = {{"LOWER", {{1, "CHAIN", 12, 360}}}, {"UPPER", {{0, "CLUMP", 1, 0}, {1, "WIRE", 8, 200}}}};
  f.systems = {{"MOOR", {{"LA", "LOWER", "ANCHOR", "JOINT"}, {"LB", "UPPER", "JOINT", "FAIR"}}}};
  testing::GlSystem& s = f.systems[0];
  s.bottom = 1;
  const float bot[12] = {0, 0, -100, 0, 0, 1, 500, 0.5f, 0, 0.5f, 0.1f, 6};
  std::copy(bot, bot + 12, s.bot);
  s.method = 2, s.maxinc = 20, s.mininc = 4;
  s.lrelv = 1;
  s.export_flag = 1;
  return f;
}

// Records the federation updates.
struct Recorded {
  std::vector<int32_t> counts;
  int32_t sends = 0;
};
Recorded& recorded() {
  static Recorded r;
  return r;
}

TEST(GeneralLines, SharedNodeOnTheFloorWithLumpingAndExport) {
  testing::ScopedRuntime rt;
  GeneralLineFixture f = two_lines();
  f.build();
  ASSERT_EQ(f.esglin(), 0) << rt->captured();
  const int32_t* rec = f.record(1);
  // 20 cable elements, one component, one bottom element per node (21 nodes: the joint once).
  EXPECT_EQ(rec[23], 20);
  EXPECT_EQ(rec[5], 21);
  EXPECT_EQ(rec[4], 1);
  EXPECT_EQ(rec[22], 21);
  EXPECT_EQ(rec[3], 20 + 1 + 21);
  EXPECT_EQ(rec[24], 40 + 1 + 21);
  EXPECT_EQ(BodyKeyRecord<const int32_t>(f.ikbdy.data(), f.kBodyWords, 1)[kGeneralLineEnds], 0);
  EXPECT_EQ(BodyKeyRecord<const int32_t>(f.ikbdy.data(), f.kBodyWords, 2)[kGeneralLineEnds], 1);
  ASSERT_EQ(f.glsini(), 0) << rt->captured();
  const LumpTrace lumps = last_lump_factors();
  ASSERT_EQ(lumps.count, 3);
  EXPECT_FLOAT_EQ(lumps.factors[0], 0.5f);
  EXPECT_FLOAT_EQ(lumps.factors[1], 0.3f);
  EXPECT_FLOAT_EQ(lumps.factors[2], 0.1f);
  // The free joint (node 13) balances the end forces of the elements that meet there and the
  // clump weight of 20 hung there.
  const double* fe = f.end_forces(1);
  double sum[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) sum[c] = fe[6 * 11 + 3 + c] + fe[6 * 12 + c];
  EXPECT_NEAR(sum[0], 0.0, 1e-3);
  EXPECT_NEAR(sum[1], 0.0, 1e-3);
  EXPECT_NEAR(sum[2], -20.0, 1e-3);
  // Nodes on the floor sink by their share of the lumped weight over the spring.
  const double* x = f.coordinates(1);
  EXPECT_LT(x[2], -100.0 + 1e-9);
  EXPECT_GT(x[2], -100.0 - 0.1);
  EXPECT_FLOAT_EQ(f.a76[0], 0.0f);  // no line on the first body
  EXPECT_LT(f.a76[6 + 0], 0.0f);    // the line pulls the second body towards the anchor

  // A dynamic solve with export: NNODE coordinates and NELEM tensions, zero past the cables.
  HlaBindings saved = hla_bindings();
  hla_bindings().update_double_attribute = [](HlaHandle, HlaHandle, const double*, int32_t n) {
    recorded().counts.push_back(n);
    return 0;
  };
  hla_bindings().send_object_updates = [](HlaHandle) {
    ++recorded().sends;
    return 0;
  };
  recorded() = Recorded{};
  GeneralLineSolve s;
  s.mode = 1, s.module = 3, s.time = 1.0, s.dt = 0.1, s.cosim = 1;
  f.ikey[kHlaFlag - 1] = 1;
  const int32_t st = f.solve(s);
  hla_bindings() = saved;
  ASSERT_EQ(st, 0) << rt->captured();
  EXPECT_EQ(recorded().counts, (std::vector<int32_t>{3 * 21, 42}));
  EXPECT_EQ(recorded().sends, 1);
  const GeneralLineExport& ex = general_line_export();
  for (int32_t e = 20; e < 42; ++e) EXPECT_EQ(ex.tensions[e], 0.0) << e;
  EXPECT_GT(ex.tensions[0], 0.0);
}

TEST(GeneralLines, LineForcePrint) {
  testing::ScopedRuntime rt;
  GeneralLineFixture f = single_line();
  f.build();
  ASSERT_EQ(f.esglin(), 0);
  ASSERT_EQ(f.glsini(), 0);
  rt->captured();
  int32_t ierr = 0;
  PRT_GENLIN(1, 0, f.a77.data(), f.a78.data(), f.ikbdy.data(), f.kBodyWords, 6, 6, ierr);
  ASSERT_EQ(ierr, 0);
  std::istringstream out(rt->captured());
  std::string l;
  const char* head[5] = {"GENERAL LINE FORCES", "Forces acting on BODY NO:   1 BODY_ID: SHIP    ",
                         "from individual lines", "(Force components referred in global system)",
                         "LIN_SYS_ID   LIN-ID       FTOT        FX           FY           FZ"};
  for (const char* h : head) {
    std::getline(out, l);
    EXPECT_EQ(l, h);
  }
  std::getline(out, l);
  EXPECT_EQ(l.substr(0, 27), "        SYS1       L1      ");
  ASSERT_EQ(l.size(), 27u + 4 * 13);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::stod(l.substr(27 + 13 * i, 13)), f.a78[i], 1e-4 * f.a78[0]);
}

TEST(GeneralLines, SetUpRefusals) {
  struct Case {
    const char* what;
    void (*change)(GeneralLineFixture&);
    const char* line;
  };
  const Case cases[] = {
      {"unknown type", [](GeneralLineFixture& f) { f.systems[0].lines[0].type = "NOPE"; },
       "     Reference to unspecified line type id: NOPE     detected"},
      {"unknown body", [](GeneralLineFixture& f) { f.nodes[1].body = "BOAT"; },
       "     Reference to unspecified body id: BOAT     detected"},
      {"no cable segment",
       [](GeneralLineFixture& f) {
         f.components = {{"CLUMP", {-20.0f, -20.0f}, {100.0f, -300.0f}}};
         f.types[0].parts = {{0, "CLUMP", 1, 0}};
       },
       "     Line type without a cable segment for line id: L1       detected"},
      {"segment without elements",
       [](GeneralLineFixture& f) { f.types[0].parts.push_back({1, "CHAIN", 0, 50}); },
       "     Segment with fewer than one element for line id: L1       detected"},
  };
  for (const Case& c : cases) {
    testing::ScopedRuntime rt;
    GeneralLineFixture f = single_line();
    c.change(f);
    f.build();
    EXPECT_EQ(f.esglin(), -1) << c.what;
    EXPECT_NE(rt->captured().find(c.line), std::string::npos) << c.what << "\n" << rt->captured();
    EXPECT_NE(rt->captured().find(" *** ERROR RETURN FROM ROUTINE - ESGLIN"), std::string::npos) << c.what;
  }
}

TEST(GeneralLines, SystemThatCannotConvergeIsReported) {
  testing::ScopedRuntime rt;
  GeneralLineFixture f = single_line();
  // One increment with one iteration: the straight start is no equilibrium.
  f.systems[0].maxinc = 1, f.systems[0].mininc = 1, f.systems[0].maxit = 1;
  f.build();
  ASSERT_EQ(f.esglin(), 0);
  EXPECT_EQ(f.glsini(), -1);
  EXPECT_NE(rt->captured().find("       FEM routine failed to converge for line system number   1"),
            std::string::npos)
      << rt->captured();
}

// A time-domain step whose cable solution fails keeps the last converged state: the body keeps
// the force it had, the run goes on, and the print file warns at the 1st and the 10th such step
// with the system's name and the ADVA ANAL PARA items that help. With room to iterate again the
// next step finds the catenary where the body now stands.
TEST(GeneralLines, TimeDomainStepWithoutSolutionKeepsTheLastConvergedState) {
  testing::ScopedRuntime rt;
  GeneralLineFixture f = single_line();
  f.build();
  ASSERT_EQ(f.esglin(), 0) << rt->captured();
  ASSERT_EQ(f.glsini(), 0) << rt->captured();
  const std::vector<float> converged(f.a76.begin(), f.a76.begin() + 6);
  int32_t& iterations = f.islot[kKglsys - 1][gl::kLsMaxIterations - 1];
  iterations = 1;
  f.state[kStateX] = 330.0;
  GeneralLineSolve s;
  s.mode = 1, s.module = 3, s.dt = 0.1;
  for (int32_t step = 1; step <= 10; ++step) {
    s.time = 0.1 * step;
    ASSERT_EQ(f.solve(s), 0) << "step " << step << rt->captured();
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(f.a76[i], converged[i]) << "step " << step;
  }
  const std::string print = rt->captured();
  const std::string warning = " ***** WARNING ***** GENERAL LINE SYSTEM SYS1: NO CONVERGED CABLE SOLUTION AT TIME";
  EXPECT_NE(print.find(warning + "      0.100"), std::string::npos) << print;
  EXPECT_NE(print.find("THE LAST CONVERGED STATE IS KEPT FOR THE STEP (1 TIME SO FAR)"), std::string::npos);
  EXPECT_NE(print.find(warning + "      1.000"), std::string::npos) << print;
  EXPECT_NE(print.find("(10 TIMES SO FAR)"), std::string::npos);
  EXPECT_EQ(print.find(warning + "      0.200"), std::string::npos) << print;
  EXPECT_NE(print.find("ADVA ANAL PARA: RAISE ITS TENTH ITEM (LARGEST NUMBER OF ITERATIONS, 1)"),
            std::string::npos);
  EXPECT_NE(print.find("OR MAXINC_DYN (2 INCREMENTS), OR TOLINC ( 0.100E-02) AND TOLNOR ( 0.100E-03)"), std::string::npos)
      << print;
  iterations = 100;
  s.time = 1.1;
  ASSERT_EQ(f.solve(s), 0) << rt->captured();
  double h0 = 0, va = 0;
  catenary_for_span(330.0, 100.0, 1.0, 400.0, 1e6, h0, va);
  EXPECT_NEAR(f.a76[0], -h0, 1e-3 * std::hypot(h0, va + 400.0));
}

// The vertical end forces of a line hanging free between two points at one level carry its
// weight: under water its weight in water UWIA WATFAC L (w - b per length) at any element count,
// and with its ends above the surface the buoyancy b is missing over the length in the air, so
// that they carry b L_air more (a towline between two decks: about 1 % of a 500 m tow wire).
TEST(GeneralLines, EndForcesCarryTheLinesWeightInWaterAndInAir) {
  constexpr double kW = 1.0, kB = 0.13, kLength = 400.0;
  for (const double level : {-20.0, 3.0}) {
    for (const int32_t nel : {10, 20, 40}) {
      SCOPED_TRACE("ends at z = " + std::to_string(level) + ", " + std::to_string(nel) + " elements");
      testing::ScopedRuntime rt;
      GeneralLineFixture f = single_line();
      f.nodes = {{"ANCHOR", -1, 0, {0, 0, static_cast<float>(level)}},
                 {"FAIR", 1, 1, {0, 0, 0}, "SHIP"}};
      f.bodies[0].pos[0] = 380.0f;
      f.bodies[0].pos[2] = static_cast<float>(level);
      f.sections = {{"CHAIN", static_cast<float>(kW), static_cast<float>(kB), 0.0f, 0.0f, 1e6f}};
      f.types[0].parts[0].elements = nel;
      f.build();
      ASSERT_EQ(f.esglin(), 0) << rt->captured();
      ASSERT_EQ(f.glsini(), 0) << rt->captured();
      const double* fe = f.end_forces(1);
      const double* x = f.coordinates(1);
      // The unstretched length above the surface: each element's share of its chord above it.
      double air = 0.0;
      for (int32_t e = 0; e < nel; ++e) {
        const double z1 = x[3 * e + 2], z2 = x[3 * e + 5];
        const double above = z1 >= 0.0 && z2 >= 0.0 ? 1.0
                             : z1 <= 0.0 && z2 <= 0.0 ? 0.0
                                                      : std::max(z1, z2) / std::fabs(z2 - z1);
        air += above * kLength / nel;
      }
      if (level < 0.0) {
        EXPECT_EQ(air, 0.0);
      }
      if (level > 0.0) {
        EXPECT_GT(air, 10.0);
      }
      const double carried = fe[2] + fe[6 * (nel - 1) + 5];
      EXPECT_NEAR(carried, (kW - kB) * kLength + kB * air, 1e-4 * kW * kLength);
    }
  }
}

}  // namespace
}  // namespace vork
