#include "programs/ruvota/waves/pregeneration_helpers.h"

#include <cmath>
#include <cstring>

#include "core/geometry.h"
#include "core/trace.h"
#include "core/wave_number.h"
#include "frame/spectrum_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "programs/ruvota/waves/wave_components.h"

namespace vork {

namespace {
void line(int32_t lpu, const fio::Rec& r) { fio::write_record(lpu, r.str()); }
}  // namespace

void TRFINF(FCStr name, FCStr title, float wlo, float whi, int32_t icode, const float* param,
            const float* freq, int32_t nfreq, int32_t levpr, int32_t levte, int32_t lute,
            int32_t lupr, int32_t& ierr) {
  ierr = 0;
  if (icode < kSpectrumNumeric) {
    SPECTRUM_FREQ_RANGE(icode, param, wlo, whi, lupr, ierr);
    if (ierr != 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("TRFINF", 100, lupr, ierr);
      return;
    }
  }
  if (nfreq < 1) return;
  const float tp = 2.0f * kPi;
  const float flo = wlo / tp, fhi = whi / tp, f1 = freq[0] / tp, fn = freq[nfreq - 1] / tp;
  if (f1 <= flo && fn >= fhi) return;
  auto block = [&](int32_t unit) {
    fio::Rec r;
    fio::write_record(unit, "");
    r.X(6).A("Body : ").A(name.view());
    line(unit, r);
    r.clear().X(6).A(title.view());
    line(unit, r);
    fio::write_record(unit, "");
    r.clear().X(6).A("Specified frequency range for transfer functions:").F(f1, 7, 3).A(" -")
        .F(fn, 7, 3).A(" Hz");
    line(unit, r);
    r.clear().X(6).A("Frequency range for the calculated wave spectrum:").F(flo, 7, 3).A(" -")
        .F(fhi, 7, 3).A(" Hz");
    line(unit, r);
    fio::write_record(unit, "");
    r.clear().X(6).A("Responses will be calculated");
    line(unit, r);
    r.clear().X(6).A("with linear extrapolation on TRFs below . . . . :").F(f1, 7, 3).A(" Hz");
    line(unit, r);
    r.clear().X(6).A("with TRFs equal to zero above . . . . . . . . . :").F(fn, 7, 3).A(" Hz");
    line(unit, r);
    fio::write_record(unit, "");
    fio::write_record(unit, "");
  };
  if (levte >= 2) block(lute);
  if (levpr >= 2) block(lupr);
}

void SPEAK(int32_t isea, int32_t nwasp, int32_t ndir, const float* a, const float* frec,
           float& tpeak, float* work, int32_t lupr, int32_t& ierr) {
  ierr = 0;
  const float dw = frec[0];
  const float wlo = isea == 1 ? frec[1] : frec[3];
  const float whi = isea == 1 ? frec[2] : frec[4];
  if (nwasp < 1) return;
  if (ndir < 1) {
    fio::Rec r;
    fio::write_record(lupr, "");
    r.X(7).A("NDIR1 = ").I(ndir, 5).A(" FOURIER COMPONENTS OF WIND SEA MUST ");
    line(lupr, r);
    fio::write_record(lupr, "");
    fio::write_record(lupr, " BE > 0 ");
    ierr = -1;
    TRACE_ERROR_RETURN("SPEAK ", 100, lupr, ierr);
    return;
  }
  // Blocks of 64 frequencies, 16 directions at a time, so that each part of the table is summed
  // while it is in cache; the sum per frequency keeps the direction order.
  constexpr int32_t kFreqBlock = 64, kDirBlock = 16;
  for (int32_t i0 = 0; i0 < nwasp; i0 += kFreqBlock) {
    const int32_t i1 = std::min(nwasp, i0 + kFreqBlock);
    for (int32_t j0 = 0; j0 < ndir; j0 += kDirBlock) {
      const int32_t j1 = std::min(ndir, j0 + kDirBlock);
      for (int32_t i = i0; i < i1; ++i) {
        float s = work[i];
        for (int32_t j = j0; j < j1; ++j) {
          const float* z = a + 2 * (i * ndir + j);
          s += std::sqrt(z[0] * z[0] + z[1] * z[1]);
        }
        work[i] = s;
      }
    }
  }
  float m = work[0];
  for (int32_t i = 1; i < nwasp; ++i) m = std::max(m, work[i]);
  const float thr = 0.95f * m;
  int32_t ia = 0, ib = nwasp - 1;
  while (ia < nwasp - 1 && work[ia] < thr) ++ia;
  while (ib > 0 && work[ib] < thr) --ib;
  const float wa = wlo + static_cast<float>(ia) * dw;
  const float wb = whi - static_cast<float>(nwasp - 1 - ib) * dw;
  tpeak = 2.0f * kPi / ((wa + wb) * 0.5f);
}

void CONVERT_DRIFT_QTF_TABLE(int32_t mode, int32_t& ndd, int32_t& nfd, int32_t* startd,
                             int32_t* swd, float* drift, int32_t& ndq, int32_t& pairdq,
                             int32_t& nfq, int32_t& pairfq, int32_t* startq, int32_t* swq,
                             float* qtf) {
  if (mode == 1) {
    ndd = ndq;
    nfd = nfq;
  } else {
    ndq = ndd;
    nfq = nfd;
    pairdq = 1;
    pairfq = 1;
  }
  const int32_t nd = ndd, nfr = nfd, h = nd + nfr;
  if (mode == 1) {
    std::memcpy(drift, qtf, sizeof(float) * static_cast<std::size_t>(h));
  } else {
    std::memcpy(qtf, drift, sizeof(float) * static_cast<std::size_t>(h));
  }
  // Mode 1 packs the drift tables of the degrees of freedom present one after the other behind
  // the header, nd x nf values each, in the order of the degrees of freedom: a QTF table holds
  // more than twice the values of a drift table once it pairs frequencies or directions, so its
  // starts halved would run past the drift table's room. For a diagonal QTF made by mode 2 from
  // a drift table so packed this is the inverse of mode 2's starts.
  int32_t packed = h + 1;
  for (int32_t k = 0; k < 6; ++k) {
    if (mode == 1) {
      startd[k] = swq[k] == 1 ? packed : h + (startq[k] - h - 1) / 2 + 1;
      if (swq[k] == 1) packed += nd * nfr;
      swd[k] = swq[k];
    } else {
      startq[k] = 2 * startd[k] - h - 1;
      swq[k] = swd[k];
    }
    const int32_t sw = mode == 1 ? swq[k] : swd[k];
    if (sw != 1) continue;
    for (int32_t i = 1; i <= nd; ++i) {
      for (int32_t o = 1; o <= nfr; ++o) {
        const int32_t ip = pairdq == 1 ? 1 : i;
        const int32_t op = pairfq == 1 ? 1 : o;
        const int32_t idx = PACKED_INDEX(i, ip, o, op, pairdq, nfr, pairfq);
        float* q = qtf + (startq[k] + 2 * idx - 2) - 1;
        float* d = drift + (startd[k] + nd * (o - 1) + i - 1) - 1;
        if (mode == 1) {
          *d = q[0];
        } else {
          q[0] = *d;
          q[1] = 0.0f;
        }
      }
    }
  }
}

void CLEAR_COMPLEX_ARRAY(float* a, int32_t count) {
  if (count > 0) std::memset(a, 0, sizeof(float) * 2 * static_cast<std::size_t>(count));
}

void SHIFT_COMPLEX_ARRAY(int32_t nf, int32_t m, int32_t k, float* a, int32_t lupr,
                         int32_t& ierr) {
  (void)lupr;
  ierr = 0;
  if (k > 0 && m > 0) {
    for (int32_t i = m - 1; i >= 0; --i) {
      a[2 * (i + k)] = a[2 * i];
      a[2 * (i + k) + 1] = a[2 * i + 1];
    }
  }
  if (k > 0) CLEAR_COMPLEX_ARRAY(a, std::min(k, nf));
  if (m < nf && k + m < nf) CLEAR_COMPLEX_ARRAY(a + 2 * (k + m), nf - k - m);
}

}  // namespace vork
