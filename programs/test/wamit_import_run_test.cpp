// The input-processing program on real WAMIT results, driven as a user drives it (answers on
// standard input): the two public WAMIT 7.2 runs of programs/pelgir/test/data/wamit-public are
// imported unedited, written into a new system description file, and the static program reads
// that file. The written tables are held against WAMIT's own numeric files (.3 exciting forces,
// .hst hydrostatics, .1 added mass). Then an answers-file run whose import meets a cut file: it
// is refused, no system file is written and the run ends with the error termination; and one
// whose system file cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "frame/test/example_runs.h"
#include "programs/test/wamit_run_support.h"

namespace vork {
namespace {

using namespace testing;
using namespace wamit_run_test;

constexpr double kRho = 1.025, kG = 9.81;

// The rows of a WAMIT numeric file after its title line.
std::vector<std::vector<double>> numeric_rows(const std::string& name) {
  std::vector<std::vector<double>> rows;
  const std::vector<std::string> lines = text_lines(read_file(wamit_data(name)));
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (!numbers_of(lines[k]).empty()) rows.push_back(numbers_of(lines[k]));
  return rows;
}

// The number rows of a written group after its keyword line, up to the next comment or keyword.
std::vector<std::vector<double>> group_rows(const std::vector<std::string>& sys,
                                            const std::string& keyword) {
  std::size_t k = 0;
  while (k < sys.size() && sys[k].find(keyword) == std::string::npos) ++k;
  EXPECT_LT(k, sys.size()) << keyword;
  std::vector<std::vector<double>> rows;
  for (++k; k < sys.size() && sys[k].rfind("'", 0) == 0; ++k) {
  }
  for (; k < sys.size() && sys[k].rfind("'", 0) != 0; ++k) {
    const std::vector<double> v = numbers_of(sys[k]);
    if (v.empty()) break;
    rows.push_back(v);
  }
  return rows;
}

// The answers of a run: the main menu's body item, the body named PUBLIC of type 1, read the
// WAMIT file `file` (its name typed) with `dialogue` for the import's questions, then `between`
// (other body items), the write of all groups into the new file sys-PUB.dat, the body given
// up and the run ended.
std::string import_and_write(const std::string& file, const std::string& dialogue,
                             const std::string& between = "") {
  return "\n\n1\nPUBLIC 1\n2\n3\ny\n" + file + "\n" + dialogue + "0\n" + between +
         "7\n1\n\n\n2\n0\n0\ny\n99\n";
}

struct Import {
  const char* file;   // base name in the data folder
  int body;           // 1 or 2
  int nfreq;          // finite periods
  const char* body_answer;  // the heading pauses and the body chosen (empty: one body)
  bool retardation;   // computed before the write (time step 0.25)
};

class PublicWamitRun : public ::testing::TestWithParam<Import> {};

TEST_P(PublicWamitRun, ImportedWrittenAndReadByTheStaticProgram) {
  const Import& c = GetParam();
  TempDir dir;
  const std::string out = std::string(c.file) + ".out";
  std::filesystem::copy_file(wamit_data(out), dir / out);
  write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
  // The heading pauses (and the body), every default of the import, and the retardation
  // functions before the write.
  const std::string answers =
      import_and_write(out, c.body_answer + std::string(80, '\n'),
                       c.retardation ? "4\n1\n0.25\n\n0\n" : "");
  const auto p = run_program(VORK_PELGIR, {}, answers);
  ASSERT_EQ(p.status, 0) << tail(p.output);
  const std::vector<std::string> sys = text_lines(read_file(dir / "sys-PUB.dat"));
  ASSERT_FALSE(sys.empty());
  const int first = 6 * (c.body - 1);

  // The depth "infinite" of the file.
  const auto depth = group_rows(sys, "'DEPTH");
  ASSERT_FALSE(depth.empty());
  EXPECT_EQ(depth[0][0], 9999.0);

  // The wave frequencies, ascending, and the exciting forces per unit amplitude at each.
  std::vector<double> periods;
  for (const auto& row : numeric_rows(std::string(c.file) + ".3"))
    if (periods.empty() || periods.back() != row[0]) periods.push_back(row[0]);
  ASSERT_EQ(static_cast<int>(periods.size()), c.nfreq);
  const auto freqs = group_rows(sys, "WAVE FREQUENCIES FORCE TRANSFER FUNCTIONS");
  ASSERT_EQ(static_cast<int>(freqs.size()), c.nfreq);
  for (int f = 0; f < c.nfreq; ++f)
    // Six significant digits written, of the frequency from the seven-digit period.
    EXPECT_NEAR(freqs[f][1], kTwoPiD / periods[f], 5e-6 * freqs[f][1]) << f;
  static const char* const kDof[6] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};
  std::vector<std::vector<std::vector<double>>> forces(6);
  for (int d = 0; d < 6; ++d)
    forces[d] = group_rows(sys, std::string(kDof[d]) + " FORCE TRANSFER FUNCTION");
  int compared = 0;
  for (const auto& row : numeric_rows(std::string(c.file) + ".3")) {
    const int i = static_cast<int>(row[2]) - first;
    if (i < 1 || i > 6) continue;
    int f = 0;
    while (periods[f] != row[0]) ++f;
    ASSERT_EQ(static_cast<int>(forces[i - 1].size()), c.nfreq) << kDof[i - 1];
    const std::vector<double>& w = forces[i - 1][f];  // idir, ifreq, amplitude, phase
    const double amplitude = row[3] * kRho * kG;
    EXPECT_NEAR(w[2], amplitude, 6e-4 * amplitude + 1e-30) << kDof[i - 1] << " " << row[0];
    double largest = 0;
    for (const auto& r : forces[i - 1]) largest = std::max(largest, r[2]);
    if (amplitude > 1e-4 * largest) {
      double dphase = w[3] - row[4];
      dphase -= 360.0 * std::round(dphase / 360.0);
      EXPECT_LE(std::fabs(dphase), 0.51) << kDof[i - 1] << " " << row[0];
    }
    ++compared;
  }
  EXPECT_EQ(compared, 6 * c.nfreq);

