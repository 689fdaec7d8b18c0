// The static result file: its name, the static and eigen parts as their record layouts give
// them, several parts in one run (an eigen part closes the file, a later part is appended), and
// a file that cannot be opened.
#include "programs/keplan/static_result_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include <filesystem>
#include <string>
#include <vector>

#include "dynamics/static_upward_calls.h"
#include "core/install.h"
#include "frame/defaults.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr FCStr kDate = "16-MAY-2013 11:51";
constexpr int32_t kLrec = kFixedBodyWords;

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// A keyword record: the text padded to the part's width.
std::string kw(std::string s, std::size_t width = 80) {
  s.resize(width, ' ');
  return s + "\n";
}

TEST(StaticResultFileName, IdentifiersSqueezedAndBlankOnesLeftOut) {
  const struct {
    const char* sys;
    const char* ini;
    const char* name;
  } cases[] = {
      {"DEMO    ", "INI1    ", "psc-DEMO-INI1.lis"},
      {"        ", "        ", "psc.lis"},
      {"DEMO    ", "        ", "psc-DEMO.lis"},
      {"        ", "INI1    ", "psc-INI1.lis"},
      {"  A  B  ", " C      ", "psc-A B-C.lis"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_result_file_name(FCStr(std::string_view(c.sys)),
                                      FCStr(std::string_view(c.ini))),
              c.name);
}

// Two bodies: the barge with one coupling, two positioning elements, a thruster and a specified
// force, the buoy without elements. Print on the print unit, terminal captured.
class ResultFile : public ::testing::Test {
 protected:
  ResultFile() : bodies_(2 * kLrec, 0), ikey_(kKeyWords, 0), index_(14, 0) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(lpu(), "print.lis", spec);
    int32_t ierr = 0;
    NS_INIT(1, ierr);
    NS_CREATE(1, 4, 2, 0, ierr);
    int32_t index = 0;
    NS_ADD_ID("BARGE", index, 1, ierr);
    NS_ADD_ID("BUOY", index, 1, ierr);
    KeyData<int32_t>(ikey_.data()).bodies() = 2;
    BodyKeyRecord<int32_t> barge(bodies_.data(), kLrec, 1);
    barge[kBodyType] = 1;
    barge[kPositioningElements] = 2;
    barge[kAttachedCouplings] = 1;
    barge[kThrusterCount] = 1;
    barge[kSpecForceCount] = 1;
    BodyKeyRecord<int32_t>(bodies_.data(), kLrec, 2)[kBodyType] = 3;
    // The index: start, then couplings, positioning elements, thrusters, general lines,
    // specified and external forces.
    const int32_t idx[14] = {1, 1, 2, 1, 0, 1, 0, 36, 0, 0, 0, 0, 0, 0};
    std::copy(idx, idx + 14, index_.begin());
    // Record r (from 1, stored order) holds r + 0.1 k in its value k (from 0).
    for (int r = 1; r <= 5; ++r)
      for (int k = 0; k < 7; ++k) elements_.push_back(static_cast<float>(r + 0.1 * k));
  }
  ~ResultFile() override { fio::close(lpu()); }

  static int32_t lpu() { return GET_INSTALL_PARAM(kPrintUnitParam); }
  static int32_t term() { return 6; }
  static std::string file() { return "psc-DEMO-INI1.lis"; }
  std::string print() {
    fio::flush(lpu());
    return testing::read_file(dir_ / "print.lis");
  }
  // What the run wrote: the temporary file while it is open, else the file of the name.
  std::string contents() {
    fio::flush(GET_INSTALL_PARAM(kStaticResultParam));
    const auto part = dir_ / (file() + ".part");
    return testing::read_file(std::filesystem::exists(part) ? part : dir_ / file());
  }

  void static_part(int32_t& ierr) {
    const float positions[12] = {1, 2, -3, 0, 0, 1.5707964f, 0, 0, 0, 0, 0, 0};
    const double forces[24] = {1, 2, 3, 4, 5, 6, -1000, 0, 0, 0, 0, 2.5e-4};
    PRT_PSCFILE(bodies_.data(), kLrec, ikey_.data(), positions, nullptr, 2, forces, index_.data(),
                elements_.data(), "DEMO    ", "INI1    ", kDate, lpu(), term(), ierr);
  }
  // The eigen part of body ib with n equations: period of mode m (from 0) 10 m + 10.5, the
  // eigenvector 1 on the diagonal and -0.25 just above it.
  // Every degree of freedom of every body takes part unless `flags` says otherwise.
  void eigen_part(int32_t ib, int32_t n, int32_t& ierr,
                  std::vector<int32_t> flags = std::vector<int32_t>(12, 1),
                  std::vector<float> given_periods = {}) {
    std::vector<float> periods(n), vectors(n * n, 0.0f);
    for (int32_t m = 0; m < n; ++m) {
      periods[m] = given_periods.empty() ? 10.0f * m + 10.5f : given_periods[m];
      vectors[m * n + m] = 1.0f;
      if (m > 0) vectors[m * n + m - 1] = -0.25f;
    }
    // translations [L], rotations [rad] (1, 2 and 5 degrees)
    const float excursions[6] = {1.0f, 2.0f, 0.5f, 0.017453292f, 0.034906585f, 0.087266463f};
    PRT_PSCFILE2(bodies_.data(), kLrec, ib, n, flags.data(), periods.data(), vectors.data(), excursions,
                 "DEMO    ", "INI1    ", kDate, lpu(), term(), ierr);
  }

  testing::ScopedRuntime rt_;
  testing::TempDir dir_;
  std::vector<int32_t> bodies_, ikey_, index_;
  std::vector<float> elements_;
};

