// Element and segment equations of the multi-segment catenary against the textbook elastic
// catenary (evaluated here in double precision from its own formulas), and the segment
// routines against each other where they must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lines/catenary.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// Textbook elastic catenary: horizontal tension hh, vertical tension va at the start (both
// along the line), load w per unstretched length in -z, length s, stiffness ea.
struct Reference {
  double dx, dz, t2, stretched;
};
Reference textbook(double hh, double va, double w, double s, double ea) {
  const double vb = va + w * s;
  const double ta = std::hypot(hh, va), tb = std::hypot(hh, vb);
  Reference r;
  r.dx = hh * s / ea + hh / w * (std::asinh(vb / hh) - std::asinh(va / hh));
  r.dz = (tb - ta) / w + (vb * vb - va * va) / (2 * w * ea);
  r.t2 = tb;
  const auto f = [&](double v, double t) { return v * t + hh * hh * std::asinh(v / hh); };
  r.stretched = s + (f(vb, tb) - f(va, ta)) / (2 * w * ea);
  return r;
}

TEST(CatenaryElement, ClosedFormOfTheTextbookCase) {
  float t1, t2, h2, v2, dx, dz, se;
  ELASTIC_CATENARY_ELEMENT(t1, -50.0f, -20.0f, 1.0f, 100.0f, 1.0e5f, t2, h2, v2, dx, dz, se);
  EXPECT_NEAR(dx, 61.0201, 2e-3);
  EXPECT_NEAR(dz, 76.2184, 2e-3);
  EXPECT_NEAR(t2, 130.0, 1e-3);
  EXPECT_NEAR(se, 100.0879, 1e-3);
  EXPECT_NEAR(t1, std::hypot(50.0, 20.0), 1e-4);
  EXPECT_FLOAT_EQ(h2, 50.0f);
  EXPECT_FLOAT_EQ(v2, 120.0f);
}

