// Each formula once: the folders' READMEs list "the one routine for" a job (its routine and its
// file), and no other production source does the job again where a pattern can see it. The
// table below is that list; a README row the table does not hold, a row of the table its README
// does not show, a routine its file does not define and a second definition of its job each fail.
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/testing.h"
#include "programs/test/source_code.h"

namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& p) { return vork::testing::read_file(p); }

using vork::testing::code_of;
using vork::testing::production_sources;

// One listed routine: the README of `folder` names `routine` in `file` (relative to the folder)
// for `job`; `copy` finds the job done again in the code of a production source under one of
// `scope` (all of them when empty), `exempt` the files (relative to the root) where it lives.
struct OneRoutine {
  const char* folder;
  const char* job;
  const char* routine;
  const char* file;
  const char* copy;
  std::vector<std::string> scope;
  std::vector<std::string> exempt;
};

// Pi, its multiples and fractions and the degree conversions written to six figures or more,
// and the standard gravity.
constexpr const char* kConstantByValue =
    R"((^|[^0-9.])(3\.14159|6\.28318|1\.57079[5-9][0-9]|0\.78539[0-9]|2\.35619[0-9]|4\.71238[0-9]|57\.295[0-9]|0\.017453[0-9]|9\.81(?![0-9])|9\.8066))";

// A word of the catenary line record by its offset: `r[kLineAnchor - 1]`, `k + (kLineType - 1)`.
constexpr const char* kCatenaryWordByOffset =
    R"(\bkLine(Type|FailureMode|Active|HorizontalPoints|VerticalPoints|Method|WinchOption|HlaFlag|)"
    R"(BottomContact|Segments|CurveWords|BuoyCount|FailureTime|BreakingStrength|Pretension|)"
    R"(Direction|AnchorDistance|WinchLength|Fairlead|Anchor|AnchorDepth|FairleadAngle)\s*-\s*1\b)";

