// The QUENTALOR time-series file: files written by the library are read back word by word from
// the bytes on disk (little-endian 128-word records), following the record chain from the
// header through the directory and the series tables to the data; the export of analysed
// columns is read back the same way.
#include "programs/zobane/series/quentalor_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/packing.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"

namespace vork {
namespace {

constexpr int32_t kUnit = 45;
constexpr int32_t kLpu = 4;

// The words of a file as it lies on disk.
class DiskWords {
 public:
  explicit DiskWords(const std::filesystem::path& p) : bytes_(testing::read_file(p)) {}
  int32_t records() const { return static_cast<int32_t>(bytes_.size() / 512); }
  // Word k (from 1) of record r (from 1); words past the records are 0.
  int32_t at(int32_t r, int32_t k) const {
    const std::size_t off = (static_cast<std::size_t>(r) - 1) * 512 + 4 * (k - 1);
    if (off + 4 > bytes_.size()) return 0;
    uint32_t w = 0;
    for (int b = 3; b >= 0; --b) w = (w << 8) | static_cast<unsigned char>(bytes_[off + b]);
    return static_cast<int32_t>(w);
  }
  // Word k counted over consecutive records from record r.
  int32_t from(int32_t r, int32_t k) const { return at(r + (k - 1) / 128, (k - 1) % 128 + 1); }
  std::string text(int32_t r, int32_t first_word, int32_t nwords) const {
    std::vector<int32_t> w;
    for (int32_t k = 0; k < nwords; ++k) w.push_back(from(r, first_word + k));
    std::string t(4 * nwords, ' ');
    UNPACK_TEXT_WORDS(FStr(t), w.data(), nwords);
    return t;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class QuentalorFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(kLpu, "print.lis", spec), 0);
  }
  std::string print() {
    fio::flush(kLpu);
    return testing::read_file(dir_ / "print.lis");
  }
  // A new file with `ninfo` information words from `info`.
  void create(const std::string& name, const std::string& info = "") {
    std::string n = name;
    n.resize(50, ' ');
    int32_t ierr = 0;
    OPNTSF(kUnit, FStr(n), 3, kLpu, ierr);
    ASSERT_EQ(ierr, 0);
    int32_t words[10] = {};
    const int32_t used = info.empty() ? 0 : TXTWRD(info, words, 10);
    TSFINI(kUnit, used, words, kLpu, ierr);
    ASSERT_EQ(ierr, 0);
  }
  void open_old(const std::string& name) {
    std::string n = name;
    n.resize(50, ' ');
    int32_t ierr = 0;
    OPNTSF(kUnit, FStr(n), 2, kLpu, ierr);
    ASSERT_EQ(ierr, 0);
  }
  void close() {
    int32_t ierr = 0;
    CLSTSF(kUnit, 1, kLpu, ierr);
    ASSERT_EQ(ierr, 0);
  }
  static std::vector<float> ramp(int32_t n, float scale) {
    std::vector<float> v(n);
    for (int32_t k = 0; k < n; ++k) v[k] = scale * (k + 1);
    return v;
  }
  static std::vector<int32_t> pattern(int32_t n) {
    std::vector<int32_t> v(n);
    for (int32_t k = 0; k < n; ++k) v[k] = 7000 + k;
    return v;
  }
  int32_t write(int32_t series, int32_t version, const std::vector<int32_t>& c,
                const std::vector<float>& d, float r) {
    int32_t ierr = 0;
    WTS(kUnit, series, version, static_cast<int32_t>(c.size()), static_cast<int32_t>(d.size()),
        r, c.data(), d.data(), kLpu, ierr);
    return ierr;
  }

