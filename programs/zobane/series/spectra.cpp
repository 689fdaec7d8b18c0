/*
 * Estimates spectral densities by Fourier transform and derives moments and response statistics
 * from them. ACSPEC copies a series into a buffer, lets SPECTX transform and smooth that copy in
 * place, and adds the result to the caller's sums. The caller carries iop, nf and the sums from
 * call to call, and a last call with negative iop turns the sums into a mean. SPEPAR works on a
 * finished spectrum with listed frequencies and gets its moments from SPEMOM.
 */
#include "programs/zobane/series/spectra.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/fft.h"
#include "core/geometry.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The transform buffer of ACSPEC, kept for the run so that repeated spectra reuse it.
struct SpectrumBuffer {
  std::vector<float> words;
};

void spectx_print(int32_t nu, float dt, int32_t m, int32_t nf, float w1, float dw, const float* s,
                  int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, "     OUTPUT SPECTRUM");
  // Counts travel as double as well, which holds every 32-bit integer exactly, so one helper
  // serves both formats.
  const auto line = [&](const char* text, double v, bool integer) {
    fio::Rec r;
    r.X(5).A(text).X(1);
    if (integer) r.I(static_cast<int64_t>(v), 10); else r.E(v, 14, 6);
    fio::put(lpu, r);
  };
  line("NO OF POINTS IN INPUT SERIES   =", nu, true);
  line("TIME INCREMENT OF INPUT SERIES =", dt, false);
  line("SMOOTHING PARAMETER M          =", m, true);
  line("NO OF POINTS IN OUTPUT SPECTRUM=", nf, true);
  line("FIRST FREQUENCY (RAD/S)        =", w1, false);
  line("FREQUENCY INCREMENT (RAD/S)    =", dw, false);
  fio::put(lpu, "     SPECTRAL DENSITIES :");
  for (int32_t k = 0; k < nf; k += 8) {
    fio::Rec r;
    r.X(5);
    for (int32_t j = k; j < std::min(nf, k + 8); ++j) r.E(s[j], 14, 6);
    fio::put(lpu, r);
  }
}

}  // namespace

// Gives the largest power of two not above n, for example 512 for n = 1000, and 1 for any n below
// 2. The 64-bit product and the limit of 30 doublings keep the result within 32 bits.
int32_t spectral_values(int32_t n) {
  int32_t nu = 1;
  for (int32_t k = 0; k < 30 && 2 * int64_t{nu} <= n; ++k) nu *= 2;
  return nu;
}

