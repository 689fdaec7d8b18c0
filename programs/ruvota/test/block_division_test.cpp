// The division of the simulation into blocks: the partition of NT steps, the pointer table of
// the time series file growing with the blocks, and the store too small for one time step.
#include "programs/ruvota/block_division.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/allocation.h"
#include "core/install.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

TEST(BlockDivision, PartitionOfTheSteps) {
  struct Case {
    int32_t nt;
    int64_t length;
    int32_t steps, blocks, last;
  };
  const std::vector<Case> cases = {
      {2048, 500, 500, 5, 48},   // four full blocks and a last one of 48 steps
      {2048, 512, 512, 4, 0},    // the blocks divide NT
      {2048, 2048, 2048, 1, 0},
      {2048, 90000, 2048, 1, 0}, // a block not below NT: one block of NT steps
      {7, 1, 1, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const BlockPartition p = partition_of(c.nt, c.length);
    EXPECT_TRUE(p.fits);
    EXPECT_EQ(p.block_steps, c.steps);
    EXPECT_EQ(p.blocks, c.blocks);
    EXPECT_EQ(p.last_block_steps, c.last);
    // The blocks cover NT exactly.
    EXPECT_EQ(int64_t{p.blocks - (p.last_block_steps > 0)} * p.block_steps + p.last_block_steps, c.nt);
  }
}

// One stored channel of one word per step: W words hold W div 1 steps, so n = ceil(NT / W)
// blocks, whose pointer table takes 2n + 2 words before the block length is formed.
TEST(BlockDivision, PointerTableComesOffTheFreeSpace) {
  const WordSizes w{1, 1, 2, 2};
  struct Case {
    int64_t free_words;
    int32_t nstore;
    bool fits;
    int32_t steps, blocks, last;
  };
  const std::vector<Case> cases = {
      {511, 1, true, 499, 5, 52},     // n = 5: 511 - 12 = 499 steps per block
      {512, 1, true, 502, 5, 40},     // n = 4: 512 - 10 = 502
      {100000, 10, true, 2048, 1, 0}, // 10000 steps fit: n = 1, 100000 - 40 = 99960 words
      {9, 10, false, 0, 0, 0},        // not one step of 10 channels
      {10, 10, false, 0, 0, 0},       // one step, but not with its pointer table
      {1000, 0, false, 0, 0, 0},      // no stored channel: nothing to divide by
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free_words);
    const BlockPartition p = divide_into_blocks(c.free_words, 2048, c.nstore, w);
    EXPECT_EQ(p.fits, c.fits);
    EXPECT_EQ(p.block_steps, c.steps);
    EXPECT_EQ(p.blocks, c.blocks);
    EXPECT_EQ(p.last_block_steps, c.last);
  }
  // The missing words are the least that give a partition: with them it fits, with one word
  // less it does not. A block of one step would need the pointer table of 2048 blocks,
  // (2 x 2048 + 2) x 10 words; the least store holds longer blocks and a shorter table.
  for (const int64_t free : {int64_t{0}, int64_t{9}, int64_t{10}, int64_t{500}}) {
    SCOPED_TRACE(free);
    const BlockPartition p = divide_into_blocks(free, 2048, 10, w);
    ASSERT_FALSE(p.fits);
    EXPECT_TRUE(divide_into_blocks(free + p.shortfall, 2048, 10, w).fits);
    EXPECT_FALSE(divide_into_blocks(free + p.shortfall - 1, 2048, 10, w).fits);
    EXPECT_LT(free + p.shortfall, 10 + (2 * 2048 + 2) * 10);
  }
}

class DefseqStore : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
    int32_t ierr = 0;
    DMSOPN(block_.data(), kWords, 30, 1, lpu_, ierr);
    ASSERT_EQ(ierr, 0);
    key_[kNbdy - 1] = 1;
    sim_[kNt - 1] = 2048;
    calc_[kNstore - 1] = 3;
  }
  std::string print() {
    fio::flush_all();
    return testing::read_file(dir_ / "print.lis");
  }
  int64_t free_words() const {
    return qob::free_words(block_.data());
  }
  static constexpr int32_t kWords = 20000;
  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  WorkspaceBlock block_{kWords};
  int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  std::vector<int32_t> key_ = std::vector<int32_t>(300, 0);
  std::vector<int32_t> body_ = std::vector<int32_t>(100, 0);
  std::vector<int32_t> sim_ = std::vector<int32_t>(kSimIntWords, 0);
  std::vector<int32_t> calc_ = std::vector<int32_t>(kCalcIntWords, 0);
};

// One body and no other system data: 8 integers, 116 reals and 123 doubles; the visualisation
// patch of 64 points adds 5 x 64^2 / 2 + 64^2 complex and 3 x 64^2 real words.
TEST_F(DefseqStore, ReservationOfTheRun) {
  const WordSizes w{1, 1, 2, 2};
  EXPECT_EQ(run_reservation_words(key_.data(), body_.data(), 100, 0, 0, 0, w), 8 + 116 + 2 * 123);
  EXPECT_EQ(run_reservation_words(key_.data(), body_.data(), 100, 4, 64, 0, w),
            370 + 2 * (10240 + 4096) + 3 * 4096);
  key_[kNcpl - 1] = 2;         // 11 reals per coupling
  body_[71 - 1] = 3;           // 10 reals per value of body-record word 71
  EXPECT_EQ(run_reservation_words(key_.data(), body_.data(), 100, 0, 0, 0, w), 370 + 21 + 30);
}

