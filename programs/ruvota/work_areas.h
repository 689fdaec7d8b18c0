// Sizes of the work areas the time-domain run allocates later (retardation velocity histories,
// the common scratch area, the DP-controller work), stored in the key data at the end of "Set
// simulation parameters" for the block division and the run preparation.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/ruvota/channel_selection.h"

namespace vork {

// Samples covered by a retardation function of n values with time delay `delay` at the time
// step dt: (n - 1) delay / dt + 1, to the nearest integer (n itself when dt is not positive).
int32_t retardation_steps(int32_t n, float delay, float dt);

// Retardation sizes of the bodies. A body takes part when it has retardation values (body-record
// word 12 above 0), the rule the run preparation uses to give a body a velocity history. Each
// such body's history holds rows = max(K, m, n) velocity rows: K its longest kernel (the body
// function and its elements at dt), m and n the kernels of the hydrodynamic couplings it takes
// part in (coupling_rows, by body, from SIZE_COUPLING_RETARDATION).
struct BodyRetardationSizes {
  int32_t elements = 0;     // sum over the bodies of 1 + sum over elements of (L_e + 1)
  int32_t longest = 0;      // largest L_b, L_e and n_e
  int64_t memory = 0;       // 6 x the sum of the bodies' history rows
  std::vector<int32_t> rows;  // history rows per body (0 without retardation)
};
BodyRetardationSizes SIZE_BODY_RETARDATION(const SimulationSystem& s, float dt,
                                           const std::vector<int32_t>& coupling_rows);

// T1 = sum of (L + 2) and T2 = sum of L over the present kernels of all hydrodynamic couplings;
// rows[b - 1] the longest kernel of the couplings of body b.
struct CouplingRetardationSizes {
  int64_t t1 = 0;
  int64_t t2 = 0;
  std::vector<int32_t> rows;
};
CouplingRetardationSizes SIZE_COUPLING_RETARDATION(const SimulationSystem& s, float dt);

// Writes key-data words 131 to 136 and 210 (the key data of the work space, through `key`).
void DEFWRK(const SimulationSystem& s, const ChannelTables& t, int32_t* key, int32_t lpu,
            int32_t& ierr);

// Words of the wave-component lists that the initialisation allocates, reserved by the block
// division.
int64_t wave_component_words(const SimulationSystem& s, const ChannelTables& t);

}  // namespace vork
