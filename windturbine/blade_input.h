// The blade and airfoil set-up of the rotor model: the blade elements of every blade from the
// turbine's records of the system description, and the airfoil library of every element from
// its aerodynamic data file.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The system reader stores the cone angle and the twists as the degrees read times pi/720, a
// quarter of the radian factor: four times the stored word is the angle in radians.
inline constexpr double kStoredTurbineAngleToRadians = 4.0;

// ints: the turbine's integer record (word 5 blades, 6 elements per blade, 10.. the airfoil
// name indices in namespace 29); reals: its real record (radius, cone, then the lengths, chords
// and twists of one blade). IERR 0, or negative with the registry summary where the library is
// concerned.
void init_vork2_bem(int32_t unit, float air_density, float air_viscosity, const int32_t* ints,
                    const float* reals, FCStr file, int32_t lpu, int32_t& ierr);

}  // namespace vork
