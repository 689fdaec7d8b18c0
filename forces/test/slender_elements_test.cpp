// Slender elements against closed forms: a vertical cylinder through the still-water surface
// in a uniform current (cross-flow drag of the wet length, buoyancy of the wet part at its
// centroid) and in a uniform acceleration field (Morison inertia (rho V + AM) a and the same
// added mass in the body block); a fixed body element as one strip; the static call; the group
// export; and the slender-element mass and added mass.
#include "forces/slender_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "forces/slender_mass.h"
#include "forces/strip_forces.h"
#include "forces/strip_kinematics.h"
#include "forces/test/federation_fake.h"
#include "forces/test/result_buffer_fixture.h"
#include "forces/test/uniform_current.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "frame/system_records.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::FederationFake;
using testing::kOut;
using testing::ResultBufferFixture;

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Element axes of a vertical element: element x = body z, y = body x, z = body y.
constexpr float kVertical[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};

// Element axes E (by columns, rows the axes) from orthonormal x and y axes in body axes.
void element_axes(const float* ex, const float* ey, float* e) {
  float ez[3];
  CROSS_PRODUCT(ex, ey, ez);
  for (int32_t c = 0; c < 3; ++c) {
    e[3 * c] = ex[c];
    e[3 * c + 1] = ey[c];
    e[3 * c + 2] = ez[c];
  }
}

constexpr float kRho = 1.025f, kG = 9.81f;
constexpr float kArea = 0.8f;                  // SPEVOL [L**2]
constexpr float kC2y = 0.6f, kAmx = 0.3f, kAmy = 1.2f;
constexpr int32_t kStrips = 20;
constexpr float kWetLength = 15.0f;            // from z = -15 to z = 0

// A body with element groups; element 1 the vertical cylinder from (2, 0, -15) to (2, 0, 5).
struct Elements {
  std::vector<int32_t> kdhf, groups;
  std::vector<float> rdhf, frames;
  std::vector<int32_t> body = std::vector<int32_t>(200, 0);
  std::vector<double> state = std::vector<double>(12, 0.0);
  std::vector<double> velloc = std::vector<double>(6, 0.0);
  float slam[6], wave[6], vol[6], total[6];
  float added[36] = {};

  void add(int32_t nstrip, const float* p1, const float* p2, int32_t iwdhf, const float* e) {
    const int32_t k[8] = {nstrip, 0, 0, 0, 1, iwdhf, 1, 0};
    kdhf.insert(kdhf.end(), k, k + 8);
    float r[20] = {};
    r[kElVolume - 1] = kArea;
    std::copy(p1, p1 + 3, r + (kElEnd1 - 1));
    std::copy(p2, p2 + 3, r + (kElEnd2 - 1));
    r[kElQuadDrag] = kC2y;
    r[kElAddedMass - 1] = kAmx;
    r[kElAddedMass] = kAmy;
    r[kElAddedMass + 1] = kAmy;
    rdhf.insert(rdhf.end(), r, r + 20);
    frames.insert(frames.end(), e, e + 9);
  }
  void group(int32_t n, int32_t flag) {
    groups.push_back(n);
    groups.push_back(flag);
    body[kDistGroupCountOfBody - 1] += 1;
  }
  Elements() {
    const float p1[3] = {2, 0, -15}, p2[3] = {2, 0, 5};
    add(kStrips, p1, p2, 0, kVertical);
    group(1, 0);
  }
  int32_t run(int32_t module, int32_t kin, int32_t icurr, const ResultBuffer& rb = {},
              int32_t group_export = 0, int32_t export_all = 0) {
    int32_t ierr = 0;
    FODHF(kin, kdhf.data(), rdhf.data(), nullptr, icurr, kRho, kG, module, body.data(),
          groups.data(), nullptr, nullptr, frames.data(), slam, wave, vol, added,
          SlenderMotion{state.data(), kIdentity, velloc.data()}, total, 1, 1, 0.0, rb, 1.0f,
          group_export, export_all, kOut, ierr);
    return ierr;
  }
};

