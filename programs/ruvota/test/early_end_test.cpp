// Runs of the time-domain program on the moored barge that end before their last step: a stop
// signal, the federation's stop request, a DP controller that goes away; and runs that end
// otherwise early (a stop during the initialisation, an output that cannot be written, a file
// that cannot grow). Their files are read back by the export and the output programs, which
// must see the steps the run computed and only those, and say that the run ended early; the rows
// they export are held against the same rows of a complete run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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
#include <vector>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "programs/ruvota/test/early_end_files.h"
#include "platform/process/process.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using namespace early_end_test;
using testing::read_file;
using testing::run_program;
using testing::RunningProgram;
using testing::TempDir;
using testing::write_file;

// The barge's static run in `dir` (system `system` of the example, or the file `system_file`,
// under the identifier TEST, with the DP controller's `port` when one is given): its initial
// condition file ini-TEST-A1.qob. The example's commands without the visualisation log.
void write_initial_condition(const fs::path& dir, const std::string& system,
                             const std::string& port = "", const fs::path& system_file = {}) {
  std::string sys = read_file(system_file.empty() ? testing::example_file(system) : system_file);
  // The port on the line after the host of the link's record.
  if (!port.empty()) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(sys, m, std::regex("ZEDP COMM SPEC\n[^\n]*\n([0-9]+)\n")));
    if (!m.empty()) sys.replace(m.position(1), m.length(1), port.substr(0, port.find('\n')));
  }
  InDir here(dir);
  const auto r = testing::StaticBatch{
      .system = sys,
      .commands = std::regex_replace(read_file(testing::example_file("static.cmd")),
                                     std::regex("\nWRITE_VIS\n"), "\n"),
      .sysid = "TEST",
      .command_file = "static.cmd"}.run(VORK_KEPLAN);
  ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prs-TEST.lis");
  ASSERT_TRUE(fs::exists(dir / "ini-TEST-A1.qob"));
}

// The run-parameter file `example` with its FFT length 2^nfft, `subdivisions` sub-steps and the
// lines `more`, and the defaults file of an unattended run on it.
void unattended(const fs::path& dir, const std::string& example, int nfft, int subdivisions,
                const std::string& more = "") {
  InDir here(dir);
  testing::UnattendedRun{
      .runpar = testing::runpar_with({"power_of_2_fft = " + std::to_string(nfft),
                                      "number_of_subdivisions = " + std::to_string(subdivisions)},
                                     read_file(testing::example_file(example))) +
                more,
      .sysid = "TEST",
      .runpar_file = "runpar.txt"}.write();
}

// The batch status line of step m of n.
std::string status_of_step(int m, int n) {
  char line[64];
  std::snprintf(line, sizeof line, "\"Time domain simulation\"%10d %10d", m, n);
  return line;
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
  expect_files_of_early_end(early.path(), exported_motions(full.path(), n), m, n);
}

