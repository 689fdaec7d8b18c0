/*
 * Turns a wind spectrum into a time series by giving each frequency line an amplitude and a random
 * phase and transforming the lines to real values. wind_along_series checks the input, finds the
 * mean speed and the range of lines, and fills the weights and the spectrum for synthesise.
 * wind_across_series has to come after it, because it reuses the line range and the weights and
 * replaces only the spectrum and the phases. FILTLP stands apart: it transforms a given series,
 * clears its upper lines and transforms it back in place.
 */
#include "programs/ruvota/waves/wind_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/array_utils.h"
#include "core/fft.h"
#include "core/geometry.h"
#include "core/random.h"
#include "core/trace.h"
#include "frame/spectrum_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"

namespace vork {

namespace {
void line(int32_t lpu, const fio::Rec& r) { fio::write_record(lpu, r.str()); }
}  // namespace

void WINDSP(int32_t type, float u, float z, const float* rec, int32_t i1, int32_t nf, float dw,
            float* s, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (!wind_spectrum_type(type)) {
    ierr = -1;
    TRACE_ERROR_RETURN("WINDSP", 10, lpu, ierr);
    return;
  }
  const double zref = rec[1], uref = rec[3], p5 = rec[4], kappa = rec[5], p7 = rec[6];
  const double tp = kTwoPi;
  for (int32_t m = 1; m <= nf; ++m) {
    // Counting starts at i1 + 1, so with i1 at least 0 the zero frequency, where several formulas
    // divide by w, is left out.
    const double w = (i1 + m) * static_cast<double>(dw);
    const double f = w / tp;
    // Equals p5 f / u: with p5 = 1200, f = 0.01 and u = 20, x is 0.6.
    const double x = p5 * w / (tp * u);
    double v = 0.0;
    switch (type) {
      case kDavenport:
        v = 4.0 * kappa * u * u * x * x / (std::pow(1.0 + x * x, 4.0 / 3.0) * w);
        break;
      case kHarris:
      case kWills: {
        const double s2 = 4.0 * kappa * u * u * x / (std::pow(2.0 + x * x, 0.8333333) * w);
        v = type == kHarris ? s2
                      : 0.51 * s2 * std::pow(2.0 + x * x, 0.833) /
                            std::pow(std::pow(x, 0.15) + 1.125 * x, 1.6667);
        break;
      }
      case kSletringen: {
        // The fifth record value is not used as a length here but scaled by the reference speed.
        // This branch and the next two do not use u.
        const double uu = uref / 10.0, vv = p5 / std::pow(uu, 1.4);
        const double n = 0.428 * std::exp(-0.183 * vv) + 0.281;
        const double k = 0.000356 * uref * std::exp(-0.293 * vv);
        v = std::pow(uref, 3.07) *
            (1.18e-5 / std::pow(std::pow(f, n) + std::pow(k, n), 5.0 / (3.0 * n)) +
             2.03e-5 * std::pow(z / zref, -1.5) / std::pow(0.0182 * uref / z + f, 5.0 / 3.0)) /
            tp;
        break;
      }
      case kNpd: {
        // Leaves v at 0, so the spectrum is cut off above f = 0.5; below 0.0016666667 the next
        // line holds it at a constant level.
        if (f > 0.5) break;
        const double fp = std::max(f, 0.0016666667);
        const double xx = 172.0 * fp * std::pow(z / 10.0, 0.6667) * std::pow(uref / 10.0, -0.75);
        v = 320.0 * std::pow(uref / 10.0, 2) * std::pow(z / 10.0, 0.45) /
            (tp * std::pow(1.0 + std::pow(xx, 0.468), 3.561253547668457));
        break;
      }
      default: {  // kApi
        // Both exponents give 0.15 uref at zref = p5, so sigma has no jump where the branch
        // changes.
        const double sigma = zref <= p5 ? 0.15 * uref * std::pow(zref / p5, -0.125)
                                        : 0.15 * uref * std::pow(zref / p5, -0.275);
        const double fp = p7 * uref / zref;
        v = sigma * sigma / (tp * fp * std::pow(1.0 + 1.5 * f / fp, 5.0 / 3.0));
        break;
      }
    }
    s[m - 1] = static_cast<float>(v);
  }
}

void WIND_ADMITTANCE(float u, float area, int32_t i1, int32_t nf, float dw, float* w, int32_t lpu,
                     int32_t& ierr) {
  (void)lpu;
  ierr = 0;
  // Needs u other than 0; wind_along_series treats a calm wind as constant before it gets here.
  // For area 200 and u = 20, c is about 0.225, and the weight at 1 rad/T about 0.88. synthesise
  // multiplies the amplitude by it, so it acts squared on the spectrum.
  const float c = 2.0f * std::sqrt(area) / (kTwoPi * u);
  for (int32_t m = 1; m <= nf; ++m) {
    const float om = static_cast<float>(i1 + m) * dw;
    w[m - 1] = 1.0f / (1.0f + std::pow(c * om, 1.3333334f));
  }
}

void LATERAL_WIND_SPECTRUM(float u, float z, float kappa, float c, int32_t i1, int32_t nf,
                           float dw, float* sv) {
  const float b = z / (kTwoPi * u);
  for (int32_t m = 1; m <= nf; ++m) {
    const float om = static_cast<float>(i1 + m) * dw;
    sv[m - 1] = c * kappa * u * u * b / std::pow(1.0f + 9.5f * b * om, 1.6666666f);
  }
}

int32_t wind_seed_word(int32_t s, int32_t offset) {
  constexpr int64_t kRange = 2147483647;  // 2^31 - 1
  // The doubled base can exceed 32 bits: s = 2147483647 with offset 1 gives 4294967295, which
  // folds to 1. The remainder takes the sign of a negative base, hence the shift below, and a zero
  // result (s = 1073741823, offset 1) is replaced by 1.
  int64_t v = (2 * static_cast<int64_t>(s) + offset) % kRange;
  if (v < 0) v += kRange;
  return v == 0 ? 1 : static_cast<int32_t>(v);
}

namespace {

// One component's lines, phases drawn from its seed word, transformed to a series in buf.
bool synthesise(const WindLines& l, const float* spec, const float* weights, float* phases,
                float* buf, int32_t seed, int32_t nt, int32_t lpu) {
  // The third argument is 0 on the first draw only, which restarts the generator from the seed;
  // the later draws continue that sequence.
  for (int32_t m = 0; m < l.nf; ++m)
    phases[m] = RANDOM_UNIFORM(0.0f, kTwoPi, m == 0 ? 0 : 1, seed);
  for (int32_t m = 1; m <= l.nf; ++m) {
    const float a = std::sqrt(spec[m - 1]) * l.famp * weights[m - 1];
    // Line k takes the pair 2 k, 2 k + 1. The callers clear the buffer first, so lines outside the
    // range stay zero, as does pair 0, the mean. The last possible line, nt/2, ends at index nt +
    // 1, hence the room for nt + 2 values.
    buf[2 * (l.i1 + m)] = a * std::cos(phases[m - 1]);
    buf[2 * (l.i1 + m) + 1] = a * std::sin(phases[m - 1]);
  }
  const int32_t n[1] = {nt};
  int32_t st = 0;
  FOUR2(buf, n, 1, 1, -1, lpu, st);
  return st == 0;
}

}  // namespace

void wind_along_series(const BodyWindInput& in, float* along, float* weights, float* phase_spec,
                       WindLines& lines, bool& made, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  made = false;
  lines = WindLines{};
  fio::Rec r;
  int32_t label = 0;
  auto fail = [&] {
    ierr = -1;
    TRACE_ERROR_RETURN("WINFFT", label, lpu, ierr);
  };
  // Has to precede the type check, which would report these types as errors; the caller sees made
  // false with ierr 0.
  if (in.type >= kUniformField) return;  // a wind field: no spectrum
  if (!wind_spectrum_type(in.type)) {
    label = 120;
    return fail();
  }
  // The power-law profile has no value at or below the mean water level.
  if (!(in.z > 0.0f)) {
    fio::write_record(lpu, "");
    r.X(5).A("*** ERROR, Wind height of body ").A(in.name.trimmed()).A(" is ").E(in.z, 10, 4);
    line(lpu, r);
    r.clear().X(5).A("    it must be above the mean water level (z > 0)");
    line(lpu, r);
    label = 80;
    return fail();
  }
  const int32_t nt = in.nt, mh = nt / 2;
  const float dw = kTwoPi / (static_cast<float>(nt) * in.dt);
  // Power law: at z = zref the mean speed is the reference speed.
  const float u = in.rec[3] * std::pow(in.z / in.rec[1], in.rec[2]);
  const std::size_t words = static_cast<std::size_t>(nt + 2);
  lines.u = u;
  lines.dw = dw;
  lines.famp = std::sqrt(static_cast<float>(mh) * dw);
  // A calm wind (no mean velocity) has no gusts either: every wind spectrum scales with it.
  lines.constant = in.method == 1 || u == 0.0f;
  made = true;
  if (lines.constant) {
    for (int32_t j = 0; j < nt; ++j) along[j] = u;
    return;
  }
  std::memset(along, 0, sizeof(float) * words);
  float x = u * 4.866935f / 1200.0f;
  // Must come before the conversions to integer, which are undefined for NaN or infinity; with x =
  // 0 the error branch below is taken.
  if (!std::isfinite(x)) x = 0.0f;  // no usable mean wind: no lines
  const float top = static_cast<float>(mh);
  const int32_t i1 = static_cast<int32_t>(std::clamp(0.01f * x / dw, 0.0f, top));
  // With u = 20, nt = 1024 and dt = 0.5, dw is about 0.01227 and 100 x about 8.11, so the quotient
  // near 661 is cut to 512; i1 is 0 and nf 512.
  const int32_t i2 = static_cast<int32_t>(std::clamp(100.0f * x / dw, 0.0f, top));
  if (i2 <= 0) {
    fio::write_record(lpu, "");
    r.X(5).A("*** ERROR, Number of frequencies for wind spectrum");
    line(lpu, r);
    r.clear().X(5).A("    is zero, possibly due to wind speed close to zero");
    line(lpu, r);
    label = 105;
    made = false;
    return fail();
  }
  lines.i1 = i1;
  lines.nf = i2 - i1;
  // Phases fill the first nt/2 values and the spectrum the second; nf is at most nt/2, so they do
  // not overlap.
  float* spec = phase_spec + mh;
  int32_t st = 0;
  WIND_ADMITTANCE(u, in.area, i1, lines.nf, dw, weights, lpu, st);
  // The spectra up to Wills take the speed at the body's height, the others their reference speed.
  WINDSP(in.type, in.type <= kWills ? u : in.rec[3], in.z, in.rec, i1, lines.nf, dw, spec, lpu, st);
  if (st != 0) {
    label = 120;
    made = false;
    return fail();
  }
  label = 1020;
  if (!synthesise(lines, spec, weights, phase_spec, along, wind_seed_word(in.seed_base, 1), nt,
                  lpu))
    return fail();
  // The transform was given no zero-frequency line, so the mean is added afterwards.
  for (int32_t j = 0; j < nt; ++j) along[j] += u;
}

void wind_across_series(const BodyWindInput& in, const WindLines& lines, float* across,
                        const float* weights, float* phase_spec, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // The buffer may still hold the along series. Clearing it before the constant test also gives a
  // constant wind a valid across series of zeros.
  std::memset(across, 0, sizeof(float) * static_cast<std::size_t>(in.nt + 2));
  if (lines.constant) return;
  float* spec = phase_spec + in.nt / 2;
  LATERAL_WIND_SPECTRUM(lines.u, in.z, in.rec[5], 17.0f, lines.i1, lines.nf, lines.dw, spec);
  if (!synthesise(lines, spec, weights, phase_spec, across, wind_seed_word(in.seed_base, 3),
                  in.nt, lpu)) {
    ierr = -1;
    TRACE_ERROR_RETURN("WINFFT", 2030, lpu, ierr);
  }
}

void wind_series_by_fft(const BodyWindInput& in, float* along, float* across, float* weights,
                        float* phase_spec, bool& made, int32_t lpu, int32_t& ierr) {
  WindLines lines;
  wind_along_series(in, along, weights, phase_spec, lines, made, lpu, ierr);
  // In these cases `across` is left untouched.
  if (ierr != 0 || !made || in.components != 2) return;
  wind_across_series(in, lines, across, weights, phase_spec, lpu, ierr);
}

void FILTLP(int32_t n, float dt, float* series, float wc, int32_t step, int32_t& nout,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // For n = 1000 the doubling stops at 512, for n = 1024 at 1024. Comparing with n / 2 keeps ntp
  // from overflowing.
  int32_t ntp = 1;
  while (ntp <= n / 2) ntp *= 2;
  if (n < 1) ntp = 0;
  fio::Rec r;
  if (ntp < n) {
    r.A("INPUT SERIES FOR FILTERING CONTAINS ").I(n, 5).A(" VALUES");
    line(lpu, r);
    r.clear().A("THE ANALYSIS INCLUDES ONLY THE").I(ntp, 5).A(" FIRST VALUES");
    line(lpu, r);
    ierr = 1;
    TRACE_ERROR_RETURN("FILTLP", 200, lpu, ierr);
  }
  const int32_t warning = ierr;
  if (ntp < 2) {
    ierr = -1;
    TRACE_ERROR_RETURN("FILTLP", 200, lpu, ierr);
    return;
  }
  const float dw = kTwoPi / (static_cast<float>(ntp) * dt);
  const int32_t nn[1] = {ntp};
  int32_t st = 0;
  FOUR2(series, nn, 1, -1, 0, lpu, st);
  if (st == 0) {
    const int32_t kc = std::max(static_cast<int32_t>(wc / dw), 0);
    for (int32_t k = kc; k <= ntp / 2 - 1; ++k) series[2 * k] = series[2 * k + 1] = 0.0f;
    FOUR2(series, nn, 1, 1, -1, lpu, st);
  }
  if (st != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("FILTLP", 200, lpu, ierr);
    return;
  }
  nout = ntp;
  if (step > 1) {
    nout = ntp / step;
    // Copying upwards in place works because the source index is not below the target. For ntp =
    // 512 and step 3 the loop moves 171 values, while nout is 170.
    for (int32_t i = 1; i <= (ntp + step - 1) / step; ++i) series[i - 1] = series[(i - 1) * step];
  }
  // Success still returns 1 if the series was shortened above.
  ierr = warning;
}

}  // namespace vork
