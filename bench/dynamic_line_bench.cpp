// One sub-step of a dynamic mooring line of 20 elements (the bundled barge's 850 m chain on its
// seabed, its fairlead swinging), DynamicLine::substep, against an independent bare loop of the
// same node updates written here: per element its stretch, Kelvin-Voigt tension without
// compression and Morison drag on the relative velocity, per node the seabed spring and its
// damper taken at the new velocity, the acceleration split along and normal to the line with
// the added mass, and the symplectic Euler update. Both must keep the same line (the fairlead
// tension after the same sub-steps to 1E-9) before their times are compared. Then the CPU of a
// 3-hour storm on eight such lines at the line's own sub-step, from the measured time of a
// sub-step.
//
// The sub-steps a 0.5-s step takes against the previous rule's (half the explicit limit, the
// seabed's critical damper explicit: 0.5 (2 / omega_max) (sqrt(2) - 1), omega_max the same
// Gershgorin bound, found here from the chain's data), once the line at its own sub-step gives
// the first harmonic of the fairlead tension in heave and surge (2 m at 5 and 10 s) within 1 %
// and 1 deg of the line at the previous rule's.
//
// Ends with:
//   RATIO substeps/previous-rule <count ratio> target 0.334
//   RATIO substep/bare-loop <time ratio> target 2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "lines/dynamic_line.h"

