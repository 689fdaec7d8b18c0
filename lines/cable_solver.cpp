// The equilibrium iteration of the cable finite-element model for one load increment: every
// pass rebuilds the tangent stiffness and the out-of-balance load of the cable elements, the
// bottom contact, the springs, the node bodies and the specified forces, solves for a
// correction of the node coordinates and stops when the chosen norm falls below the tolerance.
// The storage of the system matrix is the CableMatrix's: band (BANSOL) or skyline (SKYSOL).
#include <algorithm>
#include <cmath>

#include "lines/cable_fe.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "qob/solvers.h"

namespace vork {

// ---------------------------------------------------------------- band solver

double BANDOT(const double* a, int32_t inca, const double* b, int32_t incb, int32_t n, double c,
              int32_t mode) {
  // Steps each operand by its own increment, which may be negative; BANSOL uses 1 - n to walk down
  // a matrix column in band storage. With n of zero or less the sum is empty, so the result is 0
  // in mode 0 and c otherwise.
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += a[static_cast<int64_t>(i) * inca] * b[static_cast<int64_t>(i) * incb];
  if (mode == 0) return s;
  return mode > 0 ? c + s : c - s;
}

// The codes combine three stages: 1 factorises, 2 factorises and solves, 3 solves with stored
// factors, 4 does only the forward substitution, 5 only the diagonal scaling and back
// substitution. Codes 3 to 5 therefore need a band already factorised here. The factors replace a
// and the solution replaces b.
void BANSOL(double* a, double* b, double tol, int32_t n, int32_t mb, int32_t nrhs, int32_t lpu,
            int32_t& op, int32_t& ierr) {
  (void)lpu;
  ierr = 0;
  const int32_t code = op < 0 ? -op : op;
  if (n < 1 || mb < 1 || code < 1 || code > 5) {
    ierr = -1;
    return;
  }
  // A(i, k): row i, column k of the band storage = matrix term (i, i+k-1).
  auto at = [&](int32_t i, int32_t k) -> double& { return a[(i - 1) + static_cast<int64_t>(k - 1) * n]; };
  // Going one row down and one storage column left adds 1 and subtracts n, which stays in the same
  // matrix column. That lets BANDOT read a column of the upper triangle without copying it.
  const int32_t stride = 1 - n;  // from A(k, j-k+1) to A(k+1, j-k)
  if (code == 1 || code == 2) {
    for (int32_t i = 1; i <= n; ++i) {
      // Rows above lo are outside the band of column i and count as zero.
      const int32_t lo = std::max(1, i - mb + 1);
      const double aii = at(i, 1);
      // g(j, i) = a(j, i) - sum over k < j of l(k, j) g(k, i), kept in place of a(j, i).
      for (int32_t j = lo + 1; j < i; ++j)
        at(j, i - j + 1) = BANDOT(&at(lo, j - lo + 1), stride, &at(lo, i - lo + 1), stride, j - lo,
                                  at(j, i - j + 1), -1);
      // Turns each g into l by the reciprocal pivot and reduces the diagonal on the way. For the
      // matrix [4 2; 2 3] the first pivot stores 0.25, then g = 2, l = 0.5 and d = 3 - 0.5 * 2 =
      // 2, stored as 0.5.
      double d = aii;
      for (int32_t j = lo; j < i; ++j) {
        const double g = at(j, i - j + 1);
        const double l = g * at(j, 1);
        d -= l * g;
        at(j, i - j + 1) = l;
      }
      if (d == 0.0) {
        ierr = -2;
        return;
      }
      // Compares the reduced pivot with the diagonal before reduction. A failure here or above
      // leaves the columns before i already factorised, so a must be assembled again before
      // another attempt.
      if (std::fabs(d) <= tol * std::fabs(aii)) {
        ierr = -3;
        return;
      }
      // The reciprocal is stored, so later stages multiply by the pivot instead of dividing by it;
      // its sign is still the pivot's.
      at(i, 1) = 1.0 / d;
    }
  }
  if (code >= 2) {
    for (int32_t r = 0; r < nrhs; ++r) {
      // Right-hand sides lie one after another, n values each. With the factors of the 2 x 2
      // example, b = (8, 7) goes to (8, 3), then (2, 1.5), then (1.25, 1.5).
      double* x = b + static_cast<int64_t>(r) * n;
      if (code != 5)
        for (int32_t i = 2; i <= n; ++i) {
          const int32_t lo = std::max(1, i - mb + 1);
          x[i - 1] = BANDOT(&at(lo, i - lo + 1), stride, x + lo - 1, 1, i - lo, x[i - 1], -1);
        }
      if (code != 4) {
        for (int32_t i = 1; i <= n; ++i) x[i - 1] *= at(i, 1);
        for (int32_t i = n - 1; i >= 1; --i) {
          // The last rows have fewer terms to the right than the band holds: with n = 5 and mb =
          // 3, row 4 has min(2, 1) = 1. Stride n walks along row i of the storage.
          const int32_t len = std::min(mb - 1, n - i);
          x[i - 1] = BANDOT(&at(i, 2), n, x + i, 1, len, x[i - 1], -1);
        }
      }
    }
  }
  for (int32_t k = 2; k <= mb; ++k) at(n, k) = 0.0;
  // A caller passing a negative code gets the count in op, so the variable must be set again
  // before the next call. For a symmetric matrix this count equals the number of negative
  // eigenvalues.
  if (op < 1) {
    int32_t neg = 0;
    for (int32_t i = 1; i <= n; ++i) neg += at(i, 1) < 0.0 ? 1 : 0;
    op = neg;
  }
}

// For (3, -4) the result is 7 with inorm 1, 5 with inorm 2 and 4 otherwise. The value is not
// divided by n, so a tolerance compared with the first two norms becomes stricter as the model
// grows.
double VECNRM(const double* v, int32_t n, int32_t inorm) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double a = std::fabs(v[i]);
    if (inorm == 1)
      s += a;
    else if (inorm == 2)
      s += a * a;
    else
      s = std::max(s, a);
  }
  return inorm == 2 ? std::sqrt(s) : s;
}

