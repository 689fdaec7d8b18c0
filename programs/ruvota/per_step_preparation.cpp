#include "programs/ruvota/per_step_preparation.h"

#include <algorithm>

#include "dynamics/euler_step.h"
#include "dynamics/mass_model.h"
#include "environment/current.h"
#include "forces/dp_administration.h"
#include "forces/force_sums.h"
#include "forces/module/force_module.h"
#include "forces/upward_calls.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/integration_preparation.h"
#include "programs/ruvota/integrators.h"
#include "programs/ruvota/waves/state_space_wind.h"
#include "programs/ruvota/waves/time_domain_waves.h"
#include "qob/workspace.h"
#include "sysfil/dp_system.h"

namespace vork {

namespace {

// Where the point sets of the interface points are named.
constexpr int32_t kExtForcePointSetWord = 4;   // external-force record (array 47)
constexpr int32_t kCouplingPointSetWord = 25;  // coupling record (array 53)
constexpr int32_t kExtForceRecordWords = 10;   // of array 47, by the external-force reader
// The DP estimator outputs.
using response_kinds::kDpEstimatorKind;

struct Arrays : WorkspaceArrays {
  KeyData<const int32_t> k() const { return KeyData<const int32_t>(ints(kKeyArray)); }
  BodyKeyRecord<const int32_t> body(int32_t b) const {
    return BodyKeyRecord<const int32_t>(ints(kIkbdy), k()[kNikbdy], b);
  }
  BodyGroupStatus<const int32_t> status(int32_t b) const {
    return BodyGroupStatus<const int32_t>(ints(kIrbdy), k()[kNirbdy], b);
  }
};

// The current at every row of point set `set` (rows A37(set) .. A37(set + 1) - 1), from the
// positions of the force module's point table into its velocity rows.
bool current_at_set(const Arrays& a, int32_t set, float t, bool current, int32_t lpu,
                    int32_t& ierr) {
  if (set <= 0 || set > a.k()[kUserLibraryCount] || !a.present(kLibraryStartArray)) return true;
  const int32_t* starts = a.ints(kLibraryStartArray);
  ForceModuleArrays& fm = force_module();
  for (int32_t row = starts[set - 1]; row < starts[set]; ++row) {
    if (row < 1 || row > fm.nm) continue;
    const float* p = fm.point_a.data() + 3 * (row - 1);
    float* v = fm.point_b.data() + 3 * (row - 1);
    if (!current) {
      v[0] = v[1] = v[2] = 0.0f;
      continue;
    }
    int32_t status = 0;
    GET_CURRENT(p[0], p[1], p[2], t, v[0], v[1], v[2], status);
    if (status < 0) {
      char l1[80], l2[80];
      CURMOD_ERRTXT(FStr(l1, 80), FStr(l2, 80), status);
      fio::blank(lpu);
      fio::put(lpu, "     " + std::string(FCStr(l1, 80).trimmed()));
      fio::put(lpu, "     " + std::string(FCStr(l2, 80).trimmed()));
      ierr = status;
      return false;
    }
  }
  return true;
}

bool interface_currents(const Arrays& a, float t, int32_t lpu, int32_t& ierr, int32_t& label) {
  const auto key = a.k();
  const bool current = key[kIcusta] > 0;
  const int32_t nb = key[kNbdy];
  for (int32_t b = 1; b <= nb; ++b) {
    const auto body = a.body(b);
    const auto st = a.status(b);
    // Both point sets are words of the body's DP record: a body without one (a moored body
    // whose positioning is its lines) has no interface points there.
    const DpRecord<const int32_t, const float> dp = dp_record(a, b);
    label = 1010;
    if (dp && !current_at_set(a, dp[kDpControllerLibrary], t, current, lpu, ierr))
      return false;
    label = 1020;
    if (dp && st[kPositioningStatus] == 1 &&
        !current_at_set(a, dp[kDpReferenceLibrary], t, current, lpu, ierr))
      return false;
    label = 1030;
    if (st[kExtForceStatus] == 1 && body[kExtForceCount] > 0 && a.present(kKxfo)) {
      const int32_t base = key.ext_force_base();
      for (int32_t j = 1; j <= body[kExtForceCount]; ++j) {
        const int32_t at = body.data()[base + j - 1];
        if (at <= 0) continue;
        const int32_t set = a.ints(kKxfo)[at - 1 + kExtForcePointSetWord - 1];
        if (!current_at_set(a, set, t, current, lpu, ierr)) return false;
      }
    }
  }
  label = 1040;
  const int32_t ncpl = key[kNcpl], lrec = key[kNikcpl];
  for (int32_t c = 0; c < ncpl && a.present(kKcpl); ++c) {
    const int32_t* rec = a.ints(kKcpl) + int64_t{lrec} * c;
    if (rec[kCouplingType - 1] == kExternalCoupling &&
        !current_at_set(a, rec[kCouplingPointSetWord - 1], t, current, lpu, ierr))
      return false;
  }
  label = 1050;
  const int32_t n157 = key[kCouplingPointCount], l157 = key[kNikcpt];
  for (int32_t e = 0; e < n157 && a.present(kCouplingPointArray); ++e) {
    const int32_t* rec = a.ints(kCouplingPointArray) + int64_t{l157} * e;
    if (rec[kPointCompensator - 1] == kLibraryCompensator &&
        !current_at_set(a, rec[kPointLibrary - 1], t, current, lpu, ierr))
      return false;
  }
  return true;
}

// The wave loads of one evaluation computed in the time domain (wave methods 2 and 3 by WTDRES,
// 4 by WTDVIS) into block row `row` at time t, their arrays taken from the work space.
void time_domain_wave_loads(int32_t method, int32_t* iw, const int32_t* ipdms, int32_t row,
                            double t, int32_t lpu, int32_t& ierr) {
  const Arrays a{{iw, ipdms}};
  const auto key = a.k();
  float* rw = reinterpret_cast<float*>(iw);
  const int32_t* calc = a.ints(kCalcIntArray);
  const int32_t nresp = calc[kNresp - 1];
  const auto r = [&](int32_t n) { return a.reals_or_first(n); };
  // The component arrays (770 to 774, 779, 787, 788) are complex.
  const auto c = [&](int32_t n) { return a.complexes_or_first(n); };
  if (method == 4) {
    WTDVIS(iw, rw, rw, reinterpret_cast<double*>(iw), ipdms, a.ints(kKeyArray),
           a.reals(kConstantArray), row, t, key[kNikbdy], key[kNirbdy], a.ints(kIkbdy),
           a.ints_or_first(kIrbdy), a.ints(kSimIntArray), calc, nresp, a.ints(kMethodArray),
           a.ints(kChannelKindArray), a.ints(kStoredChannelArray), a.ints_or_first(kChannelCodeArray),
           a.doubles(kBodyStateArray), r(kF1tr), r(kR1tr), r(kWadr), a.ints_or_first(kKdhf),
           r(kRdhf), r(kRqtf), r(kWadd2), r(kQtfColumns), r(kPatchWaveNumberXArray),
           r(kPatchWaveNumberYArray), r(kPatchComponentDirectionsArray),
           c(kPatchComponentAmplitudesArray), c(kWindSeaLocalAmplitudesArray),
           c(kWindSeaStepAmplitudesArray), r(kPatchRelativeDirectionsArray),
           r(kPatchComponentFrequenciesArray), c(kWaveWorkAArray), c(kWaveWorkBArray),
           c(kWaveWorkCArray), r(kBlockBufferArray), lpu, ierr);
    return;
  }
  WTDRES(iw, rw, rw, ipdms, a.ints(kKeyArray), a.reals(kConstantArray), row, t, key[kNikbdy],
         a.ints(kIkbdy), a.ints_or_first(kIirwav), a.ints_or_first(kIrewav), r(kRrewav),
         a.ints(kSimIntArray), calc, nresp, a.ints(kMethodArray), a.ints(kChannelKindArray),
         a.ints(kStoredChannelArray), a.ints_or_first(kChannelCodeArray),
         a.doubles(kBodyStateArray), r(kF1tr), r(kR1tr), r(kWadr), a.ints_or_first(kKdhf),
         r(kRdhf), r(kWadd2), r(kWindSeaDirArray), r(kSwellDirArray), r(kCosineFrequencyArray),
         r(kWindSeaCosineArray), r(kSwellCosineArray), c(kWindSeaLocalAmplitudesArray),
         c(kSwellLocalAmplitudesArray), c(kWaveWorkAArray), c(kWaveWorkBArray), c(kWaveWorkCArray),
         c(kWindSeaStepAmplitudesArray), c(kSwellStepAmplitudesArray), r(kWindSeaWaveNumbersArray),
         r(kSwellWaveNumbersArray), r(kRegularWaveFrequenciesArray), r(kBlockBufferArray), lpu,
         ierr);
}

}  // namespace

TimeDomainRun& time_domain_run() { return rt().state<TimeDomainRun>(); }

int32_t wave_load_evaluations(int32_t nextra, bool end_evaluations, int32_t k, int32_t g,
                              bool first_of_run) {
  if (nextra == 1 && !end_evaluations) return 1;
  // A run that starts inside a block evaluates its first step as a block's first, so that the
  // rows the force interpolation reads around it are computed; never beyond the block.
  if (k == 1 || first_of_run) return std::min(3, g - k + 1);
  return k == g ? 1 : 2;
}

void VORKDP(int32_t m, int32_t k, int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  const Arrays a{{iw, ipdms}};
  const auto key = a.k();
  const int32_t nb = key[kNbdy];
  TimeDomainRun& run = time_domain_run();
  const double* state = a.doubles(kBodyStateArray);
  const double* gamma = a.doubles(kGammaArray);
  const float dt = a.reals(kSimRealArray)[kDt - 1];
  const int32_t nresp = a.ints(kCalcIntArray)[kNresp - 1];
  const int32_t rows = a.ints(kCalcIntArray)[kBlockSteps - 1];
  const int32_t nfkind = key[kNfoknd];
  for (int32_t b = 1; b <= nb; ++b) {
    const auto body = a.body(b);
    // A body's DP system acts whatever else holds the body: the gate is its DP record alone,
    // not its positioning elements (a vessel on DP only has none).
    // The DP records from their first words, as DYNPOS reads them.
    const DpRecord<int32_t, float> dp = dp_record(a, b);
    if (!dp) continue;
    const int32_t type = dp.type();
    if (type == kZedpController || type < kPidController || type > kVelocityController) continue;
    float s[12], g[9], rs[12], rg[9];
    const int32_t ref = dp.reference_body(b);
    for (int32_t i = 0; i < 12; ++i) {
      s[i] = static_cast<float>(state[kStateWords * (b - 1) + i]);
      rs[i] = static_cast<float>(state[kStateWords * (ref - 1) + i]);
    }
    for (int32_t i = 0; i < 9; ++i) {
      g[i] = static_cast<float>(gamma[9 * (b - 1) + i]);
      rg[i] = static_cast<float>(gamma[9 * (ref - 1) + i]);
    }
    // The wind, positioning and coupling forces of the last evaluation, from the kind store.
    const int32_t slots[3] = {kWindSlot, kPositioningSlot, kCouplingSlot};
    for (int32_t q = 0; q < 3; ++q) {
      const double* f = a.present(kBodyForceArray)
                            ? force_sum::slot(a.doubles(kBodyForceArray), nfkind, b, slots[q])
                            : nullptr;
      for (int32_t i = 0; i < 6; ++i) run.dp_input[q][i] = f ? static_cast<float>(f[i]) : 0.0f;
    }
    float* block = a.reals(kDpBlockArray) + (a.ints(kDpBlockStartArray)[b - 1] - 1);
    const int32_t* kthr_ptr = body.data() + (key.section_c_start() - 1);
    const int32_t* rthr_ptr = body.data() + (key.section_d_start() - 1);
    int32_t count = 0, first = 0;
    // The point sets of the user libraries: an external controller receives the positions and
    // currents of its interface points from them.
    const int32_t* point_sets =
        a.present(kLibraryStartArray) ? a.ints(kLibraryStartArray) : nullptr;
    DYNPOS(iw, reinterpret_cast<float*>(iw), reinterpret_cast<double*>(iw), ipdms, key.data(),
           point_sets, b, dt, m, key[kHlaFlag], dp.ints(), dp.reals(), s, g, rs, rg,
           run.guidance.data() + kGuidanceWords * (b - 1), run.waypoints.data(), run.dp_input[0], run.dp_input[1],
           run.dp_input[2], 1, kDynamicForceModule, block, a.ints_or_first(kKthr),
           a.reals_or_first(kRthr), kthr_ptr, rthr_ptr, body[kThrusterCount],
           2 * std::max(key[kMaxthr], 0), run.dp_work.data(), count, first, lpu, ierr);
    if (traced_error_exit(ierr < 0, "VORKDP", 100, lpu, ierr)) return;
    if (count > 0) {
      int32_t codes[64];
      const int32_t n = std::min(count, 64);
      for (int32_t i = 0; i < n; ++i) codes[i] = i + 1;
      EXCHANGE_RESULT_VALUES(kResultStore, block + (kDpwController - 1) + first - 1, n, codes,
                             kDpEstimatorKind, b, k, rows, a.ints(kStoredChannelArray),
                             a.ints(kChannelCodeArray), nresp, a.reals(kBlockBufferArray), lpu,
                             ierr);
      if (traced_error_exit(ierr < 0, "VORKDP", 200, lpu, ierr)) return;
    }
  }
}

void VORK_PRE_STEP(int32_t m, int32_t nextra, int32_t k, int32_t g, double dt, double t,
                   bool first_of_run, int32_t* iw, const int32_t* ipdms, int32_t lpu,
                   int32_t& ierr) {
  const Arrays a{{iw, ipdms}};
  const auto key = a.k();
  int32_t* sim = a.ints(kSimIntArray);
  int32_t label = 1010;
  const auto fail = [&](int32_t at) {
    ierr = -1;
    TRACE_ERROR_RETURN("VORK_PRE_STEP", at, lpu, ierr);
  };
  if (!interface_currents(a, static_cast<float>(t), lpu, ierr, label)) return fail(label);
  if (sim[kMetwin - 1] == kStateSpaceWind) {
    WINTD(iw, ipdms, k, sim[kWindRandomState - 1], lpu, ierr);
    if (ierr < 0) return fail(200);
  }
  if (key[kZedpFlag] == 1) {
    time_domain_run().zedp_row = k;
    ZEDPCO(time_domain_run().zedp, m, lpu, ierr);
    if (ierr < 0) return fail(300);
  }
  if (key[kDpControllerFlag] == 1) {
    VORKDP(m, k, iw, ipdms, lpu, ierr);
    if (ierr < 0) return fail(500);
  }
  const int32_t method = sim[kMetwav - 1];
  if (method >= 2 && method <= 4) {
    // The force sum reads the loads of the step's end at the integrator's evaluations there.
    const CalcIntParams<const int32_t> calc(a.ints(kCalcIntArray));
    const bool ends = calc[kIntmet] == kRungeKuttaMethod ||
                      (calc[kIntmet] == kNewmarkMethod && calc[kNiter] > 0);
    const int32_t n = wave_load_evaluations(nextra, ends, k, g, first_of_run);
    for (int32_t j = 0; j < n; ++j) {
      const int32_t row = k + j;
      const double tj = (m - 1 + j) * dt;
      time_domain_wave_loads(method, iw, ipdms, row, tj, lpu, ierr);
      if (ierr < 0) return fail(600);
    }
  }
}

}  // namespace vork
