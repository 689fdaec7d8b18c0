// The run-parameter keys the manual names are the reader's: the key table of docs/ruvota.md
// holds every key of the reader's table once, with its type, and every "key = value" line of a
// code block in the README or docs/, and of the bundled run-parameter files, names a key the
// reader knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "forces/module/force_module.h"
#include "frame/test/manual_pages.h"
#include "programs/ruvota/analysis_parameters.h"
#include "programs/ruvota/integrators.h"
#include "programs/ruvota/run_parameter_file.h"

namespace vork {
namespace {

const std::filesystem::path kRoot(VORK_SOURCE_ROOT);

// The type column of the page for a type of the table.
std::string type_text(RunParType t) {
  switch (t) {
    case RunParType::kInt: return "I";
    case RunParType::kReal: return "R";
    case RunParType::kIntList: return "I-list";
    case RunParType::kIntAll: return "I-all";
    case RunParType::kRealAll: return "R-all";
    case RunParType::kText: return "T";
  }
  return "?";
}

// The key of a line "key = value", or "" for any other line.
std::string key_of(const std::string& line) {
  const std::size_t eq = line.find(" = ");
  if (eq == std::string::npos || line.empty() || line[0] == ';') return "";
  const std::string key = line.substr(0, eq);
  return key.find_first_of(" `|") == std::string::npos ? key : "";
}

TEST(ManualKeys, TheKeyTableIsTheReaders) {
  const std::string page = testing::manual_text(kRoot / "docs" / "ruvota.md");
  const std::vector<std::string> keys = testing::table_first_cells(page, "## Run-parameter keys");
  EXPECT_EQ(keys.size(), kRunParKeys.size());
  std::map<std::string, std::string> type_on_page;
  for (const std::string& l : testing::manual_lines(page)) {
    if (l.rfind("| `", 0) != 0) continue;
    const std::size_t a = l.find('|', 1), b = l.find('|', a + 1);
    std::string t = l.substr(a + 1, b - a - 1);
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    type_on_page[l.substr(3, l.find('`', 3) - 3)] = t;
  }
  for (const std::string& k : keys) {
    SCOPED_TRACE(k);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 1);
    const RunParKeyDef* def = find_run_par_key(k);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(type_on_page[k], type_text(def->type));
  }
  for (const RunParKeyDef& def : kRunParKeys)
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::string(def.name)), keys.end())
        << "no row for " << def.name;
}

// The range column of the key table is the reader's: a key with fixed limits reads "lower to
// upper", and a number key whose row gives a range of two numbers has those limits. A text key's
// range is that of its items, checked where they are read.
TEST(ManualKeys, TheKeyTablesRangesAreTheReaders) {
  const std::string page = testing::manual_text(kRoot / "docs" / "ruvota.md");
  const auto number = [](double v) {
    std::ostringstream o;
    o << std::setprecision(15) << v;
    return o.str();
  };
  std::size_t limited = 0;
  for (const std::vector<std::string>& cells : testing::table_rows(page, "## Run-parameter keys")) {
    ASSERT_GE(cells.size(), 3u);
    const std::size_t a = cells[0].find('`');
    if (a == std::string::npos) continue;
    const std::string key = cells[0].substr(a + 1, cells[0].find('`', a + 1) - a - 1);
    SCOPED_TRACE(key);
    const RunParKeyDef* def = find_run_par_key(key);
    ASSERT_NE(def, nullptr);
    const std::string& range = cells[2];
    if (def->limited) {
      EXPECT_EQ(range, number(def->lower) + " to " + number(def->upper));
      ++limited;
      continue;
    }
    double lower = 0, upper = 0;
    int used = 0;
    const bool two_numbers =
        std::sscanf(range.c_str(), "%lf to %lf%n", &lower, &upper, &used) == 2 &&
        used == static_cast<int>(range.size());
    EXPECT_FALSE(two_numbers && def->type != RunParType::kText)
        << "the page gives " << range << ", the reader no limits";
  }
  EXPECT_EQ(limited, static_cast<std::size_t>(std::count_if(
                         kRunParKeys.begin(), kRunParKeys.end(),
                         [](const RunParKeyDef& d) { return d.limited; })));
}

TEST(ManualKeys, ExampleLinesNameKnownKeys) {
  std::size_t lines = 0;
  for (const auto& p : testing::manual_pages(kRoot)) {
    for (const std::string& l : testing::code_block_lines(testing::manual_text(p))) {
      const std::string key = key_of(l);
      if (key.empty()) continue;
      EXPECT_NE(find_run_par_key(key), nullptr) << p << ": " << l;
      ++lines;
    }
  }
  EXPECT_GE(lines, 3u);
  for (const auto& e : std::filesystem::recursive_directory_iterator(kRoot / "examples")) {
    if (e.path().extension() != ".runpar") continue;
    for (const std::string& l : testing::manual_lines(testing::manual_text(e.path()))) {
      const std::string key = key_of(l);
      if (key.empty()) continue;
      EXPECT_NE(find_run_par_key(key), nullptr) << e.path() << ": " << l;
    }
  }
}

// The table of wave methods names each value of `wave_method` once, in order, by the text of
// the dialogue's menu.
TEST(ManualKeys, TheWaveMethodTableIsTheMenus) {
  const std::string page = testing::manual_text(kRoot / "docs" / "ruvota.md");
  const auto rows = testing::table_rows(page, "## Which wave method");
  ASSERT_EQ(rows.size(), std::size(kWaveMethodOptions));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_GE(rows[i].size(), 2u);
    EXPECT_EQ(rows[i][0], std::to_string(i + 1));
    EXPECT_EQ(rows[i][1], kWaveMethodOptions[i]);
  }
  const RunParKeyDef* key = find_run_par_key("wave_method");
  ASSERT_NE(key, nullptr);
}

// The table of integrators gives each value of `integration_method` of the step's methods, by
// its name, in the order of the codes.
TEST(ManualKeys, TheIntegratorTableIsTheStepsMethods) {
  const std::string page = testing::manual_text(kRoot / "docs" / "ruvota.md");
  const auto rows = testing::table_rows(page, "## The integrators and the time step");
  struct Method {
    IntegrationMethod code;
    const char* name;
  };
  const Method methods[] = {{kEulerMethod, "Euler"},
                            {kRungeKuttaMethod, "Runge-Kutta"},
                            {kNewmarkMethod, "Newmark"}};
  ASSERT_EQ(rows.size(), std::size(methods));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_GE(rows[i].size(), 4u);
    EXPECT_NE(rows[i][0].find(methods[i].name), std::string::npos) << rows[i][0];
    EXPECT_EQ(rows[i][1], std::to_string(methods[i].code));
  }
  ASSERT_NE(find_run_par_key("integration_method"), nullptr);
}

// A storage key named in the running text or a table of a page (the response table of
// docs/zobane.md names the keys that store each kind) is a key of the reader.
TEST(ManualKeys, StorageKeysNamedInThePagesAreTheReaders) {
  std::size_t named = 0;
  for (const auto& p : testing::manual_pages(kRoot))
    for (const std::string& span : testing::code_spans(testing::manual_text(p))) {
      if (span.rfind("store_", 0) != 0 || span.find_first_of(" =") != std::string::npos) continue;
      EXPECT_NE(find_run_par_key(span), nullptr) << p << ": " << span;
      ++named;
    }
  EXPECT_GE(named, 20u);
}

}  // namespace
}  // namespace vork
