// Replays the committed corpora of the fuzz targets through their entry functions, so that every
// input once found interesting stays covered by the normal test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_entries.cpp"  // the entries, compiled into this test as into the targets
#include "platform/testing/testing.h"

namespace vork {
namespace {

void replay(const std::string& target, int (*entry)(const uint8_t*, std::size_t)) {
  const std::filesystem::path dir =
      std::filesystem::path(VORK_TEST_DATA) / ".." / ".." / ".." / "fuzz" / "corpus" / target;
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string bytes = testing::read_file(e.path());
    SCOPED_TRACE(e.path().string());
    EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(FuzzCorpus, CardReader) { replay("card_reader", fuzz::card_reader); }
TEST(FuzzCorpus, LoadMcm) { replay("load_mcm", fuzz::load_mcm); }
TEST(FuzzCorpus, NsLoad) { replay("ns_load", fuzz::ns_load); }
TEST(FuzzCorpus, PlotFile) { replay("plot_file", fuzz::plot_file); }

}  // namespace
}  // namespace vork
