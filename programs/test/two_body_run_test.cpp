// The gangway example (examples/gangway/) run end to end, as a user runs it: the static program
// writes the initial condition file of the two bodies, the time-domain program runs unattended,
// and the stored channels are read back from the time series file. Two bodies of different
// hydrodynamic tables must each get the wave forces of their own tables, whichever place they
// have in the file and whatever wave method generates them, and nothing of a body's motion may
// depend on its place in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// sys-GANGWAY.dat cut at its groups: the system head, the two bodies, the gangway coupling and
// the environment.
struct GangwayParts {
  std::string head, barge, vessel, coupling, environment;
};

GangwayParts gangway_parts() {
  const std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t b1 = sys.find("\nBODY DATA SPEC\n");
  const std::size_t b2 = sys.find("\nBODY DATA SPEC\n", b1 + 1);
  const std::size_t c = sys.find("\nCOUP DATA\n");
  const std::size_t e = sys.find("\nENVI DATA SPEC\n");
  EXPECT_TRUE(b1 < b2 && b2 < c && c < e && e != std::string::npos);
  GangwayParts p;
  p.head = sys.substr(0, b1 + 1);
  p.barge = sys.substr(b1 + 1, b2 - b1);
  p.vessel = sys.substr(b2 + 1, c - b2);
  p.coupling = sys.substr(c + 1, e - c);
  p.environment = sys.substr(e + 1);
  EXPECT_EQ(p.barge.rfind("BODY DATA SPEC\nBARGE\n", 0), 0u);
  EXPECT_EQ(p.vessel.rfind("BODY DATA SPEC\nVESSEL\n", 0), 0u);
  return p;
}

// The example's run-parameter file with the wave method and the length of the run changed, and
// the wave forces generated over every heading, so that a body that turns far stays inside them;
// each of the `bodies` bodies takes its slowly varying drift from its QTF where `qtf`, else from
// its drift table.
std::string gangway_runpar(int32_t wave_method, int32_t power_of_2, bool qtf = false,
                           int32_t bodies = 2) {
  std::string runpar = runpar_with({"wave_method = " + std::to_string(wave_method),
                                    "power_of_2_fft = " + std::to_string(power_of_2)},
                                   read_file(example_file("gangway.runpar", "gangway"))) +
                       "max_heading_change = 180\n";
  if (qtf) {
    runpar += "slow_drift_source =";
    for (int32_t b = 0; b < bodies; ++b) runpar += " 2";
    runpar += "\n";
  }
  return runpar;
}

// The roads of the slow drift: under the FFT from the drift table or from the QTF, under the
// cosine series from the drift table (that method makes no QTF forces).
struct DriftRoad {
  int32_t wave_method;
  bool qtf;
  std::string name() const {
    return "wave method " + std::to_string(wave_method) + (qtf ? ", QTF" : ", drift table");
  }
};
constexpr DriftRoad kDriftRoads[] = {{2, false}, {2, true}, {4, false}};

// The static program writes the initial condition of `sys`, then the time-domain program runs
// `runpar`, both in the current directory under the system identifier TEST; the status of the
// time-domain run (the static one must succeed).
int run_chain(const std::string& sys, const std::string& runpar, std::string* print = nullptr) {
  const auto k = StaticBatch{.system = sys, .sysid = "TEST"}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file("prs-TEST.lis");
  const auto r = UnattendedRun{.runpar = runpar, .sysid = "TEST"}.run(VORK_RUVOTA);
  if (print) *print = read_file("prd-TEST-A1.lis");
  EXPECT_EQ(r.status, 0) << r.output << read_file("prd-TEST-A1.lis");
  return r.status;
}

// Every stored channel of kind `iresp` of body column `body`, by channel code.
using Channels = std::map<int32_t, std::vector<float>>;
Channels channels(const std::string& pre, int32_t iresp, int32_t body) {
  Channels out;
  for (int32_t code : stored_codes(pre, iresp, body))
    out[code] = stored_channel(pre, iresp, body, code).values;
  return out;
}

