#include "forces/force_sums.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dialogue/tirs.h"
#include "forces/basic_forces.h"
#include "forces/current_forces.h"
#include "forces/dynamic_general_lines.h"
#include "forces/external_forces.h"
#include "forces/kinematic_forces.h"
#include "forces/module/force_module.h"
#include "forces/retardation_forces.h"
#include "forces/rotor_force_call.h"
#include "forces/slender_elements.h"
#include "forces/small_bodies.h"
#include "forces/specified_forces.h"
#include "forces/state_commit.h"
#include "forces/result_exchange.h"
#include "forces/upward_calls.h"
#include "forces/wind_forces.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/wave_number.h"
#include "frame/coupling_equipment_channels.h"
#include "frame/coupling_kinds.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "lines/general_lines.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "sysfil/environment_readers.h"
#include "sysfil/post_read_checks.h"

namespace vork {

ForceRoutines& force_routines() { return rt().state<ForceRoutines>(); }

// ---- What the two sums share --------------------------------------------------------------

namespace force_sum {

void dump_force(FCStr label, const double* f, int32_t lpu) {
  int32_t status = 0;
  DUMP_DOUBLE_ARRAY(label, f, 6, lpu, status);
}

void dump_force(FCStr label, const float* f, int32_t lpu) {
  int32_t status = 0;
  DUMP_REAL_ARRAY(label, f, 6, lpu, status);
}

void dump_heading(const char* text, int32_t lpu) {
  fio::blank(lpu);
  fio::Rec r;
  r.A("       ").A(text);
  fio::put(lpu, r);
}

bool missing_routine(const char* routine, const char* what, int32_t ib, FCStr sum, int32_t label,
                     int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  r.A(" *** ERROR, NOT YET AVAILABLE : ").A(routine).A(" (").A(what).A(") FOR BODY").I(ib, 5);
  fio::put(lpu, r);
  ierr = -1;
  TRACE_ERROR_RETURN(sum, label, lpu, ierr);
  return true;
}

bool too_few_force_kinds(int32_t nfkind, FCStr sum, int32_t lpu, int32_t& ierr) {
  if (nfkind >= kMinForceKinds) return false;
  fio::Rec r;
  r.A(" *** ERROR, NUMBER OF FORCE KINDS NFKIND =").I(nfkind, 6).A(", AT LEAST")
      .I(kMinForceKinds, 3).A(" REQUIRED");
  fio::put(lpu, r);
  ierr = -1;
  TRACE_ERROR_RETURN(sum, 10, lpu, ierr);
  return true;
}

void export_force_kinds(const double* store, int32_t nfkind, int32_t ib) {
  ForceModuleArrays& m = force_module();
  if (ib < 1 || ib > m.nb) return;
  const int32_t n = std::min(nfkind, m.nk);
  const double* from = store + 6 * static_cast<int64_t>(ib - 1) * nfkind;
  float* to = m.force_slot(ib, 1);
  for (int32_t i = 0; i < 6 * n; ++i) to[i] = static_cast<float>(from[i]);
}

int32_t sum_print_level(const ForceSumCall& c, FCStr name) {
  int32_t status = 0;
  const int32_t level = IPRINT(c.nrpri, c.names, c.levels, name, c.lpu, status);
  return c.force_print == 1 ? 4 : level;
}

BodySum::BodySum(const ForceSumCall& c, FCStr name, int32_t& ierr)
    : c_(c), a_{c.ws, c.ipdms}, ierr_(ierr), ib_(c.ibdy), lpu_(c.lpu), name_(name) {
  nbody_ = a_.key()[kNbdy];
}

void BodySum::start(int32_t& ienter) {
  level_ = sum_print_level(c_, name_);
  if (++ienter > 9999) ienter = 0;
  if (level_ >= 1) TRACE_ENTER(name_, lpu_);
}

void BodySum::finish(bool complete) {
  if (complete) export_force_kinds(c_.kind_store, c_.nfkind, ib_);
  if (level_ >= 1) TRACE_LEAVE(name_, lpu_);
  int32_t s = 0;
  if (level_ >= 2) DUMP_DOUBLE_ARRAY("FORCE ", c_.force, 18, lpu_, s);
}

bool BodySum::failed(int32_t label) {
  if (ierr_ >= 0) return false;
  ierr_ = -1;
  TRACE_ERROR_RETURN(name_, label, lpu_, ierr_);
  return true;
}

bool BodySum::missing(const char* routine, const char* what, int32_t label, int32_t ib) {
  return !missing_routine(routine, what, ib ? ib : ib_, name_, label, lpu_, ierr_);
}

void BodySum::book(const double* f, int32_t k, ForceColumn to, FCStr label) {
  copy6(slot(k), f);
  add(col(to), f);
  if (print4()) dump_force(label, f, lpu_);
}

void BodySum::weight() {
  FOGRAV(a_.reals(kCog) + kBodyGravityCentreWords * (ib_ - 1),
         a_.reals(kRmas) + kBodyMassWords * (ib_ - 1), a_.constants(), gamma(), f_);
  book(f_, kGravitySlot, kRestoringColumn, "F-Grav");
}

bool BodySum::time_dependent_masses(const double* heading, int32_t quiet) {
  const auto body = a_.body(ib_);
  const int32_t mass_switch = a_.status(ib_)[kTimeMassStatus];
  if (mass_switch <= 0 || body[kTimeMassCountOfBody] <= 0) return true;
  if (commit_at(c_.iter).due() || c_.solve_tanks) {
    if (!c_.mass_matrix) return missing("mass model", "time-dependent mass", 540);
    const auto key = a_.key();
    TDMASS(ib_, key[kTankCount], key[kMaxTankPortions], c_.time, gamma(), mass_model(),
           body.data(), mass_switch, state(), a_.ints(kTimeMassRecordArray),
           a_.reals(kTimeMassRealArray), quiet, 0, GET_TIRS_SWITCH(tirs::kTerminalOut), lpu_,
           ierr_);
    if (failed(540)) return false;
  }
  FOTDM(heading, body.data(), mass_switch, a_.ints(kTimeMassRecordArray),
        a_.reals(kTimeMassRealArray), a_.constants(), f_, lpu_, ierr_);
  if (failed(540)) return false;
  book(f_, kTankSlot, kRestoringColumn, "F-Tdm ");
  return true;
}

void BodySum::print_coupling(int32_t b, const CouplingForceResult& r) const {
  fio::Rec line;
  line.A(" Body number    : ").I(b, 5);
  fio::put(lpu_, line);
  line.clear();
  line.A(" Coupling ident : ").A(std::string_view(r.ident, 8));
  fio::put(lpu_, line);
  int32_t s = 0;
  DUMP_REAL_ARRAY("F-Cpl ", r.values + 4, coupling_is_moment(r.type) ? 3 : 6, lpu_, s);
}

}  // namespace force_sum

// ---- Start-up ramp ------------------------------------------------------------------------

float RAMP_FACTOR(float t_ramp, float t, int32_t code) {
  if (t <= 0.0f) return 0.0f;
  if (t >= t_ramp) return 1.0f;
  const float x = t / t_ramp;
  const float x2 = x * x, x3 = x2 * x;
  float f = x;
  switch (code) {
    case 1: f = x2 * (3.0f - 2.0f * x); break;
    case 2: f = x2 * (3.0f * x2 - 8.0f * x + 6.0f); break;
    case 3: f = x2 * (-4.0f * x3 + 15.0f * x2 - 20.0f * x + 10.0f); break;
    case 4: f = x3 * (6.0f * x2 - 15.0f * x + 10.0f); break;
    case 5: f = x3 * (-10.0f * x3 + 36.0f * x2 - 45.0f * x + 20.0f); break;
    case 6: f = x2 * x2 * (-20.0f * x3 + 70.0f * x2 - 84.0f * x + 35.0f); break;
    case 7: f = x2 * x3 * (15.0f * x2 - 35.0f * x + 21.0f); break;
    case 8: f = x3 * x3 * (21.0f * x2 - 48.0f * x + 28.0f); break;
    default: break;
  }
  return std::clamp(f, 0.0f, 1.0f);
}

// ---- The dynamic sum ----------------------------------------------------------------------

namespace {

using namespace force_sum;

constexpr int32_t kComponents16[6] = {1, 2, 3, 4, 5, 6};

// The couplings each body listed when the run's channels were chosen, in that order. The
// channels of a body's couplings are numbered by these positions (10 e + i), while the body's
// list itself changes as line ends are hooked and unhooked during the run.
struct SetUpCouplingLists {
  const int32_t* ws = nullptr;  // the work space the lists were taken from
  const int32_t* ipdms = nullptr;
  std::vector<int32_t> first;    // per body, where its list starts in `numbers`; then the end
  std::vector<int32_t> numbers;
};

// Kept for the run: the call counter, the drift inputs of the body in hand and the set-up lists
// of couplings.
struct DynamicSumState {
  int32_t ienter = 0;
  DriftStepInput drift;
  SetUpCouplingLists couplings;
  // The depth band of pregenerated particle motions, found once per work space: half-width
  // [L], 0 without a sea on the FFT grid.
  const int32_t* band_ws = nullptr;
  float band = 0.0f;
};

// Particle motions pregenerated at one depth stand for a body within this band of it: the
// velocity of the sea's most energetic component changes there by no more than 10 %, a
// factor exp(k dz) of at most 1.1.
inline constexpr double kPregeneratedVelocityChange = 1.1;

// The half-width [L] of that band for the sea pregenerated on the FFT grid (arrays 760, 763
// and 764), from the wave number of the component of the largest energy over its directions,
// the larger of the wind sea's and the swell's; 0 when the run has no such sea.
float pregenerated_depth_band(int32_t* ws, const int32_t* ipdms, int32_t lpu) {
  const auto ints = [&](int32_t n) { return ipdms[n - 1] > 0 ? ws + (ipdms[n - 1] - 1) : nullptr; };
  const auto reals = [&](int32_t n) {
    return ipdms[n - 1] > 0 ? reinterpret_cast<float*>(ws) + (ipdms[n - 1] - 1) : nullptr;
  };
  const int32_t* key = ints(kKeyArray);
  const int32_t* sim = ints(kSimIntArray);
  const float* freq = reals(kFftFrequencyArray);
  if (!key || !sim || !freq) return 0.0f;
  int32_t ndir[2] = {0, 0};
  if (key[kIirw - 1] >= 1 && ints(kIirwav)) {
    const IrregularWaveRecord<const int32_t> rec(ints(kIirwav) +
                                                 kIrregularWaveRecordWords * (key[kIirw - 1] - 1));
    ndir[0] = rec[kWindSeaDirections];
    ndir[1] = rec[kSwellDirections];
  } else if (key[kIrew - 1] >= 1 && ints(kIrewav)) {
    const RegularWaveRecord<const int32_t> rec(ints(kIrewav) +
                                               kRegularWaveRecordWords * (key[kIrew - 1] - 1));
    ndir[0] = rec[kRegularDirections];
  }
  const int32_t nwasp[2] = {sim[kNwasp1 - 1], sim[kNwasp2 - 1]};
  const int32_t ifo[2] = {sim[kIfo1 - 1], sim[kIfo2 - 1]};
  const int32_t arrays[2] = {kWindSeaFftArray, kSwellFftArray};
  const float dw = freq[0], g = reals(kConstantArray)[0], depth = reals(kConstantArray)[3];
  double kmax = 0.0;
  for (int32_t sea = 0; sea < 2; ++sea) {
    const float* a = reals(arrays[sea]);
    if (!a || nwasp[sea] < 1 || ndir[sea] < 1) continue;
    double best = 0.0;
    int32_t at = -1;
    for (int32_t i = 0; i < nwasp[sea]; ++i) {
      double e = 0.0;
      for (int32_t j = 0; j < ndir[sea]; ++j) {
        const float* x = a + 2 * (static_cast<int64_t>(i) * ndir[sea] + j);
        e += static_cast<double>(x[0]) * x[0] + static_cast<double>(x[1]) * x[1];
      }
      if (e > best) best = e, at = i;
    }
    if (at < 0) continue;
    const float w = static_cast<float>(ifo[sea] + at) * dw;
    if (w > 0.0f) kmax = std::max<double>(kmax, WAVNUM(kPi, w, g, depth, lpu));
  }
  return kmax > 0.0 ? static_cast<float>(std::log(kPregeneratedVelocityChange) / kmax) : 0.0f;
}

class DynamicSum : BodySum {
 public:
  DynamicSum(const DynamicForceCall& c, int32_t& ierr)
      : BodySum(c, "FORES ", ierr), c_(c), st_(rt().state<DynamicSumState>()) {}

