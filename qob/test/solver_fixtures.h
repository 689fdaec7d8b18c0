// Equation-system fixtures for the solver tests and an independent dense reference: the
// constrained system is reduced by the constraint relations u = T q + g and solved with LAPACK.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "qob/lapack.h"

namespace vork::solver_test {

struct System {
  std::vector<int32_t> madof{1}, minex, mpmnpc{1}, mmnpc, msc, mpmceq{1}, mmceq;
  std::vector<double> ttcc;
  std::vector<std::vector<double>> em;  // element matrices by columns
  std::vector<std::vector<double>> ev;  // element load vectors

  int32_t nnode() const { return static_cast<int32_t>(minex.size()); }
  int32_t nel() const { return static_cast<int32_t>(em.size()); }
  int32_t ndof() const { return static_cast<int32_t>(msc.size()); }
  int32_t nceq() const { return static_cast<int32_t>(mpmceq.size()) - 1; }

  // A node of n DOFs with the given status; returns its 1-based index.
  int32_t add_node(int32_t n, int32_t status = 1) {
    for (int32_t i = 0; i < n; ++i) msc.push_back(status);
    madof.push_back(madof.back() + n);
    minex.push_back(100 + nnode() + 1);
    return nnode();
  }
  int32_t dof(int32_t node, int32_t local) const { return madof[node - 1] + local - 1; }
  int32_t node_dofs(int32_t node) const { return madof[node] - madof[node - 1]; }
  int32_t element_dofs(int32_t e) const {
    int32_t n = 0;
    for (int32_t p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) n += node_dofs(mmnpc[p - 1]);
    return n;
  }
  void add_element(const std::vector<int32_t>& nodes, std::vector<double> mat,
                   std::vector<double> load = {}) {
    for (int32_t n : nodes) mmnpc.push_back(n);
    mpmnpc.push_back(static_cast<int32_t>(mmnpc.size()) + 1);
    const int32_t nd = element_dofs(nel() + 1);
    if (load.empty()) load.assign(nd, 0.0);
    em.push_back(std::move(mat));
    ev.push_back(std::move(load));
  }
  void prescribe(int32_t d, double c0) { constrain(d, c0, {}); }
  void constrain(int32_t slave, double c0, const std::vector<std::pair<int32_t, double>>& masters) {
    msc[slave - 1] = 0;
    mmceq.push_back(slave);
    ttcc.push_back(c0);
    for (auto& [m, c] : masters) {
      mmceq.push_back(m);
      ttcc.push_back(c);
    }
    mpmceq.push_back(static_cast<int32_t>(mmceq.size()) + 1);
  }
  std::array<int32_t, 50> mpar() const {
    std::array<int32_t, 50> p{};
    p[0] = nnode();
    p[1] = nel();
    p[2] = ndof();
    p[6] = nceq();
    return p;
  }
};

// A symmetric positive definite n x n matrix (by columns), scaled by s.
inline std::vector<double> spd_matrix(int32_t n, std::mt19937& rng, double s = 1.0) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(n * n), m(n * n, 0.0);
  for (auto& x : a) x = u(rng);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      double t = 0.0;
      for (int32_t k = 0; k < n; ++k) t += a[k * n + i] * a[k * n + j];
      m[j * n + i] = s * (t + (i == j ? 0.5 * n : 0.0));
    }
  return m;
}

// Stiffness of a bar of 2 x nd DOFs between two nodes: k [I -I; -I I] plus a little SPD noise.
inline std::vector<double> bar_matrix(int32_t nd, double k, std::mt19937& rng) {
  const int32_t n = 2 * nd;
  std::vector<double> m = spd_matrix(n, rng, 0.05 * k);
  for (int32_t i = 0; i < nd; ++i) {
    m[i * n + i] += k;
    m[(i + nd) * n + (i + nd)] += k;
    m[(i + nd) * n + i] -= k;
    m[i * n + (i + nd)] -= k;
  }
  return m;
}

