// The dialogue switches, the one writer of terminal and macro-file lines, and the library's
// identification.
#include <algorithm>
#include <cstring>
#include <string>

#include "dialogue/prompt_support.h"
#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork {

using namespace tirs;

namespace {
TirsSwitches& sw() { return rt().state<TirsSwitches>(); }
}  // namespace

// Every slot is written directly and not through SET_TIRS_SWITCH, so a forced batch left from an
// earlier use cannot block the new batch value. A null pair gives 0 for both caller switches.
void INIT_TIRS_SWITCHES(int32_t iwait, int32_t idisp, int32_t ifile, int32_t iresu,
                        const int32_t* pair, int32_t ibatch, int32_t max_level,
                        int32_t macro_unit1, int32_t term_in, int32_t term_out) {
  TirsSwitches& s = sw();
  s[kWait] = iwait;
  s[kDisplay] = idisp;
  s[kFileSwitch] = ifile;
  s[kResultSwitch] = iresu;
  s[kCallerMessageUnit] = pair ? pair[0] : 0;
  s[kCallerSpare] = pair ? pair[1] : 0;
  s[kBatch] = ibatch;
  s[kHighestMacroLevel] = max_level;
  s[kFirstMacroUnit] = macro_unit1;
  s[kTerminalIn] = term_in;
  s[kTerminalOut] = term_out;
  // With max_level 5 and macro_unit1 60 the macro units are 60 to 64 and this gives 65.
  s[kMessageFileUnit] = max_level + macro_unit1;  // the first unit after the macro units
  s[kRangeCheck] = 1;
  s[kIdentWords] = 5;
  s[kMacroLevel] = s[kReplaying] = s[kRecording] = s[kForcedBatch] = s[kMessageFileState] =
      s[kLogUnit] = 0;
}

// Switch numbers start at 1. A number outside 1 to kSwitchCount gives 0, which a caller cannot
// tell from a switch that holds 0.
int32_t GET_TIRS_SWITCH(int32_t k) {
  if (k < 1 || k > kSwitchCount) return 0;
  return sw().s[k];
}

// Three switches have rules of their own; the rest are stored as given, and a number out of range
// is ignored without a report.
void SET_TIRS_SWITCH(int32_t k, int32_t value) {
  TirsSwitches& s = sw();
  switch (k) {
    case kBatch:
      if (s[kForcedBatch] == 0) s[kBatch] = value;
      return;
    case kForcedBatch:
      // The value is held to 0 or 1, so 7 counts as 1. Setting it raises kBatch to kBatchRun, but
      // clearing it does not put the earlier kBatch back: a caller that wants batch off must set
      // kBatch afterwards.
      s[kForcedBatch] = std::clamp(value, 0, 1);
      if (s[kForcedBatch] == 1) s[kBatch] = kBatchRun;
      return;
    case kMessageFileUnit:
      // The unit can change only while no message file is in use; otherwise the request is dropped
      // silently.
      if (s[kMessageFileState] == kNoMessageFile) s[kMessageFileUnit] = value;
      return;
    default:
      if (k >= 1 && k <= kSwitchCount) s.s[k] = value;
  }
}

// Goes round the guard in SET_TIRS_SWITCH: kBatch changes while kForcedBatch keeps its value, so
// the two may then disagree.
void tirs::set_batch_despite_forced_batch(int32_t value) { sw()[kBatch] = value; }

// Copies the switches as they stand now; a later SET_TIRS_SWITCH does not reach the caller's
// copies. A pair that is not null must have room for two values.
void GET_TIRS_SWITCHES(int32_t& iwait, int32_t& idisp, int32_t& ifile, int32_t& iresu,
                       int32_t* pair, int32_t& ibatch, int32_t& level, int32_t& replay,
                       int32_t& record, int32_t& term_in, int32_t& term_out) {
  const TirsSwitches& s = sw();
  iwait = s[kWait];
  idisp = s[kDisplay];
  ifile = s[kFileSwitch];
  iresu = s[kResultSwitch];
  if (pair) {
    pair[0] = s[kCallerMessageUnit];
    pair[1] = s[kCallerSpare];
  }
  ibatch = s[kBatch];
  level = s[kMacroLevel];
  replay = s[kReplaying];
  record = s[kRecording];
  term_in = s[kTerminalIn];
  term_out = s[kTerminalOut];
}

