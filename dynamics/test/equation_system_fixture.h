// A work space holding the reader's arrays that the equation system of motion reads (IKEY, the
// body-pair table, body records, eliminated DOFs, hydrodynamic couplings) for a chosen set of
// bodies and couplings, random symmetric positive definite mass models, rotations and forces,
// and the dense mass matrix M and force vector F built from their definitions alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "dynamics/equation_system.h"
#include "dynamics/mass_model.h"
#include "frame/allocation.h"
#include "core/geometry.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork::equation_test {

// The case to build. Body numbers, DOFs and coupling numbers count from 1, a coupling's number
// being its place in the list. The per-body lists may be shorter than nbody: a body past the end
// of eliminated has no prescribed DOFs, and one past the end of element_mode gets no mode word.
struct Model {
  int32_t nbody = 0;
  std::vector<std::pair<int32_t, int32_t>> couplings;  // body pairs (i < j)
  std::vector<std::vector<int32_t>> eliminated;         // per body: prescribed DOFs
  std::vector<int32_t> element_mode;                    // body-record word 6 per body
  int32_t module = kTimeDomainModule;
  // Bounds the coupling entries. At 0.2 a 6 by 6 block has norm at most 0.2 * 6 = 1.2, against
  // eigenvalues of about 6 or more in a body's own block, so a few couplings leave M positive
  // definite. A much larger scale could lose that.
  double coupling_scale = 0.2;
  unsigned seed = 7;
};

inline constexpr int32_t kLrec = 200;
inline constexpr int32_t kNla = 800;

// The pointers gamini and models point into block, so they are good only while it lives. The
// constructor fills the input arrays; set_forces and dense also need the force array, whose ipdms
// entry the constructor leaves at 0.
struct Fixture {
  Model m;
  WorkspaceBlock block;
  std::vector<int32_t> ipdms = std::vector<int32_t>(kNla, 0);
  double* gamini = nullptr;
  float* models = nullptr;
  std::vector<double> gamma, statew, velloc, accglb;
  std::vector<int32_t> idofcl;
  int32_t ierr = 0;

  int32_t* ws() { return block.data(); }
  template <class T>
  T* make(int32_t n, int32_t count, int32_t nwpe) {
    // A count of 0 still asks for one element. The start goes into ipdms[n - 1], where later
    // lookups by array number find it. T must agree with nwpe: 2 for double, 1 for the one-word
    // types.
    int32_t s = 0;
    DEFAL1(ws(), n, std::max(count, 1), nwpe, s, n, ierr);
    ipdms[n - 1] = s;
    if (nwpe == 2) return reinterpret_cast<T*>(&dw(ws(), s));
    return reinterpret_cast<T*>(&iw(ws(), s));
  }

