// The simple positioning elements of a body: the force-elongation element, the berthing fender
// and the bumper. Each is one head card of parameters, an optional HLA export name, geometry
// cards and a characteristic table of distance [L], force [F] and damping [F (T/L)**EXP], one
// card per row. The integer record has 30 words; the real record holds the parameters, the
// geometry and the table columns one after the other (distances, forces, damping).
#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/group_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

// Width of an HLA name line: it sizes the text buffer and is also the count handed to the packing,
// so the caller's name slot needs room for 120 packed characters.
constexpr int32_t kHlaColumns = 120;

// Items without a preset keep the previous fender's or bumper's card values.
struct SimpleElementMemory {
  // These fields are passed straight to the card reads. An item left out of a head card therefore
  // keeps what the last element put there, and a fender and a bumper have separate fields so that
  // neither disturbs the other.
  float dyfric = 0, stfric = 0, stiff = 0, exp = 0;
  int32_t ifric = 0, ifix = 0, intpom = 0;
  float vemin_bumper = 0, expd = 0;
  int32_t intpom_bumper = 0;
};

// A message of an element reader: one empty line, then the text after `indent` blanks.
void message(int32_t lpu, std::string_view text, int32_t indent) {
  // The blank record sets the message off from the echo above it. The error count is left alone
  // here, so callers decrement `ierr` themselves.
  fio::write_record(lpu, "");
  fio::write_record(lpu, std::string(static_cast<size_t>(indent), ' ') + std::string(text));
}

// The message of a card that cannot be decoded, naming the first item of the failing read.
void decoding_message(int32_t lpu, std::string_view item, int32_t indent) {
  // With the item `DIST` the printed text is: *** ERROR in decoding "DIST ..". The two dots stand
  // for the remaining items of the same read.
  message(lpu, "*** ERROR in decoding \"" + std::string(item) + " ..\"", indent);
}

// The element is refused: its cards are passed over up to the next identifier card.
void refuse(int32_t& status) {
  // No error is counted here; callers lower `ierr` before they come. Skipping the remaining cards
  // leaves the input at the next identifier, so the rows of a refused element are not taken for
  // something else.
  status = -1;
  FREAD_SKIP_CARDS(0);
}

// A bad value is printed even when echo is off, so the user sees the offending parameter at low
// print levels too. Counting the error is left to the caller.
void echo_int(bool echo, FCStr text, FCStr name, int32_t v, bool bad, FCStr explanation,
              int32_t lpu) {
  if (echo || bad) ECHO_INT_PARAM(text, name, v, bad ? 1 : 0, explanation, lpu);
}
// Same rule as for integers: `bad` forces the line out and is passed on as the 0/1 flag, without
// touching the error count.
void echo_real(bool echo, FCStr text, FCStr name, float v, bool bad, FCStr unit, int32_t lpu) {
  if (echo || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
}

// The title length is passed along with the title because `write_header` takes it as a separate
// argument.
void table_heading(int32_t lpu, std::string_view title) {
  write_header(lpu, title, static_cast<int32_t>(title.size()));
  WRITE_TEXT_LINE("DISTANCE      FORCE         DAMPING COEFF", lpu);
  write_label_line("  (L)          (F)          (F(T/L)**EXP)", lpu);
  WRITE_BLANK_LINES(1, lpu);
}

// The 5 leading blanks and the 4 blanks between the 10-wide fields line the numbers up with the
// heading printed by `table_heading`; change the two together.
void table_row(int32_t lpu, float dist, float force, float damping) {
  fio::Rec r;
  r.X(5).E(dist, 10, 4).X(4).E(force, 10, 4).X(4).E(damping, 10, 4);
  fio::write_record(lpu, r.str());
}

// The columns of a characteristic table in a real record: n distances, then (after `gap`
// words) n forces and n damping coefficients.
struct Columns {
  // These point into the caller's real record and own nothing. Row k of the table is `dist[k]`,
  // `force[k]`, `damping[k]`, so any reordering has to be applied to all three columns alike.
  float* dist;
  float* force;
  float* damping;
};

// One card DIST FORCE DAMPING of a table, row k (from 0). False when the card cannot be
// decoded (one error counted).
bool read_row(const Columns& c, int32_t k) {
  // Zeroing comes before the read so that an item left out of the card counts as 0 instead of
  // whatever the record held before.
  c.dist[k] = c.force[k] = c.damping[k] = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_REAL3(c.dist[k], c.force[k], c.damping[k]);
  return FREAD_STATUS() == 0;
}

// The rows of a fender or bumper table (row 0 may already hold the values of a card read
// before): distances that keep the direction of the first step, forces and damping not
// negative. A falling table is reversed so that the stored distances increase; the force at the
// largest distance must be zero. False on a card that cannot be decoded.
bool read_compression_table(const Columns& c, int32_t n, int32_t first, bool echo,
                            std::string_view title, int32_t indent, int32_t lpu, int32_t& ierr) {
  // The caller must have ensured n >= 2 and that the record has room for 3n values. Range errors
  // in a row are counted and reading goes on, so one run can report several bad rows; `true`
  // therefore means that the cards were decoded, not that the table is free of errors.
  if (echo) table_heading(lpu, title);
  int32_t reference = 0;
  int32_t last = 0;
  for (int32_t k = 0; k < n; ++k) {
    // Rows below `first` are already in the columns. They skip the read but still go through the
    // echo and the checks below.
    if (k >= first && !read_row(c, k)) {
      --ierr;
      decoding_message(lpu, "DIST", indent);
      return false;
    }
    if (echo) table_row(lpu, c.dist[k], c.force[k], c.damping[k]);
    if (k >= 1) {
      // The step is reduced to its sign: 1 rising, -1 falling, 0 for a repeated distance. The sign
      // of the first step becomes the reference, so 0, 1, 1 gives signs 1 and 0 and is counted as
      // an error at the third row.
      const float step = c.dist[k] - c.dist[k - 1];
      last = step > 0 ? 1 : step < 0 ? -1 : 0;
      if (k == 1) {
        reference = last;
      } else if (last != reference) {
        message(lpu, "*** ERROR, Distance must incr. or decrease", indent);
        --ierr;
      }
    }
    if (c.force[k] < 0.0f) {
      message(lpu, "*** ERROR, Negative FORCE not allowed", indent);
      --ierr;
    }
    if (c.damping[k] < 0.0f) {
      message(lpu, "*** ERROR, Negative DAMPING not allowed", indent);
      --ierr;
    }
  }
  // Distances 0, -1, -2 with forces 0, 50, 120 become -2, -1, 0 with forces 120, 50, 0. All three
  // columns are turned together to keep each row intact.
  if (last == -1) {
    std::reverse(c.dist, c.dist + n);
    std::reverse(c.force, c.force + n);
    std::reverse(c.damping, c.damping + n);
  }
  // Must come after the reversal, since only then is the largest distance in the last row
  // whichever way the cards ran. In the example above the force checked is the 0 from the first
  // card.
  if (c.force[n - 1] != 0.0f) {
    message(lpu, "*** ERROR, FORCE at largest dist. has to be zero", indent);
    --ierr;
  }
  return true;
}

// ---- Force-elongation element -----------------------------------------------------------

enum ForceElongationInt : int32_t {
  // Word numbers count from 1, and the accessors in REELM1 subtract 1 to index the array. The
  // numbers are the record layout, so inserting a name in the middle would shift the words after
  // it.
  kFeType = 1, kFeFailureMode, kFeActive, kFeNpt, kFeLevels, kFeMethod, kFeInterpolation,
  kFeSpare8, kFeHla,
};
enum ForceElongationReal : int32_t {
  // `kFeLocal` covers words 9 to 11 and `kFeGlobal` words 12 to 14. They have to stay adjacent,
  // because REELM1 clears both with one fill of six words.
  kFeFailureTime = 1, kFeBreaking, kFeExponent, kFePretension, kFeDirection, kFeAngle,
  kFeZero7, kFeLocal = 9, kFeGlobal = 12, kFeFrictionVelocity = 15, kFeTable = 16,
};
// Values of IMETH on the head card. Method 4 is refused by REELM1 with a hint to the separate
// docking cone input, which is why its entry in `kMethodText` is empty.
enum InitMethod : int32_t {
  kLocalTension = 1, kGlobalTension = 2, kCoordinates = 3, kDockingCone = 4, kTensionLimits = 5,
};
// Indexed by IMETH itself; entry 0 is a filler so that method 1 finds its own text.
constexpr std::string_view kMethodText[6] = {"", "TENSION - LOCAL DIR.", "TENSION - GLOBAL DIR.",
                                             "COORDINATES", "", "MAX. AND MIN. TENSION"};
constexpr std::string_view kFailureText[3] = {"NO FAILURE", "FAILURE", "ACTIVATE"};
constexpr int32_t kFeIndent = 5;

struct ForceElongationHead {
  // The initial values are the presets for items missing from the card: linear damping (exponent
  // 1), interpolation method 1 and a friction velocity limit of 1.0e-5. A fresh head is made for
  // each call, so nothing carries over from an earlier element.
  int32_t npt = 0, imeth = 0, intpom = 1, ehla = 0;
  float exp = 1.0f, preten = 0.0f, dir = 0.0f, ang = 0.0f, vemifi = 1.0e-5f;
};

// The reads follow the order of the items on the card, with integers and reals alternating, so
// their sequence cannot be changed. The status is tested once, after the last item.
bool read_force_elongation_head(ForceElongationHead& h) {
  FREAD_NEXT_CARD();
  FREAD_INT2(h.npt, h.imeth);
  FREAD_REAL4(h.exp, h.preten, h.dir, h.ang);
  FREAD_INT1(h.intpom);
  FREAD_REAL1(h.vemifi);
  FREAD_INT1(h.ehla);
  return FREAD_STATUS() == 0;
}

// Three table columns of n values plus the fixed words: 5 points with 21 fixed words give 36. The
// first scan calls this before NPT has been checked, so a negative count is treated as 0 and gives
// just the fixed part.
int32_t table_real_size(int32_t n, int32_t fixed) { return 3 * std::max(n, 0) + fixed; }

}  // namespace