// Replaces the series in x by its spectrum, so the caller must not need x afterwards. A series
// that is too short returns before nf, w1 and dw are set.
void SPECTX(int32_t n, float dt, float& w1, float& dw, float* x, int32_t m, int32_t& nf,
            int32_t iprint, int32_t& status, int32_t lpu) {
  status = kSpectrumDone;
  // More than 4M + 4 values leave nu above 2M + 2 even after shortening, which keeps nf from going
  // negative below. It can still be 0, as for M = 4 and n = 21, where nu is 16.
  if (int64_t{n} <= 4 * int64_t{m} + 4) {
    status = kNoSpectrum;
    fio::blank(lpu);
    fio::put(lpu, "     *** ERROR IN SUBROUTINE SPECTX ***");
    fio::put(lpu, fio::Rec().X(5).A("INPUT SERIES CONTAINS ONLY").I(n, 10).A(" VALUES").str());
    fio::put(lpu, fio::Rec().X(5).A("SMOOTHING PARAMETER M =").I(m, 4).str());
    fio::put(lpu, "     NO ANALYSIS IS CARRIED OUT");
    fio::blank(lpu);
    return;
  }
  const int32_t nu = spectral_values(n);
  if (nu < n) {
    status = kSeriesShortened;
    fio::blank(lpu, 2);
    fio::put(lpu, "   *** WARNING FROM SUBROUTINE SPECTX ***");
    fio::put(lpu, fio::Rec().X(3).A("    INPUT SERIES FOR SPECTRAL ANALYSIS CONTAINS").I(n, 10)
                      .A(" VALUES").str());
    fio::put(lpu, fio::Rec().X(3).A("    THE ANALYSIS INCUDES ONLY THE ").I(nu, 10)
                      .A(" FIRST VALUES.").str());
    fio::blank(lpu);
  }
  const float domega = 2.0f * kPi / (static_cast<float>(nu) * dt);
  // Since domega is 2 pi / (nu dt), this factor reduces to dt / pi whatever the length.
  const double c = 2.0 / (double{static_cast<float>(nu)} * domega);
  if (m <= 0) {
    nf = nu / 2;
    w1 = static_cast<float>(m) * domega;
    dw = domega;
  } else {
    // The last averaging window ends at raw index M (nf + 1), which must not pass nu/2 - 1. For nu
    // = 1024 and M = 4, nf is 126 and the last window covers 500 to 508 of 0 to 511.
    nf = (nu / 2 - 1) / m - 1;
    w1 = static_cast<float>(m) * domega;
    dw = static_cast<float>(m) * domega;
  }
  int32_t ierr = 0;
  FOUR2(x, &nu, 1, -1, 0, lpu, ierr);
  if (ierr != 0) {
    status = kNoSpectrum;
    return;
  }
  // Squaring in place works because ordinate k is stored at or before the pair 2k, 2k + 1 it comes
  // from, and both parts are read first.
  for (int32_t k = 0; k < nu / 2; ++k) {
    const double re = x[2 * k], im = x[2 * k + 1];
    x[k] = static_cast<float>(c * (re * re + im * im));
  }
  if (m >= 1) {
    // A moving average of 2M + 1 raw ordinates centred on raw ordinate M J + 1; the ordinate
    // written (J) lies before every raw ordinate still to be read.
    const double scale = 1.0 / (2.0 * m + 1.0);
    for (int32_t j = 0; j < nf; ++j) {
      double sum = 0;
      const float* p = x + int64_t{m} * j;
      for (int32_t i = 0; i <= 2 * m; ++i) sum += p[i];
      x[j] = static_cast<float>(scale * sum);
    }
  }
  if (iprint >= 1) spectx_print(nu, dt, m, nf, w1, dw, x, lpu);
}

// Start with iop = 0, pass the returned iop on for each further series, then pass its negative:
// after three series iop is 3, and -3 divides the sums by 3. Series length, dt and M must stay the
// same, because ordinates are added by index and w1 and dw are overwritten each time.
void ACSPEC(int32_t& iop, int32_t lpu, int32_t iprint, int32_t m, int32_t trace, int32_t n,
            float dt, const float* x, int32_t& nf, float& w1, float& dw, float* s) {
  if (trace >= 1) {
    fio::put(lpu, "ENTER SUBROUTINE  A C S P E C");
    fio::put(lpu, fio::Rec().A("IOP    =  ").I(iop, 6).str());
  }
  if (iop < 0) {
    for (int32_t k = 0; k < nf; ++k) s[k] /= static_cast<float>(-iop);
  } else {
    if (iop == 0) {
      // The caller's s needs n/2 + 1 elements, all cleared here; nf then drops to the number of
      // ordinates SPECTX delivers.
      nf = n / 2 + 1;
      std::fill(s, s + nf, 0.0f);
    }
    // The transform writes N + 2 values: it works on a copy with that room, never past the
    // caller's series.
    std::vector<float>& buf = rt().state<SpectrumBuffer>().words;
    buf.resize(static_cast<std::size_t>(std::max(n, 0)) + 2);
    std::copy(x, x + std::max(n, 0), buf.begin());
    int32_t status = 0, points = 0;
    SPECTX(n, dt, w1, dw, buf.data(), m, points, iprint, status, lpu);
    if (status != kNoSpectrum) {
      nf = points;
      for (int32_t k = 0; k < nf; ++k) s[k] += buf[k];
    }
    ++iop;
  }
  if (trace >= 1) fio::put(lpu, "LEAVE SUBROUTINE  A C S P E C");
}

