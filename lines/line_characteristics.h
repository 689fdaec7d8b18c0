// Line characteristics of a catenary positioning line (element type 4, or 5 with line
// dynamics): the LineCharacteristicTable of the element filled from its segment data. The top
// tension is swept from an estimated minimum up to the line's TMAX at one reference fairlead
// height, which fixes the horizontal-distance axis of the table; every other fairlead height is
// then solved at the same horizontal distances. Each single line state comes from the catenary
// configuration solver (CONFLI, or CONFLD for type 5, which adds the two line-dynamics
// coefficients). With the element's profile switch set, the nodes of every solved state go into
// the element's part of the line-profile storage.
//
// Records read: the catenary line record of the element (frame/system_records.h), integer and
// real words from 1. Lengths [L], forces [F], angles [rad]; the table's line angle is measured
// below the horizontal at the fairlead; body positions are x, y, z [L] and roll, pitch, yaw [rad]
// in global axes, z up.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vork {

// Work the characteristics of one line take from the caller's arrays: `ints` integers and
// `reals` reals from the start of the real work array (the fairlead heights of the levels, the
// reference distances, then the solver's area). buoy_points is the count that sizes the buoy
// tables (the largest number of points of a buoyancy characteristic of the system).
struct CatenaryWork {
  int64_t ints = 0;
  int64_t reals = 0;
};
CatenaryWork catenary_work_sizes(const int32_t* kelm, int32_t buoy_points);

// Fills the table of the line (kelm, relm) for the body position `body` (6 values). profile is
// the element's part of the line-profile storage (written only when the profile switch is 1; may
// be null otherwise); heights holds NPTV reals (the fairlead heights of the levels), refdist
// NPTH reals (the distances of the reference level), rwork the solver's area and iwork its
// integers, all sized by catenary_work_sizes. water is the system constants from word 2 (the
// water density), constants the system constants from word 1. For type 5 the axial stiffness
// word behind the table is written too. ierr = 0, or -1 with the trace "CHARLI" (and the
// minimum-tension message when the estimated minimum tension is not below TMAX).
void CHARLI(int32_t* kelm, float* relm, float* profile, const float* body, float* heights,
            float* refdist, const float* water, const float* constants, int32_t* iwork,
            float* rwork, int32_t buoy_points, int32_t lpu, int32_t& ierr);

// CHARLI takes the closed form of the elastic catenary (lines/catenary_closed_form.h) for a line
// of one flexible segment with a constant EA, no buoy or clump weight, no kept profile and no
// line dynamics, in contact with a flat frictionless floor; every other line is
// shot by the multi-segment solver, as CHARLI_SHOOTING shoots every line.
bool closed_form_characteristics(const int32_t* kelm, const float* relm);
// The horizontal distance [L] from the fairlead to the anchor of a line placed by its anchor's
// coordinates (initialisation method 3), its body at `body` (x, y, z [L], roll, pitch, yaw
// [rad]): the distance its table gathers its points round.
float anchor_coordinates_distance(const int32_t* kelm, const float* relm, const float* body);
void CHARLI_SHOOTING(int32_t* kelm, float* relm, float* profile, const float* body,
                     float* heights, float* refdist, const float* water, const float* constants,
                     int32_t* iwork, float* rwork, int32_t buoy_points, int32_t lpu,
                     int32_t& ierr);

// One solved state of the line as the characteristics use it.
struct CatenaryLineState {
  float x = 0;      // horizontal distance anchor to fairlead [L]: in for mode 2, out
  float t = 0;      // top tension [F]: in for mode 1 (and the start of mode 2), out
  float a = 0;      // top direction from the upward vertical [rad]: start value, out
  float fh = 0;     // horizontal tension [F], out
  float drag = 0;   // type 5: drag coefficient across the line (block 1), out
  float stiff = 0;  // type 5: stiffness sum across the line (block 3) [F/L], out
  // How far the solved line's lowest node lies under the seabed the line model lays (the
  // floor through the anchor at SLOPE) [L], out; 0 where no node does, the line has no bottom
  // contact or the state was not shot node by node (the closed form's single segment lies on
  // its floor).
  float below_seabed = 0;
};
// The table points of the last characteristic CHARLI tabulated whose solved line lies under the
// seabed deeper than seabed_tolerance: a line that a buoy lifts off the seabed into a hump and
// that touches down again beyond it, which the shooting solver lays through the seabed there
// (it grounds the line from the anchor only), so that those points' tensions are not sound.
// Points are numbered 1..NPTH along the horizontal distance, levels 1..NPTV; nothing is set
// when points is 0. A table copied to another line with the same inputs has the same points.
struct LineBelowSeabed {
  int32_t points = 0;                // table points (over every level) under the seabed
  int32_t table_points = 0;          // NPTH x NPTV
  int32_t first = 0, last = 0;       // the lowest and highest point number among them
  float first_distance = 0;          // their horizontal distances [L]
  float last_distance = 0;
  int32_t first_level = 0, last_level = 0;
  float deepest = 0;                 // the deepest node under the seabed [L]
  int32_t deepest_point = 0, deepest_level = 0;
  float deepest_distance = 0;        // [L]
  float deepest_tension = 0;         // the table's top tension at that point [F]
  float tolerance = 0;               // the depth under the seabed taken as on it there [L]
  std::vector<uint8_t> unsound;      // per point 1..NPTH: 1 when under the seabed on any level
};
const LineBelowSeabed& last_line_below_seabed();

// The depth under the seabed [L] up to which a node counts as on it, for a fairlead `height`
// [L] above the anchor: ten times the solver's accepted miss of the line's ends (0.01 L), or a
// thousandth of the height where that is more (the rounding of single-precision heights in a
// small length unit). The hump's fault is metres; a grounded node lies on the floor to rounding.
float seabed_tolerance(float height);

// A solver of single line states: (mode 1 given tension / 2 given distance, fairlead height,
// start 0 defaults / 1 the previous solution, state) -> status of the catenary family. The
// nodes of the solution stay in the solver's node arrays.
using CatenaryStateSolver =
    std::function<int32_t(int32_t mode, float zfair, int32_t start, CatenaryLineState& s)>;

// CHARLI with the single line states taken from `solver` instead of the configuration solver;
// the profile (when kept) is read from the node arrays of the solver's area of rwork.
void catenary_characteristics(int32_t* kelm, float* relm, float* profile, const float* body,
                              float* heights, float* refdist, int32_t* iwork, float* rwork,
                              int32_t buoy_points, const CatenaryStateSolver& solver, int32_t lpu,
                              int32_t& ierr);

}  // namespace vork
