// Small geometric routines: the rotation matrix of a body and its angles, Euler-angle rates,
// angle normalisation and sector tests, cross product, segment subdivision, path-plane contact,
// two-station interpolation, weighted matrix products and doubly packed symmetric indices.
// Angles in radians; 3 x 3 matrices column by column (element (i, j) is value 3 (j - 1) + i).
#pragma once

#include <cstdint>
#include <numbers>

namespace vork {

// Pi, 2 pi and pi / 2 in single precision, as the angle routines of every subsystem use them,
// and in double precision.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr double kPiD = std::numbers::pi;
inline constexpr double kTwoPiD = 2 * std::numbers::pi;
// Degrees per radian (180 / kPi) and radians per degree (kPi / 180) in single precision, and
// pi / 2 and the two factors in double precision.
inline constexpr float kDegreesPerRadian = 57.295776f;
inline constexpr float kRadiansPerDegree = 0.017453292f;
inline constexpr double kHalfPiD = std::numbers::pi / 2;
inline constexpr double kDegreesPerRadianD = 180 / std::numbers::pi;
inline constexpr double kRadiansPerDegreeD = std::numbers::pi / 180;
// 57.29578, a rounding of kDegreesPerRadian one unit of the last place above it, kept where
// the values written with it must stay as they were.
inline constexpr float kRoundedDegreesPerRadian = 57.29578f;

// pi / 4, 3 pi / 4 and 3 pi / 2 in single precision.
inline constexpr float kQuarterPi = 0.7853982f;
inline constexpr float kThreeQuarterPi = 2.3561945f;
inline constexpr float kThreeHalvesPi = 4.712389f;
static_assert(kQuarterPi == static_cast<float>(std::numbers::pi / 4) &&
              kThreeQuarterPi == static_cast<float>(3 * std::numbers::pi / 4) &&
              kThreeHalvesPi == static_cast<float>(3 * std::numbers::pi / 2) &&
              kPi == static_cast<float>(std::numbers::pi) && kHalfPi == static_cast<float>(kHalfPiD));

// 2 pi rounded to 6.2831855 and held in double precision (neither kTwoPi widened nor kTwoPiD):
// the importers that turn periods into frequencies with it keep the frequencies they have
// always written.
inline constexpr double kRoundedTwoPiD = 6.2831855;
// Pi rounded to 3.1415927 and held in double precision (not kPi widened, nor kPiD): the tables
// imported with it, the line areas and the degrees printed with it keep their values.
inline constexpr double kRoundedPiD = 3.1415927;
// Pi to 15 figures (not kPiD): the yaw steps of the static program's rotation sweep have always
// been turned with it.
inline constexpr double kFifteenFigurePiD = 3.14159265358979;
// Degrees per radian rounded to 57.29578 and held in double precision (neither
// kDegreesPerRadian nor 57.29578f widened): the headings imported with it keep their values.
inline constexpr double kRoundedDegreesPerRadianD = 57.29578;
// 0.0174533, radians per degree to six figures (not kRadiansPerDegree): the imported motion
// keeps the values it has always had.
inline constexpr float kSixFigureRadiansPerDegree = 0.0174533f;

// The standard gravity [m/s**2] where a system gives none, in single and double precision.
inline constexpr float kStandardGravity = 9.81f;
inline constexpr double kStandardGravityD = 9.81;

// R = Rz(psi) Ry(theta) Rx(phi) for angles (phi, theta, psi): body axes to global axes.
void ROT_MATRIX_FROM_ANGLES(const float* angles, float* r);
void ROT_MATRIX_FROM_ANGLES_D(const double* angles, double* r);
// ROT_MATRIX_FROM_ANGLES_D of (phi, theta, psi) into `turned` and of (phi, theta, 0) into
// `level`, bit for bit, with the cosines and sines of roll and pitch taken once.
void ROT_MATRICES_TURNED_AND_LEVEL_D(const double* angles, double* turned, double* level);
// ROT_MATRIX_FROM_ANGLES_D, bit for bit, handing back the sines and cosines of roll and pitch it
// took, (sin phi, cos phi, sin theta, cos theta), for a caller whose next use of the same angles
// needs them (the body rates of a step).
void rot_matrix_with_roll_pitch_sines_d(const double* angles, double* r, double* sines);
// The angles of R; at pitch +-pi/2 the roll passed in is kept.
void EULER_FROM_ROT_MATRIX(const double* r, double* angles);
// out = M v and out = M^T v for a 3 x 3 matrix by columns; with R of ROT_MATRIX_FROM_ANGLES
// these turn a body-axis vector into global axes and back. out must not alias v. Inline: the
// per-strip and per-element force paths call them many times a step.
inline void MULT_MAT3_VEC3(const float* m, const float* v, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = m[i] * v[0] + m[i + 3] * v[1] + m[i + 6] * v[2];
}
inline void MULT_MAT3T_VEC3(const float* m, const float* v, float* out) {
  for (int i = 0; i < 3; ++i)
    out[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
}
// (phi dot, theta dot, psi dot) from angles (phi, theta) and body rates (p, q, r).
void EULER_RATES_FROM_BODY_RATES(const double* angles, const double* w, double* rates);
void EULER_RATES_FROM_BODY_RATES_S(const float* angles, const float* w, float* rates);
void ROTATE_2D(float x, float y, float& xo, float& yo, float a);
float WRAP_ANGLE_PI(float x);   // to -pi .. pi
float ANGLE_MOD_2PI(float x);   // to 0 .. 2 pi
// Whether the angle lies strictly between a1 and a2 (a1 < a2, a1 possibly negative), and the
// limit nearer to it.
void ANGLE_IN_SECTOR(float angle, float a1, float a2, bool& inside, float& nearer);
// c = a x b (c may be a or b).
inline void CROSS_PRODUCT(const float* a, const float* b, float* c) {
  const float c0 = a[1] * b[2] - a[2] * b[1];
  const float c1 = a[2] * b[0] - a[0] * b[2];
  const float c2 = a[0] * b[1] - a[1] * b[0];
  c[0] = c0;
  c[1] = c1;
  c[2] = c2;
}
// points(1:3) mid point, (4:6) start, (7:9) end of segment i of n between p1 and p2.
void SEGMENT_SUBDIVISION(float* points, int32_t n, int32_t i, const float* p1, const float* p2);
// Where the path from a to b meets the plane through c with unit normal nrm (a mirrored through
// the plane when both lie on one side: side 0, else side 1); d1 = |p - c|, d2 = |a - c|.
void PATH_PLANE_CROSSING(const double* a, const double* b, const double* c, const double* nrm,
                         double* p, double& d1, double& d2, int32_t& side);
// (A, B) at X between stations (X1, A1, B1) and (X2, A2, B2), with the modulus C interpolated.
void SECTION_INTERPOLATION(float x1, float a1, float b1, float x2, float a2, float b2, float x,
                           float& a, float& b, float& c);
void SECTION_INTERPOLATION_D(double x1, double a1, double b1, double x2, double a2, double b2,
                             double x, double& a, double& b, double& c);
// C = A B A^T (A n x m, B m x m, C n x n) and C = A diag(d) A^T.
void MATMUL_ABAT(const float* a, const float* b, float* c, int32_t n, int32_t m, int32_t lda,
                 int32_t ldb, int32_t ldc);
void MATMUL_ADAT(const float* a, const float* d, float* c, int32_t n, int32_t m, int32_t lda,
                 int32_t ldc);
// Position of element ((i1, j1), (i2, j2)) in a doubly packed symmetric table, and its sign.
int32_t PACKED_INDEX(int32_t i1, int32_t j1, int32_t i2, int32_t j2, int32_t na, int32_t nb,
                     int32_t nc);
int32_t PACKED_SIGN(int32_t flag, int32_t i1, int32_t j1, int32_t i2, int32_t j2, int32_t na,
                    int32_t nb);

}  // namespace vork
