// JACO: generalised Jacobi iteration with a diagonal rescaling of M between rotation cycles and
// a relative threshold that tightens by a factor 10 per sweep. Only the upper triangles of K
// and M take part in the iteration; they are mirrored at convergence.
#include "frame/core/jacobi.h"

#include <cmath>
#include <string_view>

#include "platform/fio/fio.h"
#include "platform/fio/format.h"

namespace vork {
namespace {

void blank3(int32_t lpu) {
  for (int i = 0; i < 3; ++i) fio::write_record(lpu, std::string_view());
}

void error_line(int32_t lpu, int32_t ierr) {
  blank3(lpu);
  fio::Rec r;
  r.A(" *** ERROR RETURN FROM JACO ***   ERROR FLAG =").I(ierr, 3);
  fio::write_record(lpu, r.str());
}

void warning_lines(int32_t lpu, float c) {
  blank3(lpu);
  fio::write_record(lpu, " *** WARNING FROM JACO ***   CONVERGENCE NOT OBTAINED");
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
  fio::write_record(lpu, r.str());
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
  const int64_t ld = n;
  auto K = [&](int32_t i, int32_t j) -> float& { return k[(i - 1) + ld * (j - 1)]; };
  auto M = [&](int32_t i, int32_t j) -> float& { return m[(i - 1) + ld * (j - 1)]; };
  auto X = [&](int32_t i, int32_t j) -> float& { return x[(i - 1) + ld * (j - 1)]; };
  const bool vectors = option >= 2 || option <= -2;

  bool first = true;
  float kbar = 1.0f, kmax = 0.0f, mmax = 0.0f;
  // Rescaling to a unit mass diagonal; false on a non-positive mass diagonal.
  auto rescale = [&]() {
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
  };

  // Generalised rotation of the pair (j, k); false on a breakdown.
  auto rotate = [&](int32_t j, int32_t kk) {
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
  };

  if (!rescale()) {
    ierr = -2;
    error_line(lpu, ierr);
    return;
  }
  const int64_t npairs = static_cast<int64_t>(n) * (n - 1) / 2;
  int32_t pj = 1, pk = 1;  // the last pair visited; the cycle continues after it
  int32_t sweeps = 0;
  for (;;) {
    const float c = std::fmax(kmax / kbar, mmax);
    if (!(c > tol)) break;
    ++sweeps;
    if (sweeps > maxsweep) {
      ierr = 1;
      tol = c;
      warning_lines(lpu, c);
      return;
    }
    const float tm = c / 10.0f;
    const float tk = kbar * tm;
    // A cycle ends after npairs consecutive pairs below the thresholds. The rotation count is
    // bounded so that a problem spoilt by rounding cannot hold the iteration for ever.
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
        if (!rotate(pj, pk)) {
          ierr = -2;
          error_line(lpu, ierr);
          return;
        }
        skipped = 0;
      } else {
        ++skipped;
      }
    }
    if (!rescale()) {
      ierr = -2;
      error_line(lpu, ierr);
      return;
    }
  }

  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = j + 1; i <= n; ++i) {
      M(i, j) = M(j, i);
      K(i, j) = K(j, i);
    }
  }
  for (int32_t i = 1; i <= n; ++i) lam[i - 1] = K(i, i);
  const int32_t dir = (option == 1 || option == 3) ? 1 : (option == -1 || option == -3) ? -1 : 0;
  if (dir == 0) return;
  for (int32_t i = 1; i < n; ++i) {
    int32_t best = i;
    for (int32_t j = i + 1; j <= n; ++j) {
      if (dir > 0 ? lam[j - 1] < lam[best - 1] : lam[j - 1] > lam[best - 1]) best = j;
    }
    if (best != i) {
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
}

}  // namespace vork
