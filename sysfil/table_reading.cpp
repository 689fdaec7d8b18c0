// Card handling shared by the readers of a body's hydrodynamic tables.
#include "sysfil/table_reading.h"

#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/group_readers.h"

namespace vork::sysfil {

namespace {
// Helpers that move through cards, read the two description lines of a table and report errors for
// the table readers. Errors lower ierr by one, so it keeps a count, while end of file in a
// description sets it to -999. Storing is guarded by fits, which compares a table with the room
// counted in the first scan.
constexpr int32_t kLineColumns = 60;
constexpr int32_t kLineWords = kLineColumns / kCharsPerWord;
}  // namespace

// Skips cards without an item. The flag is set again for each card because the item read changes
// it, and the card is restarted so that the caller reads from its first item. At false, a letter
// card is left for the caller.
bool next_data_card() {
  for (;;) {
    FREAD_NEXT_CARD();
    if (FREAD_AT_EOF() || FREAD_LETTER_CARD()) return false;
    int32_t flag = kFreadValueWanted;
    FREAD_NEXT_ITEM(flag);
    FREAD_RESTART_CARD();
    if (flag != kFreadNoItem) return true;
  }
}

void error_line(int32_t lpu, std::string_view text, int32_t blank_lines) {
  for (int32_t k = 0; k < blank_lines; ++k) fio::write_record(lpu, "");
  std::string line = " ";
  line += text;
  fio::write_record(lpu, line);
}

// A bad line is counted and the next still read, so true does not mean ierr is unchanged. A null
// text reads past both lines without storing.
bool read_description(int32_t* text, bool echo, const char* routine, int32_t eof_label,
                      int32_t lpu, int32_t& ierr) {
  for (int32_t k = 0; k < 2; ++k) {
    char line[kLineColumns];
    int32_t status = 0;
    READTX(FStr(line, kLineColumns), kLineColumns, lpu, status);
    if (status == -999) {
      ierr = -999;
      TRACE_ERROR_RETURN(std::string_view(routine), eof_label, lpu, ierr);
      return false;
    }
    if (status != 0) {
      --ierr;
      continue;
    }
    if (text == nullptr) continue;
    PACK_TEXT_WORDS(FCStr(line, kLineColumns), text + k * kLineWords, kLineColumns);
    if (echo) WRITE_TEXT_LINE(FCStr(line, kLineColumns), lpu);
  }
  return true;
}

namespace {
// The message of a table that does not fit, out of line: every line of a mooring system asks
// fits several times, and the record built here would otherwise be set up at every call.
[[gnu::cold, gnu::noinline]] bool does_not_fit(int64_t first, int64_t words, int64_t room,
                                               int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  r.A("*** ERROR, TABLE OF").I(words, 10).A(" WORDS AT WORD").I(first, 10)
      .A(" EXCEEDS THE ROOM OF").I(room, 10).A(" WORDS COUNTED IN THE FIRST SCAN");
  error_line(lpu, r.str());
  --ierr;
  return false;
}
}  // namespace

// first counts from 1: with room 100, ten words fit at 91 but not at 92.
bool fits(int64_t first, int64_t words, int64_t room, int32_t lpu, int32_t& ierr) {
  if (first >= 1 && words >= 0 && first + words - 1 <= room) return true;
  return does_not_fit(first, words, room, lpu, ierr);
}

void pass_over_group() { pass_over_to_identifier(kInBody); }

void refuse_repeated_group(std::string_view message, const char* routine, int32_t label,
                           int32_t lpu, int32_t& ierr) {
  // Done first, so that reading can go on after the refused group.
  pass_over_group();
  error_line(lpu, message);
  --ierr;
  TRACE_ERROR_RETURN(std::string_view(routine), label, lpu, ierr);
}

FCStr option_text(const std::string_view* texts, int32_t n, int32_t v) {
  return v >= 0 && v < n ? FCStr(texts[v]) : FCStr(" ");
}

}  // namespace vork::sysfil
