// Test support for the curve plot: the graphics kit's recorded calls as texts, and the numbers
// of one of them.
#pragma once

#include <string>
#include <vector>

#include "platform/gpgs/gpgs.h"

namespace vork::testing {

// Every call the kit recorded, formatted ("op a1 a2 ... 'text'").
inline std::vector<std::string> calls() {
  std::vector<std::string> out;
  for (const auto& c : gpgs::recorded_calls()) out.push_back(gpgs::format_call(c));
  return out;
}

// The numbers of a recorded call, up to its text.
inline std::vector<float> numbers(const std::string& call) {
  std::vector<float> out;
  std::size_t pos = call.find(' ');
  while (pos != std::string::npos && pos + 1 < call.size() && call[pos + 1] != '\'') {
    out.push_back(std::stof(call.substr(pos + 1)));
    pos = call.find(' ', pos + 1);
  }
  return out;
}

}  // namespace vork::testing
