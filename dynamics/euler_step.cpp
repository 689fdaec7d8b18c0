// The Euler step of the bodies, the stored-motion bodies, the motion storage and the overflow
// guard.
#include "dynamics/euler_step.h"

#include <algorithm>
#include <cmath>

#include "dynamics/articulated_motion.h"
#include "dynamics/body_state.h"
#include "dynamics/equation_system.h"
#include "dynamics/mass_model.h"
#include "dynamics/motion_preparation.h"
#include "dynamics/prescribed_motion.h"
#include "forces/dynamic_general_lines.h"
#include "forces/heave_compensation.h"
#include "forces/module/force_module.h"
#include "forces/result_exchange.h"
#include "forces/winch.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "lines/general_lines.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"

namespace vork {

namespace {

// Entry j is the response code of DOF j + 1 in the result store. STORE_MOTIONS picks one of the
// two lists per body; bodies with separated motion use 11 to 16, so their components stay distinct
// from the plain 1 to 6.
constexpr int32_t kMotionCodes[6] = {1, 2, 3, 4, 5, 6};
constexpr int32_t kSeparatedCodes[6] = {11, 12, 13, 14, 15, 16};

// ib counts from 1, like the body loops of the callers.
int32_t body_word(const int32_t* bodies, int32_t lrec, int32_t ib, BodyWord w) {
  return BodyKeyRecord<const int32_t>(bodies, lrec, ib)[w];
}

}  // namespace

// Integrates STATEW in place: words 0 to 5 of a body's block are positions, words 6 to 11 their
// rates. A null ieldof holds nothing; otherwise the listed DOFs stay where they are.
void advance_bodies_euler(int32_t nbody, int32_t lrec, const int32_t* bodies,
                          const int32_t* idofcl, double dt, const double* accglb, double* statew,
                          const int32_t* ieldof) {
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    // A body with given motion is not integrated: its motion is imposed from outside the equations
    // of motion, and a step from the solved acceleration would overwrite it.
    if (body_word(bodies, lrec, ib, kBodyType) == kMotionInputBody) continue;
    // For a body with translations only, the angles (words 3 to 5) and their rates (9 to 11) are
    // left untouched.
    const int32_t n = idofcl[ib - 1] == kTranslationsOnly ? 3 : 6;
    double* s = body_state_block(statew, ib);
    const double* a = body_dofs(accglb, ib);
    bool held[6] = {};
    if (ieldof) {
      // Each body has 7 words: a count, then up to 6 DOF numbers from 1. Body 2 starts at word 7,
      // and a list of 2, 3, 5 holds two DOFs, heave and pitch, as held[2] and held[4]. Capping the
      // count at 6 keeps the reads inside the body's own record.
      const int32_t* list = ieldof + kEliminationWords * (ib - 1);
      for (int32_t k = 1; k <= std::min(list[0], 6); ++k)
        if (list[k] >= 1 && list[k] <= 6) held[list[k] - 1] = true;
    }
    for (int32_t j = 0; j < n; ++j) {
      if (held[j]) {
        // Zeroing the rate as well keeps a speed left from earlier from moving the DOF once it is
        // no longer held.
        s[6 + j] = 0.0;
        continue;
      }
      // The rate must be updated before the position. With dt 0.1, acceleration 2, rate 1 and
      // position 5, the rate becomes 1.2 and the position 5.12; the opposite order would give 5.1,
      // the explicit scheme with its weaker stability.
      s[6 + j] += dt * a[j];
      s[j] += dt * s[6 + j];  // with the new velocity: semi-implicit
    }
  }
}

// Shared between the check, which records a trip here, and GLBACC and EULMOD, which read deferred
// and tripped to choose how a failing step ends.
OverflowGuard& overflow_guard() { return rt().state<OverflowGuard>(); }

