// The static condition print from force arrays filled by hand: the section layouts, which body
// gets which section, the body-force table in body and in global axes, the destinations of a
// batch and of an interactive run, and the static result file written after the last body.
#include "programs/keplan/static_condition_print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dynamics/batch_commands.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/defaults.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kSlots = 29;
constexpr int32_t kMaxCpl = 4;
constexpr FCStr kDate = "16-MAY-2013 11:51";

// Six E12.4 fields of 0.
std::string zeros() {
  std::string s;
  for (int i = 0; i < 6; ++i) s += "  0.0000E+00";
  return s;
}

// The barge (body 1, yaw 90 degrees) with two general lines, three couplings (a simple wire to
// the tug, a branch of a multiple wire, a moment coupling), one positioning element, one
// thruster, current drag, a small-body model and external forces; the tug (body 2) with one
// coupling whose couplings flag is not set and nothing else.
class ConditionPrint : public ::testing::Test {
 protected:
  ConditionPrint()
      : ikey_(kKeyWords, 0), status_(2 * kBodyStatusWords, 0), index_(14, 0),
        forces_(2 * kSlots * 6, 0.0), couplings_(4 * kCouplingRecordWords, 0) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(lpu(), "print.lis", spec);
    int32_t ierr = 0, i = 0;
    NS_INIT(10, ierr);
    for (int32_t k : {1, 2, 3, 10}) NS_CREATE(k, 4, 2, 0, ierr);
    for (const char* b : {"BARGE", "TUG"}) NS_ADD_ID(FCStr(std::string_view(b)), i, 1, ierr);
    NS_ADD_ID("SPREAD", i, 2, ierr);
    NS_ADD_ID("LINE1", i, 3, ierr);
    NS_ADD_ID("LINE2", i, 3, ierr);
    for (const char* c : {"WIRE1", "BRANCH", "TORQUE", "TOW"})
      NS_ADD_ID(FCStr(std::string_view(c)), i, 10, ierr);
    EXPECT_EQ(ierr, 0);

    KeyData<int32_t> key(ikey_.data());
    key.bodies() = 2;
    key[kNirbdy] = kBodyStatusWords;
    key[kMaxcpl] = kMaxCpl;
    key[kNikbdy] = key.sectioned_record_length();
    key[kGlSolverUnits] = 2;
    key[kNfoknd] = kSlots;
    bodies_.assign(2 * key[kNikbdy], 0);
    BodyKeyRecord<int32_t> barge(bodies_.data(), key[kNikbdy], 1), tug(bodies_.data(),
                                                                      key[kNikbdy], 2);
    barge[kGeneralLineEnds] = 2;
    barge[kGeneralLineBlock] = 1;
    barge[kAttachedCouplings] = 3;
    barge[kPositioningElements] = 1;
    barge[kThrusterCount] = 1;
    barge[kExtForceCount] = 0;
    tug[kAttachedCouplings] = 1;
    for (int32_t j = 1; j <= 3; ++j) barge.word(key.coupling_base() + j) = j;
    tug.word(key.coupling_base() + 1) = 4;
    const auto flag = [&](int32_t ib, StatusWord w) -> int32_t& {
      return status_[(ib - 1) * kBodyStatusWords + w - 1];
    };
    flag(1, kCouplingEndStatus) = 1;
    flag(1, kLinCurrentStatus) = 1;
    flag(1, kSmallBodyStatus) = 1;
    flag(1, kExtForceStatus) = 1;
    const auto coupling = [&](int32_t k, int32_t type, int32_t b1, int32_t b2) {
      CouplingRecord<int32_t> c(couplings_.data(), k);
      c[kCouplingType] = type;
      c[kCouplingEnd1Body] = b1;
      c[kCouplingEnd2Body] = b2;
      return c;
    };
    coupling(1, kSimpleWireCoupling, 2, 1);  // the barge at end 2: the other end is the tug
    PACK_TEXT_WORDS("BP1", coupling(2, kMultipleWireCoupling, 1, 1).at(kCouplingBody1), 8);
    coupling(3, kMomentCoupling, 1, 2);
    coupling(4, kSimpleWireCoupling, 2, 1);

