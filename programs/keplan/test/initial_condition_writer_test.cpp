// The initial condition file writer, checked by reading its files back with the reader of the
// other programs (REAINI): the arrays it carries, the texts it stores, rewriting in one run, and a
// write that fails part way.
#include "programs/keplan/initial_condition_writer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "dynamics/batch_commands.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/initial_condition.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"

namespace vork {
namespace {

constexpr int32_t kWords = 40000;

// The defined arrays n1..n2 of a data base, each as its words.
std::vector<std::vector<int32_t>> arrays(const int32_t* m, int32_t n1, int32_t n2) {
  std::vector<std::vector<int32_t>> out;
  for (int32_t n = n1; n <= n2; ++n) {
    const int32_t p = DMS_INQUIRE(m, n, kInquirePointer);
    if (p <= 0) continue;
    const int32_t words = DMS_INQUIRE(m, n, kInquireElements) * DMS_INQUIRE(m, n, 2);
    std::vector<int32_t> a{n};
    a.insert(a.end(), m + (p - 1), m + (p - 1) + words);
    out.push_back(a);
  }
  return out;
}

std::string unpacked(const int32_t* words, int32_t nw) {
  std::string s(4 * nw, ' ');
  UNPACK_TEXT_WORDS(FStr(s), words, nw);
  return s;
}

// A small system in the data base of a fresh run: key data, texts, the namespace store, body
// records, a result array (150) and a working array (700) that the file does not carry.
class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t* m = block_.data();
    int32_t ierr = 0, p = 0;
    DMSOPN(m, kWords, 1000, 1, lpu_, ierr);  // the store reports on the print unit
    define(11, kKeyWords, 1);
    const KeyData<int32_t> key(m + (pointer(11) - 1));
    key.bodies() = 1;
    key[kNikbdy] = 40;
    define(13, 300, 1);
    PACK_TEXT_WORDS("MOORED BARGE", m + (pointer(13) - 1), 60);
    PACK_TEXT_WORDS("OLD DESCRIPTION", m + (pointer(13) - 1) + 45, 60);
    define(14, 300, 1);
    NS_INIT(29, ierr);
    NS_CREATE(1, 2, 2, 0, ierr);
    NS_ADD_ID("BARGE", p, 1, ierr);
    int32_t len = 0;
    NS_STORAGE_SIZE(len, ierr);
    define(15, len, 1);
    NS_SAVE(m + (pointer(15) - 1), ierr);
    define(20, 40, 1);
    for (int32_t w = 0; w < 40; ++w) m[pointer(20) - 1 + w] = 100 + w;
    dw(m, define(150, 29 * 6, 2) + 3) = 1234.5;
    define(700, 8, 1);
    ASSERT_EQ(ierr, 0);
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
  }
  // Defines and allocates array n; returns its pointer in elements.
  int32_t define(int32_t n, int32_t elements, int32_t words) {
    int32_t ierr = 0, p = 0;
    DMS_DEFINE(block_.data(), n, elements, words, 1, ierr);
    DMS_ALLOCATE(block_.data(), n, p, 1, ierr);
    EXPECT_EQ(ierr, 0);
    return p;
  }
  int32_t pointer(int32_t n) const { return DMS_INQUIRE(block_.data(), n, kInquirePointer); }
  int32_t* array(int32_t n) { return block_.data() + (pointer(n) - 1); }

  // A batch write under default names, with the test print of WRIINI at `level`.
  int32_t write(const char* ini_id = "", int32_t level = 0) {
    FStr(batch_command_block().ini_id, 8).assign(FCStr(std::string_view(ini_id)));
    int32_t ierr = 0, ifile = 0, iresu = 0;
    const FCStr names[1] = {FCStr("WRIINI")};
    const int32_t levels[1] = {level};
    WRIINI("DEMO", iniid_.s(), block_.data(), file_defined_, array(13), array(14),
           "prs-DEMO.lis", 2, ifile, iresu, 1, 6, TestPrintTable{level > 0 ? 1 : 0, names, levels},
           lpu_, ierr);
    return ierr;
  }
  // Reads the file back into a fresh work space.
  int32_t read_back(const char* iniid) {
    int32_t ierr = 0, ifile = 0, iresu = 0;
    char ident[23];
    fio::close(GET_INSTALL_PARAM(kInitialConditionParam));
    REAINI("DEMO", FCStr(std::string_view(iniid)), back_.data(), ipdms_.data(), kWords, 2, 0, 0,
           FStr(ident, 23), ifile, iresu, 1, 6, lpu_, ierr);
    return ierr;
  }
  std::string print() {
    fio::flush(lpu_);
    return testing::read_file(dir_ / "print.lis");
  }

  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  WorkspaceBlock block_{kWords};
  WorkspaceBlock back_{kWords};
  std::vector<int32_t> ipdms_ = std::vector<int32_t>(1000, 0);
  FText<8> iniid_{"A1"};
  bool file_defined_ = false;
};

// The box the writer ends with, 65 columns wide, on the print file.
std::string success_box(const std::string& name) {
  const std::string border = "     +" + std::string(63, '-') + "+\n";
  return "\n\n" + border + "     !   Initial condition is successfully written to :" +
         std::string(14, ' ') + "!\n     !   " + name + std::string(60 - name.size(), ' ') +
         "!\n" + border;
}

