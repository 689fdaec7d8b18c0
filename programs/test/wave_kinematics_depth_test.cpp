// Wave kinematics where the structure is, run end to end: the bundled barge held still by a
// motion file of zeros (body type 4), carrying a vertical column described as a slender element,
// in a regular wave, through keplan and ruvota on files. Each strip's stored particle velocity
// and acceleration is held against Airy's finite-depth theory at the strip's own depth, computed
// here, and the column's stored drag force against the Morison sum of that theory over the
// strips; under the FFT method (wave_method 2), the FFT and cosine method (3) and the per-step
// cosine series (4).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;
using cd = std::complex<double>;

constexpr double kPi = 3.14159265358979;
constexpr double kG = 9.81;
// The regular wave: amplitude [m] and period [s]; the run's step puts 16 steps in a period, so
// that the wave lies on the FFT grid of 2^10 steps (64 periods).
constexpr double kAmplitude = 1.0, kPeriod = 10.0, kStep = kPeriod / 16;
constexpr int kSteps = 1024;

// The root of w^2 = g k tanh(k h).
double wave_number(double w, double h) {
  double k = w * w / kG;
  for (int i = 0; i < 200; ++i) k = w * w / (kG * std::tanh(k * h));
  return k;
}

// Airy's depth factors of the horizontal (a) and vertical (b) motion at z <= 0.
void airy_factors(double k, double h, double z, double& a, double& b) {
  if (k * h > 20.0) {  // deep water, where the hyperbolic functions would overflow
    a = b = std::exp(k * z);
    return;
  }
  a = std::cosh(k * (z + h)) / std::sinh(k * h);
  b = std::sinh(k * (z + h)) / std::sinh(k * h);
}

// The complex amplitude of s at w over its last n values (whole periods), as Re(S exp(i w t)).
cd amplitude(const std::vector<float>& s, double dt, double w, std::size_t n) {
  cd sum = 0;
  const std::size_t first = s.size() - n;
  for (std::size_t j = first; j < s.size(); ++j)
    sum += static_cast<double>(s[j]) * std::exp(cd(0, -w * static_cast<double>(j) * dt));
  return 2.0 * sum / static_cast<double>(n);
}

// A motion file of `rows` rows at the run's step: the body origin at height z(t) [m], x = y = 0,
// no rotation.
std::string motion_file(int rows, double (*z)(double)) {
  std::string out = "6\n" + std::to_string(rows) + "\n";
  char line[96];
  std::snprintf(line, sizeof line, "%.6f\n", kStep);
  out += line;
  for (int i = 0; i < rows; ++i) {
    std::snprintf(line, sizeof line, "0.0 0.0 %.5f 0.0 0.0 0.0\n", z(i * kStep));
    out += line;
  }
  return out;
}
double at_surface(double) { return 0.0; }

// The column: ends z1 < z2 [m] at x = y = 0 of the barge, n strips, transverse quadratic drag
// c2 per length [kN s2/m3], no volume, no added mass, particle model 2 (velocity, acceleration
// and elevation per strip), the force taken to the surface elevation.
struct Column {
  double z1, z2;
  int strips;
  double c2;
};

std::string column_cards(const Column& column) {
  char cards[512];
  std::snprintf(cards, sizeof cards,
                "DIST ELEM FORC\nA vertical column\nfrom %.1f to %.1f m\nSLEN ELEM\n"
                "0.0 0.0 1 0 2 %d\n0.0 0.0 %.1f 0.0 0.0 %.1f 1.0 0.0 0.0\n"
                "0.0 %.4f %.4f 0.0 0.0 0.0 0.0 0.0 0.0\n",
                column.z1, column.z2, column.strips, column.z1, column.z2, column.c2, column.c2);
  return cards;
}

