// One static analysis of a cable finite-element model: the current check, the model echo, one
// or two load cases (the second after the elements near the bottom are flagged), and per load
// case the load applied in increments with constant or automatic step size, one equilibrium
// run of the iteration per increment and an added diagonal stiffness that can fade out.
#include <algorithm>
#include <cmath>

#include "lines/cable_fe.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Floor for the first increment: it keeps 1/ds finite and limits a constant-step run to 10000
// increments.
constexpr float kSmallestIncrement = 0.0001f;

void error_heading(int32_t lpu, const char* routine) {
  if (lpu <= 0) return;
  fio::put(lpu, "");
  fio::put(lpu, std::string("     ** Error in routine ") + routine + " **");
}

void banner(int32_t lpu, const char* text, int32_t dashes) {
  const std::string line(static_cast<size_t>(dashes), '-');
  fio::put(lpu, "");
  fio::put(lpu, line);
  fio::put(lpu, text);
  fio::put(lpu, line);
}

// The bottom plane of the flags: normal (values 4-6), its constant from the point (1-3) and
// the proximity value 8, all as doubles.
struct FlagPlane {
  double a, b, c, d, threshold;
};
// The constant d is minus the normal times the point, so a*x + b*y + c*z + d is zero on the plane.
// A normal (0, 0, 1) through a point at z = -100 gives d = 100.
FlagPlane flag_plane(const float* bot) {
  FlagPlane p{bot[kBotNormalX - 1], bot[kBotNormalY - 1], bot[kBotNormalZ - 1], 0.0,
              bot[kBotProximity - 1]};
  p.d = -(p.a * bot[kBotPointX - 1] + p.b * bot[kBotPointY - 1] + p.c * bot[kBotPointZ - 1]);
  return p;
}

void flag_elements(CableFeModel& m, const CableAnalysis& an) {
  if (an.flags == nullptr) return;
  const FlagPlane p = flag_plane(m.bot);
  BOTFLG(m.nnod, m.nel, m.conn, m.x, p.a, p.b, p.c, p.d, p.threshold, an.flags);
}