// The largest difference of two series over the largest magnitude of the first.
double relative_difference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size() || a.empty()) return 1e30;
  double top = 0, worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    top = std::max(top, std::fabs(static_cast<double>(a[i])));
    worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]));
  }
  return top > 0 ? worst / top : worst;
}

// The channels of one body in one run: every kind of wave force the run stores for it, and
// its stored motion (the global position, the whole record).
struct BodyRecord {
  std::map<int32_t, Channels> kinds;
};

using namespace response_kinds;
constexpr int32_t kWaveForceKinds[] = {kFirstOrderForceKind, kDriftForceKind, kQtfForceKind,
                                       kDriftDampingKind};

BodyRecord body_record(int32_t column) {
  BodyRecord r;
  for (int32_t kind : kWaveForceKinds) r.kinds[kind] = channels("pre-TEST-A1.qob", kind, column);
  r.kinds[kGlobalPositionKind] = channels("pre-TEST-A1.qob", kGlobalPositionKind, column);
  return r;
}

// The two records hold the same channels of `kind` with the same series, to `tolerance` of
// each channel's largest magnitude; `what` names the comparison.
void expect_same(const BodyRecord& want, const BodyRecord& got, int32_t kind, double tolerance,
                 const std::string& what) {
  const Channels& a = want.kinds.at(kind);
  const Channels& b = got.kinds.at(kind);
  ASSERT_EQ(a.size(), b.size()) << what << ": kind " << kind;
  for (const auto& [code, series] : a) {
    ASSERT_TRUE(b.count(code)) << what << ": kind " << kind << " code " << code;
    EXPECT_LE(relative_difference(series, b.at(code)), tolerance)
        << what << ": kind " << kind << " code " << code;
  }
}

// The series of at least one channel of `kind` moves: a comparison of zeros proves nothing.
bool moves(const BodyRecord& r, int32_t kind) {
  for (const auto& [code, series] : r.kinds.at(kind))
    for (float v : series)
      if (v != 0.0f) return true;
  return false;
}

constexpr int32_t kPower = 8;  // 256 steps of 0.5 s

// The barge and the vessel without the gangway, each alone and both in either order: under wave
// methods 2 (FFT) and 4 (cosine series) every wave force a body stores is the one it stores
// alone: its first-order force and its slow drift (the drift force, or under the FFT the QTF
// force, the other kind not made), and under the FFT its drift damping too. The vessel's
// tables are not the barge's, so a body that took the other's table (or the first body's place
// in the other's table array) would fail here.
TEST(TwoBodyRun, EachBodyGetsTheWaveForcesOfItsOwnTables) {
  const GangwayParts p = gangway_parts();
  for (const DriftRoad& road : kDriftRoads) {
    SCOPED_TRACE(road.name());
    const int32_t method = road.wave_method;
    const int32_t slow = road.qtf ? kQtfForceKind : kDriftForceKind;
    const int32_t other = road.qtf ? kDriftForceKind : kQtfForceKind;
    std::map<std::string, BodyRecord> alone;
    for (const auto& [name, body] : {std::pair{"BARGE", p.barge}, std::pair{"VESSEL", p.vessel}}) {
      TempDir dir;
      ASSERT_EQ(run_chain(p.head + body + p.environment,
                          gangway_runpar(method, kPower, road.qtf, 1)),
                0)
          << name;
      alone[name] = body_record(1);
    }
    for (const std::string k : {"BARGE", "VESSEL"}) {
      EXPECT_TRUE(moves(alone[k], kFirstOrderForceKind)) << k;
      EXPECT_TRUE(moves(alone[k], slow)) << k;
      EXPECT_TRUE(alone[k].kinds.at(other).empty()) << k;
      if (method == 2) {
        EXPECT_TRUE(moves(alone[k], kDriftDampingKind)) << k;
      }
    }
    const std::string runpar = gangway_runpar(method, kPower, road.qtf);
    for (bool barge_first : {true, false}) {
      SCOPED_TRACE(barge_first ? "barge first" : "vessel first");
      TempDir dir;
      const std::string& first = barge_first ? p.barge : p.vessel;
      const std::string& second = barge_first ? p.vessel : p.barge;
      ASSERT_EQ(run_chain(p.head + first + second + p.environment, runpar), 0);
      const BodyRecord b = body_record(barge_first ? 1 : 2), v = body_record(barge_first ? 2 : 1);
      for (int32_t kind : kWaveForceKinds) {
        expect_same(alone["BARGE"], b, kind, 0.0, "barge");
        expect_same(alone["VESSEL"], v, kind, 0.0, "vessel");
      }
    }
  }
}

