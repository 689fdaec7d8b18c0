#include "programs/pelgir/environment_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/test/run_program.h"
#include "programs/pelgir/system_writer.h"
#include "programs/pelgir/test/body_fixture.h"
#include "sysfil/environment_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using testing::lines_of;
using vork::testing::read_file;
using vork::testing::write_file;

std::string text_of(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

// The edit files changed as a user would: line `at` (from 1) replaced.
struct EditScript {
  std::vector<std::pair<int, std::string>> edits;
  void operator()(const std::string& file) const {
    auto lines = lines_of(read_file(file));
    for (const auto& [at, text] : edits) {
      if (static_cast<std::size_t>(at) > lines.size()) lines.resize(static_cast<std::size_t>(at));
      lines[static_cast<std::size_t>(at) - 1] = text;
    }
    write_file(file, text_of(lines));
  }
};

const std::string kEq = "'" + std::string(50, '=');
const std::string kDash = "'" + std::string(50, '-');

// One condition of each kind made with the defaults (identifiers and one wave height typed),
// the text, the summary listing, and the merge into a new file: the file reads through the
// system reader with the values typed.
TEST(EnvironmentEditor, OneConditionOfEachKindReadsBackThroughTheReader) {
  const std::string answers =
      "3\n3\n0\n"                                // regular waves: New (edit file changed), Return
      "4\n3\nSEA1\n\nn\n\n3.5 0\n0\n"           // irregular: New, PM-1 Hs 3.5, Return
      "5\n3\nGALE\n\n\n\n\n\n\n\n\n0\n"        // wind: New, Davenport defaults kept, Return
      "6\n3\n0\n"                                // current: New, Return
      "7\nFirst line\nSecond line\n\n"           // text
      "2\n\n\n"                                  // summary (two pauses)
      "9\n0\n";                                  // write, leave
  BodyFixture f(answers);
  int n = 0;
  edit_file_stand_in() = [&](const std::string& file) {
    ++n;
    EditScript{{{5, file == "REGW.TMP" ? "REG1" : "CUR1"}}}(file);
  };
  int32_t ierr = 0;
  INPENV(f.s, ierr);
  ASSERT_EQ(ierr, 0) << f.print() << f.terminal();
  EXPECT_EQ(n, 2);
  const std::string text = read_file("sys.dat");
  const std::vector<std::string> expected_env = {
      " ENVIRONMENT DATA SPECIFICATION", "'" + std::string(50, '*'), "First line", "Second line",
      "", kEq,
      " REGULAR WAVE SPECIFICATION", kEq, "'  CHREWA", "REG1", "'  NREGWA", "      1",
      "'  WAVAMP    WAVPER      PHASE       DIR",
      "  0.1000E+01  0.1000E+02  0.0000E+00  0.0000E+00", kEq,
      " IRREGULAR WAVE SPECIFICATION", kEq, "'  CHIRWA", "SEA1",
      "'  IWASP1    IWADR1    IWASP2   IWADR2", "      11       0       0       0", kDash,
      " WAVE SPECTRUM WIND", kDash, "'  SIWAHE", "  0.3500E+01", kDash,
      " WAVE DIRECTION PARAMETERS", kDash, "'  WADIR1   EXPO1   NDIR1",
      "    0.0       2.0     11", kEq,
      " WIND SPECIFICATION", kEq, "'  CHWIND", "GALE", "'  IWITYP", "      1",
      "'  WIDIR       ZREF        ALPHWI      WINREF       LEN         FRIC",
      "  0.0000E+00  0.1000E+02  0.1100E+00  0.2000E+02  0.1200E+04  0.2000E-02", kEq,
      " CURRENT SPECIFICATION", kEq, "'  CHCURR", "CUR1", "'  NCUR", "      1",
      "'  CURVEL     CURDIR      CURLEV", "  0.1000E+01  0.0000E+00  0.0000E+00", kEq};
  const auto lines = lines_of(text);
  const auto at = std::find(lines.begin(), lines.end(), expected_env[0]);
  ASSERT_NE(at, lines.end()) << text << f.print() << f.terminal();
  EXPECT_EQ(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(expected_env.size())),
            expected_env)
      << text;
  // The new file's heading: units and depth before the group, END after it.
  EXPECT_NE(text.find("SYSTEM DESCRIPTION VORK"), std::string::npos);
  EXPECT_NE(text.find("\n    100.0\n"), std::string::npos);
  EXPECT_EQ(lines[lines.size() - 2], "END");

  // The summary as the listing lays it out.
  const std::string listing =
      "\n\n     Environment dsecription\n     -----------------------\n\n"
      "     First line\n     Second line\n"
      "\n\n     Regular waves\n     -------------\n\n     CHREG       NREG\n"
      "     --------    ----\n     REG1           1\n";
  const std::string irregular =
      "\n\n     Irregular waves\n     ---------------\n\n"
      "     CHIRWA      type  Hs    Per    Dir.  SP    type  Hs    Per    Dir   SP\n"
      "     --------    ----  ----  ----  -----  --    ----  ----  ----  -----  --\n"
      "     SEA1        PM-1   3.5   0.0     0.   0\n";
  EXPECT_NE(f.terminal().find(listing), std::string::npos) << f.terminal();
  EXPECT_NE(f.terminal().find(irregular), std::string::npos);
  EXPECT_NE(f.terminal().find("\n     GALE        Davenport      20.0     0.\n"),
            std::string::npos);
  EXPECT_NE(f.terminal().find("\n     CUR1          1    1.00     0.\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("ENV.TMP"));

  vork::testing::ReadRun r(text, 1);
  EXPECT_TRUE(r.printed("REGULAR WAVE SPECIFICATION")) << r.print();
  const float* rw = r.reals(kRrewav);
  EXPECT_EQ(rw[0], 1.0f);
  EXPECT_EQ(rw[1], 10.0f);
  EXPECT_EQ(r.reals(kWavsp1)[0], 3.5f);
  const float* wind = r.reals(kRwinpa);
  EXPECT_EQ(wind[kWindRefVelocity - 1], 20.0f);
  EXPECT_EQ(wind[kWindFifth - 1], 1200.0f);
  EXPECT_FLOAT_EQ(wind[kWindDrag - 1], 0.002f);
}

}  // namespace
}  // namespace vork::pelgir

