// Rotation matrices and angles, sector tests, segments, path-plane contact, two-station
// interpolation, weighted products and packed indices.
#include "core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vork {
namespace {

TEST(RotationMatrix, OrthogonalAndItsAnglesRoundTrip) {
  const double ang[] = {0.3, -0.4, 1.1};
  double r[9];
  ROT_MATRIX_FROM_ANGLES_D(ang, r);
  // R^T R = I and det R = 1.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += r[k + 3 * i] * r[k + 3 * j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14);
    }
  }
  const double det = r[0] * (r[4] * r[8] - r[7] * r[5]) - r[3] * (r[1] * r[8] - r[7] * r[2]) +
                     r[6] * (r[1] * r[5] - r[4] * r[2]);
  EXPECT_NEAR(det, 1.0, 1e-14);
  // R = Rz Ry Rx: a body x axis turned by yaw only lies at angle psi in the global plane.
  const double yaw[] = {0, 0, 0.7};
  double rz[9];
  ROT_MATRIX_FROM_ANGLES_D(yaw, rz);
  EXPECT_NEAR(rz[0], std::cos(0.7), 1e-15);
  EXPECT_NEAR(rz[1], std::sin(0.7), 1e-15);
  double back[3] = {0, 0, 0};
  EULER_FROM_ROT_MATRIX(r, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], ang[i], 1e-14);
  // The single-precision matrix agrees.
  const float angf[] = {0.3f, -0.4f, 1.1f};
  float rf[9];
  ROT_MATRIX_FROM_ANGLES(angf, rf);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(rf[i], r[i], 1e-6);
}

// The heading frames of one evaluation from one set of roll and pitch sines, and the rotation that
// hands those sines back: the same bits as the full rotations, the signed zeros of a pitch beyond
// 90 degrees among them.
TEST(RotationMatrix, FramesFromSinesTakenOnceAreTheFullRotations) {
  const double cases[][3] = {{0.0, 0.0, 0.0}, {0.02, -0.01, 0.7}, {-0.3, 2.0, -2.5},
                             {3.0, -1.9, 3.1}, {-0.0, -0.0, -0.0}};
  for (const auto& a : cases) {
    double turned[9], level[9], r1[9], r2[9];
    ROT_MATRICES_TURNED_AND_LEVEL_D(a, turned, level);
    const double flat[3] = {a[0], a[1], 0.0};
    ROT_MATRIX_FROM_ANGLES_D(a, r1);
    ROT_MATRIX_FROM_ANGLES_D(flat, r2);
    EXPECT_EQ(std::memcmp(turned, r1, sizeof r1), 0) << a[0] << " " << a[1] << " " << a[2];
    EXPECT_EQ(std::memcmp(level, r2, sizeof r2), 0) << a[0] << " " << a[1] << " " << a[2];
    // The full rotation once more, handing back the sines of roll and pitch it took.
    double r3[9], sines[4];
    rot_matrix_with_roll_pitch_sines_d(a, r3, sines);
    const double expected[4] = {std::sin(a[0]), std::cos(a[0]), std::sin(a[1]), std::cos(a[1])};
    EXPECT_EQ(std::memcmp(r3, r1, sizeof r1), 0) << a[0] << " " << a[1] << " " << a[2];
    EXPECT_EQ(std::memcmp(sines, expected, sizeof sines), 0) << a[0] << " " << a[1];
  }
}

TEST(RotationMatrix, GimbalLockKeepsTheRoll) {
  const double ang[] = {0.2, kPiD / 2, 0.5};
  double r[9];
  ROT_MATRIX_FROM_ANGLES_D(ang, r);
  r[2] = -1.0;  // exactly at pitch +pi/2
  double out[3] = {0.25, 0, 0};
  EULER_FROM_ROT_MATRIX(r, out);
  EXPECT_NEAR(out[1], kPiD / 2, 1e-15);
  EXPECT_EQ(out[0], 0.25);
  EXPECT_NEAR(out[2], (kPiD / static_cast<double>(3.1415927f)) * (0.25 - std::atan2(r[3], r[6])),
              1e-12);
}

