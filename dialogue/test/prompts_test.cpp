/*
 * Exercises the yes/no question, the pause, text and number list entry, text output and the
 * parameter prompt by feeding scripted lines to a ScopedRuntime and comparing returned values,
 * ierr and captured text. Small structs carry a prompt's arguments and results from call to call,
 * so a present value serves as the default of the next question. Switches are set only after the
 * runtime exists. Script lines are consumed in order across all prompts of one runtime, so adding
 * or removing a prompt shifts the answers of those after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "dialogue/test/dialogue_fixture.h"
#include "dialogue/tirs.h"
#include "platform/process/process.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;
using testing::read_file;
using namespace vork::test;

// ----- YESNO and CONTINUE ------------------------------------------------------------------

TEST(YesNo, PromptLayoutAndDefaultMark) {
  ScopedRuntime r("\n\n");
  // Defaults other than 0 and 1 are brought to one of them: 5 comes back as 1 and, below, -3 as 0.
  // The empty answers then take these values. The mark (Y) or (N) counts towards the 64 columns of
  // the question.
  YesNoResult a = ask_yesno("  Use   default file names ?", 5);
  EXPECT_EQ(a.deflt, 1);
  EXPECT_EQ(a.answer, 1);
  YesNoResult b = ask_yesno("Plot ?", -3);
  EXPECT_EQ(b.deflt, 0);
  EXPECT_EQ(b.answer, 0);
  EXPECT_EQ(r->captured(), " \n " + pad("Use default file names ? (Y)", 64) + " : " + " \n " +
                               pad("Plot ? (N)", 64) + " : ");
}

TEST(YesNo, Answers) {
  // An apostrophe ends the answer, so "YES ' why" is a plain yes. "/" and the empty line both take
  // the default, which is why the empty line is tried with either one. In the last row "x" and "q"
  // are refused and the third line, "y", answers.
  const struct {
    const char* input;
    int32_t deflt;
    int32_t answer;
  } cases[] = {{"yes", 0, 1}, {"Y", 0, 1}, {"YES ' why", 0, 1}, {"No", 1, 0}, {"/", 1, 1},
               {"", 0, 0},    {"", 1, 1},  {"  n", 1, 0}, {"x\nq\ny", 0, 1}};
  for (const auto& c : cases) {
    ScopedRuntime r(std::string(c.input) + "\n");
    EXPECT_EQ(ask_yesno("Go on ?", c.deflt).answer, c.answer) << c.input;
  }
}

// An answer whose first word is neither yes nor no (nor their start) is no answer: "NaN" and
// "nonsense" are not "no", "y2" and "yesterday" not "yes".
TEST(YesNo, UnusableAnswerIsAskedAgainSilently) {
  for (const char* answer : {"maybe", "NaN", "nonsense", "y2", "yesterday"}) {
    ScopedRuntime r(std::string(answer) + "\ny\n");
    // For "y2" and "yesterday" the result 1 proves little, since taking them for yes would give it
    // too. The two prompts counted below show that the word was refused.
    EXPECT_EQ(ask_yesno("Go on ?", 0).answer, 1) << answer;
    EXPECT_EQ(count_of(r->captured(), "Go on ? (N)"), 2) << answer;
    EXPECT_EQ(count_of(r->captured(), "***"), 0) << answer;
  }
}

// A batch run has nobody to ask again, so what would repeat the question interactively becomes
// ierr -1 here. The default 0 is not used as a substitute.
TEST(YesNo, BatchEndOfInputAndWrongAnswer) {
  {
    ScopedRuntime r("");
    SET_TIRS_SWITCH(tirs::kBatch, 1);
    EXPECT_EQ(ask_yesno("Go on ?", 0).ierr, -1);
  }
  {
    ScopedRuntime r("maybe\n");
    SET_TIRS_SWITCH(tirs::kBatch, 1);
    const YesNoResult y = ask_yesno("Go on ?", 0);
    EXPECT_EQ(y.ierr, -1);
    EXPECT_EQ(count_of(r->captured(), " *** Wrong input                   ***"), 1);
  }
}

TEST(YesNo, ForcedBatchTakesTheDefault) {
  ScopedRuntime r("n\n");
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  // The waiting "n" would give 0; the answer 1 shows that the default was taken without reading.
  const YesNoResult y = ask_yesno("Go on ?", 1);
  EXPECT_EQ(y.answer, 1);
  EXPECT_EQ(y.ierr, 0);
  EXPECT_EQ(r->captured(), "");
}

TEST(Continue, WaitsOnlyInteractivelyWithWaitOn) {
  {
    ScopedRuntime r("");
    int32_t f, s, p[2], ierr = 0;
    SET_TIRS_SWITCH(tirs::kBatch, 1);
    // The script is empty, so a pause here would meet the end of input. Batch alone suppresses the
    // pause in this call; in the next one batch is off and the wait switch at 0 does it.
    CONTINUE(f, s, p, 1, ierr);
    EXPECT_EQ(r->captured(), "");
    SET_TIRS_SWITCH(tirs::kBatch, 0);
    SET_TIRS_SWITCH(tirs::kWait, 0);
    CONTINUE(f, s, p, 1, ierr);
    EXPECT_EQ(r->captured(), "");
    EXPECT_EQ(ierr, 0);
  }
  {
    ScopedRuntime r("\n\n");
    int32_t f, s, p[2], ierr = 0;
    // With 0 as the fourth argument no prompt is printed even in an interactive run; the next call
    // passes 1 and shows it.
    CONTINUE(f, s, p, 0, ierr);
    EXPECT_EQ(r->captured(), "");
    CONTINUE(f, s, p, 1, ierr);
    EXPECT_EQ(r->captured(), " Press <return> to continue : ");
  }
}

TEST(Continue, HelpCommandAtThePauseAsksAgain) {
  // The help text ends with a pause of its own, which takes the empty line. The original pause
  // then comes back and accepts "anything", since its answer's content does not matter.
  ScopedRuntime r("@ HELP\n\nanything\n");
  int32_t f, s, p[2], ierr = 0;
  CONTINUE(f, s, p, 1, ierr);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, "  @ STATUS            Lists the values of the macro parameters.\n"), 1);
  EXPECT_EQ(count_of(out, " Press <return> to continue :"), 3);  // pause, help, pause again
}

// ----- ASK_TEXT ------------------------------------------------------------------------------

struct TextPrompt {
  // One text question of k lines with l characters each. The text holds the lines back to back,
  // padded with blanks, and is both the old value shown and the place of the new one. ierr starts
  // at -9, so a 0 found later must have been set by the call.
  std::string question = "Run identification";
  std::string text;
  int32_t ierr = -9;
  void ask(int32_t k, int32_t l) {
    int32_t f, s, p[2];
    ASK_TEXT(f, s, p, question, k, l, text, ierr);
  }
};

TEST(AskText, OneLineKeepsOrReplaces) {
  ScopedRuntime r("\n/\n  two blanks\n");
  TextPrompt t;
  t.text = pad("OLD TEXT", 12);
  // The three script lines serve three calls: the empty line and "/" keep the old text, and the
  // last replaces it with its leading blanks intact.
  t.ask(1, 12);
  EXPECT_EQ(t.text, pad("OLD TEXT", 12));
  EXPECT_EQ(t.ierr, 0);
  // Compared after the first call, while the captured text still holds a single prompt. The row of
  // dashes is as long as the text may be, 12 here.
  EXPECT_EQ(r->captured(), " \n Run identification\n         " +
                               std::string(12, '-') + "\n Old    (OLD TEXT    )\n New   : ");
  t.ask(1, 12);
  EXPECT_EQ(t.text, pad("OLD TEXT", 12));
  t.ask(1, 12);
  EXPECT_EQ(t.text, pad("  two blanks", 12));
}

TEST(AskText, SeveralLinesAndTheLengthLimit) {
  ScopedRuntime r("first\n\nthird\n");
  TextPrompt t;
  // The buffer is sized for 80 characters a line, but the length is limited to 70, so the lines
  // lie 70 apart: they start at 0, 70 and 140. The empty second answer leaves its 70 characters as
  // they were.
  t.text = std::string(80 * 3, 'x');
  t.ask(3, 80);  // treated as 70
  EXPECT_EQ(t.text.substr(0, 70), pad("first", 70));
  EXPECT_EQ(t.text.substr(70, 70), std::string(70, 'x'));
  EXPECT_EQ(t.text.substr(140, 70), pad("third", 70));
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, "         " + std::string(70, '-') + "\n"), 1);
  EXPECT_EQ(count_of(out, " New 2 : "), 1);
  EXPECT_EQ(count_of(out, " Old 3  ("), 1);
}

TEST(AskText, ForcedBatchKeepsTheText) {
  ScopedRuntime r("new\n");
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  TextPrompt t;
  t.text = pad("KEEP", 10);
  // The waiting "new" has to stay unread, and the old text is kept without any output.
  t.ask(1, 10);
  EXPECT_EQ(t.text, pad("KEEP", 10));
  EXPECT_EQ(r->captured(), "");
}

TEST(AskText, RecordedAnswersReplayToTheSameText) {
  TempDir dir;
  // Recording and replay run the same three questions through this lambda, because a macro's
  // answers fit only the same sequence of prompts.
  auto session = [](TextPrompt (&t)[3]) {
    for (TextPrompt& p : t) p.ask(1, 8);
  };
  TextPrompt rec[3];
  rec[0].text = pad("old a", 8);
  rec[1].text = pad("OLD B", 8);
  rec[2].text = pad("OLD C", 8);
  {
    // A text filling its whole length, "/" and an empty answer.
    ScopedRuntime r("@ OPEN txt\ny\nABCDEFGH\n/\n\n@ CLOSE\ny\n");
    EXPECT_EQ(ask_yesno("Start ?", 0).answer, 1);
    // The two commands are typed at the yes/no questions around this call. "@ OPEN" comes before
    // the first "y", which is therefore recorded; "@ CLOSE" comes before the last "y", which is
    // not.
    session(rec);
    EXPECT_EQ(ask_yesno("Finish ?", 0).answer, 1);
  }
  EXPECT_EQ(rec[0].text, "ABCDEFGH");
  EXPECT_EQ(rec[1].text, pad("OLD B", 8));
  // "/" is recorded by the line's text, the empty answer as "/".
  EXPECT_EQ(read_file(dir / "TXT.MAC"),
            " y                     ' Start ? (N)\n ABCDEFGH\n OLD B\n /\n @ CLOSE\n");

  TextPrompt rep[3];
  // A present text unlike any recorded one separates the two ways of keeping. "/" was recorded as
  // "OLD B", so the replay brings that text back; the empty answer was recorded as "/", so the
  // replay keeps "other".
  for (TextPrompt& p : rep) p.text = pad("other", 8);
  ScopedRuntime r("@ DO txt\n");
  EXPECT_EQ(ask_yesno("Start ?", 0).answer, 1);
  session(rep);
  EXPECT_EQ(rep[0].text, "ABCDEFGH");
  EXPECT_EQ(rep[1].text, pad("OLD B", 8));
  EXPECT_EQ(rep[2].text, pad("other", 8));
}

// ----- ASK_NUMBER_LIST -----------------------------------------------------------------------

struct ListPrompt {
  // A number list question together with its results. values has ten places, so maxc must not
  // exceed 10. count starts at -1 to tell a returned empty list, 0, from a count that was not set.
  int32_t values[10] = {};
  int32_t count = -1;
  int32_t ierr = 0;
  void ask(int32_t maxc = 10, int32_t lo = 1, int32_t hi = 12) {
    int32_t f, s, p[2];
    ASK_NUMBER_LIST(f, s, p, "Give parameter numbers", maxc, count, lo, hi, values, ierr);
  }
};

TEST(AskNumberList, ListsAndDefault) {
  // Five lines for five calls. Blanks and commas both separate numbers, and "/" and the empty line
  // both give an empty list with count 0. With a maximum of 2 the last line yields 1 and 2, and
  // the rest is dropped without a new question.
  ScopedRuntime r("3 5 7\n3,5\n/\n\n1 2 3 4\n");
  ListPrompt l;
  l.ask();
  EXPECT_EQ(l.count, 3);
  EXPECT_EQ(l.values[0], 3);
  EXPECT_EQ(l.values[2], 7);
  EXPECT_EQ(r->captured(), std::string(" \n Give parameter numbers\n \n") +
                               " Max. 10 numbers : ");
  l.ask();
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.values[1], 5);
  l.ask();
  EXPECT_EQ(l.count, 0);
  l.ask();
  EXPECT_EQ(l.count, 0);
  l.ask(2);  // more items than the maximum: the first ones
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.values[1], 2);
}

TEST(AskNumberList, OutOfRangeAndNonNumbersAreAskedAgain) {
  // Three answers are refused before 12 is taken, hence four prompts. Only 0 brings the range
  // warning; "x" is no number, and 2147483648 is one more than an int32 can hold.
  ScopedRuntime r("0\nx\n2147483648\n12\n");
  ListPrompt l;
  l.ask();
  EXPECT_EQ(l.count, 1);
  EXPECT_EQ(l.values[0], 12);
  EXPECT_EQ(l.ierr, 0);
  EXPECT_EQ(count_of(r->captured(), " ** WARNING **\n Valid range of parameters is ( 1 , 12)\n"),
            1);
  EXPECT_EQ(count_of(r->captured(), " Max. 10 numbers : "), 4);
}

TEST(AskNumberList, BatchFailures) {
  // An out-of-range number, a word and the end of input each fail at once in batch.
  for (const char* in : {"0\n", "x\n", ""}) {
    ScopedRuntime r(in);
    SET_TIRS_SWITCH(tirs::kBatch, 1);
    ListPrompt l;
    l.ask();
    EXPECT_EQ(l.ierr, -1) << in;
  }
}

TEST(WriteTextLines, BlankLinesAroundTrimmedLines) {
  ScopedRuntime r;
  FCStr lines[2] = {"Header   ", "    "};
  // The five lines printed are one blank line in front, the two given lines and two blank lines
  // behind. Trailing blanks are dropped, and a line of blanks only comes out as a single blank.
  WRITE_TEXT_LINES(1, 2, 2, lines);
  EXPECT_EQ(r->captured(), " \nHeader\n \n \n \n");
}

// ----- ASK_PARAMETERS ------------------------------------------------------------------------

TEST(AskParameters, AllTogether) {
  {
    ScopedRuntime r("7 2.5 XYZ\n");
    // The values are indexed by the parameter's position, not by a count within each type: the
    // integer is at 0, the real at 1 and the text at 2.
    Params p;
    p.ask();
    EXPECT_EQ(p.ierr, 0);
    EXPECT_EQ(p.iv[0], 7);
    EXPECT_EQ(p.rv[1], 2.5f);
    EXPECT_EQ(p.text(2), "XYZ");
    EXPECT_EQ(r->captured(), " \n " + pad("Give values", 36) + " : ");
  }
  {
    ScopedRuntime r("/ 2.5 /\n");
    // "/" keeps a single value. ierr is 0 once one value is given, as here, and 10 when all are
    // kept, as with "/,/,/" below.
    Params p;
    p.ask();
    EXPECT_EQ(p.ierr, 0);
    EXPECT_EQ(p.iv[0], 5);
    EXPECT_EQ(p.rv[1], 2.5f);
    EXPECT_EQ(p.text(2), "ABC");
  }
  {
    ScopedRuntime r("/,/,/\n");
    Params p;
    p.ask();
    EXPECT_EQ(p.ierr, 10);
  }
}

TEST(AskParameters, WrongCountFallsBackToOneByOne) {
  // Two items for three parameters are refused as a whole, so the 7 is not stored and 5 is still
  // there when the parameters are asked singly. The three empty lines keep each value, which gives
  // ierr 10.
  ScopedRuntime r("7 2.5\n\n\n\n");
  Params p;
  p.ask();
  EXPECT_EQ(p.ierr, 10);
  EXPECT_EQ(p.iv[0], 5);
  EXPECT_EQ(p.rv[1], 1.5f);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " ** WARNING **  3 input parameters are required\n"), 1);
  EXPECT_EQ(count_of(out, " " + pad("Number of steps", 36) + " ( " + std::string(15, ' ') +
                              "5 ) : "),
            1);
  EXPECT_EQ(count_of(out, " " + pad("Time step", 36) + " (    0.150000E+01  ) : "), 1);
  EXPECT_EQ(count_of(out, " " + pad("Name", 36) + " ( ABC              ) : "), 1);
}

TEST(AskParameters, EmptyTogetherAnswerAsksOneByOneWithoutMessage) {
  // The empty first line leads to single questions. These get 8, an empty line that keeps the
  // real, and "NEW"; two changed values are enough for ierr 0.
  ScopedRuntime r("\n8\n\nNEW\n");
  Params p;
  p.ask();
  EXPECT_EQ(p.ierr, 0);
  EXPECT_EQ(p.iv[0], 8);
  EXPECT_EQ(p.text(2), "NEW");
  EXPECT_EQ(count_of(r->captured(), "WARNING"), 0);
}

TEST(AskParameters, RangeCheckAndRangeCommand) {
  {
    ScopedRuntime r("11\n4\n");
    Params p;
    p.n = 1;
    // The integer's range is 1 to 10, so 11 is refused with a warning and 4 is taken.
    p.ask();
    EXPECT_EQ(p.iv[0], 4);
    EXPECT_EQ(count_of(r->captured(), " ** WARNING **\n Valid range of parameter  1 is "
                                      "(   0.100000E+01 ,   0.100000E+02 )\n"),
              1);
  }
  {
    ScopedRuntime r("@ RANGE OFF\n11\n");
    Params p;
    p.n = 1;
    // The command typed at the prompt turns the check off before the question is repeated, so the
    // same 11 now passes.
    p.ask();
    EXPECT_EQ(p.iv[0], 11);
    EXPECT_EQ(p.ierr, 0);
    EXPECT_EQ(GET_TIRS_SWITCH(tirs::kRangeCheck), 0);
  }
  {
    ScopedRuntime r("7 200 x\n/\n50\n\n");  // together: 200 out of range, then one by one
    Params p;
    // The whole line is refused because of the 200, and the valid 7 is not stored either: the "/"
    // that follows keeps 5. Then 50 is accepted for the real and the empty line keeps the text.
    p.ask();
    EXPECT_EQ(p.iv[0], 5);
    EXPECT_EQ(p.rv[1], 50.0f);
    EXPECT_EQ(p.ierr, 0);
    EXPECT_EQ(count_of(r->captured(), "Valid range of parameter  2 is"), 1);
  }
}

TEST(AskParameters, IntegerLimitsAndTruncation) {
  {
    ScopedRuntime r("1.9\n");
    Params p;
    p.n = 1;
    // Unlike a menu choice, an integer parameter accepts a fraction and cuts it off, so 1.9
    // becomes 1.
    p.ask();
    EXPECT_EQ(p.iv[0], 1);
  }
  {
    ScopedRuntime r("2147483647\n");
    Params p;
    p.n = 1;
    // As a float this limit rounds up to 2147483648. The answer must still come back exactly as
    // 2147483647, which a float cannot hold.
    p.ranges = {0, 2147483647.0f};
    p.ask();
    EXPECT_EQ(p.iv[0], 2147483647);
    EXPECT_EQ(p.ierr, 0);
  }
  {
    // Beyond the int32 range: the wrong-input report, then the keyboard action and a new answer.
    ScopedRuntime r("2147483648\nR\n12\n");
    Params p;
    p.n = 1;
    p.ranges = {0, 2147483647.0f};
    p.ask();
    EXPECT_EQ(p.iv[0], 12);
    EXPECT_EQ(count_of(r->captured(), " *** Wrong input                   ***"), 1);
  }
}

TEST(AskParameters, NumbersLongerThanTheirFieldAreRefused) {
  // Seventeen characters: decoding the first sixteen would give 0.
  ScopedRuntime r("0.00000000000000012\ni\n\n1234567890123456789 2 3\n\n\n\n");
  // The first three lines belong to p: the refused number, "i" to ignore it and an empty line that
  // keeps 0.5. The other four belong to q, one for the joint question and one for each parameter.
  Params p;
  p.n = 1;
  p.types = "R";
  p.desc = {"Tolerance"};
  p.rv = {0.5f};
  p.ranges = {0, 1};
  p.ask();
  EXPECT_EQ(p.rv[0], 0.5f);
  EXPECT_EQ(count_of(r->captured(), " *** Wrong input                   ***"), 1);
  Params q;  // together: refused, then one by one, every value kept
  q.ask();
  EXPECT_EQ(q.ierr, 10);
  EXPECT_EQ(q.iv[0], 5);
}

TEST(AskParameters, TextValues) {
  ScopedRuntime r("two words\nabcdefghijklmnopqrstu\n");
  Params p;
  p.n = 1;
  p.types = "C";
  p.desc = {"Name"};
  // Twenty characters are more than the sixteen that an answer can fill, so the cut shows as four
  // blanks at the end. The earlier answer "two words" gives only "two", because a text value ends
  // at the first blank.
  p.tv = {std::string(20, ' ')};
  p.ask();
  EXPECT_EQ(p.text(0), "two");
  p.ask();
  EXPECT_EQ(p.tv[0], "abcdefghijklmnop    ");  // 16 characters taken
}

TEST(AskParameters, LongDescriptionUsesTwoLines) {
  ScopedRuntime r("\n");
  Params p;
  p.n = 1;
  p.desc = {"Number of time steps between two stored results"};
  p.ask();
  // The 37 blanks stand for the leading blank and the 36 description columns, so the value field
  // lines up with that of a one-line prompt.
  EXPECT_EQ(r->captured(), " \n Number of time steps between two stored results\n" +
                               std::string(37, ' ') + " ( " + std::string(15, ' ') + "5 ) : ");
}

TEST(AskParameters, ForcedBatch) {
  {
    ScopedRuntime r("1 2 3\n");
    SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
    Params p;
    // "1 2 3" would be a valid joint answer; ierr 10 and the kept 5 show that it was not read.
    p.ask();
    EXPECT_EQ(p.ierr, 10);
    EXPECT_EQ(p.iv[0], 5);
    EXPECT_EQ(r->captured(), "");
  }
  {
    ScopedRuntime r;
    SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
    Params p;
    // Forced batch still checks the present values it would take. 50 is beyond the limit of 10, so
    // the call fails, turns forced batch off and reports the value in the format of a real.
    p.iv[0] = 50;  // outside 1..10
    p.ask();
    EXPECT_EQ(p.ierr, -1);
    EXPECT_EQ(GET_TIRS_SWITCH(tirs::kForcedBatch), 0);
    EXPECT_EQ(count_of(r->captured(), " Illegal value of par.: Number of steps\n"
                                      " Present value:    0.500000E+02\n"),
              1);
  }
}

TEST(AskParameters, BatchRefusesWrongAnswersAndEndOfInput) {
  // "abc" is no number, 11 is above the limit and the empty script is the end of input. Each must
  // leave the present value 5 untouched.
  for (const char* in : {"abc\n", "11\n", ""}) {
    ScopedRuntime r(in);
    SET_TIRS_SWITCH(tirs::kBatch, 1);
    Params p;
    p.n = 1;
    p.ask();
    EXPECT_EQ(p.ierr, -1) << in;
    EXPECT_EQ(p.iv[0], 5) << in;
  }
}

TEST(EndOfInput, NoPromptAsksForEver) {
  // Interactive, terminal input at its end: every question is repeated until the line reader
  // gives up and the run stops.
  const std::function<void()> prompts[] = {
      [] { ask_yesno("Go on ?", 0); },
      [] {
        int32_t f, s, p[2], ierr = 0;
        CONTINUE(f, s, p, 1, ierr);
      },
      [] {
        TextPrompt t;
        t.text = pad("OLD", 8);
        t.ask(1, 8);
      },
      [] {
        ListPrompt l;
        l.ask();
      },
      [] {
        // The 12 is the length of the line. Its identification "Question" differs from the
        // expected "Other", so the user has to be asked what to do, and that question meets the
        // end of input.
        std::string line = "x ' Question";
        int32_t n = 12, choice = 0, ierr = 0, w, d, f, res, p[2], b, lev, rep, rec, tin, tout;
        CHECK_MACRO_IDENT(1, line, n, "Other", choice, w, d, f, res, p, b, lev, rep, rec, tin,
                          tout, ierr);
      },
  };
  for (std::size_t i = 0; i < std::size(prompts); ++i) {
    // Each prompt gets a fresh runtime, so the single stop message counted below belongs to that
    // prompt alone.
    ScopedRuntime r("");
    EXPECT_THROW(prompts[i](), StopRequested) << i;
    EXPECT_EQ(count_of(r->captured(), "Program terminated by routine TIRSRL"), 1) << i;
  }
}

TEST(AskParameters, EndOfInputNeverLoops) {
  ScopedRuntime r("");
  Params p;
  // The end of input must not pass for an empty line, which would keep the values and let the call
  // return normally.
  EXPECT_THROW(p.ask(), StopRequested);
}

}  // namespace
}  // namespace vork
