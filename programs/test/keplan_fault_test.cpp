// The static program under the faults a hostile user or a scheduler brings: stop signals during a
// long computation, a kill, closed or unwritable standard descriptors, a file-size limit, and
// damaged system description files. Each case runs the real program in a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "frame/test/example_runs.h"
#include "platform/process/process.h"

namespace vork {
namespace {

using namespace testing;

// The barge as system TEST, the batch commands of static.cmd on line 4 of the defaults file.
void batch_set_up(const TempDir&, const std::string& commands,
                  const std::string& system = read_file(example_file("sys-DEMO.dat"))) {
  StaticBatch{.system = system, .commands = commands, .sysid = "TEST", .command_file = "static.cmd"}
      .write();
}

// The last record READ_SYS writes on the print file of the barge: its fourth mooring line.
const char kEndOfReading[] = "\n       4   Catenary line    48.000  -13.000   -4.000";

// Waits until the print file holds `text`; false after `seconds`.
bool print_file_shows(const std::filesystem::path& print, const std::string& text,
                      int seconds = 20) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (std::filesystem::exists(print) && read_file(print).find(text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// An equilibrium of 10^7 steps whose tolerances are never met runs for many minutes. The print
// file holds the reading as soon as the computation starts (the run flushes after each batch
// command). SIGTERM is answered within a second through the stop path: status 2, the reason and
// the error banner after the reading. SIGKILL leaves everything written before the computation.
TEST(KeplanFaults, StopSignalDuringALongEquilibrium) {
  for (const int sig : {SIGTERM, SIGKILL}) {
    TempDir dir;
    batch_set_up(dir, "READ_SYS\nCALC_EQ 150.0 1e-30 1e-30 1.0 10000000 1\nSTA_EXIT\n");
    RunningProgram p(VORK_KEPLAN, {});
    const auto print = dir / "prs-TEST.lis";
    ASSERT_TRUE(print_file_shows(print, kEndOfReading)) << sig;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the steps
    const std::string before = read_file(print);
    const auto sent = std::chrono::steady_clock::now();
    p.signal(sig);
    const int status = p.finish(10);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_LT(seconds, 1.0) << sig;
    const std::string after = read_file(print);
    EXPECT_EQ(after.substr(0, before.size()), before) << sig;
    if (sig == SIGTERM) {
      EXPECT_EQ(status, process::kAbnormalStop);
      // The reason follows the reading's last line at once, after only the warnings the
      // analysis gives before its steps (the demo sea's drift from above its drift table).
      const std::size_t last = after.find(kEndOfReading);
      ASSERT_NE(last, std::string::npos);
      std::size_t at = after.find('\n', last + 1);
      while (at != std::string::npos && after.compare(at, 15, "\n *** WARNING, ") == 0)
        at = after.find('\n', at + 1);
      EXPECT_EQ(after.find("\n\n *** RUN STOPPED BY SIGNAL SIGTERM\n", last), at) << after;
      EXPECT_NE(after.find("MODULE TERMINATED WITH ERROR"), std::string::npos);
    } else {
      EXPECT_EQ(status, -1);  // killed
      EXPECT_EQ(after, before);
    }
  }
}

// The whole batch chain of the barge, with every file it writes.
const char kChain[] =
    "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nCALC_EIG BARGE 1 1 1 1 1 1 1.0 1.0 1.0 0.5 "
    "0.5 0.5\nPRINT_RES 1\nWRITE_INI\nSTA_EXIT\n";

// A file-size limit ("ulimit -f") fails the writes with the system's reason, through the path a
// full disk takes: a message, a non-zero status, the earlier initial condition and result files
// of those names intact (also when the limit stops the run after a part of the result file was
// complete) and no temporary file left. 60 KB hold the print and result files, not
// the initial condition file of 92 KB; 4 KB hold neither the print file nor the result file.
TEST(KeplanFaults, FileSizeLimitFailsLikeAFullDisk) {
  TempDir dir;
  batch_set_up(dir, kChain);
  ASSERT_EQ(run_program(VORK_KEPLAN, {}, "").status, 0);
  const std::string earlier = read_file(dir / "ini-TEST-A1.qob");
  const std::string earlier_result = read_file(dir / "psc-TEST-A1.lis");
  ASSERT_GT(earlier.size(), 61440u);
  ASSERT_GT(earlier_result.size(), 4096u);
  const std::vector<std::string> expected = {"VORK_DEF.DAT", "ini-TEST-A1.qob", "prs-TEST.lis",
                                             "psc-TEST-A1.lis", "static.cmd", "sys-TEST.dat"};
  {
    const auto r = run_program(VORK_KEPLAN, {}, "", {}, "ulimit -f 60; ");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_EQ(read_file(dir / "ini-TEST-A1.qob"), earlier);
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_NE(print.find(" *** ERROR ***  THE INITIAL CONDITION FILE CANNOT BE WRITTEN: File too large\n"),
              std::string::npos)
        << print;
    EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - WRIINI"), std::string::npos);
    EXPECT_EQ(files_here(), expected);
  }
  {
    const auto r = run_program(VORK_KEPLAN, {}, "", {}, "ulimit -f 4; ");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" *** ERROR ***  WRITING OF PRINT FILE prs-TEST.lis"), std::string::npos)
        << r.output;
    EXPECT_EQ(read_file(dir / "ini-TEST-A1.qob"), earlier);
    // The run stopped before its end: the result file is the earlier one or one that this run
    // closed whole (the same parts, but for the date lines), never the parts of a run cut short.
    const std::regex date("\n[0-9]{2}-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2}\n");
    EXPECT_EQ(std::regex_replace(read_file(dir / "psc-TEST-A1.lis"), date, "\n"),
              std::regex_replace(earlier_result, date, "\n"));
    EXPECT_EQ(files_here(), expected);
  }
}

// A run stopped during its first write of an initial condition file (here by SIGTERM while the
// writer asks for the description, the data base going to the temporary file) leaves neither the
// final name, which appears only by the rename, nor the temporary file.
TEST(KeplanFaults, NoFileLeftByAStoppedFirstWrite) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  write_file(dir / "sys-TEST.dat", read_file(example_file("sys-DEMO.dat")));
  RunningProgram p(VORK_KEPLAN, {});
  // Default names and plotting, read the system, write the file with the offered identifier.
  p.answer("\ny\n1\n8\n\n");
  ASSERT_TRUE(p.wait_for("Give 3 lines with initial condition description")) << p.output();
  ASSERT_TRUE(std::filesystem::exists(dir / "ini-TEST-A1.qob.part"));
  p.signal(SIGTERM);
  EXPECT_EQ(p.finish(), process::kAbnormalStop) << p.output();
  for (const std::string& f : files_here()) EXPECT_EQ(f.find("ini-"), std::string::npos) << f;
  EXPECT_NE(read_file(dir / "prs-TEST.lis").find(" *** RUN STOPPED BY SIGNAL SIGTERM"),
            std::string::npos);
}

// Standard output that takes nothing (a full device) loses the status lines of a controlling
// process: the run stops as when its output pipe closes, with the system's reason on its print
// file. Standard input closed ("<&-"):
// the stop signals' pipe must not take descriptor 0, so the command read meets the end of its
// input at once instead of waiting for ever.
TEST(KeplanFaults, UnwritableOutputAndClosedInput) {
  struct Case {
    const char* what;
    const char* redirections;
    const char* printed;
  } cases[] = {
      {"full standard output", "< commands > /dev/full 2>&1",
       " *** RUN STOPPED: STANDARD OUTPUT CANNOT BE WRITTEN (No space left on device)\n"},
      {"closed standard input", "<&- > output 2>&1", " *** ERROR ***, Unexpected end of file\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\ngbatch\n");
    write_file(dir / "sys-TEST.dat", read_file(example_file("sys-DEMO.dat")));
    write_file(dir / "commands", "READ_SYS\nSTA_EXIT\n");
    const std::string cmd = "env -u VORK_MEM timeout 20 " + shell_quote(VORK_KEPLAN) + " " +
                            c.redirections;
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.what;
    EXPECT_NE(WEXITSTATUS(raw), 0) << c.what;
    EXPECT_NE(WEXITSTATUS(raw), 124) << c.what << ": the run waited";
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_NE(print.find(c.printed), std::string::npos) << c.what << print;
  }
}

// A batch run whose equilibrium is not found within its steps ends with a warning line that
// names the command and a non-zero status; the refused command line is named with its text.
TEST(KeplanFaults, UnmetResultsAndRefusedLinesAreReported) {
  TempDir dir;
  batch_set_up(dir, "READ_SYS\n# two steps cannot find it\nCALC_EQ 150.0 0.0001 0.0001 1.0 2 1\n"
                    "CALC_EQ 150.0 0.01\n");
  const auto r = run_program(VORK_KEPLAN, {}, "");
  EXPECT_NE(r.status, 0);
  const std::string print = read_file(dir / "prs-TEST.lis");
  EXPECT_NE(print.find("\n     Batch command line 4 not accepted: CALC_EQ 150.0 0.01\n"),
            std::string::npos)
      << print;
  EXPECT_NE(print.find("\n *** WARNING ***  THE BATCH RUN HAS NOT GIVEN EVERY RESULT ASKED FOR\n"
                       "     Batch command line 3 (CALC_EQ): NO EQUILIBRIUM WAS FOUND\n"),
            std::string::npos)
      << print;
  // The terminal, silent in a batch run otherwise, tells both.
  EXPECT_NE(r.output.find(" *** ERROR *** during KEPLAN batch command on line 4 of static.cmd\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(" *** WARNING *** the KEPLAN batch run has not given every result asked for\n"
                          "     Batch command line 3 (CALC_EQ): NO EQUILIBRIUM WAS FOUND\n"
                          "     For further information confer PRINT FILE : prs-TEST.lis\n"),
            std::string::npos)
      << r.output;
}

// Files that stand in the way as the user cannot see: a command file or a system description
// file that begins with a UTF-8 byte order mark (an editor's), and a static result file whose
// name is taken by a directory. Each is named with its reason on the print file, and the run
// ends with a non-zero status without an initial condition file.
TEST(KeplanFaults, HiddenObstaclesAreNamed) {
  const std::string bom = "\xEF\xBB\xBF", barge = read_file(example_file("sys-DEMO.dat"));
  struct Case {
    const char* what;
    std::string system, commands, directory, said;
  };
  for (const Case& c : {
           Case{"command file", barge, bom + kChain, "",
                "The file static.cmd begins with a UTF-8 byte order mark"},
           Case{"system file", bom + barge, kChain, "",
                "THE SYSTEM DESCRIPTION FILE sys-TEST.dat BEGINS WITH A UTF-8 BYTE ORDER MARK"},
           Case{"result file a directory", barge, kChain, "psc-TEST-A1.lis",
                " *** ERROR ** CANNOT OPEN FILE psc-TEST-A1.lis: Is a directory"},
       }) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    batch_set_up(dir, c.commands, c.system);
    if (!c.directory.empty()) std::filesystem::create_directory(dir / c.directory);
    const auto r = run_program(VORK_KEPLAN, {}, "");
    EXPECT_NE(r.status, 0) << r.output;
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_NE(print.find(c.said), std::string::npos) << print;
    if (c.directory.empty()) {
      EXPECT_FALSE(std::filesystem::exists(dir / "ini-TEST-A1.qob"));
    }
  }
}

