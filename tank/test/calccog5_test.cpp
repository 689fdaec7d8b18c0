// CALCCOG5 against closed forms: full volumes and centres of boxes and cones, the level and the
// liquid centre of gravity of partly filled boxes and cylinders, the mass below the solved
// plane, the argument checks and the storage of several tanks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/time_dependent_mass.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "tank/tank_geometry.h"

namespace vork {
namespace {

using testing::kOut;

constexpr int32_t kCone = 1, kBox = 2;

// The portions of one tank as CALCCOG5 takes them.
struct Tank {
  std::vector<int32_t> itype, iadd;
  std::vector<float> posdim;
  // A box from its limits.
  Tank& box(float x0, float x1, float y0, float y1, float z0, float z1, int32_t add = 1) {
    itype.push_back(kBox), iadd.push_back(add);
    posdim.insert(posdim.end(), {x0, x1, z0, y1, z1, y0, 0});
    return *this;
  }
  // A cone from the centre of its start end along axis 1, 2 or 3.
  Tank& cone(float x, float y, float z, float axis, float length, float r1, float r2,
             int32_t add = 1) {
    itype.push_back(kCone), iadd.push_back(add);
    posdim.insert(posdim.end(), {x, y, z, axis, length, r1, r2});
    return *this;
  }
  int32_t nport() const { return static_cast<int32_t>(itype.size()); }
};

struct Result {
  int32_t ierr = 0;
  float cog[3] = {};
  float volume = -1;
  float level = 0;
};

Result calccog5(const Tank& t, int32_t mode, float mass, float rho = 1, float trim = 0,
                float heel = 0, int32_t itank = 1, int32_t ntank = 2, int32_t npdim = 5) {
  Result r;
  std::vector<int32_t> itype = t.itype, iadd = t.iadd;
  std::vector<float> posdim = t.posdim;
  itype.resize(5), iadd.resize(5), posdim.resize(35);
  CALCCOG5(itank, ntank, mode, 5, t.nport(), mass, rho, npdim, trim, heel, itype.data(),
           iadd.data(), posdim.data(), r.cog, r.volume, kOut, r.ierr);
  r.level = tdm_tank().level;
  return r;
}

const tank::TankColumn& column(int32_t itank) { return tdm_tank().tanks[itank]; }

// Volume and centroid distance from the start end of a truncated cone of radii r1, r2.
double frustum_volume(double len, double r1, double r2) {
  return kPiD * len / 3 * (r1 * r1 + r1 * r2 + r2 * r2);
}
double frustum_centroid(double len, double r1, double r2) {
  return len * (r1 * r1 + 2 * r1 * r2 + 3 * r2 * r2) / (4 * (r1 * r1 + r1 * r2 + r2 * r2));
}

TEST(Calccog5, FullVolumesAndCentres) {
  // The stored sections of a cone along x have at most 25 vertices: an inscribed polygon that
  // holds about 1.4 % less than the circle, so cones along x are held to 2 %; sections along y
  // and z, and boxes, are integrated to well within 0.5 %.
  const double cyl = kPiD * 9 * 20;
  const double box = 10.0 * 8 * 6, small = kPiD * 4 * 4;
  struct Case {
    const char* what;
    Tank tank;
    double volume, x, y, z, tolerance;
  };
  const Case cases[] = {
      {"box", Tank().box(0, 10, 1, 5, -4, 2), 240, 5, 3, -1, 1e-4},
      {"box across the centre plane", Tank().box(-2, 8, -3, 5, -6, 0), box, 3, 1, -3, 1e-4},
      {"box on the side y <= 0", Tank().box(0, 10, -5, -1, -4, 2), 240, 5, -3, -1, 1e-4},
      {"horizontal cylinder", Tank().cone(5, 0, -10, 1, 20, 3, 3), cyl, 15, 0, -10, 0.02},
      {"horizontal cylinder across y", Tank().cone(5, -10, -10, 2, 20, 3, 3), cyl, 5, 0, -10,
       0.005},
      {"vertical cylinder", Tank().cone(5, 2, -30, 3, 20, 3, 3), cyl, 5, 2, -20, 0.005},
      {"vertical truncated cone", Tank().cone(0, 0, -30, 3, 12, 4, 1),
       frustum_volume(12, 4, 1), 0, 0, -30 + frustum_centroid(12, 4, 1), 0.005},
      {"truncated cone along x", Tank().cone(0, 0, -30, 1, 12, 1, 4), frustum_volume(12, 1, 4),
       frustum_centroid(12, 1, 4), 0, -30, 0.02},
      {"box less a cone", Tank().box(-2, 8, -3, 5, -6, 0).cone(3, 1, -6, 3, 4, 2, 2, -1),
       box - small, (box * 3 - small * 3) / (box - small), (box * 1 - small * 1) / (box - small),
       (box * -3 - small * -4) / (box - small), 0.005},
  };
  for (const Case& c : cases) {
    testing::ScopedRuntime rt;
    const Result r = calccog5(c.tank, 0, 0);
    ASSERT_EQ(r.ierr, 0) << c.what;
    const double scale = std::cbrt(c.volume);
    EXPECT_NEAR(r.volume, c.volume, c.tolerance * c.volume) << c.what;
    const tank::TankColumn& col = column(1);
    EXPECT_NEAR(col.xcg, c.x, c.tolerance * scale) << c.what;
    EXPECT_NEAR(col.ycg, c.y, c.tolerance * scale) << c.what;
    EXPECT_NEAR(col.zcg, c.z, c.tolerance * scale) << c.what;
  }
}

TEST(Calccog5, LevelOfABoxAtZeroTrimAndHeel) {
  testing::ScopedRuntime rt;
  const Tank t = Tank().box(0, 10, -2, 3, -5, 5);  // across the centre plane, 500 [L**3]
  for (float fill : {0.0f, 0.1f, 0.5f, 0.95f}) {
    const float rho = 1.025f, mass = fill * 500 * rho;
    const Result r = calccog5(t, fill == 0 ? 0 : 1, mass, rho);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.level, mass / (rho * 50), 1e-3) << fill;  // m / (rho area)
    EXPECT_NEAR(r.cog[0], 5, 1e-4) << fill;
    EXPECT_NEAR(r.cog[1], 0.5, 1e-4) << fill;
    // An empty tank answers the bottom centre of the group.
    EXPECT_NEAR(r.cog[2], -5 + r.level / 2, 1e-3) << fill;
  }
}

// Depth of a circular segment of area a in a circle of radius r, by bisection.
double segment_depth(double a, double r) {
  double lo = 0, hi = 2 * r;
  for (int32_t i = 0; i < 100; ++i) {
    const double d = (lo + hi) / 2;
    const double area = r * r * std::acos((r - d) / r) - (r - d) * std::sqrt(2 * r * d - d * d);
    (area < a ? lo : hi) = d;
  }
  return (lo + hi) / 2;
}

TEST(Calccog5, LevelOfAHorizontalCylinderIsTheSegmentDepth) {
  testing::ScopedRuntime rt;
  const double r = 3, len = 20;
  const Tank t = Tank().cone(5, 0, -10, 1, 20, 3, 3);
  calccog5(t, 0, 0);
  for (double fill : {0.2, 0.5, 0.8}) {
    const double v = fill * kPiD * r * r * len;
    const Result res = calccog5(t, 1, static_cast<float>(v));
    ASSERT_EQ(res.ierr, 0);
    // The 25-vertex sections shift the depth by at most a few hundredths of the radius.
    EXPECT_NEAR(res.level, segment_depth(v / len, r), 0.03 * r) << fill;
    EXPECT_NEAR(res.cog[0], 15, 1e-3) << fill;
  }
}

// The liquid of a box x in [0, L], y in [-b, b], z in [0, H] under the plane
// z = hm + kx (x - L/2) + ky y that meets neither top nor bottom: the mean depth hm from the
// volume, the centroid from the linear surface.
struct Wedge {
  double x, y, z;
};
Wedge wedge(double len, double b, double hm, double kx, double ky) {
  const double a = len / 2;
  return {a + kx * a * a / (3 * hm), ky * b * b / (3 * hm),
          hm / 2 + (kx * kx * a * a + ky * ky * b * b) / (6 * hm)};
}

TEST(Calccog5, HeeledAndTrimmedBoxesFollowTheWedgeFormulas) {
  testing::ScopedRuntime rt;
  const double len = 20, b = 2, height = 10;
  const Tank t = Tank().box(0, 20, -2, 2, 0, 10);
  calccog5(t, 0, 0);
  struct Case {
    float trim, heel;
  };
  const Case cases[] = {{0, 15}, {0, -30}, {5, 0}, {-8, 0}, {4, 20}, {-3, -10}};
  for (const Case& c : cases) {
    const double hm = 5, v = len * 2 * b * hm;
    const Result r = calccog5(t, 1, static_cast<float>(v), 1, c.trim, c.heel);
    ASSERT_EQ(r.ierr, 0);
    // The free surface z = hm + kx x' + ky y of the tank plane at this trim and heel.
    const double h = c.heel * kPiD / 180;
    const double kx = -std::tan(c.trim * kPiD / 180) / std::cos(h), ky = std::tan(h);
    ASSERT_LT(std::fabs(kx) * len / 2 + std::fabs(ky) * b, hm);  // neither top nor bottom
    ASSERT_LT(hm, height);
    const Wedge w = wedge(len, b, hm, kx, ky);
    // The station integration of the tilted sections holds the centroid to a few thousandths
    // of the box size.
    EXPECT_NEAR(r.cog[0], w.x, 0.005) << c.trim << " " << c.heel;
    EXPECT_NEAR(r.cog[1], w.y, 0.002) << c.trim << " " << c.heel;
    EXPECT_NEAR(r.cog[2], w.z, 0.005) << c.trim << " " << c.heel;
  }
}

// Three portions: a box across the centre plane, a box on the side y <= 0 and a vertical
// cylinder standing on the first box.
Tank three_portions() {
  return Tank().box(0, 12, -3, 3, -8, -2).box(2, 8, -6, -3, -8, -5).cone(6, 0, -2, 3, 4, 2, 2);
}

TEST(Calccog5, MassBelowTheSolvedPlaneIsTheLiquidMass) {
  testing::ScopedRuntime rt;
  const Tank t = three_portions();
  const Result full = calccog5(t, 0, 0, 1.025f);
  ASSERT_EQ(full.ierr, 0);
  const tank::TankColumn& col = column(1);
  // At zero trim and heel the level is given back limited to the height of the group above the
  // reference point (here the top of the first box), so the grid leaves that attitude out.
  for (float trim : {-6.0f, 0.5f, 3.0f}) {
    for (float heel : {-40.0f, 0.0f, 10.0f, 75.0f}) {
      for (float fill : {0.05f, 0.4f, 0.9f}) {
        const float rho = 1.025f, mass = fill * full.volume * rho;
        const Result r = calccog5(t, 1, mass, rho, trim, heel);
        ASSERT_EQ(r.ierr, 0);
        float m = 0, x = 0, y = 0, z = 0;
        int32_t ifail = 9;
        const float tslope = 300.0f * std::tan(trim * 3.1415927f / 180);
        VOLUME_BELOW_PLANE(1, tslope, heel, 0, 1, rho, r.level, 1, col.xref, col.yref, col.zref,
                           m, x, y, z, ifail, 0, 2);
        EXPECT_EQ(ifail, 0);
        EXPECT_NEAR(m, mass, 1e-5 * mass) << trim << " " << heel << " " << fill;
        EXPECT_FLOAT_EQ(x, r.cog[0]);
        EXPECT_FLOAT_EQ(z, r.cog[2]);
      }
    }
  }
}

TEST(Calccog5, AFullTankAnswersTheCentroidOfTheGroup) {
  testing::ScopedRuntime rt;
  const Tank t = three_portions();
  const Result def = calccog5(t, 0, 0);
  const tank::TankColumn& col = column(1);
  const Result r = calccog5(t, 1, 1.5f * def.volume);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.cog[0], col.xcg, 1e-3);
  EXPECT_NEAR(r.cog[1], col.ycg, 1e-3);
  EXPECT_NEAR(r.cog[2], col.zcg, 1e-3);
  // An empty one the bottom of the group below its centroid.
  const Result e = calccog5(t, 1, 0);
  EXPECT_EQ(e.cog[0], col.xcg);
  EXPECT_EQ(e.cog[2], col.zmin);
}