const std::string kStaticPart =
    kw("VORK_PSC_FILE") + "16-MAY-2013 11:51\n" + kw("'FILEPART") + "SFOR \n" + kw("'NBDY") +
    "  2\n" + kw("'IBDY") + "  1\n" + kw("'CHBDY") + "BARGE   \n" +
    kw("'  XGLOB        YGLOB        ZGLOB          PHI        THETA          PSI") +
    "  0.10000E+01  0.20000E+01 -0.30000E+01  0.00000E+00  0.00000E+00  0.90000E+02\n" +
    kw("'  NELM   NCPL   NTHR  NGLIN   NSPF   NXFO") +
    "      2      1      1      0      1      0\n" + kw("'Body forces") + "  2\n" +
    "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
    " -0.10000E+04  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.25000E-03\n" +
    kw("'Element forces") +
    // the positioning elements (records 2 and 3), the coupling (1), thruster (4), specified (5)
    "  0.20000E+01  0.21000E+01  0.22000E+01  0.23000E+01  0.24000E+01  0.25000E+01  0.26000E+01\n"
    "  0.30000E+01  0.31000E+01  0.32000E+01  0.33000E+01  0.34000E+01  0.35000E+01  0.36000E+01\n"
    "  0.10000E+01  0.11000E+01  0.12000E+01  0.13000E+01  0.14000E+01  0.15000E+01  0.16000E+01\n"
    "  0.40000E+01  0.41000E+01  0.42000E+01  0.43000E+01  0.44000E+01  0.45000E+01  0.46000E+01\n"
    "  0.50000E+01  0.51000E+01  0.52000E+01  0.53000E+01  0.54000E+01  0.55000E+01  0.56000E+01\n" +
    kw("'IBDY") + "  2\n" + kw("'CHBDY") + "BUOY    \n" +
    kw("'  XGLOB        YGLOB        ZGLOB          PHI        THETA          PSI") +
    "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n" +
    kw("'  NELM   NCPL   NTHR  NGLIN   NSPF   NXFO") +
    "      0      0      0      0      0      0\n" + kw("'Body forces") + "  2\n" +
    "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
    "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n" +
    kw("'Element forces") + " \n \n";

