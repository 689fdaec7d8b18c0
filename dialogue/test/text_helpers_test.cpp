/*
 * Pins down how the text helpers split, squeeze and search fixed-length texts, and when the line
 * reader gives up. Some helpers write in place, so the cases also look at the characters around
 * the result. The reader keeps its failure counts in the runtime, so its tests start from a new
 * ScopedRuntime and repeat reads to land just below or just past the limit of 20.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "platform/process/process.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;

// Runs SPLIT_ITEMS over buffers filled with "#", which would show in a result if an opened item
// were not blanked first. The items are views into bufs, so bufs must not be resized while they
// are in use.
std::vector<std::string> split(const std::string& text, int32_t maxitems = 4, int w = 5) {
  std::vector<std::string> bufs(static_cast<std::size_t>(maxitems), std::string(w, '#'));
  std::vector<FStr> items;
  for (auto& b : bufs) items.emplace_back(b);
  int32_t n = static_cast<int32_t>(text.size()), ni = -1;
  SPLIT_ITEMS(text, n, items.data(), ni, maxitems);
  std::vector<std::string> out;
  for (int32_t i = 0; i < ni; ++i) out.push_back(std::string(FCStr(bufs[i]).trimmed()));
  return out;
}

TEST(SplitItems, BlanksAndCommasSeparate) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split("1,,3"), (V{"1", "", "3"}));
  // The blank has already ended the item, so this comma only separates; a comma opens an empty
  // item at the start or after another comma.
  EXPECT_EQ(split("1 , 3"), (V{"1", "3"}));
  EXPECT_EQ(split(",5"), (V{"", "5"}));
  EXPECT_EQ(split("1,"), (V{"1"}));
  EXPECT_EQ(split("  ,  , 2"), (V{"", "", "2"}));
  EXPECT_EQ(split("abcdefgh x"), (V{"abcde", "x"}));  // cut at the item width
  // The fifth and sixth items are neither stored nor counted.
  EXPECT_EQ(split("a b c d e f"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(split("   "), V{});
}

TEST(SplitItems, OnlyTheFirstSlotIsBlankedAndSlotsBeyondKeepContent) {
  std::string b1(3, '#'), b2(3, '#');
  FStr items[2] = {b1, b2};
  int32_t n = 0, ni = 9;
  // The first slot is blanked before the scan, even with n 0.
  SPLIT_ITEMS("", n, items, ni, 2);
  EXPECT_EQ(ni, 0);
  EXPECT_EQ(b1, "   ");
  EXPECT_EQ(b2, "###");
}

TEST(SqueezeBlanks, DropsLeadingBlanksAndRuns) {
  // Only the first 9 characters take part: they shrink to "a b", six blanks fill the gap, and the
  // "xxx" behind them stays.
  char t[12] = {' ', ' ', 'a', ' ', ' ', ' ', 'b', ' ', ' ', 'x', 'x', 'x'};
  int32_t n = 9, nout = -1;
  SQUEEZE_BLANKS(FStr(t, 12), n, nout);
  EXPECT_EQ(nout, 3);
  EXPECT_EQ(std::string(t, 12), "a b      xxx");
  char blank[4] = {' ', ' ', ' ', ' '};
  n = 40;  // capped at the declared length
  SQUEEZE_BLANKS(FStr(blank, 4), n, nout);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(nout, 0);
}

TEST(TextHelpers, FindCharacterAndLastNonblank) {
  int32_t f = -1, x = -1;
  FIND_CHARACTER("a'b'c", 5, "'", f, x);
  EXPECT_EQ(f, 2);
  EXPECT_EQ(x, 4);
  FIND_CHARACTER("a'b", 3, "'", f, x);
  EXPECT_EQ(f, 2);
  EXPECT_EQ(x, 0);
  FIND_CHARACTER("ab'", 3, "'", f, x);
  EXPECT_EQ(f, 3);
  EXPECT_EQ(x, 0);
  FIND_CHARACTER("a'b'c", 3, "'", f, x);  // only text(1:n) is searched
  EXPECT_EQ(x, 0);
  EXPECT_EQ(LAST_NONBLANK("      ", 6), 0);
  EXPECT_EQ(LAST_NONBLANK("ab        ", 10), 2);
  EXPECT_EQ(LAST_NONBLANK("abc", 2), 2);
}

TEST(LineReader, ReadsLinesCutAndPadded) {
  ScopedRuntime r("first line\nsecond\n");
  char line[5];
  int32_t st = -9;
  TIRSRL(5, FStr(line, 5), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(line, 5), "first");
  // The rest of a cut line is lost: this read starts at the second record.
  TIRSRL(5, FStr(line, 5), st);
  EXPECT_EQ(std::string(line, 5), "secon");
  TIRSRL(5, FStr(line, 5), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(std::string(line, 5), "     ");
}

TEST(LineReader, TheTwentyFirstEndOfFileInARowStops) {
  ScopedRuntime r("");
  char line[8];
  int32_t st = 0;
  for (int i = 0; i < 20; ++i) {
    TIRSRL(5, FStr(line, 8), st);
    ASSERT_EQ(st, 1);
  }
  EXPECT_EQ(r->captured(), "");
  try {
    TIRSRL(5, FStr(line, 8), st);
    FAIL() << "no stop";
  } catch (const StopRequested& s) {
    EXPECT_EQ(s.status, process::kAbnormalStop);
  }
  EXPECT_EQ(r->captured(), "\n\n     Program terminated by routine TIRSRL\n\n");
}

TEST(LineReader, ASuccessfulReadResetsTheCounter) {
  ScopedRuntime r("");
  char line[8];
  int32_t st = 0;
  for (int i = 0; i < 15; ++i) TIRSRL(5, FStr(line, 8), st);
  // One good read clears the 15 hits; without that, the sixth of the next 20 would stop the run.
  r->set_input("x\n");
  TIRSRL(5, FStr(line, 8), st);
  EXPECT_EQ(st, 0);
  for (int i = 0; i < 20; ++i) TIRSRL(5, FStr(line, 8), st);  // 20 more: no stop
  EXPECT_EQ(st, 1);
}

TEST(LineReader, AUnitThatFailsEveryReadEndsTheRunToo) {
  // A read error resets the end-of-file count; an input unit that fails every read must not
  // leave a prompt asking for ever.
  ScopedRuntime r("");
  char line[8];
  int32_t st = 0;
  for (int i = 0; i < 20; ++i) {
    // Errors have their own count with the same limit, and the status is minus the I/O error code.
    TIRSRL(77, FStr(line, 8), st);  // never connected
    ASSERT_LT(st, 0);
  }
  EXPECT_EQ(r->captured(), "");
  EXPECT_THROW(TIRSRL(77, FStr(line, 8), st), StopRequested);
  EXPECT_EQ(r->captured(), "\n\n     Program terminated by routine TIRSRL\n\n");
}

TEST(LineReader, ForcedBatchReadsNothing) {
  ScopedRuntime r("never read\n");
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  char line[6] = {'k', 'e', 'e', 'p', ' ', ' '};
  int32_t st = 7;
  // Forced batch returns before the buffer is blanked or a hit is counted, so 30 calls neither
  // stop the run nor change the text.
  for (int i = 0; i < 30; ++i) TIRSRL(5, FStr(line, 6), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(line, 6), "keep  ");
}

}  // namespace
}  // namespace vork
