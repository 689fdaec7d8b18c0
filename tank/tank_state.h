// The module state of the tank fluid geometry, TdmTank: the per-tank arrays (members, cones,
// totals, the per-member store of stations and section polygons and the limit caches), the
// single tables of the tank defined last (boundary codes, planes, member results), the hull
// tables with their reference copy and the scratch of the section routines.
//
// Coordinates are those of the tank frame [L]: x along the tank, z upward; with zero trim and
// heel the free surface is a plane z = const. Every table is indexed from 1 as the routines
// number it (slot 0 unused), so the indices read as in the routines' descriptions.
#pragma once

#include <cstdint>
#include <vector>

namespace vork {

namespace tank {

inline constexpr int32_t kMaxStations = 48;        // hull stations
inline constexpr int32_t kMaxSectionPoints = 100;  // points of one station
inline constexpr int32_t kMaxProfiles = 3;
inline constexpr int32_t kMaxProfilePoints = 200;
inline constexpr int32_t kMaxCurves = 18;
inline constexpr int32_t kMaxCurvePoints = 100;
inline constexpr int32_t kPolygonCapacity = 300;   // section polygon vertices
inline constexpr int32_t kStoredPoints = 25;       // NPSTMX, vertices of a stored section
inline constexpr int32_t kMaxCompartments = 10;
inline constexpr int32_t kMaxCones = 5;
inline constexpr int32_t kMaxPortions = 5;         // largest MXPORT the fixed tables take
inline constexpr int32_t kMaxPlanes = 2 * kMaxPortions;
inline constexpr int32_t kMaxConeSections = 12;
inline constexpr int32_t kMaxCornerPoints = 14;
inline constexpr int32_t kWorkPoints = 300;        // resampled section strings

// Point codes of the hull sections (HCODE): direct points below 10.
inline constexpr int32_t kCurvePointCode = 10;
inline constexpr int32_t kProfilePointCode = 11;

// Member kinds (MKIND).
enum MemberKind : int32_t {
  kMirroredSide = -1,   // compartment on the side y <= 0, described on y >= 0
  kDirectSide = 1,      // compartment on the side y >= 0
  kBothSides = 2,       // compartment mirrored to both sides
  kConeMember = 3,
};

// Hull tables: stations of section points, profile lines, longitudinal curves, main data.
struct HullTables {
  int32_t nsta = 0;
  float xsta[kMaxStations + 1] = {};
  int32_t npt[kMaxStations + 1] = {};
  float hy[kMaxStations + 1][kMaxSectionPoints + 1] = {};
  float hz[kMaxStations + 1][kMaxSectionPoints + 1] = {};
  float hcode[kMaxStations + 1][kMaxSectionPoints + 1] = {};
  int32_t nprof = 0;
  float profy[kMaxProfiles + 1] = {};
  int32_t npprof[kMaxProfiles + 1] = {};
  float profx[kMaxProfiles + 1][kMaxProfilePoints + 1] = {};
  float profz[kMaxProfiles + 1][kMaxProfilePoints + 1] = {};
  float profw[kMaxProfiles + 1][kMaxProfilePoints + 1] = {};
  int32_t ncurv = 0;
  int32_t npcurv[kMaxCurves + 1] = {};
  float curvx[kMaxCurves + 1][kMaxCurvePoints + 1] = {};
  float curvy[kMaxCurves + 1][kMaxCurvePoints + 1] = {};
  float curvz[kMaxCurves + 1][kMaxCurvePoints + 1] = {};
  float curvw[kMaxCurves + 1][kMaxCurvePoints + 1] = {};
  int32_t curvcode[kMaxCurves + 1] = {};
  float hull_l = 0, hull_b = 0;          // main length and breadth [L]
  float hull_xaft = 0, hull_xspan = 0;   // aft end and length; fore end = xaft + xspan [L]
  float hull_bmax = 0;
  float hull_zbase = 0, hull_height = 0; // hull top = zbase + height [L]
};

// One cone of a tank: axis code, defining sections along the axis and the axis end points
// (each moved 0.001 outward).
struct ConeDef {
  int32_t iaxis = 0;  // 1, 2, 3: axis along x, y, z
  int32_t ncsec = 0;
  int32_t icsec[kMaxConeSections + 1] = {};
  float csecpos[kMaxConeSections + 1] = {};
  float csecc[kMaxConeSections + 1][3] = {};  // centre across the axis (x, y, z without axis)
  float csecr[kMaxConeSections + 1][3] = {};  // semi-axes along those two directions
  float cend1[4] = {}, cend2[4] = {};         // x, y, z from index 1
};

// The store of one member: its stations and reduced section polygons (STOREDCOMP, NSTCOMP,
// XSTCOMP, NPSTCOMP, POLYCOMP and the cone equivalents) and its limit cache (LC*, KL*).
struct MemberStore {
  bool stored = false;
  int32_t nst = 0;
  float xst[kMaxStations + 1] = {};
  int32_t npst[kMaxStations + 1] = {};
  float poly[kMaxStations + 1][kStoredPoints + 1][3] = {};  // coordinate 1 y, 2 z
  float xlo = 0, xhi = 0, yaft = 0, yfore = 0, zaft = 0, zfore = 0;
  float xlimlo = 0, xlimhi = 0;
  int32_t num[7] = {};
};

// The per-tank column of every per-tank array.
struct TankColumn {
  bool defined = false;  // a defining call has set the tank up
  float xref = 0, yref = 0, zref = 0;
  int32_t ncomp = 0, ncone = 0;
  std::vector<int32_t> member, mkind;  // 1..NMEMB
  int32_t perm = 1;
  float volg = 0, xcg = 0, ycg = 0, zcg = 0;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  float xlen = 0, ylen = 0, zlen = 0;
  std::vector<float> vcomp;             // 1..NMEMB
  std::vector<ConeDef> cones;           // 1..NPDIM
  std::vector<MemberStore> comp_store;  // 1..NMEMB
  std::vector<MemberStore> cone_store;  // 1..NPDIM
  float corner[5][kMaxCornerPoints + 1][4] = {};  // CORNER1..4: point k, coordinate 1..3
  int32_t ncorn = 0;
  float kxlimlo = 0, kxlimhi = 0;
};

}  // namespace tank

struct TdmTank {
  // Per-tank storage, allocated once per run.
  bool allocated = false;
  int32_t ntank = 0, npdim = 0, nmemb = 0;
  std::vector<tank::TankColumn> tanks;  // 1..NTANK

