// One time step of the time-domain program on the moored barge and on a system of ten barges,
// against a bare loop of the same physics written plainly in this file.
//
// The run is the program's own: the static program writes the initial condition file of the
// system (sys-DEMO.dat, or its barge ten times over under other names), then the time-domain
// program's items 1 to 3 read it, take the bundled run parameters (with 2**10 steps) and
// pregenerate the sea and wind, and item 4's preparation restores the run from the pregenerated
// data file. Ours is one step of the time loop: the step's external loads (VORK_PRE_STEP) and
// STEP, with the federation updates around them. Theirs reads the run's data once (masses,
// stiffness, damping, retardation kernels, wind and current coefficients, line
// characteristics, where the pregenerated channels lie) and then makes every evaluation itself:
// the rotation and body-axis velocities, the mass with the added mass as the heading frame
// turns it, retardation over its own velocity history, stiffness, damping, the first-order
// wave force between the tabulated headings, wind and current drag by direction tables, the
// drift channel, the mooring lines by their characteristic tables, the inertia terms of the
// body and of its added mass in the relative current (the Munk moment), the solve of
// (M + A) a = F by Gauss elimination and the same modified Runge-Kutta step. No force routine,
// solver or integrator of the program runs in it. Before anything is timed, both sides run
// kWindowSteps steps from the prepared run and the bare loop's positions and angles must agree
// with the program's after every step (kPositionTolerance, kAngleTolerance); otherwise the
// bare side fails and its ratio says FAILED. Both sides then repeat the run's first
// kWindowSteps steps, the work space put back as the preparation left it between the rounds
// (outside the timing).
//
// The static program is the built keplan: VORK_KEPLAN names it, else the one of this build.
//
// Ends with: the CHECK lines of the comparison, RATIO step-barge/bare <ratio> target 2.5,
// RATIO step-10/bare <ratio> target 2.5, and the allocations per step of ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "dynamics/equation_system.h"
#include "dynamics/euler_step.h"
#include "dynamics/mass_model.h"
#include "dynamics/motion_preparation.h"
#include "environment/current.h"
#include "forces/basic_forces.h"
#include "forces/current_drag.h"
#include "forces/current_forces.h"
#include "forces/drift_forces.h"
#include "forces/force_sums.h"
#include "forces/kinematic_forces.h"
#include "forces/retardation_forces.h"
#include "forces/upward_calls.h"
#include "forces/wave_forces.h"
#include "forces/wind_forces.h"
#include "forces/module/force_module.h"
#include "core/geometry.h"
#include "core/install.h"
#include "frame/defaults.h"
#include "frame/initial_condition.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/program_frame.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/dynamic_force_evaluation.h"
#include "programs/ruvota/federate/run_federates.h"
#include "programs/ruvota/integration_preparation.h"
#include "programs/ruvota/integrators.h"
#include "programs/ruvota/per_step_preparation.h"
#include "programs/ruvota/pregenerated_data_file.h"
#include "programs/ruvota/run_parameter_file.h"
#include "programs/ruvota/run_preparation.h"
#include "programs/ruvota/simulation_parameters.h"
#include "programs/ruvota/waves/simulation_initialisation.h"
#include "qob/database.h"
#include "sysfil/environment_readers.h"
#include "sysfil/upward_calls.h"
#include "windturbine/filter_bank.h"

#ifndef VORK_KEPLAN_PATH
#define VORK_KEPLAN_PATH "keplan"
#endif

