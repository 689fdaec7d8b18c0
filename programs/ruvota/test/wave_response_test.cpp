// The barge in waves, run end to end: the static program writes the initial condition file of a
// variant of the bundled barge whose environment is the sea under test, the time-domain program
// runs unattended on a run-parameter file, and the stored channels are read back from the time
// series file through the channel tables of the pregenerated data file. In a regular sea the
// heave response after the transients is the frequency-domain answer of the same model, and
// the mean surge offset is that of the body-axis linear damping; in an irregular sea the mean
// of the drift-force channel is the static program's mean drift, the force of a full QTF
// table built by Newman's expansion is the Newman drift series, and a measured wave record
// replaces the generated sea.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/allocation.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/test/example_runs.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/test/barge_run.h"
#include "programs/ruvota/test/full_qtf_run.h"
#include "qob/database.h"

namespace vork {
namespace {

using namespace testing;

// The bundled barge with its environment group replaced by `environment` (the group's cards,
// without "END").
std::string barge_in(const std::string& environment) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::size_t at = sys.find("ENVI DATA SPEC");
  EXPECT_NE(at, std::string::npos);
  return sys.substr(0, at) + environment + "END\n";
}

// The barge's sea without spreading: one wave direction.
std::string long_crested(std::string sys) {
  const std::size_t at = sys.find("\n23 1 0 0\n");
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? sys : sys.replace(at, 10, "\n23 0 0 0\n");
}

// The static commands of a run in the waves alone: the equilibrium without wind and current, its
// print and the initial condition file.
constexpr const char* kWavesAloneStatics =
    "READ_SYS\nMODIFY_ENV SEA NONE NONE\n"
    "CALC_EQ   150.0  0.01  0.01  1.0  20000  1\nPRINT_RES 1\nWRITE_INI\nSTA_EXIT\n";

// The static program on sys-TEST.dat with the batch commands `commands`, then the time-domain
// program unattended on `runpar`. Both must end normally.
void run_chain(const TempDir& dir, const std::string& sys, const std::string& commands,
               const std::string& runpar) {
  const auto k = StaticBatch{.system = sys, .commands = commands, .sysid = "TEST",
                             .command_file = "static.cmd"}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "psc-TEST-A1.lis");
  const auto r =
      UnattendedRun{.runpar = runpar, .sysid = "TEST", .runpar_file = "runpar.txt"}.run(
          VORK_PROGRAM);
  ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prd-TEST-A1.lis");
}

// The least-squares phasors of x(t) = c0 + sum_k Re(X_k exp(i w_k t)) over the samples from
// index `first` on; t = i dt.
std::vector<std::complex<double>> harmonic_phasors(const std::vector<float>& x, double dt,
                                                   std::size_t first,
                                                   const std::vector<double>& w) {
  const std::size_t n = 1 + 2 * w.size();
  std::vector<double> ata(n * n, 0.0), atb(n, 0.0), row(n);
  for (std::size_t i = first; i < x.size(); ++i) {
    const double t = static_cast<double>(i) * dt;
    row[0] = 1;
    for (std::size_t k = 0; k < w.size(); ++k) {
      row[1 + 2 * k] = std::cos(w[k] * t);
      row[2 + 2 * k] = std::sin(w[k] * t);
    }
    for (std::size_t r = 0; r < n; ++r) {
      atb[r] += row[r] * x[i];
      for (std::size_t c = 0; c < n; ++c) ata[r * n + c] += row[r] * row[c];
    }
  }
  // Gaussian elimination with partial pivoting on the small normal equations.
  for (std::size_t p = 0; p < n; ++p) {
    std::size_t best = p;
    for (std::size_t r = p + 1; r < n; ++r)
      if (std::abs(ata[r * n + p]) > std::abs(ata[best * n + p])) best = r;
    for (std::size_t c = 0; c < n; ++c) std::swap(ata[p * n + c], ata[best * n + c]);
    std::swap(atb[p], atb[best]);
    for (std::size_t r = p + 1; r < n; ++r) {
      const double f = ata[r * n + p] / ata[p * n + p];
      for (std::size_t c = p; c < n; ++c) ata[r * n + c] -= f * ata[p * n + c];
      atb[r] -= f * atb[p];
    }
  }
  std::vector<double> s(n);
  for (std::size_t p = n; p-- > 0;) {
    double v = atb[p];
    for (std::size_t c = p + 1; c < n; ++c) v -= ata[p * n + c] * s[c];
    s[p] = v / ata[p * n + p];
  }
  // a cos wt + b sin wt = Re((a - i b) exp(i w t)).
  std::vector<std::complex<double>> out;
  for (std::size_t k = 0; k < w.size(); ++k) out.emplace_back(s[1 + 2 * k], -s[2 + 2 * k]);
  return out;
}

// Their moduli, the amplitudes.
std::vector<double> harmonic_amplitudes(const std::vector<float>& x, double dt, std::size_t first,
                                        const std::vector<double>& w) {
  std::vector<double> amp;
  for (const auto& p : harmonic_phasors(x, dt, first, w)) amp.push_back(std::abs(p));
  return amp;
}

// The barge's heave data as sys-DEMO.dat gives it: mass [t], added mass at infinite frequency
// [t], hydrostatic stiffness [kN/m], linear damping [kN s/m], the retardation kernel [kN/m]
// at its interval [s], and the heave force per metre of wave amplitude [kN/m] in head seas at
// the table's frequencies [rad/s].
constexpr double kMass = 12300.0, kAddedMassInf = 29000.0, kStiffness = 3.0166e4,
                 kLinearDamping = 1.4119e3, kKernelStep = 0.5;
const double kKernel[20] = {2.2341E+03, 2.0265E+03, 1.4640E+03, 7.0532E+02, -5.1059E+01,
                            -6.3400E+02, -9.4928E+02, -9.9402E+02, -8.3704E+02, -5.7958E+02,
                            -3.1581E+02, -1.0766E+02, 2.1552E+01, 7.8696E+01, 8.6157E+01,
                            6.8417E+01, 4.4024E+01, 2.3250E+01, 9.5194E+00, 2.2311E+00};

// The heave response per metre of wave amplitude at w of (m + A_inf) x'' + int K x' + B x' +
// C x = F3: the frequency-dependent added mass A(w) = A_inf - (1/w) int K(t) sin(wt) dt and
// radiation damping B(w) = int K(t) cos(wt) dt by the trapezoidal rule over the kernel.
double heave_response(double w, double f3) {
  double s = 0, c = 0;
  for (int i = 0; i < 20; ++i) {
    const double weight = (i == 0 || i == 19 ? 0.5 : 1.0) * kKernelStep, t = i * kKernelStep;
    s += weight * kKernel[i] * std::sin(w * t);
    c += weight * kKernel[i] * std::cos(w * t);
  }
  const double added = kAddedMassInf - s / w, damping = c + kLinearDamping;
  return std::abs(f3) /
         std::abs(std::complex<double>(kStiffness - w * w * (kMass + added), w * damping));
}

