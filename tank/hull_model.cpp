// The hull model of the tank geometry: stations of section points in the (y, z) plane, each
// point direct or taken from a longitudinal curve or a profile line at the station's x; the
// editing, clean-up and centre-line adjustment of a section; station insertion with sections
// interpolated between stations or extrapolated toward the profile contour at the ends.
#include <algorithm>
#include <cmath>

#include "platform/process/runtime.h"
#include "tank/tank_geometry.h"

namespace vork {

using namespace tank;

// Holds the working hull in the shared TdmTank state, with stations and points counted from 1, and
// edits it in place. Coded points are resolved through HULLPT, while edits set hull_changed so
// that RESTORE_HULL can return to the copy taken by SAVE_REFERENCE_HULL. INSERT_STATION frees a
// slot and lets INTERPOLATE_STATION or EXTRAPOLATE_END_STATION fill work column 5, which DECIMATE
// thins into the station's points. Centre-line heights, curve points and a clean-up follow in that
// order. DECIMATE reads its target count from npt, so that must be set before the call.
TdmTank& tdm_tank() { return rt().state<TdmTank>(); }

namespace {

// Codes and curve numbers are stored as floats; rounding keeps a value such as 2.9999 from being
// read as 2.
int32_t nearest_int(float v) { return static_cast<int32_t>(std::lround(v)); }

void copy_station(HullTables& h, int32_t to, int32_t from) {
  h.xsta[to] = h.xsta[from];
  h.npt[to] = h.npt[from];
  // The full row is copied, not just npt points, so nothing of the old station remains behind a
  // shorter section.
  for (int32_t j = 1; j <= kMaxSectionPoints; ++j) {
    h.hy[to][j] = h.hy[from][j], h.hz[to][j] = h.hz[from][j], h.hcode[to][j] = h.hcode[from][j];
  }
}

void clear_station(HullTables& h, int32_t k) {
  h.xsta[k] = 0;
  h.npt[k] = 0;
  for (int32_t j = 1; j <= kMaxSectionPoints; ++j) h.hy[k][j] = h.hz[k][j] = h.hcode[k][j] = 0;
}

// Leaves npt and hull_changed alone; both are up to the caller, as is the range of i and j.
void set_point(HullTables& h, int32_t i, int32_t j, float y, float z, float code) {
  h.hy[i][j] = y, h.hz[i][j] = z, h.hcode[i][j] = code;
}

// A direct point has its own coordinates in hy and hz. For the other codes hy holds a curve or
// profile number, so it must not be compared with a breadth.
bool direct(const HullTables& h, int32_t i, int32_t j) { return h.hcode[i][j] < 9.9f; }

// A section string resampled to kWorkPoints points equally spaced by length in the (y, z)
// plane into work column `col`: the first vertex, then every L/299, and as point 300 the end
// vertex of the segment that holds point 299. A string of length 0 gives its first and last
// vertex as points 1 and 2.
void resample_yz(const float* py, const float* pz, int32_t n, int32_t col) {
  TdmTank& t = tdm_tank();
  // Clearing first means an empty string leaves a column of zeros rather than the points of an
  // earlier station.
  for (int32_t i = 1; i <= kWorkPoints; ++i) t.wy[col][i] = t.wz[col][i] = 0;
  if (n < 1) return;
  double len = 0;
  for (int32_t i = 1; i < n; ++i) len += std::hypot(py[i] - py[i - 1], pz[i] - pz[i - 1]);
  t.wy[col][1] = py[0], t.wz[col][1] = pz[0];
  if (len <= 0) {
    t.wy[col][2] = py[n - 1], t.wz[col][2] = pz[n - 1];
    return;
  }
  const double step = len / (kWorkPoints - 1);
  int32_t seg = 0;         // segment seg .. seg+1 (from 0)
  double seg_start = 0;    // length at vertex seg
  for (int32_t i = 2; i <= kWorkPoints - 1; ++i) {
    const double s = (i - 1) * step;
    // s only grows, so the search goes on from the current segment. With segments of length 100
    // and 199 the step is 1; point 150 lies at s = 149, in the second segment at u = 49/199.
    while (seg < n - 2) {
      const double sl = std::hypot(py[seg + 1] - py[seg], pz[seg + 1] - pz[seg]);
      if (seg_start + sl >= s) break;
      seg_start += sl, ++seg;
    }
    const double sl = std::hypot(py[seg + 1] - py[seg], pz[seg + 1] - pz[seg]);
    const double u = sl > 0 ? (s - seg_start) / sl : 0;
    SEGPT2(py[seg], pz[seg], py[seg + 1], pz[seg + 1], u, t.wy[col][i], t.wz[col][i]);
  }
  t.wy[col][kWorkPoints] = py[std::min(seg + 1, n - 1)];
  t.wz[col][kWorkPoints] = pz[std::min(seg + 1, n - 1)];
}

// The available points of station k (by HULLPT), with the rise to the hull top when the last
// point lies below it.
int32_t station_string(int32_t k, float* py, float* pz, bool with_rise) {
  const HullTables& h = tdm_tank().hull;
  int32_t n = 0;
  for (int32_t j = 1; j <= h.npt[k]; ++j) {
    float y = 0, z = 0;
    int32_t code = 0, st = 0;
    HULLPT(k, j, y, z, code, st);
    // Points whose curve or profile does not reach this station are left out, so the string can be
    // shorter than npt.
    if (st == -1) continue;
    py[n] = y, pz[n] = z, ++n;
  }
  const float top = h.hull_zbase + h.hull_height;
  // With the top at 10, a last point (12, 8) is followed by (12, 10). This can make the string one
  // longer than the section, so the buffers need room beyond kMaxSectionPoints.
  if (with_rise && n > 0 && pz[n - 1] < top) py[n] = py[n - 1], pz[n] = top, ++n;
  return n;
}

}  // namespace

// istat is 0 for a usable point and -1 otherwise. An index out of range leaves y, z and icode as
// the caller had them.
void HULLPT(int32_t i, int32_t j, float& y, float& z, int32_t& icode, int32_t& istat) {
  const HullTables& h = tdm_tank().hull;
  istat = -1;
  if (i < 1 || i > h.nsta || j < 1 || j > h.npt[i]) return;
  const int32_t c = nearest_int(h.hcode[i][j]);
  if (c < kCurvePointCode) {
    y = h.hy[i][j], z = h.hz[i][j], icode = c, istat = 0;
  } else if (c == kCurvePointCode) {
    const int32_t n = nearest_int(h.hy[i][j]);
    CURVE_POINT_AT(n, h.xsta[i], y, z, istat);
    // The code comes from the curve, and is set even when the curve does not reach the station.
    if (n > 0 && n <= kMaxCurves) icode = h.curvcode[n];
  } else if (c == kProfilePointCode) {
    const int32_t n = nearest_int(h.hy[i][j]);
    int32_t st = 0;
    // The reference height 0 picks, among several crossings of the profile line, the one closest
    // to z = 0.
    PROFILE_Z_AT(n, h.xsta[i], 0.0f, y, z, st);
    icode = 1;
    istat = st != 0 ? -1 : 0;
  }
}

// The station is the plane x = constant, cut with each segment of the line. Of crossings at z = 2
// and z = 9, zref = 0 gives 2 and zref = 8 gives 9. istat is 1 when nothing crosses, with y and z
// zero.
void PROFILE_Z_AT(int32_t n, float x, float zref, float& y, float& z, int32_t& istat) {
  const HullTables& h = tdm_tank().hull;
  istat = 1;
  if (n >= 1 && n <= h.nprof) {
    y = h.profy[n];
    float best = 999.999f;
    for (int32_t j = 1; j < h.npprof[n]; ++j) {
      const float p1[3] = {h.profx[n][j], h.profy[n], h.profz[n][j]};
      const float p2[3] = {h.profx[n][j + 1], h.profy[n], h.profz[n][j + 1]};
      float p[3];
      int32_t st = 0;
      SEGPLN(1, 0, 0, x, p1, p2, p, st);
      // A segment lying in the plane gives -2 and is passed over, as it has no single height.
      if (st < 0 || st > 2) continue;
      istat = 0;
      if (std::fabs(p[2] - zref) < best) best = std::fabs(p[2] - zref), z = p[2];
    }
  }
  if (istat != 0) y = z = 0;
}

void CURVE_POINT_AT(int32_t n, float x, float& y, float& z, int32_t& istat) {
  const HullTables& h = tdm_tank().hull;
  y = z = 0;
  istat = -1;
  if (n < 1 || n > h.ncurv || h.npcurv[n] < 2) return;
  const int32_t last = h.npcurv[n];
  // TABINT would hold the end value beyond the curve; this test keeps a curve from adding points
  // to stations it does not reach. It relies on x ascending along the curve.
  if (x < h.curvx[n][1] || x > h.curvx[n][last]) return;
  istat = 0;
  if (last == 2) {
    y = LINTERP2(h.curvx[n][1], x, h.curvx[n][2], h.curvy[n][1], h.curvy[n][2]);
    z = LINTERP2(h.curvx[n][1], x, h.curvx[n][2], h.curvz[n][1], h.curvz[n][2]);
  } else {
    y = TABINT(last, &h.curvx[n][1], &h.curvy[n][1], x);
    z = TABINT(last, &h.curvx[n][1], &h.curvz[n][1], x);
  }
}

// istat is written only for a bad index; on success the caller's value stays.
void PROFILE_POINT(int32_t n, int32_t j, float& x, float& z, int32_t& istat) {
  const HullTables& h = tdm_tank().hull;
  if (n >= 1 && n <= h.nprof && j >= 1 && j <= h.npprof[n]) {
    x = h.profx[n][j], z = h.profz[n][j];
  } else {
    istat = -1;
  }
}

void INSERT_POINT(int32_t i, int32_t j, float y, float z, float code, int32_t& istat) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  istat = 0;
  // j = npt + 1 is allowed and appends. A full section is refused with -1 and stays as it was.
  if (i < 1 || i > h.nsta || h.npt[i] >= kMaxSectionPoints || j < 1 || j > h.npt[i] + 1) {
    istat = -1;
    return;
  }
  // Runs from the last point down, so each point is moved before its slot is overwritten.
  for (int32_t p = h.npt[i]; p >= j; --p) {
    set_point(h, i, p + 1, h.hy[i][p], h.hz[i][p], h.hcode[i][p]);
  }
  set_point(h, i, j, y, z, code);
  ++h.npt[i];
  t.hull_changed = true;
}

