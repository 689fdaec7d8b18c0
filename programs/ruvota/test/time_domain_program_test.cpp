// Runs of the time-domain program on the bundled barge, whose initial condition file the static
// program writes once for the whole test program: the phase rule of the main menu, reading the
// initial condition file again, the items whose parts are not built yet refusing (interactively
// and in batch, with the status lines and the error termination), the CPU-time log, and initial
// condition files that are not of this system or not the suite's at all.
#include "programs/ruvota/time_domain_program.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "platform/fio/fio.h"
#include "programs/ruvota/test/print_order.h"

namespace vork {
namespace {

using namespace testing;

const std::string kRuvota = VORK_PROGRAM;

// The exit banners shared with the other end-to-end runs (programs/test/data/ruvota).
std::string banner(const std::string& name) {
  return read_file(
      (std::filesystem::path(VORK_TEST_DATA) / "../../../test/data/ruvota" / name).lexically_normal());
}

// The barge's initial condition file as the static program writes it for the system identifier
// `sysid` (from sys-<sysid>.dat), made once per identifier.
const std::string& barge_initial_condition(const std::string& sysid) {
  return example_initial_condition(VORK_KEPLAN, "sys-DEMO.dat", sysid);
}

// The defaults file of an interactive run with the identifiers TEST and A1, and the barge's
// initial condition file under that run's default name.
void interactive_barge(const TempDir& dir) {
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  write_file(dir / "ini-TEST-A1.qob", barge_initial_condition("TEST"));
}

// The CPU seconds of a CPU-time log (F10.3 after the 38-character row text) masked as "#.###".
std::string masked(const std::string& text) {
  static const std::regex seconds("(\n     [A-Z][A-Z ]{37}) {0,5}[0-9]+\\.[0-9]{3}(?=\n)");
  return std::regex_replace(text, seconds, "$1     #.###");
}

// The log as its layout gives it, every value masked.
std::string cpu_log() {
  const char* rows[] = {"READ INITIAL CONDITION FILE           ",
                        "DEFINE PARAMETERS IN DYNAMIC ANALYSIS ",
                        "INITIALIZE FOR TIME DOMAIN SIMULATION ",
                        "TIME DOMAIN SIMULATION                ",
                        "MISCELLANEOUS                         "};
  const std::string rule = "     " + std::string(48, '-') + "\n";
  std::string log = "\n\n     CPU  TIME  LOG  SECONDS     R U V O T A\n" + rule;
  for (const char* row : rows) log += "     " + std::string(row) + "     #.###\n";
  log += rule + "     TOTAL" + std::string(33, ' ') + "     #.###\n     " + std::string(48, '=') +
         "\n\n";
  return log;
}

using testing::expect_in_order;

const std::string kOrder =
    "\n*** ERROR ***\nThe menu must be given in the specified order\n\n";
const std::string kDefaultOne = " I->  Select option (  1 ) : ";
const std::string kDefaultTerminate = " I->  Select option ( 99 ) : ";

std::string status_line(const std::string& text) {
  return "@STATUS \"" + text + "\"         0          0\n";
}

// Items out of order are refused on the terminal and the print file; the next default follows
// the last item done (1 after a refused item 3, Terminate after a refused item 4).
TEST(RuvotaRun, PhaseRuleRefusesItemsOutOfOrder) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(kRuvota, {}, "\n3\n4\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  expect_in_order(r.output, {kDefaultOne, kOrder, kDefaultOne, kOrder, kDefaultTerminate,
                             "MODULE SUCCESSFULLY TERMINATED"});
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  expect_in_order(print, {kOrder, kOrder});
  EXPECT_TRUE(ends_with(masked(r.output), cpu_log() + banner("exit_success.lis") +
                                              "\n     PRINT FILE IS :\n     prd-TEST-A1.lis\n"))
      << r.output;
}

// In a batch run the refusal ends the run: the item's status line, the error termination and a
// non-zero exit status.
TEST(RuvotaRun, PhaseRuleEndsABatchRun) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\nTEST\nA1\n");
  const auto r = run_program(kRuvota, {}, "\n3\n");
  EXPECT_NE(r.status, 0);
  expect_in_order(r.output, {status_line("Initialize simulation         "),
                             " *** ERROR *** during RUVOTA simulation\n",
                             status_line("FINISHED - ERROR TERMINATION")});
  EXPECT_TRUE(ends_with(r.output, status_line("FINISHED - ERROR TERMINATION")));
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  expect_in_order(print, {kOrder, " *** ERROR RETURN FROM ROUTINE - RUVOTA\n"
                                  " *** AT OR NEAR LABEL 1010, IERR =   -1   ***\n",
                          "MODULE TERMINATED WITH ERROR"});
}

