// Files that take their name only when whole. A result or an export is written under a
// temporary name beside its own, "<name>.part", and renamed to its name once it is complete and
// on the disk; no program reads a file of the temporary name. A stop of the run (a signal, a
// lost output) while such a file is being written removes it, and a failed write (a full disk,
// a file-size limit) removes it too: either way the file of the name, an earlier run's or
// export's, stays as it was, and no cut file ever stands under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fio/fio.h"

namespace vork::fio {

inline constexpr char kPartSuffix[] = ".part";
inline constexpr std::size_t kPartSuffixLength = sizeof(kPartSuffix) - 1;
// Whether `name` is such a temporary name (more than the suffix alone).
inline bool is_part_name(std::string_view name) {
  return name.size() > kPartSuffixLength && name.ends_with(kPartSuffix);
}

// The temporary of `name`: an earlier one left there is removed, and the run removes this one
// if it stops before finish_temporary. Returns "<name>.part".
std::string begin_temporary(const std::string& name);
// The temporary of `name` ends: with `keep` it is renamed to `name`; without `keep`, or when the
// rename fails (`reason` then says why), it is removed. True when `name` now holds it.
bool finish_temporary(const std::string& name, bool keep, std::string& reason);

// `unit` opened on the temporary of `name` (begin_temporary), created anew whatever the status of
// `spec`; the open's status.
int32_t open_temporary(int32_t unit, const std::string& name, OpenSpec spec);
// The unit of open_temporary closed: with `keep` flushed, and when every write of it reached the
// file, renamed to the name it was opened for; otherwise removed. True when the name now holds
// the whole file; else `reason` is the system's reason of the failed write or rename.
bool close_temporary(int32_t unit, bool keep, std::string& reason);

}  // namespace vork::fio
