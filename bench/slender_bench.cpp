// The slender-element forces of one body with 2000 strips (10 inclined cylinders of 200 strips
// through the surface) in the time domain, with strip-by-strip stored kinematics (velocity,
// acceleration and elevation of every strip from the result buffer, requested element by
// element and strip by strip), against a plain loop of the same work over the same strips
// written here: strip end points, wetting by the strip's own wave elevation, buoyancy and
// weight, the wave-zone volume force, drag and inertia in element axes with the moments about
// the body origin, and the added mass of the wet strips, reading the kinematics from a flat
// array. Before timing, the plain loop's force and added mass must agree with FODHF's (to 1e-4
// of the largest component), or the comparison fails. Heap allocations during FODHF are
// counted and must be none. A run with 4000 strips shows the cost per strip staying flat.
//
// Ends with: RATIO fodhf/plain-morison <CPU time ratio> target 2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "forces/slender_elements.h"
#include "forces/strip_kinematics.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"

namespace {

using namespace vork;

constexpr int32_t kElements = 10;
constexpr int32_t kKinds = 30;
constexpr float kRho = 1.025f, kG = 9.81f;
constexpr float kArea = 0.5f, kC2 = 0.6f, kC1 = 0.01f, kAm = 0.5f, kMass = 0.3f;

struct Fixture {
  int32_t strips;  // per element
  std::vector<int32_t> kdhf, groups = {kElements, 0};
  std::vector<float> rdhf, frames;
  std::vector<int32_t> body = std::vector<int32_t>(200, 0);
  std::vector<int32_t> directory = std::vector<int32_t>(2 * kKinds, 0);
  std::vector<int32_t> codes;
  std::vector<float> cells, flat;  // the buffer (one row) and the same values by strip
  double state[kStateWords] = {}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double velloc[6] = {0.4, -0.2, 0.1, 0.01, -0.02, 0.03};
  float slam[6], wave[6], vol[6], total[6], added[36];

