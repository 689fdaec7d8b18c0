// The static equilibrium as the mean of the time domain, run as a user runs the two programs: a
// tow (the gangway example's barge with a skeg at its stern on 500 m of wire behind its service
// vessel, and the same barge without one, directionally unstable on the wire; the vessel on DP
// with integral action, the tow's speed as a current on both bodies, regular head seas), and
// the DP barge of examples/moored-barge on its thrusters alone with integral action against
// specified forces. keplan's equilibrium is read back from its result file, ruvota's means
// from the time series file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "frame/test/manual_pages.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kCouplingKind = 21;        // code 10: the resultant of coupling 1
constexpr int32_t kThrusterKind = 26;        // the sum in body axes: codes 1, 2 and 6
constexpr int32_t kDriftDampingKind = 28;    // codes 1, 2 and 6, body axes
constexpr int32_t kGlobalPositionKind = 29;  // x, y [m], ..., yaw [rad]

// The tow: 5 kn, a wire of EA 1.93E5 kN and 500 m from the barge's bow (50, 0, 2) to the
// vessel's stern (-25, 0, 2); the gangway example's JONSWAP sea (Hs 2.5 m, Tp 8 s) from ahead.
constexpr double kTowSpeed = 2.572;  // [m/s]
constexpr double kWireEa = 1.93e5, kWireLength = 500.0;
constexpr double kVesselX = 576.0;  // the vessel's start and set point [m]
constexpr double kHs = 1.5;         // [m]

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The skeg at the barge's stern, its positioning group in place of the mooring: 15 x 2 m (the
// lifting surface run test's), its lift and drag coefficients over the angle of attack (0.5 rho
// C A per row, the other side mirrored).
constexpr double kSkegX = -48.0, kSkegArea = 30.0, kRho = 1.025;
struct SkegRow {
  double angle, cl, cd;
};
constexpr SkegRow kSkegRows[] = {{0, 0.0, 0.05},  {30, 0.9, 0.25},   {60, 0.7, 0.9},
                                 {90, 0.0, 1.2},  {120, -0.7, 0.9}, {150, -0.9, 0.25},
                                 {180, 0.0, 0.05}};
// The table's force per squared speed along the body's x and y at one row [kN s2/m2].
void skeg_coefficients(const SkegRow& r, double& c1, double& c2) {
  const double q = 0.5 * kRho * kSkegArea, a = r.angle * M_PI / 180.0;
  c1 = q * (r.cd * std::cos(a) - r.cl * std::sin(a));
  c2 = q * (r.cd * std::sin(a) + r.cl * std::cos(a));
}
std::string skeg_group() {
  std::ostringstream s;
  s.precision(9);
  s << "POSI SYST DATA\nA skeg at the stern\nno mooring on the tow\nLIFT AND DRAG\nSkeg\n"
    << kSkegX << " 0.0 -5.0\n0.0 0.0 1.0 1.0 0.0 0.0\n15.0 2.0 0.0\n30.0 1.0 0\n0 1.0 1.0 0.0\n"
    << "7 1 1 0.0\n";
  for (const SkegRow& r : kSkegRows) {
    double c1 = 0, c2 = 0;
    skeg_coefficients(r, c1, c2);
    s << r.angle << ' ' << c1 << ' ' << c2 << " 0.0\n";
  }
  return s.str();
}

// The tow from the gangway example's system file: the barge's mooring cut out (a skeg in its
// place when `skeg`), the vessel ahead of it on the wire, its set point where it starts; the
// environment the current of the tow's speed from ahead on both bodies and the sea from ahead,
// no wind.
std::string tow_system(bool skeg) {
  std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t mooring = sys.find("POSI SYST DATA\nSpread mooring");
  const std::size_t vessel = sys.find("BODY DATA SPEC\nVESSEL\n");
  const std::size_t coupling = sys.find("COUP DATA\n");
  EXPECT_TRUE(mooring < vessel && vessel < coupling && coupling != std::string::npos);
  if (!(mooring < vessel && vessel < coupling && coupling != std::string::npos)) return sys;
  std::ostringstream loc, set, tail;
  loc << kVesselX << " 0.0 0.0 0.0 0.0 0.0\n";
  set << kVesselX << " 0.0 0.0 0.0 0.0 GLOBAL\n";
  tail << "COUP DATA\nTOWLINE\nTow wire of 500 m\n64 mm steel wire\nSIMP WIRE COUP\n"
       << "BARGE 50.0 0.0 2.0\nVESSEL -25.0 0.0 2.0\n"
       << kWireEa << " " << kWireLength << " 0.0 0.0 0 0 0 0\n0 0.0 0.0\n"
       << "ENVI DATA SPEC\nThe tow\nHead seas, the tow's speed as a current\n\n"
       << "IRRE WAVE SPEC\nSEA\n23 0 0 0\nWAVE SPEC WIND\n" << kHs << " 8.0 3.3\nWAVE DIRE PARA\n"
       << "180.0 2.0 11\n"
       << "CURR SPEC\nTOW\n2\n"
       << kTowSpeed << " 180.0 0.0\n" << kTowSpeed << " 180.0 -150.0\nEND\n";
  std::string v = sys.substr(vessel, coupling - vessel);
  v = replaced(v, "0.0 44.0 0.0 0.0 0.0 0.0\n", loc.str());
  v = replaced(v, "0.0 44.0 0.0 0.0 0.0 GLOBAL\n", set.str());
  return sys.substr(0, mooring) + (skeg ? skeg_group() : "") + v + tail.str();
}

