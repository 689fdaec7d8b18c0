// The reader of ASCII time-series files (RASCIIN).
#include "environment/ascii_series.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// Unit the reader opens for itself when IOP is 1. The tests look at it afterwards: it must be free
// again, except in the IOP 0 case, where the test opens and closes it.
constexpr int32_t kUnit = 44;
constexpr int32_t kOut = 6;

// Head 2, 100, 0.1, two comment lines, then 100 rows (i + 0.5, -2 i).
std::string two_series(int rows = 100, int nrow = 100, const char* samp = "0.1") {
  std::string s = "2\n" + std::to_string(nrow) + "  samples\n" + samp + "\n\nmeasured series\n";
  char buf[64];
  for (int i = 1; i <= rows; ++i) {
    std::snprintf(buf, sizeof buf, "%g, %d\n", i + 0.5, -2 * i);
    s += buf;
  }
  return s;
}

// One call with the print unit and the terminal both standard output.
struct Read {
  // The results start at -5 and ierr at 99, values the tests never expect from a call that sets
  // them, so an untouched argument shows. nd1 120 and nd2 3 leave room beyond the 100 samples and
  // 2 series, where a stray write can be seen.
  int32_t iread = 1, iop = 1, nd1 = 120, nd2 = 3, nser = 2, nsamp = 100, nhead = -5;
  int32_t ncol = -5, nrow = -5, ipri = 1, itpri = 0, lpu = kOut, ltu = kOut, ierr = 99;
  float samp = -5.0f;
  std::string name;
  std::vector<float> arr;
  explicit Read(std::string file) : name(std::move(file)) {}
  int32_t run() {
    // Each run refills the array with -1 to mark elements the reader did not write. max keeps the
    // storage non-empty when a test passes a dimension of 0, while the call itself still gets that
    // 0.
    arr.assign(static_cast<std::size_t>(std::max(nd1, 1)) * std::max(nd2, 1), -1.0f);
    // Trailing blanks imitate a fixed-length Fortran name. The expected messages show the name
    // without them, so the reader has to trim it.
    std::string fname = name + std::string(20, ' ');
    RASCIIN(iread, iop, kUnit, FStr(fname), nd1, nd2, nser, nsamp, nhead, arr.data(), ncol, nrow,
            samp, ipri, itpri, lpu, ltu, ierr);
    return ierr;
  }
  // Indices are 1-based and columns are stored one after the other with stride nd1: with nd1 120,
  // a(37, 2) is element 120 + 36 = 156.
  float a(int i, int j) const { return arr[static_cast<std::size_t>(j - 1) * nd1 + i - 1]; }
};

// Units are flushed first so that buffered text is included. The captured text grows over the
// whole test, which is why later checks cut off what stood there before.
std::string out(testing::ScopedRuntime& r) {
  fio::flush_all();
  return r->captured();
}

// Each item gets its own newline, so an empty item stands for a blank line in the expected print.
std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

// Printed after the message when the head cannot be used, but not after refused arguments or a
// file that cannot be opened. It is compared character by character, including the blanks that end
// the dotted line.
const std::string kFormatHelp = lines({
    "",
    "     File format :",
    "",
    "       NCOL    Number of columns (series) at file",
    "       NROW    Number of rows (number of samples in each series)",
    "       SAMP    Time step",
    "      Arbitrary number of comment lines",
    "      (First significant character must be non-numeric)",
    "      ----- Last line in file head ----------",
    "           Arr(1,1)     Arr(1,2)     .    .   Arr(1,NCOL)",
    "           Arr(2,1)     Arr(2,3)     .    .   Arr(2,NCOL)",
    "             .            .          .    .     .     ",
    "           Arr(NROW,1) Arr(NROW,3)   .    .  Arr(NROW,NCOL)",
    "",
});
// The warning heading goes with ierr 1, where the samples read are kept and NSAMP or NSER is cut.
// The error heading goes with ierr -1.
const std::string kWarning = lines({"", " *** WARNING from routine RASCIIN", ""});
const std::string kError = lines({"", " *** ERROR in routine RASCIIN", ""});

