// The wind turbine on a body: the aerofoil coefficient library and the blade-pitch and
// generator-torque regulator files, the turbine's identifier, the wind reference height and
// admittance area, the moment coupling through which the rotor acts, the rotor's outer radius
// and cone angle, and the blade elements (length, chord, twist).
//
// The cone angle and the twists are stored as the degrees read times 0.004363323 (pi/720), the
// factor the rotor model expects. The reference height and area go into the first two words of
// the body's wind-force coefficient table, which is why that table must be read first: a body
// without it has no room there.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "sysfil/articulated_readers.h"
#include "sysfil/reader_support.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kCouplingNames = 24;  // names referenced by wind turbines and DP hawsers
// The reader of wind conditions enters its wind-field files in this same namespace, so a file
// already entered there is refused here as a multiple use.
constexpr int32_t kFileNames = 27;      // 256 characters
constexpr int32_t kTurbineIds = 28;
constexpr int32_t kElementIds = 29;
constexpr int32_t kFileColumns = 256;
constexpr int32_t kNameColumns = 8;
constexpr float kQuarterDegree = 0.004363323f;  // pi/720

// The values double as pass numbers: read_wind_turbine() assigns c.pass straight to the mode, so 1
// must stay the counting scan and 2 the storing scan.
enum Mode : int32_t { kCounting = 1, kStoring = 2 };

// The error codes of the reader.
enum TurbineError : int32_t {
  kValueError = -1,
  kLibraryMissing = -7,
  kLibraryEmpty = -8,
  kRegulatorMissing = -8,
  kRegulatorEmpty = -9,
};

// The one error code a failed group leaves: it replaces a clean status, and after earlier
// errors of the body it counts as one more.
void set_code(int32_t& ierr, int32_t code) { ierr = ierr == 0 ? code : std::min(ierr - 1, code); }

// What differs between the two file cards of the group; file_card() does the same work for both
// and takes its texts and error codes from here.
struct FileCard {
  const char* what;           // the heading of its error messages
  const char* unique_what;    // the heading of the not-unique message
  const char* none_note;      // the note for "NONE"
  const char* echo_heading;
  const char* missing_text;
  // The two codes have the same type and are set by position, so the initialisers below must keep
  // the empty code before the missing code; a swap would still compile.
  int32_t empty_code;
  int32_t missing_code;
};
constexpr FileCard kLibraryCard{"*** ERROR ***  Foil force coeff. library:",
                                "*** ERROR ***  Foil force coeff. library:",
                                "No file for Foil force coeff. library specified",
                                "File for AirFoil wind force coefficient library:",
                                "File does not exist:", kLibraryEmpty, kLibraryMissing};
constexpr FileCard kRegulatorCard{"*** ERROR ***  Blade pitch / electrical torque regulator:",
                                  "*** ERROR ***  File for regulator specification:",
                                  "No file for Blade pitch / electrical torque regulator specified",
                                  "File for blade pitch and electrical torque regulator:",
                                  "Specified file does not exist:", kRegulatorEmpty,
                                  kRegulatorMissing};

// One reading of the group, in either mode. The counting scan is called with null block pointers
// and zero room, so every store through ints, reals or wind has to stand behind storing(). Errors
// accumulate in the caller's ierr, and a false return from a method ends the reading.
struct Turbine {
  int32_t mode;
  int32_t* ints;
  float* reals;
  float* wind;
  // Words left from the start of this turbine's blocks to the end of their arrays, the first word
  // included.
  int64_t int_room, real_room;
  int32_t print_level;
  int32_t lpu;
  int32_t& ierr;
  // The position given to the error trace: 100 for the leading cards, 600 + k while element k is
  // read.
  int32_t label = 100;

  bool storing() const { return mode == kStoring; }
  // The cards are read in both scans but echoed in the storing scan alone, so the listing shows
  // them once.
  bool echo() const { return storing() && print_level >= 2; }
  void line(const std::string& text) const { WRITE_TEXT_LINE(text, lpu); }
  void blank(int32_t n) const {
    for (int32_t k = 0; k < n; ++k) fio::write_record(lpu, "");
  }

