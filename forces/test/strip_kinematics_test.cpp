// Strip wetting against the geometry of a straight strip cut by z = 0 and the wave surface, the
// depth-coefficient lookups and the fetch of stored strip kinematics.
#include "forces/strip_kinematics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "forces/upward_calls.h"
#include "core/test/printed.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

using V3 = std::array<float, 3>;

// One element of the tables: a strip element with no depth table unless one is added.
struct Element {
  int32_t kdhf[kDhfIntWords] = {4, 0, 0, 0, 1, 0, 1, 0};
  float rdhf[kDhfRealWords] = {};
  std::vector<int32_t> dir = {0, 0, 0};
  std::vector<float> table = {0};
  Element() {
    rdhf[kDhfSpevol - 1] = 2.0f;
    rdhf[kDhfDstmas - 1] = 7.0f;
    for (int i = 0; i < 3; ++i) {
      rdhf[kDhfC2 - 1 + i] = 10.0f * (i + 1);
      rdhf[kDhfC1 - 1 + i] = 0.5f * (i + 1);
      rdhf[kDhfAm - 1 + i] = 3.0f * (i + 1);
    }
  }
  // A depth table at directory position 4 (after a dummy entry) and real position 3.
  void depth(float zcoef, const std::vector<float>& pos, int32_t drag_switch,
             const std::vector<std::array<float, 10>>& rows) {
    const int32_t n = static_cast<int32_t>(pos.size());
    dir = {0, 0, 0, n, drag_switch, 3};
    table.assign(2 + 1 + 11 * n, -99.0f);
    table[2] = zcoef;
    for (int32_t i = 0; i < n; ++i) {
      table[3 + i] = pos[i];
      for (int32_t c = 0; c < 10; ++c) table[3 + n * (c + 1) + i] = rows[i][c];
    }
    kdhf[kDhfDepthTable - 1] = 4;
  }
};

struct Wetting {
  float v0 = -1, v0i = -1, vwet = -1, dv = -1;
  V3 c0{-9, -9, -9}, cw{-9, -9, -9}, cd{-9, -9, -9}, am0{}, amw{}, c1{}, c2{};
  int32_t ierr = 0;
};

Wetting wet(Element& e, const V3& a, const V3& b, float eta, float ds) {
  Wetting w;
  const V3 mid{0.5f * (a[0] + b[0]), 0.5f * (a[1] + b[1]), 0.5f * (a[2] + b[2])};
  DHF_STRIP_WETTING(e.kdhf, e.rdhf, 1, e.dir.data(), e.table.data(), mid.data(), a.data(),
                    b.data(), eta, ds, w.v0, w.v0i, w.vwet, w.dv, w.c0.data(), w.cw.data(),
                    w.cd.data(), w.am0.data(), w.amw.data(), w.c1.data(), w.c2.data(), kOut,
                    w.ierr);
  return w;
}

// The point of the line through a and b at height z.
V3 on_line(const V3& a, const V3& b, float z) {
  const float t = (z - a[2]) / (b[2] - a[2]);
  return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, z};
}

void expect_point(const V3& p, const V3& q, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], q[i], 1e-5f) << what << " " << i;
}

// Fraction of a strip from zl to zh below the level h.
float below(float zl, float zh, float h) { return std::clamp((h - zl) / (zh - zl), 0.0f, 1.0f); }

TEST(StripWetting, WaveZoneVolumeIsTheStripBetweenZeroAndTheSurface) {
  // Every case of the wave zone for both signs of eta, on a slanted strip given from either end.
  // The wave-zone volume is the part below the surface less the part below z = 0; its centroid
  // the middle of that part.
  struct Case {
    const char* what;
    float zl, zh, eta;
  };
  const Case cases[] = {
      {"k1 crosses 0, trough below it", -1, 3, -2},  {"k1 crosses 0, crest over it", -1, 3, 4},
      {"k1 crest at its top", -1, 3, 3},             {"k2 below 0, trough cuts it", -5, -1, -3},
      {"k2 above 0, crest cuts it", 1, 5, 2},        {"k3 trough cuts it", -2, 2, -1},
      {"k3 crest cuts it", -2, 2, 1.5f},             {"k4 trough under it", -3, -1, -4},
      {"k4 crest over it", 1, 3, 3.5f},              {"k0 deep", -8, -6, -1},
      {"k0 high", 2, 4, 1},
  };
  const float spevol = 2.0f, ds = 1.5f, full = spevol * ds;
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (reversed ? " reversed" : ""));
      Element e;
      const V3 low{1.0f + 0.5f * c.zl, -2.0f + 0.25f * c.zl, c.zl};
      const V3 high{1.0f + 0.5f * c.zh, -2.0f + 0.25f * c.zh, c.zh};
      const Wetting w = reversed ? wet(e, high, low, c.eta, ds) : wet(e, low, high, c.eta, ds);
      const float g = below(c.zl, c.zh, c.eta) - below(c.zl, c.zh, 0.0f);
      EXPECT_NEAR(w.dv, g * full, 1e-5f);
      EXPECT_NEAR(w.vwet, below(c.zl, c.zh, c.eta) * full, 1e-5f);
      if (g != 0.0f) {
        const float z0 = std::clamp(std::min(0.0f, c.eta), c.zl, c.zh);
        const float z1 = std::clamp(std::max(0.0f, c.eta), c.zl, c.zh);
        expect_point(w.cw, on_line(low, high, 0.5f * (z0 + z1)), "cw");
      }
      EXPECT_NEAR(w.v0, below(c.zl, c.zh, 0.0f) * full, 1e-5f);
      EXPECT_EQ(w.v0, w.v0i);
    }
  }
}

