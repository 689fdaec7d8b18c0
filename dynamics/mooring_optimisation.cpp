// The mooring system optimisation: selection of the bodies, the demand from the static force
// sum without the positioning forces, the weighted least-squares redistribution of the lines'
// horizontal tensions, and the corrections applied and printed by ADJELM.
#include "dynamics/mooring_optimisation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "dynamics/euler_step.h"
#include "dynamics/static_force_evaluation.h"
#include "forces/force_elongation.h"
#include "forces/thrust_allocation.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/element_adjustment.h"
#include "lines/general_lines.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/workspace.h"
#include "sysfil/positioning_system.h"

namespace vork {

namespace {

constexpr int32_t kBodyNamespace = 1;      // body identifiers, 8 characters
constexpr float kSqrtTwo = 1.4142135f;
// A line whose vertical extent exceeds this many times its horizontal one pulls straight down.
constexpr float kVerticalLineRatio = 100.0f;
// The allowable horizontal tension asked for a line without breaking strength [F].
constexpr float kDefaultAllowableTension = 3000.0f;
constexpr float kAllowableTensionRange[2] = {0.0f, 100000.0f};
// The evaluation of the demand: time 0, the statics' increment, no internal state committed.
constexpr double kStaticIncrement = 1000.0;
constexpr int32_t kNoCommitIteration = 1;
constexpr int32_t kAllDofs[3] = {1, 1, 1};

int32_t level_of(const TestPrintTable& tp, FCStr name, int32_t lpu) {
  if (tp.nrpri <= 0) return 0;
  int32_t s = 0;
  return IPRINT(tp.nrpri, tp.names, tp.levels, name, lpu, s);
}

// The static force sum in the mode that leaves positioning elements and thrusters out of the
// body's force (they are still evaluated and recorded), restored on every return.
class DemandMode {
 public:
  DemandMode() : saved_(static_force_options().mode) {
    static_force_options().mode = kStaticNoPositioning;
  }
  ~DemandMode() { static_force_options().mode = saved_; }
  DemandMode(const DemandMode&) = delete;
  DemandMode& operator=(const DemandMode&) = delete;

 private:
  StaticForceMode saved_;
};

// One body's element lists in its key record and the element arrays.
struct BodyElements {
  int32_t n = 0;
  const int32_t* int_starts = nullptr;
  const int32_t* real_starts = nullptr;
};

// The optimisation scratch of one body, carved from array 672.
struct Scratch {
  float* a;
  float* w;
  float* h;
  float* f;
  float* work[3];
  Scratch(float* s, int32_t ld)
      : a(s + (optimisation_matrix_word(ld) - 1)),
        w(s + (optimisation_weight_word(ld) - 1)),
        h(s + (optimisation_present_word(ld) - 1)),
        f(s + (optimisation_result_word(ld) - 1)),
        work{s + (optimisation_work_word(ld) - 1), s + (optimisation_work_word(ld) - 1) + 3 * ld,
             s + (optimisation_work_word(ld) - 1) + 6 * int64_t{ld}} {}
};

// Whether the lines' normal matrix A W A^T can be inverted: scaled to a unit diagonal (so that
// the units of forces and moments do not matter), its determinant must stay clear of zero as the
// thrust allocation requires of a reachable direction. A rounding-sized determinant of a matrix
// that is singular in exact arithmetic (the lines left all pull along one line of action, or
// through one point) would otherwise give tensions of any size.
bool lines_hold_every_dof(const float* a, const float* w, int32_t n) {
  float m[9];
  MATMUL_ADAT(a, w, m, 3, n, 3, 3);
  for (int i = 0; i < 3; ++i)
    if (!(m[4 * i] > 0.0f)) return false;
  constexpr int32_t kAllDofs[3] = {1, 1, 1};
  double d[3], s[3][3];
  return scaled_normal_determinant(m, kAllDofs, d, s) >= kClearDeterminant;
}

void write_heading(FCStr id, int32_t unit) {
  fio::blank(unit, 2);
  fio::put(unit, "     Mooring system optimization " + std::string(id.data(), id.size()));
  fio::put(unit, "     ----------------------------------------------");
  fio::put(unit, "     Running of winch is positive when paying out");
  fio::put(unit, "     Anchor motion is positive towards the fairlead");
  fio::put(unit, "     Both actions will decrease the line tension");
  fio::blank(unit);
  fio::put(unit, "     Element      Corrective     Distance     Hor. ten.");
  fio::put(unit, "     number        action          (L)           (F)   ");
  fio::put(unit, "     --------     ------------   --------    ----------");
}

// What ADMOPT works with, gathered once.
struct Optimisation {
  int32_t* ws;
  int32_t* ipdms;
  const int32_t* ikey;
  int32_t nbody;
  int32_t* ikbdy;
  int32_t nikbdy;
  double* state;
  float* scratch;
  DialogueArgs& d;
  int32_t ibatch;
  int32_t lut;
  const TestPrintTable& tp;
  int32_t lpu;