// One body of the static result file: its offset from the start (x, y [m], heading [deg]) and
// the force slots of its body forces (slot k at [k - 1], six components each).
struct StaticBody {
  double offset[3] = {NAN, NAN, NAN};
  std::vector<std::vector<double>> slots;
};

StaticBody static_body(const std::string& psc, const std::string& name) {
  StaticBody b;
  const std::vector<std::string> L = static_result_body_lines(psc, name);
  for (std::size_t i = 0; i + 1 < L.size(); ++i) {
    if (L[i].rfind("'  DXGLOB", 0) == 0) {
      const std::vector<double> d = numbers_of(L[i + 1]);
      if (d.size() == 6) b.offset[0] = d[0], b.offset[1] = d[1], b.offset[2] = d[5];
    }
    if (L[i].rfind("'Body forces", 0) == 0) {
      // The count of slots, then one line per slot.
      for (std::size_t k = i + 2; k < L.size() && k <= i + 30; ++k) b.slots.push_back(numbers_of(L[k]));
      break;
    }
  }
  return b;
}
double slot(const StaticBody& b, int32_t k, int32_t component) {
  if (static_cast<int32_t>(b.slots.size()) < k || b.slots[k - 1].size() != 6) return NAN;
  return b.slots[k - 1][component - 1];
}
constexpr int32_t kDriftDampingSlot = 16, kCouplingSlot = 18, kThrusterSlot = 22,
                  kKinematicSlot = 25;

double mean_from(const std::vector<float>& v, std::size_t first) {
  if (v.size() <= first) return NAN;
  return std::accumulate(v.begin() + static_cast<long>(first), v.end(), 0.0) /
         static_cast<double>(v.size() - first);
}

std::string tail_of(const std::string& text, std::size_t n = 6000) {
  return text.substr(text.size() > n ? text.size() - n : 0);
}

// keplan's equilibrium (the gangway example's commands) and its result file.
// `more` are commands run after PRINT_RES.
std::string static_result(const std::string& sys, const std::string& sysid,
                          const std::string& more = "") {
  const ProgramResult k =
      StaticBatch{.system = sys,
                  .commands = replaced(read_file(example_file("static.cmd", "gangway")),
                                       "PRINT_RES 1\n", "PRINT_RES 1\n" + more),
                  .sysid = sysid}
          .run(VORK_KEPLAN);
  const std::string print = read_file("prs-" + sysid + ".lis");
  EXPECT_EQ(k.status, 0) << k.output << tail_of(print);
  EXPECT_TRUE(has(print, "Equilibrium positions have been found")) << tail_of(print);
  return read_file("psc-" + sysid + "-A1.lis");
}