// Two regular waves of amplitude 1 m in head seas, at 0.51 and 0.67 rad/s, two frequencies of
// the barge's force table. The time step puts both on the FFT grid of 2^12 steps (frequency
// step 0.01 rad/s), so the run takes their periods unchanged. The memory part of the
// retardation force is summed once per step and held over its later evaluations, a lag of
// about half a step on the memory: the response tends to the closed form as the step shrinks
// (at twice this step, 0.307 s, the response at 0.67 rad/s is 1.8 % low; here 0.6 %). The
// same under the FFT method (menu choice 2) and the per-step cosine series (choice 4), which
// also evaluates the barge's drift coefficients at every step.
TEST(BargeInWaves, RegularHeaveIsTheFrequencyDomainResponse) {
  for (const char* method : {"wave_method = 2", "wave_method = 4"}) {
    SCOPED_TRACE(method);
    TempDir dir;
    const double w[2] = {0.51, 0.67}, f3[2] = {1.9857E+04, 8.2792E+03};
    const std::string environment =
        "ENVI DATA SPEC\nRegular waves\nTwo head-sea components of 1 m\n\n"
        "REGU WAVE SPEC\nSWELL\n2\n"
        "1.0 12.319896 0.0 0.0\n"
        "1.0 9.3779357 0.0 0.0\n";
    run_chain(dir, barge_in(environment),
              "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\nWRITE_INI\nSTA_EXIT\n",
              runpar_with({method, "power_of_2_fft = 12", "time_step = 0.1533981"}) +
                  "number_simulation_steps = 4096\n");
    if (HasFatalFailure()) return;
    const StoredSeries heave = stored_channel("pre-TEST-A1.qob", 29, 1, 3);
    const StoredSeries eta = stored_channel("pre-TEST-A1.qob", 2, 2, 0);
    ASSERT_EQ(heave.values.size(), 4096u);
    ASSERT_EQ(eta.values.size(), 4096u);
    // The grid frequencies of the run's own (single-precision) time step.
    const double dw = 2 * M_PI / (4096.0 * heave.dt);
    const std::vector<double> grid = {std::round(w[0] / dw) * dw, std::round(w[1] / dw) * dw};
    ASSERT_NEAR(grid[0], w[0], 1e-5);
    ASSERT_NEAR(grid[1], w[1], 1e-5);
    // The wave at the origin has the given amplitudes; the heave the closed form's, after the
    // transients of the first 2048 steps (some 40 heave periods).
    const std::vector<double> wave = harmonic_amplitudes(eta.values, eta.dt, 0, grid);
    const std::vector<double> motion = harmonic_amplitudes(heave.values, heave.dt, 2048, grid);
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(w[k]);
      EXPECT_NEAR(wave[k], 1.0, 0.005);
      const double expected = heave_response(w[k], f3[k]);
      EXPECT_NEAR(motion[k] / wave[k], expected, 0.02 * expected);
    }
  }
}

// The body force of slot `slot` (1-based), component `c`, of the static program's result file
// of the static condition (the "Body forces" block of body `body`).
double static_body_force(const std::string& psc, int32_t slot, int32_t c, int32_t body = 1) {
  std::istringstream in(psc);
  std::string line;
  for (int32_t b = 0; b < body;)
    if (!std::getline(in, line) || line.rfind("'Body forces", 0) == 0) ++b;
  int32_t slots = 0;
  in >> slots;
  EXPECT_GE(slots, slot) << psc;
  double v = 0;
  for (int32_t k = 0; k < 6 * (slot - 1) + c && in >> v;) ++k;
  EXPECT_TRUE(in) << psc;
  return v;
}

// The mean and the standard error of the mean of x from the means of `batches` consecutive
// batches, each far longer than the correlation time of the series.
struct MeanAndError {
  double mean = 0, error = 0;
};
MeanAndError batch_mean(const std::vector<float>& x, int batches) {
  const std::size_t n = x.size() / batches;
  std::vector<double> means(batches, 0.0);
  for (int b = 0; b < batches; ++b) {
    for (std::size_t i = 0; i < n; ++i) means[b] += x[b * n + i];
    means[b] /= static_cast<double>(n);
  }
  MeanAndError m;
  for (double v : means) m.mean += v / batches;
  double s2 = 0;
  for (double v : means) s2 += (v - m.mean) * (v - m.mean) / (batches - 1);
  m.error = std::sqrt(s2 / batches);
  return m;
}

// The barge's irregular head sea alone (no wind, no current): the mean of the surge drift-force
// channel over the demo's 2^14 steps of 0.5 s is the mean drift that the static program finds
// for the same sea at its equilibrium (slot 15 of its body forces, the wind-sea drift), within
// three standard errors of the record's mean. The error comes from 32 batches of 256 s, far
// longer than the drift force's correlation time; it is some 3 % of the mean.
TEST(BargeInWaves, MeanOfTheDriftChannelIsTheStaticMeanDrift) {
  TempDir dir;
  run_chain(dir, read_file(example_file("sys-DEMO.dat")),
            kWavesAloneStatics,
            runpar_with({"power_of_2_fft = 14"}));
  if (HasFatalFailure()) return;
  const double expected = static_body_force(read_file(dir / "psc-TEST-A1.lis"), 15, 1);
  ASSERT_GT(expected, 50.0);  // a mean drift of the sea towards +x [kN]
  const StoredSeries drift = stored_channel("pre-TEST-A1.qob", 17, 1, 1);
  ASSERT_EQ(drift.values.size(), 16384u);
  const MeanAndError m = batch_mean(drift.values, 32);
  ASSERT_LT(m.error, 0.05 * expected);
  EXPECT_NEAR(m.mean, expected, 3 * m.error + 1e-3 * expected)
      << "standard error " << m.error;
}

// The barge's drift table cut to its first `keep` frequencies: the count of the header card, the
// frequency list and every coefficient card of a later frequency left out.
std::string drift_table_cut(const std::string& sys, int keep) {
  std::istringstream in(sys);
  std::string out, line;
  bool table = false, frequencies = false, coefficients = false;
  while (std::getline(in, line)) {
    if (line == "SECO ORDE WAVE") table = true;
    if (table && line == "WIND FORC COEF") table = false;
    const std::size_t counts = line.rfind(" 10 1");
    if (table && line[0] != '\'' && counts != std::string::npos && counts + 5 == line.size())
      line = line.substr(0, counts) + " " + std::to_string(keep) + " 1";
    if (table && line.find("WAVE") != std::string::npos) {
      frequencies = line == "WAVE FREQ DRIF";
      coefficients = line.find("WAVE DRIF") != std::string::npos && !frequencies &&
                     line != "WAVE DIRE DRIF";
    }
    std::istringstream w(line);
    int a = 0, b = 0;
    if ((frequencies && (w >> a) && a > keep) || (coefficients && (w >> a >> b) && b > keep))
      continue;
    out += line + "\n";
  }
  return out;
}

