// An external force read from a force series file (EXTE FORC kind 2), run as a user runs it: the
// bundled barge turned 30 deg on a yaw spring, in calm water, pushed along its own x axis (or the
// global x axis) by a constant 100 kN that acts 10 m off its centreline. Once the start has died out under the
// damping, the barge rests turned by the moment of the push about its origin over the spring,
// r x F / k66, whatever the integrator; the stored sum of the external forces holds that moment.
// The file is the one the group's name card gives; its description lines name no file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kExternalForceKind = 25;   // 1-6 the sum in body axes; 10 n + c force n
constexpr int32_t kGlobalPositionKind = 29;  // 1-3 [m], 4-6 [rad]
constexpr double kPi = 3.14159265358979;
constexpr double kYawSpring = 1.0e5;  // [kNm/rad]
constexpr double kTurn = 30.0;        // [deg], the start and the spring's reference

// The barge's restoring and damping: its hydrostatics with soft surge and sway springs and the
// yaw spring, all about the barge turned 30 deg; surge, sway and yaw damped near critical, so
// that the start dies out within a few hundred seconds.
constexpr const char* kRestoring =
    "HYDR STIF DATA\n"
    "Hydrostatic restoring, soft surge and sway springs\n"
    "and a yaw spring of 1E5 kNm/rad about the turned barge\n"
    "1\n"
    "STIF REFE\n"
    "0.0 0.0 0.0 0.0 0.0 30.0\n"
    "LINE STIF MATR\n"
    "1000.0 0.0 0.0 0.0 0.0 0.0\n"
    "0.0 1000.0 0.0 0.0 0.0 0.0\n"
    "0.0 0.0 3.0166E+04 0.0 0.0 0.0\n"
    "0.0 0.0 0.0 2.1418E+06 0.0 0.0\n"
    "0.0 0.0 0.0 0.0 2.5017E+07 0.0\n"
    "0.0 0.0 0.0 0.0 0.0 1.0E+05\n"
    "LINE DAMP\n"
    "Damping near critical in surge, sway and yaw,\n"
    "2 % of critical in heave, roll and pitch\n"
    "6.0E+03 0.0 0.0 0.0 0.0 0.0\n"
    "0.0 6.0E+03 0.0 0.0 0.0 0.0\n"
    "0.0 0.0 1.4119E+03 0.0 0.0 0.0\n"
    "0.0 0.0 0.0 7.6513E+04 0.0 0.0\n"
    "0.0 0.0 0.0 0.0 1.1300E+06 0.0\n"
    "0.0 0.0 0.0 0.0 0.0 2.0E+06\n";

// An external force of the barge from the file `file`, in global axes (`frame` 0) or body axes
// (1), at `point`; its description lines are the manual's.
std::string external_force(const std::string& point, const std::string& file, int32_t frame = 1) {
  return "EXTE FORC\n"
         "Force time series from a file\n"
         "one of the bundled barge\n"
         "2 " + std::to_string(frame) + " 0\n"
         "0 0 0 0\n" +
         point + "\n0.0 0.0 0.0 0.0 0.0 0.0\n" + file + "\n";
}

// The bundled barge named `name` turned 30 deg at (0, `y`, 0), without its mooring, with the
// restoring above about that place and the external forces `forces`.
std::string turned_barge(const std::string& name, double y, const std::string& forces) {
  const std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::size_t from = sys.find("BODY DATA SPEC\n"), to = sys.find("POSI SYST DATA\n");
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
  std::string body = sys.substr(from, to - from);
  const std::string place = "0.0 " + std::to_string(y) + " 0.0 0.0 0.0 30.0\n";
  const auto cut = [&](const std::string& a, const std::string& b, const std::string& by) {
    const std::size_t i = body.find(a), j = body.find(b, i);
    EXPECT_TRUE(i != std::string::npos && j != std::string::npos) << a;
    if (i != std::string::npos && j != std::string::npos) body.replace(i, j - i, by);
  };
  cut("BARGE\n", "Transport barge\n", name + "\n");
  cut("' body origin on the waterline at midship, centreline; no initial rotation\n",
      "BODY GEOM DATA\n", place);
  std::string restoring = kRestoring;
  const std::string reference = "0.0 0.0 0.0 0.0 0.0 30.0\n";
  restoring.replace(restoring.find(reference), reference.size(), place);
  cut("HYDR STIF DATA\n", "FIRS ORDE WAVE\n", restoring);
  return body + forces;
}

