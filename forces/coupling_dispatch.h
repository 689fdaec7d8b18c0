// The coupling force dispatcher: evaluates one coupling for one body by the routine of its
// CouplingType and adds the body-axis force and moment into the coupling slot (18) of the force
// sums' store. Two-body couplings compute their force in the call for the lower-numbered body
// and reuse it in the call for the higher one, so the sums visit the bodies in increasing order.
//
// Each coupling law is one routine of the CouplingLaw shape, registered by type; a law that is
// not part of this build fails the coupling with a line naming its routine.
#pragma once

#include <cstdint>

#include "forces/state_commit.h"
#include "frame/module_codes.h"
#include "frame/system_records.h"
#include "platform/fio/text.h"

namespace vork {

// The coupling output of a law for the evaluated body: 1 the tension, 2-4 the force in global
// axes, 5-7 in body axes, 8-10 the moment about the body origin in body axes (a moment
// coupling: 5-7 the moment); 11 and 12 the normal and friction force of a fender.
inline constexpr int32_t kCouplingOutputWords = 12;
// Where each part of the output starts, counted from 0 as the laws index it.
enum CouplingOutputOffset : int32_t {
  kOutTension = 0,         // word 1 [F]
  kOutGlobalForce = 1,     // words 2-4 [F]
  kOutBodyForce = 4,       // words 5-7 [F] (a moment coupling: the moment [F L])
  kOutBodyMoment = 7,      // words 8-10 [F L]
  kOutLawWords = 10,       // the words every law writes
  kOutFenderNormal = 10,   // word 11 [F]
  kOutFenderFriction = 11, // word 12 [F]
};
inline constexpr int32_t kCouplingStoreSlot = 18;
inline constexpr int32_t kCouplingTypes = kCouplingKinds;
// Namespace of the coupling names.
inline constexpr int32_t kCouplingNamespace = 10;

// What the dispatcher hands to a law (the force sums' arguments, by meaning).
struct CouplingCall {
  const int32_t* sum_values = nullptr;  // four integers of the sum for the external function
  int32_t iter = 0;                     // the sum's iteration (see commit())
  int32_t ib = 1;                       // the evaluated body
  int32_t icpl = 1;
  const double* state = nullptr;        // 12 per body
  const double* velloc = nullptr;       // 6 per body
  const double* accloc = nullptr;       // 6 per body
  int32_t* coupling_ints = nullptr;     // CouplingRecord, IKEY(59) words each
  double* coupling_reals = nullptr;
  const double* second_velloc = nullptr;
  const int32_t* ikey = nullptr;
  int32_t* point_ints = nullptr;        // CouplingPointRecord, IKEY(153) words each
  float* point_reals = nullptr;
  const double* gamma = nullptr;        // 9 per body
  double time = 0, dt = 0;
  float* work = nullptr;
  int32_t nfkind = 0;                   // slots per body of the store
  double* store = nullptr;              // the force sums' store, 6 nfkind per body
  int32_t print_level = 0;
  const float* gravity_density = nullptr;  // g, then the water density
  float period = 0;
  int32_t module = 3;                   // 2 static sum, 3 dynamic sum
  int32_t hla_system = 0, hla_all = 0;
  int32_t record_words = kCouplingRecordWords;  // IKEY(59)
  int32_t lpu = 6;
  // Further arrays of the multiple wire, lift line and external coupling function.
  int32_t point_record_words = kCouplingPointRecordWords;  // IKEY(153)
  int32_t* branch_ints = nullptr;       // branch-point records, IKEY(57) + 6 words each
  float* branch_positions = nullptr;    // 3 per branch point
  int32_t body_record_words = 0;        // per-body records (word 9: upper end's V_B dropped)
  const int32_t* body_records = nullptr;
  const int32_t* user_index = nullptr;  // index table of the external functions' user data
  // The body key records (array 20, IKEY(27) words each), whose coupling lists turn a body's
  // k-th coupling into its coupling number.
  const int32_t* body_keys = nullptr;
  int32_t body_key_words = 0;

  // Whether this evaluation commits the laws' stored state (forces/state_commit.h).
  constexpr StateCommit commit() const { return commit_at(iter); }
};

// Whether a coupling with a failure card may break at this evaluation, its earliest time for
// failure `ftime` [T]: in the time domain alone, as a line breaks. The statics find the intact
// equilibrium the run starts from, whatever the failure time, and a time at or before 0 breaks
// the coupling at the run's first evaluation, reported there as any other break.
constexpr bool failure_time_reached(const CouplingCall& c, double ftime) {
  return c.module == kDynamicModule && c.time >= ftime;
}

// A coupling law: fills `out` (kCouplingOutputWords) for the evaluated body.
using CouplingLaw = void (*)(const CouplingCall& c, int32_t* int_record, double* real_record,
                             double* out, int32_t& ierr);
// The law of each type (index type - 1), the built laws from the start; an empty entry (a test
// that removes one) is refused with a line naming its routine.
struct CouplingLaws {
  CouplingLaws();
  CouplingLaw law[kCouplingTypes] = {};
};
CouplingLaws& coupling_laws();
// Puts the built laws of all the types in the run's table (what a fresh table holds).
void install_coupling_laws();

// One coupling for body c.ib: out (kCouplingOutputWords) from its law, words 5-10 added to
// slot 18 of the body (a moment coupling: 5-7 to components 4-6). name: the coupling's name,
// fetched while the print level is above 0 and otherwise the one of the last such call.
// A type outside 1 to kCouplingTypes: ierr = -1 and the trace "FOCPL" at 950; a failing or missing law:
// ierr = -1 and the trace; nothing added.
void FOCPL(const CouplingCall& c, double* out, FStr name, int32_t& ierr);

}  // namespace vork
