// Test support: a scripted runtime per test and a temporary working directory.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/process/runtime.h"

namespace vork::testing {

// A fresh runtime for one test: scripted standard input, captured standard output, a fixed
// clock (16-MAY-2013 11:51:00), fixed CPU time 0 and a stop path that throws StopRequested.
// It is rt() while the object lives.
class ScopedRuntime {
 public:
  explicit ScopedRuntime(std::string input = {}, bool terminal = false);
  ~ScopedRuntime();
  Runtime& operator*() { return *rt_; }
  Runtime* operator->() { return rt_.get(); }
  Runtime& get() { return *rt_; }

 private:
  std::unique_ptr<Runtime> rt_;
  std::unique_ptr<RuntimeScope> scope_;
};

// A new empty directory that becomes the working directory while the object lives, and is
// removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return dir_; }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

// While it lives, files of the process may grow to `bytes` only: a write beyond fails (EFBIG)
// instead of stopping the process, as on a disk that is full.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long long previous_ = 0;
  void (*previous_signal_)(int) = nullptr;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& content);
// The file under the test's data folder (test/data of the folder under test).
inline std::filesystem::path data_path(const std::string& name) {
#ifdef VORK_TEST_DATA
  return std::filesystem::path(VORK_TEST_DATA) / name;
#else
  return name;
#endif
}
std::tm fixed_time();

}  // namespace vork::testing
