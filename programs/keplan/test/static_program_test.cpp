// The two small routines of the static program's frame: the tank flags cleared before an initial
// condition file is written, and the wind field started for the selected wind condition.
#include "programs/keplan/static_program.h"

#include <gtest/gtest.h>

#include <vector>

#include "environment/wind.h"
#include "core/install.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

// Body 1 has two time-dependent masses (records 1 and 2), body 2 none, body 3 one (record 3):
// word 9 of each of the three records is cleared, nothing else.
TEST(ClearElementFlags, ClearsTheTankFlagOfEveryRecordOfEveryBody) {
  constexpr int32_t nik = 200;
  std::vector<int32_t> ikbdy(3 * nik, 0);
  const auto body = [&](int32_t ib, int32_t first, int32_t count) {
    ikbdy[(ib - 1) * nik + kTimeMassRecord - 1] = first;
    ikbdy[(ib - 1) * nik + kTimeMassCountOfBody - 1] = count;
  };
  body(1, 1, 2);
  body(2, 7, 0);  // no records: its start is not followed
  body(3, 3, 1);
  std::vector<int32_t> tdm(4 * kTimeMassRecordWords, 1);
  CLEAR_ELEMENT_FLAGS(3, nik, ikbdy.data(), tdm.data());
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t w = 1; w <= kTimeMassRecordWords; ++w)
      EXPECT_EQ(tdm[r * kTimeMassRecordWords + w - 1], (w == 9 && r < 3) ? 0 : 1)
          << "record " << r + 1 << " word " << w;
}

// Wind condition 2 of type 10 (uniform wind with shear): the module answers the condition's mean
// velocity scaled by its profile, here 1.0 at the sea surface and 1.5 at 100 m, so half way up
// 1.25 times the mean velocity, given along the wind and turned into global axes by the
// condition's direction: towards 0 degrees (20, 5) stays (25, 6.25); towards 90 degrees the
// along-wind part blows along global y, (-6.25, 25).
TEST(Iniwin, UniformWindWithShearFromTheConditionRecords) {
  struct Case {
    float direction;  // [deg]
    float wx, wy;
  } cases[] = {{0.0f, 25.0f, 6.25f}, {90.0f, -6.25f, 25.0f}};
  for (const Case& c : cases) {
    testing::ScopedRuntime r;
    constexpr int32_t nrwin = kWindFixedReals + 2 * kWindLevelReals;
    std::vector<int32_t> iwinpa(2 * kWindConditionWords, 0);
    std::vector<float> rwinpa(2 * nrwin, 0.0f);
    int32_t* rec = iwinpa.data() + kWindConditionWords;
    float* block = rwinpa.data() + nrwin;
    rec[kWindType - 1] = 10;
    rec[kWindProfileLevels - 1] = 2;
    rec[kWindGridX - 1] = rec[kWindGridY - 1] = 1;
    rec[kWindGridZ - 1] = 11;
    block[kWindMeanU - 1] = 20.0f;
    block[kWindMeanU] = 5.0f;
    block[kWindSpacing + 1] = 10.0f;  // vertical spacing of the 11 points from z0 = 0
    block[kWindDirection - 1] = c.direction * 3.1415927f / 180.0f;
    const float levels[2][5] = {{0.0f, 0.0f, 1.0f, 1.0f, 1.0f}, {100.0f, 0.0f, 1.5f, 1.5f, 1.5f}};
    for (int l = 0; l < 2; ++l)
      for (int k = 0; k < 5; ++k) block[kWindLevels - 1 + 5 * l + k] = levels[l][k];
    int32_t ierr = 0;
    INIWIN(2, 10, iwinpa.data(), nrwin, rwinpa.data(), GET_INSTALL_PARAM(kPrintUnitParam), ierr);
    ASSERT_EQ(ierr, 0);
    const double x[3] = {0.0, 0.0, 50.0};
    float w[3] = {};
    GET_WIND(0.0, x, w, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(w[0], c.wx, 1e-4f) << c.direction;
    EXPECT_NEAR(w[1], c.wy, 1e-4f) << c.direction;
    EXPECT_NEAR(w[2], 0.0f, 1e-4f);
    TERMINATE_WIND(ierr);
  }
}

// Types below 10 are read by the force models from the condition itself: nothing to start.
TEST(Iniwin, SpectrumWindsNeedNoModule) {
  testing::ScopedRuntime r;
  int32_t ierr = 5;
  INIWIN(1, 6, nullptr, 0, nullptr, GET_INSTALL_PARAM(kPrintUnitParam), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(wind_field().allocated());
}

}  // namespace
}  // namespace vork
