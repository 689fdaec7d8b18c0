// The catenary line with line dynamics (positioning element type 5) on the road a user drives:
// the barge as a body of separated motion (type 2) on its four chains, their characteristic
// computed with line dynamics (LINPTY 3) by the static program, then the time-domain program in
// its sea at a 0.1 s step: the run ends, and the stored tension of every line stays positive and
// free of a step-to-step ringing. Then the same table, read back from the initial condition
// file, with the fairlead moved harmonically in surge and heave at 5, 10 and 20 s: the tension
// never falls below zero, holds no harmonic above the third of the forcing's beyond a small part
// of the first, agrees with a run at a fifth of the step, and tends to the static table's as the
// motion becomes slow. A type-5 line on another body type is refused before the time loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "forces/catenary_element.h"
#include "forces/positioning_force.h"
#include "core/install.h"
#include "frame/initial_condition.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "frame/test/example_runs.h"
#include "platform/fio/fio.h"
#include "programs/ruvota/dynamic_force_evaluation.h"
#include "qob/workspace.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979323846;

// The barge as a body of separated motion (added mass at zero frequency, no retardation), its
// chain's characteristic with line dynamics.
std::string type2_barge() {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  auto swap = [&](const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  };
  swap("' body type 1: large volume, total 6 degrees of freedom\n1\n", "' separated motion\n2\n");
  swap("ADDE MASS INFI\n", "ADDE MASS ZERO\n");
  const size_t a = s.find("RETA FUNC\n"), b = s.find("HYDR STIF DATA\n");
  EXPECT_TRUE(a != std::string::npos && b > a);
  s.erase(a, b - a);
  swap("1 2 20 1 0.0 0.0\n", "1 3 20 1 0.0 0.0\n");
  return s;
}

// The initial condition file of the type-2 barge, made once.
const std::string& type2_initial_condition() {
  static std::string bytes;
  if (!bytes.empty()) return bytes;
  TempDir dir;
  const ProgramResult k = StaticBatch{.system = type2_barge()}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
  bytes = read_file(dir / "ini-DEMO-A1.qob");
  return bytes;
}

// The root mean square of x less its mean, and of its second difference.
double rms_about_mean(const std::vector<float>& x) {
  double m = 0, s = 0;
  for (float v : x) m += v;
  m /= static_cast<double>(x.size());
  for (float v : x) s += (v - m) * (v - m);
  return std::sqrt(s / static_cast<double>(x.size()));
}
double rms_second_difference(const std::vector<float>& x) {
  double s = 0;
  for (size_t i = 1; i + 1 < x.size(); ++i) {
    const double d = static_cast<double>(x[i + 1]) - 2.0 * x[i] + x[i - 1];
    s += d * d;
  }
  return std::sqrt(s / static_cast<double>(x.size() - 2));
}

TEST(LineDynamicsRun, TheBargeOnChainsWithLineDynamicsRunsItsSeaAtATenthOfASecond) {
  TempDir dir;
  write_file("ini-DEMO-A1.qob", type2_initial_condition());
  std::string runpar = runpar_with({"power_of_2_fft = 12", "time_step = 0.1"});
  runpar += "store_resultant_positioning_element_forces = 1\n";
  const ProgramResult r = UnattendedRun{.runpar = runpar}.run(VORK_PROGRAM);
  ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prd-DEMO-A1.lis");
  for (int32_t line = 1; line <= 4; ++line) {
    SCOPED_TRACE(line);
    const StoredSeries t = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * line);
    ASSERT_EQ(t.values.size(), 4096u);
    EXPECT_GE(*std::min_element(t.values.begin(), t.values.end()), 0.0f);
    // The start: the table's pretension of the line, 373.4 kN.
    EXPECT_NEAR(t.values.front(), 373.4, 2.0);
    // The sea moves the lines (a few tens of kN), and nothing rings from step to step: a
    // +-75 kN alternation would give a second difference of 300 kN.
    const double swing = rms_about_mean(t.values);
    EXPECT_GT(swing, 1.0);
    EXPECT_LT(rms_second_difference(t.values), 0.05 * swing);
  }
}

// The element records of line 1 of body 1 from the initial condition file, copied out.
struct TableLine {
  std::vector<int32_t> k;
  std::vector<float> r;
  double fair[3] = {};  // fairlead in body axes
};

TableLine line_from_initial_condition() {
  TableLine out;
  TempDir dir;
  write_file("ini-DEMO-A1.qob", type2_initial_condition());
  ScopedRuntime rt;
  WorkspaceBlock block(4000000);
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  fio::open(lpu, (dir / "print.lis").string(), fio::OpenSpec{});
  int32_t ifile = 0, iresu = 0, ierr = 0;
  char ident[23];
  REAINI("DEMO", "A1", block.data(), ipdms.data(), 4000000, 2, 0, 0, FStr(ident, 23), ifile, iresu,
         1, 6, lpu, ierr);
  EXPECT_EQ(ierr, 0) << read_file(dir / "print.lis");
  if (ierr != 0) return out;
  const WorkspaceArrays a{block.data(), ipdms.data()};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], 1);
  EXPECT_EQ(body[kBodyType], kSeparatedMotionBody);
  const int32_t ki = body.data()[key.section_a_start() - 1];
  const int32_t kr = body.data()[key.section_b_start() - 1];
  const int32_t* ints = a.ints(kKelm) + (ki - 1);
  const float* reals = a.reals(kRelm) + (kr - 1);
  EXPECT_EQ(ints[0], kCatenaryLineDynamics);
  const int32_t na = ints[kLineHorizontalPoints - 1], nb = ints[kLineVerticalPoints - 1];
  out.k.assign(ints, ints + 200);
  out.r.assign(reals, reals + 14 + na + nb + 4 * na * nb + 1);
  for (int32_t j = 0; j < 3; ++j) out.fair[j] = reals[kLineFairlead - 1 + j];

  // The check before the time loop: on a body of type 1 the line is refused.
  BodyKeyRecord<int32_t>(a.ints(kIkbdy), key[kNikbdy], 1)[kBodyType] = kLargeVolumeBody;
  int32_t e = 0;
  EXPECT_FALSE(check_line_dynamics_bodies(block.data(), ipdms.data(), lpu, e));
  EXPECT_EQ(e, -1);
  fio::close(lpu);
  const std::string print = read_file(dir / "print.lis");
  EXPECT_TRUE(has(print, " *** ERROR, POSITIONING ELEMENT   1 OF BODY   1 IS A CATENARY LINE WITH "
                         "LINE DYNAMICS (TYPE 5)\n     ON A BODY OF TYPE 1: IT IS ONLY ALLOWED ON "
                         "BODIES OF TYPE 2 (LINPTY=3)")) << print;
  return out;
}

