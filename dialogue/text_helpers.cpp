// The line reader of the dialogue (with its guard against endless end-of-file loops) and the
// small text routines the library and its callers share.
#include <algorithm>

#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {
struct LineReaderState {
  int32_t eof_hits = 0;    // consecutive end-of-file hits of any read
  int32_t error_hits = 0;  // consecutive read errors of any read
  int64_t cut_length = 0;  // the last line's length where it did not fit its field, else 0
};
constexpr int32_t kMaxEofHits = 20;

[[noreturn]] void give_up() {
  fio::write_record(6, "");
  fio::write_record(6, "");
  fio::write_record(6, "     Program terminated by routine TIRSRL");
  fio::write_record(6, "");
  STOP_PROGRAM();
}
}  // namespace

void TIRSRL(int32_t unit, FStr line, int32_t& istat) {
  istat = tirs::kLineRead;
  if (tirs::forced_batch()) return;
  line.fill();
  auto& st = rt().state<LineReaderState>();
  int64_t length = 0;
  const int32_t code = fio::read_record(unit, line, &length);
  st.cut_length = code == fio::kOk && fio::last_read_cut() ? length : 0;
  if (code == fio::kEof) {
    ++st.eof_hits;
    st.error_hits = 0;
    istat = tirs::kLineAtEndOfFile;
    if (st.eof_hits > kMaxEofHits) give_up();
    return;
  }
  st.eof_hits = 0;
  if (code == fio::kOk) {
    st.error_hits = 0;
    istat = tirs::kLineRead;
    return;
  }
  // A read error resets the end-of-file count, but a unit that fails every read (not
  // connected, broken input) would have the prompts ask for ever: it ends the run likewise.
  istat = -code;
  if (++st.error_hits > kMaxEofHits) give_up();
}

int64_t TIRSRL_CUT_LENGTH() { return rt().state<LineReaderState>().cut_length; }

void FIND_CHARACTER(FCStr text, int32_t n, FCStr ch, int32_t& ifirst, int32_t& inext) {
  ifirst = 0;
  inext = 0;
  n = std::min(n, text.len());
  if (ch.size() == 0) return;
  const char c = ch[0];
  for (int32_t i = 1; i <= n; ++i) {
    if (text[i - 1] != c) continue;
    if (ifirst == 0) {
      ifirst = i;
    } else {
      inext = i;
      return;
    }
  }
}

void SQUEEZE_BLANKS(FStr text, int32_t& n, int32_t& nout) {
  if (n > text.len()) n = text.len();
  nout = 0;
  if (n <= 0) return;
  int32_t k = 0;
  bool prev_blank = true;  // drops leading blanks
  for (int32_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == ' ') {
      if (prev_blank) continue;
      prev_blank = true;
    } else {
      prev_blank = false;
    }
    text[k++] = c;
  }
  nout = k;
  if (nout > 0 && text[nout - 1] == ' ') --nout;
  for (int32_t i = nout; i < n; ++i) text[i] = ' ';
}

int32_t LAST_NONBLANK(FCStr text, int32_t n) {
  n = std::min(n, text.len());
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::max(n, 0);
}

void SPLIT_ITEMS(FCStr text, int32_t& n, const FStr* items, int32_t& nitems, int32_t maxitems) {
  if (n > text.len()) n = text.len();
  nitems = 0;
  if (maxitems >= 1) items[0].fill();
  bool inside = false;
  bool comma = true;  // a comma between items opens an empty item
  int32_t len = 0;    // characters stored in the current item
  bool stored = false;
  auto open_item = [&]() {
    stored = nitems < maxitems;
    if (stored) {
      items[nitems].fill();
      ++nitems;
    }
    len = 0;
  };
  for (int32_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (!inside) {
      if (c == ',') {
        if (comma) open_item();
        comma = true;
      } else if (c != ' ') {
        open_item();
        if (stored && items[nitems - 1].size() > 0) items[nitems - 1][0] = c;
        len = 1;
        inside = true;
      }
    } else if (c == ' ') {
      inside = false;
      comma = false;
    } else if (c == ',') {
      inside = false;
      comma = true;
    } else {
      if (stored && len < items[nitems - 1].len()) items[nitems - 1][len] = c;
      ++len;
    }
  }
}

}  // namespace vork
