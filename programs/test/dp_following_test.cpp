// A DP vessel whose set point follows another body, run as a user runs it: the gangway
// example's barge on its lines and its service vessel on DP alone, without the gangway, the
// vessel's set point given in the barge's axes and its heading as the barge's plus an offset
// (IDPMOD 2, IXYREF 2, IHDREF 2). The static program's equilibrium is read back from its result
// file and the time-domain program's first minute from the time series file, with the vessel
// as body 2 and then as body 1.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kThrusterKind = 26;  // the sum in body axes: codes 1, 2 and 6
constexpr double kPi = 3.14159265358979323846;

// The set point in the barge's axes [m] and the heading offset (or, not following, the heading)
// [deg].
constexpr double kOffsetX = -12.0, kOffsetY = 44.0, kOffsetHeading = 2.0;

// The body groups of the gangway example's system file, the head before them and the
// environment after them; the gangway coupling is left out. The vessel's DP set point follows
// the barge's position, and its heading where `ihdref` is 2.
struct TandemParts {
  std::string head, barge, vessel, environment;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TandemParts tandem_parts(int32_t ihdref) {
  const std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t b1 = sys.find("BODY DATA SPEC\nBARGE\n");
  const std::size_t b2 = sys.find("BODY DATA SPEC\nVESSEL\n");
  const std::size_t c = sys.find("COUP DATA\n");
  const std::size_t e = sys.find("ENVI DATA SPEC\n");
  EXPECT_TRUE(b1 < b2 && b2 < c && c < e && e != std::string::npos);
  TandemParts p{sys.substr(0, b1), sys.substr(b1, b2 - b1), sys.substr(b2, c - b2),
                sys.substr(e)};
  std::ostringstream set;
  set << kOffsetX << " " << kOffsetY << " " << kOffsetHeading << " 0.0 0.0 BARGE\n"
      << "' the set point follows the barge in position (2), in heading (2) or not (1),\n"
      << "' through a low-pass filter of 60 s\n"
      << "2 " << ihdref << " 60.0\n";
  p.vessel = replaced(p.vessel, "\n1 1 1 1 1 0\n", "\n1 1 1 2 1 0\n");
  p.vessel = replaced(p.vessel, "0.0 44.0 0.0 0.0 0.0 GLOBAL\n", set.str());
  return p;
}

// The static result of one body in psc-TEST-A1.lis: its position (x, y [m], heading [deg])
// from the printed location and offset, and the static thrust (Fx, Fy, Mz in body axes).
struct StaticBody {
  double x = NAN, y = NAN, heading = NAN;
  double thrust[3] = {NAN, NAN, NAN};
};

// The body's start location (x, y [m], heading [deg]) is the initial position the printed
// offset is taken from.
StaticBody static_body(const std::string& psc, const std::string& name, const double start[3]) {
  StaticBody b;
  const std::vector<std::string> L = static_result_body_lines(psc, name);
  for (std::size_t i = 0; i + 1 < L.size(); ++i) {
    if (L[i].rfind("'  DXGLOB", 0) == 0) {
      const std::vector<double> d = numbers_of(L[i + 1]);
      if (d.size() == 6) b.x = start[0] + d[0], b.y = start[1] + d[1], b.heading = start[2] + d[5];
    }
    if (L[i].rfind("'Body forces", 0) == 0) {
      const std::size_t thr = i + 1 + 22;  // the thruster slot
      if (thr < L.size()) {
        const std::vector<double> f = numbers_of(L[thr]);
        if (f.size() == 6) b.thrust[0] = f[0], b.thrust[1] = f[1], b.thrust[2] = f[5];
      }
      break;
    }
  }
  return b;
}

// The gangway example's run parameters for a minute: 128 steps of 0.5 s, the thrusters stored.
std::string first_minute_runpar() {
  return runpar_with({"power_of_2_fft = 7"}, read_file(example_file("gangway.runpar", "gangway")));
}

// The vessel's set point follows the barge in the statics as in the run: at equilibrium the
// vessel stands at the barge's position plus the offset turned by the barge's heading, and at
// the barge's heading plus the heading offset (or at the global heading where the heading does
// not follow); the run then starts from that balance, its thrust at the first steps that of the
// statics. Both orders of the bodies.
TEST(DpFollowing, TheStaticsHoldTheSetPointToTheOtherBodysEquilibrium) {
  const double barge_start[3] = {0.0, 0.0, 0.0}, vessel_start[3] = {0.0, 44.0, 0.0};
  for (const int32_t ihdref : {2, 1}) {
    const TandemParts p = tandem_parts(ihdref);
    StaticBody vessel_of[2];
    for (const bool vessel_first : {false, true}) {
      SCOPED_TRACE(std::string(vessel_first ? "vessel first" : "barge first") +
                   (ihdref == 2 ? ", heading follows" : ", global heading"));
      TempDir dir;
      const std::string sys =
          p.head + (vessel_first ? p.vessel + p.barge : p.barge + p.vessel) + p.environment;
      const ProgramResult k =
          StaticBatch{.system = sys,
                      .commands = read_file(example_file("static.cmd", "gangway")),
                      .sysid = "TEST"}
              .run(VORK_KEPLAN);
      const std::string print = read_file("prs-TEST.lis");
      ASSERT_EQ(k.status, 0) << k.output
                             << print.substr(print.size() > 6000 ? print.size() - 6000 : 0);
      ASSERT_TRUE(has(print, "Equilibrium positions have been found")) << print;
      const std::string psc = read_file("psc-TEST-A1.lis");
      const StaticBody barge = static_body(psc, "BARGE", barge_start);
      const StaticBody vessel = static_body(psc, "VESSEL", vessel_start);
      // The barge moves off its start under the environment 15 to 30 deg off its bow: the set
      // point moves with it (a set point held at the barge's start would be metres away).
      ASSERT_GT(std::hypot(barge.x, barge.y), 1.0) << barge.x << " " << barge.y;
      ASSERT_GT(std::fabs(barge.heading), 0.1) << barge.heading;
      const double psi = barge.heading * kPi / 180.0;
      const double want_x = barge.x + std::cos(psi) * kOffsetX - std::sin(psi) * kOffsetY;
      const double want_y = barge.y + std::sin(psi) * kOffsetX + std::cos(psi) * kOffsetY;
      EXPECT_NEAR(vessel.x, want_x, 1e-3);
      EXPECT_NEAR(vessel.y, want_y, 1e-3);
      EXPECT_NEAR(vessel.heading, (ihdref == 2 ? barge.heading : 0.0) + kOffsetHeading, 0.01);
      vessel_of[vessel_first] = vessel;

      // The run's first seconds, before the waves the run builds up move the vessel: the thrust
      // stays at the static thrust. A set point held at the barge's start in the statics would
      // be metres off the one the run follows from its first step, and the thrust would jump by
      // the position gain (40 kN/m) times that at once.
      const ProgramResult r =
          UnattendedRun{.runpar = first_minute_runpar(), .sysid = "TEST"}.run(VORK_RUVOTA);
      ASSERT_EQ(r.status, 0) << r.output << read_file("prd-TEST-A1.lis");
      const int32_t column = vessel_first ? 1 : 2;
      const double static_size = std::hypot(vessel.thrust[0], vessel.thrust[1]);
      ASSERT_GT(static_size, 10.0) << vessel.thrust[0] << " " << vessel.thrust[1];
      const int32_t codes[3] = {1, 2, 6};
      for (int32_t c = 0; c < 3; ++c) {
        const StoredSeries s = stored_channel("pre-TEST-A1.qob", kThrusterKind, column, codes[c]);
        ASSERT_EQ(s.values.size(), 128u);
        // The band: 5 % of the static thrust (in yaw times the vessel's half length, 25 m).
        const double band = 0.05 * static_size * (codes[c] == 6 ? 25.0 : 1.0);
        for (std::size_t i = 0; i < 8; ++i)
          EXPECT_NEAR(s.values[i], vessel.thrust[c], band)
              << "code " << codes[c] << " step " << i + 1;
      }
    }
    // Nothing of the equilibrium depends on the order of the bodies.
    EXPECT_NEAR(vessel_of[0].x, vessel_of[1].x, 1e-3);
    EXPECT_NEAR(vessel_of[0].y, vessel_of[1].y, 1e-3);
    EXPECT_NEAR(vessel_of[0].heading, vessel_of[1].heading, 0.01);
  }
}

}  // namespace
}  // namespace vork