// The bundled barge as a body moved as given (motion.txt) from height z0 in water of depth h,
// its mooring gone, carrying the body groups `cards`, in the regular wave along x.
std::string moved_barge(double h, double z0, const std::string& cards) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  };
  char text[96];
  std::snprintf(text, sizeof text, "' depth at the global origin [m]\n%.1f\n", h);
  replace("' depth at the global origin [m]\n150.0\n", text);
  replace("' body type 1: large volume, total 6 degrees of freedom\n1\n",
          "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n");
  std::snprintf(text, sizeof text, "no initial rotation\n0.0 0.0 %.1f 0.0 0.0 0.0\n", z0);
  replace("no initial rotation\n0.0 0.0 0.0 0.0 0.0 0.0\n", text);
  const std::size_t from = s.find("POSI SYST DATA");
  EXPECT_NE(from, std::string::npos);
  std::snprintf(text, sizeof text, "%.1f %.1f 0.0 0.0\n", kAmplitude, kPeriod);
  s = s.substr(0, from) + cards +
      "ENVI DATA SPEC\nRegular wave\nOne component along x\n\nREGU WAVE SPEC\nSWELL\n1\n" + text +
      "END\n";
  return s;
}

// The run-parameter file of the example with wave method `method` (menu choice), the step and
// length above, the distributed and small-body forces stored.
std::string held_runpar(int method) {
  std::string r = runpar_with({"wave_method = " + std::to_string(method),
                               "power_of_2_fft = 10",
                               "time_step = " + std::to_string(kStep)});
  if (method >= 4) {  // no transform: the length is the number of steps alone
    const std::size_t at = r.find("power_of_2_fft = 10\n");
    r.erase(at, 20);
  }
  return r + "number_simulation_steps = " + std::to_string(kSteps) +
         "\nstore_distributed_hydrodynamic_forces = 1\nstore_small_body_hydrodynamic_forces = 1\n";
}

struct StripTruth {
  double z;     // the strip's mid-point [m]
  cd u, w;      // velocity amplitudes per unit of the elevation's amplitude (complex)
  cd ax, az;    // accelerations, the same
};

TEST(WaveKinematicsAtDepth, EachStripOfAColumnTakesLinearTheoryAtItsOwnDepth) {
  struct Case {
    double h;
    Column column;
  } cases[] = {
      {150.0, {-120.0, 8.0, 16, 1.025}},
      {20.0, {-20.0, 8.0, 14, 1.025}},
  };
  const double w = 2 * kPi / kPeriod;
  for (const Case& c : cases) {
    const double k = wave_number(w, c.h);
    const double ds = (c.column.z2 - c.column.z1) / c.column.strips;
    std::vector<StripTruth> truth;
    for (int s = 1; s <= c.column.strips; ++s) {
      StripTruth t;
      t.z = c.column.z1 + (s - 0.5) * ds;
      // Above the mean level a strip takes the kinematics of the mean level.
      double a, b;
      airy_factors(k, c.h, std::min(t.z, 0.0), a, b);
      t.u = w * a;
      t.w = cd(0, w * b);
      t.ax = cd(0, w) * t.u;
      t.az = -w * w * b;
      truth.push_back(t);
    }
    for (int method : {2, 3, 4}) {
      SCOPED_TRACE("depth " + std::to_string(c.h) + " m, wave method " + std::to_string(method));
      TempDir dir;
      write_file("motion.txt", motion_file(kSteps + 2, at_surface));
      const ProgramResult kp =
          StaticBatch{.system = moved_barge(c.h, 0.0, column_cards(c.column))}.run(VORK_KEPLAN);
      ASSERT_EQ(kp.status, 0) << kp.output << read_file(dir / "prs-DEMO.lis");
      const ProgramResult rv = UnattendedRun{.runpar = held_runpar(method)}.run(VORK_RUVOTA);
      ASSERT_EQ(rv.status, 0) << rv.output << read_file(dir / "prd-DEMO-A1.lis");

      std::vector<int32_t> codes;
      for (int s = 1; s <= c.column.strips; ++s)
        for (int comp : {1, 3, 4, 6, 7}) codes.push_back(10000 + 10 * s + comp);
      const std::vector<StoredSeries> kin = stored_channels("pre-DEMO-A1.qob", 4, 1, codes);
      const StoredSeries drag = stored_channel("pre-DEMO-A1.qob", 27, 1, 1);
      ASSERT_EQ(kin.size(), codes.size());
      const std::size_t n = 512;  // the last 32 periods, after the start's ramp
      ASSERT_EQ(drag.values.size(), static_cast<std::size_t>(kSteps));
      const cd eta = amplitude(kin[4].values, kStep, w, n);
      EXPECT_NEAR(std::abs(eta), kAmplitude, 0.02 * kAmplitude);
      for (int s = 0; s < c.column.strips; ++s) {
        SCOPED_TRACE("strip " + std::to_string(s + 1) + " at z = " + std::to_string(truth[s].z));
        const StoredSeries* v = &kin[5 * s];
        ASSERT_EQ(v[0].values.size(), static_cast<std::size_t>(kSteps));
        // The strip's own elevation is the column's: one vertical line.
        EXPECT_LT(std::abs(amplitude(v[4].values, kStep, w, n) - eta), 1e-3 * kAmplitude);
        const cd want[4] = {truth[s].u, truth[s].w, truth[s].ax, truth[s].az};
        for (int q = 0; q < 4; ++q) {
          const cd got = amplitude(v[q].values, kStep, w, n) / eta;
          EXPECT_NEAR(std::abs(got), std::abs(want[q]), 0.02 * std::abs(want[q])) << "component " << q;
          EXPECT_LT(std::abs(std::arg(got / want[q])), 0.02) << "component " << q;
        }
      }
      // The column's drag along x, step by step: the Morison sum of the theory over the
      // strips, each on its part below the surface, with the strip's kinematics, against the
      // stored force, after the ramp.
      double worst = 0, peak = 0;
      for (std::size_t j = drag.values.size() - n; j < drag.values.size(); ++j) {
        const cd turn = std::exp(cd(0, w * static_cast<double>(j) * kStep));
        const double e = (eta * turn).real();
        double f = 0;
        for (int s = 0; s < c.column.strips; ++s) {
          const double zl = c.column.z1 + s * ds;
          const double wet = std::clamp((e - zl) / ds, 0.0, 1.0);
          const double u = (truth[s].u * eta * turn).real();
          f += c.column.c2 * ds * wet * std::fabs(u) * u;
        }
        peak = std::max(peak, std::fabs(f));
        worst = std::max(worst, std::fabs(drag.values[j] - f));
      }
      EXPECT_GT(peak, 0.1);
      EXPECT_LT(worst, 0.02 * peak) << "peak " << peak;
    }
  }
}

