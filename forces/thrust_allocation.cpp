// Thrust allocation by weighted least squares.
#include "forces/thrust_allocation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "forces/thrusters.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/matrix_inverse.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "sysfil/dp_system.h"

namespace vork {

namespace {

constexpr int32_t kMaxComponents = 2 * kMaxThrustersPerBody;
// The total thrust of the turning thrusters, over what the demand needs of them, beyond which
// the share among them that cancels fades.
constexpr double kCancellingShare = 2.0;

struct AllocationMemory {
  bool warned = false;      // the unreachable-direction warning is written once per run
  bool total_said = false;  // and the cut to the total thrust limit
  AllocationShortfall shortfall;
};

using Thruster = ThrusterRecord<const int32_t>;
// Thruster j (from 1) of the body, from its lists of record starts.
Thruster thruster(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                  const int32_t* rthr_ptr, int32_t j) {
  return Thruster(kthr + (kthr_ptr[j - 1] - 1), rthr + (rthr_ptr[j - 1] - 1));
}

void too_many_thrusters(int32_t lpu) {
  fio::put(lpu, "     *** ERROR ***");
  fio::Rec r;
  r.X(8).A("Routine: ").A("ALLINI").A(" Max. number of thrusters =").I(kMaxThrustersPerBody, 3);
  fio::put(lpu, r);
}

// Eigenvalues and eigenvectors (columns of v) of the symmetric 3 x 3 matrix s by cyclic Jacobi
// rotations; s is overwritten.
void symmetric_eigen(double s[3][3], double v[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = s[0][1] * s[0][1] + s[0][2] * s[0][2] + s[1][2] * s[1][2];
    const double diag = s[0][0] * s[0][0] + s[1][1] * s[1][1] + s[2][2] * s[2][2];
    if (off <= 1e-30 * diag || off == 0.0) return;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (s[p][q] == 0.0) continue;
        const double theta = (s[q][q] - s[p][p]) / (2.0 * s[p][q]);
        const double t =
            (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
        for (int k = 0; k < 3; ++k) {  // columns p, q of s
          const double skp = s[k][p], skq = s[k][q];
          s[k][p] = c * skp - sn * skq;
          s[k][q] = sn * skp + c * skq;
        }
        for (int k = 0; k < 3; ++k) {  // rows p, q
          const double spk = s[p][k], sqk = s[q][k];
          s[p][k] = c * spk - sn * sqk;
          s[q][k] = sn * spk + c * sqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - sn * vkq;
          v[k][q] = sn * vkp + c * vkq;
        }
      }
    }
  }
}

// The (pseudo-)inverse of the normal matrix m (3 x 3 by columns) over the allocated DOFs; the
// rows and columns of the others are zero. The matrix is first scaled to a unit diagonal; a zero
// diagonal term is an unreachable DOF. Returns the rank reached over the
// number of allocated DOFs (both out).
void normal_inverse(const float* m, const int32_t* dof, float* minv, int32_t& rank,
                    int32_t& allocated) {
  double d[3], s[3][3];
  allocated = 0;
  for (int i = 0; i < 3; ++i)
    if (dof[i] != 0) ++allocated;
  const double det = scaled_normal_determinant(m, dof, d, s);
  for (int i = 0; i < 9; ++i) minv[i] = 0.0f;
  double inv[3][3];
  if (det >= kClearDeterminant) {
    inv[0][0] = (s[1][1] * s[2][2] - s[1][2] * s[2][1]) / det;
    inv[0][1] = (s[0][2] * s[2][1] - s[0][1] * s[2][2]) / det;
    inv[0][2] = (s[0][1] * s[1][2] - s[0][2] * s[1][1]) / det;
    inv[1][1] = (s[0][0] * s[2][2] - s[0][2] * s[2][0]) / det;
    inv[1][2] = (s[0][2] * s[1][0] - s[0][0] * s[1][2]) / det;
    inv[2][2] = (s[0][0] * s[1][1] - s[0][1] * s[1][0]) / det;
    inv[1][0] = inv[0][1], inv[2][0] = inv[0][2], inv[2][1] = inv[1][2];
    rank = 0;
    for (int i = 0; i < 3; ++i) rank += d[i] != 0.0 ? 1 : 0;
  } else {
    for (int i = 0; i < 3; ++i)
      if (d[i] == 0.0) s[i][i] = 0.0;
    double v[3][3];
    symmetric_eigen(s, v);
    double lmax = 0.0;
    for (int k = 0; k < 3; ++k) lmax = std::fmax(lmax, s[k][k]);
    rank = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) inv[i][j] = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double l = s[k][k];
      if (!(l > kUnreachableDirection * lmax) || lmax <= 0.0) continue;
      ++rank;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inv[i][j] += v[i][k] * v[j][k] / l;
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      minv[3 * j + i] = d[i] == 0.0 || d[j] == 0.0 ? 0.0f
                                                   : static_cast<float>(d[i] * inv[i][j] * d[j]);
}

// a - b brought into [-pi, pi].
float angle_between(float a, float b) { return std::remainder(a - b, kTwoPi); }

// A commanded thrust t within the thruster's dead band (DBAND times its thrust range), which
// neither turns it nor counts as a force it is asked for.
bool within_dead_band(const Thruster& r, float t) { return t <= r.dead_band(); }

void follow_present_directions(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                               const int32_t* rthr_ptr, int32_t nt, float h, float* pairs);

// The force and moment (fx, fy [F], mz [F L] about the body origin, body axes) that the
// thrusters give this step for the result pairs, after their rate, dead band and turning; the
// largest distance of a thruster from the origin [L] into `lever`.
void reached_force(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                   const int32_t* rthr_ptr, int32_t nt, const float* pairs, float h, double* force,
                   double& lever, int32_t lpu, int32_t& ierr) {
  force[0] = force[1] = force[2] = 0.0;
  lever = 0.0;
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (!r.intact()) continue;
    float t = 0.0f, a = 0.0f;
    reached_by_dynamics(r.ints(), r.reals(), pairs[2 * j - 2], pairs[2 * j - 1], h, t, a, lpu,
                        ierr);
    const double x = r.position(0), y = r.position(1);
    force[0] += t * std::cos(a);
    force[1] += t * std::sin(a);
    force[2] += t * (x * std::sin(a) - y * std::cos(a));
    lever = std::max(lever, std::hypot(x, y));
  }
}

