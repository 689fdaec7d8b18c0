// One time step of the time-domain program on the moored barge and on a system of ten barges,
// against a bare loop of the same work: the dynamic force sum of every body, the mass solve and
// the Runge-Kutta (or Euler) update written by hand on flat arrays.
//
// The run is the program's own: the static program writes the initial condition file of the
// system (sys-DEMO.dat, or its barge ten times over under other names), then the time-domain
// program's items 1 to 3 read it, take the bundled run parameters (with 2**10 steps) and
// pregenerate the sea and wind, and item 4's preparation restores the run from the pregenerated
// data file. Ours is one step of the time loop: the step's external loads (VORK_PRE_STEP) and
// STEP, with the federation updates around them. Theirs, per evaluation, makes the force sum's
// inputs as an evaluation does (the total motion with the pregenerated wave-frequency motion,
// the heading frames, the state handed to the force module), calls the same force sum per body,
// solves (M + A) a = F per body by Gauss elimination, advances positions and velocities and
// rebuilds the rotation and the body-axis velocities. Both sides repeat the run's first
// kWindowSteps steps, the work space put back as the preparation left it between the rounds
// (outside the timing).
//
// The static program is the built keplan: VORK_KEPLAN names it, else the one of this build.
//
// Ends with: RATIO step-barge/bare <ratio> target 1.2, RATIO step-10/bare <ratio> target 1.2,
// and the allocations per step of ours.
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
#include "forces/module/force_module.h"
#include "frame/core/geometry.h"
#include "frame/core/install.h"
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
#include "programs/ruvota/integrators.h"
#include "programs/ruvota/per_step_preparation.h"
#include "programs/ruvota/pregenerated_data_file.h"
#include "programs/ruvota/run_parameter_file.h"
#include "programs/ruvota/run_preparation.h"
#include "programs/ruvota/simulation_parameters.h"
#include "programs/ruvota/waves/simulation_initialisation.h"
#include "qob/database.h"
#include "sysfil/upward_calls.h"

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
// Both sides repeat the run's first steps. The bare loop's motion is only near the program's
// (its angle rates are taken as the body-axis rates, the step's current, wind and positioning
// inputs are not brought up to date): beyond some hundred steps its barge drifts far enough
// to leave the mooring lines' characteristics (840 m), where the force sum stops. The cost of a
// step does not depend on where in the run it lies.
constexpr int32_t kWindowSteps = 80;
// Arrays of the work space the bare loop reads besides those of the headers: the simulation
// counts (entry 5 the ramp, 8 the kinds, 10 the block rows), the time step of the series, the
// request tables of the result store and the static positions.
constexpr int32_t kSimulationCountArray = 657, kSimulationRealArray = 658,
                  kRequestTableArray = 655, kRequestCodeArray = 656, kStaticPositionArray = 22;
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
  void restore() { std::copy(saved_.begin(), saved_.end(), block_.data()); }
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
    return {};
  }

  int32_t nbody_;
  // The working folder first: the runtime goes before it, with the files it holds open.
  testing::TempDir dir_;
  testing::ScopedRuntime rt_;
  WorkspaceBlock block_;
  std::vector<int32_t> ipdms_;
  std::vector<int32_t> saved_;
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

