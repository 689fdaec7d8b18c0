// The table "What the statics take for each force" of docs/keplan.md against the rows of the
// print file's table of static forces: every row the program prints for a body is named by a
// force of the page, and every row the page names is one the program prints, so that a force
// kind added to the print (or a page row naming a row that is not there) fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frame/test/manual_pages.h"
#include "frame/test/reference_tables.h"
#include "programs/keplan/static_condition_print.h"

namespace vork {
namespace {

TEST(StaticsTable, ThePagesForcesNameEveryRowOfTheStaticForcePrint) {
  const std::string heading = "## What the statics take for each force";
  const testing::TableRows rows = testing::table_rows(
      testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "keplan.md"),
      heading);
  // A row may stand for several forces (the small bodies' current force is in "Current").
  const std::vector<std::string> spans = testing::column_code_spans(rows, 1);
  const std::set<std::string> named(spans.begin(), spans.end());
  std::vector<std::string> code;
  for (const BodyForceRow& r : kBodyForceRows) code.emplace_back(r.label);
  testing::expect_same_names({named.begin(), named.end()}, code, heading, false);
}

}  // namespace
}  // namespace vork
