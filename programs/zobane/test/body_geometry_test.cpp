// The body geometry reader on small system description files: two bodies with their curves
// among the groups that it passes over, and one file per failure it must refuse.
#include "programs/zobane/body_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kLpu = 4;
constexpr int32_t kWords = 20000;

const std::string kSystem =
    "SYST DESC VORK\n"
    "Two barges side by side\n"
    "with their outlines\n"
    "for the snapshots\n"
    "m s Mg 9.81 1.025\n"
    "150.0\n";

std::string body(const std::string& name, const std::string& groups) {
  return "BODY DATA SPEC\n" + name + "\nA barge\nof steel\nmoored\n1 0\n" + groups;
}

class BodyGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(kLpu, "print.lis", spec), 0);
    int32_t ierr = 0, p = 0;
    NS_FREE_ALL();
    NS_INIT(29, ierr);
    NS_CREATE(1, 2, 2, 0, ierr);
    NS_ADD_ID("BARGE1", p, 1, ierr);
    NS_ADD_ID("BARGE2", p, 1, ierr);
    ASSERT_EQ(ierr, 0);
  }
  int32_t read(const std::string& file, int32_t nb = 2) {
    testing::write_file(dir_ / "sys-DEMO.dat", file);
    int32_t ifile = 1, iresu = 0, ierr = 0;
    // A fresh data base for each reading.
    DMSOPN(block_.data(), kWords, 1000, 1, kLpu, ierr);
    const TestPrintSelection tp;
    // "Change default file name ?" is answered no.
    rt_->set_input("n\n");
    REGEOM(block_.data(), reinterpret_cast<float*>(block_.data()), ipdms_.data(), "DEMO", "A1",
           nb, ifile, iresu, 1, 6, tp, kLpu, ierr);
    return ierr;
  }
  std::string print() {
    fio::flush(kLpu);
    return testing::read_file(dir_ / "print.lis");
  }
  std::vector<int32_t> ints(int32_t n) {
    const int32_t k = DMS_INQUIRE(block_.data(), n, 1);
    const int32_t* a = block_.data() + ipdms_[n - 1] - 1;
    return std::vector<int32_t>(a, a + k);
  }
  std::vector<float> reals(int32_t n) {
    const int32_t k = DMS_INQUIRE(block_.data(), n, 1);
    const float* a = reinterpret_cast<const float*>(block_.data()) + ipdms_[n - 1] - 1;
    return std::vector<float>(a, a + k);
  }

  testing::ScopedRuntime rt_;
  testing::TempDir dir_;
  WorkspaceBlock block_{kWords};
  std::vector<int32_t> ipdms_ = std::vector<int32_t>(1000, 0);
};

TEST_F(BodyGeometry, TwoBodiesAmongOtherGroups) {
  const std::string file =
      kSystem +
      body("BARGE1",
           "BODY LOCA DATA\n0.0 0.0 0.0 0.0 0.0 0.0\n"
           "BODY GEOM DATA\n"
           "CURV DATA\n-50.0 -10.0 0.0\n50.0 -10.0 0.0\n50.0 10.0 0.0\n"
           "CURV DATA\n0 0 0\n0 0 5.5\n"
           "BODY MASS DATA\nMASS COEF\n1.0e7 0 0\n") +
      body("BARGE2",
           "BODY LOCA DATA\n80.0 0.0 0.0 0.0 0.0 0.0\n"
           "BODY GEOM DATA\nCURV DATA\n1 2 3\n4 5 6\n") +
      "ENVI IDEN\nCALM\nEND\n";
  ASSERT_EQ(read(file), 0) << print();
  // Body 1 holds curves 1 and 2, body 2 curve 3; curves of 3, 2 and 2 points.
  EXPECT_EQ(ints(kCurvesOfBody), std::vector<int32_t>({1, 3, 4}));
  EXPECT_EQ(ints(kPointsOfCurve), std::vector<int32_t>({1, 4, 6, 8}));
  EXPECT_EQ(reals(kCurvePoints),
            std::vector<float>({-50, -10, 0, 50, -10, 0, 50, 10, 0, 0, 0, 0, 0, 0, 5.5f, 1, 2, 3,
                                4, 5, 6}));
  // The other groups pass without a message.
  EXPECT_EQ(print().find("ERROR"), std::string::npos) << print();
  EXPECT_FALSE(fio::is_connected(42)) << "the file is closed";
}

