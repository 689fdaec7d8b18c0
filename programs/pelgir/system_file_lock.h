// One writer at a time on a system description file. An update (WRSYST: the groups of a body,
// each a complete rewrite renamed over the file) holds an exclusive lock (flock) on the file from
// the read that the update starts from to its last rename, so that a second run on the same file
// (another import started a moment later) neither reads a half-updated file nor renames its own
// version over the first run's: it waits, then reads the file as the first run left it.
//
// The lock sits on the file's inode, and every rename puts a new inode under the name: the
// replacement is locked before it is renamed over the file, and the lock of the old inode is
// dropped only then. A waiting run that gets the lock of an inode no longer under the name
// tries again on the new one.
//
// A file that does not exist yet cannot be locked: the update then makes it with a rename that
// never replaces a file, so that of two runs that both found none, the second is refused.
#pragma once

#include <functional>
#include <string>

namespace vork::pelgir {

class SystemFileLock {
 public:
  // How long a run waits for another run's update before it refuses [s].
  static constexpr int kWaitSeconds = 10;

  SystemFileLock() = default;
  ~SystemFileLock();
  SystemFileLock(const SystemFileLock&) = delete;
  SystemFileLock& operator=(const SystemFileLock&) = delete;

  // Takes the lock of the file `name`, waiting at most kWaitSeconds for another run; `waiting`
  // is called once when the wait begins. A stop signal in the wait ends the run. false with the
  // reason when the wait ran out or the file cannot be opened.
  bool take(const std::string& name, std::string& why, const std::function<void()>& waiting);
  // No file stood under the name when the lock was taken: the update makes it.
  bool absent() const { return absent_; }

  // Before `temp` is renamed over the file: its lock, -1 with errno set when it cannot be taken.
  static int lock_replacement(const std::string& temp);
  // After the rename of the replacement locked as `fd`: the lock moves to it.
  void replaced(int fd);

 private:
  int fd_ = -1;
  bool absent_ = false;
};

}  // namespace vork::pelgir
