// The positioning system of a body.
#include "forces/positioning_force.h"

#include <cmath>
#include <cstring>

#include "forces/bumper_element.h"
#include "forces/catenary_element.h"
#include "forces/coupling_dispatch.h"
#include "forces/dynamic_mooring.h"
#include "forces/element_failure.h"
#include "forces/fender_element.h"
#include "forces/force_sums.h"
#include "forces/force_elongation.h"
#include "forces/heave_compensation.h"
#include "forces/lifting_surfaces.h"
#include "forces/thrusters.h"
#include "forces/winch.h"
#include "core/checks.h"
#include "frame/coupling_equipment_channels.h"
#include "forces/result_exchange.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

// Adds up the forces and moments on one body from its positioning elements, its free lifting
// surfaces and its thrusters. FOPOSI runs these steps in that order on one PositioningRun, whose
// sums each step adds to and stores from. The first step to fail ends the run with false and a
// trace, and the total is copied out only after the last step succeeds. The entry functions
// further down offer the same work, whole or per item, through the table of force routines. They
// take their data from contexts kept in the run-time state, which must be filled before an entry
// is called.
bool federation_export_missing(const char* routine, const char* what, int32_t label, int32_t lpu,
                               int32_t& ierr) {
  fio::Rec r;
  r.A(" *** ERROR, NOT YET AVAILABLE : HLA EXPORT OF ").A(what);
  fio::put(lpu, r);
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(routine, std::strlen(routine)), label, lpu, ierr);
  return true;
}

}  // namespace vork