// Item 1 reads the barge (the default then moves on to item 2); item 1 again warns that the data
// read is overwritten; item 2 takes the default main analysis, method and storage parameters
// (the barge's sea and wind by FFT, the filter menu's default); item 3 then pregenerates the sea
// and wind, the drift force for each of the drift table's directions, and the run ends normally.
TEST(RuvotaRun, ReadAgainWarnsThenTheInitialisationItemRuns) {
  TempDir dir;
  interactive_barge(dir);
  // Item 1 twice, item 2 with the default main analysis, method and storage parameters, item 3
  // with the generated wind, then the exit.
  const auto r = run_program(kRuvota, {}, "\n1\n1\n\nY\n\nY\n\nY\n\n\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string warning = "\n*** WARNING ***\nAll previous read data is now overwritten\n";
  const std::string read = "Initial condition is successfully read from :";
  expect_in_order(r.output, {kDefaultOne, read, " I->  Select option (  2 ) : ", warning, read,
                             " I->  Select option (  2 ) : ", "== STORAGE PARAMETERS ==",
                             " I->  Select option (  3 ) : ",
                             "has been opened as PREGENERATED DATA FILE",
                             "Calculating 1st order wave force for direction   1 of   3 for BARGE",
                             "Calculating drift force. Spectrum 1 Dir.   1 of   7 for BARGE",
                             "Calculating drift force. Spectrum 1 Dir.   7 of   7 for BARGE",
                             "MODULE SUCCESSFULLY TERMINATED"});
  EXPECT_EQ(r.output.find("*** ERROR"), std::string::npos) << r.output;
  EXPECT_NE(masked(r.output).find(cpu_log()), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "pre-TEST-A1.qob"));
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  expect_in_order(print, {read, warning, read,
                          "== SET SIMULATION PARAMETERS ==", "== MAIN ANALYSIS PARAMETERS ==",
                          "     Simulation method for waves . . . . - METWAV =   1 - By FFT",
                          "     Simulation method for wind. . . . . - METWIN =   1 - By FFT",
                          "     Maximum number of time steps. . . . - NTMAX  =       2048",
                          "     Time step . . . . . . . . . . . . . - DT     = 0.5000      (s)",
                          "     Method for filtering. . . . . . . . - LFILT  =   2 - Blocked filter",
                          "== CALCULATION PARAMETERS ==", "== METHOD PARAMETERS ==",
                          "== STORAGE PARAMETERS ==",
                          "GLOBAL POSITION is stored for the following bodies and modes:"});
  EXPECT_EQ(print.find("*** ERROR"), std::string::npos);
  EXPECT_TRUE(ends_with(masked(print), cpu_log() + banner("exit_success.lis")))
      << print;
}

