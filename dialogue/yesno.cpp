// The yes/no question and the pause.
#include <algorithm>
#include <string>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"

namespace vork {

using namespace tirs_detail;

namespace {
constexpr int32_t kQuestionLen = 68;
constexpr int32_t kAnswerLen = 79;
}  // namespace

void YESNO(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr question, int32_t& deflt,
           int32_t& answer, int32_t& ierr) {
  ierr = 0;
  FText<kAnswerLen> ans;
  PromptSwitches s;
  get_switches(ifile, iresu, pair, s);
  const int32_t out = s.term_out;

  FText<kQuestionLen> q(question);
  int32_t nq = kQuestionLen, l = 0;
  SQUEEZE_BLANKS(q, nq, l);
  deflt = std::clamp(deflt, 0, 1);
  const int32_t p = std::min(kQuestionLen, l + 4);
  q.buf[p - 3] = '(';
  q.buf[p - 2] = deflt == 1 ? 'Y' : 'N';
  q.buf[p - 1] = ')';

  bool terminal = false;  // also: a star is to be recorded
  bool star_replayed = false;
  for (;;) {
    const bool replaying = s.replay == 1 && !terminal;
    const std::string prompt =
        cat({" ", q.cs().sub(1, 64).view(), replaying ? " >" : " :"});
    if (terminal || s.replay != 1) {
      show(out, " ");
      show_prompt(out, prompt);
    }
    ans.s().fill();
    int32_t dstat = 0, rerr = 0;
    read_answer(terminal, q, ans, kAnswerLen, "YESNO ", dstat, ifile, iresu, pair, s, rerr);
    if (s.ibatch >= 1 && rerr < 0) {
      ierr = rerr;
      return;
    }
    if (dstat > 9) dstat = 0;
    if (s.record == 1 && star_replayed) {
      terminal = false;
      star_replayed = false;
    }
    if (dstat > 0) continue;
    int32_t na = kAnswerLen, nout = 0;
    SQUEEZE_BLANKS(ans, na, nout);
    if (replaying) {
      if (s.idisp == 1) {
        show(out, " ");
        show(out, prompt + " " + std::string(1, ans.buf[0]));
      }
      const Apostrophes ap = find_apostrophes(ans, kAnswerLen);
      if (ap.ident() && !ident_matches(ans, ap, kQuestionLen, q)) {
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
    const char c = ans.buf[0];
    if (c == 'y' || c == 'Y') {
      answer = 1;
    } else if (c == 'n' || c == 'N') {
      answer = 0;
    } else if (c == ' ' || c == '/' || c == '\'') {
      // An empty answer (a replayed line may hold only its identification).
      answer = deflt;
      ans.buf[0] = '/';
    } else if (c == '*') {
      terminal = true;
      if (replaying) star_replayed = true;
      continue;
    } else {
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
    break;
  }

  if (s.record != 0) {
    int32_t nq2 = kQuestionLen, lq = 0;
    SQUEEZE_BLANKS(q, nq2, lq);
    const std::string qt(q.buf, static_cast<std::size_t>(lq));
    if (terminal) {
      show(s.out_unit, " *" + std::string(20, ' ') + " ' " + qt);
    } else {
      show(s.out_unit, cat({" ", ans.cs().sub(1, 21).view(), " ' ", qt}));
    }
  }
}

void CONTINUE(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t show_text, int32_t& ierr) {
  PromptSwitches s;
  get_switches(ifile, iresu, pair, s);
  if (s.ibatch < 1 && s.iwait != 0) {
    FText<28> prompt("Press <return> to continue :");
    FText<26> ans;
    int32_t dstat = 0;
    do {
      if (show_text != 0) show_prompt(s.term_out, " Press <return> to continue :");
      ans.s().fill();
      int32_t rerr = 0;
      read_answer(true, prompt, ans, 26, "CONTINUE", dstat, ifile, iresu, pair, s, rerr);
      if (s.ibatch >= 1 && rerr < 0) {
        ierr = rerr;
        break;
      }
    } while (dstat >= 1 && dstat <= 9);
  }
  WRITE_PROMPT_LINE("CLEAR", s.term_out, " ");
}

}  // namespace vork
