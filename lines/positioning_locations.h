// The list of where the positioning elements of the bodies are: per element its type and its two
// end points as the element records hold them, the fairlead in body axes and the far end
// (anchor) in global axes. The static-analysis program replaces this plain list with its own
// presentation; this one reads nothing but the element records and computes nothing.
#pragma once

#include <cstdint>

namespace vork {

// nbdy bodies, their key records (nikbdy words each) in ikbdy; in a body's record word
// int_list + k - 1 holds the start of element k's integer record in kelm and word
// int_list + real_offset + k - 1 that of its real record in relm. Written on `unit`; IERR is
// left as it is (the list cannot fail).
void PRINT_POSITIONING_LOCATIONS(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy,
                                 int32_t int_list, int32_t real_offset, const int32_t* kelm,
                                 const float* relm, int32_t unit, int32_t& ierr);

}  // namespace vork
