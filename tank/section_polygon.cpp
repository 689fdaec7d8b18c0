// The section polygon of a station: its area and moments, its thinning, the straight-line cut
// (one Sutherland-Hodgman pass), the hull section, the compartment's side cuts, the cone's
// outline, and the reading of boundary codes.
#include <cmath>

#include "tank/tank_geometry.h"

namespace vork {

using namespace tank;

namespace {

// The line of the current cut: origin (y0, z0) and direction (dy, dz).
struct CutLine {
  // The order y0, dy, z0, dz matters: CLIP_BY_LINE fills the struct by position.
  double y0 = 0, dy = 0, z0 = 0, dz = 0;
};

// +1 when vertex j lies on the retained side of the line, 0 on it, -1 on the other side.
int32_t line_side(const CutLine& c, int32_t ikeep, int32_t j) {
  // ikeep 1 keeps the greater z, 3 the smaller z, 2 the smaller y and 4 the greater y. Sides 1 and
  // 3 compare with the line's z at the vertex's y, sides 2 and 4 with its y at the vertex's z. For
  // the line through (0, 2) and (10, 7), vertex (4, 5) is compared with z = 4: +1 for side 1, -1
  // for side 3.
  const TdmTank& t = tdm_tank();
  const float vy = t.ypol[j], vz = t.zpol[j];
  const float dy = static_cast<float>(c.dy), dz = static_cast<float>(c.dz);
  const auto compare_y = [&](float yl) {
    if (ikeep != 2 && ikeep != 4) return -1;
    if (EQ4(vy, yl)) return 0;
    if (vy > yl) return ikeep == 4 ? 1 : -1;
    return ikeep == 2 ? 1 : -1;
  };
  const auto compare_z = [&](float zl) {
    if (ikeep != 1 && ikeep != 3) return -1;
    if (EQ4(vz, zl)) return 0;
    if (vz > zl) return ikeep == 1 ? 1 : -1;
    return ikeep == 3 ? 1 : -1;
  };
  if (EQ4(dy, 0)) return compare_y(static_cast<float>(c.y0));
  if (EQ4(dz, 0)) return compare_z(static_cast<float>(c.z0));
  if (ikeep == 1 || ikeep == 3) {
    const double s = c.dz / c.dy;
    return compare_z(static_cast<float>(s * vy + (c.z0 - s * c.y0)));
  }
  if (ikeep == 2 || ikeep == 4) {
    const double s = c.dy / c.dz;
    return compare_y(static_cast<float>(s * vz + (c.y0 - s * c.z0)));
  }
  return -1;
}

// Crossing of the cut line with the line through vertices k and k+1.
void edge_cut(const CutLine& c, int32_t k, float& y, float& z) {
  const TdmTank& t = tdm_tank();
  const float y1 = static_cast<float>(c.y0), z1 = static_cast<float>(c.z0);
  const float y2 = static_cast<float>(c.y0 + c.dy), z2 = static_cast<float>(c.z0 + c.dz);
  int32_t status = 0;
  LINE_CROSS(y1, z1, y2, z2, t.ypol[k], t.zpol[k], t.ypol[k + 1], t.zpol[k + 1], y, z, status);
}

// Twice the area of the triangle vertex v forms with its neighbours.
float corner_weight(const TdmTank& t, int32_t v) {
  return std::fabs((t.ypol[v - 1] - t.ypol[v]) * (t.zpol[v + 1] - t.zpol[v]) -
                   (t.zpol[v - 1] - t.zpol[v]) * (t.ypol[v + 1] - t.ypol[v]));
}

void remove_vertex(TdmTank& t, int32_t v) {
  for (int32_t i = v; i < t.npol; ++i) {
    t.ypol[i] = t.ypol[i + 1], t.zpol[i] = t.zpol[i + 1];
    t.poly_weight[i] = t.poly_weight[i + 1];
  }
  t.ypol[t.npol] = t.zpol[t.npol] = 0;
  --t.npol;
}

}  // namespace

// Sums trapezoids under the edges from vertex to vertex, counting from 0. The last vertex must
// repeat the first, as no closing edge is added. Counterclockwise order in y and z gives a
// positive area: the unit square from (0, 0) by way of (1, 0) gives area 1 and both moments 0.5.
// Fewer than two vertices give zeros.
void POLY_AREA_MOMENTS(const float* y, const float* z, int32_t n, double& area, double& my,
                       double& mz) {
  area = my = mz = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double u1 = y[i], v1 = z[i], v2 = z[i + 1];
    const double d = u1 - y[i + 1];
    area += d * (v1 + v2) * 0.5;
    my += d * ((v1 + v2) * (3 * u1 - d) - d * v2) / 6;
    mz += d * (v1 * v1 + v1 * v2 + v2 * v2) / 6;
  }
}