  explicit Fixture(int32_t per_element) : strips(per_element) {
    body[kDistGroupCountOfBody - 1] = 1;
    // The body heaved and moving, so that the strips' global heights and velocities differ
    // from their body ones.
    state[2] = 0.25;
    for (int32_t i = 0; i < 3; ++i) state[kStateU + i] = velloc[i];
    for (int32_t e = 0; e < kElements; ++e) {
      const int32_t k[8] = {strips, 0, 0, 0, 1, 2, 1, 0};
      kdhf.insert(kdhf.end(), k, k + 8);
      // From (x, -3, -30) to (x + 6, 3, 6): 36 of its length below the surface of 36.5.
      const float x = 5.0f * e;
      float r[20] = {kArea, kMass, x, -3, -30, x + 6, 3, 6, 0, 0, 0,
                     kC2,   kC2,   kC2, kC1, kC1, kC1, kAm, kAm, kAm};
      rdhf.insert(rdhf.end(), r, r + 20);
      const float len = std::sqrt(36.0f + 36.0f + 1296.0f);
      const float ex[3] = {6 / len, 6 / len, 36 / len};
      const float ey[3] = {0.7071068f, -0.7071068f, 0};
      const float ez[3] = {ex[1] * ey[2] - ex[2] * ey[1], ex[2] * ey[0] - ex[0] * ey[2],
                           ex[0] * ey[1] - ex[1] * ey[0]};
      for (int32_t c = 0; c < 3; ++c) frames.insert(frames.end(), {ex[c], ey[c], ez[c]});
    }
    for (int32_t e = 1; e <= kElements; ++e)
      for (int32_t j = 1; j <= strips; ++j)
        for (int32_t k = 1; k <= 7; ++k) {
          codes.push_back(strip_kinematics_code(e, j, k));
          const float z = -30.0f + 36.0f * (j - 0.5f) / strips;
          const float decay = std::exp(0.05f * std::min(z, 0.0f));
          const float v = k == 7 ? 0.8f : (k <= 3 ? 0.6f : 0.3f) * decay * (k % 2 ? 1.0f : -0.5f);
          cells.push_back(v);
        }
    flat = cells;
    directory[2 * (kStripKinematicsKind - 1)] = static_cast<int32_t>(codes.size());
    directory[2 * (kStripKinematicsKind - 1) + 1] = 1;
  }
  ResultBuffer buffer() {
    return ResultBuffer{1, directory.data(), codes.data(), kKinds, cells.data()};
  }
  int32_t fodhf() {
    int32_t ierr = 0;
    std::fill(added, added + 36, 0.0f);
    FODHF(1, kdhf.data(), rdhf.data(), nullptr, 0, kRho, kG, kDynamicModule, body.data(),
          groups.data(), nullptr, nullptr, frames.data(), slam, wave, vol, added,
          SlenderMotion{state, gamma, velloc}, total, 1, 1, 0.0, buffer(), 1.0f, 0, 0, 6, ierr);
    return ierr;
  }
};

void run_fodhf(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  Fixture f(static_cast<int32_t>(state.range(0)) / kElements);
  if (f.fodhf() < 0) {
    std::fputs(r->captured().c_str(), stderr);
    state.SkipWithError("FODHF failed");
    return;
  }
  const long long before = g_allocations.load();
  for (auto _ : state) {
    f.fodhf();
    benchmark::DoNotOptimize(f.total);
  }
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
  state.counters["ns/strip"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * state.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_Fodhf(benchmark::State& state) { run_fodhf(state); }
BENCHMARK(BM_Fodhf)->Arg(2000)->Unit(benchmark::kMicrosecond);
void BM_FodhfDoubleLength(benchmark::State& state) { run_fodhf(state); }
BENCHMARK(BM_FodhfDoubleLength)->Arg(4000)->Unit(benchmark::kMicrosecond);

// The same forces of the same strips in a plain loop, written here without the program's force
// routines: everything in body axes, the strip's global heights stepped along the element, the
// part below z = 0 and the wave zone up to the strip's stored elevation, buoyancy and weight,
// drag and inertia in element axes, and the wetted added mass gathered per element.
struct PlainResult {
  float force[6], added[36];
};

// Height along a strip from its start (height zs, body point s) towards its end (step d, rise dz).
inline void at_height(const float* s, const float* d, float zs, float dz, float z, float* p) {
  const float t = (z - zs) / dz;
  for (int32_t i = 0; i < 3; ++i) p[i] = s[i] + t * d[i];
}
inline void cross(const float* a, const float* b, float* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

void plain_forces(const Fixture& f, PlainResult& out) {
  float t[9], pos[3], vb[3], omb[3], up[3];
  for (int32_t i = 0; i < 9; ++i) t[i] = static_cast<float>(f.gamma[i]);
  for (int32_t i = 0; i < 3; ++i) {
    pos[i] = static_cast<float>(f.state[i]);
    up[i] = t[3 * i + 2];  // global z in body axes
    omb[i] = static_cast<float>(f.velloc[3 + i]);
  }
  for (int32_t i = 0; i < 3; ++i)
    vb[i] = t[3 * i] * static_cast<float>(f.state[kStateU]) +
            t[3 * i + 1] * static_cast<float>(f.state[kStateU + 1]) +
            t[3 * i + 2] * static_cast<float>(f.state[kStateU + 2]);
  double force[6] = {};
  std::fill(out.added, out.added + 36, 0.0f);
  for (int32_t e = 0; e < kElements; ++e) {
    const float* re = f.rdhf.data() + 20 * e;
    const float* ef = f.frames.data() + 9 * e;  // E(k, i) = ef[k + 3 i]: row k is axis k
    const float* p1 = re + 2;
    const float d[3] = {(re[5] - re[2]) / f.strips, (re[6] - re[3]) / f.strips,
                        (re[7] - re[4]) / f.strips};
    const float ds = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const float z1 = pos[2] + up[0] * p1[0] + up[1] * p1[1] + up[2] * p1[2];
    const float dz = up[0] * d[0] + up[1] * d[1] + up[2] * d[2];
    // Element axes of a global vector: G = E T^T.
    float g[9];
    for (int32_t k = 0; k < 3; ++k)
      for (int32_t i = 0; i < 3; ++i)
        g[k + 3 * i] = ef[k] * t[i] + ef[k + 3] * t[i + 3] + ef[k + 6] * t[i + 6];
    const float full = re[0] * ds, cm = kRho * re[0] * ds, wgt = kG * re[1] * ds;
    const float am[3] = {re[17] * ds, re[18] * ds, re[19] * ds};
    const float c2[3] = {re[11] * ds, re[12] * ds, re[13] * ds};
    const float c1[3] = {re[14] * ds, re[15] * ds, re[16] * ds};
    float w0 = 0, w1[3] = {}, w2[6] = {};  // wet fraction sums: 1, r, r r^T
    for (int32_t j = 0; j < f.strips; ++j) {
      const float* kin = f.flat.data() + 7 * (static_cast<size_t>(e) * f.strips + j);
      const float s[3] = {p1[0] + j * d[0], p1[1] + j * d[1], p1[2] + j * d[2]};
      const float mid[3] = {s[0] + 0.5f * d[0], s[1] + 0.5f * d[1], s[2] + 0.5f * d[2]};
      const float zs = z1 + j * dz, ze = zs + dz;
      const float zl = std::min(zs, ze), zh = std::max(zs, ze), delta = zh - zl;
      const float eta = kin[6];
      // Below z = 0: the wet fraction and its centroid.
      float f0 = 1.0f, c0[3] = {mid[0], mid[1], mid[2]};
      if (zh > 0.0f) {
        f0 = zl < 0.0f ? -zl / delta : 0.0f;
        if (zl < 0.0f) at_height(s, d, zs, dz, 0.5f * zl, c0);
      }
      // The wave zone between z = 0 and the elevation, negative in a trough.
      const float lo = std::max(zl, std::min(0.0f, eta)), hi = std::min(zh, std::max(0.0f, eta));
      float dv = 0.0f, cw[3] = {};
      if (hi > lo) {
        dv = (eta < 0.0f ? -1.0f : 1.0f) * (hi - lo) / delta * full;
        at_height(s, d, zs, dz, 0.5f * (lo + hi), cw);
      }
      // Relative velocity of the strip to the water and the water's acceleration, element axes.
      float vs[3];
      cross(omb, mid, vs);
      for (int32_t i = 0; i < 3; ++i) vs[i] += vb[i];
      float v[3], a[3];
      for (int32_t k = 0; k < 3; ++k) {
        v[k] = ef[k] * vs[0] + ef[k + 3] * vs[1] + ef[k + 6] * vs[2] -
               (g[k] * kin[0] + g[k + 3] * kin[1] + g[k + 6] * kin[2]);
        a[k] = g[k] * kin[3] + g[k + 3] * kin[4] + g[k + 6] * kin[5];
      }
      const float cross2 = v[1] * v[1] + v[2] * v[2];
      const float vn = cross2 < 1.0e-12f ? 0.0f : std::sqrt(cross2);
      const float fd[3] = {-(std::fabs(v[0]) * c2[0] + c1[0]) * v[0] * f0,
                           -(c2[1] * vn + c1[1]) * v[1] * f0, -(c2[2] * vn + c1[2]) * v[2] * f0};
      const float fi[3] = {(cm + am[0]) * f0 * a[0], (cm + am[1]) * f0 * a[1],
                           (cm + am[2]) * f0 * a[2]};
      // Drag at the mid-point, inertia and buoyancy at the wet centroid, the wave zone's
      // buoyancy at its centroid, the weight at the mid-point.
      float fdb[3], f0b[3], fwz[3], fm[3];
      const float b0 = kRho * kG * full * f0, bw = kRho * kG * dv;
      for (int32_t i = 0; i < 3; ++i) {
        fdb[i] = ef[3 * i] * fd[0] + ef[3 * i + 1] * fd[1] + ef[3 * i + 2] * fd[2];
        f0b[i] = ef[3 * i] * fi[0] + ef[3 * i + 1] * fi[1] + ef[3 * i + 2] * fi[2] + b0 * up[i];
        fwz[i] = bw * up[i];
        fm[i] = fdb[i] - wgt * up[i];
        force[i] += fm[i] + f0b[i] + fwz[i];
      }
      float m0[3], m1[3], m2[3];
      cross(mid, fm, m0);
      cross(c0, f0b, m1);
      cross(cw, fwz, m2);
      for (int32_t i = 0; i < 3; ++i) force[3 + i] += m0[i] + m1[i] + m2[i];
      w0 += f0;
      for (int32_t i = 0; i < 3; ++i) w1[i] += f0 * mid[i];
      w2[0] += f0 * mid[0] * mid[0], w2[1] += f0 * mid[1] * mid[1], w2[2] += f0 * mid[2] * mid[2];
      w2[3] += f0 * mid[0] * mid[1], w2[4] += f0 * mid[0] * mid[2], w2[5] += f0 * mid[1] * mid[2];
    }
    // Added mass of the wet strips: per axis k, a_k e_k e_k^T, S(r) a_k e_k e_k^T and
    // S(r) a_k e_k e_k^T S(r)^T, summed over the strips through the sums above.
    const float q[9] = {w2[0], w2[3], w2[4], w2[3], w2[1], w2[5], w2[4], w2[5], w2[2]};
    for (int32_t k = 0; k < 3; ++k) {
      const float ek[3] = {ef[k], ef[k + 3], ef[k + 6]};
      const float mk = am[k] * w0;
      float pe[3];  // (sum a r) x e
      cross(w1, ek, pe);
      // The sum of (r x e)(r x e)^T is H = S(e) Q S(e)^T, S(e) r = e x r.
      float se[9], h[9];
      for (int32_t j = 0; j < 3; ++j) cross(ek, q + 3 * j, se + 3 * j);  // columns e x Q_j
      for (int32_t i = 0; i < 3; ++i) {
        const float row[3] = {se[i], se[3 + i], se[6 + i]};
        float rx[3];
        cross(ek, row, rx);
        for (int32_t j = 0; j < 3; ++j) h[3 * j + i] = rx[j];
      }
      for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i) {
          out.added[3 * j + i] += mk * ek[i] * ek[j];
          out.added[9 + 3 * j + i] += am[k] * pe[i] * ek[j];
          out.added[18 + 3 * j + i] += am[k] * pe[j] * ek[i];
          out.added[27 + 3 * j + i] += am[k] * h[3 * j + i];
        }
    }
  }
  for (int32_t i = 0; i < 6; ++i) out.force[i] = static_cast<float>(force[i]);
}

// FODHF's total force and added mass agree with the plain loop's to 1e-4 of the largest
// component of each (single-precision sums of 2000 strips in different orders).
bool plain_agrees(Fixture& f) {
  PlainResult p;
  plain_forces(f, p);
  if (f.fodhf() < 0) return false;
  const auto close = [](const float* a, const float* b, int32_t n, const char* what) {
    float scale = 0.0f;
    for (int32_t i = 0; i < n; ++i) scale = std::max(scale, std::fabs(b[i]));
    for (int32_t i = 0; i < n; ++i)
      if (!(std::fabs(a[i] - b[i]) <= 1e-4f * scale)) {
        std::fprintf(stderr, "%s %d: FODHF %.7g, plain %.7g\n", what, i, a[i], b[i]);
        return false;
      }
    return true;
  };
  return close(f.total, p.force, 6, "force") & close(f.added, p.added, 36, "added mass");
}

void BM_PlainMorison(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  Fixture f(2000 / kElements);
  if (!plain_agrees(f)) {
    state.SkipWithError("the plain loop and FODHF differ");
    return;
  }
  PlainResult p;
  for (auto _ : state) {
    plain_forces(f, p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_PlainMorison)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratios(
      argc, argv, {{"BM_Fodhf", "BM_PlainMorison", "fodhf/plain-morison", 2.0, 1.0, true}});
}