// Tests the solved accelerations, six per body, and returns ichk 1 if one exceeds its limit or is
// NaN, else 0. It does not touch an error status: GLBACC decides what a trip means.
void ACCELERATION_CHECK(const double* accloc, double dt, float grav, int32_t nbody, int32_t& ichk,
                        int32_t lpu) {
  const double alim = kTranslationLimitInG * grav;
  // One Euler step changes an angle by dt * dt * a through the acceleration, so this limit bounds
  // that change rather than the acceleration itself. Halving dt raises the limit fourfold.
  const double rlim = kRotationLimitTimesDt2 / static_cast<float>(dt * dt);
  // Every step passes the guard but the last of a diverging run: one pass without branches over
  // the accelerations tells so, and only a failing step is gone through DOF by DOF.
  bool all_within = true;
  for (int32_t i = 0; i < 6 * nbody; i += 6) {
    const double* a = accloc + i;
    // A NaN fails the comparison and clears the flag, so this pass agrees with the detailed one
    // below.
    for (int32_t j = 0; j < 3; ++j) all_within &= std::fabs(a[j]) <= alim;
    for (int32_t j = 3; j < 6; ++j) all_within &= std::fabs(a[j]) <= rlim;
  }
  // The guard keeps its earlier contents on a passing check.
  if (all_within) {
    ichk = 0;
    return;
  }
  OverflowGuard& guard = overflow_guard();
  int32_t count = 0;
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    for (int32_t dof = 1; dof <= 6; ++dof) {
      const double a = body_dofs(accloc, ib)[dof - 1];
      // A NaN compares false with every limit: it is as close to overflow as it gets.
      const double limit = dof <= 3 ? alim : rlim;
      if (!(std::fabs(a) <= limit)) {
        // Only the first failing DOF is recorded, in order of body and then DOF: if body 2 fails
        // in DOF 5 and body 3 in DOF 1, the guard names body 2, DOF 5.
        if (++count == 1) {
          guard.tripped = true;
          guard.body = ib;
          guard.dof = dof;
          guard.acceleration = a;
        }
        // In deferred mode the printing is left to the caller, but the count has already risen, so
        // ichk still becomes 1.
        if (guard.deferred) continue;
        if (count == 1) fio::put(lpu, "*** ERROR, CLOSE TO OVERFLOW, SIMULATION TERMINATED");
        fio::Rec r;
        r.A(" Body number=").I(ib, 3).A("  IDOF=").I(dof, 2).A("   Corr. acc.=").E(a, 15, 6);
        fio::put(lpu, r);
        fio::put(lpu, " Lower routines are re-entered to produce test print");
      }
    }
  }
  ichk = count > 0 ? 1 : 0;
}

// Refreshes the bodies whose motion comes from a stored series; other bodies keep their values. It
// runs twice in a dynamic evaluation: before the forces, so that they see the position and
// velocity at this time, and after the solve, which has overwritten the accelerations.
void UPD_STATE(int32_t lrec, const int32_t* bodies, double time, int32_t nbody, double* state,
               double* gamma, double* velloc, double* accloc, double* accglb, int32_t lpu,
               int32_t& ierr) {
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    if (body_word(bodies, lrec, ib, kBodyType) != kMotionInputBody ||
        body_word(bodies, lrec, ib, kImportCode) != kStoredMotionFromFile) {
      continue;
    }
    double* s = body_state_block(state, ib);
    double dd[6];
    // Position and rate go straight into the body's state block, the second derivatives into dd.
    // On failure the routine returns at once, with the bodies before this one already updated.
    if (!prescribed_motion_at(ib, time, s, s + 6, dd)) {
      fio::Rec r;
      r.A(" *** THE MOTION SERIES OF BODY").I(ib, 4).A(" IS NOT PREPARED FOR THIS RUN");
      fio::put(lpu, r);
      traced_error_exit(true, "UPD_STATE", 1100, lpu, ierr);
      return;
    }
    // The rotation matrix, body-axis velocity and both acceleration vectors are all derived from
    // the series values just read, so they stay consistent with the state.
    prescribed_body_kinematics(s, dd, gamma + kMatrixWords * (ib - 1),
                               body_block(velloc, kVelocityWords, ib), body_dofs(accloc, ib),
                               body_dofs(accglb, ib));
  }
}

