// The time loop on the barge in calm water: free decay against the closed-form periods, the
// block bookkeeping of the time series file, the same run twice, and the faults of a run.
#include "programs/ruvota/time_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cmath>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "forces/thrusters.h"
#include "platform/fio/fio.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"
#include "platform/process/signals.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/integration_preparation.h"
#include "programs/ruvota/test/barge_run.h"
#include "qob/workspace.h"

namespace vork {
namespace {

using barge_test::BargeRun;
using barge_test::RunSetup;

// The mean period of a decaying oscillation from its upward crossings of the mean.
double crossing_period(const std::vector<float>& x, double dt) {
  double mean = 0;
  for (float v : x) mean += v;
  mean /= static_cast<double>(x.size());
  std::vector<double> up;
  for (size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < mean && x[i] >= mean)
      up.push_back((i - 1 + (mean - x[i - 1]) / (x[i] - x[i - 1])) * dt);
  if (up.size() < 2) return 0;
  return (up.back() - up.front()) / static_cast<double>(up.size() - 1);
}

// Released from an offset in calm water, without retardation and damping, the barge swings at
// the natural periods that the static program finds from the same mass, added mass, hydrostatic
// and mooring stiffness: heave with the step a thirtieth of the period, surge on its moorings
// over four periods.
TEST(BargeRun, FreeDecayHasTheStaticNaturalPeriods) {
  struct Case {
    const char* dof;
    int32_t c;
    float dt;
    int32_t nt;
    float surge, heave;
  };
  for (const Case& k : {Case{"HEAVE", 3, 0.25f, 400, 0.0f, 0.3f},
                        Case{"SURGE", 1, 0.5f, 1200, 0.5f, 0.0f}}) {
    SCOPED_TRACE(k.dof);
    testing::ScopedRuntime rt;
    RunSetup s;
    s.retardation = false;
    s.damping = false;
    s.dt = k.dt;
    s.nt = k.nt;
    s.block_length = 500;
    s.surge_offset = k.surge;
    s.heave_offset = k.heave;
    BargeRun r(s);
    ASSERT_EQ(r.prepare(), 0) << r.print();
    ASSERT_EQ(r.run(), 0) << r.print();
    const std::vector<float> x = r.position(k.c);
    ASSERT_EQ(x.size(), static_cast<size_t>(k.nt));
    const double expected = barge_test::static_natural_period(k.dof);
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(crossing_period(x, s.dt), expected, 0.01 * expected);
  }
}

// The blocks and block steps a run covers, and the steps that get a progress line.
TEST(TimeLoop, BlockRangeAndProgressLines) {
  const BlockRange r = block_range(1, 250, 100);
  EXPECT_EQ(r.first_block, 1);
  EXPECT_EQ(r.last_block, 3);
  EXPECT_EQ(first_step_of_block(1, 100, 3), 1);
  EXPECT_EQ(last_step_of_block(250, 100, 3), 50);
  const BlockRange s = block_range(150, 400, 100);
  EXPECT_EQ(s.first_block, 2);
  EXPECT_EQ(first_step_of_block(150, 100, 2), 50);
  EXPECT_EQ(first_step_of_block(150, 100, 3), 1);
  EXPECT_EQ(last_step_of_block(400, 100, 4), 100);
  std::vector<int32_t> lines;
  for (int32_t m = 1; m <= 3000; ++m)
    if (progress_line_due(m)) lines.push_back(m);
  EXPECT_EQ(lines, (std::vector<int32_t>{1, 2, 4, 8, 16, 32, 64, 125, 250, 500, 1000, 2000, 3000}));
}

RunSetup moving_barge() {
  RunSetup s;
  s.dt = 0.5f;
  s.nt = 400;
  s.block_length = 100;
  s.surge_offset = 2.0f;
  s.heave_offset = 0.2f;
  return s;
}

// A batch run writes a status line at its first step and at each further percent; the same run
// twice, with retardation and damping, gives the same time series file byte for byte; a run
// that starts inside a block gives, in calm water, the series of a run from the first step.
TEST(BargeRun, StatusLinesRepeatableRunsAndALateStart) {
  std::string first;
  std::vector<float> surge;
  for (int pass = 0; pass < 2; ++pass) {
    testing::ScopedRuntime rt;
    BargeRun r(moving_barge());
    ASSERT_EQ(r.prepare(), 0) << r.print();
    ASSERT_EQ(r.run(), 0) << r.print();
    const std::string file = r.series_file();
    if (pass == 0) {
      first = file;
      surge = r.position(1);
      std::vector<int32_t> status;
      std::istringstream out(rt->captured());
      for (std::string line; std::getline(out, line);) {
        if (line.rfind("@STATUS \"Time domain simulation\"", 0) != 0) continue;
        EXPECT_EQ(line.size(), 32u + 21u) << line;
        EXPECT_EQ(std::stoi(line.substr(43)), 400) << line;
        status.push_back(std::stoi(line.substr(32, 10)));
      }
      std::vector<int32_t> expected{1};
      for (int32_t m = 4; m <= 400; m += 4) expected.push_back(m);
      EXPECT_EQ(status, expected);
    } else {
      EXPECT_TRUE(file == first) << "the second run's time series file differs";
    }
  }
  testing::ScopedRuntime rt;
  BargeRun r(moving_barge());
  ASSERT_EQ(r.prepare(), 0) << r.print();
  int32_t* calc = &iw(r.ws(), r.ipdms[kCalcIntArray - 1]);
  calc[kIstart - 1] = 150;
  calc[kNtsim - 1] = calc[kIstop - 1] - 150 + 1;
  ASSERT_EQ(r.run(), 0) << r.print();
  const std::vector<float> late = r.position(1);
  ASSERT_EQ(late.size(), 251u);
  for (size_t j = 0; j < late.size(); ++j) ASSERT_FLOAT_EQ(late[j], surge[j]) << j;
}

// A step that fails (an integration method the loop does not know) at step 40 of block 2: the
// message names the step and the block, and the item fails.
TEST(BargeRun, AFailingStepIsReportedWithItsBlock) {
  testing::ScopedRuntime rt;
  RunSetup s = moving_barge();
  s.intmet = 4;
  BargeRun r(s);
  ASSERT_EQ(r.prepare(), 0) << r.print();
  int32_t* calc = &iw(r.ws(), r.ipdms[kCalcIntArray - 1]);
  calc[kIstart - 1] = 140;
  calc[kNtsim - 1] = calc[kIstop - 1] - 140 + 1;
  EXPECT_EQ(r.run(), -1);
  const std::string print = r.print();
  EXPECT_NE(print.find(" *** ERROR DETECTED AT STEP     40 OF SEQUENCE   2"), std::string::npos)
      << print;
}

// Files that cannot grow (a file-size limit, as on a full disk): the blocks of the time series
// file are written in place; the end records of the pregenerated data file, which the run adds
// at the end of its first block, fail with a message, and the item fails there. The first block
// reads back as an unhindered run wrote it, and so does any block after it that was written.
TEST(BargeRun, FilesThatCannotGrowKeepTheWrittenBlocks) {
  std::vector<std::vector<float>> reference(4);
  {
    testing::ScopedRuntime rt;
    BargeRun r(moving_barge());
    ASSERT_EQ(r.prepare(), 0) << r.print();
    ASSERT_EQ(r.run(), 0) << r.print();
    for (int32_t b = 1; b <= 4; ++b) ASSERT_EQ(r.read_block(1, b, reference[b - 1]), 0);
  }
  testing::ScopedRuntime rt;
  BargeRun r(moving_barge());
  ASSERT_EQ(r.prepare(), 0) << r.print();
  fio::flush_all();
  const auto size = [&](const char* name) { return std::filesystem::file_size(r.dir / name); };
  const uintmax_t limit = std::max(size("tsf-TEST-A1.ffi"), size("pre-TEST-A1.qob"));
  ASSERT_GT(limit, size("print.lis") + 10000);  // the print file keeps growing
  int32_t status = 0;
  {
    testing::FileSizeLimit no_growth(limit);
    status = r.run();
  }
  EXPECT_EQ(status, -1);
  EXPECT_NE(r.print().find(" *** ERROR DURING DATA TRANSFER TO/FROM :"), std::string::npos)
      << r.print();
  for (int32_t b = 1; b <= 4; ++b) {
    std::vector<float> column;
    const int32_t st = r.read_block(1, b, column);
    if (b == 1) {
      ASSERT_EQ(st, 0);
    }
    if (st != 0) break;
    // A block the run did not reach holds no values of another.
    if (std::all_of(column.begin(), column.end(), [](float v) { return v == 0.0f; })) break;
    EXPECT_EQ(column, reference[b - 1]) << b;
  }
}

// Splits what reaches standard output into lines and raises SIGTERM once the batch status line
// reaches half of the run.
class SignalAtHalfway : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (c == '\n') {
      if (!sent_ && line_.rfind("@STATUS", 0) == 0 && line_.size() >= 53) {
        const int m = std::stoi(line_.substr(32, 10)), n = std::stoi(line_.substr(43, 10));
        if (2 * m >= n) {
          sent_ = true;
          std::raise(SIGTERM);
        }
      }
      line_.clear();
    } else if (c != traits_type::eof()) {
      line_ += static_cast<char>(c);
    }
    return c;
  }

