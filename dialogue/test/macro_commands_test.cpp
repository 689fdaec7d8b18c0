// Every "@" command reached by the letters that select it, the record rule of each, the pages of
// "@ LIST" on both sides of their boundaries and every state that "@ STATUS" reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogue/test/dialogue_fixture.h"
#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;
using testing::read_file;
using testing::write_file;
using namespace vork::test;

const std::string kDashes = " " + std::string(78, '-') + "\n";
// Compared as a prefix only, so the rest of the help text can change without touching these tests.
const std::string kHelpFirstLine =
    "  @ HELP              Writes a list of all macro system commands\n";

struct CommandRun {
  std::string out;
  int32_t status = -9;
  int32_t ierr = -9;
};

// One answer line read through READ_ANSWER, cut at its last non-blank character.
std::string read_line() {
  std::string line(79, ' ');
  std::string prompt = "Question";
  int32_t n = 79, st = 0, w, d, f, res, p[2] = {0, 0}, b, lev, rep, rec, out, ierr = 0;
  READ_ANSWER(0, prompt, line, n, "TEST  ", 0, st, w, d, f, res, p, b, lev, rep, rec, out, ierr);
  return line.substr(0, static_cast<std::size_t>(LAST_NONBLANK(line, 79)));
}

struct CommandCase {
  const char* typed;                    // after the "@"
  // nullptr and {} both give an empty function, which the loop skips. The check below is called
  // without such a test, so every row must supply one.
  std::function<void()> before;         // what is done first, or nothing
  std::function<void(const CommandRun&)> check;
};

// Each row runs in its own directory and runtime, so a switch set or a file opened by one row
// can't reach the next. The rows pair the short forms that select a command with near misses that
// fall through to the help, such as BAC and BAT against BA.
TEST(MacroCommand, EveryCommandIsReachedByItsLetters) {
  auto switch_is = [](tirs::Switch k, int32_t v) {
    // Captures by value, because k and v are gone by the time the loop calls the check.
    return [k, v](const CommandRun& run) {
      EXPECT_EQ(GET_TIRS_SWITCH(k), v);
      EXPECT_EQ(run.status, tirs::kAskAgain);
    };
  };
  auto help = [](const CommandRun& run) {
    EXPECT_EQ(run.out.rfind(kHelpFirstLine, 0), 0u) << run.out;
  };
  // The typed name "rec" becomes REC.MAC: upper case with the extension added. Only the pointer is
  // captured, which is enough for the string literals passed here.
  auto recording = [](const char* file) {
    return [file](const CommandRun&) {
      EXPECT_EQ(GET_TIRS_SWITCH(tirs::kRecording), 1);
      EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 1);
      EXPECT_TRUE(fio::file_exists(file));
    };
  };
  // Shared by SP and PA: the message names SPAWN for both.
  auto spawn_refused = [](const CommandRun& run) {
    EXPECT_EQ(run.out, " ** @ SPAWN is only possible when typed at a terminal **\n");
    EXPECT_EQ(run.status, tirs::kAskAgain);
  };
  const CommandCase cases[] = {
      {"H", nullptr, help},
      {"O rec", nullptr, recording("REC.MAC")},
      {"CR rec", nullptr, recording("REC.MAC")},
      {"CL", [] { command("OPEN rec"); },
       [](const CommandRun& run) {
         EXPECT_EQ(GET_TIRS_SWITCH(tirs::kRecording), 0);
         EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0);
         EXPECT_EQ(run.out, " ** Macro file REC.MAC is closed **\n");
         EXPECT_EQ(run.status, tirs::kAskAgain);  // display on
       }},
      {"DO a", {},
       [](const CommandRun&) {
         EXPECT_EQ(GET_TIRS_SWITCH(tirs::kReplaying), 1);
         EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 1);
       }},
      {"L a", {},
       [](const CommandRun& run) {
         // The listing puts one blank before each line of the file, so " first line" appears with
         // two. One line is too short for any page prompt.
         EXPECT_EQ(run.out, kDashes + "  first line\n");
         EXPECT_EQ(run.status, tirs::kShowQuestionAgain);
       }},
      {"I 3", nullptr, switch_is(tirs::kIdentWords, 3)},
      {"SP", nullptr, spawn_refused},
      {"PA", nullptr, spawn_refused},
      {"W OFF", nullptr, switch_is(tirs::kWait, 0)},
      {"DI OFF", nullptr, switch_is(tirs::kDisplay, 0)},
      {"F 4", nullptr, switch_is(tirs::kFileSwitch, 4)},
      {"RE 2", nullptr, switch_is(tirs::kResultSwitch, 2)},
      {"RA OFF", nullptr, switch_is(tirs::kRangeCheck, 0)},
      {"BAT ON", nullptr, switch_is(tirs::kBatch, tirs::kBatchRun)},
      {"ST", nullptr,
       [](const CommandRun& run) {
         EXPECT_EQ(run.out.rfind(kDashes + " WAIT    is ON\n", 0), 0u);
       }},
      {"BAC",
       [] {
         command("DISPLAY OFF");
         command("DO a");
         // A failing ASSERT_EQ leaves only this lambda; the loop still runs the command and its
         // check. A.MAC holds a single line, so reading it a second time works only if BAC has
         // stepped back.
         ASSERT_EQ(read_line(), " first line");
       },
       // the line read last comes again
       [](const CommandRun&) { EXPECT_EQ(read_line(), " first line"); }},
      {"MSG_F notes.txt", nullptr, switch_is(tirs::kMessageFileState, tirs::kOwnMessageFile)},
      {"MSG hello", nullptr, [](const CommandRun& run) { EXPECT_EQ(run.out, " hello\n"); }},
      // The neighbours of the letters above select no command: the help.
      {"C", nullptr, help},
      {"BA", nullptr, help},
      {"R", nullptr, help},
      {"S", nullptr, help},
      {"D", nullptr, help},
      {"MSGX", nullptr, help},
      {"MSG_FX", nullptr, help},
      {"X", nullptr, help},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Declared before the runtime and so destroyed after it. Names typed without a path, such as
    // "rec", end up in this directory.
    TempDir dir;
    write_file(dir / "A.MAC", " first line\n");
    ScopedRuntime r("\n");
    if (c.before) c.before();
    // Output of the preparing commands lies before this mark, so the checks see only what the
    // command under test wrote.
    const std::size_t mark = r->captured().size();
    CommandRun run;
    command(c.typed, &run.ierr, &run.status);  // typed at the terminal
    run.out = r->captured().substr(mark);
    // Holds for all rows, including words that select no command and the refused SPAWN.
    EXPECT_EQ(run.ierr, 0);
    c.check(run);
    // Rows such as "O rec" and "DO a" leave a macro file open; it is closed before the runtime and
    // the directory go away.
    CLOSE_MACRO_FILE();
  }
}

