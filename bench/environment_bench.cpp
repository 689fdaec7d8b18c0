// Environment queries as the force models make them: one call per point and force evaluation,
// 10^6 points per run, against plain interpolation of the same tables written here. Heap
// allocations during the queries are counted (they must be none).
//
// Current (GET_CURRENT):
//   a shear profile of 24 levels                  against linear interpolation over z (with
//                                                 the rescale to the interpolated speed);
//   a spatially varying field of 8 profiles       against bilinear interpolation over the
//   (10 levels each) along a channel              profile positions and the levels.
//
// Ends with:
//   RATIO current-shear/linear-1e6 <time ratio> target 2
//   RATIO current-spatial/bilinear-1e6 <time ratio> target 2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "environment/current.h"
#include "platform/process/runtime.h"

namespace {

constexpr int kQueries = 1000000;

struct Point {
  float x, y, z, t;
};

// Counts the allocations of one benchmark's timed loops.
class AllocationCount {
 public:
  AllocationCount() : start_(g_allocations.load()) {}
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(g_allocations.load() - start_);
    state.counters["allocs/query"] =
        benchmark::Counter(n / (static_cast<double>(state.iterations()) * kQueries));
  }

 private:
  long long start_;
};

// ---------------------------------------------------------------------------------------------
// Current: shear profile
// ---------------------------------------------------------------------------------------------

constexpr int kLevels = 24;

// Levels from the surface down to -230 [L], the current veering and slowing with depth.
struct ShearTable {
  std::vector<float> z, u, v, w;
  ShearTable() {
    for (int i = 0; i < kLevels; ++i) {
      const float depth = -10.0f * i * (1.0f + 0.002f * i * i) / 1.5f;
      const float speed = 1.2f * std::exp(depth / 80.0f), dir = 0.3f - depth / 200.0f;
      z.push_back(depth);
      u.push_back(speed * std::cos(dir));
      v.push_back(speed * std::sin(dir));
      w.push_back(0.0f);
    }
  }
};

const ShearTable& shear_table() {
  static const ShearTable t;
  return t;
}

std::vector<Point> make_points(float xmin, float xmax, float ymin, float ymax, float zmin,
                               float zmax, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> x(xmin, xmax), y(ymin, ymax), z(zmin, zmax), t(0, 3600);
  std::vector<Point> p(kQueries);
  for (Point& q : p) q = {x(gen), y(gen), z(gen), t(gen)};
  return p;
}

void set_up_shear(vork::Runtime& r) {
  vork::RuntimeScope scope(r);
  const ShearTable& t = shear_table();
  std::vector<float> table(t.z);
  table.insert(table.end(), t.u.begin(), t.u.end());
  table.insert(table.end(), t.v.begin(), t.v.end());
  int32_t ierr = 0;
  vork::CURMOD_SETUP(1, kLevels, table.data(), 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                     ierr);
  if (ierr != 0) std::abort();
}

// GET_CURRENT at every point, in a runtime whose current model `set_up` put in place.
void current_queries(benchmark::State& state, void (*set_up)(vork::Runtime&),
                     const std::vector<Point>& pts) {
  const auto r = vork::Runtime::scripted();
  set_up(*r);
  vork::RuntimeScope scope(*r);
  const AllocationCount count;
  for (auto _ : state) {
    float su = 0.0f;
    for (const Point& p : pts) {
      float u, v, w;
      int32_t ierr = 0;
      vork::GET_CURRENT(p.x, p.y, p.z, p.t, u, v, w, ierr);
      su += u + v + w;
    }
    benchmark::DoNotOptimize(su);
  }
  count.report(state);
}

void BM_CurrentShear(benchmark::State& state) {
  current_queries(state, set_up_shear, make_points(-500, 500, -500, 500, -250, 5, 11));
}
BENCHMARK(BM_CurrentShear)->Unit(benchmark::kMillisecond);