// With ired 0 the flat vertices go; with ired 1 the smallest corners go one by one until m
// vertices remain. In both modes m must be below npol. istat -1 means refused or, for ired 0,
// nothing to drop; iflag -1 means no corner weighed less than 9999.9.
void POLY_REDUCE(int32_t m, int32_t ired, int32_t& iflag, int32_t& istat) {
  TdmTank& t = tdm_tank();
  iflag = istat = 0;
  if (t.npol < 3 || m >= t.npol || (ired != 0 && ired != 1)) {
    istat = -1;
    return;
  }
  for (int32_t v = 2; v < t.npol; ++v) t.poly_weight[v] = corner_weight(t, v);
  if (ired == 0) {
    // Drop the flat vertices.
    int32_t kept = 1;
    for (int32_t v = 2; v <= t.npol; ++v) {
      if (v < t.npol && t.poly_weight[v] <= 1e-8f) continue;
      ++kept;
      t.ypol[kept] = t.ypol[v], t.zpol[kept] = t.zpol[v];
    }
    if (kept == t.npol) {
      istat = -1;
      return;
    }
    for (int32_t i = kept + 1; i <= kPolygonCapacity; ++i) t.ypol[i] = t.zpol[i] = 0;
    t.npol = kept;
    return;
  }
  for (;;) {
    int32_t best = 0;
    float least = 9999.9f;
    // Starting at 3 and stopping before npol keeps the first two vertices and the closing one.
    for (int32_t v = 3; v < t.npol; ++v) {
      if (t.poly_weight[v] < least) least = t.poly_weight[v], best = v;
    }
    if (t.npol <= m) return;
    if (best == 0) {
      iflag = -1;
      return;
    }
    remove_vertex(t, best);
    // The removal gave both neighbours a new triangle, so their weights are computed again. The
    // follower now sits at best; if it is the last vertex it has no weight.
    t.poly_weight[best - 1] = corner_weight(t, best - 1);
    if (best < t.npol) t.poly_weight[best] = corner_weight(t, best);
  }
}

// Positions count from 1, and a position outside the text reads as a blank, so "AB" equals "AB  "
// over four characters. At most 80 characters are compared.
bool TEXT_EQ_NOCASE(std::string_view a, int32_t i, std::string_view b, int32_t j, int32_t n) {
  const auto upper_at = [](std::string_view s, int32_t pos) {
    const char c = pos >= 1 && pos <= static_cast<int32_t>(s.size()) ? s[pos - 1] : ' ';
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  };
  for (int32_t k = 0; k < n && k < 80; ++k) {
    if (upper_at(a, i + k) != upper_at(b, j + k)) return false;
  }
  return true;
}

