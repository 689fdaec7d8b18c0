// The coupling points of a body ("COUP POIN"): named points at which couplings end (fixed
// points) or through which they run (guides), with their point control: a winch with its run
// intervals, one motion compensator (the generic model "HC_V" or a user library "HC_D"), a pipe
// tensioner and the mark that an HLA federate may connect lines to the point.
//
// Both scans decode the point card alike and count the real words by the same rules, so that the
// second never stores more than the first counted. A point carries one winch and one compensator
// at most (its record has room for one of each), and a tensioner cannot share a point with the
// generic compensator: both blocks would begin at word 13 + 3 NRUN.
#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/heave_compensator_modes.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kPointNames = 20;     // coupling-point identifiers, 32 characters
constexpr int32_t kHlaNames = 19;       // HLA names, 120 characters
constexpr int32_t kLibraryNames = 22;   // user-library compensators, 120 characters
constexpr int32_t kNameColumns = 32;
constexpr int32_t kLongColumns = 120;
constexpr float kNormalNotGiven = 9999.0f;  // UVZ of a guide card with fewer than four values
constexpr float kZeroNormal = 1.0e-10f;
constexpr float kOpenStop = 999999.0f;      // TSTOP of a run interval without one [T]

// The running point count and real words of the system within one scan.
struct CouplingPointCursor {
  int32_t points = 0;
  int32_t words = 0;
};

// The labels go by hundreds, so the number in the trace names the reader that refused: 100 the
// description, 200 the point card, 300 the guide card, 400 the winch, 500 the compensator (600 the
// generic one), 700 the tensioner, 800 the connectable mark, 900 the end of the file in a name
// line.
void trace(int32_t label, int32_t lpu, int32_t& ierr) {
  TRACE_ERROR_RETURN("RECOPO", label, lpu, ierr);
}

// The first two words of the current card (4 characters each, upper case); the card restarts.
std::string card_words() {
  restart_card();
  char w[8];
  FStr(w, 8).fill();
  DECC1(FStr(w, 4), 4);
  DECC1(FStr(w + 4, 4), 4);
  UPPER_CASE_TEXT(FStr(w, 8));
  restart_card();
  return std::string(w, 8);
}

// Reads one point, in either scan. RECOPO fills the members down to ierr by position, so a member
// added or moved among them must change there too; those from overflow on start at their defaults,
// which makes the reader good for one point only. The references write straight into the caller's
// count, names and error counter.
struct PointReader {
  int32_t pass;
  CouplingPointRecord<int32_t> record;
  float* data;
  int64_t room;
  int32_t& nreal;
  FStr point_name, control_name, winch_name;
  int32_t& user_libraries;
  int32_t* library_starts;
  int64_t library_capacity;
  int32_t print_level, lpu;
  int32_t& ierr;

  // Pass 2 stores and prints; the first scan only counts, and leaves most value checks to the
  // second, so that a wrong value is reported once.
  bool storing() const { return pass == 2; }
  bool echo() const { return storing() && print_level >= 2; }
  // What a point is (name, kind, position, winch and its runs, compensator, tensioner) is
  // listed at every print level; its description and HLA names from level 2.
  bool listed() const { return storing(); }

  bool overflow = false;
  // Value w of the point's reals; past the counted room the value goes nowhere and the point
  // is refused when it ends.
  void put(int32_t w, float v) {
    // In the first scan data is null and room is 0, so this return must come before either is
    // used. It also lets callers put values without asking which scan is running.
    if (!storing()) return;
    // w counts from 1 and room is the last word that may be written: with room 35, word 35 is
    // stored and word 36 only raises the flag.
    if (w > room) {
      overflow = true;
      return;
    }
    data[w - 1] = v;
  }

  // Ends the reader with an error: one error, the trace, the point's cards passed over.
  bool fail(int32_t label) {
    // ierr counts downwards, one per error, and read_coupling_point gives the point up at -10 or
    // below. The value returned is false, so that a reader can end with "return fail(label)".
    --ierr;
    trace(label, lpu, ierr);
    pass_over_to_identifier(kInBody);
    return false;
  }
  void message(std::string_view text) { error_line(lpu, text); }
  // A value refused by value_accepted (its error counted): the trace, the point's cards passed
  // over.
  bool refused(int32_t label) {
    // Lowers nothing here: value_accepted has counted the error already, and going through fail
    // would count it twice.
    trace(label, lpu, ierr);
    pass_over_to_identifier(kInBody);
    return false;
  }
  // Winch runs that ask more wire than the drum holds (or takes in): a warning with the
  // interval's line; the run stops at the drum's limit.
  void drum_too_small(double asked, float limit, float tstop) {
    // The sign of the asked length carries the direction: above 0 wire leaves the drum and the
    // limit is DRUML, below 0 it comes in and the limit is DRUMA. The message prints the length
    // without its sign.
    const bool paying = asked > 0.0;
    fio::Rec r;
    r.A(" *** WARNING ***  COUP WINC ").A(FCStr(winch_name).trimmed()).A(": THE RUNS TO TSTOP =")
        .F(tstop, 10, 2).A(paying ? " PAY OUT" : " HAUL IN").F(std::fabs(asked), 10, 2);
    WRITE_BLANK_LINES(1, lpu);
    fio::write_record(lpu, r.str());
    r.clear().A("     MORE THAN ").A(paying ? "DRUML =" : "DRUMA =").F(limit, 10, 2)
        .A(paying ? " ON THE DRUM: THE WINCH STOPS WHEN ITS DRUM IS EMPTY"
                  : " THE DRUM TAKES IN: THE WINCH STOPS WHEN ITS DRUM IS FULL");
    fio::write_record(lpu, r.str());
    write_card_location(lpu);
    count_reading_warning();
  }
  // A generic compensator whose settings leave its cylinder still: a warning naming the point
  // and why, with the card's line; the run goes on without compensation.
  void inert_compensator(std::string_view why) {
    // A warning leaves ierr alone, so the point is still stored with the values as given.
    WRITE_BLANK_LINES(1, lpu);
    fio::write_record(lpu, " *** WARNING ***  MOTI COMP OF COUPLING POINT " +
                               std::string(FCStr(point_name).trimmed()) +
                               ": THE HEAVE COMPENSATOR IS INERT,");
    fio::write_record(lpu, "     " + std::string(why));
    write_card_location(lpu);
    count_reading_warning();
  }
  void error_block(std::string_view first, std::string_view second = {}) {
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE("*** ERROR ***", lpu);
    WRITE_TEXT_LINE(FCStr(first), lpu);
    if (!second.empty()) WRITE_TEXT_LINE(FCStr(second), lpu);
  }

