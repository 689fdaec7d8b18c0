/*
 * Fills the pregenerated wind velocity channels body by body. PREWIN checks the work size,
 * collects a body's method, spectrum type, area and height from the workspace tables and passes
 * them to WINFFT, which imports or synthesises the series and stores it. The bodies share one work
 * array, so a series must be stored before the next is made. The seed base and the usable sample
 * count also carry over from body to body; the count returns to the parameters after the last one.
 */
#include "programs/ruvota/waves/wind_pregeneration.h"

#include <algorithm>
#include <string>

#include "core/trace.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/ruvota/waves/imported_series.h"
#include "programs/ruvota/waves/wind_series.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Response kinds of the channel tables: the wind velocity (1) and the wind force (13), whose
// first method word is the wind velocity method.
using response_kinds::kWindVelocityKind;
using response_kinds::kWindForceKind;
// Word 5 of a wind-condition record (array 69): the wind spectrum type.
// The wind area and height of a body with a wind turbine.
constexpr float kTurbineWindArea = 200.0f;

struct WindBody {
  const WorkspaceArrays& a;
  int32_t* key;
  int32_t lpu;
};

// One body: the series from a file or synthesised, then stored as its wind velocity channels.
void WINFFT(const WindBody& w, const BodyWindInput& in, int32_t first_array, int32_t& ntmax,
            float* work, int32_t& ierr) {
  int32_t label = 0;
  // A negative status becomes -1 here, while zero and positive ones let the body go on.
  const auto failed = [&](int32_t l) {
    if (ierr >= 0) return false;
    ierr = -1;
    TRACE_ERROR_RETURN("WINFFT", l, w.lpu, ierr);
    return true;
  };
  const int32_t nt = in.nt;
  float* series = work;
  // With nt = 1024 the weights start at real 1026 and the phases and spectrum at 1538, ending at
  // 2562, the size PREWIN asks for.
  float* weights = work + nt + 2;
  float* phase_spec = work + nt + nt / 2 + 2;
  const int32_t* cip = w.a.ints(kCalcIntArray);
  int32_t* mfp = w.a.ints(kTsfPointerArray);
  const auto store = [&](int32_t array, const float* s, int32_t l) {
    ARRTSF(array, s, cip, mfp, w.key, w.lpu, ierr);
    return !failed(l);
  };
  ierr = 0;
  const std::string question = "Read wind series at " + std::string(in.name.view()) + " from file?";
  if (ask_yes_no(FCStr(question), 0)) {
    label = 70;
    int32_t count = ntmax;
    IMPWIN(in.name, in.components, in.rec, series, phase_spec, nt, in.dt, count, w.lpu, ierr);
    if (failed(label)) return;
    // After "DROP" nothing was read: the wind is synthesised as without a file.
    if (count > 0) {
      // An imported series can lower the count but not raise it, so the shortest one decides.
      ntmax = std::min(ntmax, count);
      if (!store(first_array, series, 1000)) return;
      if (in.components == 2) store(first_array + 1, phase_spec, 2000);
      return;
    }
  }
  WindLines lines;
  bool made = false;
  wind_along_series(in, series, weights, phase_spec, lines, made, w.lpu, ierr);
  // wind_along_series has already written its trace, so the status is passed on without another.
  if (ierr < 0) {
    ierr = -1;
    return;
  }
  if (!made) return;  // the wind module's spectrum types make no series here
  if (!store(first_array, series, 1000)) return;
  if (in.components != 2) return;
  // The across series overwrites the along series, which is why that one was stored first;
  // `weights` and `lines` must still be as wind_along_series left them.
  wind_across_series(in, lines, series, weights, phase_spec, w.lpu, ierr);
  if (ierr < 0) return;
  store(first_array + 1, series, 2000);
}

}  // namespace

void PREWIN(int32_t* iwa, int32_t* ipdms, int32_t* key, float* work, int32_t nwork, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  const WorkspaceArrays a{iwa, ipdms};
  const KeyData<int32_t> ikey = a.key();
  SimIntParams<int32_t> sip(a.ints(kSimIntArray));
  const int32_t nt = sip[kNt];
  const int64_t required = int64_t{nt} / 2 + 2 * int64_t{nt} + 2;
  if (nwork < required) {
    fio::Rec r;
    r.A("Required dimension of working array :").I(required, 10);
    fio::put(lpu, r);
    r.clear().A("Actual dimension                    :").I(nwork, 10);
    fio::put(lpu, r);
    traced_error_exit(true, "PREWIN", 900, lpu, ierr);
    return;
  }
  const int32_t iwind = ikey[kIwista];
  if (iwind < 1) return;
  const int32_t nresp = CalcIntParams<int32_t>(a.ints(kCalcIntArray))[kNresp];
  const ChannelKindTable<const int32_t> kinds(a.ints(kChannelKindArray), nresp);
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), nresp);
  const int32_t* methods = a.ints(kMethodArray);
  const auto method = [&](int32_t word, int32_t iresp, int32_t b) {
    // Two words per response kind, kinds within bodies: with nresp = 20, word 1 of kind 13 for
    // body 2 is at index 2 (20 + 12) = 64.
    return methods[2 * (int64_t{b - 1} * nresp + (iresp - 1)) + (word - 1)];
  };
  const float* rec = a.reals(kRwinpa) + int64_t{iwind - 1} * ikey[kWindRecordReals];
  const int32_t type =
      a.ints(kIwinpa)[(iwind - 1) * kWindConditionWords + (kWindType - 1)];
  int32_t seed = sip[kIrndwi];
  int32_t ntmax = sip[kNtmax];
  const WindBody w{a, key, lpu};
  for (int32_t b = 1; b <= ikey[kNbdy]; ++b) {
    if (kinds.kind(kWindVelocityKind, b) != kPregeneratedChannel) continue;
    BodyWindInput in;
    FText<8> name;
    int32_t st = 0;
    NS_GET_ID(b, name, 1, st);
    in.name = name;
    // The calculation method comes from the wind force entry, the number of components from the
    // second word of the wind velocity entry.
    in.method = method(1, kWindForceKind, b);
    in.type = type;
    in.components = method(2, kWindVelocityKind, b);
    in.rec = rec;
    const BodyGroupStatus<const int32_t> status(a.ints(kIrbdy), ikey[kNirbdy], b);
    if (status[kTurbineStatus] > 0) {
      in.area = kTurbineWindArea;
      in.z = a.reals(kPosini)[6 * (b - 1) + 2];
    } else {
      const BodyKeyRecord<const int32_t> k(a.ints(kIkbdy), ikey[kNikbdy], b);
      const float* coef = a.reals(kWico) + (k[kWindStart] - 1);
      in.area = coef[0];
      in.z = coef[1];
    }
    in.nt = nt;
    in.dt = a.reals(kSimRealArray)[kDt - 1];
    in.seed_base = seed;
    WINFFT(w, in, stored.first(kWindVelocityKind, b), ntmax, work, ierr);
    if (traced_error_exit(ierr < 0, "PREWIN", 1000, lpu, ierr)) return;
    // The seed words are 2 s + 1 and 2 s + 3, so base 5 uses 11 and 13 and base 7 uses 15 and 17;
    // a step of 1 would give two bodies the word 13. With another setting the bodies restart from
    // the same words.
    if (sip[kMrndwi] == 2) seed = static_cast<int32_t>(std::min<int64_t>(int64_t{seed} + 2, INT32_MAX));
  }
  sip[kNtmax] = ntmax;
}

}  // namespace vork
