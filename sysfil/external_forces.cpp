// An external force of a body ("EXTE FORC"): a force whose value comes from outside the model
// while the simulation runs: a user-supplied library routine (kind 1), a force input file
// (kind 2), or the HLA federation with the attack point as output (kind 3) or input (kind 4).
// Integer and real parameters, input strings (kept in namespace 9), the attack point [L] in
// body axes, the initial force [F] and moment [F L], and the library, file or HLA name.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "frame/core/packing.h"
#include "frame/core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "sysfil/body_forces.h"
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

void trace(int32_t label, int32_t lpu, int32_t& ierr) {
  TRACE_ERROR_RETURN("REXFO ", label, lpu, ierr);
}
void fail(int32_t label, int32_t lpu, int32_t& ierr) {
  FREAD_SKIP_CARDS(0);
  trace(label, lpu, ierr);
}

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

}  // namespace

void REXFO(int32_t* kxfo, float* rxfo, int64_t int_room, int64_t real_room,
           int32_t& library_count, int32_t* library_table, int32_t library_capacity,
           int32_t* txxfo, int32_t& status, int32_t* name_slot, int32_t& nint, int32_t& nrea,
           int32_t& nsto, int32_t& nstr, int32_t pass, int32_t print_level, int32_t lpu,
           int32_t& ierr) {
  const bool second = pass == 2;
  const bool echo = second && print_level >= 2;
  const int32_t label = second ? 400 : 300;
  if (second) {
    write_banner(lpu, 2, "== EXTERNAL FORCE ==", 1);
    status = -1;
    if (echo) write_header(lpu, "EXTERNAL FORCE DESCRIPTION - TXXFO", 34);
  }
  if (!read_description(second ? txxfo : nullptr, echo, "REXFO ", label, lpu, ierr)) return;
  nint = nrea = nsto = nstr = 0;
  int32_t iextf = kInputFile, icoord = 0, ehla = 0;
  FREAD_NEXT_CARD();
  FREAD_INT3(iextf, icoord, ehla);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return fail(label, lpu, ierr);
  }
  if (!second) {
    FREAD_NEXT_CARD();
    FREAD_INT4(nint, nrea, nsto, nstr);
    if (FREAD_STATUS() != 0) {
      --ierr;
      nint = nrea = nsto = nstr = 0;
      return fail(label, lpu, ierr);
    }
    // The storing scan refuses negative counts; they take no room.
    nint = std::max(nint, 0);
    nrea = std::max(nrea, 0);
    nsto = std::max(nsto, 0);
    nstr = std::max(nstr, 0);
    const int64_t lines = 2 * (int64_t{nint} + nrea) + nstr + 2;
    for (int64_t i = 0; i < lines && !FREAD_AT_EOF(); ++i) FREAD_NEXT_CARD();
    char name[kLongColumns];
    bool ok = true;
    if (!read_line(name, kLongColumns, ok, lpu, ierr)) return trace(label, lpu, ierr);
    if (!ok) ++ierr;  // the name line's status is the storing scan's to judge
    if (iextf == kLibrary) {
      int32_t npcur = -1;
      FREAD_NEXT_CARD();
      FREAD_INT1(npcur);
      if (FREAD_STATUS() == 0 && npcur > 0) ++library_count;
    }
    // Both scans end the group on the same card: the storing scan reports a faulty NPCUR.
    FREAD_SKIP_CARDS(0);
    return;
  }

  // Card 3: kind, coordinate system and HLA flag.
  bool bad = false;
  const bool bad_kind = iextf < kLibrary || iextf > kHlaInput;
  if (iextf == kHlaOutput || iextf == kHlaInput) icoord = 0;
  if (echo || bad_kind) {
    WRITE_BLANK_LINES(1, lpu);
    ECHO_INT_PARAM(bad_kind ? FCStr("EXTERNAL FORCE KIND") : FCStr(kKindText[iextf]), "IEXTF",
                   iextf, bad_kind ? 1 : 0, " ", lpu);
    WRITE_BLANK_LINES(1, lpu);
  }
  bad |= bad_kind;
  const bool bad_coord = icoord != 0 && icoord != 1;
  if (echo || bad_coord)
    ECHO_INT_PARAM(bad_coord ? FCStr("COORDINATE SYSTEM") : FCStr(kCoordText[icoord]), "ICOORD",
                   icoord, bad_coord ? 1 : 0, " ", lpu);
  bad |= bad_coord;
  if (iextf == kLibrary || iextf == kInputFile) {
    if (ehla != 0 && ehla != 1) {
      error_line(lpu, "*** ERROR, EHLA IS NOT VALID");
      bad = true;
    } else if (ehla == 1 && echo) {
      WRITE_BLANK_LINES(2, lpu);
      ECHO_INT_PARAM("HLA EXPORT FLAG FOR EXTERNAL FORCE", "EHLA", ehla, 0, " ", lpu);
    }
  }
  if (bad) {
    ierr -= (bad_kind ? 1 : 0) + (bad_coord ? 1 : 0) +
            ((iextf == kLibrary || iextf == kInputFile) && ehla != 0 && ehla != 1 ? 1 : 0);
    return fail(label, lpu, ierr);
  }

  // Card 4: the four counts, each ending the group when negative.
  int32_t counts[4] = {0, 0, 0, 0};
  FREAD_NEXT_CARD();
  FREAD_INT4(counts[0], counts[1], counts[2], counts[3]);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return fail(label, lpu, ierr);
  }
  static constexpr std::string_view kCountText[4] = {
      "NUMBER OF INTEGER PARAMETERS.", "NUMBER OF REAL PARAMETERS.",
      "NUMBER OF STORAGE PARAMETERS.", "NUMBER OF INPUT STRINGS"};
  static constexpr std::string_view kCountName[4] = {"NINT", "NREA", "NSTO", "NSTR"};
  if (echo || *std::min_element(counts, counts + 4) < 0) WRITE_BLANK_LINES(2, lpu);
  for (int i = 0; i < 4; ++i) {
    const bool negative = counts[i] < 0;
    if (echo || negative)
      ECHO_INT_PARAM(kCountText[i], kCountName[i], counts[i], negative ? 1 : 0, " ", lpu);
    if (negative) {
      --ierr;
      return fail(label, lpu, ierr);
    }
  }
  if (!fits(1, 10 + int64_t{counts[0]} + counts[3], int_room, lpu, ierr) ||
      !fits(1, 9 + int64_t{counts[1]}, real_room, lpu, ierr))
    return fail(label, lpu, ierr);
  nint = counts[0];
  nrea = counts[1];
  nsto = counts[2];
  nstr = counts[3];
  const auto k = [&](int32_t w) -> int32_t& { return kxfo[w - 1]; };
  const auto r = [&](int32_t w) -> float& { return rxfo[w - 1]; };
  const int32_t head[10] = {iextf, icoord, ehla, 0, 0, 0, nint, nrea, nsto, nstr};
  std::copy_n(head, 10, kxfo);

  // The parameters: a description line, then a card with the value.
  char line[kLongColumns];
  bool ok = true;
  const auto parameter = [&](bool integer, int32_t i) -> bool {
    if (echo) WRITE_BLANK_LINES(2, lpu);
    if (!read_line(line, kLineColumns, ok, lpu, ierr)) {
      trace(3000, lpu, ierr);
      return false;
    }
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
    --ierr;
    fail(3000, lpu, ierr);
    return false;
  };
  // The three list headings, whatever the echo switch: the real parameters follow the integer
  // ones without an empty line of their own.
  write_header(lpu, "INTEGER PARAMETERS", 18, 1);
  for (int32_t i = 1; i <= nint; ++i)
    if (!parameter(true, i)) return;
  write_header(lpu, "REAL PARAMETERS", 15, 0);
  for (int32_t i = 1; i <= nrea; ++i)
    if (!parameter(false, i)) return;
  // Input strings: every kind keeps them in namespace 9, where the force routine looks them up.
  write_header(lpu, "INPUT STRINGS", 13, 1);
  for (int32_t j = 1; j <= nstr; ++j) {
    if (!read_line(line, kLongColumns, ok, lpu, ierr)) return trace(3000, lpu, ierr);
    if (!ok) std::fill_n(line, kLongColumns, ' ');
    if (echo && ok) {
      WRITE_TEXT_LINE(FCStr(line, kLongColumns), lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    int32_t index = 0, st = 0;
    NS_ADD_ID(FCStr(line, kLongColumns), index, kStringNamespace, st);
    if (st != 0) {
      --ierr;
      return trace(3000, lpu, ierr);
    }
    k(kXfStrings + nint + j) = index;
  }
  // Cards 8 and 9: the attack point and the initial force.
  float point[3] = {0, 0, 0};
  FREAD_NEXT_CARD();
  FREAD_REAL3(point[0], point[1], point[2]);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return fail(3000, lpu, ierr);
  }
  if (echo) {
    write_header(lpu, "FORCE ATTACK POINT IN BODY COORDINATES", 38);
    ECHO_REAL_PARAM("X-COORDINATE", "XLXF", point[0], 0, "(L)", lpu);
    ECHO_REAL_PARAM("Y-COORDINATE", "YLXF", point[1], 0, "(L)", lpu);
    ECHO_REAL_PARAM("Z-COORDINATE", "ZLXF", point[2], 0, "(L)", lpu);
  }
  std::copy_n(point, 3, rxfo);
  float f[6] = {0, 0, 0, 0, 0, 0};
  FREAD_NEXT_CARD();
  FREAD_REAL6(f[0], f[1], f[2], f[3], f[4], f[5]);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return fail(3000, lpu, ierr);
  }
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
  // The library, file or HLA name.
  if (!read_line(line, kLongColumns, ok, lpu, ierr)) return trace(3000, lpu, ierr);
  if (!ok) return trace(3000, lpu, ierr);
  PACK_TEXT_WORDS(FCStr(line, kLongColumns), name_slot, kLongColumns);
  if (echo) {
    write_header(lpu, kNameTitle[iextf], 29);
    WRITE_TEXT_LINE(FCStr(line, kLongColumns), lpu);
  }
  status = 1;
  if (iextf != kLibrary) {
    FREAD_SKIP_CARDS(0);
    return;
  }
  int32_t npcur = 0;
  FREAD_NEXT_CARD();
  FREAD_INT1(npcur);
  if (FREAD_STATUS() != 0) {
    --ierr;
    return fail(1315, lpu, ierr);
  }
  if (echo || npcur <= 0)
    ECHO_INT_PARAM("Number of points. Current velocity", "NPCUR", npcur, 0, " ", lpu);
  if (npcur <= 0) {
    error_line(lpu, "NPCUR must be larger than 0");
    --ierr;
    return fail(1315, lpu, ierr);
  }
  const int32_t entry = library_count + 1;
  if (!fits(entry + 1, 1, library_capacity, lpu, ierr)) return fail(1315, lpu, ierr);
  library_count = entry;
  k(kXfLibrary) = entry;
  library_table[entry] = library_table[entry - 1] + npcur;
  FREAD_SKIP_CARDS(0);
}

}  // namespace vork