// The barge with one card damaged: each gives its message on the print file and a non-zero
// status of the batch run, which writes no initial condition file. The undamaged barge runs the
// same commands with status 0 and none of the messages.
TEST(KeplanFaults, DamagedBargeFilesAreRefused) {
  const std::string barge = read_file(example_file("sys-DEMO.dat"));
  // The text with the first occurrence of `from` replaced by `to`.
  const auto with = [&barge](const std::string& from, const std::string& to) {
    std::string s = barge;
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  const std::string row = "0.0 0.0 3.0166E+04 0.0 0.0 0.0\n";
  struct Case {
    const char* what;
    std::string system;
    const char* printed;
    const char* where = "";  // the card's place that the message names
  } cases[] = {
      {"identifier deleted", with("LINE STIF MATR\n", ""),
       " *** ERROR, HYDROSTATIC STIFFNESS DATA WITHOUT LINE STIF MATR\n"},
      {"row duplicated", with(row, row + row),
       " *** ERROR ***  1 DATA CARD(S) AFTER LINE STIF MATR NOT READ, THE FIRST:\n"
       "     0.0 0.0 0.0 0.0 0.0 0.0\n"},
      {"negative mass", with("\n12300.0 ", "\n-12300.0 "),
       " *** ERROR ***  MASS COEF: RM = -12300 MUST NOT BE NEGATIVE\n"},
      {"negative inertia", with("7.6998E6", "-7.6998E6"),
       " *** ERROR ***  MASS COEF: RIYY = -7.6998e+06 MUST NOT BE NEGATIVE\n"},
      {"negative damping", with("\n6.4575E+01 ", "\n-6.4575E+01 "),
       " *** ERROR ***  LINE DAMP: ROW 1 DIAGONAL = -64.575 MUST NOT BE NEGATIVE\n"},
      {"zero gravity", with("m s Mg 9.81", "m s Mg 0.0"), "GRAV   =  0.000       *** ERROR"},
      {"negative depth", with("\n150.0\n", "\n-150.0\n"), "DEPTH  = -150.0       *** ERROR"},
      {"negative weight", with("0.52 1.13 0.87", "0.52 -1.13 0.87"),
       "*** ERROR, Segment weight in air must not be negative\n"},
      {"negative drag", with("0.87 2.4 1.15", "0.87 -2.4 1.15"),
       "*** ERROR, Segment drag coefficients must not be negative\n"},
      {"number out of range", with("\n12300.0 ", "\n1e39 "), "ILLEGAL CHARACTER",
       "\n     LINE 55 OF FILE sys-TEST.dat, IN DATA GROUP MASS COEF\n"},
      // A number field without a digit is no 0, and a card that ends early is no row.
      {"damping written as a sign", with("\n0.0 0.0 1.4119E+03 ", "\n0.0 0.0 - "),
       "  *** ERROR IN FREAD *** ILLEGAL CHARACTER\n 0.0 0.0 - 0.0 0.0 0.0 ",
       "\n     LINE 135 OF FILE sys-TEST.dat, IN DATA GROUP LINE DAMP\n"},
      {"exponent cut off by a blank", with("\n0.0 0.0 1.4119E+03 ", "\n0.0 0.0 1.4119E +03 "),
       "  *** ERROR IN FREAD *** ILLEGAL CHARACTER\n 0.0 0.0 1.4119E +03",
       "\n     LINE 135 OF FILE sys-TEST.dat, IN DATA GROUP LINE DAMP\n"},
      {"row of five values", with("\n0.0 0.0 1.4119E+03 0.0 0.0 0.0\n", "\n0.0 0.0 1.4119E+03 0.0 0.0\n"),
       "  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD\n 0.0 0.0 1.4119E+03 0.0 0.0 ",
       "\n      1 VALUE(S) MISSING AT THE END OF THE CARD\n"
       "     LINE 135 OF FILE sys-TEST.dat, IN DATA GROUP LINE DAMP\n"},
      {"centre of gravity without z", with("\n0.0 0.0 -1.0\n", "\n0.0 0.0\n"),
       "  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD\n",
       "     LINE 52 OF FILE sys-TEST.dat, IN DATA GROUP BODY MASS DATA\n"},
      {"transfer function entry without its imaginary part", with("\n3 5 0.0000E+00 0.0000E+00\n", "\n3 5 0.0000E+00\n"),
       "  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD\n",
       "     LINE 184 OF FILE sys-TEST.dat, IN DATA GROUP SURG FORC TRAN\n"},
      {"wind direction", with("\n15.0 0.025", "\n1e30 0.025"),
       " *** ERROR ***  WIND SPEC: WIDIR = 1e+30 IS NOT A DIRECTION (MORE THAN 36000 DEGREES)\n"},
      {"illegal body type", with("degrees of freedom\n1\n", "degrees of freedom\n7\n"),
       " *** ERROR ***  ILLEGAL BODY TYPE CODE   7 FOR BODY : BARGE   \n"
       "     ALLOWED VALUES OF IBDTYP:\n        1 = LARGE VOLUME, TOTAL 6 DOF\n",
       "        4 = LARGE VOLUME, MOTION AS INPUT\n     LINE 17 OF FILE sys-TEST.dat, IN DATA GROUP "
       "BODY DATA SPEC\n"},
      {"wave direction", with("\n0.0 2.0 11\n", "\n1e30 2.0 11\n"),
       " *** ERROR ***  WAVE DIRE PARA: WADR1 = 1e+30 IS NOT A DIRECTION"},
  };
  const char* const commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nWRITE_INI\nSTA_EXIT\n";
  {
    TempDir dir;
    batch_set_up(dir, commands, barge);
    EXPECT_EQ(run_program(VORK_KEPLAN, {}, "").status, 0);
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_EQ(print.find("*** ERROR"), std::string::npos) << print;
    EXPECT_EQ(print.find("NOT READ, THE FIRST"), std::string::npos);
  }
  for (const Case& c : cases) {
    TempDir dir;
    batch_set_up(dir, commands, c.system);
    const auto r = run_program(VORK_KEPLAN, {}, "");
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "ini-TEST-A1.qob")) << c.what;
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_NE(print.find(c.printed), std::string::npos) << c.what << "\n" << print;
    EXPECT_NE(print.find(c.where), std::string::npos) << c.what << "\n" << print;
  }
}

