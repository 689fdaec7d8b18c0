// Runs side by side: every program uses one BLAS thread unless the user sets the count, so that
// a load-case set of one run per core does not start a thread per core in every run; and the
// load-case set of examples/load-cases, run as a user runs it, with one case killed on the way.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame/test/run_program.h"
#include "platform/testing/testing.h"

namespace {

using namespace vork::testing;

// The threads of a running process, from /proc.
int threads_of(pid_t pid) {
  int n = 0;
  for ([[maybe_unused]] const auto& e :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
    ++n;
  return n;
}

// The name of a running process, as ps and pgrep -x show it.
std::string name_of(pid_t pid) {
  std::string comm = read_file("/proc/" + std::to_string(pid) + "/comm");
  while (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

// ruvota waiting at its first question, with the BLAS it was linked with loaded: its threads.
// Restarted for its thread count or not, the process keeps the program's name.
int ruvota_threads(const std::map<std::string, std::string>& env) {
  RunningProgram run(VORK_RUVOTA, {}, env);
  EXPECT_TRUE(run.wait_for("Use default file names")) << run.output();
  const int n = threads_of(run.pid());
  EXPECT_EQ(name_of(run.pid()), "ruvota");
  run.close_input();
  run.finish();
  return n;
}

TEST(BlasThreads, ARunHasOneThreadUnlessTheUserSetsTheCount) {
  for (const char* chosen : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
    if (std::getenv(chosen)) GTEST_SKIP() << chosen << " is set for the tests";
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  // A count the user sets is kept: it also tells whether the BLAS has threads at all.
  const int chosen = ruvota_threads({{"OPENBLAS_NUM_THREADS", "3"}});
  if (chosen == 1) GTEST_SKIP() << "the BLAS of this machine runs on the caller's thread only";
  EXPECT_EQ(chosen, 3);
  EXPECT_EQ(ruvota_threads({}), 1);
}

// Started by its name through the command search path, as a user and a scheduler start it, the
// run that starts itself again for one BLAS thread (a BLAS of four threads preloaded) keeps its
// name and its argv[0]: ps, pgrep -x and killall find it as ruvota. Its environment shows that
// it did start again.
TEST(BlasThreads, ARestartedRunKeepsItsName) {
  for (const char* chosen : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
    if (std::getenv(chosen)) GTEST_SKIP() << chosen << " is set for the tests";
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const std::string bin = std::filesystem::path(VORK_RUVOTA).parent_path().string();
  RunningProgram run("/bin/sh", {"-c", "exec ruvota"},
                     {{"PATH", bin + ":/usr/bin:/bin"},
                      {"LD_PRELOAD", VORK_BLAS_THREADS_SHIM},
                      {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
  ASSERT_TRUE(run.wait_for("Use default file names")) << run.output();
  const std::string proc = "/proc/" + std::to_string(run.pid());
  EXPECT_EQ(name_of(run.pid()), "ruvota");
  const std::string cmdline = read_file(proc + "/cmdline");
  EXPECT_EQ(cmdline.substr(0, cmdline.find('\0')), "ruvota");
  const std::string nul(1, '\0');
  EXPECT_NE((nul + read_file(proc + "/environ")).find(nul + "OPENBLAS_NUM_THREADS=1" + nul),
            std::string::npos);
  run.close_input();
  run.finish();
}

// ---- The load-case set ---------------------------------------------------------------------

const std::filesystem::path kLoadCases = std::filesystem::path(VORK_SOURCE_ROOT) / "examples" /
                                         "load-cases";

int shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The rows of a results table by case: column name -> text.
std::map<std::string, std::map<std::string, std::string>> results_table(
    const std::filesystem::path& csv) {
  // A reader of its own: a field in double quotes may hold commas ("" is one quote).
  std::ifstream in(csv);
  std::string line;
  std::vector<std::string> header;
  std::map<std::string, std::map<std::string, std::string>> rows;
  const auto split = [](const std::string& l) {
    std::vector<std::string> f(1);
    bool quoted = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
      const char c = l[i];
      if (quoted && c == '"' && i + 1 < l.size() && l[i + 1] == '"') {
        f.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        f.emplace_back();
      } else if (c != '\r') {
        f.back() += c;
      }
    }
    return f;
  };
  if (std::getline(in, line)) header = split(line);
  while (std::getline(in, line)) {
    const auto f = split(line);
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size() && i < f.size(); ++i) row[header[i]] = f[i];
    rows[row["case"]] = row;
  }
  return rows;
}

// The process of `program` whose working directory is `folder`, or 0.
pid_t process_in(const std::string& program, const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto cwd = std::filesystem::read_symlink(e.path() / "cwd", ec);
    if (ec || cwd != folder) continue;
    const auto exe = std::filesystem::read_symlink(e.path() / "exe", ec);
    if (!ec && exe.filename() == program) return static_cast<pid_t>(std::stoi(name));
  }
  return 0;
}

TEST(LoadCaseSet, AKilledCaseIsFailedAndItsRerunEqualsARunAlone) {
  if (shell("command -v parallel > /dev/null") != 0) GTEST_SKIP() << "no GNU parallel";
  TempDir dir;
  // Four short cases; c2 runs longer, so that it can be killed while it steps.
  write_file(dir / "cases.csv",
             "case,hs,tp,gamma,heading,current,wind,seed,broken_line,fft_power\n"
             "c1,2.0,7.0,2.0,0,0.5,10,1,0,10\n"
             "c2,4.0,9.0,3.3,45,0.8,20,2,0,16\n"
             "c3,3.0,8.0,2.5,90,0.8,15,3,2,10\n"
             "c4,5.0,10.0,3.3,0,1.0,25,4,0,10\n");
  const std::string run = "bash " + shell_quote((kLoadCases / "run").string()) +
                          " --build " + shell_quote(VORK_BINARY_DIR) + " --table cases.csv" +
                          " --set " + shell_quote((dir / "set").string()) + " --jobs 4";
  const auto c2 = std::filesystem::canonical(dir.path()) / "set" / "cases" / "c2";
  int first = -1;
  std::thread runner([&] { first = shell(run + " > first.out 2>&1"); });
  bool killed = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!killed && std::chrono::steady_clock::now() < until) {
    // Once its time series file is begun (under its final name or as the ".part").
    const pid_t id = process_in("ruvota", c2);
    if (id > 0 && (std::filesystem::exists(c2 / "tsf-DEMO-A1.ffi") ||
                   std::filesystem::exists(c2 / "tsf-DEMO-A1.ffi.part")))
      killed = ::kill(id, SIGKILL) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  runner.join();
  ASSERT_TRUE(killed) << read_file(dir / "first.out");
  EXPECT_EQ(first, 1) << read_file(dir / "first.out");
  auto table = results_table(dir / "set" / "results.csv");
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table["c2"]["status"], "failed");
  EXPECT_NE(table["c2"]["reason"].find("ruvota"), std::string::npos) << table["c2"]["reason"];
  for (const char* c : {"c1", "c3", "c4"}) {
    EXPECT_EQ(table[c]["status"], "complete") << c << ": " << table[c]["reason"];
    EXPECT_EQ(table[c]["steps computed"], "1024") << c;
  }
  // The broken line's force channel is not stored for c3, and nowhere is a line 4 of three.
  EXPECT_EQ(table["c3"].count("b1 r20 c10 Total force Element 4 mean [kN]"), 1u);
  EXPECT_EQ(table["c3"]["b1 r20 c10 Total force Element 4 mean [kN]"], "");
  EXPECT_NE(table["c1"]["b1 r20 c10 Total force Element 4 mean [kN]"], "");
  EXPECT_EQ(read_file(dir / "set" / "failed.txt"), "c2\n");

  // The failed case again: the set is complete, and c2 gives what it gives run alone.
  EXPECT_EQ(shell(run + " --failed > again.out 2>&1"), 0) << read_file(dir / "again.out");
  table = results_table(dir / "set" / "results.csv");
  EXPECT_EQ(table["c2"]["status"], "complete") << table["c2"]["reason"];
  EXPECT_EQ(table["c2"]["steps computed"], "65536");
  EXPECT_EQ(read_file(dir / "set" / "failed.txt"), "");

  write_file(dir / "alone.csv", "case,hs,tp,gamma,heading,current,wind,seed,broken_line,fft_power\n"
                                "c2,4.0,9.0,3.3,45,0.8,20,2,0,16\n");
  ASSERT_EQ(shell("python3 " + shell_quote((kLoadCases / "make_cases.py").string()) +
                  " alone.csv alone > /dev/null && python3 " +
                  shell_quote((kLoadCases / "run_case.py").string()) + " alone/cases/c2 " +
                  shell_quote(VORK_BINARY_DIR)),
            0);
  // The initial condition file carries the time it was written; the results do not.
  for (const char* f : {"tsf-DEMO-A1.ffi", "s_DEMO_001.tda"})
    EXPECT_TRUE(read_file(c2 / f) == read_file(dir / "alone" / "cases" / "c2" / f)) << f;
}

TEST(LoadCaseSet, AFailedProgramKeepsItsFilesAndGivesItsFirstErrorLine) {
  TempDir dir;
  write_file(dir / "cases.csv", "case,hs\nbad,4.0\n");
  const std::string scripts = shell_quote(kLoadCases.string());
  ASSERT_EQ(shell("python3 " + scripts + "/make_cases.py cases.csv set > /dev/null"), 0);
  // The case's system description file damaged by hand: an unknown group in the mooring.
  const auto sys = dir / "set" / "cases" / "bad" / "sys-DEMO.dat";
  std::string text = read_file(sys);
  text.replace(text.find("LINE CHAR DATA"), 14, "LINE CHAR DATX");
  write_file(sys, text);
  EXPECT_EQ(shell("python3 " + scripts + "/run_case.py set/cases/bad " +
                  shell_quote(VORK_BINARY_DIR)),
            1);
  EXPECT_EQ(shell("python3 " + scripts + "/collect.py set > collect.out"), 1);
  auto table = results_table(dir / "set" / "results.csv");
  EXPECT_EQ(table["bad"]["status"], "failed");
  EXPECT_EQ(table["bad"]["reason"].rfind("keplan: ", 0), 0u) << table["bad"]["reason"];
  EXPECT_NE(table["bad"]["reason"].find("ERROR"), std::string::npos) << table["bad"]["reason"];
  EXPECT_TRUE(std::filesystem::exists(dir / "set" / "cases" / "bad" / "prs-DEMO.lis"));
  EXPECT_FALSE(std::filesystem::exists(dir / "set" / "cases" / "bad" / "tsf-DEMO-A1.ffi"));
  EXPECT_EQ(read_file(dir / "set" / "failed.txt"), "bad\n");
}

TEST(LoadCaseSet, BadRowsAreRefusedBeforeAnyCaseIsMade) {
  TempDir dir;
  const std::string header = "case,hs,tp,gamma,heading,current,wind,seed,broken_line\n";
  const struct {
    std::string rows;
    std::string message;
  } cases[] = {
      {header + "a,4,9,3.3,0,0.8,20,1,0\nb,-1,9,3.3,0,0.8,20,1,0\n",
       "row 3: hs = -1 is out of range"},
      {header + "a,4,9,3.3,north,0.8,20,1,0\n", "row 2: heading = 'north' is not a number"},
      {"case,hs,colour\na,4,red\n", "row 1: unknown column 'colour'"},
      {header + "a,4,9,3.3,0,0.8,20,1,5\n", "row 2: broken_line = 5 is out of range"},
      {header + "a,4,9,3.3,0,0.8,20,1.5,0\n", "row 2: seed = '1.5' is not a whole number"},
      {header + "a,4,9,3.3,0,0.8,20,1,0\na,4,9,3.3,0,0.8,20,1,0\n", "case 'a' is given twice"},
  };
  for (const auto& c : cases) {
    write_file(dir / "cases.csv", c.rows);
    const int status = shell("python3 " + shell_quote((kLoadCases / "make_cases.py").string()) +
                             " cases.csv set > out.txt 2>&1");
    const std::string out = read_file(dir / "out.txt");
    EXPECT_EQ(status, 1) << c.rows;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find("no case folder was made"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "set")) << c.rows;
  }
}

}  // namespace
