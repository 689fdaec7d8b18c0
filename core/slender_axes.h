// Local axes of the slender elements of a body.
#pragma once

#include <cstdint>

namespace vork {

// TRASTR (transformation table (out, 9 n values), element records (20 words each: end 1 in
// words 3-5, end 2 in 6-8, reference point in 9-11), n, unit, ierr). Element i gets the matrix
// T (column by column) whose rows are its local x (along the element), y (towards the reference
// point) and z axes in body axes. ierr 0, or -1 with message for a reference point on the axis.
void TRASTR(float* t, const float* elements, int32_t n, int32_t lpu, int32_t& ierr);

}  // namespace vork
