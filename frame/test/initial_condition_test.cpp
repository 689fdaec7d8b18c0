// The initial-condition reader on files written as the static program's writer writes them, and
// the batch command line reader.
#include "frame/initial_condition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/install.h"
#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"

namespace vork {
namespace {

// Checks the reading of initial-condition files and of batch command lines, errors included. A
// helper builds a small system in a work space of its own and writes it to a direct-access file;
// the fixture then reads that file into a second work space and compares arrays, start indices,
// names and printed text. The names live in a store shared through the runtime, which the helper
// empties before it returns. A unit must be closed before the helper can write the file again. The
// two line-reader tests use runtimes of their own.
constexpr int32_t kNwiwa = 40000;

struct Writer {
  int32_t error_flag = 0;
  bool damage_namespaces = false;
};

// Builds a small system and writes it as the initial-condition writer does: control matrix from
// record 1, arrays (11, -99) and (150, -649) after it, the control matrix again at the end.
void write_initial_condition(const std::string& name, const Writer& opt = {}) {
  WorkspaceBlock b(kNwiwa);
  int32_t* m = b.data();
  int32_t ierr = 0, p = 0;
  DMSOPN(m, kNwiwa, 1000, 1, 0, ierr);
  DMS_DEFINE(m, 11, 300, 1, 1, ierr);
  DMS_ALLOCATE(m, 11, p, 1, ierr);
  // p is a start index counted from 1, so the array begins at m + (p - 1); the same holds for the
  // arrays below.
  const KeyData<int32_t> key(m + (p - 1));
  key.word(kWriterErrorFlag) = opt.error_flag;
  key.bodies() = 2;
  // Year, month, day, hour and minute: the report prints these as 16-MAY-2013 11:51 and 2-APR-2013
  // 9:05.
  const int32_t run[5] = {2013, 5, 16, 11, 51}, link[5] = {2013, 4, 2, 9, 5};
  std::copy(run, run + 5, key.at(kKeplanDate));
  std::copy(link, link + 5, key.at(kWriterLinkDate));
  const int32_t version[3] = {4, 0, 5};
  std::copy(version, version + 3, key.at(kWriterVersion));
  // The 90 words hold 360 characters: the system text in words 1 to 45 and the initial-condition
  // text in words 46 to 90. The report prints each as three lines of 60 characters.
  DMS_DEFINE(m, 13, 90, 1, 1, ierr);
  DMS_ALLOCATE(m, 13, p, 1, ierr);
  PACK_TEXT_WORDS("SEMI-SUBMERSIBLE WITH EIGHT LINES", m + (p - 1), 60);
  PACK_TEXT_WORDS("", m + (p - 1) + 15, 120);
  PACK_TEXT_WORDS("STATIC EQUILIBRIUM, 100 YEAR STORM", m + (p - 1) + 45, 180);
  DMS_DEFINE(m, 14, 60, 1, 1, ierr);
  DMS_ALLOCATE(m, 14, p, 1, ierr);
  PACK_TEXT_WORDS("", m + (p - 1), 240);
  // Namespaces: one of bodies.
  NS_FREE_ALL();
  NS_INIT(29, ierr);
  NS_CREATE(1, 1, 8, 0, ierr);
  int32_t i = 0;
  NS_ADD_ID("PLATFORM", i, 1, ierr);
  NS_ADD_ID("BARGE", i, 1, ierr);
  int32_t len = 0;
  // The size is asked for only after the identifiers are added, because it grows with them: 4 x 29
  // + 4 + 2 x 8 = 136 words for 29 namespaces and two identifiers of 8 words.
  NS_STORAGE_SIZE(len, ierr);
  DMS_DEFINE(m, 15, len, 1, 1, ierr);
  DMS_ALLOCATE(m, 15, p, 1, ierr);
  NS_SAVE(m + (p - 1), ierr);
  if (opt.damage_namespaces) m[p - 1 + len - 1] = 0;  // the closing marker
  // Empties the store, so that names found after a read come from the file and not from this
  // set-up.
  NS_FREE_ALL();
  DMS_DEFINE(m, 20, 40, 1, 1, ierr);
  DMS_ALLOCATE(m, 20, p, 1, ierr);
  DMS_DEFINE(m, 150, 7, 2, 1, ierr);
  DMS_ALLOCATE(m, 150, p, 1, ierr);
  // Index p + 6 is the last of the 7 elements, so the check after reading also covers the end of
  // the array.
  dw(m, p + 6) = 42.5;
  DMS_DEFINE(m, 700, 5, 1, 1, ierr);  // outside the lists: not written
  DMS_ALLOCATE(m, 700, p, 1, ierr);
  // A failed ASSERT leaves only this function, not the calling test, which would go on with an
  // incomplete file.
  ASSERT_EQ(ierr, 0);

  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  // A record is 128 words of 4 bytes; the file lengths in the damage tests follow from this.
  spec.record_bytes = 512;
  const int32_t u = GET_INSTALL_PARAM(kInitialConditionParam);
  ASSERT_EQ(fio::open(u, name, spec), 0);
  int32_t rec = GET_INSTALL_PARAM(kHeaderRecordParam);
  DMS_SAVE_MCM(m, u, rec, 1, ierr);
  DMS_DEFINE_FILE(m, u, rec, 2, ierr);
  DMS_ASSIGN_FILE(m, u, 11, -99, 0, 0, 0, 3, ierr);
  DMS_ASSIGN_FILE(m, u, 150, -649, 0, 0, 0, 4, ierr);
  DMS_WRITE_ARRAYS(m, 11, -99, 0, 0, 0, 5, ierr);
  DMS_WRITE_ARRAYS(m, 150, -649, 0, 0, 0, 6, ierr);
  // Back to the header record: the second save replaces the first, which was made before the
  // arrays were assigned to the file, so the matrix that stays in the file knows their records.
  rec = GET_INSTALL_PARAM(kHeaderRecordParam);
  DMS_SAVE_MCM(m, u, rec, 7, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(fio::close(u), 0);
}

// The writer's stamp in the key data: IKEY(16) the error flag, IKEY(165..169) the link date,
// IKEY(186..188) the version, and IKEY(106..110) the run date, counted from word 1.
TEST(InitialConditionLayout, WriterStampWordsSitWhereTheLayoutPutsThem) {
  int32_t ikey[250] = {};
  const KeyData<int32_t> key(ikey);
  EXPECT_EQ(&key.word(kWriterErrorFlag), &ikey[15]);
  EXPECT_EQ(key.at(kWriterLinkDate), &ikey[164]);
  EXPECT_EQ(key.at(kWriterVersion), &ikey[185]);
  EXPECT_EQ(key.at(kKeplanDate), &ikey[105]);
  // The body count is word 26; the read test expects its value 2 in nbdy of the run state.
  EXPECT_EQ(&key.bodies(), &ikey[25]);
}

class InitialCondition : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
  }
  // The file looked for is ini-, the system id, a hyphen, A1 and .qob. An ibatch of 0 is the
  // interactive case, where messages are also expected on the terminal.
  void read(int32_t ibatch = 1, const char* sysid = "TEST") {
    ierr_ = 0;
    REAINI(std::string_view(sysid), "A1", block_.data(), ipdms_.data(), kNwiwa, 2, 0, 0, FStr(ident_, 23), ifile_,
           iresu_, ibatch, 6, lpu_, ierr_);
  }
  std::string print() {
    // The print unit is still open, so its buffered text must reach the disk before the file is
    // read back. The result is everything printed since SetUp.
    fio::flush_all();
    return testing::read_file(dir_ / "print.lis");
  }
  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  WorkspaceBlock block_{kNwiwa};
  // The fill of -1 tells an entry the reader never set from the 0 it stores for an array that is
  // not there.
  std::vector<int32_t> ipdms_ = std::vector<int32_t>(700, -1);
  char ident_[23];
  int32_t ifile_ = 0, iresu_ = 0, ierr_ = 0;
};

TEST_F(InitialCondition, ReadsStoreStartIndicesNamespacesAndReports) {
  write_initial_condition("ini-TEST-A1.qob");
  read(0);
  ASSERT_EQ(ierr_, 0) << print();
  int32_t* m = block_.data();
  EXPECT_EQ(std::string(ident_, 23), "ini-TEST-A1.qob        ");
  // Array n has its start index in ipdms_[n - 1].
  EXPECT_EQ(ipdms_[10], 5001);              // array 11 is read first
  EXPECT_EQ(ipdms_[5], 1);                  // book-keeping arrays too
  EXPECT_GT(ipdms_[149], 0);
  EXPECT_EQ(dw(m, ipdms_[149] + 6), 42.5);
  // Array 649 lies within the range read but was never defined.
  EXPECT_EQ(ipdms_[648], 0);
  EXPECT_EQ(rt().state<SystemRunState>().nbdy, 2);
  EXPECT_EQ(NS_FIND_ID("BARGE", 1), 2);
  char name[60];
  // In the work space the file name has taken the place of the first line of the initial-condition
  // text, while the report below still shows the text as written.
  UNPACK_TEXT_WORDS(FStr(name, 60), m + (ipdms_[13] - 1) + 45, 15);
  EXPECT_EQ(std::string(name, 60), "ini-TEST-A1.qob" + std::string(45, ' '));
  const std::string rule = "     +" + std::string(71, '-') + "+\n";
  const std::string report =
      " \n \n     SYSTEM DESCRIPTION TEXT - TXSYS\n     " + std::string(31, '-') + "\n \n"
      "     SEMI-SUBMERSIBLE WITH EIGHT LINES\n     \n     \n \n \n"
      "     INITIAL CONDITION TEXT - TXINI\n     " + std::string(30, '-') + "\n \n"
      "     STATIC EQUILIBRIUM, 100 YEAR STORM\n     \n     \n"
      "\n\n" + rule +
      "     !   Initial condition is successfully read from : " + std::string(22, ' ') + "!\n" +
      "     !   ini-TEST-A1.qob" + std::string(45, ' ') + "        !\n"
      "     !   run 16-MAY-2013 11:51  by KEPLAN V4.0.5    linked  2-APR-2013  9:05 !\n" + rule;
  const std::string p = print();
  // Without this check a shorter print file would make the unsigned difference wrap round and
  // substr throw. Only the tail is compared, as other output may come first.
  ASSERT_GE(p.size(), report.size());
  EXPECT_EQ(p.substr(p.size() - report.size()), report);
  // Interactively the report also goes to the terminal.
  EXPECT_NE(rt().captured().find(report), std::string::npos);
}

TEST_F(InitialCondition, AMistypedNameKeepsTheNamesOfTheSystemInTheWorkSpace) {
  // The store is filled before the read, and the failed read must leave it as it is: KEEP is still
  // identifier 1 of namespace 2.
  int32_t ierr = 0, i = 0;
  NS_INIT(3, ierr);
  NS_CREATE(2, 1, 2, 0, ierr);
  NS_ADD_ID("KEEP", i, 2, ierr);
  read(1, "NOSUCH");
  EXPECT_EQ(ierr_, -1);
  EXPECT_EQ(NS_FIND_ID("KEEP", 2), 1);
  EXPECT_NE(print().find("REAINI"), std::string::npos);
}

TEST_F(InitialCondition, ErrorFlagOfTheWriterAbortsWithMinusTen) {
  write_initial_condition("ini-TEST-A1.qob", Writer{-1, false});
  read(0);
  EXPECT_EQ(ierr_, -10);
  const std::string msg =
      "\n\n *** ERROR FLAG ON INIFIL, JOB ABORTED ***\n\n"
      "     FOR IDENTIFICATION OF ERROR :\n"
      "     CHECK OUTPUT FILE FROM THE KEPLAN \n"
      "     RUN WHERE THIS DATA WHERE GENERATED\n";
  EXPECT_NE(print().find(msg), std::string::npos);
  EXPECT_NE(rt().captured().find(msg), std::string::npos);
  EXPECT_EQ(print().find("successfully read"), std::string::npos);
}

TEST_F(InitialCondition, DamagedFilesAreRefused) {
  write_initial_condition("ini-TEST-A1.qob", Writer{0, true});
  read();
  EXPECT_EQ(ierr_, -1);
  EXPECT_NE(print().find("416"), std::string::npos);
  // Frees the unit, which write_initial_condition opens again under the same number.
  fio::close(GET_INSTALL_PARAM(kInitialConditionParam));
  // A file cut after the control matrix: the arrays' records lie past its end.
  write_initial_condition("ini-TEST-A1.qob");
  std::string bytes = testing::read_file(dir_ / "ini-TEST-A1.qob");
  // 43 records are 22016 bytes. Array 11, whose 300 words take three records, still fits, so the
  // message names array 13 as the first one past the end.
  bytes.resize(43 * 512);
  testing::write_file(dir_ / "ini-TEST-A1.qob", bytes);
  read();
  EXPECT_EQ(ierr_, -1);
  EXPECT_NE(print().find("THE INITIAL CONDITION FILE ini-TEST-A1.qob IS DAMAGED AND IS NOT READ:\n"
                         "     THE CONTROL MATRIX GIVES ARRAY 13 ("),
            std::string::npos) << print();
  EXPECT_NE(print().find(" IN A FILE OF 43 RECORDS\n"), std::string::npos);
  fio::close(GET_INSTALL_PARAM(kInitialConditionParam));
  // A control matrix whose error counter is at the lowest int32 value: refused on loading.
  write_initial_condition("ini-TEST-A1.qob");
  bytes = testing::read_file(dir_ / "ini-TEST-A1.qob");
  const int32_t lowest = INT32_MIN;
  // Overwrites the third word of the file, at byte 8, in the little-endian order of the file. The
  // lowest int32 has no positive counterpart in that type.
  fio::words_to_le(&lowest, 1, reinterpret_cast<unsigned char*>(bytes.data()) + 2 * 4);
  testing::write_file(dir_ / "ini-TEST-A1.qob", bytes);
  // The print file keeps the messages of the earlier cases, so the search starts at its present
  // length and finds only what this read adds.
  std::size_t before = print().size();
  read();
  EXPECT_EQ(ierr_, -1);
  EXPECT_NE(print().find("     Incorrect control data (MCM) retrieved from file\n"
                         "     Detected by a DMS-routine called with label   200\n",
                         before),
            std::string::npos);
  fio::close(GET_INSTALL_PARAM(kInitialConditionParam));
  // Not a data-base file at all.
  testing::write_file(dir_ / "ini-TEST-A1.qob", std::string(4096, 'x'));
  read();
  EXPECT_EQ(ierr_, -1);
  EXPECT_NE(print().find("Incorrect control data (MCM) retrieved from file"), std::string::npos);
}

TEST(ReadLine, CommentsAndEndOfFile) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file(dir / "batch.txt",
                      "  CALC_EQ   # equilibrium\n"
                      "READ_SYS 'sys-TEST.dat'\n"
                      "! comment\n"
                      "\n"
                      "# another\n");
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  ASSERT_EQ(fio::open(45, "batch.txt", spec), 0);
  char line[500];
  int32_t n = 0, ierr = 0;
  // Leading blanks and the comment after # are dropped, and the rest of the 500 characters is
  // blank.
  READLINE(FStr(line, 500), n, 45, 6, ierr);
  EXPECT_EQ(std::string(line, 500), "CALC_EQ" + std::string(493, ' '));
  READLINE(FStr(line, 500), n, 45, 6, ierr);
  EXPECT_EQ(std::string(line, 9), "READ_SYS ");
  // Length 8 is READ_SYS alone: the quoted file name after it is not part of the result.
  EXPECT_EQ(FCStr(line, 500).trimmed_len(), 8);
  EXPECT_EQ(n, 2);
  READLINE(FStr(line, 500), n, 45, 6, ierr);
  EXPECT_EQ(ierr, -2);
  // Skipped lines count too: 2 lines before this call, then a comment, an empty line and another
  // comment make 5, and the end of the file leaves the line blank.
  EXPECT_EQ(n, 5);
  EXPECT_EQ(FCStr(line, 500).trimmed_len(), 0);
  EXPECT_NE(rt().captured().find("\n\n *** ERROR ***, Unexpected end of file\n"), std::string::npos);
}

TEST(ReadLine, ReadErrorReportsTheLineCount) {
  testing::ScopedRuntime r;
  struct Case {
    int32_t counter;
    const char* count;
  };
  // Unit 100 is no unit: every read fails.
  for (const Case& c : {Case{7, "    7"}, Case{123456, "*****"}}) {
    char line[500];
    int32_t n = c.counter, ierr = 0;
    // Both cases write to the same captured text, so each compares only from where its own output
    // starts.
    const std::size_t before = rt().captured().size();
    READLINE(FStr(line, 500), n, 100, 6, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(n, c.counter);
    const std::string expect = std::string("\n\n *** ERROR ***, After reading") + c.count + " lines\n";
    EXPECT_EQ(rt().captured().substr(before, expect.size()), expect);
  }
}

}  // namespace
}  // namespace vork