namespace vork {

namespace {

// Codes of the six summed components. They cannot meet the codes of single elements or thrusters,
// which start at 10.
constexpr int32_t kComponents16[6] = {1, 2, 3, 4, 5, 6};

// A body whose lifting surfaces' records are not at hand: the line and IERR -1; false.
bool no_surface_data(const PositioningCall& c, int32_t& ierr) {
  fio::Rec r;
  r.A(" *** ERROR, NO LIFTING SURFACE DATA FOR BODY").I(c.ib, 4);
  fio::put(c.lpu, r);
  ierr = -1;
  return false;
}

// Lifting surface n of the body (from 1) in the given slipstream (body axes [L/T]): its force
// and moment about the body origin. False when FOLSU fails (IERR -1, traced there).
bool surface_force(const PositioningCall& c, int32_t n, const float* slip, double* fl,
                   int32_t& ierr) {
  // Callers test the arrays and the surface number first, so this check guards a precondition and
  // is not the normal error path.
  VORK_CHECK(n >= 1 && n <= c.nsurfaces && c.surface_ints && c.surface_reals, "surface_force", "n",
             n, "nsurfaces", c.nsurfaces);
  // Integer records have a fixed width, while the real part starts at a position, counted from 1,
  // held in the integer record. With 10 words per surface, surface 3 starts at offset 20.
  const int32_t* ks = c.surface_ints + static_cast<int64_t>(n - 1) * c.surface_words;
  const float* rs = c.surface_reals + (ks[kLsuRealStart - 1] - 1);
  // A local status keeps ierr untouched on success, so an evaluation that works does not overwrite
  // the caller's value.
  int32_t st = 0;
  FOLSU(c.current_switch, static_cast<float>(c.time), c.gamma, c.surface_fixed_reals, ks, rs,
        slip, c.state, c.velloc, c.nspline, c.spline_work, fl, c.lpu, st);
  if (st < 0) ierr = -1;
  return st >= 0;
}

// The lifting surfaces that no thruster drives (integer word 7 not above 0), in the current
// and the body's motion alone: their summed force and moment about the body origin (6, body
// axes). False when a surface fails (IERR -1, traced by FOLSU).
bool free_surfaces(const PositioningCall& c, double* sum, int32_t& ierr) {
  static constexpr float kNoSlipstream[3] = {0.0f, 0.0f, 0.0f};
  // Cleared before the data check, so the caller gets six zeros when the body has no surfaces.
  // Missing arrays are an error only if surfaces are declared.
  for (int32_t j = 0; j < 6; ++j) sum[j] = 0.0;
  if (c.nsurfaces > 0 && (!c.surface_ints || !c.surface_reals)) return no_surface_data(c, ierr);
  for (int32_t n = 1; n <= c.nsurfaces; ++n) {
    // A surface driven by a thruster is left to thruster_surface, which adds it to that thruster's
    // force. Adding it here too would count it twice.
    if (c.surface_ints[static_cast<int64_t>(n - 1) * c.surface_words + kLsuThruster - 1] > 0)
      continue;
    double fl[6];
    if (!surface_force(c, n, kNoSlipstream, fl, ierr)) return false;
    for (int32_t j = 0; j < 6; ++j) sum[j] += fl[j];
  }
  return true;
}

// The lifting surface in the slipstream of a thruster (integer word 4, 0 none): its force is
// added to the thruster's, and the thrust and direction become those of the sum (the
// direction only for the rotatable types 4 and 5). A thrust not above 0 drives the surface
// with no slipstream. False when FOLSU fails (IERR -1, traced there).
bool thruster_surface(const PositioningCall& c, const int32_t* ki, const float* kr, double* f,
                      double* td, int32_t& ierr) {
  const int32_t n = ki[kThrLiftingSurface - 1];
  // Without a surface, the force, thrust and direction stay as FOTHR returned them.
  if (n <= 0) return true;
  if (!c.surface_ints || !c.surface_reals || n > c.nsurfaces) return no_surface_data(c, ierr);
  float slip[3] = {0.0f, 0.0f, 0.0f};
  if (td[0] > 0.0) {
    float v = 0.0f;
    THRUSTER_SLIPSTREAM_VELOCITY(c.water_density, kr, static_cast<float>(td[0]), v);
    const float a = static_cast<float>(td[1]);
    // The water is driven opposite to the thrust, hence the minus signs. A thrust in direction 0
    // gives a slipstream of (-v, 0, 0), and the vertical component stays zero.
    slip[0] = -v * std::cos(a);
    slip[1] = -v * std::sin(a);
  }
  double fl[6];
  if (!surface_force(c, n, slip, fl, ierr)) return false;
  for (int32_t j = 0; j < 6; ++j) f[j] += fl[j];
  // The thrust becomes the length of the combined force vector, so it is never negative, and the
  // moments play no part. If the thruster gives (100, 0, 0) and the surface adds (-20, 60, 0), the
  // sum is (80, 60, 0): the thrust is 100 again and the direction of a rotatable type becomes
  // about 0.64 rad.
  td[0] = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  const int32_t type = ki[kThrType - 1];
  if (rotatable_thruster(type))
    td[1] = SAFE_ATAN2(static_cast<float>(f[1]), static_cast<float>(f[0]));
  return true;
}

// The working state of one FOPOSI evaluation. It holds references to the call and to ierr, so both
// must outlive it. The steps share sums and depend on their order, because surfaces_and_total
// stores the sums before thrusters adds to them.
struct PositioningRun {
  const PositioningCall& c;
  int32_t& ierr;
  float sums[6] = {};

  bool storing() const { return (c.store_flag & 1) != 0 && c.rb.buffer; }
  // Offers values under their codes. The exchange moves only the codes requested for this body and
  // response kind and ignores the rest, so callers may offer everything they have.
  void store(float* values, int32_t n, const int32_t* codes, int32_t kind) {
    EXCHANGE_RESULT_VALUES(kResultStore, values, n, codes, kind, c.ib, c.irow, c.rb.rows,
                           c.rb.directory, c.rb.components, c.rb.width, c.rb.buffer, c.lpu, ierr);
  }
  // The failure of a step: the trace; false, so that the step ends with it.
  bool fail(int32_t label) {
    traced_error_exit(true, "FOPOSI", label, c.lpu, ierr);
    return false;
  }
  bool missing(const char* routine, int32_t label) {
    fio::Rec r;
    r.A(" *** ERROR, NOT YET AVAILABLE : ").A(routine).A(" FOR BODY").I(c.ib, 4);
    fio::put(c.lpu, r);
    return fail(label);
  }

