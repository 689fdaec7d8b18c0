// The unit opener: every status, access and form code, its failures and its echo layout.
#include "qob/open_file_unit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// Print unit for the echo and the failure reports. It stays clear of every unit number the tests
// expect to open.
constexpr int32_t kLpu = 6;

// GoogleTest builds a new fixture object for each test, so each one starts with empty captured
// output, and a unit number such as 44 can serve in several tests.
class OpenFileUnit : public ::testing::Test {
 protected:
  // Flushes first, because records written to a unit may still sit in its buffer. The text
  // accumulates from the start of the test, so a test that checks a later open remembers the
  // earlier text and compares only what follows it.
  std::string printed() {
    fio::flush_all();
    return rt_->captured();
  }
  testing::TempDir dir_;  // outlives the runtime, which closes the units
  testing::ScopedRuntime rt_;
};

// The head of a failure report: the unit, then the file by its name.
std::string error_head(const char* unit, const char* file) {
  // The caller pads the unit to its five columns, as in "   -3", so a wrong field width shows as a
  // mismatch. The reason lines are appended by the caller.
  return std::string("\n\n\n *** ERROR DURING OPENING OF FILE UNIT") + unit + "\n     FILE  " + file +
         "\n";
}

// The arguments arrive right-aligned in their print fields: 7 columns for the status, 10 for the
// access, 11 for the form and 5 for the length. A null blank argument means the BLANK line must be
// absent, which the tests expect for unformatted files.
std::string characteristics(const char* status, const char* access, const char* form,
                            const char* length, const char* blank) {
  std::string s = "     FILE CHARACTERISTICS :\n";
  s += std::string("          STATUS =") + status + "\n";
  s += std::string("          ACCESS =") + access + "\n";
  s += std::string("          FORM   =") + form + "\n";
  s += std::string("          LENGTH =") + length + " WORDS/BYTES PER RECORD (SECTOR)\n";
  if (blank) s += std::string("          BLANK  =") + blank + "\n";
  return s;
}

