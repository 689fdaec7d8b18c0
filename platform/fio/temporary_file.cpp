/*
 * Lets a file appear under its name only by renaming a finished part file. Opening lists the final
 * name in the runtime's state and sets a stop hook; closing strikes it off, then renames or
 * removes the part. Between the two, the unit's own file name carries the final name.
 */
#include "platform/fio/temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/fio/system_reason.h"
#include "platform/process/runtime.h"

namespace vork::fio {

namespace {

// The temporaries being written, by their final names.
struct Temporaries {
  std::vector<std::string> names;
};

// A stop of the run leaves none of them: the files of their names stay as they were.
void remove_at_stop() {
  Temporaries& t = rt().state<Temporaries>();
  for (const std::string& n : t.names) std::remove((n + kPartSuffix).c_str());
  t.names.clear();
}

void forget(const std::string& name) {
  std::vector<std::string>& n = rt().state<Temporaries>().names;
  n.erase(std::remove(n.begin(), n.end(), name), n.end());
}

}  // namespace

std::string begin_temporary(const std::string& name) {
  const std::string part = name + kPartSuffix;
  std::remove(part.c_str());
  std::vector<std::string>& n = rt().state<Temporaries>().names;
  if (std::find(n.begin(), n.end(), name) == n.end()) n.push_back(name);
  rt().add_stop_hook(&remove_at_stop);
  return part;
}

bool finish_temporary(const std::string& name, bool keep, std::string& reason) {
  const std::string part = name + kPartSuffix;
  // Struck off whatever the outcome, so a later stop no longer touches this part.
  forget(name);
  if (keep) {
    if (std::rename(part.c_str(), name.c_str()) == 0) return true;
    reason = system_reason(errno);
  }
  std::remove(part.c_str());
  return false;
}

int32_t open_temporary(int32_t unit, const std::string& name, OpenSpec spec) {
  spec.status = Status::Replace;
  const int32_t st = open(unit, begin_temporary(name), spec);
  // A failed open also takes the name off the list, so callers have nothing to finish.
  if (st != kOk) {
    std::string unused;
    finish_temporary(name, false, unused);
  }
  return st;
}

bool close_temporary(int32_t unit, bool keep, std::string& reason) {
  const std::string part = name_of(unit);
  // "a.lis.part" has 10 characters; dropping 5 gives "a.lis".
  const std::string name =
      is_part_name(part) ? part.substr(0, part.size() - kPartSuffixLength) : part;
  bool whole = keep && flush(unit) == kOk;
  reason = write_failure_reason(unit);
  // The close stands first in the chain, so it runs even when the flush failed or `keep` is false.
  whole = close(unit, true) == kOk && whole && reason.empty();
  if (keep && !whole && reason.empty()) reason = "the file could not be written out";
  // A unit on an ordinary name is just closed, with nothing renamed or removed here.
  if (!is_part_name(part)) return whole;
  return finish_temporary(name, whole, reason) && whole;
}

}  // namespace vork::fio