// The system of the bodies `bodies` (each as turned_barge gives it) in calm water.
std::string calm_system(const std::string& bodies) {
  const std::string sys = read_file(example_file("sys-DEMO.dat"));
  return sys.substr(0, sys.find("BODY DATA SPEC\n")) + bodies +
         "ENVI DATA SPEC\nCalm water\nno waves, wind or current\n\nEND\n";
}

// A force series file of six columns: `rows` rows of the constant `row`, 0.5 s apart.
std::string constant_series(const std::string& row, int32_t rows) {
  std::string s = "' a constant push\n6\n" + std::to_string(rows) + "\n0.5\n";
  for (int32_t i = 0; i < rows; ++i) s += row + "\n";
  return s;
}

// The run parameters of `method`, 2**10 steps of 0.5 s in `substeps` sub-steps each; `sum_key`:
// the key of the sum of the external forces given (the sum is stored either way).
std::string runpar(int32_t method, bool sum_key = true, int32_t substeps = 1) {
  return "wave_method = 1\n"
         "wind_method = 2\n"
         "power_of_2_fft = 10\n"
         "time_step = 0.5\n"
         "number_of_subdivisions = " + std::to_string(substeps) + "\n"
         "hydrosystemfiltermethod = 3\n"
         "integration_method = " + std::to_string(method) + "\n" +
         (sum_key ? "store_sum_external_forces = 1\n" : "") +
         "store_global_total_position = 1\n";
}

// keplan writes the initial condition at the start position, ruvota runs on it; false (after the
// failures) when either fails.
bool run_chain(const std::string& sys, int32_t method, bool sum_key = true,
               int32_t substeps = 1) {
  const ProgramResult k = StaticBatch{.system = sys}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file("prs-DEMO.lis");
  if (k.status != 0) return false;
  const ProgramResult r = UnattendedRun{.runpar = runpar(method, sum_key, substeps)}.run(VORK_RUVOTA);
  EXPECT_EQ(r.status, 0) << r.output << read_file("prd-DEMO-A1.lis");
  return r.status == 0;
}

// The stored yaw of body `body` at the run's last step, less the start's [rad].
double final_turn(int32_t body) {
  const StoredSeries yaw = stored_channel("pre-DEMO-A1.qob", kGlobalPositionKind, body, 6);
  EXPECT_GT(yaw.values.size(), 800u);
  return yaw.values.empty() ? NAN : yaw.values.back() - kTurn * kPi / 180;
}

constexpr const char* kPush = "100.0 0.0 0.0 0.0 0.0 0.0";   // along XB, at (0, 10, 0)
constexpr const char* kTwist = "0.0 0.0 0.0 0.0 0.0 400.0";  // about ZB, at the origin

