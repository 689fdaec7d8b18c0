// Extension of a transfer-function table given for part of the wave-direction circle to the
// full circle, by mirroring through the symmetry planes of the body.
#pragma once

#include <cstdint>

namespace vork {

// SYMTRI (component idgf, symmetry code isymhf, transfer-function code itrtyp, nd, dir(nd),
// table as complex, table as real, nf, diro (out), ndo (out), unit, ierr).
//   isymhf 0: no symmetry (directions up to 2 pi); 1: x-z plane (up to pi); 2: x-z and y-z
//   planes (up to pi/2). itrtyp 1: real, 6 components; 2: complex, 6 components; 3: real, 9
//   components. The table has nf values per direction, one column per direction, and must have
//   room for the extended directions; `table_c` and `table_r` are the same array.
// ierr 0, or -1 with message and trace (labels 7000 to 7003).
void SYMTRI(int32_t idgf, int32_t isymhf, int32_t itrtyp, int32_t nd, const float* dir,
            float* table_c, float* table_r, int32_t nf, float* diro, int32_t& ndo, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
