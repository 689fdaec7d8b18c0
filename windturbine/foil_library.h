// The airfoil coefficient library of the blade elements: the reader of the aerodynamic data
// file (AeroDataFile), both its sizing scan and its read, the flat-plate extension of tables to
// the full circle of angles, and the lookup of the lift, drag and pitching-moment coefficients
// at a Reynolds number and an angle of attack [deg].
//
// AeroDataFile: per airfoil a name line (its first value the name), the option list (ExtendFlag,
// X1..X5), the count line (number of Reynolds tables, optionally the number of profile points),
// then per table the Reynolds number and the number of points, the points (angle, Cl, Cd, Cm),
// then the profile points. Every element searches the file from its start.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"
#include "windturbine/bem_store.h"

namespace vork {

// Sizes of the library: the largest table count and table length (extension included) of any
// element, and the total of the profile points. Counts messages 10, 11, 12, 17.
void FOIL_LIBRARY_SCAN(int32_t unit, FCStr file, const char* names, int32_t elements,
                       int32_t& max_re, int32_t& max_aoa, int32_t& profile_points, int32_t& ierr);

// Fills `lib` (dimensioned already) from the file; the profile points go to `profile` when
// `profile_option` is 1 (it must then be allocated for them). Echo option 1 prints the library.
// Counts messages 10 to 17 and 39; IERR 0 or -1.
void FOIL_LIBRARY_READ(int32_t unit, FCStr file, const char* names, int32_t elements,
                       double aspect_ratio, FoilLibrary& lib, int32_t profile_option,
                       FoilProfile* profile, int32_t lpu, int32_t echo, int32_t& ierr);

// The flat-plate coefficients at angle alpha from the edge point (alpha_s, cl_s, cd_s) of a
// table; theta1, theta2 the moment-shape angles [deg], p the shape parameter.
void FOIL_COEFF_EXTEND(double alpha, double alpha_s, double cl_s, double cd_s,
                       double aspect_ratio, double theta1, double theta2, double p, double& cl,
                       double& cd, double& cm);

// Element e's coefficients at (re, alpha [deg]). A Reynolds number below the first or above the
// last table, or an element of one table, takes the nearest table alone. Status 0, or -1 / -2
// (messages 18 / 19) with the outputs unchanged.
void FOIL_COEFF_LOOKUP(double re, double alpha, const FoilLibrary& lib, int32_t e, double& cl,
                       double& cd, double& cm, int32_t& status);

// lo, hi with v[lo-1] <= x <= v[hi-1], hi = lo + 1, over the ascending v(1..n). Status -2 when
// x lies outside or n = 1, -1 when the halving does not end.
void BRACKET_SEARCH(const double* v, int32_t n, double x, int32_t& lo, int32_t& hi,
                    int32_t& status);

inline void LINEAR_INTERP(double x1, double y1, double x2, double y2, double x, double& y) {
  y = y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

// Extended size of a table of n points from a_first to a_last [deg].
int32_t extended_table_size(int32_t n, double a_first, double a_last);

}  // namespace vork
