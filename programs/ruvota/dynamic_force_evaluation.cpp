#include "programs/ruvota/dynamic_force_evaluation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dynamics/euler_step.h"
#include "dynamics/mass_model.h"
#include "dynamics/motion_preparation.h"
#include "dynamics/static_force_evaluation.h"
#include "forces/catenary_element.h"
#include "forces/coupling_dispatch.h"
#include "forces/dynamic_general_lines.h"
#include "forces/dynamic_mooring.h"
#include "forces/element_failure.h"
#include "forces/external_forces.h"
#include "forces/force_sums.h"
#include "forces/positioning_force.h"
#include "forces/thrusters.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/integration_preparation.h"
#include "programs/ruvota/integrators.h"
#include "programs/ruvota/run_parameter_file.h"
#include "programs/ruvota/waves/line_wave_grid.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

constexpr int32_t kDriftRecordArray = 677;  // the force-calculation record, 18 per body
constexpr int32_t kPeakPeriodConstant = 8;  // TP among the system constants (array 12)
constexpr int32_t kDriftRecordValues = 18;

struct DynamicState {
  int32_t* ws = nullptr;
  const int32_t* ipdms = nullptr;
  DynamicForceCall call;
  int32_t coupling_sum_values[4] = {0, 0, 0, 0};
  std::vector<HeadingTable> heads;  // kHeadingTables per body
  // The drift inputs of every body, their spectral work and first-model damping coefficients
  // (6 per body), sized with each preparation.
  std::vector<DriftStepInput> drift;
  std::vector<float> drift_work;
  std::vector<float> drift_damping;
  // The line-dynamics state of every positioning element (kLineDynamicsWords each), the
  // elements of body ib from line_dynamics_start[ib - 1].
  std::vector<float> line_dynamics;
  std::vector<int64_t> line_dynamics_start;
  bool installed = false;
};
DynamicState& dynamic_state() { return rt().state<DynamicState>(); }

// The drift inputs of the sum: each body's drift tables and the sea parts (as the static sum
// has them), with the work of the spectral drift integration of its own, the body's
// force-calculation record and, where the body has first-model drift damping, its coefficients
// at the sea's peak period.
bool bind_drift(DynamicState& s, int32_t lpu, int32_t& ierr) {
  const WorkspaceArrays a{s.ws, s.ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const int32_t nb = std::max(key[kNbdy], 0);
  int32_t need = 0;
  bind_drift_inputs(s.ws, s.ipdms, nullptr, 0, s.drift, &need);
  s.drift_work.assign(static_cast<size_t>(std::max(need, 1)), 0.0f);
  bind_drift_inputs(s.ws, s.ipdms, s.drift_work.data(), static_cast<int32_t>(s.drift_work.size()),
                    s.drift);
  s.drift_damping.assign(6 * static_cast<size_t>(nb), 0.0f);
  const float* records = single_view(s.ws, s.ipdms, kDriftRecordArray);
  for (int32_t ib = 1; ib <= nb; ++ib) {
    DriftStepInput& d = s.drift[ib - 1];
    d.icur = key[kIcusta];
    if (records) d.drift_record = records + kDriftRecordValues * (ib - 1);
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], ib);
    const BodyGroupStatus<const int32_t> status(a.ints(kIrbdy), key[kNirbdy], ib);
    if (status[kDriftDampingStatus] <= 0 || body[kDriftDampingPeriods] <= 0 || !a.present(kWadd))
      continue;
    float* coef = body_dofs(s.drift_damping.data(), ib);
    INWADD(body[kDriftDampingPeriods], a.reals(kWadd) + (body[kDriftDampingStart] - 1),
           a.reals(kConstantArray)[kPeakPeriodConstant - 1], coef, lpu, ierr);
    if (ierr < 0) {
      TRACE_ERROR_RETURN("DYNAMIC_SUM", 200, lpu, ierr);
      return false;
    }
    d.damping_word = 1;
    d.damping = coef;
  }
  s.call.drift = s.drift.data();
  return true;
}