// Stops around the end of the first of two blocks, over the complete pair of an earlier run of
// the same case. SIGKILL in the second block leaves the new pair readable up to the first
// block's last step (the end records written at the block's end), equal to the complete run's.
// SIGTERM at the last status line before the block's end: exit status 2, the print file says
// that the run ended early, and the pair is readable up to the step it names. SIGKILL at that
// line and at the first one after the block leaves either the earlier pair byte for byte or a
// pair readable up to a step, equal to the complete run's up to there: never one that cannot
// be read.
TEST(EarlyEnd, StopAtTheFirstBlocksEndLeavesAReadablePair) {
  TempDir full;
  write_initial_condition(full.path(), "sys-DEMO.dat");
  const int nfft = 14, n = 1 << nfft;
  unattended(full.path(), "ruvota.runpar", nfft, 4);
  const std::map<std::string, std::string> small{{"VORK_MEM", "4"}};
  {
    InDir here(full.path());
    const auto r = run_program(VORK_PROGRAM, {}, "", small);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  const std::vector<std::vector<float>> reference = exported_motions(full.path(), n);
  const std::string old_tsf = read_file(full / "tsf-TEST-A1.ffi");
  const std::string old_pre = read_file(full / "pre-TEST-A1.qob");
  TempDir early;
  const auto lay_out = [&] {
    for (const char* f : {"ini-TEST-A1.qob", "sys-TEST.dat"})
      write_file(early / f, read_file(full / f));
    write_file(early / "tsf-TEST-A1.ffi", old_tsf);
    write_file(early / "pre-TEST-A1.qob", old_pre);
    unattended(early.path(), "ruvota.runpar", nfft, 4);
  };
  // The first block's last step: a kill in the second block leaves the pair as the end records
  // of the first block's end describe it.
  int block_end = 0;
  {
    lay_out();
    {
      InDir here(early.path());
      RunningProgram p(VORK_PROGRAM, {}, small);
      ASSERT_TRUE(p.wait_for(status_of_step(3 * n / 4, n), 120)) << p.output();
      p.signal(SIGKILL);
      p.finish();
    }
    const auto w = export_motions(early.path());
    ASSERT_EQ(w.status, 0) << w.output;
    std::smatch m;
    const std::string print = read_file(early / "prx-TEST-A1.lis");
    ASSERT_TRUE(std::regex_search(print, m, std::regex("ENDED EARLY AT STEP +([0-9]+) OF")))
        << print;
    block_end = std::stoi(m[1]);
    ASSERT_GT(block_end, 1);
    ASSERT_LT(block_end, 3 * n / 4);
    for (const auto& e : fs::directory_iterator(early.path()))
      if (e.path().extension() == ".part") fs::remove(e.path());
    expect_files_of_early_end(early.path(), reference, block_end, n);
  }
  // The status lines go out at each new per cent of the run.
  const auto status_at_per_cent = [&](int64_t p) {
    const int m = static_cast<int>((p * n + 99) / 100);
    return status_of_step(m, n);
  };
  const std::string before_end = status_at_per_cent(int64_t{100} * block_end / n);
  const std::string after_end = status_at_per_cent(int64_t{100} * block_end / n + 1);
  {
    SCOPED_TRACE("SIGTERM before the block's end");
    lay_out();
    InDir here(early.path());
    RunningProgram p(VORK_PROGRAM, {}, small);
    ASSERT_TRUE(p.wait_for(before_end, 120)) << p.output();
    p.signal(SIGTERM);
    EXPECT_EQ(p.finish(), process::kAbnormalStop) << p.output();
    const std::string print = read_file(early / "prd-TEST-A1.lis");
    EXPECT_NE(print.find(" *** RUN STOPPED BY SIGNAL SIGTERM"), std::string::npos) << print;
    const int m = stored_up_to(print);
    EXPECT_GE(m, static_cast<int>((int64_t{100} * block_end / n * n + 99) / 100)) << print;
    EXPECT_LE(m, block_end + n / 100) << print;
    expect_files_of_early_end(early.path(), reference, m, n);
  }
  for (const std::string& line : {before_end, after_end}) {
    SCOPED_TRACE("SIGKILL at " + line);
    lay_out();
    {
      InDir here(early.path());
      RunningProgram p(VORK_PROGRAM, {}, small);
      ASSERT_TRUE(p.wait_for(line, 120)) << p.output();
      p.signal(SIGKILL);
      p.finish();
    }
    for (const auto& e : fs::directory_iterator(early.path()))
      if (e.path().extension() == ".part") fs::remove(e.path());
    if (read_file(early / "tsf-TEST-A1.ffi") == old_tsf &&
        read_file(early / "pre-TEST-A1.qob") == old_pre)
      continue;
    // The new pair: readable up to the step its end records name, equal to the complete run's.
    const auto w = export_motions(early.path());
    ASSERT_EQ(w.status, 0) << w.output;
    std::smatch m;
    const std::string print = read_file(early / "prx-TEST-A1.lis");
    ASSERT_TRUE(std::regex_search(print, m, std::regex("ENDED EARLY AT STEP +([0-9]+) OF")))
        << print;
    const int stored = std::stoi(m[1]);
    EXPECT_GE(stored, block_end);
    expect_files_of_early_end(early.path(), reference, stored, n);
  }
}

// Another run's lock of a result file, played by the test: the temporary "<name>.part" held
// locked while it lives, as a run writing that result holds it.
struct OtherRunsTemporary {
  explicit OtherRunsTemporary(const fs::path& final_name) : path(final_name.string() + ".part") {
    write_file(path, "another run's temporary");
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  }
  ~OtherRunsTemporary() {
    if (fd >= 0) ::close(fd);
  }
  OtherRunsTemporary(const OtherRunsTemporary&) = delete;
  OtherRunsTemporary& operator=(const OtherRunsTemporary&) = delete;
  std::string path;
  int fd = -1;
};

// A run's result files are its own. While another run writes the pregenerated data file or the
// time series file of the same names, ruvota refuses (status not 0, the print file names the
// file), and neither the other run's temporary nor the earlier pair is touched. The same for
// keplan's initial condition file. Two real runs in one folder: the second, started while the
// first is in its time loop (held there), ends with an error, and the first ends normally with a
// pair equal to that of the same run alone.
TEST(EarlyEnd, ResultFilesOfAnotherRunAreLeftAlone) {
  TempDir dir;
  write_initial_condition(dir.path(), "sys-DEMO.dat");
  const int nfft = 14, n = 1 << nfft;
  const std::map<std::string, std::string> small{{"VORK_MEM", "4"}};
  unattended(dir.path(), "ruvota.runpar", nfft, 4);
  {
    InDir here(dir.path());
    ASSERT_EQ(run_program(VORK_PROGRAM, {}, "", small).status, 0);
  }
  const std::vector<std::vector<float>> alone = exported_motions(dir.path(), n);
  const std::string tsf = read_file(dir / "tsf-TEST-A1.ffi"), pre = read_file(dir / "pre-TEST-A1.qob");
  for (const char* held : {"pre-TEST-A1.qob", "tsf-TEST-A1.ffi"}) {
    SCOPED_TRACE(held);
    unattended(dir.path(), "ruvota.runpar", nfft, 4);
    OtherRunsTemporary other(dir / held);
    InDir here(dir.path());
    const auto r = run_program(VORK_PROGRAM, {}, "", small);
    EXPECT_NE(r.status, 0) << r.output;
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    EXPECT_NE(print.find(std::string(" IS NOT WRITTEN: ANOTHER RUN WRITES ") + held + ".part"),
              std::string::npos)
        << print;
    EXPECT_EQ(read_file(other.path), "another run's temporary");
    EXPECT_TRUE(read_file(dir / "tsf-TEST-A1.ffi") == tsf);
    EXPECT_TRUE(read_file(dir / "pre-TEST-A1.qob") == pre);
  }
  {
    const std::string ini = read_file(dir / "ini-TEST-A1.qob");
    OtherRunsTemporary other(dir / "ini-TEST-A1.qob");
    InDir here(dir.path());
    const auto r = testing::StaticBatch{
        .system = read_file(dir / "sys-TEST.dat"),
        .commands = std::regex_replace(read_file(testing::example_file("static.cmd")),
                                       std::regex("\nWRITE_VIS\n"), "\n"),
        .sysid = "TEST",
        .command_file = "static.cmd"}.run(VORK_KEPLAN);
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(read_file(dir / "prs-TEST.lis")
                  .find("THE INITIAL CONDITION FILE ini-TEST-A1.qob IS NOT WRITTEN: ANOTHER RUN "
                        "WRITES ini-TEST-A1.qob.part"),
              std::string::npos);
    EXPECT_EQ(read_file(other.path), "another run's temporary");
    EXPECT_TRUE(read_file(dir / "ini-TEST-A1.qob") == ini);
  }
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".part") fs::remove(e.path());
  unattended(dir.path(), "ruvota.runpar", nfft, 4);
  {
    InDir here(dir.path());
    RunningProgram first(VORK_PROGRAM, {}, small);
    ASSERT_TRUE(first.wait_for(status_of_step(1, n), 120)) << first.output();
    // Held in its time loop while the second runs, however fast the machine.
    first.signal(SIGSTOP);
    const auto second = run_program(VORK_PROGRAM, {}, "", small);
    first.signal(SIGCONT);
    EXPECT_NE(second.status, 0) << second.output;
    EXPECT_EQ(first.finish(300), 0) << first.output();
  }
  const std::vector<std::vector<float>> shared = exported_motions(dir.path(), n);
  ASSERT_EQ(shared.size(), alone.size());
  for (std::size_t s = 0; s < shared.size(); ++s) EXPECT_TRUE(shared[s] == alone[s]) << s;
}

