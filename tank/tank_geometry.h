// The tank fluid geometry: for a tank of box and cone portions, the free surface that holds a
// given liquid mass at a given trim and heel, the liquid's centre of gravity and the tank's full
// volume. The entry is CALCCOG5 (declared with its caller in dynamics/time_dependent_mass.h);
// the routines below are its steps, kept visible for the tests.
//
// The portions become compartments (box regions bounded by named planes) and cones of one
// group, inside an enclosing box-shaped hull described by transverse stations. A member is
// measured station by station: its section polygon in the (y, z) plane, cut by the waterline,
// gives areas and first moments that are integrated along x. The stations and the sections
// (at most 25 vertices) of a member are stored on its first measurement and reused after.
//
// Coordinates [L] in the tank frame, z upward. Geometric routines report through a status
// (negative: refused, nothing changed) and print nothing; only CALCCOG5 writes messages.
// Arrays of points passed as pointers are indexed from 0 unless a routine says otherwise.
#pragma once

#include <cstdint>
#include <string_view>

#include "tank/tank_state.h"

namespace vork {

// ---- Geometric and numeric helpers -------------------------------------------------------
// The whole number of steps in v, toward zero; 0 for a negative or undefined v, so that a
// degenerate member lays out no stations.
inline int32_t step_count(float v) {
  return v >= 0 ? static_cast<int32_t>(v < 1e6f ? v : 1e6f) : 0;
}

bool EQ4(float a, float b);    // single-precision equality within 1e-6
bool EQ8(double a, double b);  // double-precision equality within 1e-10
float LINTERP2(float x1, float x, float x2, float y1, float y2);
float QUADINT(float x1, float x2, float x3, float y1, float y2, float y3, float x);
float TABINT(int32_t n, const float* xs, const float* ys, float x);  // xs ascending
void SEGPT2(float ax, float ay, float bx, float by, double t, float& px, float& py);
void SEGPT3(const float* a, const float* b, double t, float* p);
void SORTUP(int32_t n, float* v);
// Plane A x + B y + C z = D through three points, scaled to D = 100 when D is not 0.
void PLANE3(const float* p1, const float* p2, const float* p3, double& a, double& b, double& c,
            double& d);
// Where segment p1 p2 meets the plane: status 0 inside, 1 / 2 at p1 / p2, -1 outside, -2 in
// the plane, -3 parallel.
void SEGPLN(double a, double b, double c, double d, const float* p1, const float* p2, float* p,
            int32_t& status);
// Where line p1 p2 meets the line through q1, q2 (2-D): status as SEGPLN, 3 the lines coincide.
void LINLIN2(const float* p1, const float* p2, const float* q1, const float* q2, float* p,
             int32_t& status);

// ---- Hull model and section points --------------------------------------------------------
void HULLPT(int32_t i, int32_t j, float& y, float& z, int32_t& icode, int32_t& istat);
void PROFILE_Z_AT(int32_t n, float x, float zref, float& y, float& z, int32_t& istat);
void CURVE_POINT_AT(int32_t n, float x, float& y, float& z, int32_t& istat);
void PROFILE_POINT(int32_t n, int32_t j, float& x, float& z, int32_t& istat);
void INSERT_POINT(int32_t i, int32_t j, float y, float z, float code, int32_t& istat);
void DELETE_POINT(int32_t i, int32_t j, int32_t& istat);
void CLEAN_SECTION(int32_t i, int32_t ntarg, int32_t mode, int32_t& iflag, int32_t& istat);
void CENTRELINE_FIX(int32_t i);
void SAVE_REFERENCE_HULL();

// ---- Station insertion and section construction -------------------------------------------
// iflag 0: a station lies within 0.0005 of x (or the table is full); -1: one was inserted.
void ENSURE_STATION(float x, int32_t& iflag);
void INSERT_STATION(float x);
void INTERPOLATE_STATION(int32_t k, float x);
void EXTRAPOLATE_END_STATION(float x, int32_t iside);
void DECIMATE(int32_t k, int32_t& istat);

// ---- Polygon, station and code utilities --------------------------------------------------
// Area and first moments (integrals of y and z) of a closed polygon of n vertices.
void POLY_AREA_MOMENTS(const float* y, const float* z, int32_t n, double& area, double& my,
                       double& mz);
void POLY_REDUCE(int32_t m, int32_t ired, int32_t& iflag, int32_t& istat);
void DELETE_STATION(int32_t k, int32_t& istat);
void RESTORE_HULL();  // skips the copy when the working hull did not change
// Pieces a(i..i+n-1) and b(j..j+n-1), positions from 1, equal ignoring the case of a..z.
bool TEXT_EQ_NOCASE(std::string_view a, int32_t i, std::string_view b, int32_t j, int32_t n);
void CODE_NUMBER(std::string_view text, float& value);

// ---- Clipping the section polygon by a straight line --------------------------------------
// Side codes: 1 keeps the part above the line, 2 the part of smaller y, 3 below, 4 greater y.
// Status -5 (in addition to the refusals -4..-1): the result would pass the polygon's capacity.
void CLIP_BY_LINE(float y1, float z1, float y2, float z2, int32_t ikeep, int32_t& istat);
void LINE_CROSS(float y1, float z1, float y2, float z2, float y3, float z3, float y4, float z4,
                float& y, float& z, int32_t& istat);

// ---- Sections at a station ----------------------------------------------------------------
void HULL_SECTION(int32_t k, int32_t& istat);
void CLIP_SIDE(int32_t q, int32_t s, const int32_t* num);  // num from index 1
void COMPARTMENT_SECTION(float x, float& area, float& yc, float& zc, const int32_t* num,
                         int32_t q);
// Status -1 when the outline would pass the polygon's capacity; the polygon is then empty.
void CONE_SECTION(int32_t p, int32_t k, int32_t q, int32_t& istat);

// ---- Member length limits -----------------------------------------------------------------
// kind 1 cone, 2 compartment; num receives the six code numbers (from index 1).
void MEMBER_LIMITS(int32_t p, int32_t q, int32_t kind, bool cached, float& xlo, float& xhi,
                   float& yaft, float& zaft, float& yfore, float& zfore, int32_t* num);
void CONE_CORNERS(int32_t p, int32_t q);
void FIND_END(int32_t side, float& x, float& y, float& z, int32_t q, const int32_t* num);

// ---- Integration along the length and the member volume -----------------------------------
void INTEGRATE_STATIONS(float xlo, float xhi, float yaft, float yfore, float zaft, float zfore,
                        float& vol, float& xc, float& yc, float& zc, int32_t& imid,
                        int32_t isingle, int32_t& imax, int32_t iarea);
void PARABOLA_3PT(const double* x, const double* y, double* c);
// istore 0: the whole member (ext receives its extents); 2: the part below the plane
// PLANE_A x + PLANE_B y + PLANE_C z = PLANE_D with the waterline form iform (1..4).
void MEMBER_VOLUME(int32_t itank, int32_t imem, float& vol, float& xc, float& yc, float& zc,
                   float* ext, int32_t istore, bool iscone, int32_t iform);

// ---- Free-surface level and set-up ---------------------------------------------------------
void SOLVE_LEVEL(int32_t itank, float tslope, float heel, int32_t igrp, float rho, float rmass,
                 float& level, float* cog, float xref, float yref, float zref, int32_t irefpt,
                 int32_t ifsdef);
void VOLUME_BELOW_PLANE(int32_t itank, float tslope, float heel, float h0, int32_t ig, float rho,
                        float h, int32_t ifsdef, float xref, float yref, float zref, float& mass,
                        float& xc, float& yc, float& zc, int32_t& ifail, int32_t imode,
                        int32_t istore);
void TANK_ALLOCATE(int32_t ntank, int32_t npdim);
void TANK_SETUP(int32_t itank, int32_t npdim, int32_t ntank, int32_t mode, int32_t mxport,
                int32_t nport, const int32_t* itype, const int32_t* iadd, const float* posdim,
                float rmass, float rho, float trim, float heel, float* cog, float& voltot);
// Decimal digits of n into code(k..k+w-1), positions from 1, the rest of the code blank.
void INT_TO_CODE(int32_t n, char* code, int32_t len, int32_t k, int32_t w);
void FULL_VOLUMES(int32_t itank);
void GROUP_TOTALS(int32_t itank);
void GROUP_EXTENTS(int32_t itank, int32_t ig);

}  // namespace vork
