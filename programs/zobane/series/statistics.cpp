#include "programs/zobane/series/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/integration.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/zobane/series/spectra.h"

namespace vork {

namespace {

// A variance below this many ulps of the mean square about the reference is that of a constant.
constexpr double kConstantSeriesUlps = 8.0;

}  // namespace

void SERMOM(int32_t, int32_t n, const float* x, float* record, float ref) {
  if (n < 1) {
    std::fill(record + 1, record + 5, 0.0f);
    return;
  }
  // The sums run in double: over millions of values single precision loses the variance.
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  bool equal = true;
  for (int32_t i = 0; i < n; ++i) {
    equal = equal && x[i] == x[0];
    const double d = double{x[i]} - ref;
    const double d2 = d * d;
    s1 += d;
    s2 += d2;
    s3 += d2 * d;
    s4 += d2 * d2;
  }
  s1 /= n;
  s2 /= n;
  s3 /= n;
  s4 /= n;
  const double m2 = s2 - s1 * s1;
  const double m3 = s3 - 3 * s1 * s2 + 2 * s1 * s1 * s1;
  const double c4 = s4 - 4 * s1 * s3 + 12 * s1 * s1 * s2 - 6 * s1 * s1 * s1 * s1 - 3 * s2 * s2;
  record[0] = static_cast<float>(n);
  record[1] = static_cast<float>(s1 + ref);
  // Constant is measured against the series' own scale, not against an absolute bound that
  // depends on the unit: values all equal, or a variance within the rounding of S2 - S1**2 (a
  // few ulps of the mean square about the reference); one step of the values' own precision
  // already gives a variance many orders above that.
  if (!equal && m2 > kConstantSeriesUlps * std::numeric_limits<double>::epsilon() * s2) {
    record[2] = static_cast<float>(m2);
    record[3] = static_cast<float>(m3 / std::sqrt(m2 * m2 * m2));
    record[4] = static_cast<float>(c4 / (m2 * m2));
  } else {
    record[2] = record[3] = record[4] = 0.0f;
  }
}

void SERPEA(int32_t sign, const float* x, int32_t n, float* peaks, int32_t& count, float& extreme) {
  // Minima are the maxima of the negated series.
  const float s = sign >= 0 ? 1.0f : -1.0f;
  count = 0;
  if (n < 1) return;
  float top = s * x[0];
  for (int32_t i = 1; i + 1 < n; ++i) {
    const float v = s * x[i];
    if (v - s * x[i - 1] >= 0.0f && s * x[i + 1] - v < 0.0f) {
      peaks[count++] = x[i];
      top = std::max(top, v);
    }
  }
  extreme = s * top;
}

void SERHIS(const float* x, int32_t n, float sigma, int32_t ncl, float a, float b, float* centres,
            float* density) {
  if (ncl < 1) return;
  const float w = (b - a) * sigma / static_cast<float>(ncl);
  const float x0 = a * sigma;
  std::fill(density, density + ncl, 0.0f);
  for (int32_t k = 0; k < ncl; ++k) centres[k] = x0 + static_cast<float>(k) * w + w / 2.0f;
  if (w > 0.0f) {
    for (int32_t i = 0; i < n; ++i) {
      const float c = std::floor((x[i] - x0) / w);
      if (c >= 0.0f && c < static_cast<float>(ncl)) density[static_cast<int32_t>(c)] += 1.0f;
    }
  }
  const float scale = 1.0f / std::max(static_cast<float>(n) * w, 1e-8f);
  for (int32_t k = 0; k < ncl; ++k) density[k] *= scale;
}

namespace {

// The accumulator of SERSTA between its resetting and its completing call.
struct SerstaState {
  float sigma1 = 0;
  float a = 0, b = 0;
  bool first_done = false;
  double totals[3] = {};        // values, minima, maxima over all segments
  float sum_max = 0, sum_min = 0;
  float overall_max = 0, overall_min = 0;
};

SerstaState& sersta_state() { return rt().state<SerstaState>(); }

}  // namespace

void SERSTA(int32_t& ncall, int32_t histogram, int32_t moments, int32_t n, const float* x,
            int32_t ncl, float xcmin, float xcmax, SeriesDistribution& dist, float* records[3],
            float* work, int32_t, int32_t& ierr) {
  ierr = 0;
  SerstaState& st = sersta_state();
  // Histograms need a class width, which two classes at least give.
  const bool tables = histogram > 0 && ncl >= 2;
  if (ncall < 0) {
    const int32_t segments = -ncall;
    if (tables && histogram >= 2) {
      for (int32_t kind = 0; kind < 3; ++kind) {
        const double t = st.totals[kind];
        const float f = static_cast<float>(t / (t + 1.0) / segments);
        float* d = dist.density[kind];
        for (int32_t k = 0; k < ncl; ++k) d[k] *= f;
      }
      const float w = dist.centres[1] - dist.centres[0];
      for (int32_t kind = 0; kind < 3; ++kind) {
        const float* d = dist.density[kind];
        float* c = dist.cumulative[kind];
        c[0] = w * d[0];
        for (int32_t k = 1; k < ncl; ++k) c[k] = c[k - 1] + w * d[k];
      }
    }
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t e = 0; e < 5; ++e) records[r][e] /= static_cast<float>(segments);
    records[kMaxima][kStatExtreme - 1] = st.overall_max;
    records[kMaxima][kStatExtremeMean - 1] = st.sum_max / static_cast<float>(segments);
    records[kMinima][kStatExtreme - 1] = st.overall_min;
    records[kMinima][kStatExtremeMean - 1] = st.sum_min / static_cast<float>(segments);
    return;
  }
  if (ncall == 0) {
    for (int32_t r = 0; r < 3; ++r) std::fill(records[r], records[r] + 5, 0.0f);
    if (tables)
      for (int32_t kind = 0; kind < 3; ++kind)
        std::fill(dist.density[kind], dist.density[kind] + ncl, 0.0f);
    st = SerstaState{};
  }
  ++ncall;
  const int32_t k = ncall;
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += x[i];
  const float r = n > 0 ? static_cast<float>(sum / n) : 0.0f;
  float seg[3][kStatRecordWords] = {};
  if (moments > 0) SERMOM(4, n, x, seg[kSamplingPoints], r);
  // The classes are measured in the series' own standard deviation however small its unit
  // makes it; a constant series gets classes of 1e-8.
  const float seg_var = seg[kSamplingPoints][kStatVariance - 1];
  const float var = seg_var > 0.0f ? seg_var : 1e-16f;
  if (!st.first_done) {
    st.sigma1 = std::sqrt(var);
    st.a = xcmin + seg[kSamplingPoints][kStatMean - 1] / st.sigma1;
    st.b = xcmax + seg[kSamplingPoints][kStatMean - 1] / st.sigma1;
  }
  // The segment's densities are added to the accumulated ones; the centres are the same for
  // every segment. The segment histogram is built in the cumulative arrays, which only the
  // completion fills.
  const auto add_histogram = [&](int32_t kind, const float* v, int32_t count) {
    if (!tables) return;
    float* seg_density = dist.cumulative[kind];
    SERHIS(v, count, st.sigma1, ncl, st.a, st.b, dist.centres, seg_density);
    if (histogram > 1) {
      st.totals[kind] += count;
      for (int32_t c = 0; c < ncl; ++c) dist.density[kind][c] += seg_density[c];
    }
  };
  add_histogram(kSamplingPoints, x, n);
  st.first_done = true;
  int32_t nmax = 0, nmin = 0;
  float top = n > 0 ? x[0] : 0.0f, bottom = top;
  SERPEA(1, x, n, work, nmax, top);
  if (moments > 0) SERMOM(4, nmax, work, seg[kMaxima], r);
  if (nmax < 1) seg[kMaxima][0] = 0.0f;
  add_histogram(kMaxima, work, nmax);
  SERPEA(-1, x, n, work, nmin, bottom);
  if (moments > 0) SERMOM(4, nmin, work, seg[kMinima], r);
  if (nmin < 1) seg[kMinima][0] = 0.0f;
  add_histogram(kMinima, work, nmin);
  for (int32_t rr = 0; rr < 3; ++rr)
    for (int32_t e = 0; e < 5; ++e) records[rr][e] += seg[rr][e];
  st.sum_max += top;
  st.sum_min += bottom;
  if (k == 1) {
    st.overall_max = top;
    st.overall_min = bottom;
  }
  st.overall_max = std::max(st.overall_max, top);
  st.overall_min = std::min(st.overall_min, bottom);
  records[kMaxima][5] = top;
  records[kMaxima][6] = st.overall_max;
  records[kMaxima][7] = st.sum_max / static_cast<float>(k);
  records[kMinima][5] = bottom;
  records[kMinima][6] = st.overall_min;
  records[kMinima][7] = st.sum_min / static_cast<float>(k);
}