// A stop during "Initialize simulation" (SIGTERM at its status line, with 2^16 steps to
// pregenerate): exit status 2, no temporary and no half-made result file is left, and the print
// file holds what the items before it printed, on the disk before the item began: SIGKILL at the
// same line leaves it too.
TEST(EarlyEnd, StopDuringTheInitialisationLeavesNoTemporaries) {
  TempDir dir;
  write_initial_condition(dir.path(), "sys-DEMO.dat");
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    unattended(dir.path(), "ruvota.runpar", 16, 1);
    InDir here(dir.path());
    RunningProgram p(VORK_PROGRAM, {});
    ASSERT_TRUE(p.wait_for("@STATUS \"Initialize simulation"));
    p.signal(sig);
    const int status = p.finish();
    if (sig == SIGTERM) {
      EXPECT_EQ(status, process::kAbnormalStop) << p.output();
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().extension() == ".part" || e.path().filename().string().rfind("tsf-", 0) == 0 ||
          e.path().filename().string().rfind("pre-", 0) == 0)
        left.push_back(e.path().filename().string());
    if (sig == SIGTERM) {
      EXPECT_TRUE(left.empty()) << left.front();
    }
    for (const auto& f : left) fs::remove(dir / f);
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    // The last record of "Set simulation parameters".
    EXPECT_NE(print.find("No LOCAL VELOCITY is stored"), std::string::npos) << print;
    if (sig == SIGTERM) {
      EXPECT_NE(print.find(" *** RUN STOPPED BY SIGNAL SIGTERM"), std::string::npos);
    }
  }
}

