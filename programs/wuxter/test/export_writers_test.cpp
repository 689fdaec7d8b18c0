// The export program's writers and helpers on their own: the information file and records of a
// direct-access export, the inline MATLAB array layout, the table of script units, statistics
// of series with known moments, the PostScript page names and the text helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/fio/temporary_file.h"
#include "platform/gpgs/gpgs.h"
#include "platform/testing/testing.h"
#include "programs/wuxter/direct_access_writer.h"
#include "programs/wuxter/matlab_writer.h"
#include "programs/wuxter/series_directory.h"
#include "programs/wuxter/series_plots.h"
#include "programs/wuxter/series_statistics.h"

namespace vork {
namespace {

using testing::read_file;

// Runs the export's writers against real files in a scratch directory and compares what they leave
// there with expected text and binary values. The fixture sets up a runtime, the scratch directory
// and a print file, and the tests that need files or captured output build on it. A writer test
// opens its units itself, calls the writer, closes or flushes the unit and only then reads the
// file back. The tests of statistics and text helpers need none of this and work on local arrays
// and strings.
constexpr int32_t kLpu = 4;

// getline drops each newline and yields no empty entry after the last one, so comparing the result
// with a list checks the number of lines as well as their text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class Writers : public ::testing::Test {
 protected:
  // The print unit has to be open before a writer runs, because the writers get kLpu for their
  // messages and one test reads an error back from print.lis.
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(kLpu, "print.lis", spec), 0);
  }
  // Returns the status instead of asserting it here: gtest's ASSERT macros only compile in
  // functions that return void.
  int32_t open_info(const std::string& name) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Unknown;
    return fio::open(kInfoFileUnit, name, spec);
  }
  testing::ScopedRuntime rt_;
  testing::TempDir dir_;
};

TEST_F(Writers, InformationFileOfTheSurgeExample) {
  ASSERT_EQ(open_info("exp.txt"), 0);
  DirectAccessExport exp;
  const float v[5] = {1, 2, 3, 4, 5};
  std::string chanam = "Surge motion";
  // The name is blank-filled to 36 characters. The header line must repeat it with its trailing
  // blanks, while the series name drops them and becomes B1r5c3_Surgemotion.
  chanam.resize(36, ' ');
  int32_t ierr = 0;
  WRIDA(kInfoFileUnit, FCStr("exp.txt"), FCStr("17-DEC-2026 16:30"), exp, FCStr("SYS     "),
        FCStr("INI     "), kLpu, 1, 1, 5, 3, 15, FCStr(chanam), 5, 0.25f, 1.0f, 2.0f, v, ierr);
  ASSERT_EQ(ierr, 0);
  fio::close(kInfoFileUnit);
  // The series file is written under its temporary name and takes its own when the export
  // closes it whole.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "exp.tda"));
  std::string reason;
  // The series file sits on the unit after the information file. It has to be closed before the
  // bytes are read, since exp.tda does not exist until then.
  ASSERT_TRUE(fio::close_temporary(kInfoFileUnit + 1, true, reason)) << reason;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "exp.tda.part"));
  const std::vector<std::string> head = {
      "** Info about series written by VORK-WUXTER",
      "** 17-DEC-2026 16:30",
      "** Direct access file           : exp.tda",
      "** System identifier            : SYS     ",
      "** Initial condition identifier : INI     ",
      "**",
      "** Number of samples :        5",
      "** Time step  :    0.2500000E+00",
      "** Start_time :    0.1000000E+01",
      "** End_time   :    0.2000000E+01",
      "** --------------------------------------------------",
      "** Series number at file :     1",
      "** R_nsamp, R_nrec, Samp, Time_1",
      "** Channel name          : Info_arr",
      "Info_arr",
      "** --------------------------------------------------",
      "** Series number at file :     2",
      "** Channel name          : Time_arr",
      "Time_arr",
      "** --------------------------------------------------",
      "** Series number at file :     3",
      "** Body number           :     1",
      "** Response number       :     5",
      "** Channel number        :     3",
      "** VORK ID number        :      15",
      "** Channel name          : " + chanam,
      "B1r5c3_Surgemotion"};
  EXPECT_EQ(lines_of(read_file(dir_ / "exp.txt")), head);
  const std::string bytes = read_file(dir_ / "exp.tda");
  // Three records (information, time, one series) of five 4-byte values make 60 bytes. This is an
  // ASSERT because the memcpy below reads exactly that many.
  ASSERT_EQ(bytes.size(), 3u * 5 * 4);
  float r[15];
  std::memcpy(r, bytes.data(), sizeof r);
  // The first record holds 5 samples, 3 records, step 0.25 and start 1, filled up with 0 to the
  // record length of five. The second is the time from 1 to 2 in steps of 0.25, the third the
  // series itself.
  const float expect[15] = {5, 3, 0.25f, 1, 0, 1, 1.25f, 1.5f, 1.75f, 2, 1, 2, 3, 4, 5};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(r[i], expect[i]) << i;
}

