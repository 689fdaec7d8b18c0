// The static analysis driver, the equilibrium iteration with its acceptance test and critical
// damping, and the least form of closing the user force libraries.
#include "dynamics/static_analysis.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>
#include <vector>

#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "dynamics/body_state.h"
#include "dynamics/eigenvalues.h"
#include "dynamics/equation_system.h"
#include "dynamics/mass_model.h"
#include "dynamics/mooring_optimisation.h"
#include "dynamics/euler_step.h"
#include "dynamics/static_force_evaluation.h"
#include "forces/coupling_laws.h"
#include "forces/module/force_module.h"
#include "forces/static_dp.h"
#include "forces/user_libraries.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/dynlib/user_library_table.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {

namespace {

// Arrays of the analyses beside those of the body motion and the equation system.
enum AnalysisArray : int32_t {
  kCriticalDampingArray = 86,
  kEigenScratchArray = 100,
  kForceRecordArray = 677,
  kOptimisationScratchArray = 672,  // the force work, lent to the mooring optimisation
};
constexpr int32_t kForceRecordWords = 18;       // array 677, per body
constexpr int32_t kForceRecordPositions = 13;   // words 13-18 the current positions
constexpr int32_t kPositionRecordOn = 1;        // IKEY(87)
// The moment coupling's stored history (real record words) reset after an iteration.
constexpr MomentReal kMomentHistoryWords[3] = {kMomentRateBeforeLast, kMomentRateLast, kMomentTime};
constexpr int32_t kLastReportedStep = 131072;   // 2**17

// Ranges of the parameters: every positive normal single, and 1 to 10,000,000 steps.
constexpr float kSmallestNormal = 1.1754944e-38f, kLargestSingle = 3.4028235e+38f;
constexpr float kMaxStepsRange = 1.0e7f;

using Slots = WorkspaceArrays;

int32_t level_of(const TestPrintTable& tp, FCStr name, int32_t lpu) {
  if (tp.nrpri <= 0) return 0;
  int32_t s = 0;
  return IPRINT(tp.nrpri, tp.names, tp.levels, name, lpu, s);
}

// What survives from call to call: the driver's preparation mark, the parameters last answered
// and the derived tolerances, the error maxima and the running indication.
struct EquilibriumState {
  bool prepared = false;
  EquilibriumParameters parameters;
  EquilibriumTolerances tolerances;
  float err1 = 0, err2 = 0;
  bool running = false;
};
EquilibriumState& equilibrium_state() { return rt().state<EquilibriumState>(); }

// Whether a user routine is loaded that may read the force module's copies of the system and
// body data (STOR_SYSINFO, STOR_BODYDATA): a library slot holding a routine, or a coupling
// routine registered in the process.
bool user_routines_loaded() {
  for (const UserLibrarySlot& slot : user_library_table().slots)
    if (slot.in_use()) return true;
  for (const CpexfoRoutine r : user_coupling_libraries().cpexfo)
    if (r != nullptr) return true;
  return false;
}

// Sets the running indication for the duration of the stepping, on every return path; without
// user routines the sweeps make no copies of the body data meanwhile.
class RunningIndication {
 public:
  explicit RunningIndication(bool user_routines) {
    equilibrium_state().running = true;
    static_body_copies().made = user_routines;
  }
  ~RunningIndication() {
    equilibrium_state().running = false;
    static_body_copies().made = true;
  }
  RunningIndication(const RunningIndication&) = delete;
  RunningIndication& operator=(const RunningIndication&) = delete;
};

// One parameter asked as a block of one. Status 10 (nothing new) keeps the value.
bool ask_one(DialogueArgs& d, FCStr description, bool integer, float& real, int32_t& whole,
             int32_t& ierr) {
  const float range[2] = {kSmallestNormal, integer ? kMaxStepsRange : kLargestSingle};
  const float int_range[2] = {1.0f, kMaxStepsRange};
  int32_t status = 0;
  const FCStr descriptions[1] = {description};
  ASK_PARAMETERS(d.ifile, d.iresu, d.pair, "", 1, integer ? "I" : "R", descriptions,
                 integer ? int_range : range, &real, &whole, nullptr, status);
  if (status < 0) {
    ierr = status;
    return false;
  }
  return true;
}

// The parameters of the iteration: asked one at a time, or those of CALC_EQ in a batch run.
bool equilibrium_parameters(DialogueArgs& d, EquilibriumParameters& p, int32_t lpu,
                            int32_t& ierr) {
  if (BatchModeFlag()) {
    const BatchCommandBlock& b = batch_command_block();
    p.natural_period = b.natural_period;
    p.position_tolerance = b.position_tolerance;
    p.direction_tolerance = b.direction_tolerance;
    p.time_increment = b.time_increment;
    p.max_steps = b.max_steps;
    p.critical_damping = b.critical_damping == 1;
    // Held to the ranges the questions allow: a period or increment of 0 has no tolerances.
    const float values[4] = {p.natural_period, p.position_tolerance, p.direction_tolerance,
                             p.time_increment};
    bool valid = p.max_steps >= 1 && p.max_steps <= kMaxStepsRange;
    for (float v : values) valid = valid && v >= kSmallestNormal && v <= kLargestSingle;
    if (!valid) {
      fio::Rec r;
      r.A(" *** ERROR, EQUILIBRIUM PARAMETERS OUT OF RANGE:");
      for (float v : values) r.E(v, 13, 5);
      r.I(p.max_steps, 10);
      fio::put(lpu, r);
    }
    return !traced_error_exit(!valid, "EQUINT", 100, lpu, ierr);
  }
  float* reals[4] = {&p.natural_period, &p.position_tolerance, &p.direction_tolerance,
                     &p.time_increment};
  static constexpr const char* kTexts[5] = {
      "Typical maximum natural period      ", "Position tolerance (L)              ",
      "Direction tolerance (DEG)           ", "Time increment                      ",
      "Maximum number of time steps        "};
  int32_t unused = 0;
  for (int32_t i = 0; i < 4; ++i) {
    if (!ask_one(d, FCStr(kTexts[i], 36), false, *reals[i], unused, ierr))
      return !traced_error_exit(true, "EQUINT", 100, lpu, ierr);
  }
  float unused_real = 0;
  if (!ask_one(d, FCStr(kTexts[4], 36), true, unused_real, p.max_steps, ierr))
    return !traced_error_exit(true, "EQUINT", 100, lpu, ierr);
  int32_t deflt = 1, answer = 1, status = 0;
  YESNO(d.ifile, d.iresu, d.pair, "Add critical damping ?", deflt, answer, status);
  if (status < 0) return !traced_error_exit(true, "EQUINT", 900, lpu, ierr);
  p.critical_damping = answer == 1;
  return true;
}

// The per-call work storage of EQUINT.
struct EquintWork {
  std::vector<int32_t> free_dofs, eliminated;
  std::vector<float> positions;
  std::vector<double> state, accglb, velloc;
  // The positions of the last evaluation that passed and of the present one, and the global
  // accelerations of the last one that passed (6 per body): the stiffness the steps meet.
  std::vector<double> last_positions, positions_now, last_accelerations;
};

bool allocate_work(EquintWork& w, int32_t nbody, int32_t lpu, int32_t& ierr) {
  struct Part {
    int32_t label;
    void (*size)(EquintWork&, size_t);
  };
  static constexpr Part kParts[] = {
      {1000, [](EquintWork& x, size_t n) { x.free_dofs.assign(n, 0); }},
      {1001, [](EquintWork& x, size_t n) { x.eliminated.assign(6 * n, 0); }},
      {1002, [](EquintWork& x, size_t n) { x.positions.assign(6 * n, 0.0f); }},
      {1004, [](EquintWork& x, size_t n) { x.state.assign(kStateWords * n, 0.0); }},
      {1005, [](EquintWork& x, size_t n) { x.accglb.assign(6 * n, 0.0); }},
      {1006, [](EquintWork& x, size_t n) {
         x.velloc.assign(6 * n, 0.0);
         x.last_positions.assign(6 * n, 0.0);
         x.positions_now.assign(6 * n, 0.0);
         x.last_accelerations.assign(6 * n, 0.0);
       }},
  };
  for (const Part& part : kParts) {
    try {
      part.size(w, static_cast<size_t>(std::max(nbody, 1)));
    } catch (const std::bad_alloc&) {
      fio::put(lpu, fio::Rec().A("Error in array allocation: ISTAT = ").I(1, 6));
      fio::put(lpu, fio::Rec().A("LAB = ").I(part.label, 6));
      return !traced_error_exit(true, "EQUINT", part.label, lpu, ierr);
    }
  }
  return true;
}

// Free DOFs per body from its type, and the elimination flags from its eliminated-DOF list.
void dof_flags(const Slots& s, int32_t nbody, EquintWork& w) {
  const KeyData<int32_t> key = s.key();
  const int32_t* elim = s.ints(kMoelim);
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    const int32_t type = BodyKeyRecord<const int32_t>(s.ints(kIkbdy), key[kNikbdy], ib)[kBodyType];
    w.free_dofs[ib - 1] = type == kMotionInputBody ? 0 : type == kSmallVolumeBody ? 3 : 6;
    const int32_t* list = elim + kEliminationWords * (ib - 1);
    for (int32_t k = 1; k <= std::min(list[0], 6); ++k) {
      const int32_t dof = list[k];
      if (dof >= 1 && dof <= 6) body_dofs(w.eliminated.data(), ib)[dof - 1] = 1;
    }
  }
}

}  // namespace