TEST(AsciiSeries, HeadOnlyWhateverTheNumberOfSeriesAsked) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file("two.asc", two_series());
  // 6 is more than the file has and -1 picks a single series. Neither may change what is reported,
  // because IREAD -1 looks at the head alone.
  for (const int32_t nser : {6, 2, 1, -1}) {
    Read rd("two.asc");
    rd.iread = -1;
    rd.nser = nser;
    EXPECT_EQ(rd.run(), 0) << nser;
    // Three number lines and two comment lines, the blank one counted.
    EXPECT_EQ(rd.nhead, 5) << nser;
    EXPECT_EQ(rd.ncol, 2) << nser;
    EXPECT_EQ(rd.nrow, 100) << nser;
    EXPECT_FLOAT_EQ(rd.samp, 0.1f) << nser;
  }
  // Without a head the first row is data: its items are the columns.
  testing::write_file("bare.asc", "1.0 2.0 3.0\n4 5 6\n");
  for (const int32_t nser : {2, 1, 6}) {
    Read rd("bare.asc");
    rd.iread = -1;
    rd.nser = nser;
    EXPECT_EQ(rd.run(), 0);
    EXPECT_EQ(rd.nhead, 0);
    EXPECT_EQ(rd.ncol, 3);
    EXPECT_EQ(rd.nrow, -5);  // not set
  }
  // A head that ends with the file: nothing found, no message.
  testing::write_file("part.asc", "2\n100\n");
  // The same two lines are an error with a message when data are asked for (short.asc below). Here
  // ierr stays 0 and only nhead -1 tells the caller.
  Read rd("part.asc");
  rd.iread = -1;
  EXPECT_EQ(rd.run(), 0);
  EXPECT_EQ(rd.nhead, -1);
  // The capture covers the whole test, so this also shows that the earlier head-only calls were
  // silent.
  EXPECT_EQ(out(r), "");
}

TEST(AsciiSeries, HeadAndDataOfTwoSeries) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file("two.asc", two_series());
  Read rd("two.asc");
  EXPECT_EQ(rd.run(), 0);
  // With IREAD 1 nhead comes back as 2, although the head-only call gave 5 for the same file. The
  // two values must not be mixed up when nhead is used to skip lines.
  EXPECT_EQ(rd.nhead, 2);
  EXPECT_EQ(rd.ncol, 2);
  EXPECT_EQ(rd.nrow, 100);
  EXPECT_EQ(rd.nsamp, 100);
  for (int i = 1; i <= 100; ++i) {
    // Exact comparison is fine because i + 0.5 and -2 i have exact float values. ASSERT stops at
    // the first bad row instead of reporting a hundred.
    ASSERT_EQ(rd.a(i, 1), i + 0.5f) << i;
    ASSERT_EQ(rd.a(i, 2), -2.0f * i) << i;
  }
  EXPECT_EQ(rd.a(101, 1), -1.0f);  // nothing beyond the samples read
  EXPECT_EQ(out(r), "");
  EXPECT_FALSE(fio::is_connected(kUnit));
  // The second series alone into column 1; the data after skipping the head lines.
  for (const int32_t iread : {1, 2}) {
    Read one("two.asc");
    one.iread = iread;
    // Needed by IREAD 2, which takes the number of lines to skip from the caller. It is the 5 that
    // a head-only call returns.
    one.nhead = 5;
    // A negative NSER selects one series by number and stores it in column 1: row 37 of series 2
    // is -2 * 37 = -74, and column 2 keeps its -1.
    one.nser = -2;
    EXPECT_EQ(one.run(), 0);
    EXPECT_EQ(one.a(37, 1), -74.0f);
    EXPECT_EQ(one.a(37, 2), -1.0f);
  }
  // One series of a file of two: one value per row.
  Read first("two.asc");
  first.nser = 1;
  EXPECT_EQ(first.run(), 0);
  EXPECT_EQ(first.nsamp, 100);
  EXPECT_EQ(first.a(100, 1), 100.5f);
  // The rest of each row has to be skipped. If the values were read on in sequence, the second
  // sample would be -2, the second item of row 1, and not 2.5.
  EXPECT_EQ(first.a(2, 1), 2.5f);
}

