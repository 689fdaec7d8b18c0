/*
 * Computes wave force series for one body from the sea's complex amplitudes and the body's
 * coefficient tables. WAVF1 gives first-order forces, WAVF2 slowly varying drift forces and WAVDF
 * drift damping. Each moves the sea to the body's position and heading, has UNDIRC combine
 * directions with coefficients at each frequency, transforms to time, and moves the sea back after
 * a normal run. The drift generators share newman_prepare, which must run first to fill the
 * amplitude sums, and newman_channels, which calls NEWMAN for each channel. An ierr of 1 is a
 * warning that nothing was asked for, and -1 is a failure.
 */
#include "programs/ruvota/waves/wave_force_series.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "environment/wave_drift.h"
#include "core/fft.h"
#include "core/geometry.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "programs/ruvota/waves/pregeneration_helpers.h"

namespace vork {

namespace {

using cd = std::complex<double>;

void line(int32_t lpu, const fio::Rec& r) { fio::write_record(lpu, r.str()); }

// Tables are stored as float pairs, but sums are taken in double and rounded only when put writes
// them back.
cd at(const float* a, int32_t k) { return {a[2 * k], a[2 * k + 1]}; }
void put(float* a, int32_t k, cd v) {
  a[2 * k] = static_cast<float>(v.real());
  a[2 * k + 1] = static_cast<float>(v.imag());
}

void time_steps_message(int32_t nt, int32_t nf, int32_t indent, int32_t lpu) {
  fio::Rec r;
  fio::write_record(lpu, "");
  r.X(indent).A("No. of time steps  = ").I(nt, 5).A(" must be > 0 ");
  line(lpu, r);
  r.clear().X(indent).A("No. of frequencies = ").I(nf, 5).A(" must be > 0 ");
  line(lpu, r);
}

void directions_message(const char* which, int32_t nd, const char* text, int32_t indent,
                        int32_t lpu) {
  fio::Rec r;
  fio::write_record(lpu, "");
  r.X(indent).A(which).I(nd, 5).A(text);
  line(lpu, r);
  fio::write_record(lpu, "");
  r.clear().X(indent).A(" be > 0 ");
  line(lpu, r);
}

// Moves a sea to the body point and into the body's directions, checked against the table's
// directions; on a failed check the direction message names the direction within its sea. A
// drift table (`drift`) of one direction holds for every direction.
bool sea_to_body(BodySeaComponents& sea, const BodyPlacement& b, const BodyCoefficientTables& t,
                 bool message, bool drift, int32_t lpu) {
  // The phase shift comes before the turn of the directions: it uses the body's position together
  // with directions that do not yet include the heading.
  SHIFT_TRF_PHASE_TO_POINT(b.g, b.depth, b.x, b.y, sea.nwasp, sea.ndir, sea.dirs, sea.amp,
                           sea.frec, lpu);
  for (int32_t j = 0; j < sea.ndir; ++j) {
    float& beta = sea.dirs[j];
    // Directions relative to the body: a wave at 30 degrees and a heading of 90 degrees gives 300
    // degrees after wrapping. The caller's array is changed in place, which is why sea_back
    // exists.
    beta = ANGLE_MOD_2PI(beta - b.heading);
    int32_t st = 0;
    if (drift)
      check_drift_direction(t.ndir, t.dirs, beta, 1.0e-5f, 0.25f * kPi, lpu, st);
    else
      CHKDIR(t.ndir, t.dirs, beta, 1.0e-5f, 0.25f * kPi, lpu, st);
    if (st != 0) {
      if (message) {
        fio::Rec r;
        r.X(5).A("Environment dir(").I(j + 1, 3).A(")  = ").F(beta * kDegreesPerRadian, 8, 2).A(" (deg)");
        line(lpu, r);
        r.clear().X(5).A("must be >= F1DIR(1)      = ").F(t.dirs[0] * kDegreesPerRadian, 8, 2).A(" (deg) and");
        line(lpu, r);
        r.clear().X(5).A("        <= F1DIR(NF1DR)  = ").F(t.dirs[t.ndir - 1] * kDegreesPerRadian, 8, 2)
            .A(" (deg)");
        line(lpu, r);
      }
      return false;
    }
  }
  return true;
}

// The column interval LINT2 takes in its second argument (nx2 >= 2): from 1, at most nx2 - 1.
int32_t frequency_column(const float* x2, int32_t nx2, float arg2) {
  // Outside the table the first or last interval is used, so the value is extrapolated along that
  // interval's line.
  int32_t j = BISECT_SEARCH(x2, nx2, arg2);
  if (j == nx2) j = nx2 - 1;
  if (j == 0) j = 1;
  return j;
}

void sea_back(BodySeaComponents& sea, const BodyPlacement& b, int32_t lpu) {
  // A scratch copy belongs to this run alone and needs no restoring.
  if (sea.scratch_copy) return;
  // Undoes sea_to_body in reverse order: the heading goes back on first, so that the opposite
  // phase shift sees the same directions as the original shift did.
  for (int32_t j = 0; j < sea.ndir; ++j) sea.dirs[j] = ANGLE_MOD_2PI(sea.dirs[j] + b.heading);
  SHIFT_TRF_PHASE_TO_POINT(b.g, b.depth, -b.x, -b.y, sea.nwasp, sea.ndir, sea.dirs, sea.amp,
                           sea.frec, lpu);
}

// Frequencies of the sea that lie inside the table (below it they are extrapolated).
int32_t inside_table(const BodySeaComponents& sea, const BodyCoefficientTables& t) {
  if (t.nfreq < 1) return 0;
  // frec[0] is the frequency step and frec[1] the first frequency. A sea from 0.10 in steps of
  // 0.05 with a table ending at 0.32 gives q = 4.4 and n = 5, the last one being 0.30.
  const float q = (t.freqs[t.nfreq - 1] - sea.frec[1]) / sea.frec[0];
  const int32_t n = static_cast<int32_t>(q) + 1;  // truncated toward zero
  return std::clamp(n, 0, sea.nwasp);
}

}  // namespace

// Reduces a sea of several directions to one complex value per frequency. By code the value is the
// sum of the amplitudes A, the sum of |A|^2, the sum of H A with the complex table H, the sum of D
// |A|^2 with the real table D, or the sum of sqrt(D) A. The result is packed from element 0 of
// out; the caller shifts it to its FFT bins.
void UNDIRC(int32_t icode, int32_t nwdir, const float* wdirs, int32_t nw, const float* frec,
            const float* amp, int32_t ntdir, const float* tdirs, int32_t ntf, const float* tfreq,
            const float* ctable, const float* rtable, float* out, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  fio::Rec r;
  // Two codes inside the numeric range have no branch in the switch below and are refused together
  // with those outside it.
  if (icode < kAmplitudeCode || icode > kComplexRootDriftCode || icode == kSquaredTransferCode ||
      icode == kRootDriftCode) {
    r.X(5).A("COMPUTATION CODE OUT OF RANGE, ICODE = ").I(icode, 5);
    line(lpu, r);
    ierr = -1;
    TRACE_ERROR_RETURN("UNDIRC", 100, lpu, ierr);
    return;
  }
  // The first two codes read no table, so their callers may pass null tables; the direction checks
  // concern only the codes that do.
  if (icode >= kTransferCode) {
    if (ntdir <= 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("UNDIRC", 200, lpu, ierr);
      return;
    }
    // A first-order table of one direction serves waves from that direction only; a drift
    // table of one direction (codes 5 and 7) holds for every direction.
    if (ntdir == 1 && icode == kTransferCode) {
      for (int32_t j = 0; j < nwdir; ++j) {
        if (std::fabs(wdirs[j] - tdirs[0]) > 0.01f) {
          r.X(5).A("COEFFICENTS ARE GIVEN FOR DIRECTION ").E(tdirs[0], 10, 3).A(" ONLY");
          line(lpu, r);
          r.clear().X(5).A("WAVE DIRECTION IS ").E(wdirs[j], 10, 4);
          line(lpu, r);
          ierr = -1;
          TRACE_ERROR_RETURN("UNDIRC", 300, lpu, ierr);
          return;
        }
      }
    }
  }
  // The first stage of the two-argument interpolations, in direction, depends on the wave
  // direction and the table column only: found once per direction and column, not once per
  // component. The second, in frequency, takes them as LINT2 and LINTC2 would have found them.
  const bool columns =
      ntdir >= 2 && ntf >= 2 &&
      (icode == kTransferCode || icode == kDriftCode || icode == kComplexRootDriftCode);
  // Both are laid out with the wave direction outer and the table column inner, so one direction's
  // values form a run that the frequency stage can walk.
  std::vector<float> first, second;  // per direction and column: (re, im) or the value
  if (columns) {
    const int32_t words = icode == kTransferCode ? 2 : 1;
    first.resize(static_cast<size_t>(nwdir) * ntf * words);
    if (icode == kTransferCode) second.resize(first.size());
    for (int32_t j = 0; j < nwdir; ++j) {
      for (int32_t c = 0; c < ntf; ++c) {
        const size_t at_jc = (static_cast<size_t>(j) * ntf + c) * words;
        int32_t st = 0;
        float slope[2];
        if (icode == kTransferCode) {
          const float* col = ctable + 2 * static_cast<int64_t>(ntdir) * c;
          // A search started at -1 is fresh for this column, and the second call goes on from the
          // index the first one left. Both results are kept because an interval takes its lower
          // column from `first` and its upper column from `second`.
          int32_t k = -1;
          LINTC1(tdirs, col, ntdir, ntdir, wdirs[j], k, &first[at_jc], slope, lpu, st);
          LINTC1(tdirs, col, ntdir, ntdir, wdirs[j], k, &second[at_jc], slope, lpu, st);
        } else {
          LINT1(tdirs, rtable + static_cast<int64_t>(ntdir) * c, ntdir, ntdir, wdirs[j],
                first[at_jc], slope[0], lpu, st);
        }
      }
    }
  }
  // The complex columns' intervals per direction, as LINTC2_BETWEEN_COLUMNS takes them: the
  // slopes and moduli of an interval are the same at every frequency inside it.
  std::vector<ComplexInterval> intervals;
  if (columns && icode == 3) {
    intervals.resize(static_cast<size_t>(nwdir) * (ntf - 1));
    for (int32_t j = 0; j < nwdir; ++j)
      for (int32_t c = 1; c < ntf; ++c) {
        // Index of the interval's lower column in floats, two per complex value. For j = 1, ntf =
        // 5 and c = 2 it is 12, and the upper column is read at 14.
        const size_t at_a = 2 * (static_cast<size_t>(j) * ntf + c - 1);
        intervals[static_cast<size_t>(j) * (ntf - 1) + c - 1] =
            complex_interval(tfreq, c, first.data() + at_a, second.data() + at_a + 2);
      }
  }
  // The real columns' slopes per direction, as LINT2_BETWEEN_COLUMNS finds them: the same at
  // every frequency of an interval.
  std::vector<float> slopes;
  if (columns && icode != 3) {
    slopes.resize(static_cast<size_t>(nwdir) * (ntf - 1));
    for (int32_t j = 0; j < nwdir; ++j)
      for (int32_t c = 1; c < ntf; ++c) {
        const float* v = first.data() + static_cast<size_t>(j) * ntf + c - 1;
        const float h = tfreq[c] - tfreq[c - 1];
        // Interval c lies between columns c - 1 and c, so ntf columns give ntf - 1 slopes, stored
        // from index c - 1.
        slopes[static_cast<size_t>(j) * (ntf - 1) + c - 1] = (v[1] - v[0]) / h;
      }
  }
  // The value of direction j in interval c at the frequency f, by LINT2_BETWEEN_COLUMNS's
  // arithmetic.
  const auto between = [&](int32_t j, int32_t c, float f) {
    // For example, values 10 and 14 at frequencies 0.5 and 0.6 give slope 40, and f = 0.575 gives
    // 10 + 40 * 0.075 = 13.
    const float vj = first[static_cast<size_t>(j) * ntf + c - 1];
    return vj + slopes[static_cast<size_t>(j) * (ntf - 1) + c - 1] * (f - tfreq[c - 1]);
  };
  // Kept across the frequency loop, so that a search can go on from the interval of the previous
  // frequency.
  int32_t k1 = -1, k2 = -1;
  // The sum of a frequency's components and their energy, taken by codes 1 and 2 and by a table
  // of one direction only.
  const bool sums = icode <= 2 || ntdir == 1;
  for (int32_t i = 0; i < nw; ++i) {
    const float w = frec[1] + static_cast<float>(i) * frec[0];
    cd sum = 0.0, res = 0.0;
    double e = 0.0;
    for (int32_t j = 0; sums && j < nwdir; ++j) {
      const cd a = at(amp, i * nwdir + j);
      // Amplitudes add with their phases, energies do not: directions with 1 and -1 give sum 0 but
      // e = 2.
      sum += a;
      e += std::norm(a);
    }
    int32_t st = 0;
    float val[2], s1[2], s2[2], d = 0.0f, ds1 = 0.0f, ds2 = 0.0f;
    switch (icode) {
      case kAmplitudeCode:
        res = sum;
        break;
      case kSquaredAmplitudeCode:
        res = e;
        break;
      case kTransferCode:
        if (ntdir == 1) {
          LINTC1(tfreq, ctable, ntf, w, k1, val, s1, lpu, st);
          // One coefficient holds for all directions, so it can be taken outside the sum.
          res = cd(val[0], val[1]) * sum;
        } else if (columns) {
          // Called again from the index it left, LINTC2_INTERVAL finds the same interval when
          // the frequency lies below its upper end or the interval is the last: then it is
          // found once for all directions.
          int32_t c = LINTC2_INTERVAL(tfreq, ntf, w, k2);
          const bool again = !(c == ntf - 1 || w < tfreq[c]);
          for (int32_t j = 0; j < nwdir; ++j) {
            if (j > 0 && again) c = LINTC2_INTERVAL(tfreq, ntf, w, k2);
            complex_interval_value(intervals[static_cast<size_t>(j) * (ntf - 1) + c - 1], tfreq,
                                   c, w, val);
            res += cd(val[0], val[1]) * at(amp, i * nwdir + j);
          }
        } else {
          for (int32_t j = 0; j < nwdir; ++j) {
            // The interval search runs forward only: each wave direction finds its own
            // direction interval afresh (a lower one may follow a higher one).
            k1 = -1;
            LINTC2(tdirs, tfreq, ctable, ntdir, ntdir, ntf, 0, wdirs[j], w, k1, k2, val, s1, s2,
                   lpu, st);
            res += cd(val[0], val[1]) * at(amp, i * nwdir + j);
          }
        }
        break;
      case kDriftCode: {
        // The drift tables are read at the adjusted frequency wc, while the amplitudes stay those
        // of w.
        const float wc = drift_table_frequency(w, tfreq, ntf);
        if (ntdir == 1) {
          LINT1(tfreq, rtable, ntf, wc, d, ds1, lpu, st);
          res = static_cast<double>(d) * e;
        } else if (columns) {
          const int32_t c = frequency_column(tfreq, ntf, wc);
          double acc = 0.0;
          for (int32_t j = 0; j < nwdir; ++j) {
            d = between(j, c, wc);
            // Drift goes with the square of each direction's own amplitude; cross terms between
            // directions are left out.
            acc += static_cast<double>(d) * std::norm(at(amp, i * nwdir + j));
          }
          res = acc;
        } else {
          double acc = 0.0;
          for (int32_t j = 0; j < nwdir; ++j) {
            LINT2(tdirs, tfreq, rtable, ntdir, ntdir, ntf, 0, wdirs[j], wc, d, ds1, ds2, lpu, st);
            acc += static_cast<double>(d) * std::norm(at(amp, i * nwdir + j));
          }
          res = acc;
        }
        break;
      }
      default: {  // kComplexRootDriftCode
        auto root = [](double dd) {
          // A negative coefficient gives an imaginary root, whose square is the coefficient again:
          // -4 becomes 2i, and (2i)^2 = -4. The sign is thus kept through the root.
          return dd >= 0.0 ? cd(std::sqrt(dd), 0.0) : cd(0.0, std::sqrt(-dd));
        };
        const float wc = drift_table_frequency(w, tfreq, ntf);
        if (ntdir == 1) {
          LINT1(tfreq, rtable, ntf, wc, d, ds1, lpu, st);
          res = root(d) * sum;
        } else if (columns) {
          const int32_t c = frequency_column(tfreq, ntf, wc);
          for (int32_t j = 0; j < nwdir; ++j) {
            d = between(j, c, wc);
            res += root(d) * at(amp, i * nwdir + j);
          }
        } else {
          for (int32_t j = 0; j < nwdir; ++j) {
            LINT2(tdirs, tfreq, rtable, ntdir, ntdir, ntf, 0, wdirs[j], wc, d, ds1, ds2, lpu, st);
            res += root(d) * at(amp, i * nwdir + j);
          }
        }
        break;
      }
    }
    if (st != 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("UNDIRC", 400, lpu, ierr);
      return;
    }
    put(out, i, res);
  }
}

void WAVF1(int32_t nt, const BodyPlacement& body, int32_t nf, BodySeaComponents& wind,
           BodySeaComponents& swell, const ForceChannels& ch, const BodyCoefficientTables& trf,
           float* swell_scratch, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  fio::Rec r;
  // Clears before the remaining checks, and only for positive sizes. Channels skipped later, and
  // bins that receive nothing, rely on these zeros.
  if (ch.nch >= 1 && nf >= 1) CLEAR_COMPLEX_ARRAY(ch.out, nf * ch.nch);
  auto fail = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("WAVF1", label, lpu, ierr);
  };
  if (ch.nch < 1) {
    fio::write_record(lpu, "");
    r.X(5).A("*** WARNING ***: NCH1F = ").I(ch.nch, 5);
    line(lpu, r);
    r.clear().X(5).A("IE. No first order wave response will be calculated");
    line(lpu, r);
    ierr = 1;
    TRACE_ERROR_RETURN("WAVF1", 0, lpu, ierr);
    return;
  }
  if (nf < 1 || nt < 1) {
    time_steps_message(nt, nf, 5, lpu);
    return fail(0);
  }
  if (wind.nwasp < 1) {
    fio::write_record(lpu, "");
    r.clear().X(5).A("*** ERROR *** NWASP1= ").I(wind.nwasp, 5)
        .A(" No. of frequencies of wind sea must  be > 0 ");
    line(lpu, r);
    return fail(0);
  }
  if (wind.ndir < 1) {
    directions_message("NDIR1 = ", wind.ndir, " Fourier components of wind sea must ", 5, lpu);
    return fail(0);
  }
  const bool has_swell = swell.nwasp > 0;
  if (has_swell && swell.ndir < 1) {
    directions_message("NDIR2 = ", swell.ndir, " Fourier components of swell must ", 5, lpu);
    return fail(0);
  }
  if (!sea_to_body(wind, body, trf, true, false, lpu)) return fail(100);
  if (has_swell && !sea_to_body(swell, body, trf, true, false, lpu)) return fail(100);
  // Frequencies above the table's last one get no force: UNDIRC is asked for nw values only, and
  // the rest of the channel stays zero.
  const int32_t nw = inside_table(wind, trf);
  const int32_t ns = has_swell ? inside_table(swell, trf) : 0;
  const int32_t n[1] = {nt};
  for (int32_t c = 0; c < ch.nch; ++c) {
    // The last digit of the code selects the table, so code 23 uses table 3. A digit outside 1 to
    // 7 leaves the channel at zero.
    const int32_t d = ch.codes[c] % 10;
    if (d < 1 || d > 7) continue;
    // Each channel takes 2 nf floats, used first for the spectrum and then for the time series
    // made from it in place.
    float* col = ch.out + 2 * nf * c;
    int32_t st = 0;
    UNDIRC(kTransferCode, wind.ndir, wind.dirs, nw, wind.frec, wind.amp, trf.ndir, trf.dirs,
           trf.nfreq, trf.freqs, trf.table(d), nullptr, col, lpu, st);
    // Moves the packed values to the bins that start at the sea's first bin ifo, over the full
    // length nf.
    if (st == 0) SHIFT_COMPLEX_ARRAY(nf, wind.nwasp, wind.ifo, col, lpu, st);
    if (st == 0 && has_swell) {
      // The scratch array is used again for each channel, so it must not carry over the previous
      // one's values.
      CLEAR_COMPLEX_ARRAY(swell_scratch, nf);
      UNDIRC(kTransferCode, swell.ndir, swell.dirs, ns, swell.frec, swell.amp, trf.ndir, trf.dirs,
             trf.nfreq, trf.freqs, trf.table(d), nullptr, swell_scratch, lpu, st);
      if (st == 0) SHIFT_COMPLEX_ARRAY(nf, swell.nwasp, swell.ifo, swell_scratch, lpu, st);
      // The seas are added as spectra after each has been shifted by its own ifo; one transform
      // per channel then serves both.
      for (int32_t k = 0; st == 0 && k < 2 * nf; ++k) col[k] += swell_scratch[k];
    }
    if (st != 0) return fail(200);
  }
  for (int32_t c = 0; c < ch.nch; ++c) {
    int32_t st = 0;
    // Form -1 of FOUR2 takes half a complex spectrum and returns the real series in the same
    // storage.
    FOUR2(ch.out + 2 * nf * c, n, 1, 1, -1, lpu, st);
    if (st != 0) return fail(300);
  }
  // The caller's sea must return to its own point and directions, since the next body starts from
  // there.
  sea_back(wind, body, lpu);
  if (has_swell) sea_back(swell, body, lpu);
}