// Writes four responses of each body to the result store in single precision: position, global
// acceleration, body-axis velocity and total position. The first failure ends the routine, and its
// trace label tells which response it was.
void STORE_MOTIONS(int32_t krow, int32_t nbody, int32_t lrec, int32_t ldim, int32_t nkind,
                   int32_t /*ignored*/, const int32_t* bodies, const int32_t* reqtab,
                   const int32_t* reqcodes, float* resbuf, const double* state,
                   const double* accglb, const double* velloc, const double* statot,
                   const int32_t* idofcl, int32_t lpu, int32_t& ierr) {
  struct Kind {
    MotionResponse kind;
    int32_t label;
  };
  // The order must match that of sources below, since both are indexed by k.
  constexpr Kind kKinds[4] = {{kPositionResponse, 1029},
                              {kAccelerationResponse, 1030},
                              {kLocalVelocityResponse, 1032},
                              {kTotalPositionResponse, 1033}};
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    const bool three = idofcl[ib - 1] == kTranslationsOnly;
    const int32_t n = three ? 3 : 6;
    // The translations-only test comes first, so such a body uses codes 1 to 3 even when its type
    // is the separated one.
    const int32_t* codes = !three && body_word(bodies, lrec, ib, kBodyType) == kSeparatedMotionBody
                               ? kSeparatedCodes
                               : kMotionCodes;
    const double* sources[4] = {body_state_block(state, ib), body_dofs(accglb, ib),
                                body_block(velloc, kVelocityWords, ib),
                                body_state_block(statot, ib)};
    for (int32_t k = 0; k < 4; ++k) {
      // A body with translations only has no total position stored, just the other three
      // responses.
      if (kKinds[k].kind == kTotalPositionResponse && three) continue;
      float values[6];
      // For n = 3 the last three values stay unset; the exchange is given n so that it handles
      // only the filled ones.
      for (int32_t j = 0; j < n; ++j) values[j] = static_cast<float>(sources[k][j]);
      // The total position is one combined motion, so it takes the plain codes for separated
      // bodies too.
      const int32_t* kind_codes = kKinds[k].kind == kTotalPositionResponse ? kMotionCodes : codes;
      EXCHANGE_RESULT_VALUES(kResultStore, values, n, kind_codes, kKinds[k].kind, ib, krow, ldim,
                             reqtab, reqcodes, nkind, resbuf, lpu, ierr);
      if (traced_error_exit(ierr < 0, "STORE_MOTIONS", kKinds[k].label, lpu, ierr)) return;
    }
  }
}

// The force sum is reached through a function pointer held here, which must be set before SYMATR
// runs; a null pointer ends SYMATR with an error.
BodyForceSum& body_force_sum() { return rt().state<BodyForceSum>(); }
// Once made is set, prepare_bodies stores the body data in the statics as well as in the time
// domain.
StaticBodyCopies& static_body_copies() { return rt().state<StaticBodyCopies>(); }