// At either limit of the pitch the matrix fixes only roll - sin(pitch) yaw: with the roll passed
// in, the yaw comes back and the angles rebuild the matrix, at +90 and at -90 degrees alike.
TEST(RotationMatrix, RoundTripAtBothPitchLimits) {
  for (double pitch : {kPiD / 2, -kPiD / 2}) {
    for (const auto& [roll, yaw] : {std::pair{0.2, 0.5}, {-1.0, 2.5}, {0.0, -3.0}, {2.9, 0.0}}) {
      const double ang[] = {roll, pitch, yaw};
      double r[9];
      ROT_MATRIX_FROM_ANGLES_D(ang, r);
      ASSERT_EQ(std::fabs(r[2]), 1.0);
      double out[3] = {roll, 0, 0};
      EULER_FROM_ROT_MATRIX(r, out);
      EXPECT_EQ(out[0], roll);
      EXPECT_EQ(out[1], pitch);
      EXPECT_NEAR(std::remainder(out[2] - yaw, 2 * kPiD), 0.0, 1e-6) << pitch << " " << yaw;
      double back[9];
      ROT_MATRIX_FROM_ANGLES_D(out, back);
      for (int i = 0; i < 9; ++i) EXPECT_NEAR(back[i], r[i], 1e-6) << pitch << " " << i;
    }
  }
}

TEST(RotationMatrix, PitchAtARoundingStepBeyondTheLimitIsTheLimit) {
  // A product of rotations can carry |R(3,1)| just above 1; the angles stay finite and equal
  // those of the exact limit.
  const double ang[] = {0.2, kPiD / 2, 0.5};
  double r[9];
  ROT_MATRIX_FROM_ANGLES_D(ang, r);
  r[2] = -1.0;
  double exact[3] = {0.25, 0, 0};
  EULER_FROM_ROT_MATRIX(r, exact);
  r[2] = -(1.0 + 2.220446049250313e-16);
  double out[3] = {0.25, 0, 0};
  EULER_FROM_ROT_MATRIX(r, out);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], exact[i]) << i;
  r[2] = 1.0 + 2.220446049250313e-16;
  EULER_FROM_ROT_MATRIX(r, out);
  EXPECT_EQ(out[1], -kPiD / 2);
  EXPECT_TRUE(std::isfinite(out[2]));
}

// A body point turned into global axes and back: a yaw of 90 degrees carries the body x axis onto
// the global y axis and a pitch of 90 degrees onto the downward z axis; the transpose undoes any
// rotation.
TEST(RotationMatrix, MatrixAndTransposeTimesVector) {
  const float half_pi = 1.5707964f;
  const float yaw[] = {0, 0, half_pi}, pitch[] = {0, half_pi, 0};
  const float ex[] = {1, 0, 0}, p[] = {2, -3, 0.5f};
  float r[9], out[3], back[3];
  ROT_MATRIX_FROM_ANGLES(yaw, r);
  MULT_MAT3_VEC3(r, ex, out);
  EXPECT_NEAR(out[0], 0, 1e-6);
  EXPECT_NEAR(out[1], 1, 1e-6);
  EXPECT_NEAR(out[2], 0, 1e-6);
  MULT_MAT3_VEC3(r, p, out);  // (x, y) -> (-y, x)
  EXPECT_NEAR(out[0], 3, 1e-6);
  EXPECT_NEAR(out[1], 2, 1e-6);
  EXPECT_NEAR(out[2], 0.5f, 1e-6);
  ROT_MATRIX_FROM_ANGLES(pitch, r);
  MULT_MAT3_VEC3(r, ex, out);
  EXPECT_NEAR(out[0], 0, 1e-6);
  EXPECT_NEAR(out[2], -1, 1e-6);
  const float any[] = {0.3f, -0.4f, 1.1f};
  ROT_MATRIX_FROM_ANGLES(any, r);
  MULT_MAT3_VEC3(r, p, out);
  MULT_MAT3T_VEC3(r, out, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], p[i], 1e-5) << i;
}

TEST(EulerRates, ZeroAnglesPassTheRatesAndRollMixesThem) {
  const double zero[] = {0, 0}, w[] = {0.1, -0.2, 0.3};
  double rates[3];
  EULER_RATES_FROM_BODY_RATES(zero, w, rates);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(rates[i], w[i]);
  // Roll of 90 degrees: body q is global yaw rate, body r is minus the pitch rate.
  const float roll[] = {static_cast<float>(kPiD / 2), 0}, wf[] = {0, 1, 0};
  float rf[3];
  EULER_RATES_FROM_BODY_RATES_S(roll, wf, rf);
  EXPECT_NEAR(rf[0], 0, 1e-6);
  EXPECT_NEAR(rf[1], 0, 1e-6);
  EXPECT_NEAR(rf[2], 1, 1e-6);
}

