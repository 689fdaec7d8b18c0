// A freely floating vertical cylinder built of one slender element only (test/data/sys-SPAR.dat),
// run as a user runs it: the static program finds its equilibrium, the time-domain program
// lets it heave from an offset in calm water, and the export program reads the motions back.
// The body has no hydrostatic stiffness, no added-mass matrix and no damping, so its buoyancy,
// the element's weight and its added mass reach the equations of motion only through the
// strips, and the answers are closed forms of the cylinder:
//   draft  d = m / (rho A),                        A = pi R^2, m the hull and element mass;
//   period T = 2 pi sqrt((m + a33) / (rho g A)),   a33 = AMX d, the axial added mass per length
//                                                   over the wet length.
// The element is cut into strips of 3.75 m so that the waterline runs through a strip: its wet
// part counts by its fraction, in the buoyancy as in the added mass. The static program's eigen
// analysis, which counts a strip's still-water added mass whole or not at all, is held to the
// same period with strips whose ends meet the waterline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "programs/ruvota/test/early_end_files.h"

namespace vork {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The cylinder of sys-SPAR.dat and the constants of its file.
constexpr double kRho = 1.025, kG = 9.81;            // [t/m3], [m/s2]
constexpr double kArea = 12.566371;                  // SPEVOL = pi R^2, R = 2 m [m2]
constexpr double kElementMass = 0.5 * 30.0;          // DSTMAS 0.5 t/m over 30 m [t]
constexpr double kMass = 113.805 + kElementMass;     // with the hull's, at the keel [t]
constexpr double kAxialAddedMass = 5.0;              // AMX [t/m]
constexpr double kDraft = kMass / (kRho * kArea);    // [m], the keel at z = -kDraft
constexpr double kHeaveStiffness = kRho * kG * kArea;  // [kN/m]
constexpr double kOffset = 0.4;                      // the keel raised from equilibrium [m]

// The system description file with the keel `keel` below the water at the start and the
// element cut into `strips` strips, given from its top down when `top_down`.
std::string spar_system(double keel, int strips = 8, bool top_down = false) {
  std::string sys = read_file(data_path("sys-SPAR.dat"));
  const std::string ends = top_down ? "0.0 0.0 30.0 0.0 0.0 0.0" : "0.0 0.0 0.0 0.0 0.0 30.0";
  for (const auto& [was, now] :
       {std::pair<std::string, std::string>{"0.0 0.0 -6.0 0.0 0.0 0.0\n",
                                            "0.0 0.0 " + std::to_string(-keel) + " 0.0 0.0 0.0\n"},
        {"12.566371 0.5 1 1 2 8\n", "12.566371 0.5 1 1 2 " + std::to_string(strips) + "\n"},
        {"0.0 0.0 0.0 0.0 0.0 30.0 1.0 0.0 0.0\n", ends + " 1.0 0.0 0.0\n"}}) {
    const std::size_t at = sys.find(was);
    EXPECT_NE(at, std::string::npos) << was;
    if (at != std::string::npos) sys.replace(at, was.size(), now);
  }
  return sys;
}

// The static program in batch on the spar in `dir`: the equilibrium, then `more` commands.
void static_run(const fs::path& dir, double keel, const std::string& more, int strips = 8,
                bool top_down = false) {
  const ProgramResult r =
      StaticBatch{.system = spar_system(keel, strips, top_down),
                  .commands = "READ_SYS\nCALC_EQ 20.0 0.0001 0.001 0.2 20000 1\n" + more +
                              "STA_EXIT\n",
                  .sysid = "TEST",
                  .command_file = "static.cmd"}
          .run(VORK_KEPLAN);
  EXPECT_EQ(r.status, 0) << r.output << read_file(dir / "prs-TEST.lis");
}

// The six global positions of the first body in the static result file (the line after its
// position heading); empty when the file has none.
std::vector<double> equilibrium_position(const fs::path& file) {
  const std::string psc = read_file(file);
  const std::size_t heading = psc.find("'  XGLOB");
  if (heading == std::string::npos) return {};
  std::istringstream values(psc.substr(psc.find('\n', heading) + 1));
  std::vector<double> p(6);
  for (double& v : p)
    if (!(values >> v)) return {};
  return p;
}

// Started above and below it, the equilibrium has the keel at the draft of the closed form,
// upright: buoyancy by the wet fraction of the strip at the waterline, the element's own
// weight and the hull's weight balance. The file prints five digits (1e-3 m at 10 m).
TEST(SlenderSpar, EquilibriumDraftIsMassOverDisplacementPerMetre) {
  for (const double keel : {6.0, 14.0}) {
    SCOPED_TRACE("keel at the start " + std::to_string(keel) + " m");
    TempDir dir;
    static_run(dir.path(), keel, "PRINT_RES 1\n");
    const std::vector<double> p = equilibrium_position(dir / "psc-TEST-A1.lis");
    ASSERT_EQ(p.size(), 6u) << read_file(dir / "psc-TEST-A1.lis");
    EXPECT_NEAR(p[2], -kDraft, 2e-3);
    for (const int k : {0, 1, 3, 4, 5}) EXPECT_NEAR(p[k], 0.0, 1e-4) << "component " << k;
  }
}

// The heave period of the closed form.
double heave_period() {
  return 2 * M_PI * std::sqrt((kMass + kAxialAddedMass * kDraft) / kHeaveStiffness);
}

// The static program's eigen analysis takes the strips' still-water added mass at the
// equilibrium, strip by strip as wholly wet or dry by its mid-point; cut into 12 strips of
// 2.5 m the element's waterline falls on a strip end, so its heave period is the closed form's
// too (printed to 0.01 s).
TEST(SlenderSpar, EigenAnalysisGivesTheHeavePeriodAtTheEquilibrium) {
  TempDir dir;
  static_run(dir.path(), 6.0, "CALC_EIG SPAR 0 0 1 0 0 0 0.1 0.1 0.1 0.5 0.5 0.5\n", 12);
  const std::vector<double> periods = printed_natural_periods(read_file(dir / "psc-TEST-A1.lis"));
  ASSERT_EQ(periods.size(), 1u) << read_file(dir / "psc-TEST-A1.lis");
  EXPECT_NEAR(periods[0], heave_period(), 0.006);
}

// The times at which s crosses `level` downwards, interpolated between the samples.
std::vector<double> down_crossings(const std::vector<float>& t, const std::vector<float>& s,
                                   double level) {
  std::vector<double> out;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const double a = s[i] - level, b = s[i + 1] - level;
    if (a > 0 && b <= 0) out.push_back(t[i] + a / (a - b) * (t[i + 1] - t[i]));
  }
  return out;
}

