/*
 * Gives a test its own surroundings through objects that change process-wide state in the
 * constructor and undo it in the destructor. The working directory, the file-size limit and the
 * current runtime belong to the whole process, so nested objects must end in reverse order.
 */
#include "platform/testing/testing.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vork::testing {

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
  previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit changes; the hard one stays, so the destructor may raise the soft one
  // again without privilege.
  previous_ = limit.rlim_cur;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(previous_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous_signal_);
}

std::tm fixed_time() {
  std::tm t{};
  t.tm_year = 2013 - 1900;
  // Months count from 0, so 4 is May.
  t.tm_mon = 4;
  t.tm_mday = 16;
  t.tm_hour = 11;
  t.tm_min = 51;
  t.tm_sec = 0;
  return t;
}

ScopedRuntime::ScopedRuntime(std::string input, bool terminal)
    : rt_(Runtime::scripted(std::move(input), terminal)) {
  rt_->fixed_time = fixed_time();
  rt_->fixed_cpu_seconds = 0.0;
  scope_ = std::make_unique<RuntimeScope>(*rt_);
}

ScopedRuntime::~ScopedRuntime() {
  // Module states (open units) are torn down while this runtime is still rt().
  rt_.reset();
  scope_.reset();
}

TempDir::TempDir() {
  previous_ = std::filesystem::current_path();
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("vork-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    // False means the name already exists, so another number is tried; other failures throw.
    if (std::filesystem::create_directory(candidate)) {
      dir_ = candidate;
      break;
    }
  }
  if (dir_.empty()) throw std::runtime_error("cannot create a temporary directory");
  std::filesystem::current_path(dir_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Leaves the directory before it is removed; the error codes keep the destructor from throwing.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(dir_, ec);
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened yields an empty string.
  s << f.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& content) {
  std::ofstream f(p, std::ios::binary);
  f << content;
}

}  // namespace vork::testing
