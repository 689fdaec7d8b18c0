// Per-strip services of the slender elements: how much of a strip is under water and where,
// how its coefficients change with depth, and which stored water-particle kinematics act on it.
//
// Element tables (single precision, lengths [L]): the integer record of 8 words per element
// (kdhf) and the real record of 20 words (rdhf), the depth-coefficient directory (3 words per
// table: NDEPTH, drag-position switch, start of the table's reals) and the depth-coefficient
// reals: ZCOEF, n vertical positions, then ten columns of n factors RVOL, RAM1-RAM3, RCLX-RCLZ,
// RCQX-RCQZ (column c, 0-based, value i at record word n (c + 1) + i, word 0 being ZCOEF).
#pragma once

#include <cstdint>

namespace vork {

// Words of the element integer record, from 1.
enum SlenderIntWord : int32_t {
  kDhfStrips = 1,     // NSTRIP; 0 marks a fixed body element
  kDhfSurfLoads = 2,  // IFOADD: 1 transverse loads and drag to the wave surface
  kDhfDepthTable = 3, // position of the depth-directory entry; 0 none
  kDhfDiffWave = 4,   // position of the diffracted-wave application entry; 0 none
  kDhfVolume = 5,     // IVOL: 1 volume force computed
  kDhfWaveModel = 6,  // IWDHF, wave-particle model 0..4
};
inline constexpr int32_t kDhfIntWords = 8;
// Words of the element real record, from 1.
enum SlenderRealWord : int32_t {
  kDhfSpevol = 1,  // specific volume [L**2]; fixed body element: volume [L**3]
  kDhfDstmas = 2,  // distributed mass [M/L]; fixed body element: mass [M]
  kDhfC2 = 12,     // C2X, C2Y, C2Z quadratic drag per length
  kDhfC1 = 15,     // C1X, C1Y, C1Z linear drag per length
  kDhfAm = 18,     // AMX, AMY, AMZ added mass per length [M/L]
};
inline constexpr int32_t kDhfRealWords = 20;
// Columns of a depth-coefficient table (0-based, after the positions).
enum DepthColumn : int32_t {
  kDepthRvol = 0, kDepthRam1 = 1, kDepthRclx = 4, kDepthRcqx = 7,
};
inline constexpr int32_t kDepthColumns = 10;
// Response kind of the stored strip kinematics and the component code of a strip's value k
// (1-3 velocity, 4-6 acceleration, 7 elevation).
inline constexpr int32_t kStripKinematicsKind = 4;
inline constexpr int32_t strip_kinematics_code(int32_t iel, int32_t istrip, int32_t k) {
  return 10000 * iel + 10 * istrip + k;
}

// Puts a depth-coefficient table with decreasing vertical positions into increasing order
// (all eleven columns reversed in place); record starts at ZCOEF. Returns true when it
// reordered. Tables in increasing (or no clear) order are left as they are.
bool order_depth_table_ascending(float* record, int32_t n);

// The depth factors of a table at z1 and z2 [L] (positions relative to ZCOEF): the RVOL factor
// and the three RAM factors at both, the six drag factors (RCLX-RCLZ, RCQX-RCQZ) at z1 when
// idrag is 0, else at z2. Below P(1) the first value, above P(n) the last, linear between. A
// failing interpolation: ierr = -1 and the trace "GETDDC" with the column's label.
void GETDDC(int32_t idrag, float z1, float z2, const float* record, int32_t n, float& fvol1,
            float& fvol2, float* fam1, float* fam2, float* fdrag, int32_t lpu, int32_t& ierr);

// Slope of the column values(1..n) over positions(1..n) at x: 0 for x <= P(1) or x > P(n),
// else that of the interval P(i) < x <= P(i + 1). No such interval (positions not increasing):
// ierr = -1 and the trace "AMGRAD" 200.
void AMGRAD(const float* values, const float* positions, float x, int32_t n, float& slope,
            int32_t lpu, int32_t& ierr);

// The stored kinematics of strip istrip of element iel of body ibody at row irow: n = 4 gives
// the velocity (3, global) and the elevation, n = 7 also the acceleration (3, global); with
// n = 4 acc is not touched. Values not stored are left as the caller set them. A failing fetch:
// ierr = -1 and the trace "DHFKIN". n must be 4 or 7 (otherwise ierr = -1 with a message).
void DHFKIN(float* vel, float* acc, float& elev, int32_t n, float* resbuf, const int32_t* reqtab,
            const int32_t* reqcodes, int32_t nkind, int32_t irow, int32_t ldim, int32_t ibody,
            int32_t iel, int32_t istrip, int32_t lpu, int32_t& ierr);

// The wetting of strip (mid, start, end: global points [L]) of element iel (1-based) under the
// surface elevation eta [L], strip length ds (1 for a fixed body element): the volume below
// z = 0 (v0, given twice: volume force and inertia force), below the surface (vwet) and the
// signed wave-zone volume dv [L**3]; the centroids c0 of v0 and cw of dv and the drag point cd
// (global; a fixed body element leaves them as the caller set them); the effective added
// masses am0 (below z = 0) and amw (below the surface), linear c1 and quadratic c2 drag
// coefficients of the strip. A depth table in decreasing order is first put into increasing
// order. ierr is that of GETDDC (outputs then incomplete).
void DHF_STRIP_WETTING(const int32_t* kdhf, const float* rdhf, int32_t iel,
                       const int32_t* depth_dir, float* depth_table, const float* mid,
                       const float* start, const float* end, float eta, float ds, float& v0,
                       float& v0_inertia, float& vwet, float& dv, float* c0, float* cw,
                       float* cd, float* am0, float* amw, float* c1, float* c2, int32_t lpu,
                       int32_t& ierr);

// The depth factors of a strip whose mid-point is at height zmid under the elevation eta, from
// the depth-directory entry at `position`: RVOL and RAM at both heights and the drag factors
// (GETDDC), the table first put into increasing order. False when GETDDC fails (its ierr).
struct StripDepthFactors {
  float fvol1 = 1.0f, fvol2 = 1.0f;
  float fam1[3] = {1.0f, 1.0f, 1.0f}, fam2[3] = {1.0f, 1.0f, 1.0f};
  float fdrag[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
bool strip_depth_factors(const int32_t* depth_dir, float* depth_table, int32_t position,
                         float zmid, float eta, StripDepthFactors& f, int32_t lpu,
                         int32_t& ierr);

// Strips shorter than this vertically are taken as horizontal [L].
inline constexpr float kHorizontalStrip = 1.0e-6f;

inline void strip_copy3(const float* a, float* b) {
  for (int32_t i = 0; i < 3; ++i) b[i] = a[i];
}

// DHF_STRIP_WETTING with the strip given by the global heights of its mid, start and end
// points (heights) and the points themselves (points, 9 values) in the axes the centroids are
// wanted in: global (global true, as DHF_STRIP_WETTING) or body axes, each centroid then the
// point of the strip at the centroid's height. Also gives the fraction of the strip below the
// reference surface (drag and transverse loads). Inline, the element loop runs it for every
// strip of every step. Without a depth table FODHF works it out four strips side by side
// (forces/slender_elements.cpp) in the same order of operations: a change here goes there too
// (the slender-element test holds the two to the bit).
[[gnu::always_inline]] inline void strip_wetting(
    const int32_t* kdhf, const float* rdhf, int32_t iel, const int32_t* depth_dir,
    float* depth_table, const float* heights, const float* points, bool global, float eta,
    float ds, float& v0, float& v0_inertia, float& vwet, float& dv, float& wet_fraction,
    float* c0, float* cw, float* cd, float* am0, float* amw, float* c1, float* c2, int32_t lpu,
    int32_t& ierr) {
  const float* mid = points;
  const float zmid = heights[0];
  const int32_t* ki = kdhf + static_cast<int64_t>(kDhfIntWords) * (iel - 1);
  const float* re = rdhf + static_cast<int64_t>(kDhfRealWords) * (iel - 1);
  const float spevol = re[kDhfSpevol - 1];
  const float* am = re + (kDhfAm - 1);
  const float* cq = re + (kDhfC2 - 1);
  const float* cl = re + (kDhfC1 - 1);
  const int32_t ifoadd = ki[kDhfSurfLoads - 1];
  const bool has_depth = ki[kDhfDepthTable - 1] > 0;
  const float lambda = ifoadd == 1 ? eta : 0.0f;

  // Depth factors, all 1 without a table.
  StripDepthFactors depth;
  if (has_depth && !strip_depth_factors(depth_dir, depth_table, ki[kDhfDepthTable - 1], zmid, eta,
                                        depth, lpu, ierr)) {
    return;
  }
  const float fvol1 = depth.fvol1, fvol2 = depth.fvol2;
  const float *fam1 = depth.fam1, *fam2 = depth.fam2, *fdrag = depth.fdrag;

  // Without a table the factors are 1 and drop out of the products exactly.
  const auto results = [&](float f0, float fw, float length) {
    if (!has_depth) {
      v0 = v0_inertia = spevol * length * f0;
      for (int32_t i = 0; i < 3; ++i) {
        am0[i] = am[i] * length * f0;
        amw[i] = am[i] * length * fw;
        c1[i] = cl[i] * length * fw;
        c2[i] = cq[i] * length * fw;
      }
      return;
    }
    v0 = v0_inertia = spevol * fvol1 * length * f0;
    for (int32_t i = 0; i < 3; ++i) {
      am0[i] = am[i] * fam1[i] * length * f0;
      amw[i] = am[i] * fam2[i] * length * fw;
      c1[i] = cl[i] * fdrag[i] * length * fw;
      c2[i] = cq[i] * fdrag[3 + i] * length * fw;
    }
  };

  if (ki[kDhfStrips - 1] == 0) {
    // A fixed body element is wet unless it lies above the reference surface.
    const float wet = !has_depth && lambda < zmid ? 0.0f : 1.0f;
    results(wet, wet, 1.0f);
    vwet = spevol * fvol2 * wet;
    dv = 0.0f;
    wet_fraction = wet;
    return;
  }

  // The strip's ends by height.
  const bool start_low = heights[1] <= heights[2];
  const float* low = points + (start_low ? 3 : 6);
  const float* high = points + (start_low ? 6 : 3);
  const float zl = heights[start_low ? 1 : 2], zh = heights[start_low ? 2 : 1], delta = zh - zl;
  // The point of the strip at height z (given exactly in global axes).
  const auto at_height = [&](float z, float* p) {
    const float t = (z - zl) / delta;
    for (int32_t i = 0; i < 3; ++i) p[i] = low[i] + (high[i] - low[i]) * t;
    if (global) p[2] = z;
  };
  int32_t k = zl < 0.0f && 0.0f < zh ? 1 : 0;
  if (zl < eta && eta < zh) k = k == 1 ? 3 : 2;
  if (zh <= 0.0f && eta <= zl) k = 4;  // between a trough below it and z = 0
  if (zl >= 0.0f && zh <= eta) k = 4;  // between z = 0 and a crest above it

  // The part below z = 0 and its centroid.
  float f0 = 1.0f;
  strip_copy3(mid, c0);
  if (!has_depth) {
    if (zh <= 0.0f) {
      f0 = 1.0f;
    } else if (zl < 0.0f) {
      f0 = -zl / delta;
      at_height(0.5f * zl, c0);
    } else {
      f0 = 0.0f;
    }
  }
  // The part below the reference surface and the drag point.
  float fw = 1.0f;
  strip_copy3(mid, cd);
  if (!has_depth) {
    if (ifoadd == 1) {
      if (zl < lambda && lambda < zh) {
        fw = (eta - zl) / delta;
        at_height(0.5f * (zl + eta), cd);
      } else {
        fw = zh <= lambda ? 1.0f : 0.0f;
      }
    } else {
      fw = f0;
    }
  }

  // The wave zone between z = 0 and the surface.
  const float full = spevol * ds;
  strip_copy3(mid, cw);
  if (has_depth) {
    dv = (fvol2 - fvol1) * full;
    vwet = fvol2 * full;
  } else if (k == 0) {
    dv = 0.0f;
    vwet = zmid < 0.0f ? full : 0.0f;
  } else if (delta >= kHorizontalStrip) {
    const bool trough = eta < 0.0f;
    float g = 0.0f, zc = zmid;
    switch (k) {
      case 1:
        g = trough ? zl / delta : zh / delta;
        zc = trough ? 0.5f * zl : 0.5f * zh;
        vwet = trough ? 0.0f : full;
        break;
      case 2:
        g = trough ? (eta - zh) / delta : (eta - zl) / delta;
        zc = trough ? 0.5f * (zh + eta) : 0.5f * (zl + eta);
        vwet = trough ? (eta - zl) * full / delta : full * g;
        break;
      case 3:
        g = eta / delta;
        zc = 0.5f * eta;
        vwet = (eta - zl) * full / delta;
        break;
      default:  // 4
        g = trough ? -1.0f : 1.0f;
        zc = zmid;
        vwet = trough ? 0.0f : full;
        break;
    }
    dv = g * full;
    at_height(zc, cw);
  } else {
    const float g = k == 4 ? (eta >= 0.0f ? 1.0f : -1.0f) : 0.0f;
    dv = g * full;
    vwet = zmid < eta ? full : 0.0f;
  }
  results(f0, fw, ds);
  wet_fraction = fw;
}

}  // namespace vork