// The barge's long-crested head sea (JONSWAP Hs 4 m, Tp 9 s, gamma 3.3) on its drift table cut
// at 0.98 rad/s, inside the sea's band (its peak at 0.70 rad/s): the mean of the pregenerated
// surge drift force is 2 S(w) dw D(min(w, 0.98)) summed over the run's wave components, the
// table's last value held above its last frequency. The spectrum and the sum are written here
// from the JONSWAP formula, over the transform's frequencies k 2 pi / (4096 0.5 s) of the
// spectrum's window 0.5 wp to 4.5 wp. A D of 0 above the table would give a mean lower by a
// quarter; the line of the table's last interval continued, one higher by 11 %.
TEST(BargeInWaves, DriftTableHoldsItsLastValueAboveItsLastFrequency) {
  TempDir dir;
  const std::string sys = drift_table_cut(long_crested(read_file(example_file("sys-DEMO.dat"))), 6);
  ASSERT_NE(sys.find(" 6 1\nWAVE DIRE DRIF\n"), std::string::npos);
  run_chain(dir, sys,
            kWavesAloneStatics,
            runpar_with({"power_of_2_fft = 12"}));
  if (HasFatalFailure()) return;
  const StoredSeries drift = stored_channel("pre-TEST-A1.qob", 17, 1, 1);
  ASSERT_EQ(drift.values.size(), 4096u);
  double mean = 0;
  for (const float v : drift.values) mean += v / 4096.0;
  // The head-sea column of the table, per m^2 of wave amplitude [kN/m^2].
  const double f[6] = {0.20, 0.36, 0.51, 0.67, 0.82, 0.98};
  const double d[6] = {4.8406, 15.127, 28.827, 46.236, 63.663, 81.909};
  const auto table = [&](double w, bool hold, bool zero) {
    if (w >= f[5]) return zero ? 0.0 : hold ? d[5] : d[5] + (d[5] - d[4]) / (f[5] - f[4]) * (w - f[5]);
    int k = 0;
    while (k < 4 && w > f[k + 1]) ++k;
    return d[k] + (d[k + 1] - d[k]) / (f[k + 1] - f[k]) * (w - f[k]);
  };
  constexpr double g = 9.81, hs = 4.0, tp = 9.0, gamma = 3.3;
  const double wp = 2 * M_PI / tp, alpha = 5.061 * hs * hs / std::pow(tp, 4) * (1 - 0.287 * std::log(gamma));
  const double dw = 2 * M_PI / (4096 * 0.5);
  double held = 0, zero = 0, line = 0;
  for (int k = 1; k * dw <= 4.5 * wp; ++k) {
    const double w = k * dw;
    if (w < 0.5 * wp) continue;
    const double sigma = w <= wp ? 0.07 : 0.09;
    const double s = alpha * g * g / std::pow(w, 5) * std::exp(-1.25 * std::pow(wp / w, 4)) *
                     std::pow(gamma, std::exp(-(w - wp) * (w - wp) / (2 * sigma * sigma * wp * wp)));
    held += 2 * s * dw * table(w, true, false);
    zero += 2 * s * dw * table(w, false, true);
    line += 2 * s * dw * table(w, false, false);
  }
  ASSERT_GT(held, 1.2 * zero);
  ASSERT_LT(held, 0.95 * line);
  EXPECT_NEAR(mean, held, 1e-3 * held) << "D 0 above the table: " << zero << ", its last line continued: " << line;
}

// The barge's sea with its main direction `deg` [deg] in place of the demo's 0.
std::string sea_from(std::string sys, const std::string& deg) {
  const std::size_t at = sys.find("\n0.0 2.0 11\n");
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? sys : sys.replace(at + 1, 3, deg);
}

// The barge's sea of significant height `hs` [m] and peak period `tp` [s].
std::string sea_of(std::string sys, const std::string& hs, const std::string& tp) {
  const std::size_t at = sys.find("\n4.0 9.0 3.3\n");
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? sys : sys.replace(at + 1, 7, hs + " " + tp);
}

// A short head sea (JONSWAP Hs 2 m, Tp 5 s, its peak at 1.26 rad/s) reaches well above the barge's
// drift table (its last frequency 1.60 rad/s). Both programs take the table's last coefficients
// above it, keplan in its mean drift and the run in its Newman drift series, so that the two
// agree, and both say, naming the body and the table's group, what share of the drift comes from
// there. Carried on along the table's last interval, keplan's drift would be 7 % above the run's.
// The table cut at 0.98 rad/s stops below the sea's peak: said by both as well.
// The mean drift of the barge's drift table in the demo's sea against the closed form the table
// was made from (examples/moored-barge/make_terpax.py): the reflection 1/2 rho g (1 - e^(-2kT))
// on the width B |cos b| + L |sin b| the wave meets, along the direction of propagation, summed
// here over the JONSWAP spectrum's frequencies and the sea's own cos^2 spreading (its directions
// pi / (n + 1) apart about the main one, weights cos^2 over their sum). The form turns sharply at
// 0 deg, where |sin b| does: a table whose rows cannot follow that turn (0 and 45 deg only) gives
// 13 % less in the spread sea and the right force long-crested, where it meets one row.
TEST(BargeInWaves, TheDriftTableHoldsItsClosedFormInTheSpreadSea) {
  constexpr double rho = 1.025, g = 9.81, length = 100.0, beam = 30.0, draught = 4.0;
  constexpr double hs = 4.0, tp = 9.0, gamma = 3.3;
  const double wp = 2 * M_PI / tp;
  const double alpha = 5.061 * hs * hs / std::pow(tp, 4) * (1 - 0.287 * std::log(gamma));
  const auto spectrum = [&](double w) {
    const double sigma = w <= wp ? 0.07 : 0.09;
    return alpha * g * g / std::pow(w, 5) * std::exp(-1.25 * std::pow(wp / w, 4)) *
           std::pow(gamma, std::exp(-(w - wp) * (w - wp) / (2 * sigma * sigma * wp * wp)));
  };
  // The surge drift [kN] of the waves travelling at `b` [rad] relative to the barge.
  const auto surge_drift = [&](double b) {
    const double dw = 1e-3;
    double sum = 0;
    for (double w = 0.5 * dw; w < 6.0; w += dw) {
      const double r2 = 1 - std::exp(-2 * w * w / g * draught);
      const double width = beam * std::fabs(std::cos(b)) + length * std::fabs(std::sin(b));
      sum += 2 * spectrum(w) * dw * 0.5 * rho * g * r2 * width * std::cos(b);
    }
    return sum;
  };
  constexpr int directions = 11;
  double spread = 0, weights = 0;
  for (int i = 1; i <= directions; ++i) {
    const double rel = -M_PI / 2 + i * M_PI / (directions + 1);
    spread += std::pow(std::cos(rel), 2) * surge_drift(rel);
    weights += std::pow(std::cos(rel), 2);
  }
  spread /= weights;
  const std::string demo = read_file(example_file("sys-DEMO.dat"));
  const struct {
    const char* name;
    std::string sys;
    double closed_form;
  } cases[] = {{"the demo's cos^2 sea", demo, spread},
               {"long-crested", long_crested(demo), surge_drift(0.0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto k = StaticBatch{.system = c.sys, .commands = kWavesAloneStatics, .sysid = "TEST",
                               .command_file = "static.cmd"}.run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output;
    const std::string psc = read_file(dir / "psc-TEST-A1.lis");
    // Waves alone, symmetric about the barge's axis: the barge does not yaw, so the sea meets
    // it at the directions summed above.
    EXPECT_NEAR(static_body_force(psc, 15, 6), 0.0, 1.0) << psc;
    EXPECT_NEAR(static_body_force(psc, 15, 1), c.closed_form, 0.02 * c.closed_form) << psc;
  }
  EXPECT_GT(spread, 1.5 * surge_drift(0.0));
}

TEST(BargeInWaves, AShortSeaAboveTheDriftTableGivesBothProgramsOneDrift) {
  const std::string demo = sea_of(read_file(example_file("sys-DEMO.dat")), "2.0", "5.0");
  const struct {
    const char* name;
    std::string sys;
    bool below_peak;
    const char* last;  // the table's last frequency as printed [rad/s]
  } cases[] = {{"head sea", demo, false, "1.600"},
               {"table cut at 0.98 rad/s", drift_table_cut(demo, 6), true, "0.980"}};
  const std::string warned = " *** WARNING, BODY BARGE (group WAVE FREQ DRIF):";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    run_chain(dir, c.sys,
              kWavesAloneStatics,
              runpar_with({"power_of_2_fft = 12"}));
    if (HasFatalFailure()) return;
    const std::string psc = read_file(dir / "psc-TEST-A1.lis");
    const double surge = static_body_force(psc, 15, 1);
    ASSERT_GT(surge, 10.0) << psc;
    const StoredSeries drift = stored_channel("pre-TEST-A1.qob", 17, 1, 1);
    ASSERT_EQ(drift.values.size(), 4096u);
    double mean = 0;
    for (const float v : drift.values) mean += v / 4096.0;
    EXPECT_NEAR(mean, surge, 0.01 * surge);
    for (const std::string file : {"prs-TEST.lis", "prd-TEST-A1.lis"}) {
      SCOPED_TRACE(file);
      const std::string print = read_file(dir / file);
      const std::size_t at = print.find(warned);
      ASSERT_NE(at, std::string::npos) << print.substr(print.size() > 8000 ? print.size() - 8000 : 0);
      EXPECT_NE(print.find(" % OF ITS HORIZONTAL MEAN WAVE DRIFT COMES FROM ABOVE THE TABLE'S "
                           "LAST FREQUENCY  " + std::string(c.last) + " rad/s"),
                std::string::npos);
      EXPECT_EQ(print.find(warned + " ITS DRIFT TABLE STOPS AT") != std::string::npos,
                c.below_peak);
    }
  }
  // A longer sea (Tp 10 s) takes less than 5 % of its drift from above the table (the demo's,
  // Tp 9 s, 5.6 %): nothing is said.
  TempDir dir;
  run_chain(dir, sea_of(read_file(example_file("sys-DEMO.dat")), "4.0", "10.0"),
            "READ_SYS\nMODIFY_ENV SEA NONE NONE\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\n"
            "WRITE_INI\nSTA_EXIT\n",
            runpar_with({"power_of_2_fft = 10"}));
  if (HasFatalFailure()) return;
  EXPECT_EQ(read_file(dir / "prs-TEST.lis").find(warned), std::string::npos);
  EXPECT_EQ(read_file(dir / "prd-TEST-A1.lis").find(warned), std::string::npos);
}

// The forces per degree of freedom of the time-domain program's print under "AVERAGE WAVE DRIFT
// FORCE IN INITIAL POSITION" for the first sea of body `body`, by degree of freedom (1 to 6; 0
// when not listed).
std::vector<double> printed_initial_drift(const std::string& prd, int32_t body) {
  std::vector<double> f(7, 0.0);
  std::size_t at = 0;
  for (int32_t b = 0; b < body && at != std::string::npos; ++b)
    at = prd.find("AVERAGE WAVE DRIFT FORCE IN INITIAL POSITION", b == 0 ? 0 : at + 1);
  EXPECT_NE(at, std::string::npos) << prd;
  if (at == std::string::npos) return f;
  std::istringstream in(prd.substr(prd.find("DERIVATIVE TO FORCE", at)));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);  // the blank line after the header
  while (std::getline(in, line)) {
    std::istringstream w(line);
    int dof = 0;
    double v = 0;
    if (!(w >> dof >> v) || dof < 1 || dof > 6) break;
    f[dof] = v;
  }
  return f;
}