TEST(AsciiSeries, MoreSamplesOrSeriesThanTheFileHolds) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file("two.asc", two_series());
  Read rd("two.asc");
  // 120 still fits nd1, so the argument check lets it pass and the limit comes from the 100 rows
  // in the head. A value above nd1 would be refused with -1.
  rd.nsamp = 120;
  EXPECT_EQ(rd.run(), 1);
  EXPECT_EQ(rd.nsamp, 100);
  EXPECT_EQ(out(r), kWarning + lines({"     Parameter NROW   = 100",
                                      "     Parameter NSAMP  = 120 is changed to 100", ""}));
  const std::string before = out(r);
  Read three("two.asc");
  // Three series fit nd2, so again the file sets the limit: the two that exist are read and ierr
  // is 1.
  three.nser = 3;
  EXPECT_EQ(three.run(), 1);
  EXPECT_EQ(out(r).substr(before.size()),
            kWarning + lines({"     Parameter NCOL   =   2",
                              "     Parameter NSER   =   3 is changed to   2", ""}));
  EXPECT_EQ(three.a(50, 2), -100.0f);
  EXPECT_EQ(three.a(50, 3), -1.0f);  // the third column untouched
}

TEST(AsciiSeries, FileThatEndsEarly) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  // 60 rows under a head that announces 100.
  testing::write_file("cut.asc", two_series(60));
  Read rd("cut.asc");
  EXPECT_EQ(rd.run(), 1);
  EXPECT_EQ(rd.nsamp, 60);
  EXPECT_EQ(rd.a(60, 2), -120.0f);
  EXPECT_EQ(out(r), kWarning + lines({" *** ERROR in reading from file: cut.asc",
                                      "     Not possible to decode line      66", "",
                                      "     First number read from previous line=  0.605000E+02",
                                      ""}));
  EXPECT_FALSE(fio::is_connected(kUnit));
  // The caller's own unit: no message, the file stays open.
  const std::string before = out(r);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  ASSERT_EQ(fio::open(kUnit, "cut.asc", spec), 0);
  Read own("cut.asc");
  // IOP 0 reads from a unit the caller has opened and will close. A short file then gives ierr 0,
  // so the reduced nsamp is the only sign of it.
  own.iop = 0;
  own.ierr = 0;
  EXPECT_EQ(own.run(), 0);
  EXPECT_EQ(own.nsamp, 60);
  EXPECT_TRUE(fio::is_connected(kUnit));
  EXPECT_EQ(out(r), before);
  fio::close(kUnit);
  // A value that is no number stops the rows at its line.
  testing::write_file("bad.asc", "2\n3\n1\n1 2\n3 4x\n5 6\n");
  Read bad("bad.asc");
  bad.nsamp = 3;
  EXPECT_EQ(bad.run(), 1);
  EXPECT_EQ(bad.nsamp, 1);
  EXPECT_NE(out(r).find("     Not possible to decode line       5\n"), std::string::npos);
}