TEST_F(OpenFileUnit, IllegalUnits) {
  // 0 and 100 lie just outside the accepted range, whose upper end 99 is opened below.
  for (int32_t unit : {0, 100, -3}) {
    int32_t ierr = 0;
    OPEN_FILE_UNIT("a.dat", unit, 1, 10, 1, 0, 0, 1, kLpu, ierr);
    EXPECT_EQ(ierr, -901);
  }
  // Status 1 may create a file, so its absence shows that the unit number is checked before
  // anything is opened.
  EXPECT_FALSE(fio::file_exists("a.dat"));
  EXPECT_EQ(printed(), error_head("    0", "a.dat") + "     ILLEGAL FILE UNIT\n" +
                           error_head("  100", "a.dat") + "     ILLEGAL FILE UNIT\n" +
                           error_head("   -3", "a.dat") + "     ILLEGAL FILE UNIT\n");
  // Starting from a nonzero value shows that a successful open sets the status to 0 and does not
  // merely leave it alone.
  int32_t ierr = -5;
  OPEN_FILE_UNIT("a.dat", 99, 1, 10, 1, 0, 0, 0, kLpu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(fio::is_connected(99));
}

TEST_F(OpenFileUnit, SequentialFormattedEcho) {
  testing::write_file("data.txt", "line 1\n");
  int32_t ierr = -5;
  // After the name and unit come status, access, form, blank handling, record length, echo flag,
  // print unit and result. Form 0 with sequential access gives a formatted file. The length 77 has
  // no effect and is echoed as 0, and the trailing blanks of the name are dropped.
  OPEN_FILE_UNIT("data.txt    ", 44, 2, 10, 0, 0, 77, 1, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(printed(), "\n\n\n     FILE  data.txt\n     IS OPENED ON UNIT NO.  44\n" +
                           characteristics("    OLD", "SEQUENTIAL", "  FORMATTED", "    0",
                                           "NULL"));
  // The echo is only text, so the properties of the connection itself are checked too. Status 2
  // allows writing as well as reading, unlike status 5.
  const fio::OpenSpec spec = fio::spec_of(44);
  EXPECT_EQ(spec.access, fio::Access::Sequential);
  EXPECT_EQ(spec.form, fio::Form::Formatted);
  EXPECT_EQ(spec.action, fio::Action::ReadWrite);
  EXPECT_FALSE(spec.blank_zero);
  std::string line;
  EXPECT_EQ(fio::read_record(44, line), 0);
  EXPECT_EQ(line, "line 1");
}

TEST_F(OpenFileUnit, DirectAccessCodes) {
  // Access 30: 128-word records whatever the record-length argument says.
  int32_t ierr = -5;
  // The length argument 7 must lose against the fixed 128 words, and form 0 gives an unformatted
  // file here because the access is direct.
  OPEN_FILE_UNIT("init.dms", 16, 1, 30, 0, 1, 7, 1, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  fio::OpenSpec spec = fio::spec_of(16);
  EXPECT_EQ(spec.access, fio::Access::Direct);
  EXPECT_EQ(spec.form, fio::Form::Unformatted);
  // 128 words of 4 bytes each make 512 bytes.
  EXPECT_EQ(spec.record_bytes, 512);
  EXPECT_FALSE(spec.blank_zero);  // blank handling is for formatted files only
  EXPECT_EQ(printed(), "\n\n\n     FILE  init.dms\n     IS OPENED ON UNIT NO.  16\n" +
                           characteristics("UNKNOWN", "    DIRECT", "UNFORMATTED", "  128",
                                           nullptr));

  // Access 20: the record length in words.
  OPEN_FILE_UNIT("words.dat", 17, 3, 20, 0, 0, 10, 0, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  spec = fio::spec_of(17);
  EXPECT_EQ(spec.access, fio::Access::Direct);
  EXPECT_EQ(spec.form, fio::Form::Unformatted);
  // 10 words of 4 bytes each.
  EXPECT_EQ(spec.record_bytes, 40);

  // Access 20 with form 1: a direct formatted file with a length in characters.
  const std::string before = printed();
  // Form 1 overrides the unformatted default of direct access. The length then counts characters,
  // so 80 stays 80 bytes and is not multiplied by 4.
  OPEN_FILE_UNIT("chars.dat", 18, 1, 20, 1, 1, 80, 1, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  spec = fio::spec_of(18);
  EXPECT_EQ(spec.access, fio::Access::Direct);
  EXPECT_EQ(spec.form, fio::Form::Formatted);
  EXPECT_EQ(spec.record_bytes, 80);
  EXPECT_TRUE(spec.blank_zero);
  EXPECT_EQ(printed().substr(before.size()),
            "\n\n\n     FILE  chars.dat\n     IS OPENED ON UNIT NO.  18\n" +
                characteristics("UNKNOWN", "    DIRECT", "  FORMATTED", "   80", "ZERO"));
}

TEST_F(OpenFileUnit, SequentialUnformattedByFormCode) {
  int32_t ierr = -5;
  // Form 2 overrides the formatted default of sequential access. The blank code 1 is passed as
  // well, to show that it has no effect on an unformatted file.
  OPEN_FILE_UNIT("seq.bin", 20, 3, 10, 2, 1, 0, 0, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  const fio::OpenSpec spec = fio::spec_of(20);
  EXPECT_EQ(spec.access, fio::Access::Sequential);
  EXPECT_EQ(spec.form, fio::Form::Unformatted);
  EXPECT_FALSE(spec.blank_zero);
  EXPECT_EQ(printed(), "");  // echo flag 0
}

TEST_F(OpenFileUnit, IllegalRecordLength) {
  // Access 20 takes its record length from the caller, so it must be positive. Status 1 could
  // create the file, yet none may appear.
  for (int32_t length : {0, -4}) {
    int32_t ierr = 0;
    OPEN_FILE_UNIT("d.dat", 21, 1, 20, 0, 0, length, 1, kLpu, ierr);
    EXPECT_EQ(ierr, -902);
  }
  EXPECT_FALSE(fio::is_connected(21));
  EXPECT_FALSE(fio::file_exists("d.dat"));
  EXPECT_EQ(printed(), error_head("   21", "d.dat") + "     ILLEGAL RECORD LENGTH =    0\n" +
                           error_head("   21", "d.dat") + "     ILLEGAL RECORD LENGTH =   -4\n");
  // A length whose byte count does not fit is refused the same way.
  int32_t ierr = 0;
  // 1000000000 words of 4 bytes are 4000000000 bytes, more than the largest int32_t, 2147483647.
  OPEN_FILE_UNIT("d.dat", 21, 1, 20, 2, 0, 1000000000, 0, -1, ierr);
  EXPECT_EQ(ierr, -902);
}

TEST_F(OpenFileUnit, ScratchIgnoresTheName) {
  int32_t ierr = -5;
  // Status 4 asks for a scratch file. The length 0 is accepted because access 30 fixes the record
  // at 128 words.
  OPEN_FILE_UNIT("named.tmp", 22, 4, 30, 0, 0, 0, 1, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(fio::is_connected(22));
  EXPECT_FALSE(fio::file_exists("named.tmp"));
  EXPECT_EQ(printed(), "\n\n\n     A SCRATCH FILE IS OPENED ON UNIT NO.  22\n" +
                           characteristics("SCRATCH", "    DIRECT", "UNFORMATTED", "  128",
                                           nullptr));
  // 128 words fill exactly one 512-byte record, which shows that the unnamed file can really be
  // written.
  const int32_t words[128] = {1, 2, 3};
  EXPECT_EQ(fio::write_direct(22, 1, words, sizeof words), 0);
}

TEST_F(OpenFileUnit, FailedOpensReportTheSystemCode) {
  // OLD of a missing file.
  int32_t ierr = 0;
  // A failure in the file system comes back as the negated system code, whereas illegal arguments
  // give the fixed codes -901 and -902.
  OPEN_FILE_UNIT("missing.dat", 23, 2, 10, 1, 0, 0, 1, kLpu, ierr);
  EXPECT_EQ(ierr, -fio::kFileMissing);
  EXPECT_FALSE(fio::is_connected(23));
  // Five columns for the number and one for the terminating null.
  char code[6];
  std::snprintf(code, sizeof code, "%5d", static_cast<int>(fio::kFileMissing));
  EXPECT_EQ(printed(), error_head("   23", "missing.dat") + "     ERROR CODE =" + code +
                           "  (SYSTEM PARAMETER)\n     REASON: THE FILE DOES NOT EXIST\n");

  // Read-only of a missing file, silently (as the defaults-file reader opens).
  const std::string before = printed();
  // With print unit -1 the report must vanish while the status still tells the caller that the
  // open failed.
  OPEN_FILE_UNIT("VORK_DEF.DAT", 49, 5, 10, 1, 0, 0, -1, -1, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_FALSE(fio::is_connected(49));
  EXPECT_EQ(printed(), before);

  // NEW of an existing file: refused, the file keeps its content.
  testing::write_file("exists.dat", "keep me\n");
  OPEN_FILE_UNIT("exists.dat", 24, 3, 10, 1, 0, 0, 0, -1, ierr);
  EXPECT_EQ(ierr, -fio::kFileExists);
  EXPECT_FALSE(fio::is_connected(24));
  EXPECT_EQ(testing::read_file("exists.dat"), "keep me\n");
}

TEST_F(OpenFileUnit, ExistingFilesAreNeverTruncated) {
  testing::write_file("keep.dat", "first\nsecond\n");
  // Status 3 is missing here because it refuses an existing file, and status 4 because it ignores
  // the name.
  for (int32_t status : {1, 2, 5, 7}) {
    int32_t ierr = -5;
    OPEN_FILE_UNIT("keep.dat", 25, status, 10, 1, 0, 0, 0, kLpu, ierr);
    ASSERT_EQ(ierr, 0) << status;
    // Closing in each pass frees the unit for the next status and completes the file before it is
    // read back.
    fio::close(25);
    EXPECT_EQ(testing::read_file("keep.dat"), "first\nsecond\n") << status;
  }
  // The same for a direct file.
  int32_t ierr = -5;
  OPEN_FILE_UNIT("keep.dms", 26, 3, 30, 0, 0, 0, 0, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  int32_t words[128] = {};
  words[0] = 4711;
  // Record 2 is written while record 1 never is. The count after reopening is still 2, as the file
  // reaches to the end of record 2.
  ASSERT_EQ(fio::write_direct(26, 2, words, sizeof words), 0);
  fio::close(26);
  OPEN_FILE_UNIT("keep.dms", 26, 2, 30, 0, 0, 0, 0, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(fio::direct_record_count(26), 2);
  int32_t back[128] = {};
  ASSERT_EQ(fio::read_direct(26, 2, back, sizeof back), 0);
  EXPECT_EQ(back[0], 4711);
}

TEST_F(OpenFileUnit, ReadOnlyStatus) {
  testing::write_file("wind.txt", "10.0\n");
  int32_t ierr = -5;
  OPEN_FILE_UNIT("wind.txt", 44, 5, 10, 1, 0, 0, 1, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(fio::spec_of(44).action, fio::Action::Read);
  // The refused write must also leave the position alone, since the read that follows expects the
  // first line.
  EXPECT_NE(fio::write_record(44, "overwrite"), 0);
  std::string line;
  EXPECT_EQ(fio::read_record(44, line), 0);
  EXPECT_EQ(line, "10.0");
  EXPECT_EQ(printed(), "\n\n\n     FILE  wind.txt\n     IS OPENED ON UNIT NO.  44\n" +
                           characteristics("    OLD", "SEQUENTIAL", "  FORMATTED", "    0",
                                           "NULL"));
}

TEST_F(OpenFileUnit, FailureLeavesTheUnitAsItWas) {
  int32_t ierr = -5;
  OPEN_FILE_UNIT("first.txt", 30, 3, 10, 1, 0, 0, 0, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  // Two different failures hit a unit that is in use: a missing file, then an illegal record
  // length. Neither may close or replace the existing connection.
  OPEN_FILE_UNIT("absent.txt", 30, 2, 10, 1, 0, 0, 0, -1, ierr);
  EXPECT_LT(ierr, 0);
  OPEN_FILE_UNIT("first.txt", 30, 1, 20, 0, 0, 0, 0, -1, ierr);
  EXPECT_EQ(ierr, -902);
  ASSERT_TRUE(fio::is_connected(30));
  // Searching for the name keeps the check valid if the runtime reports it with a directory in
  // front.
  EXPECT_EQ(fio::name_of(30).find("first.txt") != std::string::npos, true);
  EXPECT_EQ(fio::write_record(30, "still here"), 0);
  fio::close(30);
  EXPECT_EQ(testing::read_file("first.txt"), "still here\n");
}

// A file that may not be written (a print file left read-only) is not connected for reading in
// its place when the open may create it: the open fails with a message, and the file keeps its
// content. An OLD file, which the run reads, is still connected for reading.
bool unwritable_file_opens(int32_t status, int32_t unit) {
  // The result is a bool, true for the expected outcome, because one caller runs this in a child
  // process that can answer only through its exit code.
  int32_t ierr = 0;
  OPEN_FILE_UNIT("print.lis", unit, status, 10, 1, 0, 0, 0, kLpu, ierr);
  // The open itself succeeds here; the missing write permission shows only when a record is
  // written.
  if (status == 2) return ierr == 0 && fio::write_record(unit, "x") == fio::kReadOnly;
  return ierr == -fio::kOpenFailed && !fio::is_connected(unit);
}

TEST_F(OpenFileUnit, AFileThatMayNotBeWrittenIsRefusedUnlessOld) {
  testing::write_file("print.lis", "old print\n");
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod("print.lis", 0444), 0);
    EXPECT_TRUE(unwritable_file_opens(1, 4));
    EXPECT_NE(printed().find(" *** ERROR DURING OPENING OF FILE UNIT    4\n"), std::string::npos);
    EXPECT_TRUE(unwritable_file_opens(2, 44));
  } else {
    // Permission bits do not bind the super-user: try as an unprivileged user in a child.
    EXPECT_EXIT(
        {
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(3);
          std::_Exit(unwritable_file_opens(1, 4) && unwritable_file_opens(2, 44) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  EXPECT_EQ(testing::read_file("print.lis"), "old print\n");
}

TEST_F(OpenFileUnit, NoEchoOnASilentPrintUnit) {
  int32_t ierr = -5;
  // Print unit 0 silences both kinds of output: the echo of this successful open, although its
  // flag is 1, and the error report of the next one.
  OPEN_FILE_UNIT("quiet.txt", 31, 1, 10, 1, 0, 0, 1, 0, ierr);
  EXPECT_EQ(ierr, 0);
  OPEN_FILE_UNIT("quiet.txt", 0, 1, 10, 1, 0, 0, 1, 0, ierr);
  EXPECT_EQ(ierr, -901);
  EXPECT_EQ(printed(), "");
}

}  // namespace
}  // namespace vork