// The reduced dense system of a fixture: for each DOF its representation u = T q + g.
struct Dense {
  int32_t nq = 0;
  std::vector<int32_t> qof;           // DOF -> free index (0-based) or -1
  std::vector<double> K;              // nq x nq
  std::vector<std::vector<double>> f; // right-hand sides (per load case)
  std::vector<std::vector<std::pair<int32_t, double>>> T;  // DOF -> list (q, coefficient)
  std::vector<std::vector<double>> g;                      // per load case: DOF constants

  // The load cases: case 0 has every constant and every element load; with per_prescribed,
  // case m (1..) holds only the constant of the m-th constraint without masters.
  Dense(const System& s, bool per_prescribed = false, bool with_loads = true) {
    const int32_t nd = s.ndof();
    qof.assign(nd, -1);
    for (int32_t d = 0; d < nd; ++d)
      if (s.msc[d] > 0) qof[d] = nq++;
    T.assign(nd, {});
    std::vector<double> g0(nd, 0.0);
    std::vector<int32_t> prescribed;
    for (int32_t c = 1; c <= s.nceq(); ++c) {
      const int32_t p0 = s.mpmceq[c - 1], p1 = s.mpmceq[c];
      const int32_t slave = s.mmceq[p0 - 1] - 1;
      g0[slave] = s.ttcc[p0 - 1];
      T[slave].clear();
      for (int32_t p = p0 + 1; p < p1; ++p)
        T[slave].push_back({qof[s.mmceq[p - 1] - 1], s.ttcc[p - 1]});
      if (p1 - p0 == 1) prescribed.push_back(slave);
    }
    for (int32_t d = 0; d < nd; ++d)
      if (qof[d] >= 0) T[d] = {{qof[d], 1.0}};
    // Load cases.
    std::vector<std::vector<double>> loads;
    g.push_back(g0);
    if (per_prescribed) {
      for (int32_t sl : prescribed) {
        std::vector<double> gm(nd, 0.0);
        gm[sl] = g0[sl];
        g.push_back(gm);
      }
    }
    // Global stiffness and loads.
    std::vector<double> KG(static_cast<size_t>(nd) * nd, 0.0), FG(nd, 0.0);
    for (int32_t e = 1; e <= s.nel(); ++e) {
      std::vector<int32_t> dofs;
      for (int32_t p = s.mpmnpc[e - 1]; p < s.mpmnpc[e]; ++p) {
        const int32_t n = s.mmnpc[p - 1];
        for (int32_t d = s.madof[n - 1]; d < s.madof[n]; ++d) dofs.push_back(d - 1);
      }
      const int32_t ne = static_cast<int32_t>(dofs.size());
      for (int32_t j = 0; j < ne; ++j) {
        if (with_loads) FG[dofs[j]] += s.ev[e - 1][j];
        for (int32_t i = 0; i < ne; ++i)
          KG[static_cast<size_t>(dofs[j]) * nd + dofs[i]] += s.em[e - 1][j * ne + i];
      }
    }
    K.assign(static_cast<size_t>(nq) * nq, 0.0);
    for (int32_t a = 0; a < nd; ++a)
      for (int32_t b = 0; b < nd; ++b) {
        const double kab = KG[static_cast<size_t>(b) * nd + a];
        if (kab == 0.0) continue;
        for (auto& [qa, ca] : T[a])
          for (auto& [qb, cb] : T[b]) K[static_cast<size_t>(qb) * nq + qa] += ca * kab * cb;
      }
    for (size_t lc = 0; lc < g.size(); ++lc) {
      std::vector<double> r(nd, 0.0);
      for (int32_t a = 0; a < nd; ++a) {
        r[a] = lc == 0 ? FG[a] : 0.0;
        for (int32_t b = 0; b < nd; ++b) r[a] -= KG[static_cast<size_t>(b) * nd + a] * g[lc][b];
      }
      std::vector<double> fr(nq, 0.0);
      for (int32_t a = 0; a < nd; ++a)
        for (auto& [qa, ca] : T[a]) fr[qa] += ca * r[a];
      f.push_back(fr);
    }
  }

