// The time series file: a simulation of 2 blocks of 100 steps and 3 channels written by CRETSF,
// ARRTSF and BUFTSF, compared byte for byte with the file the layout prescribes and read back
// through TSFBUF, GETKAR and GETRAR; the word transfers at the record boundary; the refusals of
// the key and array layer with their messages; a short or corrupt file.
#include "frame/time_series_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/install.h"
#include "core/packing.h"
#include "frame/file_admin.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kUnit = 18;
constexpr int32_t kSteps = 100;   // steps per block
constexpr int32_t kNstore = 3;
constexpr int32_t kSlots = kResponseKindSlots;

// The file the layout prescribes: records of 128 little-endian words, zero tails.
class ExpectedFile {
 public:
  void put(int32_t record, const std::vector<int32_t>& words) {
    for (std::size_t k = 0; k < words.size(); ++k) {
      const int32_t r = record + static_cast<int32_t>(k / 128);
      auto& rec = records_[r];
      rec.resize(128, 0);
      rec[k % 128] = words[k];
    }
    for (std::size_t k = words.size(); k % 128 != 0; ++k)
      records_[record + static_cast<int32_t>(k / 128)].resize(128, 0);
  }
  void put_reals(int32_t record, const std::vector<float>& values) {
    std::vector<int32_t> words(values.size());
    std::memcpy(words.data(), values.data(), 4 * values.size());
    put(record, words);
  }
  std::string bytes() const {
    std::string out;
    for (int32_t r = 1; r <= records_.rbegin()->first; ++r) {
      const auto it = records_.find(r);
      std::vector<int32_t> rec = it == records_.end() ? std::vector<int32_t>(128, 0) : it->second;
      std::string b(512, '\0');
      fio::words_to_le(rec.data(), 128, reinterpret_cast<unsigned char*>(b.data()));
      out += b;
    }
    return out;
  }

 private:
  std::map<int32_t, std::vector<int32_t>> records_;
};

// "DUMMY " as the name index holds it: "DUMM", then "Y" and three blanks (two of the name, two
// of the padding).
std::vector<int32_t> dummy_name() {
  int32_t w[2];
  PACK_TEXT_WORDS("DUMM", w, 4);
  PACK_TEXT_WORDS("Y   ", w + 1, 4);
  return {w[0], w[1]};
}

std::vector<float> series(float base, int32_t n) {
  std::vector<float> s(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) s[static_cast<std::size_t>(k)] = base + 0.25f * static_cast<float>(k);
  return s;
}

std::vector<float> part(const std::vector<float>& s, std::size_t from, std::size_t n) {
  return std::vector<float>(s.begin() + static_cast<std::ptrdiff_t>(from),
                            s.begin() + static_cast<std::ptrdiff_t>(from + n));
}

class TimeSeriesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
    // One body: position 1 pregenerated (kind 2, wave elevation), position 2 a result (kind 29,
    // global position), position 3 both (kind 12, first-order wave force).
    kinds_.assign(2 * kSlots, 0);
    stored_.assign(4 * kSlots, 0);
    const ChannelKindTable<int32_t> k(kinds_.data(), kSlots);
    const StoredChannelTable<int32_t> s(stored_.data(), kSlots);
    const int32_t kind[3] = {2, 29, 12}, how[3] = {kPregeneratedChannel, kResultChannel,
                                                   kPregeneratedAndResult};
    for (int32_t c = 0; c < 3; ++c) {
      k.kind(kind[c], 1) = how[c];
      s.count(kind[c], 1) = 1;
      s.first(kind[c], 1) = c + 1;
    }
  }
  // CalcIntParams of a partition of nt steps into blocks of 100.
  void partition(int32_t nt) {
    CalcIntParams<int32_t> c(cip_);
    c.stored_channels() = kNstore;
    c.block_steps() = kSteps;
    c.blocks() = (nt + kSteps - 1) / kSteps;
    c.last_block_steps() = nt % kSteps;
    c[kNresp] = kSlots;
  }
  int32_t create() {
    int32_t ierr = 0, ifile = 0, iresu = 0;
    CRETSF("DEMO", "A1", cip_, key_, mfp_, run_record_, kDefaultNameAsIs, ifile, iresu, 1, 6,
           lpu_, ierr);
    return ierr;
  }
  std::string print() {
    fio::flush(lpu_);
    return testing::read_file(dir_ / "print.lis");
  }
  std::string file() {
    fio::flush(kUnit);
    return testing::read_file(dir_ / "tsf-DEMO-A1.ffi");
  }

  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  int32_t cip_[kCalcIntWords] = {};
  int32_t key_[kTsfKeyLength] = {};
  int32_t mfp_[2 * 6] = {};
  int32_t run_record_[90] = {};
  std::vector<int32_t> kinds_, stored_;
  float buffer_[kNstore * kSteps] = {};
};

