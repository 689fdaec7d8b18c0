// One static state of a three-segment catenary line (chain, wire, chain; 60 elements) for a
// given horizontal distance, as the line characteristics ask for it: CONFLI in mode 2 (tension
// iteration around angle-iterated shots) against a Newton solve of the same element equations
// written here, whose unknowns are the two anchor forces (finite-difference Jacobian, both end
// misses within the same 0.01). Both start from the same tension guess. Heap allocations
// during the solves are counted (they must be none).
//
// Then the line characteristics: CHARLI filling one 100 x 9 table of a chain line on the sea
// floor, against 900 double-precision Newton solves of the closed-form elastic catenary with
// sea-floor contact at the same table points (written here), and against a bare loop of the
// 900 solves the table makes of its closed form (a given tension at the 100 points of the
// reference level, then a given distance from the solved neighbour at the 800 others); and the
// reading of a system of one
// body on 192 catenary lines of one characteristic against the same body on 3 lines (REASYS,
// which computes the tables), once with the barge's cheap characteristic and once with one of
// three segments whose table is shot at 100 x 9 points.
//
// Ends with:
//   RATIO confli/newton <time ratio> target 4
//   RATIO charli/closed-form-900 <time ratio> target 5
//   RATIO charli/closed-form-solves-900 <time ratio> target 2
//   RATIO reasys-192/3-lines <time ratio> target 2.5
//   RATIO reasys-192/3-lines-three-segments-100x9 <time ratio> target 1.5
// and, first, a system of 192 distinct lines (each its own 100 x 9 table of a chain) read against
// a budget of 0.15 s of CPU:
//   RATIO reasys-192-distinct-lines/0.15s <time ratio> target 1
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "bench/sysfil_read.h"
#include "frame/defaults.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/catenary.h"
#include "lines/catenary_closed_form.h"
#include "lines/line_characteristics.h"
#include "lines/line_configuration.h"
#include "lines/test/line_fixture.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"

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

// ---- Line characteristics: one 100 x 9 table of a chain on the sea floor ---------------------

// The bundled barge's chain: 850 m, submerged weight 0.983 kN/m, EA 4.95e5 kN, 40 elements, on a
// flat frictionless floor 146 m below the fairlead, its fairlead heights 3 m either side (the
// fairlead stays under water).
constexpr double kChainLength = 850, kChainWeight = 1.13 * 0.87, kChainEa = 4.95e5;
vork::testing::LineSpec chain_spec() {
  vork::testing::LineSpec s;
  s.npth = 100;
  s.nptv = 9;
  s.vmin = -3;
  s.vmax = 3;
  s.zglb = -150;
  s.tmax = 3000;
  s.thmin = 0;
  s.bottom = 1;
  s.fairlead[2] = -4;
  s.segments = {vork::testing::SegmentSpec{float(kChainLength), float(kChainWeight),
                                           float(kChainEa), 40, 0}};
  return s;
}
const float kBodyAtOrigin[6] = {0, 0, 0, 0, 0, 0};
const float kSystemConstants[4] = {9.81f, 1.025f, 0, 150};

int32_t run_charli(vork::testing::LineRecords& l) {
  // The table's level slots hold VMIN and VMAX on entry; CHARLI leaves the levels there.
  const vork::testing::LineSpec s = chain_spec();
  l.r[l.lay.lowest_vertical() - 1] = s.vmin;
  l.r[l.lay.highest_vertical() - 1] = s.vmax;
  int32_t ierr = 0;
  CHARLI(l.k.data(), l.r.data(), l.profile.data(), kBodyAtOrigin, l.rwork.data(),
         l.rwork.data() + l.lay.b, kSystemConstants + 1, kSystemConstants, l.iwork.data(),
         l.rwork.data() + l.lay.a + l.lay.b, l.max_points, 6, ierr);
  return ierr;
}

