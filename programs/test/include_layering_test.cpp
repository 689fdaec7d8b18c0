// The layering the build declares, held against what the sources include: every production
// `#include "folder/file.h"` must name a header of the including target itself or of a target it
// links (DEPS in the folder's CMakeLists.txt, followed down transitively). A header of a higher
// target compiles as long as the repository root is on the include path, so only this test sees
// an include that runs upward against the link order.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One library or program target: the folder that holds its sources and the targets it links.
struct Target {
  std::string folder;  // relative to the root, with a trailing "/"
  std::vector<std::string> deps;
};

// Folders whose sources are no production code of a target: tests, benchmarks, fuzz targets and
// the test support library.
bool skipped_folder(const std::string& name) {
  return name.rfind("build", 0) == 0 || name == ".git" || name == "test" || name == "bench" ||
         name == "fuzz" || name == "examples" || name == "testing" || name == "java";
}

// vork_library(<name> DEPS a b ... [TEST_DEPS ...]) and vork_program(<name> DEPS ...), the DEPS
// list up to the next keyword or the closing parenthesis, over continuation lines.
std::map<std::string, Target> declared_targets(const fs::path& root) {
  std::map<std::string, Target> targets;
  const std::regex call(R"((vork_library|vork_program)\(\s*(\w+)([^)]*)\))");
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && skipped_folder(name)) {
      it.disable_recursion_pending();
      continue;
    }
    if (name != "CMakeLists.txt") continue;
    const std::string cmake = text_of(it->path());
    for (std::sregex_iterator m(cmake.begin(), cmake.end(), call), end; m != end; ++m) {
      const bool program = (*m)[1] == "vork_program";
      std::string target = (*m)[2];
      if (program) target += "_lib";
      Target t;
      t.folder = fs::relative(it->path().parent_path(), root).string() + "/";
      std::istringstream words((*m)[3].str());
      std::string w;
      bool in_deps = false;
      while (words >> w) {
        if (w == "DEPS") {
          in_deps = true;
        } else if (w == "TEST_DEPS") {
          in_deps = false;
        } else if (in_deps && w.find('$') == std::string::npos &&
                   w.find("::") == std::string::npos) {
          t.deps.push_back(w);
        }
      }
      targets[target] = t;
    }
  }
  // A program's DEPS name libraries; its own sources are "<name>_lib".
  return targets;
}

// The target whose folder is the deepest one holding the file.
std::string owner_of(const std::string& rel, const std::map<std::string, Target>& targets) {
  std::string best;
  size_t best_len = 0;
  for (const auto& [name, t] : targets) {
    if (rel.rfind(t.folder, 0) == 0 && t.folder.size() > best_len) {
      best = name;
      best_len = t.folder.size();
    }
  }
  return best;
}

std::set<std::string> reachable(const std::string& from,
                                const std::map<std::string, Target>& targets) {
  std::set<std::string> seen{from};
  std::vector<std::string> todo{from};
  while (!todo.empty()) {
    const std::string t = todo.back();
    todo.pop_back();
    const auto it = targets.find(t);
    if (it == targets.end()) continue;
    for (std::string d : it->second.deps) {
      if (!targets.count(d) && targets.count(d + "_lib")) d += "_lib";
      if (seen.insert(d).second) todo.push_back(d);
    }
  }
  return seen;
}

TEST(IncludeLayering, NoProductionIncludeRunsAgainstTheLinkOrder) {
  const fs::path root = VORK_SOURCE_ROOT;
  const auto targets = declared_targets(root);
  ASSERT_GT(targets.size(), 20u);
  ASSERT_TRUE(targets.count("sysfil") && targets.count("environment") && targets.count("frame"));
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  int files = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && skipped_folder(name)) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string rel = fs::relative(it->path(), root).string();
    const std::string self = owner_of(rel, targets);
    if (self.empty()) continue;
    ++files;
    const auto allowed = reachable(self, targets);
    std::istringstream lines(text_of(it->path()));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string header = m[1];
      if (!fs::exists(root / header)) continue;  // a header beside the file, or a system one
      const std::string owner = owner_of(header, targets);
      if (owner.empty()) continue;
      EXPECT_TRUE(allowed.count(owner))
          << rel << ":" << number << " (" << self << ") includes " << header << " of " << owner
          << ", which " << self << " does not link";
    }
  }
  EXPECT_GT(files, 500);
}

// The check itself: a target reaches what it links transitively and nothing above it.
TEST(IncludeLayering, TheLinkOrderIsFollowedDownAndNeverUp) {
  const auto targets = declared_targets(VORK_SOURCE_ROOT);
  const auto from_forces = reachable("forces", targets);
  EXPECT_TRUE(from_forces.count("environment"));
  EXPECT_TRUE(from_forces.count("sysfil"));
  EXPECT_TRUE(from_forces.count("frame_core"));
  EXPECT_FALSE(from_forces.count("dynamics"));
  const auto from_sysfil = reachable("sysfil", targets);
  EXPECT_FALSE(from_sysfil.count("environment"));
  EXPECT_TRUE(reachable("ruvota_lib", targets).count("ruvota_waves"));
  EXPECT_EQ(owner_of("lines/lookup/x.h", targets), "line_lookup");
  EXPECT_EQ(owner_of("lines/x.h", targets), "lines");
}

}  // namespace