// The angle in 0 .. 2 pi is the remainder of the division by a turn, as fmod gives it, to the
// bit: a turn below and above the range and at its bounds, and far from it.
TEST(Angles, ModuloIsTheRemainderOfATurnToTheBit) {
  const auto remainder = [](float x) {
    float r = std::fmod(x, kTwoPi);
    if (r < 0.0f) r += kTwoPi;
    return r;
  };
  std::vector<float> xs = {0.0f, -0.0f, kTwoPi, -kTwoPi, 2.0f * kTwoPi, -2.0f * kTwoPi,
                           std::nextafter(kTwoPi, 0.0f), std::nextafter(-kTwoPi, 0.0f),
                           std::nextafter(2.0f * kTwoPi, 0.0f), 1e-30f, -1e-30f, 1e6f, -1e6f};
  for (int i = -30000; i <= 30000; ++i) xs.push_back(static_cast<float>(i) * 6.1e-4f);
  for (const float x : xs) {
    const float a = ANGLE_MOD_2PI(x), b = remainder(x);
    uint32_t ba = 0, bb = 0;
    std::memcpy(&ba, &a, 4);
    std::memcpy(&bb, &b, 4);
    EXPECT_EQ(ba, bb) << x;
    EXPECT_GE(a, 0.0f) << x;
    EXPECT_LE(a, kTwoPi) << x;  // a tiny negative angle plus a turn rounds to the turn
  }
}

TEST(Angles, WrapModuloAndSector) {
  const float pi = 3.1415927f;
  EXPECT_NEAR(WRAP_ANGLE_PI(3.5f * pi), -pi / 2, 1e-6);
  EXPECT_NEAR(WRAP_ANGLE_PI(-1.5f * pi), pi / 2, 1e-6);
  EXPECT_NEAR(WRAP_ANGLE_PI(pi), -pi, 1e-6);
  EXPECT_NEAR(WRAP_ANGLE_PI(-pi), pi, 1e-6);
  EXPECT_NEAR(ANGLE_MOD_2PI(-pi / 2), 1.5f * pi, 1e-6);
  EXPECT_EQ(ANGLE_MOD_2PI(6.2831855f), 0.0f);
  EXPECT_EQ(ANGLE_MOD_2PI(1.0f), 1.0f);
  bool inside = false;
  float nearer = 0;
  ANGLE_IN_SECTOR(6.0f, -0.5f, 0.5f, inside, nearer);
  EXPECT_TRUE(inside);
  ANGLE_IN_SECTOR(1.0f, -0.5f, 0.5f, inside, nearer);
  EXPECT_FALSE(inside);
  EXPECT_EQ(nearer, 0.5f);
  float xo, yo;
  ROTATE_2D(1.0f, 0.0f, xo, yo, pi / 2);
  EXPECT_NEAR(xo, 0, 1e-6);
  EXPECT_NEAR(yo, 1, 1e-6);
}

TEST(Vectors, CrossProductSegmentsAndPlaneContact) {
  const float a[] = {1, 0, 0}, b[] = {0, 1, 0};
  float c[3];
  CROSS_PRODUCT(a, b, c);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 1);

  const float p1[] = {0, 0, 0}, p2[] = {10, 0, 0};
  float pts[9];
  SEGMENT_SUBDIVISION(pts, 4, 2, p1, p2);
  EXPECT_FLOAT_EQ(pts[0], 3.75f);
  EXPECT_FLOAT_EQ(pts[3], 2.5f);
  EXPECT_FLOAT_EQ(pts[6], 5.0f);
  SEGMENT_SUBDIVISION(pts, 4, 2, p1, p1);
  for (float v : pts) EXPECT_EQ(v, 0.0f);

  const double cpt[] = {0, 0, 0}, nrm[] = {0, 0, 1}, pa[] = {0, 0, 1};
  double p[3], d1, d2;
  int32_t side = -1;
  const double above[] = {2, 0, 1};
  PATH_PLANE_CROSSING(pa, above, cpt, nrm, p, d1, d2, side);
  EXPECT_EQ(side, 0);
  EXPECT_NEAR(p[0], 1, 1e-15);
  EXPECT_NEAR(p[2], 0, 1e-15);
  EXPECT_NEAR(d1, 1, 1e-15);
  EXPECT_NEAR(d2, 1, 1e-15);
  const double below[] = {2, 0, -1};
  PATH_PLANE_CROSSING(pa, below, cpt, nrm, p, d1, d2, side);
  EXPECT_EQ(side, 1);
  EXPECT_NEAR(p[0], 1, 1e-15);
}

TEST(SectionInterpolation, ModulusAndDirectionBetweenStations) {
  float a, b, c;
  SECTION_INTERPOLATION(0, 3, 4, 2, 0, 10, 1, a, b, c);
  EXPECT_FLOAT_EQ(c, 7.5f);
  EXPECT_FLOAT_EQ(std::hypot(a, b), 7.5f);
  EXPECT_FLOAT_EQ(b / a, 7.0f / 1.5f);
  double ad, bd, cd;
  SECTION_INTERPOLATION_D(0, 3, 4, 2, 0, 10, 1, ad, bd, cd);
  EXPECT_NEAR(ad, a, 1e-6);
  EXPECT_NEAR(bd, b, 1e-6);
  EXPECT_NEAR(cd, c, 1e-6);
  SECTION_INTERPOLATION(1, 3, 4, 1, 1, 0, 99, a, b, c);
  EXPECT_FLOAT_EQ(a, 2.0f);
  EXPECT_FLOAT_EQ(b, 2.0f);
}