// A barge on a towline without a skeg is directionally unstable, as a real one is: yawed by psi
// in the current from ahead, the Munk moment of its added masses turns it further (dMz/dpsi
// = (A22 - A11) U**2, 13.0 MN m/rad, the kinematic force's, in keplan's statics as in the run)
// and its sway force pushes it sideways, while the
// wire pulls its bow back (a T (1 + a / L) with the tow point a = 50 m ahead) and, taking the
// bow's sway, pulls it aside too. The stiffness of sway and yaw is not symmetric:
//
//   K = | T / L       T a / L - dFy/dpsi       |   M = | m + A22  0         |
//       | a T / L     a T (1 + a / L) - dMz/dpsi |       | 0        Izz + A66 |
//
// and its sway force of a yaw and yaw moment of a sway, of opposite signs, make the roots of
// det(K - lambda M) complex: the flutter of a follower load, "UNSTAB" in keplan's analysis. A
// skeg at the stern adds its side force to dFy/dpsi and its moment kSkegX times that to
// dMz/dpsi: the roots are real and positive, two slow periods of sway and yaw. keplan's periods
// against that closed form, the table slopes taken from the rows at 150 and 180 deg as the
// linear interpolation does.
// The tow's run: the gangway example's run parameters over 4096 s (2**13 steps of 0.5 s),
// without wind, its wave elevation and drift damping stored.
std::string tow_runpar() {
  return runpar_with({"power_of_2_fft = 13", "store_wave_elevation = 1 /"},
                     read_file(example_file("gangway.runpar", "gangway"))) +
         "store_wave_drift_damping = 1\nwind_force = 0\n";
}

// The largest yaw of a stored global yaw series (radians on the file) [deg].
double largest_yaw_degrees(const StoredSeries& yaw) {
  double largest = 0;
  for (float y : yaw.values) largest = std::max(largest, std::fabs(static_cast<double>(y)));
  return largest * 180.0 / M_PI;
}

// The figure that follows `lead` in docs/tasks.md's tow [deg].
double quoted_tow_figure(const std::string& lead) {
  const double q = quoted_figure(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "tasks.md",
                                 lead, "A tow");
  EXPECT_FALSE(std::isnan(q)) << "docs/tasks.md's tow says nothing after \"" << lead << "\"";
  return q;
}

TEST(TowStatics, ABargeWithoutASkegIsDirectionallyUnstableOnItsTowline) {
  const double u2 = kTowSpeed * kTowSpeed, row = M_PI / 6.0;  // 30 deg
  // The barge's QUAD CURR COEF rows: C1 at 180 deg, C2 at 150 deg [kN s2/m2]; its added masses
  // in surge and sway [t] (its table's yaw column holds no Munk moment).
  const double c1_180 = -36.9, c2_150 = 51.25, a11 = 615.0, a22 = 2576.0;
  double skeg_c1_180 = 0, skeg_c2_150 = 0, unused = 0;
  skeg_coefficients(kSkegRows[6], skeg_c1_180, unused);
  skeg_coefficients(kSkegRows[5], unused, skeg_c2_150);
  const double sway_mass = 12300.0 + 2576.0, yaw_inertia = 8.3148e6 + 2.15e6;
  for (const bool skeg : {false, true}) {
    SCOPED_TRACE(skeg ? "with the skeg" : "without a skeg");
    TempDir dir;
    const std::string psc = static_result(
        tow_system(skeg), "TOW", "CALC_EIG BARGE 0 1 0 0 0 1 1.0 1.0 1.0 0.5 0.5 0.5\n");
    const std::string print = read_file("prs-TOW.lis");
    const StaticBody barge = static_body(psc, "BARGE"), vessel = static_body(psc, "VESSEL");
    const double t = slot(barge, kCouplingSlot, 1), a = 50.0;
    const double l = (kVesselX + vessel.offset[0] - 25.0) - (barge.offset[0] + 50.0);
    double dfy = u2 * (c2_150 / row + c1_180), dmz = u2 * (a22 - a11);
    if (skeg) {
      const double side = u2 * (skeg_c2_150 / row + skeg_c1_180);
      dfy += side, dmz += kSkegX * side;
    }
    const double k11 = t / l, k12 = t * a / l - dfy, k21 = a * t / l,
                 k22 = a * t * (1.0 + a / l) - dmz;
    const double p = k11 * yaw_inertia + k22 * sway_mass, q = k11 * k22 - k12 * k21;
    const double disc = p * p - 4.0 * sway_mass * yaw_inertia * q;
    // The result file holds a mode without a period as 0.
    const std::vector<double> got = printed_natural_periods(psc);
    ASSERT_EQ(got.size(), 2u) << psc;
    if (!skeg) {
      EXPECT_LT(disc, 0.0);  // complex roots
      EXPECT_EQ(got[0], 0.0) << psc;
      EXPECT_EQ(got[1], 0.0) << psc;
      EXPECT_TRUE(has(print, "     Body    Mode  Excursion  UNSTAB   UNSTAB\n"))
          << tail_of(print);
      // In the time domain, 4096 s of the gangway example's sea: the swing grows to degrees, as
      // docs/tasks.md says.
      const ProgramResult r = UnattendedRun{.runpar = tow_runpar(), .sysid = "TOW"}.run(VORK_RUVOTA);
      ASSERT_EQ(r.status, 0) << r.output << tail_of(read_file("prd-TOW-A1.lis"));
      const StoredSeries yaw = stored_channel("pre-TOW-A1.qob", kGlobalPositionKind, 1, 6);
      ASSERT_EQ(yaw.values.size(), 8192u);
      EXPECT_GT(largest_yaw_degrees(yaw), quoted_tow_figure("the swing grows from the rounding to more than "));
      continue;
    }
    ASSERT_GT(disc, 0.0);
    const double mi2 = 2.0 * sway_mass * yaw_inertia;
    const double slow = 2.0 * M_PI / std::sqrt((p - std::sqrt(disc)) / mi2);
    const double fast = 2.0 * M_PI / std::sqrt((p + std::sqrt(disc)) / mi2);
    // 2 %: the secant over keplan's excursions and the wire's law beyond its slope.
    EXPECT_NEAR(got[0], slow, 0.02 * slow) << tail_of(print);
    EXPECT_NEAR(got[1], fast, 0.02 * fast) << tail_of(print);
  }
}