namespace {

// Arrays of the evaluation, from IPDMS.
struct MotionArrays : WorkspaceArrays {
  const int32_t* ikey() const { return ints(kKeyArray); }
  // Key words are numbered from 1, the array from 0.
  int32_t key(KeyWord w) const { return ikey()[w - 1]; }
};

// Entries of the simulation's control arrays that the evaluation reads.
constexpr int32_t kSimulationCounts = 657;  // entry 2 NSTEP, 8 NKIND, 10 LDIM
constexpr int32_t kSimulationReals = 658;   // entry 1 DTSIM
constexpr int32_t kRequestTable = 655;
constexpr int32_t kRequestCodes = 656;
constexpr int32_t kResultBlock = 660;
constexpr int32_t kStaticPositionArray = 22;

// Without a print table the level is 0. The lookup's status is dropped on purpose of scope: it is
// local, so a name that is not found cannot fail the evaluation.
int32_t level_of(const TestPrintTable& tp, FCStr name, int32_t lpu) {
  if (tp.nrpri <= 0) return 0;
  int32_t ierr = 0;
  return IPRINT(tp.nrpri, tp.names, tp.levels, name, lpu, ierr);
}

// GAMINI of every body: the rotation with the yaw taken from the static heading, then the one of
// roll and pitch alone.
void initial_rotations(const MotionArrays& a, int32_t nbody) {
  const double* state = a.doubles(kStateArray);
  const float* possta = a.reals(kStaticPositionArray);
  double* gamini = a.doubles(kGaminiArray);
  for (int32_t ib = 0; ib < nbody; ++ib) {
    const double* s = state + kStateWords * ib;
    // Only the yaw is taken relative to the static heading: with a heading of 0.55 and a static
    // one of 0.50 the first matrix turns by 0.05 in yaw, while roll and pitch enter in full. Words
    // 0 to 8 receive that matrix, words 9 to 17 the one without yaw.
    const double turned[3] = {s[3], s[4], s[5] - possta[kBodyLocationWords * ib + 5]};
    ROT_MATRICES_TURNED_AND_LEVEL_D(turned, gamini + kGaminiWords * ib,
                                    gamini + kGaminiWords * ib + 9);
  }
}

// The time-domain arrays an evaluation reads and writes besides the body state: the result
// store (653-660) and the total motion (684, 714, 715, 718). The heading lists of the motion
// transfer functions (685, 686) are optional.
bool time_domain_arrays_present(const MotionArrays& a, int32_t lpu, int32_t& ierr) {
  // Checked before the evaluation changes anything, because the later steps fetch these arrays
  // without testing for them.
  constexpr int32_t kNeeded[] = {kStorageSelectionArray, kStorageMethodArray, kRequestTable,
                                 kRequestCodes, kSimulationCounts, kSimulationReals,
                                 kResultBlock, kStatotArray, kGamtotArray, kVeltotArray,
                                 kAcctotArray, kAcclocArray};
  for (int32_t n : kNeeded) {
    if (a.present(n)) continue;
    fio::Rec r;
    r.A(" *** The time-domain array").I(n, 5).A(" is not prepared for this evaluation");
    fio::put(lpu, r);
    traced_error_exit(true, "VORK_BODY", 1000, lpu, ierr);
    return false;
  }
  return true;
}

// What one evaluation was asked to do.
struct Evaluation {
  int32_t module, istore;
  double time;
  int32_t istep;
  double dt;
  int32_t idum, krow, isub, nsub, icall, lpu;
  bool dynamic() const { return module == kDynamicForceModule; }
};

// Everything the bodies and their attachments need before the force sums, in this order: the
// tensioners, the articulated members, the total motion and the heave compensators, the
// force-module body data, the coupling points that follow the federation and the winches. A
// failing routine has reported itself; its status stands.
bool prepare_bodies(const MotionArrays& a, const Evaluation& e, int32_t& ierr) {
  const int32_t lpu = e.lpu;
  // Routines that reset their status on entry report through their own; a failure stands.
  auto failed = [&](int32_t status) {
    // Copies a negative status only, so a successful call cannot clear an error already standing
    // in ierr.
    if (status < 0) ierr = status;
    return status < 0;
  };
  const int32_t nbody = a.key(kNbdy);
  const int32_t ncp = a.key(kCouplingPointCount), nrec = a.key(kNikcpt);
  const float t = static_cast<float>(e.time);
  double* state = a.doubles(kStateArray);
  double* gamma = a.doubles(kGammaArray);
  // A positive count alone is not enough: both the integer and the real array of the coupling
  // points must exist before a step uses them.
  const bool points = ncp > 0 && a.present(kCouplingPointArray) && a.present(kCouplingPointReals);
  if (e.dynamic() && points) {
    PT_F(t, ncp, nrec, a.ints(kCouplingPointArray), a.reals(kCouplingPointReals),
         a.key(kNikcpl), a.ints(kKcpl), a.present(kRcpl) ? a.doubles(kRcpl) : nullptr, lpu,
         ierr);
    if (ierr < 0) return false;
  }

  const int32_t nart = a.key(kMemberCount);
  if (nart > 0) {
    // The member routine is called twice per evaluation. Here it places the members from their
    // masters' motion and needs no element arrays, hence the null pointers; SYMATR calls it again
    // to transfer their elements.
    int32_t status = 0;
    ARTSTR(kPlaceMembers, e.time, a.ints(kMemberArray), a.reals(kMemberReals), nart,
           a.key(kMemberRealWords), state, gamma, a.doubles(kVellocArray), nullptr, nullptr,
           nullptr, lpu, status);
    if (failed(status)) return false;
  }

  if (e.dynamic()) {
    const int32_t* counts = a.ints(kSimulationCounts);
    const double dtsim = a.reals(kSimulationReals)[0];
    const bool lists = a.present(kHeadingCountArray) && a.present(kHeadingValueArray);
    int32_t status = 0;
    // The counts are entries 5, 10 (LDIM) and 8 (NKIND) of the control array, written with indices
    // from 0. The heading lists are passed together or both as null.
    PREMO1(dtsim, e.krow, e.istep, e.isub, e.nsub, counts[4], counts[9], counts[7],
           a.key(kMaxWaveDirections), lists ? a.ints(kHeadingCountArray) : nullptr,
           lists ? a.reals(kHeadingValueArray) : nullptr, nbody, a.ints(kStorageSelectionArray),
           a.ints(kStorageMethodArray), a.ints(kRequestTable), a.ints(kRequestCodes), state,
           gamma, a.doubles(kGamtotArray), e.istore, a.reals(kResultBlock),
           a.doubles(kStatotArray), a.doubles(kVeltotArray), a.doubles(kVellocArray),
           a.doubles(kAcclocArray), a.doubles(kAcctotArray), lpu, status);
    if (failed(status)) return false;
    // The compensators come after the total motion, and share its local status.
    if (points) {
      HC_T(gamma, state, t, static_cast<float>(dtsim), static_cast<float>(e.dt), ncp, nrec,
           a.ints(kCouplingPointArray), a.reals(kCouplingPointReals), lpu, status);
      if (failed(status)) return false;
    }
  }

  // In the statics this runs only when static copies of the body data have been made.
  if (e.dynamic() || static_body_copies().made)
    STOR_BODYDATA(a.ws, a.ws, a.ipdms, t, e.istep, e.isub, e.istore, e.icall);

  if (e.dynamic() && points) {
    if (a.key(kHlaFlag) == 1) {
      const double dtsim = a.reals(kSimulationReals)[0];
      // The line arrays are handed over as a pair: if one is absent, both go as null.
      const bool wires = a.present(kKcpl) && a.present(kRcpl);
      COUPLING_POINT_FEDERATION_UPDATE(dtsim, e.nsub, e.isub, ncp, nrec,
                                       a.ints(kCouplingPointArray), a.reals(kCouplingPointReals),
                                       a.key(kNikcpl), wires ? a.ints(kKcpl) : nullptr,
                                       wires ? a.doubles(kRcpl) : nullptr, lpu, ierr);
      if (ierr < 0) return false;
    }
    RUNWI(t, e.icall, e.idum, nrec, ncp, a.ints(kCouplingPointArray),
          a.reals(kCouplingPointReals), state, gamma, lpu, ierr);
    if (ierr < 0) return false;
  }
  return true;
}

}  // namespace

