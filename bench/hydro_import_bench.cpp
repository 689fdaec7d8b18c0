// The read passes of three hydrodynamic importers on large files, each against
// getline and std::from_chars over the same file once per pass the importer
// makes:
// - WAMIT: the scan (WAMIT1) and the read of every kind (WAMIT2) on a
// three-body main output
//   file of 2 000 periods and 12 headings (added mass and damping, Haskind
//   exciting forces, response amplitude operators, momentum drift); the scan
//   reads the file once, the read once per kind;
// - SIF: the read pass (SIF2) on an interface file of as many results (2 000
// frequencies,
//   12 directions: added mass and damping, exciting forces, motions, drift,
//   drift damping), read once for the result references and once per kind;
// - BLENOD: the read pass (BLND2) on a file of 2 000 frequencies and 12
// directions, read once;
// - WAMIT on a real file: the scan and the read of the public ellipsoid run of
//   the test data (308 periods, the two limit blocks, added mass, damping and
//   diffraction exciting forces); the scan reads it once, the read once for
//   the added mass and once for the exciting forces (the limit blocks and the
//   heading are read up to the first finite period only).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "platform/fio/fio.h"
#include "platform/fio/list_reader.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/body_data.h"
#include "programs/pelgir/import/blenod.h"
#include "programs/pelgir/import/sif.h"
#include "programs/pelgir/import/text_lines.h"
#include "programs/pelgir/import/wamit.h"
#include "qob/workspace.h"

namespace vork::bench {
namespace {

using namespace pelgir;

// The generators, the checks after the scans and the request in BM_Blenod share these sizes, so a
// change here alters the files and what the importers must report alike.
constexpr int32_t kPeriods = 2000, kHeadings = 12, kBodies = 3;
constexpr int32_t kUnit = 44;
// Room in 4-byte words. The four real tables of BM_Wamit need at most 146 000 + 2 * 290 012 + 146
// 012 = 872 036, and BM_Sif defines one more of 218 012.
constexpr int32_t kWords = 3000000;
constexpr double kPi = 3.14159265358979;

// Passes over the file: WAMIT's scan and its four kinds; SIF's result
// references and five kinds; BLENOD's one pass.
constexpr int32_t kWamitPasses = 5, kSifPasses = 7, kBlenodPasses = 1;
constexpr int32_t kEllipsoidPasses = 3, kEllipsoidPeriods = 308;

// Nothing is generated for this one: the path is built from VORK_SOURCE_ROOT, which has to be a
// string macro set by the build, and points into the source tree.
const std::string &ellipsoid_file() {
  static const std::string path =
      std::string(VORK_SOURCE_ROOT) +
      "/programs/pelgir/test/data/wamit-public/ellipsoid.out";
  return path;
}

// The static is set on the first call, so scratch_dir runs once and the generated files share one
// directory.
const std::filesystem::path &work_dir() {
  static const std::filesystem::path dir = [] {
    return scratch_dir("hydro_import_bench");
  }();
  return dir;
}

// Writes a file once, by a generator that appends to a buffer and flushes it in
// chunks.
template <typename Generate>
std::string make_file(const char *name, Generate generate) {
  const std::string path = (work_dir() / name).string();
  // A failed open still returns the path, so the caller gets no error from here and has to check
  // its own open.
  std::FILE *f = std::fopen(path.c_str(), "w");
  if (f == nullptr)
    return path;
  std::string buf;
  buf.reserve(1 << 20);
  // Captures buf and f by reference, so the generators may take it by value and still write to the
  // same buffer. One call must format to fewer than 256 characters, because n is the full length
  // wanted, not the length stored in line.
  const auto out = [&](const char *fmt, auto... args) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, fmt, args...);
    // snprintf returns a negative number on an encoding error; the max turns that into appending
    // nothing instead of a huge unsigned length.
    buf.append(line, static_cast<std::size_t>(std::max(n, 0)));
    // Flushing 512 bytes before the reserved 1 MiB leaves room for one more line of up to 255
    // characters, so the buffer does not reallocate.
    if (buf.size() > (1u << 20) - 512)
      std::fwrite(buf.data(), 1, buf.size(), f), buf.clear();
  };
  generate(out);
  // Writes what is left below the flush threshold; without it the end of the file would be lost.
  std::fwrite(buf.data(), 1, buf.size(), f);
  std::fclose(f);
  return path;
}