TEST(Products, AbatAndAdatAgainstDirectSums) {
  // A is 2 x 3 inside leading dimension 4; B 3 x 3 in leading dimension 3.
  const float A[] = {1, 2, 0, 0, -1, 3, 0, 0, 2, 0.5f, 0, 0};
  const float B[] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
  float C[4];
  MATMUL_ABAT(A, B, C, 2, 3, 4, 3, 2);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l) s += A[i + 4 * l] * B[l + 3 * k] * A[j + 4 * k];
      }
      EXPECT_NEAR(C[i + 2 * j], s, 1e-5);
    }
  }
  const float d[] = {1, 2, 3};
  MATMUL_ADAT(A, d, C, 2, 3, 4, 2);
  EXPECT_NEAR(C[0], 1 + 2 + 12, 1e-6);
  EXPECT_NEAR(C[1], 2 - 6 + 3, 1e-6);
  EXPECT_NEAR(C[2], C[1], 1e-6);
  MATMUL_ABAT(A, B, C, 2, 0, 4, 3, 2);
  for (float v : C) EXPECT_EQ(v, 0.0f);
}

TEST(PackedIndex, PositionsAndSigns) {
  EXPECT_EQ(PACKED_INDEX(1, 1, 1, 1, 3, 3, 3), 1);
  EXPECT_EQ(PACKED_INDEX(1, 1, 3, 3, 3, 3, 3), 6);
  EXPECT_EQ(PACKED_INDEX(1, 2, 1, 1, 3, 3, 3), 7);
  EXPECT_EQ(PACKED_INDEX(2, 1, 1, 1, 3, 3, 3), 7);
  EXPECT_EQ(PACKED_SIGN(1, 2, 1, 1, 1, 3, 3), -1);
  EXPECT_EQ(PACKED_SIGN(1, 1, 2, 1, 1, 3, 3), 1);
  EXPECT_EQ(PACKED_SIGN(0, 2, 1, 1, 1, 3, 3), 1);
}

// The matrix that docs/system-file.md gives for a body's rotations (BODY LOCA DATA), cell by
// cell a sum of products of cPHI, sPHI, cTHETA ..., evaluated at a few sets of angles, is the
// matrix the programs build from them (body axes to global axes, stored by columns).
double page_cell(const std::string& cell, double phi, double theta, double psi) {
  const std::map<std::string, double> f = {
      {"cPHI", std::cos(phi)},     {"sPHI", std::sin(phi)},   {"cTHETA", std::cos(theta)},
      {"sTHETA", std::sin(theta)}, {"cPSI", std::cos(psi)},   {"sPSI", std::sin(psi)}};
  std::istringstream in(cell);
  double sum = 0, term = 1;
  bool any = false;
  for (std::string w; in >> w;) {
    if (w == "+" || w == "-") {
      sum += term;
      term = w == "-" ? -1.0 : 1.0;
      continue;
    }
    if (w[0] == '-') {
      term = -term;
      w.erase(0, 1);
    }
    EXPECT_TRUE(f.count(w)) << cell;
    term *= f.count(w) ? f.at(w) : 0.0;
    any = true;
  }
  EXPECT_TRUE(any) << cell;
  return sum + term;
}

TEST(RotMatrixFromAngles, IsTheMatrixOfTheSystemFileReference) {
  std::ifstream in(std::string(VORK_SOURCE_ROOT) + "/docs/system-file.md");
  std::vector<std::vector<std::string>> rows;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("| 1 | cPSI", 0) != 0 && l.rfind("| 2 | sPSI", 0) != 0 &&
        l.rfind("| 3 | -sTHETA", 0) != 0)
      continue;
    std::vector<std::string> cells;
    for (std::size_t a = l.find('|', 1) + 1, b; (b = l.find('|', a)) != std::string::npos;
         a = b + 1)
      cells.push_back(l.substr(a, b - a));
    rows.push_back(cells);
  }
  ASSERT_EQ(rows.size(), 3u);
  const double angles[][3] = {{0.3, -0.2, 1.1}, {-1.0, 0.7, -2.5}, {0.05, 0.02, 3.0}};
  for (const auto& a : angles) {
    double r[9];
    ROT_MATRIX_FROM_ANGLES_D(a, r);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(rows[i].size(), 3u);
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(page_cell(rows[i][j], a[0], a[1], a[2]), r[i + 3 * j], 1e-14)
            << "row " << i + 1 << " column " << j + 1;
    }
  }
}

}  // namespace
}  // namespace vork
