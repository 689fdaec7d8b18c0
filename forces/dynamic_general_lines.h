// The lines of general line systems run with line dynamics in the time domain. Each line of a
// system that the run-parameter key `dynamic_general_lines` names becomes a lumped-mass line
// (lines/dynamic_line.h) of its cable elements (one lumped element each), started at rest on
// the cable solver's nodes where the bodies start and held there by constant node loads that
// make them its equilibrium with the cable solver's end forces,
// advanced once per (sub-)step of the run with its ends moving with their bodies (within the
// step on the cubic Hermite path of their places and velocities at its two ends) or fixed,
// in the waves' particle motion at its nodes where the run's wave method gives it (the dynamic
// mooring lines' wave slots and grid, DynamicGeneralLine::waves), and
// handing its end forces to the cable solver's attachment step in place of the static solve of
// its system: the general-line force of the bodies and its stored channels (sum, resultant,
// global and local general line forces) carry the dynamic line's force, on a body not moved as
// given by a body file its mean over the step ahead, from a copy of the line run ahead (FODYGL).
//
// The key reads "all" (every line system) or line-system identifiers, separated by blanks or
// commas; a system named has all its lines dynamic, a system not named keeps its static solve,
// and with no system named nothing of this runs.
//
// What a dynamic general line runs between: bodies, fixed points and free nodes of its system (a
// branch point joining lines), each free node a point mass of the lines' end elements, the lines
// of such a system advanced together. A line type with a nodal component or a system whose sea
// bed slopes is refused before the first step.
//
// Stored results: the general line forces of the bodies as for a quasi-static line, and, with
// `store_dynamic_line_nodes`, the positions of each line's nodes under every body it ends on
// (response kind 6, codes of frame/dynamic_line_channels.h, node 0 at the body). A line with no
// end on a body (between fixed and free nodes) stores no nodes.
//
// Units: [L], [T], [F], global axes z up; end forces are the line's on its end [F].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forces/dynamic_mooring.h"
#include "forces/wave_forces.h"
#include "lines/dynamic_line.h"