TEST(AsciiSeries, SingleSeriesShorterThanItsHead) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  std::string file = "1\n80\n0.5\n";
  // Five values to a line. With a single column the samples run on over the lines, so 10 lines
  // give 50 samples and not 10.
  for (int i = 1; i <= 50; ++i) file += std::to_string(i) + (i % 5 == 0 ? "\n" : " ");
  testing::write_file("one.asc", file);
  Read rd("one.asc");
  rd.nser = 1;
  rd.nsamp = 80;
  EXPECT_EQ(rd.run(), 1);
  EXPECT_EQ(rd.nsamp, 50);
  // The missing samples 51 to 80 are set to zero. They do not keep the -1 the array was filled
  // with.
  for (int i = 1; i <= 80; ++i) ASSERT_EQ(rd.a(i, 1), i <= 50 ? i : 0.0f) << i;
  EXPECT_EQ(out(r), kWarning + lines({"     Number of samples read without error=     50",
                                      "     Last sample read =  0.50000000E+02",
                                      "     Parameter NSAMP  =  80 is changed to  50", ""}));
}

TEST(AsciiSeries, HeadErrorsAndTheFormatHelp) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  // A time step of 0 is refused, but ncol and samp have already been set from the head when the
  // call returns -1.
  testing::write_file("dt0.asc", two_series(100, 100, "0"));
  Read rd("dt0.asc");
  EXPECT_EQ(rd.run(), -1);
  EXPECT_EQ(rd.ncol, 2);
  EXPECT_EQ(rd.samp, 0.0f);
  EXPECT_EQ(out(r), kError + lines({" *** ERROR in reading from file: dt0.asc",
                                    " *** ERROR. Illegal input", "",
                                    "       Time step         =     0.00", ""}) +
                        kFormatHelp);
  const std::string before = out(r);
  testing::write_file("short.asc", "2\n100\n");
  Read shrt("short.asc");
  EXPECT_EQ(shrt.run(), -1);
  EXPECT_EQ(out(r).substr(before.size()),
            kError + lines({" *** ERROR in reading from file: short.asc",
                            " *** ERROR reading line     3 from file"}) +
                " 100" + std::string(77, ' ') + "\n" + kFormatHelp);
  // A head without rows is refused.
  testing::write_file("none.asc", "2\n0\n0.1\n");
  Read none("none.asc");
  EXPECT_EQ(none.run(), -1);
}

TEST(AsciiSeries, ColumnsBeyondWhatARowReadTakes) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file("wide.asc", "101\n5\n0.1\n1 2 3\n");
  Read wide("wide.asc");
  // Asking for one series does not help: the limit of 100 applies to the columns the file
  // declares, here 101.
  wide.nser = 1;
  wide.nsamp = 5;
  EXPECT_EQ(wide.run(), -1);
  EXPECT_EQ(out(r), kError + lines({"     Parameter NCMAX  = 100",
                                    "     Parameter NSREAD = 101 NOT allowed", ""}));
  const std::string before = out(r);
  testing::write_file("two.asc", two_series());
  Read third("two.asc");
  // A series number beyond the file is an error and nothing is stored. A count beyond it, NSER 3
  // above, is only reduced with a warning.
  third.nser = -3;
  EXPECT_EQ(third.run(), -1);
  EXPECT_EQ(out(r).substr(before.size()),
            kError + lines({"     Parameter NSREAD =   2", "     Parameter NSER   =  -3 NOT allowed",
                            ""}));
  EXPECT_EQ(third.a(1, 1), -1.0f);
}

TEST(AsciiSeries, RowCountOfAFileWithoutHead) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  std::string file = "rows of three\n\n";
  for (int i = 0; i < 50; ++i) file += "1 2 3\n";
  testing::write_file("rows.asc", file);
  // NSER 0 is accepted when only rows are counted, although reading data with it is refused. The
  // column count comes from the first data row, and the text and blank line before it make up
  // nhead 2.
  for (const int32_t nser : {0, 3}) {
    Read rd("rows.asc");
    rd.iread = -2;
    rd.nser = nser;
    EXPECT_EQ(rd.run(), 0);
    EXPECT_EQ(rd.nhead, 2) << nser;
    EXPECT_EQ(rd.ncol, 3) << nser;
    EXPECT_EQ(rd.nrow, 50) << nser;
    EXPECT_EQ(rd.samp, -5.0f);
  }
  EXPECT_EQ(out(r), "");
}