  // A name that must be new in namespace 19; its index, 0 after the message (one error).
  int32_t hla_name(FCStr name, bool& ok) {
    char line[kLongColumns];
    // The namespace holds 120-character names, so a shorter one, such as the 32-character name of
    // a connectable point, is widened first. Otherwise equal names from different cards would not
    // be looked up in the same form.
    FStr(line, kLongColumns).assign(name);
    const FCStr n(line, kLongColumns);
    ok = true;
    // A duplicate leaves ierr as it was: the caller counts that error with its own label. Only a
    // name that cannot be added sets ierr to -999 here, so callers tell the two apart by testing
    // ierr.
    if (NS_HAS_ID(n, kHlaNames)) {
      WRITE_BLANK_LINES(2, lpu);
      fio::write_record(lpu, " *** ERROR ***  Multiple use of name: " + std::string(n.trimmed()));
      ok = false;
      return 0;
    }
    int32_t index = 0, status = 0;
    NS_ADD_ID(n, index, kHlaNames, status);
    if (status != 0) {
      ierr = -999;
      ok = false;
    }
    return index;
  }

  // A 120-character name line; false when it cannot be read (the end of the file is fatal).
  bool name_line(char (&line)[kLongColumns]) {
    int32_t status = 0;
    READTX(FStr(line, kLongColumns), kLongColumns, lpu, status);
    // The end of the file sets ierr to -999 and is traced here. Another reading error also returns
    // false but leaves ierr unchanged, and the caller then has to count it.
    if (status == -999) {
      ierr = -999;
      trace(900, lpu, ierr);
      return false;
    }
    return status == 0;
  }

  bool description() {
    if (storing()) write_banner(lpu, 2, "== COUPLING POINT ==", 0);
    if (echo()) write_header(lpu, "TEXT DESCRIBING COUPLING", 29);
    // Echoed, not stored.
    int32_t lines[2 * kShortLineWords];
    return read_description(lines, echo(), "RECOPO", 100, lpu, ierr);
  }

  // What the groups have found so far, kept in both scans because later groups depend on it: a
  // second winch or compensator is refused, a tensioner is refused beside the generic compensator,
  // and nrun fixes where the last block begins. The record gets type, hla_control, winch and nrun
  // only at the end of read().
  int32_t type = 0;
  int32_t hla_control = 0;
  int32_t winch = kNoWinch;
  int32_t nrun = 0;
  int32_t compensator = kNoCompensator;
  // Held here rather than put at once: the block's place depends on NRUN, and a winch group may
  // still follow the compensator.
  float generic[11] = {};  // FACTOR AMPMAX STROKE ACYL HCTF1 HCKP HCTD HCKF HCTFD HCKQ HCTQ

  bool point_card() {
    FREAD_NEXT_CARD();
    point_name.fill();
    DECC1(point_name, kNameColumns);
    char kind[4];
    FStr(kind, 4).fill();
    DECC1(FStr(kind, 4), 4);
    UPPER_CASE_TEXT(FStr(kind, 4));
    const std::string_view k(kind, 4);
    // Only the first four letters count, in either case: FIXED and "fixe" both give a fixed point.
    // Type 0 means neither word was found and ends the point.
    type = k == "FIXE" ? kFixedPoint : k == "GUID" ? kGuidePoint : 0;
    if (type == 0) {
      if (storing()) {
        message("*** ERROR, Wrong coupling type");
        message("  Neither FIXEd nor GUIDe found");
      } else {
        message("*** ERROR, Coupling type FIXEd or GUIDe has to be given");
      }
      return fail(200);
    }
    // Starts the count of the point's reals. For a fixed point the bare 3 also serves as a mark:
    // the compensator and tensioner steps test nreal == 3 to learn that the nine winch words have
    // not been reserved yet. Changing this start value means changing those tests.
    nreal = type == kFixedPoint ? 3 : kGuidePointWords;
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    FREAD_REAL3(xyz[0], xyz[1], xyz[2]);
    if (FREAD_STATUS() != 0) return fail(210);
    for (int i = 0; i < 3; ++i) put(kPointPosition + i, xyz[i]);
    if (listed()) {
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE(FCStr("Coupling Point identifier: " + std::string(FCStr(point_name).trimmed())), lpu);
      WRITE_TEXT_LINE(txt(type == kFixedPoint ? "Type of Coupling Point   : FIXED"
                                          : "Type of Coupling Point   : GUIDE"),
                      lpu);
      write_header(lpu, "POSITION OF COUPLING POINT", 26);
      ECHO_REAL_PARAM("Local X coordinate", "XCPL", xyz[0], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Local Y coordinate", "YCPL", xyz[1], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Local Z coordinate", "ZCPL", xyz[2], 0, "(L)", lpu);
    }
    return true;
  }

