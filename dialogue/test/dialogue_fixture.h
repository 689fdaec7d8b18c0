// Small drivers of the prompts for the dialogue tests.
#pragma once

#include <string>
#include <vector>

#include "dialogue/tirs.h"

namespace vork::test {

struct MenuResult {
  int32_t choice = 0;
  int32_t ierr = 0;
};

// The default goes into r.choice before MENU runs and the same variable is read back, so choice is
// deflt in and the answer out. The title is taken by value, which gives MENU a variable of its own
// to work on.
inline MenuResult ask_menu(const std::vector<std::string>& options, int32_t exit_mode,
                           int32_t deflt, std::string title = "Main menu") {
  std::vector<FCStr> opts;
  for (const auto& o : options) opts.emplace_back(o);
  int32_t ifile = 0, iresu = 0, pair[2] = {0, 0};
  MenuResult r;
  r.choice = deflt;
  MENU(ifile, iresu, pair, title, static_cast<int32_t>(opts.size()), opts.data(), exit_mode,
       r.choice, r.ierr);
  return r;
}

struct YesNoResult {
  // Starts at -1, so a YESNO that stores no answer can be told from one that answers 0 or 1.
  int32_t answer = -1;
  int32_t deflt = 0;
  int32_t ierr = 0;
};

inline YesNoResult ask_yesno(const std::string& question, int32_t deflt) {
  int32_t ifile = 0, iresu = 0, pair[2] = {0, 0};
  YesNoResult r;
  r.deflt = deflt;
  YESNO(ifile, iresu, pair, question, r.deflt, r.answer, r.ierr);
  return r;
}

// Three parameters "I", "R" and "C" (or the first `n` of them).
struct Params {
  int32_t n = 3;
  std::string title = "Give values";
  std::string types = "IRC";
  std::vector<std::string> desc = {"Number of steps", "Time step", "Name"};
  // Two values per parameter in the order of desc: 1 and 10 for the first, 0 and 100 for the
  // second, 0 and 0 for the third.
  std::vector<float> ranges = {1, 10, 0, 100, 0, 0};
  // rv, iv and tv each have a slot for every parameter, indexed by position and not by type: the
  // defaults used are iv[0] = 5, rv[1] = 1.5 and tv[2] = "ABC".
  std::vector<float> rv = {0, 1.5f, 0};
  std::vector<int32_t> iv = {5, 0, 0};
  std::vector<std::string> tv = {std::string(16, ' '), std::string(16, ' '), "ABC" + std::string(13, ' ')};
  int32_t ierr = -99;

  // Hands the members themselves to ASK_PARAMETERS, so whatever it stores there is also what a
  // second ask() on the same object starts from.
  void ask() {
    std::vector<FCStr> d;
    for (const auto& s : desc) d.emplace_back(s);
    std::vector<FStr> t;
    for (auto& s : tv) t.emplace_back(s);
    int32_t ifile = 0, iresu = 0, pair[2] = {0, 0};
    ASK_PARAMETERS(ifile, iresu, pair, title, n, types, d.data(), ranges.data(), rv.data(),
                   iv.data(), t.data(), ierr);
  }
  std::string text(int k) const { return std::string(FCStr(tv[k]).trimmed()); }
};

// The text blank padded or cut to n characters.
inline std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Runs one "@" command as typed after the "@"; its status and IERR when asked for.
inline void command(const std::string& text, int32_t* ierr = nullptr, int32_t* status = nullptr) {
  std::string line = " " + text;
  int32_t f = 0, res = 0, p[2] = {GET_TIRS_SWITCH(tirs::kCallerMessageUnit), 0}, st = 0, e = 0;
  MACRO_COMMAND(f, res, p, st, line, e);
  if (ierr) *ierr = e;
  if (status) *status = st;
}

inline int count_of(const std::string& hay, const std::string& needle) {
  int c = 0;
  // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
  // found twice in "aaa".
  for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++c;
  return c;
}

}  // namespace vork::test
