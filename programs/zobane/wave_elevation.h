// The wave elevation of a snapshot: at NW points along a horizontal line through the origin, or
// on a grid of NP such lines side by side for the animation files, at every snapshot time,
// summed from the wave components stored in the pregenerated data file, each moved to the point
// by the phase shift of the wave generator.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "platform/fio/text.h"
#include "programs/zobane/output_state.h"

namespace vork {

// The stored wave components (arrays 760 to 764) and what goes with them.
struct WaveComponents {
  float g = kStandardGravity;        // gravity [L/T**2]
  const float* freq = nullptr;  // array 760, the FftFrequencyRecord [rad/T]
  int32_t nwasp1 = 0, nwasp2 = 0;
  int32_t ndir1 = 0, ndir2 = 0;
  const float* dirs1 = nullptr;  // directions [rad]
  const float* dirs2 = nullptr;
  float* amp1 = nullptr;  // complex, directions x frequencies, direction fastest
  float* amp2 = nullptr;
  bool second = false;    // wave system 2 takes part
  int32_t n = 1;          // N of the amplitude factor 2 / sqrt(N): the NT steps of the series
  // Complex phase values per point: one per frequency of each system taking part.
  int32_t nf() const { return nwasp1 + (second ? nwasp2 : 0); }
};

// The water depth of the elevation points [L].
inline constexpr float kSnapshotWaterDepth = 1000.0f;

// The elevation series of snapshots n = 1..ns at (x, y): the sum over frequencies and
// directions of Re(s A(j, k) exp(-i k_k (x cos b_j + y sin b_j)) exp(i w_k (t0 + n ddt))),
// s = 2 / sqrt(N), w_k of each system from its own first frequency, as the time-domain program
// makes its stored elevation series by the real inverse transform of NT = N steps. nf: the
// complex values of each work array, at least NWASP1 (+ NWASP2 with the second system);
// work: 2 nf doubles each (the phase recursion runs in double so that long series keep their
// phase). The amplitude tables are moved to the point and back.
void WAVTS2(float g, float depth, float x, float y, int32_t nwasp1, int32_t nwasp2,
            const float* freq, bool second, int32_t n, int32_t ndir1, const float* dirs1,
            float* amp1, int32_t ndir2, const float* dirs2, float* amp2, int32_t nf, float t0,
            float ddt, int32_t ns, float* elevation, double* work1, double* work2, int32_t lpu,
            int32_t& ierr);

// The line (and grid) of points: u = a1 + (i - 1)(a2 - a1)/(NW - 1) along direction theta,
// v = b1 + (j - 1)(b2 - b1)/(NP - 1) across (v = 0 for np = 1); x = u cos - v sin, y = u sin +
// v cos into xy (2 per point, point i + (j - 1) NW), and the NS elevations of every point.
void WAVTS1(const WaveComponents& w, float theta, float a1, float a2, int32_t nw, float b1,
            float b2, int32_t np, float t0, float ddt, int32_t ns, float* elevation, float* xy,
            int32_t lpu, int32_t& ierr);

// One work array of a table: its number, elements and words per element.
// The work arrays of the wave elevation in a snapshot (AnalysisWorkArray's numbering), one
// element each where no elevation (or no animation mesh) is asked; R reals, D doubles, I integers.
enum ElevationWorkArray : int32_t {
  kElevationArray = 910,         // R  NS per point, time fastest, for the NW x NP points [L]
  kElevationPointArray = 911,    // R  x, y of each point [L]
  kElevationPhaseArray = 912,    // D  912 and 913: 2 NF each, the phase work of the sums
  kMeshGroupArray = 914,         // I  2 per set of a step: the animation mesh's group table
  kMeshConnectivityArray = 915,  // I  the mesh's connectivity list
};

struct WorkArray {
  int32_t n, elements, nwpe;
};
// Defines and allocates the arrays of the table in order (at least one element each) and
// records their start indices in out.ipdms; IERR -1 with the trace of `routine` and the number
// of the array that failed.
void allocate_work_arrays(OutputRun& out, FCStr routine, const WorkArray* arrays, int32_t n,
                          int32_t lpu, int32_t& ierr);

// Reads arrays 760 to 764 from the pregenerated data file (with the switch on) and allocates
// the ElevationWorkArray arrays. IERR -1 with the trace "WAVALC" and the array number.
void WAVALC(OutputRun& out, bool elevation, bool animation, int32_t nw, int32_t np, int32_t ns,
            int32_t nf, int32_t sets_per_step, int32_t connectivity, int32_t lpu, int32_t& ierr);

}  // namespace vork
