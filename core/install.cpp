/*
 * Keeps the parameter values in one constant array and hands out an entry by its 1-based index,
 * with 0 for an index outside the table.
 */
#include "core/install.h"

namespace vork {

namespace {
constexpr int32_t kTable[kInstallParamCount] = {
    3,  4,  1,  32, 1,  1,  2,  4,  2,  4,  15, 2147483647, 38, 38, 128, 1,  28, 5,  6,  2,  10, 11,
    12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26, 27,         28, 29, 30,  31, 32, 33, 16, 17, 18, 19,
    41, 42, 43, 44, 45, 46, 3,  49, 50, 51, 52, 53,         54, 55, 56,  57, 63, 64, 65, 66, 67, 68,
    69, 75, 76, 77, 78, 79, 80, 81, 82, 83, 34, 35,         36, 37, 38,  39, 40, 58, 59, 60};
}  // namespace

int32_t GET_INSTALL_PARAM(int32_t index) {
  if (index < 1 || index > kInstallParamCount) return 0;
  // Entry 18, for example, is kTable[17], which is 5.
  return kTable[index - 1];
}

}  // namespace vork