    // Element records: the barge's couplings (1-3), element (4), thruster (5), general lines
    // (6, 7); the tug's coupling (8). Value k (from 0) of record r is 100 r + k.
    const int32_t idx[14] = {1, 3, 1, 1, 2, 0, 0, 50, 1, 0, 0, 0, 0, 0};
    std::copy(idx, idx + 14, index_.begin());
    for (int r = 1; r <= 8; ++r)
      for (int k = 0; k < 7; ++k) elements_.push_back(static_cast<float>(100 * r + k));
    line_records_ = {1, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0};
    line_forces_ = {1000, 600, -800, 0, 0, 0, 0, 0, 0, 0, 500, -300, 0, 400, 0, 0, 0, 0, 0, 0};

    slot(1, 9) = {1, 0, 0, 0, 0, 2};      // wind
    slot(1, 10) = {10, 0, 0, 0, 0, 0};    // linear current drag
    slot(1, 11) = {0, 20, 0, 0, 0, 0};    // quadratic current drag
    slot(1, 23) = {0, 0, 30, 0, 0, 0};    // small-body current force
    slot(1, 20) = {0, 0, 0, 5, 0, 0};     // external
    slot(1, 27) = {7, 0, 0, 0, 0, 0};     // finite-element model
    slot(1, 29) = {-1, -2, -3, -4, -5, -6};  // the stored total, not the sum of the rows
    positions_ = {0, 0, 0, 0, 0, 1.5707964f, -150, 0, 0, 0, 0, 0};
    gamma_ = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  }
  ~ConditionPrint() override {
    fio::close(lpu());
    run_batch_flags().BatchModeFlag = false;
  }

  struct Six {
    double* v;
    void operator=(std::initializer_list<double> x) { std::copy(x.begin(), x.end(), v); }
  };
  Six slot(int32_t ib, int32_t s) { return Six{forces_.data() + ((ib - 1) * kSlots + s - 1) * 6}; }

  static int32_t lpu() { return GET_INSTALL_PARAM(kPrintUnitParam); }
  std::string print() {
    fio::flush(lpu());
    return testing::read_file(dir_ / "print.lis");
  }
  std::string terminal() { return rt_->captured(); }
  // The result file, under its temporary name while it is open.
  bool result_file() const {
    return std::filesystem::exists(dir_ / "psc-DEMO.lis") ||
           std::filesystem::exists(dir_ / "psc-DEMO.lis.part");
  }

  void run(int32_t& ierr) {
    int32_t nikbdy = 0, nirbdy = 0, ngl = 0, nbody = 0, ifile = 0, iresu = 0, pair[2] = {0, 0};
    PRTSTACON(bodies_.data(), nikbdy, ikey_.data(), status_.data(), nirbdy, positions_.data(), nullptr,
              gamma_.data(), "DEMO    ", "        ", forces_.data(), index_.data(),
              elements_.data(), line_forces_.data(), ngl, kSlots, line_records_.data(),
              couplings_.data(), nbody, kDate, ifile, iresu, pair, lpu(), 6, ierr);
    EXPECT_EQ(nbody, 2);
    EXPECT_EQ(nikbdy, KeyData<const int32_t>(ikey_.data())[kNikbdy]);
    EXPECT_EQ(nirbdy, kBodyStatusWords);
    EXPECT_EQ(ngl, 2);
  }

  testing::ScopedRuntime rt_{"N\nN\n\n\n\n\n"};
  testing::TempDir dir_;
  std::vector<int32_t> ikey_, bodies_, status_, index_, line_records_;
  std::vector<double> forces_, gamma_;
  std::vector<int32_t> couplings_;
  std::vector<float> elements_, line_forces_, positions_;
};

