/*
 * Plays scripted terminal sessions against the dialogue routines and checks the answers, the
 * printed text and the macro files they leave. The string given to ScopedRuntime is the keyboard:
 * prompts use up its lines in order, so a script must match the sequence of calls. Commands that
 * start with "@" either appear in that script or go straight in through command(). Files named
 * without a directory land in the TempDir, which is therefore made before the first open.
 * Recording tests read the file back, and replay tests run the same questions again with the file
 * supplying the answers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialogue/test/dialogue_fixture.h"
#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/process/process.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;
using testing::read_file;
using testing::write_file;
using namespace vork::test;

// Result of one READ_ANSWER call. The -9 start values are expected nowhere below, so a field the
// call fails to set shows up.
struct Answer {
  std::string line;
  // 0 means the line is to be used as an answer, 1 that it was a comment or a command already
  // dealt with, 10 that it was empty. 2 is seen when a replay ends with the display off.
  int32_t status = -9;
  int32_t ierr = -9;
};

// Makes a single read with a fixed prompt and question, so that a test can follow a script line by
// line.
Answer read_one(int32_t terminal = 0) {
  Answer a;
  // The reader fills a line of given width, so the buffer must already hold the 79 characters
  // announced in n.
  a.line.assign(79, ' ');
  std::string prompt = "Question";
  int32_t n = 79, w, d, f, res, p[2] = {0, 0}, b, lev, rep, rec, out;
  READ_ANSWER(terminal, prompt, a.line, n, "TEST  ", 0, a.status, w, d, f, res, p, b, lev, rep,
              rec, out, a.ierr);
  // Cuts the blank padding but keeps leading blanks, which the tests of continued lines compare.
  a.line.resize(static_cast<std::size_t>(LAST_NONBLANK(a.line, 79)));
  return a;
}

// ----- Answer reading ------------------------------------------------------------------------

TEST(ReadAnswer, KindsOfLines) {
  ScopedRuntime r("12 @ x\n\n , ,\n 'a comment\n   @STATUS\n");
  Answer a = read_one();
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.line, "12 @ x");  // squeezed because it holds an "@", but no command
  EXPECT_EQ(read_one().status, 10);
  EXPECT_EQ(read_one().status, 0);  // blanks and commas: empty items
  EXPECT_EQ(read_one().status, 1);  // comment, not shown at the terminal
  EXPECT_EQ(r->captured(), "");
  a = read_one();
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.ierr, 0);
  const std::string out = r->captured();
  // The status list opens with a rule: one blank, 78 dashes and the line end make the 80
  // characters taken.
  EXPECT_EQ(out.substr(0, 80), " " + std::string(78, '-') + "\n");
  EXPECT_EQ(count_of(out, "\n WAIT    is ON\n DISPLAY is ON\n RANGE   is ON\n BATCH   is OFF\n"
                          " IFILE  =  1\n IRESU  =  3\n IDENT  =  5\n"),
            1);
}

// The batch level decides how running out of input ends: at 1 the caller gets ierr -1, at 2 the
// run stops, seen here as StopRequested.
TEST(ReadAnswer, BatchEndOfInputIsAnError) {
  ScopedRuntime r("");
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  EXPECT_EQ(read_one().ierr, -1);
  SET_TIRS_SWITCH(tirs::kBatch, 2);
  EXPECT_THROW(read_one(), StopRequested);
}

TEST(ReadAnswer, ATerminalUnitThatFailsEveryReadDoesNotLoopForEver) {
  ScopedRuntime r("1\n");
  // Not connected: every read is an error, none an end of file.
  SET_TIRS_SWITCH(tirs::kTerminalIn, 77);
  // The "1" in the script would answer the menu, but unit 77 is read instead. The menu has to give
  // up and stop rather than ask again without end.
  EXPECT_THROW(ask_menu({"Read"}, 0, -1), StopRequested);
  EXPECT_EQ(count_of(r->captured(), "Program terminated by routine TIRSRL"), 1);
}

TEST(ReadAnswer, ContinuedAndCommentLinesOfAMacroFile) {
  TempDir dir;
  write_file(dir / "CONT.MAC",
             " 1 2 &\n 3 ' Three values\n 'shown comment ' more\n ''silent comment\n"
             " 'joined & \n continuation\n");
  ScopedRuntime r("@ DO cont\n");
  SET_TIRS_SWITCH(tirs::kDisplay, 0);  // display off: comments are shown all the same
  // The "@ DO" line is itself a read with status 1; lines of the file come from the next call on.
  EXPECT_EQ(read_one().status, 1);
  Answer a = read_one();
  EXPECT_EQ(a.status, 0);
  // The "&" is dropped and the next line is joined as it stands: " 1 2 " and " 3" leave two blanks
  // between 2 and 3.
  EXPECT_EQ(a.line, " 1 2  3 ' Three values");
  EXPECT_EQ(read_one().status, 1);
  EXPECT_EQ(read_one().status, 1);
  a = read_one();
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.line, " 'joined  continuation");
  // Two of the three comments are shown, each with one more leading blank. The first is cut before
  // its second apostrophe, and the one that begins with two apostrophes stays silent.
  EXPECT_EQ(r->captured(), "  'shown comment\n  'joined  continuation\n");
  // The end of the file acts as "@ CLOSE".
  a = read_one();
  EXPECT_EQ(a.status, 2);  // the last level closed while display is off
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kReplaying), 0);
  EXPECT_EQ(count_of(r->captured(), " ** Macro file CONT.MAC is closed **\n"), 1);
}

TEST(ReadAnswer, CommentsTypedWhileRecordingGoIntoTheFileCutAt77) {
  TempDir dir;
  const std::string long_comment = "'" + std::string(99, 'c');
  ScopedRuntime r("@ OPEN notes\n'first note\n" + long_comment + "\n@ CLOSE\n");
  // Four script lines, four reads: opening, two comments and closing, none of which is an answer.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(read_one().status, 1) << i;
  // The long comment has 100 characters, of which 77 are kept behind the leading blank. The "@
  // OPEN" is not recorded, but the "@ CLOSE" is, as the last line.
  EXPECT_EQ(read_file(dir / "NOTES.MAC"),
            " 'first note\n " + long_comment.substr(0, 77) + "\n @ CLOSE\n");
  EXPECT_EQ(r->captured(), " ** Macro file NOTES.MAC is closed **\n");
}

// ----- Commands ------------------------------------------------------------------------------

TEST(MacroCommand, SwitchCommands) {
  ScopedRuntime r;
  command("WAIT");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kWait), 1);
  command("W off");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kWait), 0);
  // "DI" is enough for DISPLAY, while a bare "D", which would fit DO as well, brings up the help
  // in the next test.
  command("DI OFF");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kDisplay), 0);
  command("RANGE oFf");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kRangeCheck), 0);
  command("BAT on");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kBatch), 1);
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  command("BATCH OFF");  // sets the switch directly, also in forced batch
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kBatch), 0);
  SET_TIRS_SWITCH(tirs::kForcedBatch, 0);

  int32_t ierr = 0;
  // The value is held between 0 and 5: 9 becomes 5, and the two "RE -" below go from 1 to 0 and
  // stay at 0.
  command("RESULT 9");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kResultSwitch), 5);
  command("RESULT 12");  // only the first character counts
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kResultSwitch), 1);
  command("RE -");
  command("RE -");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kResultSwitch), 0);
  // One step up from 1, the IFILE value that the status list shows for a new runtime. The "x"
  // after it cannot be decoded, so it sets ierr to 1 and leaves the 2 alone.
  command("FILE +");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kFileSwitch), 2);
  command("FILE x", &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kFileSwitch), 2);
  command("IDENT 2");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kIdentWords), 2);
}

TEST(MacroCommand, UnknownCommandsShowTheHelp) {
  for (const char* c : {"HELLO", "D", "", "HELP"}) {
    // The help ends by waiting for <return>, so the script must hold one empty line.
    ScopedRuntime r("\n");
    command(c);
    const std::string out = r->captured();
    EXPECT_EQ(out.rfind("  @ HELP              Writes a list of all macro system commands\n", 0),
              0u)
        << c;
    EXPECT_EQ(count_of(out, "        @ CLOSE, \" @ DO file\" is stored in the macro file.\n"), 1);
    EXPECT_EQ(count_of(out, "  *                   Marks that this parameter shall be read from "
                            "terminal.\n Press <return> to continue : "),
              1);
  }
  // Text typed at the pause is refused with a message and the pause goes on, so a second, empty
  // line is needed to leave it.
  ScopedRuntime r("again\n\n");
  command("HELP");
  EXPECT_EQ(count_of(r->captured(), " ** Not possible to give macro command here ***\n"), 1);
}

// The status tells only whether the count could be decoded. 0 and -2 are proper numbers and give 0
// although nothing is opened; "abc" and 1E12, which is too large for 32 bits, give 1. The message,
// the level and the replay switch show that the command had no effect.
TEST(MacroCommand, DoWithoutUsableCountOrFileSaysSoAndDoesNothing) {
  TempDir dir;
  write_file(dir / "A.MAC", " 1\n");
  const struct {
    const char* command;
    int32_t ierr;  // the decoding status of the count
    const char* message;
  } cases[] = {
      {"DO a 0", 0, " Not a valid repeat count : 0\n"},
      {"DO a -2", 0, " Not a valid repeat count : -2\n"},
      {"DO a 0.5", 0, " Not a valid repeat count : 0.5\n"},  // cut to 0
      {"DO a abc", 1, " Not a valid repeat count : abc\n"},
      {"DO a 1E12", 1, " Not a valid repeat count : 1E12\n"},
      {"DO", 0, " Command has no meaning. See @ HELP\n"},
  };
  for (const auto& c : cases) {
    ScopedRuntime r;
    int32_t ierr = -9;
    command(c.command, &ierr);
    EXPECT_EQ(ierr, c.ierr) << c.command;
    EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0) << c.command;
    EXPECT_EQ(GET_TIRS_SWITCH(tirs::kReplaying), 0) << c.command;
    EXPECT_EQ(r->captured(), c.message) << c.command;
  }
}

TEST(MacroCommand, DoOfAnEmptyFileIsFinishedAtOnce) {
  // However many replays are asked for, none of them reads a line: the question that follows
  // is asked at the terminal, and the end of the file is never met again and again.
  TempDir dir;
  write_file(dir / "EMPTY.MAC", "");
  // The "y" belongs to the yes/no question. Its default is 0, so the answer 1 proves that the
  // keyboard was asked.
  ScopedRuntime r("@ DO empty 30\ny\n");
  EXPECT_EQ(ask_yesno("Go on ?", 0).answer, 1);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kReplaying), 0);
  // 46 is the unit of the first macro level; 47 and 48 serve the two nested ones.
  EXPECT_FALSE(fio::is_connected(46));
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " ** Macro file EMPTY.MAC is empty **\n"), 1) << out;
  EXPECT_EQ(count_of(out, "Program terminated"), 0) << out;
}

TEST(MacroCommand, MissingMacroFileIsAMessage) {
  TempDir dir;
  ScopedRuntime r;
  int32_t ierr = 0;
  command("DO nothere", &ierr);
  EXPECT_EQ(ierr, -1);
  // The name is reported as it was typed, whereas "DO a" elsewhere finds A.MAC.
  EXPECT_EQ(r->captured(), " Not possible to open file : nothere.MAC\n");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0);
  // Level 1 is enough to stop the run here, while at the end of the input it only returns ierr -1.
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  EXPECT_THROW(command("DO nothere"), StopRequested);  // in batch the run stops
}

TEST(MacroCommand, DoIsRefusedWithAMessageAtTheHighestLevel) {
  TempDir dir;
  for (const char* f : {"A.MAC", "LEVELTWOFILENAME.MAC", "C.MAC", "D.MAC"})
    write_file(dir / f, " 1\n");
  ScopedRuntime r;
  SET_TIRS_SWITCH(tirs::kDisplay, 0);  // no echo of the commands
  command("DO a");
  command("DO leveltwofilename");
  command("DO c");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 3);
  EXPECT_EQ(r->captured(), "");
  int32_t ierr = -9;
  command("DO d", &ierr);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 3);
  // Running out of levels is not reported as an error: ierr is 0, and only the message and the
  // unchanged level tell the caller that D.MAC was not opened.
  EXPECT_EQ(ierr, 0);
  // A fourth level would have used unit 49, the one after the three macro units.
  EXPECT_FALSE(fio::is_connected(49));
  const std::string refused = " Macro file d.MAC has NOT been opened : all 3 macro levels are in use\n";
  EXPECT_EQ(r->captured(), refused);
  // One call closes all three levels, the innermost first. The output gathered so far is not
  // cleared by captured(), so the refusal is still in front of the new lines.
  CLOSE_MACRO_FILE();
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kReplaying), 0);
  // Each name in its first 16 characters, blank padded.
  EXPECT_EQ(r->captured(), refused +
                           " ** File C.MAC            is closed **\n"
                           " ** File LEVELTWOFILENAME is closed **\n"
                           " ** File A.MAC            is closed **\n");
}

TEST(MacroCommand, AnApostropheEndsTheCommand) {
  TempDir dir;
  write_file(dir / "A.MAC", " 1\n");
  ScopedRuntime r;
  // Only "DO a 2" is decoded; the rest has the form of an identification on a recorded answer.
  command("DO a 2 ' Main menu");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 1);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kReplaying), 1);
}

TEST(MacroCommand, OpenRefusalMessages) {
  TempDir dir;
  write_file(dir / "A.MAC", " 1\n");
  ScopedRuntime r;
  int32_t ierr = 0;
  command("OPEN", &ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(r->captured(), " Not possible to open file :\n");
  // Keeps the echo of the "DO a" out of the output, which is compared as a whole below.
  SET_TIRS_SWITCH(tirs::kDisplay, 0);
  command("DO a");
  command("CREATE run", &ierr);  // refused while a macro file is replayed
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(r->captured(), " Not possible to open file :\n Not possible to open file : RUN\n");
  // The refusal comes before anything is created, so no empty file is left on disk.
  EXPECT_FALSE(fio::file_exists("RUN.MAC"));
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kRecording), 0);
}

TEST(MacroCommand, OpenRefusalsAndOverwrite) {
  TempDir dir;
  write_file(dir / "OLD.MAC", "old content\n");
  // The first OPEN has no name and reads nothing. "x" and "n" go to the first question about
  // OLD.MAC, "y" to the second.
  ScopedRuntime r("x\nn\ny\n");
  int32_t ierr = 0;
  command("OPEN", &ierr);
  EXPECT_EQ(ierr, -1);
  command("OPEN old", &ierr);  // x: asked again; n: not opened
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0);
  EXPECT_EQ(count_of(r->captured(), " Warning, macro file OLD.MAC exists\n OK to overwrite? (N) : "),
            2);
  EXPECT_EQ(count_of(r->captured(), " Macro file OLD.MAC has NOT been opened\n"), 1);
  command("OPEN old", &ierr);  // y
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kRecording), 1);
  command("CLOSE");
  // Overwriting starts the file afresh: the old content is gone and only the recorded close is in
  // it.
  EXPECT_EQ(read_file(dir / "OLD.MAC"), " @ CLOSE\n");
}

TEST(MacroCommand, OpenWhileRecordingRecordsTheInnerFileOnlyOnceItIsOpen) {
  // A declined overwrite and a file that cannot be created leave no "@ DO" in the outer file:
  // its replay would otherwise call a file that this recording never wrote.
  TempDir dir;
  write_file(dir / "OLD.MAC", " kept\n");
  ScopedRuntime r("n\n");
  int32_t ierr = 0;
  command("OPEN outer");
  command("OPEN old", &ierr);  // n: not opened
  // Declining is no failure, so ierr is 0; a file that cannot be created gives -1.
  EXPECT_EQ(ierr, 0);
  command("OPEN nodir/inner", &ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_of(r->captured(), " Not possible to open macro file : NODIR/INNER.MAC\n"), 1);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 1);
  command("OPEN inner");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 2);
  // The first CLOSE ends INNER.MAC and is written there, the second ends OUTER.MAC. That is why
  // the outer file holds a single "@ CLOSE".
  command("CLOSE");
  command("CLOSE");
  EXPECT_EQ(read_file(dir / "OUTER.MAC"), " @ DO INNER.MAC\n @ CLOSE\n");
  EXPECT_EQ(read_file(dir / "OLD.MAC"), " kept\n");
}

TEST(MacroCommand, ListPagesTheFile) {
  TempDir dir;
  std::string content;
  // 26 lines make a full page of 20 and a rest of 6. The listing waits after each part, which uses
  // up the two empty lines of the script.
  for (int i = 1; i <= 26; ++i) content += "line " + std::to_string(i) + "\n";
  write_file(dir / "LONG.MAC", content);
  ScopedRuntime r("\n\n");
  int32_t status = 0;
  command("LIST long", nullptr, &status);
  EXPECT_EQ(status, 2);
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " line 20\n S to stop listing : "), 1);
  EXPECT_EQ(count_of(out, " line 26\n Press <return> to continue : "), 1);
  int32_t ierr = 0;
  command("LIST none", &ierr);
  EXPECT_EQ(ierr, -1);
}

TEST(MacroCommand, MessageFileAvoidsUnitsOfTheInstallationTable) {
  TempDir dir;
  ScopedRuntime r;
  command("MSG_F messages.txt");
  // State 2 is a file that the command opened itself and will close; state 1, seen further down,
  // is one the program already had open; 0 is none.
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileState), 2);
  const int32_t unit = GET_TIRS_SWITCH(tirs::kMessageFileUnit);
  EXPECT_EQ(unit, 61);  // 49..60 belong to file kinds of the installation table
  command("MSG   first    message");
  command("MSG_F close");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileState), 0);
  EXPECT_FALSE(fio::is_connected(unit));
  // Runs of blanks in the message are reduced to one.
  EXPECT_EQ(read_file(dir / "messages.txt"), " first message\n");
  command("MSG to the terminal");
  EXPECT_EQ(r->captured(), " to the terminal\n");
  command("MSG_F CLOSE");  // nothing set: only the state
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileState), 0);
}

TEST(MacroCommand, MessageFileSearchSkipsTheMacroUnits) {
  // Units 47 and 48 are free until a nested macro level opens its file there.
  TempDir dir;
  ScopedRuntime r;
  // Counting on from 46, units 47 and 48 belong to macro levels and 49 to 60 to the installation
  // table, which leaves 61.
  SET_TIRS_SWITCH(tirs::kMessageFileUnit, 46);
  command("MSG_F messages.txt");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileState), 2);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileUnit), 61);
}

TEST(MacroCommand, MessageFileAlreadyOpenInTheProgramIsUsed) {
  TempDir dir;
  ScopedRuntime r;
  // The command below gives the name of a file that is already connected, so it takes over unit 4
  // and opens nothing.
  ASSERT_EQ(fio::open(4, "print.lis", fio::OpenSpec{}), 0);
  command("MSG_F print.lis");
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileUnit), 4);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileState), 1);
  command("MSG hello");
  command("MSG_F CLOSE");
  EXPECT_TRUE(fio::is_connected(4));  // not ours to close
  fio::close(4);
  EXPECT_EQ(read_file(dir / "print.lis"), " hello\n");
}

TEST(MacroCommand, SpawnIsRefusedWithoutATerminalOrInBatch) {
  {
    // The waiting line must not reach a shell; the output is compared in full and holds only the
    // refusal.
    ScopedRuntime r("echo should-not-run\n", /*terminal=*/false);
    int32_t status = 0, ierr = 0;
    command("SPAWN", &ierr, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(r->captured(), " ** @ SPAWN is only possible when typed at a terminal **\n");
  }
  // A terminal alone is not enough: batch and forced batch each refuse the pause.
  for (int which = 0; which < 2; ++which) {
    ScopedRuntime r("", /*terminal=*/true);
    if (which == 0) SET_TIRS_SWITCH(tirs::kBatch, 1);
    if (which == 1) SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
    int32_t status = 0;
    command("PAUSE", nullptr, &status);
    EXPECT_EQ(status, 1);
  }
}