// Newman's approximation of the slowly varying force: each amplitude is weighted by the root of
// its coefficient, and the squared envelope of the resulting signal is the force. Roots need one
// sign, so positive and negative coefficients make separate passes and the second is subtracted
// from the first. If all coefficients are zero, out is not written.
void NEWMAN(int32_t imean, int32_t nt, int32_t ifo, int32_t nf, int32_t nw, const float* s,
            const float* c, float* p, float* q, float* out, float* saved, float* qtrans,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  fio::Rec r;
  auto fail = [&] {
    ierr = -1;
    TRACE_ERROR_RETURN("NEWMAN", 0, lpu, ierr);
  };
  if (nw < 1) {
    fio::write_record(lpu, "");
    r.X(7).A("NWASP1= ").I(nw, 5).A(" No. of frequencies of wind sea ");
    line(lpu, r);
    fio::write_record(lpu, "");
    r.clear().X(7).A("must  be > 0 ");
    line(lpu, r);
    return fail();
  }
  if (imean != 0 && imean != 1) {
    fio::write_record(lpu, "");
    r.X(7).A("IMEAN = ").I(imean, 5).A(" must be = 0 or 1 ");
    line(lpu, r);
    r.clear().X(7).A("= 0: Average force not removed from 2.nd order wave force");
    line(lpu, r);
    r.clear().X(7).A("= 1: Average force removed from 2.nd order wave force");
    line(lpu, r);
    return fail();
  }
  if (nt < 1 || nf < 1) {
    time_steps_message(nt, nf, 7, lpu);
    return fail();
  }
  // A sea with only negative coefficients skips the positive pass; these zeros are then what its
  // result is subtracted from.
  std::memset(saved, 0, sizeof(float) * static_cast<std::size_t>(nt + 2));
  const int32_t n[1] = {nt};
  // One pass over the coefficients of one sign: the quadrature pair of the weighted signal,
  // transformed, gives half its squared envelope.
  auto pass = [&](double sign) -> bool {
    CLEAR_COMPLEX_ARRAY(p, nw);
    CLEAR_COMPLEX_ARRAY(q, nw);
    bool any = false;
    for (int32_t i = 0; i < nw; ++i) {
      const double ci = sign * c[i];
      if (!(ci > 0.0)) continue;
      any = true;
      // The 2 cancels the factor 0.5 taken after the transform. One component of physical
      // amplitude 2 with c = 3 gives a signal of amplitude 2 sqrt(6), whose squared envelope 24
      // halves to 12 = c A^2.
      const double sq = std::sqrt(2.0 * ci);
      const cd si = at(s, i) * sq;
      put(q, i, si);
      // Multiplying by -i delays the component by a quarter period, turning its cosine into a
      // sine. The squares of both signals add up to the envelope, without the oscillation at twice
      // the wave frequency.
      put(p, i, cd(0.0, -1.0) * si);
    }
    // False also means there was no coefficient of this sign; the callers tell that from a failure
    // by ierr.
    if (!any) return false;
    int32_t st = 0;
    SHIFT_COMPLEX_ARRAY(nf, nw, ifo, q, lpu, st);
    SHIFT_COMPLEX_ARRAY(nf, nw, ifo, p, lpu, st);
    // q and qtrans may be one array, as newman_channels passes them; then the values are already
    // in place.
    if (qtrans != q) std::memcpy(qtrans, q, sizeof(float) * 2 * static_cast<std::size_t>(nf));
    FOUR2(qtrans, n, 1, 1, -1, lpu, st);
    if (st == 0) FOUR2(p, n, 1, 1, -1, lpu, st);
    if (st != 0) {
      ierr = -1;
      return false;
    }
    for (int32_t j = 0; j < nt; ++j) {
      // out may be the same array as p, so p[j] has to be read before out[j] is written.
      const double v = 0.5 * (static_cast<double>(qtrans[j]) * qtrans[j] +
                              static_cast<double>(p[j]) * p[j]);
      out[j] = sign > 0 ? static_cast<float>(v) : static_cast<float>(saved[j] - v);
      // The negative pass clears p, and with it out when they share storage, so the positive
      // result must survive in a separate array.
      if (sign > 0) saved[j] = out[j];
    }
    return true;
  };
  bool made = pass(1.0);
  if (ierr != 0) return fail();
  bool negative = false;
  for (int32_t i = 0; i < nw; ++i) negative = negative || c[i] < 0.0f;
  if (negative) {
    made = pass(-1.0) || made;
    if (ierr != 0) return fail();
  }
  // The mean is taken over the finished series, after both passes, so it is the average of the net
  // force. Without a finished pass there is nothing to average.
  if (imean == 1 && made) {
    double mean = 0.0;
    for (int32_t j = 0; j < nt; ++j) mean += out[j];
    mean /= nt;
    for (int32_t j = 0; j < nt; ++j) out[j] = static_cast<float>(out[j] - mean);
  }
}

