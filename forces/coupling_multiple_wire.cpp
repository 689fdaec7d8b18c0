// Multiple wire: branches (couplings of type 3) from points on bodies to one massless branch
// point, located where the branch tensions balance a nominal weight of 1 force unit.
//
// Branch point (array 71, NCPL + 6 words each): word 5 the branches, 6 active, from 7 the
// branches' couplings; its position (array 72, 3 reals), z = -9999 while not yet located.
// A branch's coupling record: 15 its branch point, 16 its body, 18-19 failure mode and state,
// 20 search switch, 22 damping initialised, 23 IREST, 30 the coupling point at the body end;
// reals 3-5 the body end (body axes), 6 the tension and 7-9 its force vector (global), 10 EA,
// 11 damping, 12 RLEN, 13 FLEXC, 15-17 the damping history (time, elongation, force).
#include <algorithm>
#include <cmath>
#include <vector>

#include "forces/coupling_geometry.h"
#include "forces/coupling_laws.h"
#include "forces/heave_compensation.h"
#include "forces/winch.h"
#include "core/matrix_inverse.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/namespaces.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// A branch point not yet located.
constexpr float kNotLocated = -9999.0f;
// The nominal weight [F] and the unbalance at which the search has converged [F].
constexpr float kNominalWeight = 1.0f;
constexpr float kBalanced = 1.0f;
constexpr int32_t kSearchIterations = 500;
constexpr int32_t kDescentSteps = 100000;  // the vertical descent gives up after these
constexpr int32_t kSearchWarnings = 1000;
// A secant move of (nearly) zero would stop the search along its axis for good: the steps keep
// at least this size [L].
constexpr float kSmallestStep = 1.0e-5f;

// The per-branch slices and records of the branch point being evaluated, kept between calls so
// that no evaluation allocates (they grow to the largest branch point once).
struct BranchScratch {
  std::vector<int32_t> inactive;
  std::vector<float> k, l0, ends, units, lengths, tensions;
  std::vector<int32_t*> recs;
  std::vector<double*> reals;
  std::vector<cpl::End> body_ends;
  // The branches in double for the final balance: stiffness [F/L], unstretched length [L],
  // damping force held during the balance [F], and at the balanced point the unit vectors,
  // lengths [L] and tensions [F].
  std::vector<double> k_d, l0_d, damping_d, units_d, lengths_d, tensions_d;
  BranchSlices slices(int32_t n) {
    if (static_cast<int32_t>(k.size()) < n) {
      inactive.resize(n);
      k.resize(n);
      l0.resize(n);
      ends.resize(3 * n);
      units.resize(3 * n);
      lengths.resize(n);
      tensions.resize(n);
      recs.resize(n);
      reals.resize(n);
      body_ends.resize(n);
      for (std::vector<double>* v : {&k_d, &l0_d, &damping_d, &lengths_d, &tensions_d})
        v->resize(n);
      units_d.resize(3 * n);
    }
    return BranchSlices{n, inactive.data(), k.data(), l0.data(), ends.data(), units.data(),
                        lengths.data(), tensions.data()};
  }
};

// K = sum over the taut branches of k u u^T + (T / D) I, the stiffness of the point.
// (Summed in locals: m may not alias the slices. Off the diagonal the term stands alone, as
// adding a zero to it changes no sum.)
void branch_stiffness(const BranchSlices& b, float* m) {
  float s[9] = {};
  for (int32_t i = 0; i < b.n; ++i) {
    if ((b.inactive[i] & 1) || b.tensions[i] <= 0.0f || b.lengths[i] <= 0.0f) continue;
    const float u[3] = {b.units[3 * i], b.units[3 * i + 1], b.units[3 * i + 2]};
    const float k = b.k[i];
    const float td = b.tensions[i] / b.lengths[i];
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) {
        const float kuu = k * u[r] * u[c];
        s[3 * c + r] += r == c ? kuu + td : kuu;
      }
  }
  std::copy(s, s + 9, m);
}

