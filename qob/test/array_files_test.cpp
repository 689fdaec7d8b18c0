// Direct-access array files: the writer and reader sequences of the initial condition file, the
// byte layout, the file table, list handling and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"

namespace vork {
namespace {

constexpr int32_t kUnit = 16;
constexpr int32_t kOut = 6;

void open_direct(const std::string& name, fio::Status st = fio::Status::Unknown) {
  fio::OpenSpec spec;
  spec.status = st;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  ASSERT_EQ(fio::open(kUnit, name, spec), 0);
}

int32_t word_at(const std::string& bytes, int64_t record, int64_t word) {
  const std::size_t off = static_cast<std::size_t>((record - 1) * 512 + (word - 1) * 4);
  int32_t w = 0;
  fio::words_from_le(reinterpret_cast<const unsigned char*>(bytes.data()) + off, 1, &w);
  return w;
}

// A system store as the system-description reader makes it: NLA 1000 with file columns.
struct SystemStore {
  explicit SystemStore(int32_t nwiwa = 20000) : block(nwiwa) {
    DMSOPN(block.data(), nwiwa, 1000, 1, kOut, ierr);
  }
  int32_t* m() { return block.data(); }
  int32_t alloc(int32_t n, int32_t nel, int32_t w) {
    int32_t p = 0;
    DMS_DEFINE(m(), n, nel, w, 1, ierr);
    DMS_ALLOCATE(m(), n, p, 1, ierr);
    return p;
  }
  // The writer sequence of the initial-condition writer.
  void write_file() {
    int32_t rec = 1;
    DMS_SAVE_MCM(m(), kUnit, rec, 10, ierr);
    if (m()[3 * 1000] != kUnit)  // file slot 1
      DMS_DEFINE_FILE(m(), kUnit, rec, 20, ierr);
    else
      DMS_CHANGE_FILE(m(), kUnit, kUnit, rec, 20, ierr);
    DMS_ASSIGN_FILE(m(), kUnit, 11, -99, 0, 0, 0, 30, ierr);
    DMS_ASSIGN_FILE(m(), kUnit, 150, -649, 0, 0, 0, 31, ierr);
    DMS_WRITE_ARRAYS(m(), 11, -99, 0, 0, 0, 40, ierr);
    DMS_WRITE_ARRAYS(m(), 150, -649, 0, 0, 0, 41, ierr);
    rec = 1;
    DMS_SAVE_MCM(m(), kUnit, rec, 50, ierr);
  }
  WorkspaceBlock block;
  int32_t ierr = 0;
};

TEST(ArrayFiles, InitialConditionLayoutAndRoundTrip) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  open_direct("ini.qob");
  SystemStore s;
  const int32_t p12 = s.alloc(12, 6, 2);  // allocated first: its pointer differs on reading
  const int32_t p11 = s.alloc(11, 300, 1);
  const int32_t p150 = s.alloc(150, 129, 1);
  s.alloc(13, 5, 1);
  DMS_RELEASE(s.m(), 13);  // defined without storage: not written
  for (int k = 0; k < 300; ++k) iw(s.m(), p11 + k) = 1000 + k;
  for (int k = 0; k < 6; ++k) dw(s.m(), p12 + k) = 0.5 * k - 1.0;
  for (int k = 0; k < 129; ++k) iw(s.m(), p150 + k) = -k;
  s.write_file();
  ASSERT_EQ(s.ierr, 0);
  // Control matrix in records 1..40, then arrays 11 (3 records), 12 (1), 150 (2).
  EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 5), 41);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 5), 44);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 150, 5), 45);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 13, 5), 0);
  ASSERT_EQ(fio::close(kUnit), 0);

  const std::string bytes = testing::read_file(dir / "ini.qob");
  ASSERT_EQ(bytes.size(), 46u * 512u);
  EXPECT_EQ(word_at(bytes, 1, 1), 2000);
  EXPECT_EQ(word_at(bytes, 1, 2), 5000);
  EXPECT_EQ(word_at(bytes, 1, 6), 1000);
  EXPECT_EQ(word_at(bytes, 1, 10), 1000);
  EXPECT_EQ(word_at(bytes, 1, 11), 300);            // elements of array 11
  EXPECT_EQ(word_at(bytes, 1, 1000 + 12), 2);       // words per element of array 12
  EXPECT_EQ(word_at(bytes, 1, 3000 + 1), kUnit);    // file slot 1
  EXPECT_EQ(word_at(bytes, 1, 4000 + 1), 47);       // its next free record
  EXPECT_EQ(word_at(bytes, 1, 4000 + 150), 45);     // first record of array 150
  EXPECT_EQ(word_at(bytes, 40, 8), 0);              // word 5000: last of the control matrix
  EXPECT_EQ(word_at(bytes, 40, 9), 0);              // rest of record 40 unused
  EXPECT_EQ(word_at(bytes, 41, 1), 1000);
  EXPECT_EQ(word_at(bytes, 43, 44), 1299);          // word 300 of array 11
  EXPECT_EQ(word_at(bytes, 43, 45), 0);             // rest of a partly filled record
  double d = 0;
  std::memcpy(&d, bytes.data() + 43 * 512 + 8 * 5, 8);
  EXPECT_EQ(d, 1.5);                                // element 6 of array 12, little-endian
  EXPECT_EQ(word_at(bytes, 46, 1), -128);           // element 129 of array 150

  open_direct("ini.qob", fio::Status::Old);
  std::vector<int32_t> w(12345, 7);
  int32_t ierr = 0;
  DMS_LOAD_MCM(w.data(), 12345, kUnit, 1, kOut, 200, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(DMS_GET(w.data(), 8, 1), 5001);
  EXPECT_EQ(DMS_GET(w.data(), 8, 2), 12345);
  EXPECT_EQ(DMS_GET(w.data(), 8, 3), 5001);  // the largest use starts again
  EXPECT_EQ(w[3], kOut);
  EXPECT_EQ(w[2], 0);                        // the saved error counter
  EXPECT_EQ(DMS_INQUIRE(w.data(), 11, 3), 0);  // no array has storage yet
  EXPECT_EQ(DMS_INQUIRE(w.data(), 11, 5), 41);  // the file table as saved
  EXPECT_EQ(w[5000], 0);                     // words 5001..NWIWA are zeroed
  EXPECT_EQ(w[12344], 0);
  DMS_READ_ARRAYS(w.data(), 11, -99, 0, 0, 0, 210, ierr);
  DMS_READ_ARRAYS(w.data(), 150, -649, 0, 0, 0, 211, ierr);
  ASSERT_EQ(ierr, 0);
  int32_t q11 = 0, q12 = 0, q150 = 0;
  DMS_POINTER(w.data(), 11, q11, 1, ierr);
  DMS_POINTER(w.data(), 12, q12, 1, ierr);
  DMS_POINTER(w.data(), 150, q150, 1, ierr);
  EXPECT_EQ(q11, 5001);
  EXPECT_NE(q11, p11);
  for (int k = 0; k < 300; ++k) ASSERT_EQ(iw(w.data(), q11 + k), 1000 + k);
  for (int k = 0; k < 6; ++k) ASSERT_EQ(dw(w.data(), q12 + k), 0.5 * k - 1.0);
  for (int k = 0; k < 129; ++k) ASSERT_EQ(iw(w.data(), q150 + k), -k);
  EXPECT_EQ(DMS_INQUIRE(w.data(), 13, 3), 0);  // never written: skipped, no storage
  EXPECT_EQ(DMS_INQUIRE(w.data(), 13, 1), 5);
  EXPECT_EQ(ierr, 0);
}

