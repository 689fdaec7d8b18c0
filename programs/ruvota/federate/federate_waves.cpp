// The wave fields the time-domain federate exports (incident wave patches, the long-crested
// wave, the diffracted waves of the bodies) and the calls of the user force libraries that take
// part in the federation.
//
// The sea comes as the visualisation draws it (VisWaves of the drawn model: the patch grids of
// wave method 4, the long-crested series of methods 1 to 3, with the generation's own component
// count). A body's diffracted-wave export (arrays 155 and 156) makes it the master of a patch
// object, whose elevations z1 .. zk the workers write, or a worker that writes its own part zm
// after every step from the stored diffracted-wave elevations of the step.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cosim/visualisation_model.h"
#include "forces/external_forces.h"
#include "forces/module/force_module.h"
#include "forces/result_exchange.h"
#include "core/trace.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/federate/federate_startup.h"
#include "sysfil/environment_readers.h"

namespace vork {

bool diffracted_wave_export(const FederateModel& m) {
  return m.arrays().present(kDiffExportInts) && m.arrays().present(kDiffExportReals);
}

namespace {

constexpr int32_t kPatchWaveMethod = 4;       // the sea of two incident-wave patches
using response_kinds::kDiffractedWaveKind;  // result kind of the diffracted-wave elevations
constexpr int32_t kElevationComponent = 7;    // its component code 10 k + 7: point k's elevation
// Beyond this magnitude [rad] the sine and cosine instruction refuses its argument; the patch
// is then laid along the body's axes.
constexpr double kTrigRange = 9.2233720368547758e18;

// The per-step arrays of the diffracted-wave exchange, sized at the start values to the largest
// part of any body, so that a step allocates nothing.
struct DiffractedWaveExchange {
  std::vector<float> elevation;  // one part's elevations [L]
  std::vector<int32_t> codes;    // their result codes
};
DiffractedWaveExchange& exchange() { return rt().state<DiffractedWaveExchange>(); }

bool wave_export(const FederateModel& m) {
  const WorkspaceArrays& a = m.arrays();
  return a.present(kCalcIntArray) && a.ints(kCalcIntArray)[kExportWave - 1] == 1;
}
int32_t wave_method(const FederateModel& m) {
  const WorkspaceArrays& a = m.arrays();
  return a.present(kSimIntArray) ? a.ints(kSimIntArray)[kMetwav - 1] : 0;
}
DiffExportRecord<const int32_t> diffracted(const FederateModel& m, int32_t ib) {
  return DiffExportRecord<const int32_t>(m.arrays().ints(kDiffExportInts), ib);
}
const float* diffracted_reals(const FederateModel& m, int32_t ib) {
  return m.arrays().reals(kDiffExportReals) + int64_t{kDiffExportRealWords} * (ib - 1);
}
// The elevations of one attribute of a master's patch: its points split in k equal parts.
int32_t part_size(const DiffExportRecord<const int32_t>& d) {
  return d[kDwWorkers] > 0 ? d[kDwPointsX] * d[kDwPointsY] / d[kDwWorkers] : 0;
}

// The global x, y of the patch origin and the patch heading [rad] of a body at x, y, yaw
// (state words 1, 2, 6); the origin offset (words 3, 4 of the reals) lies in the body's
// horizontal axes, the yaw offset (word 5) adds to its heading.
void patch_position(const double* state, const float* reals, double* pos) {
  const double a = state[5] + reals[kDwYaw - 1];
  double c = 1.0, s = 0.0;
  if (std::fabs(a) < kTrigRange) {
    c = std::cos(a);
    s = std::sin(a);
  }
  const double dx = reals[kDwThird - 1], dy = reals[kDwFourth - 1];
  pos[0] = state[0] + dx * c - dy * s;
  pos[1] = state[1] + dx * s + dy * c;
  pos[2] = a;
}

// A part count k or worker number outside z1 .. z10 has no attribute to go to.
bool elevation_attributes_valid(FederateStartUp& s) {
  const FederateModel& m = s.model();
  if (!diffracted_wave_export(m)) return true;
  for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
    const DiffExportRecord<const int32_t> d = diffracted(m, ib);
    const bool master = d[kDwMaster] > 0 &&
                        (d[kDwWorkers] < 1 || d[kDwWorkers] > kDiffractedElevationAttributes);
    const bool worker = d[kDwWorker] > 0 && (d[kDwWorkerNumber] < 1 ||
                                             d[kDwWorkerNumber] > kDiffractedElevationAttributes);
    if (!master && !worker) continue;
    const std::string id = kav_trimmed(m.body_id(ib));
    fio::put(s.unit(), " *** ERROR *** DIFFRACTED WAVE EXPORT OF BODY " + id + ": " +
                           (master ? "NWRK" : "IDWW") + " MUST LIE IN 1..10 FOR HLA");
    return s.fail_plain();
  }
  return true;
}

bool patch_start_values(FederateStartUp& s, int32_t o, bool small) {
  const VisWaves& w = s.drawn_model().waves;
  const int32_t n = small ? w.m : w.n;
  const float* sr = s.model().arrays().reals(kSimRealArray);
  const int32_t info[2] = {n, w.generation};
  const double r[6] = {sr[(small ? kPaLen2 : kPaLen1) - 1], w.depth, w.gravity, w.w0, 0, 0};
  std::vector<float> comp(2 * static_cast<size_t>(n) * n);
  incident_patch_components(w, small, comp.data());
  const KavClass c = KavClass::kIncidentWave;
  return s.updi(o, c, kav::kIncIInfo, info, 2) && s.upd(o, c, kav::kIncRInfo, r, 6) &&
         s.updf(o, c, kav::kIncFourComp, comp.data(), static_cast<int32_t>(comp.size())) &&
         s.send(o);
}

}  // namespace

