// The yes/no question and the pause.
#include <algorithm>
#include <cctype>
#include <string>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"

namespace vork {

using namespace tirs;
using namespace tirs_detail;

namespace {
constexpr int32_t kQuestionLen = 68;
constexpr int32_t kAnswerLen = 79;

// Whether the answer's first word is "yes" (`letter` Y) or "no" (N), or its start from the first
// letter, in either case: "NaN" or "Nonsense" is neither. The word ends at a blank, a comma, a
// slash or an apostrophe (the identification of a replayed line).
bool is_yes_or_no(FCStr ans, char letter) {
  const std::string_view word = ans.view().substr(0, ans.view().find_first_of(" ,/'"));
  const std::string_view full = letter == 'Y' ? "YES" : "NO";
  if (word.empty() || word.size() > full.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(word[i])) != full[i]) return false;
  return true;
}
}  // namespace

void YESNO(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr question, int32_t& deflt,
           int32_t& answer, int32_t& ierr) {
  ierr = 0;
  FText<kAnswerLen> ans;
  PromptCall p(ifile, iresu, pair);

  FText<kQuestionLen> q(question);
  int32_t nq = kQuestionLen, l = 0;
  SQUEEZE_BLANKS(q, nq, l);
  deflt = std::clamp(deflt, 0, 1);
  const int32_t mark = std::min(kQuestionLen, l + 4);  // the default mark ends here
  q.buf[mark - 3] = '(';
  q.buf[mark - 2] = deflt == 1 ? 'Y' : 'N';
  q.buf[mark - 1] = ')';

  // The terminal flag also means that a star is to be recorded.
  for (;;) {
    const bool replaying = p.replaying();
    const std::string prompt = cat({" ", q.cs().sub(1, 64).view(), replaying ? " >" : " :"});
    if (!replaying) {
      show(p.out, " ");
      show_prompt(p.out, prompt);
    }
    ans.s().fill();
    int32_t dstat = 0, rerr = 0;
    p.read(q, ans, kAnswerLen, "YESNO ", dstat, rerr);
    if (p.in_batch() && failed_with(rerr, ierr)) return;
    if (dstat >= kEmptyAnswer) dstat = kAnswerRead;
    if (p.replayed_star_answered()) p.terminal = false;
    if (dstat > kAnswerRead) continue;
    int32_t na = kAnswerLen, nout = 0;
    SQUEEZE_BLANKS(ans, na, nout);
    if (replaying) {
      if (p.s.idisp == 1) {
        show(p.out, " ");
        show(p.out, cat({prompt, " ", ans.cs().sub(1, 1).view()}));
      }
      Apostrophes ap = find_apostrophes(ans, kAnswerLen);
      const IdentStep id =
          p.identify(ans, kAnswerLen, ap, kQuestionLen, q, q, ForcedBatch::kKept, ierr);
      if (id == IdentStep::kFailed) return;
      if (id == IdentStep::kAskAgain) continue;
    }
    const char c = ans.buf[0];
    if (is_yes_or_no(ans, 'Y')) {
      answer = 1;
    } else if (is_yes_or_no(ans, 'N')) {
      answer = 0;
    } else if (c == ' ' || c == '/' || c == '\'') {
      // An empty answer (a replayed line may hold only its identification).
      answer = deflt;
      ans.buf[0] = '/';
    } else if (c == '*') {
      p.star(replaying);
      continue;
    } else {
      if (!replaying) end_answers_run_if_refused(ans, q, "the answer is neither yes nor no");
      if ((p.in_batch() || replaying) &&
          !p.refuse(kWrongInput, ans, kAnswerLen, q, ForcedBatch::kKept, ierr))
        return;
      continue;
    }
    break;
  }

  if (p.s.record != 0) {
    int32_t nq2 = kQuestionLen, lq = 0;
    SQUEEZE_BLANKS(q, nq2, lq);
    const std::string_view qt(q.buf, static_cast<std::size_t>(lq));
    if (p.terminal) {
      show(p.s.out_unit, cat({" *", std::string(20, ' '), " ' ", qt}));
    } else {
      show(p.s.out_unit, cat({" ", ans.cs().sub(1, 21).view(), " ' ", qt}));
    }
  }
}

void CONTINUE(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t show_text, int32_t& ierr) {
  PromptCall p(ifile, iresu, pair);
  p.terminal = true;  // the pause waits for the terminal, also while a macro file is replayed
  if (p.s.ibatch < kBatchRun && p.s.iwait != 0) {
    FText<28> prompt("Press <return> to continue :");
    FText<26> ans;
    int32_t dstat = 0;
    do {
      if (show_text != 0) show_prompt(p.s.term_out, " Press <return> to continue :");
      ans.s().fill();
      int32_t rerr = 0;
      p.read(prompt, ans, 26, "CONTINUE", dstat, rerr);
      if (p.in_batch() && failed_with(rerr, ierr)) break;
    } while (dstat > kAnswerRead && dstat < kEmptyAnswer);
  }
  WRITE_PROMPT_LINE("CLEAR", p.s.term_out, " ");
}

}  // namespace vork
