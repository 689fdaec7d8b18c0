/*
 * Builds wave elevation and particle motion series by filling half-spectrum columns with complex
 * coefficients and transforming them to time. WAVEVA serves one point in water of finite depth: it
 * checks the request, scans the channel codes, lets one_sea write the wind sea and then the swell
 * into the bins, and transforms the columns last, once both seas are in place. WAVKIN uses
 * deep-water relations at the surface instead and makes its series one after another through a
 * scratch column, interleaving them in out. In both, a time derivative is a factor i w.
 */
#include "programs/ruvota/waves/wave_series.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "core/fft.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "core/wave_number.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "programs/ruvota/waves/time_domain_waves.h"

namespace vork {

namespace {

using cd = std::complex<double>;

void line(int32_t lpu, const fio::Rec& r) { fio::write_record(lpu, r.str()); }

void put(float* col, int32_t m, cd v) {
  col[2 * m] = static_cast<float>(v.real());
  col[2 * m + 1] = static_cast<float>(v.imag());
}
void add(float* col, int32_t m, cd v) {
  col[2 * m] = static_cast<float>(col[2 * m] + v.real());
  col[2 * m + 1] = static_cast<float>(col[2 * m + 1] + v.imag());
}

// Records which kinds of channel were asked for, so that the component loops can skip the
// single-direction or the summed columns altogether.
struct CodeScan {
  bool el_sum = false, el_dir = false, va_sum = false, va_dir = false, all = false;
};

}  // namespace

void WAVEVA(int32_t nt, float g, float depth, float xpos, float ypos, float zpos, int32_t nf,
            const FftSeaComponents& sea, const WaveChannelRequest& req, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  const int32_t nchel = req.nchel, nchva = req.nchva;
  // Bins that no component reaches must be zero because the transform reads the whole half
  // spectrum, and the swell sums are added onto what is already there.
  if (nchel >= 1) std::memset(req.elevation_out, 0, sizeof(float) * 2 * nf * nchel);
  if (nchva >= 1) std::memset(req.motion_out, 0, sizeof(float) * 2 * nf * nchva);
  fio::Rec r;
  float z = zpos;
  // Heights up to 0.001 above the surface pass unchanged; higher points are moved to z = 0 and the
  // run continues with the warning status 1.
  if (zpos > 0.001f) {
    ierr = 1;
    fio::write_record(lpu, "");
    r.X(7).A("*** WARNING ***: ZPOS = ").E(zpos, 10, 4);
    line(lpu, r);
    r.clear().X(7).A("Wave elevation and/or particle motions will be");
    line(lpu, r);
    r.clear().X(7).A("calculated for global z pos. = 0.0 m");
    line(lpu, r);
    TRACE_ERROR_RETURN("WAVEVA", 0, lpu, ierr);
    z = 0.0f;
  }
  auto fail = [&](int32_t status) {
    ierr = status;
    TRACE_ERROR_RETURN("WAVEVA", 0, lpu, ierr);
  };
  if (nchel < 1 && nchva < 1) {
    fio::write_record(lpu, "");
    r.clear().X(7).A("*** WARNING ***: NCHEL = ").I(nchel, 3).A(" NCHVA = ").I(nchva, 3);
    line(lpu, r);
    r.clear().X(7).A("ie. no wave elevation or particle motion will be calculated");
    line(lpu, r);
    return fail(1);
  }
  if (nt < 1 || nf < 1) {
    fio::write_record(lpu, "");
    r.clear().X(7).A("No. of time steps  = ").I(nt, 5).A(" must be > 0 ");
    line(lpu, r);
    r.clear().X(7).A("No. of frequencies = ").I(nf, 5).A(" must be > 0 ");
    line(lpu, r);
    return fail(-1);
  }
  if (depth <= 0.0f) {
    fio::write_record(lpu, "");
    r.clear().X(7).A("Water depth       = ").E(depth, 10, 4).A(" must be > 0 ");
    line(lpu, r);
    return fail(-1);
  }
  auto no_directions = [&](const char* which, int32_t nd, const char* sea_name) {
    fio::write_record(lpu, "");
    r.clear().X(7).A(which).I(nd, 5).A(" fourier components of ").A(sea_name).A(" must ");
    line(lpu, r);
    fio::write_record(lpu, "");
    r.clear().X(7).A(" be > 0 ");
    line(lpu, r);
    fail(-1);
  };

  CodeScan scan;
  // A first motion code above 10000 asks for the summed motions in fixed order, columns 1 to 6
  // being the three velocities and then the three accelerations; the other motion codes are then
  // not looked at.
  scan.all = nchva >= 1 && req.motion_codes[0] > 10000;
  for (int32_t c = 0; c < nchel; ++c) {
    (req.elevation_codes[c] == 0 ? scan.el_sum : scan.el_dir) = true;
  }
  if (!scan.all) {
    for (int32_t c = 0; c < nchva; ++c) {
      (req.motion_codes[c] / 10 == 0 ? scan.va_sum : scan.va_dir) = true;
    }
  }
  const bool any_dir = scan.el_dir || scan.va_dir;
  const bool any_sum = scan.el_sum || scan.va_sum || scan.all;
  const double dw = sea.freq760[0];

  // One sea: `first_dir` numbers its directions for the channel codes; `add_sums` adds the
  // direction sums to the bins (swell) instead of replacing them (wind sea).
  // The particle motion's terms are made only for a request that has motion channels.
  const bool motion = nchva >= 1;
  auto one_sea = [&](int32_t nwasp, int32_t ndir, int32_t ifo, double w0, const float* dirs,
                     const float* amp, int32_t first_dir, int32_t i0, bool add_sums) {
    // The cosine and sine of each direction, the same at every frequency.
    std::vector<double> cosines(static_cast<size_t>(ndir)), sines(static_cast<size_t>(ndir));
    for (int32_t j = 0; j < ndir; ++j) {
      cosines[j] = std::cos(dirs[j]);
      sines[j] = std::sin(dirs[j]);
    }
    for (int32_t i = i0; i <= nwasp; ++i) {
      // The bin comes from ifo and the frequency from w0, so w0 must equal ifo times dw. With ifo
      // = 10, dw = 0.01 and w0 = 0.10, i = 3 gives bin 12 and w = 0.12.
      const int32_t m = i + ifo - 1;  // 0-based bin
      const double w = w0 + (i - 1) * dw;
      cd sum[7] = {};
      const double k = WAVNUM(kPi, static_cast<float>(w), g, depth, lpu);
      // Points up to 5 percent of the depth below the bottom are still accepted; deeper ones end
      // the whole calculation with status -1, before any transform, so the columns then hold no
      // time series.
      if (-z > 1.05 * depth) {
        fio::write_record(lpu, "");
        r.clear().X(7).A("Water depth       = ").E(depth, 10, 4);
        line(lpu, r);
        r.clear().X(7).A("Vertical position = ").E(z, 10, 4);
        line(lpu, r);
        fail(-1);
        return false;
      }
      double fa = 0.0, fb = 0.0;
      wave_depth_factors(k, z, depth, fa, fb);
      const cd iw(0.0, w);
      for (int32_t j = 0; j < ndir; ++j) {
        const double cb = cosines[j], sb = sines[j];
        // Amplitudes are stored with the direction running fastest, two floats per complex value.
        const cd a(amp[2 * ((i - 1) * ndir + j)], amp[2 * ((i - 1) * ndir + j) + 1]);
        // Moves the phase from the origin to the point: a wave travelling along its direction
        // arrives later by k times the distance projected on that direction.
        const cd zeta = a * std::exp(cd(0.0, -k * (xpos * cb + ypos * sb)));
        cd v[7];
        v[0] = zeta;
        sum[0] += zeta;
        if (motion) {
          // fa scales the horizontal and fb the vertical velocity with depth; the vertical one
          // leads the elevation by a quarter period through the factor i. The accelerations are
          // the velocities times i w.
          v[1] = w * fa * cb * zeta;
          v[2] = w * fa * sb * zeta;
          v[3] = iw * fb * zeta;
          v[4] = iw * v[1];
          v[5] = iw * v[2];
          v[6] = iw * v[3];
          for (int32_t q = 1; q < 7; ++q) sum[q] += v[q];
        }
        if (!any_dir) continue;
        // Directions are numbered through both seas. With three wind-sea directions the second
        // swell direction is number 5, and motion code 53 picks its vertical velocity (5 =
        // direction, 3 = component).
        const int32_t dn = first_dir + j;
        for (int32_t c = 0; c < nchel; ++c) {
          // Overwriting is enough here, since a direction number belongs to one sea and so each
          // bin of such a column is written once.
          if (req.elevation_codes[c] == dn) put(req.elevation_out + 2 * nf * c, m, v[0]);
        }
        if (scan.all) continue;
        for (int32_t c = 0; c < nchva; ++c) {
          const int32_t code = req.motion_codes[c];
          const int32_t comp = code % 10;
          if (code / 10 == dn && comp >= 1 && comp <= 6) {
            put(req.motion_out + 2 * nf * c, m, v[comp]);
          }
        }
      }
      if (!any_sum) continue;
      auto store = [&](float* col, cd v) { add_sums ? add(col, m, v) : put(col, m, v); };
      if (scan.all) {
        // In this mode the elevation sum goes to the first elevation column only, whatever its
        // code.
        if (nchel >= 1) store(req.elevation_out, sum[0]);
        for (int32_t c = 0; c < nchva && c < 6; ++c) store(req.motion_out + 2 * nf * c, sum[c + 1]);
        continue;
      }
      for (int32_t c = 0; c < nchel; ++c) {
        if (req.elevation_codes[c] == 0) store(req.elevation_out + 2 * nf * c, sum[0]);
      }
      for (int32_t c = 0; c < nchva; ++c) {
        const int32_t code = req.motion_codes[c];
        const int32_t comp = code % 10;
        if (code / 10 == 0 && comp >= 1 && comp <= 6) {
          store(req.motion_out + 2 * nf * c, sum[comp]);
        }
      }
    }
    return true;
  };

  if (sea.nwasp1 > 0) {
    if (sea.ndir1 < 1) return no_directions("NDIR1 = ", sea.ndir1, "wind sea");
    // With ifo1 = 0 the first component falls in the zero-frequency bin and is skipped, so that
    // bin stays zero for the wind sea.
    if (!one_sea(sea.nwasp1, sea.ndir1, sea.ifo1, sea.freq760[1], sea.dirs1, sea.amp1, 1,
                 sea.ifo1 == 0 ? 2 : 1, false))
      return;
  }
  if (sea.nwasp2 > 0) {
    if (sea.ndir2 < 1) return no_directions("NDIR2 = ", sea.ndir2, "swell");
    // Swell numbering starts after ndir1 even when the wind sea has no components. Its sums are
    // added because its bins may overlap those of the wind sea.
    if (!one_sea(sea.nwasp2, sea.ndir2, sea.ifo2, sea.freq760[3], sea.dirs2, sea.amp2,
                 sea.ndir1 + 1, 1, true))
      return;
  }

  // A separate status keeps the transforms from overwriting a warning already held in ierr.
  int32_t st = 0;
  const int32_t n[1] = {nt};
  for (int32_t c = 0; c < nchel; ++c) {
    // The transform works in place: nt reals replace the coefficients, while the next column still
    // starts 2 nf floats further on. For nt = 1000 and nf = 501 that leaves 2 of the 1002 floats
    // outside the series.
    FOUR2(req.elevation_out + 2 * nf * c, n, 1, 1, -1, lpu, st);
    if (st != 0) return fail(-1);
  }
  for (int32_t c = 0; c < nchva; ++c) {
    FOUR2(req.motion_out + 2 * nf * c, n, 1, 1, -1, lpu, st);
    if (st != 0) return fail(-1);
  }
  if (ierr > 0) ierr = 1;
}

// Multiplies each amplitude by a transfer factor per series and transforms the result. The bins
// reach ifo + nw, which must not exceed nt / 2 + 1, and an ld below 13 yields just the first ld
// series.
void WAVKIN(int32_t ld, int32_t nw, int32_t nt, int32_t ifo, float dw, float g, const float* amp,
            float* out, float* fill, float* transform, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t nf = nt / 2 + 1;
  const int32_t n[1] = {nt};
  const cd i1(0.0, 1.0);
  for (int32_t c = 1; c <= 13 && c <= ld; ++c) {
    std::memset(fill, 0, sizeof(float) * 2 * nf);
    // For ifo = 0 the first amplitude belongs to zero frequency and is left out, so the series
    // have no mean from it.
    for (int32_t i = ifo == 0 ? 2 : 1; i <= nw; ++i) {
      const double w = (ifo + i - 1) * static_cast<double>(dw);
      const double w2 = w * w, w3 = w2 * w, w4 = w3 * w;
      cd f;
      // The factors follow from u = w times the elevation and the deep-water wave number w2 / g: a
      // time derivative multiplies by i w, a vertical one by w2 / g and one along the wave by -i
      // w2 / g. Case 6 is thus w times -i w2 / g = -i w3 / g.
      switch (c) {
        case 1: f = w; break;
        case 2: f = i1 * w2; break;
        case 3: f = -w3; break;
        case 4: f = -i1 * w4; break;
        case 5: f = i1 * w4 / static_cast<double>(g); break;
        case 6: f = -i1 * w3 / static_cast<double>(g); break;
        case 7: f = i1 * w; break;
        case 8: f = w3 / g; break;
        case 9: f = i1 * w3 / static_cast<double>(g); break;
        case 10: f = -i1 * w2 / static_cast<double>(g); break;
        case 11: f = 1.0; break;
        case 12: f = -w2; break;
        default: f = i1 * w4 / static_cast<double>(g); break;
      }
      put(fill, ifo + i - 1, f * cd(amp[2 * (i - 1)], amp[2 * (i - 1) + 1]));
    }
    // A caller may pass the same array for fill and transform, as RING3 does; the copy is then
    // skipped and the transform runs in place.
    if (transform != fill) std::memcpy(transform, fill, sizeof(float) * 2 * nf);
    FOUR2(transform, n, 1, 1, -1, lpu, ierr);
    if (ierr != 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("WAVKIN", 0, lpu, ierr);
    }
    // Series c goes to position c - 1 of every group of ld values, so one time step's kinematics
    // lie next to each other.
    for (int32_t j = 0; j < nt; ++j) out[j * ld + (c - 1)] = transform[j];
  }
}

}  // namespace vork
