// Wind and current force coefficients of a body: per heading direction six coefficients (three
// forces [F T**2/L**2], three moments [F T**2/L]) that the force models multiply by the square
// (quadratic) or the value (linear current) of the relative velocity. Stored after the header
// words as seven columns of the final number of directions: directions [rad], then C1 .. C6.
// When the static program reads the file, a table given for half or a quarter of the circle is
// widened to the full circle (direction symmetry); the input-processing program stores it as
// read.
#include <algorithm>
#include <cstring>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/direction_symmetry.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"
#include "sysfil/whole_cards.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kColumns = 7;  // direction and six coefficients
// A slightly negative length still passes: -0.005 is accepted, while -0.02 costs an error.
constexpr float kLengthTolerance = -0.01f;  // RLTOT and RLORI may not be below it [L]

// The values index kTableText, so a new kind needs its entry at the same position there.
enum class Table { kWind, kLinearCurrent, kQuadraticCurrent };

struct TableText {
  const char* routine;
  std::string_view banner;
  std::string_view description;
  std::string_view title;
  std::string_view columns;
  std::string_view twice;
  const char* count_name;
  const char* symmetry_name;
  int32_t header_words;
};
// The last number of each entry is the words kept before the columns, and it must agree with what
// card_three stores: area and reference height for wind (2), nothing for linear current (0), strip
// model and two lengths for quadratic current (3).
constexpr TableText kTableText[3] = {
    {"REWICO", "== WIND FORCE COEFFICIENTS ==", "WIND FORCE COEFFICIENT DESCRIPTION - TXWICO",
     "WIND FORCE COEFFICIENTS",
     "DIR     WI1        WI2        WI3         WI4        WI5        WI6",
     "*** ERROR, WIND COEFFICIENTS HAVE BEEN PREVIOUSLY READ FOR THIS BODY", "NWIDIR", "IWISYM",
     2},
    {"RECUCO", "== LINEAR CURRENT FORCE COEFFICIENTS ==",
     "LINEAR CURRENT FORCE COEFFICIENT DESCRIPTION - TXC1CO", "LINEAR CURRENT FORCE COEFFICIENTS",
     "DIR     C11        C12        C13         C14        C15        C16",
     "*** ERROR, CURRENT FORCE COEFF. HAVE ALREADY BEEN READ FOR THIS BODY", "NCUDIR", "ICUSYM",
     0},
    {"RECUCO", "== QUADRATIC CURRENT FORCE COEFFICIENTS ==",
     "QUADRATIC CURRENT FORCE COEFFICIENT DESCRIPTION - TXC1CO",
     "QUADRATIC CURRENT FORCE COEFFICIENTS",
     "DIR     C21        C22        C23         C24        C25        C26",
     "*** ERROR, CURRENT FORCE COEFF. HAVE ALREADY BEEN READ FOR THIS BODY", "NCUDIR", "ICUSYM",
     3},
};
constexpr std::string_view kSymmetryText[3] = {"NO SYMMETRY", "SINGLE SYMMETRY",
                                               "DOUBLE SYMMETRY"};
constexpr std::string_view kStripText[3] = {"Not used", "Model no 1", "Model no 2"};

FCStr cs(const char* t) { return FCStr(std::string_view(t)); }

// One read of one table. The references point at the caller's variables, so results and errors
// reach the caller even when a step returns early; errors are counted downwards in ierr. read()
// splits the work: pass 2 stores and checks the table, any other pass only works out the direction
// count and the size in words.
struct CoefficientRead {
  Table kind;
  std::span<float> table;
  int32_t* text;
  int32_t& ndir_out;
  int32_t& size;
  // 0 before the group is read, -1 from the start of the storing pass and 1 once the table is
  // complete.
  int32_t& read_flag;
  int32_t module;
  int32_t& isym;
  // Null for wind, so it may be dereferenced only after the kind has been tested.
  int32_t* istrip;  // quadratic current only
  int32_t pass;
  int32_t print_level;
  int32_t lpu;
  int32_t& ierr;

  const TableText& t() const { return kTableText[static_cast<int>(kind)]; }
  bool echo() const { return pass == 2 && print_level >= 2; }
  // Both scans ask this same question. If their answers differed, the size from the counting scan
  // would not match the table that the storing scan widens.
  bool expands() const { return isym > 0 && module != 1; }
  int32_t header() const { return t().header_words; }

  // A decoding failure: one error and the cards passed over up to the next identifier.
  bool decode_failed() const {
    if (FREAD_STATUS() == 0) return false;
    --ierr;
    FREAD_SKIP_CARDS(0);
    return true;
  }

