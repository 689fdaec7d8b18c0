// Transfer-function groups of a body: wave force and motion transfer functions, wave-drift force
// coefficients, quadratic transfer functions and diffracted-wave kinematics, each a table per
// degree of freedom over directions and frequencies.
//
// The first scan counts the block (frequencies, directions, tables) from the control card and
// the direction list; the second reads, checks, echoes and stores. Symmetric input of kinds 1
// to 3 is widened to the full circle when the static program reads the file; unsymmetric input
// over nearly the whole circle gets a closing direction 360 degrees after the first, carrying
// its values, so that the force models interpolate across 0 degrees.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/direction_symmetry.h"
#include "sysfil/group_readers.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/sub_group_tables.h"
#include "sysfil/table_reading.h"
#include "sysfil/transfer_tables.h"
#include "sysfil/whole_cards.h"

namespace vork {

namespace {

using namespace sysfil;

// Span of unsymmetric input from which a closing direction is added (about 314.99 degrees),
// and the smallest gap to 360 degrees after the first direction that it needs [rad].
constexpr float kClosingSpan = 5.4976125f;
// About 0.11 degrees. A list from 0 to 360 degrees leaves no gap and so gets no second closing
// direction.
constexpr float kClosingGap = 0.002f;

// A rotation of a motion transfer function is read in radians per unit wave amplitude; an
// amplitude above this [rad/L] (28.6 degrees per unit of wave) is what a table written in degrees
// gives, and is warned about.
constexpr float kDegreesLikeRotation = 0.5f;

// What differs between the kinds in the printed text and the table layout. The rows are looked up
// with kind - 1.
struct KindText {
  std::string_view header;       // banner of the group
  std::string_view description;  // title of the description lines
  std::string_view given;        // "... are given" line of the direction and frequency lists
  std::string_view title;        // title of a table
  const std::string_view* names;  // names of the tables
  int32_t tables;                 // how many tables the group gives
  bool complex;                   // its values are complex (two words each)
};
// Entry k-1 names degree of freedom k; the rotations are 4 to 6.
constexpr std::string_view kDofNames[6] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};
// The first index runs fastest: 1, 2 and 6 for column 1, then the same for columns 2 and 6.
constexpr std::string_view kDampingNames[9] = {"B11", "B21", "B61", "B12", "B22",
                                               "B62", "B16", "B26", "B66"};
// The first three tables get room for accelerations in read_table_sub_groups(), the fourth does
// not.
constexpr std::string_view kDiffNames[4] = {"VEL_X", "VEL_Y", "VEL_Z", "W_ELE"};
// By TransferGroupKind (entry k-1 for kind k).
constexpr KindText kKindText[6] = {
    {"== Wave force transfer functions ==", "Wave force transfer function description - TXFO1",
     "force transfer functions are given", "Force transfer function ", kDofNames, 6, true},
    {"== Motion transfer functions     ==", "Motion transfer function description - TXMO1",
     "motion transfer functions are given", "Motion transfer function ", kDofNames, 6, true},
    {"== Wave drift force coefficients ==",
     "Wave drift force coefficient description - TXWADR", "drift coefficients are given",
     "Drift coefficients ", kDofNames, 6, false},
    {"== Quadratic transfer functions  ==", "Quadratic transfer function description - TXFO2",
     "quadratic transfer functions are given", "Quadratic transfer functions ", kDofNames, 6,
     true},
    {"", "", "drift damping coefficients are given", "Drift damping coefficients ",
     kDampingNames, 9, false},
    {"== Diffracted wave transf. func  ==", "Diffracted wave transfer func description - TXDI1",
     "diffracted wave transf. func. are given", "Diffracted wave transf. func ", kDiffNames, 4,
     true},
};

// A kind added without a row would make the kind - 1 lookups run past the table.
static_assert(std::size(kKindText) == kDiffractedWave, "one row per transfer-function group kind");

// The kind must lie within 1 to 6; RETRAN refuses others before the tables are consulted.
bool complex_kind(int32_t kind) { return kKindText[kind - 1].complex; }

// Looked up with ISYM itself, from 0, whereas the mode and format texts below are looked up with
// their code less 1.
constexpr std::string_view kSymmetryText[3] = {"NO SYMMETRY", "SINGLE SYMMETRY",
                                               "DOUBLE SYMMETRY"};
constexpr std::string_view kModeText[3] = {"Diff. freq.", "Sum freq.", "Sum freq. + Ringing"};
constexpr std::string_view kFormatText[3] = {"REAL - IMAGINARY", "AMPL PHASE(DEG)",
                                             "AMPL PHASE(RAD)"};
constexpr std::string_view kValueHeading[3] = {"Real        Imaginary",
                                               "Ampl.       Phase in degrees",
                                               "Ampl.       Phase in radians"};

void text_line(std::string_view t, int32_t lpu) { WRITE_TEXT_LINE(FCStr(t), lpu); }

// The list header of the direction and frequency lists.
void list_header(std::string_view title, std::string_view lead, int32_t kind,
                 std::string_view columns, std::string_view unit, int32_t lpu) {
  // The underline takes its length from the title, so the two stay matched when a title changes.
  WRITE_BLANK_LINES(2, lpu);
  text_line(title, lpu);
  text_line(std::string(title.size(), '-'), lpu);
  WRITE_BLANK_LINES(1, lpu);
  text_line(lead, lpu);
  text_line(kKindText[kind - 1].given, lpu);
  WRITE_BLANK_LINES(1, lpu);
  text_line(columns, lpu);
  text_line(unit, lpu);
  WRITE_BLANK_LINES(1, lpu);
}

// A numbered error line "*** ERROR, <what> NO. <n> <tail>" with the number in `width` columns.
void numbered_error(std::string_view what, int32_t n, int width, std::string_view tail,
                    int32_t lpu) {
  fio::Rec r;
  r.A("*** ERROR, ").A(what).A(" NO. ").I(n, width).A(tail);
  error_line(lpu, r.str());
}

// A list error: its message, one error, the rest of the list passed over, the trace.
void list_failure(const char* routine, int32_t label, int32_t lpu, int32_t& ierr) {
  // The error is counted before the trace is written, so the trace shows the new status.
  --ierr;
  FREAD_SKIP_CARDS(0);
  TRACE_ERROR_RETURN(std::string_view(routine), label, lpu, ierr);
}
// A direction or frequency list given a second time: passed over with its message.
void list_given_twice(std::string_view message, const char* routine, int32_t lpu,
                      int32_t& ierr) {
  // The list's flag is not changed, so the state left by the first list stands.
  FREAD_SKIP_CARDS(0);
  error_line(lpu, message);
  --ierr;
  TRACE_ERROR_RETURN(std::string_view(routine), 8200, lpu, ierr);
}

// One numbered list (directions or frequencies) of the second scan: each card gives a number
// 1..n and a value, stored (converted by `convert`) at values[number - 1]. Numbers outside the
// range or given twice end the list; at the end every number not read and every value not
// above its predecessor costs one error. `flag` becomes 1, or -1 after an error.
// The next card of a numbered list: its number and value. False at the end of the list, and
// after a card that cannot be decoded, which costs one error and ends the list (`failed`).
bool next_list_card(int32_t& number, float& value, bool& failed, int32_t& ierr) {
  // Tells the two false results apart: at the normal end of a list it stays false, after an
  // unreadable card it becomes true.
  failed = false;
  if (!next_data_card()) return false;
  number = 0;
  value = 0.0f;
  FREAD_INT1(number);
  FREAD_REAL1(value);
  if (FREAD_STATUS() == 0) return true;
  --ierr;
  FREAD_SKIP_CARDS(0);
  failed = true;
  return false;
}

template <class Convert>
void read_numbered_list(std::string_view what, float* values, int32_t* seen, int32_t n,
                        int32_t& flag, Convert convert, float& low, float& high,
                        const char* routine, bool echo, int32_t lpu, int32_t& ierr) {
  // Marked as failed from the start, so each early return below leaves -1 without further care.
  flag = -1;
  // The work array is shared with the other lists and the tables, so marks left by them must go
  // first.
  std::fill_n(seen, std::max(n, 0), 0);
  int32_t number = 0;
  float value = 0.0f;
  bool failed = false;
  while (next_list_card(number, value, failed, ierr)) {
    const float v = convert(value);
    // Must precede the use of number as an index into seen and values.
    if (number < 1 || number > n) {
      numbered_error(what, number, 10, " IS OUTSIDE ALLOWABLE RANGE", lpu);
      return list_failure(routine, 8210, lpu, ierr);
    }
    // A repeated number ends the list before its value can replace the earlier one.
    if (seen[number - 1] != 0) {
      numbered_error(what, number, 10, " HAS BEEN READ BEFORE", lpu);
      return list_failure(routine, 8220, lpu, ierr);
    }
    seen[number - 1] = 1;
    // The number decides the place, so the cards may come in any order.
    values[number - 1] = v;
    // The caller sets the starting values of low and high; this function only narrows or widens
    // from there.
    low = std::min(low, v);
    high = std::max(high, v);
    if (echo) {
      fio::Rec r;
      r.X(5).I(number, 4).X(4).F(value, 20, 3);
      fio::write_record(lpu, r.str());
    }
  }
  // The unreadable card has already cost its error, and reporting the numbers that did not get
  // read would add a flood of others.
  if (failed) return;
  flag = 1;
  for (int32_t i = 1; i <= n; ++i) {
    if (seen[i - 1] != 0) continue;
    numbered_error(what, i, 3, " HAS NOT BEEN READ", lpu);
    --ierr;
    flag = -1;
  }
  // With a number missing, its place in values was not filled and a comparison with it would mean
  // nothing.
  if (flag != 1) return;
  // Compares number i with number i + 1; equal values are refused too. With 0, 90, 90 degrees the
  // message names number 2.
  for (int32_t i = 1; i < n; ++i) {
    if (values[i] > values[i - 1]) continue;
    fio::Rec r;
    r.A("*** ERROR, ").A(what).A(" NO. ").I(i, 2).A(" IS GREATER THAN ").A("OR EQUAL TO NEXT ")
        .A(what);
    error_line(lpu, r.str());
    --ierr;
    flag = -1;
  }
}

// The values of a list in the first scan: their smallest and largest (the numbers are not
// checked there). A card that cannot be decoded ends the list with one error.
template <class Convert>
void scan_list_range(Convert convert, float& low, float& high, int32_t& ierr) {
  // The number is decoded since it stands first on the card, but only the value is used.
  int32_t number = 0;
  float value = 0.0f;
  bool failed = false;
  while (next_list_card(number, value, failed, ierr)) {
    const float v = convert(value);
    low = std::min(low, v);
    high = std::max(high, v);
  }
}

}  // namespace