// The whole example, gangway and all, with the barge as body 1 and the vessel as body 2 and then
// the other way round: under both wave methods each body's stored motion (the six global
// positions over every step) is the same in both orders, and so are its wave forces.
TEST(TwoBodyRun, NothingOfABodyDependsOnItsPlaceInTheFile) {
  const GangwayParts p = gangway_parts();
  for (const DriftRoad& road : kDriftRoads) {
    SCOPED_TRACE(road.name());
    const std::string runpar = gangway_runpar(road.wave_method, kPower, road.qtf);
    BodyRecord b[2], v[2];
    for (int order = 0; order < 2; ++order) {
      TempDir dir;
      const std::string bodies = order == 0 ? p.barge + p.vessel : p.vessel + p.barge;
      ASSERT_EQ(run_chain(p.head + bodies + p.coupling + p.environment, runpar), 0);
      b[order] = body_record(order == 0 ? 1 : 2);
      v[order] = body_record(order == 0 ? 2 : 1);
    }
    for (const BodyRecord* r : {b, v}) {
      ASSERT_TRUE(moves(r[0], kGlobalPositionKind));
      ASSERT_EQ(r[0].kinds.at(kGlobalPositionKind).size(), 6u);
      expect_same(r[0], r[1], kGlobalPositionKind, 0.0, r == b ? "barge" : "vessel");
      for (int32_t kind : kWaveForceKinds)
        expect_same(r[0], r[1], kind, 0.0, r == b ? "barge" : "vessel");
    }
  }
}

// The gangway of the example with its table replaced by `rows` (distance, force, damping) and
// `npt` points.
std::string gangway_with_table(const std::string& coupling, const std::string& rows, int npt) {
  const std::size_t head = coupling.find("\n4 3 1.0 1 0.0 0\n");
  const std::size_t fail = coupling.find("\n' no failure\n");
  EXPECT_TRUE(head < fail && fail != std::string::npos);
  if (!(head < fail && fail != std::string::npos)) return coupling;
  return coupling.substr(0, head) + "\n" + std::to_string(npt) + " 3 1.0 1 0.0 0\n" + rows +
         coupling.substr(fail + 1);
}

// The global point of `local` (body axes) for a body at `x` (x, y, z [L], roll, pitch, yaw
// [rad], as the time series file holds them): x0 + Rz(yaw) Ry(pitch) Rx(roll) local, the order
// of the stored rotations.
void global_point(const double* x, const double* local, double* out) {
  const double cf = std::cos(x[3]), sf = std::sin(x[3]);
  const double ct = std::cos(x[4]), st = std::sin(x[4]);
  const double cp = std::cos(x[5]), sp = std::sin(x[5]);
  const double r[3][3] = {{cp * ct, cp * st * sf - sp * cf, cp * st * cf + sp * sf},
                          {sp * ct, sp * st * sf + cp * cf, sp * st * cf - cp * sf},
                          {-st, ct * sf, ct * cf}};
  for (int i = 0; i < 3; ++i)
    out[i] = x[i] + r[i][0] * local[0] + r[i][1] * local[1] + r[i][2] * local[2];
}

