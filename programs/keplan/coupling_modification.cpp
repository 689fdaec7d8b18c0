// MODCPL, MOCPLL and COUSYS with their helpers FILL_COUPLING_PLOT and PRINT_COUPLING_TABLE.
#include "programs/keplan/coupling_modification.h"

#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "core/trace.h"
#include "frame/coupling_kinds.h"
#include "frame/defaults.h"
#include "frame/system_records.h"
#include "lines/element_adjustment.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/keplan/modification_dialogue.h"

namespace vork {

namespace {

// Real words (from 1) of the unstretched lengths the modification changes.
constexpr int32_t kSimpleWireLength = 15;
constexpr int32_t kBranchLength = 12;
constexpr int32_t kRestoringMark = kWireRestoring;  // and kBranchRestoring
constexpr int32_t kDockingStations = kConeStations;
// Upper limit for a length typed in the dialogue; the lower limit is 0.
constexpr float kLongestLength = 1.0E12f;  // [L]

// The plot arrays of one characteristic.
enum PlotArray : int32_t {
  // Numbers under which show_characteristic reserves its work arrays, so each must differ from the
  // others in use at the same time.
  kPlotRecords = 111,
  kPlotX = 112,
  kPlotY = 113,
  kPlotWork1 = 114,
  kPlotWork2 = 115,
};

// The first pause on the terminal comes after 13 rows, because the table heading already takes up
// part of the screen; later pauses come 20 rows apart.
constexpr int32_t kFirstRowsBeforePause = 13;
constexpr int32_t kRowsPerPause = 20;

// Start of the integer record of coupling i, counted from 1. With records of 40 words, coupling 3
// starts 80 words into the array. The product is formed in 64 bits so that a large system cannot
// overflow it.
const int32_t* record_of(const int32_t* ikcpl, int32_t nikcpl, int32_t i) {
  return ikcpl + static_cast<int64_t>(i - 1) * nikcpl;
}

// The kind's row when the list shows couplings of that kind, else nullptr.
const CouplingKindRow* listed_kind(int32_t type) {
  // Two cases give nullptr: a type word that names no kind, and a kind whose list text is empty.
  // Callers therefore need a single test to leave a coupling out.
  const CouplingKindRow* row = coupling_kind_row(type);
  return row && !row->list_text.empty() ? row : nullptr;
}

// The names shown for a coupling: its own and those of its end bodies. An end that is not a
// body (a multiple-wire branch keeps its branch point in word 15; an end at a coupling point)
// shows blanks.
struct CouplingNames {
  FText<8> coupling, body1, body2;
};

// Looks up the coupling's own name first, then those of its ends. False means that a name look-up
// failed; an end without a body is no failure and stays blank.
bool coupling_names(const int32_t* rec, int32_t i, int32_t nbdy, CouplingNames& n,
                    int32_t& ierr) {
  if (!namespace_name(kCouplingNames, i, n.coupling.s(), ierr)) return false;
  const int32_t type = rec[kCouplingType - 1];
  const auto end_name = [&](int32_t end, FStr out) {
    // Blanked before any test, since the early returns below leave the field as it is.
    out.fill(' ');
    const int32_t body = rec[(end == 1 ? kCouplingEnd1Body : kCouplingEnd2Body) - 1];
    const int32_t point = rec[(end == 1 ? kCouplingPoint1 : kCouplingPoint2) - 1];
    // Only end 1 of a branch is exempt; its word 15 would otherwise be taken for a body number.
    if (coupling_from_branch_point(type) && end == 1) return true;
    if (point != 0 || body < 1 || body > nbdy) return true;
    return namespace_name(kBodyNames, body, out, ierr);
  };
  // The second end is looked up only when the first succeeded, so ierr still belongs to the
  // look-up that failed.
  return end_name(1, n.body1.s()) && end_name(2, n.body2.s());
}

// The points and the first real words (from 1) of a tabulated characteristic's columns.
struct Columns {
  int32_t n = 0, k = 0;
  int32_t distance = 0, force = 0, damping = 0;
};

// Derives the column positions from the type and point words alone. Positions count from 1 within
// the coupling's own real data, not within array 54. A result with n = 0 means there is no table.
Columns columns(const int32_t* rec) {
  Columns c;
  const int32_t type = rec[kCouplingType - 1];
  const int32_t points = rec[kCouplingPoints - 1];
  if (!coupling_kind_row(type)) return c;  // a word that names no kind
  // No default: a new kind says here where its table is, or that it has none to plot.
  switch (static_cast<CouplingType>(type)) {
    case kFixedElongationCoupling:
      // The table holds three points more than the record's point word says. With 4 in that word,
      // n is 7 and the columns start at real words 27, 34 and 41.
      c.n = points + 3;
      c.distance = 3 * points + 15;
      break;
    case kFenderCoupling:
      c.n = points;
      c.distance = 23;
      break;
    case kBumperCoupling:
      c.n = points;
      c.distance = 29;
      break;
    case kDockingConeCoupling:
      c.n = points;
      c.k = rec[kDockingStations - 1];
      c.distance = 15;
      // A cone stores n values for each of its k stations, so its columns lie further apart than
      // the common rule below gives. With n = 5 and k = 3, distance starts at 15, force at 33 and
      // damping at 48. This case returns here to keep those positions.
      c.force = 15 + c.n * c.k + c.k;
      c.damping = 15 + 2 * c.n * c.k + c.k;
      return c;
    case kSimpleWireCoupling:
    case kMultipleWireCoupling:
    case kExternalCoupling:
    case kLiftLineCoupling:
    case kRatchetCoupling:
    case kMomentCoupling:
      return c;
  }
  // For the other tabulated kinds the three columns follow each other without a gap, n words each.
  // A fender with 10 points has them at 23, 33 and 43.
  c.force = c.distance + c.n;
  c.damping = c.distance + 2 * c.n;
  return c;
}

// The list on the terminal; returns the number of couplings listed and whether one of them is
// tabulated. False on a failing look-up.
bool list_couplings(const int32_t* ikcpl, int32_t nikcpl, int32_t ncpl, int32_t nbdy,
                    int32_t iterm, int32_t& listed, bool& any_tabulated, int32_t lpu,
                    int32_t& ierr) {
  // Batch mode suppresses only the output; the counting and the name look-ups still run, so the
  // results do not depend on the mode.
  const bool show = !BatchModeFlag();
  if (show) {
    fio::blank(iterm);
    fio::put(iterm, "                  Coupling Elements");
    fio::put(iterm, "      " + std::string(50, '-'));
    fio::put(iterm, "      No.     Type             Name     Body1    Body2");
    fio::put(iterm, "      " + std::string(50, '-'));
  }
  listed = 0;
  any_tabulated = false;
  for (int32_t i = 1; i <= ncpl; ++i) {
    const int32_t* rec = record_of(ikcpl, nikcpl, i);
    CouplingNames n;
    // The names are fetched before the kind is tested, so a failing look-up ends the list even for
    // a coupling that would not be shown.
    if (!coupling_names(rec, i, nbdy, n, ierr)) {
      traced_error_exit(true, "COUSYS", 50, lpu, ierr);
      return false;
    }
    const CouplingKindRow* row = listed_kind(rec[kCouplingType - 1]);
    if (!row) continue;
    ++listed;
    // Only listed couplings count here, which matches the test COUSYS applies to the number
    // chosen.
    any_tabulated = any_tabulated || row->tabulated;
    if (!show) continue;
    fio::Rec r;
    r.X(4).I(i, 3).X(3).A(row->list_text).X(2).A(n.coupling.cs().view()).X(4)
        .A(n.body1.cs().view()).X(1).A(n.body2.cs().view());
    fio::put(iterm, r);
  }
  return true;
}

// One tabulated coupling: plot arrays, plot, optional print. False after a failure (traced).
bool show_characteristic(int32_t i, const int32_t* rec, const double* dcpl, int32_t nbdy,
                         int32_t* ws, const CurvePlotDevices& plot, DialogueArgs& d,
                         int32_t iterm, int32_t lpu, int32_t& ierr) {
  CouplingNames names;
  if (!coupling_names(rec, i, nbdy, names, ierr)) {
    traced_error_exit(true, "COUSYS", 50, lpu, ierr);
    return false;
  }
  const Columns c = columns(rec);
  const int32_t n = c.n;
  ScopedWorkArrays work(ws);
  int32_t* records = work.ints(kPlotRecords, 6, 100, ierr);
  if (traced_error_exit(!records, "COUSYS", 100, lpu, ierr)) return false;
  // Both curves lie in one array, the n values of the first followed by the n values of the
  // second, hence 2 * n.
  float* x = work.reals(kPlotX, 2 * n, 200, ierr);
  if (traced_error_exit(!x, "COUSYS", 200, lpu, ierr)) return false;
  float* y = work.reals(kPlotY, 2 * n, 300, ierr);
  // Each request is made only if the one before it succeeded. A null w2 therefore stands for a
  // failure of any of the three, and one test is enough.
  float* w1 = y ? work.reals(kPlotWork1, n, 300, ierr) : nullptr;
  float* w2 = w1 ? work.reals(kPlotWork2, n, 300, ierr) : nullptr;
  if (traced_error_exit(!w2, "COUSYS", 300, lpu, ierr)) return false;

  // The strings get their full length here because FILL_COUPLING_PLOT writes through views onto
  // them and cannot make them longer. They must outlive both the writable views and the read-only
  // ones made after the fill.
  std::string labels[2] = {std::string(50, ' '), std::string(50, ' ')};
  std::string curves[2] = {std::string(50, ' '), std::string(50, ' ')};
  const FStr label_views[2] = {FStr(labels[0]), FStr(labels[1])};
  const FStr curve_views[2] = {FStr(curves[0]), FStr(curves[1])};
  std::string title(kCouplingTitleLength, ' ');
  FILL_COUPLING_PLOT(2, n, c.k, rec[kCouplingType - 1], dcpl, names.coupling.cs(),
                     rec[kCouplingDataStart - 1], names.body1.cs(), names.body2.cs(), records, x,
                     y, label_views, curve_views, FStr(title), kCouplingTitleLength);
  const FCStr label_c[2] = {FCStr(labels[0]), FCStr(labels[1])};
  const FCStr curve_c[2] = {FCStr(curves[0]), FCStr(curves[1])};
  plot_curves(plot, n, 2, records, x, y, w1, w2, FStr(title), label_c, curve_c, iterm, ierr);
  if (traced_error_exit(ierr < 0, "COUSYS", 400, lpu, ierr)) return false;

  // The print question starts from 0, so the table is printed only after an explicit yes.
  int32_t deflt = 0;
  const int32_t answer = ask_yes_no(d, "Print Coupling data ?", deflt, ierr);
  if (traced_error_exit(ierr < 0, "COUSYS", 500, lpu, ierr)) return false;
  if (answer != 1) return true;
  // The table from the coupling's own values: the plot may have rescaled its arrays.
  FILL_COUPLING_PLOT(2, n, c.k, rec[kCouplingType - 1], dcpl, names.coupling.cs(),
                     rec[kCouplingDataStart - 1], names.body1.cs(), names.body2.cs(), records, x,
                     y, label_views, curve_views, FStr(title), kCouplingTitleLength);
  PRINT_COUPLING_TABLE(n, x, y, FCStr(title), d, 0, iterm, lpu, ierr);
  if (traced_error_exit(ierr < 0, "COUSYS", 600, lpu, ierr)) return false;
  if (!BatchModeFlag()) {
    fio::blank(iterm);
    fio::put(iterm, " Coupling Caracteristics written to file.");
    fio::blank(iterm, 2);
  }
  return true;
}

}  // namespace

bool is_restoring_coupling(const int32_t* rec) {
  const int32_t type = rec[kCouplingType - 1];
  return (type == kSimpleWireCoupling || type == kMultipleWireCoupling) &&
         rec[kRestoringMark - 1] == 1;
}

void MOCPLL(int32_t start, int32_t p, const int32_t* ikcpl, double* dcpl, FCStr name,
            DialogueArgs& dialogue, int32_t lpu, int32_t& ierr) {
  // Finds the length's place from the coupling type, then either stores the batch value or asks
  // for a new one. MODCPL calls it only for couplings that pass is_restoring_coupling; here only
  // the type is tested again.
  const TestPrintScope test_print("MOCPLL", 0, lpu);
  const int32_t* rec = ikcpl + (start - 1);
  const int32_t type = rec[kCouplingType - 1];
  if (type != kSimpleWireCoupling && type != kMultipleWireCoupling) {
    traced_error_exit(true, "MOCPLL", 1100, lpu, ierr);
    return;
  }
  // A reference into array 54, so both assignments below change the system data directly. With p =
  // 101, a simple wire's length is word 115 of the array and a branch's is word 112; the second
  // subtraction turns the word number into a C++ index.
  double& length = dcpl[p - 1 + (type == kSimpleWireCoupling ? kSimpleWireLength : kBranchLength) -
                        1];
  if (BatchModeFlag()) {
    length = static_cast<double>(batch_command_block().coupling_value);
    return;
  }
  std::string text = "Unstretched length of          (L)  ";
  // Index 22 is the first column after "Unstretched length of " and the gap before "(L)" has room
  // for the 8 characters of a name, so the text keeps its length.
  for (std::size_t j = 0; j < 8 && j < name.size(); ++j) text[22 + j] = name[j];
  const float range[2] = {0.0f, kLongestLength};
  // The dialogue works in single precision. Storing this value back unasked would round the length
  // to about seven digits, which is why the status is tested before the assignment.
  float value = static_cast<float>(length);
  const int32_t status = ask_reals(dialogue, " ", 1, &text, range, &value);
  if (traced_error_exit(status < 0, "MOCPLL", 1200, lpu, ierr)) return;
  // Nothing typed: the length keeps its double-precision value.
  if (status != tirs::kAllKept) length = static_cast<double>(value);
}

void MODCPL(const int32_t* ikey, int32_t* ws, int32_t* ipdms, const int32_t* ikcpl,
            double* dcpl, const CurvePlotDevices& plot, DialogueArgs& dialogue, int32_t iterm,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("MODCPL", 0, lpu);
  // Batch mode has no menu: choice keeps its preset 1 and the run goes straight to the length
  // change.
  const bool batch = BatchModeFlag();
  int32_t choice = 1;
  if (!batch) {
    ask_menu(dialogue, "Coupling system modification",
             {"Modify coupling system", "Print coupling element data"}, 60, tirs::kReturnExit,
             choice, ierr);
    if (traced_error_exit(ierr < 0, "MODCPL", 100, lpu, ierr)) return;
  }
  const KeyData<const int32_t> key(ikey);
  const int32_t nikcpl = key[kNikcpl];
  const int32_t named = batch_command_block().coupling;
  if (choice == 1) {
    for (int32_t i = 1; i <= key[kNcpl]; ++i) {
      FText<8> name;
      if (!namespace_name(kCouplingNames, i, name.s(), ierr)) {
        traced_error_exit(true, "MODCPL", 200, lpu, ierr);
        return;
      }
      const int32_t* rec = record_of(ikcpl, nikcpl, i);
      // The restoring test comes before the comparison with the named coupling. If a batch command
      // names coupling 3, a restoring coupling 1 is skipped, a non-restoring 2 passes without a
      // message, and 3 is either changed or refused.
      if (is_restoring_coupling(rec)) {
        if (batch && i != named) continue;
        // MOCPLL expects the record's first word counted from 1: with 40 words per record,
        // coupling 3 starts at word 81.
        MOCPLL((i - 1) * nikcpl + 1, rec[kCouplingDataStart - 1], ikcpl, dcpl, name.cs(),
               dialogue, lpu, ierr);
        if (traced_error_exit(ierr < 0, "MODCPL", 300, lpu, ierr)) return;
      } else if (i == named) {
        const char* text = " *** ERROR ***  THIS IS NOT A RESTORING COUPLING";
        fio::blank(lpu, 2);
        fio::put(lpu, text);
        // The print unit has the message already; the terminal gets it as well only in a dialogue.
        if (!batch) {
          fio::blank(iterm, 2);
          fio::put(iterm, text);
        }
        ierr = -2;
        TRACE_ERROR_RETURN("MODCPL", 400, lpu, ierr);
        return;
      }
    }
  } else if (choice == 2) {
    COUSYS(ikey, ws, ipdms, ikcpl, dcpl, plot, dialogue, iterm, tp, lpu, ierr);
    if (traced_error_exit(ierr < 0, "MODCPL", 500, lpu, ierr)) return;
  }
  // Positive values are not failures here and are cleared, so the caller sees 0 or a negative
  // status.
  if (ierr > 0) ierr = 0;
}

void COUSYS(const int32_t* ikey, int32_t* ws, int32_t* ipdms, const int32_t* ikcpl,
            const double* dcpl, const CurvePlotDevices& plot, DialogueArgs& dialogue,
            int32_t iterm, const TestPrintTable& tp, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("COUSYS", 0, lpu);
  (void)ipdms, (void)tp;
  const KeyData<const int32_t> key(ikey);
  const int32_t ncpl = key[kNcpl], nikcpl = key[kNikcpl], nbdy = key[kNbdy];
  const bool show = !BatchModeFlag();
  if (ncpl <= 0) {
    if (show) fio::put(iterm, "      No Coupling Elements Found !");
    return;
  }
  // Number of the coupling shown last, 0 before the first. It outlives each round of the list so
  // that the next question can move on from it.
  int32_t previous = 0;
  for (;;) {
    int32_t listed = 0;
    bool any_tabulated = false;
    if (!list_couplings(ikcpl, nikcpl, ncpl, nbdy, iterm, listed, any_tabulated, lpu, ierr))
      return;
    if (listed == 0) {
      if (show) fio::put(iterm, "      No Force-Elongation Coupling Elements Found !");
      return;
    }
    // Without a table there is nothing to choose, so the list alone is the result.
    if (!any_tabulated) return;
    int32_t chosen = 0;
    for (;;) {
      // Proposes the number after the last one shown, and 0, which ends the dialogue, once the
      // list is used up. With 4 couplings, the proposal after number 4 is 0.
      chosen = previous + 1 > ncpl ? 0 : previous + 1;
      const std::string text = "Specify Element No.  (0:END)";
      const float range[2] = {0.0f, static_cast<float>(ncpl)};
      const int32_t status = ask_integers(dialogue, " ", 1, &text, range, &chosen);
      if (traced_error_exit(status < 0, "COUSYS", 60, lpu, ierr)) return;
      if (chosen == 0) return;
      // The range test stands before the record access, so the record is read only for an existing
      // coupling. A coupling without a table brings the same question again, with the same
      // proposal.
      const CouplingKindRow* row =
          chosen >= 1 && chosen <= ncpl
              ? listed_kind(record_of(ikcpl, nikcpl, chosen)[kCouplingType - 1])
              : nullptr;
      if (row && row->tabulated) break;
    }
    previous = chosen;
    if (!show_characteristic(chosen, record_of(ikcpl, nikcpl, chosen), dcpl, nbdy, ws, plot,
                             dialogue, iterm, lpu, ierr))
      return;
    // Failures have returned above; a positive status left by the dialogue must not reach the next
    // round.
    ierr = 0;
  }
}

void FILL_COUPLING_PLOT(int32_t ncurves, int32_t n, int32_t k, int32_t type, const double* dcpl,
                        FCStr name, int32_t p, FCStr body1, FCStr body2, int32_t* records,
                        float* x, float* y, const FStr* x_labels, const FStr* curve_names,
                        FStr title, int32_t title_length) {
  // A small stand-alone record with just the words columns() reads, so that the column positions
  // are worked out in one place only.
  int32_t rec[kCouplingRecordWords] = {};
  rec[kCouplingType - 1] = type;
  // Takes off the three points that columns() adds again: n = 7 is stored as 4 and comes back as
  // 7.
  rec[kCouplingPoints - 1] = type == kFixedElongationCoupling ? n - 3 : n;
  rec[kDockingStations - 1] = k;
  const Columns c = columns(rec);
  const double* real = dcpl + (p - 1);  // real word w at real[w - 1]
  for (int32_t j = 0; j < n; ++j) {
    // Moves from positions counted from 1 to C++ indices. With p = 201 and a fender's distance
    // column at 23, the first value comes from dcpl[222].
    const float distance = static_cast<float>(real[c.distance - 1 + j]);
    // Each curve gets its own copy of the distances, curve 1 starting at x[n].
    for (int32_t curve = 0; curve < ncurves; ++curve) x[curve * n + j] = distance;
    y[j] = static_cast<float>(real[c.force - 1 + j]);
    // Damping goes behind the n forces, where PRINT_COUPLING_TABLE expects it; with a single
    // curve, y needs only n values.
    if (ncurves > 1) y[n + j] = static_cast<float>(real[c.damping - 1 + j]);
  }
  static constexpr const char* kCurveNames[2] = {"Force", "Damping"};
  for (int32_t curve = 0; curve < ncurves; ++curve) {
    records[3 * curve] = n;
    x_labels[curve].assign("Hor. Dist. between Coupling Points");
    // An index above 1 would run past the two names, so it falls back on the second.
    curve_names[curve].assign(FCStr(std::string_view(kCurveNames[curve < 2 ? curve : 1])));
  }
  fio::Rec r;
  r.A("Char. for ").A(name.view(), 8).A(" between ").A(body1.view(), 8).A("and ")
      .A(body2.view(), 8);
  title.assign(FCStr(r.str()));
  // Names are set in fields of 8 characters, which leaves gaps after short ones; the squeeze
  // removes them in place. It takes the length as a variable, hence the copy of title_length.
  int32_t length = title_length, squeezed = 0;
  SQUEEZE_BLANKS(title, length, squeezed);
}

void PRINT_COUPLING_TABLE(int32_t n, const float* x, const float* y, FCStr title,
                          DialogueArgs& dialogue, int32_t ident, int32_t iterm, int32_t lpu,
                          int32_t& ierr) {
  (void)ident;
  for (const int32_t unit : {lpu, iterm}) {
    // When both units are the same, the output counts as the print unit's and is written without
    // pauses.
    const bool terminal = unit == iterm && unit != lpu;
    // In batch mode the terminal copy is dropped, while the print unit has already received the
    // full table.
    if (terminal && BatchModeFlag()) break;
    fio::blank(unit, 2);
    fio::put(unit, std::string(47, '='));
    fio::put(unit, title.trimmed());
    fio::put(unit, std::string(47, '='));
    fio::blank(unit);
    fio::put(unit, "Hor. Dist.        Force            Damping");
    fio::put(unit, std::string(47, '-'));
    for (int32_t j = 0; j < n; ++j) {
      const int32_t row = j + 1;
      // True for rows 14, 34, 54 and so on: row 34 gives (34 - 13 - 1) % 20 = 0.
      if (terminal && row > kFirstRowsBeforePause &&
          (row - kFirstRowsBeforePause - 1) % kRowsPerPause == 0) {
        CONTINUE(dialogue.ifile, dialogue.iresu, dialogue.pair, 1, ierr);
        // A failed pause leaves the rest of the terminal table unwritten; the caller sees the
        // negative ierr.
        if (ierr < 0) return;
      }
      fio::Rec r;
      r.X(1).F(x[j], 11, 3).X(1).E(y[j], 15, 7).X(1).E(y[n + j], 15, 7);
      fio::put(unit, r);
    }
    // Ends the loop after the first pass when both units are the same, so the table is not written
    // twice.
    if (unit == iterm) break;
  }
}

}  // namespace vork
