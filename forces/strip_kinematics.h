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

}  // namespace vork
