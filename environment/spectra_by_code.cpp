// The spectrum of a sea from its spectrum type code and parameters as the system description
// gives them, and the numeric (tabulated) spectrum on an evenly spaced grid.
#include <cmath>
#include <cstdint>

#include "environment/spectra.h"
#include "frame/core/interpolation.h"
#include "frame/core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "frame/core/geometry.h"

namespace vork {

namespace {


// JONSWAP peak enhancement from Hs and Tp.
float jonswap_gamma(float hs, float tp) {
  const float r = std::sqrt(hs);
  if (tp >= 5.0f * r) return 1.0f;
  if (tp <= 3.6f * r) return 5.0f;
  const float tp4 = tp * tp * tp * tp;
  return std::exp(3.484f * (1.0f - 0.1975f * (0.036f - 0.0056f * tp / r) * tp4 / (hs * hs)));
}

// (wp, alpha, beta, gamma, sigma_a, sigma_b) of a JONSWAP spectrum of Hs, Tp and gamma.
void jonswap_parameters(float hs, float tp, float gamma, float* par) {
  const float tp4 = tp * tp * tp * tp;
  par[0] = 6.2831855f / tp;
  par[1] = 5.061f * hs * hs / tp4 * (1.0f - 0.287f * std::log(gamma));
  par[2] = 1.25f;
  par[3] = gamma;
  par[4] = 0.07f;
  par[5] = 0.09f;
}

}  // namespace

void WAMSPC(int32_t iwasp, int32_t& nfreq, const float* p, int32_t icalc, int32_t& ishape,
            float grav, float* s, float& dw, float& wmin, float& wmax, float* par, int32_t ipri,
            int32_t& ierr) {
  ierr = 0;
  switch (iwasp) {
    case kSpectrumPmOneParameter:
      ishape = kShapePmOneParameter;
      par[0] = p[0];
      break;
    case kSpectrumPmMeanPeriod:
      ishape = kShapePmIssc;
      par[0] = p[0];
      par[1] = p[1];
      break;
    case kSpectrumPmZeroCrossing:
      ishape = kShapePmIssc;
      par[0] = p[0];
      par[1] = 1.0864f * p[1];
      break;
    case kSpectrumJonswap6:
      ishape = kShapeJonswap;
      for (int i = 0; i < 6; ++i) par[i] = p[i];
      break;
    case kSpectrumJonswap2:
      ishape = kShapeJonswap;
      jonswap_parameters(p[0], p[1], jonswap_gamma(p[0], p[1]), par);
      break;
    case kSpectrumJonswap3:
      ishape = kShapeJonswap;
      jonswap_parameters(p[0], p[1], p[2], par);
      break;
    case kSpectrumDoublePeak:
      ishape = kShapeTwoPeak;
      par[0] = p[0];
      par[1] = p[1];
      break;
    default: {
      ierr = -1;
      fio::write_record(ipri, "");
      fio::Rec r;
      r.X(5).A("*** ERROR *** Wave spectrum type code , IWASP = ").I(iwasp, 5).A(" Illegal value");
      fio::write_record(ipri, r.str());
      TRACE_ERROR_RETURN("WAMSPC", 100, ipri, ierr);
      return;
    }
  }
  if (icalc != 1) return;
  SISPEC(s, nfreq, wmin, wmax, dw, par, grav, ishape, 0, kPi, ipri, ierr);
  if (ierr != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("WAMSPC", 210, ipri, ierr);
  }
}

void WANSPC(int32_t ntab, int32_t ncol, const float* frq, const float* val, int32_t& nfreq,
            float* s, float dw, float& wmin, float& wmax, int32_t ipri, int32_t& ierr) {
  ierr = 0;
  auto fail = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("WANSPC", label, ipri, ierr);
  };
  if (ntab < 1) {
    // The interpolation's own report of a table without points.
    float v = 0.0f, slope = 0.0f;
    int32_t st = 0;
    LINT1(frq, val, ntab, 0.0f, v, slope, ipri, st);
    return fail(300);
  }
  if (!(dw > 0.0f) || !std::isfinite(dw)) {
    fio::Rec r;
    r.X(5).A("*** ERROR *** Frequency increment DW = ").E(dw, 12, 4).A(" must be > 0");
    fio::write_record(ipri, r.str());
    return fail(300);
  }
  // Grid steps: multiples of DW from the first table frequency (at least DW) to the last.
  int32_t i1 = spectra_detail::itrunc(frq[0] / dw);
  if (i1 < 1) i1 = 1;
  wmin = static_cast<float>(i1) * dw;
  const float last = frq[ntab - 1];
  int32_t i2 = spectra_detail::itrunc(last / dw);
  const float rem = last - static_cast<float>(i2) * dw;  // the remainder as the run time forms it
  if (rem > 0.0f && i2 < INT32_MAX) ++i2;
  if (i2 > nfreq) i2 = nfreq;
  wmax = static_cast<float>(i2) * dw;
  const int64_t n = int64_t{i2} - i1 + 1;
  if (n < 1) {
    fio::Rec r;
    r.X(5).A("*** ERROR *** No grid frequency within the table, NFREQ = ").I(n, 5);
    fio::write_record(ipri, r.str());
    nfreq = n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n);
    return fail(300);
  }
  nfreq = static_cast<int32_t>(n);
  float w = wmin - dw;
  for (int32_t i = 0; i < nfreq; ++i) {
    w += dw;
    for (int32_t j = 0; j < ncol; ++j) {
      float v = 0.0f, slope = 0.0f;
      int32_t st = 0;
      LINT1(frq, val + static_cast<int64_t>(j) * ntab, ntab, w, v, slope, ipri, st);
      if (st != 0) return fail(300);
      s[static_cast<int64_t>(i) * ncol + j] = v < 0.0f ? 0.0f : v;
    }
  }
}

}  // namespace vork
