// The demo barge's radiation against its own diffraction data: the barge as a body of type 4
// moved harmonically in heave (and in pitch) in calm water, through keplan and ruvota, its
// retardation force stored. The force's parts in phase with the velocity and with the
// acceleration of the motion give the damping B and the added mass A - A_inf of the memory,
// which must be those of barge.out, the WAMIT file from which the example's tables come, at the
// table's time step and at half of it. A table that does not integrate to zero is warned about.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979;
constexpr double kRho = 1025.0;         // barge.out's density [kg/m3], its length scale 1 m
constexpr double kHeave = 0.5;          // [m]
constexpr double kPitch = 0.5;          // [deg]

// Added mass and damping of one degree of freedom in the system's units (t, kN, m, s), from
// barge.out's nondimensional tables: A = rho Abar, B = rho w Bbar; rotations take no further
// factor at a length scale of 1 m.
struct Radiation {
  double a_inf = 0;
  std::map<double, std::array<double, 2>> by_w;  // w [rad/s] -> (A, B)

  // Cubic interpolation through the four frequencies around w.
  std::array<double, 2> at(double w) const {
    std::vector<std::pair<double, std::array<double, 2>>> rows(by_w.begin(), by_w.end());
    std::size_t k = 1;
    while (k + 2 < rows.size() - 1 && rows[k + 1].first < w) ++k;
    std::array<double, 2> out{0, 0};
    for (std::size_t i = k - 1; i <= k + 2; ++i) {
      double l = 1;
      for (std::size_t j = k - 1; j <= k + 2; ++j)
        if (j != i) l *= (w - rows[j].first) / (rows[i].first - rows[j].first);
      out[0] += l * rows[i].second[0];
      out[1] += l * rows[i].second[1];
    }
    return out;
  }
};

Radiation barge_out_radiation(int dof) {
  std::ifstream in(example_file("barge.out"));
  Radiation r;
  double w = -1;  // -1 before the first period, 0 in the block of period zero
  bool in_table = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("Wave period = zero") != std::string::npos) w = 0, in_table = false;
    if (line.find("Wave period = infinite") != std::string::npos) w = -1, in_table = false;
    double t = 0;
    if (std::sscanf(line.c_str(), " Wave period (sec) = %lf", &t) == 1) w = 2 * kPi / t;
    if (line.find("COEFFICIENTS") != std::string::npos) in_table = true;
    if (line.find("EXCITING") != std::string::npos) in_table = false;
    int i = 0, j = 0;
    double a = 0, b = 0;
    if (!in_table) continue;
    const int got = std::sscanf(line.c_str(), "%d %d %lf %lf", &i, &j, &a, &b);
    if (got < 3 || i != dof || j != dof) continue;
    if (w == 0) r.a_inf = kRho * a / 1000.0;
    if (w > 0 && got == 4) r.by_w[w] = {kRho * a / 1000.0, kRho * w * b / 1000.0};
  }
  return r;
}

const std::string kDemo = read_file(example_file("sys-DEMO.dat"));

// The values of the diagonal element (dof, dof) of the first RETA FUNC group of `system`.
std::vector<double> table_values(const std::string& system, int dof) {
  const std::string head = "RETA ELEM DATA\n";
  std::vector<double> out;
  for (std::size_t at = system.find(head); at != std::string::npos;
       at = system.find(head, at + 1)) {
    std::istringstream in(system.substr(at + head.size()));
    int n = 0, i = 0, j = 0;
    in >> n >> i >> j;
    if (i != dof || j != dof) continue;
    out.resize(static_cast<std::size_t>(n));
    for (double& v : out) in >> v;
    return out;
  }
  ADD_FAILURE() << "no element " << dof;
  return {0.0};
}

// The moved barge: its own type cards replaced by those of a body of type 4 reading motion.txt.
std::string moved_barge(std::string s = kDemo) {
  const std::string own = "' body type 1: large volume, total 6 degrees of freedom\n1\n";
  const std::size_t at = s.find(own);
  EXPECT_NE(at, std::string::npos);
  s.replace(at, own.size(), "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n");
  return s;
}