// The gangway example's barge and DP vessel (two bodies of different drift tables, the vessel
// without lines) in its sea from 20 deg, made short-crested. Each body takes its slow drift from
// its drift table, the default (a spread sea has no QTF force).
std::string gangway_in_a_spread_sea() {
  std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t at = sys.find("\nSEA\n23 0 0 0\n");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) sys.replace(at, 14, "\nSEA\n23 1 0 0\n");
  return sys;
}

// In a batch run whose run-parameter file chooses "Initial position - average force" for the
// pregenerated drift force, the run lists the method, and the drift-force channels hold the
// mean drift at the start position alone, without the wave groups' variation: the static
// program's mean drift for the same sea at its equilibrium (slot 15 of its body forces), surge,
// sway and yaw, and the print gives the same. The barge's seas: without spreading, the demo's
// spread head sea (its 11 spreading directions outnumber the drift table's directions, and
// the spread average's work must hold them all), and that sea from 30 deg, which turns the barge
// and gives sway and yaw. A head sea on the symmetric barge gives neither. Then the two bodies
// of the gangway example in a spread sea from 20 deg.
TEST(BargeInWaves, BatchRunTakesTheAverageDriftForceOfTheInitialPosition) {
  const std::string demo = read_file(example_file("sys-DEMO.dat"));
  const std::string barge_runpar =
      runpar_with({"power_of_2_fft = 12"}) + "opt_pregenerated_wave_drift_force = 1 /\n";
  // 100 steps: the pregeneration is what is tested.
  const std::string gangway_runpar = read_file(example_file("gangway.runpar", "gangway")) +
                                     "opt_pregenerated_wave_drift_force = 1 1\n"
                                     "number_simulation_steps = 100\n";
  const struct {
    const char* name;
    std::string sys, runpar;
    int32_t bodies;
    bool head_sea;
    std::size_t steps;
  } seas[] = {{"long-crested head sea", long_crested(demo), barge_runpar, 1, true, 4096},
              {"spread head sea", demo, barge_runpar, 1, true, 4096},
              {"spread sea from 30 deg", sea_from(demo, "30."), barge_runpar, 1, false, 4096},
              {"gangway's two bodies", gangway_in_a_spread_sea(), gangway_runpar, 2, false, 100}};
  for (const auto& sea : seas) {
    SCOPED_TRACE(sea.name);
    TempDir dir;
    run_chain(dir, sea.sys,
              kWavesAloneStatics,
              sea.runpar);
    if (HasFatalFailure()) return;
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    EXPECT_NE(print.find("Initial position - average force"), std::string::npos) << print;
    const std::string psc = read_file(dir / "psc-TEST-A1.lis");
    for (int32_t b = 1; b <= sea.bodies; ++b) {
      SCOPED_TRACE(b);
      const std::vector<double> printed = printed_initial_drift(print, b);
      const double surge = static_body_force(psc, 15, 1, b);
      ASSERT_GT(surge, 20.0);  // a mean drift of the sea towards +x [kN]
      for (const int32_t c : {1, 2, 6}) {
        SCOPED_TRACE(c);
        const double expected = static_body_force(psc, 15, c, b);
        if (sea.head_sea && c != 1) {
          // Sway [F] and yaw [F L] of the order of the single-precision rounding of the surge.
          EXPECT_LT(std::abs(expected), 1e-4 * surge);
        } else {
          EXPECT_GT(std::abs(expected), 0.02 * surge);
        }
        const StoredSeries drift = stored_channel("pre-TEST-A1.qob", 17, b, c);
        ASSERT_EQ(drift.values.size(), sea.steps);
        const auto [lo, hi] = std::minmax_element(drift.values.begin(), drift.values.end());
        EXPECT_LT(*hi - *lo, 1e-4 * surge) << "the force varies";
        const double tolerance = std::max(0.01 * std::abs(expected), 1e-4 * surge);
        EXPECT_NEAR(*lo, expected, tolerance);
        EXPECT_NEAR(printed[c], expected, tolerance);
      }
    }
    if (&sea != &seas[0]) continue;
    // A method the menu does not offer is refused with the key and its line.
    const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 12"}) +
                                           "opt_pregenerated_wave_drift_force = 4 /\n",
                                 .sysid = "TEST", .runpar_file = "runpar.txt"}.run(VORK_PROGRAM);
    EXPECT_NE(r.status, 0);
    const std::string refused = read_file(dir / "prd-TEST-A1.lis");
    EXPECT_NE(refused.find("Run parameter 'opt_pregenerated_wave_drift_force' for body 1 = 4 : "
                           "allowed are 1 to 3"),
              std::string::npos)
        << refused;
  }
}

