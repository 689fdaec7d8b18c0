// The mean force budget of a run in waves alone, as a user runs it: the static program finds the
// equilibrium in the sea's mean drift, the time-domain program runs from it, and the stored
// series are read back. Over a long run the body's velocity has no trend, so the mean of the
// forces it feels, turned into global axes with its stored rotations, is zero: the mean drift
// is held by the mooring (or the thrusters) and by nothing else. The drift table holds the whole
// mean second-order force of the waves; the first-order wave force, the radiation, hydrostatic
// and linear damping forces and the inertia terms of the slow motion add no mean of their own.
// The budget counts every stored force kind and leaves as unassigned what the total holds beyond
// them (the inertia terms of the equations of motion and any kind not stored).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "frame/test/manual_pages.h"

namespace vork {
namespace {

using namespace testing;
using Vec2 = std::array<double, 2>;

// Response kinds of the stored series the budget reads.
constexpr int32_t kPosition = 29, kTotal = 7, kRetardation = 8, kStiffness = 9,
                  kLinearDamping = 10, kFirstOrderWave = 12, kQuadCurrent = 15, kDrift = 17,
                  kPositioning = 20, kThrusterSum = 26, kDriftDamping = 28;

// The keys that store every force kind the two bodies have besides those their examples store.
constexpr const char* kStoreKinds =
    "store_retardation_forces = 1\n"
    "store_hydrostic_stiffness_forces = 1\n"
    "store_linear_damping = 1\n"
    "store_qudratic_current_drag = 1\n"
    "store_wave_drift_damping = 1\n";

// The run's stored rotations, body axes to global axes, per stored step.
struct Rotations {
  std::vector<std::array<double, 9>> r;  // by rows
  std::vector<double> yaw;
};

Rotations rotations(const std::string& pre) {
  const std::vector<StoredSeries> p = stored_channels(pre, kPosition, 1, {4, 5, 6});
  Rotations out;
  for (std::size_t k = 0; k < p[0].values.size(); ++k) {
    const double f = p[0].values[k], t = p[1].values[k], y = p[2].values[k];
    const double cf = std::cos(f), sf = std::sin(f), ct = std::cos(t), st = std::sin(t),
                 cp = std::cos(y), sp = std::sin(y);
    out.r.push_back({cp * ct, cp * st * sf - sp * cf, cp * st * cf + sp * sf,
                     sp * ct, sp * st * sf + cp * cf, sp * st * cf - cp * sf,
                     -st, ct * sf, ct * cf});
    out.yaw.push_back(y);
  }
  return out;
}

// The mean over the run after its first eighth (the start from the static point settling) of
// the horizontal force of `kind` (its components 1 to 3) turned into global axes: by the whole
// rotation for a force in body axes, by the yaw alone for one in the heading frame. A kind
// without a vertical component (the drift's surge, sway and yaw) has none to turn.
Vec2 global_mean(const std::string& pre, int32_t kind, const Rotations& rot,
                 bool heading_frame = false) {
  const std::vector<int32_t> stored = stored_codes(pre, kind, 1);
  const bool vertical = std::find(stored.begin(), stored.end(), 3) != stored.end();
  const std::vector<int32_t> codes =
      vertical ? std::vector<int32_t>{1, 2, 3} : std::vector<int32_t>{1, 2};
  std::vector<StoredSeries> f = stored_channels(pre, kind, 1, codes);
  const std::size_t n = rot.r.size();
  for (const StoredSeries& c : f) EXPECT_EQ(c.values.size(), n) << "kind " << kind;
  if (f[0].values.size() != n || f[1].values.size() != n) return {0.0, 0.0};
  if (!vertical) f.push_back({std::vector<float>(n, 0.0f), 0.0f});
  if (f[2].values.size() != n) return {0.0, 0.0};
  Vec2 m = {0.0, 0.0};
  for (std::size_t k = n / 8; k < n; ++k) {
    const double x = f[0].values[k], y = f[1].values[k], z = f[2].values[k];
    if (heading_frame) {
      const double c = std::cos(rot.yaw[k]), s = std::sin(rot.yaw[k]);
      m[0] += c * x - s * y;
      m[1] += s * x + c * y;
    } else {
      const auto& r = rot.r[k];
      m[0] += r[0] * x + r[1] * y + r[2] * z;
      m[1] += r[3] * x + r[4] * y + r[5] * z;
    }
  }
  const double count = static_cast<double>(n - n / 8);
  return {m[0] / count, m[1] / count};
}

double norm(const Vec2& v) { return std::hypot(v[0], v[1]); }
Vec2 plus(const Vec2& a, const Vec2& b) { return {a[0] + b[0], a[1] + b[1]}; }

std::string show(const Vec2& v, const char* unit = "kN") {
  std::ostringstream o;
  o << "(" << v[0] << ", " << v[1] << ") " << unit;
  return o.str();
}

// The budget of one run: the drift, what holds it (the mooring lines or the thrusters), the sum
// of the other stored kinds, and the unassigned rest of the stored total.
struct Budget {
  Vec2 drift, holding, others, total, unassigned;
};

bool stores(const std::string& pre, int32_t kind) { return !stored_codes(pre, kind, 1).empty(); }

Budget budget(const std::string& pre, int32_t holding_kind) {
  const Rotations rot = rotations(pre);
  Budget b{};
  // The drift step stores the drift before turning it from the heading frame.
  b.drift = global_mean(pre, kDrift, rot, true);
  b.holding = global_mean(pre, holding_kind, rot);
  b.total = global_mean(pre, kTotal, rot);
  // The first-order wave force as the sum applies it, stored in the heading frame.
  b.others = global_mean(pre, kFirstOrderWave, rot, true);
  for (int32_t kind : {kRetardation, kStiffness, kLinearDamping, kQuadCurrent, kDriftDamping})
    if (stores(pre, kind)) b.others = plus(b.others, global_mean(pre, kind, rot));
  const Vec2 assigned = plus(plus(b.drift, b.holding), b.others);
  b.unassigned = {b.total[0] - assigned[0], b.total[1] - assigned[1]};
  return b;
}

std::string describe(const Budget& b) {
  return "drift " + show(b.drift) + ", holding " + show(b.holding) + ", other kinds " +
         show(b.others) + ", total " + show(b.total) + ", unassigned " + show(b.unassigned);
}

// The static commands of an example with the wind and the current taken away after reading the
// system, without the visualisation log.
std::string waves_alone(const std::string& commands) {
  std::istringstream in(commands);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line == "WRITE_VIS") continue;
    out += line + "\n";
    if (line == "READ_SYS") out += "MODIFY_ENV SEA NONE NONE\n";
  }
  return out;
}