// ---- Direction and frequency lists ------------------------------------------------------------

void RETRDR(int32_t isym, float* dirs, int32_t* int_work, int32_t ndir, int32_t& dirs_read,
            int32_t kind, float& first, float& last, float& closing, int32_t pass,
            int32_t print_level, int32_t lpu, int32_t& ierr) {
  const auto radians = [](float deg) { return DEG_TO_RAD(deg); };
  // Starting values outside the range of directions in radians, so the first card replaces both.
  // An empty list leaves a span of -20000 and gets no closing direction.
  first = 10000.0f;
  last = -10000.0f;
  if (pass == 1) {
    scan_list_range(radians, first, last, ierr);
  } else {
    if (print_level >= 2)
      list_header("Wave directions", "Wave directions relative to vessel for which", kind,
                  "Direction             direction", "no.                   (deg)", lpu);
    // A nonzero flag returns before dirs and int_work are used, which lets read_table_sub_groups()
    // pass null pointers for a refused list.
    if (dirs_read != 0) {
      return list_given_twice("*** ERROR, TRANSFER FUNCTION DIRECTIONS HAVE BEEN READ PREVIOUSLY",
                              "RETRDR", lpu, ierr);
    }
    read_numbered_list("DIRECTION", dirs, int_work, ndir, dirs_read, radians, first, last,
                       "RETRDR", print_level >= 2, lpu, ierr);
  }
  // Equal to last means that no direction was added; the caller tests closing > last.
  closing = last;
  // Directions 0 to 330 degrees span 5.76 rad and leave a gap of 0.52 rad, so 360 degrees is
  // added. A list from 10 to 340 gets 370. A list from 0 to 300 spans 5.24 rad and stays as it is.
  if (isym == 0 && last - first >= kClosingSpan && (first + kTwoPi) - last > kClosingGap) {
    closing = first + kTwoPi;
    // Written one place beyond the list, so dirs needs room for ndir + 1 values with unsymmetric
    // input.
    if (pass == 2) dirs[ndir] = closing;
  }
  // After a complete list the ends are taken by position. A list that failed keeps the smallest
  // and largest value read, since its places may not be filled.
  if (pass == 2 && dirs_read == 1 && ndir >= 1) {
    first = dirs[0];
    last = dirs[ndir - 1];
    if (isym != 0) closing = last;
  }
}