void CODE_NUMBER(std::string_view text, float& value) {
  value = 0;
  bool negative = false, point = false;
  char digits[27] = {};
  int32_t nd = 0, point_at = 0;
  for (int32_t i = 0; i < 25 && i < static_cast<int32_t>(text.size()); ++i) {
    const char c = text[i];
    if (c == '-') {
      negative = true;
    } else if (c == '.' && !point) {
      if (nd == 0) digits[nd++] = '0';
      digits[nd++] = '.';
      point_at = nd;
      point = true;
    } else if (c >= '0' && c <= '9' && nd < 26) {
      digits[nd++] = c;
    }
  }
  // e is the power of ten of the first digit. "12.5" has its point stored third, so e = 1 and the
  // sum runs 10 + 2 + 0.5. ".5" was given a leading 0 and has e = 0. Without digits e is -1 and
  // the value stays 0; a minus sign anywhere negates it.
  const int32_t e = point ? point_at - 2 : nd - 1;
  float w = 0;
  if (e >= 0) w = static_cast<float>(std::pow(10.0, e));
  for (int32_t i = 0; i < nd; ++i) {
    if (digits[i] == '.') continue;
    value += w * static_cast<float>(digits[i] - '0');
    w /= 10;
  }
  if (negative) value = -value;
}

void LINE_CROSS(float y1, float z1, float y2, float z2, float y3, float z3, float y4, float z4,
                float& y, float& z, int32_t& istat) {
  const float dy = y2 - y1, dz = z2 - z1, ey = y4 - y3, ez = z4 - z3;
  const float den = dz * ey - dy * ez;
  const float num = (z3 - z1) * ey - (y3 - y1) * ez;
  if (EQ4(den, 0)) {
    y = z = 0;
    if (EQ4(ey, 0) && EQ4(ez, 0)) {
      istat = -3;
    } else {
      const float dist = std::sqrt(num * num / (ey * ey + ez * ez));
      istat = EQ4(dist, 0) ? -2 : -3;
    }
    return;
  }
  // t is the position of the crossing along the first line, 0 at its first point and 1 at its
  // second. The line from (0, 0) to (10, 0) crossed by the one from (4, -1) to (4, 1) has num = -8
  // and den = -20, so t = 0.4 and y = 4.
  const float t = num / den;
  if (EQ4(t, 0)) {
    y = y1, z = z1, istat = 1;
  } else if (EQ4(t, 1)) {
    y = y2, z = z2, istat = 2;
  } else {
    y = y1 + t * dy, z = z1 + t * dz;
    // Status -1 still comes with a valid crossing beyond the two points. edge_cut depends on this,
    // as the two points of a cut line need not span the polygon.
    istat = (t > 0 && t < 1) ? 0 : -1;
  }
}

// Cuts the shared polygon in place. A negative istat means refusal with the polygon unchanged: -4
// not closed, -3 unknown side, -2 coinciding points, -1 a line direction that does not fit the
// side, -5 too many vertices.
void CLIP_BY_LINE(float y1, float z1, float y2, float z2, int32_t ikeep, int32_t& istat) {
  TdmTank& t = tdm_tank();
  istat = 0;
  if (t.npol < 1 || !EQ4(t.ypol[t.npol], t.ypol[1]) || !EQ4(t.zpol[t.npol], t.zpol[1])) {
    istat = -4;
  } else if (ikeep < 1 || ikeep > 4) {
    istat = -3;
  } else if (EQ4(y1, y2) && EQ4(z1, z2)) {
    istat = -2;
  } else if (EQ4(y1, y2)) {
    istat = (ikeep == 1 || ikeep == 3) ? -1 : 0;
  } else if (EQ4(z1, z2)) {
    istat = (ikeep == 2 || ikeep == 4) ? -1 : 0;
  }
  if (istat < 0) return;
  const CutLine cut{y1, static_cast<double>(y2) - y1, z1, static_cast<double>(z2) - z1};
  // A cut can add one vertex per edge it crosses: the output is counted first and refused when
  // it would not fit. Only the slots written are read.
  float oy[2 * kPolygonCapacity + 2], oz[2 * kPolygonCapacity + 2];
  int32_t m = 0;
  int32_t s_prev = line_side(cut, ikeep, 1);
  const bool first_outside = s_prev == -1;
  // When vertex 1 is cut off, slot 1 is held back for the closing point and filled from the last
  // output. Keeping z above 2 of (0, 0), (4, 0), (4, 4), (0, 0) writes (4, 2), (4, 4), (2, 2) to
  // slots 2 to 4, then copies (2, 2) to slot 1.
  if (first_outside) m = 1;
  const auto append = [&](float y, float z) {
    ++m;
    oy[m] = y, oz[m] = z;
  };
  for (int32_t j = 1; j <= t.npol; ++j) {
    const int32_t s = line_side(cut, ikeep, j);
    float cy = 0, cz = 0;
    if (s == 1) {
      if (s_prev == -1) edge_cut(cut, j - 1, cy, cz), append(cy, cz);
      append(t.ypol[j], t.zpol[j]);
    } else if (s == 0) {
      // A vertex on the line is its own crossing, so no cut is computed for the step onto it or
      // the step away from it.
      append(t.ypol[j], t.zpol[j]);
    } else if (s_prev == 1) {
      edge_cut(cut, j - 1, cy, cz), append(cy, cz);
    }
    s_prev = s;
  }
  if (first_outside) oy[1] = oy[m], oz[1] = oz[m];
  if (m > kPolygonCapacity) {
    istat = -5;
    return;
  }
  t.npol = m;
  for (int32_t i = 1; i <= m; ++i) t.ypol[i] = oy[i], t.zpol[i] = oz[i];
}

