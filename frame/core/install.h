// The installation parameter table: unit numbers of the terminal and of every file kind,
// characters per word, words per element and number-representation limits, the same in
// every program so that a file kind always lives on the same unit.
#pragma once

#include <cstdint>

namespace vork {

// Entry 1..86 of the table; 0 for any other index.
int32_t GET_INSTALL_PARAM(int32_t index);

}  // namespace vork
