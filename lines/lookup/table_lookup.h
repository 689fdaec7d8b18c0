// Small single-precision helpers of the line statics: the bisection search that every table
// lookup of the mooring code uses, linear interpolation with selectable extrapolation at both
// ends, and the angle helpers of the catenary solver. Its angles are radians measured from the
// upward vertical; the helpers keep them in range and compare them.
//
// Tables are 1-based in the word numbering of their callers and passed here as pointers to
// their first element; a table of n points is xx[0..n-1].
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace vork {

// Interval index j (0..n) of x in the table xx(1..n), n >= 1. The table counts as ascending
// when xx(1) < xx(n), otherwise (also for equal end values, and for one point) as descending.
// Ascending: j = 0 when x < xx(1), j = n when x >= xx(n), else xx(j) <= x < xx(j+1).
// Descending: j = 0 when x > xx(1), j = n when x <= xx(n), else xx(j) >= x > xx(j+1).
void LOCATE_IN_TABLE(const float* xx, int32_t n, float x, int32_t& j);

// Extrapolation codes of LINEEX and INTERPOLATE_WITH_ORIGIN, one per table end.
enum TableEndRule : int32_t {
  kEndRefused = 0,     // LINEEX: only a value exactly at the end point is accepted
  kEndLinear = 1,      // linear through the two end points (needs two points)
  kEndHoldValue = 2,   // the end point's value
  kEndGivenValue = 3,  // the caller's value YL (lower end) or YU (upper end)
};

// LINEEX statuses besides 0.
enum LineexStatus : int32_t {
  kLineexBelowTable = -1,  // below the table with the lower end refused
  kLineexAboveTable = -2,  // beyond the table with the upper end refused
  kLineexBadRule = -3,     // unknown end rule, or two table points at one abscissa
};

// y of the table (xx, yy)(1..n) at x: linear inside; at and beyond the ends by iexl/iexu
// (TableEndRule), yl and yu being the given end values. ierr = 0 or a LineexStatus; messages
// on iout only when iout >= 0. y is 0 on every failure.
void LINEEX(const float* xx, const float* yy, int32_t n, float x, float yl, float yu,
            int32_t iexl, int32_t iexu, float& y, int32_t& ierr, int32_t iout);

// Slope a and intercept b of the line through (x1, y1) and (x2, y2). ierr = 0, or -1 with a
// message on iout when x1 = x2 (a and b are then left as they are).
void LINCOF(float x1, float y1, float x2, float y2, float& a, float& b, int32_t iout,
            int32_t& ierr);

// y of the table (xx, yy)(1..n) at x, for tension-strain tables that pass through the origin:
// linear inside; at the ends the rules 1 to 3 of TableEndRule, and any other code runs to the
// origin: below the table yl when xx(1) <= 0, else linear between (0, 0) and point 1; at and
// beyond the end yu when xx(n) >= 0, else linear between point n and (0, 0). Never fails.
void INTERPOLATE_WITH_ORIGIN(const float* xx, const float* yy, int32_t n, float x, float yl,
                             float yu, int32_t iexl, int32_t iexu, float& y);

// The constants of the angle helpers, in the single precision the line statics compute in.
inline constexpr float kCablePi = kPi;
inline constexpr float kCableTwoPi = kTwoPi;
inline constexpr float kCableHalfPi = kHalfPi;
inline constexpr float kCableThreeHalvesPi = kThreeHalvesPi;

// Angles [rad]. Only when a b < 0: a negative one of a, b gains a full turn, so that both have
// one sign.
void CABLE_SAME_SIGN(float& a, float& b);
// a - b brought into [-pi, pi], after the two were given one sign: (3.1, -3.1) gives -0.083.
float CABLE_ANGLE_DIFF(float a, float b);
// a brought into [-pi, pi] by whole turns.
float CABLE_WRAP_ANGLE(float a);
// a brought into [0, 2 pi) by whole turns.
float CABLE_ANGLE_0_2PI(float a);
// Quadrant 1 to 4 of a, counted from 0 in steps of pi/2.
int32_t CABLE_QUADRANT(float a);
// The unit vector (cos a, sin a) in pair[0], pair[1].
void CABLE_UNIT_VECTOR(float a, float* pair);
// p1 q1 + p2 q2 of two pairs.
float CABLE_DOT2(const float* p, const float* q);

}  // namespace vork