// A run-parameter file on line 5 runs unattended: item 1 reads the barge and then the
// run-parameter file, whose absence or bad line ends item 1 with the reader's message; without
// an initial condition file item 1 fails at once. Each ends with the error termination, its
// status lines and a non-zero exit status; nothing is asked and no time series file is made.
TEST(RuvotaRun, UnattendedRunEndsInErrorWhenAPartRefuses) {
  struct Case {
    bool with_file;
    const char* runpar;  // nullptr: no run-parameter file
    std::vector<std::string> print;
  };
  const std::vector<Case> cases = {
      {false, nullptr, {}},
      {true, nullptr,
       {"\n\n     Error OPENing file runpar.txt\n", " *** AT OR NEAR LABEL 1200, IERR =   -1   ***\n"}},
      {true, "; batch\nTIME_STEP = 0.2\nstore_everything = 1\n",
       {"While reading file 'runpar.txt' line   3 : Unknown property 'store_everything'\n",
        " *** AT OR NEAR LABEL  300, IERR =   -5   ***\n",
        " *** AT OR NEAR LABEL 1200, IERR =   -1   ***\n"}},
      // Item 2 refuses a time step of 0 given as a key, naming the key, its limits and the line
      // of the file that gave it.
      {true, "power_of_2_fft = 14\ntime_step = 0\n",
       {"== MAIN ANALYSIS PARAMETERS ==", "NFFT   =  14",
        " *** ERROR, Run parameter 'time_step' = 0 : allowed are above 0 to 100\n"
        "     line 2 of file 'runpar.txt'\n",
        " *** ERROR RETURN FROM ROUTINE - DEFANA\n", " *** AT OR NEAR LABEL 2000, IERR =   -1   ***\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.print.empty() ? "no initial condition file" : c.print.front());
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
    if (c.with_file) write_file(dir / "ini-TEST-A1.qob", barge_initial_condition("TEST"));
    if (c.runpar != nullptr) write_file(dir / "runpar.txt", c.runpar);
    const auto r = run_program(kRuvota, {}, "");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.output.find("Select option"), std::string::npos);
    expect_in_order(r.output, {status_line("Read initial condition file   "),
                               " *** ERROR *** during RUVOTA simulation\n", "EXIT FROM",
                               "MODULE TERMINATED WITH ERROR"});
    EXPECT_TRUE(ends_with(r.output, status_line("FINISHED - ERROR TERMINATION"))) << r.output;
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    expect_in_order(print, c.print);
    EXPECT_TRUE(ends_with(masked(print), cpu_log() + banner("exit_error.lis")));
    std::vector<std::string> made;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      made.push_back(e.path().filename().string());
    EXPECT_EQ(made.size(), 2u + c.with_file + (c.runpar != nullptr));
  }
}

// The demo's run-parameter file (with 2^8 steps) runs every item unattended: the sea, the wind
// and the drift force of the barge pregenerated, the time loop through all its steps with the
// drift, wind and mooring forces, the time series file written, the run ended normally.
TEST(RuvotaRun, UnattendedRunSimulatesTheBarge) {
  TempDir dir;
  write_file(dir / "ini-TEST-A1.qob", barge_initial_condition("TEST"));
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 8"}),
                               .sysid = "TEST",
                               .runpar_file = "runpar.txt"}
                     .run(kRuvota);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("*** ERROR"), std::string::npos) << r.output;
  expect_in_order(r.output, {status_line("Initialize simulation         "),
                             status_line("Time domain simulation        "),
                             "MODULE SUCCESSFULLY TERMINATED"});
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  EXPECT_EQ(print.find("*** ERROR"), std::string::npos) << print;
  expect_in_order(print, {"== TIME DOMAIN SIMULATION ==", "TIME DOMAIN SIMULATION"});
  // The positions, forces and wave elevation of 256 steps: several single-precision blocks.
  ASSERT_TRUE(std::filesystem::exists(dir / "tsf-TEST-A1.ffi"));
  EXPECT_GT(std::filesystem::file_size(dir / "tsf-TEST-A1.ffi"), 256u * 4 * 20);
}

// The start of a run as the demo types it (items 1 and 2, then Terminate) in a work space of
// 400 megabytes: the run ends normally having made the system map only a small part of the
// work space's pages. The work space is cleared whole several times before the run has used
// much of it; a clear that read or wrote the untouched pages would map every one of them (some
// 98,000 pages, a quarter of a second), on every start of every load case.
TEST(RuvotaRun, StartInALargeWorkSpaceMapsFewOfItsPages) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nDEMO\nA1\n");
  write_file(dir / "ini-DEMO-A1.qob", barge_initial_condition("DEMO"));
  constexpr long kWorkSpacePages = 400L * 1000 * 1000 / 4096;
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto r = run_program(kRuvota, {}, read_file(example_file("ruvota.answers")),
                             {{"VORK_MEM", "400"}});
  getrusage(RUSAGE_CHILDREN, &after);
  ASSERT_EQ(r.status, 0) << r.output;
  expect_in_order(r.output, {kDefaultOne, "MAIN ANALYSIS PARAMETERS", " I->  Select option (  3 ) : ",
                             "MODULE SUCCESSFULLY TERMINATED"});
  const std::string print = read_file(dir / "prd-DEMO-A1.lis");
  EXPECT_EQ(print.find("*** ERROR"), std::string::npos) << print;
  // The shell, env and the program together: about 1,000 pages, some 26,000 in the sanitizer
  // build (its shadow of the work space); a clear that touched every page, over 98,000.
  EXPECT_LT(after.ru_minflt - before.ru_minflt, kWorkSpacePages / 2);
}