// Batch output that cannot be written (a full device, a closed descriptor) is a stop: exit status
// 2, and the print file says why.
TEST(EarlyEnd, LostStandardOutputStopsTheRun) {
  TempDir dir;
  write_initial_condition(dir.path(), "sys-DEMO.dat");
  unattended(dir.path(), "ruvota.runpar", 8, 1);
  struct Case {
    const char* redirection;
    const char* reason;
  };
  for (const Case& c : {Case{"> /dev/full", "No space left on device"},
                        Case{">&-", "Bad file descriptor"}}) {
    SCOPED_TRACE(c.redirection);
    if (std::string(c.redirection).find("/dev/full") != std::string::npos &&
        !fs::exists("/dev/full"))
      continue;
    InDir here(dir.path());
    const int raw = std::system(("env -u VORK_MEM " + testing::shell_quote(VORK_PROGRAM) +
                                 " < /dev/null " + c.redirection + " 2> /dev/null")
                                    .c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), process::kAbnormalStop);
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    EXPECT_NE(print.find(std::string(" *** RUN STOPPED: STANDARD OUTPUT CANNOT BE WRITTEN (") +
                         c.reason + ")"),
              std::string::npos)
        << print;
    EXPECT_EQ(print.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos);
  }
}

// A file-size limit of 200 kB (as a full disk) stops the creation of the time series file: the
// message of the failed transfer names the system's reason, and the run ends in error.
TEST(EarlyEnd, FailedWriteNamesTheSystemsReason) {
  TempDir dir;
  write_initial_condition(dir.path(), "sys-DEMO.dat");
  unattended(dir.path(), "ruvota.runpar", 12, 1);
  InDir here(dir.path());
  const auto r = run_program(VORK_PROGRAM, {}, "", {}, "ulimit -f 200; ");
  EXPECT_EQ(r.status, process::kErrorStop) << r.output;
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  EXPECT_NE(print.find("FILE TRANSFER ERROR\nComputer dependant error code (absolute value): "),
            std::string::npos)
      << print;
  EXPECT_NE(print.find("Cfr computer manuals for a description\nSYSTEM REASON: File too large\n"),
            std::string::npos)
      << print;
}

