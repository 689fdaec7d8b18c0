// The card-image reader: cards, items, control characters, end of file, illegal-character
// marks and their report.
#include "dialogue/card_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "dialogue/card_reader_detail.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork {

FreadState::FreadState() {
  std::memset(card, ' ', sizeof card);
  std::memset(marker, ' ', sizeof marker);
  std::memset(group, ' ', sizeof group);
}

FreadState::~FreadState() {
  if (fread_detail::g_state_cache.state == this) fread_detail::g_state_cache = {};
}

namespace fread_detail {

StateCache g_state_cache;

FreadState& state_of(Runtime& r) {
  g_state_cache = {&r, &r.state<FreadState>()};
  return *g_state_cache.state;
}

void message(const FreadState& s, std::string_view english, std::string_view norwegian) {
  const int32_t u = s.message_unit();
  if (u == 0) return;
  fio::write_record(u < 0 ? -u : u, u < 0 ? norwegian : english);
}

void lower_status(FreadState& s) {
  // Marks never reach the end-of-file value.
  if (s.status() > kFreadEof + 1) --s.status();
}

// Columns of a record looked at: the card's 260 and the stretch beyond them in which text
// would be cut from the card.
constexpr int32_t kRecordColumns = 1024;

inline bool is_card_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Whether the n characters at p hold one below a blank (TAB, CR or another control character),
// eight at a time: a word has such a byte exactly when subtracting 0x20 from every byte borrows
// into the top bit of a byte whose own top bit is clear. Past the last whole word, the last
// eight characters are looked at again in one word instead of one by one.
inline bool has_control_character(const char* p, int32_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
  const auto flagged = [](const char* q) {
    uint64_t w;
    std::memcpy(&w, q, sizeof w);
    return ((w - 0x20 * kOnes) & ~w & kTops) != 0;
  };
  if (n < 8) {
    for (int32_t i = 0; i < n; ++i)
      if (static_cast<unsigned char>(p[i]) < 0x20) return true;
    return false;
  }
  for (int32_t i = 0; i + 8 <= n; i += 8)
    if (flagged(p + i)) return true;
  return n % 8 != 0 && flagged(p + n - 8);
}

// Copies the n (0..260) characters of a record to the card in 16-, 8-, 4- and 1-byte pieces, the
// last piece overlapping the one before it. A plain copy of this bounded size is made a string
// instruction, whose start-up costs more than the copy of a card of a few dozen columns.
inline void copy_card(char* card, const char* record, int32_t n) {
  const auto piece = [&](int32_t at, auto size) {
    char b[decltype(size)::value];
    std::memcpy(b, record + at, sizeof b);
    std::memcpy(card + at, b, sizeof b);
  };
  using P16 = std::integral_constant<int, 16>;
  using P8 = std::integral_constant<int, 8>;
  using P4 = std::integral_constant<int, 4>;
  if (n >= 16) {
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) piece(i, P16{});
    if (i < n) piece(n - 16, P16{});
  } else if (n >= 8) {
    piece(0, P8{});
    piece(n - 8, P8{});
  } else if (n >= 4) {
    piece(0, P4{});
    piece(n - 4, P4{});
  } else {
    for (int32_t i = 0; i < n; ++i) card[i] = record[i];
  }
}

bool read_card(FreadState& s) {
  s.cut_text = 0;
  s.cut_marked = false;
  int64_t length = 0;
  std::string_view rec;
  if (fio::read_record_view(s.input_unit(), rec, &length, &s.line) != 0) return false;
  // Past the record's end the columns are blank: only the columns it holds are looked at.
  const int32_t held = static_cast<int32_t>(
      std::min<int64_t>(std::min<int64_t>(length, static_cast<int64_t>(rec.size())),
                        kRecordColumns));
  const int32_t on_card = std::min(held, kCardColumns);
  const char* record = rec.data();
  // The record is looked at where it lies, not in the card just written from it.
  const bool controls = has_control_character(record, on_card);
  copy_card(s.card, record, on_card);
  // The columns after the last card's last non-blank one are blank already.
  if (s.last_nonblank > on_card)
    std::memset(s.card + on_card, ' ', static_cast<std::size_t>(s.last_nonblank - on_card));
  // TAB and CR stand for blanks; a card without control characters is left as it is.
  char* const end = s.card + on_card;
  if (controls) {
    for (const char blank : {'\t', '\r'}) {
      for (char* p = s.card; (p = static_cast<char*>(std::memchr(p, blank, end - p))) != nullptr;)
        *p++ = ' ';
    }
  }
  const char* const text = controls ? s.card : record;
  int32_t last = on_card;
  while (last > 0 && text[last - 1] == ' ') --last;
  s.last_nonblank = last;
  for (int32_t col = kCardColumns + 1; col <= held; ++col) {
    if (!is_card_blank(record[col - 1])) {
      s.cut_text = col;
      break;
    }
  }
  return true;
}