const std::vector<OneRoutine>& routines() {
  static const std::vector<OneRoutine> list = {
      {"lines", "catenary shape of one homogeneous segment, with floor contact or hanging free",
       "closed_form_given_distance", "catenary_closed_form.cpp",
       // A catenary of its own: the hyperbolic functions of x / a.
       R"(\b(a)?sinh\s*\()",
       {"lines", "forces", "dynamics"},
       {"lines/catenary_closed_form.cpp", "lines/catenary_closed_form.h"}},
      {"lines", "node masses of a lumped-mass line", "DynamicLine::lump_elements",
       "dynamic_line.cpp",
       // A node's share of an element's added mass: Can times the water's density.
       R"(\bcan\s*\*\s*(env_?\.)?density)",
       {},
       {"lines/dynamic_line.cpp"}},
      {"lines", "a positioning element's words by name, whatever its type", "ElementRecords",
       "element_adjustment.h",
       // A word of an element's records taken by its offset from the record's first word.
       R"(\bkElement(Type|Npth|Nptv|Imeth|Interp|Nseg|Preten|Btens|Dir|Ang|Xloc|Xglb|Zglb|)"
       R"(Table|Curve)\s*-\s*1\b)",
       {"lines", "dynamics"},
       {}},
      {"qob", "dense solve", "dense_solve", "dense_solve.cpp",
       // The pivot search of an elimination with partial pivoting.
       R"(std::fabs\(a\[[^\]]*\]\)\s*>\s*std::fabs\(a\[)",
       {},
       {"qob/dense_solve.cpp"}},
      {"core", "physical and mathematical constants", "kPi", "geometry.h", kConstantByValue,
       {},
       {"core/geometry.h"}},
      {"core", "the code's own preconditions and array bounds", "VORK_CHECK", "checks.h",
       // The standard assert beside the project's check.
       R"(\bassert\s*\(|<cassert>)",
       {},
       {"core/checks.h"}},
      {"sysfil", "a body's DP records as the models reach them", "dp_record", "dp_system.h",
       // The records' first words of the body record read by hand.
       R"(\bkPositioning(Int|Real)Start\b)",
       {"forces", "lines", "programs/keplan", "programs/ruvota"},
       {}},
      {"frame", "a catenary line's records as the models read them", "catenary_line",
       "system_records.h",
       // A word of the line record taken by its offset from the record's first word.
       kCatenaryWordByOffset,
       {"forces", "lines", "programs/ruvota", "frame/initial_condition_check.cpp",
        "sysfil/line_characteristics.cpp", "cosim/visualisation_model.cpp",
        "cosim/zedp_exchange.cpp", "dynamics/mooring_optimisation.cpp",
        "programs/pelgir/group_writers.cpp"},
       {}},
      {"forces", "a catenary line's line-dynamics state by its words' names", "LineDynamicsState",
       "catenary_element.h",
       // A word of the state taken by its offset from the state's first word.
       R"(\bkLd(DamperDisplacement|Displacement|Damping|Stiffness|Tension|Horizontal0|Vertical0|)"
       R"(Initialised|StaticTension0)\s*-\s*1\b)",
       {"forces", "lines", "programs/ruvota"},
       {}},
      {"frame", "a coupling point's real words", "CouplingPointRecord::reals_in",
       "system_records.h",
       // The point's first real word read by hand.
       R"(\bkPointDataStart\b)",
       {"forces", "lines", "programs/ruvota"},
       {}},
      {"frame", "a body's small body as its model reads it", "small_body", "system_records.h",
       // The small body's group status, table start or depth count read by hand.
       R"(\bkSmallBody(Start|Depths|Status)\b)",
       {"forces", "programs/keplan", "programs/ruvota"},
       {}},
      {"environment", "the mean wave drift of a sea on a drift table, its frequency integral",
       "WAVF2A", "wave_drift.cpp",
       // The integrand of the drift integral, twice the spectrum times the coefficient.
       R"(\b2\.0f?\s*\*\s*\w+\s*\*\s*(raw|spectrum|spec)\[)",
       {},
       {"environment/wave_drift.cpp"}},
      {"environment",
       "the frequency at which a drift table gives its coefficients, held above its last",
       "drift_table_frequency", "wave_drift.h",
       // A wave frequency cut to a table's last frequency by hand.
       R"(std::min\(\s*\w+\s*,\s*(\w*last\w*|\w*freqs?\[\s*\w+\s*-\s*1\s*\])\s*\))",
       {"environment", "forces", "dynamics", "programs/keplan", "programs/ruvota"},
       {"environment/wave_drift.h"}},
      {"environment", "the current velocity at a point and a time", "GET_CURRENT",
       "current_query.cpp",
       // The current module's state reached outside the module.
       R"(\bCurrentModel\b)",
       {"forces", "lines", "dynamics", "programs/keplan", "programs/ruvota", "cosim"},
       {}},
      {"environment", "a wave spectrum by its type code", "WAMSPC", "spectra_by_code.cpp",
       // A spectral shape of its own: the fifth power of the frequency under a fraction.
       R"(/\s*(pow5\s*\(|std::pow\(\s*\w+\s*,\s*5(\.0f?)?\s*\)))",
       {"forces", "lines", "dynamics", "programs", "cosim"},
       {}},
      {"programs/ruvota/waves", "the depth factors of the wave kinematics at a point",
       "wave_depth_factors", "wave_point_kinematics.cpp",
       // A hyperbolic depth factor of its own: cosh(k (z + h)).
       R"(std::cosh\(\s*k\s*\*\s*\(\s*z\s*\+)",
       {},
       {"programs/ruvota/waves/wave_point_kinematics.cpp"}},
      {"programs/pelgir", "an import's group records (WAMIT output and numbered files)",
       "record_table_group", "import/wamit.cpp",
       // The DOF pointers of a table group written by hand.
       R"(kbody\((kWaveForcePointers|kMotionPointers|kDriftForcePointers))",
       {"programs/pelgir/import/wamit"},
       {"programs/pelgir/import/wamit.cpp"}},
  };
  return list;
}