// The tow, the barge with its skeg, its equilibrium the run's mean: the drift damping in the
// current (the mean of the coefficients the run pregenerates times the current), the wire's
// tension, the barge's place on it and the vessel held at its set point by the integral action,
// which starts holding the wire's pull (no run-in from an offset of tension / Kp = 8 m).
TEST(TowStatics, TheTowsEquilibriumIsTheMeanOfTheRun) {
  TempDir dir;
  const std::string psc = static_result(tow_system(true), "TOW");
  const StaticBody barge = static_body(psc, "BARGE"), vessel = static_body(psc, "VESSEL");
  // The drift damping in the current, against the stream on both bodies: 2 int S B11 dw U on
  // the barge, for the sea's JONSWAP spectrum (Hs from its zeroth moment) over the barge's B11
  // in head seas with the table's last value held above its highest frequency (1.6 rad/s),
  // 10.76 kN (numpy, trapezoidal to 20 rad/s; its last slope carried on would give 11.55).
  const double damping = slot(barge, kDriftDampingSlot, 1);
  EXPECT_NEAR(damping, -10.76, 0.01 * 10.76) << psc;
  EXPECT_LT(slot(vessel, kDriftDampingSlot, 1), -1.0);
  // The vessel at its set point, its thrust holding the wire and its own current and drift.
  EXPECT_NEAR(vessel.offset[0], 0.0, 0.01);
  EXPECT_NEAR(vessel.offset[1], 0.0, 0.01);
  const double pull = slot(barge, kCouplingSlot, 1);  // on the barge, forward
  ASSERT_GT(pull, 100.0) << psc;
  EXPECT_NEAR(slot(vessel, kCouplingSlot, 1), -pull, 0.001 * pull);
  // The wire's law at the equilibrium: the distance between its ends.
  const double length = (kVesselX + vessel.offset[0] - 25.0) - (barge.offset[0] + 50.0);
  EXPECT_NEAR(pull, kWireEa / kWireLength * (length - kWireLength), 0.005 * pull);

  const ProgramResult r = UnattendedRun{.runpar = tow_runpar(), .sysid = "TOW"}.run(VORK_RUVOTA);
  ASSERT_EQ(r.status, 0) << r.output << tail_of(read_file("prd-TOW-A1.lis"));
  const std::string pre = "pre-TOW-A1.qob";
  const std::size_t settled = 0;
  const double tension = mean_from(stored_channel(pre, kCouplingKind, 1, 10).values, settled);
  EXPECT_NEAR(tension, pull, 0.01 * pull);
  const double run_damping =
      mean_from(stored_channel(pre, kDriftDampingKind, 1, 1).values, settled);
  EXPECT_NEAR(run_damping, damping, 0.01 * std::fabs(damping));
  const StoredSeries bx = stored_channel(pre, kGlobalPositionKind, 1, 1);
  const StoredSeries vx = stored_channel(pre, kGlobalPositionKind, 2, 1);
  EXPECT_NEAR(mean_from(bx.values, settled), barge.offset[0], 0.05);
  EXPECT_NEAR(mean_from(vx.values, settled), kVesselX, 0.05);
  // The skeg holds the barge's heading: without it the yaw grows to degrees within an hour
  // (ABargeWithoutASkegIsDirectionallyUnstableOnItsTowline).
  const StoredSeries yaw = stored_channel(pre, kGlobalPositionKind, 1, 6);
  ASSERT_FALSE(yaw.values.empty());
  for (std::size_t i = 0; i < yaw.values.size(); ++i)
    ASSERT_LT(std::fabs(yaw.values[i]), 1.0e-3) << "step " << i + 1;
  // docs/tasks.md's figure of it: the heading within its bound over the run's 4096 s.
  ASSERT_EQ(yaw.values.size(), 8192u);
  EXPECT_LT(largest_yaw_degrees(yaw), quoted_tow_figure("keeps its heading within "));
  // The vessel starts at its set point and stays about it: over the first two minutes its
  // mean offset is the waves' and the wire's play, not the pull over its position gain.
  const std::vector<float> start(vx.values.begin(), vx.values.begin() + 240);
  EXPECT_NEAR(mean_from(start, 0), kVesselX, 0.5);
  EXPECT_GT(pull / 40.0, 5.0);  // that offset, for the example's gain of 40 kN/m
}

