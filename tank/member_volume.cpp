// The volume and centroid of one member of a tank (a compartment or a cone), whole or below the
// free-surface plane: its length limits, its stations and section polygons (stored on the first
// call, at most 25 vertices each, and reused after), the waterline cut of every section and the
// integration of the section areas and moments along x.
#include <algorithm>
#include <cmath>

#include "tank/tank_geometry.h"

namespace vork {

using namespace tank;

namespace {

// Start values of the extreme searches along a cone and the limits meaning "no limit": far
// outside any tank, so that a cone anywhere in the tank frame finds both its ends.
constexpr float kNoLowerLimit = -1e30f;
constexpr float kNoUpperLimit = 1e30f;

// Reads the six boundary codes of compartment q, skipping letters, so "Z12 " gives 12. num[1] and
// num[2] index the x planes of the aft and fore ends; num[3] to num[6] belong to sides 1 to 4,
// which CLIP_SIDE reads as num[s + 2].
void code_numbers(const TdmTank& t, int32_t q, int32_t* num) {
  for (int32_t k = 1; k <= 6; ++k) {
    float v = 0;
    CODE_NUMBER(std::string_view(t.codes[q][k], 4), v);
    num[k] = static_cast<int32_t>(v);
  }
}

float plane_at(const TdmTank& t, int32_t n) {
  return n >= 1 && n <= kMaxPlanes ? t.xplane[n] : 0.0f;
}

}  // namespace

void CONE_CORNERS(int32_t p, int32_t q) {
  TankColumn& col = tdm_tank().tanks[p];
  const ConeDef& c = col.cones[q];
  const int32_t n = std::min(c.ncsec, kMaxConeSections);
  col.ncorn = n + 2;
  for (int32_t line = 1; line <= 4; ++line) {
    for (int32_t i = 1; i <= 3; ++i) {
      col.corner[line][1][i] = c.cend1[i];
      col.corner[line][n + 2][i] = c.cend2[i];
    }
  }
  for (int32_t k = 1; k <= n; ++k) {
    if (c.icsec[k] != 1) continue;
    const float s = c.csecpos[k], c1 = c.csecc[k][1], c2 = c.csecc[k][2];
    const float r1 = c.csecr[k][1], r2 = c.csecr[k][2];
    float pts[5][3];
    switch (c.iaxis) {
      case 1:
        pts[1][0] = s, pts[1][1] = c1 + r1, pts[1][2] = c2;
        pts[2][0] = s, pts[2][1] = c1 - r1, pts[2][2] = c2;
        pts[3][0] = s, pts[3][1] = c1, pts[3][2] = c2 - r2;
        pts[4][0] = s, pts[4][1] = c1, pts[4][2] = c2 + r2;
        break;
      case 2:
        pts[1][0] = c1, pts[1][1] = s, pts[1][2] = c2 - r2;
        pts[2][0] = c1, pts[2][1] = s, pts[2][2] = c2 + r2;
        pts[3][0] = c1 + r1, pts[3][1] = s, pts[3][2] = c2;
        pts[4][0] = c1 - r1, pts[4][1] = s, pts[4][2] = c2;
        break;
      case 3:
        pts[1][0] = c1, pts[1][1] = c2 + r2, pts[1][2] = s;
        pts[2][0] = c1, pts[2][1] = c2 - r2, pts[2][2] = s;
        pts[3][0] = c1 + r1, pts[3][1] = c2, pts[3][2] = s;
        pts[4][0] = c1 - r1, pts[4][1] = c2, pts[4][2] = s;
        break;
      default:
        continue;
    }
    for (int32_t line = 1; line <= 4; ++line) {
      for (int32_t i = 1; i <= 3; ++i) col.corner[line][k + 1][i] = pts[line][i - 1];
    }
  }
}

void MEMBER_LIMITS(int32_t p, int32_t q, int32_t kind, bool cached, float& xlo, float& xhi,
                   float& yaft, float& zaft, float& yfore, float& zfore, int32_t* num) {
  TdmTank& t = tdm_tank();
  TankColumn& col = t.tanks[p];
  if (kind == 1) {
    // The corners belong to the tank column, not to one cone, so another cone of the tank may have
    // overwritten them. They are rebuilt even when the limits come from the store.
    CONE_CORNERS(p, q);
    MemberStore& c = col.cone_store[q];
    if (cached) {
      xlo = c.xlo, xhi = c.xhi, yaft = c.yaft, zaft = c.zaft, yfore = c.yfore, zfore = c.zfore;
      col.kxlimlo = c.xlimlo, col.kxlimhi = c.xlimhi;
      for (int32_t k = 1; k <= 6; ++k) num[k] = c.num[k];
      return;
    }
    xlo = kNoUpperLimit, xhi = kNoLowerLimit;
    col.kxlimlo = kNoLowerLimit, col.kxlimhi = kNoUpperLimit;
    yaft = zaft = yfore = zfore = 0;
    for (int32_t k = 1; k <= 6; ++k) num[k] = 0;
    for (int32_t k = 1; k <= col.ncorn; ++k) {
      const float* aft = col.corner[4][k];
      const float* fore = col.corner[3][k];
      if (aft[1] < xlo) xlo = aft[1], yaft = aft[2], zaft = aft[3];
      if (fore[1] > xhi) xhi = fore[1], yfore = fore[2], zfore = fore[3];
    }
    c.xlo = std::max(col.kxlimlo - 0.001f, xlo);
    c.xhi = std::min(col.kxlimhi + 0.001f, xhi);
    c.yaft = yaft, c.zaft = zaft, c.yfore = yfore, c.zfore = zfore;
    c.xlimlo = col.kxlimlo, c.xlimhi = col.kxlimhi;
    for (int32_t k = 1; k <= 6; ++k) c.num[k] = num[k];
    return;
  }
  MemberStore& c = col.comp_store[q];
  if (cached) {
    xlo = c.xlo, xhi = c.xhi, yaft = c.yaft, yfore = c.yfore, zaft = c.zaft, zfore = c.zfore;
    for (int32_t k = 1; k <= 6; ++k) num[k] = c.num[k];
    return;
  }
  code_numbers(t, q, num);
  int32_t iflag = 0;
  float area = 0;
  // An end plane whose section has area is kept. Where the hull or the side cuts leave nothing,
  // FIND_END moves the end to where the section begins, and yaft and zaft then come from the last
  // section it tried.
  const float a0 = plane_at(t, num[1]);
  float xa = a0;
  ENSURE_STATION(xa, iflag);
  COMPARTMENT_SECTION(xa, area, yaft, zaft, num, q);
  if (area <= 0) FIND_END(1, xa, yaft, zaft, q, num);
  const float f0 = plane_at(t, num[2]);
  float xf = f0;
  ENSURE_STATION(xf, iflag);
  COMPARTMENT_SECTION(xf, area, yfore, zfore, num, q);
  if (area <= 0) FIND_END(2, xf, yfore, zfore, q, num);
  if (xa >= f0) xa = a0;
  if (xf <= a0) xf = f0;
  // The margin puts a station standing on an end plane inside the open range INTEGRATE_STATIONS
  // tests, yet stays below the 0.002 gap at which that method adds a zero-area end point. With the
  // plane at x = 10, xlo is 9.9989: the station at 10 counts with its full area and the end is not
  // tapered.
  xlo = xa - 0.0011f, xhi = xf + 0.0011f;
  c.xlo = xlo, c.xhi = xhi, c.yaft = yaft, c.yfore = yfore, c.zaft = zaft, c.zfore = zfore;
  for (int32_t k = 1; k <= 6; ++k) c.num[k] = num[k];
}

// Searches for the x where the compartment's section shrinks to almost nothing. It walks in steps
// of a hundredth of the hull length, clamped to the hull, until it has a point on either side of
// the end, then narrows that bracket. p is the aft point and q the fore one; the inside point is q
// on side 1 and p on side 2.
void FIND_END(int32_t side, float& x, float& y, float& z, int32_t q, const int32_t* num) {
  TdmTank& t = tdm_tank();
  const HullTables& h = t.hull;
  const float step = h.hull_l / 100;
  const float xmin = h.hull_xaft, xmax = h.hull_xaft + h.hull_xspan;
  float xp = 0, ap = 0, xq = 0, aq = 0;
  bool have_p = false, have_q = false;
  for (int32_t n = 1;; ++n) {
    const int32_t nsta_before = h.nsta;
    int32_t iflag = 0;
    ENSURE_STATION(x, iflag);
    float area = 0;
    COMPARTMENT_SECTION(x, area, y, z, num, q);
    // Stops when the area lies between 0.0005 and 0.001, or at trial 99 whatever the area. The
    // return comes before the clean-up below, so the station of the accepted x stays in the table.
    if (area > 0.001f ? n >= 99 : !(area < 0.0005f && n <= 98)) return;
    if (iflag != 0) {
      // Trial stations do not accumulate.
      for (int32_t i = 1; i <= std::min(nsta_before, h.nsta); ++i) {
        int32_t st = 0;
        if (EQ4(h.xsta[i], x)) DELETE_STATION(i, st);
      }
    }
    const bool inside = area >= 0.0005f;
    bool bracketed = false;
    if (side == 1) {
      if (!inside) {
        xp = x, ap = area, have_p = true;
        if (!have_q) x = std::min(x + step, xmax); else bracketed = true;
      } else {
        xq = x, aq = area, have_q = true;
        if (!have_p) x = std::max(x - step, xmin); else bracketed = true;
      }
    } else {
      if (inside) {
        xp = x, ap = area, have_p = true;
        if (!have_q) x = std::min(x + 2 * step, xmax); else bracketed = true;
      } else {
        xq = x, aq = area, have_q = true;
        if (!have_p) x = std::max(x - step, xmin); else bracketed = true;
      }
    }
    if (bracketed) {
      // Two positive areas allow a linear step to 0.00075, the middle of the accepted band. An
      // empty point gives no slope, so the bracket is halved: empty at x = 2 and wet at x = 3 make
      // 2.5 the next trial.
      x = (ap > 0 && aq > 0) ? LINTERP2(ap, 0.00075f, aq, xp, xq) : (xp + xq) / 2;
    }
  }
}

// Fits y = c[0] + c[1] x + c[2] x^2 through three points. The three x must differ, since their
// differences are divisors. Points (0, 0), (1, 1) and (2, 4) give c[2] = 0 - 1 + 2 = 1, then c[1]
// = 1 - 1 = 0 and c[0] = 0.
void PARABOLA_3PT(const double* x, const double* y, double* c) {
  c[2] = y[0] / ((x[1] - x[0]) * (x[2] - x[0])) - y[1] / ((x[1] - x[0]) * (x[2] - x[1])) +
         y[2] / ((x[2] - x[1]) * (x[2] - x[0]));
  c[1] = (y[1] - y[0]) / (x[1] - x[0]) - c[2] * (x[1] + x[0]);
  c[0] = y[0] - x[0] * (c[2] * x[0]) - c[1] * x[0];
}

namespace {

struct Estimate {
  double v = 0, mx = 0, my = 0, mz = 0;
};

struct PointList {
  float x[52], a[52], y[52], z[52];
  int32_t m = 0;
};

Estimate trapezoid(const PointList& p, int32_t j) {  // interval j .. j+1, from 1
  Estimate e;
  const float x1 = p.x[j], x2 = p.x[j + 1];
  if (EQ8(x1, x2)) return e;
  const double h = static_cast<double>(x2) - x1;
  const double a1 = p.a[j], a2 = p.a[j + 1];
  e.v = h * (a1 + a2) / 2;
  const double w1 = h * a1, w2 = h * (a2 - a1) / 2;
  // The linear area curve is split into a rectangle centred at h/2 and a triangle centred at 2h/3.
  // For x from 0 to 3 and areas 2 and 4, w1 = 6 and w2 = 3, so xc = (9 + 6) / 9 = 1.667. Without
  // volume xc is 0, which avoids the division; the moments are products with e.v and vanish too.
  const double xc = w1 + w2 <= 0 ? 0 : (w1 * (x1 + h / 2) + w2 * (x1 + h * 0.6666667)) / (w1 + w2);
  e.mx = xc * e.v;
  const double u = (xc - x1) / h;
  e.my = e.v * (p.y[j] + (p.y[j + 1] - p.y[j]) * u);
  e.mz = e.v * (p.z[j] + (p.z[j + 1] - p.z[j]) * u);
  return e;
}

// Integral over [x1, x2] of the product of two quadratics c and d; d1 and d2 hold the powers
// 0..5 of x1 and x2.
double product_integral(const double* c, const double* d, const double* d1, const double* d2) {
  double s = 0;
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t e = i + k + 1;
      s += c[i] * d[k] * (d2[e] - d1[e]) / e;
    }
  }
  return s;
}

