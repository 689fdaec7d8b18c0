// The input-processing program's two long paths against plain references:
// - the TERPAX read pass over a file as large as the work space allows (36 directions, 150
//   frequencies: 5400 excitation and 5400 drift records, added mass and damping), against
//   std::from_chars over the same numbers;
// - the write-all of ten body groups into a 200 000-line system description file (ten complete
//   rewrites), against ten bare copies of the file line by line;
// - the environment editor's merge of a work file into a 200 000-line system description file
//   (read, the old group replaced, written and renamed), against one bare line copy;
// - the read-back of a body whose QTF group holds five tables of 7 directions by the 11 325
//   frequency pairs of 150 frequencies (about 400 000 cards): both scans of the body reader
//   into the temporary system and the groups taken into the body, against the system reader
//   on the same file.
// The read pass, the merge and the read-back are compared by the CPU time of the two sides,
// which run on the benchmark's one thread, in the short interleaved pairs of run_with_ratios, so
// that other work on a shared machine does not make the comparison.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/generated_qtf.h"
#include "bench/sysfil_read.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/fio/list_reader.h"
#include "programs/pelgir/body_data.h"
#include "programs/pelgir/environment_editor.h"
#include "programs/pelgir/import/terpax.h"
#include "programs/pelgir/read_back.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/system_writer.h"
#include "qob/workspace.h"

