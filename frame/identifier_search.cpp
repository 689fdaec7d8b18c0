// Data-group identifier search.
#include "frame/identifier_search.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue/card_reader.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// Reads four characters without a length check, so a caller must first turn away an ident shorter
// than that, as FINDID and READID do.
bool blank_first_word(FCStr ident) {
  return std::memcmp(ident.data(), "    ", 4) == 0;
}

// A card the search cannot use: the message on the print unit and, interactively, the terminal.
void card_message(int32_t unit, const char* first) {
  fio::blank(unit);
  fio::put(unit, first);
  fio::put(unit, "     DETECTED ON SYSTEM DESCRIPTION FILE");
}
void report_card(const char* first, int32_t ibatch, int32_t term_out, int32_t lpu) {
  card_message(lpu, first);
  if (ibatch == 0) card_message(term_out, first);
}

// The tables FINDID has looked in: the identifiers of the readers reached so far.
struct KnownIdentifiers {
  std::vector<std::string_view> tables;  // n entries of 12 characters each, static storage
  std::string_view last;                 // the table noted last (a search repeats its table)
};
KnownIdentifiers& known() { return rt().state<KnownIdentifiers>(); }

}  // namespace

// A table is recognised by address and length, not by content, and only a view of it is kept. The
// length is cut to whole entries that really exist: n = 5 on a 40-character table gives 40 / 12 =
// 3 entries, so 36 characters are noted.
void note_identifier_table(FCStr table, int32_t n) {
  const std::size_t entries = std::min<std::size_t>(n > 0 ? n : 0, table.size() / 12);
  if (entries == 0) return;
  const std::string_view t(table.data(), 12 * entries);
  KnownIdentifiers& known_now = known();
  if (known_now.last.data() == t.data() && known_now.last.size() == t.size()) return;
  known_now.last = t;
  // Keeps a table from being listed twice when searches alternate between several tables, which
  // the check against the last one alone would miss.
  for (const std::string_view& k : known_now.tables)
    if (k.data() == t.data() && k.size() == t.size()) return;
  known_now.tables.push_back(t);
}