void DELETE_POINT(int32_t i, int32_t j, int32_t& istat) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  if (i < 1 || i > h.nsta || j < 1 || j > h.npt[i]) {
    istat = -1;
    return;
  }
  istat = 0;
  for (int32_t p = j; p < h.npt[i]; ++p) {
    set_point(h, i, p, h.hy[i][p + 1], h.hz[i][p + 1], h.hcode[i][p + 1]);
  }
  // The freed slot is zeroed. Since later points have moved down by one, a caller that is scanning
  // must not simply step on to j + 1.
  set_point(h, i, h.npt[i], 0, 0, 0);
  --h.npt[i];
  t.hull_changed = true;
}

// Removes inner points that add nothing to the shape; the first and last point stay. ntarg is
// tested only on entry: once the removal starts it runs until no point qualifies, even below
// ntarg.
void CLEAN_SECTION(int32_t i, int32_t ntarg, int32_t /*mode*/, int32_t& iflag, int32_t& istat) {
  const HullTables& h = tdm_tank().hull;
  iflag = istat = 0;
  if (i < 1 || i > h.nsta || h.npt[i] < 3 || h.npt[i] <= ntarg) {
    istat = -1;
    return;
  }
  for (bool removed = true; removed;) {
    removed = false;
    for (int32_t m = 2; m < h.npt[i]; ++m) {
      float y[3], z[3];
      int32_t code[3], st[3];
      for (int32_t k = 0; k < 3; ++k) HULLPT(i, m - 1 + k, y[k], z[k], code[k], st[k]);
      // A point with a non-zero code is kept even on a straight line, and so is one with an
      // unavailable neighbour.
      if (st[0] < 0 || st[1] < 0 || st[2] < 0 || code[1] != 0) continue;
      const float ay = y[1] - y[0], az = z[1] - z[0], by = y[2] - y[1], bz = z[2] - z[1];
      // The cross product of the two sides is zero on a straight line: (0,0), (1,0), (2,0) gives
      // 1*0 - 0*1 = 0, and the middle point goes.
      const bool collinear = std::fabs(ay * bz - az * by) <= 1e-6f;
      const bool short_side = std::hypot(ay, az) < 0.002f || std::hypot(by, bz) < 0.002f;
      if (!collinear && !short_side) continue;
      int32_t s = 0;
      DELETE_POINT(i, m, s);
      removed = true;
      // The neighbours of the removed point now form new triples, so the scan restarts from the
      // beginning.
      break;
    }
  }
}

