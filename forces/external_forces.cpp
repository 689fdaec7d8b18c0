// External forces of a body: from the stored force series, from the federation, or (in the
// statics) as last obtained; turned into body axes with the moment of the attack point.
#include "forces/external_forces.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "forces/federation_export.h"
#include "forces/force_sums.h"
#include "forces/module/force_module.h"
#include "forces/specified_forces.h"
#include "forces/user_libraries.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/hla_bindings.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

SideForceLinks& side_force_links() { return rt().state<SideForceLinks>(); }

double federation_force_factor() { return hla_force_factor(unit_names().mass.buf); }

void side_force_records(int32_t* ws, const int32_t* ipdms, int32_t ib, int32_t k, bool external,
                        int32_t*& ints, float*& reals) {
  const auto at = [&](int32_t n) { return ws + (ipdms[n - 1] - 1); };
  const KeyData<const int32_t> key(at(kKeyArray));
  const BodyKeyRecord<const int32_t> body(at(kIkbdy), key[kNikbdy], ib);
  const int32_t base = external ? key.ext_force_base() : key.spec_force_base();
  const int32_t stride = external ? key[kMaxxfo] : key[kMaxspf];
  ints = at(external ? kKxfo : kKspf) + (body.word(base + k) - 1);
  reals = reinterpret_cast<float*>(at(external ? kRxfo : kRspf)) +
          (body.word(base + stride + k) - 1);
}

void external_force_of_body(ExternalForceCall& call, int32_t* ws, const int32_t* ipdms,
                            int32_t k, double* f, float* record, int32_t& ierr) {
  const ForceRoutines& routines = force_routines();
  if (routines.foext) {
    routines.foext(call.ibdy, k, f, record, call.lpu, ierr);
    return;
  }
  call.j = k;
  side_force_records(ws, ipdms, call.ibdy, k, true, call.kxfo, call.rxfo);
  FOEXT(call, f, record, ierr);
}

