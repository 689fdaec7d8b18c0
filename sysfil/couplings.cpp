// The coupling data group: the coupling's identifier and description, then its one element
// sub-group handed to the reader of its kind; and the pieces every element reader shares (the
// heading and element-read flag, the end cards, the failure card, the HLA coupling name).
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace sysfil {

namespace {

constexpr int32_t kCouplingNames = 10;   // coupling identifiers, 8 characters
constexpr int32_t kPointUseNames = 21;   // coupling-point names at ends and guides, 32 characters
constexpr int32_t kNameColumns = 8;
constexpr int32_t kPointColumns = 32;
// Preset for Z before an end card is read: Z still holding it afterwards marks the card as not in
// the body form. A coordinate of exactly -999 therefore cannot be given in that form.
constexpr float kNoZ = -999.0f;          // Z of an end card that is not in the body form

// Picked by the IFMOCO value in read_failure_card, so the order of the texts must follow the mode
// numbers.
constexpr std::string_view kFailureModeText[3] = {"NO FAILURE", "ENABLED", "ACTIVATE"};

}  // namespace

// The flag goes to -1 before any card of the element is decoded, and only end_first_scan or
// end_element raises it to 1. An element that is abandoned thus still counts as the coupling's one
// element: a later one is refused, and the group does not also report that none was given. The
// heading is written for a refused element too.
bool begin_element(const CouplingElement& e, std::string_view title, const char* routine,
                   std::string_view second_message) {
  if (e.pass == 2) write_banner(e.lpu, 2, title, 1);
  if (e.read_flag == 0) {
    e.read_flag = -1;
    return true;
  }
  // The refused element's cards must be consumed here, since the loop in CouplingGroup::elements
  // looks for the next identifier as soon as the reader returns.
  pass_over_to_identifier(kInCoupling);
  element_message(e.lpu, second_message);
  --e.ierr;
  TRACE_ERROR_RETURN(txt(routine), 8200, e.lpu, e.ierr);
  return false;
}

void abandon_element() { pass_over_to_identifier(kInCoupling); }

// The two lengths are references to locals of CouplingGroup::elements, which adds them to the
// system's sizes after the reader returns. A reader that leaves without coming here reports 0 for
// both.
void end_first_scan(const CouplingElement& e, int32_t record_length, int32_t data_length) {
  e.record_length = record_length;
  e.data_length = data_length;
  e.read_flag = 1;
  FREAD_SKIP_CARDS(0);
}

void end_element(const CouplingElement& e, int32_t record_length, int32_t data_length) {
  e.record_length = record_length;
  e.data_length = data_length;
  e.read_flag = 1;
  // One card is enough here, because a stored element has already read all its own cards; the
  // first scan has to skip the unread ones instead.
  FREAD_NEXT_CARD();
}

// EXP is echoed but not tested. The cost is two errors whether one value is bad or both: INTPOC 5
// with VEMIC 0.1 takes IERR from 0 to -2, and so does INTPOC 5 with VEMIC -1.
bool damping_law_valid(const CouplingElement& e, float exp, int32_t intpoc, float vemic,
                       const char* velocity_text) {
  const bool echo = e.print_level >= 2;
  echo_real(echo, "Exponent in damping term", "EXP", exp, false, " ", e.lpu);
  const bool bad_intpoc = intpoc < 1 || intpoc > 4;
  echo_int(echo, "Interpolation method", "INTPOC", intpoc, bad_intpoc, " ", e.lpu);
  const bool bad_vemic = vemic < 0.0f;
  echo_real(echo, txt(velocity_text), "VEMIC", vemic, bad_vemic, "(L/T)", e.lpu);
  if (!bad_intpoc && !bad_vemic) return true;
  e.ierr -= 2;
  return false;
}

// Meant for the second scan, before anything is written through the data pointer; in the first
// scan the room is 0 and the pointer null.
bool element_fits(const CouplingElement& e, int64_t values) {
  return fits(1, values, e.data_room, e.lpu, e.ierr);
}

// A bad value is echoed even at a low print level, so that the listing shows what was rejected.
void echo_int(bool echo, FCStr text, FCStr name, int32_t v, bool bad, FCStr explanation,
              int32_t lpu) {
  if (echo || bad) ECHO_INT_PARAM(text, name, v, bad ? 1 : 0, explanation, lpu);
}
void echo_real(bool echo, FCStr text, FCStr name, float v, bool bad, FCStr unit, int32_t lpu) {
  if (echo || bad) ECHO_REAL_PARAM(text, name, v, bad ? 1 : 0, unit, lpu);
}

void element_message(int32_t lpu, std::string_view text) { error_line(lpu, text); }

void characteristic_heading(int32_t lpu, std::string_view title, bool spaced_units) {
  write_header(lpu, title, static_cast<int32_t>(title.size()));
  WRITE_TEXT_LINE("DISTANCE      FORCE         DAMPING COEFF", lpu);
  write_label_line(spaced_units ? "  (L)          (F)          (F(T/L)**EXP)"
                                : "(L)           (F)           (F(T/L)**EXP)",
                   lpu);
  WRITE_BLANK_LINES(1, lpu);
}

void characteristic_row(int32_t lpu, double d, double f, double c) {
  fio::Rec r;
  // The values are narrowed to single precision for the listing only; the caller's doubles are
  // unchanged.
  r.X(5).E(static_cast<float>(d), 10, 4).X(4).E(static_cast<float>(f), 10, 4).X(4)
      .E(static_cast<float>(c), 10, 4);
  fio::write_record(lpu, r.str());
}

// Index 0 is the failure result, and read_end relies on this to stop. There is no test for earlier
// use here, so a caller that needs a unique name must look it up before calling.
int32_t enter_point_use(FCStr name, const char* routine, int32_t label, int32_t lpu,
                        int32_t& ierr) {
  int32_t index = 0, status = 0;
  NS_ADD_ID(name, index, kPointUseNames, status);
  if (status == 0) return index;
  ierr = -999;
  TRACE_ERROR_RETURN(txt(routine), label, lpu, ierr);
  return 0;
}

// The card's form is found by trial: it is first decoded as an identifier and three reals, and if
// that fails it is restarted and its first item read again as a name. Exactly one of the two
// record words describes a connected end: the body word with point word 0, or a blank body word
// with a negative point word. In the name form `xyz` is left as it was.
bool read_end(const CouplingElement& e, int32_t end, CouplingWord body_word, double* xyz,
              bool none_allowed, int32_t* state, const char* routine) {
  FREAD_NEXT_CARD();
  // The first scan returns before decoding, so `record`, `xyz` and `state` are untouched and a
  // faulty end card is reported only in the second scan.
  if (e.pass == 1) return true;
  const bool echo = e.print_level >= 2;
  FText<kNameColumns> body;
  float x = 0.0f, y = 0.0f, z = kNoZ;
  DECC1(body.s(), kNameColumns);
  FREAD_REAL3(x, y, z);
  const CouplingRecord<int32_t> r(e.record);
  const CouplingWord point_word = end == 1 ? kCouplingPoint1 : kCouplingPoint2;
  // Both tests are needed: the status catches items that are not numbers, the preset Z a card on
  // which no Z was stored.
  if (FREAD_STATUS() == 0 && z != kNoZ) {
    PACK_TEXT_WORDS(body.cs(), r.at(body_word), kNameColumns);
    xyz[0] = x;
    xyz[1] = y;
    xyz[2] = z;
    r[point_word] = 0;
    if (state) *state = 2;
    if (echo) {
      ECHO_TEXT_PARAM(txt(end == 1 ? "Body 1 identifier" : "Body 2 identifier"),
                      txt(end == 1 ? "CHBDY1" : "CHBDY2"), body.cs(), 0, e.lpu);
      const char* names[2][3] = {{"XBDY1", "YBDY1", "ZBDY1"}, {"XBDY2", "YBDY2", "ZBDY2"}};
      const char* texts[3] = {"Local X-coordinate", "Local Y-coordinate", "Local Z-coordinate"};
      const float v[3] = {x, y, z};
      for (int i = 0; i < 3; ++i)
        ECHO_REAL_PARAM(txt((texts[i])), txt((names[end - 1][i])), v[i], 0,
                        "(L)", e.lpu);
    }
    return true;
  }
  // The trial above has consumed items of the card, so decoding must go back to its start; the
  // name may also be longer than the 8 characters taken for a body.
  restart_card();
  FText<kPointColumns> name;
  DECC1(name.s(), kPointColumns);
  PACK_TEXT_WORDS(FCStr("        "), r.at(body_word), kNameColumns);
  const FCStr cname = name.cs();
  const FCStr label_name(end == 1 ? "CNAME1" : "CNAME2");
  // Only the first five characters are compared. Without `none_allowed`, "@NONE" is treated like
  // any other point name and entered in the namespace.
  if (none_allowed && cname.view().substr(0, 5) == "@NONE") {
    if (state) *state = 0;
    r[point_word] = 0;
    if (echo)
      ECHO_TEXT_PARAM(txt(end == 1 ? "Line end 1 not connected" : "Line end 2 is not connected"),
                      label_name, cname, 0, e.lpu);
    return true;
  }
  // This lookup must come before the name is entered, since afterwards it would find the entry
  // just made.
  if (NS_HAS_ID(cname, kPointUseNames)) {
    WRITE_BLANK_LINES(2, e.lpu);
    fio::write_record(e.lpu, " *** ERROR ***  Multiple use of name: " + std::string(cname.trimmed()));
    e.ierr = -999;
    TRACE_ERROR_RETURN(txt(routine), end == 1 ? 50 : 150, e.lpu, e.ierr);
    return false;
  }
  const int32_t index = enter_point_use(cname, routine, end == 1 ? 60 : 160, e.lpu, e.ierr);
  if (index == 0) return false;
  // The sign tells a named point from a body end: index 3 is stored as -3, while 0 means the end
  // has no named point.
  r[point_word] = -index;
  if (state) *state = 2;
  if (echo)
    ECHO_TEXT_PARAM(txt(end == 1 ? "Ident. of coupling point in end 1"
                                   : "Ident. of coupling point in end 2"),
                    label_name, cname, 0, e.lpu);
  return true;
}

// `ends` needs room for six values. The second card is not read if the first end stops the
// reading, and without `none_allowed` the two state words are not written.
bool read_ends(const CouplingElement& e, double* ends, bool none_allowed, const char* routine) {
  const CouplingRecord<int32_t> r(e.record);
  return read_end(e, 1, kCouplingBody1, ends, none_allowed,
                  none_allowed ? &r[kCouplingEnd1State] : nullptr, routine) &&
         read_end(e, 2, kCouplingBody2, ends + 3, none_allowed,
                  none_allowed ? &r[kCouplingEnd2State] : nullptr, routine);
}

// Writes through the data pointer and the record without testing the scan, so it may be called
// only in the second scan, with at least the two failure values known to fit.
bool read_failure_card(const CouplingElement& e, int32_t max_mode, bool upper,
                       bool failure_texts_always) {
  int32_t mode = 0;
  float ftime = 0.0f, btens = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(mode);
  FREAD_REAL2(ftime, btens);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return false;
  }
  // A mode out of range costs an error but does not end the card: the values are still stored and
  // true is returned, so the reader goes on and can report further errors.
  const bool bad = mode < 0 || mode > max_mode;
  if (bad) --e.ierr;
  const bool echo = e.print_level >= 2;
  if (echo) WRITE_BLANK_LINES(1, e.lpu);
  echo_int(echo, txt(upper ? "FAILURE MODE FLAG" : "Failure mode flag"), "IFMOCO", mode, bad,
           option_text(kFailureModeText, 3, mode), e.lpu);
  const bool failure = failure_texts_always || mode == kFailureMode;
  echo_real(echo, txt(failure ? "Earliest time for failure" : "Earliest time for activation"),
            "FTIME", ftime, false, "(T)", e.lpu);
  echo_real(echo, txt(failure ? "Breaking strength" : "Activation limit"), "BTENS", btens,
            false, "(F)", e.lpu);
  e.data[kFailTime - 1] = ftime;
  e.data[kFailForce - 1] = btens;
  const CouplingRecord<int32_t> r(e.record);
  r[kCouplingFailureMode] = mode;
  // A coupling waiting for activation starts inactive (0); with every other mode it starts active
  // (1).
  r[kCouplingActive] = mode == kActivationMode ? 0 : 1;
  return true;
}

