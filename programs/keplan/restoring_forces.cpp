// RESFOR, DATRES and PRINT_RESTORING_FORCES: the restoring forces of one body over an excursion.
#include "programs/keplan/restoring_forces.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "dynamics/euler_step.h"
#include "dynamics/static_force_evaluation.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "lines/element_adjustment.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/keplan/modification_dialogue.h"
#include "qob/workspace.h"

namespace vork {

namespace {

// The static sum's increment, as for the force print; iteration 1 commits no force-model state,
// so that the excursion leaves the model as it was.
constexpr double kSumIncrement = 1000.0;
constexpr int32_t kNoCommitIteration = 1;
constexpr int32_t kRowsPerPause = 20;

// The plot arrays of one computation.
enum RestoringArray : int32_t {
  kCurveRecords = 111,
  kAbscissae = 112,
  kForces = 113,
  kPlotWork1 = 114,
  kPlotWork2 = 115,
};

// The dialogue's values, kept between calls: the body and, per excursion kind, start, stop,
// number of points and (translation) the direction [deg].
struct RestoringDialogue {
  // The number last answered, 0 before the first answer; RESFOR offers the one after it as the
  // default.
  int32_t body = 0;
  int32_t kind = kHorizontalTranslation;
  // Index 0 holds the translation and index 1 the rotation, in degrees. With 21 points the first
  // defaults give steps of 2.5 and the second steps of 1.5.
  float start[2] = {-25.0f, -15.0f};
  float stop[2] = {25.0f, 15.0f};
  int32_t npts[2] = {21, 21};
  float direction = 0.0f;
};
// Returns a reference into the runtime's state, so what a dialogue step assigns here becomes the
// default offered the next time.
RestoringDialogue& kept() { return rt().state<RestoringDialogue>(); }

using Views = WorkspaceArrays;  // an absent array gives the first element

// The list ends at the first name that cannot be found; ierr is then negative and RESFOR returns.
void list_bodies(int32_t nbdy, int32_t iterm, int32_t lpu, int32_t& ierr) {
  fio::blank(iterm);
  fio::put(iterm, "      Available Bodies");
  fio::put(iterm, "      ----------------------------");
  fio::put(iterm, "      No.      Name    ");
  fio::put(iterm, "      ----------------------------");
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    FText<8> name;
    if (!namespace_name(kBodyNames, ib, name.s(), ierr)) {
      traced_error_exit(true, "RESFOR", 300, lpu, ierr);
      return;
    }
    fio::Rec r;
    r.X(6).I(ib, 2).X(5).A(name.cs().view(), 8);
    fio::put(iterm, r);
  }
}

// The excursion parameters of `kind`; false when the dialogue is to start again (a stop not
// beyond the start) or failed (IERR negative).
bool excursion(DialogueArgs& d, int32_t kind, int32_t iterm, int32_t lpu, int32_t& ierr) {
  RestoringDialogue& k = kept();
  const int32_t i = kind == kHorizontalTranslation ? 0 : 1;
  if (!BatchModeFlag()) {
    fio::blank(iterm);
    fio::put(iterm, " Directions and Rotations are referred");
    fio::put(iterm, " to the Global Coordinate System !");
  }
  // Both arrays run by parameter position, as ask_mixed expects: the number of points sits in
  // ints[2] and the direction in reals[3], and the zeros only fill the places of the other type.
  float reals[4] = {k.start[i], k.stop[i], 0.0f, k.direction};
  int32_t ints[4] = {0, 0, k.npts[i], 0};
  // Lower and upper limit per parameter. The least number of points is 2 because DATRES divides by
  // npts - 1. A rotation uses the first three pairs only.
  const float ranges[8] = {-1000.0f, 1000.0f, -1000.0f, 1000.0f, 2.0f, 101.0f, -180.0f, 180.0f};
  int32_t status = 0;
  if (kind == kHorizontalTranslation) {
    const std::string texts[4] = {"Start Offset", "Stop Offset", "Number of Points",
                                  "Global Direction of Offset"};
    status = ask_mixed(d, "Horizontal Translation Specification", "RRIR", texts, ranges, reals,
                       ints);
  } else {
    const std::string texts[3] = {"Global Start Angle", "Global Stop Angle", "Number of Points"};
    status = ask_mixed(d, "Horizontal Rotation Specification", "RRI", texts, ranges, reals, ints);
  }
  // Only a negative status is a failure. When the defaults are kept the status is not negative,
  // and the unchanged values are stored again below.
  if (traced_error_exit(status < 0, "RESFOR", 1200, lpu, ierr)) return false;
  // The answers are stored before the check at the end, so a refused pair comes back as the
  // default when the dialogue starts again.
  k.start[i] = reals[0];
  k.stop[i] = reals[1];
  k.npts[i] = ints[2];
  if (kind == kHorizontalTranslation) k.direction = reals[3];
  // Equal values are refused too: start 10 and stop 10 give false with ierr not negative, which
  // RESFOR takes as a restart and not as an error.
  return k.stop[i] > k.start[i];
}

// One computation of body ib: arrays, forces, plot and optional print. False after a failure.
bool compute(const Views& v, int32_t ib, int32_t ndof, int32_t kind, FCStr body_name,
             const CurvePlotDevices& plot, DialogueArgs& d, int32_t iterm, int32_t lpu,
             int32_t& ierr) {
  const RestoringDialogue& k = kept();
  const int32_t i = kind == kHorizontalTranslation ? 0 : 1;
  const int32_t npts = k.npts[i];
  // The work arrays belong to this object and are released on each way out, early returns
  // included, so no pointer taken from it may be used after compute returns.
  ScopedWorkArrays work(v.ws);
  int32_t* records = work.ints(kCurveRecords, 3 * ndof, 1210, ierr);
  if (traced_error_exit(!records, "RESFOR", 1210, lpu, ierr)) return false;
  // Abscissae and forces are stored curve after curve: 6 curves of 21 points take 126 reals in
  // each array, and curve c starts at c * npts.
  float* x = work.reals(kAbscissae, ndof * npts, 1220, ierr);
  if (traced_error_exit(!x, "RESFOR", 1220, lpu, ierr)) return false;
  float* f = work.reals(kForces, ndof * npts, 1230, ierr);
  if (traced_error_exit(!f, "RESFOR", 1230, lpu, ierr)) return false;
  float* w1 = work.reals(kPlotWork1, npts, 1231, ierr);
  if (traced_error_exit(!w1, "RESFOR", 1231, lpu, ierr)) return false;
  float* w2 = work.reals(kPlotWork2, npts, 1232, ierr);
  if (traced_error_exit(!w2, "RESFOR", 1232, lpu, ierr)) return false;

  // The texts get their full length before views of them are taken, because DATRES fills them
  // through the views and cannot lengthen the strings.
  std::string title(kRestoringTextLength, ' '), label(kRestoringTextLength, ' ');
  std::string names[6];
  for (std::string& n : names) n.assign(kRestoringTextLength, ' ');
  const FStr name_views[6] = {FStr(names[0]), FStr(names[1]), FStr(names[2]),
                              FStr(names[3]), FStr(names[4]), FStr(names[5])};
  // The dialogue keeps the direction in degrees and DATRES takes radians, so it is converted here.
  DATRES(v.ws, v.ipdms, ib, ndof, kind, k.direction * kPi / 180.0f, npts, k.start[i], k.stop[i],
         records, x, f, FStr(title), FStr(label), name_views, lpu, ierr);
  if (traced_error_exit(ierr < 0, "RESFOR", 1240, lpu, ierr)) return false;

  // The table prints the computed values: the plot may rescale its arrays in place.
  const std::vector<float> x_print(x, x + ndof * npts), f_print(f, f + ndof * npts);
  // Every curve has the excursion as its abscissa.
  std::vector<FCStr> x_desc(static_cast<std::size_t>(ndof), FCStr(label));
  std::vector<FCStr> curve_names;
  for (int32_t c = 0; c < ndof; ++c) curve_names.emplace_back(names[c]);
  plot_curves(plot, npts, ndof, records, x, f, w1, w2, FStr(title), x_desc.data(),
              curve_names.data(), iterm, ierr);
  if (traced_error_exit(ierr < 0, "RESFOR", 1250, lpu, ierr)) return false;

  int32_t deflt = 0;
  const int32_t answer = ask_yes_no(d, "Print Restoring Forces ?", deflt, ierr);
  if (traced_error_exit(ierr < 0, "RESFOR", 1260, lpu, ierr)) return false;
  // Declining the print, which is also the default, still counts as a successful computation.
  if (answer != 1) return true;
  PRINT_RESTORING_FORCES(npts, ndof, kind, x_print.data(), f_print.data(), FCStr(title), FCStr(label), body_name, d, iterm,
                         lpu, ierr);
  if (traced_error_exit(ierr < 0, "RESFOR", 1270, lpu, ierr)) return false;
  if (!BatchModeFlag()) {
    fio::blank(iterm);
    fio::Rec r;
    r.A("  Restoring forces for ").A(body_name.view(), 8).A(" written to file.");
    fio::put(iterm, r);
  }
  return true;
}

}  // namespace

