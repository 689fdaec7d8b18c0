// Catenary line configuration from a catenary line record: a suspended line solved for its
// horizontal distance and for its top tension against the textbook elastic catenary, the input
// checks, and the line-dynamics coefficients and their guards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/system_records.h"
#include "lines/catenary.h"
#include "lines/line_configuration.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// One catenary line record of type 4 or 5 with uniform segments and no buoy, and the caller's
// work arrays for its solution.
struct LineFixture {
  struct Seg {
    float length;
    int32_t nel;
    float ea;      // EA = pi/4 DIA**2 EMOD EMFACT, DIA = 0.1, EMFACT = 1
    float weight;  // submerged weight per length (WATFAC 1: no buoyancy term)
  };
  LineFixture(int32_t type, int32_t ibotco, float slope, float fric, std::vector<Seg> segs,
              std::vector<float> curve = {}) {
    nseg = int32_t(segs.size());
    const int32_t nea = int32_t(curve.size() / 2);
    CatenaryLineLayout lay{type, 2, 1, nseg, 2 * nea, 0};
    ints.assign(lay.int_words(), 0);
    reals.assign(lay.real_words_without_buoys(), 0.0f);
    CatenaryLineRecord<int32_t> rec(ints.data(), reals.data(), 0);
    rec[kLineType] = type;
    rec[kLineHorizontalPoints] = 2;
    rec[kLineVerticalPoints] = 1;
    rec[kLineBottomContact] = ibotco;
    rec[kLineSegments] = nseg;
    rec[kLineCurveWords] = 2 * nea;
    rec.seabed_slope() = slope;
    for (int32_t s = 1; s <= nseg; ++s) {
      const Seg& g = segs[s - 1];
      rec.segment_type(s) = 0;
      rec.segment_elements(s) = g.nel;
      rec.segment_curve_points(s) = s == 1 ? nea : 0;
      rec.segment_value(kSegmentLength, s) = g.length;
      rec.segment_value(kSegmentFriction, s) = fric;
      rec.segment_value(kSegmentDiameter, s) = 0.1f;
      rec.segment_value(kSegmentElasticity, s) = g.ea / (0.25f * 3.1415927f * 0.01f);
      rec.segment_value(kSegmentElasticityFactor, s) = 1;
      rec.segment_value(kSegmentWeight, s) = g.weight;
      rec.segment_value(kSegmentWaterFactor, s) = 1;
      rec.segment_value(kSegmentNormalDrag, s) = 1.2f;
      rec.segment_value(kSegmentTangentialDrag, s) = 0.2f;
      nnel += g.nel;
    }
    for (int32_t k = 1; k <= nea; ++k) {
      rec.curve_tension(1, k) = curve[k - 1];
      rec.curve_strain(1, k) = curve[nea + k - 1];
    }
    kcat = int32_t(lay.k0());
    segtab.assign(5 * nseg, 0);
    crstab.assign(4 * nseg, 0);
    eatab.assign(2 * nea + nseg, 0);
    slgth.assign(nseg, 0);
    linseg.assign(nseg, 0);
    crsptr.assign(2 * nseg, 0);
    for (auto* v : {&cor, &cor2, &cor3, &cor4}) v->assign(3 * (nnel + 1), 0);
    ten.assign(nnel + 1, 0);
    ang.assign(nnel + 1, 0);
  }
  struct Result {
    float x, t, fh, suspended, beyond, tanchor, a;
    int32_t itdel, ierr;
  };
  Result confli(int32_t mode, float zanchor, float zfair, float x, float t, int32_t start = 0,
                float a = 0) {
    Result r{x, t, 0, 0, 0, 0, a, 0, 0};
    float buoy = 0;
    int32_t buoynp = 0;
    CONFLI(mode, zanchor, zfair, nseg, 0, ints.data(), reals.data(), kcat, 0, 0, &buoy, &buoynp,
           0, nullptr, nullptr, 1025.0f, segtab.data(), crstab.data(), int32_t(eatab.size()),
           eatab.data(), slgth.data(), linseg.data(), crsptr.data(), cor.data(), ten.data(),
           ang.data(), r.x, r.t, r.fh, r.suspended, r.beyond, r.tanchor, start, r.a, r.itdel, 6,
           r.ierr);
    return r;
  }
  int32_t nseg = 0, nnel = 0, kcat = 0;
  std::vector<int32_t> ints, segtab, linseg, crsptr;
  std::vector<float> reals, crstab, eatab, slgth, cor, cor2, cor3, cor4, ten, ang;
};

