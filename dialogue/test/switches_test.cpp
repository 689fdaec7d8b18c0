/*
 * Checks the numbered dialogue switches, the line writer that obeys them, and the stop that ends a
 * run. Switches are changed through the guarded setter and read back by number. Order matters,
 * because forced batch and an active message file each lock another switch until they are cleared.
 * Terminal output is compared as one captured string, and a stop arrives as a StopRequested
 * exception that carries the exit status.
 */
#include <gtest/gtest.h>

#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/process/process.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;

// Gives an interactive start with macro levels up to 3 from unit 46; ibatch changes only switch 7.
void start_up(int32_t ibatch = 0) {
  const int32_t pair[2] = {0, 0};
  INIT_TIRS_SWITCHES(1, 1, 3, 3, pair, ibatch, 3, 46, 5, 6);
}

TEST(Switches, InitialisationFollowsTheArguments) {
  ScopedRuntime r;
  const int32_t pair[2] = {7, 8};
  // Both switches are set before the start-up call to show that it clears them: entries 17 and 20
  // are expected as 0, not 1 and 4.
  SET_TIRS_SWITCH(tirs::kLogUnit, 4);
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  INIT_TIRS_SWITCHES(0, 1, 3, 0, pair, 1, 3, 46, 5, 6);
  // Entry 0 is padding, so that expect[k] belongs to switch k.
  const int32_t expect[21] = {0, 0, 1, 3, 0, 7, 8, 1, 0, 3, 46, 0, 0, 5, 6, 1, 5, 0, 49, 0, 0};
  for (int32_t k = 1; k <= 20; ++k) EXPECT_EQ(GET_TIRS_SWITCH(k), expect[k]) << "switch " << k;
  EXPECT_EQ(GET_TIRS_SWITCH(0), 0);
  EXPECT_EQ(GET_TIRS_SWITCH(21), 0);

  int32_t w, d, f, res, p[2], b, lev, rep, rec, tin, tout;
  GET_TIRS_SWITCHES(w, d, f, res, p, b, lev, rep, rec, tin, tout);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(f, 3);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(p[1], 8);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(tin, 5);
  EXPECT_EQ(tout, 6);
}

TEST(Switches, NamesFollowTheTableOfTheSwitches) {
  // Each name with its number and start-up value as the table of the switches gives them, after
  // the start-up call of a program in batch mode with the pair (7, 8).
  using namespace tirs;
  ScopedRuntime r;
  const int32_t pair[2] = {7, 8};
  INIT_TIRS_SWITCHES(1, 1, 3, 0, pair, 1, 3, 46, 5, 6);
  // This has to follow the start-up call, which would put the log unit back to 0.
  SET_TIRS_SWITCH(kLogUnit, 4);
  const struct {
    Switch name;
    int32_t number;
    int32_t value;
  } table[] = {{kWait, 1, 1},          {kDisplay, 2, 1},           {kFileSwitch, 3, 3},
               {kResultSwitch, 4, 0},  {kCallerMessageUnit, 5, 7}, {kCallerSpare, 6, 8},
               {kBatch, 7, 1},         {kMacroLevel, 8, 0},        {kHighestMacroLevel, 9, 3},
               {kFirstMacroUnit, 10, 46}, {kReplaying, 11, 0},     {kRecording, 12, 0},
               {kTerminalIn, 13, 5},   {kTerminalOut, 14, 6},      {kRangeCheck, 15, 1},
               {kIdentWords, 16, 5},   {kForcedBatch, 17, 0},      {kMessageFileUnit, 18, 49},
               {kMessageFileState, 19, 0}, {kLogUnit, 20, 4}};
  for (const auto& t : table) {
    EXPECT_EQ(static_cast<int32_t>(t.name), t.number);
    EXPECT_EQ(GET_TIRS_SWITCH(t.name), t.value) << "switch " << t.number;
  }
  // The one write that bypasses the rules: "@ BATCH" under forced batch.
  SET_TIRS_SWITCH(kForcedBatch, 1);
  // SET_TIRS_SWITCH would leave switch 7 at 1 here. Only the batch level drops to 0; forced batch
  // itself stays on.
  set_batch_despite_forced_batch(kInteractive);
  EXPECT_EQ(GET_TIRS_SWITCH(kBatch), kInteractive);
  EXPECT_TRUE(forced_batch());
}

TEST(Switches, ForcedBatchLocksTheBatchSwitch) {
  ScopedRuntime r;
  start_up();
  // The 5 is stored as 1 and also raises switch 7 from 0 to 1, so the later write of 0 there has
  // no effect.
  SET_TIRS_SWITCH(tirs::kForcedBatch, 5);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kForcedBatch), 1);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kBatch), 1);
  SET_TIRS_SWITCH(tirs::kBatch, 0);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kBatch), 1);
  // The -2 is stored as 0, which releases the lock without restoring the earlier batch level.
  SET_TIRS_SWITCH(tirs::kForcedBatch, -2);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kForcedBatch), 0);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kBatch), 1);  // left as it was
  SET_TIRS_SWITCH(tirs::kBatch, 0);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kBatch), 0);
}