// Forms the element matrices and vectors in three steps: the force sum of every body, BSMATR for
// every element, then the transfer of the articulated members. Nothing is solved here; GLBACC does
// that afterwards from the same arrays.
void SYMATR(int32_t module, int32_t iassem, int32_t* iw, const int32_t* ipdms, double time,
            double dt, int32_t idum, int32_t icall, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr) {
  const TestPrintScope test_print("SYMATR", level_of(tp, "SYMATR", lpu), lpu);
  const MotionArrays a{iw, ipdms};
  if (module != kStaticForceModule && module != kDynamicForceModule) {
    fio::Rec r;
    r.A("ERROR IN MODULE PARAMETER, MODULE = ").I(module, 6);
    fio::put(lpu, r);
    fio::put(lpu, "MODULE = 2 OR = 3 ONLY");
    traced_error_exit(true, "SYMATR", 1000, lpu, ierr);
    return;
  }
  const BodyForceSum& forces = body_force_sum();
  if (forces.sum == nullptr) {
    fio::put(lpu, " *** The force sums of the bodies are not prepared for this run");
    traced_error_exit(true, "SYMATR", 1000, lpu, ierr);
    return;
  }
  const int32_t nbody = a.key(kNbdy);
  // Needed before the elements are built, since the time domain turns coupled added mass between
  // the bodies' axes; the statics use it as stored.
  if (module == kDynamicForceModule) initial_rotations(a, nbody);
  double* bodfor = a.doubles(kBodforArray);
  double* bodstf = a.doubles(kBodstfArray);
  // All bodies must be summed before an element is built, because a coupled element reads the
  // forces of several bodies. Body 3, for example, has its forces from word 36 of BODFOR and its
  // block from word 72 of BODSTF.
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    // The force sum delivers single precision, so the block is collected here and widened into
    // BODSTF. It starts at zero for each body, so nothing carries over from the previous one.
    float block[kBodstfWords] = {};
    forces.sum(module, ib, time, dt, idum, icall, bodfor + kBodforWords * (ib - 1), block, lpu,
               ierr);
    if (traced_error_exit(ierr < 0, "SYMATR", 2000, lpu, ierr)) return;
    for (int32_t i = 0; i < kBodstfWords; ++i) bodstf[kBodstfWords * (ib - 1) + i] = block[i];
  }
  const EquationSystem eq = equation_system(iw, ipdms);
  build_element_systems(eq, iw, ipdms, iassem, module, a.doubles(kGaminiArray),
                        a.reals(kMassModelArray), lpu, ierr);
  if (traced_error_exit(ierr < 0, "SYMATR", 3000, lpu, ierr)) return;
  // The articulated members' elements act on their masters.
  const int32_t nart = a.key(kMemberCount);
  if (nart <= 0) return;
  int32_t status = 0;
  // This changes ELMAT and ELVEC in place, so it must follow the building of the elements and
  // precede their assembly in EQSOLVE.
  ARTSTR(kTransferElements, time, a.ints(kMemberArray), a.reals(kMemberReals), nart,
         a.key(kMemberRealWords), a.doubles(kStateArray), a.doubles(kGammaArray),
         a.doubles(kVellocArray), eq.elmat, eq.elvec, eq.meltab, lpu, status);
  if (status < 0) ierr = status;
  traced_error_exit(ierr < 0, "SYMATR", 4000, lpu, ierr);
}