TEST(StripWetting, HorizontalStripGainsOrLosesAllOfItsVolume) {
  Element e;
  // Below z = 0 above a trough: it loses the buoyancy counted below z = 0.
  Wetting w = wet(e, {0, 0, -1}, {4, 0, -1}, -2, 2);
  EXPECT_FLOAT_EQ(w.dv, -4);
  EXPECT_FLOAT_EQ(w.vwet, 0);
  expect_point(w.cw, {2, 0, -1}, "cw");
  // Above z = 0 under a crest: it gains it.
  w = wet(e, {0, 0, 1}, {4, 0, 1}, 2, 2);
  EXPECT_FLOAT_EQ(w.dv, 4);
  EXPECT_FLOAT_EQ(w.vwet, 4);
  // Under both: nothing in the wave zone.
  w = wet(e, {0, 0, -1}, {4, 0, -1}, 1, 2);
  EXPECT_FLOAT_EQ(w.dv, 0);
  EXPECT_FLOAT_EQ(w.vwet, 4);
}

TEST(StripWetting, FractionsCentroidsAndCoefficients) {
  const V3 low{0, 1, -3}, high{2, 1, 1};  // crosses z = 0 at a quarter from the top
  const float ds = 2.0f;
  {
    // Drag to z = 0: the fraction below z = 0 at the mid-point, whatever the surface does.
    Element e;
    const Wetting w = wet(e, low, high, 0.5f, ds);
    EXPECT_FLOAT_EQ(w.v0, 2.0f * ds * 0.75f);
    expect_point(w.c0, on_line(low, high, -1.5f), "c0");
    expect_point(w.cd, {1, 1, -1}, "cd");
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(w.c2[i], 10.0f * (i + 1) * ds * 0.75f);
      EXPECT_FLOAT_EQ(w.c1[i], 0.5f * (i + 1) * ds * 0.75f);
      EXPECT_FLOAT_EQ(w.am0[i], 3.0f * (i + 1) * ds * 0.75f);
      EXPECT_FLOAT_EQ(w.amw[i], w.am0[i]);
    }
  }
  {
    // Drag to the surface: the fraction below it, acting at the middle of the wet part.
    Element e;
    e.kdhf[kDhfSurfLoads - 1] = 1;
    const Wetting w = wet(e, low, high, 0.5f, ds);
    EXPECT_FLOAT_EQ(w.v0, 2.0f * ds * 0.75f);
    expect_point(w.cd, on_line(low, high, -1.25f), "cd");
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(w.c2[i], 10.0f * (i + 1) * ds * 0.875f);
      EXPECT_FLOAT_EQ(w.amw[i], 3.0f * (i + 1) * ds * 0.875f);
      EXPECT_FLOAT_EQ(w.am0[i], 3.0f * (i + 1) * ds * 0.75f);
    }
  }
  {
    // Wholly above both levels: nothing; wholly below both: everything.
    Element e;
    e.kdhf[kDhfSurfLoads - 1] = 1;
    Wetting w = wet(e, {0, 0, 2}, {0, 0, 4}, 1, ds);
    for (float v : {w.v0, w.vwet, w.dv, w.am0[1], w.amw[2], w.c1[0], w.c2[1]}) EXPECT_EQ(v, 0);
    w = wet(e, {0, 0, -4}, {0, 0, -2}, -1, ds);
    EXPECT_FLOAT_EQ(w.v0, 4);
    EXPECT_FLOAT_EQ(w.vwet, 4);
    EXPECT_FLOAT_EQ(w.dv, 0);
    EXPECT_FLOAT_EQ(w.c2[2], 30 * ds);
  }
}

