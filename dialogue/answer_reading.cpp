// The one reader of answer lines: terminal or replayed macro file, continued macro lines,
// "@" commands, comment lines, and the end of input.
#include <algorithm>
#include <string>

#include "dialogue/macro_state.h"
#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/process/runtime.h"

namespace vork {

namespace tirs_detail {

MacroState& macro_state() { return rt().state<MacroState>(); }

int32_t macro_unit(int32_t level) { return GET_TIRS_SWITCH(tirs::kFirstMacroUnit) + level - 1; }

void put_line(int32_t unit, FCStr text) {
  std::string line(" ");
  line.append(text.data(), text.size());
  WRITE_PROMPT_LINE(" ", unit, line);
}

}  // namespace tirs_detail

using namespace tirs;
using namespace tirs_detail;

namespace {

// A command line, typed or read from the macro file, to the macro language.
void run_command(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t& status, FCStr line,
                 bool from_macro, int32_t& ierr) {
  macro_state().command_from_macro = from_macro;
  MACRO_COMMAND(ifile, iresu, pair, status, line, ierr);
  macro_state().command_from_macro = false;
}

// A comment line: copied into the file being recorded, or shown while a file is replayed unless
// it begins with two apostrophes or its second item with one.
void take_comment(FStr ans, int32_t n, const FStr* items, int32_t nitems) {
  const int32_t m = std::min<int32_t>(n, 77);
  if (GET_TIRS_SWITCH(kRecording) == 1) {
    put_line(macro_unit(GET_TIRS_SWITCH(kMacroLevel)), ans.sub(1, m));
  } else if (GET_TIRS_SWITCH(kReplaying) != 0 && items[0][1] != '\'' &&
             !(nitems >= 2 && items[1][0] == '\'')) {
    int32_t a1 = 0, a2 = 0;
    FIND_CHARACTER(ans, n, "'", a1, a2);
    const int32_t k = std::min(a2 > 0 ? a2 - 1 : m - 1, m);
    put_line(GET_TIRS_SWITCH(kTerminalOut), ans.sub(1, k));
  }
}

}  // namespace

void READ_ANSWER(int32_t terminal, FStr prompt, FStr answer, int32_t& n, FCStr caller,
                 int32_t code, int32_t& status, int32_t& iwait, int32_t& idisp, int32_t& ifile,
                 int32_t& iresu, int32_t* pair, int32_t& ibatch, int32_t& level,
                 int32_t& replay, int32_t& record, int32_t& out_unit, int32_t& ierr) {
  (void)caller;
  (void)code;
  status = kAnswerRead;
  ierr = 0;
  const bool from_macro = !(terminal == 1 || GET_TIRS_SWITCH(kReplaying) != 1) &&
                          GET_TIRS_SWITCH(kMacroLevel) > 0;
  const int32_t in_unit =
      from_macro ? macro_unit(GET_TIRS_SWITCH(kMacroLevel)) : GET_TIRS_SWITCH(kTerminalIn);
  const char pchar = from_macro ? '>' : ':';
  int32_t np = std::min<int32_t>(75, prompt.len());
  int32_t lp = 0;
  SQUEEZE_BLANKS(prompt, np, lp);
  if (n > answer.len()) n = answer.len();
  if (n < 0) n = 0;
  FStr ans = answer.sub(1, n);

  int32_t pair_local[2] = {GET_TIRS_SWITCH(kCallerMessageUnit), GET_TIRS_SWITCH(kCallerSpare)};
  int32_t* pp = pair ? pair : pair_local;
  if (pair) {
    pair[0] = pair_local[0];
    pair[1] = pair_local[1];
  }

  for (;;) {
    int32_t istat = 0;
    TIRSRL(in_unit, ans, istat);
    if (istat == kLineRead && from_macro) {
      // A continued line: "&" after the first apostrophe, or "&" and no apostrophe.
      int32_t amp = 0, amp2 = 0, apo = 0, apo2 = 0;
      FIND_CHARACTER(ans, n, "&", amp, amp2);
      FIND_CHARACTER(ans, n, "'", apo, apo2);
      if (amp > 0 && (apo == 0 || amp > apo)) TIRSRL(in_unit, ans.sub(amp, n), istat);
    }
    if (istat == kLineRead && !from_macro && TIRSRL_CUT_LENGTH() > 0) {
      // an answer past the field's last column would be read cut, or as empty
      end_answers_run_if_refused(
          FCStr(std::string(FCStr(ans).trimmed()) + "..."), prompt.sub(1, lp),
          "the line is " + std::to_string(TIRSRL_CUT_LENGTH()) +
              " characters long, longer than the answer's field of " + std::to_string(n));
    }
    if (istat == kLineRead) {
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
        run_command(ifile, iresu, pp, status, ans, from_macro, ierr);
      } else if (nitems >= 1 && items[0][0] == '\'') {
        status = kAskAgain;
        take_comment(ans, n, items, nitems);
      } else {
        status = nitems == 0 ? kEmptyAnswer : kAnswerRead;
      }
      break;
    }
    // End of file or a read error.
    if (from_macro) {
      // The end of a replayed file acts as "@ CLOSE".
      run_command(ifile, iresu, pp, status, " CLOSE", true, ierr);
      break;
    }
    if (GET_TIRS_SWITCH(kBatch) >= kBatchRun) {
      ierr = -1;
      if (GET_TIRS_SWITCH(kBatch) >= kBatchStopsOnFailure) STOP_PROGRAM();
      break;
    }
    if (istat == tirs::kLineAtEndOfFile) end_answers_run_if_file_ended(prompt.sub(1, lp));
    ans.fill();
    std::string again(" ");
    again.append(prompt.data(), static_cast<std::size_t>(lp));
    again += ' ';
    again += pchar;
    WRITE_PROMPT_LINE("$", GET_TIRS_SWITCH(kTerminalOut), again);
  }

  int32_t term_in = 0, term_out = 0;
  GET_TIRS_SWITCHES(iwait, idisp, ifile, iresu, pp, ibatch, level, replay, record, term_in,
                    term_out);
  out_unit = record == 1 ? macro_unit(level) : term_out;
}

}  // namespace vork
