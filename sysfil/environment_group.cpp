// The environment group: its description lines, the dispatch of its conditions and the
// conditions in use; the regular wave conditions; and the steps every condition reader shares.
#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "dialogue/card_reader.h"
#include "core/array_utils.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/environment_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/sub_group_tables.h"

namespace vork {

namespace sysfil {

// Returns false in every case, so a failing step can record its label and leave in a single return
// statement. It does not itself set `ierr`; the caller does that first.
bool ConditionReader::traced(int32_t label) const {
  TRACE_ERROR_RETURN(FCStr(routine), label, lpu, ierr);
  return false;
}

// Overwrites the running error count with -999, which is below the -10 limit tested in
// EnvironmentGroup::condition, so the whole group ends and not just this condition.
bool ConditionReader::fatal(int32_t label) const {
  ierr = -999;
  return traced(label);
}

// The guard keeps the reader from asking for more cards once the input has ended.
void ConditionReader::skip() const {
  if (!FREAD_AT_EOF()) FREAD_SKIP_CARDS(0);
}

namespace {
// A decoding failure: false when the card decoded; else the end of the file is fatal, any
// other failure one error and the cards passed over by `pass_over`.
template <class PassOver>
bool failed(const ConditionReader& r, int32_t eof_label, PassOver pass_over) {
  // The end of the file is tested before the error is counted, because there are then no cards
  // left to pass over. Any other failure lowers `ierr` by one and lets the scan go on from the
  // next place `pass_over` reaches.
  if (FREAD_STATUS() == 0) return false;
  if (FREAD_AT_EOF()) {
    r.fatal(eof_label);
    return true;
  }
  --r.ierr;
  pass_over();
  return true;
}
}  // namespace

bool ConditionReader::failed_decode(int32_t eof_label) const {
  return failed(*this, eof_label, [this] { skip(); });
}

// Unlike failed_decode, this leaves a letter card current. When a condition has fewer data cards
// than announced, the card that failed to decode may be the next identifier, and skipping from it
// would lose that sub-group.
bool ConditionReader::failed_data_decode(int32_t eof_label) const {
  return failed(*this, eof_label, [this] {
    if (!FREAD_LETTER_CARD()) skip();
  });
}

// Only the end of the file makes this false. A letter card where data was expected is not noticed
// here but by the decoding that follows.
bool ConditionReader::next_card(int32_t eof_label) const {
  FREAD_NEXT_CARD();
  if (!FREAD_AT_EOF()) return true;
  return fatal(eof_label);
}

void ConditionReader::banner(std::string_view title, int32_t width) const {
  const std::string rule = "     " + std::string(static_cast<std::size_t>(width), '=');
  WRITE_BLANK_LINES(2, lpu);
  fio::write_record(lpu, rule);
  fio::write_record(lpu, "     " + std::string(title));
  fio::write_record(lpu, rule);
}

// The name is blanked before decoding so that nothing left in the caller's buffer can end up in
// the identifier.
bool ConditionReader::read_identifier(FStr name, int32_t eof_label) const {
  if (!next_card(eof_label)) return false;
  name.fill(' ');
  DECC1(name, name.len());
  return !failed_decode(eof_label);
}

// Registers in the second scan only; names entered in the first would all look like duplicates in
// the second. Condition n = 1 creates the namespace and so needs no duplicate test, while later
// ones are looked up first. A repeated name is fatal, but a namespace failure costs one error;
// both return false, and the condition is then abandoned.
bool ConditionReader::register_identifier(FCStr name, int32_t n, int32_t ns,
                                          std::string_view repeated,
                                          std::string_view echo_line) const {
  if (pass != 2) return true;
  int32_t status = 0;
  if (n == 1) {
    NS_CREATE(ns, 1, 2, 0, status);
    if (status != 0) {
      --ierr;
      return traced(8040);
    }
  } else if (NS_HAS_ID(name, ns)) {
    const MessageUnits m{lpu, term_out, terminal_copy(ibatch == 0)};
    m.blank();
    m.blank();
    m.line(std::string(repeated) + name.str());
    return fatal(8050);
  }
  int32_t index = 0;
  NS_ADD_ID(name, index, ns, status);
  if (status != 0) {
    --ierr;
    return traced(8060);
  }
  if (print_level >= 2) {
    WRITE_BLANK_LINES(2, lpu);
    fio::write_record(lpu, "     " + std::string(echo_line) + name.str());
  }
  return true;
}

// The order matters: a name that failed to decode stops at the && and is not registered.
bool ConditionReader::identifier(FStr name, int32_t n, int32_t ns, std::string_view repeated,
                                 std::string_view echo_line, int32_t eof_label) const {
  return read_identifier(name, eof_label) &&
         register_identifier(name, n, ns, repeated, echo_line);
}

// Moves to the card after the condition's data. A letter card or the end of the file is a proper
// end and is left for the caller to meet. A further data card is surplus: both scans pass over it,
// but only the second counts the error, so it is counted once.
void ConditionReader::finish() const {
  FREAD_NEXT_CARD();
  if (FREAD_AT_EOF() || FREAD_LETTER_CARD()) return;
  if (pass == 2) {
    --ierr;
    FREAD_SKIP_CARDS(1);
  } else {
    FREAD_SKIP_CARDS(0);
  }
}

// Adds in 64 bits and clamps to 0..2147483647, so a huge count on a card cannot wrap the running
// total. For example, 2147483000 + 4000 gives 2147483647, not a negative number.
void add_words(int32_t& count, int64_t n) {
  count = static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} + n, 0,
                                                   std::numeric_limits<int32_t>::max()));
}

