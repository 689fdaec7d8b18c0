// A check shared by the tests of the time-domain program: texts that must stand in a print file
// or a terminal output in a given order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vork::testing {

// `steps` in this order in `text`; the failing step is reported with the text after the last
// one found.
inline void expect_in_order(const std::string& text, const std::vector<std::string>& steps) {
  std::size_t at = 0;
  for (const std::string& step : steps) {
    const std::size_t found = text.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing: " << step << "\n---\n" << text.substr(at);
    at = found + step.size();
  }
}

}  // namespace vork::testing
