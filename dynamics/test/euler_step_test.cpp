// The Euler update against the closed form of a constant force, the stored-motion bodies against
// an exactly quartic motion, the motion storage code by code and the overflow guard's text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/body_state.h"
#include "dynamics/euler_step.h"
#include "dynamics/prescribed_motion.h"
#include "core/rotation.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

constexpr int32_t kLrec = 200;
constexpr int32_t kKinds = 33;

struct Bodies {
  std::vector<int32_t> records;
  explicit Bodies(std::initializer_list<int32_t> types) : records(types.size() * kLrec, 0) {
    int32_t ib = 1;
    for (int32_t t : types) {
      BodyKeyRecord<int32_t> r(records.data(), kLrec, ib++);
      r[kBodyType] = t;
      r[kImportCode] = kStoredMotionFromFile;
    }
  }
};

TEST(EulerStep, ConstantForceGivesTheClosedFormOfTheSemiImplicitStep) {
  // Body 1 free, body 2 translations only, body 3 moved only by its stored motion.
  Bodies b({1, 1, kMotionInputBody});
  const int32_t idofcl[3] = {1, kTranslationsOnly, 1};
  const double m = 2.5e3, dt = 0.05;
  const double f[6] = {1e3, -2e3, 5e2, 3e2, -4e2, 1e2};
  std::vector<double> acc(18), statew(36, 0.0);
  for (int32_t ib = 0; ib < 3; ++ib) {
    for (int32_t j = 0; j < 6; ++j) acc[6 * ib + j] = f[j] / m;
  }
  constexpr int32_t kSteps = 40;
  for (int32_t n = 0; n < kSteps; ++n) {
    advance_bodies_euler(3, kLrec, b.records.data(), idofcl, dt, acc.data(), statew.data());
  }
  for (int32_t ib = 0; ib < 3; ++ib) {
    for (int32_t j = 0; j < 6; ++j) {
      const bool moves = ib == 0 || (ib == 1 && j < 3);
      const double a = moves ? f[j] / m : 0.0;
      EXPECT_NEAR(statew[kStateWords * ib + kStateU + j], kSteps * a * dt, 1e-12) << ib << " " << j;
      EXPECT_NEAR(statew[kStateWords * ib + kStateX + j], a * dt * dt * kSteps * (kSteps + 1) / 2, 1e-12)
          << ib << " " << j;
    }
  }
}

TEST(AccelerationCheck, LimitsPassAndTwoExcessesPrintOneHeading) {
  const float grav = 9.81f;
  const double dt = 0.1;
  const double rlim = 0.7 / static_cast<float>(dt * dt);
  double acc[12] = {1000.0 * grav, -1000.0 * grav, 0, rlim, -rlim, 0,
                    0, 0, 0, 0, 0, 0};
  int32_t ichk = -1;
  std::string out = printed([&] { ACCELERATION_CHECK(acc, dt, grav, 2, ichk, kOut); });
  EXPECT_EQ(ichk, 0);
  EXPECT_EQ(out, "");
  acc[2] = 1000.0 * grav * 1.001;
  acc[11] = -1.0001 * rlim;
  out = printed([&] { ACCELERATION_CHECK(acc, dt, grav, 2, ichk, kOut); });
  EXPECT_EQ(ichk, 1);
  EXPECT_EQ(out,
            "*** ERROR, CLOSE TO OVERFLOW, SIMULATION TERMINATED\n"
            " Body number=  1  IDOF= 3   Corr. acc.=   0.981981E+04\n"
            " Lower routines are re-entered to produce test print\n"
            " Body number=  2  IDOF= 6   Corr. acc.=  -0.700070E+02\n"
            " Lower routines are re-entered to produce test print\n");
  // A non-finite acceleration is caught too.
  acc[2] = acc[11] = 0;
  acc[7] = std::nan("");
  printed([&] { ACCELERATION_CHECK(acc, dt, grav, 2, ichk, kOut); });
  EXPECT_EQ(ichk, 1);
}

