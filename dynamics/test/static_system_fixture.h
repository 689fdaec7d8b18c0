// A system description file read by the system reader into a work space (as the reading
// benchmarks read: in batch, the print file on unit 4), in a fresh runtime and working
// directory, with the working arrays of the static analyses defined as the body motion, the
// force sums and the analyses read them (the state arrays in double precision). The static
// program's preparation is left to the test (EQUILI, CALCFOR or prepare_static_analysis).
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/sysfil_read.h"
#include "dynamics/body_state.h"
#include "dynamics/mass_model.h"
#include "dynamics/test/static_working_arrays.h"
#include "frame/defaults.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/workspace.h"

namespace vork::testing {

inline constexpr int32_t kPrintUnit = 4;

// A system description file of the bundled example (the barge, or one of its variants).
inline std::string example_system_file(const char* name = "sys-DEMO.dat") {
  // The source tree is named by the build (compiler paths may be relative to it).
  const std::filesystem::path root = VORK_SOURCE_ROOT;
  return read_file(root / "examples" / "moored-barge" / name);
}

class StaticSystem {
 public:
  // working_arrays false: only the reader's arrays (a test defines the working arrays).
  explicit StaticSystem(const std::string& file, bool batch = true, std::string input = {},
                        int32_t words = 3000000, bool working_arrays = true)
      : runtime_(std::move(input)), block_(words), ipdms_(1000, 0) {
    run_batch_flags().BatchModeFlag = batch;
    write_file(dir_ / "sys-DEMO.dat", file);
    ierr_ = bench::read_system_file("DEMO", ws(), words, ipdms(), dir_ / "print.lis");
    if (ierr_ == 0 && working_arrays) define_static_working_arrays(ws(), ipdms(), ierr_);
  }

  int32_t ierr() const { return ierr_; }
  int32_t* ws() { return block_.data(); }
  int32_t* ipdms() { return ipdms_.data(); }
  int32_t* ints(int32_t n) { return &iw(ws(), ipdms_[n - 1]); }
  float* reals(int32_t n) { return &rw(ws(), ipdms_[n - 1]); }
  double* doubles(int32_t n) { return &dw(ws(), ipdms_[n - 1]); }
  KeyData<int32_t> key() { return KeyData<int32_t>(ints(kKeyArray)); }
  int32_t nbody() { return key()[kNbdy]; }
  BodyKeyRecord<int32_t> body(int32_t ib) {
    return BodyKeyRecord<int32_t>(ints(kIkbdy), key()[kNikbdy], ib);
  }
  // The print file so far (the unit stays open for what follows).
  std::string print() {
    fio::flush_all();
    return read_file(dir_ / "print.lis");
  }
  std::string terminal() {
    fio::flush_all();
    return runtime_->captured();
  }
  // Body ib's static position word j (1..6).
  float& position(int32_t ib, int32_t j) { return body_location(reals(kPosini), ib)[j - 1]; }

 private:
  ScopedRuntime runtime_;
  TempDir dir_;
  WorkspaceBlock block_;
  std::vector<int32_t> ipdms_;
  int32_t ierr_ = 0;
};

}  // namespace vork::testing
