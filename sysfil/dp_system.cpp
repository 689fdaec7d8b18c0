// The DP system group of a body and the parameter groups of its PID and velocity controllers.
// Positions [L], forces [F], times [T]; angles are read in degrees and stored in radians.
#include "sysfil/dp_system.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/group_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/sub_group_tables.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

// These are word numbers counted from 1 in the real record, used through r(w), which subtracts 1.
// Each gain set takes three words, surge, sway and yaw: position 46 to 48, velocity 49 to 51,
// integral 52 to 54. The three filter words are 56 to 58. The Kalman reader uses the same region
// for its own values, so the words mean something only together with the controller type.
enum ControllerWord : int32_t {
  kPidPosition = 46, kPidVelocity = 49, kPidIntegral = 52, kPidWaveFilter = 55,
  kPidFilters = 56, kPidStrength = 59,
};

// The numbers 1 to 5 must follow the IDP values of the type card, because sub_groups() compares
// the code found in the table directly with idp.
enum DpSubGroup : int32_t { kPidGroup = 1, kKalmanGroup, kExternalGroup, kBrenGroup, kVelocityGroup };
// The DP table comes first in this list, so passing over cards with it can stop at a further
// controller sub-group of the same system as well as at an identifier of the enclosing levels.
constexpr IdTable kInDp[] = {kDpTable, kPositioningTable, kBodySubGroupTable, kTopLevelTable};

// A name slot is 30 words of four characters, which gives the 120 characters of a name line.
constexpr int32_t kSlotWords = 30;
// Sizes the local nlt array in sub_groups(). Both Kalman scans refuse a larger NNL before they
// write to that array, so the limit and the two checks belong together.
constexpr int32_t kMaxEstimatedLines = 36;
constexpr int32_t kHawserNames = 24;  // namespace of the measured hawsers' names
constexpr int32_t kHawserNameColumns = 8;

constexpr char kAlreadyRead[] = "*** ERROR, DYN.POS. DATA HAS ALREADY BEEN READ FOR THIS BODY";

// Gives the size by controller type alone. A type outside the known range gets the general size,
// and the length of a Kalman record, which depends on its lists, is worked out later in
// sub_groups().
int32_t real_words_of(int32_t idp) {
  return idp == kPidController || idp == kVelocityController ? kDpPidRealWords : kDpRealWords;
}

// The first four stand for fixed words on the reference card. kBody takes everything else, the
// card's word then being read as the name of a body.
enum class Reference { kGlobal, kExternal, kHla, kGuidance, kBody };
// The text has no terminator, so exactly 8 characters are compared and a short word matches only
// with its trailing blanks. A misspelled word such as "GLOBL" is not refused here but comes out as
// a body name.
Reference reference_of(const char* chref) {
  const std::string_view w(chref, 8);
  if (w == "        " || w == "GLOBAL  ") return Reference::kGlobal;
  if (w == "EXTREF  ") return Reference::kExternal;
  if (w == "HLAREF  ") return Reference::kHla;
  if (w == "GUIDANCE") return Reference::kGuidance;
  return Reference::kBody;
}

