// Test support: a print file on the print unit inside a fresh runtime and working directory.
#pragma once

#include <string>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork::testing {

// Opens "print.lis" on unit 4 (the print unit); contents() closes it and returns the file.
class PrintFile {
 public:
  explicit PrintFile(int32_t unit = 4) : unit_(unit) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(unit_, "print.lis", spec);
  }
  std::string contents() {
    fio::close(unit_);
    return read_file(dir_.path() / "print.lis");
  }
  int32_t unit() const { return unit_; }

 private:
  int32_t unit_;
  TempDir dir_;
};

}  // namespace vork::testing
