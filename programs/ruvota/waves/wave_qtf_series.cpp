#include "programs/ruvota/waves/wave_qtf_series.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "environment/wave_drift.h"
#include "core/checks.h"
#include "core/fft.h"
#include "core/geometry.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "programs/ruvota/waves/pregeneration_helpers.h"
#include "programs/ruvota/waves/wave_ringing.h"

namespace vork {

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;

cf value_at(const QtfTables& q, const float* table, int32_t k, int32_t l, int32_t i, int32_t j) {
  const int32_t idx = PACKED_INDEX(k, l, i, j, q.nd, q.nqf, q.nqf2);
  return {table[2 * idx - 2], table[2 * idx - 1]};
}

// Linear interpolation of two complex values by LINTC1 between x0 and x1 at x.
cf between(float x0, float x1, cf v0, cf v1, float x, int32_t lpu, int32_t& st) {
  const float xs[2] = {x0, x1};
  const float ys[4] = {v0.real(), v0.imag(), v1.real(), v1.imag()};
  float val[2], slope[2];
  int32_t k = -1;
  LINTC1(xs, ys, 2, x, k, val, slope, lpu, st);
  return {val[0], val[1]};
}

}  // namespace

void QTFDEF(float b1, float b2, int32_t iqtf, int32_t isum, const QtfTables& q,
            const float* table, float* matrix, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  int32_t k1 = 1, k2 = 1;
  const bool interp = q.nqdir >= 2;
  if (q.nqdir > 2) {
    k1 = std::clamp(BISECT_SEARCH(q.dirs, q.nqdir, b1), 1, q.nqdir - 1);
    k2 = std::clamp(BISECT_SEARCH(q.dirs, q.nqdir, b2), 1, q.nqdir - 1);
  }
  const bool full_freq = q.nqf2 != 1, full_dir = q.nd != 1;
  const int32_t nqf = q.nqf;
  const bool full_code = iqtf == 12 || iqtf == 22;
  const int32_t nrow = full_code ? q.nqf2 : nqf;
  auto diag = [&](int32_t k, int32_t l, int32_t i) {
    return value_at(q, table, k, l, i, full_freq ? i : 1);
  };
  int32_t st = 0;
  // Unidirectional value of direction index k at frequency pair (i, j).
  auto uni = [&](int32_t k, int32_t i, int32_t j, bool diagonal) {
    const int32_t l = full_dir ? k : 1;
    if (diagonal) return diag(k, l, i);
    cf v = value_at(q, table, k, l, i, j);
    if (j < i && isum == 1) v = std::conj(v);
    return v;
  };
  // Bidirectional corner (k, l) at frequency pair (i, j).
  auto corner = [&](int32_t k, int32_t l, int32_t i, int32_t j, bool diagonal) {
    cf v = diagonal ? diag(k, l, i) : value_at(q, table, k, l, i, j);
    if (diagonal) return l < k ? std::conj(v) : v;
    if (isum == 1 && l < k) v = std::conj(v);
    if (isum == 1 && j < i) v = std::conj(v);
    return v;
  };
  auto bilinear = [&](int32_t i, int32_t j, bool diagonal) {
    if (!interp) return corner(1, 1, i, j, diagonal);
    const float xs1[2] = {q.dirs[k1 - 1], q.dirs[k1]};
    const float xs2[2] = {q.dirs[k2 - 1], q.dirs[k2]};
    const cf c00 = corner(k1, k2, i, j, diagonal), c10 = corner(k1 + 1, k2, i, j, diagonal);
    const cf c01 = corner(k1, k2 + 1, i, j, diagonal),
             c11 = corner(k1 + 1, k2 + 1, i, j, diagonal);
    const float y[8] = {c00.real(), c00.imag(), c10.real(), c10.imag(),
                        c01.real(), c01.imag(), c11.real(), c11.imag()};
    float val[2], s1[2], s2[2];
    int32_t ka = -1, kb = -1;
    LINTC2(xs1, xs2, y, 2, 2, 2, 0, b1, b2, ka, kb, val, s1, s2, lpu, st);
    return cf(val[0], val[1]);
  };
  auto at_b1 = [&](int32_t i, int32_t j, bool diagonal) {
    if (!interp) return uni(1, i, j, diagonal);
    return between(q.dirs[k1 - 1], q.dirs[k1], uni(k1, i, j, diagonal), uni(k1 + 1, i, j, diagonal),
                   b1, lpu, st);
  };
  for (int32_t i = 1; i <= nqf; ++i) {
    for (int32_t j = 1; j <= nrow; ++j) {
      cf v;
      switch (iqtf) {
        case 11: {
          const float di = at_b1(i, i, true).real(), dj = at_b1(j, j, true).real();
          v = cf(0.5f * (di + dj), 0.0f);
          break;
        }
        case 12:
          v = at_b1(i, j, false);
          break;
        case 21:
          v = 0.5f * (bilinear(i, i, true) + bilinear(j, j, true));
          break;
        default:
          v = bilinear(i, j, false);
          break;
      }
      float* z = matrix + 2 * ((i - 1) * nrow + (j - 1));
      z[0] = v.real();
      z[1] = v.imag();
    }
  }
  if (st != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("QTFDEF", 0, lpu, ierr);
  }
}