// The same table interpolated the plain way, to the values GET_CURRENT gives: outside the
// levels the whole row; inside, the bracketing levels by bisection over an ascending copy, each
// horizontal component linear over the interval and the pair rescaled to the linearly
// interpolated speed, in the module's order of operations, so that the values agree to the bit.
// The speeds of the levels and the slopes of the intervals are formed once, as the module forms
// them at set-up.
class LinearShear {
 public:
  LinearShear() : t_(shear_table()), up_(t_.z.rbegin(), t_.z.rend()) {
    for (int i = 0; i < kLevels; ++i)
      speed_.push_back(std::sqrt(t_.u[i] * t_.u[i] + t_.v[i] * t_.v[i]));
    for (int i = 0; i + 1 < kLevels; ++i) {
      const float h = t_.z[i + 1] - t_.z[i];
      su_.push_back((t_.u[i + 1] - t_.u[i]) / h);
      sv_.push_back((t_.v[i + 1] - t_.v[i]) / h);
    }
  }
  void at(float z, float& u, float& v, float& w) const {
    if (z <= t_.z.back()) {
      u = t_.u.back(), v = t_.v.back(), w = t_.w.back();
      return;
    }
    if (z >= t_.z.front()) {
      u = t_.u.front(), v = t_.v.front(), w = t_.w.front();
      return;
    }
    // The levels at or above z, counted from the top: the interval is lo .. lo + 1.
    const auto below = std::lower_bound(up_.begin(), up_.end(), z) - up_.begin();
    const int above = kLevels - static_cast<int>(below);
    const int lo = above - 1;
    const float h = t_.z[lo + 1] - t_.z[lo], d = z - t_.z[lo];
    u = t_.u[lo] + su_[lo] * d;
    v = t_.v[lo] + sv_[lo] * d;
    const float speed = speed_[lo] + (speed_[lo + 1] - speed_[lo]) * d / h;
    const float len = std::sqrt(u * u + v * v);
    if (len > 0.0f) {
      const float f = std::fabs(speed / len);
      u *= f;
      v *= f;
    }
    w = 0.0f;
  }

 private:
  const ShearTable& t_;
  std::vector<float> up_;       // ascending copy of the levels
  std::vector<float> speed_;    // per level [L/T]
  std::vector<float> su_, sv_;  // per interval, top down [1/T]
};

// Whether GET_CURRENT and the plain interpolation give the same bits at every point.
bool shear_sides_agree(const std::vector<Point>& pts) {
  const auto r = vork::Runtime::scripted();
  set_up_shear(*r);
  vork::RuntimeScope scope(*r);
  const LinearShear plain;
  for (const Point& p : pts) {
    float a[3], b[3];
    int32_t ierr = 0;
    vork::GET_CURRENT(p.x, p.y, p.z, p.t, a[0], a[1], a[2], ierr);
    plain.at(p.z, b[0], b[1], b[2]);
    if (ierr != 0 || std::memcmp(a, b, sizeof a) != 0) return false;
  }
  return true;
}

void BM_LinearShear(benchmark::State& state) {
  const std::vector<Point> pts = make_points(-500, 500, -500, 500, -250, 5, 11);
  static const bool agree = shear_sides_agree(pts);
  if (!agree) {
    state.SkipWithError("the plain interpolation differs from GET_CURRENT");
    return;
  }
  const LinearShear plain;
  const AllocationCount count;
  for (auto _ : state) {
    float su = 0.0f;
    for (const Point& p : pts) {
      float u, v, w;
      plain.at(p.z, u, v, w);
      su += u + v + w;
    }
    benchmark::DoNotOptimize(su);
  }
  count.report(state);
}
BENCHMARK(BM_LinearShear)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Current: spatially varying field
// ---------------------------------------------------------------------------------------------

constexpr int kProfiles = 8;
constexpr int kProfileLevels = 10;
constexpr float kSpacing = 100.0f;  // between the profiles along the channel [L]

// Profiles along the x axis, each from the surface to its own bottom, velocities column by
// column as the module's point table holds them.
struct SpatialTable {
  int n = kProfiles * kProfileLevels;
  std::vector<float> pos, vel;  // x.., y.., z.. and u.., v.., w..
  std::vector<float> bottom;    // per profile
  SpatialTable() : pos(3 * n), vel(3 * n) {
    for (int k = 0; k < kProfiles; ++k) {
      bottom.push_back(-30.0f - 5.0f * k);
      for (int j = 0; j < kProfileLevels; ++j) {
        const int i = k * kProfileLevels + j;
        const float rel = static_cast<float>(j) / (kProfileLevels - 1);
        pos[i] = kSpacing * k;
        pos[n + i] = 0.0f;
        pos[2 * n + i] = rel * bottom[k];
        const float speed = 1.0f + 0.1f * k - 0.5f * rel, dir = 0.2f * k + 0.3f * rel;
        vel[i] = speed * std::cos(dir);
        vel[n + i] = speed * std::sin(dir);
        vel[2 * n + i] = 0.001f * j;
      }
    }
  }
  float at(int c, int k, int j) const { return vel[c * n + k * kProfileLevels + j]; }
};

