/*
 * Turns a sea state into complex wave amplitudes over frequency and direction, for an inverse FFT,
 * for a cosine sum, or for both. WAVFCH places given harmonic components and WAVFCI draws random
 * phases for a spectrum; both read the wave method from the integer record and fill the same
 * component set. On the FFT path they also write the grid step, first bins and bin counts back
 * into the records, which tell later code where the packed amplitudes belong. sea_component_sizes
 * gives the array lengths an irregular sea needs. Failures come back as a negative ierr with a
 * message on lpu.
 */
#include "programs/ruvota/waves/wave_components.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "environment/spectra.h"
#include "frame/spectrum_codes.h"
#include "environment/spreading.h"
#include "core/geometry.h"
#include "core/random.h"
#include "core/trace.h"
#include "frame/simulation_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

void line(int32_t lpu, const fio::Rec& r) { fio::write_record(lpu, r.str()); }

// Reports and sets ierr, but does not end the caller, which has to return by itself.
void too_few_components(FCStr name, int32_t label, int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  fio::write_record(lpu, "");
  r.X(5).A("*** ERROR, Number of zero components in wave spectrum is zero");
  line(lpu, r);
  r.clear().X(5).A("    Number of wave components is too small");
  line(lpu, r);
  ierr = -1;
  TRACE_ERROR_RETURN(name, label, lpu, ierr);
}

int32_t trunc_int(float x) { return static_cast<int32_t>(x); }

// Phases (and with stochastic amplitudes the amplitude factors) of one sea: A(j, i) = s(i) w(j)
// (cos(phi + shift), sin(phi + shift)), frequency outer and direction inner, then the amplitude
// factors sqrt(|ln(1 - u)|) in the same order. `first` marks the seed draw of the sequence.
void draw_components(float* a, const float* s, const float* w, int32_t nfreq, int32_t ndir,
                     bool per_direction_values, float shift, bool stochastic, bool& first,
                     int32_t& seed) {
  // The order of the draws is part of the result: a given seed reproduces the same sea only while
  // frequency stays outer, direction inner, and all phases are drawn before the first amplitude
  // factor.
  for (int32_t i = 0; i < nfreq; ++i) {
    for (int32_t j = 0; j < ndir; ++j) {
      const float phi = RANDOM_UNIFORM(0.0f, kTwoPi, first ? 0 : 1, seed);
      first = false;
      // With per-direction values s holds nfreq * ndir entries and w is not read, so WAVFCI can
      // pass a null w for a numerical spectrum. Otherwise the amplitude is the product of a
      // frequency part and a direction part, both already square-rooted.
      const float mag = per_direction_values ? s[i * ndir + j] : s[i] * w[j];
      float* z = a + 2 * (i * ndir + j);
      z[0] = mag * std::cos(phi + shift);
      z[1] = mag * std::sin(phi + shift);
    }
  }
  if (!stochastic) return;
  for (int32_t k = 0; k < nfreq * ndir; ++k) {
    const float u = RANDOM_UNIFORM(0.0f, 1.0f, first ? 0 : 1, seed);
    first = false;
    // For uniform u, -ln(1 - u) has mean 1, so the factor spreads the amplitudes (Rayleigh
    // distributed) but keeps their mean energy. For example u = 0.5 gives sqrt(0.693) = 0.833.
    // Both parts get the same factor, which leaves the phase as drawn.
    const float f = std::sqrt(std::fabs(std::log(1.0f - u)));
    a[2 * k] *= f;
    a[2 * k + 1] *= f;
  }
}

}  // namespace

