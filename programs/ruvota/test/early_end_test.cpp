// Runs of the time-domain program on the moored barge that end before their last step: a stop
// signal, and a DP controller that goes away. Their files are read back by the export and the
// output programs, which must see the steps the run computed and only those, and say that the
// run ended early; the rows they export are held against the same rows of a complete run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/run_program.h"
#include "platform/process/process.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_program;
using testing::RunningProgram;
using testing::TempDir;
using testing::write_file;

const fs::path kBarge = fs::path(VORK_EXAMPLES) / "moored-barge";

// While it lives, the working directory is `dir`: the programs run there.
class InDir {
 public:
  explicit InDir(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~InDir() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// The barge's static run in `dir` (system `system` under the identifier TEST, with the DP
// controller's `port` when one is given): its initial condition file ini-TEST-A1.qob. The
// example's commands without the visualisation log.
void write_initial_condition(const fs::path& dir, const std::string& system,
                             const std::string& port = "") {
  std::string sys = read_file(kBarge / system);
  // The port on the line after the host of the link's record.
  if (!port.empty()) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(sys, m, std::regex("ZEDP COMM SPEC\n[^\n]*\n([0-9]+)\n")));
    if (!m.empty()) sys.replace(m.position(1), m.length(1), port.substr(0, port.find('\n')));
  }
  write_file(dir / "sys-TEST.dat", sys);
  std::string cmd = read_file(kBarge / "static.cmd");
  cmd = std::regex_replace(cmd, std::regex("\nWRITE_VIS\n"), "\n");
  write_file(dir / "static.cmd", cmd);
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
  InDir here(dir);
  const auto r = run_program(VORK_KEPLAN, {}, "");
  ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prs-TEST.lis");
  ASSERT_TRUE(fs::exists(dir / "ini-TEST-A1.qob"));
}

// The run-parameter file `example` with its FFT length 2^nfft, `subdivisions` sub-steps and the
// lines `more`, and the defaults file of an unattended run on it.
void unattended(const fs::path& dir, const std::string& example, int nfft, int subdivisions,
                const std::string& more = "") {
  std::string runpar = read_file(kBarge / example);
  runpar = std::regex_replace(runpar, std::regex("power_of_2_fft = [0-9]+"),
                              "power_of_2_fft = " + std::to_string(nfft));
  runpar = std::regex_replace(runpar, std::regex("number_of_subdivisions = [0-9]+"),
                              "number_of_subdivisions = " + std::to_string(subdivisions));
  write_file(dir / "runpar.txt", runpar + more);
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
}

// The batch status line of step m of n.
std::string status_of_step(int m, int n) {
  char line[64];
  std::snprintf(line, sizeof line, "\"Time domain simulation\"%10d %10d", m, n);
  return line;
}

// The step up to which the print file says the results are stored, 0 when it does not.
int stored_up_to(const std::string& print) {
  std::smatch m;
  static const std::regex early("THE RUN ENDED EARLY: RESULTS ARE STORED UP TO STEP +([0-9]+) OF");
  return std::regex_search(print, m, early) ? std::stoi(m[1]) : 0;
}

// The export program's statistics of the six motions of the barge and their direct-access
// export (s_TEST_001.tda); its status and what it wrote on the terminal.
testing::ProgramResult export_motions(const fs::path& dir) {
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  fs::remove(dir / "s_TEST_001.tda");
  InDir here(dir);
  return run_program(VORK_WUXTER, {}, "\n3\n1 29 ALL\n\n8\n\n1 29 ALL\n\n99\n");
}

// The direct-access export's records: n samples each (info, time, then the series).
std::vector<std::vector<float>> exported_records(const fs::path& file, int n) {
  const std::string bytes = read_file(file);
  std::vector<std::vector<float>> records;
  for (std::size_t at = 0; at + 4 * static_cast<std::size_t>(n) <= bytes.size(); at += 4 * n) {
    std::vector<float> r(n);
    std::memcpy(r.data(), bytes.data() + at, 4 * static_cast<std::size_t>(n));
    records.push_back(r);
  }
  return records;
}

// The statistics rows (minimum, maximum, mean, standard deviation) the export program printed.
std::vector<std::vector<double>> statistics_rows(const std::string& print) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(print.substr(print.find(" Iarr    Minimum")));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line) && line.size() > 50) {
    std::istringstream w(line);
    int iarr = 0;
    std::vector<double> v(4);
    if (!(w >> iarr >> v[0] >> v[1] >> v[2] >> v[3])) break;
    rows.push_back(v);
  }
  return rows;
}

// A Python with numpy, or "" when there is none.
std::string numpy_python() {
  for (const char* p : {"python3", "/usr/bin/python3"})
    if (std::system((std::string(p) + " -c 'import numpy' 2>/dev/null").c_str()) == 0) return p;
  return "";
}