// Heave a sin(w t) [m] and pitch p sin(w t) [deg], rows `dt` apart.
std::string motion_file(int rows, double dt, double w) {
  std::string out = "6\n" + std::to_string(rows) + "\n";
  char line[128];
  std::snprintf(line, sizeof line, "%.17g\n", dt);
  out += line;
  for (int i = 0; i < rows; ++i) {
    const double s = std::sin(w * i * dt);
    std::snprintf(line, sizeof line, "0.0 0.0 %.9f 0.0 %.9f 0.0\n", kHeave * s, kPitch * s);
    out += line;
  }
  return out;
}

// The parts of a series in phase with sin(w t) and cos(w t) over the whole periods from `from`
// on, with a constant beside them (least squares; the periods whole, so nearly orthogonal).
std::array<double, 2> harmonic_parts(const std::vector<float>& f, double dt, double w,
                                     double from) {
  const double period = 2 * kPi / w;
  const std::size_t first = static_cast<std::size_t>(std::ceil(from / dt));
  const double span = std::floor((static_cast<double>(f.size() - first) * dt) / period) * period;
  const std::size_t n = static_cast<std::size_t>(std::llround(span / dt));
  // Normal equations of (sin, cos, 1).
  double m[3][4] = {};
  for (std::size_t k = first; k < first + n; ++k) {
    const double t = static_cast<double>(k) * dt;
    const double basis[3] = {std::sin(w * t), std::cos(w * t), 1.0};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] += basis[i] * basis[j];
      m[i][3] += basis[i] * f[k];
    }
  }
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      if (r == c) continue;
      const double q = m[r][c] / m[c][c];
      for (int k = 0; k < 4; ++k) m[r][k] -= q * m[c][k];
    }
  return {m[0][3] / m[0][0], m[1][3] / m[1][1]};
}

struct MovedRun {
  ProgramResult keplan, ruvota;
  std::string print;
  std::vector<StoredSeries> force, velocity;  // heave and pitch
};

MovedRun run_moved(double period, double dt, const std::string& system = kDemo) {
  TempDir dir;
  MovedRun r;
  const int steps = 1024;
  write_file("motion.txt", motion_file(steps + 8, dt, 2 * kPi / period));
  r.keplan = StaticBatch{.system = moved_barge(system)}.run(VORK_KEPLAN);
  char step[64];
  std::snprintf(step, sizeof step, "time_step = %.17g", dt);
  r.ruvota = UnattendedRun{.runpar = runpar_with({"wave_method = 1", "wind_method = 1",
                                                  "power_of_2_fft = 10", step}) +
                                     "store_retardation_forces = 1\nstore_local_velocity = 1\n"}
                 .run(VORK_RUVOTA);
  r.print = read_file(dir / "prd-DEMO-A1.lis");
  if (r.ruvota.status == 0) {
    r.force = stored_channels("pre-DEMO-A1.qob", 8, 1, {3, 5});
    r.velocity = stored_channels("pre-DEMO-A1.qob", 32, 1, {3, 5});
  }
  return r;
}

// The phasor P of s sin(w t) + c cos(w t) = Re(P exp(i w t)).
std::complex<double> phasor(const std::array<double, 2>& parts) { return {parts[1], -parts[0]}; }

// -F / V of the phasors of a force and a velocity, B + i w (A - A_inf): the memory of the
// start is gone after 60 s.
std::complex<double> impedance(const StoredSeries& f, const StoredSeries& v, double w) {
  return -phasor(harmonic_parts(f.values, f.dt, w, 60.0)) /
         phasor(harmonic_parts(v.values, v.dt, w, 60.0));
}