// Parabola through points i0, i0+1, i0+2 integrated over interval j .. j+1.
Estimate parabola(const PointList& p, int32_t i0, int32_t j) {
  Estimate e;
  const double xs[3] = {p.x[i0], p.x[i0 + 1], p.x[i0 + 2]};
  const double as[3] = {p.a[i0], p.a[i0 + 1], p.a[i0 + 2]};
  const double ys[3] = {p.y[i0], p.y[i0 + 1], p.y[i0 + 2]};
  const double zs[3] = {p.z[i0], p.z[i0 + 1], p.z[i0 + 2]};
  double ca[3], cy[3], cz[3];
  PARABOLA_3PT(xs, as, ca);
  const double x1 = p.x[j], x2 = p.x[j + 1];
  e.v = ca[2] * (x2 * x2 * x2 - x1 * x1 * x1) / 3 + ca[1] * (x2 * x2 - x1 * x1) / 2 +
        ca[0] * (x2 - x1);
  // A parabola can dip below zero between its points. Such an interval counts as empty instead of
  // taking volume away.
  if (e.v <= 0) {
    e.v = 0;
    return e;
  }
  double p1[6] = {1}, p2[6] = {1};
  for (int32_t i = 1; i < 6; ++i) p1[i] = p1[i - 1] * x1, p2[i] = p2[i - 1] * x2;
  // As coefficients this is the polynomial x, so its product with the area integrates to the
  // moment about x = 0.
  const double one[3] = {0, 1, 0};
  e.mx = product_integral(ca, one, p1, p2);
  PARABOLA_3PT(xs, ys, cy);
  PARABOLA_3PT(xs, zs, cz);
  e.my = product_integral(ca, cy, p1, p2);
  e.mz = product_integral(ca, cz, p1, p2);
  return e;
}