struct Motion {
  double surge = 0, heave = 0, period = 10;  // amplitudes [m], period [s]
};

// The tension of the line over whole periods of the motion after two periods of start, at the
// step dt, and the static table's tension at the same fairlead positions.
struct Response {
  std::vector<double> tension, table;
};

Response drive(TableLine line, const Motion& m, double dt, int32_t periods) {
  ScopedRuntime rt;
  Response out;
  double state[kStateWords] = {};
  const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float dyn[kLineDynamicsWords] = {};
  const int32_t per = static_cast<int32_t>(std::lround(m.period / dt));
  const int32_t steps = (periods + 2) * per;
  TableLine fixed = line;
  for (int32_t step = 1; step <= steps; ++step) {
    const double t = (step - 1) * dt, w = 2 * kPi / m.period;
    state[kStateX] = m.surge * std::sin(w * t);
    state[kStateZ] = m.heave * std::sin(w * t);
    double f[6], tension = 0, table = 0;
    int32_t ierr = 0;
    FOCAT(static_cast<float>(t), 1, line.k.data(), line.r.data(), nullptr, state, gamma, f,
          tension, static_cast<float>(dt), dyn, kLineDynamicsMode, step, 0, 3, 1, 1, 1, 1, 0, 0,
          6, ierr);
    EXPECT_EQ(ierr, 0);
    FOCAT(static_cast<float>(t), 1, fixed.k.data(), fixed.r.data(), nullptr, state, gamma, f,
          table, 0.0f, nullptr, kStaticTableMode, 0, 0, 2, 1, 1, 1, 1, 0, 0, 6, ierr);
    if (step <= 2 * per) continue;
    out.tension.push_back(tension);
    out.table.push_back(table);
  }
  return out;
}

// The amplitude of harmonic h of a series of whole periods (`periods` of them).
double harmonic(const std::vector<double>& x, int32_t periods, int32_t h) {
  std::complex<double> s = 0;
  const double n = static_cast<double>(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    s += x[i] * std::polar(1.0, -2 * kPi * periods * h * static_cast<double>(i) / n);
  return 2.0 * std::abs(s) / n;
}

TEST(LineDynamicsRun, AFairleadMovedHarmonicallyNeverPushesRingsNotAndTendsToTheTable) {
  const TableLine line = line_from_initial_condition();
  ASSERT_FALSE(line.k.empty());
  constexpr int32_t kPeriods = 4;
  for (const Motion& m : {Motion{2, 0, 5}, Motion{2, 0, 10}, Motion{2, 0, 20}, Motion{0, 2, 5},
                          Motion{0, 2, 10}, Motion{0, 2, 20}, Motion{2, 5, 5}}) {
    SCOPED_TRACE("surge " + std::to_string(m.surge) + " heave " + std::to_string(m.heave) +
                 " period " + std::to_string(m.period));
    const Response r = drive(line, m, 0.1, kPeriods);
    EXPECT_GE(*std::min_element(r.tension.begin(), r.tension.end()), 0.0);
    const double first = harmonic(r.tension, kPeriods, 1);
    EXPECT_GT(first, 1.0);
    // Nothing above three times the forcing frequency but a small part of the first harmonic
    // (the 5 m heave drives the line slack, whose clipped tension holds higher harmonics).
    double above = 0;
    for (int32_t h = 4; h <= static_cast<int32_t>(r.tension.size()) / (2 * kPeriods); ++h)
      above += std::pow(harmonic(r.tension, kPeriods, h), 2);
    EXPECT_LT(std::sqrt(above), (m.heave > 4 ? 0.3 : 0.05) * first);
    // The same motion at a fifth of the step: the first harmonic within 2 %.
    const Response fine = drive(line, m, 0.02, kPeriods);
    EXPECT_NEAR(harmonic(fine.tension, kPeriods, 1), first, 0.02 * first);
  }
  // Slow motion: the damper stays near its equilibrium and the tension near the table's; the
  // slower, the nearer.
  double swing = 0, worst[2] = {0, 0};
  for (int32_t p = 0; p < 2; ++p) {
    const Response r = drive(line, Motion{2, 0, p == 0 ? 200.0 : 600.0}, 0.5, 1);
    swing = harmonic(r.table, 1, 1);
    for (size_t i = 0; i < r.tension.size(); ++i)
      worst[p] = std::max(worst[p], std::fabs(r.tension[i] - r.table[i]));
  }
  EXPECT_GT(swing, 10.0);
  EXPECT_LT(worst[0], 0.02 * swing);
  EXPECT_LT(worst[1], worst[0]);
}

}  // namespace
}  // namespace vork