// Gives the share of the variable artificial stiffness used in pass `it`. With pred = 2, pass 3
// gives 1/9 for ipred 1 and 1/8 for ipred 2.
double ASTFAC(int32_t it, int32_t maxit, int32_t ipred, double pred) {
  if (it == 1) return 1.0;
  if (ipred == 1 || ipred == 2) {
    // The negated comparison also catches NaN, so a negative pred, whose logarithm is undefined,
    // returns 0.
    if (!(std::log(pred) * std::log(static_cast<double>(it)) < 20.0)) return 0.0;
    return ipred == 1 ? 1.0 / std::pow(static_cast<double>(it), pred) : 1.0 / std::pow(pred, it);
  }
  // For a positive pred the share falls to 0 at it = maxit, where the shape function is evaluated
  // at 0. The first pass returned earlier, so a maxit of 0 is not divided by when only one pass is
  // made.
  return EXPSHP(1.0 - static_cast<double>(it) / maxit, pred, 0.0);
}

void EQNUMB(const int32_t* codes, int32_t ndof, int32_t* eqn, int32_t& neq, int32_t& nneg,
            int32_t& nfix) {
  // Numbers follow the order of the degrees of freedom, so node numbering decides the band width.
  // Codes 0, 1, 0, -2 give equations 1, 0, 2, -2 with neq = 2, nfix = 1 and nneg = 1.
  neq = nneg = nfix = 0;
  for (int32_t i = 0; i < ndof; ++i) {
    if (codes[i] == 0) {
      eqn[i] = ++neq;
    } else if (codes[i] == 1) {
      eqn[i] = 0;
      ++nfix;
    } else {
      // A negative code stays negative, and the assembly skips it like a fixed one because it
      // tests for numbers above zero.
      eqn[i] = codes[i];
      if (codes[i] < 0) ++nneg;
    }
  }
}

