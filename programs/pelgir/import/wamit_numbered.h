// The import of one body from WAMIT's numbered output files, the files that users of WAMIT and
// of the diffraction solvers that write in its format hold beside (or in place of) its formatted
// output file. The files come as one root name ("marin_semi" for "marin_semi.1", ".3", ...):
//
//   .1    added mass and damping, with the zero-frequency (period -1) and infinite-frequency
//         (period 0) added mass; required
//   .3    diffraction exciting forces, else .2 Haskind exciting forces
//   .4    response amplitude operators
//   .hst  hydrostatic stiffness
//   .8    mean drift by momentum conservation (DOFs 1, 2 and 6), else .9 by pressure
//         integration (six DOFs)
//   .12d, .12s  quadratic transfer functions, offered after the first-order files
//
// The files are nondimensional; the import makes them dimensional with the system's water
// density and gravity and WAMIT's length scale ULEN, asked (default 1):
//   A = rho L^k Abar, B = rho L^k w Bbar (k = 3, 4, 5 for translation/translation, one rotation,
//   two rotations); X = rho g L^m Xbar (m = 2 forces, 3 moments); C = rho g L^m Cbar (m = 2 for
//   C33, 3 for C34 and C35, 4 for the rotations); motions per unit amplitude, rotations per L;
//   mean drift rho g L (forces) and rho g L^2 (moments).
// The groups are those of the formatted file's import, with the same questions. What the
// numbered files do not hold (the mass, the centre of gravity, the body position) is asked,
// offered as the body held has it. Every file is read and checked before the body changes: a
// file that ends inside a period, a mode index outside the bodies' DOFs, a period or heading
// not in the set of the others, a value that is not finite is refused with the file and the
// line, and the body held stays as it was.
#pragma once

#include <cstdint>

#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// The importer (the frame's argument list).
void RWAMIT_NUMBERED(Session& s, int32_t& ierr);

}  // namespace vork::pelgir