// The line-dynamics states of the bodies' positioning elements, zero at the start.
void bind_line_dynamics(DynamicState& s) {
  const WorkspaceArrays a{s.ws, s.ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const int32_t nb = std::max(key[kNbdy], 0);
  s.line_dynamics_start.assign(static_cast<size_t>(nb), 0);
  int64_t words = 0;
  for (int32_t ib = 1; ib <= nb; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], ib);
    s.line_dynamics_start[ib - 1] = words;
    words += int64_t{std::max(body[kPositioningElements], 0)} * kLineDynamicsWords;
  }
  s.line_dynamics.assign(static_cast<size_t>(std::max<int64_t>(words, 1)), 0.0f);
}

// The integer record of positioning element k of body ib.
const int32_t* element_record(const WorkspaceArrays& a, int32_t ib, int32_t k) {
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], ib);
  return a.ints(kKelm) + (body.data()[key.section_a_start() - 1 + k - 1] - 1);
}

// A line the key names that cannot run with line dynamics: the line and why, IERR -1.
bool refuse_dynamic_line(int32_t ib, int32_t element, const std::string& why, int32_t lpu,
                         int32_t& ierr) {
  fio::Rec r;
  r.A(" *** ERROR, DYNAMIC MOORING LINE: ELEMENT").I(element, 4).A(" OF BODY").I(ib, 4).A(":");
  fio::put(lpu, r);
  r.clear().A("     ").A(why);
  fio::put(lpu, r);
  ierr = -1;
  TRACE_ERROR_RETURN("DYNAMIC_SUM", 400, lpu, ierr);
  return false;
}

// The dynamic lines' coefficient keys (axial damping, added mass) read: false, the run refused
// with the key, its value and its line of the run-parameter file, for one that does not.
bool dynamic_line_coefficient_keys_read(DynamicLineCoefficientKeys& keys, int32_t lpu,
                                        int32_t& ierr) {
  RunParKey key = kRpDynamicLineAxialDamping;
  std::string why;
  if (read_dynamic_line_coefficient_keys(keys, key, why)) return true;
  refuse_run_parameter(lpu, key, " = " + run_parameters().*kRunParKeys[key].text, why);
  ierr = -1;
  TRACE_ERROR_RETURN("DYNAMIC_SUM", 405, lpu, ierr);
  return false;
}

// The dynamic lines the run parameters ask for, each built from its line data and settled at
// rest where the body holds its fairlead at the start, with its sub-step printed. Refused
// before the first step: a key that does not read, an item naming no catenary line, a line
// without the data its dynamics need, one whose sub-step is too small or whose static profile
// is not found.
// The waves' kinematics at the nodes of a dynamic line (`line`, mooring or general, its slots
// and grid in d): the wave methods computed at every step fill its slots at their evaluations
// (METWAV 2 to 4, `wave_method` 3 to 5), the sea by FFT alone from its pregenerated grid,
// planned here and made once every line's is planned (make_line_wave_grids).
void prepare_line_waves(const WorkspaceArrays& a, const DynamicLine& line, DynamicMooringLine& d,
                        int32_t lpu) {
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const int32_t metwav = a.ints(kSimIntArray)[kMetwav - 1];
  if (metwav >= 1 && metwav <= 4)
    d.wave_values.assign(kDynamicLineWaveSlots * 6 * static_cast<size_t>(line.nodes()), 0.0);
  if (metwav == 1 && (key[kIrew] >= 1 || key[kIirw] >= 1))
    plan_dynamic_line_wave_grid(a, line, d.wave_grid, lpu);
}

