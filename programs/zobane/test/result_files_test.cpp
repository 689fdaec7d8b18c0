// Item 1 on the results of a time-domain run: a pregenerated data file whose run record names
// the initial condition file and the time series file, built here with the data base and the
// record layer as the static and time-domain programs lay them out. The arrays come back into
// the work space with their start indices, the time series file's KEY and MFP are read, and the
// runs are identified in their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/core/install.h"
#include "frame/core/packing.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/zobane/output_items.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kWords = 80000;
constexpr int32_t kNla = 1000;

fio::OpenSpec direct() {
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  return spec;
}

class TimeDomainResults : public ::testing::Test {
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
  int32_t* define(int32_t n, int32_t elements, int32_t pattern = -1) {
    int32_t ierr = 0, p = 0;
    DMS_DEFINE(m(), n, elements, 1, 1, ierr);
    DMS_ALLOCATE(m(), n, p, 1, ierr);
    EXPECT_EQ(ierr, 0) << n;
    int32_t* a = m() + (p - 1);
    for (int32_t k = 0; k < elements; ++k) a[k] = pattern < 0 ? 1000 * n + k : pattern;
    return a;
  }
  void write_files(int32_t tsf_unit_word) {
    int32_t ierr = 0, p = 0;
    int32_t* key = define(kKeyArray, 200, 0);
    key[26 - 1] = 1;
    key[27 - 1] = 10;
    key[97 - 1] = 1;
    const int32_t keplan_date[6] = {2013, 5, 14, 11, 30, 0}, ruvota_date[6] = {2013, 5, 15, 10, 5, 0};
    std::copy(keplan_date, keplan_date + 6, key + 106 - 1);
    std::copy(ruvota_date, ruvota_date + 6, key + 112 - 1);
    for (int32_t w : {165, 171}) std::copy(keplan_date, keplan_date + 6, key + w - 1);
    const int32_t version[3] = {4, 0, 5};
    for (int32_t w : {186, 189}) std::copy(version, version + 3, key + w - 1);
    define(kConstantArray, 20);
    int32_t* text = define(kTextArray, 90, 0);
    PACK_TEXT_WORDS(FCStr("Two barges"), text, 60);
    PACK_TEXT_WORDS(FCStr("Moored in 150 m"), text + 45, 60);
    int32_t* names = define(kFileNameArray, 210, 0);
    PACK_TEXT_WORDS(FCStr("ini-DEMO-A1.qob"), names + 45, 60);
    PACK_TEXT_WORDS(FCStr("tsf-DEMO-A1.ffi"), names + 75, 60);
    NS_FREE_ALL();
    NS_INIT(29, ierr);
    NS_CREATE(1, 2, 2, 0, ierr);
    NS_ADD_ID("BARGE", p, 1, ierr);
    int32_t len = 0;
    NS_STORAGE_SIZE(len, ierr);
    NS_SAVE(define(kNamespaceArray, len), ierr);
    ASSERT_EQ(ierr, 0);
    for (int32_t n : {20, 22, 42, 53, 54, 60, 65, 67, 69, 43}) define(n, 10);
    // The initial condition file holds arrays 11 to 99.
    const int32_t ini = GET_INSTALL_PARAM(kInitialConditionParam);
    ASSERT_EQ(fio::open(ini, "ini-DEMO-A1.qob", direct()), 0);
    int32_t record = 1;
    DMS_SAVE_MCM(m(), ini, record, 1, ierr);
    DMS_DEFINE_FILE(m(), ini, record, 1, ierr);
    DMS_ASSIGN_FILE(m(), ini, 11, -99, 0, 0, 0, 1, ierr);
    DMS_WRITE_ARRAYS(m(), 11, -99, 0, 0, 0, 1, ierr);
    record = 1;
    DMS_SAVE_MCM(m(), ini, record, 1, ierr);
    ASSERT_EQ(ierr, 0);
    // The time series file: 4 arrays, MFP at record 2.
    const int32_t tsf = GET_INSTALL_PARAM(kTimeSeriesFileParam);
    ASSERT_EQ(fio::open(tsf, "tsf-DEMO-A1.ffi", direct()), 0);
    int32_t tkey[kTsfKeyLength] = {0, 4, 0, 1, 0, 0, 2, 0, 0, 0};
    std::vector<int32_t> mfp(8, 0);
    PUTKAR(tsf, tkey, FStr(nullptr, 0), kTsfNameChars, mfp.data(), kTsfPointerTable, ierr);
    const float values[5] = {1, 2, 3, 4, 5};
    for (int32_t i = 1; i <= 4; ++i) PUTRAR(tkey, mfp.data(), values, i, 5, 1, lpu_, ierr);
    PUTKAR(tsf, tkey, FStr(nullptr, 0), kTsfNameChars, mfp.data(), kTsfPointerTable, ierr);
    ASSERT_EQ(ierr, 0);
    mfp_ = mfp;
    std::copy(tkey, tkey + kTsfKeyLength, tsf_key_);
    if (tsf_unit_word != tsf) {
      // A KEY that names another unit.
      tkey[kTsfUnitWord - 1] = tsf_unit_word;
      int32_t r = 1;
      DA_TRANSFER_WORDS(tsf, kTsfWrite, r, tkey, kTsfKeyLength, ierr);
    }
    fio::close(tsf);
    // The pregenerated data file: the key data, the run record, the constants and the arrays of
    // the simulation; the initial condition file keeps the others.
    for (int32_t n = 650; n <= 658; ++n) define(n, 12);
    define(685, 4);
    define(686, 7);
    define(659, 8, 0);
    const int32_t pre = GET_INSTALL_PARAM(kPregeneratedParam);
    ASSERT_EQ(fio::open(pre, "pre-DEMO-A1.qob", direct()), 0);
    record = 1;
    DMS_SAVE_MCM(m(), pre, record, 1, ierr);
    DMS_DEFINE_FILE(m(), pre, record, 1, ierr);
    DMS_ASSIGN_FILE(m(), pre, kKeyArray, kFileNameArray, kConstantArray, 0, 0, 1, ierr);
    DMS_ASSIGN_FILE(m(), pre, 650, -899, 0, 0, 0, 1, ierr);
    DMS_WRITE_ARRAYS(m(), kKeyArray, kFileNameArray, kConstantArray, 0, 0, 1, ierr);
    DMS_WRITE_ARRAYS(m(), 650, -899, 0, 0, 0, 1, ierr);
    record = 1;
    DMS_SAVE_MCM(m(), pre, record, 1, ierr);
    ASSERT_EQ(ierr, 0);
    fio::close(pre);
    fio::close(ini);
    NS_FREE_ALL();
    std::fill(m(), m() + kWords, 0);
  }
  int32_t run_item1(const std::string& answers) {
    r_->set_input(answers);
    run_.sysid = FText<8>{FCStr("DEMO")};
    run_.iniid = FText<8>{FCStr("A1")};
    run_.name_mode = 2;
    run_.ifile = 2;
    run_.lpu = lpu_;
    out_.iwa = m();
    out_.rwa = reinterpret_cast<float*>(m());
    out_.nwords = kWords;
    out_.run = &run_;
    int32_t ierr = 0;
    INIOUT(out_, ierr);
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
  ProgramRun run_;
  OutputRun out_;
  int32_t tsf_key_[kTsfKeyLength] = {};
  std::vector<int32_t> mfp_;
};

TEST_F(TimeDomainResults, ArraysKeyAndTableComeBack) {
  write_files(GET_INSTALL_PARAM(kTimeSeriesFileParam));
  ASSERT_EQ(run_item1("@ FILE 2\nn\nn\nn\n"), 0) << print();
  EXPECT_TRUE(out_.time_domain);
  for (int32_t n : {11, 12, 13, 14, 15, 20, 22, 42, 43, 53, 54, 60, 65, 67, 69, 650, 652, 653,
                    654, 655, 656, 657, 658, 685, 686, 659, 18, 19, 23})
    EXPECT_GT(out_.ipdms[n - 1], 0) << n;
  // The model and the simulation's arrays as written.
  for (int32_t n : {20, 53, 650, 656, 686})
    EXPECT_EQ(m()[out_.ipdms[n - 1] - 1 + 3], 1000 * n + 3) << n;
  EXPECT_EQ(std::vector<int32_t>(out_.key, out_.key + kTsfKeyLength),
            std::vector<int32_t>(tsf_key_, tsf_key_ + kTsfKeyLength));
  EXPECT_EQ(std::vector<int32_t>(m() + out_.ipdms[658] - 1, m() + out_.ipdms[658] - 1 + 8), mfp_);
  EXPECT_EQ(out_.file_label.cs().trimmed(), "tsf-DEMO-A1.ffi");
  // Array 18 stands for no geometry: one entry per body and the origin, all 1.
  EXPECT_EQ(m()[out_.ipdms[17] - 1], 1);
  EXPECT_EQ(m()[out_.ipdms[17]], 1);
  // The run record carries the names under which the files were opened.
  char name[60];
  UNPACK_TEXT_WORDS(FStr(name, 60), m() + out_.ipdms[13] - 1 + 60, 15);
  EXPECT_EQ(FCStr(name, 60).trimmed(), "pre-DEMO-A1.qob");
  UNPACK_TEXT_WORDS(FStr(name, 60), m() + out_.ipdms[13] - 1 + 195, 15);
  EXPECT_EQ(FCStr(name, 60).trimmed(), "plo-DEMO-A1.ffi");
  const std::string p = print();
  const std::string rule = "     +" + std::string(71, '-') + "+\n";
  const std::string prefil =
      rule + "     !   PREFIL is successfully read from :" + std::string(34, ' ') + "!\n" +
      "     !   " + std::string("pre-DEMO-A1.qob") + std::string(45, ' ') + "        !\n" +
      "     !   run 15-MAY-2013 10:05  by RUVOTA V4.0.5    linked 14-MAY-2013 11:30 !\n" + rule;
  const std::size_t at = p.find(prefil);
  EXPECT_NE(at, std::string::npos) << p;
  const std::size_t ini = p.find("     !   Initial condition is successfully read from :");
  EXPECT_NE(ini, std::string::npos);
  EXPECT_GT(ini, at) << "the time-domain run first";
  EXPECT_NE(p.find("\nSystem description text - TXSYS\n" + std::string(31, '-') +
                   "\n\nTwo barges\n"),
            std::string::npos);
}

// A time series file whose KEY names another unit fails item 1.
TEST_F(TimeDomainResults, KeyOfAnotherUnitFails) {
  write_files(7);
  EXPECT_EQ(run_item1("@ FILE 2\nn\nn\nn\n"), -1);
  EXPECT_NE(print().find("AT OR NEAR LABEL  500"), std::string::npos) << print();
}

}  // namespace
}  // namespace vork