namespace vork::bench {
namespace {

using namespace pelgir;

constexpr int32_t kNdir = 36, kNfreq = 150;
constexpr int32_t kUnit = 44;

const std::filesystem::path& work_dir() {
  static const std::filesystem::path dir = [] {
    return vork::bench::scratch_dir("pelgir_bench");
  }();
  return dir;
}

std::string terpax_text() {
  std::ostringstream o;
  char buf[200];
  o << "VORK result file of Terpax\nbenchmark\n";
  std::snprintf(buf, sizeof buf, "%-32s%8d\n%-32s%8d\n%-32s%8d\n", "bodies", 1, "directions",
                kNdir, "frequencies", kNfreq);
  o << buf;
  for (const char* kw : {"ADDED MASS", "ADDED DAMPING"}) {
    o << kw << "\n";
    for (int k = 0; k < kNfreq; ++k) {
      o << "block\n" << 0.02 * (k + 1) << "\n";
      for (int e = 0; e < 36; ++e) o << 1.0e6 * (1 + (e % 7 == 0 ? 1 : 0)) + e << (e % 6 == 5 ? "\n" : " ");
    }
  }
  o << "WAVE EXCITATION\n";
  for (int k = 0; k < kNfreq; ++k)
    for (int d = 0; d < kNdir; ++d) {
      o << "record\n" << 0.02 * (k + 1) << " " << 0.17453 * d << "\n";
      for (int m = 0; m < 6; ++m) o << "(" << 1.25e5 * (m + 1) << "," << -3.5e4 * d << ") ";
      o << "\n";
    }
  o << "MEAN DRIFT\n";
  for (int k = 0; k < kNfreq; ++k)
    for (int d = 0; d < kNdir; ++d) {
      o << "record\n" << 0.02 * (k + 1) << " " << 0.17453 * d << "\n";
      for (int m = 0; m < 6; ++m) o << 2.5e3 * (m + 1) + d << " ";
      o << "\n";
    }
  return o.str();
}

const std::string& terpax_file() {
  static const std::string name = [] {
    const std::string n = (work_dir() / "terpax.dat").string();
    std::ofstream(n) << terpax_text();
    return n;
  }();
  return name;
}

struct Store {
  WorkspaceBlock block;
  ProgramRun run;
  Session s;
  explicit Store(int32_t words = 400000, int32_t lpu = 6) : block(words) {
    run.lpu = lpu;
    s.iwa = block.data();
    s.rwa = reinterpret_cast<float*>(block.data());
    s.run = &run;
    const int32_t date[6] = {2013, 5, 16, 11, 51, 0};
    int32_t label = 0, ierr = 0;
    open_body_store(s, words, date, label, ierr);
    s.define(kKbody, 320, "BENCH", 1, ierr);
    s.define(kKstat, 70, "BENCH", 1, ierr);
  }
};

void BM_Trpx2(benchmark::State& state) {
  Store st;
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  fio::open(kUnit, terpax_file(), spec);
  fio::ListReader in(kUnit);
  TerpaxScan scan;
  if (TRPX1(in, scan, st.s) < 0) {
    state.SkipWithError("FAILED: the scan of the benchmark file");
    return;
  }
  const int32_t transfer = kNdir + kNfreq + 12 * kNdir * kNfreq;
  std::vector<int32_t> kamda(3 * scan.npair + 2);
  std::vector<float> ramda(kNfreq * (2 * scan.npair + 1)), wf(transfer), dr(transfer);
  const bool selected[4] = {true, true, false, true};
  for (auto _ : state) {
    if (TRPX2(in, scan, selected, 0.001f, kamda.data(), ramda.data(), wf.data(), nullptr,
              dr.data(), st.s) < 0) {
      state.SkipWithError("FAILED: the read pass");
      break;
    }
    benchmark::DoNotOptimize(wf.data());
  }
  fio::close(kUnit);
}
BENCHMARK(BM_Trpx2)->Unit(benchmark::kMillisecond);

// The same numbers by std::from_chars, the file read line by line.
void BM_FromChars(benchmark::State& state) {
  terpax_file();
  std::vector<double> values;
  values.reserve(600000);
  for (auto _ : state) {
    values.clear();
    std::ifstream in(terpax_file());
    std::string line;
    while (std::getline(in, line)) {
      const char* p = line.data();
      const char* e = p + line.size();
      while (p < e) {
        while (p < e && (*p == ' ' || *p == '(' || *p == ')' || *p == ',')) ++p;
        double v = 0;
        const auto r = std::from_chars(p, e, v);
        if (r.ec != std::errc()) {
          while (p < e && *p != ' ') ++p;
          continue;
        }
        values.push_back(v);
        p = r.ptr;
      }
    }
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_FromChars)->Unit(benchmark::kMillisecond);

// A body with ten groups and a system file of 200 000 lines (a long comment block after it).
std::vector<std::string> big_file() {
  std::vector<std::string> l = {"SYST DESC VORK", "a", "b", "c", "m s Mg 9.81 1.025", "150.0",
                                "BODY DATA SPEC", "BARGE", "x", "x", "x", "1"};
  while (l.size() < 200000) l.push_back("' padding of the benchmark file, a comment line");
  l.push_back("END");
  return l;
}

void fill(Session& s) {
  int32_t ierr = 0;
  const auto reals = [&](int32_t n, int32_t size) {
    s.define(n, size, "BENCH", 1, ierr);
    for (int32_t k = 0; k < size; ++k) s.reals(n)[k] = 1.0f + 0.001f * static_cast<float>(k);
  };
  s.kbody(kBodyType) = 1;
  reals(kRloca, 6), reals(kRcog, 3), reals(kRmass, 7), reals(kRainf, 72), reals(kRstif, 42);
  reals(kRldamp, 36), reals(kRqdamp, 36);
  s.define(kKretf, 4, "BENCH", 1, ierr);
  s.ints(kKretf)[0] = 3, s.ints(kKretf)[1] = 3, s.ints(kKretf)[2] = 200, s.ints(kKretf)[3] = 2;
  reals(kRretf, 201);
  s.kbody(kRetardationElements) = 1;
  const int32_t nd = 5, nf = 30;
  reals(kRwftrf, nd + nf + 12 * nd * nf);
  reals(kRmotrf, nd + nf + 12 * nd * nf);
  for (int32_t m = 0; m < 6; ++m) {
    s.kbody(kWaveForcePointers + m) = nd + nf + 1 + m * 2 * nd * nf;
    s.kbody(kMotionPointers + m) = nd + nf + 1 + m * 2 * nd * nf;
  }
  s.kbody(kWaveForceDirs) = s.kbody(kMotionDirs) = nd;
  s.kbody(kWaveForceFreqs) = s.kbody(kMotionFreqs) = nf;
  reals(kRwadrf, nd + nf + 6 * nd * nf);
  for (int32_t m = 0; m < 6; ++m) s.kbody(kDriftForcePointers + m) = nd + nf + 1 + m * nd * nf;
  s.kbody(kDriftForceDirs) = nd, s.kbody(kDriftForceFreqs) = nf;
  s.kstat(kDriftForceStatus) = 6;
  for (int32_t m = 1; m <= 6; ++m) s.kstat(kDriftForceStatus + m) = 1;
  reals(kRwindc, 7 * 7 + 2);
  s.kbody(kWindDirs) = 7;
  for (const int32_t w : {kLocationStatus, kMassStatus, kAddedMassStatus, kRetardationStatus,
                          kStiffnessStatus, kLinearDampingStatus, kQuadDampingStatus,
                          kWindStatus})
    s.kstat(w) = 1;
  s.kstat(kWaveForceStatus) = s.kstat(kMotionStatus) = 6;
}

// The file a timed step starts from, written while the timing is paused; the lines it holds
// are freed here too, so that the timed step pays only for its own.
bool write_benchmark_file(const std::string& name, const std::vector<std::string>& lines) {
  SystemFile file{name, {}};
  return replace_system_file(file, std::vector<std::string>(lines), 6);
}

void BM_WriteAll(benchmark::State& state) {
  Store st;
  fill(st.s);
  const std::string name = (work_dir() / "sys-BENCH.dat").string();
  const std::vector<std::string> lines = big_file();
  for (auto _ : state) {
    state.PauseTiming();
    if (!write_benchmark_file(name, lines)) {
      state.SkipWithError("FAILED: the benchmark file");
      break;
    }
    SystemFile fresh;
    state.ResumeTiming();
    pelgir::read_system_file(name, fresh);
    int32_t ibody = 1, nbody = 1, ierr = 0;
    for (const int32_t g : {1, 3, 4, 5, 6, 7, 8, 9, 10, 14}) {
      SYSUPB(st.s, fresh, ibody, nbody, g, kAddGroup, ierr);
      if (ierr < 0) break;
    }
    if (ierr < 0) {
      state.SkipWithError("FAILED: a rewrite");
      break;
    }
  }
}
BENCHMARK(BM_WriteAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten bare copies of the file, line by line.
void BM_LineCopies(benchmark::State& state) {
  const std::string name = (work_dir() / "sys-COPY.dat").string();
  {
    std::ofstream out(name);
    for (const std::string& l : big_file()) out << l << "\n";
  }
  for (auto _ : state)
    for (int k = 0; k < 10; ++k) {
      std::ifstream in(name);
      std::ofstream out(name + ".copy");
      std::string line;
      while (std::getline(in, line)) out << line << "\n";
    }
}
BENCHMARK(BM_LineCopies)->Unit(benchmark::kMillisecond)->Iterations(3);

// The environment group merged into the big file: the old group before END replaced.
std::vector<std::string> file_with_environment() {
  std::vector<std::string> l = big_file();
  l.insert(l.end() - 1, {" ENVIRONMENT DATA SPECIFICATION", "old", " WIND SPECIFICATION", "W"});
  return l;
}

void BM_EnvMerge(benchmark::State& state) {
  Store st;
  const std::string name = (work_dir() / "sys-ENV.dat").string();
  const std::vector<std::string> lines = file_with_environment();
  EnvironmentWork w;
  w.name = (work_dir() / "ENV.TMP").string();
  CardImages group = environment_header();
  for (int k = 0; k < 20; ++k) group.push_back("  0.1000E+01  0.1000E+02  0.0000E+00  0.0000E+00");
  if (!w.store(group, 6)) {
    state.SkipWithError("FAILED: the work file");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!write_benchmark_file(name, lines)) {
      state.SkipWithError("FAILED: the benchmark file");
      break;
    }
    state.ResumeTiming();
    int32_t ierr = 0;
    merge_environment_group(st.s, name, w, ierr);
    if (ierr < 0) {
      state.SkipWithError("FAILED: the merge");
      break;
    }
  }
}
BENCHMARK(BM_EnvMerge)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EnvCopy(benchmark::State& state) {
  const std::string name = (work_dir() / "sys-ENVCOPY.dat").string();
  {
    std::ofstream out(name);
    for (const std::string& l : file_with_environment()) out << l << "\n";
  }
  for (auto _ : state) {
    std::ifstream in(name);
    std::ofstream out(name + ".copy");
    std::string line;
    while (std::getline(in, line)) out << line << "\n";
  }
}
BENCHMARK(BM_EnvCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

// A body with its location and a large QTF group, on "sys.dat" for the read-back (its default
// name without a system identifier) and on "sys-QTF.dat" for the system reader: one text.
constexpr int kQtfDirs = 7, kQtfFreqs = 150;
constexpr int32_t kReadBackWords = 4000000;

const std::filesystem::path& qtf_dir() {
  static const std::filesystem::path dir = [] {
    const auto d = work_dir() / "readback";
    std::filesystem::create_directories(d);
    std::ostringstream f;
    f << "SYST DESC VORK\nGenerated system\nwith a large QTF group\nfor the read-back "
         "benchmark\nm s Mg 9.81 1.025\n150\n";
    f << "BODY DATA SPEC\nBARGE\nBarge\nsecond line\nthird line\n1\nBODY LOCA DATA\n0 0 0\n";
    write_generated_qtf_group(f, kQtfDirs, kQtfFreqs);
    f << "END\n";
    std::ofstream(d / "sys.dat") << f.str();
    std::ofstream(d / "sys-QTF.dat") << f.str();
    return d;
  }();
  return dir;
}

// One read-back in a fresh runtime and body (made before the timing resumes): the file's
// default name, body 1, both groups taken. IERR of RESYST, -1 when a group did not arrive.
int32_t read_back(benchmark::State& state) {
  auto r = Runtime::scripted("\n1\nY\nY\n");
  RuntimeScope scope(*r);
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  fio::open(4, (qtf_dir() / "readback.lis").string(), spec);
  Store st(kReadBackWords, 4);
  st.s.kbody(kBodyType) = 1;
  int32_t ierr = 0;
  state.ResumeTiming();
  RESYST(st.s, ierr);
  state.PauseTiming();
  if (ierr == 0 && st.s.kstat(kQtfStatus) <= 0) ierr = -1;
  fio::close_all();
  return ierr;
}

// The system reader's two scans of the same file in a fresh runtime.
int32_t read_system() {
  auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  static WorkspaceBlock block(kReadBackWords);
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t ierr = vork::bench::read_system_file("QTF", block.data(), kReadBackWords,
                                                     ipdms.data(), qtf_dir() / "reasys.lis");
  NS_FREE_ALL();
  fio::close_all();
  return ierr;
}

void BM_ReadBack(benchmark::State& state) {
  std::filesystem::current_path(qtf_dir());
  for (auto _ : state) {
    state.PauseTiming();
    if (read_back(state) != 0) {
      state.SkipWithError("FAILED: the read-back of the body");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Reasys(benchmark::State& state) {
  std::filesystem::current_path(qtf_dir());
  for (auto _ : state)
    if (read_system() != 0) {
      state.SkipWithError("FAILED: the system reader");
      break;
    }
}
BENCHMARK(BM_Reasys)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vork::bench

int main(int argc, char** argv) {
  return vork::bench::run_with_ratios(
      argc, argv,
      {{"BM_Trpx2", "BM_FromChars", "trpx2/from_chars", 1.5, 1.0, true},
       {"BM_WriteAll", "BM_LineCopies", "write-all/copies", 1.5},
       {"BM_EnvMerge", "BM_EnvCopy", "env-merge/copy", 1.5, 1.0, true},
       {"BM_ReadBack", "BM_Reasys", "readback/reasys", 1.5, 1.0, true}});
}
