// Replays the committed corpus of the system description fuzz target through its entry, so that
// every input once found interesting stays covered by the normal test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#define VORK_FUZZ_SYSFIL
#include "fuzz/fuzz_entries.cpp"  // the entries, compiled into this test as into the targets
#include "platform/testing/testing.h"

namespace vork {
namespace {

TEST(FuzzCorpus, Sysfil) {
  const std::filesystem::path dir =
      std::filesystem::path(VORK_TEST_DATA) / ".." / ".." / ".." / "fuzz" / "corpus" / "sysfil";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string bytes = testing::read_file(e.path());
    SCOPED_TRACE(e.path().string());
    EXPECT_EQ(fuzz::sysfil(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace vork
