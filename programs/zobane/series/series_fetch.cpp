/*
 * Joins stored series from the per-block arrays of the time series file, reserves the storage one
 * analysis needs, and converts body motion columns into the motion of a point. TSFARR allocates
 * nothing, so the block buffer and the columns, such as TSALOC reserves, must exist before it is
 * called. TRANSF works in place on six adjacent columns, so its n must equal their leading
 * dimension. Failures are reported through ierr, which the caller has to test before using the
 * results.
 */
#include "programs/zobane/series/series_fetch.h"

#include <algorithm>
#include <cmath>

#include "frame/allocation.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/time_series_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {
// With no selection the answer is 0 without a lookup, so the null default pointers of
// TestPrintSelection are not passed on to IPRINT.
int32_t level_of(const TestPrintSelection& tp, FCStr name, int32_t lpu) {
  int32_t status = 0;
  return tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, name, lpu, status) : 0;
}
}  // namespace

void TSFARR(int32_t nchan, const int32_t* arrays, int32_t istep1, int32_t nstep, int32_t inc,
            int32_t ndim, float* block, float* columns, int32_t steps_per_block,
            int32_t arrays_per_block, const int32_t* key, const int32_t* mfp,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr) {
  TestPrintScope scope("TSFARR", level_of(tp, "TSFARR", lpu), lpu);
  ierr = 0;
  const int32_t s = steps_per_block;
  // The whole range must fit the column array and the block layout before anything is read.
  if (nchan < 1 || istep1 < 1 || nstep < 1 || inc < 1 || s < 1 || arrays_per_block < 0 ||
      (nstep - 1) / inc + 1 > ndim) {
    fio::Rec r;
    r.A(" *** ERROR *** Illegal range of time steps: first step").I(istep1, 10).A(", steps")
        .I(nstep, 10).A(", increment").I(inc, 6).A(", rows").I(ndim, 10);
    fio::put(lpu, r);
    traced_error_exit(true, "TSFARR", 10, lpu, ierr);
    return;
  }
  // The sum is formed in 64 bits because a large first step plus a large count can exceed 32 bits.
  const int64_t last_step = int64_t{istep1} + nstep - 1;
  // Rounding up gives the block that holds a step counted from 1: with 100 steps per block, step
  // 100 lies in block 1 and step 101 in block 2.
  const int32_t b1 = (istep1 + s - 1) / s;
  const int32_t b2 = static_cast<int32_t>((last_step + s - 1) / s);
  const TsfPointers<const int32_t> pointers(mfp);
  for (int32_t j = 0; j < nchan; ++j) {
    float* column = columns + int64_t{j} * ndim;
    int64_t taken = 0;
    int64_t a = arrays[j] + int64_t{b1 - 1} * arrays_per_block;
    // g counts the steps before the current block, and f the steps from its start to the last
    // wanted one; both move by s per block, so that g + f stays equal to last_step.
    int64_t g = int64_t{b1 - 1} * s;
    int64_t f = last_step - g;
    for (int32_t b = b1; b <= b2; ++b) {
      // Checked for each block, since the array number grows by arrays_per_block and may pass the
      // file's array count only in a later block.
      if (a < 1 || a > key[kTsfArrayCount - 1]) {
        fio::put(lpu, " FILE TRANSFER ERROR");
        fio::Rec r;
        r.A(" FILE NO. ").I(key[kTsfUnitWord - 1], 4).A("  ARRAY NO. ").I(static_cast<int32_t>(a), 8);
        fio::put(lpu, r);
        fio::put(lpu, " IS NOT STORED ON FILE");
        traced_error_exit(true, "TSFARR", 20, lpu, ierr);
        return;
      }
      const int32_t ai = static_cast<int32_t>(a);
      GETRAR(key[kTsfUnitWord - 1], key, mfp, block, s, ai, 1, lpu, ierr);
      if (traced_error_exit(ierr != 0, "TSFARR", 30, lpu, ierr)) return;
      // k is the position, from 1, of the next wanted step in this block, and l the number of
      // steps taken here. With s = 100, istep1 = 150, nstep = 200 and inc = 30, block 2 has k = 50
      // and gives 2 values (150, 180), block 3 has k = 10 and gives 4, and block 4 has k = 30, end
      // = 49 and gives 1. An increment longer than a block can leave l = 0.
      const int64_t k = istep1 + taken * inc - g;
      const int64_t end = std::min<int64_t>(f, s);
      const int64_t l = end >= k ? (end - k) / inc + 1 : 0;
      if (l > 0) {
        // A block array shorter than the steps taken from it would hand out stale values.
        if (k + (l - 1) * inc > pointers.elements(ai)) {
          fio::Rec r;
          r.A(" *** ERROR *** Array").I(ai, 8).A(" holds").I(pointers.elements(ai), 10)
              .A(" values, fewer than the block's steps");
          fio::put(lpu, r);
          traced_error_exit(true, "TSFARR", 40, lpu, ierr);
          return;
        }
        const float* from = block + (k - 1);
        float* to = column + taken;
        if (inc == 1)
          std::copy_n(from, l, to);
        else
          for (int64_t m = 0; m < l; ++m) to[m] = from[m * inc];
        taken += l;
      }
      a += arrays_per_block;
      g += s;
      f -= s;
    }
  }
}