// Closes the hull points of station k into a polygon: from the last point up to the cut level,
// across to the y of the first point and back down to it. With the last point at z = 10 the level
// is 109. Fewer than two points, or none usable, leave an empty polygon and istat 1.
void HULL_SECTION(int32_t k, int32_t& istat) {
  TdmTank& t = tdm_tank();
  const HullTables& h = t.hull;
  const int32_t n = h.npt[k];
  const float c = h.hz[k][n] + 99.0f;  // the cut level: 99 above the last point
  float zmin = 999.9f, y = 0, z = 0, y_last = 0;
  int32_t m = 0;
  if (n >= 2) {
    for (int32_t j = 1; j <= n; ++j) {
      int32_t code = 0, st = 0;
      HULLPT(k, j, y, z, code, st);
      if (j == n) y_last = y;
      if (st == -1) continue;
      zmin = std::fmin(zmin, z);
      ++m;
      t.ypol[m] = y, t.zpol[m] = z;
    }
  }
  t.ypol[m + 1] = y_last, t.zpol[m + 1] = c;
  if (m == 0 || c <= zmin) {
    t.npol = 0;
    istat = 1;
    return;
  }
  istat = 0;
  const float y1 = t.ypol[1] - 1e-11f, z1 = t.zpol[1];
  t.ypol[m + 2] = y1, t.zpol[m + 2] = c;
  t.ypol[m + 3] = y1, t.zpol[m + 3] = z1;
  t.npol = m + 3;
  if (!EQ4(t.ypol[1], 0)) {
    t.npol = m + 4;
    t.ypol[m + 4] = t.ypol[1], t.zpol[m + 4] = t.zpol[1];
  }
}

// The side number doubles as the side to keep: 1 cuts away what lies below a z plane, 3 what lies
// above, 2 the greater y and 4 the smaller y. A code with another letter, or a plane number out of
// range, leaves that side uncut.
void CLIP_SIDE(int32_t q, int32_t s, const int32_t* num) {
  const TdmTank& t = tdm_tank();
  const std::string_view code(t.codes[q][s + 2], 4);
  const int32_t n = num[s + 2];
  int32_t istat = 0;
  if ((s == 1 || s == 3) && TEXT_EQ_NOCASE(code, 1, "Z", 1, 1)) {
    if (n < 1 || n > kMaxPlanes) return;
    const float z0 = t.zplane[n];
    CLIP_BY_LINE(0, z0, 10, z0, s, istat);
  } else if ((s == 2 || s == 4) && TEXT_EQ_NOCASE(code, 1, "Y", 1, 1)) {
    if (n < 1 || n > kMaxPlanes) return;
    const float y0 = t.yplane[n];
    CLIP_BY_LINE(y0, 0, y0, 10, s, istat);
  }
}