// `text` with the first line that starts with `head` replaced by `line`.
std::string with_line(std::string text, const std::string& head, const std::string& line) {
  const std::size_t at = text.find("\n" + head);
  EXPECT_NE(at, std::string::npos) << head;
  if (at == std::string::npos) return text;
  return text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
}

// The static program's horizontal force of one kind in global axes, from its print of the body
// forces ("     Thrusters   fx fy ...").
Vec2 static_force(const std::string& prs, const std::string& label) {
  std::istringstream in(prs);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("     " + label + " ", 0) != 0) continue;
    const std::vector<double> v = numbers_of(line.substr(5 + label.size()));
    if (v.size() >= 2) return {v[0], v[1]};
  }
  ADD_FAILURE() << label << " is not printed";
  return {0.0, 0.0};
}

// The mean over the run after its first eighth of stored components 1 and 2 of `kind`.
Vec2 plain_mean(const std::string& pre, int32_t kind) {
  const std::vector<StoredSeries> f = stored_channels(pre, kind, 1, {1, 2});
  const std::size_t n = f[0].values.size();
  Vec2 m = {0.0, 0.0};
  for (std::size_t k = n / 8; k < n; ++k)
    for (int i = 0; i < 2; ++i) m[i] += f[i].values[k];
  return {m[0] / static_cast<double>(n - n / 8), m[1] / static_cast<double>(n - n / 8)};
}

// The static program's equilibrium x and y of the body (its static result file).
Vec2 static_position(const std::string& psc) {
  std::istringstream in(psc);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("'  XGLOB", 0) != 0) continue;
    std::getline(in, line);
    const std::vector<double> v = numbers_of(line);
    if (v.size() >= 2) return {v[0], v[1]};
  }
  ADD_FAILURE() << "no equilibrium in the static result file";
  return {0.0, 0.0};
}

