// Slender elements and fixed body elements of a body: FODHF cuts every element into strips and
// sums, per strip, the volume force (buoyancy and weight), the wave force (drag and inertia from
// the water-particle kinematics, the current and the body motion, with the wave-zone buoyancy)
// and, in the time domain, the slamming force; it adds the wetted added mass of the strips to
// the body's added-mass block and exports element groups to the federation.
//
// Tables (the reader's, read in place; see forces/strip_kinematics.h for the word names):
//   kdhf, rdhf, frames   the body's elements: 8 integers, 20 reals, 9 reals (element axes E,
//                        by columns, v(element) = E v(body)) per element, from the body's start
//   application          the whole diffracted-wave application array (82): kdhf word 4 is a
//                        word of it: point count at k, body at k + 5, end points at k + 6, k + 7
//   depth_dir, depth     the whole depth directory (92) and depth tables (93): kdhf word 3 is a
//                        word of the directory, whose word 3 is the word of ZCOEF in 93
//   groups               the body's group table (array 99): element count and export flag per
//                        group; body word 149 the number of groups
// Units: lengths [L], forces [F], moments [FL], masses [M]; outputs single precision in body
// axes with moments about the body origin.
#pragma once

#include <cstdint>

#include "forces/force_sums.h"
#include "forces/wave_forces.h"
#include "frame/module_codes.h"

namespace vork {

// Where the force sums put FODHF's three outputs, in the order volume, wave, slamming: the
// slot of the ForceKindStore, the column of FORCE and the test-print label.
struct SlenderKindRow {
  ForceSlot slot;
  ForceColumn column;
  const char label[7];
};
inline constexpr SlenderKindRow kSlenderKinds[3] = {{kStripVolumeSlot, kRestoringColumn, "F-Vol "},
                                                    {kStripWaveSlot, kFlowColumn, "F-Wave"},
                                                    {kSlammingSlot, kOtherColumn, "F-Slam"}};

// The module codes of a force evaluation (kStaticModule, kDynamicModule) are those of
// frame/module_codes.h.
// Response kind of the stored diffracted-wave kinematics (point W: codes 10 W + 1 .. 10 W + 7).
inline constexpr int32_t kDiffractedKinematicsKind = 5;
// Words of a group entry in array 99.
inline constexpr int32_t kDistGroupWords = 2;

// The slender-element motion of the body: BodyState (12: position, angles, their rates; the
// global velocity at words 7 to 9), body-to-global rotation (9) and body-axis velocities (6).
struct SlenderMotion {
  const double* state = nullptr;
  const double* gamma = nullptr;
  const double* velloc = nullptr;
};

// FODHF. kin_switch >= 1 with module 3 fetches the stored kinematics (rb, row irow); icurr >= 1
// asks the current; rho water density, g gravity; body_record the body's key record (word 149);
// out fslam, fwave, fvol, ftotal (6 singles each, cleared at entry); added_mass the body's
// BlockMatrix66 (36 singles), to which module 3 adds the strips' wetted added mass; ramp the
// wave ramp factor; group_export, export_all the federation switches. A failing callee or
// federation call: IERR -1, the trace "FODHF " label 0, the partial sums kept.
void FODHF(int32_t kin_switch, const int32_t* kdhf, const float* rdhf, const int32_t* application,
           int32_t icurr, float rho, float g, int32_t module, const int32_t* body_record,
           const int32_t* groups, const int32_t* depth_dir, float* depth, const float* frames,
           float* fslam, float* fwave, float* fvol, float* added_mass, const SlenderMotion& motion,
           float* ftotal, int32_t ibdy, int32_t irow, double time, const ResultBuffer& rb,
           float ramp, int32_t group_export, int32_t export_all, int32_t lpu, int32_t& ierr);

// Whether the data base holds the element tables every body with slender elements has (arrays
// 51, 52, 94 and 99), from the array starts ipdms.
bool slender_tables(const int32_t* ipdms);

// The pseudo-length of a fixed body element of volume v [L**3]: the cylinder whose length
// equals its diameter, (4 v / pi)**0.333333; volumes below 0.001 count as 1.
float fixed_element_length(float v);

}  // namespace vork