void XDERIV(float dt, float t0, int32_t n, float* x, int32_t ideriv, int32_t trace, int32_t lpu,
            float* times, float* spline, int32_t& ierr) {
  ierr = 0;
  if (trace >= 1) fio::put(lpu, "ENTER SUBROUTINE  X D E R I V");
  for (int32_t i = 0; i < n; ++i) times[i] = t0 + static_cast<float>(i) * dt;
  float d2first = 0.0f, d2last = 0.0f;
  SPLIN3(n, n, times, x, spline, d2first, d2last, 0, 0.0f, 0.0f, 0, 0, 1, nullptr, nullptr,
         nullptr, lpu, ierr);
  if (ierr == 0 && (ideriv == 1 || ideriv == 2)) {
    const float* d = spline + (ideriv == 1 ? 0 : n);
    std::copy(d, d + n, x);
  }
  if (trace >= 1) fio::put(lpu, "LEAVE SUBROUTINE  X D E R I V");
}

void SERANA(int32_t mode, int32_t& nstat, int32_t& nspec, int32_t iout, float duration_factor,
            int32_t n, int32_t ideriv, int32_t msm, int32_t ncl, float xcmin, float xcmax,
            float dt, float* x, SeriesDistribution& dist, float* records[3],
            SeriesSpectrum& spectrum, float* work, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // A time series is reported with its moments and extremes only.
  const int32_t histogram = iout == 1 ? 0 : 2;
  if (iout == 1) ncl = 0;
  if (mode == kAnalyseSeries) {
    if (iout == 3) {
      double sum = 0;
      for (int32_t i = 0; i < n; ++i) sum += x[i];
      if (std::fabs(sum) >= 0.0001) {
        const float mean = static_cast<float>(sum / n);
        for (int32_t i = 0; i < n; ++i) x[i] -= mean;
      }
    }
    if (ideriv != 0) {
      XDERIV(dt, 0.0f, n, x, ideriv, 0, lpu, work, work + n, ierr);
      if (ierr < 0) return;
    }
    if (iout == 3) {
      ACSPEC(nspec, lpu, 0, msm, 0, n, dt, x, spectrum.points, spectrum.w1, spectrum.dw,
             spectrum.density);
      return;
    }
    SERSTA(nstat, histogram, 1, n, x, ncl, xcmin, xcmax, dist, records, work, lpu, ierr);
    return;
  }
  if (iout == 2) {
    nstat = -nstat;
    SERSTA(nstat, histogram, 1, n, x, ncl, xcmin, xcmax, dist, records, work, lpu, ierr);
  } else if (iout == 3) {
    nspec = -nspec;
    ACSPEC(nspec, lpu, 0, msm, 0, n, dt, x, spectrum.points, spectrum.w1, spectrum.dw,
           spectrum.density);
    for (int32_t k = 0; k < spectrum.points; ++k)
      spectrum.frequencies[k] = k == 0 ? spectrum.w1 : spectrum.frequencies[k - 1] + spectrum.dw;
    const float duration = static_cast<float>(n) * dt;
    const float durations[2] = {duration, duration_factor * duration};
    SPEPAR(spectrum.points, spectrum.frequencies, spectrum.density, 2, durations,
           spectrum.params, spectrum.moments, 0, lpu);
  }
}

}  // namespace vork
