// The checks that compare what different groups of a system said about one another, run by the
// reading driver after the second scan. Each sets `status` (0 when the system passes, negative
// with its messages otherwise), which the driver adds to IERR.
//
// The checks come with the readers of the groups they compare. Until then each one passes a
// system that holds nothing it would check and refuses, with one line, a system that does.
#pragma once

#include <cstdint>

namespace vork {

// Couplings: their ends, bodies and branch points.
void CHCKCP(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// Articulated structures: the members' order, then their initial geometry.
void SORTAS(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
void INI_AR(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// Dynamic positioning: reference bodies and measured hawsers.
void CHCKDP(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// Body ib's diffracted-wave applications: of its small body, of its distributed elements.
void CKDWAA(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
void CKEWAA(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);
// Hydrodynamic couplings; `groups` (the number of bodies on entry) receives the number of body
// groups they form.
void CKHCPL(int32_t* iwa, const int32_t* ipdms, int32_t& groups, int32_t lpu, int32_t& status);
// Wave-drift damping by Newman's method needs the body's wave-drift force coefficients.
void CHECK_WAVE_DRIFT_DAMPING(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status);

}  // namespace vork