// dx = m^-1 g (m by columns) by cofactors in double; false when m is singular.
bool solve3(const float* m, const float* g, float* dx) {
  const double a = m[0], b = m[3], c = m[6], d = m[1], e = m[4], f = m[7], p = m[2], q = m[5],
               r = m[8];
  const double c00 = e * r - f * q, c01 = f * p - d * r, c02 = d * q - e * p;
  const double det = a * c00 + b * c01 + c * c02;
  if (!(std::fabs(det) >= 1e-8)) return false;
  const double inv[9] = {c00, c01, c02, c * q - b * r, a * r - c * p, b * p - a * q,
                         b * f - c * e, c * d - a * f, a * e - b * d};  // adjugate by columns
  for (int i = 0; i < 3; ++i)
    dx[i] = static_cast<float>((inv[i] * g[0] + inv[3 + i] * g[1] + inv[6 + i] * g[2]) / det);
  return true;
}

// A trial point of the search with its balance; fz is F_z less the nominal weight once reduced.
struct Trial {
  float x[3] = {};
  BranchBalance b;
  float fz() const { return b.f[2] - kNominalWeight; }
  float unbalance() const { return std::sqrt(b.f[0] * b.f[0] + b.f[1] * b.f[1] + fz() * fz()); }
};

float sign_step(float f, float h) { return f > 0.0f ? h : -h; }

// The secant root of f through (x1, f1), (x2, f2).
float secant(float x1, float f1, float x2, float f2) { return x1 - f1 * (x2 - x1) / (f2 - f1); }

struct Search {
  const BranchSlices& s;
  int32_t* const* recs;
  double* const* reals;
  double time;
  Trial best;
  bool have_best = false;
  Trial last;  // the point the slices hold
  void eval(Trial& t) {
    BRANCH_FORCES(s, recs, reals, time, t.x, t.b);
    last = t;
    if (t.b.taut > 0 && (!have_best || t.b.magnitude < best.b.magnitude)) {
      best = t;
      have_best = true;
    }
  }
};

// A warm start: from a located point whose active branches are all taut, Newton steps on the
// branch forces and the nominal weight (the stiffness of BPPOS), as long as they reduce the
// unbalance. Returns whether the limit was reached; a stays the last point evaluated and
// unbalance is that of a.
bool newton_from_located(Search& sr, Trial& a, int32_t active, float& unbalance) {
  constexpr int32_t kNewtonSteps = 4;
  unbalance = a.unbalance();  // taken once per point
  for (int32_t step = 0; step < kNewtonSteps; ++step) {
    if (a.b.taut != active) return false;
    if (unbalance <= kBalanced) return true;
    float m[9], dx[3];
    branch_stiffness(sr.s, m);
    const float g[3] = {a.b.f[0], a.b.f[1], a.fz()};
    if (!solve3(m, g, dx)) return false;
    Trial next = a;
    for (int r = 0; r < 3; ++r) next.x[r] += dx[r];
    sr.eval(next);
    const float next_unbalance = next.unbalance();
    if (!(next_unbalance < unbalance)) {
      sr.eval(a);  // the slices back at a
      return false;
    }
    a = next;
    unbalance = next_unbalance;
  }
  return a.b.taut == active && unbalance <= kBalanced;
}