TEST(MacroCommand, SpawnFromAReplayedFileAtATerminalPausesInTheShell) {
  TempDir dir;
  write_file(dir / "SH.MAC", " @ SPAWN\n y ' Go on\n");
  // The shell that the pause starts: one that returns at once.
  const char* old_shell = std::getenv("SHELL");
  // The value is copied because the string getenv points to may not survive the setenv that
  // follows.
  const std::string saved = old_shell ? old_shell : "";
  setenv("SHELL", "/bin/true", 1);
  ScopedRuntime r("@ DO sh\n", /*terminal=*/true);
  EXPECT_EQ(ask_yesno("Go on ?", 0).answer, 1);  // the line after the command
  const std::string out = r->captured();
  // The old pointer is only tested here, the value comes from the copy. A SHELL that was not set
  // before is removed again rather than left behind.
  if (old_shell) setenv("SHELL", saved.c_str(), 1); else unsetenv("SHELL");
  EXPECT_EQ(count_of(out, "only possible when typed at a terminal"), 0);
  EXPECT_EQ(count_of(out, "Return to the program by typing  \"exit\""), 1);
  EXPECT_EQ(count_of(out, "W E L C O M E   B A C K !"), 1);
}

// Answers of one round of text, list and parameter prompts. It lives outside the session so that a
// recorded and a replayed round can be compared field by field.
struct TextPromptState {
  std::string question = "Plot title";
  // Two text lines of 12 characters. The x's show afterwards which of them the prompt left alone.
  std::string text = std::string(24, 'x');
  int32_t count = -1;
  int32_t values[5] = {};
  Params params;
  Params fallback;
};

