// Thrust limitation after the allocation.
#include "forces/thrust_limitation.h"

#include <cmath>

#include "forces/thrust_allocation.h"
#include "forces/thrusters.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "platform/fio/put.h"
#include "qob/lapack.h"

namespace vork {

namespace {

// Holds an allocated set of thrusts within what the thrusters can give and out of their barred
// direction sectors. LIMIT_MAGN clamps thrusts beyond their limits and shares the rest of the
// demand over the thrusters still free, working on force components and reading the matrix and
// weights ALLINI left in the work array. LIMIT_DIR handles a steerable thruster that points into a
// sector: it repeats the allocation and LIMIT_MAGN with that thruster fixed along each sector edge
// and keeps the better result. Both take the work array with the leading dimension it was filled
// with, and both report failure through IERR.
constexpr int32_t kMaxComponents = 2 * kMaxThrustersPerBody;
constexpr int32_t kRudderCoefficient = 31;
// Slightly below 1, so that single-precision rounding in the solve does not make a fully met
// demand count as short.
constexpr float kFullDemand = 1.0f - 1e-5f;

bool two_components(int32_t type) { return type >= kFirstRotatableThruster; }

const int32_t* ints_of(const int32_t* kthr, const int32_t* kthr_ptr, int32_t j) {
  return kthr + (kthr_ptr[j] - 1);
}
const float* reals_of(const float* rthr, const int32_t* rthr_ptr, int32_t j) {
  return rthr + (rthr_ptr[j] - 1);
}

// The sector table of a thruster: NSEC starts from word 27 + 3 NDIR, then the ends.
const float* sectors(const int32_t* k, const float* r) {
  return r + (kThrEfficiencyTable - 1) + 3 * k[kThrDirections - 1];
}
bool inside_a_sector(const int32_t* k, const float* r, float angle) {
  const int32_t nsec = k[kThrSectors - 1];
  const float* s = sectors(k, r);
  for (int32_t i = 0; i < nsec; ++i) {
    bool inside = false;
    float nearer = 0.0f;
    ANGLE_IN_SECTOR(angle, s[i], s[nsec + i], inside, nearer);
    if (inside) return true;
  }
  return false;
}
// Inverse of rudder_direction: with coefficient 0.5, a rudder angle of 0.4 gives the force
// direction atan(0.2) = 0.197, and tan(0.197) / 0.5 gives 0.4 back. The tangent repeats every half
// turn, so opposite force directions map to the same rudder angle.
float rudder_angle(const float* r, float dir) { return std::tan(dir) / r[kRudderCoefficient - 1]; }
float rudder_direction(const float* r, float angle) {
  return std::atan(r[kRudderCoefficient - 1] * angle);
}

}  // namespace

// Inverse of THRUST_FROM_COMPONENTS, and dependent on the type stored in the record at the time of
// the call. A rotatable thruster with 100 at 30 degrees gives (86.6, 50); any other keeps its
// signed thrust in the first component and 0 in the second.
void THRUST_COMPONENTS(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                       const int32_t* rthr_ptr, int32_t nt, const float* thrust,
                       const float* dir, float* f) {
  (void)rthr;
  (void)rthr_ptr;
  for (int32_t j = 0; j < nt; ++j) {
    if (two_components(ints_of(kthr, kthr_ptr, j)[kThrType - 1])) {
      f[2 * j] = thrust[j] * std::cos(dir[j]);
      f[2 * j + 1] = thrust[j] * std::sin(dir[j]);
    } else {
      f[2 * j] = thrust[j];
      f[2 * j + 1] = 0.0f;
    }
  }
}

// Sector bounds of a rudder thruster are rudder angles, so the force direction is converted before
// the test. Returns -1 inside a sector, 0 outside or for other types.
int32_t RUDDER_SECTOR_TEST(const int32_t* kthr, const float* rthr, float dir) {
  if (!rudder_thruster(kthr[kThrType - 1])) return 0;
  return inside_a_sector(kthr, rthr, rudder_angle(rthr, dir)) ? -1 : 0;
}

// Example: two equal surge thrusters share a demand of 100 as 50 and 50. If the first has a
// maximum of 30 it is held there, the residual 70 goes to the second, and the next round tests
// that 70 against its own limit. On an error return thrust, dir and fraction are not written.
void LIMIT_MAGN(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                const int32_t* rthr_ptr, int32_t nt, const float* tau, int32_t n,
                const float* work, float* thrust, float* dir, const int32_t* dof,
                float& fraction, int32_t lpu, int32_t& ierr) {
  if (nt > kMaxThrustersPerBody) {
    fio::put(lpu, " LIMIT_MAGN: To little local memory");
    ierr = -1;
    return;
  }
  const float* a = work + (allocation_matrix_word(n) - 1);
  const float* w = work + (allocation_weight_word(n) - 1);
  float f[kMaxComponents];
  bool held[kMaxThrustersPerBody] = {};
  THRUST_COMPONENTS(kthr, rthr, kthr_ptr, rthr_ptr, nt, thrust, dir, f);
  // A held thruster is not released, so a round that goes on to solve has marked at least one
  // more. nt + 1 rounds therefore suffice, the last one finding nothing left to mark.
  for (int32_t round = 0; round <= nt; ++round) {
    // Hold every unmarked thruster beyond its limit at the limit.
    bool marked = false;
    for (int32_t j = 0; j < nt; ++j) {
      if (held[j]) continue;
      const float* r = reals_of(rthr, rthr_ptr, j);
      const float fmin = r[kThrMinimum - 1], fmax = r[kThrMaximum - 1];
      float* c = f + 2 * j;
      if (two_components(ints_of(kthr, kthr_ptr, j)[kThrType - 1])) {
        const float t = std::hypot(c[0], c[1]);
        if (t <= fmax) continue;
        // Both components shrink by the same factor, which keeps the direction: (60, 80) with a
        // maximum of 50 becomes (30, 40). The minimum is not applied to these types.
        c[0] *= fmax / t;
        c[1] *= fmax / t;
      } else {
        if (c[0] >= fmin && c[0] <= fmax) continue;
        c[0] = std::fmin(std::fmax(c[0], fmin), fmax);
      }
      held[j] = marked = true;
    }
    if (!marked) break;
    // The rest of the demand over the free thrusters: f = W A^T lambda, M lambda = residual.
    float m[9] = {}, res[3];
    // The residual starts from the full demand in each round, because the held set has grown and
    // the free forces are solved anew instead of corrected.
    for (int32_t i = 0; i < 3; ++i) res[i] = dof[i] != 0 ? tau[i] : 0.0f;
    bool free_weight = false;
    for (int32_t c = 0; c < 2 * nt; ++c) {
      const float* col = a + 3 * c;
      if (held[c / 2]) {
        for (int32_t i = 0; i < 3; ++i)
          if (dof[i] != 0) res[i] -= col[i] * f[c];
        continue;
      }
      if (w[c] > 0.0f) free_weight = true;
      for (int32_t i = 0; i < 3; ++i)
        for (int32_t k = 0; k < 3; ++k) m[i + 3 * k] += col[i] * w[c] * col[k];
    }
    // With no weight left among the free thrusters the matrix would be zero and the solve would
    // fail; the clamped forces then stand as the result.
    if (!free_weight) break;
    // A DOF that is not allocated gets a unit row and a zero right-hand side, so its multiplier
    // comes out 0 and the matrix stays invertible.
    for (int32_t i = 0; i < 3; ++i) {
      if (dof[i] != 0) continue;
      for (int32_t k = 0; k < 3; ++k) m[i + 3 * k] = m[k + 3 * i] = 0.0f;
      m[4 * i] = 1.0f;
    }
    const int three = 3, one = 1;
    int info = 0;
    // The solution overwrites res, which from here on holds the multipliers. A nonzero info means
    // the free thrusters cannot act in some combination of the allocated DOFs.
    sposv_("L", &three, &one, m, &three, res, &three, &info);
    if (info != 0) {
      fio::put(lpu, " *** SINGULAR MATRIX: RR ***");
      traced_error_exit(true, "LIMIT_MAGN", 1000, lpu, ierr);
      return;
    }
    for (int32_t c = 0; c < 2 * nt; ++c) {
      if (held[c / 2]) continue;
      const float* col = a + 3 * c;
      f[c] = w[c] * (col[0] * res[0] + col[1] * res[1] + col[2] * res[2]);
    }
  }
  // The fraction of the demand delivered, the smallest over the demanded DOFs.
  fraction = 1.0f;
  // Demand (100, 50, 0) met with (80, 45, 0) gives 0.8 and 0.9, hence 0.8. A zero demand is
  // skipped to avoid the division, a force against the demand counts as 0, and no demand at all
  // leaves 1.
  for (int32_t i = 0; i < 3; ++i) {
    if (dof[i] == 0 || tau[i] == 0.0f) continue;
    float d = 0.0f;
    for (int32_t c = 0; c < 2 * nt; ++c) d += a[3 * c + i] * f[c];
    fraction = std::fmin(fraction, std::fmax(d / tau[i], 0.0f));
  }
  fraction = std::fmin(fraction, 1.0f);
  THRUST_FROM_COMPONENTS(kthr, rthr, kthr_ptr, rthr_ptr, nt, f, dir, thrust);
}

// Leaves thrust and dir as they came when no rotatable thruster has sectors or its direction lies
// outside them. More than one such thruster is an error, since only a single one is tried along
// its edges.
void LIMIT_DIR(int32_t* kthr, float* rthr, const int32_t* kthr_ptr, const int32_t* rthr_ptr,
               int32_t nt, int32_t n, const float* tau, float* thrust, float* dir, float* work,
               const int32_t* dof, int32_t lpu, int32_t& ierr) {
  if (nt > kMaxThrustersPerBody) {
    fio::put(lpu, "LIMIT_DIR");
    fio::put(lpu, " Too little local space (MTHR) reserved");
    ierr = -1;
    return;
  }
  int32_t js = -1;
  for (int32_t j = 0; j < nt; ++j) {
    const int32_t* k = ints_of(kthr, kthr_ptr, j);
    if (!two_components(k[kThrType - 1]) || k[kThrSectors - 1] <= 0) continue;
    if (js >= 0) {
      traced_error_exit(true, "LIMIT_DIR", 8000, lpu, ierr);
      return;
    }
    js = j;
  }
  if (js < 0) return;
  int32_t* ks = kthr + (kthr_ptr[js] - 1);
  float* rs = rthr + (rthr_ptr[js] - 1);
  const bool is_rudder = rudder_thruster(ks[kThrType - 1]);
  const float angle = is_rudder ? rudder_angle(rs, dir[js]) : dir[js];
  if (!inside_a_sector(ks, rs, angle)) return;
  // The sector holding the direction and its two edges.
  const int32_t nsec = ks[kThrSectors - 1];
  const float* s = sectors(ks, rs);
  int32_t sector = 0;
  for (int32_t i = 0; i < nsec; ++i) {
    bool inside = false;
    float nearer = 0.0f;
    ANGLE_IN_SECTOR(angle, s[i], s[nsec + i], inside, nearer);
    if (inside) sector = i;
  }
  const int32_t type = ks[kThrType - 1];
  const float own_dir = rs[kThrDirection - 1];
  float best_t[kMaxThrustersPerBody], best_d[kMaxThrustersPerBody];
  float best_fraction = -1.0f, best_cost = 1e20f;
  for (const float edge : {s[sector], s[nsec + sector]}) {
    // The thruster fixed along the edge: allocation, then its limitation.
    ks[kThrType - 1] = 1;
    rs[kThrDirection - 1] = is_rudder ? rudder_direction(rs, edge) : edge;
    for (int64_t i = 0; i < 8 * static_cast<int64_t>(n); ++i) work[i] = 0.0f;
    int32_t st = 0;
    float t[kMaxThrustersPerBody], d[kMaxThrustersPerBody], fraction = 0.0f;
    ALLINI(kthr, rthr, kthr_ptr, rthr_ptr, nt, n, dof, work + (allocation_inverse_word(n) - 1),
           work + (allocation_matrix_word(n) - 1), work + (allocation_weight_word(n) - 1), lpu,
           st);
    // A positive status from ALLINI only reports an unreachable direction, so the trial goes on
    // with it cleared; a negative one skips the remaining steps.
    if (st >= 0) {
      st = 0;
      ALLOC_THR(kthr, rthr, kthr_ptr, rthr_ptr, nt, n, work + (allocation_inverse_word(n) - 1),
                tau, work, lpu, st);
    }
    for (int32_t j = 0; j < nt; ++j) t[j] = work[2 * j], d[j] = work[2 * j + 1];
    if (st >= 0) LIMIT_MAGN(kthr, rthr, kthr_ptr, rthr_ptr, nt, tau, n, work, t, d, dof,
                            fraction, lpu, st);
    float f[kMaxComponents];
    // Must run before the type is restored, so that the components follow the same one-component
    // form as the trial's matrix and weights.
    THRUST_COMPONENTS(kthr, rthr, kthr_ptr, rthr_ptr, nt, t, d, f);
    ks[kThrType - 1] = type;
    rs[kThrDirection - 1] = own_dir;
    if (st < 0) {
      traced_error_exit(true, "LIMIT_DIR", 8100, lpu, ierr);
      return;
    }
    const float* w = work + (allocation_weight_word(n) - 1);
    // The weighted effort the least squares minimises. Components with zero weight are left out,
    // which also avoids dividing by zero.
    float cost = 0.0f;
    for (int32_t c = 0; c < 2 * nt; ++c)
      if (w[c] > 0.0f) cost += f[c] * f[c] / w[c];
    // The larger delivered fraction wins; effort decides only when both edges meet the demand.
    // Fractions 0.7 and 0.9 choose the second edge whatever its cost, while 1.0 and 1.0 with costs
    // 12 and 9 choose it for the lower cost. The starting value -1 lets the first edge in.
    const bool better = fraction > best_fraction + 1e-6f ||
                        (fraction >= kFullDemand && best_fraction >= kFullDemand &&
                         cost < best_cost);
    if (!better) continue;
    best_fraction = fraction;
    best_cost = cost;
    for (int32_t j = 0; j < nt; ++j) {
      best_t[j] = t[j], best_d[j] = d[j];
    }
    // The thruster held along the edge keeps that edge as its direction.
    best_d[js] = is_rudder ? rudder_direction(rs, edge) : edge;
  }
  for (int32_t j = 0; j < nt; ++j) thrust[j] = best_t[j], dir[j] = best_d[j];
}

}  // namespace vork