bool error_measures(const double* velloc, const double* accloc, int32_t nbody,
                    const EquilibriumTolerances& t, bool full, float& err1, float& err2) {
  const auto term = [&](int32_t i, float velocity, float acceleration) {
    return std::fabs(static_cast<float>(velloc[i])) / velocity +
           std::fabs(static_cast<float>(accloc[i])) / acceleration;
  };
  err1 = err2 = 0.0f;
  for (int32_t i = 0; i < 6 * nbody; i += 6) {
    for (int32_t j = i; j < i + 3; ++j)
      err1 = std::max(err1, term(j, t.velocity_translation, t.acceleration_translation));
    for (int32_t j = i + 3; j < i + 6; ++j)
      err2 = std::max(err2, term(j, t.velocity_rotation, t.acceleration_rotation));
    if (!full && !equilibrium_candidate(err1, err2)) return false;
  }
  return equilibrium_candidate(err1, err2);
}

namespace {

// The moment couplings forget the history of their integrated quantity.
void reset_moment_couplings(const Slots& s) {
  const KeyData<int32_t> key = s.key();
  const int32_t ncpl = key[kNcpl];
  if (ncpl <= 0 || !s.present(kKcpl) || !s.present(kRcpl)) return;
  const int32_t words = key[kNikcpl] > 0 ? key[kNikcpl] : kCouplingRecordWords;
  const int32_t* records = s.ints(kKcpl);
  double* reals = s.doubles(kRcpl);
  for (int32_t k = 0; k < ncpl; ++k) {
    const int32_t* rec = records + static_cast<int64_t>(words) * k;
    if (rec[kCouplingType - 1] != kMomentCoupling) continue;
    for (int32_t w : kMomentHistoryWords) reals[rec[kCouplingDataStart - 1] - 1 + w - 1] = 0.0;
  }
}

void write_framed(FCStr text, int32_t lut, int32_t lpu, bool terminal) {
  const std::string frame(text.len(), '-');
  if (terminal) {
    WRITE_BLANK_LINES(1, lut);
    WRITE_TEXT_LINE(text, lut);
  }
  WRITE_BLANK_LINES(3, lpu);
  WRITE_TEXT_LINE(frame, lpu);
  WRITE_TEXT_LINE(text, lpu);
  WRITE_TEXT_LINE(frame, lpu);
  WRITE_BLANK_LINES(1, lpu);
}

bool is_power_of_two(int32_t k) { return k > 0 && (k & (k - 1)) == 0; }

// The identifier of body ib, blanks when the namespace does not give it.
constexpr int32_t kBodyNamespace = 1;
FText<8> body_identifier(int32_t ib) {
  FText<8> id;
  int32_t st = 0;
  NS_GET_ID(ib, id.s(), kBodyNamespace, st);
  return st < 0 ? FText<8>() : id;
}

// A warning of the equilibrium iteration, after a blank line, on the print unit and (when
// asked) the terminal.
void say_after_iteration(std::initializer_list<const fio::Rec*> lines, int32_t lut, int32_t lpu,
                         bool terminal) {
  for (int32_t unit : {lpu, terminal ? lut : -1}) {
    if (unit < 0) continue;
    WRITE_BLANK_LINES(1, unit);
    for (const fio::Rec* r : lines) fio::put(unit, *r);
  }
}

// After the last force sweep of the iteration (at an equilibrium found, the check at rest at the
// static positions that the statics print and write): the cut of a DP body's total thrust to
// THRMAX said on the print unit (and the terminal when asked); false, with the warning there,
// when a DP-held body's thrusters fell short of its demand.
bool dp_demand_delivered(int32_t lut, int32_t lpu, bool terminal) {
  const StaticDpShortfall& sf = static_dp_shortfall();
  if (sf.cut_bodies > 0) {
    fio::Rec head;
    head.A(" *** WARNING, THRUST ALLOCATION: THE TOTAL THRUST OF BODY").I(sf.cut_ib, 4).X(1)
        .A(body_identifier(sf.cut_ib).cs().view(), 8).E(sf.cut_total, 11, 3)
        .A(" EXCEEDS THRMAX").E(sf.cut_limit, 11, 3);
    fio::Rec scaled;
    scaled.A("     THE THRUSTERS ARE SCALED TOGETHER TO THRMAX AT THE END OF THE SEARCH");
    fio::Rec count;
    count.A("     BODIES CUT TO THRMAX:").I(sf.cut_bodies, 4);
    say_after_iteration({&head, &scaled, &count}, lut, lpu, terminal);
  }
  if (sf.bodies == 0) return true;
  fio::Rec head;
  head.A(" *** WARNING, THE THRUSTERS OF BODY").I(sf.ib, 4)
      .A(" CANNOT DELIVER THE DEMANDED DP FORCE");
  fio::Rec demand;
  demand.A("     DEMANDED  FX, FY, MZ:");
  for (float v : sf.demand) demand.E(v, 13, 5);
  fio::Rec delivered;
  delivered.A("     DELIVERED FX, FY, MZ:");
  for (float v : sf.delivered) delivered.E(v, 13, 5);
  fio::Rec count;
  count.A("     BODIES SHORT OF THEIR DP DEMAND:").I(sf.bodies, 4);
  say_after_iteration({&head, &demand, &delivered, &count}, lut, lpu, terminal);
  return false;
}

// The body positions of the state (6 per body) into `out`.
void copy_positions(const double* state, int32_t nbody, double* out) {
  for (int32_t ib = 0; ib < nbody; ++ib)
    std::copy_n(state + kStateWords * ib, 6, out + 6 * ib);
}

// The squared circular frequency [1/T**2] of the motion between two evaluations: the quotient
// -da.dx / dx.dx over the free, non-eliminated DOFs, which the stiffest mode excited dominates
// once it grows. 0 when the bodies did not move or the forces did not stiffen against them.
double stiffness_met(const EquintWork& w, const double* accglb, int32_t nbody) {
  VORK_CHECK(w.positions_now.size() >= 6 * static_cast<std::size_t>(nbody), "stiffness_met",
             "nbody", nbody);
  double work = 0.0, travel = 0.0;
  for (int32_t ib = 0; ib < nbody; ++ib) {
    for (int32_t j = 0; j < w.free_dofs[ib]; ++j) {
      const int32_t i = 6 * ib + j;
      if (w.eliminated[i] == 1) continue;
      const double dx = w.positions_now[i] - w.last_positions[i];
      work += (accglb[i] - w.last_accelerations[i]) * dx;
      travel += dx * dx;
    }
  }
  return travel > 0.0 && work < 0.0 ? -work / travel : 0.0;
}

// The pseudo-time step after a divergence at step `dt`: the semi-implicit Euler step of a mode
// of circular frequency w is stable below w dt = 2, and the search starts again at w dt = 1 for
// the stiffest mode met, at most half the step that diverged. A trip at the first step, at rest
// in the static positions, met no mode: a rotation then takes the step whose guard limit
// 0.7 / dt**2 is twice its acceleration, a translation (1000 g whatever the step) none (0).
constexpr double kRestartFrequencyStep = 1.0;
constexpr int32_t kMostRestarts = 4;
double serving_step(double dt, double omega2, const OverflowGuard& g) {
  VORK_CHECK(dt > 0.0 && omega2 >= 0.0 && g.tripped, "serving_step", "dt", dt, "omega2", omega2);
  if (omega2 > 0.0) return std::min(kRestartFrequencyStep / std::sqrt(omega2), dt / 2.0);
  if (g.dof <= 3) return 0.0;
  const double a = std::fabs(g.acceleration);
  return std::isfinite(a) ? std::min(std::sqrt(kRotationLimitTimesDt2 / (2.0 * a)), dt / 2.0)
                          : 0.0;
}

// The couplings attached to body ib, by identifier, on one line after `lead`; nothing when the
// body has none.
void attached_couplings(const Slots& s, int32_t ib, std::string_view lead, int32_t unit) {
  const KeyData<int32_t> key = s.key();
  const BodyKeyRecord<const int32_t> body(s.ints(kIkbdy), key[kNikbdy], ib);
  const int32_t ncpl = body[kAttachedCouplings];
  if (ncpl <= 0) return;
  fio::Rec r;
  r.A(lead);
  for (int32_t j = 1; j <= ncpl; ++j) {
    FText<8> id;
    int32_t st = 0;
    NS_GET_ID(body.word(key.coupling_base() + j), id.s(), kCouplingNamespace, st);
    if (st < 0) return;
    r.X(1).A(id.cs().view(), 8);
  }
  fio::put(unit, r);
}

// The report of a divergence on `unit`: where the guard tripped, the period of the stiffest
// mode met and the step that serves it; `again` when the search starts again with that step.
void report_divergence(const Slots& s, int32_t k, double dt, double omega2, double next,
                       bool again, int32_t unit) {
  const OverflowGuard& g = overflow_guard();
  fio::blank(unit);
  fio::put(unit, fio::Rec()
                    .A(again ? " *** WARNING, THE EQUILIBRIUM SEARCH DIVERGED AT STEP"
                             : " *** ERROR, THE EQUILIBRIUM SEARCH DIVERGED AT STEP")
                    .I(k, 8).A(" WITH TIME INCREMENT").E(dt, 12, 4));
  fio::put(unit, fio::Rec().A("     BODY").I(g.body, 4).A("  DOF").I(g.dof, 2)
                    .A("  ACCELERATION").E(g.acceleration, 12, 4));
  if (omega2 > 0.0) {
    fio::put(unit, fio::Rec().A("     STIFFEST MODE MET: PERIOD")
                      .E(kTwoPiD / std::sqrt(omega2), 12, 4)
                      .A(", STABLE FOR TIME INCREMENTS BELOW").E(2.0 / std::sqrt(omega2), 12, 4));
  }
  attached_couplings(s, g.body, "     COUPLINGS ON THAT BODY:", unit);
  if (next <= 0.0) {
    fio::put(unit, "     NO TIME INCREMENT SERVES: THE FORCES AT THE STATIC POSITIONS ARE CLOSE"
                  " TO OVERFLOW");
    return;
  }
  fio::put(unit, fio::Rec().A(again ? "     THE SEARCH STARTS AGAIN FROM THE STATIC POSITIONS"
                                     " WITH TIME INCREMENT"
                                   : "     A TIME INCREMENT OF AT MOST")
                    .E(next, 12, 4).A(again ? "" : " WOULD SERVE"));
}

}  // namespace

