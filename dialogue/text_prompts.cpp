// The text-line editor prompt, the integer-list prompt and the block writer of text lines.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/fio/format.h"

namespace vork {

using namespace tirs;
using namespace tirs_detail;

void ASK_TEXT(int32_t& ifile, int32_t& iresu, int32_t* pair, FStr question, int32_t k,
              int32_t l, FStr text, int32_t& ierr) {
  constexpr int32_t kLen = 70;
  FText<kLen + 1> ans;  // one more for the leading blank of a recorded line
  l = std::clamp(l, 1, kLen);
  PromptCall p(ifile, iresu, pair);
  const int32_t out = p.out;
  ierr = 0;
  int32_t nq = std::min(64, question.len()), lq = 0;
  SQUEEZE_BLANKS(question, nq, lq);
  FText<64> q(question);

  if (!(p.s.replay == 1 && p.s.idisp != 1)) {
    show(out, " ");
    show(out, cat({" ", q.cs().view()}));
    show(out, std::string(9, ' ') + std::string(static_cast<std::size_t>(l), '-'));
  }
  for (int32_t j = 1; j <= k; ++j) {
    FStr line = text.sub((j - 1) * l + 1, j * l);
    std::string num = "  ";
    if (k != 1) {
      fio::Rec r;
      num = r.I(j, 2).str();
    }
    // Each line is asked anew; the terminal flag also means that a star is to be recorded.
    p.terminal = false;
    p.star_replayed = false;
    bool empty = false;
    for (;;) {
      const bool replaying = p.replaying();
      const std::string_view pc = replaying ? ">" : ":";
      if (!replaying) {
        show(out, cat({" Old", num, "  (", line.view(), ")"}));
        show_prompt(out, cat({" New", num, " ", pc}));
      }
      // The buffer starts blank, so that forced batch (which reads nothing) keeps the text.
      ans.s().fill();
      int32_t dstat = 0, rerr = 0;
      // A recorded line is a blank and the text: while replaying, read one character more so
      // that a text filling the whole line survives the round trip.
      p.read(q, ans, replaying ? l + 1 : l, "ASK_TX", dstat, rerr);
      if (p.replayed_star_answered()) p.terminal = false;
      if (dstat >= kEmptyAnswer) dstat = kAnswerRead;
      // A recorded line carries one leading blank before the text.
      if (replaying && dstat == kAnswerRead && ans.buf[0] == ' ') {
        std::memmove(ans.buf, ans.buf + 1, static_cast<std::size_t>(l));
        ans.buf[l] = ' ';
      }
      FStr a = ans.s().sub(1, l);
      FText<kLen> work(a);
      int32_t nw = l, nwo = 0;
      SQUEEZE_BLANKS(work, nw, nwo);
      const bool keep = (work.buf[0] == '/' && work.buf[1] == ' ') || work.buf[0] == '*';
      empty = a.trimmed_len() == 0;  // "/" is recorded by the text it kept
      if (!keep && a.trimmed_len() > 0 && dstat == kAnswerRead) line.assign(a);
      if (p.in_batch() && failed_with(rerr, ierr)) return;
      if (dstat > kAnswerRead) continue;
      if (replaying && p.s.idisp == 1) show(out, cat({" Txt", num, " ", pc, " ", line.view()}));
      if (work.buf[0] == '*') {
        p.star(replaying);
        continue;
      }
      break;
    }
    if (p.s.record != 0) {
      if (p.terminal) {
        show(p.s.out_unit, " *");
      } else if (empty) {
        show(p.s.out_unit, " /");
      } else {
        show(p.s.out_unit, cat({" ", FCStr(line).trimmed()}));
      }
    }
    if (line.len() > 0 && line[0] == '>') line[0] = ' ';
    if (line.len() > 1 && line[1] == '>') line[1] = ' ';
  }
}

namespace {

constexpr int32_t kListAnswerLen = 79;
constexpr int32_t kMaxListItems = 40;  // an answer of 79 characters holds at most 40 items
constexpr int32_t kListItemLen = 10;   // a longer item is no number

// One call of the number-list prompt.
struct NumberList {
  NumberList(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr question, int32_t max_count,
             int32_t lowest, int32_t highest, int32_t* values, int32_t& ierr)
      : p(ifile, iresu, pair), q(question), max_count(max_count), lowest(lowest),
        highest(highest), values(values), ierr(ierr) {}

