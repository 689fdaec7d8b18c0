// Cable finite-element models for the tests: a chain of equal elements between two end nodes
// with either storage of the system matrix, and the closed form of the uniform elastic
// catenary to hold its results against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "lines/cable_fe.h"
#include "qob/solvers.h"

namespace vork::testing {

// The uniform elastic catenary of weight w [F/L], unstretched length l and stiffness ea whose
// lower end is pulled by the horizontal tension h0 and the vertical tension va (upwards at the
// lower end, negative when the line rises from it): the spans (x, z) from end 1 to end 2, in
// the textbook form with inverse hyperbolic sines.
struct CatenarySpan {
  double x = 0, z = 0;
};
inline CatenarySpan elastic_catenary(double h0, double va, double w, double l, double ea) {
  const double vb = va + w * l;
  CatenarySpan s;
  s.x = h0 * l / ea + h0 / w * (std::asinh(vb / h0) - std::asinh(va / h0));
  s.z = (va * l + 0.5 * w * l * l) / ea +
        (std::sqrt(h0 * h0 + vb * vb) - std::sqrt(h0 * h0 + va * va)) / w;
  return s;
}

// A chain of n elements from node 1 at p1 to node n+1 at p2, both ends fixed, the interior
// nodes on the straight chord (or sagged by `sag` at mid length), one cross section of weight
// w, buoyancy b, drag cdn/cdt and stiffness ea.
struct Chain {
  int32_t nel = 0, nnod = 0, ndof = 0;
  std::vector<int32_t> conn, icrsmt, codes, eqn, flags;
  std::vector<float> eleng, ea, crs, q, bot;
  std::vector<double> x, fend;
  std::vector<float> cux, cuy, cuz, curlev;
  CableFeModel m;
  // Band storage.
  std::vector<double> band, rhs, rhs0, unbal;
  // Skyline storage.
  std::vector<int32_t> mpar, madof, mpmnpc, mmnpc, msc, mpmceq, mmceq, meqn, msky, meqlst;
  std::vector<double> sky, ttcc;
  CableMatrix mat;

  Chain(int32_t n, const double* p1, const double* p2, double length, float w, float b,
        float stiffness, double sag = 0.0, float cdn = 0.0f, float cdt = 0.0f)
      : nel(n), nnod(n + 1), ndof(3 * (n + 1)) {
    for (int32_t e = 1; e <= n; ++e) {
      conn.push_back(e);
      conn.push_back(e + 1);
    }
    icrsmt.assign(n, 1);
    eleng.assign(n, static_cast<float>(length / n));
    ea = {stiffness};
    crs = {w, b, cdn, cdt, 0, 0};
    x.resize(3 * nnod);
    for (int32_t k = 0; k < nnod; ++k) {
      const double s = static_cast<double>(k) / n;
      for (int c = 0; c < 3; ++c) x[3 * k + c] = p1[c] + s * (p2[c] - p1[c]);
      x[3 * k + 2] -= sag * 4.0 * s * (1.0 - s);
    }
    codes.assign(ndof, 0);
    for (int c = 0; c < 3; ++c) codes[c] = codes[ndof - 3 + c] = 1;
    q.assign(3 * n, 0.0f);
    fend.assign(6 * n, 0.0);
    flags.assign(n, 0);
    bot.assign(12, 0.0f);
  }

  void fill_model() {
    m.nel = nel, m.nnod = nnod, m.ndof = ndof;
    m.conn = conn.data(), m.icrsmt = icrsmt.data(), m.eleng = eleng.data(), m.ea = ea.data();
    m.crs = crs.data(), m.ld = 6, m.x = x.data(), m.dofcode = codes.data(), m.q = q.data();
    m.fend = fend.data(), m.bot = bot.data();
    if (!curlev.empty()) {
      m.ncur = static_cast<int32_t>(curlev.size());
      m.cux = cux.data(), m.cuy = cuy.data(), m.cuz = cuz.data(), m.curlev = curlev.data();
    }
  }

  // The band system from the codes.
  void use_band() {
    eqn.assign(ndof, 0);
    int32_t neq = 0, nneg = 0, nfix = 0, mb = 0;
    EQNUMB(codes.data(), ndof, eqn.data(), neq, nneg, nfix);
    BANDWD(conn.data(), nel, eqn.data(), 2, 6, mb);
    fill_model();
    m.neq = neq;
    m.eqn = eqn.data();
    band.assign(static_cast<size_t>(neq) * mb + 1, 0.0);
    rhs.assign(neq + 1, 0.0), rhs0 = rhs, unbal = rhs;
    mat = CableMatrix{};
    mat.mb = mb, mat.a = band.data(), mat.length = int64_t{neq} * mb;
    mat.rhs = rhs.data(), mat.rhs0 = rhs0.data(), mat.unbal = unbal.data();
  }

  // The skyline system of the same model through the equation-system preparation; with
  // `bottom` one one-node bottom element per node follows the cable elements.
  std::vector<int32_t> botel;
  void use_skyline(bool bottom = false) {
    madof.resize(nnod + 1);
    for (int32_t k = 0; k <= nnod; ++k) madof[k] = 3 * k + 1;
    const int32_t nelem = nel + (bottom ? nnod : 0);
    mpmnpc.resize(nelem + 1);
    for (int32_t e = 0; e <= nel; ++e) mpmnpc[e] = 2 * e + 1;
    mmnpc = conn;
    botel.clear();
    for (int32_t k = 1; bottom && k <= nnod; ++k) {
      mmnpc.push_back(k);
      mpmnpc[nel + k] = mpmnpc[nel + k - 1] + 1;
      botel.push_back(nel + k);
    }
    msc.assign(ndof, 1);
    mmceq.clear();
    for (int32_t d = 0; d < ndof; ++d)
      if (codes[d] == 1) msc[d] = 0, mmceq.push_back(d + 1);
    mpmceq.resize(mmceq.size() + 1);
    for (size_t k = 0; k < mpmceq.size(); ++k) mpmceq[k] = static_cast<int32_t>(k) + 1;
    mpar.assign(50, 0);
    mpar[0] = nnod, mpar[1] = nelem, mpar[2] = ndof, mpar[6] = static_cast<int32_t>(mmceq.size());
    meqlst.assign(std::max(ndof, 64), 0);
    meqn.assign(ndof, 0);
    msky.assign(ndof, 0);
    int32_t ierr = 0;
    PRASS(madof.data(), mpmnpc.data(), mmnpc.data(), msc.data(), mpmceq.data(), mmceq.data(), 6,
          mpar.data(), meqlst.data(), meqn.data(), msky.data(), ierr);
    fill_model();
    m.neq = mpar[10];
    m.eqn = meqn.data();
    m.nbotel = static_cast<int32_t>(botel.size());
    m.botel = botel.data();
    sky.assign(mpar[11] + 1, 0.0);
    ttcc.assign(ndof, 0.0);
    rhs.assign(m.neq + 1, 0.0), rhs0 = rhs, unbal = rhs;
    mat = CableMatrix{};
    mat.skyline = true;
    mat.a = sky.data(), mat.length = mpar[11];
    mat.mpar = mpar.data(), mat.madof = madof.data(), mat.mpmnpc = mpmnpc.data();
    mat.mmnpc = mmnpc.data(), mat.mpmceq = mpmceq.data(), mat.mmceq = mmceq.data();
    mat.msky = msky.data(), mat.ttcc = ttcc.data(), mat.meqlst = meqlst.data();
    mat.rhs = rhs.data(), mat.rhs0 = rhs0.data(), mat.unbal = unbal.data();
  }
};

}  // namespace vork::testing
