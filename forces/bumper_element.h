// The bumper positioning element (type 7): a straight bumper segment on the body against a
// straight segment fixed in space (a guide post or quay edge); closer than the contact distance
// of the characteristic, a normal force with damping pushes the body away, with no friction.
// FOELM3 maps the element's single-precision records onto the bumper contact model and
// evaluates it in double (FOBUMP_D, forces/coupling_contacts.h), as the coupling does; its
// single-precision twin FOBUMP is declared here but no longer called by the element.
//
// Records. Integer: 1 the type, 4 NPCHA the points n of the characteristic, 5 INTPOM, 6 EHLA.
// Real: 3 EXPD, 4-6 and 7-9 the bumper ends (body axes) [L], 10 VEMIN [L/T], 11-13 and 14-16
// the ends of the fixed segment (global) [L], 17 out: the normal force N [F] of the last
// evaluation, from 18 the DISTANCE (its last value the contact distance), FORCE and DAMPING
// COEFF columns (n each).
#pragma once

#include <cstdint>

#include "forces/coupling_contacts.h"

namespace vork {

// The single-precision member of the bumper routine pair.
inline constexpr auto& FOBUMP = bumper_contact<float>;

enum BumperElementInt : int32_t { kBuPointCount = 4, kBuInterpolation = 5, kBuExport = 6 };
enum BumperElementReal : int32_t {
  kBuDampingExponent = 3, kBuEnd1 = 4, kBuEnd2 = 7, kBuSmallestVelocity = 10, kBuFixed1 = 11,
  kBuFixed2 = 14, kBuNormalForce = 17, kBuColumns = 18,
};

// FOELM3 (14 arguments): the element's records; the body state, rotation matrix and body-axis
// velocities; out: the body's force and moment (6, body axes) and two zero words; out: N; the
// two HLA switches; module code; body index; element group number; print unit; IERR. A failing
// FOBUMP or export: IERR -1, trace "FOELM3", no result written.
void FOELM3(const int32_t* ki, float* kr, const double* state, const double* gamma,
            const double* velloc, double* out, double& normal, int32_t hla_selected,
            int32_t hla_all, int32_t module, int32_t ib, int32_t group, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