  PromptCall p;
  FText<68> q;
  int32_t q_len = 0;
  int32_t max_count = 0;
  int32_t lowest = 0, highest = 0;
  int32_t* values;
  int32_t& ierr;
  FText<kListAnswerLen> ans;
};

// The prompt, with the question and the largest count; ">" while the answer is replayed. Its
// lines go through the prompt-line writer like those of every other prompt, so that a
// forced-batch run writes nothing to the terminal here either.
void show_list_prompt(const NumberList& l, std::string_view pc) {
  show(l.p.out, " ");
  show(l.p.out, cat({" ", l.q.cs().sub(1, 64).view()}));
  show(l.p.out, " ");
  fio::Rec r;
  r.A(" Max. ").I(l.max_count, 2).A(" numbers ").A(pc);
  show_prompt(l.p.out, r.str());
}

enum class ListDecode { kAccepted, kNotANumber, kOutOfRange };

// The items decoded in order into the values; the decoding status goes to IERR.
ListDecode decode_items(NumberList& l, const FStr* items, int32_t nitems) {
  for (int32_t i = 0; i < nitems; ++i) {
    float r = 0;
    int32_t st = kNumber, v = 0;
    if (items[i].trimmed_len() > kListItemLen) {
      st = kNotANumber;
    } else {
      decode_integer_value(r, v, items[i].sub(1, kListItemLen), kListItemLen, st);
    }
    l.ierr = st;
    if (st != kNumber) return ListDecode::kNotANumber;
    l.values[i] = v;
    if (v < l.lowest || v > l.highest) return ListDecode::kOutOfRange;
  }
  return ListDecode::kAccepted;
}

// Recording of the accepted list: the answer as typed, or a star line.
void record_list(const NumberList& l) {
  if (l.p.s.record == 0) return;
  if (l.p.terminal) {
    show(l.p.s.out_unit, cat({" *", std::string(20, ' '), " ' ", l.q.cs().sub(1, l.q_len).view()}));
  } else {
    show(l.p.s.out_unit, cat({" ", l.ans.cs().trimmed()}));
  }
}

}  // namespace

void ASK_NUMBER_LIST(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr question,
                     int32_t max_count, int32_t& count, int32_t lowest, int32_t highest,
                     int32_t* values, int32_t& ierr) {
  NumberList l(ifile, iresu, pair, question, max_count, lowest, highest, values, ierr);
  int32_t nq = 68;
  SQUEEZE_BLANKS(l.q, nq, l.q_len);
  const int32_t maxc = std::clamp(max_count, 0, kMaxListItems);
  FText<kListAnswerLen> ib[kMaxListItems];  // wide: a number longer than 10 characters is refused
  std::vector<FStr> items;
  items.reserve(kMaxListItems);
  for (int32_t i = 0; i < kMaxListItems; ++i) items.emplace_back(ib[i]);

  // The terminal flag also means that a star is to be recorded.
  for (;;) {
    const bool replaying = l.p.replaying();
    const std::string_view pc = replaying ? ">" : ":";
    if (!replaying) show_list_prompt(l, pc);
    l.ans.s().fill();
    int32_t dstat = 0, rerr = 0;
    l.p.read(l.q, l.ans, kListAnswerLen, "ASK_NL", dstat, rerr);
    if (l.p.replayed_star_answered()) l.p.terminal = false;
    if (l.p.in_batch() && failed_with(rerr, ierr)) return;
    if (dstat >= kEmptyAnswer) dstat = kAnswerRead;
    if (dstat > kAnswerRead) continue;
    int32_t na = kListAnswerLen, nout = 0;
    SQUEEZE_BLANKS(l.ans, na, nout);
    Apostrophes ap = find_apostrophes(l.ans, kListAnswerLen);
    if (replaying) {
      if (l.p.s.idisp == 1) {
        show(l.p.out, " ");
        show(l.p.out, cat({" ", l.q.cs().sub(1, l.q_len).view(), " ", pc, " ",
                           l.ans.cs().sub(1, 1).view()}));
      }
      const IdentStep id = l.p.identify(l.ans, kListAnswerLen, ap, 68, l.q, l.q,
                                        ForcedBatch::kKept, ierr);
      if (id == IdentStep::kFailed) return;
      if (id == IdentStep::kAskAgain) continue;
    }
    FCStr proper = l.ans.cs().sub(1, ap.proper_len(kListAnswerLen));
    if (proper.trimmed_len() == 0 || l.ans.buf[0] == '/') {
      count = 0;
      break;
    }
    if (l.ans.buf[0] == '*') {
      l.p.star(replaying);
      continue;
    }
    int32_t np = proper.len(), nitems = 0;
    SPLIT_ITEMS(proper, np, items.data(), nitems, maxc);
    if (nitems == 0) {
      if ((l.p.in_batch() || replaying) &&
          !l.p.refuse(kWrongInput, l.ans, kListAnswerLen, l.q, ForcedBatch::kKept, ierr))
        return;
      continue;
    }
    const ListDecode decoded = decode_items(l, items.data(), nitems);
    if (decoded == ListDecode::kNotANumber) {
      if (l.p.in_batch()) {
        ierr = -1;
        return;
      }
      if (!replaying) end_answers_run_if_refused(l.ans, l.q, "an item is not a whole number");
      continue;
    }
    if (decoded == ListDecode::kOutOfRange) {
      show(l.p.out, " ** WARNING ** ");
      fio::Rec r;
      r.A(" Valid range of parameters is (").I(lowest, 2).A(" , ").I(highest, 2).A(")");
      show(l.p.out, r.str());
      if (l.p.in_batch()) {
        ierr = -1;
        return;
      }
      if (!replaying) end_answers_run_if_refused(l.ans, l.q, "an item lies outside the range");
      if (replaying && !l.p.refuse(kOutOfRangeInput, l.ans, kListAnswerLen, l.q,
                                   ForcedBatch::kCleared, ierr))
        return;
      continue;
    }
    count = nitems;
    break;
  }
  record_list(l);
}

void WRITE_TEXT_LINES(int32_t before, int32_t after, int32_t n, const FCStr* lines) {
  if (GET_TIRS_SWITCH(kDisplay) == 0 && GET_TIRS_SWITCH(kReplaying) == 1) return;
  const int32_t out = GET_TIRS_SWITCH(kTerminalOut);
  for (int32_t i = 0; i < before; ++i) show(out, " ");
  for (int32_t i = 0; i < n; ++i) {
    const int32_t len = std::max(1, LAST_NONBLANK(lines[i], lines[i].len()));
    show(out, lines[i].sub(1, len).view());
  }
  for (int32_t i = 0; i < after; ++i) show(out, " ");
}

}  // namespace vork
