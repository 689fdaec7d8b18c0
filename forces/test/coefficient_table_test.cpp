// The table of the dynamic lines' coefficients in docs/dynamic-lines.md against the coefficient
// keys: every key of the code's table is a row of the page, with its default and its range, and
// every row of the page names one of the keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "forces/dynamic_mooring.h"
#include "frame/test/manual_pages.h"
#include "frame/test/reference_tables.h"

namespace vork {
namespace {

// A number as the page writes it: the shortest of "%g" (0.2, 10, 0).
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A page's number cell read back into "%g" ("1.0" is 1); the text as it is where it is none.
std::string page_number(const std::string& cell) {
  try {
    std::size_t used = 0;
    const double v = std::stod(cell, &used);
    return used == cell.size() ? number(v) : cell;
  } catch (const std::exception&) {
    return cell;
  }
}

TEST(CoefficientTable, ThePagesCoefficientsAreTheKeysWithTheirDefaultsAndRanges) {
  const std::string heading = "## Equations";
  testing::TableRows page, code;
  for (const std::vector<std::string>& row : testing::table_rows(
           testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "dynamic-lines.md"),
           heading)) {
    ASSERT_GE(row.size(), 3u);
    const std::vector<std::string> keys = testing::code_spans(row[0]);
    page.push_back({keys.empty() ? row[0] : keys[0], page_number(row[1]), row[2]});
  }
  const DynamicLineCoefficients defaults;
  for (const CoefficientKeyDef& k : kCoefficientKeys) {
    const std::string range = k.upper >= kNoUpperCoefficient
                                  ? number(k.lower) + " or more"
                                  : number(k.lower) + " to " + number(k.upper);
    code.push_back({std::string(kRunParKeys[k.key].name), number(defaults.*k.value), range});
  }
  testing::expect_same_rows(page, code, heading);
}

}  // namespace
}  // namespace vork
