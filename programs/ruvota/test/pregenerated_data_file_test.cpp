// The pregenerated data file carries the prepared run across the emptied work space: written
// after "Initialize simulation", the data base deleted and the work space zeroed, read back at
// the start of "Time domain simulation" with the arrays of the initial condition file, so that
// IPDMS, the model, the simulation's arrays 650 to 899 and the namespaces come back word for
// word, and the time series file's KEY with them.
#include "programs/ruvota/pregenerated_data_file.h"
#include "programs/ruvota/waves/simulation_initialisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/allocation.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/test/result_file_writers.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"

namespace vork {
namespace {

constexpr int32_t kWords = 60000;
constexpr int32_t kNla = 1000;

// Every defined array n1..n2 with storage, as its number followed by its words.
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

class PregeneratedDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
    int32_t ierr = 0;
    DMSOPN(m(), kWords, kNla, 1, lpu_, ierr);
    ASSERT_EQ(ierr, 0);
  }
  int32_t* m() { return block_.data(); }
  // Defines and allocates array n of `elements` of `words` words, filled with a pattern.
  int32_t* define(int32_t n, int32_t elements, int32_t words = 1) {
    int32_t ierr = 0, p = 0;
    DMS_DEFINE(m(), n, elements, words, 1, ierr);
    DMS_ALLOCATE(m(), n, p, 1, ierr);
    EXPECT_EQ(ierr, 0) << n;
    int32_t* a = m() + (DMS_INQUIRE(m(), n, kInquirePointer) - 1);
    for (int32_t k = 0; k < elements * words; ++k) a[k] = 1000 * n + k;
    return a;
  }
  // The model as the initial condition file holds it: arrays 11 to 99 on unit 16.
  void write_initial_condition() {
    int32_t ierr = 0, p = 0;
    KeyData<int32_t> key(define(kKeyArray, kKeyWords));
    std::fill_n(key.data(), kKeyWords, 0);
    key.bodies() = 1;
    define(kConstantArray, 20);
    define(kTextArray, 300);
    std::fill_n(define(kFileNameArray, 210), 210, 0);
    NS_INIT(29, ierr);
    NS_CREATE(1, 2, 2, 0, ierr);
    NS_ADD_ID("BARGE", p, 1, ierr);
    int32_t len = 0;
    NS_STORAGE_SIZE(len, ierr);
    int32_t ignored = 0;
    NS_SAVE(define(kNamespaceArray, len), ierr);
    for (const int32_t n : {kIkbdy, kPosini, kWadr, kIirwav, kIrewav, kIwinpa, kRqtf}) define(n, 30);
    ASSERT_EQ(ierr, 0);
    (void)ignored;
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    spec.access = fio::Access::Direct;
    spec.form = fio::Form::Unformatted;
    spec.record_bytes = 512;
    const int32_t unit = GET_INSTALL_PARAM(kInitialConditionParam);
    ASSERT_EQ(fio::open(unit, "ini-DEMO-A1.qob", spec), 0);
    ASSERT_EQ(testing::write_initial_condition_file(m(), unit), 0);
  }
  // The simulation's arrays, the time series file and the open pregenerated data file, as the
  // initialisation leaves them.
  void prepare_simulation() {
    define(kSimIntArray, kSimIntWords);
    define(kChannelKindArray, 70);
    CalcIntParams<int32_t> cip(define(kCalcIntArray, kCalcIntWords));
    std::fill_n(cip.data(), kCalcIntWords, 0);
    cip.stored_channels() = 2;
    cip.block_steps() = 50;
    cip.blocks() = 3;
    define(kSimRealArray, kSimRealWords);
    int32_t* mfp = define(kTsfPointerArray, 12);
    define(kBlockBufferArray, 100);
    define(kBodyStateArray, 12, 2);
    define(799, 5);
    define(kLastSimulationArray, 3);
    int32_t ierr = 0, ifile = 0, iresu = 0;
    int32_t* run_record = m() + (DMS_INQUIRE(m(), kFileNameArray, kInquirePointer) - 1);
    CRETSF("DEMO", "A1", cip.data(), key_, mfp, run_record, kDefaultNameAsIs, ifile, iresu, 1, 6,
           lpu_, ierr);
    ASSERT_EQ(ierr, 0) << print();
    char name[60];
    FStr(name, 60).fill(' ');
    FILADM(kRuvota, kFileOpen, kDefaultNameAsIs, kPregeneratedDataFile, "DEMO", "A1",
           FStr(name, 60), ifile, iresu, 1, 6, lpu_, ierr);
    ASSERT_EQ(ierr, 0) << print();
    PACK_TEXT_WORDS(FCStr(name, 60), run_record + (kPregeneratedFileNameWord - 1), 60);
  }
  std::string print() {
    fio::flush(lpu_);
    return testing::read_file(dir_ / "print.lis");
  }

  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  WorkspaceBlock block_{kWords};
  int32_t key_[kTsfKeyLength] = {};
};

