// Distributed element forces of a body: slender elements (a line between two end points,
// divided into strips) and fixed body elements (a point with a local axis system), each with
// its volume, mass, drag and added mass, optional depth-dependent relative coefficients and an
// optional diffracted-wave application, which takes the element's wave kinematics from the
// diffracted-wave points of another body. Also the helpers that the small-body reader shares.
//
// Records: DistElementIntWord (array 51), DistElementRealWord (array 52), DepthIndexWord (array 92) and
// its table in array 93, ApplicationWord (array 82). Slender elements hold values per length
// [M/L, F T/L**2, F T**2/L**3], fixed body elements totals [M, F T/L, F T**2/L**2].
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/identifier_search.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/special_body_readers.h"
#include "sysfil/sub_group_tables.h"

namespace vork {

namespace sysfil {

// Writes an empty line first, then the text padded or cut to 40 columns, so that values written by
// successive calls stand under each other.
void write_value_line(int32_t lpu, std::string_view text, float value) {
  fio::write_record(lpu, "");
  std::string t(text);
  t.resize(40, ' ');
  fio::Rec r;
  r.X(5).A(t).A(" Value =").E(value, 15, 7);
  fio::write_record(lpu, r.str());
}

// Expects rows 0 to i of the column to be filled. The first two rows fix the direction, and each
// later row is compared with the one before it. With 0, -5, -3 the direction is decreasing, and
// row 2 breaks it because -3 > -5.
bool breaks_depth_order(const float* column, int32_t i) {
  if (i < 2) return false;
  const bool increasing = column[1] > column[0];
  return increasing ? column[i] <= column[i - 1] : column[i] > column[i - 1];
}

// Returns false only at the end of the file. A line that gives status -1 counts one error, leaves
// its words of the text untouched, and the next line is read. A null text lets a counting scan
// consume the same lines without storing them.
bool read_description_lines(int32_t* text, int32_t lines, bool echo, int32_t lpu,
                            int32_t& ierr) {
  constexpr int32_t kColumns = 60;
  for (int32_t k = 0; k < lines; ++k) {
    char line[kColumns];
    int32_t s = 0;
    READTX(FStr(line, kColumns), kColumns, lpu, s);
    if (s == -999) return false;
    if (s == -1) {
      --ierr;
      continue;
    }
    // Line k starts at a fixed word offset, so a line that failed leaves a gap and does not shift
    // the lines after it.
    if (text != nullptr)
      PACK_TEXT_WORDS(FCStr(line, kColumns), text + k * (kColumns / kCharsPerWord), kColumns);
    if (echo) WRITE_TEXT_LINE(FCStr(line, kColumns), lpu);
  }
  return true;
}

// Called after the last card a sub-group expects. The next card must start with letters, or the
// file must end; anything else is a surplus data card, which counts one error however many follow,
// and is skipped so that reading can resume at an identifier.
void next_identifier_card(int32_t lpu, int32_t& status) {
  FREAD_NEXT_CARD();
  if (FREAD_AT_EOF() || FREAD_LETTER_CARD()) return;
  fio::write_record(lpu, "");
  fio::write_record(lpu, " *** ERROR *** MORE CARDS GIVEN THAN THE COUNTS OF THE GROUP CALL FOR");
  --status;
  FREAD_SKIP_CARDS(0);
}

// The table is stored column by column, n values each, so each column is reversed on its own and
// the values of a row stay together. With n = 3, the columns 1 2 3 and 4 5 6 become 3 2 1 and 6 5
// 4.
void reverse_table_rows(float* table, int32_t columns, int32_t n) {
  for (int32_t c = 0; c < columns; ++c) std::reverse(table + int64_t{c} * n, table + int64_t{c + 1} * n);
}

}  // namespace sysfil

namespace {

using namespace sysfil;

constexpr int32_t kHlaColumns = 120;
constexpr int32_t kNameColumns = 8;

void indented(int32_t lpu, std::string_view t) {
  fio::write_record(lpu, "     " + std::string(t));
}

}  // namespace

// ---- "DIFF WAVE APPL" -----------------------------------------------------------------------

void REDWAA(int32_t kind, ApplicationPlaces& places, int32_t pass, int32_t print_level,
            int32_t lpu, int32_t& ierr) {
  // A slender element takes its wave kinematics at both ends and so names two points; a fixed body
  // element names one. The entry length follows from this and must come out the same in both
  // passes.
  const int32_t np = kind == kSlenderApplication ? 2 : 1;
  const int32_t size = np + kApplicationFixedWords;
  char name[kNameColumns];
  std::fill_n(name, kNameColumns, ' ');
  // The first pass only adds up the room needed. It decodes the name card to count a fault in it,
  // but skips the point number cards, which the second pass checks.
  if (pass == 1) {
    FREAD_NEXT_CARD();
    DECC1(FStr(name, kNameColumns), kNameColumns);
    if (FREAD_STATUS() != 0) --ierr;
    places.size += size;
    FREAD_SKIP_CARDS(0);
    return;
  }
  fio::write_record(lpu, "");
  indented(lpu, "-- DIFFRACTED WAVE APPLICATION --");
  const bool echo = print_level >= 2;
  const int64_t at = places.position;
  // Positions count from 1, so the last word used is at + size - 1. An entry of 4 words at
  // position 5 fills words 5 to 8 and needs an array of at least 8.
  const bool fits = places.entries != nullptr && at >= 1 && at + size - 1 <= places.elements;
  FREAD_NEXT_CARD();
  DECC1(FStr(name, kNameColumns), kNameColumns);
  // The room is tested before anything is stored. A bad card and a lack of room together still
  // count one error, and the position stays where it was.
  if (FREAD_STATUS() != 0 || !fits) {
    if (!fits) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR *** DIFFRACTED WAVE APPLICATION ENTRIES EXCEED THEIR ARRAY");
    }
    --ierr;
    FREAD_SKIP_CARDS(0);
    return;
  }
  int32_t* e = places.entries + (at - 1);
  WordRecord<int32_t, ApplicationWord> entry(e);
  PACK_TEXT_WORDS(FCStr(name, kNameColumns), entry.at(kAppBodyName), kNameColumns);
  entry[kAppPoints] = np;
  if (echo) {
    WRITE_BLANK_LINES(1, lpu);
    ECHO_TEXT_PARAM("Referenced body, diffracted wave", "CHBDY2", FCStr(name, kNameColumns), 0,
                    lpu);
    WRITE_BLANK_LINES(1, lpu);
    indented(lpu, "Point numbers to be used");
    WRITE_BLANK_LINES(1, lpu);
  }
  for (int32_t k = 0; k < np; ++k) {
    int32_t point = 0;
    FREAD_NEXT_CARD();
    FREAD_INT1(point);
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      // The entry is left half filled here and the position is not advanced; the changed error
      // count is what tells the caller to stop.
      return;
    }
    entry.word(kAppPointNumbers + k) = point;
    if (echo)
      ECHO_INT_PARAM(std::string_view(np == 1 ? "Point number"
                                              : (k == 0 ? "Point number - El. end 1"
                                                        : "Point number - El. end 2")),
                     "IPOINT", point, 0, "", lpu);
  }
  next_identifier_card(lpu, ierr);
  // Advanced after the entry is complete, so the next application starts directly behind this one.
  places.position += size;
  places.size += size;
}

