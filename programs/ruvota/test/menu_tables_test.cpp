// The menus of the calculation parameters as docs/ruvota.md lists them: each option of the
// code's menu table, by the value of its run-parameter key and its text in the dialogue, is a
// row of the page's table, and each row of the page an option of the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "frame/test/manual_pages.h"
#include "frame/test/reference_tables.h"
#include "programs/ruvota/channel_selection.h"
#include "programs/ruvota/run_parameter_file.h"

namespace vork {
namespace {

struct MenuTable {
  const char* heading;  // the heading the page's table stands under
  const char* key;      // the run-parameter key whose values are the options' numbers
  std::vector<std::string> options;
};

TEST(MenuTables, ThePagesMenuTablesAreTheDialoguesMenus) {
  const std::string page = testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" /
                                                "ruvota.md");
  const MenuTable tables[] = {
      {"## The slow drift: drift table or QTF", "slow_drift_source",
       {std::begin(kSlowDriftOptions), std::end(kSlowDriftOptions)}},
      {"### The QTF force's frequency variation", "qtf_frequency_variation",
       {std::begin(kQtfVariationOptions), std::end(kQtfVariationOptions)}},
  };
  for (const MenuTable& t : tables) {
    SCOPED_TRACE(t.heading);
    EXPECT_NE(find_run_par_key(t.key), nullptr) << t.key;
    testing::TableRows code;
    for (std::size_t i = 0; i < t.options.size(); ++i)
      code.push_back({std::to_string(i + 1), t.options[i]});
    testing::expect_same_rows(testing::leading_cells(testing::table_rows(page, t.heading), 2), code,
                              t.heading);
  }
}

}  // namespace
}  // namespace vork
