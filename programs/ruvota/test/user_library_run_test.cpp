// A user force library in a time-domain run, as a user runs it: the barge of
// examples/moored-barge without its mooring, in an almost calm sea, held in surge only by an
// external force of the user-supplied kind whose library (a shared object built for the tests)
// is a linear spring and damper, F = F0 - k x - c u. The library logs every body state,
// rotation matrix and body-axis velocity it receives; the barge must come to rest at F0 / k,
// which it can only do when the library is told where the barge is.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

#if defined(VORK_SPRING_LIBRARY)

namespace vork {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// F0 [kN], k [kN/m] and a near-critical damping c [kN s/m] for the barge's 12 300 t and its
// surge added mass: the spring's period is about 7 s, the run 100 s.
constexpr double kF0 = 5000.0, kStiffness = 1.0e4, kDamping = 2.4e4;

// sys-DEMO.dat with the spring of `library` in place of the mooring, the sea and current made
// negligible (Hs 1 cm, current 1 mm/s) and the run without wind: what remains in surge is the
// spring.
std::string spring_system(const std::string& library = VORK_SPRING_LIBRARY,
                          double stiffness = kStiffness) {
  std::string sys = read_file(testing::example_file("sys-DEMO.dat"));
  const size_t from = sys.find("POSI SYST DATA\n"), to = sys.find("ENVI DATA SPEC\n");
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
  std::ostringstream force;
  force << "EXTE FORC\nSpring of the user library\nin global x\n"
        << "1 0 0\n0 3 0 0\n"
        << "F0 [kN]\n" << kF0 << "\nStiffness [kN/m]\n" << stiffness
        << "\nDamping [kN s/m]\n" << kDamping << "\n"
        << "0.0 0.0 0.0\n0.0 0.0 0.0 0.0 0.0 0.0\n" << library << "\n1\n";
  sys.replace(from, to - from, force.str());
  for (auto [was, now] : {std::pair<std::string, std::string>{"4.0 9.0 3.3", "0.01 9.0 3.3"},
                          {"0.8 30.0 0.0\n0.2 30.0 -150.0", "0.001 30.0 0.0\n0.001 30.0 -150.0"}}) {
    const size_t at = sys.find(was);
    EXPECT_NE(at, std::string::npos) << was;
    if (at != std::string::npos) sys.replace(at, was.size(), now);
  }
  return sys;
}

struct Call {
  int stage = 0, body = 0;
  double state[12], rot[9], vel[6], force = 0;
};

std::vector<Call> calls(const std::string& log) {
  std::vector<Call> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream w(line);
    Call c;
    w >> c.stage >> c.body;
    for (double& v : c.state) w >> v;
    for (double& v : c.rot) w >> v;
    for (double& v : c.vel) w >> v;
    w >> c.force;
    if (w) out.push_back(c);
  }
  return out;
}

// The static program writes the initial condition of `sys` (its status), then the time-domain
// program runs unattended on the run parameters `runpar`, both in the working directory.
int static_status(const std::string& sys) {
  return testing::StaticBatch{.system = sys, .sysid = "TEST"}.run(VORK_KEPLAN).status;
}
testing::ProgramResult time_domain_run(const std::string& runpar) {
  return testing::UnattendedRun{.runpar = "wave_method = 2\nrandom_seed_waves = 1\n"
                                          "wind_method = 1\ntime_step = 0.25\n"
                                          "number_of_subdivisions = 1\n" + runpar,
                                .sysid = "TEST",
                                .runpar_file = "runpar.txt"}
      .run(VORK_PROGRAM);
}

TEST(UserLibraryRun, TheSpringLibraryHoldsTheBargeAtItsEquilibrium) {
  TempDir dir;
  ASSERT_EQ(static_status(spring_system()), 0);
  const testing::ProgramResult r = time_domain_run(
      "power_of_2_fft = 9\nnumber_simulation_steps = 400\nstore_global_total_position = 1\n");
  const std::string print = read_file("prd-TEST-A1.lis");
  ASSERT_EQ(r.status, 0) << r.output << print.substr(print.size() > 4000 ? print.size() - 4000 : 0);

  const std::vector<Call> c = calls(read_file("spring.log"));
  ASSERT_GE(c.size(), 400u);
  for (const Call& x : c) {
    ASSERT_EQ(x.body, 1);
    // The rotation matrix of the barge's own angles, by columns: R = Rz(yaw) Ry(pitch) Rx(roll).
    const double phi = x.state[3], theta = x.state[4], psi = x.state[5];
    const double expected[9] = {
        std::cos(psi) * std::cos(theta), std::sin(psi) * std::cos(theta), -std::sin(theta),
        std::cos(psi) * std::sin(theta) * std::sin(phi) - std::sin(psi) * std::cos(phi),
        std::sin(psi) * std::sin(theta) * std::sin(phi) + std::cos(psi) * std::cos(phi),
        std::cos(theta) * std::sin(phi),
        std::cos(psi) * std::sin(theta) * std::cos(phi) + std::sin(psi) * std::sin(phi),
        std::sin(psi) * std::sin(theta) * std::cos(phi) - std::cos(psi) * std::sin(phi),
        std::cos(theta) * std::cos(phi)};
    for (int i = 0; i < 9; ++i) ASSERT_NEAR(x.rot[i], expected[i], 1e-6) << i;
    // The body-axis surge velocity is the global velocity turned into the body's axes.
    const double u = x.rot[0] * x.state[6] + x.rot[1] * x.state[7] + x.rot[2] * x.state[8];
    ASSERT_NEAR(x.vel[0], u, 1e-6 + 1e-3 * std::fabs(u));
  }
  // The barge moves off from the origin towards F0 / k = 0.5 m and stays there.
  const Call& last = c.back();
  EXPECT_NEAR(last.state[0], kF0 / kStiffness, 0.01) << print.substr(0, 0);
  EXPECT_NEAR(last.state[6], 0.0, 0.01);
  EXPECT_NEAR(last.force, 0.0, 0.02 * kF0);
}

// A library without gfexfo_ fails the static program when it reads the system; a gfexfo_ that
// returns a negative IERR (the spring library refuses a negative stiffness) ends the
// time-domain run at its first call. Either is an error exit, and the print file names the
// library and the routine.
TEST(UserLibraryRun, AFailingLibraryIsNamedAndEndsTheRun) {
  const std::string spring = VORK_SPRING_LIBRARY;
  {
    TempDir dir;
    EXPECT_EQ(static_status(spring_system("libc.so.6")), 1);
    const std::string print = read_file("prs-TEST.lis");
    // The message of one blank and 60 characters, then the names.
    std::string message = " *** ERROR *** IN OPENING LIBRARY, ROUTINE NOT FOUND";
    message.resize(61, ' ');
    EXPECT_NE(print.find(message + "\n     LIBRARY libc.so.6, ROUTINE gfexfo_\n"),
              std::string::npos)
        << print;
    EXPECT_FALSE(fs::exists("ini-TEST-A1.qob"));
  }
  TempDir dir;
  ASSERT_EQ(static_status(spring_system(spring, -kStiffness)), 0);
  const testing::ProgramResult r = time_domain_run("power_of_2_fft = 6\n");
  const std::string print = read_file("prd-TEST-A1.lis");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(print.find(" *** ERROR, EXTERNAL FORCE   1 OF BODY   1: gfexfo_ OF " + spring +
                       " RETURNED IERR = -3\n"),
            std::string::npos)
      << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  EXPECT_EQ(print.find("FINISHED - OK"), std::string::npos);
  EXPECT_FALSE(fs::exists("spring.log"));
}

}  // namespace
}  // namespace vork

#endif