  // The result is false in every case, so that a caller can record the error, trace it and leave
  // in one return statement.
  bool fail(int32_t code) {
    set_code(ierr, code);
    LIB_TRACE_ERROR_RETURN("REWITU", label, lpu, ierr);
    return false;
  }
  // A multi-line message: two blank lines, then each line indented five columns.
  bool message(std::initializer_list<std::string_view> lines, int32_t code) {
    blank(2);
    for (std::string_view l : lines) line(std::string(l));
    return fail(code);
  }
  // A value's echo line with its error mark.
  bool value_error(const std::string& echo_line) {
    // The counting scan prints no banner or echo, so this line tells the user which data the bad
    // value belongs to.
    if (!storing()) line("ERROR in reading WIND TURBINE data");
    line(echo_line + (storing() ? " ** ERROR INPUT **" : " ** ERROR **"));
    return fail(kValueError);
  }

  // Moves to the next card. An end of file is an error inside the group: on a clean status it sets
  // -999, and the false return stops the reading.
  bool next_card() {
    FREAD_NEXT_CARD();
    if (!FREAD_AT_EOF()) return true;
    set_code(ierr, -999);
    LIB_TRACE_ERROR_RETURN("REWITU", label, lpu, ierr);
    return false;
  }
  // Adds a name to namespace ns and hands back its index. A non-zero status from the namespace
  // becomes the error code of the group.
  bool enter(FCStr text, int32_t ns, int32_t& index) {
    int32_t status = 0;
    NS_ADD_ID(text, index, ns, status);
    if (status == 0) return true;
    line("** Namespace/id-map programming error detected **");
    return fail(status);
  }

  // A file-name card: its first 256 columns as they stand, shifted left. In storing mode the
  // file must exist and be named once; `word` receives its index in the file-name namespace,
  // 0 for "NONE".
  bool file_card(const FileCard& f, int32_t& word) {
    if (!next_card()) return false;
    // The counting scan has stepped past the card, which keeps both scans on the same card
    // sequence; the file tests and the namespace entry belong to the storing scan, and word keeps
    // its value.
    if (!storing()) return true;
    char text[kFileColumns];
    int32_t n = 0;
    for (int32_t c = 1; c <= kFileColumns; ++c) {
      const char ch = static_cast<char>(FREAD_CHAR_AT(c));
      // Blanks are dropped only until the first other character, so blanks inside a name survive:
      // "  my file.dat" becomes "my file.dat".
      if (n == 0 && ch == ' ') continue;
      text[n++] = ch;
    }
    // The shift leaves the last columns unset; they must be blank before the fixed-length name is
    // trimmed, compared or entered.
    std::fill(text + n, text + kFileColumns, ' ');
    const FCStr name(text, kFileColumns);
    const std::string shown(name.trimmed());
    if (shown.empty())
      return message({f.what, "Empty input string for file name deteted"}, f.empty_code);
    word = 0;
    // Just the first four characters are compared, so any name that begins with NONE counts as no
    // file, and word stays 0.
    if (name.starts_with("NONE")) {
      blank(2);
      line(f.none_note);
      line("Coefficient specified on cross section level");
      return true;
    }
    if (echo()) {
      line(f.echo_heading);
      line(shown);
    }
    if (!fio::file_exists(shown)) return message({f.what, f.missing_text, shown}, f.missing_code);
    // This test must come before enter(), which would put the name into the namespace itself.
    if (NS_HAS_ID(name, kFileNames))
      return message({f.unique_what, "File name not unique", "MULTIPLE SPECIFICATION:", shown},
                     kValueError);
    return enter(name, kFileNames, word);
  }

  std::string echo_real(const char* text, float v, int w) const {
    fio::Rec r;
    r.A(text).F(v, w, 2);
    return r.str();
  }
  std::string echo_int(const char* text, int32_t v) const {
    fio::Rec r;
    r.A(text).I(v, 4);
    return r.str();
  }