// The planned grids of the waves of every dynamic line, mooring and general, made: false, the
// run refused before its first step, for a set the memory cannot hold or a node's series that
// cannot be made.
bool make_line_wave_grids(const WorkspaceArrays& a, int32_t lpu, int32_t& ierr) {
  std::vector<LineWaveGridOf> grids;
  for (DynamicMooringLine& d : dynamic_mooring().lines) grids.push_back({&d.line, &d.wave_grid});
  for (DynamicGeneralLine& d : dynamic_general_lines().lines)
    grids.push_back({&d.model, &d.waves.wave_grid});
  std::string why;
  if (fill_dynamic_line_wave_grids(a, grids, lpu, why)) return true;
  fio::put(lpu, " *** ERROR, DYNAMIC LINES: THE WAVES AT THEIR NODES:");
  fio::put(lpu, "     " + why);
  ierr = -1;
  TRACE_ERROR_RETURN("DYNAMIC_SUM", 460, lpu, ierr);
  return false;
}

bool prepare_dynamic_lines(DynamicState& s, int32_t lpu, int32_t& ierr) {
  DynamicMooring& m = dynamic_mooring();
  m = DynamicMooring{};
  const RunParameters& rp = run_parameters();
  if (!rp.is_given(kRpDynamicMooringLines)) return true;
  bool all = false;
  std::vector<DynamicLineRequest> items;
  std::string why;
  if (!parse_dynamic_line_requests(rp.dynamic_mooring_lines, all, items, why)) {
    refuse_run_parameter(lpu, kRpDynamicMooringLines, " = " + rp.dynamic_mooring_lines, why);
    ierr = -1;
    TRACE_ERROR_RETURN("DYNAMIC_SUM", 410, lpu, ierr);
    return false;
  }
  if (side_force_links().hla_active == 1) {
    refuse_run_parameter(lpu, kRpDynamicMooringLines, " = " + rp.dynamic_mooring_lines,
                         "a run that joins a federation exports its catenary lines' static "
                         "profiles: its lines stay quasi-static");
    ierr = -1;
    TRACE_ERROR_RETURN("DYNAMIC_SUM", 415, lpu, ierr);
    return false;
  }
  const WorkspaceArrays a{s.ws, s.ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const int32_t nb = std::max(key[kNbdy], 0);
  auto element_type = [&](int32_t ib, int32_t k) {
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], ib);
    if (k < 1 || k > body[kPositioningElements] || !a.present(kKelm)) return 0;
    return a.ints(kKelm)[body.data()[key.section_a_start() - 1 + k - 1] - 1];
  };
  for (const DynamicLineRequest& r : items) {
    const int32_t type = r.body <= nb ? element_type(r.body, r.element) : 0;
    if (type < kFirstCatenaryType || type > kLastCatenaryType) {
      refuse_run_parameter(lpu, kRpDynamicMooringLines, " = " + rp.dynamic_mooring_lines,
                           "item " + std::to_string(r.body) + ":" + std::to_string(r.element) +
                               " names no catenary line of the system");
      ierr = -1;
      TRACE_ERROR_RETURN("DYNAMIC_SUM", 420, lpu, ierr);
      return false;
    }
  }
  // The lines' own damping and added mass: keys that read, items that name dynamic lines.
  DynamicLineCoefficientKeys coefficient_keys;
  if (!dynamic_line_coefficient_keys_read(coefficient_keys, lpu, ierr)) return false;
  for (const auto& [k, r] : dynamic_line_coefficient_items(coefficient_keys)) {
    const int32_t type = r.body <= nb ? element_type(r.body, r.element) : 0;
    if (type < kFirstCatenaryType || type > kLastCatenaryType ||
        !dynamic_line_requested(r.body, r.element)) {
      refuse_run_parameter(lpu, k, " = " + rp.*kRunParKeys[k].text,
                           "item " + std::to_string(r.body) + ":" + std::to_string(r.element) +
                               " names no dynamic mooring line of the run");
      ierr = -1;
      TRACE_ERROR_RETURN("DYNAMIC_SUM", 425, lpu, ierr);
      return false;
    }
  }
  const float* constants = a.reals(kConstantArray);
  const double gravity = constants[0], density = constants[1];
  const double dt = a.reals(kSimRealArray)[kDt - 1];
  // The system's current (set up in the current module when the system was read) acts on the
  // lines' elements where they lie at rest; without one the lines lie in still water.
  const bool current = key[kIcusta] > 0;
  m.body_start.assign(static_cast<size_t>(nb), 0);
  int64_t slots = 0;
  for (int32_t ib = 1; ib <= nb; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], ib);
    m.body_start[static_cast<size_t>(ib - 1)] = slots;
    slots += std::max(body[kPositioningElements], 0);
  }
  m.slots.assign(static_cast<size_t>(std::max<int64_t>(slots, 1)), -1);
  for (int32_t ib = 1; ib <= nb; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], ib);
    for (int32_t k = 1; k <= body[kPositioningElements]; ++k) {
      const int32_t type = element_type(ib, k);
      if (type < kFirstCatenaryType || type > kLastCatenaryType) continue;
      if (!dynamic_line_requested(ib, k)) continue;
      const int32_t* ki = element_record(a, ib, k);
      const float* kr = a.reals(kRelm) + (body.data()[key.section_b_start() - 1 + k - 1] - 1);
      // The fairlead where the body starts.
      const double* state = s.call.state + kStateWords * static_cast<int64_t>(ib - 1);
      const double* gamma = s.call.gamma + kMatrixWords * static_cast<int64_t>(ib - 1);
      const CatenaryLineRecord<const int32_t> rec = catenary_line(ki, kr);
      double fair[3] = {rec.fairlead(0), rec.fairlead(1), rec.fairlead(2)};
      ROTATE_VEC_D(fair, gamma);
      for (int32_t j = 0; j < 3; ++j) fair[j] += state[kStateX + j];
      DynamicMooringLine d;
      d.ib = ib;
      d.element = k;
      d.moved_from_file =
          body[kBodyType] == kMotionInputBody && body[kImportCode] == kMotionFromFile;
      const DynamicLineCoefficients coefficients =
          dynamic_line_coefficients(coefficient_keys, ib, k);
      if (!build_dynamic_mooring_line(ki, kr, gravity, density, fair, d.line, why, current,
                                      coefficients))
        return refuse_dynamic_line(ib, k, why, lpu, ierr);
      if (!dynamic_line_stiffness(d.line, d.stiffness))
        return refuse_dynamic_line(
            ib, k, "its static profile was not found with its fairlead moved by 0.1", lpu, ierr);
      const double h = d.line.stable_substep();
      const int32_t per_step = std::max(1, static_cast<int32_t>(std::ceil(dt / h - 1.0e-9)));
      fio::Rec r;
      r.A(" DYNAMIC MOORING LINE: ELEMENT").I(k, 4).A(" OF BODY").I(ib, 4).A(",")
          .I(d.line.elements(), 4).A(" ELEMENTS, SUB-STEP").E(static_cast<float>(dt / per_step), 11, 4)
          .A(" S (").I(per_step, 6).A(" PER TIME STEP)");
      fio::put(lpu, r);
      r.clear().A("     STATIC FAIRLEAD TENSION").E(static_cast<float>(d.line.fairlead_tension()), 12, 4)
          .A(", ANCHOR TENSION").E(static_cast<float>(d.line.anchor_tension()), 12, 4)
          .A(", GROUNDED LENGTH").F(static_cast<float>(d.line.grounded_length()), 10, 2);
      fio::put(lpu, r);
      warn_dynamic_line_start(ki, kr, d.line, ib, k, lpu);
      if (current) follow_current_in_time(d);
      if (d.line.rests_in_still_water())
        fio::put(lpu, r.clear().A("     SLACK ON THE SEABED, WHERE THE CURRENT HOLDS IT NOWHERE: IT "
                                  "STARTS AT ITS STILL-WATER REST"));
      prepare_dynamic_line_storage(d, ki, rp.store_dynamic_line_nodes == 1,
                                   rp.store_dynamic_line_segment_tensions == 1);
      prepare_line_waves(a, d.line, d, lpu);
      if (!d.node_values.empty() || !d.segment_values.empty()) m.stored = true;
      m.slots[static_cast<size_t>(m.body_start[static_cast<size_t>(ib - 1)] + k - 1)] =
          static_cast<int32_t>(m.lines.size());
      m.lines.push_back(std::move(d));
    }
  }
  return true;
}

