// Deleting numbered arrays of the data base: an array's storage is given back (the arrays after
// it move down, so callers look their start indices up again) and its book-keeping entry is
// cleared, so that the number can be defined anew. Deleting an array that does not exist is no
// error: the importers delete the arrays of the groups they bring whether or not they are there.
#pragma once

#include <cstdint>

namespace vork {

// Deletes array n. IERR < 0 on a data-base error (an illegal number, corrupt book-keeping).
void DMS_DELETE_ARRAY(int32_t* mcm, int32_t n, int32_t label, int32_t& ierr);

// Deletes up to five arrays; a number of 0 is passed over and a negative number -m stands for
// the range from the previous number + 1 to m (15, -93 deletes arrays 15 to 93).
void DMS_DELETE_ARRAYS(int32_t* mcm, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5,
                       int32_t label, int32_t& ierr);

}  // namespace vork
