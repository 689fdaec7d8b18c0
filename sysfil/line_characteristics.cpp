// One line characteristic of a catenary system. Its type decides how the line's characteristic
// table comes about: given directly (distances, static tension and angle at every table point),
// or computed later from a multi-segment line (shooting method, line dynamics or finite-element
// model) with its segments, buoys, elasticity and tension limits. The characteristic is stored in
// the first line that names it and copied to the others.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue/card_reader.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/catenary_system.h"
#include "sysfil/positioning_system.h"
#include "sysfil/table_reading.h"
#include "core/geometry.h"

namespace vork {

namespace {

using namespace sysfil;

// These are the values of LINPTY on the cards. They must stay consecutive, because multi_segment()
// and the type check in read() test them as ranges. The record does not hold them as they are: the
// layout type is LINPTY + 2, so direct input is stored as 3 and the FEM method as 6.
enum CharacteristicType : int32_t {
  kDirectInput = 1,
  kShootingMethod = 2,
  kLineDynamics = 3,
  kFemMethod = 4,
};
// Indexed by LINPTY - 1, so the order must follow CharacteristicType.
constexpr std::string_view kTypeTexts[] = {"Direct input", "Shooting method", "Line dynamics",
                                           "FEM method"};
// Indexed directly by IBOTCO, which segments() has limited to 0 or 1 before the echo uses it.
constexpr std::string_view kBottomTexts[] = {"NO BOTT. CONTACT", "BOTT. CONTACT"};

constexpr int32_t kBodyTypeForLineDynamics = 2;
constexpr int32_t kMinHorizontalPoints = 4;
constexpr int32_t kMaxVerticalPoints = 9;
// Start value of VMAX. If it is still there after the card is decoded, the card gave one range
// value and read() splits that value around zero.
constexpr float kVmaxAbsent = -777.0f;
constexpr float kFirstPointTolerance = 1.0e-8f;
// The largest record the reading accepts for one line: words beyond it are refused before any
// size is counted, so that no size sum passes the int32 limits.
constexpr int64_t kMaxLineWords = INT32_MAX / 8;

// Limits upwards only, which is enough for the sums passed in: they are built from counts that are
// not negative.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); }

bool multi_segment(int32_t linpty) { return linpty >= kShootingMethod && linpty <= kFemMethod; }

// The table sizes the first scan can count: the second scan refuses the others with messages.
bool countable(int32_t npth, int32_t nptv) {
  // Three horizontal points or ten vertical ones fail here, and the first scan then leaves the
  // sizes of the lines untouched without a message.
  return npth >= kMinHorizontalPoints && nptv >= 1 && nptv <= kMaxVerticalPoints &&
         npth <= kMaxLineWords;
}

// ---- First scan -----------------------------------------------------------------------------

struct SegmentSums {
  // Both sums are 64-bit because they add up unchecked card values. They are compared with
  // kMaxLineWords before anything is narrowed to 32 bits.
  int64_t elements = 0;     // sum of NEL
  int64_t curve_words = 0;  // sum of 2 NEA
};

// The segment cards of a multi-segment characteristic, for their element and curve counts;
// false when one cannot be decoded.
bool count_segments(int32_t nsegm, SegmentSums& sums) {
  // With NSEGM zero or negative no card is read and the result is true with empty sums; the
  // caller's test for nsegm >= 1 then keeps the sizes from being set.
  for (int32_t s = 1; s <= nsegm; ++s) {
    int32_t iseg = 0, isegty = 0, nel = 0, ibuoy = 0, nea = 0, itynea = -1;
    float sleng = 0.0f, fric = 0.0f;
    FREAD_NEXT_CARD();
    // Stops a far too large NSEGM at the end of the file instead of looping through the whole
    // count.
    if (FREAD_AT_EOF()) return false;
    FREAD_INT4(iseg, isegty, nel, ibuoy);
    FREAD_REAL2(sleng, fric);
    FREAD_INT2(nea, itynea);
    if (FREAD_STATUS() != 0) return false;
    // A negative count adds nothing, so a bad card cannot make the sums smaller. The second scan
    // reports the value itself.
    sums.elements += std::max(nel, 0);
    // Each point of an elasticity curve takes two words, one tension and one strain.
    sums.curve_words += 2 * int64_t{std::max(nea, 0)};
  }
  return true;
}

// Reads one characteristic for its sizes alone and enters them for every line that names it.
// Values out of range set no size and give no message here, since the second scan meets the same
// cards again. Cards that cannot be decoded do count as an error.
void count_characteristic(const CatenaryLines& lines, int32_t nlines, CatenaryWork& work,
                          int32_t& ierr) {
  int32_t lichar = 0, linpty = 0, npth = 0, nptv = 0;
  FREAD_NEXT_CARD();
  FREAD_INT4(lichar, linpty, npth, nptv);
  if (!decoded_or_skipped(ierr)) return;
  // The last three numbers, the segment count among them, start at zero. The multi-segment branch
  // fills in the segments and curve words before it asks for a size.
  CatenaryLineLayout shape{linpty + 2, npth, nptv, 0, 0, 0};
  const bool sized = countable(npth, nptv);
  if (linpty == kDirectInput && sized) {
    // The limit is tested on the 64-bit size, so the casts below cannot lose digits.
    if (shape.real_words_without_buoys() <= kMaxLineWords) {
      for (int32_t n = 1; n <= nlines; ++n) {
        if (lines.characteristics[n - 1] != lichar) continue;
        lines.int_sizes[n - 1] = static_cast<int32_t>(shape.int_words());
        lines.real_sizes[n - 1] = static_cast<int32_t>(shape.real_words_without_buoys());
      }
    }
  } else if (multi_segment(linpty) && sized) {
    int32_t nsegm = 0;
    FREAD_NEXT_CARD();
    FREAD_INT1(nsegm);
    SegmentSums sums;
    if (FREAD_STATUS() != 0 || !count_segments(nsegm, sums)) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return;
    }
    shape.nseg = nsegm;
    // The clamp only keeps the narrowing harmless. The decision below uses the unclamped sum, so a
    // clamped size is never entered for a line.
    shape.curve_words = clamp32(sums.curve_words);
    // One position more than there are elements along the line: segments of 10 and 20 elements
    // give 31 times shape.ab().
    const int64_t profile = (sums.elements + 1) * shape.ab();
    if (nsegm >= 1 && nsegm <= kMaxLineWords && sums.curve_words <= kMaxLineWords &&
        shape.real_words_without_buoys() <= kMaxLineWords && profile <= kMaxLineWords) {
      for (int32_t n = 1; n <= nlines; ++n) {
        if (lines.characteristics[n - 1] != lichar) continue;
        lines.int_sizes[n - 1] = static_cast<int32_t>(shape.int_words());
        lines.real_sizes[n - 1] = static_cast<int32_t>(shape.real_words_without_buoys());
        // The profile words add up over the lines, so a characteristic named by three lines counts
        // three times. The two work sizes below are maxima instead, large enough for the most
        // demanding characteristic.
        work.profile_words = clamp32(work.profile_words + profile);
        // nsegm is at most kMaxLineWords = 268435455 here, so 8 * nsegm reaches at most 2147483640
        // and still fits in an int32.
        work.int_work = std::max(work.int_work, 8 * nsegm);
        // For example 30 elements, 2 segments, NPTH 10, NPTV 1 and no curves need 420 + 12 + 10 +
        // 1 + 0 + 14 = 457 words.
        work.real_work = std::max<int32_t>(
            work.real_work, clamp32(14 * sums.elements + 6 * int64_t{nsegm} + npth + nptv +
                                    sums.curve_words + 14));
      }
    }
  }
  // Reached for refused sizes and types as well, so that the remaining cards of the characteristic
  // are passed over in each case.
  FREAD_SKIP_CARDS(0);
}

// ---- Second scan ----------------------------------------------------------------------------

struct Characteristic {
  int32_t ibdtyp;
  // The number this call expects. Characteristics have to come in increasing order without gaps,
  // and read() compares LICHAR with it.
  int32_t nchar;
  const CatenaryAreas& areas;
  const CatenaryLines& lines;
  int32_t nlines;
  bool echo;
  int32_t lpu;
  // Refers to the caller's counter, which goes down by one for each error. Code that wants to know
  // whether a group of checks failed keeps the old value and tests for ierr < errors_before.
  int32_t& ierr;