// ---- "DIST ELEM FORC" -----------------------------------------------------------------------

namespace {

// The kind of the element read last decides how many point numbers a following application has;
// kNoElement means that there is none to attach to.
enum ElementKind : int32_t { kNoElement = 0, kFixedBody = 2, kSlender = 3 };

// These are the codes that next_sub_group delivers from kDistSubGroupTable, so their values must
// agree with that table.
enum DistSubGroup : int32_t { kHlaExpo = 1, kSlenderElement, kFixedBodyElement, kDepthCoefficients,
                              kWaveApplication };

// State of one call of the reader. The reference members pass counts, positions and errors
// straight back to the caller, while the last_ members tie a depth table or an application to the
// element before it. REDHF fills the leading members by position, so their order must match its
// initialiser.
struct DistributedGroup {
  DistributedPlaces& places;
  DistributedResults& results;
  int32_t group;
  int32_t& read_flag;
  int32_t pass;
  int32_t& warnings;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  int32_t last_kind = kNoElement;  // the element read last; reset by "DIFF WAVE APPL"
  bool last_has_depth = false;
  // Stays null in the first pass and for an element whose record was not set up, so users must
  // test it before writing through it.
  int32_t* last_ints = nullptr;
  int32_t last_ifoadd = 0;

  bool second() const { return pass == 2; }
  bool echo() const { return second() && print_level >= 2; }
  // Overwrites the error count with -999, which ends the loop in read() even after a reader that
  // returns nothing.
  void fatal(int32_t label) {
    ierr = -999;
    TRACE_ERROR_RETURN("REDHF", label, lpu, ierr);
  }
  void error_return(int32_t label) { TRACE_ERROR_RETURN("REDHF", label, lpu, ierr); }
  // Turns a card that could not be decoded into one error. With skip set, the remaining data cards
  // of the sub-group are passed over as well.
  bool failed(bool skip) {
    if (FREAD_STATUS() == 0) return false;
    --ierr;
    if (skip) FREAD_SKIP_CARDS(0);
    return true;
  }