TEST(Calccog5, ComputeCallsEqualAFreshDefinitionAndTanksKeepTheirColumns) {
  const Tank a = three_portions();
  const Tank b = Tank().cone(-20, 0, -40, 1, 30, 4, 4).box(-25, -15, -2, 2, -50, -44);
  Result fresh_a, fresh_b;
  {
    testing::ScopedRuntime rt;
    fresh_a = calccog5(a, 0, 300, 1, 2, 12);
  }
  {
    testing::ScopedRuntime rt;
    fresh_b = calccog5(b, 0, 900, 1, -3, 5, 2);
  }
  testing::ScopedRuntime rt;
  const Result def_a = calccog5(a, 0, 50);
  const std::vector<float> vcomp = column(1).vcomp;
  const Result def_b = calccog5(b, 0, 100, 1, 0, 0, 2);
  ASSERT_EQ(def_a.ierr, 0);
  ASSERT_EQ(def_b.ierr, 0);
  EXPECT_EQ(column(1).vcomp, vcomp);  // the second definition left tank 1 alone
  EXPECT_FLOAT_EQ(def_b.volume, fresh_b.volume);
  const Result ra = calccog5(a, 1, 300, 1, 2, 12);
  const Result rb = calccog5(b, 1, 900, 1, -3, 5, 2);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(ra.cog[i], fresh_a.cog[i]) << i;
    EXPECT_FLOAT_EQ(rb.cog[i], fresh_b.cog[i]) << i;
  }
  // A compute call leaves VOLTOT alone and needs no portions.
  Tank none;
  Result r = calccog5(none, 1, 300, 1, 2, 12);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.volume, -1);
  EXPECT_FLOAT_EQ(r.cog[2], fresh_a.cog[2]);
}