SeaComponentSizes sea_component_sizes(const int32_t* record60, int32_t metwav, int32_t nt,
                                      int32_t nwt1, int32_t nwt2) {
  // Bins 0 to NT/2 of a real series; NT = 1024 gives 513.
  const int32_t nf = nt / 2 + 1;
  const bool numeric = record60[4] >= 100;
  const bool swell = record60[6] >= 1;
  // A direction count of zero or less is sized as one, so that no array gets length zero.
  const int32_t nd1 = std::max(1, record60[12]);
  const int32_t nd2 = std::max(1, record60[13]);
  // A numerical spectrum is always laid on the FFT grid, also for the cosine series of method 3.
  const bool fft1 = metwav == kFftWaves || metwav == kFftAndCosineWaves || numeric;
  const bool fft2 = swell && (metwav == kFftWaves || metwav == kFftAndCosineWaves);
  SeaComponentSizes z{};
  // Three blocks of equal length: directions, sines, cosines.
  z.w761 = 3 * nd1;
  z.w762 = swell ? 3 * nd2 : 1;
  // Two words per complex amplitude. With NT = 1024 and 2 directions an FFT sea needs 2 * 2 * 513
  // = 2052 words; an array that is not used keeps room for one complex number.
  z.w763 = fft1 ? 2 * nd1 * nf : 2;
  z.w764 = fft2 ? 2 * nd2 * nf : 2;
  // The cosine copy of an FFT sea is as long as the FFT array, since it is made from it bin by
  // bin. Only a parametric spectrum under the pure cosine method is sized by its own component
  // count nwt1.
  z.w765 = metwav == kFftAndCosineWaves || (metwav == kCosineWaves && numeric) ? 2 * nd1 * nf
           : metwav == kCosineWaves                           ? 2 * nd1 * std::max(1, nwt1)
                                                   : 2;
  z.w766 = swell && metwav == kFftAndCosineWaves   ? 2 * nd2 * nf
           : swell && metwav == kCosineWaves ? 2 * nd2 * std::max(1, nwt2)
                                  : 2;
  return z;
}

void BOBL2(float* xar, int32_t* iar, int32_t nobs, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (nobs < 1) {
    fio::Rec r;
    fio::write_record(lpu, "");
    fio::write_record(lpu, "");
    r.X(7).A("DIMENSION OF ARRAY XAR AND IAR: NOBS = ").I(nobs, 5);
    line(lpu, r);
    r.clear().X(7).A("MINIMUM VALUE : NOBS > 0 ");
    line(lpu, r);
    fio::write_record(lpu, "");
    fio::write_record(lpu, "");
    ierr = -1;
    TRACE_ERROR_RETURN("BOBL2 ", 0, lpu, ierr);
    return;
  }
  for (int32_t k = 0; k < nobs; ++k) iar[k] = k + 1;
  // Everything above `last` is already in its final place.
  int32_t last = nobs - 1;  // pairs (k, k + 1) for k < last are compared
  while (last > 0) {
    int32_t swapped_at = 0;
    for (int32_t k = 0; k < last; ++k) {
      // The strict comparison leaves equal values unswapped, which keeps their input order.
      if (xar[k + 1] < xar[k]) {
        std::swap(xar[k], xar[k + 1]);
        std::swap(iar[k], iar[k + 1]);
        swapped_at = k;
      }
    }
    // No swap happened beyond swapped_at, so the next pass can stop there. For 1 3 2 4 the first
    // pass swaps at k = 1, the second compares only the first pair, finds no swap and ends the
    // loop with last = 0.
    last = swapped_at;
  }
}

void SPECTRUM_FREQ_RANGE(int32_t code, const float* p, float& wmin, float& wmax, int32_t lpu,
                         int32_t& ierr) {
  ierr = 0;
  const WaveSpectrumKind* kind =
      parametric_spectrum_row(code, "SPECTRUM_FREQ_RANGE", 100, lpu, ierr);
  // ierr was set by the lookup; wmin and wmax keep the caller's values.
  if (kind == nullptr) return;
  // The range scales with the peak frequency found from the parameters, so a table row stores only
  // two dimensionless factors.
  const float wp = kind->peak(p);
  wmin = kind->lower * wp;
  wmax = kind->upper * wp;
}