 private:
  std::string line_;
  bool sent_ = false;
};

// SIGTERM at the 50 % status line: the block then running is finished on the file with KEY and
// MFP, the run ends through the stop path with a non-zero status, and the blocks written read
// back as those of an uninterrupted run up to the step of the signal and as zeros after it.
TEST(BargeRun, SigtermFinishesTheBlockAndStopsNonZero) {
  std::vector<std::vector<float>> reference(2);
  {
    testing::ScopedRuntime rt;
    BargeRun r(moving_barge());
    ASSERT_EQ(r.prepare(), 0) << r.print();
    ASSERT_EQ(r.run(), 0) << r.print();
    for (int32_t b = 1; b <= 2; ++b) ASSERT_EQ(r.read_block(1, b, reference[b - 1]), 0);
  }
  testing::ScopedRuntime rt;
  RunSetup s = moving_barge();
  s.block_length = 150;  // the halfway step 200 lies inside block 2
  BargeRun r(s);
  ASSERT_EQ(r.prepare(), 0) << r.print();
  // The stop signals caught as a program run catches them; the handlers are installed once per
  // process and stay (the scripted stop clears the noted signal).
  process::catch_stop_signals();
  SignalAtHalfway hook;
  std::streambuf* previous = rt->out().rdbuf(&hook);
  int stop_status = 0;
  try {
    r.run();
  } catch (const StopRequested& stop) {
    stop_status = stop.status;
  }
  rt->out().rdbuf(previous);
  EXPECT_EQ(stop_status, process::kAbnormalStop);
  std::vector<float> full(reference[0]);
  full.insert(full.end(), reference[1].begin(), reference[1].end());
  std::vector<float> b1, b2, b3;
  ASSERT_EQ(r.read_block(1, 1, b1), 0);
  ASSERT_EQ(r.read_block(1, 2, b2), 0);
  ASSERT_EQ(r.read_block(1, 3, b3), 0);
  for (size_t j = 0; j < 150; ++j) ASSERT_EQ(b1[j], full[j]) << j;
  // The end-of-run arrays say how far the run came; the rest of block 2 holds no rows of
  // block 1.
  const int32_t* calc = &iw(r.ws(), r.ipdms[kCalcIntArray - 1]);
  const int32_t done = calc[kIstop - 1] - calc[kIstart - 1] + 1;
  ASSERT_GE(done, 200);
  ASSERT_LT(done, 300);
  EXPECT_LT(done, calc[kNtsim - 1]);
  for (int32_t j = 0; j < done - 150; ++j) ASSERT_EQ(b2[j], full[150 + j]) << j;
  for (int32_t j = done - 150; j < 150; ++j) ASSERT_EQ(b2[j], 0.0f) << j;
  // Block 3 was never begun: it holds the zeros the file was created with.
  EXPECT_EQ(b3, std::vector<float>(150, 0.0f));
}

