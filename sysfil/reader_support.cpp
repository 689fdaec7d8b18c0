// Shared pieces of the system description readers.
#include "sysfil/reader_support.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogue/card_reader.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/identifier_search.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/general_line_readers.h"
#include "sysfil/positioning_system.h"

namespace vork::sysfil {

namespace {

// The frame of the reading driver's boxes: "+", 68 hyphens, "+".
constexpr int32_t kFrameWidth = 70;
// Built at the first call and handed out by reference afterwards; the two corner marks count in
// kFrameWidth, hence the 2 taken off the hyphens.
const std::string& frame_rule() {
  static const std::string rule = "+" + std::string(kFrameWidth - 2, '-') + "+";
  return rule;
}

void indented(int32_t unit, std::string_view text) {
  // Built on the stack: the readers write a banner for every group they read.
  char buf[5 + 256];
  // The buffer holds the five blanks and up to 256 characters of text, which also covers the
  // longest stock rule. A longer text takes the string below and gives the same record.
  if (text.size() <= 256) {
    std::memset(buf, ' ', 5);
    std::memcpy(buf + 5, text.data(), text.size());
    fio::write_record(unit, std::string_view(buf, 5 + text.size()));
    return;
  }
  std::string line(5, ' ');
  line += text;
  fio::write_record(unit, line);
}

}  // namespace

// A rule of '=' or '-' up to 256 characters is a view into one of two stock strings, so later
// calls leave it as it is. Other requests share one string per thread, which the next such request
// overwrites.
std::string_view rule_of(std::size_t length, char c) {
  static const std::string equals(kLongestRule, '='), dashes(kLongestRule, '-');
  if (length <= kLongestRule && (c == '=' || c == '-'))
    return std::string_view(c == '=' ? equals : dashes).substr(0, length);
  // A rule longer than any print line, or of another character: made for the call.
  thread_local std::string other;
  other.assign(length, c);
  return other;
}

// Reads characters 0 to 11 of ident, so it must hold 12. "BODYDATASPEC" becomes "BODY DATA SPEC ",
// with the blank after the last word kept.
std::string identifier_words(FCStr ident) {
  std::string out;
  for (int w = 0; w < 3; ++w) {
    out.append(ident.data() + 4 * w, 4);
    out += ' ';
  }
  return out;
}

void MessageUnits::line(std::string_view text) const {
  fio::write_record(lpu, text);
  if (terminal) fio::write_record(term_out, text);
}

bool terminal_copy(bool wanted) { return wanted && !BatchModeFlag(); }

// With `rules` 0 the title stands alone. The rule view is used again after the title, which works
// because indented makes no call of rule_of.
void write_banner(int32_t unit, int32_t blank_lines, std::string_view title, int32_t rules) {
  WRITE_BLANK_LINES(blank_lines, unit);
  const std::string_view rule = rule_of(title.size(), '=');
  for (int32_t k = 0; k < rules; ++k) indented(unit, rule);
  indented(unit, title);
  for (int32_t k = 0; k < rules; ++k) indented(unit, rule);
}

void write_header(int32_t unit, std::string_view title, int32_t underline, int32_t blank_before,
                  int32_t blank_after) {
  WRITE_BLANK_LINES(blank_before, unit);
  indented(unit, title);
  indented(unit, rule_of(static_cast<std::size_t>(underline), '-'));
  WRITE_BLANK_LINES(blank_after, unit);
}

// The text is padded until "!" and text fill 69 columns, and the closing "!" makes 70. A text over
// 68 characters is not cut: its closing mark then stands outside the frame.
std::string frame_line(std::string_view text) {
  std::string line = "!";
  line += text;
  if (line.size() < kFrameWidth - 1) line.resize(kFrameWidth - 1, ' ');
  line += '!';
  return line;
}

void write_frame_box(int32_t unit, std::initializer_list<std::string_view> lines) {
  WRITE_BLANK_LINES(2, unit);
  indented(unit, frame_rule());
  for (std::string_view l : lines) indented(unit, frame_line(l));
  indented(unit, frame_rule());
}

void restart_card() {
  if (!FREAD_AT_EOF()) FREAD_DROP_CARD();
}

namespace {
// The three words of the current card's identifier, decoded without a report; the card is
// restarted before and after.
void card_identifier(char (&ident)[12]) {
  restart_card();
  fread_identifier_words(ident);
  restart_card();
}
}  // namespace

// The tables are tried in the order of the chain, and a position above 0 from FIND_TRIPLE is a
// hit. The identifier goes into a local buffer, so the caller's own copy stays as it was.
bool identifier_in(TableChain chain) {
  char ident[12];
  card_identifier(ident);
  for (const IdTable& t : chain)
    if (FIND_TRIPLE(t.entries, FCStr(ident, 12), t.n) > 0) return true;
  return false;
}

void pass_over_to_identifier(TableChain chain) {
  for (;;) {
    // The step forward comes before the look-up, so the card on which the call is made is not
    // itself tested. A caller that may already stand on a wanted card has to ask identifier_in
    // first, as the reading driver does.
    FREAD_SKIP_CARDS(0);
    if (FREAD_AT_EOF() || identifier_in(chain)) return;
  }
}

bool refused_unknown_identifier(FCStr ident, const IdTable& table, int32_t lpu, int32_t& ierr) {
  // The groups around every part of the file are known, also to a reader of one part only (one
  // body, one positioning system): the groups of every level that holds others.
  for (const IdTable& t : {kTopLevelTable, kBodySubGroupTable, kMassSubGroupTable,
                           kPositioningTable, kCouplingElementTable, kGeneralLineTable})
    note_identifier_table(t.entries, t.n);
  // A false return leaves the report to the caller: next_sub_group answers kNotInTable, and the
  // driver writes its own message about an illegal main group.
  if (ierr < 0 || identifier_known(ident)) return false;
  fio::write_record(lpu, "");
  fio::write_record(lpu, " *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : " + identifier_words(ident));
  const std::string nearest =
      nearest_identifier(ident, FCStr(table.entries.data(), 12 * static_cast<std::size_t>(table.n)));
  if (!nearest.empty())
    fio::write_record(lpu, "     THE NEAREST KNOWN IDENTIFIER IS : " + nearest);
  const std::string where = fread_location(false);
  if (!where.empty()) fio::write_record(lpu, "     " + where);
  // From here on IERR is below 0, so a further unknown identifier in the same scan fails the test
  // above and is left to the reader that meets it.
  --ierr;
  // On to the next card that a reader knows; its title lines and data cards are passed over.
  for (;;) {
    FREAD_SKIP_CARDS(0);
    if (FREAD_AT_EOF()) break;
    char next[12];
    card_identifier(next);
    if (identifier_known(FCStr(next, 12))) break;
  }
  // The place is asked for a second time because the cards have moved on; at the end of the file
  // there is nowhere to resume and the line is left out.
  const std::string resumed = fread_location(false);
  if (!FREAD_AT_EOF() && !resumed.empty())
    fio::write_record(lpu, "     READING GOES ON AT " + resumed);
  return true;
}

// FINDID reports into a local status, and only an empty card or an unknown identifier is turned
// into a step of IERR here. The loop goes round again after those two, and other outcomes end it.
SubGroupLookup next_sub_group(IdTable table, char (&ident)[12], int32_t& code, int32_t pass,
                              int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu,
                              int32_t& ierr) {
  for (;;) {
    restart_card();
    int32_t status = 0;
    FINDID(table.entries, FStr(ident, 12), table.n, code, pass, print_level, ibatch, term_out, lpu,
           status);
    if (status == -999) return SubGroupLookup::kEndOfFile;
    // The refusal has already moved to a known identifier or to the end of the file, so the loop
    // looks up that card without reading another one first.
    if (status == kIdentifierNotInTable &&
        refused_unknown_identifier(FCStr(ident, 12), table, lpu, ierr))
      continue;
    if (status != -900) return status == 0 ? SubGroupLookup::kFound : SubGroupLookup::kNotInTable;
    --ierr;
    // Without this step the restart at the top of the loop would look up the same empty card
    // again.
    FREAD_NEXT_CARD();
  }
}

namespace {
// Kept in the run-time state because the readers that add to it have no warning count to return;
// take_passed_over_warnings hands the sum over and clears it.
struct PassedOverCards {
  int32_t warnings = 0;
};
}  // namespace

void pass_over_rest_of_group(std::string_view group, bool surplus_is_error, int32_t pass,
                             int32_t lpu, int32_t& ierr) {
  // The card current at the call belongs to the group that was read, so it is left behind before
  // counting starts.
  FREAD_NEXT_CARD();
  int32_t count = 0;
  std::string first;
  while (!FREAD_AT_EOF() && !FREAD_LETTER_CARD()) {
    // Only the first surplus card is quoted: its columns 1 to 60, less the trailing blanks.
    if (count++ == 0) {
      for (int32_t c = 1; c <= 60; ++c) first += static_cast<char>(FREAD_CHAR_AT(c));
      first.resize(FCStr(first).trimmed_len());
    }
    FREAD_NEXT_CARD();
  }
  // The first scan passes over the same cards in silence, so a surplus card is not counted in both
  // scans.
  if (count == 0 || pass != 2) return;
  fio::write_record(lpu, "");
  fio::write_record(lpu, std::string(surplus_is_error ? " *** ERROR ***" : " *** WARNING ***") +
                             "  " + std::to_string(count) + " DATA CARD(S) AFTER " +
                             std::string(group) + " NOT READ, THE FIRST:");
  fio::write_record(lpu, "     " + first);
  if (surplus_is_error)
    --ierr;
  else
    ++rt().state<PassedOverCards>().warnings;
}

void count_reading_warning() { ++rt().state<PassedOverCards>().warnings; }

int32_t take_passed_over_warnings() {
  PassedOverCards& s = rt().state<PassedOverCards>();
  const int32_t n = s.warnings;
  s.warnings = 0;
  return n;
}

void write_card_location(int32_t lpu) {
  const std::string where = fread_location();
  if (!where.empty()) fio::write_record(lpu, "     " + where);
}

// With first 1 and last 3 the span starts at meanings[1] and holds three entries. The count is
// cast to an unsigned size, so last must not lie below first - 1.
void list_allowed_codes(int32_t lpu, std::string_view name, const std::string_view* meanings,
                        int32_t first, int32_t last) {
  list_allowed_codes(lpu, name,
                     std::span<const std::string_view>(meanings + first,
                                                       static_cast<std::size_t>(last - first + 1)),
                     first);
}

void list_allowed_codes(int32_t lpu, std::string_view name,
                        std::span<const std::string_view> meanings, int32_t first) {
  fio::write_record(lpu, "     ALLOWED VALUES OF " + std::string(name) + ":");
  int32_t code = first;
  for (const std::string_view meaning : meanings) {
    fio::Rec r;
    r.A("     ").I(code++, 4).A(" = ").A(meaning);
    fio::write_record(lpu, r.str());
  }
  write_card_location(lpu);
}

bool value_accepted(bool ok, std::string_view card, std::string_view name, float value,
                    std::string_view rule, int32_t lpu, int32_t& ierr) {
  // The caller has made the test; `value` serves the message alone.
  if (ok) return true;
  char text[32];
  // Six significant digits, with an exponent for large sizes: 1e30 is shown as 1e+30. The 32
  // characters hold any float written this way.
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  fio::write_record(lpu, "");
  fio::write_record(lpu, " *** ERROR ***  " + std::string(card) + ": " + std::string(name) +
                             " = " + text + " " + std::string(rule));
  write_card_location(lpu);
  --ierr;
  return false;
}

// Both 36000 and -36000 pass. A value that is not a number fails the comparison and is refused
// too.
bool direction_accepted(std::string_view card, std::string_view name, float degrees, int32_t lpu,
                        int32_t& ierr) {
  return value_accepted(std::fabs(degrees) <= kLargestDirection, card, name, degrees,
                        "IS NOT A DIRECTION (MORE THAN 36000 DEGREES)", lpu, ierr);
}

// One error is counted however many cards are passed over, and the message is written before the
// cards move.
void refuse_unread_group(FCStr ident, TableChain chain, int32_t lpu, int32_t& ierr) {
  fio::write_record(lpu, "");
  fio::write_record(lpu, " *** ERROR, DATA GROUP NOT YET READ : " + identifier_words(ident));
  --ierr;
  pass_over_to_identifier(chain);
}

}  // namespace vork::sysfil