// What the force components f (2 nt; the held thrusters at no thrust where they point) leave
// of the demand tau this step, once the thrusters turn towards them and ramp: the force short
// [F] plus the moment short over the largest lever [F L / L], over the allocated DOFs.
double step_shortfall(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                      const int32_t* rthr_ptr, int32_t nt, const float* f, const bool* held,
                      const float* tau, const int32_t* dof, float h, int32_t lpu) {
  float dir[kMaxThrustersPerBody], thrust[kMaxThrustersPerBody], pairs[kMaxComponents];
  THRUST_FROM_COMPONENTS(kthr, rthr, kthr_ptr, rthr_ptr, nt, f, dir, thrust);
  for (int32_t j = 0; j < nt; ++j) {
    pairs[2 * j] = thrust[j];
    pairs[2 * j + 1] = held[j] ? thruster(kthr, rthr, kthr_ptr, rthr_ptr, j + 1)[kThrDirection]
                               : dir[j];
  }
  follow_present_directions(kthr, rthr, kthr_ptr, rthr_ptr, nt, h, pairs);
  double given[3], lever = 0.0;
  int32_t st = 0;
  reached_force(kthr, rthr, kthr_ptr, rthr_ptr, nt, pairs, h, given, lever, lpu, st);
  const double ex = dof[0] != 0 ? tau[0] - given[0] : 0.0;
  const double ey = dof[1] != 0 ? tau[1] - given[1] : 0.0;
  const double em = dof[2] != 0 ? tau[2] - given[2] : 0.0;
  return std::hypot(ex, ey) + (lever > 0.0 ? std::fabs(em) / lever : 0.0);
}

// In the time domain the solution nearest the thrusters' present forces: the least-squares
// correction of those forces onto the demand tau, f = f0 + P (tau - A f0) with f0 the present
// force components of the turning thrusters (types 4 to 7; their thrust along their direction)
// and 0 for the others, into the result pairs. The correction lies in the range of the
// configuration, so what the thrusters give beyond the demand among themselves (a share that
// cancels) stays as it stands: a thruster whose share of a changing demand passes through zero
// is kept off zero where the others' present forces can serve, instead of being sent half round.
// Grown beyond use, that share fades (below). A body without turning thrusters gets P tau, the plain least squares.
void allocate_about_present_forces(const int32_t* kthr, const float* rthr,
                                   const int32_t* kthr_ptr, const int32_t* rthr_ptr, int32_t nt,
                                   int32_t n, const float* a, const float* p, const float* tau,
                                   float h, float* pairs) {
  VORK_CHECK(nt <= kMaxThrustersPerBody, "allocate_about_present_forces", "nt", nt);
  float f0[kMaxComponents] = {}, f[kMaxComponents] = {};
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (!r.steered()) continue;
    const float t = r[kThrThrust], al = r[kThrDirection];
    f0[2 * j - 2] = t * std::cos(al), f0[2 * j - 1] = t * std::sin(al);
  }
  float rest[3] = {tau[0], tau[1], tau[2]};
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t c = 0; c < 2 * nt; ++c) rest[i] -= a[3 * c + i] * f0[c];
  for (int32_t r = 0; r < 2 * nt; ++r)
    f[r] = f0[r] + p[r] * rest[0] + p[n + r] * rest[1] + p[2 * static_cast<int64_t>(n) + r] * rest[2];
  // The share that cancels (f - P tau, the part of f0 that gives no force) bridges a swing of
  // the demand, but grown beyond the thrust the demand itself needs (the plain solution's total
  // and the dead bands, twice over) it is two thrusters pushing against each other at a cost
  // and to no use where the thrusters turn half round within the step (a half turn then costs
  // no wait): there that share fades over their time from no to full thrust (TMIMA). Slower
  // turners keep it, as it spares them half turns.
  float range_time = 0.0f, slowest_turn = std::numeric_limits<float>::max(), plain[kMaxComponents] = {};
  double total = 0.0, least = 0.0;
  for (int32_t r = 0; r < 2 * nt; ++r)
    plain[r] = p[r] * tau[0] + p[n + r] * tau[1] + p[2 * static_cast<int64_t>(n) + r] * tau[2];
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (!r.steered()) continue;
    range_time = std::max(range_time, r[kThrRangeTime]);
    slowest_turn = std::min(slowest_turn, r[kThrTurnRate]);
    total += std::hypot(f[2 * j - 2], f[2 * j - 1]);
    least += std::hypot(plain[2 * j - 2], plain[2 * j - 1]) + r.dead_band();
  }
  if (total > kCancellingShare * least && range_time > 0.0f && slowest_turn > 0.0f &&
      kPi / slowest_turn <= h) {
    const float keep = std::max(0.0f, 1.0f - h / range_time);
    for (int32_t r = 0; r < 2 * nt; ++r) f[r] = plain[r] + keep * (f[r] - plain[r]);
  }
  float dir[kMaxThrustersPerBody], thrust[kMaxThrustersPerBody];
  THRUST_FROM_COMPONENTS(kthr, rthr, kthr_ptr, rthr_ptr, nt, f, dir, thrust);
  for (int32_t j = 0; j < nt; ++j) pairs[2 * j] = thrust[j], pairs[2 * j + 1] = dir[j];
}