void mark_cut_text(FreadState& s, int64_t upto) {
  if (s.cut_text == 0 || s.cut_marked || s.cut_text > upto) return;
  s.cut_marked = true;
  lower_status(s);
}

// The marks of the card before stay: the status still counts them and the report shows them.
bool read_continuation(FreadState& s) {
  if (!read_card(s)) {
    FREAD_END_OF_FILE();
    return false;
  }
  s.column() = 0;
  return true;
}

}  // namespace fread_detail

using fread_detail::message;
using fread_detail::st;

void FREAD_INIT() {
  rt().reset_state<FreadState>();
  (void)st();
}

void FREAD_SET_STATE(int32_t word, int32_t value) {
  if (word < 1 || word > kFreadStateWords) return;
  if (word == kFreadColumnWord) value = std::clamp(value, 0, kCardColumns);
  st().word[word - 1] = value;
}

void FREAD_GET_STATE(int32_t word, int32_t& value) {
  const FreadState& s = st();
  if (word >= 1 && word <= kFreadStateWords)
    value = s.word[word - 1];
  else if (word > kFreadStateWords && word <= kFreadStateWords + kCardColumns)
    value = static_cast<unsigned char>(s.card[word - kFreadStateWords - 1]);
}

int32_t FREAD_STATUS() { return st().status(); }

bool FREAD_AT_EOF() { return st().status() == kFreadEof; }

void FREAD_SET_EOF_LIMIT(int32_t limit) {
  FreadState& s = st();
  s.eof_limit = limit;
  s.eof_count = 0;
}

void FREAD_SET_EOF_WARNING(int32_t flag) { st().eof_warning = flag > 0; }

void FREAD_SET_OPTIONS(FCStr opt1, FCStr opt2, FCStr opt3, FCStr opt4) {
  FreadState& s = st();
  auto onoff = [](FCStr t, bool& opt) {
    if (t.equals("ON"))
      opt = true;
    else if (t.equals("OFF"))
      opt = false;
  };
  onoff(opt1, s.upcase_words);
  onoff(opt2, s.upcase_decc1);
  onoff(opt3, s.upcase_dect1);
  if (opt4.equals("ENG"))
    s.norwegian_alphabet = false;
  else if (opt4.equals("NOR"))
    s.norwegian_alphabet = true;
}

void FREAD_SET_MODE(FCStr character, FCStr onoff) {
  FreadState& s = st();
  bool on;
  if (onoff.equals("ON"))
    on = true;
  else if (onoff.equals("OFF"))
    on = false;
  else
    return;
  const bool all = character.equals("ALL");
  if (all || character.equals("&")) s.mode_amp = on;
  if (all || character.equals("/")) s.mode_slash = on;
  if (all || character.equals("$")) s.mode_dollar = on;
}

namespace {

// Only a mark puts a character on the marker line, and every mark is counted.
void clear_marks(FreadState& s) {
  if (s.marked > 0 || s.surplus > 0) std::memset(s.marker, ' ', sizeof s.marker);
  s.marked = 0;
  s.surplus = 0;
}

void next_card(FreadState& s) {
  clear_marks(s);
  s.column() = 0;
  s.rest_ignored() = 0;
  s.status() = 0;
  s.missing = 0;
  for (;;) {
    if (!fread_detail::read_card(s)) {
      FREAD_END_OF_FILE();
      return;
    }
    if (s.card[0] != '\'') return;
  }
}

bool letter_card(FreadState& s) {
  if (s.status() == kFreadEof) return false;
  s.column() = 0;
  if (s.last_nonblank == 0) return false;
  int32_t col = 1;
  while (s.card[col - 1] == ' ') ++col;
  int32_t c = static_cast<unsigned char>(s.card[col - 1]);
  if (s.upcase_words || s.upcase_decc1) FREAD_UPCASE(c);
  return c >= 'A' && c <= 'Z';
}

}  // namespace

void FREAD_NEXT_CARD() { next_card(st()); }

void FREAD_NEXT_ITEM(int32_t& flag) { flag = fread_detail::next_item(st(), flag); }