// The square root of the area bends gently (and not at all) through points i0 .. i0+2.
bool smooth(const PointList& p, int32_t i0) {
  // Areas 1, 4 and 9 at x = 0, 1 and 2 have roots 1, 2 and 3: equal slopes, no bend, hence false
  // and a trapezoid. A turn above 0.2181625 radians, about 12.5 degrees, counts as a corner and is
  // refused too. The areas must not be negative and neighbouring x must differ.
  const float sa = std::sqrt(p.a[i0]), sb = std::sqrt(p.a[i0 + 1]), sc = std::sqrt(p.a[i0 + 2]);
  const float t1 = std::atan((sb - sa) / (p.x[i0 + 1] - p.x[i0]));
  const float t2 = std::atan((sc - sb) / (p.x[i0 + 2] - p.x[i0 + 1]));
  const float d = std::fabs(t1 - t2);
  return !(EQ4(d, 0) || d > 0.2181625f);
}

}  // namespace

// Integrates over the shared tables xsta, sarea, syc and szc, whose first h.nsta entries must be
// current. Unless the single mode is on, an interval gets the mean of two estimates, one that may
// use the point before it and one that may use the point after it. The results stay zero when no
// station inside the limits has area.
void INTEGRATE_STATIONS(float xlo, float xhi, float yaft, float yfore, float zaft, float zfore,
                        float& vol, float& xc, float& yc, float& zc, int32_t& imid,
                        int32_t isingle, int32_t& /*imax*/, int32_t /*iarea*/) {
  const TdmTank& t = tdm_tank();
  const HullTables& h = t.hull;
  const int32_t n = h.nsta;
  const bool single = isingle == 1 || (n < 10 && xhi - xlo > h.hull_l * 0.5f);
  vol = xc = yc = zc = 0;
  int32_t i1 = 0, i2 = 0;
  for (int32_t i = 1; i <= n && i1 == 0; ++i) {
    if (t.sarea[i] > 0.00001f && h.xsta[i] > xlo) i1 = i;
  }
  for (int32_t i = n; i >= 1 && i2 == 0; --i) {
    if (t.sarea[i] > 0.0001f && h.xsta[i] < xhi) i2 = i;
  }
  if (imid == 0) imid = std::max(n / 2, 1);
  if (i1 == 0 || i2 == 0 || i2 < i1) return;
  PointList p;
  const auto add = [&](float x, float a, float y, float z) {
    ++p.m;
    p.x[p.m] = x, p.a[p.m] = a, p.y[p.m] = y, p.z[p.m] = z;
  };
  // If the outermost station with area is more than 0.002 short of the limit, a zero-area point
  // closes the body there. Area 6 at x = 10 with xlo = 9.5 adds a wedge of 0.5 * 6 / 2 = 1.5 by
  // the trapezoid.
  if (h.xsta[i1] - xlo > 0.002f) add(xlo, 0, yaft, zaft);
  for (int32_t i = i1; i <= i2; ++i) add(h.xsta[i], std::max(t.sarea[i], 0.0f), t.syc[i], t.szc[i]);
  if (h.xsta[i2] - xhi < -0.002f) add(xhi, 0, yfore, zfore);
  for (int32_t j = 2; j <= p.m; ++j) {
    if (EQ4(p.x[j], p.x[j - 1])) p.x[j] += 0.0005f;
  }
  float v = 0, mx = 0, my = 0, mz = 0;
  for (int32_t j = 1; j < p.m; ++j) {
    const float x1 = p.x[j], x2 = p.x[j + 1];
    Estimate e1, e2;
    // The order of the tests matters: the first interval has no predecessor and must be caught
    // before slot j - 1 is read, and the gap tests must precede smooth, which divides by those
    // gaps.
    if (j == 1 || single || std::fabs(x1 - p.x[j - 1]) < 0.1f || std::fabs(x2 - x1) < 0.1f ||
        !smooth(p, j - 1)) {
      e1 = trapezoid(p, j);
    } else {
      e1 = parabola(p, j - 1, j);
    }
    Estimate sum = e1;
    if (!single) {
      if (j + 1 == p.m || std::fabs(x2 - x1) < 0.1f || std::fabs(p.x[j + 2] - x2) < 0.1f ||
          !smooth(p, j)) {
        e2 = trapezoid(p, j);
      } else {
        e2 = parabola(p, j, j);
      }
      sum.v = (e1.v + e2.v) / 2, sum.mx = (e1.mx + e2.mx) / 2;
      sum.my = (e1.my + e2.my) / 2, sum.mz = (e1.mz + e2.mz) / 2;
    }
    v += static_cast<float>(sum.v), mx += static_cast<float>(sum.mx);
    my += static_cast<float>(sum.my), mz += static_cast<float>(sum.mz);
  }
  if (EQ4(v, 0)) return;
  vol = v, xc = mx / v, yc = my / v, zc = mz / v;
}

