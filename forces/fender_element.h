// The fender positioning element (type 2): a berthing fender between a fender point and a
// rectangular fender plane, one on the body and the other fixed in space (a quay). FOELM2 maps
// the element's records onto the single-precision fender contact model FOFEN (the twin of the
// coupling's FOFEN_D, forces/coupling_contacts.h) and hands back the body's force and moment,
// the normal force N and the friction force F_f.
//
// Records. Integer: 1 the type, 2 friction state (1 sliding, 0 sticking), 4 NPT the points n of
// the compression characteristic, 5 first-evaluation word, 6 IFTYP (1 point, 2 roller fender),
// 7 INTPOM, 8 the side (1: fender point on the body, plane fixed; 0: point fixed, plane on the
// body), 9 EHLA, 10-11 contact state and clear flag. Real: 3 EXPD, 6 DYFRIC, 7 STFRIC, 8 STIFF
// [F/L], 9-11 the fender point, 12-14 a point of the plane (body axes on the body, else global)
// [L], 15 VEMIN [L/T], 16-18 the plane's unit normal, 19-21 the roller axis, 22-27 reserved,
// 28-30 the friction anchor, 31-33 and 34-36 the plane's x and y axes, 37-38 the half lengths
// [L], from 39 the DISTANCE [L], FORCE [F] and DAMPING COEFF columns (n each).
#pragma once

#include <cstdint>

#include "forces/coupling_contacts.h"

namespace vork {

// The single-precision member of the fender routine pair.
inline constexpr auto& FOFEN = fender_contact<float>;

enum FenderElementInt : int32_t {
  kFenFriction = 2, kFenPointCount = 4, kFenFirst = 5, kFenModel = 6, kFenInterpolationCode = 7,
  kFenSide = 8, kFenExport = 9, kFenContact = 10,
};
enum FenderElementReal : int32_t {
  kFenDampingExponent = 3, kFenDynamicFriction = 6, kFenStaticFriction = 7,
  kFenFrictionStiffness = 8, kFenPoint = 9, kFenPlanePoint = 12, kFenSmallestVelocity = 15,
  kFenNormal = 16, kFenRollerAxis = 19, kFenReserved = 22, kFenAnchor = 28, kFenPlaneX = 31,
  kFenPlaneY = 34, kFenHalfLengths = 37, kFenColumns = 39,
};
inline constexpr int32_t kFenderPointOnBody = 1;

// FOELM2 (15 arguments): the element's records; the body state, rotation matrix (body to
// global) and body-axis velocities; out: the body's force and moment (6, body axes, about the
// origin), N and F_f; out: the force magnitude; iteration counter; the two HLA switches; module
// code; body index; element group number; print unit; IERR. A failing FOFEN or export: IERR -1,
// trace "FOELM2", no result written.
void FOELM2(int32_t* ki, float* kr, const double* state, const double* gamma,
            const double* velloc, double* out, double& magnitude, int32_t iter,
            int32_t hla_selected, int32_t hla_all, int32_t module, int32_t ib, int32_t group,
            int32_t lpu, int32_t& ierr);

}  // namespace vork
