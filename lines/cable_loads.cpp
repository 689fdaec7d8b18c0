// Loads and supports of the cable finite-element model: the distributed load of each element
// from weight, buoyancy and current, current profiles over depth, the linear normal bottom
// spring and bottom-proximity flags, and the spring curves with their table kernels. The
// assembling kernels (bottom contact, springs, node bodies, load modification) live beside the
// iteration in cable_solver.cpp, where they work through the matrix storage.
#include <algorithm>
#include <cmath>

#include "lines/cable_fe.h"
#include "lines/lookup/table_lookup.h"

namespace vork {

namespace {

// Linear interpolation between (x1, y1) and (x2, y2); y1 when the abscissas are equal.
float interpolate(float x, float x1, float x2, float y1, float y2) {
  if (x2 == x1) return y1;
  return ((x - x1) * y2 + (x2 - x) * y1) / (x2 - x1);
}

// Interval and end handling of the depth tables: `hold` keeps the end values outside the
// table (two components), otherwise the current is zero there (three components).
bool depth_interval(const float* lev, int32_t n, float z, bool hold, int32_t& lo, int32_t& hi) {
  int32_t j = 0;
  LOCATE_IN_TABLE(lev, n, z, j);
  if (j <= 0 || j >= n) {
    if (!hold) return false;
    // Outside: the nearer end (j = 0 is the first entry's side of the table).
    lo = hi = (j <= 0) ? 1 : n;
    return true;
  }
  lo = j;
  hi = j + 1;
  return true;
}

}  // namespace

void CURPR2(const float* cux, const float* cuy, const float* lev, int32_t n, float z, float& ux,
            float& uy) {
  ux = uy = 0.0f;
  if (z > 0.0f || n < 1) return;
  if (n == 1) {
    ux = cux[0];
    uy = cuy[0];
    return;
  }
  int32_t lo = 1, hi = 1;
  depth_interval(lev, n, z, true, lo, hi);
  ux = interpolate(z, lev[lo - 1], lev[hi - 1], cux[lo - 1], cux[hi - 1]);
  uy = interpolate(z, lev[lo - 1], lev[hi - 1], cuy[lo - 1], cuy[hi - 1]);
}

void CURPR3(const float* cux, const float* cuy, const float* cuz, const float* lev, int32_t n,
            float z, float& ux, float& uy, float& uz) {
  ux = uy = uz = 0.0f;
  if (z > 0.0f || n < 1) return;
  if (n == 1) {
    ux = cux[0];
    uy = cuy[0];
    uz = cuz[0];
    return;
  }
  int32_t lo = 1, hi = 1;
  if (!depth_interval(lev, n, z, false, lo, hi)) {
    // Exactly at the last level the table still holds.
    if (z != lev[n - 1]) return;
    lo = hi = n;
  }
  ux = interpolate(z, lev[lo - 1], lev[hi - 1], cux[lo - 1], cux[hi - 1]);
  uy = interpolate(z, lev[lo - 1], lev[hi - 1], cuy[lo - 1], cuy[hi - 1]);
  uz = interpolate(z, lev[lo - 1], lev[hi - 1], cuz[lo - 1], cuz[hi - 1]);
}

void ELMLOD(const float* x1, const float* x2, float w, float b, float cdn, float cdt,
            const float* u, float* q) {
  float t[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
  const float len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  if (len > 0.0f)
    for (float& c : t) c /= len;
  const float ut = t[0] * u[0] + t[1] * u[1] + t[2] * u[2];
  float un[3] = {u[0] - ut * t[0], u[1] - ut * t[1], u[2] - ut * t[2]};
  const float unn = std::sqrt(un[0] * un[0] + un[1] * un[1] + un[2] * un[2]);
  float en[3] = {0.0f, 0.0f, 0.0f};
  if (unn > 0.0f)
    for (int i = 0; i < 3; ++i) en[i] = un[i] / unn;
  // The fraction of the chord below the surface.
  const float z1 = x1[2], z2 = x2[2];
  float s;
  if (z1 <= 0.0f && z2 <= 0.0f && (z1 < 0.0f || z2 < 0.0f)) {
    s = 1.0f;
  } else if (!(z1 < 0.0f || z2 < 0.0f)) {
    s = 0.0f;
  } else {
    const float below = z1 < 0.0f ? z1 : z2;
    s = std::fabs(below) / std::fabs(z2 - z1);
  }
  for (int i = 0; i < 3; ++i)
    q[i] = s * cdn * unn * unn * en[i] + s * cdt * ut * std::fabs(ut) * t[i];
  q[2] += s * b - w;
}

void CABLOD(CableFeModel& m) {
  for (int32_t e = 1; e <= m.nel; ++e) {
    const int32_t n1 = m.conn[2 * e - 2], n2 = m.conn[2 * e - 1];
    const float x1[3] = {static_cast<float>(m.x[3 * n1 - 3]), static_cast<float>(m.x[3 * n1 - 2]),
                         static_cast<float>(m.x[3 * n1 - 1])};
    const float x2[3] = {static_cast<float>(m.x[3 * n2 - 3]), static_cast<float>(m.x[3 * n2 - 2]),
                         static_cast<float>(m.x[3 * n2 - 1])};
    const float* cs = m.crs + static_cast<int64_t>(m.icrsmt[e - 1] - 1) * m.ld;
    float zm = 0.5f * (x1[2] + x2[2]);
    if (zm > 0.0f && x1[2] * x2[2] < 0.0f) zm = -0.001f;
    float u[3] = {0.0f, 0.0f, 0.0f};
    if (m.ncur > 0) {
      if (m.lcur == kCableCurrentPerNode) {
        if (zm < 0.0f) {
          u[0] = 0.5f * (m.cux[n1 - 1] + m.cux[n2 - 1]);
          u[1] = 0.5f * (m.cuy[n1 - 1] + m.cuy[n2 - 1]);
          u[2] = 0.5f * (m.cuz[n1 - 1] + m.cuz[n2 - 1]);
        }
      } else if (m.lcur == kCableCurrentProfile2) {
        CURPR2(m.cux, m.cuy, m.curlev, m.ncur, zm, u[0], u[1]);
      } else if (m.lcur == kCableCurrentProfile3) {
        CURPR3(m.cux, m.cuy, m.cuz, m.curlev, m.ncur, zm, u[0], u[1], u[2]);
      }
    }
    ELMLOD(x1, x2, cs[0], cs[1], cs[2], cs[3], u, m.q + 3 * (e - 1));
  }
}

double PLNDST(double a, double b, double c, double d, double x, double y, double z) {
  return (a * x + b * y + c * z + d) / std::sqrt(a * a + b * b + c * c);
}

void NNTMAT(const double* n, double k, int32_t nodes, double* out) {
  double kn[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) kn[i + 3 * j] = k * n[i] * n[j];
  if (nodes == 1) {
    std::copy(kn, kn + 9, out);
    return;
  }
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      const double v = kn[(i % 3) + 3 * (j % 3)];
      out[i + 6 * j] = ((i < 3) == (j < 3)) ? v : -v;
    }
}

void BOTFLG(int32_t nnod, int32_t nel, const int32_t* conn, const double* x, double a, double b,
            double c, double d, double threshold, int32_t* flags) {
  (void)nnod;
  auto contact = [&](int32_t n) {
    return PLNDST(a, b, c, d, x[3 * n - 3], x[3 * n - 2], x[3 * n - 1]) <= threshold;
  };
  for (int32_t e = 1; e <= nel; ++e) {
    int32_t& f = flags[e - 1];
    if (f != 0 && f != 1) continue;
    f = (contact(conn[2 * e - 2]) || contact(conn[2 * e - 1])) ? 1 : 0;
  }
}

int32_t BISECT(const double* t, int32_t n, double x) {
  if (n < 1) return 0;
  const bool ascending = t[n - 1] >= t[0];
  auto below = [&](double v) { return ascending ? x < v : x > v; };
  if (below(t[0])) return 0;
  if (!below(t[n - 1])) return n;
  int32_t lo = 1, hi = n;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (below(t[mid - 1]))
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

void TABINT(const double* xt, const double* yt, int32_t n, double x, double& y, double& slope) {
  const int32_t i = std::min(std::max(BISECT(xt, n, x), 1), n - 1);
  const double dx = xt[i] - xt[i - 1];
  slope = dx != 0.0 ? (yt[i] - yt[i - 1]) / dx : 0.0;
  y = yt[i - 1] + slope * (x - xt[i - 1]);
}

void SPRFRC(const double* curve, int32_t nsp, double x, double& force, double& slope) {
  if (nsp <= 1) {
    slope = curve[0];
    force = curve[0] * (x - curve[1]);
    return;
  }
  TABINT(curve + nsp, curve, nsp, x, force, slope);
}

double EXPSHP(double x, double p, double c) {
  const double e = std::exp(1.0);
  const double d1 = 1.0 - (e - 1.0) * c / (1.0 - c);
  const double v = (d1 - std::exp(std::pow(x, p))) / (d1 - e);
  return std::clamp(v, 0.0, 1.0);
}

}  // namespace vork
