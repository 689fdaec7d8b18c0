// The wave pregeneration of "Initialize simulation" (wave methods 1, 2 and 3): the sea state
// turned into its component sets (arrays 760 to 767, kept for the run), the characteristic wave
// period, the check of the bodies' transfer-function ranges, and for the FFT methods every wave
// series the storage table marks as pregenerated, made by inverse FFT body by body, sea by sea
// and heading by heading and written block by block to the time series file: elevation and
// particle motion, the particle motion at distributed elements, the diffracted wave at export
// points, first-order force and motion, drift force, mean drift in the initial position (array
// 677), QTF forces and drift damping. For the cosine-series methods the wave numbers of the
// cosine components (arrays 790 to 792).
//
// Reads (through IPDMS): IKEY, the constants (array 12), the body records (20, 21, 22), the wave
// conditions (60 to 66), the body tables (32, 33, 38, 51, 52, 57, 58, 59, 87, 88, 89), the
// simulation parameters (650, 657, 658) and the channel tables (653 to 656, 685, 686). Scratch
// arrays 780 to 789 live for one body, sea and heading at a time and are zeroed when released.
#pragma once

#include <cstdint>

namespace vork {

// key: the time series file's KEY record; IFILE, IRESU and term_out the driver's message
// controls (progress on the terminal with IRESU 2 or more). IERR 0, or -1 with the trace
// "PREWAV", its label and the body in work.
void PREWAV(int32_t* iwa, int32_t* ipdms, int32_t* key, int32_t ifile, int32_t iresu,
            int32_t term_out, int32_t lpu, int32_t& ierr);

// The most words of the work space PREWAV holds at once above the first free word it starts
// from, for the model, the channel tables and the simulation parameters as they stand (item 2
// may ask before item 3 runs): what it allocates never goes beyond.
int64_t wave_pregeneration_peak_words(int32_t* iwa, int32_t* ipdms);

}  // namespace vork
