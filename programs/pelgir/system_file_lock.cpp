#include "programs/pelgir/system_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/fio/system_reason.h"
#include "platform/process/signals.h"

namespace vork::pelgir {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);  // between two tries of a held lock

// The lock of `fd` without a wait: 1 taken, 0 held by another, -1 failed (errno).
int try_lock(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
  return errno == EWOULDBLOCK ? 0 : -1;
}

}  // namespace

SystemFileLock::~SystemFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool SystemFileLock::take(const std::string& name, std::string& why,
                          const std::function<void()>& waiting) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  bool told = false;
  for (;;) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT) return why = fio::system_reason(errno), false;
      absent_ = true;
      return true;
    }
    const int got = try_lock(fd);
    if (got < 0) {
      why = fio::system_reason(errno);
      ::close(fd);
      return false;
    }
    if (got == 1) {
      // The inode locked must still be the file: a run that held it may have renamed its
      // version over it meanwhile.
      struct stat held {}, now {};
      if (::fstat(fd, &held) == 0 && ::stat(name.c_str(), &now) == 0 &&
          held.st_dev == now.st_dev && held.st_ino == now.st_ino) {
        fd_ = fd;
        absent_ = false;
        return true;
      }
      ::close(fd);
      continue;
    }
    ::close(fd);
    if (!told) {
      told = true;
      waiting();
    }
    if (std::chrono::steady_clock::now() >= until) {
      why = "ANOTHER RUN UPDATES IT AND DID NOT FINISH WITHIN " + std::to_string(kWaitSeconds) +
            " S";
      return false;
    }
    process::stop_if_signalled();
    std::this_thread::sleep_for(kPoll);
  }
}

int SystemFileLock::lock_replacement(const std::string& temp) {
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (try_lock(fd) != 1) {
    const int e = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

void SystemFileLock::replaced(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  absent_ = false;
}

}  // namespace vork::pelgir
