// The dialogues as the manual pages of the programs describe them: every table of a bundled
// answers file lists that file's lines in order, and every menu a page lists ("### Menu
// "<title>"") is the menu the program shows under that title, item for item, when it runs the
// bundled answers on the barge's results.
#include <gtest/gtest.h>

#include <algorithm>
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

// Runs of blanks as one blank, for a question held against the prompt the program writes.
std::string one_blank(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

// The question of a table row as the output shows it: a menu by its title line, else the prompt.
std::string question_shown(const std::string& cell) {
  if (cell.rfind("menu \"", 0) == 0) return " I-> " + cell.substr(6, cell.rfind('"') - 6);
  return one_blank(cell);
}

// The numbered-file road of the page, its table run on the OC4 semi's files as a user runs it:
// every question of the table is asked in the table's order, each taking the answer beside it,
// the run ends cleanly, and the system file holds the groups the table writes, the mass and
// centre of gravity as typed.
std::vector<std::vector<std::string>> semi_rows() {
  return table_rows(manual_text(kDocs / "pelgir.md"), "### The OC4 semi from its numbered files");
}
std::string answers_of(const std::vector<std::vector<std::string>>& rows) {
  std::string answers;
  for (const auto& row : rows) answers += answer_of(row.at(0)) + "\n";
  return answers;
}
// The semi's .1 and .12d in `dir`, with the defaults file that names the system SEMI.
void semi_folder(const fs::path& dir) {
  const fs::path data = fs::path(VORK_SOURCE_ROOT) / "programs" / "pelgir" / "test" / "data" /
                        "wamit-public" / "oc4-semi";
  for (const char* f : {"marin_semi.1", "marin_semi.12d"}) fs::copy_file(data / f, dir / f);
  write_file(dir / "VORK_DEF.DAT", "\nSEMI\nA1\n");
}

TEST(DialoguePages, NumberedFilesTableIsTheDialogueOfTheImport) {
  const auto rows = semi_rows();
  ASSERT_GE(rows.size(), 20u);
  const std::string answers = answers_of(rows);
  TempDir dir;
  semi_folder(dir.path());
  const auto p = run_program(VORK_PELGIR, {}, answers, {{"VORK_GPGS_SCREEN", "none"}});
  ASSERT_EQ(p.status, 0) << p.output;
  const std::string shown = one_blank(p.output);
  std::size_t at = 0;
  for (const auto& row : rows) {
    const std::string q = question_shown(row.at(1));
    const std::size_t found = shown.find(q, at);
    ASSERT_NE(found, std::string::npos) << "not asked after the row before: " << row.at(1);
    at = found + q.size();
  }
  EXPECT_EQ(shown.find("INPUT NOT ACCEPTED"), std::string::npos);
  const std::string sys = read_file(dir / "sys-SEMI.dat");
  for (const char* group : {"BODY MASS DATA", "RETARDATION FUNCTION", "HYDROSTATIC STIFFNESS DATA",
                            "QUADRATIC TRANSFER FUNCTION"})
    EXPECT_NE(sys.find(std::string("\n") + group + "\n"), std::string::npos) << group;
  EXPECT_NE(sys.find(" 0.0000E+00 0.0000E+00 -.1346E+02"), std::string::npos);
  EXPECT_NE(sys.find(" 0.1347E+05 0.9268E+07 0.0000E+00 0.9268E+07 0.0000E+00 0.0000E+00 0.1226E+08"),
            std::string::npos);
}

// Answers files that no longer fit: the barge's demo answers one answer short at the
// retardation step (the time step's empty answer left out, so that the next answer meets the
// time step), the semi's table ending before its write, and the semi's table with a record of its
// .12d damaged over the system file a sound run wrote. Each run ends with an error status where
// the answer, the end or the file is refused, saying which answer to which question, the question
// left unanswered, or which line and why; the system file is as it was, or not there.
TEST(DialoguePages, AnAnswersFileThatNoLongerFitsEndsTheRun) {
  {
    SCOPED_TRACE("the barge's answers one short");
    TempDir dir;
    for (const auto& e : fs::directory_iterator(example_file("")))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    fs::copy_file(dir / "pelgir.VORK_DEF.DAT", dir / "VORK_DEF.DAT",
                  fs::copy_options::overwrite_existing);
    std::vector<std::string> lines;
    {
      std::istringstream in(read_file(example_file("pelgir.answers")));
      for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    // "4", "1": the retardation functions; then the time step's empty answer and "n".
    std::size_t at = 0;
    while (at + 3 < lines.size() && !(lines[at] == "4" && lines[at + 1] == "1" &&
                                       lines[at + 2].empty() && lines[at + 3] == "n"))
      ++at;
    ASSERT_LT(at + 3, lines.size());
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at + 2));
    std::string answers;
    for (const auto& l : lines) answers += l + "\n";
    const std::string before = read_file(dir / "sys-DEMO.dat");
    const auto p = run_program(VORK_PELGIR, {}, answers, {{"VORK_GPGS_SCREEN", "none"}});
    EXPECT_NE(p.status, 0);
    EXPECT_NE(p.output.find(" *** THE ANSWER \"n\" TO \"TIME STEP FOR RETARDATION FUNCION"),
              std::string::npos)
        << p.output;
    EXPECT_NE(p.output.find("IS REFUSED: a value is not a number"), std::string::npos);
    const std::string print = read_file(dir / "pri-DEMO.lis");
    EXPECT_NE(print.find(" *** THE ANSWER \"n\" TO \"TIME STEP FOR RETARDATION FUNCION\" IS REFUSED"),
              std::string::npos);
    EXPECT_NE(print.find("MODULE TERMINATED WITH ERROR"), std::string::npos);
    EXPECT_EQ(read_file(dir / "sys-DEMO.dat"), before);
    EXPECT_FALSE(fs::exists(dir / "gantor.rao"));
  }
  {
    SCOPED_TRACE("the semi's answers ending before the write");
    TempDir dir;
    semi_folder(dir.path());
    auto rows = semi_rows();
    const auto write = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
      return r.at(0) == "`7`" && r.at(1) == "menu \"PELGIR - body data\"";
    });
    ASSERT_NE(write, rows.end());
    rows.erase(write, rows.end());
    const auto p = run_program(VORK_PELGIR, {}, answers_of(rows));
    EXPECT_NE(p.status, 0);
    EXPECT_NE(read_file(dir / "pri-SEMI.lis")
                  .find(" *** THE ANSWERS FILE ENDS BEFORE AN ANSWER TO \"PELGIR - body data\""),
              std::string::npos)
        << p.output;
    EXPECT_FALSE(fs::exists(dir / "sys-SEMI.dat"));
  }
  {
    SCOPED_TRACE("the semi's .12d damaged");
    TempDir dir;
    semi_folder(dir.path());
    const std::string answers = answers_of(semi_rows());
    ASSERT_EQ(run_program(VORK_PELGIR, {}, answers).status, 0);
    const std::string before = read_file(dir / "sys-SEMI.dat");
    // The DOF index of the 7th record (surge) made 7.
    std::string qtf = read_file(dir / "marin_semi.12d");
    std::size_t line = 0;
    for (int k = 0; k < 6; ++k) line = qtf.find('\n', line) + 1;
    const std::size_t dof = qtf.find("    1    ", line);
    ASSERT_LT(dof, qtf.find('\n', line));
    qtf.replace(dof, 9, "    7    ");
    write_file(dir / "marin_semi.12d", qtf);
    const auto p = run_program(VORK_PELGIR, {}, answers);
    EXPECT_NE(p.status, 0);
    const std::string print = read_file(dir / "pri-SEMI.lis");
    EXPECT_NE(print.find("** ERROR ** line     7 of file : marin_semi.12d"), std::string::npos) << print;
    EXPECT_NE(print.find("the DOF index is not a whole number from 1 to 6"), std::string::npos);
    EXPECT_NE(print.find("THE SECOND-ORDER FILE marin_semi.12d IS REFUSED"), std::string::npos);
    EXPECT_NE(print.find("AN ITEM OF THIS RUN ON AN ANSWERS FILE HAS FAILED"), std::string::npos);
    EXPECT_EQ(read_file(dir / "sys-SEMI.dat"), before);
  }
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