// Written on the first call and reused after that, so BM_Wamit and BM_WamitFromChars read the same
// bytes.
const std::string &wamit_file() {
  static const std::string path = make_file("wamit.out", [](auto out) {
    out(" WAMIT  Version 6.4S\n");
    out(" NBODY=%d\n", kBodies);
    for (int b = 1; b <= kBodies; ++b)
      out(" N=  %d\n  body%d.gdf\n", b, b);
    out(" POTEN\n");
    out(" Water depth:       100.0000    Water density:   1025.0000\n");
    out(" Length scale:     1.000000\n");
    for (int b = 1; b <= kBodies; ++b) {
      out(" Body number: N= %d\n", b);
      out(" XBODY =    %d.0000 YBODY =     0.0000 ZBODY =    0.0000 PHIBODY =  "
          " 0.0\n",
          50 * b);
      out(" Volumes (VOLX,VOLY,VOLZ):      100.0        100.0        100.0\n");
      out(" Center of Gravity  (Xg,Yg,Zg):   0.0  0.0  -1.0\n");
    }
    out(" Output from  WAMIT\n");
    for (int k = 0; k < 8; ++k)
      out(" -------------------------------------------------------------------"
          "--------\n");
    // Periods rise from 2.00 s in steps of 0.01 s to 21.99 s, so no two headings of a period block
    // are equal.
    for (int p = 0; p < kPeriods; ++p) {
      out(" Wave period (sec) =  %.6E\n", 2.0 + 0.01 * p);
      out(" -------------------------------------------------------------------"
          "--------\n\n");
      out("    ADDED-MASS AND DAMPING COEFFICIENTS\n     I     J        A(I,J) "
          "        B(I,J)\n\n");
      // The full 18 by 18 matrix over the three bodies, 324 rows a period. A depends on the
      // indices alone (I = 2, J = 3 gives 1.023), B on the period alone.
      for (int i = 1; i <= 6 * kBodies; ++i)
        for (int j = 1; j <= 6 * kBodies; ++j)
          out(" %5d %5d   %.6E   %.6E\n", i, j, 1.0 + 0.01 * i + 0.001 * j,
              0.1 + 0.001 * p);
      out("\n\n");
      // Both sections have the same layout, so one loop writes them: 2 sections of 12 headings of
      // 18 rows, 432 rows a period.
      for (const char *section : {"HASKIND EXCITING FORCES AND MOMENTS",
                                  "RESPONSE AMPLITUDE OPERATORS"}) {
        out("    %s\n\n", section);
        for (int h = 0; h < kHeadings; ++h) {
          out("  Wave Heading (deg) :      %.6f\n\n     I     Mod[Xh(I)]     "
              "Pha[Xh(I)]\n\n",
              15.0 * h);
          for (int i = 1; i <= 6 * kBodies; ++i)
            out(" %5d   %.6E   %11.4f\n", i, 1.0 + 0.1 * i, 10.0 * h);
          out("\n\n");
        }
      }
      out("    SURGE, SWAY & YAW DRIFT FORCES (Momentum Conservation)\n\n");
      for (int h = 0; h < kHeadings; ++h) {
        out("  Wave Heading (deg) :      %.6f      %.6f\n\n     I     "
            "Mod[F(I)]     Pha[F(I)]\n\n",
            15.0 * h, 15.0 * h);
        // Only modes 1, 2 and 6 of a body have a row here, numbered on through the bodies: 1, 2,
        // 6, then 7, 8, 12, then 13, 14, 18.
        for (int b = 0; b < kBodies; ++b)
          for (int i : {1, 2, 6})
            out(" %5d   %.6E   %11.4f\n", 6 * b + i, 0.2 + 0.01 * h, 180.0);
        out("\n");
      }
    }
  });
  return path;
}