// An end of "Time domain simulation" before its first step is stored, in a folder that holds the
// complete pair of an earlier run: the pair of the new initialisation takes the names only with
// its first block on the disk. A preparation that fails (a clutch longer than the run) leaves the
// earlier pair byte for byte; so does a stop at the item's status line (SIGTERM, SIGKILL) unless
// the run reported a step done before it. No temporary is left by either end but SIGKILL.
TEST(EarlyEnd, StopBeforeTheFirstStoredStepKeepsTheEarlierPair) {
  TempDir dir;
  write_initial_condition(dir.path(), "sys-DEMO.dat");
  unattended(dir.path(), "ruvota.runpar", 12, 4);
  {
    InDir here(dir.path());
    const auto r = run_program(VORK_PROGRAM, {}, "");
    ASSERT_EQ(r.status, 0) << r.output;
  }
  std::string tsf = read_file(dir / "tsf-TEST-A1.ffi"), pre = read_file(dir / "pre-TEST-A1.qob");
  ASSERT_FALSE(tsf.empty());
  const auto no_temporary = [&] {
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_NE(e.path().extension(), ".part") << e.path();
  };
  unattended(dir.path(), "ruvota.runpar", 12, 4, "number_clutch_steps = 100000\n");
  {
    InDir here(dir.path());
    const auto r = run_program(VORK_PROGRAM, {}, "");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_EQ(read_file(dir / "tsf-TEST-A1.ffi"), tsf);
    EXPECT_EQ(read_file(dir / "pre-TEST-A1.qob"), pre);
    no_temporary();
  }
  unattended(dir.path(), "ruvota.runpar", 12, 4);
  const int n = 1 << 12;
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    InDir here(dir.path());
    RunningProgram p(VORK_PROGRAM, {});
    // The item's own status line (its text padded to 30 columns), before any step.
    ASSERT_TRUE(p.wait_for("@STATUS \"Time domain simulation ", 120)) << p.output();
    p.signal(sig);
    p.finish();
    const bool kept = read_file(dir / "tsf-TEST-A1.ffi") == tsf && read_file(dir / "pre-TEST-A1.qob") == pre;
    // A changed pair holds at least the first step: the run said it was done. It is the pair
    // the next stop must keep (a fast machine takes the first step before SIGTERM arrives).
    if (!kept) {
      EXPECT_NE(p.output().find(status_of_step(1, n)), std::string::npos) << p.output();
      tsf = read_file(dir / "tsf-TEST-A1.ffi");
      pre = read_file(dir / "pre-TEST-A1.qob");
    }
    if (sig == SIGTERM) no_temporary();
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().extension() == ".part") fs::remove(e.path());
  }
}