std::string unsupported_wave_item(const FederateModel& m) {
  // A long-crested export of regular waves of several directions (as the wave generation tells
  // directions apart): the object carries one direction.
  const WorkspaceArrays& a = m.arrays();
  const int32_t method = wave_method(m), irew = m.key()[kIrew];
  if (!wave_export(m) || method < 1 || method > 3 || m.key()[kIirw] >= 1 || irew < 1 ||
      !a.present(kIrewav) || !a.present(kRrewav))
    return {};
  const int32_t* rec = a.ints(kIrewav) + int64_t{kRegularWaveRecordWords} * (irew - 1);
  const int32_t n = rec[kRegularComponents - 1];
  const float* dirs = a.reals(kRrewav) + (rec[kRegularBlockStart - 1] - 1) + 3 * int64_t{n};
  if (!one_wave_direction(dirs, n)) return "HLA EXPORT OF REGULAR WAVES OF SEVERAL DIRECTIONS";
  return {};
}

bool register_wave_objects(FederateStartUp& s) {
  const FederateModel& m = s.model();
  KavObjectTables& t = s.federate().tables;
  if (!elevation_attributes_valid(s)) return false;
  const bool on = wave_export(m);
  const int32_t method = wave_method(m);
  if (on && method == kPatchWaveMethod) {
    const VisWaves& w = s.drawn_model().waves;
    const int32_t large[3] = {2, 6, 2 * w.n * w.n};
    if (!s.reg(KavClass::kIncidentWave, kKavLargePatchName, large, 3, t.large_patch))
      return false;
    const int32_t small[3] = {2, 6, 2 * w.m * w.m};
    if (w.m > 0 && !s.reg(KavClass::kIncidentWave, kKavSmallPatchName, small, 3, t.small_patch))
      return false;
  }
  if (diffracted_wave_export(m))
    for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
      const DiffExportRecord<const int32_t> d = diffracted(m, ib);
      if (d[kDwMaster] <= 0) continue;
      const int32_t k = d[kDwWorkers];
      int32_t counts[3 + kDiffractedElevationAttributes] = {3, 2, 3};
      std::fill_n(counts + 3, k, part_size(d));
      if (!s.reg(KavClass::kDiffractedWave, m.body_text(ib, kDiffWaveExportText), counts, k + 3,
                 t.diffracted_wave(ib)))
        return false;
    }
  if (on && method >= 1 && method <= 3) {
    // The component count the wave generation holds (both sets of method 3).
    const int32_t n = long_crested_components(s.drawn_model().waves);
    const int32_t counts[4] = {1, 3, 2 * n, 2 * n};
    if (!s.reg(KavClass::kLongCrestedWave, kKavLongCrestedName, counts, 4, t.long_crested))
      return false;
  }
  return true;
}