TEST(Fodhf, VerticalCylinderInACurrentGetsWetLengthDragAndPartialBuoyancy) {
  testing::ScopedRuntime run;
  const float u = 1.5f;
  testing::uniform_current(u, 0.0f);
  Elements el;
  ASSERT_EQ(el.run(kStaticModule, 0, 1), 0);
  // Cross-flow drag C2 U^2 per wet length, along the current; its lever arms are the wet strip
  // mid-points z = -14.5 .. -0.5 (sum -112.5).
  const double drag = kC2y * u * u * kWetLength;
  EXPECT_NEAR(el.wave[0], drag, 1e-3);
  EXPECT_NEAR(el.wave[4], kC2y * u * u * -112.5, 1e-2);
  for (int32_t i : {1, 2, 3, 5}) EXPECT_NEAR(el.wave[i], 0.0, 1e-4) << i;
  // Buoyancy of the wet 15 of 20 length units, at x = 2 of the centroid.
  const double buoyancy = kRho * kG * kArea * kWetLength;
  EXPECT_NEAR(el.vol[2], buoyancy, 1e-3);
  EXPECT_NEAR(el.vol[4], -2.0 * buoyancy, 1e-3);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(el.slam[i], 0.0, 1e-9);
    EXPECT_NEAR(el.total[i], el.wave[i] + el.vol[i], 1e-3) << i;
  }
  // The statics neither fetch, nor slam, nor touch the added mass.
  for (float a : el.added) EXPECT_EQ(a, 0.0f);
}

// Kinematics of every strip of element 1 in the buffer: particle acceleration a along global x.
struct Accelerated : Elements {
  ResultBufferFixture buffer{1, 1};
  explicit Accelerated(float a) {
    kdhf[kDhfWaveModel - 1] = 2;  // velocity, acceleration and elevation per strip
    std::vector<int32_t> codes;
    for (int32_t j = 1; j <= kStrips; ++j)
      for (int32_t k = 1; k <= 7; ++k) codes.push_back(strip_kinematics_code(1, j, k));
    buffer.request(kStripKinematicsKind, 1, codes);
    for (int32_t j = 1; j <= kStrips; ++j)
      buffer.at(kStripKinematicsKind, 1, strip_kinematics_code(1, j, 4), 1) = a;
  }
};

TEST(Fodhf, UniformAccelerationGivesMorisonInertiaAndTheSameAddedMass) {
  testing::ScopedRuntime run;
  const float a = 0.7f;
  Accelerated el(a);
  ASSERT_EQ(el.run(kDynamicModule, 1, 0, el.buffer.view()), 0);
  EXPECT_NEAR(el.wave[0], (kRho * kArea + kAmy) * kWetLength * a, 1e-3);
  EXPECT_NEAR(el.wave[2], 0.0, 1e-5);
  // The wetted strips' added mass in body axes: across the element in x and y, along it in z.
  EXPECT_NEAR(el.added[0], kAmy * kWetLength, 1e-4);
  EXPECT_NEAR(el.added[4], kAmy * kWetLength, 1e-4);
  EXPECT_NEAR(el.added[8], kAmx * kWetLength, 1e-4);
  // The same kinematics in a static call bring no inertia force.
  std::fill(el.added, el.added + 36, 0.0f);
  ASSERT_EQ(el.run(kStaticModule, 1, 0, el.buffer.view()), 0);
  EXPECT_EQ(el.wave[0], 0.0f);
  for (float m : el.added) EXPECT_EQ(m, 0.0f);
}

