/*
 * Drives the menu prompt with scripted terminal input and checks the returned choice and ierr as
 * well as the text captured from the terminal. A test creates its ScopedRuntime first, then sets
 * any switches, then asks. Input lines are used up in order, so a script must hold one line for
 * each expected prompt, repeats included. The tests go from layout and answer matching through
 * rejected answers to batch runs, end of input, macro replay and commands typed at the prompt.
 */
#include <gtest/gtest.h>

#include "dialogue/test/dialogue_fixture.h"
#include "dialogue/tirs.h"
#include "platform/process/process.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;
using namespace vork::test;

TEST(Menu, LayoutWithDefault) {
  ScopedRuntime r("\n");
  // Exit mode 1 adds the line "0 : Return". The title's runs of blanks shrink to one and its
  // leading blanks go, and the empty answer takes the default 1, which the prompt shows in
  // parentheses.
  const MenuResult m = ask_menu({"Read", "Print"}, 1, 1, "  Main    menu");
  EXPECT_EQ(m.choice, 1);
  EXPECT_EQ(m.ierr, 0);
  EXPECT_EQ(r->captured(),
            " \n"
            " I->  Main menu\n"
            " I\n"
            " I      0 : Return\n"
            " I      1 : Read\n"
            " I      2 : Print\n"
            " I\n"
            " I->  Select option (  1 ) : ");
}

TEST(Menu, LayoutWithoutDefaultAndTerminate) {
  ScopedRuntime r("99\n");
  // Exit mode 2 offers 99 instead of 0. The default -5 is no valid choice here, so the prompt has
  // no parentheses.
  const MenuResult m = ask_menu({"Read"}, 2, -5);
  EXPECT_EQ(m.choice, 99);
  EXPECT_EQ(r->captured(),
            " \n I->  Main menu\n I\n I      1 : Read\n I     99 : Terminate\n I\n"
            " I->  Select option : ");
}

struct MatchCase {
  std::vector<std::string> options;
  int32_t exit_mode;
  const char* answer;
  int32_t choice;
};

TEST(Menu, MatchingByNumberAndByLeadingWords) {
  // Answer words are compared in order with the beginnings of option words: "pl sa" fits "Plot
  // same page" because "pl" begins "Plot" and "sa" begins "same", while "new" rules out the other
  // option. In "w h 0.5" the number fits ".5" although it is written differently. The exit texts
  // take part only where the exit mode offers them.
  const MatchCase cases[] = {
      {{"1 more", "Alpha", "Beta"}, 0, "1", 1},             // a digit is an option number
      {{"Alpha", "Beta", "5 more"}, 0, "5", 3},             // no option 5: text matching
      {{"Alpha", "Beta", "Gamma"}, 0, "2.", 2},             // a whole number with its point
      {{"Alpha", "Beta"}, 1, "re", 0},                      // "Return"
      {{"Alpha", "Beta"}, 1, "RETURN", 0},
      {{"Alpha", "Beta"}, 2, "terminate", 99},
      {{"Alpha", "Beta"}, 2, "Terminatexx", 99},            // 8 characters compared
      {{"Plot new page", "Plot same page"}, 0, "Plot new", 1},
      {{"Plot new page", "Plot same page"}, 0, "pl sa", 2},
      {{"Plot new page", "Plot same page"}, 0, "* sa", 2},  // "*" matches any word
      {{"Wave height .5 m", "Wave height 2 m"}, 0, "w h 0.5", 1},
      {{"Alpha", "Beta"}, 0, "al, '", 1},                   // an apostrophe ends the answer
  };
  for (const MatchCase& c : cases) {
    ScopedRuntime r(std::string(c.answer) + "\n");
    MenuResult m;
    // An answer that fits nothing is asked again and meets the end of the script, which ends in
    // StopRequested. Catching it names the failing row and lets the remaining rows run.
    try {
      m = ask_menu(c.options, c.exit_mode, -1);
    } catch (const StopRequested&) {
      ADD_FAILURE() << c.answer << "\n" << r->captured();
      continue;
    }
    EXPECT_EQ(m.choice, c.choice) << c.answer;
    EXPECT_EQ(m.ierr, 0) << c.answer;
  }
}

// A number that is not a whole one chooses nothing: 0.5 is not cut to 0 (Return), 1.9 not to 1.
TEST(Menu, ANumberThatIsNotWholeChoosesNothing) {
  for (const char* answer : {"0.5", "1.9", "1.5E0"}) {
    // The second line answers the repeated prompt. Exit mode 1 makes 0 a valid choice, so cutting
    // 0.5 to 0 would show up as choice 0 instead of 2.
    ScopedRuntime r(std::string(answer) + "\n2\n");
    const MenuResult m = ask_menu({"Alpha", "Beta"}, 1, -1);
    EXPECT_EQ(m.choice, 2) << answer;
    EXPECT_EQ(count_of(r->captured(), " ****  ERROR  ***  INPUT NOT ACCEPTED.\n"), 1) << answer;
  }
}

TEST(Menu, AmbiguousAnswerIsRejectedAndTheDefaultWithdrawn) {
  // "re" begins both "Read file" and the exit line "Return", so it is not unique. The empty second
  // line then finds no default to take, and "2" settles the third prompt.
  ScopedRuntime r("re\n\n2\n");
  const MenuResult m = ask_menu({"Read file", "Print"}, 1, 1);
  EXPECT_EQ(m.choice, 2);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " ** Input to routine MENU is NOT unique **\n"), 1);
  EXPECT_EQ(count_of(out, " ****  ERROR  ***  INPUT NOT ACCEPTED.\n re\n"), 1);
  // The default is offered once; after the rejection the empty answer shows the whole menu
  // again with the prompt without default.
  EXPECT_EQ(count_of(out, "Select option (  1 ) : "), 1);
  EXPECT_EQ(count_of(out, " I->  Main menu\n"), 2);
  EXPECT_EQ(count_of(out, " I->  Select option : "), 2);
}

