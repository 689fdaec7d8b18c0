// The static equilibrium iteration: EQUINT on ten moored barges (the bundled example's barge
// with its four catenary lines, ten times, 400 m apart, in calm water) from an offset start to
// equilibrium, against a loop of the same number of bare evaluations: the static force sum of
// every body, the element matrices and the solution of the equations of motion (EQSOLVE), as
// many as the iteration made (counted through the installed force sum). The difference is what
// the iteration adds around them: the Euler step, the error measures, the acceptance tests.
// Part of the difference is not added work: the bare evaluations stay at the start, where every
// roll and pitch is exactly zero and the sines and cosines of the body rotations cost next to
// nothing, while the iteration's bodies heel and trim (about 1,000 instructions a sweep of ten
// bodies).
//
// Then one equilibrium step (the static force sum of every body, the element matrices and the
// solution of the equations of motion) of 200 such barges against the same of 20, per body: a
// step whose cost grows faster than the number of bodies shows in the ratio.
//
// Ends with:
//   RATIO equint/bare-sweeps <time ratio> target 1.2
//   RATIO equint-per-body-200/20 <time ratio> target 1.3
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "bench/sysfil_read.h"
#include "dynamics/batch_commands.h"
#include "dynamics/body_state.h"
#include "dynamics/equation_system.h"
#include "dynamics/euler_step.h"
#include "dynamics/static_analysis.h"
#include "dynamics/static_force_evaluation.h"
#include "dynamics/static_upward_calls.h"
#include "dynamics/test/static_working_arrays.h"
#include "frame/defaults.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"

// The static result file is not written here (the iteration runs no eigenvalue analysis); the
// driver's eigen part needs the routine to link.
void vork::PRT_PSCFILE2(const int32_t*, int32_t, int32_t, int32_t, const int32_t*, const float*,
                        const float*, const float*, FCStr, FCStr, FCStr, int32_t, int32_t,
                        int32_t& ierr) {
  ierr = -1;
}

namespace {

constexpr int32_t kBodies = 10;
constexpr int32_t kWords = 6000000;
constexpr int32_t kPrintUnit = 4;

// The example file with its body block repeated n times: names B01..B10 (B001.. from 100
// bodies on), origins 400 m apart.
std::string barges(int32_t n) {
  const std::filesystem::path root = VORK_SOURCE_ROOT;
  std::ifstream in(root / "examples" / "moored-barge" / "sys-DEMO.dat");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  size_t body = 0, envi = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "BODY DATA SPEC" && body == 0) body = i;
    if (lines[i] == "ENVI DATA SPEC") envi = i;
  }
  std::ostringstream f;
  for (size_t i = 0; i < body; ++i) f << lines[i] << "\n";
  for (int32_t b = 0; b < n; ++b) {
    for (size_t i = body; i < envi; ++i) {
      // The name card, and the location card after the group's comment line.
      if (i == body + 1) {
        char name[16];
        std::snprintf(name, sizeof name, n >= 100 ? "B%03d" : "B%02d", b + 1);
        f << name << "\n";
      } else if (lines[i - 2] == "BODY LOCA DATA") {
        f << 400.0 * b << " 0.0 0.0 0.0 0.0 0.0\n";
      } else {
        f << lines[i] << "\n";
      }
    }
  }
  f << "END\n";
  return f.str();
}

struct System {
  std::unique_ptr<vork::Runtime> runtime = vork::Runtime::scripted();
  vork::RuntimeScope scope{*runtime};
  vork::WorkspaceBlock block{kWords};
  std::vector<int32_t> ipdms = std::vector<int32_t>(1000, 0);
  std::vector<float> start;  // the offset static positions
  int32_t ierr = 0;

  System() {
    const std::filesystem::path dir = vork::bench::scratch_dir("equilibrium_bench");
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::ofstream(dir / "sys-TEN.dat") << barges(kBodies);
    ierr = vork::bench::read_system_file("TEN", ws(), kWords, ipdms.data(), dir / "bench.lis");
    if (ierr != 0) return;
    vork::testing::define_static_working_arrays(ws(), ipdms.data(), ierr);
    for (vork::KeyWord w : {vork::kIrew, vork::kIirw, vork::kIcusta, vork::kIwista}) key()[w] = 0;
    vork::run_batch_flags().BatchModeFlag = true;
    vork::BatchCommandBlock& b = vork::batch_command_block();
    b.natural_period = 60.0f, b.position_tolerance = 0.01f, b.direction_tolerance = 0.01f;
    b.time_increment = 0.5f, b.max_steps = 40000, b.critical_damping = 1;
    vork::prepare_static_analysis(ws(), ipdms.data(), vork::TestPrintTable{}, 6, kPrintUnit, ierr);
    if (ierr == 0)
      vork::GEN_EQAMS(ws(), reinterpret_cast<double*>(ws()), ipdms.data(), kPrintUnit, ierr);
    float* p = positions();
    for (int32_t b2 = 0; b2 < kBodies; ++b2) {
      p[6 * b2] += 8.0f + b2, p[6 * b2 + 1] -= 5.0f, p[6 * b2 + 5] = 0.01f * b2;
    }
    start.assign(p, p + 6 * kBodies);
  }
  int32_t* ws() { return block.data(); }
  vork::KeyData<int32_t> key() {
    return vork::KeyData<int32_t>(&vork::iw(ws(), ipdms[vork::kKeyArray - 1]));
  }
  float* positions() { return &vork::rw(ws(), ipdms[vork::kPosini - 1]); }
  double* doubles(int32_t n) { return &vork::dw(ws(), ipdms[n - 1]); }