// A run-parameter file whose line would change the run otherwise than it says (a "/" in a value,
// text after it, a storage mark of 2, a negative clutch, a key given twice) ends the run before
// anything is computed, the line, the key and what it allows on the print file.
TEST(RuvotaRun, RunParameterLinesThatWouldChangeTheRunAreRefused) {
  const std::string runpar = read_file(example_file("ruvota.runpar"));
  const int lines = static_cast<int>(std::count(runpar.begin(), runpar.end(), '\n'));
  struct Case {
    const char* added;
    std::string message;
  };
  const std::string at = "While reading file 'runpar.txt' line" + std::to_string(lines + 1).insert(0, 4 - std::to_string(lines + 1).size(), ' ');
  for (const Case& c :
       {Case{"time_step = 1/2", at + " : Error reading property 'time_step' a \"/\" is not a value; one value is allowed"},
        Case{"number_clutch_steps = 10 abc", at + " : Error reading property 'number_clutch_steps' one value is allowed, text follows it"},
        Case{"store_total_forces = 2", at + " : Error reading property 'store_total_forces' = 2 : allowed are 0 to 1"},
        Case{"number_clutch_steps = -1", at + " : Error reading property 'number_clutch_steps' = -1 : allowed are 0 to 2147483647"},
        Case{"time_step = 0.25", at + " : Property 'time_step' is given twice, first on line  12."},
        // Keys this run does not use are held to their limits all the same.
        Case{"write_vis_file = 2", at + " : Error reading property 'write_vis_file' = 2 : allowed are 0 to 1"},
        Case{"number_patch_points_large = 31", at + " : Error reading property 'number_patch_points_large' = 31 : allowed are 32 to 1024"},
        Case{"cut_factor_wave_components = 10000001", at + " : Error reading property 'cut_factor_wave_components' = 10000001 : allowed are 1 to 10000000"}}) {
    SCOPED_TRACE(c.added);
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
    write_file(dir / "ini-TEST-A1.qob", barge_initial_condition("TEST"));
    write_file(dir / "runpar.txt", runpar + c.added + "\n");
    const auto r = run_program(kRuvota, {}, "");
    EXPECT_NE(r.status, 0) << r.output;
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    EXPECT_NE(print.find(c.message + "\n"), std::string::npos) << print;
    EXPECT_FALSE(std::filesystem::exists(dir / "tsf-TEST-A1.ffi"));
  }
}