// The name is 58 characters long. Only the ending changes from .txt to .tda, and nothing may be
// cut on the way.
TEST_F(Writers, LongNamesAreKeptWhole) {
  const std::string info = std::string(40, 'a') + "_series_export.txt";
  EXPECT_EQ(direct_access_name(FCStr(info)), std::string(40, 'a') + "_series_export.tda");
}

TEST_F(Writers, DirectAccessRefusesFewerThanFourSamplesAndUnopenableFiles) {
  ASSERT_EQ(open_info("few.txt"), 0);
  const float v[4] = {1, 2, 3, 4};
  std::string chanam(36, ' ');
  // Four samples are just enough for the four values of the information record, so 3 must give -1
  // and 4 must give 0. The accepted call leaves the series unit open, which is why it is closed
  // after the loop before the next case uses it.
  for (int32_t n : {3, 4}) {
    DirectAccessExport exp;
    int32_t ierr = 0;
    WRIDA(kInfoFileUnit, FCStr("few.txt"), FCStr("d"), exp, FCStr("S"), FCStr("I"), kLpu, 1, 1,
          1, 1, 1, FCStr(chanam), n, 1.0f, 0.0f, 1.0f, v, ierr);
    EXPECT_EQ(ierr, n < 4 ? -1 : 0) << n;
  }
  fio::close(kInfoFileUnit + 1);
  // The temporary of the series file cannot be opened (a directory of its name, not empty).
  std::filesystem::create_directory(dir_ / "dir.tda.part");
  // The file inside keeps the directory from being removed as an empty one, so the name stays
  // blocked for the open.
  std::ofstream(dir_ / "dir.tda.part" / "kept");
  DirectAccessExport exp;
  int32_t ierr = 0;
  WRIDA(kInfoFileUnit, FCStr("dir.txt"), FCStr("d"), exp, FCStr("S"), FCStr("I"), kLpu, 1, 1, 1,
        1, 1, FCStr(chanam), 4, 1.0f, 0.0f, 1.0f, v, ierr);
  EXPECT_EQ(ierr, -1);
  // The message may still be buffered in the unit, and read_file goes to the disk, so flush first.
  fio::flush(kLpu);
  const std::string print = read_file(dir_ / "print.lis");
  EXPECT_NE(print.find(" *** ERROR in routine WRIDA. Call to OPNFIL\n       IERR = "),
            std::string::npos)
      << print;
}

