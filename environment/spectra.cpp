// The wave-spectrum shapes and their evaluation on a frequency grid. Each shape has its
// parameters, an empty-sea test (a zero spectrum of one value) and a natural frequency window
// lo..hi, with which the caller's bounds are merged when the grid follows the spectrum.
#include "environment/spectra.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/geometry.h"
#include "core/random.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// Module state: the width of the last spectrum window determined.
struct SpectrumWindowState {
  // Upper end of the shape's window less its lower end cut to a multiple of dw. SISPEC sets it
  // where it merges the windows and reads it back in the same call for the coverage test.
  float RANGE = 0.0f;
};

// Metres per foot. The fetch formulae and the general shape work in feet, so lengths are divided
// by it on the way in and the squared height is multiplied back on the way out.
constexpr float kFoot = 0.3048f;  // [m]

void line(int32_t unit, const fio::Rec& r) { fio::write_record(unit, r.str()); }
void blank(int32_t unit, int n) {
  for (int i = 0; i < n; ++i) fio::write_record(unit, "");
}

using spectra_detail::itrunc;

inline float pow4(float x) {
  const float x2 = x * x;
  return x2 * x2;
}
inline float pow5(float x) { return pow4(x) * x; }

// The frequency window and the parameters of one shape.
struct ShapeSetup {
  bool empty = false;
  float lo = 0, hi = 0;                    // window bounds [rad/T]
  float t = 0;                             // shapes 2, 7, 8: the period used; shape 4: w0
  float h = 0;                             // shapes 7, 8: the height in feet
  float two_peak[6] = {0, 0, 0, 0, 0, 0};  // shape 6: heights, modal frequencies, shape factors
  float copy[7] = {0, 0, 0, 0, 0, 0, 0};   // shapes 3 and 4: the parameters their functions amend
};

// Does not judge the window itself: a zero period divides to infinity here and window_defined
// turns it down later. SISPEC must test empty first, since an empty sea can leave t at zero.
ShapeSetup setup_shape(int32_t ishape, const float* par, int32_t ntab, float pi) {
  ShapeSetup s;
  auto window = [&](float ws, float lo, float hi) {
    s.lo = lo * ws;
    s.hi = hi * ws;
  };
  switch (ishape) {
    case kShapePmIssc:
      s.empty = par[0] <= 0.0f;
      window(2.0f * pi / par[1], 0.4f, 4.0f);
      break;
    case kShapePmOneParameter:
      s.empty = par[0] <= 0.0f;
      // This period serves the window; form 2 of SPECTRUM_PM does not read it. It matches that
      // form's decay constant, as 691 / 3.86^4 = 3.11. A height of 4 gives 7.72, so ws = 0.814 and
      // the window is 0.326 to 3.26.
      if (!s.empty) s.t = 3.86f * std::sqrt(par[0]);
      window(2.0f * pi / s.t, 0.4f, 4.0f);
      break;
    case kShapeJonswap:
      for (int i = 0; i < 6; ++i) s.copy[i] = par[i];
      s.empty = par[0] <= 0.0f || par[1] <= 0.0f;
      window(par[0], 0.5f, 4.5f);
      break;
    case kShapeBoundedPeak:
      for (int i = 0; i < 7; ++i) s.copy[i] = par[i];
      s.empty = par[3] <= 0.0f;
      // For par[4] = 10 this is 0.315 + 0.0898 = 0.405, a window of 0.121 to 2.02. shape_value
      // passes s.t where the fifth copied parameter would stand.
      s.t = 3.15f / par[4] + 8.98f / (par[4] * par[4]);
      window(s.t, 0.3f, 5.0f);
      break;
    case kShapeNumeric:
      if (ntab >= 1) {
        s.lo = par[0];
        s.hi = par[ntab - 1];
      }
      break;
    case kShapeOchiHubble: {
      const float hs = par[0];
      s.empty = hs <= 0.0f;
      float* p = s.two_peak;
      // The two heights share the energy: 0.84^2 + 0.54^2 = 0.997, so their squares add up to
      // nearly hs^2. The window runs from below the lower peak to above the upper one; hs = 5
      // gives peaks at 0.556 and 0.946 and a window of 0.222 to 3.79.
      p[0] = 0.84f * hs;
      p[1] = 0.54f * hs;
      p[2] = 0.70f * std::exp(-0.046f * hs);
      p[3] = 1.15f * std::exp(-0.039f * hs);
      p[4] = 3.0f;
      p[5] = 1.54f * std::exp(-0.062f * hs);
      s.lo = 0.4f * p[2];
      s.hi = 4.0f * p[3];
      break;
    }
    case kShapeFetchLimited: {
      s.empty = par[0] <= 0.0f || par[1] <= 0.0f;
      if (!s.empty) {
        const float u = par[1] / kFoot, f = par[0] / kFoot;
        s.t = FETCH_WAVE_PERIOD(u, f);
        s.h = FETCH_WAVE_HEIGHT(u, f);
      }
      // The general form peaks near 5.94 / t [rad/T], and this window runs from 3.77 / t to 37.7 /
      // t, so the peak lies inside it.
      window(3.0f * pi / s.t, 0.4f, 4.0f);
      break;
    }
    case kShapeGeneral:
      s.h = par[0] / kFoot;
      s.t = par[1];
      window(3.0f * pi / s.t, 0.4f, 4.0f);
      break;
    case kShapeTwoPeak:
      s.empty = par[0] <= 0.0f || par[1] <= 0.0f;
      window(2.0f * pi / par[1], 0.25f, 7.0f);
      break;
    default:
      break;
  }
  return s;
}