// Locates the branch point from x; returns whether the search converged, x the point reached.
bool locate(Search& sr, float* x, bool located, float& unbalance) {
  float hx = 0.1f, hy = 0.1f, hz = located ? 0.01f : 0.2f;
  Trial a;
  std::copy(x, x + 3, a.x);
  sr.eval(a);
  int32_t active = 0;
  for (int32_t i = 0; i < sr.s.n; ++i) active += (sr.s.inactive[i] & 1) ? 0 : 1;
  if (located && active > 0 && newton_from_located(sr, a, active, unbalance)) {
    std::copy(a.x, a.x + 3, x);
    return true;
  }
  // Vertical descent until a branch carries the point.
  float last_step = 0.0f;
  bool to_search = false;
  for (int32_t i = 1;; ++i) {
    if (a.b.taut > 0 && a.unbalance() <= kBalanced) {
      if (located) break;
      if (i >= 2) {
        a.x[2] -= last_step;
        sr.eval(a);
        to_search = true;
        break;
      }
    } else if (located && a.unbalance() <= kBalanced) {
      break;
    }
    if (a.b.taut > 0 && a.fz() > 0.0f) {
      to_search = true;
      break;
    }
    if (i >= kDescentSteps) {
      std::copy(a.x, a.x + 3, x);
      unbalance = a.unbalance();
      return false;
    }
    last_step = a.fz() > 0.0f ? hz : -hz;
    a.x[2] += last_step;
    sr.eval(a);
  }
  bool converged = !to_search;
  for (int32_t r = 1; to_search && r <= kSearchIterations; ++r) {
    // x trial and secant.
    Trial b = a;
    b.x[0] = a.x[0] + sign_step(a.b.f[0], hx);
    sr.eval(b);
    if (r >= 4 && std::fabs(a.b.f[0] - b.b.f[0]) > 0.1f) {
      const float move =
          std::clamp(secant(a.x[0], a.b.f[0], b.x[0], b.b.f[0]) - a.x[0], -hx, hx);
      a.x[0] += move;
      hx = std::max(std::min(hx, std::fabs(move)), kSmallestStep);
    }
    a.x[1] = b.x[1];
    a.x[2] = b.x[2];
    // y trial and secant.
    a.x[1] = b.x[1] + sign_step(b.b.f[1], hy);
    sr.eval(a);
    if (std::fabs(a.b.f[1] - b.b.f[1]) > 0.1f) {
      float move = secant(b.x[1], b.b.f[1], a.x[1], a.b.f[1]) - b.x[1];
      if (r >= 4) move = std::clamp(move, -hy, hy);
      b.x[1] += move;
      hy = std::max(std::min(hy, std::fabs(move)), kSmallestStep);
    }
    b.x[2] = a.x[2];
    sr.eval(b);
    // z trial, shrinking while no branch is taut.
    for (;;) {
      a = b;
      a.x[2] = b.x[2] + sign_step(b.fz(), hz);
      sr.eval(a);
      if (located && a.b.largest < kBalanced) {
        std::copy(a.x, a.x + 3, x);
        unbalance = a.unbalance();
        return true;
      }
      if (a.b.taut > 0 || hz <= 0.001f) break;
      hz /= 3.0f;
    }
    b.x[0] = a.x[0];
    b.x[1] = a.x[1];
    if (std::fabs(a.fz() - b.fz()) > 0.1f) {
      const float move = secant(b.x[2], b.fz(), a.x[2], a.fz()) - b.x[2];
      b.x[2] += move;
      hz = std::max(std::min(hz, std::fabs(move)), kSmallestStep);
    }
    sr.eval(b);
    a = b;
    if (a.unbalance() <= kBalanced) {
      converged = true;
      break;
    }
  }
  std::copy(a.x, a.x + 3, x);
  unbalance = a.unbalance();
  return converged;
}

