// The fetch of stored series from the time series file into one column array, the work arrays
// of one analysis, and the motion of a point on a body from the six stored body motions.
#pragma once

#include <cstdint>

#include "frame/simulation_records.h"
#include "platform/fio/text.h"

namespace vork {

// The test-print selection that traced routines take.
struct TestPrintSelection {
  int32_t nrpri = 0;
  const FCStr* names = nullptr;
  const int32_t* levels = nullptr;
};

// Reads steps istep1, istep1 + inc, ... up to istep1 + nstep - 1 (steps counted from 1 over the
// whole simulation) of nchan channels into column j of `columns` (leading dimension ndim),
// joining the simulation blocks of `steps_per_block` steps; channel j is array arrays[j] in
// block 1 and that number plus (b - 1) x arrays_per_block in block b. `block` holds one block
// (steps_per_block reals); nothing is allocated. The unit is KEY(10). A failed read, a range or
// column array that does not fit, or a block array shorter than the steps taken from it: IERR -1
// with the trace "TSFARR"; the columns filled so far keep their values.
void TSFARR(int32_t nchan, const int32_t* arrays, int32_t istep1, int32_t nstep, int32_t inc,
            int32_t ndim, float* block, float* columns, int32_t steps_per_block,
            int32_t arrays_per_block, const int32_t* key, const int32_t* mfp,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr);

// The body geometry of the snapshots (REGEOM), their numbers in the data base; the export
// program defines them with placeholder contents.
enum GeometryArray : int32_t {
  kCurvesOfBody = 18,  // IDCURV, NB + 1 integers: first curve of body b; IDCURV(b + 1) - 1 its last
  kPointsOfCurve = 19,  // IDPNT, NC + 1 integers: first point of curve c
  kCurvePoints = 23,    // GEOM, 3 NP reals: point p at 3p - 2 .. 3p, body axes [L]
};

// The work arrays of the output and export programs: data-base arrays from 900 on, allocated for
// one analysis (or one snapshot) and released from kFirstWorkArray on at its end; the start index
// of array n is slot n of IPDMS (ipdms[n - 1]). Those of one analysis of stored series, with
// NVAL values of NCHAN channels, S steps per block and NCL classes (R reals, D doubles):
enum AnalysisWorkArray : int32_t {
  kFirstWorkArray = 900,
  kBlockWorkArray = 900,          // R  S: one block array as read from the time series file
  kSeriesWorkArray = 901,         // R  (NVAL + 1) x NCHAN: the fetched series, leading dim. NVAL
  kClassCentreArray = 902,        // R  max(NCL, 1): histogram class centres [series unit]
  kDensityWorkArray = 903,        // R  903, 904, 905: densities of sampling points, minima, maxima
  kCumulativeWorkArray = 906,     // R  906, 907, 908: their cumulative distributions
  kSpectrumFrequencyArray = 909,  // R  NVAL/2 + 1 for a spectrum, else 1: frequencies [rad/T]
  kSpectrumDensityArray = 910,    // R  as 909: one-sided spectral densities
  kSeriesScratchArray = 911,      // R  3 NVAL: derivation, filtering and peak search
  kDoubleScratchArray = 918,      // D  NVAL
};
// Slots 900 to 911, zeroed when the work arrays are released.
inline constexpr int32_t kWorkArraySlots = 12;
inline void clear_work_array_slots(int32_t* ipdms) {
  for (int32_t n = kFirstWorkArray; n < kFirstWorkArray + kWorkArraySlots; ++n) ipdms[n - 1] = 0;
}

// Arrays 902 to 906 (one DEFAL5), classes reals each, for `routine`'s trace: false on a failure.
bool allocate_class_arrays(int32_t* mcm, int32_t* ipdms, int32_t classes, FCStr routine,
                           int32_t lpu, int32_t& ierr);

// The analysis work arrays of one analysis, their start indices in their slots of ipdms. IERR -1
// with the trace "TSALOC" and the failing array.
void TSALOC(int32_t* mcm, int32_t* ipdms, int32_t steps_per_block, int32_t nchan, int32_t ncl,
            int32_t iout, int32_t nval, const TestPrintSelection& tp, int32_t lpu, int32_t& ierr);

// Turns the columns x, y, z, roll, pitch, yaw (n values each, leading dimension n) into the
// global position of the point p (body axes) on the body; with bit 0 of xy_motion, column 1 then
// holds the horizontal distance of the point from (ref[0], ref[1]) and columns 2 and 3 its x and
// y components.
void TRANSF(float* x, const float* p, const float* ref, int32_t n, int32_t xy_motion,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr);

}  // namespace vork

namespace vork {

// Whether a channel of ChannelKind `kind` has anything to analyse: always for the pregenerated
// kinds, otherwise only when the stored result range spans more than one step.
inline bool CHECK_ANALYSIS_RANGE(int32_t first_stored, int32_t last_stored, int32_t kind) {
  return read_at_block_start(kind) || last_stored - first_stored + 1 > 1;
}

}  // namespace vork