// The DP barge of examples/moored-barge without its mooring and without its sea (the run is
// one in the mean wind and the current), with integral action.
std::string dp_barge(const std::string& specified) {
  std::string sys = read_file(example_file("sys-DPBARGE.dat"));
  const std::size_t from = sys.find("CATE SYST DATA\n");
  const std::size_t to = sys.find("DYNA POSI SYST\n");
  EXPECT_TRUE(from < to && to != std::string::npos);
  if (!(from < to && to != std::string::npos)) return sys;
  sys.erase(from, to - from);
  const std::size_t sea = sys.find("' A short-crested sea"), wind = sys.find("' A gusty wind");
  EXPECT_TRUE(sea < wind && wind != std::string::npos);
  if (sea < wind && wind != std::string::npos) sys.erase(sea, wind - sea);
  sys = replaced(sys, "' no integral action\n0.0 0.0 0.0\n", "' integral action\n3.0 3.0 3.0E3\n");
  // The example's current at 30 deg across the hull: the added masses' Munk moment on it
  // (543 kNm) is the kinematic force's in the statics as in the run.
  return replaced(sys, "POSI SYST DATA\n", specified + "POSI SYST DATA\n");
}

// A specified force in surge of components `components` (IFORTY TON TOFF P1 P2 P3 cards).
std::string surge_force(const std::vector<std::string>& components) {
  std::string g = "SPEC FORC\nPush in surge\ntest force\n" + std::to_string(components.size()) +
                  " 0\n1 1\n";
  for (const std::string& c : components) g += c + "\n";
  return g;
}