// Measures the station matching x, or else the nearest one, so callers run ENSURE_STATION first.
// The cut polygon stays in ypol and zpol; an empty section gives zero area and centre.
void COMPARTMENT_SECTION(float x, float& area, float& yc, float& zc, const int32_t* num,
                         int32_t q) {
  TdmTank& t = tdm_tank();
  const HullTables& h = t.hull;
  int32_t k = 0;
  for (int32_t i = 1; i <= h.nsta; ++i) {
    if (EQ4(h.xsta[i], x)) k = i;
  }
  if (k == 0) {
    float best = 999.99f;
    for (int32_t i = 1; i <= h.nsta; ++i) {
      const float d = std::fabs(x - h.xsta[i]);
      if (d < best) best = d, k = i;
    }
  }
  area = yc = zc = 0;
  if (k == 0) {
    t.npol = 0;  // no station at all: no section
    return;
  }
  int32_t istat = 0;
  HULL_SECTION(k, istat);
  for (int32_t s = 1; s <= 4; ++s) CLIP_SIDE(q, s, num);
  double a = 0, my = 0, mz = 0;
  POLY_AREA_MOMENTS(t.ypol + 1, t.zpol + 1, t.npol, a, my, mz);
  area = static_cast<float>(a);
  if (area == 0) return;
  yc = static_cast<float>(my / a);
  zc = static_cast<float>(mz / a);
}

namespace {

// Rebuilds the polygon from its vertex of least y (then least z), dropping repeated vertices.
void start_at_lowest_left(TdmTank& t) {
  float cy[kPolygonCapacity + 1] = {}, cz[kPolygonCapacity + 1] = {};
  const int32_t n = t.npol;
  float by = 999.99f, bz = 999.99f;
  int32_t start = 1;
  for (int32_t i = 1; i <= n; ++i) {
    cy[i] = t.ypol[i], cz[i] = t.zpol[i];
    const bool take = EQ4(cy[i], by) ? cz[i] < bz : cy[i] < by;
    if (take) by = cy[i], bz = cz[i], start = i;
  }
  int32_t m = 1;
  t.ypol[1] = cy[start], t.zpol[1] = cz[start];
  const auto keep = [&](int32_t i) {
    if (EQ4(cy[i], t.ypol[m]) && EQ4(cz[i], t.zpol[m])) return;
    ++m;
    t.ypol[m] = cy[i], t.zpol[m] = cz[i];
  };
  // Walks round once and ends on the start vertex, so the result is closed. A, B, C, A with C
  // lowest gives C, A, then B and C: the second A repeats the last kept vertex and is dropped.
  for (int32_t i = start + 1; i <= n; ++i) keep(i);
  for (int32_t i = 1; i <= start; ++i) keep(i);
  t.npol = m;
}

constexpr int32_t kMaxSamples = 300;

}  // namespace

