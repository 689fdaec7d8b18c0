// The time-domain run with the visualisation switch on: before the first step the visualisation
// federate joins the logging federation with the run's time step, registers the barge and its
// mooring and gives them their first values; during the run the mooring sends its lines at every
// force evaluation, and after every step the barge's state goes out stamped with the step's end
// time, followed by the time advance, so that the log holds the whole run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cosim/test/visualisation_recorder.h"
#include "dynamics/mass_model.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/test/run_program.h"
#include "platform/process/runtime.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/test/barge_run.h"
#include "programs/ruvota/test/recording_federation.h"

namespace vork {
namespace {

using barge_test::BargeRun;
using barge_test::RunSetup;
using testing::read_file;
using testing::Recorder;
using testing::TempDir;
using testing::write_file;

constexpr const char* kMooring = "Positioning_1_BARGE_CatenarySystem";

// The barge released from a surge and heave offset, 40 steps of 0.25 s in blocks of 16, the
// log taken by a recorder in place of the bridge.
struct LoggedRun {
  explicit LoggedRun(int32_t nt = 40) : r(setup(nt)) {
    rt->env_override["FEDWRAP_PATH"] = std::string("/opt/fed/Fedwrap.jar");
    prepared = r.prepare();
    WorkspaceArrays{r.ws(), r.ipdms.data()}.ints(kCalcIntArray)[kWriteVisualisation - 1] = 1;
    set_kav_federation(&rec);
  }
  static RunSetup setup(int32_t nt) {
    RunSetup s;
    s.dt = 0.25f;
    s.nt = nt;
    s.block_length = 16;
    s.surge_offset = 0.5f;
    s.heave_offset = 0.3f;
    return s;
  }
  const double* state() { return WorkspaceArrays{r.ws(), r.ipdms.data()}.doubles(kStateArray); }