  // The first scan takes the card without judging it, since the words of a guide are already
  // counted from its type. Missing values and a zero normal are reported in the second scan.
  bool guide_card() {
    float dg = 0.0f, n[3] = {0.0f, 0.0f, kNormalNotGiven};
    FREAD_NEXT_CARD();
    FREAD_REAL4(dg, n[0], n[1], n[2]);
    if (!storing()) return true;
    // The third component starts at the marker and keeps it when the card ends early, so a normal
    // given with only two components is refused rather than read as having a zero Z.
    if (FREAD_STATUS() != 0 || n[2] == kNormalNotGiven) {
      message("*** ERROR, Diameter of guide hole and vector normal to hole must be given");
      return fail(300);
    }
    // A negative diameter becomes 0 without a message. The data hold the radius, while the listing
    // shows the diameter: DGUIDE 0.8 is stored as 0.4.
    dg = std::max(dg, 0.0f);
    put(kGuideRadius, dg / 2.0f);
    const float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // The squared length is compared, so the limit of 1.0e-10 refuses normals shorter than 1.0e-5.
    if (sq < kZeroNormal) {
      message("*** ERROR, Vector normal to hole has \"length\" = 0.");
      return fail(310);
    }
    const float len = std::sqrt(sq);
    // The normal is stored at unit length whatever length was given: (0, 3, 4) has sq 25 and len 5
    // and is stored as (0, 0.6, 0.8).
    for (int i = 0; i < 3; ++i) put(kGuideNormal + i, n[i] / len);
    if (listed()) {
      ECHO_REAL_PARAM("Diameter of guide hole", "DGUIDE", dg, 0, "(L)", lpu);
      WRITE_TEXT_LINE("Local unit vector normal to hole", lpu);
      ECHO_REAL_PARAM("X-component", "UVX", n[0] / len, 0, " ", lpu);
      ECHO_REAL_PARAM("Y-component", "UVY", n[1] / len, 0, " ", lpu);
      ECHO_REAL_PARAM("Z-component", "UVZ", n[2] / len, 0, " ", lpu);
    }
    return true;
  }

  // An optional card pair, looked for after guides and fixed points alike. Whether it is there or
  // not, the reader returns with the next undecoded card current: either the card that was not
  // POINCONT, restarted by card_words, or the one read after the control card.
  void point_control() {
    FREAD_NEXT_CARD();
    if (card_words() != "POINCONT") return;
    FREAD_NEXT_CARD();
    control_name.fill();
    DECC1(control_name, kNameColumns);
    char kind[8];
    FStr(kind, 8).fill();
    DECC1(FStr(kind, 8), 8);
    UPPER_CASE_TEXT(FStr(kind, 8));
    // The whole eight-character field must be HLA followed by blanks. Another kind is no error: it
    // gives 0, and the control's name is then not entered among the HLA names.
    hla_control = std::string_view(kind, 8) == "HLA     " ? 1 : 0;
    if (echo()) {
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE(FCStr("Point Control type   : " + std::string(FCStr(kind, 8).trimmed())), lpu);
      WRITE_TEXT_LINE(FCStr("Name of point control: " + std::string(FCStr(control_name).trimmed())), lpu);
    }
    FREAD_NEXT_CARD();
  }

