// Time-dependent masses of a body: point masses and liquid tanks whose mass follows a
// filling-rate table in time. Before each force evaluation of such a body the structural mass
// (words 1-36 of its mass model, dynamics/mass_model.h) is restored from the dry copy and every
// mass is added at its point as a point mass. The mass, the time and the table interval of the
// last update and a tank's liquid centre of gravity stay in the records (array 90 integer
// records of 10 words, array 91 real blocks; layout in frame/system_records.h).
#pragma once

#include <cstdint>

#include "forces/upward_calls.h"

namespace vork {

// Adds the point mass m [M] at (x, y, z) in body axes [L] to a 36-word mass block about the
// body origin: m on the translation diagonal, the coupling blocks of m times the position and
// the inertia m (|r|^2 I - r r^T). Failure: IERR -1, trace "CAMASS".
void CAMASS(float x, float y, float z, float m, float* block, int32_t lpu, int32_t& ierr);

// Liquid centre of gravity of one tank at the body position (x, y, z, roll, pitch, yaw) with the
// body rotation matrix `rotation` (9 singles, by columns): trim and heel of the tank from its
// orientation code or its axes, checked (|trim| <= 89.001 degrees) and kept off +-90 degrees of
// heel, then the tank geometry; the result goes into real words 22+2NT to 24+2NT.
void GETCOG(const float* position, int32_t size1, int32_t size2, const float* rotation,
            int32_t* record, float* real_record, int32_t lpu, int32_t& ierr);

// TDMASS, which the force sums call, is declared with them in forces/upward_calls.h.

// The tank geometry (defined in tank/, which every program and test linking this target links
// after it): the free surface that holds the liquid mass `rmass` [M] of tank `itank` at `trim`
// and `heel` [deg] and the liquid's centre of gravity `cog` (x, y, z in the tank frame, y
// reversed) [L]. `mode` 0 checks and defines the tank (allocating the storage of `ntank` tanks
// of `npdim` portions on the run's first call), 1 only computes from the stored definition,
// any other value checks and defines it again. A defining call returns the full volume
// `voltot` [L**3]. `itype` (1 cone, 2 box), `iadd` (+1 add, -1 subtract) and `posdim` (7 values
// per portion) describe `nport` portions, at most `mxport` (5). Bad input: a message, the trace
// "CALCCOG5" and IERR -1.
void CALCCOG5(int32_t itank, int32_t ntank, int32_t mode, int32_t mxport, int32_t nport,
              float rmass, float rho, int32_t npdim, float trim, float heel, const int32_t* itype,
              const int32_t* iadd, const float* posdim, float* cog, float& voltot, int32_t lpu,
              int32_t& ierr);

}  // namespace vork
