// One static state of a three-segment catenary line (chain, wire, chain; 60 elements) for a
// given horizontal distance, as the line characteristics ask for it: CONFLI in mode 2 (tension
// iteration around angle-iterated shots) against a Newton solve of the same element equations
// written here, whose unknowns are the two anchor forces (finite-difference Jacobian, both end
// misses within the same 0.01). Both start from the same tension guess. Heap allocations
// during the solves are counted (they must be none).
//
// Ends with:
//   RATIO confli/newton <time ratio> target 4
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "frame/system_records.h"
#include "lines/catenary.h"
#include "lines/line_configuration.h"
#include "platform/process/runtime.h"

namespace {

using namespace vork;

// The line: segments from the anchor [L], submerged weights [F/L], EA [F].
struct Segment {
  float length, weight, ea;
  int32_t nel;
};
constexpr Segment kSegments[3] = {{60, 1.5f, 5.0e5f, 20}, {100, 0.3f, 2.0e5f, 20},
                                  {60, 1.5f, 5.0e5f, 20}};
constexpr float kAnchorZ = -150, kFairleadZ = -10, kDistance = 160;
constexpr float kTensionGuess = 100;
constexpr float kMissLimit = 0.01f;

// The line's record and the caller's work arrays, sized once.
struct ConfiguredLine {
  std::vector<int32_t> ints, segtab, linseg, crsptr;
  std::vector<float> reals, crstab, eatab, slgth, cor, ten, ang;
  int32_t kcat = 0, nnel = 0;
  ConfiguredLine() {
    CatenaryLineLayout lay{4, 2, 1, 3, 0, 0};
    ints.assign(lay.int_words(), 0);
    reals.assign(lay.real_words_without_buoys(), 0.0f);
    CatenaryLineRecord<int32_t> rec(ints.data(), reals.data(), 0);
    rec[kLineType] = 4;
    rec[kLineHorizontalPoints] = 2;
    rec[kLineVerticalPoints] = 1;
    rec[kLineSegments] = 3;
    for (int32_t s = 1; s <= 3; ++s) {
      const Segment& g = kSegments[s - 1];
      rec.segment_elements(s) = g.nel;
      rec.segment_value(kSegmentLength, s) = g.length;
      rec.segment_value(kSegmentDiameter, s) = 0.1f;
      rec.segment_value(kSegmentElasticity, s) = g.ea / (0.25f * 3.1415927f * 0.01f);
      rec.segment_value(kSegmentElasticityFactor, s) = 1;
      rec.segment_value(kSegmentWeight, s) = g.weight;
      rec.segment_value(kSegmentWaterFactor, s) = 1;
      nnel += g.nel;
    }
    kcat = static_cast<int32_t>(lay.k0());
    segtab.assign(15, 0);
    crstab.assign(12, 0);
    eatab.assign(3, 0);
    slgth.assign(3, 0);
    linseg.assign(3, 0);
    crsptr.assign(6, 0);
    cor.assign(3 * (nnel + 1), 0);
    ten.assign(nnel + 1, 0);
    ang.assign(nnel + 1, 0);
  }
  // Top tension for the distance; ierr out.
  float solve(int32_t& ierr) {
    float x = kDistance, t = kTensionGuess, fh, susp, beyond, tanchor, a = 0, buoy = 0;
    int32_t itdel = 0, buoynp = 0;
    CONFLI(kGivenDistance, kAnchorZ, kFairleadZ, 3, 0, ints.data(), reals.data(), kcat, 0, 0,
           &buoy, &buoynp, 0, nullptr, nullptr, 1025.0f, segtab.data(), crstab.data(), 3,
           eatab.data(), slgth.data(), linseg.data(), crsptr.data(), cor.data(), ten.data(),
           ang.data(), x, t, fh, susp, beyond, tanchor, 0, a, itdel, 6, ierr);
    return t;
  }
};

// The reference: the line marched from the anchor with anchor forces (h, va) through the same
// closed-form elements; the misses at the fairlead.
void march(float h, float va, float& rx, float& rz, float& ttop) {
  float fx = -h, fz = -va, x = 0, z = kAnchorZ;
  for (const Segment& g : kSegments) {
    const float ds = g.length / static_cast<float>(g.nel);
    for (int32_t e = 0; e < g.nel; ++e) {
      float t1, t2, h2, v2, dx, dz, se;
      ELASTIC_CATENARY_ELEMENT(t1, fx, fz, g.weight, ds, g.ea, t2, h2, v2, dx, dz, se);
      x += dx;
      z += dz;
      fx = -h2;
      fz = -v2;
      ttop = t2;
    }
  }
  rx = x - kDistance;
  rz = z - kFairleadZ;
}

// Newton on (h, va) from the tension guess along the chord, with a finite-difference Jacobian
// and step halving while the misses grow.
float newton(int32_t& iterations) {
  const float chord = std::hypot(kDistance, kFairleadZ - kAnchorZ);
  float h = kTensionGuess * kDistance / chord, va = kTensionGuess * (kFairleadZ - kAnchorZ) / chord;
  float rx, rz, ttop = 0;
  march(h, va, rx, rz, ttop);
  for (iterations = 0; iterations < 50; ++iterations) {
    if (std::fabs(rx) <= kMissLimit && std::fabs(rz) <= kMissLimit) break;
    const float dh = 1e-3f * std::fabs(h) + 1e-3f, dv = 1e-3f * std::fabs(va) + 1e-3f;
    float rx1, rz1, rx2, rz2, t;
    march(h + dh, va, rx1, rz1, t);
    march(h, va + dv, rx2, rz2, t);
    const float j11 = (rx1 - rx) / dh, j21 = (rz1 - rz) / dh;
    const float j12 = (rx2 - rx) / dv, j22 = (rz2 - rz) / dv;
    const float det = j11 * j22 - j12 * j21;
    const float sh = (j22 * rx - j12 * rz) / det, sv = (j11 * rz - j21 * rx) / det;
    const float r0 = std::hypot(rx, rz);
    float step = 1;
    for (int k = 0; k < 30; ++k, step *= 0.5f) {
      const float hn = h - step * sh, vn = va - step * sv;
      if (hn <= 0) continue;
      float rxn, rzn;
      march(hn, vn, rxn, rzn, t);
      if (std::hypot(rxn, rzn) < r0 || k == 29) {
        h = hn;
        va = vn;
        rx = rxn;
        rz = rzn;
        ttop = t;
        break;
      }
    }
  }
  return ttop;
}

void BM_Confli(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  ConfiguredLine line;
  int32_t ierr = 0;
  line.solve(ierr);  // module state in place before counting
  const long long before = g_allocations.load();
  for (auto _ : state) {
    const float t = line.solve(ierr);
    if (ierr != 0) state.SkipWithError("CONFLI failed");
    benchmark::DoNotOptimize(t);
  }
  state.counters["allocs/solve"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Confli)->Unit(benchmark::kMicrosecond);

void BM_Newton(benchmark::State& state) {
  int32_t iterations = 0;
  for (auto _ : state) {
    const float t = newton(iterations);
    benchmark::DoNotOptimize(t);
  }
  state.counters["iterations"] = benchmark::Counter(iterations);
}
BENCHMARK(BM_Newton)->Unit(benchmark::kMicrosecond);

// Both solves must find the same line before their times are compared.
bool same_solution() {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  ConfiguredLine line;
  int32_t ierr = 0, iterations = 0;
  const float t1 = line.solve(ierr);
  const float t2 = newton(iterations);
  std::printf("top tension: CONFLI %.3f (status %d), Newton %.3f (%d iterations)\n", t1, ierr, t2,
              iterations);
  return ierr == 0 && std::fabs(t1 - t2) <= 1e-3f * t2;
}

}  // namespace

int main(int argc, char** argv) {
  if (!same_solution()) {
    std::printf("the two solves disagree\n");
    return 1;
  }
  return vork::bench::run_with_ratio(argc, argv, "BM_Confli", "BM_Newton", "confli/newton", 4);
}