// The stored horizontal and vertical particle velocities `uw` of a body at the stored heights
// `z` against theory(j, z) (the pair at sample j and height z), band by band of 10 m from -10 m
// down to `bottom`: the root-mean-squares of the two within 10 % in every band, each band
// holding more than `least` samples.
template <class Theory>
void expect_depth_bands(const StoredSeries& z, const std::vector<StoredSeries>& uw,
                        double bottom, int least, Theory theory) {
  ASSERT_EQ(uw.size(), 2u);
  for (double top = -10.0; top > bottom; top -= 10.0) {
    double s2[2] = {}, t2[2] = {};
    int samples = 0;
    for (std::size_t j = 0; j < z.values.size(); ++j) {
      const double zj = z.values[j];
      if (zj > top || zj <= top - 10.0) continue;
      const auto [u, w] = theory(j, zj);
      const double want[2] = {u, w};
      for (int q = 0; q < 2; ++q) {
        s2[q] += static_cast<double>(uw[q].values[j]) * uw[q].values[j];
        t2[q] += want[q] * want[q];
      }
      ++samples;
    }
    ASSERT_GT(samples, least) << top;
    for (int q = 0; q < 2; ++q)
      EXPECT_NEAR(std::sqrt(s2[q] / t2[q]), 1.0, 0.10)
          << "band below " << top << " m, " << (q == 0 ? "u" : "w");
  }
}

// The small body of 2 m3 with an added mass of 2.05 t and a quadratic drag of 1.0 kN s2/m2 in
// each direction, no linear drag.
constexpr double kSmallVolume = 2.0, kSmallAddedMass = 2.05, kSmallDrag = 1.0;
const char* const kSmallBodyCards =
    "SMAL BODY HYDR\nA small body\n2 m3\n2.0\n2.05 2.05 2.05\n0.0 0.0 0.0\n1.0 1.0 1.0\n";

struct SmallBodyRun {
  ProgramResult keplan, ruvota;
  std::string print;
  std::vector<StoredSeries> force, kinematics;  // kind 19 x; kind 3 u, w
  StoredSeries eta, z;                          // kind 2 at the body; its height (kind 29)
};