namespace {

// Characters to change, insert or delete to make one 12-character identifier the other.
int32_t edit_distance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: before pass i, row[j] is the cost of turning the
  // first i-1 characters of a into the first j of b. The 13 places limit b to 12 characters. Two
  // swapped neighbours, DAMP against DMAP, cost 2.
  int32_t row[13];
  for (int32_t j = 0; j <= 12; ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int32_t diagonal = row[0];
    row[0] = static_cast<int32_t>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old value must be saved before it is overwritten, because it is the diagonal of the
      // next column.
      const int32_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

bool identifier_known(FCStr ident) {
  if (ident.size() < 12) return false;
  for (const std::string_view& t : known().tables)
    if (FIND_TRIPLE(FCStr(t.data(), t.size()), ident, static_cast<int32_t>(t.size() / 12)) > 0) return true;
  return false;
}

std::string nearest_identifier(FCStr ident, FCStr preferred) {
  if (ident.size() < 12) return {};
  const std::string_view id = ident.view().substr(0, 12);
  std::string_view best;
  int32_t best_distance = INT32_MAX;
  const auto search = [&](std::string_view t) {
    for (std::size_t k = 0; k + 12 <= t.size(); k += 12) {
      const int32_t d = edit_distance(id, t.substr(k, 12));
      // The strict comparison keeps the first of equally near entries, so the order of the
      // searches below decides ties.
      if (d < best_distance) {
        best_distance = d;
        best = t.substr(k, 12);
      }
    }
  };
  search(preferred.view().substr(0, preferred.size() / 12 * 12));
  for (const std::string_view& t : known().tables) search(t);
  return best.empty() ? std::string() : identifier_text(FCStr(best.data(), best.size()));
}

int32_t FIND_TRIPLE(FCStr table, FCStr ident, int32_t n) {
  if (n <= 0 || ident.size() < 12) return 0;
  // The smaller of n and the entries the text can hold, so that a count too large does not read
  // past the table.
  const int32_t entries = static_cast<int32_t>(std::min<std::size_t>(n, table.size() / 12));
  for (int32_t k = 0; k < entries; ++k)
    if (std::memcmp(table.data() + 12 * k, ident.data(), 12) == 0) return k + 1;
  return 0;
}

void FINDID(FCStr table, FStr ident, int32_t n, int32_t& position, int32_t pass,
            int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  ierr = kIdentifierFound;
  if (ident.size() < 12) {
    ierr = kIdentifierNotInTable;
    return;
  }
  // Noted before the card is read, so the table counts as known even when this search fails.
  note_identifier_table(table, n);
  fread_identifier_words(ident.data());
  // Tested before the blank word, so that an end of file is not reported as an empty card. Both
  // exits leave position as the caller had it.
  if (FREAD_AT_EOF()) {
    report_card(" *** ERROR ***  END OF FILE ", ibatch, term_out, lpu);
    ierr = kIdentifierAtEnd;
    TRACE_ERROR_RETURN("FINDID", 8000, lpu, ierr);
    return;
  }
  if (blank_first_word(ident)) {
    report_card(" *** ERROR ***  EMPTY CARD ", ibatch, term_out, lpu);
    ierr = kIdentifierCardEmpty;
    TRACE_ERROR_RETURN("FINDID", 8000, lpu, ierr);
    return;
  }
  position = FIND_TRIPLE(table, ident, n);
  // No message here: the caller learns of it from ierr and a position of 0, and the group set by
  // the last successful search stays.
  if (position == 0) {
    ierr = kIdentifierNotInTable;
    return;
  }
  fread_set_group(ident);
  if (pass == 1 && print_level >= 4) {
    const std::string_view w = ident.view();
    fio::blank(lpu);
    fio::put(lpu, "     DATA GROUP IDENTIFIER << " + std::string(w.substr(0, 4)) + " - " +
                      std::string(w.substr(4, 4)) + " - " + std::string(w.substr(8, 4)) +
                      " >> HAS BEEN FOUND");
  }
}

// Unlike FINDID, this neither notes the table nor sets the group, and an lpu of 0 or less silences
// its traces.
void READID(FCStr table, FStr ident, int32_t n, int32_t& position, int32_t lpu, int32_t& ierr) {
  ierr = kIdentifierFound;
  if (ident.size() < 12) {
    ierr = kIdentifierNotInTable;
    return;
  }
  fread_identifier_words(ident.data());
  if (blank_first_word(ident)) {
    ierr = kIdentifierAtEnd;
    if (lpu > 0) {
      LIB_TRACE_ERROR_RETURN("READID", 710, lpu, ierr);
      fio::put(lpu, "       EMPTY INPUT FILE ASSUMED");
      fio::blank(lpu, 2);
    }
    return;
  }
  position = FIND_TRIPLE(table, ident, n);
  if (position == 0) {
    ierr = kIdentifierNotInTable;
    if (lpu > 0) LIB_TRACE_ERROR_RETURN("READID", 700, lpu, ierr);
  }
}

// With the list 7, 23, 5, entry 2 gives 3 and entry 3 gives 5 for code 2, as 23 / 10 = 2; for any
// other code both give 0. Entry 1 gives 7 whatever the code. A second entry below 10 carries no
// code, and the entries are then returned as they stand.
int32_t DIGIT_CODE_LOOKUP(const int32_t* list, int32_t i, int32_t code) {
  if (i <= 0 || list[i - 1] == 0) return 0;
  if (i == 1 || list[1] < 10) return list[i - 1];  // a one-entry list has no list(2)
  if (list[1] / 10 == code) return i == 2 ? list[1] % 10 : list[i - 1];
  return 0;
}

}  // namespace vork