  void run() {
    start(st_.ienter);
    entry_print();
    finish(!too_few_force_kinds(c_.nfkind, "FORES ", lpu_, ierr_) && evaluate());
    int32_t s = 0;
    if (level_ >= 2) DUMP_REAL("FACT  ", fact_, lpu_, s);
  }

 private:
  // The body's rows of the selection and method tables.
  int32_t selection(int32_t ib, int32_t k) const {
    return c_.selection[static_cast<int64_t>(c_.rb.width) * (ib - 1) + k - 1];
  }
  int32_t selection(int32_t k) const { return selection(ib_, k); }
  const int32_t* method(int32_t k) const {
    return c_.method + 2 * (static_cast<int64_t>(c_.rb.width) * (ib_ - 1) + k - 1);
  }
  const double* gamini() const { return c_.gamini + 18 * (ib_ - 1); }
  const double* gamini2() const { return gamini() + 9; }
  bool storing() const { return (c_.store_flag & 1) != 0; }

  // Stores n values under response kind `kind` with the given component numbers.
  bool store(float* values, int32_t n, const int32_t* codes, int32_t kind, int32_t label,
             int32_t ib = 0) {
    if (!storing()) return true;
    EXCHANGE_RESULT_VALUES(kResultStore, values, n, codes, kind, ib ? ib : ib_, c_.it,
                           c_.rb.rows, c_.rb.directory, c_.rb.components, c_.rb.width,
                           c_.rb.buffer, lpu_, ierr_);
    return !failed(label);
  }
  bool store6(const double* f, int32_t kind, int32_t label) {
    to_single(vv_, f);
    return store(vv_, 6, kComponents16, kind, label);
  }
  void entry_print() {
    int32_t s = 0;
    if (level_ >= 2) {
      DUMP_INT("IBDY  ", c_.ibdy, lpu_, s);
      DUMP_INT("IT    ", c_.it, lpu_, s);
      DUMP_INT("ISTEP ", c_.istep, lpu_, s);
      DUMP_INT("ITER  ", c_.iter, lpu_, s);
      DUMP_INT("IENTER", st_.ienter, lpu_, s);
      DUMP_DOUBLE("TIME  ", c_.time, lpu_, s);
    }
    if (level_ >= 3) {
      DUMP_DOUBLE_ARRAY("STATE ", state(), kStateWords, lpu_, s);
      DUMP_DOUBLE_ARRAY("VELLOC", velloc(), kVelocityWords, lpu_, s);
      DUMP_DOUBLE_ARRAY("GAMMA ", gamma(), kMatrixWords, lpu_, s);
      DUMP_DOUBLE_ARRAY("GAMINI", gamini(), 18, lpu_, s);
    }
  }

