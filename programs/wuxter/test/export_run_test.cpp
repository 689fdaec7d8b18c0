// End-to-end runs of the export program on the results of a small time-domain run (fixture in
// export_fixture.h): statistics of every series in batch against their closed forms, a
// direct-access export read back record by record with the sums beside it, the MATLAB exports
// parsed back, and the results that cannot be opened.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/install.h"
#include "frame/test/manual_pages.h"
#include "frame/test/run_program.h"
#include "platform/process/process.h"
#include "platform/testing/numpy_python.h"
#include "platform/testing/testing.h"
#include "programs/wuxter/test/export_fixture.h"

namespace vork {
namespace {

using testing::ExportFixture;
using testing::read_file;
using testing::run_program;
using testing::TempDir;
using testing::write_file;

// The stored value of channel c at step s as exported: rotations in degrees.
double exported(int32_t c, int32_t s) {
  const float v = ExportFixture::value(c, s);
  return c >= 4 && c <= 6 ? v * kDegreesPerRadian : v;
}

class ExportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ScopedRuntime rt;
    ExportFixture::write(6);
  }
  TempDir dir_;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The numbers of a statistics line after its series number.
std::vector<double> numbers_after_series(const std::string& line, int n) {
  std::vector<double> v;
  const char* p = line.c_str() + 5;
  for (int k = 0; k < n; ++k) {
    char* end = nullptr;
    v.push_back(std::strtod(p, &end));
    p = end;
  }
  return v;
}

// Series s of the directory is stored channel channel_of(s): kind 20 (channels 7 and 8) comes
// before kind 29 (channels 1 to 6).
int32_t channel_of(int32_t s) { return s <= 2 ? s + 6 : s - 2; }

struct Moments {
  double mean = 0, sd = 0, skew = 0, kurt = 0, min = 1e30, max = -1e30;
};
Moments moments(int32_t c) {
  const int n = ExportFixture::kSteps;
  Moments m;
  for (int s = 1; s <= n; ++s) m.mean += exported(c, s) / n;
  double s2 = 0, s3 = 0, s4 = 0;
  for (int s = 1; s <= n; ++s) {
    const double d = exported(c, s) - m.mean;
    s2 += d * d, s3 += d * d * d, s4 += d * d * d * d;
    m.min = std::min(m.min, exported(c, s));
    m.max = std::max(m.max, exported(c, s));
  }
  m.sd = std::sqrt(s2 / (n - 1));
  m.skew = (s3 / n) / std::pow(s2 / n, 1.5);
  m.kurt = (s4 / n) / std::pow(s2 / n, 2);
  return m;
}

TEST_F(ExportRun, BatchPrintsStatisticsOfEverySeries) {
  write_file(dir_ / "VORK_DEF.DAT", "BATCH\nTEST\nA1\n");
  const auto r = run_program(VORK_PROGRAM, {}, "\n\n\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string print = read_file(dir_ / "prx-TEST-A1.lis");
  EXPECT_NE(print.find("Statistics of series. Point      1 to    100"), std::string::npos)
      << print;
  const std::vector<std::string> lines = lines_of(print);
  int found = 0;
  for (int s = 1; s <= 8; ++s) {
    char head[8];
    std::snprintf(head, sizeof head, "%5d ", s);
    for (const std::string& l : lines) {
      if (l.rfind(head, 0) != 0 || l.find("E+") == std::string::npos) continue;
      const std::vector<double> v = numbers_after_series(l, 4);
      // Four significant digits (E11.4).
      const Moments m = moments(channel_of(s));
      const double scale = std::max({std::fabs(m.max), std::fabs(m.min), 1e-3});
      EXPECT_NEAR(v[0], m.min, 5e-4 * scale) << l;
      EXPECT_NEAR(v[1], m.max, 5e-4 * scale) << l;
      EXPECT_NEAR(v[2], m.mean, 5e-4 * scale) << l;
      EXPECT_NEAR(v[3], m.sd, 5e-4 * m.sd) << l;
      ++found;
      break;
    }
  }
  EXPECT_EQ(found, 8) << print;
  // The sine of whole periods: sd = A sqrt(n / (2 (n - 1))), max A sin(72 deg).
  const double a = ExportFixture::kAmplitude, n = ExportFixture::kSteps;
  EXPECT_NEAR(moments(1).sd, a * std::sqrt(n / (2 * (n - 1))), 1e-5);
  EXPECT_NEAR(moments(1).max, a * std::sin(72.0 * M_PI / 180.0), 1e-5);
}

TEST_F(ExportRun, SkewnessAndKurtosisOfTheSineAndTheNoise) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  // Settings: format 2; then statistics of series 1 and 2 by body, kind and channel.
  const auto r = run_program(VORK_PROGRAM, {}, "\n2\n2\n\n0\n3\n1 29 1\n1 29 2\n\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> lines = lines_of(read_file(dir_ / "prx-TEST-A1.lis"));
  int found = 0;
  for (const std::string& l : lines) {
    for (int s : {3, 4}) {
      char head[8];
      std::snprintf(head, sizeof head, "%5d", s);
      if (l.rfind(head, 0) != 0 || l.find("E+") == std::string::npos) continue;
      const std::vector<double> v = numbers_after_series(l, 6);
      const Moments m = moments(channel_of(s));
      EXPECT_NEAR(v[4], m.skew, 1e-6 + 5e-4 * std::fabs(m.skew)) << l;
      EXPECT_NEAR(v[5], m.kurt, 5e-4 * m.kurt) << l;
      if (s == 3) {
        EXPECT_NEAR(v[5], 1.5, 1e-4) << l;  // plain kurtosis of a sine
      }
      ++found;
    }
  }
  EXPECT_EQ(found, 2);
}

// A small reader of the direct-access file: record r of n four-byte reals.
std::vector<float> record(const std::string& bytes, int n, int r) {
  std::vector<float> v(static_cast<std::size_t>(n));
  const std::size_t at = static_cast<std::size_t>(r - 1) * 4 * n;
  if (bytes.size() >= at + 4 * static_cast<std::size_t>(n)) std::memcpy(v.data(), bytes.data() + at, 4 * n);
  return v;
}

TEST_F(ExportRun, DirectAccessExportReadsBack) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  // An earlier, longer export of the same name keeps none of its records.
  write_file(dir_ / "s_TEST_001.tda", std::string(4 * 100 * 25, 'x'));
  const auto r = run_program(VORK_PROGRAM, {}, "\n8\n\n1 ALL\n\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("In this case, LREC =        100 WORDS."), std::string::npos);
  EXPECT_NE(r.output.find("Info. about: Info_arr + Time_arr +     8 series has been written to file:"),
            std::string::npos)
      << r.output;
  const int n = ExportFixture::kSteps;
  const std::string bytes = read_file(dir_ / "s_TEST_001.tda");
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(4 * n * 10));
  const std::vector<float> info = record(bytes, n, 1);
  EXPECT_EQ(info[0], n);
  EXPECT_EQ(info[1], 10);
  EXPECT_EQ(info[2], ExportFixture::kDt);
  EXPECT_EQ(info[3], 0.0f);
  // Words 5 and 6: the export identifier, two whole numbers below 2**24, not both zero.
  char id[16];
  std::snprintf(id, sizeof id, "%06x%06x", static_cast<unsigned>(info[4]),
                static_cast<unsigned>(info[5]));
  for (int i : {4, 5}) {
    EXPECT_EQ(info[i], std::floor(info[i]));
    EXPECT_TRUE(info[i] >= 0 && info[i] < 16777216.0f);
  }
  EXPECT_NE(std::string(id), "000000000000");
  for (int i = 6; i < n; ++i) EXPECT_EQ(info[i], 0.0f);
  const std::vector<float> t = record(bytes, n, 2);
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(t[i], i * ExportFixture::kDt);
  for (int k = 1; k <= 8; ++k) {
    const std::vector<float> v = record(bytes, n, 2 + k);
    for (int s = 1; s <= n; ++s)
      EXPECT_FLOAT_EQ(v[s - 1], exported(channel_of(k), s)) << k << " " << s;
  }
  const std::vector<std::string> txt = lines_of(read_file(dir_ / "s_TEST_001.txt"));
  ASSERT_GT(txt.size(), 30u);
  EXPECT_EQ(txt[0], "** Info about series written by VORK-WUXTER");
  EXPECT_EQ(txt[2], "** Direct access file           : s_TEST_001.tda");
  EXPECT_EQ(txt[3], "** System identifier            : TEST    ");
  EXPECT_EQ(txt[6], "** Number of samples :      100");
  EXPECT_EQ(txt[7], "** Time step  :    0.5000000E+00");
  EXPECT_EQ(txt[9], "** End_time   :    0.4950000E+02");
  EXPECT_EQ(txt[14], "Info_arr");
  EXPECT_EQ(txt[18], "Time_arr");
  EXPECT_EQ(txt[20], "** Series number at file :     3");
  EXPECT_EQ(txt[26], "B1r20c1_TotalforceElement1");
  EXPECT_EQ(txt[26 + 2 * 8], "B1r29c1_XGtranslationTotalmotion");
  EXPECT_EQ(txt[txt.size() - 3], "** ------------------------------");
  EXPECT_EQ(txt[txt.size() - 2], "** Number of series :   10");
  EXPECT_EQ(txt.back(), "** Export identifier : " + std::string(id));
  // The sums file ends with the same identifier, the records, samples and bytes of the data.
  // (and the CRC-32 of its record lines, which the collector of the load-case sets checks)
  const std::string tie = lines_of(read_file(dir_ / "s_TEST_001.sta")).back();
  const std::string head = "** Export identifier : " + std::string(id) +
                           "  Records : 10  Samples : 100  Bytes : " +
                           std::to_string(bytes.size()) + "  CRC : ";
  EXPECT_EQ(tie.substr(0, head.size()), head);
  EXPECT_EQ(tie.size(), head.size() + 8) << tie;
  EXPECT_EQ(tie.find_first_not_of("0123456789abcdef", head.size()), std::string::npos) << tie;
  // The files of item 8 are those the Outputs table of docs/wuxter.md names for it.
  std::set<std::string> listed, written;
  const std::string page =
      testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "wuxter.md");
  for (const std::vector<std::string>& row : testing::table_rows(page, "## Outputs")) {
    if (row.size() < 2 || row[1].rfind("item 8:", 0) != 0) continue;
    for (std::size_t a = row[0].find('`'); a != std::string::npos; a = row[0].find('`', a + 1)) {
      const std::size_t b = row[0].find('`', a + 1);
      if (b == std::string::npos) break;
      std::string name = row[0].substr(a + 1, b - a - 1);
      name.replace(name.find("<sys>"), 5, "TEST");
      name.replace(name.find("NNN"), 3, "001");
      listed.insert(name);
      a = b;
    }
  }
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    if (e.path().filename().string().rfind("s_TEST_001.", 0) == 0)
      written.insert(e.path().filename().string());
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_EQ(written, listed);
  // The same bytes as numpy reads them, held against the fixture's closed forms: row 1 the
  // times, rows 3 and 4 the element forces (channels 7 and 8), row 5 the surge sine, row 8 the
  // roll in degrees.
  const std::string python = testing::numpy_python();
  ASSERT_FALSE(python.empty());
  write_file(dir_ / "check.py",
             "import numpy\n"
             "a = numpy.fromfile('s_TEST_001.tda', '<f4').reshape(-1, 100).astype(float)\n"
             "s = numpy.arange(1, 101)\n"
             "assert a.shape == (10, 100) and a[0, 0] == 100 and a[0, 1] == 10, a[0, :4]\n"
             "assert numpy.allclose(a[1], 0.5 * (s - 1), rtol=0, atol=1e-6), a[1]\n"
             "for row, c in ((2, 7), (3, 8)):\n"
             "    assert numpy.allclose(a[row], 100.0 * c + 0.25 * s, rtol=1e-6, atol=0), row\n"
             "assert numpy.allclose(a[4], 2.0 * numpy.sin(2 * numpy.pi * (s - 1) / 10.0), "
             "rtol=0, atol=2e-6), a[4]\n"
             "assert numpy.allclose(a[7], numpy.degrees(0.01 * s), rtol=1e-6, atol=0), a[7]\n"
             "print('checked', a.shape)\n");
  const auto np = run_program(python, {"check.py"}, "");
  EXPECT_EQ(np.status, 0) << np.output;
  EXPECT_NE(np.output.find("checked (10, 100)"), std::string::npos) << np.output;
}

