// Catenary lines of a positioning system run with line dynamics in the time domain: the lumped-
// mass line of lines/dynamic_line.h built from the line's own segment data, started at rest in
// its static equilibrium where the body holds its fairlead, advanced once per (sub-)step and
// giving the body its fairlead force in place of the characteristic table's. Its drag is on the
// velocity relative to the system's current, each element in the current at its depth where it
// lies at rest (set_dynamic_line_currents), and on the waves' particle velocity and
// acceleration at its nodes where the run's wave method computes them in the time domain
// (dynamic_line_wave_slot).
//
// The user names the lines with the run-parameter key `dynamic_mooring_lines`: "all" or a list of
// "body:element" items (element the positioning element number of that body). A line not named
// keeps its quasi-static table; with no line named nothing of this runs.
//
// Stored results (response kind of the positioning elements, element e): the fairlead tension
// and body-axis force as for any line (codes 10 e to 10 e + 3), and, with the resultant, the
// anchor tension (code 10000 + 10 e + 1, [F]) and the grounded length (10000 + 10 e + 2, [L]);
// with `store_dynamic_line_nodes` its nodes' positions, with `store_dynamic_line_segment_tensions`
// the tension at both ends of each of its segments (store_dynamic_line_channels).
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forces/module/force_module.h"
#include "forces/wave_forces.h"
#include "frame/dynamic_line_channels.h"
#include "lines/dynamic_line.h"