// Returns false for the reader status -999 alone, which is passed on in `ierr` and makes the
// caller stop without skipping cards. A status of -1 counts one error, leaves the name slot
// untouched and returns true, so the rest of the element is still read.
bool read_export_name(int32_t* name_slot, bool echo, std::string_view title, int32_t lpu,
                      int32_t& ierr) {
  char name[kHlaColumns];
  int32_t status = 0;
  READTX(FStr(name, kHlaColumns), kHlaColumns, lpu, status);
  if (status == -999) {
    ierr = -999;
    return false;
  }
  if (status == -1) {
    --ierr;
    return true;
  }
  PACK_TEXT_WORDS(FCStr(name, kHlaColumns), name_slot, kHlaColumns);
  if (echo) {
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE(FCStr(title), lpu);
    WRITE_TEXT_LINE(FCStr(name, kHlaColumns), lpu);
  }
  return true;
}


// Both scans of fenders and bumpers read their head cards through this memory, so the value of an
// omitted item depends on the head cards read since the last reset, in either scan. Call it
// wherever element input must not inherit from what was read before.
void reset_simple_element_memory() { rt().reset_state<SimpleElementMemory>(); }

// With `pass` 1 the element is only measured: sizes are returned, the cards are passed over, and
// `kelm`, `relm` and `name_slot` are not written. Otherwise the cards are read, checked and
// stored. `ierr` falls by one per error, and `status` ends as 1 for a stored element and -1 for a
// refused one.
void REELM1(int32_t* kelm, float* relm, int64_t real_room, int32_t& int_size, int32_t& real_size,
            int32_t& status, int32_t* name_slot, int32_t pass, int32_t print_level, int32_t lpu,
            int32_t& ierr) {
  ForceElongationHead h;
  int_size = kElementIntWords;
  if (pass == 1) {
    // Both scans set the status, so that the caller's test of it means the same in each.
    status = 1;
    // A failed read is counted without a message, and the size is still worked out from whatever
    // point count was obtained.
    if (!read_force_elongation_head(h)) --ierr;
    // The name line has to be stepped over explicitly because it is free text between the head
    // card and the data cards.
    if (h.ehla == 1) FREAD_NEXT_CARD();
    if (h.imeth == kDockingCone) {
      int32_t points = 0;
      FREAD_NEXT_CARD();
      FREAD_INT1(points);
      if (FREAD_STATUS() != 0) --ierr;
    }
    real_size = table_real_size(h.npt, 21);
    FREAD_SKIP_CARDS(0);
    return;
  }
  // Set to refused from the start, so an early return needs no further assignment; the value
  // becomes 1 only once the whole element is stored.
  status = -1;
  const bool echo = print_level >= 2;
  write_banner(lpu, 2, "== POSITIONING ELEMENT - FORCE ELONGATION CHAR. ==", 1);
  if (!read_force_elongation_head(h)) {
    --ierr;
    return refuse(status);
  }
  real_size = table_real_size(h.npt, 21);
  if (echo) WRITE_BLANK_LINES(1, lpu);
  // A characteristic needs at least two points. Refusing here also keeps the column offsets and
  // the table loop further down from working with a zero or negative count.
  const bool few = h.npt < 2;
  echo_int(echo, "Number of points", "NPT", h.npt, few, " ", lpu);
  if (few) {
    --ierr;
    return refuse(status);
  }
  // Tested before the general range check, since 4 lies within 1 to 5 and would otherwise pass as
  // a valid method.
  if (h.imeth == kDockingCone) {
    message(lpu, "*** ERROR, FIXED FORCE ELONGATION with", kFeIndent);
    fio::write_record(lpu, "     IMETH = 4 (Docking cone) has been specified.");
    fio::write_record(lpu, "     It must now be given as:");
    fio::write_record(lpu, "      DOCKing CONE POSItioning");
    --ierr;
    return refuse(status);
  }
  // Counted but not refused: the layout of the following cards does not depend on IMETH at this
  // stage, so reading can go on and report further errors.
  const bool bad_method = h.imeth < 1 || h.imeth > 5;
  if (bad_method) --ierr;
  echo_int(echo, "Initialization method", "IMETH", h.imeth, bad_method,
           option_text(kMethodText, 6, h.imeth), lpu);
  echo_real(echo, "Exponent in damping term", "EXP", h.exp, false, " ", lpu);
  // With end point coordinates given, the pretension, direction and angle are neither echoed nor
  // checked, though they are still stored in the record below.
  if (h.imeth != kCoordinates) {
    echo_real(echo, "Pretension", "PRETEN", h.preten, false, "(F)", lpu);
    echo_real(echo, FCStr(std::string_view(h.imeth == kLocalTension ? "Local line direction" : "Global line direction")),
              "DIR", h.dir, false, "(DEG)", lpu);
    const bool bad_angle = h.ang < -90.0f || h.ang > 90.0f;
    if (bad_angle) --ierr;
    echo_real(echo, "Line angle from horizontal", "ANG", h.ang, bad_angle, "(DEG)", lpu);
  }
  // An invalid method is replaced by 1 after being counted, so the stored record holds a value
  // within 1 to 4 even when the input was wrong.
  const bool bad_intpom = h.intpom < 1 || h.intpom > 4;
  echo_int(echo, "Interpolation method", "INTPOM", h.intpom, bad_intpom, " ", lpu);
  if (bad_intpom) {
    message(lpu, "*** ERROR, INTPOM must be 1,2,3 or 4", kFeIndent);
    --ierr;
    h.intpom = 1;
  }
  const bool bad_vemifi = h.vemifi < 0.0f || h.vemifi > 1.0f;
  echo_real(echo, "Lower vel. limit for dry friction", "VEMIFI", h.vemifi, bad_vemifi, "(L/T)",
            lpu);
  if (bad_vemifi) {
    message(lpu, "*** ERROR,  VEMIFI must be in range [0. , 1.]", kFeIndent);
    --ierr;
    h.vemifi = 0.0f;
  }
  // An invalid flag refuses the element instead of being replaced, because EHLA decides whether
  // the next card is a name or the geometry. Guessing wrong would shift every card after it.
  const bool bad_hla = h.ehla != 0 && h.ehla != 1;
  echo_int(echo, "HLA export flag for positioning", "EHLA", h.ehla, bad_hla, " ", lpu);
  if (bad_hla) {
    message(lpu, "*** ERROR, EHLA IS NOT VALID", kFeIndent);
    --ierr;
    return refuse(status);
  }
  // Must precede the first write to `relm` below. The size tested is 3 * NPT + 21, so 5 points
  // need room for 36 words.
  if (!fits(1, real_size, real_room, lpu, ierr)) return refuse(status);
  // Reached after the room check and before the geometry, in the order of the cards. A false
  // result returns with `status` still -1 and without skipping cards.
  if (h.ehla == 1 && !read_export_name(name_slot, echo, "HLA FORCE-ELONGATION NAME - CHPHLA:", lpu,
                                    ierr)) {
    TRACE_ERROR_RETURN("REELM1", 3000, lpu, ierr);
    return;
  }
  const auto r = [&](int32_t w) -> float& { return relm[w - 1]; };
  // Geometry: the attachment point in body axes and the global point or direction.
  float* local = &r(kFeLocal);
  float* global = &r(kFeGlobal);
  // One fill clears the local and the global triple, words 9 to 14, so coordinates left out of the
  // card are 0.
  std::fill_n(local, 6, 0.0f);
  FREAD_NEXT_CARD();
  FREAD_REAL6(local[0], local[1], local[2], global[0], global[1], global[2]);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return refuse(status);
  }
  if (echo) {
    WRITE_BLANK_LINES(1, lpu);
    ECHO_REAL_PARAM("Local X-coordinate", "XLOC", local[0], 0, "(L)", lpu);
    ECHO_REAL_PARAM("Local Y-coordinate", "YLOC", local[1], 0, "(L)", lpu);
    ECHO_REAL_PARAM("Local Z-coordinate", "ZLOC", local[2], 0, "(L)", lpu);
    // The global triple is read for every method but echoed just for the two whose input it
    // belongs to: a direction vector for method 2, an end point for method 3.
    if (h.imeth == kGlobalTension || h.imeth == kCoordinates) {
      const bool dir = h.imeth == kGlobalTension;
      ECHO_REAL_PARAM(FCStr(std::string_view(dir ? "X-coordinate direction" : "X-coordinate end point")), "XGLB",
                      global[0], 0, "(L)", lpu);
      ECHO_REAL_PARAM(FCStr(std::string_view(dir ? "Y-coordinate direction" : "Y-coordinate end point")), "YGLB",
                      global[1], 0, "(L)", lpu);
      ECHO_REAL_PARAM(FCStr(std::string_view(dir ? "Z-coordinate direction" : "Z-coordinate end point")), "ZGLB",
                      global[2], 0, "(L)", lpu);
    }
  }
  // The one-level characteristic: distances, one level word, forces, damping.
  const int32_t n = h.npt;
  // The extra 1 in the force and damping offsets leaves room for the level word after the
  // distances. With 5 points the distances are words 16 to 20, the level word is 21, forces are 22
  // to 26 and damping 27 to 31.
  const Columns c{&r(kFeTable), &r(kFeTable + n + 1), &r(kFeTable + 2 * n + 1)};
  if (echo) table_heading(lpu, "FORCE-ELONGATION CHARACTERISTIC");
  for (int32_t k = 0; k < n; ++k) {
    if (!read_row(c, k)) {
      --ierr;
      return refuse(status);
    }
    if (echo) table_row(lpu, c.dist[k], c.force[k], c.damping[k]);
    // A negative distance is counted and the loop continues, so the rest of the table is still
    // read and each bad row gets its own message.
    if (c.dist[k] < 0.0f) {
      message(lpu, "*** ERROR, DISTANCES CAN NOT BE NEGATIVE", kFeIndent);
      --ierr;
    }
  }
  // Zero presets mean that an empty failure card gives mode 0, no failure.
  int32_t ifmopo = 0;
  float ftime = 0.0f, btens = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(ifmopo);
  FREAD_REAL2(ftime, btens);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return refuse(status);
  }
  const bool bad_mode = ifmopo < 0 || ifmopo > 2;
  if (bad_mode) --ierr;
  if (echo) WRITE_BLANK_LINES(1, lpu);
  echo_int(echo, "Failure mode flag", "IFMOPO", ifmopo, bad_mode,
           option_text(kFailureText, 3, ifmopo), lpu);
  const bool failure = ifmopo == 1;
  echo_real(echo, FCStr(std::string_view(failure ? "Earliest time for failure" : "Earliest time for activation")),
            "FTIME", ftime, false, "(T)", lpu);
  echo_real(echo, FCStr(std::string_view(failure ? "Breaking strength" : "Activation limit")), "BTENS", btens, false,
            "(F)", lpu);
  // Reported as a warning, so `ierr` is unchanged and the element is still stored with the limit
  // as given.
  if (ifmopo == 2 && btens <= 0.0f) {
    // The element is activated at the first evaluation after FTIME whose force is at most the
    // limit: with a limit of 0 only a slack element is, one under tension stays without force.
    message(lpu,
            "*** WARNING ***  ACTIVATION LIMIT BTENS NOT ABOVE 0 WITH IFMOPO = 2: THE ELEMENT IS "
            "ACTIVATED ONLY WHEN ITS FORCE IS 0; UNDER TENSION IT STAYS WITHOUT FORCE",
            kFeIndent);
    write_card_location(lpu);
    count_reading_warning();
  }

  // Turns the 1-based word names into array positions. From here on no check can refuse the
  // element, so the integer record is written either completely or not at all.
  const auto k = [&](ForceElongationInt w) -> int32_t& { return kelm[w - 1]; };
  k(kFeType) = kForceElongation;
  k(kFeFailureMode) = ifmopo;
  // An element that is to be activated later (mode 2) starts inactive; in the other modes it
  // starts active.
  k(kFeActive) = ifmopo == 2 ? 0 : 1;
  k(kFeNpt) = n;
  k(kFeLevels) = 1;
  k(kFeMethod) = h.imeth;
  k(kFeInterpolation) = h.intpom;
  k(kFeSpare8) = 0;
  k(kFeHla) = h.ehla;
  r(kFeFailureTime) = ftime;
  r(kFeBreaking) = btens;
  r(kFeExponent) = h.exp;
  r(kFePretension) = h.preten;
  // Angles are stored in radians while the echo above shows the degrees of the card: 90 becomes
  // about 1.5708.
  r(kFeDirection) = DEG_TO_RAD(h.dir);
  r(kFeAngle) = DEG_TO_RAD(h.ang);
  r(kFeZero7) = 0.0f;
  r(kFeFrictionVelocity) = h.vemifi;
  // Clears the last four words of the record. With 5 points these are words 33 to 36, and 36 is
  // exactly `real_size`.
  std::fill_n(&r(18 + 3 * n), 4, 0.0f);
  // Says that the element was stored, not that it was free of errors: a bad IMETH or a negative
  // distance also ends here, with `ierr` lowered. A caller has to look at both.
  status = 1;
  // Moves on to the card after the failure card, so the caller finds the next input already
  // loaded.
  FREAD_NEXT_CARD();
}