// A temporary name that cannot be written (a directory of that name) fails the initialisation
// with the name in the message, and leaves nothing under either final name: no empty file that a
// reader would take for a result.
TEST(EarlyEnd, UnwritableTemporaryLeavesNoResultName) {
  for (const char* blocked : {"pre-TEST-A1.qob.part", "tsf-TEST-A1.ffi.part"}) {
    SCOPED_TRACE(blocked);
    TempDir dir;
    write_initial_condition(dir.path(), "sys-DEMO.dat");
    unattended(dir.path(), "ruvota.runpar", 8, 1);
    fs::create_directory(dir / blocked);
    InDir here(dir.path());
    const auto r = run_program(VORK_PROGRAM, {}, "");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(dir / "pre-TEST-A1.qob"));
    EXPECT_FALSE(fs::exists(dir / "tsf-TEST-A1.ffi"));
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    EXPECT_NE(print.find(std::string("CANNOT BE WRITTEN: ") + blocked), std::string::npos) << print;
  }
}

// The initial condition file damaged at one index word: the control matrix's file address of an
// array, or a table offset of the body record (array 20). The words are found through the file's
// own control matrix and key data.
struct IniWords {
  std::string bytes;
  int32_t word(int64_t byte) const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(byte + i));
    return static_cast<int32_t>(v);
  }
  void set(int64_t byte, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(byte + i) = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
  }
  // Byte of word k (from 1) of the control matrix, saved at record 1.
  static int64_t mcm(int64_t k) { return 4 * (k - 1); }
  int32_t nla() const { return word(mcm(6)); }
  // Byte of the file-address word of array n, and of element k of array n as the file holds it.
  int64_t address_word(int32_t n) const { return mcm(4 * int64_t{nla()} + n); }
  // Byte of the file-unit word of array n: 0 says the file does not hold the array.
  int64_t unit_word(int32_t n) const { return mcm(3 * int64_t{nla()} + n); }
  int64_t element(int32_t n, int64_t k) const {
    return 512 * int64_t{word(address_word(n)) - 1} + 4 * (k - 1);
  }
};