namespace vork {

// The result codes of a dynamic line beyond the 10 e .. 10 e + 8 of every element are those of
// frame/dynamic_line_channels.h.

// The defaults of the keys `dynamic_line_axial_damping`, `dynamic_line_normal_added_mass` and
// `dynamic_line_tangential_added_mass` (docs/dynamic-lines.md says why):
// the axial damping of a dynamic line's elements, a fraction of critical of one element's axial
// mode [-]: enough to keep the shortest elements' axial ringing from building up, far below what
// changes the line's slow (quasi-static) or wave-frequency tension;
inline constexpr double kDynamicLineAxialDamping = 0.2;
// added-mass coefficients of the line's cross-section, normal and tangential [-]: those of a
// circular cylinder, and none along it.
inline constexpr double kDynamicLineNormalAddedMass = 1.0;
inline constexpr double kDynamicLineTangentialAddedMass = 0.0;

// The added-mass coefficient of a buoy on the volume its buoyancy displaces [-]: a sphere's.
inline constexpr double kDynamicLineBuoyAddedMass = 0.5;

// One "body:element" item of the key: body and element both from 1 ("all" is no item).
struct DynamicLineRequest {
  int32_t body = 0, element = 0;
};

// The items of a run-parameter value that lists lines: separated by blanks, commas or tabs.
std::vector<std::string_view> listed_items(std::string_view text);
// Reads the key's text: "all" (every catenary line of every body) or items "b:e" separated by
// blanks or commas. False with `why` for anything else (an item that does not read, a number
// below 1, an empty text).
bool parse_dynamic_line_requests(std::string_view text, bool& all,
                                 std::vector<DynamicLineRequest>& items, std::string& why);

// Whether the run parameters ask dynamics for element `element` of body `ib` (the key read by
// parse_dynamic_line_requests; a key that does not read asks nothing here: its refusal is the
// preparation's).
bool dynamic_line_requested(int32_t ib, int32_t element);

// A dynamic line's own coefficients, from the run parameters or their defaults.
struct DynamicLineCoefficients {
  double axial_damping = kDynamicLineAxialDamping;               // [-], 0 to 10
  double normal_added_mass = kDynamicLineNormalAddedMass;        // [-], >= 0
  double tangential_added_mass = kDynamicLineTangentialAddedMass;  // [-], >= 0
};

// The coefficient keys: the key, its text in the run parameters, the range of its values and the
// coefficient it sets (whose default is that of DynamicLineCoefficients). An upper bound of
// kNoUpperCoefficient bounds nothing.
inline constexpr double kNoUpperCoefficient = 1.0e30;
struct CoefficientKeyDef {
  RunParKey key;
  std::string RunParameters::*text;
  double lower, upper;
  double DynamicLineCoefficients::*value;
};
inline constexpr CoefficientKeyDef kCoefficientKeys[] = {
    {kRpDynamicLineAxialDamping, &RunParameters::dynamic_line_axial_damping, 0.0,
     kLargestAxialDamping, &DynamicLineCoefficients::axial_damping},
    {kRpDynamicLineNormalAddedMass, &RunParameters::dynamic_line_normal_added_mass, 0.0,
     kNoUpperCoefficient, &DynamicLineCoefficients::normal_added_mass},
    {kRpDynamicLineTangentialAddedMass, &RunParameters::dynamic_line_tangential_added_mass, 0.0,
     kNoUpperCoefficient, &DynamicLineCoefficients::tangential_added_mass},
};

// One key of the coefficients read: the value for every line (absent: the default) and those of
// single lines, "body:element=value".
struct DynamicLineCoefficientKey {
  bool every_given = false;
  double every = 0;
  std::vector<DynamicLineRequest> lines;
  std::vector<double> values;  // per item of `lines`
};
// Reads a coefficient key's text: at most one value for every line and items b:e=value,
// separated by blanks or commas, each value within [lower, upper]. False with `why` otherwise.
bool parse_dynamic_line_coefficient(std::string_view text, double lower, double upper,
                                    DynamicLineCoefficientKey& out, std::string& why);
// The coefficient keys of the run parameters, each read once (kCoefficientKeys' order; a key
// not given reads as no values).
struct DynamicLineCoefficientKeys {
  DynamicLineCoefficientKey key[std::size(kCoefficientKeys)];
};
// Reads every coefficient key the run parameters give. False with the key that does not read
// and why.
bool read_dynamic_line_coefficient_keys(DynamicLineCoefficientKeys& keys, RunParKey& key,
                                        std::string& why);
// The coefficients of the keys read for line `element` of body `ib` (ib 0: a general line,
// which takes the value for every line), the defaults where they give none.
DynamicLineCoefficients dynamic_line_coefficients(const DynamicLineCoefficientKeys& keys,
                                                  int32_t ib, int32_t element);
// Every body:element item of the coefficient keys read, with its key: what the preparation
// holds against the run's dynamic lines.
std::vector<std::pair<RunParKey, DynamicLineRequest>> dynamic_line_coefficient_items(
    const DynamicLineCoefficientKeys& keys);

// The sea's particle kinematics at a line's nodes pregenerated over the whole run, for a sea
// made by FFT alone (the wave method that computes no wave load at the steps): per node a column
// of depth levels at the node's horizontal place at rest, each level a series of the six
// kinematics (u, v, w, then the accelerations, global axes [L/T], [L/T**2]) one FFT time step
// apart, as the bodies' own series are made at their places at the start. A node takes its
// column's values at its present depth (cubic in depth or, in a column of two levels, straight;
// cubic in time between the samples) and
// the value of the column's end beyond it; a node whose column lies where the sea moves no
// water (below kDynamicLineWaveGridCut of its surface motion) has no column and sees none.
// Built once (programs/ruvota/waves/line_wave_grid.h); read without allocation.
struct DynamicLineWaveGrid {
  double dt = 0.0;        // [T] the series' time step (sample n at time n dt)
  int32_t period = 0;     // samples after which the series repeat (NT)
  int32_t samples = 0;    // samples stored per level (the run's, at most period)
  double ramp = 0.0;      // [T] the start-up ramp's length, 0 for none
  // Per node: its first level in `values` and its count (0: no column; 2: a straight line
  // between them, else a cubic through four), the top level's z and
  // the levels' spacing [L] (level l at top - l spacing).
  std::vector<int32_t> first, count;
  std::vector<double> top, spacing;
  std::vector<float> values;  // (level, sample, 6)
  bool built() const { return period > 0; }
};
// A column's kinematics are negligible where the sea's particle velocity (its standard
// deviation) is below this fraction of the surface's [-].
inline constexpr double kDynamicLineWaveGridCut = 1.0e-3;

// The kinematics of grid g at time t [T] at the nodes of `line` as it stands into out (6 per
// node), ramped as the strips' (the velocity with the square root of the start-up ramp, the
// acceleration with it). Nothing is allocated.
void dynamic_line_grid_waves(const DynamicLineWaveGrid& g, const DynamicLine& line, double t,
                             double* out);

// The watch for a line that rings through its exchange with its body (ringing_grows): the
// line's tension and its end's place at the last two steps, the present window's start, steps
// and sums of squares of the second differences of the tension and of the quasi-static force of
// the end's motion, the last window's tension swing and how many windows running have grown so.
struct RingingWatch {
  double tension[2] = {};
  double place[6] = {};
  int32_t steps = 0;
  int32_t in_window = 0;
  int32_t windows = 0;
  double start = 0.0;
  double tension_sq = 0.0, motion_sq = 0.0;
  double last_swing = 0.0;
  int32_t growing = 0;
  bool warned = false;
};

// One dynamic line of the run.
struct DynamicMooringLine {
  int32_t ib = 0, element = 0;
  DynamicLine line;
  bool started = false;       // placed at its body's fairlead at the run's first evaluation
  double time = 0.0;          // [T] the line's state is at
  double fairlead[3] = {};    // [L] global, where the line's fairlead node was put last
  double static_tension = 0;  // fairlead tension of the start [F]
  // The force the body takes over the step it is in: the mean force of `ahead` (the line's copy
  // advanced from the step's start over a step as long as the last one, its fairlead on the
  // path of the body's place, velocity and last acceleration) on its fairlead [F] and the mean
  // place of that fairlead [L], global axes; ahead_given once the line has been advanced.
  // A body moved as given by a body file takes no force: its line is not run ahead, and hands
  // it its force as it stands.
  DynamicLine ahead;
  double ahead_force[3] = {}, ahead_place[3] = {};
  bool ahead_given = false;
  bool moved_from_file = false;
  double velocity[3] = {};    // [L/T] global, the fairlead's velocity at the last advance
  // The line's quasi-static stiffness at its fairlead at the start [F/L], global axes, row-major:
  // the change of its static fairlead force per unit fairlead motion.
  double stiffness[9] = {};
  // The stored channels beyond the element's (prepare_dynamic_line_storage): each run of codes
  // as values at their codes' offsets from the run's first code, sized once; empty when the run
  // stores none.
  std::vector<float> node_values;       // 10 N + 3: X, Y, Z of node n at 10 n to 10 n + 2 [L]
  std::vector<float> segment_values;    // 10 (S - 1) + 2: segment s's ends at 10 (s - 1) [F]
  std::vector<int32_t> segment_start;   // S + 1: the first element of each segment, then N
  // The waves' particle kinematics at its nodes (6 per node: velocity, then acceleration, global
  // axes) at the last few times the run's wave loads were evaluated at (kDynamicLineWaveSlots
  // of them, wave_times -1 for a slot not filled), sized at the preparation when the run's wave
  // method gives them; empty when it does not.
  std::vector<double> wave_values;
  double wave_times[4] = {-1.0, -1.0, -1.0, -1.0};
  // The pregenerated kinematics of a sea by FFT alone, from which FODYNL fills the slots (not
  // built under the other wave methods, whose wave loads fill them).
  DynamicLineWaveGrid wave_grid;
  // A current that changes in time (a fluctuating current): the middles of the elements where
  // the line rests at the start (3 per element [L]), at which each element's current is taken
  // again at the end of every step, held over it, into current_values; both empty for a steady
  // current (set_dynamic_line_currents, once).
  std::vector<double> current_points, current_values;
  RingingWatch ringing;  // the watch for a line that rings with its body (watch_ringing)
};
inline constexpr int32_t kDynamicLineWaveSlots = 4;
// A line rings through its exchange with its body when its fairlead tension's oscillation at
// periods below a few body steps grows by itself: over a window of kRingingWindow [T] and at
// least kRingingSteps body steps, the root mean square of the tension's second difference from
// step to step (the swing) exceeds kRingingShare of its static tension, kRingingGrowth times the
// last window's, and kRingingRatio times that of the force the line's quasi-static stiffness
// gives the fairlead's own motion, in kRingingWindowsGrowing windows running. A line's first
// snaps in a sea that builds up from rest jump so in one window and not in the next (at a fine
// body step the fairlead's own second difference, and with it the ratio's bar, is small). A line in a sea answers its fairlead's motion within the
// dynamic amplification of its drag and its axial stiffness (a few tens on the bundled chains,
// snaps included); a line whose axial waves the body step resolves answers its fairlead with
// them, but they die away where the exchange's ringing grows, its fairlead hardly moving.
inline constexpr double kRingingWindow = 20.0;
inline constexpr int32_t kRingingSteps = 40;
inline constexpr double kRingingShare = 0.01;
inline constexpr double kRingingGrowth = 2.0;
inline constexpr double kRingingRatio = 1000.0;
inline constexpr int32_t kRingingWindowsGrowing = 2;
// One body step of watch w over a line's tension at its end on a body: `stiffness` the 3 x 3
// quasi-static stiffness of the force on that end per unit of its motion [F/L], its row i at
// stiffness + i * stride, `static_tension` the line's there at the start [F], the end's place
// `end` [L] and its tension `tension` [F] at `time` [T]. True once, at the window that finds the
// line ringing (the rule above), with that window's swing, the window's before and what the
// end's motion explains [F]. Nothing is allocated.
bool ringing_grows(RingingWatch& w, const double* stiffness, int32_t stride,
                   double static_tension, const double* end, double tension, double time,
                   double& swing, double& before, double& motion);
// The warning's words from " RINGS BY ITS EXCHANGE ..." on, which follow the line's name.
std::string ringing_words(double time, double swing, double before, double motion);
// Watches line d once per body step (its tension `tension` [F], its fairlead
// at `fairlead` [L] at `time` [T]) and says once, on the print unit lpu and the terminal, when
// it rings. Nothing is allocated but the warning's text.
void watch_ringing(DynamicMooringLine& d, const double* fairlead, double tension, double time,
                   int32_t lpu);

// The slot of line d's wave kinematics for `time` [T] (6 per node): the one already of that
// time, else the one of the earliest time, which takes `time` now. nullptr when the line takes
// no waves (its wave_values empty). Nothing is allocated.
double* dynamic_line_wave_slot(DynamicMooringLine& d, double time);
// The slot of line d's wave kinematics of `time` [T], nullptr when none is of that time.
const double* dynamic_line_waves_at(const DynamicMooringLine& d, double time);
// Gives `line` the waves of its step from t0 to t1 [T] kept in d's slots (filled from d's grid
// first for a sea by FFT alone), still water where either end has none. `line` is d's own line
// or, for a general line, the lumped line whose waves d keeps. Nothing is allocated.
// `hold` gives a step whose end has no waves kept those of its start over it (the line ahead of
// the run, whose next step's waves are not yet computed).
void take_dynamic_line_step_waves(DynamicMooringLine& d, DynamicLine& line, double t0, double t1,
                                  bool hold = false);

// The run's dynamic lines and, per body, each positioning element's line (-1 none).
struct DynamicMooring {
  std::vector<DynamicMooringLine> lines;
  std::vector<int32_t> slots;        // per body and element
  std::vector<int64_t> body_start;   // per body: its elements' first slot
  bool stored = false;               // a line stores its nodes or segment ends
  bool any() const { return !lines.empty(); }
  // The slots of body ib's elements (nullptr when no line of the run is dynamic).
  const int32_t* body_slots(int32_t ib) const {
    if (lines.empty() || ib < 1 || ib > static_cast<int32_t>(body_start.size())) return nullptr;
    return slots.data() + body_start[static_cast<size_t>(ib - 1)];
  }
};
DynamicMooring& dynamic_mooring();

// Builds the dynamic line of a catenary line record (integer words `kint`, real block `real`,
// types 3 to 6) between its anchor and `fairlead` [L, global]: the segments with their
// elements, diameter, mass (weight in air over gravity), submerged weight, EA or the non-linear
// elongation curve, drag coefficients and seabed friction (FRIC); the buoys and clump weights
// of the buoy tables at their segments' first nodes; where the line has bottom contact the
// seabed through its anchor, falling at its SLOPE towards the fairlead (as the fairlead stands
// at the start; a negative SLOPE rises), level across; the axial damping and the added-mass
// coefficients of `coefficients` on every segment. gravity [L/T**2] and density [M/L**3] are
// the system's. Started from the static shooting solver's shape of the line (where it solves
// it) and settled to its own static equilibrium.
// False with `why` (what the line lacks or why it cannot run) when the line cannot be built or
// settled. A line that settles wholly out of the water is refused (out_of_water). With
// `current` (the system has a current condition, set up in the current module)
// each element takes the current at its middle where the line lies at rest
// (set_dynamic_line_currents), and the line settles where that current's drag holds it.
bool build_dynamic_mooring_line(const int32_t* kint, const float* real, double gravity,
                                double density, const double* fairlead, DynamicLine& line,
                                std::string& why, bool current = false,
                                const DynamicLineCoefficients& coefficients = {});

// Whether the settled `line` lies wholly out of the water (every node at or above the free
// surface, z = 0), with `why` the refusal's text when it does.
bool out_of_water(const DynamicLine& line, std::string& why);

// A settled dynamic line's static fairlead tension may leave its characteristic table's (the
// static solver's, which keplan made, at the fairlead's distance) by this fraction [-] before it
// is a warning: the lumped line's discretisation keeps it within a thousandth of it, and a
// buoy's force ended at the free surface or a clump weight that the seabed carries where the
// static solver's does not change it by far more.
inline constexpr double kStaticTensionMismatch = 0.1;

// The warnings of a dynamic line settled at its start (element `element` of body ib, records
// kint and real), under one head naming it:
// a buoy or clump weight on segment 1 (whose first node is the anchor, so that it does nothing),
// a static fairlead tension above the line's TMAX, or one that leaves the still-water table by
// more than kStaticTensionMismatch (not held against a line settled in a current at its
// elements). On the
// print unit lpu; nothing when none applies.
void warn_dynamic_line_start(const int32_t* kint, const float* real, const DynamicLine& line,
                             int32_t ib, int32_t element, int32_t lpu);

// Gives each element of `line` the current module's velocity (GET_CURRENT, at `time` [T]) at
// the element's middle as the line stands, settles it there and once more with the current at
// its elements' settled middles: the current at the element's depth where it lies at rest, held
// through the run (a line's excursions are small beside the depths over which a current
// profile changes; a current that changes in time is taken anew at those places at every step,
// follow_current_in_time). False with `why`
// when the module gives no current there or the line does not settle.
bool set_dynamic_line_currents(DynamicLine& line, double time, std::string& why);
// The current module's velocity at `time` [T] at the middle of each element of `line` as it
// stands (3 per element, global axes [L/T]) into u, sized once here; the lines' z is taken at
// most 0 (the module's profile starts at the surface). False with `why` when the module gives no
// current there.
bool dynamic_line_currents(const DynamicLine& line, double time, std::vector<double>& u,
                           std::string& why);

// Makes line d follow a current that changes in time (the current module's fluctuating
// current): its elements' middles at rest kept in current_points, their currents taken there at
// every step's end (follow_dynamic_line_current). Nothing for a steady current.
void follow_current_in_time(DynamicMooringLine& d);
// The current module's velocity at `time` [T] at the points of d.current_points into its
// elements' currents (nothing allocated): what FODYNL does before each step of a line that
// follows its current in time. False when the module gives no current there.
bool follow_dynamic_line_current(DynamicMooringLine& d, double time);

// The quasi-static stiffness of a settled line at its fairlead [F/L] (9 values, global axes):
// the line settled again with its fairlead moved by a tenth of a length unit along each axis.
// False when one of those does not settle.
bool dynamic_line_stiffness(const DynamicLine& line, double* stiffness);

// Sizes the stored channels of line d (built, its record's integer words `kint`): its nodes'
// positions when `nodes`, its segments' end tensions when `segments`. At preparation only.
void prepare_dynamic_line_storage(DynamicMooringLine& d, const int32_t* kint, bool nodes,
                                  bool segments);

// The number of segments of a catenary line record and the number of nodes a dynamic line of it
// has (its segments' elements and one), from its integer words; 0 nodes for a record without
// segments.
int32_t dynamic_line_segments(const int32_t* kint);
int32_t dynamic_line_nodes(const int32_t* kint);

// Stores the channels that prepare_dynamic_line_storage sized for line d (its record's integer
// words `kint`) as it stands (at the step's committing evaluation: its nodes where the step
// starts) in row irow of the result buffer rb, for the line's body; the buffer keeps only the
// codes its run requested. A line that has broken holds no tension: its segment ends are stored
// as zero, its nodes where the break left them. Nothing is allocated.
void store_dynamic_line_channels(DynamicMooringLine& d, const int32_t* kint,
                                 const ResultBuffer& rb, int32_t irow);

// The force of dynamic line `d` (element iel of body ib, records kint and real) at one
// evaluation: f the body-axis force and moment about the body origin, tension the fairlead
// tension [F]; anchor [F] and grounded [L] its anchor tension and grounded length; velloc the
// body's body-axis velocities (its angular velocity in words 4 to 6 read; nullptr: the
// fairlead's velocity is its chord's over the step). The line is advanced in the waves'
// kinematics at its nodes of the step's two ends where the run's wave method left them in its
// slots (dynamic_line_wave_slot), in still water where it did not. The line is placed at the
// fairlead at its first evaluation (settled again when the body has moved since the preparation,
// its fairlead node given the fairlead's velocity) and advanced to `time` at the committing
// evaluation (commit true), in sub-steps of its own, its fairlead on the cubic Hermite path from
// its place and velocity at the last advance to those the body gives it now
// (DynamicLine::step); its copy d.ahead then goes on over the step the body takes. The force is
// the copy's mean force on its fairlead over that step, with the quasi-static stiffness times
// the fairlead's place less the copy's mean one (so that a stage of the integrator sees the line
// stiffen as the quasi-static line would), turned into the body's axes as the body stands at the
// evaluation; before the line's first advance, the line's force as it stands. `tension` is the
// line's own as it stands (at the last advance), with the quasi-static stiffness's for the
// fairlead's motion since. Nothing is allocated after the second committing evaluation. False
// (with the message) when the line cannot be placed or its force is no number (its state ran
// away).
bool FODYNL(DynamicMooringLine& d, int32_t* kint, float* real, const double* state,
            const double* gamma, const double* velloc, double time, bool commit, double* f,
            double& tension, double& anchor, double& grounded, int32_t lpu);

}  // namespace vork