EquilibriumTolerances equilibrium_tolerances(const EquilibriumParameters& p) {
  const float pi = DEG_TO_RAD(180.0f);
  const float omega = 2.0f * pi / p.natural_period;
  const float direction = DEG_TO_RAD(p.direction_tolerance);
  EquilibriumTolerances t;
  t.velocity_translation = p.position_tolerance * omega;
  t.velocity_rotation = direction * omega;
  t.acceleration_translation = p.position_tolerance * omega * omega;
  t.acceleration_rotation = direction * omega * omega;
  return t;
}

bool equilibrium_running() { return equilibrium_state().running; }

void CRITICAL_DAMPING(int32_t nbody, const float* mass_models, float omega, float* damping,
                      int32_t /*lpu*/, int32_t& /*ierr*/) {
  for (int32_t ib = 0; ib < nbody; ++ib) {
    const float* m = body_mass_model(mass_models, ib + 1);
    for (int32_t j = 0; j < 6; ++j) {
      const int32_t d = mass_block_word(j, j);
      damping[6 * ib + j] = 2.0f * omega * (m[d] + m[kAddedMassWord - 1 + d]);
    }
  }
}

void ACCEPT_EQ(int32_t* ws, int32_t* ipdms, double dt, const EquilibriumTolerances& tol,
               const int32_t* free_dofs, const int32_t* eliminated, float* save_positions,
               double* save_state, double* save_accglb, double* save_velloc, bool& accepted,
               const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("ACCEPT_EQ", level_of(tp, "ACCEPT", lpu), lpu);
  const Slots s{ws, ipdms};
  const int32_t nbody = s.key()[kNbdy];
  double* accglb = s.doubles(kAccglbArray);
  double* state = s.doubles(kStateArray);
  double* velloc = s.doubles(kVellocArray);
  float* positions = s.reals(kPosini);
  accepted = true;
  std::copy_n(accglb, 6 * nbody, save_accglb);
  std::fill_n(accglb, 6 * nbody, 0.0);
  std::copy_n(state, kStateWords * nbody, save_state);
  for (int32_t ib = 0; ib < nbody; ++ib) std::fill_n(state + kStateWords * ib + 6, 6, 0.0);
  std::copy_n(velloc, 6 * nbody, save_velloc);
  std::fill_n(velloc, 6 * nbody, 0.0);
  std::copy_n(positions, 6 * nbody, save_positions);
  int32_t istore = 0;
  constexpr int32_t kFirstCall = 1, kNoCommitIteration = 1;
  GLBACC(kStaticForceModule, istore, kFirstCall, ws, ipdms, 0.0, 1, dt, kNoCommitIteration, 1, 1,
         1, tp, lpu, ierr);
  if (traced_error_exit(ierr < 0, "ACCEPT_EQ", 1000, lpu, ierr)) return;
  const double* accloc = s.doubles(kAcclocArray);
  for (int32_t ib = 0; ib < nbody && accepted; ++ib) {
    for (int32_t j = 0; j < free_dofs[ib]; ++j) {
      if (eliminated[6 * ib + j] == 1) continue;
      const float limit = j < 3 ? tol.acceleration_translation : tol.acceleration_rotation;
      if (!acceleration_accepted(accloc[6 * ib + j], limit)) {
        accepted = false;
        break;
      }
    }
  }
  std::copy_n(save_accglb, 6 * nbody, accglb);
  std::copy_n(save_state, kStateWords * nbody, state);
  std::copy_n(save_velloc, 6 * nbody, velloc);
  std::copy_n(save_positions, 6 * nbody, positions);
}