// What an early end of a run in `early` must leave, against the complete run in `full`: the
// export program and the output program say that the run ended at step m of n; the export holds
// m samples, equal to the complete run's first m; the printed statistics are numpy's of those
// rows of the complete run; no temporary file is left.
void expect_files_of_early_end(const fs::path& early, const fs::path& full, int m, int n) {
  for (const auto& e : fs::directory_iterator(early))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
  {
    const auto w = export_motions(early);
    ASSERT_EQ(w.status, 0) << w.output;
    char said[80];
    std::snprintf(said, sizeof said, " *** THE TIME DOMAIN SIMULATION ENDED EARLY AT STEP%8d OF%8d",
                  m, n);
    EXPECT_NE(w.output.find(said), std::string::npos) << w.output;
    const std::string print = read_file(early / "prx-TEST-A1.lis");
    EXPECT_NE(print.find(said), std::string::npos);
    char points[64];
    std::snprintf(points, sizeof points, "Statistics of series. Point%7d to%7d", 1, m);
    EXPECT_NE(print.find(points), std::string::npos) << print;
    // The output program's reading of the run.
    write_file(early / "VORK_DEF.DAT", "\nTEST\nA1\n");
    InDir here(early);
    const auto z = run_program(VORK_ZOBANE, {}, read_file(kBarge / "zobane-analysis.answers"));
    EXPECT_NE(z.output.find(said), std::string::npos) << z.output;
  }
  {
    const auto w = export_motions(full);
    ASSERT_EQ(w.status, 0) << w.output;
  }
  const auto stopped = exported_records(early / "s_TEST_001.tda", m);
  const auto complete = exported_records(full / "s_TEST_001.tda", n);
  ASSERT_EQ(stopped.size(), 8u);
  ASSERT_EQ(complete.size(), 8u);
  EXPECT_EQ(stopped[0][0], static_cast<float>(m));
  for (std::size_t s = 2; s < 8; ++s)
    for (int k = 0; k < m; ++k) ASSERT_EQ(stopped[s][k], complete[s][k]) << s << " " << k;
  const std::vector<std::vector<double>> stats =
      statistics_rows(read_file(early / "prx-TEST-A1.lis"));
  ASSERT_EQ(stats.size(), 6u);
  const std::string python = numpy_python();
  if (python.empty()) GTEST_SKIP() << "no numpy";
  // numpy's statistics of the complete run's first m rows, in the printed order.
  write_file(full / "stats.py",
             "import numpy, sys\n"
             "n, m = int(sys.argv[1]), int(sys.argv[2])\n"
             "a = numpy.fromfile('s_TEST_001.tda', '<f4').reshape(-1, n)[2:, :m].astype(float)\n"
             "for r in a: print(r.min(), r.max(), r.mean(), r.std(ddof=1))\n");
  InDir here(full);
  const auto np = run_program(python, {"stats.py", std::to_string(n), std::to_string(m)}, "");
  ASSERT_EQ(np.status, 0) << np.output;
  std::istringstream in(np.output);
  for (std::size_t s = 0; s < 6; ++s) {
    std::vector<double> v(4);
    ASSERT_TRUE(in >> v[0] >> v[1] >> v[2] >> v[3]) << np.output;
    // Four significant digits printed (E11.4); a mean near zero is held to the spread.
    const double scale = std::max(std::abs(v[1]), std::abs(v[0]));
    for (int q = 0; q < 4; ++q)
      EXPECT_NEAR(stats[s][q], v[q], 6e-4 * (q == 2 ? std::max(std::abs(v[2]), v[3]) :
                                             q == 3 ? v[3] : scale))
          << "series " << s << " statistic " << q;
  }
}

