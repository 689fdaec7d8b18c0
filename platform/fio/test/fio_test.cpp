// The unit table on real files in a temporary directory.
#include "platform/fio/fio.h"
#include "platform/fio/record_count.h"
#include "platform/fio/system_reason.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/process/process.h"
#include "platform/testing/testing.h"

namespace vork::fio {
namespace {

using vork::testing::read_file;
using vork::testing::ScopedRuntime;
using vork::testing::TempDir;
using vork::testing::write_file;

OpenSpec seq(Status st, Action a = Action::ReadWrite) {
  OpenSpec s;
  s.status = st;
  s.action = a;
  return s;
}

OpenSpec direct(Status st, int32_t bytes, Action a = Action::ReadWrite) {
  OpenSpec s;
  s.status = st;
  s.access = Access::Direct;
  s.form = Form::Unformatted;
  s.record_bytes = bytes;
  s.action = a;
  return s;
}

class Files : public ::testing::Test {
 protected:
  ScopedRuntime rt_{"first line\nsecond\n"};
  TempDir dir_;
};

TEST_F(Files, OpenStatuses) {
  EXPECT_EQ(open(10, "missing.txt", seq(Status::Old)), kFileMissing);
  EXPECT_EQ(open(10, "missing.txt", seq(Status::Unknown, Action::Read)), kFileMissing);
  EXPECT_FALSE(file_exists("missing.txt"));
  write_file("there.txt", "abc\n");
  EXPECT_EQ(open(10, "there.txt", seq(Status::New)), kFileExists);
  EXPECT_EQ(read_file("there.txt"), "abc\n");
  EXPECT_EQ(open(10, "fresh.txt", seq(Status::New)), kOk);
  EXPECT_TRUE(file_exists("fresh.txt"));
  EXPECT_EQ(close(10), kOk);
  // Contradictory or impossible requests give codes.
  EXPECT_EQ(open(0, "a.txt", seq(Status::Unknown)), kBadUnit);
  EXPECT_EQ(open(100, "a.txt", seq(Status::Unknown)), kBadUnit);
  EXPECT_EQ(open(10, "a.txt", seq(Status::New, Action::Read)), kBadSpec);
  EXPECT_EQ(open(10, "d.bin", direct(Status::Unknown, 0)), kBadRecordLength);
  std::filesystem::create_directory("sub");
  EXPECT_EQ(open(10, "sub", seq(Status::Unknown)), kOpenFailed);
  EXPECT_EQ(open(10, "nodir/x.txt", seq(Status::Unknown)), kOpenFailed);
  EXPECT_FALSE(is_connected(10));
  // REPLACE empties an existing file.
  EXPECT_EQ(open(11, "there.txt", seq(Status::Replace)), kOk);
  EXPECT_EQ(close(11), kOk);
  EXPECT_EQ(read_file("there.txt"), "");
}

TEST_F(Files, OpenNeverTruncatesAndReadsBack) {
  write_file("in.txt", "one\r\ntwo  \nthree");
  for (Status st : {Status::Old, Status::Unknown}) {
    ASSERT_EQ(open(12, "in.txt", seq(st)), kOk);
    EXPECT_EQ(close(12), kOk);
    EXPECT_EQ(read_file("in.txt"), "one\r\ntwo  \nthree");
  }
  ASSERT_EQ(open(12, "in.txt", seq(Status::Old, Action::Read)), kOk);
  char buf[5];
  EXPECT_EQ(read_record(12, FStr(buf)), kOk);
  EXPECT_EQ(std::string(buf, 5), "one  ");  // CR stripped, blank padded
  std::string line;
  EXPECT_EQ(read_record(12, line), kOk);
  EXPECT_EQ(line, "two  ");
  char cut[3];
  EXPECT_EQ(read_record(12, FStr(cut)), kOk);  // last line without a line end, cut
  EXPECT_EQ(std::string(cut, 3), "thr");
  EXPECT_EQ(read_record(12, line), kEof);
  EXPECT_EQ(write_record(12, "x"), kReadOnly);
  EXPECT_EQ(close(12), kOk);
  EXPECT_EQ(read_file("in.txt"), "one\r\ntwo  \nthree");
}

// The record views the card reader reads are the records that read_record copies: the same
// characters, lengths, line numbers and end of file, for records that lie in the read buffer and
// for those that cross its end or outgrow it (a line of 70000 characters), with a CR before the
// line end, empty records and a last record without its line end; backspace and a write after
// a view work as after a copy.
TEST_F(Files, RecordViewsAreTheRecordsRead) {
  std::string text;
  for (int k = 0; k < 4000; ++k) text += k % 7 == 0 ? "\r\n" : "record " + std::to_string(k) + " \t x\r\n";
  text += std::string(70000, 'y') + "\n\nlast";
  write_file("copies.txt", text);
  write_file("views.txt", text);
  ASSERT_EQ(open(12, "copies.txt", seq(Status::Old, Action::Read)), kOk);
  ASSERT_EQ(open(13, "views.txt", seq(Status::Old, Action::Read)), kOk);
  int64_t records = 0;
  for (;;) {
    std::string copy;
    std::string_view view = "unchanged";
    int64_t copy_length = -1, view_length = -1, copy_line = -1, view_line = -1;
    const int32_t copy_status = read_record(12, copy, &copy_length, &copy_line);
    const int32_t view_status = read_record_view(13, view, &view_length, &view_line);
    ASSERT_EQ(view_status, copy_status) << records;
    if (copy_status != kOk) break;
    ++records;
    ASSERT_EQ(std::string(view), copy) << records;
    ASSERT_EQ(view_length, copy_length) << records;
    ASSERT_EQ(view_line, copy_line) << records;
    ASSERT_EQ(view_line, records);
  }
  EXPECT_EQ(records, 4003);
  EXPECT_EQ(close(12), kOk);
  EXPECT_EQ(close(13), kOk);

  write_file("views.txt", "A\r\nBB\nCCC\n");
  ASSERT_EQ(open(13, "views.txt", seq(Status::Old)), kOk);
  std::string_view view;
  int64_t length = 0, line = 0;
  ASSERT_EQ(read_record_view(13, view, &length, &line), kOk);
  EXPECT_EQ(std::string(view), "A");
  EXPECT_EQ(length, 1);
  ASSERT_EQ(read_record_view(13, view, &length, &line), kOk);
  EXPECT_EQ(backspace(13), kOk);  // back to the start of "BB"
  ASSERT_EQ(read_record_view(13, view, &length, &line), kOk);
  EXPECT_EQ(std::string(view), "BB");
  EXPECT_EQ(line, 2);
  EXPECT_EQ(write_record(13, "X"), kOk);  // replaces "CCC" and ends the file
  EXPECT_EQ(read_record_view(13, view, &length, &line), kEof);
  EXPECT_EQ(rewind(13), kOk);
  for (const char* expected : {"A", "BB", "X"}) {
    ASSERT_EQ(read_record_view(13, view, &length, &line), kOk);
    EXPECT_EQ(std::string(view), expected);
  }
  EXPECT_EQ(close(13), kOk);
  EXPECT_EQ(read_file("views.txt"), "A\r\nBB\nX\n");
  EXPECT_EQ(read_record_view(13, view, &length, &line), kNotConnected);
  EXPECT_EQ(read_record_view(100, view, &length, &line), kBadUnit);
}

TEST_F(Files, WriteAfterRewindOrBackspaceTruncates) {
  ASSERT_EQ(open(20, "seq.txt", seq(Status::Unknown)), kOk);
  for (const char* r : {"A", "BB", "CCC"}) ASSERT_EQ(write_record(20, r), kOk);
  EXPECT_EQ(rewind(20), kOk);
  std::string line;
  EXPECT_EQ(read_record(20, line), kOk);
  EXPECT_EQ(line, "A");
  EXPECT_EQ(read_record(20, line), kOk);
  EXPECT_EQ(backspace(20), kOk);  // back to the start of "BB"
  EXPECT_EQ(read_record(20, line), kOk);
  EXPECT_EQ(line, "BB");
  EXPECT_EQ(backspace(20), kOk);
  EXPECT_EQ(write_record(20, "X"), kOk);  // replaces "BB" and ends the file
  EXPECT_EQ(close(20), kOk);
  EXPECT_EQ(read_file("seq.txt"), "A\nX\n");

  // A write at the initial point of an existing file makes it the file's only record.
  ASSERT_EQ(open(20, "seq.txt", seq(Status::Old)), kOk);
  EXPECT_EQ(write_record(20, "new"), kOk);
  EXPECT_EQ(close(20), kOk);
  EXPECT_EQ(read_file("seq.txt"), "new\n");
}

// Records written as one block are records of their own: each backspaced over alone, read back
// with the line numbers that records_read gives, on a file and on the console alike.
TEST_F(Files, BlockOfRecordsIsRecordsOfTheirOwn) {
  ASSERT_EQ(open(20, "block.txt", seq(Status::Unknown)), kOk);
  ASSERT_EQ(write_record(20, "first"), kOk);
  ASSERT_EQ(write_records(20, {" ", "", "     ----", "     -- TITLE --"}), kOk);
  EXPECT_EQ(backspace(20), kOk);  // over "     -- TITLE --" only
  ASSERT_EQ(write_records(20, {"last"}), kOk);
  EXPECT_EQ(rewind(20), kOk);
  std::string line;
  int64_t number = -1;
  for (const std::string want : {"first", " ", "", "     ----", "last"}) {
    ASSERT_EQ(read_record(20, line, nullptr, &number), kOk);
    EXPECT_EQ(line, want);
    EXPECT_EQ(number, records_read(20));
  }
  EXPECT_EQ(number, 5);
  number = -1;
  EXPECT_EQ(read_record(20, line, nullptr, &number), kEof);
  EXPECT_EQ(number, -1);  // left alone when no record was read
  EXPECT_EQ(backspace(20), kOk);  // over the end-of-file record
  EXPECT_EQ(backspace(20), kOk);  // over "last"
  ASSERT_EQ(read_record(20, line, nullptr, &number), kOk);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(number, 5);
  EXPECT_EQ(close(20), kOk);
  EXPECT_EQ(read_file("block.txt"), "first\n \n\n     ----\nlast\n");

  // The console takes them as separate records; a unit that cannot be written refuses them.
  EXPECT_EQ(write_records(6, {"one", "two"}), kOk);
  EXPECT_NE(rt_.get().captured().find("one\ntwo\n"), std::string::npos);
  write_file("ro.txt", "x\n");
  ASSERT_EQ(open(21, "ro.txt", seq(Status::Old, Action::Read)), kOk);
  EXPECT_EQ(write_records(21, {"a", "b"}), kReadOnly);
  EXPECT_EQ(write_records(98, {"a"}), kNotConnected);
  EXPECT_EQ(close(21), kOk);
  EXPECT_EQ(read_file("ro.txt"), "x\n");
}

TEST_F(Files, BackspaceAfterEndOfFileAndAfterSeekEnd) {
  write_file("b.txt", "r1\nr2\nr3\n");
  ASSERT_EQ(open(21, "b.txt", seq(Status::Old)), kOk);
  std::string line;
  while (read_record(21, line) == kOk) {
  }
  EXPECT_EQ(backspace(21), kOk);  // over the end-of-file record
  EXPECT_EQ(backspace(21), kOk);  // over "r3"
  EXPECT_EQ(read_record(21, line), kOk);
  EXPECT_EQ(line, "r3");
  EXPECT_EQ(seek_end(21), kOk);
  EXPECT_EQ(backspace(21), kOk);  // no record starts known: found by looking back
  EXPECT_EQ(backspace(21), kOk);
  EXPECT_EQ(read_record(21, line), kOk);
  EXPECT_EQ(line, "r2");
  EXPECT_EQ(seek_end(21), kOk);
  EXPECT_EQ(write_record(21, "r4"), kOk);  // appending
  EXPECT_EQ(close(21), kOk);
  EXPECT_EQ(read_file("b.txt"), "r1\nr2\nr3\nr4\n");
}

TEST_F(Files, PromptsContinueTheirRecord) {
  ASSERT_EQ(open(22, "p.txt", seq(Status::Replace)), kOk);
  EXPECT_EQ(write_partial(22, "Name: "), kOk);
  EXPECT_EQ(read_file("p.txt"), "Name: ");  // flushed at once
  EXPECT_EQ(write_record(22, "x"), kOk);
  EXPECT_EQ(write_record(22, "y"), kOk);
  EXPECT_EQ(backspace(22), kOk);
  EXPECT_EQ(backspace(22), kOk);
  std::string line;
  EXPECT_EQ(read_record(22, line), kOk);
  EXPECT_EQ(line, "Name: x");
  EXPECT_EQ(close(22), kOk);
}

TEST_F(Files, ConsoleUnits) {
  EXPECT_TRUE(is_connected(5));
  EXPECT_TRUE(is_connected(6));
  EXPECT_FALSE(is_connected(7));
  EXPECT_EQ(name_of(6), "");
  std::string line;
  EXPECT_EQ(read_record(5, line), kOk);
  EXPECT_EQ(line, "first line");
  char five[5];
  EXPECT_EQ(read_record(5, FStr(five)), kOk);
  EXPECT_EQ(std::string(five, 5), "secon");
  EXPECT_EQ(read_record(5, line), kEof);
  EXPECT_EQ(write_partial(6, " Answer: "), kOk);
  EXPECT_EQ(write_record(6, "done"), kOk);
  EXPECT_EQ(rt_->captured(), " Answer: done\n");
  EXPECT_EQ(write_record(5, "x"), kReadOnly);
  EXPECT_EQ(read_record(6, line), kWriteOnly);
  EXPECT_EQ(write_record(7, "x"), kNotConnected);
  EXPECT_EQ(write_record(0, "x"), kBadUnit);
  EXPECT_EQ(read_direct(6, 1, &line, 0), kWrongAccess);
}

TEST_F(Files, InquiryAndReconnection) {
  ASSERT_EQ(open(30, "a.txt", seq(Status::Unknown)), kOk);
  EXPECT_TRUE(is_connected(30));
  EXPECT_EQ(name_of(30), "a.txt");
  EXPECT_EQ(unit_of("a.txt"), 30);
  EXPECT_EQ(unit_of("./sub/../a.txt"), 30);
  EXPECT_EQ(unit_of("b.txt"), 0);
  EXPECT_EQ(unit_of("a.txt      "), 30);  // a name from a blank-padded text
  // The same file on another unit is refused; on its own unit it stays as it is.
  EXPECT_EQ(open(31, "a.txt", seq(Status::Unknown)), kFileInUse);
  ASSERT_EQ(write_record(30, "kept"), kOk);
  EXPECT_EQ(open(30, "a.txt", seq(Status::Unknown)), kOk);
  // ... but not with another access or form, which every later transfer would fail on.
  OpenSpec other = seq(Status::Unknown);
  other.form = Form::Unformatted;
  EXPECT_EQ(open(30, "a.txt", other), kBadSpec);
  other = seq(Status::Unknown);
  other.access = Access::Direct;
  other.record_bytes = 512;
  EXPECT_EQ(open(30, "a.txt", other), kBadSpec);
  EXPECT_EQ(spec_of(30).access, Access::Sequential);
  // A failed open leaves the unit as it was.
  EXPECT_EQ(open(30, "missing.txt", seq(Status::Old)), kFileMissing);
  EXPECT_EQ(unit_of("a.txt"), 30);
  // Another file on a connected unit closes the first (its records are kept).
  EXPECT_EQ(open(30, "b.txt", seq(Status::Unknown)), kOk);
  EXPECT_EQ(read_file("a.txt"), "kept\n");
  EXPECT_EQ(unit_of("a.txt"), 0);
  EXPECT_EQ(unit_of("b.txt"), 30);
  EXPECT_EQ(close(30, false), kOk);  // delete
  EXPECT_FALSE(file_exists("b.txt"));
  EXPECT_FALSE(is_connected(30));
  EXPECT_EQ(close(30), kOk);  // not connected: no effect
  EXPECT_EQ(spec_of(30).access, Access::Sequential);
}

TEST_F(Files, ScratchFilesVanish) {
  const auto count = [] {
    std::size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      if (e.path().filename().string().rfind("vork-scratch-", 0) == 0) ++n;
    return n;
  };
  const std::size_t before = count();
  ASSERT_EQ(open(40, "", seq(Status::Scratch)), kOk);
  EXPECT_EQ(name_of(40), "");
  EXPECT_EQ(write_record(40, "tmp"), kOk);
  EXPECT_EQ(rewind(40), kOk);
  std::string line;
  EXPECT_EQ(read_record(40, line), kOk);
  EXPECT_EQ(line, "tmp");
  EXPECT_EQ(close(40, true), kOk);  // kept or not, a scratch file goes
  EXPECT_EQ(count(), before);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(Files, DirectAccessRecordsAndLittleEndianLayout) {
  ASSERT_EQ(open(50, "d.bin", direct(Status::New, 512)), kOk);
  std::vector<int32_t> words(128);
  for (int r = 1; r <= 40; ++r) {
    for (int i = 0; i < 128; ++i) words[i] = r * 1000 + i;
    unsigned char bytes[512];
    words_to_le(words.data(), 128, bytes);
    ASSERT_EQ(write_direct(50, r, bytes, 512), kOk);
  }
  EXPECT_EQ(direct_record_count(50), 40);
  // Rewrite one record in the middle and read around it before anything was flushed.
  const int32_t marker[2] = {-1, 0x01020304};
  unsigned char mb[8];
  words_to_le(marker, 2, mb);
  ASSERT_EQ(write_direct(50, 7, mb, 8), kOk);
  unsigned char got[512];
  ASSERT_EQ(read_direct(50, 7, got, 512), kOk);
  int32_t back[128];
  words_from_le(got, 128, back);
  EXPECT_EQ(back[0], -1);
  EXPECT_EQ(back[1], 0x01020304);
  EXPECT_EQ(back[2], 0);  // the rest of a short record is zero
  EXPECT_EQ(read_direct(50, 41, got, 512), kPastEnd);
  EXPECT_EQ(read_direct(50, 0, got, 512), kBadRecord);
  EXPECT_EQ(read_direct(50, 1, got, 513), kRecordTooLong);
  EXPECT_EQ(write_record(50, "x"), kWrongAccess);
  EXPECT_EQ(close(50), kOk);

  const std::string file = read_file("d.bin");
  ASSERT_EQ(file.size(), 40u * 512u);
  // Record 7: -1 then 0x01020304, lowest byte first; record 3 word 5 = 3005 = 0x0BBD.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(file.data());
  EXPECT_EQ(std::memcmp(p + 6 * 512, "\xff\xff\xff\xff\x04\x03\x02\x01", 8), 0);
  EXPECT_EQ(p[2 * 512 + 20], 0xBD);
  EXPECT_EQ(p[2 * 512 + 21], 0x0B);
  EXPECT_EQ(p[2 * 512 + 22], 0x00);

  // Reopened read-only: records as written, the end where it was, no writes.
  ASSERT_EQ(open(50, "d.bin", direct(Status::Old, 512, Action::Read)), kOk);
  EXPECT_EQ(direct_record_count(50), 40);
  ASSERT_EQ(read_direct(50, 40, got, 512), kOk);
  words_from_le(got, 128, back);
  EXPECT_EQ(back[127], 40127);
  EXPECT_EQ(read_direct(50, 41, got, 4), kPastEnd);
  EXPECT_EQ(write_direct(50, 1, got, 4), kReadOnly);
  EXPECT_EQ(close(50), kOk);
}

// A span of records read at once answers as its records read one by one: from the file, from
// records still waiting in the write run, past the end, and a share of each record.
TEST_F(Files, DirectRecordSpansAnswerAsTheirRecordsOneByOne) {
  constexpr int32_t kRb = 16;
  ASSERT_EQ(open(52, "s.bin", direct(Status::New, kRb)), kOk);
  char rec[kRb];
  for (int r = 1; r <= 40; ++r) {
    std::snprintf(rec, sizeof rec, "record %03d %04d", r, 7 * r);
    ASSERT_EQ(write_direct(52, r, rec, kRb), kOk);
  }
  ASSERT_EQ(flush(52), kOk);
  // Record 41 added, then record 20 rewritten, which sends 41 to the file and waits itself in
  // the write run.
  ASSERT_EQ(write_direct(52, 41, "new last record", kRb), kOk);
  ASSERT_EQ(write_direct(52, 20, "REWRITTEN", 9), kOk);
  const auto one_by_one = [](int32_t record, int64_t nbytes, int32_t share, char* out) -> int32_t {
    for (int64_t k = 0; k * share < nbytes; ++k) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(share, nbytes - k * share));
      const int32_t st = read_direct(52, record + static_cast<int32_t>(k), out + k * share, n);
      if (st != kOk) return st;
    }
    return kOk;
  };
  struct Case {
    int32_t record;
    int64_t nbytes;
    int32_t share;
    int32_t status;
  };
  const Case cases[] = {
      {1, 40 * kRb, kRb, kOk},       // the whole flushed file in one transfer
      {3, 5 * kRb + 7, kRb, kOk},    // the last record in part
      {15, 10 * kRb, kRb, kOk},      // across the rewritten record
      {35, 7 * kRb, kRb, kOk},       // on into the added one
      {39, 4 * kRb, kRb, kPastEnd},  // beyond it
      {2, 30, 6, kOk},               // the first 6 bytes of each record
      {0, kRb, kRb, kBadRecord},
      {1, 2 * kRb + 2, kRb + 1, kRecordTooLong},
  };
  for (const Case& c : cases) {
    std::vector<char> got(static_cast<size_t>(c.nbytes) + 1, '#'), want(got);
    EXPECT_EQ(read_direct_records(52, c.record, got.data(), c.nbytes, c.share), c.status)
        << c.record;
    EXPECT_EQ(one_by_one(c.record, c.nbytes, c.share, want.data()), c.status) << c.record;
    if (c.status == kOk) {
      EXPECT_EQ(got, want) << c.record;
    }
  }
  std::vector<char> got(10 * kRb);
  ASSERT_EQ(read_direct_records(52, 15, got.data(), 10 * kRb, kRb), kOk);
  EXPECT_EQ(std::string(got.data() + 5 * kRb, 9), "REWRITTEN");
  EXPECT_EQ(std::string(got.data(), kRb - 1), "record 015 0105");
  EXPECT_EQ(close(52), kOk);
}

TEST_F(Files, DirectAccessWritesOutOfOrder) {
  ASSERT_EQ(open(51, "o.bin", direct(Status::Unknown, 8)), kOk);
  const char* recs[] = {"rec-0003", "rec-0001", "rec-0002", "rec-0005"};
  const int nums[] = {3, 1, 2, 5};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(write_direct(51, nums[i], recs[i], 8), kOk);
  char got[8];
  ASSERT_EQ(read_direct(51, 3, got, 8), kOk);
  EXPECT_EQ(std::string(got, 8), "rec-0003");
  // Record 4 was never written but lies before record 5: zero bytes, as after a reopen; record 6
  // is beyond the end whatever is still buffered.
  ASSERT_EQ(write_direct(51, 5, recs[3], 8), kOk);
  ASSERT_EQ(read_direct(51, 4, got, 8), kOk);
  EXPECT_EQ(std::string(got, 8), std::string(8, '\0'));
  EXPECT_EQ(read_direct(51, 6, got, 8), kPastEnd);
  EXPECT_EQ(close(51), kOk);
  ASSERT_EQ(open(51, "o.bin", direct(Status::Old, 8)), kOk);
  ASSERT_EQ(read_direct(51, 4, got, 8), kOk);
  EXPECT_EQ(std::string(got, 8), std::string(8, '\0'));
  EXPECT_EQ(read_direct(51, 6, got, 8), kPastEnd);
  EXPECT_EQ(close(51), kOk);
  const std::string file = read_file("o.bin");
  ASSERT_EQ(file.size(), 40u);
  EXPECT_EQ(file.substr(0, 24), "rec-0001rec-0002rec-0003");
  EXPECT_EQ(file.substr(32, 8), "rec-0005");
}

// The write run's room is not cleared when a unit opens: a record written short into room that
// held other records goes out with a zero tail, and a run started past a gap leaves the gap zero.
TEST_F(Files, ShortRecordsInAReusedRunHaveZeroTails) {
  constexpr int32_t kRb = 8;
  ASSERT_EQ(open(53, "t.bin", direct(Status::New, kRb)), kOk);
  for (int r = 1; r <= 4; ++r) ASSERT_EQ(write_direct(53, r, "XXXXXXXX", kRb), kOk);
  ASSERT_EQ(flush(53), kOk);
  ASSERT_EQ(write_direct(53, 6, "ab", 2), kOk);  // a new run in the room records 1 to 4 held
  ASSERT_EQ(write_direct(53, 7, "cde", 3), kOk);
  EXPECT_EQ(close(53), kOk);
  const std::string file = read_file("t.bin");
  ASSERT_EQ(file.size(), 7u * kRb);
  EXPECT_EQ(file.substr(4 * kRb), std::string(kRb, '\0') + "ab" + std::string(6, '\0') + "cde" +
                                      std::string(5, '\0'));
}

TEST_F(Files, UnformattedSequentialRecords) {
  OpenSpec s = seq(Status::Replace);
  s.form = Form::Unformatted;
  ASSERT_EQ(open(60, "u.bin", s), kOk);
  const double xyz[3] = {1.0, 2.0, 3.0};
  const float loads[2] = {4.0f, 5.0f};
  const Piece rec[2] = {{xyz, sizeof xyz}, {loads, sizeof loads}};
  ASSERT_EQ(write_unformatted(60, rec, 2), kOk);
  const int32_t one = 7;
  ASSERT_EQ(write_unformatted(60, &one, 4), kOk);
  EXPECT_EQ(write_record(60, "text"), kWrongAccess);
  ASSERT_EQ(rewind(60), kOk);
  double back[3];
  int32_t len = 0;
  ASSERT_EQ(read_unformatted(60, back, sizeof back, &len), kOk);
  EXPECT_EQ(len, 32);
  EXPECT_EQ(back[2], 3.0);
  int32_t seven = 0;
  ASSERT_EQ(read_unformatted(60, &seven, 4), kOk);
  EXPECT_EQ(seven, 7);
  EXPECT_EQ(read_unformatted(60, &seven, 4), kEof);
  EXPECT_EQ(backspace(60), kOk);
  EXPECT_EQ(backspace(60), kOk);
  EXPECT_EQ(read_unformatted(60, back, 40), kRecordTooLong);
  EXPECT_EQ(close(60), kOk);
  const std::string f = read_file("u.bin");
  ASSERT_EQ(f.size(), 8u + 32u + 8u + 4u);
  EXPECT_EQ(f.substr(0, 4), std::string("\x20\0\0\0", 4));  // length word, lowest byte first
  EXPECT_EQ(f.substr(36, 4), std::string("\x20\0\0\0", 4));
}

TEST_F(Files, MalformedUnformattedFileGivesAnError) {
  write_file("bad.bin", std::string("\xff\xff\0\0" "abc", 7));
  OpenSpec s = seq(Status::Old);
  s.form = Form::Unformatted;
  ASSERT_EQ(open(61, "bad.bin", s), kOk);
  int32_t w;
  EXPECT_EQ(read_unformatted(61, &w, 4), kIoError);  // length word beyond the file
  EXPECT_EQ(close(61), kOk);
}

// Each runtime has a unit table of its own, also one made where the last one stood and one
// made within another's scope: no unit of one is seen from the other.
TEST(FilesLifetime, EveryRuntimeHasItsOwnUnits) {
  TempDir dir;
  for (int run = 0; run < 4; ++run) {
    ScopedRuntime outer;
    EXPECT_FALSE(is_connected(30)) << run;
    ASSERT_EQ(open(30, "run.txt", seq(Status::Replace)), kOk);
    ASSERT_EQ(write_record(30, "outer " + std::to_string(run)), kOk);
    {
      ScopedRuntime inner;
      EXPECT_FALSE(is_connected(30));
      ASSERT_EQ(open(31, "inner.txt", seq(Status::Replace)), kOk);
      ASSERT_EQ(write_record(31, "inner"), kOk);
    }
    EXPECT_TRUE(is_connected(30));
    EXPECT_FALSE(is_connected(31));
    EXPECT_EQ(name_of(30), "run.txt");
  }
  EXPECT_EQ(read_file("run.txt"), "outer 3\n");
  EXPECT_EQ(read_file("inner.txt"), "inner\n");
}

TEST(FilesLifetime, RuntimeEndClosesAndFlushes) {
  TempDir dir;
  {
    ScopedRuntime r;
    ASSERT_EQ(open(70, "left.txt", seq(Status::Unknown)), kOk);
    ASSERT_EQ(write_record(70, "pending"), kOk);
    EXPECT_EQ(read_file("left.txt"), "");  // still buffered
  }
  EXPECT_EQ(read_file("left.txt"), "pending\n");
  ScopedRuntime fresh;
  EXPECT_FALSE(is_connected(70));  // a fresh runtime starts with no files open
}

TEST(FilesLifetime, StopPathFlushesEveryUnit) {
  TempDir dir;
  ScopedRuntime r;
  ASSERT_EQ(open(71, "stop.txt", seq(Status::Unknown)), kOk);
  ASSERT_EQ(write_record(71, "before stop"), kOk);
  ASSERT_EQ(open(72, "stop.bin", direct(Status::Unknown, 4)), kOk);
  ASSERT_EQ(write_direct(72, 1, "abcd", 4), kOk);
  try {
    process::stop(process::kErrorStop);
    FAIL() << "stop returned";
  } catch (const StopRequested& s) {
    EXPECT_EQ(s.status, process::kErrorStop);
  }
  EXPECT_EQ(read_file("stop.txt"), "before stop\n");
  EXPECT_EQ(read_file("stop.bin"), "abcd");
}

// The real stop path (not the test's exception): every unit is flushed, then the process ends
// with the status the caller gave, so a calling script can tell an error termination apart.
TEST(FilesLifetime, StopPathEndsTheProcessWithItsStatus) {
  TempDir dir;
  const std::pair<int, const char*> cases[] = {
      {0, "ok.txt"}, {process::kErrorStop, "error.txt"}, {process::kAbnormalStop, "abnormal.txt"}};
  for (const auto& [status, name] : cases) {
    EXPECT_EXIT(
        {
          ScopedRuntime r;
          r->throw_on_stop = false;
          if (open(74, name, seq(Status::Unknown)) != kOk) std::_Exit(99);
          if (write_record(74, "written before the stop") != kOk) std::_Exit(99);
          process::stop(status);
        },
        ::testing::ExitedWithCode(status), "")
        << name;
    EXPECT_EQ(read_file(name), "written before the stop\n") << name;
  }
  EXPECT_NE(process::kErrorStop, 0);
  EXPECT_NE(process::kAbnormalStop, 0);
}

TEST(FilesLifetime, LargeSequentialFileRoundTrip) {
  TempDir dir;
  ScopedRuntime r;
  ASSERT_EQ(open(73, "big.txt", seq(Status::New)), kOk);
  std::string expect;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
    ASSERT_EQ(write_record(73, line), kOk);
    expect += line + "\n";
  }
  ASSERT_EQ(rewind(73), kOk);
  std::string got, line;
  while (read_record(73, line) == kOk) got += line + "\n";
  EXPECT_EQ(got, expect);
  EXPECT_EQ(close(73), kOk);
  EXPECT_EQ(read_file("big.txt"), expect);
}