// The gap goes between values only. With lead 5, width 10, gap 3 and four values the line is 5 +
// 4*10 + 3*3 = 54 columns long.
void write_reals(int32_t lpu, const float* v, int32_t n, int lead, int w, int d, int gap) {
  fio::Rec r;
  r.X(lead);
  for (int32_t k = 0; k < n; ++k) {
    if (k > 0) r.X(gap);
    r.E(v[k], w, d);
  }
  fio::write_record(lpu, r.str());
}

}  // namespace sysfil

namespace {

using namespace sysfil;

constexpr int32_t kRegularNames = 12;
constexpr int32_t kTitleColumns = 60;
constexpr int32_t kTitleLines = 3;

// The condition sub-groups of the environment group, in the order of their table.
enum ConditionKind : int32_t { kRegularWave = 1, kIrregularWave, kWind, kCurrent };
// Each kind's key word of its count and its name in messages, by kind (row 0 is not a kind).
struct KindRow {
  KeyWord count;
  const char* name;
};
// Indexed directly by ConditionKind, so the rows must keep the order of that enum. Row 0 is filler
// and is not reached, since read() lets only codes 1 to 4 through.
constexpr KindRow kKinds[5] = {{kNrew, ""},
                               {kNrew, "REGULAR WAVE"},
                               {kNirw, "IRREGULAR WAVE"},
                               {kNwista, "WIND"},
                               {kNcusta, "CURRENT"}};

// The state of one scan over the group. REENVI builds a new one for each call, so the counts and
// running words restart at 0, and it fills the members by position: their order here must match
// its initialiser list.
struct EnvironmentGroup {
  KeyData<int32_t> key;
  int32_t* text;
  int32_t* iirwav;
  float* wavsp1;
  float* wadrp1;
  float* wavsp2;
  float* wadrp2;
  int32_t* irewav;
  float* rrewav;
  int32_t* icurpa;
  float* rcurpa;
  int32_t* iwinpa;
  float* rwinpa;
  int32_t pass;
  int32_t& warnings;
  int32_t print_level;
  int32_t term_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  int32_t count[5] = {};  // conditions by kind
  // Handed by reference to the condition readers, and stored in the key record at the end of the
  // first scan as the block sizes.
  int32_t words61 = 0, words63 = 0, words66 = 0, words68 = 0;  // running block words

  bool failed(int32_t label) const {
    TRACE_ERROR_RETURN("REENVI", label, lpu, ierr);
    return false;
  }