// ----- Recording and replay ------------------------------------------------------------------

struct PassResult {
  // A field still at -1 belongs to a question that the pass never reached.
  int32_t choice = -1, yes = -1, steps = -1;
  float dt = -1;
  int32_t ierr = 0;
  bool operator==(const PassResult&) const = default;
};

// One pass of a small program dialogue: main menu, a yes/no question, two parameters.
PassResult pass(const std::string& question = "Continue with the run ?") {
  PassResult p;
  const MenuResult m = ask_menu({"Read data", "Print results"}, 1, 1);
  p.choice = m.choice;
  p.ierr = m.ierr;
  // Return or an error ends the pass before the next question, which would otherwise take a line
  // of input meant for something else.
  if (m.ierr < 0 || m.choice == 0) return p;
  const YesNoResult y = ask_yesno(question, 1);
  p.yes = y.answer;
  p.ierr = y.ierr;
  if (y.ierr < 0) return p;
  Params par;
  par.n = 2;
  par.ask();
  p.steps = par.iv[0];
  // Values are stored by the parameter's place, so the second one is rv[1] although it is the only
  // real number.
  p.dt = par.rv[1];
  p.ierr = par.ierr;
  return p;
}

// Records RUN1.MAC with a nested PART2.MAC.
void record_session() {
  ScopedRuntime r(
      "@ OPEN run1\n"     // menu: recording starts at level 1
      "print\n"           // -> 2, recorded by its text
      "@ OPEN part2\n"    // yes/no: " @ DO PART2.MAC" into RUN1, recording at level 2
      "n\n"
      "7 2.5\n"
      "@ CLOSE\n"         // menu of the second pass: PART2 closed
      "@ CLOSE\n"         // RUN1 closed
      "0\n");             // Return, not recorded
  // The first pass uses the script up to "7 2.5"; its menu and yes/no question carry out the two
  // OPEN commands on the way to their answers.
  const PassResult first = pass();
  EXPECT_EQ(first.choice, 2);
  EXPECT_EQ(first.yes, 0);
  EXPECT_EQ(first.steps, 7);
  EXPECT_EQ(first.dt, 2.5f);
  EXPECT_EQ(pass().choice, 0);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0);
}