  int32_t lichar = 0, linpty = 0, npth = 0, nptv = 0;
  float vmin = 0.0f, vmax = kVmaxAbsent;
  int32_t target = 0;  // the first line that names the characteristic
  // Grows while the cards are read: first the table sizes, then the segment count, then the curve
  // words. Word positions depend on these values, so each must be set before positions behind it
  // are asked for.
  CatenaryLineLayout shape = {};
  // Null until read() has found room for the head words in the target line. word() and real() may
  // not be used before that.
  int32_t* ints = nullptr;
  float* reals = nullptr;

  // Word numbers count from 1, as in the layout, hence the subtraction.
  int32_t& word(int64_t k) const { return ints[k - 1]; }
  float& real(int64_t k) const { return reals[k - 1]; }

  void fail(int32_t label) const { TRACE_ERROR_RETURN("RECHAR", label, lpu, ierr); }
  // An error that ends the characteristic: its cards are passed over.
  void skip() const { FREAD_SKIP_CARDS(0); }
  // Hands its argument back, so that a check can be counted and its result kept for the echo and
  // the later return in one statement.
  bool counted(bool bad) const {
    if (bad) --ierr;
    return bad;
  }
  void message(std::string_view text) const { indented_message(lpu, text); }
  // A bad value is printed even when the echo is off, so that the error message has its value
  // beside it.
  void echo_int(FCStr text, FCStr name, int32_t v, bool bad, FCStr explanation = " ") const {
    if (echo || bad) ECHO_INT_PARAM(text, name, v, bad ? 1 : 0, explanation, lpu);
  }
  void echo_real(FCStr text, FCStr name, float v, bool bad, FCStr unit = " ") const {
    if (echo || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
  }
  // Whether the target line's records hold the words of the characteristic counted so far. A
  // line the first scan gave no record (a characteristic too large to count) costs one error.
  bool room(int64_t int_words, int64_t real_words) const {
    // A start below 1 marks a line without a record. This is tested before line_record_holds(),
    // and the caller has to pass over the cards itself when the result is false.
    if (lines.int_starts != nullptr && lines.int_starts[target - 1] < 1) {
      --ierr;
      fio::Rec r;
      r.A("*** ERROR, LINE").I(target, 4).A(" HAS NO ROOM FOR ITS LINE CHARACTERISTICS");
      message(r.str());
      return false;
    }
    return line_record_holds(areas, lines, target, int_words, real_words, lpu, ierr);
  }

  // Reads the head card, finds the target line, checks the sizes and then hands over to
  // direct_table() or segments(). The checks run from the general to the particular, and a failure
  // leaves before any later card is interpreted.
  void read() {
    write_dashed_banner(lpu, "-- MOORING LINE CHARACTERISTICS DATA --");
    FREAD_NEXT_CARD();
    FREAD_INT4(lichar, linpty, npth, nptv);
    if (multi_segment(linpty)) FREAD_REAL2(vmin, vmax);
    if (!decoded_or_skipped(ierr)) return;
    // One value means the whole vertical range, split evenly: 20 becomes VMIN -10 and VMAX 10.
    // VMAX must be computed first, because the next line overwrites VMIN. A single negative value
    // gives the wrong signs and is refused by vertical_range() when NPTV is 2 or more.
    if (vmax == kVmaxAbsent) {
      vmax = vmin / 2.0f;
      vmin = -vmin / 2.0f;
    }
    // Stops at the first line naming the characteristic. That line's record is filled from the
    // cards, and copy_to_other_lines() relies on the lines before it not needing a copy.
    for (int32_t n = 1; n <= nlines && target == 0; ++n)
      if (lines.characteristics[n - 1] == lichar) target = n;
    if (target == 0) {
      --ierr;
      message("*** ERROR, Line characteristics not referred by any line");
      ECHO_INT_PARAM("LINE CHARACTERISTICS NUMBER", "LICHAR", lichar, 1, " ", lpu);
      return skip();
    }
    if (echo) {
      WRITE_BLANK_LINES(2, lpu);
      ECHO_INT_PARAM("LINE CHARACTERISTICS NUMBER", "LICHAR", lichar, 0, " ", lpu);
    }
    // With 5 expected, a 3 on the card is reported as already given, while a 7 is reported as 5
    // missing.
    if (lichar != nchar) {
      --ierr;
      fio::Rec r;
      r.X(5).A("*** ERROR, Line characterictics ");
      if (lichar < nchar) {
        r.I(lichar, 3).A(" already given");
      } else {
        r.I(nchar, 3).A(" is missing");
      }
      fio::write_record(lpu, "");
      fio::write_record(lpu, r.str());
      // Its cards are passed over, as the first scan did, so that the system goes on.
      skip();
      return fail(8100);
    }
    // The bad type is echoed before the cards are passed over, so the listing shows the value that
    // was refused.
    const bool bad_type = counted(linpty < kDirectInput || linpty > kFemMethod);
    echo_int("LINE CHARACTERISTICS TYPE", "LINPTY", linpty, bad_type,
             option_text(kTypeTexts, 4, linpty - 1));
    if (bad_type) return skip();
    if (linpty == kLineDynamics && ibdtyp != kBodyTypeForLineDynamics) {
      --ierr;
      message("*** ERROR, LINPTY=3 only allowed for body type 2");
      return skip();
    }
    const bool bad_npth = counted(npth < kMinHorizontalPoints);
    if (bad_npth) {
      // The table is straight between its points: too few of them cannot follow a line's curve.
      message("*** ERROR, NPTH must be larger than 3");
      fio::Rec r;
      r.A("    LINE CHAR DATA").I(lichar, 4);
      if (const std::string where = fread_location(false); !where.empty()) r.A(", ").A(where);
      message(r.str());
    }
    echo_int("NUM. POINTS, HORIZONTAL DIRECTION", "NPTH", npth, bad_npth);
    if (bad_npth) return skip();
    const bool bad_nptv = counted(nptv < 1 || nptv > kMaxVerticalPoints);
    if (nptv < 1) message("*** ERROR, NPTV must be nonzero positive");
    if (nptv > kMaxVerticalPoints) message("*** ERROR, Max. value of NPTV is 9");
    echo_int("NUM. POINTS, VERTICAL DIRECTION", "NPTV", nptv, bad_nptv);
    if (bad_nptv) return skip();

    shape = CatenaryLineLayout{linpty + 2, npth, nptv, 0, 0, 0};
    // The words written before the segment data: the head words and the vertical range.
    if (!room(kLineVerticalPoints, shape.highest_vertical())) return skip();
    // Taken only after room() has accepted the target line, since everything from here on writes
    // through these two pointers.
    ints = line_ints(areas, lines, target);
    reals = line_reals(areas, lines, target);
    if (multi_segment(linpty) && !vertical_range()) return skip();
    word(kLineType) = shape.type;
    word(kLineHorizontalPoints) = npth;
    word(kLineVerticalPoints) = nptv;
    // Both readers have already dealt with the remaining cards when they return false, so this is
    // a plain return without skip(). vertical_range() above does not do so, which is why its
    // failure goes through skip().
    if (linpty == kDirectInput ? !direct_table() : !segments()) return;
    // Comes last, so that a characteristic refused halfway is not spread to other lines.
    copy_to_other_lines();
    FREAD_NEXT_CARD();
  }

  // Stores the range for a multi-segment table. With one vertical point there is no range: the
  // lowest position is set to zero and VMIN and VMAX are neither checked nor echoed. Otherwise
  // zero must lie within the range, its ends included.
  bool vertical_range() {
    real(shape.lowest_vertical()) = 0.0f;
    if (nptv < 2) return true;
    const bool bad_min = counted(vmin > 0.0f);
    if (bad_min) message("*** ERROR, VMIN must be zero or negative");
    const bool bad_max = counted(vmax < 0.0f);
    if (bad_max) message("*** ERROR, VMAX must be zero or positive");
    real(shape.lowest_vertical()) = bad_min ? 0.0f : vmin;
    real(shape.highest_vertical()) = bad_max ? 0.0f : vmax;
    echo_real(" LOWEST RELATIVE VERTICAL POSITION", "VMIN", vmin, bad_min, "(L)");
    echo_real("HIGHEST RELATIVE VERTICAL POSITION", "VMAX", vmax, bad_max, "(L)");
    return !bad_min && !bad_max;
  }

  // ---- A directly given table --------------------------------------------------------------

  bool distances(std::string_view title, int32_t underline, std::string_view line1, int32_t count,
                 int64_t first_word) {
    if (echo) {
      write_column_header(lpu, title, underline, {line1, "LINE CHARACTERISTICS TABLE IS GIVEN"});
      WRITE_TEXT_LINE("DISTANCE              DISTANCE", lpu);
      write_label_line("NO.                     (L)", lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    // One distance per card, stored in consecutive words from first_word on: the first goes to
    // first_word itself.
    for (int32_t k = 1; k <= count; ++k) {
      float d = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_REAL1(d);
      if (!decoded_or_skipped(ierr)) return false;
      real(first_word + k - 1) = d;
      if (echo) {
        fio::Rec row;
        row.X(5).I(k, 4).X(4).F(d, 20, 3);
        fio::write_record(lpu, row.str());
      }
    }
    return true;
  }

  // Shared by the echo and the error listing, so a refused row lines up under the same columns.
  static void table_row(fio::Rec& row, int32_t v, int32_t h, float staten, float ang) {
    row.X(5).I(v, 4).X(6).I(h, 4).X(6).E(staten, 10, 4).X(4).E(ang, 10, 4);
  }

  // Expects NPTH horizontal distances, then NPTV vertical ones, then one card per table point.
  // With NPTH 5 and NPTV 2 that is 5 + 2 + 10 = 17 cards. Room for the full table is checked
  // before the first distance is stored.
  bool direct_table() {
    if (!room(shape.int_words(), shape.real_words_without_buoys())) {
      skip();
      return false;
    }
    if (!distances("HORIZONTAL DISTANCE", 19, "HORIZONTAL DISTANCES FOR WHICH THE", npth,
                   shape.horizontal_distance(1)) ||
        !distances("VERTICAL DISTANCE", 17, "VERTICAL DISTANCES FOR WHICH THE", nptv,
                   shape.vertical_distance(1)))
      return false;
    if (echo)
      write_column_header(lpu, "LINE CHARACTERISTICS", 20,
                          {"IDISTV    IDISTH    STATEN        ANG"});
    for (int32_t v = 1; v <= nptv; ++v) {
      for (int32_t h = 1; h <= npth; ++h) {
        int32_t idistv = 0, idisth = 0;
        float staten = 0.0f, ang = 0.0f;
        FREAD_NEXT_CARD();
        FREAD_INT2(idistv, idisth);
        FREAD_REAL2(staten, ang);
        if (!decoded_or_skipped(ierr)) return false;
        fio::Rec row;
        table_row(row, idistv, idisth, staten, ang);
        // The horizontal index runs fastest. With NPTH 4 and NPTV 2 the fifth card must carry
        // IDISTV 1 + 1 = 2 and IDISTH 1; if it says 1 and 5, the vertical index is the one
        // reported, because it is tested first.
        if (idistv != v || idisth != h) {
          --ierr;
          fio::write_record(lpu, "");
          fio::write_record(lpu, " *** ERROR, Line characteristics not given for increasing");
          fio::write_record(lpu, idistv != v ? "           vertical distance"
                                             : "           horisontal distance");
          fio::write_record(lpu, "");
          fio::write_record(lpu, "     IDISTV    IDISTH     STATEN        ANG");
          fio::write_record(lpu, row.str());
          skip();
          fail(idistv != v ? 5110 : 5120);
          return false;
        }
        if (echo) fio::write_record(lpu, row.str());
        real(shape.static_tension(v, h)) = staten;
        // The card and the echo use degrees, the record radians.
        real(shape.line_angle(v, h)) = ang * kRadiansPerDegree;
      }
    }
    return true;
  }

  // ---- A multi-segment line ----------------------------------------------------------------

  void card2_message(const char* what, const std::string& value_line) const {
    // `what` may be null when value_line already carries the explanation, as for NSEGM.
    fio::Rec r;
    r.A(" *** ERROR in line characteristics number :").I(lichar, 4);
    fio::write_record(lpu, "");
    fio::write_record(lpu, r.str());
    if (what != nullptr) fio::write_record(lpu, what);
    fio::write_record(lpu, value_line);
  }

  // Reads the card common to the whole line, then the segment cards, then the property cards with
  // their curves. This order is fixed: properties() takes NEA back from the record and needs the
  // curve words that segment_cards() has summed.
  bool segments() {
    int32_t nsegm = 0, ibotco = 0;
    float slope = 0.0f, zglb = 0.0f, tmax = 0.0f, thmin = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_INT2(nsegm, ibotco);
    FREAD_REAL4(slope, zglb, tmax, thmin);
    if (!decoded_or_skipped(ierr)) return false;
    // The four checks below all run before the reading gives up, so one pass reports each fault of
    // the card.
    const int32_t errors_before = ierr;
    if (nsegm < 1) {
      --ierr;
      fio::Rec v;
      v.A("    Number of line segments must be nonzero and positive")
          .A("    Number of segments, NSEGM = ").I(nsegm, 6);
      card2_message(nullptr, v.str());
    }
    if (ibotco != 0 && ibotco != 1) {
      --ierr;
      fio::Rec v;
      v.A("    IBOTCO = ").I(ibotco, 6);
      card2_message("    Bottom tangent option parameter must be 0 or 1", v.str());
    }
    // Written as a negated comparison so that a NaN is refused too, which tmax <= 0 would let
    // through.
    if (!(tmax > 0.0f)) {
      --ierr;
      fio::Rec v;
      v.A("    TMAX = ").E(tmax, 10, 4);
      card2_message("    Maximum tension must be nonzero and positive", v.str());
    }
    if (thmin < 0.0f) {
      --ierr;
      fio::Rec v;
      v.A("    THMIN = ").E(thmin, 10, 4);
      card2_message("    Minimum hor. tension must be zero or positive", v.str());
    }
    if (ierr < errors_before) {
      skip();
      return false;
    }
    // Must be set before room() is asked, because the positions of the segment words depend on the
    // number of segments.
    shape.nseg = nsegm;
    // The integer words of the segments and the real words up to the last segment column.
    if (int64_t{nsegm} > kMaxLineWords ||
        !room(shape.segment_buoy(nsegm), shape.curves_start() - 1)) {
      skip();
      return false;
    }
    if (echo) {
      WRITE_BLANK_LINES(1, lpu);
      ECHO_INT_PARAM("NUMBER OF SEGMENTS", "NSEGM", nsegm, 0, " ", lpu);
      ECHO_INT_PARAM("BOTTOM TANGENT OPTION", "IBOTCO", ibotco, 0, kBottomTexts[ibotco], lpu);
      ECHO_REAL_PARAM("Slope of seabed", "SLOPE", slope, 0, "deg", lpu);
      ECHO_REAL_PARAM("Vertical anchor position", "ZGLB", zglb, 0, "(L)", lpu);
      ECHO_REAL_PARAM("Maximum tension in line char.", "TMAX", tmax, 0, "(F)", lpu);
      ECHO_REAL_PARAM("Minimum horizontal tension", "THMIN", thmin, 0, "(F)", lpu);
    }
    word(kLineBottomContact) = ibotco;
    word(kLineSegments) = nsegm;
    real(kLineAnchorDepth) = zglb;
    real(shape.max_tension()) = tmax;
    real(shape.min_horizontal_tension()) = thmin;
    real(shape.seabed_slope()) = slope * kRadiansPerDegree;

    // ITYNEA of every segment, kept for its curve.
    std::vector<int32_t> itynea(static_cast<size_t>(nsegm), -1);
    if (!segment_cards(itynea.data())) return false;
    return properties(itynea.data());
  }

  bool segment_cards(int32_t* itynea) {
    if (echo)
      write_column_header(lpu, "SEGMENT DATA", 12,
                          {"ISEG  ISEGTY  NEL   IBUOY   SLENG    FRIC    NEA ITYNEA",
                           "(-)    (-)    (-)    (-)     (L)     (-)     (-) (-)"});
    // Summed in 64 bits, since many segments with large point counts could pass the int32 range
    // before the limit is tested.
    int64_t curve_words = 0;
    for (int32_t s = 1; s <= shape.nseg; ++s) {
      int32_t iseg = 0, isegty = 0, nel = 0, ibuoy = 0, nea = 0, ityp = -1;
      float sleng = 0.0f, fric = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_INT4(iseg, isegty, nel, ibuoy);
      if (FREAD_STATUS() != 0) {
        error_line(lpu, "ERROR ** in decoding ISEG ISEGTY NEL IBUOY", 0);
        --ierr;
        skip();
        return false;
      }
      FREAD_REAL2(sleng, fric);
      if (!decoded_or_skipped(ierr)) return false;
      FREAD_INT2(nea, ityp);
      const int32_t errors_before = ierr;
      // The FEM method takes no elasticity curve. NEA of 1 or below zero is left to the general
      // check further down, so it is not reported twice.
      if (linpty == kFemMethod && nea >= 2) {
        --ierr;
        message("*** ERROR, LINPTY=4 (FEM-model). Non-lin. elongation not yet included");
        fio::write_record(lpu, "           NEA must be = 0");
      }
      if (echo || ierr < errors_before) {
        fio::Rec row;
        row.X(3).I(iseg, 4).X(1).I(isegty, 6).X(1).I(nel, 6).X(1).I(ibuoy, 6).X(1)
            .E(sleng, 12, 4).X(1).F(fric, 5, 3).X(1).I(nea, 4).X(1).I(ityp, 3);
        fio::write_record(lpu, row.str());
      }
      // Counts and reports without leaving, so several faults on one card each get their own
      // message before the card is refused.
      const auto check = [&](bool bad, std::string_view text) {
        if (!bad) return;
        --ierr;
        message(text);
      };
      check(iseg != s, "*** ERROR, Line segments must be defined in increasing order");
      check(isegty != 0 && isegty != 1, "*** ERROR, Segment type,ISEGTY, must be 0 or 1");
      check(nel < 1, "*** ERROR, Number of elements,NEL, must be nonzero positive");
      // NEA 0 selects a constant elasticity from EMOD and EMFACT, and 2 or more announces a curve.
      // A single point cannot form a curve.
      check(nea == 1 || nea < 0,
            "*** ERROR, Number of points \"Non-lin. elong\", NEA, must be 0 or >1");
      check(nea >= 2 && ityp != 1 && ityp != 2, "*** ERROR, ITYNEA MUST be 1 or 2");
      check(ibuoy < 0, "*** ERROR, Buoy number, IBUOY, can not be negative");
      check(!(sleng > 0.0f), "*** ERROR, Segment length,SLENG, must be nonzero positive");
      check(fric < 0.0f, "*** ERROR, Friction coeff.,FRIC, can not be negative");
      if (ierr < errors_before) {
        skip();
        return false;
      }
      // The record receives the values of a segment only after its whole card has passed the
      // checks.
      word(shape.segment_type(s)) = isegty;
      word(shape.segment_elements(s)) = nel;
      word(shape.segment_curve_points(s)) = nea;
      word(shape.segment_buoy(s)) = ibuoy;
      real(shape.segment_value(kSegmentLength, s)) = sleng;
      real(shape.segment_value(kSegmentFriction, s)) = fric;
      itynea[s - 1] = ityp;
      curve_words += 2 * int64_t{nea};
    }
    if (curve_words > kMaxLineWords) {
      --ierr;
      skip();
      return false;
    }
    // Set before properties() runs, because its room check has to include the curves.
    shape.curve_words = static_cast<int32_t>(curve_words);
    word(kLineCurveWords) = shape.curve_words;
    return true;
  }

  void property_header() const {
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE("ISEG   DIA     EMOD    EMFACT  UWIA     WATFAC   CDN    CDL", lpu);
    write_label_line("(-)    (L)    (F/LL)   (-)     (F/L)     (-)     (-)    (-)", lpu);
    WRITE_BLANK_LINES(1, lpu);
  }

  bool properties(const int32_t* itynea) {
    // The earlier check ended just before the curves, whose size was not known then. This one
    // covers them as well.
    if (!room(shape.int_words() - shape.nb, shape.real_words_without_buoys())) {
      skip();
      return false;
    }
    if (echo) property_header();
    // First word of the next curve. Segments without a curve take no space: with NEA 3, 0 and 2
    // the curves begin at the start and at the start + 6, and the position ends at the start + 10.
    int64_t curve = shape.curves_start();
    for (int32_t s = 1; s <= shape.nseg; ++s) {
      int32_t iseg = 0;
      float dia = 0.0f, v[6] = {0, 0, 0, 0, 0, 0};
      FREAD_NEXT_CARD();
      FREAD_INT1(iseg);
      FREAD_REAL1(dia);
      FREAD_REAL6(v[0], v[1], v[2], v[3], v[4], v[5]);
      if (!decoded_or_skipped(ierr)) return false;
      const float emod = v[0], emfact = v[1];
      const int32_t nea = word(shape.segment_curve_points(s));
      const int32_t errors_before = ierr;
      const auto check = [&](bool bad, std::string_view text) {
        if (!bad) return;
        --ierr;
        message(text);
      };
      check(iseg != s, "*** ERROR, Line segments must be defined in increasing order");
      check(!(dia > 0.0f), "*** ERROR, Segment diameter,DIA, must be nonzero positive");
      check(v[2] < 0.0f, "*** ERROR, Segment weight in air must not be negative");
      check(v[4] < 0.0f || v[5] < 0.0f, "*** ERROR, Segment drag coefficients must not be negative");
      // With a curve the elasticity comes from its points, so EMOD and EMFACT are not required to
      // be positive.
      if (nea == 0) {
        check(!(emod > 0.0f), "*** ERROR, Elasticity modulus,EMOD, must be nonzero positive");
        check(!(emfact > 0.0f),
              "*** ERROR, Elasticity factor,EMFACT, must be nonzero positive");
      }
      if (echo || ierr < errors_before) {
        fio::Rec row;
        row.X(4).I(iseg, 3).X(1).F(dia, 9, 3).X(1).E(emod, 9, 3).X(1).F(emfact, 4, 1).X(1)
            .E(v[2], 11, 4).X(1).F(v[3], 5, 2).X(1).F(v[4], 6, 3).X(1).F(v[5], 6, 3);
        fio::write_record(lpu, row.str());
      }
      // The curve's cards follow directly after the property card and are read even if that card
      // had errors, so faults in both are reported together before the segment is refused.
      if (nea >= 2) {
        curve_points(s, nea, itynea[s - 1], dia, emfact, curve);
        curve += 2 * int64_t{nea};
        // The curve listing breaks the property table, so its heading is repeated when another
        // segment follows.
        if (echo && s < shape.nseg) property_header();
      }
      if (ierr < errors_before) {
        skip();
        return false;
      }
      real(shape.segment_value(kSegmentDiameter, s)) = dia;
      // Relies on the columns from kSegmentElasticity on being consecutive and in card order:
      // EMOD, EMFACT, UWIA, WATFAC, CDN, CDL.
      for (int32_t c = 0; c < 6; ++c)
        real(shape.segment_value(static_cast<LineSegmentColumn>(kSegmentElasticity + c), s)) =
            v[c];
    }
    return true;
  }

  // The tension-strain curve of segment s, from word `at` on: NEA tensions, then NEA strains.
  // A stress-strain curve (ITYNEA 1) becomes a tension-strain curve through the cross-section.
  void curve_points(int32_t s, int32_t nea, int32_t ityp, float dia, float emfact, int64_t at) {
    (void)s;
    if (echo) {
      WRITE_BLANK_LINES(1, lpu);
      WRITE_TEXT_LINE(ityp == 1 ? FCStr("Tension (F)      Strain     (Input : Stress-strain curve)")
                                : FCStr("Tension (F)      Strain"),
                      lpu);
    }
    // The circle's area times EMFACT, used for ITYNEA 1 only. A diameter of 0.1 and a factor of 2
    // give about 0.0157, so a stress of 100000 becomes a tension of about 1571.
    const float area = kPi * dia * dia * emfact / 4.0f;
    float previous_t = 0.0f, previous_e = 0.0f;
    for (int32_t k = 1; k <= nea; ++k) {
      float t = 0.0f, e = 0.0f;
      FREAD_NEXT_CARD();
      if (FREAD_STATUS() == kFreadEof) {
        // A point count that runs past the end of the file: the curve ends there, counted as an
        // error; the end of the file then ends the reading.
        --ierr;
        return;
      }
      FREAD_REAL2(t, e);
      // The first point is neither scaled nor compared with an earlier one; it only has to lie at
      // the origin within the tolerance.
      if (k == 1) {
        if (std::fabs(t) > kFirstPointTolerance || std::fabs(e) > kFirstPointTolerance) {
          --ierr;
          message("*** ERROR, First point in Tension-Strain curve must be (0. , 0.)");
        }
      } else {
        // Scaled before the comparison, so that both tensions are in the same unit. An EMFACT of 0
        // makes each later tension zero, and the order check below then refuses the curve.
        if (ityp == 1) t *= area;
        if (!(t > previous_t)) {
          --ierr;
          message("*** ERROR, Tension values must be given in increasing order");
        }
        if (!(e > previous_e)) {
          --ierr;
          message("*** ERROR, Strain values must be given in increasing order");
        }
      }
      if (echo) {
        fio::Rec row;
        row.X(4).F(t, 12, 5).F(e, 12, 5);
        fio::write_record(lpu, row.str());
      }
      // With NEA 3 and `at` 101 the tensions fill words 101 to 103 and the strains 104 to 106.
      // Points with errors are stored too, but properties() sees the lowered ierr and refuses the
      // characteristic.
      real(at + k - 1) = t;
      real(at + nea + k - 1) = e;
      previous_t = t;
      previous_e = e;
    }
  }

  // Every later line that names the characteristic receives a copy of it.
  void copy_to_other_lines() const {
    // The integer words end with the buoy number of the last segment. A directly given table has
    // no segment words, and zero marks that.
    const int64_t last_int = multi_segment(linpty) ? shape.segment_buoy(shape.nseg) : 0;
    // The real block from the anchor's depth on.
    const int64_t reals_copied = shape.real_words_without_buoys() + 1 - kLineAnchorDepth;
    const CatenaryLineRecord<const int32_t> from(ints, reals, 0);
    for (int32_t n = target + 1; n <= nlines; ++n) {
      if (lines.characteristics[n - 1] != lichar) continue;
      // A line without enough room is left out, while the lines after it still get their copies.
      if (!line_record_holds(areas, lines, n, std::max<int64_t>(last_int, kLineVerticalPoints),
                             shape.real_words_without_buoys(), lpu, ierr))
        continue;
      const CatenaryLineRecord<int32_t> to(line_ints(areas, lines, n),
                                           line_reals(areas, lines, n), 0);
      to[kLineType] = from[kLineType];
      to[kLineHorizontalPoints] = npth;
      to[kLineVerticalPoints] = nptv;
      // The end pointer is one past last_int, so that the last segment's buoy number is copied as
      // well.
      if (last_int > 0)
        std::copy(&from[kLineBottomContact], &from.word(last_int) + 1, &to[kLineBottomContact]);
      // Real words before the anchor's depth are not touched in the receiving line.
      std::copy_n(&from[kLineAnchorDepth], reals_copied, &to[kLineAnchorDepth]);
    }
  }
};

}  // namespace

// Handles one characteristic per call. Pass 1 counts the sizes; any other value of pass reads the
// same cards again, checks them and stores them. The records must have been laid out from the
// counted sizes in between. Errors come back as a lowered ierr.
void RECHAR(int32_t ibdtyp, int32_t nchar, const CatenaryAreas& areas, const CatenaryLines& lines,
            int32_t nlines, int32_t pass, CatenaryWork& work, int32_t print_level, int32_t lpu,
            int32_t& ierr) {
  if (pass == 1) return count_characteristic(lines, nlines, work, ierr);
  // The object keeps references to the arguments, ierr included, and so must not outlive this
  // call. The echo starts at print level 2.
  Characteristic c{ibdtyp, nchar, areas, lines, nlines, print_level >= 2, lpu, ierr};
  c.read();
}

}  // namespace vork