void BANDWD(const int32_t* conn, int32_t nel, const int32_t* eqn, int32_t npe, int32_t ndpe,
            int32_t& mb) {
  // The width includes the diagonal: an element with equations 4 to 9 needs 9 - 4 + 1 = 6. The
  // result stays 0 when no element has a free degree of freedom.
  mb = 0;
  const int32_t per_node = ndpe / npe;
  for (int32_t e = 1; e <= nel; ++e) {
    int32_t lo = 0, hi = 0;
    for (int32_t n = 0; n < npe; ++n)
      for (int32_t c = 0; c < per_node; ++c) {
        const int32_t eq = eqn[per_node * (conn[npe * (e - 1) + n] - 1) + c];
        if (eq <= 0) continue;
        // Zero in lo means that no equation of this element has been seen yet, which works because
        // equations start at 1.
        lo = lo == 0 ? eq : std::min(lo, eq);
        hi = std::max(hi, eq);
      }
    if (lo > 0) mb = std::max(mb, hi - lo + 1);
  }
}

// ---------------------------------------------------------------- assembly through the storage

namespace {

// Adds an element matrix em (nd x nd by columns, null: none) and vector ev of the degrees of
// freedom dofs (global, from 1) of skyline element `iel`.
struct Assembler {
  // Holds references only, so the model and matrix must outlive it, and additions go straight into
  // the caller's arrays.
  const CableFeModel& m;
  CableMatrix& mat;
  int32_t lpu;

  void band(const int32_t* dofs, int32_t nd, const double* em, const double* ev) const {
    const int32_t n = m.neq;
    for (int32_t i = 0; i < nd; ++i) {
      const int32_t ei = m.eqn[dofs[i] - 1];
      if (ei <= 0) continue;
      if (ev != nullptr) mat.rhs[ei - 1] += ev[i];
      if (em == nullptr) continue;
      for (int32_t j = 0; j < nd; ++j) {
        const int32_t ej = m.eqn[dofs[j] - 1];
        // Only the upper triangle is stored, so the element matrix must be symmetric; its lower
        // terms are dropped.
        if (ej < ei) continue;
        // Row ei, storage column ej - ei + 1; for n = 100, ei = 3 and ej = 5 the offset is 2 + 2 *
        // 100 = 202. Nothing checks the column against mb, so a contribution may only couple nodes
        // that share an element counted by BANDWD.
        mat.a[(ei - 1) + static_cast<int64_t>(ej - ei) * n] += em[i + nd * j];
      }
    }
  }

