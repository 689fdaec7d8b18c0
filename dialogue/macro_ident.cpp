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

using namespace tirs;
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
    to_upper(st.w[i].s());
    to_upper(bw.w[i].s());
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
  const int32_t nwck = GET_TIRS_SWITCH(kIdentWords);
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

namespace {

int32_t sw(Switch k) { return GET_TIRS_SWITCH(k); }

// The report of a replayed line that does not fit: on the terminal and, with the log on, in its
// shorter forms on the log unit.
struct MismatchReport {
  bool log = false;
  std::string read_line;  // squeezed
  std::string expected;   // up to its last non-blank character

  void line(std::string_view text, std::string_view log_text = {}) const {
    WRITE_PROMPT_LINE(" ", sw(kTerminalOut), text);
    if (log && !log_text.empty()) fio::write_record(sw(kLogUnit), cat({" ", log_text}));
  }

  void show(int32_t kind) const {
    const int32_t lev = sw(kMacroLevel);
    const std::string_view file =
        lev > 0 ? macro_state().level[std::min(lev, kMaxLevels)].name.trimmed() : "";
    const std::string from_file = cat({" Input is read from file : ", file});
    line(" ");
    if (lev > 0) line(" *** MACRO file error              ***", " *** MACRO file error ***");
    if (kind == kIdentDiffers) {
      line(" *** Identifiers are not identical ***", " *** Identifiers are not identical");
      line(" ");
      if (lev > 0) line(from_file);
      line(" ");
      const std::string e = cat({" Expected identifier   : ", expected});
      line(e, e);
    } else {
      line(" *** Wrong input                   ***", " *** Wrong input ***");
      line(" ");
      if (lev > 0) line(from_file, from_file);
      line(" ");
    }
    if (lev > 0) {
      const std::string r = cat({" Read from macro file  : ", read_line});
      line(r, r);
    }
  }
};

// The actions offered after the report, and the one the user types: a tirs::IdentChoice, or 0
// when the reply is none of those offered.
int32_t ask_action(int32_t kind) {
  const int32_t out = sw(kTerminalOut);
  WRITE_PROMPT_LINE(" ", out, " ");
  WRITE_PROMPT_LINE(" ", out, "I->   Alternatives");
  WRITE_PROMPT_LINE(" ", out, "I");
  WRITE_PROMPT_LINE(" ", out, "I       R = Read this parameter from keyboard");
  WRITE_PROMPT_LINE(" ", out, "I       I = Ignore this line from macro file");
  WRITE_PROMPT_LINE(" ", out, "I       S = Stop reading from macro file");
  if (kind == kIdentDiffers) WRITE_PROMPT_LINE(" ", out, "I       A = Accept this input");
  WRITE_PROMPT_LINE(" ", out, "I");
  WRITE_PROMPT_LINE("$", out, "I->  Select option : ");

  FText<80> reply;
  int32_t istat = 0;
  TIRSRL(sw(kTerminalIn), reply, istat);
  FText<1> c(istat == kLineRead ? reply.cs().sub(1, 1) : FCStr(" "));
  to_upper(c);
  switch (c.buf[0]) {
    case 'A': return kind == kIdentDiffers ? kAcceptLine : 0;
    case 'I': return kIgnoreLine;
    case 'S': return kStopReplay;
    case 'R': return kAnswerAtKeyboard;
    default: return 0;
  }
}

}  // namespace

void CHECK_MACRO_IDENT(int32_t kind, FStr line, int32_t& n, FCStr expected, int32_t& choice,
                       int32_t& iwait, int32_t& idisp, int32_t& ifile, int32_t& iresu,
                       int32_t* pair, int32_t& ibatch, int32_t& level, int32_t& replay,
                       int32_t& record, int32_t& term_in, int32_t& term_out, int32_t& ierr) {
  ierr = 0;
  choice = 0;
  MismatchReport report;
  report.log = sw(kBatch) > kInteractive && sw(kLogUnit) > 0 && sw(kLogUnit) != sw(kTerminalOut);
  int32_t nl = 0;
  SQUEEZE_BLANKS(line, n, nl);
  report.read_line.assign(line.data(), static_cast<std::size_t>(nl));
  report.expected.assign(expected.data(),
                         static_cast<std::size_t>(LAST_NONBLANK(expected, expected.len())));

  // The report and its question again until the reply is one of the actions offered.
  while (choice == 0) {
    report.show(kind);
    // In batch nobody is asked: the replay is abandoned, or the run stops.
    if (sw(kBatch) == kBatchRun || forced_batch()) {
      ierr = -1;
      CLOSE_MACRO_FILE();
      break;
    }
    if (sw(kBatch) >= kBatchStopsOnFailure) {
      ierr = -1;
      STOP_PROGRAM();
    }
    choice = ask_action(kind);
    if (choice == kStopReplay) CLOSE_MACRO_FILE();
    // The line just read is offered again to the next question read from the file.
    if (choice == kAnswerAtKeyboard && sw(kMacroLevel) > 0 && sw(kReplaying) == 1)
      fio::backspace(macro_unit(sw(kMacroLevel)));
  }
  GET_TIRS_SWITCHES(iwait, idisp, ifile, iresu, pair, ibatch, level, replay, record, term_in,
                    term_out);
}

}  // namespace vork
