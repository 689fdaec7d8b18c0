// A body whose mass model leaves a mode without inertia, run as a user runs it: the demo barge
// with its yaw inertia and added inertia taken away, or with a yaw inertia below what its centre
// of gravity off the origin needs (the mass matrix is then indefinite, and a yaw motion would
// grow without bound). The static program's eigenvalue analysis warns with the body and the
// mode and gives no periods; its equilibrium and the time-domain run stop before they begin,
// with the body and the mode, instead of a zero pivot inside the solver or a run that blows up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The demo barge's cards that the cases change.
constexpr const char* kMass = "12300.0 1.368375E6 0.0 7.6998E6 0.0 0.0 8.3148E6\n";
constexpr const char* kYawAddedMass = "0.0 0.0 0.0 0.0 0.0 2.15E6\n";
constexpr const char* kGravityCentre = "0.0 0.0 -1.0\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct Case {
  const char* name;
  std::string system;
  // The first two lines of each message: the yaw inertia as the mass model holds it, then the
  // added inertia (and what the coupling to the other modes leaves of the two).
  const char* inertia;
  const char* added;
};

std::vector<Case> cases() {
  const std::string demo = read_file(example_file("sys-DEMO.dat"));
  const std::string no_yaw =
      replaced(replaced(demo, kMass, "12300.0 1.368375E6 0.0 7.6998E6 0.0 0.0 0.0\n"),
               kYawAddedMass, "0.0 0.0 0.0 0.0 0.0 0.0\n");
  // 12 300 t with its centre of gravity 10 m forward: the yaw inertia about the origin must
  // exceed about m xg^2 = 1.23E6 t m2. 1.0E5 with no added inertia, less (m xg)^2 / (m + a22)
  // of the sway coupling and a little more of the sway-roll coupling, leaves -9.231E5 (the last
  // pivot of the 6 x 6 matrix of mass and added mass, eliminated by hand in mode order).
  const std::string off_centre = replaced(
      replaced(replaced(demo, kMass, "12300.0 1.368375E6 0.0 7.6998E6 0.0 0.0 1.0E5\n"),
               kYawAddedMass, "0.0 0.0 0.0 0.0 0.0 0.0\n"),
      kGravityCentre, "10.0 0.0 -1.0\n");
  return {{"no yaw inertia", no_yaw,
           " *** %s, body BARGE mode 6 (yaw): the body's yaw moment of inertia RIZZ is  0.0000E+00",
           "     and its added inertia A66 is  0.0000E+00\n"},
          {"yaw inertia below m xg^2", off_centre,
           " *** %s, body BARGE mode 6 (yaw): the body's yaw moment of inertia RIZZ is  0.1000E+06",
           "     and its added inertia A66 is  0.0000E+00; its coupling to the body's other modes "
           "leaves -0.9231E+06\n"}};
}

std::string with(const char* pattern, const char* level) {
  std::string s = pattern;
  return replaced(s, "%s", level);
}

TEST(MasslessMode, TheProgramsNameTheBodyAndTheModeBeforeTheySolve) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The eigenvalue analysis: a warning, no periods; the initial condition is written.
    const ProgramResult eig =
        StaticBatch{.system = c.system,
                    .commands = "READ_SYS\nCALC_EIG  BARGE  1 1 1 1 1 1   1.0 1.0 1.0  0.5 0.5 "
                                "0.5\nWRITE_INI\nSTA_EXIT\n"}
            .run(VORK_KEPLAN);
    std::string print = read_file("prs-DEMO.lis");
    EXPECT_NE(eig.status, 0) << eig.output;
    EXPECT_TRUE(has(print, with(c.inertia, "WARNING") + "\n" + c.added +
                               "     the eigenvalue analysis has no natural period of the mode; "
                               "leave it out of the analysis or\n"
                               "     give the body its yaw moment of inertia (Body mass data)\n"))
        << print;
    EXPECT_TRUE(printed_natural_periods(read_file("psc-DEMO-A1.lis")).empty());
    // The manual quotes the warning of the barge without its yaw inertia as the program prints it
    // (its code block indents each line by four).
    if (c.name == std::string("no yaw inertia")) {
      const std::string page =
          read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "keplan.md");
      const std::size_t at = page.find("    " + with(c.inertia, "WARNING") + "\n");
      ASSERT_NE(at, std::string::npos) << "docs/keplan.md quotes no such warning";
      std::string quoted;
      for (std::size_t line = at; line < page.size() && page.compare(line, 4, "    ") == 0;) {
        const std::size_t end = page.find('\n', line);
        quoted += page.substr(line + 4, end - line - 4) + "\n";
        line = end + 1;
      }
      EXPECT_TRUE(has(print, quoted)) << quoted;
    }
    EXPECT_TRUE(has(eig.output, "THE EIGENVALUE ANALYSIS GAVE NO NATURAL PERIODS")) << eig.output;
    ASSERT_TRUE(std::filesystem::exists("ini-DEMO-A1.qob"));

    // The time-domain run on that initial condition: refused before its first step, the
    // initial condition file left as it was.
    const std::string ini = read_file("ini-DEMO-A1.qob");
    const ProgramResult run = UnattendedRun{}.run(VORK_RUVOTA);
    const std::string prd = read_file("prd-DEMO-A1.lis");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_TRUE(has(prd, with(c.inertia, "ERROR") + "\n" + c.added +
                             "     the time integration cannot solve for the mode's acceleration: "
                             "the run stops before its first step;\n"
                             "     give the body its yaw moment of inertia (Body mass data)\n"))
        << prd;
    EXPECT_FALSE(has(prd, "ERROR DETECTED AT STEP")) << prd;
    EXPECT_FALSE(has(prd, "ZERO PIVOT")) << prd;
    EXPECT_EQ(read_file("ini-DEMO-A1.qob"), ini);

    // The static equilibrium: refused before its first iteration.
    const ProgramResult eq =
        StaticBatch{.system = c.system,
                    .commands = "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\nSTA_EXIT\n"}
            .run(VORK_KEPLAN);
    print = read_file("prs-DEMO.lis");
    EXPECT_NE(eq.status, 0) << eq.output;
    EXPECT_TRUE(has(print, with(c.inertia, "ERROR") + "\n" + c.added +
                               "     the equilibrium iteration cannot solve for the mode's "
                               "acceleration;\n"))
        << print;
    EXPECT_FALSE(has(print, "ZERO PIVOT")) << print;
  }
}

// The demo barge as it is has every mode's inertia: no message in either program's run.
TEST(MasslessMode, TheDemoBargeHasNoMasslessMode) {
  TempDir dir;
  const ProgramResult eig =
      StaticBatch{.commands = "READ_SYS\nCALC_EIG  BARGE  1 1 1 1 1 1   1.0 1.0 1.0  0.5 0.5 "
                              "0.5\nWRITE_INI\nSTA_EXIT\n"}
          .run(VORK_KEPLAN);
  EXPECT_EQ(eig.status, 0) << eig.output;
  EXPECT_FALSE(has(read_file("prs-DEMO.lis"), "body BARGE mode"));
  EXPECT_EQ(printed_natural_periods(read_file("psc-DEMO-A1.lis")).size(), 6u);
}

}  // namespace
}  // namespace vork
