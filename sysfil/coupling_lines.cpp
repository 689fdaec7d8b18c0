// The couplings that act along a line between two ends: the fixed-elongation coupling with its
// force-elongation characteristic, the simple wire through guide points, one branch of a
// multiple wire, the lift line and the ratchet. Values are read in single precision and stored
// widened into the coupling's double-precision data.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/record_count.h"
#include "platform/process/runtime.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kHlaNames = 19;
// Serves as the size of the line buffer and as the length given to READTX and the namespace calls;
// the three must agree, since the buffer is passed with no terminating zero.
constexpr int32_t kHlaColumns = 120;
constexpr int32_t kPointColumns = 32;
// RECOP2 presets RLEN to this value before decoding, so a card without a second number keeps it.
// The later test uses exact equality, which works because -999 has an exact single-precision form.
constexpr float kNoLength = -999.0f;  // RLEN of a wire card that holds the guide count only

// Items without a preset keep the previous coupling's values.
struct CouplingMemory {
  // Preset for EA in RECOP2, in both passes. The multiple-wire branch does not use it: RECOP3
  // starts its EA from 0.
  float wire_ea = 0.0f;
  // RECOP9 decodes its card straight into this array, so the order here is the order on the card,
  // with TSTART at index 2, ahead of the damping values.
  float ratchet[6] = {};  // RFMIN, RSTIFF, TSTART, RDAMP, REXP, VEMIC
};

// The values of each element, up to its last real word.
int32_t fixed_elongation_values(int32_t npt) { return fixed_elongation_words(std::max(npt, 0)); }
// Words count from 1, so the length equals the number of the last word used. With the pairs
// starting at value 21, three guides give 20 + 6 = 26 values, the last pair being 25 and 26. A
// negative count is taken as 0.
int32_t wire_values(int32_t nguide) { return kWireGuidePairs - 1 + 2 * std::max(nguide, 0); }
constexpr int32_t kBranchValues = kBranchDampingForce;
constexpr int32_t kLiftLineValues = kLineDampingTerm;
constexpr int32_t kRatchetValues = kRatchetForce + 2;
constexpr int32_t kRatchetRecordWords = 20;  // the length a ratchet reports (IKEY 59 stays 40)


// A flag that must be 0 or 1: its echo (when 1, or in error) and message; false when invalid.
bool flag_valid(const CouplingElement& e, int32_t v, FCStr text, FCStr name,
                std::string_view message) {
  const bool bad = v != 0 && v != 1;
  echo_int(e.print_level >= 2 && v == 1, text, name, v, bad, " ", e.lpu);
  if (!bad) return true;
  element_message(e.lpu, message);
  --e.ierr;
  return false;
}

// The HLA connection-control name of a wire end: a 120-character line entered in namespace 19,
// where it must be new; its index into record word `word`. False when the reading stops.
bool read_connection_name(const CouplingElement& e, int32_t end, CouplingWord word,
                          const char* routine, int32_t duplicate_label) {
  char line[kHlaColumns];
  int32_t status = 0;
  READTX(FStr(line, kHlaColumns), kHlaColumns, e.lpu, status);
  // The status has two failing cases: -999 ends the whole reading and is passed on through ierr,
  // while -1 costs this element one error and lets the reader carry on.
  if (status == -999) {
    e.ierr = -999;
    TRACE_ERROR_RETURN(txt(routine), duplicate_label, e.lpu, e.ierr);
    return false;
  }
  if (status == -1) {
    // True is returned although an error is counted, so the caller goes on to the following cards
    // and can report what is wrong there too. The record word keeps its former content.
    --e.ierr;
    return true;
  }
  const FCStr name(line, kHlaColumns);
  // The test must come before NS_ADD_ID, because once the name is entered it would be found even
  // on its first use. Guide points differ: their names go through enter_point_use, which lets
  // several wires share one.
  if (NS_HAS_ID(name, kHlaNames)) {
    WRITE_BLANK_LINES(2, e.lpu);
    fio::write_record(e.lpu, " *** ERROR ***  Multiple use of name: " + std::string(name.trimmed()));
    e.ierr = -999;
    TRACE_ERROR_RETURN(txt(routine), duplicate_label, e.lpu, e.ierr);
    return false;
  }
  int32_t index = 0;
  NS_ADD_ID(name, index, kHlaNames, status);
  if (status != 0) {
    e.ierr = -999;
    // The offset of 50 keeps the trace of a failed entry apart from that of a duplicate. RECOP2
    // passes 1200 for end 1, so a duplicate is traced as 1200 and a failed entry as 1250; end 2
    // gives 1400 and 1450.
    TRACE_ERROR_RETURN(txt(routine), duplicate_label + 50, e.lpu, e.ierr);
    return false;
  }
  e.words()[word] = index;
  if (e.print_level >= 2) {
    WRITE_TEXT_LINE(txt(end == 1 ? "HLA CONNECTION CONTROL, END 1 - CHCON1:"
                                   : "HLA CONNECTION CONTROL, END 2 - CHCON2:"),
                    e.lpu);
    WRITE_TEXT_LINE(name, e.lpu);
    WRITE_BLANK_LINES(1, e.lpu);
  }
  return true;
}

// The first scan's message when the integer flags of a wire card cannot be decoded: the winch
// run count now belongs to the coupling point.
void old_wire_card(const CouplingElement& e) {
  --e.ierr;
  element_message(e.lpu, "*** ERROR, NRUN is now part of BODY COMPONENTS data");
}

// Passes over one line per flag that is set (first scan).
void pass_over_lines(std::initializer_list<int32_t> flags) {
  // A flag of 1 stands for one name line that the second pass will read, and the first scan must
  // consume the same lines or it would take a name for the next card. An invalid flag such as 2
  // skips nothing here and is refused by flag_valid in the second pass.
  for (int32_t f : flags)
    if (f == 1) FREAD_NEXT_CARD();
}

