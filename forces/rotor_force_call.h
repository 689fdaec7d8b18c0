// The rotor force of a body that carries a wind turbine, as the force sums call it in their
// wind step in place of the wind-coefficient force. It is defined with the turbine models
// (windturbine/rotor_force.cpp); every program and test that links the force sums links the
// model libraries as one group (forces/README.md).
#pragma once

#include <cstdint>

namespace vork {

// The blade-element points of the turbine the rotor model holds (defined with it): n points,
// their positions (3 each, rotor frame [L], as the last rotor load step placed them; zero before
// the first) and the element winds (3 each, rotor frame [L/T]) that WIND_AT_ROTOR fills just
// before each rotor force. The rotor frame is (body y, body z, body x). n = 0 when no turbine is
// set up.
struct RotorElementPoints {
  int32_t n = 0;
  const double* positions = nullptr;
  double* winds = nullptr;
};
RotorElementPoints rotor_element_points();

// Bit 0 of vork2_witurb's flags word: write the turbine results line.
inline constexpr int32_t kTurbineResultsLine = 1;

// vork2_witurb: the aerodynamic rotor load f (6 doubles, body axes) of body ibdy from its GAMMA
// and VELLOC (all bodies' arrays, nbody of them) and the wind at the rotor (3 singles, global)
// [L/T]. stage 2 static analysis, 3 time domain (the controllers step once per time step, at
// iter 0, and the drive-train coupling's real data `drive_train` gets values 4 and 5). A
// failure of the rotor aerodynamics: the message line and its IERR.
void vork2_witurb(int32_t stage, int32_t iter, double time, const float* wind, double dt,
                  int32_t ibdy, int32_t nbody, const double* gamma, const double* velloc,
                  double* f, double* drive_train, int32_t flags, int32_t lpu, int32_t& ierr);

}  // namespace vork

namespace vork {

// The real data (doubles, array 54) of the coupling that body ib's turbine names as its drive
// train; null when the body has no turbine or the coupling is not resolved.
double* drive_train_data(int32_t* ws, const int32_t* ipdms, int32_t ib);

}  // namespace vork