void WAVFCH(int32_t n, const float* amp, const float* per, const float* pha, const float* dir,
            int32_t* iscr, int32_t* isim, float* rsim, int32_t& ndir1, const SeaComponentSet& set,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  SimIntParams<int32_t> sim(isim);
  SimRealParams<float> rs(rsim);
  const FftFrequencyRecord<float> f760(set.freq760);
  const CosineFrequencyRecord<float> f767(set.cosfreq767);
  const int32_t metwav = sim[kMetwav];
  float* d761 = set.dirs761;
  if (metwav != kFftWaves) {
    // Per-step methods: the components unchanged, one direction each.
    ndir1 = n;
    for (int32_t k = 0; k < n; ++k) {
      d761[k] = dir[k];
      d761[n + k] = std::sin(dir[k]);
      d761[2 * n + k] = std::cos(dir[k]);
      // With X standing for Re(X exp(+i w t)), the turn by -pi/2 makes the component amp sin(w t +
      // pha): for pha = 0, X = -i amp. No FFT factor is applied here, so the amplitudes are in
      // physical units.
      set.cos765[2 * k] = amp[k] * std::cos(pha[k] - kHalfPi);
      set.cos765[2 * k + 1] = amp[k] * std::sin(pha[k] - kHalfPi);
    }
    if (n >= 1) f767[kCosineWindSeaFirst] = kTwoPi / per[0];
    return;
  }

  const int32_t nt = sim[kNt];
  const int32_t nf = nt / 2 + 1;
  const float dt = rs[kDt];
  const float dw = kTwoPi / (static_cast<float>(nt) * dt);

  // The length is floored at zero because a negative n would become a huge size_t; BOBL2 then
  // refuses n < 1. The sort works on this copy and leaves the caller's dir in input order.
  std::memcpy(d761, dir, sizeof(float) * static_cast<std::size_t>(std::max(n, 0)));
  BOBL2(d761, iscr, n, lpu, ierr);
  if (traced_failure("WAVFCH", 100, lpu, ierr)) return;
  for (int32_t k = 0; k < n; ++k) {
    d761[n + k] = std::sin(d761[k]);
    d761[2 * n + k] = std::cos(d761[k]);
  }
  ndir1 = n;
  // Sorted neighbours closer than 0.0001 count as one direction, so 0, 0 and 0.5 give ndir1 = 2.
  // This count is the row length of the amplitude table below.
  for (int32_t k = 1; k < n; ++k) {
    if (std::fabs(d761[k] - d761[k - 1]) < 0.0001f) --ndir1;
  }

  // Nearest FFT bin of each component; a bin above NT/2 lies beyond the Nyquist frequency and
  // has no place in the transform, so such a component is refused.
  int32_t ifo1 = 0;
  int32_t bmax = 0;
  for (int32_t k = 0; k < n; ++k) {
    // A period at or below the Nyquist period 2 DT (or not positive) has no bin to go to.
    const bool usable = per[k] > 0.0f && kTwoPi / per[k] / dw <= static_cast<float>(nt);
    // The bound nt on the bin ratio is looser than the test on b that follows; it keeps very short
    // periods out of the conversion to int, where the value might not fit. An unusable period gets
    // w = 0 only to pass through the arithmetic before it is refused.
    const float w = usable ? kTwoPi / per[k] : 0.0f;
    const int32_t m = trunc_int(w / dw);
    // Rounds to the nearest bin, a remainder of exactly half a step going down. With NT = 8 and DT
    // = 1, dw is 0.7854; period 3 gives w = 2.0944, m = 2 and a remainder of 0.5236 above 0.3927,
    // so b = 3 and the used period is 2.667.
    const int32_t b = w - static_cast<float>(m) * dw > 0.5f * dw ? m + 1 : m;
    if (!usable || b > nt / 2) {
      fio::Rec r;
      fio::write_record(lpu, "");
      r.X(5).A("*** ERROR, Regular wave component ").I(k + 1, 4).A(" period ").E(per[k], 10, 4);
      line(lpu, r);
      r.clear().X(5).A("    is shorter than the Nyquist period 2*DT = ").E(2.0f * dt, 10, 4);
      line(lpu, r);
      ierr = -1;
      TRACE_ERROR_RETURN("WAVFCH", 400, lpu, ierr);
      return;
    }
    ifo1 = k == 0 ? b : std::min(ifo1, b);
    bmax = std::max(bmax, b);
  }
  // A component that rounds to bin 0 would be a constant, not a wave, so one such component
  // refuses the whole set.
  if (n < 1 || ifo1 < 1) {
    too_few_components("WAVFCH", 500, lpu, ierr);
    return;
  }
  // The table spans every bin from the lowest to the highest in use: bins 3 and 5 give three rows,
  // and the row of bin 4 stays zero.
  const int32_t nwasp1 = bmax - ifo1 + 1;
  // Clearing is needed because the amplitudes are added in: components of the same direction and
  // bin share one entry.
  std::memset(set.fft763, 0, sizeof(float) * 2 * static_cast<std::size_t>(ndir1 * nwasp1));

  fio::Rec r;
  fio::write_record(lpu, "");
  fio::write_record(lpu, "");
  r.X(5).A("The harmonic wave periods are approximated to the nearest");
  line(lpu, r);
  r.clear().X(5).A("equidistant periods defined by the FFT method ");
  line(lpu, r);
  r.clear().X(5).A("Wave number     Input period (T)    Used period (T)");
  line(lpu, r);
  fio::write_record(lpu, "");

  const float fac = std::sqrt(static_cast<float>(nt)) * 0.5f;
  int32_t jdir = 0;  // 0-based index of the current distinct direction
  float prev = 0.0f;
  for (int32_t s = 0; s < n; ++s) {
    // iscr holds 1-based positions from the sort. Taking the components in sorted order lets jdir
    // move only upward, while k still reaches the matching amplitude, period and phase.
    const int32_t k = iscr[s] - 1;
    const float d = dir[k];
    if (s == 0) {
      d761[0] = d;
      prev = d;
    } else if (std::fabs(d - prev) >= 0.0001f) {
      ++jdir;
      d761[jdir] = d;
      prev = d;
    }
    const float w = kTwoPi / per[k];
    const int32_t m = trunc_int(w / dw);
    const int32_t b = w - static_cast<float>(m) * dw > 0.5f * dw ? m + 1 : m;
    // The bin was checked to be at least 1 above, so the used period has no zero divisor.
    r.clear().X(5).I(k + 1, 4).X(12).E(per[k], 10, 4).X(10).E(kTwoPi / (static_cast<float>(b) * dw), 10, 4);
    line(lpu, r);
    // Rows count from ifo1, not from bin 0; the direction runs fastest within a row.
    float* z = set.fft763 + 2 * ((b - ifo1) * ndir1 + jdir);
    z[0] += amp[k] * fac * std::cos(pha[k] - kHalfPi);
    z[1] += amp[k] * fac * std::sin(pha[k] - kHalfPi);
  }

  sim[kNf] = nf;
  sim[kIfo1] = ifo1;
  sim[kIfo2] = 0;
  sim[kNwasp1] = nwasp1;
  sim[kNwasp2] = 0;
  rs[kFrequencyStep] = dw;
  f760[kFftStep] = dw;
  f760[kFftWindSeaFirst] = static_cast<float>(ifo1) * dw;
  f760[kFftWindSeaLast] = static_cast<float>(nwasp1 - 1) * dw + static_cast<float>(ifo1) * dw;
  f767[kCosineWindSeaFirst] = kTwoPi / per[0];
}