namespace {

constexpr int32_t kSeriesStride = 10;  // force j's channels: 10 j + 1 .. 10 j + 6

void report(const char* what, int32_t j, int32_t ib, int32_t lpu) {
  fio::blank(lpu);
  fio::Rec r;
  r.A(" *** ERROR, EXTERNAL FORCE").I(j, 4).A(" OF BODY").I(ib, 4).A(": ").A(what);
  fio::put(lpu, r);
}

// Kind 2: the six values of the stored series at the step and sub-step.
bool series_force(const ExternalForceCall& c, float* v, int32_t& ierr) {
  const ResultBuffer& rb = c.rb;
  const int32_t first = kSeriesStride * c.j + 1;
  const bool interpolate = c.isub > 1;
  if (!rb.buffer || c.it < 1 || c.it > rb.rows || (interpolate && rb.rows < 3)) {
    report(interpolate && rb.buffer && c.it >= 1 && c.it <= rb.rows
               ? "THE FORCE SERIES NEEDS AT LEAST THREE ROWS PER BLOCK"
               : "THE FORCE SERIES DOES NOT COVER THE STEP",
           c.j, c.ibdy, c.lpu);
    return !traced_error_exit(true, "FOEXT ", 530, c.lpu, ierr);
  }
  int32_t status = 0;
  if (!interpolate) {
    fetch_channel(v, 6, first, kExternalSeriesKind, c.ibdy, c.it, rb, c.lpu, status);
    return !traced_error_exit(status < 0, "FOEXT ", 530, c.lpu, ierr);
  }
  // The window of three rows inside the block that holds the step; on the run's last step it
  // ends at the step itself, which may lie before the end of a partial last block.
  int32_t a = c.it - 1, code = kMiddlePoint;
  if (c.it == 1) {
    a = 1;
    code = kFirstPoint;
  } else if (c.it == rb.rows) {
    a = rb.rows - 2;
    code = kLastPoint;
  } else if (c.nsteps > 0 && c.istep == c.nsteps) {
    a = c.it - 2;
    code = kLastPoint;
  }
  float y[3][6];
  const int32_t last_rows = a < 1 ? 2 : 3;  // a last step at row 2: rows 1 and 2 only
  for (int32_t p = 0; p < last_rows; ++p) {
    const int32_t row = a < 1 ? p + 1 : a + p;
    fetch_channel(y[3 - last_rows + p], 6, first, kExternalSeriesKind, c.ibdy, row, rb, c.lpu,
                  status);
    if (traced_error_exit(status < 0, "FOEXT ", 540 + p, c.lpu, ierr)) return false;
  }
  // Two rows: the linear extension backwards, so that the interpolation is the straight line.
  if (last_rows == 2)
    for (int32_t i = 0; i < 6; ++i) y[0][i] = 2.0f * y[1][i] - y[2][i];
  float rate[6];
  FOINT(6, c.dt, c.dtsub, c.isub, code, y[0], y[1], y[2], v, rate, c.lpu, status);
  return !traced_error_exit(status < 0, "FOEXT ", 542, c.lpu, ierr);
}

// Reads exactly n finite values of an attribute; anything else is refused and v kept.
bool receive(HlaHandle object, int32_t attribute, int32_t n, float* v, double scale,
             const ExternalForceCall& c) {
  double got[6] = {};
  int32_t count = 0;
  const int32_t status = HLA_GET_DOUBLE_ATTRIBUTE(
      object, hla_attribute_handle(kHlaExternalForce, attribute), got, n, count);
  bool finite = true;
  for (int32_t i = 0; i < std::min(count, n); ++i) finite = finite && std::isfinite(got[i]);
  if (status != kBridgeOk || count != n || !finite) {
    fio::blank(c.lpu);
    fio::Rec r;
    r.A(" *** ERROR, EXTERNAL FORCE").I(c.j, 4).A(" OF BODY").I(c.ibdy, 4)
        .A(attribute == kHlaForce ? ": FEDERATION FORCE" : ": FEDERATION ATTACK POINT");
    if (status != kBridgeOk) {
      r.A(" NOT RECEIVED, STATUS").I(status, 4);
    } else if (count != n) {
      r.A(" HAS").I(count, 6).A(" VALUES,").I(n, 2).A(" EXPECTED");
    } else {
      r.A(" IS NOT FINITE");
    }
    fio::put(c.lpu, r);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) v[i] = static_cast<float>(got[i] / scale);
  return true;
}

bool export_force(const ExternalForceCall& c, const float* r, const float* fb) {
  const int32_t frame = c.kxfo[kXfoFrame - 1];
  const float* obtained = c.rxfo + (kXfoForce - 1);
  float global[6];
  if (frame == kBodyFrame) {
    MULT_MAT3_VEC3(r, fb, global);
    MULT_MAT3_VEC3(r, fb + 3, global + 3);
  } else {
    std::copy(obtained, obtained + 6, global);
  }
  const double factor = federation_force_factor();
  double fm[6], p[3];
  for (int32_t i = 0; i < 6; ++i) fm[i] = global[i] * factor;
  for (int32_t i = 0; i < 3; ++i) p[i] = c.rxfo[kXfoPoint - 1 + i];
  const FederationValues items[2] = {{kHlaForce, fm, 6}, {kHlaAttackPoint, p, 3}};
  return export_federation_object(kHlaExternalForce, c.ibdy, c.j, items, 2);
}

// The force of the user library's gfexfo_ through the force's slot, into v (and the result
// record), with the axes the routine reports. False when the slot has no library or routine or
// the routine failed.
bool library_force(const ExternalForceCall& c, float* v, int32_t& frame) {
  UserLibraryTable& t = user_library_table();
  UserLibrarySlot* s = t.slot(t.slot_of(kExternalForceSlots, c.ibdy, c.j));
  ForceModuleArrays& m = force_module();
  const int32_t nint = c.kxfo[kXfoCounts - 1];
  int32_t nids = std::max(c.kxfo[kXfoCounts + 2], 0);
  // The names of the listed ids, 120 characters each, in a buffer that only grows.
  std::vector<char>& names = t.name_buffer;
  if (names.size() < static_cast<size_t>(nids) * kInputStringLength + 1)
    names.resize(static_cast<size_t>(nids) * kInputStringLength + 1, ' ');
  const int32_t* ids = c.kxfo + (kXfoParameters - 1) + nint;
  for (int32_t i = 0; i < nids; ++i) {
    int32_t st = 0;
    FStr name(names.data() + static_cast<size_t>(i) * kInputStringLength, kInputStringLength);
    NS_GET_ID(ids[i], name, kInputStringNamespace, st);
    if (st != 0) name.fill();
  }
  int32_t status = kModuleNoLibrary, user_ierr = 0;
  if (s) {
    select_user_library_slot(*s);
    m.info_word(kStorCallStage) = s->info_word(kSlotMarker) == 1 ? 4 : 0;
    int32_t count = 0, j = c.j, kind = c.kxfo[kXfoKind - 1], axes = frame;
    int32_t w7 = c.kxfo[kXfoCounts - 1], w8 = c.kxfo[kXfoCounts], w9 = c.kxfo[kXfoCounts + 1];
    int32_t work = 0;
    float result[6] = {};
    const UserBodyArrays bodies = user_body_arrays();
    GfexfoArgs a{&count, user_entries(false, 1, 0), user_entries(true, 1, 0),
                 c.kxfo + (kXfoParameters - 1), c.rxfo, &work, &j, &kind, &axes, &w7, &w8, &w9,
                 &nids, names.data(), bodies.state, bodies.rot,
                 m.body_v6b.empty() ? nullptr : m.body_v6b.data(), result};
    CALL_USER_GFEXFO(s->handle, status, t.data_base, m.info, m.companion, a, &user_ierr);
    if (status == kModuleOk && user_ierr >= 0) {
      std::copy(result, result + 6, v);
      frame = axes;
      return true;
    }
    if (status == kModuleOk) {
      fio::Rec what;
      what.A("EXTERNAL FORCE").I(c.j, 4).A(" OF BODY").I(c.ibdy, 4);
      report_user_routine_error(what.str(), "gfexfo_", s, user_ierr, c.lpu);
    }
  }
  if (status < 0)
    report(status == kModuleNoLibrary ? "USER FORCE LIBRARY NOT LOADED (gfexfo_)"
                                      : "USER FORCE LIBRARY WITHOUT gfexfo_",
           c.j, c.ibdy, c.lpu);
  return false;
}

}  // namespace