// Prepares the model and loads the stored positions once, then goes round body, excursion kind,
// parameters and computation. A wrong excursion or a return from the menu leads back to the body
// list; a failing step leaves the routine at once. A body number outside 1 to nbdy ends the loop
// and leads to the closing of the user libraries.
void RESFOR(int32_t* ws, int32_t* ipdms, const CurvePlotDevices& plot, DialogueArgs& dialogue,
            int32_t iterm, const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("RESFOR", 0, lpu);
  const Views v{ws, ipdms};
  prepare_static_analysis(ws, ipdms, tp, iterm, lpu, ierr);
  if (traced_error_exit(ierr < 0, "RESFOR", 50, lpu, ierr)) return;
  // The stored static positions are the positions the excursions start from.
  static_positions_into_state(ws, ipdms, lpu, ierr);
  if (traced_error_exit(ierr < 0, "RESFOR", 50, lpu, ierr)) return;
  const KeyData<const int32_t> key(v.ints_or_first(kKeyArray));
  const int32_t nbdy = key[kNbdy], nikbdy = key[kNikbdy];
  RestoringDialogue& k = kept();
  for (;;) {
    if (!BatchModeFlag()) {
      list_bodies(nbdy, iterm, lpu, ierr);
      if (ierr < 0) return;
    }
    // On each round the rotation matrices are rebuilt from the state angles, so that angles and
    // matrices agree before DATRES moves a body.
    const double* state = v.doubles_or_first(kStateArray);
    double* gamma = v.doubles_or_first(kGammaArray);
    for (int32_t ib = 1; ib <= nbdy; ++ib)
      ROT_MATRIX_FROM_ANGLES_D(body_state_block(state, ib) + kStateRoll,
                               body_block(gamma, kMatrixWords, ib));

    // Offers the body after the last one and wraps to 0, the answer that ends the task: with 3
    // bodies, 2 is followed by 3, and 3 by 0.
    int32_t ib = k.body + 1 > nbdy ? 0 : k.body + 1;
    const std::string text = "Specify Body No.";
    const float range[2] = {0.0f, static_cast<float>(nbdy)};
    const int32_t status = ask_integers(dialogue, " ", 1, &text, range, &ib);
    if (traced_error_exit(status < 0, "RESFOR", 300, lpu, ierr)) return;
    // Stored before the range test, so ending with 0 makes the next call offer body 1 again.
    k.body = ib;
    if (ib < 1 || ib > nbdy) break;

    FText<8> name;
    if (!namespace_name(kBodyNames, ib, name.s(), ierr)) {
      traced_error_exit(true, "RESFOR", 300, lpu, ierr);
      return;
    }
    // A small-volume body gets three force curves and no moments, and its menu has no rotation.
    const bool three_dof =
        BodyKeyRecord<const int32_t>(v.ints_or_first(kIkbdy), nikbdy, ib)[kBodyType] == kSmallVolumeBody;
    std::vector<std::string> items = {"Horizontal Translation"};
    if (!three_dof) items.emplace_back("Horizontal Rotation");
    // The kept kind may be the rotation, which the menu of a three-curve body does not hold, so
    // such a body starts from the translation.
    int32_t kind = three_dof ? kHorizontalTranslation : k.kind;
    ask_menu(dialogue, "Restoring Forces and Moment for " + std::string(name.cs().view()), items,
             30, tirs::kReturnExit, kind, ierr);
    if (traced_error_exit(ierr < 0, "RESFOR", 1100, lpu, ierr)) return;
    // Any other choice is the return from the menu and leads back to the body list, leaving the
    // kept kind unchanged.
    if (kind != kHorizontalTranslation && kind != kHorizontalRotation) continue;
    k.kind = kind;
    if (!excursion(dialogue, kind, iterm, lpu, ierr)) {
      if (ierr < 0) return;
      continue;
    }
    if (!compute(v, ib, three_dof ? 3 : 6, kind, name.cs(), plot, dialogue, iterm, lpu, ierr))
      return;
    // A status that is not negative, left by the plot or the dialogue, must not be carried into
    // the next round.
    ierr = 0;
  }
  CLOSE_USER_LIBRARIES(iterm, lpu, ierr);
  if (traced_error_exit(ierr < 0, "RESFOR", 1300, lpu, ierr)) return;
  ierr = 0;
}