// Preparations that cannot go on: an external DP-controller link without FEDWRAP_PATH (-2, no
// trace) or whose bridge does not start (-3, both bridge texts, trace); state-space wind for a
// wind condition whose spectrum the model cannot fit (here: none), refused at label 700.
TEST(BargeRun, PreparationFaults) {
  struct Case {
    const char* what;
    std::optional<std::string> fedwrap;
    bool dp_link;
    int32_t status;
    const char* text;
  };
  for (const Case& c : {Case{"no FEDWRAP_PATH", std::nullopt, true, -2,
                             "FEDWRAP_PATH ENVIRONMENT VARIABLE NOT SET"},
                        Case{"bridge fails", std::string("/nonexistent/fedwrap"), true, -3,
                             " *** AT OR NEAR LABEL  800, IERR =   -3   ***"},
                        Case{"wind model", std::nullopt, false, -1,
                             " *** AT OR NEAR LABEL  700, IERR =   -1   ***"}}) {
    SCOPED_TRACE(c.what);
#if defined(__SANITIZE_ADDRESS__)
    // A bridge that gets as far as the Java VM (the system's default Java, when JAVA_HOME is
    // unset) starts it in this process, which the leak checker cannot follow.
    if (c.status == -3) continue;
#endif
    testing::ScopedRuntime rt;
    rt->env_override["FEDWRAP_PATH"] = c.fedwrap;
    BargeRun r(moving_barge());
    const WorkspaceArrays a{r.ws(), r.ipdms.data()};
    if (c.dp_link) {
      a.ints(kKeyArray)[kZedpFlag - 1] = 1;
    } else {
      a.ints(kSimIntArray)[kMetwin - 1] = 2;
    }
    EXPECT_EQ(r.prepare(), c.status);
    const std::string print = r.print();
    EXPECT_NE(print.find(c.text), std::string::npos) << print;
    if (c.status == -2) {
      EXPECT_EQ(print.find("ERROR RETURN FROM ROUTINE - INTPRP"), std::string::npos);
    }
  }
}