// A prompt waits for its answer: every unit is written out before the console is read. A write
// that fails there (a full disk) is not forgotten: the unit's flush and close report it.
TEST_F(Files, ConsoleReadWritesOutEveryUnitAndKeepsWriteErrors) {
  ASSERT_EQ(open(20, "print.lis", seq(Status::New)), kOk);
  ASSERT_EQ(write_record(20, "before the prompt"), kOk);
  ASSERT_EQ(open(21, "/dev/full", seq(Status::Old)), kOk);
  ASSERT_EQ(write_record(21, "lost"), kOk);
  std::string line;
  ASSERT_EQ(read_record(5, line), kOk);
  EXPECT_EQ(read_file("print.lis"), "before the prompt\n");
  EXPECT_NE(flush(21), kOk);
  EXPECT_NE(close(21), kOk);
  EXPECT_EQ(close(20), kOk);
}

// A failed call leaves the system's own text for the message that reports it: a full device,
// a directory opened as a file. Codes whose meaning is their own (a missing file) carry none.
TEST_F(Files, FailedCallsLeaveTheSystemsReason) {
  ASSERT_EQ(open(21, "/dev/full", seq(Status::Old)), kOk);
  ASSERT_EQ(write_record(21, "lost"), kOk);
  EXPECT_EQ(flush(21), kIoError);
  EXPECT_EQ(reason_of(kIoError), "No space left on device");
  EXPECT_EQ(write_failure_reason(21), "No space left on device");
  close(21);
  std::filesystem::create_directory("adir");
  EXPECT_EQ(open(22, "adir", seq(Status::Old)), kOpenFailed);
  EXPECT_EQ(reason_of(kOpenFailed), "Is a directory");
  EXPECT_EQ(open(22, "missing.txt", seq(Status::Old)), kFileMissing);
  EXPECT_EQ(reason_of(kFileMissing), "");
  EXPECT_EQ(system_reason(EFBIG), "File too large");
  EXPECT_EQ(system_reason(0), "");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimit = false;  // the sanitizer reserves terabytes of address space
#else
constexpr bool kAddressSpaceLimit = true;
#endif

// Runs `body` in a child process whose address space may grow by `headroom` bytes at most,
// with `input` as its standard input (-1: this process's); returns the child's id.
pid_t run_in_limited_child(int input, std::size_t headroom, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (input >= 0) ::dup2(input, 0);
    if (kAddressSpaceLimit) {
      unsigned long pages = 0;
      FILE* f = std::fopen("/proc/self/statm", "r");
      if (!f || std::fscanf(f, "%lu", &pages) != 1) ::_exit(90);
      std::fclose(f);
      const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
      const rlimit lim{limit, limit};
      if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(91);
    }
    int status = 92;  // the body threw (out of memory)
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  return pid;
}

int wait_exit_status(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A line of 200 MB without a line end costs no memory: the read keeps the 80 columns of its
// field, passes over the rest and finds the next record, whether the line comes through a pipe
// on standard input or from a file on a unit. The child's address space may grow by 64 MB only.
TEST(FilesLifetime, HugeLineIsPassedOverWithoutStoringIt) {
  TempDir dir;
  constexpr int64_t kLine = 200ll << 20;
  constexpr std::size_t kHeadroom = 64u << 20;
  // The file: the line is a hole of zero bytes, so it takes no disk space.
  {
    std::FILE* f = std::fopen("huge.dat", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(f), kLine), 0);
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    std::fputs("\nnext\n", f);
    std::fclose(f);
  }
  const std::string header = "card";
  auto read_two = [&](int32_t unit, char first, const std::function<int()>& open_unit) {
    return [=]() {
      Runtime run;  // on the process's own standard input
      RuntimeScope scope(run);
      if (open_unit() != 0) return 10;
      char card[80];
      int64_t length = 0;
      if (read_record(unit, FStr(card), &length) != kOk) return 11;
      if (length != kLine) return 12;
      if (std::string(card, 4) != header || card[4] != first || card[79] != first) return 13;
      if (!last_read_cut()) return 14;
      if (read_record(unit, FStr(card), &length) != kOk || length != 4) return 15;
      if (std::string(card, 5) != "next ") return 16;
      return read_record(unit, FStr(card)) == kEof ? 0 : 17;
    };
  };
  {
    std::FILE* f = std::fopen("huge.dat", "r+b");
    ASSERT_NE(f, nullptr);
    std::fputs(header.c_str(), f);  // the line starts "card", then zero bytes
    std::fclose(f);
  }
  const pid_t from_file = run_in_limited_child(
      -1, kHeadroom, read_two(12, '\0', [] { return open(12, "huge.dat", seq(Status::Old)); }));
  EXPECT_EQ(wait_exit_status(from_file), 0) << "file unit";

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t from_pipe = run_in_limited_child(fds[0], kHeadroom, [&] {
    ::close(fds[1]);
    return read_two(5, 'x', [] { return 0; })();
  });
  ::close(fds[0]);
  // A child that gives up must fail the check below, not end this process by SIGPIPE.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  const std::string chunk(1 << 20, 'x');
  bool written = ::write(fds[1], header.data(), header.size()) == 4;
  for (int64_t sent = 4; written && sent < kLine; sent += static_cast<int64_t>(chunk.size())) {
    const std::size_t n = static_cast<std::size_t>(std::min<int64_t>(chunk.size(), kLine - sent));
    for (std::size_t done = 0; written && done < n;) {
      const ssize_t k = ::write(fds[1], chunk.data() + done, n - done);
      written = k > 0;
      if (written) done += static_cast<std::size_t>(k);
    }
  }
  written = written && ::write(fds[1], "\nnext\n", 6) == 6;
  ::close(fds[1]);
  ::sigaction(SIGPIPE, &old, nullptr);
  EXPECT_TRUE(written);
  EXPECT_EQ(wait_exit_status(from_pipe), 0) << "standard input";
}

}  // namespace
}  // namespace vork::fio