// At the periods 6, 10 and 15 s and at the table's time step and half of it, the memory force
// F = -(B v + (A - A_inf) dv/dt) of the velocity v that the run stores and convolves gives
// barge.out's damping within 2 % and its A - A_inf within 3 %: in heave, and in pitch (a table
// of its own, rotations) alongside. The velocity is the run's own, whatever its phase against
// the motion's: -F/V = B + i w (A - A_inf) for their phasors.
TEST(BargeRadiation, TheMovedBargeHasTheDampingAndAddedMassOfItsDiffractionData) {
  const Radiation heave = barge_out_radiation(3), pitch = barge_out_radiation(5);
  ASSERT_GT(heave.by_w.size(), 20u);
  ASSERT_GT(heave.a_inf, 1e4);
  ASSERT_GT(pitch.a_inf, 1e7);
  for (const double dt : {0.5, 0.25}) {
    for (const double period : {6.0, 10.0, 15.0}) {
      SCOPED_TRACE("period " + std::to_string(period) + " s, step " + std::to_string(dt) + " s");
      const MovedRun r = run_moved(period, dt);
      ASSERT_EQ(r.keplan.status, 0) << r.keplan.output;
      ASSERT_EQ(r.ruvota.status, 0) << r.ruvota.output << r.print;
      EXPECT_FALSE(has(r.print, "the retardation function integrates to")) << r.print;
      ASSERT_EQ(r.force.size(), 2u);
      ASSERT_EQ(r.velocity.size(), 2u);
      const double w = 2 * kPi / period;
      const struct {
        const char* name;
        const Radiation& data;
        double first;  // the table's first value, K(0) / 2
        const StoredSeries &f, &v;
      } modes[] = {{"heave", heave, table_values(kDemo, 3).front(), r.force[0], r.velocity[0]},
                   {"pitch", pitch, table_values(kDemo, 5).front(), r.force[1], r.velocity[1]}};
      for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        ASSERT_GT(m.f.values.size(), 1000u);
        ASSERT_EQ(m.v.values.size(), m.f.values.size());
        const std::complex<double> z = impedance(m.f, m.v, w);
        const std::array<double, 2> want = m.data.at(w);
        EXPECT_NEAR(z.real(), want[1], 0.02 * want[1]);
        // The convolution is the trapezoid rule over the step, whose sine transform carries
        // the term dt^2 K(0) / 12 of its end at t = 0 (K(0) twice the table's first value).
        const double trapezoid = dt * dt * 2 * m.first / 12;
        EXPECT_NEAR(z.imag() / w, want[0] - m.data.a_inf + trapezoid,
                    0.03 * std::fabs(want[0] - m.data.a_inf));
      }
    }
  }
}

// The barge's earlier table, written with K(0) first where the first value counts half, whose
// values integrate to 1148 kN s/m in heave: the run warns with the body, the element and the
// damping it takes off, and its damping is the table's less that at every frequency, 589 kN s/m
// short of the damping the table was written for.
constexpr const char* kTableOfNonZeroIntegral =
    "RETA FUNC\n"
    "Retardation functions of surge, heave and pitch from\n"
    "Gaussian radiation-damping curves; 20 values 0.5 s apart\n"
    "' time delay between the values [s]\n"
    "0.5\n"
    "RETA ELEM DATA\n"
    "20 1 1\n"
    "1.9149E+02 1.6472E+02 9.5509E+01 1.1314E+01 -5.7866E+01\n"
    "-9.3050E+01 -9.2277E+01 -6.7302E+01 -3.4801E+01 -7.9883E+00\n"
    "7.3513E+00 1.2067E+01 1.0321E+01 6.3672E+00 2.8644E+00\n"
    "7.3739E-01 -1.6650E-01 -3.5607E-01 -2.6761E-01 -1.3974E-01\n"
    "RETA ELEM DATA\n"
    "20 3 3\n"
    "2.2341E+03 2.0265E+03 1.4640E+03 7.0532E+02 -5.1059E+01\n"
    "-6.3400E+02 -9.4928E+02 -9.9402E+02 -8.3704E+02 -5.7958E+02\n"
    "-3.1581E+02 -1.0766E+02 2.1552E+01 7.8696E+01 8.6157E+01\n"
    "6.8417E+01 4.4024E+01 2.3250E+01 9.5194E+00 2.2311E+00\n"
    "RETA ELEM DATA\n"
    "20 5 5\n"
    "1.6756E+06 1.4858E+06 9.7966E+05 3.1972E+05 -2.9797E+05\n"
    "-7.1777E+05 -8.7289E+05 -7.9120E+05 -5.6393E+05 -2.9811E+05\n"
    "-7.6385E+04 6.1839E+04 1.1725E+05 1.1434E+05 8.3305E+04\n"
    "4.7724E+04 2.0225E+04 4.0630E+03 -2.8582E+03 -4.2700E+03\n"
;

