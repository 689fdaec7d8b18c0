// The prompts on both sides of their length limits, and the identification step of a replayed
// answer with forced batch cleared or kept.
#include <gtest/gtest.h>

#include <string>

#include "dialogue/prompt_support.h"
#include "dialogue/test/dialogue_fixture.h"
#include "dialogue/tirs.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;
using testing::read_file;
using testing::write_file;
using namespace vork::test;

// Words of the letters a, b, c, ... and blanks, exactly `n` characters long.
std::string words_of_length(std::size_t n) {
  std::string s;
  for (char c = 'a'; s.size() < n; ++c) s += std::string(9, c) + " ";
  s.resize(n);
  if (s.back() == ' ') s.back() = 'z';
  return s;
}

// One text parameter described as "Name", present value blank.
Params name_prompt() {
  Params p;
  p.n = 1;
  p.types = "C";
  p.desc = {"Name"};
  return p;
}

TEST(AskParameters, OneLineUpTo36CharactersTwoLinesFrom37) {
  for (const std::size_t len : {36u, 37u}) {
    SCOPED_TRACE(len);
    const std::string d = std::string(len, 'd');
    {
      ScopedRuntime r("\n");
      Params p;
      p.n = 1;
      p.desc = {d};
      p.ask();
      const std::string field = " ( " + std::string(15, ' ') + "5 ) : ";
      EXPECT_EQ(r->captured(), len == 36 ? " \n " + d + field
                                         : " \n " + d + "\n" + std::string(37, ' ') + field);
    }
    {
      ScopedRuntime r("1 2 X\n");
      Params p;
      p.title = d;
      p.ask();
      EXPECT_EQ(r->captured(),
                len == 36 ? " \n " + d + " : " : " \n " + d + "\n" + std::string(38, ' ') + ": ");
    }
  }
}

TEST(AskParameters, RecordedAnswerFits36ColumnsAndIsContinuedFrom37) {
  for (const std::size_t len : {36u, 37u}) {
    SCOPED_TRACE(len);
    TempDir dir;
    const std::string answer = words_of_length(len);
    {
      ScopedRuntime r("@ OPEN par\n" + answer + "\n@ CLOSE\n\n");
      Params p = name_prompt();
      p.ask();
      EXPECT_EQ(p.text(0), answer.substr(0, 9));  // a text takes the first item
      int32_t f, s, pr[2], ierr = 0;
      CONTINUE(f, s, pr, 0, ierr);  // reads the "@ CLOSE"
    }
    EXPECT_EQ(read_file(dir / "PAR.MAC"),
              (len == 36 ? " " + answer + " ' Name\n"
                         : " " + answer + " &\n" + std::string(37, ' ') + " ' Name\n") +
                  " @ CLOSE\n");
    // Replayed: the continued line is joined and the same text is taken.
    ScopedRuntime r("@ DO par\n");
    Params p = name_prompt();
    p.ask();
    EXPECT_EQ(p.text(0), answer.substr(0, 9));
    EXPECT_EQ(count_of(r->captured(), "***"), 0);
  }
}

TEST(AskParameters, ReplayEchoTakes39CharactersOnThePromptLine) {
  for (const std::size_t len : {39u, 40u}) {
    SCOPED_TRACE(len);
    TempDir dir;
    const std::string answer = words_of_length(len);
    write_file(dir / "ECHO.MAC", " " + answer + " ' Name\n");
    ScopedRuntime r("@ DO echo\n");
    Params p = name_prompt();
    p.ask();
    const std::string prompt = " " + pad("Name", 36) + " ( " + std::string(16, ' ') + " ) > ";
    const std::string echo = prompt + answer.substr(0, 39) + "\n" +
                             (len == 40 ? answer.substr(39) + "\n" : std::string());
    EXPECT_EQ(count_of(r->captured(), echo), 1) << r->captured();
  }
}

TEST(Menu, AnOptionNumberHasAtMost16Characters) {
  {
    ScopedRuntime r("0000000000000001\n");
    EXPECT_EQ(ask_menu({"Alpha", "Beta"}, 0, -1).choice, 1);
  }
  {
    // Seventeen characters: no number, and no option text either.
    ScopedRuntime r("00000000000000001\n2\n");
    EXPECT_EQ(ask_menu({"Alpha", "Beta"}, 0, -1).choice, 2);
    EXPECT_EQ(count_of(r->captured(), " ****  ERROR  ***  INPUT NOT ACCEPTED.\n"), 1);
  }
}

