// Statistics of one analysed series: the moments of the sampling points, of the local maxima and
// of the local minima, the extremes, the densities and cumulative distributions over classes
// measured in standard deviations, the time derivation by a cubic spline, and the per-series
// analysis step that routes a series to the statistics or to the spectrum estimator.
#pragma once

#include <cstdint>

namespace vork {

// One statistics record (8 reals): 1 count, 2 mean, 3 variance (central, divided by the
// count), 4 skewness m3 / m2^1.5, 5 excess (m4 - 3 m2^2) / m2^2; for maxima (minima) 6 the
// largest maximum (smallest minimum), 7 the overall extreme during accumulation or the mean of
// the segments' extremes after completion, 8 the mean of the segments' extremes during it.
inline constexpr int32_t kStatRecordWords = 8;
enum StatRecordWord : int32_t {
  kStatCount = 1, kStatMean = 2, kStatVariance = 3, kStatSkewness = 4, kStatExcess = 5,
  kStatExtreme = 6, kStatExtremeMean = 7,
};

// The distribution arrays of one analysis (work arrays 902 to 908), ncl classes each.
struct SeriesDistribution {
  float* centres = nullptr;       // 902 class centres
  float* density[3] = {};         // 903 sampling points, 904 minima, 905 maxima
  float* cumulative[3] = {};      // 906 sampling points, 907 minima, 908 maxima
};
enum DistributionKind : int32_t { kSamplingPoints = 0, kMinima = 1, kMaxima = 2 };

// The first five words of `record` for n values of x, the moments taken about `ref` (k = 4
// moments). A constant series (its variance within a few ulps of its mean square about `ref`,
// whatever its unit) gives variance, skewness and excess 0; n < 1 leaves the count and zeroes
// words 2 to 5.
void SERMOM(int32_t k, int32_t n, const float* x, float* record, float ref);

// The local maxima (sign >= 0) or minima (sign <= -1) of x(1..n) into peaks, their count and the
// extreme (starting from x(1)). A point is a maximum when it does not lie below its predecessor
// and its successor lies below it, so a plateau gives one peak, at its last point.
void SERPEA(int32_t sign, const float* x, int32_t n, float* peaks, int32_t& count, float& extreme);

// The histogram of x(1..n) over ncl classes from a sigma to b sigma: class k covers
// [a sigma + k w, a sigma + (k + 1) w), w = (b - a) sigma / ncl; density = count / max(n w, 1e-8).
void SERHIS(const float* x, int32_t n, float sigma, int32_t ncl, float a, float b, float* centres,
            float* density);

// Accumulates (ncall >= 0; 0 resets first) or completes (ncall < 0, over -ncall segments) the
// statistics of segments. histogram > 0 computes histograms, > 1 also accumulates and completes
// them; they need at least two classes. records: sampling points, minima, maxima (8 words each).
// work: room for n reals (the peaks).
void SERSTA(int32_t& ncall, int32_t histogram, int32_t moments, int32_t n, const float* x,
            int32_t ncl, float xcmin, float xcmax, SeriesDistribution& dist, float* records[3],
            float* work, int32_t lpu, int32_t& ierr);

// Replaces x(1..n) by its time derivative of order ideriv (1 or 2) from a cubic spline through
// (t0 + (i - 1) dt, x(i)) with zero end curvature. times: n reals; spline: 2 n reals. Fewer than
// four points: the spline's message and its status.
void XDERIV(float dt, float t0, int32_t n, float* x, int32_t ideriv, int32_t trace, int32_t lpu,
            float* times, float* spline, int32_t& ierr);

// The spectrum of one analysis: frequencies (909) and densities (910), their number, the
// spectral-parameter record and the moment record (spectra.h).
struct SeriesSpectrum {
  float* frequencies = nullptr;
  float* density = nullptr;
  int32_t points = 0;
  float w1 = 0, dw = 0;  // first frequency and frequency step [rad/T]
  float params[7] = {};
  float moments[5] = {};
};

// The two calls of SERANA for a series.
enum SeriesAnalysisMode : int32_t {
  kAnalyseSeries = 0,     // analyses x (a spectrum removes the mean first; ideriv derives)
  kCompleteAnalysis = 1,  // completes the analysis
};
// The per-series analysis step in the SeriesAnalysisMode `mode`. iout 1 time series (moments
// only), 2 statistics, 3 spectrum.
// work: array 911 (3 n reals).
void SERANA(int32_t mode, int32_t& nstat, int32_t& nspec, int32_t iout, float duration_factor,
            int32_t n, int32_t ideriv, int32_t msm, int32_t ncl, float xcmin, float xcmax,
            float dt, float* x, SeriesDistribution& dist, float* records[3],
            SeriesSpectrum& spectrum, float* work, int32_t lpu, int32_t& ierr);

}  // namespace vork
