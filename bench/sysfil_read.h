// The system reader as the reading benchmarks call it: the file sys-<sysid>.dat of the working
// directory read into a work space of `words` words, in batch mode, with the print file `print`
// on unit 4. The caller owns the runtime (a fresh scripted one per read) and the work space.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/fio/fio.h"
#include "sysfil/system_reader.h"

namespace vork::bench {

// Returns IERR of the read; ipdms (1000 entries) receives the start of every array.
inline int32_t read_system_file(std::string_view sysid, int32_t* w, int32_t words,
                                int32_t* ipdms, const std::filesystem::path& print,
                                int32_t print_level = 0) {
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  fio::open(4, print.string(), spec);
  const int32_t date[6] = {2013, 5, 16, 11, 51, 0};
  char short_name[23];
  int32_t module = 0, ierr = 0;
  REASYS(w, reinterpret_cast<float*>(w), reinterpret_cast<double*>(w), words, 1000, ipdms, date,
         sysid, "", 2, module, FStr(short_name, 23), print_level, 0, 1, 6, 0, nullptr, nullptr, 4,
         ierr);
  return ierr;
}

}  // namespace vork::bench
