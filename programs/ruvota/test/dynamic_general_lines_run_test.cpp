// The lines of a general line system run with line dynamics on the road a user drives: keplan
// writes the barge's initial condition (sys-GLBARGE.dat: four catenaries and the general line
// PORT L1, a chain from the barge's port side to the sea bed), ruvota runs it unattended with
// the system named by `dynamic_general_lines`, and the general-line channels are read back from
// the time series file.
// - Rest: in calm water the dynamic line keeps the quasi-static line's stored force (within
//   0.1 %) under Euler, Runge-Kutta and Newmark.
// - Free swing: released from an offset, the barge swings on its lines; the dynamic line's
//   force follows the quasi-static one at the swing's slow period, and its drag damps the swing.
// - Two bodies joined by a hanging chain; a chain cut in two at a free node, the node a point
//   mass between the halves.
// - Refusals before the first step, the earlier run's files kept.
// - Stored nodes: at rest the cable solver's nodes of keplan's initial condition file, the
//   body's end where the stored motion holds the attachment; exported by wuxter as stored; a run
//   on quasi-static lines stores what it did before.
// - In the barge's current the line's drag at rest is counted once: the dynamic line keeps the
//   quasi-static line's force, where its drag counted twice would pull it off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/install.h"
#include "frame/dynamic_line_channels.h"
#include "frame/allocation.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "frame/test/example_runs.h"
#include "lines/general_line_model.h"
#include "lines/general_lines.h"
#include "programs/ruvota/test/early_end_files.h"
#include "programs/ruvota/test/glbarge_runs.h"
#include "qob/database.h"

