// Distributed element forces with their depth tables and diffracted-wave application entries,
// and the diffracted-wave export of a body, read through the whole system file in both scans.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/packing.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;
using testing::body_group;
using testing::echo_line;
using testing::kLocation;
using testing::system_group;

std::string file(const std::string& bodies) { return system_group() + bodies + "END\n"; }

// A barge with the given sub-groups and a tug after it, whose clean read shows that both scans
// left the barge on the same card.
std::string barge(const std::string& groups) {
  return body_group("BARGE", "1", kLocation + groups) + body_group("TUG", "1", kLocation);
}
std::string group(const std::string& sub_groups) {
  return "DIST ELEM FORC\nDist text 1\nDist text 2\n" + sub_groups;
}
// A slender element of four strips from (0, 0, 0) to (10, 0, 0) in the xz-plane's normal
// direction y, and a fixed body element at (0, 0, -1) with its x axis along y.
const std::string kSlender = "SLEN ELEM\n0.5 10 1 1 4 4\n0 0 0 10 0 0 0 1 0\n1 2 3 4 5 6 7 8 9\n";
const std::string kFixed = "FIXE BODY ELEM\n2 20 1 1 1\n0 0 -1 0 1 -1 0 0 0\n"
                           "11 12 13 14 15 16 17 18 19\n";
// A depth table given with decreasing vertical positions 0, -1.
const std::string kDepth = "DEPT HYDR COEF\n2 0.5\n0 1 2 3 4\n5 6 7 8 9 10\n"
                           "-1 11 12 13 14\n15 16 17 18 19 20\n";

template <class T>
std::vector<T> words(const T* p, int n) {
  return std::vector<T>(p, p + n);
}