// The barge of the DP-link demo: four azimuth thrusters (0 to 300 kN in 10 s, dead band 3 kN,
// turning 10 deg/s, acting on changes of 1 deg and more, all starting at 0 kN and 0 deg) under
// a DP system left to the external controller. The command of 50 kN astern (180 deg) is written
// into every thruster's demand, as the link's reply writes it; the link itself stays closed.
// Once per time step of 0.5 s, with or without sub-steps, a thruster may gain 15 kN and turn
// 5 deg, so after n steps the thrust is min(15 n, 50) kN and the direction 5 n deg; the DP block
// receives the delivered force of the four, 200 kN along that direction, and no yaw moment (the
// thrusters stand symmetric about the origin).
TEST(BargeRun, ThrustersFollowTheExternalControllersCommand) {
  for (const int32_t nextra : {1, 2}) {
    SCOPED_TRACE(nextra);
    testing::ScopedRuntime rt;
    RunSetup s;
    s.system = "sys-DPLINK.dat";
    s.dt = 0.5f;
    s.nt = 8;
    s.block_length = 8;
    s.nextra = nextra;
    BargeRun r(s);
    const WorkspaceArrays a{r.ws(), r.ipdms.data()};
    a.ints(kKeyArray)[kZedpFlag - 1] = 0;
    ASSERT_EQ(r.prepare(), 0) << r.print();
    const KeyData<const int32_t> key(a.ints(kKeyArray));
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], 1);
    ASSERT_EQ(body[kThrusterCount], 4);
    const int32_t* ptr = body.data() + (key.section_d_start() - 1);
    const auto thruster = [&](int32_t t) { return a.reals(kRthr) + (ptr[t] - 1); };
    for (int32_t t = 0; t < 4; ++t) {
      ASSERT_EQ(thruster(t)[kThrThrust - 1], 0.0f);
      thruster(t)[kThrDemandThrust - 1] = 50.0f;
      thruster(t)[kThrDemandDirection - 1] = 180.0f / 57.295776f;
    }
    ASSERT_EQ(r.run(), 0) << r.print();
    const CalcIntParams<const int32_t> calc(a.ints(kCalcIntArray));
    const int32_t n = calc[kIstop] - calc[kIstart] + 1;  // the steps of the run
    ASSERT_GE(n, 4);
    const double pi = 3.14159265358979, dir = 5.0 * n * pi / 180.0;
    for (int32_t t = 0; t < 4; ++t) {
      EXPECT_NEAR(thruster(t)[kThrThrust - 1], 50.0, 1e-4) << t;
      EXPECT_NEAR(thruster(t)[kThrDirection - 1], dir, 1e-5) << t;
    }
    const float* dp = a.reals(kDpBlockArray) + (a.ints(kDpBlockStartArray)[0] - 1);
    EXPECT_NEAR(dp[23], 200.0 * std::cos(dir), 1e-3);
    EXPECT_NEAR(dp[24], 200.0 * std::sin(dir), 1e-3);
    EXPECT_NEAR(dp[25], 0.0, 1e-3);
  }
}

}  // namespace
}  // namespace vork
