// The static condition print: per body the general-line, coupling, positioning-element and
// thruster forces and the table of its force kinds, then the static part of the result file.
#include "frame/motion_records.h"
#include "programs/keplan/static_condition_print.h"

#include <string>
#include <string_view>

#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "forces/force_sums.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/coupling_kinds.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/keplan/static_result_file.h"
#include "sysfil/system_summary.h"

namespace vork {

namespace {

constexpr int32_t kBodyNamespace = 1;
constexpr int32_t kLineSystemNamespace = 2;
constexpr int32_t kLineNamespace = 3;
constexpr int32_t kCouplingNamespace = 10;
constexpr int32_t kLineRecordWords = 6;   // array 77, per general line
constexpr int32_t kLineForceReals = 10;   // array 78, per general line

// The destinations of the tables, terminal first.
struct Destinations {
  // There is room for two units and add does not check, so a third must never be added. PRTSTACON
  // adds one in a batch run and one or two in a dialogue.
  int32_t units[2];
  int32_t n = 0;
  void add(int32_t u) { units[n++] = u; }
};

constexpr std::string_view kElementUnits =
    "NO.   (F)        (F)        (F)        (F)        (FL)       (FL)       (FL)";

// Rows (5X,I3,1X,7E11.3): the number within the body and the seven values of each record.
void element_rows(int32_t u, const float* records, int32_t n) {
  // Numbers start again at 1 for each body, and records must already point to that body's first
  // record.
  for (int32_t k = 1; k <= n; ++k) {
    const float* v = records + kElementForceReals * (k - 1);
    fio::Rec r;
    r.X(5).I(k, 3).X(1);
    for (int i = 0; i < kElementForceReals; ++i) r.E(v[i], 11, 3);
    fio::put(u, r);
  }
}

// The general-line forces of body ib (global axes), from its first line on.
bool general_line_section(int32_t u, int32_t ib, FCStr id, int32_t first, int32_t n,
                          const int32_t* line_records, const float* line_forces, int32_t lpu,
                          int32_t& ierr) {
  fio::blank(u, 3);
  fio::put(u, "      GENERAL LINE FORCES");
  fio::blank(u);
  fio::put(u, fio::Rec()
                  .X(6)
                  .A("Forces acting on BODY NO:")
                  .I(ib, 4)
                  .A(" BODY_ID: ")
                  .A(id.view(), 8)
                  .A("from individual lines"));
  fio::put(u, "      (Force components referred in global system)");
  fio::blank(u);
  fio::put(u, "      LIN_SYS_ID   LIN-ID       FTOT        FX           FY           FZ");
  for (int32_t l = first; l < first + n; ++l) {
    const int32_t* rec = line_records + kLineRecordWords * (l - 1);
    FText<8> system, line;
    int32_t st = 0;
    NS_GET_ID(rec[0], system.s(), kLineSystemNamespace, st);
    // Only a negative status fails here, whereas the coupling names further down fail on any
    // nonzero status.
    if (traced_error_exit(st < 0, "PRTSTACON", 700, lpu, ierr)) return false;
    NS_GET_ID(rec[1], line.s(), kLineNamespace, st);
    if (traced_error_exit(st < 0, "PRTSTACON", 700, lpu, ierr)) return false;
    const float* f = line_forces + kLineForceReals * (l - 1);
    fio::Rec r;
    r.X(8).A(system.cs().view(), 8).X(3).A(line.cs().view(), 8);
    // Only the first four of a line's ten reals are printed, the total and the three components.
    for (int i = 0; i < 4; ++i) r.E(f[i], 13, 5);
    fio::put(u, r);
  }
  return true;
}

// One row pair (5X,A8,2X,A8,1X,4E11.3,/,36X,3E11.3) of a coupling.
void coupling_rows(int32_t u, FCStr coupling, FCStr other, const float* v, bool moment) {
  fio::Rec r;
  r.X(5).A(coupling.view(), 8).X(2).A(other.view(), 8).X(1);
  // A moment coupling shows zeros for the total and the force components; its values appear in the
  // second row only.
  for (int i = 0; i < 4; ++i) r.E(moment ? 0.0f : v[i], 11, 3);
  fio::put(u, r);
  // The record is reused for the moments, which are set in under the force components.
  r.clear().X(36);
  for (int i = 4; i < 7; ++i) r.E(v[i], 11, 3);
  fio::put(u, r);
}

}  // namespace

// Prints the positions first and settles which units get the force tables, then goes through the
// bodies, writing lines, couplings, positioning elements, thrusters and finally the table of force
// kinds. The result file comes last. A failing name look-up ends the whole print, so later bodies
// and the result file are then left out.
void PRTSTACON(const int32_t* bodies, int32_t& nikbdy, const int32_t* ikey, const int32_t* status,
               int32_t& nirbdy, const float* positions, const double* offsets, const double* gamma, FCStr sysid,
               FCStr iniid, const double* body_forces, const int32_t* force_index,
               const float* elem_forces, const float* line_forces, int32_t& ngl, int32_t nslot,
               const int32_t* line_records, const int32_t* couplings, int32_t& nbody,
               FCStr date_time, int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t lpu,
               int32_t term_out, int32_t& ierr) {
  const KeyData<const int32_t> key(ikey);
  // The four counts are results of this routine: what the caller passed in is overwritten from the
  // key array. nikbdy and nirbdy must be set before the loop, which uses them to find each body's
  // record and status.
  nbody = key.bodies();
  nikbdy = key[kNikbdy];
  nirbdy = key[kNirbdy];
  ngl = key[kGlSolverUnits];
  const bool batch = BatchModeFlag();
  // Decides two things: whether the rows meant for this model are shown, and whether the result
  // file is written at the end.
  const bool fem = key[kFemCoupledBodies] > 0;

  // The positions table, and the destinations of the force tables.
  Destinations dest;
  // A batch run asks nothing and prints to the print unit alone.
  if (batch) {
    PRINT_INITIAL_POSITIONS(nbody, positions, lpu, ierr);
    if (traced_failure("PRTSTACON", 500, lpu, ierr)) return;
    dest.add(lpu);
  } else {
    PRINT_INITIAL_POSITIONS(nbody, positions, term_out, ierr);
    if (traced_failure("PRTSTACON", 500, lpu, ierr)) return;
    int32_t deflt = 0, answer = 0;
    YESNO(ifile, iresu, pair, "WRITE INITIAL POSITIONS TO PRINTFILE ?", deflt, answer, ierr);
    if (traced_failure("PRTSTACON", 500, lpu, ierr)) return;
    if (answer == 1) {
      PRINT_INITIAL_POSITIONS(nbody, positions, lpu, ierr);
      if (traced_failure("PRTSTACON", 500, lpu, ierr)) return;
    }
    deflt = 0;
    YESNO(ifile, iresu, pair, "Static forces to print file ?", deflt, answer, ierr);
    if (traced_failure("PRTSTACON", 500, lpu, ierr)) return;
    // The terminal gets the force tables in each dialogue run, the print file only after a yes.
    dest.add(term_out);
    if (answer == 1) dest.add(lpu);
  }

  // A body's coupling numbers stand in its own record behind this base, entry j at base + j with j
  // from 1.
  const int32_t coupling_list = key.coupling_base();
  for (int32_t ib = 1; ib <= nbody; ++ib) {
    const BodyKeyRecord<const int32_t> body(bodies, nikbdy, ib);
    const BodyGroupStatus<const int32_t> flags(status, nirbdy, ib);
    FText<8> id;
    int32_t st = 0;
    NS_GET_ID(ib, id.s(), kBodyNamespace, st);
    if (traced_error_exit(st < 0, "PRTSTACON", 700, lpu, ierr)) return;
    // The three element tables below take their records for this body from these blocks.
    const ElementForceBlocks e = element_force_blocks(force_index, elem_forces, ib);

    const int32_t nglin = body[kGeneralLineEnds];
    if (nglin > 0) {
      for (int32_t d = 0; d < dest.n; ++d)
        if (!general_line_section(dest.units[d], ib, id.cs(), body[kGeneralLineBlock], nglin,
                                  line_records, line_forces, lpu, ierr))
          return;
    }

    const int32_t ncpl = body[kAttachedCouplings];
    // Attached couplings alone are not enough; the body's coupling status must be 1 as well.
    if (flags[kCouplingEndStatus] == 1 && ncpl > 0) {
      for (int32_t d = 0; d < dest.n; ++d)
        write_body_table_heading(
            dest.units[d], "Coupling element forces for ", id.cs(),
            "---------------------------------------",
            {"COUPL ID     BODY     FTOT       FX (F)     FY (F)     FZ (F)",
             "          / BRANCH               /MX (FL)   /MY (FL)   /MZ (FL)",
             "--------  --------   ---------- ---------- ---------- ----------"});
      for (int32_t j = 1; j <= ncpl; ++j) {
        // icpl is the coupling's number in the whole system and finds its name and record, while j
        // is only its place within this body.
        const int32_t icpl = body.word(coupling_list + j);
        const CouplingRecord<const int32_t> c(couplings, icpl);
        FText<8> name, other;
        NS_GET_ID(icpl, name.s(), kCouplingNamespace, st);
        if (traced_error_exit(st != 0, "PRTSTACON", 1000, lpu, ierr)) return;
        // The name of a branch point is stored as packed text in the coupling record itself, so it
        // needs no look-up by number.
        if (coupling_from_branch_point(c[kCouplingType])) {
          UNPACK_TEXT_WORDS(other.s(), c.at(kCouplingBody1), 2);  // the branch point
        } else {
          // The body at the other end; an end without a body stays blank.
          int32_t other_body = 0;
          // The end that is not this body wins: for body 3, ends 3 and 5 give 5, and ends 0 and 3
          // give 0, which leaves the name blank. If neither end were this body, the second would
          // win.
          if (ib != c[kCouplingEnd1Body]) other_body = c[kCouplingEnd1Body];
          if (ib != c[kCouplingEnd2Body]) other_body = c[kCouplingEnd2Body];
          if (other_body > 0) {
            NS_GET_ID(other_body, other.s(), kBodyNamespace, st);
            if (traced_error_exit(st != 0, "PRTSTACON", 1000, lpu, ierr)) return;
          }
        }
        // The forces are stored in the order of the body's own list, so the place j is used here
        // and not the system number icpl.
        const float* v = e.couplings + kElementForceReals * (j - 1);
        for (int32_t d = 0; d < dest.n; ++d)
          coupling_rows(dest.units[d], name.cs(), other.cs(), v,
                        coupling_is_moment(c[kCouplingType]));
      }
    }

    // The positioning elements and the thrusters: their records follow the couplings'.
    const auto elements = [&](std::string_view title, std::string_view rule,
                              std::string_view columns, std::string_view dashes,
                              const float* records, int32_t n) {
      // A body without such elements gets no heading either.
      if (n <= 0) return;
      for (int32_t d = 0; d < dest.n; ++d) {
        write_body_table_heading(dest.units[d], title, id.cs(), rule,
                                 {columns, kElementUnits, dashes});
        element_rows(dest.units[d], records, n);
      }
    };
    elements("Positioning element forces for ", "---------------------------------------",
             "ELEM. FTOT       FX         FY         FZ         MX         MY         MZ",
             "----- --------- ---------- ---------- ---------- ---------- ---------- ----------",
             e.positioning, body[kPositioningElements]);
    elements("Thruster forces (incl. rudder) for ", "-------------------------------------------",
             "THRU. FTOT       FX         FY         FZ         MX         MY         MZ",
             "----- --------- ---------- ---------- ---------- ---------- ---------- ---------",
             e.thrusters, body[kThrusterCount]);

    if (dest.n == 0) continue;
    // Settled anew for each body; in a dialogue the question is asked once per body and holds for
    // its table on each unit.
    bool global = false;
    if (batch) {
      global = batch_command_block().print_option == 1;
    } else {
      // A failing answer keeps the default: the tables are printed all the same.
      int32_t deflt = 1, answer = 1, asked = 0;
      YESNO(ifile, iresu, pair, "Print forces in global coord. system ?", deflt, answer, asked);
      global = answer == 1;
    }
    // The six-vector of a slot of this body (zeros for a slot the array does not hold), turned
    // into global axes when asked.
    const double* slots = body_forces + static_cast<int64_t>(ib - 1) * nslot * 6;
    // Matrices are stored body after body, so body 1 starts at the first word.
    const double* g = gamma + kMatrixWords * (ib - 1);
    const auto add_slot = [&](double* v, int32_t slot) {
      // The blocks of the bodies follow each other without a gap, so a slot beyond nslot would
      // read the forces of the next body.
      if (slot < 1 || slot > nslot) return;
      for (int i = 0; i < 6; ++i) v[i] += slots[6 * (slot - 1) + i];
    };
    const auto row_values = [&](int32_t slot, double* v) {
      for (int i = 0; i < 6; ++i) v[i] = 0.0;
      // The current row has no slot of its own but is a marker for a sum. If either current status
      // is set, the linear and the quadratic slot are both added; the small-body slot has its own
      // condition.
      if (slot != kCurrentRow) {
        add_slot(v, slot);
      } else {
        if (flags[kLinCurrentStatus] == 1 || flags[kQuadCurrentStatus] == 1) {
          add_slot(v, kLinearCurrentSlot);
          add_slot(v, kQuadCurrentSlot);
        }
        if (has_small_body(flags)) add_slot(v, kSmallBodySlot);
      }
      // The slots hold body axes. Turning the finished sum gives the same as turning each part,
      // and without the turn the row is local.
      if (global) ROTATE_VEC6_D(v, g);
    };
    const auto row = [&](int32_t u, std::string_view label, int32_t slot) {
      double v[6];
      row_values(slot, v);
      fio::Rec r;
      // A label may have at most 11 characters: the difference is unsigned, and a longer label
      // would wrap it to a huge count.
      r.X(5).A(std::string(label).append(11 - label.size(), ' '), 11);
      for (int i = 0; i < 6; ++i) r.E(v[i], 12, 4);
      fio::put(u, r);
    };
    for (int32_t d = 0; d < dest.n; ++d) {
      const int32_t u = dest.units[d];
      WRITE_BLANK_LINES(2, u);
      WRITE_TEXT_LINE(FCStr("Static forces and moments on " + id.cs().str()), u);
      WRITE_TEXT_LINE(global ? FCStr("   in GLOBAL coordinate system")
                             : FCStr("   in LOCAL coordinate system"),
                      u);
      WRITE_TEXT_LINE("-------------------------------------", u);
      WRITE_BLANK_LINES(1, u);
      write_label_line(
          "             FX (F)      FY (F)      FZ (F)      MX (FL)     MY (FL)     MZ (FL)", u);
      WRITE_TEXT_LINE(
          "           ----------- ----------- ----------- ----------- ----------- -----------", u);
      for (const BodyForceRow& b : kBodyForceRows) {
        // Rows are shown always, only when the body has external forces, or only with the coupled
        // model.
        const bool shown = b.shown == kRowAlways ||
                           (b.shown == kRowWithExternalForces && flags[kExtForceStatus] == 1) ||
                           (b.shown == kRowWithFemModel && fem);
        if (shown) row(u, b.label, b.slot);
      }
      WRITE_TEXT_LINE(
          "----------- ----------- ----------- ----------- ----------- ----------- -----------", u);
      // The total is read from its own slot and not added up from the rows, so it does not depend
      // on which of them are shown.
      row(u, "Total", kStaticTotalSlot);
      // The terminal pauses after each body's table. The outcome goes into a local variable and is
      // not tested, so a failing pause does not stop the print.
      if (u == term_out && !batch) {
        int32_t paused = 0;
        CONTINUE(ifile, iresu, pair, 1, paused);
      }
    }
  }

  // With coupled bodies of this kind the tables are the only output, and ierr keeps the value it
  // has here.
  if (fem) return;
  PRT_PSCFILE(bodies, nikbdy, ikey, positions, offsets, nslot, body_forces, force_index, elem_forces, sysid,
              iniid, date_time, lpu, term_out, ierr);
  // A failure is traced here and ierr stays set, so the caller can see that the tables were
  // printed but the result file failed.
  traced_failure("PRTSTACON", 2000, lpu, ierr);
}

}  // namespace vork