  testing::ScopedRuntime rt;
  BargeRun r;
  Recorder rec;
  int32_t prepared = 0;
};

TEST(VisualisationRun, EveryStepGoesToTheLogStampedWithItsTime) {
  LoggedRun f;
  ASSERT_EQ(f.prepared, 0) << f.r.print();
  ASSERT_EQ(f.r.run(), 0) << f.r.print();
  const int32_t nt = f.r.s.nt;
  const double dt = f.r.s.dt;
  const std::vector<Recorder::Send> barge = f.rec.sends_of("BARGE");
  // The start values, then one send per step at m dt, each followed by the advance to m dt.
  ASSERT_EQ(barge.size(), static_cast<size_t>(nt + 1));
  EXPECT_TRUE(std::isnan(barge[0].time));
  ASSERT_EQ(f.rec.advances.size(), static_cast<size_t>(nt));
  for (int32_t m = 1; m <= nt; ++m) {
    EXPECT_EQ(barge[m].time, m * dt) << m;
    EXPECT_EQ(f.rec.advances[m - 1], m * dt) << m;
  }
  for (size_t i = 1; i < f.rec.log.size(); ++i) {
    if (f.rec.log[i].rfind("TIME ", 0) == 0) {
      EXPECT_EQ(f.rec.log[i - 1].rfind("SEND BARGE ", 0), 0u) << i;
    }
  }
  // The positions are those of the run's time series, which holds at step m the state the
  // step starts from (single precision): the start values, then the state after step m - 1.
  // The last is the final state, whose global translational rates are the published velocity.
  for (int32_t c = 1; c <= 6; ++c) {
    const std::vector<float> series = f.r.position(c);
    ASSERT_EQ(series.size(), static_cast<size_t>(nt));
    for (int32_t m = 0; m < nt; ++m)
      EXPECT_NEAR(barge[m].values.at("position")[c - 1], series[m],
                  1e-6 * std::max(1.0f, std::fabs(series[m])))
          << "after step " << m << ", component " << c;
  }
  const Recorder::Send& last = barge[nt];
  EXPECT_EQ(last.values.at("position"), std::vector<double>(f.state(), f.state() + 6));
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NEAR(last.values.at("velocity")[i], f.state()[6 + i], 1e-9) << i;
  EXPECT_GT(std::fabs(f.state()[6]) + std::fabs(f.state()[8]), 1e-3);  // the barge moves
}

// The mooring's four lines go out at every force evaluation of every step: fairlead and anchor
// (two nodes) and the tension [N] of each line; the anchors stay, the fairleads follow the
// barge, the tensions change with its motion.
TEST(VisualisationRun, TheMooringSendsItsLinesAtEveryForceEvaluation) {
  LoggedRun f;
  ASSERT_EQ(f.prepared, 0) << f.r.print();
  ASSERT_EQ(f.r.run(), 0) << f.r.print();
  // The mooring's sends of step m in steps[m], after the start values; the barge's position
  // after step m in after[m] (after[0] the start values).
  std::vector<std::vector<Recorder::Send>> steps(1);
  std::vector<std::vector<double>> after;
  bool start = true;
  for (const Recorder::Send& s : f.rec.sends) {
    if (s.object == kMooring && !start) steps.back().push_back(s);
    if (s.object == kMooring) start = false;
    if (s.object == "BARGE") {
      after.push_back(s.values.at("position"));
      steps.emplace_back();
    }
  }
  const int32_t nt = f.r.s.nt;
  ASSERT_EQ(after.size(), static_cast<size_t>(nt + 1));
  ASSERT_TRUE(steps[0].empty());  // nothing between the start values and the first step
  ASSERT_EQ(steps.size(), static_cast<size_t>(nt + 2));
  const std::vector<double>& anchors = steps[1].front().values.at("nodeCoordinates");
  ASSERT_EQ(anchors.size(), 24u);
  double low = 1e30, high = 0;
  for (int32_t m = 1; m <= nt; ++m) {
    ASSERT_GE(steps[m].size(), 1u) << "step " << m;
    for (const Recorder::Send& s : steps[m]) {
      const std::vector<double>& nodes = s.values.at("nodeCoordinates");
      const std::vector<double>& tensions = s.values.at("elementResults");
      ASSERT_EQ(nodes.size(), 24u);
      ASSERT_EQ(tensions.size(), 4u);
      for (int32_t line = 0; line < 4; ++line) {
        for (int32_t i = 0; i < 3; ++i)
          EXPECT_EQ(nodes[6 * line + 3 + i], anchors[6 * line + 3 + i]) << m << " " << line;
        EXPECT_GT(tensions[line], 0.0);
        low = std::min(low, tensions[line]);
        high = std::max(high, tensions[line]);
      }
    }
  }
  EXPECT_GT(high - low, 0.01 * high);
  // The first evaluation of step m is made at the state after step m - 1: the fairleads' mean
  // offset from the barge stays, while the barge heaves by more than half a metre; its small
  // pitch and roll swing the offset by less than a millimetre.
  auto offset = [&](int32_t m, int32_t i) {
    const std::vector<double>& nodes = steps[m].front().values.at("nodeCoordinates");
    double mean = 0;
    for (int32_t line = 0; line < 4; ++line) mean += nodes[6 * line + i] / 4;
    return mean - after[m - 1][i];
  };
  double z_low = 1e30, z_high = -1e30;
  for (int32_t m = 2; m <= nt; ++m) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(offset(m, i), offset(1, i), 1e-3) << m << " " << i;
    z_low = std::min(z_low, after[m - 1][2]);
    z_high = std::max(z_high, after[m - 1][2]);
  }
  EXPECT_GT(z_high - z_low, 0.5);
}

// A call of the bridge that fails during the run ends it with the bridge's texts and the time of
// the step; what was sent before stays in the log.
TEST(VisualisationRun, BridgeFailureAfterAStepEndsTheRun) {
  LoggedRun f(8);
  ASSERT_EQ(f.prepared, 0) << f.r.print();
  f.rec.fail_from = 0.75;  // the send after step 3
  EXPECT_NE(f.r.run(), 0);
  const std::string print = f.r.print();
  EXPECT_NE(print.find("     HLA_Time =   0.750000000000E+00\n"), std::string::npos) << print;
  EXPECT_NE(print.find("Bridge refused\nThe call failed in the test\n"), std::string::npos);
  EXPECT_EQ(f.rec.advances, (std::vector<double>{0.25, 0.5}));
}

// With the HLA federate of the run joined, its federation takes the run's values: the
// visualisation start-up joins nothing (a second join would leave the federation of a "file://"
// host and fail on a live one), says so, and the run goes on with the federate's exchange.
TEST(VisualisationRun, HlaFederateOfTheRunTakesTheValues) {
  LoggedRun f(4);
  ASSERT_EQ(f.prepared, 0) << f.r.print();
  testing::RecordingFederation fed;
  set_kav_federation(&fed);
  const WorkspaceArrays a{f.r.ws(), f.r.ipdms.data()};
  a.ints(kKeyArray)[kHlaFlag - 1] = 1;
  int32_t* text = a.ints(kTextArray);
  PACK_TEXT_WORDS(FCStr("localhost"), text + kHlaHostText - 1, 120);
  PACK_TEXT_WORDS(FCStr("KavFed"), text + kHlaFederationText - 1, 120);
  PACK_TEXT_WORDS(FCStr("ruvota-1"), text + kHlaFederateText - 1, 120);
  ASSERT_EQ(f.r.run(), 0) << f.r.print();
  EXPECT_EQ(fed.lines("join").size(), 1u);
  EXPECT_TRUE(fed.lines("join-log").empty());
  EXPECT_EQ(fed.advances, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  EXPECT_NE(f.r.print().find("     THE VISUALIZATION VALUES GO TO THE HLA FEDERATION OF THE RUN\n"),
            std::string::npos);
  EXPECT_TRUE(f.rec.log.empty());
}

#if defined(VORK_FEDWRAP_JAR) && defined(VORK_JAVA_HOME)
// ruvota run unattended in `dir` with the bridge of the build, which must end with status 0: its
// print file.
std::string run_with_bridge(const TempDir& dir) {
  const int32_t status =
      testing::run_program(VORK_PROGRAM, {}, "",
                           {{"FEDWRAP_PATH", VORK_FEDWRAP_JAR}, {"JAVA_HOME", VORK_JAVA_HOME}})
          .status;
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  EXPECT_EQ(status, 0) << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  return print;
}

// Through the bridge: the unattended run with the switch on runs to its end and the log file
// holds the start values, then per step the mooring's updates, the barge sent at the step's
// time and the granted time advance, and the resignation.
TEST(VisualisationRun, LogFileHoldsTheWholeRun) {
  TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(VORK_EXAMPLES) / "moored-barge" / "sys-DEMO.dat",
                             dir / "sys-TEST.dat");
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nwrite.cmd\n");
  write_file(dir / "write.cmd", "READ_SYS\nWRITE_INI\nSTA_EXIT\n");
  ASSERT_EQ(testing::run_program(VORK_KEPLAN, {}, "").status, 0);
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
  std::string runpar =
      read_file(std::filesystem::path(VORK_EXAMPLES) / "moored-barge" / "ruvota.runpar");
  const std::size_t at = runpar.find("power_of_2_fft = 14");
  ASSERT_NE(at, std::string::npos);
  runpar.replace(at, 19, "power_of_2_fft = 8");
  write_file(dir / "runpar.txt", runpar + "write_vis_file = 1\n");
  const std::string print = run_with_bridge(dir);
  const std::string border = "     +" + std::string(63, '-') + "+\n";
  EXPECT_NE(print.find(border + "     !   Visualization data is successfully written to:" +
                       std::string(14, ' ') + "!\n     !   vis-TEST-A1.ldat" +
                       std::string(44, ' ') + "!\n" + border),
            std::string::npos)
      << print;
  const std::string log = read_file(dir / "vis-TEST-A1.ldat");
  // The join time is the run's time step of 0.5 s.
  EXPECT_EQ(log.rfind("JOIN vis-vork 0.5\n", 0), 0u) << log.substr(0, 400);
  std::istringstream lines(log);
  std::string line, barge, mooring, previous;
  std::vector<double> advances;
  int32_t stamped = 0, mooring_updates = 0;
  while (std::getline(lines, line)) {
    std::istringstream w(line);
    std::string word, handle, rest;
    w >> word >> handle;
    if (word == "REGISTER") {
      w >> rest >> rest;
      if (rest == "BARGE") barge = handle;
      if (rest == kMooring) mooring = handle;
    }
    if (word == "UPDATE" && handle == mooring && line.find(" elementResults ") != std::string::npos)
      ++mooring_updates;
    if (word == "SEND" && handle == barge && line != "SEND " + barge) ++stamped;
    if (word == "TIME") {
      advances.push_back(std::stod(handle));
      EXPECT_EQ(previous, "SEND " + barge + " " + handle) << line;
    }
    previous = line;
  }
  ASSERT_FALSE(barge.empty());
  ASSERT_FALSE(mooring.empty());
  const int32_t nt = 256;
  EXPECT_EQ(stamped, nt);
  ASSERT_EQ(advances.size(), static_cast<size_t>(nt));
  for (int32_t m = 1; m <= nt; ++m) EXPECT_EQ(advances[m - 1], 0.5 * m);
  EXPECT_GT(mooring_updates, nt);  // the start values and at least one per step
  EXPECT_EQ(previous, "RESIGN");
}

// The values of the long-crested wave's last updates in the visualisation log of the run of
// the example's barge in the regular waves `waves` (the cards of the "REGU WAVE SPEC" group
// after its name) under the run parameter `method`, 2^5 steps of 0.5 s, by attribute; `found`
// tells whether the log registered the wave.
std::map<std::string, std::vector<double>> regular_wave_log(const std::string& waves,
                                                            const char* method, bool& found) {
  found = false;
  std::map<std::string, std::vector<double>> values;
  const std::string sys =
      read_file(std::filesystem::path(VORK_EXAMPLES) / "moored-barge" / "sys-DEMO.dat");
  const std::size_t env = sys.find("ENVI DATA SPEC");
  EXPECT_NE(env, std::string::npos);
  if (env == std::string::npos) return values;
  TempDir dir;
  write_file(dir / "sys-TEST.dat", sys.substr(0, env) +
                                       "ENVI DATA SPEC\nRegular wave\nOne head-sea component\n\n"
                                       "REGU WAVE SPEC\nSWELL\n" + waves + "END\n");
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nwrite.cmd\n");
  write_file(dir / "write.cmd", "READ_SYS\nWRITE_INI\nSTA_EXIT\n");
  EXPECT_EQ(testing::run_program(VORK_KEPLAN, {}, "").status, 0);
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
  write_file(dir / "runpar.txt", std::string(method) +
                                     "\npower_of_2_fft = 5\ntime_step = 0.5\n"
                                     "number_of_subdivisions = 1\nwrite_vis_file = 1\n");
  run_with_bridge(dir);
  std::istringstream lines(read_file(dir / "vis-TEST-A1.ldat"));
  std::string wave;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream w(line);
    std::string word, handle, cls, name;
    w >> word >> handle;
    if (word == "REGISTER" && (w >> cls >> name) && name == "LongCrestedWave") wave = handle;
    if (word != "UPDATE" || handle != wave || wave.empty()) continue;
    std::string attr;
    w >> attr;
    std::vector<double>& v = values[attr];
    v.clear();
    for (double x; w >> x;) v.push_back(x);
  }
  found = !wave.empty();
  return values;
}