// The branch point balanced on the branch tensions alone, in double, from the point x that the
// search and its Newton half step reached with every active branch taut (or, when no branch
// carries damping, from where the point was located before). The search works in
// single precision and stops at an unbalance of one force unit, which the bodies would feel as
// a force that jumps from one evaluation to the next, so that no static equilibrium could be
// met at a tight tolerance. Full Newton steps on the exact stiffness of the point
// (k u u^T + T / D (I - u u^T) per branch), each halved until it lowers the unbalance, bring it
// down to a hundred-millionth of the largest tension. Each branch keeps the damping force that
// the search's evaluation gives it at the start point. Returns false, leaving the single
// precision result in force, when a branch goes slack or the stiffness is singular on the way;
// `met` tells whether the unbalance came down to that limit (else the steps ran out, or no step
// lowered it further).
bool balance_in_double(BranchScratch& sc, const BranchSlices& s, double time, const float* x,
                       double* xb, bool& met) {
  met = false;
  constexpr int32_t kBalanceSteps = 30;
  constexpr double kRelativeBalance = 1.0e-8;
  const int32_t n = s.n;
  const auto evaluate = [&](const double* p, double* f, double& largest) {
    f[0] = f[1] = f[2] = 0.0;
    largest = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      double* u = sc.units_d.data() + 3 * i;
      sc.tensions_d[i] = 0.0;
      u[0] = u[1] = 0.0;
      u[2] = 1.0;
      sc.lengths_d[i] = 0.0;
      if (s.inactive[i] & 1) continue;
      const double* e = sc.body_ends[i].global;
      const double d[3] = {p[0] - e[0], p[1] - e[1], p[2] - e[2]};
      const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (!(len > 0.0)) return false;
      for (int k = 0; k < 3; ++k) u[k] = d[k] / len;
      sc.lengths_d[i] = len;
      const double t = (len - sc.l0_d[i]) * sc.k_d[i] + sc.damping_d[i];
      if (!(t > 0.0)) return false;
      sc.tensions_d[i] = t;
      largest = std::max(largest, t);
      for (int k = 0; k < 3; ++k) f[k] -= t * u[k];
    }
    return true;
  };
  double p[3] = {x[0], x[1], x[2]}, f[3], largest = 0.0;
  // The damping force as the evaluation of the search takes it, at the start point. A branch
  // without damping, or of no length, has none whatever its length: its length is not needed.
  for (int32_t i = 0; i < n; ++i) {
    sc.damping_d[i] = 0.0;
    if (s.inactive[i] & 1) continue;
    const CouplingReals<const double> w(sc.reals[i]);
    const double damping = w(kBranchDamping), last_time = w(kBranchDampingTime);
    const bool rate = time > last_time;
    if (rate && (sc.l0_d[i] == 0.0 || damping == 0.0)) continue;
    const double* e = sc.body_ends[i].global;
    const double len = std::hypot(p[0] - e[0], p[1] - e[1], p[2] - e[2]);
    if (!((len - sc.l0_d[i]) * sc.k_d[i] > 1.0)) continue;
    sc.damping_d[i] = rate ? damping * (len - sc.l0_d[i] - w(kBranchDampingElongation)) /
                                 ((time - last_time) * sc.l0_d[i])
                           : w(kBranchDampingForce);
  }
  if (!evaluate(p, f, largest)) return false;
  // Whether the slices hold the values at p (the last evaluation was there).
  bool at_p = true;
  double unbalance = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (int32_t step = 0; step < kBalanceSteps && unbalance > kRelativeBalance * largest; ++step) {
    double m[9] = {};
    for (int32_t i = 0; i < n; ++i) {
      if (s.inactive[i] & 1) continue;
      const double* u = sc.units_d.data() + 3 * i;
      const double td = sc.tensions_d[i] / sc.lengths_d[i];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          m[3 * c + r] += (sc.k_d[i] - td) * u[r] * u[c] + (r == c ? td : 0.0);
    }
    const double c00 = m[4] * m[8] - m[7] * m[5], c01 = m[7] * m[2] - m[1] * m[8],
                 c02 = m[1] * m[5] - m[4] * m[2];
    const double det = m[0] * c00 + m[3] * c01 + m[6] * c02;
    if (!(std::fabs(det) > 0.0)) return false;
    const double inv[9] = {c00, c01, c02, m[6] * m[5] - m[3] * m[8], m[0] * m[8] - m[6] * m[2],
                           m[3] * m[2] - m[0] * m[5], m[3] * m[7] - m[6] * m[4],
                           m[6] * m[1] - m[0] * m[7], m[0] * m[4] - m[3] * m[1]};
    double dx[3];
    for (int r = 0; r < 3; ++r)
      dx[r] = (inv[r] * f[0] + inv[3 + r] * f[1] + inv[6 + r] * f[2]) / det;
    bool lowered = false;
    for (int32_t half = 0; half < 20 && !lowered; ++half) {
      const double q[3] = {p[0] + dx[0], p[1] + dx[1], p[2] + dx[2]};
      double g[3], lg = 0.0;
      at_p = false;
      if (evaluate(q, g, lg)) {
        const double ug = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        if (ug < unbalance) {
          std::copy(q, q + 3, p);
          std::copy(g, g + 3, f);
          largest = lg;
          unbalance = ug;
          lowered = true;
          at_p = true;
        }
      }
      for (double& v : dx) v *= 0.5;
    }
    if (!lowered) break;  // as balanced as double precision allows
  }
  met = unbalance <= kRelativeBalance * largest;
  // The slices' values are those of the last evaluation: unless that was at the point kept,
  // evaluate there again.
  if (!at_p && !evaluate(p, f, largest)) return false;
  std::copy(p, p + 3, xb);
  return true;
}

// Whether no active branch carries a damping force: none without damping or of no length while
// the time advances, nor while it stands when none is held. The balance in double then does not
// depend on the point it starts from.
bool without_damping(const BranchScratch& sc, const BranchSlices& s, double time) {
  for (int32_t i = 0; i < s.n; ++i) {
    if (s.inactive[i] & 1) continue;
    const CouplingReals<const double> w(sc.reals[i]);
    const bool none = time > w(kBranchDampingTime)
                          ? sc.l0_d[i] == 0.0 || w(kBranchDamping) == 0.0
                          : w(kBranchDampingForce) == 0.0;
    if (!none) return false;
  }
  return true;
}

