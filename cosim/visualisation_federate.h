// The visualisation federate: a publish-only federate whose every registration and update the
// logging ambassador of the bridge writes into the visualisation log ("vis-A-B.ldat"), so that a
// viewer can replay the system. VISUALIZATION_FEDERATE runs in three stages: 1 starts the bridge
// in logging mode and joins the logging federation "vis-vork"; 2 publishes the visualisation's
// classes and registers one object per body, force, slender structure and wave field; 3 gives
// every object its first values and writes the completion box. Entered at stage 1 it runs all
// three stages; entered at 2 or 3 only that stage.
//
// The caller hands the system over as a VisualisationModel (filled from the work space by the
// static or time-domain program); the slender structures arrive already drawn as nodes,
// elements, segments and lines (visualisation_shapes.h). The bridge is reached through the
// run's federation (KavFederation: the bindings, or a test's recorder).
//
// In a time-domain run the tables stay: the force models find their objects in them and send
// their attackPoint/force and nodeCoordinates/elementResults at every force evaluation, and
// after every step the bodies' states go out stamped with the step's end time.
//
// Units: forces [F], lengths [L], angles [rad]. Everything that leaves as a force, moment,
// tension or capacity is multiplied by the force factor (1000 for mass unit Mg: kN -> N).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cosim/kav_federation.h"
#include "core/geometry.h"
#include "core/hla_bindings.h"
#include "frame/motion_records.h"
#include "platform/fio/text.h"

