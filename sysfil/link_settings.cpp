// The settings of the two co-simulation links: the HLA federation and the external DP
// controller. Both groups are read in the second scan only; what they read is stored in key
// words and in the system block of the text array, and nothing beyond the readability of each
// card and the port's range is checked.
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

constexpr int32_t kLinkTextColumns = 120;
// A port is a TCP port number.
constexpr int32_t kLowestPort = 1;
constexpr int32_t kHighestPort = 65535;

// One link group: its heading, its text lines and the key words it sets.
struct LinkText {
  SystemTextWord slot;
  const char* label;  // the echo's line before the text
  bool blank_after = false;  // one blank line after the text's echo
};
struct LinkGroup {
  std::string_view routine;
  const char* heading;
  LinkText host;
  const LinkText* names;  // text lines after the port card
  int32_t name_count;
  KeyWord port;
  KeyWord flag;
};

constexpr LinkText kHlaNames[2] = {{kHlaFederationText, "HLA Federation name:"},
                                   {kHlaFederateText, "HLA Federate name:", true}};

// A 120-character text line into its slot of array 13, echoed under its label; false when the
// file ended (IERR -999 with the trace at `eof_label`). A line that cannot be read costs one
// error, its slot stays blank and it is left out of the echo.
bool read_link_text(const LinkGroup& g, int32_t* text, const LinkText& t, int32_t eof_label,
                    bool echo, int32_t lpu, int32_t& ierr) {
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
  PACK_TEXT_WORDS(FCStr(line, kLinkTextColumns), text + (t.slot - 1), kLinkTextColumns);
  if (echo) {
    fio::write_record(lpu, t.label);
    WRITE_TEXT_LINE(FCStr(line, kLinkTextColumns), lpu);
    if (t.blank_after) WRITE_BLANK_LINES(1, lpu);
  }
  return true;
}

void read_link_group(const LinkGroup& g, int32_t* ikey, int32_t* text, int32_t print_level,
                     int32_t lpu, int32_t& ierr) {
  const KeyData<int32_t> key(ikey);
  const bool echo = print_level >= 2;
  sysfil::write_banner(lpu, 1, g.heading, 1);
  if (!echo) WRITE_BLANK_LINES(2, lpu);
  if (!read_link_text(g, text, g.host, 1000, echo, lpu, ierr)) return;
  FREAD_NEXT_CARD();
  FREAD_INT1(key[g.port]);
  if (FREAD_STATUS() != 0) {
    // The names after the port card begin with letters: the cards are passed over up to the
    // next top-level identifier.
    --ierr;
    sysfil::pass_over_to_identifier(sysfil::kInTopLevel);
    return;
  }
  const int32_t port = key[g.port];
  const bool port_ok = port >= kLowestPort && port <= kHighestPort;
  if (echo || !port_ok) {
    fio::Rec r;
    r.A("Port number . . . . . . . . . . . . . . . .  = ").X(1).I(port, 5);
    if (!port_ok) r.A(" *** ERROR");
    fio::write_record(lpu, r.str());
  }
  if (!port_ok) {
    sysfil::error_line(lpu, "*** ERROR ***  PORT NUMBER OUTSIDE 1 TO 65535", 0);
    --ierr;
  }
  for (int32_t k = 0; k < g.name_count; ++k)
    if (!read_link_text(g, text, g.names[k], 3000, echo, lpu, ierr)) return;
  // A link without a usable port is not switched on.
  if (port_ok) key[g.flag] = 1;
  FREAD_NEXT_CARD();
}

}  // namespace

void REHLAC(int32_t* ikey, int32_t* text, int32_t print_level, int32_t lpu, int32_t& ierr) {
  static constexpr LinkGroup kHla{"REHLAC", "== HLA COMMUNICATION SPECIFICATION ==",
                                  {kHlaHostText, "HLA HOSTNAME:"}, kHlaNames, 2, kHlaPort,
                                  kHlaFlag};
  read_link_group(kHla, ikey, text, print_level, lpu, ierr);
}

void REZEDP(int32_t* ikey, int32_t* text, int32_t print_level, int32_t lpu, int32_t& ierr) {
  static constexpr LinkGroup kZedp{"REZEDP", "== ZEDP COMMUNICATION SPECIFICATION ==",
                                   {kZedpHostText, "ZEDP HOSTNAME:"}, nullptr, 0, kZedpPort,
                                   kZedpFlag};
  read_link_group(kZedp, ikey, text, print_level, lpu, ierr);
}

}  // namespace vork