// Slope of a characteristic interval in single precision; 0 for an interval without length (a
// characteristic in error, which the reading refuses in the end).
float interval_slope(double y1, double y0, double x1, double x0) {
  // The doubles hold values that were read as floats, so narrowing them back loses nothing; only
  // the difference and the quotient are rounded to single precision. The negated comparison below
  // also catches a decreasing interval, not just one of zero length.
  const float dx = static_cast<float>(x1) - static_cast<float>(x0);
  if (!(dx > 0.0f)) return 0.0f;
  return (static_cast<float>(y1) - static_cast<float>(y0)) / dx;
}

// The three extended columns of npt + 3 values of a force-elongation characteristic: the points
// at j = 2 .. npt + 1, one length unit beyond the last, two before the first, forces extrapolated
// linearly along the end intervals and damping never below 0.
void extend_characteristic(int32_t n, const double* d, const double* f, const double* c,
                           double* de, double* fe, double* ce) {
  // Needs n >= 2, because the end slopes read d[1] and d[n - 2]. For d = 1, 3, f = 10, 30 and c =
  // 4, 1 the slopes are 10 and -1.5, and the columns become de = -1, 0, 1, 3, 4, fe = -10, 0, 10,
  // 30, 40 and ce = 7, 5.5, 4, 1, 0, where the last damping would have been -0.5.
  for (int32_t j = 2; j <= n + 1; ++j) {
    de[j] = d[j - 2];
    fe[j] = f[j - 2];
    ce[j] = c[j - 2];
  }
  const float sf = interval_slope(f[1], f[0], d[1], d[0]);
  const float sc = interval_slope(c[1], c[0], d[1], d[0]);
  // The added points stand exactly one length unit apart, so the slope itself is the change from
  // one to the next and needs no multiplication below. Changing this spacing means scaling the
  // slopes as well. The added distances may be negative even though those on the cards may not.
  de[1] = d[0] - 1.0;
  de[0] = d[0] - 2.0;
  fe[1] = f[0] - sf;
  fe[0] = fe[1] - sf;
  ce[1] = std::max(0.0, c[0] - sc);
  // Continues from the limited value of ce[1], not from the raw line: with c[0] = 1 and a slope of
  // 2, ce[1] is cut from -1 to 0 and ce[0] is again cut to 0.
  ce[0] = std::max(0.0, ce[1] - sc);
  // With only two points this is the same interval as at the start, so both ends are extended
  // along one line.
  const float tf = interval_slope(f[n - 1], f[n - 2], d[n - 1], d[n - 2]);
  const float tc = interval_slope(c[n - 1], c[n - 2], d[n - 1], d[n - 2]);
  de[n + 2] = d[n - 1] + 1.0;
  fe[n + 2] = f[n - 1] + tf;
  ce[n + 2] = std::max(0.0, c[n - 1] + tc);
}

// The wire card's stiffness, length and flexibility echoed, and its damping, which must not be
// negative (false after one error).
bool wire_valid(const CouplingElement& e, float ea, float rlen, float flexc, float damp,
                const char* damp_text, const char* damp_name) {
  const bool echo = e.print_level >= 2;
  echo_real(echo, "WIRE CROSS SECTION STIFFNESS", "EA", ea, false, "(F)", e.lpu);
  echo_real(echo, "INITIAL WIRE SEGMENT LENGTH", "RLEN", rlen, false, "(L)", e.lpu);
  echo_real(echo, "CONNECTION FLEXIBILITY", "FLEXC", flexc, false, "(L/F)", e.lpu);
  const bool bad = damp < 0.0f;
  echo_real(echo, txt(damp_text), txt(damp_name), damp, bad, "(FT)", e.lpu);
  if (!bad) return true;
  element_message(e.lpu, "*** ERROR, " + std::string(damp_name) + " can NOT be negative");
  --e.ierr;
  return false;
}

// The elastic wire's values, in the same order in a simple wire (from kWireEa) and a branch of
// a multiple wire (from kBranchEa): EA, the damping, RLEN, FLEXC, the -1.0 marker and three
// words cleared (the branch's damping history, the simple wire's unused words).
static_assert(kWireDamping - kWireEa == kBranchDamping - kBranchEa &&
              kWireLength - kWireEa == kBranchLength - kBranchEa &&
              kWireFlexibility - kWireEa == kBranchFlexibility - kBranchEa &&
              kWireMarker - kWireEa == kBranchMarker - kBranchEa &&
              kWireUnused - kWireEa == kBranchDampingTime - kBranchEa);
void store_wire_values(const CouplingElement& e, int32_t ea_word, float ea, float damp,
                       float rlen, float flexc) {
  // The offsets below are written with the simple wire's constants but serve the branch as well,
  // which is what the assertion above secures. Writing through one pointer also requires the
  // values from ea_word onwards to lie next to each other in the element's storage.
  double* v = &e.value(ea_word);
  v[kWireEa - kWireEa] = ea;
  v[kWireDamping - kWireEa] = damp;
  v[kWireLength - kWireEa] = rlen;
  v[kWireFlexibility - kWireEa] = flexc;
  v[kWireMarker - kWireEa] = -1.0;
  std::fill_n(v + (kWireUnused - kWireEa), 3, 0.0);
}

// Indexed by IMETH. Only 3 and 5 have a text, and these are the two methods RECOP1 accepts.
constexpr std::string_view kMethodText[6] = {"", "", "", "COORDINATES OF ENDS", "",
                                             "MAX. AND MIN. TENSION"};

}  // namespace