// Both partitions of the steps: 200 steps (the last block full, CalcIntParams(12) = 0) and 180
// steps (a last block of 80). The pregenerated channels 1 and 3 are stored by ARRTSF, the result
// channels 2 and 3 of both blocks by BUFTSF; channel 2 of block 2 is array 5.
TEST_F(TimeSeriesFile, BlocksWrittenAndReadBackMatchTheLayout) {
  for (const int32_t nt : {200, 180}) {
    SCOPED_TRACE(nt);
    partition(nt);
    ASSERT_EQ(create(), 0) << print();
    EXPECT_EQ(CalcIntParams<int32_t>(cip_).array_number(2, 2), 5);
    char name[60];
    UNPACK_TEXT_WORDS(FStr(name, 60), run_record_ + 75, 15);
    EXPECT_EQ(std::string(name, 60), "tsf-DEMO-A1.ffi" + std::string(45, ' '));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "tsf-DEMO-A1.ffi.part"));

    const std::vector<float> wave = series(1.0f, nt), force = series(-7.0f, nt);
    int32_t ierr = 0;
    ARRTSF(1, wave.data(), cip_, mfp_, key_, lpu_, ierr);
    ASSERT_EQ(ierr, 0) << print();
    ARRTSF(3, force.data(), cip_, mfp_, key_, lpu_, ierr);
    ASSERT_EQ(ierr, 0) << print();
    const std::vector<float> position[2] = {series(100.0f, kSteps), series(200.0f, kSteps)};
    const std::vector<float> force_result[2] = {series(300.0f, kSteps), series(400.0f, kSteps)};
    for (int32_t b = 1; b <= 2; ++b) {
      std::memcpy(buffer_ + kSteps, position[b - 1].data(), 4 * kSteps);
      std::memcpy(buffer_ + 2 * kSteps, force_result[b - 1].data(), 4 * kSteps);
      BUFTSF(kSteps, b, kinds_.data(), stored_.data(), key_, mfp_, kNstore, buffer_, 1, kSlots,
             lpu_, ierr);
      ASSERT_EQ(ierr, 0) << print();
    }

    // The file as the layout prescribes it: KEY at 1, MFP at 2, the name at 3, the zero arrays
    // 1..6 at 4..9; ARRTSF appends channel 1 (block 1: array 1 at 10), then channel 3 (array 3),
    // storing block 2 (arrays 4 and 6) in place when the last block is full, else appending it
    // after block 1 with 80 elements; BUFTSF rewrites arrays 2, 3, 5 and 6 where MFP has them.
    const bool full = nt == 200;
    const int32_t last = full ? kSteps : 80;
    const int32_t rec3 = full ? 11 : 12, rec4 = full ? 7 : 11, rec6 = full ? 9 : 13;
    const int32_t next = full ? 12 : 14;
    const std::vector<int32_t> key = {8, 6, 2, 1, 1, 3, next, 0, 0, kUnit};
    const std::vector<int32_t> mfp = {10, 100, 5, 100, rec3, 100, rec4, last, 8, 100, rec6, last};
    ExpectedFile e;
    e.put(1, key);
    e.put(2, mfp);
    e.put(3, dummy_name());
    for (int32_t r = 4; r <= 9; ++r) e.put_reals(r, std::vector<float>(kSteps, 0.0f));
    e.put_reals(10, part(wave, 0, kSteps));
    e.put_reals(rec3, force_result[0]);
    e.put_reals(rec4, part(wave, kSteps, static_cast<std::size_t>(last)));
    e.put_reals(5, position[0]);
    e.put_reals(8, position[1]);
    // Array 6: the pregenerated part as written, then the whole result column over it.
    e.put_reals(rec6, full ? force_result[1] : part(force_result[1], 0, 80));
    EXPECT_TRUE(file() == e.bytes()) << "file differs from the layout";
    EXPECT_EQ(std::vector<int32_t>(key_, key_ + 10), key);

    // Read back: GETKAR of all three parts in a fresh memory, then each block's pregenerated
    // channels (1 and 3) into their columns; the result column 2 is left alone.
    int32_t key2[10] = {}, mfp2[12] = {};
    char names[6];
    GETKAR(kUnit, key2, FStr(names, 6), 6, mfp2, 12, kTsfEverything, ierr);
    ASSERT_EQ(ierr, 0) << print();
    EXPECT_EQ(std::vector<int32_t>(key2, key2 + 10), key);
    EXPECT_EQ(std::vector<int32_t>(mfp2, mfp2 + 12), mfp);
    EXPECT_EQ(std::string(names, 6), "DUMMY ");
    for (int32_t b = 1; b <= 2; ++b) {
      std::fill(buffer_, buffer_ + kNstore * kSteps, -1.0f);
      TSFBUF(kSteps, b, kinds_.data(), stored_.data(), key2, mfp2, kNstore, buffer_, 1, kSlots,
             lpu_, ierr);
      ASSERT_EQ(ierr, 0) << print();
      const int32_t n = b == 2 ? last : kSteps;
      EXPECT_EQ(std::vector<float>(buffer_, buffer_ + n), part(wave, (b - 1) * kSteps, n));
      EXPECT_EQ(buffer_[kSteps], -1.0f);
      const std::vector<float> third = b == 1 ? force_result[0] : force_result[1];
      EXPECT_EQ(std::vector<float>(buffer_ + 2 * kSteps, buffer_ + 2 * kSteps + n),
                part(third, 0, static_cast<std::size_t>(n)));
    }
    float column[kSteps];
    GETRAR(kUnit, key2, mfp2, column, kSteps, 5, 1, lpu_, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(std::vector<float>(column, column + kSteps), position[1]);
    fio::close(kUnit);
  }
}