TEST(Menu, PlotAloneIsNotUnique) {
  // "Plot" begins both options; the added "s" leaves only "Plot same page".
  ScopedRuntime r("Plot\nPlot s\n");
  const MenuResult m = ask_menu({"Plot new page", "Plot same page"}, 0, -1);
  EXPECT_EQ(m.choice, 2);
  EXPECT_EQ(count_of(r->captured(), "NOT unique"), 1);
}

TEST(Menu, EmptyAnswerWithoutDefaultShowsTheMenuAgain) {
  ScopedRuntime r("\n1\n");
  // With one option and exit mode 0 the default 7 is out of range and counts as none, so the empty
  // first answer cannot be accepted.
  const MenuResult m = ask_menu({"Alpha"}, 0, 7);
  EXPECT_EQ(m.choice, 1);
  EXPECT_EQ(count_of(r->captured(), " I      1 : Alpha\n"), 2);
}

TEST(Menu, LongOptionsAreShownCutAt64) {
  ScopedRuntime r("1\n");
  // The option has 67 characters; the 64 shown are the sixty "a" and "bcde".
  const std::string opt = std::string(60, 'a') + "bcdefgh";
  ask_menu({opt}, 0, -1);
  EXPECT_EQ(count_of(r->captured(), " I      1 : " + std::string(60, 'a') + "bcde\n"), 1);
}

TEST(Menu, ForcedBatchTakesTheDefaultSilently) {
  ScopedRuntime r("2\n");
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  // 99 is a valid default only because exit mode 2 offers it. The waiting "2" must stay unread,
  // otherwise the choice would be 2.
  const MenuResult m = ask_menu({"Read", "Print"}, 2, 99);
  EXPECT_EQ(m.choice, 99);
  EXPECT_EQ(m.ierr, 0);
  EXPECT_EQ(r->captured(), "");
}

TEST(Menu, ForcedBatchWithoutValidDefaultFails) {
  ScopedRuntime r;
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  // Exit mode 0 does not offer 0, so the default is illegal. Forced batch ends with this failure,
  // and the report gives the number of options, 3, as the maximum.
  const MenuResult m = ask_menu({"Read", "Print", "Plot"}, 0, 0);
  EXPECT_EQ(m.ierr, -1);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kForcedBatch), 0);
  EXPECT_EQ(r->captured(),
            " \n *** ERROR *** Illegal value in MENU\n Menu: Main menu\n"
            " Present value:      0  Max. value:  3\n");
}

// The valid default 1 does not rescue a bad answer in batch. With the switch at 1 the caller gets
// ierr -1; at 2 the same bad answer stops the run by an exception.
TEST(Menu, BatchRejectsAnUnknownAnswerAndEndOfInput) {
  {
    ScopedRuntime r("xyz\n");
    SET_TIRS_SWITCH(tirs::kBatch, 1);
    EXPECT_EQ(ask_menu({"Read"}, 0, 1).ierr, -1);
  }
  {
    ScopedRuntime r("");
    SET_TIRS_SWITCH(tirs::kBatch, 1);
    EXPECT_EQ(ask_menu({"Read"}, 0, 1).ierr, -1);
  }
  {
    ScopedRuntime r("xyz\n");
    SET_TIRS_SWITCH(tirs::kBatch, 2);
    EXPECT_THROW(ask_menu({"Read"}, 0, 1), StopRequested);
  }
}

TEST(Menu, EndOfTerminalInputStopsAfterTwentyRepeats) {
  ScopedRuntime r("");
  // Caught by hand rather than with EXPECT_THROW, so that the stop status can be checked too.
  try {
    ask_menu({"Read"}, 0, -1);
    FAIL() << "no stop";
  } catch (const StopRequested& s) {
    EXPECT_EQ(s.status, process::kAbnormalStop);
  }
  EXPECT_EQ(count_of(r->captured(), " Main menu :"), 20);
  EXPECT_EQ(count_of(r->captured(), "Program terminated by routine TIRSRL"), 1);
}

TEST(Menu, ReplayedStarAsksAtTheTerminal) {
  testing::TempDir dir;
  // The text after the apostrophe identifies the question and has to agree with the menu title.
  // The answer "*" passes the question on to the user, whose "2" then wins over the default 1.
  testing::write_file(dir / "STAR.MAC", " *                             ' Main menu\n");
  ScopedRuntime r("@ DO star\n2\n");
  const MenuResult m = ask_menu({"Read", "Print"}, 1, 1);
  EXPECT_EQ(m.choice, 2);
  EXPECT_EQ(m.ierr, 0);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " I->  Select option (  1 ) > *\n"), 1);  // the replay echo
  EXPECT_EQ(count_of(out, " I->  Select option (  1 ) : "), 2);      // asked at the terminal
}

TEST(Menu, CommandTypedAtTheMenuChangesTheFileSwitch) {
  // The command is carried out and the menu asked again, so "1" is the answer. The new value 4
  // must reach both the caller's ifile argument and the stored switch.
  ScopedRuntime r("@ FILE 4\n1\n");
  int32_t ifile = 0, iresu = 0, pair[2] = {0, 0}, choice = -1, ierr = 0;
  FCStr opts[1] = {"Read"};
  std::string title = "Main menu";
  MENU(ifile, iresu, pair, title, 1, opts, 0, choice, ierr);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(ifile, 4);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kFileSwitch), 4);
}

}  // namespace
}  // namespace vork
