// The layout of the sources as docs/development.md gives it: every folder that builds a library
// has a README, and the page names each of them, so that neither can drift from the tree.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SourceLayout, EveryLibraryFolderHasAReadmeThatTheDevelopmentPageNames) {
  const fs::path root = VORK_SOURCE_ROOT;
  const std::string page = text_of(root / "docs" / "development.md");
  ASSERT_FALSE(page.empty());
  int libraries = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.rfind("build", 0) == 0 || name == ".git" || name == "test")) {
      it.disable_recursion_pending();
      continue;
    }
    if (name != "CMakeLists.txt") continue;
    const std::string cmake = text_of(it->path());
    if (cmake.find("vork_library(") == std::string::npos &&
        cmake.find("add_library(vork_testing") == std::string::npos)
      continue;
    ++libraries;
    const fs::path folder = it->path().parent_path();
    const std::string rel = fs::relative(folder, root).string() + "/";
    EXPECT_TRUE(fs::exists(folder / "README.md")) << rel << " has no README.md";
    EXPECT_NE(page.find("`" + rel + "`"), std::string::npos)
        << "docs/development.md does not name " << rel;
  }
  EXPECT_GT(libraries, 20);
}

// The READMEs of the largest model folders map their files: every header and source file of
// the folder (its subfolders have READMEs of their own) is named in the README's table.
TEST(SourceLayout, TheLargeFoldersReadmesNameEveryFile) {
  const fs::path root = VORK_SOURCE_ROOT;
  for (const char* folder : {"forces", "sysfil", "dynamics"}) {
    const std::string readme = text_of(root / folder / "README.md");
    int files = 0;
    for (const auto& e : fs::directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++files;
      EXPECT_NE(readme.find("| `" + e.path().stem().string() + "` ("), std::string::npos)
          << folder << "/README.md does not name " << e.path().filename().string();
    }
    EXPECT_GT(files, 10) << folder;
  }
}

}  // namespace
