/*
 * Brings one stored channel from the time series file into a caller's array. ANALYS2 drives the
 * steps in order: RIDCHA2 locates the channel, the range is checked, TSALO2 allocates work arrays,
 * TSFARR reads the steps into them, PPTSCA2 converts units in place, and the result is copied out
 * before the arrays are released. The arrays are reached through the start positions kept in
 * ex.ipdms. A negative ierr stops the sequence at the step that failed.
 */
#include "programs/wuxter/stored_series_fetch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/allocation.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/dp_controller_types.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/database.h"

namespace vork {

using namespace response_kinds;

namespace {

// Degrees per radian with the 4-byte pi of the stored angles.

int32_t level_of(const TestPrintSelection& tp, FCStr name, int32_t lpu) {
  // Without any selected names the level is 0 and IPRINT is not called.
  int32_t status = 0;
  return tp.nrpri > 0 ? IPRINT(tp.nrpri, tp.names, tp.levels, name, lpu, status) : 0;
}

void scale(float* v, int32_t n, float f) {
  for (int32_t i = 0; i < n; ++i) v[i] *= f;
}

}  // namespace

// Both ends of the computed range are included: start 5 and stop 104 give first 5 and count 100. A
// start below 1 selects all steps from 1.
void stored_step_range(const ExportRun& ex, int32_t& first, int32_t& count) {
  const int32_t* calc = ex.ints(kCalcIntArray);
  const int32_t k0 = calc[kIstart - 1], klast = calc[kIstop - 1];
  if (k0 >= 1) {
    first = k0;
    count = klast - k0 + 1;
  } else {
    first = 1;
    count = ex.ints(kSimIntArray)[kNt - 1];
  }
}

// Checks body, kind and ordinal in that order, and the first failure writes its message and
// returns. ch then holds the requested numbers but array 0, so it must not be used for a read.
void RIDCHA2(int32_t body, int32_t iresp, int32_t ichan, const ExportRun& ex, StoredChannel& ch,
             int32_t& ierr) {
  ierr = 0;
  const int32_t lpu = ex.lpu();
  const int32_t nb = ex.ints(kKeyArray)[kNbdy - 1];
  const int32_t h = ex.ints(kCalcIntArray)[kNresp - 1];
  ch = StoredChannel{};
  ch.body = body;
  ch.iresp = iresp;
  ch.ichan = ichan;
  // Number nb + 1 is accepted besides the bodies; PPTSCA2 names it "Origo". For other numbers the
  // loop below does not run, so the table is not indexed out of range and the total stays 0.
  const bool known = body >= 1 && body <= nb + 1;
  const StoredChannelTable<const int32_t> stored(ex.ints(kStoredChannelArray), h);
  int64_t total = 0;
  for (int32_t k = 1; known && k <= kResponseKinds; ++k) total += stored.count(k, body);
  if (total <= 0) {
    fio::put(lpu, " *** ERROR INPUT, NO RESPONSE STORED FOR THIS BODY");
    ierr = -1;
    return;
  }
  const int32_t count = iresp >= 1 && iresp <= kResponseKinds ? stored.count(iresp, body) : 0;
  if (count <= 0) {
    fio::put(lpu, " *** given response type not stored for this body");
    ierr = -1;
    return;
  }
  // Every series of the directory names a stored ordinal; the point motions of the output
  // program's dialogue (ordinals 7 and 8 of the motion kinds) are not offered by the export.
  if (ichan < 1 || ichan > count) {
    fio::Rec r;
    r.A(" *** ERROR INPUT, channel").I(ichan, 5).A(" is not stored, the response has")
        .I(count, 5).A(" channels");
    fio::put(lpu, r);
    ierr = -1;
    return;
  }
  // Arrays of one kind and body are numbered in sequence: with the first at 41, ordinal 3 is array
  // 43. The same number indexes the channel codes.
  ch.array = stored.first(iresp, body) + ichan - 1;
  ch.code = ex.ints(kChannelCodeArray)[ch.array - 1];
  ch.derivative = iresp == kGlobalAccelerationKind ? 2 : iresp == kLocalVelocityKind ? 1 : 0;
}

void TSALO2(int32_t* mcm, int32_t* ipdms, int32_t steps_per_block, int32_t nchan, int32_t ncl,
            int32_t nval, const TestPrintSelection& tp, int32_t lpu, int32_t& ierr) {
  const int32_t level = level_of(tp, "TSALO2", lpu);
  TestPrintScope scope("TSALO2", level, lpu);
  ierr = 0;
  const int32_t wr = GET_INSTALL_PARAM(kRealWordsParam);
  const int32_t classes = std::max(ncl, 1);
  // Allocates array n and records its start in slot n - 1. Callers stop at the first false, so
  // later arrays are not requested after a failure.
  const auto one = [&](int32_t n, int32_t elements) {
    int32_t start = 0;
    DEFAL1(mcm, n, elements, wr, start, n, ierr);
    if (traced_error_exit(ierr < 0, "TSALO2", n, lpu, ierr)) return false;
    ierr = 0;
    ipdms[n - 1] = start;
    return true;
  };
  // Each channel gets one element more than its steps: 1000 steps of one channel take 1001.
  if (!one(kBlockWorkArray, steps_per_block) || !one(kSeriesWorkArray, (nval + 1) * nchan)) return;
  if (!allocate_class_arrays(mcm, ipdms, classes, "TSALO2", lpu, ierr)) return;
  if (!one(kCumulativeWorkArray + 1, classes) || !one(kCumulativeWorkArray + 2, classes) ||
      !one(kSpectrumFrequencyArray, 1) || !one(kSpectrumDensityArray, 1))
    return;
  if (level >= 2) DUMP_INT_ARRAY("IPDMS", ipdms + kFirstWorkArray - 1, 20, lpu, ierr);
}

// Call it once per fetch, since a second call would scale the values again. Scaling comes before
// the CHANID lookup, so when that fails the values are already converted but the texts are not
// set.
void PPTSCA2(const StoredChannel& ch, const ExportRun& ex, float* values, int32_t n, FStr text,
             FStr unit, FStr body_name, FStr description, int32_t& ierr) {
  ierr = 0;
  const int32_t c = ch.code;
  // The last digit of the code is the component: code 26 gives 6.
  const int32_t comp = c % 10;
  if (ch.iresp == kDpEstimatorKind) {
    const int32_t* ikey = ex.ints(kKeyArray);
    const int32_t* bodyrec = ex.ints(kIkbdy) + int64_t{ch.body - 1} * ikey[kNikbdy - 1];
    const int32_t* dp = ex.ints(kKdyn);
    // The body record is read only for real bodies, as nb + 1 lies past the last one.
    const int32_t v = ch.body <= ikey[kNbdy - 1] ? bodyrec[kPositioningIntStart - 1] : 0;
    const int32_t type = dp && v >= 0 ? dp[v] : 0;
    // Which codes hold angles depends on the controller type, so codes of other types stay as
    // stored.
    if (type == kPidController && (c == 7 || c == 8 || c == 9 || c == 12)) scale(values, n, kDegreesPerRadian);
    if (type == kKalmanFilter) {
      if (c == 3 || c == 6 || c == 12 || c == 15 || c == 21 || c == 24)
        scale(values, n, kDegreesPerRadian);
      // Divides by two pi: 6.283 radians become 1 cycle.
      if (c == 16 || c == 17 || c == 18) scale(values, n, 1.0f / kTwoPi);
    }
  } else if (ch.iresp == kThrusterKind) {
    // Code 12 is scaled, but plain code 2 is not, because its tens part is 0.
    if (c / 10 != 0 && comp == 2) scale(values, n, kDegreesPerRadian);
  } else if (ch.iresp >= kGlobalPositionKind && ch.iresp <= kTotalPositionKind) {
    // Components 4 to 6 are the rotations; 1 to 3 keep their length unit.
    if (comp >= 4 && comp <= 6) scale(values, n, kDegreesPerRadian);
  }
  char resp[40], expl[60], u[12];
  CHANID(ch.iresp, c, FStr(resp, 40), FStr(expl, 60), FStr(u, 12), ex.channel_context(), ch.body,
         ex.lpu(), ierr);
  if (ierr != 0) return;
  text.assign(FCStr(expl, 40));
  unit.assign(FCStr(u, 12));
  // Only the unit label changes here; the values are not differentiated. Components 1 to 3 get the
  // length form, the others degrees.
  if (ch.derivative > 0) {
    const bool linear = comp >= 1 && comp <= 3;
    const char* label = ch.derivative == 1 ? (linear ? "(L/T)" : "(deg/T)")
                                           : (linear ? "(L/T*T)" : "(deg/T*T)");
    CONVERT_UNIT_LABEL(unit, FCStr(std::string_view(label)));
  }
  const int32_t nb = ex.ints(kKeyArray)[kNbdy - 1];
  if (ch.body == nb + 1) {
    body_name.assign(FCStr("Origo"));
  } else {
    int32_t status = 0;
    NS_GET_ID(ch.body, body_name, 1, status);
    // A failed name lookup gives a blank name and is not an error.
    if (status != 0) body_name.fill();
  }
  const std::string t(FCStr(text).trimmed());
  const std::size_t limit = ch.derivative > 0 ? 35 : 40;
  const std::string d = std::string(FCStr(body_name).trimmed()) + " " + t.substr(0, limit) + " " +
                        std::string(FCStr(unit).trimmed());
  description.assign(FCStr(d));
}

void ANALYS2(ExportRun& ex, float* tser, int32_t capacity, int32_t body, int32_t iresp,
             int32_t ichan, int32_t /*mode*/, float& dt, int32_t& ierr) {
  ierr = 0;
  const int32_t lpu = ex.lpu();
  int32_t label = 100;
  // Captures label by reference, so the trace carries the value set last. Set label before each
  // step that can fail.
  const auto fail = [&] {
    ierr = -1;
    TRACE_ERROR_RETURN("ANALYS2", label, lpu, ierr);
  };
  const int32_t* calc = ex.ints(kCalcIntArray);
  const int32_t* kinds = ex.ints(kChannelKindArray);
  const int32_t h = calc[kNresp - 1];
  const int32_t k0 = calc[kIstart - 1], klast = calc[kIstop - 1];
  dt = ex.reals(kSimRealArray)[kDt - 1];
  const int32_t mode = kinds[kGlobalPositionKind - 1];
  int32_t first = 1, count = ex.ints(kSimIntArray)[kNt - 1];
  // A provisional range from one entry of the kind table. The test after the range check applies
  // the same limits for this channel's own kind.
  if (mode == kResultChannel && k0 > 0) {
    first = k0;
    count = klast - k0 + 1;
  }
  label = 300;
  StoredChannel ch;
  RIDCHA2(body, iresp, ichan, ex, ch, ierr);
  if (ierr < 0) return fail();
  const int32_t kind = ChannelKindTable<const int32_t>(kinds, h).kind(iresp, body);
  // This check comes before TSALO2, so a refusal leaves no work arrays to release.
  if (!CHECK_ANALYSIS_RANGE(k0, klast, kind)) {
    // A result the run never computed is refused, never shown as a series of zeros.
    fio::Rec r;
    r.A(" *** SERIES OF IBDY =").I(body, 3).A("  IRESP =").I(iresp, 3).A("  ICHANN =").I(ichan, 4)
        .A(" CANNOT BE READ:");
    for (int32_t unit : {lpu, ex.term()}) {
      fio::put(unit, r);
      fio::put(unit, k0 >= 1 ? " *** the time domain simulation computed fewer than 2 steps"
                             : " *** the time domain simulation has not been run");
    }
    label = 200;
    return fail();
  }
  if (kind == kResultChannel && k0 > 0) {
    first = k0;
    count = klast - k0 + 1;
  }
  // Holds at most 6 channels; RIDCHA2 leaves nchan at 1.
  int32_t arrays[6];
  for (int32_t j = 0; j < ch.nchan; ++j) arrays[j] = ch.array + j;
  label = 500;
  int32_t* ipdms = ex.ipdms.data();
  const int32_t steps = calc[kBlockSteps - 1];
  TSALO2(ex.iwa, ipdms, steps, ch.nchan, 1, count, ex.test_print(), lpu, ierr);
  if (ierr < 0) return fail();
  label = 600;
  // The recorded starts count from 1, hence the - 1 for the pointer.
  float* block = ex.rwa + (ipdms[kBlockWorkArray - 1] - 1);
  float* columns = ex.rwa + (ipdms[kSeriesWorkArray - 1] - 1);
  TSFARR(ch.nchan, arrays, first, count, 1, count, block, columns, steps, calc[kNstore - 1],
         ex.key, ex.ints(kTsfPointerArray), ex.test_print(), lpu, ierr);
  if (ierr < 0) return fail();
  label = 700;
  // These texts are dropped on return; the call is made for its unit conversion.
  char text[40], unit[12], name[8], description[50];
  PPTSCA2(ch, ex, columns, count, FStr(text, 40), FStr(unit, 12), FStr(name, 8),
          FStr(description, 50), ierr);
  if (ierr != 0) return fail();
  // Copies no more than the caller's capacity, and elements of tser beyond count keep their old
  // contents. It must precede the release below, which would wipe the columns.
  std::copy(columns, columns + std::min(count, capacity), tser);
  // The data base zeroes the storage it releases.
  DMS_RELEASE(ex.iwa, kFirstWorkArray);
  clear_work_array_slots(ipdms);
}

}  // namespace vork