// The time [T] of the run's last force evaluation: the end of its last step, where the
// Runge-Kutta and Newmark steps evaluate the forces again, or the start of the last Euler
// sub-step. A failure time up to it is reached (the item fails there at the latest, the stored
// series ending a step earlier); one after it is not.
double last_force_evaluation(const WorkspaceArrays& a) {
  const CalcIntParams<const int32_t> calc(a.ints(kCalcIntArray));
  const double dt = a.reals(kSimRealArray)[kDt - 1];
  const double end = calc[kNtsim] * dt;
  return calc[kIntmet] == kEulerMethod ? end - dt / std::max(calc[kNextra], 1) : end;
}

// The failure cards that the run cannot reach: a positioning element, thruster or coupling
// whose earliest time for failure (or activation) lies after the run's last force evaluation
// does not fail (or is not activated) in it, so the run is the intact one; a warning line each.
void warn_failure_times_after_run(const DynamicState& s, int32_t lpu) {
  const WorkspaceArrays a{s.ws, s.ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const int32_t nb = std::max(key[kNbdy], 0);
  const double last = last_force_evaluation(a);
  for (int32_t ib = 1; ib <= nb; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], ib);
    for (int32_t k = 1; k <= body[kPositioningElements] && a.present(kKelm); ++k) {
      const int32_t* ki = element_record(a, ib, k);
      const float* kr = a.reals(kRelm) + (body.data()[key.section_b_start() - 1 + k - 1] - 1);
      const bool line = ki[0] >= kFirstCatenaryType && ki[0] <= kLastCatenaryType;
      if ((ki[0] != kForceElongation && !line) || (ki[1] != 1 && ki[1] != 2)) continue;
      // Both kinds keep FTIME in real word 1 and the failure mode in integer word 2: the
      // fixed words of the line record.
      const CatenaryLineRecord<const int32_t> rec(ki, kr, 0);
      if (rec[kLineFailureTime] > last)
        report_failure_after_run(FailedItem::kPositioningElement, k, ib, 0,
                                 line ? "LINE DATA" : "FIXE FORC ELON", ki[1] == 2,
                                 rec[kLineFailureTime], last, lpu);
    }
    for (int32_t k = 1; k <= body[kThrusterCount] && a.present(kKthr); ++k) {
      const int32_t* ki = a.ints(kKthr) + (body.data()[key.section_c_start() - 1 + k - 1] - 1);
      const float* kr = a.reals(kRthr) + (body.data()[key.section_d_start() - 1 + k - 1] - 1);
      if (ki[kThrFailureMode - 1] == 1 && kr[kThrFailureTime - 1] > last)
        report_failure_after_run(FailedItem::kThruster, k, ib, 0, "THRU DATA", false,
                                 kr[kThrFailureTime - 1], last, lpu);
    }
  }
  if (key[kNcpl] < 1 || !a.present(kKcpl) || !a.present(kRcpl)) return;
  const int32_t words = key[kNikcpl] > 0 ? key[kNikcpl] : kCouplingRecordWords;
  for (int32_t n = 1; n <= key[kNcpl]; ++n) {
    const int32_t* rec = a.ints(kKcpl) + static_cast<int64_t>(n - 1) * words;
    const int32_t type = rec[kCouplingType - 1], mode = rec[kCouplingFailureMode - 1];
    if (type == kFenderCoupling || type == kBumperCoupling || type == kMomentCoupling) continue;
    if (mode != kFailureMode && mode != kActivationMode) continue;
    const double ftime = a.doubles(kRcpl)[rec[kCouplingDataStart - 1] - 1 + kFailTime - 1];
    if (ftime > last)
      report_failure_after_run(FailedItem::kCoupling, n, rec[kCouplingEnd1Body - 1],
                               rec[kCouplingEnd2Body - 1], "COUP DATA",
                               mode == kActivationMode, ftime, last, lpu);
  }
}