// The eight characters of the branch point's identifier, coupling words 7-8.
void branch_point_name(const int32_t* rec, char* name) {
  for (int w = 0; w < 2; ++w)
    for (int k = 0; k < 4; ++k) name[4 * w + k] = packed_char(rec[kCouplingBody1 - 1 + w], k);
}

void coupling_name(int32_t icpl, char* name) {
  for (int i = 0; i < 8; ++i) name[i] = ' ';
  int32_t st = 0;
  if (NS_ID_EXISTS_AT(icpl, kCouplingNamespace)) NS_GET_ID(icpl, FStr(name, 8), kCouplingNamespace, st);
}

}  // namespace

void BRANCH_FORCES(const BranchSlices& b, int32_t* const* /*recs*/, double* const* reals,
                   double time, const float* x, BranchBalance& out) {
  // The balance is summed in a local (out may not alias the slices) and stored once.
  BranchBalance sum;
  const float xp[3] = {x[0], x[1], x[2]};
  for (int32_t i = 0; i < b.n; ++i) {
    float u[3] = {0.0f, 0.0f, 1.0f};
    float len = 0.0f, t = -1.0f;
    if (!(b.inactive[i] & 1)) {
      const float* p = b.ends + 3 * i;
      const float d[3] = {xp[0] - p[0], xp[1] - p[1], xp[2] - p[2]};
      len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (len > 0.0f)
        for (int k = 0; k < 3; ++k) u[k] = d[k] / len;
      const float l0 = b.l0[i];
      const float te = (len - l0) * b.k[i];
      float fd = 0.0f;
      if (te > 1.0f) {
        const CouplingReals<const double> w(reals[i]);
        const double damping = w(kBranchDamping), last_time = w(kBranchDampingTime);
        if (time > last_time) {
          // Without damping the quotient is a zero and leaves the tension as it is.
          const double e = len - l0;
          fd = l0 == 0.0f || damping == 0.0
                   ? 0.0f
                   : static_cast<float>(damping * (e - w(kBranchDampingElongation)) /
                                        ((time - last_time) * l0));
        } else {
          fd = static_cast<float>(w(kBranchDampingForce));
        }
      }
      t = te + fd;
    }
    for (int k = 0; k < 3; ++k) b.units[3 * i + k] = u[k];
    b.lengths[i] = len;
    b.tensions[i] = 0.0f;
    if (t >= 0.0f) {
      ++sum.taut;
      sum.largest = std::max(sum.largest, t);
      b.tensions[i] = t;
      for (int k = 0; k < 3; ++k) sum.f[k] -= t * u[k];
    }
  }
  sum.magnitude = std::sqrt(sum.f[0] * sum.f[0] + sum.f[1] * sum.f[1] + sum.f[2] * sum.f[2]);
  out = sum;
}

void BPPOS(float* x, const BranchSlices& b, const float* f, int32_t lpu, int32_t& ierr) {
  float m[9];
  branch_stiffness(b, m);
  float inv[9];
  int32_t st = 0;
  M3INV(m, inv, lpu, st);
  if (st < 0) {
    fio::blank(lpu);
    fio::put(lpu, "     *** ERROR *** in routine BPPOS");
    fio::put(lpu, "     Call to routine M3INV");
    fio::blank(lpu);
    ierr = -1;
    return;
  }
  for (int r = 0; r < 3; ++r)
    x[r] += 0.5f * (inv[r] * f[0] + inv[3 + r] * f[1] + inv[6 + r] * f[2]);
}

