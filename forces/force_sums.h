// The force sums: every force on one body at one instant, evaluated kind by kind in a fixed
// order and summed into three partial sums (FORCE, 6 x 3 doubles in body axes: column 1 the
// weight and restoring kinds, column 2 the flow kinds of current, strips, small bodies and
// kinematics, column 3 every other kind), with each kind's force vector kept in the body's
// ForceKindStore (NFKIND slots of 6 doubles; the last the total) and copied, in single
// precision, into the force module's store by kind for user libraries and the co-simulation.
//
// FORES serves the time domain: called per body, body 1 first, at every stage of every
// sub-step; body 1's call clears the store of all bodies and sweeps every coupling, so the order
// is binding. FORESS serves the statics, by StaticForceMode. Neither allocates: they work on
// the caller's arrays and fixed scratch.
//
// The reader's arrays (key data, constants, body key and status records, locations, centres,
// mass records and the hydrodynamic tables) are read from the work space through IPDMS; the
// time-domain data (velocity histories, heading tables, drift and wind inputs, the result
// buffer) come in the call structures below.
#pragma once

#include <cstdint>

#include "forces/drift_forces.h"
#include "forces/wave_forces.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/fio/text.h"

namespace vork {

// ---- ForceKind: slots, columns and response kinds --------------------------------------------

// Slots of the ForceKindStore, array 150 (from 1), as the dynamic sum FORES and the static sum
// FORESS fill them and the static condition prints them; the total goes to the last slot,
// NFKIND.
enum ForceSlot : int32_t {
  kGravitySlot = 1,
  kTankSlot = 2,             // the time-dependent masses: point masses and tanks ("F-Tdm")
  kRetardationSlot = 3,
  kStiffnessSlot = 4,
  kLinearDampingSlot = 5,
  kQuadDampingSlot = 6,
  kFirstOrderWaveSlot = 7,
  kQtfSlot = 8,
  kWindSlot = 9,
  kLinearCurrentSlot = 10,
  kQuadCurrentSlot = 11,
  kSlammingSlot = 12,
  kStripVolumeSlot = 13,     // slender elements: the volume (buoyancy) forces
  kStripWaveSlot = 14,       // slender elements, FODHF's second output: the wave forces in
                             // FORES, the current forces in FORESS (the statics have no waves)
  kDriftSlot = 15,           // the statics: the wind-sea or heading-linearised drift
  kDriftDampingSlot = 16,
  kCouplingSlot = 18,
  kSpecifiedSlot = 19,
  kExternalSlot = 20,
  kPositioningSlot = 21,
  kThrusterSlot = 22,
  kSmallBodySlot = 23,       // the statics: the small bodies' current forces
  kGeneralLineSlot = 24,
  kKinematicSlot = 25,       // the statics: the Munk moment
  kWeightBuoyancySlot = 26,  // the statics: gravity plus small-body buoyancy in heave
  kFemSlot = 27,             // the finite-element model of the sister program
  kSwellDriftSlot = 28,      // the statics
  kStaticTotalSlot = 29,     // the statics: the total (NFKIND)
};
// Both sums need every slot above and the total after them.
inline constexpr int32_t kMinForceKinds = 29;

// Partial sums of FORCE (columns from 1).
enum ForceColumn : int32_t { kRestoringColumn = 1, kFlowColumn = 2, kOtherColumn = 3 };

// Response kinds of the stored series under which the time domain stores and selects kinds.
enum ForceResponse : int32_t {
  kWaveElevationResponse = 2,
  kWaveKinematicsResponse = 3,
  kDiffractedWaveResponse = 5,
  kGeneralLineResponse = 6,
  kTotalForceResponse = 7,
  kRetardationResponse = 8,
  kStiffnessResponse = 9,
  kLinearDampingResponse = 10,
  kQuadDampingResponse = 11,
  kFirstOrderWaveResponse = 12,
  kWindResponse = 13,
  kLinearCurrentResponse = 14,
  kQuadCurrentResponse = 15,
  kDriftResponse = 17,
  kQtfResponse = 18,
  kSmallBodyResponse = 19,
  kCouplingResponse = 21,
  kSpecifiedResponse = 24,
  kExternalResponse = 25,
  kDistributedResponse = 27,
  kDriftDampingResponse = 28,
};

// Word of a body's status record that marks a general-line force on it (1).
inline constexpr int32_t kGeneralLineStatusWord = 45;

// ForceSelection values: 0 off; the kinds test >= 1 or = 2 as the table says.
inline constexpr int32_t kSelected = 2;

// The evaluation order of the dynamic sum, one row per kind: its test-print labels, the store
// slot and FORCE column it writes (0: several or none), the response kind it stores under, and
// whether the start-up ramp scales it.
struct ForceKindRow {
  int32_t number;
  const char* labels;
  int32_t slot;
  int32_t column;
  int32_t response;
  bool ramped;
};
inline constexpr ForceKindRow kForceKinds[] = {
    {1, "F-Grav", kGravitySlot, kRestoringColumn, 0, false},
    {2, "F-Tdm ", kTankSlot, kRestoringColumn, 0, false},
    {3, "F-Reta F-Hcpl", kRetardationSlot, kOtherColumn, kRetardationResponse, false},
    {4, "F-Stif", kStiffnessSlot, kRestoringColumn, kStiffnessResponse, false},
    {5, "F-Dmp1", kLinearDampingSlot, kOtherColumn, kLinearDampingResponse, false},
    {6, "F-Dmp2", kQuadDampingSlot, kOtherColumn, kQuadDampingResponse, false},
    {7, "Force DiHyFo: F-Vol  F-Wave F-Slam", 0, 0, kDistributedResponse, false},
    {8, "F-Wave", kFirstOrderWaveSlot, kOtherColumn, kFirstOrderWaveResponse, true},
    {9, "F-Wave", kQtfSlot, kOtherColumn, kQtfResponse, true},
    {10, "F-Wind", kWindSlot, kOtherColumn, kWindResponse, false},
    {11, "Current force: F-Cur1 F-Cur2", 0, kFlowColumn, 0, false},
    {12, "Force Drift: F-Drif F-Damp", 0, kOtherColumn, kDriftResponse, false},
    {13, "F-DamN", kDriftDampingSlot, kOtherColumn, kDriftDampingResponse, false},
    {14, "F-Cpl ", kCouplingSlot, kOtherColumn, kCouplingResponse, false},
    {15, "F-Spes", kSpecifiedSlot, kOtherColumn, kSpecifiedResponse, false},
    {16, "F-Ext ", kExternalSlot, kOtherColumn, kExternalResponse, false},
    {17, "F-Posi F-Gnli", 0, kOtherColumn, 0, false},
    {18, "F-Smlb F-S_gr", kSmallBodySlot, 0, kSmallBodyResponse, false},
    {19, "FORKIN", kKinematicSlot, kFlowColumn, 0, false},
    {20, "F-Tot ", 0, 0, kTotalForceResponse, false},
};

// Start-up ramp: 0 for t <= 0, 1 for t >= T (every T <= 0 included), else the polynomial of
// `code` (1 to 8, smooth of rising order) in x = t / T, clipped to [0, 1]. Codes outside 1 to 8
// give x itself. The dynamic sum uses code 4, x^3 (6 x^2 - 15 x + 10).
float RAMP_FACTOR(float t_ramp, float t, int32_t code);
inline constexpr int32_t kDynamicRampCode = 4;

// Critical damping: out(i) = -C(i) VELLOC(i), C 6 singles.
void FOCRIT(const float* c, const double* velloc, double* out);


// ---- Routines of the coupling, positioning and DP forces --------------------------------------

// The force sums call these through the table below; the owner of the coupling and positioning
// forces fills it. While an entry is empty, a body that needs the routine fails the sum with a
// line naming it; a body without such equipment never reaches it.
struct CouplingForceResult {
  // 1 total force; 2-4 the force in global axes; from 5 the component block on the body; 11
  // and 12 a fender's normal and friction force.
  float values[12] = {};
  char ident[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int32_t type = 0;      // CouplingType
  // The equipment of the coupling points at its ends (frame/coupling_equipment_channels.h),
  // by channel - 1: the winch's run length [L] and speed [L/T], the compensator's stroke [L]
  // and force [F]; each pair only where an end has that equipment.
  bool winch = false, compensator = false;
  float equipment[4] = {};
};
struct ForceRoutines {
  // Coupling k of body ib: adds its force on each coupled body into slot 18 of that body's
  // store (`stores`: NFKIND x 6 doubles per body).
  void (*focpl)(int32_t ib, int32_t k, double* stores, int32_t nfkind, CouplingForceResult& r,
                int32_t lpu, int32_t& ierr) = nullptr;
  // The time-domain positioning force of body ib: total and the thrusters' share.
  void (*foposi)(int32_t ib, double* total, float* thrusters, int32_t lpu,
                 int32_t& ierr) = nullptr;
  // Positioning element k (of `type`) of body ib: six components and the total force.
  void (*element)(int32_t ib, int32_t k, int32_t type, double* f, float& total, int32_t lpu,
                  int32_t& ierr) = nullptr;
  // The lifting surfaces of body ib that no thruster drives: their summed six components.
  void (*surfaces)(int32_t ib, double* f, int32_t lpu, int32_t& ierr) = nullptr;
  // Thruster k of body ib (with its lifting surface): six components and the thrust.
  void (*fothr)(int32_t ib, int32_t k, double* f, float& thrust, int32_t lpu,
                int32_t& ierr) = nullptr;
  // Specified force k of body ib and its stored scalar.
  void (*fospef)(int32_t ib, int32_t k, double* f, float& scalar, int32_t lpu,
                 int32_t& ierr) = nullptr;
  // External force k of body ib and its 10-value element record.
  void (*foext)(int32_t ib, int32_t k, double* f, float* record, int32_t lpu,
                int32_t& ierr) = nullptr;
};
ForceRoutines& force_routines();

// ---- The sums -----------------------------------------------------------------------------

// The wind of the run as the sums ask for it.
struct WindInput {
  int32_t type = 0;                  // type code (below 10 uniform, from 10 a field)
  int32_t nstored = 0;               // stored wind components
  const float* record = nullptr;     // the wind record in use (direction, height, exponent, speed)
};

// What both sums take. Arrays of all bodies are indexed by body (STATE 12, VELLOC 6, GAMMA 9,
// GAMINI 18 doubles per body, the mass-matrix records 108 singles, the general-line forces 6
// singles); FORCE and the stiffness block are this body's.
struct ForceSumCall {
  int32_t* ws = nullptr;             // work space; the data base's control matrix begins it
  const int32_t* ipdms = nullptr;    // start of each data-base array (element pointers)
  int32_t force_print = 0;           // 1 forces test-print level 4
  int32_t ibdy = 1;
  double time = 0;                   // [T]
  double dt = 0;                     // time step [T]
  int32_t iter = 0;                  // 0 at the first evaluation of a step or a state
  // The liquid tanks solved at this state although iter commits nothing: the secant
  // excursions of the eigen analysis, whose restoring includes the tanks' free surfaces.
  bool solve_tanks = false;
  const double* state = nullptr;
  const double* velloc = nullptr;
  const double* gamma = nullptr;
  const double* gamini = nullptr;
  const int32_t* dof_code = nullptr;  // per body: 1 kinematic forces, 2 forces without moments
  float* mass_matrix = nullptr;      // per body 108 singles; words 37-72 the added mass
  const float* general_line_force = nullptr;
  const DriftStepInput* drift = nullptr;  // per body: its drift tables and the seas
  WindInput wind;
  float* work = nullptr;             // coefficient-interpolation work of the current and wind
  int32_t nwork = 0;
  double* force = nullptr;           // FORCE, 18 doubles
  float* stiffness = nullptr;        // StiffnessBlock, 36 singles
  double* kind_store = nullptr;      // ForceKindStore of all bodies, 6 NFKIND doubles each
  int32_t nfkind = 0;
  int32_t nrpri = 0;                 // the test-print table
  const FCStr* names = nullptr;
  const int32_t* levels = nullptr;
  int32_t lpu = 6;
};

struct DynamicForceCall : ForceSumCall {
  int32_t it = 1;                    // time index in the block of the result buffer
  int32_t istep = 1;
  int32_t isub = 1, nsub = 1;
  int32_t ramp_steps = 0;
  ResultBuffer rb;                   // rows, request directory and list, kinds per body, buffer
  int32_t store_flag = 0;            // bit 0: store results
  const int32_t* selection = nullptr;  // ForceSelection, rb.width per body
  const int32_t* method = nullptr;     // ForceMethodTable, 2 words per kind and body
  const int32_t* wave_options = nullptr;  // the run's SimIntParams (words 1, 2 read here)
  // The alternative motion set of the slender elements.
  const double* alt_state = nullptr;
  const double* alt_gamma = nullptr;
  const double* alt_velloc = nullptr;
  float* history_store = nullptr;    // velocity histories of all bodies
  int32_t* rings = nullptr;          // per body: first element of its history, ring pointer
  const int32_t* kernel_index = nullptr;  // retardation kernel descriptors, from body word 79
  float* kernel_values = nullptr;         // kernel values, from body word kernel_start_word
  // The body word that starts a body's kernels in kernel_values: 13 for the reader's array 28,
  // 115 for the kernels the time-domain preparation resampled onto the time step.
  int32_t kernel_start_word = 13;
  // The hydrodynamic-coupling kernels as the time-domain preparation lays them out: the values
  // sampled at the time step, with the two working words behind each kernel that the coupling
  // convolution keeps its history sums in (the reader's array 83 has no room for them).
  float* coupling_kernel_values = nullptr;
  // The coupling records whose kernel table points into coupling_kernel_values (the prepared
  // copy of the reader's array 79); null: array 79 itself.
  const int32_t* coupling_kernel_records = nullptr;
  const HeadingTable* heads = nullptr;    // kHeadingTables per body
};

void FORES(const DynamicForceCall& c, int32_t& ierr);
// A new run's first FORES takes the bodies' coupling lists afresh as the lists its channels were
// chosen for (a run prepares its force evaluation before it; the work space may lie where the
// last one lay).
void forget_set_up_coupling_lists();

// Modes of the static sum.
enum StaticForceMode : int32_t {
  kStaticPosition = 1,    // without velocity-dependent kinds
  kStaticVelocity = 2,    // plus critical damping and damping; relative current
  kStaticNoPositioning = 3,  // positioning and thrusters recorded, not added to FORCE
  kStaticNoMooring = 4,      // and couplings left out of FORCE too
};

struct StaticForceCall : ForceSumCall {
  int32_t mode = kStaticPosition;
  int32_t sweep = 0;                 // >= 1 and ibdy >= 2: the store and couplings are kept
  const float* critical_damping = nullptr;  // 6 per body
  float* drift_records = nullptr;    // 18 per body: mean drift, heading rate, reference heading
  const HeldDampingTables* damping_tables = nullptr;  // per body: Newman's, held (or empty)
  const int32_t* dp_flag = nullptr;  // per body: 1 under dynamic positioning
  int32_t coupling_print = 0;
  int32_t wind_option[2] = {1, 1};   // FOWIFO's options: profile or relative, interpolation
  // Wave data of WAVETP and the work of the thrust allocation.
  int32_t nrew = 0;
  const float* regw = nullptr;
  const int32_t* irrec = nullptr;
  const float* spectrum = nullptr;
  float* spectrum_work = nullptr;    // 2 x 1000 singles
  float* dp_work = nullptr;          // the thrust allocation's work, 8 ndp_work singles
  int32_t ndp_work = 0;              // its leading dimension, twice MAXTHR (IKEY word 74)
};

void FORESS(const StaticForceCall& c, int32_t& ierr);

// ---- What the two sums share ----------------------------------------------------------------

namespace force_sum {

// The reader's arrays of the work space, from their IPDMS slots.
struct SystemArrays {
  int32_t* ws;
  const int32_t* ipdms;
  int32_t* ints(SystemArray a) const { return ws + (ipdms[a - 1] - 1); }
  float* reals(SystemArray a) const { return reinterpret_cast<float*>(ws) + (ipdms[a - 1] - 1); }
  KeyData<const int32_t> key() const { return KeyData<const int32_t>(ints(kKeyArray)); }
  const float* constants() const { return reals(kConstantArray); }
  BodyKeyRecord<const int32_t> body(int32_t ib) const {
    return BodyKeyRecord<const int32_t>(ints(kIkbdy), key()[kNikbdy], ib);
  }
  BodyGroupStatus<const int32_t> status(int32_t ib) const {
    return BodyGroupStatus<const int32_t>(ints(kIrbdy), key()[kNirbdy], ib);
  }
  // Element `start` (from 1) of real array a: a body's table by its key-record start word.
  float* table(SystemArray a, int32_t start) const { return reals(a) + (start - 1); }
};

// FORCE (6 x 3) and the ForceKindStore of one body.
inline double* column(double* force, ForceColumn c) { return force + 6 * (c - 1); }
inline double* slot(double* store, int32_t nfkind, int32_t ib, int32_t k) {
  return store + 6 * (static_cast<int64_t>(ib - 1) * nfkind + (k - 1));
}
// to += from over the first n components (3 for a body whose forces carry no moments).
inline void add(double* to, const double* from, int32_t n = 6) {
  for (int32_t i = 0; i < n; ++i) to[i] += from[i];
}
inline void add(double* to, const float* from, int32_t n = 6) {
  for (int32_t i = 0; i < n; ++i) to[i] += from[i];
}
inline void add(float* to, const double* from, int32_t n = 6) {
  for (int32_t i = 0; i < n; ++i) to[i] += static_cast<float>(from[i]);
}
inline void copy6(double* to, const double* from) {
  for (int32_t i = 0; i < 6; ++i) to[i] = from[i];
}
inline void to_single(float* to, const double* from, int32_t n = 6) {
  for (int32_t i = 0; i < n; ++i) to[i] = static_cast<float>(from[i]);
}

// Components of the coupling and external forces a body takes: 3 with degree-of-freedom code 2.
inline constexpr int32_t kForcesOnlyCode = 2;
inline constexpr int32_t kKinematicCode = 1;
inline int32_t force_components(const int32_t* dof_code, int32_t ib) {
  return dof_code && dof_code[ib - 1] == kForcesOnlyCode ? 3 : 6;
}

// Test print of a force vector of 6 values under its label.
void dump_force(FCStr label, const double* f, int32_t lpu);
void dump_force(FCStr label, const float* f, int32_t lpu);
// A heading line of a group of kinds ("Current force").
void dump_heading(const char* text, int32_t lpu);

// A body that needs a routine not available in this build: the line naming it, IERR -1 and the
// trace of the sum at `label`. Returns true.
bool missing_routine(const char* routine, const char* what, int32_t ib, FCStr sum, int32_t label,
                     int32_t lpu, int32_t& ierr);
// The store holds fewer slots than the sums write: a message, IERR -1 and the trace.
bool too_few_force_kinds(int32_t nfkind, FCStr sum, int32_t lpu, int32_t& ierr);

// The body's slots into the force module's store by kind, in single precision, within the
// module's capacity.
void export_force_kinds(const double* store, int32_t nfkind, int32_t ib);

// The test-print level of a sum: the table's, or 4 when the force-print flag is 1.
int32_t sum_print_level(const ForceSumCall& c, FCStr name);

// One call of a sum for one body: what both sums hold and do alike. `name` is the sum's
// 6-character name, a literal (the sum keeps the view).
class BodySum {
 public:
  BodySum(const ForceSumCall& c, FCStr name, int32_t& ierr);