void RETRFR(float* freqs, int32_t* int_work, int32_t nfre, int32_t& freqs_read, int32_t kind,
            int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr) {
  // The number of frequencies is known from the control card, so the first scan needs nothing from
  // this list.
  if (pass == 1) {
    FREAD_SKIP_CARDS(0);
    return;
  }
  if (print_level >= 2)
    list_header("Wave frequencies", "Wave frequencies for which", kind,
                "frequency             frequency", "no.                   (rad/T)", lpu);
  if (freqs_read != 0) {
    return list_given_twice("*** ERROR, TRANSFER FUNCTION FREQUENCIES HAVE BEEN READ PREVIOUSLY",
                            "RETRFR", lpu, ierr);
  }
  // Required by the list reader; the range of the frequencies is not used.
  float low = 0.0f, high = 0.0f;
  // Frequencies are stored as read, in rad per unit of time, with no conversion.
  read_numbered_list("FREQUENCY", freqs, int_work, nfre, freqs_read, [](float v) { return v; },
                     low, high, "RETRFR", print_level >= 2, lpu, ierr);
}

// ---- One table ------------------------------------------------------------------------------

void RETRDF(float* table, int32_t* int_work, int32_t ndir, int32_t ndr2, int32_t nfre,
            int32_t nfre2, int32_t modqtf, int32_t itypin, int32_t& table_read, int32_t kind,
            int32_t dof, int32_t closing, int32_t pass, int32_t print_level, int32_t lpu,
            int32_t& ierr) {
  // The size of a table follows from the counts alone, so its cards need no decoding in the first
  // scan.
  if (pass == 1) {
    FREAD_SKIP_CARDS(0);
    return;
  }
  const bool pairs = kind == kQuadraticTransfer;
  const bool complex = complex_kind(kind);
  const bool echo = print_level >= 2;
  // With a closing direction ndir already includes it, but the cards give one fewer: 12 when ndir
  // is 13.
  const int32_t given = closing != 0 ? ndir - 1 : ndir;
  if (echo) {
    const KindText& t = kKindText[kind - 1];
    std::string title(t.title);
    title += t.names[dof - 1];
    WRITE_BLANK_LINES(2, lpu);
    text_line(title, lpu);
    text_line(std::string(title.size(), '-'), lpu);
    WRITE_BLANK_LINES(1, lpu);
    std::string columns = pairs ? "IDIR1 IDIR2 IFRE1 IFRE2       " : "IDIR  IFRE         ";
    // The clamp keeps the heading lookup within its three entries whatever code is passed.
    columns += complex ? kValueHeading[std::clamp(itypin, 1, 3) - 1] : "Coeff.";
    text_line(columns, lpu);
    WRITE_BLANK_LINES(1, lpu);
  }
  // The reading loop tests the same flag first; this guards other callers against overwriting a
  // table.
  if (table_read != 0) {
    FREAD_SKIP_CARDS(0);
    --ierr;
    TRACE_ERROR_RETURN("RETRDF", 8200, lpu, ierr);
    return;
  }
  // Stays -1 on the early returns below; becomes 1 once all cards are read and falls back to -1 if
  // an entry is missing.
  table_read = -1;
  // Pairs are stored once for both orders. With 4 and 4 directions and 3 and 3 frequencies this is
  // 4 * 5 * 3 * 4 / 4 = 60, that is 10 direction pairs by 6 frequency pairs. With a second count
  // of 1 the factor 2 cancels and leaves a plain list.
  const int64_t entries = pairs ? int64_t{ndir} * (ndr2 + 1) * nfre * (nfre2 + 1) / 4
                                : int64_t{ndir} * nfre;
  std::fill_n(int_work, entries, 0);
  // A rotation table of the motion transfer functions: its first amplitude that looks like
  // degrees is warned about, once.
  const bool rotation = kind == kMotionTransfer && dof >= 4;
  bool warned = false;
  while (next_data_card()) {
    // The second indices stay 1 for tables without pairs, where the control card leaves the second
    // counts at 1, so the range tests below serve both forms.
    int32_t d1 = 0, d2 = 1, f1 = 0, f2 = 1;
    float a = 0.0f, b = 0.0f;
    // The indices and the value of an entry: a card that ends before them is no entry.
    const FreadValuesRequired whole_entry = values_required(WholeCard::kTransferEntry);
    if (pairs) {
      FREAD_INT4(d1, d2, f1, f2);
    } else {
      FREAD_INT2(d1, f1);
    }
    if (complex) {
      FREAD_REAL2(a, b);
    } else {
      FREAD_REAL1(a);
    }
    fread_values_end();
    // One error and no trace here; the flag stays -1.
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return;
    }
    // Tested against given and not ndir, so a card cannot supply the closing direction itself.
    if (d1 < 1 || d1 > given || d2 < 1 || d2 > ndr2) {
      // Prints the first index when that is the wrong one, otherwise the second.
      numbered_error("DIRECTION", d1 < 1 || d1 > given ? d1 : d2, 10,
                     " IS OUTSIDE ALLOWABLE RANGE", lpu);
      return list_failure("RETRDF", 8210, lpu, ierr);
    }
    if (f1 < 1 || f1 > nfre || f2 < 1 || f2 > nfre2) {
      numbered_error("FREQUENCY", f1 < 1 || f1 > nfre ? f1 : f2, 10,
                     " IS OUTSIDE ALLOWABLE RANGE", lpu);
      return list_failure("RETRDF", 8220, lpu, ierr);
    }
    if (echo) {
      fio::Rec r;
      r.X(5).I(d1, 4).X(2);
      if (pairs) r.I(d2, 4).X(2);
      r.I(f1, 4).X(2);
      if (pairs) r.I(f2, 4).X(2);
      r.X(8).E(a, 10, 4);
      if (complex) r.X(2).E(b, 10, 4);
      fio::write_record(lpu, r.str());
    }
    // Entry number from 1. Without pairs the directions of one frequency stand together, and ndir
    // as the stride includes a closing direction: with ndir 13, frequency 2 and direction 3 give
    // 16.
    const int64_t p = pairs ? PACKED_INDEX(d1, d2, f1, f2, ndr2, nfre, nfre2)
                            : int64_t{f1 - 1} * ndir + d1;
    // The range test on p comes first, so that int_work is not read outside the marks cleared
    // above.
    if (p < 1 || p > entries || int_work[p - 1] != 0) {
      fio::Rec r;
      if (pairs) {
        r.A("*** ERROR, DIRECTIONS NO. ").I(d1, 3).X(1).I(d2, 3).A(" FREQUENCIES NO. ").I(f1, 3)
            .X(1).I(f2, 3).A(" HAS BEEN READ BEFORE");
      } else {
        r.A("*** ERROR, DIRECTION NO. ").I(d1, 3).A(" FREQUENCY NO. ").I(f1, 3)
            .A(" HAS BEEN READ BEFORE");
      }
      error_line(lpu, r.str());
      return list_failure("RETRDF", 8230, lpu, ierr);
    }
    int_work[p - 1] = 1;
    if (!complex) {
      table[p - 1] = a;
      continue;
    }
    // A sign of -1 stores the complex conjugate; it affects the imaginary part alone.
    const float s = pairs ? static_cast<float>(PACKED_SIGN(modqtf, d1, d2, f1, f2, ndr2, nfre2))
                          : 1.0f;
    float re = a, im = s * b;
    // Amplitude and phase become real and imaginary parts, so the stored table has one form
    // whatever the input format. Amplitude 2 with phase 90 degrees gives 0 and 2.
    if (itypin == 2 || itypin == 3) {
      const float phase = itypin == 2 ? DEG_TO_RAD(b) : b;
      re = a * std::cos(phase);
      im = s * a * std::sin(phase);
    }
    // Entry p takes two words: entry 16 goes to table[30] and table[31].
    table[2 * (p - 1)] = re;
    table[2 * (p - 1) + 1] = im;
    // Taken from the stored parts, so it holds for all three input formats. The value is kept as
    // read; a warning does not lower ierr.
    if (rotation && !warned && std::hypot(re, im) > kDegreesLikeRotation) {
      warned = true;
      count_reading_warning();
      fio::write_record(lpu, "");
      fio::Rec r;
      r.A(" *** WARNING *** THE ").A(kDofNames[dof - 1]).A(" MOTION TRANSFER FUNCTION IS")
          .E(std::hypot(re, im), 11, 4).A(" RAD PER UNIT WAVE AMPLITUDE:");
      fio::write_record(lpu, r.str());
      fio::write_record(lpu, "     ROTATIONS ARE READ IN RADIANS, NOT DEGREES");
      fio::write_record(lpu, "     " + fread_location());
    }
  }

  // Completion: each stored entry once, pairs in their stored order.
  table_read = 1;
  if (pairs) {
    // A second count of 1 means no second index, so its loop runs over the single value 1.
    // Otherwise the inner index starts at the outer one, which visits each unordered pair once.
    const int32_t d2_top = ndr2 == 1 ? 1 : ndir;
    const int32_t f2_top = nfre2 == 1 ? 1 : nfre;
    for (int32_t i = 1; i <= ndir; ++i)
      for (int32_t j = ndr2 == 1 ? 1 : i; j <= d2_top; ++j)
        for (int32_t m = 1; m <= nfre; ++m)
          for (int32_t n = nfre2 == 1 ? 1 : m; n <= f2_top; ++n) {
            if (int_work[PACKED_INDEX(i, j, m, n, ndr2, nfre, nfre2) - 1] != 0) continue;
            fio::Rec r;
            r.A("*** ERROR, DIRECTION 1 NO. ").I(i, 3).A(" DIRECTION 2 NO. ").I(j, 3);
            error_line(lpu, r.str());
            r.clear().A("            FREQUENCY 1 NO. ").I(m, 3).A(" FREQUENCY 2 NO. ").I(n, 3);
            fio::write_record(lpu, r.str());
            fio::write_record(lpu, "     HAS NOT BEEN READ");
            // Each missing entry costs its own error, so one run reports them all.
            --ierr;
            table_read = -1;
          }
  } else {
    // Runs over the directions the cards can give; the closing one is filled below and must not be
    // reported as missing.
    for (int32_t f = 1; f <= nfre; ++f)
      for (int32_t d = 1; d <= given; ++d) {
        if (int_work[int64_t{f - 1} * ndir + d - 1] != 0) continue;
        fio::Rec r;
        r.A("*** ERROR, DIRECTION NO. ").I(d, 3).A(" FREQUENCY NO. ").I(f, 3)
            .A(" HAS NOT BEEN READ");
        error_line(lpu, r.str());
        --ierr;
        table_read = -1;
      }
  }
  if (closing == 0) return;
  const int64_t w = complex ? 2 : 1;
  // Copies direction 1 to the last place at each frequency. With ndir 13 and complex values, the
  // second frequency copies words 26 and 27 to 50 and 51, counted from 0.
  for (int64_t f = 0; f < nfre; ++f)
    for (int64_t c = 0; c < w; ++c) table[(f * ndir + ndir - 1) * w + c] = table[f * ndir * w + c];
}