void QTFFOR(const float* amp, int32_t ndir, int32_t j1, int32_t j2, int32_t ifo, int32_t nh,
            const float* matrix, int32_t nrow, const float* tfreq, int32_t nqf, int32_t fb,
            int32_t& lb, int32_t isum, float dw, float* out, int32_t m, float* g, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  VORK_CHECK(nqf >= 1 && nrow >= 1 && m >= 2, "QTFFOR", "nqf", nqf, "nrow", nrow, "m", m);
  CLEAR_COMPLEX_ARRAY(out, nh);
  const float dq = tfreq[nqf - 1] / static_cast<float>(m - 1);
  const int32_t k0 = std::min(m, static_cast<int32_t>(tfreq[0] / dq + 1.0f));
  auto gat = [&](int32_t r, int32_t c) -> float* { return g + 2 * ((c - 1) * m + (r - 1)); };
  const cf q11(matrix[0], matrix[1]);
  for (int32_t c = 1; c <= k0; ++c) {
    for (int32_t r = 1; r <= k0; ++r) {
      gat(r, c)[0] = q11.real();
      gat(r, c)[1] = q11.imag();
    }
  }
  // G(r, c) = Q(w_r, w_c), the QTF matrix's element (c, r), its real and imaginary parts each
  // linear on the two triangles into which the diagonal of a cell of table frequencies divides
  // it. Along the diagonal Q(w, w) is then the line between the table's diagonal values, the mean
  // drift coefficients, real as they are: the mean force, the sum of |A|^2 Re Q(w, w), takes
  // nothing from the values off the diagonal, nor from their imaginary parts, and the values of
  // the two triangles of a cell on the diagonal are conjugate (Q(w_j, w_i) = conj Q(w_i, w_j)).
  // The interpolation of the complex tables elsewhere, scaled to the interpolated modulus, would
  // bring the modulus of the values off the diagonal, and so their imaginary parts, into the mean;
  // a bilinear one their real parts.
  // The interval j of w among the first n table frequencies and the fraction t of it (a table of
  // one frequency: its value throughout).
  auto bracket = [&](float w, int32_t n, int32_t& j, float& t) {
    if (n < 2) {
      j = 1;
      t = 0.0f;
      return;
    }
    j = std::clamp(BISECT_SEARCH(tfreq, n, w), 1, n - 1);
    t = std::clamp((w - tfreq[j - 1]) / (tfreq[j] - tfreq[j - 1]), 0.0f, 1.0f);
  };
  auto element = [&](int32_t row, int32_t col) {
    const float* z = matrix + 2 * ((std::min(col, nqf) - 1) * nrow + (std::min(row, nrow) - 1));
    return cf(z[0], z[1]);
  };
  // Its first column holds Q(w_1, w_j) over the second frequency: the values of G(c, k) for the
  // grid points c at or below the first table frequency; G(k, c) = Q(w_k, w_1) is their
  // conjugate for the difference frequency and the same value for the sum frequency, whose Q is
  // symmetric.
  for (int32_t k = k0 + 1; k <= m; ++k) {
    int32_t j;
    float t;
    bracket(static_cast<float>(k - 1) * dq, nrow, j, t);
    const cf v = element(j, 1) + t * (element(j + 1, 1) - element(j, 1));
    for (int32_t c = 1; c <= k0; ++c) {
      gat(k, c)[0] = v.real();
      gat(k, c)[1] = isum == 1 ? -v.imag() : v.imag();
      gat(c, k)[0] = v.real();
      gat(c, k)[1] = v.imag();
    }
  }
  for (int32_t c = k0 + 1; c <= m; ++c) {
    int32_t jc;
    float tc;
    bracket(static_cast<float>(c - 1) * dq, nrow, jc, tc);
    for (int32_t r = k0 + 1; r <= m; ++r) {
      int32_t jr;
      float tr;
      bracket(static_cast<float>(r - 1) * dq, nqf, jr, tr);
      // The corners Q(w_i + a, w_j + b) of the cell, a and b 0 or 1 steps of the table.
      const cf q00 = element(jc, jr), q10 = element(jc, jr + 1), q01 = element(jc + 1, jr),
               q11 = element(jc + 1, jr + 1);
      const cf v = tr >= tc ? q00 + tr * (q10 - q00) + tc * (q11 - q10)
                            : q00 + tc * (q01 - q00) + tr * (q11 - q01);
      gat(r, c)[0] = v.real();
      gat(r, c)[1] = v.imag();
    }
  }
  auto pos = [&](int32_t bin) {
    const float w = static_cast<float>(bin - 1) * dw;
    return std::min(m, static_cast<int32_t>(w / dq + 1.5f));
  };
  auto G = [&](int32_t a, int32_t b) {
    const float* z = gat(pos(a), pos(b));
    return cd(z[0], z[1]);
  };
  auto A = [&](int32_t bin, int32_t j) {
    const float* z = amp + 2 * ((bin - ifo - 1) * ndir + (j - 1));
    return cd(z[0], z[1]);
  };
  if (isum > 1 && lb > nh / 2 + 1) lb = nh / 2 + 1;
  const double scale = dw / (2.0 * kPi);
  auto store = [&](int32_t n, cd x) {
    x *= scale;
    out[2 * (n - 1)] = static_cast<float>(x.real());
    out[2 * (n - 1) + 1] = static_cast<float>(x.imag());
  };
  if (isum == 1) {
    // The difference-frequency force of a sea Re sum A_i e^{i w_i t}:
    //   F(t) = Re sum_i sum_j A_i conj(A_j) Q(w_i, w_j) e^{i (w_i - w_j) t},
    // so the pair of the higher component b (direction j1) and the lower a (direction j2)
    // takes Q(w_b, w_a) = G(b, a); the pair the other way round is its conjugate, which the
    // Hermitian transform adds.
    for (int32_t n = 1; n <= lb - fb + 1; ++n) {
      fio::long_loop_step();
      cd x = 0.0;
      for (int32_t a = fb; a <= lb - n + 1; ++a) {
        const int32_t b = a + n - 1;
        x += 2.0 * G(b, a) * A(b, j1) * std::conj(A(a, j2));
      }
      store(n, x);
    }
  } else {
    for (int32_t n = 2 * fb - 1; n <= fb - 1 + lb && n <= nh; ++n) {
      fio::long_loop_step();
      cd x = 0.0;
      for (int32_t a = fb; a <= n - fb + 1; ++a) {
        const int32_t b = n + 1 - a;
        x += G(a, b) * A(b, j1) * A(a, j2);
      }
      store(n, x);
    }
    for (int32_t n = fb + lb; n <= 2 * lb - 1 && n <= nh; ++n) {
      cd x = 0.0;
      for (int32_t a = n - lb + 1; a <= lb; ++a) {
        const int32_t b = n + 1 - a;
        x += G(a, b) * A(a, j1) * A(b, j2);
      }
      store(n, x);
    }
  }
  const int32_t nt = 2 * nh - 2;
  const int32_t n1[1] = {nt};
  int32_t st = 0;
  FOUR2(out, n1, 1, 1, -1, lpu, st);
  if (st != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("QTFFOR", 0, lpu, ierr);
    return;
  }
  const float f = 4.0f * kPi * std::sqrt(static_cast<float>(nt)) / (static_cast<float>(nt) * dw);
  for (int32_t j = 0; j < nt; ++j) out[j] *= f;
}

