// The small body forces of both force sums, each a force vector (Fx, Fy, Fz, Mx, My, Mz) in body
// axes with moments about the body origin, double precision [F, F L]:
// - FOGRAV, the body's weight at its centre of gravity ("F-Grav");
// - FOSTIF, the linear hydrostatic restoring force about the reference position ("F-Stif");
// - FODMP1 and FODMP2, linear and quadratic damping of the velocities they are handed, in the
//   axes of those velocities ("F-Dmp1", "F-Dmp2"; the dynamic sum hands FODMP1 the
//   heading-frame velocities and turns its force into body axes, FODMP2 the body-axis ones);
// - FOTDM, the weight of the liquid in the body's tanks at its current centre ("F-Tdm ").
// None keeps state between calls. Matrices are 6 x 6 single precision by columns; rotation
// matrices nine doubles by columns (body axes to global axes, or to the heading frame).
#pragma once

#include <cstdint>

namespace vork {

// Words of the stiffness data of a body (42 singles): the reference position, then K.
inline constexpr int32_t kStiffnessReference = 1;  // x, y, z [L], roll, pitch, yaw [rad]
inline constexpr int32_t kStiffnessMatrix = 7;     // 36 values by columns [F/L, F, F L]
inline constexpr int32_t kStiffnessDataValues = 42;

// Words of a tank record (10 integers per tank) that FOTDM reads, and the places of the tank's
// liquid in the tank value table from the record's start index i.
enum TankWord : int32_t { kTankRecordKind = 1, kTankRecordCount = 2, kTankRecordStart = 3 };
inline constexpr int32_t kTankRecordWords = 10;
inline constexpr int32_t kTankLiquidMassOffset = 10;  // element i + 10: liquid mass [M]
inline constexpr int32_t kPortionedTank = 2;  // its centre at i + 2 d + 21, others at i
inline constexpr int32_t kPortionedTankCentreOffset = 21;

// Gravity: F = GAMMA^T (0, 0, -m g), moment r_cog x F. cog: 3 singles [L], body axes; mass:
// the 7-word mass record (word 1 the mass [M]); constants: word 1 g [L/T**2].
void FOGRAV(const float* cog, const float* mass, const float* constants, const double* gamma,
            double* result);

// Hydrostatic stiffness: f = K d with d the offset of STATE from the reference (angles wrapped
// to [-pi, pi), the horizontal offset turned into the heading frame by the yaw), the result -f
// turned into body axes by the transpose of the heading-frame matrix gamini2 (GAMINI words 10
// to 18). K is also copied into `block` (36 singles).
void FOSTIF(const float* stiffness, const double* state, const double* gamini2, float* block,
            double* result);

// F = -B1 v and F_i = -sum_j B2(i, j) |v_j| v_j with v six velocities (6 doubles), F in their
// axes.
void FODMP1(const float* b1, const double* velloc, double* result);
void FODMP2(const float* b2, const double* velloc, double* result);

// Tank liquid weight: for each tank record of the body (its key record words 132, the first
// word of its records in `tank_records`, and 133, their number), when `mass_switch` > 0: the
// weight (0, 0, -m_t g) turned by gamini2 transposed, at the liquid's centre. tank_values is the
// tank value table from element 1. Entered with a negative IERR, it returns -1 with its trace.
void FOTDM(const double* gamini2, const int32_t* body_record, int32_t mass_switch,
           const int32_t* tank_records, const float* tank_values, const float* constants,
           double* result, int32_t lpu, int32_t& ierr);

}  // namespace vork
