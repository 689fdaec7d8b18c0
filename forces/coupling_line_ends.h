// The two ends of a line coupling (lift line, external coupling function): resolved from their
// coupling points or body words, with global positions, the two velocity sets and the
// accelerations of the body-fixed points, and the run lengths the ends' equipment adds.
#pragma once

#include <cstdint>

#include "forces/coupling_geometry.h"

namespace vork::cpl {

struct LineEnd : End {
  double va[3] = {}, vb[3] = {}, acc[3] = {};  // global [L/T], [L/T], [L/T**2]
};

// R (v + w x r) from the body-axis velocities vel6 of the end's body.
void line_end_velocity(const CouplingCall& c, const double* vel6, const LineEnd& e, double* v);
// R (a + alpha x r + w x (w x r)) from the body-axis accelerations and velocities.
void line_end_acceleration(const CouplingCall& c, const LineEnd& e, double* a);
// The winch run length (word 7 > 0) and the motion-control run length (word 10 > 0) of an end
// with a coupling point.
double run_lengths(const LineEnd& e);
// Whether the end's coupling point carries a generic heave compensator (word 21 > 0), and the
// compensator block of its reals.
bool has_generic_compensator(const LineEnd& e);
float* compensator_block(const LineEnd& e);
// The second velocity set of the upper end is dropped when its body's record has word 9 > 0.
bool drops_upper_vb(const CouplingCall& c, int32_t body);
// Exports a line coupling: end 1, the midpoint and end 2 (zeros when `zero_points`) and the
// two end-force magnitudes f1, f2 (real words 9 and 13) times the federation force factor.
// The status of the first failing call, else 0.
int32_t export_line(const CouplingCall& c, const LineEnd& e1, const LineEnd& e2,
                    const double* real, bool zero_points);
// " *** ..." messages of the line couplings: a blank line, then the text padded to 60.
void line_message(int32_t lpu, const char* text);

}  // namespace vork::cpl