// The memory lives in the runtime state and outlasts each reader call. Without this reset, a wire
// card that leaves out EA, or a ratchet card that leaves out an item, could take its value from a
// coupling read before.
void reset_coupling_memory() { rt().reset_state<CouplingMemory>(); }

// ---- Fixed elongation ---------------------------------------------------------------------

void RECOP1(const CouplingElement& e) {
  if (!begin_element(e, "== COUPLING ELEMENT - FORCE ELONGATION CHAR. ==", "RECOP1",
                     "*** ERROR, This coupling has already been read"))
    return;
  const bool store = e.pass == 2;
  const bool echo = store && e.print_level >= 2;
  if (store) e.words()[kCouplingType] = kFixedElongationCoupling;
  double ends[6] = {};  // stored once the room of the values is known
  if (!read_ends(e, ends, false, "RECOP1")) return;
  // NPT and IMETH start from 0, which the tests below refuse, so both have to stand on the card.
  // The other items start from the values to be used when they are left out.
  int32_t npt = 0, imeth = 0, intpoc = 1, ehla = 0;
  float exp = 1.0f, vemic = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT2(npt, imeth);
  FREAD_REAL1(exp);
  FREAD_INT1(intpoc);
  FREAD_REAL1(vemic);
  FREAD_INT1(ehla);
  const bool decoded = FREAD_STATUS() == 0;
  e.data_length = fixed_elongation_values(npt);
  if (!store) {
    if (!decoded) {
      --e.ierr;
      return abandon_element();
    }
    if (ehla == 1) FREAD_NEXT_CARD();
    // IMETH 4 is refused in the second pass, but its extra card is still consumed here so that the
    // scan stays in step with the input. The number on it is decoded only to find out whether it
    // can be read.
    if (imeth == 4) {
      int32_t points = 0;
      FREAD_NEXT_CARD();
      FREAD_INT1(points);
      if (FREAD_STATUS() != 0) --e.ierr;
    }
    return end_first_scan(e, kCouplingRecordWords, e.data_length);
  }
  if (!decoded) {
    --e.ierr;
    return abandon_element();
  }
  if (echo) WRITE_BLANK_LINES(1, e.lpu);
  // Two points are the least that form an interval. extend_characteristic reads the second and the
  // last but one point without a test of its own, so a smaller count must not pass this place.
  const bool few = npt < 2;
  echo_int(echo, "Number of points", "NPT", npt, few, " ", e.lpu);
  if (few) {
    e.ierr -= 2;
    return abandon_element();
  }
  // Must be tested before the general check of IMETH, which would also reject 4 but without
  // telling the user which command replaces it.
  if (imeth == 4) {
    element_message(e.lpu, "*** ERROR, FIXED ELONGATION COUPLING with");
    fio::write_record(e.lpu, "     IMETH = 4 (Docking cone) has been specified.");
    fio::write_record(e.lpu, "");
    fio::write_record(e.lpu, "     It must now be given as:");
    fio::write_record(e.lpu, "      DOCKing CONE COUPling");
    --e.ierr;
    return abandon_element();
  }
  const bool bad_method = imeth != 3 && imeth != 5;
  // The error is counted but the element is not abandoned, so mistakes in the damping law, the
  // flag and the table still show up in the same run.
  if (bad_method) --e.ierr;
  echo_int(echo, "Initialization method", "IMETH", imeth, bad_method,
           option_text(kMethodText, 6, imeth), e.lpu);
  if (!damping_law_valid(e, exp, intpoc, vemic, "Minimum velocity when EXP < 1."))
    return abandon_element();
  if (!flag_valid(e, ehla, "HLA export flag for coupling", "EHLA", "*** ERROR, EHLA IS NOT VALID"))
    return abandon_element();
  // From here on the values may be written. The room for NPT points has been tested, and the ends
  // can leave their local array.
  if (!element_fits(e, e.data_length)) return abandon_element();
  std::copy_n(ends, 6, &e.value(kFixedEnd1));
  if (ehla == 1 && !read_coupling_hla_name(e, "HLA COUPLING NAME - CHCHLA:", "RECOP1")) return;
  // The characteristic is stored as three columns of npt values one after the other, not point by
  // point. With 4 points the distances take offsets 0 to 3, the forces 4 to 7 and the damping 8 to
  // 11.
  double* d = &e.value(kFixedCharacteristic);
  double* f = d + npt;
  double* c = f + npt;
  if (echo) characteristic_heading(e.lpu, "FORCE-ELONGATION CHARACTERISTIC", false);
  int64_t table_line = 0;  // where the first point stands, for the extrapolation warning
  for (int32_t k = 0; k < npt; ++k) {
    float dk = 0.0f, fk = 0.0f, ck = 0.0f;
    FREAD_NEXT_CARD();
    // The count is taken after the first card has been fetched, so it already includes that card.
    if (k == 0) {
      int32_t unit = 0;
      FREAD_GET_STATE(kFreadInputUnitWord, unit);
      table_line = fio::records_read(unit);
    }
    FREAD_REAL3(dk, fk, ck);
    if (FREAD_STATUS() != 0) {
      --e.ierr;
      return abandon_element();
    }
    d[k] = dk;
    f[k] = fk;
    c[k] = ck;
    const bool negative = dk < 0.0f;
    // Equal distances are refused as well as falling ones, and each row is compared with the one
    // stored just before, even if that one was in error. Distances 0, 9, 2, 3 therefore give one
    // error, at the 2. A row of -2 after -1 gives two, for being negative and for not increasing.
    // The loop goes on so that the whole table is examined.
    const bool not_increasing = k >= 1 && !(dk > static_cast<float>(d[k - 1]));
    // A faulty row is printed even when the echo is off, so that the message under it shows which
    // values it means.
    if (echo || negative || not_increasing) characteristic_row(e.lpu, dk, fk, ck);
    if (negative) {
      element_message(e.lpu, "*** ERROR, Distances can NOT be NEGATIVE");
      --e.ierr;
    }
    if (not_increasing) {
      element_message(e.lpu, "*** ERROR, Distances must be INCREASING");
      --e.ierr;
    }
  }
  if (!read_failure_card(e, 2, false, false)) return abandon_element();
  // The working columns hold npt + 3 values each: with 4 points they start at offsets 0, 7 and 14
  // and end before 21. They are filled even when the table had errors in its distances;
  // interval_slope returns 0 for a bad interval, so nothing is divided by zero.
  double* working = &e.value(fixed_working_characteristic(npt));
  extend_characteristic(npt, d, f, c, working, working + (npt + 3), working + 2 * (npt + 3));
  const CouplingRecord<int32_t> r = e.words();
  r[kCouplingPoints] = npt;
  r[kFixedInterpolation] = intpoc;
  r[kFixedInitMethod] = imeth;
  // The record word has 32 bits while the count has 64; a count that does not fit is stored as 0
  // rather than cut off.
  r[kFixedTableLine] = table_line <= INT32_MAX ? static_cast<int32_t>(table_line) : 0;
  r[kFixedCharacteristicSet] = 1;
  r[kFixedRestoring] = 0;
  r[kCouplingHlaExport] = ehla;
  r[kFixedEnd1Hla] = r[kFixedEnd2Hla] = 0;
  r[kCouplingEnd1State] = r[kCouplingEnd2State] = 0;
  e.value(kFixedExponent) = exp;
  e.value(kFixedMinVelocity) = vemic;
  end_element(e, kCouplingRecordWords, e.data_length);
}

