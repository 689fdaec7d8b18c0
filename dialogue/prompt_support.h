// What the prompts share: one prompt call (the switch values that READ_ANSWER and
// CHECK_MACRO_IDENT hand back, and the flags of a replay), the identification step of a
// replayed answer, and the lines they write.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dialogue/tirs.h"
#include "core/trace.h"

namespace vork::tirs_detail {

struct PromptSwitches {
  int32_t iwait = 0, idisp = 0, ibatch = 0, level = 0, replay = 0, record = 0;
  int32_t term_in = 5, term_out = 6;
  int32_t out_unit = 6;  // recording unit while recording, else the terminal output unit
};

// The positions of the first and second apostrophe, and whether an identification follows
// (a second apostrophe within three positions of the first, as in "''" or "' '", disables it).
struct Apostrophes {
  int32_t first = 0, second = 0;
  bool ident() const { return first > 0 && !(second > 0 && second <= first + 3); }
  // Length of the answer proper, the text before the first apostrophe of a line of n.
  int32_t proper_len(int32_t n) const { return first > 0 ? first - 1 : n; }
};
inline Apostrophes find_apostrophes(FCStr text, int32_t n) {
  Apostrophes a;
  FIND_CHARACTER(text, n, "'", a.first, a.second);
  return a;
}

// What a prompt does to forced batch before CHECK_MACRO_IDENT reports a replayed line: the menu
// and the typed parameter prompt clear it, so that the report and its question reach the user;
// the yes/no and number-list prompts keep it.
enum class ForcedBatch { kKept, kCleared };

// The outcome of the identification step of a replayed answer.
enum class IdentStep {
  kMatches,   // no identification, a matching one, or the user accepted the line
  kAskAgain,  // ask the question again (from the keyboard after that choice)
  kFailed,    // IERR is set: the prompt returns
};

// One call of a prompt, from the switches it gets on entry to its return.
class PromptCall {
 public:
  PromptCall(int32_t& ifile, int32_t& iresu, int32_t* pair)
      : ifile_(ifile), iresu_(iresu), pair_(pair) {
    GET_TIRS_SWITCHES(s.iwait, s.idisp, ifile, iresu, pair, s.ibatch, s.level, s.replay, s.record,
                      s.term_in, s.term_out);
    s.out_unit = s.term_out;
    out = s.term_out;
  }

  PromptSwitches s;
  int32_t out = 6;             // the terminal output unit, as on entry
  bool terminal = false;       // the next answer is read at the terminal ("*" or the keyboard)
  bool star_replayed = false;  // a replayed "*" is being answered at the terminal

  // The answer comes from the replayed macro file.
  bool replaying() const { return s.replay == 1 && !terminal; }
  bool in_batch() const { return s.ibatch >= tirs::kBatchRun; }

  // READ_ANSWER of this question (at the terminal while the terminal flag is set).
  void read(FStr prompt, FStr answer, int32_t n, FCStr caller, int32_t& dstat, int32_t& rerr) {
    READ_ANSWER(terminal ? 1 : 0, prompt, answer, n, caller, 0, dstat, s.iwait, s.idisp, ifile_,
                iresu_, pair_, s.ibatch, s.level, s.replay, s.record, s.out_unit, rerr);
  }
  // True once after the answer to a replayed "*" while recording: the real answer is recorded.
  bool replayed_star_answered() {
    if (s.record != 1 || !star_replayed) return false;
    star_replayed = false;
    return true;
  }
  // A "*" answer: the next answer comes from the terminal.
  void star(bool was_replaying) {
    terminal = true;
    if (was_replaying) star_replayed = true;
  }

