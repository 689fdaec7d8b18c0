// Replays the committed corpus of the system description fuzz target through its entry, so that
// every input once found interesting stays covered by the normal test run.
#include <gtest/gtest.h>

#include "fuzz/corpus_replay.h"
#define VORK_FUZZ_SYSFIL
#include "fuzz/fuzz_entries.cpp"  // the entries, compiled into this test as into the targets

namespace vork::fuzz {
namespace {

TEST(FuzzCorpus, Sysfil) { replay_corpus("sysfil", sysfil); }

}  // namespace
}  // namespace vork::fuzz
