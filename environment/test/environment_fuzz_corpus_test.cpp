// Replays the committed corpus of the environment fuzz target (the current input file and the
// ASCII series readers on arbitrary bytes), so that every input once found interesting stays
// covered by the normal test run.
#include <gtest/gtest.h>

#include "fuzz/corpus_replay.h"
#define VORK_FUZZ_ENVIRONMENT
#include "fuzz/fuzz_entries.cpp"  // the entries, compiled into this test as into the target

namespace vork::fuzz {
namespace {

TEST(FuzzCorpus, Environment) { replay_corpus("environment", environment); }

}  // namespace
}  // namespace vork::fuzz