// One SIF record: the name in columns 1 to 8, NVAL and values 2 to 4 on its
// first line, values 5 to 8 on the second, the rest four to a line.
template <typename Out>
void sif_record(Out &out, const char *name, const std::vector<double> &v) {
  // NVAL counts itself as value 1, hence the + 1: a WDRESREF record with nine entries in v prints
  // 10.
  out("%-8s %d", name, static_cast<int>(v.size()) + 1);
  for (std::size_t k = 0; k < v.size(); ++k) {
    // v[0] is value 2 of the record, after NVAL. The line breaks fall before values 5, 9, 13 and
    // so on, so the ten values of a WDRESREF record take three lines: 2 to 4, 5 to 8, 9 and 10.
    const std::size_t value = k + 2;
    if (value == 5 || (value > 5 && (value - 5) % 4 == 0))
      out("\n        ");
    out(" %.9g", v[k]);
  }
  out("\n");
}

// Takes f from 1, which gives 0.051 up to 2.05 for the 2 000 frequencies, while sif_direction
// takes m from 0 and steps by 15 degrees in radians, up to 165 degrees for m = 11.
double sif_frequency(int f) { return 0.05 + 0.001 * f; }
double sif_direction(int m) { return kPi / 12 * m; }

const std::string &sif_file() {
  static const std::string path = make_file("G1.SIF", [](auto out) {
    sif_record(out, "TEXT", {1, 2, 0});
    out("Benchmark heading line one\nBenchmark heading line two\n");
    sif_record(out, "WGLOBDEF", {9.81, 1.0, 1.0, 150.0});
    sif_record(out, "WBODYCON", {1, 7});
    sif_record(out, "TDBODNAM", {7, 1});
    out("BENCH BODY\n");
    std::vector<double> body(30, 0.0);
    body[0] = 1, body[2] = 5000.0;
    sif_record(out, "WBODY", body);
    // Frequency results 1..NF, then frequency f and direction m at NF + (f - 1)
    // ND + m.
    for (int f = 1; f <= kPeriods; ++f)
      sif_record(out, "WDRESREF",
                 {double(f), 1, 1, 2, double(f), sif_frequency(f), 0, 0, 0});
    // The numbers run on without a gap after the frequency results: f = 1, m = 1 is 2001 and f =
    // 2000, m = 12 is 2000 + 1999 * 12 + 12 = 26 000, the nres used below.
    for (int f = 1; f <= kPeriods; ++f)
      for (int m = 1; m <= kHeadings; ++m)
        sif_record(out, "WDRESREF",
                   {double(kPeriods + (f - 1) * kHeadings + m), 1, 2, 1,
                    double(m), sif_direction(m - 1), 2, double(f),
                    sif_frequency(f)});
    // Five leading entries, then 36 matrix elements. The test e % 7 == 0 picks the diagonal of a 6
    // by 6 matrix (0, 7, 14 up to 35), so the diagonal is scale times 1, 8, 15 up to 36 and the
    // rest is zero.
    const auto matrix = [&](int run, int r, int kind, double scale) {
      std::vector<double> v{double(run), 1, 1, double(r), double(kind)};
      for (int e = 0; e < 36; ++e)
        v.push_back(e % 7 == 0 ? scale * (1 + e) : 0.0);
      sif_record(out, "W1MATRIX", v);
    };
    matrix(1, 0, 11, 5000.0);
    matrix(2, 0, 31, 3.0e4);
    // Run numbers continue after the two matrices above: frequency 1 gets 3 and 4, frequency 2000
    // gets 4001 and 4002. Passing f as the result number ties both matrices to the WDRESREF record
    // of that frequency.
    for (int f = 1; f <= kPeriods; ++f)
      matrix(1 + 2 * f, f, 12, 100.0 + f), matrix(2 + 2 * f, f, 21, 10.0);
    const int nres = kPeriods + kPeriods * kHeadings;
    // One record for each direction result, 2001 to 26 000, so 24 000 records under each name. The
    // three leading entries are followed by six pairs of values.
    for (const char *name : {"W1EXFORC", "W1MOTION"})
      for (int r = kPeriods + 1; r <= nres; ++r) {
        std::vector<double> v{1, double(r), 1};
        for (int d = 1; d <= 6; ++d)
          v.push_back(100.0 * d + 0.01 * r), v.push_back(-5.0 * d);
        sif_record(out, name, v);
      }
    for (int r = kPeriods + 1; r <= nres; ++r)
      sif_record(out, "W2HDRIFT", {1, double(r), 1.0, 2.0, 3.0});
    for (int r = kPeriods + 1; r <= nres; ++r) {
      std::vector<double> v{1, double(r)};
      for (int q = 1; q <= 9; ++q)
        v.push_back(0.5 * q);
      sif_record(out, "W2WDDMAT", v);
    }
  });
  return path;
}