namespace {

// Removes vertices until the polygon fits the member store: the thinning of POLY_REDUCE, then,
// should vertices remain whose corners are all too large for it, the smallest corners.
void reduce_to_store(TdmTank& t) {
  while (t.npol > kStoredPoints) {
    int32_t iflag = 0, istat = 0;
    // Asks for one vertex less per turn. POLY_REDUCE considers corner weights below 9999.9 and
    // sets iflag when it finds none; the search below has no such ceiling, so the polygon gets
    // shorter either way and the loop ends.
    POLY_REDUCE(t.npol - 1, 1, iflag, istat);
    if (istat == 0 && iflag == 0) continue;
    int32_t best = 3;
    float least = -1;
    for (int32_t v = 3; v < t.npol; ++v) {
      const float w = std::fabs((t.ypol[v - 1] - t.ypol[v]) * (t.zpol[v + 1] - t.zpol[v]) -
                                (t.zpol[v - 1] - t.zpol[v]) * (t.ypol[v + 1] - t.ypol[v]));
      if (least < 0 || w < least) least = w, best = v;
    }
    for (int32_t i = best; i < t.npol; ++i) t.ypol[i] = t.ypol[i + 1], t.zpol[i] = t.zpol[i + 1];
    t.ypol[t.npol] = t.zpol[t.npol] = 0;
    --t.npol;
  }
}

void cone_stations(TdmTank& t, const TankColumn& col, const ConeDef& cone, float& xlo,
                   float& xhi) {
  HullTables& h = t.hull;
  // Raised first because the hull's own stations in the shared table are overwritten below.
  t.hull_changed = true;
  if (cone.iaxis == 1) {
    h.nsta = std::min(cone.ncsec, kMaxStations);
    for (int32_t i = 1; i <= h.nsta; ++i) h.xsta[i] = cone.csecpos[i];
    const float step = (xhi - xlo) / static_cast<float>(49 - h.nsta);
    if (EQ4(step, 0)) return;
    const int32_t count = step_count((xhi - xlo - step + 0.00001f) / step);
    for (int32_t i = 1; i <= count && h.nsta < kMaxStations; ++i) {
      const float x = xlo + static_cast<float>(i) * step;
      int32_t k = 2;
      while (k <= h.nsta && h.xsta[k] < x) ++k;
      for (int32_t j = h.nsta; j >= k; --j) h.xsta[j + 1] = h.xsta[j];
      h.xsta[k] = x;
      ++h.nsta;
    }
    return;
  }
  // Axis across x: Chebyshev-Lobatto spacing, dense at both ends.
  const float a = col.kxlimlo, b = col.kxlimhi;
  // 0.0668424 is pi / 47, so i runs from 0 at xlo to 47 at xhi. Over a span of 10 the first gap is
  // about 0.011 and the middle one about 0.33. The lambda holds xlo and xhi by reference: s0 and
  // s47 use the original limits, while the loop below sees the xlo set in between.
  const auto candidate = [&](int32_t i) {
    return xlo + (xhi - xlo) * (1 - std::cos(static_cast<float>(i) * 0.0668424f)) / 2;
  };
  const float s0 = candidate(0), s47 = candidate(47);
  h.nsta = 1;
  if (a > s0) {
    h.xsta[1] = a, xlo = a - 0.001f;
  } else {
    h.xsta[1] = s0, xlo = s0;
  }
  for (int32_t i = 1; i <= 47 && h.nsta < kMaxStations; ++i) {
    const float s = candidate(i);
    if (s > h.xsta[h.nsta]) h.xsta[++h.nsta] = s;
  }
  if (b < s47 && h.nsta < kMaxStations) {
    h.xsta[++h.nsta] = b, xhi = b + 0.001f;
  } else {
    xhi = h.xsta[h.nsta];
  }
}

}  // namespace

