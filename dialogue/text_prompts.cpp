// The text-line editor prompt, the integer-list prompt and the block writer of text lines.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/fio/format.h"

namespace vork {

using namespace tirs_detail;

void ASK_TEXT(int32_t& ifile, int32_t& iresu, int32_t* pair, FStr question, int32_t k,
              int32_t l, FStr text, int32_t& ierr) {
  constexpr int32_t kLen = 70;
  FText<kLen + 1> ans;  // one more for the leading blank of a recorded line
  l = std::clamp(l, 1, kLen);
  PromptSwitches s;
  get_switches(ifile, iresu, pair, s);
  const int32_t out = s.term_out;
  ierr = 0;
  int32_t nq = std::min(64, question.len()), lq = 0;
  SQUEEZE_BLANKS(question, nq, lq);
  FText<64> q(question);

  if (!(s.replay == 1 && s.idisp != 1)) {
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
    bool terminal = false, star_replayed = false, empty = false;
    for (;;) {
      const bool replaying = s.replay == 1 && !terminal;
      const char pc = replaying ? '>' : ':';
      if (terminal || s.replay != 1) {
        show(out, " Old" + num + "  (" + std::string(line.view()) + ")");
        show_prompt(out, " New" + num + " " + pc);
      }
      // The buffer starts blank, so that forced batch (which reads nothing) keeps the text.
      ans.s().fill();
      int32_t dstat = 0, rerr = 0;
      // A recorded line is a blank and the text: while replaying, read one character more so
      // that a text filling the whole line survives the round trip.
      read_answer(terminal, q, ans, replaying ? l + 1 : l, "ASK_TX", dstat, ifile, iresu, pair,
                  s, rerr);
      if (s.record == 1 && star_replayed) {
        terminal = false;
        star_replayed = false;
      }
      if (dstat > 9) dstat = 0;
      // A recorded line carries one leading blank before the text.
      if (replaying && dstat == 0 && ans.buf[0] == ' ') {
        std::memmove(ans.buf, ans.buf + 1, static_cast<std::size_t>(l));
        ans.buf[l] = ' ';
      }
      FStr a = ans.s().sub(1, l);
      FText<kLen> work(a);
      int32_t nw = l, nwo = 0;
      SQUEEZE_BLANKS(work, nw, nwo);
      const bool keep = (work.buf[0] == '/' && work.buf[1] == ' ') || work.buf[0] == '*';
      empty = a.trimmed_len() == 0;  // "/" is recorded by the text it kept
      if (!keep && a.trimmed_len() > 0 && dstat == 0) line.assign(a);
      if (s.ibatch >= 1 && rerr < 0) {
        ierr = rerr;
        return;
      }
      if (dstat > 0) continue;
      if (replaying && s.idisp == 1)
        show(out, " Txt" + num + " " + pc + " " + std::string(line.view()));
      if (work.buf[0] == '*') {
        terminal = true;
        if (replaying) star_replayed = true;
        continue;
      }
      break;
    }
    if (s.record != 0) {
      if (terminal) {
        show(s.out_unit, " *");
      } else if (empty) {
        show(s.out_unit, " /");
      } else {
        show(s.out_unit, cat({" ", line.view().substr(
                                        0, static_cast<std::size_t>(line.trimmed_len()))}));
      }
    }
    if (line.len() > 0 && line[0] == '>') line[0] = ' ';
    if (line.len() > 1 && line[1] == '>') line[1] = ' ';
  }
}

void ASK_NUMBER_LIST(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr question,
                     int32_t max_count, int32_t& count, int32_t lowest, int32_t highest,
                     int32_t* values, int32_t& ierr) {
  constexpr int32_t kAnswerLen = 79;
  constexpr int32_t kMaxItems = 40;  // an answer of 79 characters holds at most 40 items
  FText<kAnswerLen> ans;
  PromptSwitches s;
  get_switches(ifile, iresu, pair, s);
  const int32_t out = s.term_out;
  FText<68> q(question);
  int32_t nq = 68, lq = 0;
  SQUEEZE_BLANKS(q, nq, lq);
  const int32_t maxc = std::clamp(max_count, 0, kMaxItems);

  // Its lines go through the prompt-line writer like those of every other prompt, so that a
  // forced-batch run writes nothing to the terminal here either.
  bool terminal = false, star_replayed = false;
  for (;;) {
    const bool replaying = s.replay == 1 && !terminal;
    const char pc = replaying ? '>' : ':';
    if (terminal || s.replay != 1) {
      show(out, " ");
      show(out, cat({" ", q.cs().sub(1, 64).view()}));
      show(out, " ");
      fio::Rec r;
      r.A(" Max. ").I(max_count, 2).A(" numbers ").A(std::string_view(&pc, 1));
      show_prompt(out, r.str());
    }
    ans.s().fill();
    int32_t dstat = 0, rerr = 0;
    read_answer(terminal, q, ans, kAnswerLen, "ASK_NL", dstat, ifile, iresu, pair, s, rerr);
    if (s.record == 1 && star_replayed) {
      terminal = false;
      star_replayed = false;
    }
    if (s.ibatch >= 1 && rerr < 0) {
      ierr = rerr;
      return;
    }
    if (dstat > 9) dstat = 0;
    if (dstat > 0) continue;
    int32_t na = kAnswerLen, nout = 0;
    SQUEEZE_BLANKS(ans, na, nout);
    const Apostrophes ap = find_apostrophes(ans, kAnswerLen);
    if (replaying) {
      if (s.idisp == 1) {
        show(out, " ");
        show(out, cat({" ", q.cs().sub(1, lq).view(), " ", std::string_view(&pc, 1), " ",
                       std::string_view(ans.buf, 1)}));
      }
      if (ap.ident() && !ident_matches(ans, ap, 68, q)) {
        int32_t ch = 0, cerr = 0;
        check_ident(1, ans, kAnswerLen, q, ch, ifile, iresu, pair, s, cerr);
        if (cerr < 0) {
          ierr = cerr;
          return;
        }
        if (ch != 1) {
          if (ch == 4) terminal = true;
          continue;
        }
      }
    }
    FCStr proper = ans.cs().sub(1, ap.first > 0 ? ap.first - 1 : kAnswerLen);
    if (proper.trimmed_len() == 0 || ans.buf[0] == '/') {
      count = 0;
      break;
    }
    if (ans.buf[0] == '*') {
      terminal = true;
      if (replaying) star_replayed = true;
      continue;
    }
    FText<kAnswerLen> ib[kMaxItems];  // wide: a number longer than 10 characters is refused
    std::vector<FStr> items;
    items.reserve(kMaxItems);
    for (int32_t i = 0; i < kMaxItems; ++i) items.emplace_back(ib[i]);
    int32_t np = proper.len(), nitems = 0;
    SPLIT_ITEMS(proper, np, items.data(), nitems, maxc);
    if (nitems == 0) {
      if (s.ibatch >= 1 || replaying) {
        int32_t ch = 0, cerr = 0;
        check_ident(2, ans, kAnswerLen, q, ch, ifile, iresu, pair, s, cerr);
        if (cerr < 0) {
          ierr = cerr;
          return;
        }
        if (ch == 4) terminal = true;
      }
      continue;
    }
    bool bad = false, out_of_range = false;
    for (int32_t i = 0; i < nitems; ++i) {
      float r = 0;
      int32_t st = 0, v = 0;
      if (items[i].trimmed_len() > 10) {
        st = 1;
      } else {
        DECODE_INTEGER_VALUE(r, v, items[i].sub(1, 10), 10, st);
      }
      ierr = st;
      if (st != 0) {
        bad = true;
        break;
      }
      values[i] = v;
      if (v < lowest || v > highest) {
        out_of_range = true;
        break;
      }
    }
    if (bad) {
      if (s.ibatch >= 1) {
        ierr = -1;
        return;
      }
      continue;
    }
    if (out_of_range) {
      show(out, " ** WARNING ** ");
      fio::Rec r;
      r.A(" Valid range of parameters is (").I(lowest, 2).A(" , ").I(highest, 2).A(")");
      show(out, r.str());
      if (s.ibatch >= 1) {
        ierr = -1;
        return;
      }
      if (replaying) {
        SET_TIRS_SWITCH(17, 0);
        int32_t ch = 0, cerr = 0;
        check_ident(3, ans, kAnswerLen, q, ch, ifile, iresu, pair, s, cerr);
        if (cerr < 0) {
          ierr = cerr;
          return;
        }
        if (ch == 4) terminal = true;
      }
      continue;
    }
    count = nitems;
    break;
  }
  if (s.record != 0) {
    if (terminal) {
      show(s.out_unit, " *" + std::string(20, ' ') + " ' " + std::string(q.cs().sub(1, lq).view()));
    } else {
      show(s.out_unit, " " + std::string(ans.cs().trimmed()));
    }
  }
}

void WRITE_TEXT_LINES(int32_t before, int32_t after, int32_t n, const FCStr* lines) {
  if (GET_TIRS_SWITCH(2) == 0 && GET_TIRS_SWITCH(11) == 1) return;
  const int32_t out = GET_TIRS_SWITCH(14);
  for (int32_t i = 0; i < before; ++i) show(out, " ");
  for (int32_t i = 0; i < n; ++i) {
    const int32_t len = std::max(1, LAST_NONBLANK(lines[i], lines[i].len()));
    show(out, lines[i].sub(1, len).view());
  }
  for (int32_t i = 0; i < after; ++i) show(out, " ");
}

}  // namespace vork