// Wherever a strip's stored kinematics stand in the request list, FODHF finds the same values:
// the forces of a request in strip order, reversed, rotated and with the strips' components
// interleaved are the same to the bit, with all seven values wanted (IWDHF 2) and with the
// velocity and elevation only (IWDHF 1, the acceleration codes in the list skipped).
TEST(Fodhf, StoredKinematicsGiveTheSameForcesInAnyRequestOrder) {
  testing::ScopedRuntime run;
  const auto value = [](int32_t j, int32_t k) {
    return k == 7 ? 0.3f * std::sin(0.7f * j) : 0.2f * k - 0.05f * j * (k % 2 ? 1.0f : -1.0f);
  };
  std::vector<int32_t> in_order;
  for (int32_t j = 1; j <= kStrips; ++j)
    for (int32_t k = 1; k <= 7; ++k) in_order.push_back(strip_kinematics_code(1, j, k));
  std::vector<int32_t> reversed(in_order.rbegin(), in_order.rend());
  std::vector<int32_t> rotated(in_order.begin() + 53, in_order.end());
  rotated.insert(rotated.end(), in_order.begin(), in_order.begin() + 53);
  std::vector<int32_t> interleaved;  // all velocities, then accelerations, then elevations
  for (int32_t k : {1, 2, 3, 4, 5, 6, 7})
    for (int32_t j = 1; j <= kStrips; ++j) interleaved.push_back(strip_kinematics_code(1, j, k));
  for (int32_t iwdhf : {1, 2}) {
    std::vector<float> first;
    const std::vector<int32_t>* orders[4] = {&in_order, &reversed, &rotated, &interleaved};
    for (int32_t order = 0; order < 4; ++order) {
      const std::vector<int32_t>* codes = orders[order];
      Elements el;
      el.kdhf[kDhfWaveModel - 1] = iwdhf;
      el.velloc = {0.2, -0.1, 0.05, 0.01, 0.02, -0.03};
      ResultBufferFixture buffer(1, 1);
      buffer.request(kStripKinematicsKind, 1, *codes);
      for (int32_t j = 1; j <= kStrips; ++j)
        for (int32_t k = 1; k <= 7; ++k)
          buffer.at(kStripKinematicsKind, 1, strip_kinematics_code(1, j, k), 1) = value(j, k);
      ASSERT_EQ(el.run(kDynamicModule, 1, 0, buffer.view()), 0);
      std::vector<float> got(el.wave, el.wave + 6);
      got.insert(got.end(), el.vol, el.vol + 6);
      got.insert(got.end(), el.added, el.added + 36);
      if (first.empty()) {
        first = got;
        EXPECT_NE(el.wave[0], 0.0f);
        continue;
      }
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], first[i]) << "iwdhf " << iwdhf << " order " << order << " value " << i;
    }
  }
}

TEST(Fodhf, FixedBodyElementIsOneStripOfItsPseudoLength) {
  EXPECT_FLOAT_EQ(fixed_element_length(0.0005f), std::pow(4.0f / 3.1415927f, 0.333333f));
  EXPECT_FLOAT_EQ(fixed_element_length(2.0f), std::pow(8.0f / 3.1415927f, 0.333333f));
  testing::ScopedRuntime run;
  Elements el;
  el.kdhf.clear(), el.rdhf.clear(), el.frames.clear(), el.groups.clear();
  el.body[kDistGroupCountOfBody - 1] = 0;
  // Volume 0.5 and mass 0.2 at (1, 0, -3): buoyancy and weight at that point.
  const float p1[3] = {1, 0, -3}, p2[3] = {2, 0, -3};
  const float axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  el.add(0, p1, p2, 0, axes);
  el.rdhf[kElVolume - 1] = 0.5f;
  el.rdhf[kElMass - 1] = 0.2f;
  el.group(1, 1);
  FederationFake fed;
  fed.install();
  ASSERT_EQ(el.run(kDynamicModule, 0, 0, {}, 1, 0), 0);
  const double up = kRho * kG * 0.5 - kG * 0.2;
  EXPECT_NEAR(el.vol[2], up, 1e-5);
  EXPECT_NEAR(el.vol[4], -1.0 * up, 1e-5);
  // Two nodes (the ends of its pseudo-length along x) and one result.
  const HlaHandle object = FederationFake::object(kHlaSlenderGroup, 1, 1);
  const std::vector<double> nodes =
      fed.last(object, FederationFake::attribute(kHlaSlenderGroup, kHlaNodeCoordinates));
  const double half = 0.5 * fixed_element_length(0.5f);
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_NEAR(nodes[0], 1.0 - half, 1e-6);
  EXPECT_NEAR(nodes[3], 1.0 + half, 1e-6);
  EXPECT_EQ(nodes[2], -3.0);
  EXPECT_EQ(fed.last(object, FederationFake::attribute(kHlaSlenderGroup, kHlaElementResults))
                .size(),
            1u);
}