// Textbook suspended elastic catenary: the horizontal force h and the anchor's vertical force
// va for the spans (x, z) of a line of length s, weight w, stiffness ea (Newton in double).
void textbook_forces(double x, double z, double s, double w, double ea, double& h, double& va) {
  h = 100;
  va = 10;
  for (int i = 0; i < 60; ++i) {
    auto spans = [&](double hh, double v, double& xs, double& zs) {
      const double vb = v + w * s;
      xs = hh * s / ea + hh / w * (std::asinh(vb / hh) - std::asinh(v / hh));
      zs = (std::hypot(hh, vb) - std::hypot(hh, v)) / w + (vb * vb - v * v) / (2 * w * ea);
    };
    double x0, z0, x1, z1, x2, z2;
    spans(h, va, x0, z0);
    spans(h * (1 + 1e-7), va, x1, z1);
    spans(h, va + 1e-7 * 100, x2, z2);
    const double a11 = (x1 - x0) / (1e-7 * h), a21 = (z1 - z0) / (1e-7 * h);
    const double a12 = (x2 - x0) / 1e-5, a22 = (z2 - z0) / 1e-5;
    const double det = a11 * a22 - a12 * a21;
    const double fx = x0 - x, fz = z0 - z;
    h -= (a22 * fx - a12 * fz) / det;
    va -= (a11 * fz - a21 * fx) / det;
  }
}

TEST(CatenaryConfiguration, SuspendedLineForDistanceAndForTension) {
  testing::ScopedRuntime rt_scope;
  // Anchor 150 below the surface, fairlead 132.315 above it: the line of horizontal force 100
  // and anchor vertical force 10.
  LineFixture f(4, 0, 0, 0, {{200, 40, 1e5f, 1.0f}});
  const float x = 138.9649f, zfair = -150 + 132.31527f;
  const LineFixture::Result r = f.confli(kGivenDistance, -150, zfair, x, 100);
  ASSERT_EQ(r.ierr, 0);
  double h, va;
  textbook_forces(x, 132.31527, 200, 1, 1e5, h, va);
  EXPECT_NEAR(h, 100, 1e-3);
  EXPECT_NEAR(va, 10, 1e-3);
  const double ttop = std::hypot(h, va + 200);
  EXPECT_NEAR(ttop, 232.594, 0.06);
  EXPECT_NEAR(r.t, ttop, 0.06);
  EXPECT_NEAR(r.x, x, 0.011);
  // The stored angle below the horizontal at the fairlead.
  EXPECT_NEAR(-(r.a + 1.5707964f), std::atan2(va + 200, h), 2e-4);
  EXPECT_NEAR(-(r.a + 1.5707964f), 1.12638, 2e-4);
  EXPECT_NEAR(std::fabs(r.fh), h, 0.06);
  EXPECT_NEAR(r.tanchor, std::hypot(h, va), 0.06);
  EXPECT_EQ(r.beyond, 0.0f);
  EXPECT_EQ(r.itdel, 0);
  EXPECT_NEAR(r.suspended, 200.3086, 0.01);  // 200 plus the integral of T / EA

  // Mode 1 at that top tension gives the distance back.
  const LineFixture::Result b = f.confli(kGivenTopTension, -150, zfair, 0, r.t, 1, r.a);
  ASSERT_EQ(b.ierr, 0);
  EXPECT_NEAR(b.x, x, 0.02);
  EXPECT_NEAR(b.t, r.t, 1e-3);
  EXPECT_EQ(rt().captured(), "");
}