// Two elements, the first with a depth table: the element records, the depth index and its
// table stored increasing, the counts of the key data and the body record.
TEST(DistributedElements, ElementsAndDepthTable) {
  const ReadRun r(file(barge(group(kSlender + kDepth + kFixed))));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const KeyData<const int32_t> k = r.key();
  EXPECT_EQ(k[kNikdhf], 16);
  EXPECT_EQ(k[kNirdhf], 40);
  EXPECT_EQ(k[kDepthIndexSize], 3);
  EXPECT_EQ(k[kDepthRealSize], 23 + 1);
  EXPECT_EQ(k[kElementFrameSize], 18);
  EXPECT_EQ(k[kDistGroupCount], 1);
  EXPECT_EQ(k[kDistGroupsRead], 1);
  EXPECT_EQ(words(r.ints(kKdhf), 16),
            (std::vector<int32_t>{4, 1, 1, 0, 1, 4, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0}));
  EXPECT_EQ(words(r.reals(kRdhf), 20),
            (std::vector<float>{0.5, 10, 0, 0, 0, 10, 0, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(words(r.ints(kDepthIndexArray), 3), (std::vector<int32_t>{2, 1, 1}));
  EXPECT_EQ(words(r.reals(kDepthRealArray), 23),
            (std::vector<float>{0.5, -1, 0, 11, 1, 12, 2, 13, 3, 14, 4, 15, 5, 16, 6, 17, 7, 18, 8,
                                19, 9, 20, 10}));
  const BodyKeyRecord<const int32_t> b = r.body(1);
  EXPECT_EQ(b[kDistElementCount], 2);
  EXPECT_EQ(b[kDepthTableCount], 1);
  EXPECT_EQ(b[kDistGroupCountOfBody], 1);
  EXPECT_EQ(b[kWaveParticleModel], 1);
  EXPECT_EQ(b[kApplicationStart], 0);
  EXPECT_EQ(words(r.ints(kDistGroupArray), 2), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(r.status(1)[kDistElementStatus], 1);
  EXPECT_EQ(r.body(2)[kDistIntStart], 17);
  EXPECT_EQ(r.body(2)[kDistRealStart], 41);
  EXPECT_EQ(r.body(2)[kElementFrameStart], 19);
}

// The local frames: each element's matrix (rows x, y, z in body axes, stored column by
// column) takes the element's axis into (L, 0, 0) and its reference point into the local
// xy-plane, on the positive y side.
TEST(DistributedElements, LocalFrames) {
  const ReadRun r(file(barge(group(kSlender + kFixed))));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const float* t = r.reals(kElementFrameArray);
  const float* e = r.reals(kRdhf);
  for (int i = 0; i < 2; ++i) {
    const float* el = e + 20 * i;
    const float* m = t + 9 * i;
    float d[3], q[3];
    for (int c = 0; c < 3; ++c) {
      d[c] = el[kElEnd2 - 1 + c] - el[kElEnd1 - 1 + c];
      q[c] = el[kElReference - 1 + c] - el[kElEnd1 - 1 + c];
    }
    auto local = [&](const float (&v)[3], int row) {
      return m[row] * v[0] + m[3 + row] * v[1] + m[6 + row] * v[2];
    };
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_NEAR(local(d, 0), length, 1e-5) << i;
    EXPECT_NEAR(local(d, 1), 0, 1e-5);
    EXPECT_NEAR(local(d, 2), 0, 1e-5);
    EXPECT_GT(local(q, 1), 0);
    EXPECT_NEAR(local(q, 2), 0, 1e-5);
  }
}

// Two groups of one body and one of the next: the second group's elements follow the first's,
// the per-group words of array 99 and the starts of the next body follow all of them.
TEST(DistributedElements, GroupsOfTwoBodies) {
  const ReadRun r(file(body_group("BARGE", "1", kLocation + group(kSlender + kDepth) +
                                                    group("HLA EXPO\nDist export\n" + kFixed)) +
                       body_group("TUG", "1", kLocation + group(kFixed))));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kDistGroupCount], 3);
  EXPECT_EQ(r.key()[kDistGroupsRead], 3);
  EXPECT_EQ(r.body(1)[kDistElementCount], 2);
  EXPECT_EQ(r.body(1)[kDistGroupCountOfBody], 2);
  EXPECT_EQ(r.body(2)[kDistIntStart], 17);
  EXPECT_EQ(r.body(2)[kDistRealStart], 41);
  EXPECT_EQ(r.body(2)[kDepthIndexStart], 4);
  EXPECT_EQ(r.body(2)[kElementFrameStart], 19);
  // The second group's element was read after "HLA EXPO".
  EXPECT_EQ(r.ints(kKdhf)[8 + kElHlaExport - 1], 1);
  EXPECT_EQ(r.ints(kKdhf)[kElHlaExport - 1], 0);
  // Array 99: two words per group, IKEY(219) groups per body.
  EXPECT_EQ(words(r.ints(kDistGroupArray), 8), (std::vector<int32_t>{1, 0, 1, 1, 0, 0, 1, 0}));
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
    const ReadRun r(file(barge(group(c.sub_groups))));
    EXPECT_EQ(r.ierr(), c.ierr) << r.print();
    for (const std::string& t : c.printed) EXPECT_TRUE(r.printed(t)) << t << "\n" << r.print();
  }
}
std::string trace(int32_t label) {
  return " *** ERROR RETURN FROM ROUTINE - REDHF\n *** AT OR NEAR LABEL " + std::to_string(label);
}
std::string slender(const std::string& card1) {
  return "SLEN ELEM\n" + card1 + "\n0 0 0 1 0 0 0 1 0\n0 0 0 0 0 0 0 0 0\n";
}
std::string fixed(const std::string& card1) {
  return "FIXE BODY ELEM\n" + card1 + "\n0 0 0 1 0 0 0 1 0\n0 0 0 0 0 0 0 0 0\n";
}

// The wave particle model: up to 4 for a slender element of two or more strips, else up to 2.
TEST(DistributedElements, WaveParticleModel) {
  expect_cases({
      {"model 3 with one strip", slender("1 1 1 1 3 1"), -1, {"Illegal value", " Reason : NSTRIP"}},
      {"model 3 with two strips", slender("1 1 1 1 3 2"), 0, {}},
      {"model 4 with two strips", slender("1 1 1 1 4 2"), 0, {}},
      {"model 5 with two strips", slender("1 1 1 1 5 2"), -1, {"Illegal value"}},
      {"model 3 for a fixed body element", fixed("1 1 1 1 3"), -1, {"Illegal value"}},
      {"model -1", fixed("1 1 1 1 -1"), -1, {"Illegal value"}},
  });
  const ReadRun r(file(barge(group(slender("1 1 5 1 2 2") + fixed("1 1 1 1 0") +
                                   fixed("1 1 1 1 0")))));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const int32_t* ints = r.ints(kKdhf);
  EXPECT_EQ(ints[kElForceToSurface - 1], 1);  // 5 clamped without a message
  EXPECT_EQ(ints[8 + kElForceToSurface - 1], 0);
  EXPECT_EQ(ints[16 + kElForceToSurface - 1], 0);
  EXPECT_EQ(r.count(" *** WARNING *** Distributed element force\n"), 2u);
  EXPECT_TRUE(r.printed(" ELEMENT  2 IFOADD is set to ZERO because IWDHF = 0\n"));
  EXPECT_TRUE(r.printed(" ELEMENT  3 IFOADD is set to ZERO because IWDHF = 0\n"));
  EXPECT_TRUE(r.printed("!    WITH   2 WARNINGS AND   0 ERRORS"));
  EXPECT_EQ(r.body(1)[kWaveParticleModel], 1);
}

TEST(DistributedElements, Refusals) {
  expect_cases({
      {"a depth table before any element", kDepth, -1,
       {"\n *** ERROR *** Depth dependent hydr. coef.\n               must be associated with    \n",
        trace(8300)}},
      {"two depth tables for one element", kSlender + kDepth + kDepth, -1,
       {"               have been read previously    \n               for this element.\n",
        trace(8400)}},
      {"a depth table of one depth", kSlender + "DEPT HYDR COEF\n1 0\n0 1 2 3 4\n5 6 7 8 9 10\n",
       -1, {"Number of depths"}},
      {"vertical positions out of order",
       kSlender + "DEPT HYDR COEF\n3 0\n0 1 1 1 1\n1 1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1 1\n"
                  "-1 1 1 1 1\n1 1 1 1 1 1\n",
       -1,
       {"\n *** ERROR, Vert. pos. must be increasing           or decreasing           \n"}},
      {"an application before any element", "DIFF WAVE APPL\nWAVES\n3\n4\n", -1,
       {"\n *** ERROR *** DIFFRACTED WAVE APPLICATION data\n"
        "               must be related to SLENDER ELEMENT\n               or to FIXED BODY ELEMENT.\n",
        trace(8450)}},
      {"two applications after one element",
       kFixed + "DIFF WAVE APPL\nWAVES\n3\nDIFF WAVE APPL\nWAVES\n3\n", -1, {trace(8450)}},
      // Coinciding points cost a second error when the element's frame cannot be made.
      {"coinciding end points", "SLEN ELEM\n1 1 1 1 2 2\n1 0 0 1 0 0 0 1 0\n0 0 0 0 0 0 0 0 0\n", -2,
       {"\n     *** ERROR - WRONG INPUT ***\n     Element end points are identical\n"}},
      {"a fixed body element's x point in its origin",
       "FIXE BODY ELEM\n1 1 1 1 1\n1 2 3 1 2 3 0 1 0\n0 0 0 0 0 0 0 0 0\n", -2,
       {"     Point defining x-axis is in origo\n"}},
      {"no strips", slender("1 1 1 1 2 0"), -1, {"NUMBER OF STRIPS"}},
  });
}

// A body with the diffracted-wave points 3 and 4 that the applications refer to.
std::string waves_body() {
  auto point = [](int p) {
    return "FIRS ORDE DIFF\nDiff\nDiff\n" + std::to_string(p) +
           "\n0 0 -5\n1 2 1\nWAVE DIRE DIFF\n1 0\nWAVE FREQ DIFF\n1 0.5\n2 1.0\n"
           "XVEL DIFF WAVE\n1 1 1 0\n1 2 1 1\nYVEL DIFF WAVE\n1 1 2 0\n1 2 2 1\n"
           "ZVEL DIFF WAVE\n1 1 3 0\n1 2 3 1\nWAVE ELEV DIFF\n1 1 4 0\n1 2 4 1\n";
  };
  return body_group("WAVES", "1", kLocation + point(3) + point(4));
}

// A slender element's entry holds two points in 8 words, a fixed body element's one in 7; the
// elements name their entries' words of array 82.
TEST(DistributedElements, ApplicationEntries) {
  const ReadRun r(file(waves_body() +
                       barge(group(kSlender + "DIFF WAVE APPL\nWAVES\n3\n4\n" + kFixed +
                                   "DIFF WAVE APPL\nWAVES\n4\n"))));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kApplicationSize], 15);
  EXPECT_EQ(r.body(2)[kApplicationStart], 1);
  const int32_t* e = r.ints(kApplicationArray);
  const int32_t* ints = r.ints(kKdhf);
  EXPECT_EQ(ints[kElApplication - 1], 1);
  EXPECT_EQ(ints[8 + kElApplication - 1], 9);
  EXPECT_EQ(e[kAppPoints - 1], 2);
  EXPECT_EQ(words(e + 6, 2), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(e[8 + kAppPoints - 1], 1);
  EXPECT_EQ(e[8 + kAppPointNumbers - 1], 4);
  char name[8];
  UNPACK_TEXT_WORDS(FStr(name, 8), e + 8 + (kAppBodyName - 1), 2);
  EXPECT_EQ(std::string(name, 8), "WAVES   ");
}

