// The static program's force sum of one body: the positioning and coupling contexts filled from
// the work space and FORESS called on the system's arrays.
#include "dynamics/static_force_evaluation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dynamics/body_state.h"
#include "dynamics/euler_step.h"
#include "environment/wave_drift.h"
#include "forces/coupling_dispatch.h"
#include "forces/external_forces.h"
#include "forces/positioning_force.h"
#include "forces/specified_forces.h"
#include "forces/static_dp.h"
#include "core/trace.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/general_lines.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "sysfil/environment_readers.h"
#include "sysfil/hydro_readers.h"

namespace vork {

namespace {

// Working arrays of the evaluation that are not among the reader's system arrays.
enum EvaluationArray : int32_t {
  kCriticalDampingArray = 86,
  kForceWorkArray = 672,
  kDriftRecordArray = 677,
  // ACCLOC, defined with the equation system (dynamics/equation_system.h, whose module codes
  // clash with those of the positioning forces included here).
  kBodyAccelerationArray = 711,
};
// The characteristic wave period TP among the system constants (array 12).
constexpr int32_t kWavePeriodConstant = 8;
constexpr int32_t kWaterDensityConstant = 2;  // RHOW [M/L**3]
// The spectrum grid of the static sea: 1000 frequencies 0.02 rad/T apart, held with the
// spectrum values at the start of the force work (array 672), then the direction work (5 per
// direction) and the frequency work of the drift integration.
constexpr int32_t kStaticWaveFrequencies = 1000;
constexpr float kStaticWaveFrequencyStep = 0.02f;  // [rad/T]
constexpr int32_t kDriftDirectionWork = 5;
constexpr int32_t kDriftDofFlags = 28;  // status words 28-33: drift table of DOF 1-6 given

struct EvaluationState {
  int32_t* ws = nullptr;
  const int32_t* ipdms = nullptr;
  bool installers_called = false;
  StaticForceOptions options;
  StaticForceCall call;
  int32_t coupling_sum_values[4] = {0, 0, 0, 0};
  std::vector<DriftStepInput> drift;  // per body, sized with each preparation
  // Per body, made with each preparation: the mean drift table of a body without one, from the
  // diagonal of its difference-frequency QTF (empty for any other body).
  std::vector<QtfDiagonalDrift> qtf_drift;
  // Per body, made with each preparation: Newman's drift-damping tables with their end values
  // held outside them (empty for a body without them).
  std::vector<HeldDampingTables> damping;
  // The thrust allocation's own work of the static DP force: 8 N singles, N = 2 MAXTHR (IKEY
  // word 74), sized with each preparation.
  std::vector<float> allocation_work;
};

EvaluationState& evaluation() { return rt().state<EvaluationState>(); }

// The numbered arrays; an array the system does not have is read as null (the _or_null views).
using Arrays = WorkspaceArrays;

// The working arrays the preparation, the evaluation and the Euler step write through their
// element pointers: each must be defined with its words per element (2 for the doubles) and
// room for its values per body, or they would write outside it.
struct WorkingArray {
  int32_t number;
  int32_t per_body;
  int32_t words;  // per element
};
constexpr WorkingArray kWorkingArrays[] = {
    {kStateArray, kStateWords, 2},   {kMassModelArray, kMassModelWords, 1},
    {kGammaArray, kMatrixWords, 2},  {kAccglbArray, 6, 2},
    {kVellocArray, 6, 2},            {kStatotArray, kStateWords, 2},
    {kStatewArray, kStateWords, 2},  {kGammawArray, kMatrixWords, 2},
    {kIauxaxArray, 1, 1},            {kCriticalDampingArray, 6, 1},
};

bool working_arrays_fit(const int32_t* ws, const int32_t* ipdms, int32_t nbody, int32_t lpu) {
  for (const WorkingArray& a : kWorkingArrays) {
    const bool defined = ipdms[a.number - 1] > 0;
    const int32_t words = defined ? DMS_INQUIRE(ws, a.number, kInquireWordsPerElement) : 0;
    const int32_t elements = defined ? DMS_INQUIRE(ws, a.number, kInquireElements) : 0;
    if (words == a.words && elements >= a.per_body * nbody) continue;
    fio::Rec r;
    r.A(" *** ERROR, WORKING ARRAY").I(a.number, 5).A(" IS NOT").I(a.per_body, 4)
        .A(a.words == 2 ? " DOUBLE-PRECISION" : " SINGLE-WORD").A(" VALUES PER BODY (ELEMENTS")
        .I(elements, 9).A(", WORDS PER ELEMENT").I(words, 2).A(")");
    fio::put(lpu, r);
    return false;
  }
  return true;
}

}  // namespace

void bind_force_sum_arrays(int32_t* ws, const int32_t* ipdms, ForceSumCall& c) {
  const Arrays a{ws, ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  c.ws = ws;
  c.ipdms = ipdms;
  c.state = a.doubles_or_null(kStateArray);
  c.velloc = a.doubles_or_null(kVellocArray);
  c.gamma = a.doubles_or_null(kGammaArray);
  c.gamini = a.doubles_or_null(kGaminiArray);
  c.dof_code = a.ints_or_null(kMotmod);
  c.mass_matrix = a.reals_or_null(kMassModelArray);
  c.general_line_force = a.reals_or_null(kGeneralLineBodyArray);
  c.work = a.reals_or_null(kForceWorkArray);
  c.nwork = a.present(kForceWorkArray) ? DMS_INQUIRE(ws, kForceWorkArray, kInquireElements) : 0;
  c.kind_store = a.doubles_or_null(kBodyForceArray);
  c.nfkind = key[kNfoknd];
}

void fill_coupling_context(int32_t* ws, const int32_t* ipdms, const ForceSumCall& call,
                           int32_t module, const int32_t* sum_values, int32_t iter, double time,
                           double dt, int32_t lpu) {
  const Arrays a{ws, ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  const float* constants = a.reals_or_null(kConstantArray);
  CouplingCall c;
  c.sum_values = sum_values;
  c.iter = iter;
  c.state = call.state;
  c.velloc = call.velloc;
  c.accloc = a.doubles_or_null(kBodyAccelerationArray);
  c.coupling_ints = key[kNcpl] > 0 ? a.ints_or_null(kKcpl) : nullptr;
  c.coupling_reals = key[kNcpl] > 0 ? a.doubles_or_null(kRcpl) : nullptr;
  c.second_velloc = call.velloc;
  c.ikey = key.data();
  c.point_ints = a.ints_or_null(kCouplingPointArray);
  c.point_reals = a.reals_or_null(kCouplingPointReals);
  // The branch points of the multiple wires: their records and the positions the branch law
  // finds and keeps from one evaluation to the next.
  c.branch_ints = key[kBranchPointCount] > 0 ? a.ints_or_null(kBranchPointArray) : nullptr;
  c.branch_positions = key[kBranchPointCount] > 0 ? a.reals_or_null(kBranchRealArray) : nullptr;
  c.gamma = call.gamma;
  c.time = time;
  c.dt = dt;
  c.work = a.reals_or_null(kForceWorkArray);
  c.nfkind = call.nfkind;
  c.store = call.kind_store;
  c.print_level = 0;
  c.gravity_density = constants;
  c.period = constants[kWavePeriodConstant - 1];
  c.module = module;
  // The link's export-all switch (set by the visualisation log of a time-domain run).
  c.hla_system = 0;
  c.hla_all = side_force_links().export_all;
  c.record_words = key[kNikcpl] > 0 ? key[kNikcpl] : kCouplingRecordWords;
  c.lpu = lpu;
  c.body_keys = a.ints_or_null(kIkbdy);
  c.body_key_words = key[kNikbdy];
  coupling_context() = c;
}

void fill_positioning_context(int32_t* ws, const int32_t* ipdms, const ForceSumCall& call,
                              int32_t module, int32_t ib, double time, double dt, int32_t iter,
                              int32_t lpu) {
  const Arrays a{ws, ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  const BodyKeyRecord<const int32_t> body(a.ints_or_null(kIkbdy), key[kNikbdy], ib);
  PositioningCall& c = positioning_context();
  c = PositioningCall{};
  c.ib = ib;
  c.nelements = body[kPositioningElements];
  c.nthrusters = body[kThrusterCount];
  c.has_elements = c.nelements > 0;
  c.has_thrusters = c.nthrusters > 0;
  if (c.has_elements) {
    c.element_ints = a.ints_or_null(kKelm);
    c.element_reals = a.reals_or_null(kRelm);
    c.element_int_ptr = body.data() + (key.section_a_start() - 1);
    c.element_real_ptr = body.data() + (key.section_b_start() - 1);
    for (int32_t k = 0; k < c.nelements; ++k) {
      const int32_t type = c.element_ints[c.element_int_ptr[k] - 1];
      if (type >= kFirstCatenaryType && type <= kLastCatenaryType) ++c.ncatenary;
    }
  }
  if (c.has_thrusters) {
    c.thruster_ints = a.ints_or_null(kKthr);
    c.thruster_reals = a.reals_or_null(kRthr);
    c.thruster_int_ptr = body.data() + (key.section_c_start() - 1);
    c.thruster_real_ptr = body.data() + (key.section_d_start() - 1);
  }
  // The body's lifting surfaces: its first integer record, the real records where each points.
  if (body[kLiftingSurfacesOfBody] > 0 && a.present(kLiftingSurfaceArray) &&
      a.present(kLiftingSurfaceReals)) {
    const float* constants = a.reals_or_null(kConstantArray);
    c.nsurfaces = body[kLiftingSurfacesOfBody];
    c.surface_ints = a.ints_or_null(kLiftingSurfaceArray) + (body[kLiftingSurfaceStart] - 1);
    c.surface_reals = a.reals_or_null(kLiftingSurfaceReals);
    c.surface_words = key[kLiftingSurfaceWords];
    c.surface_fixed_reals = key[kLiftingSurfaceNameLength];
    c.current_switch = key[kIcusta];
    c.spline_work = call.work;
    c.nspline = call.nwork;
    if (constants) c.water_density = constants[kWaterDensityConstant - 1];
  }
  c.state = call.state + kStateWords * static_cast<int64_t>(ib - 1);
  c.gamma = call.gamma + kMatrixWords * static_cast<int64_t>(ib - 1);
  c.velloc = call.velloc + kVelocityWords * static_cast<int64_t>(ib - 1);
  c.time = time;
  c.dt = c.dt_sub = dt;
  c.iter = iter;
  c.module = module;
  c.hla_all = side_force_links().export_all;
  c.lpu = lpu;
}

namespace {

// The static sum's call over the arrays of the present system.
void bind_call(EvaluationState& e) {
  const Arrays a{e.ws, e.ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  StaticForceCall& c = e.call;
  c = StaticForceCall{};
  bind_force_sum_arrays(e.ws, e.ipdms, c);
  c.sweep = 1;  // body 1 clears the store and sweeps the couplings; the others keep them
  c.critical_damping = a.reals_or_null(kCriticalDampingArray);
  c.drift_records = single_view(e.ws, e.ipdms, kDriftRecordArray);
  c.damping_tables = e.damping.empty() ? nullptr : e.damping.data();
  c.dp_flag = a.present(kDpOnArray) ? a.ints_or_null(kDpOnArray) : nullptr;
  const int32_t n = 2 * std::max(key[kMaxthr], 0);
  e.allocation_work.assign(8 * static_cast<size_t>(std::max(n, 1)), 0.0f);
  c.dp_work = e.allocation_work.data();
  c.ndp_work = n;
}

// The sea, wind and drift inputs of the sum for the environment in use (it may change between
// analyses), once per evaluation.
void bind_environment(EvaluationState& e) {
  const Arrays a{e.ws, e.ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  StaticForceCall& c = e.call;
  float* work = a.reals_or_null(kForceWorkArray);
  const int32_t nwork = c.nwork;
  const int32_t irew = key[kIrew], iirw = key[kIirw];
  c.nrew = 0, c.regw = nullptr, c.irrec = nullptr, c.spectrum = nullptr;
  c.spectrum_work = nwork >= 2 * kStaticWaveFrequencies ? work : nullptr;
  if (irew > 0) {
    const int32_t* rec = a.ints_or_null(kIrewav) + kRegularWaveRecordWords * (irew - 1);
    c.nrew = rec[kRegularComponents - 1];
    c.regw = a.reals_or_null(kRrewav) + (rec[kRegularBlockStart - 1] - 1);
  }
  if (iirw > 0) {
    c.irrec = a.ints_or_null(kIirwav) + kIrregularWaveRecordWords * (iirw - 1);
    c.spectrum = a.reals_or_null(kWavsp1) + (c.irrec[kWindSeaBlockStart - 1] - 1);
  }
  c.wind = WindInput{};
  const int32_t iwista = key[kIwista];
  if (iwista > 0 && a.present(kIwinpa) && a.present(kRwinpa)) {
    c.wind.type = a.ints_or_null(kIwinpa)[kWindRecordWords * (iwista - 1) + kWindType - 1];
    c.wind.record = a.reals_or_null(kRwinpa) + static_cast<int64_t>(key[kWindRecordReals]) * (iwista - 1);
  }
  // Without room for the drift work the sum reports the missing inputs.
  const bool room = !e.drift.empty() &&
                    bind_drift_inputs(e.ws, e.ipdms, work, nwork, e.drift, nullptr, &e.qtf_drift);
  c.drift = room ? e.drift.data() : nullptr;
}

// The mean drift tables of the bodies that have a difference-frequency QTF and no drift table,
// from the QTF's diagonal, each body named on the print file.
void take_mean_drift_from_qtfs(EvaluationState& e, int32_t lpu) {
  const Arrays a{e.ws, e.ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  e.qtf_drift.assign(static_cast<size_t>(std::max(key[kNbdy], 0)), QtfDiagonalDrift{});
  for (int32_t ib = 1; ib <= key[kNbdy]; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints_or_null(kIkbdy), key[kNikbdy], ib);
    const BodyGroupStatus<const int32_t> status(a.ints_or_null(kIrbdy), key[kNirbdy], ib);
    if (!mean_drift_from_qtf(body, status) || !a.present(kRqtf)) continue;
    e.qtf_drift[ib - 1] = qtf_diagonal_drift(
        a.reals_or_null(kRqtf) + (body[kQtfStart] - 1), body[kQtfDirections],
        body[kQtfDirections2], body[kQtfFreqs], body[kQtfFreqs2],
        body.data() + (kQtfPointers - 1), status.data() + kQtfStatus);
    int32_t st = 0;
    char name[8];
    NS_GET_ID(ib, FStr(name, 8), 1, st);
    fio::put(lpu, " Body " + std::string(FCStr(name, 8).trimmed()) +
                      ": no SECOND ORDER WAVE DRIFT table, the mean wave drift from the "
                      "diagonal of its QUADRATIC TRANSFER FUNCTION");
  }
}

// The Newman drift-damping tables of the bodies, held at their end values outside them.
void hold_damping_tables(EvaluationState& e) {
  const Arrays a{e.ws, e.ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  e.damping.assign(static_cast<size_t>(std::max(key[kNbdy], 0)), HeldDampingTables{});
  for (int32_t ib = 1; ib <= key[kNbdy]; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints_or_null(kIkbdy), key[kNikbdy], ib);
    const BodyGroupStatus<const int32_t> status(a.ints_or_null(kIrbdy), key[kNirbdy], ib);
    if (status[kDriftDampingStatus] != kNewmanDamping || !a.present(kWadd2) ||
        body[kDriftDamping2Dirs] < 1 || body[kDriftDamping2Freqs] < 1)
      continue;
    e.damping[ib - 1] = held_damping_tables(
        a.reals_or_null(kWadd2) + (body[kDriftDamping2Start] - 1), body[kDriftDamping2Dirs],
        body[kDriftDamping2Freqs], body.data() + (kDriftDamping2Pointers - 1));
  }
}

// What the statics take for each specified force, one line per force on the print file: its
// value along its direction, the mean the time domain gives it.
void report_static_specified_forces(const EvaluationState& e, int32_t lpu) {
  const Arrays a{e.ws, e.ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  for (int32_t ib = 1; ib <= key[kNbdy]; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints_or_null(kIkbdy), key[kNikbdy], ib);
    for (int32_t k = 1; k <= body[kSpecForceCount]; ++k) {
      int32_t* ints = nullptr;
      float* reals = nullptr;
      side_force_records(e.ws, e.ipdms, ib, k, false, ints, reals);
      float value = 0;
      if (!ints || !reals || !static_specified_value(ints, reals, value)) continue;
      int32_t st = 0;
      char name[8];
      NS_GET_ID(ib, FStr(name, 8), 1, st);
      fio::Rec r;
      r.A(" Body ").A(FCStr(name, 8).trimmed()).A(": SPECIFIED FORCE").I(k, 3)
          .A(" taken in the statics at").E(value, 11, 3)
          .A(" (its mean: constants at their value, harmonics 0, ramps 0)");
      fio::put(lpu, r);
    }
  }
}

// The name of body ib.
FText<8> body_name(int32_t ib) {
  FText<8> name;
  int32_t st = 0;
  NS_GET_ID(ib, name, 1, st);
  return name;
}

// The warnings of each DP body whose PID system holds nothing in an axis it allocates.
void report_dp_axes_without_gains(const EvaluationState& e, int32_t lpu) {
  const Arrays a{e.ws, e.ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  const int32_t* on = a.present(kDpOnArray) ? a.ints_or_null(kDpOnArray) : nullptr;
  if (!on || !a.present(kKdyn) || !a.present(kRdyn)) return;
  for (int32_t ib = 1; ib <= key[kNbdy]; ++ib) {
    if (on[ib - 1] != 1) continue;
    const BodyKeyRecord<const int32_t> body(a.ints_or_null(kIkbdy), key[kNikbdy], ib);
    const BodyGroupStatus<const int32_t> status(a.ints_or_null(kIrbdy), key[kNirbdy], ib);
    const DpRecord<const int32_t, float> dp =
        dp_record(status, body, a.ints_or_null(kKdyn), a.reals_or_null(kRdyn));
    warn_dp_axes_without_gains(dp, body_name(ib), lpu);
  }
}

// The warnings of each body's drift table against the irregular sea, at the body's heading as
// the analysis starts: a table that stops below the sea's peak frequency, and a horizontal mean
// drift that comes for more than kDriftBeyondTableShare from above the table's last frequency,
// where its last coefficients are held.
void report_drift_beyond_tables(const EvaluationState& e, int32_t lpu) {
  const StaticForceCall& c = e.call;
  if (!c.drift || !c.state) return;
  for (std::size_t b = 0; b < e.drift.size(); ++b) {
    const DriftStepInput& in = e.drift[b];
    if (in.iirw < 1 || !in.dof_flags || !in.s || in.ndrfrq < 1) continue;
    const int32_t ib = static_cast<int32_t>(b) + 1;
    const FText<8> name = body_name(ib);
    const bool diagonal = e.qtf_drift.size() > b && e.qtf_drift[b].nfreq > 0;
    const FCStr group = diagonal ? FCStr("QTF's diagonal") : FCStr("WAVE FREQ DRIF");
    const float heading = static_cast<float>(body_state_block(c.state, ib)[kStateYaw]);
    const float last = in.drfrq[in.ndrfrq - 1];
    const bool swell = in.swell.spectrum != nullptr;
    bool told = false;
    float force[2] = {0, 0}, beyond[2] = {0, 0};  // surge and sway
    for (int32_t k = 0; k < 2; ++k) {
      if (in.dof_flags[k] != 1 || !in.drcoef[k]) continue;
      for (int32_t part = 1; part <= (swell ? 2 : 1); ++part) {
        const DriftSeaPart& sea = part == 1 ? in.wind_sea : in.swell;
        float f = 0, df = 0, above = 0, tp = 0;
        int32_t st = 0;
        WAVF2A(kDriftForce, in.imeth, 0, in.iirw, part, in.nrew, in.regw, in.irrec, sea.spectrum,
               sea.spreading, in.nfreq, in.s, in.dw, in.uwork, in.dbar, in.ndrdir, in.ndrfrq,
               in.drdir, in.drfrq, in.drcoef[k], in.grav, heading, 0.0f, f, df, tp, lpu, st,
               &above);
        if (st != 0) return;  // the sum says so where it takes the drift
        if (!told) warn_drift_table_below_peak(name, group, last, tp, lpu);
        told = true;
        force[k] += f, beyond[k] += above;
      }
    }
    warn_drift_beyond_table(name, group, force, beyond, last, lpu);
  }
}

}  // namespace

bool bind_drift_inputs(int32_t* ws, const int32_t* ipdms, float* work, int32_t nwork,
                       std::vector<DriftStepInput>& drift, int32_t* need,
                       const std::vector<QtfDiagonalDrift>* from_qtf) {
  const Arrays a{ws, ipdms};
  const KeyData<const int32_t> key(a.ints_or_null(kKeyArray));
  const int32_t iirw = key[kIirw], irew = key[kIrew], nbody = key[kNbdy];
  drift.assign(static_cast<size_t>(std::max(nbody, 0)), DriftStepInput{});
  for (int32_t ib = 1; ib <= nbody; ++ib) drift[ib - 1].ibdy = ib;
  if (need) *need = 0;
  // The irregular sea, else the regular waves: their components (amplitudes, periods, phases,
  // directions) for the drift of each component.
  const bool regular = iirw <= 0;
  if (regular && (irew <= 0 || !a.present(kIrewav) || !a.present(kRrewav))) return true;
  const int32_t* irrec = nullptr;
  const float *spectrum = nullptr, *spreading = nullptr, *swell_spreading = nullptr;
  const float* regw = nullptr;
  int32_t ndir = 0, nrew = 0;
  if (regular) {
    const RegularWaveRecord<const int32_t> rec(a.ints_or_null(kIrewav) +
                                               int64_t{kRegularWaveRecordWords} * (irew - 1));
    nrew = rec[kRegularComponents];
    regw = a.reals_or_null(kRrewav) + (rec[kRegularBlockStart] - 1);
  } else {
    irrec = a.ints_or_null(kIirwav) + kIrregularWaveRecordWords * (iirw - 1);
    spectrum = a.reals_or_null(kWavsp1) + (irrec[kWindSeaBlockStart - 1] - 1);
    spreading = a.reals_or_null(kWadrp1) + kWaveDriftRecordWords * (iirw - 1);
    if (irrec[kSwellSpectrum - 1] > 0 && a.present(kWavsp2) && a.present(kWadrp2))
      swell_spreading = a.reals_or_null(kWadrp2) + kWaveDriftRecordWords * (iirw - 1);
    ndir = irrec[kWindSeaDirections - 1];
    // The spread average of either sea takes five words per spreading direction of its own.
    if (swell_spreading) ndir = std::max(ndir, irrec[kSwellDirections - 1]);
  }
  bool room = true;
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    const BodyKeyRecord<const int32_t> body(a.ints_or_null(kIkbdy), key[kNikbdy], ib);
    const BodyGroupStatus<const int32_t> status(a.ints_or_null(kIrbdy), key[kNirbdy], ib);
    DriftStepInput& d = drift[ib - 1];
    const QtfDiagonalDrift* diagonal =
        from_qtf && static_cast<int32_t>(from_qtf->size()) >= ib && (*from_qtf)[ib - 1].nfreq > 0
            ? &(*from_qtf)[ib - 1]
            : nullptr;
    // Newman's drift damping takes its mean from the sea as the drift does.
    const bool newman_damping = status[kDriftDampingStatus] == kNewmanDamping;
    if (status[kDriftForceStatus] <= 0 && !diagonal && !newman_damping) continue;
    if (regular) {
      d.irew = irew;
      d.nrew = nrew;
      d.regw = regw;
    } else {
      d.iirw = iirw;
      d.irrec = irrec;
      d.wind_sea.spectrum = spectrum;
      d.wind_sea.spreading = spreading;
      d.wind_sea.mean_direction = spreading[0];
    }
    if (swell_spreading) {
      d.swell.spectrum = a.reals_or_null(kWavsp2) + (irrec[kSwellBlockStart - 1] - 1);
      d.swell.spreading = swell_spreading;
      d.swell.mean_direction = swell_spreading[0];
    }
    if (diagonal) {
      d.dof_flags = diagonal->flags;
      d.ndrfrq = diagonal->nfreq;
      d.ndrdir = diagonal->ndir;
      d.drfrq = diagonal->freqs();
      d.drdir = diagonal->dirs();
      for (int32_t k = 0; k < 6; ++k) d.drcoef[k] = diagonal->table(k);
    } else if (status[kDriftForceStatus] > 0) {
      d.dof_flags = status.data() + (kDriftDofFlags - 1);
      d.ndrfrq = body[kDriftForceFreqs];
      d.ndrdir = body[kDriftForceDirs];
      const float* block = a.reals_or_null(kWadr) + (body[kDriftForceStart] - 1);
      d.drfrq = block;
      d.drdir = block + d.ndrfrq;
      for (int32_t k = 0; k < 6; ++k) {
        const int32_t at = body.data()[kDriftForceStart + k];  // words 62-67
        d.drcoef[k] = at > 0 ? block + (at - 1) : nullptr;
      }
    }
    d.imeth = 1;
    d.nfreq = kStaticWaveFrequencies;
    d.s = work;
    d.dw = kStaticWaveFrequencyStep;
    // The spectrum, then the direction work, then the frequency work.
    const int32_t direction_work =
        kDriftDirectionWork *
        std::max({ndir, d.ndrdir, newman_damping ? body[kDriftDamping2Dirs] : 0});
    const int32_t frequency_work =
        std::max(d.ndrfrq, newman_damping ? body[kDriftDamping2Freqs] + 2 : 0);  // held ends
    const int32_t body_need = 2 * kStaticWaveFrequencies + direction_work + frequency_work;
    if (need) *need = std::max(*need, body_need);
    if (!work || body_need > nwork) {
      room = false;
      continue;
    }
    d.uwork = work + 2 * kStaticWaveFrequencies;
    d.dbar = d.uwork + direction_work;
    d.grav = a.reals_or_null(kConstantArray)[0];
  }
  return room;
}

StaticForceOptions& static_force_options() { return evaluation().options; }

void install_static_force_routines() {
  install_coupling_laws();
  install_positioning_routines();
}

void prepare_static_force_evaluation(int32_t* ws, const int32_t* ipdms, int32_t lpu,
                                     int32_t& ierr) {
  const KeyData<const int32_t> key(&iw(ws, ipdms[kKeyArray - 1]));
  if (!working_arrays_fit(ws, ipdms, key[kNbdy], lpu) ||
      ipdms[kBodyForceArray - 1] < 1 || key[kNfoknd] < kMinForceKinds) {
    if (ipdms[kBodyForceArray - 1] < 1 || key[kNfoknd] < kMinForceKinds)
      fio::put(lpu, " *** ERROR, NO BODY FORCE ARRAY (150) OF 29 FORCE KINDS PER BODY");
    traced_error_exit(true, "STATIC_SUM", 100, lpu, ierr);
    return;
  }
  EvaluationState& e = evaluation();
  e.ws = ws;
  e.ipdms = ipdms;
  e.drift.resize(static_cast<size_t>(key[kNbdy]));
  take_mean_drift_from_qtfs(e, lpu);
  report_static_specified_forces(e, lpu);
  hold_damping_tables(e);
  bind_call(e);
  report_dp_axes_without_gains(e, lpu);
  bind_environment(e);
  report_drift_beyond_tables(e, lpu);
  if (!e.installers_called) {
    install_static_force_routines();
    e.installers_called = true;
  }
  body_force_sum().sum = static_body_force_sum;
}

void prepare_static_analysis(int32_t* ws, const int32_t* ipdms, const TestPrintTable& tp,
                             int32_t lut, int32_t lpu, int32_t& ierr) {
  prepare_static_force_evaluation(ws, ipdms, lpu, ierr);
  if (ierr >= 0) PRPFOCAL(ws, ipdms, tp, lut, lpu, ierr);
}

void static_body_force_sum(int32_t module, int32_t ib, double time, double dt, int32_t iter,
                           int32_t /*icall*/, double* force, float* stiffness, int32_t lpu,
                           int32_t& ierr) {
  EvaluationState& e = evaluation();
  if (module != kStaticForceModule || !e.ws) {
    fio::Rec r;
    r.A(" *** ERROR, THE STATIC FORCE SUM SERVES MODULE 2 OF A PREPARED SYSTEM, MODULE =")
        .I(module, 3);
    fio::put(lpu, r);
    traced_error_exit(true, "FORESS", 10, lpu, ierr);
    return;
  }
  StaticDpShortfall& shortfall = static_dp_shortfall();
  if (ib == 1) {
    fill_coupling_context(e.ws, e.ipdms, e.call, kStaticModule, e.coupling_sum_values, iter, time,
                          dt, lpu);
    bind_environment(e);
    shortfall = StaticDpShortfall{};  // a new sweep
  }
  shortfall.last = false;
  fill_positioning_context(e.ws, e.ipdms, e.call, kStaticModule, ib, time, dt, iter, lpu);
  StaticForceCall& c = e.call;
  c.mode = e.options.mode;
  c.force_print = 0;
  c.ibdy = ib;
  c.time = time;
  c.dt = dt;
  c.iter = iter;
  c.solve_tanks = e.options.solve_tanks;
  c.force = force;
  c.stiffness = stiffness;
  c.lpu = lpu;
  FORESS(c, ierr);
  book_static_dp_shortfall(ib);
}

float* single_view(int32_t* ws, const int32_t* ipdms, int32_t n) {
  if (ipdms[n - 1] < 1) return nullptr;
  return DMS_INQUIRE(ws, n, kInquireWordsPerElement) == 2
             ? reinterpret_cast<float*>(&dw(ws, ipdms[n - 1]))
             : &rw(ws, ipdms[n - 1]);
}

void refresh_body_transforms(int32_t* ws, const int32_t* ipdms) {
  const Arrays a{ws, ipdms};
  const int32_t nbody = KeyData<const int32_t>(a.ints_or_null(kKeyArray))[kNbdy];
  const double* state = a.doubles_or_null(kStateArray);
  double* gamma = a.doubles_or_null(kGammaArray);
  double* velloc = a.doubles_or_null(kVellocArray);
  const int32_t refresh = kRefreshRotation;
  for (int64_t ib = 0; ib < nbody; ++ib)
    UPDATE_BODY_TRANSFORMS(1, &refresh, state + kStateWords * ib, gamma + kMatrixWords * ib,
                           velloc + kVelocityWords * ib);
}

void static_positions_into_state(int32_t* ws, const int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  const Arrays a{ws, ipdms};
  STAPOS(KeyData<const int32_t>(a.ints_or_null(kKeyArray))[kNbdy], a.reals_or_null(kPosini),
         a.doubles_or_null(kStateArray), a.doubles_or_null(kStatotArray), kLoadStaticPosition, lpu, ierr);
  if (ierr >= 0) refresh_body_transforms(ws, ipdms);
}

void static_force_sweep(int32_t nbody, double time, double dt, int32_t iter, double* forces,
                        float* stiffness, int32_t lpu, int32_t& ierr) {
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    double scratch_force[kSweepForceWords];
    float scratch_block[36];
    double* f = forces ? body_sweep_forces(forces, ib) : scratch_force;
    float* k = stiffness ? stiffness + 36 * static_cast<int64_t>(ib - 1) : scratch_block;
    std::fill(k, k + 36, 0.0f);
    static_body_force_sum(kStaticForceModule, ib, time, dt, iter, 1, f, k, lpu, ierr);
    if (ierr < 0) {
      ierr = -1;
      return;
    }
  }
}

bool solve_static_general_lines(int32_t* ws, const int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  const Arrays a{ws, ipdms};
  if (KeyData<const int32_t>(a.ints_or_null(kKeyArray))[kGlSolverUnits] <= 0) return true;
  constexpr double kGeneralLineIncrement = 1000.0;
  GELIFO(kStaticForceModule, 0, 1, 0.0, kGeneralLineIncrement, ws, ipdms, a.doubles_or_null(kStateArray),
         lpu, ierr);
  return ierr >= 0;
}

}  // namespace vork
