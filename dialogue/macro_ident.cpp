// Identification of replayed answers: the word-by-word comparison of a recorded question with
// the one being asked, the same comparison for menu answers against option texts, and the
// dialogue that follows a replayed line that does not fit.
#include <algorithm>
#include <cstring>
#include <string>

#include "dialogue/macro_state.h"
#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"

namespace vork {

using namespace tirs_detail;

namespace {

constexpr int32_t kWordLen = 8;
constexpr int32_t kMaxWords = 5;

struct Words {
  FText<kWordLen> w[kMaxWords];
  int32_t count = 0;
};

struct WordStore {
  Words stored;
};

void split_words(FCStr text, int32_t n, Words& out) {
  const FStr items[kMaxWords] = {out.w[0], out.w[1], out.w[2], out.w[3], out.w[4]};
  for (auto& w : out.w) w.s().fill();
  SPLIT_ITEMS(text, n, items, out.count, kMaxWords);
}

void upper8(char* w) {
  for (int32_t i = 0; i < kWordLen; ++i)
    if (w[i] >= 'a' && w[i] <= 'z') w[i] = static_cast<char>(w[i] - 'a' + 'A');
}

// Puts `ins` in front of w[from..], keeping 8 characters.
void insert_at(char* w, int32_t pos, char ins) {
  std::memmove(w + pos + 1, w + pos, static_cast<std::size_t>(kWordLen - pos - 1));
  w[pos] = ins;
}

// ".5" against "0.5" and "-.5" against "-0.5": the form without the zero gets it.
void align_number_form(char* a, const char* b) {
  if (a[0] == '.' && b[0] == '0') {
    insert_at(a, 0, '0');
  } else if (a[0] == '-' && a[1] == '.' && b[0] == '-' && b[1] == '0') {
    insert_at(a, 1, '0');
  }
}

// Steps shared by both comparisons: every one of the first k stored words must begin the
// word of b at the same position, ignoring case; "*" matches any word.
int32_t compare_words(int32_t k, FCStr b, int32_t nb) {
  Words& st = rt().state<WordStore>().stored;
  if (k <= 0) return 0;
  Words bw;
  split_words(b, nb, bw);
  if (bw.count < k) return 0;
  for (int32_t i = 0; i < k; ++i) {
    char* a = st.w[i].buf;
    char* w = bw.w[i].buf;
    if (a[0] == '*' && std::all_of(a + 1, a + kWordLen, [](char c) { return c == ' '; }))
      continue;
    if (a[0] != w[0] || a[1] != w[1]) {
      align_number_form(a, w);
      align_number_form(w, a);
    }
    upper8(a);
    upper8(w);
    for (int32_t j = 0; j < kWordLen; ++j) {
      if (a[j] == ' ') break;
      if (w[j] != a[j]) return 0;
    }
  }
  return 1;
}

void prepare(int32_t first, FCStr a, int32_t& na, FCStr b, int32_t& nb) {
  na = std::clamp(na, 0, a.len());
  nb = std::clamp(nb, 0, b.len());
  if (first == 1) split_words(a, na, rt().state<WordStore>().stored);
}

}  // namespace

void COMPARE_IDENT_WORDS(int32_t first, FCStr a, int32_t& na, FCStr b, int32_t& nb,
                         int32_t& match) {
  match = 1;
  const int32_t nwck = GET_TIRS_SWITCH(16);
  if (nwck <= 0) return;
  prepare(first, a, na, b, nb);
  const int32_t k = std::min(rt().state<WordStore>().stored.count, nwck);
  match = compare_words(k, b, nb);
}

void MATCH_OPTION_WORDS(int32_t first, FCStr a, int32_t& na, FCStr b, int32_t& nb,
                        int32_t& match) {
  prepare(first, a, na, b, nb);
  match = compare_words(rt().state<WordStore>().stored.count, b, nb);
}

void CHECK_MACRO_IDENT(int32_t kind, FStr line, int32_t& n, FCStr expected, int32_t& choice,
                       int32_t& iwait, int32_t& idisp, int32_t& ifile, int32_t& iresu,
                       int32_t* pair, int32_t& ibatch, int32_t& level, int32_t& replay,
                       int32_t& record, int32_t& term_in, int32_t& term_out, int32_t& ierr) {
  ierr = 0;
  choice = 0;
  auto sw = [](int32_t k) { return GET_TIRS_SWITCH(k); };
  const bool log = sw(7) > 0 && sw(20) > 0 && sw(20) != sw(14);
  int32_t nl = 0;
  SQUEEZE_BLANKS(line, n, nl);
  const std::string read_line(line.data(), static_cast<std::size_t>(nl));
  const std::string exp_text(expected.data(),
                             static_cast<std::size_t>(LAST_NONBLANK(expected, expected.len())));

  auto show = [&](std::string_view text, std::string_view log_text = {}) {
    WRITE_PROMPT_LINE(" ", sw(14), text);
    if (log && !log_text.empty()) fio::write_record(sw(20), cat({" ", log_text}));
  };

  for (;;) {
    const int32_t lev = sw(8);
    const std::string file =
        lev > 0 ? std::string(macro_state().level[std::min(lev, kMaxLevels)].name.trimmed())
                : std::string();
    show(" ");
    if (lev > 0) show(" *** MACRO file error              ***", " *** MACRO file error ***");
    if (kind == 1) {
      show(" *** Identifiers are not identical ***", " *** Identifiers are not identical");
      show(" ");
      if (lev > 0) show(" Input is read from file : " + file);
      show(" ");
      const std::string e = " Expected identifier   : " + exp_text;
      show(e, e);
    } else {
      show(" *** Wrong input                   ***", " *** Wrong input ***");
      show(" ");
      if (lev > 0) {
        const std::string f = " Input is read from file : " + file;
        show(f, f);
      }
      show(" ");
    }
    if (lev > 0) {
      const std::string r = " Read from macro file  : " + read_line;
      show(r, r);
    }

    if (sw(7) == 1 || sw(17) == 1) {
      ierr = -1;
      CLOSE_MACRO_FILE();
      break;
    }
    if (sw(7) >= 2) {
      ierr = -1;
      STOP_PROGRAM();
    }

    show(" ");
    show("I->   Alternatives");
    show("I");
    show("I       R = Read this parameter from keyboard");
    show("I       I = Ignore this line from macro file");
    show("I       S = Stop reading from macro file");
    if (kind == 1) show("I       A = Accept this input");
    show("I");
    WRITE_PROMPT_LINE("$", sw(14), "I->  Select option : ");

    FText<80> reply;
    int32_t istat = 0;
    TIRSRL(sw(13), reply, istat);
    char c = istat == 0 ? reply.buf[0] : ' ';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'A' && kind == 1) {
      choice = 1;
      break;
    }
    if (c == 'I') {
      choice = 2;
      break;
    }
    if (c == 'S') {
      choice = 3;
      CLOSE_MACRO_FILE();
      break;
    }
    if (c == 'R') {
      choice = 4;
      if (sw(8) > 0 && sw(11) == 1) fio::backspace(macro_unit(sw(8)));
      break;
    }
  }
  GET_TIRS_SWITCHES(iwait, idisp, ifile, iresu, pair, ibatch, level, replay, record, term_in,
                    term_out);
}

}  // namespace vork
