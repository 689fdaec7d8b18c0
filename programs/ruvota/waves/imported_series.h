// Imported wave and wind records: a measured or model-basin wave elevation (the wave series file,
// default "wave.asc") that replaces the generated long-crested wind sea of the FFT method, and
// the wind velocity of one body (the wind series file, default "wind.asc", or a one-component
// wind in the wave-file layout). Records are brought from model to full scale by Froude scaling
// (time and velocity with the square root of the scale factor, elevation with the factor),
// resampled to the time step, and a wave is moved from its measuring point to the origin along
// the wave direction.
//
// The wave series file: line 1 NDAT (read as a real and truncated; below 1 counts as 1), line 2
// SAMP (seconds), lines 3 and 4 free text, then NDAT samples list-directed over any number of
// lines. The wind series file: significant lines (a line beginning with an apostrophe is a
// comment) NDAT, SAMP, the format type (2), then one velocity and direction (degrees) pair per
// line.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The wave of the FFT pregeneration from a file. dirpair: wind-sea direction (radians) first;
// irrec: the active irregular-wave record (14 words, updated when the file was read); flag in 0,
// out 1 when the file's wave replaces the wind sea (also 0 after "DROP"); series: array 763
// (NT + 2 reals, cleared by the caller), receiving the half spectrum from bin IFO1 on; frec:
// array 760; count in/out the number of samples placed (at most NT). IERR -1 with the trace
// "IMPWAV" (1000 the file, 2000 the transform).
void IMPWAV(float g, float h, const float* dirpair, int32_t* irrec, int32_t& flag, float* series,
            int32_t nt, float dt, int32_t& nwasp1, int32_t& ifo1, float* frec, int32_t& count,
            int32_t lpu, int32_t& ierr);

// The wind of one body from a file: ncomp 1 (along-wind only, wave-file layout) or 2; rec the
// active wind condition's real record (direction first); along and across NT values each; count
// out the number of samples placed (0 after "DROP", when nothing is read). IERR -1 with the
// trace "IMPWIN".
void IMPWIN(FCStr body_name, int32_t ncomp, const float* rec, float* along, float* across,
            int32_t nt, float dt, int32_t& count, int32_t lpu, int32_t& ierr);

// mode 1 reads NDAT only, mode 2 also SAMP and the samples (samples holds ndat values). IERR 0
// or 1 (the message on the terminal and print units, the help text on the terminal).
void READ_WAVE_SERIES_FILE(int32_t mode, FCStr name, int32_t length, float* samples, float& samp,
                           int32_t& ndat, int32_t lpu, int32_t lute, int32_t& ierr);
// mode 1 reads and checks the header, mode 2 also the samples, turned into along-wind u and
// across-wind v relative to the condition's direction beta (radians); u and v hold ndat values.
void READ_WIND_SERIES_FILE(int32_t mode, FCStr name, int32_t length, float beta, float* u,
                           float* v, float& samp, int32_t& ndat, int32_t lpu, int32_t lute,
                           int32_t& ierr);

// A yes/no question of the pregeneration with the dialogue's present switches; true for yes.
bool ask_yes_no(FCStr question, int32_t deflt);

// Moves the half spectrum of an NT-point series a distance d along the wave direction: bins 1 to
// NT/2 - 1 times exp(-i k d), k the finite-depth wave number of bin j's frequency.
void SHIFT_IMPORTED_WAVE_PHASE(float g, float* spectrum, int32_t nt, float dt, float d, float h,
                               int32_t lpu);

}  // namespace vork