namespace {

// The common body of the drift-force and drift-damping generators.
void newman_channels(FCStr name, int32_t ntables, bool make, int32_t nt, int32_t nf,
                     BodySeaComponents& sea,
                     const ForceChannels& ch, const BodyCoefficientTables& t,
                     const NewmanWork& w, const DriftSeriesMeans* means, int32_t lpu,
                     int32_t& ierr) {
  auto fail = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN(name, label, lpu, ierr);
  };
  int32_t st = 0;
  for (int32_t c = 0; c < ch.nch; ++c) {
    // As in WAVF1 the last digit selects the table; a digit beyond ntables leaves the cleared
    // channel as it is.
    const int32_t d = ch.codes[c] % 10;
    if (d < 1 || d > ntables) continue;
    UNDIRC(kDriftCode, sea.ndir, sea.dirs, sea.nwasp, sea.frec, sea.amp, t.ndir, t.dirs, t.nfreq,
           t.freqs, nullptr, t.table(d), w.c, lpu, st);
    if (st != 0) return fail(400);
    // c_i = F_i / E_i where the squared amplitudes are not negligible, packed as reals.
    for (int32_t i = 0; i < sea.nwasp; ++i) {
      const float e = w.e[2 * i];
      // The energy is the real part of pair i, at 2 i. Packing in place works because i runs
      // upward: the write to index i never passes the read at 2 i, so for i = 3 it writes index 3
      // and reads index 6. Below the limit the quotient would be mostly rounding noise and becomes
      // zero.
      w.c[i] = e > 1.0e-5f ? w.c[2 * i] / e : 0.0f;
    }
    // Without `make` the coefficients are still computed and checked, but the channel remains
    // zero.
    if (!make) continue;
    float* col = ch.out + 2 * nf * c;
    // A given mean replaces the series' own only for several directions. NEWMAN then removes the
    // computed mean and the given value is added below: a series averaging 8 with a given mean of
    // 10 ends up averaging 10.
    const bool fixed = means && sea.ndir > 1 && means->given[d - 1];
    // The channel serves both as p and as out, and w.spectrum both as q and as qtrans, which saves
    // two work arrays; NEWMAN's order of reads and writes depends on this being allowed.
    NEWMAN(fixed ? 1 : 0, nt, sea.ifo, nf, sea.nwasp, w.s, w.c, col, w.spectrum, col, w.saved,
           w.spectrum, lpu, st);
    if (st != 0) return fail(500);
    for (int32_t j = 0; fixed && j < nt; ++j) col[j] += means->value[d - 1];
  }
}