// ruvota refuses a damaged initial condition file before it steps through its tables: a status
// that is not 0, the print file names the file, the array and the word and what is allowed, the
// earlier result pair and the file itself stay as they were.
TEST(EarlyEnd, DamagedInitialConditionFileIsRefused) {
  TempDir good;
  write_initial_condition(good.path(), "sys-DEMO.dat");
  const IniWords ini{read_file(good / "ini-TEST-A1.qob")};
  // Body 1's record begins array 20; section B of it, after the 200 fixed words and the MAXELM
  // (key word 45) integer offsets of the positioning elements, holds their real offsets.
  const int32_t maxelm = ini.word(ini.element(11, 45));
  float tiny = 1e-30f;
  int32_t tiny_bits;
  std::memcpy(&tiny_bits, &tiny, 4);
  struct Damage {
    const char* what;
    int64_t byte;
    int32_t value;
    std::string names;    // in the refusal
    std::string allowed;  // the start of the allowed range
  };
  const std::vector<Damage> cases = {
      {"the wave-force table's start", ini.element(20, 36), 1000000000,
       "ARRAY 20, BODY 1, WORD 36 HOLDS 1000000000: AN OFFSET INTO ARRAY 32", "ALLOWED 1 TO "},
      {"the constants' file address", ini.address_word(12), 0,
       "ARRAY 12 (", "THE FILE ADDRESS 0; ALLOWED "},
      {"the body records' file address past the end", ini.address_word(20),
       static_cast<int32_t>(ini.bytes.size() / 512 + 1), "ARRAY 20 (",
       "IN A FILE OF " + std::to_string(ini.bytes.size() / 512) + " RECORDS"},
      {"the first line's real offset", ini.element(20, 201 + maxelm), tiny_bits,
       ("ARRAY 20, BODY 1, WORD " + std::to_string(201 + maxelm) + " HOLDS " +
        std::to_string(tiny_bits) + ": AN OFFSET INTO ARRAY 42"),
       "ALLOWED 1 TO "},
      // The stiffness table (array 29) not on the file, while the barge's record points into it
      // for the block its restoring force reads whole.
      {"the stiffness table's file unit", ini.unit_word(29), 0,
       "ARRAY 20, BODY 1, WORD 31 HOLDS ", "AN OFFSET INTO ARRAY 29 OF 0 WORDS FOR 42 WORDS"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    TempDir dir;
    IniWords bad = ini;
    bad.set(d.byte, d.value);
    write_file(dir / "ini-TEST-A1.qob", bad.bytes);
    write_file(dir / "sys-TEST.dat", read_file(good / "sys-TEST.dat"));
    write_file(dir / "tsf-TEST-A1.ffi", "earlier series");
    write_file(dir / "pre-TEST-A1.qob", "earlier data");
    unattended(dir.path(), "ruvota.runpar", 8, 1);
    InDir here(dir.path());
    const auto r = run_program(VORK_PROGRAM, {}, "");
    EXPECT_NE(r.status, 0) << r.output;
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    EXPECT_NE(print.find("THE INITIAL CONDITION FILE ini-TEST-A1.qob IS DAMAGED AND IS NOT READ"),
              std::string::npos) << print;
    EXPECT_NE(print.find(d.names), std::string::npos) << print;
    EXPECT_NE(print.find(d.allowed), std::string::npos) << print;
    EXPECT_EQ(read_file(dir / "ini-TEST-A1.qob"), bad.bytes);
    EXPECT_EQ(read_file(dir / "tsf-TEST-A1.ffi"), "earlier series");
    EXPECT_EQ(read_file(dir / "pre-TEST-A1.qob"), "earlier data");
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_NE(e.path().extension(), ".part") << e.path();
  }
}

#if defined(VORK_DP_CONTROLLER) && defined(VORK_FEDWRAP_JAR) && defined(VORK_JAVA_HOME)

// A helper process of a test (the federation hub, the DP controller), ended with the test.
struct Helper {
  Helper() = default;
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() {
    if (id > 0) {
      ::kill(id, SIGTERM);
      ::waitpid(id, nullptr, 0);
    }
  }
  pid_t id = -1;
};

// The federation hub of the bridge jar, started in `dir` with its options; its port, 0 when it
// did not start.
struct Hub {
  Hub(const fs::path& dir, const std::vector<std::string>& options) {
    std::vector<std::string> args = {std::string(VORK_JAVA_HOME) + "/bin/java", "-cp",
                                     VORK_FEDWRAP_JAR, "brentalo.hla.hub.FederationHub",
                                     "--port-file", (dir / "hub.port").string(), "--record",
                                     (dir / "hub.rec").string()};
    args.insert(args.end(), options.begin(), options.end());
    process.id = ::fork();
    if (process.id == 0) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 400 && port.empty(); ++i) {
      ::usleep(25000);
      if (fs::exists(dir / "hub.port")) port = read_file(dir / "hub.port");
    }
    port = port.substr(0, port.find('\n'));
  }
  Helper process;
  std::string port;
};

