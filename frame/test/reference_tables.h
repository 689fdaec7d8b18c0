// A reference table of the manual held against the code's own table, both ways: every row of
// the page is a row of the code's table and every row of the code's table one of the page, each
// once, so that a row added, dropped or renamed on either side fails and names the row.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "frame/test/manual_pages.h"

namespace vork::testing {

using TableRows = std::vector<std::vector<std::string>>;

// The first `columns` cells of every row (a shorter row as it is).
inline TableRows leading_cells(const TableRows& rows, std::size_t columns) {
  TableRows out;
  for (const std::vector<std::string>& r : rows)
    out.emplace_back(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(std::min(columns, r.size())));
  return out;
}

// The rows of the table whose header row begins with `header` ("| type | name |"), for a table
// that is not the first under its heading.
inline TableRows table_with_header(const std::string& text, const std::string& header) {
  const std::size_t at = text.find("\n" + header);
  return at == std::string::npos ? TableRows{} : table_rows(text.substr(at), "");
}

// Every code span of the cells of column `column` (from 0), in the order of the rows.
inline std::vector<std::string> column_code_spans(const TableRows& rows, std::size_t column) {
  std::vector<std::string> out;
  for (const std::vector<std::string>& r : rows) {
    if (column >= r.size()) continue;
    for (const std::string& s : code_spans(r[column])) out.push_back(s);
  }
  return out;
}

inline std::string row_text(const std::vector<std::string>& row) {
  std::string s;
  for (const std::string& c : row) s += (s.empty() ? "" : " | ") + c;
  return s;
}

// `page`, the rows of the page's table `table`, against `code`, the code's: each row of either
// stands once in the other; with `ordered`, in the same order as well.
inline void expect_same_rows(const TableRows& page, const TableRows& code, const std::string& table,
                             bool ordered = true) {
  EXPECT_FALSE(page.empty()) << table << ": the page has no such table";
  const auto count = [](const TableRows& rows, const std::vector<std::string>& r) {
    return std::count(rows.begin(), rows.end(), r);
  };
  bool same = true;
  for (const std::vector<std::string>& r : code) {
    same = same && count(page, r) == 1;
    EXPECT_EQ(count(page, r), 1) << table << ": the page holds the code's row \"" << row_text(r)
                                 << "\" " << count(page, r) << " times";
  }
  for (const std::vector<std::string>& r : page) {
    same = same && count(code, r) == 1;
    EXPECT_EQ(count(code, r), 1) << table << ": the page's row \"" << row_text(r)
                                 << "\" is not the code's (it stands " << count(code, r)
                                 << " times in the code's table)";
  }
  // The order only once both hold the same rows.
  if (!ordered || !same) return;
  for (std::size_t i = 0; i < page.size(); ++i)
    EXPECT_EQ(row_text(page[i]), row_text(code[i])) << table << ": row " << i + 1 << " out of order";
}

// The same for single names (a column of labels).
inline void expect_same_names(const std::vector<std::string>& page,
                              const std::vector<std::string>& code, const std::string& table,
                              bool ordered = true) {
  TableRows p, c;
  for (const std::string& s : page) p.push_back({s});
  for (const std::string& s : code) c.push_back({s});
  expect_same_rows(p, c, table, ordered);
}

}  // namespace vork::testing