// The correction of the present forces f0 onto the demand tau over the thrusters not `held`
// (weighted least squares over their components): f = f0 + W A^T M^-1 (tau - A f0) with the
// held thrusters' columns left out of M and their forces 0, into f. False where the free
// thrusters do not reach every allocated DOF.
bool correct_over_free(int32_t nt, const float* a, const float* w, const float* f0,
                       const float* tau, const int32_t* dof, const bool* held, float* f) {
  float m[9] = {}, res[3];
  for (int32_t i = 0; i < 3; ++i) res[i] = dof[i] != 0 ? tau[i] : 0.0f;
  for (int32_t c = 0; c < 2 * nt; ++c) {
    f[c] = held[c / 2] ? 0.0f : f0[c];
    const float* col = a + 3 * c;
    for (int32_t i = 0; i < 3; ++i) res[i] -= col[i] * f[c];
    if (held[c / 2]) continue;
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t k = 0; k < 3; ++k) m[i + 3 * k] += col[i] * w[c] * col[k];
  }
  float minv[9];
  int32_t rank = 0, allocated = 0;
  normal_inverse(m, dof, minv, rank, allocated);
  if (rank < allocated) return false;
  float lam[3];
  for (int32_t i = 0; i < 3; ++i)
    lam[i] = minv[i] * res[0] + minv[3 + i] * res[1] + minv[6 + i] * res[2];
  for (int32_t c = 0; c < 2 * nt; ++c) {
    if (held[c / 2]) continue;
    const float* col = a + 3 * c;
    f[c] += w[c] * (col[0] * lam[0] + col[1] * lam[1] + col[2] * lam[2]);
  }
  return true;
}

// A thruster that cannot push backwards (FMIN 0 or above) and is asked for a force more than a
// quarter turn from where it points would turn round, giving nothing for most of the turn. Where
// the other thrusters (within their largest thrusts) can meet the demand without it, it is held
// instead: it keeps its direction at no thrust and the others take its share. So the thrusters
// turn round only as far as the demand needs: once some point each way, a demand that swings to
// and fro (the yaw and sway correction and the sea's slow motion over a small mean force) is met
// by thrust alone, not by a half turn of every thruster at each swing.
void hold_thrusters_that_need_not_turn(const int32_t* kthr, const float* rthr,
                                       const int32_t* kthr_ptr, const int32_t* rthr_ptr,
                                       int32_t nt, const float* a, const float* w,
                                       const float* tau, const int32_t* dof, float h,
                                       float* pairs, int32_t lpu) {
  VORK_CHECK(nt <= kMaxThrustersPerBody, "hold_thrusters_that_need_not_turn", "nt", nt);
  float f0[kMaxComponents] = {}, f[kMaxComponents] = {}, trial[kMaxComponents] = {};
  bool held[kMaxThrustersPerBody] = {};
  for (int32_t j = 1; j <= nt; ++j) {
    const float t = pairs[2 * j - 2], th = pairs[2 * j - 1];
    if (thruster(kthr, rthr, kthr_ptr, rthr_ptr, j).steered())
      f0[2 * j - 2] = t * std::cos(th), f0[2 * j - 1] = t * std::sin(th);
    else
      f0[2 * j - 2] = t;
  }
  bool any = false;
  // What the thrusters leave of the demand this step with the holds so far (worked out when a
  // hold needs it; below 0 until then).
  for (int32_t c = 0; c < 2 * nt; ++c) f[c] = f0[c];
  double short_now = -1.0;
  double lever = 0.0;
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    lever = std::max(lever, std::hypot(double{r.position(0)}, double{r.position(1)}));
  }
  // The slack within which a hold counts as no worse (force and moment over the largest lever,
  // as step_shortfall measures).
  const double slack = kShortfallShare * (std::hypot(tau[0], tau[1]) +
                                          (lever > 0.0 ? std::fabs(tau[2]) / lever : 0.0));
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (!r.steered()) continue;
    const float t = pairs[2 * j - 2], th = pairs[2 * j - 1];
    if (r[kThrMinimum] < 0.0f || within_dead_band(r, t)) continue;
    if (std::cos(angle_between(th, r[kThrDirection])) >= 0.0f) continue;
    held[j - 1] = true;
    bool fits = correct_over_free(nt, a, w, f0, tau, dof, held, trial);
    for (int32_t k = 1; k <= nt && fits; ++k) {
      if (held[k - 1]) continue;
      const Thruster rk = thruster(kthr, rthr, kthr_ptr, rthr_ptr, k);
      const float tk = rk.steered() ? std::hypot(trial[2 * k - 2], trial[2 * k - 1])
                                    : std::fabs(trial[2 * k - 2]);
      if (tk > rk[kThrMaximum]) fits = false;
    }
    // A thruster that turns to its aim within the step costs no wait: it is not held where the
    // others, at their rates and turning speeds, would give less of the demand this step than
    // its turn does (they reach its share only seconds later). One that needs longer to turn is
    // held as before: the hold keeps the turns to those the demand needs.
    double short_held = -1.0;
    if (fits && std::fabs(angle_between(th, r[kThrDirection])) <= r[kThrTurnRate] * h) {
      held[j - 1] = false;
      if (short_now < 0.0)
        short_now = step_shortfall(kthr, rthr, kthr_ptr, rthr_ptr, nt, f, held, tau, dof, h, lpu);
      held[j - 1] = true;
      short_held = step_shortfall(kthr, rthr, kthr_ptr, rthr_ptr, nt, trial, held, tau, dof, h, lpu);
      fits = short_held <= short_now + slack;
    }
    if (!fits) {
      held[j - 1] = false;
      continue;
    }
    any = true;
    short_now = short_held;
    for (int32_t c = 0; c < 2 * nt; ++c) f[c] = trial[c];
  }
  if (!any) return;
  float dir[kMaxThrustersPerBody], thrust[kMaxThrustersPerBody];
  THRUST_FROM_COMPONENTS(kthr, rthr, kthr_ptr, rthr_ptr, nt, f, dir, thrust);
  for (int32_t j = 0; j < nt; ++j) {
    pairs[2 * j] = thrust[j];
    pairs[2 * j + 1] = held[j] ? thruster(kthr, rthr, kthr_ptr, rthr_ptr, j + 1)[kThrDirection]
                               : dir[j];
  }
}