// Whether the parameters give the shape a frequency window (a period, or X of the Scott form,
// that is zero or negative gives none).
bool window_defined(const ShapeSetup& s) {
  // A zero period fails as infinite, a negative one at lo, and a numeric table whose last
  // frequency is below its first at the final test.
  return std::isfinite(s.lo) && std::isfinite(s.hi) && s.lo >= 0.0f && s.hi >= s.lo;
}

// The value of the shape at w (a non-empty sea).
float shape_value(int32_t ishape, const float* par, int32_t ntab, float pi, float grav,
                  ShapeSetup& s, int32_t& ipos, float w) {
  switch (ishape) {
    case kShapePmIssc:
      // w is a copy here, so when SPECTRUM_PM raises a non-positive frequency, the running
      // frequency in SISPEC does not move.
      return SPECTRUM_PM(par[0], par[1], w, 1, grav);
    case kShapePmOneParameter:
      return SPECTRUM_PM(par[0], s.t, w, 2, grav);
    case kShapeJonswap: {
      float* c = s.copy;
      // The references lead into shape.copy: defaults filled in at the first frequency hold for
      // the rest of the grid, and the caller's par stays unchanged.
      return SPECTRUM_JONSWAP(c[0], c[1], c[2], c[3], c[4], c[5], w, grav);
    }
    case kShapeBoundedPeak: {
      float* c = s.copy;
      return SPECTRUM_BOUNDED_PEAK(c[0], c[1], c[2], c[3], s.t, c[5], c[6], w);
    }
    case kShapeNumeric:
      return SPECTRUM_NUMERIC(par, w, ipos, ntab);
    case kShapeOchiHubble:
      return SPECTRUM_TWO_PEAK(s.two_peak, s.two_peak + 2, s.two_peak + 4, w);
    case kShapeFetchLimited:
    case kShapeGeneral:
      // The general form is a density over cycles: the argument is divided by 2 pi, and so is the
      // result, which keeps the area under the curve the same.
      return SPECTRUM_PM_GENERAL(s.h, s.t, w / (2.0f * pi)) * kFoot * kFoot / (2.0f * pi);
    default:
      return 0.0f;
  }
}

void coverage_warning(int32_t ipri, int32_t nin, float dw, float wmin, float range) {
  blank(ipri, 3);
  fio::Rec r;
  r.X(7).A("*** WARNING FROM SISPEC -");
  line(ipri, r);
  r.clear().X(7).A("    Number of frequencies times frequency increment");
  line(ipri, r);
  r.clear().X(7).A("    (").I(nin, 5).A(" *").F(dw, 9, 4).A(" =").F(nin * dw, 9, 4);
  r.A(" ) is less than ");
  line(ipri, r);
  r.clear().X(7).A("    wave frequency range (").F(wmin, 9, 4).A(" -").F(wmin + range, 9, 4);
  r.A(" )");
  line(ipri, r);
  r.clear().X(7).A("    ie. You do not cover the spectrum frequency range");
  line(ipri, r);
  blank(ipri, 1);
  r.clear().X(7).A("*** Increase NUMBER OF FREQUENCIES or reduce TIME STEP");
  line(ipri, r);
  r.clear().X(7).A("*** Computation continues");
  line(ipri, r);
  blank(ipri, 2);
}

