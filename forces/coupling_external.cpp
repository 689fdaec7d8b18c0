// External coupling function: a line between two bodies whose end forces come from the user
// routine cpexfo_ of a user force library. The ends, the unstretched length, the end velocities
// and accelerations are prepared as for a lift line; the library's forces are stored per end
// and the call for the higher-numbered body reuses them.
//
// Real words (from 1): 1 FTIME, 2 BTENS, 3-5 and 6-8 the local ends, 9-12 and 13-16 the forces on
// end 1 and end 2 (magnitude, global x, y, z), 20 RLEN; the rest is read by the user routine.
#include <algorithm>
#include <cmath>

#include "forces/coupling_laws.h"
#include "forces/coupling_line_ends.h"
#include "forces/element_failure.h"
#include "forces/module/force_module.h"
#include "forces/user_libraries.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

UserCouplingLibraries& user_coupling_libraries() { return rt().state<UserCouplingLibraries>(); }

// A routine registered in the table for this slot takes precedence and gets the 30 arguments as
// they are. Otherwise the coupling's slot in the loaded user libraries is tried. status tells
// whether a routine was reached and ierr what it returned, so a caller must test both.
void CALL_USER_CPEXFO(int32_t slot, int32_t& status, const int32_t* i1, const int32_t* i2,
                      const int32_t* i3, const int32_t* i4, int32_t* info, int32_t* info_extra,
                      const int32_t* body1, const int32_t* body2, const int32_t* icpl,
                      const float* p_low, const float* va_low, const float* vb_low,
                      const float* a_low, const float* p_high, const float* va_high,
                      const float* vb_high, const float* a_high, int32_t* int_record,
                      double* real_record, const float* g, const float* rho, const float* tp,
                      const float* l0, const int32_t* n_user, int32_t* user_ints,
                      float* user_reals, float* work, float* f_low, float* f_high,
                      int32_t* ierr, int32_t lpu) {
  const UserCouplingLibraries& libs = user_coupling_libraries();
  // Slots count from 1: slot 64 reads entry 63, while slot 0 or 65 gives null and goes on to the
  // loaded libraries.
  const CpexfoRoutine routine =
      slot >= 1 && slot <= UserCouplingLibraries::kSlots ? libs.cpexfo[slot - 1] : nullptr;
  if (!routine) {
    // The coupling's slot of the loaded user libraries.
    UserLibraryTable& t = user_library_table();
    UserLibrarySlot* s = t.slot(t.slot_of(kCouplingSlots, *icpl));
    // Preset so that a coupling without a library slot falls through to the message below.
    status = kModuleNoLibrary;
    if (s) {
      select_user_library_slot(*s);
      // The order and count must match the routine's arguments from body1 to f_high, since void
      // pointers give no type check. i1 to i4 and info_extra are not passed on this route;
      // t.data_base and the force module's companion go with the call instead.
      void* rest[23] = {const_cast<int32_t*>(body1), const_cast<int32_t*>(body2),
                        const_cast<int32_t*>(icpl), const_cast<float*>(p_low),
                        const_cast<float*>(va_low), const_cast<float*>(vb_low),
                        const_cast<float*>(a_low), const_cast<float*>(p_high),
                        const_cast<float*>(va_high), const_cast<float*>(vb_high),
                        const_cast<float*>(a_high), int_record, real_record,
                        const_cast<float*>(g), const_cast<float*>(rho), const_cast<float*>(tp),
                        const_cast<float*>(l0), const_cast<int32_t*>(n_user), user_ints,
                        user_reals, work, f_low, f_high};
      CALL_USER_CPEXFO(s->handle, status, t.data_base, info, force_module().companion, rest,
                       ierr);
      // ierr belongs to the routine, so it is reported only when the call got through; a call that
      // did not is covered by the message below.
      if (status == kModuleOk && *ierr < 0) {
        fio::Rec what;
        what.A("COUPLING").I(*icpl, 4);
        report_user_routine_error(what.str(), "cpexfo_", s, *ierr, lpu);
      }
    }
    if (status < 0)
      fio::put(lpu, status == kModuleNoLibrary
                        ? " *** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND"
                        : " *** ERROR *** IN OPENING LIBRARY, ROUTINE NOT FOUND");
    return;
  }
  status = 0;
  routine(i1, i2, i3, i4, info, info_extra, body1, body2, icpl, p_low, va_low, vb_low, a_low,
          p_high, va_high, vb_high, a_high, int_record, real_record, g, rho, tp, l0, n_user,
          user_ints, user_reals, work, f_low, f_high, ierr);
}