  // The three description lines, then the card after them; false when the file ended.
  bool description() const {
    if (pass == 2) {
      write_banner(lpu, 2, "== ENVIRONMENT DATA SPECIFICATION ==", 2);
      if (print_level >= 2) write_header(lpu, "ENVIRONMENT DESCRIPTION TEXT - TXENV", 36);
    }
    const int32_t cpw = GET_INSTALL_PARAM(kCharsPerWordParam);
    // A line with status -1 costs one error and leaves its place in `text` unwritten, but the loop
    // goes on so that the remaining lines are still consumed. Line k starts k * (60 / cpw) words
    // into the text: with 4 characters per word, at 0, 15 and 30.
    for (int32_t k = 0; k < kTitleLines; ++k) {
      char line[kTitleColumns];
      int32_t status = 0;
      READTX(FStr(line, kTitleColumns), kTitleColumns, lpu, status);
      if (status == -999) {
        ierr = -999;
        return failed(pass == 1 ? 200 : 400);
      }
      if (status == -1) {
        --ierr;
        continue;
      }
      if (pass == 1) continue;
      PACK_TEXT_WORDS(FCStr(line, kTitleColumns),
                      text + (kEnvironmentText - 1) + k * (kTitleColumns / cpw), kTitleColumns);
      if (print_level >= 2) WRITE_TEXT_LINE(FCStr(line, kTitleColumns), lpu);
    }
    // The conditions follow. A data card here belongs to no condition: both scans show it and
    // pass over it, so that they meet the same identifier next.
    FREAD_NEXT_CARD();
    if (!FREAD_AT_EOF() && !FREAD_LETTER_CARD()) {
      --ierr;
      FREAD_SKIP_CARDS(1);
    }
    return true;
  }

  // One condition of `kind`; false when the group must end at once.
  bool condition(int32_t kind) {
    // Counted before the reader runs, so n is the condition's number from 1, which REREWA turns
    // into the offset (n - 1) records.
    const int32_t n = ++count[kind];
    // Must come before the reader is called, since that is what writes the record. If the first
    // scan counted 2 wind conditions, a third one in the second scan stops here.
    if (pass == 2 && n > key[kKinds[kind].count]) {
      // Records beyond those the first scan counted have no room.
      fio::write_record(lpu, "");
      fio::write_record(lpu, std::string(" *** ERROR ***  SECOND SCAN FINDS MORE ") +
                                 kKinds[kind].name + " CONDITIONS THAN THE FIRST SCAN COUNTED");
      ierr = -999;
      return failed(850);
    }
    const int32_t nikcur = key[kNikcur];
    const int32_t nchfil = key[kNchfil];
    switch (kind) {
      case kRegularWave:
        REREWA(n, irewav, rrewav, words66, pass, print_level, ibatch, term_out, lpu, ierr);
        break;
      case kIrregularWave:
        REIRWA(n, iirwav, wavsp1, wadrp1, wavsp2, wadrp2, words61, words63, pass, warnings,
               print_level, ibatch, term_out, lpu, ierr);
        break;
      case kWind:
        REAWND(n, iwinpa, rwinpa, pass, key[kWindRecordReals], print_level, term_level, ibatch,
               term_out, lpu, ierr);
        break;
      default:
        RECURR(n, icurpa, rcurpa, words68, nikcur, nchfil, pass, print_level, ibatch, term_out,
               lpu, ierr);
        break;
    }
    // Up to ten errors are tolerated so that one run can report several; at -11, or at the fatal
    // -999, the group ends without reaching end_of_group.
    return ierr >= -10;
  }