TEST(MacroReplay, RecordedFilesHoldAnswersAndIdentifications) {
  TempDir dir;
  record_session();
  // The menu answer is recorded as the option's full text, not as the "print" that was typed. The
  // "@ DO" stands where "@ OPEN part2" was given, so a replay enters the nested file at the same
  // question.
  EXPECT_EQ(read_file(dir / "RUN1.MAC"),
            " Print results                 ' Main menu\n"
            " @ DO PART2.MAC\n"
            " @ CLOSE\n");
  EXPECT_EQ(read_file(dir / "PART2.MAC"),
            " n                     ' Continue with the run ? (Y)\n"
            " 7 2.5                                ' Give values\n"
            " @ CLOSE\n");
}

TEST(MacroReplay, ReplayThreeTimesGivesTheSameAnswers) {
  TempDir dir;
  record_session();
  ScopedRuntime r("@ DO run1 3\n0\n");
  // In field order: choice 2, answer no, 7 steps, dt 2.5 and no error.
  const PassResult expect{2, 0, 7, 2.5f, 0};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pass(), expect) << "replay " << i + 1;
  EXPECT_EQ(pass().choice, 0);  // the fourth pass is asked at the terminal
  const std::string out = r->captured();
  EXPECT_EQ(count_of(out, " ** Macro file RUN1.MAC is closed **\n"
                          "    Computations performed     3 times\n"),
            1);
  // The repeat count applies to RUN1.MAC, which reports its closing once, after the third run.
  // PART2.MAC is called from inside it and is closed in each run.
  EXPECT_EQ(count_of(out, " ** Macro file PART2.MAC is closed **\n"), 3);
  EXPECT_EQ(count_of(out, " I->  Select option (  1 ) > Print results\n"), 3);  // replay echo
}

