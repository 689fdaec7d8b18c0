// Dimensioning of a system: the system arrays defined from the key data between the two scans of
// the reading, the table pointers of the body records, the element force index built after the
// reading, and the working arrays of the static and dynamic calculation.
//
// Every array is a numbered array of the data base in the work space (the data base's control
// matrix is the work space itself); IPDMS slot n (ipdms[n-1]) receives the start index of array
// n, in elements of its own type. IPDMS has one slot per array number of the data base.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Defines the system arrays from the key data `ikey`, stores their starts in IPDMS, blanks the
// text array 13, clears arrays 20, 21 and 153, sets element 1 of array 37 to 1 and fills the
// general-line pointer table (array 73) when the system has general lines. IERR -1 with the
// trace of the first definition that fails (its array number is the label).
void DMSSYS(int32_t* iwa, const int32_t* ikey, int32_t* ipdms, int32_t lpu, int32_t& ierr);

// Sets the 26 table-pointer words of each of the nbdy body records (array 20, nikbdy words
// each) to 1. Nothing for nbdy below 1.
void INIT_BODY_POINTERS(int32_t* ikbdy, int32_t nikbdy, int32_t nbdy);

// Lays out the element force records (seven reals per force element) body by body: index words
// 2 to 7 of each body (array 151) copy its counts of couplings, positioning elements, thrusters,
// general-line ends, specified and external forces from its key record, word 1 the start of its
// block in array 152. `total` receives the reals array 152 needs (0 without elements).
void BUILD_ELEMENT_FORCE_INDEX(int32_t* index, int32_t nikbdy, const int32_t* ikbdy, int32_t nbdy,
                               int32_t& total);

// Defines the working arrays of the static and dynamic calculation (arrays 86, 100 and 650 to
// 785) for the system held by `ikey`, the body records `ikbdy` (nikbdy words each), the body
// status records `irbdy` (nirbdy words each) and the irregular-wave records `iirwav`; stores
// the force-calculation work size in key word 133 and the second-order flag in key word 87 (1
// when a body has a drift table, or a difference-frequency QTF without one, whose diagonal
// gives the statics its mean drift).
// IERR -1 with the trace of the array that does not fit.
void DMSDYNSTA(int32_t* iwa, int32_t* ipdms, int32_t nrpri, const FCStr* names,
               const int32_t* levels, int32_t* ikey, int32_t nikbdy, const int32_t* ikbdy,
               int32_t nirbdy, const int32_t* irbdy, const int32_t* iirwav, int32_t lpu,
               int32_t& ierr);

}  // namespace vork