bool wave_start_values(FederateStartUp& s) {
  const FederateModel& m = s.model();
  KavObjectTables& t = s.federate().tables;
  // The elevation part of the per-step exchange: the largest master part or worker part.
  int32_t largest = 1;
  if (diffracted_wave_export(m))
    for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
      const DiffExportRecord<const int32_t> d = diffracted(m, ib);
      if (d[kDwMaster] > 0) largest = std::max(largest, part_size(d));
      if (d[kDwWorker] > 0) largest = std::max(largest, d[kDwWorkerPoints]);
    }
  DiffractedWaveExchange& x = exchange();
  x.elevation.assign(static_cast<size_t>(largest), 0.0f);
  x.codes.assign(static_cast<size_t>(largest), 0);

  if (t.large_patch >= 0 && !patch_start_values(s, t.large_patch, false)) return false;
  if (t.small_patch >= 0 && !patch_start_values(s, t.small_patch, true)) return false;

  const KavClass D = KavClass::kDiffractedWave;
  if (diffracted_wave_export(m)) {
    for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
      const DiffExportRecord<const int32_t> d = diffracted(m, ib);
      const int32_t o = t.diffracted_wave(ib);
      if (d[kDwMaster] <= 0 || o < 0) continue;
      const float* r = diffracted_reals(m, ib);
      const int32_t k = d[kDwWorkers], n = part_size(d);
      const int32_t info[3] = {d[kDwPointsX], d[kDwPointsY], k};
      const double spacing[2] = {r[kDwSpacingX - 1], r[kDwSpacingY - 1]};
      double pos[3];
      patch_position(m.state(ib), r, pos);
      if (!s.updi(o, D, kav::kDiffIInfo, info, 3) || !s.upd(o, D, kav::kDiffRInfo, spacing, 2) ||
          !s.upd(o, D, kav::kDiffPosition, pos, 3))
        return false;
      for (int32_t z = 0; z < k; ++z)
        if (!s.updf(o, D, kav::kZ1 + z, x.elevation.data(), n)) return false;
      if (!s.send(o)) return false;
      for (int32_t z = 0; z < k; ++z)
        if (!s.divest(o, D, kav::kZ1 + z)) return false;
    }
    // A worker takes its own part back; its body's entry holds the object of its master run.
    for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
      const DiffExportRecord<const int32_t> d = diffracted(m, ib);
      if (d[kDwMaster] != 0 || d[kDwWorkerPoints] <= 0) continue;
      if (!s.acquire(t.diffracted_wave(ib), D, kav::kZ1 + d[kDwWorkerNumber] - 1)) return false;
    }
  }

  if (const int32_t o = t.long_crested; o >= 0) {
    const VisWaves& w = s.drawn_model().waves;
    const int32_t n = long_crested_components(w);
    std::vector<float> info(2 * static_cast<size_t>(n)), comp(2 * static_cast<size_t>(n));
    long_crested_series(w, s.unit(), info.data(), comp.data());
    const double r[3] = {w.w0, 0, 0};
    const KavClass L = KavClass::kLongCrestedWave;
    if (!s.updi(o, L, kav::kLcIInfo, &n, 1) || !s.upd(o, L, kav::kLcRInfo, r, 3) ||
        !s.updf(o, L, kav::kLcFourInfo, info.data(), 2 * n) ||
        !s.updf(o, L, kav::kLcFourComp, comp.data(), 2 * n) || !s.send(o))
      return false;
  }
  return true;
}