// ---- Simple wire --------------------------------------------------------------------------

namespace {

// The guide points of a simple wire: name and state per card, each name entered in
// namespace 21 (a guide may be shared), its index and state stored from value 21.
bool read_guides(const CouplingElement& e, int32_t nguide) {
  const bool echo = e.print_level >= 2;
  if (echo && nguide > 0) {
    WRITE_BLANK_LINES(1, e.lpu);
    fio::write_record(e.lpu, std::string(19, ' ') + "GUIDE POINTS");
    WRITE_BLANK_LINES(1, e.lpu);
  }
  for (int32_t k = 0; k < nguide; ++k) {
    FText<kPointColumns> name;
    // A card with only a name leaves this preset, which is above 0 and so makes the guide active.
    int32_t state = 2;
    FREAD_NEXT_CARD();
    DECC1(name.s(), kPointColumns);
    FREAD_INT1(state);
    const int32_t index = enter_point_use(name.cs(), "RECOP2", 165, e.lpu, e.ierr);
    if (index == 0) return false;
    // Positive states are active, 0 and -1 are not active, and -2 or lower is not entered. The
    // number from the card is not kept, only the code derived from it.
    const int32_t code =
        state > 0 ? kGuideActive : state >= -1 ? kGuideNotActive : kGuideNotEntered;
    // Each guide takes two neighbouring values, index first and state second: guide k = 0 uses 21
    // and 22, k = 1 uses 23 and 24. The caller must have tested the room with wire_values
    // beforehand.
    e.value(kWireGuidePairs + 2 * k) = index;
    e.value(kWireGuidePairs + 2 * k + 1) = code;
    if (echo) {
      std::string line = "     " + std::string(name.cs().view());
      line += code == kGuideActive ? "    ACTIVE" : code == kGuideNotActive ? "  NOT ACTIVE"
                                                                          : "  NOT ENTERED";
      fio::write_record(e.lpu, line);
    }
  }
  return true;
}

}  // namespace

