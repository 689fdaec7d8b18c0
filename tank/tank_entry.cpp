// CALCCOG5, the entry of the tank geometry: the argument checks, the storage, the translation
// of the BOX and CONE portions into compartments and cones inside an enclosing hull, the
// full-volume pass, and the free-surface level that holds the liquid mass with the liquid's
// centre of gravity.
#include <algorithm>
#include <cmath>
#include <new>

#include "dynamics/time_dependent_mass.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/process.h"
#include "tank/tank_geometry.h"

namespace vork {

using namespace tank;

namespace {
// Portion types of POSDIM.
constexpr int32_t kCone = 1;
// A box uses POSDIM rows 1 and 2 for its x ends, 3 and 5 for z low and high, 6 and 4 for y low and
// high, and leaves row 7 unused. A cone uses rows 1 to 3 for its start point, 4 for the axis code,
// 5 for the length and 6 and 7 for the radii at the start and the far end.
constexpr int32_t kBox = 2;
// Margin [L] the portions keep from the walls of the standard enclosing hull; portions that do
// not keep it get a hull sized from their extents.
constexpr float kHullMargin = 1.0f;

// POSDIM(r, i), rows from 1, portions from 1.
float pos(const float* posdim, int32_t r, int32_t i) { return posdim[7 * (i - 1) + r - 1]; }

// The extents of the portions: x low, x high, y low, y high, z low, z high.
void portion_extents(int32_t nport, const int32_t* itype, const float* posdim, float* e) {
  // The extents start inside out, so the first portion sets both ends of each axis.
  e[0] = e[2] = e[4] = 1e30f;
  e[1] = e[3] = e[5] = -1e30f;
  // The two ends may come in either order: a cone from 10 with length -4 widens its axis to 6 and
  // 10.
  const auto widen = [&](int32_t axis, float lo, float hi) {
    e[2 * axis] = std::min(e[2 * axis], std::min(lo, hi));
    e[2 * axis + 1] = std::max(e[2 * axis + 1], std::max(lo, hi));
  };
  for (int32_t i = 1; i <= nport; ++i) {
    if (itype[i - 1] == kBox) {
      widen(0, pos(posdim, 1, i), pos(posdim, 2, i));
      widen(1, pos(posdim, 6, i), pos(posdim, 4, i));
      widen(2, pos(posdim, 3, i), pos(posdim, 5, i));
    } else {
      const int32_t a = static_cast<int32_t>(pos(posdim, 4, i));
      // The larger radius is applied over the whole length, so a tapered cone is enclosed by its
      // widest section.
      const float r = std::max(std::fabs(pos(posdim, 6, i)), std::fabs(pos(posdim, 7, i)));
      for (int32_t c = 0; c < 3; ++c) {
        const float s = pos(posdim, c + 1, i);
        if (c + 1 == a) {
          widen(c, s, s + pos(posdim, 5, i));
        } else {
          widen(c, s - r, s + r);
        }
      }
    }
  }
}

// The enclosing hull: a box 900 long (x -300 to 600), y within +-100, base -100 and top 100,
// or, when the portions do not fit inside it with the margin, a box around their extents.
// Returns the hull top.
float install_hull(int32_t nport, const int32_t* itype, const float* posdim) {
  TdmTank& t = tdm_tank();
  HullTables& h = t.hull;
  float e[6];
  portion_extents(nport, itype, posdim, e);
  float xaft = -300.0f, xfore = 600.0f, half = 100.0f, base = -100.0f, top = 100.0f;
  // With the standard hull the portions must lie within x -299 to 599 and within +-99 in y and z.
  const bool fits = e[0] >= xaft + kHullMargin && e[1] <= xfore - kHullMargin &&
                    e[2] >= -half + kHullMargin && e[3] <= half - kHullMargin &&
                    e[4] >= base + kHullMargin && e[5] <= top - kHullMargin;
  // The standard hull is only ever enlarged, never shrunk. For x 0 to 700, y +-50 and z 0 to 20
  // the span is 700 and the pad 80: the fore end moves to 780 and the half breadth to 130, while
  // the aft end, base and top stay at -300, -100 and 100.
  if (!fits) {
    const float span = std::max({e[1] - e[0], e[3] - e[2], e[5] - e[4], 0.0f});
    const float pad = 10.0f + 0.1f * span;
    xaft = std::min(xaft, e[0] - pad), xfore = std::max(xfore, e[1] + pad);
    half = std::max({half, std::fabs(e[2]) + pad, std::fabs(e[3]) + pad});
    base = std::min(base, e[4] - pad), top = std::max(top, e[5] + pad);
  }
  h.nsta = 2;
  h.xsta[1] = xaft, h.xsta[2] = xfore;
  // Both stations get the same three points, so the two end sections are equal. The remaining
  // points and stations are zeroed, because these tables are shared and may still hold an earlier
  // hull.
  for (int32_t k = 1; k <= 2; ++k) {
    h.npt[k] = 3;
    for (int32_t j = 1; j <= kMaxSectionPoints; ++j) h.hy[k][j] = h.hz[k][j] = h.hcode[k][j] = 0;
    h.hcode[k][1] = kProfilePointCode, h.hy[k][1] = 1, h.hz[k][1] = 0;
    h.hcode[k][2] = kCurvePointCode, h.hy[k][2] = 1, h.hz[k][2] = 0;
    h.hcode[k][3] = 0, h.hy[k][3] = half, h.hz[k][3] = top;
  }
  for (int32_t k = 3; k <= kMaxStations; ++k) {
    h.xsta[k] = 0, h.npt[k] = 0;
    for (int32_t j = 1; j <= kMaxSectionPoints; ++j) h.hy[k][j] = h.hz[k][j] = h.hcode[k][j] = 0;
  }
  h.nprof = 1;
  h.profy[1] = 0;
  h.npprof[1] = 4;
  // The profile drops from the top to the base at the aft end, follows the base and rises again
  // forward. The small offsets keep the x values distinct: -300.001, -300, 600 and 600.001 for the
  // standard hull.
  const float px[4] = {xaft - 0.001f, xaft, xfore, xfore + 0.001f};
  const float pz[4] = {top, base, base, top};
  for (int32_t j = 1; j <= 4; ++j) {
    h.profx[1][j] = px[j - 1], h.profz[1][j] = pz[j - 1], h.profw[1][j] = 1;
  }
  h.ncurv = 1;
  h.curvcode[1] = 1;
  h.npcurv[1] = 2;
  h.curvx[1][1] = xaft - 0.001f, h.curvx[1][2] = xfore + 0.01f;
  for (int32_t j = 1; j <= 2; ++j) h.curvy[1][j] = half, h.curvz[1][j] = base, h.curvw[1][j] = 1;
  h.hull_xaft = xaft - 0.001f;
  h.hull_xspan = (xfore + 0.001f) - (xaft - 0.001f);
  h.hull_bmax = 2 * half;
  h.hull_zbase = base;
  h.hull_height = 0;
  return top;
}

// The number has to be written first, because INT_TO_CODE blanks the whole field, and the letter
// then takes the first place. Letter x with 7 gives "x7  ", and y with 12 gives "y12 ".
void set_code(char* code, char letter, int32_t n) {
  INT_TO_CODE(n, code, 4, 2, n < 10 ? 1 : 2);
  code[0] = letter;
}

// Compartments (n) and cones (m) are numbered separately but share one member list, so the next
// free slot is n + m + 1. The size of a member entry is the index in its own table, its sign is
// IADD, and mkind tells which table and which side apply. Each portion overwrites the reference
// point, so the last one decides it.
void translate_portions(int32_t itank, int32_t nport, const int32_t* itype, const int32_t* iadd,
                        const float* posdim) {
  TdmTank& t = tdm_tank();
  TankColumn& col = t.tanks[itank];
  int32_t n = 0, m = 0;
  for (int32_t i = 1; i <= nport; ++i) {
    const int32_t slot = n + m + 1;
    if (itype[i - 1] == kCone) {
      // The axis code as checked: truncated toward zero.
      const int32_t a = static_cast<int32_t>(pos(posdim, 4, i));
      ConeDef& c = col.cones[m + 1];
      // The definition is reset first so that no section of an earlier cone in this place
      // survives.
      c = ConeDef{};
      c.iaxis = a, c.ncsec = 2, c.icsec[1] = c.icsec[2] = 1;
      const float s = pos(posdim, a, i), len = pos(posdim, 5, i);
      c.csecpos[1] = s, c.csecpos[2] = s + len;
      // This counts the two directions across the axis: for a cone along y, 1 is x and 2 is z.
      // Both get the same radius, which makes the sections circular.
      int32_t across = 1;
      for (int32_t d = 1; d <= 3; ++d) {
        if (d == a) continue;
        c.csecc[1][across] = c.csecc[2][across] = pos(posdim, d, i);
        c.csecr[1][across] = pos(posdim, 6, i), c.csecr[2][across] = pos(posdim, 7, i);
        ++across;
      }
      // The end points lie on the centre line just outside the sections: a start of 10 and a
      // length of 5 give sections at 10 and 15 and ends at 9.999 and 15.001.
      for (int32_t d = 1; d <= 3; ++d) c.cend1[d] = c.cend2[d] = pos(posdim, d, i);
      c.cend1[a] = s - 0.001f, c.cend2[a] = s + len + 0.001f;
      const float x0 = pos(posdim, 1, i), y0 = pos(posdim, 2, i), z0 = pos(posdim, 3, i);
      const float r = std::max(pos(posdim, 6, i), pos(posdim, 7, i));
      // A lying cone is referred to its mid-length at the lowest point of its larger section, an
      // upright one to its start point on the axis.
      if (a == 1) {
        col.xref = x0 + len / 2, col.yref = y0, col.zref = z0 - r;
      } else if (a == 2) {
        col.xref = x0, col.yref = y0 + len / 2, col.zref = z0 - r;
      } else {
        col.xref = x0, col.yref = y0, col.zref = z0;
      }
      // The third cone, when subtracted, is stored as -3.
      col.member[slot] = (m + 1) * iadd[i - 1];
      col.mkind[slot] = kConeMember;
      ++m;
      col.ncone = m;
      continue;
    }
    const float ymax = pos(posdim, 4, i), ymin = pos(posdim, 6, i);
    // The codes name planes that are not stored yet: they count on from the current nxpl, nypl and
    // nzpl, and the coordinates follow at the end of the pass. The counters must therefore not
    // advance before the codes are made. An inner number of 0 means there is no inner y plane, and
    // the code "cl" takes its place.
    const auto box_codes = [&](int32_t q, int32_t outer, int32_t inner) {
      set_code(t.codes[q][1], 'x', t.nxpl + 1);
      set_code(t.codes[q][2], 'x', t.nxpl + 2);
      set_code(t.codes[q][3], 'z', t.nzpl + 1);
      set_code(t.codes[q][4], 'y', outer);
      set_code(t.codes[q][5], 'z', t.nzpl + 2);
      if (inner > 0) {
        set_code(t.codes[q][6], 'y', inner);
      } else {
        const char cl[4] = {'c', 'l', ' ', ' '};
        for (int32_t c = 0; c < 4; ++c) t.codes[q][6][c] = cl[c];
      }
    };
    // A box on one side of y = 0, or touching it, becomes one compartment. Since y planes are
    // stored as absolute values, the outer plane depends on the side: y -8 to -3 stores 8 and 3
    // with the first as outer, y 3 to 8 stores 3 and 8 with the second as outer.
    if (ymax * ymin >= 0) {
      const int32_t q = n + 1;
      if (ymax <= 0) {
        box_codes(q, t.nypl + 1, t.nypl + 2);
        col.mkind[slot] = kMirroredSide;
      } else {
        box_codes(q, t.nypl + 2, t.nypl + 1);
        col.mkind[slot] = kDirectSide;
      }
      col.member[slot] = q * iadd[i - 1];
      n = q;
    } else {
      // A box across y = 0 is split into two halves with their own breadths: y -4 to 6 gives a
      // mirrored compartment out to 4 and a direct one out to 6. It takes two slots, which is why
      // the member list holds twice NPDIM.
      box_codes(n + 1, t.nypl + 1, 0);
      box_codes(n + 2, t.nypl + 2, 0);
      col.member[slot] = (n + 1) * iadd[i - 1], col.mkind[slot] = kMirroredSide;
      col.member[slot + 1] = (n + 2) * iadd[i - 1], col.mkind[slot + 1] = kDirectSide;
      n += 2;
    }
    col.ncomp = n;
    // Both halves of a split box share these six planes, so the plane counters grow by two per box
    // however many compartments it made.
    t.xplane[t.nxpl + 1] = pos(posdim, 1, i), t.xplane[t.nxpl + 2] = pos(posdim, 2, i);
    t.yplane[t.nypl + 1] = std::fabs(ymin), t.yplane[t.nypl + 2] = std::fabs(ymax);
    t.zplane[t.nzpl + 1] = pos(posdim, 3, i), t.zplane[t.nzpl + 2] = pos(posdim, 5, i);
    t.nxpl += 2, t.nypl += 2, t.nzpl += 2;
    // The reference point of a box is the centre of its bottom.
    col.xref = (pos(posdim, 1, i) + pos(posdim, 2, i)) / 2;
    col.yref = (ymax + ymin) / 2;
    col.zref = pos(posdim, 3, i);
  }
}

// The message of a failed check: an empty line, nine blanks, the text and the value.
void check_message(int32_t lpu, const char* text, const fio::Rec& value) {
  fio::blank(lpu);
  fio::Rec r;
  r.X(9).A(text).A(value.str());
  fio::put(lpu, r);
}

// The label tells the failed check apart in the error exit. The callers here ignore the returned
// flag and leave at once.
bool refuse_int(const char* text, int32_t value, int32_t label, int32_t lpu, int32_t& ierr) {
  fio::Rec v;
  v.I(value, 6);
  check_message(lpu, text, v);
  return traced_error_exit(true, "CALCCOG5", label, lpu, ierr);
}

bool refuse_real(const char* text, float value, int32_t label, int32_t lpu, int32_t& ierr) {
  fio::Rec v;
  v.E(value, 14, 6);
  check_message(lpu, text, v);
  return traced_error_exit(true, "CALCCOG5", label, lpu, ierr);
}

}  // namespace

// Writes the w leading characters of n from position k, counted from 1, into a field of len
// blanks. With n = 12, len = 4, k = 2 and w = 2 the result is " 12 ". A w that is too small drops
// the last digits, so 123 with w = 2 gives "12". No terminating zero is written.
void INT_TO_CODE(int32_t n, char* code, int32_t len, int32_t k, int32_t w) {
  char digits[12];
  int32_t nd = 0;
  // The wider type lets the most negative 32-bit value be negated without overflow.
  int64_t v = n < 0 ? -static_cast<int64_t>(n) : n;
  // The digits come out lowest first and are copied in reverse below. The loop runs at least once,
  // so zero yields a "0".
  do {
    digits[nd++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  if (n < 0) digits[nd++] = '-';
  for (int32_t i = 0; i < len; ++i) code[i] = ' ';
  for (int32_t i = 0; i < w && i < nd && k - 1 + i < len; ++i) code[k - 1 + i] = digits[nd - 1 - i];
}

void TANK_ALLOCATE(int32_t ntank, int32_t npdim) {
  TdmTank& t = tdm_tank();
  // The first definition fixes the sizes for good; later calls keep them whatever NTANK and NPDIM
  // they bring.
  if (t.allocated) return;
  try {
    t.ntank = ntank, t.npdim = npdim, t.nmemb = 2 * npdim;
    // The vectors have one entry more than needed because tanks, members and cones are counted
    // from 1.
    t.tanks.assign(static_cast<std::size_t>(ntank) + 1, TankColumn{});
    for (TankColumn& c : t.tanks) {
      c.member.assign(t.nmemb + 1, 0);
      c.mkind.assign(t.nmemb + 1, 0);
      c.vcomp.assign(t.nmemb + 1, 0.0f);
      c.cones.assign(npdim + 1, ConeDef{});
      c.comp_store.assign(t.nmemb + 1, MemberStore{});
      c.cone_store.assign(npdim + 1, MemberStore{});
    }
  } catch (const std::bad_alloc&) {
    fio::put(6, " *** ERROR *** Storage for the tank geometry could not be obtained");
    process::stop(process::kAbnormalStop);
  }
  // The flag is set last, so it stands only for complete storage.
  t.allocated = true;
}

// Adds up the full members with the sign of their entry. A volume of 100 at x = 10 less one of 20
// at x = 15 gives 80 with a moment of 700, hence x = 8.75. The sums are kept in double because
// subtracting members can cancel most of the digits.
void GROUP_TOTALS(int32_t itank) {
  TdmTank& t = tdm_tank();
  TankColumn& col = t.tanks[itank];
  for (int32_t c = 1; c <= t.ngrp; ++c) {
    double v = 0, mx = 0, my = 0, mz = 0;
    bool negative = false;
    for (int32_t j = 1; j <= t.nmemb; ++j) {
      const int32_t mem = col.member[j];
      if (mem == 0) continue;
      const double s = mem > 0 ? 1 : -1;
      const int32_t k = std::abs(mem), kind = col.mkind[j];
      double vk = 0, x = 0, y = 0, z = 0;
      if (kind == kConeMember) {
        vk = t.kvol[k], x = t.kxc[k], y = t.kyc[k], z = t.kzc[k];
      } else {
        vk = col.vcomp[k], x = t.cxc[k], y = t.cyc[k], z = t.czc[k];
      }
      // One negative member volume spoils the whole group. The volume is then set to -10, which
      // later fails the test for a positive volume, and the centre of gravity is left as it was.
      if (vk < 0) {
        negative = true;
        break;
      }
      // A member on both sides counts twice and has no y moment, since its halves cancel.
      if (kind == kBothSides) {
        v += s * 2 * vk, mx += s * 2 * vk * x, mz += s * 2 * vk * z;
      } else {
        const double ys = kind == kMirroredSide ? -1 : 1;
        v += s * vk, mx += s * vk * x, my += s * ys * vk * y, mz += s * vk * z;
      }
    }
    if (negative) {
      col.volg = -10.0f;
      continue;
    }
    col.volg = static_cast<float>(v);
    if (EQ4(col.volg, 0)) {
      col.xcg = col.ycg = col.zcg = 0;
    } else {
      col.xcg = static_cast<float>(mx / v);
      col.ycg = static_cast<float>(my / v);
      col.zcg = static_cast<float>(mz / v);
    }
  }
}

// The extents ignore the sign of the entry, so a subtracted member widens them like an added one.
void GROUP_EXTENTS(int32_t itank, int32_t /*ig*/) {
  TdmTank& t = tdm_tank();
  TankColumn& col = t.tanks[itank];
  float xl = 10000, xh = -10000, zl = 10000, zh = -10000, yh = -10000, yl = 10000;
  for (int32_t j = 1; j <= t.nmemb; ++j) {
    const int32_t mem = col.member[j];
    if (mem == 0) continue;
    const int32_t k = std::abs(mem), kind = col.mkind[j];
    if (kind == kConeMember) {
      xl = std::min(xl, t.kxmin[k]), xh = std::max(xh, t.kxmax[k]);
      zl = std::min(zl, t.kzmin[k]), zh = std::max(zh, t.kzmax[k]);
      yh = std::max(yh, t.kymax[k]), yl = std::min(yl, t.kymin[k]);
      continue;
    }
    xl = std::min(xl, t.cxmin[k]), xh = std::max(xh, t.cxmax[k]);
    zl = std::min(zl, t.czmin[k]), zh = std::max(zh, t.czmax[k]);
    if (kind == kDirectSide) {
      yh = std::max(yh, t.cymax[k]), yl = std::min(yl, t.cymin[k]);
    } else if (kind == kMirroredSide) {
      yh = std::max(yh, -t.cymin[k]), yl = std::min(yl, -t.cymax[k]);
    } else if (kind == kBothSides) {
      yh = std::max(yh, t.cymax[k]), yl = std::min(yl, -t.cymax[k]);
    }
  }
  col.xmin = xl, col.xmax = xh, col.zmin = zl, col.zmax = zh, col.ymax = yh, col.ymin = yl;
  // Only the lengths are capped, so 1200 becomes 999.99; the limits themselves stay as found.
  const auto cap = [](float v) { return std::fabs(v) > 999.0f ? 999.99f : v; };
  col.xlen = cap(xh - xl), col.zlen = cap(zh - zl), col.ylen = cap(std::fabs(yh - yl));
}

// Measures each compartment and cone once with the plane z = hull top, then lets GROUP_TOTALS and
// GROUP_EXTENTS combine them. SOLVE_LEVEL starts from the volume and z limits set here, so this
// pass must come before it.
void FULL_VOLUMES(int32_t itank) {
  TdmTank& t = tdm_tank();
  TankColumn& col = t.tanks[itank];
  // A plane above everything: the hull top.
  const float top = t.hull_top;
  float ext[6];
  for (int32_t k = 1; k <= col.ncomp; ++k) {
    t.plane_a = 0, t.plane_b = 0, t.plane_c = 1, t.plane_d = top;
    float v = 0, x = 0, y = 0, z = 0;
    MEMBER_VOLUME(itank, k, v, x, y, z, ext, 0, false, 3);
    // The extents do not come in pairs: the order is x low, x high, z low, y high, z high, y low.
    t.cxmin[k] = ext[0], t.cxmax[k] = ext[1], t.czmin[k] = ext[2];
    t.cymax[k] = ext[3], t.czmax[k] = ext[4], t.cymin[k] = ext[5];
    col.vcomp[k] = v;
    t.cxc[k] = x, t.cyc[k] = y, t.czc[k] = z;
  }
  for (int32_t k = 1; k <= col.ncone; ++k) {
    if (col.cones[k].ncsec < 1) {
      // A cone without sections gets zero volume, so GROUP_TOTALS adds nothing for it.
      t.kvol[k] = t.kxc[k] = t.kyc[k] = t.kzc[k] = 0;
      continue;
    }
    t.plane_a = 0, t.plane_b = 0, t.plane_c = 1, t.plane_d = top;
    float v = 0, x = 0, y = 0, z = 0;
    MEMBER_VOLUME(itank, k, v, x, y, z, ext, 0, true, 3);
    t.kxmin[k] = ext[0], t.kxmax[k] = ext[1], t.kzmin[k] = ext[2];
    t.kymax[k] = ext[3], t.kzmax[k] = ext[4], t.kymin[k] = ext[5];
    t.kvol[k] = v, t.kxc[k] = x, t.kyc[k] = y, t.kzc[k] = z;
  }
  GROUP_TOTALS(itank);
  GROUP_EXTENTS(itank, 0);
}

void VOLUME_BELOW_PLANE(int32_t itank, float tslope, float heel, float /*h0*/, int32_t ig,
                        float rho, float h, int32_t /*ifsdef*/, float xref, float yref,
                        float zref, float& mass, float& xc, float& yc, float& zc, int32_t& ifail,
                        int32_t /*imode*/, int32_t /*istore*/) {
  TdmTank& t = tdm_tank();
  TankColumn& col = t.tanks[itank];
  // The results are cleared first, so a refused group returns zeros together with ifail = 1.
  mass = xc = yc = zc = 0;
  if (ig < 1 || ig > t.ngrp) {
    ifail = 1;
    return;
  }
  // A density below 0.1 is taken as sea water here; the caller's value stays as it is.
  const float density = rho < 0.1f ? 1.025f : rho;
  const float phi = heel * kRadiansPerDegree;
  const float s = std::sin(phi), c = std::cos(phi);
  // Near 90 degrees the cosine is held at 0.000855 with its sign, about 0.05 degree away, to keep
  // the slope finite. SOLVE_LEVEL applies the same limit.
  const float cl = std::fabs(c) < 0.000855f ? std::copysign(0.000855f, c) : c;
  const float m = tslope / cl;
  const float hull_l = t.hull.hull_l;
  const float d = h / std::cos(std::atan(m / hull_l));
  const float tt = 20 * tslope / hull_l;
  // Three points fix the liquid surface: p1 at distance d from the reference point along the
  // heeled vertical, p2 30 across and p3 20 forward, where the surface is lower by tt. With tslope
  // 30 and a hull length of 300, tt is 2. With no trim or heel and h = 5 the plane is z = zref +
  // 5.
  const float p1[3] = {xref, yref - d * s, zref + d * c};
  const float p2[3] = {xref, p1[1] + 30 * c, p1[2] + 30 * s};
  const float p3[3] = {xref + 20, yref - (d - tt) * s, zref + (d - tt) * c};
  PLANE3(p1, p2, p3, t.plane_a, t.plane_b, t.plane_c, t.plane_d);
  const int32_t form = std::fabs(heel) < 90 ? 3 : 1;
  const float perm = static_cast<float>(col.perm);
  double v = 0, mx = 0, my = 0, mz = 0;
  for (int32_t j = 1; j <= t.nmemb; ++j) {
    const int32_t mem = col.member[j];
    if (mem == 0) continue;
    const double sg = mem > 0 ? 1 : -1;
    const int32_t k = std::abs(mem), kind = col.mkind[j];
    float vk = 0, x = 0, y = 0, z = 0;
    // Direct compartments and cones are cut by the plane as it stands. Heels of exactly +90 and
    // -90 get forms of their own.
    if (kind == kDirectSide || kind == kBothSides || kind == kConeMember) {
      int32_t iform = form;
      if (EQ4(heel, 90)) iform = 4;
      if (EQ4(heel, -90)) iform = 2;
      MEMBER_VOLUME(itank, k, vk, x, y, z, nullptr, 2, kind == kConeMember, iform);
      v += sg * vk, mx += sg * vk * x, my += sg * vk * y, mz += sg * vk * z;
    }
    if (kind == kMirroredSide || kind == kBothSides) {
      // A mirrored compartment is stored on the positive side, so the plane is mirrored instead:
      // its y coefficient changes sign, forms 2 and 4 trade places and the y moment is subtracted.
      // The sign must be restored afterwards, because the next member uses the same plane.
      t.plane_b = -t.plane_b;
      int32_t iform = form;
      if (EQ4(heel, 90)) iform = 2;
      if (EQ4(heel, -90)) iform = 4;
      MEMBER_VOLUME(itank, k, vk, x, y, z, nullptr, 2, false, iform);
      v += sg * vk, mx += sg * vk * x, my -= sg * vk * y, mz += sg * vk * z;
      t.plane_b = -t.plane_b;
    }
  }
  mass = static_cast<float>(v) * perm * density;
  // Without a positive volume the centre stays at zero, which avoids a division by zero.
  if (v > 0) {
    xc = static_cast<float>(mx / v), yc = static_cast<float>(my / v);
    zc = static_cast<float>(mz / v);
  }
  ifail = 0;
}

void SOLVE_LEVEL(int32_t itank, float tslope, float heel, int32_t igrp, float rho, float rmass,
                 float& level, float* cog, float xref, float yref, float zref,
                 int32_t /*irefpt*/, int32_t ifsdef) {
  TdmTank& t = tdm_tank();
  const TankColumn& col = t.tanks[itank];
  float c = std::cos(heel * kRadiansPerDegree);
  if (std::fabs(c) < 0.000855f) c = std::copysign(0.000855f, c);
  cog[0] = cog[1] = cog[2] = 0;
  const float zlow = std::min(col.zmin, 10000.0f), zhigh = std::max(col.zmax, -10000.0f);
  // A tenth of the tank height is the search step. Past 90 degrees both the step and the cosine
  // are negative, so step / c stays positive.
  float step = (zhigh - zlow) / 10;
  if (std::fabs(heel) > 90) step = -step;
  // Two densities are needed. The first turns the wanted mass into a volume; the second must match
  // the substitute in VOLUME_BELOW_PLANE, because it undoes that multiplication. For a mass of 10
  // and rho = 0.05 the target is 200, while the masses returned are weighed and divided with
  // 1.025.
  const float rho_target = rho < 0.001f ? 1.0f : rho;
  const float rho_mass = rho < 0.1f ? 1.025f : rho;  // the density the volumes are weighed with
  const float vt = rmass / rho_target;
  const float vf = static_cast<float>(col.perm) * col.volg;
  // The first guess takes the level proportional to the filling: half the volume in a tank 10 high
  // gives 5 when upright. The caller must have made sure that vf is not zero.
  level = ((zhigh - zlow) * vt / vf) / c;
  // An offset of 1 keeps the first pass from counting as converged before the level has moved.
  float previous = level + 1;
  float vl = 0, hl = 0, vu = 0, hu = 0;
  bool have_lower = false, have_upper = false;
  float v = 0, mx = 0, my = 0, mz = 0;
  t.nsolve = 0;
  for (int32_t n = 1;; ++n) {
    t.solve_level[++t.nsolve] = level;
    float mass = 0, x = 0, y = 0, z = 0;
    int32_t ifail = 0;
    VOLUME_BELOW_PLANE(itank, tslope, heel, 0, igrp, rho, level, ifsdef, xref, yref, zref, mass,
                       x, y, z, ifail, 0, 2);
    v = mass / rho_mass;
    mx = my = mz = 0;
    if (ifail == 0) mx = v * x, my = v * y, mz = v * z;
    // After 30 passes the latest level and its moments are accepted as they are. Otherwise the
    // level must have settled within 0.0005 and the volume within 0.001 percent of the target.
    if (n >= 30) break;
    if (std::fabs(previous - level) <= 0.0005f && v >= 0.99999f * vt && v <= 1.00001f * vt) break;
    previous = level;
    // The level moves in steps until the target lies between two known volumes. With a target of
    // 50, a volume of 60 at level 6 and a step of 1, the next try is 5; if that gives 40, the
    // pairs (40, 5) and (60, 6) go to LINTERP2, and each later pass replaces one bound.
    if (!have_lower && v > vt) {
      vu = v, hu = level, have_upper = true;
      level -= step / c;
    } else if (!have_upper && v < vt) {
      vl = std::max(v, 0.0f), hl = level, have_lower = true;
      level += step / c;
    } else {
      if (v > vt) vu = v, hu = level, have_upper = true;
      if (v < vt) vl = std::max(v, 0.0f), hl = level, have_lower = true;
      level = LINTERP2(vl, vt, vu, hl, hu);
      if (v == vt) break;
    }
  }
  // With no liquid below the surface the centre is put at the tank bottom, under the centre of the
  // full tank.
  if (EQ4(v, 0)) {
    cog[0] = col.xcg, cog[1] = col.ycg, cog[2] = col.zmin;
  } else {
    cog[0] = mx / v, cog[1] = my / v, cog[2] = mz / v;
  }
  // Only an upright, untrimmed tank has its level limited to 0 up to the tank height. The inner
  // maximum keeps the upper limit from falling below the lower one, which std::clamp requires.
  if (EQ4(tslope, 0) && EQ4(heel, 0)) level = std::clamp(level, 0.0f, std::max(col.zlen, 0.0f));
}

void TANK_SETUP(int32_t itank, int32_t npdim, int32_t ntank, int32_t mode, int32_t /*mxport*/,
                int32_t nport, const int32_t* itype, const int32_t* iadd, const float* posdim,
                float rmass, float rho, float trim, float heel, float* cog, float& voltot) {
  TdmTank& t = tdm_tank();
  // Mode 0 allocates if needed and clears the tank, mode 1 reuses the stored definition, and other
  // modes define it again in the existing storage. The column is fetched only after the
  // allocation, which creates it.
  if (mode == 0) {
    TANK_ALLOCATE(ntank, npdim);
    TankColumn& col = t.tanks[itank];
    for (MemberStore& m : col.comp_store) m.stored = false;
    for (MemberStore& m : col.cone_store) m.stored = false;
    std::fill(col.member.begin(), col.member.end(), 0);
    std::fill(col.mkind.begin(), col.mkind.end(), 0);
  }
  TankColumn& col = t.tanks[itank];
  t.ngrp = 1;
  col.perm = 1;
  t.nxpl = t.nypl = t.nzpl = 0;
  col.ncomp = col.ncone = 0;
  HullTables& h = t.hull;
  // These are reference figures, not the size of the box from install_hull. The length of 300 has
  // to agree with the factor in tslope, because VOLUME_BELOW_PLANE divides by it to get the
  // tangent of the trim back.
  if (h.hull_height != 100.0f || h.hull_l != 300.0f || h.hull_b != 200.0f) {
    h.hull_height = 100.0f, h.hull_l = 300.0f, h.hull_b = 200.0f;
    t.hull_changed = true;
  }
  // A trim of 1 degree gives about 5.24.
  const float tslope = 300.0f * std::tan(trim * kPi / 180.0f);
  if (mode != 1) {
    // The order matters: the hull top must be known and the portions translated before
    // FULL_VOLUMES can measure them. VOLTOT is set only here, so a compute call leaves the
    // caller's value alone.
    t.hull_top = install_hull(nport, itype, posdim);
    SAVE_REFERENCE_HULL();
    translate_portions(itank, nport, itype, iadd, posdim);
    t.igrp = t.irefpt = t.ifsdef = 1;
    FULL_VOLUMES(itank);
    voltot = col.volg;
    col.defined = true;
  }
  // A tank without volume holds no liquid: no level to solve (CALCCOG5 reports it).
  if (!(col.perm * col.volg > 0)) return;
  SOLVE_LEVEL(itank, tslope, heel, t.igrp, rho, rmass, t.level, cog, col.xref, col.yref, col.zref,
              t.irefpt, t.ifsdef);
}

void CALCCOG5(int32_t itank, int32_t ntank, int32_t mode, int32_t mxport, int32_t nport,
              float rmass, float rho, int32_t npdim, float trim, float heel, const int32_t* itype,
              const int32_t* iadd, const float* posdim, float* cog, float& voltot, int32_t lpu,
              int32_t& ierr) {
  // TANK_SETUP fills this same shared object, so the reference also shows the results after the
  // call. A call that passes the checks does not touch ierr here.
  const TdmTank& t = tdm_tank();
  if (mode == 1) {
    // A compute call needs the tank's stored definition.
    if (!t.allocated || itank < 1 || itank > t.ntank || !t.tanks[itank].defined) {
      refuse_int("*** ERROR ***. Tank not defined, ITANK =", itank, 50, lpu, ierr);
      return;
    }
  } else {
    if (mode != 0 && !t.allocated) {
      // A redefinition allocates nothing: the storage must come from a first definition.
      refuse_int("*** ERROR ***. Tank storage not allocated, ITANK =", itank, 50, lpu, ierr);
      return;
    }
    // The storage holds NTANK tanks of NPDIM portions and the fixed tables 5 portions: a tank
    // outside them would be written past their ends.
    const int32_t tanks = t.allocated ? t.ntank : ntank;
    const int32_t portions = t.allocated ? t.npdim : npdim;
    // Both the stored and the passed count limit ITANK: after a first call for 3 tanks, tank 4 is
    // refused even if NTANK is now 5.
    if (itank < 1 || itank > tanks || itank > ntank) {
      refuse_int("*** ERROR ***. Illegal value of ITANK =", itank, 10, lpu, ierr);
      return;
    }
    if (mxport < 1 || mxport > kMaxPortions) {
      refuse_int("*** ERROR ***. Illegal value of MXPORT =", mxport, 20, lpu, ierr);
      return;
    }
    if (nport < 1 || nport > mxport) {
      refuse_int("*** ERROR ***. Illegal value of NPORT =", nport, 100, lpu, ierr);
      return;
    }
    if (nport > portions || nport > npdim) {
      // The value reported is the smaller of the stored and the passed NPDIM, the one that was
      // exceeded.
      refuse_int("*** ERROR ***. Illegal value of NPDIM =", std::min(portions, npdim), 30, lpu,
                 ierr);
      return;
    }
    // Written as a negation so that a value that is not a number is refused too; a mass of zero is
    // allowed.
    if (!(rmass >= 0)) {
      refuse_real("*** ERROR ***. Illegal value of RMASS =", rmass, 110, lpu, ierr);
      return;
    }
    if (!(rho > 0)) {
      refuse_real("*** ERROR ***. Illegal value of RHO =", rho, 120, lpu, ierr);
      return;
    }
    int32_t label = 200;
    for (int32_t i = 1; i <= nport; ++i) {
      // The label grows by the portion number, so portions 1, 2 and 3 report 201, 203 and 206.
      label += i;
      const int32_t type = itype[i - 1];
      if (type != kCone && type != kBox) {
        refuse_int("*** ERROR ***. Illegal value of ITYPE =", type, label, lpu, ierr);
        return;
      }
      if (iadd[i - 1] != 1 && iadd[i - 1] != -1) {
        refuse_int("*** ERROR ***. Illegal value of IADD =", iadd[i - 1], label, lpu, ierr);
        return;
      }
      const float axis = pos(posdim, 4, i);
      // The range is tested before the conversion, which is undefined for floats too large for an
      // integer. A value that is not a number fails the comparison and becomes code 0, while 3.9
      // is taken as axis 3. For a box this row is a y limit and the code is ignored.
      const int32_t code = std::fabs(axis) < 4 ? static_cast<int32_t>(axis) : 0;
      if (type == kCone && (code < 1 || code > 3)) {
        refuse_real("*** ERROR ***. Illegal value of POSDIM(4,i) =", axis, label, lpu, ierr);
        return;
      }
      // Geometry that is not a number would leave every position undefined.
      for (int32_t r = 1; r <= 7; ++r) {
        const float v = pos(posdim, r, i);
        // Row 7 is skipped for a box, which does not use it.
        if ((type == kCone || r != 7) && !std::isfinite(v)) {
          refuse_real("*** ERROR ***. Illegal value of POSDIM =", v, label, lpu, ierr);
          return;
        }
      }
    }
  }
  TANK_SETUP(itank, npdim, ntank, mode, mxport, nport, itype, iadd, posdim, rmass, rho, trim,
             heel, cog, voltot);
  const TankColumn& col = t.tanks[itank];
  // The test runs after definitions and compute calls alike. It also catches the -10 from
  // GROUP_TOTALS and a volume that is not a number, cases in which TANK_SETUP returned without
  // solving a level or setting the centre of gravity.
  if (!(col.perm * col.volg > 0)) {
    refuse_real("*** ERROR ***. Tank has no volume, VOLTOT =", col.volg, 300, lpu, ierr);
  }
}

}  // namespace vork
