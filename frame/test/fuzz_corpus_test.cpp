// Replays the committed corpora of the fuzz targets through their entry functions, so that every
// input once found interesting stays covered by the normal test run.
#include <gtest/gtest.h>

#include "fuzz/corpus_replay.h"
#include "fuzz/fuzz_entries.cpp"  // the entries, compiled into this test as into the targets

namespace vork::fuzz {
namespace {

TEST(FuzzCorpus, CardReader) { replay_corpus("card_reader", card_reader); }
TEST(FuzzCorpus, LoadMcm) { replay_corpus("load_mcm", load_mcm); }
TEST(FuzzCorpus, TimeSeriesFile) { replay_corpus("time_series_file", time_series_file); }
TEST(FuzzCorpus, NsLoad) { replay_corpus("ns_load", ns_load); }
TEST(FuzzCorpus, PlotFile) { replay_corpus("plot_file", plot_file); }

}  // namespace
}  // namespace vork::fuzz