TEST(AsciiSeries, ArgumentsRefusedBeforeTheFileIsTouched) {
  // Each row breaks one rule and gives the full print expected for it. Where two arguments clash,
  // such as ND1 100 with NSAMP 120, both are named. The IOP row has no routine heading.
  const struct {
    int32_t iread, iop, nd1, nd2, nser, nsamp;
    std::string text;
  } rows[] = {
      {1, 1, 120, 3, 0, 100, kError + lines({"     Parameter NSER   =   0 NOT allowed", ""})},
      {1, 1, 0, 3, 2, 100, kError + lines({"     Parameter ND1    =   0 NOT allowed", ""})},
      {1, 1, 100, 3, 2, 120,
       kError + lines({"     Parameter ND1    = 100", "     Parameter NSAMP  = 120 NOT allowed",
                       ""})},
      {1, 1, 120, 0, 2, 100, kError + lines({"     Parameter ND2    =   0 NOT allowed", ""})},
      {1, 1, 120, 2, 3, 100,
       kError + lines({"     Parameter ND2    =   2", "     Parameter NSER   =   3 NOT allowed",
                       ""})},
      {2, 1, 120, 3, 2, 0, kError + lines({"     Parameter NSAMP  =   0 NOT allowed", ""})},
      {7, 1, 120, 3, 2, 100, kError + lines({"     Parameter IREAD  =   7 NOT allowed", ""})},
      {-1, 0, 120, 3, 2, 100, lines({" *** ERROR. IOP =  0 => IREAD must be > 0"})},
  };
  for (const auto& row : rows) {
    testing::ScopedRuntime r;
    testing::TempDir dir;
    testing::write_file("two.asc", two_series());
    Read rd("two.asc");
    rd.iread = row.iread;
    rd.iop = row.iop;
    rd.nd1 = row.nd1;
    rd.nd2 = row.nd2;
    rd.nser = row.nser;
    rd.nsamp = row.nsamp;
    EXPECT_EQ(rd.run(), -1) << row.text;
    EXPECT_EQ(out(r), row.text);
    // Still the starting value: the head was not read, although a good file was there to be
    // opened.
    EXPECT_EQ(rd.ncol, -5);
    EXPECT_FALSE(fio::is_connected(kUnit));
  }
  testing::ScopedRuntime r;
  testing::TempDir dir;
  Read missing("nofile.asc");
  EXPECT_EQ(missing.run(), -1);
  EXPECT_EQ(out(r), kError + lines({" *** ERROR ** CANNOT OPEN FILE nofile.asc"}));
}

TEST(AsciiSeries, MessagesFollowThePrintLevels) {
  const struct {
    int32_t ipri, itpri;
    // The print unit and the terminal are both unit 6 here, so the copies add up in one text.
    // Level 1 is enough for the print unit, but the terminal prints nothing at 1 and one copy at
    // 2.
    int copies;
  } rows[] = {{1, 0, 1}, {0, 2, 1}, {1, 2, 2}, {0, 1, 0}};
  for (const auto& row : rows) {
    testing::ScopedRuntime r;
    testing::TempDir dir;
    Read rd("  nofile.asc");  // the name is left-adjusted
    rd.ipri = row.ipri;
    rd.itpri = row.itpri;
    rd.run();
    const std::string text = out(r);
    int found = 0;
    // Counts the occurrences by searching on from one character past the last hit. The search text
    // has a single blank before the name, so it also fails if the leading blanks were kept.
    for (std::size_t p = text.find("CANNOT OPEN FILE nofile.asc"); p != std::string::npos;
         p = text.find("CANNOT OPEN FILE nofile.asc", p + 1))
      ++found;
    EXPECT_EQ(found, row.copies) << row.ipri << " " << row.itpri;
  }
}

}  // namespace
}  // namespace vork