const SpatialTable& spatial_table() {
  static const SpatialTable t;
  return t;
}

void set_up_spatial(vork::Runtime& r) {
  vork::RuntimeScope scope(r);
  const SpatialTable& t = spatial_table();
  const int n = t.n;
  std::vector<int32_t> idx;
  std::vector<float> xy, dir(n), spw(2 * n), zp(t.pos.begin() + 2 * n, t.pos.end());
  for (int k = 0; k <= kProfiles; ++k) idx.push_back(1 + k * kProfileLevels);
  for (int k = 0; k < kProfiles; ++k) {
    xy.push_back(kSpacing * k);
    xy.push_back(0.0f);
  }
  for (int i = 0; i < n; ++i) {
    dir[i] = std::atan2(t.vel[n + i], t.vel[i]);
    spw[i] = std::hypot(t.vel[i], t.vel[n + i]);
    spw[n + i] = t.vel[2 * n + i];
  }
  int32_t ierr = 0;
  vork::CURMOD_SETUP(2, n, nullptr, kProfiles, idx.data(), dir.data(), spw.data(), zp.data(),
                     xy.data(), ierr);
  if (ierr != 0) std::abort();
}

void BM_CurrentSpatial(benchmark::State& state) {
  current_queries(state, set_up_spatial, make_points(-50, 750, -40, 40, -60, 2, 13));
}
BENCHMARK(BM_CurrentSpatial)->Unit(benchmark::kMillisecond);

// Bilinear interpolation of the same table: the two profiles around x by bisection over their
// positions, in each the two levels around the point's relative depth by bisection.
void BM_BilinearSpatial(benchmark::State& state) {
  const SpatialTable& t = spatial_table();
  std::vector<float> xs;
  for (int k = 0; k < kProfiles; ++k) xs.push_back(kSpacing * k);
  const std::vector<Point> pts = make_points(-50, 750, -40, 40, -60, 2, 13);
  const AllocationCount count;
  // One profile at relative depth rel, into out (u, v, w).
  const auto profile = [&](int k, float rel, float wk, float* out) {
    const float* z = &t.pos[2 * t.n + k * kProfileLevels];
    const float target = rel * t.bottom[k];
    int hi = 1;
    int lo = 0;
    float f = 0.0f;
    if (rel <= 0.0f) {
      hi = 0;
    } else if (rel >= 1.0f) {
      lo = hi = kProfileLevels - 1;
    } else {
      // Levels fall: the first level at or below the target.
      int a = 1, b = kProfileLevels - 1;
      while (a < b) {
        const int m = (a + b) / 2;
        if (z[m] <= target) {
          b = m;
        } else {
          a = m + 1;
        }
      }
      hi = a;
      lo = hi - 1;
      f = (target - z[lo]) / (z[hi] - z[lo]);
    }
    for (int c = 0; c < 3; ++c) out[c] += wk * (t.at(c, k, lo) + f * (t.at(c, k, hi) - t.at(c, k, lo)));
  };
  for (auto _ : state) {
    float su = 0.0f;
    for (const Point& p : pts) {
      int a = static_cast<int>(std::upper_bound(xs.begin(), xs.end(), p.x) - xs.begin()) - 1;
      float wb = 0.0f;
      if (a < 0) {
        a = 0;
      } else if (a >= kProfiles - 1) {
        a = kProfiles - 1;
      } else {
        wb = (p.x - xs[a]) / kSpacing;
      }
      const int b = std::min(a + 1, kProfiles - 1);
      const float rel = p.z / ((1.0f - wb) * t.bottom[a] + wb * t.bottom[b]);
      float out[3] = {0.0f, 0.0f, 0.0f};
      profile(a, rel, 1.0f - wb, out);
      profile(b, rel, wb, out);
      su += out[0] + out[1] + out[2];
    }
    benchmark::DoNotOptimize(su);
  }
  count.report(state);
}
BENCHMARK(BM_BilinearSpatial)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Wind (GET_WIND and the wind initialisers): benchmarks and their references go here, with
// their rows in the RATIO list of main().
// ---------------------------------------------------------------------------------------------

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratios(
      argc, argv,
      {
          {"BM_CurrentShear", "BM_LinearShear", "current-shear/linear-1e6", 2.0},
          {"BM_CurrentSpatial", "BM_BilinearSpatial", "current-spatial/bilinear-1e6", 2.0},
          // Wind comparisons.
      });
}