// The wire card comes in two forms. If its second number is missing, the first one is a guide
// count, the guide cards follow, and the real wire card comes after them; otherwise the card
// already is the wire card and there are no guides. Both passes must make this choice alike, since
// it decides how many cards are consumed and how long the element is.
void RECOP2(const CouplingElement& e) {
  if (!begin_element(e, "== COUPLING ELEMENT - SIMPLE WIRE COUPLING   ==", "RECOP2")) return;
  CouplingMemory& m = rt().state<CouplingMemory>();
  const bool store = e.pass == 2;
  const bool echo = store && e.print_level >= 2;
  const CouplingRecord<int32_t> r = e.words();
  if (store) r[kCouplingType] = kSimpleWireCoupling;
  double ends[6] = {};  // stored once the room of the values is known
  if (!read_ends(e, ends, true, "RECOP2")) return;
  float ea = m.wire_ea, rlen = kNoLength, flexc = 0.0f, dampsw = 0.0f;
  int32_t nguide = 0;
  FREAD_NEXT_CARD();
  FREAD_REAL3(ea, rlen, flexc);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  if (rlen == kNoLength) {
    // EA was decoded first and now holds the guide count as a real number, so it is rounded to an
    // integer: a card with only 3 gives ea = 3, RLEN still -999 and three guides. A negative count
    // becomes 0.
    nguide = std::max(0, static_cast<int32_t>(std::lround(ea)));
    // The count has overwritten the preset, so the remembered EA is put back before the real wire
    // card is decoded. Otherwise a card that leaves out EA would get the number of guides as its
    // stiffness.
    ea = m.wire_ea;
    e.data_length = wire_values(nguide);
    if (store) {
      // The room is tested here already because read_guides writes its pairs at once. The later
      // test covers the card form without guides.
      if (!element_fits(e, e.data_length)) return abandon_element();
      if (!read_guides(e, nguide)) return;
    } else {
      for (int32_t k = 0; k < nguide; ++k) FREAD_NEXT_CARD();
    }
    FREAD_NEXT_CARD();
    FREAD_REAL3(ea, rlen, flexc);
    if (FREAD_STATUS() != 0) {
      --e.ierr;
      return abandon_element();
    }
  }
  e.data_length = wire_values(nguide);
  // Done in both passes and before the rest of the card is examined, so the next simple wire takes
  // its preset from this card even if this element is then refused.
  m.wire_ea = ea;
  int32_t irest = 0, ehla = 0, con1 = 0, con2 = 0;
  // These items continue on the card from which EA, RLEN and FLEXC were taken, whichever of the
  // two forms was used.
  FREAD_REAL1(dampsw);
  FREAD_INT4(irest, ehla, con1, con2);
  if (FREAD_STATUS() != 0) {
    old_wire_card(e);
    return abandon_element();
  }
  e.irest = irest;
  if (!store) {
    pass_over_lines({ehla, con1, con2});
    return end_first_scan(e, kCouplingRecordWords, e.data_length);
  }
  if (!element_fits(e, e.data_length)) return abandon_element();
  std::copy_n(ends, 6, &e.value(kWireEnd1));
  if (echo) WRITE_BLANK_LINES(1, e.lpu);
  if (!wire_valid(e, ea, rlen, flexc, dampsw, "Damping in SIMPLE WIRE element", "DAMPSW"))
    return abandon_element();
  // IREST is tested here instead of through flag_valid because its echo also shows the value 0,
  // which flag_valid leaves out.
  const bool bad_rest = irest != 0 && irest != 1;
  echo_int(echo, "FLAG FOR RESTORING COUPLING", "IREST", irest, bad_rest, " ", e.lpu);
  if (bad_rest) {
    element_message(e.lpu, "*** ERROR, IREST IS NOT VALID");
    --e.ierr;
    return abandon_element();
  }
  // The single & evaluates all three calls, so each bad flag gets its own message: flags 2, 0, 3
  // give two errors before the element is abandoned. With && the second fault would stay hidden
  // until the first was corrected.
  const bool flags = flag_valid(e, ehla, "HLA EXPORT FLAG FOR COUPLING", "EHLA",
                                "*** ERROR, EHLA IS NOT VALID") &
                     flag_valid(e, con1, "FLAG FOR HLA CONN. CONTROL, END 1", "HLACO1",
                                "*** ERROR, HLACON1 IS NOT VALID") &
                     flag_valid(e, con2, "FLAG FOR HLA CONN. CONTROL, END 2", "HLACO2",
                                "*** ERROR, HLACON2 IS NOT VALID");
  if (!flags) return abandon_element();
  if (ehla == 1 && !read_coupling_hla_name(e, "HLA COUPLING NAME - CHCHLA:", "RECOP2")) return;
  // read_connection_name returns false only after setting ierr to -999 and writing the trace, so
  // the reader leaves at once without abandon_element. The name lines are read in the order
  // coupling, end 1, end 2.
  if (con1 == 1 && !read_connection_name(e, 1, kWireEnd1HlaName, "RECOP2", 1200)) return;
  if (con2 == 1 && !read_connection_name(e, 2, kWireEnd2HlaName, "RECOP2", 1400)) return;
  if (!read_failure_card(e, 2, true, false)) return abandon_element();
  r[kCouplingPoints] = 0;
  r[kWireUnusedFlag] = 0;
  r[kWireRestoring] = irest;
  r[kCouplingHlaExport] = ehla;
  r[kWireEnd1Hla] = con1;
  r[kWireEnd2Hla] = con2;
  r[kWireGuides] = nguide;
  store_wire_values(e, kWireEa, ea, dampsw, rlen, flexc);
  end_element(e, kCouplingRecordWords, e.data_length);
}

// ---- Multiple-wire branch -----------------------------------------------------------------