TEST(ArrayFiles, RewriteInPlaceRestartAndGrownArrays) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  open_direct("a.qob");
  SystemStore s;
  int32_t p11 = s.alloc(11, 2, 1);
  int32_t p12 = s.alloc(12, 1, 2);
  iw(s.m(), p11) = 5;
  dw(s.m(), p12) = 7.0;
  s.write_file();
  EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 5), 41);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 5), 42);
  // Written again without a restart: the same records, the slot untouched.
  DMS_WRITE_ARRAYS(s.m(), 11, 12, 0, 0, 0, 1, s.ierr);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 5), 42);
  EXPECT_EQ(s.m()[4000], 43);
  // Array 11 grows to two records: rewriting it at record 41 would destroy array 12.
  DMS_RELEASE(s.m(), 11);
  p11 = s.alloc(11, 200, 1);
  p12 = s.alloc(12, 1, 2);
  for (int k = 0; k < 200; ++k) iw(s.m(), p11 + k) = k + 1;
  dw(s.m(), p12) = 7.0;
  DMS_WRITE_ARRAYS(s.m(), 11, 12, 0, 0, 0, 1, s.ierr);
  int32_t rec = 1;
  DMS_SAVE_MCM(s.m(), kUnit, rec, 1, s.ierr);
  ASSERT_EQ(s.ierr, 0);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 5), 43);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 5), 42);
  EXPECT_EQ(s.m()[4000], 45);
  std::vector<int32_t> w(9000);
  int32_t ierr = 0;
  DMS_LOAD_MCM(w.data(), 9000, kUnit, 1, kOut, 1, ierr);
  DMS_READ_ARRAYS(w.data(), 11, 12, 0, 0, 0, 1, ierr);
  ASSERT_EQ(ierr, 0);
  int32_t q = 0;
  DMS_POINTER(w.data(), 11, q, 1, ierr);
  for (int k = 0; k < 200; ++k) ASSERT_EQ(iw(w.data(), q + k), k + 1);
  DMS_POINTER(w.data(), 12, q, 1, ierr);
  EXPECT_EQ(dw(w.data(), q), 7.0);
  // A restart with equal units writes everything afresh from the new first record.
  DMS_CHANGE_FILE(s.m(), kUnit, kUnit, 41, 1, s.ierr);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 5), 0);
  DMS_WRITE_ARRAYS(s.m(), 12, 11, 0, 0, 0, 1, s.ierr);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 5), 41);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 5), 42);
  EXPECT_EQ(s.ierr, 0);
}