  // Returns false after a failing skyline assembly.
  bool add(int32_t iel, const int32_t* dofs, int32_t nd, const double* em, const double* ev) const {
    // The band form needs no element number, so iel matters only to the skyline routines.
    if (!mat.skyline) {
      band(dofs, nd, em, ev);
      return true;
    }
    int32_t ierr = 0;
    if (em != nullptr)
      ADDEM(em, mat.ttcc, mat.mpar, mat.madof, m.eqn, mat.mpmnpc, mat.mmnpc, mat.mpmceq,
            mat.mmceq, mat.msky, iel, nd, lpu, 0, mat.a, mat.rhs, mat.meqlst, ierr);
    if (ierr == 0 && ev != nullptr)
      ADDEV(ev, mat.ttcc, mat.mpar, mat.madof, m.eqn, mat.mpmnpc, mat.mmnpc, mat.mpmceq,
            mat.mmceq, iel, nd, lpu, mat.rhs, mat.meqlst, ierr);
    return ierr == 0;
  }
};

void node_dofs(int32_t node, int32_t* dofs) {
  // Node 2 gives 4, 5, 6. The order x, y, z must match the rows of the element matrices and
  // vectors.
  for (int c = 0; c < 3; ++c) dofs[c] = 3 * (node - 1) + c + 1;
}

void element_dofs(const CableFeModel& m, int32_t e, int32_t* dofs) {
  node_dofs(m.conn[2 * e - 2], dofs);
  node_dofs(m.conn[2 * e - 1], dofs + 3);
}

void heading(int32_t lpu, const char* text) {
  if (lpu <= 0) return;
  fio::put(lpu, "");
  fio::put(lpu, std::string("     ") + text);
}

// The element loop: stiffness and end forces of every cable element, assembled with the end
// forces subtracted from the load vector.
bool CABSK3(const CableFeModel& m, const Assembler& as, double eps, int32_t lpu) {
  double em[36], f[6];
  int32_t dofs[6];
  const char* name = as.mat.skyline ? "** Error in routine CABSK3_2 **" : "** Error in routine CABSK3 **";
  for (int32_t e = 1; e <= m.nel; ++e) {
    const int32_t n1 = m.conn[2 * e - 2], n2 = m.conn[2 * e - 1];
    const int32_t t = m.icrsmt[e - 1];
    const float* q = m.q + 3 * (e - 1);
    const double* x1 = m.x + 3 * (n1 - 1);
    const double* x2 = m.x + 3 * (n2 - 1);
    int32_t ierr = 0;
    // The distributed load enters the equilibrium here, through the end forces, so CABLOD and
    // LOADMOD must have finished with q before this loop.
    CAST3D(x1, x2, m.eleng[e - 1], m.ea[t - 1], q, eps, f, em, lpu, ierr);
    if (ierr < 0) {
      if (lpu > 0) {
        heading(lpu, name);
        const struct { const char* t; int32_t v; } ints[] = {
            {" iel   = ", e}, {" icrsmt = ", t}, {" inod1 = ", n1}, {" inod2  = ", n2}};
        for (const auto& r : ints) fio::put(lpu, fio::Rec().A(r.t).I(r.v, 16));
        const struct { const char* t; double v; } reals[] = {
            {" QX    = ", q[0]},  {" QY     = ", q[1]}, {" QZ    = ", q[2]},
            {" X1    = ", x1[0]}, {" X2     = ", x2[0]}, {" Y1    = ", x1[1]},
            {" Y2     = ", x2[1]}, {" Z1    = ", x1[2]}, {" Z2     = ", x2[2]},
            {" SEL   = ", m.eleng[e - 1]}, {" EA     = ", m.ea[t - 1]}};
        for (const auto& r : reals) fio::put(lpu, fio::Rec().A(r.t).E(r.v, 16, 8));
      }
      return false;
    }
    double* fe = m.fend + 6 * (e - 1);
    for (int i = 0; i < 6; ++i) {
      // The model keeps the forces acting on the element; the nodes feel the opposite, so the sign
      // is turned before assembly. At equilibrium these cancel the other nodal loads.
      fe[i] = f[i];
      f[i] = -f[i];
    }
    element_dofs(m, e, dofs);
    if (!as.add(e, dofs, 6, em, f)) {
      heading(lpu, name);
      return false;
    }
  }
  return true;
}

// Part of the load of each flagged element moved to its end nodes.
bool LOADMOD(CableFeModel& m, const Assembler& as, const CableLoadModification& lm) {
  const float f = lm.factor;
  int32_t dofs[6];
  for (int32_t e = 1; e <= m.nel; ++e) {
    if (lm.flags == nullptr || lm.flags[e - 1] <= 0) continue;
    float* q = m.q + 3 * (e - 1);
    double ev[6];
    // Each end gets half of the removed share. With f = 0.6, length 10 and q = -5, each end takes
    // 0.5 * 0.4 * 10 * -5 = -10 and q becomes -3, so the total stays -50.
    const double half = 0.5 * (1.0 - f) * m.eleng[e - 1];
    for (int i = 0; i < 3; ++i) {
      // The nodal share must be taken before q is scaled. Scaling works in place, so q has to be
      // rebuilt by CABLOD in each pass or the factor would be applied again.
      ev[i] = ev[i + 3] = half * q[i];
      q[i] = f * q[i];
    }
    element_dofs(m, e, dofs);
    if (!as.add(e, dofs, 6, nullptr, ev)) {
      heading(as.lpu, as.mat.skyline ? "** Error in routine LOADMOD_2 **" : "** Error in routine LOADMOD **");
      return false;
    }
  }
  return true;
}

// The linear normal bottom spring at every node below the bottom plane.
bool BOTCONT(const CableFeModel& m, const Assembler& as) {
  const float* bt = m.bot;
  const double kb = bt[kBotStiffness - 1];
  // The negated test also stops on NaN. The skyline form does not leave here, and goes on to
  // assemble its bottom elements with the stiffness given.
  if (!as.mat.skyline && !(kb > 0.0)) return true;
  const double a = bt[kBotNormalX - 1], b = bt[kBotNormalY - 1], c = bt[kBotNormalZ - 1];
  const double len = std::sqrt(a * a + b * b + c * c);
  const double n[3] = {a / len, b / len, c / len};
  // Built from the normal as given, not the unit vector, because PLNDST divides by the length
  // itself. The normal must not be zero.
  const double d = -(a * bt[kBotPointX - 1] + b * bt[kBotPointY - 1] + c * bt[kBotPointZ - 1]);
  double kn[9];
  NNTMAT(n, kb, 1, kn);
  // In the skyline form entry k of botel belongs to node k, so the bottom elements cover nodes 1
  // to nbotel in order.
  const int32_t count = as.mat.skyline ? m.nbotel : m.nnod;
  int32_t dofs[3];
  for (int32_t k = 1; k <= count; ++k) {
    const double* x = m.x + 3 * (k - 1);
    const double dn = PLNDST(a, b, c, d, x[0], x[1], x[2]);
    // A node exactly on the plane counts as touching: it adds stiffness but no force.
    if (dn > 0.0) continue;
    // Penetration makes dn negative, so the force points along the normal. With dn = -0.5,
    // stiffness 1000 and normal (0, 0, 1) it is 500 upwards.
    const double ev[3] = {-dn * kb * n[0], -dn * kb * n[1], -dn * kb * n[2]};
    node_dofs(k, dofs);
    const int32_t iel = as.mat.skyline ? m.botel[k - 1] : 0;
    if (!as.add(iel, dofs, 3, kn, ev)) {
      heading(as.lpu, "** Error in routine BOTCONT_2 **");
      return false;
    }
  }
  return true;
}

// Non-linear springs from their force curves.
bool SPRNGS(const CableFeModel& m, const Assembler& as) {
  for (int32_t s = 1; s <= m.nspri; ++s) {
    const int32_t* sp = m.spri + static_cast<int64_t>(m.spri_words) * (s - 1);
    const int32_t dof = sp[0], type = sp[1];
    if (m.eqn[dof - 1] <= 0) continue;
    const int32_t nsp = m.sprit[2 * type - 2], start = m.sprit[2 * type - 1];
    double force = 0, slope = 0;
    // The curve is read at the global coordinate itself, not at a displacement from the start
    // position. The start index counts from 1 in sprcur.
    SPRFRC(m.sprcur + (start - 1), nsp, m.x[dof - 1], force, slope);
    if (!as.mat.skyline) {
      // The absolute slope keeps the diagonal contribution from being negative whichever way the
      // curve runs, while the force keeps its own sign.
      const double k = std::fabs(slope);
      as.band(&dof, 1, &k, &force);
      continue;
    }
    // A one-node element of its own: its node's three degrees of freedom.
    const int32_t node = (dof - 1) / 3 + 1, comp = dof - 3 * (node - 1);
    int32_t dofs[3];
    node_dofs(node, dofs);
    double em[9] = {}, ev[3] = {};
    // Picks the diagonal of a 3 x 3 matrix by columns: components 1, 2, 3 go to entries 0, 4, 8.
    // Degree of freedom 8 belongs to node 3, component 2, and lands in entry 4.
    em[(comp - 1) * 4] = std::fabs(slope);
    ev[comp - 1] = force;
    // The third word of the spring entry is its element number, so the skyline form needs
    // spri_words of at least 3.
    if (!as.add(sp[2], dofs, 3, em, ev)) {
      heading(as.lpu, "** Error in routine SPRNG2 **");
      return false;
    }
  }
  return true;
}

// Weight, buoyancy and drag of the lumped node bodies.
void CABBOD(const CableFeModel& m, const Assembler& as) {
  for (int32_t k = 1; k <= m.nbody; ++k) {
    const int32_t node = m.body[2 * k - 2], type = m.body[2 * k - 1];
    const float* bt = m.btyp + 3 * (type - 1);
    const float z = static_cast<float>(m.x[3 * node - 1]);
    // A body at or above the surface carries only its weight; one at z = 0 exactly counts as dry.
    double f[3] = {0.0, 0.0, -bt[0]};
    if (z < 0.0f) {
      float u[3] = {0.0f, 0.0f, 0.0f};
      if (m.ncur > 0) {
        if (m.lcur == kCableCurrentPerNode) {
          u[0] = m.cux[node - 1], u[1] = m.cuy[node - 1], u[2] = m.cuz[node - 1];
        } else if (m.lcur == kCableCurrentProfile2) {
          CURPR2(m.cux, m.cuy, m.curlev, m.ncur, z, u[0], u[1]);
        } else if (m.lcur == kCableCurrentProfile3) {
          CURPR3(m.cux, m.cuy, m.cuz, m.curlev, m.ncur, z, u[0], u[1], u[2]);
        }
      }
      const double speed = std::sqrt(double{u[0]} * u[0] + double{u[1]} * u[1]);
      for (int i = 0; i < 3; ++i) f[i] = speed > 0.0 ? bt[2] * speed * u[i] : 0.0;
      // The loop above has overwritten f[2], weight included, so the weight is subtracted again
      // and still counts once. With w = 5, b = 8 and no current the result is 3 upwards.
      f[2] += bt[1] - bt[0];
    }
    int32_t dofs[3];
    node_dofs(node, dofs);
    as.band(dofs, 3, nullptr, f);
  }
}

}  // namespace

