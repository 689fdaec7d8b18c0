// The bundled barge through the input program and back into the static program: pelgir reads
// body 1 of sys-DEMO.dat back (every group it offers), writes the body anew over itself with all
// data groups (the mooring by the positioning writer), and reads the rewritten file again; keplan
// then finds the same static equilibrium and natural periods on the rewritten file as on the
// example's own.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// The key of a card as the reader matches it: its first three words cut to four characters.
std::string card_key(const std::string& card) {
  std::istringstream in(card);
  std::string key, word;
  for (int k = 0; k < 3 && in >> word; ++k) key += (k ? " " : "") + word.substr(0, 4);
  return key;
}

// The keys of the body's data groups, whether written short or in full.
const std::array<const char*, 11> kGroupKeys = {
    "BODY LOCA DATA", "BODY GEOM DATA", "BODY MASS DATA", "RETA FUNC",
    "HYDR STIF DATA", "LINE DAMP",      "FIRS ORDE WAVE", "SECO ORDE WAVE",
    "WIND FORC COEF", "QUAD CURR COEF", "POSI SYST DATA"};

bool is_group_key(const std::string& key) {
  for (const char* k : kGroupKeys)
    if (key == k) return true;
  return false;
}

// The data groups of the (only) body of a system file in their order, each with its two
// description lines (60 characters at most, trailing blanks dropped), empty for groups without.
// The writer puts "'tx..., 2 lines" before them; a hand-written file has them right after the
// keyword, comment lines aside.
std::vector<std::pair<std::string, std::string>> body_groups(const std::string& text) {
  const std::vector<std::string> L = lines(text);
  std::vector<std::pair<std::string, std::string>> groups;
  bool in_body = false;
  for (std::size_t i = 0; i < L.size(); ++i) {
    if (L[i].empty() || L[i][0] == '\'') continue;
    const std::string key = card_key(L[i]);
    if (key == "BODY DATA SPEC") in_body = true;
    if (key == "ENVI DATA SPEC") in_body = false;
    if (!in_body || !is_group_key(key)) continue;
    std::size_t j = i + 1;
    bool described = true;
    while (j < L.size() && L[j].rfind("'", 0) == 0) {
      if (L[j].rfind("'tx", 0) == 0) {
        ++j;
        break;
      }
      ++j;
    }
    // Location and geometry carry no description lines.
    if (key == "BODY LOCA DATA" || key == "BODY GEOM DATA") described = false;
    std::string description;
    if (described && j + 1 < L.size())
      description = trimmed(L[j].substr(0, 60)) + "\n" + trimmed(L[j + 1].substr(0, 60));
    groups.emplace_back(key, description);
  }
  return groups;
}

// What keplan prints of the static condition in its result file: the row of natural periods
// (as printed) and the barge's equilibrium position (x, y, z [m], phi, theta, psi [deg]).
struct StaticResult {
  std::string periods;
  std::vector<double> position;
};

StaticResult static_result(const std::string& psc) {
  StaticResult r;
  const std::vector<std::string> L = lines(psc);
  for (std::size_t i = 0; i + 1 < L.size(); ++i) {
    if (L[i].rfind("Body    Mode  Excursion", 0) == 0 && r.periods.empty())
      r.periods = trimmed(L[i]);
    if (L[i].rfind("'  XGLOB", 0) == 0 && r.position.empty()) {
      std::istringstream in(L[i + 1]);
      for (double v; in >> v;) r.position.push_back(v);
    }
  }
  return r;
}

