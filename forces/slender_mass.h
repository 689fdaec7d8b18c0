// The structural mass and the still-water added mass of a body's slender elements, as 6 x 6
// BlockMatrix66 blocks (single precision, body axes about the body origin; see
// forces/strip_forces.h) that the body mass matrix adds to its mass and added-mass blocks.
// Every strip is a point mass (or point added mass) at its mid-point; strips have no rotational
// inertia of their own. Tables as in forces/slender_elements.h.
#pragma once

#include <cstdint>

#include "forces/wave_forces.h"

namespace vork {

// DHF_MASS: block (cleared) of the n elements: a fixed body element its mass at its position,
// a slender element (L / NSTRIP) DSTMAS at each strip mid-point.
void DHF_MASS(float* block, const float* rdhf, const int32_t* kdhf, int32_t n);

// Where MADDHF places the strip mid-points vertically: modes 1 and 2 shift them by `offset`,
// modes 3 and 4 by `position`; mode 3 with the kinematics switch on takes the surface elevation
// of the stored kinematics.
enum AddedMassPlacement : int32_t {
  kPlaceByOffset = 1, kPlaceByOffset2 = 2, kPlaceWithWaves = 3, kPlaceByPosition = 4,
};

// MADDHF: block (cleared) of the added mass of every submerged strip of the n elements, turned
// to body axes by each element's axes (frames) and moved to the strip mid-point. t the body's
// rotation (body to global, 9 doubles); depth_dir, depth the whole depth directory and tables
// (positions increasing, as the reader leaves them); an element with IVOL 0 adds nothing (the elements after
// it still count). A failing DHFKIN or GETDDC: IERR -1, the trace "MADDHF" label 10, the block
// holding the strips done.
void MADDHF(float* block, const float* rdhf, const int32_t* kdhf, int32_t n, const float* frames,
            const double* t, const int32_t* depth_dir, const float* depth, const ResultBuffer& rb,
            int32_t ibody, int32_t kin_switch, int32_t mode, const float* offset,
            const double* position, int32_t irow, int32_t lpu, int32_t& ierr);

}  // namespace vork
