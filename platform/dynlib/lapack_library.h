// LAPACK routines opened at their first use, from the library the build found
// (VORK_LAPACK_LIBRARY), else the system's liblapack.so.3. A program that calls few of them
// does not link the library: linked, it and the BLAS and Fortran run-time libraries it brings
// would be loaded at every start, which costs a run that needs none of them about 2 ms of CPU.
//
// A threaded BLAS loaded with it runs on one thread unless the user chose a count
// (OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS or OMP_NUM_THREADS), as in every program.
#pragma once

#include <string>

namespace vork {

// The address of the routine `symbol` (its Fortran name, "dggev_"), the library opened at the
// first call and kept to the process's end; null when the library could not be opened or lacks
// the routine, `why` then saying which.
void* lapack_routine(const char* symbol, std::string& why);

}  // namespace vork
