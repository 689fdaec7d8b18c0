// Helpers of the current-module tests: files in a scratch directory, reads through the card
// reader, captured print output and the current condition records of the system.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "environment/current.h"
#include "core/packing.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "platform/testing/testing.h"

namespace vork::current_test {

constexpr int32_t kUnit = 44;  // the unit of input and ASCII files
constexpr int32_t kOut = 6;    // the print unit of the tests: captured standard output

inline CurrentModel& model() { return rt().state<CurrentModel>(); }

// Writes `text` to `name` in the working directory and reads it as the current input file.
inline int32_t read_text(const std::string& name, const std::string& text) {
  testing::write_file(name, text);
  int32_t ierr = 12345;
  CURMOD_READ(kUnit, name, ierr);
  return ierr;
}

// What was written to the print unit so far.
inline std::string printed(testing::ScopedRuntime& r) {
  fio::flush_all();
  return r->captured();
}

inline std::vector<float> get(float x, float y, float z, float t, int32_t* status = nullptr) {
  std::vector<float> v{-7.0f, -7.0f, -7.0f};
  int32_t ierr = 0;
  GET_CURRENT(x, y, z, t, v[0], v[1], v[2], ierr);
  if (status != nullptr) *status = ierr;
  return v;
}

// A system's current conditions as the system reader lays them out: records of `words`
// integers in array 67 (word 5 levels, word 6 start of the level table in array 68, word 7
// file flag, words 8 on the packed file name of IKEY word 29 characters) and level tables of
// z, Ux, Uy (and the directions) in array 68. Array 67 starts at element 3 and array 68 at
// element 5 of the work space, so that the start indices matter.
struct ConditionSystem {
  static constexpr int32_t kWords = 40;
  static constexpr int32_t kNameChars = 120;
  std::vector<int32_t> iwa = std::vector<int32_t>(2000, -1);
  std::vector<float> rwa = std::vector<float>(2000, -1.0f);
  std::vector<int32_t> ipdms = std::vector<int32_t>(649, 0);
  std::vector<int32_t> ikey = std::vector<int32_t>(300, 0);
  int32_t next_level = 1;  // next free element of array 68

  ConditionSystem() {
    ipdms[67 - 1] = 3;
    ipdms[68 - 1] = 5;
    ikey[29 - 1] = kNameChars;
    ikey[41 - 1] = kWords;
  }
  int32_t* record(int32_t icurr) { return iwa.data() + (ipdms[66] - 1) + (icurr - 1) * kWords; }
  // Condition icurr from a current input file.
  void file_condition(int32_t icurr, const std::string& name) {
    int32_t* rec = record(icurr);
    rec[5 - 1] = 1;
    rec[6 - 1] = next_level;
    rec[7 - 1] = 1;
    PACK_TEXT_WORDS(name, rec + 7, kNameChars);
  }
  // Condition icurr from levels z with velocity components ux, uy (the reader has turned each
  // level's speed and direction into them; the fourth column holds the directions).
  void level_condition(int32_t icurr, const std::vector<float>& z, const std::vector<float>& ux,
                       const std::vector<float>& uy) {
    int32_t* rec = record(icurr);
    const int32_t n = static_cast<int32_t>(z.size());
    rec[5 - 1] = n;
    rec[6 - 1] = next_level;
    rec[7 - 1] = 0;
    float* t = rwa.data() + (ipdms[67] - 1) + (next_level - 1);
    for (int32_t i = 0; i < n; ++i) {
      t[i] = z[i];
      t[n + i] = ux[i];
      t[2 * n + i] = uy[i];
      t[3 * n + i] = std::atan2(uy[i], ux[i]);
    }
    next_level += 4 * n;
  }
  void inicm(int32_t icurr, int32_t& ierr) {
    INICM(iwa.data(), rwa.data(), ipdms.data(), ikey.data(), icurr, kOut, ierr);
  }
};

}  // namespace vork::current_test
