// A simple wire between two bodies moved as given (type 4, each with its motion file), run
// through keplan and ruvota as a user runs them: the stored tension of the wire at every step
// is the one its law gives at that step's own time, EA/L (d - L) + DAMPSW/L dd/dt while the
// wire is taut (d > L) and 0 while it is slack, d the distance between its ends and dd/dt its
// rate, both computed here from the motions the files prescribe. The damping weighs as much as
// the elastic force, so a damping taken from an earlier time shows. The bodies move in either
// order of the wire's ends, one or both at a time, under each integrator; both bodies store the
// same tension.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979;
// The wire: EA [kN], unstretched length [m], DAMPSW [kN s].
constexpr double kEa = 1.0e6, kLength = 55.15, kDamping = 1.5e6;
constexpr double kDt = 0.5;

// A body's prescribed motion: the origin's x, y [m] and the yaw [rad] at t [s].
struct Motion {
  double x0 = 0, y0 = 0;     // the start position (BODY LOCA DATA)
  double surge = 0, sway = 0, yaw = 0;  // amplitudes [m], [m], [rad]
  double period = 20.0;      // [s]
  double x(double t) const { return x0 + surge * std::sin(2 * kPi * t / period); }
  double y(double t) const { return y0 + sway * std::sin(2 * kPi * t / period); }
  double psi(double t) const { return yaw * std::sin(2 * kPi * t / period); }
  // The global position of the body point (lx, ly, lz) at t.
  void point(double t, const double* local, double* p) const {
    const double c = std::cos(psi(t)), s = std::sin(psi(t));
    p[0] = x(t) + c * local[0] - s * local[1];
    p[1] = y(t) + s * local[0] + c * local[1];
    p[2] = local[2];
  }
  std::string file(int rows) const {
    std::string out = "6\n" + std::to_string(rows) + "\n0.5\n";
    char line[160];
    for (int i = 0; i < rows; ++i) {
      const double t = i * kDt;
      std::snprintf(line, sizeof line, "%.7f %.7f 0.0 0.0 0.0 %.7f\n", x(t), y(t),
                    psi(t) * 180.0 / kPi);
      out += line;
    }
    return out;
  }
};

// The wire's ends in their bodies' axes: on the barge's port deck aft, on the vessel forward.
constexpr double kBargeEnd[3] = {-20.0, 14.0, 2.0}, kVesselEnd[3] = {30.0, -6.5, 2.0};

// The gangway example with both bodies moved as their files say and the gangway replaced by
// the wire, its end 1 on the barge (`barge_first`) or on the vessel.
std::string wire_system(bool barge_first) {
  std::string s = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::string own = "' body type 1: large volume, total 6 degrees of freedom\n1\n";
  for (const char* file : {"barge.txt", "vessel.txt"}) {
    const std::size_t at = s.find(own);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return s;
    s.replace(at, own.size(), std::string("' moved as given\n4 1\n") + file + "\n");
  }
  const std::size_t c = s.find("COUP DATA\nGANGWAY\n"), e = s.find("ENVI DATA SPEC\n");
  EXPECT_TRUE(c != std::string::npos && e != std::string::npos && c < e);
  char ends[160];
  const std::string barge = "BARGE -20.0 14.0 2.0\n", vessel = "VESSEL 30.0 -6.5 2.0\n";
  std::snprintf(ends, sizeof ends, "%.1f %.2f 0.0 %.1f 0 0 0 0\n", kEa, kLength, kDamping);
  const std::string wire = "COUP DATA\nWIRE\nA wire from the barge to the vessel\ndamped\n"
                           "SIMP WIRE COUP\n" +
                           (barge_first ? barge + vessel : vessel + barge) + ends +
                           "0 0.0 0.0\n";
  s.replace(c, e - c, wire);
  return s;
}

struct Case {
  const char* what;
  int32_t method;  // integration_method
  bool barge_first;
  Motion barge, vessel;
};

TEST(WireDampingRun, TheStoredTensionIsTheLawsAtEveryStep) {
  const Motion still_barge{}, still_vessel{.y0 = 44.0};
  const Case cases[] = {
      {"barge surging, Runge-Kutta", 2, true, {.surge = 0.5}, still_vessel},
      {"vessel surging and yawing, ends the other way, Euler", 1, false, still_barge,
       {.y0 = 44.0, .surge = 0.4, .yaw = 0.004, .period = 16.0}},
      {"both moving, Newmark", 3, true, {.sway = -0.3, .period = 25.0},
       {.y0 = 44.0, .surge = 0.4, .period = 16.0}},
  };
  constexpr int kSteps = 256;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    write_file("barge.txt", k.barge.file(kSteps + 20));
    write_file("vessel.txt", k.vessel.file(kSteps + 20));
    const ProgramResult ks =
        StaticBatch{.system = wire_system(k.barge_first), .sysid = "WIRE"}.run(VORK_KEPLAN);
    ASSERT_EQ(ks.status, 0) << ks.output << read_file(dir / "prs-WIRE.lis");
    const std::string runpar =
        runpar_with({"power_of_2_fft = 8", "store_wind_forces = 0", "store_total_forces = 0"},
                    read_file(example_file("gangway.runpar", "gangway"))) +
        "integration_method = " + std::to_string(k.method) + "\n";
    const ProgramResult r = UnattendedRun{.runpar = runpar, .sysid = "WIRE"}.run(VORK_RUVOTA);
    ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prd-WIRE-A1.lis");
    const StoredSeries t1 = stored_channel("pre-WIRE-A1.qob", 21, 1, 10);
    const StoredSeries t2 = stored_channel("pre-WIRE-A1.qob", 21, 2, 10);
    ASSERT_EQ(t1.values.size(), static_cast<std::size_t>(kSteps));
    ASSERT_EQ(t2.values, t1.values);
    const auto distance = [&](double t) {
      double a[3], b[3];
      k.barge.point(t, kBargeEnd, a);
      k.vessel.point(t, kVesselEnd, b);
      return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    };
    int taut = 0, slack = 0, damped = 0;
    for (int i = 0; i < kSteps; ++i) {
      const double t = i * kDt, d = distance(t);
      const double rate = (distance(t + 1e-4) - distance(t - 1e-4)) / 2e-4;
      const double elastic = kEa / kLength * (d - kLength), damping = kDamping / kLength * rate;
      // A step within 0.1 mm of the wire's length is taut or slack by the rounding of the
      // files' rows: neither side is asserted there.
      if (std::fabs(d - kLength) < 1e-4) continue;
      const double want = d > kLength ? std::max(0.0, elastic + damping) : 0.0;
      const double got = t1.values[static_cast<std::size_t>(i)];
      if (d > kLength) {
        ++taut;
        if (std::fabs(damping) > 0.3 * std::fabs(elastic)) ++damped;
        EXPECT_NEAR(got, want, 0.005 * want + 1.0) << "step " << i << " t " << t << " elastic "
                                                   << elastic << " damping " << damping;
      } else {
        ++slack;
        EXPECT_EQ(got, 0.0f) << "step " << i << " t " << t;
      }
    }
    // The cases reach both sides, with a damping that weighs.
    EXPECT_GT(taut, 40);
    EXPECT_GT(slack, 40);
    EXPECT_GT(damped, 20);
  }
}

}  // namespace
}  // namespace vork