// Run-parameter files that would run otherwise than they say without a word: a clutch longer
// than the run, a file that gives no key, a file that begins with a UTF-8 byte order mark. Each
// ends the run with the reason on the print file, and no result file takes its name.
TEST(RuvotaRun, RunParameterFilesThatSayNothingOrTooMuchAreRefused) {
  const std::string short_run = runpar_with({"power_of_2_fft = 8"});
  struct Case {
    const char* what;
    std::string runpar;
    std::string message;
  };
  for (const Case& c : {
           Case{"clutch past the run", short_run + "number_clutch_steps = 257\n",
                " *** ERROR, Run parameter 'number_clutch_steps' = 257 : allowed are 0 to the run's 256 steps\n"
                "     line " + std::to_string(std::count(short_run.begin(), short_run.end(), '\n') + 1) +
                    " of file 'runpar.txt'"},
           Case{"no key", "; every line a comment\n\n", "While reading file 'runpar.txt' : The file gives no property."},
           Case{"empty", "", "While reading file 'runpar.txt' : The file gives no property."},
           Case{"byte order mark", "\xEF\xBB\xBF" + short_run,
                "While reading file 'runpar.txt' line   1 : The file begins with a UTF-8 byte order mark"},
       }) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
    write_file(dir / "ini-TEST-A1.qob", barge_initial_condition("TEST"));
    write_file(dir / "runpar.txt", c.runpar);
    const auto r = run_program(kRuvota, {}, "");
    EXPECT_NE(r.status, 0) << r.output;
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    EXPECT_NE(print.find(c.message), std::string::npos) << print;
    EXPECT_FALSE(std::filesystem::exists(dir / "tsf-TEST-A1.ffi"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pre-TEST-A1.qob"));
  }
}

// The length of a run: 2^power_of_2_fft where a wave or wind series is made by FFT, else
// number_simulation_steps, with a warning naming a power_of_2_fft that the run passes over.
TEST(RuvotaRun, ThePowerOfTwoSetsTheLengthOnlyWhereASeriesIsMadeByFft) {
  struct Case {
    const char* wave;
    const char* wind;
    int length;
    bool warned;
  };
  for (const Case& c : {Case{"wave_method = 2", "wind_method = 1", 256, false},
                        Case{"wave_method = 4", "wind_method = 2", 256, false},
                        Case{"wave_method = 4", "wind_method = 1", 40, true},
                        Case{"wave_method = 1", "wind_method = 1", 40, true}}) {
    SCOPED_TRACE(std::string(c.wave) + ", " + c.wind);
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
    write_file(dir / "ini-TEST-A1.qob", barge_initial_condition("TEST"));
    const std::string runpar =
        runpar_with({c.wave, c.wind, "power_of_2_fft = 8"}) + "number_simulation_steps = 40\n";
    write_file(dir / "runpar.txt", runpar);
    const auto r = run_program(kRuvota, {}, "");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    std::istringstream lines(runpar);
    int line = 0;
    for (std::string l; std::getline(lines, l) && l.rfind("power_of_2_fft", 0) != 0;) ++line;
    const std::string warning =
        " *** WARNING, Run parameter 'power_of_2_fft' = 8 is not used: the run's wave and wind "
        "methods make no series by FFT,\n     and number_simulation_steps sets its length (line " +
        std::to_string(line + 1) + " of file 'runpar.txt')";
    EXPECT_EQ(print.find(warning) != std::string::npos, c.warned) << print;
    EXPECT_EQ(r.output.find(warning) != std::string::npos, c.warned) << r.output;
    EXPECT_TRUE(std::regex_search(print, std::regex("- NTMAX  = +" + std::to_string(c.length) + "\n")))
        << print;
  }
}

// An unattended run of the barge with the example's run parameters for 2^nfft steps, of which
// the time loop runs 100 (the division and the pregeneration are of all of them), in a work
// space of `megabytes`: its status, terminal and print file, and when it made the pregenerated
// data file, the statistics of its wave elevation channel read back from the time series file.
struct SmallWorkSpaceRun {
  int status = 0;
  std::string terminal, print, stats;
};
SmallWorkSpaceRun run_in_work_space(int nfft, int megabytes) {
  TempDir dir;
  write_file(dir / "ini-TEST-A1.qob", barge_initial_condition("TEST"));
  UnattendedRun{.runpar = runpar_with({"power_of_2_fft = " + std::to_string(nfft)}) +
                          "number_simulation_steps = 100\n",
                .sysid = "TEST",
                .runpar_file = "runpar.txt"}
      .write();
  const auto r = run_program(kRuvota, {}, "", {{"VORK_MEM", std::to_string(megabytes)}},
                             "ulimit -t 120; ");
  SmallWorkSpaceRun out{r.status, r.output, read_file(dir / "prd-TEST-A1.lis"), ""};
  if (std::filesystem::exists(dir / "pre-TEST-A1.qob")) {
    const std::string command = std::string(VORK_TSF_CHANNEL_STATS) + " " +
                                (dir / "pre-TEST-A1.qob").string() + " > " +
                                (dir / "stats.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    out.stats = read_file(dir / "stats.txt");
  }
  return out;
}

// A work space too small for the block division of 2^17 steps: the refusal gives the least
// VORK_MEM in megabytes, on the print file and on the terminal; with it the division passes and
// with one megabyte less it is refused again.
TEST(RuvotaRun, WorkSpaceRefusalGivesTheLeastVorkMem) {
  const auto division = [&](int megabytes, std::string& terminal) {
    const SmallWorkSpaceRun r = run_in_work_space(17, megabytes);
    terminal = r.terminal;
    return r.print;
  };
  std::string terminal;
  const std::string small = division(4, terminal);
  ASSERT_NE(small.find("*** ERROR ***.  Working array too small."), std::string::npos) << small;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      small, m, std::regex("\n    set VORK_MEM to at least ([0-9]+) \\(megabytes\\)\n")))
      << small;
  const int least = std::stoi(m[1]);
  // Once on the terminal, after the pointer to the print file.
  const std::string advice = "\n     set VORK_MEM to at least " + m[1].str() + " (megabytes)\n";
  const std::size_t at = terminal.find(advice);
  ASSERT_NE(at, std::string::npos) << terminal;
  EXPECT_LT(terminal.find("confer PRINT FILE"), at) << terminal;
  EXPECT_EQ(terminal.find("set VORK_MEM", at + advice.size()), std::string::npos) << terminal;
  EXPECT_GT(least, 4);
  EXPECT_NE(division(least - 1, terminal).find("Working array too small"), std::string::npos);
  EXPECT_EQ(division(least, terminal).find("Working array too small"), std::string::npos);
}