SmallBodyRun run_small_body(int method, double z0, double (*z)(double)) {
  TempDir dir;
  SmallBodyRun r;
  write_file("motion.txt", motion_file(kSteps + 2, z));
  r.keplan = StaticBatch{.system = moved_barge(150.0, z0, kSmallBodyCards)}.run(VORK_KEPLAN);
  if (r.keplan.status != 0) return r;
  r.ruvota = UnattendedRun{.runpar = held_runpar(method)}.run(VORK_RUVOTA);
  r.print = read_file(dir / "prd-DEMO-A1.lis");
  if (r.ruvota.status != 0) return r;
  r.force = stored_channels("pre-DEMO-A1.qob", 19, 1, {1});
  r.kinematics = stored_channels("pre-DEMO-A1.qob", 3, 1, {1, 3});
  r.eta = stored_channel("pre-DEMO-A1.qob", 2, 1, 0);
  r.z = stored_channel("pre-DEMO-A1.qob", 29, 1, 3);
  return r;
}

double held_at_10(double) { return -10.0; }

// The body moved as given at -10 m takes Morison's force of the linear theory's particle motion
// there, (rho V + Ca) du/dt + C2 |v| u, under every wave method: pregenerated at its place
// (wave_method 2), at every step (3, the cosine series in a regular wave, and 4).
TEST(WaveKinematicsAtDepth, ABodyMovedAsGivenTakesTheSmallBodyForce) {
  const double w = 2 * kPi / kPeriod, h = 150.0, k = wave_number(w, h);
  double a, b;
  airy_factors(k, h, -10.0, a, b);
  for (int method : {2, 3, 4}) {
    SCOPED_TRACE("wave method " + std::to_string(method));
    const SmallBodyRun r = run_small_body(method, -10.0, held_at_10);
    ASSERT_EQ(r.keplan.status, 0) << r.keplan.output;
    ASSERT_EQ(r.ruvota.status, 0) << r.ruvota.output << r.print;
    EXPECT_FALSE(has(r.print, "No WAVE PARTICLE MOTION and SMALL BODY FORCE will be calculated"));
    ASSERT_EQ(r.force[0].values.size(), static_cast<std::size_t>(kSteps));
    ASSERT_EQ(r.eta.values.size(), static_cast<std::size_t>(kSteps));
    const std::size_t n = 512;
    const cd eta = amplitude(r.eta.values, kStep, w, n);
    EXPECT_NEAR(std::abs(eta), kAmplitude, 0.02 * kAmplitude);
    double worst = 0, peak = 0;
    for (std::size_t j = kSteps - n; j < static_cast<std::size_t>(kSteps); ++j) {
      const cd e = eta * std::exp(cd(0, w * static_cast<double>(j) * kStep));
      const double u = (w * a * e).real(), vz = (cd(0, w * b) * e).real();
      const double du = (cd(0, w) * w * a * e).real();
      const double f = (1.025 * kSmallVolume + kSmallAddedMass) * du +
                       kSmallDrag * std::hypot(u, vz) * u;
      peak = std::max(peak, std::fabs(f));
      worst = std::max(worst, std::fabs(r.force[0].values[j] - f));
    }
    EXPECT_NEAR(peak, 1.09, 0.03);
    EXPECT_LT(worst, 0.02 * peak) << "peak " << peak;
  }
}

// Lowered from -5 m at 0.125 m/s to -85 m: the particle velocity stored at the body follows
// linear theory's decay through every 10 m of depth where it is evaluated at the body's present
// depth (wave_method 3, which in a regular wave is the cosine series, and 4); pregenerated at
// its start depth (2) it would keep the start's, and the run ends naming the body and the depths.
double lowered(double t) { return -5.0 - 0.125 * t; }

