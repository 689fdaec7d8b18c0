// The dynamic force sum of the time-domain run as every acceleration evaluation reaches it: the
// body_force_sum() of the run (dynamics/euler_step.h). For body ib it fills the positioning
// context (module 3, the body's element and thruster lists and its DP block), at body 1 the
// coupling context, then runs FORES over the run's arrays: the velocity histories (669, rings
// 668), the body kernels (690, table 689), the coupling kernels (713, records 712), the heading
// tables (685, 686), the result store (653 to 656, block buffer 660) and the total motion (684,
// 714, 715). Nothing is allocated per evaluation.
//
// The evaluation's place in the run (block row, step, sub-step and the step's store word) is not
// among the arguments of a force sum: the integrators note it before each evaluation.
#pragma once

#include <cstdint>

namespace vork {

struct DynamicEvaluation {
  int32_t krow = 1;   // row of the block buffer
  int32_t istep = 1;  // run step m
  int32_t isub = 1, nsub = 1;  // sub-step of the step and the sub-steps per step (NEXTRA)
  int32_t store = 0;  // the step's store word at the evaluation
};
DynamicEvaluation& dynamic_evaluation();

inline void note_evaluation(int32_t krow, int32_t istep, int32_t isub, int32_t nsub,
                            int32_t store) {
  DynamicEvaluation& e = dynamic_evaluation();
  e.krow = krow, e.istep = istep, e.isub = isub, e.nsub = nsub, e.store = store;
}

// A catenary line with line dynamics (positioning element type 5) serves only a body of
// separated low- and wave-frequency motion (body type 2): on any other body it is refused with
// the element, the body and what is allowed, IERR -1, trace "DYNAMIC_SUM". False then.
bool check_line_dynamics_bodies(const int32_t* ws, const int32_t* ipdms, int32_t lpu,
                                int32_t& ierr);

// Binds the sum to the arrays of the prepared run (each body's line-dynamics states, zero, after
// check_line_dynamics_bodies) and installs it; installs the force routines
// of the coupling laws and the positioning once per run. A run whose result store or kind store
// is missing is refused with a line, IERR -1, trace "DYNAMIC_SUM".
void prepare_dynamic_force_evaluation(int32_t* ws, const int32_t* ipdms, int32_t lpu,
                                      int32_t& ierr);

// The BodyForceSum entry of module 3: at time [T] with the sub-step dt [T], the body's three
// force vectors (18 doubles: forces [F] and moments [F*L], body axes about the origin) and its
// 6 x 6 stiffness block (36 singles: [F/L] between translations, [F] between a translation and
// a rotation, [F*L] between rotations, per radian).
void dynamic_body_force_sum(int32_t module, int32_t ib, double time, double dt, int32_t iter,
                            int32_t icall, double* force, float* stiffness, int32_t lpu,
                            int32_t& ierr);

}  // namespace vork
