// The shuffled congruential generator and the gamma function.
#include "core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

std::vector<float> draws(int32_t seed, int n, int32_t* final_seed = nullptr) {
  testing::ScopedRuntime r;  // a fresh run: the first draw initialises
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(RANDOM_SHUFFLED(seed));
  if (final_seed) *final_seed = seed;
  return v;
}

// The generator as written for seeds whose arithmetic stays in 32 bits.
std::vector<float> model(int32_t seed, int n) {
  int32_t table[97], y;
  seed = (150889 - seed) % 714025;
  for (int32_t& e : table) {
    seed = (1366 * seed + 150889) % 714025;
    e = seed;
  }
  seed = (1366 * seed + 150889) % 714025;
  y = seed;
  std::vector<float> v;
  for (int i = 0; i < n; ++i) {
    const int32_t j = (97 * y) / 714025;
    y = table[j];
    v.push_back(static_cast<float>(y) * 1.4005112e-6f);
    seed = (1366 * seed + 150889) % 714025;
    table[j] = seed;
  }
  return v;
}

TEST(Random, SequenceIsReproducibleAndMatchesTheGeneratorForInRangeSeeds) {
  for (int32_t seed : {-1, -714024, 0, 12345, 150889}) {
    int32_t after = 0;
    const std::vector<float> a = draws(seed, 300, &after);
    EXPECT_EQ(a, draws(seed, 300)) << seed;
    EXPECT_EQ(a, model(seed, 300)) << seed;
    EXPECT_GE(after, 0);
    EXPECT_LT(after, 714025);
  }
}

TEST(Random, LargeFirstSeedsStayInRangeAndAreReproducible) {
  for (int32_t seed : {150890, 714025, 1000000, 2147483647, -2147483647 - 1}) {
    int32_t after = -1;
    const std::vector<float> a = draws(seed, 5000, &after);
    EXPECT_EQ(a, draws(seed, 5000)) << seed;
    EXPECT_GE(after, 0);
    EXPECT_LT(after, 714025);
    double mean = 0.0;
    for (float u : a) {
      ASSERT_GE(u, 0.0f) << seed;
      ASSERT_LT(u, 1.0f) << seed;
      mean += u;
    }
    EXPECT_NEAR(mean / a.size(), 0.5, 0.02) << seed;
  }
  EXPECT_NE(draws(2147483647, 20), draws(150890, 20));
}

TEST(Random, LargeFirstSeedsActAsTheirNonNegativeRemainder) {
  // The seeding works with (150889 - seed) reduced to its non-negative remainder modulo
  // 714025, so a seed and any seed congruent to it give the same sequence. Each large seed is
  // paired with a congruent one for which the 32-bit generator itself stays in range:
  // 2147483647 = 3008 * 714025 - 303553, 150890 = 714025 - 563135,
  // 1000000 = 2 * 714025 - 428050, -2147483648 = -3007 * 714025 - 410473.
  struct Case {
    int32_t seed, congruent;
  };
  for (const Case c : {Case{2147483647, -303553}, Case{150890, -563135}, Case{1000000, -428050},
                       Case{714025, 0}, Case{-2147483647 - 1, -410473}}) {
    EXPECT_EQ(draws(c.seed, 300), model(c.congruent, 300)) << c.seed;
  }
  // The restart of RANDOM_UNIFORM negates the seed: at the first draw of a run -2147483648
  // reaches the generator as 2147483648 = 3008 * 714025 - 303552.
  testing::ScopedRuntime r;
  int32_t seed = -2147483647 - 1;
  const float u = RANDOM_UNIFORM(0.0f, 1.0f, 0, seed);
  EXPECT_EQ(seed, -2147483647 - 1);
  EXPECT_EQ(u, model(-303552, 1)[0]);
}

TEST(Random, UniformRestartLeavesTheSeedAndRepeats) {
  testing::ScopedRuntime r;
  int32_t seed = 4711;
  const float u1 = RANDOM_UNIFORM(-2.0f, 3.0f, 0, seed);
  EXPECT_EQ(seed, 4711);
  EXPECT_EQ(RANDOM_UNIFORM(-2.0f, 3.0f, 0, seed), u1);
  EXPECT_GE(u1, -2.0f);
  EXPECT_LT(u1, 3.0f);
  // Restart 0 with a positive seed is a restart from that seed: the same as a negated seed.
  int32_t neg = -4711;
  EXPECT_EQ(RANDOM_SHUFFLED(neg) * 5.0f - 2.0f, u1);
  // Restart 1 draws from and updates the caller's seed.
  int32_t s = 99;
  const float v = RANDOM_UNIFORM(0.0f, 1.0f, 1, s);
  EXPECT_NE(s, 99);
  EXPECT_GE(v, 0.0f);
  EXPECT_LT(v, 1.0f);
  // A caller's seed far outside the congruential range is brought into it on the next draw.
  int32_t big = 2147483647;
  RANDOM_UNIFORM(0.0f, 1.0f, 1, big);
  EXPECT_GE(big, 0);
  EXPECT_LT(big, 714025);
}

TEST(Gamma, ValuesOfTheApproximation) {
  struct Case {
    float x;
    double expect;
  };
  for (const Case c : {Case{3, 6}, Case{0, 1}, Case{0.5f, 0.886226925}, Case{-0.5f, 1.772453851},
                       Case{4.3f, std::tgamma(5.3)}, Case{-1.7f, std::tgamma(-0.7)}}) {
    EXPECT_NEAR(GAMMA_FUNCTION(c.x) / c.expect, 1.0, 3e-7 + 1e-6) << c.x;
  }
}

TEST(Gamma, NegativeWholeNumberStopsTheRun) {
  testing::ScopedRuntime r;
  EXPECT_THROW(GAMMA_FUNCTION(-2.0f), StopRequested);
  fio::flush_all();
  EXPECT_EQ(r->captured(),
            "\n\n\n     *** ATTEMPTED TO TAKE GAMMA FUNCTION OF -2.000000     ***\n");
}

}  // namespace
}  // namespace vork