// The PI-held barge against a specified force: keplan holds it at its set point with the thrust
// that balances every mean force (the statics without the force, less the force's mean), and
// says what it takes for each force: a constant at its value (also one switched on later), a
// harmonic at its mean 0. The run starts there and stays: its mean thrust is the statics'; so
// too with the integral's start given.
TEST(TowStatics, APiHeldBodySitsAtItsSetPointAgainstEachForcesMean) {
  struct Case {
    const char* what;
    std::vector<std::string> components;
    double mean;  // [kN] what the statics take
    const char* said;
    bool run;  // the time domain from the statics
  } cases[] = {
      {"constant", {"1 0.0 100000.0 100.0"}, 100.0, "taken in the statics at  0.100E+03", true},
      {"constant switched on later", {"1 50.0 100000.0 100.0"}, 100.0,
       "taken in the statics at  0.100E+03", false},
      {"harmonic at 30 deg", {"2 0.0 100000.0 100.0 20.0 30.0"}, 0.0,
       "taken in the statics at  0.000E+00", false},
  };
  double bare_thrust = NAN;
  {
    TempDir dir;
    const StaticBody b = static_body(static_result(dp_barge(""), "DPBARGE"), "BARGE");
    bare_thrust = slot(b, kThrusterSlot, 1);
    EXPECT_NEAR(b.offset[0], 0.0, 0.01);
  }
  ASSERT_FALSE(std::isnan(bare_thrust));
  // The run from keplan's equilibrium in the working directory: no waves, the mean wind; 256
  // steps of 1 s. The barge at its set point from the start: for the first minute within a
  // centimetre (later the thrusters' dead band, 1 % of their 300 kN each, lets it wander by
  // some 4 x 3 kN over the position gain of 100 kN/m about it); its mean thrust the statics'.
  const auto run_holds_the_set_point = [](double thrust) {
    const ProgramResult r =
        UnattendedRun{.runpar = "wave_method = 1\nwind_method = 2\nwind_time_series_method = 1\n"
                                "random_seed_wind = 1\nwind_force = 1\npower_of_2_fft = 8\n"
                                "time_step = 1.0\nnumber_of_subdivisions = 1\n"
                                "hydrosystemfiltermethod = 3\nstore_sum_thruster_forces = 1\n"
                                "store_global_total_position = 1\n",
                      .sysid = "DPBARGE"}
            .run(VORK_RUVOTA);
    ASSERT_EQ(r.status, 0) << r.output << tail_of(read_file("prd-DPBARGE-A1.lis"));
    const StoredSeries x = stored_channel("pre-DPBARGE-A1.qob", kGlobalPositionKind, 1, 1);
    ASSERT_EQ(x.values.size(), 256u);
    for (std::size_t i = 0; i < 64; ++i)
      ASSERT_LT(std::fabs(x.values[i]), 0.01) << "step " << i + 1;
    for (std::size_t i = 0; i < x.values.size(); ++i)
      ASSERT_LT(std::fabs(x.values[i]), 0.25) << "step " << i + 1;
    const double run_thrust =
        mean_from(stored_channel("pre-DPBARGE-A1.qob", kThrusterKind, 1, 1).values, 0);
    EXPECT_NEAR(run_thrust, thrust, 0.01 * std::fabs(thrust));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string psc = static_result(dp_barge(surge_force(c.components)), "DPBARGE");
    EXPECT_TRUE(has(read_file("prs-DPBARGE.lis"),
                    " Body BARGE: SPECIFIED FORCE  1 " + std::string(c.said)))
        << tail_of(read_file("prs-DPBARGE.lis"));
    const StaticBody b = static_body(psc, "BARGE");
    EXPECT_NEAR(b.offset[0], 0.0, 0.01);
    EXPECT_NEAR(b.offset[1], 0.0, 0.01);
    EXPECT_NEAR(b.offset[2], 0.0, 0.01);
    const double thrust = slot(b, kThrusterSlot, 1);
    EXPECT_NEAR(thrust, bare_thrust - c.mean, 0.5) << psc;
    if (!c.run) continue;
    run_holds_the_set_point(thrust);
    // The integral's start given (FSTAX, FSTAY, FSTAM: the statics' thrust) is used as given:
    // the same equilibrium, the same run.
    std::ostringstream given;
    given << slot(b, kThrusterSlot, 1) << " " << slot(b, kThrusterSlot, 2) << " "
          << slot(b, kThrusterSlot, 6) << "\n";
    const std::string sys = replaced(dp_barge(surge_force(c.components)),
                                     "' no initial forces of the integral action\n0.0 0.0 0.0\n",
                                     "' initial forces of the integral action\n" + given.str());
    const StaticBody g = static_body(static_result(sys, "DPBARGE"), "BARGE");
    EXPECT_NEAR(g.offset[0], 0.0, 0.01);
    EXPECT_NEAR(slot(g, kThrusterSlot, 1), thrust, 0.5);
    run_holds_the_set_point(thrust);
  }
}