// Multiplies each complex value by i * omega, the time derivative of a harmonic with time factor
// exp(i omega t). With omega 0.5, the velocity 2 + 3i gives -1.5 + 1i.
void DIFFERENTIATE_TRANSFER_FUNCTION(int32_t ndirx, int32_t nfre, const float* freqs,
                                     const float* velocity, float* acceleration) {
  for (int64_t f = 0; f < nfre; ++f) {
    const float omega = freqs[f];
    for (int64_t d = 0; d < ndirx; ++d) {
      const int64_t p = 2 * (f * ndirx + d);
      // Both parts are read before either is written, so the result may replace the velocities in
      // the same table.
      const float re = velocity[p], im = velocity[p + 1];
      acceleration[p] = -omega * im;
      acceleration[p + 1] = omega * re;
    }
  }
}

// ---- The sub-group loop ---------------------------------------------------------------------

namespace sysfil {

// Words one table takes in the block, counted with the widened numbers ndirx and ndr2x. For pairs
// the two words per entry turn the division by 4 into one by 2: counts 4, 4, 3, 3 give 120 words
// for 60 entries.
int64_t TableGroup::table_words() const {
  const int64_t w = complex_kind(kind) ? 2 : 1;
  if (kind == kQuadraticTransfer)
    return int64_t{ndirx} * (ndr2x + 1) * nfre * (nfre2 + 1) / 2;
  return w * nfre * ndirx;
}

// Number of marks a table needs in int_work. It counts directions as read and not as widened,
// because the marks follow the cards.
void TableGroup::count_entries() {
  entries = kind == kQuadraticTransfer ? int64_t{ndir} * (ndr2 + 1) * nfre * (nfre2 + 1) / 4
                                       : int64_t{ndir} * nfre;
}

namespace {

// A table before the directions, or given twice: the message, the errors and the rest of the
// group passed over.
bool end_group(TableGroup& g, std::string_view message, int32_t errors, int32_t label,
               int32_t blank_lines) {
  // Returns false in all cases, so a caller can report and leave in one statement. A label of 0
  // leaves the trace out.
  error_line(g.lpu, message, blank_lines);
  g.ierr -= errors;
  pass_over_group();
  if (label != 0) TRACE_ERROR_RETURN(std::string_view(g.routine), label, g.lpu, g.ierr);
  return false;
}

}  // namespace

// Reads sub-groups until an identifier that is not its own. The block is laid out as lead words,
// frequencies, directions, then the tables in the order they are given. False means the caller
// should not go on checking the group.
bool read_table_sub_groups(TableGroup& g) {
  // Storage is touched only when this holds; otherwise null pointers go down to the readers.
  const bool second = g.pass == 2 && !g.skip;
  for (;;) {
    char ident[12];
    int32_t code = 0;
    const SubGroupLookup found =
        next_sub_group(g.ids, ident, code, g.pass, g.print_level, g.ibatch, g.term_out, g.lpu,
                       g.ierr);
    if (found == SubGroupLookup::kEndOfFile) {
      g.ierr = -999;
      TRACE_ERROR_RETURN(std::string_view(g.routine), 950, g.lpu, g.ierr);
      return false;
    }
    // The normal end: this identifier belongs to whoever reads next.
    if (found == SubGroupLookup::kNotInTable) return true;
    // Code 1 is the direction list, 2 the frequency list, and 3 onwards the tables, so the last
    // valid code is ntables + 2.
    if (code < 1 || code > g.ntables + 2) {
      g.ierr = -999;
      TRACE_ERROR_RETURN(std::string_view(g.routine), 990, g.lpu, g.ierr);
      return false;
    }
    if (g.skip) {
      FREAD_SKIP_CARDS(0);
      continue;
    }
    float* block = g.block.data();
    const int64_t room = static_cast<int64_t>(g.block.size());
    if (code == 1) {
      float first = 0, last = 0, closing = 0;
      // Word numbers from 1. With 3 lead words and 20 frequencies, the frequencies take words 4 to
      // 23 and the directions start at 24. The place does not depend on which list comes first, as
      // the frequency count is known from the control card.
      const int32_t at = g.lead_words + g.nfre + 1;
      if (second && g.dirs_read != 0) {
        // A second list is refused; the directions read before stand.
        RETRDR(g.isym, nullptr, nullptr, g.ndir, g.dirs_read, g.kind, first, last, closing,
               g.pass, g.print_level, g.lpu, g.ierr);
        // Up to ten errors are collected so that one run shows them together; beyond that, or at
        // -999, the reading stops.
        if (g.ierr < -10) return false;
        continue;
      }
      g.closing = 0;
      // Room for the list and, for unsymmetric input, a closing direction.
      if (second && (!fits(at, int64_t{g.ndir} + (g.isym == 0 ? 1 : 0), room, g.lpu, g.ierr) ||
                     !fits(1, g.ndir, static_cast<int64_t>(g.int_work.size()), g.lpu, g.ierr))) {
        pass_over_group();
        return false;
      }
      RETRDR(g.isym, second ? block + (at - 1) : nullptr, g.int_work.data(), g.ndir, g.dirs_read,
             g.kind, first, last, closing, g.pass, g.print_level, g.lpu, g.ierr);
      // The closing direction becomes part of the table size: one more direction and one more
      // entry per frequency. Quadratic tables are left without one.
      if (g.kind != kQuadraticTransfer && closing > last) {
        ++g.ndir;
        g.entries += g.nfre;
        g.closing = -1;
      }
      if (g.ierr < -10) return false;
      if (g.kind == kQuadraticTransfer) {
        g.ndirx = g.ndir;
      } else {
        int32_t status = 0;
        // Finds from the range and the symmetry how many directions the tables will have after
        // widening. If that fails, the number read is used, so that the sizes below stay defined.
        SYMCOD(first, last, g.symmetry, g.ndir, g.ndirx, g.lpu, status);
        if (status != 0) {
          --g.ierr;
          g.ndirx = g.ndir;
          if (g.ierr < -10) return false;
        }
      }
      // Restarts the block size, and ndirx enters every table size. The directions must therefore
      // come before the tables.
      g.block_size = g.lead_words + g.nfre + g.ndirx;
      // A second direction count equal to the first is widened with it; otherwise it is kept.
      g.ndr2x = g.ndr2 == g.ndir ? g.ndirx : g.ndr2;
    } else if (code == 2) {
      const int32_t at = g.lead_words + 1;
      if (second && (!fits(at, g.nfre, room, g.lpu, g.ierr) ||
                     !fits(1, g.nfre, static_cast<int64_t>(g.int_work.size()), g.lpu, g.ierr))) {
        pass_over_group();
        return false;
      }
      RETRFR(second ? block + (at - 1) : nullptr, g.int_work.data(), g.nfre, g.freqs_read,
             g.kind, g.pass, g.print_level, g.lpu, g.ierr);
      if (g.ierr < -10) return false;
    } else {
      // Table number from 1, which is also the degree of freedom.
      const int32_t k = code - 2;
      // Each of the first three tables reserves an equally large one for its acceleration: 520
      // words for 20 frequencies and 13 directions. The sum is kept apart and added after the last
      // table, so it does not shift the tables.
      if (g.kind == kDiffractedWave && k <= 3) g.acceleration_words += 2 * int64_t{g.nfre} * g.ndirx;
      if (second) {
        // Without the directions neither the start of the tables nor their size is known.
        if (g.dirs_read == 0) {
          g.group_flag = -1;
          return end_group(g, "*** ERROR, DIRECTIONS MUST BE READ BEFORE TRANSFER FUNCTIONS", 1,
                           0, 2);
        }
        // Costs two errors and ends the whole group, not just this table.
        if (g.flags[k - 1] != 0) return end_group(g, g.twice_message, 2, 8300, 1);
        if (!fits(int64_t{g.block_size} + 1, g.table_words(), room, g.lpu, g.ierr) ||
            !fits(1, g.entries, static_cast<int64_t>(g.int_work.size()), g.lpu, g.ierr)) {
          pass_over_group();
          return false;
        }
        // Word number from 1 of the table's start, stored before the reading and kept even if the
        // table then fails.
        g.pointers[k - 1] = g.block_size + 1;
      }
      // Mode 3, sum frequencies with ringing, packs its pairs as mode 2 does.
      RETRDF(second ? block + g.block_size : nullptr, g.int_work.data(), g.ndir, g.ndr2, g.nfre,
             g.nfre2, g.modqtf == 3 ? 2 : g.modqtf, g.itypin, g.flags[k - 1], g.kind, k,
             g.closing, g.pass, g.print_level, g.lpu, g.ierr);
      if (g.ierr < -10) return false;
      // Advances by the widened size even though fewer directions were read, which leaves each
      // table the room it needs when it is expanded later.
      g.block_size = static_cast<int32_t>(g.block_size + g.table_words());
    }
  }
}

// Final check after the sub-groups. The group flag becomes the number of tables given, or -1 when
// the tables, the directions or the frequencies are missing altogether.
void check_table_group(TableGroup& g, const char* no_table_message) {
  int32_t sum = 0;
  // A table that failed has -1 and counts as given, since its errors have been reported already.
  for (int32_t k = 0; k < g.ntables; ++k) sum += std::abs(g.flags[k]);
  g.group_flag = sum;
  if (sum == 0) {
    error_line(g.lpu, no_table_message, 2);
    --g.ierr;
    g.group_flag = -1;
  }
  // Zero means that no list was given; a list that failed has -1 and is not reported a second
  // time.
  if (g.dirs_read == 0) {
    error_line(g.lpu, "*** ERROR , NO DIRECTIONS HAVE BEEN READ", 2);
    --g.ierr;
    g.group_flag = -1;
  }
  if (g.freqs_read == 0) {
    error_line(g.lpu, "*** ERROR , NO FREQUENCIES HAVE BEEN READ", 2);
    --g.ierr;
    g.group_flag = -1;
  }
}

}  // namespace sysfil