void WRITE_PROMPT_LINE(FCStr cc, int32_t unit, FCStr text) {
  const TirsSwitches& s = sw();
  // Forced batch silences the two terminal units only; lines for a recording or log unit still go
  // out.
  if (s[kForcedBatch] == 1 && (unit == s[kTerminalIn] || unit == s[kTerminalOut])) return;
  int32_t l = text.len();
  while (l > 0 && (text[l - 1] == ' ' || text[l - 1] == '\0')) --l;
  if (FCStr(cc).trimmed() == "CLEAR") return;
  // A text of blanks or NULs only becomes one blank, so an empty line is still written.
  std::string_view body = l > 0 ? std::string_view(text.data(), l) : std::string_view(" ");
  // Only a "$" line for the terminal output is written as a partial line, with one blank put back
  // after the trimming: "NAME?   " goes out as "NAME? ". On another unit the same "$" line is a
  // whole record.
  if (unit == s[kTerminalOut] && FCStr(cc).trimmed() == "$") {
    std::string line(body);
    line += ' ';
    fio::write_partial(unit, line);
  } else {
    fio::write_record(unit, body);
  }
}

void TIRS_IDENT(FStr name, FStr title, FStr version, FStr blank1, FStr blank2, FStr date) {
  name.assign("TIRS");
  title.fill();
  title.sub(1, 80).assign("Interactive input module");
  version.assign("M1.1-03");
  blank1.fill();
  blank2.fill();
  date.assign(" 3-APR-1996 11:18");
}

int32_t LARGEST_INTEGER() { return 2147483647; }

// end_answers_run is declared [[noreturn]] and ends with this call, so it must not come back.
void STOP_PROGRAM() { process::stop(process::kAbnormalStop); }

namespace {
struct AnswersRunPolicy {
  bool end_on_refusal = false;
};
}  // namespace

void tirs::end_answers_run_on_refusal(bool on) { rt().state<AnswersRunPolicy>().end_on_refusal = on; }

namespace {
// Whether a run of a program that asked for it reads its answers from a file, not a terminal, a
// replayed macro file or batch.
bool answers_run_ends_on_refusal() {
  using namespace tirs;
  // kBatch alone does not show forced batch, since set_batch_despite_forced_batch can lower it
  // while kForcedBatch stays 1; hence the separate last test.
  return rt().state<AnswersRunPolicy>().end_on_refusal && !rt().stdin_is_terminal() &&
         GET_TIRS_SWITCH(kReplaying) != 1 && GET_TIRS_SWITCH(kBatch) < kBatchRun && !forced_batch();
}

[[noreturn]] void end_answers_run(const std::string& why, std::string_view end) {
  const int32_t out = GET_TIRS_SWITCH(tirs::kTerminalOut);
  WRITE_PROMPT_LINE(" ", out, " ");
  WRITE_PROMPT_LINE(" ", out, why);
  WRITE_PROMPT_LINE(" ", out, end);
  STOP_PROGRAM();
}
}  // namespace

// Returns with nothing written unless the policy applies, so a caller must be ready to go on after
// it.
void tirs_detail::end_answers_run_if_refused(FCStr answer, FCStr question, std::string_view reason) {
  if (!answers_run_ends_on_refusal()) return;
  end_answers_run(" *** THE ANSWER \"" + std::string(answer.trimmed()) + "\" TO \"" +
                      std::string(question.trimmed()) + "\" IS REFUSED: " + std::string(reason),
                  " *** THE RUN ON AN ANSWERS FILE ENDS: ITS NEXT ANSWERS WOULD MEET OTHER "
                  "QUESTIONS");
}

void tirs_detail::end_answers_run_if_file_ended(FCStr question) {
  if (!answers_run_ends_on_refusal()) return;
  end_answers_run(" *** THE ANSWERS FILE ENDS BEFORE AN ANSWER TO \"" +
                      std::string(question.trimmed()) + "\"",
                  " *** THE RUN ON AN ANSWERS FILE ENDS");
}

}  // namespace vork
