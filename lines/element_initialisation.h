// Initialisation of the positioning elements once a system has been read: every body's
// elements are completed by type. Catenary lines get their line-characteristic tables (CONADM);
// the far end of each element (the anchor or end point) is placed from the element's
// initialisation method and the body's initial position. Fenders and bumpers are left as read.
//
// Records: the body key records (array 20) list, per body, the start of each element's integer
// record (in the element integer data, array 41) and of its real record (array 42), words from 1.
// Lengths [L], forces [F], angles [rad]; body positions are x, y, z [L] and roll, pitch, yaw [rad]
// in global axes, z up; the element's DIR is a direction in the horizontal plane, relative to the
// body heading where the method says so.
#pragma once

#include <cstdint>

#include "lines/element_initialisation_method.h"
#include "lines/line_characteristics.h"

namespace vork {

// Walks the nbdy bodies (key records of nikbdy words in ikbdy) and initialises their elements.
// Word ipos of a body's record starts its list of element integer starts, word ipos + ioff its
// list of real starts. profiles is the line-profile storage (array 154), posini the initial body
// positions (6 per body), ikey the key data (word 96 sizes the buoy tables), constants the system
// constants (word 2 the water density, word 4 the depth DEPTH at the origin). iwork and rwork
// must hold the work of the largest catenary line (catenary_work_sizes). The "Calculating line
// characteristics" lines go to iterm unless the run is in batch mode; quiet silences the progress
// lines of the finite-element characteristics. ierr = 0, or -1 with "*** ERROR in initialization
// of positioning" and the element number on lpu and the trace "INIELM".
void INIELM(int32_t nbdy, int32_t nikbdy, int32_t ipos, int32_t ioff, float* profiles,
            int32_t* ikbdy, const float* posini, int32_t* kelm, float* relm, const int32_t* ikey,
            const float* constants, int32_t* iwork, float* rwork, int32_t iterm, int32_t quiet,
            int32_t lpu, int32_t& ierr);

// The line characteristics of element `element` of its body (types 4 and 5: CHARLI; type 6 is
// not available yet and fails). rwork is the real work array, rwork_levels the same from word
// NPTV + 1, rwork_solver from word NPTH + NPTV + 1; water the system constants from word 2.
// ierr = 0, or -1 with the trace "CONADM" and, after a failed computation, the lines "***
// ERROR***", "Not possible to calculate line characteristics" and the element number.
void CONADM(int32_t element, int32_t* kelm, float* relm, float* profile, const float* body,
            float* rwork, float* rwork_levels, const float* water, const float* constants,
            int32_t* iwork, float* rwork_solver, int32_t buoy_points, int32_t iterm, int32_t quiet,
            int32_t lpu, int32_t& ierr);

// The warning for line `element` of body `body` (0: the body not named) whose characteristic
// table has points where the solved line lies under the seabed (LineBelowSeabed,
// lines/line_characteristics.h); nothing when it has none. On lpu and on iterm, in a batch run
// too: its terminal is its log, and these tensions are read as design loads.
void warn_line_below_seabed(int32_t body, int32_t element, const LineBelowSeabed& b,
                            int32_t iterm, int32_t lpu);

// The lines of the system last read whose table has points under the seabed are kept (INIELM
// forgets those of an earlier system); a winch run or the mooring optimisation that recomputes
// one of them keeps its new table's points (keep_recomputed_table, by its records).
void keep_recomputed_table(const int32_t* kelm, const LineBelowSeabed& b);
// At bodies' `positions` (6 per body, as the system's initial positions), each kept line whose
// fairlead stands where the table interpolates between two points one of which is under the
// seabed is named on lpu and on iterm as taking its tension where its table is not sound.
// Returns the number of such lines.
int32_t warn_unsound_line_tensions(const float* positions, int32_t nbody, int32_t iterm,
                                   int32_t lpu);

// The end point of a force-elongation element (type 1) from its pretension and curve.
void INIEL1(const int32_t* kelm, float* relm, const float* body, int32_t lpu, int32_t& ierr);
// The anchor of an element with given characteristics (type 3), on the sea floor at -depth.
void INIEL3(const int32_t* kelm, float* relm, const float* body, float depth, int32_t lpu,
            int32_t& ierr);
// The anchor of a line with a computed table (types 4 to 6) in the horizontal plane; its height
// ZGLB stays as read.
void INIEL4(const int32_t* kelm, float* relm, const float* body, int32_t lpu, int32_t& ierr);

}  // namespace vork