  bool evaluate() {
    prepare();
    return gravity_and_added_mass() && tanks() && retardation() && matrices() &&
           strips() && waves() && wind() && current() && drift() && couplings() &&
           specified() && external() && positioning() && small_bodies() && kinematic() &&
           total();
  }

  // The sub-step at whose start the wave channels are read. The integrators' later evaluations
  // (ITER > 0) are at the end of sub-step ISUB, which is the start of the next: read there, the
  // excitation follows the evaluation's time instead of being held over the sub-step at its
  // start's value, which would drive the bodies half a sub-step late. A block of fewer than
  // three rows cannot interpolate and keeps the start's value.
  int32_t channel_isub() const {
    return c_.iter > 0 && c_.rb.rows >= 3 ? c_.isub + 1 : c_.isub;
  }

  // Ramp, cleared sums, the heading-frame velocity and the ring pointers of the step.
  void prepare() {
    fact_ = 1.0f;
    dtsub_ = c_.dt / std::max(c_.nsub, 1);
    if (c_.istep <= c_.ramp_steps)
      fact_ = RAMP_FACTOR(static_cast<float>(c_.ramp_steps * c_.dt),
                          static_cast<float>((c_.istep - 1) * c_.dt + (c_.isub - 1) * dtsub_),
                          kDynamicRampCode);
    std::fill(c_.force, c_.force + 18, 0.0);
    if (ib_ == 1)
      std::fill(c_.kind_store, c_.kind_store + 6 * static_cast<int64_t>(nbody_) * c_.nfkind,
                0.0);
    const double* r2 = gamini2();
    const double* v = velloc();
    for (int32_t h = 0; h < 6; h += 3)
      for (int32_t i = 0; i < 3; ++i)
        vhdg_[h + i] = static_cast<float>(r2[i] * v[h] + r2[3 + i] * v[h + 1] +
                                          r2[6 + i] * v[h + 2]);
    // One step back in every retardation history, once per time step, before any kernel.
    if (c_.isub == 1 && ib_ == 1 && commit_at(c_.iter).due() && c_.rings) {
      for (int32_t b = 1; b <= nbody_; ++b) {
        if (selection(b, kRetardationResponse) != kSelected) continue;
        int32_t& p = c_.rings[kRingEntryWords * (b - 1) + 1];
        if (--p < 1) p = a_.body(b).word(kVelocityHistoryLengthWord);
      }
    }
  }

  bool gravity_and_added_mass() {
    const auto body = a_.body(ib_);
    if (body[kGravityFlag] > 0) weight();
    if (!c_.mass_matrix) return true;
    float* added = mass_matrix(kAddedMassWord);
    const int32_t option = body[kAddedMassKind];
    if (option == 0) {
      std::fill(added, added + kMassBlockWords, 0.0f);
    } else {
      // The reader keeps the matrix column by column; the mass record holds it in its blocks.
      added_mass_into_blocks(a_.table(kAmas, body[kAddedMassStart]), added);
      if (option == 2) ROTATE_MATRIX66(added, gamini2());
    }
    return true;
  }

  // The time domain keeps the masses' messages off the terminal.
  bool tanks() { return time_dependent_masses(gamini2(), 1); }