TEST(BargeRadiation, ATableThatDoesNotIntegrateToZeroIsWarnedAbout) {
  std::string system = kDemo;
  const std::size_t from = system.find("RETA FUNC\n"), to = system.find("HYDR STIF DATA\n");
  ASSERT_LT(from, to);
  system.replace(from, to - from, kTableOfNonZeroIntegral);
  const std::vector<double> k = table_values(system, 3);
  ASSERT_EQ(k.size(), 20u);
  const double dt = 0.5, period = 8.0, w = 2 * kPi / period;
  double integral = 0, table_b = 0;  // the table's damping as the run reads it
  for (std::size_t j = 0; j < k.size(); ++j) {
    integral += dt * k[j];
    table_b += dt * k[j] * std::cos(w * dt * static_cast<double>(j));
  }
  const MovedRun r = run_moved(period, dt, system);
  ASSERT_EQ(r.ruvota.status, 0) << r.ruvota.output << r.print;
  for (const char* element : {"(1,1)", "(3,3)", "(5,5)"})
    EXPECT_TRUE(has(r.print, std::string("Body BARGE   , RETA ELEM DATA ") + element +
                                 ": the values integrate to"))
        << element << r.print;
  // The figures of the heave element's warning.
  const std::size_t at = r.print.find("Body BARGE   , RETA ELEM DATA (3,3)");
  ASSERT_NE(at, std::string::npos);
  const std::string warning = r.print.substr(at, 600);
  double said = 0, share = 0, largest = 0, loses = 0;
  ASSERT_EQ(std::sscanf(warning.c_str(),
                        "Body BARGE   , RETA ELEM DATA (3,3): the values integrate to %lf, %lf %% "
                        "of the largest damping they give ( %lf)",
                        &said, &share, &largest),
            3)
      << warning;
  const std::size_t lost = warning.find("K(0) loses");
  ASSERT_NE(lost, std::string::npos) << warning;
  ASSERT_EQ(std::sscanf(warning.c_str() + lost, "K(0) loses %lf", &loses), 1) << warning;
  EXPECT_NEAR(said, integral, 1.0);
  EXPECT_NEAR(share, 100 * said / largest, 0.1);
  EXPECT_NEAR(largest, 4554, 50);  // the table's B(w) peaks at 0.8 rad/s
  EXPECT_NEAR(loses, integral - dt * k[0] / 2, 1.0);
  EXPECT_NEAR(integral - dt * k[0] / 2, 589, 1);
  // The warning that the system file's page quotes of this table is the one the run prints.
  const std::string page = read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" /
                                     "system-file.md");
  std::string quote;  // the indented block of the warning, without its indentation
  for (std::size_t at = page.find("    " "     *** WARNING\n"); at != std::string::npos &&
                                                              page.compare(at, 4, "    ") == 0;
       at = page.find('\n', at) + 1)
    quote += page.substr(at + 4, page.find('\n', at) + 1 - at - 4);
  ASSERT_NE(quote.find("RETA ELEM DATA (3,3)"), std::string::npos) << quote;
  EXPECT_TRUE(has(r.print, quote)) << quote;
  ASSERT_EQ(r.force.size(), 2u);
  EXPECT_NEAR(impedance(r.force[0], r.velocity[0], w).real(), table_b - integral,
              0.002 * table_b);
}

// A time delay of the retardation table far below the run's step (1E-30 s, a value in another
// unit or a slip) would give the run no radiation memory: the run refuses it before its first
// step, naming the table's body, TIMDEL and the run's step; 1E-3 of the step is still taken.
TEST(BargeRadiation, ATimeDelayFarBelowTheRunsStepIsRefused) {
  for (const char* timdel : {"1E-30", "1E-4", "5E-4"}) {
    SCOPED_TRACE(timdel);
    std::string system = kDemo;
    const std::size_t at = system.find("' time delay between the values [s]\n0.5\n");
    ASSERT_NE(at, std::string::npos);
    system.replace(at + 36, 4, std::string(timdel) + "\n");
    const MovedRun r = run_moved(8.0, 0.5, system);
    ASSERT_EQ(r.keplan.status, 0) << r.keplan.output;
    const bool refused = std::string(timdel) != "5E-4";
    EXPECT_EQ(r.ruvota.status != 0, refused) << r.print.substr(0, 0);
    EXPECT_EQ(has(r.print, "*** ERROR, RETA FUNC of body BARGE: TIMDEL, the step of its "
                           "retardation table,"),
              refused)
        << r.print.substr(r.print.size() > 4000 ? r.print.size() - 4000 : 0);
    if (refused) {
      EXPECT_TRUE(has(r.print, "below a thousandth of the run's time step 0.5000E+00 s:"));
      EXPECT_FALSE(has(r.print, "TIME STEP NUMBER"));
    }
  }
}

}  // namespace
}  // namespace vork