TEST(Fodhf, GroupExportFollowsTheSwitchesAndCarriesNodesAndResults) {
  struct Case {
    int32_t module, group_export, export_all;
    bool first, second;  // groups exported
  };
  const Case cases[] = {{kDynamicModule, 1, 0, false, true},
                        {kDynamicModule, 0, 1, true, true},
                        {kDynamicModule, 0, 0, false, false},
                        {kStaticModule, 1, 1, false, false}};
  for (const Case& k : cases) {
    testing::ScopedRuntime run;
    testing::uniform_current(1.0f, 0.0f);
    FederationFake fed;
    fed.install();
    Elements el;
    const float p1[3] = {0, 0, -4}, p2[3] = {0, 0, -2};
    el.add(2, p1, p2, 0, kVertical);  // element 2: two strips, in group 2 (flag 1)
    el.group(1, 1);
    ASSERT_EQ(el.run(k.module, 0, 1, {}, k.group_export, k.export_all), 0);
    const int32_t sends = (k.first ? 1 : 0) + (k.second ? 1 : 0);
    ASSERT_EQ(fed.sends.size(), static_cast<size_t>(sends)) << k.export_all;
    const auto nodes = [&](int32_t g) {
      return fed.last(FederationFake::object(kHlaSlenderGroup, 1, g),
                      FederationFake::attribute(kHlaSlenderGroup, kHlaNodeCoordinates));
    };
    const auto results = [&](int32_t g) {
      return fed.last(FederationFake::object(kHlaSlenderGroup, 1, g),
                      FederationFake::attribute(kHlaSlenderGroup, kHlaElementResults));
    };
    if (k.first) {
      const std::vector<double> n = nodes(1);
      ASSERT_EQ(n.size(), 3u * (kStrips + 1));
      EXPECT_EQ(n[2], -15.0);
      EXPECT_EQ(n[3 * kStrips + 2], 5.0);
      const std::vector<double> r = results(1);
      ASSERT_EQ(r.size(), static_cast<size_t>(kStrips));
      // A wet strip's drag C2 U^2 in Mg units; a dry strip none.
      EXPECT_NEAR(r[0], kC2y * 1000.0, 1e-2);
      EXPECT_EQ(r[kStrips - 1], 0.0);
    }
    if (k.second) {
      EXPECT_EQ(nodes(2).size(), 9u);
      EXPECT_EQ(results(2).size(), 2u);
    }
  }
}

