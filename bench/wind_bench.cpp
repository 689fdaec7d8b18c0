// Wind queries on a turbulence box: 10^6 GET_WIND calls along a simulated run (100 points of a
// structure 4 m deep along the wind, 10^4 steps of 0.01 s, the buffer of 8 planes moving through
// 200 of the 256 planes), against plain trilinear interpolation (frozen turbulence, the whole
// table in memory) of the same table at the same points. Heap allocations during the queries are
// counted and must be none.
//
// Ends with: RATIO get_wind/trilinear-1e6-queries <time ratio> target 3
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "environment/wind.h"

namespace {

constexpr int kNy = 32, kNz = 32, kNt = 256, kNbuf = 8;
constexpr float kUmean = 10.0f;                      // [m/s]
constexpr float kDx = 5.0f, kDy = 4.0f, kDz = 4.0f;  // [m]
constexpr float kY0 = -62.0f, kZ0 = 20.0f;           // [m]
constexpr int kPoints = 100, kSteps = 10000;
constexpr double kDt = 0.01;  // [s]

// The box: fluctuation (component, record, iy, iz), the vertical index fastest in a record.
std::vector<float> g_box;
float& box(int c, int r, int iy, int iz) {
  return g_box[((static_cast<std::size_t>(c) * kNt + r) * kNy + iy) * kNz + iz];
}

struct Point {
  double x[3];
};
std::vector<Point> g_points;
std::string g_dir;

void make_box() {
  g_dir = vork::bench::scratch_dir("vork-wind-bench").string();
  std::filesystem::create_directories(g_dir);
  std::mt19937 gen(2024);
  std::normal_distribution<float> n(0.0f, 1.2f);
  g_box.resize(static_cast<std::size_t>(3) * kNt * kNy * kNz);
  for (float& v : g_box) v = n(gen);
  for (int c = 0; c < 3; ++c) {
    std::ofstream f(g_dir + "/" + "uvw"[c] + ".bin", std::ios::binary);
    for (int r = 0; r < kNt; ++r) {
      for (int iy = 0; iy < kNy; ++iy) {
        for (int iz = 0; iz < kNz; ++iz) {
          uint32_t w;
          std::memcpy(&w, &box(c, r, iy, iz), 4);
          const unsigned char b[4] = {
              static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
              static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 24)};
          f.write(reinterpret_cast<const char*>(b), 4);
        }
      }
    }
  }
  std::uniform_real_distribution<double> ux(-2.0, 2.0), uy(-55.0, 55.0), uz(25.0, 140.0);
  for (int i = 0; i < kPoints; ++i) g_points.push_back({{ux(gen), uy(gen), uz(gen)}});
}

std::string padded(const std::string& s) { return s + std::string(256 - s.size(), ' '); }

bool init_wind() {
  int32_t ierr = 0;
  vork::SET_LPU(0, 58, 59, 60, ierr);
  const float uvel[3] = {kUmean, -999.0f, -999.0f};
  const float x0[3] = {0.0f, kY0, kZ0};
  const float dx[3] = {kDx, kDy, kDz};
  const int32_t npt[3] = {kNt, kNy, kNz};
  const float profile[5] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  const std::string fu = padded(g_dir + "/u.bin"), fv = padded(g_dir + "/v.bin"),
                    fw = padded(g_dir + "/w.bin");
  vork::INIT_WIND_OC3(uvel, x0, dx, npt, fu, fv, fw, profile, 1, kNbuf, ierr);
  return ierr == 0;
}

// The run's queries; returns the sum of the speeds so that nothing is optimised away.
template <class Query>
double run(Query query) {
  double sum = 0;
  float w[3];
  for (int k = 0; k < kSteps; ++k) {
    const double t = k * kDt;
    for (const Point& p : g_points) {
      query(t, p.x, w);
      sum += w[0] + w[1] + w[2];
    }
  }
  return sum;
}

void get_wind(double t, const double* x, float* w) {
  int32_t ierr = 0;
  vork::GET_WIND(t, x, w, ierr);
}

// Trilinear interpolation in (y, z, time) of the whole table, frozen turbulence along x.
void trilinear(double t, const double* x, float* w) {
  const float tt = static_cast<float>(t) + static_cast<float>(x[0]) / kUmean;
  const float ft = tt / (kDx / kUmean);
  const float fy = (static_cast<float>(x[1]) - kY0) / kDy;
  const float fz = (static_cast<float>(x[2]) - kZ0) / kDz;
  const float kt = std::floor(ft);
  int k0 = static_cast<int>(kt) % kNt;
  if (k0 < 0) k0 += kNt;
  const int k1 = (k0 + 1) % kNt;
  const int iy = std::min(std::max(static_cast<int>(fy), 0), kNy - 2);
  const int iz = std::min(std::max(static_cast<int>(fz), 0), kNz - 2);
  const float at = ft - kt;
  const float ay = std::min(std::max(fy - iy, 0.0f), 1.0f);
  const float az = std::min(std::max(fz - iz, 0.0f), 1.0f);
  for (int c = 0; c < 3; ++c) {
    auto plane = [&](int r) {
      const float v00 = box(c, r, iy, iz), v01 = box(c, r, iy, iz + 1);
      const float v10 = box(c, r, iy + 1, iz), v11 = box(c, r, iy + 1, iz + 1);
      const float a = v00 + (v10 - v00) * ay, b = v01 + (v11 - v01) * ay;
      return a + (b - a) * az;
    };
    const float p0 = plane(k0), p1 = plane(k1);
    w[c] = p0 + (p1 - p0) * at + (c == 0 ? kUmean : 0.0f);
  }
}

void BM_GetWind(benchmark::State& state) {
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(run(get_wind));
  const long after = g_allocations.load();
  state.counters["allocations"] = static_cast<double>(after - before);
  state.SetItemsProcessed(state.iterations() * kSteps * kPoints);
}
BENCHMARK(BM_GetWind)->Unit(benchmark::kMillisecond);

void BM_Trilinear(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(run(trilinear));
  state.SetItemsProcessed(state.iterations() * kSteps * kPoints);
}
BENCHMARK(BM_Trilinear)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  constexpr vork::bench::Ratio kRatios[] = {
      {"BM_GetWind", "BM_Trilinear", "get_wind/trilinear-1e6-queries", 3}};
  make_box();
  if (!init_wind()) {
    std::fprintf(stderr, "the turbulence box could not be initialised\n");
    return vork::bench::fail_ratios(kRatios);
  }
  // Both sides answer the same wind: the speed-keeping interpolation differs from the plain one
  // by a fraction of the turbulence only.
  double largest = 0;
  const long before = g_allocations.load();
  for (int k = 0; k < kSteps; k += 97) {
    for (const Point& p : g_points) {
      float a[3], b[3];
      get_wind(k * kDt, p.x, a);
      trilinear(k * kDt, p.x, b);
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::fabs(double(a[c]) - b[c]));
    }
  }
  const long allocations = g_allocations.load() - before;
  std::printf("largest difference %.3f m/s, allocations during %d queries: %ld\n", largest,
              (kSteps / 97 + 1) * kPoints, allocations);
  const int rc = largest > 1.0 || allocations != 0
                     ? vork::bench::fail_ratios(kRatios)
                     : vork::bench::run_with_ratios(argc, argv, kRatios);
  int32_t ierr = 0;
  vork::TERMINATE_WIND(ierr);
  std::filesystem::remove_all(g_dir);
  return rc;
}