namespace vork::pelgir {
namespace {

const CardImages kGroup = {" ENVIRONMENT DATA SPECIFICATION", "'new", " WIND SPECIFICATION", "NEW"};

// The merge onto files of every shape, as one table: where the work file's group lands, what is
// kept, and when nothing is written.
TEST(EnvironmentEditor, MergeCases) {
  const std::string heading = "SYSTEM DESCRIPTION VORK\n";
  const std::string long_line = " BODY DATA SPECIFICATION " + std::string(200, 'x');
  std::string many;
  for (int k = 0; k < 12000; ++k) many += "' comment " + std::to_string(k) + "\n";
  struct Case {
    const char* what;
    const char* before;  // nullptr: no file
    std::string file;
    CardImages env;
    std::string after;  // "" with fails: the file as it was
    bool fails;
  } cases[] = {
      {"old group replaced in its place, once", "",
       "HEAD\n ENVIRONMENT DATA SPECIFICATION\n'old\n REGULAR WAVE SPECIFICATION\nOLD\n"
       " BODY DATA SPECIFICATION\nB\n ENVIRONMENT DATA SPECIFICATION\nOLD2\nEND\n",
       kGroup,
       "HEAD\n ENVIRONMENT DATA SPECIFICATION\n'new\n WIND SPECIFICATION\nNEW\n"
       " BODY DATA SPECIFICATION\nB\nEND\n",
       false},
      {"no group: before END", "", "HEAD   \n'c\nEND\n'tail\n", kGroup,
       "HEAD\n'c\n ENVIRONMENT DATA SPECIFICATION\n'new\n WIND SPECIFICATION\nNEW\nEND\n'tail\n",
       false},
      {"an empty work file removes the group", "",
       "HEAD\n ENVIRONMENT DATA SPECIFICATION\nOLD\nEND\n", {}, "HEAD\nEND\n", false},
      {"a coupling group after the old group is kept", "",
       " ENVIRONMENT DATA SPECIFICATION\nOLD\n COUPLING DATA\nC\nEND\n", kGroup,
       " ENVIRONMENT DATA SPECIFICATION\n'new\n WIND SPECIFICATION\nNEW\n COUPLING DATA\nC\nEND\n",
       false},
      {"long lines and many lines pass", "", many + long_line + "\nEND\n", kGroup,
       many + long_line + "\n ENVIRONMENT DATA SPECIFICATION\n'new\n WIND SPECIFICATION\nNEW\nEND\n",
       false},
      {"neither group nor END: nothing written", "", "HEAD\n BODY DATA SPECIFICATION\n", kGroup, "",
       true},
      {"lower-case keywords are data", "", "HEAD\n environment data specification\n", kGroup, "",
       true},
  };
  for (const Case& c : cases) {
    BodyFixture f;
    write_file("sys.dat", c.file);
    EnvironmentWork w;
    ASSERT_TRUE(w.store(c.env, 4));
    int32_t ierr = 0;
    merge_environment_group(f.s, "sys.dat", w, ierr);
    EXPECT_EQ(ierr, c.fails ? -1 : 0) << c.what;
    EXPECT_EQ(read_file("sys.dat"), c.fails ? c.file : c.after) << c.what;
    if (c.fails) {
      EXPECT_NE(f.terminal().find("neither an environment group nor an END"), std::string::npos)
          << c.what;
    }
  }
  // A new file, missing or empty: the heading of a new system description around the group.
  for (const bool exists : {false, true}) {
    BodyFixture f;
    if (exists) write_file("new.dat", "");
    EnvironmentWork w;
    ASSERT_TRUE(w.store(kGroup, 4));
    int32_t ierr = 0;
    merge_environment_group(f.s, "new.dat", w, ierr);
    ASSERT_EQ(ierr, 0);
    auto expected = new_file_heading("m", "s", "Mg", 0.0f);
    expected.insert(expected.end() - 2, kGroup.begin(), kGroup.end());
    EXPECT_EQ(read_file("new.dat"), text_of(expected));
  }
  // A write that cannot be made leaves the old file.
  BodyFixture f;
  write_file("sys.dat", "HEAD\nEND\n");
  std::filesystem::create_directory("sys.dat.new");
  EnvironmentWork w;
  ASSERT_TRUE(w.store(kGroup, 4));
  int32_t ierr = 0;
  merge_environment_group(f.s, "sys.dat", w, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(read_file("sys.dat"), "HEAD\nEND\n");
}

// The editor in a program run, its answers on standard input: "Read from file" takes the group
// of the default file, "File name" names another, "Write to file" puts the group there in place
// of that file's own. Every other line comes back as it stood without its trailing blanks and
// its CR, a long line and many comment lines among them.
TEST(EnvironmentEditor, MergeOntoAnotherFileInAProgramRun) {
  vork::testing::TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nENV\nA1\n");
  const std::string group =
      " ENVIRONMENT DATA SPECIFICATION\n'from the default file\n WIND SPECIFICATION\nW1\n";
  const std::string source = "HEAD\n" + group + " BODY DATA SPECIFICATION\nS\nEND\n";
  write_file(dir / "sys-ENV.dat", source);
  std::string target = "SYSTEM DESCRIPTION VORK  \r\n", expected = "SYSTEM DESCRIPTION VORK\n";
  const std::string long_line = "'" + std::string(5000, 'x');
  target += long_line + "   \r\n", expected += long_line + "\n";
  for (int k = 0; k < 30000; ++k) {
    const std::string l = "' comment " + std::to_string(k);
    target += l + (k % 3 == 0 ? "  \n" : "\r\n"), expected += l + "\n";
  }
  target += "   \r\n", expected += "\n";
  target += " ENVIRONMENT DATA SPECIFICATION\r\n'old\r\n REGULAR WAVE SPECIFICATION\r\nR \r\n";
  expected += group;
  target += " BODY DATA SPECIFICATION\r\nBARGE  \r\nEND\r\n'after\r\n";
  expected += " BODY DATA SPECIFICATION\nBARGE\nEND\n'after\n";
  write_file(dir / "target.dat", target);
  const auto run =
      vork::testing::run_program(VORK_PELGIR, {}, "\n\n3\n1\n8\ntarget.dat\n9\n0\n99\n");
  ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  EXPECT_TRUE(read_file(dir / "target.dat") == expected) << "the merged file differs";
  EXPECT_EQ(read_file(dir / "sys-ENV.dat"), source);
  EXPECT_FALSE(std::filesystem::exists(dir / "target.dat.new"));
  EXPECT_FALSE(std::filesystem::exists(dir / "ENV.TMP"));
}

// The spectrum codes of the irregular wave question in a program run: a code above the largest
// one is refused by the question's range, which on an answers file ends the run; one within the
// range but without a spectrum is refused by the list of the codes, which is asked again; the
// two-peak spectrum 24 is taken, written with its parameters and read back by the system reader.
TEST(EnvironmentEditor, SpectrumCodesInAProgramRun) {
  vork::testing::TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nENV\nA1\n");
  const auto beyond = vork::testing::run_program(
      VORK_PELGIR, {}, "\n\n3\n4\n3\nS24\n25\n14\n24\nn\n0\n4 9 30\n0\n9\n0\n99\n");
  EXPECT_NE(beyond.status, 0);
  EXPECT_NE(beyond.output.find(" *** THE ANSWER \"25\" TO \"Spectrum type, wind sea\" IS REFUSED: "
                               "a value lies outside its range"),
            std::string::npos)
      << beyond.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "sys-ENV.dat"));
  std::filesystem::remove(dir / "ENV.TMP");  // the stopped run's work file
  const auto run = vork::testing::run_program(
      VORK_PELGIR, {}, "\n\n3\n4\n3\nS24\n14\n24\nn\n0\n4 9 30\n0\n9\n0\n99\n");
  ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  EXPECT_NE(run.output.find("Allowable spectrum types are:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("     23 - JONSWAP, Hs, Tp, Gamma     24 - Double peak, Hs, Tp\n"),
            std::string::npos)
      << run.output;
  const std::string text = read_file(dir / "sys-ENV.dat");
  const auto lines = lines_of(text);
  const CardImages expected = {
      "'  IWASP1    IWADR1    IWASP2   IWADR2", "      24       0       0       0", kDash,
      " WAVE SPECTRUM WIND", kDash, "'  SIWAHE   TPEAK", "  0.4000E+01  0.9000E+01", kDash};
  const auto at = std::find(lines.begin(), lines.end(), expected[0]);
  ASSERT_NE(at, lines.end()) << text;
  EXPECT_EQ(CardImages(at, at + static_cast<std::ptrdiff_t>(expected.size())), expected) << text;
  vork::testing::ReadRun r(text, 2);
  EXPECT_TRUE(r.printed("DBL PEAK - 2 PAR.")) << r.print();
  EXPECT_EQ(r.reals(kWavsp1)[0], 4.0f);
  EXPECT_EQ(r.reals(kWavsp1)[1], 9.0f);
}

// "Read from file" and "Write to file" onto the same file give back the group, comments
// included, with trailing blanks removed; the description text lines follow the identifier.
TEST(EnvironmentEditor, ReadFromFileAndWriteBack) {
  const std::string file =
      "HEAD\n ENVIRONMENT DATA SPECIFICATION\n'c1\ntext one   \ntext two\n\n"
      " CURRENT SPECIFICATION\n'  CHCURR\nC\n'  NCUR\n 1\n 1.0 0 0\n BODY DATA SPECIFICATION\nB\n"
      "END\n";
  BodyFixture f("1\n9\n0\n");
  write_file("sys.dat", file);
  int32_t ierr = 0;
  INPENV(f.s, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  std::string trimmed = file;
  trimmed.replace(trimmed.find("one   "), 6, "one");
  EXPECT_EQ(read_file("sys.dat"), trimmed);
  // Text first on an empty work file: the header block, then the lines typed.
  BodyFixture g("7\nA line\n\n\n9\n0\n");
  write_file("ENV.TMP", "");
  write_file("sys.dat", "END\n");
  ierr = 0;
  INPENV(g.s, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(read_file("sys.dat"), " ENVIRONMENT DATA SPECIFICATION\n'" + std::string(50, '*') +
                                      "\nA line\n\n\n'" + std::string(50, '=') + "\nEND\n");
  EXPECT_FALSE(std::filesystem::exists("ENV.TMP"));
  // A work file left by an earlier call is taken over: its group is written as it stands.
  BodyFixture h("9\n0\n");
  write_file("ENV.TMP", " ENVIRONMENT DATA SPECIFICATION\n'left over\n");
  write_file("sys.dat", "HEAD\nEND\n");
  ierr = 0;
  INPENV(h.s, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(read_file("sys.dat"), "HEAD\n ENVIRONMENT DATA SPECIFICATION\n'left over\nEND\n");
}

}  // namespace
}  // namespace vork::pelgir

namespace vork::pelgir {
namespace {

CardImages regular(const std::string& id, const std::string& amp) {
  return {" REGULAR WAVE SPECIFICATION", kEq, "'  CHREWA", id, "'  NREGWA", "      1",
          "'  WAVAMP    WAVPER      PHASE       DIR", "  " + amp + "  0.1000E+02  0.0000E+00  0.0000E+00", kEq};
}
const CardImages kWindGroup = {" WIND SPECIFICATION", kEq, "'  CHWIND", "W1", "'  IWITYP",
                               "      1", "'  WIDIR", "  10 / 0.2 25 1500 0.003", kEq};

// The work file's cards as stored: the header's blank text lines are empty.
CardImages join(std::initializer_list<CardImages> parts) {
  CardImages out = environment_header();
  for (std::string& c : out)
    if (c == " ") c.clear();
  for (const CardImages& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

CardImages work_after(const std::string& answers, const CardImages& before,
                      void (*editor)(Session&, EnvironmentWork&, int32_t&),
                      const EditScript& edit = {}, std::string* terminal = nullptr) {
  BodyFixture f(answers);
  EnvironmentWork w;
  w.store(before, 4);
  edit_file_stand_in() = edit;
  int32_t ierr = 0;
  try {
    editor(f.s, w, ierr);
  } catch (...) {
    ADD_FAILURE() << f.terminal();
  }
  EXPECT_EQ(ierr, 0) << f.print() << f.terminal();
  if (terminal) *terminal = f.terminal();
  CardImages after;
  w.load(after);
  return after;
}

// Modify keeps a condition's place among the others, Delete takes it out, a number beyond the
// last: Delete changes nothing, Modify appends.
TEST(ConditionEditors, ModifyDeleteAndNumbersBeyondTheLast) {
  const CardImages before = join({regular("R1", "0.1000E+01"), kWindGroup,
                                  regular("R2", "0.2000E+01")});
  // Modify 2: the edit file's amplitude changed to 3.
  const EditScript amp3{{{9, "  3.0  12.0  45.0  90.0"}}};
  CardImages expected = join({regular("R1", "0.1000E+01"), kWindGroup});
  CardImages r2 = {" REGULAR WAVE SPECIFICATION", kEq, "'  CHREWA", "R2", "'  NREGWA", "      1",
                   "'  WAVAMP    WAVPER      PHASE       DIR",
                   "  0.3000E+01  0.1200E+02  0.4500E+02  0.9000E+02", kEq, kEq};
  expected.insert(expected.end(), r2.begin(), r2.end());
  EXPECT_EQ(work_after("2\n2\n0\n", before, INPREW, amp3), expected);
  // Delete 1, then Delete 5 (nothing), Delete the last regular condition.
  CardImages one_gone = join({{kEq}, kWindGroup, regular("R2", "0.2000E+01")});
  EXPECT_EQ(work_after("4\n1\n4\n5\n0\n", before, INPREW), one_gone);
  CardImages last_gone = join({regular("R1", "0.1000E+01"), kWindGroup, {kEq}});
  EXPECT_EQ(work_after("4\n2\n0\n", before, INPREW), last_gone);
  // Modify 7: the edited condition (R2's values, read by no Modify here) appended.
  const CardImages appended = work_after("2\n7\n0\n", before, INPREW);
  ASSERT_EQ(appended.size(), before.size() + 9);
  EXPECT_EQ(CardImages(appended.begin(), appended.begin() + static_cast<std::ptrdiff_t>(before.size())), before);
  EXPECT_EQ(appended[before.size() + 7], "  0.1000E+01  0.1000E+02  0.0000E+00  0.0000E+00");
}

// The edit file read back: a bad number or a count of 100 leaves the condition as it was with a
// message; without a terminal the file is read back unchanged and a line says so.
TEST(ConditionEditors, EditFileThatDoesNotRead) {
  const CardImages before = join({regular("R1", "0.1000E+01")});
  std::string out;
  for (const EditScript& bad : {EditScript{{{9, "  2.0  abc  0 0"}}}, EditScript{{{7, "  100"}}}}) {
    const CardImages after = work_after("2\n1\n0\n", before, INPREW, bad, &out);
    CardImages kept = before;
    kept.push_back(kEq);
    EXPECT_EQ(after, kept);
    EXPECT_NE(out.find("the condition is left as it was"), std::string::npos) << out;
  }
  edit_file_stand_in() = nullptr;
  BodyFixture f("3\n0\n");
  EnvironmentWork w;
  w.store(environment_header(), 4);
  int32_t ierr = 0;
  INPCUR(f.s, w, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NE(f.terminal().find("No shell in this run: CURR.TMP is read back unchanged."),
            std::string::npos);
  CardImages after;
  w.load(after);
  EXPECT_EQ(after.back(), kEq);
  EXPECT_EQ(after[after.size() - 2], "  0.1000E+01  0.0000E+00  0.0000E+00");
  EXPECT_FALSE(std::filesystem::exists("CURR.TMP"));
  // A group on the work file with 100 components is refused before anything changes.
  CardImages big = join({regular("R1", "0.1000E+01")});
  big[11] = "  100";
  EXPECT_EQ(work_after("2\n1\n0\n", big, INPREW, {}, &out), big);
  EXPECT_NE(out.find("must be 1 to 99"), std::string::npos);
}

// The irregular wave dialogue: a wrong code shows the list and is asked again, a swell gives both
// spectrum sub-groups and two direction lines, an even number of directions is made odd.
TEST(ConditionEditors, IrregularWaveDialogue) {
  std::string out;
  const CardImages after = work_after(
      "3\nS2\n17\n22\ny\n23\ny\n4 9 30 4 10\n1.5 12 1.0 3 41\n0\n", join({}), INPIRW,
      {}, &out);
  EXPECT_NE(out.find("Allowable spectrum types are:"), std::string::npos);
  EXPECT_NE(out.find("*** ERROR, wrong spectrum type"), std::string::npos);
  const CardImages group(after.begin() + 6, after.end());
  const CardImages expected = {
      " IRREGULAR WAVE SPECIFICATION", kEq, "'  CHIRWA", "S2",
      "'  IWASP1    IWADR1    IWASP2   IWADR2", "      22       1      23       1", kDash,
      " WAVE SPECTRUM WIND", kDash, "'  SIWAHE   TPEAK", "  0.4000E+01  0.9000E+01", kDash,
      " WAVE SPECTRUM SWELL", kDash, "'  SIWAHE   TPEAK  GAMMA",
      "  0.1500E+01  0.1200E+02  0.1000E+01", kDash, " WAVE DIRECTION PARAMETERS", kDash,
      "'  WADIR1   EXPO1   NDIR1", "   30.0       4.0      9", "'  WADIR2   EXPO2   NDIR2",
      "    0.0       3.0     41", kEq};
  EXPECT_EQ(group, expected);
  // Modify reads it back: the same group again, the wind card after it in place.
  CardImages with_wind = after;
  with_wind.insert(with_wind.end(), kWindGroup.begin(), kWindGroup.end());
  const CardImages again = work_after("2\n1\n" + std::string(17, '\n') + "0\n", with_wind, INPIRW);
  EXPECT_EQ(again, with_wind) << text_of(again);
}

// The wind group read back: "/" gives the reference height its default; API reads the frequency
// parameter from the second value and shows 0.125 as the exponent.
TEST(ConditionEditors, WindGroupReadBack) {
  const CardImages before = join({kWindGroup});
  // Modify 1, everything kept: ZREF 10 from "/", the other values as read.
  const CardImages after = work_after("2\n1\n\n\n\n\n\n\n\n\n\n0\n", before, INPWIN);
  EXPECT_EQ(after[after.size() - 3],
            "  0.1000E+02  0.1000E+02  0.2000E+00  0.2500E+02  0.1500E+04  0.3000E-02");
  const CardImages api = join({{" WIND SPECIFICATION", "A", " 6", " 5 0.05 0.2 30 25 0.004"}});
  std::string out;
  const CardImages a = work_after("2\n1\n\n\n\n\n\n\n\n\n\n0\n", api, INPWIN, {}, &out);
  EXPECT_EQ(a[a.size() - 2],
            "  0.5000E+01  0.5000E-01  0.1250E+00  0.3000E+02  0.2500E+02  0.4000E-02");
  EXPECT_EQ(a[a.size() - 3],
            "'  WIDIR       FREPA       ALPHWI      WINREF      THICK        FRIC");
}

// The listing: an empty work file shows the text title only; a current shows its highest level;
// five regular conditions pause once.
TEST(ConditionEditors, Listing) {
  const auto listing = [](const CardImages& cards, int32_t selector, const std::string& in) {
    BodyFixture f(in);
    EnvironmentWork w;
    w.store(cards, 4);
    int32_t ierr = 0;
    LSTENV(f.s, w, selector, ierr);
    EXPECT_EQ(ierr, 0);
    return f.terminal();
  };
  EXPECT_EQ(listing({}, 0, ""), "\n\n     Environment dsecription\n     -----------------------\n\n");
  const CardImages current = {" CURRENT SPECIFICATION", "C3", "3", "0.5 10 -10", "0.7 20 0",
                              "0.2 30 -20"};
  EXPECT_EQ(listing(current, 4, ""),
            "\n\n     Current\n     -------\n\n     CHCURR      NCUR  Vel.   Dir.\n"
            "     --------    ----  -----  -----\n     C3            3    0.70    20.\n");
  CardImages five;
  for (int k = 1; k <= 5; ++k) {
    const CardImages r = regular("R" + std::to_string(k), "0.1000E+01");
    five.insert(five.end(), r.begin(), r.end());
  }
  const std::string out = listing(five, 1, "\n");
  EXPECT_EQ(vork::testing::occurrences(out, "Press <return>"), 1u);
  EXPECT_NE(out.find("     R5             1\n"), std::string::npos);
}

}  // namespace
}  // namespace vork::pelgir