// The bundled barge on its four catenary lines in the demo's short-crested sea (Hs 4 m, Tp 9 s)
// alone, the waves from ahead, from 45 deg and from the beam: 2**15 steps of 0.5 s (4.6 hours).
// The lines hold the stored mean drift, and the stored total holds nothing beyond the force
// kinds. (Taken on the body-axis velocities, the linear damping of the heave turned with the
// pitch and roll and the added mass's inertia terms took the products of the wave-frequency
// roll rate and heave velocity: the lines held 18 to 38 % less than the drift.) The stiffening
// chains under the slow drift motion hold it below keplan's point. The lines' means and the
// mean offsets are docs/keplan.md's ("Which static figures are the run's means").
TEST(MeanForceBudget, TheBargesLinesHoldTheMeanDriftInWavesAlone) {
  const std::filesystem::path keplan_page =
      std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "keplan.md";
  const std::vector<std::vector<std::string>> rows =
      table_rows(manual_text(keplan_page), "## Which static figures are the run's means");
  // A cell of the page's table: one figure along the waves (from ahead or abeam), or its x and
  // y ("168.2, 227.0"); keplan's column holds the drift and the offset, its two pairs ";" apart.
  auto figures = [](std::string cell) {
    std::replace(cell.begin(), cell.end(), ',', ' ');
    return numbers_of(cell);
  };
  auto pair = [&](const std::string& cell, bool abeam) -> Vec2 {
    const std::vector<double> v = figures(cell);
    if (v.size() == 2) return {v[0], v[1]};
    if (v.size() == 1) return abeam ? Vec2{0.0, v[0]} : Vec2{v[0], 0.0};
    ADD_FAILURE() << "docs/keplan.md's means table has no figure in \"" << cell << "\"";
    return {NAN, NAN};
  };
  struct Case {
    std::string direction;
    // The figures of docs/keplan.md: the run's drift and the lines' mean [kN], the run's mean
    // offset [m], keplan's offset [m].
    Vec2 drift, lines, offset, static_offset;
  };
  std::vector<Case> cases;
  for (const std::vector<std::string>& cells : rows) {
    if (cells.size() < 5) continue;
    const double towards = std::strtod(cells[0].c_str(), nullptr);
    const bool abeam = towards == 90.0;
    const std::string keplan = cells[4];
    const std::size_t two = keplan.find(';');
    const std::vector<double> k = figures(keplan.substr(0, two));
    const Vec2 static_offset =
        two != std::string::npos ? pair(keplan.substr(two + 1), abeam)
        : k.size() == 2          ? (abeam ? Vec2{0.0, k[1]} : Vec2{k[1], 0.0})
                                 : Vec2{NAN, NAN};
    char direction[16];
    std::snprintf(direction, sizeof direction, "%.1f", towards);
    cases.push_back({direction, pair(cells[1], abeam), pair(cells[2], abeam),
                     pair(cells[3], abeam), static_offset});
  }
  ASSERT_EQ(cases.size(), 3u) << "the rows of docs/keplan.md's table of the run's means";
  const std::string demo = read_file(example_file("sys-DEMO.dat"));
  const std::string runpar =
      runpar_with({"power_of_2_fft = 15"}, read_file(example_file("ruvota-lines.runpar"))) +
      kStoreKinds;
  for (const Case& c : cases) {
    SCOPED_TRACE("waves towards " + c.direction + " deg");
    TempDir dir;
    const ProgramResult k =
        StaticBatch{.system = with_line(demo, "0.0 2.0 11", c.direction + " 2.0 11"),
                    .commands = waves_alone(read_file(example_file("static.cmd"))),
                    .command_file = "static.cmd"}
            .run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output << read_file("prs-DEMO.lis");
    const ProgramResult r = UnattendedRun{.runpar = runpar}.run(VORK_RUVOTA);
    ASSERT_EQ(r.status, 0) << r.output;
    const Budget b = budget("pre-DEMO-A1.qob", kPositioning);
    const double drift = norm(b.drift);
    // keplan's drift in this sea (224 kN from ahead, 354 kN from the beam).
    EXPECT_GT(drift, 150.0) << describe(b);
    EXPECT_LT(norm(plus(b.holding, b.drift)), 0.02 * drift) << describe(b);
    EXPECT_LT(norm(b.unassigned), 0.01 * drift) << describe(b);

    const Vec2 offset = plain_mean("pre-DEMO-A1.qob", kPosition);
    const Vec2 at_rest = static_position(read_file("psc-DEMO-A1.lis"));
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(b.drift[i], c.drift[i], 0.5) << describe(b);
      EXPECT_NEAR(-b.holding[i], c.lines[i], 0.5) << describe(b);
      EXPECT_NEAR(offset[i], c.offset[i], 0.05) << "component " << i;
      EXPECT_NEAR(at_rest[i], c.static_offset[i], 0.01) << "component " << i;
    }
    EXPECT_GT(norm(at_rest) - norm(offset), 0.5) << show(at_rest, "m") << " " << show(offset, "m");
  }
}

