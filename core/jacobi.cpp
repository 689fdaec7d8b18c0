// JACO: generalised Jacobi iteration with a diagonal rescaling of M between rotation cycles and
// a relative threshold that tightens by a factor 10 per sweep. Only the upper triangles of K
// and M take part in the iteration; they are mirrored at convergence.
#include "core/jacobi.h"

#include <cmath>
#include <string_view>

#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {
namespace {

void error_line(int32_t lpu, int32_t ierr) {
  fio::blank(lpu, 3);
  fio::Rec r;
  r.A(" *** ERROR RETURN FROM JACO ***   ERROR FLAG =").I(ierr, 3);
  fio::put(lpu, r);
}

void warning_lines(int32_t lpu, float c) {
  fio::blank(lpu, 3);
  fio::put(lpu, " *** WARNING FROM JACO ***   CONVERGENCE NOT OBTAINED");
  fio::Rec r;
  r.X(26).A("   RELATIVE ERROR =");
  // 1PG10.3: the fixed form where G chooses it (the scale factor has no effect there), else
  // the exponent form with one digit before the point.
  const double a = std::fabs(static_cast<double>(c));
  if (a == 0.0 || (a >= 0.09995 && a < 999.5)) {
    r.G(c, 10, 3);
  } else {
    r.PE(1, c, 10, 3);
  }
  fio::put(lpu, r);
}

// The pencil (K, M) under reduction, with the eigenvector matrix X; 1-based element access.
// The scale factors of a rescaling live in the eigenvalue array.
struct Pencil {
  float* k;
  float* m;
  float* x;
  float* lam;
  int32_t n;
  bool vectors;  // eigenvectors are wanted
  bool first = true;
  float kbar = 1.0f, kmax = 0.0f, mmax = 0.0f;

  float& K(int32_t i, int32_t j) const { return k[(i - 1) + int64_t{n} * (j - 1)]; }
  float& M(int32_t i, int32_t j) const { return m[(i - 1) + int64_t{n} * (j - 1)]; }
  float& X(int32_t i, int32_t j) const { return x[(i - 1) + int64_t{n} * (j - 1)]; }

  // The convergence measure: the largest off-diagonal term of K over the mean diagonal, or of M.
  float measure() const { return std::fmax(kmax / kbar, mmax); }

  // Rescaling to a unit mass diagonal; false on a non-positive mass diagonal.
  bool rescale() {
    float sumk = 0.0f;
    for (int32_t i = 1; i <= n; ++i) {
      if (!(M(i, i) > 0.0f)) return false;
      lam[i - 1] = 1.0f / std::sqrt(M(i, i));
      K(i, i) = K(i, i) / M(i, i);
      M(i, i) = 1.0f;
      sumk += std::fabs(K(i, i));
    }
    if (vectors) {
      if (first) {
        for (int32_t j = 1; j <= n; ++j) {
          for (int32_t i = 1; i <= n; ++i) X(i, j) = i == j ? lam[j - 1] : 0.0f;
        }
      } else {
        for (int32_t j = 1; j <= n; ++j) {
          for (int32_t i = 1; i <= n; ++i) X(i, j) *= lam[j - 1];
        }
      }
    }
    first = false;
    kmax = 0.0f;
    mmax = 0.0f;
    for (int32_t j = 2; j <= n; ++j) {
      for (int32_t i = 1; i < j; ++i) {
        const float f = lam[i - 1] * lam[j - 1];
        K(i, j) *= f;
        M(i, j) *= f;
        kmax = std::fmax(kmax, std::fabs(K(i, j)));
        mmax = std::fmax(mmax, std::fabs(M(i, j)));
      }
    }
    kbar = sumk / static_cast<float>(n);
    if (!(kbar > 0.0f)) kbar = 1.0f;
    return true;
  }

  // Generalised rotation of the pair (j, kk); false on a breakdown.
  bool rotate(int32_t j, int32_t kk) const {
    const float a = K(j, j) * M(j, kk) - M(j, j) * K(j, kk);
    const float b = K(kk, kk) * M(j, kk) - M(kk, kk) * K(j, kk);
    const float d = K(j, j) * M(kk, kk) - M(j, j) * K(kk, kk);
    const float check = d * d / 4.0f + a * b;
    if (check < 0.0f) return false;
    const float sq = std::sqrt(check);
    const float den = d >= 0.0f ? d / 2.0f + sq : d / 2.0f - sq;
    float alpha, gamma;
    if (den == 0.0f) {
      alpha = 0.0f;
      gamma = -M(j, kk);
    } else {
      alpha = b / den;
      gamma = -a / den;
    }
    auto combine = [&](float& pj, float& pk) {
      const float vj = pj, vk = pk;
      pj = vj + gamma * vk;
      pk = vk + alpha * vj;
    };
    for (int32_t i = 1; i < j; ++i) {
      combine(K(i, j), K(i, kk));
      combine(M(i, j), M(i, kk));
    }
    for (int32_t i = kk + 1; i <= n; ++i) {
      combine(K(j, i), K(kk, i));
      combine(M(j, i), M(kk, i));
    }
    for (int32_t i = j + 1; i < kk; ++i) {
      combine(K(j, i), K(i, kk));
      combine(M(j, i), M(i, kk));
    }
    const float akk = K(kk, kk), bkk = M(kk, kk);
    K(kk, kk) = akk + 2.0f * alpha * K(j, kk) + alpha * alpha * K(j, j);
    M(kk, kk) = bkk + 2.0f * alpha * M(j, kk) + alpha * alpha * M(j, j);
    K(j, j) = K(j, j) + 2.0f * gamma * K(j, kk) + gamma * gamma * akk;
    M(j, j) = M(j, j) + 2.0f * gamma * M(j, kk) + gamma * gamma * bkk;
    K(j, kk) = 0.0f;
    M(j, kk) = 0.0f;
    if (vectors) {
      for (int32_t i = 1; i <= n; ++i) combine(X(i, j), X(i, kk));
    }
    return true;
  }

