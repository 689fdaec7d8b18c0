// The hydrodynamics of a small-volume body: its fully submerged volume, added mass and linear
// and quadratic drag in the three translations, with coefficients that vary with depth, the
// penetration of the body into the sea floor (soil force and soil capacity tables) and a
// diffracted-wave application that takes its wave kinematics from another body's points.
//
// The table is SmallBodyWord (array 40): 22 fixed words, then the depth table, the soil force
// table and the soil capacity table, each stored column by column with the depth increasing.
// The soil tables always follow the depth table, whichever sub-group comes first.
// Units: volume [L**3], added mass [M], linear drag [F T/L], quadratic drag [F (T/L)**2],
// depths [L], soil forces [F], suction pressure [F/L**2], soil density [M/L**3].
#include <algorithm>
#include <cstring>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/special_body_readers.h"
#include "sysfil/sub_group_tables.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kBodyType3 = 3;

// The main items have no preset: a value missing from its card keeps the one this reader last
// decoded, for the whole run.
struct SmallBodyMemory {
  // One slot for each item of cards 3 to 6, in table order: 0 the volume, 1 to 3 the added masses,
  // 4 to 6 the linear drags, 7 to 9 the quadratic drags. main_cards decodes straight into these
  // slots and copies them to table words 1 to 10.
  float main[10] = {};
};

enum SmallSubGroup : int32_t { kDepthCoefficients = 1, kSoilPenetration, kWaveApplication };

// The tables in which a small body's sub-group ends: a refused group's name line ("WAVES")
// begins with a letter and is passed over with its other cards.
constexpr IdTable kInSmallBody[] = {kSmallSubGroupTable, kBodySubGroupTable, kTopLevelTable};

constexpr std::string_view kReadTwice =
    "*** ERROR, SMALL VOLUME HYDRODYNAMIC DATA HAS BEEN READ PREVIOUSLY FOR THIS BODY";

// One reading of one small-body group, built anew by RERSML for each scan. read() takes the
// description lines and main cards, then sub_groups() dispatches on identifier cards until one
// belongs to an outer level. The counting scan only adds up results.size; the storing scan reads
// the same cards and fills the table. A step returning true leaves the loop to carry on, even
// after counted input errors, while false ends the reading of the group.
struct SmallBody {
  float* table;
  int64_t room;
  int32_t* text;
  SmallBodyResults& results;
  int32_t& read_flag;
  ApplicationPlaces& application;
  int32_t& sixth;
  int32_t pass;
  int32_t ibdtyp;
  float rhow;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  // These three flags live as long as the object, so they catch a repeated sub-group within one
  // group, in either scan. A repeated group for the same body is caught by read_flag instead.
  bool depth_read = false;
  bool soil_read = false;
  bool application_read = false;
  // Zero until a soil sub-group has been stored. depth_coefficients uses it to know how many words
  // it must move when the depth table arrives second.
  int32_t soil_words = 0;  // 5 NDFRIC + 4 NDCAP of the soil tables read

  bool second() const { return pass == 2; }
  bool echo() const { return second() && print_level >= 2; }
  void trace(int32_t label) { TRACE_ERROR_RETURN("RERSML", label, lpu, ierr); }
  // Sets the status to the value that sub_groups tests for, so nothing further is read after the
  // end of the file.
  void fatal(int32_t label) {
    ierr = -999;
    trace(label);
  }
  // Writes without touching the status, for callers that have already counted the error; error()
  // is the one that writes and counts.
  void message(std::string_view m) {
    fio::write_record(lpu, "");
    fio::write_record(lpu, " " + std::string(m));
  }
  void error(std::string_view m) {
    message(m);
    --ierr;
  }
  // Call it after each decoding. On a refused card it counts one error and has already passed over
  // the remaining cards, so the caller must not skip again or look for the next identifier.
  bool failed() {
    if (FREAD_STATUS() == 0) return false;
    --ierr;
    FREAD_SKIP_CARDS(0);
    return true;
  }
  // Words are numbered from 1, as in the record layouts, so word(1) is table[0].
  float& word(int64_t w) const { return table[w - 1]; }
  // Takes the number of the last word to be written, not a count of words. It must come before the
  // writes it covers; on refusal the cards are already passed over and the caller only has to
  // leave.
  bool fits(int64_t last_word) {
    if (table != nullptr && last_word <= room) return true;
    error("*** ERROR *** SMALL BODY TABLES EXCEED THE ROOM COUNTED FOR THEM");
    FREAD_SKIP_CARDS(0);
    return false;
  }