// An error of SISPEC: the trace, then the message lines.
void sispec_error(int32_t label, int32_t ipri, int32_t& ierr) {
  ierr = -1;
  LIB_TRACE_ERROR_RETURN("SISPEC", label, ipri, ierr);
}

}  // namespace

// On return nfreq, wmin, wmax and dw may all differ from what was passed. s needs room for the
// nfreq values passed in, and for one value at least, because an empty sea writes s[0] whatever
// the count.
void SISPEC(float* s, int32_t& nfreq, float& wmin, float& wmax, float& dw, const float* par,
            float grav, int32_t ishape, int32_t ntab, float pi, int32_t ipri, int32_t& ierr) {
  ierr = 0;
  const int32_t nin = nfreq;
  SpectrumWindowState& state = rt().state<SpectrumWindowState>();
  bool range_set = false;  // the coverage is checked against a window of this call only
  fio::Rec r;

  auto finish = [&] {
    // Compares the caller's count, not the reduced nfreq. With 50 frequencies at 0.05 the product
    // is 2.5, so a RANGE of 2.96 brings the warning.
    if (range_set && static_cast<float>(nin) * dw < state.RANGE) {
      coverage_warning(ipri, nin, dw, wmin, state.RANGE);
    }
  };
  auto zero_spectrum = [&] {
    s[0] = 0.0f;
    nfreq = 1;
    finish();
  };

  const bool both_negative = wmin < 0.0f && wmax < 0.0f;
  const bool dw_valid = dw > 0.0f && std::isfinite(dw);
  float wminr = 0.0f, wmaxr = 0.0f;
  // Brings the caller's bounds onto multiples of dw, once dw is known to be a usable divisor.
  // nfreq is overwritten here, so later steps must take the caller's count from nin.
  if (nin != 1 && !both_negative && dw_valid) {
    wminr = static_cast<float>(itrunc(wmin / dw)) * dw;
    wmaxr = static_cast<float>(itrunc(wmax / dw)) * dw;
    nfreq = itrunc(wmax / dw);
  }

  if (ishape < 0 || ishape > 9) {
    sispec_error(20, ipri, ierr);
    blank(ipri, 3);
    r.X(5).A("***   ERROR IN SISPEC   ***");
    line(ipri, r);
    r.clear().X(5).A("IMPROPER SPECTRUM CODE :").I(ishape, 5);
    line(ipri, r);
    blank(ipri, 2);
    return finish();
  }
  if (ishape == kShapeNone) return zero_spectrum();
  if (ishape == kShapeNumeric && ntab < 1) {
    sispec_error(30, ipri, ierr);
    r.X(5).A("NUMBER OF TABLE POINTS NTAB =").I(ntab, 5).A(" MUST BE > 0");
    line(ipri, r);
    blank(ipri, 1);
    return finish();
  }

  ShapeSetup shape = setup_shape(ishape, par, ntab, pi);
  if (shape.empty) return zero_spectrum();

  const bool numeric = ishape == kShapeNumeric;
  auto inconsistent_signs = [&] {
    sispec_error(7000, ipri, ierr);
    r.clear().X(6).A("INCONSISTENT SIGNS OF PARAMETERS WMIN AND WMAX");
    line(ipri, r);
    blank(ipri, 1);
  };
  const bool mixed = (wmin >= 0.0f && wmax < 0.0f) || (wmin < 0.0f && wmax >= 0.0f);
  if (numeric && mixed) {
    inconsistent_signs();
    return finish();
  }

  float w = 0.0f;  // running frequency
  // A numeric table with both bounds negative keeps the caller's grid even for a single frequency,
  // so the sign convention still applies: wmin = -0.5 is evaluated at 0.5.
  const bool one = nin == 1 && !(numeric && both_negative);
  // A single frequency needs no increment, and mixed signs are left to their own message below.
  if (!one && !mixed && !dw_valid) {
    sispec_error(7200, ipri, ierr);
    r.X(6).A("FREQUENCY INCREMENT MUST BE POSITIVE, DW =").E(dw, 12, 4);
    line(ipri, r);
    blank(ipri, 1);
    return finish();
  }
  if (one) {
    // One frequency: the value at WMIN.
    nfreq = 1;
    // The running frequency starts at zero and the loop adds dw first, so this step lands exactly
    // on wmin.
    dw = wmin;
  } else if (mixed) {
    inconsistent_signs();
    return finish();
  } else if (both_negative) {
    // The caller's grid.
    wmin = -wmin;
    wmax = -wmax;
    nfreq = nin;
    // One step short, because the loop advances before it evaluates. The count and dw set the
    // extent of this grid; wmax only changes sign.
    w = wmin - dw;
  } else {
    // The grid follows the spectrum: its window merged with the caller's bounds.
    if (!window_defined(shape)) {
      sispec_error(30, ipri, ierr);
      r.X(5).A("IMPROPER SPECTRUM PARAMETERS FOR SPECTRUM CODE :").I(ishape, 5);
      line(ipri, r);
      blank(ipri, 1);
      return finish();
    }
    const float w1 = static_cast<float>(itrunc(shape.lo / dw)) * dw;
    const int32_t nw = std::min(itrunc(shape.hi / dw), nin);
    const float w2 = static_cast<float>(nw) * dw;
    state.RANGE = shape.hi - w1;
    range_set = true;
    wmin = std::min(w1, wminr);
    wmax = std::max(w2, wmaxr);
    // Keeps the grid off zero frequency, for instance when the caller passes zero as the lower
    // bound.
    if (wmin < dw) wmin = dw;
    // The 0.01 saves a quotient that rounding left just below a whole number. From 0.3 to 3.2 by
    // 0.1 it is 29.01, hence 29 points, and wmax is then reset to the last of them, 3.1.
    nfreq = std::min(itrunc((wmax - wmin) / dw + 0.01f), nin);
    wmax = wmin + static_cast<float>(nfreq - 1) * dw;
    w = wmin - dw;
  }
  // Reached when the caller's count is below one or the merged bounds lie less than a step apart,
  // as for a numeric table with a single frequency inside the caller's bounds.
  if (nfreq < 1) {
    sispec_error(7100, ipri, ierr);
    r.clear().X(6).A("EMPTY FREQUENCY GRID, NUMBER OF FREQUENCIES =").I(nfreq, 5);
    line(ipri, r);
    blank(ipri, 1);
    return finish();
  }

  if (ishape == kShapeTwoPeak) {
    TWOPEAK_SPECTRUM(1, nfreq, wmin, dw, s, par[0], par[1]);
  } else {
    // Shared by all steps of the loop, so the table search resumes where the previous, lower
    // frequency ended.
    int32_t ipos = 1;
    for (int32_t i = 0; i < nfreq; ++i) {
      w += dw;
      s[i] = shape_value(ishape, par, ntab, pi, grav, shape, ipos, w);
    }
  }
  finish();
}