namespace {

// Deletes, one at a time, the direct points of station i that `drop` selects.
template <class F>
void delete_direct_points(int32_t i, F drop) {
  HullTables& h = tdm_tank().hull;
  for (bool again = true; again;) {
    again = false;
    // Restarts at point 1 after a deletion because the indices behind it have shifted.
    for (int32_t j = 1; j <= h.npt[i]; ++j) {
      if (!direct(h, i, j) || !drop(h.hy[i][j], h.hz[i][j])) continue;
      int32_t s = 0;
      DELETE_POINT(i, j, s);
      again = true;
      break;
    }
  }
}

// Moves point 1 and the direct centre-line points below the keel height z1 onto the keel.
bool move_to_keel(int32_t i, float z1) {
  HullTables& h = tdm_tank().hull;
  bool moved = false, first = true;
  // A first point at or above the keel height is lowered to it here; the loop below raises those
  // that lie under it.
  if (h.npt[i] >= 1 && direct(h, i, 1) && h.hy[i][1] < 0.0005f && z1 <= h.hz[i][1]) {
    set_point(h, i, 1, 0, z1, 1);
    moved = true, first = false;
  }
  for (int32_t j = 1; j <= h.npt[i]; ++j) {
    if (!direct(h, i, j) || h.hy[i][j] >= 0.0005f || h.hz[i][j] >= z1) continue;
    // Only the first point moved gets code 1, which CLEAN_SECTION keeps; the others get 0 and can
    // be removed as duplicates. With z1 = 1, centre-line points at z = 0 and 0.4 both go to 1,
    // with codes 1 and 0.
    set_point(h, i, j, 0, z1, first ? 1.0f : 0.0f);
    moved = true, first = false;
  }
  return moved;
}

}  // namespace