// For text that is all blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// string is erased and the result is empty.
std::string trimmed(const char* text, size_t n) {
  std::string s(text, n);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// One reading of the group, in one of two scans. run() sends every pass other than 2 to
// counting(), which finds only the sizes, library counts and waypoints. In pass 2 it reads the
// type card, then main_cards() with reference() and guidance() inside it, and both scans end in
// sub_groups() for the controller data, except where a failure or the ZEDP type cuts the count
// short. The references are the caller's variables: ierr goes down by one for an ordinary error
// and is set to -999 where reading has to stop.
struct DpGroup {
  const DpPlaces& p;
  int32_t pass;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;
  int32_t& int_words;
  int32_t& real_words;
  int32_t& nwayp;
  // Turns 1 when controller data are taken in. The controller readers refuse a second set when it
  // is already 1, and sub_groups() reports missing data when it is still 0 at the end.
  int32_t read_flag = 0;
  // Set only in the storing pass. In the first scan it stays 0, which is why the check of the
  // sub-group against the type is limited to storing.
  int32_t idp = 0;

  bool storing() const { return pass == 2; }
  bool echo() const { return print_level >= 2; }
  // Word numbers count from 1 and are not checked here, so the caller must have tested the room
  // with fits() first.
  int32_t& k(int32_t w) const { return p.kdyn[w - 1]; }
  float& r(int32_t w) const { return p.rdyn[w - 1]; }

  void trace(int32_t label) { TRACE_ERROR_RETURN("REDYNP", label, lpu, ierr); }
  // An error that ends the group: counted, the group's cards and its controller sub-groups
  // passed over, traced.
  void fail(int32_t label) {
    // The count goes down before trace() so that the traced value includes this error.
    --ierr;
    pass_over_to_identifier(kInPositioning);
    trace(label);
  }
  void fail_with(std::string_view message, int32_t label) {
    error_line(lpu, message);
    fail(label);
  }
  // The same, naming the card's line, file and group.
  void refuse(std::string_view message, int32_t label) {
    // The message and the card's location have to be written before fail(), which moves the reader
    // on to other cards.
    error_line(lpu, message);
    fread_write_location();
    fail(label);
  }
  // The value is printed in five columns in front of the text, which is why the texts passed in
  // begin with "=".
  void not_allowed(int32_t v, std::string_view what, int32_t label) {
    fio::Rec line;
    line.X(1).I(v, 5).X(1).A(what);
    fio::write_record(lpu, "");
    fio::write_record(lpu, line.str());
    fail(label);
  }
  void echo_int(FCStr text, FCStr name, int32_t v, bool bad, FCStr explanation = " ") const {
    // A bad value is printed at any print level, marked with 1, so the error can be found in a run
    // without echo.
    if (echo() || bad) ECHO_INT_PARAM(text, name, v, bad ? 1 : 0, explanation, lpu);
  }
  void echo_real(FCStr text, FCStr name, float v, bool bad, FCStr unit = " ") const {
    if (echo() || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
  }
  // A card that the card reader could not decode: counted, the group's cards passed over.
  bool card_failed() {
    // A true result means the reader already stands at a later identifier, so the caller has to
    // return without reading more cards. Nothing is traced here; callers that want a label add it
    // themselves.
    if (FREAD_STATUS() == 0) return false;
    --ierr;
    pass_over_to_identifier(kInPositioning);
    return true;
  }

  // A library's point count: a new entry of the point table and its number in the count.
  bool add_library(int32_t npcur, int32_t& entry) {
    // The count is raised in both scans, so the first scan finds the number of entries and the
    // second gives the libraries the same numbers in the same order.
    const int32_t n = ++p.library_count;
    entry = n;
    if (!storing()) return true;
    // The table has an entry 0 in front of the first library, so library n needs n + 1 places.
    if (!fits(n + 1, 1, p.library_room, lpu, ierr)) {
      pass_over_to_identifier(kInPositioning);
      return false;
    }
    // The table is a running sum, not a list of counts. With 0 in entry 0, libraries of 3 and 5
    // points give 3 and 8, and the points of library 2 are those after the third up to the eighth.
    p.library_points[n] = p.library_points[n - 1] + npcur;
    return true;
  }

  // The point count of an external library after its name line; false ends the group. In the
  // first scan `reference`: a second value on the card shows that the count's card is missing.
  bool point_count(int32_t& npcur, FCStr title, const int32_t* name_slot, bool reference,
                   int32_t label) {
    FREAD_NEXT_CARD();
    if (!storing()) {
      // In the first scan a bad count is reported and ends the group without being counted in
      // ierr. The storing scan below counts it through card_failed() or fail().
      npcur = -1;
      FREAD_INT1(npcur);
      const bool unread = FREAD_STATUS() != 0;
      // The value -1 stands for "no second number", so any other value shows that the card holds
      // more than a count. The status of the first number is saved beforehand because this read
      // may change it.
      int32_t extra = -1;
      if (!unread && reference) FREAD_INT1(extra);
      char name[120];
      UNPACK_TEXT_WORDS(FStr(name, 120), name_slot, kSlotWords);
      // Writes an optional heading, the title of the library and its name, so the user can tell
      // which library the message is about.
      const auto report = [&](std::string_view head) {
        if (!head.empty()) fio::write_record(lpu, head);
        fio::write_record(lpu, title.view());
        fio::write_record(lpu, trimmed(name, 120));
      };
      if (unread) {
        report("NPCUR not given");
        return false;
      }
      if (extra != -1) {
        report("*** ERROR *** Line with NPCUR is missing");
        return false;
      }
      // The echo already carries the error text, so report() is called with an empty heading and
      // adds only the title and name.
      if (npcur < 1) {
        ECHO_INT_PARAM("*** ERROR *** NPCUR", "NPCUR", npcur, 0, " ", lpu);
        report("");
        return false;
      }
      return true;
    }
    npcur = 0;
    FREAD_INT1(npcur);
    if (card_failed()) return false;
    // A count below 1 is shown even without echo, because the message that follows does not repeat
    // the value.
    if (npcur < 1 || echo())
      ECHO_INT_PARAM("Number of points. Current velocity", "NPCUR", npcur, npcur < 1 ? 1 : 0,
                     " ", lpu);
    if (npcur < 1) {
      fio::write_record(lpu, "NPCUR must be larger than 0");
      fail(label);
      return false;
    }
    return true;
  }

  // A 120-character name line; in the first scan it goes to a scratch slot.
  int32_t scratch[kSlotWords] = {};
  // In the first scan the argument is not used at all, which is why counting() can pass a null
  // pointer to read_name().
  int32_t* slot(int32_t* place) { return storing() ? place : scratch; }
  bool read_name(int32_t* place, FCStr title) {
    if (!read_export_name(slot(place), storing() && echo(), title.view(), lpu, ierr)) {
      trace(storing() ? 500 : 400);
      return false;
    }
    return true;
  }

  // The functions that return bool give false when the group must not be read further. The error
  // has then been handled where it was found.
  void run();
  void counting();
  bool main_cards();
  bool reference();
  bool guidance();
  void sub_groups();
  bool external_controller();
};

// Both sizes get their basic values before anything is read, so the caller has usable numbers even
// when the group ends early.
void DpGroup::run() {
  int_words = kDpIntWords;
  real_words = kDpRealWords;
  nwayp = 0;
  if (!storing()) return counting();
  write_banner(lpu, 2, "== DYNAMIC POSITIONING SYSTEM ==", 1);
  // The state is 0 before the group is read, -1 while it is being read and 1 once controller data
  // are complete. A group that failed half way stays at -1, and a second group for the same body
  // is then refused as well.
  if (p.dp_state != 0) {
    pass_over_to_identifier(kInPositioning);
    error_line(lpu, kAlreadyRead);
    --ierr;
    return trace(8200);
  }
  read_flag = 0;
  p.dp_state = -1;
  if (echo()) write_header(lpu, "DYNAMIC POSITIONING SYSTEM DESCRIPTION - TXDYN", 46);
  if (!read_description(p.txdyn, echo(), "REDYNP", 500, lpu, ierr)) return;
  // The type is preset to 1, the PID controller, as in counting(). The two presets must agree or
  // the scans could size and read different controllers.
  idp = 1;
  FREAD_NEXT_CARD();
  FREAD_INT1(idp);
  if (card_failed()) return trace(550);
  static constexpr std::string_view kTypes[] = {"", "PID CONTROLLER", "KALMAN FILTER",
                                                "EXTERNAL DP FUNCTION", "ZEDP CONTROLLER",
                                                "VELOCITY CONTROLLER"};
  // A type out of range is counted but the cards are still read, so further errors show up in the
  // same run. It can match no sub-group, so a controller that follows is refused as inconsistent.
  const bool bad = idp < 1 || idp > 5;
  if (bad) --ierr;
  if (echo()) WRITE_BLANK_LINES(1, lpu);
  echo_int("TYPE OF DP-CONTROLLER", "IDP", idp, bad, option_text(kTypes, 6, idp));
  real_words = real_words_of(idp);
  if (!fits(1, kDpIntWords, p.kdyn_room, lpu, ierr) ||
      !fits(1, real_words, p.rdyn_room, lpu, ierr)) {
    // The room of both records is tested before the first word is stored. Later stores to the
    // fixed words rely on this test.
    pass_over_to_identifier(kInPositioning);
    return trace(550);
  }
  // Types 1, 2, 3 and 5 set the flag. ZEDP and an invalid type leave it as it was.
  if (idp != kZedpController && !bad) p.uses_controller = 1;
  k(kDpType) = idp;
  if (idp == kZedpController) {
    write_banner(lpu, 0, "== ZEDP CONTROLLER ==", 1);
    // ZEDP has no cards of its own after the type and no sub-group to wait for. Without this the
    // end of sub_groups() would report that the DP data were not read.
    read_flag = 1;
    // next_sub_group() is entered with the following card already loaded. main_cards() and the
    // controller readers keep the same rule by loading one card more when they succeed.
    FREAD_NEXT_CARD();
    return sub_groups();
  }
  if (!main_cards()) return;
  sub_groups();
}

// Takes the cards between the type card and the controller sub-group in their fixed order. Faults
// in the allocation, mode and reference cards end the group, while bad wind, limit and thrust
// values are only counted.
bool DpGroup::main_cards() {
  // These presets have to equal those in counting(), because the last one, IMADP, decides in both
  // scans whether a name line follows.
  int32_t card4[6] = {1, 1, 1, 1, 1, 0};
  FREAD_NEXT_CARD();
  FREAD_INT3(card4[0], card4[1], card4[2]);
  if (card_failed()) {
    trace(600);
    return false;
  }
  static constexpr std::string_view kDof[3][3] = {
      {"DP-force allocation in SURGE", "No DP-force allocation in SURGE", " = IFO1.   --- Not allowed ---"},
      {"DP-force allocation in SWAY", "No DP-force allocation in SWAY", " = IFO2.   --- Not allowed ---"},
      {"DP-moment allocation in YAW", "No DP-moment allocation in YAW", " = IFO6.   --- Not allowed ---"}};
  for (int i = 0; i < 3; ++i) {
    const int32_t v = card4[i];
    if (v != 0 && v != 1) {
      // The label tells the direction: 610 for surge, 620 for sway and 630 for yaw.
      not_allowed(v, kDof[i][2], 610 + 10 * i);
      return false;
    }
    if (echo()) WRITE_TEXT_LINE(kDof[i][v == 1 ? 0 : 1], lpu);
    k(kDpSurge + i) = v;
  }
  // Each value is known to be 0 or 1 by now, so a sum of 0 means that no direction is controlled.
  if (card4[0] + card4[1] + card4[2] == 0) {
    fio::write_record(lpu, "");
    fio::write_record(lpu, " ERROR - DP force has to be alloc. in 1 DOF");
    fail(640);
    return false;
  }
  // No new card is loaded here: the last three values stand on the same card as the first three.
  // counting() reads all six in one call.
  FREAD_INT3(card4[3], card4[4], card4[5]);
  if (card_failed()) {
    trace(650);
    return false;
  }
  const int32_t idpmod = card4[3], italoc = card4[4], imadp = card4[5];
  if (idpmod < 0 || idpmod > 2) {
    not_allowed(idpmod, " = IDPMOD  --- Not allowed ---", 660);
    return false;
  }
  if (italoc != 1 && italoc != 2) {
    not_allowed(italoc, " = ITALOC  --- Not allowed ---", 670);
    return false;
  }
  if (imadp < 0 || imadp > 2) {
    not_allowed(imadp, " = IMADP  --- Not allowed ---", 680);
    return false;
  }
  if (echo()) {
    WRITE_TEXT_LINE(std::string_view(idpmod == 0 ? "DP-system is OFF" : "DP-system is ON"), lpu);
    fio::Rec line;
    line.A("Allocation method no.").I(italoc, 3);
    fio::write_record(lpu, line.str());
    WRITE_TEXT_LINE(std::string_view(imadp == 0   ? "Manual DP may NOT be run"
                                     : imadp == 1 ? "Manual DP may be run, OFF"
                                                  : "Manual DP may be run, ON"),
                    lpu);
  }
  k(kDpMode) = idpmod;
  k(kDpAllocation) = italoc;
  k(kDpManual) = imadp;
  // Modes 1 and 2 both count as on; the exact mode stays in its own word.
  p.dp_on = idpmod >= 1 ? 1 : 0;
  // The name line is on the input only when manual DP is allowed, that is for IMADP 1 or 2. With 0
  // the next card is already the reference card.
  if (imadp > 0 && !read_name(p.text_block, "HLA COMMANDED FORCE NAME - TXHDP")) return false;
  if (!reference()) return false;

  // Card 9: wind measurement and thrust limit; errors are counted and reading goes on.
  int32_t iwind = 1, imaxth = 0;
  float wiplt = 0.0f, thrmax = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(iwind);
  FREAD_REAL1(wiplt);
  FREAD_INT1(imaxth);
  FREAD_REAL1(thrmax);
  if (card_failed()) return false;
  static constexpr std::string_view kWind[] = {"", "NO WIND", "ORIGINAL WIND",
                                               "LOW PASS FILTERED"};
  const bool bad_wind = iwind < 1 || iwind > 3;
  if (bad_wind) --ierr;
  if (echo()) WRITE_BLANK_LINES(1, lpu);
  echo_int("WIND FORCE MEASUREMENT FLAG", "IWIND", iwind, bad_wind, option_text(kWind, 4, iwind));
  // The cut-off time is tested only for the low pass filtered wind, type 3. For the other types it
  // is stored unchecked.
  if (iwind == 3) {
    const bool bad = wiplt <= 0.0f;
    if (bad) --ierr;
    echo_real("WIND FILTER CUT OFF TIME", "WIPLT", wiplt, bad, "(T)");
  }
  static constexpr std::string_view kLimit[] = {"NOT INCLUDED", "INCLUDED"};
  const bool bad_limit = imaxth != 0 && imaxth != 1;
  echo_int("TOTAL THRUST LIMITATION", "IMAXTH", imaxth, bad_limit, option_text(kLimit, 2, imaxth));
  if (bad_limit) {
    error_line(lpu, "*** ERROR, IMAXTH must be 0 or 1");
    --ierr;
  }
  // The limit must be positive only when it is switched on; with IMAXTH 0 any value is accepted
  // and stored.
  if (imaxth == 1) {
    const bool bad = thrmax <= 0.0f;
    echo_real("TOTAL THRUST LIMITATION", "THRMAX", thrmax, bad, "(F)");
    if (bad) {
      error_line(lpu, "*** ERROR, THRMAX must be positive");
      --ierr;
    }
  }
  // The values are stored even after an error on this card, so ierr, not the content of the
  // record, tells whether they may be used.
  k(kDpWind) = iwind;
  r(kDpWindFilter) = wiplt;
  k(kDpThrustLimit) = imaxth;
  r(kDpMaxThrust) = thrmax;

  // Card 10: the initial forces.
  float f[3] = {0.0f, 0.0f, 0.0f};
  FREAD_NEXT_CARD();
  FREAD_REAL3(f[0], f[1], f[2]);
  if (card_failed()) return false;
  echo_real("INITIAL LONGITUDINAL FORCE", "FSTAX", f[0], false, "(F)");
  echo_real("INITIAL TRANSVERSE FORCE", "FSTAY", f[1], false, "(F)");
  echo_real("INITIAL YAWING MOMENT", "FSTAM", f[2], false, "(FL)");
  std::copy_n(f, 3, &r(kDpInitialForce));
  // The flag is 1 only when all three values are exactly 0; a single nonzero force or moment
  // clears it.
  k(kDpNoInitialForce) = f[0] == 0.0f && f[1] == 0.0f && f[2] == 0.0f ? 1 : 0;
  // Loads the card after the initial forces, where sub_groups() expects the identifier.
  FREAD_NEXT_CARD();
  return true;
}

// Card 6 and what the reference word asks for after it.
bool DpGroup::reference() {
  // The five values are XREF, YREF, DREF, XLOC and YLOC, and the reference word follows them on
  // the same card.
  float v[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  char chref[8];
  // The blanks make an absent word equal to the blank case of reference_of(), and they pad a short
  // word to the 8 characters it compares.
  std::memset(chref, ' ', 8);
  FREAD_NEXT_CARD();
  FREAD_REAL5(v[0], v[1], v[2], v[3], v[4]);
  DECC1(FStr(chref, 8), 8);
  if (card_failed()) return false;
  const Reference ref = reference_of(chref);
  // A blank word is stored as GLOBAL, so the record has one spelling for this case.
  if (ref == Reference::kGlobal) std::memcpy(chref, "GLOBAL  ", 8);
  const std::string body = trimmed(chref, 8);
  // For a body reference, 1 means relative to that body and 2 means a global value, set separately
  // for position and heading. The extra card with these flags exists only when a body is named.
  int32_t ixyref = 1, ihdref = 1;
  float poslpt = 0.0f;
  if (ref == Reference::kBody) {
    FREAD_NEXT_CARD();
    FREAD_INT2(ixyref, ihdref);
    FREAD_REAL1(poslpt);
    if (card_failed()) return false;
    if (echo()) {
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE("REFERENCE POSITION GIVEN RELATIVE TO BODY " + body, lpu);
      WRITE_TEXT_LINE("FOR ONE OR MORE DEGREES OF FREEDOM", lpu);
    }
  }
  if (echo()) {
    // With an external or HLA reference the card gives only the starting values, and the echo says
    // so.
    const bool initial = ref == Reference::kExternal || ref == Reference::kHla;
    const std::string lead = initial ? "INITIAL GLOBAL " : "GLOBAL ";
    const std::string xt = ref == Reference::kBody && ixyref == 1 ? "X-REFERENCE AT BODY " + body
                                                                  : lead + "X-REFERENCE";
    const std::string yt = ref == Reference::kBody && ixyref == 1 ? "Y-REFERENCE AT BODY " + body
                                                                  : lead + "Y-REFERENCE";
    const std::string dt = ref == Reference::kBody && ihdref == 1
                               ? "HEADING REF. REL. TO BODY " + body
                               : lead + "HEADING REFERENCE";
    WRITE_BLANK_LINES(1, lpu);
    echo_real(xt, "XREF", v[0], false, "(L)");
    echo_real(yt, "YREF", v[1], false, "(L)");
    echo_real(dt, "DREF", v[2], false, "(DEG)");
    if (ref == Reference::kBody)
      echo_real("POSITION LP-FILTER CUT OFF TIME", "POSLPT", poslpt, false, "(T)");
    echo_real("X-REF. AT BODY TO BE POSITIONED", "XLOC", v[3], false, "(L)");
    echo_real("Y-REF. AT BODY TO BE POSITIONED", "YLOC", v[4], false, "(L)");
  }
  // The copy carries the heading in degrees, so the value in radians has to be stored after it. A
  // DREF of 90 becomes about 1.571.
  std::copy_n(v, 5, &r(kDpXref));
  r(kDpDref) = DEG_TO_RAD(v[2]);
  PACK_TEXT_WORDS(FCStr(chref, 8), &k(kDpReference), 8);
  k(kDpXyReference) = ixyref;
  k(kDpHeadingReference) = ihdref;
  if (ref == Reference::kBody) {
    r(kDpPositionFilter) = poslpt;
    // With a body reference the global position is kept in words of its own when IXYREF is 2, and
    // the heading in the same way when IHDREF is 2.
    if (ixyref == 2) {
      r(kDpGlobalXref) = v[0];
      r(kDpGlobalYref) = v[1];
    }
    if (ihdref == 2) r(kDpGlobalDref) = DEG_TO_RAD(v[2]);
  }
  // The second 30-word slot of the text block. The first one holds the HLA commanded force name or
  // the name of an external controller.
  int32_t* slot2 = p.text_block + kSlotWords;
  if (ref == Reference::kHla) return read_name(slot2, "HLA DP-REFERENCE NAME - HLARNA");
  if (ref == Reference::kExternal) {
    if (!read_name(slot2, "EXTERNAL DP-REF. LIBRARY NAME - EXTRNA")) return false;
    int32_t npcur = 0;
    if (!point_count(npcur, "DP REFERENCE LIBRARY NAME", slot2, true, 1315)) return false;
    // The reference record keeps the number of the library, which leads to its points in the
    // running table.
    return add_library(npcur, k(kDpReferenceLibrary));
  }
  if (ref == Reference::kGuidance) return guidance();
  return true;
}

// Reads the type card, the count card, the start card and then one card per waypoint. Waypoints
// are stored as they pass their checks, but the guidance record is filled only after the last one
// is accepted.
bool DpGroup::guidance() {
  int32_t igtyp = 0, iwptyp = 0, ihrtyp = 0;
  // nwayp is the caller's count, so it is cleared before the first card that may fail.
  nwayp = 0;
  FREAD_NEXT_CARD();
  FREAD_INT1(igtyp);
  if (card_failed()) return false;
  if (igtyp != 1 && igtyp != 2) {
    fail_with("*** ERROR, INCONSISTENCY IN GUIDANCE TYPE, IGTYP", 8320);
    return false;
  }
  FREAD_NEXT_CARD();
  FREAD_INT3(nwayp, iwptyp, ihrtyp);
  if (card_failed()) return false;
  if (iwptyp != 1 && iwptyp != 2) {
    fail_with("*** ERROR, INCONSISTENCY IN WAYPOINT TYPE, IWPTYP", 8340);
    return false;
  }
  if (ihrtyp != 1 && ihrtyp != 2) {
    fail_with("*** ERROR, INCONSISTENCY IN HEADING REF. TYPE, IHRTYP", 8360);
    return false;
  }
  // The path runs from waypoint to waypoint: at least two.
  if (nwayp < 2) {
    refuse("*** ERROR, NWAYP MUST BE AT LEAST 2", 8370);
    return false;
  }
  float tstart = 200.0f, amax[2] = {0.0f, 0.0f};
  FREAD_NEXT_CARD();
  FREAD_REAL3(tstart, amax[0], amax[1]);
  if (card_failed()) return false;
  // The path speed changes at these accelerations only: at 0 the set point never moves. The
  // sideways one counts only where the heading is fixed per waypoint.
  if (!(amax[0] > 0.0f)) {
    refuse("*** ERROR, AMAXX MUST BE > 0.", 8380);
    return false;
  }
  // The test is written as "not greater than 0" so that a value that is not a number is refused
  // too. The checks on the waypoint cards are written the same way.
  if (ihrtyp == 2 && !(amax[1] > 0.0f)) {
    refuse("*** ERROR, AMAXY MUST BE > 0. WHERE THE HEADING IS FIXED (IHRTYP 2)", 8390);
    return false;
  }
  const auto padded = [](std::string s, std::string_view tail) {
    // The title is filled up to 38 columns so that the explanations start in the same column on
    // every line.
    s.resize(38, ' ');
    return s + std::string(tail);
  };
  if (echo()) {
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE(padded("TYPE OF GUIDANCE SYSYEM:",
                           igtyp == 1 ? "Lines and circ. arcs" : "Line of sight (LOS)"),
                    lpu);
    ECHO_INT_PARAM("NUMBER OF WAYPOINTS ", "NWAYP", nwayp, 0, " ", lpu);
    WRITE_TEXT_LINE(padded("WAYPOINT TYPE: ",
                           iwptyp == 1 ? "Locally rel. to body" : "Globally defined"),
                    lpu);
    WRITE_TEXT_LINE(padded("HEADING REFERENCE TYPE:",
                           ihrtyp == 1 ? "Tangential to path" : "Globally fixed"),
                    lpu);
    ECHO_REAL_PARAM("START TIME FOR GUIDANCE SYSTEM ", "TSTART", tstart, 0, "(T)", lpu);
    ECHO_REAL_PARAM("MAX. ACC. IN LOCAL X-DIRECTION ", "AMAXX", amax[0], 0, "(L/T*T)", lpu);
    ECHO_REAL_PARAM("MAX. ACC. IN LOCAL Y-DIRECTION ", "AMAXY", amax[1], 0, "(L/T*T)", lpu);
  }
  // More waypoints than the first scan counted are refused, never stored past the table.
  if (nwayp < 0 ||
      !fits(int64_t{kWaypointWords} * p.earlier_waypoints + 1, int64_t{kWaypointWords} * nwayp,
            p.waypoint_room, lpu, ierr)) {
    // The room test above starts after the waypoints of earlier systems and is done in 64 bits, so
    // a very large NWAYP cannot wrap round and seem to fit.
    pass_over_to_identifier(kInPositioning);
    trace(8410);
    return false;
  }
  // These zeros are not a real waypoint. The comparison below starts with the second one, so a
  // first waypoint at (0, 0) is accepted.
  float previous[2] = {0.0f, 0.0f};
  for (int32_t w = 1; w <= nwayp; ++w) {
    float c[7] = {0, 0, 0, 0, 0, 0, 0};
    FREAD_NEXT_CARD();
    FREAD_REAL6(c[0], c[1], c[2], c[3], c[4], c[5]);
    // Line of sight guidance has a seventh value, LOSLEN, on the same card. For lines and arcs it
    // stays 0.
    if (igtyp == 2) FREAD_REAL1(c[6]);
    if (card_failed()) return false;
    if (echo()) {
      ECHO_INT_PARAM("WAYPOINT NUMBER: ", "IWAYP", w, 0, " ", lpu);
      ECHO_REAL_PARAM("X-COORDINATE OF WAYPOINT ", "XP", c[0], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Y-COORDINATE OF WAYPOINT ", "YP", c[1], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Z-COORDINATE OF WAYPOINT (dummy) ", "ZP", c[2], 0, "(L)", lpu);
      ECHO_REAL_PARAM("VELOCITY TOWARDS NEXT WAYPOINT ", "VREF", c[3], 0, "(L/T)", lpu);
      ECHO_REAL_PARAM("HEADING TOWARDS NEXT WAYPOINT ", "PSI", c[4], 0, "(DEG)", lpu);
      if (igtyp == 1) {
        ECHO_REAL_PARAM("TURNING RADIUS AT WAYPOINT ", "RADT", c[5], 0, "(L)", lpu);
      } else {
        ECHO_REAL_PARAM("RADIUS OF ACCEPTANCE ", "RADA", c[5], 0, "(L)", lpu);
        ECHO_REAL_PARAM("LINE-OF-SIGHT LENGTH ", "LOSLEN", c[6], 0, "(L)", lpu);
      }
      WRITE_BLANK_LINES(1, lpu);
    }
    if (!(c[3] > 0.0f)) {
      refuse("*** ERROR, VREF MUST BE > 0.", 8410);
      return false;
    }
    if (igtyp == 1 && !(c[5] > 0.0f)) {
      refuse("*** ERROR, RADT MUST BE > 0.", 8420);
      return false;
    }
    if (igtyp == 2 && !(c[5] > 0.0f)) {
      refuse("*** ERROR, RADA MUST BE > 0.", 8430);
      return false;
    }
    if (igtyp == 2 && !(c[6] > 0.0f)) {
      refuse("*** ERROR, LOSLEN MUST BE > 0.", 8440);
      return false;
    }
    // A segment of no length has no direction to follow.
    if (w > 1 && c[0] == previous[0] && c[1] == previous[1]) {
      // Only exactly equal X and Y count as coinciding. Z plays no part, so two waypoints that
      // differ in Z alone are refused.
      fio::Rec r;
      r.A("*** ERROR, WAYPOINT").I(w, 3).A(" COINCIDES WITH WAYPOINT").I(w - 1, 3)
          .A(" (XP, YP): A SEGMENT OF NO LENGTH");
      refuse(r.str(), 8450);
      return false;
    }
    previous[0] = c[0];
    previous[1] = c[1];
    // The waypoint table is shared, so earlier systems' records are stepped over. With 3 earlier
    // waypoints, w = 1 starts at 3 * kWaypointWords counted from 0, the fourth record.
    float* wp = p.waypoints + int64_t{kWaypointWords} * (p.earlier_waypoints + w - 1);
    std::copy_n(c, 4, wp);
    wp[4] = DEG_TO_RAD(c[4]);
    // The sixth value on the card means different things: the turning radius goes to wp[5] for
    // type 1, the radius of acceptance to wp[6] for type 2. The places of the other type are set
    // to 0.
    wp[5] = igtyp == 1 ? c[5] : 0.0f;
    wp[6] = igtyp == 2 ? c[5] : 0.0f;
    wp[7] = igtyp == 2 ? c[6] : 0.0f;
  }
  int32_t* g = p.guidance;
  g[kGuType - 1] = igtyp;
  g[kGuWaypoints - 1] = nwayp;
  g[kGuWaypointType - 1] = iwptyp;
  g[kGuHeadingType - 1] = ihrtyp;
  // The current waypoint is counted from 1 within this system, while the first waypoint on the
  // next line is a number in the shared table: with 3 earlier waypoints it is 4.
  g[kGuCurrent - 1] = 1;
  g[kGuFirst - 1] = p.earlier_waypoints + 1;
  g[kGuSeven - 1] = 0;
  g[kGuStarted - 1] = 0;
  r(kDpGuidanceStart) = tstart;
  r(kDpMaxAcceleration) = amax[0];
  r(kDpMaxAcceleration + 1) = amax[1];
  return true;
}

// "EXTE DYNA POSI": the library name of an external controller and its point count.
bool DpGroup::external_controller() {
  // An external controller adds no words to the records; its data are a name in the text block and
  // an entry in the library table.
  int_words = kDpIntWords;
  real_words = kDpRealWords;
  if (!storing()) {
    if (!read_name(p.text_block, "EXTERNAL DP-CONTROLLER LIBRARY NAME - TXXDP")) return false;
    int32_t npcur = -1;
    if (!point_count(npcur, "EXTERNAL DP-CONTROLLER LIBRARY NAME - TXXDP", scratch, false, 3010))
      return false;
    int32_t entry = 0;
    // In the first scan only the raised library count matters, so the entry number is dropped.
    add_library(npcur, entry);
    FREAD_NEXT_CARD();
    // False ends sub_groups() here although nothing failed: the first scan has no more to count
    // after this controller.
    return false;
  }
  write_banner(lpu, 2, "== EXTERNAL DP-CONTROLLER DATA ==", 1);
  if (read_flag != 0) {
    // Steps over the name card and the count card of the repeated controller before the general
    // skip to the next identifier.
    FREAD_NEXT_CARD();
    FREAD_NEXT_CARD();
    fail_with(kAlreadyRead, 3000);
    return false;
  }
  // Set before the name is read, so a second controller is refused even if this one turns out
  // faulty.
  read_flag = 1;
  if (!read_name(p.text_block, "EXTERNAL DP-CONTROLLER LIBRARY NAME - TXXDP")) return false;
  int32_t npcur = 0;
  if (!point_count(npcur, "EXTERNAL DP-CONTROLLER LIBRARY NAME - TXXDP", p.text_block, false,
                   1315))
    return false;
  if (!add_library(npcur, k(kDpControllerLibrary))) return false;
  FREAD_NEXT_CARD();
  return true;
}

// Reads controller sub-groups until an identifier appears that is not in the DP table. That is the
// normal end of the group, and the card is left for the enclosing reader.
void DpGroup::sub_groups() {
  for (;;) {
    char ident[12];
    int32_t code = 0;
    const SubGroupLookup found =
        next_sub_group(kDpTable, ident, code, pass, print_level, ibatch, term_out, lpu, ierr);
    if (found == SubGroupLookup::kEndOfFile) {
      // The value -999 replaces the error count and tells the callers to stop reading altogether.
      ierr = -999;
      return trace(950);
    }
    if (found == SubGroupLookup::kNotInTable) {
      if (!storing()) return;
      // The group is complete only if some reader has set read_flag; otherwise the state stays -1
      // and the missing controller is counted as an error.
      if (read_flag == 0) {
        error_line(lpu, "*** ERROR, DP-SYSTEM DATA HAVE NOT BEEN READ");
        --ierr;
      } else {
        p.dp_state = 1;
      }
      return;
    }
    // The switch below needs a known code. Anything else means the table and the enumeration
    // disagree, which is treated as fatal.
    if (code < kPidGroup || code > kVelocityGroup) {
      ierr = -999;
      return trace(990);
    }
    // The controller data must belong to the type on the type card, because the record was sized
    // and marked for that type.
    if (storing() && code != idp) return fail_with("*** ERROR, INCONSISTENCY IN CHOICE OF DP-CONTROLLER", 8300);
    switch (code) {
      case kPidGroup:
      case kVelocityGroup:
        (code == kPidGroup ? REPID : REVPID)(p.kdyn, p.rdyn, read_flag, pass, print_level, lpu,
                                             ierr);
        // A PID or velocity controller has a record of fixed length, so the sizes are the same in
        // both scans.
        int_words = kDpIntWords;
        real_words = kDpPidRealWords;
        break;
      case kKalmanGroup: {
        // REKALM sets nnl and nh to 0 on entry, and only the first nnl entries of nlt are added
        // up.
        int32_t nnl = 0, nh = 0, nlt[kMaxEstimatedLines] = {};
        REKALM(p.kdyn, p.rdyn, p.kdyn_room, p.rdyn_room, read_flag, pass, print_level, nnl, nlt,
               nh, lpu, ierr);
        int32_t points = 0;
        for (int32_t i = 0; i < nnl; ++i) points += nlt[i];
        // A line takes two integer words, its point count and its start, and four real words plus
        // two per point. A hawser takes three of each. Two lines of 5 and 7 points with one hawser
        // add 7 integer words and 8 + 24 + 3 = 35 real words.
        int_words = kKalmanIntWords + 2 * nnl + 3 * nh;
        real_words = kKalmanRealWords + 4 * nnl + 2 * points + 3 * nh;
        break;
      }
      case kExternalGroup:
        // False covers both a failure and the regular end of the first scan, so the sizes set by
        // external_controller() stand as they are.
        if (!external_controller()) return;
        break;
      default:
        return;  // "BREN DYNA POSI": the group ends, its card left to the enclosing reader
    }
    // After an ordinary error the loop goes on with the next sub-group; only the fatal value stops
    // it.
    if (ierr == -999) return;
  }
}

// Decodes just the values that change the amount of storage or the number of cards: the type, the
// manual DP flag and the reference word. The checks of the other values are left to the storing
// pass.
void DpGroup::counting() {
  if (!read_description(nullptr, false, "REDYNP", 400, lpu, ierr)) return;
  int32_t ipd = 1;
  FREAD_NEXT_CARD();
  FREAD_INT1(ipd);
  if (FREAD_STATUS() != 0) {
    --ierr;
    pass_over_to_identifier(kInPositioning);
    return;
  }
  real_words = real_words_of(ipd);
  if (ipd == kZedpController) {
    // A ZEDP system has no sub-group to measure, so the first scan ends with the next card loaded.
    FREAD_NEXT_CARD();
    return;
  }
  int32_t card4[6] = {1, 1, 1, 1, 1, 0};
  FREAD_NEXT_CARD();
  FREAD_INT6(card4[0], card4[1], card4[2], card4[3], card4[4], card4[5]);
  if (FREAD_STATUS() != 0) {
    --ierr;
    pass_over_to_identifier(kInPositioning);
    return;
  }
  // The HLA force name needs no storage found for it here, so its line is passed over unread.
  if (card4[5] > 0) FREAD_NEXT_CARD();
  float v[5];
  char chref[8];
  std::memset(chref, ' ', 8);
  FREAD_NEXT_CARD();
  FREAD_REAL5(v[0], v[1], v[2], v[3], v[4]);
  DECC1(FStr(chref, 8), 8);
  // An unreadable reference card is treated as global, which asks for no extra storage. The
  // storing pass reads the card again and counts the error.
  const Reference ref = FREAD_STATUS() == 0 ? reference_of(chref) : Reference::kGlobal;
  if (ref == Reference::kExternal) {
    if (!read_name(nullptr, "")) return;
    int32_t npcur = -1;
    if (!point_count(npcur, "DP REFERENCE LIBRARY NAME", scratch, true, 310)) return;
    int32_t entry = 0;
    add_library(npcur, entry);
  } else if (ref == Reference::kHla) {
    if (!read_name(nullptr, "")) return;
  } else if (ref == Reference::kGuidance) {
    // The first card is the guidance type, which does not affect storage; the second begins with
    // the number of waypoints.
    FREAD_NEXT_CARD();
    FREAD_NEXT_CARD();
    FREAD_INT1(nwayp);
    // An unusable count becomes 0 so that no negative number reaches the caller's sum; guidance()
    // reports the fault later.
    if (FREAD_STATUS() != 0 || nwayp < 0) nwayp = 0;
  }
  // Jumps over the rest of the main cards, including any waypoint cards, to the identifier that
  // sub_groups() looks at.
  pass_over_to_identifier(kInDp);
  sub_groups();
}

// The Kalman filter of a DP system: drag, external stiffness, the estimated nonlinear lines with
// their length-tension tables, the measured hawsers, masses, the linear controller matrix and
// the filter gains. Integer words from 23 and real words from 88 depend on the counts.
struct Kalman {
  // The records are the DP system's own, addressed by word numbers from 1. The fixed part is
  // tested for room in REKALM, the lists in lines() and hawsers() as their counts become known.
  int32_t* kdyn;
  float* rdyn;
  int64_t kdyn_room;
  int64_t rdyn_room;
  bool echo;
  int32_t lpu;
  int32_t& ierr;
  int32_t& k(int32_t w) const { return kdyn[w - 1]; }
  float& r(int32_t w) const { return rdyn[w - 1]; }

  // The sub-group ends on a card the card reader could not decode, or on a table fault.
  bool card_failed() {
    // The skip uses kInDp, not the list of the enclosing group, so sub_groups() can go on with a
    // sub-group that follows.
    if (FREAD_STATUS() == 0) return false;
    --ierr;
    pass_over_to_identifier(kInDp);
    return true;
  }
  void end_with(std::string_view message) {
    error_line(lpu, message);
    --ierr;
    pass_over_to_identifier(kInDp);
  }
  // An error is counted and shown but does not stop the reading. Zero, negative values and values
  // that are not numbers all fail; marked_only leaves out the separate message line.
  bool positive(FCStr text, FCStr name, float v, FCStr unit, bool marked_only) {
    const bool bad = !(v > 0.0f);
    if (bad) --ierr;
    if (echo || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
    if (bad && !marked_only) error_line(lpu, "*** ERROR, " + std::string(name.view()) + " must be positive");
    return !bad;
  }
  // Here the caller decides what is bad, because the controller gains and the filter gains have
  // opposite sign rules.
  void checked(FCStr text, FCStr name, float v, bool bad, FCStr unit) {
    if (bad) --ierr;
    if (echo || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
  }

  // nnl, nlt and nh go back to sub_groups(), which works out the record length from them. next is
  // the first free real word, carried from lines() to hawsers().
  void read(int32_t& nnl, int32_t* nlt, int32_t& nh);
  bool lines(int32_t& nnl, int32_t* nlt, int32_t& next);
  bool hawsers(int32_t nnl, int32_t& nh, int32_t next);
  bool tail();
};


// The first scan of the Kalman cards. It must step through exactly the cards that Kalman::read()
// takes, since a card too many or too few would make it read a wrong card as a count.
void kalman_counts(int32_t& nnl, int32_t* nlt, int32_t& nh, int32_t lpu, int32_t& ierr) {
  int32_t iline = 0, istat = 0;
  FREAD_NEXT_CARD();
  FREAD_INT2(iline, istat);
  // Only line type 4 has lists of lines and hawsers. For the other types both counts stay 0 and
  // the record has its fixed length.
  if (FREAD_STATUS() != 0 || iline != 4) return pass_over_to_identifier(kInDp);
  // The four cards are the drag card and the three rows of the stiffness matrix; the next card
  // carries NNL.
  for (int i = 0; i < 4; ++i) FREAD_NEXT_CARD();
  FREAD_NEXT_CARD();
  FREAD_INT1(nnl);
  if (nnl > kMaxEstimatedLines) {
    error_line(lpu, "*** ERROR, maximum value for NNL is 36");
    // nnl is cleared on an error so that the caller does not add up entries of nlt that were not
    // filled.
    nnl = 0;
    --ierr;
    return pass_over_to_identifier(kInDp);
  }
  nnl = std::max(nnl, 0);
  for (int32_t i = 0; i < nnl; ++i) {
    // Each line starts with its anchor point, its attached point and its point count, one card
    // each.
    FREAD_NEXT_CARD();
    FREAD_NEXT_CARD();
    FREAD_NEXT_CARD();
    nlt[i] = 0;
    FREAD_INT1(nlt[i]);
    // A length-tension table needs two points to span an interval.
    if (nlt[i] < 2) {
      error_line(lpu, "*** ERROR, minimum value for NLT is 2");
      nnl = 0;
      --ierr;
      return pass_over_to_identifier(kInDp);
    }
    // The point cards of the line; a count that runs past the end of the file ends the scan of
    // the group there instead of reading on after the end.
    for (int32_t j = 0; j < nlt[i]; ++j) {
      FREAD_NEXT_CARD();
      if (FREAD_STATUS() == kFreadEof) {
        nnl = 0;
        --ierr;
        return pass_over_to_identifier(kInDp);
      }
    }
  }
  FREAD_NEXT_CARD();
  FREAD_INT1(nh);
  nh = std::max(nh, 0);
  for (int32_t h = 0; h < nh; ++h) {
    // A hawser has two cards, the name and then the standard deviation with the seed.
    FREAD_NEXT_CARD();
    FREAD_NEXT_CARD();
    float sd = 0.0f;
    int32_t seed = 0;
    FREAD_REAL1(sd);
    FREAD_INT1(seed);
    if (FREAD_STATUS() != 0) {
      --ierr;
      // Only the hawsers before the unreadable one are counted.
      nh = h;
      return pass_over_to_identifier(kInDp);
    }
  }
  pass_over_to_identifier(kInDp);
}

// Stores the flags, drag values, stiffness and, for line type 4, the lists. tail() comes last on
// the cards for every line type, although its words lie in front of the lists.
void Kalman::read(int32_t& nnl, int32_t* nlt, int32_t& nh) {
  int32_t iline = 0, istat = 0;
  FREAD_NEXT_CARD();
  FREAD_INT2(iline, istat);
  if (card_failed()) return;
  static constexpr std::string_view kLine[] = {"NO TENSION", "TENSION MEASUREMENTS",
                                               "STIFFNESS MATRIX", "STIFFNESS MATRIX",
                                               "EST. NON-LIN. LINE"};
  static constexpr std::string_view kStat[] = {"CURRENT", "BIAS FORCE"};
  const bool bad_line = iline < 0 || iline > 4, bad_stat = istat < 0 || istat > 1;
  if (bad_line) --ierr;
  if (bad_stat) --ierr;
  if (echo) WRITE_BLANK_LINES(2, lpu);
  if (echo || bad_line)
    ECHO_INT_PARAM("LINE TENSION MEASUREMENT FLAG", "ILINE", iline, bad_line ? 1 : 0,
                   option_text(kLine, 5, iline), lpu);
  if (echo || bad_stat)
    ECHO_INT_PARAM("ESTIMATION METHOD FLAG", "ISTAT", istat, bad_stat ? 1 : 0,
                   option_text(kStat, 2, istat), lpu);
  // ISTAT in word 6 is read again by tail(), which chooses the text and unit of the third filter
  // gain from it.
  k(4) = iline;
  k(6) = istat;

  float d[5] = {0.0f, 0.0f, 0.0f, 0.25f, 0.0f};
  FREAD_NEXT_CARD();
  FREAD_REAL5(d[0], d[1], d[2], d[3], d[4]);
  if (card_failed()) return;
  if (echo) WRITE_BLANK_LINES(1, lpu);
  positive("LONGITUDINAL DRAG COEFFICIENT", "DRAGX", d[0], "(F(T/L)**2)", false);
  positive("TRANSVERSE DRAG COEFFICIENT", "DRAGY", d[1], "(F(T/L)**2)", false);
  positive("ROTATIONAL DRAG COEFFICIENT", "DRAGM", d[2], "(FLT**2)", false);
  if (echo) WRITE_BLANK_LINES(1, lpu);
  positive("NOMINAL VELOCITY", "VTYP", d[3], "(L/T)", false);
  positive("STARTING PERIOD FOR HF-ESTIMATORS", "TSTA", d[4], "(T)", false);
  // Words 46 to 50: three drag coefficients, the nominal velocity and the starting period. They
  // are stored even if one was marked as bad.
  std::copy_n(d, 5, &r(46));

  if (iline >= 2 && iline <= 4) {
    float stf[9] = {};
    // Type 2 gives only the diagonal, three values on one card at places 0, 4 and 8 of a matrix
    // kept by rows. Types 3 and 4 give three full rows.
    if (iline == 2) {
      FREAD_NEXT_CARD();
      FREAD_REAL3(stf[0], stf[4], stf[8]);
      if (card_failed()) return;
    } else {
      for (int row = 0; row < 3; ++row) {
        FREAD_NEXT_CARD();
        FREAD_REAL3(stf[3 * row], stf[3 * row + 1], stf[3 * row + 2]);
        if (card_failed()) return;
      }
    }
    if (echo) {
      WRITE_BLANK_LINES(1, lpu);
      static constexpr std::string_view kUnits[9] = {"(F/L)", "(F/L)", "(F)", "(F/L)", "(F/L)",
                                                     "(F)",   "(F)",   "(F)", "(FL)"};
      for (int e = 0; e < 9; ++e) {
        const std::string text = "EXTERNAL STIFFNESS MATRIX (" + std::to_string(e / 3 + 1) + "," +
                                 std::to_string(e % 3 + 1) + ")";
        ECHO_REAL_PARAM(text, "STF", stf[e], 0, kUnits[e], lpu);
      }
    }
    // The matrix is stored by rows in words 52 to 60, so element (2,3), stf[5], is in word 57.
    std::copy_n(stf, 9, &r(52));
  }
  if (iline == 4) {
    // Real word 88 is the first after the fixed part. lines() moves the position past its tables,
    // so it has to run before hawsers().
    int32_t next = 88;
    if (!lines(nnl, nlt, next) || !hawsers(nnl, nh, next)) return;
  }
  // The next card is loaded only on success. After a failure the reader already stands at an
  // identifier, which another card would lose.
  if (tail()) FREAD_NEXT_CARD();
}

bool Kalman::lines(int32_t& nnl, int32_t* nlt, int32_t& next) {
  FREAD_NEXT_CARD();
  FREAD_INT1(nnl);
  if (card_failed()) return false;
  if (nnl > kMaxEstimatedLines) {
    nnl = 0;
    end_with("*** ERROR, maximum value for NNL is 36");
    return false;
  }
  nnl = std::max(nnl, 0);
  if (echo) {
    WRITE_BLANK_LINES(1, lpu);
    ECHO_INT_PARAM("NUMBER OF ESTIMATED NONLINEAR LINES", "NNL", nnl, 0, " ", lpu);
  }
  // More than the first scan counted is refused, never stored past the records.
  if (!fits(1, 24 + 2 * nnl, kdyn_room, lpu, ierr)) {
    nnl = 0;
    pass_over_to_identifier(kInDp);
    return false;
  }
  // The room test above reaches to word 24 + 2 * nnl, which also covers the word for the number of
  // hawsers behind the two line lists.
  k(23) = nnl;
  for (int32_t i = 0; i < nnl; ++i) {
    float xy[4] = {};
    int32_t n = 0;
    FREAD_NEXT_CARD();
    FREAD_REAL2(xy[0], xy[1]);
    FREAD_NEXT_CARD();
    FREAD_REAL2(xy[2], xy[3]);
    FREAD_NEXT_CARD();
    FREAD_INT1(n);
    if (card_failed()) return false;
    if (n < 2) {
      end_with("*** ERROR, minimum value for NLT is 2");
      return false;
    }
    // A line needs four words for its coordinates and two per point. The product is taken in 64
    // bits so that a huge count is refused and does not wrap round.
    if (!fits(next, 4 + 2 * int64_t{n}, rdyn_room, lpu, ierr)) {
      pass_over_to_identifier(kInDp);
      return false;
    }
    nlt[i] = n;
    if (echo) {
      fio::write_record(lpu, std::string(27, '-'));
      ECHO_INT_PARAM("Estimated nonlinear line number", "INL", i + 1, 0, " ", lpu);
      ECHO_REAL_PARAM("Global X-coord. of anchor point", "X0", xy[0], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Global Y-coord. of anchor point", "Y0", xy[1], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Local X-coord. of attached point", "X1", xy[2], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Local Y-coord. of attached point", "Y1", xy[3], 0, "(L)", lpu);
      WRITE_TEXT_LINE("Line tension as function of the horizontal length :", lpu);
      fio::Rec head;
      const FText<12> length = CONVERT_UNIT_LABEL("(L)"), force = CONVERT_UNIT_LABEL("(F)");
      head.A("  Length ").A(std::string_view(length.buf, 12)).A(" Tension ")
          .A(std::string_view(force.buf, 12));
      fio::write_record(lpu, head.str());
    }
    // The table follows the four coordinates: first all n lengths, then all n tensions.
    float* table = &r(next + 4);
    std::copy_n(xy, 4, &r(next));
    for (int32_t j = 0; j < n; ++j) {
      float length = 0.0f, tension = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_REAL2(length, tension);
      if (card_failed()) return false;
      if (echo) {
        fio::Rec row;
        row.X(5).E(length, 10, 2).X(10).E(tension, 10, 2);
        fio::write_record(lpu, row.str());
      }
      // The first two points set the direction, and each later step must not go against it.
      // Lengths 100, 110, 105 give (105 - 110) * (110 - 100) = -50 and are refused; 110, 100, 90
      // give +100 and pass.
      if (j >= 2 && (length - table[j - 1]) * (table[1] - table[0]) < 0.0f) {
        end_with("*** ERROR, L should be monotonic (data table of the estimate");
        return false;
      }
      table[j] = length;
      table[n + j] = tension;
    }
    // With two lines, words 24 and 25 hold the point counts and 26 and 27 the starts. If the first
    // line has 5 points it starts at word 88 and the second at 88 + 4 + 10 = 102.
    k(24 + i) = n;
    k(24 + nnl + i) = next;
    next += 4 + 2 * n;
  }
  return true;
}

// Needs the nnl and next that lines() has left, because both hawser lists are placed directly
// behind the line data.
bool Kalman::hawsers(int32_t nnl, int32_t& nh, int32_t next) {
  FREAD_NEXT_CARD();
  FREAD_INT1(nh);
  if (card_failed()) return false;
  nh = std::max(nh, 0);
  if (!fits(1, 24 + 2 * nnl + 3 * int64_t{nh}, kdyn_room, lpu, ierr) ||
      !fits(next, 3 * int64_t{nh}, rdyn_room, lpu, ierr)) {
    // The count is cleared when either record is too small, so the size worked out by the caller
    // does not include hawsers that were not stored.
    nh = 0;
    pass_over_to_identifier(kInDp);
    return false;
  }
  // The count stands behind the counts and starts of the lines: word 28 for two lines.
  const int32_t count_word = 24 + 2 * nnl;
  k(count_word) = nh;
  if (nh >= 1) {
    WRITE_BLANK_LINES(1, lpu);
    ECHO_INT_PARAM("NUMBER OF MEASURED HAWSERS", "NH", nh, 0, " ", lpu);
    fio::write_record(lpu, std::string(27, '-'));
  }
  for (int32_t h = 0; h < nh; ++h) {
    char name[kHawserNameColumns];
    FREAD_NEXT_CARD();
    // The name is filled with blanks first because all 8 columns are used as the identifier.
    std::memset(name, ' ', kHawserNameColumns);
    DECC1(FStr(name, kHawserNameColumns), kHawserNameColumns);
    float sd = 0.0f;
    int32_t seed = 0;
    FREAD_NEXT_CARD();
    FREAD_REAL1(sd);
    FREAD_INT1(seed);
    if (card_failed()) return false;
    int32_t index = 0, st = 0;
    NS_ADD_ID(FCStr(name, kHawserNameColumns), index, kHawserNames, st);
    // A failed entry is taken to mean that the namespace does not exist yet. It is created with
    // names of two words, 8 columns at four per word, and the entry is tried once more.
    if (st != 0) {
      st = 0;
      NS_CREATE(kHawserNames, 1, kHawserNameColumns / 4, 0, st);
      if (st == 0) NS_ADD_ID(FCStr(name, kHawserNameColumns), index, kHawserNames, st);
    }
    if (st != 0) {
      // A second failure is fatal. No cards are passed over, since sub_groups() stops at -999.
      ierr = -999;
      TRACE_ERROR_RETURN("REKALM", 2100, lpu, ierr);
      return false;
    }
    WRITE_BLANK_LINES(1, lpu);
    ECHO_INT_PARAM("Measured hawser number", "IDH", h + 1, 0, " ", lpu);
    ECHO_REAL_PARAM("Std. dev. (white noise)", "WNSTDV", sd, 0, "(F)", lpu);
    ECHO_INT_PARAM("Seed number (white noise)", "SEEDN", seed, 0, " ", lpu);
    // Each hawser has three integer words, the seed, the index of its name and a 0, and three real
    // words, the deviation and two zeros. With two lines the second hawser uses integer words 32
    // to 34.
    k(count_word + 1 + 3 * h) = seed;
    k(count_word + 2 + 3 * h) = index;
    k(count_word + 3 + 3 * h) = 0;
    r(next + 3 * h) = sd;
    r(next + 3 * h + 1) = 0.0f;
    r(next + 3 * h + 2) = 0.0f;
  }
  return true;
}

// Masses, the linear controller matrix and the filter gains, real words 61 to 81.
bool Kalman::tail() {
  float m[3] = {0.0f, 0.0f, 0.0f};
  FREAD_NEXT_CARD();
  FREAD_REAL3(m[0], m[1], m[2]);
  if (card_failed()) return false;
  if (echo) WRITE_BLANK_LINES(1, lpu);
  positive("LONGITUDINAL MASS", "AMX", m[0], "(M)", true);
  positive("TRANSVERSE MASS", "AMY", m[1], "(M)", true);
  positive("INERTIA", "AMR", m[2], "(ML**2)", true);
  // The masses take words 61 to 63, directly behind the stiffness matrix.
  std::copy_n(m, 3, &r(61));

  if (echo) {
    WRITE_BLANK_LINES(2, lpu);
    WRITE_TEXT_LINE("LINEAR CONTROLLER MATRIX", lpu);
    fio::write_record(lpu, std::string(24, '-'));
  }
  static constexpr std::string_view kGmat[3][4] = {
      {"LONGITUDINAL POSITION GAIN", "GMATX1", "LONGITUDINAL VELOCITY GAIN", "GMATX2"},
      {"TRANSVERSE POSITION GAIN", "GMATY1", "TRANSVERSE VELOCITY GAIN", "GMATY2"},
      {"HEADING GAIN", "GMATD1", "HEADING RATE GAIN", "GMATD2"}};
  static constexpr std::string_view kGmatUnits[3][2] = {
      {"(F/L)", "(FT/L)"}, {"(F/L)", "(FT/L)"}, {"(FL)", "(FLT)"}};
  for (int row = 0; row < 3; ++row) {
    float g[2] = {0.0f, 0.0f};
    FREAD_NEXT_CARD();
    FREAD_REAL2(g[0], g[1]);
    if (card_failed()) return false;
    if (echo) WRITE_BLANK_LINES(1, lpu);
    for (int c = 0; c < 2; ++c) {
      // The controller gains must be zero or negative, so a positive value is marked as bad. This
      // is the reverse of the PID gains.
      checked(kGmat[row][2 * c], kGmat[row][2 * c + 1], g[c], g[c] > 0.0f, kGmatUnits[row][c]);
      // Words 64 to 69 are filled by columns: the three position gains, then the three velocity
      // gains. The transverse velocity gain, row 1 and column 1, goes to word 68.
      r(64 + 3 * c + row) = g[c];
    }
  }

  if (echo) {
    WRITE_BLANK_LINES(2, lpu);
    WRITE_TEXT_LINE("KALMAN FILTER GAIN MATRIX", lpu);
    fio::write_record(lpu, std::string(25, '-'));
  }
  // The third gain belongs to a bias force when ISTAT is 1 and to a current otherwise. Only the
  // texts and units change; the words stay the same.
  const bool bias = k(6) == 1;
  const std::string_view kGain[3][4] = {
      {"LONGITUDINAL LF POSITION GAIN", "LONGITUDINAL LF VELOCITY GAIN",
       bias ? "LONGITUDINAL BIAS GAIN" : "XG CURRENT GAIN", "LONGITUDINAL HF POSITION GAIN"},
      {"TRANSVERSE LF POSITION GAIN", "TRANSVERSE LF VELOCITY GAIN",
       bias ? "TRANSVERSE BIAS GAIN" : "YG CURRENT GAIN", "TRANSVERSE HF POSITION GAIN"},
      {"LF HEADING GAIN", "LF HEADING RATE GAIN", "BIAS MOMENT GAIN", "HF HEADING GAIN"}};
  static constexpr std::string_view kGainNames[3][4] = {
      {"RKX1", "RKX2", "RKX3", "RKX4"}, {"RKY1", "RKY2", "RKY3", "RKY4"},
      {"RKD1", "RKD2", "RKD3", "RKD4"}};
  const std::string_view third = bias ? "(F/L)" : "(1/T)";
  const std::string_view kGainUnits[3][4] = {{"(-)", "(1/T)", third, "(-)"},
                                             {"(-)", "(1/T)", third, "(-)"},
                                             {"(-)", "(1/T)", "(FL)", "(-)"}};
  static constexpr float kDefaults[3][4] = {
      {0.0f, 0.0f, 0.00025f, 0.2f}, {0.1f, 0.005f, 0.00025f, 0.2f}, {0.1f, 0.05f, 0.0f, 0.01f}};
  for (int row = 0; row < 3; ++row) {
    float g[4];
    // Each row starts from its own presets before the card is read, so the rows cannot share one
    // array of defaults.
    std::copy_n(kDefaults[row], 4, g);
    FREAD_NEXT_CARD();
    FREAD_REAL4(g[0], g[1], g[2], g[3]);
    if (card_failed()) return false;
    if (echo) WRITE_BLANK_LINES(1, lpu);
    for (int c = 0; c < 4; ++c) {
      // The filter gains must not be negative; 0 is allowed and is itself one of the presets.
      checked(kGain[row][c], kGainNames[row][c], g[c], g[c] < 0.0f, kGainUnits[row][c]);
      // Words 70 to 81 hold the gain matrix by columns: RKX1, RKY1, RKD1, RKX2, ...
      r(70 + 3 * c + row) = g[c];
    }
  }
  return true;
}

// The gains of a PID or velocity controller; `position`: the position gains are read (PID).
void read_controller(bool position, int32_t* kdyn, float* rdyn, int32_t& read_flag, int32_t pass,
                     int32_t print_level, int32_t lpu, int32_t& ierr) {
  // The first scan stores nothing and needs no counts, because the record has a fixed length; it
  // only moves on to the next identifier.
  if (pass != 2) {
    pass_over_to_identifier(kInDp);
    return;
  }
  const std::string_view routine = position ? "REPID" : "REVPID";
  write_banner(lpu, 2, position ? "== PID CONTROLLER DATA ==" : "== VELOCITY CONTROLLER DATA ==",
               1);
  // The cards are passed over before the message is written, so the caller can go on with the
  // identifier that follows.
  if (read_flag != 0) {
    pass_over_to_identifier(kInDp);
    error_line(lpu, "*** ERROR, DP-FILTER DATA HAS ALREADY BEEN READ FOR THIS BODY");
    --ierr;
    TRACE_ERROR_RETURN(routine, 8200, lpu, ierr);
    return;
  }
  read_flag = 1;
  // Integer word 2 records which of the two controllers was read, for they share the layout of the
  // real words.
  kdyn[1] = position ? kPidController : kVelocityController;
  const bool echo = print_level >= 2;
  const auto r = [&](int32_t w) -> float& { return rdyn[w - 1]; };
  struct Gains {
    std::string_view text[3];
    std::string_view name[3];
    std::string_view unit[3];
  };
  static constexpr Gains kCards[3] = {
      {{"POSITION FEEDBACK IN SURGE", "POSITION FEEDBACK IN SWAY", "POSITION FEEDBACK IN YAW"},
       {"RKPOSX", "RKPOSY", "RKPOSM"},
       {"(F/L)", "(F/L)", "(FL)"}},
      {{"VELOCITY FEEDBACK IN SURGE", "VELOCITY FEEDBACK IN SWAY", "VELOCITY FEEDBACK IN YAW"},
       {"RKVELX", "RKVELY", "RKVELM"},
       {"(FT/L)", "(FT/L)", "(FLT)"}},
      {{"INTEGRAL FEEDBACK IN SURGE", "INTEGRAL FEEDBACK IN SWAY", "INTEGRAL FEEDBACK IN YAW"},
       {"RKINTX", "RKINTY", "RKINTM"},
       {"(F/LT)", "(F/LT)", "(FL/T)"}}};
  // The cards read and where their gains go: a velocity controller's velocity gains take the
  // place of the position gains, and its velocity words stay 0.
  const int32_t first_card = position ? 0 : 1;
  // All gains start at 0. The velocity controller skips the first card, so its row 0 keeps the
  // zeros that are stored further down.
  float gains[3][3] = {};
  for (int32_t c = first_card; c < 3; ++c) {
    FREAD_NEXT_CARD();
    FREAD_REAL3(gains[c][0], gains[c][1], gains[c][2]);
    if (FREAD_STATUS() != 0) {
      --ierr;
      pass_over_to_identifier(kInDp);
      return;
    }
    if (echo) WRITE_BLANK_LINES(1, lpu);
    for (int i = 0; i < 3; ++i) {
      // Negative gains are counted as errors, but the remaining cards are still read and the
      // values stored.
      const bool bad = gains[c][i] < 0.0f;
      if (bad) --ierr;
      if (echo || bad)
        ECHO_REAL_PARAM(kCards[c].text[i], kCards[c].name[i], gains[c][i], bad ? 1 : 0,
                        kCards[c].unit[i], lpu);
    }
  }
  float tcwf = 10.0f, etawf = 1.0f, tf[3] = {2.5f, 2.5f, 2.5f};
  FREAD_NEXT_CARD();
  FREAD_REAL5(tcwf, etawf, tf[0], tf[1], tf[2]);
  if (FREAD_STATUS() != 0) {
    --ierr;
    pass_over_to_identifier(kInDp);
    return;
  }
  const auto check = [&](FCStr text, FCStr name, float v, bool bad, FCStr unit) {
    if (bad) --ierr;
    if (echo || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
  };
  if (echo) WRITE_BLANK_LINES(1, lpu);
  check("CENTRE PERIOD OF WAVE FILTER", "TCWF", tcwf, !(tcwf > 0.0f), "(T)");
  if (echo) WRITE_BLANK_LINES(1, lpu);
  // The strength is a fraction with both ends allowed, 0 and 1.
  check("STRENGTH OF WAVE FILTER", "ETAWF", etawf, !(etawf >= 0.0f && etawf <= 1.0f), "( )");
  if (echo) WRITE_BLANK_LINES(1, lpu);
  check("FILTER PERIOD SURGE", "TFILTX", tf[0], !(tf[0] > 0.0f), "(T)");
  check("FILTER PERIOD SWAY", "TFILTY", tf[1], !(tf[1] > 0.0f), "(T)");
  check("FILTER PERIOD YAW", "TFILTM", tf[2], !(tf[2] > 0.0f), "(T)");
  read_flag = 1;
  // For a PID controller rows 0 and 1 go to words 46 and 49 in that order. For a velocity
  // controller row 1 goes to word 46 and the zeros of row 0 to word 49. The integral gains go to
  // word 52 in both cases.
  std::copy_n(gains[position ? 0 : 1], 3, &r(kPidPosition));
  std::copy_n(position ? gains[1] : gains[0], 3, &r(kPidVelocity));
  std::copy_n(gains[2], 3, &r(kPidIntegral));
  // The periods are stored as their inverse: 10 gives 0.1 and, on the next line, 2.5 gives 0.4. A
  // period that is not positive was counted as an error above and is stored as 0, which avoids a
  // division by zero.
  r(kPidWaveFilter) = tcwf > 0.0f ? 1.0f / tcwf : 0.0f;
  for (int i = 0; i < 3; ++i) r(kPidFilters + i) = tf[i] > 0.0f ? 1.0f / tf[i] : 0.0f;
  r(kPidStrength) = etawf;
  FREAD_NEXT_CARD();
}

}  // namespace

// Has to be called with a counting pass before pass 2, since the room that pass 2 checks against
// comes from the sizes found there. All results go out through the references.
void REDYNP(const DpPlaces& p, int32_t& int_words, int32_t& real_words, int32_t& nwayp,
            int32_t pass, int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu,
            int32_t& ierr) {
  // The values are matched to the members of DpGroup by position, so a member added or moved there
  // must be followed here. read_flag, idp and scratch keep their own initial values.
  DpGroup g{p, pass, print_level, ibatch, term_out, lpu, ierr, int_words, real_words, nwayp};
  g.run();
}

void REPID(int32_t* kdyn, float* rdyn, int32_t& read_flag, int32_t pass, int32_t print_level,
           int32_t lpu, int32_t& ierr) {
  read_controller(true, kdyn, rdyn, read_flag, pass, print_level, lpu, ierr);
}

void REVPID(int32_t* kdyn, float* rdyn, int32_t& read_flag, int32_t pass, int32_t print_level,
            int32_t lpu, int32_t& ierr) {
  read_controller(false, kdyn, rdyn, read_flag, pass, print_level, lpu, ierr);
}

// In pass 2 the counts come back as read from the cards, in other passes from the quick scan, so
// the caller works out the length in the same way for both.
void REKALM(int32_t* kdyn, float* rdyn, int64_t kdyn_room, int64_t rdyn_room,
            int32_t& read_flag, int32_t pass, int32_t print_level, int32_t& nnl, int32_t* nlt,
            int32_t& nh, int32_t lpu, int32_t& ierr) {
  // Cleared before any early return, so that the caller's length then falls back to the fixed
  // part.
  nnl = 0;
  nh = 0;
  if (pass != 2) return kalman_counts(nnl, nlt, nh, lpu, ierr);
  write_banner(lpu, 2, "== KALMAN FILTER DATA ==", 1);
  if (read_flag != 0) {
    pass_over_to_identifier(kInDp);
    error_line(lpu, "*** ERROR, DP-FILTER DATA FOR BODY HAS ALREADY BEEN READ");
    --ierr;
    TRACE_ERROR_RETURN("REKALM", 8200, lpu, ierr);
    return;
  }
  // Covers the fixed words, which read() and tail() store without further tests; the lists are
  // tested when their counts are known.
  if (!fits(1, kKalmanIntWords, kdyn_room, lpu, ierr) ||
      !fits(1, kKalmanRealWords, rdyn_room, lpu, ierr)) {
    pass_over_to_identifier(kInDp);
    return;
  }
  read_flag = 1;
  kdyn[1] = kKalmanFilter;
  // The object lives only for this call and works directly on the caller's records and error
  // count.
  Kalman{kdyn, rdyn, kdyn_room, rdyn_room, print_level >= 2, lpu, ierr}.read(nnl, nlt, nh);
  read_flag = 1;
}

}  // namespace vork
