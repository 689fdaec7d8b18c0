// A body with a liquid tank: the time-dependent mass gets the liquid's centre of gravity from
// the tank geometry, in body axes, and caps the tank's mass at its full volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynamics/mass_model.h"
#include "dynamics/time_dependent_mass.h"
#include "forces/upward_calls.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"

namespace vork {
namespace {

using testing::kOut;

// One body with one tank of one box portion: origin (1, 2, 3) in body axes, tank axes along
// the body axes, the box centred at (5, 1) on the tank x-y plane, 10 x 4 x 2, on its origin.
struct TankBody {
  std::vector<int32_t> key = std::vector<int32_t>(kFixedBodyWords, 0);
  std::vector<int32_t> ints = std::vector<int32_t>(kTimeMassRecordWords, 0);
  std::vector<float> reals;
  float model[kMassModelWords] = {};
  double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double state[kStateWords] = {};
  static constexpr int32_t kRows = 1;
  TankBody(float mass, float portion_type = kBoxPortion) {
    key[kTimeMassRecord - 1] = 1, key[kTimeMassCountOfBody - 1] = 1;
    ints[kTdmKind - 1] = kTankMass, ints[kTdmRows - 1] = kRows, ints[kTdmRealStart - 1] = 1;
    ints[kTdmPortions - 1] = 1, ints[kTdmPortionWords - 1] = kTankPortionWords;
    ints[kTdmTankNumber - 1] = 1;
    reals.assign(kTankFixedWords + 2 * kRows + kTankPortionWords, 0.0f);
    reals[0] = 1, reals[1] = 2, reals[2] = 3;
    reals[kTdmMaximum - 1] = 1000, reals[kTdmDensity - 1] = 1;
    reals[kTdmInitialMass - 1] = mass;
    for (int32_t a = 1; a <= 3; ++a) reals[tank_axis_word(kRows, a) - 1 + (a - 1)] = 1;
    reals[tank_alignment_word(kRows) - 1] = -1;
    float* p = reals.data() + (tank_portion_word(kRows, 1) - 1);
    p[kPortionType - 1] = portion_type, p[kPortionAdd - 1] = 1;
    p[kPortionPosition - 1] = 5, p[kPortionPosition] = 1, p[kPortionPosition + 1] = 0;
    p[kPortionSizes - 1] = 10, p[kPortionSizes] = 4, p[kPortionSizes + 1] = 2;
  }
  int32_t evaluate() {
    int32_t ierr = 0;
    // Two tank slots of five portions (system key words 151 and 152).
    TDMASS(1, 2, 5, 0.0, rotation, model, key.data(), 1, state, ints.data(), reals.data(), 1, 0,
           kOut, kOut, ierr);
    return ierr;
  }
  const float* cog() const { return reals.data() + (22 + 2 * kRows) - 1; }
};

TEST(TankBody, TdmassPlacesTheLiquidAtItsCentreOfGravity) {
  testing::ScopedRuntime rt;
  TankBody b(20);  // a quarter of the 80 the box holds
  ASSERT_EQ(b.evaluate(), 0);
  EXPECT_EQ(b.ints[kTdmInitialised - 1], 1);  // initialised
  EXPECT_FLOAT_EQ(b.reals[kTdmMaximum - 1], 80);  // capped at the full volume
  // Liquid 0.5 deep on the tank's floor: (5, 1, 0.25) in tank axes, shifted by the origin.
  EXPECT_NEAR(b.cog()[0], 6, 1e-4);
  EXPECT_NEAR(b.cog()[1], 3, 1e-4);
  EXPECT_NEAR(b.cog()[2], 3.25, 1e-3);
  EXPECT_FLOAT_EQ(b.model[0], 20);
  EXPECT_NEAR(b.model[10], 20 * b.cog()[2], 1e-3);  // the coupling term m z
  // Later evaluations compute from the stored tank: half full after a refill.
  b.reals[kTdmInitialMass - 1] = 40;
  ASSERT_EQ(b.evaluate(), 0);
  EXPECT_NEAR(b.cog()[2], 3.5, 1e-3);
}

TEST(TankBody, AFailedTankEndsTheBodysMassWithItsTraces) {
  testing::ScopedRuntime rt;
  TankBody b(20);
  b.ints[kTdmTankNumber - 1] = 3;  // beyond the two tank slots
  int32_t ierr = 0;
  const std::string out = testing::printed([&] { ierr = b.evaluate(); });
  EXPECT_EQ(ierr, -1);
  const std::size_t calc = out.find("ROUTINE - CALCCOG5"), get = out.find("ROUTINE - GETCOG");
  const std::size_t td = out.find("ROUTINE - TDMASS");
  ASSERT_NE(calc, std::string::npos) << out;
  ASSERT_NE(get, std::string::npos) << out;
  ASSERT_NE(td, std::string::npos) << out;
  EXPECT_LT(calc, get);
  EXPECT_LT(get, td);
  EXPECT_NE(out.find("LABEL  300"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
