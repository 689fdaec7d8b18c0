/*
 * Applies a frequency weight to a time series and tells beforehand whether a cut-off period suits
 * the series. HIGLOW copies the series into a longer work array, transforms it, scales each
 * frequency with LowPassWeight, transforms back and returns the first ntot values.
 * filter_band_fault is a separate check that HIGLOW does not make itself, so a caller that wants
 * it has to call it first.
 */
#include "programs/zobane/series/frequency_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/fft.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Fewer values hold no frequency between their mean and their Nyquist frequency.
constexpr int32_t kShortestFilteredSeries = 4;

// The low-pass weight at frequency f [1/T].
class LowPassWeight {
 public:
  // Chooses the form of the weight once for all frequencies. The test of fc comes first so that
  // the division is not made with zero. With fc = 0.1 and fcr = 0.05 the ratio is 2, the order
  // floor(2.5) = 2 and sigma 0.1 / sqrt(5), about 0.045.
  LowPassWeight(double fc, double fcr) : fc_(fc), fcr_(fcr) {
    smooth_ = fc > 0.0 && fcr / fc >= 0.1;
    if (!smooth_) return;
    const double ratio = fc / fcr;
    order_ = static_cast<int32_t>(std::floor(0.5 * ratio * ratio + 0.5));
    sigma_ = order_ >= 1 ? fc / std::sqrt(ratio * ratio + 1.0) : fc;
  }
  double operator()(double f) const {
    if (!smooth_) {
      // Falls from 1 at fc - h through 0.5 at fc to 0 at fc + h. With fcr = 0 the band is empty
      // and a frequency equal to fc gets weight 0.
      const double h = fcr_ / 2.0;
      if (f < fc_ - h) return 1.0;
      if (f < fc_ + h) return fcr_ > 0.0 ? 1.0 - (f - fc_ + h) / fcr_ : 0.0;
      return 0.0;
    }
    const double u = f * f / (2.0 * sigma_ * sigma_);
    if (u >= 86.0) return 0.0;
    double term = 1.0, sum = 1.0;
    // Each term comes from the one before, so no power or factorial is formed. The smooth form has
    // fc / fcr of at most about 10, which holds the order to about 50.
    for (int32_t j = 1; j <= order_; ++j) {
      term *= u / j;
      sum += term;
    }
    return std::exp(-u) * sum;
  }

 private:
  double fc_, fcr_;
  bool smooth_ = false;
  int32_t order_ = 0;
  double sigma_ = 0;
};

// x(1..n) and its extension to m >= 2 n values: x(n), x(n-1), ... down to x(h+1), a straight
// line from there to x(h), then x(h), ... x(1), h = n / 2. With m = 2 n the extension is the
// mirror image of the series and the line is empty.
void extend_series(const float* x, int32_t n, int32_t m, float* out) {
  // Needs n >= 1 and m >= 2 n. For n = 4 and m = 16 the output is x1 x2 x3 x4, x4 x3, eight values
  // on the line from x3 to x2, then x2 x1.
  std::copy(x, x + n, out);
  const int32_t h = n / 2;
  float* at = out + n;
  for (int32_t i = n - 1; i >= h; --i) *at++ = x[i];
  const int32_t gap = m - n - (n - h) - h;
  // With a single value h is 0 and there is no x(h), so the line runs from that value to itself.
  const float from = x[h], to = h > 0 ? x[h - 1] : x[0];
  // gap points make gap + 1 steps, so neither end value is repeated.
  const float step = (to - from) / static_cast<float>(gap + 1);
  for (int32_t j = 1; j <= gap; ++j) *at++ = from + static_cast<float>(j) * step;
  for (int32_t i = h - 1; i >= 0; --i) *at++ = x[i];
}

}  // namespace

int32_t filter_transform_length(int32_t ntot) {
  // Counted in 64 bits because doubling could pass the 32-bit range; the result is capped at 2^30.
  // 1000 values give 2048.
  int64_t m = 2;
  while (m < 2 * int64_t{ntot}) m *= 2;
  return static_cast<int32_t>(std::min<int64_t>(m, int64_t{1} << 30));
}