// The general line systems the run parameters ask dynamics for, built on the cable solver's
// static solution where the bodies start. Refused before the first step: a key that does not
// read, an item naming no line system, a run that joins a federation, and what
// prepare_dynamic_general_lines refuses.
bool prepare_general_line_dynamics(DynamicState& s, int32_t lpu, int32_t& ierr) {
  const RunParameters& rp = run_parameters();
  if (!rp.is_given(kRpDynamicGeneralLines))
    return prepare_dynamic_general_lines(s.ws, s.ipdms, false, {}, 0.0, lpu, ierr);
  bool all = false;
  std::vector<std::string> names;
  std::string why;
  const std::string value = " = " + rp.dynamic_general_lines;
  auto refused = [&](const std::string& text, int32_t label) {
    refuse_run_parameter(lpu, kRpDynamicGeneralLines, value, text);
    ierr = -1;
    TRACE_ERROR_RETURN("DYNAMIC_SUM", label, lpu, ierr);
    return false;
  };
  if (!parse_dynamic_general_line_systems(rp.dynamic_general_lines, all, names, why))
    return refused(why, 430);
  DynamicLineCoefficientKeys coefficient_keys;
  if (!dynamic_line_coefficient_keys_read(coefficient_keys, lpu, ierr)) return false;
  const WorkspaceArrays a{s.ws, s.ipdms};
  if (KeyData<const int32_t>(a.ints(kKeyArray))[kNglsys] < 1)
    return refused("the system has no general line systems", 435);
  for (const std::string& n : names)
    if (find_general_line_system(n) == 0)
      return refused("item " + n + " names no general line system of the system", 440);
  if (side_force_links().hla_active == 1)
    return refused("a run that joins a federation exports its general lines' static nodes: "
                   "its general lines stay quasi-static",
                   445);
  // The lines start on the static solution where the bodies start.
  if (!solve_static_general_lines(s.ws, s.ipdms, lpu, ierr)) {
    TRACE_ERROR_RETURN("DYNAMIC_SUM", 450, lpu, ierr);
    return false;
  }
  if (!prepare_dynamic_general_lines(s.ws, s.ipdms, all, names, a.reals(kSimRealArray)[kDt - 1],
                                     lpu, ierr, &coefficient_keys))
    return false;
  const int32_t metwav = a.ints(kSimIntArray)[kMetwav - 1];
  for (DynamicGeneralLine& d : dynamic_general_lines().lines) {
    if (metwav >= 1 && metwav <= 4)
      fio::put(lpu, " DYNAMIC GENERAL LINE " + d.name + ": THE WAVES AT ITS NODES");
    prepare_line_waves(a, d.model, d.waves, lpu);
  }
  return true;
}

}  // namespace