TEST(ArrayFiles, FileTableErrors) {
  testing::ScopedRuntime r;
  SystemStore s;
  for (int32_t u = 21; u <= 25; ++u) DMS_DEFINE_FILE(s.m(), u, 1 + u, 1, s.ierr);
  ASSERT_EQ(s.ierr, 0);
  DMS_DEFINE_FILE(s.m(), 22, 99, 7, s.ierr);  // warning 2, record kept
  EXPECT_EQ(s.ierr, 0);
  EXPECT_EQ(s.m()[4001], 23);
  EXPECT_NE(rt().captured().find(" *** WARNING from a  Q O B  library routine\n"
                                 "     File unit no.  22 is already defined\n"),
            std::string::npos);
  DMS_DEFINE_FILE(s.m(), 26, 1, 7, s.ierr);
  EXPECT_EQ(s.ierr, -1);
  EXPECT_NE(rt().captured().find("Maximum number of files (5) already defined"), std::string::npos);
  DMS_DEFINE_FILE(s.m(), 0, 1, 7, s.ierr);  // 17
  DMS_CHANGE_FILE(s.m(), 30, 31, 1, 7, s.ierr);  // 18
  DMS_CHANGE_FILE(s.m(), 21, 22, 1, 7, s.ierr);  // 29
  DMS_ASSIGN_FILE(s.m(), 30, 11, 0, 0, 0, 0, 7, s.ierr);  // 18
  EXPECT_EQ(s.ierr, -5);
  EXPECT_NE(rt().captured().find("     An undefined file unit ( =   30 ) is specified\n"),
            std::string::npos);
  EXPECT_NE(rt().captured().find("Attempt to merge two existing files"), std::string::npos);
  // Detaching frees the slot and the arrays of the file.
  s.ierr = 0;
  DMS_ASSIGN_FILE(s.m(), 21, 11, -13, 0, 0, 0, 7, s.ierr);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 4), 21);
  DMS_CHANGE_FILE(s.m(), 21, 0, 5, 7, s.ierr);
  EXPECT_EQ(s.m()[3000], 0);
  EXPECT_EQ(s.m()[4000], 0);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 4), 0);
  EXPECT_EQ(s.ierr, 0);
}