// With ichk 0 the whole evaluation runs: given motions, preparation, general lines, then the
// element systems. Any other value skips to SYMATR, which repeats the force sums on the state and
// attachments as they stand.
void VORK_BODY(int32_t module, int32_t istore, int32_t iassem, int32_t ichk, int32_t* iw,
               const int32_t* ipdms, double time, int32_t istep, double dt, int32_t idum,
               int32_t krow, int32_t isub, int32_t nsub, int32_t icall, const TestPrintTable& tp,
               int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("VORK_BODY", level_of(tp, "VORK_B", lpu), lpu);
  const MotionArrays a{iw, ipdms};
  if (ichk == 0) {
    if (module == kDynamicForceModule) {
      if (!time_domain_arrays_present(a, lpu, ierr)) return;
      // The given motions come first, because members, total motion, winches and lines all work
      // from the body state.
      UPD_STATE(a.key(kNikbdy), a.ints(kIkbdy), time, a.key(kNbdy), a.doubles(kStateArray),
                a.doubles(kGammaArray), a.doubles(kVellocArray), a.doubles(kAcclocArray),
                a.doubles(kAccglbArray), lpu, ierr);
      if (ierr < 0) return;
    }
    const Evaluation e{module, istore, time, istep, dt, idum, krow, isub, nsub, icall, lpu};
    if (!prepare_bodies(a, e, ierr)) return;
    if (a.key(kNglsys) > 0) {
      // The dynamic general lines first: the solve takes their end forces for their systems.
      if (module == kDynamicForceModule &&
          !FODYGL(iw, ipdms, a.doubles(kStateArray), a.doubles(kVellocArray), time, idum, lpu,
                  ierr)) {
        traced_error_exit(true, "VORK_BODY", 900, lpu, ierr);
        return;
      }
      GELIFO(module, istore, isub, time, dt, iw, ipdms, a.doubles(kStateArray), lpu, ierr);
      if (traced_error_exit(ierr < 0, "VORK_BODY", 1000, lpu, ierr)) return;
    }
  }
  SYMATR(module, iassem, iw, ipdms, time, dt, idum, icall, tp, lpu, ierr);
  traced_error_exit(ierr < 0, "VORK_BODY", 1000, lpu, ierr);
}