TEST_F(BodyGeometry, BodiesWithoutGeometry) {
  ASSERT_EQ(read(kSystem + body("BARGE1", "") + body("BARGE2", "") + "END\n"), 0) << print();
  EXPECT_EQ(ints(kCurvesOfBody), std::vector<int32_t>({1, 1, 1}));
  EXPECT_EQ(ints(kPointsOfCurve), std::vector<int32_t>({1}));
  EXPECT_TRUE(reals(kCurvePoints).empty());
}

// One file per refusal: each fails with -1, the message and the label of its step.
TEST_F(BodyGeometry, Refusals) {
  const std::string curve = "BODY GEOM DATA\nCURV DATA\n0 0 0\n1 1 1\n";
  struct Row {
    std::string file;
    std::vector<std::string> lines;
    int32_t label;
  };
  const std::vector<Row> rows = {
      {"BODY DATA SPEC\nBARGE1\nEND\n",
       {" *** ERROR ***  FIRST INPUT CARD SHOULD BE : SYST DESC VORK"}, 8040},
      // A third body group in a system of two bodies.
      {kSystem + body("BARGE1", "") + body("BARGE2", "") + body("BARGE3", curve) + "END\n",
       {"*** ERROR, BODY <BARGE3  > HAS BEEN FOUND ON SYSFIL",
        "           THE RESULTS HOLD ONLY   2 BODIES"},
       2000},
      {kSystem + body("BARGE1", "") + body("TUG", curve) + "END\n",
       {"*** ERROR, BODY <TUG     > HAS BEEN FOUND ON SYSFIL",
        "           EXPECTED BODY IS <BARGE2  >"},
       2100},
      {kSystem + curve + body("BARGE1", "") + "END\n",
       {"*** ERROR, GEOMETRY DATA SHOULD BE READ WITHIN A BODY DESCRIPTION"}, 3000},
      // A second geometry section of one body is read at the top level.
      {kSystem + body("BARGE1", curve + "BODY MASS DATA\n" + curve) + "END\n",
       {"*** ERROR, GEOMETRY DATA SHOULD BE READ WITHIN A BODY DESCRIPTION"}, 3000},
      // Another group ends the section: a curve after it is outside.
      {kSystem + body("BARGE1", curve + "BODY MASS DATA\nCURV DATA\n0 0 0\n1 1 1\n") + "END\n",
       {"*** ERROR, GEOMETRY DATA SHOULD BE READ WITHIN A BODY DESCRIPTION"}, 3000},
      {kSystem + body("BARGE1", "BODY GEOM DATA\nCURV DATA\n1 2 3\n") + "END\n",
       {"*** ERROR, CURVE NO.   1 CONTAINS ONLY  1 POINTS",
        "*** ERROR,   1 ERRORS DETECTED DURING READING OF SYSTEM DESCRIPTION FILE"},
       600},
      // Point cards that are not three numbers: counted in the first pass.
      {kSystem + body("BARGE1", "BODY GEOM DATA\nCURV DATA\n1 2 3\n4 5\n7 8 9\nCURV DATA\n"
                                "1 2 3\n4 x 6\n") + "END\n",
       {"*** ERROR,   2 ERRORS DETECTED DURING READING OF SYSTEM DESCRIPTION FILE"}, 400},
      {kSystem + body("BARGE1", curve), {" *** ERROR ***  END OF FILE "}, 2600},
      {kSystem + body("BARGE1", ""), {" *** ERROR ***  END OF FILE "}, 2500},
      {kSystem, {" *** ERROR ***  END OF FILE "}, 500},
  };
  for (const Row& row : rows) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(kLpu, "print.lis", spec), 0);
    EXPECT_EQ(read(row.file), -1) << row.lines[0];
    const std::string p = print();
    for (const std::string& line : row.lines)
      EXPECT_NE(p.find("\n" + line + "\n"), std::string::npos) << line << "\n" << p;
    fio::Rec label;
    label.A("AT OR NEAR LABEL").I(row.label, 5);
    EXPECT_NE(p.find(label.str()), std::string::npos) << row.label << "\n" << p;
    EXPECT_FALSE(fio::is_connected(42));
  }
}

}  // namespace
}  // namespace vork
