// The total thrust limit of a DP system (IMAXTH 1, THRMAX), run as a user runs it: the moored
// DP barge of examples/moored-barge in calm water, pushed along x by far more than THRMAX. The
// static program balances the push with the lines and the thrusters at their limit, the
// time-domain program goes on from there; the thrusters' stored thrusts add up to THRMAX at
// every step. The thrusters follow their demand at once (no rate limit, no dead band), so that
// what they deliver is what the allocation commands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kThrusterKind = 26;  // sum 1-6 (body axes); thruster k: 10 k + 1 thrust [F]
constexpr double kTotalLimit = 300.0;  // THRMAX [kN]
constexpr double kPush = 900.0;        // [kN], along global x

// `text` with its first `from` replaced by `to` (a failure when there is none).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A fixed surge thruster of -500 to 500 kN at the stern, pushing along the body's x axis.
const char* kSurgeThruster =
    "THRU DATA\n' fixed thruster (type 1)\n1\n-40.0 0.0 -4.0 0.0 0.0 1.0 0\n0.0 0.0\n"
    "-500.0 500.0 2.5 0.0 0.0\n1.0\n0\n";

// The moored DP barge in calm water with the push of kPush along x from the start, the total
// thrust limited to kTotalLimit, and its thrusters following their demand at once: the
// example's four azimuths of 300 kN, or (surge_only) a fixed surge thruster allocated in surge.
std::string pushed_moored_barge(bool surge_only) {
  std::string sys = read_file(example_file("sys-DPBARGE.dat"));
  sys = replaced(sys, "\n2 0.0 0 0.0\n", "\n2 0.0 1 300.0\n");
  for (int k = 0; k < 4; ++k) sys = replaced(sys, "\n10.0 0.01 1.0 10.0\n", "\n0.0 0.0 1.0 10.0\n");
  const std::size_t thru = sys.find("THRU DATA\n"), env = sys.find("ENVI DATA SPEC\n");
  EXPECT_TRUE(thru != std::string::npos && env != std::string::npos && thru < env);
  if (thru == std::string::npos || env == std::string::npos) return sys;
  sys = sys.substr(0, surge_only ? thru : env) + (surge_only ? kSurgeThruster : "") + "END\n";
  if (surge_only) sys = replaced(sys, "\n1 1 1 1 1 0\n", "\n1 0 0 1 1 0\n");
  const std::size_t posi = sys.rfind("POSI SYST DATA\n", sys.find("CATE SYST DATA\n"));
  EXPECT_NE(posi, std::string::npos);
  if (posi == std::string::npos) return sys;
  return sys.insert(posi, "SPEC FORC\nA push of 900 kN along global x\n"
                          "fixed in global axes, at the body origin\n1 0\n3 0\n"
                          "0.0 0.0 0.0 1.0 0.0 0.0\n1 0.0 100000.0 900.0\n");
}

TEST(DpThrustLimit, ASaturatedPushGetsThrmaxOfTotalThrustInStaticsAndAtEveryStep) {
  struct Case {
    const char* what;
    bool surge_only;
    int32_t thrusters;
  } cases[] = {{"four azimuths of 300 kN", false, 4}, {"one surge thruster of 500 kN", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const ProgramResult k =
        StaticBatch{.system = pushed_moored_barge(c.surge_only),
                    .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nWRITE_INI\n"
                                "STA_EXIT\n",
                    .sysid = "DPBARGE"}
            .run(VORK_KEPLAN);
    // The statics find the balance of the push, the lines and THRMAX of thrust, and say that
    // the DP system cannot deliver its demand there (no DP equilibrium: the batch's status 1),
    // with the initial condition file written for the run.
    const std::string statics = read_file("prs-DPBARGE.lis");
    ASSERT_EQ(k.status, 1) << k.output << statics;
    ASSERT_TRUE(std::filesystem::exists("ini-DPBARGE-A1.qob")) << statics;
    const std::string short_of = " *** WARNING, THE THRUSTERS OF BODY   1 CANNOT DELIVER THE DEMANDED DP FORCE";
    const std::size_t at = statics.find(short_of);
    ASSERT_NE(at, std::string::npos) << statics;
    const std::string delivered = "     DELIVERED FX, FY, MZ:";
    const std::size_t d = statics.find(delivered, at);
    ASSERT_NE(d, std::string::npos) << statics.substr(at, 400);
    double fxyz[3] = {};
    std::istringstream(statics.substr(d + delivered.size(), 40)) >> fxyz[0] >> fxyz[1] >> fxyz[2];
    // The thrusters all push along -x against the push: their net force is their total thrust.
    EXPECT_NEAR(fxyz[0], -kTotalLimit, 0.1) << statics.substr(at, 400);
    EXPECT_NEAR(fxyz[1], 0.0, 0.1);
    // The cut is said once in each program.
    const std::string cut = " *** WARNING, THRUST ALLOCATION: THE TOTAL THRUST";
    const std::size_t said = statics.find(cut);
    ASSERT_NE(said, std::string::npos) << statics;
    EXPECT_EQ(statics.find(cut, said + 1), std::string::npos);
    EXPECT_TRUE(has(statics.substr(said, 200),
                    " EXCEEDS THRMAX  0.300E+03\n     THE THRUSTERS ARE SCALED TOGETHER TO THRMAX"))
        << statics.substr(said, 200);

    const ProgramResult r = UnattendedRun{.runpar = "wave_method = 1\n"
                                                    "wind_method = 1\n"
                                                    "number_simulation_steps = 400\n"
                                                    "time_step = 0.5\n"
                                                    "number_of_subdivisions = 1\n"
                                                    "hydrosystemfiltermethod = 3\n"
                                                    "store_thruster_forces = 1\n"
                                                    "store_sum_thruster_forces = 1\n",
                                          .sysid = "DPBARGE"}
                              .run(VORK_RUVOTA);
    const std::string print = read_file("prd-DPBARGE-A1.lis");
    ASSERT_EQ(r.status, 0) << print.substr(print.size() > 3000 ? print.size() - 3000 : 0)
                            << r.output;
    const std::size_t run_said = print.find(cut);
    EXPECT_NE(run_said, std::string::npos);
    EXPECT_EQ(print.find(cut, run_said + 1), std::string::npos);

    // The total thrust at every stored step, the first being the static balance.
    const std::string pre = "pre-DPBARGE-A1.qob";
    std::vector<double> total;
    for (int32_t t = 1; t <= c.thrusters; ++t) {
      const std::vector<float> v = stored_channel(pre, kThrusterKind, 1, 10 * t + 1).values;
      ASSERT_EQ(v.size(), 400u) << "thruster " << t;
      total.resize(v.size(), 0.0);
      for (std::size_t i = 0; i < v.size(); ++i) total[i] += std::fabs(v[i]);
    }
    for (std::size_t i = 0; i < total.size(); ++i)
      ASSERT_NEAR(total[i], kTotalLimit, 0.1) << "step " << i + 1;
    // The thrusters push against the push: the net surge thrust is negative, at most THRMAX.
    const std::vector<float> fx = stored_channel(pre, kThrusterKind, 1, 1).values;
    EXPECT_LT(fx.back(), -0.5 * kTotalLimit);
    EXPECT_GE(fx.back(), -kTotalLimit - 0.1);
    EXPECT_LT(kTotalLimit, kPush);
  }
}

}  // namespace
}  // namespace vork
