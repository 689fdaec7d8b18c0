// The per-step preparation of the external loads, before each integration step of the time
// loop: VORK_PRE_STEP brings the current velocity at the interface points of the force
// calculation, the state-space wind, the exchange with an external DP controller, the
// conventional DP controllers (VORKDP) and the wave loads computed in the time domain up to the
// step's time t = (m - 1) DT.
//
// The run's own state between the preparation and the steps (TimeDomainRun) lives in the module
// state: what the preparation builds once (the DP controller link's view of the system, the DP
// allocation work, the guidance records) so that a step allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "cosim/zedp_exchange.h"

namespace vork {

struct TimeDomainRun {
  ZedpSystem zedp;                  // bodies and thrusters of the external DP controller link
  int32_t zedp_row = 0;             // result-buffer row of the step the link exchanges
  std::vector<float> dp_work;       // the thrust allocation's work, 8 N singles, N = 2 MAXTHR
  std::vector<int32_t> guidance;    // 9 words per body: the guidance record of its DP reference
  std::vector<float> waypoints;     // the guidance waypoints, 10 words each (global once started)
  float dp_input[3][6] = {};        // wind, positioning and coupling force of the DP body
};
TimeDomainRun& time_domain_run();

// Evaluations of the time-domain wave loads at block step k of g steps, of rows k onwards: 1
// with NEXTRA 1 when the integrator evaluates only at the start of the step
// (`end_evaluations` false), otherwise 3 at the block's first step (and at the run's first step
// wherever it lies in the block, at most to the block's end), 1 at its last and 2 between, so
// that the rows around the step's end are there for the force sum's interpolation.
int32_t wave_load_evaluations(int32_t nextra, bool end_evaluations, int32_t k, int32_t g,
                              bool first_of_run);

// Step m (block step k of g, t = (m - 1) DT). IERR -1 with the trace "VORK_PRE_STEP" and the
// checkpoint of the failing group (1010-1050 currents, 200 wind, 100 motions, 300 DP link,
// 500 DP controllers, 600 wave loads). `first_of_run`: the run's first step, which evaluates the
// wave loads as a block's first step wherever it starts in the block (the rows before it are
// read by the force interpolation).
void VORK_PRE_STEP(int32_t m, int32_t nextra, int32_t k, int32_t g, double dt, double t,
                   bool first_of_run, int32_t* iw, const int32_t* ipdms, int32_t lpu,
                   int32_t& ierr);

// The conventional DP controllers (types 1, 2, 3, 5) of every body with a DP system, one step
// each; estimator outputs are stored as response kind 23. IERR -1, trace "VORKDP".
void VORKDP(int32_t m, int32_t k, int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr);

}  // namespace vork