TEST(Switches, MessageUnitIsFixedWhileAMessageFileIsSet) {
  ScopedRuntime r;
  start_up();
  // State 2 freezes switch 18 at its start-up unit 49; going back to state 0 lets the same write
  // of 70 through.
  SET_TIRS_SWITCH(tirs::kMessageFileState, 2);
  SET_TIRS_SWITCH(tirs::kMessageFileUnit, 70);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileUnit), 49);
  SET_TIRS_SWITCH(tirs::kMessageFileState, 0);
  SET_TIRS_SWITCH(tirs::kMessageFileUnit, 70);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kMessageFileUnit), 70);
  SET_TIRS_SWITCH(0, 9);
  SET_TIRS_SWITCH(21, 9);  // outside the table: nothing
}

TEST(WritePromptLine, PromptKeepsTheCursorBehindOneBlank) {
  ScopedRuntime r;
  start_up();
  WRITE_PROMPT_LINE("$", 6, "Question ?     ");
  WRITE_PROMPT_LINE(" ", 6, std::string(132, ' '));
  // Trailing NULs are dropped like blanks, so these five characters come out as "ab" and a line
  // end.
  const char nul_text[] = {'a', 'b', '\0', '\0', ' '};
  WRITE_PROMPT_LINE(" ", 6, FCStr(nul_text, 5));
  WRITE_PROMPT_LINE("CLEAR", 6, "not shown");
  EXPECT_EQ(r->captured(), "Question ? "  // prompt, cursor behind one blank
                           " \n"         // 132 blanks: one blank
                           "ab\n");
}

TEST(WritePromptLine, MacroUnitGetsWholeLinesAndForcedBatchSilencesTheTerminal) {
  TempDir dir;
  ScopedRuntime r;
  start_up();
  // Unit 46 is not the terminal, so "$" does not hold the line open: the record is complete, keeps
  // its leading blank and loses the trailing ones.
  ASSERT_EQ(fio::open(46, "REC.MAC", fio::OpenSpec{}), 0);
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  WRITE_PROMPT_LINE("$", 46, " answer   ");
  WRITE_PROMPT_LINE("$", 6, "prompt");
  WRITE_PROMPT_LINE(" ", 5, "prompt");
  fio::close(46);
  EXPECT_EQ(r->captured(), "");
  EXPECT_EQ(testing::read_file(dir / "REC.MAC"), " answer\n");
}

TEST(Switches, IdentificationAndStop) {
  ScopedRuntime r;
  char name[6], title[100], version[8], b1[3], b2[3], date[17];
  TIRS_IDENT(name, title, version, b1, b2, date);
  EXPECT_EQ(std::string(name, 6), "TIRS  ");
  EXPECT_EQ(FCStr(title, 100).trimmed(), "Interactive input module");
  EXPECT_EQ(std::string(version, 7), "M1.1-03");
  EXPECT_EQ(std::string(b1, 3), "   ");
  EXPECT_EQ(std::string(date, 17), " 3-APR-1996 11:18");
  EXPECT_EQ(LARGEST_INTEGER(), 2147483647);
  try {
    STOP_PROGRAM();
    FAIL() << "no stop";
  } catch (const StopRequested& s) {
    EXPECT_EQ(s.status, process::kAbnormalStop);
    EXPECT_NE(s.status, 0);
  }
}

// The hook is a plain function without state of its own, so it counts here, and each way resets
// the count.
int stop_hook_calls = 0;
void count_stop_hook() { ++stop_hook_calls; }

TEST(Switches, AbnormalStopsTakeTheSingleStopPath) {
  // STOP_PROGRAM and the 21st end of file of the line reader run the stop hooks (resign from
  // the federation, flush every unit) and end with a non-zero status.
  TempDir dir;
  for (int way = 0; way < 2; ++way) {
    ScopedRuntime r("");
    stop_hook_calls = 0;
    r->add_stop_hook(&count_stop_hook);
    // Unit 30 stays open until the file has been compared, so the text found there was flushed by
    // the stop and not by a close.
    ASSERT_EQ(fio::open(30, "unflushed.txt", fio::OpenSpec{}), 0);
    ASSERT_EQ(fio::write_record(30, "kept"), 0);
    int status = 0;
    try {
      if (way == 0) {
        STOP_PROGRAM();
      } else {
        char line[4];
        int32_t st = 0;
        // With empty input the first 20 reads return the end-of-file status and the 21st stops the
        // program, since the count must exceed 20.
        for (int i = 0; i < 21; ++i) TIRSRL(5, FStr(line, 4), st);
      }
    } catch (const StopRequested& s) {
      status = s.status;
    }
    EXPECT_NE(status, 0) << way;
    EXPECT_EQ(stop_hook_calls, 1) << way;
    EXPECT_EQ(testing::read_file(dir / "unflushed.txt"), "kept\n") << way;
    fio::close(30);
  }
}

}  // namespace
}  // namespace vork
