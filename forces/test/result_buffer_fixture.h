// A result-storage buffer of one simulation block for the force-kind tests: per (kind, body)
// the requested component numbers, and the cells of each requested column.
#pragma once

#include <cstdint>
#include <vector>

#include "forces/wave_forces.h"

namespace vork::testing {

class ResultBufferFixture {
 public:
  static constexpr int32_t kKinds = 30;

  ResultBufferFixture(int32_t rows, int32_t bodies = 2)
      : rows_(rows), bodies_(bodies), dir_(2 * kKinds * bodies, 0) {}

  // Requests components `codes` of kind `iresp` for body `ibdy` (one call per pair).
  void request(int32_t iresp, int32_t ibdy, const std::vector<int32_t>& codes) {
    int32_t* pair = &dir_[2 * (kKinds * (ibdy - 1) + (iresp - 1))];
    pair[0] = static_cast<int32_t>(codes.size());
    pair[1] = static_cast<int32_t>(codes_.size()) + 1;
    for (int32_t c : codes) codes_.push_back(c);
    cells_.assign(codes_.size() * rows_, 0.0f);
  }

  // The cell of component `code` of kind `iresp` for body `ibdy` at row `row` (1-based).
  float& at(int32_t iresp, int32_t ibdy, int32_t code, int32_t row) {
    const int32_t* pair = &dir_[2 * (kKinds * (ibdy - 1) + (iresp - 1))];
    for (int32_t j = 0; j < pair[0]; ++j) {
      if (codes_[pair[1] - 1 + j] == code) return cells_[(pair[1] - 1 + j) * rows_ + row - 1];
    }
    return missing_;
  }

  ResultBuffer view() {
    return ResultBuffer{rows_, dir_.data(), codes_.data(), kKinds, cells_.data()};
  }

 private:
  int32_t rows_, bodies_;
  std::vector<int32_t> dir_, codes_;
  std::vector<float> cells_;
  float missing_ = 0.0f;
};

}  // namespace vork::testing