// ---- The group --------------------------------------------------------------------------------

namespace {

// One call of RETRAN. The references are the caller's variables, which read() clears first and
// fills from the TableGroup at the end.
struct TransferGroupRead {
  std::span<float> block;
  int32_t* text;
  int32_t& ndirx;
  int32_t& ndr2x;
  int32_t& nfre;
  int32_t& nfre2;
  int32_t& modqtf;
  int32_t* pointers;
  int32_t& point_number;
  int32_t& block_size;
  int32_t* flags;
  int32_t kind;
  std::span<int32_t> int_work;
  int32_t& entries;
  // Work space for widening the directions; a null pointer is passed on when it is shorter than
  // ndirx.
  std::span<float> dir_work;
  int32_t& ndirx_copy;
  std::span<float> columns;
  int32_t& ncol;
  int32_t pass;
  // With 1 the tables keep the directions that were read; other values let symmetric input be
  // widened.
  int32_t module;
  int32_t& isym;
  bool skip;
  int32_t print_level;
  int32_t term_switch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  bool echo() const { return print_level >= 2; }
  bool second() const { return pass == 2; }
  // The three reals of the point card stand ahead of the frequencies for kind 6.
  int32_t lead_words() const { return kind == kDiffractedWave ? 3 : 0; }

  void trace(int32_t label) const { TRACE_ERROR_RETURN("RETRAN", label, lpu, ierr); }

