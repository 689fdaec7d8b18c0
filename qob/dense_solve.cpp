// The dense solve by Gaussian elimination with partial pivoting.
#include "qob/dense_solve.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "core/checks.h"

namespace vork {

bool dense_solve(double* a, double* b, int32_t n) {
  VORK_CHECK(n >= 0 && (n == 0 || (a && b)), "dense_solve", "n", n);
  const size_t m = static_cast<size_t>(n);
  for (size_t k = 0; k < m; ++k) {
    size_t p = k;
    for (size_t i = k + 1; i < m; ++i)
      if (std::fabs(a[i * m + k]) > std::fabs(a[p * m + k])) p = i;
    // The negated comparison also refuses a NaN pivot, for which a plain test against zero would
    // be false and let the elimination go on.
    if (!(std::fabs(a[p * m + k]) > 0.0)) return false;
    if (p != k) {
      for (size_t j = 0; j < m; ++j) std::swap(a[k * m + j], a[p * m + j]);
      std::swap(b[k], b[p]);
    }
    const double d = a[k * m + k];
    for (size_t i = k + 1; i < m; ++i) {
      const double f = a[i * m + k] / d;
      if (f == 0.0) continue;
      for (size_t j = k; j < m; ++j) a[i * m + j] -= f * a[k * m + j];
      b[i] -= f * b[k];
    }
  }
  // Back substitution from the last row up: b[j] for j > k already holds x. Testing before the
  // decrement takes the unsigned k from m-1 to 0 without wrapping, and n = 0 skips the loop.
  for (size_t k = m; k-- > 0;) {
    double s = b[k];
    for (size_t j = k + 1; j < m; ++j) s -= a[k * m + j] * b[j];
    b[k] = s / a[k * m + k];
  }
  return true;
}

}  // namespace vork