// In the first scan the line is only passed over, as the slot in block C is null then.
bool read_coupling_hla_name(const CouplingElement& e, std::string_view title,
                            const char* routine) {
  if (e.pass == 1) {
    FREAD_NEXT_CARD();
    return true;
  }
  if (read_export_name(e.hla_slot, e.print_level >= 2, title, e.lpu, e.ierr)) return true;
  TRACE_ERROR_RETURN(txt(routine), 100, e.lpu, e.ierr);
  return false;
}

}  // namespace sysfil

namespace {

using namespace sysfil;

// The reader of each coupling type.
struct ElementReader {
  CouplingType type;
  void (*read)(const CouplingElement&);
};
// Indexed by element code minus 1, so a new kind needs its row at the same position as its
// identifier in kCouplingElementIds.
constexpr ElementReader kElementReaders[] = {
    {kFixedElongationCoupling, RECOP1}, {kSimpleWireCoupling, RECOP2},
    {kMultipleWireCoupling, RECOP3},    {kExternalCoupling, RECOP4},
    {kFenderCoupling, RECOP5},          {kBumperCoupling, RECOP6},
    {kLiftLineCoupling, READ_LIFT_LINE_COUPLING}, {kDockingConeCoupling, REDCCP},
    {kRatchetCoupling, RECOP9},         {kMomentCoupling, RECO10},
};
static_assert(one_row_per_coupling_type(kElementReaders),
              "kElementReaders: one row per coupling type, in type order");

void trace(int32_t label, int32_t lpu, int32_t& ierr) {
  TRACE_ERROR_RETURN("RECOPL", label, lpu, ierr);
}

// The state of one group while it is read. The reference members write straight through to the
// driver's counters and error count, whereas the name, the scratch record and the read flag start
// afresh for each coupling.
struct CouplingGroup {
  int32_t icpl;
  KeyData<int32_t> key;
  int32_t* text;
  int32_t* kcpl;
  double* rcpl;
  int32_t& next_real;
  int32_t& restoring_wires;
  int32_t pass;
  int32_t* library_starts;
  int64_t library_capacity;
  int32_t print_level, term_level, ibatch, term_out, lpu;
  int32_t& ierr;