  testing::ScopedRuntime rt_;
  testing::TempDir dir_;
};

TEST_F(QuentalorFile, WrittenSeriesReadBackThroughTheRecordChain) {
  create("surge.tsf", "Barge surge, 100-year storm, heading 30");
  QuentalorState& s = quentalor_state();
  // Header 25 words at record 1, directory at 2-5, the information at record 6.
  EXPECT_EQ(s.head(kQtsDirectoryRecord), 2);
  EXPECT_EQ(s.head(kQtsInfoRecord), 6);
  EXPECT_EQ(s.head(kQtsInfoWords), 10);
  EXPECT_EQ(s.head(kQtsNextRecord), 7);
  const std::vector<int32_t> c = pattern(80);
  const std::vector<float> d = ramp(1000, 0.25f), d3 = ramp(5, -1.5f);
  ASSERT_EQ(write(1, 1, c, d, 0.5f), 0);
  // The table takes records 7-10, the data 1 + 1 + 8 records from 11: word 25 grows by 14.
  EXPECT_EQ(s.head(kQtsNextRecord), 21);
  ASSERT_EQ(write(3, 2, {}, d3, 0.1f), 0);
  close();

  const DiskWords f(dir_ / "surge.tsf");
  EXPECT_EQ(f.records(), 26);
  EXPECT_EQ(f.at(1, 1), 2);
  EXPECT_EQ(f.text(1, 2, 2), "TSF  2.1");
  // The fixed clock of the test: 16 May 2013 11:51:00.
  EXPECT_EQ(f.at(1, 4), 130516);
  EXPECT_EQ(f.at(1, 5), 115100);
  EXPECT_EQ(f.at(1, 6), 130516);
  EXPECT_EQ(f.at(1, 7), 115100);
  for (int32_t w = 8; w <= 20; ++w) EXPECT_EQ(f.at(1, w), 0) << w;
  EXPECT_EQ(f.at(1, 21), 6);
  EXPECT_EQ(f.at(1, 22), 10);
  EXPECT_EQ(f.at(1, 25), 27);
  EXPECT_EQ(f.text(6, 1, 10), "Barge surge, 100-year storm, heading 30 ");
  // The directory names the two tables; every other series is absent.
  for (int32_t n = 1; n <= 512; ++n)
    EXPECT_EQ(f.from(2, n), n == 1 ? 7 : n == 3 ? 21 : 0) << n;
  // Series 1, version 1: (first record, A, B, C, D); part B (0.5, 0), C and D from there.
  const int32_t t1 = f.from(2, 1);
  EXPECT_EQ(std::vector<int32_t>({f.from(t1, 1), f.from(t1, 2), f.from(t1, 3), f.from(t1, 4),
                                  f.from(t1, 5)}),
            std::vector<int32_t>({11, 0, 2, 80, 1000}));
  for (int32_t w = 6; w <= 510; ++w) ASSERT_EQ(f.from(t1, w), 0) << w;
  EXPECT_EQ(f.at(11, 1), std::bit_cast<int32_t>(0.5f));
  EXPECT_EQ(f.at(11, 2), 0);
  for (int32_t k = 1; k <= 80; ++k) ASSERT_EQ(f.from(12, k), c[k - 1]) << k;
  for (int32_t k = 1; k <= 1000; ++k)
    ASSERT_EQ(std::bit_cast<float>(f.from(13, k)), d[k - 1]) << k;
  // Series 3, version 2, without a part C: part D on the record after part B.
  const int32_t t3 = f.from(2, 3);
  EXPECT_EQ(std::vector<int32_t>({f.from(t3, 6), f.from(t3, 7), f.from(t3, 8), f.from(t3, 9),
                                  f.from(t3, 10)}),
            std::vector<int32_t>({25, 0, 2, 0, 5}));
  EXPECT_EQ(std::bit_cast<float>(f.at(25, 1)), 0.1f);
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(std::bit_cast<float>(f.at(26, k)), d3[k - 1]);

  // The library reads its file again: the stored series and their tables.
  open_old("surge.tsf");
  int32_t count = 0, numbers[512] = {}, ierr = 0;
  GTSNO(kUnit, count, numbers, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[1], 3);
  TSFKEY(kUnit, 3, kLpu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(s.table[5], 25);
  TSFKEY(kUnit, 2, kLpu, ierr);
  EXPECT_EQ(ierr, kQtsSeriesNotStored);
}

// The edge cases of the format, one row each.
TEST_F(QuentalorFile, RewriteInPlaceOrAppend) {
  create("edge.tsf", "ten words of information");
  QuentalorState& s = quentalor_state();
  ASSERT_EQ(write(1, 1, pattern(80), ramp(1000, 1), 0.5f), 0);
  struct Row {
    int32_t n2;
    int32_t first_record;  // of the version's data afterwards
    int32_t next_free;
  };
  // The old version has 1 + 1 + 8 records from record 7 + 4 = 11; 1100 values need 9.
  const Row rows[] = {{900, 11, 21}, {1000, 11, 21}, {1100, 21, 32}, {1, 21, 32}};
  for (const Row& row : rows) {
    ASSERT_EQ(write(1, 1, pattern(80), ramp(row.n2, 2), 0.5f), 0) << row.n2;
    EXPECT_EQ(s.table[0], row.first_record) << row.n2;
    EXPECT_EQ(s.table[4], row.n2);
    EXPECT_EQ(s.head(kQtsNextRecord), row.next_free) << row.n2;
  }
  close();
  const DiskWords f(dir_ / "edge.tsf");
  EXPECT_EQ(f.from(7, 1), 21);
  EXPECT_EQ(f.from(7, 5), 1);
  EXPECT_EQ(std::bit_cast<float>(f.at(23, 1)), 2.0f);
}

TEST_F(QuentalorFile, IllegalSeriesAndVersionNumbers) {
  create("edge.tsf");
  struct Row {
    int32_t series, version, ierr;
    const char* line;
  };
  const Row rows[] = {{513, 1, kQtsIllegalSeries, " Illegal series number..:   513"},
                      {0, 1, kQtsIllegalSeries, " Illegal series number..:     0"},
                      {1, 103, kQtsIllegalVersion, " Illegal version number.:   103"},
                      {1, 0, kQtsIllegalVersion, " Illegal version number.:     0"}};
  for (const Row& row : rows) {
    EXPECT_EQ(write(row.series, row.version, {}, ramp(3, 1), 1), row.ierr) << row.line;
    EXPECT_NE(print().find(row.line), std::string::npos) << row.line;
  }
  EXPECT_NE(print().find(" *** ERROR *** QUENTALOR.LIBRARY routine: -WTS-"), std::string::npos);
  EXPECT_EQ(quentalor_state().head(kQtsNextRecord), 6) << "nothing written";
}

// Files that are not QUENTALOR files of this version: the header's words written by hand.
TEST_F(QuentalorFile, VersionConflictAndForeignFiles) {
  struct Row {
    const char* version;
    int32_t directory_record;
    int32_t ierr;
    const char* message;
  };
  const Row rows[] = {
      {"TSF  2.0", 2, kQtsVersionConflict, " File created as version:TSF  2.0"},
      {"QOB 10.0", 2, kQtsNotInitialised,
       " The current file is not initialized as a QUENTALOR.TSFile"},
      {"TSF  2.1", 0, kQtsNotInitialised,
       " The current file is probably not initialized as a QUENTALOR.TSFile"},
  };
  for (const Row& row : rows) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    spec.access = fio::Access::Direct;
    spec.form = fio::Form::Unformatted;
    spec.record_bytes = 512;
    ASSERT_EQ(fio::open(kUnit, "other.tsf", spec), 0);
    int32_t header[25] = {}, status = 0, record = 1;
    header[0] = row.directory_record;
    PACK_TEXT_WORDS(FCStr(std::string_view(row.version)), header + 1, 8);
    DMS_WRITE_WORDS(kUnit, record, header, 25, status);
    const int32_t directory[512] = {};
    DMS_WRITE_WORDS(kUnit, record, directory, 512, status);
    fio::close(kUnit);
    open_old("other.tsf");
    int32_t count = -1, numbers[512], ierr = 0;
    TSFKEY(kUnit, 1, kLpu, ierr);
    EXPECT_EQ(ierr, row.ierr) << row.version;
    EXPECT_NE(print().find(row.message), std::string::npos) << row.message;
    // Nothing is written into such a file.
    EXPECT_EQ(write(1, 1, {}, ramp(3, 1), 1), kQtsNotInitialised);
    GTSNO(kUnit, count, numbers, kLpu, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(count, 0);
    close();
    EXPECT_EQ(DiskWords(dir_ / "other.tsf").records(), 5) << row.version;
  }
  EXPECT_NE(print().find(" Current file version is:TSF  2.1"), std::string::npos);
}

TEST_F(QuentalorFile, FreshFileListsNoSeries) {
  create("fresh.tsf");
  int32_t count = -1, numbers[512], ierr = 0;
  GTSNO(kUnit, count, numbers, kLpu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(quentalor_state().head(kQtsInfoRecord), 0);
  EXPECT_EQ(quentalor_state().head(kQtsNextRecord), 6);
}

TEST_F(QuentalorFile, Helpers) {
  EXPECT_EQ(PKDATE(2009, 3, 7), 90307);
  EXPECT_EQ(PKTIME(14, 5, 9), 140509);
  EXPECT_EQ(RECAFT(1, 25), 2);
  EXPECT_EQ(RECAFT(6, 0), 6);
  EXPECT_EQ(RECAFT(6, 129), 8);
  EXPECT_EQ(TSVREC(0, 2, 80, 1000), 10);
  int32_t a[7] = {0, 0, 0, 0, 0, 0, 0};
  IFILL(a, 3, 9, -3);
  EXPECT_EQ(std::vector<int32_t>(a, a + 7), std::vector<int32_t>({9, 0, 0, 9, 0, 0, 9}));
  IFILL(a, 5, 1, 0);
  IFILL(a, 0, 1, 1);
  EXPECT_EQ(a[1], 0);
  char t[8] = {' ', ' ', 'a', ' ', 'b', ' ', ' ', ' '};
  EXPECT_EQ(IFNBLK(FCStr(t, 8)), 3);
  EXPECT_EQ(ILNBLK(FCStr(t, 8)), 5);
  LADJST(FStr(t, 8));
  EXPECT_EQ(std::string(t, 8), "a b     ");
  EXPECT_EQ(IFNBLK("    "), 0);
  EXPECT_EQ(ILNBLK("    "), 0);
  int32_t date[8], clock[8], local[6];
  DATDIG(date);
  TIMDIG(clock);
  std::string d(8, ' '), c(8, ' ');
  for (int32_t k = 0; k < 8; ++k) {
    char w[4];
    UNPACK_TEXT_WORDS(FStr(w, 4), date + k, 1);
    d[k] = w[0];
    UNPACK_TEXT_WORDS(FStr(w, 4), clock + k, 1);
    c[k] = w[0];
  }
  EXPECT_EQ(d, "13-05-16");
  EXPECT_EQ(c, "11:51:00");
  LOCTIM(local);
  EXPECT_EQ(std::vector<int32_t>(local, local + 6), std::vector<int32_t>({0, 51, 11, 16, 4, 113}));
}

TEST_F(QuentalorFile, InquiryByUnitAndByName) {
  create("inq.tsf");
  int32_t unit = kUnit, next = 0, recl = 0, ios = 0, ierr = 0;
  char name[64], access[12], form[12];
  bool exist = false, opened = false;
  GETFIF(unit, FStr(name, 64), FStr(access, 12), FStr(form, 12), exist, opened, next, recl, 0,
         ios, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(exist && opened);
  EXPECT_EQ(FCStr(name, 64).trimmed(), "inq.tsf");
  EXPECT_EQ(FCStr(access, 12).trimmed(), "DIRECT");
  EXPECT_EQ(FCStr(form, 12).trimmed(), "UNFORMATTED");
  EXPECT_EQ(recl, 128);
  EXPECT_EQ(next, 6);
  // By name: the unit it is connected to.
  unit = 0;
  FStr(name, 64).assign("   inq.tsf");
  GETFNM(unit, FStr(name, 64), 0, ios, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(unit, kUnit);
  EXPECT_EQ(FCStr(name, 64).trimmed(), "inq.tsf");
  // A name that no file has, and neither a unit nor a name.
  unit = 0;
  FStr(name, 64).assign("missing.tsf");
  GETFNM(unit, FStr(name, 64), kLpu, ios, ierr);
  EXPECT_EQ(ierr, -3);
  FStr(name, 64).assign("");
  GETFIF(unit, FStr(name, 64), FStr(access, 12), FStr(form, 12), exist, opened, next, recl, kLpu,
         ios, ierr);
  EXPECT_EQ(ierr, -1);
  const std::string p = print();
  EXPECT_NE(p.find(" *** ERROR RETURN FROM ROUTINE -GETFNM-, IERR =  -3 ***"), std::string::npos);
  EXPECT_NE(p.find(" ILLEGAL INQUIRE TYPE SPECIFICATION:"), std::string::npos) << p;
}

}  // namespace
}  // namespace vork
