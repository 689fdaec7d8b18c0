// Item 1 on the results of a time-domain run: a pregenerated data file whose run record names
// the initial condition file and the time series file, built here with the data base and the
// record layer as the static and time-domain programs lay them out. The arrays come back into
// the work space with their start indices, the time series file's KEY and MFP are read, and the
// runs are identified in their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/install.h"
#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/test/result_file_writers.h"
#include "frame/test/run_program.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/testing/testing.h"
#include "programs/zobane/output_items.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kWords = 80000;
constexpr int32_t kNla = 1000;

// What a bad file changes in the files of a sound run.
struct Spoil {
  int32_t key_word = 0, key_value = 0;  // a word of the time series file's KEY
  int32_t mfp_word = 0, mfp_value = 0;  // a word of its MFP
  int32_t stored_channels = 2, blocks = 2;  // of the run, in the pregenerated data file
  int32_t records = 0;  // the time series file cut to this many records
};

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
  void write_files(const Spoil& spoil = Spoil{}) {
    int32_t ierr = 0;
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
    const std::vector<int32_t> ns = testing::one_body_namespace("BARGE", ierr);
    ASSERT_EQ(ierr, 0);
    std::copy(ns.begin(), ns.end(), define(kNamespaceArray, static_cast<int32_t>(ns.size())));
    for (int32_t n : {20, 22, 41, 42, 53, 54, 60, 65, 67, 69, 43}) define(n, 10);
    // The initial condition file holds arrays 11 to 99.
    const int32_t ini = GET_INSTALL_PARAM(kInitialConditionParam);
    ASSERT_EQ(fio::open(ini, "ini-DEMO-A1.qob", testing::new_direct_file()), 0);
    ASSERT_EQ(testing::write_initial_condition_file(m(), ini), 0);
    // The time series file: 4 arrays, MFP at record 2.
    const int32_t tsf = GET_INSTALL_PARAM(kTimeSeriesFileParam);
    ASSERT_EQ(fio::open(tsf, "tsf-DEMO-A1.ffi", testing::new_direct_file()), 0);
    int32_t tkey[kTsfKeyLength] = {0, 4, 0, 1, 0, 0, 2, 0, 0, 0};
    std::vector<int32_t> mfp(8, 0);
    PUTKAR(tsf, tkey, FStr(nullptr, 0), kTsfNameChars, mfp.data(), kTsfPointerTable, ierr);
    const float values[5] = {1, 2, 3, 4, 5};
    for (int32_t i = 1; i <= 4; ++i) PUTRAR(tkey, mfp.data(), values, i, 5, 1, lpu_, ierr);
    PUTKAR(tsf, tkey, FStr(nullptr, 0), kTsfNameChars, mfp.data(), kTsfPointerTable, ierr);
    ASSERT_EQ(ierr, 0);
    mfp_ = mfp;
    std::copy(tkey, tkey + kTsfKeyLength, tsf_key_);
    if (spoil.key_word > 0) {
      tkey[spoil.key_word - 1] = spoil.key_value;
      int32_t r = 1;
      DA_TRANSFER_WORDS(tsf, kTsfWrite, r, tkey, kTsfKeyLength, ierr);
    }
    if (spoil.mfp_word > 0) {
      std::vector<int32_t> bad = mfp;
      bad[spoil.mfp_word - 1] = spoil.mfp_value;
      int32_t r = tkey[kTsfPointerRecord - 1];
      DA_TRANSFER_WORDS(tsf, kTsfWrite, r, bad.data(), 8, ierr);
    }
    fio::close(tsf);
    if (spoil.records > 0) std::filesystem::resize_file(dir_ / "tsf-DEMO-A1.ffi", spoil.records * 512);
    // The pregenerated data file: the key data, the run record, the constants and the arrays of
    // the simulation; the initial condition file keeps the others.
    for (int32_t n = 650; n <= 658; ++n) define(n, 12);
    // The run: 2 blocks of 5 steps, 2 stored channels, the 4 arrays of the time series file.
    int32_t* run = m() + DMS_INQUIRE(m(), kCalcIntArray, kInquirePointer) - 1;
    run[kNstore - 1] = spoil.stored_channels;
    run[kBlockSteps - 1] = 5;
    run[kBlockCount - 1] = spoil.blocks;
    define(685, 4);
    define(686, 7);
    define(659, 8, 0);
    const int32_t pre = GET_INSTALL_PARAM(kPregeneratedParam);
    ASSERT_EQ(fio::open(pre, "pre-DEMO-A1.qob", testing::new_direct_file()), 0);
    ASSERT_EQ(testing::write_pregenerated_data_file(m(), pre), 0);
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
  write_files();
  ASSERT_EQ(run_item1("@ FILE 2\nn\nn\nn\n"), 0) << print();
  EXPECT_TRUE(out_.time_domain);
  for (int32_t n : {11, 12, 13, 14, 15, 20, 22, 41, 42, 43, 53, 54, 60, 65, 67, 69, 650, 652, 653,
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
  write_files({.key_word = kTsfUnitWord, .key_value = 7});
  EXPECT_EQ(run_item1("@ FILE 2\nn\nn\nn\n"), -1);
  EXPECT_NE(print().find("AT OR NEAR LABEL  500"), std::string::npos) << print();
}


// Item 1 with the body geometry: the arrays of the reader in place of the placeholders; a
// geometry group of a body the results do not hold fails item 1.
TEST_F(TimeDomainResults, BodyGeometryOnRequest) {
  write_files();
  const std::string head =
      "SYST DESC VORK\nTwo barges\nt\nt\nm s Mg 9.81 1.025\n150.0\n"
      "BODY DATA SPEC\nBARGE\nt\nt\nt\n1 0\n"
      "BODY GEOM DATA\nCURV DATA\n0 0 0\n10 0 0\n10 5 0\n";
  testing::write_file(dir_ / "sys-DEMO.dat", head + "END\n");
  // Keplan only: no; geometry: yes, the offered name kept; appending plots: no.
  ASSERT_EQ(run_item1("@ FILE 2\nn\ny\nn\nn\n"), 0) << print();
  const auto array = [&](int32_t n) {
    const int32_t* a = m() + out_.ipdms[n - 1] - 1;
    return std::vector<int32_t>(a, a + DMS_INQUIRE(m(), n, kInquireElements));
  };
  EXPECT_EQ(array(18), std::vector<int32_t>({1, 2}));
  EXPECT_EQ(array(19), std::vector<int32_t>({1, 4}));
  EXPECT_EQ(DMS_INQUIRE(m(), 23, kInquireElements), 9);
  EXPECT_EQ(out_.rwa[out_.ipdms[22] - 1 + 6], 10.0f);
}

TEST_F(TimeDomainResults, GeometryOfAnUnknownBodyFailsItem1) {
  write_files();
  testing::write_file(dir_ / "sys-DEMO.dat",
                      "SYST DESC VORK\nt\nt\nt\nm s Mg\n1\nBODY DATA SPEC\nBARGE\n"
                      "BODY DATA SPEC\nTUG\nBODY GEOM DATA\nCURV DATA\n0 0 0\n1 1 1\nEND\n");
  EXPECT_EQ(run_item1("@ FILE 2\nn\ny\nn\nn\n"), -1);
  const std::string p = print();
  EXPECT_NE(p.find("*** ERROR, BODY <TUG     > HAS BEEN FOUND ON SYSFIL"), std::string::npos) << p;
  EXPECT_NE(p.find(" *** ERROR RETURN FROM ROUTINE - INIOUT\n *** AT OR NEAR LABEL  400"),
            std::string::npos)
      << p;
}

// The output program in batch on a time series file of another run: item 1 fails and the run
// ends with a non-zero status.
TEST_F(TimeDomainResults, BatchRunOnAnotherRunsFileExitsNonZero) {
  write_files({.stored_channels = 3});
  testing::write_file(dir_ / "VORK_DEF.DAT", "BATCH\nDEMO\nA1\n");
  const auto r = testing::run_program(VORK_PROGRAM, {}, "\n\n1\nn\nn\nn\n99\n");
  EXPECT_NE(r.status, 0) << r.output;
  const std::string p = testing::read_file(dir_ / "pro-DEMO-A1.lis");
  EXPECT_NE(p.find("IS NOT STORED ON FILE"), std::string::npos) << p;
  EXPECT_NE(p.find(" *** ERROR RETURN FROM ROUTINE - ZOBANE"), std::string::npos);
}

// Time series files that cannot serve the analyses: item 1 fails at the step that finds it,
// with the record layer's message, before any item works on them.
struct BadFile {
  const char* what;
  Spoil spoil;
  std::vector<std::string> lines;
  int32_t label;
};
class BadTimeSeriesFile : public TimeDomainResults,
                          public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadTimeSeriesFile, FailsItem1) {
  const BadFile& row = GetParam();
  write_files(row.spoil);
  EXPECT_EQ(run_item1("@ FILE 2\nn\nn\nn\n"), -1) << row.what;
  const std::string p = print();
  for (const std::string& line : row.lines)
    EXPECT_NE(p.find(line), std::string::npos) << row.what << "\n" << p;
  fio::Rec label;
  label.A("AT OR NEAR LABEL").I(row.label, 5);
  EXPECT_NE(p.find(label.str()), std::string::npos) << row.what << "\n" << p;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadTimeSeriesFile,
    ::testing::Values(
        BadFile{"cut after the first two arrays", {.records = 4},
                {"FILE TRANSFER ERROR\nFILE NO.  18 ARRAY NO.        3\n"
                 "LIES BEYOND THE END OF THE FILE"},
                507},
        BadFile{"cut after KEY", {.records = 1}, {"FILE  18 TRANSFER IN ERROR"}, 505},
        BadFile{"a KEY with no arrays", {.key_word = kTsfArrayCount, .key_value = 0},
                {"KEY(   2 ) HAS ILLEGAL VALUE"}, 505},
        BadFile{"a KEY with no MFP", {.key_word = kTsfPointerRecord, .key_value = 0},
                {"KEY(   3 ) HAS ILLEGAL VALUE"}, 505},
        BadFile{"an MFP entry beyond the end", {.mfp_word = 7, .mfp_value = 99},
                {"FILE NO.  18 ARRAY NO.        4\nLIES BEYOND THE END OF THE FILE"}, 507},
        BadFile{"an array of the run not stored", {.mfp_word = 3, .mfp_value = 0},
                {"FILE NO.  18 ARRAY NO.        2\nIS NOT STORED ON FILE"}, 507},
        BadFile{"a run of three channels", {.stored_channels = 3},
                {"FILE TRANSFER ERROR\nFILE NO.  18 ARRAY NO.        5\n"
                 "IS NOT STORED ON FILE"},
                507},
        BadFile{"a run of one block", {.blocks = 1},
                {" *** ERROR *** The time series file holds       4 arrays, the run stored"
                 "       2"},
                507}));

}  // namespace
}  // namespace vork
