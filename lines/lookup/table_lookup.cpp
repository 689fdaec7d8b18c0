// Table lookup, interpolation with end rules, and the angle helpers of the catenary solver.
#include "lines/lookup/table_lookup.h"

#include <cmath>
#include <string_view>

#include "core/interpolation.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// One message line as a list-directed write gives it: a blank, then the text.
void say(int32_t iout, std::string_view text) {
  fio::Rec r;
  r.LA(text);
  fio::put(iout, r);
}

// The failure of LINEEX at a refused end: the header, the two lines of the reason and the
// value line with the end point i.
void lineex_end_message(int32_t iout, std::string_view what, std::string_view why,
                        const float* xx, float x, int32_t i, int32_t n) {
  if (iout < 0) return;
  say(iout, "** Error in routine LINEEX **");
  say(iout, what);
  say(iout, why);
  fio::Rec r;
  r.LA("X= ").LR(x).LA(" I= ").LI(i).LA(" XX(I)= ").LR(xx[i - 1]).LA(" N= ").LI(n);
  fio::put(iout, r);
}

// The failure of LINEEX on an end rule it does not know: the header, the reason and the code.
void lineex_rule_message(int32_t iout, std::string_view why, std::string_view name, int32_t code) {
  if (iout < 0) return;
  say(iout, "** Error in routine LINEEX **");
  say(iout, why);
  fio::Rec r;
  r.LA(name).LI(code);
  fio::put(iout, r);
}

// The two-point rule of INTERPOLATE_WITH_ORIGIN: y1 when the abscissae coincide.
float two_point(float x1, float y1, float x2, float y2, float x) {
  if (x1 == x2) return y1;
  return ((x - x1) * y2 + y1 * (x2 - x)) / (x2 - x1);
}

}  // namespace

void LOCATE_IN_TABLE(const float* xx, int32_t n, float x, int32_t& j) {
  // The frame's bisection has exactly this contract (ends equal or one point: descending).
  j = BISECT_SEARCH(xx, n, x);
}

void LINCOF(float x1, float y1, float x2, float y2, float& a, float& b, int32_t iout,
            int32_t& ierr) {
  if (x2 - x1 != 0.0f) {
    a = (y2 - y1) / (x2 - x1);
    b = y1 - a * x1;
    ierr = 0;
    return;
  }
  ierr = -1;
  say(iout, "** Error in routine LINCOF **");
  fio::Rec r;
  r.LA("Impossible to calculate line coeff. ,")
      .LA(y2 == y1 ? "Input points are equal" : "X-coord of input points are equal");
  fio::put(iout, r);
}

void LINEEX(const float* xx, const float* yy, int32_t n, float x, float yl, float yu,
            int32_t iexl, int32_t iexu, float& y, int32_t& ierr, int32_t iout) {
  y = 0.0f;
  ierr = 0;
  if (n < 1) {
    // An empty table has no value anywhere; reading its first point would run past it.
    ierr = kLineexBadRule;
    if (iout >= 0) {
      say(iout, "** Error in routine LINEEX **");
      fio::Rec r;
      r.LA("Empty table, N =").LI(n);
      fio::put(iout, r);
    }
    return;
  }
  // The line through the 1-based points i and i+1, evaluated at x. A one-point table has no
  // line to extrapolate along: refused as a bad rule rather than read past its end.
  const auto line = [&](int32_t i) {
    if (n < 2) {
      ierr = kLineexBadRule;
      if (iout >= 0) {
        say(iout, "** Error in routine LINEEX **");
        say(iout, "Linear extrapolation needs two table points, N = 1");
      }
      return;
    }
    float a = 0.0f, b = 0.0f;
    int32_t st = 0;
    LINCOF(xx[i - 1], yy[i - 1], xx[i], yy[i], a, b, iout, st);
    if (st != 0) {
      ierr = kLineexBadRule;
      return;
    }
    y = a * x + b;
  };
  int32_t j = 0;
  LOCATE_IN_TABLE(xx, n, x, j);
  if (j > 0 && j < n) return line(j);
  if (j == 0) {
    switch (iexl) {
      case kEndRefused:
        if (x == xx[0]) {
          y = yy[0];
        } else {
          ierr = kLineexBelowTable;
          lineex_end_message(iout, "X is out of range , Lower side",
                             "Lower side extrapolation not allowed (IEXL=0)", xx, x, 1, n);
        }
        return;
      case kEndLinear: return line(1);
      case kEndHoldValue: y = yy[0]; return;
      case kEndGivenValue: y = yl; return;
      default:
        ierr = kLineexBadRule;
        lineex_rule_message(iout, "Undefined lower side extrapolation parmeter", "IEXL = ", iexl);
        return;
    }
  }
  switch (iexu) {
    case kEndRefused:
      if (x == xx[n - 1]) {
        y = yy[n - 1];
      } else {
        ierr = kLineexAboveTable;
        lineex_end_message(iout, "X is out of range , Upper side",
                           "Upper side extrapolation not allowed (IEXU=0)", xx, x, n, n);
      }
      return;
    case kEndLinear: return line(n - 1);
    case kEndHoldValue: y = yy[n - 1]; return;
    case kEndGivenValue: y = yu; return;
    default:
      ierr = kLineexBadRule;
      lineex_rule_message(iout, "Undefined upper side extrapolation parmeter", "IEXU = ", iexu);
      return;
  }
}