void EQUINT(int32_t* ws, int32_t* ipdms, DialogueArgs& dialogue, int32_t lut,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("EQUINT", level_of(tp, "EQUINT", lpu), lpu);
  const Slots s{ws, ipdms};
  const KeyData<int32_t> key = s.key();
  const int32_t nbody = key[kNbdy];
  EquilibriumState& st = equilibrium_state();
  EquintWork w;
  if (!allocate_work(w, nbody, lpu, ierr)) return;
  const bool batch = BatchModeFlag();
  const bool position_record = key[kSecondOrderFlag] == kPositionRecordOn;
  if (batch) batch_command_block().equilibrium_found = false;

  EquilibriumParameters& p = st.parameters;
  if (!equilibrium_parameters(dialogue, p, lpu, ierr)) return;
  st.tolerances = equilibrium_tolerances(p);
  const float omega = 2.0f * DEG_TO_RAD(180.0f) / p.natural_period;
  float* damping = s.reals(kCriticalDampingArray);
  if (p.critical_damping) {
    CRITICAL_DAMPING(nbody, s.reals(kMassModelArray), omega, damping, lpu, ierr);
  } else {
    std::fill_n(damping, 6 * nbody, 0.0f);
  }
  dof_flags(s, nbody, w);

  double dt = p.time_increment;
  const float* constants = s.reals(kConstantArray);
  const int32_t* idofcl = s.ints(kMotmod);
  const double* velloc = s.doubles(kVellocArray);
  const double* accloc = s.doubles(kAcclocArray);
  const double* state = s.doubles(kStateArray);
  float* records = position_record ? single_view(ws, ipdms, kForceRecordArray) : nullptr;
  bool found = false;
  static_dp_shortfall() = StaticDpShortfall{};
  int32_t since_test = kAcceptanceInterval;
  // The force module's copies of the system data: made at every step while a user routine may
  // read them (a routine may change its library words); else once, as the first step made them,
  // and the body data that the sweeps would copy is read by nobody.
  const auto system_info = [&] {
    STOR_SYSINFO(ws, ws, ipdms, key[kNikbdy], s.ints(kIkbdy), kStaticForceModule, nbody,
                 p.max_steps, 1, static_cast<float>(dt), constants[0], constants[1],
                 constants[2], constants[3]);
  };
  const bool user_routines = user_routines_loaded();
  OverflowGuard& guard = overflow_guard();
  // A divergence is taken over by the search while it may start again with a smaller step.
  struct GuardRelease {
    OverflowGuard& g;
    ~GuardRelease() { g.deferred = false; }
  } const release{guard};
  int32_t restarts = 0;
  {
    const RunningIndication running(user_routines);
    if (!user_routines && p.max_steps >= 1) system_info();
    guard.deferred = true;
    for (int32_t k = 1; k <= p.max_steps && !found; ++k) {
      fio::long_loop_step();
      ++since_test;
      copy_positions(state, nbody, w.positions_now.data());
      if (records) {
        for (int32_t ib = 0; ib < nbody; ++ib) {
          for (int32_t j = 0; j < 6; ++j)
            records[kForceRecordWords * ib + kForceRecordPositions - 1 + j] =
                static_cast<float>(state[kStateWords * ib + j]);
        }
      }
      if (user_routines) system_info();
      int32_t istore = 0;
      guard.tripped = false;
      EULMOD(ws, ipdms, 0.0, 1, k, 1, 1, dt, nbody, idofcl, istore, kStaticForceModule, tp, lpu,
             ierr);
      if (ierr < 0 && guard.tripped) {
        const double omega2 = k > 1 ? stiffness_met(w, s.doubles(kAccglbArray), nbody) : 0.0;
        const double next = serving_step(dt, omega2, guard);
        const bool again = guard.deferred && next > 0.0;
        for (int32_t unit : {lpu, batch ? -1 : lut})
          if (unit >= 0) report_divergence(s, k, dt, omega2, next, again, unit);
        if (!again) return void(traced_error_exit(true, "EQUINT", 2000, lpu, ierr));
        ierr = 0;
        dt = next;
        guard.deferred = ++restarts < kMostRestarts;
        static_positions_into_state(ws, ipdms, lpu, ierr);
        if (traced_error_exit(ierr < 0, "EQUINT", 2000, lpu, ierr)) return;
        if (!user_routines) system_info();
        since_test = kAcceptanceInterval;
        k = 0;
        continue;
      }
      if (traced_error_exit(ierr < 0, "EQUINT", 2000, lpu, ierr)) return;
      std::copy(w.positions_now.begin(), w.positions_now.end(), w.last_positions.begin());
      std::copy_n(s.doubles(kAccglbArray), 6 * nbody, w.last_accelerations.data());
      if (!batch && is_power_of_two(k) && k <= kLastReportedStep) {
        WRITE_BLANK_LINES(1, lut);
        fio::put(lut, fio::Rec().A("Step no. ").I(k, 6).A(" is completed"));
      }
      const bool candidate = error_measures(velloc, accloc, nbody, st.tolerances,
                                            k == p.max_steps, st.err1, st.err2);
      if (!acceptance_due(candidate, since_test, k, p.max_steps)) continue;
      since_test = 0;
      // At rest nothing is stepped: a trip there is the guard's to report.
      const bool deferring = guard.deferred;
      guard.deferred = false;
      ACCEPT_EQ(ws, ipdms, dt, st.tolerances, w.free_dofs.data(), w.eliminated.data(),
                w.positions.data(), w.state.data(), w.accglb.data(), w.velloc.data(), found, tp,
                lpu, ierr);
      guard.deferred = deferring;
      if (traced_error_exit(ierr < 0, "EQUINT", 2000, lpu, ierr)) return;
    }
  }
  // A DP-held body whose thrusters did not deliver its demand at the last state is not held
  // there: the balance found is no equilibrium of the system as described.
  if (!dp_demand_delivered(lut, lpu, !batch)) found = false;
  if (!found && !batch) {
    WRITE_BLANK_LINES(1, lut);
    ECHO_REAL_PARAM("Maximum relative position error", "ERR1", st.err1, 0, "", lut);
    ECHO_REAL_PARAM("Maximum relative heading error", "ERR2", st.err2, 0, "", lut);
  }
  reset_moment_couplings(s);
  write_framed(found ? FCStr("Equilibrium positions have been found")
                     : FCStr("Equilibrium positions have NOT been found"),
               lut, lpu, !batch);
  if (batch) batch_command_block().equilibrium_found = found;
}