namespace vork {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kWords = 8000000;
constexpr int32_t kArrayNumbers = 1000;
constexpr int32_t kPowerOf2 = 10;
constexpr int32_t kTenBodies = 10;
// Both sides repeat the run's first steps, over which the bare loop's motion is checked against
// the program's first. The cost of a step does not depend on where in the run it lies.
constexpr int32_t kWindowSteps = 100;
// Between the barges' origins along y [m]. The barges share one place: set apart, each meets
// another phase of the short-crested sea, and within a hundred steps one of them swings its
// mooring lines beyond their characteristics' range (840 m). Side by side each moves as the
// single barge does, so that the ten-body step is ten times the barge's work.
constexpr double kBodySpacing = 0.0;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The system of `n` barges: the body groups of sys-DEMO.dat (from "BODY DATA SPEC" to the
// environment) repeated, each barge named BARGE<i> and placed kBodySpacing further along y.
std::string barge_system(int32_t n) {
  const std::string demo =
      read_text(fs::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge" / "sys-DEMO.dat");
  if (n == 1) return demo;
  const size_t first = demo.find("BODY DATA SPEC\n"), env = demo.find("ENVI DATA SPEC\n");
  if (first == std::string::npos || env == std::string::npos) return {};
  const std::string body = demo.substr(first, env - first);
  const std::string location = "BODY LOCA DATA\n";
  const size_t name_at = body.find('\n') + 1, loc = body.find(location);
  if (loc == std::string::npos) return {};
  // The location's comment line, then the origin and angles.
  const size_t values = body.find('\n', loc + location.size()) + 1;
  const size_t values_end = body.find('\n', values);
  std::string out = demo.substr(0, first);
  for (int32_t i = 1; i <= n; ++i) {
    std::string b = body;
    char place[96];
    std::snprintf(place, sizeof place, "0.0 %.1f 0.0 0.0 0.0 0.0", (i - 1) * kBodySpacing);
    b.replace(values, values_end - values, place);
    const size_t name_end = b.find('\n', name_at);
    b.replace(name_at, name_end - name_at, "BARGE" + std::to_string(i));
    out += b;
  }
  return out + demo.substr(env);
}

// The bundled run parameters with 2**kPowerOf2 steps.
std::string run_parameters() {
  std::string text =
      read_text(fs::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge" / "ruvota.runpar");
  const std::string key = "power_of_2_fft = ";
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  const size_t end = text.find('\n', at);
  text.replace(at, end - at, key + std::to_string(kPowerOf2));
  return text;
}

std::string keplan_path() {
  const char* e = std::getenv("VORK_KEPLAN");
  return e && *e ? e : VORK_KEPLAN_PATH;
}

// A run of the time-domain program on n barges, prepared as item 4 prepares it.
class StepRun {
 public:
  explicit StepRun(int32_t n) : nbody_(n), block_(kWords), ipdms_(kArrayNumbers, 0) {}

  // The static program, items 1 to 3 and item 4's preparation; an empty text on success, else
  // what failed.
  std::string prepare() {
    const std::string sys = barge_system(nbody_);
    if (sys.empty()) return "sys-DEMO.dat has no body group to repeat";
    write_text(dir_ / "sys-DEMO.dat", sys);
    write_text(dir_ / "VORK_DEF.DAT", "\nDEMO\nA1\nwrite.cmd\n");
    write_text(dir_ / "write.cmd", "READ_SYS\nWRITE_INI\nSTA_EXIT\n");
    std::string cmd(1, '\'');
    cmd.append(keplan_path()).append("' < /dev/null > keplan.out 2>&1");
    if (std::system(cmd.c_str()) != 0 || !fs::exists(dir_ / "ini-DEMO-A1.qob"))
      return "the static program wrote no initial condition file (" + keplan_path() + "): " +
             tail(read_text(dir_ / "keplan.out"));
    const std::string runpar = run_parameters();
    if (runpar.empty()) return "ruvota.runpar has no power_of_2_fft";
    write_text(dir_ / "ruvota.runpar", runpar);
    write_text(dir_ / "VORK_DEF.DAT", "\nDEMO\nA1\n\nruvota.runpar\n");
    try {
      return items_1_to_4();
    } catch (...) {
      return "the run stopped: " + tail(read_text(dir_ / "prd-DEMO-A1.lis"));
    }
  }

  int32_t* ws() { return block_.data(); }
  const int32_t* ipdms() const { return ipdms_.data(); }
  int32_t bodies() const { return nbody_; }
  int32_t lpu() const { return run_.lpu; }
  int32_t steps() const { return istop_; }
  double dt() const { return dt_; }
  int32_t block_steps() const { return g_; }
  const int32_t* calc() { return a().ints(kCalcIntArray); }
  const float* real() { return a().reals(kSimRealArray); }
  WorkspaceArrays a() { return WorkspaceArrays{block_.data(), ipdms_.data()}; }

  // Block l's pregenerated series into the block buffer; false on failure.
  bool load_block(int32_t l) {
    const int32_t* c = calc();
    const CalcIntParams<const int32_t> cp(c);
    int32_t ierr = 0;
    TSFBUF(g_, l, a().ints(kChannelKindArray), a().ints(kStoredChannelArray), tsf_key_,
           a().ints(kTsfPointerArray), cp.stored_channels(), a().reals(kBlockBufferArray),
           nbody_, cp[kNresp], run_.lpu, ierr);
    return ierr >= 0;
  }
  // The work space as the preparation left it.
  // The work space as the preparation left it, and the run's velocity filters with it.
  void restore() {
    std::copy(saved_.begin(), saved_.end(), block_.data());
    lowpass_filter_bank() = saved_filters_;
  }
  const LowPassFilterBank& filters() const { return saved_filters_; }
  std::string print() {
    fio::flush(run_.lpu);
    return tail(read_text(dir_ / "prd-DEMO-A1.lis"));
  }

 private:
  static std::string tail(const std::string& s) {
    return s.size() > 1500 ? s.substr(s.size() - 1500) : s;
  }

  std::string items_1_to_4() {
    if (!start_program_run(run_, kRuvota) || run_.ierr != 0) return "the start-up failed";
    int32_t* iwa = block_.data();
    float* rwa = reinterpret_cast<float*>(iwa);
    // Item 1: the initial condition file and the run parameters.
    char ident[23];
    REAINI(run_.sysid.cs(), run_.iniid.cs(), iwa, ipdms_.data(), kWords, run_.name_mode, 0, 0,
           FStr(ident, 23), run_.ifile, run_.iresu, run_.ibatch, run_.term_out, run_.lpu,
           run_.ierr);
    if (run_.ierr != 0) return "reading the initial condition file failed: " + print();
    const WorkspaceArrays w = a();
    int32_t* key = w.ints(kKeyArray);
    if (!BatchFromDefaults()) return "the run parameters were not taken as an unattended run";
    ALLOCATE_RUNPAR(key[kNbdy - 1], run_.ierr);
    if (run_.ierr == 0)
      READRUNPAR2(run_.batch_text2.cs(), GET_INSTALL_PARAM(kInputFileParam), run_.lpu,
                  run_.ierr);
    if (run_.ierr != 0) return "reading the run parameters failed: " + print();
    if (key[kIcusta - 1] > 0) {
      INICM(iwa, rwa, ipdms_.data(), key, key[kIcusta - 1], run_.lpu, run_.ierr);
      if (run_.ierr < 0) return "the current failed: " + print();
    }
    run_.ierr = 0;
    // Item 2: the simulation parameters.
    DEFDYN(iwa, ipdms_.data(), key, run_.ifile, run_.iresu, run_.ibatch, run_.term_out,
           run_.lpu, run_.ierr);
    if (run_.ierr < 0) return "setting the simulation parameters failed: " + print();
    // Item 3: the initialisation, written to the pregenerated data file; the work space emptied.
    SIMINI(iwa, ipdms_.data(), tsf_key_, run_.sysid.cs(), run_.iniid.cs(), run_.name_mode,
           run_.ifile, run_.iresu, run_.ibatch, run_.term_out, run_.lpu, run_.ierr);
    if (run_.ierr < 0) return "the initialisation failed: " + print();
    run_.ierr = 0;
    WRIPRE(iwa, run_.lpu, run_.ierr);
    if (run_.ierr == 0) commit_initialisation_files(run_.lpu, run_.ierr);
    if (run_.ierr == 0)
      DMS_DELETE_ARRAYS(iwa, kKeyArray, -kLastSimulationArray, 0, 0, 0, 3000, run_.ierr);
    if (run_.ierr != 0) return "writing the pregenerated data file failed: " + print();
    std::fill(iwa, iwa + kWords, 0);
    NS_FREE_ALL();
    // Item 4's preparation, as ADM_TIMINT makes it.
    int32_t warning = 0;
    REA_INIPRE(iwa, kWords, ipdms_.data(), tsf_key_, run_.lpu, run_.ierr);
    if (run_.ierr != 0) return "restoring the run failed: " + print();
    INTPRP(iwa, ipdms_.data(), tsf_key_, run_.ifile, run_.iresu, run_.ibatch, 0, warning,
           run_.term_out, run_.lpu, run_.ierr);
    if (run_.ierr != 0) return "the run preparation failed: " + print();
    a().ints(kSimIntArray)[kAddedMassTransform - 1] = run_.ifile >= 5 ? 1 : 0;
    const CalcIntParams<const int32_t> c(calc());
    if (c[kIstart] != 1) return "the run does not start at step 1";
    istop_ = c[kIstop];
    g_ = c.block_steps();
    dt_ = real()[kDt - 1];
    if (KeyData<const int32_t>(a().ints(kKeyArray))[kHlaFlag] == 1)
      return "the run would join a federation";
    if (!load_block(1)) return "reading the first block failed: " + print();
    saved_.assign(block_.data(), block_.data() + kWords);
    saved_filters_ = lowpass_filter_bank();
    return {};
  }

  int32_t nbody_;
  // The working folder first: the runtime goes before it, with the files it holds open.
  testing::TempDir dir_;
  testing::ScopedRuntime rt_;
  WorkspaceBlock block_;
  std::vector<int32_t> ipdms_;
  std::vector<int32_t> saved_;
  LowPassFilterBank saved_filters_;
  ProgramRun run_;
  int32_t tsf_key_[kTsfKeyLength] = {};
  int32_t istop_ = 0, g_ = 1;
  double dt_ = 0.0;
};

// One run at a time: the module state of the time-domain run is the runtime's, so the barge's
// run goes before the ten barges' is made.
std::unique_ptr<StepRun> g_run;
std::string g_failure[2];

// The prepared run of n barges; none, with the benchmark failed, when it could not be made.
StepRun* run_of(benchmark::State& state, int32_t n) {
  const int32_t v = n == 1 ? 0 : 1;
  if (g_run && g_run->bodies() == n) return g_run.get();
  g_run.reset();
  if (g_failure[v].empty()) {
    g_run = std::make_unique<StepRun>(n);
    g_failure[v] = g_run->prepare();
    if (g_failure[v].empty()) return g_run.get();
    g_run.reset();
  }
  state.SkipWithError("the run could not be prepared");
  return nullptr;
}

// The steps of a run through its blocks: which block row a step is, the block reads between
// blocks and the work space put back after the window's last step, both outside the timing.
struct Stepper {
  StepRun& r;
  int32_t m = 0, k = 0, l = 1;
  // Each run of a benchmark starts from the prepared run.
  explicit Stepper(StepRun& run) : r(run) { r.restore(); }
  // Advances to the next step; false when a block could not be read.
  bool next(benchmark::State& state) {
    if (m == std::min(r.steps(), kWindowSteps)) {
      state.PauseTiming();
      r.restore();
      m = 0, k = 0, l = 1;
      const bool ok = r.load_block(1);
      state.ResumeTiming();
      if (!ok) return false;
    } else if (k == r.block_steps()) {
      state.PauseTiming();
      const bool ok = r.load_block(++l);
      k = 0;
      state.ResumeTiming();
      if (!ok) return false;
    }
    ++m, ++k;
    return true;
  }
};

double g_allocations_per_step[2] = {-1, -1};

// One step m (block row k) of the time loop as the program makes it; ierr < 0 on failure.
int32_t program_step(StepRun& r, int32_t m, int32_t k) {
  int32_t* iw = r.ws();
  const int32_t* ipdms = r.ipdms();
  const int32_t* calc = r.calc();
  const CalcIntParams<const int32_t> c(calc);
  static const TestPrintTable tp;
  const int32_t lpu = r.lpu();
  const double dt = r.dt();
  int32_t ierr = 0;
  if (m > 1) VORK_HLA_UPDATES(m, dt, iw, ipdms, k, 1, lpu, ierr);
  const double t = (m - 1) * dt;
  VORK_PRE_STEP(m, c[kNextra], k, r.block_steps(), dt, t, m == 1, iw, ipdms, lpu, ierr);
  if (ierr >= 0)
    STEP(iw, ipdms, k, m, calc, r.real(), r.bodies(), r.a().ints(kMotmod), tp, lpu, ierr);
  if (ierr >= 0) VORK_HLA_UPDATES(m, dt, iw, ipdms, k, 2, lpu, ierr);
  return ierr;
}

// Ours: one step of the time loop.
void step_benchmark(benchmark::State& state, int32_t n) {
  StepRun* r = run_of(state, n);
  if (r == nullptr) return;
  Stepper s{*r};
  long long allocations = 0, steps = 0;
  for (auto _ : state) {
    if (!s.next(state)) {
      state.SkipWithError("a block of the time series file could not be read");
      break;
    }
    const long long before = g_allocations.load(std::memory_order_relaxed);
    const int32_t ierr = program_step(*r, s.m, s.k);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    ++steps;
    if (ierr < 0) {
      std::fprintf(stderr, "step %d failed:\n%s\n", s.m, r->print().c_str());
      state.SkipWithError("a step failed");
      break;
    }
  }
  if (steps > 0) g_allocations_per_step[n == 1 ? 0 : 1] = double(allocations) / steps;
  state.counters["allocations/step"] = steps > 0 ? double(allocations) / steps : 0.0;
}

// ---- Theirs: the same physics, written plainly ------------------------------------------------
//
// The bare loop reads the run's data once (mass, added mass, stiffness, damping, retardation
// kernels, the wind and current coefficient tables, the line characteristics, where each
// pregenerated channel lies in the block) and then evaluates the barge's equations itself:
// no force routine, solver or integrator of the program is called in its step. It covers what
// the demo barge's run uses and says what it meets beyond that.

// 3 x 3 matrices down their columns: element (i, j) at i + 3 j.
void rotation_of(const double* a, double* r) {
  const double cf = std::cos(a[0]), sf = std::sin(a[0]);
  const double ct = std::cos(a[1]), st = std::sin(a[1]);
  const double cp = std::cos(a[2]), sp = std::sin(a[2]);
  r[0] = cp * ct, r[1] = sp * ct, r[2] = -st;
  r[3] = cp * st * sf - sp * cf, r[4] = sp * st * sf + cp * cf, r[5] = ct * sf;
  r[6] = cp * st * cf + sp * sf, r[7] = sp * st * cf - cp * sf, r[8] = ct * cf;
}
void times(const double* r, const double* v, double* out) {  // R v
  for (int i = 0; i < 3; ++i) out[i] = r[i] * v[0] + r[i + 3] * v[1] + r[i + 6] * v[2];
}
void times_t(const double* r, const double* v, double* out) {  // R^T v
  for (int i = 0; i < 3; ++i) out[i] = r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2];
}
void times6_t(const double* r, double* v) {
  double t[6];
  times_t(r, v, t);
  times_t(r, v + 3, t + 3);
  std::copy(t, t + 6, v);
}
void cross(const double* a, const double* b, double* c) {
  const double c0 = a[1] * b[2] - a[2] * b[1], c1 = a[2] * b[0] - a[0] * b[2],
               c2 = a[0] * b[1] - a[1] * b[0];
  c[0] = c0, c[1] = c1, c[2] = c2;
}
double wrap_pi(double x) {
  const double r = x - std::trunc(x / (2 * kPiD)) * (2 * kPiD);
  return r - std::trunc(r / kPiD) * (2 * kPiD);
}
float wrap_pi_f(float x) {
  const float r = x - std::trunc(x / kTwoPi) * kTwoPi;
  return r - std::trunc(r / kPi) * kTwoPi;
}
float atan2_or_0(float y, float x) { return y == 0.0f && x == 0.0f ? 0.0f : std::atan2(y, x); }

// Linear interpolation in an ascending table, extrapolated beyond both ends.
float interpolate(const float* x, const float* y, int32_t n, float p) {
  if (n == 1) return y[0];
  if (p < x[0]) return y[0] - (x[0] - p) / (x[1] - x[0]) * (y[1] - y[0]);
  if (p >= x[n - 1])
    return y[n - 1] - (x[n - 1] - p) / (x[n - 2] - x[n - 1]) * (y[n - 2] - y[n - 1]);
  int32_t k = 1;
  while (k < n - 1 && x[k] <= p) ++k;
  return y[k - 1] + (p - x[k - 1]) / (x[k] - x[k - 1]) * (y[k] - y[k - 1]);
}
// The interval i (1 .. n - 1) of an ascending table that holds p, the end ones beyond it.
int32_t interval(const float* x, int32_t n, float p) {
  int32_t lo = 0, hi = n + 1;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (p < x[mid - 1]) hi = mid; else lo = mid;
  }
  return std::clamp(lo, 1, std::max(n - 1, 1));
}
// Bilinear in a table of nx distances by nz levels (down the distances first).
float bilinear(const float* xs, const float* zs, const float* t, int32_t nx, int32_t nz, float x,
               float z) {
  const auto along = [&](const float* col) {
    const int32_t i = interval(xs, nx, x);
    const float s = (col[i] - col[i - 1]) / (xs[i] - xs[i - 1]);
    return col[i - 1] + s * (x - xs[i - 1]);
  };
  const int32_t j = nz == 1 ? 1 : interval(zs, nz, z);
  const float v0 = along(t + int64_t{nx} * (j - 1));
  if (nz == 1) return v0;
  const float v1 = along(t + int64_t{nx} * j);
  return v0 + (v1 - v0) / (zs[j] - zs[j - 1]) * (z - zs[j - 1]);
}

// A direction table of n directions [rad] and six coefficient columns after it.
struct DragTable {
  int32_t n = 0;
  std::vector<float> t;  // directions, then the columns
  bool relative = false;
  // The six coefficients times the speed (squared for quadratic drag) of a flow from `dir`
  // relative to the heading; false when the direction lies outside the table.
  bool force(float dir, float speed, bool quadratic, float* out) const {
    const float first = t[0], last = t[n - 1], eps = kDragDirectionTolerance;
    if (dir + eps < first) dir += kTwoPi;
    if (dir - eps > last) dir -= kTwoPi;
    if (!(dir >= first - eps && dir <= last + eps) && first < 0.0f) dir -= kTwoPi;
    if (!(dir >= first - eps && dir <= last + eps)) return false;
    const float v = quadratic ? speed * speed : speed;
    for (int32_t j = 0; j < 6; ++j) out[j] = v * interpolate(t.data(), &t[n * (j + 1)], n, dir);
    return true;
  }
};
// The direction [rad, 0 .. 2 pi) of a flow relative to the heading psi.
float relative_direction(float u, float v, float psi) {
  float d = std::fmod(atan2_or_0(v, u) - psi, kTwoPi);
  return d < 0.0f ? d + kTwoPi : d;
}

// A mooring line by its characteristic: tension and fairlead angle over horizontal distance and
// level.
struct BareLine {
  double fairlead[3];
  double anchor[3];
  int32_t nx = 0, nz = 0;
  std::vector<float> xs, zs, tension, angle;
};

// A second-order low-pass filter of one velocity: the inputs and outputs of the last two time
// levels (the first evaluation at each level makes its history), the latest output.
struct BareFilter {
  double x1 = 0, x2 = 0, y0 = 0, y1 = 0, y2 = 0, p[4] = {}, last = 0;
};

struct BareKernel {
  int32_t i, j;
  std::vector<float> k;  // K_0 .. K_(L-1)
  float past = 0.0f;     // the history's part, once per step
};

// One body of the bare loop: its data and its own states (the retardation history).
struct BareBody {
  double structural[36];
  float added[36];  // by columns
  int32_t added_kind = 0;
  float stiffness_ref[6], stiffness[36];
  bool has_stiffness = false, has_damping = false;
  float damping[36];
  // Retardation: the history of the heading-frame (or reference-frame) velocities.
  bool retardation = false, reference_frame = false;
  std::vector<BareKernel> kernels;
  std::vector<float> history, start_history;
  int32_t nh = 0, ring = 1, start_ring = 1;
  // The first-order wave force by heading: the block columns of each heading's six components.
  int32_t wave_sel = 0, wave_source = 0;
  std::vector<float> wave_heads;
  std::vector<int64_t> wave_columns;  // 6 per heading (or 6 for a direct channel), -1 none
  // Wind: the pregenerated velocity along the mean direction, the coefficients.
  bool wind = false, wind_relative = false;
  int64_t wind_columns[2] = {-1, -1};
  float wind_cos = 1, wind_sin = 0;
  DragTable wind_table;
  // Current drag.
  bool current = false;
  DragTable linear_current, quad_current;
  bool has_linear_current = false, has_quad_current = false;
  // Drift: a pregenerated channel of six components, the active ones flagged.
  int32_t drift_sel = 0;
  bool drift_in_reference = false;
  // Directly (the active components flagged) or between the tabulated headings.
  std::vector<float> drift_heads;
  std::vector<int64_t> drift_columns;
  int32_t drift_flags[6] = {};
  std::vector<BareLine> lines;
  // The kinematic forces of the rigid body and of its added mass in the relative flow.
  bool kinematic = false, surface_current = false;
  BareFilter filters[6];
  float yaw_static = 0;
  double gravity[6] = {};  // weight and moment, body axes, of an untilted body (none: 0)
  bool weight = false;
  double mass_g = 0, cog[3] = {};
};

class Bare {
 public:
  // The bare loop of the prepared run; why() is empty when it covers the run.
  explicit Bare(StepRun& r) : r_(r), n_(r.bodies()) {
    const WorkspaceArrays a = r.a();
    const force_sum::SystemArrays s{r.ws(), r.ipdms()};
    const auto key = s.key();
    const int32_t* calc = r.calc();
    width_ = calc[kNresp - 1];
    rows_ = calc[kBlockSteps - 1];
    ramp_steps_ = calc[kNtcl - 1];
    nsub_ = std::max(calc[kNextra - 1], 1);
    intmet_ = calc[kIntmet - 1];
    buffer_ = a.reals(kBlockBufferArray);
    const int32_t* kinds = a.ints(kChannelKindArray);
    const int32_t* methods = a.ints(kMethodArray);
    const int32_t* dirs = a.ints(kStoredChannelArray);
    const int32_t* codes = a.ints(kChannelCodeArray);
    // The buffer offset of component `code` of response kind `kind` of body b, -1 if not kept.
    const auto column = [&](int32_t b, int32_t kind, int32_t code) -> int64_t {
      const int32_t* pair = dirs + 2 * (int64_t{width_} * (b - 1) + kind - 1);
      for (int32_t j = 0; j < pair[0]; ++j)
        if (codes[pair[1] + j - 1] == code) return int64_t{pair[1] + j - 1} * rows_;
      return -1;
    };
    if (key[kNhcpl] > 0) fail("hydrodynamic coupling");
    if (!(intmet_ == kRungeKuttaMethod || intmet_ == kEulerMethod)) fail("the integrator");
    const int32_t iwista = key[kIwista];
    float wind_beta = 0.0f;
    if (iwista > 0) {
      if (a.ints(kIwinpa)[kWindConditionWords * (iwista - 1) + kWindType - 1] >= kWindFieldType)
        fail("a wind field");
      wind_beta = a.reals(kRwinpa)[int64_t{key[kWindRecordReals]} * (iwista - 1)];
    }
    bodies_.resize(n_);
    for (int32_t b = 1; b <= n_; ++b) {
      BareBody& d = bodies_[b - 1];
      const auto body = s.body(b);
      const auto status = s.status(b);
      const auto sel = [&](int32_t k) { return kinds[int64_t{width_} * (b - 1) + k - 1]; };
      const auto method = [&](int32_t k) {
        return methods + 2 * (int64_t{width_} * (b - 1) + k - 1);
      };
      // The headings of the body's list `list` and the columns of kind's six components at each.
      const auto by_headings = [&](int32_t list, int32_t kind, std::vector<float>& heads,
                                   std::vector<int64_t>& columns) {
        const HeadingWindowCounts<const int32_t> counts(a.ints(kHeadingWindowCountArray));
        const HeadingWindowList<const float> lists(a.reals(kHeadingWindowListArray),
                                                   key[kMaxWaveDirections]);
        const float* h = lists.list(list, b);
        heads.assign(h, h + counts.count(list, b));
        for (int32_t k = 1; k <= counts.count(list, b); ++k)
          for (int32_t c = 1; c <= 6; ++c)
            columns.push_back(column(b, kind, kHeadingComponentStride * k + c));
      };
      const float* model = a.reals(kMassModelArray) + int64_t{kMassModelWords} * (b - 1);
      for (int32_t c = 0; c < 6; ++c)
        for (int32_t i = 0; i < 6; ++i)
          d.structural[i + 6 * c] = model[kStructuralMassWord - 1 + mass_block_word(i, c)];
      d.added_kind = body[kAddedMassKind];
      if (d.added_kind > 0) {
        const float* m = s.table(kAmas, body[kAddedMassStart]);
        std::copy(m, m + 36, d.added);
      }
      d.yaw_static = s.reals(kPosini)[kBodyLocationWords * (b - 1) + 5];
      if (body[kGravityFlag] > 0) {
        d.weight = true;
        d.mass_g = double{s.reals(kRmas)[kBodyMassWords * (b - 1)]} * s.constants()[0];
        const float* g = s.reals(kCog) + kBodyGravityCentreWords * (b - 1);
        for (int32_t i = 0; i < 3; ++i) d.cog[i] = g[i];
      }
      if (status[kTimeMassStatus] > 0 && body[kTimeMassCountOfBody] > 0) fail("tanks");
      if (sel(kRetardationResponse) == kSelected) {
        d.retardation = true;
        d.reference_frame = method(kRetardationResponse)[1] == 1;
        const int32_t* ring = a.ints(kVelocityRingArray) + kRingEntryWords * (b - 1);
        d.nh = body.word(kVelocityHistoryLengthWord);
        const float* hist = a.reals(kVelocityHistoryArray) + (ring[0] - 1);
        d.start_history.assign(hist, hist + 6 * int64_t{d.nh});
        d.start_ring = ring[1];
        const int32_t* desc = a.ints(kKernelTableArray) + (body[kRetardationIndexStart] - 1);
        const float* values =
            a.reals(kKernelValueArray) + (body.word(kResampledKernelStartWord) - 1);
        for (int32_t k = 0; k < body[kRetardationElements]; ++k) {
          const int32_t* e = desc + kKernelDescriptorWords * k;
          const float* kv = values + (e[3] - 1);
          d.kernels.push_back({e[0] - 1, e[1] - 1, std::vector<float>(kv, kv + e[2])});
        }
      }
      if (sel(kStiffnessResponse) == kSelected) {
        d.has_stiffness = true;
        const float* t = s.table(kStif, body[kStiffnessStart]);
        std::copy(t + kStiffnessReference - 1, t + kStiffnessReference + 5, d.stiffness_ref);
        std::copy(t + kStiffnessMatrix - 1, t + kStiffnessMatrix + 35, d.stiffness);
      }
      if (sel(kLinearDampingResponse) == kSelected) {
        d.has_damping = true;
        const float* t = s.table(kDmpl, body[kLinearDampingStart]);
        std::copy(t, t + 36, d.damping);
      }
      if (sel(kQuadDampingResponse) == kSelected) fail("quadratic damping");
      if (sel(kDistributedResponse) == kSelected && body[kDistElementCount] > 0)
        fail("slender elements");
      if (sel(kQtfResponse) >= 1) fail("the QTF force");
      d.wave_sel = sel(kFirstOrderWaveResponse);
      if (d.wave_sel >= 1) {
        d.wave_source = method(kFirstOrderWaveResponse)[1];
        if (d.wave_source == 1) {
          for (int32_t c = 1; c <= 6; ++c)
            d.wave_columns.push_back(column(b, kFirstOrderWaveResponse, c));
        } else {
          by_headings(1, kFirstOrderWaveResponse, d.wave_heads, d.wave_columns);
        }
      }
      if (sel(kWindResponse) >= kSelected && body[kWindDirs] > 0) {
        if (body[kTurbineStart] > 0) fail("a rotor");
        if (method(kWindResponse)[0] == kWindPowerLaw) fail("a steady wind profile");
        d.wind = true;
        d.wind_relative = method(kWindResponse)[0] == kWindRelative;
        if (method(kWindResponse)[1] != kDragLinear) fail("spline wind coefficients");
        d.wind_columns[0] = column(b, kWindVelocityKind, 1);
        d.wind_columns[1] = column(b, kWindVelocityKind, 2);
        d.wind_cos = std::cos(wind_beta), d.wind_sin = std::sin(wind_beta);
        const float* t = s.table(kWico, body[kWindStart]) + kWindTableRows;
        d.wind_table.n = body[kWindDirs];
        d.wind_table.t.assign(t, t + 7 * int64_t{d.wind_table.n});
      }
      if (sel(kLinearCurrentResponse) == kSelected || sel(kQuadCurrentResponse) == kSelected) {
        const int32_t n1 = body[kLinCurrentDirs], n2 = body[kQuadCurrentDirs];
        d.current = n1 > 0 || n2 > 0;
        if (n1 > 0) {
          d.has_linear_current = true;
          const float* t = s.table(kC1co, body[kLinCurrentStart]);
          d.linear_current = {n1, std::vector<float>(t, t + 7 * int64_t{n1}),
                              method(kLinearCurrentResponse)[0] == kCurrentRelative};
          if (method(kLinearCurrentResponse)[1] != kDragLinear) fail("spline current coefficients");
        }
        if (n2 > 0) {
          d.has_quad_current = true;
          const float* t = s.table(kC2co, body[kQuadCurrentStart]);
          if (t[0] > kStripModelOff) fail("the cross-flow current model");
          d.quad_current = {n2, std::vector<float>(t + 3, t + 3 + 7 * int64_t{n2}),
                            method(kQuadCurrentResponse)[0] == kCurrentRelative};
          if (method(kQuadCurrentResponse)[1] != kDragLinear) fail("spline current coefficients");
        }
      }
      d.drift_sel = sel(kDriftResponse);
      if (d.drift_sel >= 1) {
        const int32_t m1 = method(kDriftResponse)[0], m2 = method(kDriftResponse)[1];
        if (m1 == kDriftInTimeDomain || (m2 != 1 && m2 < kDriftByHeading))
          fail("a drift force other than its channel");
        if (column(b, kDriftForceKind, kSecondPartOffset + kHeadingComponentStride + 1) >= 0)
          fail("a swell drift force");
        d.drift_in_reference = d.drift_sel != 2 && m1 == 2 && m2 == 1;
        if (m2 >= kDriftByHeading) {
          by_headings(3, kDriftForceKind, d.drift_heads, d.drift_columns);
        } else {
          for (int32_t c = 1; c <= 6; ++c) d.drift_columns.push_back(column(b, kDriftForceKind, c));
          for (int32_t c = 0; c < 6; ++c) d.drift_flags[c] = status.data()[27 + c];
        }
      }
      if (sel(kDriftDampingResponse) >= 1) fail("drift damping");
      if (body[kAttachedCouplings] > 0) fail("couplings");
      if (sel(kSpecifiedResponse) == kSelected && body[kSpecForceCount] > 0) fail("given forces");
      if (sel(kExternalResponse) >= kSelected && body[kExtForceCount] > 0) fail("external forces");
      if (body[kThrusterCount] > 0 || body[kLiftingSurfacesOfBody] > 0) fail("thrusters");
      if (sel(kSmallBodyResponse) == kSelected && status[kSmallBodyStatus] > 0)
        fail("a small body");
      if (status.word(kGeneralLineStatusWord) == 1) fail("general lines");
      for (int32_t k = 0; k < body[kPositioningElements]; ++k) {
        const int32_t* ki = s.ints(kKelm) + (body.word(key.section_a_start() + k) - 1);
        const float* kr = s.reals(kRelm) + (body.word(key.section_b_start() + k) - 1);
        if (ki[kLineType - 1] < 3 || ki[kLineType - 1] > 6 || ki[kLineType - 1] == 5 ||
            ki[kLineFailureMode - 1] == 1) {
          fail("positioning elements other than lines by their table");
          continue;
        }
        BareLine l;
        for (int32_t i = 0; i < 3; ++i) l.fairlead[i] = kr[kLineFairlead - 1 + i];
        l.anchor[0] = kr[kLineAnchor - 1], l.anchor[1] = kr[kLineAnchor];
        l.anchor[2] = kr[kLineAnchorDepth - 1];
        l.nx = ki[kLineHorizontalPoints - 1], l.nz = ki[kLineVerticalPoints - 1];
        const float* xs = kr + kLineAnchorDepth;
        const int64_t nn = int64_t{l.nx} * l.nz;
        l.xs.assign(xs, xs + l.nx);
        l.zs.assign(xs + l.nx, xs + l.nx + l.nz);
        const float* t = xs + l.nx + l.nz;
        l.tension.assign(t, t + nn);
        l.angle.assign(t + 2 * nn, t + 3 * nn);
        d.lines.push_back(std::move(l));
      }
      d.kinematic = a.ints(kMotmod)[b - 1] == force_sum::kKinematicCode;
      d.surface_current = status[kQuadCurrentStatus] > 0;
    }
    // The filter's second option leaves out the linear velocities from the added mass's terms.
    zero_linear_ = r.filters().mode == kLowpassZeroLinear;
    if (nsub_ > 1) fail("sub-steps");
    // The current is steady and uniform in plan: its profile is read once, at its two levels.
    icur_ = key[kIcusta];
    if (icur_ > 0) {
      float w = 0.0f;
      int32_t st = 0;
      GET_CURRENT(0.0f, 0.0f, 0.0f, 0.0f, cu_[0], cv_[0], w, st);
      GET_CURRENT(0.0f, 0.0f, -1.0f, 0.0f, cu_[1], cv_[1], w, st);
      float u2 = 0, v2 = 0, u3 = 0, v3 = 0, u4 = 0, v4 = 0;
      GET_CURRENT(500.0f, -300.0f, 0.0f, 1000.0f, u2, v2, w, st);
      if (st < 0 || u2 != cu_[0] || v2 != cv_[0]) fail("a current that changes in time or plan");
      // The levels the barges reach lie in the profile's top layer, where it is linear.
      GET_CURRENT(0.0f, 0.0f, -10.0f, 0.0f, u3, v3, w, st);
      current_at(-10.0f, u4, v4);
      if (st < 0 || std::fabs(u3 - u4) > 1e-5f || std::fabs(v3 - v4) > 1e-5f)
        fail("a current profile that is not linear near the surface");
    }
    x_.resize(12 * size_t(n_));
    x0_.resize(x_.size());
    acc_.resize(6 * size_t(n_));
    kinds_.assign(6 * kMinForceKinds * size_t(n_), 0.0);
    reset();
  }
  const std::string& why() const { return why_; }

  // The run's state as the preparation left it.
  void reset() {
    const double* st = r_.a().doubles(kStateArray);
    x_.assign(st, st + 12 * size_t(n_));
    for (BareBody& d : bodies_) d.history = d.start_history, d.ring = d.start_ring;
    const LowPassFilterBank& f = r_.filters();
    for (int32_t b = 0; b < n_ && b < f.sets; ++b)
      for (int32_t k = 0; k < 6; ++k) {
        const size_t i = size_t(b) * kFilterChannels + k;
        BareFilter& q = bodies_[b].filters[k];
        q.y0 = f.y[3 * i], q.x1 = f.x[3 * i + 1], q.x2 = f.x[3 * i + 2];
        q.y1 = f.y[3 * i + 1], q.y2 = f.y[3 * i + 2];
        std::copy(&f.prior[4 * i], &f.prior[4 * i] + 4, q.p);
        q.last = f.time[i];
      }
  }
  const double* state() const { return x_.data(); }
  void set_state(const double* s) { std::copy(s, s + x_.size(), x_.begin()); }
  // The force of kind slot k of body b (from 1) at the last evaluation.
  const double* kind(int32_t b, int32_t k) const {
    return &kinds_[6 * (size_t(kMinForceKinds) * (b - 1) + k - 1)];
  }

  // One step m at block row k; false when a body left its tables.
  bool step(int32_t m, int32_t k) {
    const double dt = r_.dt(), h = dt / nsub_;
    for (int32_t i = 1; i <= nsub_; ++i) {
      const double t0 = (m - 1) * dt + (i - 1) * h;
      const double t1 = i == nsub_ ? m * dt : t0 + h;
      const float fact = ramp(m, i, dt, h);
      if (!accelerations(t0, k, i, 0, h, fact, acc_.data())) return false;
      if (intmet_ == kEulerMethod) {
        for (int32_t b = 0; b < n_; ++b)
          for (int32_t j = 0; j < 6; ++j) {
            double* s = &x_[12 * b];
            s[6 + j] += h * acc_[6 * b + j];
            s[j] += h * s[6 + j];
          }
        wrap();
        continue;
      }
      // The modified Runge-Kutta step: a predictor to the sub-step's end, then the corrector.
      for (int32_t b = 0; b < n_; ++b)
        for (int32_t j = 0; j < 6; ++j) {
          double* s = &x_[12 * b];
          double* d = &x0_[12 * b];
          const double a0 = acc_[6 * b + j];
          d[6 + j] = h * a0;
          d[j] = h * s[6 + j] + h * h / 4 * a0;
          s[6 + j] += d[6 + j];
          s[j] += d[j];
        }
      wrap();
      if (!accelerations(t1, k, i, 1, h, fact, acc_.data())) return false;
      for (int32_t b = 0; b < n_; ++b)
        for (int32_t j = 0; j < 6; ++j) {
          double* s = &x_[12 * b];
          const double* d = &x0_[12 * b];
          const double a1 = acc_[6 * b + j], v_star = s[6 + j];
          s[6 + j] = v_star + 0.5 * (h * a1 - d[6 + j]);
          s[j] += 0.5 * (h * (v_star - 7.0 / 12.0 * d[6 + j]) + h * h / 3 * a1 - d[j]);
        }
      wrap();
    }
    return true;
  }

 private:
  void fail(const char* what) {
    if (why_.empty()) why_ = std::string("the bare loop does not model ") + what;
  }
  void wrap() {
    for (int32_t b = 0; b < n_; ++b) {
      x_[12 * b + 3] = wrap_pi(x_[12 * b + 3]);
      x_[12 * b + 5] = wrap_pi(x_[12 * b + 5]);
    }
  }
  // The start-up ramp of the wave forces, x^3 (6 x^2 - 15 x + 10) over the first steps.
  float ramp(int32_t m, int32_t i, double dt, double h) const {
    if (m > ramp_steps_) return 1.0f;
    const float tr = static_cast<float>(ramp_steps_ * dt);
    const float t = static_cast<float>((m - 1) * dt + (i - 1) * h);
    if (t <= 0.0f) return 0.0f;
    if (t >= tr) return 1.0f;
    const float x = t / tr;
    return std::clamp(x * x * x * (6.0f * x * x - 15.0f * x + 10.0f), 0.0f, 1.0f);
  }
  // Velocity k of body b through its filter at time t.
  double filtered(int32_t b, int32_t k, double t, double x) {
    const LowPassFilterBank& f = r_.filters();
    if (!f.on || b >= f.sets) return x;
    BareFilter& q = bodies_[b].filters[k];
    if (!(t >= q.last)) return q.y0;
    const bool level = t > q.last;
    if (level) q.p[0] = q.x1, q.p[1] = q.x2, q.p[2] = q.y1, q.p[3] = q.y2;
    const double y = f.b0 * x + f.b1 * q.p[0] + f.b2 * q.p[1] - f.a1 * q.p[2] - f.a2 * q.p[3];
    q.y0 = y;
    if (level) q.x2 = q.x1, q.x1 = x, q.y2 = q.y1, q.y1 = y, q.last = t;
    return y;
  }
  float cell(int64_t column, int32_t row) const {
    return column < 0 ? 0.0f : buffer_[column + row - 1];
  }
  // The surface current (z = 0) or the one at level z of the linear profile.
  void current_at(float z, float& u, float& v) const {
    u = cu_[0] + (cu_[0] - cu_[1]) * z;
    v = cv_[0] + (cv_[0] - cv_[1]) * z;
  }

  // Body b's accelerations (translations global, Euler-angle accelerations) at time t.
  bool accelerations(double t, int32_t row, int32_t isub, int32_t iter, double h, float fact,
                     double* acc) {
    for (int32_t b = 0; b < n_; ++b) {
      double f[6], m[36];
      if (!body_force(b, t, row, isub, iter, h, fact, f, m)) return false;
      // (M + A) a = F by Gauss elimination with partial pivoting.
      for (int32_t c = 0; c < 6; ++c) {
        int32_t p = c;
        for (int32_t i = c + 1; i < 6; ++i)
          if (std::fabs(m[i + 6 * c]) > std::fabs(m[p + 6 * c])) p = i;
        if (p != c) {
          for (int32_t j = 0; j < 6; ++j) std::swap(m[c + 6 * j], m[p + 6 * j]);
          std::swap(f[c], f[p]);
        }
        for (int32_t i = c + 1; i < 6; ++i) {
          const double q = m[i + 6 * c] / m[c + 6 * c];
          for (int32_t j = c; j < 6; ++j) m[i + 6 * j] -= q * m[c + 6 * j];
          f[i] -= q * f[c];
        }
      }
      for (int32_t c = 5; c >= 0; --c) {
        double s = f[c];
        for (int32_t j = c + 1; j < 6; ++j) s -= m[c + 6 * j] * f[j];
        f[c] = s / m[c + 6 * c];
      }
      const double* s = &x_[12 * b];
      double g[9];
      rotation_of(s + 3, g);
      times(g, f, acc + 6 * b);
      // The body's angular acceleration as the angles' second derivatives.
      const double sphi = std::sin(s[3]), cphi = std::cos(s[3]);
      const double c = std::cos(s[4]), tt = std::sin(s[4]) / c;
      const double* w = w_;
      const double qd = f[4], rd = f[5];
      const double ww = w[1] * sphi + w[2] * cphi;
      const double common = s[9] * (w[1] * cphi - w[2] * sphi) + qd * sphi + rd * cphi;
      acc[6 * b + 3] = f[3] + ww * s[10] / (c * c) + tt * common;
      acc[6 * b + 4] = qd * cphi - ww * s[9] - rd * sphi;
      acc[6 * b + 5] = (ww * tt * s[10] + common) / c;
    }
    return true;
  }

  void keep(int32_t b, int32_t k, const double* f) {
    std::copy(f, f + 6, &kinds_[6 * (size_t(kMinForceKinds) * b + k - 1)]);
  }
  void keep(int32_t b, int32_t k, const float* f) {
    std::copy(f, f + 6, &kinds_[6 * (size_t(kMinForceKinds) * b + k - 1)]);
  }

  // The sum of the forces on body b in body axes, and its mass with the added mass.
  bool body_force(int32_t bi, double t, int32_t row, int32_t isub, int32_t iter, double h,
                  float fact, double* total, double* mass) {
    BareBody& d = bodies_[bi];
    const double* s = &x_[12 * bi];
    const float psi = static_cast<float>(s[5]);
    // The rotation, the body-axis velocities, the heading frames.
    double g[9], g1[9], g2[9], v[6];
    rotation_of(s + 3, g);
    const double turned[3] = {s[3], s[4], s[5] - d.yaw_static}, level[3] = {s[3], s[4], 0.0};
    rotation_of(turned, g1);
    rotation_of(level, g2);
    times_t(g, s + 6, v);
    {
      const double sphi = std::sin(s[3]), cphi = std::cos(s[3]);
      const double sth = std::sin(s[4]), cth = std::cos(s[4]);
      v[3] = s[9] - s[11] * sth;
      v[4] = s[10] * cphi + s[11] * sphi * cth;
      v[5] = s[11] * cphi * cth - s[10] * sphi;
    }
    std::copy(v + 3, v + 6, w_);
    float vh[6];
    for (int32_t o = 0; o < 6; o += 3)
      for (int32_t i = 0; i < 3; ++i)
        vh[o + i] = static_cast<float>(g2[i] * v[o] + g2[3 + i] * v[o + 1] + g2[6 + i] * v[o + 2]);
    for (int32_t i = 0; i < 6; ++i) total[i] = 0.0;
    const auto add = [&](const double* f) {
      for (int32_t i = 0; i < 6; ++i) total[i] += f[i];
    };
    double f[6];

    // Mass and added mass; the added mass of the heading frame turned with roll and pitch.
    double added[36] = {};
    if (d.added_kind > 0) {
      for (int32_t i = 0; i < 36; ++i) added[i] = d.added[i];
      if (d.added_kind == 2) {
        // R2^T A R2 in every 3 x 3 block of the symmetric matrix, rounded as the mass model
        // keeps it.
        double sym[36];
        for (int32_t j = 0; j < 6; ++j)
          for (int32_t i = 0; i <= j; ++i) sym[i + 6 * j] = sym[j + 6 * i] = added[i + 6 * j];
        double out[36];
        for (int32_t bj = 0; bj < 2; ++bj)
          for (int32_t bi2 = 0; bi2 < 2; ++bi2)
            for (int32_t j = 0; j < 3; ++j)
              for (int32_t i = 0; i < 3; ++i) {
                double sum = 0.0;
                for (int32_t k = 0; k < 3; ++k)
                  for (int32_t l = 0; l < 3; ++l)
                    sum += g2[k + 3 * i] * sym[(3 * bi2 + k) + 6 * (3 * bj + l)] * g2[l + 3 * j];
                out[(3 * bi2 + i) + 6 * (3 * bj + j)] = sum;
              }
        for (int32_t j = 0; j < 6; ++j)
          for (int32_t i = 0; i < 6; ++i)
            added[i + 6 * j] = static_cast<float>(i <= j ? out[i + 6 * j] : out[j + 6 * i]);
      }
    }
    for (int32_t i = 0; i < 36; ++i) mass[i] = d.structural[i] + added[i];

    if (d.weight) {
      double w[3] = {0.0, 0.0, -d.mass_g}, wb[3];
      times_t(g, w, wb);
      f[0] = wb[0], f[1] = wb[1], f[2] = wb[2];
      cross(d.cog, wb, f + 3);
      keep(bi, kGravitySlot, f);
      add(f);
    }

    if (d.retardation) {
      const bool commit = iter == 0 && isub == 1;
      float u[6];
      if (d.reference_frame) {
        double vr[3];
        times(g1, v, vr);
        for (int32_t i = 0; i < 3; ++i) u[i] = static_cast<float>(vr[i]), u[3 + i] = static_cast<float>(v[3 + i]);
      } else {
        std::copy(vh, vh + 6, u);
      }
      if (commit) {
        if (--d.ring < 1) d.ring = d.nh;
        for (int32_t c = 0; c < 6; ++c) d.history[size_t(c) * d.nh + d.ring - 1] = u[c];
      }
      double sum[6] = {};
      for (BareKernel& k : d.kernels) {
        const int32_t len = static_cast<int32_t>(k.k.size());
        if (commit) {
          // The past velocities, newest first after this step's.
          const float* col = &d.history[size_t(k.j) * d.nh];
          float p = 0.0f;
          int32_t row = d.ring == d.nh ? 0 : d.ring;
          for (int32_t m = 1; m < len; ++m) {
            p += k.k[m] * col[row];
            if (++row == d.nh) row = 0;
          }
          k.past = p;
        }
        sum[k.i] += (static_cast<double>(k.k[0]) * u[k.j] + k.past) * h * nsub_;
      }
      for (double& x : sum) x = -x;
      times6_t(d.reference_frame ? g1 : g2, sum);
      float single[6];
      for (int32_t i = 0; i < 6; ++i) single[i] = static_cast<float>(sum[i]), f[i] = single[i];
      keep(bi, kRetardationSlot, single);
      add(f);
    }

    if (d.has_stiffness) {
      float e[6];
      for (int32_t i = 0; i < 6; ++i) e[i] = static_cast<float>(s[i]) - d.stiffness_ref[i];
      for (int32_t i = 3; i < 6; ++i) {
        if (e[i] < -kPi) e[i] += kTwoPi;
        if (e[i] >= kPi) e[i] -= kTwoPi;
      }
      const float c = std::cos(psi), sn = std::sin(psi);
      const float e0 = c * e[0] + sn * e[1], e1 = c * e[1] - sn * e[0];
      e[0] = e0, e[1] = e1;
      for (int32_t i = 0; i < 6; ++i) {
        float x = 0.0f;
        for (int32_t j = 0; j < 6; ++j) x += d.stiffness[6 * j + i] * e[j];
        f[i] = -static_cast<double>(x);
      }
      times6_t(g2, f);
      keep(bi, kStiffnessSlot, f);
      add(f);
    }

    if (d.has_damping) {
      // On the heading-frame velocities, the force turned back into body axes.
      double vdh[6];
      times(g2, v, vdh);
      times(g2, v + 3, vdh + 3);
      for (int32_t i = 0; i < 6; ++i) {
        double x = 0.0;
        for (int32_t j = 0; j < 6; ++j) x += static_cast<double>(d.damping[6 * j + i]) * vdh[j];
        f[i] = -x;
      }
      times6_t(g2, f);
      keep(bi, kLinearDampingSlot, f);
      add(f);
    }

    if (d.wave_sel >= 1) {
      float w[6];
      const auto wave_row = [&](int32_t r, float* out) {
        if (d.wave_source != 1) return by_heading(d.wave_heads, d.wave_columns, psi, r, out);
        for (int32_t c = 0; c < 6; ++c) out[c] = cell(d.wave_columns[c], r);
        return true;
      };
      if (!at_evaluation(row, isub, iter, h, wave_row, w)) return false;
      for (int32_t i = 0; i < 6; ++i) f[i] = w[i];
      times6_t(d.wave_sel == kSelected || d.wave_source != 1 ? g2 : g1, f);
      for (double& x : f) x *= fact;
      keep(bi, kFirstOrderWaveSlot, f);
      add(f);
    }

    if (d.wind) {
      const float ua = cell(d.wind_columns[0], row), va = cell(d.wind_columns[1], row);
      float u = ua * d.wind_cos - va * d.wind_sin, vv = va * d.wind_cos + ua * d.wind_sin;
      if (d.wind_relative) u -= static_cast<float>(s[6]), vv -= static_cast<float>(s[7]);
      float w[6];
      if (!d.wind_table.force(relative_direction(u, vv, psi), std::sqrt(u * u + vv * vv), true, w))
        return false;
      for (int32_t i = 0; i < 6; ++i) f[i] = w[i];
      keep(bi, kWindSlot, f);
      add(f);
    }

    if (d.current) {
      float cu = 0.0f, cv = 0.0f;
      if (icur_ > 0) current_at(0.0f, cu, cv);
      const float ur = cu - static_cast<float>(s[6]), vr = cv - static_cast<float>(s[7]);
      const auto drag = [&](const DragTable& t, bool quadratic, int32_t k) {
        const float u = t.relative ? ur : cu, vv = t.relative ? vr : cv;
        float w[6];
        if (!t.force(relative_direction(u, vv, psi), std::sqrt(u * u + vv * vv), quadratic, w))
          return false;
        for (int32_t i = 0; i < 6; ++i) f[i] = w[i];
        keep(bi, k, f);
        add(f);
        return true;
      };
      if (d.has_linear_current && !drag(d.linear_current, false, kLinearCurrentSlot)) return false;
      if (d.has_quad_current && !drag(d.quad_current, true, kQuadCurrentSlot)) return false;
    }

    if (d.drift_sel >= 1) {
      double x[6];
      float w[6];
      const auto drift_row = [&](int32_t r, float* out) {
        if (!d.drift_heads.empty()) return by_heading(d.drift_heads, d.drift_columns, psi, r, out);
        for (int32_t c = 0; c < 6; ++c)
          out[c] = d.drift_flags[c] == 1 ? cell(d.drift_columns[c], r) : 0.0f;
        return true;
      };
      if (!at_evaluation(row, isub, iter, h, drift_row, w)) return false;
      for (int32_t c = 0; c < 6; ++c) x[c] = w[c];
      times6_t(d.drift_in_reference ? g1 : g2, x);
      for (int32_t c = 0; c < 6; ++c) f[c] = static_cast<float>(x[c]);
      keep(bi, kDriftSlot, f);
      add(f);
    }

    if (!d.lines.empty()) {
      float sums[6] = {};
      for (const BareLine& l : d.lines) {
        double fg[3];
        times(g, l.fairlead, fg);
        const double dx = l.anchor[0] - (fg[0] + s[0]), dy = l.anchor[1] - (fg[1] + s[1]),
                     dz = l.anchor[2] - (fg[2] + s[2]);
        const float xh = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        const float zv = static_cast<float>(std::fabs(dz));
        if (!(xh >= l.xs.front() && xh <= l.xs.back())) return false;
        const float tn = bilinear(l.xs.data(), l.zs.data(), l.tension.data(), l.nx, l.nz, xh, zv);
        const float th = bilinear(l.xs.data(), l.zs.data(), l.angle.data(), l.nx, l.nz, xh, zv);
        const double hz = static_cast<double>(tn) * std::cos(th);
        double p[3] = {0.0, 0.0, -static_cast<double>(tn) * std::sin(th)};
        if (xh >= 1.0f) p[0] = hz * dx / xh, p[1] = hz * dy / xh;
        double pb[6];
        times_t(g, p, pb);
        cross(l.fairlead, pb, pb + 3);
        for (int32_t i = 0; i < 6; ++i) sums[i] += static_cast<float>(pb[i]);
      }
      for (int32_t i = 0; i < 6; ++i) f[i] = sums[i];
      keep(bi, kPositioningSlot, f);
      add(f);
    }

    if (d.kinematic) {
      // The rigid body's inertia terms with its velocities, then the added mass's with the
      // velocities relative to the current (the Munk moment among them).
      const auto terms = [](const double* m, const double* wxv, const double* vm,
                            const double* wm, double* out) {
        double p[6];
        for (int32_t i = 0; i < 6; ++i) {
          p[i] = 0.0;
          for (int32_t j = 0; j < 3; ++j) p[i] += m[i + 6 * j] * vm[j] + m[i + 6 * (3 + j)] * wm[j];
        }
        double t1[3], t2[3];
        for (int32_t i = 0; i < 3; ++i) {
          out[i] = 0.0, out[3 + i] = 0.0;
          for (int32_t j = 0; j < 3; ++j) out[i] += m[i + 6 * j] * wxv[j], out[3 + i] += m[3 + i + 6 * j] * wxv[j];
        }
        cross(wm, p, t1);
        for (int32_t i = 0; i < 3; ++i) out[i] -= t1[i];
        cross(wm, p + 3, t1);
        cross(vm, p, t2);
        for (int32_t i = 0; i < 3; ++i) out[3 + i] -= t1[i] + t2[i];
      };
      double wxv[3], km[6], ka[6] = {};
      cross(v + 3, v, wxv);
      terms(d.structural, wxv, v, v + 3, km);
      if (d.added_kind == 1 || d.added_kind == 2) {
        double c[3] = {0.0, 0.0, 0.0}, cb[3];
        if (icur_ > 0) {
          float cu = 0.0f, cv = 0.0f;
          current_at(d.surface_current ? 0.0f : std::min(static_cast<float>(s[2]), 0.0f), cu, cv);
          c[0] = cu, c[1] = cv;
        }
        times_t(g, c, cb);
        if (d.added_kind == 1) {
          double a[36], vf[6], vr[3];
          for (int32_t i = 0; i < 36; ++i) a[i] = d.added[i];
          for (int32_t k = 0; k < 6; ++k) vf[k] = filtered(bi, k, t, v[k]);
          if (zero_linear_) vf[0] = vf[1] = vf[2] = 0.0;
          for (int32_t i = 0; i < 3; ++i) vr[i] = vf[i] - cb[i];
          // The added mass's terms take the filtered (slow) motion alone.
          double wxv_f[3];
          cross(vf + 3, vf, wxv_f);
          terms(a, wxv_f, vr, vf + 3, ka);
        } else {
          // In the heading frame, without the roll and pitch rates.
          double vhd[6], ch[3], a[36];
          times(g2, v, vhd);
          times(g2, v + 3, vhd + 3);
          times(g2, cb, ch);
          for (int32_t i = 0; i < 36; ++i) a[i] = d.added[i];
          double wxv_h[3], vr[3], vl[3];
          for (int32_t i = 0; i < 3; ++i) {
            vl[i] = zero_linear_ ? 0.0 : filtered(bi, i, t, vhd[i]);
            vr[i] = vl[i] - ch[i];
          }
          const double wf[3] = {0.0, 0.0, filtered(bi, 5, t, vhd[5])};
          cross(wf, vl, wxv_h);
          terms(a, wxv_h, vr, wf, ka);
          times6_t(g2, ka);
        }
      }
      for (int32_t i = 0; i < 6; ++i) f[i] = km[i] + ka[i];
      keep(bi, kKinematicSlot, f);
      add(f);
    }
    return true;
  }

  // A wave or drift channel at the time of the evaluation: at the sub-step's start its block
  // row; at the sub-step's end (the corrector's evaluation) the quadratic through three rows,
  // around the row or the first or last three of the block, taken at the end. Each of the three
  // rows is read as `read` reads one (by heading first). A block of fewer than three rows keeps
  // the start's value.
  template <class Read>
  bool at_evaluation(int32_t row, int32_t isub, int32_t iter, double h, Read&& read,
                     float* out) const {
    const int32_t at = iter > 0 && rows_ >= 3 ? isub + 1 : isub;
    if (at <= 1) return read(row, out);
    int32_t first = row - 1;
    if (row == 1) first = 1;
    else if (row == rows_) first = row - 2;
    float y[3][6];
    for (int32_t p = 0; p < 3; ++p)
      if (!read(first + p, y[p])) return false;
    const double dt = r_.dt(), o = (at - 1) * h;
    for (int32_t c = 0; c < 6; ++c) {
      const double a = y[0][c], b = y[1][c], e = y[2][c];
      double v = b, slope = e - a;
      if (row == 1) v = a, slope = 4 * b - 3 * a - e;
      else if (row == rows_) v = e, slope = a - 4 * b + 3 * e;
      const double curv = (a - 2 * b + e) / (2 * dt * dt);
      out[c] = static_cast<float>(v + slope / (2 * dt) * o + curv * o * o);
    }
    return true;
  }

  // A channel at the body's yaw between the two tabulated headings around it.
  bool by_heading(const std::vector<float>& heads, const std::vector<int64_t>& columns, float psi,
                  int32_t row, float* out) const {
    const int32_t n = static_cast<int32_t>(heads.size());
    if (n == 1) {
      for (int32_t c = 0; c < 6; ++c) out[c] = cell(columns[c], row);
      return true;
    }
    float yaw = wrap_pi_f(psi);
    for (int32_t turn = 0; turn < 2; ++turn) {
      if (yaw < heads[0]) yaw += kTwoPi;
      else if (yaw > heads[n - 1]) yaw -= kTwoPi;
    }
    int32_t k = 0;
    for (int32_t i = 1; i < n && k == 0; ++i)
      if (heads[i - 1] <= yaw && yaw <= heads[i]) k = i;
    if (k == 0 || heads[k] - heads[k - 1] < kHeadingTolerance) return false;
    const float h1 = heads[k - 1], span = heads[k] - h1;
    for (int32_t c = 0; c < 6; ++c) {
      const float a = cell(columns[6 * (k - 1) + c], row), b = cell(columns[6 * k + c], row);
      out[c] = a + (yaw - h1) * (b - a) / span;
    }
    return true;
  }

  StepRun& r_;
  int32_t n_;
  std::string why_;
  std::vector<BareBody> bodies_;
  int32_t width_ = 0, rows_ = 0, ramp_steps_ = 0, nsub_ = 1, intmet_ = kRungeKuttaMethod;
  int32_t icur_ = 0;
  bool zero_linear_ = false;
  float cu_[2] = {}, cv_[2] = {};  // the current at the surface and 1 m below it
  const float* buffer_ = nullptr;
  double w_[3] = {};  // the body-axis angular velocity of the body in hand
  std::vector<double> x_, x0_, acc_, kinds_;
};

// The positions (x, y, z [m]) and angles [rad] of both sides over the window must agree to
// these: the two sides sum the same forces in other orders and in part in other precisions.
constexpr double kPositionTolerance = 1.0e-5, kAngleTolerance = 1.0e-6;
std::string g_check[2];
bool g_checked[2] = {false, false};

// The block row of step m and whether the step opens a block other than the first.
int32_t block_row(const StepRun& r, int32_t m) { return (m - 1) % r.block_steps() + 1; }

// Runs the program and the bare loop over the window from the prepared run and compares the
// bodies' positions after every step; an empty text when they agree. With VORK_BARE_SYNC set,
// the bare loop starts every step from the program's state and the force kinds of both sides'
// last evaluation are printed where they differ.
std::string check_bare(StepRun& r, Bare& bare) {
  const int32_t n = r.bodies(), steps = std::min(r.steps(), kWindowSteps);
  const bool sync = std::getenv("VORK_BARE_SYNC") != nullptr;
  std::vector<double> ours(12 * size_t(n) * steps);
  const auto rewind = [&] {
    r.restore();
    return r.load_block(1);
  };
  if (!rewind()) return "the first block could not be read";
  std::vector<double> before(12 * size_t(n));
  for (int32_t m = 1; m <= steps; ++m) {
    const int32_t k = block_row(r, m);
    if (k == 1 && m > 1 && !r.load_block((m - 1) / r.block_steps() + 1))
      return "a block could not be read";
    const double* st = r.a().doubles(kStateArray);
    before.assign(st, st + 12 * size_t(n));
    if (program_step(r, m, k) < 0) return "the program's step failed: " + r.print();
    std::copy(st, st + 12 * size_t(n), &ours[12 * size_t(n) * (m - 1)]);
    if (!sync) continue;
    bare.set_state(before.data());
    if (!bare.step(m, k)) return "the bare loop's barge left its tables at step " + std::to_string(m);
    const double* kinds = r.a().doubles(kBodyForceArray);
    const int32_t nfkind = r.a().key()[kNfoknd];
    for (int32_t b = 1; b <= n; ++b)
      for (int32_t q = 1; q < kMinForceKinds; ++q) {
        const double* p = kinds + 6 * (int64_t{nfkind} * (b - 1) + q - 1);
        const double* e = bare.kind(b, q);
        double diff = 0, size = 0;
        for (int32_t i = 0; i < 6; ++i)
          diff = std::max(diff, std::fabs(p[i] - e[i])), size = std::max(size, std::fabs(p[i]));
        if (diff > 1e-6 * std::max(size, 1.0))
          std::fprintf(stderr, "step %d body %d kind %d: program %g %g %g %g %g %g, bare %g %g %g %g %g %g\n",
                       m, b, q, p[0], p[1], p[2], p[3], p[4], p[5], e[0], e[1], e[2], e[3], e[4], e[5]);
      }
    const double* s = bare.state();
    for (int32_t i = 0; i < 12 * n; ++i)
      if (std::fabs(s[i] - st[i]) > 1e-9 * std::max(1.0, std::fabs(st[i])))
        std::fprintf(stderr, "step %d state %d: program %.12g bare %.12g\n", m, i, st[i], s[i]);
  }
  if (!rewind()) return "the first block could not be read";
  bare.reset();
  double dpos = 0, dang = 0;
  for (int32_t m = 1; m <= steps; ++m) {
    const int32_t k = block_row(r, m);
    if (k == 1 && m > 1 && !r.load_block((m - 1) / r.block_steps() + 1))
      return "a block could not be read";
    if (!bare.step(m, k)) return "the bare loop's barge left its tables at step " + std::to_string(m);
    const double* p = &ours[12 * size_t(n) * (m - 1)];
    for (int32_t b = 0; b < n; ++b)
      for (int32_t i = 0; i < 6; ++i) {
        const double d = std::fabs(bare.state()[12 * b + i] - p[12 * b + i]);
        (i < 3 ? dpos : dang) = std::max(i < 3 ? dpos : dang, d);
      }
  }
  rewind();
  bare.reset();
  std::printf("CHECK %d bod%s over %d steps: positions within %.3g m (tolerance %g), angles within "
              "%.3g rad (tolerance %g)\n",
              n, n == 1 ? "y" : "ies", steps, dpos, kPositionTolerance, dang, kAngleTolerance);
  if (!(dpos <= kPositionTolerance && dang <= kAngleTolerance))
    return "the bare loop's motion differs from the program's";
  return {};
}

void bare_benchmark(benchmark::State& state, int32_t n) {
  StepRun* r = run_of(state, n);
  if (r == nullptr) return;
  const int32_t v = n == 1 ? 0 : 1;
  // The bare loop takes its data and start from the prepared run.
  r->restore();
  Bare bare(*r);
  if (!g_checked[v]) g_check[v] = bare.why().empty() ? check_bare(*r, bare) : bare.why();
  g_checked[v] = true;
  if (!g_check[v].empty()) {
    state.SkipWithError(g_check[v].c_str());
    return;
  }
  Stepper s{*r};
  for (auto _ : state) {
    const int32_t before = s.m;
    if (!s.next(state)) {
      state.SkipWithError("a block of the time series file could not be read");
      break;
    }
    if (s.m < before) bare.reset();
    if (!bare.step(s.m, s.k)) {
      state.SkipWithError("the bare loop's barge left its tables");
      break;
    }
  }
}

void BM_StepBarge(benchmark::State& state) { step_benchmark(state, 1); }
void BM_BareBarge(benchmark::State& state) { bare_benchmark(state, 1); }
void BM_Step10(benchmark::State& state) { step_benchmark(state, kTenBodies); }
void BM_Bare10(benchmark::State& state) { bare_benchmark(state, kTenBodies); }
BENCHMARK(BM_StepBarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vork

int main(int argc, char** argv) {
  using namespace vork;
  constexpr bench::Ratio kRatios[] = {{"BM_StepBarge", "BM_BareBarge", "step-barge/bare", 2.5},
                                      {"BM_Step10", "BM_Bare10", "step-10/bare", 2.5}};
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  bool ok = !rep.any_failed();
  for (int32_t v = 0; v < 2; ++v) {
    const bench::Ratio& r = kRatios[v];
    if (!g_failure[v].empty()) {
      std::printf("%s\n", g_failure[v].c_str());
      // The barge's run made, the ten barges' not: the system of ten is what failed.
      if (v == 1 && g_failure[0].empty()) {
        std::printf("RATIO %s FAILED (no ten-body system: %s)\n", r.what,
                    g_failure[v].substr(0, g_failure[v].find('\n')).c_str());
        ok = false;
        continue;
      }
    }
    if (!g_check[v].empty()) std::printf("%s\n", g_check[v].c_str());
    ok = bench::interleaved_ratio(r, rep) && ok;
    if (g_allocations_per_step[v] >= 0)
      std::printf("ALLOCATIONS per step of %s: %.3g\n", r.ours, g_allocations_per_step[v]);
  }
  g_run.reset();
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
