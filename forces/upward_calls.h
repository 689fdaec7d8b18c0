// Routines of higher subsystems that the force models call: the time-dependent masses (dynamics/,
// which needs the body's mass model and the tank geometry of tank/) and the low-pass filter bank
// of the body velocities (windturbine/, whose rotor control sets it up and owns its state). They
// are declared here, below their owners (forces/README.md says why they stay there); every program
// and test links the model libraries as one group (vork_model_group, cmake/vork.cmake).
#pragma once

#include <cstdint>

// The result exchange, declared here before it moved into this target, for its includers.
#include "forces/result_exchange.h"

namespace vork {

// One step of low-pass filter k (1..6, one per velocity component) of body ibody at `time`
// [T]: the new filtered value when the time has advanced past the filter's last time, else the
// value held. A filter bank that is not set up returns the input unchanged.
void LPFILT_STEP(double time, int32_t ibody, int32_t k, double input, double& output);

// Brings every time-dependent mass of body ibody (point masses and liquid tanks) up to `time`
// [T] and adds it as a point mass to words 1-36 of the body's mass model (`model`, 108 words),
// which is first restored from its dry copy in words 73-108; the masses and centres that FOTDM
// weighs are left in the mass records (tdm_int, 10 words each, and tdm_real). size1, size2:
// IKEY words 151 and 152, for the tank geometry; rotation: the body's GAMMA; key_record: the
// body's key record (word 132 the first mass record, 133 the count); nothing happens unless
// `flag` (the body's time-dependent-mass switch) is positive. `report` 1 writes the tank report
// on the print unit and, unless `quiet`, on the terminal unit lut first. The force sums call it
// at iteration 0 only. Failure: IERR -1 and the trace "TDMASS".
void TDMASS(int32_t ibody, int32_t size1, int32_t size2, double time, const double* rotation,
            float* model, const int32_t* key_record, int32_t flag, const double* state,
            int32_t* tdm_int, float* tdm_real, int32_t quiet, int32_t report, int32_t lut,
            int32_t lpu, int32_t& ierr);

// Filter option of body ibody's filter bank; kLowpassZeroLinear replaces the filtered linear
// velocities by zero. 0 when the bank is not set up.
inline constexpr int32_t kLowpassZeroLinear = 2;
int32_t lowpass_filter_option(int32_t ibody);

}  // namespace vork