void WAVFCI(const IrregularSeaInput& sea, int32_t* isim, float* rsim, const float* a12,
            const SeaComponentSet& set, const SeaComponentScratch& scr, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  const IrregularWaveRecord<const int32_t> r60(sea.record60);
  SimIntParams<int32_t> sim(isim);
  SimRealParams<float> rs(rsim);
  const int32_t metwav = sim[kMetwav];
  const int32_t iwasp1 = r60[kWindSeaSpectrum];
  const int32_t iwasp2 = r60[kSwellSpectrum];
  const bool swell = iwasp2 >= 1;
  const bool stochastic = sim[kAmplitudeKind] == 2;
  const float g = a12[0];
  const int32_t nt = sim[kNt];
  // The FFT grid also carries a numerical spectrum under method 3.
  const int32_t nf = nt / 2 + 1;
  const float dw = kTwoPi / (static_cast<float>(nt) * rs[kDt]);
  // A component of physical amplitude sqrt(2 S dw) times the FFT factor sqrt(NT) / 2 equals sqrt(S
  // dw NT / 2). Hence sfac = NT dw / 2 goes under the root together with the spectrum value.
  const float sfac = static_cast<float>(nt) * dw * 0.5f;
  float dw1 = 0.0f, dw2 = 0.0f;
  int32_t nwasp1 = 0, nwasp2 = 0;
  int32_t ndir1 = r60[kWindSeaDirections], ndir2 = r60[kSwellDirections];
  // A local copy, so the seed in the record stays as given.
  int32_t seed = sim[kIrndwa];
  // Shared by all draws of this call: the swell continues the wind sea's random sequence and does
  // not start it again, which would repeat the same phases.
  bool first = true;
  int32_t ishape = 0;
  float par[10] = {};
  const FftFrequencyRecord<float> f760(set.freq760);
  const CosineFrequencyRecord<float> f767(set.cosfreq767);

  // Directions and square-rooted weights of one sea.
  auto spreading = [&](int32_t code, const float* dirrec, int32_t& nd, float* dirs, float* w,
                       int32_t label) {
    SIRFAC(code, dirrec, nd, dirs, w, 1, 0, lpu, ierr);
    if (ierr != 0) return traced_error_exit(true, "WAVFCI", label, lpu, ierr);
    // Amplitudes multiply where energies do: sqrt(S) sqrt(w) squared gives back S w.
    for (int32_t j = 0; j < nd; ++j) w[j] = std::sqrt(w[j]);
    return false;
  };
  auto copy_to_cosine = [&](const float* a, float* c, int32_t count) {
    // Undoes the factor sqrt(NT) / 2 of the FFT amplitudes. For NT = 4096 they carry 32, and f is
    // 1/32.
    const float f = 2.0f / std::sqrt(static_cast<float>(nt));
    for (int32_t k = 0; k < 2 * count; ++k) c[k] = a[k] * f;
  };

  if (iwasp1 < 99 && metwav != kCosineWaves) {
    f760[kFftWindSeaFirst] = 100.0f;
    f760[kFftWindSeaLast] = 0.0f;
    nwasp1 = nf;
    float step = dw;
    WAMSPC(iwasp1, nwasp1, sea.wind_params, 1, ishape, g, scr.s781, step, f760[kFftWindSeaFirst],
           f760[kFftWindSeaLast], par, lpu, ierr);
    if (ierr != 0) return (void)traced_error_exit(true, "WAVFCI", 110, lpu, ierr);
    if (spreading(r60[kWindSeaSpreading], sea.wind_dirs, ndir1, set.dirs761, scr.w783, 210)) return;
    for (int32_t i = 0; i < nwasp1; ++i) scr.s781[i] = std::sqrt(sfac * scr.s781[i]);
    draw_components(set.fft763, scr.s781, scr.w783, nwasp1, ndir1, false, -kHalfPi, stochastic,
                    first, seed);
    if (swell) {
      f760[kFftSwellFirst] = 100.0f;
      f760[kFftSwellLast] = 0.0f;
      nwasp2 = nf;
      step = dw;
      WAMSPC(iwasp2, nwasp2, sea.swell_params, 1, ishape, g, scr.s782, step, f760[kFftSwellFirst],
             f760[kFftSwellLast], par, lpu, ierr);
      if (ierr != 0) return (void)traced_error_exit(true, "WAVFCI", 120, lpu, ierr);
      if (spreading(r60[kSwellSpreading], sea.swell_dirs, ndir2, set.dirs762, scr.w784, 310))
        return;
      for (int32_t i = 0; i < nwasp2; ++i) scr.s782[i] = std::sqrt(sfac * scr.s782[i]);
      draw_components(set.fft764, scr.s782, scr.w784, nwasp2, ndir2, false, -kHalfPi,
                      stochastic, first, seed);
    }
    if (metwav == kFftAndCosineWaves) {
      copy_to_cosine(set.fft763, set.cos765, ndir1 * nwasp1);
      if (swell) copy_to_cosine(set.fft764, set.cos766, ndir2 * nwasp2);
      dw1 = dw2 = dw;
      // The cosine grid takes the FFT grid's bounds: words 2 to 5 of both records.
      for (int32_t w = kFftWindSeaFirst; w <= kFftSwellLast; ++w) f767.word(w) = f760.word(w);
    }
  } else if (iwasp1 < 99) {
    // Method 3: cosine components on a grid of their own between the spectrum's bounds.
    auto cosine_sea = [&](int32_t code, const float* p, int32_t ncomp, float& step, float* lo,
                          float* hi, float* s, int32_t spread, const float* dirrec, int32_t& nd,
                          float* dirs, float* w, float* out, int32_t lab_spec,
                          int32_t lab_spread) {
      float wmin = 0.0f, wmax = 0.0f;  // a failed range returns first
      SPECTRUM_FREQ_RANGE(code, p, wmin, wmax, lpu, ierr);
      if (ierr != 0) return traced_error_exit(true, "WAVFCI", lab_spec, lpu, ierr);
      // The components include both bounds, hence ncomp - 1 intervals. A single component has no
      // spacing, so a fixed width of 0.01 stands in and avoids dividing by zero.
      step = ncomp > 1 ? (wmax - wmin) / static_cast<float>(ncomp - 1) : 0.01f;
      *lo = -wmin;
      *hi = -wmax;
      // WAMSPC gets its own variable, so ncomp remains the count for the loops below.
      int32_t nfreq = ncomp;
      WAMSPC(code, nfreq, p, 1, ishape, g, s, step, *lo, *hi, par, lpu, ierr);
      if (ierr != 0) return traced_error_exit(true, "WAVFCI", lab_spec, lpu, ierr);
      if (spreading(spread, dirrec, nd, dirs, w, lab_spread)) return true;
      // The plain amplitude sqrt(2 S dw); the cosine sum needs no FFT factor.
      for (int32_t i = 0; i < ncomp; ++i) s[i] = std::sqrt(2.0f * step * s[i]);
      draw_components(out, s, w, ncomp, nd, false, -kHalfPi, stochastic, first, seed);
      return false;
    };
    if (cosine_sea(iwasp1, sea.wind_params, sim[kNwt1], dw1, &f767[kCosineWindSeaFirst],
                   &f767[kCosineWindSeaLast], scr.s786, r60[kWindSeaSpreading], sea.wind_dirs,
                   ndir1, set.dirs761, scr.w783, set.cos765, 120, 210))
      return;
    // The wind sea has to be drawn first, because both seas take their phases from one sequence.
    if (swell && cosine_sea(iwasp2, sea.swell_params, sim[kNwt2], dw2, &f767[kCosineSwellFirst],
                            &f767[kCosineSwellLast], scr.s787, r60[kSwellSpreading], sea.swell_dirs,
                            ndir2, set.dirs762, scr.w784, set.cos766, 320, 310))
      return;
  } else if (iwasp1 >= kSpectrumNumeric) {
    // Numerical table: frequencies, directions, then one column of values per direction.
    const int32_t ntab = r60[kNumericFrequencies];
    const float* frq = sea.wind_params;
    nwasp1 = nf;
    // The record holds ntab frequencies, then ndir1 directions, then the values. With ntab = 20
    // and ndir1 = 4 the directions start at index 20 and the values at 24.
    WANSPC(ntab, ndir1, frq, frq + ntab + ndir1, nwasp1, scr.s781, dw, f760[kFftWindSeaFirst],
           f760[kFftWindSeaLast], lpu, ierr);
    if (ierr != 0) return (void)traced_error_exit(true, "WAVFCI", 400, lpu, ierr);
    for (int32_t j = 0; j < ndir1; ++j) set.dirs761[j] = frq[ntab + j];
    for (int32_t k = 0; k < nwasp1 * ndir1; ++k) scr.s781[k] = std::sqrt(sfac * scr.s781[k]);
    // The table values already depend on direction, so there is no separate weight array.
    draw_components(set.fft763, scr.s781, nullptr, nwasp1, ndir1, true, 0.0f, stochastic, first,
                    seed);
    if (metwav == kFftAndCosineWaves || metwav == kCosineWaves) {
      copy_to_cosine(set.fft763, set.cos765, ndir1 * nwasp1);
      dw1 = dw;
      f767[kCosineWindSeaFirst] = f760[kFftWindSeaFirst];
      f767[kCosineWindSeaLast] = f760[kFftWindSeaLast];
    }
  }

  rs[kFrequencyStep] = dw;
  f760[kFftStep] = dw;
  sim[kNf] = nf;
  if (metwav == kFftAndCosineWaves || metwav == kCosineWaves) {
    f767[kCosineWindSeaStep] = dw1;
    f767[kCosineSwellStep] = dw2;
  }
  // Stored bounds are rounded floats, and truncation could land one bin low. With dw = 0.01 a
  // bound of 0.0499999 would give 4; the added 0.0001 makes it 5. The floor of 1 keeps the wind
  // sea off bin 0.
  sim[kIfo1] = std::max(1, trunc_int((f760[kFftWindSeaFirst] + 0.0001f) / dw));
  sim[kIfo2] = trunc_int((f760[kFftSwellFirst] + 0.0001f) / dw);
  sim[kNwasp1] = nwasp1;
  sim[kNwasp2] = nwasp2;
  if (metwav == kFftWaves || metwav == kFftAndCosineWaves) {
    // The swell bin has no such floor, so a swell that starts at bin 0 is refused here.
    if (swell && sim[kIfo2] < 1) return too_few_components("WAVFCI", 500, lpu, ierr);
    if (metwav == kFftWaves) return;
  }
  if (metwav == kFftAndCosineWaves || metwav == kCosineWaves) {
    const bool numeric3 = metwav == kCosineWaves && iwasp1 >= kSpectrumNumeric;
    sim[kCosineFirstBin1] = std::max(1, trunc_int((f767[kCosineWindSeaFirst] + 0.0001f) / dw1));
    // Where the cosine amplitudes were copied from the FFT grid, their count is the number of FFT
    // bins; only a cosine grid of its own uses the requested count.
    sim[kNwstd1] = metwav == kFftAndCosineWaves || numeric3 ? nwasp1 : sim[kNwt1];
    sim[kCosineFirstBin2] = 0;
    sim[kNwstd2] = 0;
    if (swell) {
      sim[kCosineFirstBin2] = trunc_int((f767[kCosineSwellFirst] + 0.0001f) / dw2);
      sim[kNwstd2] = metwav == kFftAndCosineWaves ? nwasp2 : sim[kNwt2];
    }
    if (sim[kCosineFirstBin1] < 1 || (swell && sim[kCosineFirstBin2] < 1))
      too_few_components("WAVFCI", 600, lpu, ierr);
  }
}

}  // namespace vork