void write_cable_dump(const CableFeModel& m, int32_t unit) {
  const fio::Piece pieces[3] = {{m.x, static_cast<int32_t>(sizeof(double) * 3 * m.nnod)},
                                {m.q, static_cast<int32_t>(sizeof(float) * 3 * m.nel)},
                                {m.fend, static_cast<int32_t>(sizeof(double) * 6 * m.nel)}};
  fio::write_unformatted(unit, pieces, 3);
}

namespace {

double mean_diagonal(const CableFeModel& m, const CableMatrix& mat) {
  if (m.neq == 0) return 0.0;
  double s = 0.0;
  // In skyline storage msky holds the address, counted from 1, of each diagonal term; in the band
  // the diagonals are the first neq values.
  for (int32_t i = 1; i <= m.neq; ++i) s += mat.skyline ? mat.a[mat.msky[i - 1] - 1] : mat.a[i - 1];
  return s / m.neq;
}

void add_diagonal(const CableFeModel& m, CableMatrix& mat, double v) {
  for (int32_t i = 1; i <= m.neq; ++i) (mat.skyline ? mat.a[mat.msky[i - 1] - 1] : mat.a[i - 1]) += v;
}

void iteration_line(int32_t lpu, int32_t it, double fnorm, double dnorm) {
  fio::put(lpu, fio::Rec().X(5).A("IT=").I(it, 3).A(" Fnorm = ").E(fnorm, 10, 4).A(" Dnorm = ").E(dnorm, 10, 4));
}

}  // namespace