void RECOP3(const CouplingElement& e) {
  if (!begin_element(e, "== COUPLING ELEMENT - MULTIPLE WIRE COUPLING ==", "RECOP3")) return;
  const bool store = e.pass == 2;
  const bool echo = store && e.print_level >= 2;
  const CouplingRecord<int32_t> r = e.words();
  e.data_length = kBranchValues;
  FREAD_NEXT_CARD();
  if (store) {
    if (!element_fits(e, kBranchValues)) return abandon_element();
    r[kCouplingType] = kMultipleWireCoupling;
    FText<8> branch, body;
    DECC1(branch.s(), 8);
    if (FREAD_STATUS() != 0) {
      --e.ierr;
      return abandon_element();
    }
    PACK_TEXT_WORDS(branch.cs(), r.at(kCouplingBody1), 8);
    if (echo) ECHO_TEXT_PARAM("Branch point identifier", "CHBRAN", branch.cs(), 0, e.lpu);
    float x = 0.0f, y = 0.0f, z = -999.0f;
    DECC1(body.s(), 8);
    FREAD_REAL3(x, y, z);
    // The card does not say which kind of end 2 it holds, so the body form is tried first. It
    // applies only if the numbers decode and Z has moved from its preset of -999; a card with
    // fewer than three coordinates is read again as a point name.
    if (FREAD_STATUS() == 0 && z != -999.0f) {
      PACK_TEXT_WORDS(body.cs(), r.at(kCouplingBody2), 8);
      e.value(kBranchEnd) = x;
      e.value(kBranchEnd + 1) = y;
      e.value(kBranchEnd + 2) = z;
      r[kCouplingPoint2] = 0;
      if (echo) {
        ECHO_TEXT_PARAM("Body identifier", "CHBDY", body.cs(), 0, e.lpu);
        ECHO_REAL_PARAM("Local X-coordinate", "XBDY", x, 0, "(L)", e.lpu);
        ECHO_REAL_PARAM("Local Y-coordinate", "YBDY", y, 0, "(L)", e.lpu);
        ECHO_REAL_PARAM("Local Z-coordinate", "ZBDY", z, 0, "(L)", e.lpu);
      }
    } else {
      // The trial has already used up part of the card, so decoding starts again from its
      // beginning. The branch name is read a second time only to get past it to the point name. No
      // error is counted for the trial.
      restart_card();
      DECC1(branch.s(), 8);
      FText<kPointColumns> point;
      DECC1(point.s(), kPointColumns);
      // Body 2 is blanked because this end has no body; the word for point 2 identifies it
      // instead.
      PACK_TEXT_WORDS(FCStr("        "), r.at(kCouplingBody2), 8);
      // This point must be new, so it is looked up before enter_point_use, which by itself accepts
      // a name already in use, as it does for shared guides.
      if (NS_HAS_ID(point.cs(), 21)) {
        WRITE_BLANK_LINES(2, e.lpu);
        fio::write_record(e.lpu, " *** ERROR ***  Multiple use of name: " +
                                     std::string(point.trimmed()));
        e.ierr = -999;
        TRACE_ERROR_RETURN("RECOP3", 150, e.lpu, e.ierr);
        return;
      }
      const int32_t index = enter_point_use(point.cs(), "RECOP3", 160, e.lpu, e.ierr);
      if (index == 0) return;
      // Stored with a negative sign, while a body end stores 0 in the same word; index 0 has been
      // ruled out just above, so the two cases stay distinct.
      r[kCouplingPoint2] = -index;
      if (echo)
        ECHO_TEXT_PARAM("Ident. of coupling point in end 2", "CNAME2", point.cs(), 0, e.lpu);
    }
  }
  float ea = 0.0f, rlen = 0.0f, flexc = 0.0f, damp = 0.0f;
  int32_t irest = 0, ehla = 0;
  FREAD_NEXT_CARD();
  FREAD_REAL4(ea, rlen, flexc, damp);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  FREAD_INT2(irest, ehla);
  if (FREAD_STATUS() != 0) {
    old_wire_card(e);
    return abandon_element();
  }
  e.irest = irest;
  if (!store) {
    pass_over_lines({ehla});
    return end_first_scan(e, kCouplingRecordWords, kBranchValues);
  }
  if (!wire_valid(e, ea, rlen, flexc, damp, "Damping in MULTIPLE WIRE element", "DAMPMW"))
    return abandon_element();
  // Unlike in the simple wire, the tests are joined so that a bad IREST ends the checking and EHLA
  // is not examined.
  if (!flag_valid(e, irest, "FLAG FOR RESTORING COUPLING", "IREST",
                  "*** ERROR, IREST IS NOT VALID") ||
      !flag_valid(e, ehla, "HLA EXPORT FLAG FOR COUPLING", "EHLA", "*** ERROR, EHLA IS NOT VALID"))
    return abandon_element();
  if (ehla == 1 && !read_coupling_hla_name(e, "HLA COUPLING NAME - CHCHLA:", "RECOP3")) return;
  if (!read_failure_card(e, 1, true, true)) return abandon_element();
  r[kCouplingPoints] = 0;
  r[kCouplingActive] = 1;
  r[kBranchMaster] = 0;
  r[kBranchDampingStarted] = 0;
  r[kBranchRestoring] = irest;
  r[kCouplingHlaExport] = ehla;
  r[kBranchEnd2Hla] = 0;
  r[kCouplingEnd2State] = 0;
  store_wire_values(e, kBranchEa, ea, damp, rlen, flexc);
  end_element(e, kCouplingRecordWords, kBranchValues);
}

// ---- Lift line ------------------------------------------------------------------------------

namespace sysfil {

bool read_line_properties(const CouplingElement& e, bool test_length, FCStr damping_text) {
  const bool echo = e.print_level >= 2;
  float p[6] = {0, 0, 0, 0, 0, 0};
  FREAD_NEXT_CARD();
  FREAD_REAL6(p[0], p[1], p[2], p[3], p[4], p[5]);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return false;
  }
  // Only callers that pass test_length insist on a length; the lift line does. RLEN must then be
  // at least 1.0e-6, so 0 and negative lengths are refused.
  const bool short_line = test_length && p[3] < 1.0e-6f;
  const bool bad_damp = p[5] < 0.0f;
  echo_real(echo, "LINE DIAMETER", "DIA", p[0], false, "(L)", e.lpu);
  echo_real(echo, "ELASTICITY MODULUS", "EMOD", p[1], false, "(F/LL)", e.lpu);
  echo_real(echo, "ELASTICITY FACTOR", "EMFACT", p[2], false, "(-)", e.lpu);
  echo_real(echo, "INITIAL WIRE SEGMENT LENGTH", "RLEN", p[3], short_line, "(L)", e.lpu);
  echo_real(echo, "CONNECTION FLEXIBILITY", "FLEXC", p[4], false, "(L/F)", e.lpu);
  echo_real(echo, damping_text, "DAMPSW", p[5], bad_damp, "(FT)", e.lpu);
  // Faulty values are counted and reported but do not end the reading: the second card is still
  // decoded and the function returns true. False means only that a card could not be decoded, so
  // callers must look at ierr to learn of bad values.
  if (short_line) {
    element_message(e.lpu, "*** ERROR, RLEN is too small");
    --e.ierr;
  }
  if (bad_damp) {
    element_message(e.lpu, "*** ERROR, DAMPSW can NOT be negative");
    --e.ierr;
  }
  float q[4] = {0, 0, 0, 0};
  FREAD_NEXT_CARD();
  FREAD_REAL4(q[0], q[1], q[2], q[3]);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return false;
  }
  echo_real(echo, "UNIT WEIGHT IN AIR", "UWIA", q[0], false, "(F/L)", e.lpu);
  echo_real(echo, "RATIO OF WEIGHT WATER/WEIGHT IN AIR", "WATFAC", q[1], false, "(F/LL)", e.lpu);
  echo_real(echo, "TRANSVERSE DRAG COEFFICIENT", "CDN", q[2], false, "(-)", e.lpu);
  echo_real(echo, "LONGITUDINAL DRAG COEFFICIENT", "CDL", q[3], false, "(-)", e.lpu);
  // The two loops rely on the value words having the order of the cards without gaps: DIA goes to
  // the first word from kLineDiameter and DAMPSW to the sixth.
  for (int i = 0; i < 6; ++i) e.value(kLineDiameter + i) = p[i];  // DIA .. DAMPSW
  for (int i = 0; i < 4; ++i) e.value(kLineWeight + i) = q[i];    // UWIA .. CDL
  return true;
}

}  // namespace sysfil