void CLOSE_USER_LIBRARIES(int32_t /*lut*/, int32_t /*lpu*/, int32_t& ierr) {
  // Every slot the preparation loaded is closed; closing never fails and may be repeated.
  close_user_libraries(user_library_table());
  ierr = 0;
}

namespace {

// The eigenvalue analysis with its work storage carved from array 100: M, K (N x N), the
// eigenvalues (N), the eigenvectors (N x N), the excursions (N), then the mode flags (6 per
// body), N = 6 bodies.
void eigen_analysis(const Slots& s, const StaticRunTexts& texts, DialogueArgs& d, int32_t lut,
                    const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const int32_t nbody = s.key()[kNbdy];
  const int64_t n = 6 * int64_t{nbody};
  const int64_t need = 3 * n * n + 3 * n;
  if (!s.present(kEigenScratchArray) ||
      DMS_INQUIRE(s.ws, kEigenScratchArray, kInquireElements) < need) {
    fio::put(lpu, fio::Rec().A(" *** ERROR, ARRAY 100 HAS NO ROOM FOR THE EIGENVALUE ANALYSIS OF")
                      .I(nbody, 5).A(" BODIES"));
    traced_error_exit(true, "EQUILI", 4100, lpu, ierr);
    return;
  }
  float* m = s.reals(kEigenScratchArray);
  float* k = m + n * n;
  float* lam = k + n * n;
  float* phi = lam + n;
  float* e = phi + n * n;
  int32_t* ical = reinterpret_cast<int32_t*>(e + n);
  EIGVAL(s.ws, s.ipdms, m, k, lam, phi, e, ical, texts, d, lut, tp, lpu, ierr);
  traced_error_exit(ierr < 0, "EQUILI", 4100, lpu, ierr);
}

// The mooring optimisation on the static positions, its scratch in the force work (array 672,
// 15 singles per element of the body with the most).
void mooring_optimisation(const Slots& s, DialogueArgs& d, int32_t lut, const TestPrintTable& tp,
                          int32_t lpu, int32_t& ierr) {
  const int64_t need = int64_t{kOptimisationScratchPerElement} * s.key()[kMaxelm];
  if (!s.present(kOptimisationScratchArray) ||
      DMS_INQUIRE(s.ws, kOptimisationScratchArray, kInquireElements) < need) {
    fio::put(lpu, " *** ERROR, ARRAY 672 HAS NO ROOM FOR THE MOORING SYSTEM OPTIMIZATION");
    traced_error_exit(true, "EQUILI", 2050, lpu, ierr);
    return;
  }
  const int32_t nikbdy = s.key()[kNikbdy];
  ADMOPT(s.ws, const_cast<int32_t*>(s.ipdms), s.ints(kKeyArray), s.key()[kNbdy], s.ints(kIkbdy),
         nikbdy, s.doubles(kStateArray), s.reals(kOptimisationScratchArray), d,
         BatchModeFlag() ? 1 : 0, lut, tp, lpu, ierr);
  traced_error_exit(ierr < 0, "EQUILI", 2050, lpu, ierr);
}

// The double-precision positions of an equilibrium beside the single-precision copy made of them.
void keep_equilibrium_positions(const double* state, const float* positions, int32_t nbody) {
  StaticEquilibriumPositions& e = static_equilibrium_positions();
  e.precise.resize(6 * static_cast<std::size_t>(nbody));
  e.stored.assign(positions, positions + 6 * static_cast<std::size_t>(nbody));
  for (int32_t b = 0; b < nbody; ++b)
    for (int32_t i = 0; i < 6; ++i) e.precise[6 * b + i] = state[kStateWords * b + i];
}

bool load_static_positions(const Slots& s, int32_t label, int32_t lpu, int32_t& ierr) {
  static_positions_into_state(s.ws, s.ipdms, lpu, ierr);
  return !traced_error_exit(ierr < 0, "EQUILI", label, lpu, ierr);
}

void run_mode(const Slots& s, int32_t mode, const StaticRunTexts& texts, DialogueArgs& d,
              int32_t lut, const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const int32_t nbody = s.key()[kNbdy];
  if (mode == kPrepareOnly) return;
  if (mode == kMooringOptimisationMode) {
    if (!load_static_positions(s, 2050, lpu, ierr)) return;
    mooring_optimisation(s, d, lut, tp, lpu, ierr);
    return;
  }
  if (mode == kEigenvalueMode) {
    if (!load_static_positions(s, 2000, lpu, ierr)) return;
    eigen_analysis(s, texts, d, lut, tp, lpu, ierr);
    return;
  }
  GEN_EQAMS(s.ws, reinterpret_cast<double*>(s.ws), const_cast<int32_t*>(s.ipdms), lpu, ierr);
  if (traced_error_exit(ierr < 0, "EQUILI", 501, lpu, ierr)) return;
  constexpr const char* kNoEquilibrium =
      "the equilibrium iteration cannot solve for the mode's acceleration;";
  if (!free_modes_have_inertia(s.ws, s.ipdms, kNoEquilibrium, lpu)) {
    ierr = -1;
    traced_error_exit(true, "EQUILI", 502, lpu, ierr);
    return;
  }
  // The equation system lives for this iteration only: released on every path, so that the
  // next iteration builds it again.
  const auto iterate = [&] {
    if (!load_static_positions(s, 1050, lpu, ierr)) return false;
    EQUINT(s.ws, const_cast<int32_t*>(s.ipdms), d, lut, tp, lpu, ierr);
    if (traced_error_exit(ierr < 0, "EQUILI", 1100, lpu, ierr)) return false;
    STAPOS(nbody, s.reals(kPosini), s.doubles(kStateArray), s.doubles(kStatotArray),
           kStoreStaticPosition, lpu, ierr);
    if (traced_error_exit(ierr < 0, "EQUILI", 1200, lpu, ierr)) return false;
    keep_equilibrium_positions(s.doubles(kStateArray), s.reals(kPosini), nbody);
    return true;
  };
  const bool iterated = iterate();
  DMS_RELEASE(s.ws, kMsparArray);
  if (iterated && BatchModeFlag()) run_mode(s, kEigenvalueMode, texts, d, lut, tp, lpu, ierr);
}

}  // namespace