TEST(MacroReplay, ChangedQuestionInBatchIsReportedAndEndsTheReplay) {
  TempDir dir;
  record_session();
  ScopedRuntime r("@ DO run1\n");
  ASSERT_EQ(fio::open(4, "prs-TEST.lis", fio::OpenSpec{}), 0);
  SET_TIRS_SWITCH(tirs::kLogUnit, 4);
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  // The menu question is unchanged and gets its answer from RUN1.MAC; the first line of PART2.MAC
  // then meets the changed question.
  const PassResult p = pass("Stop the run now ?");
  EXPECT_EQ(p.choice, 2);
  EXPECT_EQ(p.ierr, -1);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMacroLevel), 0);  // every level abandoned
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kReplaying), 0);
  const std::string out = r->captured();
  // The report names the innermost file, because that is where the refused line was read.
  EXPECT_EQ(count_of(out, " *** MACRO file error              ***\n"
                          " *** Identifiers are not identical ***\n \n"
                          " Input is read from file : PART2.MAC\n \n"
                          " Expected identifier   : Stop the run now ? (Y)\n"
                          " Read from macro file  : n ' Continue with the run ? (Y)\n"),
            1);
  EXPECT_EQ(count_of(out, "Alternatives"), 0);
  fio::close(4);
  EXPECT_EQ(read_file(dir / "prs-TEST.lis"),
            "  *** MACRO file error ***\n"
            "  *** Identifiers are not identical\n"
            "  Expected identifier   : Stop the run now ? (Y)\n"
            "  Read from macro file  : n ' Continue with the run ? (Y)\n");
}