void READ_LIFT_LINE_COUPLING(const CouplingElement& e) {
  const char* routine = "READ_LIFT_LINE_COUPLING";
  if (!begin_element(e, "== COUPLING ELEMENT - LIFT LINE COUPLING ==", routine)) return;
  const bool store = e.pass == 2;
  const bool echo = store && e.print_level >= 2;
  const CouplingRecord<int32_t> r = e.words();
  e.data_length = kLiftLineValues;
  if (store) {
    if (!element_fits(e, kLiftLineValues)) return abandon_element();
    r[kCouplingType] = kLiftLineCoupling;
  }
  double scratch[6];
  // The length does not depend on the cards, so the room has been tested already and the second
  // pass can read the ends straight into the element. The first scan has no claim on that storage
  // yet and reads them into a scratch array.
  if (!read_ends(e, store ? &e.value(kLineEnd1) : scratch, true, routine)) return;
  // A card without NEL gives ten elements; an explicit 0 or negative number is refused below.
  int32_t nel = 10, iacc = 0, ehla = 0, con1 = 0, con2 = 0;
  FREAD_NEXT_CARD();
  FREAD_INT5(nel, iacc, ehla, con1, con2);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  if (!store) {
    pass_over_lines({ehla, con1, con2});
    return end_first_scan(e, kCouplingRecordWords, kLiftLineValues);
  }
  if (echo) WRITE_BLANK_LINES(1, e.lpu);
  const bool bad_nel = nel < 1;
  echo_int(echo, "Number of elements in the line", "NEL", nel, bad_nel, "(-)", e.lpu);
  echo_int(echo, "Line acceleration flag", "IACC", iacc, false, "(-)", e.lpu);
  if (bad_nel) {
    element_message(e.lpu, "*** ERROR, NEL must be >= 1");
    --e.ierr;
  }
  const bool flags = flag_valid(e, ehla, "HLA export flag for coupling", "EHLA",
                                "*** ERROR, EHLA IS NOT VALID") &
                     flag_valid(e, con1, "FLAG FOR HLA CONNECTABLE CONTROL, END 1", "HLACO1",
                                "*** ERROR, HLACON1 IS NOT VALID") &
                     flag_valid(e, con2, "FLAG FOR HLA CONNECTABLE CONTROL, END 2", "HLACO2",
                                "*** ERROR, HLACON2 IS NOT VALID");
  // The decision waits until NEL and the three flags have been tested, so that faults in both are
  // reported together.
  if (bad_nel || !flags) return abandon_element();
  if (ehla == 1 && !read_coupling_hla_name(e, "HLA coupling name - CHCHLA:", routine)) return;
  if (con1 == 1 && !read_connection_name(e, 1, kLiftEnd1HlaName, routine, 1200)) return;
  if (con2 == 1 && !read_connection_name(e, 2, kLiftEnd2HlaName, routine, 1400)) return;
  if (!read_line_properties(e, true, "DAMPING IN LIFT LINE ELEMENT")) return abandon_element();
  if (!read_failure_card(e, 2, true, false)) return abandon_element();
  r[kLineElements] = nel;
  r[kLineAccelerations] = iacc;
  r[kLineDampingStarted] = 0;
  r[kCouplingHlaExport] = ehla;
  r[kLiftEnd1Hla] = con1;
  r[kLiftEnd2Hla] = con2;
  end_element(e, kCouplingRecordWords, kLiftLineValues);
}

// ---- Ratchet --------------------------------------------------------------------------------

