// The wind load on a body: WIND_AT_BODY finds the wind velocity at the body (a wind field, a
// power-law profile of a uniform wind, or the pregenerated wind series), FOWIFO turns it into a
// force with the body's wind coefficients by relative wind direction, and WIND_AT_ROTOR gives
// the wind at the blade-element points of a body that carries a turbine.
//
// Wind record (single precision): word 1 the direction beta [rad] the wind blows towards, from
// global x towards y; 2 the reference height [L]; 3 the power-law exponent; 4 the reference
// speed [L/T]. Wind type codes below 10 are uniform winds, 10 and above wind fields (GET_WIND).
// Body wind data: value 1 the height of the body's wind reference point [L], then the
// coefficient table (n directions [rad], six columns of n coefficients [F T**2 / L**2]).
// Velocities [L/T] in global axes; forces [F], [FL] in body axes.
#pragma once

#include <cstdint>

#include "forces/rotor_force_call.h"
#include "forces/wave_forces.h"

namespace vork {

inline constexpr int32_t kWindFieldType = 10;       // wind type codes from here: GET_WIND
inline constexpr int32_t kWindPowerLaw = 1;         // wind option: power-law profile
inline constexpr int32_t kWindRelative = 3;         // wind option: relative to the body
using response_kinds::kWindForceKind;
using response_kinds::kWindVelocityKind;
// A body's wind-coefficient table (array 34 from its start word): the admittance area, the
// reference height of the coefficients (the body's wind reference height), then 7 words per
// direction. Offsets from the start.
inline constexpr int32_t kWindTableHeight = 1;
inline constexpr int32_t kWindTableRows = 2;

// WIND_AT_BODY: w (3 singles, global) the wind at the body's position at `time`. Wind fields
// store (along, across) the wind direction as response kind 1 (nstored of them, label 1310)
// when bit 0 of `store` is set; a uniform wind with option 1 follows the power law at the
// body's reference height; any other option reads the stored series at `it` (label 1320).
// comps: the component numbers 1 to 6. Failure: IERR -1 and a trace "WIND_A" with the label.
void WIND_AT_BODY(int32_t ibdy, double time, const double* state, int32_t wind_type,
                  int32_t option, int32_t nstored, const int32_t* comps, int32_t it,
                  int32_t store, const ResultBuffer& rb, const float* wind_data,
                  const float* wind_record, float* w, int32_t lpu, int32_t& ierr);

// WIND_AT_ROTOR: the wind at every blade-element point of the turbine, in the rotor frame
// (body y, body z, body x). Uniform wind (type below 10): w (global) turned into body axes, the
// same at every point; wind field: GET_WIND at each point's global position (the body position
// state(1..3) plus GAMMA times the point's body-axis position). A failing GET_WIND: IERR -1,
// trace label 0.
void WIND_AT_ROTOR(double time, const double* state, const double* gamma, int32_t wind_type,
                   const float* w, const RotorElementPoints& points, int32_t lpu, int32_t& ierr);

// FOWIFO: the wind force (6 singles) from w (global) and the body's coefficient table (ndir
// directions). option: word 1 (kWindRelative subtracts the body's global velocity), word 2 the
// interpolation option of DRAGFO; work/nwork DRAGFO's work array. Force ~ speed squared.
// Failing DRAGFO: IERR -1, trace "FOWIFO" label 500.
void FOWIFO(const float* w, int32_t ndir, const float* table, const double* state,
            const int32_t* option, float* work, int32_t nwork, float* result, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