float SPECTRUM_PM(float hs, float t, float& w, int32_t form, float grav) {
  if (w <= 0.0f) w = 0.0001f;
  float a, b;
  if (form == 2) {
    a = 0.0081f * grav * grav;
    b = 3.11f / (hs * hs);
  } else {
    const float t4 = pow4(t);
    a = 173.0f * hs * hs / t4;
    b = 691.0f / t4;
  }
  const float e = b / pow4(w);
  if (e > 160.0f) return 0.0f;
  const float v = a / pow5(w) * std::exp(-e);
  return v < 1e-10f ? 0.0f : v;
}

// Non-positive parameters are replaced in the caller's variables, wp excepted, which must be
// positive. Through SISPEC the default for alpha never applies, since a non-positive alpha counts
// there as an empty sea.
float SPECTRUM_JONSWAP(float& wp, float& alpha, float& beta, float& gamma, float& siga, float& sigb,
                       float w, float grav) {
  if (alpha <= 0.0f) alpha = 0.008f;
  if (beta <= 0.0f) beta = 1.25f;
  if (gamma <= 0.0f) gamma = 3.3f;
  if (siga <= 0.0f) siga = 0.07f;
  if (sigb <= 0.0f) sigb = 0.09f;
  const float x = w <= 0.0f ? 0.0001f : w;
  const float sigma = x <= wp ? siga : sigb;
  const float d = x - wp;
  const float ex = -(d * d) / (2.0f * sigma * sigma * wp * wp);
  // The enhancement is gamma at wp and fades to 1 away from it. With wp = 0.5, w = 0.6 and the
  // default gamma and sigb, ex = -2.47 and the factor is 3.3^0.085 = 1.11.
  const float peak = (x > wp && ex < -50.0f) ? 1.0f : std::pow(gamma, std::exp(ex));
  const float v = alpha * grav * grav / pow5(x) * std::exp(-beta * pow4(wp) / pow4(x)) * peak;
  return v < 1e-10f ? 0.0f : v;
}

