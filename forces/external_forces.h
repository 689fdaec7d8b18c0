// External forces: a force and moment vector that a body takes from outside the system's own
// models: from a user force library (kind 1), from the stored force series of the run (kind 2,
// response kind 25), or from the co-simulation federation (kinds 3 and 4; kind 4 also takes the
// attack point). In the time domain the force can be published to the federation.
//
// Records (read by the system-description reader; words from 1):
//   integer: 1 IEXTF (the kind), 2 ICOORD (0 global, 1 body axes), 3 EHLA (1: exported),
//            4 first real parameter in the library table, 7-10 NINT, NREA, NSTO, NSTR, from 11
//            the NINT integer parameters and the NSTR input-string identifiers (namespace 9)
//   real:    1-3 the attack point in body axes [L], 4-9 FX, FY, FZ, MX, MY, MZ in the frame of
//            ICOORD (global for kinds 3 and 4) [F], [FL]: the initial force as read, then the
//            force as last obtained, before any transformation
// Outputs: the BodyForceVector in body axes with the moment about the body origin, and the
// ElementForceRecord FTOT, FX .. MZ: kinds 1 and 2 the force and moment as obtained, in the frame
// of ICOORD; kinds 3 and 4 the global force and the global moment about the body origin.
#pragma once

#include <cstdint>

#include "forces/wave_forces.h"

namespace vork {

enum ExternalForceWord : int32_t {
  kXfoKind = 1,        // IEXTF
  kXfoFrame = 2,       // ICOORD
  kXfoHla = 3,         // EHLA
  kXfoFirstReal = 4,
  kXfoCounts = 7,      // NINT, NREA, NSTO, NSTR
  kXfoParameters = 11,
};
enum ExternalForceReal : int32_t { kXfoPoint = 1, kXfoForce = 4 };
enum ExternalForceKind : int32_t {
  kUserLibraryForce = 1,
  kForceSeries = 2,
  kFederationForce = 3,
  kFederationForceAndPoint = 4,
};
enum ExternalForceFrame : int32_t { kGlobalFrame = 0, kBodyFrame = 1 };
// Response kind of the stored external-force series; force j's six channels are 10 j + 1 ..
// 10 j + 6.
inline constexpr int32_t kExternalSeriesKind = 25;
inline constexpr int32_t kInputStringLength = 120;
inline constexpr int32_t kInputStringNamespace = 9;

// The run's link settings that the side forces (specified, external, slender-element) read in
// the time domain. The co-simulation link sets them when the run joins a federation; a fresh
// run has every switch 0 (nothing exported, nothing received).
struct SideForceLinks {
  int32_t hla_active = 0;     // 1: the federation is active
  int32_t forced_export = 0;  // 1: specified and external forces are exported whatever EHLA
  int32_t group_export = 0;   // 1: slender-element groups with their flag set are exported
  int32_t export_all = 0;     // 1: every slender-element group is exported
};
SideForceLinks& side_force_links();

// The federation force factor of the run's mass unit (1000 for Mg, 1 for kg and others).
double federation_force_factor();

// One evaluation of external force j of body ibdy. kxfo, rxfo: the force's records (rxfo is
// written: values 4-9, and 1-3 for kind 4). The time-domain fields serve stage 3 only.
struct ExternalForceCall {
  int32_t* kxfo = nullptr;
  float* rxfo = nullptr;
  int32_t j = 1;
  int32_t ibdy = 1;
  int32_t stage = 2;              // 2 static analysis, 3 time domain
  double dt = 0, dtsub = 0;       // step and sub-step [T]
  int32_t it = 1;                 // time index of the step in the block (1 .. rb.rows)
  int32_t isub = 1;
  int32_t istep = 1;
  int32_t nsteps = 0;             // the run's step count; 0 when not known
  ResultBuffer rb;
  int32_t hla_active = 0, forced_export = 0;
  const double* gamma = nullptr;  // this body's rotation, body to global (9)
  int32_t lpu = 6;
};

// FOEXT: f (6 doubles, body axes) and record (7 singles). Kind 1 in the time domain calls the
// user library, which this build cannot reach: a message and IERR -1 (label 400). Kind 2 reads
// the stored series of the block (labels 530, 540-542); kinds 3 and 4 with the federation
// active read the force (exactly 6 finite values) and, kind 4, the attack point (exactly 3)
// (label 600). The export of kinds 1 and 2 (label 700). Any failure: IERR -1 and the trace
// "FOEXT " at its label; the outputs are then not completed.
void FOEXT(const ExternalForceCall& c, double* f, float* record, int32_t& ierr);

}  // namespace vork

namespace vork {

// External force k of the call's body as the force sums evaluate it: the force-routine table's
// entry when one is set (forces/force_sums.h), else FOEXT on the force's records in the work
// space (ws, ipdms).
void external_force_of_body(ExternalForceCall& call, int32_t* ws, const int32_t* ipdms,
                            int32_t k, double* f, float* record, int32_t& ierr);

// The records of the k-th specified force (external false: arrays 45 and 46) or external force
// (arrays 47 and 48) of body ib, from the starts in the body's key record.
void side_force_records(int32_t* ws, const int32_t* ipdms, int32_t ib, int32_t k, bool external,
                        int32_t*& ints, float*& reals);

}  // namespace vork