namespace {

using namespace vork;

constexpr int32_t kElements = 20;
constexpr double kLength = 850, kDia = 0.076, kMass = 1.13 / 9.81, kWeight = 1.13 * 0.87;
constexpr double kEa = 4.95e5, kCdn = 2.4, kCdt = 1.15, kRho = 1.025, kG = 9.81;
constexpr double kAnchor[3] = {-796.0, 0.0, -150.0}, kFairlead[3] = {0.0, 0.0, -4.0};

DynamicLine make_line() {
  DynamicLineSegment g;
  g.length = kLength;
  g.elements = kElements;
  g.diameter = kDia;
  g.mass = kMass;
  g.weight = kWeight;
  g.ea = kEa;
  g.axial_damping = 0.2;
  g.cdn = kCdn;
  g.cdt = kCdt;
  DynamicLineEnvironment env;
  env.density = kRho;
  env.gravity = kG;
  env.seabed_level = kAnchor[2];
  DynamicLine line;
  std::string why;
  if (!line.build({g}, {}, env, kAnchor, kFairlead, {}, why) || !line.settle()) {
    std::fprintf(stderr, "line: %s\n", why.c_str());
    std::abort();
  }
  // Swinging: the fairlead moved 2 m in surge over 2 s, so that drag and the seabed work.
  const double to[3] = {kFairlead[0] + 2.0, kFairlead[1], kFairlead[2]};
  const double v[3] = {1.0, 0.0, 0.0};
  line.step(2.0, to, v);
  return line;
}

// The bare loop: the same model in plain arrays, from the same state.
struct Bare {
  int32_t n = kElements;
  std::vector<double> r, v, f, l0, il0, ea, ca, dn, dt, m, an, at, inn, itt, fz, kb, cb;
  double seabed = kAnchor[2];
  explicit Bare(const DynamicLine& line) {
    const size_t nn = static_cast<size_t>(n) + 1;
    r.resize(3 * nn), v.resize(3 * nn), f.resize(3 * nn);
    for (size_t i = 0; i < nn; ++i)
      for (int j = 0; j < 3; ++j) {
        r[3 * i + j] = line.position(static_cast<int32_t>(i))[j];
        v[3 * i + j] = line.velocity(static_cast<int32_t>(i))[j];
      }
    const double l = kLength / n, area = 0.25 * 3.14159265358979323846 * kDia * kDia;
    l0.assign(n, l), ea.assign(n, kEa), ca.assign(n, 0.2 * l * std::sqrt(2 * kEa * kMass));
    dn.assign(n, 0.5 * kRho * kCdn * kDia * l), dt.assign(n, 0.5 * kRho * kCdt * kDia * l);
    m.assign(nn, kMass * l), an.assign(nn, kRho * area * l), at.assign(nn, 0.0);
    fz.assign(nn, -kWeight * l);
    m.front() = m.back() = 0.5 * kMass * l;
    an.front() = an.back() = 0.5 * kRho * area * l;
    fz.front() = fz.back() = -0.5 * kWeight * l;
    kb.resize(nn), cb.resize(nn), inn.resize(nn), itt.resize(nn);
    il0.assign(n, 1.0 / l);
    for (size_t i = 0; i < nn; ++i) {
      inn[i] = 1.0 / (m[i] + an[i]);
      itt[i] = 1.0 / (m[i] + at[i]);
      kb[i] = -fz[i] / (0.01 * kDia);
      cb[i] = 2 * std::sqrt(kb[i] * (m[i] + an[i]));
    }
  }
  void substep(double h) {
    const size_t nn = static_cast<size_t>(n) + 1;
    for (size_t i = 0; i < nn; ++i) f[3 * i] = 0, f[3 * i + 1] = 0, f[3 * i + 2] = fz[i];
    for (size_t e = 0; e < static_cast<size_t>(n); ++e) {
      const double* a = &r[3 * e];
      const double* va = &v[3 * e];
      double q[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
      const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
      q[0] /= len, q[1] /= len, q[2] /= len;
      const double dv = q[0] * (va[3] - va[0]) + q[1] * (va[4] - va[1]) + q[2] * (va[5] - va[2]);
      const double strain = len * il0[e] - 1;
      const double t = strain > 0 ? std::max(ea[e] * strain + ca[e] * dv * il0[e], 0.0) : 0.0;
      const double vr[3] = {-0.5 * (va[0] + va[3]), -0.5 * (va[1] + va[4]),
                            -0.5 * (va[2] + va[5])};
      const double vt = vr[0] * q[0] + vr[1] * q[1] + vr[2] * q[2];
      const double vn[3] = {vr[0] - vt * q[0], vr[1] - vt * q[1], vr[2] - vt * q[2]};
      const double cn = 0.5 * dn[e] * std::sqrt(vn[0] * vn[0] + vn[1] * vn[1] + vn[2] * vn[2]);
      const double ct = 0.5 * dt[e] * std::fabs(vt) * vt;
      for (int j = 0; j < 3; ++j) {
        const double d = cn * vn[j] + ct * q[j];
        f[3 * e + j] += t * q[j] + d;
        f[3 * e + 3 + j] += d - t * q[j];
      }
    }
    for (size_t i = 1; i < static_cast<size_t>(n); ++i) {
      double q[3] = {r[3 * i + 3] - r[3 * i - 3], r[3 * i + 4] - r[3 * i - 2],
                     r[3 * i + 5] - r[3 * i - 1]};
      const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
      q[0] /= len, q[1] /= len, q[2] /= len;
      const double* fi = &f[3 * i];
      const double ft = fi[0] * q[0] + fi[1] * q[1] + fi[2] * q[2];
      for (int j = 0; j < 3; ++j) v[3 * i + j] += h * ((fi[j] - ft * q[j]) * inn[i] + ft * q[j] * itt[i]);
      // The seabed (level, normal z) at the new velocity: N = max(0, (k d - c w*) / (1 + h c a)),
      // a = (A z)_z the node's inverse inertia upwards.
      const double pen = seabed - r[3 * i + 2];
      if (pen > 0) {
        const double a[3] = {(itt[i] - inn[i]) * q[2] * q[0], (itt[i] - inn[i]) * q[2] * q[1],
                             inn[i] + (itt[i] - inn[i]) * q[2] * q[2]};
        const double nf = std::max((kb[i] * pen - cb[i] * v[3 * i + 2]) / (1 + h * cb[i] * a[2]), 0.0);
        for (int j = 0; j < 3; ++j) v[3 * i + j] += h * nf * a[j];
      }
      for (int j = 0; j < 3; ++j) r[3 * i + j] += h * v[3 * i + j];
    }
    // The fairlead moves on at its velocity, as the line's prescribed end does.
    for (int j = 0; j < 3; ++j) r[3 * static_cast<size_t>(n) + j] += h * v[3 * static_cast<size_t>(n) + j];
  }
};

void BM_Substep(benchmark::State& state) {
  DynamicLine line = make_line();
  const double h = line.stable_substep();
  for (auto _ : state) {
    line.substep(h);
    benchmark::DoNotOptimize(line.position(kElements / 2)[2]);
  }
  state.counters["nodes"] = kElements + 1;
}
BENCHMARK(BM_Substep);

void BM_BareLoop(benchmark::State& state) {
  const DynamicLine line = make_line();
  Bare bare(line);
  const double h = line.stable_substep();
  for (auto _ : state) {
    bare.substep(h);
    benchmark::DoNotOptimize(bare.r[3 * (kElements / 2) + 2]);
  }
}
BENCHMARK(BM_BareLoop);

// The same sub-steps keep the same line in both.
bool same_line(double& substep) {
  DynamicLine line = make_line();
  Bare bare(line);
  substep = line.stable_substep();
  for (int32_t k = 0; k < 2000; ++k) {
    line.substep(substep);
    bare.substep(substep);
  }
  double worst = 0;
  for (int32_t i = 0; i <= kElements; ++i)
    for (int j = 0; j < 3; ++j)
      worst = std::max(worst, std::fabs(line.position(i)[j] - bare.r[3 * static_cast<size_t>(i) + j]));
  std::printf("after 2000 sub-steps of %.4g s the two lines differ by %.3g m at most\n", substep,
              worst);
  return worst < 1.0e-9 * kLength;
}

// The previous rule's sub-step of the line [T]: the Gershgorin bound of its stiffest node's row
// (the axial springs of its two elements and the seabed spring, on its mass with the smaller
// of its added masses), half the explicit limit at the seabed's critical damping.
double previous_substep() {
  const double l = kLength / kElements, area = 0.25 * 3.14159265358979323846 * kDia * kDia;
  const double m = kMass * l, an = kRho * area * l;
  const double kb = kWeight * l / (0.01 * kDia);
  const double omega = std::sqrt((kb + 4 * kEa / l) / (m + std::min(an, 0.0)));
  return 0.5 * 2 / omega * (std::sqrt(2.0) - 1);
}

// The first harmonic of the fairlead tension of the line with its fairlead moved by `surge` and
// `heave` [m] at `period` [s] in steps of 0.1 s, over two periods after one, its sub-step
// refined by `refine`.
std::complex<double> harmonic_tension(double surge, double heave, double period, double refine) {
  DynamicLine line = make_line();
  line.refine_substep(refine);
  const double dt = 0.1, w = 2 * 3.14159265358979323846 / period;
  const int32_t per = static_cast<int32_t>(std::lround(period / dt));
  const double* top = line.position(kElements);
  const double mid[3] = {top[0], top[1], top[2]};
  std::complex<double> sum = 0;
  for (int32_t k = 1; k <= 3 * per; ++k) {
    const double t = k * dt, s = std::sin(w * t), c = std::cos(w * t);
    const double to[3] = {mid[0] + surge * s, mid[1], mid[2] + heave * s};
    const double v[3] = {surge * w * c, 0.0, heave * w * c};
    line.step(dt, to, v);
    if (k > per) sum += line.fairlead_tension() * std::polar(1.0, -w * t);
  }
  return 2.0 * sum / (2.0 * per);
}

}  // namespace

int main(int argc, char** argv) {
  double h = 0;
  if (!same_line(h)) {
    std::printf("RATIO substeps/previous-rule FAILED\nRATIO substep/bare-loop FAILED\n");
    return 1;
  }
  {
    const double before = previous_substep();
    const double counts[2] = {std::ceil(0.5 / h - 1e-9), std::ceil(0.5 / before - 1e-9)};
    double worst = 0, lag = 0;  // [-], [deg]
    struct Motion {
      double surge, heave, period;
    } motions[] = {{0, 2, 5}, {0, 2, 10}, {2, 0, 5}, {2, 0, 10}};
    for (const Motion& m : motions) {
      const std::complex<double> own = harmonic_tension(m.surge, m.heave, m.period, 1.0);
      const std::complex<double> old = harmonic_tension(m.surge, m.heave, m.period, h / before);
      worst = std::max(worst, std::fabs(std::abs(own) / std::abs(old) - 1));
      lag = std::max(lag, std::fabs(std::remainder(std::arg(own) - std::arg(old),
                                                   2 * 3.14159265358979323846)) * 180 / 3.14159265358979323846);
      std::printf("surge %.0f heave %.0f m at %.0f s: first harmonic %.2f kN at the line's "
                  "sub-step, %.2f at the previous rule's\n",
                  m.surge, m.heave, m.period, std::abs(own), std::abs(old));
    }
    std::printf("sub-step %.4g s against the previous rule's %.4g s: %.0f against %.0f per 0.5-s "
                "step; first harmonics within %.3g %% and %.2g deg\n",
                h, before, counts[0], counts[1], 100 * worst, lag);
    const bool same = worst < 0.01 && lag < 1.0;
    if (!same) std::printf("RATIO substeps/previous-rule FAILED\n");
    else if (!vork::bench::print_ratio("substeps/previous-rule", counts[0], counts[1], 0.334))
      return 1;
    if (!same) return 1;
  }
  // A 3-hour storm of eight lines at the line's sub-step, from one sub-step's CPU time.
  {
    DynamicLine line = make_line();
    const int32_t n = 200000;
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (int32_t k = 0; k < n; ++k) line.substep(h);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    const double per = ((b.tv_sec - a.tv_sec) + 1e-9 * (b.tv_nsec - a.tv_nsec)) / n;
    const double storm = 8.0 * (3.0 * 3600.0 / h) * per;
    std::printf("sub-step %.4g s, %.3g us each: eight 20-element lines through a 3-hour storm "
                "take %.1f s of CPU in their sub-steps (target 60 s for the whole run)\n",
                h, per * 1e6, storm);
  }
  return vork::bench::run_with_ratio(argc, argv, "BM_Substep", "BM_BareLoop", "substep/bare-loop",
                                     2.0);
}
