// The spectrum of a sea from its spectrum type code and parameters as the system description
// gives them, and the numeric (tabulated) spectrum on an evenly spaced grid.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "environment/spectra.h"
#include "frame/spectrum_codes.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "core/geometry.h"

namespace vork {

// Turns a sea's description into spectral values by two independent routes. WAMSPC looks up the
// row of a type code, lets that row fill the six shape parameters and, on request, passes them to
// SISPEC; WANSPC interpolates a table column by column with LINT1. The row lookup writes ierr only
// when it fails, so its caller clears it first.
const WaveSpectrumKind* parametric_spectrum_row(int32_t iwasp, const char* routine, int32_t label,
                                                int32_t unit, int32_t& ierr) {
  const WaveSpectrumKind* kind = wave_spectrum(iwasp);
  if (kind != nullptr && kind->block != nullptr && kind->peak != nullptr) return kind;
  ierr = -1;
  fio::write_record(unit, "");
  fio::Rec r;
  r.X(5).A("*** ERROR *** Wave spectrum type code , IWASP = ").I(iwasp, 5).A(" Illegal value");
  fio::write_record(unit, r.str());
  TRACE_ERROR_RETURN(FCStr(std::string_view(routine)), label, unit, ierr);
  return nullptr;
}

void WAMSPC(int32_t iwasp, int32_t& nfreq, const float* p, int32_t icalc, int32_t& ishape,
            float grav, float* s, float& dw, float& wmin, float& wmax, float* par, int32_t ipri,
            int32_t& ierr) {
  ierr = 0;
  const WaveSpectrumKind* kind = parametric_spectrum_row(iwasp, "WAMSPC", 100, ipri, ierr);
  if (kind == nullptr) return;
  // Shape and parameters are set before the icalc test, so a caller can ask for them alone and s
  // and the grid stay untouched.
  ishape = kind->shape;
  kind->block(p, par);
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
  // Without this guard frq[0] and frq[ntab - 1] would be read from an empty table.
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
  // Step 0 is excluded, so a table starting below dw begins at dw. For a table from 0.25 to 0.96
  // with dw 0.1, i1 is 2 and i2 becomes 10: nine values from 0.2 to 1.0, the end ones
  // extrapolated.
  if (i1 < 1) i1 = 1;
  wmin = static_cast<float>(i1) * dw;
  const float last = frq[ntab - 1];
  int32_t i2 = spectra_detail::itrunc(last / dw);
  const float rem = last - static_cast<float>(i2) * dw;  // the remainder as the run time forms it
  if (rem > 0.0f && i2 < INT32_MAX) ++i2;
  // The cap is on the step number, which also bounds the count because i1 is at least 1; nfreq = 8
  // leaves steps 2 to 8 above, seven values.
  if (i2 > nfreq) i2 = nfreq;
  wmax = static_cast<float>(i2) * dw;
  // Formed in 64 bits because i2 may be near -INT32_MAX while i1 is large.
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
      // Values already stored in s remain, and nfreq, wmin and wmax are already changed.
      if (st != 0) return fail(300);
      s[static_cast<int64_t>(i) * ncol + j] = v < 0.0f ? 0.0f : v;
    }
  }
}

}  // namespace vork
