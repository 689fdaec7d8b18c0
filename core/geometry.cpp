// Rotation matrices, angles and small vector and matrix routines of the body and force models.
#include "core/geometry.h"

#include <algorithm>
#include <cmath>

namespace vork {
namespace {


// The matrix of the cosines and sines of roll, pitch and yaw.
template <class T>
void rot_matrix(T cf, T sf, T ct, T st, T cp, T sp, T* r) {
  r[0] = cp * ct;
  r[1] = sp * ct;
  r[2] = -st;
  r[3] = cp * st * sf - sp * cf;
  r[4] = sp * st * sf + cp * cf;
  r[5] = ct * sf;
  r[6] = cp * st * cf + sp * sf;
  r[7] = sp * st * cf - cp * sf;
  r[8] = ct * cf;
}

template <class T>
void rot_matrix(const T* ang, T* r) {
  rot_matrix(std::cos(ang[0]), std::sin(ang[0]), std::cos(ang[1]), std::sin(ang[1]),
             std::cos(ang[2]), std::sin(ang[2]), r);
}

template <class T>
void euler_rates(const T* ang, const T* w, T* rates) {
  const T cf = std::cos(ang[0]), sf = std::sin(ang[0]);
  const T u = w[1] * sf + w[2] * cf;
  rates[0] = w[0] + u * std::tan(ang[1]);
  rates[1] = w[1] * cf - w[2] * sf;
  rates[2] = u / std::cos(ang[1]);
}

template <class T>
void section(T x1, T a1, T b1, T x2, T a2, T b2, T x, T& a, T& b, T& c) {
  const T m1 = std::sqrt(a1 * a1 + b1 * b1);
  const T m2 = std::sqrt(a2 * a2 + b2 * b2);
  if (std::fabs(x1 - x2) < T(1e-10)) {
    a = (a1 + a2) / 2;
    b = (b1 + b2) / 2;
    c = std::sqrt(a * a + b * b);
    return;
  }
  const T f = (x1 - x) / (x1 - x2);
  a = a1 + f * (a2 - a1);
  b = b1 + f * (b2 - b1);
  c = m1 + f * (m2 - m1);
  const T len = std::sqrt(a * a + b * b);
  if (len < T(1e-10)) {
    // No direction to scale: both parts take the square root of the modulus (of zero when an
    // extrapolated modulus has turned negative).
    a = b = std::sqrt(std::max(c, T(0)));
  } else {
    a *= c / len;
    b *= c / len;
  }
}

int32_t packed_position(int32_t i, int32_t j, int32_t n) {
  const int32_t p = std::max(i, j), q = std::min(i, j);
  return p + (q - 1) * n - q * (q - 1) / 2;
}

}  // namespace

void ROT_MATRIX_FROM_ANGLES(const float* angles, float* r) { rot_matrix(angles, r); }
void ROT_MATRIX_FROM_ANGLES_D(const double* angles, double* r) { rot_matrix(angles, r); }

void ROT_MATRICES_TURNED_AND_LEVEL_D(const double* angles, double* turned, double* level) {
  const double cf = std::cos(angles[0]), sf = std::sin(angles[0]);
  const double ct = std::cos(angles[1]), st = std::sin(angles[1]);
  rot_matrix(cf, sf, ct, st, std::cos(angles[2]), std::sin(angles[2]), turned);
  // cos 0 and sin 0 are exactly 1 and 0: the matrix of ROT_MATRIX_FROM_ANGLES_D at yaw 0.
  rot_matrix(cf, sf, ct, st, 1.0, 0.0, level);
}

void rot_matrix_with_roll_pitch_sines_d(const double* angles, double* r, double* sines) {
  sines[0] = std::sin(angles[0]), sines[1] = std::cos(angles[0]);
  sines[2] = std::sin(angles[1]), sines[3] = std::cos(angles[1]);
  rot_matrix(sines[1], sines[0], sines[3], sines[2], std::cos(angles[2]), std::sin(angles[2]), r);
}

void EULER_FROM_ROT_MATRIX(const double* r, double* angles) {
  if (!(std::fabs(r[2]) >= 1.0)) {
    angles[0] = std::atan2(r[5], r[8]);
    angles[1] = -std::asin(r[2]);
    angles[2] = std::atan2(r[1], r[0]);
  } else {
    // Pitch of plus or minus pi/2. A product of rotations may carry |R(3,1)| a rounding step
    // beyond 1, where asin has no value: it counts as exactly 1.
    // With s = sin(pitch) = -R(3,1), R(1,2) = s sin(roll - s yaw) and R(1,3) = s cos(roll - s
    // yaw): the components taken with the sign of s give roll - s yaw at both limits.
    const double s = r[2] > 0.0 ? -1.0 : 1.0;
    angles[1] = -std::asin(-s);
    angles[2] = (2.0 * angles[1] / static_cast<double>(kPi)) *
                (angles[0] - std::atan2(s * r[3], s * r[6]));
  }
}

void EULER_RATES_FROM_BODY_RATES(const double* angles, const double* w, double* rates) {
  euler_rates(angles, w, rates);
}
void EULER_RATES_FROM_BODY_RATES_S(const float* angles, const float* w, float* rates) {
  euler_rates(angles, w, rates);
}

void ROTATE_2D(float x, float y, float& xo, float& yo, float a) {
  const float c = std::cos(a), s = std::sin(a);
  xo = x * c - y * s;
  yo = x * s + y * c;
}

float WRAP_ANGLE_PI(float x) {
  // Within +-3 rad both reductions below subtract a zero: the angle stays, a -0 turns +0. The
  // angles of a step nearly always lie there, and need not pay the divisions.
  if (std::fabs(x) <= 3.0f) return x + 0.0f;
  const float r = x - std::trunc(x / kTwoPi) * kTwoPi;
  return r - std::trunc(r / kPi) * kTwoPi;
}

float ANGLE_MOD_2PI(float x) {
  if (x >= 0.0f && x < kTwoPi) return x;
  // Within a turn of the range, fmod's remainder is x itself (below it) or x - 2 pi (above it,
  // up to 4 pi that difference is exact): the same bits without the division.
  if (x < 0.0f && x > -kTwoPi) return x + kTwoPi;
  if (x >= kTwoPi && x < 2.0f * kTwoPi) return x - kTwoPi;
  float r = std::fmod(x, kTwoPi);
  if (r < 0.0f) r += kTwoPi;
  return r;
}

void ANGLE_IN_SECTOR(float angle, float a1, float a2, bool& inside, float& nearer) {
  const float t = ANGLE_MOD_2PI(angle);
  const float d1 = std::fabs(WRAP_ANGLE_PI(a1 - t));
  const float d2 = std::fabs(WRAP_ANGLE_PI(a2 - t));
  nearer = d2 > d1 ? a1 : a2;
  const float t2 = t - kTwoPi;
  inside = (a1 < t && t < a2) || (a1 < t2 && t2 < a2);
}


void SEGMENT_SUBDIVISION(float* points, int32_t n, int32_t i, const float* p1, const float* p2) {
  float d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Coincident end points (or no segments) give every point at P1.
  const float s = n >= 1 ? len / static_cast<float>(n) : 0.0f;
  float e[3] = {0.0f, 0.0f, 0.0f};
  if (len > 0.0f) {
    for (int k = 0; k < 3; ++k) e[k] = d[k] / len;
  }
  const float fi = static_cast<float>(i);
  for (int k = 0; k < 3; ++k) {
    points[k] = p1[k] + (fi * s - s / 2.0f) * e[k];
    points[3 + k] = p1[k] + (fi - 1.0f) * s * e[k];
    points[6 + k] = p1[k] + fi * s * e[k];
  }
}

void PATH_PLANE_CROSSING(const double* a, const double* b, const double* c, const double* nrm,
                         double* p, double& d1, double& d2, int32_t& side) {
  double sa = 0.0, sb = 0.0;
  for (int k = 0; k < 3; ++k) {
    sa += nrm[k] * (a[k] - c[k]);
    sb += nrm[k] * (b[k] - c[k]);
  }
  double fa[3], fb[3];
  for (int k = 0; k < 3; ++k) {
    fa[k] = a[k] - sa * nrm[k];
    fb[k] = b[k] - sb * nrm[k];
  }
  if (sa * sb > 0.0) {
    sa = -sa;
    side = 0;
  } else {
    side = 1;
  }
  const double o = sb - sa;
  for (int k = 0; k < 3; ++k) {
    p[k] = std::fabs(o) < 0.00001 ? (fa[k] + fb[k]) / 2.0 : fa[k] - sa * (fb[k] - fa[k]) / o;
  }
  double q1 = 0.0, q2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    q1 += (p[k] - c[k]) * (p[k] - c[k]);
    q2 += (a[k] - c[k]) * (a[k] - c[k]);
  }
  d1 = q1 < 1e-8 ? 0.0 : std::sqrt(q1);
  d2 = q2 < 1e-8 ? 0.0 : std::sqrt(q2);
}