void BCAFE3(CableFeModel& m, CableMatrix& mat, CableSolverControl& ctl,
            const CableLoadModification& lm, int32_t copy, int32_t idump, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  const Assembler as{m, mat, lpu};
  // At least one pass runs even for a maxit of zero or less; such a call only assembles and
  // returns before the solution.
  const int32_t limit = std::max(ctl.maxit, 1);
  // Counts passes whose assembly was completed, so a failure during assembly reports only the
  // earlier ones.
  int32_t passes = 0;
  double norm = 0.0;
  auto fail = [&]() {
    ierr = -1;
    ctl.maxit = passes;
    if (ctl.iprint > 0) heading(lpu, "** Error in routine BCAFE3 **");
  };
  for (int32_t it = 1; it <= limit; ++it) {
    // The solver has left its correction in rhs and its factors in a, so both must be reset before
    // each pass.
    for (int32_t i = 0; i < m.neq; ++i) mat.rhs[i] = copy == 1 ? mat.rhs0[i] : 0.0;
    std::fill(mat.a, mat.a + mat.length, 0.0);
    // Recomputes q from the coordinates just corrected, which also removes the scaling LOADMOD
    // applied in the pass before.
    CABLOD(m);
    if ((lm.on == 1 || m.ibot >= 2) && !LOADMOD(m, as, lm)) return fail();
    if (!CABSK3(m, as, ctl.relacc, lpu)) return fail();
    // With every degree of freedom fixed there is nothing to solve; the end forces are already in
    // fend, and maxit returns 0 passes.
    if (m.neq == 0) {
      ctl.maxit = passes;
      return;
    }
    if (ctl.idiag == 1) {
      // The mean is taken while the matrix holds cable stiffness only, so stiff bottom contact or
      // springs do not inflate it. The value stays in ctl and is reused by later passes and by
      // later calls with the same control.
      if (it == 1 && ctl.astif <= 0.0f) ctl.astif = static_cast<float>(mean_diagonal(m, mat));
      // With cofac = 0.1, vafac = 1 and astif = 200 the first pass adds 220, falling towards 20 as
      // the variable share dies out. Only the matrix changes, not the out-of-balance load, so
      // corrections are damped without moving the equilibrium sought.
      const double s = (ctl.cofac + ctl.vafac * ASTFAC(it, ctl.maxit, ctl.ipred, ctl.pred)) * ctl.astif;
      add_diagonal(m, mat, s);
    }
    if (m.ibot >= 1 && !BOTCONT(m, as)) return fail();
    if (m.nspri >= 1 && !SPRNGS(m, as)) return fail();
    if (!mat.skyline) {
      for (int32_t k = 1; k <= m.nforc; ++k) {
        // A force on a degree of freedom without an equation is dropped.
        const int32_t eq = m.eqn[m.fdof[k - 1] - 1];
        if (eq > 0) mat.rhs[eq - 1] += m.fval[k - 1];
      }
      if (m.nbody >= 1) CABBOD(m, as);
    }
    ++passes;
    // Leaves the assembled matrix and out-of-balance load in mat for the caller, with the
    // coordinates unchanged.
    if (ctl.maxit < 1) {
      ctl.maxit = passes;
      return;
    }
    // Must come before the coordinate update, so that the dumped coordinates, loads and end forces
    // belong to the same configuration.
    if (idump > 0) write_cable_dump(m, idump);
    // Taken before the solution, which overwrites the out-of-balance load with the correction.
    const double fnorm = VECNRM(mat.rhs, m.neq, ctl.inorm);
    int32_t st = 0;
    if (mat.skyline) {
      int32_t ifail = 0;
      SKYSOL(mat.a, mat.rhs, mat.msky, 5e-10, m.neq, m.neq, 1, lpu, 3, ifail, st);
    } else {
      // Set in each pass and positive, so BANSOL factorises and solves but does not replace it
      // with a pivot count.
      int32_t op = 2;
      BANSOL(mat.a, mat.rhs, 5e-10, m.neq, mat.mb, 1, lpu, op, st);
    }
    if (st != 0) return fail();
    const double dnorm = VECNRM(mat.rhs, m.neq, ctl.inorm);
    // Degrees of freedom without an equation keep their position. After this step q and fend still
    // belong to the coordinates before the correction.
    for (int32_t i = 0; i < m.ndof; ++i)
      if (m.eqn[i] > 0) m.x[i] += mat.rhs[m.eqn[i] - 1];
    if (ctl.iprint > 0 && lpu > 0) {
      iteration_line(lpu, it, fnorm, dnorm);
      if (ctl.iprint > 4) {
        NODPRT(m.nnod, m.x, lpu);
        EFOPRT(m.fend, m.nel, lpu);
        ELQPRT(m.q, m.nel, lpu);
      }
    }
    norm = ctl.icon == 1 ? dnorm : fnorm;
    // With the force norm, the value tested is the one before this pass's correction, which has
    // already been added. A NaN norm fails the test, so the loop continues to its limit or to a
    // solver failure.
    if (norm <= ctl.tolnor) {
      ctl.maxit = passes;
      return;
    }
  }
  // The coordinates of the last pass are kept, so the caller receives an unconverged state
  // together with status 1.
  ierr = 1;
  ctl.maxit = passes;
  if (lpu > 0) {
    heading(lpu, "** Warning from routine BCAFE3 **");
    fio::put(lpu, fio::Rec().X(5).A("Number of iterations ........: ").I(passes, 5));
    fio::put(lpu, fio::Rec().X(5).A("Specified tolerance..........: ").E(ctl.tolnor, 10, 4));
    fio::put(lpu, fio::Rec().X(5).A("Obtained accuracy............: ").E(norm, 10, 4));
  }
}

