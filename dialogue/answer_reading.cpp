// The one reader of answer lines: terminal or replayed macro file, continued macro lines,
// "@" commands, comment lines, and the end of input.
#include <algorithm>
#include <string>

#include "dialogue/macro_state.h"
#include "dialogue/tirs.h"
#include "platform/process/runtime.h"

namespace vork {

namespace tirs_detail {

MacroState& macro_state() { return rt().state<MacroState>(); }

int32_t macro_unit(int32_t level) { return GET_TIRS_SWITCH(10) + level - 1; }

void put_line(int32_t unit, FCStr text) {
  std::string line(" ");
  line.append(text.data(), text.size());
  WRITE_PROMPT_LINE(" ", unit, line);
}

}  // namespace tirs_detail

using namespace tirs_detail;

void READ_ANSWER(int32_t terminal, FStr prompt, FStr answer, int32_t& n, FCStr caller,
                 int32_t code, int32_t& status, int32_t& iwait, int32_t& idisp, int32_t& ifile,
                 int32_t& iresu, int32_t* pair, int32_t& ibatch, int32_t& level,
                 int32_t& replay, int32_t& record, int32_t& out_unit, int32_t& ierr) {
  (void)caller;
  (void)code;
  status = 0;
  ierr = 0;
  const bool from_macro = !(terminal == 1 || GET_TIRS_SWITCH(11) != 1) && GET_TIRS_SWITCH(8) > 0;
  const int32_t in_unit = from_macro ? macro_unit(GET_TIRS_SWITCH(8)) : GET_TIRS_SWITCH(13);
  const char pchar = from_macro ? '>' : ':';
  int32_t np = std::min<int32_t>(75, prompt.len());
  int32_t lp = 0;
  SQUEEZE_BLANKS(prompt, np, lp);
  if (n > answer.len()) n = answer.len();
  if (n < 0) n = 0;
  FStr ans = answer.sub(1, n);

  int32_t pair_local[2] = {GET_TIRS_SWITCH(5), GET_TIRS_SWITCH(6)};
  int32_t* pp = pair ? pair : pair_local;
  if (pair) {
    pair[0] = GET_TIRS_SWITCH(5);
    pair[1] = GET_TIRS_SWITCH(6);
  }

  for (;;) {
    int32_t istat = 0;
    TIRSRL(in_unit, ans, istat);
    if (istat == 0 && from_macro) {
      // A continued line: "&" after the first apostrophe, or "&" and no apostrophe.
      int32_t amp = 0, amp2 = 0, apo = 0, apo2 = 0;
      FIND_CHARACTER(ans, n, "&", amp, amp2);
      FIND_CHARACTER(ans, n, "'", apo, apo2);
      if (amp > 0 && (apo == 0 || amp > apo)) TIRSRL(in_unit, ans.sub(amp, n), istat);
    }
    if (istat == 0) {
      bool command = false;
      if (ans.view().find('@') != std::string_view::npos) {
        int32_t nout = 0;
        SQUEEZE_BLANKS(ans, n, nout);
        if (n > 0 && ans[0] == '@') {
          ans[0] = ' ';
          command = true;
        }
      }
      FText<50> item_buf[4];
      const FStr items[4] = {item_buf[0], item_buf[1], item_buf[2], item_buf[3]};
      int32_t nitems = 0;
      SPLIT_ITEMS(ans, n, items, nitems, 4);
      if (command) {
        macro_state().command_from_macro = from_macro;
        MACRO_COMMAND(ifile, iresu, pp, status, ans, ierr);
        macro_state().command_from_macro = false;
      } else if (nitems >= 1 && items[0][0] == '\'') {
        status = 1;
        const int32_t m = std::min<int32_t>(n, 77);
        if (GET_TIRS_SWITCH(12) == 1) {
          put_line(macro_unit(GET_TIRS_SWITCH(8)), ans.sub(1, m));
        } else if (GET_TIRS_SWITCH(11) != 0 && items[0][1] != '\'' &&
                   !(nitems >= 2 && items[1][0] == '\'')) {
          int32_t a1 = 0, a2 = 0;
          FIND_CHARACTER(ans, n, "'", a1, a2);
          int32_t k = a2 > 0 ? a2 - 1 : m - 1;
          k = std::min(k, m);
          put_line(GET_TIRS_SWITCH(14), ans.sub(1, k));
        }
      } else {
        status = nitems == 0 ? 10 : 0;
      }
      break;
    }
    // End of file or a read error.
    if (from_macro) {
      // The end of a replayed file acts as "@ CLOSE".
      FText<6> close_cmd(" CLOSE");
      macro_state().command_from_macro = true;
      MACRO_COMMAND(ifile, iresu, pp, status, close_cmd.cs(), ierr);
      macro_state().command_from_macro = false;
      break;
    }
    if (GET_TIRS_SWITCH(7) >= 1) {
      ierr = -1;
      if (GET_TIRS_SWITCH(7) >= 2) STOP_PROGRAM();
      break;
    }
    ans.fill();
    std::string again(" ");
    again.append(prompt.data(), static_cast<std::size_t>(lp));
    again += ' ';
    again += pchar;
    WRITE_PROMPT_LINE("$", GET_TIRS_SWITCH(14), again);
  }

  int32_t term_in = 0, term_out = 0;
  GET_TIRS_SWITCHES(iwait, idisp, ifile, iresu, pp, ibatch, level, replay, record, term_in,
                    term_out);
  out_unit = record == 1 ? macro_unit(level) : term_out;
}

}  // namespace vork