// The whole stored record's mean of components 1 and 2 of `kind`, turned from the heading frame
// into global axes by the stored yaw.
Vec2 record_mean_in_heading_frame(const std::string& pre, int32_t kind, const Rotations& rot) {
  const std::vector<StoredSeries> f = stored_channels(pre, kind, 1, {1, 2});
  const std::size_t n = rot.yaw.size();
  EXPECT_EQ(f[0].values.size(), n);
  EXPECT_EQ(f[1].values.size(), n);
  if (n == 0 || f[0].values.size() != n || f[1].values.size() != n) return {0.0, 0.0};
  Vec2 m = {0.0, 0.0};
  for (std::size_t k = 0; k < n; ++k) {
    const double c = std::cos(rot.yaw[k]), s = std::sin(rot.yaw[k]);
    m[0] += c * f[0].values[k] - s * f[1].values[k];
    m[1] += s * f[0].values[k] + c * f[1].values[k];
  }
  return {m[0] / static_cast<double>(n), m[1] / static_cast<double>(n)};
}

// The bundled barge in the demo's short-crested sea alone (cos^2 spreading over 11 directions),
// from ahead and from the beam, each on two seeds of the sea: the run's mean drift is keplan's
// "Drift W_wav" whatever the realisation, and the lines hold it. Newman's slow drift adds a
// frequency's directions before it squares them, so that the cross products of two directions'
// random phases gave each realisation a mean of its own, 3 % below keplan's on the first seed
// from ahead, and the sea's directions summed with their weights over their sum gave the average
// over seeds 0.6 % (head) and 0.9 % (beam) below the statics' spreading integral. The series
// keeps its variance and takes keplan's mean in the spread sea. 2**14 steps of 0.5 s (2.3
// hours).
TEST(MeanForceBudget, TheRunsMeanDriftIsKeplansInTheSpreadSeaOnAnySeed) {
  const std::string demo = read_file(example_file("sys-DEMO.dat"));
  const std::string base =
      runpar_with({"power_of_2_fft = 14"}, read_file(example_file("ruvota-lines.runpar")));
  for (const char* direction : {"0.0", "90.0"}) {
    SCOPED_TRACE(std::string("waves towards ") + direction + " deg");
    TempDir dir;
    const ProgramResult k =
        StaticBatch{.system = with_line(demo, "0.0 2.0 11", std::string(direction) + " 2.0 11"),
                    .commands = waves_alone(read_file(example_file("static.cmd"))),
                    .command_file = "static.cmd"}
            .run(VORK_KEPLAN);
    const std::string prs = read_file("prs-DEMO.lis");
    ASSERT_EQ(k.status, 0) << k.output << prs;
    const Vec2 static_drift = static_force(prs, "Drift W_wav");
    EXPECT_GT(norm(static_drift), 200.0);
    for (const char* seed : {"1", "2"}) {
      SCOPED_TRACE(std::string("seed ") + seed);
      const ProgramResult r =
          UnattendedRun{.runpar = runpar_with({std::string("random_seed_waves = ") + seed}, base)}
              .run(VORK_RUVOTA);
      ASSERT_EQ(r.status, 0) << r.output;
      const Rotations rot = rotations("pre-DEMO-A1.qob");
      const Vec2 drift = record_mean_in_heading_frame("pre-DEMO-A1.qob", kDrift, rot);
      const Vec2 lines = global_mean("pre-DEMO-A1.qob", kPositioning, rot);
      const Vec2 drift_gap = {drift[0] - static_drift[0], drift[1] - static_drift[1]};
      const Vec2 lines_gap = {lines[0] + static_drift[0], lines[1] + static_drift[1]};
      EXPECT_LT(norm(drift_gap), 0.01 * norm(static_drift))
          << "the run's drift " << show(drift) << ", keplan's " << show(static_drift);
      EXPECT_LT(norm(lines_gap), 0.02 * norm(static_drift))
          << "the lines " << show(lines) << ", keplan's drift " << show(static_drift);
    }
  }
}