// Integrates S times the powers 0 to 4 of frequency by the trapezoidal rule, in double precision.
// Fewer than two ordinates give zero moments and eps2 = 1.
void SPEMOM(const float* s, const float* freq, float w1, int32_t nf, float dw, int32_t mode,
            float& m0, float& m1, float& m2, float& m3, float& m4, float& eps2, int32_t,
            int32_t& status) {
  status = 0;
  double m[5] = {};
  const auto omega = [&](int32_t k) {
    return mode == kListedFrequencies ? double{freq[k]} : double{w1} + double{dw} * k;
  };
  for (int32_t k = 0; k + 1 < nf; ++k) {
    const double wa = omega(k), wb = omega(k + 1), sa = s[k], sb = s[k + 1];
    const double half = (wb - wa) / 2.0;
    double pa = 1, pb = 1;
    // pa and pb hold the current power of the interval's end frequencies. With S = 1 at
    // frequencies 1 and 2, m0 is 1, m2 is 2.5 and m4 is 8.5, so eps2 becomes about 0.26.
    for (int32_t order = 0; order < 5; ++order) {
      m[order] += (pa * sa + pb * sb) * half;
      pa *= wa;
      pb *= wb;
    }
  }
  m0 = static_cast<float>(m[0]);
  m1 = static_cast<float>(m[1]);
  m2 = static_cast<float>(m[2]);
  m3 = static_cast<float>(m[3]);
  m4 = static_cast<float>(m[4]);
  if (m[0] > 0.00001 && m[4] > 0.0) {
    // The clamp removes a small negative result that rounding can give for a very narrow spectrum.
    eps2 = static_cast<float>(std::max(1.0 - m[2] * m[2] / (m[0] * m[4]), 0.0));
  } else {
    eps2 = 1.0f;
  }
}

void SPEPAR(int32_t nf, const float* freq, const float* s, int32_t ndur, const float* durations,
            float* params, float* moments, int32_t, int32_t lpu) {
  float eps2 = 1.0f;
  int32_t status = 0;
  SPEMOM(s, freq, 0.0f, nf, 0.0f, kListedFrequencies, moments[0], moments[1], moments[2],
         moments[3], moments[4], eps2, lpu, status);
  const float m0 = moments[0], m1 = moments[1], m2 = moments[2];
  params[kSpecBandWidth - 1] = eps2;
  params[kSpecStdDev - 1] = std::sqrt(std::max(m0, 0.0f));
  // Zero moments yield a period of 0 instead of a division by zero; a zero Tz in turn makes the
  // largest maxima below 0.
  params[kSpecTaver - 1] = m0 != 0.0f && m1 != 0.0f ? 2.0f * kPi / (m1 / m0) : 0.0f;
  params[kSpecTz - 1] = m0 != 0.0f && m2 > 0.0f ? 2.0f * kPi / std::sqrt(m2 / m0) : 0.0f;
  params[kSpecZavmax - 1] = std::sqrt(kPi * std::max(m0, 0.0f) / 2.0f);
  const float tz = params[kSpecTz - 1];
  // At most two durations are used, and with fewer the remaining slots of params keep their old
  // contents.
  for (int32_t j = 0; j < std::min(ndur, 2); ++j) {
    const float nu = tz != 0.0f ? durations[j] / tz : 0.0f;
    float largest = 0.0f;
    // One cycle or less would make the logarithm zero or negative, so the result stays 0. For 1000
    // cycles and m0 = 1, x is about 2.63 and the expected largest maximum about 3.87.
    if (nu > 1.0f) {
      const float x = std::sqrt(std::log(nu));
      largest = std::sqrt(2.0f * m0) * (x + 0.5772f / (2.0f * x));
    }
    params[kSpecZlarg1 - 1 + j] = largest;
  }
}

}  // namespace vork