TEST(MacroCommand, RecordingHoldsTheCommandsThatSetSwitchesOrMessages) {
  TempDir dir;
  ScopedRuntime r("\n\n", /*terminal=*/false);
  command("OPEN rec");
  // Several of these set a switch to the value a fresh runtime already has (F 1, RE 3, I 5, as the
  // status test shows), so a command is recorded even when it changes nothing.
  for (const char* c : {"W ON", "DI ON", "RA ON", "BAT OFF", "F 1", "RE 3", "I 5",
                        "MSG_F notes.txt", "MSG hello", "MSG_F CLOSE",
                        // these leave the recording as it is
                        "ST", "H", "SP", "PA", "BAC", "L rec", "DO rec", "XYZ"})
    command(c);
  command("CLOSE");
  // Commands are recorded as typed, short forms included, after " @ ". OPEN itself is missing from
  // the file, while CLOSE is its last line.
  EXPECT_EQ(read_file(dir / "REC.MAC"),
            " @ W ON\n @ DI ON\n @ RA ON\n @ BAT OFF\n @ F 1\n @ RE 3\n @ I 5\n"
            " @ MSG_F notes.txt\n @ MSG hello\n @ MSG_F CLOSE\n @ CLOSE\n");
  // MSG goes to the file named by MSG_F as well as being recorded as a command.
  EXPECT_EQ(read_file(dir / "notes.txt"), " hello\n");
}