// Fits the centre-line points of a section to the heights where the single profile line crosses
// the station. One crossing is taken as the keel, two or three add further heights above it. With
// none, or more than three, the section is left alone.
void CENTRELINE_FIX(int32_t i) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  if (h.nprof != 1 || i < 1 || i > h.nsta) return;
  // Heights where the profile line crosses the station.
  float zc[12];
  int32_t nc = 0;
  if (EQ4(h.profy[1], 0)) {
    const float x = h.xsta[i];
    // A vertical line in the (x, z) plane; LINLIN2 treats it as endless, so its two heights set no
    // limit.
    const float q1[2] = {x, -99.9f}, q2[2] = {x, 999.9f};
    for (int32_t j = 1; j < h.npprof[1]; ++j) {
      const float p1[2] = {h.profx[1][j], h.profz[1][j]};
      const float p2[2] = {h.profx[1][j + 1], h.profz[1][j + 1]};
      float p[2];
      int32_t st = 0;
      LINLIN2(p1, p2, q1, q2, p, st);
      if (st < 0 || st > 2) continue;
      if (j > 1) {
        if (nc >= 10) continue;
        // A vertex on the station is met twice, as the end of one segment and the start of the
        // next. This test and the next drop the second meeting, so the crossing count is not
        // raised by it.
        if (st == 1 && (h.profx[1][j - 1] - x) * (h.profx[1][j + 1] - x) > 1e-10f) continue;
        if (nc > 0 && EQ4(p[1], zc[nc - 1])) continue;
      }
      zc[nc++] = p[1];
    }
  }
  if (nc < 1 || nc > 3) return;
  SORTUP(nc, zc);
  t.hull_changed = true;
  const float z1 = zc[0];
  if (nc == 1) {
    // Centre-line points above the keel are deleted only once a point holds the keel height;
    // otherwise the section could lose its centre line altogether.
    if (move_to_keel(i, z1)) {
      delete_direct_points(i, [&](float y, float z) { return y < 1e-6f && z > z1 + 1e-6f; });
    }
    return;
  }
  const float z2 = zc[1];
  const float near_centre = 0.05f * h.hull_b;
  const bool keel = move_to_keel(i, z1);
  if (nc == 2) {
    bool moved2 = false, first = true;
    for (int32_t j = 2; j <= h.npt[i]; ++j) {
      // Points above z2 count as centre-line points up to 0.05 of hull_b: with hull_b = 20, any y
      // below 1 is drawn in to y = 0 at z2.
      if (!direct(h, i, j) || h.hz[i][j] < z2 || h.hy[i][j] >= near_centre) continue;
      set_point(h, i, j, 0, z2, first ? 1.0f : 0.0f);
      moved2 = true, first = false;
    }
    if (keel && moved2) {
      delete_direct_points(i, [&](float y, float z) {
        return y < 1e-6f && z > z1 + 1e-6f && z < z2 - 1e-6f;
      });
    }
    return;
  }
  const float z3 = zc[2];
  bool held2 = false, held3 = false, existing2 = false, existing3 = false;
  for (int32_t j = 2; j <= h.npt[i]; ++j) {
    if (!direct(h, i, j) || h.hy[i][j] >= near_centre) continue;
    const float z = h.hz[i][j];
    if (EQ4(z, z2)) {
      set_point(h, i, j, 0, z2, held2 ? 0.0f : 1.0f);
      held2 = existing2 = true;
    } else if (EQ4(z, z3)) {
      set_point(h, i, j, 0, z3, held3 ? 0.0f : 1.0f);
      held3 = existing3 = true;
    } else if (z > z2 && z < z3) {
      // A point between the two upper heights goes to z2 while that is still open, and later ones
      // go to z3.
      if (!held2) {
        set_point(h, i, j, 0, z2, 1), held2 = existing2 = true;
      } else {
        set_point(h, i, j, 0, z3, held3 ? 0.0f : 1.0f), held3 = existing3 = true;
      }
    }
  }
  // A crossing height no point holds gets a keel point where the section passes it upward.
  const auto ensure_height = [&](float zh, bool held) {
    if (held) return;
    int32_t st = 0;
    // The first rising pair around zh takes the new point: heights 0, 4, 9 and zh = 6 make it
    // point 3. If no pair spans zh, it is appended.
    for (int32_t j = 2; j <= h.npt[i]; ++j) {
      if (h.hz[i][j - 1] < zh && zh < h.hz[i][j]) {
        INSERT_POINT(i, j, 0, zh, 1, st);
        return;
      }
    }
    INSERT_POINT(i, h.npt[i] + 1, 0, zh, 1, st);
  };
  ensure_height(z2, held2);
  ensure_height(z3, held3);
  // Depends on heights that existing section points took, not on those just inserted by
  // ensure_height.
  if (keel && existing2) {
    delete_direct_points(i, [&](float y, float z) {
      return y < 1e-6f && z > z1 + 1e-6f && z < z2 - 1e-6f;
    });
  }
  if (existing3) {
    delete_direct_points(i, [&](float y, float z) { return y < 1e-6f && z > z3 + 1e-6f; });
  }
}