namespace vork {

// Reads the key's text: "all" or line-system identifiers separated by blanks or commas. False
// with `why` for an empty text.
bool parse_dynamic_general_line_systems(std::string_view text, bool& all,
                                        std::vector<std::string>& names, std::string& why);

// The line system of identifier `name` (compared in upper case, trailing blanks ignored), 0
// when the system file has none of that name.
int32_t find_general_line_system(std::string_view name);

// One dynamic line of a general line system.
struct DynamicGeneralLine {
  int32_t sys = 0, line = 0;  // line system and line of the reader's tables (from 1)
  std::string name;           // "LINE <id> OF SYSTEM <id>", for the messages
  int32_t first_element = 0, elements = 0;  // its cable elements in the system (from 1)
  std::vector<int32_t> fe_nodes;  // the system's node at each cable element end, end 1 first
  // The line's two ends (end 1 is the lumped line's node 0, end 2 its node N).
  struct End {
    int32_t body = 0;          // the body carrying it, 0 fixed or at a junction
    int32_t junction = -1;     // the free node it ends at (DynamicGeneralLines::junctions), -1 none
    double point[3] = {};      // on the body: body axes about its origin; fixed: global [L]
    double placed[3] = {};     // global, where the line's end node was put last [L]
    double placed_velocity[3] = {};  // global, its velocity there [L/T]
    double now[3] = {}, now_velocity[3] = {};  // where an advance moves it to, with [L], [L/T]
    int32_t attachment = 0;    // on a body: its attachment record (from 1), else 0
    // On a body not moved as given by a body file: its body takes the line's mean force on it
    // over the step it is in, from the line's copy advanced over that step ahead of the run.
    bool ahead = false;
    // Where the copy takes an end not at a junction: at the step's end [L], with [L/T] (its
    // place and velocity at the step's start on at the acceleration of the last step), and its
    // mean place [L] and the copy's mean force on it [F] over the copy's sub-steps.
    double ahead_to[3] = {}, ahead_to_velocity[3] = {};
    double mean_place[3] = {}, mean_force[3] = {};
    // The magnitude of the line's force on it as the line stands, with the quasi-static
    // stiffness times the ends' motion since the advance [F]: the line's own on the path its
    // body took, what the end's stored resultant is.
    double tension = 0;
    RingingWatch ringing;  // on a body: the watch for a line that rings with it
  } ends[2];
  DynamicLine model;
  DynamicLine ahead;         // the copy run ahead, while an end is `ahead`
  bool runs_ahead = false;   // an end is `ahead`
  bool ahead_given = false;  // the ends' means are the copy's over the present step
  // The waves' particle kinematics at its nodes, in a dynamic mooring line's wave slots
  // (wave_values, wave_times) and, for a sea by FFT alone, its grid (wave_grid), so that the
  // mooring lines' routines fill and read them (dynamic_line_wave_slot, dynamic_line_grid_waves);
  // that record's own line stays empty. Sized where the run's wave method gives waves (the
  // programs' preparation); in still water while its wave_values are empty.
  DynamicMooringLine waves;
  bool started = false;  // placed at the run's first evaluation
  double time = 0;       // [T] the line's state is at
  // The line's quasi-static stiffness at the start [F/L]: the change of the force on end a
  // (component i) per unit motion of end b (component j) at row 3 a + i, column 3 b + j.
  double stiffness[36] = {};
  double static_force[2][3] = {};  // the cable solver's end forces at the start [F]
  double largest_load = 0;          // the largest constant load of a node between its ends [F]
  double end_mass[2] = {};  // half the end element's mass with its normal added mass [M]
  int32_t group = -1;       // its group of lines joined at free nodes, -1 none
};

// A free node of a line system where dynamic lines end (a branch point, the joint of two
// lines): a point mass of the halves of the lines' end elements at it, moved by their forces.
struct DynamicJunction {
  int32_t node = 0;       // the line node (reader's numbering)
  double r[3] = {};       // [L] global
  double v[3] = {};       // [L/T]
  double next[3] = {};    // [L] where a sub-step moves it
  double ahead_r[3] = {}, ahead_v[3] = {}, ahead_next[3] = {};  // the same of the group's copy
  double mass = 0;        // [M]
  std::vector<int32_t> line_ends;  // 2 per line end at it: line (index in lines), end (0, 1)
};

// The lines of a system with free nodes, advanced together sub-step by sub-step with their
// junctions, and their quasi-static stiffness over all their ends on bodies.
struct DynamicLineGroup {
  std::vector<int32_t> lines, junctions;  // indices in lines and junctions
  std::vector<int32_t> body_ends;         // 2 per end on a body: line, end
  // The change of the force on body end a (component i) per unit motion of body end b
  // (component j) at row 3 a + i, column 3 b + j [F/L], of the group's body ends.
  std::vector<double> stiffness;
  std::vector<double> motion;             // 3 per body end: its motion since the last advance
  std::vector<double> ahead_motion;       // 3 per body end: from its mean place ahead
  bool runs_ahead = false;                // a line's end is `ahead`: the copies run ahead
  bool ahead_given = false;               // their means are those over the present step
  double substep = 0;                     // [T]
  bool started = false;
  double time = 0;
};

// A dynamic general line's nodes as one body stores them (store_dynamic_line_nodes): under the
// body's line end `end`, node n counted from that end.
struct StoredGeneralLineNodes {
  int32_t ib = 0, end = 0;     // the body and its line end (from 1)
  int32_t line = 0;            // index in lines
  int32_t from = 0;            // the line's end at the body: 0 its end 1, 1 its end 2
  std::vector<float> values;   // 10 N + 3: X, Y, Z of node n at 10 n to 10 n + 2 [L]
};

struct DynamicGeneralLines {
  std::vector<DynamicGeneralLine> lines;
  std::vector<DynamicJunction> junctions;
  std::vector<DynamicLineGroup> groups;
  std::vector<StoredGeneralLineNodes> stored;  // empty when the run stores no nodes
};
DynamicGeneralLines& dynamic_general_lines();

// Builds the dynamic lines of the systems named (all, or `names` by identifier, each of which
// find_general_line_system knows) from the present static solution of the line systems (the
// cable solver's nodes and end forces at the bodies' start), settles each at rest, prints its
// elements, sub-step and start, and marks the systems for the time-domain solve to leave out
// (general_line_dynamic_systems()). dt is the run's time step [T]. Refused (a message naming the
// line and why, IERR -1, false): a nodal component, a sloping sea bed, a cross section without
// weight in air or diameter, a sub-step too small, a static equilibrium not found. Lines that
// meet at free nodes become a group with its junctions. The lines' axial damping and added mass
// are those of `coefficient_keys` as the preparation read them (none: the run parameters' read
// here, a key that does not read taken as not given).
bool prepare_dynamic_general_lines(int32_t* iw, const int32_t* ipdms, bool all,
                                   const std::vector<std::string>& names, double dt, int32_t lpu,
                                   int32_t& ierr,
                                   const DynamicLineCoefficientKeys* coefficient_keys = nullptr);

// The nodes of the line at line end `end` of body ib (from 1, in the order of the body's
// attachment records, as the general line force channels count them) when the run's key
// `dynamic_general_lines` makes its system dynamic: its cable elements and one. 0 for a line end
// of a quasi-static line, one the body does not have, or a key that does not read (its refusal
// is the preparation's).
int32_t dynamic_general_line_end_nodes(int32_t* iw, const int32_t* ipdms, int32_t ib, int32_t end);

// Stores the nodes of the dynamic general lines that body ib stores (DynamicGeneralLines::stored,
// sized at the preparation when the run parameters ask for them) as the lines stand, in row irow
// of the result buffer rb; the buffer keeps only the codes its run requested. Nothing is
// allocated.
void store_dynamic_general_line_nodes(int32_t ib, const ResultBuffer& rb, int32_t irow);

// The tension of the dynamic general line's end at attachment record `attachment` (from 1) as
// the line stands (DynamicGeneralLine::End::tension) where that end hands its body the line's
// force over the step ahead: the end's stored resultant, as a dynamic mooring line's stored
// tension is its own, its stored components those its body takes. False for another end.
bool dynamic_general_line_end_tension(int32_t attachment, float& tension);

// The dynamic general lines at one evaluation of the time-domain force sum, before the cable
// solver's step (GELIFO): `state` the bodies' state (12 doubles per body) and velloc their
// body-axis velocities (VELLOC, 6 per body, the angular velocity in words 4 to 6 read; nullptr:
// an end's velocity is its chord's over the step), at `time` [T] and iteration iter of the sums
// (the first, 0, advances the lines to `time`, each end on a body on the cubic Hermite path from
// its place and velocity at the last advance to those its body gives it now, as a dynamic
// mooring line's fairlead, and then a copy of the line, or of a group's lines and junctions,
// over the step ahead, each end on a body on the Hermite path from there to where its body's
// place, velocity and acceleration over the last step take it). Every evaluation of a step hands
// an end on a body the copy's mean force on it over the copy's sub-steps with the quasi-static
// stiffness times the ends' places less their mean places ahead; an end on a body moved as given
// by a body file, or any end before the first advance, takes the line's force as it stands with
// the stiffness times the ends' motion since the advance, as a fixed end or a junction's end
// always does. Writes each line's end forces into its system's element end forces (what the
// general-line forces of the bodies and their stored channels are made of, but for the
// resultant of an end that runs ahead: dynamic_general_line_end_tension) and its nodes (the
// line's own, on the path its bodies took) into the system's node coordinates. Nothing is
// allocated after the first advance. False after a message (a line whose force is no number, or
// that cannot be placed at its start), IERR -1.
bool FODYGL(int32_t* iw, const int32_t* ipdms, const double* state, const double* velloc,
            double time, int32_t iter, int32_t lpu, int32_t& ierr);

}  // namespace vork
