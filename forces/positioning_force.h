// The positioning system of a body: its positioning elements (force-elongation elements,
// fenders, catenary lines, bumpers), its thrusters and its lifting surfaces, each behind its
// thruster or on its own in the current. What the element and thruster routines share: the
// nine-value element result, the module codes and the rule of the federation export.
#pragma once

#include <cstdint>

#include "forces/state_commit.h"
#include "forces/wave_forces.h"
#include "frame/module_codes.h"
#include "frame/positioning_element_types.h"

namespace vork {

// The module codes of the force evaluations (kStaticModule, kDynamicModule) are those of
// frame/module_codes.h.

// An element exports to the federation in dynamic runs when all objects are exported, or the
// selected ones and the element is marked (its flag 1).
inline bool federation_export_wanted(int32_t module, int32_t hla_selected, int32_t hla_all,
                                     int32_t flag) {
  return module == kDynamicModule && (hla_all == 1 || (hla_selected == 1 && flag == 1));
}

// The federation export is not part of this build: the line naming what `routine` was to
// export, IERR -1 and the trace of `routine` at `label`. Returns true.
bool federation_export_missing(const char* routine, const char* what, int32_t label, int32_t lpu,
                               int32_t& ierr);

// Response kinds of the stored results: the positioning elements (code 10 i the tension of
// element i, 10 i + 1 to 10 i + 3 its body-axis force; codes 1 to 6 their total with the
// lifting surfaces that no thruster drives) and the thrusters (10 k + 1 the thrust, 10 k + 2
// the direction of thruster k, with its lifting surface; codes 1 to 6 their total).
inline constexpr int32_t kPositioningResponse = 20;
inline constexpr int32_t kThrusterResponse = 26;
// Words of the body's DP working record that receive the delivered thrust Fx, Fy, Mz.
inline constexpr int32_t kDpDeliveredThrust = 24;


// What FOPOSI reads and writes for one body at one evaluation. Elements and thrusters are
// reached through their pointer lists (entry i: the first word of the record, from 1, in the
// integer and real arrays).
struct PositioningCall {
  int32_t ib = 1;
  bool has_elements = false, has_thrusters = false, has_dp = false;
  int32_t* element_ints = nullptr;
  float* element_reals = nullptr;
  const int32_t* element_int_ptr = nullptr;
  const int32_t* element_real_ptr = nullptr;
  int32_t nelements = 0;
  int32_t ncatenary = 0;             // elements of types 3 to 6
  float* line_dynamics = nullptr;    // 10 words per element
  // Per element, the run's dynamic line that stands in for the element's table (index into
  // dynamic_mooring().lines, -1 none); nullptr when the run has none (forces/dynamic_mooring.h).
  const int32_t* dynamic_slots = nullptr;
  const float* segments = nullptr;   // the line-segment data of the profile export
  int32_t* thruster_ints = nullptr;
  float* thruster_reals = nullptr;
  const int32_t* thruster_int_ptr = nullptr;
  const int32_t* thruster_real_ptr = nullptr;
  int32_t nthrusters = 0;
  float* dp_work = nullptr;          // the body's DP working record
  const double* state = nullptr;     // 12 words of this body
  const double* gamma = nullptr;     // 9 words
  const double* velloc = nullptr;    // 6 words
  double time = 0, dt = 0, dt_sub = 0;  // [T]
  int32_t istep = 1, iter = 0, stage = 1;  // iter: the sum's iteration (see commit())
  int32_t store_flag = 0;            // bit 0: store the requested results
  ResultBuffer rb;
  int32_t irow = 1;
  int32_t module = kDynamicModule;
  int32_t hla_selected = 0, hla_all = 0;
  int32_t lpu = 6;
  // The body's lifting surfaces (forces/lifting_surfaces.h): its first integer record of
  // IKEY(224) words per surface, the real array with IKEY(225) words ahead of each table, the
  // current switch IKEY(92), the spline work of IKEY(133) words and the water density. A
  // surface behind a thruster acts with the thruster; the others act alone, in the current
  // and the body's motion.
  int32_t nsurfaces = 0;
  const int32_t* surface_ints = nullptr;
  const float* surface_reals = nullptr;
  int32_t surface_words = 10, surface_fixed_reals = 32;
  int32_t current_switch = 0;
  float* spline_work = nullptr;
  int32_t nspline = 0;
  float water_density = 1.025f;  // [M/L**3]

  // Whether this evaluation commits the laws' stored state (forces/state_commit.h).
  constexpr StateCommit commit() const { return commit_at(iter); }
};

// The positioning force of one body (double, body axes, moments about its origin) and the
// thrusters' share (single). A failed element, thruster or storage: ierr = -1, the trace
// "FOPOSI" and partial sums; total is then not written.
void FOPOSI(const PositioningCall& c, float* thrust_sum, double* total, int32_t& ierr);

// The force sums reach the coupling and positioning forces through their table of routines
// (force_routines(), forces/force_sums.h), whose entries take only the body and the coupling.
// The rest comes from these contexts: the caller of the sums sets the coupling context once
// per evaluation and the positioning context with each body's records before its sum. An
// entry called for a body its context was not set for fails with a line.
PositioningCall& positioning_context();
struct CouplingCall;
CouplingCall& coupling_context();
// Fills the table's FOCPL and FOPOSI entries and, for the static sum, the element (force-
// elongation elements and catenary lines with their static tables) and thruster entries.
void install_positioning_routines();

}  // namespace vork
