// The force laws of the coupling types, each of the dispatcher's CouplingLaw shape: it fills the
// coupling output (words 1 tension, 2-4 global force, 5-7 body-axis force, 8-10 body-axis moment
// about the body origin) for the evaluated body c.ib from the coupling's integer and real record.
// Two-body laws compute in the call for the lower-numbered body and keep the result in their
// reals; the call for the higher-numbered body reuses it without recomputing. Laws with state
// (ratchet, moment coupling, fender friction and contact) advance it only at iteration 0.
//
// Units: lengths [L], forces [F], times [T]; stiffness EA [F], flexibility [L/F], damping
// [F T] (wires) or as each record states.
#pragma once

#include <cstdint>

#include "forces/coupling_contacts.h"
#include "forces/coupling_dispatch.h"

namespace vork {

// Fixed-elongation coupling (type 1): tabulated force and damping of the end distance less the
// winch and compensator lengths, tensioner strokes written to the point carrying a tensioner.
void FOCPL1(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr);
// Simple wire (type 2): elastic wire with flexibility, slack, damping, pending and unconnected
// ends, failure or activation, winch and compensator lengths, tensioners and guide points.
void FOCPL2(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr);
// Branch of a multiple wire (type 3): the branch point located where its branches balance.
void FOCPL3(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr);
// External coupling function (type 4): the end forces from the user routine cpexfo_.
void FOCPL4(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr);
// Lift line (type 7).
void FOCPL7(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr);
// Docking cone (type 8).
void FOCPL8(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr);
// Ratchet (type 9).
void FOCPL9(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr);
// Moment coupling (type 10): words 5-7 carry the body-axis moment.
void FOCPL10(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr);

// ---- Multiple wire helpers (single precision, one value or vector per branch) ----------------

// The work slices of a branch point's branches (IKEY(57) at most): bit 0 of `inactive` set for
// a broken or ignored branch; k = EA/(EA FLEXC + L0) [F/L]; L0 [L]; body-end points, unit
// vectors from the end toward the branch point, lengths and tensions.
struct BranchSlices {
  int32_t n = 0;
  int32_t* inactive = nullptr;
  float* k = nullptr;
  float* l0 = nullptr;
  float* ends = nullptr;   // 3 per branch
  float* units = nullptr;  // 3 per branch
  float* lengths = nullptr;
  float* tensions = nullptr;
};
// What BRANCH_FORCES finds at a trial point.
struct BranchBalance {
  float f[3] = {};      // unbalanced force on the point: minus the sum of T u [F]
  float largest = 0;    // the largest tension
  int32_t taut = 0;     // branches with T >= 0
  float magnitude = 0;  // |f|
};

// Tensions of the branches at the trial point x and the unbalanced force. recs[i] and reals[i]
// are branch i's coupling record and reals (its damping history is read, not written).
void BRANCH_FORCES(const BranchSlices& b, int32_t* const* recs, double* const* reals, double time,
                   const float* x, BranchBalance& out);
// Half a Newton step of the point x on the taut branches: K = sum (k u u^T + T/D I),
// x += 0.5 K^-1 f. A singular K: ierr = -1 and the message of "BPPOS".
void BPPOS(float* x, const BranchSlices& b, const float* f, int32_t lpu, int32_t& ierr);

// ---- Lift line --------------------------------------------------------------------------------

// The forces of a lift line on its two ends (f1, f2: magnitude, then global x, y, z) from the
// end positions, the two velocity sets and accelerations (3 each, global), key data from word
// 92 (word 92 positive: a current), NEL, the damping-initialised word, the line's real record
// (words 27-29 updated), the time, g, rho, TP and the unstretched length l0.
void LIFTL(const double* p1, const double* va1, const double* vb1, const double* a1,
           const double* p2, const double* va2, const double* vb2, const double* a2,
           const int32_t* ikey92, int32_t nel, int32_t& damping_done, double* real, double t,
           float g, float rho, float tp, double l0, double* f1, double* f2, int32_t lpu,
           int32_t& ierr);

// ---- External coupling function ---------------------------------------------------------------

// The user routine of an external coupling, with its 30 arguments in their order.
using CpexfoRoutine = void (*)(const int32_t* i1, const int32_t* i2, const int32_t* i3,
                               const int32_t* i4, int32_t* info, int32_t* info_extra,
                               const int32_t* body1, const int32_t* body2, const int32_t* icpl,
                               const float* p_low, const float* va_low, const float* vb_low,
                               const float* a_low, const float* p_high, const float* va_high,
                               const float* vb_high, const float* a_high, int32_t* int_record,
                               double* real_record, const float* g, const float* rho,
                               const float* tp, const float* l0, const int32_t* n_user,
                               int32_t* user_ints, float* user_reals, float* work,
                               float* f_low, float* f_high, int32_t* ierr);
// The user-library slots of the external coupling functions. No user library is loaded by this
// build: a slot without a routine reports "LIBRARY NOT FOUND"; tests register a double here.
struct UserCouplingLibraries {
  static constexpr int32_t kSlots = 64;
  CpexfoRoutine cpexfo[kSlots] = {};
};
UserCouplingLibraries& user_coupling_libraries();
// Calls slot's cpexfo_ with the 30 arguments: status -1 when no library is loaded for the slot
// (with the line "*** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND"), else 0; the routine's
// own status comes back in ierr.
void CALL_USER_CPEXFO(int32_t slot, int32_t& status, const int32_t* i1, const int32_t* i2,
                      const int32_t* i3, const int32_t* i4, int32_t* info, int32_t* info_extra,
                      const int32_t* body1, const int32_t* body2, const int32_t* icpl,
                      const float* p_low, const float* va_low, const float* vb_low,
                      const float* a_low, const float* p_high, const float* va_high,
                      const float* vb_high, const float* a_high, int32_t* int_record,
                      double* real_record, const float* g, const float* rho, const float* tp,
                      const float* l0, const int32_t* n_user, int32_t* user_ints,
                      float* user_reals, float* work, float* f_low, float* f_high,
                      int32_t* ierr, int32_t lpu);

}  // namespace vork