  explicit Fixture(Model model, int32_t nwiwa = 400000) : m(std::move(model)), block(nwiwa) {
    DMSOPN(ws(), nwiwa, kNla, 0, 0, ierr);
    const int32_t n = m.nbody, nc = static_cast<int32_t>(m.couplings.size());
    // One generator serves couplings, then masses, then angles, so adding a coupling changes the
    // masses and angles drawn from the same seed.
    std::mt19937 rng(m.seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    int32_t* ikey = make<int32_t>(kKeyArray, kKeyWords, 1);
    ikey[kNbdy - 1] = n;
    ikey[kNikbdy - 1] = kLrec;
    ikey[kNhcpl - 1] = nc;
    ikey[kNikhcp - 1] = kHydroCouplingWords;
    int32_t* bodies = make<int32_t>(kIkbdy, n * kLrec, 1);
    for (int32_t b = 1; b <= n; ++b)
      if (static_cast<int32_t>(m.element_mode.size()) >= b)
        bodies[(b - 1) * kLrec + kElementModeWord - 1] = m.element_mode[b - 1];
    int32_t* elim = make<int32_t>(kMoelim, n * kEliminationWords, 1);
    for (int32_t b = 1; b <= n; ++b) {
      if (static_cast<int32_t>(m.eliminated.size()) < b) continue;
      const auto& e = m.eliminated[b - 1];
      // The count comes first, then the DOF numbers: {4, 5, 6} is stored as 3, 4, 5, 6.
      elim[(b - 1) * kEliminationWords] = static_cast<int32_t>(e.size());
      std::copy(e.begin(), e.end(), elim + (b - 1) * kEliminationWords + 1);
    }
    if (nc > 0) {
      int32_t* pairs = make<int32_t>(kBodyPairArray, n * n, 1);
      int32_t* recs = make<int32_t>(kHydroCouplingArray, nc * kHydroCouplingWords, 1);
      float* reals = make<float>(kHydroCouplingReals, nc * kCoupledAddedMassReals, 1);
      for (int32_t k = 1; k <= nc; ++k) {
        const auto [i, j] = m.couplings[k - 1];
        // Both orders of the pair get the number. With three bodies, coupling 1-3 fills places 2
        // and 6.
        pairs[(i - 1) * n + (j - 1)] = pairs[(j - 1) * n + (i - 1)] = k;
        // The offset counts from 1: coupling 2 starts at 37.
        recs[(k - 1) * kHydroCouplingWords + kHcRealOffset - 1] = (k - 1) * 36 + 1;
        for (int32_t w = 0; w < 36; ++w)
          reals[(k - 1) * 36 + w] = static_cast<float>(m.coupling_scale * u(rng));
      }
    }
    // Mass models: words 1-36 and 37-72 each an SPD matrix in block layout.
    models = make<float>(662, n * kMassModelWords, 1);
    for (int32_t b = 1; b <= n; ++b)
      for (int32_t part = 0; part < 2; ++part) {
        double a[36], s[36];
        for (double& x : a) x = u(rng);
        for (int32_t r = 0; r < 6; ++r)
          for (int32_t c = 0; c < 6; ++c) {
            // s = A A^T + 3 I. The product cannot be negative definite in any direction, so the
            // added 3 keeps every eigenvalue at 3 or more.
            double t = r == c ? 3.0 : 0.0;
            for (int32_t k = 0; k < 6; ++k) t += a[r + 6 * k] * a[c + 6 * k];
            s[r + 6 * c] = t;
          }
        float* out = models + (b - 1) * kMassModelWords + 36 * part;
        // Four 3 by 3 blocks, each by columns, in the order upper left, lower left, upper right,
        // lower right. Row 4, column 2 goes to 9 * 1 + 1 + 3 * 2 = 16.
        for (int32_t r = 0; r < 6; ++r)
          for (int32_t c = 0; c < 6; ++c)
            out[9 * ((r / 3) + 2 * (c / 3)) + (r % 3) + 3 * (c % 3)] = static_cast<float>(s[r + 6 * c]);
      }
    gamini = make<double>(665, n * kGaminiWords, 2);
    gamma.assign(9 * n, 0.0);
    statew.assign(12 * n, 0.0);
    velloc.assign(6 * n, 0.0);
    // A marker value: a body whose angular accelerations are not written still shows -7.
    accglb.assign(6 * n, -7.0);
    idofcl.assign(n, kSixDofClass);
    for (int32_t b = 1; b <= n; ++b) {
      // Roll and pitch stay within 0.3 rad, far from the pitch of 90 degrees where Euler rates
      // become singular; yaw may be large.
      const double ang[3] = {0.3 * u(rng), 0.3 * u(rng), 3.0 * u(rng)};
      const double rp[3] = {ang[0], ang[1], 0.0};
      ROT_MATRIX_FROM_ANGLES_D(ang, gamini + (b - 1) * kGaminiWords);
      ROT_MATRIX_FROM_ANGLES_D(rp, gamini + (b - 1) * kGaminiWords + 9);
      ROT_MATRIX_FROM_ANGLES_D(ang, gamma.data() + 9 * (b - 1));
      // The state must hold the same angles as gamma and gamini.
      std::copy(ang, ang + 3, statew.begin() + kStateWords * (b - 1) + 3);
    }
  }

  // After GEN_EQAMS: the forces of every body.
  void set_forces(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    double* f = &dw(ws(), ipdms[kBodforArray - 1]);
    for (int32_t k = 0; k < kBodforWords * m.nbody; ++k) f[k] = u(rng);
  }

  // Dense M (by columns, 6 NBODY square) and F from the definitions.
  void dense(std::vector<double>& mm, std::vector<double>& f) {
    const int32_t n = m.nbody, nd = 6 * n;
    mm.assign(static_cast<size_t>(nd) * nd, 0.0);
    f.assign(nd, 0.0);
    const double* bf = &dw(ws(), ipdms[kBodforArray - 1]);
    for (int32_t b = 1; b <= n; ++b) {
      const bool tr = static_cast<int32_t>(m.element_mode.size()) >= b &&
                      m.element_mode[b - 1] == kTranslationsOnlyElement;
      // Without moments, rows 4 to 6 of the body's own block and force stay zero, so those DOFs
      // must be prescribed for the dense solve to have a regular matrix.
      const int32_t nc = tr ? 3 : 6;
      for (int32_t c = 0; c < nc; ++c)
        f[6 * (b - 1) + c] = bf[18 * (b - 1) + c] + bf[18 * (b - 1) + 6 + c] + bf[18 * (b - 1) + 12 + c];
      const float* md = models + (b - 1) * kMassModelWords;
      for (int32_t r = 0; r < nc; ++r)
        for (int32_t c = 0; c < nc; ++c) {
          const int32_t w = 9 * ((r / 3) + 2 * (c / 3)) + (r % 3) + 3 * (c % 3);
          // Widened before adding, so the sum is not rounded to float.
          mm[(6 * (b - 1) + r) + static_cast<size_t>(nd) * (6 * (b - 1) + c)] =
              double{md[w]} + double{md[36 + w]};
        }
    }
    const float* reals = m.couplings.empty() ? nullptr : &rw(ws(), ipdms[kHydroCouplingReals - 1]);
    for (size_t k = 0; k < m.couplings.size(); ++k) {
      const auto [i, j] = m.couplings[k];
      double c[36];
      for (int32_t w = 0; w < 36; ++w) c[w] = reals[36 * k + w];
      double t[36];
      // Ti^T C Tj with T = diag(R, R), R the roll-and-pitch matrix.
      const double* ri = gamini + (i - 1) * kGaminiWords + 9;
      const double* rj = gamini + (j - 1) * kGaminiWords + 9;
      // Element (a, b) of diag(R, R), with R stored by columns; the blocks off the diagonal are
      // zero.
      auto T = [](const double* r, int32_t a, int32_t b) {
        return (a / 3) == (b / 3) ? r[(a % 3) + 3 * (b % 3)] : 0.0;
      };
      for (int32_t a = 0; a < 6; ++a)
        for (int32_t b = 0; b < 6; ++b) {
          double s = 0.0;
          for (int32_t p = 0; p < 6; ++p)
            for (int32_t q = 0; q < 6; ++q)
              s += (m.module == kTimeDomainModule ? T(ri, p, a) : (p == a ? 1.0 : 0.0)) * c[p + 6 * q] *
                   (m.module == kTimeDomainModule ? T(rj, q, b) : (q == b ? 1.0 : 0.0));
          t[a + 6 * b] = s;
        }
      for (int32_t a = 0; a < 6; ++a)
        for (int32_t b = 0; b < 6; ++b) {
          mm[(6 * (i - 1) + a) + static_cast<size_t>(nd) * (6 * (j - 1) + b)] = t[a + 6 * b];
          // The transpose keeps M symmetric though t itself need not be. Plain assignment suffices
          // because the mass models fill only diagonal blocks.
          mm[(6 * (j - 1) + b) + static_cast<size_t>(nd) * (6 * (i - 1) + a)] = t[a + 6 * b];
        }
    }
  }
};

}  // namespace vork::equation_test