// Evaluates, solves, restores given motions, stores results and checks for overflow. A normal step
// passes the loop once. After a trip that is not deferred, a second pass with ichk 1 repeats the
// force sums for the test print and then leaves through the error exit.
void GLBACC(int32_t module, int32_t& istore, int32_t icall, int32_t* iw, const int32_t* ipdms,
            double time, int32_t istep, double dt, int32_t idum, int32_t krow, int32_t isub,
            int32_t nsub, const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("GLBACC", level_of(tp, "GLBACC", lpu), lpu);
  const MotionArrays a{iw, ipdms};
  const int32_t nbody = a.key(kNbdy);
  const int32_t lrec = a.key(kNikbdy);
  // All bits of -1 are set, including the lowest, so the matrix is assembled and factorised at
  // every evaluation.
  constexpr int32_t kAssemble = -1;
  int32_t ichk = 0;
  for (;;) {
    VORK_BODY(module, istore, kAssemble, ichk, iw, ipdms, time, istep, dt, idum, krow, isub, nsub,
              icall, tp, lpu, ierr);
    // An ichk of 1 here means the repeated pass is done: the run ends even if that pass itself
    // succeeded, so the loop cannot go round a third time.
    if (traced_error_exit(ierr < 0 || ichk == 1, "GLBACC", 2000, lpu, ierr)) return;
    const EquationSystem eq = equation_system(iw, ipdms);
    solve_equation_system(eq, kAssemble, a.ints(kMotmod), a.doubles(kStatewArray),
                          a.doubles(kGammaArray), a.doubles(kAccglbArray),
                          a.doubles(kVellocArray), lpu, ierr);
    if (traced_error_exit(ierr < 0, "GLBACC", 2500, lpu, ierr)) return;
    // The solve gives a body moved as given the constraint's zero acceleration: its own goes
    // back before it is stored or tested.
    if (module == kDynamicForceModule) {
      UPD_STATE(lrec, a.ints(kIkbdy), time, nbody, a.doubles(kStateArray), a.doubles(kGammaArray),
                a.doubles(kVellocArray), a.doubles(kAcclocArray), a.doubles(kAccglbArray), lpu,
                ierr);
      if (traced_error_exit(ierr < 0, "GLBACC", 2600, lpu, ierr)) return;
    }
    // Only the lowest bit of istore asks for storage: 1 and 3 store, 2 does not. It comes after
    // the given motions are restored, so their own accelerations are stored.
    if ((istore & 1) != 0 && module == kDynamicForceModule) {
      const int32_t* counts = a.ints(kSimulationCounts);
      STORE_MOTIONS(krow, nbody, lrec, counts[9], counts[7], 0, a.ints(kIkbdy),
                    a.ints(kRequestTable), a.ints(kRequestCodes), a.reals(kResultBlock),
                    a.doubles(kStateArray), a.doubles(kAccglbArray), a.doubles(kVellocArray),
                    a.doubles(kStatotArray), a.ints(kMotmod), lpu, ierr);
      if (traced_error_exit(ierr < 0, "GLBACC", 3000, lpu, ierr)) return;
    }
    // istore is a reference, so the caller sees the request as used up, and a repeated pass does
    // not store the same row twice.
    istore = 0;
    ACCELERATION_CHECK(a.doubles(kAcclocArray), dt, a.reals(kConstantArray)[0], nbody, ichk, lpu);
    if (ichk == 0) return;
    // Deferred mode skips the repeated pass and returns the failure without a trace.
    if (overflow_guard().deferred) {  // the caller reports the trip
      ierr = -1;
      return;
    }
  }
}