float SPECTRUM_BOUNDED_PEAK(float& a, float& b, float& c, float hs, float w0, float& lower,
                            float& upper, float w) {
  if (a <= 0.0f) a = 0.214f;
  if (b <= 0.0f) b = 0.065f;
  if (c <= 0.0f) c = 0.26f;
  if (lower <= 0.0f) lower = -0.26f;
  if (upper <= 0.0f) upper = 1.65f;
  const float d = w - w0;
  float v;
  if (d == 0.0f) {
    v = a * hs * hs;
  } else if (d - lower <= 0.0f || d - upper >= 0.0f) {
    return 0.0f;
  } else {
    // With the defaults the lower limit equals -c, so d + c stays positive inside the window and
    // the root is real. For hs = 2, the value falls from 0.856 at w0 to 0.445 at d = 0.1.
    v = a * hs * hs * std::exp(-std::sqrt(d * d / (b * (d + c))));
  }
  return v < 1e-10f ? 0.0f : v;
}

// The table holds ntab ascending frequencies, then their ntab values. The search moves forward
// from ipos, so calls sharing one ipos need frequencies that do not decrease.
float SPECTRUM_NUMERIC(const float* table, float w, int32_t& ipos, int32_t ntab) {
  if (ntab < 1) return 0.0f;
  const float* t = table;
  const float* v = table + ntab;
  if (w < t[0] || w > t[ntab - 1]) return 0.0f;
  if (ntab == 1) return v[0];
  int32_t k = ipos < 1 ? 2 : ipos + 1;  // 1-based
  if (k > ntab) k = 2;                  // a position from a larger frequency: search afresh
  while (k < ntab && t[k - 1] < w) ++k;
  // Keeps the lower point of the interval, counted from 1. For frequencies 0.2, 0.4, 0.8 and w =
  // 0.6, k stops at 3, ipos becomes 2 and the result is halfway between the last two values.
  ipos = k - 1;
  if (t[k - 1] == w) return v[k - 1];
  const float t0 = t[k - 2], t1 = t[k - 1];
  if (t1 == t0) return v[k - 1];
  return v[k - 2] + (w - t0) * (v[k - 1] - v[k - 2]) / (t1 - t0);
}

float SPECTRUM_TWO_PEAK(const float* h, const float* wm, const float* lam, float w) {
  if (!(w > 0.0f)) return 0.0f;
  float sum = 0.0f;
  for (int j = 0; j < 2; ++j) {
    // This factor puts the maximum of each part at its modal frequency, because 4 q equals the
    // exponent of w; lam = 3 gives q = 3.25 and an exponent of 13.
    const float q = (4.0f * lam[j] + 1.0f) / 4.0f;
    const float scale = std::pow(q * pow4(wm[j]), lam[j]) / GAMMA_FUNCTION(lam[j] - 1.0f);
    sum +=
        scale * h[j] * h[j] * std::pow(w, -(4.0f * lam[j] + 1.0f)) * std::exp(-q * pow4(wm[j] / w));
  }
  sum *= 0.25f;
  return sum < 1e-9f ? 0.0f : sum;
}

float SPECTRUM_PM_GENERAL(float h, float t, float f) {
  const float e = 1.0f / (pow4(t) * pow4(f));
  // Written as a negation so that a NaN also gives zero; f = 0 or t = 0 makes e infinite and ends
  // here too. The area under the curve is h^2 / 16.
  if (!(e <= 160.0f)) return 0.0f;
  const float v = 0.25f * h * h / pow4(t) / pow5(f) * std::exp(-e);
  return v < 1e-10f ? 0.0f : v;
}

float FETCH_WAVE_HEIGHT(float u, float f) {
  constexpr float g = 32.16f;  // [ft/s**2]
  // u is in ft/s and non-zero, f in ft. The tanh levels off at 1, so a long fetch tends to 0.283
  // u^2 / g: 22 ft for u = 50, against about 5.4 ft at a fetch of 100000 ft.
  return 0.283f * (u * u / g) * std::tanh(0.0125f * std::pow(g * f / (u * u), 0.42f));
}

float FETCH_WAVE_PERIOD(float u, float f) {
  constexpr float g = 32.16f;  // [ft/s**2]
  // Same units and limits as the height; u = 50 and f = 100000 give about 5.05 s, out of at most
  // 11.7 s.
  return 1.2f * (kTwoPi * u / g) * std::tanh(0.077f * std::pow(g * f / (u * u), 0.25f));
}

}  // namespace vork