// The turning thrusters (types 4 to 7) after the least-squares solution, over a time step h
// while they turn: each aims at the direction of its wanted force (thrust T at direction th
// in `pairs`) or, where it can push both ways (FMIN < 0), at the reverse of it when that lies
// nearer its present direction, with the thrust reversed; a wanted force within the thrust's
// dead band does not turn it. It is then asked for the part of its wanted force along the
// direction it reaches this step, T cos(th - reached), never more than wanted, and nothing
// where that part points backwards and it cannot reverse: a thruster still turning does not
// push the wrong way.
void follow_present_directions(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                               const int32_t* rthr_ptr, int32_t nt, float h, float* pairs) {
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (!r.steered()) continue;
    const float wanted = pairs[2 * j - 2], th = pairs[2 * j - 1];
    const float present = r[kThrDirection];
    const bool reversible = r[kThrMinimum] < 0.0f;
    float aim = th;
    if (within_dead_band(r, wanted)) {
      aim = present;
    } else if (reversible && std::fabs(angle_between(th + kPi, present)) <
                                 std::fabs(angle_between(th, present))) {
      aim = std::remainder(th + kPi, kTwoPi);
    }
    const float reached = turned_direction(r.reals(), aim, h);
    float thrust = wanted * std::cos(th - reached);
    if (!reversible) thrust = std::max(thrust, 0.0f);
    pairs[2 * j - 2] = thrust;
    pairs[2 * j - 1] = aim;
  }
}

// The thrust a thruster gives for the commanded thrust t at direction a: t within its limits
// times its efficiency there (FACT for types 1 to 3, the direction table for types 4 to 7).
float deliverable_thrust(const Thruster& r, float t, float a, int32_t lpu, int32_t& ierr) {
  float f = r[kThrFixedEfficiency];
  if (r.steered()) direction_efficiency(r.ints(), r.reals(), a, f, lpu, ierr);
  return std::max(f * r[kThrMinimum], std::min(t, f * r[kThrMaximum]));
}

// The total thrust the thrusters reach this step for the result pairs with every thrust
// scaled by s: the sum of |T| over the intact thrusters after their rate, dead band and turning
// (as their dynamics will take the commands).
double reached_total(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                     const int32_t* rthr_ptr, int32_t nt, const float* pairs, float s, float h,
                     int32_t lpu, int32_t& ierr) {
  double total = 0.0;
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (!r.intact()) continue;
    float t = 0.0f, a = 0.0f;
    reached_by_dynamics(r.ints(), r.reals(), s * pairs[2 * j - 2],
                        pairs[2 * j - 1], h, t, a, lpu, ierr);
    total += std::fabs(t);
  }
  return total;
}

// The total thrust limit on the result pairs: the total thrust, the sum of |T| over the intact
// thrusters with each commanded T held within what the thruster gives, above `limit` scales
// every thruster's thrust by the same factor limit / total, so that the force keeps its
// direction and its point of action. Over a time step h > 0 the thrusters reach their commands
// at their own rate and keep their thrust for a change within their dead band, so a scaled
// command can leave more thrust than it asks: there the common factor is lowered (by bisection)
// until the thrust the thrusters reach this step sums to the limit at most. Returns the total
// before a cut, 0 when there was none.
double limit_total_thrust(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                          const int32_t* rthr_ptr, int32_t nt, float limit, float h,
                          float* pairs, int32_t lpu, int32_t& ierr) {
  VORK_CHECK(limit > 0.0f && nt <= kMaxThrustersPerBody, "limit_total_thrust", "nt", nt, "limit",
             limit);
  float given[kMaxThrustersPerBody] = {};
  double total = 0.0;
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (!r.intact()) continue;
    given[j - 1] = deliverable_thrust(r, pairs[2 * j - 2], pairs[2 * j - 1], lpu, ierr);
    total += std::fabs(given[j - 1]);
  }
  if (total > limit) {
    const float scale = static_cast<float>(limit / total);
    for (int32_t j = 0; j < nt; ++j) pairs[2 * j] = given[j] * scale;
  }
  if (h <= 0.0f) return total > limit ? total : 0.0;
  const double reached = reached_total(kthr, rthr, kthr_ptr, rthr_ptr, nt, pairs, 1.0f, h, lpu,
                                       ierr);
  if (reached <= limit) return total > limit ? total : 0.0;
  // The largest common factor of the commands within the limit: at 0 every thruster ramps down
  // (or keeps a thrust within its dead band of zero), which is within the limit whenever the
  // step began within it.
  float lo = 0.0f, hi = 1.0f;
  for (int32_t it = 0; it < 30; ++it) {
    const float mid = 0.5f * (lo + hi);
    if (reached_total(kthr, rthr, kthr_ptr, rthr_ptr, nt, pairs, mid, h, lpu, ierr) <= limit)
      lo = mid;
    else
      hi = mid;
  }
  for (int32_t j = 0; j < nt; ++j) pairs[2 * j] *= lo;
  return std::max(total, reached);
}

// What a shortfall is measured against beyond kShortfallShare of the demand: the dead bands of
// the intact thrusters (DBAND times the thrust range), summed [F], and each times its distance
// from the body origin, summed [F L].
void dead_band_allowance(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                         const int32_t* rthr_ptr, int32_t nt, double& force, double& moment) {
  force = moment = 0.0;
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (!r.intact()) continue;
    const double band = r.dead_band();
    force += band;
    moment += band * std::hypot(r.position(0), r.position(1));
  }
}

// Whether the force and moment `given` (fx, fy [F], mz [F L]) fall short of the demand tau over
// the allocated DOFs by more than kShortfallShare of it and the allowance of the dead bands; the
// force [F] and moment [F L] short into the last two.
bool short_of_demand(const double* given, const float* tau, const int32_t* dof, double band_force,
                     double band_moment, double& force_short, double& moment_short) {
  const double ex = dof[0] != 0 ? tau[0] - given[0] : 0.0;
  const double ey = dof[1] != 0 ? tau[1] - given[1] : 0.0;
  force_short = std::hypot(ex, ey);
  moment_short = dof[2] != 0 ? std::fabs(tau[2] - given[2]) : 0.0;
  const double force = std::hypot(dof[0] != 0 ? tau[0] : 0.0f, dof[1] != 0 ? tau[1] : 0.0f);
  return force_short > kShortfallShare * force + band_force ||
         moment_short > kShortfallShare * std::fabs(tau[2]) + band_moment;
}

