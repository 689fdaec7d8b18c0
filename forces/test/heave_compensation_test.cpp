// The generic heave compensator: limitation modes, the valve and stroke limits against the
// saturated closed form, and the step of every compensator point from its body's motion.
#include "forces/heave_compensation.h"

#include <gtest/gtest.h>

#include <string>

#include "forces/test/coupling_fixture.h"
#include "frame/system_records.h"

namespace vork {
namespace {

struct Compensator {
  float s[kHcStateWords] = {};
  float y = 0, yv = 0, yt = 0, added = 0;
  int32_t limod = kLimitAmplitude, nh = 4, nc = 2;
  float k_fb = 1, t_fb = 0, k_ff = 0, t_ff = 0, q = 0.1f, t_valve = 0.5f, t_lp = 0.5f;
  float amp = 1.0f, factor = 0.5f, stroke = 2.0f, area = 0.01f;
  int32_t step(float z, float t, float dt = 0.1f) {
    s[kHcZ] = z;
    int32_t ierr = 0;
    HC_GENERIC_STEP(s, t, dt, dt, limod, nh, nc, y, yv, yt, added, k_fb, t_fb, k_ff, t_ff, q,
                    t_valve, t_lp, amp, factor, stroke, area, ierr);
    return ierr;
  }
};

TEST(HeaveCompensator, LimitationModes) {
  struct Case {
    int32_t limod;
    float z, target;  // reference z 0; target N_h x / N_c = 2 x
  };
  const Case cases[] = {{kLimitAmplitude, 0.3f, 0.6f},   // not scaled by FACTOR
                        {kLimitAmplitude, 2.0f, 2.0f},   // clipped at AMPMAX
                        {kLimitFactor, 0.3f, 0.3f},      // scaled
                        {kLimitFactor, 4.0f, 4.0f},      // scaled, not clipped
                        {kLimitFactorAndAmplitude, 4.0f, 2.0f}};
  for (const Case& k : cases) {
    Compensator c;
    c.limod = k.limod;
    ASSERT_EQ(c.step(0.0f, 0.0f), 0);
    ASSERT_EQ(c.step(k.z, 0.1f), 0);
    EXPECT_FLOAT_EQ(c.yt, k.target) << k.limod << " " << k.z;
  }
}

TEST(HeaveCompensator, ValveAndCylinderStayWithinTheirLimits) {
  Compensator c;
  c.k_fb = 1000.0f;  // the demand saturates the valve at once
  c.t_valve = 1e-6f;
  ASSERT_EQ(c.step(0.0f, 0.0f), 0);
  float expected = 0.0f;
  for (int i = 1; i <= 40; ++i) {
    ASSERT_EQ(c.step(0.9f, 0.1f * i), 0);
    EXPECT_GE(c.s[kHcValve], -1.0f);
    EXPECT_LE(c.s[kHcValve], 1.0f);
    // Valve open at +1 (the previous opening too, from the second step): 2 Q dt / A per step.
    expected = std::min(expected + (i == 1 ? 1.0f : 2.0f) * 0.1f * 0.1f / 0.01f, 1.0f);
    EXPECT_NEAR(c.y, expected, 1e-5) << i;
    EXPECT_LE(c.y, 0.5f * c.stroke);
  }
  EXPECT_FLOAT_EQ(c.added, 2.0f * c.y / 4.0f);  // N_c y / N_h
}

TEST(HeaveCompensator, StepsEveryCompensatorPointFromItsBody) {
  testing::ScopedRuntime rt;
  testing::CouplingFixture f(2, 1, 2);
  f.place(2, 0, 0, 2.0);
  int32_t* p = f.point(2);
  p[kPointBody - 1] = 2;
  p[kPointCompensatorType - 1] = 1;
  p[kPointLimitMode - 1] = kLimitAmplitude;
  p[kPointWireParts - 1] = 2;
  p[kPointCylinderWires - 1] = 2;
  float* r = f.point_real(2);
  r[2] = 0.5f;
  float* hc = r + (kRunIntervals - 1);
  hc[kHcStroke] = 2.0f;
  hc[kHcCylinderArea] = 0.01f;
  hc[kHcValveTime] = hc[kHcFilterTime] = 0.5f;
  int32_t ierr = 0;
  HC_T(f.gamma.data(), f.state.data(), 0.0f, 0.1f, 0.1f, 2, kCouplingPointRecordWords,
       f.kcp.data(), f.rcp.data(), testing::kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(hc_state(hc)[kHcZ], 2.5f);
  EXPECT_FLOAT_EQ(hc_state(hc)[kHcReferenceZ], 2.5f);
  EXPECT_EQ(p[26 - 1], 1);
  EXPECT_EQ(f.point(1)[26 - 1], 0);  // no compensator
  p[kPointCylinderWires - 1] = 0;    // cannot be stepped
  const std::string out = testing::written(rt, [&] {
    HC_T(f.gamma.data(), f.state.data(), 0.1f, 0.1f, 0.1f, 2, kCouplingPointRecordWords,
         f.kcp.data(), f.rcp.data(), testing::kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("HEAVE COMPENSATOR OF COUPLING POINT    2"), std::string::npos) << out;
  EXPECT_NE(out.find("HC_T"), std::string::npos);
  EXPECT_NE(out.find("1002"), std::string::npos);
}

}  // namespace
}  // namespace vork