const std::string &blenod_file() {
  static const std::string path = make_file("blenod.out", [](auto out) {
    out(" BLENOD  -  benchmark file\n \n        MASS MATRIX (KG, KG*M, "
        "KG*M**2)\n");
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j)
        out("  %.5E", i == j ? 1.0e6 * (1 + i) : 0.0);
      out("\n");
    }
    out(" \n        BUOYANCY RESTORATION COEFFICIENTS\n");
    // The first diagonal element is left zero, the other five are 1.
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j)
        out("  %.5E", i == j && i > 0 ? 1.0 : 0.0);
      out("\n");
    }
    for (int f = 1; f <= kPeriods; ++f) {
      out(" \n  FREQUENCY = %6.3f HZ\n", 0.01 + 0.0001 * f);
      for (int m = 0; m < kHeadings; ++m) {
        out("  INCIDENCE ANGLE = %6.1f DEG\n  EXCITATION LOAD COEFFICIENTS:\n"
            "  ----------------------------\n      DOF   AMPLITUDE    PHASE\n",
            15.0 * m);
        for (int d = 1; d <= 6; ++d)
          out("  F%d AMPLITUDE = %8.4f   PHASE = %9.4f\n", d, 1.0 * d, 0.1 * d);
        // The two matrices are written once a frequency, below the first incidence angle, while
        // the loads, responses and drift come with every angle.
        if (m == 0) {
          for (const char *title :
               {"ADDED MASS COEF. MATRIX", "DAMPING COEF. MATRIX"}) {
            out("  %s\n", title);
            for (int i = 0; i < 6; ++i) {
              // Off the diagonal, 0.25 stands where i + j is 5. The two cases cannot meet, since i
              // + j is even on the diagonal.
              for (int j = 0; j < 6; ++j)
                out("  %.5E", i == j ? 1.0 + i : (i + j == 5 ? 0.25 : 0.0));
              out("\n");
            }
          }
        }
        out("  DYNAMIC RESPONSE TO WAVES\n      DOF   AMPLITUDE    PHASE\n");
        for (int d = 1; d <= 6; ++d)
          out("  X%d AMPLITUDE = %8.4f   PHASE = %9.4f\n", d, 0.5 * d, 0.0);
        out("  RADIATION POTENTIALS:\n  MEAN DRIFT\n  FXSS= %10.4f\n  FZSS= "
            "%10.4f\n  MYSS= %10.4f\n",
            0.01, 0.02, 0.03);
      }
    }
  });
  return path;
}

// A body store on a work space large enough for every table of the files.
struct Store {
  WorkspaceBlock block{kWords};
  ProgramRun run;
  Session s;
  Store() {
    run.lpu = 6;
    // Integer and real tables lie in the same block, seen once as int32_t and once as float. The
    // session also keeps the address of run, so a Store has to stay where it was built.
    s.iwa = block.data();
    s.rwa = reinterpret_cast<float *>(block.data());
    s.run = &run;
    const int32_t date[6] = {2013, 5, 16, 11, 51, 0};
    int32_t label = 0, ierr = 0;
    open_body_store(s, kWords, date, label, ierr);
    s.define(kKbody, 320, "BENCH", 1, ierr);
    s.define(kKstat, 70, "BENCH", 1, ierr);
    // The table constants count from 1 and the array from 0, hence the - 1. The depth of 100 is
    // the one the generated WAMIT file states.
    s.rconst()[kRhow - 1] = 1.025f;
    s.rconst()[kGrav - 1] = 9.81f;
    s.rconst()[kDepth - 1] = 100.0f;
  }
  // Defines table n with the given size and returns its start, or null when define reports an
  // error, so that callers can test several tables in one condition.
  float *reals(int32_t n, int64_t size) {
    int32_t ierr = 0;
    s.define(n, static_cast<int32_t>(size), "BENCH", 1, ierr);
    return ierr == 0 ? s.reals(n) : nullptr;
  }
};

// The benchmarks share kUnit, so each one that has opened it must close it before the next one
// opens its own file.
bool open_old(const std::string &path) {
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  return fio::open(kUnit, path, spec) == fio::kOk;
}