  KeyData<const int32_t> key() const { return KeyData<const int32_t>(ikey); }
  int32_t ld() const { return key()[kMaxelm]; }
  BodyKeyRecord<int32_t> body(int32_t ib) const {
    return BodyKeyRecord<int32_t>(ikbdy, nikbdy, ib);
  }
  BodyElements elements(int32_t ib) const {
    const BodyKeyRecord<int32_t> b = body(ib);
    return {b[kPositioningElements], b.at(key().section_a_start()),
            b.at(key().section_b_start())};
  }
  int32_t* kelm() const { return &iw(ws, ipdms[kKelm - 1]); }
  float* relm() const { return &rw(ws, ipdms[kRelm - 1]); }
  double* state_of(int32_t ib) const { return body_state_block(state, ib); }
};

// The body's demand D = -(sum Fx, sum Fy, sum Mz) over the three vectors of its static force sum
// without positioning forces, from a sweep over every body (the couplings are evaluated in the
// sweep at body 1, so the body's coupling force is that of the present positions).
bool demand_of(const Optimisation& o, int32_t ib, std::vector<double>& forces, float* demand,
               int32_t& ierr) {
  const DemandMode mode;
  static_force_sweep(o.nbody, 0.0, kStaticIncrement, kNoCommitIteration, forces.data(), nullptr,
                     o.lpu, ierr);
  if (ierr < 0) return false;
  const double* f = body_sweep_forces(forces.data(), ib);
  demand[0] = static_cast<float>(-(f[0] + f[6] + f[12]));
  demand[1] = static_cast<float>(-(f[1] + f[7] + f[13]));
  demand[2] = static_cast<float>(-(f[5] + f[11] + f[17]));
  return true;
}

// Step 4 for one chosen body: false on failure (IERR negative).
bool optimise_body(const Optimisation& o, int32_t ib, std::vector<int32_t>& adjust,
                   std::vector<double>& forces, float* demand, int32_t& ierr) {
  char id[8];
  NS_GET_ID(ib, FStr(id, 8), kBodyNamespace, ierr);
  if (ierr < 0) return false;
  const BodyElements e = o.elements(ib);
  const int32_t* kelm = o.kelm();
  adjust.assign(e.n, 0);
  bool any = false;
  for (int32_t k = 0; k < e.n; ++k) {
    adjust[k] = adjustable_element(kelm + (e.int_starts[k] - 1)) ? 1 : 0;
    any = any || adjust[k] == 1;
  }
  if (!any) return true;
  const int32_t ld = o.ld();
  if (e.n > ld) {  // the scratch has room for IKEY(45) elements only
    fio::put(o.lpu, fio::Rec().A(" *** ERROR, MOORING SYSTEM OPTIMIZATION: BODY").I(ib, 4)
                        .A(" HAS").I(e.n, 4).A(" ELEMENTS, AT MOST").I(ld, 4));
    ierr = -1;
    return false;
  }
  if (!demand_of(o, ib, forces, demand, ierr)) return false;
  std::fill_n(o.scratch, kOptimisationScratchPerElement * static_cast<int64_t>(ld), 0.0f);
  const Scratch s(o.scratch, ld);
  OPTINI(adjust.data(), o.relm(), e.real_starts, e.n, ld, o.state_of(ib), s.a, s.w, s.h, o.d,
         o.tp, o.lpu, ierr);
  if (ierr < 0) return false;
  allocate_horizontal_tensions(adjust.data(), e.n, ld, o.scratch, demand, o.lpu, ierr);
  if (ierr < 0) return false;
  const FCStr name(id, 8);
  write_heading(name, o.lpu);
  if (o.ibatch == 0) write_heading(name, o.lut);
  ADJELM(adjust.data(), o.kelm(), o.relm(), e.int_starts, e.real_starts, s.f, e.n,
         o.state_of(ib), o.ws, reinterpret_cast<float*>(o.ws), o.ipdms, o.ibatch, o.lut,
         o.tp.nrpri, o.tp.names, o.tp.levels, o.lpu, ierr);
  if (ierr < 0) return false;
  if (!BatchModeFlag()) {
    int32_t st = 0;
    CONTINUE(o.d.ifile, o.d.iresu, o.d.pair, 1, st);
    if (st < 0) {
      ierr = st;
      return false;
    }
  }
  return true;
}

}  // namespace

void allocate_horizontal_tensions(const int32_t* adjust, int32_t n, int32_t ld, float* scratch,
                                  const float* demand, int32_t lpu, int32_t& ierr) {
  const Scratch s(scratch, ld);
  // Each pass drops at least one line, so n + 1 passes always suffice.
  for (int32_t pass = 0; pass <= n; ++pass) {
    for (int32_t k = 0; k < n; ++k)
      if (adjust[k] != 1) s.w[k] = s.h[k] = 0.0f;
    if (!lines_hold_every_dof(s.a, s.w, n)) {
      fio::put(lpu, " *** ERROR, MOORING SYSTEM OPTIMIZATION: THE ADJUSTABLE LINES CANNOT HOLD");
      fio::put(lpu, "     SURGE, SWAY AND YAW TOGETHER (THE NORMAL MATRIX IS SINGULAR)");
      ierr = -1;
      return;
    }
    int32_t st = 0;
    ALLOCA(ld, s.a, s.w, n, s.h, demand, kAllDofs, s.f, s.work[0], s.work[1], s.work[2], lpu, st);
    if (st < 0) {
      ierr = st;
      return;
    }
    bool dropped = false;
    for (int32_t k = 0; k < n; ++k) {
      // A line already dropped has weight and start value 0 and so receives exactly 0.
      if (adjust[k] == 1 && s.f[k] < 0.0f && (s.w[k] != 0.0f || s.h[k] != 0.0f)) {
        s.w[k] = s.h[k] = 0.0f;
        dropped = true;
      }
    }
    if (!dropped) return;
  }
}

bool adjustable_element(const int32_t* k) {
  const ElementRecords<const int32_t> e(k, nullptr);
  const int32_t type = e[kElementType];
  if (type == kFender || type == kBumper) return false;
  return !(type == kForceElongation && e[kElementImeth] == kDockingCone);
}

void OPTINI(const int32_t* adjust, const float* relm, const int32_t* real_starts, int32_t n,
            int32_t ld, const double* state, float* a, float* w, float* h, DialogueArgs& d,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("OPTINI", level_of(tp, "OPTINI", lpu), lpu);
  std::fill_n(a, 3 * static_cast<int64_t>(ld), 0.0f);
  std::fill_n(w, ld, 0.0f);
  const float angles[3] = {static_cast<float>(state[kStateRoll]), static_cast<float>(state[kStatePitch]),
                           static_cast<float>(state[kStateYaw])};
  float rot[9];
  ROT_MATRIX_FROM_ANGLES(angles, rot);
  for (int32_t k = 1; k <= n; ++k) {
    if (adjust[k - 1] != 1) continue;
    const ElementRecords<const int32_t> e(nullptr, relm + (real_starts[k - 1] - 1));
    const float* fair = e.from(kElementXloc);
    const float* anchor = e.from(kElementXglb);
    // Horizontal direction from the fairlead to the anchor, body axes.
    const float to_anchor[3] = {anchor[0] - static_cast<float>(state[kStateX]),
                                anchor[1] - static_cast<float>(state[kStateY]), 0.0f};
    float local[3];
    MULT_MAT3T_VEC3(rot, to_anchor, local);
    const float dx = local[0] - fair[0], dy = local[1] - fair[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    float* col = a + 3 * static_cast<int64_t>(k - 1);
    // A line of no horizontal length counts as vertical (the ratio is infinite).
    if (length > 0.0f && std::fabs(fair[2] - anchor[2]) / length <= kVerticalLineRatio) {
      col[0] = dx / length;
      col[1] = dy / length;
    }
    col[2] = fair[0] * col[1] - fair[1] * col[0];
    h[k - 1] = std::cos(e[kElementAng]) * e[kElementPreten];
    float allowable = e[kElementBtens] / 3.0f;
    if (!(e[kElementBtens] > 0.0f)) {
      char heading[50];
      std::fill_n(heading, 50, ' ');
      const std::string text = "Weight factor, element";
      std::copy(text.begin(), text.end(), heading);
      fio::Rec number;
      number.I(k, 3);
      std::copy_n(number.str().data(), 3, heading + 33);
      const FCStr names[1] = {FCStr(heading, 36)};
      float value = kDefaultAllowableTension;
      int32_t unused = 0, st = 0;
      ASK_PARAMETERS(d.ifile, d.iresu, d.pair, FCStr(heading, 50), 1, "R", names,
                     kAllowableTensionRange, &value, &unused, nullptr, st);
      if (st < 0) {
        traced_error_exit(true, "OPTINI", 500, lpu, ierr);
        return;
      }
      allowable = value;
    }
    w[k - 1] = std::max(0.0f, kSqrtTwo * (allowable - h[k - 1]));
  }
  if (test_print.level() >= 2) {
    int32_t st = 0;
    DUMP_REAL_ARRAY("A     ", a, 3 * ld, lpu, st);
    DUMP_REAL_ARRAY("W     ", w, ld, lpu, st);
  }
}

void ADMOPT(int32_t* ws, int32_t* ipdms, const int32_t* ikey, int32_t nbody, int32_t* ikbdy,
            int32_t nikbdy, double* state, float* scratch, DialogueArgs& dialogue, int32_t ibatch,
            int32_t lut, const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("ADMOPT", level_of(tp, "ADMOPT", lpu), lpu);
  const Optimisation o{ws, ipdms, ikey, nbody, ikbdy, nikbdy, state, scratch, dialogue,
                       ibatch, lut, tp, lpu};
  const bool interactive = !BatchModeFlag();
  // Per body: chosen, and the saved roll and pitch.
  std::vector<int32_t> chosen(nbody, 0);
  // Kept in double precision, so that the state gets back exactly what it had.
  constexpr int32_t kSavedAngles = 2;
  std::vector<double> saved(kSavedAngles * static_cast<size_t>(nbody), 0.0);
  std::vector<int32_t> adjust;
  std::vector<double> forces(kSweepForceWords * static_cast<size_t>(nbody), 0.0);
  float demand[3] = {0.0f, 0.0f, 0.0f};
  int32_t label = 0;
  int32_t last = 0;  // the last body taken up, for the dumps
  const auto restore = [&](int32_t ib) {
    double* s = o.state_of(ib);
    const double* tilt = body_block(saved.data(), kSavedAngles, ib);
    s[3] = tilt[0];
    s[4] = tilt[1];
  };
  const auto run = [&]() -> bool {
    // Every question before any computation.
    for (int32_t ib = 1; ib <= nbody && interactive; ++ib) {
      if (o.body(ib)[kPositioningElements] <= 0) continue;
      char id[8];
      NS_GET_ID(ib, FStr(id, 8), kBodyNamespace, ierr);
      if (ierr < 0) return false;
      std::string question = "Optimize mooring system of " + std::string(id, 8) + " ?";
      question.resize(50, ' ');
      int32_t deflt = 0, answer = 0, st = 0;
      YESNO(dialogue.ifile, dialogue.iresu, dialogue.pair, FCStr(question), deflt, answer, st);
      if (st < 0) {
        ierr = st;
        return false;
      }
      if (answer != 1) continue;
      chosen[ib - 1] = 1;
      double* s = o.state_of(ib);
      double* tilt = body_block(saved.data(), kSavedAngles, ib);
      tilt[0] = s[3];
      tilt[1] = s[4];
      s[3] = s[4] = 0.0;
    }
    refresh_body_transforms(ws, ipdms);
    label = 700;
    if (o.key()[kGlSolverUnits] > 0) {
      if (!solve_static_general_lines(ws, ipdms, lpu, ierr)) return false;
      label = 600;
    }
    for (int32_t ib = 1; ib <= nbody; ++ib) {
      if (chosen[ib - 1] != 1 || o.body(ib)[kPositioningElements] <= 0) continue;
      last = ib;
      const bool ok = optimise_body(o, ib, adjust, forces, demand, ierr);
      restore(ib);
      chosen[ib - 1] = 0;
      if (!ok) return false;
    }
    return true;
  };
  if (!run()) {
    // Every body still chosen gets its angles back; those optimised keep their corrections.
    for (int32_t ib = 1; ib <= nbody; ++ib)
      if (chosen[ib - 1] == 1) restore(ib);
    refresh_body_transforms(ws, ipdms);
    traced_error_exit(true, "ADMOPT", label, lpu, ierr);
    WRITE_BLANK_LINES(2, lut);
    if (interactive) WRITE_TEXT_LINE("*** ERROR during mooring system optimization ***", lut);
  } else {
    refresh_body_transforms(ws, ipdms);
  }
  if (test_print.level() >= 2 && last > 0) {
    int32_t st = 0;
    DUMP_REAL_ARRAY("FDEM  ", demand, 3, lpu, st);
    DUMP_REAL_ARRAY("F     ", scratch + (optimisation_result_word(o.ld()) - 1), o.ld(), lpu, st);
  }
}

}  // namespace vork
