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

// The work arrays 900 to 911 and 918 of one analysis, their start indices in slots 900 to 918 of
// ipdms (slot n is ipdms[n - 1]). IERR -1 with the trace "TSALOC" and the failing array.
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