// A direct-access file or a sums file that cannot take its name (a directory stands there):
// the export fails naming it, and its information file is not written.
TEST_F(ExportRun, DirectAccessFileThatCannotBeOpenedFailsAndLeavesNothing) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  for (const std::string blocked : {"s_TEST_001.tda", "s_TEST_001.sta"}) {
    SCOPED_TRACE(blocked);
    std::filesystem::create_directory(dir_ / blocked);
    const auto r = run_program(VORK_PROGRAM, {}, "\n8\n\n1 ALL\n\n99\n");
    EXPECT_NE(r.status, 0);
    // Written under its temporary name, the file cannot take the name of the directory.
    EXPECT_NE(r.output.find(" *** ERROR *** The file " + blocked +
                            " could not be written (Is a directory); the file of that name is "
                            "left as it was"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Time series info has been written"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "s_TEST_001.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / blocked));
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      EXPECT_NE(e.path().extension(), ".part") << e.path();
    std::filesystem::remove_all(dir_ / "s_TEST_001.tda");
    std::filesystem::remove_all(dir_ / "s_TEST_001.sta");
  }
}

// ---- The sums file beside the direct-access file ---------------------------------------------

// A line of the sums file after its two head lines.
struct SumsLine {
  int record = 0, samples = 0;
  double mean = 0, variance = 0;
  int crossings = -1;
};

