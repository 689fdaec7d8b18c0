// The export of analysed columns into QUENTALOR files, read back with the library: series
// numbers of new and appended files, the identification block word by word as its layout
// gives it, the values, and what a failed export leaves behind.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "core/packing.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/zobane/series/quentalor_file.h"
#include "qob/database.h"

namespace vork {
namespace {

constexpr int32_t kUnit = 45;
constexpr int32_t kLpu = 4;
constexpr int32_t kTerm = 6;
constexpr int32_t kRows = 8;

std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Version 1 of one stored series, read through the library and the record layer.
struct StoredSeries {
  float dt = 0;
  std::vector<int32_t> ident;
  std::vector<float> values;
};

class QuentalorExport : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(kLpu, "print.lis", spec), 0);
    // Three columns of kRows values: column j, row i holds 100 j + i.
    for (int32_t j = 1; j <= 3; ++j)
      for (int32_t i = 1; i <= kRows; ++i) columns_.push_back(100.0f * j + i);
  }
  std::string print() {
    fio::flush(kLpu);
    return testing::read_file(dir_ / "print.lis");
  }
  void run(const std::string& file, int32_t status, std::vector<int32_t> cols,
           const std::vector<std::string>& descriptions, const std::string& text,
           int32_t first_row = 2, int32_t nval = 5) {
    std::string desc;
    for (const std::string& d : descriptions) desc += padded(d, 50);
    TSFEXP(padded(file, 50), status, columns_.data(), kRows, first_row, nval, kUnit,
           static_cast<int32_t>(cols.size()), cols.data(), padded(text, 50), desc,
           padded("(m)", 12), padded("", 20), 0.25f, kTerm, kLpu);
  }
  // The stored series numbers, and series n read back.
  std::vector<int32_t> stored(const std::string& file) {
    std::string name = padded(file, 50);
    int32_t ierr = 0, count = 0, numbers[512];
    OPNTSF(kUnit, FStr(name), 2, kLpu, ierr);
    EXPECT_EQ(ierr, 0);
    GTSNO(kUnit, count, numbers, kLpu, ierr);
    EXPECT_EQ(ierr, 0);
    return std::vector<int32_t>(numbers, numbers + count);
  }
  StoredSeries series(int32_t n) {
    int32_t ierr = 0;
    TSFKEY(kUnit, n, kLpu, ierr);
    EXPECT_EQ(ierr, 0);
    const int32_t* entry = quentalor_state().table;
    EXPECT_EQ(entry[1], 0);
    EXPECT_EQ(entry[2], 2);
    StoredSeries s;
    int32_t record = entry[0], b[2], status = 0;
    DMS_READ_WORDS(kUnit, record, b, 2, status);
    s.dt = std::bit_cast<float>(b[0]);
    EXPECT_EQ(b[1], 0);
    s.ident.resize(entry[3]);
    DMS_READ_WORDS(kUnit, record, s.ident.data(), entry[3], status);
    s.values.resize(entry[4]);
    DMS_READ_WORDS(kUnit, record, reinterpret_cast<int32_t*>(s.values.data()), entry[4], status);
    EXPECT_EQ(status, 0);
    return s;
  }
  static std::string group(const StoredSeries& s, int32_t first_word, int32_t nwords) {
    std::string t(4 * nwords, ' ');
    UNPACK_TEXT_WORDS(FStr(t), s.ident.data() + first_word - 1, nwords);
    return t;
  }
  std::string info_text() {
    const QuentalorState& q = quentalor_state();
    std::vector<int32_t> w(q.header[kQtsInfoWords - 1]);
    int32_t record = q.header[kQtsInfoRecord - 1], status = 0;
    DMS_READ_WORDS(kUnit, record, w.data(), static_cast<int32_t>(w.size()), status);
    std::string t(4 * w.size(), ' ');
    UNPACK_TEXT_WORDS(FStr(t), w.data(), static_cast<int32_t>(w.size()));
    return t;
  }
  void close() {
    int32_t ierr = 0;
    CLSTSF(kUnit, 1, kLpu, ierr);
  }

  testing::ScopedRuntime rt_;
  testing::TempDir dir_;
  std::vector<float> columns_;
};