// The gangway as a plain spring, F = 500 kN/m (d - 20 m) over the distance d between its ends
// and no damping: at every stored step the gangway force that each body stores is the spring's
// at the distance between the two ends placed by the stored positions of the bodies (their
// rotations turned in the order roll, pitch, yaw about the global axes), and its global
// components on the barge point from the barge's end to the vessel's, on the vessel the other
// way. So the table's column is the distance between the ends (not an elongation from 0), the
// channels hold what the reference says, and a point of a body follows from its stored motion
// by the formula the reference gives.
TEST(TwoBodyRun, TheGangwayForceIsItsTableAtTheDistanceBetweenItsEnds) {
  const GangwayParts p = gangway_parts();
  const std::string spring =
      gangway_with_table(p.coupling, "0.0 -10000.0 0.0\n40.0 10000.0 0.0\n", 2);
  const std::string runpar = runpar_with({"wave_method = 4", "power_of_2_fft = 8"},
                                         read_file(example_file("gangway.runpar", "gangway"))) +
                             "store_global_coupling_force_components = 1\n"
                             "store_local_coupling_force_components = 1\n";
  TempDir dir;
  ASSERT_EQ(run_chain(p.head + p.barge + p.vessel + spring +
                          p.environment,
                      runpar),
            0);
  const std::string pre = "pre-TEST-A1.qob";
  std::vector<float> pos[2][6];
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < 6; ++i) pos[b][i] = stored_channel(pre, kGlobalPositionKind, b + 1, i + 1).values;
  // The gangway is the first (and only) coupling of either body: codes 10 to 16.
  std::vector<float> total[2], global[2][3];
  for (int b = 0; b < 2; ++b) {
    total[b] = stored_channel(pre, kCouplingKind, b + 1, 10).values;
    for (int i = 0; i < 3; ++i) global[b][i] = stored_channel(pre, kCouplingKind, b + 1, 11 + i).values;
  }
  const std::size_t n = total[0].size();
  ASSERT_GT(n, 100u);
  const double end_barge[3] = {0.0, 14.0, 2.0}, end_vessel[3] = {0.0, -6.5, 4.0};
  double roll_range = 0, least = 1e30, most = -1e30;
  for (std::size_t k = 0; k < n; ++k) {
    double xb[6], xv[6], a[3], b[3], ab[3];
    for (int i = 0; i < 6; ++i) {
      ASSERT_EQ(pos[0][i].size(), n);
      ASSERT_EQ(pos[1][i].size(), n);
      xb[i] = pos[0][i][k];
      xv[i] = pos[1][i][k];
    }
    global_point(xb, end_barge, a);
    global_point(xv, end_vessel, b);
    for (int i = 0; i < 3; ++i) ab[i] = b[i] - a[i];
    const double d = std::sqrt(ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]);
    const double f = 500.0 * (d - 20.0);
    SCOPED_TRACE("step " + std::to_string(k + 1) + ", distance " + std::to_string(d));
    EXPECT_NEAR(total[0][k], f, 0.5);
    EXPECT_NEAR(total[1][k], f, 0.5);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(global[0][i][k], f * ab[i] / d, 0.5);
      EXPECT_NEAR(global[1][i][k], -f * ab[i] / d, 0.5);
    }
    roll_range = std::max({roll_range, std::fabs(xb[3]), std::fabs(xv[3])});
    least = std::min(least, f);
    most = std::max(most, f);
  }
  // The check sees the rotations (a few degrees) and the force move.
  EXPECT_GT(roll_range, 0.02);
  EXPECT_GT(most - least, 20.0);
}