// For each point, moves the body in the shared state, solves the lines, sweeps the forces of the
// bodies and stores the sum for body ib. It needs npts of at least 2, and a state and matrix for
// ib that agree on entry, since an offset leaves the matrix as it is.
void DATRES(int32_t* ws, const int32_t* ipdms, int32_t ib, int32_t ndof, int32_t kind,
            float direction, int32_t npts, float start, float stop, int32_t* records, float* x,
            float* f, FStr title, FStr label, const FStr* curve_names, int32_t lpu,
            int32_t& ierr) {
  const TestPrintScope test_print("DATRES", 0, lpu);
  const Views v{ws, ipdms};
  const bool translation = kind % 2 == 1;
  // Both ends are included: 21 points from -25 to 25 have 20 intervals of 2.5.
  const float dx = (stop - start) / static_cast<float>(npts - 1);
  if (translation) {
    fio::Rec r;
    r.A("Restoring Forces. Dir. = ").F(direction * 180.0f / kPi, 5, 1).A(" (deg)");
    title.assign(FCStr(r.str()));
  } else {
    title.assign("Restoring Forces");
  }
  const KeyData<const int32_t> key(v.ints_or_first(kKeyArray));
  double* state = body_state_block(v.doubles_or_first(kStateArray), ib);
  double* gamma = body_block(v.doubles_or_first(kGammaArray), kMatrixWords, ib);
  // The three coordinates and three angles to return to; they are also the origin of the offsets.
  double saved[6];
  std::copy(state, state + 6, saved);
  const double dir = direction;
  // A turn about the vertical alone, whose matrix describes the axes of the offset direction.
  const double turn[3] = {0.0, 0.0, dir};
  double along[9];
  ROT_MATRIX_FROM_ANGLES_D(turn, along);
  // Each body has 18 values, three six-vectors that are added up below.
  std::vector<double> forces(18 * static_cast<std::size_t>(key[kNbdy]));
  for (int32_t i = 0; i < npts; ++i) {
    // Taken from the index and not summed step by step, so rounding does not build up along the
    // excursion.
    const float a = start + static_cast<float>(i) * dx;
    if (translation) {
      // The offset counts from the saved position and not from the previous point. A direction of
      // 0 moves the body along global x only.
      state[kStateX] = saved[0] + a * std::cos(dir);
      state[kStateY] = saved[1] + a * std::sin(dir);
    } else {
      // The angle replaces the yaw and is not added to the present one: a = -15 sets a yaw of -15
      // degrees whatever the heading was. The matrix must follow before the forces are computed.
      state[kStateYaw] = a * kFifteenFigurePiD / 180.0;
      ROT_MATRIX_FROM_ANGLES_D(state + kStateRoll, gamma);
    }
    // The body has just moved, so the lines are solved at the new position before the sweep.
    if (traced_error_exit(!solve_static_general_lines(ws, ipdms, lpu, ierr), "DATRES", 100, lpu,
                          ierr))
      return;
    // Every body in turn: a two-body coupling is evaluated in the call for its lower body.
    static_force_sweep(key[kNbdy], 0.0, kSumIncrement, kNoCommitIteration, forces.data(),
                       nullptr, lpu, ierr);
    if (traced_error_exit(ierr < 0, "DATRES", 200, lpu, ierr)) return;
    const double* force = body_sweep_forces(forces.data(), ib);
    double r[6];
    for (int32_t c = 0; c < 6; ++c) r[c] = force[c] + force[6 + c] + force[12 + c];
    // The sum is in body axes. The first call turns it into global axes, and the transposed second
    // one into the axes of the offset. With a direction of 90 degrees, a force along global y
    // becomes the inline force. Rotation results stay in body axes.
    if (translation) {
      ROTATE_VEC6_D(r, gamma);
      ROTATE_VEC6_T_D(r, along);
    }
    for (int32_t c = 0; c < ndof; ++c) {
      // The same abscissa is written for each curve. With 21 points, the first value of the third
      // curve has index 42.
      x[c * npts + i] = a;
      f[c * npts + i] = static_cast<float>(r[c]);
      records[3 * c] = npts;
    }
  }
  label.assign(translation ? FCStr("Horizontal Translation") : FCStr("Horizontal Rotation"));
  static constexpr const char* kNames[6] = {"Inline Force", "Transverse Force", "Vertical Force",
                                            "Mx", "My", "Mz"};
  for (int32_t c = 0; c < ndof; ++c) curve_names[c].assign(ctext(kNames[c]));
  // The matrix is not saved but computed again from the restored angles, so both must be put back,
  // in this order.
  std::copy(saved, saved + 6, state);
  ROT_MATRIX_FROM_ANGLES_D(state + 3, gamma);
}