// Halves round away from zero. Besides counting increments, it recovers an integer option held in
// the real control array.
int32_t nearest(float v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

// Runs load case lc, which counts from 1 and selects its own row in each control array. The count
// returned depends on dump_mode: completed increments for 1, iterations for 2, otherwise 0. A
// negative solver status gives ierr = -1; otherwise ierr is the status of the last increment.
void CABSOL(CableFeModel& m, CableMatrix& mat, const CableAnalysis& an, int32_t lc,
            int32_t& count, int32_t& ierr) {
  ierr = 0;
  count = 0;
  const int32_t* ic = an.ictl + 3 * (lc - 1);
  const float* rc = an.rctl + 5 * (lc - 1);
  const float* inc = an.inctl + 4 * (lc - 1);
  const int32_t method = ic[2], idiag_lc = ic[1];
  const int32_t lpu = an.lpu;

  // The increments.
  float ds = std::clamp(inc[0], kSmallestIncrement, 1.0f);
  float dsmin = inc[2], dsmax = inc[3];
  int32_t ninc = 1;
  if (method == 1) {
    ninc = nearest(1.0f / ds);
  } else if (method == 2) {
    // The limits are widened to include the starting step, so ds lies within them from the first
    // increment.
    dsmin = std::min(dsmin, ds);
    dsmax = std::max(dsmax, ds);
    // An upper bound, reached only if the smallest step is used throughout; the loop normally ends
    // when no load remains.
    ninc = nearest(1.0f / dsmin);
  }
  if (m.neq == 0) ninc = 1;
  ninc = std::max(ninc, 1);

  CableSolverControl ctl;
  ctl.relacc = an.relacc;
  ctl.inorm = an.inorm;
  ctl.icon = an.icon;
  ctl.iprint = an.print_level;
  const CableLoadModification lm{an.loadmod, an.flags, an.lump};

  // The out-of-balance load of the start configuration under the full load.
  int32_t copy = 0;
  float tol = an.tolnor;
  if (ninc >= 2) {
    ctl.maxit = 0;
    ctl.idiag = 0;
    ctl.tolnor = tol;
    BCAFE3(m, mat, ctl, lm, 0, 0, lpu, ierr);
    if (ierr < 0) {
      error_heading(lpu, "CABSOL");
      ierr = -1;
      return;
    }
    // Kept as the reference that each partial increment scales. From here inc[1] is the tolerance,
    // until the last increment restores tolnor.
    std::copy(mat.rhs, mat.rhs + m.neq, mat.unbal);
    tol = inc[1];
    copy = 1;
  }
  float cofac = 0, vafac = 0, pred = 0, astif = 0;
  int32_t ipred = 0;
  if (idiag_lc > 0) {
    cofac = rc[0], vafac = rc[1], ipred = nearest(rc[2]), pred = rc[3], astif = rc[4];
  }

  float remaining = 1.0f;
  int32_t iterations = 0, status = 0;
  for (int32_t k = 1; k <= ninc; ++k) {
    if (method == 1 && an.iconst == 1) {
      vafac = 0.0f;
      // Fades linearly to zero: with four increments the factors are 0.75, 0.5, 0.25 and 0 times
      // rc[0], so the last one adds no such stiffness.
      cofac = static_cast<float>(ninc - k) / static_cast<float>(ninc) * rc[0];
    }
    // The final increment takes whatever is left. With ds = 0.3 there are three increments; about
    // 0.1 remains at the third, but k == ninc sets it to zero and the full load is applied. A step
    // larger than the rest is cut off the same way.
    remaining -= ds;
    bool last = false;
    if (remaining > 0.0f && k != ninc) {
      if (copy == 1)
        for (int32_t i = 0; i < m.neq; ++i) mat.rhs0[i] = -static_cast<double>(remaining) * mat.unbal[i];
    } else {
      copy = 0;
      tol = an.tolnor;
      remaining = 0.0f;
      last = true;
    }
    ctl.idiag = k <= idiag_lc ? 1 : 0;
    ctl.cofac = cofac, ctl.vafac = vafac, ctl.ipred = ipred, ctl.pred = pred, ctl.astif = astif;
    ctl.tolnor = tol;
    // Set anew for each increment, because BCAFE3 takes the iteration limit here and hands back
    // the number of iterations used.
    ctl.maxit = ic[0];
    if (m.ibot == 2) flag_elements(m, an);
    if (an.print_level > 0 && lpu > 0) {
      fio::put(lpu, "");
      fio::put(lpu, fio::Rec().A("Increment no : ").I(k, 3).A("  Increment : ").F(ds, 8, 6)
                        .A("  Scaling factor : ").F(remaining, 8, 6));
      fio::put(lpu, "");
    }
    BCAFE3(m, mat, ctl, lm, copy, 0, lpu, status);
    // Carries the value left by the solver into the next increment.
    if (idiag_lc > 0) astif = ctl.astif;
    if (status < 0) {
      error_heading(lpu, "CABSOL");
      ierr = -1;
      return;
    }
    iterations += ctl.maxit;
    if (an.dump_mode == 1) {
      if (an.idump > 0) write_cable_dump(m, an.idump);
      ++count;
    } else if (an.dump_mode == 2) {
      count += ctl.maxit;
    }
    if (last) break;
    if (method == 2) {
      // Two iterations or fewer double the step, more than seven halve it, and three to seven
      // leave it alone. With ds = 0.1 and dsmax = 0.15, a quick increment gives 0.15.
      if (ctl.maxit <= 2 && ds < dsmax)
        ds = std::min(2.0f * ds, dsmax);
      else if (ctl.maxit > 7 && ds > dsmin)
        ds = std::max(0.5f * ds, dsmin);
    }
  }
  ierr = status;
  if (an.print_level > 0 && lpu > 0) {
    fio::put(lpu, "");
    fio::put(lpu, fio::Rec().A("Total number of iterations : ").I(iterations, 4));
    fio::put(lpu, "");
  }
}

void VORK_CASANA(CableFeModel& m, CableMatrix& mat, const CableAnalysis& an, int32_t& iterations,
                 int32_t& ierr) {
  ierr = 0;
  iterations = 0;
  const int32_t lpu = an.lpu;
  // These two lines make lcur and ncur agree on "no current" before the per-node check, and the
  // change stays in the caller's model.
  if (m.ncur < 1) m.lcur = kCableNoCurrent;
  if (m.lcur == kCableNoCurrent) m.ncur = 0;
  if (m.lcur == kCableCurrentPerNode && m.ncur != m.nnod) {
    ierr = -2;
    if (lpu > 0) {
      error_heading(lpu, "VORK_CASANA");
      fio::put(lpu, fio::Rec().X(5).A("Iconsistent current specification").A("LCUR=").I(m.lcur, 5)
                        .A(" NCUR=").I(m.ncur, 5));
    }
    return;
  }
  if (an.print_level > 1 && lpu > 0) {
    banner(lpu, "---         Cable system data        ----", 41);
    fio::put(lpu, "");
    fio::put(lpu, "Key FE Parameters :");
    fio::put(lpu, std::string(19, '-'));
    const struct { const char* t; int64_t v; } rows[] = {
        {"Number of elements .......................: ", m.nel},
        {"Number of nodes...........................: ", m.nnod},
        {"Number of dofs ...........................: ", m.ndof},
        {"Number of unknown dofs ...................: ", m.neq},
        {"Band width of system stiffness matrix.....: ", mat.skyline ? mat.length : mat.mb}};
    for (const auto& r : rows) fio::put(lpu, fio::Rec().A(r.t).I(r.v, 3));
    CABECH(m, mat, an, 1, 0, lpu);
  }
  // With ibot 3 the control arrays must hold a second row, which CABSOL reads for lc = 2.
  const int32_t cases = m.ibot == 3 ? 2 : 1;
  for (int32_t lc = 1; lc <= cases; ++lc) {
    if (lc == 2) flag_elements(m, an);
    if (an.print_level > 0 && lpu > 0)
      banner(lpu, "---  Test Print of Incrementation/Iteration Procedure ---", 57);
    int32_t count = 0, status = 0;
    CABSOL(m, mat, an, lc, count, status);
    if (status != 0) {
      error_heading(lpu, "VORK_CASANA");
      ierr = -1;
      return;
    }
    iterations += count;
  }
  if (an.print_level > 1 && lpu > 0) CABPRT(m.nel, m.x, m.fend, m.q, m.conn, 1, 1, 1, lpu);
}

}  // namespace vork
