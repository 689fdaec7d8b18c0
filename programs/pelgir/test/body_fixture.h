// Test support: a body held in memory on a fresh work space and data base, in a scripted runtime
// (answers on standard input) and a temporary working directory, with the print file on unit 4.
#pragma once

#include <cstdint>
#include <string>

#include "frame/program_frame.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/pelgir/body_data.h"
#include "qob/workspace.h"

namespace vork::pelgir::testing {

class BodyFixture {
 public:
  static constexpr int32_t kWords = 400000;

  explicit BodyFixture(std::string input = {}) : rt_(std::move(input)), block_(kWords) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(4, "print.lis", spec);
    run_.lpu = 4;
    s.iwa = block_.data();
    s.rwa = reinterpret_cast<float*>(block_.data());
    s.run = &run_;
    const int32_t date[6] = {2013, 5, 16, 11, 51, 0};
    int32_t label = 0, ierr = 0;
    open_body_store(s, kWords, date, label, ierr);
    s.define(kKbody, 320, "TEST", 1, ierr);
    s.define(kKstat, 70, "TEST", 1, ierr);
  }

  // Array n defined with the values given.
  float* reals(int32_t n, std::initializer_list<float> values, int32_t size = 0) {
    int32_t ierr = 0;
    s.define(n, std::max<int32_t>(size, static_cast<int32_t>(values.size())), "TEST", 1, ierr);
    std::copy(values.begin(), values.end(), s.reals(n));
    return s.reals(n);
  }
  int32_t* ints(int32_t n, std::initializer_list<int32_t> values, int32_t size = 0) {
    int32_t ierr = 0;
    s.define(n, std::max<int32_t>(size, static_cast<int32_t>(values.size())), "TEST", 1, ierr);
    std::copy(values.begin(), values.end(), s.ints(n));
    return s.ints(n);
  }

  std::string print() {
    fio::flush(4);
    return vork::testing::read_file(dir_ / "print.lis");
  }
  std::string terminal() { return rt_->captured(); }

  Session s;

 private:
  vork::testing::TempDir dir_;
  vork::testing::ScopedRuntime rt_;
  WorkspaceBlock block_;
  ProgramRun run_;
};

}  // namespace vork::pelgir::testing