TEST_F(QuentalorExport, NewFileThenAppended) {
  const std::string long_text = "Storm 7, barge moored in 150 m, heading 30 deg and more";
  run("export.tsf", 3, {3, 1}, {"  Surge    of   the barge  ", "Pitch"}, long_text);
  EXPECT_EQ(stored("export.tsf"), std::vector<int32_t>({1, 2}));
  EXPECT_EQ(info_text(), long_text.substr(0, 40));
  const StoredSeries s1 = series(1);
  EXPECT_EQ(s1.dt, 0.25f);
  ASSERT_EQ(s1.ident.size(), 80u);
  // Rows 2 to 6 of column 3.
  EXPECT_EQ(s1.values, std::vector<float>({302, 303, 304, 305, 306}));
  EXPECT_EQ(group(s1, 1, 10), padded("Surge of the barge", 40));
  EXPECT_EQ(group(s1, 11, 10), padded("Id no  1   Surge of the barge", 40));
  EXPECT_EQ(group(s1, 21, 10), long_text.substr(0, 40));
  EXPECT_EQ(group(s1, 31, 10), padded("(m)", 40));
  EXPECT_EQ(group(s1, 41, 20), std::string(80, ' '));
  EXPECT_EQ(group(s1, 61, 3), "          *.");
  EXPECT_EQ(group(s1, 71, 2), "     *. ");
  for (int32_t w : {64, 65, 66, 67, 68, 69, 70, 73, 74, 75, 76, 77, 78, 79, 80})
    EXPECT_EQ(s1.ident[w - 1], 0) << w;
  const StoredSeries s2 = series(2);
  EXPECT_EQ(s2.values, std::vector<float>({102, 103, 104, 105, 106}));
  EXPECT_EQ(group(s2, 11, 10), padded("Id no  2   Pitch", 40));
  close();

  // Appending continues after the highest number; the new file's information stays.
  const std::string desc = "Tension of mooring line 3 at the fairlead, top end";
  run("export.tsf", 2, {2}, {desc}, "");
  EXPECT_EQ(stored("export.tsf"), std::vector<int32_t>({1, 2, 3}));
  EXPECT_EQ(info_text(), long_text.substr(0, 40));
  const StoredSeries s3 = series(3);
  EXPECT_EQ(s3.values, std::vector<float>({202, 203, 204, 205, 206}));
  // The whole description up to 40 characters; after the number its first 29.
  EXPECT_EQ(group(s3, 1, 10), desc.substr(0, 40));
  EXPECT_EQ(group(s3, 11, 10), "Id no  3   " + desc.substr(0, 29));
  EXPECT_EQ(series(1).values, s1.values);
  close();

  const std::string p = print();
  EXPECT_NE(p.find("\n Time series has been written at file :export.tsf\n"
                   " Identification number :    1\n"
                   " Text identifier    :   Surge    of   the barge\n"),
            std::string::npos)
      << p;
  EXPECT_NE(p.find(" Identification number :    3\n"), std::string::npos);
  EXPECT_NE(rt_->captured().find(" Identification number :    2"), std::string::npos);
}

// An initialised file without series: the first appended column is series 1.
TEST_F(QuentalorExport, AppendToAnEmptyFile) {
  std::string name = padded("empty.tsf", 50);
  int32_t ierr = 0;
  OPNTSF(kUnit, FStr(name), 3, kLpu, ierr);
  TSFINI(kUnit, 0, nullptr, kLpu, ierr);
  close();
  run("empty.tsf", 2, {1}, {"Heave"}, "");
  EXPECT_EQ(stored("empty.tsf"), std::vector<int32_t>({1}));
  EXPECT_EQ(series(1).values, std::vector<float>({102, 103, 104, 105, 106}));
}

// A new export on the name of an existing file is refused, and so is an append to a file that
// is not a QUENTALOR file: nothing of that file changes.
TEST_F(QuentalorExport, NewFileOnAnExistingName) {
  testing::write_file(dir_ / "taken.tsf", "not a series file");
  run("taken.tsf", 3, {1}, {"Heave"}, "x");
  EXPECT_EQ(testing::read_file(dir_ / "taken.tsf"), "not a series file");
  EXPECT_NE(rt_->captured().find(" *Error opening TS file, IERR =    -4"), std::string::npos);
  // Nor is anything appended to a file that is not a QUENTALOR file.
  run("taken.tsf", 2, {1}, {"Heave"}, "x");
  EXPECT_EQ(testing::read_file(dir_ / "taken.tsf"), "not a series file");
  EXPECT_NE(print().find(" *** ERROR *** QUENTALOR.LIBRARY routine: -GTSNO-"), std::string::npos);
}

// A disk that fills up during the export: a new file is removed; an appended file keeps the
// series it held, and the directory names nothing that was not written.
TEST_F(QuentalorExport, FailedExportsLeaveNoHalfFile) {
  columns_.assign(3 * 20000, 1.5f);
  {
    const testing::FileSizeLimit limit(8 * 512);
    run("new.tsf", 3, {1}, {"Surge"}, "text", 1, 20000);
  }
  EXPECT_FALSE(fio::file_exists("new.tsf"));
  EXPECT_NE(rt_->captured().find(" *Error in WTS when writing TS file, IERR ="),
            std::string::npos);

  run("old.tsf", 3, {1}, {"Surge"}, "text", 1, 100);
  const std::string before = testing::read_file(dir_ / "old.tsf");
  {
    const testing::FileSizeLimit limit(before.size() + 8 * 512);
    run("old.tsf", 2, {2}, {"Sway"}, "", 1, 20000);
  }
  close();
  EXPECT_EQ(stored("old.tsf"), std::vector<int32_t>({1}));
  EXPECT_EQ(series(1).values, std::vector<float>(100, 1.5f));
  // The header and the directory are those of the file before the export.
  const std::string after = testing::read_file(dir_ / "old.tsf");
  EXPECT_EQ(after.substr(0, 5 * 512), before.substr(0, 5 * 512));
  // A later export appends where the failed one began.
  close();
  columns_.assign(3 * 10, 2.5f);
  run("old.tsf", 2, {2}, {"Sway"}, "", 1, 10);
  EXPECT_EQ(stored("old.tsf"), std::vector<int32_t>({1, 2}));
  EXPECT_EQ(series(2).values, std::vector<float>(10, 2.5f));
  EXPECT_EQ(series(1).values, std::vector<float>(100, 1.5f));
}

}  // namespace
}  // namespace vork
