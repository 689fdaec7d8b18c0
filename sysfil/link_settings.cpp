// The settings of the two co-simulation links: the HLA federation and the external DP
// controller. Both groups are read in the second scan only; what they read is stored in key
// words and in the system block of the text array, and nothing beyond the readability of each
// card is checked.
#include <string>

#include "dialogue/card_reader.h"
#include "frame/core/packing.h"
#include "frame/core/trace.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"

namespace vork {

namespace {

constexpr int32_t kLinkTextColumns = 120;

// One link group: its heading, its text lines after the port card and the key words it sets.
struct LinkGroup {
  std::string_view routine;
  const char* heading;
  SystemTextWord host;
  const SystemTextWord* names;  // text lines after the port card
  int32_t name_count;
  KeyWord port;
  KeyWord flag;
};

constexpr SystemTextWord kHlaNames[2] = {kHlaFederationText, kHlaFederateText};

// A 120-character text line into its slot of array 13; false when the file ended (IERR -999
// with the trace at `eof_label`). A line that cannot be read costs one error, its slot stays
// blank.
bool read_link_text(const LinkGroup& g, int32_t* text, SystemTextWord slot, int32_t eof_label,
                    int32_t lpu, int32_t& ierr) {
  char line[kLinkTextColumns];
  int32_t status = 0;
  READTX(FStr(line, kLinkTextColumns), kLinkTextColumns, lpu, status);
  if (status == -999) {
    ierr = -999;
    TRACE_ERROR_RETURN(g.routine, eof_label, lpu, ierr);
    return false;
  }
  if (status == -1) {
    --ierr;
    return true;
  }
  PACK_TEXT_WORDS(FCStr(line, kLinkTextColumns), text + (slot - 1), kLinkTextColumns);
  return true;
}

void read_link_group(const LinkGroup& g, int32_t* ikey, int32_t* text, int32_t lpu,
                     int32_t& ierr) {
  const KeyData<int32_t> key(ikey);
  sysfil::write_banner(lpu, 1, g.heading, 1);
  WRITE_BLANK_LINES(2, lpu);
  if (!read_link_text(g, text, g.host, 1000, lpu, ierr)) return;
  FREAD_NEXT_CARD();
  FREAD_INT1(key[g.port]);
  if (FREAD_STATUS() != 0) {
    // The names after the port card begin with letters: the cards are passed over up to the
    // next top-level identifier.
    --ierr;
    sysfil::pass_over_to_identifier(sysfil::kInTopLevel);
    return;
  }
  for (int32_t k = 0; k < g.name_count; ++k)
    if (!read_link_text(g, text, g.names[k], 3000, lpu, ierr)) return;
  key[g.flag] = 1;
  FREAD_NEXT_CARD();
}

}  // namespace

void REHLAC(int32_t* ikey, int32_t* text, int32_t /*print_level*/, int32_t lpu, int32_t& ierr) {
  static constexpr LinkGroup kHla{"REHLAC", "== HLA COMMUNICATION SPECIFICATION ==", kHlaHostText,
                                  kHlaNames, 2, kHlaPort, kHlaFlag};
  read_link_group(kHla, ikey, text, lpu, ierr);
}

void REZEDP(int32_t* ikey, int32_t* text, int32_t /*print_level*/, int32_t lpu, int32_t& ierr) {
  static constexpr LinkGroup kZedp{"REZEDP", "== ZEDP COMMUNICATION SPECIFICATION ==",
                                   kZedpHostText, nullptr, 0, kZedpPort, kZedpFlag};
  read_link_group(kZedp, ikey, text, lpu, ierr);
}

}  // namespace vork
