// Interactive modification of the bodies' positioning systems from the static-analysis program:
// re-tension an element by moving its anchor, run the winch of a catenary line, list where the
// elements are, or look at their characteristics. The modifiers change the element records in
// place (pretension, anchor, top-segment length and, after a winch run, the characteristic
// table) and report each change on the print file as a title line, a dashed underline and the
// changed parameters; the static equilibrium is left to the caller to recompute.
#pragma once

#include <cstdint>

#include "lines/characteristics_plot.h"

namespace vork {

// The dialogue "Positioning system modification". nbdy bodies with their key records (nikbdy
// words each) in ikbdy; kelm, relm: element data; ikey: key data (its element sections locate
// the element records, word 95 and 96 size the buoy work areas); constants: system constants
// (word 4 the water depth); positions: 6 per body (x, y, z, roll, pitch, yaw); iwa/rwa: the
// work space; ipdms: the start-index table; plot: passed to CHAPLT. A failure ends the dialogue
// with IERR -1.
void MODPOS(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, int32_t* kelm, float* relm,
            const int32_t* ikey, const float* constants, const float* positions, int32_t* iwa,
            float* rwa, int32_t* ipdms, const CurvePlotDevices& plot, int32_t& ifile,
            int32_t& iresu, int32_t* pair, int32_t quiet, int32_t iterm, int32_t lpu,
            int32_t& ierr);

// Force-elongation element `number`: a new initial force moves the anchor along the line.
void MODEL1(int32_t number, int32_t* krec, float* rrec, const float* body_position,
            int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t lpu, int32_t& ierr);

// Element with specified characteristics: a new initial tension moves the anchor horizontally
// along the line.
void MODEL3(int32_t number, int32_t* krec, float* rrec, const float* body_position,
            int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t iterm, int32_t lpu,
            int32_t& ierr);

// Catenary line: a winch run (the top segment lengthened or shortened, the characteristics
// recomputed at the unchanged anchor) or a new initial tension (the anchor moved).
void MODEL4(int32_t number, int32_t* krec, float* rrec, const int32_t* ikey,
            const float* constants, const float* body_position, int32_t* iwa, float* rwa,
            int32_t* ipdms, int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t quiet,
            int32_t iterm, int32_t lpu, int32_t& ierr);

}  // namespace vork