// The closed form: the chain with horizontal force h and its fairlead height z above the anchor,
// lying on the floor from the anchor up to its suspended length, or lifted off whole with an
// upward force va at the anchor. Returns the horizontal distance; t the top tension.
double chain_distance(double h, double z, double& t) {
  const double w = kChainWeight, ea = kChainEa, l = kChainLength;
  // Suspended length s from z = (sqrt(h^2 + (w s)^2) - h) / w + w s^2 / (2 EA).
  double s = std::sqrt(z * z + 2 * z * h / w);
  for (int i = 0; i < 6; ++i) {
    const double ts = std::hypot(h, w * s);
    const double f = (ts - h) / w + w * s * s / (2 * ea) - z;
    s -= f / (w * s / ts + w * s / ea);
  }
  if (s <= l) {
    t = std::hypot(h, w * s);
    return h / w * std::asinh(w * s / h) + h * s / ea + (l - s) * (1 + h / ea);
  }
  // Lifted off: the anchor's vertical force va from the height, by Newton.
  double va = 0;
  for (int i = 0; i < 8; ++i) {
    const double vb = va + w * l, ta = std::hypot(h, va), tb = std::hypot(h, vb);
    const double f = (tb - ta) / w + (va * l + 0.5 * w * l * l) / ea - z;
    va -= f / ((vb / tb - va / ta) / w + l / ea);
  }
  t = std::hypot(h, va + w * l);
  return h * l / ea + h / w * (std::asinh((va + w * l) / h) - std::asinh(va / h));
}

// Newton on h for the distance x at height z (derivative by a forward difference); the top
// tension. Started, as a table sweep would be, from a catenary estimate h = w x / 2.
double closed_form_tension(double x, double z) {
  double h = std::max(1.0, 0.5 * kChainWeight * x), t = 0;
  for (int i = 0; i < 30; ++i) {
    const double f = chain_distance(h, z, t) - x;
    if (std::fabs(f) < 1e-9 * x) break;
    const double dh = 1e-6 * h;
    double t_dh = 0;
    const double df = (chain_distance(h + dh, z, t_dh) - x - f) / dh;
    h = std::max(0.5 * h, h - f / df);
  }
  chain_distance(h, z, t);
  return t;
}

struct ChainTable {
  vork::testing::LineRecords line{chain_spec()};
  std::vector<double> x, z;  // the table points (without the hanging vertical line)
  int32_t ierr = 0;
  ChainTable() {
    ierr = run_charli(line);
    const auto t = line.table();
    for (int32_t j = 1; j <= line.lay.b; ++j)
      for (int32_t i = 1; i <= line.lay.a; ++i) {
        x.push_back(t.horizontal()[i - 1]);
        z.push_back(t.vertical()[j - 1]);
      }
  }
};
ChainTable& chain_table() {
  static ChainTable t;
  return t;
}

