// The element force index and the working arrays of the static and dynamic calculation.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "frame/spectrum_codes.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "qob/database.h"
#include "sysfil/array_definition.h"
#include "sysfil/environment_readers.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/system_arrays.h"

namespace vork {

namespace {

// Force-calculation work of a wave condition in use.
constexpr int64_t kWaveWork = 2000;

using sysfil::ElementWords;
constexpr ElementWords I = sysfil::kOneWord;
constexpr ElementWords R = sysfil::kOneWord;
constexpr ElementWords D = sysfil::kTwoWords;

}  // namespace

void BUILD_ELEMENT_FORCE_INDEX(int32_t* index, int32_t nikbdy, const int32_t* ikbdy, int32_t nbdy,
                               int32_t& total) {
  int64_t start = 1;
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
    const ElementForceIndex<int32_t> entry(index, ib);
    entry[kCouplingElements] = body[kAttachedCouplings];
    entry[kPositioningElementsOfBody] = body[kPositioningElements];
    entry[kThrusterElements] = body[kThrusterCount];
    entry[kGeneralLineElements] = body[kGeneralLineEnds];
    entry[kSpecForceElements] = body[kSpecForceCount];
    entry[kExtForceElements] = body[kExtForceCount];
    entry[kForceRecordStart] = static_cast<int32_t>(
        std::min<int64_t>(start, std::numeric_limits<int32_t>::max()));
    int64_t elements = 0;
    for (ForceIndexWord w = kCouplingElements; w <= kExtForceElements;
         w = static_cast<ForceIndexWord>(w + 1))
      elements += entry[w];
    start += kElementForceReals * elements;
  }
  total = static_cast<int32_t>(std::min<int64_t>(start - 1, std::numeric_limits<int32_t>::max()));
}

void DMSDYNSTA(int32_t* iwa, int32_t* ipdms, int32_t nrpri, const FCStr* names,
               const int32_t* levels, int32_t* ikey, int32_t nikbdy, const int32_t* ikbdy,
               int32_t nirbdy, const int32_t* irbdy, const int32_t* iirwav, int32_t lpu,
               int32_t& ierr) {
  int32_t status = 0;
  const int32_t level = IPRINT(nrpri, names, levels, "DMSDYNSTA", lpu, status);
  if (level > 0) TRACE_ENTER("DMSDYNSTA", lpu);
  if (level > 1) DUMP_INT_ARRAY("IKEY  ", ikey, 100, lpu, status);
  ierr = 0;
  const KeyData<int32_t> key(ikey);
  const int32_t nbdy = key.bodies();

  // The direction counts of the wind and current coefficient tables.
  int64_t directions = 0;
  // Second-order wave-force data: their largest direction and frequency counts, of the drift
  // tables and of the QTFs whose diagonal gives a body without a drift table its mean drift.
  int32_t second_order = 0;
  int64_t d2 = 0, f2 = 0;
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
    const BodyGroupStatus<const int32_t> status(irbdy, nirbdy, ib);
    directions = std::max<int64_t>(
        {directions, body[kWindDirs], body[kLinCurrentDirs], body[kQuadCurrentDirs]});
    const bool from_qtf = mean_drift_from_qtf(body, status);
    if (status[kDriftForceStatus] > 0 || from_qtf) {
      second_order = 1;
      d2 = std::max<int64_t>(d2, body[from_qtf ? kQtfDirections : kDriftForceDirs]);
      f2 = std::max<int64_t>(f2, body[from_qtf ? kQtfFreqs : kDriftForceFreqs]);
    }
    // The statics take the mean of Newman's drift damping by the same integration, over its
    // tables with a frequency added at either end (forces/drift_forces.h).
    if (status[kDriftDampingStatus] == kNewmanDamping) {
      d2 = std::max<int64_t>(d2, body[kDriftDamping2Dirs]);
      f2 = std::max<int64_t>(f2, int64_t{body[kDriftDamping2Freqs]} + 2);
    }
  }
  key[kSecondOrderFlag] = second_order;

  int64_t work = std::max<int64_t>({2 * int64_t{key[kForceWorkHalfBound]}, 2 * directions, 1});
  if (key[kIrew] >= 1) {
    work = kWaveWork;
  } else if (key[kIirw] > 0) {
    work = kWaveWork;
    if (second_order == 1) {
      const int32_t* wave = iirwav + int64_t{kIrregularWaveRecordWords} * (key[kIirw] - 1);
      work = kWaveWork + 5 * std::max<int64_t>(d2, wave[kWindSeaDirections - 1]);
      if (wave[kWindSeaSpectrum - 1] < kSpectrumNumeric) work += f2;
      work = std::max<int64_t>(work, 1);
    }
  }
  key[kForceWorkSize] =
      static_cast<int32_t>(std::min<int64_t>(work, std::numeric_limits<int32_t>::max()));

  const int64_t n = nbdy;
  const int64_t force_work =
      std::max<int64_t>({work, 30 * int64_t{key[kMaxthr]}, 15 * int64_t{key[kMaxelm]}});
  struct WorkArray {
    int32_t number;
    ElementWords words;
    int64_t size;
  };
  // The contents of these arrays belong to the calculation; only numbers, types and sizes are
  // fixed here. None is raised to one element. The body state and its transforms (661, 664 to
  // 667, 684, 715, 721, 722) are double precision, the auxiliary-axis flags (724) integers.
  const WorkArray arrays[] = {
      {661, D, kStateWords * n},  {662, R, kMassModelWords * n},
      {664, D, 9 * n},  {665, D, 18 * n},
      {666, D, 6 * n},   {667, D, 6 * n},   {715, D, 6 * n},   {672, R, force_work},
      {673, R, 12 * n},
      {677, D, second_order == 1 ? 18 * n : 18},
      {86, R, 6 * n},    {682, R, key[kNixsto]}, {683, R, 11 * int64_t{key[kNcpl]}},
      {684, D, 12 * n},  {650, R, 25},      {657, R, 20},     {721, D, 12 * n},
      {722, D, 9 * n},   {724, I, n},       {785, R, 1},
      {100, R, 18 * n + kMassModelWords * n * n},
  };
  for (const WorkArray& a : arrays) {
    sysfil::define_system_array(iwa, ipdms, a.number, a.size, 0, a.words, "DMSDYNSTA", a.number,
                                lpu, ierr);
    if (ierr != 0) {
      if (level > 0) TRACE_LEAVE("DMSDYNSTA", lpu);
      return;
    }
  }
  if (level > 0) TRACE_LEAVE("DMSDYNSTA", lpu);
  if (level > 1) DUMP_INT_ARRAY("IPDMS ", ipdms, 100, lpu, status);
  if (level > 2) DMS_PRINT(iwa, 3000);
}

}  // namespace vork