std::string filter_band_fault(int32_t n, float dt, float cutper) {
  const auto value = [](float v) {
    const std::string g = fio::Rec().G(v, 11, 4).str();
    const std::size_t a = g.find_first_not_of(' '), b = g.find_last_not_of(' ');
    return " " + g.substr(a, b - a + 1);
  };
  const std::string t = " " + std::string(unit_names().time.cs().trimmed());
  // The length is judged first, as the two period limits mean little for a very short series. Both
  // limits are themselves refused: 100 values 0.5 apart allow periods above 1 and below 50.
  if (n < kShortestFilteredSeries)
    return "The series is too short to filter: " + std::to_string(n) +
           " values, at least " + std::to_string(kShortestFilteredSeries) + " are needed";
  const float nyquist = 2.0f * dt, duration = static_cast<float>(n) * dt;
  if (cutper <= nyquist)
    return "Cut-off period" + value(cutper) + t + " is not longer than the shortest period of" +
           " the series, two time steps:" + value(nyquist) + t;
  if (cutper >= duration)
    return "Cut-off period" + value(cutper) + t + " is not shorter than the series, whose" +
           " duration is" + value(duration) + t;
  return "";
}

void HIGLOW(float* x, int32_t ntot, float dt, int32_t nn, float fc, float fcr, int32_t ipass,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr) {
  int32_t status = 0;
  const int32_t level =
      tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, FCStr("HIGLOW"), lpu, status) : 0;
  const TestPrintScope scope("HIGLOW", level, lpu);
  ierr = 0;
  if (level >= 2) {
    fio::put(lpu, " WITH VARIABLES");
    fio::put(lpu, fio::Rec().A(" NTOT = ").I(ntot, 10).A(" NN = ").I(nn, 10).A(" IPASS = ")
                      .I(ipass, 3).str());
    fio::put(lpu, fio::Rec().A(" DT = ").E(dt, 14, 6).A(" FC = ").E(fc, 14, 6).A(" FCR = ")
                      .E(fcr, 14, 6).str());
    fio::put(lpu, " AND ARRAYS");
    if (level >= 3) DUMP_REAL_ARRAY("TSER  ", x, ntot, lpu, status);
  }
  // Refused before any allocation; x is unchanged in this case.
  if (ntot < 1 || nn < ntot) {
    traced_error_exit(true, "HIGLOW", 100, lpu, ierr);
    return;
  }
  const int32_t m = std::max(nn, filter_transform_length(ntot));
  // The transform of m real values has m / 2 + 1 complex ones, which take m + 2 floats in the same
  // array.
  std::vector<float> work(static_cast<std::size_t>(m) + 2);
  extend_series(x, ntot, m, work.data());
  int32_t length = m;
  FOUR2(work.data(), &length, 1, -1, 0, lpu, ierr);
  if (traced_error_exit(ierr != 0, "HIGLOW", 200, lpu, ierr)) return;
  const LowPassWeight weight(fc, fcr);
  // The frequency step follows from the extended length, not from ntot: 2048 points 0.5 apart give
  // 1 / 1024.
  const double df = 1.0 / (double{static_cast<float>(m)} * dt);
  // Runs up to and including the Nyquist frequency at m / 2. Real and imaginary parts get the same
  // real factor, so phases are not shifted.
  for (int32_t k = 0; k <= m / 2; ++k) {
    const double w = weight(k * df);
    // Any ipass other than kHighPass filters as a low pass.
    const float g = static_cast<float>(ipass == kHighPass ? 1.0 - w : w);
    work[2 * static_cast<std::size_t>(k)] *= g;
    work[2 * static_cast<std::size_t>(k) + 1] *= g;
  }
  FOUR2(work.data(), &length, 1, 1, -1, lpu, ierr);
  if (traced_error_exit(ierr != 0, "HIGLOW", 200, lpu, ierr)) return;
  // The extension has served its purpose and is dropped; x is overwritten only after both
  // transforms have succeeded.
  std::copy(work.begin(), work.begin() + ntot, x);
  if (level >= 3) DUMP_REAL_ARRAY("TSER  ", x, ntot, lpu, status);
}

}  // namespace vork
