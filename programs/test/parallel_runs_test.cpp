// Runs side by side: every program uses one BLAS thread unless the user sets the count, so that
// a load-case set of one run per core does not start a thread per core in every run; and the
// load-case set of examples/load-cases, run as a user runs it: with one case killed on the way,
// into folders it must not wipe, on a full disk, its collector on a hand-made case folder, and
// through a real Slurm of its own (examples/load-cases/test/private_slurm.py).
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame/test/run_program.h"
#include "platform/testing/numpy_python.h"
#include "platform/testing/testing.h"

namespace {

using namespace vork::testing;

// The Python the build found for the tests, quoted for a shell, with a blank after it.
std::string python_cmd() {
  const std::string python = numpy_python();
  return shell_quote(python.empty() ? std::string("python3") : python) + " ";
}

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
// Restarted for its thread count or not, the process keeps the program's name. A ruvota that
// links no LAPACK (it opens it for the state-space wind) has one thread whatever the count, and
// the test below is skipped as for a BLAS without threads.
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

// The libraries a run maps: whether a shared object whose file name begins with `stem` is among
// them, from /proc.
bool maps_library(pid_t pid, const std::string& stem) {
  std::istringstream maps(read_file("/proc/" + std::to_string(pid) + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.compare(slash + 1, stem.size(), stem) == 0) return true;
  }
  return false;
}

// A run that draws nothing and uses no state-space wind starts without the drawing library and
// without LAPACK (each opened when first needed): loading them cost every start milliseconds
// of CPU time. The C library is mapped, so that the look at the maps does see the libraries.
TEST(StartLibraries, ARunLoadsNoDrawingLibraryOrLapackItDoesNotUse) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  for (const char* program : {VORK_KEPLAN, VORK_RUVOTA}) {
    RunningProgram run(program, {});
    ASSERT_TRUE(run.wait_for("Use default file names")) << program << run.output();
    EXPECT_TRUE(maps_library(run.pid(), "libc.so")) << program;
    for (const char* stem : {"libcairo", "libfontconfig", "liblapack", "libblas", "libopenblas"})
      EXPECT_FALSE(maps_library(run.pid(), stem)) << program << " maps " << stem;
    run.close_input();
    run.finish();
  }
}

// ---- The load-case set ---------------------------------------------------------------------

const std::filesystem::path kLoadCases = std::filesystem::path(VORK_SOURCE_ROOT) / "examples" /
                                         "load-cases";

int shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// What a shell command prints on its standard output, without its last newline.
std::string shell_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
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

// A result file of a case for comparing two runs: a direct-access export without the export
// identifier of its record 1 (words 5 and 6, drawn anew by every export), else as it is.
std::string run_result(const std::filesystem::path& file) {
  std::string bytes = read_file(file);
  if (file.extension() == ".tda" && bytes.size() >= 24) bytes.replace(16, 8, 8, '\0');
  return bytes;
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
  TempDir dir;
  // Four short cases; c2 runs longer, so that it can be killed while it steps.
  write_file(dir / "cases.csv",
             "case,hs,tp,gamma,heading,current,wind,seed,broken_line,fft_power\n"
             "c1,2.0,7.0,2.0,0,0.5,10,1,0,10\n"
             "c2,4.0,9.0,3.3,45,0.8,20,2,0,16\n"
             "c3,3.0,8.0,2.5,90,0.8,15,3,2,10\n"
             "c4,5.0,10.0,3.3,0,1.0,25,4,0,10\n");
  const std::string run = python_cmd() + shell_quote((kLoadCases / "run").string()) +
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
  ASSERT_EQ(shell(python_cmd() + shell_quote((kLoadCases / "make_cases.py").string()) +
                  " alone.csv alone > /dev/null && " + python_cmd() +
                  shell_quote((kLoadCases / "run_case.py").string()) + " alone/cases/c2 " +
                  shell_quote(VORK_BINARY_DIR)),
            0);
  // The initial condition file carries the time it was written; the results do not.
  for (const char* f : {"tsf-DEMO-A1.ffi", "s_DEMO_001.tda"})
    EXPECT_TRUE(run_result(c2 / f) == run_result(dir / "alone" / "cases" / "c2" / f)) << f;
}

TEST(LoadCaseSet, AFailedProgramKeepsItsFilesAndGivesItsFirstErrorLine) {
  TempDir dir;
  write_file(dir / "cases.csv", "case,hs\nbad,4.0\n");
  const std::string scripts = shell_quote(kLoadCases.string());
  ASSERT_EQ(shell(python_cmd() + scripts + "/make_cases.py cases.csv set > /dev/null"), 0);
  // The case's system description file damaged by hand: an unknown group in the mooring.
  const auto sys = dir / "set" / "cases" / "bad" / "sys-DEMO.dat";
  std::string text = read_file(sys);
  text.replace(text.find("LINE CHAR DATA"), 14, "LINE CHAR DATX");
  write_file(sys, text);
  EXPECT_EQ(shell(python_cmd() + scripts + "/run_case.py set/cases/bad " +
                  shell_quote(VORK_BINARY_DIR)),
            1);
  EXPECT_EQ(shell(python_cmd() + scripts + "/collect.py set > collect.out"), 1);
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
      {"case,hs,tp,hs\na,4,9,5\n", "row 1: column 'hs' is given twice"},
      {"case,hs\na,4\nb\xe9,4\n", "cases.csv, line 3: the byte 0xE9 is not UTF-8"},
  };
  for (const auto& c : cases) {
    write_file(dir / "cases.csv", c.rows);
    const int status = shell(python_cmd() + shell_quote((kLoadCases / "make_cases.py").string()) +
                             " cases.csv set > out.txt 2>&1");
    const std::string out = read_file(dir / "out.txt");
    EXPECT_EQ(status, 1) << c.rows;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find("no case folder was made"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "set")) << c.rows;
  }
  // A table saved with a byte-order mark (and CRLF line ends) reads as one without.
  write_file(dir / "cases.csv", "\xef\xbb\xbf" "case,hs,fft_power\r\na,4,6\r\n");
  ASSERT_EQ(shell(python_cmd() + shell_quote((kLoadCases / "make_cases.py").string()) +
                  " cases.csv set > out.txt 2>&1"),
            0)
      << read_file(dir / "out.txt");
  EXPECT_EQ(read_file(dir / "set" / "cases" / "a" / "steps-asked"), "64\n");

  // A template without current (its surface speed 0) has no current to scale: a row that asks
  // for one is refused with its row; one that asks for none is made.
  std::filesystem::create_directory(dir / "still");
  for (const auto& e : std::filesystem::directory_iterator(kLoadCases / "base"))
    std::filesystem::copy_file(e.path(), dir / "still" / e.path().filename());
  std::string system = read_file(dir / "still" / "sys-DEMO.dat");
  const std::size_t levels = system.find("\n0.8 30.0 0.0\n0.2 30.0 -150.0\n");
  ASSERT_NE(levels, std::string::npos);
  system.replace(levels, 30, "\n0.0 30.0 0.0\n0.0 30.0 -150.0\n");
  write_file(dir / "still" / "sys-DEMO.dat", system);
  write_file(dir / "cases.csv", "case,current\na,0\nb,1.5\n");
  const std::string make = python_cmd() + shell_quote((kLoadCases / "make_cases.py").string());
  EXPECT_EQ(shell(make + " cases.csv still-set still > out.txt 2>&1"), 1);
  EXPECT_NE(read_file(dir / "out.txt")
                .find("cases.csv, row 3: current = 1.5: the template has no current to scale"),
            std::string::npos)
      << read_file(dir / "out.txt");
  EXPECT_FALSE(std::filesystem::exists(dir / "still-set"));
  write_file(dir / "cases.csv", "case,current\na,0\n");
  EXPECT_EQ(shell(make + " cases.csv still-set still > out.txt 2>&1"), 0) << read_file(dir / "out.txt");
}


std::map<std::string, std::pair<std::string, std::string>> claims_of(
    const std::filesystem::path& tasks);