// Finds the extremes over the curves first, so that a single number form serves the whole table,
// then writes the same layout to each unit. It reads f[0] straight away and so needs at least one
// point.
void PRINT_RESTORING_FORCES(int32_t npts, int32_t ndof, int32_t kind, const float* x,
                            const float* f, FCStr title, FCStr label, FCStr body,
                            DialogueArgs& dialogue, int32_t iterm, int32_t lpu, int32_t& ierr) {
  float lowest = f[0], highest = f[0];
  for (int32_t j = 0; j < npts * ndof; ++j) {
    lowest = std::min(lowest, f[j]);
    highest = std::max(highest, f[j]);
  }
  // The value form: F11.1, F11.0 for forces of nine or ten digits, G12.6 beyond.
  const bool wide = lowest < -9.999999E8f || highest > 9.999999E10f;
  // The negative limit is ten times smaller because the sign takes a column: -2.0E8 with one
  // decimal needs 12 characters, while without decimals it fits the 11.
  const bool whole = !wide && ((lowest >= -9.999999E8f && lowest < -9.999999E7f) ||
                               (highest > 9.999999E8f && highest <= 9.999999E10f));
  // The 11-character heading text, blank-filled behind.
  std::string a11 = kind % 2 == 1 ? "Offset" : "Rotation";
  // Eleven characters match the first column of the rows, two blanks and a number nine wide.
  a11.resize(11, ' ');
  for (const int32_t unit : {lpu, iterm}) {
    const bool terminal = unit == iterm;
    // In a batch run the table goes to the print unit only, and the pause below is never reached.
    if (terminal && BatchModeFlag()) break;
    fio::blank(unit, 2);
    fio::put(unit, std::string(47, '='));
    fio::put(unit, title.trimmed());
    fio::put(unit, "for " + std::string(body.view()) + " Due to " + std::string(label.trimmed()));
    fio::put(unit, std::string(47, '='));
    fio::blank(unit);
    fio::Rec h;
    h.A(a11, 11);
    if (wide) {
      h.A(" Inline    Transverse   Vertical       Mx       ").A("  My         Mz");
      fio::put(unit, h);
      fio::put(unit, std::string(11, ' ') + "  Force       Force       Force        (M)      " +
                         "   (M)         (M)");
      fio::put(unit, std::string(42, '-') + std::string(38, '-'));
    } else {
      h.A("Inline   Transverse  Vertical      Mx       ").A("  My         Mz");
      fio::put(unit, h);
      fio::put(unit, std::string(11, ' ') + " Force      Force      Force       (M)      " +
                         "  (M)        (M)");
      fio::put(unit, std::string(42, '-') + std::string(32, '-'));
    }
    for (int32_t i = 0; i < npts; ++i) {
      fio::Rec r;
      // The curves share their abscissae, so the first curve's serve the whole row; the forces are
      // picked at point i of each curve.
      r.X(2).F(x[i], 9, 2);
      for (int32_t c = 0; c < ndof; ++c) {
        r.X(1);
        if (wide) {
          r.G(f[c * npts + i], 12, 6);
        } else {
          r.F(f[c * npts + i], 11, whole ? 0 : 1);
        }
      }
      fio::put(unit, r);
      // No pause follows the last row: 21 points give one pause and 40 points also one, after row
      // 20.
      if (terminal && (i + 1) % kRowsPerPause == 0 && i + 1 < npts) {
        CONTINUE(dialogue.ifile, dialogue.iresu, dialogue.pair, 1, ierr);
        if (ierr < 0) return;
      }
    }
    // If both units have the same number, the first pass already was the terminal's, and leaving
    // here avoids a second copy.
    if (terminal) break;
  }
}

}  // namespace vork
