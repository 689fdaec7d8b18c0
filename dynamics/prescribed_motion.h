// The motion of the bodies moved as given (type 4 reading a motion file): the series the run
// preparation made of each file at the run's step, kept for the run, and the position, velocity
// and acceleration it gives at any time of the run.
//
// One body has one motion: every force of an evaluation at time t takes the position, velocity
// and acceleration at t, and the stored position, velocity and acceleration are those. They come
// from the polynomial through the five rows nearest t (fewer where the series has fewer):
// centred there, its derivatives are the fourth-order differences of the rows (velocity and
// acceleration within (w DT)^4 / 30 and / 90 of a harmonic's); within two rows of either end of
// the series the five rows are the first or last five, and so off centre.
#pragma once

#include <cstdint>
#include <vector>

namespace vork {

// The kept series: per body (index b - 1) its rows, six values each (x, y, z [L], roll, pitch,
// yaw [rad], global axes), row i at time i DTSIM from the start of the run; no rows for a body
// of another kind.
struct PrescribedMotionSeries {
  double dt = 0;  // DTSIM, the run's step [T]
  std::vector<std::vector<float>> rows;
};
PrescribedMotionSeries& prescribed_motion_series();

// Forgets every series: nbody bodies, none moved as given yet, rows dtsim [T] apart.
void reset_prescribed_motions(int32_t nbody, double dtsim);

// Keeps count rows of body ib (from 1): component c of row i is columns[c * stride + i].
void keep_prescribed_motion(int32_t ib, const float* columns, int64_t stride, int32_t count);

// The six coordinates of body ib at time t [T] from the start of the run, with their first and
// second time derivatives. False when the body has no kept series.
bool prescribed_motion_at(int32_t ib, double t, double* position, double* velocity,
                          double* acceleration);

}  // namespace vork