// The simulation manager's stop after 30 time advances of a run of 256 steps, the barge joining
// the federation through the system's HLA link group: the run ends normally after step 30, and
// its files hold the 30 steps computed, equal to those of the same run with the federate
// switched off (HLA_EXPORT=OFF).
TEST(EarlyEnd, FederationStopLeavesTheStepsItComputed) {
  const int nfft = 8, n = 1 << nfft;
  TempDir dir;
  Hub hub(dir.path(), {"--stop-after", "30"});
  ASSERT_FALSE(hub.port.empty()) << "the hub did not start";
  // The link group before the environment, as the DP-link system places its own.
  std::string sys = read_file(testing::example_file("sys-DEMO.dat"));
  const std::size_t at = sys.find("\nENVI DATA SPEC\n");
  ASSERT_NE(at, std::string::npos);
  sys.insert(at + 1, "HLA COMM SPEC\n127.0.0.1\n" + hub.port + "\nKavFed\nruvota-1\n");
  TempDir full;
  write_file(full / "sys-HLA.dat", sys);
  write_initial_condition(full.path(), "", "", full / "sys-HLA.dat");
  unattended(full.path(), "ruvota.runpar", nfft, 1);
  const std::map<std::string, std::string> java = testing::bridge_environment();
  {
    InDir here(full.path());
    std::map<std::string, std::string> off = java;
    off["HLA_EXPORT"] = "OFF";
    const auto r = run_program(VORK_PROGRAM, {}, "", off);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  write_file(dir / "ini-TEST-A1.qob", read_file(full / "ini-TEST-A1.qob"));
  unattended(dir.path(), "ruvota.runpar", nfft, 1);
  {
    InDir here(dir.path());
    const auto r = run_program(VORK_PROGRAM, {}, "", java);
    EXPECT_EQ(r.status, 0) << r.output;
  }
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  EXPECT_NE(print.find("STOP REQUESTED BY THE SIMULATION MANAGER AFTER STEP      30"),
            std::string::npos)
      << print;
  EXPECT_EQ(stored_up_to(print), 30) << print;
  expect_files_of_early_end(dir.path(), exported_motions(full.path(), n), 30, n);
}

// The DP-link barge (sys-DPLINK.dat) against the DP controller program in `dir`, which answers
// `commands` messages with the command of 50 kN astern on each of its four thrusters (zero pairs
// for the other sixteen) and then closes the link, or (commands -1) holds that command for the
// whole run. The initial condition file names the controller's port; ruvota runs unattended on
// dplink.runpar for `steps` steps (each waits for the controller's answer).
struct DpLinkRun {
  DpLinkRun(const fs::path& dir, int commands, int steps) {
    std::string command = "$ZEDPA,1,0,";
    for (int i = 0; i < 20; ++i) command += i < 4 ? "50000.0,180.0," : "0.0,0.0,";
    command += "*\n";
    std::string replies = commands < 0 ? command + "repeat\n" : "";
    for (int i = 0; i < commands; ++i) replies += command;
    if (commands >= 0) replies += "close\n";
    write_file(dir / "replies.txt", replies);
    controller.id = ::fork();
    if (controller.id == 0) {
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
    result = run_program(VORK_PROGRAM, {}, "", testing::bridge_environment());
    print = read_file(dir / "prd-TEST-A1.lis");
  }
  Helper controller;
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
  expect_files_of_early_end(early.path(), exported_motions(full.path(), n), m, n);
}

// A controller that closes the link after the first step: a result series of one step has
// nothing to analyse, and the export program refuses it with the reason instead of presenting
// zeros. With no step at all the run leaves no result pair, and the export has no run to read.
TEST(EarlyEnd, ResultsARunDidNotComputeAreRefused) {
  for (const int commands : {1, 0}) {
    SCOPED_TRACE(commands);
    TempDir dir;
    DpLinkRun refused(dir.path(), commands, 60);
    EXPECT_EQ(refused.result.status, process::kErrorStop) << refused.result.output;
    if (commands == 0) {
      // Traced at a label of its own, apart from the failed naming of the pair.
      EXPECT_NE(refused.print.find("THE RUN ENDED BEFORE ITS FIRST STEP: NO RESULT FILE IS WRITTEN\n\n"
                                   " *** ERROR RETURN FROM ROUTINE - TIMINT\n"
                                   " *** AT OR NEAR LABEL  220, IERR =   -1   ***\n"),
                std::string::npos)
          << refused.print;
      EXPECT_FALSE(fs::exists(dir / "tsf-TEST-A1.ffi"));
      EXPECT_FALSE(fs::exists(dir / "pre-TEST-A1.qob"));
      EXPECT_NE(export_motions(dir.path()).status, 0);
      EXPECT_FALSE(fs::exists(dir / "s_TEST_001.tda"));
      continue;
    }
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
