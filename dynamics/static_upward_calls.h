// Routines of the static program that the eigenvalue analysis calls: declared here, below their
// owner, and defined in programs/keplan (the programs link it after this target; the tests of
// this folder give a recording double).
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The eigen part of the static result file for body `ibody` (batch runs, the body of CALC_EIG):
// the header, the body number and type, then the n modes in groups of at most six with their
// natural periods [T] and, per active degree of freedom, the eigenvector components.
//   bodies, lrec   the body key records (array 20) and their length
//   dof_flags      six flags per body (1: the degree of freedom takes part), body ibody's at
//                  dof_flags[6 (ibody - 1)]
//   periods        n natural periods
//   vectors        n x n eigenvector matrix, one column per mode (column-major)
//   excursions     one secant excursion per active degree of freedom, rotations in radians
//   date_time      the run's 17-character date-and-time text
// Closes the file when the part is complete. A file that cannot be opened or a body identifier
// that cannot be found: its messages, ierr -1 and the trace "PRT_PSCFILE2".
void PRT_PSCFILE2(const int32_t* bodies, int32_t lrec, int32_t ibody, int32_t n,
                  const int32_t* dof_flags, const float* periods, const float* vectors,
                  const float* excursions, FCStr sysid, FCStr iniid, FCStr date_time,
                  int32_t lpu, int32_t term_out, int32_t& ierr);

}  // namespace vork