// A gangway table written as elongations from 0 (a stroke of 0 to 10 m) for ends that lie
// about 24 m apart: the static program's print of the static condition warns that the distance
// lies beyond the table, names the coupling and the line of the system description file where
// its table begins, and says that its distances are those between the ends.
TEST(TwoBodyRun, AnExtrapolatedGangwayTableIsNamedWithItsLine) {
  const GangwayParts p = gangway_parts();
  const std::string coupling =
      gangway_with_table(p.coupling, "0.0 0.0 0.0\n10.0 0.0 0.0\n", 2);
  const std::string sys = p.head + p.barge + p.vessel + coupling +
                          p.environment;
  // The line of the table's first point.
  const std::size_t at = sys.find("\n0.0 0.0 0.0\n10.0 0.0 0.0\n");
  ASSERT_NE(at, std::string::npos);
  const int64_t line = std::count(sys.begin(), sys.begin() + at + 1, '\n') + 1;
  TempDir dir;
  const auto k = StaticBatch{.system = sys,
                             .commands = "READ_SYS\nPRINT_RES 1\nSTA_EXIT\n",
                             .sysid = "TEST"}
                     .run(VORK_KEPLAN);
  const std::string print = read_file("prs-TEST.lis");
  EXPECT_EQ(k.status, 0) << k.output << print;
  EXPECT_TRUE(has(print, " WARNING - FIXEd ELONgation COUPling. ICPL =   1\n"
                         "     Distance ")) << print;
  EXPECT_TRUE(has(print, "     Dist1 =     -2.00     Dist2 =     11.00\n"
                         "     Coupling GANGWAY, characteristic from line " +
                             std::to_string(line) + " of the system description file\n"
                         "     (its distances are those between the coupling's two ends)\n"))
      << print;
}

// A fender between the two bodies in place of the gangway, pressed 0.5 m into its plane at the
// start: a point fender on the barge's side 2 m above the waterline, its plane on the vessel's
// side facing the barge, no friction. Each body stores for it the normal force under code 17 and
// the friction force under code 18: without friction the normal force is the whole contact
// force (code 10), it pushes while the fender is pressed, and the friction force is zero; the
// fender's moments on the bodies (its lever is 2 m above the line of its force) are not these.
TEST(TwoBodyRun, AFendersChannelsHoldItsNormalAndFrictionForce) {
  const GangwayParts p = gangway_parts();
  const std::string fender =
      "COUP DATA\nFENDER\nFender between the barge and the vessel\npressed 0.5 m at the start\n"
      "FEND COUP\n2 1 0.0 0.0 1000.0 1.0 1 0.01 0\nBARGE 0.0 14.0 2.0\n"
      "VESSEL 0.0 -30.5 2.0 0.0 -1.0 0.0\n-1.0 2000.0 0.0\n0.0 0.0 0.0\n";
  const std::string runpar = runpar_with({"wave_method = 4", "power_of_2_fft = 7"},
                                         read_file(example_file("gangway.runpar", "gangway"))) +
                             "store_local_coupling_force_components = 1\n";
  TempDir dir;
  ASSERT_EQ(run_chain(p.head + p.barge + p.vessel + fender +
                          p.environment,
                      runpar),
            0);
  const std::string pre = "pre-TEST-A1.qob";
  for (int32_t b = 1; b <= 2; ++b) {
    SCOPED_TRACE("body " + std::to_string(b));
    const std::vector<float> total = stored_channel(pre, kCouplingKind, b, 10).values;
    const std::vector<float> normal = stored_channel(pre, kCouplingKind, b, 17).values;
    const std::vector<float> friction = stored_channel(pre, kCouplingKind, b, 18).values;
    ASSERT_GT(total.size(), 100u);
    ASSERT_EQ(normal.size(), total.size());
    ASSERT_EQ(friction.size(), total.size());
    EXPECT_NEAR(normal[0], 1000.0, 1.0);  // 0.5 m into the table's 2000 kN/m
    for (std::size_t k = 0; k < total.size(); ++k) {
      EXPECT_NEAR(normal[k], total[k], 1e-3 * std::max(1.0f, total[k])) << k;
      EXPECT_GE(normal[k], 0.0f) << k;
      EXPECT_EQ(friction[k], 0.0f) << k;
    }
  }
}

}  // namespace
}  // namespace vork