DynamicEvaluation& dynamic_evaluation() { return rt().state<DynamicEvaluation>(); }

bool check_line_dynamics_bodies(const int32_t* ws, const int32_t* ipdms, int32_t lpu,
                                int32_t& ierr) {
  const WorkspaceArrays a{const_cast<int32_t*>(ws), ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  if (!a.present(kKelm)) return true;
  for (int32_t ib = 1; ib <= key[kNbdy]; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], ib);
    const int32_t* ptr = body.data() + (key.section_a_start() - 1);
    for (int32_t k = 1; k <= body[kPositioningElements]; ++k) {
      const int32_t type = a.ints(kKelm)[ptr[k - 1] - 1];
      if (type != kCatenaryLineDynamics || body[kBodyType] == kSeparatedMotionBody) continue;
      fio::Rec r;
      r.A(" *** ERROR, POSITIONING ELEMENT").I(k, 4).A(" OF BODY").I(ib, 4)
          .A(" IS A CATENARY LINE WITH LINE DYNAMICS (TYPE 5)");
      fio::put(lpu, r);
      r.clear().A("     ON A BODY OF TYPE").I(body[kBodyType], 2)
          .A(": IT IS ONLY ALLOWED ON BODIES OF TYPE 2 (LINPTY=3)");
      fio::put(lpu, r);
      ierr = -1;
      TRACE_ERROR_RETURN("DYNAMIC_SUM", 300, lpu, ierr);
      return false;
    }
  }
  return true;
}

