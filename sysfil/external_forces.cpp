// An external force of a body ("EXTE FORC"): a force whose value comes from outside the model
// while the simulation runs: a user-supplied library routine (kind 1), a force input file
// (kind 2), or the HLA federation with the attack point as output (kind 3) or input (kind 4).
// Integer and real parameters, input strings (kept in namespace 9), the attack point [L] in
// body axes, the initial force [F] and moment [F L], and the library, file or HLA name.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "sysfil/body_forces.h"
#include "sysfil/group_ends.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

enum ExtForceInt : int32_t {
  kXfKind = 1, kXfCoordinates, kXfHla, kXfLibrary, kXfZero5, kXfZero6, kXfIntegers, kXfReals,
  kXfStorage, kXfStrings, kXfParameters,
};
enum ExtForceKind : int32_t { kLibrary = 1, kInputFile, kHlaOutput, kHlaInput };
constexpr std::string_view kKindText[5] = {"", "USER-SUPPLIED LIBRARY",
                                           "INPUT FILE, 6 (3) DOF FORCE",
                                           "HLA, FORCE ATTACK POINT OUTPUT",
                                           "HLA, FORCE ATTACK POINT INPUT"};
constexpr std::string_view kCoordText[2] = {"GLOBAL COORDINATE SYSTEM", "LOCAL COORDINATE SYSTEM"};
constexpr std::string_view kNameTitle[5] = {"", "EXTERNAL FORCE LIBRARY NAME",
                                            "EXTERNAL FORCE FILE NAME", "HLA EXTERNAL FORCE NAME",
                                            "HLA EXTERNAL FORCE NAME"};
constexpr int32_t kStringNamespace = 9;
constexpr int32_t kLongColumns = 120;
constexpr int32_t kLineColumns = 60;

// One text line of the group; false at the end of the file (IERR -999). A line of bad length
// counts one error and `ok` is false.
bool read_line(char* text, int32_t columns, bool& ok, int32_t lpu, int32_t& ierr) {
  int32_t st = 0;
  READTX(FStr(text, columns), columns, lpu, st);
  ok = st == 0;
  if (st == -999) {
    ierr = -999;
    return false;
  }
  if (st != 0) --ierr;
  return true;
}

// One external force, its steps in the order the cards come: the description and the kind's
// card in both scans; the counting scan's pass over the rest; in the storing scan the checks of
// the kind, the four counts, the parameters, the input strings, the attack point, the initial
// force, the name and a library's current points. Each step returns false once the group has
// ended (counted, traced, and as a rule its cards passed over).
struct ExternalForceReading : GroupEnds {
  int32_t* kxfo;
  float* rxfo;
  int64_t int_room;
  int64_t real_room;
  int32_t& library_count;
  int32_t* library_table;
  int32_t library_capacity;
  int32_t* txxfo;
  int32_t* name_slot;
  int32_t& nint;
  int32_t& nrea;
  int32_t& nsto;
  int32_t& nstr;
  bool echo;
  int32_t iextf = kInputFile, icoord = 0, ehla = 0;
  char line[kLongColumns] = {};  // the text line last read
  bool ok = true;                // whether its length was right

  int32_t& k(int32_t w) const { return kxfo[w - 1]; }
  float& r(int32_t w) const { return rxfo[w - 1]; }

  // A line of `columns` columns into `line`; false at the end of the file, traced at `label`.
  bool next_line(int32_t columns, int32_t label) {
    if (!read_line(line, columns, ok, lpu, ierr)) return trace(label);
    return true;
  }

  // The two description lines, stored in the storing scan.
  bool description(bool storing, int32_t label) {
    if (echo) write_header(lpu, "EXTERNAL FORCE DESCRIPTION - TXXFO", 34);
    return read_description(storing ? txxfo : nullptr, echo, "REXFO ", label, lpu, ierr);
  }