  // The two description lines; false at the end of the file.
  bool descriptions(int32_t eof_label) {
    if (echo()) write_header(lpu, "DISTRIBUTED ELEMENT DESCRIPTION - TXDHF", 45);
    if (!read_description_lines(second() ? places.texts : nullptr, 2, echo(), lpu, ierr)) {
      fatal(eof_label);
      return false;
    }
    // Surplus cards are reported in the second pass alone, so that the same fault is not written
    // twice.
    if (second()) next_identifier_card(lpu, ierr);
    else FREAD_SKIP_CARDS(0);
    return true;
  }

  // Reads the descriptions, then hands each sub-group to its reader until an identifier outside
  // the table turns up. The results are cleared in both passes, so the element count starts again
  // from 0 and can serve as the element's index when storing.
  void read() {
    results = DistributedResults{};
    if (second()) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, "");
      const std::string rule(37, '=');
      indented(lpu, rule);
      fio::Rec r;
      r.A("== DISTRIBUTED ELEMENT FORCES ").I(group, 4).A(" ==");
      indented(lpu, r.str());
      indented(lpu, rule);
      // Stays -1 if the second pass stops early; it becomes 1 only when the group ends at an
      // identifier that is not its own.
      read_flag = -1;
    }
    if (!descriptions(second() ? 400 : 300)) return;
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found = next_sub_group(kDistSubGroupTable, ident, code, pass,
                                                  print_level, ibatch, term_out, lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) return fatal(950);
      // The group has no closing card of its own: a foreign identifier ends it normally, whereas
      // running out of cards is fatal.
      if (found == SubGroupLookup::kNotInTable) {
        read_flag = 1;
        return;
      }
      bool go_on = true;
      switch (code) {
        case kHlaExpo: go_on = hla_export(); break;
        case kSlenderElement: element(kSlender); break;
        case kFixedBodyElement: element(kFixedBody); break;
        case kDepthCoefficients: go_on = depth_table(); break;
        case kWaveApplication: go_on = application(); break;
        default: return fatal(990);
      }
      // element() returns nothing, so its ordinary errors let the loop go on and further faults in
      // the group are found too. The other readers can stop it by returning false.
      if (!go_on || ierr <= -999) return;
    }
  }

  bool hla_export() {
    if (echo()) {
      write_banner(lpu, 2, "== HLA EXPORT OF DiEleFo ==", 1);
      WRITE_BLANK_LINES(1, lpu);
    }
    char line[kHlaColumns];
    int32_t s = 0;
    READTX(FStr(line, kHlaColumns), kHlaColumns, lpu, s);
    if (s == -999) {
      fatal(1000);
      return false;
    }
    if (s == -1) {
      --ierr;
    } else if (second()) {
      if (places.hla_name != nullptr)
        PACK_TEXT_WORDS(FCStr(line, kHlaColumns), places.hla_name, kHlaColumns);
      if (echo()) {
        indented(lpu, "HLA DiElForce NAME - CHDHLA:");
        WRITE_TEXT_LINE(FCStr(line, kHlaColumns), lpu);
        WRITE_BLANK_LINES(1, lpu);
      }
    }
    // Each element stored from here on copies this flag into its record, so elements placed before
    // this sub-group keep 0.
    results.hla_export = 1;
    // The name was read as a plain text line, so the following card has to be fetched before the
    // loop looks for an identifier.
    FREAD_NEXT_CARD();
    return true;
  }

  // "SLEN ELEM" or "FIXE BODY ELEM": its three cards.
  void element(int32_t kind) {
    const bool slender = kind == kSlender;
    // Counted before the card is decoded, so a faulty element still takes its number and the
    // numbering agrees between the passes.
    const int32_t i = ++results.elements;
    // The link to the previous element is cut before anything can fail; otherwise a depth table
    // after a faulty element would be attached to the wrong record.
    last_kind = kind;
    last_has_depth = false;
    last_ints = nullptr;
    float spevol = 0, dstmas = 0.0f;
    int32_t ifoadd = 1, ivol = 1, iwdhf = 2, nstrip = 10;
    FREAD_NEXT_CARD();
    FREAD_REAL2(spevol, dstmas);
    FREAD_INT3(ifoadd, ivol, iwdhf);
    if (slender) FREAD_INT1(nstrip);
    if (failed(true)) return;
    // The first pass checks just the strip count and skips the geometry and hydrodynamic cards,
    // which the second pass decodes.
    if (!second()) {
      if (slender && nstrip < 1) {
        WRITE_BLANK_LINES(2, lpu);
        ECHO_INT_PARAM("NUMBER OF STRIPS", "NSTRIP", nstrip, 1, "", lpu);
        --ierr;
      }
      FREAD_SKIP_CARDS(0);
      return;
    }
    // Must come before the record addresses are formed, since i indexes both arrays.
    if (i > places.element_room) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR *** DISTRIBUTED ELEMENTS EXCEED THEIR ARRAYS");
      --ierr;
      FREAD_SKIP_CARDS(0);
      return;
    }
    // Wave models 3 and 4 are accepted only for a slender element with more than one strip. IWDHF
    // = 3 is legal with 10 strips, but refused with 1 strip or for a fixed body element, where the
    // limit is 2.
    const int32_t most = slender && nstrip > 1 ? 4 : 2;
    const bool model_bad = iwdhf > most || iwdhf < 0;
    if (model_bad) --ierr;
    else if (iwdhf >= 1) results.wave_model = iwdhf;
    // Any other input is forced to the nearer limit without a message: 5 becomes 1 and -2 becomes
    // 0.
    ifoadd = std::clamp(ifoadd, 0, 1);
    // Without a wave model there is no wave force to carry up to the surface, so the option is
    // switched off with a warning and the input is still accepted.
    if (iwdhf == 0 && ifoadd == 1) {
      ifoadd = 0;
      ++warnings;
      const MessageUnits m{lpu, term_out, terminal_copy(ibatch == 0)};
      fio::Rec r;
      r.A(" ELEMENT").I(i, 3).A(" IFOADD is set to ZERO because IWDHF = 0");
      m.line(" *** WARNING *** Distributed element force");
      m.line(r.str());
    }
    const bool strips_bad = slender && nstrip < 0;
    if (strips_bad) --ierr;
    // A faulty value is shown whatever the print level, so that the error count can be traced to
    // its element.
    if (model_bad || strips_bad || echo()) {
      write_header(lpu, slender ? "SLENDER ELEMENT" : "FIXED BODY ELEMENT", slender ? 16 : 18);
      ECHO_REAL_PARAM(std::string_view(slender ? "Specific volume" : "Volume"), "SPEVOL", spevol, 0,
                      std::string_view(slender ? "(LL)" : "(L3)"), lpu);
      ECHO_REAL_PARAM(std::string_view(slender ? "Distributed mass" : "Mass"), "DSTMAS", dstmas, 0,
                      std::string_view(slender ? "(M/L)" : "(M)"), lpu);
      ECHO_INT_PARAM("Wave force calculation", "IFOADD", ifoadd, 0,
                     std::string_view(ifoadd == 0 ? "Wave force is calc. to z=0"
                                                  : "Wave force is calc. to surf. el."),
                     lpu);
      ECHO_INT_PARAM("Calculation of volume forces.", "IVOL", ivol, 0, "", lpu);
      ECHO_INT_PARAM(std::string_view(model_bad ? "Illegal value" : "Wave particle model"), "IWDHF", iwdhf,
                     model_bad ? 1 : 0, "", lpu);
      if (model_bad && slender && iwdhf > most) {
        fio::Rec r;
        r.A(" Reason : NSTRIP =").I(nstrip, 4);
        fio::write_record(lpu, r.str());
      }
      if (slender) ECHO_INT_PARAM("Number of strips", "NSTRIP", nstrip, strips_bad ? 1 : 0, "", lpu);
    }
    WordRecord<int32_t, DistElementIntWord> ints(places.element_ints +
                                             int64_t{kDistElementIntWords} * (i - 1));
    float* reals = places.element_reals + int64_t{kDistElementRealWords} * (i - 1);
    ints[kElStrips] = slender ? nstrip : 0;
    ints[kElForceToSurface] = ifoadd;
    // Zero means no depth table and no application; a later sub-group of this element fills in the
    // position through last_ints.
    ints[kElDepthIndex] = 0;
    ints[kElApplication] = 0;
    ints[kElVolumeForces] = ivol;
    ints[kElWaveModel] = iwdhf;
    ints[kElKinematicsLevel] = 1;
    ints[kElHlaExport] = results.hla_export;
    last_ints = ints.data();
    last_ifoadd = ifoadd;
    // The word constants count from 1 while reals is a plain pointer, hence the - 1 here and in
    // the block copies further on.
    reals[kElVolume - 1] = spevol;
    reals[kElMass - 1] = dstmas;
    geometry_card(slender, reals);
  }

  // Reads the two points and the reference point, then passes on to the hydrodynamic card. A card
  // that cannot be decoded ends the chain, and the element's remaining values are not written.
  void geometry_card(bool slender, float* reals) {
    float p[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    FREAD_NEXT_CARD();
    FREAD_REAL6(p[0], p[1], p[2], p[3], p[4], p[5]);
    FREAD_REAL3(p[6], p[7], p[8]);
    if (failed(true)) return;
    if (echo()) {
      static constexpr std::string_view kCoordinate[3] = {"X-coordinate", "Y-coordinate",
                                                     "Z-coordinate"};
      static constexpr std::string_view kNames[9] = {"XEL1", "YEL1", "ZEL1", "XEL2", "YEL2",
                                                "ZEL2", "XREF", "YREF", "ZREF"};
      for (int b = 0; b < 2; ++b) {
        std::string_view title = slender ? (b == 0 ? "ELEMENT END POINT 1" : "ELEMENT END POINT 2")
                                    : (b == 0 ? "ELEMENT POSITION" : "POINT DEFINING X-AXIS");
        write_header(lpu, title, !slender && b == 1 ? 21 : 19);
        for (int c = 0; c < 3; ++c)
          ECHO_REAL_PARAM(kCoordinate[c], kNames[3 * b + c], p[3 * b + c], 0, "(L)", lpu);
      }
      indented(lpu, "DEFINITION OF ELEMENT XY-PLANE");
      static constexpr std::string_view kReference[3] = {"X-reference", "Y-reference", "Z-reference"};
      for (int c = 0; c < 3; ++c) ECHO_REAL_PARAM(kReference[c], kNames[6 + c], p[6 + c], 0, "(L)", lpu);
    }
    // The two points define the local x-axis, so coinciding points give no direction. The error is
    // counted, yet the values are stored and the next card is read, so that its faults show up in
    // the same run.
    if (std::abs(p[0] - p[3]) + std::abs(p[1] - p[4]) + std::abs(p[2] - p[5]) < 1e-8f) {
      fio::write_record(lpu, "");
      indented(lpu, "*** ERROR - WRONG INPUT ***");
      indented(lpu, slender ? "Element end points are identical" : "Point defining x-axis is in origo");
      --ierr;
    }
    // Copied as one block, which relies on both end points and the reference point lying next to
    // each other in the record from kElEnd1 on.
    std::copy_n(p, 9, reals + (kElEnd1 - 1));
    hydrodynamic_card(slender, reals);
  }

  void hydrodynamic_card(bool slender, float* reals) {
    float h[9] = {};
    FREAD_NEXT_CARD();
    FREAD_REAL6(h[0], h[1], h[2], h[3], h[4], h[5]);
    FREAD_REAL3(h[6], h[7], h[8]);
    if (failed(true)) return;
    if (echo()) {
      static constexpr std::string_view kText[9] = {
          "Quadratic longitudinal drag (X-dir)", "Quadratic transverse drag   (Y-dir)",
          "Quadratic transverse drag   (Z-dir)", "Linear longitudinal drag (X-dir)",
          "Linear transverse drag   (Y-dir)",    "Linear transverse drag   (Z-dir)",
          "Longitudinal added mass (X-dir)",     "Transverse added mass   (Y-dir)",
          "Transverse added mass   (Z-dir)"};
      static constexpr std::string_view kNames[9] = {"C2X", "C2Y", "C2Z", "C1X", "C1Y",
                                                "C1Z", "AMX", "AMY", "AMZ"};
      std::string_view units[3] = {slender ? "(FT2/L3)" : "(FT2/L2)", slender ? "(FT/L2)" : "(FT/L)",
                              slender ? "(M/L)" : "(M)"};
      write_header(lpu, "HYDRODYNAMIC DATA", 17);
      // The coefficients come in threes that share a unit: k = 4, the linear transverse drag,
      // takes units[4 / 3] = units[1].
      for (int k = 0; k < 9; ++k) ECHO_REAL_PARAM(kText[k], kNames[k], h[k], 0, units[k / 3], lpu);
    }
    std::copy_n(h, 9, reals + (kElQuadDrag - 1));
    next_identifier_card(lpu, ierr);
  }

  // "DEPT HYDR COEF" of the element read last; false when the reader returns.
  bool depth_table() {
    // The test is on the element count and not on last_kind, so a table may also follow the
    // element's wave application.
    if (results.elements == 0) {
      indented_error({" *** ERROR *** Depth dependent hydr. coef.",
                      "               must be associated with    ",
                      "               a slender element."});
      error_return(8300);
      return false;
    }
    ++results.depth_tables;
    if (second()) {
      write_banner(lpu, 2, "== DEPTH DEPENDENT COEFFICIENTS ==", 1);
      WRITE_BLANK_LINES(2, lpu);
    }
    if (last_has_depth) {
      FREAD_SKIP_CARDS(0);
      indented_error({" *** ERROR *** Depth dependent hydr. coef.",
                      "               have been read previously    ",
                      "               for this element."});
      error_return(8400);
      return false;
    }
    int32_t ndepth = 0;
    float zcoef = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_INT1(ndepth);
    if (failed(true)) return false;
    // A single depth gives no direction for the ordering. The sub-group is skipped with one error
    // and the group is read on.
    if (ndepth < 2) {
      if (!second()) WRITE_BLANK_LINES(2, lpu);
      ECHO_INT_PARAM("Number of depths", "NDEPTH", ndepth, 1, "", lpu);
      --ierr;
      FREAD_SKIP_CARDS(0);
      return true;
    }
    last_has_depth = true;
    // One word for ZCOEF and ndepth words for each column: 11 columns and 4 depths would give 11 *
    // 4 + 1 = 45. Both passes must use the same sum, since the first reports the room.
    const int32_t words = kSmallBodyDepthColumns * ndepth + 1;
    if (!second()) {
      results.depth_words += words;
      FREAD_SKIP_CARDS(0);
      return true;
    }
    FREAD_REAL1(zcoef);
    if (failed(true)) {
      error_return(600);
      return false;
    }
    if (echo()) {
      ECHO_INT_PARAM("Number of depths", "NDEPTH", ndepth, 0, "", lpu);
      ECHO_REAL_PARAM("Reference for position dependency", "ZCOEF", zcoef, 0, "(L)", lpu);
    }
    const int64_t index_at = places.depth_index_position;
    const int64_t p = places.depth_real_position;
    // Both positions count from 1, and the whole index record and the whole table must fit before
    // the first word is written.
    if (places.depth_index == nullptr || places.depth_reals == nullptr || index_at < 1 ||
        index_at + kDepthIndexWords - 1 > places.depth_index_elements || p < 1 ||
        p + words - 1 > places.depth_real_elements) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR *** DEPTH TABLES EXCEED THEIR ARRAYS");
      --ierr;
      FREAD_SKIP_CARDS(0);
      return false;
    }
    // The element points to the index record, which in turn points to the table. If the element
    // itself was not stored, the table is read without a link.
    if (last_ints != nullptr) last_ints[kElDepthIndex - 1] = static_cast<int32_t>(index_at);
    places.depth_index_position += kDepthIndexWords;
    WordRecord<int32_t, DepthIndexWord> index(places.depth_index + (index_at - 1));
    index[kDiDepths] = ndepth;
    index[kDiForceToSurface] = last_ifoadd;
    index[kDiRealWord] = static_cast<int32_t>(p);
    // Position p counts from 1 and holds ZCOEF, so the columns begin one word later. For p = 1,
    // table[-1] is depth_reals[0] and the first vertical position is depth_reals[1].
    float* table = places.depth_reals + p;  // the columns after ZCOEF
    table[-1] = zcoef;
    // Columns lie one after another: with 4 depths, column 2 of row 1 is table[2 * 4 + 1] =
    // table[9].
    auto cell = [&](int c, int32_t i) -> float& { return table[int64_t{c} * ndepth + i]; };
    for (int32_t i = 0; i < ndepth; ++i) {
      // Each depth takes two cards: vertical position, relative volume and three added masses,
      // then three linear and three quadratic drag factors. They fill columns 0 to 4 and 5 to 10.
      float a[5] = {}, b[6] = {};
      FREAD_NEXT_CARD();
      FREAD_REAL5(a[0], a[1], a[2], a[3], a[4]);
      if (failed(true)) return false;
      FREAD_NEXT_CARD();
      FREAD_REAL6(b[0], b[1], b[2], b[3], b[4], b[5]);
      if (failed(true)) return true;
      for (int c = 0; c < 5; ++c) cell(c, i) = a[c];
      for (int c = 0; c < 6; ++c) cell(5 + c, i) = b[c];
      // Row i must be stored before this test, which reads it from column 0. Each offending row
      // counts its own error and reading continues.
      if (breaks_depth_order(table, i)) {
        fio::write_record(lpu, "");
        fio::write_record(lpu, " *** ERROR, Vert. pos. must be increasing           or decreasing           ");
        --ierr;
      }
    }
    places.depth_real_position += words;
    // Echoed before the rows may be reversed, so the listing shows them in the order of the input.
    if (echo()) echo_depth_rows(table, ndepth);
    // A table given from the top down is turned round: positions 0, -10, -20 are stored as -20,
    // -10, 0 with their coefficients. This has to wait until all rows are in, because the order
    // test works on the input order.
    if (ndepth >= 2 && !(table[1] > table[0])) reverse_table_rows(table, kSmallBodyDepthColumns, ndepth);
    results.depth_words += words;
    next_identifier_card(lpu, ierr);
    return true;
  }

  void echo_depth_rows(const float* table, int32_t n) const {
    write_header(lpu, "DEPTH DEPENDENCY:", 17);
    struct Block {
      std::string_view title;
      std::string_view header;
      int first, count;
    };
    // The column numbers must follow the layout in which depth_table() stores the two cards of a
    // row; column 0, the position, is repeated in front of each block.
    static constexpr Block kBlocks[3] = {
        {"Relative added mass in element x, y and z-dir.",
         "VERT. POS.     RVOL            RAM1           RAM2           RAM3", 1, 4},
        {"Relative lin. drag in element x, y and z-dir.",
         "VERT. POS.      RCLX           RCLY           RCLZ", 5, 3},
        {"Relative quad. drag in element x, y and z-dir.",
         "VERT. POS.      RCQX           RCQY           RCQZ", 8, 3}};
    for (int b = 0; b < 3; ++b) {
      if (b > 0) WRITE_BLANK_LINES(1, lpu);
      indented(lpu, kBlocks[b].title);
      indented(lpu, kBlocks[b].header);
      indented(lpu, "  (L)");
      WRITE_BLANK_LINES(1, lpu);
      for (int32_t i = 0; i < n; ++i) {
        fio::Rec r;
        r.X(5).E(table[i], 10, 4);
        for (int c = kBlocks[b].first; c < kBlocks[b].first + kBlocks[b].count; ++c)
          r.X(5).E(table[int64_t{c} * n + i], 10, 4);
        fio::write_record(lpu, r.str());
      }
    }
  }

  // Counts one error for the whole message, however many lines it has.
  void indented_error(std::initializer_list<std::string_view> lines) {
    fio::write_record(lpu, "");
    for (std::string_view l : lines) fio::write_record(lpu, l);
    --ierr;
  }

  // "DIFF WAVE APPL" of the element read last; false when the reader returns.
  bool application() {
    // last_kind is also empty after an application has been read, so a second one for the same
    // element is refused here.
    if (last_kind == kNoElement) {
      indented_error({" *** ERROR *** DIFFRACTED WAVE APPLICATION data",
                      "               must be related to SLENDER ELEMENT",
                      "               or to FIXED BODY ELEMENT."});
      error_return(8450);
      return false;
    }
    // REDWAA reports its faults through the error count alone, so the count is kept for comparison
    // after the call.
    const int32_t before = ierr;
    // Must precede the call, because REDWAA moves the position past the entry once it has stored
    // it.
    if (second() && last_ints != nullptr) last_ints[kElApplication - 1] = places.application.position;
    REDWAA(last_kind == kSlender ? kSlenderApplication : kFixedBodyApplication, places.application,
           pass, print_level, lpu, ierr);
    // last_ints is kept on purpose of the depth table, which may still follow and needs the
    // element's record.
    last_kind = kNoElement;
    if (ierr != before) {
      error_return(5000);
      return false;
    }
    return true;
  }
};

}  // namespace

void REDHF(DistributedPlaces& places, DistributedResults& results, int32_t group,
           int32_t& read_flag, int32_t pass, int32_t& warnings, int32_t print_level,
           int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  // A new object for each call, so no link to a last element carries over from one pass or group
  // to the next.
  DistributedGroup g{places, results, group, read_flag, pass, warnings, print_level, ibatch,
                     term_out, lpu, ierr};
  g.read();
}

}  // namespace vork