  // The control card (with the column cards of the ringing mode), then the cards up to the
  // first sub-group identifier passed over. False when the reader must return.
  bool control_card(TableGroup& g) {
    // The second counts and the mode keep 1 for the kinds whose card does not give them, which
    // makes the formulas for pairs harmless there.
    int32_t ndir = 0, ndr2 = 1, nf = 0, nf2 = 1, mode = 1, sym = 0, itypin = 0;
    FREAD_NEXT_CARD();
    switch (kind) {
      case kQuadraticTransfer:
        FREAD_INT6(ndir, ndr2, nf, nf2, mode, sym);
        // The format code is needed to convert values, which the second scan alone does.
        if (second()) FREAD_INT1(itypin);
        break;
      case kDiffractedWave:
        FREAD_INT2(ndir, nf);
        if (second()) FREAD_INT1(itypin);
        break;
      case kDriftForceCoefficients:
        FREAD_INT3(ndir, nf, sym);
        break;
      default:
        FREAD_INT3(ndir, nf, sym);
        if (second()) FREAD_INT1(itypin);
    }
    // Returns true after an error too, so that the sub-groups that follow are still taken from the
    // file.
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return true;
    }
    g.ndir = ndir;
    g.ndr2 = ndr2;
    g.nfre = nfre = nf;
    g.nfre2 = nfre2 = nf2;
    g.modqtf = modqtf = mode;
    g.isym = isym = sym;
    // Drift coefficients are real numbers, so no format code applies.
    g.itypin = kind == kDriftForceCoefficients ? 0 : itypin;
    // Needs the four counts just set; the marks for a closing direction are added when the
    // directions are read.
    g.count_entries();
    const bool ok = second() ? check_second(g) : check_first(g);
    if (!ok) {
      FREAD_SKIP_CARDS(0);
      return true;
    }
    if (kind == kQuadraticTransfer && mode == 3) {
      // The column count is read in both scans so that the caller can size the column array; the
      // column cards themselves are decoded in the second.
      if (!read_column_count()) return true;
      if (second() && !read_columns()) return false;
    }
    FREAD_SKIP_CARDS(0);
    return true;
  }

  // Counts too large for the work space's 32-bit sizes are refused with the counts.
  bool sizes_fit(const TableGroup& g, bool& failed) const {
    // An upper bound: two words per value, one extra direction, full pairs and all tables of the
    // kind. 36 and 36 directions with 50 and 50 frequencies give 39,960,000, below the limit of
    // 536,870,911. The first factor is 64 bits wide, so the product is too.
    const int64_t words = 2 * int64_t{std::max(g.ndir + 1, 1)} * std::max(g.ndr2, 1) *
                          std::max(g.nfre, 1) * std::max(g.nfre2, 1) * kKindText[kind - 1].tables;
    if (words <= INT32_MAX / 4) return true;
    // The caller takes the error off ierr; this method just sets the flag.
    failed = true;
    error_line(lpu, "*** ERROR, THE TABLES OF THESE COUNTS EXCEED THE WORK SPACE");
    return false;
  }

