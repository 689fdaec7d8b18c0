// The rotor load step of the wind turbine (vork2bem: element geometry, one blade-element-
// momentum pass with tip loss, dynamic stall, momentum balance, dynamic inflow and the wake)
// for 3 blades of 50 elements, against a bare loop of the same per-element arithmetic and
// table lookups on flat arrays. Heap allocations during the load step are counted and must be
// none.
//
// Ends with: RATIO vork2bem/bare-loop <time ratio> target 2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "platform/process/runtime.h"
#include "windturbine/bem_solver.h"
#include "windturbine/bem_store.h"
#include "windturbine/foil_library.h"
#include "windturbine/rotor_load.h"

namespace vork {
namespace {

// Describes one synthetic rotor by constants, a lift curve and a twist law, and builds it twice:
// in the solver's global store, and in the plain arrays of the bare loop. load_turbine has to fill
// the store before a Step can advance it, while the bare loop's constructor fills its own tables.
// Both sides carry flow state from one step into the next, so each takes 200 untimed steps before
// its measured loop. main then has the two timings compared as a ratio.
constexpr int32_t kBlades = 3, kElements = 50, kAngles = 39;  // angles of table_angle
constexpr double kRadius = 40.0, kHub = 2.0, kOmega = 1.2, kWind = 10.0, kDt = 0.05;
constexpr double kPi = 3.141592653589793, kDeg = 180.0 / kPi;

// Lift is 0.1 per degree up to 14 degrees (1.4 there) and falls to the 0.02 slope beyond, so 16
// degrees gives 0.32. It is zero from 179 degrees on, which makes the table's ends at -180 and 180
// agree.
double lift(double a) { return std::fabs(a) <= 14 ? 0.1 * a : (std::fabs(a) >= 179 ? 0 : 0.02 * a); }
// The 39 angles are 5 coarse ones, 29 at one-degree steps from -14 (p = 5) to 14 (p = 33), and 5
// coarse ones from p = 34. They must ascend, because the bare loop bisects them, and kAngles must
// match their count.
double table_angle(int32_t p) {
  static const double grid[] = {-180, -90, -30, -20, -16};
  if (p < 5) return grid[p];
  if (p < 5 + 29) return -14.0 + (p - 5);
  static const double top[] = {16, 20, 30, 90, 180};
  return top[p - 34];
}
// Sets the blade 5 degrees below the inflow angle that three quarters of the wind speed would
// give, which keeps the design point on the linear part of the lift curve. The innermost element,
// at r = 2.38, gets about 64 degrees and the outermost, at 39.62, about 4.
double twist(int32_t j) {
  const double r = kHub + (j + 0.5) * (kRadius - kHub) / kElements;
  return std::atan2(0.75 * kWind, kOmega * r) - 5.0 / kDeg;
}

// The turbine in the rotor model's store, laid out as the set-up lays it out.
void load_turbine() {
  int32_t ierr = 0;
  // The store is global and the benchmark function can be entered more than once, so the previous
  // set-up is released before the new one is allocated.
  DEALLOC_BEM_VARIABLES(6, ierr);
  INIT_VORK2BEM_VARIABLES(kBlades, kElements, 6, ierr);
  BemVariables& b = bem_variables();
  b.TipRadius = kRadius;
  b.HubRadius = kHub;
  b.AirDensity = 1.225;
  b.AirViscosity = 1.8e-5;
  const double dr = (kRadius - kHub) / kElements;
  for (int32_t k = 0; k < kBlades; ++k)
    for (int32_t j = 0; j < kElements; ++j) {
      // Elements are numbered blade by blade: element 3 of blade 1 is 53.
      const int32_t e = k * kElements + j;
      b.ElementLength[e] = dr;
      b.ElementRadius[e] = kHub + (j + 0.5) * dr;
      b.ElementChord[e] = 2.0 - 1.5 * j / kElements;
      b.ElementTwist[e] = twist(j);
    }
  BEMBEMVariables_INIT(b.NumElements, kElements, 2, kAngles, 6, ierr);
  FoilLibrary& f = b.foil;
  // The foil library's base functions take element numbers from 1, whereas the arrays are indexed
  // from 0, hence the e - 1.
  for (int32_t e = 1; e <= b.NumElements; ++e) {
    f.NumReTables[e - 1] = 2;
    for (int32_t t = 0; t < 2; ++t) {
      f.NumAoaPoints[f.re_base(e) + t] = kAngles;
      f.TableRe[f.re_base(e) + t] = t == 0 ? 1e6 : 1e8;
      for (int32_t p = 0; p < kAngles; ++p) {
        const int64_t i = f.point_base(e) + int64_t{kAngles} * t + p;
        f.TableAoa[i] = table_angle(p);
        // The second Reynolds table has 5 percent more lift, so interpolating between the tables
        // changes the result.
        f.TableCl[i] = lift(table_angle(p)) * (t == 0 ? 1.0 : 1.05);
        f.TableCd[i] = 0.01;
      }
    }
  }
  for (int32_t j = 0; j < kElements; ++j) {
    const double r = b.ElementRadius[j];
    b.AnnulusArea[j] = kPi * ((r + dr / 2) * (r + dr / 2) - (r - dr / 2) * (r - dr / 2));
  }
  for (int32_t e = 0; e < b.NumElements; ++e) b.element_wind[3 * e + 2] = kWind;
}

struct Step {
  double pitch[kBlades] = {};
  double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The rotation is about the first axis, the same axis the wind blows along.
  double vel[6] = {0, 0, 0, kOmega, 0, 0};
  float wind[3] = {static_cast<float>(kWind), 0, 0};
  double load[6] = {};
  int32_t run() {
    int32_t ierr = 0;
    vork2bem(kBlades, pitch, wind, gamma, kDt, vel, load, 0, 6, ierr);
    return ierr;
  }
};

void BM_Vork2bem(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  load_turbine();
  Step s;
  for (int32_t k = 0; k < 200; ++k)  // settle the induction
    if (s.run() != 0) {
      std::fputs(r->captured().c_str(), stderr);
      state.SkipWithError("vork2bem failed");
      return;
    }
  // Read after the settling steps, so allocations made during set-up and warm-up stay out of the
  // count.
  const long long before = g_allocations.load();
  for (auto _ : state) {
    s.run();
    benchmark::DoNotOptimize(s.load);
  }
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Vork2bem)->Unit(benchmark::kMicrosecond);

// The same arithmetic on flat arrays: per element the geometry, the relative velocity in the
// element frame, the angle of attack and a two-table lookup, the stall lag and the forces; per
// annulus the tip loss, the momentum balance and the inflow filter; per element the wake term.
struct Flat {
  std::vector<double> re_table = {1e6, 1e8};
  std::vector<double> aoa, cl, cd;
  // Per element: three induced velocity components and one stall lag. Per annulus: two inflow
  // components of three filter values each. All start at zero.
  std::vector<double> induced, stall, filter;
  double r[kElements], c[kElements], dr, area[kElements];
  Flat() : aoa(kAngles), cl(2 * kAngles), cd(2 * kAngles), induced(3 * kBlades * kElements),
           stall(kBlades * kElements), filter(6 * kElements) {
    dr = (kRadius - kHub) / kElements;
    for (int32_t p = 0; p < kAngles; ++p) {
      aoa[p] = table_angle(p);
      cl[p] = lift(aoa[p]);
      cl[kAngles + p] = 1.05 * cl[p];
      cd[p] = cd[kAngles + p] = 0.01;
    }
    for (int32_t j = 0; j < kElements; ++j) {
      r[j] = kHub + (j + 0.5) * dr;
      c[j] = 2.0 - 1.5 * j / kElements;
      area[j] = kPi * ((r[j] + dr / 2) * (r[j] + dr / 2) - (r[j] - dr / 2) * (r[j] - dr / 2));
    }
  }
  // Returns lo with v[lo] <= x < v[lo + 1] for x inside the table; x = 5 gives 24. The result
  // never exceeds kAngles - 2, so callers may read entry lo + 1, and an x outside the table falls
  // into an end interval.
  int32_t bracket(const double* v, double x) const {
    int32_t lo = 0, hi = kAngles - 1;
    while (hi - lo > 1) {
      const int32_t mid = (lo + hi) / 2;
      (v[mid] <= x ? lo : hi) = mid;
    }
    return lo;
  }
  double hub[6] = {};
  void pass() {
    std::fill(hub, hub + 6, 0.0);
    const double rho = 1.225, mu = 1.8e-5;
    // The annulus is the outer loop because its momentum balance needs the summed force of all
    // three blades, computed with the induced velocities of the previous pass.
    for (int32_t j = 0; j < kElements; ++j) {
      double t = 0, ft = 0;
      for (int32_t k = 0; k < kBlades; ++k) {
        const int32_t e = k * kElements + j;
        const double psi = 2 * kPi * k / kBlades, cp = std::cos(psi), sp = std::sin(psi);
        const double th = twist(j), ct = std::cos(th), st = std::sin(th);
        const double p[3] = {r[j] * cp, r[j] * sp, 0.0};
        const double vs[3] = {-kOmega * p[1], kOmega * p[0], 0.0};
        const double* v = &induced[3 * e];
        const double vr[3] = {-vs[0] + v[0], -vs[1] + v[1], kWind + v[2]};
        // Two unit vectors of the element, along the chord and normal to it, turned by azimuth and
        // twist. The same six numbers later carry the forces back to the rotor frame.
        const double m[6] = {sp * ct, -cp * ct, st, -sp * st, cp * st, ct};
        const double v1 = m[0] * vr[0] + m[1] * vr[1] + m[2] * vr[2];
        const double v2 = m[3] * vr[0] + m[4] * vr[1] + m[5] * vr[2];
        const double v12 = std::sqrt(v1 * v1 + v2 * v2);
        const double alpha = std::atan2(v2, v1) * kDeg;
        const double re = rho * c[j] * v12 / mu;
        const double w = (re - re_table[0]) / (re_table[1] - re_table[0]);
        const int32_t i = bracket(aoa.data(), alpha);
        const double u = (alpha - aoa[i]) / (aoa[i + 1] - aoa[i]);
        const double cl0 = cl[i] + u * (cl[i + 1] - cl[i]);
        const double cl1 = cl[kAngles + i] + u * (cl[kAngles + i + 1] - cl[kAngles + i]);
        // Drag needs no second lookup, as both Reynolds tables hold the same values.
        const double clv = cl0 + w * (cl1 - cl0), cdv = cd[i] + u * (cd[i + 1] - cd[i]);
        const double q = 0.5 * rho * v12 * v12 * c[j];
        const double tau = 3.7 * c[j] / v12;
        const double ratio = std::clamp(clv / (0.1 * alpha), 0.0, 1.0);
        const double fs = 2.0 * std::sqrt(ratio) - 1.0;
        // Stores the separated share, so the initial zero means attached flow. A lift ratio of
        // 0.64 gives fs = 0.6 and a target of 0.64; once settled, g = 1.6 and a quarter of its
        // square returns the 0.64.
        stall[e] = (1 - fs * fs) + (stall[e] - (1 - fs * fs)) * std::exp(-kDt / tau);
        const double g = 1.0 + std::sqrt(std::max(0.0, 1.0 - std::fabs(stall[e])));
        const double l = 0.25 * 0.1 * alpha * g * g * q, d = cdv * q;
        const double a = alpha / kDeg, sa = std::sin(a), ca = std::cos(a);
        const double fe1 = (-l * sa + d * ca) * dr, fe2 = (l * ca + d * sa) * dr;
        const double f[3] = {m[0] * fe1 + m[3] * fe2, m[1] * fe1 + m[4] * fe2,
                             m[2] * fe1 + m[5] * fe2};
        hub[0] += f[0], hub[1] += f[1], hub[2] += f[2];
        hub[3] += p[1] * f[2] - p[2] * f[1];
        hub[4] += p[2] * f[0] - p[0] * f[2];
        hub[5] += p[0] * f[1] - p[1] * f[0];
        t += f[2];
        ft += cp * f[1] - sp * f[0];
      }
      // Blade 0 stands for the annulus, whose elements all have the same axial induction.
      const double vt = kOmega * r[j], y = kWind + induced[3 * j + 2];
      const double s = std::fabs(y) / std::sqrt(vt * vt + y * y);
      // The inner minimum keeps acos within its domain; the floor of 0.1 bounds the divisions by F
      // below.
      const double F = std::max(0.1, 2 / kPi * std::acos(std::min(1.0, std::exp(kBlades * (r[j] - kRadius) / (2 * r[j] * s)))));
      const double up = std::fabs(F * induced[3 * j + 2] + kWind);
      const double va = -t / (2 * rho * area[j] * F * up), vtq = -ft / (2 * rho * area[j] * F * up);
      // Capping the induction ratio at 0.5 keeps the denominator at 0.35 or more.
      const double tau1 = 1.1 / (1 - 1.3 * std::min(std::fabs(va) / kWind, 0.5)) * kRadius / kWind;
      const double tau2 = (0.39 - 0.26 * (r[j] / kRadius) * (r[j] / kRadius)) * tau1;
      double* fl = &filter[6 * j];
      for (int32_t comp = 0; comp < 2; ++comp) {
        const double wqs = comp == 0 ? va : vtq;
        double* z = fl + 3 * comp;
        const double h = wqs + 0.6 * tau1 * (wqs - z[0]) / kDt;
        z[1] = h + (z[1] - h) * std::exp(-kDt / tau1);
        z[2] = z[1] + (z[2] - z[1]) * std::exp(-kDt / tau2);
        // Stored last, since the difference quotient above needs the previous pass's value.
        z[0] = wqs;
      }
      for (int32_t k = 0; k < kBlades; ++k) {
        const int32_t e = k * kElements + j;
        const double psi = 2 * kPi * k / kBlades;
        induced[3 * e] = -std::sin(psi) * fl[5];
        induced[3 * e + 1] = std::cos(psi) * fl[5];
        // tan(0) is zero, so the factor is one and the three blades get equal axial induction.
        induced[3 * e + 2] = fl[2] * (1.0 + r[j] / kRadius * std::tan(0.0) * std::cos(psi));
      }
    }
  }
};

void BM_BareLoop(benchmark::State& state) {
  Flat f;
  for (int32_t k = 0; k < 200; ++k) f.pass();
  for (auto _ : state) {
    f.pass();
    benchmark::DoNotOptimize(f.hub);
  }
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vork

int main(int argc, char** argv) {
  // The two names must match the registered benchmark functions.
  return vork::bench::run_with_ratio(argc, argv, "BM_Vork2bem", "BM_BareLoop", "vork2bem/bare-loop",
                                     2);
}