  // The offset start in the state, at rest.
  void restart() {
    std::copy(start.begin(), start.end(), positions());
    vork::static_positions_into_state(ws(), ipdms.data(), kPrintUnit, ierr);
  }
};

System& the_system() {
  static System s;
  return s;
}

// Evaluations (sweeps of all bodies) of the last iteration, counted at body 1.
int64_t g_sweeps = 0;
void counting_sum(int32_t module, int32_t ib, double time, double dt, int32_t iter, int32_t icall,
                  double* force, float* stiffness, int32_t lpu, int32_t& ierr) {
  if (ib == 1) ++g_sweeps;
  vork::static_body_force_sum(module, ib, time, dt, iter, icall, force, stiffness, lpu, ierr);
}

int64_t g_sweeps_of_one_iteration = 0;

void BM_Equint(benchmark::State& state) {
  System& s = the_system();
  if (s.ierr != 0) return state.SkipWithError("the system did not read or prepare");
  vork::body_force_sum().sum = counting_sum;
  for (auto _ : state) {
    state.PauseTiming();
    s.restart();
    g_sweeps = 0;
    state.ResumeTiming();
    vork::DialogueArgs d;
    vork::EQUINT(s.ws(), s.ipdms.data(), d, 6, vork::TestPrintTable{}, kPrintUnit, s.ierr);
  }
  g_sweeps_of_one_iteration = g_sweeps;
  state.counters["sweeps"] = static_cast<double>(g_sweeps);
  if (s.ierr != 0 || !vork::batch_command_block().equilibrium_found)
    state.SkipWithError("EQUINT found no equilibrium");
}

void BM_BareSweeps(benchmark::State& state) {
  System& s = the_system();
  if (s.ierr != 0 || g_sweeps_of_one_iteration == 0)
    return state.SkipWithError("no iteration to compare with");
  vork::body_force_sum().sum = vork::static_body_force_sum;
  const vork::EquationSystem eq = vork::equation_system(s.ws(), s.ipdms.data());
  double* bodfor = s.doubles(vork::kBodforArray);
  double* bodstf = s.doubles(vork::kBodstfArray);
  std::vector<float> blocks(36 * kBodies);
  const int32_t* idofcl = &vork::iw(s.ws(), s.ipdms[vork::kMotmod - 1]);
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.restart();
    state.ResumeTiming();
    const long long before = g_allocations.load();
    for (int64_t k = 0; k < g_sweeps_of_one_iteration; ++k) {
      vork::static_force_sweep(kBodies, 0.0, 0.5, 0, bodfor, blocks.data(), kPrintUnit, s.ierr);
      for (int32_t i = 0; i < 36 * kBodies; ++i) bodstf[i] = blocks[i];
      vork::build_element_systems(eq, s.ws(), s.ipdms.data(), -1, vork::kStaticForceModule,
                                  s.doubles(vork::kGaminiArray),
                                  &vork::rw(s.ws(), s.ipdms[vork::kMassModelArray - 1]),
                                  kPrintUnit, s.ierr);
      vork::solve_equation_system(eq, -1, idofcl, s.doubles(vork::kStatewArray),
                                  s.doubles(vork::kGammaArray), s.doubles(vork::kAccglbArray),
                                  s.doubles(vork::kVellocArray), kPrintUnit, s.ierr);
    }
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(eq.accloc[0]);
  }
  if (s.ierr != 0) state.SkipWithError("a bare evaluation failed");
  // The evaluation path allocates nothing.
  state.counters["allocs/sweep"] =
      static_cast<double>(allocations) /
      static_cast<double>(state.iterations() * g_sweeps_of_one_iteration);
  if (allocations > 0) state.SkipWithError("the static force evaluation allocated");
}

// Three iterations a run, each from the restored offset start (outside the timing);
// the comparison's many short interleaved pairs stand for repetitions.
BENCHMARK(BM_Equint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareSweeps)->Unit(benchmark::kMillisecond)->Iterations(3);