void FREAD_RESTART_CARD() {
  FreadState& s = st();
  clear_marks(s);
  s.status() = 0;
  s.rest_ignored() = 0;
  s.column() = 0;
  s.cut_marked = false;
  s.missing = 0;
}

bool FREAD_LETTER_CARD() { return letter_card(st()); }

namespace {

// The reports of a skip, out of line: the readers skip to the next group at every line of a
// mooring system without a report.
[[gnu::cold, gnu::noinline]] void report_illegal_card(const FreadState& s) {
  message(s, "", "");
  message(s, "", "");
  message(s, " *** ERROR - THIS CARD IMAGE IS ILLEGAL :",
          " *** FEIL - DETTE KORTBILDET ER ULOVLIG :");
  const std::string cardline = " " + std::string(s.card, 79);
  message(s, cardline, cardline);
  fread_write_location();
}

[[gnu::cold, gnu::noinline]] void report_skipped(const FreadState& s, int32_t count) {
  fio::Rec en, no;
  en.A(" THE").I(count, 5).A(" CARD IMAGES SUBSEQUENT TO THIS ARE SKIPPED");
  no.A(" DE").I(count, 5).A(" ETTERFOLGENDE KORTBILDER ER HOPPET OVER");
  message(s, en.str(), no.str());
}

}  // namespace

void FREAD_SKIP_CARDS(int32_t report) {
  FreadState& s = st();
  if (report != 0 && s.message_unit() != 0) report_illegal_card(s);
  next_card(s);
  if (s.status() == kFreadEof) return;
  int32_t count = 0;
  while (!letter_card(s)) {
    ++count;
    next_card(s);
    if (s.status() == kFreadEof) return;
  }
  if (report != 0 && count > 0 && s.message_unit() != 0) report_skipped(s, count);
}

void FREAD_MARK_ERROR(int32_t option) {
  FreadState& s = st();
  if (option == kFreadMarkColumn) {
    fread_detail::lower_status(s);
    ++s.marked;
    // The marker line covers the first 80 columns; a character further right is counted but
    // cannot be marked.
    const int32_t col = s.column();
    if (col >= 1 && col <= static_cast<int32_t>(sizeof s.marker)) s.marker[col - 1] = '*';
  } else if (option == kFreadReport) {
    if (s.message_unit() == 0) return;
    message(s, "", "");
    if (s.marked > 0 || (s.missing == 0 && s.surplus == 0))
      message(s, "  *** ERROR IN FREAD *** ILLEGAL CHARACTER", "  *** FEIL I FREAD *** ULOVLIG TEGN");
    else if (s.missing > 0)
      message(s, "  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD",
              "  *** FEIL I FREAD *** FOR F] VERDIER P] KORTET");
    else
      message(s, "  *** ERROR IN FREAD *** TOO MANY VALUES ON THE CARD",
              "  *** FEIL I FREAD *** FOR MANGE VERDIER P] KORTET");
    const std::string cardline = " " + std::string(s.card, kCardColumns - 1);
    message(s, cardline, cardline);
    const std::string markline = " " + std::string(s.marker, 79);
    message(s, markline, markline);
    if (s.missing > 0) {
      fio::Rec en, no;
      en.A("    ").I(s.missing, 3).A(" VALUE(S) MISSING AT THE END OF THE CARD");
      no.A("    ").I(s.missing, 3).A(" VERDI(ER) MANGLER P] SLUTTEN AV KORTET");
      message(s, en.str(), no.str());
    }
    if (s.surplus > 0) {
      fio::Rec en, no;
      en.A("    ").I(s.surplus, 3).A(" VALUE(S) TOO MANY ON THE CARD (A BLANK IN A NUMBER MAKES TWO)");
      no.A("    ").I(s.surplus, 3).A(" VERDI(ER) FOR MANGE P] KORTET (EN BLANK I ET TALL GIR TO)");
      message(s, en.str(), no.str());
    }
    fread_write_location();
    message(s, "", "");
  } else {
    std::memset(s.marker, ' ', sizeof s.marker);
  }
}