std::vector<SumsLine> sums_lines(const std::vector<std::string>& lines) {
  std::vector<SumsLine> out;
  for (std::size_t k = 2; k < lines.size(); ++k) {
    if (lines[k].starts_with("** Export identifier")) continue;  // the last line
    std::istringstream in(lines[k]);
    std::string f[5];
    for (std::string& x : f) in >> x;
    EXPECT_FALSE(f[4].empty()) << lines[k];
    if (f[4].empty()) continue;
    SumsLine s;
    s.record = std::stoi(f[0]);
    s.samples = std::stoi(f[1]);
    s.mean = std::strtod(f[2].c_str(), nullptr);  // correctly rounded, whatever the locale
    s.variance = std::strtod(f[3].c_str(), nullptr);
    s.crossings = std::stoi(f[4]);
    out.push_back(s);
  }
  return out;
}

// The sums of a series by a road of its own: in long double, from the samples read back.
struct ReferenceSums {
  long double mean = 0, variance = 0;
  int crossings = 0;
};
ReferenceSums reference_sums(const std::vector<float>& x) {
  ReferenceSums r;
  for (float v : x) r.mean += v;
  r.mean /= static_cast<long double>(x.size());
  for (float v : x) r.variance += (v - r.mean) * (v - r.mean);
  r.variance /= static_cast<long double>(x.size() - 1);
  for (std::size_t k = 1; k < x.size(); ++k) r.crossings += x[k - 1] < r.mean && x[k] >= r.mean;
  return r;
}

