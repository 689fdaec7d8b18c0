/*
 * Sums stored wave components into elevation time series at points on a line or grid. WAVALC reads
 * the component arrays and reserves the result and work arrays through allocate_work_arrays, which
 * leaves their start indices in out.ipdms. WAVTS1 lays out the points and calls WAVTS2 for each,
 * which forms one complex term per frequency and steps these through time. The points share the
 * amplitude tables, which change during a call, so they must be computed one after another.
 */
#include "programs/zobane/wave_elevation.h"

#include <cmath>
#include <complex>
#include <vector>
#include <algorithm>

#include "frame/allocation.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/simulation_records.h"
#include "core/wave_phase_shift.h"
#include "qob/database.h"

namespace vork {

// Directions are summed once per frequency before the time loop, so each time step costs one
// complex multiplication per frequency, however many directions there are.
void WAVTS2(float g, float depth, float x, float y, int32_t nwasp1, int32_t nwasp2,
            const float* freq, bool second, int32_t n, int32_t ndir1, const float* dirs1,
            float* amp1, int32_t ndir2, const float* dirs2, float* amp2, int32_t nf, float t0,
            float ddt, int32_t ns, float* elevation, double* work1, double* work2, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  // Frequency step and first frequency of each system: the step is shared, the start is not.
  const float frec1[2] = {freq[kFftStep - 1], freq[kFftWindSeaFirst - 1]};
  const float frec2[2] = {freq[kFftStep - 1], freq[kFftSwellFirst - 1]};
  SHIFT_TRF_PHASE_TO_POINT(g, depth, x, y, nwasp1, ndir1, dirs1, amp1, frec1, lpu);
  if (second) SHIFT_TRF_PHASE_TO_POINT(g, depth, x, y, nwasp2, ndir2, dirs2, amp2, frec2, lpu);
  // The stored elevation series is the real inverse transform of NT steps, 2 / sqrt(NT) times
  // the real part of the components' sum; each system keeps its own frequencies.
  const double s = 2.0 / std::sqrt(static_cast<double>(n > 0 ? n : 1));
  // A std::complex<double> is two adjacent doubles, so 2 NF doubles hold NF complex values.
  auto* step = reinterpret_cast<std::complex<double>*>(work1);
  auto* c = reinterpret_cast<std::complex<double>*>(work2);
  int32_t used = 0;
  const auto components = [&](int32_t nwasp, int32_t ndir, const float* amp, float w0) {
    // The count runs on from system 1 to system 2: with 3 and 2 frequencies they fill places 0 to
    // 2 and 3 to 4. The test against nf keeps writes inside the work arrays.
    for (int32_t k = 0; k < nwasp && used < nf; ++k, ++used) {
      const double w = static_cast<double>(w0) + static_cast<double>(k) * freq[kFftStep - 1];
      std::complex<double> sum = 0.0;
      // The zero-frequency bin takes no part in the generated sea.
      if (w > 0.0)
        for (int32_t j = 0; j < ndir; ++j)
          sum += std::complex<double>(amp[2 * (k * ndir + j)], amp[2 * (k * ndir + j) + 1]);
      step[used] = std::polar(1.0, w * ddt);
      c[used] = std::polar(s, w * t0) * sum;
    }
  };
  components(nwasp1, ndir1, amp1, freq[kFftWindSeaFirst - 1]);
  if (second) components(nwasp2, ndir2, amp2, freq[kFftSwellFirst - 1]);
  // The opposite shift returns the tables to the origin for the next point; it must follow the
  // sums above, which need the shifted values.
  SHIFT_TRF_PHASE_TO_POINT(g, depth, -x, -y, nwasp1, ndir1, dirs1, amp1, frec1, lpu);
  if (second) SHIFT_TRF_PHASE_TO_POINT(g, depth, -x, -y, nwasp2, ndir2, dirs2, amp2, frec2, lpu);
  for (int32_t m = 0; m < ns; ++m) {
    double e = 0.0;
    for (int32_t k = 0; k < used; ++k) {
      // Multiplying before adding makes the first sample fall at t0 + ddt: with t0 = 0 and ddt =
      // 0.5 the times are 0.5, 1.0 and so on.
      c[k] *= step[k];
      e += c[k].real();
    }
    elevation[m] = static_cast<float>(e);
  }
}

void WAVTS1(const WaveComponents& w, float theta, float a1, float a2, int32_t nw, float b1,
            float b2, int32_t np, float t0, float ddt, int32_t ns, float* elevation, float* xy,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t nf = w.nf();
  std::vector<double> work(static_cast<std::size_t>(4 * nf));
  const double ct = std::cos(theta), st = std::sin(theta);
  for (int32_t j = 1; j <= np; ++j) {
    // A single line lies at v = 0, which also avoids dividing by NP - 1 = 0.
    const double v = np > 1 ? b1 + (j - 1) * (static_cast<double>(b2) - b1) / (np - 1) : 0.0;
    for (int32_t i = 1; i <= nw; ++i) {
      // For a1 = -100, a2 = 100 and NW = 5, u takes the values -100, -50, 0, 50 and 100.
      const double u = a1 + (i - 1) * (static_cast<double>(a2) - a1) / (nw - 1);
      const int32_t p = i + (j - 1) * nw - 1;
      const float x = static_cast<float>(u * ct - v * st), y = static_cast<float>(u * st + v * ct);
      xy[2 * p] = x;
      xy[2 * p + 1] = y;
      // The work space is split in halves of 2 NF doubles, phase steps first and running terms
      // second. The 64-bit offset keeps p * ns from overflowing on large grids.
      WAVTS2(w.g, kSnapshotWaterDepth, x, y, w.nwasp1, w.nwasp2, w.freq, w.second, w.n, w.ndir1,
             w.dirs1, w.amp1, w.ndir2, w.dirs2, w.amp2, nf, t0, ddt, ns,
             elevation + int64_t{p} * ns, work.data(), work.data() + 2 * nf, lpu, ierr);
      if (traced_error_exit(ierr != 0, "WAVTS1", 100, lpu, ierr)) return;
    }
  }
}

void WAVALC(OutputRun& out, bool elevation, bool animation, int32_t nw, int32_t np, int32_t ns,
            int32_t nf, int32_t sets_per_step, int32_t connectivity, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (elevation) {
    DMS_READ_ARRAYS(out.iwa, kFftFrequencyArray, -kSwellFftArray, 0, 0, 0, 760, ierr);
    if (traced_error_exit(ierr != 0, "WAVALC", 760, lpu, ierr)) return;
    for (int32_t n = kFftFrequencyArray; n <= kSwellFftArray; ++n) {
      DMS_POINTER(out.iwa, n, out.ipdms[n - 1], n, ierr);
      if (traced_error_exit(ierr != 0, "WAVALC", n, lpu, ierr)) return;
    }
  }
  // NP counts only for an animation; otherwise one line of NW points is reserved.
  const int32_t points = elevation ? nw * (animation ? np : 1) : 0;
  const int32_t wr = GET_INSTALL_PARAM(kRealWordsParam), wd = GET_INSTALL_PARAM(kDoubleWordsParam);
  const WorkArray arrays[6] = {{kElevationArray, elevation ? points * ns : 1, wr},
                               {kElevationPointArray, elevation ? 2 * points : 1, wr},
                               {kElevationPhaseArray, elevation ? 2 * nf : 1, wd},
                               {kElevationPhaseArray + 1, elevation ? 2 * nf : 1, wd},
                               {kMeshGroupArray, animation ? 2 * sets_per_step : 1, 1},
                               {kMeshConnectivityArray, animation ? connectivity : 1, 1}};
  allocate_work_arrays(out, "WAVALC", arrays, 6, lpu, ierr);
}

void allocate_work_arrays(OutputRun& out, FCStr routine, const WorkArray* arrays, int32_t n,
                          int32_t lpu, int32_t& ierr) {
  ierr = 0;
  for (int32_t k = 0; k < n; ++k) {
    const WorkArray& a = arrays[k];
    int32_t start = 0;
    // Requests below one element are raised to one, so each array in the table is defined even
    // when its feature is off.
    DEFAL1(out.iwa, a.n, std::max(a.elements, 1), a.nwpe, start, a.n, ierr);
    if (traced_error_exit(ierr < 0, routine, a.n, lpu, ierr)) return;
    // Only a negative status is a failure; a positive one is cleared so that the caller does not
    // take it for an error.
    ierr = 0;
    out.ipdms[a.n - 1] = start;
  }
}

}  // namespace vork