  bool retardation() {
    if (selection(kRetardationResponse) != kSelected) return true;
    if (!c_.rings || !c_.history_store || !c_.kernel_index || !c_.kernel_values)
      return missing("velocity histories", "retardation forces", 800);
    const auto body = a_.body(ib_);
    const int32_t* ring = c_.rings + kRingEntryWords * (ib_ - 1);
    float* hist = c_.history_store + (ring[0] - 1);
    const int32_t nker = body[kRetardationElements];
    const int32_t* desc = c_.kernel_index + (body[kRetardationIndexStart] - 1);
    float* values = c_.kernel_values + (body.word(c_.kernel_start_word) - 1);
    const int32_t nh = body.word(kVelocityHistoryLengthWord);
    if (method(kRetardationResponse)[1] == 1)
      RETARDATION_FORCE_REF(nker, desc, values, ring[1], nh, hist, velloc(), f_, c_.iter,
                            c_.isub, gamini(), c_.dt, ib_, lpu_, ierr_);
    else
      RETARDATION_FORCE_HDG(nker, desc, values, ring[1], nh, hist, vhdg_, f_, c_.iter, c_.isub,
                            gamini2(), c_.dt, ib_, lpu_, ierr_);
    if (failed(800)) return false;
    to_single(vv_, f_);
    if (print4()) dump_force("F-Reta", vv_, lpu_);
    const auto key = a_.key();
    if (key[kNhcpl] > 0) {
      if (!c_.coupling_kernel_values)
        return missing("prepared coupling kernels", "hydrodynamic-coupling forces", 810);
      int32_t applied = 0;
      double fc[6];
      HYDRO_COUPLING_FORCE(key[kNikbdy], a_.ints(kIkbdy), ib_, nbody_, key[kNikhcp], key[kNhcpl],
                           c_.coupling_kernel_records ? c_.coupling_kernel_records
                                                      : a_.ints(kHydroCouplingArray),
                           c_.coupling_kernel_values,
                           c_.rings, c_.history_store, c_.velloc, fc, c_.iter, c_.isub, c_.state,
                           gamini2(), c_.dt, applied, c_.rb.width, c_.method,
                           a_.reals(kPosini), lpu_, ierr_);
      if (failed(810)) return false;
      if (applied == 1) {
        for (int32_t i = 0; i < 6; ++i) vv_[i] += static_cast<float>(fc[i]);
        if (print4()) dump_force("F-Hcpl", fc, lpu_);
      }
    }
    if (!store(vv_, 6, kComponents16, kRetardationResponse, 820)) return false;
    for (int32_t i = 0; i < 6; ++i) slot(kRetardationSlot)[i] = vv_[i];
    add(col(kOtherColumn), vv_);
    return true;
  }

  // Hydrostatic stiffness and the two damping matrices.
  bool matrices() {
    const auto body = a_.body(ib_);
    if (selection(kStiffnessResponse) == kSelected) {
      FOSTIF(a_.table(kStif, body[kStiffnessStart]), state(), gamini2(), c_.stiffness, f_);
      if (!store6(f_, kStiffnessResponse, 920)) return false;
      book(f_, kStiffnessSlot, kRestoringColumn, "F-Stif");
    }
    if (selection(kLinearDampingResponse) == kSelected) {
      // A linear damping matrix is a coefficient of linear theory, taken about the body's mean
      // attitude as the stiffness is: on the heading-frame velocities, its force turned back
      // into body axes. Taken on the body-axis velocities and left in body axes, the heave
      // damping would turn with the roll and pitch and push the body with a mean of its own,
      // which the drift force already holds.
      double vh[6];
      std::copy(velloc(), velloc() + 6, vh);
      ROTATE_VEC6_D(vh, gamini2());
      FODMP1(a_.table(kDmpl, body[kLinearDampingStart]), vh, f_);
      ROTATE_VEC6_T_D(f_, gamini2());
      if (!store6(f_, kLinearDampingResponse, 1020)) return false;
      book(f_, kLinearDampingSlot, kOtherColumn, "F-Dmp1");
    }
    if (selection(kQuadDampingResponse) == kSelected) {
      FODMP2(a_.table(kDmpq, body[kQuadDampingStart]), velloc(), f_);
      if (!store6(f_, kQuadDampingResponse, 1120)) return false;
      book(f_, kQuadDampingSlot, kOtherColumn, "F-Dmp2");
    }
    return true;
  }

  // The slender elements, with the motion set the run's wave options choose; their wetted
  // added mass goes into the body's added-mass words of this call.
  bool strips() {
    const auto body = a_.body(ib_);
    if (selection(kDistributedResponse) != kSelected || body[kDistElementCount] <= 0)
      return true;
    if (!c_.mass_matrix || !slender_tables(c_.ipdms))
      return missing("slender-element tables", "slender-element forces", 1500);
    const bool total_motion = !c_.wave_options || c_.wave_options[kForceServiceFlag - 1] == 1 ||
                              !c_.alt_state || !c_.alt_gamma || !c_.alt_velloc;
    const SlenderMotion motion =
        total_motion ? SlenderMotion{state(), gamma(), velloc()}
                     : SlenderMotion{body_state_block(c_.alt_state, ib_),
                                     body_block(c_.alt_gamma, kMatrixWords, ib_),
                                     body_block(c_.alt_velloc, kVelocityWords, ib_)};
    const SideForceLinks& links = side_force_links();
    float slam[6], wave[6], vol[6];
    const int32_t metwav = c_.wave_options ? c_.wave_options[kMetwav - 1] : 0;
    FODHF(metwav, a_.ints(kKdhf) + (body[kDistIntStart] - 1),
          a_.table(kRdhf, body[kDistRealStart]), optional_ints(kApplicationArray),
          a_.key()[kIcusta], a_.constants()[1], a_.constants()[0], kDynamicModule,
          body.data(), slender_groups(), optional_ints(kDepthIndexArray),
          optional_reals(kDepthRealArray), a_.table(kElementFrameArray, body[kElementFrameStart]),
          slam, wave, vol, mass_matrix(kAddedMassWord), motion, vv_, ib_,
          c_.it, c_.time, c_.rb, fact_, links.group_export, links.export_all, lpu_, ierr_);
    if (failed(1500)) return false;
    if (!store(vv_, 6, kComponents16, kDistributedResponse, 1180)) return false;
    if (print4()) dump_heading("Force DiHyFo", lpu_);
    book_strip_kinds(vol, wave, slam);
    return true;
  }
  // The three slender-element kinds into their slots and columns.
  void book_strip_kinds(const float* vol, const float* wave, const float* slam) {
    const float* outputs[3] = {vol, wave, slam};
    for (int32_t k = 0; k < 3; ++k) {
      for (int32_t i = 0; i < 6; ++i) f_[i] = outputs[k][i];
      const SlenderKindRow& row = kSlenderKinds[k];
      book(f_, row.slot, row.column, FCStr(row.label, 6));
    }
  }
  // An array of the data base, null when the system has none.
  const int32_t* optional_ints(SystemArray a) const {
    return c_.ipdms[a - 1] > 0 ? a_.ints(a) : nullptr;
  }
  float* optional_reals(SystemArray a) const {
    return c_.ipdms[a - 1] > 0 ? a_.reals(a) : nullptr;
  }
  // The body's entries of the element-group table (2 words per group and body).
  const int32_t* slender_groups() const {
    return a_.ints(kDistGroupArray) +
           kDistGroupWords * static_cast<int64_t>(a_.key()[kDistGroupsRead]) * (ib_ - 1);
  }