  // Runs the steps in card order. The results are cleared first because the size is built up by
  // addition: with 3 depths, 4 soil force rows and 2 capacity rows it grows as 22 + 33 + 20 + 8 =
  // 83 words.
  void read() {
    results = SmallBodyResults{};
    if (second()) {
      write_banner(lpu, 2, "== SMALL BODY HYDRODYNAMIC DATA ==", 1);
      if (read_flag != 0) {
        pass_over_to_identifier(kInBody);
        error(kReadTwice);
        return trace(8200);
      }
      // Marked before any card is decoded, so that leaving early still shows the group as met and
      // a later group for this body is refused.
      read_flag = -1;
    }
    results.size = kSmallBodyFixedWords;
    if (!descriptions()) return;
    // The four main cards have a fixed size, already covered by the 22 words, so the counting scan
    // passes over them undecoded.
    if (second()) {
      main_cards();
    } else {
      FREAD_SKIP_CARDS(0);
    }
    sub_groups();
  }

  // False only at the end of the file; a rejected text line is counted and the reading goes on.
  // The counting scan hands over a null text so that nothing is packed.
  bool descriptions() {
    if (echo()) write_header(lpu, "SMALL BODY HYDRODYNAMIC DATA DESCRIPTION - TXSML", 48);
    if (read_description_lines(second() ? text : nullptr, 2, echo(), lpu, ierr)) return true;
    fatal(second() ? 500 : 400);
    return false;
  }

  // Cards 3 to 6: volume, added mass, linear and quadratic drag, each value 0 or more.
  void main_cards() {
    // A reference into the run's state, not a copy: the decoded values, negative ones included,
    // stay there for the next small body.
    float* v = rt().state<SmallBodyMemory>().main;
    struct Card {
      int first, count;
      std::string_view unit;
      std::string_view texts[3];
      std::string_view names[3];
    };
    // `first` is the index of the card's first item in the memory above, so the four cards cover
    // 0, 1-3, 4-6 and 7-9 without gaps. A changed order here would also change the order of table
    // words 1 to 10.
    static constexpr Card kCards[4] = {
        {0, 1, "(L**3)", {"FULLY SUBMERGED VOLUME"}, {"SVOL"}},
        {1, 3, "(M)", {"ADDED MASS DOF 1, SUBMERGED", "ADDED MASS DOF 2, SUBMERGED",
                       "ADDED MASS DOF 3, SUBMERGED"}, {"SAM1", "SAM2", "SAM3"}},
        {4, 3, "(FT/L)", {"LINEAR DRAG DOF 1, SUBMERGED", "LINEAR DRAG DOF 2, SUBMERGED",
                          "LINEAR DRAG DOF 3, SUBMERGED"}, {"SC11", "SC12", "SC13"}},
        {7, 3, "(F(T/L)**2)", {"QUADRATIC DRAG DOF 1, SUBMERGED",
                               "QUADRATIC DRAG DOF 2, SUBMERGED",
                               "QUADRATIC DRAG DOF 3, SUBMERGED"}, {"SC21", "SC22", "SC23"}}};
    bool item_failed = false;
    for (int c = 0; c < 4; ++c) {
      const Card& card = kCards[c];
      FREAD_NEXT_CARD();
      if (card.count == 1) FREAD_REAL1(v[card.first]);
      else FREAD_REAL3(v[card.first], v[card.first + 1], v[card.first + 2]);
      if (failed()) {
        // Index 2 is the linear drag card, which has its own flag value. A failure on another card
        // leaves the -1 set in read().
        if (c == 2) read_flag = -2;
        return;
      }
      for (int k = 0; k < card.count; ++k) {
        const float x = v[card.first + k];
        const bool bad = x < 0.0f;
        if (bad) {
          --ierr;
          item_failed = true;
        }
        // A negative value is echoed whatever the print level, so that the counted error can be
        // found in the listing.
        if (bad || echo()) ECHO_REAL_PARAM(card.texts[k], card.names[k], x, bad ? 1 : 0, card.unit, lpu);
      }
    }
    // Negative values are stored too, but the flag then stays at -1. The flag is settled here,
    // before the sub-groups, and errors in those show only in the status.
    if (fits(kSmallBodyFixedWords)) {
      std::copy_n(v, 10, table);
      read_flag = item_failed ? -1 : 1;
    }
    next_identifier_card(lpu, ierr);
  }