// The lower turning point of the heave from the keel raised by x0, the mass of the equations
// of motion being that of the instantaneous wet length: with x the rise of the keel over its
// equilibrium, (m + AMX (d - x)) x'' = -k x, so that x'^2 / 2 = -k (G(x) - G(x0)) with
// G(x) = integral of x / (M0 - a x) dx = -(M0 ln(M0 - a x) - (M0 - a x)) / a^2, M0 = m + a d.
// Going down the cylinder carries more added mass, so it swings a little further than x0
// (3 mm here); with the still-water added mass held fixed it would swing back to -x0 exactly.
double lower_turning_point(double x0) {
  const double a = kAxialAddedMass, m0 = kMass + a * kDraft;
  const auto g = [&](double x) { return -(m0 * std::log(m0 - a * x) - (m0 - a * x)) / (a * a); };
  double lo = -2 * x0, hi = -0.5 * x0;  // g falls from lo to 0 and rises again to x0
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (g(mid) > g(x0) ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// From the keel raised by 0.4 m in calm water the spar heaves about its equilibrium with the
// period of its mass, the added mass of its wet length along its axis and the waterplane's
// restoring, and nothing damps it; so with the waterline inside a strip (8 strips) or at a
// strip end (12), and with the element given from its top down. The period is held to 0.2 %:
// the strips' fraction at the waterline counted whole (a33 = 56.25 t of 8 strips) is 1.7 % off,
// the transverse added mass taken along the axis 20 %, the added mass counted twice 13 %, none
// at all 15 %.
TEST(SlenderSpar, HeaveFromAnOffsetHasTheClosedFormPeriod) {
  constexpr int kSteps = 1024;  // 0.05 s each: 51 s, about 6.8 periods
  const std::string runpar =
      "time_step = 0.05\nnumber_simulation_steps = 1024\npower_of_2_fft = 10\n"
      "store_global_total_position = 1\nstore_distributed_hydrodynamic_forces = 1\n";
  struct Case {
    int strips;
    bool top_down;
  };
  for (const Case c : {Case{8, false}, Case{12, false}, Case{8, true}}) {
    SCOPED_TRACE(std::to_string(c.strips) + (c.top_down ? " strips, top down" : " strips"));
    TempDir dir;
    std::ostringstream raised;
    raised << "MOD_INI_POS SPAR 3 " << -(kDraft - kOffset) << "\nWRITE_INI\n";
    static_run(dir.path(), 6.0, raised.str(), c.strips, c.top_down);
    const ProgramResult r =
        UnattendedRun{.runpar = runpar, .sysid = "TEST", .runpar_file = "spar.runpar"}.run(
            VORK_PROGRAM);
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    ASSERT_EQ(r.status, 0) << r.output << print;
    EXPECT_FALSE(has(print, "*** ERROR")) << print;

    // The export program's direct-access file of the element forces (kind 27) and the
    // motions (kind 29): the info and time records, then six series of each.
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
    const ProgramResult w = run_program(
        VORK_WUXTER, {}, "\n3\n1 27 ALL\n\n8\n\n1 27 ALL\n1 29 ALL\n\n99\n");
    ASSERT_EQ(w.status, 0) << w.output << read_file(dir / "prx-TEST-A1.lis");
    const std::vector<std::vector<float>> records =
        early_end_test::exported_records(dir / "s_TEST_001.tda", kSteps);
    ASSERT_EQ(records.size(), 14u);
    const std::vector<float>& time = records[1];
    const std::vector<std::vector<float>> forces(records.begin() + 2, records.begin() + 8);
    const std::vector<std::vector<float>> motions(records.begin() + 8, records.end());
    const std::vector<float>& heave = motions[2];
    EXPECT_NEAR(heave.front(), -(kDraft - kOffset), 1e-4);

    const std::vector<double> down = down_crossings(time, heave, -kDraft);
    ASSERT_GE(down.size(), 5u);
    const double period = (down.back() - down.front()) / static_cast<double>(down.size() - 1);
    EXPECT_NEAR(period, heave_period(), 2e-3 * heave_period());
    // Undamped: every swing comes back to the offset above and reaches the turning point
    // below (the samples, 0.05 s apart, miss a peak by less than 1e-4 m).
    const double top = -(kDraft - kOffset), bottom = -kDraft + lower_turning_point(kOffset);
    int swings = 0;
    for (std::size_t i = 1; i + 1 < heave.size(); ++i) {
      if ((heave[i] - heave[i - 1]) * (heave[i + 1] - heave[i]) > 0) continue;
      EXPECT_NEAR(heave[i], heave[i] > -kDraft ? top : bottom, 5e-4) << "at " << time[i] << " s";
      ++swings;
    }
    EXPECT_GE(swings, 12);
    // The cylinder neither drifts nor tilts, and at every step the elements' force is the
    // buoyancy of the wet length less their weight (to the single precision of the stored
    // heave, 1e-6 m in 10 m).
    for (const int k : {0, 1, 3, 4, 5}) {
      for (const float v : motions[k]) ASSERT_NEAR(v, 0.0f, 1e-4f) << "component " << k;
      for (const float f : forces[k]) ASSERT_NEAR(f, 0.0f, 1e-3f) << "component " << k;
    }
    for (int i = 0; i < kSteps; ++i) {
      const double buoyancy = kHeaveStiffness * -heave[i] - kElementMass * kG;
      ASSERT_NEAR(forces[2][i], buoyancy, 2e-5 * buoyancy) << "at " << time[i] << " s";
    }
  }
}

}  // namespace
}  // namespace vork