// A regular wave under the FFT method (menu choice 2) and the per-step cosine series (choice
// 4): the log's long-crested wave has the one component, at the FFT bin nearest 2 pi / T
// (2^5 steps of 0.5 s: bin 2 of 2 pi / 16) or at 2 pi / T itself, its wave number of the
// finite-depth dispersion relation and its complex amplitude a (sin phase, -cos phase) of the
// wave a cos(w t - phase).
TEST(VisualisationRun, LogHoldsTheRegularWaveAsItsComponent) {
  struct Case {
    const char* method;
    double omega;
  };
  for (const Case c : {Case{"wave_method = 2", 2 * 2.0 * M_PI / 16.0},
                       Case{"wave_method = 4", 2.0 * M_PI / 10.0}}) {
    SCOPED_TRACE(c.method);
    bool found = false;
    auto values = regular_wave_log("1\n1.5 10.0 40.0 0.0\n", c.method, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(values["iInfo"], (std::vector<double>{1.0}));
    const std::vector<double> info = values["fourInfo"], comp = values["fourComp"];
    ASSERT_EQ(info.size(), 2u);
    ASSERT_EQ(comp.size(), 2u);
    const double w = c.omega, phase = 40.0 * M_PI / 180.0, g = 9.81, h = 150.0;
    EXPECT_NEAR(info[0], w, 1e-6);
    EXPECT_NEAR(w * w, g * info[1] * std::tanh(info[1] * h), 1e-3 * w * w);
    EXPECT_NEAR(comp[0], 1.5 * std::sin(phase), 1e-6);
    EXPECT_NEAR(comp[1], -1.5 * std::cos(phase), 1e-6);
  }
}

// Two regular waves of one direction are a long-crested sea of two components, each at its
// own 2 pi / T (the longer period first) with its wave number and complex amplitude; two of
// different directions are none, and the log has no long-crested wave.
TEST(VisualisationRun, LogHoldsRegularWavesOfOneDirectionAsTheirComponents) {
  bool found = false;
  auto values = regular_wave_log("2\n1.0 7.0 10.0 20.0\n1.5 10.0 40.0 20.0\n",
                                 "wave_method = 4", found);
  ASSERT_TRUE(found);
  EXPECT_EQ(values["iInfo"], (std::vector<double>{2.0}));  // the component count
  const std::vector<double> info = values["fourInfo"], comp = values["fourComp"];
  ASSERT_EQ(info.size(), 4u);
  ASSERT_EQ(comp.size(), 4u);
  const double g = 9.81, h = 150.0;
  const struct {
    double period, amplitude, phase;
  } waves[2] = {{10.0, 1.5, 40.0}, {7.0, 1.0, 10.0}};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const double w = 2.0 * M_PI / waves[k].period, phase = waves[k].phase * M_PI / 180.0;
    EXPECT_NEAR(info[2 * k], w, 1e-6);
    EXPECT_NEAR(w * w, g * info[2 * k + 1] * std::tanh(info[2 * k + 1] * h), 1e-3 * w * w);
    EXPECT_NEAR(comp[2 * k], waves[k].amplitude * std::sin(phase), 1e-6);
    EXPECT_NEAR(comp[2 * k + 1], -waves[k].amplitude * std::cos(phase), 1e-6);
  }
  regular_wave_log("2\n1.0 7.0 10.0 20.0\n1.5 10.0 40.0 110.0\n", "wave_method = 4", found);
  EXPECT_FALSE(found);
}
#endif

}  // namespace
}  // namespace vork