const std::string kBargeSections =
    // general lines
    "\n\n\n      GENERAL LINE FORCES\n\n"
    "      Forces acting on BODY NO:   1 BODY_ID: BARGE   from individual lines\n"
    "      (Force components referred in global system)\n\n"
    "      LIN_SYS_ID   LIN-ID       FTOT        FX           FY           FZ\n"
    "        SPREAD     LINE1     0.10000E+04  0.60000E+03 -0.80000E+03  0.00000E+00\n"
    "        SPREAD     LINE2     0.50000E+03 -0.30000E+03  0.00000E+00  0.40000E+03\n"
    // couplings: the wire names the tug, the branch its branch point, the moment coupling
    // prints no force
    " \n \n"
    "     Coupling element forces for BARGE\n"
    "     ---------------------------------------\n"
    " \n"
    "     COUPL ID     BODY     FTOT       FX (kN)    FY (kN)    FZ (kN)\n"
    "               / BRANCH               /MX (kNm)  /MY (kNm)  /MZ (kNm)\n"
    "     --------  --------   ---------- ---------- ---------- ----------\n"
    "     WIRE1     TUG        0.100E+03  0.101E+03  0.102E+03  0.103E+03\n"
    "                                      0.104E+03  0.105E+03  0.106E+03\n"
    "     BRANCH    BP1        0.200E+03  0.201E+03  0.202E+03  0.203E+03\n"
    "                                      0.204E+03  0.205E+03  0.206E+03\n"
    "     TORQUE    TUG        0.000E+00  0.000E+00  0.000E+00  0.000E+00\n"
    "                                      0.304E+03  0.305E+03  0.306E+03\n"
    // positioning element and thruster
    " \n \n"
    "     Positioning element forces for BARGE\n"
    "     ---------------------------------------\n"
    " \n"
    "     ELEM. FTOT       FX         FY         FZ         MX         MY         MZ\n"
    "     NO.   (kN)       (kN)       (kN)       (kN)       (kNm)      (kNm)      (kNm)\n"
    "     ----- --------- ---------- ---------- ---------- ---------- ---------- ----------\n"
    "       1   0.400E+03  0.401E+03  0.402E+03  0.403E+03  0.404E+03  0.405E+03  0.406E+03\n"
    " \n \n"
    "     Thruster forces (incl. rudder) for BARGE\n"
    "     -------------------------------------------\n"
    " \n"
    "     THRU. FTOT       FX         FY         FZ         MX         MY         MZ\n"
    "     NO.   (kN)       (kN)       (kN)       (kN)       (kNm)      (kNm)      (kNm)\n"
    "     ----- --------- ---------- ---------- ---------- ---------- ---------- ---------\n"
    "       1   0.500E+03  0.501E+03  0.502E+03  0.503E+03  0.504E+03  0.505E+03  0.506E+03\n";

std::string table_head(const char* body, const char* axes) {
  return std::string(" \n \n     Static forces and moments on ") + body + "\n        in " + axes +
         " coordinate system\n"
         "     -------------------------------------\n"
         " \n"
         "                  FX (kN)     FY (kN)     FZ (kN)     MX (kNm)    MY (kNm)    MZ (kNm)\n"
         "                ----------- ----------- ----------- ----------- ----------- -----------\n";
}
std::string row(const char* label, const std::string& values) {
  std::string l(label);
  l.resize(11, ' ');
  return "     " + l + values + "\n";
}
const std::string kRule =
    "     ----------- ----------- ----------- ----------- ----------- ----------- -----------\n";

// A batch run, body axes: positions and every table in the print file, nothing on the terminal;
// the "Current" row sums the drag and small-body slots; the result file follows.
TEST_F(ConditionPrint, BatchInBodyAxes) {
  run_batch_flags().BatchModeFlag = true;
  batch_command_block().print_option = 0;
  int32_t ierr = 0;
  run(ierr);
  ASSERT_EQ(ierr, 0) << print();
  const std::string z = zeros();
  const std::string barge_table =
      table_head("BARGE", "LOCAL") + row("Drift W_wav", z) + row("Drift Swell", z) +
      row("Wind", "  0.1000E+01  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.2000E+01") +
      row("Current", "  0.1000E+02  0.2000E+02  0.3000E+02  0.0000E+00  0.0000E+00  0.0000E+00") +
      row("Munk moment", z) + row("Pos. elem.", z) + row("Thrusters", z) + row("Couplings", z) +
      row("Gen. line", z) + row("Stiffness", z) + row("Grav/buoy", z) + row("TiDep.Mass", z) +
      row("DEF-Volu.", z) + row("DEF-Curr.", z) + row("Specified", z) +
      row("External", "  0.0000E+00  0.0000E+00  0.0000E+00  0.5000E+01  0.0000E+00  0.0000E+00") +
      kRule +
      row("Total", " -0.1000E+01 -0.2000E+01 -0.3000E+01 -0.4000E+01 -0.5000E+01 -0.6000E+01");
  // The tug: no coupling section (its couplings flag is 0), only its table, no "External".
  const std::string tug_table = table_head("TUG", "LOCAL") + row("Drift W_wav", z) +
                                row("Drift Swell", z) + row("Wind", z) + row("Current", z) +
                                row("Munk moment", z) + row("Pos. elem.", z) +
                                row("Thrusters", z) + row("Couplings", z) + row("Gen. line", z) +
                                row("Stiffness", z) + row("Grav/buoy", z) + row("TiDep.Mass", z) +
                                row("DEF-Volu.", z) + row("DEF-Curr.", z) + row("Specified", z) +
                                kRule + row("Total", z);
  const std::string p = print();
  const std::size_t at = p.find("\n\n\n      GENERAL LINE FORCES");
  ASSERT_NE(at, std::string::npos) << p;
  EXPECT_NE(p.find("     BARGE      0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.9000E+02\n"),
            std::string::npos);
  EXPECT_EQ(p.substr(at), kBargeSections + barge_table + tug_table);
  EXPECT_EQ(terminal(), "");
  EXPECT_TRUE(result_file());
}