  FText<kNameColumns> name{};
  int32_t scratch_record[kCouplingRecordWords] = {};
  int32_t read_flag = 0;

  bool storing() const { return pass == 2; }
  // Each text block holds one slot per coupling, and the blocks follow one another: 0 the
  // description, 1 the library, 2 the HLA name. With 5 couplings, coupling 2 has slots 2, 7 and
  // 12.
  int32_t* text_slot(int32_t block) const {
    return text + (key.coupling_text_start(block * key[kNcpl] + icpl) - 1);
  }
  MessageUnits messages(bool terminal_wanted) const {
    return MessageUnits{lpu, term_out, terminal_copy(terminal_wanted)};
  }

  // The identifier card and the two description lines. False when the reading stops.
  bool head() {
    if (storing()) {
      write_banner(lpu, 2, "== COUPLING DATA SPECIFICATION ==", 1);
      // Both namespaces are created once, at the first coupling of the second scan, because names
      // are entered only in that scan.
      if (icpl == 1) {
        int32_t status = 0;
        NS_CREATE(kCouplingNames, 1, kNameColumns / kCharsPerWord, 0, status);
        if (status != 0) return failed_namespace(1010);
        NS_CREATE(kPointUseNames, 1, kPointColumns / kCharsPerWord, 0, status);
        if (status != 0) return failed_namespace(1020);
      }
    }
    FREAD_NEXT_CARD();
    DECC1(name.s(), kNameColumns);
    if (FREAD_STATUS() != 0) {
      --ierr;
      if (storing()) name = FText<kNameColumns>();
    } else if (!storing() && print_level >= 4) {
      const MessageUnits box = messages(term_level >= 4);
      fio::Rec r;
      r.X(5).A("!    COPL ").I(icpl, 2).A("  -  IDENTIFIER : ").A(name.cs().view()).A("       !");
      const std::string frame = "     +" + std::string(44, '-') + "+";
      box.blank();
      box.line(frame);
      box.line(r.str());
      box.line(frame);
    }
    if (storing() && !enter_name()) return false;
    if (!read_description(storing() ? text_slot(0) : nullptr, print_level >= 2, "RECOPL",
                          storing() ? 400 : 200, lpu, ierr))
      return false;
    if (storing()) {
      FREAD_NEXT_CARD();
    } else {
      // The first scan may still have unread cards ahead, so it skips forward to reach the
      // identifier the element loop expects.
      FREAD_SKIP_CARDS(0);
    }
    return true;
  }