 protected:
  // Entry: print level, call counter (back to 0 past 9999) and entry trace.
  void start(int32_t& ienter);
  // Exit: the export copy after a complete sum, the exit trace and the FORCE dump.
  void finish(bool complete);
  const double* state() const { return body_state_block(c_.state, ib_); }
  const double* velloc() const { return body_block(c_.velloc, kVelocityWords, ib_); }
  const double* gamma() const { return body_block(c_.gamma, kMatrixWords, ib_); }
  // The body's mass model and its matrix from `word` (kStructuralMassWord, kAddedMassWord);
  // the caller checks that the sum was handed the mass models.
  float* mass_model() const { return body_mass_model(c_.mass_matrix, ib_); }
  float* mass_matrix(int32_t word) const { return body_mass_matrix(c_.mass_matrix, ib_, word); }
  double* slot(int32_t k) const { return force_sum::slot(c_.kind_store, c_.nfkind, ib_, k); }
  double* col(ForceColumn k) const { return column(c_.force, k); }
  bool print4() const { return level_ >= 4; }
  // A negative status ends the body's sum with the trace of the step.
  bool failed(int32_t label);
  // A routine not available in this build; returns false, so that a step ends with it.
  bool missing(const char* routine, const char* what, int32_t label, int32_t ib = 0);
  // Writes f to slot k, adds it to column `to` and dumps it under `label`.
  void book(const double* f, int32_t k, ForceColumn to, FCStr label);
  // The test print of one coupling of body b.
  void print_coupling(int32_t b, const CouplingForceResult& r) const;

  // ---- Steps both sums take ----
  // The body's weight (FOGRAV) into f_, booked as gravity on the restoring column.
  void weight();
  // The body's time-dependent masses, when it has them: at iteration 0 brought up to the time
  // into its structural mass (TDMASS, without the tank report; `quiet` keeps its messages off
  // the terminal), then their forces in the heading frame `heading` (FOTDM), booked on the
  // restoring column. False after a failure.
  bool time_dependent_masses(const double* heading, int32_t quiet);

  const ForceSumCall& c_;
  SystemArrays a_;
  int32_t& ierr_;
  int32_t ib_, lpu_;
  FCStr name_;
  int32_t level_ = 0, nbody_ = 0;
  double f_[6] = {};
};

}  // namespace force_sum

}  // namespace vork
