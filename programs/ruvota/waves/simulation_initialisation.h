// Menu item 3, "Initialize simulation": the pregenerated data file opened, the time series file
// created with every block array zero-filled, the wind series by FFT and the wave input of the
// run pregenerated into it (or, for the visualisation method, the wave component list set up).
//
// Both files of the item are written under "<name>.part": the time series file by its creation
// and the pregeneration, the pregenerated data file by WRIPRE. They take their names
// (commit_initialisation_files) only once the time-domain simulation has its first block of
// steps and the file's KEY on the disk, or when the run ends after this item without a
// simulation; a failure or a stop before that removes the temporaries
// (abandon_initialisation_files), so that the pair of an earlier run under the same names is left
// as it was and no pair without a step takes its place.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The item's work, in the work space iwa whose arrays IPDMS locates (ipdms[n - 1] for array n;
// the slots of the arrays made here are set). `key` receives the time series file's KEY record.
// sysid, iniid and name_mode give the default file names (FILADM); IFILE, IRESU, IBATCH and
// term_out are the driver's message controls. IERR 0, a positive warning of the last call, or -1
// with the trace "SIMINI" and the label of the failing step (200 the pregenerated data file,
// 750 the block of zeros and the time series file, 751 the wind work, 500 the wind and, after
// it, the waves; 150 a pregenerated QTF force under a per-step wave method).
void SIMINI(int32_t* iwa, int32_t* ipdms, int32_t* key, FCStr sysid, FCStr iniid,
            int32_t name_mode, int32_t& ifile, int32_t& iresu, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

// The most words of the work space the item holds at once above the first free word at its
// start, for blocks of `block_steps` steps: the largest of the block of zeros, the wind work and
// the wave input's (PREWAV's component sets and scratch, or INIWAV's component list). The block
// division of item 2 reserves it; the item's allocations are held against it and a failed one
// asks for all of it.
int64_t initialisation_peak_words(int32_t* iwa, int32_t* ipdms, int32_t block_steps);

// Called before the item's work: from here until the files take their names or are abandoned,
// a stop of the run (a signal, a lost output) abandons them (abandon_initialisation_files).
void begin_initialisation_files();

// The two files of the item take their names: the time series file first, then the pregenerated
// data file that names it. The units stay connected. IERR -1 with a message naming the file
// that could not be renamed.
void commit_initialisation_files(int32_t lpu, int32_t& ierr);

// A failed item: the temporaries are closed and removed, and a file of the final name that the
// item created empty is removed too; files of an earlier run are not touched.
void abandon_initialisation_files();

// True between begin_initialisation_files and the commit or the abandon.
bool initialisation_files_pending();

}  // namespace vork