  bool failed_namespace(int32_t label) {
    --ierr;
    trace(label, lpu, ierr);
    return false;
  }

  bool enter_name() {
    // The lookup is left out for the first coupling, whose namespace head() has just created. A
    // repeated name is fatal (-999), while a namespace failure costs one error.
    if (icpl > 1 && NS_HAS_ID(name.cs(), kCouplingNames)) {
      const MessageUnits m = messages(ibatch == 0);
      m.blank();
      m.blank();
      m.line(" *** ERROR ***  MULTIPLE USE OF COUPLING NAME : " + std::string(name.trimmed()));
      ierr = -999;
      trace(8050, lpu, ierr);
      return false;
    }
    int32_t index = 0, status = 0;
    NS_ADD_ID(name.cs(), index, kCouplingNames, status);
    if (status != 0) return failed_namespace(1030);
    if (print_level >= 2) {
      WRITE_BLANK_LINES(2, lpu);
      ECHO_TEXT_PARAM("COUPLING IDENTIFIER", "CHCPL", name.cs(), 0, lpu);
      write_header(lpu, "COUPLING DESCRIPTION TEXT - TXCPL", 33);
    }
    return true;
  }

  // The element sub-groups up to the first identifier that is not one of them.
  void elements() {
    // The scratch record lets element readers set record words in the first scan too, when array
    // 53 is not yet there.
    int32_t* record = storing() ? CouplingRecord<int32_t>(kcpl, icpl).data() : scratch_record;
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found = next_sub_group(kCouplingElementTable, ident, code, pass,
                                                  print_level, ibatch, term_out, lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) {
        ierr = -999;
        return trace(900, lpu, ierr);
      }
      if (found == SubGroupLookup::kNotInTable) break;
      // Guards the index into kElementReaders below.
      if (code < 1 || code > kCouplingElementTable.n) {
        ierr = -999;
        return trace(950, lpu, ierr);
      }
      // Must be taken before the reader runs, because begin_element changes the flag.
      const bool first = read_flag == 0;
      int32_t record_length = 0, data_length = 0, irest = 0;
      // Free values counted from next_real inclusive: with 40 counted in the first scan and
      // next_real 31, 10 are left (31 to 40).
      const int64_t room = storing() ? int64_t{key[kNircpl]} - next_real + 1 : 0;
      const CouplingElement e{record,
                              storing() ? rcpl + (next_real - 1) : nullptr,
                              room,
                              record_length,
                              data_length,
                              storing() ? text_slot(2) : nullptr,
                              storing() ? text_slot(1) : nullptr,
                              read_flag,
                              irest,
                              key[kUserLibraryCount],
                              library_starts,
                              library_capacity,
                              pass,
                              print_level,
                              lpu,
                              ierr};
      kElementReaders[code - 1].read(e);
      // Stops once the error budget is used up; the fatal -999 is caught by the same test.
      if (ierr <= -10) return;
      // A refused extra element must not move the data start of the element already read, nor add
      // to the sizes.
      if (!first) continue;
      if (storing()) {
        const CouplingRecord<int32_t> r(record);
        r[kCouplingDataStart] = next_real;
        // An abandoned element has length 0, so the next coupling starts at the same value.
        next_real += std::max(data_length, 0);
      } else {
        // Records have a common length, so the largest need counts, while the values are packed
        // one after another and so summed. Couplings needing 30 and 40 words with 20 and 35 values
        // give 40 and 55.
        key[kNikcpl] = std::max(key[kNikcpl], record_length);
        key[kNircpl] += std::max(data_length, 0);
        if ((code == kSimpleWireCoupling || code == kMultipleWireCoupling) && irest == 1)
          ++restoring_wires;
      }
    }
    // True only when no element was begun; one that was begun and abandoned has left -1 and
    // reported its own error.
    if (read_flag == 0) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR, NO COUPLING ELEMENT GIVEN FOR COUPLING : " +
                                 std::string(name.trimmed()));
      --ierr;
      trace(960, lpu, ierr);
    }
  }
};

}  // namespace

void RECOPL(int32_t icpl, int32_t* ikey, int32_t* text, int32_t* kcpl, double* rcpl,
            int32_t& next_real, int32_t& restoring_wires, int32_t pass, int32_t* library_starts,
            int64_t library_capacity, int32_t print_level, int32_t term_level, int32_t ibatch,
            int32_t term_out, int32_t lpu, int32_t& ierr) {
  // The initialisers go by position, so they must keep the order of the members of CouplingGroup.
  CouplingGroup g{icpl,       KeyData<int32_t>(ikey), text,        kcpl,
                  rcpl,       next_real,              restoring_wires, pass,
                  library_starts, library_capacity,   print_level, term_level,
                  ibatch,     term_out,               lpu,         ierr};
  // The first coupling marks the start of a scan, so the second scan starts with the same
  // remembered card values as the first.
  if (icpl == 1) reset_coupling_memory();
  if (g.head()) g.elements();
}

}  // namespace vork