TEST(CatenaryConfiguration, SeabedLineFromItsTopTension) {
  testing::ScopedRuntime rt_scope;
  // Tension at the top of 300 of line, 100 high, lying on the floor with 50 horizontal tension.
  const float ttop = 149.01473f;
  const struct {
    float fric, x, tanchor;
  } cases[] = {{0.0f, 248.912f, 50.0f}, {0.2f, 248.657f, 18.075f}, {0.5f, 248.364f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fric);
    LineFixture f(4, 1, 0, c.fric, {{300, 60, 1e4f, 1.0f}});
    const LineFixture::Result r = f.confli(kGivenTopTension, -100, 0, 0, ttop);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.x, c.x, 0.02);
    EXPECT_NEAR(r.tanchor, c.tanchor, 0.05);
    EXPECT_NEAR(std::fabs(r.fh), 50.0, 0.05);
    EXPECT_GT(r.itdel, 0);
    // Stretched suspended length: 140.376 unstretched from the touch-down point, plus the
    // integral of T / EA over it.
    EXPECT_NEAR(r.suspended, 141.641, 0.05);
  }
}

TEST(CatenaryConfiguration, BadInputIsRefusedWithItsMessage) {
  testing::ScopedRuntime rt_scope;
  {
    LineFixture f(4, 0, 0, 0, {{200, 0, 1e5f, 1.0f}});
    const LineFixture::Result r = f.confli(kGivenDistance, -150, 0, 100, 100);
    EXPECT_EQ(r.ierr, kCatenaryHardFailure);
    EXPECT_EQ(r.x, 100.0f);
  }
  {
    LineFixture f(4, 0, 0, 0, {{200, 10, 1e5f, 1.0f}});
    f.nseg = 0;
    EXPECT_EQ(f.confli(kGivenDistance, -150, 0, 100, 100).ierr, kCatenaryHardFailure);
    f.nseg = 1;
    EXPECT_EQ(f.confli(3, -150, 0, 100, 100).ierr, kCatenaryHardFailure);
  }
  std::string out = rt().captured();
  EXPECT_NE(out.find("*** ERROR INPUT PARAMETERS ***\nINILIN = "), std::string::npos);
  EXPECT_NE(out.find("NSEG   =        0\nNNEL   =        0\n"), std::string::npos);
  EXPECT_NE(out.find("CONFLI"), std::string::npos);
  // A line too short for its height: both marching directions fail, then the trace.
  LineFixture f(4, 0, 0, 0, {{100, 10, 1e5f, 1.0f}});
  const LineFixture::Result r = f.confli(kGivenDistance, -150, 0, 60, 100);
  EXPECT_EQ(r.ierr, kCatenaryHardFailure);
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.t) && std::isfinite(r.a));
  out = rt().captured();
  EXPECT_NE(out.find("TOO SHORT LINE"), std::string::npos);
  EXPECT_EQ(out.find("nan"), std::string::npos);
}

