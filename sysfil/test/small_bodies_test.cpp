// Small-body hydrodynamics: the main data, depth-dependent coefficients, soil penetration and
// the diffracted-wave application, read through the whole system file in both scans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;
using testing::body_group;
using testing::echo_line;
using testing::kLocation;
using testing::system_group;

std::string file(const std::string& bodies) { return system_group() + bodies + "END\n"; }

const std::string kMain = "SMAL BODY HYDR\nSmall body 1\nSmall body 2\n5\n1 2 3\n4 5 6\n7 8 9\n";
// A buoy (type 3) with the small-body group and the given sub-groups; a body after it shows by
// its clean read that both scans left the buoy on the same card.
std::string buoy(const std::string& sub_groups, const char* type = "3") {
  return body_group("BUOY", type, kLocation + kMain + sub_groups) +
         body_group("TUG", "1", kLocation);
}

// A depth table; card A holds the depth and four values, card B six. Every value is the depth
// times 10 plus its column, so that a row can be recognised wherever it is stored.
std::string depth_group(const std::vector<int>& depths, const char* zcoef = "1.5",
                        const char* idref = "2") {
  std::string s = "DEPT HYDR COEF\n" + std::to_string(depths.size()) + " " + zcoef + " " +
                  idref + "\n";
  for (int d : depths) {
    std::string a = std::to_string(d), b;
    for (int c = 1; c <= 4; ++c) a += " " + std::to_string(d * 10 + c);
    for (int c = 5; c <= 10; ++c) b += std::to_string(d * 10 + c) + (c < 10 ? " " : "");
    s += a + "\n" + b + "\n";
  }
  return s;
}
const std::string kSoil =
    "SOIL PENE\n2 2 2\n-1 -5 3 2.0 4 7\n0 1 -1 2 3\n-2 2 -2 3 4\n0 1 2 3\n-2 2 3 4\n10 20 30\n";

std::vector<float> table(const ReadRun& r, int32_t n) {
  const float* t = r.reals(kRsml);
  return std::vector<float>(t, t + n);
}