// Ours: one step of the time loop.
void step_benchmark(benchmark::State& state, int32_t n) {
  StepRun* r = run_of(state, n);
  if (r == nullptr) return;
  Stepper s{*r};
  int32_t* iw = r->ws();
  const int32_t* ipdms = r->ipdms();
  const int32_t* calc = r->calc();
  const float* real = r->real();
  const CalcIntParams<const int32_t> c(calc);
  const int32_t* idofcl = r->a().ints(kMotmod);
  const TestPrintTable tp;
  const int32_t lpu = r->lpu();
  const double dt = r->dt();
  long long allocations = 0, steps = 0;
  for (auto _ : state) {
    if (!s.next(state)) {
      state.SkipWithError("a block of the time series file could not be read");
      break;
    }
    const long long before = g_allocations.load(std::memory_order_relaxed);
    int32_t ierr = 0;
    if (s.m > 1) VORK_HLA_UPDATES(s.m, dt, iw, ipdms, s.k, 1, lpu, ierr);
    const double t = (s.m - 1) * dt;
    VORK_PRE_STEP(s.m, c[kNextra], s.k, r->block_steps(), dt, t, s.m == 1, iw, ipdms, lpu, ierr);
    if (ierr >= 0)
      STEP(iw, ipdms, s.k, s.m, calc, real, n, idofcl, tp, lpu, ierr);
    if (ierr >= 0) VORK_HLA_UPDATES(s.m, dt, iw, ipdms, s.k, 2, lpu, ierr);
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

// Theirs: the same force sums and the integrator's arithmetic on flat arrays.
class Bare {
 public:
  explicit Bare(StepRun& r) : r_(r), n_(r.bodies()) {
    const WorkspaceArrays a = r.a();
    state_ = a.doubles(kStateArray);
    gamma_ = a.doubles(kGammaArray);
    velloc_ = a.doubles(kVellocArray);
    statot_ = a.doubles(kStatotArray);
    gamtot_ = a.doubles(kGamtotArray);
    veltot_ = a.doubles(kVeltotArray);
    acctot_ = a.doubles(kAcctotArray);
    accloc_ = a.doubles(kAcclocArray);
    gamini_ = a.doubles(kGaminiArray);
    possta_ = a.reals(kStaticPositionArray);
    counts_ = a.ints(kSimulationCountArray);
    dtsim_ = a.reals(kSimulationRealArray)[0];
    kinds_ = a.ints(kStorageSelectionArray);
    methods_ = a.ints(kStorageMethodArray);
    reqtab_ = a.ints(kRequestTableArray);
    reqcodes_ = a.ints(kRequestCodeArray);
    resbuf_ = a.reals(kBlockBufferArray);
    maxdir_ = a.key()[kMaxWaveDirections];
    if (a.present(kHeadingCountArray) && a.present(kHeadingValueArray)) {
      heading_counts_ = a.ints(kHeadingCountArray);
      headings_ = a.reals(kHeadingValueArray);
    }
    const float* models = a.reals(kMassModelArray);
    mass_.resize(36 * size_t(n_));
    for (int32_t b = 0; b < n_; ++b) {
      const float* m = models + kMassModelWords * b;
      for (int32_t c = 0; c < 6; ++c)
        for (int32_t i = 0; i < 6; ++i)
          mass_[36 * b + i + 6 * c] = double{m[kStructuralMassWord - 1 + mass_block_word(i, c)]} +
                                      m[kAddedMassWord - 1 + mass_block_word(i, c)];
    }
    x_.assign(state_, state_ + 12 * size_t(n_));
    x0_.resize(x_.size());
    acc_.resize(6 * size_t(n_));
    acc0_.resize(acc_.size());
    intmet_ = r.calc()[kIntmet - 1];
    nextra_ = std::max(r.calc()[kNextra - 1], 1);
  }
  // One step m (block row k); false when a force sum failed.
  bool step(int32_t m, int32_t k) {
    const double dt = r_.dt(), h = dt / nextra_;
    int32_t store = kStoreAllResults;
    for (int32_t i = 1; i <= nextra_; ++i) {
      const double t0 = (m - 1) * dt + (i - 1) * h;
      note_evaluation(k, m, i, nextra_, store);
      if (!accelerations(t0, m, i, store, 1, h, 0, acc_.data())) return false;
      store = 0;
      if (intmet_ == kEulerMethod) {
        for (int32_t b = 0; b < n_; ++b)
          for (int32_t j = 0; j < 6; ++j) {
            double* s = &x_[12 * b];
            s[6 + j] += h * acc_[6 * b + j];
            s[j] += h * s[6 + j];
          }
        put_state();
        continue;
      }
      // Runge-Kutta-Nystrom: the predicted state, a second evaluation at the sub-step's end.
      x0_ = x_;
      acc0_ = acc_;
      for (int32_t b = 0; b < n_; ++b)
        for (int32_t j = 0; j < 6; ++j) {
          double* s = &x_[12 * b];
          const double a0 = acc0_[6 * b + j];
          s[j] += h * s[6 + j] + h * h / 4 * a0;
          s[6 + j] += h * a0;
        }
      put_state();
      note_evaluation(k, m, i, nextra_, store);
      if (!accelerations(t0 + h, m, i, store, 1, h, 1, acc_.data())) return false;
      for (int32_t b = 0; b < n_; ++b)
        for (int32_t j = 0; j < 6; ++j) {
          const double* p = &x0_[12 * b];
          double* s = &x_[12 * b];
          const double a0 = acc0_[6 * b + j], a1 = acc_[6 * b + j];
          s[j] = p[j] + h * p[6 + j] + h * h * (a0 / 3 + a1 / 6);
          s[6 + j] = p[6 + j] + h * (a0 + a1) / 2;
        }
      put_state();
    }
    return true;
  }
  void reset() { x_.assign(state_, state_ + 12 * size_t(n_)); }

 private:
  // The inputs of the force sum as an evaluation makes them (the total motion with the
  // pregenerated wave-frequency motion, the heading frames of the bodies, the state handed to
  // the force module), every body's force sum, then (M + A) a = F by Gauss elimination with
  // partial pivoting; the translational accelerations turned to global axes.
  bool accelerations(double t, int32_t m, int32_t isub, int32_t store, int32_t icall, double h,
                     int32_t iter, double* acc) {
    const int32_t k = dynamic_evaluation().krow;
    int32_t status = 0;
    PREMO1(dtsim_, k, m, isub, nextra_, counts_[4], counts_[9], counts_[7], maxdir_,
           heading_counts_, headings_, n_, kinds_, methods_, reqtab_, reqcodes_, state_, gamma_,
           gamtot_, store, resbuf_, statot_, veltot_, velloc_, accloc_, acctot_, r_.lpu(),
           status);
    if (status < 0) return false;
    for (int32_t b = 0; b < n_; ++b) {
      const double* s = state_ + 12 * b;
      const double turned[3] = {s[3], s[4], s[5] - possta_[kBodyLocationWords * b + 5]};
      const double level[3] = {s[3], s[4], 0.0};
      ROT_MATRIX_FROM_ANGLES_D(turned, gamini_ + kGaminiWords * b);
      ROT_MATRIX_FROM_ANGLES_D(level, gamini_ + kGaminiWords * b + 9);
    }
    STOR_BODYDATA(r_.ws(), r_.ws(), r_.ipdms(), static_cast<float>(t), m, isub, store, icall);
    for (int32_t b = 0; b < n_; ++b) {
      double force[kBodforWords] = {};
      float stiffness[kBodstfWords] = {};
      int32_t ierr = 0;
      dynamic_body_force_sum(kDynamicForceModule, b + 1, t, h, iter, 1, force, stiffness,
                             r_.lpu(), ierr);
      if (ierr < 0) return false;
      double a[36], f[6];
      std::copy(&mass_[36 * b], &mass_[36 * b] + 36, a);
      for (int32_t j = 0; j < 6; ++j) f[j] = force[j] + force[6 + j] + force[12 + j];
      for (int32_t c = 0; c < 6; ++c) {
        int32_t p = c;
        for (int32_t i = c + 1; i < 6; ++i)
          if (std::fabs(a[i + 6 * c]) > std::fabs(a[p + 6 * c])) p = i;
        if (p != c) {
          for (int32_t j = 0; j < 6; ++j) std::swap(a[c + 6 * j], a[p + 6 * j]);
          std::swap(f[c], f[p]);
        }
        for (int32_t i = c + 1; i < 6; ++i) {
          const double q = a[i + 6 * c] / a[c + 6 * c];
          for (int32_t j = c; j < 6; ++j) a[i + 6 * j] -= q * a[c + 6 * j];
          f[i] -= q * f[c];
        }
      }
      for (int32_t c = 5; c >= 0; --c) {
        double s = f[c];
        for (int32_t j = c + 1; j < 6; ++j) s -= a[c + 6 * j] * f[j];
        f[c] = s / a[c + 6 * c];
      }
      const double* g = gamma_ + 9 * b;
      for (int32_t i = 0; i < 3; ++i)
        acc[6 * b + i] = g[i] * f[0] + g[i + 3] * f[1] + g[i + 6] * f[2];
      for (int32_t i = 3; i < 6; ++i) acc[6 * b + i] = f[i];
    }
    return true;
  }
  // The state where the force sum reads it: positions, angles and rates, the rotation from the
  // angles and the velocities in body axes.
  void put_state() {
    for (int32_t b = 0; b < n_; ++b) {
      const double* s = &x_[12 * b];
      double* st = state_ + 12 * b;
      std::copy(s, s + 12, st);
      double* g = gamma_ + 9 * b;
      ROT_MATRIX_FROM_ANGLES_D(s + 3, g);
      double* v = velloc_ + 6 * b;
      for (int32_t i = 0; i < 3; ++i) {
        v[i] = g[3 * i] * s[6] + g[3 * i + 1] * s[7] + g[3 * i + 2] * s[8];
        v[3 + i] = g[3 * i] * s[9] + g[3 * i + 1] * s[10] + g[3 * i + 2] * s[11];
      }

    }
  }

  StepRun& r_;
  int32_t n_;
  double* state_;
  double* gamma_;
  double* velloc_;
  double* statot_;
  double* gamtot_;
  double* veltot_;
  double* acctot_;
  double* accloc_;
  double* gamini_;
  const float* possta_;
  const int32_t* counts_;
  double dtsim_;
  const int32_t* kinds_;
  const int32_t* methods_;
  const int32_t* reqtab_;
  const int32_t* reqcodes_;
  float* resbuf_;
  int32_t maxdir_;
  const int32_t* heading_counts_ = nullptr;
  const float* headings_ = nullptr;
  std::vector<double> mass_, x_, x0_, acc_, acc0_;
  int32_t intmet_ = 2, nextra_ = 1;
};

void bare_benchmark(benchmark::State& state, int32_t n) {
  StepRun* r = run_of(state, n);
  if (r == nullptr) return;
  Stepper s{*r};
  Bare bare(*r);
  for (auto _ : state) {
    const int32_t before = s.m;
    if (!s.next(state)) {
      state.SkipWithError("a block of the time series file could not be read");
      break;
    }
    if (s.m < before) bare.reset();
    if (!bare.step(s.m, s.k)) {
      std::fprintf(stderr, "step %d of the bare loop failed:\n%s\n", s.m, r->print().c_str());
      state.SkipWithError("a force sum failed");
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
  constexpr bench::Ratio kRatios[] = {{"BM_StepBarge", "BM_BareBarge", "step-barge/bare", 1.2},
                                      {"BM_Step10", "BM_Bare10", "step-10/bare", 1.2}};
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  g_run.reset();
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
    ok = bench::print_ratio(r.what, rep.time(r.ours), rep.time(r.theirs), r.target) && ok;
    if (g_allocations_per_step[v] >= 0)
      std::printf("ALLOCATIONS per step of %s: %.3g\n", r.ours, g_allocations_per_step[v]);
  }
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