// Checks, clearing and the move to the body shared by both drift generators; false ends the
// generator (ierr tells whether with a warning or a failure).
bool newman_prepare(FCStr name, FCStr channel_name, const char* warning, int32_t indent,
                    int32_t nt, const BodyPlacement& body, int32_t nf, BodySeaComponents& sea,
                    const ForceChannels& ch, const BodyCoefficientTables& t, const NewmanWork& w,
                    int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  auto fail = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN(name, label, lpu, ierr);
    return false;
  };
  if (sea.nwasp < 1) {
    fio::write_record(lpu, "");
    // The indent also tells the two generators apart: 5 gives WAVF2's wording, anything else
    // WAVDF's.
    if (indent == 5) {
      r.X(5).A("*** ERROR *** NWASP1= ").I(sea.nwasp, 5)
          .A(" No. of frequencies of wind sea must  be > 0 ");
      line(lpu, r);
    } else {
      r.X(7).A("NWASP1= ").I(sea.nwasp, 5).A(" No. of frequencies of wind sea ");
      line(lpu, r);
      fio::write_record(lpu, "");
      r.clear().X(7).A("must  be > 0 ");
      line(lpu, r);
    }
    return fail(0);
  }
  if (sea.ndir < 1) {
    directions_message("NDIR1 = ", sea.ndir,
                       indent == 5 ? " Fourier components of wind sea must "
                                   : " fourier components of wind sea must ",
                       indent, lpu);
    return fail(0);
  }
  if (ch.nch < 1) {
    fio::write_record(lpu, "");
    r.X(indent).A("*** WARNING ***: ").A(channel_name.view()).A(" = ").I(ch.nch, 5);
    line(lpu, r);
    r.clear().X(indent).A(warning);
    line(lpu, r);
    // A positive ierr marks a warning; the sea has not been moved yet, so nothing needs undoing.
    ierr = 1;
    TRACE_ERROR_RETURN(name, 0, lpu, ierr);
    return false;
  }
  if (nf < 1 || nt < 1) {
    time_steps_message(nt, nf, indent, lpu);
    return fail(0);
  }
  // These zeros are the result of each channel that newman_channels skips.
  CLEAR_COMPLEX_ARRAY(ch.out, nf * ch.nch);
  CLEAR_COMPLEX_ARRAY(w.s, sea.nwasp);
  CLEAR_COMPLEX_ARRAY(w.e, sea.nwasp);
  CLEAR_COMPLEX_ARRAY(w.c, sea.nwasp);
  if (!sea_to_body(sea, body, t, false, true, lpu)) return fail(100);
  int32_t st = 0;
  // Must follow the move to the body, because the phases in w.s have to be those at the body
  // point. This code reads no table; the direction count of 1 is only a placeholder.
  UNDIRC(kAmplitudeCode, sea.ndir, sea.dirs, sea.nwasp, sea.frec, sea.amp, 1, t.dirs, t.nfreq,
         t.freqs, nullptr, nullptr, w.s, lpu, st);
  if (st == 0) {
    // The energy is needed besides w.s because it is summed direction by direction, as the drift
    // sum is; their quotient is an energy-weighted mean coefficient for the frequency.
    UNDIRC(kSquaredAmplitudeCode, sea.ndir, sea.dirs, sea.nwasp, sea.frec, sea.amp, 1, t.dirs,
           t.nfreq, t.freqs, nullptr, nullptr, w.e, lpu, st);
  }
  if (st != 0) return fail(300);
  return true;
}

}  // namespace