TEST(StripWetting, FixedBodyElementIsWetBelowItsReferenceSurface) {
  Element e;
  e.kdhf[kDhfStrips - 1] = 0;
  e.kdhf[kDhfSurfLoads - 1] = 1;
  const V3 p{1, 2, -0.5f};
  Wetting w = wet(e, p, p, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(w.v0, 2);
  EXPECT_FLOAT_EQ(w.vwet, 2);
  EXPECT_EQ(w.dv, 0);
  EXPECT_FLOAT_EQ(w.c2[1], 20);
  EXPECT_FLOAT_EQ(w.amw[2], 9);
  expect_point(w.c0, {-9, -9, -9}, "c0 left as set");
  expect_point(w.cd, {-9, -9, -9}, "cd left as set");
  w = wet(e, p, p, -1.0f, 1.0f);  // a trough below it
  for (float v : {w.v0, w.vwet, w.c2[1], w.amw[2], w.am0[0]}) EXPECT_EQ(v, 0);
}

// A table at ZCOEF -10 over positions -4, 0, 4 with RVOL 0.5, 1, 1.5, RAMi = i times RVOL and
// linear (quadratic) drag factors 2 (3) times RVOL plus i.
std::vector<std::array<float, 10>> depth_rows() {
  std::vector<std::array<float, 10>> rows;
  for (float rvol : {0.5f, 1.0f, 1.5f}) {
    std::array<float, 10> r{};
    r[0] = rvol;
    for (int i = 0; i < 3; ++i) {
      r[1 + i] = rvol * (i + 1);
      r[4 + i] = 2 * rvol + i;
      r[7 + i] = 3 * rvol + i;
    }
    rows.push_back(r);
  }
  return rows;
}

TEST(Getddc, ClampedLinearLookupsAndTheDragPosition) {
  testing::ScopedRuntime rt;
  Element e;
  e.depth(-10, {-4, 0, 4}, 0, depth_rows());
  const float* record = e.table.data() + 2;
  struct Case {
    int32_t idrag;
    float z1, z2;
    float rvol1, rvol2, rvol_drag;
  };
  const Case cases[] = {
      {0, -6, 6, 0.5f, 1.5f, 0.5f},   // below and above the table: end values
      {1, -6, 6, 0.5f, 1.5f, 1.5f},   // the drag at z2
      {0, -2, 1, 0.75f, 1.125f, 0.75f},
      {1, 4, -4, 1.5f, 0.5f, 0.5f},   // exactly at the ends
  };
  for (const Case& c : cases) {
    float f1 = 0, f2 = 0, a1[3], a2[3], d[6];
    int32_t ierr = 0;
    GETDDC(c.idrag, c.z1, c.z2, record, 3, f1, f2, a1, a2, d, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(f1, c.rvol1);
    EXPECT_FLOAT_EQ(f2, c.rvol2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(a1[i], c.rvol1 * (i + 1));
      EXPECT_FLOAT_EQ(a2[i], c.rvol2 * (i + 1));
      EXPECT_FLOAT_EQ(d[i], 2 * c.rvol_drag + i);
      EXPECT_FLOAT_EQ(d[3 + i], 3 * c.rvol_drag + i);
    }
  }
}

TEST(Getddc, PositionsOutOfOrderFailWithTheColumnLabel) {
  Element e;
  e.depth(0, {-4, 2, 0, 4}, 0, {{1}, {1}, {1}, {1}});
  float f1, f2, a1[3], a2[3], d[6];
  int32_t ierr = 0;
  const std::string out = printed(
      [&] { GETDDC(0, 1, 1, e.table.data() + 2, 4, f1, f2, a1, a2, d, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("GETDDC"), std::string::npos) << out;
  EXPECT_NE(out.find("10"), std::string::npos) << out;
}

TEST(Amgrad, SlopeOfTheBracketingInterval) {
  testing::ScopedRuntime rt;
  const float p[] = {-4, 0, 4}, v[] = {1, 3, 2};
  struct Case {
    float x, slope;
  };
  const Case cases[] = {{-5, 0}, {-4, 0}, {-3, 0.5f}, {0, 0.5f}, {0.1f, -0.25f}, {4, -0.25f},
                        {4.5f, 0}};
  for (const Case& c : cases) {
    float s = 99;
    int32_t ierr = 0;
    AMGRAD(v, p, c.x, 3, s, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(s, c.slope) << c.x;
  }
  // A depth that is no number lies in no interval.
  float s = 0;
  int32_t ierr = 0;
  const std::string out =
      printed([&] { AMGRAD(v, p, std::numeric_limits<float>::quiet_NaN(), 3, s, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("AMGRAD"), std::string::npos) << out;
}

TEST(StripWetting, DepthTableFactorsAndADescendingTableTurnedAround) {
  testing::ScopedRuntime rt;
  // Mid-point at z = -8, ZCOEF -10: z1 = 2, and under a crest of 1 z2 = 1.
  const V3 a{0, 0, -9}, b{0, 0, -7};
  Element up;
  up.depth(-10, {-4, 0, 4}, 0, depth_rows());
  const Wetting w = wet(up, a, b, 1.0f, 2.0f);
  ASSERT_EQ(w.ierr, 0);
  const float f1 = 1.25f, f2 = 1.125f;  // RVOL at z1 and z2
  EXPECT_FLOAT_EQ(w.v0, 2 * f1 * 2);
  EXPECT_FLOAT_EQ(w.vwet, 2 * f2 * 2);
  EXPECT_FLOAT_EQ(w.dv, (f2 - f1) * 4);
  EXPECT_FLOAT_EQ(w.am0[1], 6 * 2 * f1 * 2);
  EXPECT_FLOAT_EQ(w.amw[1], 6 * 2 * f2 * 2);
  EXPECT_FLOAT_EQ(w.c2[0], 10 * (3 * f1) * 2);
  for (const V3* p : {&w.c0, &w.cw, &w.cd}) expect_point(*p, {0, 0, -8}, "mid-point");

  // The same table read from the top down gives the same, and is left in increasing order.
  Element down;
  auto rows = depth_rows();
  std::reverse(rows.begin(), rows.end());
  down.depth(-10, {4, 0, -4}, 0, rows);
  const Wetting d = wet(down, a, b, 1.0f, 2.0f);
  ASSERT_EQ(d.ierr, 0);
  EXPECT_EQ(d.v0, w.v0);
  EXPECT_EQ(d.dv, w.dv);
  EXPECT_EQ(d.amw, w.amw);
  EXPECT_EQ(d.c2, w.c2);
  EXPECT_EQ(d.c1, w.c1);
  EXPECT_EQ(down.table, up.table);
}

TEST(Dhfkin, FetchesTheStripCodesAndLeavesTheRest) {
  testing::ScopedRuntime rt;
  // Body 2 of 2, 4 response kinds; kind 4 requests element 3 strip 5 codes 1..7 in columns 1..7
  // except code 5 (acceleration y), and the elevation.
  const int32_t kinds = 4, rows = 3;
  std::vector<int32_t> reqtab(2 * kinds * 2, 0);
  std::vector<int32_t> reqcodes;
  for (int k : {1, 2, 3, 4, 6, 7}) reqcodes.push_back(strip_kinematics_code(3, 5, k));
  reqtab[2 * (kinds + 3)] = 6;
  reqtab[2 * (kinds + 3) + 1] = 1;
  std::vector<float> buf(rows * 6);
  for (int c = 0; c < 6; ++c) buf[c * rows + 1] = 10.0f * (c + 1);  // row 2
  float vel[3] = {-1, -1, -1}, acc[3] = {-2, -2, -2}, elev = -3;
  int32_t ierr = 0;
  DHFKIN(vel, acc, elev, 4, buf.data(), reqtab.data(), reqcodes.data(), kinds, 2, rows, 2, 3, 5,
         kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ((V3{vel[0], vel[1], vel[2]}), (V3{10, 20, 30}));
  EXPECT_EQ((V3{acc[0], acc[1], acc[2]}), (V3{-2, -2, -2}));  // n = 4: not touched
  EXPECT_EQ(elev, 60);
  elev = -3;
  DHFKIN(vel, acc, elev, 7, buf.data(), reqtab.data(), reqcodes.data(), kinds, 2, rows, 2, 3, 5,
         kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ((V3{acc[0], acc[1], acc[2]}), (V3{40, -2, 50}));  // code 5 not stored
  EXPECT_EQ(elev, 60);

  const std::string out = printed([&] {
    DHFKIN(vel, acc, elev, 5, buf.data(), reqtab.data(), reqcodes.data(), kinds, 2, rows, 2, 3,
           5, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("DHFKIN"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