TEST(ArrayFiles, ArrayLists) {
  testing::ScopedRuntime r;
  SystemStore s;
  DMS_DEFINE_FILE(s.m(), kUnit, 41, 1, s.ierr);
  DMS_ASSIGN_FILE(s.m(), kUnit, 11, -99, 150, -649, 0, 1, s.ierr);
  ASSERT_EQ(s.ierr, 0);
  for (int32_t n : {11, 50, 99, 150, 400, 649}) EXPECT_EQ(DMS_INQUIRE(s.m(), n, 4), kUnit) << n;
  for (int32_t n : {100, 149, 650}) EXPECT_EQ(DMS_INQUIRE(s.m(), n, 4), 0) << n;
  DMS_ASSIGN_FILE(s.m(), kUnit, 0, -20, 0, 0, 0, 3, s.ierr);
  EXPECT_EQ(s.ierr, -1);
  EXPECT_NE(rt().captured().find("     Illegal data array number ( =     1 ) specified\n"),
            std::string::npos);
  DMS_ASSIGN_FILE(s.m(), kUnit, 20, -15, 0, 0, 0, 3, s.ierr);
  EXPECT_EQ(s.ierr, -2);
  EXPECT_NE(rt().captured().find("     Implicit data array specification is incorrect\n"),
            std::string::npos);
  // Arrays before the error stay processed.
  DMS_ASSIGN_FILE(s.m(), 0, 700, 701, 1001, 0, 0, 3, s.ierr);
  EXPECT_EQ(s.ierr, -3);
}

TEST(ArrayFiles, WordTransferRefusalsAndTheirMessage) {
  testing::ScopedRuntime r;
  int32_t words[3] = {1, 2, 3};
  int32_t rec = 1, st = 5;
  DMS_WRITE_WORDS(0, rec, words, 3, st);
  EXPECT_EQ(st, -991);
  rec = 0;
  DMS_WRITE_WORDS(7, rec, words, 3, st);
  EXPECT_EQ(st, -992);
  // A block whose records, or the record the cursor moves on to after it, would run past the
  // largest record number is refused before any transfer; one that ends just before it is
  // attempted (and fails here only because unit 7 is closed).
  std::vector<int32_t> block(129, 0);
  rec = INT32_MAX - 1;
  DMS_WRITE_WORDS(7, rec, block.data(), 129, st);
  EXPECT_EQ(st, -992);
  EXPECT_EQ(rec, INT32_MAX - 1);
  rec = INT32_MAX;
  DMS_WRITE_WORDS(7, rec, block.data(), 128, st);
  EXPECT_EQ(st, -992);
  EXPECT_EQ(rec, INT32_MAX);
  rec = INT32_MAX - 1;
  DMS_WRITE_WORDS(7, rec, block.data(), 128, st);
  EXPECT_EQ(st, -fio::kNotConnected);
  rec = 3;
  DMS_READ_WORDS(7, rec, words, 0, st);
  EXPECT_EQ(st, 0);
  DMS_READ_WORDS(7, rec, words, 3, st);  // unit 7 not connected
  EXPECT_EQ(st, -fio::kNotConnected);
  EXPECT_EQ(rec, 3);
  DMS_FILE_ERROR(7, 3, kOut, st);
  DMS_FILE_ERROR(0, 0, kOut, -991);
  DMS_FILE_ERROR(7, 0, kOut, -992);
  DMS_FILE_ERROR(7, 0, kOut, 0);
  EXPECT_EQ(rt().captured(),
            "\n\n\n *** ERROR DURING DATA TRANSFER TO/FROM :\n"
            "     FILE UNIT    7  (AT ADDRESS     3  )\n"
            "     ERROR CODE =    2   (SYSTEM PARAMETER)\n"
            "\n\n\n *** ERROR DURING DATA TRANSFER TO/FROM :\n"
            "     FILE UNIT    0  (AT ADDRESS     0  )\n"
            "     ILLEGAL FILE UNIT\n"
            "\n\n\n *** ERROR DURING DATA TRANSFER TO/FROM :\n"
            "     FILE UNIT    7  (AT ADDRESS     0  )\n"
            "     ILLEGAL FILE ADDRESS\n");
}

TEST(ArrayFiles, AFailedControlMatrixSaveIsCountedTwice) {
  // The save lowers the counters itself and then reports error 19 for array 6 (the control
  // matrix), which lowers them once more.
  testing::ScopedRuntime r;
  SystemStore s;
  int32_t rec = 1;
  DMS_SAVE_MCM(s.m(), kUnit, rec, 50, s.ierr);  // unit 16 not connected
  EXPECT_EQ(s.ierr, -2);
  EXPECT_EQ(s.m()[2], -2);
  EXPECT_EQ(rec, 1);
  const std::string o = rt().captured();
  EXPECT_NE(o.find("     FILE UNIT   16  (AT ADDRESS     1  )\n"), std::string::npos);
  EXPECT_NE(o.find("\n\n\n *** ERROR return from a  Q O B  library routine\n"
                   "     Error during transfer of array number     6\n"
                   "     Detected by a DMS-routine called with label    50\n"),
            std::string::npos);
}