// A system of n barges prepared for the static analysis in a runtime of its own, at its offset
// start.
struct Fleet {
  int32_t n;
  std::unique_ptr<vork::Runtime> runtime = vork::Runtime::scripted();
  vork::WorkspaceBlock block;
  std::vector<int32_t> ipdms = std::vector<int32_t>(1000, 0);
  int32_t ierr = 0;
  static int32_t words(int32_t n) { return 2000000 + 550000 * n; }
  explicit Fleet(int32_t bodies) : n(bodies), block(words(bodies)) {
    vork::RuntimeScope scope(*runtime);
    const std::filesystem::path dir = vork::bench::scratch_dir("equilibrium_bench");
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const std::string sysid = "F" + std::to_string(n);
    std::ofstream(dir / ("sys-" + sysid + ".dat")) << barges(n);
    ierr = vork::bench::read_system_file(sysid, ws(), words(n), ipdms.data(), dir / "fleet.lis");
    if (ierr != 0) return;
    vork::testing::define_static_working_arrays(ws(), ipdms.data(), ierr);
    vork::KeyData<int32_t> key(&vork::iw(ws(), ipdms[vork::kKeyArray - 1]));
    for (vork::KeyWord w : {vork::kIrew, vork::kIirw, vork::kIcusta, vork::kIwista}) key[w] = 0;
    vork::run_batch_flags().BatchModeFlag = true;
    vork::prepare_static_analysis(ws(), ipdms.data(), vork::TestPrintTable{}, 6, kPrintUnit, ierr);
    if (ierr == 0)
      vork::GEN_EQAMS(ws(), reinterpret_cast<double*>(ws()), ipdms.data(), kPrintUnit, ierr);
    float* p = &vork::rw(ws(), ipdms[vork::kPosini - 1]);
    for (int32_t b = 0; b < n; ++b) p[6 * b] += 8.0f, p[6 * b + 1] -= 5.0f;
    if (ierr == 0) vork::static_positions_into_state(ws(), ipdms.data(), kPrintUnit, ierr);
  }
  int32_t* ws() { return block.data(); }
  double* doubles(int32_t k) { return &vork::dw(ws(), ipdms[k - 1]); }
};

// One equilibrium step of the fleet, timed per body.
void step_per_body(benchmark::State& state, Fleet& f) {
  if (f.ierr != 0) return state.SkipWithError("the fleet did not read or prepare");
  vork::RuntimeScope scope(*f.runtime);
  vork::body_force_sum().sum = vork::static_body_force_sum;
  const vork::EquationSystem eq = vork::equation_system(f.ws(), f.ipdms.data());
  double* bodfor = f.doubles(vork::kBodforArray);
  double* bodstf = f.doubles(vork::kBodstfArray);
  std::vector<float> blocks(36 * static_cast<size_t>(f.n));
  const int32_t* idofcl = &vork::iw(f.ws(), f.ipdms[vork::kMotmod - 1]);
  for (auto _ : state) {
    vork::static_force_sweep(f.n, 0.0, 0.5, 0, bodfor, blocks.data(), kPrintUnit, f.ierr);
    for (int32_t i = 0; i < 36 * f.n; ++i) bodstf[i] = blocks[i];
    vork::build_element_systems(eq, f.ws(), f.ipdms.data(), -1, vork::kStaticForceModule,
                                f.doubles(vork::kGaminiArray),
                                &vork::rw(f.ws(), f.ipdms[vork::kMassModelArray - 1]), kPrintUnit,
                                f.ierr);
    vork::solve_equation_system(eq, -1, idofcl, f.doubles(vork::kStatewArray),
                                f.doubles(vork::kGammaArray), f.doubles(vork::kAccglbArray),
                                f.doubles(vork::kVellocArray), kPrintUnit, f.ierr);
    benchmark::DoNotOptimize(eq.accloc[0]);
  }
  if (f.ierr != 0) return state.SkipWithError("a step failed");
  state.SetItemsProcessed(state.iterations() * f.n);
}

Fleet& fleet(int32_t n) {
  static Fleet f20(20), f200(200);
  return n == 20 ? f20 : f200;
}

// The time of one step of each fleet; the ratio divides each by its bodies.
void BM_StepPerBody20(benchmark::State& state) {
  step_per_body(state, fleet(20));
  state.counters["bodies"] = 20;
}
void BM_StepPerBody200(benchmark::State& state) {
  step_per_body(state, fleet(200));
  state.counters["bodies"] = 200;
}
BENCHMARK(BM_StepPerBody20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPerBody200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratios(
      argc, argv,
      {{"BM_Equint", "BM_BareSweeps", "equint/bare-sweeps", 1.2},
       {"BM_StepPerBody200", "BM_StepPerBody20", "equint-per-body-200/20", 1.3, 20.0 / 200.0}});
}