// A result store with the kinds of the motions requested for every body: kind k of body b
// requests the codes in `codes`, each in its own column.
struct Store {
  int32_t ldim;
  std::vector<int32_t> reqtab, reqcodes;
  std::vector<float> buf;
  Store(int32_t nbody, int32_t rows, const std::vector<int32_t>& kinds,
        const std::vector<int32_t>& codes)
      : ldim(rows), reqtab(2 * kKinds * nbody, 0) {
    for (int32_t ib = 1; ib <= nbody; ++ib) {
      for (int32_t k : kinds) {
        int32_t* pair = &reqtab[2 * (kKinds * (ib - 1) + k - 1)];
        pair[0] = static_cast<int32_t>(codes.size());
        pair[1] = static_cast<int32_t>(reqcodes.size()) + 1;
        reqcodes.insert(reqcodes.end(), codes.begin(), codes.end());
      }
    }
    buf.assign(reqcodes.size() * rows, -7.0f);
  }
  float& cell(int32_t kind, int32_t ib, int32_t row, int32_t j) {
    const int32_t first = reqtab[2 * (kKinds * (ib - 1) + kind - 1) + 1];
    return buf[(first + j - 2) * ldim + row - 1];
  }
};

TEST(UpdState, StoredMotionBodyFollowsAQuarticExactlyAtEveryTime) {
  testing::ScopedRuntime rt;
  const double dtsim = 0.5;
  constexpr int32_t kRows = 12;
  // Row i holds the motion at t = i DTSIM: a quartic in t per component, angles of a few tenths.
  const auto motion = [](int32_t j, double t) {
    const double c = 0.1 * j;
    return c + (0.05 - 0.01 * j) * t + 0.02 * c * t * t - 0.003 * t * t * t + 1e-4 * j * t * t * t * t;
  };
  const auto rate = [](int32_t j, double t) {
    const double c = 0.1 * j;
    return (0.05 - 0.01 * j) + 0.04 * c * t - 0.009 * t * t + 4e-4 * j * t * t * t;
  };
  const auto curvature = [](int32_t j, double t) {
    return 0.004 * j - 0.018 * t + 1.2e-3 * j * t * t;
  };
  std::vector<float> columns(6 * kRows);
  for (int32_t c = 0; c < 6; ++c)
    for (int32_t i = 0; i < kRows; ++i) columns[c * kRows + i] = static_cast<float>(motion(c + 1, i * dtsim));
  reset_prescribed_motions(2, dtsim);
  keep_prescribed_motion(2, columns.data(), kRows, kRows);
  Bodies b({1, kMotionInputBody});
  // Nodes, sub-steps, the first and last rows (off-centre rows) and one step past the end.
  for (const double t : {0.0, 0.125, 0.5, 1.0, 2.25, 2.375, 3.0, 5.25, 5.5, 6.0}) {
    SCOPED_TRACE(t);
    std::vector<double> state(24, 99.0), gamma(18), velloc(12), accloc(12, 7.0), accglb(12, 7.0);
    int32_t ierr = 0;
    UPD_STATE(kLrec, b.records.data(), t, 2, state.data(), gamma.data(), velloc.data(),
              accloc.data(), accglb.data(), kOut, ierr);
    ASSERT_EQ(ierr, 0);
    const double* s = state.data() + kStateWords;
    for (int32_t j = 1; j <= 6; ++j) {
      // The rows are singles: the quartic through them is off by their rounding.
      EXPECT_NEAR(s[kStateX + j - 1], motion(j, t), 1e-6) << j;
      EXPECT_NEAR(s[kStateU + j - 1], rate(j, t), 1e-5) << j;
      EXPECT_NEAR(accglb[6 + j - 1], curvature(j, t), 1e-4) << j;
      EXPECT_EQ(state[kStateX + j - 1], 99.0);  // body 1 is not a stored-motion body
      EXPECT_EQ(accglb[j - 1], 7.0);
    }
    // The body-axis values are those of the rotation: the translation turned back, the body
    // rates' derivative giving back the angle accelerations.
    double back[3] = {accloc[6], accloc[7], accloc[8]};
    ROTATE_VEC_D(back, gamma.data() + 9);
    for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(back[j], accglb[6 + j], 1e-12);
    double angles[3];
    EULER_ACCELERATIONS(s + kStateAngles - 1, velloc.data() + 9, accloc.data() + 9,
                        s + kStateRates - 1, angles);
    for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(angles[j], accglb[9 + j], 1e-12);
  }
  // A body of the kind without a kept series is refused.
  reset_prescribed_motions(2, dtsim);
  std::vector<double> state(24), gamma(18), velloc(12), accloc(12), accglb(12);
  int32_t ierr = 0;
  const std::string out = printed([&] {
    UPD_STATE(kLrec, b.records.data(), 0.0, 2, state.data(), gamma.data(), velloc.data(),
              accloc.data(), accglb.data(), kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find(" *** THE MOTION SERIES OF BODY   2 IS NOT PREPARED FOR THIS RUN"),
            std::string::npos) << out;
}

TEST(StoreMotions, CodesFollowTheBodyTypeAndItsDegreesOfFreedom) {
  testing::ScopedRuntime rt;
  // Body 1 ordinary, body 2 of separated motion, body 3 translations only; every body requests
  // codes 1-3, 5 and 11-16 in each of the four kinds.
  const std::vector<int32_t> kinds = {kPositionResponse, kAccelerationResponse,
                                      kLocalVelocityResponse, kTotalPositionResponse};
  Store s(3, 2, kinds, {1, 2, 3, 5, 11, 12, 16});
  Bodies b({1, kSeparatedMotionBody, 1});
  const int32_t idofcl[3] = {1, 1, kTranslationsOnly};
  std::vector<double> state(36), acc(18), vel(18), statot(36);
  for (int32_t i = 0; i < 36; ++i) state[i] = 100 + i, statot[i] = 300 + i;
  for (int32_t i = 0; i < 18; ++i) acc[i] = 200 + i, vel[i] = 400 + i;
  int32_t ierr = 0;
  STORE_MOTIONS(2, 3, kLrec, 2, kKinds, 0, b.records.data(), s.reqtab.data(), s.reqcodes.data(),
                s.buf.data(), state.data(), acc.data(), vel.data(), statot.data(), idofcl, kOut,
                ierr);
  ASSERT_EQ(ierr, 0);
  const double* src[4] = {state.data(), acc.data(), vel.data(), statot.data()};
  const int32_t stride[4] = {12, 6, 6, 12};
  const int32_t requested[7] = {1, 2, 3, 5, 11, 12, 16};
  for (int32_t k = 0; k < 4; ++k) {
    for (int32_t ib = 1; ib <= 3; ++ib) {
      for (int32_t j = 1; j <= 7; ++j) {
        const int32_t code = requested[j - 1];
        // Which component lands under the code, 0 for none.
        int32_t comp = 0;
        if (ib == 3) {
          comp = k < 3 && code <= 3 ? code : 0;
        } else if (ib == 2 && k < 3) {
          comp = code > 10 ? code - 10 : 0;
        } else {
          comp = code <= 6 ? code : 0;
        }
        const float expected =
            comp ? static_cast<float>(src[k][stride[k] * (ib - 1) + comp - 1]) : -7.0f;
        EXPECT_EQ(s.cell(kinds[k], ib, 2, j), expected) << k << " " << ib << " " << code;
        EXPECT_EQ(s.cell(kinds[k], ib, 1, j), -7.0f);
      }
    }
  }
}

}  // namespace
}  // namespace vork