void SECTION_INTERPOLATION(float x1, float a1, float b1, float x2, float a2, float b2, float x,
                           float& a, float& b, float& c) {
  section(x1, a1, b1, x2, a2, b2, x, a, b, c);
}
void SECTION_INTERPOLATION_D(double x1, double a1, double b1, double x2, double a2, double b2,
                             double x, double& a, double& b, double& c) {
  section(x1, a1, b1, x2, a2, b2, x, a, b, c);
}

void MATMUL_ABAT(const float* a, const float* b, float* c, int32_t n, int32_t m, int32_t lda,
                 int32_t ldb, int32_t ldc) {
  if (n <= 0) return;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      float sum = 0.0f;
      for (int32_t k = 0; k < m; ++k) {
        float ab = 0.0f;
        for (int32_t l = 0; l < m; ++l) {
          ab += a[i + static_cast<int64_t>(l) * lda] * b[l + static_cast<int64_t>(k) * ldb];
        }
        sum += a[j + static_cast<int64_t>(k) * lda] * ab;
      }
      c[i + static_cast<int64_t>(j) * ldc] = sum;
    }
  }
}

void MATMUL_ADAT(const float* a, const float* d, float* c, int32_t n, int32_t m, int32_t lda,
                 int32_t ldc) {
  if (n <= 0) return;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      float sum = 0.0f;
      for (int32_t k = 0; k < m; ++k) {
        sum += a[i + static_cast<int64_t>(k) * lda] * d[k] * a[j + static_cast<int64_t>(k) * lda];
      }
      c[i + static_cast<int64_t>(j) * ldc] = sum;
    }
  }
}

int32_t PACKED_INDEX(int32_t i1, int32_t j1, int32_t i2, int32_t j2, int32_t na, int32_t nb,
                     int32_t nc) {
  const int32_t k1 = packed_position(i1, j1, na);
  const int32_t k2 = packed_position(i2, j2, nc);
  return k2 + ((k1 - 1) * nb * (nc + 1)) / 2;
}

int32_t PACKED_SIGN(int32_t flag, int32_t i1, int32_t j1, int32_t i2, int32_t j2, int32_t na,
                    int32_t nb) {
  if (flag != 1) return 1;
  const int32_t s1 = (na > 1 && i1 > j1) ? -1 : 1;
  const int32_t s2 = (nb > 1 && i2 > j2) ? -1 : 1;
  return s1 * s2;
}

}  // namespace vork