TEST(Calccog5, TanksOutsideTheStandardHullAreMeasuredWhole) {
  // Longer than the standard hull, above z = 0 (where a second definition would have put the
  // hull top) and wider than 200.
  struct Case {
    const char* what;
    Tank tank;
    double volume;
  };
  const Case cases[] = {
      {"long", Tank().box(-400, 700, -5, 5, -10, -2), 1100.0 * 10 * 8},
      {"above z = 0", Tank().box(0, 10, -5, 5, 20, 150), 10.0 * 10 * 130},
      {"wide", Tank().box(0, 10, -150, 130, -10, -5), 10.0 * 280 * 5},
  };
  for (const Case& c : cases) {
    testing::ScopedRuntime rt;
    calccog5(Tank().box(0, 1, 0, 1, -1, 0), 0, 0);  // a first definition in the run
    const Result r = calccog5(c.tank, 0, 0, 1, 0, 0, 2);
    EXPECT_EQ(r.ierr, 0) << c.what;
    EXPECT_NEAR(r.volume, c.volume, 1e-4 * c.volume) << c.what;
  }
}

TEST(Calccog5, ConesAftOfXMinus100KeepTheirEndsAndStations) {
  // A horizontal cylinder from x = -250 to -150 and a vertical one at x = -200: their ends lie
  // beyond the start values of the extreme searches along x, and the compute calls integrate the
  // stations the definition stored.
  struct Case {
    const char* what;
    Tank tank;
    double volume, x;
  };
  const Case cases[] = {
      {"along x", Tank().cone(-250, 0, -30, 1, 100, 3, 3), kPiD * 9 * 100, -200},
      {"vertical", Tank().cone(-200, 0, -30, 3, 10, 3, 3), kPiD * 9 * 10, -200},
  };
  for (const Case& c : cases) {
    testing::ScopedRuntime rt;
    const Result def = calccog5(c.tank, 0, 0);
    ASSERT_EQ(def.ierr, 0) << c.what;
    EXPECT_NEAR(def.volume, c.volume, 0.02 * c.volume) << c.what;
    EXPECT_NEAR(column(1).xcg, c.x, 0.01) << c.what;
    const Result half = calccog5(c.tank, 1, 0.5f * def.volume, 1, 1, 5);
    ASSERT_EQ(half.ierr, 0) << c.what;
    float m = 0, x = 0, y = 0, z = 0;
    int32_t ifail = 0;
    const tank::TankColumn& col = column(1);
    VOLUME_BELOW_PLANE(1, 300.0f * std::tan(3.1415927f / 180), 5, 0, 1, 1, half.level, 1,
                       col.xref, col.yref, col.zref, m, x, y, z, ifail, 0, 2);
    EXPECT_NEAR(m, 0.5f * def.volume, 1e-4 * def.volume) << c.what;
    // Trimmed by the bow the liquid gathers aft of the middle.
    EXPECT_LT(x, c.x) << c.what;
    EXPECT_GT(x, c.x - 50) << c.what;
  }
}

