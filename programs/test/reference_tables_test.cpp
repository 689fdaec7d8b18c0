// Reference tables of the manual against the code's own tables, both ways (a row missing on
// either side fails and names the row): the default file names of docs/running.md against the
// name the file administration makes, the wind types of docs/system-file.md against the reader's
// types and their echo texts, and the case-table columns of docs/load-cases.md against those
// make_cases.py takes, with their ranges, units and the groups they edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/spectrum_codes.h"
#include "frame/test/manual_pages.h"
#include "frame/test/reference_tables.h"
#include "frame/test/run_program.h"

namespace vork {
namespace {

using testing::TableRows;

const std::filesystem::path kRoot(VORK_SOURCE_ROOT);

std::string page_text(const char* page) { return testing::manual_text(kRoot / "docs" / page); }

std::vector<std::string> deduplicated(const std::vector<std::string>& v) {
  const std::set<std::string> s(v.begin(), v.end());
  return {s.begin(), s.end()};
}

// The default names of the files the programs open under a default name: the system, initial
// condition, pregenerated data and time series files (the same for every program), each
// program's print file and the output program's plot file.
TEST(ReferenceTables, DefaultFileNamesAreThoseTheFileAdministrationMakes) {
  const std::string heading = "## Default file names";
  const auto name = [](int32_t module, int32_t kind) {
    return default_file_name(module, kind, FCStr("<sys>"), FCStr("<ini>"));
  };
  std::vector<std::string> code;
  for (const int32_t kind : {kSystemDescriptionFile, kInitialConditionFile, kPregeneratedDataFile,
                             kTimeSeriesFile})
    code.push_back(name(kZobane, kind));
  for (const int32_t module : {kPelgir, kKeplan, kRuvota, kZobane, kWuxter})
    code.push_back(name(module, kPrintFile));
  code.push_back(name(kZobane, kPlotFile));
  const std::vector<std::string> page =
      testing::column_code_spans(testing::table_rows(page_text("running.md"), heading), 1);
  testing::expect_same_names(deduplicated(page), deduplicated(code), heading, false);
}

// The wind types: each row gives its types ("1, 2, 3") and, for the spectra, their echo texts.
TEST(ReferenceTables, TheWindTypesAreTheReaders) {
  const std::string heading = "WIND SPEC's types";
  TableRows page, code;
  for (const std::vector<std::string>& row :
       testing::table_with_header(page_text("system-file.md"), "| type | name |")) {
    ASSERT_GE(row.size(), 2u);
    std::istringstream types(row[0]);
    for (std::string t; std::getline(types, t, ',');) {
      const int32_t type = std::stoi(t);
      // A spectrum's row names it in upper case; a field's row says what it is.
      const bool named = wind_spectrum_type(type) &&
                         std::regex_search(row[1], std::regex("\\b" +
                                                              std::string(kWindSpectrumText[type]) +
                                                              "\\b"));
      page.push_back({std::to_string(type), named ? std::string(kWindSpectrumText[type]) : "field"});
    }
  }
  for (int32_t type = kDavenport; type <= kApi; ++type)
    code.push_back({std::to_string(type), std::string(kWindSpectrumText[type])});
  for (const WindType type : {kUniformField, kHistoryField, kBoxField})
    code.push_back({std::to_string(type), "field"});
  testing::expect_same_rows(page, code, heading);
}

// The case table's columns as make_cases.py declares them: its name, the bounds of its range
// (the upper bound of `broken_line` the lines of the base's mooring), the unit of its meaning,
// and the system-file group it edits.
TEST(ReferenceTables, TheCaseTableColumnsAreThoseMakeCasesTakes) {
  const std::string script =
      "import pathlib, re, sys\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "import make_cases as m\n"
      "lines = next(m.BASE.glob('sys-*.dat')).read_text().splitlines()\n"
      "number = lambda x: '' if x is None else str(int(x)) if float(x).is_integer() else str(x)\n"
      "for c, (kind, low, high, meaning) in m.COLUMNS.items():\n"
      "    if c == 'broken_line': high = len(m.line_blocks(lines))\n"
      "    unit = re.search(r'\\[(.*?)\\]', meaning)\n"
      "    print('column', c, number(low), number(high), unit.group(1) if unit else '', sep='\\t')\n"
      "for c, g in m.GROUPS.items(): print('group', c, g, sep='\\t')\n";
  testing::TempDir dir;
  testing::write_file(dir / "columns.py", script);
  const auto r = testing::run_program(VORK_PYTHON, {(dir / "columns.py").string(),
                                                    (kRoot / "examples" / "load-cases").string()},
                                      "");
  ASSERT_EQ(r.status, 0) << r.output;
  TableRows columns;
  std::vector<std::string> column_names;
  std::vector<std::vector<std::string>> groups;
  std::istringstream out(r.output);
  for (std::string l; std::getline(out, l);) {
    std::vector<std::string> cells;
    std::istringstream fields(l);
    for (std::string f; std::getline(fields, f, '\t');) cells.push_back(f);
    if (l.back() == '\t') cells.emplace_back();
    if (cells.at(0) == "column") {
      columns.emplace_back(cells.begin() + 1, cells.end());
      if (cells.at(1) != "case") column_names.push_back(cells.at(1));
    } else {
      groups.emplace_back(cells.begin() + 1, cells.end());
    }
  }
  ASSERT_FALSE(columns.empty()) << r.output;

  // The page's table of columns: | column | meaning | unit | allowed | base |, the bounds the
  // first and last numbers of "allowed".
  const std::string page = page_text("load-cases.md");
  const std::string table = "## 1. The case table";
  const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  TableRows listed;
  for (const std::vector<std::string>& row : testing::table_rows(page, table)) {
    ASSERT_GE(row.size(), 4u);
    std::vector<std::string> bounds;
    for (std::sregex_iterator m(row[3].begin(), row[3].end(), number), end; m != end; ++m)
      bounds.push_back(m->str());
    const std::vector<std::string> spans = testing::code_spans(row[0]);
    listed.push_back({spans.empty() ? row[0] : spans[0], bounds.empty() ? "" : bounds.front(),
                      bounds.empty() ? "" : bounds.back(), row[2]});
  }
  testing::expect_same_rows(listed, columns, table);

  // The page's table of what each column edits names every column but the case's name once,
  // and the group each edits of the system file.
  const std::string edits = "## 8. Your own model: a template";
  const TableRows edit_rows = testing::table_with_header(page, "| column | edits |");
  std::vector<std::string> edited;
  for (const std::vector<std::string>& row : edit_rows) {
    ASSERT_GE(row.size(), 2u);
    const std::vector<std::string> spans = testing::code_spans(row[1]);
    for (const std::string& c : testing::code_spans(row[0])) {
      edited.push_back(c);
      for (const std::vector<std::string>& g : groups) {
        if (g.at(0) != c) continue;
        EXPECT_NE(std::find(spans.begin(), spans.end(), g.at(1)), spans.end())
            << edits << ": the row of " << c << " does not name the group " << g.at(1)
            << " it edits";
      }
    }
  }
  testing::expect_same_names(edited, column_names, edits + " (what each column edits)", false);
}

}  // namespace
}  // namespace vork