// With 2^16 steps the pregeneration's scratch, not the blocks, sets the least work space: the
// block division of item 2 refuses 4 megabytes and names the least VORK_MEM, which includes what
// "Initialize simulation" will hold at its peak; with exactly that, items 2 and 3 pass, the run
// ends cleanly and its time series file holds the sea; one megabyte less is refused by the block
// division again, with the same advice, before any series is made.
TEST(RuvotaRun, BlockDivisionReservesThePregenerationsScratch) {
  const std::regex advice("\n    set VORK_MEM to at least ([0-9]+) \\(megabytes\\)\n");
  using Run = SmallWorkSpaceRun;
  const auto run = [](int megabytes) { return run_in_work_space(16, megabytes); };
  // Refused by the block division: no pregeneration began, nothing was made.
  const auto expect_division_refusal = [&](const Run& r) {
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.print.find("*** ERROR ***.  Working array too small."), std::string::npos)
        << r.print;
    EXPECT_NE(r.print.find("DEFSEQ"), std::string::npos) << r.print;
    EXPECT_EQ(r.print.find("PREWAV"), std::string::npos) << r.print;
    EXPECT_EQ(r.print.find("INITIALIZION FOR TIME"), std::string::npos) << r.print;
    EXPECT_TRUE(r.stats.empty()) << r.stats;
    std::smatch m;
    if (!std::regex_search(r.print, m, advice)) return 0;
    // The same advice on the terminal.
    EXPECT_NE(r.terminal.find("\n     set VORK_MEM to at least " + m[1].str() + " (megabytes)\n"),
              std::string::npos)
        << r.terminal;
    return std::stoi(m[1]);
  };
  const int least = expect_division_refusal(run(4));
  ASSERT_GT(least, 4);
  const Run enough = run(least);
  EXPECT_EQ(enough.status, 0) << enough.terminal << enough.print;
  EXPECT_EQ(enough.print.find("*** ERROR"), std::string::npos) << enough.print;
  EXPECT_EQ(enough.terminal.find("VORK_MEM"), std::string::npos) << enough.terminal;
  EXPECT_NE(enough.terminal.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos)
      << enough.terminal;
  // The elevation at the barge over all 2^16 steps is the sea's: 4 std near its Hs.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      enough.stats, m, std::regex(R"( +65536 values, mean +\S+, std +\S+, 4 std +(\S+))")))
      << enough.stats;
  EXPECT_GT(std::stod(m[1].str()), 2.8) << enough.stats;
  EXPECT_LT(std::stod(m[1].str()), 5.2) << enough.stats;
  EXPECT_EQ(expect_division_refusal(run(least - 1)), least);
}