void SAVE_REFERENCE_HULL() {
  TdmTank& t = tdm_tank();
  // Copies the whole table, so later edits of the working hull leave the reference untouched.
  t.hull0 = t.hull;
  t.hull_changed = false;
}

void DELETE_STATION(int32_t k, int32_t& istat) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  if (h.nsta < 1 || k < 1 || k > h.nsta) {
    istat = -1;
    return;
  }
  // Shifts upward in index order, each station being read before it is overwritten; the last slot,
  // now a duplicate, is cleared afterwards.
  for (int32_t i = k; i < h.nsta; ++i) copy_station(h, i, i + 1);
  clear_station(h, h.nsta);
  --h.nsta;
  istat = 0;
  t.hull_changed = true;
}

void RESTORE_HULL() {
  TdmTank& t = tdm_tank();
  // The flag alone decides, so an edit that fails to set hull_changed would survive a restore.
  if (!t.hull_changed) return;
  t.hull = t.hull0;
  t.hull_changed = false;
}

// A station within 0.0005 of x counts as present. iflag is -1 when an insertion was made, and 0
// both when one was present and when the table is full.
void ENSURE_STATION(float x, int32_t& iflag) {
  const HullTables& h = tdm_tank().hull;
  iflag = 0;
  for (int32_t i = 1; i <= h.nsta; ++i) {
    if (std::fabs(x - h.xsta[i]) < 0.0005f) return;
  }
  if (h.nsta >= kMaxStations) return;
  iflag = -1;
  INSERT_STATION(x);
}

void INSERT_STATION(float x) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  if (h.nsta >= kMaxStations) return;
  t.hull_changed = true;
  int32_t k = 0;
  // A section without breadth: two centre-line points from the base to the top of the hull, used
  // where there is nothing to extrapolate from or x lies beyond the hull's ends.
  const auto degenerate = [&](int32_t s) {
    h.xsta[s] = x;
    h.npt[s] = 2;
    set_point(h, s, 1, 0, h.hull_zbase, 0);
    set_point(h, s, 2, 0, h.hull_zbase + h.hull_height, 0);
  };
  if (h.nsta < 1) {
    h.nsta = 1;
    k = 1;
    clear_station(h, 1);
    degenerate(1);
  } else if (x < h.xsta[1]) {
    // Moves the last station first, so that none is overwritten before it is copied. The test on
    // kMaxStations above guarantees the extra slot.
    for (int32_t i = h.nsta; i >= 1; --i) copy_station(h, i + 1, i);
    ++h.nsta;
    k = 1;
    clear_station(h, 1);
    if (x >= h.hull_xaft && h.nsta >= 2) {
      EXTRAPOLATE_END_STATION(x, 0);
    } else {
      degenerate(1);
    }
  } else if (x > h.xsta[h.nsta]) {
    ++h.nsta;
    k = h.nsta;
    clear_station(h, k);
    if (x <= h.hull_xaft + h.hull_xspan && h.nsta >= 2) {
      EXTRAPOLATE_END_STATION(x, 1);
    } else {
      degenerate(k);
    }
  } else {
    // Finds the first station not behind x: stations 0, 10, 20 and x = 12 give k = 3, and the old
    // station 3 becomes 4.
    k = 1;
    while (k <= h.nsta && x > h.xsta[k]) ++k;
    const int32_t before = h.nsta;
    for (int32_t i = h.nsta; i >= k; --i) copy_station(h, i + 1, i);
    clear_station(h, k);
    ++h.nsta;
    // Neighbours: every other station of a small hull, else the four nearest in index.
    t.nneighbour = 0;
    const auto list = [&](int32_t from, int32_t to) {
      for (int32_t i = from; i <= to; ++i) {
        if (i != k && i >= 1 && i <= h.nsta) t.neighbour[++t.nneighbour] = i;
      }
    };
    // At most four neighbours result, which take work columns 1 to 4 and leave column 5 for the
    // new section. With 9 stations after insertion, k = 5 lists 3, 4, 6, 7 and k = 2 lists 1, 3,
    // 4, 5.
    if (before <= 4) {
      list(1, h.nsta);
    } else if (k <= 3) {
      list(1, 5);
    } else if (k >= h.nsta - 2) {
      list(h.nsta - 4, h.nsta);
    } else {
      list(k - 2, k + 2);
    }
    INTERPOLATE_STATION(k, x);
  }
  CENTRELINE_FIX(k);
  // Points of the longitudinal curves that pass the station, at the nearest segment.
  for (int32_t c = 1; c <= kMaxCurves; ++c) {
    float cy = 0, cz = 0;
    int32_t st = 0;
    CURVE_POINT_AT(c, h.xsta[k], cy, cz, st);
    if (st != 0) continue;
    const float cp[2] = {cy, cz};
    float best = 9999.9f;
    int32_t at = 0;
    for (int32_t j = 1; j < h.npt[k]; ++j) {
      float p[2][2];
      int32_t code = 0, s1 = 0, s2 = 0;
      HULLPT(k, j, p[0][0], p[0][1], code, s1);
      HULLPT(k, j + 1, p[1][0], p[1][1], code, s2);
      // The end points are measured too, because the foot of the perpendicular may fall outside
      // the segment.
      float d = std::fmin(std::hypot(p[0][0] - cy, p[0][1] - cz),
                          std::hypot(p[1][0] - cy, p[1][1] - cz));
      // The foot of the perpendicular from the curve point.
      const float n2[2] = {cy - (p[1][1] - p[0][1]), cz + (p[1][0] - p[0][0])};
      float foot[2];
      int32_t sf = 0;
      LINLIN2(p[0], p[1], cp, n2, foot, sf);
      if (sf >= 0 && sf <= 2) d = std::fmin(d, std::hypot(foot[0] - cy, foot[1] - cz));
      if (d < best) best = d, at = j;
    }
    if (at == 0) continue;
    // The point stores the curve number in hy, not a coordinate, so its position keeps following
    // the curve through HULLPT.
    INSERT_POINT(k, at + 1, static_cast<float>(c), 0, kCurvePointCode, st);
    for (bool again = true; again;) {
      again = false;
      for (int32_t j = 2; j < h.npt[k]; ++j) {
        // Only uncoded points within 0.005 of the curve point give way to it; points with a code,
        // the new one included, stay.
        if (h.hcode[k][j] >= 0.9f) continue;
        if (std::hypot(h.hy[k][j] - cy, h.hz[k][j] - cz) >= 0.005f) continue;
        DELETE_POINT(k, j, st);
        again = true;
        break;
      }
    }
  }
  int32_t iflag = 0, st = 0;
  CLEAN_SECTION(k, 0, 0, iflag, st);
  float y1 = 0, z1 = 0;
  int32_t code = 0;
  HULLPT(k, 1, y1, z1, code, st);
  // A section that starts off the centre line is closed to it: a first point (3, 0.5) gets (0,
  // 0.5) in front.
  if (st == 0 && y1 > 0) INSERT_POINT(k, 1, 0, z1, 0, st);
}