TEST_F(PregeneratedDataFile, RunComesBackWordForWordAfterTheWorkSpaceIsEmptied) {
  write_initial_condition();
  prepare_simulation();
  std::vector<int32_t> ipdms_before(kNla, 0), ipdms_after(kNla, 0);
  int32_t ierr = 0;
  CORADA(m(), ipdms_before.data(), 899, lpu_, ierr);
  ASSERT_EQ(ierr, 0);
  const auto before = arrays(m(), 11, 899);

  WRIPRE(m(), lpu_, ierr);
  ASSERT_EQ(ierr, 0) << print();
  // Written under the temporary name; the item's commit gives it its name.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "pre-DEMO-A1.qob.part"));
  commit_initialisation_files(lpu_, ierr);
  ASSERT_EQ(ierr, 0) << print();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "pre-DEMO-A1.qob"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pre-DEMO-A1.qob.part"));
  DMS_DELETE_ARRAYS(m(), 11, -899, 0, 0, 0, 3000, ierr);
  ASSERT_EQ(ierr, 0) << print();
  EXPECT_TRUE(arrays(m(), 11, 899).empty());
  std::fill(m(), m() + kWords, 0);
  NS_FREE_ALL();

  int32_t key[kTsfKeyLength] = {};
  REA_INIPRE(m(), kWords, ipdms_after.data(), key, lpu_, ierr);
  ASSERT_EQ(ierr, 0) << print();
  EXPECT_EQ(ipdms_after, ipdms_before);
  EXPECT_EQ(arrays(m(), 11, 899), before);
  EXPECT_EQ(std::vector<int32_t>(key, key + 10), std::vector<int32_t>(key_, key_ + 10));
  EXPECT_EQ(NS_FIND_ID("BARGE", 1), 1);
  // The arrays begin after the control matrix on the file, which the final save rewrote.
  const int32_t matrix_records = (m()[1] + 127) / 128;
  EXPECT_EQ(DMS_INQUIRE(m(), kKeyArray, kInquireFileUnit), 17);
  EXPECT_GT(DMS_INQUIRE(m(), kKeyArray, kInquireFileAddress), matrix_records);
  // The model arrays not copied stay on the initial condition file.
  EXPECT_EQ(DMS_INQUIRE(m(), kTextArray, kInquireFileUnit), 16);
}

// A write that fails part way (the file may not grow beyond the control matrix and a few
// arrays) fails WRIPRE and leaves neither the file nor its temporary beside it; a file that is
// not open is refused.
TEST_F(PregeneratedDataFile, FailedWriteLeavesNoFile) {
  write_initial_condition();
  prepare_simulation();
  int32_t ierr = 0;
  {
    fio::flush(lpu_);
    const testing::FileSizeLimit limit(20 * 512);
    WRIPRE(m(), lpu_, ierr);
  }
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(print().find(" *** ERROR RETURN FROM ROUTINE - WRIPRE"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pre-DEMO-A1.qob.part"));
  // The name the file administration created empty for it is gone too.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pre-DEMO-A1.qob"));

  WRIPRE(m(), lpu_, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(print().find("THE PREGENERATED DATA FILE IS NOT OPEN"), std::string::npos);
}

}  // namespace
}  // namespace vork