// The curved, steep-down, mirror and nearly straight forms against the textbook catenary.
TEST(CatenaryElement, EveryFormAgreesWithTheTextbook) {
  struct Case {
    const char* what;
    float h, v, w, s, ea;
    double tol;  // absolute [L]
  };
  const Case cases[] = {
      {"curved", -50, -20, 1, 100, 1e5f, 2e-3},
      {"steep down at both ends", -10, 200, 1, 50, 1e5f, 2e-3},
      {"load upwards (mirror)", -50, 20, -1, 100, 1e5f, 2e-3},
      {"nearly straight", -1.0e6f, -2.0e3f, 1, 1, 1e9f, 1e-5},
      // Just above the limit the curved form has lost most digits in single precision (the
      // reason for the straight form); the two meet within that loss.
      {"just above the straight limit", -4990, 0, 1, 1, 1e7f, 1e-3},
      {"just below the straight limit", -5010, 0, 1, 1, 1e7f, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float t1, t2, h2, v2, dx, dz, se;
    ELASTIC_CATENARY_ELEMENT(t1, c.h, c.v, c.w, c.s, c.ea, t2, h2, v2, dx, dz, se);
    const Reference r = textbook(-c.h, -c.v, c.w, c.s, c.ea);
    EXPECT_NEAR(dx, r.dx, c.tol);
    EXPECT_NEAR(dz, r.dz, c.tol);
    EXPECT_NEAR(t2, r.t2, 1e-5 * r.t2);
    EXPECT_NEAR(se, r.stretched, c.tol);
    EXPECT_NEAR(h2, c.h == 0 ? 0 : -c.h, 1e-6 * std::fabs(c.h));
    EXPECT_NEAR(v2, c.w * c.s - c.v, 1e-5 * std::fabs(c.v) + 1e-6);
  }
}

// The turned catenary under pure gravity is the elastic catenary whatever the assumed element
// direction; the arc element agrees with it on a short element.
TEST(CatenaryElement, RotatedAndArcElementsMatchTheCatenary) {
  const float t = 300, a0 = 2.2f, w = 1.5f, s = 2.0f, ea = 2.0e5f;
  float t1, t2, h2, v2, dx, dz, se;
  ELASTIC_CATENARY_ELEMENT(t1, t * std::sin(a0 + 3.1415927f), t * std::cos(a0 + 3.1415927f), w,
                           s, ea, t2, h2, v2, dx, dz, se);
  const float aend = std::atan2(h2, v2);
  for (float elang : {2.2f, 1.0f, 2.9f}) {
    SCOPED_TRACE(elang);
    const float qt = -w * std::cos(elang), qn = w * std::sin(elang);
    float chord, chdir, ae, tr, ser;
    ROTATED_CATENARY_ELEMENT(a0, t, s, qt, qn, elang, ea, chord, chdir, ae, tr, ser);
    EXPECT_NEAR(chord * std::sin(chdir), dx, 1e-4);
    EXPECT_NEAR(chord * std::cos(chdir), dz, 1e-4);
    EXPECT_NEAR(ae, aend, 1e-5);
    EXPECT_NEAR(tr, t2, 1e-3);
    EXPECT_NEAR(ser, se, 1e-5);
  }
  // Arc element with loads taken at the mean direction of the element.
  const float em = 0.5f * (a0 + aend);
  for (int32_t code : {kArcApproximateChord, kArcExactChord}) {
    float chord, chdir, ae, tr, ser;
    int32_t ierr = 9;
    CABEL1(a0, t, s, -w * std::cos(em), w * std::sin(em), 0, ea, code, chord, chdir, ae, tr, ser,
           1, 6, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(chord * std::sin(chdir), dx, 1e-4);
    EXPECT_NEAR(chord * std::cos(chdir), dz, 1e-4);
    EXPECT_NEAR(ae, aend, 1e-4);
    EXPECT_NEAR(tr, t2, 1e-3);
  }
}

TEST(CatenaryElement, ArcElementLimits) {
  testing::ScopedRuntime rt_scope;
  float chord, chdir, ae, t2, se;
  int32_t ierr = 0;
  // End tension just positive passes; zero is too low a tension.
  CABEL1(1.0f, 10.0f, 9.999f, 1.0f, 0, 0, 1e5f, 1, chord, chdir, ae, t2, se, 1, 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(t2, 0.0f);
  CABEL1(1.0f, 10.0f, 10.0f, 1.0f, 0, 0, 1e5f, 1, chord, chdir, ae, t2, se, 0, 6, ierr);
  EXPECT_EQ(ierr, kTooLowTension);
  EXPECT_EQ(rt().captured(), "");  // soft and without the failure-print flag: silent
  // A deflection sine of exactly 1 passes, above 1 exceeds the deformation limit.
  CABEL1(1.0f, 10.0f, 10.0f, 0, 2.0f, 0, 1e9f, 0, chord, chdir, ae, t2, se, 1, 6, ierr);
  EXPECT_EQ(ierr, 0);
  CABEL1(1.0f, 10.0f, 10.0f, 0, 2.001f, 0, 1e9f, 0, chord, chdir, ae, t2, se, 1, 6, ierr);
  EXPECT_EQ(ierr, kDeformationLimit);
  EXPECT_NE(rt().captured().find("ELEMENT DEFORMATION LIMIT EXEEDED"), std::string::npos);
}

// A segment of nsel elements starting at the top node (idir -1) or the bottom node (+1).
struct Segment {
  explicit Segment(int32_t n) : cor(3 * (n + 1), NAN), ten(n + 1, NAN), ang(n + 1, NAN) {}
  std::vector<float> cor, ten, ang;
};

TEST(CatenarySegment, CurrentFreeMarchesAgreeAndRebuildInteriorNodes) {
  testing::ScopedRuntime rt_scope;
  const int32_t n = 8;
  const float segdat[4] = {1.3f, 0.3f, 0.0f, 0.0f};
  const float ea = 5.0e4f, sseg = 80;
  // A linear tension-strain table through the origin is the constant stiffness.
  const float table[4] = {1000.0f, 3000.0f, 1000.0f / ea, 3000.0f / ea};
  for (int32_t idir : {1, -1}) {
    SCOPED_TRACE(idir);
    const int32_t start = idir == 1 ? 0 : n;
    const float astart = idir == 1 ? 1.2f : -2.0f;
    Segment g(n), c(n), t(n);
    for (Segment* s : {&g, &c, &t}) {
      s->cor[3 * start] = 10;
      s->cor[3 * start + 1] = 0;
      s->cor[3 * start + 2] = -100;
      s->ten[start] = 150;
    }
    float ag, sg, ac, sc, at, st;
    int32_t ierr = 0, ifail = 0;
    GRVSEG(segdat, 1, ea, nullptr, nullptr, sseg, n, 0.0f, astart, idir, g.cor.data(),
           g.ten.data(), g.ang.data(), ag, sg, 6, ierr);
    ASSERT_EQ(ierr, 0);
    const float vnone = 0;
    CURSEG(segdat, 1, ea, nullptr, nullptr, sseg, n, 0.0f, 0, &vnone, &vnone, astart, idir, 1, 0,
           kRotatedCatenary, 0, 1e-8f, 1, c.cor.data(), c.ten.data(), c.ang.data(), ac, sc,
           ifail, 1, 6, ierr);
    ASSERT_EQ(ierr, 0);
    CURSEG(segdat, 2, 0.0f, table, table + 2, sseg, n, 0.0f, 0, &vnone, &vnone, astart, idir, 1,
           0, kRotatedCatenary, 0, 1e-8f, 1, t.cor.data(), t.ten.data(), t.ang.data(), at, st,
           ifail, 1, 6, ierr);
    ASSERT_EQ(ierr, 0);
    for (int32_t k = 0; k <= n; ++k) {
      EXPECT_NEAR(c.cor[3 * k], g.cor[3 * k], 2e-3);
      EXPECT_NEAR(c.cor[3 * k + 2], g.cor[3 * k + 2], 2e-3);
      EXPECT_NEAR(c.ten[k], g.ten[k], 1e-2);
      EXPECT_NEAR(t.cor[3 * k + 2], g.cor[3 * k + 2], 2e-3);
      EXPECT_NEAR(t.ten[k], g.ten[k], 1e-2);
    }
    EXPECT_NEAR(ac, ag, 1e-5);
    EXPECT_NEAR(sc, sg, 1e-4);
    EXPECT_NEAR(st, sg, 1e-4);
    // The whole segment in one closed form from its start node gives the same end node.
    float t1, t2, h2, v2, dx, dz, se;
    ELASTIC_CATENARY_ELEMENT(t1, 150 * std::sin(astart + 3.1415927f),
                             150 * std::cos(astart + 3.1415927f), 1.0f, sseg, ea, t2, h2, v2, dx,
                             dz, se);
    const int32_t end = idir == 1 ? n : 0;
    EXPECT_NEAR(g.cor[3 * end] - 10, dx, 2e-3);
    EXPECT_NEAR(g.cor[3 * end + 2] + 100, dz, 2e-3);
    EXPECT_NEAR(g.ten[end], t2, 1e-2);
    EXPECT_NEAR(sg, se, 1e-4);
    // Interior nodes rebuilt from the start node alone.
    Segment r = g;
    for (int32_t k = 0; k <= n; ++k) {
      if (k == start || k == end) continue;
      r.ten[k] = -7;
      r.cor[3 * k] = r.cor[3 * k + 2] = 0;
    }
    CONSEG(1.0f, ea, sseg, n, r.cor.data(), r.ten.data(), r.ang.data(), idir, 6, ierr);
    ASSERT_EQ(ierr, 0);
    for (int32_t k = 0; k <= n; ++k) {
      EXPECT_NEAR(r.cor[3 * k], g.cor[3 * k], 2e-3);
      EXPECT_NEAR(r.cor[3 * k + 2], g.cor[3 * k + 2], 2e-3);
      EXPECT_NEAR(r.ten[k], g.ten[k], 1e-2);
    }
  }
}

TEST(CatenarySegment, SegmentHighInTheAirCarriesItsWeightInAir) {
  testing::ScopedRuntime rt_scope;
  const int32_t n = 4;
  const float segdat[4] = {2.0f, 1.5f, 0.3f, 0.1f};
  Segment c(n);
  c.cor[0] = 0;
  c.cor[1] = 0;
  c.cor[2] = 100;  // 100 above the surface, segment 20 long
  c.ten[0] = 50;
  const float v = 1.0f, z = 0.0f;
  float aend, se;
  int32_t ierr = 0, ifail = 0;
  CURSEG(segdat, 1, 1e5f, nullptr, nullptr, 20, n, 0.0f, 1, &v, &z, 2.5f, 1, 3, 0,
         kRotatedCatenary, 0, 1e-8f, 1, c.cor.data(), c.ten.data(), c.ang.data(), aend, se,
         ifail, 1, 6, ierr);
  ASSERT_EQ(ierr, 0);
  float t1, t2, h2, v2, dx, dz, ser;
  ELASTIC_CATENARY_ELEMENT(t1, 50 * std::sin(2.5f + 3.1415927f), 50 * std::cos(2.5f + 3.1415927f),
                           2.0f, 20, 1e5f, t2, h2, v2, dx, dz, ser);
  EXPECT_NEAR(c.cor[3 * n], dx, 1e-3);
  EXPECT_NEAR(c.cor[3 * n + 2] - 100, dz, 1e-3);
  EXPECT_NEAR(c.ten[n], t2, 1e-3);
}

// An element crossing the surface upwards carries the buoyancy of its submerged part only.
TEST(CatenarySegment, ElementThroughTheSurfaceTakesItsSubmergedFraction) {
  testing::ScopedRuntime rt_scope;
  const float segdat[4] = {2.0f, 1.6f, 0.0f, 0.0f};
  const float a = 0.3f, ds = 10, z0 = -5;
  Segment g(1);
  g.cor[0] = g.cor[1] = 0;
  g.cor[2] = z0;
  g.ten[0] = 40;
  float aend, se;
  int32_t ierr = 0;
  GRVSEG(segdat, 1, 1e5f, nullptr, nullptr, ds, 1, 0.0f, a, 1, g.cor.data(), g.ten.data(),
         g.ang.data(), aend, se, 6, ierr);
  ASSERT_EQ(ierr, 0);
  const float fr = -z0 / (ds * std::cos(a));
  float t1, t2, h2, v2, dx, dz, ser;
  ELASTIC_CATENARY_ELEMENT(t1, 40 * std::sin(a + 3.1415927f), 40 * std::cos(a + 3.1415927f),
                           2.0f - fr * 1.6f, ds, 1e5f, t2, h2, v2, dx, dz, ser);
  EXPECT_NEAR(g.cor[3], dx, 1e-5);
  EXPECT_NEAR(g.cor[5] - z0, dz, 1e-5);
  EXPECT_NEAR(g.ten[1], t2, 1e-4);
}

TEST(CatenarySegment, BadSegmentDataIsRefusedWithItsMessage) {
  testing::ScopedRuntime rt_scope;
  Segment c(2);
  c.ten[0] = 10;
  c.cor[0] = c.cor[1] = c.cor[2] = 0;
  const float segdat[4] = {1, 0, 0, 0};
  float aend, se;
  int32_t ierr = 0, ifail = 0;
  GRVSEG(segdat, 1, 1e5f, nullptr, nullptr, 0.0f, 2, 0, 1.0f, 1, c.cor.data(), c.ten.data(),
         c.ang.data(), aend, se, 6, ierr);
  EXPECT_EQ(ierr, kCatenaryHardFailure);
  CURSEG(segdat, 1, 1e5f, nullptr, nullptr, 10.0f, 0, 0, 0, nullptr, nullptr, 1.0f, 1, 1, 0, 2, 0,
         0, 1, c.cor.data(), c.ten.data(), c.ang.data(), aend, se, ifail, 0, 6, ierr);
  EXPECT_EQ(ierr, kCatenarySegmentFailure);
  const std::string out = rt().captured();
  EXPECT_NE(out.find("** Error in routine GRVSEG **\nIMPOSSIBLE INPUT DATA :\nSSEG   = "),
            std::string::npos);
  EXPECT_NE(out.find("** Error in routine CURSEG **\nIMPOSSIBLE INPUT DATA :\n"),
            std::string::npos);
  EXPECT_EQ(out.find("nan"), std::string::npos);
}

TEST(CatenaryBuoy, PointForceTurnsTheLine) {
  testing::ScopedRuntime rt_scope;
  // Two points of a 30 buoyancy (stored with reversed sign), then the drag factors.
  const float table[6] = {0.0f, -20.0f, -30.0f, -30.0f, 0.0f, 0.0f};
  float t = 100, a = 1.5707964f;
  int32_t ierr = 5;
  ADBUOY(2, table, nullptr, nullptr, 0, -10.0f, t, a, 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(t, std::hypot(100.0, 30.0), 1e-3);
  EXPECT_NEAR(a, std::atan2(100.0, -30.0), 1e-5);
  t = -1;
  ADBUOY(2, table, nullptr, nullptr, 0, -10.0f, t, a, 6, ierr);
  EXPECT_EQ(ierr, kTooLowTension);
  EXPECT_NE(rt().captured().find("TOO LOW TENSION , T= "), std::string::npos);
}

}  // namespace
}  // namespace vork