TEST_F(DefseqStore, BlocksFillWhatIsLeft) {
  const WordSizes w = installed_word_sizes();
  // The wave components take all but 4000 words: about a third of the 2048 steps fit.
  const int64_t wave =
      free_words() - run_reservation_words(key_.data(), body_.data(), 100, 0, 0, 0, w) - 4000;
  const int64_t left = 4000;
  int32_t ierr = 0;
  DEFSEQ(sim_.data(), calc_.data(), block_.data(), key_.data(), body_.data(), 100, wave, {}, lpu_,
         ierr);
  ASSERT_EQ(ierr, 0);
  const BlockPartition p = divide_into_blocks(left, 2048, 3, w);
  ASSERT_TRUE(p.fits);
  const CalcIntParams<int32_t> ci(calc_.data());
  EXPECT_EQ(ci.block_steps(), p.block_steps);
  EXPECT_EQ(ci.blocks(), p.blocks);
  EXPECT_EQ(ci.last_block_steps(), p.last_block_steps);
  // The buffers and the pointer table of the blocks fit in what is left.
  EXPECT_LE(int64_t{ci.block_steps()} * 3 * w.real + (2 * ci.blocks() + 2) * 3 * w.integer, left);
  EXPECT_GT(ci.blocks(), 1);
}

TEST_F(DefseqStore, SmallStoreIsRefusedWithThePresentAndRequiredSizes) {
  const int64_t f = free_words();
  // Reserve all but two words for the wave components: not one step of three channels.
  const WordSizes w = installed_word_sizes();
  const int64_t wave = f - run_reservation_words(key_.data(), body_.data(), 100, 0, 0, 0, w) - 2;
  int32_t ierr = 0;
  DEFSEQ(sim_.data(), calc_.data(), block_.data(), key_.data(), body_.data(), 100, wave, {}, lpu_,
         ierr);
  EXPECT_EQ(ierr, -1);
  char present[64], required[64];
  std::snprintf(present, sizeof present, "    Present size of working array =%10lld\n",
                static_cast<long long>(f));
  // Two words are free: the least free space of a partition of 2048 steps of three channels is
  // what is required beyond them, and VORK_MEM in megabytes of 250,000 words.
  const BlockPartition p = divide_into_blocks(2, 2048, 3, w);
  ASSERT_FALSE(p.fits);
  std::snprintf(required, sizeof required, "    Required minimum dimension    =%10lld\n",
                static_cast<long long>(f + p.shortfall));
  const int64_t total = qob::total_words(block_.data()) + p.shortfall;
  const std::string advice = "    set VORK_MEM to at least " +
                             std::to_string((total + 249999) / 250000) + " (megabytes)\n";
  const std::string text = print();
  EXPECT_NE(text.find(std::string("*** ERROR ***.  Working array too small.\n") + present +
                      required + advice),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("DEFSEQ"), std::string::npos);
  EXPECT_EQ(CalcIntParams<int32_t>(calc_.data()).blocks(), 0);
}

// Beside the blocks, the initialisation will hold 15,000 words and one per block step: the least
// free space is that of one block of all 2048 steps, 15,000 + 2048 words and the pointer table of
// the one block (2 x 3 words). DEFSEQ names it as the required minimum, accepts exactly that much
// free space and refuses one word less.
TEST_F(DefseqStore, InitialisationPeakMustFitBesideTheBlocksPointerTable) {
  const InitialisationWords peak = [](int32_t steps) { return 15000 + int64_t{steps}; };
  const int64_t least = 15000 + 2048 + 2 * 3;
  const auto division = [&](int64_t free) {
    // A filler array leaves `free` words.
    int32_t start = 0, ierr = 0;
    DEFAL1(block_.data(), 20, static_cast<int32_t>(free_words() - free), 1, start, 1, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(free_words(), free);
    DEFSEQ(sim_.data(), calc_.data(), block_.data(), key_.data(), body_.data(), 100, 0, peak,
           lpu_, ierr);
    DMS_RELEASE(block_.data(), 20);
    return ierr;
  };
  ASSERT_EQ(division(least - 1000), -1);
  char required[64];
  std::snprintf(required, sizeof required, "    Required minimum dimension    =%10lld\n",
                static_cast<long long>(least));
  EXPECT_NE(print().find(required), std::string::npos) << print();
  EXPECT_EQ(division(least - 1), -1);
  ASSERT_EQ(division(least), 0);
  const CalcIntParams<int32_t> ci(calc_.data());
  EXPECT_EQ(ci.block_steps(), 2048);
  EXPECT_EQ(ci.blocks(), 1);
}

}  // namespace
}  // namespace vork