// Damaged control matrices: each is refused with error 20 (19 for a failed read) and nothing is
// written outside the work array (which is exactly sized here, for the sanitizer).
TEST(ArrayFiles, DamagedControlMatrixIsRefused) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  open_direct("good.qob");
  SystemStore s;
  s.alloc(11, 10, 1);
  s.write_file();
  fio::close(kUnit);
  const std::string good = testing::read_file(dir / "good.qob");

  auto set_word = [](std::string& b, int64_t k, int32_t v) {
    fio::words_to_le(&v, 1, reinterpret_cast<unsigned char*>(b.data()) + (k - 1) * 4);
  };
  // The saved error counter of the good file is 0; a refusal lowers the one taken from the file,
  // never below the lowest int32 value.
  struct Case {
    const char* what;
    int32_t word;
    int32_t value;
    int32_t nwiwa;
    int32_t code;
    int32_t counter;  // word 3 after the refusal
  };
  const Case cases[] = {
      {"book-keeping of 29 words", 2, 29, 9000, 20, -1},
      {"book-keeping above 7 NLA", 2, 7001, 9000, 20, -1},
      {"wrong first word", 1, 1999, 9000, 20, -1},
      {"huge NLA", 6, 1 << 30, 9000, 20, -1},
      {"negative words per element", 1000 + 11, -1, 9000, 20, -1},
      {"words per element above 10", 1000 + 11, 11, 9000, 20, -1},
      {"negative count", 11, -5, 9000, 20, -1},
      {"moved book-keeping pointer", 2000 + 7, 5, 9000, 20, -1},
      {"zero flag 7", 5, 7, 9000, 20, -1},
      {"error counter at the lowest int32", 3, INT32_MIN, 9000, 20, INT32_MIN},
      {"positive error counter", 3, 1, 9000, 20, 0},
      {"work array too small", 0, 0, 5000, 20, -1},
      {"truncated", -1, 0, 9000, 19, -1},
  };
  for (const Case& c : cases) {
    std::string b = good;
    if (c.word > 0) set_word(b, c.word, c.value);
    if (c.word < 0) b.resize(20 * 512);
    testing::write_file(dir / "bad.qob", b);
    open_direct("bad.qob", fio::Status::Old);
    std::vector<int32_t> w(static_cast<std::size_t>(c.nwiwa), 0);
    int32_t ierr = 0;
    const std::size_t before = rt().captured().size();
    DMS_LOAD_MCM(w.data(), c.nwiwa, kUnit, 1, kOut, 200, ierr);
    EXPECT_EQ(ierr, -1) << c.what;
    EXPECT_EQ(w[2], c.counter) << c.what;
    const std::string o = rt().captured().substr(before);
    const std::string message = c.code == 20
                                    ? "     Incorrect control data (MCM) retrieved from file\n"
                                    : "     Error during transfer of array number     6\n";
    EXPECT_NE(o.find(message + "     Detected by a DMS-routine called with label   200\n"),
              std::string::npos)
        << c.what;
    if (c.code == 19) {
      EXPECT_NE(o.find("     FILE UNIT   16  (AT ADDRESS     1  )\n"), std::string::npos);
    }
    fio::close(kUnit);
  }
}

TEST(ArrayFiles, HugeCountsFailOnReadingNotOnTheWorkArray) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  open_direct("big.qob");
  SystemStore s;
  s.alloc(11, 10, 1);
  s.write_file();
  // The saved count of array 11 claims 2^31-1 elements of 10 words.
  s.m()[10] = INT32_MAX;
  s.m()[1010] = 10;
  int32_t rec = 1;
  DMS_SAVE_MCM(s.m(), kUnit, rec, 1, s.ierr);
  std::vector<int32_t> w(6000);
  int32_t ierr = 0;
  DMS_LOAD_MCM(w.data(), 6000, kUnit, 1, kOut, 1, ierr);
  ASSERT_EQ(ierr, 0);
  DMS_READ_ARRAYS(w.data(), 11, -99, 0, 0, 0, 210, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(DMS_GET(w.data(), 8, 1), 5001);
  EXPECT_NE(rt().captured().find("     Available primary (\"core\") storage (of      6000 words)\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
