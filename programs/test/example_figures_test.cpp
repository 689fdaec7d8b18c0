// The figures that examples/moored-barge/README.md quotes of its dynamic-line runs are held to
// the demo's runs by examples/moored-barge/dynamic_figures.py, which examples/run calls on a
// Release build (scripts/demo) and which reads every figure from the README itself. Here, on
// every build: the script finds each of them on the README as it stands (a reworded sentence or
// a table row lost would leave a figure unchecked), and docs/ruvota.md quotes the README's range
// of the dynamic over the quasi-static largest tension.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"
#include "platform/testing/numpy_python.h"

namespace vork {
namespace {

TEST(ExampleFigures, TheDynamicLineFiguresOfTheBargeReadmeAreReadableAndDocsQuoteThem) {
  const std::string python = testing::numpy_python();
  ASSERT_FALSE(python.empty());
  const std::filesystem::path root(VORK_SOURCE_ROOT);
  const testing::ProgramResult r = testing::run_program(
      python,
      {(root / "examples" / "moored-barge" / "dynamic_figures.py").string(), "--quoted",
       (root / "examples" / "moored-barge" / "README.md").string(),
       (root / "docs" / "ruvota.md").string()},
      "");
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* key : {"table ", "line1_start ", "line3_start ", "substeps ", "means_within ",
                          "wf_std ", "ratio ", "line3_pair ", "ruvota_ratio "})
    EXPECT_NE(("\n" + r.output).find(std::string("\n") + key), std::string::npos) << key << r.output;
  EXPECT_NE(r.output.find("(4, 'dynamic')"), std::string::npos) << r.output;
}

// examples/manual_figures.py holds the figures of docs/ and the example READMEs that no example's
// run script holds. Every one of them must still be readable from its page; and the checker run
// on this build's programs holds the offset recipe of docs/tasks.md to keplan's result, and fails
// naming the page and the figure once the page's figure is moved by a unit of its last digit.
TEST(ExampleFigures, TheManualsFiguresAreReadableAndAMovedOneFailsNamingItsPage) {
  const std::string python = testing::numpy_python();
  ASSERT_FALSE(python.empty());
  const std::filesystem::path root(VORK_SOURCE_ROOT);
  const std::string script = (root / "examples" / "manual_figures.py").string();
  const testing::ProgramResult quoted = testing::run_program(python, {script, "--quoted"}, "");
  ASSERT_EQ(quoted.status, 0) << quoted.output;
  EXPECT_EQ(quoted.output.find("FAILED"), std::string::npos) << quoted.output;
  for (const char* page :
       {"docs/tasks.md", "docs/keplan.md", "docs/ruvota.md", "docs/dp.md", "docs/dynamic-lines.md",
        "docs/system-file.md", "docs/capabilities.md", "examples/moored-barge/README.md",
        "examples/crane-lift/README.md", "examples/wind-turbine/README.md",
        "examples/reference-turbine/README.md"})
    EXPECT_NE(quoted.output.find(std::string("  ") + page + " "), std::string::npos)
        << page << " has no figure the checker reads\n" << quoted.output;

  const std::filesystem::path build =
      std::filesystem::path(VORK_KEPLAN).parent_path().parent_path().parent_path();
  testing::TempDir dir;
  const testing::ProgramResult held = testing::run_program(
      python, {script, "--work", (dir / "runs").string(), "--figures", "held 10 m", build.string()},
      "");
  ASSERT_EQ(held.status, 0) << held.output;
  EXPECT_EQ(held.output.find("FAILED"), std::string::npos) << held.output;

  std::filesystem::create_directories(dir.path() / "docs");
  std::string page = testing::read_file((root / "docs" / "tasks.md").string());
  const std::string figure = "FX -226.8 kN for the barge held 10 m";
  const size_t at = page.find(figure);
  ASSERT_NE(at, std::string::npos) << "docs/tasks.md no longer quotes: " << figure;
  page.replace(at, figure.size(), "FX -226.9 kN for the barge held 10 m");
  testing::write_file((dir.path() / "docs" / "tasks.md").string(), page);
  const testing::ProgramResult moved = testing::run_program(
      python, {script, "--root", dir.path().string(), "--work", (dir / "runs").string(), "--figures",
               "held 10 m", build.string()},
      "");
  EXPECT_EQ(moved.status, 1) << moved.output;
  EXPECT_NE(moved.output.find("docs/tasks.md"), std::string::npos) << moved.output;
  const size_t line = moved.output.find("held 10 m along x: the mooring's FX [kN]");
  ASSERT_NE(line, std::string::npos) << moved.output;
  const std::string row = moved.output.substr(line, moved.output.find('\n', line) - line);
  EXPECT_NE(row.find("quoted -226.9 +- 0.05  FAILED"), std::string::npos) << row;
  // The other figures of the recipe still hold: only the moved one fails.
  EXPECT_EQ(moved.output.find("FAILED"), moved.output.rfind("FAILED")) << moved.output;
}

// The checker's --update writes the run's value into a page whose figure moved, in the figure's
// own form: a plain decimal on docs/tasks.md, the print file's exponent form in the warning
// docs/keplan.md quotes, and a signed percentage of docs/dynamic-lines.md's table; the page read
// back holds the run's figure and checks clean.
TEST(ExampleFigures, UpdateWritesTheRunsFigureBackInTheFormOfThePage) {
  const std::string python = testing::numpy_python();
  ASSERT_FALSE(python.empty());
  const std::filesystem::path root(VORK_SOURCE_ROOT);
  const std::string script = (root / "examples" / "manual_figures.py").string();
  const std::filesystem::path build =
      std::filesystem::path(VORK_KEPLAN).parent_path().parent_path().parent_path();
  const struct {
    const char* page;
    const char* figures;
    const char* figure;
    const char* moved;
  } cases[] = {
      {"tasks.md", "held 10 m along x: the mooring", "FX -226.8 kN for the barge held 10 m",
       "FX -231.8 kN for the barge held 10 m"},
      {"keplan.md", "line below the seabed: the table's top tension",
       "where the table's top tension is 0.287E+03 (kN)",
       "where the table's top tension is 0.297E+03 (kN)"},
      {"dynamic-lines.md", "deeper chain of 40 elements at 0.1 s", "| 40 | 54.11 kN | +0.4 % |",
       "| 40 | 54.11 kN | +0.9 % |"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::string page = testing::read_file((root / "docs" / c.page).string());
    const size_t at = page.find(c.figure);
    ASSERT_NE(at, std::string::npos) << "docs/" << c.page << " no longer quotes: " << c.figure;
    page.replace(at, std::string(c.figure).size(), c.moved);
    const std::string copy = (dir.path() / "docs" / c.page).string();
    testing::write_file(copy, page);
    const testing::ProgramResult updated = testing::run_program(
        python, {script, "--root", dir.path().string(), "--work", (dir / "runs").string(),
                 "--figures", c.figures, "--update", build.string()},
        "");
    EXPECT_EQ(updated.status, 0) << updated.output;
    EXPECT_EQ(updated.output.find("FAILED"), std::string::npos) << updated.output;
    const std::string back = testing::read_file(copy);
    EXPECT_NE(back.find(c.figure), std::string::npos) << updated.output;
    EXPECT_EQ(back.find(c.moved), std::string::npos) << updated.output;
  }
}

}  // namespace
}  // namespace vork