// The sums of every exported series against the samples of its record, read back from the
// direct-access file, and against the closed forms of the straight lines. The mean of a series
// about zero (the sine) is what is left of a cancellation, so it is held to 1e-12 of the
// series' root mean square; the variance to 1e-12 of itself.
TEST_F(ExportRun, SumsFileGivesTheMomentsAndCrossingsOfEveryRecord) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(VORK_PROGRAM, {}, "\n8\n\n1 ALL\n\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const int n = ExportFixture::kSteps;
  const std::string bytes = read_file(dir_ / "s_TEST_001.tda");
  const std::vector<std::string> lines = lines_of(read_file(dir_ / "s_TEST_001.sta"));
  ASSERT_EQ(lines.size(), 2u + 8u + 1u);
  EXPECT_EQ(lines[0], "** Sums of the series of s_TEST_001.tda written by VORK-WUXTER");
  std::istringstream names(lines[1]);
  std::vector<std::string> columns;
  for (std::string c; names >> c;) columns.push_back(c);
  EXPECT_EQ(columns, (std::vector<std::string>{"**", "Record", "Samples", "Mean", "Variance",
                                               "Up-crossings"}));
  const std::vector<SumsLine> sums = sums_lines(lines);
  ASSERT_EQ(sums.size(), 8u);
  for (int k = 1; k <= 8; ++k) {
    const SumsLine& s = sums[k - 1];
    SCOPED_TRACE(k);
    EXPECT_EQ(s.record, 2 + k);
    EXPECT_EQ(s.samples, n);
    const ReferenceSums ref = reference_sums(record(bytes, n, 2 + k));
    const long double rms = std::sqrt(ref.mean * ref.mean + ref.variance);
    EXPECT_LE(std::fabs(s.mean - ref.mean), 1e-12 * rms);
    EXPECT_LE(std::fabs(s.variance - ref.variance), 1e-12 * ref.variance);
    EXPECT_EQ(s.crossings, ref.crossings);
    // A straight line 100 c + s / 4 (heave and the element forces): every sum is exact but the
    // last division, so the printed digits must give the very double of the closed form.
    const int32_t c = channel_of(k);
    if (c == 3 || c >= 7) {
      EXPECT_EQ(s.mean, 100.0 * c + 0.25 * (n + 1) / 2);
      EXPECT_EQ(s.variance, 0.0625 * n * (n + 1) / 12.0);
      EXPECT_EQ(s.crossings, 1);
    }
  }
  // The sine of ten whole periods crosses its mean once a period, give or take the samples at
  // its zeros; the noise crosses it often.
  EXPECT_NEAR(sums[2].crossings, 10, 1);
  EXPECT_GT(sums[3].crossings, 10);
}