  // The hydrostatic stiffness: C = rho g Cbar of the .hst file (heave, roll and pitch).
  const auto stiffness = group_rows(sys, "LINEAR STIFFNESS MATRIX");
  ASSERT_EQ(stiffness.size(), 6u);
  for (const auto& row : numeric_rows(std::string(c.file) + ".hst")) {
    const int i = static_cast<int>(row[0]) - first, j = static_cast<int>(row[1]) - first;
    if (i < 3 || i > 5 || j < 3 || j > 5 || std::fabs(row[2]) < 1e-3) continue;
    EXPECT_NEAR(stiffness[i - 1][j - 1], row[2] * kRho * kG, 6e-4 * std::fabs(row[2] * kRho * kG))
        << i << j;
  }

  // The added mass at infinite frequency: the file's own block ("Wave period = zero") as the
  // import keeps it, or the retardation functions' estimate from the damping, which sees only
  // the frequencies of the file (up to 9.2 rad/s for the ellipsoid): within 8 per cent.
  const auto ainf = group_rows(sys, "ADDED MASS INFINITE");
  ASSERT_EQ(ainf.size(), 6u);
  for (const auto& row : numeric_rows(std::string(c.file) + ".1")) {
    const int i = static_cast<int>(row[1]) - first, j = static_cast<int>(row[2]) - first;
    if (row[0] != 0.0 || i != j || i < 1 || i > 5) continue;
    const double a = row[3] * kRho;
    EXPECT_NEAR(ainf[i - 1][j - 1], a, (c.retardation ? 0.08 : 6e-4) * a) << i;
  }
  if (c.retardation) {
    std::size_t functions = 0;
    for (const auto& l : sys) functions += l.find("RETARDATION ELEMENT DATA") != std::string::npos;
    EXPECT_EQ(functions, 36u);
  }