// The cosine-series sea of a per-step run as its pregenerated data file keeps it: per wind-sea
// and swell component the amplitude at the origin at time 0, summed over the directions of each
// frequency, and the frequencies w1 + (i - 1) dw.
struct CosineSeries {
  std::vector<std::complex<double>> x;  // per frequency, the sum over its directions
  std::vector<double> w;
};

CosineSeries cosine_series(const std::string& pre) {
  testing::ScopedRuntime rt;
  CosineSeries out;
  WorkspaceBlock block(kPreWords);
  std::vector<int32_t> ipdms;
  if (read_simulation_arrays(pre, block, ipdms) != 0) return out;
  fio::close(GET_INSTALL_PARAM(kPregeneratedParam));
  const WorkspaceArrays a{block.data(), ipdms.data()};
  // 765 and 766: the wind-sea and swell amplitudes (frequency by frequency, its directions side
  // by side); 767: dw and w1 of the wind sea, w1 and (word 6) dw of the swell.
  constexpr int32_t kWindSea = 765, kSwell = 766, kFrequencies = 767;
  const int32_t counts[2] = {a.ints(kSimIntArray)[kNwstd1 - 1], a.ints(kSimIntArray)[kNwstd2 - 1]};
  const float* f = a.reals(kFrequencies);
  const float w1[2] = {f[1], f[3]}, dw[2] = {f[0], f[5]};
  for (int32_t sea = 0; sea < 2; ++sea) {
    const int32_t nf = counts[sea];
    if (nf < 1) continue;
    const int32_t array = sea == 0 ? kWindSea : kSwell;
    EXPECT_TRUE(a.present(array)) << array;
    if (!a.present(array)) return {};
    const int64_t words = int64_t{DMS_INQUIRE(block.data(), array, kInquireElements)} *
                          DMS_INQUIRE(block.data(), array, kInquireWordsPerElement);
    EXPECT_EQ(words % (2 * nf), 0) << array;
    const int64_t nd = words / (2 * nf);
    const float* amp = a.reals(array);
    for (int32_t i = 0; i < nf; ++i) {
      std::complex<double> sum = 0.0;
      for (int64_t j = 0; j < nd; ++j)
        sum += std::complex<double>(amp[2 * (i * nd + j)], amp[2 * (i * nd + j) + 1]);
      out.x.push_back(sum);
      out.w.push_back(w1[sea] + static_cast<float>(i) * dw[sea]);
    }
  }
  return out;
}

// Over a run of more than three hours on the per-step cosine-series road, the wave elevation
// stored at the origin is the direct sum of the sea's components, Re sum X exp(i w t), taken
// here in double from the amplitudes the run keeps: the phases w t grow to some 10**4 rad.
TEST(BargeInWaves, PerStepElevationIsTheDirectCosineSumOverThreeHours) {
  // 2**14 steps of 1 s, 100 wind-sea frequencies.
  std::string runpar = read_file(example_file("ruvota-method3.runpar"));
  const std::pair<std::string, std::string> changes[] = {
      {"power_of_2_fft = 9", "power_of_2_fft = 14"},
      {"time_step = 0.5", "time_step = 1.0"},
      {"number_wind_sea_components = 500", "number_wind_sea_components = 100"}};
  for (const auto& [from, to] : changes) {
    const std::size_t at = runpar.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    runpar.replace(at, from.size(), to);
  }
  TempDir dir;
  run_chain(dir, read_file(example_file("sys-DEMO.dat")), kWriteInitialCondition, runpar);
  if (HasFatalFailure()) return;
  const CosineSeries sea = cosine_series("pre-TEST-A1.qob");
  ASSERT_GE(sea.x.size(), 100u);
  double scale = 0.0;
  for (const auto& x : sea.x) scale += std::abs(x);
  const StoredSeries eta = stored_channel("pre-TEST-A1.qob", 2, 2, 0);  // the origin's column
  ASSERT_EQ(eta.values.size(), 16384u);
  ASSERT_GT(eta.values.size() * eta.dt, 3 * 3600.0);
  double worst = 0.0, variance = 0.0;
  std::size_t worst_at = 0;
  for (std::size_t m = 0; m < eta.values.size(); ++m) {
    const double t = static_cast<double>(m) * eta.dt;
    double direct = 0.0;
    for (std::size_t i = 0; i < sea.x.size(); ++i)
      direct += (sea.x[i] * std::polar(1.0, sea.w[i] * t)).real();
    variance += direct * direct / eta.values.size();
    const double err = std::fabs(eta.values[m] - direct);
    if (err > worst) worst = err, worst_at = m;
  }
  // The sea is there (Hs 4 m), and every value is its direct sum within 1e-6 of the amplitudes.
  EXPECT_GT(4 * std::sqrt(variance), 2.5);
  EXPECT_LT(worst, 1e-6 * scale) << "step " << worst_at + 1 << " of a sum of moduli " << scale;
}

// A measured wave record in place of the generated sea of the long-crested barge on its four
// catenary lines. The record holds two lines of the run's frequency grid (bins 200 and 300 of
// 4096 steps of 0.5 s) above the high-pass cut (40 s) and below five times the peak bin, so the
// wave elevation stored at the origin is the record itself. The same record sampled twice as
// often is resampled to the run's step and gives the same wave. Files that end before their
// announced count, records shorter than the run (also after resampling) and a sample that does
// not read end the run with a message naming the file, and leave the results of the run
// before them as they were.
std::string wave_record(int32_t announced, float step, int32_t present) {
  const double dw = 2 * M_PI / 2048.0;
  std::ostringstream f;
  f << announced << "\n" << step << "\nmeasured at the origin\nlong-crested, along x\n";
  for (int32_t i = 0; i < present; ++i) {
    const double t = step * i;
    f << 1.2 * std::cos(200 * dw * t) + 0.5 * std::cos(300 * dw * t + 1.0) << "\n";
  }
  return f.str();
}