// What the thrusters give this step for the result pairs (after their rate, dead band and
// turning) against the demand tau over the allocated DOFs: a step short of it (short_of_demand)
// is counted, with the largest shortfall of force [F] and of moment [F L].
void account_shortfall(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                       const int32_t* rthr_ptr, int32_t nt, const int32_t* dof, const float* tau,
                       const float* pairs, float h, int32_t lpu, int32_t& ierr) {
  double given[3], lever = 0.0, band_force = 0.0, band_moment = 0.0;
  reached_force(kthr, rthr, kthr_ptr, rthr_ptr, nt, pairs, h, given, lever, lpu, ierr);
  dead_band_allowance(kthr, rthr, kthr_ptr, rthr_ptr, nt, band_force, band_moment);
  double force_short = 0.0, moment_short = 0.0;
  AllocationShortfall& s = rt().state<AllocationMemory>().shortfall;
  ++s.steps;
  if (short_of_demand(given, tau, dof, band_force, band_moment, force_short, moment_short)) {
    ++s.short_steps;
    s.largest_force = std::max(s.largest_force, force_short);
    s.largest_moment = std::max(s.largest_moment, moment_short);
  }
}

// The thrust a thruster can reach this step at a direction where its efficiency is f: from its
// present thrust t0 at its rate within f times its limits (reached_by_dynamics), anything in
// [lo, hi] but a change within its dead band, which leaves t0.
struct ReachableThrust {
  float t0, lo, hi, band;
};
ReachableThrust reachable_thrust(const Thruster& r, float f, float h) {
  const float tmin = f * r[kThrMinimum], tmax = f * r[kThrMaximum], t0 = r[kThrThrust];
  ReachableThrust q{t0, tmin, std::max(tmin, tmax), (tmax - tmin) * r[kThrDeadBand]};
  if (r[kThrRangeTime] > 0.0f) {
    const float dt = (tmax - tmin) * h / r[kThrRangeTime];
    q.lo = std::max(t0 - dt, tmin);
    q.hi = std::max(q.lo, std::min(t0 + dt, tmax));
  }
  return q;
}

// The reachable thrust t that minimises c t^2 - 2 b t (c > 0), and that least value into q.
float best_reachable_thrust(const ReachableThrust& s, double c, double b, double& q) {
  const double free = b / c;
  // Just beyond the dead band, so that the thruster surely takes the change.
  const double band = s.band > 0.0f ? s.band * (1.0 + 1e-4) : 0.0;
  double best = s.t0;
  q = s.band > 0.0f || (s.t0 >= s.lo && s.t0 <= s.hi) ? c * best * best - 2.0 * b * best
                                                       : std::numeric_limits<double>::max();
  const double ends[2][2] = {{s.lo, std::min<double>(s.hi, s.t0 - band)},
                             {std::max<double>(s.lo, s.t0 + band), s.hi}};
  for (const auto& e : ends) {
    if (e[0] > e[1]) continue;
    const double t = std::clamp(free, e[0], e[1]);
    const double v = c * t * t - 2.0 * b * t;
    if (v < q) q = v, best = t;
  }
  return static_cast<float>(best);
}

// Directions tried across a thruster's reach within a step, either way: at least this many, at
// most 10 deg apart; and the most sweeps over the thrusters.
constexpr int32_t kReachDirections = 8;
constexpr float kReachSpacing = 10.0f / kDegreesPerRadian;
constexpr int32_t kReachSweeps = 200;