TEST(MacroReplay, ChangedQuestionAtBatchTwoStops) {
  TempDir dir;
  record_session();
  ScopedRuntime r("@ DO run1\n");
  SET_TIRS_SWITCH(tirs::kBatch, 2);
  // The same mismatch as in the test before, but at batch level 2 it ends the run instead of
  // returning ierr -1.
  EXPECT_THROW(pass("Stop the run now ?"), StopRequested);
}

TEST(MacroReplay, InteractiveMismatchOffersTheAlternatives) {
  TempDir dir;
  record_session();
  // The changed question: "x" shows the report again, "r" answers it at the keyboard and steps
  // the file back, so the same line meets the next question, where "i" ignores it.
  ScopedRuntime r("@ DO run1\nx\nr\ny\ni\n");
  const PassResult p = pass("Stop the run now ?");
  EXPECT_EQ(p.choice, 2);
  EXPECT_EQ(p.yes, 1);
  EXPECT_EQ(p.steps, 7);
  EXPECT_EQ(p.dt, 2.5f);
  const std::string out = r->captured();
  // Two reports come from the changed question, since "x" repeats the first, and one from "Give
  // values", which met the line that "r" had stepped back to.
  EXPECT_EQ(count_of(out, "I->   Alternatives\n"), 3);
  EXPECT_EQ(count_of(out, "I       A = Accept this input\nI\nI->  Select option : "), 3);
  EXPECT_EQ(count_of(out, " Expected identifier   : Give values\n"), 1);
}