  // One rotation cycle under the thresholds tk (K) and tm (M): the pairs in row order from the
  // one after (pj, pk), which the cycle leaves at the last pair visited. A cycle ends after
  // n(n-1)/2 consecutive pairs below the thresholds. The visits are bounded so that a problem
  // spoilt by rounding cannot hold the iteration for ever. False on a breakdown.
  bool rotation_cycle(float tk, float tm, int32_t& pj, int32_t& pk) const {
    const int64_t npairs = static_cast<int64_t>(n) * (n - 1) / 2;
    int64_t skipped = 0;
    const int64_t max_visits = 1000 * npairs + 1000;
    for (int64_t visit = 0; skipped < npairs && visit < max_visits; ++visit) {
      ++pk;
      if (pk > n) {
        ++pj;
        if (pj >= n) pj = 1;
        pk = pj + 1;
      }
      if (std::fabs(K(pj, pk)) > tk || std::fabs(M(pj, pk)) > tm) {
        if (!rotate(pj, pk)) return false;
        skipped = 0;
      } else {
        ++skipped;
      }
    }
    return true;
  }

  // Converged: the upper triangles mirrored, the eigenvalues from the diagonal of K.
  void results() const {
    for (int32_t j = 1; j <= n; ++j) {
      for (int32_t i = j + 1; i <= n; ++i) {
        M(i, j) = M(j, i);
        K(i, j) = K(j, i);
      }
    }
    for (int32_t i = 1; i <= n; ++i) lam[i - 1] = K(i, i);
  }

  // Selection order, ascending for dir 1 and descending for -1; eigenvector columns follow.
  void order(int32_t dir) const {
    for (int32_t i = 1; i < n; ++i) {
      int32_t best = i;
      for (int32_t j = i + 1; j <= n; ++j) {
        if (dir > 0 ? lam[j - 1] < lam[best - 1] : lam[j - 1] > lam[best - 1]) best = j;
      }
      if (best == i) continue;
      const float t = lam[i - 1];
      lam[i - 1] = lam[best - 1];
      lam[best - 1] = t;
      if (vectors) {
        for (int32_t r = 1; r <= n; ++r) {
          const float v = X(r, i);
          X(r, i) = X(r, best);
          X(r, best) = v;
        }
      }
    }
  }
};

// The order an option asks for: 1 ascending, -1 descending, 0 as the values emerge.
int32_t order_of(int32_t option) {
  if (option == 1 || option == 3) return 1;
  if (option == -1 || option == -3) return -1;
  return 0;
}

}  // namespace

void JACO(float* k, float* m, float* lam, float* x, float& tol, int32_t n, int32_t maxsweep,
          int32_t option, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (n < 1) {
    ierr = -1;
    error_line(lpu, ierr);
    return;
  }
  Pencil p{k, m, x, lam, n, option >= 2 || option <= -2};

  // Sweeps: rescale, measure, and one rotation cycle under thresholds a tenth of the measure.
  int32_t pj = 1, pk = 1;  // the last pair visited; the next cycle continues after it
  int32_t sweeps = 0;
  for (bool scaled = p.rescale();; scaled = p.rescale()) {
    if (!scaled) {
      ierr = -2;
      error_line(lpu, ierr);
      return;
    }
    const float c = p.measure();
    if (!(c > tol)) break;
    fio::long_loop_step();
    ++sweeps;
    if (sweeps > maxsweep) {
      ierr = 1;
      tol = c;
      warning_lines(lpu, c);
      return;
    }
    const float tm = c / 10.0f;
    if (!p.rotation_cycle(p.kbar * tm, tm, pj, pk)) {
      ierr = -2;
      error_line(lpu, ierr);
      return;
    }
  }

  p.results();
  if (const int32_t dir = order_of(option); dir != 0) p.order(dir);
}

}  // namespace vork