void BM_Charli(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  vork::testing::LineRecords l(chain_spec());
  int32_t ierr = run_charli(l);  // module state in place before counting
  const long long before = g_allocations.load();
  for (auto _ : state) {
    ierr = run_charli(l);
    if (ierr != 0) state.SkipWithError("CHARLI failed");
    benchmark::DoNotOptimize(l.r.data());
  }
  state.counters["allocs/table"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Charli)->Unit(benchmark::kMillisecond);

void BM_ClosedForm900(benchmark::State& state) {
  const ChainTable& c = chain_table();
  if (c.ierr != 0) return state.SkipWithError("no table to solve");
  for (auto _ : state) {
    double sum = 0;
    for (size_t k = 0; k < c.x.size(); ++k) sum += c.x[k] > 0 ? closed_form_tension(c.x[k], c.z[k]) : 0;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ClosedForm900)->Unit(benchmark::kMillisecond);

// The 900 closed-form solves of the table bare: the reference level (the lowest, as CHARLI
// takes it) by its tensions, each level above by the distances from the level below.
void BM_ClosedFormSolves900(benchmark::State& state) {
  ChainTable& c = chain_table();
  if (c.ierr != 0) return state.SkipWithError("no table to solve");
  const auto t = c.line.table();
  const int32_t n = c.line.lay.a, m = c.line.lay.b;
  const ClosedFormCatenary line{kChainLength, kChainWeight, kChainEa, true};
  std::vector<double> tensions(n), xs(n), heights(m), h(n), v(n);
  for (int32_t i = 1; i <= n; ++i) {
    tensions[i - 1] = t.at(vork::LineTableBlock::kTopTension, i, 1);
    xs[i - 1] = t.horizontal()[i - 1];
  }
  for (int32_t j = 1; j <= m; ++j) heights[j - 1] = t.vertical()[j - 1];
  int32_t failed = 0;
  for (auto _ : state) {
    ClosedFormState s;
    for (int32_t i = 0; i < n; ++i) {
      // The hanging point 1 is solved as the others, to keep the count at 900.
      failed += closed_form_given_tension(line, tensions[i == 0 ? 1 : i], heights[0], s) != 0;
      h[i] = s.h;
      v[i] = s.v;
    }
    for (int32_t j = 1; j < m; ++j)
      for (int32_t i = n - 1; i >= 0; --i) {
        failed += closed_form_given_distance(line, xs[i == 0 ? 1 : i], heights[j], h[i], v[i], s) != 0;
        h[i] = s.h;
        v[i] = s.v;
      }
    benchmark::DoNotOptimize(h.data());
  }
  if (failed != 0) state.SkipWithError("a closed-form solve failed");
}
BENCHMARK(BM_ClosedFormSolves900)->Unit(benchmark::kMillisecond);

// The table agrees with the closed form before their times are compared.
bool table_matches_closed_form() {
  const ChainTable& c = chain_table();
  if (c.ierr != 0) return false;
  const auto t = const_cast<ChainTable&>(c).line.table();
  double worst = 0;
  for (int32_t j = 1; j <= c.line.lay.b; ++j)
    for (int32_t i = 1; i <= c.line.lay.a; ++i) {
      const double x = t.horizontal()[i - 1];
      if (x <= 0) continue;
      const double ref = closed_form_tension(x, t.vertical()[j - 1]);
      worst = std::max(worst, std::fabs(t.at(vork::LineTableBlock::kTopTension, i, j) - ref) / ref);
    }
  std::printf("CHARLI table against the closed form: largest relative tension difference %.2e\n",
              worst);
  return worst < 1e-4;
}

// ---- Reading a body on 192 lines of one characteristic against the same body on 3 ----------

std::filesystem::path g_dir;

// A characteristic of the spar size: a chain, wire and chain line of 60 elements whose table
// is shot at 100 horizontal distances on 9 levels of the fairlead (-5 to 5 m), in place of the
// bundled barge's one-segment 20 x 1 table.
const char* const kThreeSegmentCharacteristic =
    "LINE CHAR DATA\n"
    "1 2 100 9 -5.0 5.0\n"
    "3 1 0.0 -150.0 3000.0 0.0\n"
    "1 0 20 0 300.0 0.0\n"
    "2 0 20 0 250.0 0.0\n"
    "3 0 20 0 300.0 0.0\n"
    "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n"
    "2 0.064 2.1E8 0.40 0.20 0.87 1.2 0.0\n"
    "3 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n";

// The bundled barge's file with its four lines replaced by n lines of the same characteristic,
// their fairleads around the deck at one height, their directions spread round the barge; with
// `characteristic`, that one in place of the barge's; with `distinct`, each line on its own
// characteristic: the barge's chain tabulated at 100 x 9 points, its length 850 m + k x 0.5 m.
void make_system(int n, const std::string& sysid, const char* characteristic = nullptr,
                 bool distinct = false) {
  const std::filesystem::path root = VORK_SOURCE_ROOT;
  std::ifstream in(root / "examples" / "moored-barge" / "sys-DEMO.dat");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::ofstream f(g_dir / ("sys-" + sysid + ".dat"));
  bool skipping = false;
  for (const std::string& l : lines) {
    if (l == "LINE DATA" && !skipping) {
      skipping = true;
      for (int k = 0; k < n; ++k) {
        const double dir = 360.0 * (k + 0.5) / n, a = dir * 3.141592653589793 / 180;
        f << "LINE DATA\n" << k + 1 << " " << (distinct ? k + 1 : 1) << " 1 0 0\n"
          << 48.0 * std::cos(a) << " " << 13.0 * std::sin(a) << " -4.0\n"
          << dir << " 373.4 0.0\n0 0.0 0.0\n";
      }
    }
    if (l == "LINE CHAR DATA") {
      skipping = characteristic != nullptr || distinct;
      if (characteristic != nullptr) f << characteristic;
      for (int k = 0; distinct && k < n; ++k)
        f << "LINE CHAR DATA\n" << k + 1 << " 2 100 9 -3.0 3.0\n1 1 0.0 -150.0 3000.0 0.0\n1 0 40 0 "
          << 850.0 + 0.5 * k << " 0.0\n1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n";
    }
    if (l == "ENVI DATA SPEC") skipping = false;
    if (!skipping) f << l << "\n";
  }
}

constexpr int32_t kReadWords = 4000000;

int32_t read_lines_system(const char* sysid) {
  auto r = vork::Runtime::scripted();
  vork::RuntimeScope scope(*r);
  vork::run_batch_flags().BatchModeFlag = true;
  static vork::WorkspaceBlock block(kReadWords);
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t ierr =
      vork::bench::read_system_file(sysid, block.data(), kReadWords, ipdms.data(), g_dir / "bench.lis");
  vork::NS_FREE_ALL();
  vork::fio::close_all();
  return ierr;
}

void BM_Reasys192(benchmark::State& state) {
  for (auto _ : state)
    if (read_lines_system("L192") != 0) return state.SkipWithError("the 192-line system did not read");
}
BENCHMARK(BM_Reasys192)->Unit(benchmark::kMillisecond);

void BM_Reasys3(benchmark::State& state) {
  for (auto _ : state)
    if (read_lines_system("L3") != 0) return state.SkipWithError("the 3-line system did not read");
}
BENCHMARK(BM_Reasys3)->Unit(benchmark::kMillisecond);

void BM_Reasys192ThreeSegments(benchmark::State& state) {
  for (auto _ : state)
    if (read_lines_system("T192") != 0)
      return state.SkipWithError("the 192-line system of three segments did not read");
}
BENCHMARK(BM_Reasys192ThreeSegments)->Unit(benchmark::kMillisecond);

void BM_Reasys3ThreeSegments(benchmark::State& state) {
  for (auto _ : state)
    if (read_lines_system("T3") != 0)
      return state.SkipWithError("the 3-line system of three segments did not read");
}
BENCHMARK(BM_Reasys3ThreeSegments)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!same_solution()) {
    std::printf("the two solves disagree\n");
    return 1;
  }
  if (!table_matches_closed_form()) {
    std::printf("the table and the closed form disagree\n");
    return 1;
  }
  g_dir = std::filesystem::temp_directory_path() / ("catenary_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(g_dir);
  std::filesystem::current_path(g_dir);
  make_system(192, "L192");
  make_system(3, "L3");
  make_system(192, "T192", kThreeSegmentCharacteristic);
  make_system(3, "T3", kThreeSegmentCharacteristic);
  make_system(192, "D192", nullptr, true);
  // A system of 192 distinct lines, each its own 100 x 9 table, read in under 0.15 s of CPU: the
  // least of five reads against that budget.
  double least = 1e30;
  for (int k = 0; k < 5; ++k) {
    const auto t = vork::bench::thread_cpu_of([] { return read_lines_system("D192") == 0; });
    least = t ? std::min(least, *t) : std::nan("");
  }
  std::printf("reading 192 distinct lines of 100 x 9 points: %.4f s CPU\n", least);
  const bool distinct_ok =
      vork::bench::print_ratio("reasys-192-distinct-lines/0.15s", least, 0.15, 1.0);
  const int status = !distinct_ok ? 1 : vork::bench::run_with_ratios(
      argc, argv,
      {{"BM_Confli", "BM_Newton", "confli/newton", 4},
       {"BM_Charli", "BM_ClosedForm900", "charli/closed-form-900", 5},
       {"BM_Charli", "BM_ClosedFormSolves900", "charli/closed-form-solves-900", 2},
       // The barge's characteristic is a 20 x 1 table of some 5 us, so the read of 3 lines is
       // nearly all fixed cost (the file, the body, the work space: some 0.5 ms); 189 lines more
       // add their placement and echo, some 1.5 us each (a ratio of 1.6). A table computed for
       // every line would add 192 x 5 us (a ratio near 3.5), a per-line cost that grows with the
       // lines read before it more: 2.5 catches both. That the table is made once is measured
       // where it is dear, by the three-segment comparison below.
       {"BM_Reasys192", "BM_Reasys3", "reasys-192/3-lines", 2.5},
       {"BM_Reasys192ThreeSegments", "BM_Reasys3ThreeSegments",
        "reasys-192/3-lines-three-segments-100x9", 1.5}});
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(g_dir);
  return status;
}