  // Evaluates the elements in list order and adds each to the sums. In res, word 0 is the tension,
  // words 1 to 6 are the force and moment, and words 7 and 8 are used by fenders. The catenary
  // lines share one group number, which advances after the last of them, while any other element
  // takes its own. An elongation element, three adjacent catenary lines and a fender get groups 1,
  // 2, 2, 2 and 3.
  bool elements() {
    int32_t group = 1, lines = 0;
    double res[9];
    for (int32_t i = 1; i <= c.nelements; ++i) {
      int32_t* ki = c.element_ints + (c.element_int_ptr[i - 1] - 1);
      float* kr = c.element_reals + (c.element_real_ptr[i - 1] - 1);
      const int32_t type = ki[0];
      int32_t st = 0;
      // Cleared for each element, so a word that a routine leaves unset cannot carry over from the
      // previous element.
      for (double& v : res) v = 0.0;
      double dyn[2] = {0.0, 0.0};
      bool dynamic = false;
      if (type == kForceElongation) {
        FOELM1(c.time, ki, kr, c.state, c.gamma, c.velloc, res + 1, res[0], c.iter,
               c.hla_selected, c.hla_all, c.module, c.ib, group, i, c.lpu, st);
        ++group;
      } else if (type >= kFirstCatenaryType && type <= kLastCatenaryType && c.dynamic_slots &&
                 c.dynamic_slots[i - 1] >= 0 && c.module == kDynamicModule) {
        // Dynamic and table lines use the same counter. It must reach ncatenary whatever the mix,
        // or the group number would not move on after the last line.
        ++lines;
        DynamicMooringLine& d = dynamic_mooring().lines[static_cast<size_t>(c.dynamic_slots[i - 1])];
        // This routine reports failure through its return value, so st stays 0 on this path. The
        // flag from commit() tells it whether this evaluation commits stored state.
        if (!FODYNL(d, ki, kr, c.state, c.gamma, c.velloc, c.time, c.commit().due(), res + 1, res[0],
                    dyn[0], dyn[1], c.lpu))
          return fail(210);
        dynamic = true;
        if (lines == c.ncatenary) ++group;
      } else if (type >= kFirstCatenaryType && type <= kLastCatenaryType) {
        ++lines;
        // This branch takes the catenary lines without a dynamic slot, and all of them outside
        // dynamic runs. The line dynamics words are found by element number i, not by the count of
        // lines.
        FOCAT(static_cast<float>(c.time), i, ki, kr, c.segments, c.state, c.gamma, res + 1,
              res[0], static_cast<float>(c.dt_sub),
              line_dynamics_words(c.line_dynamics, i),
              type == kCatenaryLineDynamics ? kLineDynamicsMode : kStaticTableMode, c.istep, c.iter,
              c.module, c.ib, group, c.ncatenary, lines, c.hla_selected, c.hla_all, c.lpu, st);
        if (lines == c.ncatenary) ++group;
      } else if (type == kFender) {
        FOELM2(ki, kr, c.state, c.gamma, c.velloc, res + 1, res[0], c.iter, c.hla_selected,
               c.hla_all, c.module, c.ib, group, c.lpu, st);
        ++group;
      } else if (type == kBumper) {
        FOELM3(ki, kr, c.state, c.gamma, c.velloc, res + 1, res[0], c.hla_selected, c.hla_all,
               c.module, c.ib, group, c.lpu, st);
        ++group;
      } else {
        fio::Rec r;
        r.A(" *** ERROR, ILLEGAL POSITIONING ELEMENT TYPE").I(type, 6);
        fio::put(c.lpu, r);
        return fail(100);
      }
      if (st < 0) return fail(200);
      // Each contribution is narrowed to single precision before it is added, so the double total
      // returned by FOPOSI carries single-precision accuracy.
      for (int32_t j = 0; j < 6; ++j) sums[j] += static_cast<float>(res[1 + j]);
      if (storing()) {
        float v[4];
        int32_t codes[4];
        // Element 3 stores its tension under code 30 and its force under 31 to 33. Its moments are
        // not stored separately and appear only in the body total.
        for (int32_t j = 0; j < 4; ++j) {
          v[j] = static_cast<float>(res[j]);
          codes[j] = 10 * i + j;
        }
        store(v, 4, codes, kPositioningResponse);
        if (ierr < 0) return fail(300);
        if (dynamic) {
          // The dynamic line's anchor tension and grounded length.
          float extra[2] = {static_cast<float>(dyn[0]), static_cast<float>(dyn[1])};
          const int32_t extra_codes[2] = {kDynamicLineCodeBase + 10 * i + kDynamicLineAnchorTension,
                                          kDynamicLineCodeBase + 10 * i + kDynamicLineGroundedLength};
          store(extra, 2, extra_codes, kPositioningResponse);
          if (ierr < 0) return fail(300);
        }
        if (type == kFender) {
          // The fender's normal and friction force.
          float extra[2] = {static_cast<float>(res[7]), static_cast<float>(res[8])};
          const int32_t extra_codes[2] = {10 * i + 7, 10 * i + 8};
          store(extra, 2, extra_codes, kPositioningResponse);
          if (ierr < 0) return fail(300);
        }
      }
    }
    return true;
  }

