// Tolerant comparisons, interpolation, points on segments, intersections and the plane through
// three points, shared by every step of the tank geometry.
#include <cmath>

#include "tank/tank_geometry.h"

namespace vork {

// Compares, interpolates and intersects with fixed absolute tolerances, 1e-6 in single precision
// and 1e-10 in double, whatever the size of the coordinates. EQ4 decides when LINTERP2 hands back
// an end value unchanged, and EQ4 and EQ8 together decide when SEGPLN and LINLIN2 call a pair
// parallel or a hit an end point. The routines keep no state; the two intersections report their
// case in a status, where a negative value means no single point within the segment.
bool EQ4(float a, float b) {
  if (std::fabs(a) < 1e-10f) return std::fabs(b) < 1e-6f;
  if (std::fabs(b) < 1e-10f) return std::fabs(a) < 1e-6f;
  return std::fabs(a - b) < 1e-6f;
}

bool EQ8(double a, double b) {
  if (std::fabs(a) < 1e-10) return std::fabs(b) < 1e-10;
  if (std::fabs(b) < 1e-10) return false;
  return std::fabs(a - b) < 1e-10;
}

// Extrapolates outside x1..x2: with x 0 to 10 and y 2 to 4, x = 15 gives 5. An interval of no
// width gives y1, which also avoids the division by zero.
float LINTERP2(float x1, float x, float x2, float y1, float y2) {
  if (EQ4(x1, x2) || EQ4(x1, x)) return y1;
  if (EQ4(x2, x)) return y2;
  return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

// The lines through points 1-2 and 2-3 are blended in proportion to x, which gives the parabola
// through all three. For y = x*x at 0, 1, 2 and x = 1.5: p = 1.5, q = 2.5, result 2.25.
float QUADINT(float x1, float x2, float x3, float y1, float y2, float y3, float x) {
  const float p = x2 == x1 ? y1 : y1 + (y2 - y1) * (x - x1) / (x2 - x1);
  const float q = x3 == x2 ? y2 : y2 + (y3 - y2) * (x - x2) / (x3 - x2);
  if (x3 == x1) return y1;
  return p + (q - p) * (x - x1) / (x3 - x1);
}

// The xs must ascend. Outside the table the end value is held, not extrapolated, and an empty
// table gives 0.
float TABINT(int32_t n, const float* xs, const float* ys, float x) {
  if (n < 1) return 0;
  if (x < xs[0]) return ys[0];
  if (x > xs[n - 1]) return ys[n - 1];
  for (int32_t i = 1; i < n; ++i) {
    if (x <= xs[i]) return LINTERP2(xs[i - 1], x, xs[i], ys[i - 1], ys[i]);
  }
  return ys[n - 1];
}

// t is held to 0..1, and at either limit the end point is copied, so it carries no rounding.
void SEGPT2(float ax, float ay, float bx, float by, double t, float& px, float& py) {
  if (t <= 0) {
    px = ax, py = ay;
  } else if (t >= 1) {
    px = bx, py = by;
  } else {
    px = static_cast<float>(ax + t * (bx - ax));
    py = static_cast<float>(ay + t * (by - ay));
  }
}

void SEGPT3(const float* a, const float* b, double t, float* p) {
  for (int32_t i = 0; i < 3; ++i) {
    p[i] = t <= 0 ? a[i] : t >= 1 ? b[i] : static_cast<float>(a[i] + t * (b[i] - a[i]));
  }
}

void SORTUP(int32_t n, float* v) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int32_t i = 0; i + 1 < n; ++i) {
      // Equal values are not exchanged, so a list with duplicates still comes to a pass without
      // exchanges and ends.
      if (v[i] > v[i + 1]) {
        const float t = v[i];
        v[i] = v[i + 1], v[i + 1] = t;
        exchanged = true;
      }
    }
  }
}