// keplan in batch on sys-DEMO.dat of the current folder: the example's command file without the
// visualisation log (which needs the bridge library) and without the initial condition file.
StaticResult run_keplan() {
  std::string commands;
  for (const std::string& l : lines(read_file(example_file("static.cmd"))))
    if (l != "WRITE_VIS" && l != "WRITE_INI") commands += l + "\n";
  write_file("static.cmd", commands);
  std::filesystem::copy_file(example_file("VORK_DEF.DAT"), "VORK_DEF.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  const auto k = run_program(VORK_KEPLAN, {}, "");
  const std::string print = read_file("prs-DEMO.lis");
  EXPECT_EQ(k.status, 0) << print.substr(print.size() > 4000 ? print.size() - 4000 : 0);
  EXPECT_EQ(print.find("*** ERROR"), std::string::npos);
  EXPECT_NE(print.find("Equilibrium positions have been found"), std::string::npos);
  return static_result(read_file("psc-DEMO-A1.lis"));
}

// pelgir reads body 1 back (all ten groups it offers) and writes it over itself, all groups.
void read_back_and_write(const std::string& pass) {
  std::filesystem::copy_file(example_file("pelgir.VORK_DEF.DAT"), "VORK_DEF.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir-readback.answers")));
  ASSERT_EQ(p.status, 0) << pass << "\n"
                         << p.output.substr(p.output.size() > 4000 ? p.output.size() - 4000 : 0);
  EXPECT_EQ(p.output.find("*** ERROR"), std::string::npos) << pass;
  EXPECT_NE(read_file("pri-DEMO.lis").find("***** End reading selected body from file"),
            std::string::npos)
      << pass;
}

TEST(BodyRoundTrip, BargeReadBackWrittenAndReadAgainKeepsTheStaticResult) {
  TempDir dir;
  std::filesystem::copy_file(example_file("sys-DEMO.dat"), dir / "sys-DEMO.dat");
  const std::string original = read_file(dir / "sys-DEMO.dat");
  const StaticResult before = run_keplan();
  ASSERT_EQ(before.position.size(), 6u);
  ASSERT_FALSE(before.periods.empty());

  read_back_and_write("first");
  const std::string once = read_file(dir / "sys-DEMO.dat");
  ASSERT_NE(once, original);  // written anew, not kept
  EXPECT_NE(once.find("POSITIONING SYSTEM DATA"), std::string::npos);
  EXPECT_NE(once.find(" CATENARY SYSTEM DATA"), std::string::npos);
  // The same groups in the same order, each with the description lines of the example.
  const auto groups = body_groups(original);
  ASSERT_EQ(groups.size(), kGroupKeys.size());
  EXPECT_EQ(body_groups(once), groups);
  // The environment after the body is carried over line for line.
  const std::size_t env = original.find("ENVI DATA SPEC");
  ASSERT_NE(env, std::string::npos);
  ASSERT_NE(once.find("ENVI DATA SPEC"), std::string::npos);
  EXPECT_EQ(once.substr(once.find("ENVI DATA SPEC")), original.substr(env));

  // Read again (the same ten questions) and written again: the same groups.
  read_back_and_write("second");
  EXPECT_EQ(body_groups(read_file(dir / "sys-DEMO.dat")), groups);

  // keplan on the file written twice: the periods to the printed digits, give or take the last
  // (the writer's four significant digits move a period of 159 s by up to 0.004 s, which can
  // carry its rounding over); the position to what those digits of stiffness, mass and
  // coefficient tables allow, twenty times below the position and direction tolerances
  // (0.01 m, 0.01 deg) of the command file (the barge's yaw stiffness is small: the current's
  // moment on the hull turns it broadside), or a unit of the fifth digit the static result file
  // prints (0.001 m beyond 10 m).
  const StaticResult after = run_keplan();
  std::istringstream was(before.periods.substr(std::min<std::size_t>(23, before.periods.size()))),
      is(after.periods.substr(std::min<std::size_t>(23, after.periods.size())));
  std::vector<double> periods_before, periods_after;
  for (double t; was >> t;) periods_before.push_back(t);
  for (double t; is >> t;) periods_after.push_back(t);
  ASSERT_EQ(periods_after.size(), periods_before.size()) << after.periods;
  ASSERT_FALSE(periods_before.empty()) << before.periods;
  for (std::size_t m = 0; m < periods_before.size(); ++m)
    EXPECT_NEAR(periods_after[m], periods_before[m], 0.0101) << "mode " << m + 1;
  ASSERT_EQ(after.position.size(), 6u);
  for (int j = 0; j < 6; ++j) {
    const double printed_unit = 1.0001e-4 * std::pow(10.0, std::floor(std::log10(
                                                                std::fabs(before.position[j]) + 1e-30)));
    EXPECT_NEAR(after.position[j], before.position[j], std::max(5e-4, printed_unit)) << j;
  }
}

}  // namespace
}  // namespace vork