  // The kind, the coordinate system and the HLA flag (card 3), not yet checked.
  bool kind_card(int32_t label) {
    nint = nrea = nsto = nstr = 0;
    FREAD_NEXT_CARD();
    FREAD_INT3(iextf, icoord, ehla);
    return !card_failed(label);
  }

  // The counting scan after card 3: the counts, the lines passed over up to the name line, and
  // for a library force its current points, which raise the library count.
  void count() {
    FREAD_NEXT_CARD();
    FREAD_INT4(nint, nrea, nsto, nstr);
    if (FREAD_STATUS() != 0) {
      nint = nrea = nsto = nstr = 0;
      refuse(300);
      return;
    }
    // The storing scan refuses negative counts; they take no room.
    nint = std::max(nint, 0);
    nrea = std::max(nrea, 0);
    nsto = std::max(nsto, 0);
    nstr = std::max(nstr, 0);
    const int64_t lines = 2 * (int64_t{nint} + nrea) + nstr + 2;
    for (int64_t i = 0; i < lines && !FREAD_AT_EOF(); ++i) FREAD_NEXT_CARD();
    if (!next_line(kLongColumns, 300)) return;
    if (!ok) ++ierr;  // the name line's status is the storing scan's to judge
    if (iextf == kLibrary) {
      int32_t npcur = -1;
      FREAD_NEXT_CARD();
      FREAD_INT1(npcur);
      if (FREAD_STATUS() == 0 && npcur > 0) ++library_count;
    }
    // Both scans end the group on the same card: the storing scan reports a faulty NPCUR.
    FREAD_SKIP_CARDS(0);
  }

