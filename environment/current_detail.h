// Steps shared by the readers, the set-up and the evaluation of the current module: the derived
// tables that the evaluation needs, built once when a model is put in place.
#pragma once

#include "environment/current.h"

namespace vork::current_detail {

// Reverses the rows of a shear table given bottom-up, so that level 1 is the highest.
void order_levels_top_down(CurrentModel& m);
// The (Ux, Uy) pairs of the shear table.
void prepare_shear(CurrentModel& m);
// The cosines and sines of the harmonic directions (the sums are formed at the first query);
// false when a period is zero.
bool prepare_harmonic(CurrentModel& m);
// The (Ux, Uy) pairs of every instant of the series.
void prepare_series(CurrentModel& m);
// The Ekman depth of mode 2; false when it does not exist (the equator, a viscosity <= 0).
bool prepare_ekman(CurrentModel& m);
// The profile grouping of a spatially varying table; false when it cannot be evaluated.
bool prepare_spatial(CurrentModel& m);

// The profile grouping and geometry of a point table (columns x, y, z and u, v, w of n points).
// false when the table cannot be evaluated: a profile of fewer than two points, depths not
// falling within a profile, a bottom at or above the surface, or a polyline folding back.
bool build_spatial_profiles(int32_t n, const float* x, const float* y, const float* z,
                            const float* u, const float* v, const float* w, SpatialProfiles& sp);
// The current of built profiles at (x, y, z).
void spatial_current(const SpatialProfiles& sp, float x, float y, float z, float* vel_out);

}  // namespace vork::current_detail