// Blends the sections on either side of x, point by point at equal fractions of their length.
// Where the first points differ in height by more than the station spacing, the profile line is
// worked into the blend. Expects slot k to be free and t.neighbour to be filled.
void INTERPOLATE_STATION(int32_t k, float x) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  float py[kMaxSectionPoints + 2], pz[kMaxSectionPoints + 2];
  float first_prev = 0, first_next = 0, y = 0;
  int32_t code = 0, s1 = -1, s2 = -1;
  if (k > 1) HULLPT(k - 1, 1, y, first_prev, code, s1);
  if (k < h.nsta) HULLPT(k + 1, 1, y, first_next, code, s2);
  // s1 and s2 stay -1 without a station on that side, which keeps xsta[k - 1] and xsta[k + 1] from
  // being read. First points at z = 0 and 6 on stations 4 apart are guided, as 6 > 4.
  const bool guided = h.nprof == 1 && s1 == 0 && s2 == 0 &&
                      std::fabs(first_prev - first_next) >
                          std::fabs(h.xsta[k + 1] - h.xsta[k - 1]);
  if (guided) {
    // A keel rising more steeply than 45 degrees: the profile line guides the section.
    float zlow = 999.99f;
    for (int32_t j = 1; j < h.npprof[1]; ++j) {
      const float xa = h.profx[1][j], xb = h.profx[1][j + 1];
      if ((xa - x) * (xb - x) <= 0 && xa != xb) {
        zlow = std::fmin(zlow, LINTERP2(xa, x, xb, h.profz[1][j], h.profz[1][j + 1]));
      }
    }
    const bool forward = first_prev <= first_next;  // the keel rises forward
    const int32_t high = forward ? k + 1 : k - 1, low = forward ? k - 1 : k + 1;
    const float low_keel = forward ? first_prev : first_next;
    const float xlo = h.xsta[k - 1], xhi = h.xsta[k + 1];
    float sa[kMaxProfilePoints + kMaxSectionPoints + 2][3];
    float sb[kMaxSectionPoints + 2][3];
    int32_t na = 0, nb = 0;
    for (int32_t j = 1; j <= h.npprof[1]; ++j) {
      const float px = h.profx[1][j], pzv = h.profz[1][j];
      if (px <= xlo || px >= xhi || pzv <= low_keel) continue;
      // Profile points on the low side of x are drawn up to x itself. LINTERP2 then returns them
      // unchanged, so the new section follows the profile there.
      sa[na][0] = forward ? std::fmax(px, x) : std::fmin(px, x);
      sa[na][1] = h.profy[1];
      sa[na][2] = std::fmax(pzv, zlow);
      ++na;
    }
    const int32_t nh = station_string(high, py, pz, false);
    for (int32_t j = 0; j < nh; ++j, ++na) {
      sa[na][0] = h.xsta[high], sa[na][1] = py[j], sa[na][2] = pz[j];
    }
    const int32_t nl = station_string(low, py, pz, false);
    for (int32_t j = 0; j < nl; ++j, ++nb) {
      sb[nb][0] = h.xsta[low], sb[nb][1] = py[j], sb[nb][2] = pz[j];
    }
    // Both strings resampled to kWorkPoints points by three-dimensional length.
    const auto resample3 = [&](float (*s)[3], int32_t n, float (*out)[3]) {
      double len = 0;
      for (int32_t i = 1; i < n; ++i) {
        len += std::sqrt(std::pow(s[i][0] - s[i - 1][0], 2) + std::pow(s[i][1] - s[i - 1][1], 2) +
                         std::pow(s[i][2] - s[i - 1][2], 2));
      }
      int32_t seg = 0;
      double at = 0;
      for (int32_t i = 0; i < kWorkPoints; ++i) {
        const double want = n > 1 ? len * i / (kWorkPoints - 1) : 0;
        double sl = 0;
        while (seg < n - 2) {
          sl = std::sqrt(std::pow(s[seg + 1][0] - s[seg][0], 2) +
                         std::pow(s[seg + 1][1] - s[seg][1], 2) +
                         std::pow(s[seg + 1][2] - s[seg][2], 2));
          if (at + sl >= want) break;
          at += sl, ++seg;
        }
        // An empty string gives zeros and a single point is repeated, since neither has a segment
        // to walk.
        if (n < 2) {
          for (int32_t c = 0; c < 3; ++c) out[i][c] = n == 1 ? s[0][c] : 0;
          continue;
        }
        sl = std::sqrt(std::pow(s[seg + 1][0] - s[seg][0], 2) +
                       std::pow(s[seg + 1][1] - s[seg][1], 2) +
                       std::pow(s[seg + 1][2] - s[seg][2], 2));
        SEGPT3(s[seg], s[seg + 1], sl > 0 ? (want - at) / sl : 0, out[i]);
      }
    };
    float ra[kWorkPoints][3], rb[kWorkPoints][3];
    resample3(sa, na, ra);
    resample3(sb, nb, rb);
    for (int32_t j = 1; j <= kWorkPoints; ++j) {
      const float* a = ra[j - 1];
      const float* b = rb[j - 1];
      t.wy[5][j] = std::fmax(LINTERP2(a[0], x, b[0], a[1], b[1]), 0.0f);
      t.wz[5][j] = LINTERP2(a[0], x, b[0], a[2], b[2]);
    }
    int32_t j0 = 0;
    for (int32_t j = 1; j < kWorkPoints; ++j) {
      if (EQ4(t.wy[5][j], 0) && t.wy[5][j + 1] > 0) {
        j0 = j;
        break;
      }
    }
    // Points ahead of the one where the section leaves the centre line take its height, so the
    // section starts level there.
    for (int32_t j = 1; j < j0; ++j) t.wz[5][j] = t.wz[5][j0];
  } else {
    int32_t before = 0, after = 0;
    for (int32_t n = 1; n <= t.nneighbour; ++n) {
      const int32_t s = t.neighbour[n];
      // The rise to the top makes both sections end at the same height, so equal point numbers
      // match better between a low and a high section.
      const int32_t np = station_string(s, py, pz, true);
      resample_yz(py, pz, np, n);
      if (h.xsta[s] < x) before = n;
      if (h.xsta[s] > x && after == 0) after = n;
    }
    // With neighbours on one side only, both ends become the same station, and LINTERP2 returns
    // its values for equal x.
    if (before == 0) before = after;
    if (after == 0) after = before;
    const float xa = before ? h.xsta[t.neighbour[before]] : x;
    const float xb = after ? h.xsta[t.neighbour[after]] : x;
    for (int32_t j = 1; j <= kWorkPoints; ++j) {
      const float ya = before ? t.wy[before][j] : 0, yb = after ? t.wy[after][j] : 0;
      const float za = before ? t.wz[before][j] : 0, zb = after ? t.wz[after][j] : 0;
      t.wy[5][j] = LINTERP2(xa, x, xb, ya, yb);
      t.wz[5][j] = LINTERP2(xa, x, xb, za, zb);
    }
  }
  t.nwork = kWorkPoints;
  const int32_t np_prev = k > 1 ? h.npt[k - 1] : 0, np_next = k < h.nsta ? h.npt[k + 1] : 0;
  // One more than the mean of the neighbours' counts, held to 10..90: 21 and 30 points give 26.
  // DECIMATE takes this as its target.
  h.npt[k] = std::clamp((np_prev + np_next) / 2 + 1, 10, 90);
  h.xsta[k] = x;
  int32_t st = 0;
  DECIMATE(k, st);
}