TEST(BargeInWaves, ImportedWaveRecordOnTheMooredBarge) {
  TempDir dir;
  write_file(dir / "wave.asc", wave_record(4096, 0.5f, 4096));
  run_chain(dir, long_crested(read_file(example_file("sys-DEMO.dat"))), "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\nWRITE_INI\nSTA_EXIT\n",
            runpar_with({"power_of_2_fft = 12"}) + "wave_file_name = wave.asc\n");
  if (HasFatalFailure()) return;
  ASSERT_NE(read_file(dir / "prd-TEST-A1.lis").find("Wave have been read from file: wave.asc"),
            std::string::npos);
  const auto record_at_origin = [&] {
    const StoredSeries eta = stored_channel("pre-TEST-A1.qob", 2, 2, 0);
    ASSERT_GE(eta.values.size(), 2048u);
    const double dw = 2 * M_PI / 2048.0;
    for (std::size_t i = 0; i < eta.values.size(); ++i) {
      const double t = 0.5 * static_cast<double>(i);
      ASSERT_NEAR(eta.values[i], 1.2 * std::cos(200 * dw * t) + 0.5 * std::cos(300 * dw * t + 1.0),
                  1e-3)
          << i;
    }
  };
  record_at_origin();
  write_file(dir / "wave.asc", wave_record(8192, 0.25f, 8192));
  const auto twice = run_program(VORK_PROGRAM, {}, "");
  ASSERT_EQ(twice.status, 0) << twice.output << read_file(dir / "prd-TEST-A1.lis");
  record_at_origin();

  const std::string pre = read_file(dir / "pre-TEST-A1.qob");
  const std::string tsf = read_file(dir / "tsf-TEST-A1.ffi");
  struct Case {
    std::string file, message;
  } cases[] = {
      {wave_record(4096, 0.5f, 1000), "wave file wave.asc ends after    1000 of its    4096 samples"},
      {wave_record(1000, 0.5f, 1000),
       "wave file wave.asc covers    1000 time steps of  0.5000 s, the run needs    4096"},
      {wave_record(4096, 0.25f, 4096),
       "wave file wave.asc covers    2048 time steps of  0.5000 s, the run needs    4096"},
      {wave_record(4096, 0.5f, 4096).replace(300, 1, "x"), "from file : wave.asc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    write_file(dir / "wave.asc", c.file);
    const auto r = run_program(VORK_PROGRAM, {}, "");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_NE(read_file(dir / "prd-TEST-A1.lis").find(c.message), std::string::npos);
    EXPECT_NE(read_file(dir / "prd-TEST-A1.lis").find("MODULE TERMINATED WITH ERROR"),
              std::string::npos);
    EXPECT_TRUE(read_file(dir / "pre-TEST-A1.qob") == pre);
    EXPECT_TRUE(read_file(dir / "tsf-TEST-A1.ffi") == tsf);
  }
}

// The barge without drift data in a regular head wave of 1 m at 0.67 rad/s along +x: no force
// model carries a mean, and the barge keeps no mean surge offset. The linear damping is taken
// about the body's mean attitude: taken in body axes on the body-axis velocity, the heave
// damping -B33 w along the pitched body's z axis would have the global surge component
// -theta B33 w, and the body-axis surge velocity u - theta w the surge damping +theta B11 w;
// their mean -(B33 - B11) <theta w>, second order in the wave, over the mooring's surge
// stiffness (2 pi / T)^2 (m + A11), T the static program's surge period, would offset the barge
// against the wave. The run's offset stays below a twentieth of that, with the damping matrix as
// without it.
TEST(BargeInWaves, NoMeanSurgeOffsetWithoutDriftData) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const auto cut = [](std::string& s, const std::string& from, const std::string& to) {
    const std::size_t a = s.find(from), b = s.find(to, a);
    ASSERT_NE(b, std::string::npos) << from;
    s.erase(a, b - a);
  };
  cut(sys, "SECO ORDE WAVE", "WIND FORC COEF");  // no drift data
  if (HasFatalFailure()) return;
  const std::size_t env = sys.find("ENVI DATA SPEC");
  sys = sys.substr(0, env) +
        "ENVI DATA SPEC\nRegular wave\nOne head-sea component of 1 m\n\n"
        "REGU WAVE SPEC\nSWELL\n1\n1.0 9.3779357 0.0 0.0\nEND\n";
  const std::string commands =
      "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\nWRITE_INI\nSTA_EXIT\n";
  const std::string runpar = runpar_with({}) + "number_simulation_steps = 16384\n";
  // The mean of channel c of body 1's positions over the last three quarters of the run.
  const auto mean_after_transients = [](const StoredSeries& s) {
    double m = 0;
    const std::size_t first = s.values.size() / 4;
    for (std::size_t i = first; i < s.values.size(); ++i) m += s.values[i];
    return m / static_cast<double>(s.values.size() - first);
  };
  TempDir dir;
  run_chain(dir, sys, commands, runpar);
  if (HasFatalFailure()) return;
  const StoredSeries x = stored_channel("pre-TEST-A1.qob", 29, 1, 1);
  const StoredSeries z = stored_channel("pre-TEST-A1.qob", 29, 1, 3);
  const StoredSeries theta = stored_channel("pre-TEST-A1.qob", 29, 1, 5);
  ASSERT_EQ(x.values.size(), 16384u);
  ASSERT_EQ(theta.values.size(), z.values.size());
  double theta_w = 0;
  std::size_t n = 0;
  for (std::size_t i = z.values.size() / 4; i + 1 < z.values.size(); ++i, ++n)
    theta_w += theta.values[i] * (z.values[i + 1] - z.values[i - 1]) / (2 * z.dt);
  theta_w /= static_cast<double>(n);
  constexpr double kB33 = 1.4119e3, kB11 = 6.4575e1, kSurgeMass = 12300.0 + 615.0;
  const double t_surge = barge_test::static_natural_period("SURGE");
  ASSERT_GT(t_surge, 100.0);
  const double k11 = std::pow(2 * M_PI / t_surge, 2) * kSurgeMass;  // [kN/m]
  const double body_axis_offset = -(kB33 - kB11) * theta_w / k11;
  EXPECT_LT(body_axis_offset, -0.3);  // what the body-axis damping would give [m]
  const double offset = mean_after_transients(x);
  EXPECT_LT(std::fabs(offset), 0.05 * std::fabs(body_axis_offset)) << body_axis_offset;

  TempDir undamped;
  cut(sys, "LINE DAMP", "FIRS ORDE WAVE");
  if (HasFatalFailure()) return;
  run_chain(undamped, sys, commands, runpar);
  if (HasFatalFailure()) return;
  const double undamped_offset =
      mean_after_transients(stored_channel("pre-TEST-A1.qob", 29, 1, 1));
  EXPECT_LT(std::fabs(undamped_offset), 0.05 * std::fabs(body_axis_offset));
}