TEST(MacroReplay, MenuAnswersAreRecordedByTextCutAt29AndCheckedAgainstTheTitle) {
  TempDir dir;
  const std::string opt = "Plot the curves of every selected channel";
  {
    // 99 is the Terminate choice; it goes into the file as a word, like an option's text.
    ScopedRuntime r("@ OPEN long\n1\n99\n@ CLOSE\n1\n");
    EXPECT_EQ(ask_menu({opt}, 2, -1).choice, 1);
    EXPECT_EQ(ask_menu({opt}, 2, -1).choice, 99);
    EXPECT_EQ(ask_menu({opt}, 2, -1).choice, 1);  // after the close: not recorded
  }
  EXPECT_EQ(read_file(dir / "LONG.MAC"),
            " Plot the curves of every sele ' Main menu\n"
            " Terminate                     ' Main menu\n"
            " @ CLOSE\n");
  // Replayed in a menu of another title: the identification check, which fails in batch.
  ScopedRuntime r("@ DO long\n");
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  EXPECT_EQ(ask_menu({opt}, 2, -1).choice, 1);
  // The file's next line, "Terminate", would be a valid answer here. It fails only because its
  // identification is "Main menu".
  const MenuResult m = ask_menu({opt}, 2, -1, "Plot menu");
  EXPECT_EQ(m.ierr, -1);
  EXPECT_EQ(count_of(r->captured(), " Expected identifier   : Plot menu\n"), 1);
}

TEST(MacroReplay, WrongMenuAnswerInAReplayIsAWrongInput) {
  TempDir dir;
  // The identification is right but "Plot" is none of the options, so the answer itself is at
  // fault and not the question.
  write_file(dir / "BAD.MAC", " Plot ' Main menu\n");
  ScopedRuntime r("@ DO bad\n");
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  const MenuResult m = ask_menu({"Read data", "Print results"}, 1, 1);
  EXPECT_EQ(m.ierr, -1);
  EXPECT_EQ(count_of(r->captured(), " *** Wrong input                   ***\n"), 1);
}

TEST(MacroReplay, HandWrittenFileWithoutIdentificationsAndStar) {
  TempDir dir;
  // The first line has no apostrophe, so there is no identification to check, and its lower case
  // does not matter.
  write_file(dir / "HAND.MAC", "terminate\n*\n 3 ' time\n");
  ScopedRuntime r("@ DO hand\n2.5\n");
  const MenuResult m = ask_menu({"Read data"}, 2, 1);
  EXPECT_EQ(m.choice, 99);
  // "*": this question is answered at the terminal.
  Params p;
  p.n = 1;
  p.types = "R";
  p.desc = {"Time step"};
  p.ranges = {0, 100};
  p.ask();
  EXPECT_EQ(p.rv[0], 2.5f);
  p.ask();  // an identification that begins the question's words matches
  EXPECT_EQ(p.rv[0], 3.0f);
  // The error reports carry "***", so a count of 0 means that no line of the file was objected to.
  EXPECT_EQ(count_of(r->captured(), "***"), 0);
}

TEST(MacroReplay, TextListAndLongParameterAnswersRoundTrip) {
  TempDir dir;
  // Recording and replay share these prompts because the file's lines are used strictly in order;
  // the same calls have to come back in the same sequence.
  auto session = [](TextPromptState& st) {
    int32_t f, s, pr[2], ierr = 0;
    ASK_TEXT(f, s, pr, st.question, 2, 12, st.text, ierr);
    ASK_NUMBER_LIST(f, s, pr, "Curve numbers", 5, st.count, 1, 12, st.values, ierr);
    st.params.n = 3;
    st.params.types = "RRR";
    // Lower and upper bounds in pairs. The 1000000 typed below lies exactly on the upper one and
    // is accepted.
    st.params.ranges = {0, 1e6f, 0, 1e6f, 0, 1e6f};
    st.params.ask();
    st.fallback.n = 2;
    st.fallback.ask();
  };
  TextPromptState rec;
  {
    ScopedRuntime r(
        "@ OPEN texts\n"
        "  Title one\n"                   // text line 1, with its leading blanks
        "\n"                              // text line 2 kept
        "3 5,7\n"                         // number list
        "1000000.000000 200000.00000000 33333.3333333333\n"  // a continued recording line
        "9\n"                             // two parameters, one item: asked one by one
        "3\n"
        "0.5\n"
        "@ CLOSE\n"
        "/\n");
    session(rec);
    int32_t f, s, pr[2], ierr = 0, a = 0, d = 0;
    YESNO(f, s, pr, "Finish ?", d, a, ierr);  // reads the "@ CLOSE"; then asks again
  }
  // The title is padded to its 12 characters; the second line was kept and still holds the x's.
  EXPECT_EQ(rec.text, "  Title one " + std::string(12, 'x'));
  EXPECT_EQ(rec.count, 3);
  EXPECT_EQ(rec.params.rv[0], 1000000.0f);
  EXPECT_EQ(rec.fallback.iv[0], 3);
  EXPECT_EQ(rec.fallback.rv[1], 0.5f);
  const std::string file = read_file(dir / "TEXTS.MAC");
  // rfind with position 0 tests the beginning only. The title keeps its own two blanks behind the
  // recorded one, and the text line that was kept is written as "/".
  EXPECT_EQ(file.rfind("   Title one\n /\n 3 5,7\n", 0), 0u) << file;
  // The answer has 47 characters, more than the 37 columns in front of the identification. It
  // therefore gets a line of its own ending in "&", and the identification follows on a blank
  // continuation line.
  EXPECT_EQ(count_of(file, " 1000000.000000 200000.00000000 33333.3333333333 &\n" + std::string(37, ' ') +
                               " ' Give values\n"),
            1);
  // The "!" marks the place where the parameters were asked one by one; the replay below gets the
  // 3 and the 0.5 back through it.
  EXPECT_EQ(count_of(file, " !" + std::string(28, ' ') + " ' Give values\n"), 1);

  // A fresh state, so the equal values below can only come from the file. Its text starts as x's
  // again, which the recorded "/" leaves in the second line.
  TextPromptState rep;
  ScopedRuntime r("@ DO texts\n");
  session(rep);
  EXPECT_EQ(rep.text, rec.text);
  EXPECT_EQ(rep.count, 3);
  EXPECT_EQ(rep.values[2], 7);
  EXPECT_EQ(rep.params.rv[2], rec.params.rv[2]);
  EXPECT_EQ(rep.fallback.iv[0], 3);
  EXPECT_EQ(rep.fallback.rv[1], 0.5f);
  EXPECT_EQ(count_of(r->captured(), "***"), 0);
}

