// The placement of snapshot points, the animation files of a two-body snapshot with a wave grid
// against goldens written from the file layout, and the wave elevation of one regular component
// against its closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/zobane/snapshot_geometry.h"
#include "programs/zobane/wave_elevation.h"

namespace vork {
namespace {

using testing::read_file;

constexpr int32_t kLpu = 4;

// Body 1 at (10, 0, 0) with the curve (0,0,0) (1,0,0) (1,1,0) and one positioning element;
// body 2 at (0, 20, 0) with the curve (0,0,0) (0,0,2); a wire (type 2) from (1,0,0) on body 1
// to (0,0,2) on body 2 and a coupling of type 5, never drawn.
struct TwoBodies {
  int32_t idcurv[3] = {1, 2, 3};
  int32_t idpnt[3] = {1, 4, 6};
  float geom[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 2};
  SnapshotModel model;
  TwoBodies() {
    model.nbody = 2;
    model.idcurv = idcurv;
    model.idpnt = idpnt;
    model.geom = geom;
    model.body_type = {1, 1};
    model.body_id = {"BARGE1  ", "BARGE2  "};
    model.positions = {10, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0};
    SnapshotElement e;
    e.attachment[0] = 1;
    e.anchor[0] = 500;
    e.anchor[2] = -100;
    model.elements = {{e}, {}};
    SnapshotCoupling wire;
    wire.type = 2;
    wire.body1 = 1;
    wire.body2 = 2;
    wire.point1[0] = 1;
    wire.point2[2] = 2;
    SnapshotCoupling other = wire;
    other.type = 5;
    model.couplings = {wire, other};
  }
};

class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(kLpu, "print.lis", spec), 0);
  }
  testing::ScopedRuntime rt_;
  testing::TempDir dir_;
};

TEST_F(Snapshot, ProjectionsKeepTheirCoordinates) {
  float x[1], y[1], z[1] = {-9};
  const struct {
    int32_t projection;
    float x, y, z;
  } cases[] = {{kProjectionYZ, 2, 3, -9}, {kProjectionXZ, 1, 3, -9}, {kProjectionXY, 1, 2, -9},
               {kProjectionXYZ, 1, 2, 3}};
  for (const auto& c : cases) {
    SnapshotPoints pts{x, y, z, 0};
    z[0] = -9;
    PLOARR(c.projection, pts, 1, 2, 3);
    EXPECT_EQ(pts.count, 1);
    EXPECT_EQ(x[0], c.x) << c.projection;
    EXPECT_EQ(y[0], c.y) << c.projection;
    EXPECT_EQ(z[0], c.z) << c.projection;
  }
}