TEST(MacroCommand, ListPagesOnBothSidesOfThePageAndHoldBoundaries) {
  // A page holds 20 lines; after a full page the user may stop. A last page of 5 lines or more
  // is held until return is pressed, a shorter one is not.
  const struct {
    // Worked cases: 24 lines leave 4 after the full page, so one stop prompt and no hold; 25 leave
    // 5, so one of each; 40 fill two pages exactly, so two stop prompts and nothing left to hold.
    int32_t lines;
    int32_t stop_prompts;
    bool held;
  } cases[] = {{4, 0, false},  {5, 0, true},   {19, 0, true},  {20, 1, false},
               {21, 1, false}, {24, 1, false}, {25, 1, true},  {40, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    TempDir dir;
    std::string content, shown;
    for (int32_t i = 1; i <= c.lines; ++i) {
      content += "l" + std::to_string(i) + "\n";
      // The file's lines have no leading blank; the listing adds it.
      shown += " l" + std::to_string(i) + "\n";
      if (i % 20 == 0) shown += " S to stop listing : ";
    }
    write_file(dir / "LONG.MAC", content);
    // Three empty answers cover the longest case, which asks twice. An empty answer to the stop
    // prompt goes on with the listing.
    ScopedRuntime r("\n\n\n");
    int32_t status = 0;
    command("LIST long", nullptr, &status);
    EXPECT_EQ(status, tirs::kShowQuestionAgain);
    const std::string out = r->captured();
    EXPECT_EQ(out, kDashes + shown + (c.held ? " Press <return> to continue : " : ""));
    EXPECT_EQ(count_of(out, " S to stop listing : "), c.stop_prompts);
    // 46 is the unit the status test reports for a macro file at level 1; LIST must not leave it
    // connected.
    EXPECT_FALSE(fio::is_connected(46));
  }
}

TEST(MacroCommand, ListStopsOnRequestAndDoesNotAskInBatch) {
  TempDir dir;
  std::string content;
  // 45 lines are two full pages and a rest of 5, so without batch both kinds of prompt would be
  // due. That makes their absence in the batch runs below meaningful.
  for (int32_t i = 1; i <= 45; ++i) content += "l" + std::to_string(i) + "\n";
  write_file(dir / "LONG.MAC", content);
  {
    // A lower case s is accepted, and stopping also skips the final hold.
    ScopedRuntime r("s\n");
    command("LIST long");
    const std::string out = r->captured();
    EXPECT_EQ(count_of(out, " l20\n S to stop listing : "), 1);
    EXPECT_EQ(count_of(out, " l21\n"), 0);
    EXPECT_EQ(count_of(out, "Press <return>"), 0);
  }
  // Both non-zero values of the switch must silence the prompts; the runtime gets no input to
  // answer them with.
  for (int32_t batch : {1, 2}) {
    ScopedRuntime r;
    SET_TIRS_SWITCH(tirs::kBatch, batch);
    command("LIST long");
    const std::string out = r->captured();
    EXPECT_EQ(count_of(out, " l45\n"), 1);
    EXPECT_EQ(count_of(out, "S to stop"), 0);
    EXPECT_EQ(count_of(out, "Press <return>"), 0);
  }
}

// The first row moves every switch away from its starting value and reads a macro file; the second
// leaves the switches alone and records one. Together they show both wordings of each ON/OFF line
// and of the file line.
TEST(MacroCommand, StatusReportsEveryState) {
  const struct {
    std::vector<std::string> before;
    std::string lines;  // between the two lines of dashes
  } cases[] = {
      {{"W OFF", "DI OFF", "RA OFF", "BAT ON", "F 0", "RE 5", "I 2", "DO a"},
       " WAIT    is OFF\n DISPLAY is OFF\n RANGE   is OFF\n BATCH   is ON\n"
       " IFILE  =  0\n IRESU  =  5\n IDENT  =  2\n"
       " The program operates at macro level :  1  unit : 46\n"
       " Input is read from file : A.MAC\n"},
      {{"OPEN out"},
       " WAIT    is ON\n DISPLAY is ON\n RANGE   is ON\n BATCH   is OFF\n"
       " IFILE  =  1\n IRESU  =  3\n IDENT  =  5\n"
       " The program operates at macro level :  1  unit : 46\n"
       " Output is written to file : OUT.MAC\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir / "A.MAC", " 1\n");
    ScopedRuntime r;
    for (const std::string& b : c.before) command(b);
    // Drops what the preparing commands printed, so the comparison covers the whole status report
    // and nothing else.
    const std::size_t mark = r->captured().size();
    command("ST");
    EXPECT_EQ(r->captured().substr(mark), kDashes + c.lines + kDashes);
    CLOSE_MACRO_FILE();
  }
}

}  // namespace
}  // namespace vork
