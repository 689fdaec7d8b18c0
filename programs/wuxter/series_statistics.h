// Statistics of an exported series over its n samples (single-precision values, sums in double),
// in the unit of the series: mean, standard deviation and extremes in that unit, M2 in its
// square, M3 and M4 in its third and fourth powers, skewness and kurtosis dimensionless:
// mean, standard deviation with divisor n - 1, skewness M3 / M2^1.5 and plain kurtosis M4 / M2^2
// (3 for a normal distribution) from the central moments with divisor n, and the extremes with
// the sample number (1..n) of their first occurrence.
#pragma once

#include <cstdint>

namespace vork {

// Mean [u] and the central moments M2 [u^2], M3 [u^3], M4 [u^4] (divisor n), u the unit of the
// series; all 0 for n <= 0.
void EXPMOM(const float* x, int32_t n, double& mean, double& m2, double& m3, double& m4);
// Skewness and kurtosis [-] from the moments; both 0 when M2 < 1.0E-38. sd receives sqrt(M2) [u].
void EXPSKK(double m2, double m3, double m4, double& sd, float& skewness, float& kurtosis);
// EXPMOM then EXPSKK; sd is sqrt(M2) here (EXPMMS replaces it).
void EXPSTA(const float* x, int32_t n, float& mean, float& sd, float& skewness, float& kurtosis);
// Mean, standard deviation sqrt(sum (x - m)^2 / (n - 1)) (0 when the sum is <= 0), maximum and
// minimum, all [u], with their first sample numbers. n <= 1: the mean is x1, sd 0, and the
// extremes keep the values they came with.
void EXPMMS(int32_t n, const float* x, float& mean, float& sd, float& max, float& min,
            int32_t& imax, int32_t& imin);
// Lowest and highest of n values (both left as they are for n <= 0).
void ARRMMX(const float* x, int32_t n, float& min, float& max);

}  // namespace vork