// The rows "| job | `routine` | `file` |" of the README's "The one routine for" list.
struct Row {
  std::string job, routine, file;
};
std::vector<Row> listed(const std::string& readme) {
  std::vector<Row> rows;
  const size_t at = readme.find("## The one routine for");
  if (at == std::string::npos) return rows;
  std::istringstream in(readme.substr(at));
  std::string line;
  const std::regex row(R"(^\| (.+) \| `([^`]+)` \| `([^`]+)` \|$)");
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) break;
    std::smatch m;
    if (std::regex_match(line, m, row)) rows.push_back({m[1], m[2], m[3]});
  }
  return rows;
}

// The production sources (relative to the root) under `scope` whose code matches `copy`, the
// `exempt` files left out.
std::vector<std::string> copies(const fs::path& root, const OneRoutine& r) {
  const std::regex copy(r.copy);
  std::vector<std::string> found;
  for (const fs::path& rel : production_sources(root)) {
    const std::string s = rel.generic_string();
    bool in_scope = r.scope.empty();
    for (const std::string& sc : r.scope) in_scope = in_scope || s.rfind(sc, 0) == 0;
    bool exempt = false;
    for (const std::string& e : r.exempt) exempt = exempt || s == e;
    if (!in_scope || exempt) continue;
    if (std::regex_search(code_of(text_of(root / rel)), copy)) found.push_back(s);
  }
  return found;
}

TEST(OneRoutine, EachReadmeListsItsRoutinesAndEachFileDefinesItsOwn) {
  const fs::path root = VORK_SOURCE_ROOT;
  std::vector<std::string> folders;
  for (const OneRoutine& r : routines()) {
    const std::string readme = text_of(root / r.folder / "README.md");
    const std::vector<Row> rows = listed(readme);
    bool shown = false;
    for (const Row& w : rows) shown = shown || (w.routine == r.routine && w.file == r.file);
    EXPECT_TRUE(shown) << r.folder << "/README.md does not list " << r.routine << " in " << r.file;
    // The routine's name (without its class) stands in its file's code.
    std::string name = r.routine;
    if (const size_t c = name.rfind("::"); c != std::string::npos) name = name.substr(c + 2);
    const std::string code = code_of(text_of(root / r.folder / r.file));
    EXPECT_NE(code.find(name), std::string::npos) << r.folder << "/" << r.file << " has no " << name;
    folders.push_back(r.folder);
  }
  // Every row of every README's list is one of the table's.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.rfind("build", 0) == 0 || name == ".git")) {
      it.disable_recursion_pending();
      continue;
    }
    if (name != "README.md") continue;
    const std::string folder = fs::relative(it->path().parent_path(), root).generic_string();
    for (const Row& w : listed(text_of(it->path()))) {
      bool held = false;
      for (const OneRoutine& r : routines())
        held = held || (folder == r.folder && w.routine == r.routine && w.file == r.file);
      EXPECT_TRUE(held) << folder << "/README.md lists " << w.routine << " (" << w.job
                        << "), which the test's table does not hold";
    }
  }
}

TEST(OneRoutine, NoOtherProductionSourceDoesTheJobAgain) {
  const fs::path root = VORK_SOURCE_ROOT;
  for (const OneRoutine& r : routines())
    for (const std::string& f : copies(root, r))
      ADD_FAILURE() << f << " does again what " << r.routine << " (" << r.folder << "/" << r.file
                    << ") is the one routine for: " << r.job;
}