void PLANE3(const float* p1, const float* p2, const float* p3, double& a, double& b, double& c,
            double& d) {
  a = b = c = d = 0;
  // A point at the marker x 10000 means "no point": no plane.
  if (p1[0] == 10000.0f || p2[0] == 10000.0f || p3[0] == 10000.0f) return;
  const auto agree = [&](int32_t i) {
    return std::fabs(p1[i] - p2[i]) < 1e-5f && std::fabs(p1[i] - p3[i]) < 1e-5f;
  };
  bool axis_plane = false;
  for (int32_t i = 0; i < 3; ++i) {
    if (!agree(i)) continue;
    // All four coefficients are overwritten for each agreeing axis, so points that agree in both x
    // and z get the z plane.
    a = i == 0, b = i == 1, c = i == 2, d = p1[i];
    axis_plane = true;
  }
  if (!axis_plane) {
    const double x1 = p1[0], y1 = p1[1], z1 = p1[2];
    const double x2 = p2[0], y2 = p2[1], z2 = p2[2];
    const double x3 = p3[0], y3 = p3[1], z3 = p3[2];
    a = (y2 - y1) * (z3 - z1) - (y3 - y1) * (z2 - z1);
    b = (x3 - x1) * (z2 - z1) - (x2 - x1) * (z3 - z1);
    c = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
    d = a * x1 + b * y1 + c * z1;
  }
  // Planes off the origin are scaled to d = 100: z = 4 becomes c = 25, d = 100. A plane through
  // the origin has d = 0 and stays unscaled.
  if (d != 0) {
    const double s = 100.0 / d;
    a *= s, b *= s, c *= s, d = 100.0;
  }
}

// Status 0 is a hit inside the segment, 1 at p1, 2 at p2, -1 on its extension, -2 a segment in the
// plane and -3 one parallel to it; the last two return p as zero.
void SEGPLN(double a, double b, double c, double d, const float* p1, const float* p2, float* p,
            int32_t& status) {
  const double dx = static_cast<double>(p2[0]) - p1[0];
  const double dy = static_cast<double>(p2[1]) - p1[1];
  const double dz = static_cast<double>(p2[2]) - p1[2];
  const double den = a * dx + b * dy + c * dz;
  const double num = d - a * p1[0] - b * p1[1] - c * p1[2];
  if (EQ8(den, 0)) {
    p[0] = p[1] = p[2] = 0;
    status = EQ8(num, 0) ? -2 : -3;
  } else {
    const double t = num / den;
    p[0] = static_cast<float>(p1[0] + t * dx);
    p[1] = static_cast<float>(p1[1] + t * dy);
    p[2] = static_cast<float>(p1[2] + t * dz);
    status = EQ8(t, 0) ? 1 : EQ8(t, 1) ? 2 : (t > 0 && t < 1) ? 0 : -1;
  }
  if (status >= 0) return;
  // Single precision decides the ends that double precision just misses.
  const float sden = static_cast<float>(den);
  if (EQ4(sden, 0)) return;
  const float t = static_cast<float>(num) / sden;
  if (EQ4(t, 0)) {
    status = 1;
    for (int32_t i = 0; i < 3; ++i) p[i] = p1[i];
  } else if (EQ4(t, 1)) {
    status = 2;
    for (int32_t i = 0; i < 3; ++i) p[i] = p2[i];
  }
}

// The line q1-q2 counts as endless; the status places the hit on p1-p2 alone. Status 3 means p1-p2
// runs along that line, and p is then p1.
void LINLIN2(const float* p1, const float* p2, const float* q1, const float* q2, float* p,
             int32_t& status) {
  const double dx = static_cast<double>(p2[0]) - p1[0], dy = static_cast<double>(p2[1]) - p1[1];
  const double ex = static_cast<double>(q2[0]) - q1[0], ey = static_cast<double>(q2[1]) - q1[1];
  const double den = dy * ex - dx * ey;
  const double num = (static_cast<double>(q1[1]) - p1[1]) * ex -
                     (static_cast<double>(q1[0]) - p1[0]) * ey;
  if (!EQ8(den, 0)) {
    const double t = num / den;
    if (EQ8(t, 0)) {
      p[0] = p1[0], p[1] = p1[1], status = 1;
    } else if (EQ8(t, 1)) {
      p[0] = p2[0], p[1] = p2[1], status = 2;
    } else {
      p[0] = static_cast<float>(p1[0] + t * dx);
      p[1] = static_cast<float>(p1[1] + t * dy);
      status = (t > 0 && t < 1) ? 0 : -1;
    }
  } else if (EQ4(static_cast<float>(ex), 0) && EQ4(static_cast<float>(ey), 0)) {
    p[0] = p[1] = 0, status = -2;
  } else {
    const float dist = static_cast<float>(std::fabs(num) / std::sqrt(ex * ex + ey * ey));
    if (EQ4(dist, 0)) {
      p[0] = p1[0], p[1] = p1[1], status = 3;
    } else {
      p[0] = p[1] = 0, status = -2;
    }
  }
  // The tests above measure t, a fraction of the segment; these measure coordinates. Status 3 is
  // excluded because its p equals p1 and would turn into 1.
  if (status != 3 && EQ4(p[0], p1[0]) && EQ4(p[1], p1[1])) status = 1;
  if (EQ4(p[0], p2[0]) && EQ4(p[1], p2[1])) status = 2;
}

}  // namespace vork