// Where the commands in the result pairs leave the demand tau short this step (short_of_demand,
// after the thrusters' rates, dead bands and turning), whether the thrusters can reach it within
// the step all the same, and if so, how: each turning thruster may point anywhere its turning
// speed takes it either way, [a - ANGH h, a + ANGH h] (a turn within ANGL is none), each thrust
// anywhere its rate takes it within its limits times its efficiency there (a change within its
// dead band is none). From what the commands reach, each thruster in turn takes the direction
// (of a few across its reach, and where it stands) and the thrust that bring the force and
// moment nearest the demand in least squares (the moment over the largest lever, as
// step_shortfall measures), the others held, until the demand is met or a sweep gains nothing.
// Where that meets the demand, its directions and thrusts become the commands: the first that
// meets it, so that they depart from the commands, and from the turns these plan towards where
// the demand wants the thrusters, no more than meeting it needs. Where it does not, the commands
// stay, and the step is short whatever they do.
void reach_for_the_demand(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                          const int32_t* rthr_ptr, int32_t nt, const int32_t* dof,
                          const float* tau, float h, float* pairs, int32_t lpu, int32_t& ierr) {
  VORK_CHECK(nt <= kMaxThrustersPerBody && h > 0.0f, "reach_for_the_demand", "nt", nt, "h", h);
  double given[3], lever = 0.0, band_force = 0.0, band_moment = 0.0, force_short = 0.0,
                   moment_short = 0.0;
  reached_force(kthr, rthr, kthr_ptr, rthr_ptr, nt, pairs, h, given, lever, lpu, ierr);
  dead_band_allowance(kthr, rthr, kthr_ptr, rthr_ptr, nt, band_force, band_moment);
  if (!short_of_demand(given, tau, dof, band_force, band_moment, force_short, moment_short))
    return;
  const double weight[3] = {dof[0] != 0 ? 1.0 : 0.0, dof[1] != 0 ? 1.0 : 0.0,
                            dof[2] != 0 && lever > 0.0 ? 1.0 / (lever * lever) : 0.0};
  // The force and moment of thrust t at direction a of thruster r, per unit thrust.
  const auto along = [](const Thruster& r, float a, double* u) {
    const double c = std::cos(a), s = std::sin(a);
    u[0] = c, u[1] = s, u[2] = r.position(0) * s - r.position(1) * c;
  };
  float t[kMaxThrustersPerBody] = {}, a[kMaxThrustersPerBody] = {};
  double g[3] = {};
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    a[j - 1] = r[kThrDirection];
    if (!r.intact()) continue;
    reached_by_dynamics(r.ints(), r.reals(), pairs[2 * j - 2], pairs[2 * j - 1], h, t[j - 1],
                        a[j - 1], lpu, ierr);
    double u[3];
    along(r, a[j - 1], u);
    for (int32_t i = 0; i < 3; ++i) g[i] += u[i] * t[j - 1];
  }
  double scale = 0.0;
  for (int32_t i = 0; i < 3; ++i) scale += weight[i] * tau[i] * tau[i];
  bool met = false;
  for (int32_t sweep = 0; sweep < kReachSweeps; ++sweep) {
    bool gained = false;
    for (int32_t j = 1; j <= nt; ++j) {
      const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
      if (!r.intact()) continue;
      // The demand left for this thruster with the others as they stand.
      double rest[3], u[3];
      along(r, a[j - 1], u);
      for (int32_t i = 0; i < 3; ++i) rest[i] = tau[i] - g[i] + u[i] * t[j - 1];
      const auto terms = [&](const double* v, double& c, double& b) {
        c = b = 0.0;
        for (int32_t i = 0; i < 3; ++i)
          c += weight[i] * v[i] * v[i], b += weight[i] * v[i] * rest[i];
      };
      double c = 0.0, b = 0.0;
      terms(u, c, b);
      double least = c * t[j - 1] * t[j - 1] - 2.0 * b * t[j - 1];
      const double stands = least;
      float best_t = t[j - 1], best_a = a[j - 1];
      const float present = r[kThrDirection];
      const float reach = r.steered() ? std::min(r[kThrTurnRate] * h, kPi) : 0.0f;
      const float smallest = r[kThrSmallestTurn];
      const int32_t per_side =
          reach > smallest
              ? std::max(kReachDirections,
                         static_cast<int32_t>(std::ceil((reach - smallest) / kReachSpacing)))
              : 0;
      for (int32_t k = -per_side; k <= per_side; ++k) {
        const float turn = k == 0 ? 0.0f
                                  : std::copysign(smallest + (reach - smallest) * std::abs(k) /
                                                                 per_side,
                                                  static_cast<float>(k));
        const float at = std::remainder(present + turn, kTwoPi);
        float f = r[kThrFixedEfficiency];
        if (r.steered()) direction_efficiency(r.ints(), r.reals(), at, f, lpu, ierr);
        along(r, at, u);
        terms(u, c, b);
        if (!(c > 0.0)) continue;
        double q = 0.0;
        const float tk = best_reachable_thrust(reachable_thrust(r, f, h), c, b, q);
        if (q < least) least = q, best_t = tk, best_a = at;
      }
      if (!(least < stands - 1e-9 * scale)) continue;
      gained = true;
      along(r, a[j - 1], u);
      for (int32_t i = 0; i < 3; ++i) g[i] -= u[i] * t[j - 1];
      t[j - 1] = best_t, a[j - 1] = best_a;
      along(r, best_a, u);
      for (int32_t i = 0; i < 3; ++i) g[i] += u[i] * best_t;
      // Met: no further change, so that the commands leave their turns no more than it needs.
      met = !short_of_demand(g, tau, dof, band_force, band_moment, force_short, moment_short);
      if (met) break;
    }
    if (!gained || met) break;
  }
  float reached[kMaxComponents];
  for (int32_t j = 0; j < nt; ++j) reached[2 * j] = t[j], reached[2 * j + 1] = a[j];
  double from_reach[3];
  reached_force(kthr, rthr, kthr_ptr, rthr_ptr, nt, reached, h, from_reach, lever, lpu, ierr);
  if (short_of_demand(from_reach, tau, dof, band_force, band_moment, force_short, moment_short))
    return;
  for (int32_t j = 1; j <= nt; ++j)
    if (thruster(kthr, rthr, kthr_ptr, rthr_ptr, j).intact())
      pairs[2 * j - 2] = reached[2 * j - 2], pairs[2 * j - 1] = reached[2 * j - 1];
}

// The first cut of a run, said on the print unit.
void say_first_total_cut(double total, float limit, int32_t lpu) {
  AllocationMemory& mem = rt().state<AllocationMemory>();
  if (mem.total_said) return;
  mem.total_said = true;
  fio::Rec r;
  r.A(" *** WARNING, THRUST ALLOCATION: THE TOTAL THRUST").E(total, 11, 3).A(" EXCEEDS THRMAX")
      .E(limit, 11, 3);
  fio::put(lpu, r);
  fio::put(lpu, "     THE THRUSTERS ARE SCALED TOGETHER TO THRMAX (SAID ONCE PER RUN)");
}

}  // namespace