std::string run_command(const std::string& options) {
  return python_cmd() + shell_quote((kLoadCases / "run").string()) + " --build " +
         shell_quote(VORK_BINARY_DIR) + " " + options;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(LoadCaseSet, RunReplacesOnlyASetOfItsOwnAndOneRunAtATime) {
  TempDir dir;
  write_file(dir / "cases.csv", "case,fft_power\nc1,6\n");
  // A folder of something else is not wiped; an empty one becomes a set.
  std::filesystem::create_directory(dir / "mine");
  write_file(dir / "mine" / "thesis.txt", "years of work\n");
  EXPECT_EQ(shell(run_command("--table cases.csv --set mine > out.txt 2>&1")), 2);
  EXPECT_TRUE(contains(read_file(dir / "out.txt"), "is not a load-case set")) << read_file(dir / "out.txt");
  EXPECT_EQ(read_file(dir / "mine" / "thesis.txt"), "years of work\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "mine" / "cases"));
  EXPECT_EQ(shell(run_command("--set mine --failed > out.txt 2>&1")), 2);
  std::filesystem::create_directory(dir / "set");
  ASSERT_EQ(shell(run_command("--table cases.csv --set set > out.txt 2>&1")), 0)
      << read_file(dir / "out.txt");
  const std::string table = read_file(dir / "set" / "results.csv");

  // While another run holds the set, a second one is refused and changes nothing.
  {
    const int fd = ::open((dir / "set" / ".vork-load-case-set").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(shell(run_command("--table cases.csv --set set > out.txt 2>&1")), 2);
    EXPECT_TRUE(contains(read_file(dir / "out.txt"), "is in use by another run"))
        << read_file(dir / "out.txt");
    // The collector too: it would write the table of a set another run is changing.
    EXPECT_EQ(shell(python_cmd() + shell_quote((kLoadCases / "collect.py").string()) +
                    " set > out.txt 2>&1"),
              2);
    EXPECT_TRUE(contains(read_file(dir / "out.txt"), "is in use by another run"))
        << read_file(dir / "out.txt");
    ::close(fd);
  }
  // A refused table leaves the set as it was.
  write_file(dir / "bad.csv", "case,hs\nc9,-1\n");
  EXPECT_EQ(shell(run_command("--table bad.csv --set set > out.txt 2>&1")), 2);
  EXPECT_TRUE(contains(read_file(dir / "out.txt"), "hs = -1 is out of range"));
  EXPECT_EQ(read_file(dir / "set" / "results.csv"), table);
  EXPECT_TRUE(std::filesystem::exists(dir / "set" / "cases" / "c1" / "case-status.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "set" / "cases" / "c9"));
  EXPECT_EQ(shell(run_command("--table cases.csv --set set --colour red > out.txt 2>&1")), 2);
  EXPECT_TRUE(contains(read_file(dir / "out.txt"), "unknown option --colour"));
}

TEST(LoadCaseSet, FailedRunsAgainEveryCaseItListsAndACalmWindRuns) {
  TempDir dir;
  write_file(dir / "cases.csv", "case,wind,fft_power\ncalm,0,8\nwindy,20,8\n");
  ASSERT_EQ(shell(run_command("--table cases.csv --set set > out.txt 2>&1")), 0)
      << read_file(dir / "out.txt");
  auto table = results_table(dir / "set" / "results.csv");
  EXPECT_EQ(table["calm"]["status"], "complete") << table["calm"]["reason"];
  // A worker a job, no more than the cases: each case claimed once from the set's queue by a
  // worker that ran it to its end with status 0; the job log holds the workers, not the cases.
  const auto claims = claims_of(dir / "set" / "local-tasks");
  ASSERT_EQ(claims.size(), 2u);
  for (const auto& [c, claim] : claims) {
    EXPECT_TRUE(claim.first == "local-1\n" || claim.first == "local-2\n") << c << claim.first;
    EXPECT_EQ(claim.second, "0\n") << c;
  }
  EXPECT_EQ(shell("test $(wc -l < set/joblog) -le 3 && grep -q 'claim.py' set/joblog"), 0)
      << read_file(dir / "set" / "joblog");
  // The job log says every case succeeded; failed.txt, written by hand, names one that has
  // lost its status file: `--failed` runs it again.
  const auto windy = dir / "set" / "cases" / "windy";
  std::filesystem::remove(windy / "case-status.json");
  write_file(dir / "set" / "failed.txt", "windy\n");
  ASSERT_EQ(shell(run_command("--set set --failed > out.txt 2>&1")), 0) << read_file(dir / "out.txt");
  EXPECT_TRUE(std::filesystem::exists(windy / "case-status.json"));
  table = results_table(dir / "set" / "results.csv");
  EXPECT_EQ(table["windy"]["status"], "complete") << table["windy"]["reason"];
  EXPECT_EQ(read_file(dir / "set" / "failed.txt"), "");
  // A name that is no case of the set is refused.
  write_file(dir / "set" / "failed.txt", "gusty\n");
  EXPECT_EQ(shell(run_command("--set set --failed > out.txt 2>&1")), 2);
  EXPECT_TRUE(contains(read_file(dir / "out.txt"), "gusty, which is not a case of the set"));
}

TEST(LoadCaseSet, AFullDiskNamesTheSystemsReasonAndLeavesNoStaleTable) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const std::string scripts = shell_quote(kLoadCases.string());
  write_file(dir / "cases.csv", "case,fft_power\nc1,6\n");
  ASSERT_EQ(shell(python_cmd() + scripts + "/make_cases.py cases.csv set > /dev/null"), 0);
  // Every write of ruvota's time series file goes to a device that is always full.
  const auto c1 = dir / "set" / "cases" / "c1";
  std::filesystem::create_symlink("/dev/full", c1 / "tsf-DEMO-A1.ffi.part");
  EXPECT_EQ(shell(python_cmd() + scripts + "/run_case.py set/cases/c1 " +
                  shell_quote(VORK_BINARY_DIR)), 1);
  EXPECT_EQ(shell(python_cmd() + scripts + "/collect.py set > collect.out"), 1);
  auto table = results_table(dir / "set" / "results.csv");
  EXPECT_EQ(table["c1"]["status"], "failed");
  EXPECT_TRUE(contains(table["c1"]["reason"], "ruvota: ")) << table["c1"]["reason"];
  EXPECT_TRUE(contains(table["c1"]["reason"], "No space left on device")) << table["c1"]["reason"];
  // A table that cannot be written takes the old one with it.
  std::filesystem::create_symlink("/dev/full", dir / "set" / "results.csv.part");
  EXPECT_EQ(shell(python_cmd() + scripts + "/collect.py set > collect.out 2>&1"), 2);
  EXPECT_TRUE(contains(read_file(dir / "collect.out"), "No space left on device"))
      << read_file(dir / "collect.out");
  EXPECT_FALSE(std::filesystem::exists(dir / "set" / "results.csv"));
  EXPECT_FALSE(std::filesystem::exists(dir / "set" / "failed.txt"));
}

// ---- The collector on a hand-made case folder ------------------------------------------------

// A series of n samples: offset + amplitude sin(2 pi (k + 0.3) / period), as 4-byte reals.
std::vector<float> sine(int n, double offset, double amplitude, double period) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    x[static_cast<std::size_t>(k)] =
        static_cast<float>(offset + amplitude * std::sin(2 * M_PI * (k + 0.3) / period));
  return x;
}

struct Largest {
  int crossings = 0;
  double value = 0;
};

// The expected largest of the formula docs/load-cases.md gives, from the samples in double
// precision: mean + sigma (sqrt(2 ln N) + 0.5772 / sqrt(2 ln N)), N the up-crossings of the mean.
Largest expected_largest(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += v;
  const double mean = sum / static_cast<double>(x.size());
  double squares = 0;
  for (float v : x) squares += (v - mean) * (v - mean);
  const double sigma = std::sqrt(squares / static_cast<double>(x.size() - 1));
  Largest l;
  for (std::size_t k = 1; k < x.size(); ++k) l.crossings += x[k - 1] < mean && x[k] >= mean;
  const double root = std::sqrt(2 * std::log(static_cast<double>(l.crossings)));
  l.value = mean + sigma * (root + 0.5772 / root);
  return l;
}

TEST(LoadCaseCollector, HandMadeCaseFolderGivesThePrintedStatisticsAndTheExpectedLargest) {
  TempDir dir;
  const int n = 1000;
  // A motion of 19 up-crossings about a mean near 0, and a line tension whose printed 4-digit
  // mean (5000) lies below every sample: 24 up-crossings of its true mean.
  const auto motion = sine(n, 0.0, 2.0, 50.0), tension = sine(n, 5000.25, 0.01, 40.0);
  const auto x = dir / "set" / "cases" / "x";
  std::filesystem::create_directories(x);
  write_file(x / "VORK_DEF.DAT", "\nDEMO\nA1\nstatic.cmd\nruvota.runpar\n");
  write_file(x / "steps-asked", "1000\n");
  write_file(x / "prd-DEMO-A1.lis", "\n");
  write_file(x / "case-status.json",
             R"({"case": "x", "ok": true, "disk_mb": 1.5, "programs": {)"
             R"("keplan": {"status": 0, "cpu_s": 0.1, "peak_memory_mb": 10.0, "wall_s": 0.2},)"
             R"("ruvota": {"status": 0, "cpu_s": 0.3, "peak_memory_mb": 20.0, "wall_s": 0.4},)"
             R"("wuxter": {"status": 0, "cpu_s": 0.01, "peak_memory_mb": 10.0, "wall_s": 0.1}}})");
  write_file(x / "prx-DEMO-A1.lis",
             " Body  1  BARGE      Resp  29 Global position time series      Total       6\n"
             "Iarr Ibody Iresp Ichan  Ident          Name\n"
             "    1   1  29      1        1 XG translation Total motion              (m)\n"
             "    2   1  20      7       10 Total force      Element   1             (kN)\n"
             "\n"
             "Statistics of series. Point      1 to   1000\n"
             "\n"
             " Iarr    Minimum    Maximum      Mean        Std.dev      Name\n"
             "-----  ---------- ----------- ----------- ------------\n"
             "    1 -0.1999E+01  0.2001E+01  0.0000E+00  0.1414E+01 XGtranslationTotalmo\n"
             "    2  0.5000E+04  0.5001E+04  0.5000E+04  0.7046E-02 TotalforceElement1\n");
  std::string info = "** Number of samples :     1000\n";
  const struct {
    int number, body, response, channel;
  } series[] = {{3, 1, 29, 1}, {4, 1, 20, 7}};
  for (const auto& s : series)
    info += "** Series number at file :     " + std::to_string(s.number) + "\n" +
            "** Body number           :     " + std::to_string(s.body) + "\n" +
            "** Response number       :     " + std::to_string(s.response) + "\n" +
            "** Channel number        :     " + std::to_string(s.channel) + "\n";
  write_file(x / "s_DEMO_001.txt", info);
  // The export: a row of N, the rows, the step and the start; the times; the two series.
  std::vector<float> rows(4 * static_cast<std::size_t>(n), 0.0f);
  rows[0] = static_cast<float>(n);
  rows[1] = 4.0f;
  rows[2] = 0.5f;
  for (int k = 0; k < n; ++k) rows[static_cast<std::size_t>(n + k)] = 0.5f * static_cast<float>(k);
  std::memcpy(&rows[2 * static_cast<std::size_t>(n)], motion.data(), sizeof(float) * n);
  std::memcpy(&rows[3 * static_cast<std::size_t>(n)], tension.data(), sizeof(float) * n);
  static_assert(std::endian::native == std::endian::little, "the export is little-endian");
  write_file(x / "s_DEMO_001.tda",
             std::string(reinterpret_cast<const char*>(rows.data()), sizeof(float) * rows.size()));
  // A second case whose export is missing: failed with the reason, never a number.
  std::filesystem::create_directories(dir / "set" / "cases" / "y");
  for (const char* f : {"VORK_DEF.DAT", "steps-asked", "prd-DEMO-A1.lis", "prx-DEMO-A1.lis",
                        "s_DEMO_001.txt"})
    std::filesystem::copy_file(x / f, dir / "set" / "cases" / "y" / f);
  std::string status_y = read_file(x / "case-status.json");
  status_y.replace(status_y.find(R"("case": "x")"), 11, R"("case": "y")");
  write_file(dir / "set" / "cases" / "y" / "case-status.json", status_y);

  const std::string collect = python_cmd() + shell_quote((kLoadCases / "collect.py").string()) +
                              " set > collect.out 2>&1";
  EXPECT_EQ(shell(collect), 1) << read_file(dir / "collect.out");
  auto table = results_table(dir / "set" / "results.csv");
  auto& row = table["x"];
  EXPECT_EQ(row["status"], "complete") << row["reason"];
  EXPECT_EQ(row["steps computed"], "1000");
  const std::string m = "b1 r29 c1 XG translation Total motion ", t = "b1 r20 c7 Total force Element 1 ";
  // mean, std, min and max as wuxter prints them
  EXPECT_EQ(row[m + "mean [m]"], "0");
  EXPECT_EQ(row[m + "std [m]"], "1.414");
  EXPECT_EQ(row[m + "min [m]"], "-1.999");
  EXPECT_EQ(row[m + "max [m]"], "2.001");
  EXPECT_EQ(row[t + "mean [kN]"], "5000");
  EXPECT_EQ(row[t + "std [kN]"], "0.007046");
  // the expected largest from the samples in full precision
  const Largest lm = expected_largest(motion), lt = expected_largest(tension);
  ASSERT_EQ(lm.crossings, 19);
  ASSERT_EQ(lt.crossings, 24);
  for (const auto& [column, want] : {std::pair{m + "expected largest [m]", lm.value},
                                     std::pair{t + "expected largest [kN]", lt.value}}) {
    ASSERT_FALSE(row[column].empty()) << column;
    EXPECT_NEAR(std::stod(row[column]), want, 1e-5 * std::abs(want)) << column;
  }
  EXPECT_EQ(table["y"]["status"], "failed");
  EXPECT_TRUE(contains(table["y"]["reason"], "results unreadable")) << table["y"]["reason"];
  EXPECT_EQ(table["y"][m + "expected largest [m]"], "");
  // The standard library's road gives the same table to the last digit.
  const std::string first = read_file(dir / "set" / "results.csv");
  EXPECT_EQ(shell("VORK_COLLECT_PLAIN=1 " + collect), 1);
  EXPECT_EQ(read_file(dir / "set" / "results.csv"), first);
}

// The table's text with the reason of the case `name` left out of its row (a reason may be
// quoted and hold commas); every other byte as it was.
std::string without_reason(const std::string& table, const std::string& name) {
  std::istringstream in(table);
  std::string out, line;
  while (std::getline(in, line)) {
    if (line.starts_with(name + ",")) {
      // case, status, then the reason: to the comma after it, outside quotes
      std::size_t at = line.find(',', line.find(',') + 1) + 1, end = at;
      for (bool quoted = false; end < line.size() && (quoted || line[end] != ','); ++end)
        if (line[end] == '"') quoted = !quoted;
      line.erase(at, end - at);
    }
    out += line + "\n";
  }
  return out;
}

// The collector takes the sums of every series from wuxter's sums file beside the export
// (s_DEMO_001.sta) only where the file is tied to that export, and its table is then the one it
// makes from the samples of the export alone, to the last digit. A sums file it cannot take
// gives the table of the samples, byte for byte but for the case's reason, which says so: a
// missing one, one cut (inside a line, at the end of a line), of another sample count, another
// case's, a stale one of an earlier export of the same case, a record given twice, a mean that is
// not a number, an infinite variance, a record changed after the export (its CRC), a mean that is
// not the printed one (its CRC made anew). A whole sums file is read, not passed over: one whose
// crossings are all changed to 1 by hand is not taken, and the expected largest values are
// those of the samples.
// A sums file's text with the CRC of its last line made anew from its record lines (the lines
// between the two head lines and the last, each with its newline), as a writer that changed a
// record would: zlib's CRC-32, reflected, of the polynomial 0x04C11DB7.
std::string with_own_crc(const std::string& text) {
  const std::size_t head = text.find('\n', text.find('\n') + 1) + 1;
  const std::size_t last = text.rfind('\n', text.size() - 2) + 1;
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = head; i < last; ++i) {
    crc ^= static_cast<unsigned char>(text[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", ~crc);
  std::string out = text;
  const std::size_t at = out.rfind("  CRC : ");
  if (at != std::string::npos && at > last) out.replace(at + 8, 8, hex);
  return out;
}

TEST(LoadCaseCollector, ASumsFileOfAnotherExportOrNotFiniteGivesTheTableOfTheSamples) {
  TempDir dir;
  const std::string scripts = shell_quote(kLoadCases.string());
  write_file(dir / "cases.csv", "case,fft_power,heading\nc1,9,0\nc2,9,90\n");
  ASSERT_EQ(shell(python_cmd() + scripts + "/make_cases.py cases.csv set > /dev/null"), 0);
  for (const char* c : {"c1", "c2"})
    ASSERT_EQ(shell(python_cmd() + scripts + "/run_case.py set/cases/" + c + " " +
                    shell_quote(VORK_BINARY_DIR) + " > /dev/null"),
              0)
        << c;
  const auto c1 = dir / "set" / "cases" / "c1", c2 = dir / "set" / "cases" / "c2";
  const std::string sums = read_file(c1 / "s_DEMO_001.sta");
  ASSERT_TRUE(sums.starts_with("** Sums of the series of s_DEMO_001.tda")) << sums;
  // A stale sums file: c1's of an earlier export, its data exported again since (the same
  // samples, another export).
  ASSERT_EQ(shell("cd set/cases/c1 && " + shell_quote(VORK_WUXTER) +
                  " < wuxter.answers > wuxter.again 2>&1"),
            0);
  const std::string fresh = read_file(c1 / "s_DEMO_001.sta");
  ASSERT_NE(fresh, sums);
  const std::string collect = python_cmd() + scripts + "/collect.py set > collect.out 2>&1";
  const auto table_of = [&](const std::string& env) {
    EXPECT_EQ(shell(env + collect), 0) << env << read_file(dir / "collect.out");
    return read_file(dir / "set" / "results.csv");
  };
  const auto reason_of = [&] { return results_table(dir / "set" / "results.csv")["c1"]["reason"]; };
  // c1's filled expected largest values in the table of the set.
  const auto filled_largest = [&] {
    int filled = 0;
    const auto table = results_table(dir / "set" / "results.csv");
    for (const auto& [column, text] : table.at("c1"))
      filled += column.find(" expected largest [") != std::string::npos && !text.empty();
    return filled;
  };
  const std::string with = table_of("");
  EXPECT_EQ(reason_of(), "");
  ASSERT_GT(filled_largest(), 4) << with;
  std::filesystem::remove(c1 / "s_DEMO_001.sta");
  const std::string samples = table_of("");
  EXPECT_EQ(reason_of(), "statistics from the samples: no sums file s_DEMO_001.sta");
  EXPECT_EQ(without_reason(samples, "c1"), without_reason(with, "c1"));

  // The sums file with each series line's fields after the first two head lines made by `edit`
  // from record, samples, mean, variance and crossings.
  using Fields = std::vector<std::string>;
  const auto edited = [&](void (*edit)(Fields&, int)) {
    std::istringstream in(fresh);
    std::string out, line;
    for (int k = 0; std::getline(in, line); ++k) {
      if (k >= 2 && !line.starts_with("**")) {
        std::istringstream f(line);
        Fields fields;
        for (std::string x; f >> x;) fields.push_back(x);
        EXPECT_EQ(fields.size(), 5u) << line;
        edit(fields, k);
        line.clear();
        for (const std::string& x : fields) line += "  " + x;
      }
      out += line + "\n";
    }
    return out;
  };
  const std::size_t last_line = fresh.rfind('\n', fresh.size() - 2) + 1;
  const std::size_t third = fresh.find('\n', fresh.find('\n', fresh.find('\n') + 1) + 1) + 1;
  const std::string record_3 = fresh.substr(fresh.find('\n', fresh.find('\n') + 1) + 1,
                                            third - fresh.find('\n', fresh.find('\n') + 1) - 1);
  const struct {
    const char* damage;
    std::string text;  // of the sums file
    const char* why;   // in the case's reason
  } cases[] = {
      {"cut in its last number", fresh.substr(0, fresh.size() - 2), "is not the whole sums file"},
      {"cut inside its last line", fresh.substr(0, fresh.size() - 30), "is not the whole sums"},
      {"cut at the end of a line", fresh.substr(0, last_line), "names no export"},
      {"of another sample count",
       edited([](Fields& f, int) { f[1] = std::to_string(std::stoi(f[1]) / 2); }),
       "has 256 samples, not 512"},
      {"another case's", read_file(c2 / "s_DEMO_001.sta"), "is of another export"},
      {"a stale one", sums, "is of another export"},
      {"a record given twice", fresh.substr(0, third) + record_3 + fresh.substr(third),
       "record 3 is given twice"},
      {"a mean that is not a number", edited([](Fields& f, int k) { if (k == 5) f[2] = "NaN"; }),
       "has a value that is not finite"},
      {"an infinite variance", edited([](Fields& f, int k) { if (k == 7) f[3] = "Inf"; }),
       "has a value that is not finite"},
      {"a changed record", edited([](Fields& f, int k) { if (k == 6) f[2] = "1.0E+03"; }),
       "its records are not those its CRC"},
      {"a mean that is not the printed one",
       with_own_crc(edited([](Fields& f, int k) { if (k == 6) f[2] = "1.0E+03"; })),
       "is not the printed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    write_file(c1 / "s_DEMO_001.sta", c.text);
    for (const char* env : {"", "VORK_COLLECT_PLAIN=1 "}) {
      const std::string got = table_of(env);
      EXPECT_TRUE(without_reason(got, "c1") == without_reason(samples, "c1")) << env;
      EXPECT_TRUE(reason_of().starts_with("statistics from the samples: ")) << reason_of();
      EXPECT_TRUE(contains(reason_of(), c.why)) << reason_of();
    }
  }
  const int filled = filled_largest();
  write_file(c1 / "s_DEMO_001.sta", edited([](Fields& f, int) { f[4] = "1"; }));
  EXPECT_EQ(without_reason(table_of(""), "c1"), without_reason(samples, "c1"));
  EXPECT_TRUE(contains(reason_of(), "its records are not those its CRC")) << reason_of();
  EXPECT_EQ(filled_largest(), filled);
}


// A set of one barge case, c1 of 2^9 steps, made and run in the test's folder `dir` (the
// current one): whether every script ended with status 0.
bool one_barge_case(const std::filesystem::path& dir) {
  const std::string scripts = shell_quote(kLoadCases.string());
  write_file(dir / "cases.csv", "case,fft_power\nc1,9\n");
  return shell(python_cmd() + scripts + "/make_cases.py cases.csv set > /dev/null") == 0 &&
         shell(python_cmd() + scripts + "/run_case.py set/cases/c1 " +
               shell_quote(VORK_BINARY_DIR) + " > /dev/null") == 0;
}

// wuxter renames the three files of its export one by one. A stop before each of the renames
// (strace makes the rename fail and kills wuxter there) leaves files of two exports beside
// each other: the collector takes either the old export whole or the new one whole, or refuses
// the case because the files are of different exports; never the information file's names for
// another export's data. The new export is one of six series (another count) or of every series
// again (the same count and names: told apart by the export identifier).
TEST(LoadCaseCollector, AStopAtEachRenameOfAnExportNeverMixesTwoExports) {
  if (shell("command -v strace > /dev/null && strace -f -qq -o /dev/null true") != 0)
    GTEST_SKIP() << "strace cannot run here: the stops at the renames are not tested";
  TempDir dir;
  const std::string scripts = shell_quote(kLoadCases.string());
  ASSERT_TRUE(one_barge_case(dir.path()));
  const auto c1 = dir / "set" / "cases" / "c1";
  write_file(c1 / "six.answers", "3\nALL\n8\n\n1 29 ALL\n\n\n\n\n\n\n99\n");
  const std::vector<std::string> files = {"s_DEMO_001.tda", "s_DEMO_001.sta", "s_DEMO_001.txt"};
  std::map<std::string, std::string> old;
  for (const auto& f : files) old[f] = read_file(c1 / f);
  const auto restore = [&] {
    for (const auto& f : files) {
      write_file(c1 / f, old[f]);
      std::filesystem::remove(c1 / (f + ".part"));
    }
  };
  const std::string collect = python_cmd() + scripts + "/collect.py set > collect.out 2>&1";
  const auto table = [&] {
    shell(collect);
    return read_file(dir / "set" / "results.csv");
  };
  const std::string old_table = table();
  ASSERT_EQ(results_table(dir / "set" / "results.csv")["c1"]["status"], "complete");
  const std::string wuxter = "cd set/cases/c1 && ";
  for (const char* answers : {"six.answers", "wuxter.answers"}) {
    SCOPED_TRACE(answers);
    restore();
    ASSERT_EQ(shell(wuxter + shell_quote(VORK_WUXTER) + " < " + answers + " > w.out 2>&1"), 0);
    const std::string new_table = table();
    ASSERT_EQ(results_table(dir / "set" / "results.csv")["c1"]["status"], "complete");
    if (std::string(answers) == "six.answers") {
      ASSERT_NE(new_table, old_table);
    }
    for (int stop = 1; stop <= 3; ++stop) {
      SCOPED_TRACE(stop);
      restore();
      EXPECT_NE(shell(wuxter + "strace -f -qq -o /dev/null -e trace=rename -e "
                      "inject=rename:error=EINTR:signal=SIGKILL:when=" + std::to_string(stop) +
                      " " + shell_quote(VORK_WUXTER) + " < " + answers + " > w.out 2>&1"),
                0);
      const std::string got = table();
      const auto row = results_table(dir / "set" / "results.csv")["c1"];
      if (stop == 1) {
        EXPECT_EQ(got, old_table) << "the old export whole";
      } else {
        EXPECT_EQ(row.at("status"), "failed");
        EXPECT_TRUE(contains(row.at("reason"), "the files are of different exports"))
            << row.at("reason");
      }
    }
  }
}

// wuxter on a file-size limit (the way a full disk fails a write of the export): its print
// file says the system's reason after the failed write, and the export's files stay as they were.
TEST(LoadCaseCollector, AnExportThatCannotBeWrittenSaysTheSystemsReason) {
  TempDir dir;
  const std::string scripts = shell_quote(kLoadCases.string());
  ASSERT_TRUE(one_barge_case(dir.path()));
  const auto c1 = dir / "set" / "cases" / "c1";
  const std::string data = read_file(c1 / "s_DEMO_001.tda");
  // 64 kB: the print file fits, the export of 137 kB does not
  EXPECT_NE(shell("cd set/cases/c1 && trap '' XFSZ && ulimit -f 64 && " +
                  shell_quote(VORK_WUXTER) + " < wuxter.answers > w.out 2>&1"),
            0);
  const std::string print = read_file(c1 / "prx-DEMO-A1.lis");
  const auto at = print.find("*** ERROR in routine WRIDA. Writing of the files failed");
  ASSERT_NE(at, std::string::npos) << print.substr(print.size() > 2000 ? print.size() - 2000 : 0);
  EXPECT_TRUE(contains(print.substr(at), "SYSTEM REASON: File too large")) << print.substr(at);
  EXPECT_TRUE(read_file(c1 / "s_DEMO_001.tda") == data);
  EXPECT_FALSE(std::filesystem::exists(c1 / "s_DEMO_001.tda.part"));
}

// ---- The queue the tasks of a Slurm submission share -------------------------------------------

// The claim folders of a submission's queue: case -> the task that claimed it, and the status
// its command ended with ("" where it did not end).
std::map<std::string, std::pair<std::string, std::string>> claims_of(
    const std::filesystem::path& tasks) {
  std::map<std::string, std::pair<std::string, std::string>> claims;
  for (const auto& e : std::filesystem::directory_iterator(tasks / "claims")) {
    auto& [task, ended] = claims[e.path().filename().string()];
    task = read_file(e.path() / "task");
    if (std::filesystem::exists(e.path() / "ended")) ended = read_file(e.path() / "ended");
  }
  return claims;
}

// Sixteen tasks racing for a queue of 400 cases: each case is claimed once and run once, by the
// task its claim names, and a task that comes when the queue is empty runs nothing.
TEST(LoadCaseQueue, TasksRacingForTheQueueRunEveryCaseExactlyOnce) {
  TempDir dir;
  std::string queue;
  for (int i = 0; i < 400; ++i) queue += "case" + std::to_string(i) + "\n";
  std::filesystem::create_directories(dir / "tasks" / "claims");
  write_file(dir / "tasks" / "queue.txt", queue);
  // Each command logs its case and task in one write; case77's command fails.
  const std::string task = python_cmd() + shell_quote((kLoadCases / "claim.py").string()) +
                           " tasks t$k sh -c 'echo \"$0 $1\" >> ran.log; [ $0 != case77 ]' {} t$k";
  ASSERT_EQ(shell("for k in $(seq 1 16); do (" + task +
                  "; echo $? > status-t$k) & done; wait"),
            0);
  std::map<std::string, std::vector<std::string>> ran;
  std::istringstream log(read_file(dir / "ran.log"));
  for (std::string c, t; log >> c >> t;) ran[c].push_back(t);
  const auto claims = claims_of(dir / "tasks");
  ASSERT_EQ(claims.size(), 400u);
  ASSERT_EQ(ran.size(), 400u);
  std::map<std::string, int> by_task;
  for (const auto& [c, claim] : claims) {
    ASSERT_EQ(ran[c].size(), 1u) << c << " ran more than once";
    EXPECT_EQ(claim.first, ran[c][0] + "\n") << c;
    EXPECT_EQ(claim.second, c == "case77" ? "1\n" : "0\n") << c;
    ++by_task[ran[c][0]];
  }
  EXPECT_GT(by_task.size(), 1u) << "one task took every case: nothing raced";
  for (const auto& [t, n] : by_task)
    EXPECT_EQ(read_file(dir / ("status-" + t)), t == ran["case77"][0] ? "1\n" : "0\n") << t;
  EXPECT_EQ(shell(python_cmd() + shell_quote((kLoadCases / "claim.py").string()) +
                  " tasks late sh -c 'echo \"$0 late\" >> ran.log' {}"),
            0);
  EXPECT_EQ(claims_of(dir / "tasks"), claims);
  EXPECT_FALSE(contains(read_file(dir / "ran.log"), " late")) << "a case ran twice";
}

// ---- The cluster road through a real Slurm ---------------------------------------------------

// A private Slurm of one node on the loopback address in `root`: started by the test, ended by
// its processes' ids when the test ends, also when one of its checks fails.
class PrivateSlurm {
 public:
  PrivateSlurm(const std::filesystem::path& root, const std::string& options) : root_(root) {
    status_ = shell(python_cmd() + script() + " start " + shell_quote(root.string()) + " " +
                    options + " > " + shell_quote(root.string() + ".out") + " 2>&1");
  }
  ~PrivateSlurm() { shell(python_cmd() + script() + " stop " + shell_quote(root_.string())); }
  PrivateSlurm(const PrivateSlurm&) = delete;
  PrivateSlurm& operator=(const PrivateSlurm&) = delete;
  // 0 when the node is up; 77 when Slurm's programs are not installed; else it cannot start.
  int status() const { return status_; }
  std::string why() const { return read_file(root_.string() + ".out"); }
  // The environment of a client of this Slurm and of nothing else; a client that waits longer
  // than four minutes is ended, so that the test fails and ends the daemons rather than hangs.
  std::string env() const {
    return "timeout 240 env -u SBATCH_PARTITION -u SBATCH_ACCOUNT -u SBATCH_TIMELIMIT SLURM_CONF=" +
           shell_quote((root_ / "slurm.conf").string()) + " ";
  }

 private:
  static std::string script() {
    return shell_quote((kLoadCases / "test" / "private_slurm.py").string());
  }
  std::filesystem::path root_;
  int status_ = -1;
};

// Every column of two tables but the cost of the runs (CPU time and memory differ from run to
// run): the case's status, reason and steps and every statistic of every series.
void expect_same_results(const std::filesystem::path& got, const std::filesystem::path& want) {
  const auto a = results_table(got), b = results_table(want);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, row] : b) {
    ASSERT_EQ(a.count(name), 1u) << name;
    const auto& other = a.at(name);
    EXPECT_EQ(other.size(), row.size()) << name;
    int compared = 0;
    for (const auto& [column, value] : row) {
      if (contains(column, " cpu [s]") || contains(column, " peak memory [MB]")) continue;
      ++compared;
      EXPECT_EQ(other.count(column) ? other.at(column) : "(no column)", value)
          << name << ", " << column;
    }
    EXPECT_GT(compared, 100) << name;
  }
}

// The cases of a submission went out one by one: every case claimed once and ended, by a task of
// the submission; no task ended before the last case was claimed, and none that ran a case later
// than the longest case's time after it (and ten seconds for the scripts and the table on a
// loaded machine: a task that kept a share of cases to itself would take several cases' time).
void expect_shared_out(const std::filesystem::path& set, std::size_t cases) {
  const auto tasks = set / "tasks";
  const auto claims = claims_of(tasks);
  EXPECT_EQ(claims.size(), cases);
  auto last = std::filesystem::file_time_type::min();
  double longest = 0;
  std::map<std::string, int> ran;
  for (const auto& [c, claim] : claims) {
    const std::string task = claim.first.substr(0, claim.first.find('\n'));
    EXPECT_TRUE(std::filesystem::exists(tasks / "done" / task)) << c << " claimed by " << task;
    EXPECT_EQ(claim.second, "0\n") << c;
    ++ran[task];
    last = std::max(last, std::filesystem::last_write_time(tasks / "claims" / c / "task"));
    const std::string status = read_file(set / "cases" / c / "case-status.json");
    double wall = 0;
    for (auto at = status.find("\"wall_s\": "); at != std::string::npos;
         at = status.find("\"wall_s\": ", at + 1))
      wall += std::stod(status.substr(at + 10));
    longest = std::max(longest, wall);
  }
  for (const auto& e : std::filesystem::directory_iterator(tasks / "done")) {
    const std::string task = e.path().filename().string();
    const double after =
        std::chrono::duration<double>(std::filesystem::last_write_time(e.path()) - last).count();
    EXPECT_GE(after, 0) << task << " ended while a case was left";
    if (ran.count(task)) {
      EXPECT_LE(after, longest + 10.0) << task << " of " << ran[task] << " cases";
    }
  }
  EXPECT_GE(ran.size(), 1u);
}

TEST(LoadCaseSlurm, ASetThroughAPrivateSlurmEqualsTheLocalRoadAndItsFailedCasesRunAgain) {
  TempDir dir;
  // Arrays of one task: five cases of two a task would make three tasks, but two CPUs take at most
  // two at once, here in two arrays, which share the cases.
  PrivateSlurm slurm(dir / "slurm", "--cpus 2 --config MaxArraySize=1");
  if (slurm.status() == 77) GTEST_SKIP() << slurm.why();
  ASSERT_EQ(slurm.status(), 0) << "the private Slurm cannot start:\n" << slurm.why();

  write_file(dir / "cases.csv",
             "case,hs,tp,gamma,heading,current,wind,seed,broken_line,fft_power\n"
             "c1,2.0,7.0,2.0,0,0.5,10,1,0,9\n"
             "c2,4.0,9.0,3.3,45,0.8,0,2,0,9\n"
             "c3,3.0,8.0,2.5,90,0.8,15,3,2,9\n"
             "c4,5.0,10.0,3.3,0,1.0,25,4,0,8\n"
             "c5,3.0,8.0,2.5,180,0.2,5,5,1,9\n");
  ASSERT_EQ(shell(run_command("--table cases.csv --set local --jobs 2 > local.out 2>&1")), 0)
      << read_file(dir / "local.out");
  const std::string script =
      slurm.env() + python_cmd() + shell_quote((kLoadCases / "slurm-submit").string()) + " ";
  const std::string build = shell_quote(VORK_BINARY_DIR) + " ";
  const std::string submit = script + build + "set ";
  ASSERT_EQ(shell(submit + "cases.csv --cases-per-task 2 --wait > first.out 2>&1"), 0)
      << read_file(dir / "first.out");
  const std::string said = read_file(dir / "first.out");
  EXPECT_TRUE(contains(said, "5 cases in 2 tasks")) << said;
  EXPECT_TRUE(contains(said, "at most one for each of the partition's 2 CPUs")) << said;
  EXPECT_TRUE(contains(said, "2 job arrays of at most 1 task")) << said;
  expect_same_results(dir / "set" / "results.csv", dir / "local" / "results.csv");
  EXPECT_EQ(read_file(dir / "set" / "failed.txt"), "");
  expect_shared_out(dir / "set", 5);

  // The table is written before the scheduler has let the set's last jobs go (the cancelled
  // collecting job, the tasks' ends): until then a new submission of the set is refused for
  // them, as it should be, so the next one waits for the queue to empty.
  for (int i = 0; i < 600 && shell(slurm.env() + "squeue -h | grep -q .") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

  // A submission the scheduler refuses says so in sbatch's words and leaves the set as it was.
  const std::string table = read_file(dir / "set" / "results.csv");
  const std::string status = read_file(dir / "set" / "cases" / "c1" / "case-status.json");
  EXPECT_EQ(shell(submit + "cases.csv --partition nosuch > refused.out 2>&1"), 2);
  EXPECT_TRUE(contains(read_file(dir / "refused.out"), "Invalid partition name specified"))
      << read_file(dir / "refused.out");
  EXPECT_EQ(read_file(dir / "set" / "results.csv"), table);
  EXPECT_EQ(read_file(dir / "set" / "cases" / "c1" / "case-status.json"), status);

  // The arrays are not held: refused at the collecting job, after the arrays were accepted and
  // their tasks had time to start, the submission cancels them, and the tasks, which wait for the
  // set's job list to name their job, touched nothing but their logs, which go too.
  const auto shim = dir / "shim";
  std::filesystem::create_directories(shim);
  write_file(shim / "sbatch",
             "#!/bin/sh\n"
             "case \"$*\" in *vork-collect*) sleep 3; "
             "echo 'sbatch: error: Batch job submission failed: Job violates accounting/QOS "
             "policy' >&2; exit 1;; esac\n"
             "exec " + shell_quote(shell_output("command -v sbatch")) + " \"$@\"\n");
  std::filesystem::permissions(shim / "sbatch", std::filesystem::perms::owner_all);
  const std::string listing = shell_output("cd set && ls -A");
  EXPECT_EQ(shell("PATH=" + shell_quote(shim.string()) + ":$PATH " + submit +
                  "cases.csv > collector.out 2>&1"),
            2);
  EXPECT_TRUE(contains(read_file(dir / "collector.out"),
                       "sbatch refused the collecting job: sbatch: error: Batch job submission "
                       "failed: Job violates accounting/QOS policy"))
      << read_file(dir / "collector.out");
  EXPECT_EQ(read_file(dir / "set" / "results.csv"), table);
  EXPECT_EQ(read_file(dir / "set" / "cases" / "c1" / "case-status.json"), status);
  EXPECT_EQ(shell_output("cd set && ls -A"), listing);
  for (int i = 0; i < 600 && shell(slurm.env() + "squeue -h | grep -q .") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(shell_output("cd set && ls -A"), listing);

  // c3 made to fail (an unknown group in its system file), and listed in failed.txt: `--failed`
  // runs it alone; its table row says why; the other rows stay.
  const auto sys = dir / "set" / "cases" / "c3" / "sys-DEMO.dat";
  const std::string sound = read_file(sys);
  std::string broken = sound;
  broken.replace(broken.find("LINE CHAR DATA"), 14, "LINE CHAR DATX");
  write_file(sys, broken);
  write_file(dir / "set" / "failed.txt", "c3\n");
  EXPECT_EQ(shell(submit + "--failed --wait > failed.out 2>&1"), 1) << read_file(dir / "failed.out");
  auto rows = results_table(dir / "set" / "results.csv");
  EXPECT_EQ(rows["c3"]["status"], "failed");
  EXPECT_TRUE(contains(rows["c3"]["reason"], "keplan: ")) << rows["c3"]["reason"];
  ASSERT_EQ(rows["c3"].count("b1 r20 c7 Total force Element 1 mean [kN]"), 1u);
  EXPECT_EQ(rows["c3"]["b1 r20 c7 Total force Element 1 mean [kN]"], "");
  EXPECT_EQ(rows["c1"]["status"], "complete");
  EXPECT_EQ(read_file(dir / "set" / "failed.txt"), "c3\n");
  EXPECT_EQ(read_file(dir / "set" / "cases" / "c1" / "case-status.json"), status);

  // Mended, the failed case again, without --wait: the command it prints waits for the table,
  // which is the local road's once more.
  write_file(sys, sound);
  ASSERT_EQ(shell(submit + "--failed > again.out 2>&1"), 0) << read_file(dir / "again.out");
  const std::string again = read_file(dir / "again.out");
  const auto wait_at = again.find("to wait for it: ");
  ASSERT_NE(wait_at, std::string::npos) << again;
  const std::string wait = again.substr(wait_at + 16, again.find('\n', wait_at) - wait_at - 16);
  EXPECT_TRUE(contains(wait, "--wait-for")) << wait;
  EXPECT_EQ(shell(slurm.env() + wait + " > waited.out 2>&1"), 0) << read_file(dir / "waited.out");
  expect_same_results(dir / "set" / "results.csv", dir / "local" / "results.csv");
  EXPECT_EQ(read_file(dir / "set" / "failed.txt"), "");
  for (const char* f : {"tsf-DEMO-A1.ffi", "s_DEMO_001.tda"})
    EXPECT_TRUE(run_result(dir / "set" / "cases" / "c3" / f) ==
                run_result(dir / "local" / "cases" / "c3" / f))
        << f;

  // Cases of very different lengths, a task for each CPU: the long one first, while the other
  // task takes the short ones; the tasks end within a case's time of each other.
  write_file(dir / "mixed.csv", "case,fft_power\na,8\nb,8\nc,16\nd,8\ne,8\nf,8\n");
  ASSERT_EQ(shell(script + build + "mixed mixed.csv --wait > mixed.out 2>&1"), 0)
      << read_file(dir / "mixed.out");
  EXPECT_TRUE(contains(read_file(dir / "mixed.out"),
                       "6 cases in 2 tasks that take them one at a time from a shared queue "
                       "(about 3 a task; a task for each of the partition's 2 CPUs)"))
      << read_file(dir / "mixed.out");
  EXPECT_EQ(read_file(dir / "mixed" / "tasks" / "queue.txt"), "c\na\nb\nd\ne\nf\n");
  expect_shared_out(dir / "mixed", 6);

  // A task cancelled while it runs a case: no task writes the table, the collecting job does,
  // with the case failed and the other cases run by the other task; `--failed` runs it again.
  write_file(dir / "long.csv", "case,fft_power\nlong,17\nshort,8\n");
  ASSERT_EQ(shell(script + build + "killed long.csv --cases-per-task 1 > killed.out 2>&1"), 0)
      << read_file(dir / "killed.out");
  const auto claim = dir / "killed" / "tasks" / "claims" / "long" / "task";
  bool cancelled = false;
  for (int i = 0; i < 600 && !cancelled; ++i) {
    std::string task = std::filesystem::exists(claim) ? read_file(claim) : "";
    if (!task.empty() && task.back() == '\n') {
      task.pop_back();
      cancelled = shell(slurm.env() + "scancel " + task) == 0;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ASSERT_TRUE(cancelled) << read_file(dir / "killed.out");
  EXPECT_EQ(shell(script + "--wait-for killed > waited.out 2>&1"), 1)
      << read_file(dir / "waited.out");
  rows = results_table(dir / "killed" / "results.csv");
  EXPECT_EQ(rows["long"]["status"], "failed");
  EXPECT_TRUE(contains(rows["long"]["reason"], "no status file")) << rows["long"]["reason"];
  EXPECT_EQ(rows["short"]["status"], "complete") << rows["short"]["reason"];
  EXPECT_EQ(read_file(dir / "killed" / "failed.txt"), "long\n");
  EXPECT_EQ(claims_of(dir / "killed" / "tasks")["long"].second, "");
  EXPECT_EQ(shell(script + build + "killed --failed --wait > rerun.out 2>&1"), 0)
      << read_file(dir / "rerun.out");
  rows = results_table(dir / "killed" / "results.csv");
  EXPECT_EQ(rows["long"]["status"], "complete") << rows["long"]["reason"];
  EXPECT_EQ(rows["long"]["steps computed"], "131072");
}

// ---- A model of the user's own: the crane lift (system LIFT) -----------------------------------

// The template of a model as docs/load-cases.md says to make one: the crane lift's system file
// (two bodies, the barge and the module, and the lift wire between them), its command file and
// run parameters (256 steps of 0.1 s), the answers of the set's wuxter, and VORK_DEF.DAT.
void make_lift_template(const std::filesystem::path& t) {
  const auto lift = std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / "crane-lift";
  std::filesystem::create_directories(t);
  for (const char* f : {"sys-LIFT.dat", "static.cmd"})
    std::filesystem::copy_file(lift / f, t / f);
  std::string runpar = read_file(lift / "lift.runpar");
  const std::string steps = "number_simulation_steps = 4096";
  ASSERT_NE(runpar.find(steps), std::string::npos);
  runpar.replace(runpar.find(steps), steps.size(), "number_simulation_steps = 256");
  write_file(t / "lift.runpar", runpar);
  std::filesystem::copy_file(kLoadCases / "base" / "wuxter.answers", t / "wuxter.answers");
  write_file(t / "VORK_DEF.DAT", "\nLIFT\nA1\nstatic.cmd\nlift.runpar\n");
}

// The (body, response, channel) of the series columns of a table's header, and of the series a
// case's export names.
std::set<std::string> table_series(const std::filesystem::path& csv) {
  std::set<std::string> keys;
  std::istringstream header(read_file(csv).substr(0, read_file(csv).find('\n')));
  for (std::string column; std::getline(header, column, ',');)
    if (column.starts_with("b") && contains(column, " mean ["))
      keys.insert(column.substr(0, column.find(' ', column.find(" c") + 1)));
  return keys;
}
std::set<std::string> export_series(const std::filesystem::path& txt) {
  std::set<std::string> keys;
  std::istringstream in(read_file(txt));
  std::string b, r;
  for (std::string line; std::getline(in, line);) {
    const auto value = [&] { return std::to_string(std::stoi(line.substr(line.find(':') + 1))); };
    if (line.starts_with("** Body number")) b = value();
    if (line.starts_with("** Response number")) r = value();
    if (line.starts_with("** Channel number")) keys.insert("b" + b + " r" + r + " c" + value());
  }
  return keys;
}

// A set of the crane lift, whose system is LIFT, by every script of the road: make_cases from
// its template, run on the local cores, slurm-submit through a private Slurm (a submission whose
// every job was cancelled before a case ran, then `--failed`, which collects it first); every
// case complete, the table's series those the lift's export names, the module's and the
// wire's among them, and the two roads' tables equal. A template without VORK_DEF.DAT is refused,
// and a case folder of another system in the set is failed with the reason.
TEST(LoadCaseModel, ASetOfTheCraneLiftRunsOnEveryRoadWithTheLiftsOwnSeries) {
  TempDir dir;
  make_lift_template(dir / "lift");
  write_file(dir / "cases.csv",
             "case,hs,tp,heading,wind,current,seed\n"
             "H_z90_d135_s1,2.5,8.0,135,10,0.5,1\n"
             "H_z0_s2,2.0,7.0,0,5,0.3,2\n"
             "H_z45_s3,1.5,9.0,45,0,0.0,3\n");
  ASSERT_EQ(shell(run_command("--template lift --table cases.csv --set local --jobs 2 > "
                              "local.out 2>&1")),
            0)
      << read_file(dir / "local.out");
  EXPECT_TRUE(contains(read_file(dir / "local.out"), "3 of 3 cases complete"))
      << read_file(dir / "local.out");
  auto rows = results_table(dir / "local" / "results.csv");
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& [name, row] : rows) {
    EXPECT_EQ(row.at("status"), "complete") << name << ": " << row.at("reason");
    EXPECT_EQ(row.at("steps computed"), "256") << name;
    EXPECT_TRUE(std::filesystem::exists(dir / "local" / "cases" / name / "prx-LIFT-A1.lis"));
  }
  const auto series = table_series(dir / "local" / "results.csv");
  EXPECT_EQ(series, export_series(dir / "local" / "cases" / "H_z0_s2" / "s_LIFT_001.txt"));
  EXPECT_TRUE(series.count("b2 r29 c3")) << "the module's heave";
  EXPECT_TRUE(std::any_of(series.begin(), series.end(),
                          [](const std::string& k) { return k.starts_with("b2 r21 "); }))
      << "the wire's force on the module";
  // The heading turned the waves, the wind and the current of the case's system file.
  const std::string sys = read_file(dir / "local" / "cases" / "H_z90_d135_s1" / "sys-LIFT.dat");
  EXPECT_TRUE(contains(sys, "\n2.5 8.0 3.3\n")) << "the sea";
  EXPECT_TRUE(contains(sys, "\n135.0 2.0 1\n")) << "the waves' direction";
  EXPECT_TRUE(contains(sys, "\n150.0 0.025 0.125 10.0 20.0 0.002\n")) << "the wind";

  PrivateSlurm slurm(dir / "slurm", "--cpus 2");
  if (slurm.status() == 77) GTEST_SKIP() << "the Slurm road: " << slurm.why();
  ASSERT_EQ(slurm.status(), 0) << "the private Slurm cannot start:\n" << slurm.why();
  const std::string script = slurm.env() + python_cmd() +
                             shell_quote((kLoadCases / "slurm-submit").string()) + " " +
                             shell_quote(VORK_BINARY_DIR) + " ";
  // Held, then every job cancelled (the collecting job first): no case ran, no table.
  ASSERT_EQ(shell(script + "--template lift set cases.csv -- --hold > held.out 2>&1"), 0)
      << read_file(dir / "held.out");
  std::istringstream jobs(read_file(dir / "set" / "slurm-jobs"));
  std::vector<std::string> ids;
  for (std::string j; jobs >> j;) ids.push_back(j);
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(shell(slurm.env() + "scancel " + ids.back()), 0);
  for (std::size_t k = 0; k + 1 < ids.size(); ++k)
    EXPECT_EQ(shell(slurm.env() + "scancel " + ids[k]), 0);
  for (int i = 0; i < 600 && shell(slurm.env() + "squeue -h | grep -q .") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(dir / "set" / "failed.txt"));
  ASSERT_EQ(shell(script + "set --failed --wait > failed.out 2>&1"), 0)
      << read_file(dir / "failed.out");
  EXPECT_TRUE(contains(read_file(dir / "failed.out"), "3 cases in")) << read_file(dir / "failed.out");
  expect_same_results(dir / "set" / "results.csv", dir / "local" / "results.csv");
  EXPECT_EQ(read_file(dir / "set" / "failed.txt"), "");

  // A template without its defaults file, or without the group of a column, is refused; a case
  // of another system in the set is failed with the reason, and the lift's cases stay complete.
  const struct {
    const char* name;
    void (*damage)(const std::filesystem::path&);
    const char* message;
  } refused[] = {
      {"nodef", [](const std::filesystem::path& t) { std::filesystem::remove(t / "VORK_DEF.DAT"); },
       "VORK_DEF.DAT cannot be read"},
      // a column whose group the template's system has not is refused, not left out
      {"nowind",
       [](const std::filesystem::path& t) {
         std::string calm = read_file(t / "sys-LIFT.dat");
         calm.replace(calm.find("\nWIND SPEC\n"), 11, "\nWINX SPEC\n");
         write_file(t / "sys-LIFT.dat", calm);
       },
       "column 'wind' edits the group WIND SPEC, which the template's system file has not"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    const std::string name = r.name;
    std::filesystem::copy(dir / "lift", dir / name);
    r.damage(dir / name);
    EXPECT_EQ(shell(python_cmd() + shell_quote((kLoadCases / "make_cases.py").string()) +
                    " cases.csv " + name + "set " + name + " > refused.out 2>&1"),
              1);
    EXPECT_TRUE(contains(read_file(dir / "refused.out"), r.message)) << read_file(dir / "refused.out");
    EXPECT_FALSE(std::filesystem::exists(dir / (name + "set")));
  }
  write_file(dir / "demo.csv", "case,fft_power\ndemo,6\n");
  ASSERT_EQ(shell(python_cmd() + shell_quote((kLoadCases / "make_cases.py").string()) +
                  " demo.csv demo > /dev/null"),
            0);
  std::filesystem::rename(dir / "demo" / "cases" / "demo", dir / "local" / "cases" / "demo");
  EXPECT_EQ(shell(python_cmd() + shell_quote((kLoadCases / "collect.py").string()) +
                  " local > collect.out 2>&1"),
            1);
  rows = results_table(dir / "local" / "results.csv");
  EXPECT_EQ(rows["demo"]["status"], "failed");
  EXPECT_TRUE(contains(rows["demo"]["reason"], "names the system DEMO, not the set's LIFT"))
      << rows["demo"]["reason"];
  EXPECT_EQ(rows["H_z0_s2"]["status"], "complete");
}


// The local road's table against the chain of a case by hand (make_cases.py, run_case.py for
// each case, collect.py) on the barge and on the crane lift: every cell the same but the runs'
// CPU times and memory; and the rows `run`'s workers read as each case ended are the rows
// collect.py reads from the set afterwards, byte for byte.
TEST(LoadCaseSet, TheWorkersTableEqualsTheChainPerCaseCellForCell) {
  TempDir dir;
  make_lift_template(dir / "lift");
  const struct {
    const char* name;
    std::string template_option;
    std::string table;
  } models[] = {
      {"barge", "",
       "case,hs,tp,heading,current,wind,seed,broken_line,fft_power\n"
       "a,2.0,7.0,0,0.5,10,1,0,9\nb,4.0,9.0,45,0.8,0,2,0,10\nc,3.0,8.0,90,0.8,15,3,2,8\n"
       "d,5.0,10.0,270,1.0,25,4,4,9\ne,4.0,9.0,180,0.2,20,5,0,8\n"},
      {"lift", " --template lift",
       "case,hs,tp,heading,seed\nl1,2.5,8.0,135,1\nl2,2.0,7.0,0,2\nl3,1.5,9.0,45,3\n"},
  };
  const std::string scripts = shell_quote(kLoadCases.string());
  for (const auto& m : models) {
    SCOPED_TRACE(m.name);
    const std::string name = std::string(m.name) + "-set";
    write_file(dir / (name + ".csv"), m.table);
    ASSERT_EQ(shell(run_command("--table " + name + ".csv --set " + name + " --jobs 3" +
                                m.template_option + " > run.out 2>&1")),
              0)
        << read_file(dir / "run.out");
    const std::string by_workers = read_file(dir / name / "results.csv");
    ASSERT_EQ(shell(python_cmd() + scripts + "/collect.py " + name + " > collect.out 2>&1"), 0)
        << read_file(dir / "collect.out");
    EXPECT_EQ(read_file(dir / name / "results.csv"), by_workers);

    const std::string chain = name + "-chain";
    ASSERT_EQ(shell(python_cmd() + scripts + "/make_cases.py " + name + ".csv " + chain +
                    (m.template_option.empty() ? "" : " lift") + " > /dev/null"),
              0);
    for (const auto& c : std::filesystem::directory_iterator(dir / chain / "cases"))
      ASSERT_EQ(shell(python_cmd() + scripts + "/run_case.py " + shell_quote(c.path().string()) +
                      " " + shell_quote(VORK_BINARY_DIR)),
                0)
          << c.path();
    ASSERT_EQ(shell(python_cmd() + scripts + "/collect.py " + chain + " > collect.out 2>&1"), 0)
        << read_file(dir / "collect.out");
    expect_same_results(dir / name / "results.csv", dir / chain / "results.csv");
  }
}

// ---- A template made of a finished case, a stop of `run`, another case's files ---------------

// Whether a program of the chain runs in a folder under `cases`.
bool program_runs_under(const std::filesystem::path& cases) {
  const std::string root = std::filesystem::weakly_canonical(cases).string() + "/";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec2;
    const std::string cwd = std::filesystem::read_symlink(e.path() / "cwd", ec2).string();
    if (ec2 || !cwd.starts_with(root)) continue;
    const std::string exe = std::filesystem::read_symlink(e.path() / "exe", ec2).filename();
    if (!ec2 && (exe == "keplan" || exe == "ruvota" || exe == "wuxter")) return true;
  }
  return false;
}

// A template made by copying a case folder that ran (its status file, print files, initial
// condition, pregenerated data and time series files, exports and defaults file): the cases made
// from it carry none of its results, so that a case that never ran is never complete, and a run
// stopped on the way leaves the cases it did not run failed.
TEST(LoadCaseSet, ATemplateOfAFinishedCaseMakesNoCaseCompleteThatDidNotRun) {
  TempDir dir;
  ASSERT_TRUE(one_barge_case(dir.path()));
  const std::string scripts = shell_quote(kLoadCases.string());
  ASSERT_EQ(shell("cp -a set/cases/c1 done"), 0);
  ASSERT_TRUE(std::filesystem::exists(dir / "done" / "case-status.json"));
  write_file(dir / "three.csv", "case,hs,fft_power\nk1,2.0,8\nk2,3.0,8\nk3,4.0,8\n");
  ASSERT_EQ(shell(python_cmd() + scripts + "/make_cases.py three.csv made done > made.out 2>&1"),
            0)
      << read_file(dir / "made.out");
  const std::string made = read_file(dir / "made.out");
  for (const char* f : {"case-status.json", "s_DEMO_001.tda", "prx-DEMO-A1.lis",
                        "tsf-DEMO-A1.ffi", "ini-DEMO-A1.qob", "pre-DEMO-A1.qob"}) {
    EXPECT_TRUE(contains(made, f)) << f << "\n" << made;
    EXPECT_FALSE(std::filesystem::exists(dir / "made" / "cases" / "k2" / f)) << f;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "made" / "cases" / "k2" / "VORK_DEF.DAT"));
  EXPECT_EQ(shell(python_cmd() + scripts + "/collect.py made > collect.out 2>&1"), 1);
  EXPECT_TRUE(contains(read_file(dir / "collect.out"), "0 of 3 cases complete"))
      << read_file(dir / "collect.out");

  // Run from that template, and stopped while its first case runs: the cases it did not end
  // are failed, and `--failed` ends them.
  const auto set = dir / "stopped";
  const std::string command = "exec " + run_command("--table three.csv --template done --set " +
                                                    shell_quote(set.string()) + " --jobs 1") +
                              " > stopped.out 2>&1";
  const pid_t run = fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!program_runs_under(set / "cases") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ::kill(run, SIGTERM);
  int raw = 0;
  ASSERT_EQ(waitpid(run, &raw, 0), run);
  EXPECT_FALSE(program_runs_under(set / "cases"));
  EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGTERM) << read_file(dir / "stopped.out");
  const auto table = results_table(set / "results.csv");
  ASSERT_EQ(table.size(), 3u) << read_file(dir / "stopped.out");
  int complete = 0;
  for (const auto& [name, row] : table) {
    const bool ended =
        std::filesystem::exists(set / "local-tasks" / "claims" / name / "ended");
    if (row.at("status") == "complete") ++complete;
    EXPECT_TRUE(row.at("status") != "complete" || ended) << name;
  }
  EXPECT_LT(complete, 3);
  EXPECT_EQ(shell(run_command("--set " + shell_quote(set.string()) +
                              " --failed > again.out 2>&1")),
            0)
      << read_file(dir / "again.out");
}

// SIGTERM, SIGHUP and SIGINT to `run`'s process alone, as a case's program starts and while
// cases run: `run` ends only once every program of the set has ended, names the signal and the
// cases left, and `run --failed` completes the set at once.
TEST(LoadCaseSet, AStopOfRunEndsItsProgramsAndFailedCompletesTheSet) {
  TempDir dir;
  write_file(dir / "six.csv",
             "case,hs,fft_power\ns1,2.0,11\ns2,3.0,11\ns3,4.0,11\ns4,2.5,11\ns5,3.5,11\n"
             "s6,1.5,11\n");
  int trial = 0, stopped = 0;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    for (const int delay_ms : {0, 150}) {
      SCOPED_TRACE(testing::Message() << "signal " << signal << " after " << delay_ms << " ms");
      const auto set = dir / ("set" + std::to_string(++trial));
      const std::string command =
          "exec " + run_command("--table six.csv --set " + shell_quote(set.string()) +
                                " --jobs 2") +
          " > stop.out 2>&1";
      const pid_t run = fork();
      ASSERT_GE(run, 0);
      if (run == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!program_runs_under(set / "cases") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      ::kill(run, signal);
      int raw = 0;
      ASSERT_EQ(waitpid(run, &raw, 0), run);
      EXPECT_FALSE(program_runs_under(set / "cases"));
      const std::string out = read_file(dir / "stop.out");
      if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) continue;  // it had ended every case
      ++stopped;
      EXPECT_EQ(WEXITSTATUS(raw), 128 + signal) << out;
      const char* name = signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "SIGINT";
      EXPECT_TRUE(contains(out, std::string("run: stopped by ") + name)) << out;
      EXPECT_TRUE(contains(out, "left unfinished")) << out;
      const std::string again = run_command("--set " + shell_quote(set.string()) +
                                            " --failed > again.out 2>&1");
      EXPECT_EQ(shell(again), 0) << read_file(dir / "again.out");
      const auto table = results_table(set / "results.csv");
      ASSERT_EQ(table.size(), 6u);
      for (const auto& [name, row] : table)
        EXPECT_EQ(row.at("status"), "complete") << name << ": " << row.at("reason");
    }
  // (a run may end every case before a signal that comes late; most are stopped on the way)
  EXPECT_GE(stopped, 3);
}

// Another case's files in a case of a complete set: its export (and sums) alone, or every file
// of it, status file and all. The case is failed, its cells never the other case's. A sums
// file whose up-crossings are changed by hand is not taken: the cells are those of the samples.
TEST(LoadCaseCollector, AnotherCasesFilesFailTheCaseAndDamagedCrossingsAreNotTaken) {
  TempDir dir;
  const std::string scripts = shell_quote(kLoadCases.string());
  write_file(dir / "cases.csv", "case,fft_power,heading\nc1,9,0\nc2,9,90\n");
  ASSERT_EQ(shell(python_cmd() + scripts + "/make_cases.py cases.csv set > /dev/null"), 0);
  for (const char* c : {"c1", "c2"})
    ASSERT_EQ(shell(python_cmd() + scripts + "/run_case.py set/cases/" + c + " " +
                    shell_quote(VORK_BINARY_DIR) + " > /dev/null"),
              0);
  ASSERT_EQ(shell(python_cmd() + scripts + "/collect.py set > /dev/null"), 0);
  const auto truth = results_table(dir / "set" / "results.csv");
  ASSERT_EQ(truth.at("c1").at("reason"), "");
  const std::string sums = read_file(dir / "set" / "cases" / "c1" / "s_DEMO_001.sta");
  // the up-crossings of record 4, the last field of its line
  const std::size_t line = sums.find("\n        4 ");
  ASSERT_NE(line, std::string::npos) << sums;
  const std::size_t end = sums.find('\n', line + 1), field = sums.rfind(' ', end) + 1;
  std::string one_digit = sums, huge = sums;
  one_digit[end - 1] = one_digit[end - 1] == '9' ? '0' : one_digit[end - 1] + 1;
  huge.replace(field, end - field, "1E20");
  const struct {
    const char* name;
    std::string damage;  // a shell command in the damaged set's folder
    const char* reason;  // the start of c1's reason; "" where c1 stays complete
  } damages[] = {
      {"c2's export", "cp cases/c2/s_DEMO_001.* cases/c1/", "results unreadable: "},
      {"c2's data and information files, c1's sums",
       "cp cases/c2/s_DEMO_001.tda cases/c2/s_DEMO_001.txt cases/c1/", "results unreadable: "},
      {"every file of c2", "cp cases/c2/* cases/c1/", "no status file of its own"},
      {"c2's status file", "cp cases/c2/case-status.json cases/c1/", "no status file of its own"},
      {"a digit of the crossings", "", "statistics from the samples: "},
      {"crossings of 1E20", "", "statistics from the samples: "},
  };
  int k = 0;
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    const std::string copy = "damaged" + std::to_string(++k);
    ASSERT_EQ(shell("cp -a set " + copy), 0);
    if (k == 5) write_file(dir / copy / "cases" / "c1" / "s_DEMO_001.sta", one_digit);
    if (k == 6) write_file(dir / copy / "cases" / "c1" / "s_DEMO_001.sta", huge);
    if (!d.damage.empty()) {
      ASSERT_EQ(shell("cd " + copy + " && " + d.damage), 0);
    }
    shell(python_cmd() + scripts + "/collect.py " + copy + " > collect.out 2>&1");
    const auto table = results_table(dir / copy / "results.csv");
    const auto& c1 = table.at("c1");
    EXPECT_EQ(c1.at("reason").rfind(d.reason, 0), 0u) << c1.at("reason");
    if (std::string(d.reason).starts_with("statistics")) {
      EXPECT_EQ(c1.at("status"), "complete");
      for (const auto& [column, cell] : truth.at("c1")) {
        if (column != "reason") {
          EXPECT_EQ(c1.at(column), cell) << column;
        }
      }
    } else {
      EXPECT_EQ(c1.at("status"), "failed");
      for (const auto& [column, cell] : c1) {
        if (column.find(" mean [") != std::string::npos) {
          EXPECT_EQ(cell, "") << column;
        }
      }
    }
    ASSERT_EQ(table.count("c2"), 1u) << read_file(dir / "collect.out");
    // (c2's cells: the columns of c1's own series names stay blank in c2's row)
    for (const auto& [column, cell] : truth.at("c2")) {
      if (cell.empty()) continue;
      const auto got = table.at("c2").find(column);
      EXPECT_TRUE(got != table.at("c2").end() && got->second == cell) << column;
    }
  }
}

}  // namespace