TEST(Menu, ReplayEchoIsCutAt57Characters) {
  TempDir dir;
  const std::string answer = std::string(58, 'a');  // its first 8 characters begin the option
  write_file(dir / "LONG.MAC", " " + answer + " ' Main menu\n");
  ScopedRuntime r("@ DO long\n");
  EXPECT_EQ(ask_menu({"aaaaaaaaaa"}, 0, -1).choice, 1);
  EXPECT_EQ(count_of(r->captured(), " I->  Select option > " + std::string(57, 'a') + "\n"), 1);
}

TEST(AskNumberList, ANumberHasAtMost10Characters) {
  ScopedRuntime r("0000000012\n00000000012\n3\n");
  int32_t f, s, p[2], ierr = 0, count = -1, values[2] = {};
  ASK_NUMBER_LIST(f, s, p, "Curve numbers", 2, count, 1, 12, values, ierr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(values[0], 12);
  ASK_NUMBER_LIST(f, s, p, "Curve numbers", 2, count, 1, 12, values, ierr);  // asked again
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(count_of(r->captured(), " Max.  2 numbers : "), 3);
}

TEST(YesNo, TheDefaultMarkIsShownWithinTheFirst64Characters) {
  for (const std::size_t len : {60u, 61u}) {
    SCOPED_TRACE(len);
    ScopedRuntime r("\n");
    const std::string q = std::string(len - 1, 'q') + "?";
    ask_yesno(q, 0);
    EXPECT_EQ(r->captured(), " \n " + q + (len == 60 ? " (N) : " : " (N : "));
  }
}

TEST(ReplayIdentification, ASecondApostropheWithinThreePositionsDisablesTheCheck) {
  // "'ab'": the second apostrophe three positions after the first, no identification;
  // "'abc'": four positions after it, the identification "abc" is compared and differs.
  const struct {
    const char* line;
    int32_t ierr;
  } cases[] = {{" y 'ab' x\n", 0}, {" y 'abc' x\n", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    write_file(dir / "Q.MAC", c.line);
    ScopedRuntime r("@ DO q\n");
    SET_TIRS_SWITCH(tirs::kBatch, tirs::kBatchRun);
    const YesNoResult y = ask_yesno("Go on ?", 0);
    EXPECT_EQ(y.ierr, c.ierr);
    EXPECT_EQ(count_of(r->captured(), " *** Identifiers are not identical ***"),
              c.ierr < 0 ? 1 : 0);
    if (c.ierr == 0) {
      EXPECT_EQ(y.answer, 1);
    }
  }
}

TEST(ReplayIdentification, TheStepClearsOrKeepsForcedBatchAsAsked) {
  using tirs_detail::ForcedBatch;
  using tirs_detail::IdentStep;
  for (const ForcedBatch fb : {ForcedBatch::kCleared, ForcedBatch::kKept}) {
    const bool cleared = fb == ForcedBatch::kCleared;
    SCOPED_TRACE(cleared);
    ScopedRuntime r("i\n");
    SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
    tirs::set_batch_despite_forced_batch(tirs::kInteractive);
    int32_t f = 0, s = 0, pair[2] = {0, 0}, ierr = 0;
    tirs_detail::PromptCall p(f, s, pair);
    std::string line = "y ' Another question";
    const int32_t n = static_cast<int32_t>(line.size());
    tirs_detail::Apostrophes ap = tirs_detail::find_apostrophes(line, n);
    const IdentStep step = p.identify(line, n, ap, n, "Go on ?", "Go on ?", fb, ierr);
    // Cleared: the report reaches the user, who ignores the line. Kept: the report cannot ask
    // anybody, writes nothing to the terminal and fails.
    EXPECT_EQ(step, cleared ? IdentStep::kAskAgain : IdentStep::kFailed);
    EXPECT_EQ(ierr, cleared ? 0 : -1);
    EXPECT_EQ(tirs::forced_batch(), !cleared);
    EXPECT_EQ(count_of(r->captured(), " Expected identifier   : Go on ?\n"), cleared ? 1 : 0);
    EXPECT_EQ(count_of(r->captured(), "I->  Select option : "), cleared ? 1 : 0);
  }
}

}  // namespace
}  // namespace vork