  bool winch_group() {
    if (winch != kNoWinch) {
      message("*** ERROR, Only one COUPling WINCh can be given for a coupling point");
      return fail(400);
    }
    FREAD_NEXT_CARD();
    winch_name.fill();
    DECC1(winch_name, kNameColumns);
    char control[4];
    FStr(control, 4).fill();
    DECC1(FStr(control, 4), 4);
    UPPER_CASE_TEXT(FStr(control, 4));
    // The control word decides whether a number of intervals is read. Any word other than NRUN
    // gives an HLA controlled winch, whose nrun stays 0 so that it has no interval cards.
    const bool running = std::string_view(control, 4) == "NRUN";
    winch = running ? kPredefinedRunning : kHlaControlledWinch;
    float w[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // WACCM WVELM DRUMA DRUML
    nrun = 0;
    FREAD_NEXT_CARD();
    FREAD_REAL4(w[0], w[1], w[2], w[3]);
    if (running) FREAD_INT1(nrun);
    if (FREAD_STATUS() != 0) return fail(410);
    // The nine words between the position and the run intervals, with three more per interval: a
    // fixed point with NRUN = 2 stands at 3 + 9 + 6 = 18 after its winch.
    nreal += 9;
    if (!storing()) {
      // A negative NRUN counts as none here, as it would otherwise shrink the count; the second
      // scan refuses it. The interval cards are passed over unread, and the last call brings up
      // the card the group loop looks at next.
      nrun = std::max(nrun, 0);
      nreal += 3 * nrun;
      for (int32_t i = 0; i < nrun; ++i) FREAD_NEXT_CARD();
      FREAD_NEXT_CARD();
      return true;
    }
    if (listed()) {
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE(FCStr("Coupling Winch identifier: " + std::string(FCStr(winch_name).trimmed())), lpu);
      WRITE_TEXT_LINE(txt(running ? "Type of Winch control    : Predefined running"
                              : "Type of Winch control    : HLA controlled"),
                      lpu);
      WRITE_BLANK_LINES(1, lpu);
      ECHO_REAL_PARAM("Max. winch run acceleration", "WACCM", w[0], 0, "(L/T*T)", lpu);
      ECHO_REAL_PARAM("Max. winch run velocity", "WVELM", w[1], 0, "(L/T)", lpu);
      ECHO_REAL_PARAM("Max. wire that can be added to drum", "DRUMA", w[2], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Initial wire length at drum", "DRUML", w[3], 0, "(L)", lpu);
      ECHO_INT_PARAM("Number of winch run intervals", "NRUN", nrun, 0, " ", lpu);
    }
    static constexpr std::string_view kNegative[4][2] = {
        {"Max. run accel. for winch cannot be negative", ""},
        {"Max. run vel. for winch cannot be negative", ""},
        {"Max. wire length that can be added", "to drum cannot be negative"},
        {"Initial wire length at drum cannot be negative", ""}};
    for (int i = 0; i < 4; ++i) {
      // Written as "not at least 0", so a value that is not a number is refused along with the
      // negative ones. The first bad value ends the point, and its position in the card sets the
      // label, 420 to 423.
      if (w[i] >= 0.0f) continue;
      error_block(kNegative[i][0], kNegative[i][1]);
      return fail(420 + i);
    }
    if (nrun < 0) {
      error_block("Number of winch run intervals cannot be negative");
      return fail(425);
    }
    nreal += 3 * nrun;
    for (int i = 0; i < 4; ++i) put(kWinchAcceleration + i, w[i]);
    // The four working words of the winch start at zero rather than with whatever the array held.
    for (int i = 0; i < 4; ++i) put(kWinchWorking + i, 0.0f);
    return run_intervals(w[2], w[3]);
  }

  // The run intervals of a winch whose drum can take in `druma` and holds `druml` [L].
  bool run_intervals(float druma, float druml) {
    bool warned = false;
    double asked = 0.0;  // the run length the intervals ask, at full speed [L]
    if (listed() && nrun > 0) {
      write_header(lpu, "Winch run intervals", 19);
      WRITE_TEXT_LINE("Tstart         Tstop        Runvel", lpu);
      write_label_line(" (T)            (T)         (L/T)", lpu);
    }
    float previous_start = 0.0f, previous_stop = 0.0f;
    for (int32_t i = 0; i < nrun; ++i) {
      // TSTOP starts at the open value, so an interval that gives no stop runs on to the end and
      // the length it asks is very large.
      float t0 = 0.0f, t1 = kOpenStop, v = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_REAL3(t0, t1, v);
      if (FREAD_STATUS() != 0) {
        --ierr;
        trace(430, lpu, ierr);
        pass_over_to_identifier(kInBody);
        return false;
      }
      bool bad = false;
      const auto check = [&](bool failed, std::string_view text) {
        if (!failed) return;
        message(text);
        --ierr;
        bad = true;
      };
      check(t0 < 0.0f, "*** ERROR, Start time can NOT be negative");
      if (i >= 1) {
        // Each interval is compared with the one before it, and at most one of the two messages is
        // given. A start equal to the previous stop is accepted: 0 to 100 followed by 100 to 200
        // is in order and does not overlap.
        if (t0 < previous_start) {
          check(true, "*** ERROR, Winch run intervals must be given in incr. order");
        } else {
          check(t0 < previous_stop, "*** ERROR, Winch run intervals must NOT overlap");
        }
      }
      check(t1 < t0, "*** ERROR, TSTOP must be greater than TSTART");
      if (listed() || bad) {
        fio::Rec r;
        r.X(5).X(1).X(4).E(t0, 10, 4).X(4).E(t1, 10, 4).X(4).E(v, 10, 4);
        fio::write_record(lpu, r.str());
      }
      // Stored by columns, not by interval: first the starts, then the stops, then the speeds.
      // With NRUN = 2 the starts take offsets 0 and 1, the stops 2 and 3, the speeds 4 and 5, so a
      // reader of these words needs nrun to find a stop.
      put(kRunIntervals + i, t0);
      put(kRunIntervals + nrun + i, t1);
      put(kRunIntervals + 2 * nrun + i, v);
      previous_start = t0;
      previous_stop = t1;
      // The sum is signed and runs over the intervals, so wire hauled in makes up for wire paid
      // out before. With DRUML = 100, a speed of 0.5 from 0 to 300 asks 150 and gives the warning;
      // hauling 150 in first would have left the sum at 0. The double keeps small steps from being
      // lost beside a large sum.
      asked += static_cast<double>(v) * (static_cast<double>(t1) - t0);
      // One warning for each winch, at the first sound interval where the sum passes a limit; the
      // later ones would mostly repeat it.
      if (!bad && !warned && (asked > druml || asked < -druma)) {
        warned = true;
        drum_too_small(asked, asked > druml ? druml : druma, t1);
      }
    }
    FREAD_NEXT_CARD();
    return true;
  }

  bool compensator_group() {
    if (compensator != kNoCompensator) {
      message("*** ERROR, Only one MOTIon COMPensator can be given for a coupling point");
      return fail(500);
    }
    // Without a winch the nine winch words are reserved all the same, because the block behind
    // them starts past them in either case. A winch group that follows adds its own nine again, so
    // the count can then exceed the words stored but not fall below them.
    if (nreal == 3) nreal += 9;
    FREAD_NEXT_CARD();
    char kind[4];
    FStr(kind, 4).fill();
    DECC1(FStr(kind, 4), 4);
    UPPER_CASE_TEXT(FStr(kind, 4));
    const std::string_view k(kind, 4);
    if (k == "HC_D") return library_compensator();
    if (k == "HC_V") return generic_compensator();
    if (storing()) {
      message("*** ERROR, Wrong type, Motion compensator");
      message("  Neither HC_V nor HC_D found");
    } else {
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE("*** ERROR *** VORK Heave Comp.", lpu);
      WRITE_TEXT_LINE("Heave Comp. type must be HC_D or HC_V", lpu);
      WRITE_TEXT_LINE(FCStr("Given input: " + std::string(k)), lpu);
    }
    return fail(510);
  }

  // Adds no reals of its own: the point keeps only the name's index and the library's number, and
  // the sizes go to library_starts. That is why a tensioner can share a point with this
  // compensator.
  bool library_compensator() {
    compensator = kLibraryCompensator;
    FREAD_NEXT_CARD();
    char library[kLongColumns];
    FStr(library, kLongColumns).fill();
    DECC1(FStr(library, kLongColumns), kLongColumns);
    const FCStr lib(library, kLongColumns);
    // Neither start value is a valid count, so an NPCUR left out cannot pass as a given one.
    int32_t npcur = storing() ? 0 : -1;
    FREAD_NEXT_CARD();
    FREAD_INT1(npcur);
    const bool decoded = FREAD_STATUS() == 0;
    if (!storing()) {
      if (!decoded || npcur <= 0) {
        WRITE_BLANK_LINES(1, lpu);
        if (!decoded) {
          WRITE_TEXT_LINE("NPCUR not given", lpu);
        } else {
          ECHO_INT_PARAM("*** ERROR *** NPCUR", "NPCUR", npcur, 1, " ", lpu);
        }
        WRITE_TEXT_LINE("EXTERNAL FORCE LIBRARY NAME", lpu);
        WRITE_TEXT_LINE(lib, lpu);
        return fail(520);
      }
      // The first scan only counts the library. Its name and its entry in library_starts come in
      // the second, when user_libraries counts up again as the running number.
      ++user_libraries;
      FREAD_NEXT_CARD();
      return true;
    }
    if (listed()) {
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE("Motion Control type      : HC DLL", lpu);
      WRITE_TEXT_LINE(FCStr("HC DLL name: " + std::string(lib.trimmed())), lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    if (!decoded) return fail(530);
    if (npcur <= 0) {
      ECHO_INT_PARAM("Number of points. Current velocity", "NPCUR", npcur, 1, " ", lpu);
      message("NPCUR must be larger than 0");
      return fail(540);
    }
    int32_t index = 0, status = 0;
    NS_ADD_ID(lib, index, kLibraryNames, status);
    if (status != 0) {
      ierr = -999;
      trace(550, lpu, ierr);
      return false;
    }
    const int32_t k = ++user_libraries;
    // Entry 0 is the base and library k uses entry k, so the array must hold k + 1 values. An
    // overrun is reported by fits itself, hence no call of fail.
    if (!fits(k + 1, 1, library_capacity, lpu, ierr)) {
      pass_over_to_identifier(kInBody);
      return false;
    }
    // A running sum: each entry is the one before it plus this library's NPCUR. Libraries with 3
    // and then 5 points give entries 3 and 8 above entry 0, so the difference of neighbours gives
    // back the count of one library.
    library_starts[k] = library_starts[k - 1] + npcur;
    record[kPointCompensator] = kLibraryCompensator;
    record[kPointCompensationState] = 0;
    record[kPointLibraryName] = index;
    record[kPointLibrary] = k;
    if (listed()) ECHO_INT_PARAM("Number of points. Current velocity", "NPCUR", npcur, 0, " ", lpu);
    FREAD_NEXT_CARD();
    return true;
  }

  // Takes four cards and, with the HLA flag at 1, a name line. The first scan checks only that the
  // numbers can be read and that ITYPE is 1; ranges, LIMOD and the name wait for the second. The
  // eleven reals stay in generic until fixed_point_groups stores them.
  bool generic_compensator() {
    compensator = kGenericCompensator;
    int32_t itype = -1, limod = 0, hla = 0, nwire = 0, nwirec = 0;
    float* g = generic;  // FACTOR AMPMAX STROKE ACYL HCTF1 HCKP HCTD HCKF HCTFD HCKQ HCTQ
    std::fill_n(g, 11, 0.0f);
    FREAD_NEXT_CARD();
    FREAD_INT1(itype);
    if (FREAD_STATUS() != 0) return fail(600);
    if (itype != 1) {
      ECHO_INT_PARAM("*** ERROR *** VORK Heave Comp.", "ITYPE", itype, 1, " ", lpu);
      return fail(610);
    }
    FREAD_NEXT_CARD();
    FREAD_INT1(limod);
    FREAD_REAL2(g[0], g[1]);
    FREAD_INT1(hla);
    if (FREAD_STATUS() != 0) return fail(620);
    // A displacement reduced to nothing (FACTOR 0) or clipped to nothing (AMPMAX 0).
    if (storing() && (limod == kLimitFactor || limod == kLimitFactorAndAmplitude) && g[0] <= 0.0f)
      inert_compensator("FACTOR = 0 WITH LIMOD 1 OR 2 REDUCES THE CRANE TIP'S MOTION TO NOTHING");
    if (storing() && (limod == kLimitFactorAndAmplitude || limod == kLimitAmplitude) && g[1] <= 0.0f)
      inert_compensator("AMPMAX = 0 WITH LIMOD 2 OR 3 CLIPS THE CRANE TIP'S MOTION TO NOTHING");
    FREAD_NEXT_CARD();
    FREAD_INT2(nwire, nwirec);
    FREAD_REAL2(g[2], g[3]);
    if (FREAD_STATUS() != 0) return fail(630);
    // The cylinder: wire counts and area divide, the stroke bounds it.
    if (storing() &&
        !(value_accepted(nwire >= 1, "MOTI COMP", "NWIRE", static_cast<float>(nwire),
                         "MUST BE 1 OR MORE", lpu, ierr) &&
          value_accepted(nwirec >= 1, "MOTI COMP", "NWIREC", static_cast<float>(nwirec),
                         "MUST BE 1 OR MORE", lpu, ierr) &&
          value_accepted(g[2] > 0.0f, "MOTI COMP", "STROKE", g[2],
                         "MUST BE ABOVE 0: A CYLINDER WITHOUT STROKE CANNOT COMPENSATE", lpu, ierr) &&
          value_accepted(g[3] > 0.0f, "MOTI COMP", "ACYL", g[3], "MUST BE ABOVE 0", lpu, ierr)))
      return refused(635);
    FREAD_NEXT_CARD();
    // The card's order is not the storage order: HCTF1 comes last on the card but is kept ahead of
    // the gains in g[4], so six values fill g[5] to g[10] before it is read.
    FREAD_REAL6(g[5], g[6], g[7], g[8], g[9], g[10]);
    FREAD_REAL1(g[4]);
    if (FREAD_STATUS() != 0) return fail(640);
    // Gains, derivative times, the valve's flow and the time constants: none below 0.
    static constexpr std::string_view kControl[7] = {"HCTF1", "HCKP", "HCTD", "HCKF",
                                                     "HCTFD", "HCKQ", "HCTQ"};
    for (int i = 0; storing() && i < 7; ++i)
      if (!value_accepted(g[4 + i] >= 0.0f, "MOTI COMP", kControl[i], g[4 + i],
                          "CANNOT BE NEGATIVE", lpu, ierr))
        return refused(645);
    if (storing() && g[9] == 0.0f)
      inert_compensator("HCKQ = 0: THE VALVE PASSES NO FLOW AND THE CYLINDER NEVER MOVES");
    if (storing() && g[5] == 0.0f && g[7] == 0.0f)
      inert_compensator("HCKP = HCKF = 0: NEITHER FEEDBACK NOR FEED-FORWARD OPENS THE VALVE");
    nreal += kCompensatorBlockWords;
    if (!storing()) {
      // The name line must be passed over here, or the group loop would take it for the next
      // group's card.
      if (hla == 1) FREAD_NEXT_CARD();
      FREAD_NEXT_CARD();
      return true;
    }
    // This has to come before the listing, which uses limod as the index into a table of four
    // texts.
    if (limod < 1 || limod > 3) {
      message("*** ERROR *** LIMOD must be 1, 2 or 3");
      return fail(650);
    }
    if (listed()) {
      static constexpr std::string_view kLimits[4] = {"", "LIMOD=1 => FACTOR is active",
                                                      "LIMOD=2 => FACTOR is active. Amp. limit",
                                                      "LIMOD=3 => Limitation AMPMAX"};
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE("Motion Control type   : HC VORK", lpu);
      WRITE_TEXT_LINE("===============================", lpu);
      WRITE_TEXT_LINE("ITYPE=1 => Generic model", lpu);
      WRITE_TEXT_LINE(FCStr(kLimits[limod]), lpu);
      ECHO_REAL_PARAM("Reduction factor at high sea states", "FACTOR", g[0], 0, " ", lpu);
      ECHO_REAL_PARAM("Clipping level", "AMPMAX", g[1], 0, "(L)", lpu);
      ECHO_INT_PARAM("Number of wire parts, CRANE to HOOK", "NWIRE", nwire, 0, " ", lpu);
      ECHO_INT_PARAM("Number of wires around cylinder", "NWIREC", nwirec, 0, " ", lpu);
      ECHO_REAL_PARAM("Stroke length", "STROKE", g[2], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Cylinder cross section area", "ACYL", g[3], 0, "(L*L)", lpu);
      ECHO_REAL_PARAM("Time constant - LP-filter", "HCTF1", g[4], 0, "(T)", lpu);
      ECHO_REAL_PARAM("Amplification in feedback", "HCKP", g[5], 0, " ", lpu);
      ECHO_REAL_PARAM("Time derivative in feedback", "HCTD", g[6], 0, "(1/T)", lpu);
      ECHO_REAL_PARAM("Amplification in feedforward", "HCKF", g[7], 0, " ", lpu);
      ECHO_REAL_PARAM("Time derivative in feedforward", "HCTFD", g[8], 0, "(1/T)", lpu);
      ECHO_REAL_PARAM("Characteristics of valve", "HCKQ", g[9], 0, " ", lpu);
      ECHO_REAL_PARAM("Valve time constant", "HCTQ", g[10], 0, "(T)", lpu);
    }
    record[kPointCompensator] = kGenericCompensator;
    record[kPointCompensationState] = 0;
    record[kPointCompensatorType] = itype;
    record[kPointLimitMode] = limod;
    record[kPointCompensatorHla] = hla;
    record[kPointWireParts] = nwire;
    record[kPointCylinderWires] = nwirec;
    // Index 0 means no HLA name; it is replaced below once the name has been accepted.
    record[kPointCompensatorName] = 0;
    if (hla == 1) {
      char line[kLongColumns];
      // The result is false either way: at -999 the error is already fatal and no card is left to
      // pass over, otherwise fail counts it. The same form serves the other name errors.
      if (!name_line(line)) return ierr != -999 && fail(660);
      bool ok = false;
      const int32_t index = hla_name(FCStr(line, kLongColumns), ok);
      if (!ok) return ierr != -999 && fail(670);
      record[kPointCompensatorName] = index;
      if (echo()) {
        WRITE_TEXT_LINE("HLA-name - Heave compensator:", lpu);
        WRITE_TEXT_LINE(FCStr(line, kLongColumns), lpu);
      }
    }
    FREAD_NEXT_CARD();
    return true;
  }

  // The words of the block are counted by fixed_point_groups and not here, so the first scan only
  // checks that the card can be read and steps past the optional name line.
  bool tensioner() {
    if (compensator == kGenericCompensator) {
      message("*** ERROR, A TENSioner can not be given for a point with motion compensator HC_V");
      return fail(700);
    }
    float t[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // PT_F0 PT_FDT PT_K0 STROKE
    int32_t ihla = 0;
    FREAD_NEXT_CARD();
    FREAD_REAL4(t[0], t[1], t[2], t[3]);
    FREAD_INT1(ihla);
    if (FREAD_STATUS() != 0) return fail(710);
    if (!storing()) {
      if (ihla == 1) FREAD_NEXT_CARD();
      FREAD_NEXT_CARD();
      return true;
    }
    int32_t index = 0;
    char line[kLongColumns];
    // The name line stands directly after the tensioner card, so it is read before the values are
    // judged.
    if (ihla == 1) {
      if (!name_line(line)) return ierr != -999 && fail(720);
      bool ok = false;
      index = hla_name(FCStr(line, kLongColumns), ok);
      if (!ok) return ierr != -999 && fail(730);
    }
    record[kPointTensioner] = 1;
    record[kPointTensionerHla] = ihla;
    record[kPointTensionerName] = index;
    const int32_t b = kRunIntervals + 3 * nrun;
    // The pretension fills three words: the input value itself and two later words of the block
    // that start out equal to it. The last two words start at 0.
    const float block[kTensionerBlockWords] = {t[0], t[1], t[2], t[3], t[0], t[0], 0.0f, 0.0f};
    for (int i = 0; i < kTensionerBlockWords; ++i) put(b + i, block[i]);
    if (listed()) {
      write_header(lpu, "TENSIONER", 9);
      ECHO_REAL_PARAM("Pretension in Pipe Tensioner", "PT_F0", t[0], 0, "(F)", lpu);
      ECHO_REAL_PARAM("Max. rate of change in PT_F", "PT_FDT", t[1], 0, "(F/T)", lpu);
      ECHO_REAL_PARAM("Initial stiffness in tensioner", "PT_K0", t[2], 0, "(F/L)", lpu);
      ECHO_REAL_PARAM("Stroke length of tensioner", "STROKE", t[3], 0, "(L)", lpu);
      ECHO_INT_PARAM("HLA import flag: TENSIONER", "IHLA", ihla, 0, " ", lpu);
      if (ihla == 1) {
        WRITE_TEXT_LINE("HLA - Tensioner - CPTHLA:", lpu);
        WRITE_TEXT_LINE(FCStr(line, kLongColumns), lpu);
        WRITE_BLANK_LINES(1, lpu);
      }
    }
    struct Check {
      bool failed;
      std::string_view text;
    };
    const Check checks[5] = {
        {t[0] <= 0.0f, "Pretension in tensioner must be positive"},
        {t[1] <= 0.0f, "Rate of change, PT_FDT must be positive"},
        {t[2] < 0.0f, "Tensioner stiffness, PT_K0 must be positive"},
        {t[3] < 0.0f, "Tensioner stroke must be positive"},
        {t[0] - 0.5f * t[2] * t[3] <= 0.0f, "Pretension in tensioner too low"}};
    // Only the first failed check is reported, with its index in the label: 740 for the pretension
    // up to 744 for the balance of pretension and stiffness.
    for (int i = 0; i < 5; ++i) {
      if (!checks[i].failed) continue;
      error_block(checks[i].text);
      return fail(740 + i);
    }
    FREAD_NEXT_CARD();
    return true;
  }

  // Reads the name's card and moves on to the next one before anything is judged, so both scans
  // leave the same card current.
  bool connectable() {
    FREAD_NEXT_CARD();
    char name[kNameColumns];
    FStr(name, kNameColumns).fill();
    DECC1(FStr(name, kNameColumns), kNameColumns);
    FREAD_NEXT_CARD();
    if (!storing()) return true;
    bool ok = false;
    const int32_t index = hla_name(FCStr(name, kNameColumns), ok);
    // The card after the name is already current, so the error is counted and traced here without
    // passing cards over as fail would.
    if (!ok) {
      if (ierr == -999) return false;
      --ierr;
      trace(800, lpu, ierr);
      return false;
    }
    record[kPointConnectableName] = index;
    record[kPointConnectable] = 1;
    if (echo()) {
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE(FCStr("HLA Connectable Point: " + std::string(FCStr(name, kNameColumns).trimmed())), lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    return true;
  }

  // The groups of a fixed point, up to the card its body reader takes again.
  bool fixed_point_groups() {
    if (storing()) record[kPointCompensator] = kNoCompensator;
    // Winch and compensator may come in either order. Each group returns with the next card
    // current, and the first card that is neither ends the loop. The tensioner and then the HLA
    // mark are looked for only afterwards, in that order.
    for (;;) {
      const std::string w = card_words();
      if (w == "COUPWINC") {
        if (!winch_group()) return false;
      } else if (w == "MOTICOMP") {
        if (!compensator_group()) return false;
      } else {
        break;
      }
    }
    // nrun is final now, so the block can go right behind the run intervals: at word 13 without
    // intervals, at word 19 with two.
    if (compensator == kGenericCompensator)
      for (int i = 0; i < 11; ++i) put(kRunIntervals + 3 * nrun + i, generic[i]);
    const bool tens = card_words().substr(0, 4) == "TENS";
    // A tensioner on a point with neither winch nor compensator: the nine winch words are reserved
    // here, as its block starts behind them too.
    if (tens && nreal == 3) nreal += 9;
    // Counted for every fixed point, with or without a tensioner, and in both scans. Making it
    // depend on the card in one scan only would break the match between the counted and the stored
    // words.
    nreal += kTensionerBlockWords;
    if (tens && !tensioner()) return false;
    if (card_words() == "HLA CONN") return connectable();
    return true;
  }

  // Runs the cards in their fixed order and stops at the first part that returns false, which has
  // then reported its own error. A guide takes no groups: after its optional point control the
  // current card goes back to the body reader.
  void read() {
    nreal = 0;
    control_name.fill();
    winch_name.fill();
    if (!description() || !point_card()) return;
    if (type == kGuidePoint && !guide_card()) return;
    point_control();
    if (type == kFixedPoint && !fixed_point_groups()) return;
    // Values past the counted room were dropped by put, so the point is incomplete. The call of
    // fits gives the message and the error from the words asked and the room there was.
    if (overflow) {
      fits(1, nreal, room, lpu, ierr);
      pass_over_to_identifier(kInBody);
      return;
    }
    if (!storing()) return;
    WRITE_BLANK_LINES(1, lpu);
    // Written last, when the cards of the point have been read through.
    record[kPointType] = type;
    record[kPointHlaControl] = hla_control;
    record[kPointWinch] = winch;
    record[kPointRunIntervals] = nrun;
    record[kPointCoupling] = 0;
    record[kPointCouplingEnd] = 0;
  }
};

}  // namespace

// Reads one point for its caller. In pass 1 it returns the number of reals in nreal and writes
// neither record nor data, so data may be null; in pass 2 it fills both, with real_room as the
// limit. The three names come back as text, for the caller to enter in the namespaces.
void RECOPO(int32_t pass, int32_t* record, float* data, int64_t real_room, int32_t& nreal,
            FStr point_name, FStr control_name, FStr winch_name, int32_t& user_libraries,
            int32_t* library_starts, int64_t library_capacity, int32_t print_level, int32_t lpu,
            int32_t& ierr) {
  PointReader p{pass,           CouplingPointRecord<int32_t>(record),
                data,           real_room,
                nreal,          point_name,
                control_name,   winch_name,
                user_libraries, library_starts,
                library_capacity, print_level,
                lpu,            ierr};
  p.read();
}

namespace sysfil {

// Needed before each scan. A second scan that went on from the first one's totals would number its
// points past the counted ones and have them refused.
void reset_coupling_point_memory() { rt().reset_state<CouplingPointCursor>(); }

// Drives RECOPO for one point of body ib. The first scan adds the point and its words to the key
// array, the second uses those totals as limits while it places the point. The status becomes 1
// for a point taken and -1 when the errors have reached the limit.
void read_coupling_point(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t& point_status,
                         int32_t pass, int32_t print_level, int32_t ibatch, int32_t term_out,
                         int32_t lpu, int32_t& ierr) {
  CouplingPointCursor& cur = rt().state<CouplingPointCursor>();
  const ArraySlots<const int32_t> slots(ipdms);
  const KeyData<int32_t> key(&iw(iwa, slots[kKeyArray]));
  FText<kNameColumns> point, control, winch;
  int32_t nreal = 0;
  int32_t scratch[kCouplingPointRecordWords] = {};
  int32_t* libraries = &iw(iwa, slots[kLibraryStartArray]);
  const int64_t library_capacity = DMS_INQUIRE(iwa, kLibraryStartArray, 1);
  if (pass == 1) {
    RECOPO(pass, scratch, nullptr, 0, nreal, point.s(), control.s(), winch.s(),
           key[kUserLibraryCount], libraries, library_capacity, print_level, lpu, ierr);
    // Fewer than ten errors do not stop the scan: the point is still counted, with the words its
    // reader had reached, so that later cards are checked too.
    if (ierr <= -10) {
      point_status = -1;
      return;
    }
    ++cur.points;
    point_status = 1;
    cur.words += nreal;
    key[kCouplingPointCount] = cur.points;
    key[kCouplingPointWords] = cur.words;
    return;
  }
  // A point the first scan did not count is refused, never stored past the counted records.
  if (!fits(cur.points + 1, 1, key[kCouplingPointCount], lpu, ierr)) {
    pass_over_group();
    return;
  }
  const int32_t j = cur.points + 1;
  const CouplingPointRecord<int32_t> r(&iw(iwa, slots[kCouplingPointArray]), j);
  // Points lie one after another in a shared array of reals, counted from 1: if the first takes 20
  // words, the second begins at word 21. The start goes into the record, as the lengths differ
  // from point to point.
  const int32_t first = cur.words + 1;
  r[kPointDataStart] = first;
  // The pointer is moved by first - 1, so word 1 of the reader is word first of the array. The
  // room runs to the end of the words counted for the whole system: 55 counted and first = 21
  // leave 35.
  RECOPO(pass, r.data(), &rw(iwa, slots[kCouplingPointReals]) + (first - 1),
         int64_t{key[kCouplingPointWords]} - first + 1, nreal, point.s(), control.s(), winch.s(),
         key[kUserLibraryCount], libraries, library_capacity, print_level, lpu, ierr);
  if (ierr <= -10) {
    point_status = -1;
    return;
  }
  cur.points = j;
  point_status = 1;
  cur.words += nreal;
  int32_t status = 0;
  // The namespace of the point names is made with the first stored point, before the look-up below
  // needs it.
  if (j == 1) {
    NS_CREATE(kPointNames, 1, kNameColumns / kCharsPerWord, 0, status);
    if (status != 0) {
      --ierr;
      TRACE_ERROR_RETURN("REBODY", 2701, lpu, ierr);
      return;
    }
  }
  r[kPointBody] = ib;
  // A name used before stops the body group.
  const auto enter = [&](FCStr name, int32_t ns, CouplingPointWord word, int32_t label) {
    char line[kLongColumns];
    FStr(line, kLongColumns).assign(name);
    // HLA names are looked up at their full 120 characters, point names at the 32 they were read
    // with. This is the width hla_name uses, so a winch or control name also clashes with a
    // compensator, tensioner or connectable name entered earlier, even one from the same point.
    const FCStr n = ns == kHlaNames ? FCStr(line, kLongColumns) : name;
    if (NS_HAS_ID(n, ns)) {
      const MessageUnits m{lpu, term_out, terminal_copy(ibatch == 0)};
      m.blank();
      m.blank();
      m.line(" *** ERROR ***  Multiple use of name: " + std::string(name.trimmed()));
      // Harsher than the same clash inside RECOPO, which costs one error: -999 ends the reading.
      ierr = -999;
      TRACE_ERROR_RETURN("REBODY", label, lpu, ierr);
      return false;
    }
    int32_t index = 0;
    NS_ADD_ID(n, index, ns, status);
    if (status != 0) {
      ierr = -999;
      TRACE_ERROR_RETURN("REBODY", label, lpu, ierr);
      return false;
    }
    r[word] = index;
    return true;
  };
  if (!enter(point.cs(), kPointNames, kPointName, 2702)) return;
  // The control's name is entered only when its kind was HLA. The winch's name below depends on
  // the winch code alone, whatever the point control says.
  if (r[kPointHlaControl] == 1 && !enter(control.cs(), kHlaNames, kPointControlName, 2703)) return;
  if (r[kPointWinch] > 0) enter(winch.cs(), kHlaNames, kPointWinchName, 2704);
}

}  // namespace sysfil

}  // namespace vork