StaticEquilibriumPositions& static_equilibrium_positions() {
  return rt().state<StaticEquilibriumPositions>();
}

void precise_static_positions(const float* positions, int32_t nbody, double* out) {
  const StaticEquilibriumPositions& e = static_equilibrium_positions();
  for (int32_t b = 0; b < nbody; ++b) {
    const std::size_t at = 6 * static_cast<std::size_t>(b);
    const bool same = at + 6 <= e.stored.size() && at + 6 <= e.precise.size() &&
                      std::equal(positions + at, positions + at + 6, e.stored.begin() + at);
    for (int i = 0; i < 6; ++i) out[at + i] = same ? e.precise[at + i] : positions[at + i];
  }
}

void EQUILI(int32_t* ws, int32_t* ipdms, int32_t mode, const StaticRunTexts& texts,
            DialogueArgs& dialogue, int32_t lut, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr) {
  const TestPrintScope test_print("EQUILI", level_of(tp, "EQUILI", lpu), lpu);
  const Slots s{ws, ipdms};
  EquilibriumState& st = equilibrium_state();
  prepare_static_analysis(ws, ipdms, tp, lut, lpu, ierr);
  if (ierr < 0) {
    traced_error_exit(true, "EQUILI", 50, lpu, ierr);
  } else {
    st.prepared = true;
    run_mode(s, mode, texts, dialogue, lut, tp, lpu, ierr);
  }
  if (st.prepared) {
    int32_t status = 0;
    CLOSE_USER_LIBRARIES(lut, lpu, status);
    if (status < 0) traced_error_exit(true, "EQUILI", 7200, lpu, ierr);
  }
  int32_t dump = 0;
  if (test_print.level() >= 2) {
    DUMP_INT_ARRAY("IPDMS ", ipdms, 900, lpu, dump);
    DUMP_REAL_ARRAY("VMASS ", s.reals(kMassModelArray), 36 * s.key()[kNbdy], lpu, dump);
  }
  if (test_print.level() >= 5) DMS_PRINT(ws, 7300);
}

}  // namespace vork