void FREAD_END_OF_FILE() {
  FreadState& s = st();
  s.status() = kFreadEof;
  if (s.eof_count < INT32_MAX) ++s.eof_count;
  if (s.eof_warning && s.message_unit() != 0) {
    message(s, "", "");
    message(s, "", "");
    message(s, " *** WARNING FROM FREAD - END OF FILE", " *** ADVARSEL FRA FREAD - SLUTT P] FIL");
    message(s, "     NO DECODING OF THIS CARD IMAGE", "     INGEN DEKODING AV DETTE KORTBILDET");
    const std::string name = fio::name_of(s.input_unit());
    if (!name.empty()) {
      const std::string n = std::to_string(s.line);
      if (s.line > 0)
        message(s, "     AFTER LINE " + n + ", THE LAST OF FILE " + name,
                "     ETTER LINJE " + n + ", DEN SISTE I FIL " + name);
      else
        message(s, "     FILE " + name + " HOLDS NO LINE", "     FIL " + name + " HAR INGEN LINJE");
    }
  }
  if (s.eof_limit >= 0 && s.eof_count > s.eof_limit) {
    if (s.message_unit() != 0)
      message(s, " *** PROGRAM ABORTED BY FREAD!", " *** PROGRAMMET AVBRUTT AV FREAD!");
    process::stop(process::kAbnormalStop);
  }
}

int32_t FREAD_CHAR_AT(int32_t column) {
  if (column < 1 || column > kCardColumns) return ' ';
  return static_cast<unsigned char>(st().card[column - 1]);
}

std::string identifier_text(FCStr ident) {
  std::string words;
  for (std::size_t w = 0; w < 3 && 4 * w < ident.size(); ++w) {
    std::string_view word = ident.view().substr(4 * w, std::min<std::size_t>(4, ident.size() - 4 * w));
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    if (word.empty()) continue;
    if (!words.empty()) words += ' ';
    words += word;
  }
  return words;
}

int64_t fread_line() { return st().line; }

std::string fread_location(bool with_group) {
  return fread_location_of_line(st().line, with_group);
}

std::string fread_location_of_line(int64_t line, bool with_group) {
  const FreadState& s = st();
  const bool no = s.message_unit() < 0;
  std::string name = fio::name_of(s.input_unit());
  if (name.empty()) name = s.input_unit() == 5 ? (no ? "STANDARD INNDATA" : "STANDARD INPUT") : "";
  std::string text;
  if (line > 0) {
    text += no ? "LINJE " : "LINE ";
    text += std::to_string(line);
    if (!name.empty()) text += no ? " I " : " OF ";
  }
  if (!name.empty()) {
    text += no ? "FIL " : "FILE ";
    text += name;
  }
  const std::string words = identifier_text(FCStr(s.group, sizeof s.group));
  if (with_group && !words.empty()) {
    if (!text.empty()) text += ", ";
    text += no ? "I DATAGRUPPE " : "IN DATA GROUP ";
    text += words;
  }
  return text;
}

void fread_write_location() {
  const FreadState& s = st();
  if (s.message_unit() == 0) return;
  const std::string where = fread_location();
  if (where.empty()) return;
  const std::string line = "     " + where;
  message(s, line, line);
}

void fread_set_group(FCStr ident) {
  FreadState& s = st();
  std::memset(s.group, ' ', sizeof s.group);
  std::memcpy(s.group, ident.data(), std::min<std::size_t>(ident.size(), sizeof s.group));
}

void fread_values_end() {
  FreadState& s = st();
  if (s.status() == kFreadEof || s.rest_ignored() == 1) return;
  int32_t count = 0, first = 0;
  for (;;) {
    const int32_t before = s.column();
    const int32_t f = fread_detail::next_item(s, kFreadValueWanted);
    if (f == kFreadRestIgnored || s.status() == kFreadEof) break;
    // No item: the end of the card, or a "/" item (the column moved onto it), which is an item
    // for one more variable as well.
    if (f == kFreadNoItem && !(s.column() > before && s.card[s.column() - 1] == '/')) break;
    if (first == 0) first = s.column();
    ++count;
    int32_t col = s.column();
    while (col < kCardColumns && s.card[col] != ' ') ++col;
    s.column() = col;
    if (col >= kCardColumns) break;
  }
  if (count == 0) return;
  s.surplus += count;
  for (int32_t k = 0; k < count; ++k) fread_detail::lower_status(s);
  if (first >= 1 && first <= static_cast<int32_t>(sizeof s.marker)) s.marker[first - 1] = '*';
  FREAD_MARK_ERROR(kFreadReport);
}

FreadValuesRequired::FreadValuesRequired() : previous_(st().values_required) {
  st().values_required = true;
}
FreadValuesRequired::~FreadValuesRequired() { st().values_required = previous_; }

void FREAD_UPCASE(int32_t& code) {
  if (code >= 'a' && code <= 'z') {
    code -= 32;
  } else if (st().norwegian_alphabet && code >= '{' && code <= '}') {
    code -= 32;
  }
}

}  // namespace vork