// Global axes: every six-vector of the table, the current sum included, turned by the body's
// rotation (a yaw of 90 degrees takes body x to global y).
TEST_F(ConditionPrint, BatchInGlobalAxes) {
  run_batch_flags().BatchModeFlag = true;
  batch_command_block().print_option = 1;
  int32_t ierr = 0;
  run(ierr);
  ASSERT_EQ(ierr, 0);
  const std::string p = print();
  EXPECT_NE(p.find(table_head("BARGE", "GLOBAL")), std::string::npos) << p;
  EXPECT_NE(p.find(row("Wind", "  0.0000E+00  0.1000E+01  0.0000E+00  0.0000E+00  0.0000E+00  0.2000E+01")),
            std::string::npos);
  EXPECT_NE(p.find(row("Current", " -0.2000E+02  0.1000E+02  0.3000E+02  0.0000E+00  0.0000E+00  0.0000E+00")),
            std::string::npos);
  EXPECT_NE(p.find(kRule + row("Total", "  0.2000E+01 -0.1000E+01 -0.3000E+01  0.5000E+01 -0.4000E+01 -0.6000E+01")),
            std::string::npos);
}

// Bodies coupled to the finite-element model: the extra row before the rule, no result file.
TEST_F(ConditionPrint, FiniteElementModelRowAndNoResultFile) {
  run_batch_flags().BatchModeFlag = true;
  ikey_[223 - 1] = 1;
  int32_t ierr = 0;
  run(ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NE(print().find(
                row("External", "  0.0000E+00  0.0000E+00  0.0000E+00  0.5000E+01  0.0000E+00  0.0000E+00") +
                row("GANTOR FEM", "  0.7000E+01  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00") +
                kRule),
            std::string::npos);
  EXPECT_FALSE(result_file());
}

// Interactive, answering No to both questions: the tables go to the terminal only (the body
// tables in global axes by default); the result file is written all the same.
TEST_F(ConditionPrint, InteractiveTablesOnTheTerminalOnly) {
  int32_t ierr = 0;
  run(ierr);
  ASSERT_EQ(ierr, 0) << print();
  const std::string t = terminal();
  EXPECT_NE(t.find("WRITE INITIAL POSITIONS TO PRINTFILE ?"), std::string::npos) << t;
  EXPECT_NE(t.find("     BARGE      0.0000E+00"), std::string::npos);
  EXPECT_NE(t.find(kBargeSections), std::string::npos) << t;
  EXPECT_NE(t.find(table_head("TUG", "GLOBAL")), std::string::npos);
  const std::string p = print();
  EXPECT_EQ(p.find("Initial position for all bodies"), std::string::npos) << p;
  EXPECT_EQ(p.find("forces"), std::string::npos) << p;
  EXPECT_TRUE(result_file());
}

// A coupling whose identifier cannot be found stops the print with the trace at 1000; no result
// file is written.
TEST_F(ConditionPrint, UnknownCouplingStopsThePrint) {
  run_batch_flags().BatchModeFlag = true;
  KeyData<const int32_t> key(ikey_.data());
  couplings_.resize(10 * kCouplingRecordWords, 0);
  bodies_[key.coupling_base() + 2 - 1] = 9;  // the barge's second coupling: a record, no name
  int32_t ierr = 0;
  run(ierr);
  EXPECT_EQ(ierr, -1);
  const std::string p = print();
  EXPECT_NE(p.find("PRTSTACON"), std::string::npos) << p;
  EXPECT_NE(p.find("1000"), std::string::npos);
  EXPECT_EQ(p.find("Positioning element forces"), std::string::npos);
  EXPECT_FALSE(result_file());
}

}  // namespace
}  // namespace vork