// The element's added mass against the strips' own: the wetting of each strip by
// DHF_STRIP_WETTING and its block by DHF_ADDED_MASS_BLOCK at its drag point, summed. Submerged,
// through the surface (the strip there wet in part, its drag point at the wet part's centre)
// and, through the surface, with a depth table that scales each axis by its own factor.
TEST(Fodhf, WettedAddedMassIsTheSumOfTheStripBlocks) {
  struct Case {
    const char* what;
    float top;  // height of end 2
    bool depth_table;
  };
  for (const Case& c : {Case{"submerged", -2.0f, false}, Case{"through the surface", 3.0f, false},
                        Case{"with a depth table", 3.0f, true}}) {
    testing::ScopedRuntime run;
    Elements el;
    el.kdhf.clear(), el.rdhf.clear(), el.frames.clear();
    // An inclined element of 7 strips in any orthonormal frame of its own.
    const float p1[3] = {1, -2, -9}, p2[3] = {4, 2, c.top};
    const float dz = c.top + 9.0f, len = std::sqrt(9.0f + 16.0f + dz * dz);
    const float ex[3] = {3 / len, 4 / len, dz / len}, ey[3] = {0.8f, -0.6f, 0.0f};
    float e[9];
    element_axes(ex, ey, e);
    el.add(7, p1, p2, 0, e);
    // Depth factors from -12 to 4 (relative to ZCOEF -1), different for each column.
    std::vector<int32_t> dir = {2, 0, 1};
    std::vector<float> table = {-1.0f, -12.0f, 4.0f};
    for (int32_t col = 0; col < kDepthColumns; ++col) {
      table.push_back(1.0f + 0.1f * col);
      table.push_back(0.5f + 0.2f * col);
    }
    if (c.depth_table) el.kdhf[kDhfDepthTable - 1] = 1;
    el.added[3] = 0.25f;  // what the caller put there stays under the strips' share
    int32_t ierr = 0;
    FODHF(0, el.kdhf.data(), el.rdhf.data(), nullptr, 0, kRho, kG, kDynamicModule,
          el.body.data(), el.groups.data(), dir.data(), table.data(), el.frames.data(), el.slam,
          el.wave, el.vol, el.added,
          SlenderMotion{el.state.data(), kIdentity, el.velloc.data()}, el.total, 1, 1, 0.0, {},
          1.0f, 0, 0, kOut, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    float expect[36] = {};
    expect[3] = 0.25f;
    const float ds = len / 7;
    for (int32_t j = 1; j <= 7; ++j) {
      float pts[9], v0, v0i, vwet, dv, c0[3], cw[3], cd[3], am0[3], amw[3], c1[3], c2[3];
      SEGMENT_SUBDIVISION(pts, 7, j, p1, p2);
      DHF_STRIP_WETTING(el.kdhf.data(), el.rdhf.data(), 1, dir.data(), table.data(), pts, pts + 3,
                        pts + 6, 0.0f, ds, v0, v0i, vwet, dv, c0, cw, cd, am0, amw, c1, c2, kOut,
                        ierr);
      DHF_ADDED_MASS_BLOCK(amw[0], amw[1], amw[2], cd, e, expect);
    }
    float scale = 0.0f;
    for (float v : expect) scale = std::max(scale, std::fabs(v));
    for (int32_t i = 0; i < 36; ++i)
      EXPECT_NEAR(el.added[i], expect[i], 2e-6f * scale) << c.what << " " << i;
    // The surface strip counts in part: less than the submerged length's share.
    if (c.top > 0.0f && !c.depth_table) {
      EXPECT_LT(el.added[0], kAmy * ds * 7);
    }
  }
}

// The strips of an element without depth table, current or export are worked out a block at a
// time, four side by side; asked for a current (here one of zero) the same element goes strip
// by strip. Both give the same
// forces and added mass to the bit, for every wave model, with transverse loads to z = 0 and to
// the surface, with and without volume forces, in the static and the dynamic call, and for
// strip counts across the lane and block widths; the elements inclined and horizontal through
// a surface that is a crest at some strips and a trough at others.
TEST(Fodhf, StripsSideBySideGiveTheForcesOfOneStripAtATime) {
  const auto bits = [](const float* v, int32_t n) {
    std::vector<uint32_t> b(n);
    std::memcpy(b.data(), v, sizeof(float) * n);
    return b;
  };
  for (int32_t nstrip : {1, 5, 33, 70})
    for (int32_t iwdhf = 0; iwdhf <= 4; ++iwdhf)
      for (int32_t ifoadd : {0, 1})
        for (int32_t module : {kStaticModule, kDynamicModule}) {
          std::vector<uint32_t> got[2];
          for (int32_t by_strip : {0, 1}) {
            testing::ScopedRuntime run;
            testing::uniform_current(0.0f, 0.0f);
            Elements el;
            el.kdhf.clear(), el.rdhf.clear(), el.frames.clear(), el.groups.clear();
            el.body[kDistGroupCountOfBody - 1] = 0;
            el.state = {0.1, -0.2, 0.3, 0, 0, 0, 0.4, -0.3, 0.2, 0, 0, 0};
            el.velloc = {0.4, -0.3, 0.2, 0.05, -0.04, 0.03};
            const float p1[3] = {1, -2, -6}, p2[3] = {4, 2, 2.5f};
            const float len = std::sqrt(9.0f + 16.0f + 8.5f * 8.5f);
            const float ex[3] = {3 / len, 4 / len, 8.5f / len}, ey[3] = {0.8f, -0.6f, 0.0f};
            float e[9];
            element_axes(ex, ey, e);
            el.add(nstrip, p1, p2, iwdhf, e);
            const float q1[3] = {-3, 1, 0.05f}, q2[3] = {3, 1, 0.05f};  // horizontal, 0.05 up
            el.add(nstrip, q1, q2, iwdhf, kVertical);
            for (int32_t k = 0; k < 2; ++k) {
              el.kdhf[8 * k + kDhfSurfLoads - 1] = ifoadd;
              el.kdhf[8 * k + kDhfVolume - 1] = 1 - k;
              el.rdhf[20 * k + kElMass - 1] = 0.4f;
              for (int32_t i = 0; i < 3; ++i) {
                el.rdhf[20 * k + kElLinearDrag - 1 + i] = 0.05f * (i + 1);
                el.rdhf[20 * k + kElQuadDrag - 1 + i] = 0.3f + 0.1f * i;
              }
            }
            el.group(2, 0);
            ResultBufferFixture buffer(1, 1);
            std::vector<int32_t> codes;
            for (int32_t iel = 1; iel <= 2; ++iel)
              for (int32_t j = 1; j <= nstrip; ++j)
                for (int32_t k = 1; k <= 7; ++k) codes.push_back(strip_kinematics_code(iel, j, k));
            buffer.request(kStripKinematicsKind, 1, codes);
            for (int32_t c : codes) {
              const int32_t j = c / 10 % 1000, k = c % 10;
              buffer.at(kStripKinematicsKind, 1, c, 1) =
                  k == 7 ? 0.6f * std::sin(0.9f * j + c / 10000) : 0.3f * std::cos(0.4f * j + k);
            }
            el.added[7] = 0.5f;
            ASSERT_EQ(el.run(module, 1, by_strip, buffer.view()), 0);
            for (const float* v : {el.wave, el.vol, el.total}) {
              const std::vector<uint32_t> b = bits(v, 6);
              got[by_strip].insert(got[by_strip].end(), b.begin(), b.end());
            }
            const std::vector<uint32_t> b = bits(el.added, 36);
            got[by_strip].insert(got[by_strip].end(), b.begin(), b.end());
            EXPECT_NE(el.wave[1], 0.0f);
            EXPECT_NE(el.vol[2], 0.0f);
          }
          EXPECT_EQ(got[0], got[1]) << nstrip << " strips, IWDHF " << iwdhf << ", IFOADD "
                                    << ifoadd << ", module " << module;
        }
}

TEST(Fodhf, BodyWithoutGroupsGetsNothing) {
  testing::ScopedRuntime run;
  Elements el;
  el.body[kDistGroupCountOfBody - 1] = 0;
  el.added[5] = 3.0f;
  ASSERT_EQ(el.run(kDynamicModule, 1, 0), 0);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(el.total[i] + el.wave[i] + el.vol[i], 0.0f);
  EXPECT_EQ(el.added[5], 3.0f);
}

// ---- Mass and added mass -----------------------------------------------------------------

TEST(SlenderMass, StripMassesSumToTheElementMass) {
  // Length 10 along x, 5 strips, 2 per unit length: five masses of 4 at x = -4 .. 4.
  const int32_t kdhf[8] = {5, 0, 0, 0, 1, 0, 1, 0};
  float rdhf[20] = {};
  rdhf[kElMass - 1] = 2;
  const float ends[6] = {-5, 1, 0, 5, 1, 0};
  std::copy(ends, ends + 6, rdhf + (kElEnd1 - 1));
  float block[36];
  DHF_MASS(block, rdhf, kdhf, 1);
  for (int32_t i : {0, 4, 8}) EXPECT_FLOAT_EQ(block[i], 20.0f) << i;
  // Roll about x: 20 y^2 = 20; yaw about z: 4 (16 + 4 + 0 + 4 + 16) + 20 y^2 = 180.
  EXPECT_FLOAT_EQ(block[27], 20.0f);
  EXPECT_FLOAT_EQ(block[35], 180.0f);
  // A fixed body element: its mass at its position, whatever its second point.
  const int32_t fixed[8] = {0, 0, 0, 0, 1, 0, 1, 0};
  rdhf[kElMass - 1] = 3;
  DHF_MASS(block, rdhf, fixed, 1);
  EXPECT_FLOAT_EQ(block[0], 3.0f);
  EXPECT_FLOAT_EQ(block[27], 3.0f);  // 3 (y^2 + z^2) at (-5, 1, 0)
  EXPECT_FLOAT_EQ(block[35], 78.0f);  // 3 (x^2 + y^2)
}

TEST(SlenderMass, AddedMassIsTheSumOfTheSubmergedStripsAndSkipsOnlyDryElements) {
  testing::ScopedRuntime run;
  Elements el;
  el.kdhf.clear(), el.rdhf.clear(), el.frames.clear();
  // Element 1 without volume forces, then a tilted element of 4 strips from z = -3 to z = 1:
  // strip mid-points at -2.5, -1.5, -0.5 and 0.5; the last one is dry.
  const float a1[3] = {0, 0, -1}, a2[3] = {0, 0, 1};
  el.add(2, a1, a2, 0, kVertical);
  el.kdhf[kDhfVolume - 1] = 0;
  const float p1[3] = {0, -2, -3}, p2[3] = {3, 2, 1};
  // An orthonormal frame; MADDHF and the strip blocks below use the same one.
  const float ex[3] = {0.6f * 0.7071068f, 0.8f * 0.7071068f, 0.7071068f};
  const float ey[3] = {0.8f, -0.6f, 0.0f};
  float e[9];
  element_axes(ex, ey, e);
  el.add(4, p1, p2, 0, e);
  float block[36];
  int32_t ierr = 0;
  const float offset[3] = {0, 0, 0};
  MADDHF(block, el.rdhf.data(), el.kdhf.data(), 2, el.frames.data(), kIdentity, nullptr, nullptr,
         ResultBuffer{}, 1, 0, kPlaceByOffset, offset, nullptr, 1, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  float expect[36] = {};
  const float ds = std::sqrt(9.0f + 16.0f + 16.0f) / 4;
  for (int32_t j = 1; j <= 3; ++j) {
    float pts[9];
    SEGMENT_SUBDIVISION(pts, 4, j, p1, p2);
    DHF_ADDED_MASS_BLOCK(kAmx * ds, kAmy * ds, kAmy * ds, pts, e, expect);
  }
  for (int32_t i = 0; i < 36; ++i) EXPECT_NEAR(block[i], expect[i], 1e-5) << i;
  // Raised by 0.5, the third strip's mid-point lies at z = 0 and still counts; by 0.6 not.
  const float up[3] = {0, 0, 0.5f}, higher[3] = {0, 0, 0.6f};
  float raised[36], more[36];
  MADDHF(raised, el.rdhf.data(), el.kdhf.data(), 2, el.frames.data(), kIdentity, nullptr,
         nullptr, ResultBuffer{}, 1, 0, kPlaceByOffset, up, nullptr, 1, kOut, ierr);
  MADDHF(more, el.rdhf.data(), el.kdhf.data(), 2, el.frames.data(), kIdentity, nullptr, nullptr,
         ResultBuffer{}, 1, 0, kPlaceByOffset, higher, nullptr, 1, kOut, ierr);
  const float across = kAmy * ds;
  EXPECT_NEAR(raised[0] + raised[4] + raised[8], 3 * (kAmx + 2 * kAmy) * ds, 1e-4);
  EXPECT_NEAR(more[0] + more[4] + more[8], 2 * (kAmx + 2 * kAmy) * ds, 1e-4);
  EXPECT_GT(across, 0.0f);
}

}  // namespace
}  // namespace vork
