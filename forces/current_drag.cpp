// The cross-flow strip model of the quadratic current force.
#include "forces/current_drag.h"

#include <cmath>

#include "forces/current_forces.h"
#include "core/integration.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "core/geometry.h"

namespace vork {

namespace {

constexpr int32_t kDofs = 6;

// The normalising direction of the sway coefficient: dir kept kStripDirectionMargin away from
// 0, pi and 2 pi.
float away_from_axis(float dir) {
  // With a margin of 0.1, a direction of 0.05 becomes 0.1 and one of 3.1 becomes about 3.04. The
  // result stays on its own side of pi, and pi itself goes to the lower side. The caller divides
  // by the squared sine, which is zero on the axes.
  const float m = kStripDirectionMargin;
  if (dir < m) return m;
  if (dir >= kPi - m && dir <= kPi) return kPi - m;
  if (dir > kPi && dir <= kPi + m) return kPi + m;
  if (dir > kTwoPi - m) return kTwoPi - m;
  return dir;
}

// The diagnostic block of a direction outside the table; the evaluation goes on.
void dump_strip_inputs(float dir, float speed, float rotvel, int32_t n, const float* cof,
                       int32_t imeth, int32_t imodel, int32_t lpu) {
  int32_t st = 0;
  TRACE_ENTER("DRAGF2", lpu);
  DUMP_REAL("RELVEL", speed, lpu, st);
  DUMP_REAL("RELDIR", dir, lpu, st);
  DUMP_REAL("ROTVEL", rotvel, lpu, st);
  DUMP_REAL("COF(1)", cof[0], lpu, st);
  DUMP_REAL("COF(2)", cof[1], lpu, st);
  DUMP_REAL("COF(3)", cof[2], lpu, st);
  DUMP_INT("NDIR  ", n, lpu, st);
  DUMP_INT("IMETH ", imeth, lpu, st);
  DUMP_INT("IMODEL", imodel, lpu, st);
  const float* table = cof + 3;
  DUMP_REAL_ARRAY("DIR   ", table, n, lpu, st);
  static const char* const kColumns[kDofs] = {"COF1  ", "COF2  ", "COF3  ",
                                              "COF4  ", "COF5  ", "COF6  "};
  // Block 0 after the three scalars holds the directions, so coefficient column j + 1 starts n *
  // (j + 1) values in.
  for (int32_t j = 0; j < kDofs; ++j)
    DUMP_REAL_ARRAY(FCStr(kColumns[j], 6), table + static_cast<int64_t>(n) * (j + 1), n, lpu, st);
}

}  // namespace

bool drag_work_fits(int32_t n, int32_t nwork, int32_t lpu) {
  // The product is formed in 64 bits so that a large n cannot overflow the test.
  if (static_cast<int64_t>(nwork) >= 2 * static_cast<int64_t>(n)) return true;
  fio::blank(lpu, 2);
  fio::Rec r;
  r.X(1).A("*** ERROR, DIMENSION OF HELP ARRAY IS ").I(nwork, 6).A(" SHOULD BE ").I(2 * n, 6);
  fio::put(lpu, r);
  return false;
}

bool drag_directions_ascending(int32_t n, const float* table) {
  // The negated comparison also refuses equal neighbours and NaN. A table of one direction or none
  // passes.
  for (int32_t k = 0; k + 1 < n; ++k)
    if (!(table[k + 1] - table[k] > 0.0f)) return false;
  return true;
}

void drag_coefficient(int32_t n, const float* table, int32_t imeth, int32_t j, float dir,
                      float* work, float& value, int32_t lpu, int32_t& status, bool ordered) {
  // Column 0 would be the directions themselves; with n = 4, column 2 starts at index 8.
  const float* column = table + static_cast<int64_t>(n) * j;
  if (imeth == kDragLinear) {
    int32_t check = ordered ? 1 : 0;
    LININT(column, &value, table, &dir, n, 1, check, lpu, status);
  } else if (imeth == kDragSpline) {
    float d2first = 0.0f, d2last = 0.0f, deriv[2];
    SPLIN3(n, n, table, column, work, d2first, d2last, 1, 0.0f, 0.0f, -1, 1, 1, &dir, &value,
           deriv, lpu, status);
  } else {
    fio::blank(lpu);
    fio::Rec r;
    r.X(1).A("*** ERROR, ILLEGAL INTERPOLATION METHOD IMETH =").I(imeth, 6);
    fio::put(lpu, r);
    // value is left unwritten here, so callers must look at status before using it.
    status = -1;
  }
}

void drag_coefficients(int32_t n, const float* table, int32_t imeth, int32_t m, float dir,
                       float* work, float* values, int32_t lpu, int32_t& status) {
  // An unordered linear table does not take the shortcut below; it goes column by column, where
  // the interpolation refuses it.
  const bool ordered = drag_directions_ascending(n, table);
  if (imeth == kDragLinear && ordered) {
    LININT_COLUMNS(table, table + n, n, m, dir, values);
    return;
  }
  // The loop stops at the first failure, and the remaining values keep what the caller put there.
  for (int32_t j = 1; j <= m && status >= 0; ++j)
    drag_coefficient(n, table, imeth, j, dir, work, values[j - 1], lpu, status, ordered);
}

// This integrates w squared and -x w squared term by term and leaves the sign of w to the caller.
// With a = b = 50, v = 1 and r = 0.01, f is 100 + 8.33 = 108.33 and m is -1666.7.
void STRIP_INTEGRAL_NO_SIGN_CHANGE(double a, double b, double v, double r, double& f, double& m) {
  const double a3b3 = a * a * a + b * b * b;
  f = a3b3 * r * r / 3.0 + (a + b) * v * v + r * v * (b * b - a * a);
  m = (a * a - b * b) * v * v / 2.0 - 2.0 * a3b3 * v * r / 3.0 +
      (a * a * a * a - b * b * b * b) * r * r / 4.0;
}

// The integral is split at the zero x = -v / r and the two parts are subtracted, written for r >
// 0; the caller supplies the sign for r < 0. In still water with a = b = 50 and r = 0.1, f is 0
// and m is -31250, a moment against the turn.
void STRIP_INTEGRAL_SIGN_CHANGE(double a, double b, double v, double r, double& f, double& m) {
  f = (b * b * b - a * a * a) * r * r / 3.0 + (b - a) * v * v + v * (a * a + b * b) * r +
      2.0 * v * v * v / (3.0 * r);
  m = 2.0 * (a * a * a - b * b * b) * v * r / 3.0 - (a * a + b * b) * v * v / 2.0 -
      (a * a * a * a + b * b * b * b) * r * r / 4.0 + v * v * v * v / (6.0 * r * r);
}

void CROSSFLOW_STRIP_INTEGRAL(float a, float l, float u, float dir, float r, float c, float& fs,
                              float& ms) {
  // Double precision is used because the closed forms subtract third and fourth powers of the
  // lengths.
  const double da = a, db = static_cast<double>(l) - a, dr = r;
  const double v = static_cast<double>(u) * std::sin(dir);
  // The flow keeps its sign over the hull when it does so at the end it falls towards: the aft
  // end -a when r and v are of one sign, the fore end b otherwise.
  const double av = std::fabs(v);
  const bool same_sign = v >= 0.0 ? dr >= 0.0 : dr <= 0.0;
  // For r = 0 both products are zero, so the test holds and the sign-change form, which divides by
  // r, is not reached.
  const bool keeps_sign = same_sign ? std::fabs(dr * da) <= av : std::fabs(dr * db) <= av;
  double f = 0.0, m = 0.0, sign = 1.0;
  if (keeps_sign) {
    STRIP_INTEGRAL_NO_SIGN_CHANGE(da, db, v, dr, f, m);
    sign = v < 0.0 ? -1.0 : 1.0;
  } else {
    STRIP_INTEGRAL_SIGN_CHANGE(da, db, v, dr, f, m);
    // Forward of the zero w has the sign of r, so r and not v orients the split integral.
    sign = dr < 0.0 ? -1.0 : 1.0;
  }
  fs = static_cast<float>(sign * c * f);
  ms = static_cast<float>(sign * c * m);
}

void DRAGF2(float& dir, float speed, float rotvel, int32_t n, const float* cof, int32_t imeth,
            int32_t imodel, float* result, float* work, int32_t nwork, int32_t iyaw, int32_t lpu,
            int32_t& ierr) {
  // Clearing first means that each error return below leaves six zero forces.
  for (int32_t j = 0; j < kDofs; ++j) result[j] = 0.0f;
  const float* table = cof + 3;
  // The n > 0 test guards the read of the last direction.
  if (n > 0 && (dir < table[0] || dir > table[n - 1]))
    dump_strip_inputs(dir, speed, rotvel, n, cof, imeth, imodel, lpu);
  int32_t status = 0;
  CHKDIR(n, table, dir, kDragDirectionTolerance, kStripMaxDirectionStep, lpu, status);
  if (traced_error_exit(status < 0, "DRAGF2", 100, lpu, ierr)) return;
  if (imeth == kDragSpline && !drag_work_fits(n, nwork, lpu)) {
    traced_error_exit(true, "DRAGF2", 200, lpu, ierr);
    return;
  }
  // The length divides the sway coefficient further down; the negated form rejects NaN as well.
  if (!(cof[1] > 0.0f)) {
    fio::blank(lpu);
    fio::put(lpu, " *** ERROR, HULL LENGTH OF THE STRIP MODEL IS NOT POSITIVE");
    traced_error_exit(true, "DRAGF2", 250, lpu, ierr);
    return;
  }
  float coef[kDofs] = {};
  const bool ordered = drag_directions_ascending(n, table);
  drag_coefficients(n, table, imeth, kDofs, dir, work, coef, lpu, status);
  float yaw_beam = 0.0f;
  if (status >= 0)
    drag_coefficient(n, table, imeth, 6, kHalfPi, work, yaw_beam, lpu, status, ordered);
  float sway = 0.0f;
  if (status >= 0) {
    // A switch of 1 takes the pi/2 coefficient, and 2 takes the normalised one.
    if (cof[0] > kStripModelOff && cof[0] < kStripSwayAtBeam) {
      drag_coefficient(n, table, imeth, 2, kHalfPi, work, sway, lpu, status, ordered);
    } else {
      const float d = away_from_axis(dir);
      drag_coefficient(n, table, imeth, 2, d, work, sway, lpu, status, ordered);
      // Dividing by the squared sine refers the coefficient to the transverse speed instead of the
      // full speed. At d = pi/6 a table value of -0.2 gives 0.2 / 0.25 = 0.8; the sign is dropped
      // because the integral takes its own from sin(dir).
      const float s = std::sin(d);
      sway = std::fabs(sway / (s * s));
    }
  }
  // One test covers all the interpolations, since each later one is skipped once status is
  // negative.
  if (traced_error_exit(status < 0, "DRAGF2", 300, lpu, ierr)) return;
  // Subtracting the beam value times the sine makes the table's share vanish at pi/2, leaving the
  // moment there to the strip integral.
  const float yaw = coef[5] - std::sin(dir) * yaw_beam;
  float fs = 0.0f, ms = 0.0f;
  // Dividing by the length spreads the coefficient over the hull: without yaw rate the integral is
  // L v |v|, so fs is sway * v |v|.
  CROSSFLOW_STRIP_INTEGRAL(cof[2], cof[1], speed, dir, rotvel, sway / cof[1], fs, ms);
  // This factor does not touch the strip force and moment, which stay quadratic for either imodel.
  const float v = imodel == 1 ? speed : speed * speed;
  result[0] = v * coef[0];
  result[1] = fs;
  result[2] = v * coef[2];
  result[3] = v * coef[3];
  result[4] = v * coef[4];
  result[5] = iyaw == 1 ? v * yaw + ms : ms;
}

}  // namespace vork