void WAVQTF(int32_t nt, const BodyPlacement& body, int32_t nf, BodySeaComponents& sea,
            const ForceChannels& ch, int32_t iqtf, int32_t isum, const QtfTables& q,
            const RingingColumns& ringing, const QtfWork& work, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  auto fail = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("WAVQTF", label, lpu, ierr);
  };
  const bool uni = iqtf == 11 || iqtf == 12;
  if (uni && sea.ndir > 1) {
    fio::Rec r;
    fio::write_record(lpu, "");
    fio::write_record(lpu, "");
    r.X(5).A("*** ERROR, Linear superposition of QTF forces in");
    fio::write_record(lpu, r.str());
    r.clear().X(5).A("short crested seas is not allowed");
    fio::write_record(lpu, r.str());
    // the QTF of single directions gives no force between two directions of the sea; the
    // diagonal taken as a drift table does
    fio::write_record(lpu, "     (the body's QTF is of single directions): the run parameter");
    fio::write_record(lpu, "     qtf_frequency_variation = 1, the diagonal with Newman's method,");
    fio::write_record(lpu, "     serves a short crested sea; or a long crested sea (one direction)");
    return fail(100);
  }
  SHIFT_TRF_PHASE_TO_POINT(body.g, body.depth, body.x, body.y, sea.nwasp, sea.ndir, sea.dirs,
                           sea.amp, sea.frec, lpu);
  for (int32_t j = 0; j < sea.ndir; ++j) {
    float& beta = sea.dirs[j];
    beta = ANGLE_MOD_2PI(beta - body.heading);
    int32_t st = 0;
    check_drift_direction(q.nqdir, q.dirs, beta, 1.0e-5f, 0.25f * kPi, lpu, st);
    if (st != 0) return fail(110);
  }
  const int32_t nh = nt / 2 + 1;
  const int32_t nrow = iqtf == 12 || iqtf == 22 ? q.nqf2 : q.nqf;
  const int32_t fb = sea.ifo + 1;
  int32_t lb = sea.ifo + sea.nwasp;
  for (int32_t c = 0; c < ch.nch; ++c) {
    const int32_t d = ch.codes[c] % 10;
    if (d < 1 || d > 6) continue;
    float* col = ch.out + 2 * nf * c;
    for (int32_t j1 = 1; j1 <= sea.ndir; ++j1) {
      for (int32_t j2 = uni ? j1 : 1; j2 <= (uni ? j1 : sea.ndir); ++j2) {
        int32_t st = 0;
        QTFDEF(sea.dirs[j1 - 1], sea.dirs[j2 - 1], iqtf, isum, q, q.table(d), work.matrix, lpu,
               st);
        if (st != 0) return fail(200);
        QTFFOR(sea.amp, sea.ndir, j1, j2, sea.ifo, nh, work.matrix, nrow, q.freqs, q.nqf, fb, lb,
               isum, sea.frec[0], work.series, work.m, work.resampled, lpu, st);
        if (st != 0) return fail(210);
        for (int32_t t = 0; t < nt; ++t) col[t] += work.series[t];
      }
    }
    if (ringing.count > 0 && isum > 1) {
      int32_t st = 0;
      RING3(sea.amp, sea.ndir, ringing.count, nt, d, sea.nwasp, sea.ifo, ringing.table, sea.dirs,
            body.g, sea.frec, work.series, work.ring_transform, work.ring_kinematics, lpu, st,
            body.depth, ringing.rho);
      if (st != 0) return fail(300);
      for (int32_t t = 0; t < nt; ++t) col[t] += work.series[t];
    }
  }
  if (sea.scratch_copy) return;
  for (int32_t j = 0; j < sea.ndir; ++j) sea.dirs[j] = ANGLE_MOD_2PI(sea.dirs[j] + body.heading);
  SHIFT_TRF_PHASE_TO_POINT(body.g, body.depth, -body.x, -body.y, sea.nwasp, sea.ndir, sea.dirs,
                           sea.amp, sea.frec, lpu);
}

}  // namespace vork