// The first part of a run rewrites a file left by an earlier run; a second static part follows
// the first. The earlier file stays whole until the close gives the new one its name.
TEST_F(ResultFile, StaticPartsFollowOneAnother) {
  const std::string earlier = std::string(5000, 'x') + "\n";
  testing::write_file(dir_ / file(), earlier);
  int32_t ierr = 0;
  static_part(ierr);
  ASSERT_EQ(ierr, 0) << print();
  EXPECT_TRUE(static_result_file_open());
  EXPECT_EQ(contents(), kStaticPart);
  static_part(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(contents(), kStaticPart + kStaticPart);
  EXPECT_EQ(testing::read_file(dir_ / file()), earlier);
  EXPECT_TRUE(close_static_result_file(lpu()));
  EXPECT_FALSE(static_result_file_open());
  EXPECT_FALSE(std::filesystem::exists(dir_ / (file() + ".part")));
  EXPECT_EQ(testing::read_file(dir_ / file()), kStaticPart + kStaticPart);
  // Closing again finds nothing to do.
  EXPECT_TRUE(close_static_result_file(lpu()));
}

// Eight equations give a group of six modes and one of two; the file is closed after the part,
// and a static part written afterwards is appended to it.
TEST_F(ResultFile, EigenPartThenStaticPart) {
  int32_t ierr = 0;
  eigen_part(1, 8, ierr);
  ASSERT_EQ(ierr, 0) << print();
  EXPECT_FALSE(static_result_file_open());
  const auto row = [](const char* dof, const char* excursion, const char* unit,
                      const char* values) { return kw(std::string("BARGE   ") + dof + " " +
                                                      excursion + unit + values, 81); };
  const std::string eigen =
      kw("VORK_PSC_FILE", 81) + "16-MAY-2013 11:51\n" + kw("'FILEPART", 81) + "EIVA \n" +
      kw("'IBDY   IBDTYP", 81) + "  1       1\n" +
      kw("'Natural periods in top row with corresponding eigen vectors below", 81) +
      "Body    Mode  Excursion  10.50    20.50    30.50    40.50    50.50    60.50\n"
      // the first item " ------- " cut to 8 characters, the others whole
      "'------------ --------- ------- -------  -------  -------  -------  ------- \n" +
      row("SURGE", "1.00", "(m)  ", "   1.00    -0.25     0.00     0.00     0.00     0.00") +
      row("SWAY ", "2.00", "(m)  ", "   0.00     1.00    -0.25     0.00     0.00     0.00") +
      row("HEAVE", "0.50", "(m)  ", "   0.00     0.00     1.00    -0.25     0.00     0.00") +
      row("ROLL ", "1.00", "(deg)", "   0.00     0.00     0.00     1.00    -0.25     0.00") +
      row("PITCH", "2.00", "(deg)", "   0.00     0.00     0.00     0.00     1.00    -0.25") +
      row("YAW  ", "5.00", "(deg)", "   0.00     0.00     0.00     0.00     0.00     1.00") +
      "Body    Mode  Excursion  70.50    80.50\n"
      "'------------ --------- ------- ------- \n" +
      row("SURGE", "1.00", "(m)  ", "   0.00     0.00") +
      row("SWAY ", "2.00", "(m)  ", "   0.00     0.00") +
      row("HEAVE", "0.50", "(m)  ", "   0.00     0.00") +
      row("ROLL ", "1.00", "(deg)", "   0.00     0.00") +
      row("PITCH", "2.00", "(deg)", "   0.00     0.00") +
      row("YAW  ", "5.00", "(deg)", "  -0.25     0.00");
  EXPECT_EQ(contents(), eigen);
  static_part(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(static_result_file_open());
  EXPECT_EQ(contents(), eigen + kStaticPart);
}

// A body of three degrees of freedom lists surge, sway and heave only. Its rows of the eigen
// vectors and its excursions follow those of the body before it (here surge and heave of the
// barge), as the equations of the eigen problem run over all bodies.
TEST_F(ResultFile, SmallVolumeBodyHasThreeRows) {
  int32_t ierr = 0;
  eigen_part(2, 5, ierr, {1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1});
  ASSERT_EQ(ierr, 0);
  const std::string c = contents();
  EXPECT_NE(c.find("  2       3\n"), std::string::npos) << c;
  EXPECT_NE(c.find("\nBUOY    SURGE 0.50(m)     0.00     0.00     1.00    -0.25     0.00"),
            std::string::npos) << c;
  EXPECT_NE(c.find("\nBUOY    HEAVE 0.03(m)     0.00     0.00     0.00     0.00     1.00"),
            std::string::npos) << c;
  EXPECT_EQ(c.find("ROLL"), std::string::npos);
  EXPECT_EQ(c.find("YAW"), std::string::npos);
}

// Long natural periods keep a blank before them, so that the header still splits into its words
// and the periods: 999.99 fills F7.2 with its blank; 1000 s and more, and one too long for F8.2,
// take the width they need.
TEST_F(ResultFile, LongPeriodsStaySeparable) {
  int32_t ierr = 0;
  const std::vector<float> periods = {1000.0f, 999.99f, 12345.67f, 123456.7f};
  eigen_part(1, 4, ierr, std::vector<int32_t>(12, 1), periods);
  ASSERT_EQ(ierr, 0) << print();
  const std::string c = contents();
  const std::size_t at = c.find("Body    Mode  Excursion");
  ASSERT_NE(at, std::string::npos) << c;
  std::istringstream header(c.substr(at, c.find('\n', at) - at));
  std::string body, mode, excursion;
  header >> body >> mode >> excursion;
  EXPECT_EQ(excursion, "Excursion");
  for (const float p : periods) {
    double v = 0;
    ASSERT_TRUE(header >> v) << c;
    EXPECT_NEAR(v, p, 0.01) << c;
  }
  EXPECT_EQ(c.find('*'), std::string::npos) << c;
  // A period that fits keeps the layout: the first in F7.2 right after the word.
  ierr = 0;
  eigen_part(1, 1, ierr, std::vector<int32_t>(12, 1), {999.99f});
  EXPECT_NE(contents().find("Body    Mode  Excursion 999.99\n"), std::string::npos);
}

// A body identifier that cannot be found leaves the part unfinished, the file closed and the
// trace of the routine.
TEST_F(ResultFile, EigenPartOfAnUnknownBody) {
  int32_t ierr = 0;
  eigen_part(1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  const std::string before = contents();
  std::vector<int32_t> more(3 * kLrec, 0);
  bodies_ = more;
  eigen_part(3, 2, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(static_result_file_open());
  const std::string c = contents();
  EXPECT_EQ(c.substr(0, before.size()), before);
  EXPECT_EQ(c.find("Body    Mode", before.size()), std::string::npos);
  EXPECT_NE(print().find("PRT_PSCFILE2"), std::string::npos);
  EXPECT_NE(print().find("8000"), std::string::npos);
}

// A file that cannot be opened: the two lines in the print file and, outside batch mode, on the
// terminal; IERR -1.
TEST_F(ResultFile, FileThatCannotBeOpened) {
  std::filesystem::create_directory(dir_ / file());
  const std::string lines =
      "\n *** ERROR in routine PRT_PSCFILE\n\n *** ERROR ** CANNOT OPEN FILE psc-DEMO-INI1.lis: "
      "Is a directory\n";
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch);
    run_batch_flags().BatchModeFlag = batch;
    const std::size_t seen = rt_->captured().size();
    int32_t ierr = 0;
    static_part(ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_FALSE(static_result_file_open());
    EXPECT_EQ(rt_->captured().find(lines, seen) != std::string::npos, !batch) << rt_->captured();
    EXPECT_EQ(occurrences(print(), lines), batch ? 2u : 1u);
  }
}

}  // namespace
}  // namespace vork