// Every question of the scans answered by its default, on a scripted runtime
// that also holds the benchmark's open units.
struct Defaults {
  std::unique_ptr<Runtime> rt = Runtime::scripted(std::string(100000, '\n'));
  // Has to be declared after rt: members are built in order of declaration, so the scope finds a
  // live runtime, and they are destroyed in reverse, so it ends before the runtime does.
  RuntimeScope scope{*rt};
};

void BM_Wamit(benchmark::State &state) {
  // Must come before open_old, since the open unit belongs to the runtime that is current at that
  // moment.
  Defaults answers;
  Store st;
  if (!open_old(wamit_file()))
    return state.SkipWithError("FAILED: the WAMIT file");
  TextLines in(kUnit);
  bool arrays = false;
  for (auto _ : state) {
    // Timing stops while the scan result is constructed and, below, while the tables are defined,
    // so an iteration counts WAMIT1 and WAMIT2 alone.
    state.PauseTiming();
    WamitScan sc;
    {
      state.ResumeTiming();
      const int32_t status = WAMIT1(in, sc, st.s);
      // The counts are compared with those the generator used, so a scan that stopped early cannot
      // pass as a fast one.
      if (status < 0 || sc.nper != kPeriods || sc.nhead != kHeadings) {
        std::fprintf(stderr,
                     "WAMIT scan: status %d, %d periods, %d headings\n%s\n",
                     status, sc.nper, sc.nhead, answers.rt->captured().c_str());
        state.SkipWithError("FAILED: the WAMIT scan");
        // Leaves the benchmark loop, not just the inner block, and goes on to the close at the
        // end. SkipWithError does not end the loop by itself.
        break;
      }
      state.PauseTiming();
    }
    // The table sizes are known only after a scan, so the first iteration defines the tables and
    // the later ones, reading the same file, reuse them.
    if (!arrays) {
      // One place for each period and heading, then two values in six modes for each pair of them:
      // 2000 + 12 + 12 * 2000 * 12 = 290 012.
      const int64_t transfer = sc.nper + sc.nhead + 12 * sc.nper * sc.nhead;
      // Capped at the 36 elements of one 6 by 6 matrix. With 36, kKamda takes 3 * 36 + 2 = 110
      // words and kRamda 73 * 2000 = 146 000, one period and 36 pairs of values a period.
      const int32_t npair = std::min(sc.nadm, 36);
      int32_t ierr = 0;
      st.s.define(kKamda, 3 * npair + 2, "BENCH", 1, ierr);
      // reals keeps an error code of its own, so ierr still holds the result of the kKamda
      // definition and is tested last.
      if (!st.reals(kRamda, (2 * npair + 1) * sc.nper) ||
          !st.reals(kRwftrf, transfer) || !st.reals(kRmotrf, transfer) ||
          !st.reals(kRwadrf, sc.nper + sc.nhead + 6 * sc.nper * sc.nhead) ||
          ierr != 0) {
        state.SkipWithError("FAILED: the work space");
        break;
      }
      arrays = true;
    }
    state.ResumeTiming();
    // A result that is not negative is not enough: the status word of the wave forces must also be
    // 1, so a pass that took no forces counts as failed.
    if (WAMIT2(in, sc, st.s) < 0 || st.s.kstat(kWaveForceStatus + 3) != 1) {
      state.SkipWithError("FAILED: the WAMIT read pass");
      break;
    }
    benchmark::DoNotOptimize(st.s.reals(kRwftrf));
  }
  fio::close(kUnit);
}
BENCHMARK(BM_Wamit)->Unit(benchmark::kMillisecond);

