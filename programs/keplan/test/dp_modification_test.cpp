// The DP modification dialogue: the static DP switch and the controller data.
#include "programs/keplan/dp_modification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/keplan/test/modification_fixture.h"

namespace vork {
namespace {

using testing::ModificationFixture;
using testing::occurrences;

constexpr int32_t kFlagWords = 60;
constexpr int32_t kDpWords = 20, kDpReals = 90;

struct DpBody {
  const char* name;
  bool dp;
  int32_t controller;
  bool relative;
};

// Bodies with their DP flag (array 21 word 37) and KDYN/RDYN slices.
void dp_bodies(ModificationFixture& f, const std::vector<DpBody>& list) {
  std::vector<std::pair<std::string, int32_t>> names;
  for (const DpBody& b : list) names.emplace_back(b.name, 1);
  f.bodies(names);
  const int32_t n = static_cast<int32_t>(list.size());
  f.key()[kNirbdy] = kFlagWords;
  int32_t* irbdy = f.ints(kIrbdy, n * kFlagWords);
  int32_t* kdyn = f.ints(kKdyn, n * kDpWords);
  f.reals(kRdyn, n * kDpReals);
  f.ints(kDpOnArray, n);
  for (int32_t ib = 1; ib <= n; ++ib) {
    const DpBody& b = list[ib - 1];
    irbdy[(ib - 1) * kFlagWords + kDpStatus - 1] = b.dp ? 1 : 2;
    f.body(ib)[kPositioningIntStart] = (ib - 1) * kDpWords + 1;
    f.body(ib)[kPositioningRealStart] = (ib - 1) * kDpReals + 1;
    int32_t* k = kdyn + (ib - 1) * kDpWords;
    k[1] = b.controller;
    k[4] = 2;   // IWIND: unfiltered wind
    k[5] = 1;   // ISTAT: bias force
    k[13] = b.relative ? 2 : 1;
    // Filter frequencies and the wind filter time, which must be positive.
    float* r = f.reals(kRdyn) + (ib - 1) * kDpReals;
    for (int32_t w = 55; w <= 58; ++w) r[w - 1] = 0.1f;
    r[11] = 2.0f;
  }
}

int32_t* kdyn(ModificationFixture& f, int32_t ib) { return f.ints(kKdyn) + (ib - 1) * kDpWords; }
float* rdyn(ModificationFixture& f, int32_t ib) { return f.reals(kRdyn) + (ib - 1) * kDpReals; }

void inidp(ModificationFixture& f, int32_t& ierr) {
  INIDP(f.key()[kNbdy], ModificationFixture::kBodyWords, kFlagWords, f.ints(kIkbdy), f.ints(kIrbdy),
        f.ints(kKdyn), f.reals(kRdyn), f.ints(kDpOnArray), f.dialogue,
        ModificationFixture::lpu(), ierr);
}

// MOD_ACT_DP switches the named body only; nothing is asked or written.
TEST(DpModification, BatchSwitchesTheNamedBodyOnly) {
  struct Case {
    int32_t body;
    bool flag;
    std::vector<int32_t> before, after;
  } cases[] = {{2, true, {0, 0, 0}, {0, 1, 0}}, {1, false, {1, 1, 0}, {0, 1, 0}},
               {3, true, {0, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    ModificationFixture f("", true);
    dp_bodies(f, {{"A", true, 1, false}, {"B", true, 2, false}, {"C", false, 1, false}});
    for (int32_t i = 0; i < 3; ++i) f.ints(kDpOnArray)[i] = c.before[i];
    BatchCommandBlock& b = batch_command_block();
    b.body = c.body, b.dp_active = c.flag;
    int32_t ierr = 0;
    inidp(f, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(std::vector<int32_t>(f.ints(kDpOnArray), f.ints(kDpOnArray) + 3), c.after)
        << c.body;
    EXPECT_EQ(f.print(), "");
    EXPECT_EQ(f.terminal(), "");
  }
}

// Only bodies with a DP system are asked about the switch (its default the present switch);
// only an absolute reference with the PID or Kalman controller is offered for modification.
TEST(DpModification, OnlyAbsolutePidAndKalmanBodiesAreOffered) {
  ModificationFixture f(" Y\n N\n Y\n\n N\n", false);
  dp_bodies(f, {{"A", true, 1, false},
                {"B", true, 2, true},
                {"C", true, 3, false},
                {"D", false, 1, false},
                {"E", true, 5, false}});
  f.ints(kDpOnArray)[4] = 1;
  int32_t ierr = 0;
  inidp(f, ierr);
  ASSERT_EQ(ierr, 0) << f.terminal();
  EXPECT_EQ(std::vector<int32_t>(f.ints(kDpOnArray), f.ints(kDpOnArray) + 5),
            (std::vector<int32_t>{1, 0, 1, 0, 1}));
  const std::string t = f.terminal();
  EXPECT_EQ(occurrences(t, "Active DP in static calc. of"), 4) << t;
  EXPECT_EQ(t.find("calc. of D"), std::string::npos);
  EXPECT_EQ(occurrences(t, "Modify dynamic positioning system of"), 1);
  EXPECT_NE(t.find("Modify dynamic positioning system of A"), std::string::npos);
  EXPECT_EQ(f.print(), "");
}

// A PID body: a heading of 90 is stored as 1.5707964 and echoed as 90 degrees; the groups
// answered without new values are neither stored nor echoed.
TEST(DpModification, PidReferenceAndFeedbackEchoes) {
  ModificationFixture f(" Y\n Y\n 1 2 90 3 4\n / / /\n / / /\n 1 2 3\n / / /\n\n / / /\n", false);
  dp_bodies(f, {{"A", true, 1, false}});
  float* r = rdyn(f, 1);
  r[45] = 7.0f;  // position feedback, kept
  int32_t ierr = 0;
  inidp(f, ierr);
  ASSERT_EQ(ierr, 0) << f.terminal();
  EXPECT_EQ(r[2], 1.5707964f);
  EXPECT_EQ(r[0], 1.0f);
  EXPECT_EQ(r[4], 4.0f);
  EXPECT_EQ(r[45], 7.0f);
  EXPECT_EQ(r[48], 1.0f);
  EXPECT_EQ(r[50], 3.0f);
  EXPECT_EQ(f.print(), testing::read_file(testing::data_path("inidp_pid.lis")));
}

// The Kalman body: a positive linear-controller gain is refused and asked again, a negative one
// accepted; one new filter group gives the whole gain echo; the wind menu's return answer keeps
// the measurement.
TEST(DpModification, KalmanGainsAndWindMenuReturn) {
  ModificationFixture f(std::string(" Y\n Y\n / / / / /\n / / /\n") + " 5 0 0 0 0 0\n -5\n\n\n\n\n\n" +
                            " 0.1 0.2 0.3\n / / /\n / / /\n / / /\n 0\n",
                        false);
  dp_bodies(f, {{"K", true, 2, false}});
  int32_t ierr = 0;
  inidp(f, ierr);
  ASSERT_EQ(ierr, 0) << f.terminal();
  const float* r = rdyn(f, 1);
  EXPECT_EQ(r[63], -5.0f);
  EXPECT_EQ(r[69], 0.1f);
  EXPECT_EQ(r[71], 0.3f);
  EXPECT_EQ(kdyn(f, 1)[4], 2);
  const std::string p = f.print();
  EXPECT_NE(p.find("     Kalman filter gain matrix for K\n     " + std::string(38, '-') + "\n \n"),
            std::string::npos)
      << p;
  EXPECT_NE(p.find("GMATX1 = -5.000"), std::string::npos) << p;
  EXPECT_NE(p.find("Longitudinal bias gain"), std::string::npos);
  EXPECT_EQ(p.find("IWIND"), std::string::npos);
  EXPECT_NE(f.terminal().find("FILTER GAINS"), std::string::npos);
}

// The wind measurement echo: none when the filtered measurement and its time stay; both lines
// when only the time changes; the flag line alone for another measurement.
TEST(DpModification, WindMeasurementEcho) {
  struct Case {
    int32_t old_iwind;
    const char* answers;
    int32_t iwind;
    bool flag_line, time_line;
  } cases[] = {{3, " 3\n\n", 3, false, false},
               {3, " 3\n 5\n", 3, true, true},
               {3, " 1\n", 1, true, false},
               {1, " 2\n", 2, true, false}};
  for (const Case& c : cases) {
    ModificationFixture f(std::string(" Y\n Y\n / / / / /\n / / /\n / / / / / /\n") +
                              " / / /\n / / /\n / / /\n / / /\n" + c.answers,
                          false);
    dp_bodies(f, {{"K", true, 2, false}});
    kdyn(f, 1)[4] = c.old_iwind;
    int32_t ierr = 0;
    inidp(f, ierr);
    ASSERT_EQ(ierr, 0) << c.answers << f.terminal();
    EXPECT_EQ(kdyn(f, 1)[4], c.iwind) << c.answers;
    const std::string p = f.print();
    EXPECT_EQ(p.find(" - IWIND  = ") != std::string::npos, c.flag_line) << c.answers << p;
    EXPECT_EQ(p.find(" - WILPT  = ") != std::string::npos, c.time_line) << c.answers << p;
    if (c.flag_line) {
      EXPECT_NE(p.find(c.iwind == 1 ? "  1 - No wind" : c.iwind == 2 ? "  2 - Orig. wind"
                                                                    : "  3 - Filtered"),
                std::string::npos)
          << p;
    }
  }
}

}  // namespace
}  // namespace vork