namespace {

// ---- Berthing fender and bumper -------------------------------------------------------------

enum FenderInt : int32_t {
  // Word numbers from 1. The HLA flag sits in word 9, as for the force-elongation element, but
  // interpolation and model have their own places, so the type word has to be known before the
  // rest is interpreted.
  kFdType = 1, kFdSpare2, kFdActive, kFdNpt, kFdModel = 6, kFdInterpolation, kFdFixed, kFdHla,
  kFdMarker,
};
enum FenderReal : int32_t {
  // Vectors take three words from the number given, and `kFdLocation` takes six, 22 to 27. The
  // table starts at word 39, which must stay one above the 38 fixed words used in the size
  // calculation.
  kFdExponent = 3, kFdZero4, kFdSliding = 6, kFdStatic, kFdStiffness, kFdPoint, kFdPlanePoint = 12,
  kFdVelocityLimit = 15, kFdNormal, kFdRoller = 19, kFdLocation = 22, kFdZero28 = 28,
  kFdXAxis = 31, kFdYAxis = 34, kFdHalfX = 37, kFdHalfY, kFdTable,
};
enum FenderModel : int32_t { kFenderPoint = 1, kFenderRoller = 2 };
constexpr std::string_view kFenderModelText[3] = {"", "Fender point", "Fender roller"};
constexpr std::string_view kFenderFixText[2] = {"POINT globally fixed", "POINT fixed at body"};
constexpr std::string_view kFenderInterpText[5] = {"", " Linear    Linear", " Linear   Parabolic",
                                                   "Parabolic  Linear", "Parabolic Parabolic"};
constexpr std::string_view kBumperInterpText[5] = {"", " Linear Linear", " Linear Parabolic",
                                                   "Parabolic Linear", "Parabolic Parabolic"};
constexpr int32_t kFenderIndent = 5;
constexpr int32_t kBumperIndent = 1;
// Works as a preset that the read overwrites when YDIM is present. A YDIM given as -999 on the
// card would thus be taken for the short layout.
constexpr float kNoDimension = -999.0f;     // YDIM left out: the card is the first table row
constexpr float kUnboundedPlane = 2.0e8f;   // [L], the plane of the short layout
constexpr float kParallelLimit = 1.0e-10f;  // |n x X|^2 below it: X lies along the normal

struct FenderHead {
  // Serves fender and bumper alike; the bumper does not use `vemin` but keeps its limit in the
  // memory. These items start from 0 for each element, unlike the ones held in
  // `SimpleElementMemory`.
  int32_t npt = 0, ehla = 0;
  float vemin = 0.0f;
};

// The head card of a fender; the items without a preset land in the kept values. The name of
// the first item of a failing read, or null.
const char* read_fender_head(FenderHead& h, SimpleElementMemory& m) {
  // The count and the model are read and tested apart from the other items, so the message can
  // name the right group: NPT for the first read, DYFRIC for the rest.
  FREAD_NEXT_CARD();
  FREAD_INT2(h.npt, m.ifric);
  if (FREAD_STATUS() != 0) return "NPT";
  FREAD_REAL4(m.dyfric, m.stfric, m.stiff, m.exp);
  FREAD_INT2(m.ifix, m.intpom);
  FREAD_REAL1(h.vemin);
  FREAD_INT1(h.ehla);
  return FREAD_STATUS() != 0 ? "DYFRIC" : nullptr;
}

// Same pattern as the fender head, with the bumper's own kept fields. A non-null result is the
// item name for `decoding_message`.
const char* read_bumper_head(FenderHead& h, SimpleElementMemory& m) {
  FREAD_NEXT_CARD();
  FREAD_INT2(h.npt, m.intpom_bumper);
  if (FREAD_STATUS() != 0) return "NPCHA";
  FREAD_REAL2(m.vemin_bumper, m.expd);
  FREAD_INT1(h.ehla);
  return FREAD_STATUS() != 0 ? "VEMIN" : nullptr;
}

// The first scan of a fender or bumper: the head card read without checks, the HLA name line
// passed over, the sizes returned.
template <class Head>
void count_element(Head read_head, int32_t fixed_reals, int32_t& int_size, int32_t& real_size,
                   int32_t& status, int32_t& ierr) {
  FenderHead h;
  status = 1;
  // The reader also updates the kept values during this scan, since it is given the same memory as
  // in the second one.
  if (read_head(h, rt().state<SimpleElementMemory>()) != nullptr) --ierr;
  if (h.ehla == 1) FREAD_NEXT_CARD();
  int_size = kElementIntWords;
  real_size = table_real_size(h.npt, fixed_reals);
  FREAD_SKIP_CARDS(0);
}

// One card of three reals (and `more` further ones) as a geometry read of the fender and bumper.
bool read_triple(float* v, const char* item, int32_t indent, int32_t lpu, int32_t& ierr) {
  // Takes the next three items of the current card without moving to a new one, so two calls in a
  // row read six items from one card. The caller presets `v`, which keeps omitted items at a known
  // value.
  FREAD_REAL3(v[0], v[1], v[2]);
  if (FREAD_STATUS() == 0) return true;
  --ierr;
  decoding_message(lpu, item, indent);
  return false;
}

void echo_triple(bool echo, const std::string_view (&texts)[3], const std::string_view (&names)[3],
                 const float* v, int32_t lpu) {
  if (!echo) return;
  for (int i = 0; i < 3; ++i) ECHO_REAL_PARAM(texts[i], names[i], v[i], 0, "(L)", lpu);
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Scales v to unit length; false for a zero vector.
bool unit(float* v) {
  // The test is for an exact zero length, and a zero vector is left unchanged. For example (3, 0,
  // 4) has length 5 and becomes (0.6, 0, 0.8).
  const float len = std::sqrt(dot(v, v));
  if (len == 0.0f) return false;
  for (int i = 0; i < 3; ++i) v[i] /= len;
  return true;
}

// False is returned only for too few points, where the table could not be laid out. The other
// errors lower `ierr` and let the reading continue, so true does not mean that the head was free
// of errors.
bool fender_checks(const FenderHead& h, SimpleElementMemory& m, bool echo, int32_t lpu,
                   int32_t& ierr) {
  // Counts an error and hands the flag back, so a check can stand directly in the argument list of
  // an echo call.
  const auto count = [&](bool bad) {
    if (bad) --ierr;
    return bad;
  };
  if (echo) WRITE_BLANK_LINES(1, lpu);
  const bool few = count(h.npt < 2);
  echo_int(echo, "NUMBER OF POINTS", "NPT", h.npt, few, " ", lpu);
  if (few) return false;
  echo_int(echo, "Fender model", "IFRIC", m.ifric, count(m.ifric != 1 && m.ifric != 2),
           option_text(kFenderModelText, 3, m.ifric), lpu);
  echo_real(echo, "Sliding friction coeff.", "DYFRIC", m.dyfric, count(m.dyfric < 0.0f), "( )",
            lpu);
  echo_real(echo, "Static friction coeff.", "STFRIC", m.stfric, count(m.stfric < 0.0f), " ",
            lpu);
  if (m.stfric < m.dyfric) {
    message(lpu, "*** ERROR Static friction < Sliding friction", kFenderIndent);
    --ierr;
  }
  echo_real(echo, "Stiffness assoc. with friction", "STIFF", m.stiff, count(m.stiff < 0.0f),
            "(F/L)", lpu);
  // A stiffness of zero or less is replaced by 1, and this is an error only if there is static
  // friction. The replacement goes into the kept memory, so a following fender that omits STIFF
  // inherits 1.
  if (m.stiff <= 0.0f) {
    m.stiff = 1.0f;
    if (m.stfric > 0.0f) {
      message(lpu, "*** ERROR Siffness = 0. NOT allowed when FRICTION > 0.", kFenderIndent);
      fio::write_record(lpu, "");
      --ierr;
    }
  }
  echo_real(echo, "Exponent in damping term", "EXP", m.exp, count(m.exp < 0.0f), " ", lpu);
  echo_int(echo, "Location of fender point", "IFIX", m.ifix, count(m.ifix != 0 && m.ifix != 1),
           option_text(kFenderFixText, 2, m.ifix), lpu);
  echo_int(echo, "Interp. met. FORCE & DAMPING", "INTPOM", m.intpom,
           count(m.intpom < 1 || m.intpom > 4), option_text(kFenderInterpText, 5, m.intpom), lpu);
  count(h.vemin < 0.0f);
  echo_real(echo, "Velocity lim. - Friction", "VEMIN", h.vemin, false, "(L/T)", lpu);
  return true;
}

// EHLA of a fender or bumper: false (and the message) when it is neither 0 nor 1.
bool hla_flag_valid(int32_t ehla, bool echo, int32_t indent, int32_t lpu, int32_t& ierr) {
  // Both callers refuse the element on false, because the flag decides whether a name line
  // precedes the geometry cards.
  const bool bad = ehla != 0 && ehla != 1;
  echo_int(echo, "HLA EXPORT FLAG FOR POSITIONING", "EHLA", ehla, bad, " ", lpu);
  if (!bad) return true;
  message(lpu, "*** ERROR, EHLA IS NOT VALID", indent);
  --ierr;
  return false;
}

}  // namespace

// Reads in card order: head, optional name, fender point, plane with the roller axis on the same
// card, then either the plane axis with dimensions or at once the first table row. `location` must
// supply six values, which are copied into the record; the first scan does not touch it.
void REELM2(int32_t* kelm, float* relm, int64_t real_room, int32_t& int_size, int32_t& real_size,
            int32_t& status, int32_t* name_slot, int32_t pass, int32_t print_level,
            const float* location, int32_t lpu, int32_t& ierr) {
  if (pass == 1) return count_element(read_fender_head, 38, int_size, real_size, status, ierr);
  SimpleElementMemory& m = rt().state<SimpleElementMemory>();
  status = -1;
  int_size = kElementIntWords;
  const bool echo = print_level >= 2;
  write_banner(lpu, 2, "===== POSITIONING ELEMENT - BERTHING FENDER ======", 1);
  FenderHead h;
  if (const char* item = read_fender_head(h, m)) {
    --ierr;
    decoding_message(lpu, item, kFenderIndent);
    return refuse(status);
  }
  // For 6 points this is 3 * 6 + 38 = 56 words. It is set before the checks, so the caller gets
  // the size even for an element refused by them.
  real_size = table_real_size(h.npt, 38);
  if (!fender_checks(h, m, echo, lpu, ierr)) return refuse(status);
  if (!hla_flag_valid(h.ehla, echo, kFenderIndent, lpu, ierr)) return refuse(status);
  // Nothing is written to `relm` before this check has passed.
  if (!fits(1, real_size, real_room, lpu, ierr)) return refuse(status);
  if (h.ehla == 1 && !read_export_name(name_slot, echo, "HLA FENDER NAME - CHPHLA:", lpu, ierr)) {
    status = -1;
    return;
  }
  const auto r = [&](int32_t w) -> float& { return relm[w - 1]; };
  float* point = &r(kFdPoint);
  float* plane_point = &r(kFdPlanePoint);
  float* normal = &r(kFdNormal);
  float* roller = &r(kFdRoller);
  FREAD_NEXT_CARD();
  std::fill_n(point, 3, 0.0f);
  if (!read_triple(point, "XF", kFenderIndent, lpu, ierr)) return refuse(status);
  if (echo) WRITE_BLANK_LINES(1, lpu);
  echo_triple(echo, {"X-coord. fender point", "Y-coord. fender point", "Z-coord. fender point"},
              {"XF", "YF", "ZF"}, point, lpu);
  FREAD_NEXT_CARD();
  std::fill_n(plane_point, 3, 0.0f);
  std::fill_n(normal, 3, 0.0f);
  // Both triples come from one card: items 1 to 3 are the point, 4 to 6 the normal.
  if (!read_triple(plane_point, "XP", kFenderIndent, lpu, ierr) ||
      !read_triple(normal, "XP", kFenderIndent, lpu, ierr))
    return refuse(status);
  echo_triple(echo,
              {"X-coord. Point in plane", "Y-coord. Point in plane", "Z-coord. Point in plane"},
              {"XP", "YP", "ZP"}, plane_point, lpu);
  echo_triple(echo,
              {"X-comp. Normal to plane", "Y-comp. Normal to plane", "Z-comp. Normal to plane"},
              {"XN", "YN", "ZN"}, normal, lpu);
  // The echo above shows the normal as entered; from here on it has unit length, which the roller
  // projection and the cross products below depend on.
  if (!unit(normal)) {
    message(lpu, "*** ERROR, Zero normal vector", kFenderIndent);
    --ierr;
    return refuse(status);
  }
  // The roller axis is read from the remaining items of the plane card, so no new card may be
  // fetched between the normal and this read.
  if (m.ifric == kFenderRoller) {
    float a[3] = {0, 0, 0};
    if (!read_triple(a, "XA", kFenderIndent, lpu, ierr)) return refuse(status);
    // Removes the part of the axis along the normal so that the roller lies in the plane. With
    // normal (0, 0, 1) and axis (1, 0, 1), `along` is 1 and the result is (1, 0, 0). An axis
    // parallel to the normal leaves nothing and is refused.
    const float along = dot(a, normal);
    for (int i = 0; i < 3; ++i) roller[i] = a[i] - along * normal[i];
    if (!unit(roller)) {
      message(lpu, "*** ERROR, Zero vector, Roller axis", kFenderIndent);
      --ierr;
      return refuse(status);
    }
    echo_triple(echo, {"X-comp. Roller axis", "Y-comp. Roller axis", "Z-comp. Roller axis"},
                {"XA", "YA", "ZA"}, roller, lpu);
  }
  // The plane axes, or (short layout) the first table row.
  const int32_t n = h.npt;
  // No level word here, unlike the force-elongation element. With 4 points the distances are words
  // 39 to 42, forces 43 to 46 and damping 47 to 50, which is the full size 3 * 4 + 38.
  const Columns c{&r(kFdTable), &r(kFdTable + n), &r(kFdTable + 2 * n)};
  float* x_axis = &r(kFdXAxis);
  float* y_axis = &r(kFdYAxis);
  float xdim = 0.0f, ydim = kNoDimension;
  std::fill_n(x_axis, 3, 0.0f);
  FREAD_NEXT_CARD();
  // The layout is not known until this card is read: three values are a table row, five are an
  // axis with two lengths. The presets of `xdim` and `ydim` tell the cases apart.
  FREAD_REAL5(x_axis[0], x_axis[1], x_axis[2], xdim, ydim);
  if (FREAD_STATUS() != 0) {
    --ierr;
    decoding_message(lpu, "DIST", kFenderIndent);
    return refuse(status);
  }
  int32_t first_row = 0;
  if (ydim == kNoDimension) {
    // The three values must be moved to row 0 before `x_axis` is overwritten below, as that is
    // where the read put them.
    c.dist[0] = x_axis[0];
    c.force[0] = x_axis[1];
    c.damping[0] = x_axis[2];
    first_row = 1;
    // An X-axis is derived by shifting the components of the normal round: (0, 0, 1) gives (1, 0,
    // 0). The shift yields a parallel vector just when all three components are equal, so that
    // case uses (0, c, c) instead.
    const bool equal = normal[0] == normal[1] && normal[1] == normal[2];
    x_axis[0] = equal ? 0.0f : normal[2];
    x_axis[1] = normal[0];
    x_axis[2] = equal ? normal[0] : normal[1];
    xdim = ydim = kUnboundedPlane;
  } else if (echo) {
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE("Unit vector defining X-axis", lpu);
    echo_triple(echo, {"X-component", "Y-component", "Z-component"},
                {"UVX(1)", "UVX(2)", "UVX(3)"}, x_axis, lpu);
    WRITE_TEXT_LINE("Dimension of fender plane", lpu);
    ECHO_REAL_PARAM("Length in X-direction", "XDIM", xdim, 0, "(L)", lpu);
    ECHO_REAL_PARAM("Length in Y-direction", "YDIM", ydim, 0, "(L)", lpu);
  }
  // Gives an in-plane vector at right angles to the X vector. Its squared length vanishes when X
  // is zero or lies along the normal, and then no plane axis can be formed.
  CROSS_PRODUCT(normal, x_axis, y_axis);
  if (dot(y_axis, y_axis) < kParallelLimit) {
    fio::Rec v;
    v.A("     Illegal vector : ").E(x_axis[0], 15, 6).E(x_axis[1], 15, 6).E(x_axis[2], 15, 6);
    message(lpu, "*** ERROR ***", kFenderIndent);
    fio::write_record(lpu, v.str());
    fio::write_record(lpu, "     Remember to specify ORIENTATION and DIMENSION of fender plane");
    --ierr;
    TRACE_ERROR_RETURN("REELM2", 450, lpu, ierr);
    return refuse(status);
  }
  unit(y_axis);
  // Written as a negated "both positive" so that a NaN length is rejected too, since its
  // comparison is false.
  if (!(xdim > 0.0f && ydim > 0.0f)) {
    fio::Rec d;
    d.A("     XDIM =").F(xdim, 7, 2).X(6).A("YDIM =").F(ydim, 7, 2);
    message(lpu, "*** ERROR ***", kFenderIndent);
    fio::write_record(lpu, "     Dim. of fender plane in X and Y dir. must be postive");
    fio::write_record(lpu, d.str());
    --ierr;
    TRACE_ERROR_RETURN("REELM2", 550, lpu, ierr);
    return refuse(status);
  }
  // Replaces the X vector by its unit direction within the plane. With normal (0, 0, 1) and X (2,
  // 0, 1), Y becomes (0, 1, 0) and X becomes (1, 0, 0). It needs Y at unit length, hence the
  // order.
  CROSS_PRODUCT(y_axis, normal, x_axis);
  // The record holds half lengths: an XDIM of 12 is stored as 6.
  r(kFdHalfX) = xdim / 2.0f;
  r(kFdHalfY) = ydim / 2.0f;
  // `first_row` is 1 in the short layout, where row 0 came from the card already read, and 0
  // otherwise.
  if (!read_compression_table(c, n, first_row, echo, "FENDER COMPRESSION CHARACTERISTICS",
                              kFenderIndent, lpu, ierr))
    return refuse(status);
  // Relies on the table being stored with rising distances, so that the last row holds the largest
  // one; it therefore has to follow `read_compression_table`.
  if (m.ifric == kFenderRoller && c.dist[n - 1] > 0.0f) {
    fio::Rec v;
    v.A("     Specified value =").F(c.dist[n - 1], 8, 3);
    message(lpu, "*** ERROR, FENDER ROLLER has been specified", kFenderIndent);
    fio::write_record(lpu, "       => Largest dist. in char. must be zero or negative.");
    fio::write_record(lpu, v.str());
    --ierr;
    TRACE_ERROR_RETURN("REELM2", 8250, lpu, ierr);
    return refuse(status);
  }
  const auto k = [&](FenderInt w) -> int32_t& { return kelm[w - 1]; };
  k(kFdType) = kFender;
  k(kFdSpare2) = 0;
  k(kFdActive) = 1;
  k(kFdNpt) = n;
  k(kFdModel) = m.ifric;
  k(kFdInterpolation) = m.intpom;
  k(kFdFixed) = m.ifix;
  k(kFdHla) = h.ehla;
  k(kFdMarker) = -2;
  r(kFdExponent) = m.exp;
  r(kFdZero4) = 0.0f;
  r(kFdSliding) = m.dyfric;
  r(kFdStatic) = m.stfric;
  r(kFdStiffness) = m.stiff;
  r(kFdVelocityLimit) = h.vemin;
  std::copy_n(location, 6, &r(kFdLocation));
  std::fill_n(&r(kFdZero28), 3, 0.0f);
  status = 1;
  FREAD_NEXT_CARD();
}

namespace {
// The bumper keeps interpolation in word 5 and the HLA flag in word 6, not in the fender's 7 and
// 9.
enum BumperInt : int32_t { kBuType = 1, kBuNpt = 4, kBuInterpolation, kBuHla };
enum BumperReal : int32_t {
  // Four end points of three words each, with the velocity limit in word 10 between the body and
  // the earth segment. The table starts at word 18, right after the 17 fixed words.
  kBuExponent = 3, kBuBodyEnd1, kBuBodyEnd2 = 7, kBuVelocityLimit = 10, kBuEarthEnd1,
  kBuEarthEnd2 = 14, kBuZero17 = 17, kBuTable,
};

// The two ends of a bumper segment on one card; false when the card fails or the ends coincide.
bool read_segment(float* end1, float* end2, const char* item1, const char* item2, bool echo,
                  const std::string_view (&texts)[6], const std::string_view (&names)[6], int32_t lpu,
                  int32_t& ierr) {
  // Both ends are preset to 0, so a coordinate left out of the card counts as 0.
  std::fill_n(end1, 3, 0.0f);
  std::fill_n(end2, 3, 0.0f);
  FREAD_NEXT_CARD();
  if (!read_triple(end1, item1, kBumperIndent, lpu, ierr) ||
      !read_triple(end2, item2, kBumperIndent, lpu, ierr))
    return false;
  if (echo) {
    for (int i = 0; i < 3; ++i) ECHO_REAL_PARAM(texts[i], names[i], end1[i], 0, "(L)", lpu);
    for (int i = 0; i < 3; ++i)
      ECHO_REAL_PARAM(texts[3 + i], names[3 + i], end2[i], 0, "(L)", lpu);
  }
  // The sum of absolute differences is zero just when all three coordinates agree. It is tested
  // after the echo, so the coincident points are visible in the print.
  if (std::fabs(end2[0] - end1[0]) + std::fabs(end2[1] - end1[1]) + std::fabs(end2[2] - end1[2]) ==
      0.0f) {
    message(lpu, "*** ERROR, Zero BUMPER segment", kBumperIndent);
    --ierr;
    return false;
  }
  return true;
}
}  // namespace

// Same course as the fender: head, optional name, one card per segment, then the table. The two
// scans differ in the same way, with 17 fixed words instead of 38.
void REELM3(int32_t* kelm, float* relm, int64_t real_room, int32_t& int_size, int32_t& real_size,
            int32_t& status, int32_t* name_slot, int32_t pass, int32_t print_level, int32_t lpu,
            int32_t& ierr) {
  if (pass == 1) return count_element(read_bumper_head, 17, int_size, real_size, status, ierr);
  SimpleElementMemory& m = rt().state<SimpleElementMemory>();
  status = -1;
  int_size = kElementIntWords;
  const bool echo = print_level >= 2;
  write_banner(lpu, 2, "==      POSITIONING ELEMENT - BUMPER         ==", 1);
  FenderHead h;
  if (const char* item = read_bumper_head(h, m)) {
    --ierr;
    decoding_message(lpu, item, kBumperIndent);
    return refuse(status);
  }
  real_size = table_real_size(h.npt, 17);
  if (echo) WRITE_BLANK_LINES(1, lpu);
  const bool few = h.npt < 2;
  echo_int(echo, "NUMBER OF POINTS", "NPCHA", h.npt, few, " ", lpu);
  if (few) {
    --ierr;
    return refuse(status);
  }
  // Counted without refusing the element, since the interpolation choice does not affect which
  // cards follow.
  const bool bad_intpom = m.intpom_bumper < 1 || m.intpom_bumper > 4;
  if (bad_intpom) --ierr;
  echo_int(echo, "Interp. met. FORCE & DAMPING", "INTPOM", m.intpom_bumper, bad_intpom,
           option_text(kBumperInterpText, 5, m.intpom_bumper), lpu);
  echo_real(echo, "Velocity limit - Bumper", "VEMIN", m.vemin_bumper, m.vemin_bumper < 0.0f,
            "(L/T)", lpu);
  echo_real(echo, "Exponent in damping term", "EXPD", m.expd, m.expd < 0.0f, " ", lpu);
  if (!hla_flag_valid(h.ehla, echo, kBumperIndent, lpu, ierr)) return refuse(status);
  if (!fits(1, real_size, real_room, lpu, ierr)) return refuse(status);
  if (h.ehla == 1 && !read_export_name(name_slot, echo, "HLA BUMPER NAME - CHPHLA:", lpu, ierr)) {
    status = -1;
    return;
  }
  const auto r = [&](int32_t w) -> float& { return relm[w - 1]; };
  if (echo) WRITE_BLANK_LINES(1, lpu);
  // If the body segment fails, the earth segment's card is not read by the second call; `refuse`
  // then passes over what is left.
  if (!read_segment(&r(kBuBodyEnd1), &r(kBuBodyEnd2), "XA1", "XA2", echo,
                    {"X-coord. bumper at body, end 1", "Y-coord. bumper at body, end 1",
                     "Z-coord. bumper at body, end 1", "X-coord. bumper at body, end 2",
                     "Y-coord. bumper at body, end 2", "Z-coord. bumper at body, end 2"},
                    {"XA1", "YA1", "ZA1", "XA2", "YA2", "ZA2"}, lpu, ierr) ||
      !read_segment(&r(kBuEarthEnd1), &r(kBuEarthEnd2), "XB1", "XB2", echo,
                    {"X-coord. bumper at earth, end 1", "Y-coord. bumper at earth, end 1",
                     "Z-coord. bumper at earth, end 1", "X-coord. bumper at earth, end 2",
                     "Y-coord. bumper at earth, end 2", "Z-coord. bumper at earth, end 2"},
                    {"XB1", "YB1", "ZB1", "XB2", "YB2", "ZB2"}, lpu, ierr))
    return refuse(status);
  const int32_t n = h.npt;
  // With 3 points the distances are words 18 to 20, forces 21 to 23 and damping 24 to 26, matching
  // the size 3 * 3 + 17.
  const Columns c{&r(kBuTable), &r(kBuTable + n), &r(kBuTable + 2 * n)};
  // The bumper has no short layout, so each row is read from its own card, starting with row 0.
  if (!read_compression_table(c, n, 0, echo, "BUMPER COMPRESSION CHARACTERISTICS", kBumperIndent,
                              lpu, ierr))
    return refuse(status);
  const auto k = [&](BumperInt w) -> int32_t& { return kelm[w - 1]; };
  k(kBuType) = kBumper;
  k(kBuNpt) = n;
  k(kBuInterpolation) = m.intpom_bumper;
  k(kBuHla) = h.ehla;
  r(kBuExponent) = m.expd;
  r(kBuVelocityLimit) = m.vemin_bumper;
  r(kBuZero17) = 0.0f;
  // As for the other elements, counted errors may still be present in `ierr`; 1 states that the
  // record has been filled.
  status = 1;
  FREAD_NEXT_CARD();
}

}  // namespace vork