// SIGTERM when the batch status line reaches three quarters of a run of two blocks (a work space
// of 4 megabytes holds 10,246 of the 16,384 steps): exit status 2, the print file says how far
// the run came, and its files hold the steps computed, equal to a complete run's.
TEST(EarlyEnd, StoppedRunLeavesTheStepsItComputed) {
  TempDir full;
  write_initial_condition(full.path(), "sys-DEMO.dat");
  const std::string ini = read_file(full / "ini-TEST-A1.qob");
  const int nfft = 14, n = 1 << nfft;
  unattended(full.path(), "ruvota.runpar", nfft, 4);
  const std::map<std::string, std::string> small{{"VORK_MEM", "4"}};
  {
    InDir here(full.path());
    const auto r = run_program(VORK_PROGRAM, {}, "", small);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  TempDir early;
  write_file(early / "ini-TEST-A1.qob", ini);
  write_file(early / "sys-TEST.dat", read_file(full / "sys-TEST.dat"));
  unattended(early.path(), "ruvota.runpar", nfft, 4);
  InDir here(early.path());
  RunningProgram p(VORK_PROGRAM, {}, small);
  ASSERT_TRUE(p.wait_for(status_of_step(3 * n / 4, n), 120)) << p.output();
  p.signal(SIGTERM);
  EXPECT_EQ(p.finish(), process::kAbnormalStop) << p.output();
  const std::string print = read_file(early / "prd-TEST-A1.lis");
  EXPECT_NE(print.find(" *** RUN STOPPED BY SIGNAL SIGTERM"), std::string::npos) << print;
  const int m = stored_up_to(print);
  ASSERT_GE(m, 3 * n / 4) << print;
  ASSERT_LT(m, n) << print;
  expect_files_of_early_end(early.path(), full.path(), m, n);
}

#if defined(VORK_DP_CONTROLLER) && defined(VORK_FEDWRAP_JAR) && defined(VORK_JAVA_HOME)

// The DP-link barge (sys-DPLINK.dat) against the DP controller program in `dir`, which answers
// `commands` messages with the command of 50 kN astern on each thruster and then closes the
// link, or (commands -1) holds that command for the whole run. The initial condition file names
// the controller's port; ruvota runs unattended on dplink.runpar for `steps` steps (each waits
// for the controller's answer).
struct DpLinkRun {
  DpLinkRun(const fs::path& dir, int commands, int steps) {
    std::string command = "$ZEDPA,1,0,";
    for (int i = 0; i < 20; ++i) command += "50000.0,180.0,";
    command += "*\n";
    std::string replies = commands < 0 ? command + "repeat\n" : "";
    for (int i = 0; i < commands; ++i) replies += command;
    if (commands >= 0) replies += "close\n";
    write_file(dir / "replies.txt", replies);
    controller = ::fork();
    if (controller == 0) {
      ::execl(VORK_DP_CONTROLLER, VORK_DP_CONTROLLER, (dir / "port.txt").c_str(),
              (dir / "controller.log").c_str(), (dir / "replies.txt").c_str(), nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 300 && !fs::exists(dir / "port.txt"); ++i) ::usleep(10000);
    const std::string port = read_file(dir / "port.txt");
    EXPECT_FALSE(port.empty());
    write_initial_condition(dir, "sys-DPLINK.dat", port);
    unattended(dir, "dplink.runpar", 8, 1,
               "number_simulation_steps = " + std::to_string(steps) + "\n");
    InDir here(dir);
    result = run_program(VORK_PROGRAM, {}, "",
                         {{"FEDWRAP_PATH", VORK_FEDWRAP_JAR}, {"JAVA_HOME", VORK_JAVA_HOME}});
    print = read_file(dir / "prd-TEST-A1.lis");
  }
  ~DpLinkRun() {
    if (controller > 0) {
      ::kill(controller, SIGTERM);
      ::waitpid(controller, nullptr, 0);
    }
  }
  pid_t controller = -1;
  testing::ProgramResult result;
  std::string print;
};

// A DP controller that closes the link after 25 of the 60 steps: the item fails (exit status 1),
// and the files hold the 25 steps computed, equal to those of a run whose controller stays.
TEST(EarlyEnd, LostDpControllerLeavesTheStepsItComputed) {
  const int n = 60, commands = 25;
  TempDir full;
  DpLinkRun complete(full.path(), -1, n);
  ASSERT_EQ(complete.result.status, 0) << complete.result.output << complete.print;
  TempDir early;
  DpLinkRun lost(early.path(), commands, n);
  EXPECT_EQ(lost.result.status, process::kErrorStop) << lost.result.output;
  const int m = stored_up_to(lost.print);
  EXPECT_EQ(m, commands) << lost.print;
  EXPECT_NE(lost.print.find("MODULE TERMINATED WITH ERROR"), std::string::npos);
  expect_files_of_early_end(early.path(), full.path(), m, n);
}

// A controller that closes the link after the first step: a result series of one step has
// nothing to analyse, and the export program refuses it with the reason instead of presenting
// zeros; with no step at all it refuses the run.
TEST(EarlyEnd, ResultsARunDidNotComputeAreRefused) {
  for (const int commands : {1, 0}) {
    SCOPED_TRACE(commands);
    TempDir dir;
    DpLinkRun refused(dir.path(), commands, 60);
    EXPECT_EQ(refused.result.status, process::kErrorStop) << refused.result.output;
    char early[80];
    std::snprintf(early, sizeof early, "RESULTS ARE STORED UP TO STEP%8d OF      60", commands);
    EXPECT_NE(refused.print.find(early), std::string::npos) << refused.print;
    const auto w = export_motions(dir.path());
    EXPECT_NE(w.status, 0);
    std::snprintf(early, sizeof early, " *** THE TIME DOMAIN SIMULATION ENDED EARLY AT STEP%8d OF      60",
                  commands);
    EXPECT_NE(w.output.find(early), std::string::npos) << w.output;
    const std::string why =
        commands == 1 ? " *** SERIES OF IBDY =  1  IRESP = 29  ICHANN =   1 CANNOT BE READ:\n"
                        " *** the time domain simulation computed fewer than 2 steps\n"
                      : "*** ERROR ***\nThe time domain simulation computed no step\n";
    EXPECT_NE(w.output.find(why), std::string::npos) << w.output;
    EXPECT_EQ(w.output.find("Statistics of series. Point"), std::string::npos) << w.output;
    EXPECT_FALSE(fs::exists(dir / "s_TEST_001.tda"));
  }
}

#endif

}  // namespace
}  // namespace vork