void prepare_dynamic_force_evaluation(int32_t* ws, const int32_t* ipdms, int32_t lpu,
                                      int32_t& ierr) {
  if (!check_line_dynamics_bodies(ws, ipdms, lpu, ierr)) return;
  forget_set_up_coupling_lists();
  const WorkspaceArrays a{ws, ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  for (int32_t n : {int32_t{kBodyForceArray}, int32_t{kChannelKindArray}, int32_t{kMethodArray},
                    int32_t{kStoredChannelArray}, int32_t{kChannelCodeArray},
                    int32_t{kBlockBufferArray}}) {
    if (a.present(n)) continue;
    fio::Rec r;
    r.A(" *** ERROR, THE TIME-DOMAIN FORCE SUM NEEDS ARRAY").I(n, 5);
    fio::put(lpu, r);
    ierr = -1;
    TRACE_ERROR_RETURN("DYNAMIC_SUM", 100, lpu, ierr);
    return;
  }
  DynamicState& s = dynamic_state();
  s.ws = ws;
  s.ipdms = ipdms;
  const int32_t nb = key[kNbdy];
  const int32_t* calc = a.ints(kCalcIntArray);
  DynamicForceCall& c = s.call;
  c = DynamicForceCall{};
  bind_force_sum_arrays(ws, ipdms, c);
  const int32_t iwista = key[kIwista];
  if (iwista > 0 && a.present(kIwinpa) && a.present(kRwinpa)) {
    c.wind.type = a.ints(kIwinpa)[kWindConditionWords * (iwista - 1) + kWindType - 1];
    c.wind.record = a.reals(kRwinpa) + int64_t{key[kWindRecordReals]} * (iwista - 1);
  }
  c.ramp_steps = calc[kNtcl - 1];
  c.rb.rows = calc[kBlockSteps - 1];
  c.rb.directory = a.ints(kStoredChannelArray);
  c.rb.components = a.ints(kChannelCodeArray);
  c.rb.width = calc[kNresp - 1];
  c.rb.buffer = a.reals(kBlockBufferArray);
  c.selection = a.ints(kChannelKindArray);
  c.method = a.ints(kMethodArray);
  c.wave_options = a.ints(kSimIntArray);
  c.alt_state = a.doubles_or_null(kStatotArray);
  c.alt_gamma = a.doubles_or_null(kGamtotArray);
  c.alt_velloc = a.doubles_or_null(kVeltotArray);
  c.history_store = a.reals_or_null(kVelocityHistoryArray);
  c.rings = a.ints_or_null(kVelocityRingArray);
  c.kernel_index = a.ints_or_null(kKernelTableArray);
  c.kernel_values = a.reals_or_null(kKernelValueArray);
  c.kernel_start_word = kResampledKernelStartWord;
  c.coupling_kernel_records = a.ints_or_null(kCouplingKernelTableArray);
  c.coupling_kernel_values = a.reals_or_null(kCouplingKernelValueArray);
  s.heads.assign(static_cast<size_t>(kHeadingTables) * std::max(nb, 0), HeadingTable{});
  if (a.present(kHeadingWindowCountArray) && a.present(kHeadingWindowListArray)) {
    const HeadingWindowCounts<const int32_t> counts(a.ints(kHeadingWindowCountArray));
    const HeadingWindowList<const float> lists(a.reals(kHeadingWindowListArray),
                                               key[kMaxWaveDirections]);
    for (int32_t b = 1; b <= nb; ++b)
      for (int32_t l = 1; l <= kHeadingTables; ++l)
        s.heads[kHeadingTables * (b - 1) + l - 1] = {counts.count(l, b), lists.list(l, b)};
    c.heads = s.heads.data();
  }
  if (!bind_drift(s, lpu, ierr)) return;
  bind_line_dynamics(s);
  if (!prepare_dynamic_lines(s, lpu, ierr)) return;
  if (!prepare_general_line_dynamics(s, lpu, ierr)) return;
  if (!make_line_wave_grids(WorkspaceArrays{s.ws, s.ipdms}, lpu, ierr)) return;
  warn_failure_times_after_run(s, lpu);
  if (!s.installed) {
    install_coupling_laws();
    install_positioning_routines();
    s.installed = true;
  }
  body_force_sum().sum = dynamic_body_force_sum;
}

void dynamic_body_force_sum(int32_t module, int32_t ib, double time, double dt, int32_t iter,
                            int32_t /*icall*/, double* force, float* stiffness, int32_t lpu,
                            int32_t& ierr) {
  DynamicState& s = dynamic_state();
  if (module != kDynamicForceModule || !s.ws) {
    fio::put(lpu, " *** ERROR, THE TIME-DOMAIN FORCE SUM SERVES MODULE 3 OF A PREPARED RUN");
    ierr = -1;
    TRACE_ERROR_RETURN("FORES ", 10, lpu, ierr);
    return;
  }
  const DynamicEvaluation& e = dynamic_evaluation();
  DynamicForceCall& c = s.call;
  // With the federation active, the couplings and positioning items that are exported send
  // their nodes and results at every evaluation, the catenary lines along their stored profiles.
  const int32_t federation = side_force_links().hla_active;
  if (ib == 1) {
    fill_coupling_context(s.ws, s.ipdms, c, kDynamicModule, s.coupling_sum_values, iter, time,
                          dt, lpu);
    coupling_context().hla_system = federation;
  }
  fill_positioning_context(s.ws, s.ipdms, c, kDynamicModule, ib, time, dt, iter, lpu);
  PositioningCall& p = positioning_context();
  const WorkspaceArrays a{s.ws, s.ipdms};
  p.hla_selected = federation;
  p.segments = a.reals_or_null(kPositioningWorkArray);
  if (ib >= 1 && ib <= static_cast<int32_t>(s.line_dynamics_start.size()))
    p.line_dynamics = s.line_dynamics.data() + s.line_dynamics_start[ib - 1];
  p.dynamic_slots = dynamic_mooring().body_slots(ib);
  p.istep = e.istep;
  p.stage = e.isub;  // the thrusters advance on the first sub-step's first evaluation only
  p.store_flag = e.store;
  p.rb = c.rb;
  p.irow = e.krow;
  p.dt = dt * e.nsub;
  p.dt_sub = dt;
  // A body with a DP system, whatever its controller, has a DP block: its thrusters follow the
  // demand (of the allocation or of the external controller) once per step, and the block
  // receives their delivered thrust.
  if (a.present(kDpBlockStartArray) && a.ints(kDpBlockStartArray)[ib - 1] > 0) {
    p.dp_work = a.reals(kDpBlockArray) + (a.ints(kDpBlockStartArray)[ib - 1] - 1);
    p.has_dp = true;
  }
  c.ibdy = ib;
  c.time = time;
  c.dt = dt * e.nsub;  // the time step; the sum forms the sub-step itself
  c.iter = iter;
  c.it = e.krow;
  c.istep = e.istep;
  c.isub = e.isub;
  c.nsub = e.nsub;
  c.store_flag = e.store;
  c.force = force;
  c.stiffness = stiffness;
  c.lpu = lpu;
  FORES(c, ierr);
  // The dynamic lines' nodes and segment ends, stored where the positioning force stores the
  // lines' tensions: at the step's storing evaluation, the lines advanced to its start.
  DynamicMooring& m = dynamic_mooring();
  if (ierr >= 0 && m.stored && (e.store & 1) != 0 && c.rb.buffer)
    for (DynamicMooringLine& d : m.lines)
      if (d.ib == ib)
        store_dynamic_line_channels(d, element_record(a, ib, d.element), c.rb, e.krow);
  if (ierr >= 0 && !dynamic_general_lines().stored.empty() && (e.store & 1) != 0 && c.rb.buffer)
    store_dynamic_general_line_nodes(ib, c.rb, e.krow);
}

}  // namespace vork