// Samples exactly at the mean: 0 1 0 1 3 over and over, whose mean is 1 exactly. An up-crossing
// is a sample below the mean followed by one at or above it: two in every five samples (0 to 1),
// where "at or below, then above" would count one (1 to 3) and "below, then above" none.
float at_the_mean(int32_t c, int32_t s) {
  static constexpr float kCycle[5] = {0, 1, 0, 1, 3};
  return c == 1 ? kCycle[(s - 1) % 5] : ExportFixture::value(c, s);
}

TEST_F(ExportRun, SumsOfASeriesWithSamplesAtItsMean) {
  {
    testing::ScopedRuntime rt;
    ExportFixture::write(6, at_the_mean);
  }
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(VORK_PROGRAM, {}, "\n8\n\n1 29 1\n\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const int n = ExportFixture::kSteps;
  const std::vector<float> x = record(read_file(dir_ / "s_TEST_001.tda"), n, 3);
  for (int s = 1; s <= n; ++s) ASSERT_EQ(x[s - 1], at_the_mean(1, s)) << s;
  const std::vector<SumsLine> sums = sums_lines(lines_of(read_file(dir_ / "s_TEST_001.sta")));
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_EQ(sums[0].record, 3);
  EXPECT_EQ(sums[0].samples, n);
  // Squared deviations 1 0 1 0 4 in each of the 20 cycles.
  EXPECT_EQ(sums[0].mean, 1.0);
  EXPECT_EQ(sums[0].variance, 120.0 / 99.0);
  EXPECT_EQ(sums[0].crossings, 2 * n / 5);
  EXPECT_EQ(reference_sums(x).crossings, 2 * n / 5);
}

TEST_F(ExportRun, MatlabExportsParseBack) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  // Item 6 of surge, then item 7 of the two element forces.
  const auto r = run_program(VORK_PROGRAM, {}, "\n6\n\n1 29 1\n\n7\n\n1 20 ALL\n\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> m = lines_of(read_file(dir_ / "m001.m"));
  ASSERT_GT(m.size(), 30u);
  EXPECT_EQ(m[1], "% MATLAB \".m\" file written by WUXTER");
  EXPECT_EQ(m[7], "nsamp      =   0.1000000E+03 ;");
  EXPECT_EQ(m[8], "samp       =   0.5000000E+00 ;");
  EXPECT_EQ(m[11], "Time = linspace(start_time , end_time , nsamp);");
  EXPECT_EQ(m[13], " array='Series number at file :     1'");
  EXPECT_EQ(m[24], " B01r29c001 = [ ...");
  // 100 values: 19 lines of five with " ...", the last of five with " ];".
  std::vector<double> values;
  for (std::size_t i = 25; i < 45; ++i) {
    const std::string& l = m[i];
    EXPECT_EQ(l.size(), 5 * 15 + 4 - (i == 44 ? 1 : 0)) << l;
    EXPECT_EQ(l.substr(l.size() - (i == 44 ? 3 : 4)), i == 44 ? " ];" : " ...") << l;
    std::istringstream in(l);
    for (double v; in >> v;) values.push_back(v);
  }
  ASSERT_EQ(values.size(), 100u);
  for (int s = 1; s <= 100; ++s) EXPECT_NEAR(values[s - 1], exported(1, s), 1e-7 * 2.0);
  EXPECT_EQ(m[45], "clear array");
  EXPECT_EQ(m[46], "% Number of series :    1");
  // Item 7: the script loads B01r20c001 and B01r20c002, one E12.6 value a line each.
  const std::string m2 = read_file(dir_ / "m002.m");
  EXPECT_NE(m2.find(" load B01r20c001\n"), std::string::npos);
  EXPECT_NE(m2.find(" array='Series number at file :     2'"), std::string::npos);
  const std::vector<std::string> s = lines_of(read_file(dir_ / "B01r20c002"));
  ASSERT_EQ(s.size(), 100u);
  for (int k = 1; k <= 100; ++k) EXPECT_NEAR(std::stod(s[k - 1]), exported(8, k), 1e-6 * 900);
  EXPECT_EQ(s[0], "0.800250E+03");
  // numpy reads the series file as the one column of 100 values written above.
  const std::string python = testing::numpy_python();
  ASSERT_FALSE(python.empty());
  const auto np = run_program(
      python, {"-c", "import numpy; a = numpy.loadtxt('B01r20c002'); print(a.size, float(a[0]))"},
      "");
  EXPECT_EQ(np.status, 0) << np.output;
  EXPECT_NE(np.output.find("100 800.25"), std::string::npos) << np.output;
}

TEST_F(ExportRun, SeriesFileThatCannotBeMadeIsAnErrorNamingIt) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  std::filesystem::create_directory(dir_ / "B01r20c001");
  const auto r = run_program(VORK_PROGRAM, {}, "\n7\n\n1 20 ALL\n\n99\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** ERROR *** The series file B01r20c001 could not be written"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "B01r20c001"));
}