  // The identifier that is not in the small-body table is left for the caller, which is the normal
  // way out. The loop also stops when a sub-group returns false or the status has reached the
  // end-of-file value.
  void sub_groups() {
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found = next_sub_group(kSmallSubGroupTable, ident, code, pass,
                                                  print_level, ibatch, term_out, lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) return fatal(950);
      if (found == SubGroupLookup::kNotInTable) return;
      bool go_on = true;
      switch (code) {
        case kDepthCoefficients: go_on = depth_coefficients(); break;
        case kSoilPenetration: go_on = soil_penetration(); break;
        case kWaveApplication: go_on = wave_application(); break;
        default: return fatal(990);
      }
      if (!go_on || ierr <= -999) return;
    }
  }

  // A second sub-group of one kind in the group: one error, its cards passed over.
  bool refuse_repeated(std::string_view m, int32_t label) {
    FREAD_SKIP_CARDS(0);
    error(m);
    trace(label);
    return false;
  }

  // "DEPT HYDR COEF"; false when the reader returns.
  bool depth_coefficients() {
    if (second()) write_banner(lpu, 2, "== DEPTH DEPENDENT COEFFICIENTS ==", 1);
    if (depth_read) return refuse_repeated(kReadTwice, 8200);
    depth_read = true;
    int32_t ndepth = 0, idref = 1;
    float zcoef = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_INT1(ndepth);
    if (failed()) return true;
    if (!second()) {
      if (ndepth < 0) {
        ECHO_INT_PARAM("NUMBER OF DEPTHS", "NDEPTH", ndepth, 1, "", lpu);
        --ierr;
      } else {
        // A count of 0 adds nothing here and passes; it is the storing scan that requires at least
        // 1.
        results.size += kSmallBodyDepthColumns * ndepth;
      }
      FREAD_SKIP_CARDS(0);
      return true;
    }
    // These go on decoding the card that gave the number of depths. Items left out keep their
    // presets, 0 for the reference and 1 for IDREF.
    FREAD_REAL1(zcoef);
    FREAD_INT1(idref);
    if (failed()) {
      trace(600);
      return false;
    }
    const bool bad_count = ndepth < 1, bad_ref = idref != 1 && idref != 2;
    if (bad_count || bad_ref || echo()) {
      ECHO_INT_PARAM("NUMBER OF DEPTHS", "NDEPTH", ndepth, bad_count ? 1 : 0, "", lpu);
      ECHO_REAL_PARAM("REFERENCE FOR POSITION DEPENDENCY", "ZCOEF", zcoef, 0, "(L)", lpu);
      ECHO_INT_PARAM("REFERENCE FOR DEPTH DEPENDENCY", "IDREF", idref, bad_ref ? 1 : 0,
                     std::string_view(idref == 1   ? "WAVE ELECATION"
                                      : idref == 2 ? "CONSTANT"
                                                   : ""),
                     lpu);
    }
    if (bad_count || bad_ref) {
      ierr -= (bad_count ? 1 : 0) + (bad_ref ? 1 : 0);
      FREAD_SKIP_CARDS(0);
      return true;
    }
    const int64_t depth_words = int64_t{kSmallBodyDepthColumns} * ndepth;
    // The soil words must be in the sum because they are about to move. With 3 depths and 28 soil
    // words already stored, the last word is 22 + 33 + 28 = 83.
    if (!fits(kSmallBodyFixedWords + depth_words + soil_words)) return false;
    word(kSbDepthReference) = zcoef;
    // The soil tables read before move up behind the depth table.
    float* depth = &word(kSbDepthTable);
    // Source and destination can overlap, so the copy runs from the end: 28 soil words at 23-50
    // move to 56-83 for 3 depths. It must precede the storing of the first row, which would
    // otherwise overwrite them.
    if (soil_words > 0) std::copy_backward(depth, depth + soil_words, depth + depth_words + soil_words);
    // soil_penetration takes the place of its tables from this count, so it has to be set once the
    // depth table has its room.
    results.ndepth = ndepth;
    results.idref = idref;
    results.size += static_cast<int32_t>(depth_words);
    // Column c starts at c * ndepth: with 3 depths, cell(2, 1) is depth[7].
    auto cell = [&](int c, int32_t i) -> float& { return depth[int64_t{c} * ndepth + i]; };
    for (int32_t i = 0; i < ndepth; ++i) {
      float a[5] = {}, b[6] = {};
      FREAD_NEXT_CARD();
      FREAD_REAL5(a[0], a[1], a[2], a[3], a[4]);
      if (failed()) {
        trace(600);
        return false;
      }
      FREAD_NEXT_CARD();
      FREAD_REAL6(b[0], b[1], b[2], b[3], b[4], b[5]);
      if (failed()) return true;
      // Column 0 is the depth, 1 to 4 the volume and added masses, 5 to 7 the linear and 8 to 10
      // the quadratic drags. The row is stored before the order check because that check looks
      // back along the stored depth column.
      for (int c = 0; c < 5; ++c) cell(c, i) = a[c];
      for (int c = 0; c < 6; ++c) cell(5 + c, i) = b[c];
      if (breaks_depth_order(depth, i)) error("*** ERROR, depths must be increasing or decreasing");
    }
    if (echo()) {
      write_header(lpu, "DEPTH DEPENDENCY:", 17);
      static constexpr std::string_view kHeaders[3] = {
          " DEPTH    RVOL      RAM1       RAM2        RAM3", " DEPTH   RC11      RC12       RC13",
          " DEPTH   RC21      RC22       RC23"};
      // First column and number of columns of each printed block; the depth, column 0, is repeated
      // in front of each.
      static constexpr int kFirst[3] = {1, 5, 8}, kCount[3] = {4, 3, 3};
      for (int blk = 0; blk < 3; ++blk) {
        WRITE_BLANK_LINES(1, lpu);
        fio::write_record(lpu, kHeaders[blk]);
        fio::write_record(lpu, "  (L)");
        WRITE_BLANK_LINES(1, lpu);
        for (int32_t i = 0; i < ndepth; ++i) {
          fio::Rec r;
          r.X(3).F(cell(0, i), 8, 2).X(1);
          for (int c = kFirst[blk]; c < kFirst[blk] + kCount[blk]; ++c) r.X(1).E(cell(c, i), 10, 4);
          fio::write_record(lpu, r.str());
        }
      }
    }
    // Done after the echo, so the listing keeps the order of the cards. Depths -10, -20, -30 are
    // stored as -30, -20, -10 with their rows. Two equal first depths count as decreasing and are
    // reversed too.
    if (ndepth >= 2 && !(cell(0, 1) > cell(0, 0)))
      reverse_table_rows(depth, kSmallBodyDepthColumns, ndepth);
    next_identifier_card(lpu, ierr);
    return true;
  }

  // "SOIL PENE"; false when the reader returns.
  bool soil_penetration() {
    if (second()) write_banner(lpu, 2, "== SOIL PENETRATION MODEL ==", 1);
    if (soil_read)
      return refuse_repeated(
          "*** ERROR, SOIL PENETRATIUON DATA HAS BEEN READ PREVIOUSLY FOR THIS BODY", 8300);
    soil_read = true;
    int32_t isoil = 0, ndfric = 0, ndcap = 0;
    FREAD_NEXT_CARD();
    FREAD_INT3(isoil, ndfric, ndcap);
    if (failed()) return true;
    if (!second()) {
      if (ndfric < 0 || ndcap < 0) {
        WRITE_BLANK_LINES(2, lpu);
        // When both counts are negative only the first is reported, and one error is counted for
        // the card.
        if (ndfric < 0) ECHO_INT_PARAM("NUMBER OF SOIL FORCE DEPTHS", "NDFRIC", ndfric, 1, "", lpu);
        else ECHO_INT_PARAM("NUMBER OF SOIL CAPACITY DEPTHS", "NDCAP", ndcap, 1, "", lpu);
        --ierr;
      } else {
        results.size += kSoilForceColumns * ndfric + kSoilCapacityColumns * ndcap;
      }
      FREAD_SKIP_CARDS(0);
      return true;
    }
    const bool bad_model = isoil != kOpenStructure && isoil != kClosedCell && isoil != kOpenSliding;
    // A closed cell needs at least one capacity row. The other models may give 0; a positive count
    // there only reserves words, since no capacity cards are read for them.
    const bool bad_fric = ndfric < 1, bad_cap = isoil == kClosedCell ? ndcap < 1 : ndcap < 0;
    if (bad_model || bad_fric || bad_cap || echo()) {
      ECHO_INT_PARAM("SOIL PENETRATION MODEL", "ISOIL", isoil, bad_model ? 1 : 0,
                     std::string_view(isoil == kOpenStructure ? "OPEN STRUCTURE"
                                      : isoil == kClosedCell  ? "CLOSED CELL"
                                      : isoil == kOpenSliding ? "OPEN STRUC, HOR. SLIDING"
                                                              : ""),
                     lpu);
      ECHO_INT_PARAM("NUMBER OF SOIL FORCE DEPTHS", "NDFRIC", ndfric, bad_fric ? 1 : 0, "", lpu);
      ECHO_INT_PARAM("NUMBER OF SOIL CAPACITY DEPTHS", "NDCAP", ndcap, bad_cap ? 1 : 0, "", lpu);
    }
    if (bad_model || bad_fric || bad_cap) {
      ierr -= int32_t{bad_model} + int32_t{bad_fric} + int32_t{bad_cap};
      FREAD_SKIP_CARDS(0);
      return true;
    }
    if (!contact_card(isoil)) return false;
    const int32_t words = kSoilForceColumns * ndfric + kSoilCapacityColumns * ndcap;
    // Starts behind the depth table if that has been read, else directly behind the fixed words.
    // With 3 depths it is word 56, and 28 soil words then end at 56 - 1 + 28 = 83.
    const int64_t force_word = soil_force_word(results.ndepth);
    if (!fits(force_word - 1 + words)) return false;
    float* force = &word(force_word);
    static constexpr RowCheck kForceChecks[4] = {{1, ">=", "SOIL FORCE DOWNWARDS", "FTIPDO", "(F)"},
                                                 {2, "<=", "SOIL FORCE UPWARDS", "FTIPUP", "(F)"},
                                                 {3, ">=", "SOIL FORCE", "FWALL", "(F)"},
                                                 {4, ">=", "HOR. FRIC. FORCE", "FRICH", "(F)"}};
    if (!soil_table(force, kSoilForceColumns, ndfric, kForceChecks,
                    {"SOIL PENETRATION FORCES", 23, " DEPTH   FTIPDO    FTIPUP     FWALL   FRICH"}))
      return false;
    // Recorded only once the force table has been read to its end; a failure before this leaves
    // the soil counts at 0.
    results.isoil = isoil;
    results.ndfric = ndfric;
    results.ndcap = ndcap;
    results.size += words;
    // Covers both tables, although the capacity table is still to be read: a later depth table
    // must move them as one block.
    soil_words = words;
    if (isoil == kClosedCell) {
      static constexpr RowCheck kCapacityChecks[3] = {
          {1, ">=", "SOIL CAPACITY", "SOILFR", "(F)"},
          {2, ">=", "DEPTH OF SOIL FRACTURE", "FRCDEP", "(F)"},
          {3, ">=", "SUCTION PRESSURS", "PSUCT", "(F/A)"}};
      if (!soil_table(force + int64_t{kSoilForceColumns} * ndfric, kSoilCapacityColumns, ndcap,
                      kCapacityChecks, {"SOIL CAPACITY", 13, " DEPTH   SOILFR    FRCDEP    PSUCT"}))
        return false;
      if (!stiffness_card()) return false;
    }
    next_identifier_card(lpu, ierr);
    return true;
  }

  // Checks and stores the contact items in the fixed words. A value out of range costs one error
  // but is stored and the reading goes on; false comes only from an undecodable card or lack of
  // room.
  bool contact_card(int32_t isoil) {
    float zcont = 0, penetr = 0, barea = 0, sodens = 0, carea = 0.0f;
    int32_t six = 0;
    FREAD_NEXT_CARD();
    FREAD_REAL5(zcont, penetr, barea, sodens, carea);
    FREAD_INT1(six);
    if (failed()) {
      trace(600);
      return false;
    }
    const bool cavity = isoil == kClosedCell || isoil == kOpenSliding;
    // Zero passes each of the sign checks, and a soil density equal to that of the water is
    // accepted.
    const bool bad[5] = {zcont > 0.0f, penetr > 0.0f, barea < 0.0f, sodens < rhow,
                         cavity && carea < 0.0f};
    static constexpr std::string_view kText[5] = {"COORDINATE OF FIRST CONTACT", "MAXIMUM PENETRATION",
                                             "SOIL BUOYANCY CROSS-SECTION", "SOIL MASS DENSITY",
                                             "CAVITY SECTION AREA"};
    static constexpr std::string_view kNames[5] = {"ZCONT", "PENETR", "BAREA", "SODENS", "CAREA"};
    static constexpr std::string_view kUnits[5] = {"(L)", "(L)", "(L*L)", "(M/V)", "(L*L)"};
    const float v[5] = {zcont, penetr, barea, sodens, carea};
    // The cavity area counts only for a closed cell or an open sliding structure. For an open
    // structure the loop stops at four items, and the fifth is neither echoed nor stored.
    for (int k = 0; k < (cavity ? 5 : 4); ++k) {
      if (bad[k] || echo()) ECHO_REAL_PARAM(kText[k], kNames[k], v[k], bad[k] ? 1 : 0, kUnits[k], lpu);
      if (!bad[k]) continue;
      --ierr;
      if (k == 2 || k == 4) message("*** ERROR, Cross section area cannot negative.");
      if (k == 3) message("*** ERROR, Soil density cannot be less than density of water.");
    }
    if (!fits(kSbCavityArea)) return false;
    word(kSbFirstContact) = zcont;
    word(kSbPenetration) = penetr;
    word(kSbBuoyancyArea) = barea;
    word(kSbSoilDensity) = sodens;
    if (cavity) word(kSbCavityArea) = carea;
    // Handed back unchecked through the caller's reference; it has no place in the table.
    sixth = six;
    return true;
  }

  // A sign rule for one column of a soil table, with the texts of its error echo. `column` counts
  // from 0, where 0 is the depth, and only the first character of `rule` is tested.
  struct RowCheck {
    int column;
    std::string_view rule;  // ">=" or "<=" 0
    std::string_view text;
    std::string_view name;
    std::string_view unit;
  };
  // Heading of the echoed table: its title, the length of the underlining and the line of column
  // names.
  struct TableTitle {
    std::string_view title;
    int underline;
    std::string_view header;
  };

  // A soil table of n rows: the depth and the checked values of each row, stored column by
  // column, echoed and made increasing. False when the reader returns.
  template <std::size_t N>
  bool soil_table(float* t, int32_t columns, int32_t n, const RowCheck (&checks)[N],
                  TableTitle title) {
    auto cell = [&](int c, int32_t i) -> float& { return t[int64_t{c} * n + i]; };
    for (int32_t i = 0; i < n; ++i) {
      // Set to zero for each row, so an item left out does not inherit the value of the row
      // before.
      float row[5] = {};
      FREAD_NEXT_CARD();
      if (columns == kSoilForceColumns) FREAD_REAL5(row[0], row[1], row[2], row[3], row[4]);
      else FREAD_REAL4(row[0], row[1], row[2], row[3]);
      if (failed()) {
        trace(600);
        return false;
      }
      for (int c = 0; c < columns; ++c) cell(c, i) = row[c];
      for (const RowCheck& k : checks) {
        const float x = row[k.column];
        // Zero satisfies both rules: under "<=" an upward force of 5 is refused, while 0 and -5
        // pass.
        const bool bad = k.rule[0] == '>' ? x < 0.0f : x > 0.0f;
        if (!bad) continue;
        ECHO_REAL_PARAM(k.text, k.name, x, 1, k.unit, lpu);
        --ierr;
      }
      // The sign and the order are checked separately, so one depth can cost two errors. Neither
      // stops the table, and the remaining rows are still read and checked.
      if (row[0] > 0.0f) error("*** ERROR *** DEPTHS SHOULD BE NEGATIVE");
      if (breaks_depth_order(t, i)) error("*** ERROR, depths must be increasing or decreasing");
    }
    if (echo()) {
      write_header(lpu, title.title, title.underline);
      fio::write_record(lpu, title.header);
      fio::write_record(lpu, "  (L)");
      WRITE_BLANK_LINES(1, lpu);
      for (int32_t i = 0; i < n; ++i) {
        fio::Rec r;
        r.X(3).F(cell(0, i), 8, 2).X(1);
        for (int c = 1; c < columns; ++c) r.X(1).E(cell(c, i), 10, 4);
        fio::write_record(lpu, r.str());
      }
    }
    if (n >= 2 && !(cell(0, 1) > cell(0, 0))) reverse_table_rows(t, columns, n);
    return true;
  }

  // Last card of a closed cell. Negative values are counted and echoed but still stored; zero is
  // accepted.
  bool stiffness_card() {
    float s[3] = {};
    FREAD_NEXT_CARD();
    FREAD_REAL3(s[0], s[1], s[2]);
    if (failed()) {
      trace(600);
      return false;
    }
    if (echo()) WRITE_BLANK_LINES(2, lpu);
    static constexpr std::string_view kText[3] = {"EFFECTIVE WATER PLUG STIFFNESS", "SUCTION START TIME",
                                             "FLOW COEFFICIENT"};
    static constexpr std::string_view kNames[3] = {"WSTIFF", "TSUCT", "CFLOW"};
    static constexpr std::string_view kUnits[3] = {"(F/L)", "(T)", "(V/TP)"};
    for (int k = 0; k < 3; ++k) {
      const bool bad = s[k] < 0.0f;
      if (bad) --ierr;
      if (bad || echo()) ECHO_REAL_PARAM(kText[k], kNames[k], s[k], bad ? 1 : 0, kUnits[k], lpu);
    }
    for (int k = 0; k < 3; ++k) word(kSbPlugStiffness + k) = s[k];
    // The fixed words behind the flow coefficient get no value from the cards, so they are cleared
    // here.
    for (int32_t w = kSbFlowCoefficient + 1; w <= kSmallBodyFixedWords; ++w) word(w) = 0.0f;
    return true;
  }

  // "DIFF WAVE APPL": only a body of type 3 takes its kinematics from another body, and one
  // entry per group is counted; false when the reader returns.
  bool wave_application() {
    if (ibdtyp != kBodyType3) {
      // Passing over by identifier table is needed because the name line could otherwise be taken
      // for the next identifier card.
      pass_over_to_identifier(kInSmallBody);
      error("*** ERROR, Diffracted wave application data NOT allowed for body type 1");
      trace(3000);
      return false;
    }
    if (application_read) {
      pass_over_to_identifier(kInSmallBody);
      error("*** ERROR, DIFFRACTED WAVE APPLICATION DATA HAS BEEN READ PREVIOUSLY FOR THIS BODY");
      trace(3010);
      return false;
    }
    application_read = true;
    // REDWAA reports failure only by lowering the status, which may already be negative from
    // earlier errors, so success is judged by comparing with the value before the call.
    const int32_t before = ierr;
    REDWAA(kSmallBodyApplication, application, pass, print_level, lpu, ierr);
    if (ierr != before) {
      trace(3010);
      return false;
    }
    return true;
  }
};

}  // namespace

// The members are filled by position, so this list must follow their order in SmallBody; the flags
// and soil_words at its end keep their initial values. Results, read flag, sixth item and status
// are references, so changes reach the caller at once, even when the reading ends early.
void RERSML(float* table, int64_t room, int32_t* text, SmallBodyResults& results,
            int32_t& read_flag, ApplicationPlaces& application, int32_t& sixth, int32_t pass,
            int32_t ibdtyp, float rhow, int32_t print_level, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  SmallBody b{table, room, text,    results,     read_flag, application, sixth, pass,
              ibdtyp, rhow, print_level, ibatch, term_out,  lpu,         ierr};
  b.read();
}

}  // namespace vork