// Draws the section of the next station inward toward the profile contour beyond x. The end slot
// must already exist and be counted in nsta, as k and nb are derived from it.
void EXTRAPOLATE_END_STATION(float x, int32_t iside) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  const int32_t k = iside == 0 ? 1 : h.nsta;
  const int32_t nb = iside == 0 ? 2 : h.nsta - 1;
  // End contour: where the profile lines cross x, and their points beyond it toward the end.
  float cy[2 * kMaxProfilePoints], cz[2 * kMaxProfilePoints], cx[2 * kMaxProfilePoints];
  int32_t nc = 0, crossing_lines = 0;
  const auto beyond = [&](float px) { return iside == 0 ? px < x : px > x; };
  for (int32_t n = 1; n <= h.nprof; ++n) {
    bool crossed = false;
    for (int32_t j = 1; j < h.npprof[n] && !crossed; ++j) {
      const float xa = h.profx[n][j], xb = h.profx[n][j + 1];
      if ((xa - x) * (xb - x) > 0 || xa == xb) continue;
      crossed = true;
      ++crossing_lines;
      cx[nc] = x, cy[nc] = h.profy[n];
      cz[nc] = LINTERP2(xa, x, xb, h.profz[n][j], h.profz[n][j + 1]);
      ++nc;
      // Walks along the line away from the hull: down from j if that end lies beyond x, otherwise
      // up from j + 1, until a point is no longer beyond.
      const int32_t dir = beyond(xa) ? -1 : 1;
      for (int32_t p = dir < 0 ? j : j + 1; p >= 1 && p <= h.npprof[n]; p += dir) {
        if (!beyond(h.profx[n][p]) || nc >= 2 * kMaxProfilePoints) break;
        cx[nc] = h.profx[n][p], cy[nc] = h.profy[n], cz[nc] = h.profz[n][p];
        ++nc;
      }
    }
  }
  float py[kMaxSectionPoints + 2], pz[kMaxSectionPoints + 2];
  const int32_t np = station_string(nb, py, pz, false);
  resample_yz(py, pz, np, 1);
  const float xn = h.xsta[nb];
  for (int32_t j = 1; j <= kWorkPoints; ++j) {
    float y = t.wy[1][j], z = t.wz[1][j];
    int32_t pair = -1;
    // With at most one crossing line the last point is tied to the far end of the contour; the
    // others take the nearest contour point in (y, z). Without a contour the neighbour's section
    // is used as it is.
    if (crossing_lines <= 1 && j == kWorkPoints && nc > 0) {
      pair = nc - 1;
    } else {
      float best = 999.0f;
      for (int32_t c = 0; c < nc; ++c) {
        const float d = std::hypot(cy[c] - y, cz[c] - z);
        if (d < best) best = d, pair = c;
      }
    }
    if (pair >= 0) {
      // x lies between the neighbour and the contour point: xn = 10, x = 4, cx = 2 with y from 8
      // to 0 gives y = 2.
      y = LINTERP2(xn, x, cx[pair], y, cy[pair]);
      z = LINTERP2(xn, x, cx[pair], z, cz[pair]);
    }
    t.wy[5][j] = y, t.wz[5][j] = z;
  }
  t.nwork = kWorkPoints;
  h.npt[k] = std::max(h.npt[nb], 10);
  h.xsta[k] = x;
  for (int32_t j = 1; j <= kMaxSectionPoints; ++j) h.hy[k][j] = h.hz[k][j] = h.hcode[k][j] = 0;
  int32_t st = 0;
  DECIMATE(k, st);
}