// Initial condition files that cannot be this run's: not a file of the suite, its words in the
// other byte order, cut short, or written for another system (its system description file
// sys-OTHER.dat). Item 1 fails with the reader's message on the print file and the run ends
// with an error.
TEST(RuvotaRun, ForeignInitialConditionFilesAreRefused) {
  const std::string good = barge_initial_condition("TEST");
  std::string swapped = good;
  for (std::size_t k = 0; k + 4 <= swapped.size(); k += 4) {
    std::swap(swapped[k], swapped[k + 3]);
    std::swap(swapped[k + 1], swapped[k + 2]);
  }
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"not of the suite", std::string(4096, 'x'), "Incorrect control data (MCM) retrieved from file"},
      {"byte-swapped", swapped, "Incorrect control data (MCM) retrieved from file"},
      {"cut short", good.substr(0, 41 * 512),
       " *** THE INITIAL CONDITION FILE ini-TEST-A1.qob IS DAMAGED AND IS NOT READ:\n"
       "     THE CONTROL MATRIX GIVES ARRAY 11 ("},
      {"another system", barge_initial_condition("OTHER"),
       " *** ERROR *** THE INITIAL CONDITION FILE IS OF SYSTEM OTHER, READ FROM sys-OTHER.dat\n"
       "     THIS RUN HAS THE SYSTEM IDENTIFIER TEST\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
    write_file(dir / "ini-TEST-A1.qob", c.bytes);
    const auto r = run_program(kRuvota, {}, "\n1\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(" *** ERROR *** during RUVOTA simulation\n"), std::string::npos);
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    expect_in_order(print, {c.message, " *** ERROR RETURN FROM ROUTINE - RUVOTA\n",
                            "MODULE TERMINATED WITH ERROR"});
  }
}

// The barge's file with key-data word `word` set to `value` (the key data is the first array
// after the control matrix, whose length in words is word 2 of the file).
std::string with_key_word(std::string bytes, int32_t word, int32_t value) {
  int32_t book_keeping = 0;
  fio::words_from_le(reinterpret_cast<const unsigned char*>(bytes.data()) + 4, 1, &book_keeping);
  const std::size_t key = static_cast<std::size_t>((book_keeping + 127) / 128) * 512;
  EXPECT_GT(bytes.size(), key + 4 * static_cast<std::size_t>(word));
  fio::words_to_le(&value, 1, reinterpret_cast<unsigned char*>(bytes.data()) + key + 4 * (word - 1));
  return bytes;
}

// A current condition that the current model cannot set up (no words per current record, key
// word 41) fails item 1 in an interactive run too: the command-error block, then the run ends
// with an error; it does not go on as if the file had been read.
TEST(RuvotaRun, CurrentThatCannotBeSetUpFailsItemOne) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  write_file(dir / "ini-TEST-A1.qob", with_key_word(barge_initial_condition("TEST"), 41, 0));
  const auto r = run_program(kRuvota, {}, "\n1\n99\n");
  EXPECT_NE(r.status, 0);
  expect_in_order(r.output, {"Initial condition is successfully read from :",
                             "\n *** ERROR *** during execution of command :\n"
                             " *** Read initial condition file    ***\n",
                             " *** ERROR *** during RUVOTA simulation\n",
                             "MODULE TERMINATED WITH ERROR"});
  EXPECT_EQ(r.output.find(" I->  Select option (  2 )"), std::string::npos);
  expect_in_order(read_file(dir / "prd-TEST-A1.lis"),
                  {" *** ERROR RETURN FROM ROUTINE - INICM", " *** ERROR RETURN FROM ROUTINE - RUVOTA\n"
                                                             " *** AT OR NEAR LABEL 1300, IERR =   -1   ***\n"});
}

TEST(HlaExport, OnlyOffInEitherCaseSwitchesTheFederateOff) {
  const struct {
    const char* value;
    bool off;
  } cases[] = {{"OFF", true}, {"off", true}, {"  off", true}, {"offline", true},
               {"Off", false}, {"ON", false}, {" of", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(hla_export_switches_off(std::string_view(c.value)), c.off) << c.value;
}

TEST(RecordedSystem, DefaultNameOfAnotherSystemIsRecognised) {
  const struct {
    const char* recorded;
    const char* sysid;
    bool other;
    const char* id;
  } cases[] = {
      {"sys-DEMO.dat", "DEMO", false, ""},
      {"sys-OTHER.dat", "DEMO", true, "OTHER"},
      {"models/sys-OTHER.dat", "DEMO", true, "OTHER"},
      {"barge.dat", "DEMO", false, ""},  // not a default name: belongs to no other system
      {"sys.dat", "DEMO", false, ""},
      {"sys-OTHER.dat", "", false, ""},  // the run has no identifier to compare
  };
  for (const auto& c : cases) {
    std::string id;
    EXPECT_EQ(recorded_for_other_system(std::string_view(c.recorded), std::string_view(c.sysid), id), c.other) << c.recorded;
    EXPECT_EQ(id, c.id) << c.recorded;
  }
}

}  // namespace
}  // namespace vork
