// Winches and tensioners of the coupling points.
#include "forces/winch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "forces/element_failure.h"
#include "forces/federation_export.h"
#include "forces/state_commit.h"
#include "forces/module/force_module.h"
#include "forces/user_libraries.h"
#include "core/checks.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "sysfil/post_read_checks.h"
#include "platform/process/runtime.h"
#include "sysfil/coupling_readers.h"

namespace vork {

namespace {

// Words 3-5 of a multiple-wire branch's data (array 54): the end point of the branch.
constexpr int32_t kBranchEndPoint = 3;
// Word of a fixed-elongation coupling's data where its characteristic (distances, forces and
// damping of NPT points each) begins; the working table with the tensioner follows it.
constexpr int32_t kCharacteristicWord = 15;
// Namespace of the winch names (the coupling points' names: sysfil::kCouplingPointNamespace).
constexpr int32_t kWinchNamespace = 19;

}  // namespace

WinchFederation& winch_federation() { return rt().state<WinchFederation>(); }

bool winch_commands_imported(int32_t j) {
  return winch_federation().import_on || hla_object_handle(kHlaCouplingPoint, j) != 0;
}

FederationRead read_federation_values(int64_t object, int64_t attribute, double* values,
                                      int32_t n, const char* what, int32_t number, int32_t lpu,
                                      int32_t& ierr) {
  constexpr int32_t kCapacity = 16;
  double got[kCapacity];
  int32_t count = 0;
  const int32_t status =
      HLA_GET_DOUBLE_ATTRIBUTE(object, attribute, got, std::min(n, kCapacity), count);
  if (status == kBridgeNoValue) return kFederationKept;
  if (status != kBridgeOk) return kFederationFailed;
  bool fits = count == n && n <= kCapacity;
  for (int32_t i = 0; fits && i < n; ++i) fits = std::isfinite(got[i]);
  if (!fits) {
    fio::Rec r;
    r.A(" *** WARNING, ").A(what).I(number, 5).A(" REFUSED, PREVIOUS VALUE KEPT");
    fio::put(lpu, r);
    if (ierr == 0) ierr = 1;
    return kFederationKept;
  }
  for (int32_t i = 0; i < n; ++i) values[i] = got[i];
  return kFederationReceived;
}

void COUPLING_POINT_FEDERATION_UPDATE(double dtsim, int32_t nsub, int32_t isub, int32_t ncp,
                                      int32_t nrec, const int32_t* kcp, float* rcp,
                                      int32_t ncrec, const int32_t* kcpl, double* rcpl,
                                      int32_t lpu, int32_t& ierr) {
  const double lead = dtsim / std::max(nsub, 1) * (isub - 1);
  for (int32_t j = 1; j <= ncp; ++j) {
    const CouplingPointRecord<const int32_t> point(kcp, nrec, j);
    if (point[kPointHlaControl] != 1) continue;
    float* position = point.reals_in(rcp) + (kPointPosition - 1);
    const HlaHandle object = hla_object_handle(kHlaControlledPoint, j);
    // The connection's position and velocity travel as six values each; the point takes the
    // translation, the first three.
    double x[kConnectionMotionValues] = {}, v[kConnectionMotionValues] = {};
    const FederationRead at = read_federation_values(
        object, hla_attribute_handle(kHlaControlledPoint, kHlaPosition), x,
        kConnectionMotionValues, "FEDERATION POSITION OF COUPLING POINT", j, lpu, ierr);
    const FederationRead rate =
        at == kFederationFailed
            ? at
            : read_federation_values(
                  object, hla_attribute_handle(kHlaControlledPoint, kHlaVelocity), v,
                  kConnectionMotionValues, "FEDERATION VELOCITY OF COUPLING POINT", j, lpu, ierr);
    if (at == kFederationFailed || rate == kFederationFailed) {
      traced_error_exit(true, "COUPLING_POINT_FEDERATION_UPDATE", 100, lpu, ierr);
      return;
    }
    // Nothing new, or a refused value: the point stays where it was.
    if (at != kFederationReceived || rate != kFederationReceived) continue;
    for (int32_t i = 0; i < 3; ++i) position[i] = static_cast<float>(x[i] + lead * v[i]);
    const int32_t coupling = point[kPointCoupling];
    if (coupling < 1 || !kcpl || !rcpl) continue;
    const CouplingRecord<const int32_t> c(kcpl + static_cast<int64_t>(coupling - 1) * ncrec);
    if (c[kCouplingType] != kMultipleWireCoupling) continue;
    double* end = rcpl + (c[kCouplingDataStart] - 1) + (kBranchEndPoint - 1);
    for (int32_t i = 0; i < 3; ++i) end[i] = position[i];
  }
}

namespace {

// The reals of one point from its word 1 (p[w - 1] is word w).
struct PointReals {
  float* p;
  int32_t n;  // run intervals
  float& operator[](WinchReal w) const { return p[w - 1]; }
  float& start(int32_t i) const { return p[kWinchIntervals - 1 + i - 1]; }
  float& end(int32_t i) const { return p[kWinchIntervals - 1 + n + i - 1]; }
  float& speed(int32_t i) const { return p[kWinchIntervals - 1 + 2 * n + i - 1]; }
  float& tensioner(TensionerReal w) const { return p[kWinchIntervals - 1 + 3 * n + w]; }
};

// The commanded speed of point j into v: the federation's value, or the previous speed when
// nothing new came or the value was refused. False when the call failed.
bool commanded_speed(int32_t j, float previous, float& v, int32_t lpu, int32_t& ierr) {
  const HlaHandle object = hla_object_handle(kHlaCouplingPoint, j);
  double value = previous;
  const FederationRead got = read_federation_values(
      object, hla_attribute_handle(kHlaCouplingPoint, kHlaWinchSpeedCommand), &value, 1,
      "WINCH COMMAND OF COUPLING POINT", j, lpu, ierr);
  if (got == kFederationFailed) return false;
  v = got == kFederationReceived ? static_cast<float>(value) : previous;
  return true;
}

// Writes the winch's (speed, run length) back to point j's object and sends it.
bool report_winch(int32_t j, float v, float l) {
  const double back[2] = {v, l};
  const FederationValues state{kHlaWinchState, back, 2};
  return export_federation_object(kHlaCouplingPoint, j, 0, &state, 1);
}

// The rows of point set `set` in the force module's point tables, from the start positions of
// array 37 in the data base the user routines get: rows A37(set) .. A37(set + 1) - 1. Nothing
// (first 1, count 0) for a set the data base does not hold.
void point_set_range(const UserDataBase& db, int32_t set, int32_t& first, int32_t& count) {
  first = 1;
  count = 0;
  if (!db.iw || !db.ipdms || db.ipdms[kKeyArray - 1] < 1 || db.ipdms[kLibraryStartArray - 1] < 1)
    return;
  const KeyData<const int32_t> key(db.iw + (db.ipdms[kKeyArray - 1] - 1));
  if (set < 1 || set > key[kUserLibraryCount]) return;
  const int32_t* starts = db.iw + (db.ipdms[kLibraryStartArray - 1] - 1);
  first = starts[set - 1];
  count = std::max(starts[set] - first, 0);
}

// The heave compensation of winch j by the user library's hcomp_: the heave of the winch point
// above the reference height goes in, the compensation length and state come back into the
// winch's record. Its entries are the rows of the point's own point set (record word 17): their
// start positions and the current there. False (IERR as the routine left it, -1 without a
// library or routine) when the call failed; nothing is stored then.
bool library_compensation(int32_t j, CouplingPointRecord<int32_t>& point, const PointReals& r,
                          float time, int32_t stage, const double* state, const double* gamma,
                          int32_t lpu, int32_t& ierr) {
  UserLibraryTable& t = user_library_table();
  UserLibrarySlot* s = t.slot(t.slot_of(kWinchSlots, j));
  if (!s || !state || !gamma) {
    fio::put(lpu, " *** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND");
    ierr = -1;
    return false;
  }
  select_user_library_slot(*s);
  const double* x = body_state_block(state, point[kPointBody]);
  const double* g = body_block(gamma, kMatrixWords, point[kPointBody]);  // by columns
  const float z = static_cast<float>(x[kStateZ] + g[2] * r.p[0] + g[5] * r.p[1] + g[8] * r.p[2]);
  int32_t compensation = point[kPointCompensationState];
  if (compensation != 1) r.p[kWinchReferenceHeight - 1] = z;
  int32_t word13 = point[kPointLibraryName], status = 0, user_ierr = ierr;
  float heave = z - r.p[kWinchReferenceHeight - 1], length = 0.0f;
  float t15 = time;
  int32_t t16 = stage;
  ForceModuleArrays& m = force_module();
  int32_t first = 1, count = 0;
  point_set_range(t.data_base, point[kPointLibrary], first, count);
  // A range the module's point table does not hold: no entries.
  if (first < 1 || first - 1 + count > m.nm) first = 1, count = 0;
  CALL_USER_HCOMP(s->handle, status, t.data_base, m.info, m.companion, &count,
                  user_entries(false, first, count), user_entries(true, first, count),
                  user_body_arrays(), &word13,
                  &compensation, &t15, &t16, &heave, &length, &user_ierr);
  if (status < 0) {
    fio::put(lpu, status == kModuleNoLibrary
                      ? " *** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND"
                      : " *** ERROR *** IN OPENING LIBRARY, ROUTINE NOT FOUND");
    ierr = -1;
    return false;
  }
  ierr = user_ierr;
  if (user_ierr < 0) {
    fio::Rec what;
    what.A("HEAVE COMPENSATION OF COUPLING POINT").I(j, 4);
    report_user_routine_error(what.str(), "hcomp_", s, user_ierr, lpu);
    return false;
  }
  point[kPointCompensationState] = compensation;
  r.p[kWinchCompensationLength - 1] = length;
  return true;
}

// The warning of a winch whose run meets its drum's limit at `time`, once as it arrives there:
//  *** WARNING, WINCH LIFTWINC OF COUPLING POINT CRANETIP: DRUM EMPTY AT TIME     140.00 s,
//  PAID OUT DRUML =     40.00 m: THE WINCH STOPS
// (one line; "DRUM FULL" and "HAULED IN DRUMA" hauling in), on the print unit and the terminal.
void winch_at_drum_limit(const CouplingPointRecord<int32_t>& point, float time, bool hauling,
                         float limit, int32_t lpu) {
  VORK_CHECK(limit >= 0.0f, "winch_at_drum_limit", "limit", limit);
  constexpr int32_t kColumns = sysfil::kCouplingPointColumns;
  constexpr int32_t kPoints = sysfil::kCouplingPointNamespace;
  char winch[kColumns], name[kColumns];
  int32_t st = 0;
  FStr(winch, kColumns).fill();
  FStr(name, kColumns).fill();
  if (NS_ID_EXISTS_AT(point[kPointWinchName], kWinchNamespace))
    NS_GET_ID(point[kPointWinchName], FStr(winch, kColumns), kWinchNamespace, st);
  if (NS_ID_EXISTS_AT(point[kPointName], kPoints))
    NS_GET_ID(point[kPointName], FStr(name, kColumns), kPoints, st);
  const std::string_view length = unit_names().length.cs().trimmed();
  fio::Rec r;
  r.A(" *** WARNING, WINCH ").A(FCStr(winch, kColumns).trimmed()).A(" OF COUPLING POINT ")
      .A(FCStr(name, kColumns).trimmed()).A(hauling ? ": DRUM FULL AT TIME" : ": DRUM EMPTY AT TIME")
      .F(time, 11, 2).X(1).A(unit_names().time.cs().trimmed())
      .A(hauling ? ", HAULED IN DRUMA =" : ", PAID OUT DRUML =").F(limit, 10, 2).X(1).A(length)
      .A(": THE WINCH STOPS");
  put_print_and_terminal(lpu, r.str());
}

// The points whose winch has been warned at a drum limit, for the run on one point table
// (kcp): the flag of point j is cleared when its winch leaves the limit.
struct DrumWarnings {
  const int32_t* kcp = nullptr;
  std::vector<uint8_t> warned;
};

// The drum's limits of a winch run: the run length l_old + v step held within [-haul, pay]
// (DRUMA, the wire the drum can take in, and DRUML, the wire on it at the start [L]). A run that
// meets a limit stops there, v = 0, with the warning of winch_at_drum_limit once as it arrives.
float drum_limited(const CouplingPointRecord<int32_t>& point, uint8_t& warned, float time,
                   float l_old, float& v, float step, float haul, float pay, int32_t lpu) {
  // The reader refuses negative drum limits.
  VORK_CHECK(haul >= 0.0f && pay >= 0.0f, "drum_limited", "haul", haul, "pay", pay);
  const float l = l_old + v * step;
  const bool out = v > 0.0f && l >= pay, in = v < 0.0f && l <= -haul;
  if (!out && !in) {
    if (l > -haul && l < pay) warned = 0;  // off the limit: a new arrival is warned again
    return l;
  }
  if (!warned) winch_at_drum_limit(point, time, in, in ? haul : pay, lpu);
  warned = 1;
  v = 0.0f;
  return in ? -haul : pay;
}

}  // namespace

void RUNWI(float time, int32_t stage, int32_t iter, int32_t nrec, int32_t ncp, int32_t* kcp,
           float* rcp, const double* state, const double* gamma, int32_t lpu, int32_t& ierr) {
  const StateCommit commit = commit_at(iter);
  DrumWarnings& drum = rt().state<DrumWarnings>();
  if (drum.kcp != kcp || static_cast<int32_t>(drum.warned.size()) != ncp) {
    drum.kcp = kcp;
    drum.warned.assign(static_cast<std::size_t>(std::max(ncp, 0)), 0);
  }
  for (int32_t j = 1; j <= ncp; ++j) {
    CouplingPointRecord<int32_t> point(kcp, nrec, j);
    const PointReals r{point.reals_in(rcp), point[kPointRunIntervals]};
    if (point[kPointCompensator] == kLibraryCompensator && stage < 2 && commit.due() &&
        !library_compensation(j, point, r, time, stage, state, gamma, lpu, ierr))
      return;
    const int32_t kind = point[kPointWinch];
    if (kind <= kNoWinch) continue;
    const int32_t n = r.n;
    float tl = r[kWinchClock];
    if (n > 0 && tl < r.start(1)) tl = r.start(1);
    const float dt = time - tl, dtp = std::max(dt, 0.0f);
    const float acc = r[kWinchAccelerationLimit], vmax = r[kWinchSpeedLimit];
    const float v_old = r[kWinchSpeed];
    const float vhi = std::min(v_old + dtp * acc, vmax);
    const float vlo = std::max(v_old - dtp * acc, -vmax);
    const float haul = r[kWinchHaulInLimit], pay = r[kWinchPayOutLimit];
    const float l_old = r[kWinchRunLength];
    if (kind == kHlaControlledWinch) {
      if (!winch_commands_imported(j)) continue;
      float cmd = 0.0f;
      if (!commanded_speed(j, v_old, cmd, lpu, ierr)) {
        traced_error_exit(true, "RUNWI ", 100, lpu, ierr);
        return;
      }
      float v = std::clamp(cmd, vlo, vhi);
      const float l = drum_limited(point, drum.warned[j - 1], time, l_old, v, dt, haul, pay, lpu);
      r[kWinchRunLength] = l;
      r[kWinchClock] = time;
      r[kWinchSpeed] = v;
      if (!report_winch(j, v, l)) {
        traced_error_exit(true, "RUNWI ", 100, lpu, ierr);
        return;
      }
      continue;
    }
    if (kind != kPredefinedRunning || n <= 0) continue;
    int32_t i = 0;
    for (int32_t k = 1; k <= n && i == 0; ++k)
      if (r.start(k) < time && (k == n || time <= r.start(k + 1))) i = k;
    if (i == 0) continue;
    const float target = time <= r.end(i) ? r.speed(i) : 0.0f;
    float v = std::clamp(target, vlo, vhi);
    const float step = tl < r.start(i) ? time - r.start(i) : dt;
    const float l = drum_limited(point, drum.warned[j - 1], time, l_old, v, step, haul, pay, lpu);
    r[kWinchSpeed] = v;
    r[kWinchRunLength] = l;
    r[kWinchClock] = std::fabs(v) < kWinchStopped && i < n ? r.start(i + 1) : time;
  }
}

void PT_F(float time, int32_t ncp, int32_t nrec, int32_t* kcp, float* rcp, int32_t ncrec,
          const int32_t* kcpl, double* rcpl, int32_t lpu, int32_t& ierr) {
  int32_t handled = 0;
  for (int32_t j = 1; j <= ncp; ++j) {
    CouplingPointRecord<int32_t> point(kcp, nrec, j);
    const int32_t coupling = point[kPointCoupling];
    if (point[kPointTensioner] == 0 || coupling == 0) continue;
    ++handled;
    const PointReals r{point.reals_in(rcp), point[kPointRunIntervals]};
    const float tl = r.tensioner(kTensionerClock);
    r.tensioner(kTensionerClock) = time;
    const float target = r.tensioner(kTensionerTarget);
    float& t0 = r.tensioner(kTensionerSetTension);
    if (t0 == target || !(time > tl)) continue;
    const float change = r.tensioner(kTensionerRampRate) * (time - tl), before = t0;
    t0 = t0 < target ? std::min(t0 + change, target) : std::max(t0 - change, target);
    if (t0 == before) continue;
    const CouplingRecord<const int32_t> c(kcpl + static_cast<int64_t>(coupling - 1) * ncrec);
    const int32_t type = c[kCouplingType];
    if (type == kSimpleWireCoupling) continue;  // the simple wire applies the tensioner itself
    if (type == kFixedElongationCoupling && rcpl) {
      // The coupling's characteristic in series with the tensioner at its new set tension, whose
      // stiffness scales with it.
      double* data = rcpl + (c[kCouplingDataStart] - 1);
      auto word = [&](int64_t w) { return data + (w - 1); };
      const int32_t n = c[kCouplingPoints];
      float f0 = t0;
      const float reference = r.tensioner(kTensionerReference);
      float k0 = r.tensioner(kTensionerStiffnessFactor) * (reference > 0 ? t0 / reference : 1.0f);
      int32_t status = 0;
      PTCHA1(n, word(kCharacteristicWord), word(kCharacteristicWord + n),
             word(kCharacteristicWord + 2 * n), f0, k0, r.tensioner(kTensionerStrokeLength),
             n + 3, word(3 * n + 15), word(4 * n + 18), word(5 * n + 21), word(6 * n + 24), 0,
             lpu, status);
      if (status == 0) continue;
    } else {
      fio::Rec m;
      m.A(" *** ERROR, NOT YET AVAILABLE : TENSIONER CHARACTERISTIC OF COUPLING TYPE").I(type, 3);
      fio::put(lpu, m);
    }
    traced_error_exit(true, "PT_F  ", 1000 + handled, lpu, ierr);
    return;
  }
}

}  // namespace vork
