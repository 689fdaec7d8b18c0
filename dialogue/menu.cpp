// The numbered menu: shows a title and its options and returns the option chosen by number or
// by the leading words of its text, at the terminal, from a replayed macro file, while
// recording, and in forced batch.
#include <algorithm>
#include <string>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/fio/format.h"

namespace vork {

using namespace tirs_detail;

namespace {

constexpr int32_t kAnswerLen = 79;
constexpr int32_t kTitleLen = 64;

bool valid_choice(int32_t c, int32_t n, int32_t exit_mode) {
  return (c == 0 && exit_mode == 1) || (c == 99 && exit_mode == 2) || (c >= 1 && c <= n);
}

std::string option_line(int32_t number, FCStr text) {
  fio::Rec r;
  const int32_t len = std::max(1, LAST_NONBLANK(text, std::min(kTitleLen, text.len())));
  r.A(" I").X(5).I(number, 2).A(" : ").A(text.sub(1, len).view());
  return r.str();
}

}  // namespace

void MENU(int32_t& ifile, int32_t& iresu, int32_t* pair, FStr title, int32_t n,
          const FCStr* options, int32_t exit_mode, int32_t& choice, int32_t& ierr) {
  PromptSwitches s;
  get_switches(ifile, iresu, pair, s);
  const int32_t out = s.term_out;
  if (n < 0) n = 0;

  if (GET_TIRS_SWITCH(17) == 1 && !valid_choice(choice, n, exit_mode)) {
    SET_TIRS_SWITCH(17, 0);
    show(out, " ");
    show(out, " *** ERROR *** Illegal value in MENU");
    show(out, " Menu: " + std::string(title.view().substr(
                              0, static_cast<std::size_t>(title.trimmed_len()))));
    fio::Rec r;
    r.A(" Present value: ").I(choice, 6).A("  Max. value:").I(n, 3);
    show(out, r.str());
    ierr = -1;
    WRITE_PROMPT_LINE("CLEAR", out, " ");
    return;
  }

  FText<kAnswerLen> answer;
  int32_t nt = std::min(70, title.len()), tl = 0;
  SQUEEZE_BLANKS(title, nt, tl);
  FText<kTitleLen> tcopy(title);
  const int32_t tcl = tcopy.cs().trimmed_len();

  const int32_t deflt = choice;
  bool offered = valid_choice(deflt, n, exit_mode);
  int32_t dstat = 2;
  bool terminal = false;    // next answer from the terminal
  bool star = false;        // a "*" was given: the recording holds "*"
  bool star_replayed = false;

  auto accept = [&]() {
    if (s.record != 0) {
      FText<29> field;
      if (star) {
        field.s().assign("*");
      } else if (choice == 0) {
        field.s().assign("Return");
      } else if (choice == 99) {
        field.s().assign("Terminate");
      } else {
        field.s().assign(options[choice - 1]);
      }
      std::string line = " " + std::string(field.cs().view()) + " ' " +
                         std::string(tcopy.cs().sub(1, tcl).view());
      show(s.out_unit, line);
    }
    WRITE_PROMPT_LINE("CLEAR", out, " ");
  };

  for (;;) {
    choice = deflt;
    const bool replaying = s.replay == 1 && !terminal;
    std::string prompt;
    {
      fio::Rec r;
      const char pc = replaying ? '>' : ':';
      if (offered) {
        r.A(" I->  Select option (").I(deflt, 3).A(" ) ").A(std::string_view(&pc, 1));
      } else {
        r.A(" I->  Select option ").A(std::string_view(&pc, 1));
      }
      prompt = r.str();
    }
    if (!(s.replay == 1 && s.idisp == 0 && !terminal)) {
      if (dstat > 1) {
        WRITE_PROMPT_LINE("CLEAR", out, " ");
        show(out, " ");
        show(out, " I->  " + std::string(tcopy.cs().sub(1, std::max(tcl, 1)).view()));
        show(out, " I");
        if (exit_mode == 1) show(out, option_line(0, "Return"));
        for (int32_t k = 1; k <= n; ++k) show(out, option_line(k, options[k - 1]));
        if (exit_mode == 2) show(out, option_line(99, "Terminate"));
        show(out, " I");
      }
      if (!replaying) show_prompt(out, prompt);
    }

    answer.s().fill();
    int32_t rerr = 0;
    const bool from_terminal = terminal || s.replay != 1;
    read_answer(terminal, tcopy, answer, kAnswerLen, "MENU  ", dstat, ifile, iresu, pair, s,
                rerr);
    if (s.record == 1 && star_replayed) {
      star = false;
      star_replayed = false;
    }
    if (s.ibatch >= 1 && rerr < 0) {
      ierr = rerr;
      return;
    }
    terminal = false;
    if (dstat == 10 && offered) {
      choice = deflt;
      accept();
      return;
    }
    if (dstat > 0) continue;

    int32_t na = kAnswerLen, nout = 0;
    SQUEEZE_BLANKS(answer, na, nout);
    const Apostrophes ap = find_apostrophes(answer, kAnswerLen);
    const int32_t proper_len = ap.first > 0 ? ap.first - 1 : kAnswerLen;
    FCStr proper = answer.cs().sub(1, proper_len);
    if (!from_terminal && s.idisp == 1) {
      std::string shown = trim_right(proper.view());
      if (shown.size() > 57) shown.resize(57);
      show(out, prompt + " " + shown);
    }
    if (!from_terminal && !star && ap.ident() &&
        !ident_matches(answer, ap, kAnswerLen, tcopy.cs().sub(1, tcl))) {
      SET_TIRS_SWITCH(17, 0);
      int32_t ch = 0, cerr = 0;
      check_ident(1, answer, kAnswerLen, tcopy, ch, ifile, iresu, pair, s, cerr);
      if (cerr < 0) {
        ierr = cerr;
        return;
      }
      if (ch != 1) {
        if (ch == 4) terminal = true;
        continue;
      }
    }

    FText<kAnswerLen> ib[4];  // wide: a number longer than 16 characters is no option number
    const FStr items[4] = {ib[0], ib[1], ib[2], ib[3]};
    int32_t np = proper.len(), nitems = 0;
    SPLIT_ITEMS(proper, np, items, nitems, 4);
    if (nitems == 0) continue;
    if (nitems == 1 && ib[0].buf[0] == '*') {
      star = true;
      terminal = true;
      if (!from_terminal) star_replayed = true;
      continue;
    }
    if (nitems == 1) {
      choice = -1;
      float r = 0;
      int32_t st = 0;
      if (items[0].trimmed_len() <= 16) DECODE_INTEGER_VALUE(r, choice, items[0].sub(1, 16), 16, st);
      if (items[0].trimmed_len() <= 16 && st == 0 && valid_choice(choice, n, exit_mode)) {
        accept();
        return;
      }
    }
    // Text matching against the leading words of the options.
    choice = -1;
    int32_t hits = 0;
    bool first = true;
    auto try_match = [&](FCStr option, int32_t number) {
      int32_t a_len = proper.len(), b_len = std::min(80, option.len()), m = 0;
      MATCH_OPTION_WORDS(first ? 1 : 0, proper, a_len, option.sub(1, b_len), b_len, m);
      first = false;
      if (m == 1) {
        ++hits;
        choice = number;
      }
    };
    for (int32_t k = 1; k <= n; ++k) try_match(options[k - 1], k);
    if (exit_mode == 1) try_match("Return   ", 0);
    if (exit_mode == 2) try_match("Terminate", 99);
    if (hits == 1) {
      accept();
      return;
    }
    if (hits >= 2) {
      show(out, " ");
      show(out, " ** Input to routine MENU is NOT unique **");
    }
    if (!from_terminal) {
      SET_TIRS_SWITCH(17, 0);
      int32_t ch = 0, cerr = 0;
      check_ident(2, answer, kAnswerLen, tcopy, ch, ifile, iresu, pair, s, cerr);
      if (cerr < 0) {
        ierr = cerr;
        return;
      }
      if (ch == 4) terminal = true;
      continue;
    }
    show(out, " ");
    show(out, " ****  ERROR  ***  INPUT NOT ACCEPTED.");
    show(out, " " + std::string(answer.cs().view()));
    offered = false;
    if (s.ibatch == 1) {
      ierr = -1;
      return;
    }
    if (s.ibatch >= 2) {
      ierr = -1;
      STOP_PROGRAM();
    }
  }
}

}  // namespace vork