// Takes one Euler step: prepares STATEW, obtains the accelerations through GLBACC, integrates
// STATEW and brings the result back to the body state. On failure it returns before the
// integration, so the bodies are not advanced.
void EULMOD(int32_t* iw, const int32_t* ipdms, double time, int32_t krow, int32_t istep,
            int32_t isub, int32_t nsub, double dt, int32_t nbody, const int32_t* idofcl,
            int32_t& istore, int32_t module, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr) {
  const TestPrintScope test_print("EULMOD", level_of(tp, "EULMOD", lpu), lpu);
  const int32_t level = test_print.level();
  const MotionArrays a{iw, ipdms};
  double* statew = a.doubles(kStatewArray);
  double* accglb = a.doubles(kAccglbArray);
  int32_t dump = 0;
  if (level > 1) DUMP_DOUBLE_ARRAY("STATEW", statew, kStateWords * nbody, lpu, dump);
  const int32_t lrec = a.key(kNikbdy);
  const int32_t* bodies = a.ints(kIkbdy);
  // Must precede GLBACC, since the solve reads the angles of STATEW to form their second
  // derivatives, and the step then integrates the same array.
  PRESTEP_EULER_SWITCH(nbody, a.doubles(kStateArray), a.doubles(kVellocArray),
                       a.doubles(kGammaArray), a.ints(kIauxaxArray), statew,
                       a.doubles(kGammawArray));
  constexpr int32_t kFirstCall = 1, kFirstIteration = 0;
  GLBACC(module, istore, kFirstCall, iw, ipdms, time, istep, dt, kFirstIteration, krow, isub, nsub,
         tp, lpu, ierr);
  // A deferred trip returns quietly with ierr negative; other failures add their trace below.
  if (ierr < 0 && overflow_guard().deferred && overflow_guard().tripped) return;
  if (traced_error_exit(ierr < 0, "EULMOD", 500, lpu, ierr)) return;
  // The equilibrium search holds the eliminated degrees of freedom where they are.
  const bool holding = module == kStaticForceModule && a.present(kMoelim);
  advance_bodies_euler(nbody, lrec, bodies, idofcl, dt, accglb, statew,
                       holding ? a.ints(kMoelim) : nullptr);
  // The step has changed STATEW only. This call carries it over to the state, velocities and
  // rotation matrices that the next evaluation reads.
  POSTSTEP_EULER_UPDATE(nbody, lrec, bodies, a.doubles(kStateArray), a.doubles(kVellocArray),
                        a.doubles(kGammaArray), a.ints(kIauxaxArray), statew,
                        a.doubles(kGammawArray));
  // Level 2 prints STATEW before and after the step; level 3 adds the accelerations used.
  if (level > 1) DUMP_DOUBLE_ARRAY("STATEW", statew, kStateWords * nbody, lpu, dump);
  if (level > 2) DUMP_DOUBLE_ARRAY("ACCGLB", accglb, 6 * nbody, lpu, dump);
}

}  // namespace vork