TEST_F(Writers, InlineArrayLinesHoldFiveValuesAndTheLastOneToFive) {
  // One series length with the value lines expected for it. A full line that is not the last ends
  // in the continuation mark, the last one in the closing bracket.
  struct Case {
    int32_t n;
    std::vector<std::string> tail;  // the lines after " B01r05c003 = [ ..."
  };
  const std::string v1 = " 0.10000000E+01";
  // One value gives a single short line, five fill a line exactly without an empty one after it,
  // and six spill one value onto a second line.
  const Case cases[] = {{1, {v1 + " ];"}},
                        {5, {v1 + v1 + v1 + v1 + v1 + " ];"}},
                        {6, {v1 + v1 + v1 + v1 + v1 + " ...", v1 + " ];"}}};
  for (const Case& c : cases) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(30, "a.m", spec), 0);
    const std::vector<float> ones(static_cast<std::size_t>(c.n), 1.0f);
    std::string chanam(36, ' ');
    EXPECT_EQ(WRIMSE(kMatlabInline, 30, 1, 1, 5, 3, 15, FCStr(chanam), c.n, 1.0f, 0.0f, 1.0f,
                     ones.data(), 6),
              0);
    fio::close(30);
    const std::vector<std::string> l = lines_of(read_file(dir_ / "a.m"));
    // Eleven lines of heading and the line that opens the array come before the values, so six
    // values give 12 + 2 = 14 lines. The size is asserted first because l[11] is read next.
    ASSERT_EQ(l.size(), 12 + c.tail.size()) << c.n;
    EXPECT_EQ(l[11], " B01r05c003 = [ ...");
    EXPECT_EQ(std::vector<std::string>(l.begin() + 12, l.end()), c.tail) << c.n;
  }
  EXPECT_EQ(matlab_series_name(1, 5, 3), "B01r05c003");
  // A number wider than its field keeps its digits: two series never share a file name.
  EXPECT_EQ(matlab_series_name(100, 5, 3), "B100r05c003");
  EXPECT_EQ(matlab_series_name(1, 20, 999), "B01r20c999");
  EXPECT_EQ(matlab_series_name(1, 20, 1000), "B01r20c1000");
}

TEST_F(Writers, ASixthScriptUnitIsRefused) {
  const float v[1] = {1};
  std::string chanam(36, ' ');
  // Units 30 to 34 fill the five places of the table and 35 finds none. The units are left open on
  // purpose, so that all six compete for a place.
  for (int32_t unit = 30; unit <= 35; ++unit) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(unit, "u" + std::to_string(unit) + ".m", spec), 0);
    bool first = true;
    const int32_t st = WRIMAM(kMatlabInline, FCStr("d"), first, unit, FCStr("S"), FCStr("I"), 1,
                              1.0f, 0.0f, 0.0f, 1, 1, 1, 1, FCStr(chanam), v, 6);
    EXPECT_EQ(st, unit < 35 ? 0 : kMatlabTableFull) << unit;
    // An accepted first series clears the flag. A refused one leaves it set, so the caller can
    // still tell that no heading was written.
    EXPECT_EQ(first, unit == 35);
  }
  // A later series on a unit that never had a first series.
  bool first = false;
  EXPECT_EQ(WRIMAM(kMatlabInline, FCStr("d"), first, 36, FCStr("S"), FCStr("I"), 1, 1.0f, 0.0f,
                   0.0f, 1, 1, 1, 1, FCStr(chanam), v, 6),
            kMatlabNoHeader);
  // A new export to unit 30 restarts its numbering at 1.
  bool again = true;
  fio::close(30);
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  ASSERT_EQ(fio::open(30, "again.m", spec), 0);
  ASSERT_EQ(WRIMAM(kMatlabInline, FCStr("d"), again, 30, FCStr("S"), FCStr("I"), 1, 1.0f, 0.0f,
                   0.0f, 1, 1, 1, 1, FCStr(chanam), v, 6),
            0);
  fio::close(30);
  EXPECT_NE(read_file(dir_ / "again.m").find("Series number at file :     1'"), std::string::npos);
  EXPECT_NE(rt_->captured().find("  LAB =  100"), std::string::npos) << rt_->captured();
  EXPECT_NE(rt_->captured().find("  LAB =  200"), std::string::npos);
}