  // First-order wave force and QTF force from their channels, ramped.
  bool waves() {
    struct Pass {
      int32_t kind, table, slot;
    };
    static constexpr Pass kPasses[2] = {{kFirstOrderWaveResponse, 1, kFirstOrderWaveSlot},
                                        {kQtfResponse, 4, kQtfSlot}};
    for (const Pass& p : kPasses) {
      const int32_t sel = selection(p.kind);
      if (sel < 1) continue;
      const int32_t source = method(p.kind)[1];
      ChannelSource src;
      src.iresp = p.kind;
      src.direct = source;
      if (c_.heads) src.heads = c_.heads[kHeadingTables * (ib_ - 1) + p.table - 1];
      wave_channel_value(src, static_cast<float>(state()[kStateYaw]), ib_, c_.it, channel_isub(),
                         c_.dt, dtsub_, c_.rb, vv_, lpu_, ierr_);
      if (failed(1220)) return false;
      if (source == 2 && !store(vv_, 6, kComponents16, p.kind, 1222)) return false;
      for (int32_t i = 0; i < 6; ++i) f_[i] = vv_[i];
      ROTATE_VEC6_T_D(f_, sel == kSelected || source != 1 ? gamini2() : gamini());
      for (double& v : f_) v *= fact_;
      book(f_, p.slot, kOtherColumn, "F-Wave");
    }
    return true;
  }

  bool wind() {
    if (selection(kWindResponse) < kSelected) return true;
    const auto body = a_.body(ib_);
    if (body[kWindDirs] <= 0) return true;
    const float* data = a_.table(kWico, body[kWindStart]);
    float w[3];
    WIND_AT_BODY(ib_, c_.time, state(), c_.wind.type, method(kWindResponse)[0], c_.wind.nstored,
                 kComponents16, c_.it, c_.store_flag, c_.rb, data + kWindTableHeight,
                 c_.wind.record, w, lpu_, ierr_);
    if (failed(1300)) return false;
    if (body[kTurbineStart] > 0) {
      WIND_AT_ROTOR(c_.time, state(), gamma(), c_.wind.type, w,
                    rotor_element_points(), lpu_, ierr_);
      if (failed(1330)) return false;
      vork2_witurb(kTimeDomainStage, c_.iter, c_.time, w, dtsub_, ib_, nbody_, c_.gamma,
                   c_.velloc, f_, drive_train_data(c_.ws, c_.ipdms, ib_),
                   storing() ? kTurbineResultsLine : 0, lpu_, ierr_);
      if (failed(1330)) return false;
      to_single(vv_, f_);
    } else {
      FOWIFO(w, body[kWindDirs], data + kWindTableRows, state(), method(kWindResponse), c_.work,
             c_.nwork, vv_, lpu_, ierr_);
      if (failed(1330)) return false;
    }
    if (!store(vv_, 6, kComponents16, kWindResponse, 1330)) return false;
    for (int32_t i = 0; i < 6; ++i) f_[i] = vv_[i];
    book(f_, kWindSlot, kOtherColumn, "F-Wind");
    return true;
  }

  bool current() {
    if (selection(kLinearCurrentResponse) != kSelected &&
        selection(kQuadCurrentResponse) != kSelected)
      return true;
    const auto body = a_.body(ib_);
    const int32_t n1 = body[kLinCurrentDirs], n2 = body[kQuadCurrentDirs];
    if (n1 <= 0 && n2 <= 0) return true;
    double f2[6];
    FOCURR(a_.key()[kIcusta], c_.time, n1 > 0 ? 1 : 0, method(kLinearCurrentResponse), n1,
           a_.table(kC1co, body[kLinCurrentStart]), n2 > 0 ? 1 : 0,
           method(kQuadCurrentResponse), n2, a_.table(kC2co, body[kQuadCurrentStart]), state(),
           c_.work, c_.nwork, f_, f2, 1, lpu_, ierr_);
    if (failed(1400)) return false;
    if (print4()) dump_heading("Current force", lpu_);
    if (!store6(f_, kLinearCurrentResponse, 1430) || !store6(f2, kQuadCurrentResponse, 1530))
      return false;
    book(f_, kLinearCurrentSlot, kFlowColumn, "F-Cur1");
    book(f2, kQuadCurrentSlot, kFlowColumn, "F-Cur2");
    return true;
  }