TEST(Calccog5, ConeAxisCodeIsTakenAsChecked) {
  // 3.6 passes the check as 3 (truncated) and is measured as a vertical cone, not as code 4.
  testing::ScopedRuntime rt;
  const Result r = calccog5(Tank().cone(0, 0, -30, 3.6f, 10, 2, 2), 0, 0);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.volume, kPiD * 4 * 10, 0.005 * kPiD * 40);
  EXPECT_NEAR(column(1).zcg, -25, 0.01);
}

TEST(Calccog5, DensityBelowTheSeaWaterFloorKeepsTheVolume) {
  // A density below 0.1 is weighed as 1.025 inside the plane sums; the level still holds
  // mass / density of liquid.
  testing::ScopedRuntime rt;
  const Tank t = Tank().box(0, 10, 0, 5, -5, 5);
  calccog5(t, 0, 0, 0.05f);
  const Result r = calccog5(t, 1, 0.05f * 100, 0.05f);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.level, 2, 1e-3);
}

std::string refusal(const Tank& t, int32_t mode, float mass, float rho, int32_t itank = 1,
                    int32_t ntank = 2, int32_t npdim = 5, int32_t mxport = 5) {
  return testing::printed([&] {
    std::vector<int32_t> itype = t.itype, iadd = t.iadd;
    std::vector<float> posdim = t.posdim;
    itype.resize(6), iadd.resize(6), posdim.resize(42);
    float cog[3] = {7, 7, 7}, vol = -1;
    int32_t ierr = 0;
    CALCCOG5(itank, ntank, mode, mxport, t.nport(), mass, rho, npdim, 0, 0, itype.data(),
             iadd.data(), posdim.data(), cog, vol, kOut, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(vol, -1);
    EXPECT_EQ(cog[0], 7);
    EXPECT_FALSE(tdm_tank().allocated);  // nothing set up
  });
}

std::string trace(int32_t label) {
  char l[5];
  std::snprintf(l, sizeof l, "%4d", label);
  return "\n *** ERROR RETURN FROM ROUTINE - CALCCOG5\n *** AT OR NEAR LABEL " + std::string(l) +
         ", IERR =   -1   ***\n";
}

TEST(Calccog5, BadInputIsRefusedWithItsMessage) {
  const Tank box = Tank().box(0, 1, 0, 1, -1, 0);
  Tank six = box;
  for (int32_t i = 0; i < 5; ++i) six.box(0, 1, 0, 1, -1, 0);
  Tank third = Tank().box(0, 1, 0, 1, -1, 0).box(0, 1, 0, 1, -1, 0).box(0, 1, 0, 1, -1, 0);
  third.itype[2] = 3;
  Tank add = box;
  add.iadd[0] = 0;
  Tank nan_box = box;
  nan_box.posdim[2] = std::nanf("");
  struct Case {
    const char* what;
    std::string out, text;
    int32_t label;
  };
  const Case cases[] = {
      {"no portion", refusal(Tank(), 0, 1, 1), "Illegal value of NPORT =     0", 100},
      {"NPORT above MXPORT", refusal(six, 0, 1, 1), "Illegal value of NPORT =     6", 100},
      {"negative mass", refusal(box, 0, -1, 1), "Illegal value of RMASS = -0.100000E+01", 110},
      {"zero density", refusal(box, 0, 1, 0), "Illegal value of RHO =  0.000000E+00", 120},
      {"NaN density", refusal(box, 0, 1, std::nanf("")), "Illegal value of RHO =", 120},
      {"third type", refusal(third, 0, 1, 1), "Illegal value of ITYPE =     3", 206},
      {"IADD", refusal(add, 0, 1, 1), "Illegal value of IADD =     0", 201},
      {"cone axis 0.9", refusal(Tank().cone(0, 0, -5, 0.9f, 1, 1, 1), 0, 1, 1),
       "Illegal value of POSDIM(4,i) =  0.900000E+00", 201},
      {"ITANK above NTANK", refusal(box, 0, 1, 1, 3, 2), "Illegal value of ITANK =     3", 10},
      {"MXPORT above 5", refusal(box, 0, 1, 1, 1, 2, 5, 6), "Illegal value of MXPORT =     6", 20},
      {"NPORT above NPDIM", refusal(third, 0, 1, 1, 1, 2, 2), "Illegal value of NPDIM =     2",
       30},
      {"compute before the definition", refusal(box, 1, 1, 1), "Tank not defined, ITANK =     1",
       50},
      {"redefinition before the storage", refusal(box, 2, 1, 1),
       "Tank storage not allocated, ITANK =     1", 50},
      {"geometry not a number", refusal(nan_box, 0, 1, 1), "Illegal value of POSDIM =", 201},
  };
  for (const Case& c : cases) {
    EXPECT_NE(c.out.find("\n         *** ERROR ***. " + c.text), std::string::npos)
        << c.what << "\n" << c.out;
    EXPECT_NE(c.out.find(trace(c.label)), std::string::npos) << c.what << "\n" << c.out;
  }
}

TEST(Calccog5, ChecksAcceptTheirBoundaries) {
  testing::ScopedRuntime rt;
  // No mass, five portions, a cone axis code of exactly 3.
  Tank five = Tank().box(0, 1, 0, 1, -1, 0);
  for (int32_t i = 0; i < 3; ++i) five.box(2, 3, 0, 1, -1, 0);
  five.cone(0, 0, -5, 3, 1, 1, 1);
  EXPECT_EQ(calccog5(five, 0, 0).ierr, 0);
}

TEST(Calccog5, ATankWithoutVolumeIsRefusedBeforeTheLevel) {
  testing::ScopedRuntime rt;
  float vol = -1;
  const std::string out = testing::printed([&] {
    const Result r = calccog5(Tank().box(0, 10, 0, 5, -2, -2), 0, 1);
    EXPECT_EQ(r.ierr, -1);
    vol = r.volume;
  });
  EXPECT_EQ(vol, 0);
  EXPECT_NE(out.find("Tank has no volume"), std::string::npos) << out;
  EXPECT_NE(out.find(trace(300)), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