  // Solution in DOF space of load case lc.
  std::vector<double> solve(size_t lc) const {
    std::vector<double> A = K, x = f[lc];
    std::vector<int> ipiv(std::max(nq, 1));
    int n = nq, nrhs = 1, info = 0, lwork = -1;
    double wq = 0;
    dsysv_("L", &n, &nrhs, A.data(), &n, ipiv.data(), x.data(), &n, &wq, &lwork, &info);
    lwork = static_cast<int>(wq);
    std::vector<double> work(std::max(lwork, 1));
    dsysv_("L", &n, &nrhs, A.data(), &n, ipiv.data(), x.data(), &n, work.data(), &lwork, &info);
    return expand(x, lc);
  }
  std::vector<double> expand(const std::vector<double>& q, size_t lc) const {
    std::vector<double> u(T.size());
    for (size_t d = 0; d < T.size(); ++d) {
      double v = g[lc][d];
      for (auto& [qa, ca] : T[d]) v += ca * q[qa];
      u[d] = v;
    }
    return u;
  }
  // Eigenvalues of the reduced matrix: the negative count and log10 |det|.
  void inertia(int32_t& nneg, double& logdet) const {
    std::vector<double> A = K, w(std::max(nq, 1));
    int n = nq, info = 0, lwork = -1;
    double wq = 0;
    dsyev_("N", "L", &n, A.data(), &n, w.data(), &wq, &lwork, &info);
    lwork = static_cast<int>(wq);
    std::vector<double> work(std::max(lwork, 1));
    dsyev_("N", "L", &n, A.data(), &n, w.data(), work.data(), &lwork, &info);
    nneg = 0;
    logdet = 0.0;
    for (int32_t i = 0; i < nq; ++i) {
      if (w[i] < 0) ++nneg;
      logdet += std::log10(std::fabs(w[i]));
    }
  }
};

// The DOF values of a solver solution x (indexed by equation), through MEQN and the constraints.
inline std::vector<double> dof_values(const System& s, const std::vector<int32_t>& meqn,
                                      const double* x, const std::vector<double>& g) {
  std::vector<double> u(s.ndof(), 0.0);
  for (int32_t d = 0; d < s.ndof(); ++d)
    if (meqn[d] > 0) u[d] = x[meqn[d] - 1];
  for (int32_t d = 0; d < s.ndof(); ++d) {
    if (meqn[d] >= 0) continue;
    const int32_t c = -meqn[d];
    const int32_t p0 = s.mpmceq[c - 1], p1 = s.mpmceq[c];
    double v = g[d];
    for (int32_t p = p0 + 1; p < p1; ++p) v += s.ttcc[p - 1] * u[s.mmceq[p - 1] - 1];
    u[d] = v;
  }
  return u;
}

inline double max_rel_diff(const std::vector<double>& a, const std::vector<double>& b) {
  double scale = 0.0, diff = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    scale = std::max(scale, std::fabs(b[i]));
    diff = std::max(diff, std::fabs(a[i] - b[i]));
  }
  return diff / std::max(scale, 1e-300);
}

// A chain of nodes with nd DOFs each, bars between neighbours, the first node prescribed
// (non-zero constants), one DOF of the middle node tied to two others, a status-2 DOF and
// element loads. shift > 0 makes the system indefinite.
inline System chain(int32_t nnode, int32_t nd, uint32_t seed, double shift = 0.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  System s;
  for (int32_t i = 0; i < nnode; ++i) s.add_node(nd);
  for (int32_t i = 1; i < nnode; ++i) {
    auto m = bar_matrix(nd, 10.0 + i, rng);
    for (int32_t k = 0; k < 2 * nd; ++k) m[k * 2 * nd + k] -= shift;
    std::vector<double> load(2 * nd);
    for (auto& x : load) x = u(rng);
    s.add_element({i, i + 1}, m, load);
  }
  for (int32_t l = 1; l <= nd; ++l) s.prescribe(s.dof(1, l), 0.01 * l);
  const int32_t mid = nnode / 2 + 1;
  s.constrain(s.dof(mid, 1), 0.02, {{s.dof(mid - 1, nd), 0.5}, {s.dof(mid + 1, 1), -0.25}});
  s.msc[s.dof(nnode, nd) - 1] = 2;
  return s;
}

}  // namespace vork::solver_test