  // Stops at the first wrong count with one error, whereas check_second() goes on to show the
  // others.
  bool check_first(TableGroup& g) {
    struct Check {
      bool ok;
      const char* description;
      const char* name;
      int32_t value;
    };
    const bool pairs = kind == kQuadraticTransfer;
    // The order is the order of reporting. Counts that a kind does not have on its card pass
    // automatically.
    const Check checks[5] = {
        {kind == kDiffractedWave || (g.isym >= 0 && g.isym <= 2), "SYMMETRY CODE", "ISYM", g.isym},
        {g.ndir >= 1, "NUMBER OF DIRECTIONS", "NDR1", g.ndir},
        {g.nfre >= 1, "NUMBER OF FREQUENCIES", "NFRE1", g.nfre},
        {!pairs || g.ndr2 >= 1, "NUMBER OF DIRECTIONS", "NDR2", g.ndr2},
        {!pairs || g.nfre2 >= 1, "NUMBER OF FREQUENCIES", "NFRE2", g.nfre2},
    };
    for (int i = 0; i < 5; ++i) {
      if (checks[i].ok) continue;
      --ierr;
      WRITE_BLANK_LINES(i == 0 ? 2 : 1, lpu);
      ECHO_INT_PARAM(FCStr(std::string_view(checks[i].description)), FCStr(std::string_view(checks[i].name)), checks[i].value, 1,
                     " ", lpu);
      return false;
    }
    bool failed = false;
    if (!sizes_fit(g, failed)) --ierr;
    return !failed;
  }

  bool check_second(TableGroup& g) {
    const bool pairs = kind == kQuadraticTransfer;
    bool failed = false;
    // Echoed when it failed, after a failure on the card, or at print level 2.
    auto item = [&](bool ok, const char* description, const char* name, int32_t value,
                    FCStr option, int32_t blank_lines = 0) {
      if (!ok) {
        failed = true;
        --ierr;
      }
      if (!ok || failed || echo()) {
        WRITE_BLANK_LINES(blank_lines, lpu);
        ECHO_INT_PARAM(FCStr(std::string_view(description)), FCStr(std::string_view(name)), value, failed ? 1 : 0, option, lpu);
      }
    };
    if (kind != kDiffractedWave) {
      // Quadratic tables must be unsymmetric, since they are not widened.
      item(g.isym >= 0 && g.isym <= 2 && (!pairs || g.isym == 0), "SYMMETRY CODE", "ISYM",
           g.isym, option_text(kSymmetryText, 3, g.isym), 2);
      if (failed) return false;
    }
    item(g.ndir >= 1, "NUMBER OF DIRECTIONS ON SYSFIL", "NDIR", g.ndir, " ",
         kind == kDiffractedWave ? 2 : 0);
    // The second direction count is either 1, for no second index, or equal to the first; the
    // packing of pairs has no form for anything between.
    if (pairs)
      item(g.ndr2 == 1 || g.ndr2 == g.ndir, "NUMBER OF DIRECTIONS 2 ON SYSFIL", "NDIR", g.ndr2,
           " ");
    item(g.nfre >= 1, "NUMBER OF FREQUENCIES", "NFOFRE", g.nfre, " ");
    if (pairs) {
      item(g.nfre2 == 1 || g.nfre2 == g.nfre, "NUMBER OF FREQUENCIES 2", "NFOFRE", g.nfre2, " ");
      item(g.modqtf >= 1 && g.modqtf <= 3, "Mode for transfer functions", "MODQTF", g.modqtf,
           option_text(kModeText, 3, g.modqtf - 1));
    }
    if (kind != kDriftForceCoefficients)
      item(g.itypin >= 1 && g.itypin <= 3, "INPUT FORMAT CODE", "ITYPIN", g.itypin,
           option_text(kFormatText, 3, g.itypin - 1));
    // Skipped after a failure, as the counts may then make no sense.
    if (!failed && !sizes_fit(g, failed)) --ierr;
    return !failed;
  }

  // NCOL of the ringing mode, on a card of its own: at least 1 in both scans (a count below 1
  // would let the first column card take the next identifier, or shrink the column array).
  bool read_column_count() {
    FREAD_NEXT_CARD();
    int32_t n = 0;
    FREAD_INT1(n);
    if (FREAD_STATUS() != 0) {
      --ierr;
      // The count tells the two failures apart: -1 for a card that cannot be decoded, 0 for a
      // number below 1.
      ncol = -1;
      FREAD_SKIP_CARDS(0);
      return false;
    }
    const bool ok = n >= 1;
    if (!ok) --ierr;
    if (!ok || echo())
      ECHO_INT_PARAM(FCStr("NUMBER OF COLUMNS (ringing)"), FCStr("NCOL"), n, ok ? 0 : 1, " ",
                     lpu);
    if (!ok) {
      ncol = 0;
      FREAD_SKIP_CARDS(0);
      return false;
    }
    ncol = n;
    return true;
  }

  // The column cards of the ringing mode: X, Y, radius and draft [L] of each column.
  bool read_columns() {
    // Four reals per column, tested before the first is stored. False here makes read() return at
    // once, without checking sub-groups or copying results.
    if (!fits(1, 4 * int64_t{ncol}, static_cast<int64_t>(columns.size()), lpu, ierr)) {
      ncol = -1;
      pass_over_group();
      return false;
    }
    WRITE_BLANK_LINES(1, lpu);
    text_line("Column data", lpu);
    WRITE_BLANK_LINES(1, lpu);
    text_line("      X-pos       Y-pos       Radius      Draft", lpu);
    WRITE_BLANK_LINES(1, lpu);
    for (int32_t i = 1; i <= ncol; ++i) {
      // Column i starts at 4 * (i - 1): column 3 takes columns[8] to columns[11].
      float* c = columns.data() + 4 * (i - 1);
      FREAD_NEXT_CARD();
      FREAD_REAL4(c[0], c[1], c[2], c[3]);
      if (FREAD_STATUS() != 0) {
        ncol = -1;
        --ierr;
        pass_over_group();
        trace(810);
        return false;
      }
      fio::Rec r;
      r.X(3).I(i, 3).F(c[0], 10, 2).F(c[1], 12, 2).F(c[2], 12, 2).F(c[3], 12, 2);
      fio::write_record(lpu, r.str());
    }
    return true;
  }

