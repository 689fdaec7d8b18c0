#include "programs/pelgir/import/sif_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "programs/pelgir/test/body_fixture.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;
using vork::testing::write_file;

constexpr int32_t kUnit = 53;

// A file opened on the unit for the test's life, in a folder of its own.
class SifFile {
  vork::testing::TempDir dir_;

 public:
  explicit SifFile(const std::string& content) {
    write_file("t.sif", content);
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    EXPECT_EQ(fio::open(kUnit, "t.sif", spec), fio::kOk);
  }
  ~SifFile() { fio::close(kUnit); }
  std::string next() {
    std::string l;
    return fio::read_record(kUnit, l) == 0 ? l : "<end>";
  }
};

// Two matrices keyed by (result, kind), one ignored record, a record of four values without a
// continuation, and a record with a second key line.
const char* const kMatrices =
    "IDENT     1.0 2.0 3.0\n"
    "W1MATRIX  -1.0  1.0  1.0  1.0\n"
    "          9.0 9.0\n"
    "W1MATRIX  7.0  1.0  2.0  3.0\n"
    "          5.0 6.0\n"
    "          7.0\n"
    "W1MATRIX  6.0  2.0  1.0  3.0\n"
    "          8.5 9.5\n"
    "WSHORT    4.0  5.0  6.0  7.0\n"
    "NEXTLINE  1.0\n"
    "WKEYS     9.0  1.0  1.0  1.0\n"
    "          4.0  5.0  6.0  7.0\n"
    "          8.0\n"
    "WKEYS     9.0  1.0  1.0  1.0\n"
    "          4.0  2.0  6.0  7.0\n"
    "          9.0\n";

TEST(SifRecords, RecordSearchByKeys) {
  SifFile f(kMatrices);
  float v[kSifValues] = {};
  int32_t nval = 0;
  struct Case {
    const char* name;
    std::vector<int32_t> keys;
    int32_t status, nval;
    std::vector<float> values;
  } cases[] = {
      // The ignored record (value 1 is -1) matches name and keys but is passed over.
      {"W1MATRIX", {1, 2}, 0, 7, {7, 1, 2, 3, 5, 6, 7}},
      {"W1MATRIX", {0, 2}, 0, 7, {7, 1, 2, 3, 5, 6, 7}},  // key 0 matches anything
      {"W1MATRIX", {0, 1}, 0, 6, {6, 2, 1, 3, 8.5f, 9.5f}},
      {"W1MATRIX", {1, 1}, 1, 0, {}},
      {"W1MATRIX", {}, 0, 7, {7, 1, 2, 3, 5, 6, 7}},
      {"W1MATRIX", {2}, 0, 6, {6, 2, 1, 3, 8.5f, 9.5f}},
      {"W1MATRIX", {3}, 1, 0, {}},
      {"WKEYS   ", {1, 1, 1, 4, 2}, 0, 9, {9, 1, 1, 1, 4, 2, 6, 7, 9}},  // key 4 of the first is 5
      {"W1MATRIX", {1, 2, 3, 4, 5, 6, 7, 8}, -1, 0, {}},                   // more than 7 keys
  };
  for (const Case& c : cases) {
    nval = 0;
    const int32_t st = SIFREC(kUnit, true, c.name, nval, c.keys.data(),
                              static_cast<int32_t>(c.keys.size()), v, kSifValues);
    EXPECT_EQ(st, c.status) << c.name << c.keys.size();
    if (st != 0) continue;
    EXPECT_EQ(nval, c.nval);
    EXPECT_EQ(std::vector<float>(v, v + nval), c.values) << c.name;
  }
  // Four values and no continuation: the next line is not consumed.
  ASSERT_EQ(SIFREC(kUnit, true, "WSHORT", nval, nullptr, 0, v, kSifValues), 0);
  EXPECT_EQ(nval, 4);
  EXPECT_EQ(f.next().substr(0, 8), "NEXTLINE");
  // The search goes on from where the last stopped; a table too small is refused.
  ASSERT_EQ(SIFREC(kUnit, true, "W1MATRIX", nval, nullptr, 0, v, kSifValues), 0);
  ASSERT_EQ(SIFREC(kUnit, false, "W1MATRIX", nval, nullptr, 0, v, kSifValues), 0);
  EXPECT_EQ(v[1], 2.0f);
  EXPECT_EQ(SIFREC(kUnit, true, "W1MATRIX", nval, nullptr, 0, v, 5), kSifTooLarge);
  // A record cut inside its values.
  SifFile cut("W1MATRIX  7.0  1.0  2.0  3.0\n 5.0\n");
  EXPECT_EQ(SIFREC(kUnit, true, "W1MATRIX", nval, nullptr, 0, v, kSifValues), -1);
}