// The patterns see a planted copy, and not what only mentions it.
TEST(OneRoutine, ThePatternsSeeAPlantedCopyAndNotAComment) {
  struct Case {
    const char* job;
    std::string text;
    bool copy;
  };
  const Case cases[] = {
      {"physical and mathematical constants", "const double half = 0.5 * 3.14159265358979 * d;", true},
      {"physical and mathematical constants", "return angle * 57.29578f;", true},
      {"physical and mathematical constants", "float g = 9.81f;", true},
      {"physical and mathematical constants", "const float a = 1.5707964f;", true},
      {"physical and mathematical constants", "// pi is 3.1415927\nfloat a = kPi;", false},
      {"physical and mathematical constants", "put(\"  9.81  1.025\");", false},
      {"physical and mathematical constants", "double t = 13.14159;  double w = 19.81;", false},
      {"physical and mathematical constants", "double pitch = 1.570796;", false},
      {"dense solve", "if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;", true},
      {"node masses of a lumped-mass line", "an += 0.5 * g.can * density * area * l0;", true},
      {"catenary shape of one homogeneous segment, with floor contact or hanging free",
       "const double v = 2.0 * a * std::sinh(x / (2.0 * a));", true},
      {"the code's own preconditions and array bounds", "#include <cassert>\nassert(n > 0);", true},
      {"the code's own preconditions and array bounds", "static_assert(sizeof(int) == 4);", false},
      {"an import's group records (WAMIT output and numbered files)",
       "s.kbody(kMotionPointers + m) = base;", true},
      {"a body's DP records as the models reach them",
       "const int32_t* k = kdyn + (body[kPositioningIntStart] - 1);", true},
      {"a body's DP records as the models reach them",
       "if (const auto dp = dp_record(a, b)) t = dp.type();  // body[kPositioningIntStart]", false},
      {"a catenary line's records as the models read them", "double x = real[kLineAnchor - 1];",
       true},
      {"a catenary line's records as the models read them",
       "same_words(ra + (kLineAnchorDepth - 1), rb, 1);", true},
      {"a catenary line's records as the models read them",
       "const double x = line.anchor(0); t = line[kLineType];", false},
      {"a positioning element's words by name, whatever its type",
       "const float* dist = rrec + (kElementCurve - 1);", true},
      {"a positioning element's words by name, whatever its type",
       "if (krec[kElementType - 1] == kFender) return;", true},
      {"a positioning element's words by name, whatever its type",
       "const int32_t type = e[kElementType]; float* d = e.from(kElementCurve);", false},
      {"a catenary line's line-dynamics state by its words' names",
       "if (s[kLdInitialised - 1] == 0.0f) s[kLdHorizontal0 - 1] = xh;", true},
      {"a catenary line's line-dynamics state by its words' names",
       "const float lag = w * dyn[kLdDisplacement - 1] / k;", true},
      {"a catenary line's line-dynamics state by its words' names",
       "const LineDynamicsState<float> s(dyn); if (s[kLdInitialised] == 0.0f) s.clear();", false},
      {"a coupling point's real words", "float* p = rcp + (point[kPointDataStart] - 1);", true},
      {"a coupling point's real words", "float* p = point.reals_in(rcp);", false},
      {"a body's small body as its model reads it", "f(a.table(kRsml, body[kSmallBodyStart]));",
       true},
      {"a body's small body as its model reads it", "if (!has_small_body(a.status(ib))) return;",
       false},
      {"the mean wave drift of a sea on a drift table, its frequency integral",
       "s[i] = 2.0f * dbv * spectrum[i];", true},
      {"the frequency at which a drift table gives its coefficients, held above its last",
       "const float wc = std::min(w, wlast);", true},
      {"the frequency at which a drift table gives its coefficients, held above its last",
       "const float wc = std::min(w, tfreq[ntf - 1]);", true},
      {"the frequency at which a drift table gives its coefficients, held above its last",
       "const float wc = drift_table_frequency(w, tfreq, ntf);", false},
      {"the current velocity at a point and a time",
       "if (rt().state<CurrentModel>().imodel != kFluctuatingCurrent) return;", true},
      {"the current velocity at a point and a time", "GET_CURRENT(x, y, z, t, u, v, w, st);",
       false},
      {"a wave spectrum by its type code", "s = a / pow5(w) * std::exp(-b / pow4(w));", true},
      {"a wave spectrum by its type code", "s = alpha * g * g / std::pow(w, 5) * e;", true},
      {"the depth factors of the wave kinematics at a point",
       "fa = std::cosh(k * (z + depth)) / sh;", true},
      {"the depth factors of the wave kinematics at a point",
       "wave_depth_factors(k, z, depth, fa, fb);", false},
  };
  for (const Case& c : cases) {
    const OneRoutine* r = nullptr;
    for (const OneRoutine& o : routines())
      if (std::string(o.job) == c.job) r = &o;
    ASSERT_NE(r, nullptr) << c.job;
    EXPECT_EQ(std::regex_search(code_of(c.text), std::regex(r->copy)), c.copy) << c.text;
  }
}

}  // namespace