namespace vork {

// ---- The system as the visualisation sees it -----------------------------------------------

struct VisBody {
  std::string id;               // body identifier, trimmed
  double state[kStateWords] = {};  // x, y, z [L], roll, pitch, yaw [rad], then their rates
  double rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // body to global, by columns
  int32_t diff_export = 0;      // > 0: the body exports a diffracted-wave patch
  int32_t diff_nx = 0, diff_ny = 0;
  std::string patch_name;       // its object name
  float diff_reals[5] = {};     // grid spacings dx, dy [L], origin offset ox, oy [L], yaw [rad]
};

// Specified force j of body b (from 1): per component its kind (1 constant, 2 harmonic, 3 ramp),
// start and end time [T], amplitude [F or F L], period [T], phase [rad].
struct VisSpecifiedForce {
  int32_t body = 1, j = 1;
  int32_t coord_kind = 1;  // 1 by degree of freedom, 2 body-axis direction, 3 global direction
  int32_t dof = 1;
  float point[3] = {}, direction[3] = {};
  std::vector<int32_t> kinds;
  std::vector<float> start, end, amplitude, period, phase;
};

struct VisThruster {
  int32_t body = 1, j = 1;
  int32_t type = 1;      // 1 fixed
  float position[3] = {};
  float angle = 0;       // direction [rad]
  float initial = 0;     // initial thrust [F]
  float failure = 0;     // time of failure [T]
  float c = 0;           // the thrust shown in dInfo [F]
};

// External force j of body b: kind 1 user library, 2 input file (3, 4 another federate's).
struct VisExternalForce {
  int32_t body = 1, j = 1;
  int32_t kind = 1;
  int32_t axes = 0;        // 0 global, 1 body axes
  float point[3] = {};     // attack point, body axes [L]
  float force[6] = {};     // force [F] and moment [F L] as last computed
  bool hlainit = false;    // kind 1 whose library exports hlainit_
};

// Object tables of the slender objects.
enum VisSlenderKind : int32_t {
  kVisPositioning = 1,  // (body, item)
  kVisCoupling = 2,     // (coupling)
  kVisDistGroup = 3,    // (body, group)
  kVisLineSystem = 4,   // (system)
};

// A slender object drawn as L lines of S segments of E elements between N nodes.
struct VisSlender {
  VisSlenderKind kind = kVisCoupling;
  int32_t a = 1, b = 1;            // its numbers in the object table
  std::string name;
  int32_t nodes_n = 0, elements_n = 0, segments_n = 0, lines_n = 0;
  std::vector<double> nodes;       // 3 N, global [L]
  std::vector<double> results;     // E, already times the force factor [N]
  std::vector<double> diameters;   // S [L]
  std::vector<double> capacities;  // S, already times the force factor
  std::vector<int32_t> node_element, element_segment, element_line;  // 2E, 2S, 2L
};

// The wave fields of a time-domain run.
struct VisWaves {
  int32_t method = 0, flag = 0;
  int32_t n = 0, m = 0;                  // large and small patch grid sizes
  std::vector<float> patch;              // (n + m)^2 complex values, column by column
  float dx_large = 0, dx_small = 0;      // [L]
  float depth = 0, gravity = kStandardGravity;      // [L], [L/T**2]
  int32_t generation = 0;                // passed through to iInfo
  float w0 = 0, a0 = 1;                  // reference value, amplitude factor
  // Long-crested wave: methods 1 and 2 step, lower/upper of both spectra; method 3 two sets.
  float step = 0, lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
  bool second = false;
  float start1 = 0, step1 = 0, start2 = 0, step2 = 0;
  int32_t count1 = 0, count2 = 0;
  std::vector<float> amp1, amp2;         // complex amplitudes, a pair per component
  // Regular waves: the frequency of each component [rad/T] (its amplitude in amp1); empty for
  // the spectra's grids above.
  std::vector<float> omegas;
};

// Regular waves whose directions differ by less than this [rad] are of one direction, as the
// wave generation takes them.
inline constexpr float kSameWaveDirection = 0.0001f;
// Whether the n waves of the directions `dirs` [rad] are of one direction.
inline bool one_wave_direction(const float* dirs, int32_t n) {
  for (int32_t k = 1; k < n; ++k)
    if (std::fabs(dirs[k] - dirs[0]) >= kSameWaveDirection) return false;
  return true;
}

// The number of components of the long-crested wave as the wave generation holds them.
int32_t long_crested_components(const VisWaves& w);
// The long-crested wave's 2 K values of fourInfo (per component its circular frequency [rad/T]
// and its wave number [1/L] from the finite-depth dispersion relation) and of fourComp (the
// component's amplitude pair, both spectra summed at one frequency, times a0); K as above.
// WAVNUM reports a failure to converge on unit lpu.
void long_crested_series(const VisWaves& w, int32_t lpu, float* info, float* comp);
// The Fourier coefficients of one incident-wave patch (the large one, or the small one) as its
// size x size block of the patch component array, column by column: 2 size**2 floats.
void incident_patch_components(const VisWaves& w, bool small, float* out);

struct VisualisationModel {
  char mass_unit[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::string name_a, name_b;  // the two 8-character file-name parts of the run
  double join_time = 1.0;
  float time = 0;              // current time [T]
  int32_t module = 2;          // 2 static program, 3 time-domain program
  bool batch = false;
  std::vector<VisBody> bodies;
  // Largest counts of one body (the object-table rows).
  int32_t max_specified = 0, max_thrusters = 0, max_external = 0, max_positioning = 0,
          max_groups = 0, couplings = 0, line_systems = 0;
  std::vector<VisSpecifiedForce> specified;  // in (body, j) order
  std::vector<VisThruster> thrusters;
  std::vector<VisExternalForce> external;
  std::vector<VisSlender> slender;           // positioning, couplings, groups, line systems
  VisWaves waves;
  // The user library of an external force with hlainit_, at call stage 1 or 2: the call-through
  // status (0 called) and the routine's IERR. Unset: no such force is called.
  std::function<int32_t(const VisExternalForce&, int32_t stage, int32_t& ierr)> user_call;
};

// ---- The federate --------------------------------------------------------------------------

// The module state shared with the force models of a time-domain run.
struct VisualizationHandles {
  bool ambassador_started = false;
  float force_factor = 1.0f;    // HlaForceFactor
  float ref_modulus = 7.0e10f;  // E_ref
  double join_time = 1.0;
  int32_t classes[6] = {};
  int32_t attributes[29] = {};
  // Object tables, -1 until registered; the per-body tables hold `width` entries per body.
  std::vector<int32_t> bodies, specified, thrusters, external, positioning, couplings, groups,
      line_systems, diffracted;
  int32_t waves[3] = {-1, -1, -1};  // large patch, small patch, long-crested wave
  int32_t max_lines = 0, max_segments = 0, max_elements = 0, max_nodes = 0;
  int32_t max_z1 = 0;
  std::string log_file;         // the last log-file name
  // The static program's log is written beside its name, as "<name>.part", and takes the name
  // at the resignation that closes it, when the log was whole: none of an early end is taken for
  // a log.
  std::string log_part;
  bool log_whole = false;
  std::vector<int32_t> slender_objects;  // per model slender object, its handle
  int32_t width_specified = 1, width_thrusters = 1, width_external = 1, width_positioning = 1,
          width_groups = 1;
  // A time-domain run's log is open: the tables serve the force models and the step values.
  bool run_open = false;
  void release();
};
VisualizationHandles& visualization_handles();

// Class indices and attribute indices into VisualizationHandles::classes / attributes.
enum VisClass : int32_t { kVisBody, kVisForce, kVisSlenderClass, kVisIncident, kVisDiffracted,
                          kVisLongCrested };

// The mass unit's force factor and reference modulus; false for a unit the federate refuses.
bool visualisation_mass_unit(const char* unit8, float& factor, float& modulus);
// The log-file name from the two file-name parts.
std::string visualisation_log_name(std::string_view a, std::string_view b);

void VISUALIZATION_FEDERATE(VisualisationModel& model, int32_t stage, KavFederation& federation,
                            int32_t lpu, int32_t lut, int32_t& ierr);
// After the resignation (closed: it closed the log without an error): the static program's log
// "<name>.part" renamed to its name when it is whole, else removed. Nothing without such a log.
void publish_visualisation_log(bool closed);

// ---- The log of a time-domain run ----------------------------------------------------------

// The object of a force-model item (HlaObjectKind, numbers a and b as the force models give
// them) in the tables, 0 when it has none; the handle of a force-model attribute (HlaAttribute)
// of objects of that kind, 0 when the visualisation does not publish it.
HlaHandle visualisation_object(int32_t kind, int32_t a, int32_t b);
HlaHandle visualisation_attribute(int32_t kind, int32_t attribute);

// The bodies' motion after a step, arrays of all bodies in body order: states (12 per body:
// x, y, z [L], roll, pitch, yaw [rad], then their rates), rotations body to global (9, by
// columns), body-axis velocities and accelerations (6 each: translation [L/T], [L/T**2], then
// rotation [rad/T], [rad/T**2]).
struct VisBodyMotion {
  const double* states;
  const double* rotations;
  const double* local_velocities;
  const double* local_accelerations;
};
// The states of the bodies after a step, each body's object sent at the step's end time t:
// position as stored, velocity and acceleration in global axes, and the estimates one step dt
// ahead (est_position = position + dt velocity, est_velocity = velocity + dt acceleration).
// IERR -1 after the bridge's texts when a call fails.
void send_visualisation_body_states(KavFederation& federation, int32_t bodies,
                                    const VisBodyMotion& motion, double dt, double t,
                                    int32_t lpu, int32_t& ierr);

}  // namespace vork