// The service vessel of examples/gangway alone on its DP (a PID controller with integral action)
// in a long-crested beam sea, Hs 2.5 m, Tp 9 s, waves alone: 2**15 steps of 0.5 s. The mean
// thrust is the static program's within 3 %, and the budget leaves nothing unassigned. The run
// holds two mean forces the static point at rest has none of, some 1 % of the drift each: the
// quadratic drag of the hull's own motion and the drift damping of the slow motion.
TEST(MeanForceBudget, TheDpVesselsThrustIsTheStaticOneInABeamSea) {
  const std::string gangway = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  // The file's head, the vessel (the second body, with its DP and thrusters) and the
  // environment, without the barge and the gangway.
  const std::size_t barge = gangway.find("\nBODY DATA SPEC\n");
  const std::size_t vessel = gangway.find("\nBODY DATA SPEC\n", barge + 1);
  const std::size_t coupling = gangway.find("\nCOUP DATA\n");
  const std::size_t environment = gangway.find("\nENVI DATA SPEC\n");
  ASSERT_NE(environment, std::string::npos);
  std::string system = gangway.substr(0, barge + 1) +
                       gangway.substr(vessel + 1, coupling - vessel) +
                       gangway.substr(environment + 1);
  system = with_line(with_line(system, "2.5 8.0 3.3", "2.5 9.0 3.3"), "20.0 2.0 11",
                     "90.0 2.0 11");
  TempDir dir;
  const ProgramResult k =
      StaticBatch{.system = system,
                  .commands = waves_alone(read_file(example_file("static.cmd", "gangway"))),
                  .sysid = "VESSEL",
                  .command_file = "static.cmd"}
          .run(VORK_KEPLAN);
  const std::string prs = read_file("prs-VESSEL.lis");
  ASSERT_EQ(k.status, 0) << k.output << prs;
  const Vec2 static_thrust = static_force(prs, "Thrusters");
  const Vec2 static_drift = static_force(prs, "Drift W_wav");
  EXPECT_GT(static_drift[1], 40.0);
  EXPECT_LT(norm(plus(static_thrust, static_drift)), 0.001 * norm(static_drift));

  const ProgramResult r =
      UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 15"},
                                          read_file(example_file("gangway.runpar", "gangway"))) +
                              kStoreKinds,
                    .sysid = "VESSEL"}
          .run(VORK_RUVOTA);
  ASSERT_EQ(r.status, 0) << r.output;
  const Budget b = budget("pre-VESSEL-A1.qob", kThrusterSum);
  const Vec2 off = {b.holding[0] - static_thrust[0], b.holding[1] - static_thrust[1]};
  EXPECT_LT(norm(off), 0.03 * norm(static_thrust)) << describe(b);
  EXPECT_LT(norm(b.unassigned), 0.01 * norm(b.drift)) << describe(b);
  // docs/keplan.md's figures of this run: the thrusts, the drift, and the two velocity forces
  // the static point at rest has none of.
  const std::filesystem::path page = std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "keplan.md";
  const std::string at = "The gangway's service vessel alone on its DP";
  const double quoted_static = quoted_figure(page, "keplan's thrust ", at),
               quoted_mean = quoted_figure(page, "the run's mean ", at),
               quoted_drift = quoted_figure(page, "(the run's drift ", at),
               quoted_drag = quoted_figure(page, " kN less ", at),
               quoted_damping = quoted_figure(page, "kN of quadratic current drag and ", at);
  for (double q : {quoted_static, quoted_mean, quoted_drift, quoted_drag, quoted_damping})
    ASSERT_FALSE(std::isnan(q)) << "docs/keplan.md lacks a figure of the DP vessel's run";
  const Rotations rot = rotations("pre-VESSEL-A1.qob");
  EXPECT_NEAR(-static_thrust[1], quoted_static, 0.01);
  EXPECT_NEAR(-b.holding[1], quoted_mean, 0.2) << describe(b);
  EXPECT_NEAR(b.drift[1], quoted_drift, 0.2) << describe(b);
  EXPECT_NEAR(-global_mean("pre-VESSEL-A1.qob", kQuadCurrent, rot)[1], quoted_drag, 0.05);
  EXPECT_NEAR(-global_mean("pre-VESSEL-A1.qob", kDriftDamping, rot)[1], quoted_damping, 0.05);
}

}  // namespace
}  // namespace vork