TEST(WaveKinematicsAtDepth, ALoweredSmallBodyTakesTheParticleMotionOfItsPresentDepth) {
  const double w = 2 * kPi / kPeriod, h = 150.0, k = wave_number(w, h);
  for (int method : {3, 4}) {
    SCOPED_TRACE("wave method " + std::to_string(method));
    const SmallBodyRun r = run_small_body(method, -5.0, lowered);
    ASSERT_EQ(r.ruvota.status, 0) << r.ruvota.output << r.print;
    ASSERT_EQ(r.z.values.size(), static_cast<std::size_t>(kSteps));
    const cd eta = amplitude(r.eta.values, kStep, w, 512);
    // Bands of 10 m from -10 to -80 m: the stored std against the theory's at the stored depths.
    expect_depth_bands(r.z, r.kinematics, -80.0, 100, [&](std::size_t j, double z) {
      double a, b;
      airy_factors(k, h, z, a, b);
      const cd e = eta * std::exp(cd(0, w * static_cast<double>(j) * kStep));
      return std::pair<double, double>((w * a * e).real(), (cd(0, w * b) * e).real());
    });
  }
  const SmallBodyRun r = run_small_body(2, -5.0, lowered);
  EXPECT_NE(r.ruvota.status, 0);
  EXPECT_TRUE(has(r.print, "SMALL BODY BARGE HAS LEFT THE DEPTH OF ITS PREGENERATED WAVE PARTICLE"))
      << r.print;
  EXPECT_TRUE(has(r.print, "PREGENERATED AT Z =     -5.00 +-")) << r.print;
  EXPECT_TRUE(has(r.print, "MODULE TERMINATED WITH ERROR"));
}

// The bundled barge with a crane tip 30 m up and 25 m out whose winch pays out 0.5 m/s from 60
// to 180 s, lowering a module of 150 t (type 3, 24 m3, added mass 150 t, drag 20 kN s2/m2) on a
// wire from -5 m to -65 m, in a long-crested sea of Hs 2 m and Tp 8 s along x.
std::string lift_system() {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  };
  replace("23 1 0 0\n", "23 0 0 0\n");
  replace("4.0 9.0 3.3\n", "2.0 8.0 3.3\n");
  replace("0.0 2.0 11\n", "0.0 2.0 1\n");
  s.insert(s.find("ENVI DATA SPEC"),
           "BODY COMP\nCOUP POIN\nCrane tip\nwith the lift winch\nCRANETIP FIXE 0.0 25.0 30.0\n"
           "COUP WINC\nLIFTWINC NRUN\n0.5 0.5 0.0 200.0 1\n60.0 180.0 0.5\n"
           "BODY DATA SPEC\nMODULE\nSubsea module\n150 t, 6 x 6 x 4 m\nlowered on the crane wire\n3\n"
           "BODY LOCA DATA\n0.0 25.0 -5.0 0.0 0.0 0.0\n"
           "BODY MASS DATA\nModule mass\n150 t\n0.0 0.0 0.0\nMASS COEF\n"
           "150.0 0.0 0.0 0.0 0.0 0.0 0.0\nGRAV FORC INCL\n"
           "SMAL BODY HYDR\nModule hydrodynamics\n24 m3 displaced\n24.0\n150.0 150.0 150.0\n"
           "0.0 0.0 0.0\n20.0 20.0 20.0\n"
           "COUP DATA\nLIFTWIRE\nLift wire\nfrom the crane tip\nSIMP WIRE COUP\nCRANETIP\n"
           "MODULE 0.0 0.0 2.0\n0 /\n2.0E5 32.8 0.0 0.0 0 0 0 0\n0 0.0 0.0\n");
  return s;
}

struct LiftRun {
  ProgramResult keplan, ruvota;
  std::string print;
  std::vector<StoredSeries> kinematics;  // u, w at the module
  StoredSeries eta, z, tension;
};

LiftRun run_lift(int method) {
  TempDir dir;
  LiftRun r;
  r.keplan = StaticBatch{.system = lift_system()}.run(VORK_KEPLAN);
  if (r.keplan.status != 0) return r;
  std::string runpar = "wave_method = " + std::to_string(method) +
                       "\nrandom_seed_waves = 1\nwind_method = 1\ntime_step = 0.1\n"
                       "number_of_subdivisions = 1\nhydrosystemfiltermethod = 3\n"
                       "store_global_total_position = 1\n"
                       "store_resultant_coupling_element_forces = 1\n";
  runpar += method == 4 ? "number_simulation_steps = 4096\n" : "power_of_2_fft = 12\n";
  r.ruvota = UnattendedRun{.runpar = runpar}.run(VORK_RUVOTA);
  r.print = read_file(dir / "prd-DEMO-A1.lis");
  if (r.ruvota.status != 0) return r;
  r.kinematics = stored_channels("pre-DEMO-A1.qob", 3, 2, {1, 3});
  r.z = stored_channel("pre-DEMO-A1.qob", 29, 2, 3);
  r.eta = stored_channel("pre-DEMO-A1.qob", 2, 2, 0);
  r.tension = stored_channel("pre-DEMO-A1.qob", 21, 2, 10);
  return r;
}