  // The drift step with the first damping model, then the second damping model.
  bool drift() {
    const int32_t sel17 = selection(kDriftResponse), sel28 = selection(kDriftDampingResponse);
    const bool second = method(kDriftDampingResponse)[0] == kSecondDampingModel && sel28 >= 1;
    if (sel17 < 1 && !second) return true;
    if (!c_.drift)
      return missing("drift inputs", "wave drift", 1700);
    DriftStepInput& in = st_.drift;
    in = c_.drift[ib_ - 1];
    in.ibdy = ib_;
    in.time = c_.time;
    in.state = state();
    in.gamini = gamini();
    in.vhdg = vhdg_;
    in.ref_yaw = a_.reals(kPosini)[kBodyLocationWords * (ib_ - 1) + 5];
    in.sel17 = sel17;
    in.sel28 = sel28;
    in.method17 = method(kDriftResponse);
    in.method28 = method(kDriftDampingResponse);
    in.it = c_.it;
    in.isub = channel_isub();
    in.dt = c_.dt;
    in.dtsub = dtsub_;
    in.rb = c_.rb;
    in.heads = c_.heads ? c_.heads + kHeadingTables * (ib_ - 1) : nullptr;
    in.store = c_.store_flag;
    int32_t label = 1700;
    if (sel17 >= 1) {
      double damping[6];
      drift_force_step(in, f_, damping, label, lpu_, ierr_);
      if (failed(label)) return false;
      if (print4()) dump_heading("Force Drift", lpu_);
      book(f_, kDriftSlot, kOtherColumn, "F-Drif");
      book(damping, kDriftDampingSlot, kOtherColumn, "F-Damp");
    }
    if (second) {
      label = 1800;
      drift_damping_second_model(in, f_, label, lpu_, ierr_);
      if (failed(label)) return false;
      book(f_, kDriftDampingSlot, kOtherColumn, "F-DamN");
    }
    return true;
  }

  // Body 1's call sweeps the couplings of every body that lists any, whether or not the body
  // had coupling ends at set-up: a line end hooked onto a connection point during the run puts
  // the line on that body's list. Each coupling's values go to the channels of its set-up
  // position on the body; one that the body did not list at set-up has none. Each body then
  // takes what landed in its slot.
  bool couplings() {
    ForceRoutines& routines = force_routines();
    if (ib_ == 1) {
      keep_set_up_coupling_lists();
      for (int32_t b = 1; b <= nbody_; ++b) {
        const int32_t ncpl = a_.body(b)[kAttachedCouplings];
        if (ncpl <= 0) continue;
        if (!routines.focpl)
          return missing("FOCPL", "coupling forces", 2100, b);
        for (int32_t k = 1; k <= ncpl; ++k) {
          CouplingForceResult r;
          routines.focpl(b, k, c_.kind_store, c_.nfkind, r, lpu_, ierr_);
          if (failed(2100)) return false;
          if (print4()) print_coupling(b, r);
          const int32_t e = set_up_position(b, k);
          if (e <= 0) continue;
          // Codes 10e to 10e + 6: the total force, the global and the body-axis components;
          // a fender's 10e + 7 and 10e + 8 its normal and friction force (result words 11, 12).
          const int32_t n = coupling_element_channels(r.type);
          int32_t codes[9];
          float values[9];
          for (int32_t i = 0; i < n; ++i) {
            codes[i] = 10 * e + i;
            values[i] = r.values[i < 7 ? i : i + 3];
          }
          if (!store(values, n, codes, kCouplingResponse, 2190, b)) return false;
          if (r.winch || r.compensator) {
            const int32_t equipment[4] = {
                coupling_equipment_code(e, kWinchPaidOutChannel),
                coupling_equipment_code(e, kWinchSpeedChannel),
                coupling_equipment_code(e, kCompensatorStrokeChannel),
                coupling_equipment_code(e, kCompensatorForceChannel)};
            if (!store(r.equipment, 4, equipment, kCouplingResponse, 2191, b)) return false;
          }
        }
      }
    }
    const int32_t n = force_components(c_.dof_code, ib_);
    add(col(kOtherColumn), slot(kCouplingSlot), n);
    if (selection(kCouplingResponse) == kSelected) {
      float v[6] = {};
      to_single(v, slot(kCouplingSlot), n);
      if (!store(v, 6, kComponents16, kCouplingResponse, 2197)) return false;
    }
    if (print4()) dump_force("F-Cpl ", slot(kCouplingSlot), lpu_);
    return true;
  }

  // The bodies' lists of couplings as the first sum of the run (on this work space) finds them,
  // before any line end can have been hooked or unhooked.
  void keep_set_up_coupling_lists() {
    SetUpCouplingLists& l = st_.couplings;
    if (l.ws == c_.ws && l.ipdms == c_.ipdms) return;
    l.ws = c_.ws;
    l.ipdms = c_.ipdms;
    l.first.assign(1, 0);
    l.numbers.clear();
    const int32_t base = a_.key().coupling_base();
    for (int32_t b = 1; b <= nbody_; ++b) {
      const auto body = a_.body(b);
      for (int32_t e = 1; e <= body[kAttachedCouplings]; ++e)
        l.numbers.push_back(body.word(base + e));
      l.first.push_back(static_cast<int32_t>(l.numbers.size()));
    }
  }

  // The set-up position on body b of the coupling now listed k-th there, 0 if it had none. A
  // coupling listed more than once on the body (both ends on it) matches its listings in order.
  int32_t set_up_position(int32_t b, int32_t k) const {
    const SetUpCouplingLists& l = st_.couplings;
    if (b >= static_cast<int32_t>(l.first.size())) return 0;
    const auto body = a_.body(b);
    const int32_t base = a_.key().coupling_base();
    const int32_t number = body.word(base + k);
    int32_t earlier = 0;
    for (int32_t j = 1; j < k; ++j)
      if (body.word(base + j) == number) ++earlier;
    for (int32_t e = l.first[b - 1]; e < l.first[b]; ++e) {
      if (l.numbers[e] != number) continue;
      if (earlier-- == 0) return e - l.first[b - 1] + 1;
    }
    return 0;
  }

  bool specified() {
    const int32_t count = a_.body(ib_)[kSpecForceCount];
    if (selection(kSpecifiedResponse) != kSelected || count <= 0) return true;
    double* sum = slot(kSpecifiedSlot);
    for (int32_t k = 1; k <= count; ++k) {
      float scalar = 0;
      specified_force_of_body(c_.ws, c_.ipdms, ib_, k, c_.time, gamma(), kTimeDomainStage, f_,
                              scalar, lpu_, ierr_);
      if (failed(2400)) return false;
      const int32_t code = requested_component(kSpecifiedResponse, k);
      if (code >= 0 && !store(&scalar, 1, &code, kSpecifiedResponse, 2460)) return false;
      add(col(kOtherColumn), f_);
      add(sum, f_);
      if (print4()) dump_force("F-Spes", f_, lpu_);
    }
    return true;
  }

