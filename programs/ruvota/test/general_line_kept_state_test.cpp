// A quasi-static general line whose cable solution fails at a step of the time domain keeps its
// last converged state for that step, and the run goes on. The barge of
// examples/moored-barge/sys-GLBARGE.dat in its sea, its general line PORT given three
// iterations per increment (ADVA ANAL PARA): keplan's equilibrium, with its hundred
// increments, converges; the time domain's two increments do not at every step, nor does the
// solver's retry in a hundred. The run ends normally with every step stored, the print file
// warns with the system's name and the items that give the solver room, and up to the first
// failure the line force is that of the same run with room to converge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "programs/ruvota/test/glbarge_runs.h"

namespace vork {
namespace {

using namespace testing;
using glbarge_runs::with;

constexpr int32_t kGeneralLineKind = 6;  // response kind of the general-line forces
constexpr int32_t kLineResultant = 10;   // the first line end's resultant
constexpr int32_t kSteps = 400;

struct BargeRun {
  std::string print;
  std::vector<float> force;
};

// keplan's equilibrium and ruvota's run of the barge with the analysis parameters `tenth` as the
// largest number of iterations.
BargeRun run_barge(int32_t iterations) {
  const std::string system =
      with(read_file(example_file("sys-GLBARGE.dat")), "PORT\nLINE TOPO DATA\n",
           "PORT\nADVA ANAL PARA\n0 2 100 5 2 2 1 0.001 0.0001 " + std::to_string(iterations) +
               "\nLINE TOPO DATA\n");
  const ProgramResult k = glbarge_runs::static_start(system);
  EXPECT_EQ(k.status, 0) << k.output << read_file("prs-TEST.lis");
  const ProgramResult r =
      UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 11"}) + "number_simulation_steps = " +
                              std::to_string(kSteps) +
                              "\nstore_resultant_general_line_forces = 1\n",
                    .sysid = "TEST"}
          .run(VORK_PROGRAM);
  BargeRun out;
  out.print = read_file("prd-TEST-A1.lis");
  EXPECT_EQ(r.status, 0) << r.output << out.print.substr(0, 4000);
  if (r.status == 0)
    out.force = stored_channel("pre-TEST-A1.qob", kGeneralLineKind, 1, kLineResultant).values;
  return out;
}

TEST(GeneralLineKeptState, AStepWithoutCableSolutionKeepsTheLastConvergedState) {
  TempDir dir;
  const BargeRun sound = run_barge(100);
  const BargeRun kept = run_barge(3);
  EXPECT_EQ(sound.print.find("NO CONVERGED CABLE SOLUTION"), std::string::npos);
  const std::string warning =
      " ***** WARNING ***** GENERAL LINE SYSTEM PORT: NO CONVERGED CABLE SOLUTION AT TIME";
  const std::size_t first = kept.print.find(warning);
  ASSERT_NE(first, std::string::npos) << kept.print.substr(0, 4000);
  EXPECT_NE(kept.print.find("THE LAST CONVERGED STATE IS KEPT FOR THE STEP (1 TIME SO FAR)"),
            std::string::npos);
  EXPECT_NE(kept.print.find("ADVA ANAL PARA: RAISE ITS TENTH ITEM (LARGEST NUMBER OF ITERATIONS, 3)"),
            std::string::npos);
  // The cable solver's own messages only up to the first failure.
  EXPECT_EQ(kept.print.find("Error in routine VORK_CASANA", first), std::string::npos);
  ASSERT_EQ(sound.force.size(), static_cast<size_t>(kSteps));
  ASSERT_EQ(kept.force.size(), static_cast<size_t>(kSteps));
  for (int32_t i = 0; i < kSteps; ++i)
    ASSERT_TRUE(std::isfinite(kept.force[static_cast<size_t>(i)])) << "step " << i + 1;
  // Up to the first failure the two runs are one: the same converged lines.
  const double failed_at = std::stod(kept.print.substr(first + warning.size(), 11));
  const int32_t before = static_cast<int32_t>(failed_at / 0.5) - 1;
  ASSERT_GT(before, 5);
  for (int32_t i = 0; i < before; ++i)
    EXPECT_NEAR(kept.force[static_cast<size_t>(i)], sound.force[static_cast<size_t>(i)],
                1e-3 * sound.force[static_cast<size_t>(i)])
        << "step " << i + 1;
  // A step whose every solve kept the last converged state stores that state's resultant again,
  // to the bit (the body's small turn leaves a resultant as it was); the sound run never does.
  int32_t repeated = 0, sound_repeated = 0;
  for (int32_t i = 1; i < kSteps; ++i) {
    repeated += kept.force[static_cast<size_t>(i)] == kept.force[static_cast<size_t>(i - 1)];
    sound_repeated += sound.force[static_cast<size_t>(i)] == sound.force[static_cast<size_t>(i - 1)];
  }
  EXPECT_GT(repeated, 0);
  EXPECT_EQ(sound_repeated, 0);
}

}  // namespace
}  // namespace vork