// The main data, a decreasing depth table stored increasing with all its columns, and the
// closed-cell soil model with both soil tables behind it.
TEST(SmallBody, MainDataDepthAndSoil) {
  const ReadRun r(file(buoy(depth_group({0, -1, -3}) + kSoil)));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const int32_t size = 22 + 33 + 10 + 8;
  EXPECT_EQ(r.key()[kNirsml], size);
  EXPECT_EQ(r.body(2)[kSmallBodyStart], size + 1);
  const std::vector<float> t = table(r, size);
  EXPECT_EQ(std::vector<float>(t.begin(), t.begin() + 10),
            (std::vector<float>{5, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(t[kSbDepthReference - 1], 1.5f);
  EXPECT_EQ(std::vector<float>(t.begin() + 11, t.begin() + 16),
            (std::vector<float>{-1, -5, 3, 2, 4}));
  EXPECT_EQ(std::vector<float>(t.begin() + 16, t.begin() + 22),
            (std::vector<float>{10, 20, 30, 0, 0, 0}));
  // Column c of the depth table: rows -3, -1, 0 after the reversal.
  for (int c = 0; c < 11; ++c) {
    for (int i = 0; i < 3; ++i) {
      const int d = std::vector<int>{-3, -1, 0}[i];
      EXPECT_EQ(t[kSbDepthTable - 1 + 3 * c + i], c == 0 ? d : d * 10 + c) << c << " " << i;
    }
  }
  const int32_t force = soil_force_word(3) - 1;
  EXPECT_EQ(std::vector<float>(t.begin() + force, t.begin() + force + 10),
            (std::vector<float>{-2, 0, 2, 1, -2, -1, 3, 2, 4, 3}));
  const int32_t capacity = soil_capacity_word(3, 2) - 1;
  EXPECT_EQ(std::vector<float>(t.begin() + capacity, t.begin() + capacity + 8),
            (std::vector<float>{-2, 0, 2, 1, 3, 2, 4, 3}));
  const BodyKeyRecord<const int32_t> b = r.body(1);
  EXPECT_EQ(b[kSmallBodyDepths], 3);
  EXPECT_EQ(b[kDepthReferenceCode], 2);
  EXPECT_EQ(b[kSoilModel], kClosedCell);
  EXPECT_EQ(b[kSoilForceDepths], 2);
  EXPECT_EQ(b[kSoilCapacityDepths], 2);
  EXPECT_EQ(b[kSmallBodyWord], 7);
  EXPECT_EQ(b[kApplicationStart], 0);
  EXPECT_EQ(r.status(1)[kSmallBodyStatus], 1);
}

// The soil tables follow the depth table whichever sub-group comes first.
TEST(SmallBody, SoilBeforeDepthStoresTheSameTable) {
  const ReadRun depth_first(file(buoy(depth_group({-2, -1, 0}) + kSoil)));
  const ReadRun soil_first(file(buoy(kSoil + depth_group({-2, -1, 0}))));
  ASSERT_EQ(depth_first.ierr(), 0) << depth_first.print();
  ASSERT_EQ(soil_first.ierr(), 0) << soil_first.print();
  EXPECT_EQ(table(soil_first, 73), table(depth_first, 73));
}

// The input echo of a decreasing table shows its rows in input order.
TEST(SmallBody, DepthEchoInInputOrder) {
  const ReadRun r(file(buoy(depth_group({0, -1}))), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const std::size_t first = r.print().find("\n       0.00  0.1000E+01 0.2000E+01");
  const std::size_t second = r.print().find("\n      -1.00  -.9000E+01 -.8000E+01");
  ASSERT_NE(first, std::string::npos) << r.print();
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_TRUE(r.printed(echo_line("REFERENCE FOR DEPTH DEPENDENCY", "IDREF", "  2 - CONSTANT")));
}

// The open structure reads neither capacity rows nor the stiffness card, yet counts the
// capacity words.
TEST(SmallBody, OpenStructureCountsCapacityWords) {
  const ReadRun r(file(buoy("SOIL PENE\n1 1 2\n-1 -5 3 2 4\n0 1 -1 2 3\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kNirsml], 22 + 5 + 8);
  EXPECT_EQ(r.body(1)[kSoilModel], kOpenStructure);
  EXPECT_EQ(r.body(2)[kSmallBodyStart], 36);
}

struct Case {
  const char* what;
  std::string sub_groups;
  int32_t ierr;
  std::vector<std::string> printed;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun r(file(buoy(c.sub_groups)));
    EXPECT_EQ(r.ierr(), c.ierr) << r.print();
    for (const std::string& t : c.printed) EXPECT_TRUE(r.printed(t)) << t << "\n" << r.print();
    EXPECT_FALSE(r.printed("ILLEGAL MAIN DATA GROUP")) << r.print();
  }
}

std::string trace(int32_t label) {
  return " *** ERROR RETURN FROM ROUTINE - RERSML\n *** AT OR NEAR LABEL " +
         std::string(label < 1000 ? " " : "") + std::to_string(label);
}

// The depth order rule from the third depth on, and the checks of the soil tables.
TEST(SmallBody, TableChecks) {
  const std::string order = "\n *** ERROR, depths must be increasing or decreasing\n";
  expect_cases({
      {"0, -1, -1 decreasing", depth_group({0, -1, -1}), 0, {}},
      {"-2, -1, -1 increasing", depth_group({-2, -1, -1}), -1, {order}},
      {"a negative horizontal friction", "SOIL PENE\n1 1 0\n-1 -5 3 2 4\n0 1 -1 2 -3\n", -1,
       {"HOR. FRIC. FORCE", "FRICH  = -3.000"}},
      {"a positive soil depth", "SOIL PENE\n1 1 0\n-1 -5 3 2 4\n1 1 -1 2 3\n", -1,
       {"\n *** ERROR *** DEPTHS SHOULD BE NEGATIVE\n"}},
      {"a negative suction start time",
       "SOIL PENE\n2 1 1\n-1 -5 3 2 4\n0 1 -1 2 3\n0 1 2 3\n10 -20 30\n", -1,
       {"SUCTION START TIME", "TSUCT  = -20.00"}},
      {"a soil lighter than water", "SOIL PENE\n1 1 0\n-1 -5 3 1.0 4\n0 1 -1 2 3\n", -1,
       {"\n *** ERROR, Soil density cannot be less than density of water.\n"}},
      {"a negative cavity area", "SOIL PENE\n11 1 0\n-1 -5 3 2 -4\n0 1 -1 2 3\n", -1,
       {"\n *** ERROR, Cross section area cannot negative.\n"}},
  });
}

// Repeated sub-groups are refused in both scans, so that the first scan never counts what the
// second would not store.
TEST(SmallBody, Refusals) {
  expect_cases({
      {"a second depth table", depth_group({0, -1}) + depth_group({0, -1}), -1,
       {"\n *** ERROR, SMALL VOLUME HYDRODYNAMIC DATA HAS BEEN READ PREVIOUSLY FOR THIS BODY\n",
        trace(8200)}},
      {"a second soil group",
       "SOIL PENE\n1 1 0\n-1 -5 3 2 4\n0 1 -1 2 3\nSOIL PENE\n1 1 0\n-1 -5 3 2 4\n0 1 -1 2 3\n", -1,
       {"\n *** ERROR, SOIL PENETRATIUON DATA HAS BEEN READ PREVIOUSLY FOR THIS BODY\n",
        trace(8300)}},
      {"a second application", "DIFF WAVE APPL\nWAVES\n3\nDIFF WAVE APPL\nWAVES\n3\n", -1,
       {"PREVIOUSLY FOR THIS BODY", trace(3010)}},
      {"one depth row missing its second card is a count mismatch",
       "DEPT HYDR COEF\n1 0 1\n0 1 2 3 4\n", -1, {}},
  });
  // A large-volume body of type 1 has no application.
  const ReadRun r(file(buoy("DIFF WAVE APPL\nWAVES\n3\n", "1")));
  EXPECT_EQ(r.ierr(), -1) << r.print();
  EXPECT_TRUE(r.printed(
      "\n *** ERROR, Diffracted wave application data NOT allowed for body type 1\n"));
  EXPECT_TRUE(r.printed(trace(3000)));
  // A second small-body group of one body.
  const ReadRun twice(file(body_group("BUOY", "3", kLocation + kMain + kMain)));
  EXPECT_EQ(twice.ierr(), -1) << twice.print();
  EXPECT_TRUE(twice.printed(trace(8200)));
}

// Negative main values are refused item by item; each is echoed with the error mark.
TEST(SmallBody, MainValueChecks) {
  const ReadRun r(file(body_group("BUOY", "3", kLocation +
                                  "SMAL BODY HYDR\nS\nS\n-5\n1 -2 3\n4 5 6\n7 8 -9\n")));
  EXPECT_EQ(r.ierr(), -3) << r.print();
  EXPECT_TRUE(r.printed("- SVOL   = -5.000")) << r.print();
  EXPECT_TRUE(r.printed("- SAM2   = -2.000"));
  EXPECT_TRUE(r.printed("- SC23   = -9.000"));
}

}  // namespace
}  // namespace vork