// The WAMIT road's answers with the answer to the menu "Quadratic transfer functions" (1) or to
// a yes/no question of the import (y) changed: a menu answer that is no whole number, one that
// begins past the answer's field of 79 columns, a yes/no answer that is neither, each ends the
// run, naming the answer, and the system file is as it was.
TEST(DialoguePages, AnAnswerThatIsNoWholeNumberOrPastItsFieldIsRefused) {
  std::vector<std::string> lines;
  {
    std::istringstream in(read_file(example_file("pelgir-wamit.answers")));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  // the menu's answer; a "y" of the import, before the file is written
  ASSERT_GE(lines.size(), 55u);
  ASSERT_EQ(lines[51], "1");
  ASSERT_EQ(lines[6], "y");
  const struct {
    std::size_t line;  // from 0
    std::string answer;
    const char* why;
  } cases[] = {
      {51, "0.5", "it chooses none of the menu's items"},
      {51, "0.9", "it chooses none of the menu's items"},
      {51, "1.5", "it chooses none of the menu's items"},
      {51, std::string(79, ' ') + "1", "longer than the answer's field of 79"},
      {51, std::string(70, ' ') + "1" + std::string(20, ' ') + "x", "longer than the answer's field"},
      {6, "NaN", "the answer is neither yes nor no"},
      {6, "nonsense", "the answer is neither yes nor no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TempDir dir;
    write_file(dir / "barge.out", read_file(example_file("barge.out")));
    for (const char* f : {"sys-DEMO.dat", "barge.9", "barge.12d"})
      fs::copy_file(example_file(f), dir / f);
    write_file(dir / "VORK_DEF.DAT", read_file(example_file("pelgir.VORK_DEF.DAT")));
    std::vector<std::string> changed = lines;
    changed[c.line] = c.answer;
    std::string answers;
    for (const auto& l : changed) answers += l + "\n";
    const std::string before = read_file(dir / "sys-DEMO.dat");
    const auto p = run_program(VORK_PELGIR, {}, answers, {{"VORK_GPGS_SCREEN", "none"}});
    EXPECT_EQ(p.status, 2) << p.output.substr(p.output.size() > 3000 ? p.output.size() - 3000 : 0);
    EXPECT_NE(p.output.find(" IS REFUSED: "), std::string::npos);
    EXPECT_NE(p.output.find(c.why), std::string::npos);
    EXPECT_EQ(read_file(dir / "sys-DEMO.dat"), before);
  }
}

}  // namespace
}  // namespace vork