// ---------------------------------------------------------------- general-line topology

void GLNCNT(int32_t nends, int32_t nlin, const int32_t* elrange, const int32_t* ends,
            int32_t& nnode, int32_t* fenode) {
  // Zero marks an end node not yet numbered; lines that share it then reuse the number it got
  // first.
  for (int32_t k = 0; k < nends; ++k) fenode[k] = 0;
  nnode = 0;
  for (int32_t l = 1; l <= nlin; ++l) {
    const int32_t e1 = ends[2 * l - 2], e2 = ends[2 * l - 1];
    if (fenode[e1 - 1] == 0) fenode[e1 - 1] = ++nnode;
    // A line of N elements has N - 1 inner nodes. Lines with elements 1-3 and 4-5 and ends (1, 2)
    // and (2, 3) give fenode 1, 4, 6 and nnode = 6.
    nnode += elrange[2 * l - 1] - elrange[2 * l - 2];
    if (fenode[e2 - 1] == 0) fenode[e2 - 1] = ++nnode;
  }
}

void GLCOOR(int32_t nlin, const int32_t* elrange, const float* pend, const float* eleng,
            const int32_t* ends, const int32_t* elnodes, const int32_t* elstart,
            const float* linelen, double* x, int32_t lpu) {
  for (int32_t l = 1; l <= nlin; ++l) {
    const int32_t k1 = ends[2 * l - 2], k2 = ends[2 * l - 1];
    const double p1[3] = {pend[3 * k1 - 3], pend[3 * k1 - 2], pend[3 * k1 - 1]};
    const double p2[3] = {pend[3 * k2 - 3], pend[3 * k2 - 2], pend[3 * k2 - 1]};
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double c = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double len = linelen[l - 1];
    // A line shorter than its chord is only reported; its coordinates are still set below.
    if (len < c && lpu > 0) {
      fio::put(lpu, "");
      fio::put(lpu, "     ** Warning : Short line identified **");
      fio::put(lpu, fio::Rec().X(5).A("Line number.................:").I(l, 5));
      fio::put(lpu, fio::Rec().X(5).A("Cord length.................:").E(c, 10, 4));
      fio::put(lpu, fio::Rec().X(5).A("Line length.................:").E(len, 10, 4));
    }
    // A line without length is spread evenly over its elements.
    const int32_t e1 = elrange[2 * l - 2], e2 = elrange[2 * l - 1];
    double s = 0.0;
    for (int32_t e = e1; e <= e2; ++e) {
      // elstart gives the position, counted from 1, of an element's first node in elnodes; the
      // second node follows it.
      const int32_t n1 = elnodes[elstart[e - 1] - 1], n2 = elnodes[elstart[e - 1]];
      // Later elements find their first node already set as the end of the one before, so a line's
      // elements must run head to tail from its first end.
      if (e == e1)
        for (int i = 0; i < 3; ++i) x[3 * n1 - 3 + i] = p1[i];
      s += eleng[e - 1];
      // Elements of 10 and 30 in a line of 40 put the middle node at 0.25 of the chord. Without a
      // length, the second of four elements ends at 0.5.
      const double frac = len > 0.0 ? s / len : static_cast<double>(e - e1 + 1) / (e2 - e1 + 1);
      // The last node takes the end position directly, so rounding, or element lengths that do not
      // add up to the line length, cannot shift it.
      for (int i = 0; i < 3; ++i) x[3 * n2 - 3 + i] = e == e2 ? p2[i] : p1[i] + d[i] * frac;
    }
  }
}

}  // namespace vork