TEST_F(Snapshot, PointsArePlacedByPositionAndRotation) {
  TwoBodies t;
  // Yaw a quarter turn: body x points along global y.
  t.model.positions[5] = static_cast<float>(M_PI / 2);
  std::vector<float> x(20), y(20), z(20);
  SnapshotPoints pts{x.data(), y.data(), z.data(), 0};
  int32_t ierr = 0;
  GETGEO(1, kProjectionXYZ, kStaticConfiguration, t.model, {}, 1, 0, nullptr, 1, false, pts,
         kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  // Three curve points of body 1, then its element: attachment placed, anchor as stored.
  ASSERT_EQ(pts.count, 5);
  const float expect[5][3] = {{10, 0, 0}, {10, 1, 0}, {9, 1, 0}, {10, 1, 0}, {500, 0, -100}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(x[i], expect[i][0], 1e-5) << i;
    EXPECT_NEAR(y[i], expect[i][1], 1e-5) << i;
    EXPECT_NEAR(z[i], expect[i][2], 1e-5) << i;
  }
}

// Declining the elements (NELM 0) while couplings are drawn appends no element points: only
// the sets that were counted.
TEST_F(Snapshot, ElementsOnlyWhenCountedCouplingsOnlyForAllBodies) {
  TwoBodies t;
  std::vector<float> x(20), y(20);
  const struct {
    int32_t jbdy, nelm, ncpl, points;
  } cases[] = {{0, 0, 2, 3 + 2 + 2}, {0, 1, 0, 3 + 2 + 2}, {0, 1, 2, 3 + 2 + 2 + 2},
               {2, 1, 2, 2}, {1, 1, 2, 3 + 2}};
  float rot[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const auto& c : cases) {
    SnapshotPoints pts{x.data(), y.data(), nullptr, 0};
    PL1STP(kProjectionXY, pts, t.model.positions.data(), rot, c.jbdy, t.model, c.nelm, c.ncpl);
    EXPECT_EQ(pts.count, c.points) << c.jbdy << " " << c.nelm << " " << c.ncpl;
  }
}

TEST_F(Snapshot, TwoBodiesWithAWaveGridWriteTheAnimationFiles) {
  TwoBodies t;
  // Step 2 moves body 1 by 1 in x; the wave grid of 2 x 2 points with given elevations.
  const int32_t column[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const float values[3] = {10, 11, 0};
  SnapshotMotions motions{column, values, 3};
  const float xy[8] = {-5, -1, 5, -1, -5, 1, 5, 1};
  const float elevation[8] = {0.5f, 0.25f, 1, 0, -1, -0.5f, 0, 2};
  SnapshotWaves waves{2, 2, xy, elevation};
  std::vector<float> x(64), y(64), z(64);
  SnapshotPoints pts{x.data(), y.data(), z.data(), 0};
  testing::write_file(dir_ / "ani.txt", "an earlier pair\n");
  int32_t ierr = 0;
  GETGEO(0, kProjectionXYZ, kDynamicSnapshot, t.model, motions, 0, 2, &waves, 2, true, pts, kLpu,
         ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(pts.count, 22);
  // Until the displacements are written, the earlier pair stays as it was.
  EXPECT_EQ(read_file(dir_ / "ani.txt"), "an earlier pair\n");
  GLPRI(2, pts.count, x.data(), y.data(), z.data(), kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(read_file(dir_ / "ani.geo"), read_file(testing::data_path("two_bodies_ani.geo")));
  EXPECT_EQ(read_file(dir_ / "ani.txt"), read_file(testing::data_path("two_bodies_ani.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ani.geo.part"));
}

TEST_F(Snapshot, OneCurveOfFivePointsAndAFailedWrite) {
  const int32_t idcurv[2] = {1, 2}, idpnt[2] = {1, 6};
  const float geom[15] = {};
  SnapshotModel m;
  m.nbody = 1;
  m.idcurv = idcurv;
  m.idpnt = idpnt;
  m.geom = geom;
  m.positions.assign(6, 0.0f);
  m.elements.resize(1);
  std::vector<float> x(5), y(5), z(5);
  SnapshotPoints pts{x.data(), y.data(), z.data(), 0};
  int32_t ierr = 0;
  GETGEO(0, kProjectionXYZ, kDynamicSnapshot, m, {}, 0, 0, nullptr, 1, true, pts, kLpu, ierr);
  // Without wave elevation there is no grid: GLGEO takes an empty one.
  ASSERT_EQ(ierr, 0);
  GLPRI(1, pts.count, x.data(), y.data(), z.data(), kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  const std::string geo = read_file(dir_ / "ani.geo");
  EXPECT_EQ(geo.substr(0, geo.find('\n', geo.find('\n') + 1) + 1),
            "       1       5       1       5\n       1       1\n");
  EXPECT_NE(geo.find("       1       2       3       4      -5\n"), std::string::npos) << geo;
  // A directory where the mesh should go: IERR -1, the earlier files untouched.
  std::filesystem::create_directory(dir_ / "ani.geo.part");
  pts.count = 0;
  GETGEO(0, kProjectionXYZ, kDynamicSnapshot, m, {}, 0, 0, nullptr, 1, true, pts, kLpu, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(read_file(dir_ / "ani.geo"), geo);
  fio::flush(kLpu);
  EXPECT_NE(read_file(dir_ / "print.lis").find("The animation file ani.geo could not be opened"),
            std::string::npos);
  GETGEO(0, kProjectionXYZ, 4, m, {}, 0, 0, nullptr, 1, false, pts, kLpu, ierr);
  EXPECT_EQ(ierr, -1);
}

// k of w^2 = g k tanh(k h), solved here by bisection.
double wave_number(double w, double g, double h) {
  double lo = 0, hi = 10 * w * w / g + 10;
  for (int i = 0; i < 200; ++i) {
    const double k = 0.5 * (lo + hi);
    (g * k * std::tanh(k * h) < w * w ? lo : hi) = k;
  }
  return 0.5 * (lo + hi);
}

TEST_F(Snapshot, OneRegularComponentAgainstItsClosedForm) {
  const float a = 1.5f, phi = 0.4f, beta = 0.7f, w0 = 0.6f, dw = 0.05f;
  // Three frequencies, only the second holds the component: A = a exp(i phi), whose real part
  // of A exp(i w t) is the elevation, as the stored series takes it.
  float amp[6] = {0, 0, a * std::cos(phi), a * std::sin(phi), 0, 0};
  const float before[6] = {amp[0], amp[1], amp[2], amp[3], amp[4], amp[5]};
  const float freq[4] = {dw, w0, 0, 0};
  const float dirs[1] = {beta};
  const float g = 9.81f, depth = 40.0f, x = 120.0f, y = -35.0f, t0 = 3.0f, ddt = 0.5f;
  const int32_t ns = 400;
  std::vector<float> e(ns);
  std::vector<double> w1(6), w2(6);
  int32_t ierr = 0;
  // N = 4 makes the factor 2 / sqrt(N) one.
  WAVTS2(g, depth, x, y, 3, 0, freq, false, 4, 1, dirs, amp, 0, nullptr, nullptr, 3, t0, ddt, ns,
         e.data(), w1.data(), w2.data(), kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  const double w = static_cast<double>(w0) + dw;
  const double k = wave_number(w, g, depth);
  for (int32_t n = 1; n <= ns; ++n) {
    const double t = t0 + n * ddt;
    const double expect = a * std::cos(w * t - k * (x * std::cos(beta) + y * std::sin(beta)) + phi);
    ASSERT_NEAR(e[n - 1], expect, 2e-3 * a) << n;
  }
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(amp[i], before[i], 1e-5) << i;
}

TEST_F(Snapshot, TheLineOfPoints) {
  float amp[2] = {0, 1};
  const float freq[4] = {0.1f, 0.5f, 0, 0};
  const float dirs[1] = {0};
  WaveComponents w;
  w.freq = freq;
  w.nwasp1 = 1;
  w.ndir1 = 1;
  w.dirs1 = dirs;
  w.amp1 = amp;
  w.n = 4;
  float e[4], xy[4];
  int32_t ierr = 0;
  for (float theta : {0.0f, static_cast<float>(M_PI / 2)}) {
    WAVTS1(w, theta, -500, 500, 2, 0, 0, 1, 0, 1, 2, e, xy, kLpu, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(xy[0], theta == 0 ? -500 : 0, 1e-3);
    EXPECT_NEAR(xy[1], theta == 0 ? 0 : -500, 1e-3);
    EXPECT_NEAR(xy[2], theta == 0 ? 500 : 0, 1e-3);
    EXPECT_NEAR(xy[3], theta == 0 ? 0 : 500, 1e-3);
  }
}

}  // namespace
}  // namespace vork