// The application entry of a small body: one point, 7 words at the body's start; a body
// without an entry has 0 there.
TEST(DistributedElements, SmallBodyApplication) {
  const ReadRun r(file(waves_body() +
                       body_group("BUOY", "3",
                                  kLocation + "SMAL BODY HYDR\nS\nS\n5\n1 2 3\n4 5 6\n7 8 9\n"
                                              "DIFF WAVE APPL\nWAVES\n3\n") +
                       body_group("TUG", "1", kLocation)));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kApplicationSize], 7);
  EXPECT_EQ(r.body(2)[kApplicationStart], 1);
  EXPECT_EQ(r.body(3)[kApplicationStart], 0);
  const int32_t* e = r.ints(kApplicationArray);
  EXPECT_EQ(e[kAppPoints - 1], 1);
  char name[8];
  UNPACK_TEXT_WORDS(FStr(name, 8), e + (kAppBodyName - 1), 2);
  EXPECT_EQ(std::string(name, 8), "WAVES   ");
  EXPECT_EQ(e[kAppPointNumbers - 1], 3);
}

// ---- Diffracted-wave export -----------------------------------------------------------------

std::string expo(const std::string& sub_groups) {
  return barge("DIFF WAVE EXPO\nPatch north\n" + sub_groups);
}
const std::string kMaster = "DIFF WAVE MAST\n2 10 20\n1.5 2.5 7 8 90\n";

