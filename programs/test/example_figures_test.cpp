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

}  // namespace
}  // namespace vork