  // The k-th requested component number of response kind `kind` for this body, -1 if none.
  int32_t requested_component(int32_t kind, int32_t k) const {
    if (!c_.rb.directory || !c_.rb.components) return -1;
    const int32_t* pair = c_.rb.directory + 2 * (static_cast<int64_t>(c_.rb.width) * (ib_ - 1) +
                                                 kind - 1);
    return k <= pair[0] ? c_.rb.components[pair[1] + k - 2] : -1;
  }

  bool external() {
    const int32_t count = a_.body(ib_)[kExtForceCount];
    if (selection(kExternalResponse) < kSelected || count <= 0) return true;
    const int32_t n = force_components(c_.dof_code, ib_);
    float running[6] = {};
    const SideForceLinks& links = side_force_links();
    ExternalForceCall call;
    call.ibdy = ib_;
    call.stage = kTimeDomainStage;
    call.dt = c_.dt;
    call.dtsub = dtsub_;
    call.it = c_.it;
    call.isub = c_.isub;
    call.istep = c_.istep;
    call.nsteps = run_parameters().number_simulation_steps;
    call.rb = c_.rb;
    call.hla_active = links.hla_active;
    call.forced_export = links.forced_export;
    call.gamma = gamma();
    call.lpu = lpu_;
    for (int32_t k = 1; k <= count; ++k) {
      float record[10] = {};
      std::fill(vv_, vv_ + 6, 0.0f);
      external_force_of_body(call, c_.ws, c_.ipdms, k, f_, record, ierr_);
      if (failed(2500)) return false;
      add(col(kOtherColumn), f_, n);
      for (int32_t i = 0; i < n; ++i) {
        running[i] += static_cast<float>(f_[i]);
        vv_[i] = static_cast<float>(f_[i]);
      }
      for (int32_t i = 0; i < 6; ++i) slot(kExternalSlot)[i] = running[i];
      if (print4()) dump_force("F-Ext ", vv_, lpu_);
      int32_t codes[10];
      for (int32_t i = 0; i < 10; ++i) codes[i] = 10 * k + i;
      if (!store(record, 10, codes, kExternalResponse, 2580)) return false;
    }
    return store(running, 6, kComponents16, kExternalResponse, 2590);
  }

  bool positioning() {
    if (has_positioning(a_.body(ib_))) {
      ForceRoutines& routines = force_routines();
      if (!routines.foposi)
        return missing("FOPOSI", "positioning forces", 2000);
      float thr[6] = {};
      routines.foposi(ib_, f_, thr, lpu_, ierr_);
      if (failed(2000)) return false;
      for (int32_t i = 0; i < 6; ++i) {
        slot(kPositioningSlot)[i] = f_[i] - thr[i];
        slot(kThrusterSlot)[i] = thr[i];
      }
      add(col(kOtherColumn), f_);
      if (print4()) dump_force("F-Posi", f_, lpu_);
    }
    if (a_.status(ib_).word(kGeneralLineStatusWord) == 1 && c_.general_line_force) {
      for (int32_t i = 0; i < 6; ++i) f_[i] = c_.general_line_force[6 * (ib_ - 1) + i];
      book(f_, kGeneralLineSlot, kOtherColumn, "F-Gnli");
      if (!store_general_lines()) return false;
    }
    return true;
  }

  // The general lines' force on the body as stored: the sum of them all (components 1 to 6,
  // body axes, about the body origin) and, for the body's line ends in the order of their
  // attachment records, each end's resultant (10 e), its global components (10 e + 1 to 3)
  // and its body-axis components (10 e + 4 to 6).
  bool store_general_lines() {
    if (selection(kGeneralLineResponse) != kSelected) return true;
    to_single(vv_, f_);
    if (!store(vv_, 6, kComponents16, kGeneralLineResponse, 2030)) return false;
    const auto body = a_.body(ib_);
    const int32_t ends = body[kGeneralLineEnds];
    if (ends <= 0) return true;
    const float* first = a_.reals(kGeneralLineForceArray) +
                         (int64_t{body[kGeneralLineBlock]} - 1) * kAttachmentForceWords;
    constexpr int32_t kStoredWords = kAfPoint - kAfTotal;  // the resultant and six components
    for (int32_t e = 1; e <= ends; ++e) {
      float values[kStoredWords];
      int32_t codes[kStoredWords];
      const float* af = first + int64_t{e - 1} * kAttachmentForceWords;
      for (int32_t i = 0; i < kStoredWords; ++i) {
        values[i] = af[kAfTotal - 1 + i];
        codes[i] = 10 * e + i;
      }
      // A dynamic general line's end that hands the body the line's force over the step ahead
      // stores the line's own tension as its resultant.
      dynamic_general_line_end_tension(body[kGeneralLineBlock] + e - 1, values[0]);
      if (!store(values, kStoredWords, codes, kGeneralLineResponse, 2040)) return false;
    }
    return true;
  }