void FOCPL3(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  cpl::zero(out, kOutLawWords);
  if (traced_error_exit(rec[kCouplingType - 1] != kMultipleWireCoupling, "FOCPL3", 100, c.lpu,
                        ierr))
    return;
  const int32_t ncpl = c.ikey ? c.ikey[kNcpl - 1] : 0;
  const int32_t bp = rec[kCouplingEnd1Body - 1];
  if (traced_error_exit(!c.branch_ints || !c.branch_positions || bp < 1, "FOCPL3", 100, c.lpu,
                        ierr))
    return;
  const int32_t* bprec =
      c.branch_ints + static_cast<int64_t>(bp - 1) * branch_point_record_words(ncpl);
  float* position = c.branch_positions + 3 * static_cast<int64_t>(bp - 1);
  if ((c.module == 3 && rec[kBranchRestoring - 1] == 1) || bprec[kBranchPointChecked - 1] == 0)
    return;

  const cpl::End* master_end = nullptr;
  if (rec[kBranchMaster - 1] != 0) {
    const int32_t n = bprec[kBranchPointWires - 1];
    BranchScratch& scratch = rt().state<BranchScratch>();
    const BranchSlices s = scratch.slices(n);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t j = bprec[kBranchPointCouplings - 1 + i];
      int32_t* brec = c.coupling_ints + static_cast<int64_t>(j - 1) * c.record_words;
      double* breal = c.coupling_reals + (brec[kCouplingDataStart - 1] - 1);
      scratch.recs[i] = brec;
      scratch.reals[i] = breal;
      cpl::End& e = scratch.body_ends[i];
      // The body end is end 2 (word 30 or body word 16), its locals at kBranchEnd.
      cpl::resolve_end(c, brec, breal, 2, kBranchEnd - 3, e);
      if (brec == rec && breal == real) master_end = &e;
      const CouplingReals<double> bw(breal);
      const double ea = bw(kBranchEa), flexc = bw(kBranchFlexibility);
      double l0 = bw(kBranchLength);
      if (e.point) {
        if (e.point_ints[kPointWinch - 1] > 0) l0 += e.point_reals[kWinchRunLength - 1];
        const int32_t comp = e.point_ints[kPointCompensator - 1];
        if (comp == 1)
          l0 += e.point_reals[(kRunIntervals - 1) + 3 * e.point_ints[kPointRunIntervals - 1] +
                              kHcAddedLength];
        if (comp == 2) l0 += e.point_reals[kWinchCompensationLength - 1];
      }
      if (l0 == 0.0 && flexc == 0.0) {
        char name[8];
        coupling_name(j, name);
        int32_t len = 8;
        while (len > 0 && name[len - 1] == ' ') --len;
        fio::Rec r;
        r.A(" *** ERROR, Winch of coupling <").A(std::string_view(name, len))
            .A("> has been run to far (RLEN=0)");
        fio::put(c.lpu, r);
        traced_error_exit(true, "FOCPL3", 70, c.lpu, ierr);
        return;
      }
      s.l0[i] = static_cast<float>(l0);
      s.k[i] = static_cast<float>(ea / (ea * flexc + l0));
      scratch.l0_d[i] = l0;
      scratch.k_d[i] = ea / (ea * flexc + l0);
      s.inactive[i] =
          brec[kCouplingFailureMode - 1] == kFailureMode && brec[kCouplingActive - 1] == 0;
      for (int k = 0; k < 3; ++k) s.ends[3 * i + k] = static_cast<float>(e.global[k]);
    }
    // Start where the point is, or at the mean of the active ends.
    float x[3] = {position[0], position[1], position[2]};
    const bool located = position[2] != kNotLocated;
    if (!located) {
      int32_t m = 0;
      x[0] = x[1] = x[2] = 0.0f;
      for (int32_t i = 0; i < n; ++i) {
        if (s.inactive[i] & 1) continue;
        ++m;
        for (int k = 0; k < 3; ++k) x[k] += s.ends[3 * i + k];
      }
      for (int k = 0; k < 3 && m > 0; ++k) x[k] /= static_cast<float>(m);
    }
    int32_t active = 0;
    for (int32_t i = 0; i < n; ++i) active += (s.inactive[i] & 1) ? 0 : 1;
    // A located point whose branches carry no damping: the balance in double from where the
    // point is meets its limit without the search and its half step, which would only bring it
    // a start nearer the same point. Otherwise, or when it does not meet its limit there, the
    // search locates the point and the balance starts from the search's result.
    bool balanced = false, met = false;
    float fin_x[3];
    double xb[3];
    if (located && active > 0 && without_damping(scratch, s, c.time) &&
        balance_in_double(scratch, s, c.time, x, xb, met) && met) {
      balanced = true;
      for (int k = 0; k < 3; ++k) fin_x[k] = static_cast<float>(xb[k]);
    } else {
      Search sr{s, scratch.recs.data(), scratch.reals.data(), c.time, Trial{}, false, Trial{}};
      float unbalance = 0.0f;
      if (!locate(sr, x, located, unbalance) &&
          cpl::coupling_warnings().branch_point_searches++ < kSearchWarnings) {
        char name[8];
        branch_point_name(rec, name);
        fio::blank(c.lpu);
        fio::Rec r1, r2;
        r1.A(" *** WARNING, EQUILIBRIUM OF BRANCH POINT <").A(std::string_view(name, 8))
            .A("> NOT FOUND");
        r2.A(" Time =").F(c.time, 11, 3).A(" Unbal. force =").E(unbalance, 12, 4).A(" Limit =")
            .E(kBalanced, 12, 4);
        fio::put(c.lpu, r1);
        fio::put(c.lpu, r2);
      }
      // The final point, the better of the last and the best; one Newton half step when taut.
      // (An evaluation at the point the slices already hold is not repeated: it is the same.)
      Trial fin = sr.last;
      if (!std::equal(x, x + 3, fin.x)) {
        std::copy(x, x + 3, fin.x);
        sr.eval(fin);
      }
      if (sr.have_best && sr.best.b.magnitude < fin.b.magnitude) {
        fin = sr.best;
        sr.eval(fin);
      }
      if (active > 0 && fin.b.taut == active) {
        int32_t st = 0;
        BPPOS(fin.x, s, fin.b.f, c.lpu, st);
        if (traced_error_exit(st < 0, "FOCPL3", 200, c.lpu, ierr)) return;
        sr.eval(fin);
        if (fin.b.taut == active && balance_in_double(scratch, s, c.time, fin.x, xb, met)) {
          balanced = true;
          for (int k = 0; k < 3; ++k) fin.x[k] = static_cast<float>(xb[k]);
        }
      }
      std::copy(fin.x, fin.x + 3, fin_x);
    }
    std::copy(fin_x, fin_x + 3, position);
    for (int32_t i = 0; i < n; ++i) {
      if (s.inactive[i] & 1) continue;
      int32_t* brec = scratch.recs[i];
      const CouplingReals<double> br(scratch.reals[i]);
      const double length = balanced ? scratch.lengths_d[i] : s.lengths[i];
      const double tension = balanced ? scratch.tensions_d[i] : s.tensions[i];
      const double e = length - scratch.l0_d[i];
      if (brec[kBranchDampingStarted - 1] == 0) {
        br(kBranchDampingTime) = 0.0;
        br(kBranchDampingElongation) = e;
        br(kBranchDampingForce) = 0.0;
        brec[kBranchDampingStarted - 1] = 1;
      } else if (c.time > br(kBranchDampingTime)) {
        const double fd = tension >= 1.0 && s.l0[i] != 0.0f
                              ? br(kBranchDamping) * (e - br(kBranchDampingElongation)) /
                                    ((c.time - br(kBranchDampingTime)) * scratch.l0_d[i])
                              : 0.0;
        br(kBranchDampingTime) = c.time;
        br(kBranchDampingElongation) = e;
        br(kBranchDampingForce) = fd;
      }
      br(kBranchTension) = tension;
      for (int k = 0; k < 3; ++k)
        br(kBranchForce + k) =
            tension * (balanced ? scratch.units_d[3 * i + k] : double{s.units[3 * i + k]});
    }
  }

  // The force of this branch on its body, toward the branch point. (The call that located the
  // point has resolved this branch's end already.)
  cpl::End e;
  if (master_end != nullptr)
    e = *master_end;
  else
    cpl::resolve_end(c, rec, real, 2, kBranchEnd - 3, e);
  const CouplingReals<double> w(real);
  out[kOutTension] = w(kBranchTension);
  for (int k = 0; k < 3; ++k) out[kOutGlobalForce + k] = w(kBranchForce + k);
  cpl::body_axis_output(c, e.body, e.local, out);
  if (cpl::export_selected(c, rec[kCouplingHlaExport - 1])) {
    const double point[3] = {position[0], position[1], position[2]};
    traced_error_exit(cpl::export_ends(c, e.global, point, w(kBranchTension)) != 0, "FOCPL3", 300, c.lpu,
                      ierr);
  }
}

}  // namespace vork