// Thins work column 5 to npt[k] points by repeatedly removing the one whose triangle with its
// neighbours is smallest, so flat stretches lose points before corners do. If the target is not
// below nwork it returns -1 and writes no points.
void DECIMATE(int32_t k, int32_t& istat) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  istat = 0;
  if (t.nwork <= 2 || h.npt[k] >= t.nwork) {
    istat = -1;
    return;
  }
  float* wy = t.wy[5];
  float* wz = t.wz[5];
  float w[kWorkPoints + 1];
  const auto weight = [&](int32_t j) {
    // Twice the triangle's area: (0,0), (1,0), (2,1) gives 1. Repeated or collinear points give 0
    // and go first.
    return std::fabs((wy[j] - wy[j - 1]) * (wz[j + 1] - wz[j]) -
                     (wz[j] - wz[j - 1]) * (wy[j + 1] - wy[j]));
  };
  w[1] = w[t.nwork] = 9999.9f;
  for (int32_t j = 2; j < t.nwork; ++j) w[j] = weight(j);
  while (t.nwork > h.npt[k]) {
    int32_t best = 0;
    // Starts at 3, so points 1 and 2 and the last one stay whatever their weight.
    for (int32_t j = 3; j < t.nwork; ++j) {
      if (best == 0 || w[j] < w[best]) best = j;
    }
    if (best == 0) break;
    for (int32_t j = best; j < t.nwork; ++j) wy[j] = wy[j + 1], wz[j] = wz[j + 1], w[j] = w[j + 1];
    --t.nwork;
    // The removal changes the triangles on both sides; index best now holds the point that
    // followed. The bounds leave the large end weights in place.
    if (best - 1 >= 2) w[best - 1] = weight(best - 1);
    if (best < t.nwork) w[best] = weight(best);
  }
  h.npt[k] = std::min(h.npt[k], t.nwork);
  for (int32_t j = 1; j <= h.npt[k]; ++j) set_point(h, k, j, wy[j], wz[j], 0);
  t.hull_changed = true;
}

}  // namespace vork