// The radiation memory is nil at rest and stays out of the equilibrium search: a retardation
// table whose first value is far off (a slip of the exponent, or of the sign) finds the same
// equilibrium as the barge's own table, to the bit, and no mooring line is blamed for where the
// search would have dragged the barge. The initial condition files differ only in the value
// itself (they carry the system's tables).
TEST(KeplanFaults, ARetardationTableLeavesTheEquilibriumSearchAlone) {
  const std::string barge = read_file(example_file("sys-DEMO.dat"));
  const std::string first = "\n61 1 1\n9.4891E+01 ";
  ASSERT_NE(barge.find(first), std::string::npos);
  const char* const commands =
      "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nPRINT_RES 1\nWRITE_INI\nSTA_EXIT\n";
  struct Result {
    int status = -1;
    std::string print, psc, ini;
  };
  const auto run = [&](const std::string& system) {
    TempDir dir;
    batch_set_up(dir, commands, system);
    Result r;
    r.status = run_program(VORK_KEPLAN, {}, "").status;
    r.print = read_file(dir / "prs-TEST.lis");
    if (std::filesystem::exists(dir / "psc-TEST-A1.lis")) r.psc = read_file(dir / "psc-TEST-A1.lis");
    if (std::filesystem::exists(dir / "ini-TEST-A1.qob")) r.ini = read_file(dir / "ini-TEST-A1.qob");
    return r;
  };
  // The static result file's date and time of writing (a run a minute later writes another),
  // masked.
  const auto without_stamps = [](std::string text) {
    static const std::regex stamp(R"([0-9]{2}-[A-Z]{3}-[0-9]{4}|[0-9]{2}:[0-9]{2}(:[0-9]{2})?)");
    return std::regex_replace(text, stamp, "#");
  };
  // The four bytes of a single-precision value as the files hold it.
  const auto bytes_of = [](float v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const Result own = run(barge);
  ASSERT_EQ(own.status, 0) << own.print;
  ASSERT_FALSE(own.ini.empty());
  ASSERT_NE(own.psc.find("BARGE"), std::string::npos) << own.psc;
  ASSERT_NE(own.ini.find(bytes_of(94.891f)), std::string::npos);
  for (const float value : {1.0e6f, -1.0e4f}) {
    SCOPED_TRACE(value);
    std::string system = barge;
    system.replace(system.find(first), first.size(),
                   "\n61 1 1\n" + std::to_string(value) + " ");
    const Result r = run(system);
    EXPECT_EQ(r.status, 0) << r.print;
    EXPECT_EQ(r.print.find("has left its line characteristic table"), std::string::npos) << r.print;
    EXPECT_EQ(r.print.find("NO EQUILIBRIUM"), std::string::npos) << r.print;
    EXPECT_TRUE(without_stamps(r.psc) == without_stamps(own.psc))
        << "the static result files differ";
    // The initial condition file carries the table as given (its other words hold the time of
    // writing, so the files of two runs are not compared word for word).
    EXPECT_NE(r.ini.find(bytes_of(value)), std::string::npos);
  }
}

// keplan's equilibrium of the GLBARGE system `system` with its static condition printed, in
// the present folder: the run's result.
ProgramResult glbarge_equilibrium(const std::string& system) {
  StaticBatch{.system = system,
              .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nPRINT_RES 1\nSTA_EXIT\n",
              .sysid = "GLBARGE",
              .command_file = "static.cmd"}
      .write();
  return run_program(VORK_KEPLAN, {}, "");
}

// A buoyant section of a general line (WATFAC below 0) between two lengths of chain, the lazy
// wave of a riser: the barge's general line of 340 m of chain given 80 m of it buoyant (WATFAC
// -0.87 and -1) finds its equilibrium, and the line's pull down on the barge is less than the
// all-chain line's by a share of the buoyancy; the section is carried, not refused.
TEST(KeplanFaults, ABuoyantSectionOfAGeneralLineIsCarried) {
  const std::string glbarge = read_file(example_file("sys-GLBARGE.dat"));
  const std::string segment = "SEGMENT CHAIN76 340.0 10\n";
  const std::string section = "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n";
  ASSERT_NE(glbarge.find(segment), std::string::npos);
  ASSERT_NE(glbarge.find(section), std::string::npos);
  // The general line's vertical force on the barge at the equilibrium [kN], NaN without one.
  const auto pull = [](const std::string& system) -> double {
    TempDir dir;
    const ProgramResult r = glbarge_equilibrium(system);
    const std::string print = read_file(dir / "prs-GLBARGE.lis");
    EXPECT_EQ(r.status, 0) << print;
    const std::size_t at = print.rfind("\n     Gen. line ");
    if (r.status != 0 || at == std::string::npos) return NAN;
    const std::vector<double> f = numbers_of(print.substr(at + 16, print.find('\n', at + 1) - at));
    return f.size() == 6 ? f[2] : NAN;
  };
  const double chain = pull(glbarge);
  ASSERT_LT(chain, -100.0);
  for (const char* watfac : {"-0.87", "-1"}) {
    SCOPED_TRACE(watfac);
    std::string system = glbarge;
    system.replace(system.find(segment), segment.size(),
                   "SEGMENT CHAIN76 160.0 8\nSEGMENT FLOAT 80.0 8\nSEGMENT CHAIN76 100.0 5\n");
    system.replace(system.find(section), section.size(),
                   section + "CROS SECT DEFI\nFLOAT 0.076 2.1E8 0.52 1.13 " + watfac +
                       " 2.4 1.15\n");
    const double lazy = pull(system);
    // 80 m lose 1.13 (0.87 - WATFAC) kN/m of weight in water: 146 and 169 kN on the whole line.
    EXPECT_LT(lazy, 0.0);
    EXPECT_GT(lazy, chain + 50.0);
  }
}

// The same line buoyant over its whole length floats up from both its ends: the static solution
// has no hanging shape to start from, and the run ends naming the line system, its group and
// the reason, beside the solver's own failure.
TEST(KeplanFaults, AGeneralLineBuoyantOverItsWholeLengthIsRefusedWithItsReason) {
  const std::string glbarge = read_file(example_file("sys-GLBARGE.dat"));
  const std::string section = "CHAIN76 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n";
  ASSERT_NE(glbarge.find(section), std::string::npos);
  for (const char* watfac : {"-0.87", "-1"}) {
    SCOPED_TRACE(watfac);
    std::string system = glbarge;
    system.replace(system.find(section), section.size(),
                   std::string("CHAIN76 0.076 2.1E8 0.52 1.13 ") + watfac + " 2.4 1.15\n");
    TempDir dir;
    const ProgramResult r = glbarge_equilibrium(system);
    const std::string said = r.output + read_file(dir / "prs-GLBARGE.lis");
    EXPECT_NE(r.status, 0) << said;
    EXPECT_NE(said.find("FEM routine failed to converge for line system number   1"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("*** ERROR ***  GENE LINE DATA, LINE SYSTEM PORT: BUOYANT OVER ITS WHOLE "
                        "LENGTH"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("A LAZY WAVE, IS CARRIED"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace vork