  // Kind 6: the point number and the three reals of the point card (block words 1-3).
  bool point_cards() {
    // Both scans must take the same two cards, or the control card would be read from the wrong
    // place. The first scan steps over them undecoded.
    FREAD_NEXT_CARD();
    if (!second()) {
      FREAD_NEXT_CARD();
      return true;
    }
    int32_t point = 0;
    FREAD_INT1(point);
    bool ok = FREAD_STATUS() == 0;
    if (ok) {
      point_number = point;
      FREAD_NEXT_CARD();
      float p[3] = {0, 0, 0};
      FREAD_REAL3(p[0], p[1], p[2]);
      // fits() is asked only after a clean decoding and is given ierr itself, so the decrement
      // below is kept for a card that could not be decoded.
      ok = FREAD_STATUS() == 0 && fits(1, 3, static_cast<int64_t>(block.size()), lpu, ierr);
      if (ok) std::copy_n(p, 3, block.data());
      else if (FREAD_STATUS() != 0) --ierr;
    } else {
      --ierr;
    }
    if (!ok) pass_over_group();
    return ok;
  }

  void read() {
    const KindText& kt = kKindText[kind - 1];
    // Cleared first, so that an early return or a group passed over leaves zeros and not results
    // of an earlier call.
    ndirx = ndr2x = nfre = nfre2 = block_size = entries = ndirx_copy = 0;
    modqtf = 1;
    isym = 0;
    if (kind == kQuadraticTransfer) ncol = 0;
    for (int k = 0; k < kKindText[kind - 1].tables; ++k) pointers[k] = 0;
    // The first scan works on these so that the caller's flags stay untouched for the second.
    // Entry 0 stands for the group and 1 to 6 for the tables.
    int32_t scratch_flags[7] = {};
    int32_t* table_flags = second() ? flags + 1 : scratch_flags + 1;
    int32_t& group_flag = second() ? flags[0] : scratch_flags[0];
    if (second() && !skip) {
      write_banner(lpu, 2, kt.header, 1);
      // A nonzero flag, also -1 from a failed reading, means the body has had this group.
      if (flags[0] != 0) {
        return refuse_repeated_group(
            "*** ERROR, FORCE TRANSFER FUNCTION PREVIOUSLY READ FOR THIS BODY", "RETRAN", 8200,
            lpu, ierr);
      }
      // Set before anything can fail; check_table_group() replaces it at the end.
      flags[0] = -1;
      if (echo()) write_header(lpu, kt.description, 48);
    }
    // The description is stored when the caller's text array is passed, which a first scan and a
    // skipped group do not do.
    if (!read_description(second() && !skip ? text : nullptr, echo() && !skip, "RETRAN",
                          second() ? 500 : 400, lpu, ierr))
      return;

    TableGroup g{kind,
                 kKindText[kind - 1].tables,
                 kKindIds[kind - 1],
                 "RETRAN",
                 "*** ERROR, ATTEMPT TO READ DEGREE OF FREEDOM TWICE",
                 0,
                 lead_words(),
                 pass,
                 skip,
                 print_level,
                 term_switch,
                 term_out,
                 lpu,
                 ierr,
                 second() ? block : std::span<float>(),
                 int_work,
                 pointers,
                 table_flags,
                 group_flag};
    // The cards and sub-groups are still taken from the file so that the next group is found, but
    // nothing is checked or returned.
    if (skip) {
      FREAD_SKIP_CARDS(0);
      read_table_sub_groups(g);
      return;
    }
    if (kind == kDiffractedWave && !point_cards()) return;
    if (!control_card(g)) return;
    // Symmetry 0 makes the direction count follow the list as read, so no room for widened tables
    // is set aside.
    g.symmetry = module == 1 ? 0 : g.isym;
    // The sizes found up to the failure are handed back all the same.
    if (!read_table_sub_groups(g)) {
      copy_results(g);
      return;
    }
    if (second()) {
      check_table_group(g, "*** ERROR , NO DEGREE OF FREEDOM HAS BEEN READ");
      // Widening needs a correct direction list and a count that really grows. Input without
      // symmetry has its closing direction already.
      if (g.isym != 0 && module != 1 && kind <= kDriftForceCoefficients && g.dirs_read == 1 &&
          g.ndirx != g.ndir) {
        // The kinds that are widened have no lead words, so their directions follow the
        // frequencies directly.
        const int32_t dir_at = g.nfre + 1;
        if (!expand_direction_tables(kind == kDriftForceCoefficients ? kRealSixTables
                                                                     : kComplexSixTables,
                                     g.isym, g.ndir, g.nfre, g.ndirx, g.ntables, pointers,
                                     block.data(), block.data() + (dir_at - 1),
                                     dir_work.size() >= static_cast<std::size_t>(g.ndirx)
                                         ? dir_work.data()
                                         : nullptr,
                                     "RETRAN", 1100, lpu, ierr))
          flags[0] = -1;
      }
    }
    // The room for accelerations goes behind the last table, after the widening has used the table
    // sizes.
    g.block_size = static_cast<int32_t>(g.block_size + g.acceleration_words);
    copy_results(g);
  }

  void copy_results(const TableGroup& g) {
    ndirx = ndirx_copy = g.ndirx;
    ndr2x = g.ndr2x;
    block_size = g.block_size;
    // The 64-bit count is cut off at the largest 32-bit value and cannot wrap to a negative size.
    entries = static_cast<int32_t>(std::min<int64_t>(g.entries, INT32_MAX));
  }
};

}  // namespace

void RETRAN(std::span<float> block, int32_t* text, int32_t& ndirx, int32_t& ndr2x, int32_t& nfre,
            int32_t& nfre2, int32_t& modqtf, int32_t* pointers, int32_t& point_number,
            int32_t& block_size, int32_t* flags, int32_t kind, std::span<int32_t> int_work,
            int32_t& entries, std::span<float> dir_work, int32_t& ndirx_copy,
            std::span<float> columns, int32_t& ncol, int32_t pass, int32_t module, int32_t& isym,
            int32_t skip, int32_t print_level, int32_t term_switch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  // Drift damping tables share the text table and the sub-group readers, but are not read through
  // this entry. The test also protects the kind - 1 lookups.
  if (kind < kWaveForceTransfer || kind > kDiffractedWave || kind == kDriftDampingTables) {
    ierr = -999;
    TRACE_ERROR_RETURN("RETRAN", 100, lpu, ierr);
    return;
  }
  // Filled by position, in the order the members are declared. An odd skip value means that the
  // group is passed over.
  TransferGroupRead r{block,   text,     ndirx,      ndr2x,   nfre,     nfre2,    modqtf,
                      pointers, point_number, block_size, flags, kind,   int_work, entries,
                      dir_work, ndirx_copy, columns,  ncol,    pass,     module,   isym,
                      (skip % 2) != 0, print_level, term_switch, term_out, lpu, ierr};
  r.read();
}

}  // namespace vork
