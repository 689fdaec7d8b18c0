/*
 * Tests whether the identification that follows the apostrophe on a recorded line still fits the
 * question being asked. The word comparison is driven directly through its two entry points, which
 * hand their result back in the last argument. The later tests pass a whole line to
 * CHECK_MACRO_IDENT and compare the choice, the status and the exact report it prints. Each test
 * starts with its own ScopedRuntime and changes switches only after that.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogue/tirs.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;

int32_t compare(const std::string& recorded, const std::string& question) {
  int32_t na = static_cast<int32_t>(recorded.size()), nb = static_cast<int32_t>(question.size());
  // Neither outcome is -1, so a call that leaves the result unset fails the expectation.
  int32_t m = -1;
  COMPARE_IDENT_WORDS(1, recorded, na, question, nb, m);
  return m;
}

TEST(CompareIdentWords, WordByWordPrefixes) {
  ScopedRuntime r;
  const struct {
    const char* recorded;
    const char* question;
    int32_t match;
  } cases[] = {
      {"Wave", "WAVEHEIGHT", 1},
      {"WAVEHEIGHT", "Wave", 0},
      {"Significantly high", "significant HIGHER waves", 1},  // 8 characters compared
      {".5", "0.5", 1},
      {"-.5", "-0.5", 1},
      {"0.5", ".5", 1},
      {"-0.5", "-.5", 1},
      {"* height", "Wave height", 1},
      {"Wave height", "Wave", 0},  // fewer words in the question
      {"", "Anything", 0},         // an identification without words
      {"a,b c", "A B C D", 1},
      {"Give values", "Give other values", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(compare(c.recorded, c.question), c.match) << c.recorded;
}

TEST(CompareIdentWords, NumberOfComparedWords) {
  ScopedRuntime r;
  SET_TIRS_SWITCH(tirs::kIdentWords, 2);
  // "data" is the third word and is not looked at; "wave" begins "waves".
  EXPECT_EQ(compare("Give wave data", "Give waves anything"), 1);
  EXPECT_EQ(compare("Give wave data", "Give"), 0);
  // With no words to compare nothing can differ, so even the empty identification matches, which
  // it does not at the usual setting.
  SET_TIRS_SWITCH(tirs::kIdentWords, 0);
  EXPECT_EQ(compare("", "Anything"), 1);
  EXPECT_EQ(compare("Other", "Anything"), 1);
}

TEST(MatchOptionWords, IgnoresTheIdentSwitchAndReusesTheStoredWords) {
  ScopedRuntime r;
  SET_TIRS_SWITCH(tirs::kIdentWords, 0);
  int32_t na = 4, nb = 13, m = -1;
  // The first argument 1 takes in the option's words; the calls with 0 depend on this one having
  // run first.
  MATCH_OPTION_WORDS(1, "plot", na, "Plot new page", nb, m);
  EXPECT_EQ(m, 1);
  nb = 9;
  MATCH_OPTION_WORDS(0, "ignored", na, "Terminate", nb, m);  // the stored "plot" is reused
  EXPECT_EQ(m, 0);
  nb = 9;
  MATCH_OPTION_WORDS(0, "ignored", na, "plotting", nb, m);
  EXPECT_EQ(m, 1);
}

TEST(CheckMacroIdent, WrongInputOffersNoAccept) {
  ScopedRuntime r("a\ni\n");
  std::string line = "  xyz   ' Question";
  // ierr starts at 9 so that the 0 expected below must come from the call.
  int32_t n = static_cast<int32_t>(line.size()), choice = 0, ierr = 9;
  int32_t w, d, f, res, p[2], b, lev, rep, rec, tin, tout;
  CHECK_MACRO_IDENT(2, line, n, "Question", choice, w, d, f, res, p, b, lev, rep, rec, tin, tout,
                    ierr);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(ierr, 0);
  const std::string out = r->captured();
  const std::string report =
      " \n *** Wrong input                   ***\n \n \n \nI->   Alternatives\nI\n"
      "I       R = Read this parameter from keyboard\n"
      "I       I = Ignore this line from macro file\n"
      "I       S = Stop reading from macro file\nI\nI->  Select option : ";
  EXPECT_EQ(out, report + report);  // "a" is not offered: the report again
  EXPECT_EQ(line.substr(0, 14), "xyz ' Question");  // squeezed in place
}

TEST(CheckMacroIdent, BatchFailsWithoutAsking) {
  // The waiting "a" could answer a question; the exact output below shows that none is put.
  ScopedRuntime r("a\n");
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  std::string line = "n ' Old question";
  int32_t n = static_cast<int32_t>(line.size()), choice = 0, ierr = 0;
  int32_t w, d, f, res, p[2], b, lev, rep, rec, tin, tout;
  CHECK_MACRO_IDENT(1, line, n, "New question   ", choice, w, d, f, res, p, b, lev, rep, rec,
                    tin, tout, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(r->captured(), " \n *** Identifiers are not identical ***\n \n \n"
                           " Expected identifier   : New question\n");
}

}  // namespace
}  // namespace vork
