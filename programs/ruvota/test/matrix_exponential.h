// The matrix exponential exp(A t) of a small matrix by scaling and squaring of its Taylor series,
// in double precision: the exact transition over one step against which the discrete models of
// the run are checked.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace vork::testing {

using SmallMatrix = std::array<double, 9>;  // n x n by columns, n <= 3

inline SmallMatrix multiply(const SmallMatrix& x, const SmallMatrix& y, int n) {
  SmallMatrix z{};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) z[i + n * j] += x[i + n * k] * y[k + n * j];
  return z;
}

template <class T>
SmallMatrix exponential(const T* a, int n, double t) {
  int squarings = 0;
  double norm = 0;
  for (int i = 0; i < n * n; ++i) norm = std::max(norm, std::abs(a[i] * t));
  while (norm * n > 0.1) norm /= 2, ++squarings;
  const double h = t / std::pow(2.0, squarings);
  SmallMatrix sum{}, term{}, ah{};
  for (int i = 0; i < n; ++i) sum[i + n * i] = term[i + n * i] = 1;
  for (int i = 0; i < n * n; ++i) ah[i] = a[i] * h;
  for (int k = 1; k <= 20; ++k) {
    term = multiply(term, ah, n);
    for (int i = 0; i < n * n; ++i) sum[i] += term[i] /= k;
  }
  for (int s = 0; s < squarings; ++s) sum = multiply(sum, sum, n);
  return sum;
}

}  // namespace vork::testing