void RECOP9(const CouplingElement& e) {
  if (!begin_element(e, "== COUPLING ELEMENT - RATCHET COUPLING   ==", "RECOP9")) return;
  e.data_length = kRatchetValues;
  if (e.pass == 1) {
    // The four cards are the two ends, the ratchet card and the failure card. None is optional, so
    // the scan needs to decode nothing; a card added to the second pass must be added here too.
    for (int k = 0; k < 4; ++k) FREAD_NEXT_CARD();
    return end_first_scan(e, kRatchetRecordWords, kRatchetValues);
  }
  if (!element_fits(e, kRatchetValues)) return abandon_element();
  CouplingMemory& m = rt().state<CouplingMemory>();
  const bool echo = e.print_level >= 2;
  const CouplingRecord<int32_t> r = e.words();
  r[kCouplingType] = kRatchetCoupling;
  for (int end = 1; end <= 2; ++end) {
    FText<8> body;
    float xyz[3] = {0, 0, 0};
    FREAD_NEXT_CARD();
    DECC1(body.s(), 8);
    FREAD_REAL3(xyz[0], xyz[1], xyz[2]);
    PACK_TEXT_WORDS(body.cs(), r.at(end == 1 ? kCouplingBody1 : kCouplingBody2), 8);
    for (int i = 0; i < 3; ++i) e.value((end == 1 ? kRatchetEnd1 : kRatchetEnd2) + i) = xyz[i];
    if (echo) {
      ECHO_TEXT_PARAM(txt(end == 1 ? "Body 1 identifier" : "Body 2 identifier"),
                      txt(end == 1 ? "CHBDY1" : "CHBDY2"), body.cs(), 0, e.lpu);
      ECHO_REAL_PARAM("Local X-coordinate", "XBDY", xyz[0], 0, "(L)", e.lpu);
      ECHO_REAL_PARAM("Local Y-coordinate", "YBDY", xyz[1], 0, "(L)", e.lpu);
      ECHO_REAL_PARAM("Local Z-coordinate", "ZBDY", xyz[2], 0, "(L)", e.lpu);
    }
  }
  char kind[4];
  // Blanks make a short or missing word compare as a defined text of four characters.
  FStr(kind, 4).fill();
  FREAD_NEXT_CARD();
  DECC1(FStr(kind, 4), 4);
  UPPER_CASE_TEXT(FStr(kind, 4));
  // Decoding goes directly into the remembered values, so an item left out of the card keeps what
  // the previous ratchet had.
  float* v = m.ratchet;  // RFMIN, RSTIFF, TSTART, RDAMP, REXP, VEMIC
  FREAD_REAL6(v[0], v[1], v[2], v[3], v[4], v[5]);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  const std::string_view k(kind, 4);
  // The word is in capitals by now, so tens and TENS both give 1. COMP gives -1 and anything else
  // 0, which the echo shows as undefined.
  const int32_t type = k == "TENS" ? 1 : k == "COMP" ? -1 : 0;
  if (echo) {
    WRITE_BLANK_LINES(1, e.lpu);
    WRITE_TEXT_LINE(txt(type == 1    ? "Ratchet type: TENSION"
                          : type == -1 ? "Ratchet type: COMPRESSION"
                                       : "Ratchet type: UNDEFINED"),
                    e.lpu);
  }
  struct Item {
    int32_t at;
    const char* text;
    const char* name;
    const char* unit;
  };
  static constexpr Item kItems[6] = {
      {0, "Minimum force", "RFMIN", "(F)"},         {1, "Stiffness", "RSTIFF", "(F/L)"},
      {2, "Activation time", "TSTART", "(T)"},      {3, "Damping coefficient", "RDAMP", " "},
      {4, "Exponent in damping", "REXP", " "},      {5, "Minimum velocity when REXP < 1.", "VEMIC", "(L/T)"}};
  for (const Item& it : kItems)
    echo_real(echo, txt((it.text)), txt((it.name)), v[it.at],
              v[it.at] < 0.0f, txt((it.unit)), e.lpu);
  // Messages follow this order, not that of the card: if TSTART and REXP are both negative, REXP
  // is reported first. The loop tests all six before the element is abandoned, and 0 is accepted
  // for each.
  static constexpr int32_t kTestOrder[6] = {0, 1, 3, 4, 2, 5};  // RFMIN RSTIFF RDAMP REXP TSTART VEMIC
  bool bad = false;
  for (int32_t i : kTestOrder) {
    if (v[i] >= 0.0f) continue;
    element_message(e.lpu, "*** ERROR, " + std::string(kItems[i].name) + " can NOT be negative");
    --e.ierr;
    bad = true;
  }
  if (bad) return abandon_element();
  int32_t ifail = 0;
  float ftime = 0.0f, ffail = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT1(ifail);
  FREAD_REAL2(ftime, ffail);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  const bool bad_fail = ifail != kNoFailureMode && ifail != kFailureMode;
  if (bad_fail) --e.ierr;
  static constexpr std::string_view kFailText[2] = {"NO FAILURE", "ENABLED"};
  echo_int(echo, "Failure mode flag", "IFAIL", ifail, bad_fail, option_text(kFailText, 2, ifail),
           e.lpu);
  const bool fails = ifail == kFailureMode;
  // Time and limit are echoed only when failure is enabled, but they are stored below in either
  // case.
  echo_real(echo && fails, "Earliest time for failure", "FTIME", ftime, false, "(T)", e.lpu);
  echo_real(echo && fails, "Limit for failure", "F_FAIL", ffail, false, "(F)", e.lpu);
  r[kCouplingEnd1Body] = r[kCouplingEnd2Body] = 0;
  r[kRatchetKind] = type;
  r[kCouplingFailureMode] = ifail;
  r[kCouplingActive] = 1;
  // Negative times were refused above, so this in effect singles out TSTART = 0: such a ratchet
  // starts with the word set to 1, while one with TSTART = 5 starts with 0.
  r[kRatchetLocked] = v[2] <= 0.0f ? 1 : 0;
  e.value(kFailTime) = ftime;
  e.value(kFailForce) = ffail;
  // The card order and the storage differ: TSTART is v[2] on the card, so RDAMP and REXP come from
  // v[3] and v[4]. Keep the indices in line with the array in CouplingMemory.
  e.value(kRatchetMinForce) = v[0];
  e.value(kRatchetStiffness) = v[1];
  e.value(kRatchetDamping) = v[3];
  e.value(kRatchetExponent) = v[4];
  e.value(kRatchetStart) = v[2];
  std::fill_n(&e.value(kRatchetLength), 3, 0.0);
  e.value(kRatchetMinVelocity) = v[5];
  end_element(e, kRatchetRecordWords, kRatchetValues);
}

}  // namespace vork