// The moored barge in a steady current across it, no waves and no wind: keplan's equilibrium is
// the run's rest. The barge's added-mass option gives its kinematic forces the added masses'
// Munk moment on the current, -(A22 - A11) u v (1911 kNm at 1.5 m/s and 30 deg): the statics
// and the run take it alike, so the run started at the equilibrium stays there in x, y and yaw.
// The same with the barge a body of type 2 whose added masses are those at zero frequency
// (ADDE MASS ZERO, option 1). keplan's "Munk moment" slot against the closed form on the
// current relative to the heading it finds.
TEST(TowStatics, TheMooredBargeInACrossCurrentRestsWhereTheStaticsPutIt) {
  struct Case {
    const char* what;
    bool zero_frequency;
  };
  for (const Case& c : {Case{"infinite-frequency added mass, type 1", false},
                        Case{"zero-frequency added mass, type 2", true}}) {
    SCOPED_TRACE(c.what);
    std::string sys = read_file(example_file("sys-DEMO.dat"));
    const std::size_t sea = sys.find("' A short-crested sea");
    const std::size_t current = sys.find("' A current of two levels");
    ASSERT_TRUE(sea < current && current != std::string::npos);
    sys.erase(sea, current - sea);
    sys = replaced(sys, "0.8 30.0 0.0\n0.2 30.0 -150.0\n", "1.5 30.0 0.0\n1.5 30.0 -150.0\n");
    if (c.zero_frequency) {
      sys = replaced(sys, "' body type 1: large volume, total 6 degrees of freedom\n1\n",
                     "' body type 2: low and wave frequency motions apart\n2\n");
      sys = replaced(sys, "ADDE MASS INFI\n", "ADDE MASS ZERO\n");
    }
    TempDir dir;
    const StaticBody b = static_body(static_result(sys, "DEMO"), "BARGE");
    ASSERT_GT(std::fabs(b.offset[2]), 0.05) << "the current turns the barge";
    // The current's velocity relative to the barge in its axes, and the Munk moment of its
    // added masses A11 = 615 t and A22 = 2576 t on it [kN m].
    const double beta = (30.0 - b.offset[2]) * M_PI / 180.0;
    const double u = 1.5 * std::cos(beta), v = 1.5 * std::sin(beta);
    const double munk = -(2576.0 - 615.0) * u * v;
    EXPECT_NEAR(slot(b, kKinematicSlot, 6), munk, 0.002 * std::fabs(munk));
    const ProgramResult r =
        UnattendedRun{.runpar = "wave_method = 1\nwind_method = 1\npower_of_2_fft = 9\n"
                                "time_step = 1.0\nnumber_of_subdivisions = 1\n"
                                "hydrosystemfiltermethod = 3\nstore_global_total_position = 1\n"}
            .run(VORK_RUVOTA);
    ASSERT_EQ(r.status, 0) << r.output << tail_of(read_file("prd-DEMO-A1.lis"));
    for (int32_t k : {1, 2, 6}) {
      SCOPED_TRACE("component " + std::to_string(k));
      // A body of type 2 keeps its low-frequency motion apart (codes 11 on), the statics'.
      const StoredSeries s =
          stored_channel("pre-DEMO-A1.qob", kGlobalPositionKind, 1, (c.zero_frequency ? 10 : 0) + k);
      ASSERT_GE(s.values.size(), 256u);
      // The stored yaw is in radians, keplan's in degrees.
      const double scale = k == 6 ? 180.0 / M_PI : 1.0;
      const double at_rest = b.offset[k == 6 ? 2 : k - 1];
      const double tolerance = k == 6 ? 0.002 : 0.005;  // [deg], [m]
      for (std::size_t i = 0; i < s.values.size(); ++i)
        ASSERT_NEAR(scale * s.values[i], at_rest, tolerance) << "step " << i + 1;
    }
  }
}

// The DP barge of examples/moored-barge as it is, on its mooring and its PID controller, in its
// sea, wind and current; with `integral` the integral gains of dp_barge. The sea at `hs` [m].
std::string moored_dp_barge(bool integral, const std::string& hs) {
  std::string sys = read_file(example_file("sys-DPBARGE.dat"));
  sys = replaced(sys, "' significant wave height [m], peak period [s], peakedness\n4.0 9.0 3.3\n",
                 "' significant wave height [m], peak period [s], peakedness\n" + hs + " 9.0 3.3\n");
  if (integral)
    sys = replaced(sys, "' no integral action\n0.0 0.0 0.0\n", "' integral action\n3.0 3.0 3.0E3\n");
  return sys;
}