// Outlines the cone at station k: an interpolated ellipse for an axis along x, otherwise a slice
// parallel to the axis. The slice reads the corner lines, so CONE_CORNERS must have run for this
// same cone.
void CONE_SECTION(int32_t p, int32_t k, int32_t q, int32_t& istat) {
  TdmTank& t = tdm_tank();
  TankColumn& col = t.tanks[p];
  const ConeDef& cone = col.cones[q];
  const float x = t.hull.xsta[k];
  const int32_t n = cone.ncsec;
  istat = 0;
  t.npol = 0;
  if (n < 1) return;
  if (cone.iaxis == 1) {
    float pos[kMaxConeSections], v[4][kMaxConeSections];
    for (int32_t j = 1; j <= n; ++j) {
      pos[j - 1] = cone.csecpos[j];
      v[0][j - 1] = cone.csecc[j][1], v[1][j - 1] = cone.csecc[j][2];
      v[2][j - 1] = cone.csecr[j][1], v[3][j - 1] = cone.csecr[j][2];
    }
    const float c1 = TABINT(n, pos, v[0], x), c2 = TABINT(n, pos, v[1], x);
    const float r1 = TABINT(n, pos, v[2], x), r2 = TABINT(n, pos, v[3], x);
    const float zb = c2 - r2, hgt = (c2 + r2) - zb;
    t.ypol[1] = c1, t.zpol[1] = zb;
    for (int32_t i = 1; i <= 143; ++i) {
      const float theta = static_cast<float>(i) * 0.04363323f;  // steps of 2.5 degrees
      // z climbs from the bottom to the top at i = 72 and comes back, the first half on the side
      // of greater y. At i = 36 theta is pi / 2, z is the centre height and y is c1 + r1.
      const float z = zb + 0.5f * (1 - std::cos(theta)) * hgt;
      const float w = r2 != 0 ? (z - c2) / r2 : 0.0f;
      const float u = std::fmax(1 - w * w, 1e-8f);
      t.ypol[i + 1] = i <= 72 ? c1 + r1 * std::sqrt(u) : c1 - r1 * std::sqrt(u);
      t.zpol[i + 1] = z;
    }
    t.ypol[145] = t.ypol[1], t.zpol[145] = t.zpol[1];
    t.npol = 145;
    start_at_lowest_left(t);
    return;
  }
  if (cone.iaxis != 2 && cone.iaxis != 3) return;  // no shape: an empty section
  // The station plane is parallel to the axis: a the axis coordinate, b the other one.
  const int32_t ia = cone.iaxis == 2 ? 2 : 3, ib = cone.iaxis == 2 ? 3 : 2;
  float ca[2 * kMaxCornerPoints + 2], cb[2 * kMaxCornerPoints + 2];
  int32_t nc = 0;
  const float q1[2] = {x, 0}, q2[2] = {x, 10};
  // Collects where the station plane meets the aft line, then the fore line. The second LINLIN2
  // call uses the same x values, so the status of the first covers it.
  for (int32_t line : {4, 3}) {
    for (int32_t j = 1; j < col.ncorn; ++j) {
      const float* pa = col.corner[line][j];
      const float* pb = col.corner[line][j + 1];
      float s1[2] = {pa[1], pa[ia]}, s2[2] = {pb[1], pb[ia]}, hit[2];
      int32_t st = 0;
      LINLIN2(s1, s2, q1, q2, hit, st);
      if (st < 0) continue;
      ca[nc] = hit[1];
      float u1[2] = {pa[1], pa[ib]}, u2[2] = {pb[1], pb[ib]};
      LINLIN2(u1, u2, q1, q2, hit, st);
      cb[nc] = hit[1];
      ++nc;
    }
  }
  float va[2 * kPolygonCapacity], vb[2 * kPolygonCapacity];
  int32_t nv = 0;
  va[0] = nc > 0 ? ca[0] : 0, vb[0] = nc > 0 ? cb[0] : 0;
  nv = 1;
  const float t_len = cone.csecpos[n] - cone.csecpos[1];
  if (t_len < 0.001f) {
    t.npol = 1;
    t.ypol[1] = cone.iaxis == 3 ? vb[0] : va[0];
    t.zpol[1] = cone.iaxis == 3 ? va[0] : vb[0];
    return;
  }
  // Samples along the axis: position, semi-axes and centre of the section there.
  float ss[kMaxSamples + kMaxConeSections], sr1[kMaxSamples + kMaxConeSections];
  float sr2[kMaxSamples + kMaxConeSections], sc1[kMaxSamples + kMaxConeSections];
  float sc2[kMaxSamples + kMaxConeSections];
  int32_t ns = 0;
  const auto sample = [&](float s, float r1, float r2, float c1, float c2) {
    if (ns >= kMaxSamples + kMaxConeSections) return;
    ss[ns] = s, sr1[ns] = r1, sr2[ns] = r2, sc1[ns] = c1, sc2[ns] = c2;
    ++ns;
  };
  sample(cone.csecpos[1], cone.csecr[1][1], cone.csecr[1][2], cone.csecc[1][1], cone.csecc[1][2]);
  const float step = t_len / 145;
  for (int32_t j = 1; j < n; ++j) {
    const float p0 = cone.csecpos[j], p1 = cone.csecpos[j + 1];
    const float delta = p1 - p0;
    // At least one part per interval, so section positions are sampled exactly even where two
    // sections coincide.
    const int32_t m = std::max(step_count(delta / step), 1);
    const float h = delta / static_cast<float>(m);
    for (int32_t i = 1; i < m; ++i) {
      const float s = p0 + static_cast<float>(i) * h;
      sample(s, LINTERP2(p0, s, p1, cone.csecr[j][1], cone.csecr[j + 1][1]),
             LINTERP2(p0, s, p1, cone.csecr[j][2], cone.csecr[j + 1][2]),
             LINTERP2(p0, s, p1, cone.csecc[j][1], cone.csecc[j + 1][1]),
             LINTERP2(p0, s, p1, cone.csecc[j][2], cone.csecc[j + 1][2]));
    }
    sample(p1, cone.csecr[j + 1][1], cone.csecr[j + 1][2], cone.csecc[j + 1][1],
           cone.csecc[j + 1][2]);
  }
  float d[kMaxSamples + kMaxConeSections];
  for (int32_t i = 0; i < ns; ++i) {
    float u = 1e-8f;
    if (sr1[i] != 0) {
      // Half-width of the ellipse at the station's x. With r1 = 5, r2 = 4 and x 3 from the centre,
      // r = 0.6, u = 0.64 and d = 4 * 0.8 = 3.2. The floor on u keeps the root real outside the
      // ellipse.
      const float r = (x - sc1[i]) / sr1[i];
      u = std::fmax(1 - r * r, 1e-8f);
    }
    d[i] = sr2[i] * std::sqrt(u);
  }
  // Swapping the coordinates for a vertical axis would reverse the turning direction. The sign
  // offsets that, so with rising crossings the area comes out positive, as MEMBER_VOLUME expects
  // of a wet station.
  const float out_sign = cone.iaxis == 3 ? 1.0f : -1.0f;
  bool overflow = false;
  const auto add = [&](float a, float b) {
    if (nv >= kPolygonCapacity) {
      overflow = true;
      return;
    }
    va[nv] = a, vb[nv] = b;
    ++nv;
  };
  for (int32_t i = 0; i + 1 < nc; ++i) {
    for (int32_t s = 0; s < ns; ++s) {
      // The half-open range, mirrored on the way back, keeps a sample lying on a crossing shared
      // by two stretches from being added twice in one pass.
      if (ca[i] < ss[s] && ss[s] <= ca[i + 1]) add(ss[s], sc2[s] + out_sign * d[s]);
    }
    add(ca[i + 1], cb[i + 1]);
  }
  for (int32_t i = nc - 2; i >= 0; --i) {
    for (int32_t s = ns - 1; s >= 0; --s) {
      if (ca[i] <= ss[s] && ss[s] < ca[i + 1]) add(ss[s], sc2[s] - out_sign * d[s]);
    }
    add(ca[i], cb[i]);
  }
  if (overflow) {
    // A pointed cone cut through its axis can need more vertices than the polygon holds: the
    // station is refused (an empty section), never written past the polygon's end.
    t.npol = 0;
    istat = -1;
    return;
  }
  for (int32_t i = 0; i < nv; ++i) {
    t.ypol[i + 1] = cone.iaxis == 3 ? vb[i] : va[i];
    t.zpol[i + 1] = cone.iaxis == 3 ? va[i] : vb[i];
  }
  t.npol = nv;
  start_at_lowest_left(t);
}

}  // namespace vork