  // The lifting surfaces that no thruster drives, into the sums; then the total of the
  // elements and these surfaces stored (codes 1 to 6 of the positioning kind).
  bool surfaces_and_total() {
    double fl[6];
    if (!free_surfaces(c, fl, ierr)) return fail(450);
    for (int32_t j = 0; j < 6; ++j) sums[j] += static_cast<float>(fl[j]);
    // Stored before thrusters() adds to the same sums, so this total leaves out the thrust.
    if (storing()) {
      store(sums, 6, kComponents16, kPositioningResponse);
      if (ierr < 0) return fail(310);
    }
    return true;
  }

  // Works in two passes. The first applies failures that are due, so a thruster failing now
  // already counts as failed when the second pass evaluates the forces.
  bool thrusters(float* thrust_sum) {
    for (int32_t k = 1; k <= c.nthrusters; ++k) {
      int32_t* ki = c.thruster_ints + (c.thruster_int_ptr[k - 1] - 1);
      float* kr = c.thruster_reals + (c.thruster_real_ptr[k - 1] - 1);
      // The intact flag makes a timed failure fire and be reported once. With a failure time of
      // 100, an evaluation at 99.5 leaves the thruster alone and one at 100 fails it. The change
      // is written into the thruster's own records, so it lasts beyond this evaluation.
      if (ki[kThrFailureMode - 1] == 1 && ki[kThrIntact - 1] == 1 &&
          c.time >= kr[kThrFailureTime - 1]) {
        ki[kThrIntact - 1] = 0;
        kr[kThrThrust - 1] = 0.0f;
        kr[kThrWeight - 1] = 0.0f;
        report_failure(FailedItem::kThruster, k, c.ib, 0, c.time, 0.0, 0.0, c.lpu);
      }
    }
    for (int32_t j = 0; j < 6; ++j) thrust_sum[j] = 0.0f;
    // Thruster dynamics are switched on only in a committing evaluation at stage 1 of a body with
    // DP. Other evaluations take the force as it stands.
    const int32_t dynamics = c.commit().due() && c.stage == 1 && c.has_dp ? 1 : 0;
    for (int32_t k = 1; k <= c.nthrusters; ++k) {
      int32_t* ki = c.thruster_ints + (c.thruster_int_ptr[k - 1] - 1);
      float* kr = c.thruster_reals + (c.thruster_real_ptr[k - 1] - 1);
      double f[6], td[2];
      int32_t st = 0;
      FOTHR(ki, kr, f, td, static_cast<float>(c.dt), c.gamma, c.module, dynamics, c.ib, k,
            c.hla_selected, c.hla_all, c.lpu, st);
      if (st < 0) return fail(400);
      // Must come before the sums and the store, since it changes both the force and the thrust
      // and direction to include the surface.
      if (!thruster_surface(c, ki, kr, f, td, ierr)) return fail(410);
      for (int32_t j = 0; j < 6; ++j) {
        // The same force goes into the thrusters' own share and into the body total, so a caller
        // must not add the two together.
        thrust_sum[j] += static_cast<float>(f[j]);
        sums[j] += static_cast<float>(f[j]);
      }
      if (storing()) {
        float v[2] = {static_cast<float>(td[0]), static_cast<float>(td[1])};
        const int32_t codes[2] = {10 * k + 1, 10 * k + 2};
        store(v, 2, codes, kThrusterResponse);
        if (ierr < 0) return fail(420);
      }
    }
    if (storing()) {
      store(thrust_sum, 6, kComponents16, kThrusterResponse);
      if (ierr < 0) return fail(430);
    }
    if (c.has_dp && c.dp_work) {
      // Components 0, 1 and 5 of the share are Fx, Fy and Mz, and they go to words 24, 25 and 26
      // counted from 1. They include the surfaces behind the thrusters.
      c.commit().set(c.dp_work[kDpDeliveredThrust - 1], thrust_sum[0]);
      c.commit().set(c.dp_work[kDpDeliveredThrust], thrust_sum[1]);
      c.commit().set(c.dp_work[kDpDeliveredThrust + 1], thrust_sum[5]);
    }
    return true;
  }
};

}  // namespace

void FOPOSI(const PositioningCall& c, float* thrust_sum, double* total, int32_t& ierr) {
  PositioningRun run{c, ierr};
  // Cleared here as well, because a body without thrusters never reaches the step that clears it.
  for (int32_t j = 0; j < 6; ++j) thrust_sum[j] = 0.0f;
  if (c.has_elements && c.nelements < 1) {
    fio::Rec r;
    r.A(" *** ERROR, NO POSITIONING ELEMENTS FOR BODY").I(c.ib, 4);
    fio::put(c.lpu, r);
    run.fail(50);
    return;
  }
  if (c.has_elements && !run.elements()) return;
  // Runs for a body with elements even when it has no lifting surfaces, because this step also
  // stores the total of the elements.
  if ((c.has_elements || c.nsurfaces > 0) && !run.surfaces_and_total()) return;
  if (c.has_thrusters && !run.thrusters(thrust_sum)) return;
  for (int32_t j = 0; j < 6; ++j) total[j] = run.sums[j];
}

namespace {

// Both contexts live in one run-time state object. The accessors return references into it, so
// what a caller sets stays there for later entry calls.
struct PositioningContexts {
  PositioningCall positioning;
  CouplingCall coupling;
};

// The context was set for another body: the line, IERR -1 and the trace of `routine`.
void wrong_context(const char* routine, int32_t ib, int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  r.A(" *** ERROR, NO FORCE CONTEXT SET FOR BODY").I(ib, 4);
  fio::put(lpu, r);
  traced_error_exit(true, FCStr(routine, std::strlen(routine)), 10, lpu, ierr);
}

void foposi_entry(int32_t ib, double* total, float* thrusters, int32_t lpu, int32_t& ierr) {
  const PositioningCall& c = positioning_context();
  // The state pointer is tested too because a fresh context already has body number 1. Without
  // that test, body 1 would pass before any context was set.
  if (c.ib != ib || !c.state) return wrong_context("FOPOSI", ib, lpu, ierr);
  FOPOSI(c, thrusters, total, ierr);
}

// The winch and compensator channels of the coupling of `record`: the winch's run length and
// speed from its point's reals, the compensator's cylinder position and its load, the tension
// (value 1) through the wire parts: NWIREC over NWIRE.
void equipment_values(const CouplingCall& c, const int32_t* record, CouplingForceResult& r) {
  const CouplingEquipment q = coupling_equipment(record, c.point_ints);
  const auto reals = [&](int32_t p) {
    return CouplingPointRecord<const int32_t>(c.point_ints, p).reals_in(c.point_reals);
  };
  // These flags tell the caller which channels were filled. The channels of absent equipment are
  // left untouched.
  r.winch = q.winch_point > 0;
  r.compensator = q.compensator_point > 0;
  if (r.winch) {
    const float* w = reals(q.winch_point);
    r.equipment[kWinchPaidOutChannel - 1] = w[kWinchRunLength - 1];
    r.equipment[kWinchSpeedChannel - 1] = w[kWinchSpeed - 1];
  }
  if (r.compensator) {
    const CouplingPointRecord<const int32_t> point(c.point_ints, q.compensator_point);
    const float* hc = point_equipment_block(point, c.point_reals);
    const int32_t nh = point[kPointWireParts], nc = point[kPointCylinderWires];
    r.equipment[kCompensatorStrokeChannel - 1] = hc[kHcCylinderPosition];
    // Uses the tension in r.values, so the coupling results must be filled in first. A tension of
    // 500 with 8 wire parts and 2 cylinder wires gives 125. With no wire parts the load is 0,
    // which avoids a division by zero.
    r.equipment[kCompensatorForceChannel - 1] =
        nh > 0 ? r.values[0] * static_cast<float>(nc) / static_cast<float>(nh) : 0.0f;
  }
}

void focpl_entry(int32_t ib, int32_t k, double* stores, int32_t nfkind, CouplingForceResult& r,
                 int32_t lpu, int32_t& ierr) {
  // A copy, because the body, coupling number, stores and unit are replaced below for this call
  // and must not leak into the shared context.
  CouplingCall c = coupling_context();
  if (!c.coupling_ints) return wrong_context("FOCPL", ib, lpu, ierr);
  c.ib = ib;
  // k counts the couplings of body ib; its list in the key record holds their numbers.
  c.icpl = k;
  // Without the key records, k is used directly as the coupling number.
  if (c.body_keys && c.ikey) {
    const BodyKeyRecord<const int32_t> body(c.body_keys, c.body_key_words, ib);
    c.icpl = body.word(KeyData<const int32_t>(c.ikey).coupling_base() + k);
  }
  c.store = stores;
  c.nfkind = nfkind;
  c.lpu = lpu;
  double out[kCouplingOutputWords] = {};
  FOCPL(c, out, FStr(r.ident, 8), ierr);
  for (int32_t i = 0; i < kCouplingOutputWords; ++i) r.values[i] = static_cast<float>(out[i]);
  const int32_t* record = c.coupling_ints + static_cast<int64_t>(c.icpl - 1) * c.record_words;
  r.type = CouplingRecord<const int32_t>(record)[kCouplingType];
  // Comes last because the compensator load is derived from the tension copied into r.values
  // above.
  equipment_values(c, record, r);
}

// Positioning element k of body ib for the static sum, from the positioning context.
void element_entry(int32_t ib, int32_t k, int32_t type, double* f, float& total, int32_t lpu,
                   int32_t& ierr) {
  const PositioningCall& c = positioning_context();
  // The range of k is checked before it indexes the pointer lists. An element number outside the
  // list is reported in the same way as a context set for another body.
  if (c.ib != ib || !c.state || k < 1 || k > c.nelements)
    return wrong_context("FOPOSI", ib, lpu, ierr);
  int32_t* ki = c.element_ints + (c.element_int_ptr[k - 1] - 1);
  float* kr = c.element_reals + (c.element_real_ptr[k - 1] - 1);
  double t = 0.0;
  if (type == kForceElongation) {
    FOELM1(c.time, ki, kr, c.state, c.gamma, c.velloc, f, t, c.iter, c.hla_selected, c.hla_all,
           c.module, ib, k, k, lpu, ierr);
  } else if (type >= kFirstCatenaryType && type <= kLastCatenaryType) {
    // For the static sum a line uses its static table whatever its catenary type, with no time
    // step, no line dynamics words and step and iteration 0.
    FOCAT(static_cast<float>(c.time), k, ki, kr, c.segments, c.state, c.gamma, f, t, 0.0f,
          nullptr, kStaticTableMode, 0, 0, c.module, ib, k, c.ncatenary, 1, c.hla_selected,
          c.hla_all, lpu, ierr);
  } else if (type == kFender || type == kBumper) {
    // Eight words because a fender returns its normal and friction force after the six components.
    // The caller's f takes only six, so the result passes through this buffer.
    double out[8];
    if (type == kFender) {
      FOELM2(ki, kr, c.state, c.gamma, c.velloc, out, t, c.iter, c.hla_selected, c.hla_all,
             c.module, ib, k, lpu, ierr);
    } else {
      FOELM3(ki, kr, c.state, c.gamma, c.velloc, out, t, c.hla_selected, c.hla_all, c.module, ib,
             k, lpu, ierr);
    }
    for (int32_t j = 0; j < 6; ++j) f[j] = out[j];
  } else {
    fio::Rec r;
    r.A(" *** ERROR, NOT YET AVAILABLE : POSITIONING ELEMENT OF TYPE").I(type, 3);
    fio::put(lpu, r);
    ierr = -1;
  }
  total = static_cast<float>(t);
}

// The free lifting surfaces of body ib for the static sum.
void surfaces_entry(int32_t ib, double* f, int32_t lpu, int32_t& ierr) {
  const PositioningCall& c = positioning_context();
  if (c.ib != ib || !c.state) return wrong_context("FOLSU ", ib, lpu, ierr);
  if (!free_surfaces(c, f, ierr)) TRACE_ERROR_RETURN("FORESS", 2040, lpu, ierr);
}

// Thruster k of body ib for the static sum: its force as it stands (no dynamics).
void fothr_entry(int32_t ib, int32_t k, double* f, float& thrust, int32_t lpu, int32_t& ierr) {
  const PositioningCall& c = positioning_context();
  if (c.ib != ib || !c.state || k < 1 || k > c.nthrusters)
    return wrong_context("FOTHR", ib, lpu, ierr);
  double td[2] = {};
  const int32_t* ki = c.thruster_ints + (c.thruster_int_ptr[k - 1] - 1);
  float* kr = c.thruster_reals + (c.thruster_real_ptr[k - 1] - 1);
  FOTHR(ki, kr, f, td, static_cast<float>(c.dt), c.gamma, c.module, 0, ib, k, c.hla_selected,
        c.hla_all, lpu, ierr);
  // The surface is added only after FOTHR succeeds. The thrust returned below is then that of
  // thruster and surface together.
  if (ierr >= 0 && !thruster_surface(c, ki, kr, f, td, ierr))
    TRACE_ERROR_RETURN("FOTHR", 410, lpu, ierr);
  thrust = static_cast<float>(td[0]);
}

}  // namespace

PositioningCall& positioning_context() { return rt().state<PositioningContexts>().positioning; }
CouplingCall& coupling_context() { return rt().state<PositioningContexts>().coupling; }

// Must run before the force sums call these routines through the table. It sets these five entries
// and leaves the rest of the table as it is.
void install_positioning_routines() {
  ForceRoutines& r = force_routines();
  r.focpl = focpl_entry;
  r.foposi = foposi_entry;
  r.element = element_entry;
  r.fothr = fothr_entry;
  r.surfaces = surfaces_entry;
}

}  // namespace vork