TEST(CatenaryConfiguration, LineDynamicsCoefficients) {
  testing::ScopedRuntime rt_scope;
  LineFixture f(5, 0, 0, 0, {{200, 40, 1e5f, 1.0f}});
  const float zfair = -150 + 132.31527f;
  float x = 138.9649f, t = 100, fh = 0, beyond = 0, a = 0, drag = NAN, stiff = NAN;
  int32_t itdel = 0, ierr = 9;
  float buoy = 0;
  int32_t buoynp = 0;
  auto run = [&](LineFixture& g) {
    CONFLD(kGivenDistance, -150, zfair, g.nseg, 0, g.ints.data(), g.reals.data(), g.kcat, 0, 0, &buoy,
           &buoynp, 0, nullptr, nullptr, 1025.0f, g.segtab.data(), g.crstab.data(),
           int32_t(g.eatab.size()), g.eatab.data(), g.slgth.data(), g.linseg.data(),
           g.crsptr.data(), g.cor.data(), g.ten.data(), g.ang.data(), g.cor2.data(),
           g.cor3.data(), g.cor4.data(), x, t, fh, beyond, 0, a, itdel, drag, stiff, g.nnel,
           nullptr, 6, ierr);
  };
  run(f);
  ASSERT_EQ(ierr, 0);
  // The axial stiffness word: EA / length.
  CatenaryLineRecord<const int32_t> rec(f.ints.data(), f.reals.data(), 0);
  EXPECT_NEAR(rec.real(rec.layout().max_tension() - 1), 1e5 / 200, 0.5);
  // Series springs: the stiffness sum is ka + kg with 1/kc = 1/ka + 1/kg, kc the top-tension
  // change of a unit displacement along the line, which the solver gives at X + dx.
  // kc from the textbook line at the perturbed fairlead.
  const double n = a + 1.5707964, dx = std::cos(n), dz = std::fabs(std::sin(n));
  double h0, v0, h1, v1;
  textbook_forces(x, 132.31527, 200, 1, 1e5, h0, v0);
  textbook_forces(x + dx, 132.31527 + dz, 200, 1, 1e5, h1, v1);
  const double kc = std::hypot(h1, v1 + 200) - std::hypot(h0, v0 + 200);
  const double ka = 500.0;
  EXPECT_NEAR(stiff, ka + ka * kc / (ka - kc), 0.02 * ka);
  EXPECT_TRUE(std::isfinite(drag));
  EXPECT_NE(drag, 0.0f);
  // The profile is the base state from the anchor.
  EXPECT_EQ(f.cor[0], 0.0f);
  EXPECT_NEAR(f.cor[3 * f.nnel], x, 0.011);
  EXPECT_NEAR(f.ten[f.nnel], t, 1e-3);

  // A stiffness given by a tension-strain curve while the modulus says 0: the axial stiffness
  // of the record is 0, below the tension change, and the element fails with a message.
  LineFixture g(5, 0, 0, 0, {{200, 40, 0.0f, 1.0f}}, {100.0f, 1000.0f, 1.0e-3f, 1.0e-2f});
  x = 138.9649f;
  t = 100;
  drag = stiff = -7;
  run(g);
  EXPECT_EQ(ierr, kCatenaryHardFailure);
  EXPECT_EQ(drag, -7.0f);
  EXPECT_EQ(stiff, -7.0f);
  const std::string out = rt().captured();
  EXPECT_NE(out.find("TOP-TENSION STIFFNESS KC NOT BELOW THE AXIAL STIFFNESS KA"),
            std::string::npos);
  EXPECT_NE(out.find("CONFLD"), std::string::npos);
}

TEST(CatenaryConfiguration, CoefficientGuards) {
  float drag = -1, stiff = -1;
  // Series springs: ka 500 and kc 400 give kg 2000, r 0.2.
  EXPECT_EQ(line_dynamics_coefficients(500, 400, 2.0f, 1000, 3.0f, drag, stiff),
            kDynamicsCoefficientsOk);
  EXPECT_FLOAT_EQ(stiff, 2500.0f);
  EXPECT_NEAR(drag, 0.5 * 1000 * 3.0 / (0.2 * 0.2) / 2.0, 1e-2);
  drag = stiff = -1;
  EXPECT_EQ(line_dynamics_coefficients(500, 500, 2.0f, 1000, 3.0f, drag, stiff),
            kDynamicsStiffnessUndefined);
  EXPECT_EQ(line_dynamics_coefficients(500, 600, 2.0f, 1000, 3.0f, drag, stiff),
            kDynamicsStiffnessUndefined);
  EXPECT_EQ(line_dynamics_coefficients(500, 400, 0.0f, 1000, 3.0f, drag, stiff),
            kDynamicsNoMomentArm);
  EXPECT_EQ(line_dynamics_coefficients(500, 400, NAN, 1000, 3.0f, drag, stiff),
            kDynamicsNoMomentArm);
  EXPECT_EQ(drag, -1.0f);
  EXPECT_EQ(stiff, -1.0f);
}

}  // namespace
}  // namespace vork