  // Reads the cards in their fixed order: library file, identifier, height and area, formulation,
  // regulator file, coupling, radius and cone, counts, then one card per element. The two word
  // counts are set at the very end, so a reading that fails leaves them as the caller set them.
  bool read(int32_t& int_words, int32_t& real_words) {
    if (echo()) write_banner(lpu, 2, "== WIND TURBINE SPECIFICATION ==", 1);
    int32_t library = 0, regulator = 0;
    if (!file_card(kLibraryCard, library)) return false;

    if (!next_card()) return false;
    FText<kNameColumns> id;
    DECC1(id.s(), kNameColumns);
    if (storing()) {
      int32_t index = 0;
      if (echo()) {
        line("Wind turbine no: " + std::to_string(1));
        line("Identifier: " + std::string(id.trimmed()));
      }
      if (!enter(id.cs(), kTurbineIds, index)) return false;
    }

    if (!next_card()) return false;
    float zcoef = 0.0f, wiarea = 0.0f;
    FREAD_REAL2(zcoef, wiarea);
    if (FREAD_STATUS() != 0) {
      line("** Error in reading ZCOEF and WIAREA **");
      return fail(kValueError);
    }
    if (storing()) {
      // The order turns round here: the card gives the height first, the table holds the area in
      // its first word and the height in its second.
      wind[0] = wiarea;
      wind[1] = zcoef;
    }
    if (echo()) {
      line(echo_real("Ref. height for calc. of wind, ZCOEF  : ", zcoef, 7) + " m");
      line(echo_real("Char. area admittance function WIAREA : ", wiarea, 7) + " m^2");
    }

    if (!next_card()) return false;
    FText<6> formulation;
    DECC1(formulation.s(), 6);
    const std::string formulation_line =
        "Foil force fomulation . . . . . . . . : " + std::string(formulation.cs().view());
    // INTC is the one formulation accepted, in both scans. The field is six characters wide, hence
    // the two trailing blanks in the comparison.
    if (!formulation.cs().equals("INTC  ")) return value_error(formulation_line);
    if (echo()) line(formulation_line);

    if (!file_card(kRegulatorCard, regulator)) return false;

    if (!next_card()) return false;
    FText<kNameColumns> coupling;
    DECC1(coupling.s(), kNameColumns);
    int32_t coupling_index = 0;
    if (storing() && !enter(coupling.cs(), kCouplingNames, coupling_index)) return false;
    if (echo()) line("Moment coupling to be used  . . . . . : " + std::string(coupling.trimmed()));

    if (!next_card()) return false;
    // Both presets are values the checks below refuse, so a card that leaves one out is an error.
    // The cone angle starts at -1 because 0 is a valid angle.
    float radius = 0.0f, cone = -1.0f;
    FREAD_REAL2(radius, cone);
    // The block sizes do not depend on these two values, so their checks wait for the storing
    // scan.
    if (storing()) {
      const std::string radius_line = echo_real("Outer radius  . . . . . . . . . . . . : ", radius, 7);
      const std::string cone_line = echo_real("Cone angle (deg)  . . . . . . . . . . : ", cone, 6);
      // Written as a negated comparison so that a NaN is refused too; the cone test does the same.
      if (!(radius > 0.0f)) return value_error(radius_line);
      if (!(cone >= 0.0f)) return value_error(cone_line);
      if (echo()) {
        line(radius_line);
        line(cone_line);
      }
    }

    if (!next_card()) return false;
    int32_t nb = 0, ne = 0;
    FREAD_INT2(nb, ne);
    const std::string blades_line = echo_int("Number of blades  . . . . . . . . . . :", nb);
    const std::string elements_line = echo_int("Number of elements per blade  . . . . :", ne);
    if (nb < 1) return value_error(blades_line);
    // Checked in both scans because the block sizes follow from ne. The upper limit, 536870911,
    // keeps 3 * ne at 1610612733 or less, so the real word count and the index 2 * ne + k - 1 stay
    // within 32 bits.
    if (ne < 1 || ne > INT32_MAX / 4) return value_error(elements_line);
    // One integer per element (its identifier index) and three reals (length, chord, twist) follow
    // the fixed words: 20 elements add 20 integers and 60 reals.
    const int64_t ni = int64_t{ne} + kTurbineFixedInts;
    const int64_t nr = 3 * int64_t{ne} + kTurbineFixedReals;
    if (storing()) {
      // Must precede the first store into either block: if the storing scan meets more elements
      // than were counted, the writes below would run past the arrays.
      if (ni > int_room || nr > real_room) {
        blank(2);
        line("*** ERROR ***  SECOND SCAN STORES MORE DATA THAN THE FIRST SCAN COUNTED");
        return fail(kValueError);
      }
      WordRecord<int32_t, TurbineIntWord> w(ints);
      w[kTurbineLibrary] = library;
      w.word(3) = 0;
      w[kTurbineRegulator] = regulator;
      w[kTurbineBlades] = nb;
      w[kTurbineElements] = ne;
      w[kTurbineCouplingName] = coupling_index;
      w[kTurbineCoupling] = -1;
      w[kTurbineSpare9] = 0;
      // The word constants count from 1, the array from 0, hence the - 1.
      reals[kTurbineRadius - 1] = radius;
      // A cone angle of 4 degrees is stored as about 0.01745.
      reals[kTurbineCone - 1] = cone * kQuarterDegree;
    }
    if (echo()) {
      line(blades_line);
      line(elements_line);
      blank(1);
      line("Element ID");
      line("Length     Chord      Twist");
    }
    for (int32_t k = 1; k <= ne; ++k) {
      // Gives each element its own trace position, 601 for the first, so an error points to the
      // card that caused it.
      label = 600 + k;
      if (!next_card()) return false;
      // The counting scan steps over the element cards without decoding them; their number alone
      // sets the sizes.
      if (!storing()) continue;
      FText<kNameColumns> element;
      float length = 0.0f, chord = 0.0f, twist = 0.0f;
      DECC1(element.s(), kNameColumns);
      FREAD_REAL3(length, chord, twist);
      int32_t index = 0;
      if (!enter(element.cs(), kElementIds, index)) return false;
      ints[kTurbineFixedInts + k - 1] = index;
      // The reals lie in three runs of ne words, not element by element: with ne = 20, element 1
      // has its length at offset 0, its chord at 20 and its twist at 40.
      float* lengths = reals + (kTurbineLengths - 1);
      lengths[k - 1] = length;
      lengths[ne + k - 1] = chord;
      lengths[2 * ne + k - 1] = twist * kQuarterDegree;
      // The echo shows the twist in degrees as read, not the scaled value just stored.
      if (echo()) {
        fio::Rec r;
        r.X(6).I(k, 3).X(2).A(element.cs().view(), 8).F(length, 11, 4).F(chord, 11, 4)
            .F(twist, 11, 4);
        fio::write_record(lpu, r.str());
      }
    }
    label = 100;
    // Leaves the card after the group as the current one for the caller. End of file is not tested
    // here, since the group is already complete.
    FREAD_NEXT_CARD();
    int_words = static_cast<int32_t>(ni);
    real_words = static_cast<int32_t>(nr);
    return true;
  }
};

}  // namespace