  // The identification step: when a replayed line carries an identification (after its first
  // apostrophe, up to the second one or to position `limit`) that does not begin the words of
  // `question`, CHECK_MACRO_IDENT reports it against `expected` and the user decides. The
  // report squeezes the line; an accepted line has its apostrophes found again.
  IdentStep identify(FStr answer, int32_t n, Apostrophes& ap, int32_t limit, FCStr question,
                     FCStr expected, ForcedBatch fb, int32_t& ierr) {
    if (!ap.ident() || ident_matches(answer, ap, limit, question)) return IdentStep::kMatches;
    int32_t choice = 0;
    if (!check(tirs::kIdentDiffers, answer, n, expected, fb, choice, ierr))
      return IdentStep::kFailed;
    if (choice != tirs::kAcceptLine) return IdentStep::kAskAgain;
    ap = find_apostrophes(answer, n);
    return IdentStep::kMatches;
  }

  // A replayed (or batch) answer that is not acceptable, a tirs::IdentCheck other than
  // kIdentDiffers: CHECK_MACRO_IDENT reports it and the question is asked again. False, with
  // IERR set, when the report failed.
  bool refuse(int32_t kind, FStr line, int32_t n, FCStr expected, ForcedBatch fb, int32_t& ierr) {
    int32_t choice = 0;
    return check(kind, line, n, expected, fb, choice, ierr);
  }

  // CHECK_MACRO_IDENT in batch, where it fails: its status becomes IERR.
  void fail_in_batch(FStr line, int32_t n, FCStr expected, int32_t& ierr) {
    int32_t choice = 0;
    CHECK_MACRO_IDENT(tirs::kWrongInput, line, n, expected, choice, s.iwait, s.idisp, ifile_,
                      iresu_, pair_, s.ibatch, s.level, s.replay, s.record, s.term_in,
                      s.term_out, ierr);
    s.out_unit = s.term_out;
  }

 private:
  // Compares the identification of a replayed line with the question.
  static bool ident_matches(FCStr answer, const Apostrophes& a, int32_t limit, FCStr question) {
    const int32_t last = a.second > 0 ? a.second - 1 : limit;
    FCStr ident = answer.sub(a.first + 1, last);
    int32_t na = ident.len(), nb = question.len(), match = 0;
    COMPARE_IDENT_WORDS(1, ident, na, question, nb, match);
    return match == 1;
  }

  // CHECK_MACRO_IDENT; the keyboard action sets the terminal flag. False, with IERR set, when
  // the report failed.
  bool check(int32_t kind, FStr line, int32_t n, FCStr expected, ForcedBatch fb, int32_t& choice,
             int32_t& ierr) {
    if (fb == ForcedBatch::kCleared) SET_TIRS_SWITCH(tirs::kForcedBatch, 0);
    int32_t cerr = 0;
    CHECK_MACRO_IDENT(kind, line, n, expected, choice, s.iwait, s.idisp, ifile_, iresu_, pair_,
                      s.ibatch, s.level, s.replay, s.record, s.term_in, s.term_out, cerr);
    s.out_unit = s.term_out;
    if (failed_with(cerr, ierr)) return false;
    if (choice == tirs::kAnswerAtKeyboard) terminal = true;
    return true;
  }

  int32_t& ifile_;
  int32_t& iresu_;
  int32_t* pair_;
};

// A refused answer read from the terminal unit: ends the run of a program that asked for it
// (tirs::end_answers_run_on_refusal) where the answers come from a file; returns otherwise.
void end_answers_run_if_refused(FCStr answer, FCStr question, std::string_view reason);
// The end of the answers from the terminal unit before `question` is answered: ends such a run
// likewise.
void end_answers_run_if_file_ended(FCStr question);

inline void show(int32_t unit, std::string_view text) { WRITE_PROMPT_LINE(" ", unit, text); }
inline void show_prompt(int32_t unit, std::string_view text) {
  WRITE_PROMPT_LINE("$", unit, text);
}

// The parts one after the other. Used in place of `"literal" + std::string(...)`, which
// GCC 12 flags with a false -Wrestrict in optimised builds.
inline std::string cat(std::initializer_list<std::string_view> parts) {
  std::size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string s;
  s.reserve(n);
  for (std::string_view p : parts) s.append(p);
  return s;
}

}  // namespace vork::tirs_detail
