// Specified forces: a force or moment on a body whose components are given as functions of
// time (constant, harmonic, ramp), each active from its switch-on to its switch-off time, and
// applied along a degree of freedom, a body-fixed direction or a global direction.
//
// Records (read by the system-description reader; words from 1):
//   integer: 1 NCOMP, 3 IMETH (1 degree of freedom, 2 body-fixed direction, 3 global
//            direction), 4 IDOF (IMETH 1: 1..6) or IMOM (0 force given, 1 moment given),
//            5 EHLA (1: exported), from 6 IFORTY per component (1 constant, 2 harmonic, 3 ramp)
//   real:    1-3 attack point in body axes [L], 4-6 unit direction, then per component blocks
//            of NCOMP values: TON [T], TOFF [T], P1 (magnitude, amplitude [F] or [FL], or rate
//            [F/T]), P2 (period [T]), P3 (phase [rad])
// Output: the BodyForceVector in body axes with the moment about the body origin, and the
// scalar sum of the component values. All arithmetic is single precision.
#pragma once

#include <cstdint>

namespace vork {

enum SpecifiedForceWord : int32_t {
  kSpfComponents = 1,  // NCOMP
  kSpfMethod = 3,      // IMETH
  kSpfDof = 4,         // IDOF or IMOM
  kSpfHla = 5,         // EHLA
  kSpfTypes = 6,       // IFORTY, NCOMP words
};
enum SpecifiedForceReal : int32_t {
  kSpfPoint = 1,       // XSPF, YSPF, ZSPF
  kSpfDirection = 4,   // UN1, UN2, UN3
  kSpfTimes = 7,       // TON block; TOFF, P1, P2, P3 blocks follow
};
enum SpecifiedMethod : int32_t { kAlongDof = 1, kBodyDirection = 2, kGlobalDirection = 3 };
enum ComponentType : int32_t { kConstantComponent = 1, kHarmonicComponent = 2, kRampComponent = 3 };
// Call stages of the force routines.
inline constexpr int32_t kStaticStage = 2;
inline constexpr int32_t kTimeDomainStage = 3;

// The value (the sum of the components along the force's direction) that the statics take for
// the mean the time domain gives a specified force: each constant component at its value
// whatever its switching times, a harmonic component at its mean 0, a ramp at its value at
// switch-on, 0. False for a component type outside 1 to 3.
bool static_specified_value(const int32_t* kspf, const float* rspf, float& value);

// FOSPEF: specified force j of body ibdy at `time` [T] with the body rotation gamma (body to
// global, 9 doubles by columns); in the statics (stage 2) the components take the values of
// static_specified_value whatever the time. In the time domain (stage 3), with EHLA 1 and hla_active 1 or
// with forced_export 1, the attack point and the global force and moment (times the
// federation force factor) are exported. A component type outside 1 to 3 (label 400), a method
// outside 1 to 3 or a failing federation call (label 950): IERR -1 and the trace "FOSPEF".
void FOSPEF(const int32_t* kspf, const float* rspf, double time, const double* gamma,
            int32_t ibdy, int32_t j, int32_t hla_active, int32_t forced_export, int32_t stage,
            double* f, float& scalar, int32_t lpu, int32_t& ierr);

}  // namespace vork

namespace vork {

// Specified force k of body ib as the force sums evaluate it: the force-routine table's entry
// when one is set (forces/force_sums.h), else FOSPEF on its records in the work space (ws,
// ipdms) with the link settings of the run (forces/external_forces.h).
void specified_force_of_body(int32_t* ws, const int32_t* ipdms, int32_t ib, int32_t k,
                             double time, const double* gamma, int32_t stage, double* f,
                             float& scalar, int32_t lpu, int32_t& ierr);

}  // namespace vork