void BM_WamitEllipsoid(benchmark::State &state) {
  Defaults answers;
  Store st;
  if (!open_old(ellipsoid_file()))
    return state.SkipWithError("FAILED: the ellipsoid file");
  TextLines in(kUnit);
  bool arrays = false;
  for (auto _ : state) {
    WamitScan sc;
    if (WAMIT1(in, sc, st.s) < 0 || sc.nper != kEllipsoidPeriods) {
      state.SkipWithError("FAILED: the ellipsoid scan");
      break;
    }
    // Only the first iteration stops the clock, for the definitions. Just the added mass and wave
    // force tables are made here, without those for motions and drift that BM_Wamit defines.
    if (!arrays) {
      state.PauseTiming();
      const int32_t npair = std::min(sc.nadm, 36);
      int32_t ierr = 0;
      st.s.define(kKamda, 3 * npair + 2, "BENCH", 1, ierr);
      if (!st.reals(kRamda, (2 * npair + 1) * sc.nper) ||
          !st.reals(kRwftrf, sc.nper + sc.nhead + 12 * sc.nper * sc.nhead) ||
          ierr != 0) {
        state.SkipWithError("FAILED: the work space");
        break;
      }
      arrays = true;
      state.ResumeTiming();
    }
    // Both limit blocks must have been found as well, or the pass would have read less than the
    // benchmark is meant to time.
    if (WAMIT2(in, sc, st.s) < 0 || !sc.limit_found[0] || !sc.limit_found[1]) {
      state.SkipWithError("FAILED: the ellipsoid read pass");
      break;
    }
    benchmark::DoNotOptimize(st.s.reals(kRwftrf));
  }
  fio::close(kUnit);
}
BENCHMARK(BM_WamitEllipsoid)->Unit(benchmark::kMillisecond);

void BM_Sif(benchmark::State &state) {
  Defaults answers;
  Store st;
  if (!open_old(sif_file()))
    return state.SkipWithError("FAILED: the SIF file");
  SifScan sc;
  {
    // The scan runs once, before the loop, so only SIF2 is timed, unlike BM_Wamit, where the scan
    // is part of each iteration.
    const int32_t status = SIF1(kUnit, sc, st.s);
    if (status < 0 || sc.nfreq != kPeriods || sc.ndir != kHeadings) {
      std::fprintf(stderr,
                   "SIF scan: status %d, %d frequencies, %d directions\n%s\n",
                   status, sc.nfreq, sc.ndir, answers.rt->captured().c_str());
      fio::close(kUnit);
      return state.SkipWithError("FAILED: the SIF scan");
    }
  }
  // The 64-bit operands make the products 64-bit too; reals narrows the size only when it defines
  // the table.
  const int64_t nf = sc.nfreq, nd = sc.ndir, transfer = nf + nd + 12 * nf * nd;
  SifArrays a;
  int32_t ierr = 0;
  st.s.define(kKamda, 3 * sc.npair + 2, "BENCH", 1, ierr);
  a.kamda = ierr == 0 ? st.s.ints(kKamda) : nullptr;
  a.ramda = st.reals(kRamda, (2 * sc.npair + 1) * nf);
  a.rwftrf = st.reals(kRwftrf, transfer);
  a.rmotrf = st.reals(kRmotrf, transfer);
  a.rwadrf = st.reals(kRwadrf, nf + nd + 6 * nf * nd);
  // Nine values for each pair of frequency and direction, as many as a W2WDDMAT record carries:
  // 2012 + 9 * 24 000 = 218 012.
  a.rwdamn = st.reals(kRwdamn, nf + nd + 9 * nf * nd);
  if (!a.kamda || !a.ramda || !a.rwftrf || !a.rmotrf || !a.rwadrf ||
      !a.rwdamn) {
    fio::close(kUnit);
    return state.SkipWithError("FAILED: the work space");
  }
  for (auto _ : state) {
    // There is no rewind between iterations here, so the loop relies on SIF2 to start from the top
    // of the file by itself.
    if (SIF2(kUnit, sc, a, st.s) < 0 || st.s.kstat(kWaveForceStatus + 1) != 1) {
      state.SkipWithError("FAILED: the SIF read pass");
      break;
    }
    benchmark::DoNotOptimize(a.rwftrf);
  }
  fio::close(kUnit);
}
BENCHMARK(BM_Sif)->Unit(benchmark::kMillisecond);