  // The counts of the first scan and the conditions in use.
  void end_of_group() const {
    // Stored by the first scan only: the second uses these counts as its limits in condition(), so
    // they have to stay as they were.
    if (pass == 1) {
      key[kNirw] = count[kIrregularWave];
      key[kNrew] = count[kRegularWave];
      key[kNcusta] = count[kCurrent];
      key[kNwista] = count[kWind];
      key[kNnwsp1] = words61;
      key[kNnwsp2] = words63;
      key[kNnrewa] = words66;
      key[kNncupa] = words68;
    }
    if (count[kWind] > 0) key[kIwista] = 1;
    // Irregular waves take precedence: with both kinds present only kIirw is set here and the
    // regular branch is passed by. The direction count waits for the second scan, because the
    // records are not filled before it.
    if (count[kIrregularWave] > 0) {
      key[kIirw] = 1;
      if (pass == 2) {
        const IrregularWaveRecord<const int32_t> first(iirwav);
        key[kNdirwa] = first[kWindSeaDirections] + first[kSwellDirections];
      }
    } else if (count[kRegularWave] > 0) {
      key[kIrew] = 1;
      // Each component carries its own direction, so a first condition of 3 components gives 3
      // wave directions.
      if (pass == 2) key[kNdirwa] = RegularWaveRecord<const int32_t>(irewav)[kRegularComponents];
    }
    if (count[kCurrent] > 0) key[kIcusta] = 1;
  }

  // An identifier outside the table is the normal end, and the only way to end_of_group; the other
  // exits leave the key record's counts and selections untouched.
  void read() {
    if (!description()) return;
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found = next_sub_group(kConditionTable, ident, code, pass, print_level,
                                                  ibatch, term_out, lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) {
        ierr = -999;
        failed(500);
        return;
      }
      if (found == SubGroupLookup::kNotInTable) break;
      // Guards the five-entry arrays `count` and `kKinds`, which condition() indexes with this
      // code.
      if (code < kRegularWave || code > kCurrent) {
        ierr = -999;
        failed(800);
        return;
      }
      if (!condition(code)) return;
    }
    end_of_group();
  }
};

// ---- Regular waves ----------------------------------------------------------------------------

// Orders the n components of a block (four columns of n reals) by decreasing period, the four
// columns alike; false when the work storage could not be had.
bool order_by_period(float* block, int32_t n) {
  std::vector<int32_t> index;
  std::vector<float> column;
  try {
    index.resize(static_cast<std::size_t>(n));
    column.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The periods are the second column of the block. The index must be complete before any column
  // is moved, since the period column is itself rearranged below.
  const float* period = block + n;
  INDEX_HEAP_SORT(n, period, index.data());
  for (int32_t c = 0; c < 4; ++c) {
    float* col = block + static_cast<int64_t>(c) * n;
    // The index is ascending and counts from 1, hence the backward walk and the -1. Periods 8, 12,
    // 10 give the index 1, 3, 2, so the column becomes 12, 10, 8. The values are gathered in
    // `column` first because writing in place would overwrite some not yet read.
    for (int32_t k = 0; k < n; ++k) column[k] = col[index[n - 1 - k] - 1];
    std::copy(column.begin(), column.end(), col);
  }
  return true;
}

}  // namespace

void REENVI(int32_t* ikey, int32_t* text, int32_t* iirwav, float* wavsp1, float* wadrp1,
            float* wavsp2, float* wadrp2, int32_t* irewav, float* rrewav, int32_t* icurpa,
            float* rcurpa, int32_t* iwinpa, float* rwinpa, int32_t pass, int32_t& warnings,
            int32_t print_level, int32_t term_level, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  EnvironmentGroup group{KeyData<int32_t>(ikey), text, iirwav, wavsp1, wadrp1, wavsp2, wadrp2,
                         irewav, rrewav, icurpa, rcurpa, iwinpa, rwinpa, pass, warnings,
                         print_level, term_level, ibatch, term_out, lpu, ierr};
  group.read();
}