  // The first scan: the count, widened for symmetric input, from the first and last direction.
  void first_scan(int32_t n) {
    int32_t count = n;
    // Only a table to be widened needs its direction cards here; otherwise the count on card 3 is
    // final and the cards are passed over unread.
    if (expands()) {
      float first = 0, last = 0;
      for (int32_t i = 1; i <= n; ++i) {
        float d = 0;
        FREAD_NEXT_CARD();
        FREAD_REAL1(d);
        if (decode_failed()) return;
        // With a single direction both tests hold for the same card, so first and last are equal.
        if (i == 1) first = d;
        if (i == n) last = d;
      }
      int32_t status = 0;
      SYMCOD(DEG_TO_RAD(first), DEG_TO_RAD(last), isym, n, count, lpu, status);
      if (status != 0) {
        --ierr;
        FREAD_SKIP_CARDS(0);
        return;
      }
    }
    ndir_out = count;
    // For example 13 wind directions need 7 * 13 + 2 = 93 words.
    size = kColumns * count + header();
    FREAD_SKIP_CARDS(0);
  }

  // The checks and echo of card 3 in the second scan; false when the group ends there.
  bool card_three(int32_t n, float area, float zcoef, float rltot, float rlori) {
    // Items appear either because echo is on or because they are wrong. The flag puts the two
    // blank lines before whichever item comes out first, and only there.
    bool first_echo = true;
    auto line = [&](bool shown, auto&& write) {
      if (!shown) return;
      if (first_echo) WRITE_BLANK_LINES(2, lpu);
      first_echo = false;
      write();
    };
    const bool sym_ok = isym >= 0 && isym <= 2;
    line(!sym_ok || echo(), [&] {
      ECHO_INT_PARAM(FCStr("SYMMETRY CODE"), cs(t().symmetry_name), isym, sym_ok ? 0 : 1,
                     option_text(kSymmetryText, 3, isym), lpu);
    });
    if (!sym_ok) {
      list_allowed_codes(lpu, t().symmetry_name, kSymmetryText, 0, 2);
      --ierr;
      FREAD_SKIP_CARDS(0);
      return false;
    }
    // A count below 1 ends the group for the current kinds further down, but the wind kind first
    // goes on to check its area and reference height and returns true.
    const bool count_ok = n >= 1;
    line(!count_ok || echo(), [&] {
      ECHO_INT_PARAM(FCStr("NUMBER OF DIRECTIONS"), cs(t().count_name), n, count_ok ? 0 : 1, " ",
                     lpu);
    });
    if (!count_ok) --ierr;
    if (kind == Table::kWind) {
      const bool area_ok = area > 0.0f, zcoef_ok = zcoef > 0.0f;
      // The mark on the echoed area also carries a wrong count, but ierr drops for the area only
      // when the area itself is wrong.
      const bool area_mark = !area_ok || !count_ok;
      if (!area_ok) --ierr;
      if (!zcoef_ok) --ierr;
      line(area_mark || echo(), [&] {
        ECHO_REAL_PARAM(FCStr("CHARACTERISTIC AREA FOR ADMITTANCE"), FCStr("WIAREA"), area,
                        area_mark ? 1 : 0, FCStr("(L**2)"), lpu);
      });
      line(!zcoef_ok || echo(), [&] {
        ECHO_REAL_PARAM(FCStr("REFERENCE HEIHGT FOR COEFFICIENTS"), FCStr("ZCOEF"), zcoef,
                        zcoef_ok ? 0 : 1, FCStr("(L)"), lpu);
      });
      // If even the header words do not fit, true is still returned; the caller's check of the
      // whole table then fails too and passes over the group.
      if (fits(1, 2, static_cast<int64_t>(table.size()), lpu, ierr)) {
        table[0] = area;
        table[1] = zcoef;
      }
      return true;
    }
    if (!count_ok) {
      FREAD_SKIP_CARDS(0);
      return false;
    }
    if (kind == Table::kQuadraticCurrent) {
      const bool strip_ok = *istrip >= 0 && *istrip <= 2;
      const bool total_ok = rltot >= kLengthTolerance, origin_ok = rlori >= kLengthTolerance;
      // Marks run on from item to item while errors are counted singly. With ISTRIP 5, RLTOT 100
      // and RLORI 50 all three items are marked, but ierr drops by 1.
      const bool strip_mark = !strip_ok, total_mark = strip_mark || !total_ok;
      const bool origin_mark = total_mark || !origin_ok;
      ierr -= (strip_ok ? 0 : 1) + (total_ok ? 0 : 1) + (origin_ok ? 0 : 1);
      line(strip_mark || echo(), [&] {
        ECHO_INT_PARAM(FCStr("STRIP MODEL"), FCStr("ISTRIP"), *istrip, strip_mark ? 1 : 0,
                       option_text(kStripText, 3, *istrip), lpu);
        if (!strip_ok) list_allowed_codes(lpu, "ISTRIP", kStripText, 0, 2);
      });
      line(total_mark || echo(), [&] {
        ECHO_REAL_PARAM(FCStr("LENGTH OF VESSEL"), FCStr("RLTOT"), rltot, total_mark ? 1 : 0,
                        FCStr("(L)"), lpu);
      });
      line(origin_mark || echo(), [&] {
        ECHO_REAL_PARAM(FCStr("LENGTH TO MOTION ORIGO"), FCStr("RLORI"), rlori,
                        origin_mark ? 1 : 0, FCStr("(L)"), lpu);
      });
      if (fits(1, 3, static_cast<int64_t>(table.size()), lpu, ierr)) {
        // The table holds floats only, so the strip code is kept as one, for example 2 as 2.0.
        table[0] = static_cast<float>(*istrip);
        table[1] = rltot;
        table[2] = rlori;
      }
    }
    return true;
  }

