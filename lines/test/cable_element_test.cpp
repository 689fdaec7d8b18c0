// The cable element and its load kernels against closed forms: the exact elastic catenary, the
// taut bar, the parabolic-sag tension, and the load of an element in current.
#include <gtest/gtest.h>

#include <cmath>

#include "lines/cable_fe.h"
#include "lines/test/cable_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::elastic_catenary;

// End forces on the element, end 1 and end 2, of the uniform elastic catenary in the x-z plane.
struct Case {
  double h0, va, w, l, ea;
};

TEST(CableElement, EndForcesAreThoseOfTheElasticCatenary) {
  const Case cases[] = {
      {100.0, -50.0, 1.0, 300.0, 1e6},   // sagging: the line leaves end 1 downwards
      {100.0, 20.0, 1.0, 300.0, 1e6},    // rising from end 1
      {5.0, -100.0, 2.0, 80.0, 1e5},     // deep sag, nearly vertical ends
      {2000.0, -10.0, 0.5, 100.0, 1e6},  // taut: chord longer than 0.95 L0
      {50.0, 0.0, 1.0, 50.0, 50.0},      // very elastic
  };
  for (const Case& c : cases) {
    const testing::CatenarySpan s = elastic_catenary(c.h0, c.va, c.w, c.l, c.ea);
    const double x1[3] = {10.0, -3.0, -100.0};
    const double x2[3] = {x1[0] + s.x, x1[1], x1[2] + s.z};
    const float q[3] = {0.0f, 0.0f, static_cast<float>(-c.w)};
    double f[6], em[36];
    int32_t ierr = 0;
    CAST3D(x1, x2, c.l, c.ea, q, 1e-16, f, em, 0, ierr);
    ASSERT_EQ(ierr, 0) << c.h0 << " " << c.va;
    const double expected[6] = {-c.h0, 0.0, -c.va, c.h0, 0.0, c.va + c.w * c.l};
    const double scale = std::hypot(c.h0, c.va + c.w * c.l);
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(f[i], expected[i], 1e-6 * scale) << "case h0=" << c.h0 << " va=" << c.va << " i=" << i;

    // The in-plane tangent stiffness is the derivative of the end forces (central differences).
    const double step = 1e-6 * c.l;
    for (int j : {0, 2}) {
      double xp[3] = {x2[0], x2[1], x2[2]}, xm[3] = {x2[0], x2[1], x2[2]};
      xp[j] += step;
      xm[j] -= step;
      double fp[6], fm[6];
      CAST3D(x1, xp, c.l, c.ea, q, 1e-16, fp, nullptr, 0, ierr);
      CAST3D(x1, xm, c.l, c.ea, q, 1e-16, fm, nullptr, 0, ierr);
      for (int i : {0, 2}) {
        const double fd = (fp[i] - fm[i]) / (2 * step);
        // em(i, 3 + j): end-1 force i over end-2 coordinate j.
        EXPECT_NEAR(em[i + 6 * (3 + j)], fd, 1e-4 * std::fabs(em[0 + 6 * 3]) + 1e-9)
            << "h0=" << c.h0 << " i=" << i << " j=" << j;
      }
    }
  }
}