TEST(DiffractedWaveExport, MasterAndWorker) {
  const ReadRun r(file(expo(kMaster + "DIFF WAVE WORK\n11 50\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const DiffExportRecord<const int32_t> rec(r.ints(kDiffExportInts), 1);
  EXPECT_EQ(words(rec.data(), 7), (std::vector<int32_t>{1, 2, 10, 20, 1, 11, 50}));
  const float* x = r.reals(kDiffExportReals);
  EXPECT_EQ(words(x, 4), (std::vector<float>{1.5, 2.5, 7, 8}));
  EXPECT_FLOAT_EQ(x[kDwYaw - 1], 1.5707964f);
  char name[120];
  UNPACK_TEXT_WORDS(FStr(name, 120), r.ints(kTextArray) + (r.key().body_text_start(1) - 1) +
                                         (kDiffWaveExportText - 1), 30);
  EXPECT_EQ(FCStr(name, 120).trimmed(), "Patch north");
}

// A worker alone leaves the master words of the record alone.
TEST(DiffractedWaveExport, WorkerOnly) {
  const ReadRun r(file(expo("DIFF WAVE WORK\n1 5\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(words(r.ints(kDiffExportInts), 7), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 5}));
}

TEST(DiffractedWaveExport, Checks) {
  struct Check {
    const char* what;
    std::string sub_groups;
    int32_t ierr;
    std::string printed;
  };
  const std::string ref = " *** ERROR RETURN FROM ROUTINE - REDWE\n *** AT OR NEAR LABEL 1000";
  for (const Check& c : std::vector<Check>{
           {"worker 0", "DIFF WAVE WORK\n0 5\n", -1, "WORKER NUMBER"},
           {"worker 12", "DIFF WAVE WORK\n12 5\n", -1, "WORKER NUMBER"},
           {"no worker points", "DIFF WAVE WORK\n3 0\n", -1, "NUMBER OF POINTS FOR WORKER"},
           {"yaw -360", "DIFF WAVE MAST\n1 1 1\n1 1 0 0 -360\n", 0, ""},
           {"yaw 360.5", "DIFF WAVE MAST\n1 1 1\n1 1 0 0 360.5\n", -1, "YAW ANGLE OF WAVE PATCH"},
           {"zero spacing", "DIFF WAVE MAST\n1 1 1\n0 1 0 0 0\n", -1, "LENGTH BTW. WAVE POINTS"},
           {"no sub-group", "", -1,
            ref + ", IERR =   -1   ***\n\n\n\n *** ERROR *** Mandatory options for DIFFRACTED WAVE "
                  "EXPORT missing\n"},
           {"two masters", kMaster + kMaster, -1,
            "\n *** ERROR *** Attempt to read DIFFRACTED WAVE MASTER twice\n"},
           {"two workers", "DIFF WAVE WORK\n1 5\nDIFF WAVE WORK\n1 5\n", -1,
            "\n *** ERROR *** Attempt to read DIFFRACTED WAVE WORKER twice\n"},
       }) {
    SCOPED_TRACE(c.what);
    const ReadRun r(file(expo(c.sub_groups)));
    EXPECT_EQ(r.ierr(), c.ierr) << r.print();
    EXPECT_TRUE(r.printed(c.printed)) << r.print();
  }
}

}  // namespace
}  // namespace vork