// The WAMIT road of the demo in a long-crested sea: pelgir imports the barge from the WAMIT
// files, whose difference-frequency QTF table is Newman's expansion of the mean drift,
// T(wi, wj) = sign sqrt(D(wi) D(wj)) with the drift itself on the diagonal; keplan finds the
// equilibrium; ruvota pregenerates, at each of its four headings, in two runs of the same sea
// (the slow drift from the QTF, then from the drift table: never both in one run), the force of
// the full QTF and the drift force by Newman's approximation. Both are the one double sum
// sum_ab sqrt(D_a D_b) a_a a_b cos(...), so the series agree value by value. What remains is
// the order of interpolation between the table frequencies (Newman's D linear, the QTF
// bilinear in sqrt(D) sqrt(D), lower by t (1 - t) (sqrt(D_i+1) - sqrt(D_i))^2): with the time
// step putting every wave frequency on a point of the QTF's resampling grid (3/199 rad/s,
// 2 pi / (4096 DT)), a few parts in ten thousand of the range.
TEST(BargeInWaves, FullQtfOfNewmansExpansionIsTheNewmanDriftSeries) {
  TempDir dir;
  write_file(dir / "sys-DEMO.dat", long_crested(read_file(example_file("sys-DEMO.dat"))));
  std::filesystem::copy_file(example_file("barge.12d"), dir / "barge.12d");
  // The same sea twice: the slow drift from the QTF, then from the drift table.
  const std::vector<int32_t> codes = {11, 21, 31, 12, 22, 32, 16, 26, 36};
  ASSERT_NO_FATAL_FAILURE(full_qtf_test::run_barge_with_full_qtf());
  EXPECT_TRUE(stored_codes("pre-DEMO-A1.qob", 17, 1).empty()) << "the drift table's force as well";
  const std::vector<StoredSeries> by_qtf = stored_channels("pre-DEMO-A1.qob", 18, 1, codes);
  ASSERT_NO_FATAL_FAILURE(full_qtf_test::run_barge_on_qtf_grid("1"));
  EXPECT_TRUE(stored_codes("pre-DEMO-A1.qob", 18, 1).empty()) << "the QTF's force as well";
  const std::vector<StoredSeries> by_table = stored_channels("pre-DEMO-A1.qob", 17, 1, codes);
  ASSERT_EQ(by_qtf.size(), codes.size());
  ASSERT_EQ(by_table.size(), codes.size());
  // Channel code 10 h + d: heading h of the list, degree of freedom d (surge, sway, yaw).
  for (std::size_t at = 0; at < codes.size(); ++at) {
    SCOPED_TRACE(codes[at]);
    const StoredSeries& newman = by_table[at];
    const StoredSeries& qtf = by_qtf[at];
    ASSERT_EQ(newman.values.size(), 4096u);
    ASSERT_EQ(qtf.values.size(), newman.values.size());
    const auto [lo, hi] = std::minmax_element(newman.values.begin(), newman.values.end());
    const double range = *hi - *lo;
    if (range < 1.0) continue;  // no drift at this heading in this degree of freedom [kN, kN m]
    double mn = 0, mq = 0, sn = 0, sq = 0, worst = 0;
    for (std::size_t i = 0; i < newman.values.size(); ++i) {
      mn += newman.values[i];
      mq += qtf.values[i];
      worst = std::max<double>(worst, std::fabs(qtf.values[i] - newman.values[i]));
    }
    const double n = static_cast<double>(newman.values.size());
    mn /= n;
    mq /= n;
    for (std::size_t i = 0; i < newman.values.size(); ++i) {
      sn += (newman.values[i] - mn) * (newman.values[i] - mn);
      sq += (qtf.values[i] - mq) * (qtf.values[i] - mq);
    }
    EXPECT_LT(worst, 2e-3 * range);
    EXPECT_NEAR(mq, mn, 3e-3 * std::fabs(mn) + 1e-3 * range);
    EXPECT_NEAR(std::sqrt(sq / n), std::sqrt(sn / n), 3e-3 * std::sqrt(sn / n));
  }
}

// The barge of the WAMIT road in the demo's short-crested head sea (cos^2 over 11 directions), on
// a seed whose Newman series had a mean 3 % below keplan's: from the drift table and from the
// QTF's diagonal by Newman's method alike, the whole record's mean slow drift is keplan's "Drift
// W_wav" within 1 %, the series taking the statics' mean in place of the cross products of the
// directions' random phases.
TEST(BargeInWaves, WamitRoadsSlowDriftHasKeplansMeanInTheSpreadSea) {
  TempDir dir;
  write_file(dir / "sys-DEMO.dat", read_file(example_file("sys-DEMO.dat")));
  std::filesystem::copy_file(example_file("barge.12d"), dir / "barge.12d");
  ASSERT_NO_FATAL_FAILURE(full_qtf_test::import_barge_from_wamit(
      "READ_SYS\nMODIFY_ENV SEA NONE NONE\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\n"
      "PRINT_RES 1\nWRITE_INI\nSTA_EXIT\n"));
  const double keplan = static_body_force(read_file(dir / "psc-DEMO-A1.lis"), 15, 1);
  ASSERT_GT(keplan, 150.0);  // the mean drift of the spread head sea [kN]
  const struct {
    const char* name;
    std::string keys;
    int32_t kind;
  } runs[] = {{"drift table", "", 17},
              {"QTF diagonal by Newman's method",
               "slow_drift_source = 2 /\nqtf_frequency_variation = 1 /\n", 18}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    const auto r =
        UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 13", "random_seed_waves = 2"}) +
                                run.keys,
                      .runpar_file = "runpar.txt"}
            .run(VORK_PROGRAM);
    ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prd-DEMO-A1.lis");
    const StoredSeries f = stored_channel("pre-DEMO-A1.qob", run.kind, 1, 1);
    ASSERT_EQ(f.values.size(), 8192u);
    double mean = 0;
    for (const float v : f.values) mean += v / static_cast<double>(f.values.size());
    EXPECT_NEAR(mean, keplan, 0.01 * keplan);
  }
}

