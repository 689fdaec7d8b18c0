// The pregenerated data file (file kind 7, unit 17): the hand-over of a prepared simulation from
// "Initialize simulation" to "Time domain simulation" and, after the run, to the output and
// export programs. It is a data-base array file (qob/database.h): the saved control matrix from
// record 1, then the arrays assigned to it, each at its own file address. After item 3 it holds
// arrays 11 (IKEY), 14 (RunRecord), 20, 38, 57, 60, 65, 69, 87, 12 and every existing array 650
// to 899 (frame/simulation_records.h); the other arrays of the model stay on the initial
// condition file (unit 16), which the saved control matrix names for them, so that file stays
// open for the whole run.
#pragma once

#include <cstdint>

namespace vork {

// After a successful initialisation, with the file open on its unit: the control matrix at
// record 1, the unit defined as a file of the data base from the first record after it, the
// arrays above assigned and written, and the control matrix saved again with their addresses.
// The file goes out under a temporary name ("<name>.part"), where it stays with the unit
// connected: it takes its name with the time series file once the item is complete
// (programs/ruvota/waves/simulation_initialisation.h). A failed write removes the temporary. IERR -1
// with the trace "WRIPRE".
void WRIPRE(int32_t* iwa, int32_t lpu, int32_t& ierr);

// The first action of item 4: the control matrix from the file into the work space of nwork
// words, arrays 11 to 899 read back from their files, the start-index table IPDMS rebuilt for
// arrays 6 to 899 (ipdms[n - 1] for array n, 0 for an empty array), the namespace store restored
// from array 15, and the KEY record of the time series file (open on unit 18) read into `key`
// (a KEY written on another unit is accepted). The MFP table (array 659) comes back with the
// arrays. IERR -1 with the trace "REA_INIPRE".
void REA_INIPRE(int32_t* iwa, int32_t nwork, int32_t* ipdms, int32_t* key, int32_t lpu,
                int32_t& ierr);

}  // namespace vork