  // The static program reads the file written.
  const auto k = StaticBatch{.system = read_file(dir / "sys-PUB.dat"),
                             .commands = "READ_SYS\nSTA_EXIT\n",
                             .sysid = "PUB",
                             .command_file = "read.cmd"}
                     .run(VORK_KEPLAN);
  const std::string print = read_file(dir / "prs-PUB.lis");
  EXPECT_EQ(k.status, 0) << tail(print);
  EXPECT_EQ(print.find("*** ERROR"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Pelgir, PublicWamitRun,
    ::testing::Values(Import{"ellipsoid", 1, 308, "", true},
                      // 3 heading pauses before the body menu of the two-body file.
                      Import{"rm3", 2, 20, "\n\n\n2\n", false}),
    [](const ::testing::TestParamInfo<Import>& i) {
      return std::string(i.param.file) + "_body" + std::to_string(i.param.body);
    });

// An answers-file run whose import meets a WAMIT file cut inside its tables: the import is
// refused with the line, the body keeps nothing of the file, no system file is written, and the
// run ends with the error termination and a non-zero status.
TEST(PelgirRun, CutWamitFileInAnAnswersRunEndsTheRunAsFailed) {
  TempDir dir;
  const std::vector<std::string> lines = text_lines(read_file(wamit_data("ellipsoid.out")));
  std::string cut;
  for (std::size_t k = 0; k < lines.size() * 2 / 3; ++k) cut += lines[k] + "\n";
  write_file(dir / "cut.out", cut);
  write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
  const std::string answers = import_and_write("cut.out", std::string(40, '\n'));
  const auto p = run_program(VORK_PELGIR, {}, answers);
  EXPECT_NE(p.status, 0) << tail(p.output);
  const std::string print = read_file(dir / "pri-PUB.lis");
  EXPECT_NE(print.find(" Error detected at line"), std::string::npos);
  EXPECT_NE(print.find("The file ends inside"), std::string::npos);
  EXPECT_NE(print.find("AN ITEM OF THIS RUN ON AN ANSWERS FILE HAS FAILED: Body data manipulation"),
            std::string::npos)
      << tail(print);
  EXPECT_NE(print.find("MODULE TERMINATED WITH ERROR"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "sys-PUB.dat"));
}

// A WAMIT file damaged where a reader would not notice: a row of the exciting forces whose mode
// index does not read or that is blanked, and the file cut exactly before its last period block
// (its run log lists 308 periods). Each is refused with the line it was found at; no system file
// is written and the run ends with the error termination.
TEST(PelgirRun, DamagedOrShortenedWamitFileIsRefused) {
  const std::vector<std::string> lines = text_lines(read_file(wamit_data("ellipsoid.out")));
  // The heave row of the first finite period's exciting forces (line numbers from 1).
  std::size_t heave = 0;
  for (std::size_t k = 0; k < lines.size() && heave == 0; ++k)
    if (lines[k].find("DIFFRACTION EXCITING") != std::string::npos)
      for (std::size_t j = k; j < lines.size() && heave == 0; ++j)
        if (lines[j].rfind("     3   ", 0) == 0) heave = j;
  ASSERT_GT(heave, 0u);
  std::size_t last_block = 0;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].find("Wave period (sec) =") != std::string::npos) last_block = k;
  // The last row of the second finite period's added-mass and damping table.
  std::size_t tables = 0, last_added_mass = 0;
  for (std::size_t k = 0; k < lines.size() && last_added_mass == 0; ++k)
    if (lines[k].find("ADDED-MASS AND DAMPING") != std::string::npos && ++tables == 2)
      for (std::size_t j = k + 4; j < lines.size() && last_added_mass == 0; ++j)
        if (numbers_of(lines[j]).empty()) last_added_mass = j - 1;
  ASSERT_GT(last_added_mass, 0u);
  const std::string doubled = lines[heave - 1];  // the sway row, given again for heave
  const struct {
    const char* what;
    std::string row;        // the row replaced by this ("-": the row kept, "x": deleted)
    std::size_t keep;       // lines kept, 0: all
    std::string said;       // in the print file
    std::size_t target = 0;  // the row's index, 0: the heave row
  } cases[] = {
      {"index x", "     x   6.354964E+01              0", 0, "does not read"},
      {"index Inf", "   Inf   6.354964E+01              0", 0, "does not read"},
      {"index e5", "    e5   6.354964E+01              0", 0, "does not read"},
      {"index 7", "     7   6.354964E+01              0", 0, "The mode index 7 of the heading 1 of the exciting-force table of wave period 1 of 308 is not one of 1 to 6"},
      {"index 0", "     0   6.354964E+01              0", 0, "The mode index 0 of"},
      {"index 20", "    20   6.354964E+01              0", 0, "The mode index 20 of"},
      {"index -3", "    -3   6.354964E+01              0", 0, "The mode index -3 of"},
      {"index 1e300", " 1e300   6.354964E+01              0", 0, "The mode index 1e300 of"},
      {"value 1e300", "     3   1.000000E+300             0", 0, "A value of the heading 1 of the exciting-force table of wave period 1 of 308 is beyond the range of a number"},
      {"row doubled", doubled, 0, "exciting-force table of wave period 1 of 308 lists mode 2 twice"},
      {"row blanked", "", 0, "The line before is blank"},
      {"added mass: last row deleted", "x", 0, "The added-mass and damping table of wave period 2 of 308 lists 35 pairs where the first lists 36", last_added_mass},
      {"added mass: last row blanked", "", 0, "lists 35 pairs where the first lists 36", last_added_mass},
      {"cut before the last period", "-", last_block, "the run log lists 308 wave periods, the file holds 307"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string text;
    const std::size_t keep = c.keep == 0 ? lines.size() : c.keep;
    const std::size_t target = c.target == 0 ? heave : c.target;
    for (std::size_t k = 0; k < keep; ++k) {
      if (k == target && c.row == "x") continue;
      text += (k == target && c.row != "-" ? c.row : lines[k]) + "\n";
    }
    write_file(dir / "damaged.out", text);
    write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
    const auto p = run_program(VORK_PELGIR, {}, import_and_write("damaged.out", std::string(40, '\n')));
    EXPECT_NE(p.status, 0) << tail(p.output);
    const std::string print = read_file(dir / "pri-PUB.lis");
    EXPECT_NE(print.find(c.said), std::string::npos) << tail(print);
    // A damaged row is named at its own line, or at the row after the blank one; a deleted or
    // blanked added-mass row at the blank line that ends its table early.
    const std::size_t at = c.keep != 0 ? keep + 1
                           : c.target != 0 ? target + 1
                           : c.row.empty() ? heave + 2 : heave + 1;
    char where[64];
    std::snprintf(where, sizeof where, " Error detected at line %5zu of the WAMIT output file", at);
    EXPECT_NE(print.find(where), std::string::npos) << where << tail(print);
    EXPECT_NE(print.find("MODULE TERMINATED WITH ERROR"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "sys-PUB.dat"));
  }
}

// A file of another kind given as the WAMIT output file: WAMIT's numbered files (the semi's
// added mass and damping ".1" and its QTF ".12d"), another program's output, an empty file. Each
// is refused at its first line, before any of its lines is echoed as the heading; the run ends
// as failed and writes no system file.
TEST(PelgirRun, FileOfAnotherKindIsRefusedAtItsFirstLine) {
  const std::filesystem::path data = std::filesystem::path(VORK_TEST_DATA) / ".." / ".." / "pelgir" /
                                     "test" / "data";
  const struct {
    std::filesystem::path file;
    const char* said;
  } cases[] = {
      {data / "wamit-public" / "oc4-semi" / "marin_semi.1", "is not a WAMIT output file"},
      {data / "wamit-public" / "oc4-semi" / "marin_semi.12d", "is not a WAMIT output file"},
      {data / "blenod_barge.out", "is not a WAMIT output file"},
      {"", "The file ends inside its heading: the file is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    TempDir dir;
    const std::string text = c.file.empty() ? std::string() : read_file(c.file);
    write_file(dir / "other.out", text);
    write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
    const auto p = run_program(VORK_PELGIR, {}, import_and_write("other.out", std::string(40, '\n')));
    EXPECT_NE(p.status, 0) << tail(p.output);
    const std::string print = read_file(dir / "pri-PUB.lis");
    EXPECT_NE(print.find(" Error detected at line     1 of the WAMIT output file"), std::string::npos)
        << tail(print);
    EXPECT_NE(print.find(c.said), std::string::npos) << tail(print);
    EXPECT_NE(p.output.find(c.said), std::string::npos) << tail(p.output);
    // No line after the first is echoed.
    const std::vector<std::string> lines = text_lines(text);
    for (std::size_t k = 1; k < std::min<std::size_t>(lines.size(), 20); ++k) {
      const auto e = lines[k].find_last_not_of(' ');
      if (e == std::string::npos || e < 10) continue;
      EXPECT_EQ(print.find(lines[k].substr(0, e + 1)), std::string::npos) << "line " << k + 1;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "sys-PUB.dat"));
  }
}

// The centre of gravity given away from the file's (body 2 of the two-body file, whose centre
// of gravity is at its origin): the file's roll and pitch stiffness hold the weight term of its
// own centre, so both change by -m g zcog, m the displaced mass rho V of the file. 2 m below,
// they grow; 10 m above, they would be negative, and 0 is offered and taken instead.
TEST(PelgirRun, CentreOfGravityGivenCorrectsTheRollAndPitchStiffness) {
  double c44_file = 0, volume = 0;
  for (const auto& row : numeric_rows("rm3.hst"))
    if (row[0] == 10 && row[1] == 10) c44_file = row[2] * kRho * kG;
  for (const std::string& l : text_lines(read_file(wamit_data("rm3.out"))))  // body 2 last
    if (l.find("Volumes (VOLX,VOLY,VOLZ):") != std::string::npos) volume = numbers_of(l.substr(27))[0];
  ASSERT_GT(c44_file, 0.0);
  for (const char* zcog : {"-2", "10"}) {
    SCOPED_TRACE(zcog);
    TempDir dir;
    std::filesystem::copy_file(wamit_data("rm3.out"), dir / "rm3.out");
    write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
    // The pauses and body 2, every default up to Z-COG.
    const auto p = run_program(
        VORK_PELGIR, {},
        import_and_write("rm3.out", std::string(3, '\n') + "2\n" + std::string(19, '\n') +
                                        zcog + "\n" + std::string(80, '\n')));
    ASSERT_EQ(p.status, 0) << tail(p.output);
    const double corrected = c44_file - kRho * volume * kG * std::stod(zcog);
    const std::string print = read_file(dir / "pri-PUB.lis");
    EXPECT_NE(print.find("C44 and C55 of the file corrected by "), std::string::npos);
    const double expected = std::max(corrected, 0.0);
    if (corrected < 0) {
      // The corrected value as E12.5 writes it: -0.ddddd, the exponent of its magnitude.
      const int exponent = static_cast<int>(std::floor(std::log10(-corrected))) + 1;
      const std::string value = "E+0" + std::to_string(exponent) + ", lies outside 0.00000E+00";
      for (const char* c : {"C44", "C55"}) {
        const std::size_t at = p.output.find(std::string(c) + " of the file, -0.");
        ASSERT_NE(at, std::string::npos) << c << tail(p.output);
        EXPECT_EQ(p.output.find(value, at), at + 25) << c;  // "C44 of the file, -0." 5 digits
      }
    }
    const auto stiffness = group_rows(text_lines(read_file(dir / "sys-PUB.dat")),
                                      "LINEAR STIFFNESS MATRIX");
    ASSERT_EQ(stiffness.size(), 6u);
    EXPECT_NEAR(stiffness[3][3], expected, 6e-4 * std::fabs(corrected));
    EXPECT_NEAR(stiffness[4][4], expected, 6e-4 * std::fabs(corrected));
  }
}

// The demo's WAMIT road (pelgir-wamit.answers) on the barge with one radius of gyration of the
// file set to 0: the motion transfer functions are computed, and a warning names the mode and
// its inertia, on the terminal and in the print file; the sound barge gives none.
TEST(PelgirRun, ZeroInertiaOfAModeIsNamedWithTheMotionTransferFunctions) {
  const std::string sound = read_file(example_file("barge.out"));
  const struct {
    const char* mode;     // "" for the sound file
    const char* radius;   // the radius of gyration's text in the file
    const char* warning;  // the line's start
  } cases[] = {
      {"", "", ""},
      {"yaw", "26.000000", " *** WARNING, mode 6 (yaw): the body's yaw moment of inertia RIZZ is"},
      {"roll", "10.547512", " *** WARNING, mode 4 (roll): the body's roll moment of inertia RIXX is"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    std::string text = sound;
    if (*c.radius != 0) {
      const std::size_t at = text.find(c.radius, text.find("Radii of gyration"));
      ASSERT_NE(at, std::string::npos);
      text.replace(at, std::string(c.radius).size(), " 0.000000");
    }
    write_file(dir / "barge.out", text);
    for (const char* f : {"sys-DEMO.dat", "barge.9", "barge.12d"})
      std::filesystem::copy_file(example_file(f), dir / f);
    write_file(dir / "VORK_DEF.DAT", read_file(example_file("pelgir.VORK_DEF.DAT")));
    const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir-wamit.answers")));
    ASSERT_EQ(p.status, 0) << tail(p.output);
    const std::string print = read_file(dir / "pri-DEMO.lis");
    ASSERT_NE(print.find("Motion transfer functions (RAO) have been calculated"),
              std::string::npos);
    if (*c.mode == 0) {
      EXPECT_EQ(print.find("*** WARNING, mode"), std::string::npos) << tail(print);
      continue;
    }
    EXPECT_NE(print.find(c.warning), std::string::npos) << tail(print);
    EXPECT_NE(p.output.find(c.warning), std::string::npos) << tail(p.output);
    // The one mode only.
    EXPECT_EQ(print.find("*** WARNING, mode"), print.rfind("*** WARNING, mode"));
  }
}

// A work space too small for the retardation functions of a fine time step (the smallest
// VORK_MEM, one megabyte): the terminal says, on one line, the VORK_MEM that would do, the run
// ends as failed; a rerun with that VORK_MEM computes them and ends cleanly.
TEST(PelgirRun, WorkSpaceTooSmallSaysTheMemoryThatWouldDo) {
  TempDir dir;
  std::filesystem::copy_file(wamit_data("ellipsoid.out"), dir / "ellipsoid.out");
  write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
  const std::string answers =
      "\n\n1\nPUBLIC 1\n2\n3\ny\nellipsoid.out\n" + std::string(80, '\n') +
      "0\n4\n1\n0.001\n\n0\n0\ny\n99\n";
  const auto small = run_program(VORK_PELGIR, {}, answers, {{"VORK_MEM", "1"}});
  EXPECT_NE(small.status, 0);
  const std::string prefix = "\n     set VORK_MEM to at least ";
  const std::size_t at = small.output.find(prefix);
  ASSERT_NE(at, std::string::npos) << small.output;
  const std::size_t end = small.output.find(" (megabytes)\n", at);
  ASSERT_NE(end, std::string::npos);
  const std::string megabytes = small.output.substr(at + prefix.size(), end - at - prefix.size());
  ASSERT_GT(std::stoi(megabytes), 1);
  EXPECT_EQ(small.output.find(prefix, end), std::string::npos);  // one line

  const auto enough = run_program(VORK_PELGIR, {}, answers, {{"VORK_MEM", megabytes}});
  EXPECT_EQ(enough.status, 0) << tail(enough.output);
  EXPECT_EQ(enough.output.find("VORK_MEM"), std::string::npos);
  EXPECT_NE(read_file(dir / "pri-PUB.lis").find("Retardation function for element (6,6) has been"),
            std::string::npos);
}

// A system description file that cannot be written (its temporary file name taken by a
// directory): the write is refused with the system's reason, the directory is left where it
// stood and the answers-file run ends as failed. A new file does not appear; an existing one
// keeps its last complete version, and the groups not written are named.
TEST(PelgirRun, SystemFileThatCannotBeWrittenKeepsItsLastVersion) {
  TempDir dir;
  std::filesystem::copy_file(wamit_data("rm3.out"), dir / "rm3.out");
  write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
  const std::string body2 = std::string(3, '\n') + "2\n";
  const std::string to_new_file = import_and_write("rm3.out", body2 + std::string(80, '\n'));
  const std::filesystem::path temp = dir / "sys-PUB.dat.new";

  std::filesystem::create_directory(temp);
  const auto refused = run_program(VORK_PELGIR, {}, to_new_file);
  EXPECT_NE(refused.status, 0) << tail(refused.output);
  std::string print = read_file(dir / "pri-PUB.lis");
  EXPECT_NE(print.find("sys-PUB.dat HAS FAILED: Is a directory"), std::string::npos) << tail(print);
  EXPECT_NE(print.find("AN ITEM OF THIS RUN ON AN ANSWERS FILE HAS FAILED"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "sys-PUB.dat"));
  EXPECT_TRUE(std::filesystem::is_directory(temp));

  std::filesystem::remove(temp);
  ASSERT_EQ(run_program(VORK_PELGIR, {}, to_new_file).status, 0);
  const std::string written = read_file(dir / "sys-PUB.dat");
  ASSERT_NE(written.find("LINEAR STIFFNESS MATRIX"), std::string::npos);

  // The body again with another centre of gravity, all its groups updated on the file.
  std::filesystem::create_directory(temp);
  const std::string update = "\n\n1\nPUBLIC 1\n2\n3\ny\nrm3.out\n" + body2 +
                             std::string(19, '\n') + "-2\n" + std::string(80, '\n') +
                             "0\n7\n1\n\n\nn\nn\n2\n0\n0\ny\n99\n";
  const auto kept = run_program(VORK_PELGIR, {}, update);
  EXPECT_NE(kept.status, 0) << tail(kept.output);
  EXPECT_EQ(read_file(dir / "sys-PUB.dat"), written);
  print = read_file(dir / "pri-PUB.lis");
  EXPECT_NE(print.find("sys-PUB.dat HAS FAILED: Is a directory"), std::string::npos) << tail(print);
  EXPECT_NE(print.find("*** NOT WRITTEN: "), std::string::npos) << tail(print);
  EXPECT_NE(kept.output.find("*** NOT WRITTEN: "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(temp));
}

// The run parameters the moored barge's README adds to `ruvota.runpar` for the slow drift from
// the QTF: the backquoted "key = value /" lines of its sentence on `slow_drift_source`.
std::vector<std::string> readme_qtf_recipe() {
  const std::string page = read_file(example_file("README.md"));
  const std::size_t from = page.find("asks for the QTF (");
  const std::size_t to = page.find(')', from);
  std::vector<std::string> lines;
  for (std::size_t a = page.find('`', from); a != std::string::npos && a < to;
       a = page.find('`', a + 1)) {
    const std::size_t b = page.find('`', a + 1);
    const std::string item = page.substr(a + 1, b - a - 1);
    if (item.find(" = ") != std::string::npos && item.ends_with(" /")) lines.push_back(item);
    a = b;
  }
  return lines;
}

// The README's road of the slow drift from the QTF, as it writes it, on the example's own files:
// pelgir's WAMIT import, keplan's `static.cmd`, ruvota on `ruvota.runpar` (2^11 steps) with the
// README's lines. It runs and takes the QTF; without the line of the frequency variation the
// run ends with the message that names the key and the option that serves.
TEST(PelgirRun, TheReadmesRecipeOfTheSlowDriftFromTheQtfRunsAsWritten) {
  const std::vector<std::string> recipe = readme_qtf_recipe();
  ASSERT_EQ(recipe.size(), 2u);
  EXPECT_EQ(recipe[0], "slow_drift_source = 2 /");
  TempDir dir;
  for (const char* f : {"barge.out", "sys-DEMO.dat", "barge.9", "barge.12d", "static.cmd"})
    std::filesystem::copy_file(example_file(f), dir / f);
  write_file(dir / "VORK_DEF.DAT", read_file(example_file("pelgir.VORK_DEF.DAT")));
  const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir-wamit.answers")),
                             {{"VORK_GPGS_SCREEN", "none"}});
  ASSERT_EQ(p.status, 0) << tail(p.output);
  write_file(dir / "VORK_DEF.DAT", read_file(example_file("VORK_DEF.DAT")));
  const auto k = run_program(VORK_KEPLAN, {}, "");
  ASSERT_EQ(k.status, 0) << tail(k.output);
  write_file(dir / "VORK_DEF.DAT", read_file(example_file("ruvota-batch.VORK_DEF.DAT")));
  const std::string runpar = runpar_with({"power_of_2_fft = 11"});
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "as written" : "without its second line");
    std::string text = runpar;
    for (std::size_t i = 0; i < (whole ? recipe.size() : 1); ++i) text += recipe[i] + "\n";
    write_file(dir / "ruvota.runpar", text);
    const auto r = run_program(VORK_RUVOTA, {}, "");
    const std::string print = read_file(dir / "prd-DEMO-A1.lis");
    if (whole) {
      EXPECT_EQ(r.status, 0) << tail(print);
      EXPECT_NE(print.find("QTF, QUADRATIC TRANSFER FUNCTION"), std::string::npos);
    } else {
      EXPECT_NE(r.status, 0);
      EXPECT_NE(print.find("short crested seas is not allowed"), std::string::npos) << tail(print);
      EXPECT_NE(print.find("qtf_frequency_variation = 1, the diagonal with Newman's method"),
                std::string::npos)
          << tail(print);
    }
  }
}

}  // namespace
}  // namespace vork
