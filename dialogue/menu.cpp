// The numbered menu: shows a title and its options and returns the option chosen by number or
// by the leading words of its text, at the terminal, from a replayed macro file, while
// recording, and in forced batch.
#include <algorithm>
#include <string>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/fio/format.h"

namespace vork {

using namespace tirs;
using namespace tirs_detail;

namespace {

constexpr int32_t kAnswerLen = 79;
constexpr int32_t kTitleLen = 64;     // the title copy: shown, compared and recorded
constexpr int32_t kRecordedLen = 29;  // the field that records the chosen option's text
constexpr int32_t kEchoLen = 57;      // a replayed answer is echoed up to this length
constexpr int32_t kNumberLen = 16;    // an answer longer than this is no option number

// One call of the menu.
struct Menu {
  Menu(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t n, const FCStr* options,
       int32_t exit_mode, int32_t& choice, int32_t& ierr)
      : p(ifile, iresu, pair), n(std::max(n, 0)), options(options), exit_mode(exit_mode),
        choice(choice), ierr(ierr) {}

  PromptCall p;
  const int32_t n;
  const FCStr* options;
  const int32_t exit_mode;
  int32_t& choice;
  int32_t& ierr;
  FText<kAnswerLen> answer;
  FText<kTitleLen> title;  // squeezed, blank padded
  int32_t title_len = 0;
  int32_t deflt = 0;
  bool offered = false;  // the default is shown, and taken on an empty answer
  int32_t dstat = kShowQuestionAgain;
  bool star = false;     // a "*" was given: the recording holds "*"