double scaled_normal_determinant(const float* m, const int32_t* dof, double* d, double s[3][3]) {
  for (int i = 0; i < 3; ++i) {
    const double mii = m[4 * i];
    d[i] = dof[i] != 0 && mii > 0.0 ? 1.0 / std::sqrt(mii) : 0.0;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s[i][j] = d[i] * d[j] * m[3 * j + i];
  for (int i = 0; i < 3; ++i)
    if (d[i] == 0.0) s[i][i] = 1.0;
  return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
         s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
         s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

void THRUST_FROM_COMPONENTS(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                            const int32_t* rthr_ptr, int32_t nt, const float* f, float* dir,
                            float* thrust) {
  for (int32_t j = 1; j <= nt; ++j) {
    const float f1 = f[2 * j - 2], f2 = f[2 * j - 1];
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    if (r.steered()) {
      thrust[j - 1] = std::sqrt(f1 * f1 + f2 * f2);
      dir[j - 1] = SAFE_ATAN2(f2, f1);
    } else {
      thrust[j - 1] = f1;
      dir[j - 1] = r[kThrDirection];
    }
  }
}

void ALLINI(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
            const int32_t* rthr_ptr, int32_t nt, int32_t n, const int32_t* dof, float* p,
            float* a, float* w, int32_t lpu, int32_t& ierr) {
  if (nt > kMaxThrustersPerBody) {
    too_many_thrusters(lpu);
    ierr = -1;
    return;
  }
  const auto A = [&](int32_t r, int32_t c) -> float& { return a[3 * (c - 1) + (r - 1)]; };
  for (int32_t j = 1; j <= nt; ++j) {
    const Thruster r = thruster(kthr, rthr, kthr_ptr, rthr_ptr, j);
    const float cap = std::fabs(r[kThrWeight] * r.active_limit());
    const float x = r.position(0), y = r.position(1);
    const int32_t c1 = 2 * j - 1, c2 = 2 * j;
    if (r.steered()) {
      w[c1 - 1] = w[c2 - 1] = cap;
      A(1, c1) = 1, A(2, c1) = 0, A(3, c1) = -y;
      A(1, c2) = 0, A(2, c2) = 1, A(3, c2) = x;
    } else {
      const float al = r[kThrDirection], ca = std::cos(al), sa = std::sin(al);
      w[c1 - 1] = cap, w[c2 - 1] = 0;
      A(1, c1) = ca, A(2, c1) = sa, A(3, c1) = x * sa - y * ca;
      A(1, c2) = 0, A(2, c2) = 0, A(3, c2) = 0;
    }
  }
  for (int32_t i = 1; i <= 3; ++i)
    if (dof[i - 1] == 0)
      for (int32_t c = 1; c <= n; ++c) A(i, c) = 0;
  float m[9], minv[9];
  MATMUL_ADAT(a, w, m, 3, 2 * nt, 3, 3);
  int32_t rank = 0, allocated = 0;
  normal_inverse(m, dof, minv, rank, allocated);
  if (rank < allocated) {
    AllocationMemory& mem = rt().state<AllocationMemory>();
    if (!mem.warned) {
      mem.warned = true;
      fio::put(lpu, " *** WARNING, THRUST ALLOCATION: THE THRUSTERS DO NOT REACH ALL ALLOCATED");
      fio::Rec r;
      r.A("     DEGREES OF FREEDOM; RANK").I(rank, 2).A(" OF").I(allocated, 2)
          .A(", THE REACHABLE PART OF THE DEMAND IS ALLOCATED");
      fio::put(lpu, r);
    }
    if (ierr == 0) ierr = 1;
  }
  // P = diag(w) A^T M^-1, rows 1 .. 2 nt.
  for (int32_t i = 1; i <= 3; ++i) {
    for (int32_t r = 1; r <= 2 * nt; ++r) {
      float s = 0;
      for (int32_t k = 1; k <= 3; ++k) s += A(k, r) * minv[3 * (i - 1) + (k - 1)];
      p[static_cast<int64_t>(i - 1) * n + (r - 1)] = w[r - 1] * s;
    }
  }
}

void ALLOC_THR(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
               const int32_t* rthr_ptr, int32_t nt, int32_t n, const float* p, const float* tau,
               float* pairs, int32_t lpu, int32_t& ierr) {
  if (nt > kMaxThrustersPerBody) {
    traced_error_exit(true, "ALLOC_THR", 8001, lpu, ierr);
    fio::Rec r;
    r.X(8).A("Max. number of thrusters =").I(kMaxThrustersPerBody, 3);
    fio::put(lpu, r);
    return;
  }
  float f[kMaxComponents] = {}, dir[kMaxThrustersPerBody], thrust[kMaxThrustersPerBody];
  for (int32_t r = 0; r < 2 * nt; ++r)
    f[r] = p[r] * tau[0] + p[n + r] * tau[1] + p[2 * static_cast<int64_t>(n) + r] * tau[2];
  THRUST_FROM_COMPONENTS(kthr, rthr, kthr_ptr, rthr_ptr, nt, f, dir, thrust);
  for (int32_t j = 0; j < nt; ++j) {
    pairs[2 * j] = thrust[j];
    pairs[2 * j + 1] = dir[j];
  }
}

void ADMALO(const int32_t* kthr, float* rthr, const int32_t* kthr_ptr, const int32_t* rthr_ptr,
            const int32_t* kdyn, const float* demand, int32_t nt, int32_t n, float* work,
            int32_t lpu, int32_t& ierr, float h, float total_limit, float* cut_total) {
  VORK_CHECK(h >= 0.0f, "ADMALO", "h", h);
  if (cut_total) *cut_total = 0.0f;
  if (nt > 0 && (!work || n < 2 * std::min(nt, kMaxThrustersPerBody))) {
    fio::Rec r;
    r.A(" *** ERROR, THRUST ALLOCATION: WORK ARRAY OF LEADING DIMENSION").I(n, 4)
        .A(" FOR").I(nt, 3).A(" THRUSTERS");
    fio::put(lpu, r);
    traced_error_exit(true, "ADMALO", 50, lpu, ierr);
    return;
  }
  const int32_t idpmod = kdyn[kDpMode - 1], italoc = kdyn[kDpAllocation - 1];
  if (idpmod >= 1 && italoc >= 1) {
    for (int64_t i = 0; i < 8 * static_cast<int64_t>(n); ++i) work[i] = 0.0f;
    const int32_t dof[3] = {kdyn[kDpSurge - 1], kdyn[kDpSway - 1], kdyn[kDpYaw - 1]};
    int32_t st = 0;
    ALLINI(kthr, rthr, kthr_ptr, rthr_ptr, nt, n, dof, work + (allocation_inverse_word(n) - 1),
           work + (allocation_matrix_word(n) - 1), work + (allocation_weight_word(n) - 1), lpu,
           st);
    if (!traced_error_exit(st < 0, "ADMALO", 100, lpu, ierr)) {
      st = 0;
      if (h > 0.0f) {
        const float* matrix = work + (allocation_matrix_word(n) - 1);
        allocate_about_present_forces(kthr, rthr, kthr_ptr, rthr_ptr, nt, n, matrix,
                                      work + (allocation_inverse_word(n) - 1), demand, h, work);
        hold_thrusters_that_need_not_turn(kthr, rthr, kthr_ptr, rthr_ptr, nt, matrix,
                                          work + (allocation_weight_word(n) - 1), demand, dof,
                                          h, work, lpu);
        follow_present_directions(kthr, rthr, kthr_ptr, rthr_ptr, nt, h, work);
        reach_for_the_demand(kthr, rthr, kthr_ptr, rthr_ptr, nt, dof, demand, h, work, lpu, st);
        traced_error_exit(st < 0, "ADMALO", 4000, lpu, ierr);
      } else {
        ALLOC_THR(kthr, rthr, kthr_ptr, rthr_ptr, nt, n, work + (allocation_inverse_word(n) - 1),
                  demand, work, lpu, st);
        traced_error_exit(st < 0, "ADMALO", 2000, lpu, ierr);
      }
      if (kdyn[kDpThrustLimit - 1] == 1 && total_limit > 0.0f) {
        st = 0;
        const double total =
            limit_total_thrust(kthr, rthr, kthr_ptr, rthr_ptr, nt, total_limit, h, work, lpu, st);
        traced_error_exit(st < 0, "ADMALO", 3000, lpu, ierr);
        if (cut_total) {
          *cut_total = static_cast<float>(total);
        } else if (total > 0.0) {
          say_first_total_cut(total, total_limit, lpu);
        }
      }
      if (h > 0.0f) {
        st = 0;
        account_shortfall(kthr, rthr, kthr_ptr, rthr_ptr, nt, dof, demand, work, h, lpu, st);
        traced_error_exit(st < 0, "ADMALO", 4000, lpu, ierr);
      }
    }
  } else if (idpmod == 0 && nt > 0) {
    for (int32_t j = 0; j < nt; ++j) work[2 * j] = 0.0f;
  }
  for (int32_t j = 1; j <= nt && j <= n / 2; ++j) {
    float* r = rthr + (rthr_ptr[j - 1] - 1);
    r[kThrDemandThrust - 1] = work[2 * j - 2];
    r[kThrDemandDirection - 1] = work[2 * j - 1];
  }
}

void reset_allocation_shortfall() { rt().state<AllocationMemory>().shortfall = {}; }

const AllocationShortfall& allocation_shortfall() {
  return rt().state<AllocationMemory>().shortfall;
}

void report_allocation_shortfall(int32_t lpu) {
  const AllocationShortfall& s = allocation_shortfall();
  if (s.steps == 0) return;
  fio::Rec r;
  if (s.short_steps == 0) {
    r.A(" THRUST ALLOCATION: THE THRUSTERS GAVE THE DEMANDED DP FORCE AT EVERY STEP (").I(s.steps, 8)
        .A(" BODY STEPS)");
    fio::put(lpu, r);
    return;
  }
  r.A(" *** WARNING, THRUST ALLOCATION: THE THRUSTERS FELL SHORT OF THE DEMANDED DP FORCE AT")
      .I(s.short_steps, 8).A(" OF").I(s.steps, 8).A(" BODY STEPS");
  fio::put(lpu, r);
  r.clear().A("     LARGEST SHORTFALL: FORCE").E(s.largest_force, 11, 3).A(" (F), MOMENT")
      .E(s.largest_moment, 11, 3).A(" (FL)");
  fio::put(lpu, r);
}

void ALLOCA(int32_t ld, float* a, const float* w, int32_t nc, const float* f0, const float* tau,
            const int32_t* dof, float* f, float* w1, float* w2, float* w3, int32_t lpu,
            int32_t& ierr) {
  for (int64_t i = 0; i < 3 * static_cast<int64_t>(ld); ++i) w1[i] = w2[i] = w3[i] = 0.0f;
  for (int32_t i = 0; i < 3; ++i)
    if (dof[i] == 0)
      for (int32_t c = 0; c < nc; ++c) a[3 * c + i] = 0.0f;
  float m[9], minv[9];
  MATMUL_ADAT(a, w, m, 3, nc, 3, 3);
  for (int32_t i = 0; i < 3; ++i)
    if (dof[i] == 0) m[4 * i] = 1.0f;
  int32_t st = 0;
  M3INV(m, minv, lpu, st);
  if (traced_error_exit(st < 0, "ALLOCA", 1100, lpu, ierr)) return;
  for (int32_t i = 0; i < 3; ++i)
    if (dof[i] == 0) minv[4 * i] = 0.0f;
  // Residual r = tau - A f0 (w3 column 1), lambda = M^-1 r (w3 column 2), f = f0 + W A^T lambda;
  // w1 holds W A^T (nc x 3) and w2 W A^T M^-1.
  float r[3], lam[3];
  for (int32_t i = 0; i < 3; ++i) {
    float s = tau[i];
    for (int32_t c = 0; c < nc; ++c) s -= a[3 * c + i] * f0[c];
    r[i] = w3[i] = s;
  }
  for (int32_t i = 0; i < 3; ++i) {
    lam[i] = minv[i] * r[0] + minv[3 + i] * r[1] + minv[6 + i] * r[2];
    w3[ld + i] = lam[i];
  }
  for (int32_t c = 0; c < nc; ++c) {
    float s = 0.0f;
    for (int32_t i = 0; i < 3; ++i) {
      w1[static_cast<int64_t>(i) * ld + c] = w[c] * a[3 * c + i];
      w2[static_cast<int64_t>(i) * ld + c] =
          w[c] * (a[3 * c] * minv[3 * i] + a[3 * c + 1] * minv[3 * i + 1] +
                  a[3 * c + 2] * minv[3 * i + 2]);
      s += w1[static_cast<int64_t>(i) * ld + c] * lam[i];
    }
    f[c] = f0[c] + s;
  }
}

}  // namespace vork