// Reads one regular wave condition: identifier, number of components, then one card per component.
// Both scans advance `words` in the same way, so the block starts of the second scan fit the size
// found by the first. `n` counts from 1 and picks the record.
void REREWA(int32_t n, int32_t* irewav, float* rrewav, int32_t& words, int32_t pass,
            int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  const ConditionReader r{"REREWA", pass, print_level, ibatch, term_out, lpu, ierr};
  constexpr int32_t kEof = 900;
  // The first scan takes no offset, as it stores nothing through this pointer.
  int32_t* first =
      pass == 2 ? irewav + static_cast<int64_t>(n - 1) * kRegularWaveRecordWords : irewav;
  const RegularWaveRecord<int32_t> record(first);
  if (pass == 2) {
    r.banner("== REGULAR WAVE SPECIFICATION ==", 34);
    // Words the condition does not use are left 0, whatever the storage held before.
    std::fill_n(record.data(), kRegularWaveRecordWords, 0);
  }
  FText<8> name;
  if (!r.identifier(name.s(), n, kRegularNames,
                    " *** ERROR ***  MULTIPLE USE OF REGULAR WAVE IDENTIFIER : ",
                    "REGULAR WAVE IDENTIFIER . . . . . . - CHREWA = ", kEof))
    return;
  if (!r.next_card(kEof)) return;
  int32_t nregwa = 0;
  FREAD_INT1(nregwa);
  if (r.failed_decode(kEof)) return;
  const int32_t bad = nregwa < 1 ? 1 : 0;
  ierr -= bad;
  // A bad number is echoed whatever the print level, so the error can be seen in the listing.
  if (bad != 0 || r.echo()) {
    WRITE_BLANK_LINES(1, lpu);
    ECHO_INT_PARAM("NUMBER OF REGULAR WAVES", "NREGWA", nregwa, bad, "", lpu);
  }
  // Without a usable count the component cards cannot be read one by one, so they are skipped and
  // `words` stays as it was.
  if (bad != 0) {
    r.skip();
    return;
  }
  // Taken before the addition, so it is the offset of this block from 0, while the record holds it
  // from 1. After a first condition of 3 components (12 words), the second has p = 12 and start
  // 13.
  const int32_t p = words;
  add_words(words, 4 * int64_t{nregwa});
  if (pass == 1) {
    r.skip();
    return;
  }
  record[kRegularBlockStart] = p + 1;
  record[kRegularComponents] = nregwa;
  float* block = rrewav + p;
  // Held in 64 bits so that the offsets 2 * nw + k and 3 * nw + k cannot overflow. With 3
  // components the amplitudes lie at 0-2, periods at 3-5, phases at 6-8 and directions at 9-11.
  const int64_t nw = nregwa;
  for (int64_t k = 0; k < nw; ++k) {
    if (!r.next_card(kEof)) return;
    float amp = 0.0f, period = 0.0f, phase = 0.0f, dir = 0.0f;
    FREAD_REAL4(amp, period, phase, dir);
    if (r.failed_data_decode(kEof)) return;
    block[k] = amp;
    block[nw + k] = period;
    block[2 * nw + k] = DEG_TO_RAD(phase);
    block[3 * nw + k] = DEG_TO_RAD(dir);
    // A non-positive amplitude or period is counted but does not end the loop, so one scan reports
    // every such component.
    if (amp <= 0.0f) {
      --ierr;
      WRITE_BLANK_LINES(1, lpu);
      fio::write_record(lpu, " *** ERROR, WAVE AMPLITUDE SHOULD BE POSITIVE");
    }
    if (period <= 0.0f) {
      --ierr;
      WRITE_BLANK_LINES(1, lpu);
      fio::write_record(lpu, " *** ERROR, WAVE PERIOD SHOULD BE POSITIVE");
    }
  }
  // Ordering waits until all cards are stored, so the table printed below follows decreasing
  // period and not the order of the input.
  if (!order_by_period(block, nregwa)) {
    fio::write_record(lpu, "       Error in array allocation: ISTAT = " + std::to_string(1));
    fio::write_record(lpu, "       LAB   = " + std::to_string(1300));
    ierr = -1;
    r.traced(1300);
    return;
  }
  if (print_level >= 2) {
    WRITE_BLANK_LINES(2, lpu);
    WRITE_TEXT_LINE("WAVAMP       WAVPER       PHASE        DIR", lpu);
    write_label_line("(L)          (T)          (DEG)        (DEG)", lpu);
    WRITE_BLANK_LINES(1, lpu);
    for (int64_t k = 0; k < nw; ++k) {
      // The block holds radians; phase and direction are turned back into degrees for the listing
      // only.
      const float v[4] = {block[k], block[nw + k], block[2 * nw + k] * kDegreesPerRadian,
                          block[3 * nw + k] * kDegreesPerRadian};
      write_reals(lpu, v, 4, 5, 10, 4, 3);
    }
  }
  r.finish();
}

}  // namespace vork
