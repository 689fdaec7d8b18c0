// Wave number of a linear surface wave: the root k of w^2 = g k tanh(k h).
#pragma once

#include <cstdint>

namespace vork {

// Wave number k [1/L]: the root of w^2 = g k tanh(k h). w [rad/T] circular frequency, g > 0
// [L/T**2] gravity, h > 0 [L] depth; `pi` as the caller keeps it (3.1415927), used only by the
// deep-water test. 0 for w = 0, and 0 with a warning trace and dump on `lpu` when the Newton
// iteration does not converge in 25 steps.
float WAVNUM(float pi, float w, float g, float h, int32_t lpu);

}  // namespace vork