namespace vork {
namespace {

using namespace testing;
using glbarge_runs::glbarge;
using glbarge_runs::with;

constexpr int32_t kGeneralLineKind = 6;     // response kind of the general-line forces
constexpr int32_t kLineResultant = 10;      // the first line end's resultant
constexpr int32_t kGlobalPositionKind = 29;  // response kind of the global total position

std::string runpar(int32_t steps, const std::string& extra, int32_t subdivisions = 1) {
  return runpar_with({"power_of_2_fft = 11",
                      "number_of_subdivisions = " + std::to_string(subdivisions)}) +
         "number_simulation_steps = " +
         std::to_string(steps) + "\nstore_resultant_general_line_forces = 1\n" + extra;
}

struct LineRun {
  ProgramResult result;
  std::string print;
  std::vector<float> force, sway;
};
LineRun run_ruvota(const std::string& par) {
  LineRun r;
  r.result = UnattendedRun{.runpar = par, .sysid = "TEST"}.run(VORK_PROGRAM);
  r.print = read_file("prd-TEST-A1.lis");
  if (r.result.status != 0) return r;
  r.force = stored_channel("pre-TEST-A1.qob", kGeneralLineKind, 1, kLineResultant).values;
  r.sway = stored_channel("pre-TEST-A1.qob", kGlobalPositionKind, 1, 2).values;
  return r;
}

std::string tail(const std::string& s) { return s.substr(s.size() > 4000 ? s.size() - 4000 : 0); }

// In calm water the barge rests at keplan's equilibrium: over 300 s the dynamic line's stored
// force stays within 0.1 % of the quasi-static line's at every step, whatever the integrator
// (1 Euler, 2 Runge-Kutta, 3 Newmark) and with the step in two sub-steps.
TEST(DynamicGeneralLinesRun, InCalmWaterTheLineKeepsTheStaticForce) {
  TempDir dir;
  const ProgramResult k = glbarge_runs::static_start(glbarge(true));
  ASSERT_EQ(k.status, 0) << k.output;
  const struct {
    int32_t method, subdivisions;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("integration method " + std::to_string(c.method) + ", " +
                 std::to_string(c.subdivisions) + " sub-steps");
    const std::string m = "integration_method = " + std::to_string(c.method) + "\n";
    const LineRun q = run_ruvota(runpar(600, m, c.subdivisions));
    ASSERT_EQ(q.result.status, 0) << q.result.output << tail(q.print);
    const LineRun d =
        run_ruvota(runpar(600, m + "dynamic_general_lines = PORT\n", c.subdivisions));
    ASSERT_EQ(d.result.status, 0) << d.result.output << tail(d.print);
    EXPECT_NE(d.print.find(" DYNAMIC GENERAL LINE: LINE L1 OF SYSTEM PORT,   10 ELEMENTS"),
              std::string::npos);
    EXPECT_EQ(q.print.find("DYNAMIC GENERAL LINE"), std::string::npos);
    ASSERT_EQ(d.force.size(), 600u);
    ASSERT_EQ(q.force.size(), d.force.size());
    ASSERT_GT(q.force.front(), 200.0f);
    for (size_t i = 0; i < d.force.size(); ++i)
      ASSERT_NEAR(d.force[i], q.force[i], 1e-3 * q.force[i]) << "step " << i + 1;
  }
}

// In the barge's current alone (0.8 m/s at the surface falling to 0.2 m/s at the sea bed, 30
// degrees off x) the barge rests at keplan's equilibrium, where the cable solver's line holds
// the current's drag with its weight. The dynamic line takes that drag on its elements, each in
// the current at its depth, and its node loads hold only the rest of the static solve: over
// 100 s its force stays within 0.1 % of the quasi-static line's at every step. A drag counted
// both in the loads and on the elements pulls the force 1.4 kN (0.5 %) off within a step. The
// current changes the static force by 3 % against calm water (the barge's offset and the drag).
TEST(DynamicGeneralLinesRun, InACurrentTheLineKeepsTheStaticForceItsDragCountedOnce) {
  const std::string s = read_file(example_file("sys-GLBARGE.dat"));
  const size_t waves = s.find("' A short-crested sea"), current = s.find("' A current of two levels");
  ASSERT_TRUE(waves != std::string::npos && current != std::string::npos && waves < current);
  std::vector<float> force[2];
  for (int32_t flowing = 0; flowing < 2; ++flowing) {
    TempDir dir;
    const ProgramResult k = glbarge_runs::static_start(
        flowing ? s.substr(0, waves) + s.substr(current) : glbarge(true));
    ASSERT_EQ(k.status, 0) << k.output;
    const LineRun q = run_ruvota(runpar(200, ""));
    ASSERT_EQ(q.result.status, 0) << q.result.output << tail(q.print);
    const LineRun d = run_ruvota(runpar(200, "dynamic_general_lines = PORT\n"));
    ASSERT_EQ(d.result.status, 0) << d.result.output << tail(d.print);
    ASSERT_EQ(d.force.size(), 200u);
    ASSERT_EQ(q.force.size(), d.force.size());
    const size_t load = d.print.find("LARGEST NODE LOAD");
    std::printf("%s: static force %.2f kN, %s\n", flowing ? "current" : "calm", q.force.front(),
                load == std::string::npos ? "" : d.print.substr(load, 30).c_str());
    for (size_t i = 0; i < d.force.size(); ++i)
      ASSERT_NEAR(d.force[i], q.force[i], 1e-3 * q.force[i]) << "step " << i + 1;
    force[flowing] = q.force;
  }
  EXPECT_GT(std::fabs(force[1].front() - force[0].front()), 0.01 * force[0].front());
}

// Released 10 m to starboard of its place (the general line stretched), the barge swings back
// on its lines in calm water at a period of about 130 s, its swing dying out over the run.
// At that slow motion the dynamic line's force stays near the quasi-static line's (within 3 %),
// and the nearer the slower the swing: the difference is the drag of the chain moving through
// the water, which grows with the speed. The drag takes energy out of the swing: its force (the
// dynamic line's less the quasi-static line's, along the sway) does negative work on the barge,
// and the last swings are smaller on the dynamic line than on the quasi-static one. The stored
// components of the force are those the barge takes at the step's start: the line's mean over
// the step ahead less the start's quasi-static stiffness times the half step's motion, which
// carries the chain's change of stiffness along the swing times that motion, a force in phase
// with the velocity: at these steps of 0.5 s the work is 45 % of the difference's swing against
// the motion (57 % at 0.25 s, and 59 % and 63 % where the barge took the line's force as it
// stood).
TEST(DynamicGeneralLinesRun, TheLineFollowsASlowSwingAndItsDragDampsIt) {
  TempDir dir;
  const std::string system = with(glbarge(true), "no initial rotation\n0.0 0.0 0.0",
                                  "no initial rotation\n0.0 -10.0 0.0");
  const ProgramResult k = glbarge_runs::static_start(system, false);
  ASSERT_EQ(k.status, 0) << k.output;
  const std::string keys = "store_global_general_line_force_components = 1\n";
  const LineRun q = run_ruvota(runpar(800, keys));
  ASSERT_EQ(q.result.status, 0) << q.result.output << tail(q.print);
  const std::vector<float> qy = stored_channel("pre-TEST-A1.qob", kGeneralLineKind, 1, 12).values;
  const LineRun d = run_ruvota(runpar(800, keys + "dynamic_general_lines = all\n"));
  ASSERT_EQ(d.result.status, 0) << d.result.output << tail(d.print);
  const std::vector<float> dy = stored_channel("pre-TEST-A1.qob", kGeneralLineKind, 1, 12).values;
  // Its tension swings with its end's motion: no ringing of the exchange.
  EXPECT_EQ(d.print.find("RINGS BY ITS EXCHANGE"), std::string::npos) << tail(d.print);
  ASSERT_EQ(d.force.size(), 800u);
  ASSERT_EQ(d.sway.size(), 800u);
  ASSERT_EQ(qy.size(), 800u);
  ASSERT_EQ(dy.size(), 800u);
  // The largest difference of the forces over steps [from, to), relative to the static force.
  auto difference = [&](size_t from, size_t to) {
    double worst = 0.0;
    for (size_t i = from; i < to; ++i)
      worst = std::max(worst, std::fabs(double{d.force[i]} - q.force[i]) / q.force[i]);
    return worst;
  };
  const double early = difference(0, 200), late = difference(600, 800);
  EXPECT_LT(early, 0.03);
  EXPECT_LT(late, 0.6 * early) << "early " << early << ", late " << late;
  EXPECT_GT(early, 1e-3) << "the dynamic line has no drag";
  // The work of the drag's sway force on the barge [F L], on the barge's sway velocity.
  double work = 0.0, swing = 0.0;
  for (size_t i = 1; i + 1 < dy.size(); ++i) {
    const double v = (double{d.sway[i + 1]} - d.sway[i - 1]) / 2.0;  // per step
    work += (double{dy[i]} - qy[i]) * v;
    swing += std::fabs(double{dy[i]} - qy[i]) * std::fabs(v);
  }
  EXPECT_LT(work, -0.4 * swing) << "the drag's force is not against the motion";
  // The last swing, from its largest to its smallest sway.
  auto last_swing = [](const std::vector<float>& y) {
    const auto [lo, hi] = std::minmax_element(y.begin() + 500, y.end());
    return double{*hi} - *lo;
  };
  const double eq = last_swing(q.sway), ed = last_swing(d.sway);
  ASSERT_GT(eq, 1.0) << "the quasi-static swing has died out";
  EXPECT_LT(ed, 0.99 * eq) << "dynamic " << ed << " m, quasi-static " << eq << " m";
}

// A second barge 330 m to port, held by its own catenaries, and a second line of system PORT, a
// chain of the same 340 m hanging between the two barges (from (40, 15, -4) m on the first to
// (40, -15, -4) m on the second). In calm water both bodies keep the quasi-static line's force
// of their end (within 0.1 %), and the two ends of the hanging chain carry its weight between
// them: their vertical forces sum to the chain's weight in water, 340 m of 0.983 kN/m. With its
// nodes stored, each barge stores the chain from its own end: the same nodes in reverse order.
TEST(DynamicGeneralLinesRun, ALineBetweenTwoBodiesHoldsBoth) {
  const std::string s = glbarge(true);
  const std::size_t first = s.find("BODY DATA SPEC\n"), lines = s.find("GENE LINE DATA\n");
  ASSERT_TRUE(first < lines && lines != std::string::npos);
  const std::string barge = s.substr(first, lines - first);
  const std::string second = with(with(barge, "BODY DATA SPEC\nBARGE\n", "BODY DATA SPEC\nBARGE2\n"),
                                  "no initial rotation\n0.0 0.0 0.0", "no initial rotation\n0.0 330.0 0.0");
  const std::string general =
      with(with(s.substr(lines), "ANCHOR FIXED GLOBAL 0.0 300.0 -150.0\n",
                "ANCHOR FIXED GLOBAL 0.0 300.0 -150.0\nBRIDLE BODY LOCAL 40.0 15.0 -4.0 BARGE\n"
                "BRIDLE2 BODY LOCAL 40.0 -15.0 -4.0 BARGE2\n"),
           "L1 CHAIN ANCHOR FAIR\n", "L1 CHAIN ANCHOR FAIR\nL2 CHAIN BRIDLE BRIDLE2\n");
  TempDir dir;
  const ProgramResult k = glbarge_runs::static_start(s.substr(0, first) + barge + second + general);
  ASSERT_EQ(k.status, 0) << k.output;
  const std::string keys = "store_global_general_line_force_components = 1\n";
  // The hanging chain's end: the second of the first barge (after L1's), the one of the second.
  struct End {
    int32_t body, code;
  };
  const End ends[2] = {{1, 20}, {2, 10}};
  auto channels = [&](const End& e, int32_t c) {
    return stored_channel("pre-TEST-A1.qob", kGeneralLineKind, e.body, e.code + c).values;
  };
  const LineRun q = run_ruvota(runpar(400, keys));
  ASSERT_EQ(q.result.status, 0) << q.result.output << tail(q.print);
  const std::vector<float> quasi[2] = {channels(ends[0], 0), channels(ends[1], 0)};
  // The identifier in any case, the items separated by commas.
  const LineRun d = run_ruvota(
      runpar(400, keys + "dynamic_general_lines = port,\nstore_dynamic_line_nodes = 1\n"));
  ASSERT_EQ(d.result.status, 0) << d.result.output << tail(d.print);
  EXPECT_NE(d.print.find(" DYNAMIC GENERAL LINE: LINE L2 OF SYSTEM PORT,"), std::string::npos);
  // Each barge stores the hanging chain's nodes from its own end (its 340 m in 10 elements):
  // the first barge's node n is the second's node 10 - n, node 0 of each at its bridle.
  {
    std::vector<int32_t> codes[2];
    for (int a = 0; a < 2; ++a)
      for (int32_t n = 0; n <= 10; ++n)
        for (int32_t c = 1; c <= 3; ++c)
          codes[a].push_back(dynamic_general_line_node_code(ends[a].code / 10, n, c));
    const std::vector<StoredSeries> first = stored_channels("pre-TEST-A1.qob", kGeneralLineKind, 1, codes[0]);
    const std::vector<StoredSeries> second = stored_channels("pre-TEST-A1.qob", kGeneralLineKind, 2, codes[1]);
    for (int32_t n = 0; n <= 10; ++n)
      for (int32_t c = 0; c < 3; ++c) {
        const std::vector<float>& x = first[static_cast<size_t>(3 * n + c)].values;
        const std::vector<float>& y = second[static_cast<size_t>(3 * (10 - n) + c)].values;
        ASSERT_EQ(x.size(), 400u);
        ASSERT_EQ(y, x) << "node " << n << " component " << c;
      }
    // Node 0 where each barge's stored motion holds its bridle, (40, 15, -4) and (40, -15, -4) m.
    constexpr float kBridle[2][3] = {{40.0f, 15.0f, -4.0f}, {40.0f, -15.0f, -4.0f}};
    for (int32_t b = 1; b <= 2; ++b) {
      const std::vector<StoredSeries>& nodes = b == 1 ? first : second;
      for (size_t i = 0; i < 400; i += 57) {
        float pos[6], rot[9], g[3];
        for (int32_t c = 0; c < 6; ++c)
          pos[c] = stored_channel("pre-TEST-A1.qob", kGlobalPositionKind, b, c + 1).values[i];
        ROT_MATRIX_FROM_ANGLES(pos + 3, rot);
        MULT_MAT3_VEC3(rot, kBridle[b - 1], g);
        for (int32_t c = 0; c < 3; ++c)
          EXPECT_NEAR(nodes[static_cast<size_t>(c)].values[i], pos[c] + g[c], 1e-3)
              << "body " << b << " step " << i + 1;
      }
    }
  }
  const std::vector<float> dynamic[2] = {channels(ends[0], 0), channels(ends[1], 0)};
  const std::vector<float> vertical[2] = {channels(ends[0], 3), channels(ends[1], 3)};
  constexpr double kWeight = 1.13 * 0.87 * 340.0;  // [kN]
  for (int a = 0; a < 2; ++a) {
    ASSERT_EQ(dynamic[a].size(), 400u);
    ASSERT_EQ(quasi[a].size(), 400u);
    ASSERT_EQ(vertical[a].size(), 400u);
  }
  ASSERT_GT(quasi[1].front(), 100.0f);
  for (size_t i = 0; i < 400; ++i) {
    for (int a = 0; a < 2; ++a)
      ASSERT_NEAR(dynamic[a][i], quasi[a][i], 1e-3 * quasi[a][i]) << "end " << a << " step " << i + 1;
    ASSERT_NEAR(vertical[0][i] + vertical[1][i], -kWeight, 2e-3 * kWeight) << "step " << i + 1;
  }
}

// The chain cut in two at the free node MID, 100 m short of the anchor and 5 m above the bed:
// L1 from the anchor to MID and L2 from MID to the barge, 170 m and five elements each.
std::string branched(const std::string& system) {
  return with(with(with(system, "ANCHOR FIXED GLOBAL 0.0 300.0 -150.0\n",
                        "ANCHOR FIXED GLOBAL 0.0 300.0 -150.0\nMID FREE GLOBAL 0.0 200.0 -145.0\n"),
                   "SEGMENT CHAIN76 340.0 10\n",
                   "SEGMENT CHAIN76 340.0 10\nLINE TYPE DEFI\nHALF\nSEGMENT CHAIN76 170.0 5\n"),
              "L1 CHAIN ANCHOR FAIR\n", "L1 HALF ANCHOR MID\nL2 HALF MID FAIR\n");
}

// Lines that meet at a free node run together, the node a point mass of their end elements'
// halves. In calm water the chain cut at MID keeps the quasi-static force at the barge (within
// 0.1 %); released 10 m to starboard, its force follows the quasi-static one at the swing's
// slow period (within 3 %), the two halves' drag making the difference.
TEST(DynamicGeneralLinesRun, LinesMeetingAtAFreeNodeRunTogether) {
  for (const bool calm : {true, false}) {
    SCOPED_TRACE(calm ? "calm" : "released");
    TempDir dir;
    std::string system = branched(glbarge(true));
    if (!calm)
      system = with(system, "no initial rotation\n0.0 0.0 0.0", "no initial rotation\n0.0 -10.0 0.0");
    const ProgramResult k = glbarge_runs::static_start(system, calm);
    ASSERT_EQ(k.status, 0) << k.output;
    const LineRun q = run_ruvota(runpar(400, ""));
    ASSERT_EQ(q.result.status, 0) << q.result.output << tail(q.print);
    const LineRun d = run_ruvota(runpar(400, "dynamic_general_lines = PORT\n"));
    ASSERT_EQ(d.result.status, 0) << d.result.output << tail(d.print);
    EXPECT_NE(d.print.find(" DYNAMIC GENERAL LINE JUNCTION: NODE MID OF SYSTEM PORT,  2 LINE ENDS"),
              std::string::npos);
    ASSERT_EQ(d.force.size(), 400u);
    ASSERT_EQ(q.force.size(), 400u);
    ASSERT_GT(q.force.front(), 200.0f);
    double worst = 0.0;
    for (size_t i = 0; i < d.force.size(); ++i)
      worst = std::max(worst, std::fabs(double{d.force[i]} - q.force[i]) / q.force[i]);
    EXPECT_LT(worst, calm ? 1e-3 : 0.03);
    if (!calm) {
      EXPECT_GT(worst, 1e-3) << "the lines have no drag";
    }
  }
}

// What the dynamic line cannot take is refused before the first step with the line (or the
// key) and why, the run ending with an error; the earlier run's time series file is kept.
TEST(DynamicGeneralLinesRun, RefusesWhatItCannotRunBeforeTheFirstStep) {
  // A sea bed rising to port by 1 in 50.
  const std::string sloping =
      with(glbarge(true), "0.0 0.0 -150.0 0.0 0.0 1.0 500.0", "0.0 0.0 -150.0 0.0 0.02 1.0 500.0");
  const struct Case {
    std::string what, system, key, message;
  } cases[] = {
      {"unknown system", glbarge(true), "STARBD",
       "Run parameter 'dynamic_general_lines' = STARBD : item STARBD names no general line system"},
      {"empty key", glbarge(true), ",", "names no line system"},
      {"sloping sea bed", sloping, "all",
       "DYNAMIC GENERAL LINE: LINE L1 OF SYSTEM PORT:\n     the sea bed of its system slopes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const ProgramResult k = glbarge_runs::static_start(c.system);
    ASSERT_EQ(k.status, 0) << k.output << read_file("prs-TEST.lis");
    const LineRun q = run_ruvota(runpar(20, ""));
    ASSERT_EQ(q.result.status, 0) << q.result.output << tail(q.print);
    const std::string pre = read_file("pre-TEST-A1.qob"), tsf = read_file("tsf-TEST-A1.ffi");
    const LineRun d = run_ruvota(runpar(20, "dynamic_general_lines = " + c.key + "\n"));
    EXPECT_NE(d.result.status, 0);
    EXPECT_NE(d.print.find(c.message), std::string::npos) << tail(d.print);
    EXPECT_EQ(d.print.find("TIME STEP NO"), std::string::npos);
    EXPECT_EQ(read_file("pre-TEST-A1.qob"), pre);
    EXPECT_EQ(read_file("tsf-TEST-A1.ffi"), tsf);
  }
}


// The cable solver's nodes of line `line` of line system `sys` (end 1 first) as keplan left them
// in the initial condition file `ini` [m]: its elements' end nodes in the system's node table.
std::vector<std::array<double, 3>> static_line_nodes(const std::string& ini, int32_t sys,
                                                     int32_t line) {
  ScopedRuntime rt;
  std::vector<std::array<double, 3>> out;
  WorkspaceBlock block(kPreWords);
  int32_t* ws = block.data();
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t unit = GET_INSTALL_PARAM(kInitialConditionParam);
  EXPECT_TRUE(open_time_series_for_reading(unit, ini)) << ini;
  int32_t ierr = 0;
  DMS_LOAD_MCM(ws, kPreWords, unit, GET_INSTALL_PARAM(kHeaderRecordParam), 0, 1, ierr);
  if (ierr == 0) DMS_READ_ARRAYS(ws, 11, -99, 0, 0, 0, 1, ierr);
  if (ierr == 0) CORADA(ws, ipdms.data(), 99, 0, ierr);
  fio::close(unit);
  EXPECT_EQ(ierr, 0);
  if (ierr != 0) return out;
  const GeneralLineSubArrays g = general_line_sub_arrays(ws, ipdms.data());
  const KeyData<const int32_t> key(&iw(ws, ipdms[kKeyArray - 1]));
  const gl::Reader r{g, key[kNglnod]};
  const gl::Sections sc = gl::sections(&iw(ws, ipdms[kGeneralLineUnitArray - 1]), sys,
                                       &iw(ws, ipdms[kGeneralLineSolverInts - 1]),
                                       &rw(ws, ipdms[kGeneralLineSolverReals - 1]),
                                       &dw(ws, ipdms[kGeneralLineSolverDoubles - 1]));
  const int32_t first = r.ints(kKglwk1)[2 * line - 2], last = r.ints(kKglwk1)[2 * line - 1];
  const auto node = [&](int32_t n) {
    const double* x = sc.C(1) + 3 * (n - 1);
    out.push_back({x[0], x[1], x[2]});
  };
  for (int32_t e = first; e <= last; ++e) {
    const int32_t* conn = sc.A(6) + (sc.A(14)[e - 1] - 1);
    if (e == first) node(conn[0]);
    node(conn[1]);
  }
  return out;
}

// The barge's general line L1 (ANCHOR on the sea bed to FAIR, (0, 15, -4) m in the barge's
// axes; ten elements) run dynamic in calm water with its nodes stored: the barge's line end 1
// stores nodes 0 (at the barge) to 10 (the anchor) after the end's resultant. At every step the
// nodes are the cable solver's static nodes of keplan's file (within 1 cm, the line at rest) and
// node 0 is where the stored body motion holds the attachment point. wuxter names the channels
// by node and line end and exports them as stored.
TEST(DynamicGeneralLinesRun, StoredNodesAtRestAreTheCableSolversAndEndAtTheBody) {
  TempDir dir;
  const ProgramResult k = glbarge_runs::static_start(glbarge(true));
  ASSERT_EQ(k.status, 0) << k.output;
  const std::vector<std::array<double, 3>> truth = static_line_nodes("ini-TEST-A1.qob", 1, 1);
  ASSERT_EQ(truth.size(), 11u);
  constexpr int32_t kSteps = 200, kNodes = 11;
  const LineRun d = run_ruvota(
      runpar(kSteps, "dynamic_general_lines = PORT\nstore_dynamic_line_nodes = 1\n"));
  ASSERT_EQ(d.result.status, 0) << d.result.output << tail(d.print);
  const std::vector<int32_t> codes = stored_codes("pre-TEST-A1.qob", kGeneralLineKind, 1);
  std::vector<int32_t> wanted = {kLineResultant};
  for (int32_t n = 0; n < kNodes; ++n)
    for (int32_t c = 1; c <= 3; ++c) wanted.push_back(dynamic_general_line_node_code(1, n, c));
  ASSERT_NE(std::search(codes.begin(), codes.end(), wanted.begin(), wanted.end()), codes.end())
      << "the line end's nodes are not stored in order after its resultant";
  EXPECT_EQ(codes.size(), wanted.size()) << "the resultant and the nodes";
  const std::vector<StoredSeries> s = stored_channels("pre-TEST-A1.qob", kGeneralLineKind, 1, wanted);
  std::vector<StoredSeries> motion(6);
  for (int32_t c = 1; c <= 6; ++c)
    motion[c - 1] = stored_channel("pre-TEST-A1.qob", kGlobalPositionKind, 1, c);
  for (const StoredSeries& c : s) ASSERT_EQ(c.values.size(), static_cast<size_t>(kSteps));
  const auto node = [&](int32_t n, int32_t c, size_t i) { return s[1 + 3 * n + c].values[i]; };
  // The cable solver's end 1 is the anchor: the stored node n is its node 10 - n.
  EXPECT_NEAR(truth[0][2], -150.0, 0.01);
  constexpr float kFair[3] = {0.0f, 15.0f, -4.0f};
  // At the first stored step every node is the cable solver's (to 0.01 mm). The barge then
  // settles within keplan's equilibrium tolerance (1.1 cm to port over the run, towards the
  // anchor) and the chain follows its end, its suspended nodes sagging as the end comes nearer:
  // no node moves much further than the end, none on its own.
  double first = 0.0, worst = 0.0, end = 0.0;
  for (size_t i = 0; i < static_cast<size_t>(kSteps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    float pos[6], rot[9], g[3];
    for (int32_t c = 0; c < 6; ++c) pos[c] = motion[c].values[i];
    ROT_MATRIX_FROM_ANGLES(pos + 3, rot);
    MULT_MAT3_VEC3(rot, kFair, g);
    for (int32_t c = 0; c < 3; ++c) ASSERT_NEAR(node(0, c, i), pos[c] + g[c], 1e-3);
    double step = 0.0;
    for (int32_t n = 0; n < kNodes; ++n) {
      const std::array<double, 3>& t = truth[static_cast<size_t>(kNodes - 1 - n)];
      const double away =
          std::hypot(node(n, 0, i) - t[0], node(n, 1, i) - t[1], node(n, 2, i) - t[2]);
      if (n == 0) end = std::max(end, away);
      step = std::max(step, away);
    }
    if (i == 0) first = step;
    worst = std::max(worst, step);
  }
  std::printf("nodes within %.2e m of the cable solver's at the start, %.4f m over the run, "
              "the attachment %.4f m\n", first, worst, end);
  EXPECT_LT(first, 0.01) << "largest distance of a node from the cable solver's [m]";
  EXPECT_LT(worst, 1.5 * end + 1e-3);
  EXPECT_LT(worst, 0.02);
  EXPECT_GT(std::hypot(truth[5][1] - 0.5 * (truth[0][1] + truth[10][1]),
                       truth[5][2] - 0.5 * (truth[0][2] + truth[10][2])), 1.0)
      << "the static profile is a straight line: the comparison shows nothing";

  // wuxter's statistics and its direct-access export of every channel of the kind.
  write_file("VORK_DEF.DAT", "\nTEST\nA1\n");
  const ProgramResult w = run_program(VORK_WUXTER, {}, "@ WAIT OFF\n\n3\n1 6 ALL\n\n8\n\n1 6 ALL\n\n99\n");
  ASSERT_EQ(w.status, 0) << w.output;
  for (const char* name : {" XGnode0Gen_line1\n", " ZGnode10Gen_line1\n"})
    EXPECT_NE(w.output.find(name), std::string::npos) << name << w.output;
  const std::string bytes = read_file("s_TEST_001.tda");
  ASSERT_GE(bytes.size(), 4u);
  float rec = 0;
  std::memcpy(&rec, bytes.data(), 4);
  const auto records = early_end_test::exported_records("s_TEST_001.tda", static_cast<int>(rec));
  ASSERT_EQ(records.size(), codes.size() + 2);
  const std::vector<StoredSeries> all = stored_channels("pre-TEST-A1.qob", kGeneralLineKind, 1, codes);
  for (size_t c = 0; c < codes.size(); ++c) {
    ASSERT_EQ(records[c + 2].size(), all[c].values.size()) << codes[c];
    for (size_t i = 0; i < all[c].values.size(); ++i)
      ASSERT_EQ(records[c + 2][i], all[c].values[i]) << codes[c] << " step " << i + 1;
  }
}

// The node key on a run whose general lines stay quasi-static, and a dynamic run without the
// key, store the channels of every kind that the quasi-static run stored before the key (the
// first two the same values).
TEST(DynamicGeneralLinesRun, WithoutADynamicLineOrTheKeyNoNodesAreStored) {
  TempDir dir;
  const ProgramResult k = glbarge_runs::static_start(glbarge(true));
  ASSERT_EQ(k.status, 0) << k.output;
  const std::string runs[3] = {"", "store_dynamic_line_nodes = 1\n",
                               "dynamic_general_lines = PORT\n"};
  std::vector<int32_t> codes[3][34];
  std::vector<float> force[3];
  for (int32_t q = 0; q < 3; ++q) {
    const LineRun r = run_ruvota(runpar(40, runs[q]));
    ASSERT_EQ(r.result.status, 0) << r.result.output << tail(r.print);
    for (int32_t kind = 1; kind <= 33; ++kind)
      codes[q][kind] = stored_codes("pre-TEST-A1.qob", kind, 1);
    force[q] = r.force;
  }
  for (int32_t q = 1; q < 3; ++q)
    for (int32_t kind = 1; kind <= 33; ++kind)
      EXPECT_EQ(codes[q][kind], codes[0][kind]) << runs[q] << "kind " << kind;
  EXPECT_EQ(codes[0][kGeneralLineKind], (std::vector<int32_t>{10}));
  EXPECT_EQ(force[1], force[0]);
}

}  // namespace
}  // namespace vork
