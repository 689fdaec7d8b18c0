// What the prompts share: the switch values that READ_ANSWER and CHECK_MACRO_IDENT hand back,
// and thin wrappers around those two calls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dialogue/tirs.h"

namespace vork::tirs_detail {

struct PromptSwitches {
  int32_t iwait = 0, idisp = 0, ibatch = 0, level = 0, replay = 0, record = 0;
  int32_t term_in = 5, term_out = 6;
  int32_t out_unit = 6;  // recording unit while recording, else the terminal output unit
};

inline void get_switches(int32_t& ifile, int32_t& iresu, int32_t* pair, PromptSwitches& s) {
  GET_TIRS_SWITCHES(s.iwait, s.idisp, ifile, iresu, pair, s.ibatch, s.level, s.replay, s.record,
                    s.term_in, s.term_out);
  s.out_unit = s.term_out;
}

inline void read_answer(bool terminal, FStr prompt, FStr answer, int32_t n, FCStr caller,
                        int32_t& dstat, int32_t& ifile, int32_t& iresu, int32_t* pair,
                        PromptSwitches& s, int32_t& ierr) {
  READ_ANSWER(terminal ? 1 : 0, prompt, answer, n, caller, 0, dstat, s.iwait, s.idisp, ifile,
              iresu, pair, s.ibatch, s.level, s.replay, s.record, s.out_unit, ierr);
}

inline void check_ident(int32_t kind, FStr line, int32_t n, FCStr expected, int32_t& choice,
                        int32_t& ifile, int32_t& iresu, int32_t* pair, PromptSwitches& s,
                        int32_t& ierr) {
  CHECK_MACRO_IDENT(kind, line, n, expected, choice, s.iwait, s.idisp, ifile, iresu, pair,
                    s.ibatch, s.level, s.replay, s.record, s.term_in, s.term_out, ierr);
  s.out_unit = s.term_out;
}

inline void show(int32_t unit, std::string_view text) { WRITE_PROMPT_LINE(" ", unit, text); }
inline void show_prompt(int32_t unit, std::string_view text) {
  WRITE_PROMPT_LINE("$", unit, text);
}

// The positions of the first and second apostrophe, and whether an identification follows
// (a second apostrophe within three positions of the first, as in "''" or "' '", disables it).
struct Apostrophes {
  int32_t first = 0, second = 0;
  bool ident() const { return first > 0 && !(second > 0 && second <= first + 3); }
};
inline Apostrophes find_apostrophes(FCStr text, int32_t n) {
  Apostrophes a;
  FIND_CHARACTER(text, n, "'", a.first, a.second);
  return a;
}

// Compares the identification of a replayed line (after the first apostrophe, up to the second
// one or to position `limit`) with the question.
inline bool ident_matches(FCStr answer, const Apostrophes& a, int32_t limit, FCStr question) {
  const int32_t last = a.second > 0 ? a.second - 1 : limit;
  FCStr ident = answer.sub(a.first + 1, last);
  int32_t na = ident.len(), nb = question.len(), match = 0;
  COMPARE_IDENT_WORDS(1, ident, na, question, nb, match);
  return match == 1;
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

inline std::string trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace vork::tirs_detail