// 100 kN along x at (0, 10, 0): in body axes the moment is r x F = -1000 kNm about ZB, -0.01 rad
// on the spring; along the global x axis the push along XB is 100 cos(psi), psi the barge's
// heading at rest, 30 deg + d with k66 d = -1000 cos(psi), found by fixed-point iteration.
TEST(ExternalForceRun, APushOffTheOriginTurnsTheBodyByItsMomentUnderEachIntegrator) {
  for (const int32_t frame : {1, 0}) {
    double d = 0;
    for (int i = 0; i < 50; ++i)
      d = frame == 1 ? -1000.0 / kYawSpring
                     : -1000.0 * std::cos(kTurn * kPi / 180 + d) / kYawSpring;
    const double psi = kTurn * kPi / 180 + d;
    const double along = frame == 1 ? 100.0 : 100.0 * std::cos(psi);  // along XB at rest [kN]
    const std::string sys = calm_system(
        turned_barge("BARGE", 0.0, external_force("0.0 10.0 0.0", "push.asc", frame)));
    // Each method, and Runge-Kutta in two sub-steps, whose second interpolates the series.
    for (const auto& [method, substeps] : {std::pair{1, 1}, {2, 1}, {3, 1}, {2, 2}}) {
      SCOPED_TRACE("ICOORD " + std::to_string(frame) + ", integration_method " +
                   std::to_string(method) + ", sub-steps " + std::to_string(substeps));
      TempDir dir;
      write_file("push.asc", constant_series(kPush, 1100));
      if (!run_chain(sys, method, true, substeps)) continue;
      const std::string prd = read_file("prd-DEMO-A1.lis");
      EXPECT_TRUE(has(prd, "Force time series read from file: push.asc")) << prd;
      EXPECT_NEAR(final_turn(1), d, 1e-3 * std::fabs(d));
      // The stored sum at rest: the push in body axes and its moment about the origin; the
      // force's own channels at every step: the file's values.
      const std::vector<StoredSeries> s =
          stored_channels("pre-DEMO-A1.qob", kExternalForceKind, 1, {1, 6, 11, 12, 16});
      ASSERT_FALSE(s[0].values.empty());
      EXPECT_NEAR(s[0].values.back(), along, 1e-3 * along);
      EXPECT_NEAR(s[1].values.back(), -10.0 * along, 1e-2 * along);
      EXPECT_NEAR(s[1].values.back(), kYawSpring * d, 1e-3 * std::fabs(kYawSpring * d));
      for (std::size_t i = 0; i < s[2].values.size(); i += 97) {
        EXPECT_NEAR(s[2].values[i], 100.0, 1e-3) << i;
        EXPECT_NEAR(s[3].values[i], 0.0, 1e-3) << i;
        EXPECT_NEAR(s[4].values[i], 0.0, 1e-3) << i;
      }
    }
  }
}

// Forces from files of their own: the push off the centreline (-1000 kNm) and a pure yaw moment
// of +400 kNm, on one body and on two bodies in both orders. Each force reads the file of its own
// group's name card: a body turns by the sum of its own moments over its spring. The runs leave
// out store_sum_external_forces: each body's sum is stored all the same.
TEST(ExternalForceRun, EachForceReadsTheFileOfItsOwnNameCard) {
  const std::string push = external_force("0.0 10.0 0.0", "push.asc");
  const std::string twist = external_force("0.0 0.0 0.0", "twist.asc");
  struct Case {
    const char* what;
    std::string bodies;
    std::vector<double> moments;  // of the bodies in file order [kNm]
  };
  const Case cases[] = {
      {"one body, two forces", turned_barge("BARGE", 0.0, push + twist), {-600.0}},
      {"two bodies", turned_barge("BARGE", 0.0, push) + turned_barge("OTHER", 200.0, twist),
       {-1000.0, 400.0}},
      {"two bodies, the other first",
       turned_barge("OTHER", 200.0, twist) + turned_barge("BARGE", 0.0, push), {400.0, -1000.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file("push.asc", constant_series(kPush, 1100));
    write_file("twist.asc", constant_series(kTwist, 1100));
    if (!run_chain(calm_system(c.bodies), 2, false)) continue;
    const std::string prd = read_file("prd-DEMO-A1.lis");
    EXPECT_TRUE(has(prd, "Force time series read from file: push.asc")) << prd;
    EXPECT_TRUE(has(prd, "Force time series read from file: twist.asc")) << prd;
    for (std::size_t b = 0; b < c.moments.size(); ++b) {
      const int32_t body = static_cast<int32_t>(b + 1);
      const double m = c.moments[b];
      EXPECT_NEAR(final_turn(body), m / kYawSpring, 1e-3 * std::fabs(m / kYawSpring))
          << "body " << body;
      const StoredSeries sum = stored_channel("pre-DEMO-A1.qob", kExternalForceKind, body, 6);
      ASSERT_FALSE(sum.values.empty()) << "body " << body;
      EXPECT_NEAR(sum.values.back(), m, 1e-3 * std::fabs(m)) << "body " << body;
    }
  }

  // Without the second file the run stops on its name.
  TempDir dir;
  write_file("push.asc", constant_series(kPush, 1100));
  const std::string sys = calm_system(cases[0].bodies);
  const ProgramResult k = StaticBatch{.system = sys}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output;
  const ProgramResult r = UnattendedRun{.runpar = runpar(2)}.run(VORK_RUVOTA);
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(has(read_file("prd-DEMO-A1.lis"), "CANNOT OPEN FILE twist.asc"))
      << read_file("prd-DEMO-A1.lis");
}

}  // namespace
}  // namespace vork