  FCStr trimmed_title() const { return title.cs().sub(1, title_len); }
};

bool valid_choice(int32_t c, int32_t n, int32_t exit_mode) {
  return (c == kReturnChoice && exit_mode == kReturnExit) ||
         (c == kTerminateChoice && exit_mode == kTerminateExit) || (c >= 1 && c <= n);
}

std::string option_line(int32_t number, FCStr text) {
  fio::Rec r;
  const int32_t len = std::max(1, LAST_NONBLANK(text, std::min(kTitleLen, text.len())));
  r.A(" I").X(5).I(number, 2).A(" : ").A(text.sub(1, len).view());
  return r.str();
}

// Forced batch without a valid default: forced batch is cleared and the menu fails.
bool fails_in_forced_batch(Menu& m, FStr title) {
  if (!forced_batch() || valid_choice(m.choice, m.n, m.exit_mode)) return false;
  SET_TIRS_SWITCH(kForcedBatch, 0);
  show(m.p.out, " ");
  show(m.p.out, " *** ERROR *** Illegal value in MENU");
  show(m.p.out, cat({" Menu: ", FCStr(title).trimmed()}));
  fio::Rec r;
  r.A(" Present value: ").I(m.choice, 6).A("  Max. value:").I(m.n, 3);
  show(m.p.out, r.str());
  m.ierr = -1;
  WRITE_PROMPT_LINE("CLEAR", m.p.out, " ");
  return true;
}

// The prompt, with the default when it is offered; ">" while the answer is replayed.
std::string prompt_line(const Menu& m, bool replaying) {
  fio::Rec r;
  const std::string_view pc = replaying ? ">" : ":";
  if (m.offered) {
    r.A(" I->  Select option (").I(m.deflt, 3).A(" ) ").A(pc);
  } else {
    r.A(" I->  Select option ").A(pc);
  }
  return r.str();
}

// Display: the whole menu when the display status asks for it, then the prompt; nothing of it
// while a replay is not displayed, no prompt while the answer is replayed.
void show_menu(const Menu& m, const std::string& prompt, bool replaying) {
  if (replaying && m.p.s.idisp == 0) return;
  const int32_t out = m.p.out;
  if (m.dstat >= kShowQuestionAgain) {
    WRITE_PROMPT_LINE("CLEAR", out, " ");
    show(out, " ");
    show(out, cat({" I->  ", m.title.cs().sub(1, std::max(m.title_len, 1)).view()}));
    show(out, " I");
    if (m.exit_mode == kReturnExit) show(out, option_line(kReturnChoice, "Return"));
    for (int32_t k = 1; k <= m.n; ++k) show(out, option_line(k, m.options[k - 1]));
    if (m.exit_mode == kTerminateExit) show(out, option_line(kTerminateChoice, "Terminate"));
    show(out, " I");
  }
  if (!replaying) show_prompt(out, prompt);
}

// Acceptance: while recording, the chosen option is written by its text, so that a replay finds
// it by text matching even when the menu has changed its numbering.
void accept(Menu& m) {
  if (m.p.s.record != 0) {
    FText<kRecordedLen> field;
    if (m.star) {
      field.s().assign("*");
    } else if (m.choice == kReturnChoice) {
      field.s().assign("Return");
    } else if (m.choice == kTerminateChoice) {
      field.s().assign("Terminate");
    } else {
      field.s().assign(m.options[m.choice - 1]);
    }
    show(m.p.s.out_unit, cat({" ", field.cs().view(), " ' ", m.trimmed_title().view()}));
  }
  WRITE_PROMPT_LINE("CLEAR", m.p.out, " ");
}

// Answer by number: a single item that decodes to a whole number that is a valid option number
// (0.5 or 1.5 chooses nothing: it is not cut to 0 or 1).
bool chosen_by_number(Menu& m, FStr item) {
  m.choice = -1;
  if (item.trimmed_len() > kNumberLen) return false;
  float r = 0;
  int32_t st = 0;
  decode_integer_value(r, m.choice, item.sub(1, kNumberLen), kNumberLen, st);
  return st == kNumber && r == static_cast<float>(m.choice) &&
         valid_choice(m.choice, m.n, m.exit_mode);
}

// Text matching: the answer's words begin the leading words of exactly one option (the extra
// option included). Returns the number of options that match; the choice is the last one.
int32_t options_matched(Menu& m, FCStr proper) {
  m.choice = -1;
  int32_t hits = 0;
  bool first = true;
  auto try_match = [&](FCStr option, int32_t number) {
    int32_t a_len = proper.len(), b_len = std::min(80, option.len()), match = 0;
    MATCH_OPTION_WORDS(first ? 1 : 0, proper, a_len, option.sub(1, b_len), b_len, match);
    first = false;
    if (match == 1) {
      ++hits;
      m.choice = number;
    }
  };
  for (int32_t k = 1; k <= m.n; ++k) try_match(m.options[k - 1], k);
  if (m.exit_mode == kReturnExit) try_match("Return   ", kReturnChoice);
  if (m.exit_mode == kTerminateExit) try_match("Terminate", kTerminateChoice);
  return hits;
}

enum class Next { kReturn, kAskAgain };

// An answer that chose nothing: a replayed one goes to the mismatch report; a typed one is
// refused and withdraws the default, and fails in batch.
Next refuse_answer(Menu& m, bool replaying) {
  if (replaying) {
    return m.p.refuse(kWrongInput, m.answer, kAnswerLen, m.title, ForcedBatch::kCleared, m.ierr)
               ? Next::kAskAgain
               : Next::kReturn;
  }
  show(m.p.out, " ");
  show(m.p.out, " ****  ERROR  ***  INPUT NOT ACCEPTED.");
  show(m.p.out, cat({" ", m.answer.cs().view()}));
  end_answers_run_if_refused(m.answer, m.title, "it chooses none of the menu's items");
  m.offered = false;
  if (m.p.s.ibatch == kBatchRun) {
    m.ierr = -1;
    return Next::kReturn;
  }
  if (m.p.s.ibatch >= kBatchStopsOnFailure) {
    m.ierr = -1;
    STOP_PROGRAM();
  }
  return Next::kAskAgain;
}

// Answer handling of an answer line read with display status 0.
Next handle_answer(Menu& m, const std::string& prompt, bool replaying) {
  int32_t na = kAnswerLen, nout = 0;
  SQUEEZE_BLANKS(m.answer, na, nout);
  Apostrophes ap = find_apostrophes(m.answer, kAnswerLen);
  if (replaying && m.p.s.idisp == 1) {
    const std::string_view shown = m.answer.cs().sub(1, ap.proper_len(kAnswerLen)).trimmed();
    show(m.p.out, cat({prompt, " ", shown.substr(0, kEchoLen)}));
  }
  if (replaying && !m.star) {
    const IdentStep id = m.p.identify(m.answer, kAnswerLen, ap, kAnswerLen, m.trimmed_title(),
                                      m.title, ForcedBatch::kCleared, m.ierr);
    if (id == IdentStep::kFailed) return Next::kReturn;
    if (id == IdentStep::kAskAgain) return Next::kAskAgain;
  }
  FCStr proper = m.answer.cs().sub(1, ap.proper_len(kAnswerLen));

  FText<kAnswerLen> ib[4];  // wide: a number longer than 16 characters is no option number
  const FStr items[4] = {ib[0], ib[1], ib[2], ib[3]};
  int32_t np = proper.len(), nitems = 0;
  SPLIT_ITEMS(proper, np, items, nitems, 4);
  if (nitems == 0) return Next::kAskAgain;
  if (nitems == 1 && ib[0].buf[0] == '*') {
    m.star = true;
    m.p.star(replaying);
    return Next::kAskAgain;
  }
  if (nitems == 1 && chosen_by_number(m, items[0])) {
    accept(m);
    return Next::kReturn;
  }
  const int32_t hits = options_matched(m, proper);
  if (hits == 1) {
    accept(m);
    return Next::kReturn;
  }
  if (hits >= 2) {
    show(m.p.out, " ");
    show(m.p.out, " ** Input to routine MENU is NOT unique **");
  }
  return refuse_answer(m, replaying);
}

}  // namespace

void MENU(int32_t& ifile, int32_t& iresu, int32_t* pair, FStr title, int32_t n,
          const FCStr* options, int32_t exit_mode, int32_t& choice, int32_t& ierr) {
  Menu m(ifile, iresu, pair, n, options, exit_mode, choice, ierr);
  if (fails_in_forced_batch(m, title)) return;

  // The title: squeezed in place over its first 70 characters, its first 64 kept.
  int32_t nt = std::min(70, title.len()), tl = 0;
  SQUEEZE_BLANKS(title, nt, tl);
  m.title = FText<kTitleLen>(title);
  m.title_len = m.title.cs().trimmed_len();
  m.deflt = choice;
  m.offered = valid_choice(m.deflt, m.n, exit_mode);

  for (;;) {
    choice = m.deflt;
    const bool replaying = m.p.replaying();
    const std::string prompt = prompt_line(m, replaying);
    show_menu(m, prompt, replaying);

    // Reading the answer.
    m.answer.s().fill();
    int32_t rerr = 0;
    m.p.read(m.title, m.answer, kAnswerLen, "MENU  ", m.dstat, rerr);
    if (m.p.replayed_star_answered()) m.star = false;
    if (m.p.in_batch() && failed_with(rerr, ierr)) return;
    m.p.terminal = false;
    if (m.dstat == kEmptyAnswer && m.offered) {
      choice = m.deflt;
      accept(m);
      return;
    }
    if (m.dstat > kAnswerRead) continue;

    if (handle_answer(m, prompt, replaying) == Next::kReturn) return;
  }
}

}  // namespace vork
