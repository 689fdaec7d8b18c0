/*
 * Computes moments, shape figures and extremes of a sample array, with sums in double and most
 * results returned in single precision. EXPSTA chains EXPMOM and EXPSKK, while EXPMMS and ARRMMX
 * stand alone.
 */
#include "programs/wuxter/series_statistics.h"

#include <cmath>

namespace vork {

void EXPMOM(const float* x, int32_t n, double& mean, double& m2, double& m3, double& m4) {
  mean = m2 = m3 = m4 = 0.0;
  if (n <= 0) return;
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += x[i];
  mean = s / n;
  double s2 = 0.0, s3 = 0.0, s4 = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    // Deviations need the finished mean, hence the second pass.
    const double d = x[i] - mean, d2 = d * d;
    s2 += d2;
    s3 += d2 * d;
    s4 += d2 * d2;
  }
  m2 = s2 / n;
  m3 = s3 / n;
  m4 = s4 / n;
}

void EXPSKK(double m2, double m3, double m4, double& sd, float& skewness, float& kurtosis) {
  sd = m2 > 0.0 ? std::sqrt(m2) : 0.0;
  // Keeps a constant series from dividing by zero; sd is already set.
  if (m2 < 1.0e-38) {
    skewness = kurtosis = 0.0f;
    return;
  }
  skewness = static_cast<float>(m3 / (m2 * sd));
  kurtosis = static_cast<float>(m4 / (m2 * m2));
}

void EXPSTA(const float* x, int32_t n, float& mean, float& sd, float& skewness, float& kurtosis) {
  double m = 0, m2 = 0, m3 = 0, m4 = 0, s = 0;
  EXPMOM(x, n, m, m2, m3, m4);
  EXPSKK(m2, m3, m4, s, skewness, kurtosis);
  mean = static_cast<float>(m);
  sd = static_cast<float>(s);
}

void EXPMMS(int32_t n, const float* x, float& mean, float& sd, float& max, float& min,
            int32_t& imax, int32_t& imin) {
  if (n <= 1) {
    mean = n == 1 ? x[0] : 0.0f;
    sd = 0.0f;
    return;
  }
  double s = 0.0;
  max = min = x[0];
  imax = imin = 1;
  for (int32_t i = 0; i < n; ++i) {
    s += x[i];
    // Strict comparison keeps the first of equal values: 4, 7, 7 gives imax 2.
    if (x[i] > max) max = x[i], imax = i + 1;
    if (x[i] < min) min = x[i], imin = i + 1;
  }
  const double m = s / n;
  double q = 0.0;
  for (int32_t i = 0; i < n; ++i) q += (x[i] - m) * (x[i] - m);
  mean = static_cast<float>(m);
  // For 1, 2, 3, 4 the squares sum to 5, giving sqrt(5/3) = 1.291, where EXPSKK gives sqrt(5/4) =
  // 1.118.
  sd = q > 0.0 ? static_cast<float>(std::sqrt(q / (n - 1))) : 0.0f;
}

void ARRMMX(const float* x, int32_t n, float& min, float& max) {
  if (n <= 0) return;
  min = max = x[0];
  for (int32_t i = 1; i < n; ++i) {
    if (x[i] < min) min = x[i];
    if (x[i] > max) max = x[i];
  }
}

}  // namespace vork