TEST_F(ExportRun, SeriesByNumbersRangesListsAndRepeats) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  // Settings: series chosen by their numbers. Then statistics of 3 : 5; 7 : 4 is asked again;
  // the list 2 4 9 'x 6 takes 2 (4 was taken, 9 is beyond the last series, the comment ends
  // it); 6 : 9999 is cut at the last series.
  const auto r = run_program(VORK_PROGRAM, {},
                             "\n2\n3\n\n0\n3\n3 : 5\n7 : 4\n2 4 9 'x 6\n6 : 9999\n\n\n");
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<int> order;
  for (const std::string& l : lines_of(read_file(dir_ / "prx-TEST-A1.lis"))) {
    if (l.size() > 20 && l.find("E+") != std::string::npos && l[5] == ' ')
      order.push_back(std::stoi(l.substr(0, 5)));
  }
  EXPECT_EQ(order, (std::vector<int>{3, 4, 5, 2, 6, 7, 8})) << r.output;
  EXPECT_NE(r.output.find("Array number    4\n has already been specified\n"), std::string::npos);
  EXPECT_NE(r.output.find(" Highest array number is     8\n"), std::string::npos);
}

// An export cut by a file-size limit is not reported written: the system's reason, an error
// termination and a non-zero status, and the export of an earlier run under the name stays
// whole, byte for byte; no temporary is left. The same export without the limit gives the
// earlier file and the size that the limit cuts in half.
TEST_F(ExportRun, ExportCutByAFileSizeLimitFailsAndKeepsTheEarlierFile) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const struct {
    const char* answers;
    const char* file;
    const char* message;  // with the reason after the file's name
  } cases[] = {
      {"\n6\n\nALL\n\n99\n", "m001.m",
       " *** ERROR *** The file m001.m could not be written (File too large)"},
      {"\n4\n\n1 29 1\n90\n\n99\n", "plot_001.ps",
       " *** ERROR *** The plot page plot_001.ps could not be written ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto whole = run_program(VORK_PROGRAM, {}, c.answers);
    ASSERT_EQ(whole.status, 0) << whole.output;
    const auto size = std::filesystem::file_size(dir_ / c.file);
    const std::string earlier = read_file(dir_ / c.file);
    ASSERT_GT(size, 8000u);
    testing::ProgramResult cut;
    {
      testing::FileSizeLimit limit(size / 2);
      cut = run_program(VORK_PROGRAM, {}, c.answers);
    }
    EXPECT_NE(cut.status, 0) << cut.output;
    EXPECT_NE(cut.output.find(c.message), std::string::npos) << cut.output;
    EXPECT_EQ(cut.output.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos);
    EXPECT_TRUE(read_file(dir_ / c.file) == earlier);
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      EXPECT_NE(e.path().extension(), ".part") << e.path();
  }
}