// Runs one scan of the group. Failure shows only in ierr, which becomes lower than it was; both
// word counts are then 0.
void REWITU(int32_t mode, int32_t& int_words, int32_t& real_words, int32_t* int_block,
            float* real_block, float* wind_table, int64_t int_room, int64_t real_room,
            int32_t print_level, int32_t lpu, int32_t& ierr) {
  int_words = real_words = 0;
  Turbine t{mode, int_block, real_block, wind_table, int_room, real_room, print_level, lpu, ierr};
  t.read(int_words, real_words);
}

// Reads the group for one body, choosing the scan, finding room behind the blocks already stored
// and updating the totals afterwards. A false return means the reading ended with an error; a true
// one can still leave an error in ierr, when the wind-force table is absent.
bool read_wind_turbine(const BodyTableContext& c) {
  const ArraySlots<const int32_t> slots(c.ipdms);
  KeyData<int32_t> key(&iw(c.iwa, slots[kKeyArray]));
  BodyKeyRecord<int32_t> record(c.record, 1, 1);
  BodyGroupStatus<int32_t> status(c.status, 1, 1);
  // Module 1 runs the counting scan whatever the pass, so it checks the cards without storing.
  const int32_t mode = c.module == 1 ? kCounting : c.pass;
  // Raised before the test: the first body brings the count to 1 and goes on, a second brings it
  // to 2 and is refused before any of its cards are read.
  if (++key[kTurbineCount] > 1) {
    fio::write_record(c.lpu, "");
    fio::write_record(c.lpu, "");
    fio::write_record(c.lpu, " *** ERROR ***  Only one body can have WIND TURBINE");
    set_code(c.ierr, kValueError);
    return false;
  }
  int32_t int_words = 0, real_words = 0;
  // ierr may already hold errors of earlier groups, so success is judged by whether it falls below
  // this value, not by whether it is 0.
  const int32_t before = c.ierr;
  if (mode == kStoring) {
    const int64_t wind_start = record[kWindStart];
    // Two words are needed, at wind_start and the one after: a start of 41 requires an array of at
    // least 42 words.
    if (status[kWindStatus] != 1 || wind_start < 1 ||
        wind_start + 1 > DMS_INQUIRE(c.iwa, kWico, 1)) {
      // No wind-force table to take the reference height and area: the group is passed over.
      const MessageUnits m{c.lpu, c.term_out, terminal_copy(true)};
      m.blank();
      m.blank();
      m.line(" *** ERROR ***  WIND FORCe COEFficients must be given before WIND TURBine SPECification");
      m.line("     for body <" + std::string(c.name.view()) + ">");
      --c.ierr;
      // A counting scan with null blocks moves past the group's cards, so that reading can
      // continue behind them. Nothing is stored, and the totals and the group status stay as they
      // are.
      REWITU(kCounting, int_words, real_words, nullptr, nullptr, nullptr, 0, 0, c.print_level,
             c.lpu, c.ierr);
      // The absent table has cost one error already. With before = 0, ierr = -1 returns true,
      // while a further error in the cards themselves, -2 or lower, returns false.
      return c.ierr >= before - 1;
    }
    // Blocks are packed one after another and positions count from 1, so a new block starts one
    // word after those in use.
    const int32_t i = key[kTurbineIntWords] + 1;
    const int32_t j = key[kTurbineRealWords] + 1;
    record[kTurbineStart] = i;
    int32_t* ints = &iw(c.iwa, slots[kTurbineInts]) + (i - 1);
    float* reals = &rw(c.iwa, slots[kTurbineReals]) + (j - 1);
    float* wind = &rw(c.iwa, slots[kWico]) + (wind_start - 1);
    // The + 1 counts the starting word itself: an array of 100 words with i = 41 leaves room for
    // 60.
    REWITU(mode, int_words, real_words, ints, reals, wind,
           int64_t{DMS_INQUIRE(c.iwa, kTurbineInts, 1)} - i + 1,
           int64_t{DMS_INQUIRE(c.iwa, kTurbineReals, 1)} - j + 1, c.print_level, c.lpu, c.ierr);
    if (c.ierr < before) return false;
    // The body record keeps the start of the integer block only; the real block is found through
    // this word, so it must be set for each stored turbine.
    if (c.module != 1) ints[kTurbineRealStart - 1] = j;
  } else {
    REWITU(mode, int_words, real_words, nullptr, nullptr, nullptr, 0, 0, c.print_level, c.lpu,
           c.ierr);
    if (c.ierr < before) return false;
  }
  if (c.module == 1) return true;
  // Reached only when the group brought no new error. The totals must advance by exactly the sizes
  // REWITU reported, since the next block's start is derived from them.
  key[kTurbineIntWords] += int_words;
  key[kTurbineRealWords] += real_words;
  status[kTurbineStatus] = 1;
  return true;
}

}  // namespace vork