  // The small body with the wave kinematics and elevation at the body (its own series, or the
  // diffracted-wave point of its application entry), ramped.
  bool small_bodies() {
    if (selection(kSmallBodyResponse) != kSelected || !has_small_body(a_.status(ib_)))
      return true;
    if (!c_.mass_matrix || c_.ipdms[kRsml - 1] < 1)
      return missing("small-body tables", "small-body forces", 1900);
    const auto body = a_.body(ib_);
    float kin[6] = {}, eta = 0.0f;
    int32_t owner = ib_, point = -1;
    const int32_t* app = optional_ints(kApplicationArray);
    if (app && body[kApplicationStart] > 0) {
      const int32_t* entry = app + (body[kApplicationStart] - 1);
      owner = entry[kAppBodyIndex - 1];
      point = entry[kAppPointNumbers - 1];
    }
    const auto fetch = [&](float* v, int32_t n, int32_t first, int32_t kind) {
      int32_t codes[6];
      for (int32_t i = 0; i < n; ++i) codes[i] = first + i;
      EXCHANGE_RESULT_VALUES(kResultFetch, v, n, codes, kind, owner, c_.it, c_.rb.rows,
                             c_.rb.directory, c_.rb.components, c_.rb.width, c_.rb.buffer, lpu_,
                             ierr_);
      return !failed(1920);
    };
    if (selection(kWaveKinematicsResponse) >= 1 &&
        !fetch(kin, 6, point < 0 ? 1 : 10 * point + 1,
               point < 0 ? kWaveKinematicsResponse : kDiffractedWaveResponse))
      return false;
    if (selection(kWaveElevationResponse) >= 1 &&
        !fetch(&eta, 1, point < 0 ? 0 : 10 * point + 7,
               point < 0 ? kWaveElevationResponse : kDiffractedWaveResponse))
      return false;
    if (point < 0 && !pregenerated_depth_holds()) return false;
    for (float& v : kin) v *= fact_;
    eta *= fact_;
    double other[3], fs[3], buoyancy = 0;
    for (int32_t i = 0; i < 3; ++i) other[i] = c_.force[i] + c_.force[6 + i] + c_.force[12 + i];
    // The soil may stop the body: FOSMLB is the one force routine that writes its state.
    const SmallBodyTable<float> sb = small_body(a_.status(ib_), body, a_.reals(kRsml));
    FOSMLB(a_.key()[kIcusta], eta, sb, const_cast<double*>(state()), kin, kin + 3,
           a_.constants()[0], a_.constants()[1], static_cast<float>(dtsub_), c_.time, c_.iter,
           mass_model(), fs, buoyancy, other, lpu_,
           ierr_);
    if (failed(1900)) return false;
    double up[3] = {0.0, 0.0, buoyancy};
    ROTATE_VEC_T_D(up, gamma());
    for (int32_t i = 0; i < 6; ++i) f_[i] = i < 3 ? fs[i] : 0.0;
    for (int32_t i = 0; i < 3; ++i) {
      col(kRestoringColumn)[i] += up[i];
      col(kFlowColumn)[i] += fs[i];
      vv_[i] = static_cast<float>(fs[i] + up[i]);
    }
    copy6(slot(kSmallBodySlot), f_);
    if (print4()) {
      dump_force("F-Smlb", f_, lpu_);
      const double g6[6] = {up[0], up[1], up[2], 0, 0, 0};
      dump_force("F-S_gr", g6, lpu_);
    }
    return store(vv_, 3, kComponents16, kSmallBodyResponse, 1930);
  }

  // Particle motions pregenerated at the body's start position (its depth, or the mean level
  // above it) stand for it only near that depth: a body that leaves the band ends the run,
  // named with its depths, rather than take another depth's motions.
  bool pregenerated_depth_holds() {
    const int32_t kind = selection(kWaveKinematicsResponse);
    if (kind != kPregeneratedChannel && kind != kPregeneratedAndResult) return true;
    if (st_.band_ws != c_.ws) {
      st_.band_ws = c_.ws;
      st_.band = pregenerated_depth_band(c_.ws, c_.ipdms, lpu_);
    }
    const double z0 = std::min<double>(a_.reals(kPosini)[kBodyLocationWords * (ib_ - 1) + 2], 0.0);
    const double z = std::min(state()[2], 0.0);
    if (!(st_.band > 0.0f) || std::fabs(z - z0) <= st_.band) return true;
    char id[8];
    int32_t st = 0;
    NS_GET_ID(ib_, FStr(id, 8), sysfil::kBodyNamespace, st);
    fio::blank(lpu_);
    fio::Rec r;
    r.A(" *** ERROR, SMALL BODY ").A(FCStr(id, 8).trimmed()).A(" HAS LEFT THE DEPTH OF ITS")
        .A(" PREGENERATED WAVE PARTICLE MOTION");
    fio::put(lpu_, r);
    r.clear().A("     PREGENERATED AT Z =").F(static_cast<float>(z0), 10, 2).A(" +-")
        .F(st_.band, 8, 2).A(", NOW AT Z =").F(static_cast<float>(z), 10, 2).A(" AT T =")
        .F(static_cast<float>(c_.time), 10, 2);
    fio::put(lpu_, r);
    fio::put(lpu_, "     USE WAVE METHOD 4 (COSINE SERIES), OR 3 WITH THE PARTICLE MOTION CALCULATED");
    fio::put(lpu_, "     IN THE TIME DOMAIN (opt_sb_wave_part_motion 2), WHICH FOLLOW THE BODY'S DEPTH");
    ierr_ = -1;
    return !failed(1910);
  }

  bool kinematic() {
    if (!c_.dof_code || c_.dof_code[ib_ - 1] != kKinematicCode) return true;
    if (!c_.mass_matrix) return missing("mass matrices", "kinematic forces", 2600);
    const auto body = a_.body(ib_);
    const int32_t option = body[kAddedMassKind];
    // The heading-frame matrix of option 2 in the block layout KINFOR reads.
    float amsep[36] = {};
    if (option > 0) added_mass_into_blocks(a_.table(kAmas, body[kAddedMassStart]), amsep);
    KINFOR(1, a_.status(ib_)[kQuadCurrentStatus] > 0 ? 1 : 0, a_.key()[kIcusta], option,
           mass_model(), amsep, gamma(), state(),
           velloc(), gamini(), c_.time, f_, ib_, lpu_, ierr_);
    if (failed(2600)) return false;
    book(f_, kKinematicSlot, kFlowColumn, "FORKIN");
    return true;
  }

  bool total() {
    double tot[6];
    for (int32_t i = 0; i < 6; ++i) tot[i] = c_.force[i] + c_.force[6 + i] + c_.force[12 + i];
    if (storing()) {
      copy6(slot(c_.nfkind), tot);
      if (!store6(tot, kTotalForceResponse, 3000)) return false;
    }
    if (level_ >= 1) {
      float t[6];
      to_single(t, tot);
      dump_force("F-Tot ", t, lpu_);
    }
    return true;
  }

  const DynamicForceCall& c_;
  DynamicSumState& st_;
  float fact_ = 1.0f;
  double dtsub_ = 0;
  float vv_[6] = {};
  float vhdg_[6] = {};
};

}  // namespace

void forget_set_up_coupling_lists() { rt().state<DynamicSumState>().couplings = {}; }

void FORES(const DynamicForceCall& c, int32_t& ierr) {
  ierr = 0;
  DynamicSum(c, ierr).run();
}

}  // namespace vork