TEST(CableElement, DegenerateGeometriesGiveFiniteForces) {
  int32_t ierr = 0;
  double f[6], em[36];
  const double x1[3] = {0.0, 0.0, 0.0};
  const float down[3] = {0.0f, 0.0f, -1.0f};
  // A vertical chord: the element hangs straight; end 2 carries the weight, end 1 nothing extra.
  // Stretched by 0.1 under T1 L/EA + w L^2/(2 EA): T1 = 50 at the foot, 150 at the top.
  const double top[3] = {0.0, 0.0, 100.1};
  CAST3D(x1, top, 100.0, 1e5, down, 1e-16, f, em, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (double v : f) EXPECT_TRUE(std::isfinite(v));
  for (double v : em) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(f[5], 150.0, 1e-3);
  EXPECT_NEAR(f[2], -50.0, 1e-3);
  EXPECT_NEAR(f[0], 0.0, 1e-6);

  // A load-free element is a straight bar: taut T = EA (c/L0 - 1) along the chord.
  const float none[3] = {0.0f, 0.0f, 0.0f};
  const double end[3] = {30.0, 40.0, 0.0};  // c = 50
  CAST3D(x1, end, 49.0, 4900.0, none, 1e-16, f, em, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const double t = 4900.0 * (50.0 / 49.0 - 1.0);
  EXPECT_NEAR(f[3], t * 0.6, 1e-9);
  EXPECT_NEAR(f[4], t * 0.8, 1e-9);
  EXPECT_NEAR(f[0], -t * 0.6, 1e-9);
  EXPECT_NEAR(em[3 + 6 * 3], 4900.0 / 49.0 * 0.36 + t / 50.0 * 0.64, 1e-9);
  // Slack: a small force, still finite and along the chord.
  CAST3D(x1, end, 60.0, 4900.0, none, 1e-16, f, em, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_LT(std::fabs(f[3]), 1e-3 * 4900.0 * (10.0 / 60.0));
  EXPECT_LT(f[3], 0.0);
}

TEST(CableElement, TautTensionTendsToTheElasticBar) {
  const double l0 = 100.0, ea = 1e5, c = 100.5;
  const double bar = ea * (c / l0 - 1.0);
  double previous = 1e300;
  for (double w : {1.0, 0.1, 0.01, 0.001}) {
    const double t = TAUTEN(w, l0, ea, c);
    ASSERT_TRUE(std::isfinite(t)) << w;
    const double err = std::fabs(t - bar) / bar;
    EXPECT_LT(err, previous) << w;
    previous = err;
  }
  EXPECT_LT(previous, 1e-4);
  // A heavier element sags more and needs more stretch, so more tension, for the same chord.
  EXPECT_GT(TAUTEN(5.0, l0, ea, c), TAUTEN(0.5, l0, ea, c));
}

TEST(CableElement, ElementThatCannotConvergeFailsWithItsBlock) {
  testing::ScopedRuntime rt;
  double h1, v1, h2, v2, k[4];
  int32_t ierr = 0;
  LOCAFX(1.0, 100.0, 1e6, 50.0, std::nan(""), 1e-16, 1, h1, v1, h2, v2, k, 6, ierr);
  EXPECT_EQ(ierr, -1);
  const std::string out = rt->captured();
  EXPECT_NE(out.find("     ** Error in routine LOCAFX **"), std::string::npos);
  EXPECT_NE(out.find("     Max. no of iterations..: 60"), std::string::npos);
}

TEST(CableLoads, ElementLoadFromWeightBuoyancyAndCurrent) {
  const float u[3] = {1.0f, 0.0f, 0.0f}, still[3] = {0.0f, 0.0f, 0.0f};
  float q[3];
  // Vertical element in a horizontal current: all of the current is normal drag.
  const float a[3] = {0, 0, -20}, b[3] = {0, 0, -10};
  ELMLOD(a, b, 3.0f, 1.0f, 2.0f, 0.5f, u, q);
  EXPECT_FLOAT_EQ(q[0], 2.0f);
  EXPECT_FLOAT_EQ(q[2], -2.0f);
  // Horizontal element against the current (pointing -x): tangential drag along the current.
  const float c[3] = {10, 0, -10}, d[3] = {0, 0, -10};
  ELMLOD(c, d, 0.0f, 0.0f, 2.0f, 0.5f, u, q);
  EXPECT_FLOAT_EQ(q[0], 0.5f);
  EXPECT_FLOAT_EQ(q[1], 0.0f);
  // Piercing the surface: three quarters below, fraction of buoyancy and drag.
  const float e[3] = {0, 0, -3}, f[3] = {0, 0, 1};
  ELMLOD(e, f, 4.0f, 2.0f, 2.0f, 0.0f, u, q);
  EXPECT_FLOAT_EQ(q[0], 0.75f * 2.0f);
  EXPECT_FLOAT_EQ(q[2], 0.75f * 2.0f - 4.0f);
  // Above the surface: weight only.
  const float g[3] = {0, 0, 1}, h[3] = {0, 0, 3};
  ELMLOD(g, h, 4.0f, 2.0f, 2.0f, 0.0f, still, q);
  EXPECT_FLOAT_EQ(q[2], -4.0f);
}

TEST(CableLoads, CurrentProfilesHoldOrDropOutsideTheirTable) {
  const float lev[3] = {0.0f, -50.0f, -100.0f};
  const float ux[3] = {1.0f, 0.5f, 0.0f}, uy[3] = {0.0f, 0.2f, 0.4f}, uz[3] = {0.1f, 0.1f, 0.1f};
  float a = 0, b = 0, c = 0;
  CURPR2(ux, uy, lev, 3, -25.0f, a, b);
  EXPECT_FLOAT_EQ(a, 0.75f);
  EXPECT_FLOAT_EQ(b, 0.1f);
  CURPR2(ux, uy, lev, 3, -150.0f, a, b);  // held at the deepest level
  EXPECT_FLOAT_EQ(a, 0.0f);
  EXPECT_FLOAT_EQ(b, 0.4f);
  CURPR2(ux, uy, lev, 3, 1.0f, a, b);  // above the surface
  EXPECT_FLOAT_EQ(a, 0.0f);
  CURPR3(ux, uy, uz, lev, 3, -75.0f, a, b, c);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FLOAT_EQ(c, 0.1f);
  CURPR3(ux, uy, uz, lev, 3, -150.0f, a, b, c);  // none outside the table
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_FLOAT_EQ(c, 0.0f);
}

TEST(CableLoads, SpringCurvesAndTables) {
  double f = 0, s = 0;
  const double linear[2] = {20.0, 3.0};  // one point: F1 (x - X1)
  SPRFRC(linear, 1, 5.0, f, s);
  EXPECT_DOUBLE_EQ(f, 40.0);
  EXPECT_DOUBLE_EQ(s, 20.0);
  // Forces over descending coordinates, as the buoy curves are given.
  const double curve[6] = {10.0, 6.0, 0.0, 8.0, -2.0, -5.0};
  SPRFRC(curve, 3, 0.0, f, s);
  EXPECT_DOUBLE_EQ(f, 10.0 + 0.4 * (0.0 - 8.0));
  SPRFRC(curve, 3, 10.0, f, s);  // beyond the first point: the first interval extended
  EXPECT_DOUBLE_EQ(s, 0.4);
  EXPECT_DOUBLE_EQ(f, 10.0 + 0.4 * 2.0);
  SPRFRC(curve, 3, -9.0, f, s);  // beyond the last point: the last interval extended
  EXPECT_DOUBLE_EQ(s, 2.0);
  EXPECT_DOUBLE_EQ(f, -8.0);
  const double asc[4] = {1.0, 2.0, 3.0, 4.0};
  EXPECT_EQ(BISECT(asc, 4, 0.5), 0);
  EXPECT_EQ(BISECT(asc, 4, 2.0), 2);
  EXPECT_EQ(BISECT(asc, 4, 4.0), 4);
  EXPECT_DOUBLE_EQ(EXPSHP(1.0, 3.0, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(EXPSHP(0.0, 3.0, 0.0), 0.0);
  EXPECT_NEAR(EXPSHP(0.0, 3.0, 0.25), 0.25, 1e-12);
}

TEST(CableLoads, BottomFlagsAndPlaneDistance) {
  EXPECT_DOUBLE_EQ(PLNDST(0, 0, 2, 200, 5, 5, -99), 1.0);
  const int32_t conn[6] = {1, 2, 2, 3, 3, 4};
  const double x[12] = {0, 0, -100, 10, 0, -99.95, 20, 0, -90, 30, 0, -80};
  int32_t flags[3] = {0, 1, 5};
  BOTFLG(4, 3, conn, x, 0, 0, 1, 100, 0.1, flags);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[2], 5);  // other values are kept
  double k[36];
  const double n[3] = {0.0, 0.6, 0.8};
  NNTMAT(n, 10.0, 2, k);
  EXPECT_DOUBLE_EQ(k[1 + 6 * 2], 4.8);
  EXPECT_DOUBLE_EQ(k[1 + 6 * 5], -4.8);
  EXPECT_DOUBLE_EQ(k[4 + 6 * 5], 4.8);
}

}  // namespace
}  // namespace vork