void BM_Blenod(benchmark::State &state) {
  Defaults answers;
  Store st;
  if (!open_old(blenod_file()))
    return state.SkipWithError("FAILED: the BLENOD file");
  fio::ListReader in(kUnit);
  BlenodRequest r;
  // No scan fills this request: the sizes come from the constants the generator used, and 36 pairs
  // cover the full 6 by 6 matrices it wrote. They have to agree with the vectors below.
  r.nfreq = kPeriods, r.ndir = kHeadings, r.npair = 36;
  for (bool &on : r.selected)
    on = true;
  r.rho = 1.025f, r.g = 9.81f, r.length = 50.0f;
  const int64_t transfer = kPeriods + kHeadings + 12 * kPeriods * kHeadings;
  // Plain vectors take the place of work space tables, with the same size formulas as in BM_Wamit.
  std::vector<int32_t> kamda(3 * r.npair + 2);
  std::vector<float> ramda(kPeriods * (2 * r.npair + 1)), wf(transfer),
      mo(transfer), dr(kPeriods + kHeadings + 6 * kPeriods * kHeadings);
  for (auto _ : state) {
    // The reader goes on from where the unit stands, so each pass has to be set back to the start
    // of the file.
    fio::rewind(kUnit);
    BlenodResult out;
    if (BLND2(in, r, kamda.data(), ramda.data(), wf.data(), mo.data(),
              dr.data(), out, st.s) < 0) {
      state.SkipWithError("FAILED: the BLENOD read pass");
      break;
    }
    benchmark::DoNotOptimize(wf.data());
  }
  fio::close(kUnit);
}
BENCHMARK(BM_Blenod)->Unit(benchmark::kMillisecond);

// The numbers of a file by getline and std::from_chars, `passes` times over.
void from_chars_passes(benchmark::State &state, const std::string &path,
                       int32_t passes) {
  std::vector<double> values;
  values.reserve(1 << 22);
  for (auto _ : state) {
    for (int32_t p = 0; p < passes; ++p) {
      // Clearing keeps the capacity. The WAMIT file has 1296 + 1296 + 324 = 2916 numbers a period
      // in its tables, 5 832 000 in all and more than the reserve, so the vector grows in the
      // first pass and not again in later ones.
      values.clear();
      std::ifstream in(path);
      if (!in) {
        state.SkipWithError("FAILED: the reference could not open the file");
        return;
      }
      std::string line;
      while (std::getline(in, line)) {
        const char *c = line.data();
        const char *e = c + line.size();
        while (c < e) {
          // from_chars does not skip leading blanks, so separators are passed over first. The
          // equals sign is among them so that the value in "AMPLITUDE =   1.0000" is reached.
          while (c < e && (*c == ' ' || *c == '=' || *c == ','))
            ++c;
          double v = 0;
          const auto r = std::from_chars(c, e, v);
          // Not a number: skip to the next blank. At least one character is passed, as separators
          // are already gone, so the loop moves on. A number joined to a word is lost with it,
          // such as the 3 in "NBODY=3".
          if (r.ec != std::errc()) {
            while (c < e && *c != ' ')
              ++c;
            continue;
          }
          values.push_back(v);
          c = r.ptr;
        }
      }
    }
    benchmark::DoNotOptimize(values.data());
  }
}

void BM_WamitFromChars(benchmark::State &state) {
  from_chars_passes(state, wamit_file(), kWamitPasses);
}
// Seven passes stand against SIF2 alone, because the scan in BM_Sif is outside the timed loop.
void BM_SifFromChars(benchmark::State &state) {
  from_chars_passes(state, sif_file(), kSifPasses);
}
void BM_BlenodFromChars(benchmark::State &state) {
  from_chars_passes(state, blenod_file(), kBlenodPasses);
}
void BM_EllipsoidFromChars(benchmark::State &state) {
  from_chars_passes(state, ellipsoid_file(), kEllipsoidPasses);
}
BENCHMARK(BM_WamitFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EllipsoidFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SifFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlenodFromChars)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vork::bench

// Benchmarks are paired by name, so renaming a benchmark function means changing its string here
// as well.
int main(int argc, char **argv) {
  using vork::bench::Ratio;
  return vork::bench::run_with_ratios(
      argc, argv,
      {Ratio{"BM_Wamit", "BM_WamitFromChars", "wamit/from_chars", 1.5},
       Ratio{"BM_Sif", "BM_SifFromChars", "sif/from_chars", 1.5},
       Ratio{"BM_Blenod", "BM_BlenodFromChars", "blenod/from_chars", 1.5},
       Ratio{"BM_WamitEllipsoid", "BM_EllipsoidFromChars",
             "wamit-ellipsoid/from_chars", 1.5}});
}