// The barge of the WAMIT road (pelgir writes both its drift table and its QTF) in a long-crested
// head sea takes its slow drift from one of the two: under every drift-force method of the drift
// table, under the QTF, and on the per-step cosine series, the run's mean surge drift (kinds 17
// and 18 together, over the 2^12 steps of the sea's period) is keplan's mean drift "Drift
// W_wav" within 5 %; both together gave twice that. The print file says which table each run
// took; with the slow drift switched off neither kind is calculated and the print file warns of
// it with the key and its line.
TEST(BargeInWaves, WamitRoadTakesItsSlowDriftOnce) {
  TempDir dir;
  write_file(dir / "sys-DEMO.dat", long_crested(read_file(example_file("sys-DEMO.dat"))));
  std::filesystem::copy_file(example_file("barge.12d"), dir / "barge.12d");
  ASSERT_NO_FATAL_FAILURE(full_qtf_test::import_barge_from_wamit(
      "READ_SYS\nMODIFY_ENV SEA NONE NONE\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\n"
      "PRINT_RES 1\nWRITE_INI\nSTA_EXIT\n"));
  const double keplan = static_body_force(read_file(dir / "psc-DEMO-A1.lis"), 15, 1);
  ASSERT_GT(keplan, 50.0);  // the mean drift of the head sea [kN]
  EXPECT_NE(read_file(dir / "prs-DEMO.lis").find("Drift W_wav"), std::string::npos);
  const struct {
    const char* name;
    std::vector<std::string> changes;  // of the run-parameter file
    std::string keys;                  // added to it
    int32_t source;                    // kind 17 or 18 of the slow drift, 0 none
    const char* listed;                // the print file's source of the body
  } runs[] = {
      {"drift table, Newman (the default)", {}, "", 17,
       "Drift coefficients, SECOND ORDER WAVE DRIFT"},
      {"drift table, mean only", {}, "opt_pregenerated_wave_drift_force = 1 /\n", 17,
       "Drift coefficients, SECOND ORDER WAVE DRIFT"},
      {"drift table extended to a QTF", {},
       "slow_drift_source = 1 /\nopt_pregenerated_wave_drift_force = 3 /\n", 17,
       "Drift coefficients, SECOND ORDER WAVE DRIFT"},
      {"QTF", {}, "slow_drift_source = 2 /\n", 18, "QTF, QUADRATIC TRANSFER FUNCTION"},
      {"cosine series", {"wave_method = 4"}, "number_simulation_steps = 4096\n", 17,
       "Drift coefficients, SECOND ORDER WAVE DRIFT"},
      {"neither", {}, "; switched off\nslow_drift_source = 3 /\n", 0, "Neither: no slow drift"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    std::vector<std::string> changes = run.changes;
    changes.push_back("power_of_2_fft = 12");
    const auto r = UnattendedRun{.runpar = runpar_with(changes) + run.keys,
                                 .runpar_file = "runpar.txt"}.run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prd-DEMO-A1.lis");
    ASSERT_EQ(r.status, 0) << r.output << print;
    EXPECT_NE(print.find("         1       BARGE             " + std::string(run.listed)),
              std::string::npos)
        << print;
    double mean = 0;
    for (const int32_t kind : {17, 18}) {
      SCOPED_TRACE(kind);
      const bool stored = !stored_codes("pre-DEMO-A1.qob", kind, 1).empty();
      ASSERT_EQ(stored, kind == run.source);
      if (!stored) continue;
      const StoredSeries f = stored_channel("pre-DEMO-A1.qob", kind, 1, 1);
      ASSERT_EQ(f.values.size(), 4096u);
      for (const float v : f.values) mean += v / static_cast<double>(f.values.size());
    }
    if (run.source == 0) {
      EXPECT_EQ(mean, 0.0);
      EXPECT_NE(print.find(" *** WARNING, Run parameter 'slow_drift_source' for body 1 = 3 : body "
                           "BARGE has a drift table and a QTF and takes no slow drift from either\n"
                           "     line "),
                std::string::npos)
          << print;
      EXPECT_NE(print.find(" of file 'runpar.txt'"), std::string::npos);
      continue;
    }
    EXPECT_NEAR(mean, keplan, 0.05 * keplan);
  }
  // A source that is none of the three is refused with the key and its line.
  const auto refused = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 12"}) +
                                               "slow_drift_source = 4 /\n",
                                     .runpar_file = "runpar.txt"}.run(VORK_PROGRAM);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(read_file(dir / "prd-DEMO-A1.lis").find("'slow_drift_source' = 4 : allowed are 1 to 3"),
            std::string::npos)
      << read_file(dir / "prd-DEMO-A1.lis");
  // The QTF under the cosine series (the key's method 4): refused, naming that method and the
  // ones that serve, as the key counts them.
  const auto cosine = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 12",
                                                           "wave_method = 4"}) +
                                              "number_simulation_steps = 4096\n"
                                              "slow_drift_source = 2 /\n",
                                    .runpar_file = "runpar.txt"}.run(VORK_PROGRAM);
  EXPECT_NE(cosine.status, 0);
  EXPECT_NE(read_file(dir / "prd-DEMO-A1.lis")
                .find("which wave_method = 4 does not do: choose wave_method = 2 or 3 (the sea "
                      "by FFT)"),
            std::string::npos)
      << read_file(dir / "prd-DEMO-A1.lis");
}

// The phase of the barge's heave against the wave elevation stored at the origin must not
// depend on the time step. A long-crested wave of 1 m at 9.31 s, near the peak of the barge's
// sea, lies on the frequency grid of every run below (2^10 steps of 0.5 s, 2^11 of 0.25 s,
// 2^12 of 0.1 s); the phase is that of the cross spectrum of the two stored series at its
// frequency, after the transients of the first 150 s and over the same time in every run. A
// wave force held over the step at its value of the step's start drives the body half a step
// late: a lag of w dt / 2, 9.7 deg at 0.5 s and 1.9 deg at 0.1 s. The same on the FFT road
// (menu choice 2) and on the per-step cosine series (choice 4), and with the Newmark
// integrator.
TEST(BargeInWaves, HeavePhaseToTheWaveDoesNotDependOnTheTimeStep) {
  const double period = 102.4 / 11;  // [s]
  std::ostringstream environment;
  environment.precision(9);
  environment << "ENVI DATA SPEC\nRegular wave\nOne head-sea component of 1 m\n\n"
              << "REGU WAVE SPEC\nSWELL\n1\n1.0 " << period << " 0.0 0.0\n";
  const std::string sys = barge_in(environment.str());
  const std::string commands =
      "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\nWRITE_INI\nSTA_EXIT\n";
  const struct {
    const char* time_step;
    const char* fft;
    double nt;
  } steps[] = {{"time_step = 0.5", "power_of_2_fft = 10", 1024},
               {"time_step = 0.25", "power_of_2_fft = 11", 2048},
               {"time_step = 0.1", "power_of_2_fft = 12", 4096}};
  for (const char* road : {"wave_method = 2", "wave_method = 4", "integration_method = 3"}) {
    SCOPED_TRACE(road);
    std::vector<double> phase;  // [deg], heave against the elevation
    for (const auto& s : steps) {
      SCOPED_TRACE(s.time_step);
      TempDir dir;
      const bool newmark = std::string(road).rfind("integration", 0) == 0;
      run_chain(dir, sys, commands,
                runpar_with({newmark ? "wave_method = 2" : road, s.time_step, s.fft,
                             "wind_method = 1"}) +
                    (newmark ? std::string(road) + "\n" : ""));
      if (HasFatalFailure()) return;
      const StoredSeries heave = stored_channel("pre-TEST-A1.qob", 29, 1, 3);
      const StoredSeries eta = stored_channel("pre-TEST-A1.qob", 2, 2, 0);
      ASSERT_GT(heave.values.size(), 1000u) << heave.values.size();
      ASSERT_EQ(eta.values.size(), heave.values.size());
      // The frequency grid of the run's own (single-precision) time step.
      const double dw = 2 * M_PI / (s.nt * heave.dt);
      const std::vector<double> w = {std::round(2 * M_PI / period / dw) * dw};
      ASSERT_NEAR(w[0], 2 * M_PI / period, 1e-4);
      // One window for every run, 150 s to the end of the shortest record (200 s, the 2000
      // stored steps of 0.1 s): the slow surge the mean drift sets off, not yet damped out,
      // moves the barge through the wave's phase alike in each.
      const auto first = static_cast<std::size_t>(150.0 / heave.dt);
      const auto last = static_cast<std::size_t>(std::llround(200.0 / heave.dt));
      ASSERT_GE(heave.values.size(), last) << heave.dt;
      const std::vector<float> eta_window(eta.values.begin(), eta.values.begin() + last);
      const std::vector<float> heave_window(heave.values.begin(), heave.values.begin() + last);
      const std::complex<double> e = harmonic_phasors(eta_window, eta.dt, first, w)[0];
      const std::complex<double> z = harmonic_phasors(heave_window, heave.dt, first, w)[0];
      EXPECT_NEAR(std::abs(e), 1.0, 0.01);
      phase.push_back(std::arg(z * std::conj(e)) * 180 / M_PI);
    }
    ASSERT_EQ(phase.size(), 3u);
    const std::string phases = "phases at 0.5, 0.25 and 0.1 s: " + std::to_string(phase[0]) +
                               " " + std::to_string(phase[1]) + " " + std::to_string(phase[2]);
    EXPECT_NEAR(phase[0], phase[2], 1.0) << phases;
    EXPECT_NEAR(phase[1], phase[2], 1.0) << phases;
  }
}

}  // namespace
}  // namespace vork