  // Single tables of the tank defined last.
  char codes[tank::kMaxCompartments + 1][7][4] = {};
  float xplane[tank::kMaxPlanes + 1] = {}, yplane[tank::kMaxPlanes + 1] = {};
  float zplane[tank::kMaxPlanes + 1] = {};
  int32_t nxpl = 0, nypl = 0, nzpl = 0;
  float cxmin[tank::kMaxCompartments + 1] = {}, cxmax[tank::kMaxCompartments + 1] = {};
  float czmin[tank::kMaxCompartments + 1] = {}, cymax[tank::kMaxCompartments + 1] = {};
  float czmax[tank::kMaxCompartments + 1] = {}, cymin[tank::kMaxCompartments + 1] = {};
  float cxc[tank::kMaxCompartments + 1] = {}, cyc[tank::kMaxCompartments + 1] = {};
  float czc[tank::kMaxCompartments + 1] = {};
  float kxmin[tank::kMaxCones + 1] = {}, kxmax[tank::kMaxCones + 1] = {};
  float kzmin[tank::kMaxCones + 1] = {}, kymax[tank::kMaxCones + 1] = {};
  float kzmax[tank::kMaxCones + 1] = {}, kymin[tank::kMaxCones + 1] = {};
  float kvol[tank::kMaxCones + 1] = {}, kxc[tank::kMaxCones + 1] = {};
  float kyc[tank::kMaxCones + 1] = {}, kzc[tank::kMaxCones + 1] = {};
  int32_t ngrp = 1;

  // Free-surface state.
  float level = 0;
  int32_t ifsdef = 0, irefpt = 0, igrp = 0;
  double plane_a = 0, plane_b = 0, plane_c = 0, plane_d = 0;
  // The heights the last level solve evaluated, in order (at most 30).
  int32_t nsolve = 0;
  float solve_level[31] = {};

  // Hull tables, their reference copy and whether the working copy differs from it.
  tank::HullTables hull, hull0;
  bool hull_changed = false;
  float hull_top = 0;  // top of the enclosing hull, above every portion [L]

  // Section polygon (closed: vertex NPOL repeats vertex 1).
  int32_t npol = 0;
  float ypol[tank::kPolygonCapacity + 1] = {}, zpol[tank::kPolygonCapacity + 1] = {};
  float poly_weight[tank::kPolygonCapacity + 1] = {};

  // Station results of the member being measured.
  float sarea[tank::kMaxStations + 1] = {}, syc[tank::kMaxStations + 1] = {};
  float szc[tank::kMaxStations + 1] = {};
  float xsta_save[tank::kMaxStations + 1] = {};
  int32_t nsta_save = 0;

  // Section work table: neighbour sections in columns 1-4, the section built in column 5.
  int32_t nwork = 0;
  float wy[6][tank::kWorkPoints + 1] = {}, wz[6][tank::kWorkPoints + 1] = {};
  int32_t nneighbour = 0;
  int32_t neighbour[5] = {};
};

TdmTank& tdm_tank();

}  // namespace vork