  // The kind, the coordinate system and the HLA flag checked and echoed; each wrong value one
  // error.
  bool kind_checks() {
    const bool bad_kind = iextf < kLibrary || iextf > kHlaInput;
    if (iextf == kHlaOutput || iextf == kHlaInput) icoord = 0;
    if (echo || bad_kind) {
      WRITE_BLANK_LINES(1, lpu);
      ECHO_INT_PARAM(bad_kind ? FCStr("EXTERNAL FORCE KIND") : FCStr(kKindText[iextf]), "IEXTF",
                     iextf, bad_kind ? 1 : 0, " ", lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    const bool bad_coord = icoord != 0 && icoord != 1;
    if (echo || bad_coord)
      ECHO_INT_PARAM(bad_coord ? FCStr("COORDINATE SYSTEM") : FCStr(kCoordText[icoord]), "ICOORD",
                     icoord, bad_coord ? 1 : 0, " ", lpu);
    bool bad_hla = false;
    if (iextf == kLibrary || iextf == kInputFile) {
      bad_hla = ehla != 0 && ehla != 1;
      if (bad_hla) {
        error_line(lpu, "*** ERROR, EHLA IS NOT VALID");
      } else if (ehla == 1 && echo) {
        WRITE_BLANK_LINES(2, lpu);
        ECHO_INT_PARAM("HLA EXPORT FLAG FOR EXTERNAL FORCE", "EHLA", ehla, 0, " ", lpu);
      }
    }
    if (!bad_kind && !bad_coord && !bad_hla) return true;
    ierr -= (bad_kind ? 1 : 0) + (bad_coord ? 1 : 0) + (bad_hla ? 1 : 0);
    return fail(400);
  }

  // The four counts (card 4), each ending the group when negative, and the room of the records.
  bool counts() {
    int32_t c[4] = {0, 0, 0, 0};
    FREAD_NEXT_CARD();
    FREAD_INT4(c[0], c[1], c[2], c[3]);
    if (card_failed(400)) return false;
    static constexpr std::string_view kCountText[4] = {
        "NUMBER OF INTEGER PARAMETERS.", "NUMBER OF REAL PARAMETERS.",
        "NUMBER OF STORAGE PARAMETERS.", "NUMBER OF INPUT STRINGS"};
    static constexpr std::string_view kCountName[4] = {"NINT", "NREA", "NSTO", "NSTR"};
    if (echo || *std::min_element(c, c + 4) < 0) WRITE_BLANK_LINES(2, lpu);
    for (int i = 0; i < 4; ++i) {
      const bool negative = c[i] < 0;
      if (echo || negative)
        ECHO_INT_PARAM(kCountText[i], kCountName[i], c[i], negative ? 1 : 0, " ", lpu);
      if (negative) return refuse(400);
    }
    if (!fits(1, 10 + int64_t{c[0]} + c[3], int_room, lpu, ierr) ||
        !fits(1, 9 + int64_t{c[1]}, real_room, lpu, ierr))
      return fail(400);
    nint = c[0];
    nrea = c[1];
    nsto = c[2];
    nstr = c[3];
    return true;
  }

  // The head of the integer record: kind, coordinate system, HLA flag, three zeros (the
  // library entry comes with the current points) and the four counts.
  void store_head() const {
    const int32_t head[10] = {iextf, icoord, ehla, 0, 0, 0, nint, nrea, nsto, nstr};
    std::copy_n(head, 10, kxfo);
  }

  // Parameter i of its kind: a description line, then a card with the value.
  bool parameter(bool integer, int32_t i) {
    if (echo) WRITE_BLANK_LINES(2, lpu);
    if (!next_line(kLineColumns, 3000)) return false;
    if (echo && ok) {
      WRITE_TEXT_LINE(FCStr(line, kLineColumns), lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    FREAD_NEXT_CARD();
    if (integer) {
      int32_t v = 0;
      FREAD_INT1(v);
      if (FREAD_STATUS() == 0) {
        if (echo) ECHO_INT_PARAM("INTEGER PARAMETER", "INT", v, 0, " ", lpu);
        k(kXfStrings + i) = v;
        return true;
      }
    } else {
      float v = 0.0f;
      FREAD_REAL1(v);
      if (FREAD_STATUS() == 0) {
        if (echo) ECHO_REAL_PARAM("REAL PARAMETER", "REA", v, 0, " ", lpu);
        r(9 + i) = v;
        return true;
      }
    }
    return refuse(3000);
  }

  // The integer and then the real parameters, under their headings whatever the echo switch:
  // the real parameters follow the integer ones without an empty line of their own.
  bool parameters() {
    write_header(lpu, "INTEGER PARAMETERS", 18, 1);
    for (int32_t i = 1; i <= nint; ++i)
      if (!parameter(true, i)) return false;
    write_header(lpu, "REAL PARAMETERS", 15, 0);
    for (int32_t i = 1; i <= nrea; ++i)
      if (!parameter(false, i)) return false;
    return true;
  }

  // The input strings: every kind keeps them in namespace 9, where the force routine looks them
  // up; a refused line is kept blank.
  bool input_strings() {
    write_header(lpu, "INPUT STRINGS", 13, 1);
    for (int32_t j = 1; j <= nstr; ++j) {
      if (!next_line(kLongColumns, 3000)) return false;
      if (!ok) std::fill_n(line, kLongColumns, ' ');
      if (echo && ok) {
        WRITE_TEXT_LINE(FCStr(line, kLongColumns), lpu);
        WRITE_BLANK_LINES(1, lpu);
      }
      int32_t index = 0, st = 0;
      NS_ADD_ID(FCStr(line, kLongColumns), index, kStringNamespace, st);
      if (st != 0) return refuse_in_place(3000);
      k(kXfStrings + nint + j) = index;
    }
    return true;
  }

  // The attack point in body axes (card 8).
  bool attack_point() {
    float point[3] = {0, 0, 0};
    FREAD_NEXT_CARD();
    FREAD_REAL3(point[0], point[1], point[2]);
    if (card_failed(3000)) return false;
    if (echo) echo_attack_point(lpu, point, {"XLXF", "YLXF", "ZLXF"});
    std::copy_n(point, 3, rxfo);
    return true;
  }

  // The initial force and moment (card 9).
  bool initial_force() {
    float f[6] = {0, 0, 0, 0, 0, 0};
    FREAD_NEXT_CARD();
    FREAD_REAL6(f[0], f[1], f[2], f[3], f[4], f[5]);
    if (card_failed(3000)) return false;
    if (echo) {
      write_header(lpu, "INITIAL EXTERNAL FORCE VECTOR", 29);
      ECHO_REAL_PARAM("FORCE IN X-DIRECTION", "FX", f[0], 0, "(F)", lpu);
      ECHO_REAL_PARAM("FORCE IN Y-DIRECTION", "FY", f[1], 0, "(F)", lpu);
      ECHO_REAL_PARAM("FORCE IN Z-DIRECTION", "FZ", f[2], 0, "(F)", lpu);
      ECHO_REAL_PARAM("MOMENT ABOUT X-AXIS", "MX", f[3], 0, "(FL)", lpu);
      ECHO_REAL_PARAM("MOMENT ABOUT Y-AXIS", "MY", f[4], 0, "(FL)", lpu);
      ECHO_REAL_PARAM("MOMENT ABOUT Z-AXIS", "MZ", f[5], 0, "(FL)", lpu);
    }
    std::copy_n(f, 6, rxfo + 3);
    return true;
  }

  // The library, file or HLA name, packed into the name slot; a line of bad length ends the
  // group where it stands.
  bool name() {
    if (!next_line(kLongColumns, 3000)) return false;
    if (!ok) return trace(3000);
    PACK_TEXT_WORDS(FCStr(line, kLongColumns), name_slot, kLongColumns);
    if (echo) {
      write_header(lpu, kNameTitle[iextf], 29);
      WRITE_TEXT_LINE(FCStr(line, kLongColumns), lpu);
    }
    return true;
  }

  // A library force's current points: the next entry of the library table. Other kinds end
  // here; the group's cards are passed over either way.
  void current_points() {
    if (iextf != kLibrary) {
      FREAD_SKIP_CARDS(0);
      return;
    }
    int32_t npcur = 0;
    FREAD_NEXT_CARD();
    FREAD_INT1(npcur);
    if (card_failed(1315)) return;
    if (echo || npcur <= 0)
      ECHO_INT_PARAM("Number of points. Current velocity", "NPCUR", npcur, 0, " ", lpu);
    if (npcur <= 0) {
      error_line(lpu, "NPCUR must be larger than 0");
      refuse(1315);
      return;
    }
    const int32_t entry = library_count + 1;
    if (!fits(entry + 1, 1, library_capacity, lpu, ierr)) {
      fail(1315);
      return;
    }
    library_count = entry;
    k(kXfLibrary) = entry;
    library_table[entry] = library_table[entry - 1] + npcur;
    FREAD_SKIP_CARDS(0);
  }
};

}  // namespace

void REXFO(int32_t* kxfo, float* rxfo, int64_t int_room, int64_t real_room,
           int32_t& library_count, int32_t* library_table, int32_t library_capacity,
           int32_t* txxfo, int32_t& status, int32_t* name_slot, int32_t& nint, int32_t& nrea,
           int32_t& nsto, int32_t& nstr, int32_t pass, int32_t print_level, int32_t lpu,
           int32_t& ierr) {
  const bool storing = pass == 2;
  const int32_t label = storing ? 400 : 300;
  ExternalForceReading f{{"REXFO ", lpu, ierr},
                         kxfo,
                         rxfo,
                         int_room,
                         real_room,
                         library_count,
                         library_table,
                         library_capacity,
                         txxfo,
                         name_slot,
                         nint,
                         nrea,
                         nsto,
                         nstr,
                         storing && print_level >= 2};
  if (storing) {
    write_banner(lpu, 2, "== EXTERNAL FORCE ==", 1);
    status = -1;
  }
  if (!f.description(storing, label) || !f.kind_card(label)) return;
  if (!storing) return f.count();
  if (!f.kind_checks() || !f.counts()) return;
  f.store_head();
  if (!f.parameters() || !f.input_strings() || !f.attack_point() || !f.initial_force() ||
      !f.name())
    return;
  status = 1;
  f.current_points();
}

}  // namespace vork