// The moored DP barge in waves, wind and current, its equilibrium where its controller settles.
// Without integral action the time domain's PID takes no feed forward: it settles where its
// position term, -Kp e (Kp 100 kN/m in surge and sway), holds what the mooring does not, off its
// set point; with integral action at the set point. keplan's equilibrium is there, and the run
// started from it stays about it: its mean position keplan's within 0.1 m, its first thrust the
// static one. (The sea at Hs 2 m: its mean drift is a sixth of the wind's and current's pull.)
TEST(TowStatics, AMooredDpBodySitsWhereItsControllerSettles) {
  constexpr double kKp = 100.0;  // [kN/m]
  for (const bool integral : {false, true}) {
    SCOPED_TRACE(integral ? "with integral action" : "without integral action");
    TempDir dir;
    const std::string psc = static_result(moored_dp_barge(integral, "2.0"), "DPBARGE");
    const StaticBody b = static_body(psc, "BARGE");
    const double tx = slot(b, kThrusterSlot, 1), ty = slot(b, kThrusterSlot, 2);
    if (integral) {
      EXPECT_NEAR(b.offset[0], 0.0, 0.01);
      EXPECT_NEAR(b.offset[1], 0.0, 0.01);
    } else {
      // Off the set point, the thrust the position term's (the heading within a few hundredths
      // of a degree: its turn of the errors is below the tolerance).
      ASSERT_GT(std::hypot(b.offset[0], b.offset[1]), 0.5) << psc;
      EXPECT_NEAR(tx, -kKp * b.offset[0], 0.01 * std::hypot(tx, ty)) << psc;
      EXPECT_NEAR(ty, -kKp * b.offset[1], 0.01 * std::hypot(tx, ty)) << psc;
    }
    const ProgramResult r =
        UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 13"},
                                            read_file(example_file("ruvota-lines.runpar"))) +
                                "store_sum_thruster_forces = 1\n",
                      .sysid = "DPBARGE"}
            .run(VORK_RUVOTA);
    ASSERT_EQ(r.status, 0) << r.output << tail_of(read_file("prd-DPBARGE-A1.lis"));
    const std::string pre = "pre-DPBARGE-A1.qob";
    const StoredSeries x = stored_channel(pre, kGlobalPositionKind, 1, 1);
    const StoredSeries y = stored_channel(pre, kGlobalPositionKind, 1, 2);
    ASSERT_EQ(x.values.size(), 8192u);
    EXPECT_NEAR(mean_from(x.values, 0), b.offset[0], 0.1);
    EXPECT_NEAR(mean_from(y.values, 0), b.offset[1], 0.1);
    const StoredSeries fx = stored_channel(pre, kThrusterKind, 1, 1);
    const StoredSeries fy = stored_channel(pre, kThrusterKind, 1, 2);
    ASSERT_FALSE(fx.values.empty() || fy.values.empty());
    const double size = std::hypot(tx, ty);
    EXPECT_NEAR(fx.values.front(), tx, 0.02 * size);
    EXPECT_NEAR(fy.values.front(), ty, 0.02 * size);
  }
}

// A PID system that allocates force in an axis with no gain there holds nothing in it: keplan
// says so for the body and the controller's group, and its thrusters give nothing in that axis.
TEST(TowStatics, ADpAxisWithoutGainsIsWarnedOf) {
  TempDir dir;
  const std::string sys =
      replaced(moored_dp_barge(false, "4.0"), "100.0 100.0 1.0E5\n", "100.0 0.0 1.0E5\n");
  const std::string psc = static_result(sys, "DPBARGE");
  const std::string print = read_file("prs-DPBARGE.lis");
  EXPECT_TRUE(has(print, " *** WARNING, BODY BARGE (group PID CONT DATA): NO POSITION AND NO "
                         "INTEGRAL GAIN IN SWAY: ITS DP SYSTEM HOLDS NOTHING THERE"))
      << tail_of(print);
  EXPECT_FALSE(has(print, "INTEGRAL GAIN IN SURGE")) << tail_of(print);
  const StaticBody b = static_body(psc, "BARGE");
  EXPECT_NEAR(slot(b, kThrusterSlot, 2), 0.0, 0.5) << psc;
  EXPECT_GT(std::fabs(slot(b, kThrusterSlot, 1)), 10.0) << psc;
}

// A harmonic component without a period is refused by the reader, with the item and its line.
TEST(TowStatics, AHarmonicForceOfPeriodZeroIsRefusedWithItsLine) {
  TempDir dir;
  const ProgramResult k =
      StaticBatch{.system = dp_barge(surge_force({"2 0.0 100000.0 100.0 0.0 30.0"})),
                  .sysid = "DPBARGE"}
          .run(VORK_KEPLAN);
  EXPECT_NE(k.status, 0);
  const std::string print = read_file("prs-DPBARGE.lis");
  const std::size_t at =
      print.find(" *** ERROR ***  SPEC FORC: P2 = 0 IS NO PERIOD OF A HARMONIC COMPONENT: IT "
                 "MUST BE > 0\n     LINE ");
  ASSERT_NE(at, std::string::npos) << tail_of(print);
  const std::string sys = dp_barge(surge_force({"2 0.0 100000.0 100.0 0.0 30.0"}));
  const std::size_t card = sys.find("2 0.0 100000.0 100.0 0.0 30.0");
  const auto line = 1 + std::count(sys.begin(), sys.begin() + static_cast<long>(card), '\n');
  EXPECT_TRUE(has(print.substr(at), "     LINE " + std::to_string(line) + " OF FILE"))
      << print.substr(at, 300);
}

}  // namespace
}  // namespace vork