namespace {

// The user routine's work block in the dispatcher's work array: 11 values per coupling.
constexpr int64_t kExternalWorkValues = 11;

// The user routine takes single precision, so a coordinate near 1000 is resolved only to about
// 0.00006.
void to_single(const double* d, float* f) {
  for (int i = 0; i < 3; ++i) f[i] = static_cast<float>(d[i]);
}

}  // namespace

// Only the call for the lower-numbered body runs the user routine and writes the stored forces. It
// must therefore come first in an evaluation, or the other body gets the forces of an earlier one.
void FOCPL4(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const CouplingReals<double> w(real);
  const double rlen = w(kLineLength), ftime = w(kFailTime);
  // Cleared before the first exit, so each early return hands back zero force and moment.
  cpl::zero(out, kOutLawWords);
  SET_STOR_BODY(c.ib);
  if (traced_error_exit(rec[kCouplingType - 1] != kExternalCoupling || !c.gravity_density,
                        "FOCPL4", 100, c.lpu, ierr))
    return;
  const int32_t mode = rec[kCouplingFailureMode - 1];
  cpl::LineEnd e1, e2;
  cpl::resolve_end(c, rec, real, 1, kLineEnd1, e1);
  cpl::resolve_end(c, rec, real, 2, kLineEnd1, e2);
  if (traced_error_exit(e1.body == e2.body, "FOCPL4", 110, c.lpu, ierr)) return;
  // A line that has failed stays out for both bodies' calls.
  if (mode == kFailureMode && rec[kCouplingActive - 1] == 0) return;
  const bool first_lower = e1.body < e2.body;
  const int32_t lower = std::min(e1.body, e2.body);
  if (c.ib == lower) {
    double l0 = rlen + cpl::run_lengths(e1) + cpl::run_lengths(e2);
    // Keeps the length at one hundredth of RLEN or more: with RLEN 50 and run lengths adding up to
    // -49.8, the 0.2 left is raised to 0.5.
    if (l0 / rlen < 0.01) l0 = 0.01 * rlen;
    if (mode == kActivationMode && c.time < ftime) return;
    const bool accelerations = rec[kLineAccelerations - 1] == 1 && c.module == 3;
    for (cpl::LineEnd* e : {&e1, &e2}) {
      cpl::line_end_velocity(c, c.velloc, *e, e->va);
      if (accelerations) cpl::line_end_acceleration(c, *e, e->acc);
    }
    // The height difference is measured against RLEN without the run lengths: for RLEN 100, ends 8
    // apart in height stop with an error and ends 12 apart pass.
    if (std::fabs(e1.global[2] - e2.global[2]) / rlen < 0.1) {
      cpl::line_message(c.lpu, "*** ERROR, vertical dist. is too small");
      traced_error_exit(true, "FOCPL4", 300, c.lpu, ierr);
      return;
    }
    for (cpl::LineEnd* e : {&e1, &e2})
      cpl::line_end_velocity(c, c.second_velloc ? c.second_velloc : c.velloc, *e, e->vb);
    if (e1.global[2] != e2.global[2]) {
      cpl::LineEnd& upper = e1.global[2] > e2.global[2] ? e1 : e2;
      // Has to follow the loop that fills vb, which would otherwise overwrite the zeros.
      if (cpl::drops_upper_vb(c, upper.body)) cpl::zero(upper.vb, 3);
    }
    // The user routine, the end on the lower-numbered body first.
    const cpl::LineEnd& a = first_lower ? e1 : e2;
    const cpl::LineEnd& b = first_lower ? e2 : e1;
    float pa[3], vaa[3], vba[3], aa[3], pb[3], vab[3], vbb[3], ab[3];
    to_single(a.global, pa);
    to_single(a.va, vaa);
    to_single(a.vb, vba);
    to_single(a.acc, aa);
    to_single(b.global, pb);
    to_single(b.va, vab);
    to_single(b.vb, vbb);
    to_single(b.acc, ab);
    // This coupling's user data: entry icpl of the index table starts it, entry icpl + 1 starts
    // the next coupling's.
    ForceModuleArrays& fm = force_module();
    int32_t first = 1, n_user = 0;
    if (c.user_index) {
      first = c.user_index[c.icpl - 1];
      // With index entries 1, 4, 9, coupling 2 starts at value 4 and has 5 values. The table
      // therefore needs one entry beyond the last coupling.
      n_user = c.user_index[c.icpl] - first;
    }
    const int64_t capacity = static_cast<int64_t>(fm.point_a.size());
    // A block that does not fit is dropped whole, not cut short: with capacity 10 and first 8,
    // three values fit, but four leave the routine with n_user 0.
    if (first < 1 || n_user < 0 || first - 1 + n_user > capacity) n_user = 0, first = 1;
    float* user_a = fm.point_a.empty() ? nullptr : fm.point_a.data() + (first - 1);
    float* user_b = fm.point_b.empty() ? nullptr : fm.point_b.data() + (first - 1);
    // The integers lie bit for bit in point_a's float storage and are not converted. The reals
    // come from point_b at the same offset, so one index pair serves both.
    int32_t* user_ints = reinterpret_cast<int32_t*>(user_a);
    static const int32_t kNoSum[4] = {0, 0, 0, 0};
    const int32_t* sum = c.sum_values ? c.sum_values : kNoSum;
    int32_t info_extra = 0;  // the force module keeps no integer beside the block here
    const float g = c.gravity_density[0], rho = c.gravity_density[1], tp = c.period;
    const float l0s = static_cast<float>(l0);
    const int32_t body_a = a.body, body_b = b.body, icpl = c.icpl;
    float f_low[3] = {}, f_high[3] = {};
    int32_t status = 0, user_ierr = 0;
    // The couplings' library slots follow the bodies' DP-controller slots.
    const int32_t slot = (c.ikey ? c.ikey[kNbdy - 1] : 0) + c.icpl;
    // The work block is found by coupling number: coupling 3 starts 22 values in. Without a work
    // array the routine receives null.
    CALL_USER_CPEXFO(slot, status, sum, sum + 1, sum + 2, sum + 3,
                     fm.info, &info_extra, &body_a, &body_b, &icpl, pa, vaa, vba, aa, pb, vab,
                     vbb, ab, rec, real, &g, &rho, &tp, &l0s, &n_user, user_ints, user_b,
                     c.work ? c.work + kExternalWorkValues * (c.icpl - 1) : nullptr, f_low,
                     f_high, &user_ierr, c.lpu);
    // Leaves before the stored forces are touched, so they keep their previous values while out
    // stays zero.
    if (traced_error_exit(status < 0 || user_ierr < 0, "FOCPL4", 500, c.lpu, ierr)) return;
    // Back from body order to end order: with end 1 on body 5 and end 2 on body 2, f_low belongs
    // to end 2.
    const float* f1 = first_lower ? f_low : f_high;
    const float* f2 = first_lower ? f_high : f_low;
    for (int i = 0; i < 3; ++i) {
      w(kLineEnd1Force + 1 + i) = f1[i];
      w(kLineEnd2Force + 1 + i) = f2[i];
    }
    w(kLineEnd1Force) = cpl::norm(w.at(kLineEnd1Force + 1));
    w(kLineEnd2Force) = cpl::norm(w.at(kLineEnd2Force + 1));
    // The user routine may rewrite the record: its limits are read after the call.
    const double limit = w(kFailForce);
    const bool over = w(kLineEnd1Force) > limit || w(kLineEnd2Force) > limit;
    // One end above the limit is enough: with limit 500, forces of 450 and 520 count as over. In
    // failure mode this breaks the line; in activation mode it only keeps an inactive line
    // waiting.
    if ((mode == kFailureMode && failure_time_reached(c, w(kFailTime)) && over) ||
        (mode == kActivationMode && rec[kCouplingActive - 1] == 0 && over)) {
      if (mode == kFailureMode) {
        rec[kCouplingActive - 1] = 0;
        report_failure(FailedItem::kCoupling, c.icpl, e1.body, e2.body, c.time,
                       std::max(w(kLineEnd1Force), w(kLineEnd2Force)), limit, c.lpu);
      }
      // Clears both ends' magnitudes and vectors. In activation mode the higher-numbered body's
      // call does not test the active flag, so it would otherwise hand out this rejected force.
      std::fill_n(w.at(kLineEnd1Force), 8, 0.0);
      return;
    }
    // Once set, the limit test above no longer applies in activation mode, so a later high force
    // does not switch the line off.
    if (mode == kActivationMode) rec[kCouplingActive - 1] = 1;
  }
  const bool ib_first = c.ib == e1.body;
  for (int i = 0; i < 4; ++i) out[i] = ib_first ? w(kLineEnd1Force + i) : w(kLineEnd2Force + i);
  cpl::body_axis_output(c, c.ib, ib_first ? e1.local : e2.local, out);
  // Restricted to the lower-numbered body's call so that the object is sent once per evaluation,
  // not once per body.
  if (c.ib == lower && cpl::export_selected(c, rec[kCouplingHlaExport - 1]))
    traced_error_exit(cpl::export_line(c, e1, e2, real, false) != 0, "FOCPL4", 600, c.lpu, ierr);
}

}  // namespace vork