// Passes five adjacent slots of ipdms to one DEFAL5 call, so the class centre, density and
// cumulative array numbers must stay consecutive.
bool allocate_class_arrays(int32_t* mcm, int32_t* ipdms, int32_t classes, FCStr routine,
                           int32_t lpu, int32_t& ierr) {
  const int32_t wr = GET_INSTALL_PARAM(kRealWordsParam);
  int32_t* slot = ipdms + kClassCentreArray - 1;
  int32_t label = 0;
  DEFAL5(mcm, wr, kClassCentreArray, classes, kDensityWorkArray, classes, kDensityWorkArray + 1,
         classes, kDensityWorkArray + 2, classes, kCumulativeWorkArray, classes, slot[0], slot[1],
         slot[2], slot[3], slot[4], label, ierr);
  if (traced_error_exit(ierr < 0, routine, kClassCentreArray, lpu, ierr)) return false;
  // Only negative codes count as failure; a positive one is cleared here so that callers see 0.
  ierr = 0;
  return true;
}

void TSALOC(int32_t* mcm, int32_t* ipdms, int32_t steps_per_block, int32_t nchan, int32_t ncl,
            int32_t iout, int32_t nval, const TestPrintSelection& tp, int32_t lpu, int32_t& ierr) {
  TestPrintScope scope("TSALOC", level_of(tp, "TSALOC", lpu), lpu);
  ierr = 0;
  const int32_t wr = GET_INSTALL_PARAM(kRealWordsParam), wd = GET_INSTALL_PARAM(kDoubleWordsParam);
  const int32_t classes = std::max(ncl, 1);
  // Outside output kind 3 the spectrum arrays shrink to one element but still exist, just as zero
  // classes still give arrays of length 1.
  const int32_t spectrum = iout == 3 ? nval / 2 + 1 : 1;
  // Reserves one array and records its start only on success; the chains of calls below stop at
  // the first failure, leaving ierr set.
  const auto one = [&](int32_t n, int32_t elements, int32_t nwpe) {
    int32_t start = 0;
    DEFAL1(mcm, n, elements, nwpe, start, n, ierr);
    if (traced_error_exit(ierr < 0, "TSALOC", n, lpu, ierr)) return false;
    ierr = 0;
    ipdms[n - 1] = start;
    return true;
  };
  if (!one(kBlockWorkArray, steps_per_block, wr) ||
      !one(kSeriesWorkArray, (nval + 1) * nchan, wr))
    return;
  if (!allocate_class_arrays(mcm, ipdms, classes, "TSALOC", lpu, ierr)) return;
  if (!one(kCumulativeWorkArray + 1, classes, wr) || !one(kCumulativeWorkArray + 2, classes, wr) ||
      !one(kSpectrumFrequencyArray, spectrum, wr) || !one(kSpectrumDensityArray, spectrum, wr) ||
      !one(kSeriesScratchArray, 3 * nval, wr) || !one(kDoubleScratchArray, nval, wd))
    return;
}

void TRANSF(float* x, const float* p, const float* ref, int32_t n, int32_t xy_motion,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr) {
  TestPrintScope scope("TRANSF", level_of(tp, "TRANSF", lpu), lpu);
  ierr = 0;
  float* cx = x;
  float* cy = x + n;
  float* cz = x + 2 * int64_t{n};
  const float* angles_of[3] = {x + 3 * int64_t{n}, x + 4 * int64_t{n}, x + 5 * int64_t{n}};
  for (int32_t i = 0; i < n; ++i) {
    // The angle columns are only read, so the rotated offset of p can be added to the three
    // translation columns in place.
    const float angles[3] = {angles_of[0][i], angles_of[1][i], angles_of[2][i]};
    float r[9], v[3];
    ROT_MATRIX_FROM_ANGLES(angles, r);
    MULT_MAT3_VEC3(r, p, v);
    cx[i] += v[0];
    cy[i] += v[1];
    cz[i] += v[2];
    if (xy_motion & 1) {
      // Both differences are taken before any column is overwritten. Offsets 3 and 4 leave 5, 3
      // and 4 in columns 1 to 3, and the vertical position is lost.
      const float dx = cx[i] - ref[0], dy = cy[i] - ref[1];
      cz[i] = dy;
      cy[i] = dx;
      cx[i] = std::sqrt(dx * dx + dy * dy);
    }
  }
}

}  // namespace vork