  // The direction cards, row-wise (seven words per direction after the header words).
  bool rows(int32_t n) {
    float* base = table.data() + header();
    if (echo()) {
      write_header(lpu, t().title, static_cast<int32_t>(t().title.size()));
      WRITE_TEXT_LINE(FCStr(t().columns), lpu);
      write_label_line("(DEG)   (F(TT/LL)  (FTT/LL)   (FTT/LL)    (FTT/L)    (FTT/L)    (FTT/L)", lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    for (int32_t i = 1; i <= n; ++i) {
      float* row = base + kColumns * (i - 1);
      float deg = 0.0f;
      FREAD_NEXT_CARD();
      // A coefficient left out would read as 0, the next direction's as this one's.
      const FreadValuesRequired whole_card = values_required(
          kind == Table::kWind ? WholeCard::kWindDirection : WholeCard::kCurrentDirection);
      FREAD_REAL1(deg);
      if (decode_failed()) return false;
      // The table is kept in radians, while the echo below prints the degrees from the card.
      row[0] = DEG_TO_RAD(deg);
      // row[-kColumns] is the direction of the row before, which exists from the second row on.
      // Equal directions are refused as well, for example 0, 30, 30. Reading goes on after the
      // error, so later cards are still checked.
      if (i >= 2 && row[0] <= row[-kColumns]) {
        error_line(lpu, "*** ERROR *** DIRECTIONS SHOULD BE INCREASING");
        --ierr;
      }
      FREAD_REAL6(row[1], row[2], row[3], row[4], row[5], row[6]);
      fread_values_end();
      if (decode_failed()) return false;
      if (echo()) {
        fio::Rec r;
        r.X(5).F(deg, 5, 1).X(3);
        for (int c = 1; c < kColumns; ++c) r.E(row[c], 9, 3).X(2);
        fio::write_record(lpu, r.str());
      }
    }
    FREAD_SKIP_CARDS(0);
    // From here on the values lie by column with stride n: directions at base[0] to base[n - 1],
    // C1 from base[n]. widen relies on this layout.
    REORDER_2D_ARRAY(base, kColumns, n);
    return true;
  }

  // The seven columns moved from stride n to stride nx (last column first, each from its end,
  // so that nothing is overwritten before it moved), the new places cleared, then mirrored.
  bool widen(int32_t n) {
    float* base = table.data() + header();
    int32_t nx = n, status = 0;
    // The columns are already in place, so base[0] and base[n - 1] are the first and last
    // direction, the same two values the counting scan passes to SYMCOD.
    SYMCOD(base[0], base[n - 1], isym, n, nx, lpu, status);
    if (status != 0) {
      --ierr;
      return false;
    }
    // The widened size must be checked before anything moves, because the moves below write up to
    // the end of the last new column.
    if (!fits(1, header() + int64_t{kColumns} * nx, static_cast<int64_t>(table.size()), lpu, ierr))
      return false;
    for (int32_t c = kColumns - 1; c >= 0; --c) {
      // With n = 2 and nx = 3, column 6 goes from word 12 to 18 and column 1 from 2 to 3. Taken
      // first, column 1 would overwrite word 4, where column 2 still starts. Old and new places of
      // one column can overlap, hence memmove.
      std::memmove(base + int64_t{c} * nx, base + int64_t{c} * n, sizeof(float) * n);
      std::fill(base + int64_t{c} * nx + n, base + int64_t{c} * nx + nx, 0.0f);
    }
    float* col[kColumns];
    for (int c = 0; c < kColumns; ++c) col[c] = base + int64_t{c} * nx;
    SYMCOF(isym, n, nx, col[0], col[1], col[2], col[3], col[4], col[5], col[6], lpu, status);
    if (status != 0) {
      --ierr;
      return false;
    }
    ndir_out = nx;
    return true;
  }

  void second_scan() {
    write_banner(lpu, 2, t().banner, 1);
    // Any value but 0 refuses the group, so one that broke off at -1 cannot be read a second time
    // either.
    if (read_flag != 0) {
      return refuse_repeated_group(t().twice, t().routine, 8200, lpu, ierr);
    }
    read_flag = -1;
    if (echo()) write_header(lpu, t().description, static_cast<int32_t>(t().description.size()));
    if (!read_description(text, echo(), t().routine, 500, lpu, ierr)) return;
    int32_t n = 0;
    isym = 0;
    float area = 2000.0f, zcoef = 10.0f, rltot = 0.0f, rlori = 0.0f;
    FREAD_NEXT_CARD();
    // The items are decoded in card order: count and symmetry code for all kinds, then those of
    // the kind.
    FREAD_INT2(n, isym);
    if (kind == Table::kWind) FREAD_REAL2(area, zcoef);
    if (kind == Table::kQuadraticCurrent) {
      *istrip = 0;
      FREAD_INT1(*istrip);
      FREAD_REAL2(rltot, rlori);
    }
    // The linear kind passes over the strip-model items that a quadratic card 3 holds.
    if (kind != Table::kLinearCurrent) fread_values_end();
    if (decode_failed()) return;
    if (!card_three(n, area, zcoef, rltot, rlori)) return;
    // A wind count below 1 gets here after its error; as 0 it gives no rows and no negative size.
    const int32_t rows_given = std::max(n, 0);
    if (!fits(1, header() + int64_t{kColumns} * rows_given, static_cast<int64_t>(table.size()),
              lpu, ierr)) {
      pass_over_group();
      return;
    }
    if (!rows(rows_given)) return;
    // Set before widening, which replaces it with the full-circle count when it succeeds. If
    // widening fails, size is still 0 and read_flag still -1.
    ndir_out = rows_given;
    if (rows_given >= 1 && expands() && !widen(rows_given)) return;
    size = kColumns * ndir_out + header();
    read_flag = 1;
  }

  void read() {
    // Cleared first, so that a read that stops early does not leave the caller an old count or
    // size.
    ndir_out = 0;
    size = 0;
    if (pass == 2) return second_scan();
    if (!read_description(nullptr, false, t().routine, 300, lpu, ierr)) return;
    int32_t n = 0;
    isym = 0;
    FREAD_NEXT_CARD();
    FREAD_INT2(n, isym);
    if (decode_failed()) return;
    const bool sym_ok = isym >= 0 && isym <= 2;
    // One error at most is counted here, and the symmetry code goes first: with code 3 and count 0
    // only the code is reported.
    if (!sym_ok || n < 1) {
      --ierr;
      WRITE_BLANK_LINES(1, lpu);
      if (!sym_ok) {
        ECHO_INT_PARAM(FCStr("SYMMETRY CODE"), cs(t().symmetry_name), isym, 1, " ", lpu);
        list_allowed_codes(lpu, t().symmetry_name, kSymmetryText, 0, 2);
      } else {
        ECHO_INT_PARAM(FCStr("NUMBER OF DIRECTIONS"), cs(t().count_name), n, 1, " ", lpu);
      }
      FREAD_SKIP_CARDS(0);
      return;
    }
    first_scan(n);
  }
};

}  // namespace

void REWICO(std::span<float> table, int32_t* text, int32_t& nwidir, int32_t& size,
            int32_t& read_flag, int32_t module, int32_t& iwisym, int32_t pass,
            int32_t print_level, int32_t lpu, int32_t& ierr) {
  CoefficientRead r{Table::kWind, table, text,   nwidir,      size, read_flag, module,
                    iwisym,       nullptr, pass, print_level, lpu,  ierr};
  r.read();
}

void RECUCO(std::span<float> table, int32_t* text, int32_t& ncudir, int32_t& size,
            int32_t& read_flag, int32_t kind, int32_t module, int32_t& icusym, int32_t& istrip,
            int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr) {
  // An unknown kind replaces the running error count with -999 and leaves the other outputs as
  // they were.
  if (kind != kLinearCurrentKind && kind != kQuadraticCurrentKind) {
    ierr = -999;
    TRACE_ERROR_RETURN("RECUCO", 100, lpu, ierr);
    return;
  }
  // istrip is handed over for both kinds, but the linear kind neither reads nor sets it.
  CoefficientRead r{kind == kLinearCurrentKind ? Table::kLinearCurrent : Table::kQuadraticCurrent,
                    table,
                    text,
                    ncudir,
                    size,
                    read_flag,
                    module,
                    icusym,
                    &istrip,
                    pass,
                    print_level,
                    lpu,
                    ierr};
  r.read();
}

}  // namespace vork