// Under the FFT method the module's particle motion would be pregenerated at its start depth:
// the run ends when it leaves that depth, naming it. Where it is evaluated at the module's
// present position (the combined method's default, the cosine series) the stored velocities
// through every 10 m of the descent are linear theory's at the stored depths, the theory made
// from the Fourier components of the elevation stored at the module; and the wire's tension
// while the module is below -60 m has the same statistics under both methods.
TEST(WaveKinematicsAtDepth, AModuleLoweredOnAWinchTakesTheParticleMotionOfItsDepth) {
  const double h = 150.0, dt = 0.1;
  const LiftRun refused = run_lift(2);
  ASSERT_EQ(refused.keplan.status, 0) << refused.keplan.output;
  EXPECT_NE(refused.ruvota.status, 0);
  EXPECT_TRUE(has(refused.print, "SMALL BODY MODULE HAS LEFT THE DEPTH OF ITS PREGENERATED"))
      << refused.print;
  EXPECT_TRUE(has(refused.print, "PREGENERATED AT Z =     -5.00 +-    1.5"))
      << refused.print;
  EXPECT_TRUE(has(refused.print, "USE WAVE METHOD 4"));
  double mean[2] = {}, sd[2] = {}, largest[2] = {};
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE("wave method " + std::to_string(m + 3));
    const LiftRun r = run_lift(m + 3);
    ASSERT_EQ(r.ruvota.status, 0) << r.ruvota.output << r.print;
    const std::size_t n = r.z.values.size();
    ASSERT_EQ(n, 4096u);
    ASSERT_EQ(r.eta.values.size(), n);
    ASSERT_EQ(r.tension.values.size(), n);
    ASSERT_EQ(r.kinematics.size(), 2u);
    ASSERT_LT(*std::min_element(r.z.values.begin(), r.z.values.end()), -64.0f);
    // The elevation's components below 4 rad/s (the sea has nothing above) over the record.
    const std::size_t nf = static_cast<std::size_t>(4.0 * static_cast<double>(n) * dt / (2 * kPi));
    std::vector<cd> c(nf);
    std::vector<double> om(nf), k(nf);
    for (std::size_t f = 1; f < nf; ++f) {
      om[f] = 2 * kPi * static_cast<double>(f) / (static_cast<double>(n) * dt);
      k[f] = wave_number(om[f], h);
      cd sum = 0;
      for (std::size_t j = 0; j < n; ++j)
        sum += static_cast<double>(r.eta.values[j]) *
               std::exp(cd(0, -2 * kPi * static_cast<double>(f * j) / static_cast<double>(n)));
      c[f] = 2.0 * sum / static_cast<double>(n);
    }
    // The descent in bands of 10 m, -10 to -60 m.
    expect_depth_bands(r.z, r.kinematics, -60.0, 150, [&](std::size_t j, double z) {
      cd u = 0, w = 0;
      for (std::size_t f = 1; f < nf; ++f) {
        double a, b;
        airy_factors(k[f], h, z, a, b);
        const cd e = c[f] * std::exp(cd(0, om[f] * static_cast<double>(j) * dt));
        u += om[f] * a * e;
        w += cd(0, om[f] * b) * e;
      }
      return std::pair<double, double>(u.real(), w.real());
    });
    double sq = 0;
    int samples = 0;
    for (std::size_t j = 0; j < n; ++j) {
      if (r.z.values[j] > -60.0f) continue;
      const double t = r.tension.values[j];
      mean[m] += t;
      sq += t * t;
      largest[m] = std::max(largest[m], t);
      ++samples;
    }
    ASSERT_GT(samples, 2000);
    mean[m] /= samples;
    sd[m] = std::sqrt(sq / samples - mean[m] * mean[m]);
  }
  // The weight in water, 150 t less 24 m3 of sea water.
  EXPECT_NEAR(mean[0], (150.0 - 1.025 * 24.0) * kG, 0.01 * 1230.0);
  EXPECT_NEAR(mean[1], mean[0], 0.10 * mean[0]);
  EXPECT_NEAR(sd[1], sd[0], 0.10 * sd[0]);
  EXPECT_NEAR(largest[1], largest[0], 0.10 * largest[0]);
}

}  // namespace
}  // namespace vork