TEST_F(Writer, FileReadsBackWithItsArraysAndTexts) {
  ASSERT_EQ(write(), 0) << print();
  EXPECT_TRUE(file_defined_);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "ini-DEMO-A1.qob"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ini-DEMO-A1.qob.part"));
  const std::string p = print();
  EXPECT_NE(p.find(success_box("ini-DEMO-A1.qob")), std::string::npos) << p;
  // A batch run asks nothing and echoes no description.
  EXPECT_EQ(p.find("TXINI"), std::string::npos);
  EXPECT_EQ(r_->captured(), "");

  ASSERT_EQ(read_back("A1"), 0) << print();
  const int32_t* m = block_.data();
  const int32_t* b = back_.data();
  EXPECT_EQ(arrays(b, 11, 99), arrays(m, 11, 99));
  EXPECT_EQ(arrays(b, 150, 649), arrays(m, 150, 649));
  EXPECT_EQ(dw(b, ipdms_[149] + 3), 1234.5);
  // The texts at their words: TXSYS kept, TXINI blank in a batch run, this file's name and the
  // print file's.
  const int32_t* text13 = b + (ipdms_[12] - 1);
  const int32_t* text14 = b + (ipdms_[13] - 1);
  EXPECT_EQ(unpacked(text13, 15), "MOORED BARGE" + std::string(48, ' '));
  EXPECT_EQ(unpacked(text13 + 45, 45), std::string(180, ' '));
  EXPECT_EQ(unpacked(text14 + 45, 15), "ini-DEMO-A1.qob" + std::string(45, ' '));
  EXPECT_EQ(unpacked(text14 + 105, 15), "prs-DEMO.lis" + std::string(48, ' '));
  EXPECT_EQ(KeyData<const int32_t>(b + (ipdms_[10] - 1)).word(kWriterErrorFlag), 0);
}

// WRITE_INI with an identifier renames the file; a second write in the run rewrites the file
// in place, from the first record after the control matrix, to the same length.
TEST_F(Writer, BatchIdentifierAndSecondWrite) {
  ASSERT_EQ(write("B2"), 0) << print();
  EXPECT_EQ(iniid_.trimmed(), "B2");
  const auto size = std::filesystem::file_size(dir_ / "ini-DEMO-B2.qob");
  array(20)[0] = 777;
  ASSERT_EQ(write(""), 0) << print();
  EXPECT_EQ(iniid_.trimmed(), "B2");
  EXPECT_EQ(std::filesystem::file_size(dir_ / "ini-DEMO-B2.qob"), size);
  ASSERT_EQ(read_back("B2"), 0) << print();
  EXPECT_EQ(back_.data()[ipdms_[19] - 1], 777);
  EXPECT_EQ(arrays(back_.data(), 11, 99), arrays(block_.data(), 11, 99));
}

// While it lives, files may grow to `bytes` only: a write beyond fails (EFBIG) instead of
// stopping the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }

 private:
  rlimit previous_{};
  void (*previous_signal_)(int) = nullptr;
};

// Test print: the entry and exit lines around the write; at level 3 the data-base state after
// the arrays are written (checkpoint 250), before the success box.
TEST_F(Writer, TestPrintShowsTheDataBaseAfterTheWrite) {
  ASSERT_EQ(write("", 3), 0) << print();
  const std::string p = print();
  const auto enter = p.find("--- ENTERING ROUTINE  - W R I I N I  -");
  const auto state = p.find("CURRENTLY DEFINED DATA ARRAYS :");
  const auto box = p.find("Initial condition is successfully written to :");
  const auto leave = p.find("--- LEAVING ROUTINE   - W R I I N I  -");
  ASSERT_NE(enter, std::string::npos) << p;
  EXPECT_LT(enter, state);
  EXPECT_LT(state, box);
  EXPECT_LT(box, leave);
  EXPECT_NE(leave, std::string::npos);
}

// A write that fails half way (the file may not grow beyond half the size of the first one)
// leaves the file of the first write as it was, readable, and no partial file beside it.
TEST_F(Writer, FailedWriteLeavesThePreviousFileReadable) {
  ASSERT_EQ(write(), 0) << print();
  const std::vector<std::vector<int32_t>> first = arrays(block_.data(), 11, 99);
  const auto size = std::filesystem::file_size(dir_ / "ini-DEMO-A1.qob");
  array(20)[0] = 555;
  {
    fio::flush(lpu_);
    const FileSizeLimit limit(size / 2);
    EXPECT_EQ(write(), -1);
  }
  EXPECT_NE(print().find(" *** ERROR RETURN FROM ROUTINE - WRIINI"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ini-DEMO-A1.qob.part"));
  EXPECT_EQ(std::filesystem::file_size(dir_ / "ini-DEMO-A1.qob"), size);
  ASSERT_EQ(read_back("A1"), 0) << print();
  EXPECT_EQ(arrays(back_.data(), 11, 99), first);
}

}  // namespace
}  // namespace vork