bool user_library_calls(FederateStartUp& s, int32_t stage) {
  // Without user libraries in the system there is nothing to call (and nothing to draw).
  if (s.model().key()[kUserLibraryCount] <= 0) return true;
  const WorkspaceArrays& a = s.model().arrays();
  for (const VisExternalForce& f : s.drawn_model().external) {
    if (f.kind != kUserLibraryForce || !f.hlainit) continue;
    SET_STOR_MODE(stage);
    SET_STOR_BODY(f.body);
    int32_t user_ierr = 0;
    const int32_t status = call_hlainit_force(a.ws, a.ipdms, f, user_ierr);
    if (status < 0 || user_ierr < 0) {
      fio::put(s.unit(), " *** ERROR *** EXTERNAL FORCE DLL FAILED");
      return s.fail();
    }
  }
  return true;
}

void UPD_HLA_DIFFWAVE(const FederateModel& m, int32_t k, int32_t lpu, int32_t& ierr) {
  if (!diffracted_wave_export(m)) return;
  TimeDomainFederate& f = time_domain_federate();
  KavObjectTables& t = f.tables;
  KavFederation& fed = kav_federation();
  const KavHandles& h = f.handles;
  const KavClass D = KavClass::kDiffractedWave;
  const int32_t nb = m.bodies();
  int32_t st = 0;
  for (int32_t ib = 1; ib <= nb; ++ib) {
    if (diffracted(m, ib)[kDwMaster] <= 0) continue;
    double pos[3];
    patch_position(m.state(ib), diffracted_reals(m, ib), pos);
    fed.update_double(t.diffracted_wave(ib), h.attr(D, kav::kDiffPosition), pos, 3, st);
    if (st != 0) return federation_call_failed(lpu, ierr);
  }
  DiffractedWaveExchange& x = exchange();
  const WorkspaceArrays& a = m.arrays();
  const bool stored = a.present(kStoredChannelArray) && a.present(kChannelCodeArray) &&
                      a.present(kBlockBufferArray) && a.present(kCalcIntArray);
  for (int32_t ib = 1; ib <= nb; ++ib) {
    const DiffExportRecord<const int32_t> d = diffracted(m, ib);
    if (d[kDwWorker] <= 0) continue;
    const int32_t zm = d[kDwWorkerNumber], n = d[kDwWorkerPoints];
    if (zm < 1 || zm > kDiffractedElevationAttributes || n < 1) continue;
    if (static_cast<size_t>(n) > x.elevation.size()) {
      // The start values size the part; without them there is nothing to send into.
      ierr = -1;
      TRACE_ERROR_RETURN("UPD_HLA_DIFFWAVE", 1000, lpu, ierr);
      return;
    }
    float* e = x.elevation.data();
    int32_t* codes = x.codes.data();
    for (int32_t i = 1; i <= n; ++i) {
      e[i - 1] = 0.0f;
      codes[i - 1] = 10 * ((zm - 1) * n + i) + kElevationComponent;
    }
    if (stored) {
      const CalcIntParams<const int32_t> c(a.ints(kCalcIntArray));
      int32_t fetch = 0;
      EXCHANGE_RESULT_VALUES(kResultFetch, e, n, codes, kDiffractedWaveKind, ib, k,
                             c.block_steps(), a.ints(kStoredChannelArray),
                             a.ints(kChannelCodeArray), c[kNresp], a.reals(kBlockBufferArray),
                             lpu, fetch);
      if (fetch < 0) {
        ierr = -1;
        TRACE_ERROR_RETURN("UPD_HLA_DIFFWAVE", 2000, lpu, ierr);
        return;
      }
    }
    fed.update_float(t.diffracted_wave(ib), h.attr(D, kav::kZ1 + zm - 1), e, n, st);
    if (st != 0) return federation_call_failed(lpu, ierr);
  }
  for (int32_t ib = 1; ib <= nb; ++ib) {
    const DiffExportRecord<const int32_t> d = diffracted(m, ib);
    if (d[kDwMaster] <= 0 && d[kDwWorker] <= 0) continue;
    fed.send_at(t.diffracted_wave(ib), f.advance_time, st);
    if (st != 0) return federation_call_failed(lpu, ierr);
  }
}

}  // namespace vork