// A stop inside an export: SIGTERM or SIGKILL while the export waits for its next line of
// series, its file half written. The files of an earlier export under the names stay byte for
// byte (the direct-access file, its information file and its sums); SIGTERM leaves no temporary,
// and the run ends with the stop's status.
TEST_F(ExportRun, StopInsideAnExportKeepsTheEarlierFiles) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const struct {
    const char* item;  // the item and its file name dialogue
    std::vector<std::string> files;
  } cases[] = {{"\n6\n\n", {"m001.m"}},
               {"\n8\n\n", {"s_TEST_001.tda", "s_TEST_001.txt", "s_TEST_001.sta"}}};
  for (const auto& c : cases) {
    for (const int sig : {SIGTERM, SIGKILL}) {
      SCOPED_TRACE(c.files.front() + " " + std::to_string(sig));
      const auto whole = run_program(VORK_PROGRAM, {}, std::string(c.item) + "1 29 ALL\n1 20 ALL\n\n99\n");
      ASSERT_EQ(whole.status, 0) << whole.output;
      std::vector<std::string> earlier;
      for (const std::string& f : c.files) {
        earlier.push_back(read_file(dir_ / f));
        ASSERT_FALSE(earlier.back().empty()) << f;
      }
      testing::RunningProgram p(VORK_PROGRAM, {});
      p.answer(std::string(c.item) + "1 29 ALL\n");
      ASSERT_TRUE(p.wait_for(" Series    6 with IBDY")) << p.output();
      p.signal(sig);
      const int status = p.finish();
      if (sig == SIGTERM) {
        EXPECT_EQ(status, process::kAbnormalStop) << p.output();
      }
      for (std::size_t k = 0; k < c.files.size(); ++k)
        EXPECT_TRUE(read_file(dir_ / c.files[k]) == earlier[k]) << c.files[k];
      for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
        if (e.path().extension() != ".part") continue;
        EXPECT_NE(sig, SIGTERM) << e.path();
        std::filesystem::remove(e.path());
      }
    }
  }
}

// A line of bodies and kinds that finds nothing is not offered again: the blank answer after it
// ends the list of series, and the series given before it are exported.
TEST_F(ExportRun, BlankLineAfterAFailedSeriesLineEndsTheList) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(VORK_PROGRAM, {}, "\n6\n\n1 29 1\n1 29 99\n\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  std::size_t failures = 0;
  for (std::size_t p = 0; (p = r.output.find("No responses found", p)) != std::string::npos; ++p)
    ++failures;
  EXPECT_EQ(failures, 1u) << r.output;
  EXPECT_NE(read_file(dir_ / "m001.m").find("% Number of series :    1"), std::string::npos);
}

// The answers the demo gives the export program on the barge's time-domain results.
TEST_F(ExportRun, DemoAnswersExportEverySeries) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(VORK_PROGRAM, {},
                             read_file(std::filesystem::path(VORK_SOURCE_ROOT) /
                                       "examples/moored-barge/wuxter.answers"));
  ASSERT_EQ(r.status, 0) << r.output;
  // Two plot lines of four and two series: the pages of the plotting device.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "plot_001.ps")) << r.output;
  EXPECT_NE(read_file(dir_ / "m001.m").find("% Number of series :    8"), std::string::npos);
  const std::string info = read_file(dir_ / "s_TEST_002.txt");
  EXPECT_NE(info.find("\nB1r20c2_"), std::string::npos) << info;
  EXPECT_EQ(std::filesystem::file_size(dir_ / "s_TEST_002.tda"), 10u * 4 * 100);
}

// "Use default file names ?" is asked only out of batch mode: a defaults file whose line 4 or 5
// is not blank (every case of a load-case set) takes the default names without the question, and
// the answers begin with the main menu's choice (docs/wuxter.md, docs/running.md).
TEST_F(ExportRun, UseDefaultFileNamesIsAskedOnlyOutOfBatchMode) {
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  auto r = run_program(VORK_PROGRAM, {}, "\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Use default file names"), std::string::npos) << r.output;
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\nrun.runpar\n");
  r = run_program(VORK_PROGRAM, {}, "8\n\nALL\n\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("Use default file names"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "s_TEST_001.tda")) << r.output;
}

TEST_F(ExportRun, MissingResultsAreAnErrorExit) {
  std::filesystem::remove(dir_ / "tsf-TEST-A1.ffi");
  write_file(dir_ / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(VORK_PROGRAM, {}, "\n\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("**********************\n No time series found\n**********************\n"),
            std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace vork
