// Replays a committed fuzz corpus (fuzz/corpus/<target>/) through its entry function in the
// normal test run, so that every input once found interesting stays covered. Each file must
// pass (the entry returns 0 and no check of the entry fails); an empty corpus is a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/testing/testing.h"

namespace vork::fuzz {

inline void replay_corpus(const std::string& target, int (*entry)(const uint8_t*, std::size_t)) {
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

}  // namespace vork::fuzz