// Method 2 makes the series; method 1 is refused with an error, and other values only go through
// the coefficients and leave the channels at zero.
void WAVF2(int32_t method, int32_t nt, const BodyPlacement& body, int32_t nf,
           BodySeaComponents& sea, const ForceChannels& ch, const BodyCoefficientTables& drift,
           const NewmanWork& work, int32_t lpu, int32_t& ierr, const DriftSeriesMeans* means) {
  ierr = 0;
  if (!newman_prepare("WAVF2 ", "NCH2F", "IE. No 2.nd order wave response will be calculated",
                      5, nt, body, nf, sea, ch, drift, work, lpu, ierr))
    return;
  if (method == 1) {
    fio::Rec r;
    fio::write_record(lpu, "");
    r.X(5).A("Method = ").I(method, 5).A(" must be = 2 ");
    line(lpu, r);
    r.clear().X(5).A("Ie. the only implemented method is the Newman appr.");
    line(lpu, r);
    // newman_prepare has already moved the sea to the body, so this exit has to move it back as
    // the normal one does.
    sea_back(sea, body, lpu);
    ierr = -1;
    TRACE_ERROR_RETURN("WAVF2 ", 350, lpu, ierr);
    return;
  }
  newman_channels("WAVF2 ", 6, method == 2, nt, nf, sea, ch, drift, work, means, lpu, ierr);
  if (ierr < 0) return;
  sea_back(sea, body, lpu);
}

// Same course as WAVF2, but with up to nine tables, always producing the series, and without given
// means, so each series keeps its own average.
void WAVDF(int32_t nt, const BodyPlacement& body, int32_t nf, BodySeaComponents& sea,
           const ForceChannels& ch, const BodyCoefficientTables& damping, const NewmanWork& work,
           int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (!newman_prepare("WAVDF ", "NCHWD",
                      "Ie. no 2.nd order drift damping response will be calculated", 7, nt, body,
                      nf, sea, ch, damping, work, lpu, ierr))
    return;
  newman_channels("WAVDF ", 9, true, nt, nf, sea, ch, damping, work, nullptr, lpu, ierr);
  if (ierr < 0) return;
  sea_back(sea, body, lpu);
}

}  // namespace vork