// Result references: ten values each, directions 0 and 1.57, frequencies descending.
std::string references(bool ascending) {
  std::string s = "IDENT     1.0\n";
  int r = 0;
  for (int w = 1; w <= 3; ++w)
    for (int d = 1; d <= 2; ++d) {
      char buf[160];
      const double omega = ascending ? 0.2 * w : 1.0 - 0.2 * w;
      std::snprintf(buf, sizeof buf, "WDRESREF  10.0 %d.0 1.0 2.0\n          1.0 %d.0 %.4f 2.0 %d.0 %.4f\n",
                    ++r, d, 1.5708 * (d - 1), w, omega);
      s += buf;
    }
  return s + "W1MATRIX  4.0 1.0 1.0 1.0\n";
}

TEST(SifRecords, BlockCountAndResultScan) {
  BodyFixture b;
  {
    SifFile f(references(false));
    int32_t count = 0;
    EXPECT_EQ(gnrc_ma(kUnit, "WDRESREF", count, 4), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(f.next().substr(0, 5), "IDENT");  // rewound
    int32_t nidx[2], asc[2];
    ASSERT_EQ(SIFRES(kUnit, nidx, asc, 4), 0);
    EXPECT_EQ(nidx[0], 2);
    EXPECT_EQ(nidx[1], 3);
    EXPECT_EQ(asc[0], 1);
    EXPECT_EQ(asc[1], 0);  // frequencies fall with their index
    int32_t results[8], n = 0;
    float values[8];
    ASSERT_EQ(SIFLST(kUnit, "FREQ", 2, 8, n, results, values, 4), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(results[0], 3);
    EXPECT_EQ(results[1], 4);
    EXPECT_NEAR(values[1], 1.5708f, 1e-6f);
    EXPECT_EQ(SIFLST(kUnit, "HEAD", 1, 2, n, results, values, 4), 1);  // three match
    EXPECT_EQ(SIFLST(kUnit, "", 1, 8, n, results, values, 4), 0);      // "HEAD" kept
    EXPECT_EQ(n, 3);
    EXPECT_EQ(gnrc_ma(kUnit, "WNONE", count, 4), 1);
  }
  {
    SifFile f(references(true));  // a second scan starts afresh
    int32_t nidx[2], asc[2];
    ASSERT_EQ(SIFRES(kUnit, nidx, asc, 4), 0);
    EXPECT_EQ(asc[1], 1);
  }
  {
    // A block behind a header of layout 2, ended by a line of another name.
    SifFile f("WHEAD     0.0 2.0 0.0 0.0\nWHEAD     6.0 1.0 1.0\n 1.0 2.0\nWHEAD     6.0 2.0 1.0\n"
              " 3.0 4.0\nTEXT      5.0\n");
    int32_t count = 0;
    EXPECT_EQ(gnrc_ma(kUnit, "WHEAD", count, 4), 0);
    EXPECT_EQ(count, 2);
  }
  {
    // Cut inside the second record's values: the message names the record.
    SifFile f("WDRESREF  10.0 1.0 1.0 2.0\n 1 1 0 2 1 0.5\nWDRESREF  10.0 2.0 1.0 2.0\n 1 2\n");
    int32_t count = 0;
    EXPECT_EQ(gnrc_ma(kUnit, "WDRESREF", count, 4), -1);
    const std::string print = b.print();
    EXPECT_NE(print.find("     *** ERROR in reading from SIF-file\n     Last record read:\n"
                         "WDRESREF  10.0 2.0 1.0 2.0"),
              std::string::npos)
        << print;
    EXPECT_NE(print.find("gnrc_ma"), std::string::npos);
    EXPECT_NE(print.find("1010"), std::string::npos);
  }
}

TEST(SifRecords, TextRecordsAndEnvelope) {
  SifFile f("IDENT     1.0\nTEXT      5.0 1.0 2.0 0.0\nfirst line, 1 2 3\n  second line\n"
            "TEXT      5.0 2.0 0.0 0.0\nTEXT      5.0 2.0\n");
  std::vector<std::string> lines;
  EXPECT_EQ(SIFTXT(kUnit, "TEXT", lines, 6), 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "first line, 1 2 3");
  EXPECT_EQ(lines[1], "  second line");
  EXPECT_EQ(f.next().substr(0, 5), "IDENT");
  EXPECT_EQ(SIFTXT(kUnit, "TEXT", lines, 1), kSifTooLarge);
  EXPECT_EQ(SIFTXT(kUnit, "NOTEXT", lines, 6), 0);
  EXPECT_TRUE(lines.empty());

  float a[4] = {1, -2, 3, 0}, lo[4], hi[4];
  MATENV(true, 2, a, lo, hi);
  const float b[4] = {2, -3, 3, -1};
  MATENV(false, 2, b, lo, hi);
  EXPECT_EQ((std::vector<float>(lo, lo + 4)), (std::vector<float>{1, -3, 3, -1}));
  EXPECT_EQ((std::vector<float>(hi, hi + 4)), (std::vector<float>{2, -2, 3, 0}));
}

}  // namespace
}  // namespace vork::pelgir