void FOEXT(const ExternalForceCall& c, double* f, float* record, int32_t& ierr) {
  VORK_CHECK(c.kxfo && c.rxfo && c.gamma && f && record, "FOEXT");
  float r[9];
  for (int32_t i = 0; i < 9; ++i) r[i] = static_cast<float>(c.gamma[i]);
  SET_STOR_BODY(c.ibdy);
  const int32_t kind = c.kxfo[kXfoKind - 1];
  int32_t frame = c.kxfo[kXfoFrame - 1];
  const bool federation = kind == kFederationForce || kind == kFederationForceAndPoint;
  float* point = c.rxfo + (kXfoPoint - 1);
  float* stored = c.rxfo + (kXfoForce - 1);
  const bool dynamic = c.stage == kTimeDomainStage;
  float v[6];
  std::copy(stored, stored + 6, v);
  if (dynamic) {
    if (kind == kUserLibraryForce && !library_force(c, v, frame)) {
      traced_error_exit(true, "FOEXT ", 400, c.lpu, ierr);
      return;
    }
    if (kind == kForceSeries && !series_force(c, v, ierr)) return;
    if (federation && c.hla_active == 1) {
      const HlaHandle object = hla_object_handle(kHlaExternalForce, c.ibdy, c.j);
      float at[3];
      if (!receive(object, kHlaForce, 6, v, federation_force_factor(), c) ||
          (kind == kFederationForceAndPoint && !receive(object, kHlaAttackPoint, 3, at, 1.0, c))) {
        traced_error_exit(true, "FOEXT ", 600, c.lpu, ierr);
        return;
      }
      if (kind == kFederationForceAndPoint) std::copy(at, at + 3, point);
    }
    std::copy(v, v + 6, stored);
  }
  // Body axes, with the moment of the attack point.
  float fb[6];
  const bool global = frame == kGlobalFrame || federation;
  if (global) {
    MULT_MAT3T_VEC3(r, v, fb);
    MULT_MAT3T_VEC3(r, v + 3, fb + 3);
  } else {
    std::copy(v, v + 6, fb);
  }
  float arm[3];
  CROSS_PRODUCT(point, fb, arm);
  for (int32_t i = 0; i < 3; ++i) fb[3 + i] += arm[i];
  // The record: the force as obtained, in its own frame (for a force series these are the very
  // values of its channels, which the step's storing writes back unchanged, so that the
  // step's later evaluations read the series and not the moment of the attack point again);
  // the federation's forces in global axes with the moment about the body origin.
  record[0] = std::sqrt(fb[0] * fb[0] + fb[1] * fb[1] + fb[2] * fb[2]);
  std::copy(v, v + 6, record + 1);
  if (federation) MULT_MAT3_VEC3(r, fb + 3, record + 4);
  for (int32_t i = 0; i < 6; ++i) f[i] = fb[i];
  const bool exported = c.kxfo[kXfoHla - 1] == 1 && c.hla_active == 1;
  if (dynamic && !federation && (exported || c.forced_export == 1))
    traced_error_exit(!export_force(c, r, fb), "FOEXT ", 700, c.lpu, ierr);
}

}  // namespace vork
