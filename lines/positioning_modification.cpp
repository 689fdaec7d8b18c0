// MODPOS and its element modifiers MODEL1, MODEL3 and MODEL4.
#include "lines/positioning_modification.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/tirs.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/positioning_element_types.h"
#include "frame/system_records.h"
#include "lines/characteristic_table.h"
#include "lines/element_adjustment.h"
#include "lines/element_initialisation.h"
#include "lines/lookup/characteristic_interpolation.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "sysfil/system_summary.h"

namespace vork {

namespace {

// Items of the element menus; the first of each is "No modification", the default.
enum ElementChoice : int32_t { kNoModification = 1, kSecondItem = 2, kThirdItem = 3 };

// Items of the main menu.
enum ModificationChoice : int32_t { kModifySystem = 1, kPrintLocations = 2, kCharacteristics = 3 };

constexpr float kLargestForce = 1.0E12f;  // bound of the tension prompts [F]

// The element menu "Modification of line    nnn" with three items; returns the choice.
int32_t element_menu(int32_t number, FCStr second, FCStr third, int32_t& ifile,
                     int32_t& iresu, int32_t* pair, int32_t& ierr) {
  // The title and item texts live in local buffers, and MENU gets views of them, so the buffers
  // have to stay in scope until the call returns. The returned choice means something only when
  // ierr is not negative; the callers test that first.
  fio::Rec t;
  t.A("Modification of line").X(4).I(number, 3);
  FText<50> title(FCStr(t.str()));
  FText<60> items[3] = {FText<60>(FCStr("No modification")), FText<60>(second), FText<60>(third)};
  const FCStr views[3] = {items[0].cs(), items[1].cs(), items[2].cs()};
  int32_t choice = kNoModification;
  MENU(ifile, iresu, pair, title.s(), 3, views, tirs::kNoExitOption, choice, ierr);
  return choice;
}

// One real parameter under a heading, within [lo, hi]; value is in/out. False on failure.
bool ask_real(FCStr heading, FCStr description, float lo, float hi, float& value,
              int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t& ierr) {
  const FCStr desc[1] = {description};
  const float range[2] = {lo, hi};
  // ival and tval only fill the integer and text positions of the call, since the one parameter
  // asked for is real; the text buffer is blanked because it starts uninitialised.
  int32_t ival[1] = {0};
  char tbuf[16];
  const FStr tval[1] = {FStr(tbuf, sizeof tbuf)};
  tval[0].fill(' ');
  int32_t status = 0;
  ASK_PARAMETERS(ifile, iresu, pair, heading, 1, "R", desc, range, &value, ival, tval,
                 status);
  // Only a negative status is a failure. It is copied to ierr then and not otherwise, so a
  // successful prompt leaves the caller's ierr as it was.
  if (status < 0) {
    ierr = status;
    return false;
  }
  return true;
}

// The report's title lines: two blank lines, the title with the element number (I3) after it,
// an optional second line and the dashed underline.
void report_title(int32_t lpu, const char* title, int32_t number, const char* cause,
                  int32_t dashes) {
  fio::blank(lpu, 2);
  fio::Rec r;
  r.A(" ").A(title).I(number, 3);
  fio::put(lpu, r);
  if (cause) fio::put(lpu, std::string(" ") + cause);
  fio::put(lpu, " " + std::string(static_cast<std::size_t>(dashes), '-'));
}

// Both callers pass the old distance minus the new one as anchor_motion, which gives the sign the
// label promises: from 500 to 480 the anchor came 20 closer to the fairlead and +20 is printed.
void re_tension_report(int32_t lpu, int32_t number, const char* motion, FCStr force_label,
                       float tension, float anchor_motion) {
  report_title(lpu, "New initial tension for positioning element number", number, motion, 55);
  ECHO_REAL_PARAM(force_label, "TENINI", tension, 0, "(F)", lpu);
  ECHO_REAL_PARAM("Anchor motion (pos = towards fairl)", "DIFDIS", anchor_motion, 0, "(L)", lpu);
}

// The anchor moved horizontally along the present line to the horizontal distance at which the
// table gives top tension t. Nothing changes unless the lookup succeeds.
bool move_anchor(FCStr routine, int32_t number, const PositioningElement& e,
                 const float* body_position, float t, int32_t iterm, int32_t lpu,
                 int32_t& ierr) {
  float p[3];
  // The fairlead is stored in body axes and the anchor in global axes, so the fairlead is first
  // placed with the body's position; only then can the line geometry be formed from the two.
  element_fairlead(e, body_position, p);
  const LineGeometry g = line_geometry(e, p);
  float h = 0;
  // The lookup takes the vertical separation as a magnitude, whatever the sign of d[2], and fills
  // h with the horizontal distance that belongs to tension t.
  HDINT(e.k, e.r, t, std::fabs(g.d[2]), h, lpu, ierr);
  if (ierr < 0) {
    fio::Rec r;
    r.A(" *** ERROR in re-initialization of positioning ").A("element no. :").I(number, 3);
    fio::blank(lpu);
    fio::put(lpu, r);
    // In batch mode the message goes to the print file alone; otherwise the terminal gets it too.
    if (!BatchModeFlag()) {
      fio::blank(iterm);
      fio::put(iterm, r);
    }
    traced_error_exit(true, routine, 600, lpu, ierr);
    return false;
  }
  // A line straight below its fairlead has no azimuth: it takes its input direction.
  const float psi = g.horizontal > 0.0f ? g.azimuth : e.word(kElementDir) + body_position[5];
  // Only x and y are rewritten. The anchor keeps its z, so the vertical separation used in the
  // lookup still holds after the move. With the fairlead at (10, 0), h = 480 and psi = 0 the
  // anchor lands at (490, 0).
  e.anchor()[0] = p[0] + h * std::cos(psi);
  e.anchor()[1] = p[1] + h * std::sin(psi);
  e.preten() = t;
  // g was computed before the anchor was overwritten, so g.horizontal is still the old distance
  // here; recomputing it after the move would always report about zero motion.
  re_tension_report(lpu, number, "caused by horizontal motion of anchor in line direction",
                    "Initial tension", t, g.horizontal - h);
  return true;
}

}  // namespace

// Looks up the distance at which the element's own curve gives the entered force and puts the
// anchor that far from the fairlead along the line's present direction, in all three coordinates.
// Every refusal returns before the anchor or the pretension is written, so a failed call leaves
// the record unchanged.
void MODEL1(int32_t number, int32_t* krec, float* rrec, const float* body_position,
            int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t lpu, int32_t& ierr) {
  const int32_t choice = element_menu(number, "Dummy", "Change force (change global end point)",
                                      ifile, iresu, pair, ierr);
  if (traced_error_exit(ierr < 0, "MODEL1", 1100, lpu, ierr)) return;
  // The second item is a placeholder in this menu and counts as no modification; in MODEL4 the
  // same item number runs the winch.
  if (choice == kNoModification || choice == kSecondItem) return;
  const PositioningElement e{krec, rrec};
  float force = e.preten();
  // The range reaches below zero, so a negative force can be entered here, unlike in MODEL3 and
  // MODEL4, whose tension prompts start at 0.
  if (!ask_real("Initial tension", "Initial force (F)", -kLargestForce, kLargestForce, force,
                ifile, iresu, pair, ierr)) {
    traced_error_exit(true, "MODEL1", 1200, lpu, ierr);
    return;
  }
  if (traced_error_exit(e.nptv() != 1, "MODEL1", 200, lpu, ierr)) return;
  float p[3];
  element_fairlead(e, body_position, p);
  const LineDirection l = present_direction(e, line_geometry(e, p), body_position[5]);
  // Length and angles are taken while the old anchor is still in the record; the new position and
  // the reported motion both depend on them.
  const float length = l.length, psi = l.psi, theta = l.theta;
  const int32_t n = e.npth();
  const float* dist = ElementRecords<const int32_t>(nullptr, rrec).from(kElementCurve);
  float d = 0;
  PARINT(force, n, dist + n + 1, dist, d, lpu, ierr);
  if (traced_error_exit(ierr < 0, "MODEL1", 400, lpu, ierr)) return;
  float* a = e.anchor();
  // theta is the angle of the line below the horizontal, hence the minus sign in z. With d = 100,
  // theta = 30 degrees and psi = 0 the anchor lies 86.6 along x from the fairlead and 50 beneath
  // it.
  a[0] = p[0] + d * std::cos(theta) * std::cos(psi);
  a[1] = p[1] + d * std::cos(theta) * std::sin(psi);
  a[2] = p[2] - d * std::sin(theta);
  e.preten() = force;
  re_tension_report(lpu, number, "caused by tangential motion of anchor in line direction",
                    "Initial force", force, length - d);
}

void MODEL3(int32_t number, int32_t* krec, float* rrec, const float* body_position,
            int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t iterm, int32_t lpu,
            int32_t& ierr) {
  const int32_t choice = element_menu(number, "Dummy", "Change initial tension (move anchor)",
                                      ifile, iresu, pair, ierr);
  if (traced_error_exit(ierr < 0, "MODEL3", 1100, lpu, ierr)) return;
  if (choice == kNoModification || choice == kSecondItem) return;
  // e works directly on krec and rrec, so what is written through anchor() and preten() lands in
  // the caller's element data without a copy back.
  const PositioningElement e{krec, rrec};
  float t = e.preten();
  if (!ask_real("Initial tension", "Initial tension (F)", 0.0f, kLargestForce, t, ifile, iresu,
                pair, ierr)) {
    traced_error_exit(true, "MODEL3", 1200, lpu, ierr);
    return;
  }
  if (traced_error_exit(e.nptv() != 1, "MODEL3", 200, lpu, ierr)) return;
  // The result can be ignored: when the lookup fails ierr is already negative, and MODPOS tests it
  // after each element.
  move_anchor("MODEL3", number, e, body_position, t, iterm, lpu, ierr);
}

// Offers two unrelated changes. A new tension moves the anchor and returns early; a winch run
// keeps the anchor, changes the top segment length and recomputes the line, putting the old state
// back if that fails.
void MODEL4(int32_t number, int32_t* krec, float* rrec, const int32_t* ikey,
            const float* constants, const float* body_position, int32_t* iwa, float* /*rwa*/,
            int32_t* ipdms, int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t quiet,
            int32_t iterm, int32_t lpu, int32_t& ierr) {
  const int32_t choice = element_menu(number, "Run winch", "Change initial tension (move anchor)",
                                      ifile, iresu, pair, ierr);
  if (traced_error_exit(ierr < 0, "MODEL4", 1100, lpu, ierr)) return;
  if (choice == kNoModification) return;
  const PositioningElement e{krec, rrec};
  if (choice == kThirdItem) {
    float t = e.preten();
    // The upper bound is the element's own tmax(), not the general force limit used by the other
    // modifiers.
    if (!ask_real("Initial tension", "Initial tension (F)", 0.0f, e.tmax(), t, ifile, iresu,
                  pair, ierr)) {
      traced_error_exit(true, "MODEL4", 4200, lpu, ierr);
      return;
    }
    move_anchor("MODEL4", number, e, body_position, t, iterm, lpu, ierr);
    return;
  }
  // Run winch: the top segment keeps at least length 1.
  const float top = e.top_segment_length();
  // Pulling in is limited by the present length: a top segment of 120 gives -119, which leaves
  // exactly 1. Paying out is limited by constants[3], the water depth.
  const float shortest_run = 1.0f - top;
  float run = 0.0f;
  if (!ask_real("Winch run length, positive = pay out", "Winch run length (pos. = pay-out)",
                shortest_run, constants[3], run, ifile, iresu, pair, ierr)) {
    traced_error_exit(true, "MODEL4", 1000, lpu, ierr);
    return;
  }
  // A zero run leaves before the snapshot and the recomputation, so the existing characteristic
  // table stays as it is and nothing is reported.
  if (run == 0.0f) return;
  run = std::max(run, shortest_run);
  const LineRecomputation c{iwa, ipdms, ikey, constants, body_position, quiet, iterm, lpu};
  // The snapshot has to precede the new length, otherwise restore() would bring back the changed
  // value. The recomputation in turn needs the new length already in the record.
  const LineSnapshot before(e, element_profile(e, c));
  e.top_segment_length() = top + run;
  if (!recompute_line(number, e, c, ierr)) {
    before.restore();
    traced_error_exit(true, "MODEL4", 1150, lpu, ierr);
    return;
  }
  report_title(lpu, "Winch has been run for element number", number, nullptr, 50);
  ECHO_REAL_PARAM("Winch run length (pos. = pay-out)", "WINRUN", run, 0, "(L)", lpu);
  if (e.k[0] != kFiniteElementLine) {
    warn_line_below_seabed(0, number, last_line_below_seabed(), iterm, lpu);
    keep_recomputed_table(e.k, last_line_below_seabed());
  }
}

// Shows the main menu again after each completed action until the user returns or something fails.
// Changes go straight into kelm and relm, so the list and the characteristics chosen later work on
// the modified elements, and a failure does not undo elements changed earlier.
void MODPOS(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, int32_t* kelm, float* relm,
            const int32_t* ikey, const float* constants, const float* positions, int32_t* iwa,
            float* rwa, int32_t* ipdms, const CurvePlotDevices& plot, int32_t& ifile,
            int32_t& iresu, int32_t* pair, int32_t quiet, int32_t iterm, int32_t lpu,
            int32_t& ierr) {
  const KeyData<const int32_t> key(ikey);
  const int32_t int_list = key.section_a_start();
  // The distance in a body's record between the words for integer starts and those for real
  // starts. If it is 20, element 3 has its integer start at int_list + 2 and its real start at
  // int_list + 22.
  const int32_t real_offset = key[kMaxelm];
  FText<50> title(FCStr("Positioning system modification"));
  FText<60> items[3] = {FText<60>(FCStr("Modify positioning system")),
                        FText<60>(FCStr("Print positioning element locations")),
                        FText<60>(FCStr("Present characteristics"))};
  const FCStr views[3] = {items[0].cs(), items[1].cs(), items[2].cs()};
  for (;;) {
    int32_t choice = 0;
    MENU(ifile, iresu, pair, title.s(), 3, views, tirs::kReturnExit, choice, ierr);
    if (traced_error_exit(ierr < 0, "MODPOS", 100, lpu, ierr)) return;
    if (choice == kModifySystem) {
      for (int32_t ib = 1; ib <= nbdy; ++ib) {
        const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
        const int32_t nelem = body[kPositioningElements];
        if (nelem < 1) continue;
        FText<8> name;
        // name is filled by this call and used in the heading below. Any answer other than 1 moves
        // on to the next body without touching its elements.
        const int32_t answer = ask_about_body(ib, "Modify positioning system for ", name.s(),
                                              "MODPOS", 900, ifile, iresu, pair, lpu, ierr);
        if (ierr < 0) return;
        if (answer != 1) continue;
        fio::blank(lpu, 2);
        fio::put(lpu, " Modification of positioning system for " + std::string(name.trimmed()));
        fio::put(lpu, " " + std::string(47, '-'));
        const float* pos = body_location(positions, ib);
        for (int32_t k = 1; k <= nelem; ++k) {
          int32_t* krec = kelm + (body.word(int_list + k - 1) - 1);
          float* rrec = relm + (body.word(int_list + real_offset + k - 1) - 1);
          // Fenders, finite element lines and bumpers are passed over without a prompt. Every type
          // not named here goes to MODEL1, so a new type with another record layout needs its own
          // case.
          switch (ElementRecords<int32_t>(krec, rrec)[kElementType]) {
            case kFender:
            case kFiniteElementLine:
            case kBumper:
              break;
            case kSpecifiedCharacteristics:
              MODEL3(k, krec, rrec, pos, ifile, iresu, pair, iterm, lpu, ierr);
              break;
            case kCatenaryLine:
            case kCatenaryLineDynamics:
              MODEL4(k, krec, rrec, ikey, constants, pos, iwa, rwa, ipdms, ifile, iresu, pair,
                     quiet, iterm, lpu, ierr);
              break;
            default:
              MODEL1(k, krec, rrec, pos, ifile, iresu, pair, lpu, ierr);
          }
          // One test after the switch serves all modifiers; the first failure ends the whole
          // dialogue, not just the current body.
          if (traced_error_exit(ierr < 0, "MODPOS", 1000, lpu, ierr)) return;
        }
      }
    } else if (choice == kPrintLocations) {
      PRINT_POSITIONING_LOCATIONS(nbdy, nikbdy, ikbdy, int_list - 1, real_offset, kelm, relm,
                                  iterm, ierr);
      // When terminal and print file are the same unit the list is already there, so the question
      // would only lead to a second copy.
      if (iterm != lpu) {
        int32_t deflt = 0, answer = 0;
        YESNO(ifile, iresu, pair, FCStr("Write positioning element locations to print file?"),
              deflt, answer, ierr);
        if (traced_error_exit(ierr < 0, "MODPOS", 2100, lpu, ierr)) return;
        if (answer == 1)
          PRINT_POSITIONING_LOCATIONS(nbdy, nikbdy, ikbdy, int_list - 1, real_offset, kelm,
                                      relm, lpu, ierr);
      }
    } else if (choice == kCharacteristics) {
      CHAPLT(nbdy, nikbdy, ikbdy, int_list, real_offset, kelm, relm, iwa, rwa, plot, ifile,
             iresu, pair, iterm, lpu, ierr);
      if (traced_error_exit(ierr < 0, "MODPOS", 3000, lpu, ierr)) return;
    } else {
      // The menu's return option arrives here, as does any choice outside the three items.
      return;
    }
  }
}

}  // namespace vork