TEST(MacroReplay, BackStepsTheFileBackOneLine) {
  TempDir dir;
  write_file(dir / "B.MAC", " y ' Go on\n n ' Go on\n");
  // The "@ BACK" is not read by the first question, which finds its answer in the file; the
  // READ_ANSWER call below picks it up.
  ScopedRuntime r("@ DO b\n@ BACK\n");
  EXPECT_EQ(ask_yesno("Go on ?", 0).answer, 1);
  // "@ BACK" typed at the terminal while the file is replayed: read it at the keyboard.
  std::string line(79, ' ');
  std::string prompt = "Go on ?";
  int32_t n = 79, st = 0, w, d, f, res, p[2], b, lev, rep, rec, out, ierr = 0;
  READ_ANSWER(1, prompt, line, n, "TEST  ", 0, st, w, d, f, res, p, b, lev, rep, rec, out, ierr);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ask_yesno("Go on ?", 0).answer, 1);  // the first line again
  // The default is the opposite of the expected answer in each of these questions, so a default
  // taken by mistake would be noticed.
  EXPECT_EQ(ask_yesno("Go on ?", 1).answer, 0);
}

TEST(ForcedBatch, EveryPromptTakesItsDefaultWithoutOutput) {
  TempDir dir;
  // The 9s must stay unread: a prompt that took one would give something other than its default.
  ScopedRuntime r("9\n9\n9\n");
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  EXPECT_EQ(ask_menu({"Read", "Print"}, 1, 2).choice, 2);
  EXPECT_EQ(ask_yesno("Go on ?", 0).answer, 0);
  Params p;
  p.ask();
  EXPECT_EQ(p.ierr, 10);
  // count starts at -1 so that the 0 below must be written by the call. A 9 from the script lies
  // within 1 to 9 and would have made it 1.
  int32_t f, s, pr[2], ierr = 0, count = -1, values[3] = {};
  ASK_NUMBER_LIST(f, s, pr, "Numbers", 3, count, 1, 9, values, ierr);
  EXPECT_EQ(count, 0);
  CONTINUE(f, s, pr, 1, ierr);
  EXPECT_EQ(r->captured(), "");
}

TEST(ForcedBatch, RecordingStillWritesTheMacroFile) {
  TempDir dir;
  ScopedRuntime r;
  // The file is opened before forced batch is set and closed after it is lifted, so only the two
  // prompts run under it.
  command("OPEN auto");
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  EXPECT_EQ(ask_menu({"Read"}, 2, 99).choice, 99);
  EXPECT_EQ(ask_yesno("Go on ?", 1).answer, 1);
  SET_TIRS_SWITCH(tirs::kForcedBatch, 0);
  command("CLOSE");
  // The menu default 99 is recorded as the word "Terminate", the yes/no default as "/". Both keep
  // their identification, so the file can be checked on replay like one that was typed.
  EXPECT_EQ(read_file(dir / "AUTO.MAC"),
            " Terminate                     ' Main menu\n"
            " /                     ' Go on ? (Y)\n"
            " @ CLOSE\n");
}

}  // namespace
}  // namespace vork