TEST(SeriesStatistics, KnownMoments) {
  // Alternating +-1: mean 0, skewness 0, plain kurtosis 1; sd with divisor n - 1.
  const float alt[6] = {1, -1, 1, -1, 1, -1};
  // The outputs start at 9, a value that none of the expected results has, so an output that is
  // left unset shows up.
  float mean = 9, sd = 9, skew = 9, kurt = 9, max = 0, min = 0;
  int32_t imax = 0, imin = 0;
  EXPSTA(alt, 6, mean, sd, skew, kurt);
  EXPECT_FLOAT_EQ(skew, 0.0f);
  EXPECT_FLOAT_EQ(kurt, 1.0f);
  EXPECT_FLOAT_EQ(sd, 1.0f);  // sqrt(M2)
  // Overwrites the sd that EXPSTA gave. The squares sum to 6, so the divisor 5 gives sqrt(6/5),
  // about 1.095, where EXPSTA gave 1.
  EXPMMS(6, alt, mean, sd, max, min, imax, imin);
  EXPECT_FLOAT_EQ(sd, std::sqrt(6.0f / 5.0f));
  // Positions count from 1 and ties go to the first: the maximum stands at 1, 3 and 5, the minimum
  // at 2, 4 and 6.
  EXPECT_EQ(imax, 1);
  EXPECT_EQ(imin, 2);
  // A constant: everything 0 but the mean and the extremes.
  const float c[4] = {3, 3, 3, 3};
  EXPSTA(c, 4, mean, sd, skew, kurt);
  EXPECT_EQ(skew, 0.0f);
  EXPECT_EQ(kurt, 0.0f);
  EXPMMS(4, c, mean, sd, max, min, imax, imin);
  EXPECT_EQ(sd, 0.0f);
  EXPECT_EQ(mean, 3.0f);
  // One sample: the mean is the sample, the extremes keep their values.
  max = 7, min = -7;
  EXPMMS(1, c, mean, sd, max, min, imax, imin);
  EXPECT_EQ(mean, 3.0f);
  EXPECT_EQ(max, 7.0f);
  EXPECT_EQ(min, -7.0f);
}

TEST_F(Writers, PostScriptPagesAreNamedByTheirCounter) {
  // The counter is filled to three digits and grows beyond them, so page 1000 does not collide
  // with an earlier name.
  EXPECT_EQ(postscript_page_name(1), "plot_001.ps");
  EXPECT_EQ(postscript_page_name(999), "plot_999.ps");
  EXPECT_EQ(postscript_page_name(1000), "plot_1000.ps");
  EXPECT_EQ(postscript_page_name(10000), "plot_10000.ps");
  gpgs::initialise();
  ExportPlotState st;
  st.device = gpgs::kPlotter;
  std::vector<float> v(30);
  for (int i = 0; i < 30; ++i) v[i] = static_cast<float>(i % 7);
  SeriesPanel p[3];
  // The three panels share one series of 30 values, ten each: they start at values 1, 11 and 21
  // and point into v. The range 0 to 6 is that of i % 7.
  for (int k = 0; k < 3; ++k) p[k] = {v.data() + 10 * k, 1 + 10 * k, 10, 0.0f, 6.0f, {}};
  std::string t(70, ' ');
  for (int page = 0; page < 2; ++page)
    PLOSER(st, p, 3, FCStr(t), FCStr(t), FCStr(t), FCStr("Time (s)"), 0, 0.5f, 0.0f, 6);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "plot_001.ps"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "plot_002.ps"));
  // Two pages were written as 001 and 002, so the counter already stands at the number of the next
  // page.
  EXPECT_EQ(st.page_counter, 3);
  EXPECT_NE(rt_->captured().find(" Plot written to postscript-file plot_002.ps"), std::string::npos);
  // Each pair sits on both sides of a change of step: 25000 samples take steps of 5000, one sample
  // fewer takes 2000.
  EXPECT_EQ(x_tick_step(25000), 5000);
  EXPECT_EQ(x_tick_step(24999), 2000);
  EXPECT_EQ(x_tick_step(30), 5);
  EXPECT_EQ(x_tick_step(29), 2);
}

TEST(TextHelpers, BlanksRemovedAndCharactersReplaced) {
  std::string t = "Surge motion (deg).";
  t.resize(30, ' ');
  int32_t kept = 0;
  DELBLK(FStr(t), 30, 30, kept);
  // DELBLK has to come first: it closes the gaps and gives the count, 17 characters here, and the
  // replacement then keeps the length.
  REPCHR(FStr(t), 30, '.', '_', 30);
  EXPECT_EQ(t.substr(0, kept), "Surgemotion(deg)_");
  EXPECT_EQ(kept, 17);
  int32_t first = 0, last = 0;
  // The bounds count from 1 and include both ends; the blank inside the text does not end it. A
  // blank text gives first 4 and last 0, so first > last marks it as empty.
  TXTBND(FCStr("  ab c  "), 8, first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 6);
  TXTBND(FCStr("    "), 4, first, last);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 0);
}

}  // namespace
}  // namespace vork