void INTERPOLATE_WITH_ORIGIN(const float* xx, const float* yy, int32_t n, float x, float yl,
                             float yu, int32_t iexl, int32_t iexu, float& y) {
  if (n < 1) {
    // Nothing tabulated: the line through the origin alone.
    y = 0.0f;
    return;
  }
  // Linear extrapolation of a one-point table holds its value instead of reading past it.
  if (n < 2 && iexl == kEndLinear) iexl = kEndHoldValue;
  if (n < 2 && iexu == kEndLinear) iexu = kEndHoldValue;
  int32_t j = 0;
  LOCATE_IN_TABLE(xx, n, x, j);
  if (j > 0 && j < n) {
    y = two_point(xx[j - 1], yy[j - 1], xx[j], yy[j], x);
  } else if (j == 0) {
    switch (iexl) {
      case kEndLinear: y = two_point(xx[0], yy[0], xx[1], yy[1], x); break;
      case kEndHoldValue: y = yy[0]; break;
      case kEndGivenValue: y = yl; break;
      default: y = xx[0] <= 0.0f ? yl : two_point(0.0f, 0.0f, xx[0], yy[0], x); break;
    }
  } else {
    switch (iexu) {
      case kEndLinear: y = two_point(xx[n - 2], yy[n - 2], xx[n - 1], yy[n - 1], x); break;
      case kEndHoldValue: y = yy[n - 1]; break;
      case kEndGivenValue: y = yu; break;
      default: y = xx[n - 1] >= 0.0f ? yu : two_point(xx[n - 1], yy[n - 1], 0.0f, 0.0f, x); break;
    }
  }
}

float CABLE_WRAP_ANGLE(float a) {
  float r = std::fmod(a, kCableTwoPi);
  if (r > kCablePi) r -= kCableTwoPi;
  if (r < -kCablePi) r += kCableTwoPi;
  return r;
}

float CABLE_ANGLE_0_2PI(float a) {
  if (std::fabs(a) > kCablePi) a = CABLE_WRAP_ANGLE(a);
  if (a < 0.0f) a += kCableTwoPi;
  return a;
}

int32_t CABLE_QUADRANT(float a) {
  const float r = CABLE_ANGLE_0_2PI(a);
  if (r < kCableHalfPi) return 1;
  if (r < kCablePi) return 2;
  if (r >= kCableThreeHalvesPi) return 4;
  return 3;
}

void CABLE_SAME_SIGN(float& a, float& b) {
  if (a * b >= 0.0f) return;
  if (a < 0.0f) a += kCableTwoPi;
  if (b < 0.0f) b += kCableTwoPi;
}

float CABLE_ANGLE_DIFF(float a, float b) {
  CABLE_SAME_SIGN(a, b);
  return CABLE_WRAP_ANGLE(a - b);
}

void CABLE_UNIT_VECTOR(float a, float* pair) {
  pair[0] = std::cos(a);
  pair[1] = std::sin(a);
}

float CABLE_DOT2(const float* p, const float* q) { return p[0] * q[0] + p[1] * q[1]; }

}  // namespace vork
