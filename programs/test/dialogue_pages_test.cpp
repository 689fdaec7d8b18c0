// The dialogues as the manual pages of the programs describe them: every table of a bundled
// answers file lists that file's lines in order, and every menu a page lists ("### Menu
// "<title>"") is the menu the program shows under that title, item for item, when it runs the
// bundled answers on the barge's results.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "frame/test/manual_pages.h"

namespace vork {
namespace {

using namespace testing;
namespace fs = std::filesystem;

const fs::path kDocs = fs::path(VORK_SOURCE_ROOT) / "docs";

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The headings of a page that name something: "### <name>" with the name as given.
std::vector<std::string> headings(const std::string& text, const std::string& level) {
  std::vector<std::string> out;
  for (const std::string& l : manual_lines(text))
    if (l.rfind(level, 0) == 0) out.push_back(l.substr(level.size()));
  return out;
}

// An answer as a table cell gives it: "(empty)" for an empty line, else the code span.
std::string answer_of(const std::string& cell) {
  if (cell == "(empty)") return "";
  EXPECT_TRUE(cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') << cell;
  return cell.size() >= 2 ? cell.substr(1, cell.size() - 2) : cell;
}

TEST(DialoguePages, AnswersTablesAreTheBundledFiles) {
  std::size_t tables = 0;
  for (const char* page : {"pelgir.md", "keplan.md", "zobane.md", "wuxter.md"}) {
    const std::string text = manual_text(kDocs / page);
    for (const std::string& h : headings(text, "### ")) {
      if (h.size() < 8 || h.compare(h.size() - 8, 8, ".answers") != 0) continue;
      SCOPED_TRACE(std::string(page) + ": " + h);
      ++tables;
      std::vector<std::string> file;
      {
        std::istringstream in(read_file(example_file(h)));
        for (std::string l; std::getline(in, l);)
          if (l.rfind("'", 0) != 0) file.push_back(l);  // the comment lines are left out
      }
      std::vector<std::string> listed;
      for (const auto& row : table_rows(text, "### " + h)) listed.push_back(answer_of(row.at(0)));
      EXPECT_EQ(listed, file);
    }
  }
  EXPECT_GE(tables, 6u);
}

// The menus in a program's output: for each title (" I->  <title>" followed by the item lines
// " I      n : text"), its items as "n text", in the order shown.
std::map<std::string, std::vector<std::string>> menus_shown(const std::string& output) {
  std::map<std::string, std::vector<std::string>> out;
  const std::vector<std::string> lines = manual_lines(output);
  for (std::size_t k = 0; k + 2 < lines.size(); ++k) {
    if (lines[k].rfind(" I->  ", 0) != 0 || lines[k + 1] != " I") continue;
    const std::string title = trimmed(lines[k].substr(6));
    std::vector<std::string> items;
    for (std::size_t j = k + 2; j < lines.size() && lines[j].size() > 12 &&
                                lines[j].rfind(" I ", 0) == 0 && lines[j].compare(9, 3, " : ") == 0;
         ++j)
      items.push_back(trimmed(lines[j].substr(2, 7)) + " " + trimmed(lines[j].substr(12)));
    if (!items.empty()) out[title] = items;
  }
  return out;
}

// The menus a page lists: "### Menu "<title>"" and the rows of the table under it.
void expect_menus_of_page(const std::string& page, const std::string& output) {
  const std::string text = manual_text(kDocs / page);
  const auto shown = menus_shown(output);
  std::size_t listed_menus = 0;
  for (const std::string& h : headings(text, "### Menu \"")) {
    const std::string title = h.substr(0, h.rfind('"'));
    SCOPED_TRACE(page + ": " + title);
    ++listed_menus;
    std::vector<std::string> listed;
    for (const auto& row : table_rows(text, "### Menu \"" + h)) listed.push_back(row.at(0) + " " + row.at(1));
    const auto it = shown.find(title);
    ASSERT_NE(it, shown.end()) << output;
    EXPECT_EQ(listed, it->second);
  }
  EXPECT_GE(listed_menus, 2u) << page;
}

// The input program on the demo's import of the barge, in a folder holding the example's files.
TEST(DialoguePages, InputMenusAreThoseTheProgramShows) {
  TempDir dir;
  for (const auto& e : fs::directory_iterator(example_file("")))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
  fs::copy_file(dir / "pelgir.VORK_DEF.DAT", dir / "VORK_DEF.DAT",
                fs::copy_options::overwrite_existing);
  const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir.answers")),
                             {{"VORK_GPGS_SCREEN", "none"}});
  EXPECT_EQ(p.status, 0) << p.output;
  expect_menus_of_page("pelgir.md", p.output);
}

// The barge's static and time-domain results, then the export and output programs on their
// bundled answers, and the static program on its load-excursion answers.
TEST(DialoguePages, MenusAreThoseTheProgramsShow) {
  TempDir dir;
  ASSERT_EQ(StaticBatch{}.run(VORK_KEPLAN).status, 0);
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 9"})}.run(VORK_RUVOTA);
  ASSERT_EQ(r.status, 0) << r.output;
  write_file(dir / "VORK_DEF.DAT", read_file(example_file("keplan.VORK_DEF.DAT")));
  std::string zobane;
  for (const char* answers : {"zobane.answers", "zobane-snapshot.answers", "zobane-analysis.answers"}) {
    const auto z = run_program(VORK_ZOBANE, {}, read_file(example_file(answers)),
                               {{"VORK_GPGS_SCREEN", "none"}});
    EXPECT_EQ(z.status, 0) << answers << z.output;
    zobane += z.output;
  }
  expect_menus_of_page("zobane.md", zobane);
  const auto w = run_program(VORK_WUXTER, {}, read_file(example_file("wuxter.answers")));
  EXPECT_EQ(w.status, 0) << w.output;
  EXPECT_FALSE(has(w.output, "Press <return>")) << w.output;
  // The settings menu, which the bundled answers do not open.
  const auto settings = run_program(VORK_WUXTER, {}, "@ WAIT OFF\n\n2\n0\n99\n");
  EXPECT_EQ(settings.status, 0) << settings.output;
  expect_menus_of_page("wuxter.md", w.output + settings.output);
  const auto k = run_program(VORK_KEPLAN, {}, read_file(example_file("keplan-restoring.answers")));
  EXPECT_EQ(k.status, 0) << k.output;
  expect_menus_of_page("keplan.md", k.output);
}

}  // namespace
}  // namespace vork