// 128 words take one record, 129 two, the second holding one word and 127 zero words; the
// record number comes back after the last record used. Reserving advances without I/O.
TEST_F(TimeSeriesFile, WordTransfersFillWholeRecords) {
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  ASSERT_EQ(fio::open(kUnit, "words.ffi", spec), 0);
  std::vector<int32_t> words(129);
  for (int32_t k = 0; k < 129; ++k) words[static_cast<std::size_t>(k)] = 1000 + k;
  int32_t record = 1, ierr = 0;
  DA_TRANSFER_WORDS(kUnit, kTsfWrite, record, words.data(), 128, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(record, 2);
  DA_TRANSFER_WORDS(kUnit, kTsfWrite, record, words.data(), 129, ierr);
  EXPECT_EQ(record, 4);
  DA_TRANSFER_WORDS(kUnit, kTsfAdvance, record, nullptr, 129, ierr);
  EXPECT_EQ(record, 6);
  fio::flush(kUnit);
  ExpectedFile e;
  e.put(1, std::vector<int32_t>(words.begin(), words.begin() + 128));
  e.put(2, words);
  EXPECT_TRUE(testing::read_file(dir_ / "words.ffi") == e.bytes());

  // The checks, in their order.
  const struct {
    int32_t unit, op, record, n, status;
  } cases[] = {
      {kUnit, kTsfWrite, 1, 0, 0},        {kUnit, kTsfWrite, 1, -1, kTsfBadCount},
      {0, kTsfWrite, 1, 5, kTsfBadUnit},  {100, kTsfRead, 0, 5, kTsfBadUnit},
      {kUnit, 3, 0, 5, kTsfBadOperation}, {kUnit, kTsfRead, 0, 5, kTsfBadRecord},
      {0, kTsfAdvance, 0, 5, kTsfBadRecord},
      {kUnit, kTsfRead, 4, 5, -fio::kPastEnd},  // past the last record: minus the I/O status
  };
  for (const auto& c : cases) {
    int32_t rec = c.record;
    int32_t buf[8];
    DA_TRANSFER_WORDS(c.unit, c.op, rec, buf, c.n, ierr);
    EXPECT_EQ(ierr, c.status) << c.unit << " " << c.op << " " << c.record << " " << c.n;
  }
}

// The refusals of the key and array layer, with their messages to the letter.
TEST_F(TimeSeriesFile, RefusalsWriteTheirMessages) {
  partition(200);
  ASSERT_EQ(create(), 0) << print();
  fio::flush(lpu_);
  const std::size_t before = print().size();
  const auto since = [&] { return print().substr(before); };
  int32_t ierr = 0;
  std::string expected_key_dump =
      "\n       ARRAY KEY   (1:     10)  \n\n"
      "            0            6            2            1            1\n"
      "            3           10            0            0           18\n";

  // PUTRAR of array 0 and of NARR + 1: -4, nothing written.
  const std::string size_before = file();
  float v[kSteps] = {};
  for (const int32_t i : {0, 7}) {
    PUTRAR(key_, mfp_, v, i, kSteps, 1, lpu_, ierr);
    EXPECT_EQ(ierr, -4);
  }
  EXPECT_EQ(file(), size_before);
  const std::string debug7 =
      "FILE TRANSFER ERROR\n"
      "Aarray number outside legal range \n"
      "DEBUG - INFORMATION \n"
      "Logical file unit................: LFU    =      18\n"
      "Array number.....................: NUMBER =       7\n"
      "Maximum array number.............: MAXARR =       6\n"
      "Number of elements...............: NE     =     100\n"
      "Number of words per real element.: NWE    =       1\n";
  std::string p = since();
  EXPECT_NE(p.find(debug7 + expected_key_dump), std::string::npos) << p;
  EXPECT_NE(p.find("   *** ERROR RETURN FROM ROUTINE - PUTRAR - ***\n"), std::string::npos);

  // GETRAR outside 1..KEY(2): the same message and -4.
  std::size_t mark = print().size();
  GETRAR(kUnit, key_, mfp_, v, kSteps, 7, 1, lpu_, ierr);
  EXPECT_EQ(ierr, -4);
  p = print().substr(mark);
  EXPECT_NE(p.find("Aarray number outside legal range \n"), std::string::npos) << p;

  // GETRAR of an array whose MFP entry is 0: -2, "IS NOT STORED ON FILE".
  mark = print().size();
  mfp_[2 * 5 - 2] = 0;
  GETRAR(kUnit, key_, mfp_, v, kSteps, 5, 1, lpu_, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(print().substr(mark),
            "FILE TRANSFER ERROR\nFILE NO.  18 ARRAY NO.        5\nIS NOT STORED ON FILE\n\n"
            "   *** ERROR RETURN FROM ROUTINE - GETRAR - ***\n"
            "   *** AT OR NEAR LABEL  200, IERR =   -2   ***\n\n");

  // GETRAR of an array that would not fit the caller's buffer, or that runs past the file's end.
  mfp_[2 * 5 - 2] = 8;
  GETRAR(kUnit, key_, mfp_, v, kSteps - 1, 5, 1, lpu_, ierr);
  EXPECT_EQ(ierr, -4);
  mfp_[2 * 5 - 2] = 10;
  GETRAR(kUnit, key_, mfp_, v, kSteps, 5, 1, lpu_, ierr);
  EXPECT_EQ(ierr, -4);

  // GETKAR of a KEY whose MFP record is 0: -3 with the word and the ten KEY words.
  mark = print().size();
  key_[2] = 0;
  PUTKAR(kUnit, key_, FStr(nullptr, 0), 6, mfp_, kTsfKeyOnly, ierr);
  ASSERT_EQ(ierr, 0);
  int32_t k2[10], m2[12];
  GETKAR(kUnit, k2, FStr(nullptr, 0), 6, m2, 12, kTsfEverything, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(print().substr(mark),
            "KEY(   3 ) HAS ILLEGAL VALUE \n"
            "KEY(1)  :           0\nKEY(2)  :           6\nKEY(3)  :           0\n"
            "KEY(4)  :           1\nKEY(5)  :           1\nKEY(6)  :           3\n"
            "KEY(7)  :          10\nKEY(8)  :           0\nKEY(9)  :           0\n"
            "KEY(10) :          18\n\n"
            "   *** ERROR RETURN FROM ROUTINE - GETKAR - ***\n"
            "   *** AT OR NEAR LABEL  300, IERR =   -3   ***\n\n");

  // A KEY written on another unit: the warning 1, nothing further read.
  key_[2] = 2;
  PUTKAR(kUnit, key_, FStr(nullptr, 0), 6, mfp_, kTsfKeyOnly, ierr);
  fio::flush(kUnit);
  fio::OpenSpec spec = fio::spec_of(kUnit);
  spec.status = fio::Status::Old;
  std::fill(m2, m2 + 12, -5);
  fio::close(kUnit);
  ASSERT_EQ(fio::open(19, "tsf-DEMO-A1.ffi", spec), 0);
  GETKAR(19, k2, FStr(nullptr, 0), 6, m2, 12, kTsfEverything, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(m2[0], -5);
  // An MFP larger than the caller's table: refused as an illegal KEY(2).
  GETKAR(19, k2, FStr(nullptr, 0), 6, m2, 11, kTsfPointerTable, ierr);
  EXPECT_EQ(ierr, -2);

  // The name codec's operations.
  mark = print().size();
  int32_t w[2];
  char text[6] = {'A', 'B', 'C', 'D', 'E', 'F'};
  TSF_NAME_CODEC(FStr(text, 6), 6, w, 1, 3, lpu_, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(print().substr(mark).rfind("** WRONG IOP :     3 LEGAL VALUES - 1 AND 2 \n\n", 0), 0u);
  fio::close(19);
}

// A file shorter than its KEY says, or not a time series file at all: the reads give their
// status and read nothing outside the file.
TEST_F(TimeSeriesFile, ShortOrCorruptFilesAreRefused) {
  partition(200);
  ASSERT_EQ(create(), 0) << print();
  fio::close(kUnit);
  const std::string whole = testing::read_file(dir_ / "tsf-DEMO-A1.ffi");
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  const struct {
    const char* what;
    std::string bytes;
    int32_t getkar;  // GETKAR of all three parts
  } cases[] = {
      {"empty", "", -1},
      {"KEY only", whole.substr(0, 512), -1},
      {"cut in the arrays", whole.substr(0, 5 * 512), 0},
      {"text", std::string(2048, 'x'), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::write_file(dir_ / "cut.ffi", c.bytes);
    ASSERT_EQ(fio::open(kUnit, "cut.ffi", spec), 0);
    int32_t k[10] = {}, m[12] = {};
    int32_t ierr = 0;
    GETKAR(kUnit, k, FStr(nullptr, 0), 6, m, 12, kTsfEverything, ierr);
    EXPECT_EQ(ierr, c.getkar);
    if (ierr == 0) {
      float v[kSteps];
      GETRAR(kUnit, k, m, v, kSteps, 6, 1, lpu_, ierr);
      EXPECT_EQ(ierr, -4);
      GETRAR(kUnit, k, m, v, kSteps, 1, 1, lpu_, ierr);
      EXPECT_EQ(ierr, 0);
    }
    fio::close(kUnit);
  }
}

// The file is created with real zero records: a disk that fills up fails the creation (not the
// time loop later), and a file of an earlier run under the same name is kept as it was.
TEST_F(TimeSeriesFile, CreationOnAFullDiskFailsAndKeepsTheEarlierFile) {
  partition(200);
  ASSERT_EQ(create(), 0);
  fio::close(kUnit);
  const std::string earlier = testing::read_file(dir_ / "tsf-DEMO-A1.ffi");
  EXPECT_EQ(earlier.size(), 9u * 512u);
  {
    fio::flush(lpu_);
    const testing::FileSizeLimit limit(6 * 512);
    EXPECT_EQ(create(), -1);
  }
  const std::string p = print();
  EXPECT_NE(p.find(" *** ERROR RETURN FROM ROUTINE - CRETSF"), std::string::npos) << p;
  EXPECT_EQ(testing::read_file(dir_ / "tsf-DEMO-A1.ffi"), earlier);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "tsf-DEMO-A1.ffi.part"));
}

}  // namespace
}  // namespace vork