// The first call builds the member's sections and stores them uncut; later calls read the store.
// istore 0 also collects the extremes; istore 2 cuts by the plane a x + b y + c z = d, with iform
// naming the side kept. The shared station table serves as workspace: a stored call saves the
// stations and puts them back itself, and RESTORE_HULL runs last in both cases.
void MEMBER_VOLUME(int32_t itank, int32_t imem, float& vol, float& xc, float& yc, float& zc,
                   float* ext, int32_t istore, bool iscone, int32_t iform) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  TankColumn& col = t.tanks[itank];
  MemberStore& ms = iscone ? col.cone_store[imem] : col.comp_store[imem];
  const bool stored = ms.stored;
  if (stored) {
    for (int32_t i = 1; i <= kMaxStations; ++i) t.xsta_save[i] = h.xsta[i];
    t.nsta_save = h.nsta;
  }
  // Slots 1 to 6 are xlo, xhi, least z, greatest y, greatest z and least y. They start crossed so
  // that the first vertex replaces them; without a polygon of three vertices, slots 3 to 6 keep
  // these values.
  float e[7] = {0, 999.999f, -999.999f, 999.999f, -999.999f, -999.999f, 999.999f};
  int32_t num[7] = {};
  if (!iscone && !stored) {
    // Keep at most three hull stations beyond each end plane of the compartment.
    code_numbers(t, imem, num);
    int32_t st = 0;
    if (num[1] != 0) {
      // A fourth station still aft of the plane means there are more than three, so the first one
      // goes. Stations 0 to 5 with the plane at 4 become 1 to 5, leaving 1, 2 and 3 aft.
      const float aft = plane_at(t, num[1]);
      while (h.nsta > 3 && h.xsta[4] < aft) DELETE_STATION(1, st);
    }
    if (num[2] != 0) {
      const float fore = plane_at(t, num[2]);
      // A deletion shifts the indices, so the scan starts again from 4.
      for (bool again = true; again;) {
        again = false;
        for (int32_t k = 4; k <= h.nsta; ++k) {
          if (h.xsta[k - 3] <= fore) continue;
          DELETE_STATION(k, st);
          again = true;
          break;
        }
      }
    }
  }
  float xlo = 0, xhi = 0, yaft = 0, zaft = 0, yfore = 0, zfore = 0;
  MEMBER_LIMITS(itank, imem, iscone ? 1 : 2, stored, xlo, xhi, yaft, zaft, yfore, zfore, num);
  for (int32_t i = 1; i <= kMaxStations; ++i) t.sarea[i] = t.syc[i] = t.szc[i] = 0;
  if (!stored) {
    t.hull_changed = true;
    if (iscone) {
      cone_stations(t, col, col.cones[imem], xlo, xhi);
    } else if (h.nsta < 40) {
      // Fills a sparse table up to about 45 stations: with 16 present n is 30, and a span of 15
      // gives steps of 0.5 and 29 inner points.
      const int32_t n = 46 - h.nsta;
      const float step = (xhi - xlo) / static_cast<float>(n);
      if (!EQ4(step, 0)) {
        const int32_t count = step_count((xhi - xlo - step + 0.00001f) / step);
        for (int32_t i = 1; i <= count; ++i) {
          int32_t iflag = 0;
          ENSURE_STATION(xlo + static_cast<float>(i) * step, iflag);
        }
      }
    }
  }
  const int32_t nst = stored ? ms.nst : std::min(h.nsta, kMaxStations);
  if (!stored) ms.nst = nst;
  for (int32_t k = 1; k <= nst; ++k) {
    if (stored) {
      h.xsta[k] = ms.xst[k];
      t.npol = ms.npst[k];
      for (int32_t j = 1; j <= t.npol; ++j) {
        t.ypol[j] = ms.poly[k][j][1], t.zpol[j] = ms.poly[k][j][2];
      }
    } else {
      if (iscone) {
        int32_t st = 0;
        CONE_SECTION(itank, k, imem, st);
      } else if (h.xsta[k] < xlo || h.xsta[k] > xhi) {
        ms.xst[k] = h.xsta[k];
        ms.npst[k] = 0;  // an empty section: later calls read no polygon
        continue;
      } else {
        int32_t st = 0;
        HULL_SECTION(k, st);
        for (int32_t s = 1; s <= 4; ++s) CLIP_SIDE(imem, s, num);
      }
      // Thinned before it is stored and measured, so the first call and the later ones measure the
      // same polygon. The free-surface cut comes after this block, which keeps the stored section
      // whole for another plane.
      reduce_to_store(t);
      ms.xst[k] = h.xsta[k];
      ms.npst[k] = t.npol;
      for (int32_t j = 1; j <= t.npol; ++j) {
        ms.poly[k][j][1] = t.ypol[j], ms.poly[k][j][2] = t.zpol[j];
      }
    }
    if (istore == 0 && t.npol >= 3) {
      for (int32_t j = 1; j <= t.npol; ++j) {
        e[3] = std::min(e[3], t.zpol[j]), e[4] = std::max(e[4], t.ypol[j]);
        e[5] = std::max(e[5], t.zpol[j]), e[6] = std::min(e[6], t.ypol[j]);
      }
    }
    if (istore == 2 && t.npol >= 1) {
      // At fixed x the plane becomes the line b y + c z = r, passed on as two of its points. Forms
      // 1 and 3 take z at y = 0 and 10 and need plane_c nonzero; the others take y at z = 0 and 10
      // and need plane_b nonzero. The plane z = 5 (c = 1, d = 5) gives (0, 5) and (10, 5), and
      // form 3 keeps what lies below.
      const double r = t.plane_d - t.plane_a * h.xsta[k];
      float y1 = 0, z1 = 0, y2 = 0, z2 = 0;
      if (iform == 1 || iform == 3) {
        y1 = 0, z1 = static_cast<float>(r / t.plane_c);
        y2 = 10, z2 = static_cast<float>((r - 10 * t.plane_b) / t.plane_c);
      } else {
        y1 = static_cast<float>(r / t.plane_b), z1 = 0;
        y2 = static_cast<float>((r - 10 * t.plane_c) / t.plane_b), z2 = 10;
      }
      int32_t st = 0;
      CLIP_BY_LINE(y1, z1, y2, z2, iform, st);
    }
    double a = 0, my = 0, mz = 0;
    POLY_AREA_MOMENTS(t.ypol + 1, t.zpol + 1, t.npol, a, my, mz);
    t.sarea[k] = static_cast<float>(a);
    if (!EQ4(t.sarea[k], 0)) {
      t.syc[k] = static_cast<float>(my) / t.sarea[k];
      t.szc[k] = static_cast<float>(mz) / t.sarea[k];
    }
  }
  // Crossed start values: without a wet station i2 stays below i1 and the end corrections below
  // are skipped.
  int32_t i1 = kMaxStations, i2 = 1;
  for (int32_t k = 1; k <= nst; ++k) {
    if (t.sarea[k] <= 0) continue;
    i1 = std::min(i1, k), i2 = std::max(i2, k);
  }
  if (!iscone && istore == 2 && i2 - i1 >= 1) {
    // Ends of a compartment where the wetted area vanishes between stations.
    const float* xs = h.xsta;
    const float* sa = t.sarea;
    // Extends the square root of the area linearly to zero. Areas 4 and 9 at x = 10 and 11 have
    // roots 2 and 3 and vanish at x = 8. The max lets the limit move inward but not beyond the end
    // found before.
    if (sa[i1] < sa[i1 + 1]) {
      const float x0 = LINTERP2(std::sqrt(sa[i1]), 0, std::sqrt(sa[i1 + 1]), xs[i1], xs[i1 + 1]);
      if (x0 < xs[i1]) xlo = std::max(xlo, x0);
    }
    if (i2 - i1 > 1 && !EQ4(sa[i1], sa[i1 + 2])) {
      // Second estimate: the area that three stations predict at the current xlo. A negative value
      // means the area ran out short of xlo, and a straight line finds the zero: q = -1 at x = 8
      // and area 3 at x = 10 give 8 + 1 * 2 / 4 = 8.5.
      const float q = QUADINT(xs[i1], xs[i1 + 1], xs[i1 + 2], sa[i1], sa[i1 + 1], sa[i1 + 2], xlo);
      if (q < 0) {
        const float x1 = xlo + std::fabs(q) * (xs[i1] - xlo) / (sa[i1] - q);
        if (x1 < xs[i1]) xlo = std::max(xlo, x1);
      }
    }
    if (sa[i2] < sa[i2 - 1]) {
      const float x0 = LINTERP2(std::sqrt(sa[i2]), 0, std::sqrt(sa[i2 - 1]), xs[i2], xs[i2 - 1]);
      if (x0 > xs[i2]) xhi = std::min(xhi, x0);
    }
    if (i2 - i1 > 1 && !EQ4(sa[i2], sa[i2 - 2])) {
      const float q = QUADINT(xs[i2 - 2], xs[i2 - 1], xs[i2], sa[i2 - 2], sa[i2 - 1], sa[i2], xhi);
      if (q < 0) {
        const float x1 = xhi + std::fabs(q) * (xs[i2] - xhi) / (sa[i2] - q);
        if (x1 > xs[i2]) xhi = std::min(xhi, x1);
      }
    }
  }
  if (iscone && col.cones[imem].iaxis == 3 && istore == 2 && (iform == 1 || iform == 3) &&
      i1 <= i2) {
    // Ends of a vertical cone where the waterline leaves its aft and fore corner lines.
    const float w1[2] = {0, static_cast<float>(t.plane_d / t.plane_c)};
    const float w2[2] = {h.hull_l,
                         static_cast<float>((t.plane_d - t.plane_a * h.hull_l) / t.plane_c)};
    for (int32_t j = 1; j < col.ncorn; ++j) {
      float p[2];
      int32_t st = 0;
      const float a1[2] = {col.corner[4][j][1], col.corner[4][j][3]};
      const float a2[2] = {col.corner[4][j + 1][1], col.corner[4][j + 1][3]};
      LINLIN2(a1, a2, w1, w2, p, st);
      // A crossing aft of the first wet station shows that the wetted body reaches further than
      // the stations do, so xlo is set to it, held within the column's limit.
      if (st >= 0 && p[0] < h.xsta[i1]) xlo = std::max(p[0], col.kxlimlo);
      const float b1[2] = {col.corner[3][j][1], col.corner[3][j][3]};
      const float b2[2] = {col.corner[3][j + 1][1], col.corner[3][j + 1][3]};
      LINLIN2(b1, b2, w1, w2, p, st);
      if (st >= 0 && p[0] > h.xsta[i2]) xhi = std::min(p[0], col.kxlimhi);
    }
  }
  if (!iscone && istore == 2 && (iform == 1 || iform == 3)) {
    // The end point's z is put on the free surface at the final xlo and xhi, so this must follow
    // the end corrections above. It divides by plane_c, hence the test on iform.
    zaft = static_cast<float>((t.plane_d - t.plane_a * xlo - t.plane_b * yaft) / t.plane_c);
    zfore = static_cast<float>((t.plane_d - t.plane_a * xhi - t.plane_b * yfore) / t.plane_c);
  }
  if (istore == 0) e[1] = xlo, e[2] = xhi;
  const int32_t nsta_hull = h.nsta;
  // INTEGRATE_STATIONS takes its station count from h.nsta, so the member's count stands in during
  // the call.
  h.nsta = nst;
  int32_t imid = 0, imax = 0;
  INTEGRATE_STATIONS(xlo, xhi, yaft, yfore, zaft, zfore, vol, xc, yc, zc, imid, 0, imax, 0);
  h.nsta = nsta_hull;
  if (ext != nullptr && istore == 0) {
    for (int32_t i = 0; i < 6; ++i) ext[i] = e[i + 1];
  }
  if (!stored) {
    // Set once sections and limits are in the store, because the flag makes later calls skip
    // building them.
    ms.stored = true;
  } else {
    for (int32_t i = 1; i <= kMaxStations; ++i) h.xsta[i] = t.xsta_save[i];
    h.nsta = t.nsta_save;
  }
  RESTORE_HULL();
}

}  // namespace vork
