// A 3-hour storm on eight dynamic mooring lines, run end to end as a user runs it: the built
// programs on files, each a process of its own, in a folder on the memory file system
// (scratch_dir).
//
// The system is the bundled barge (sys-DEMO.dat) with each of its four corner chains doubled:
// two lines from each fairlead, 7.5 degrees either side of the corner's direction, eight in all,
// each with the chain's pretension, and the chain cut into 20 elements of 42.5 m (NEL 20 in
// place of 40). The sea is a storm: JONSWAP Hs 9 m, Tp 13 s, peakedness 3.3 (in place of the
// bundled Hs 4 m, Tp 9 s), with the bundled spreading, wind and current; its peak (0.48 rad/s)
// and nearly all its energy lie inside the barge's tables (0.20 to 1.60 rad/s). keplan reads
// the system and writes its initial condition file (no equilibrium search); ruvota runs
// unattended on the bundled ruvota-lines.runpar with every line dynamic
// (dynamic_mooring_lines = all), 21,600 steps of the bundled 0.5 s (10,800 s) on a transform of
// 2**15 points (16,384 s), so that the sea does not repeat within the run.
//
// What is measured: ruvota's process CPU time (user and system, spawn to exit), beside its
// CPU-time log lines (the time loop "TIME DOMAIN SIMULATION") and the lines' sub-steps that the
// print file gives. The run counts only when ruvota ends with status 0, stores every one of the
// 21,600 steps, and every line's stored fairlead tension is finite at every step and positive
// on average; the tension's mean, range, slack steps and steps under a tenth of the pretension
// (the moments before a snap) are printed per line, and the barge's largest horizontal offset.
// One round: the run is long.
//
// Ends with: RATIO storm-cpu/one-minute <ruvota process CPU / 60 s> target 1; FAILED in place
// of the ratio when a program fails, a file or log line is missing or a check above fails.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/program_runs.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace {

namespace fs = std::filesystem;
using namespace vork;
using vork::bench::from_env;
using vork::bench::log_seconds;
using vork::bench::read_text;
using vork::bench::write_text;

constexpr double kTarget = 1.0;
constexpr double kMinute = 60.0;          // [s] of CPU
constexpr int32_t kSteps = 21600;         // 10,800 s at the bundled 0.5 s
constexpr int32_t kLines = 8;
constexpr int32_t kElementsPerLine = 20;
constexpr int32_t kPositioningKind = 20;  // response kind of the positioning element forces
constexpr int32_t kGlobalPositionKind = 29;
constexpr double kPretension = 373.4;     // [kN] of each line at the start, the bundled chain's

fs::path g_dir;

fs::path example(const char* name) {
  return fs::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge" / name;
}

// The program at `path` run unattended in the bench folder on its defaults file `defaults`.
int run_program(const std::string& path, const char* defaults) {
  return vork::bench::run_with_defaults(g_dir, path, defaults);
}

// `text` with its one occurrence of `from` replaced by `to`; false when it has none.
bool replace_once(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

// The LINE DATA cards of the eight lines: two from each of the barge's corner fairleads, at its
// direction -7.5 and +7.5 degrees, each with the bundled chain's pretension.
std::string eight_lines() {
  struct Corner {
    double x, y, direction;  // fairlead in body axes [m]; direction of its chain [deg]
  };
  const Corner corners[] = {{48, 13, 45}, {-48, 13, 135}, {-48, -13, 225}, {48, -13, 315}};
  std::string cards;
  char buf[256];
  int32_t line = 0;
  for (const Corner& c : corners)
    for (const double spread : {-7.5, 7.5}) {
      std::snprintf(buf, sizeof buf,
                    "LINE DATA\n%d 1 1 0 0\n%.1f %.1f -4.0\n%.1f %.1f 0.0\n0 0.0 0.0\n", ++line,
                    c.x, c.y, c.direction + spread, kPretension);
      cards += buf;
    }
  return cards;
}

// The storm's system, keplan's defaults and commands, ruvota's unattended defaults and run
// parameters. Empty on success, else what failed.
std::string prepare() {
  std::string sys = read_text(example("sys-DEMO.dat"));
  const size_t first = sys.find("LINE DATA\n"), chars = sys.find("LINE CHAR DATA\n");
  if (first == std::string::npos || chars == std::string::npos || chars < first)
    return "sys-DEMO.dat has no LINE DATA before its LINE CHAR DATA";
  sys.replace(first, chars - first, eight_lines());
  if (!replace_once(sys, "Spread mooring of four chain lines, one from each corner",
                    "Spread mooring of eight chain lines, two from each corner") ||
      !replace_once(sys, "\n1 0 40 0 850.0 0.0\n", "\n1 0 20 0 850.0 0.0\n") ||
      !replace_once(sys, "\n4.0 9.0 3.3\n", "\n9.0 13.0 3.3\n"))
    return "sys-DEMO.dat has not the chain's segment card or the sea's Hs, Tp and peakedness";
  std::string runpar = read_text(example("ruvota-lines.runpar"));
  if (!replace_once(runpar, "power_of_2_fft = 14\n",
                    "power_of_2_fft = 15\nnumber_simulation_steps = " + std::to_string(kSteps) +
                        "\n"))
    return "ruvota-lines.runpar has no power_of_2_fft = 14";
  runpar += "dynamic_mooring_lines = all\n";
  if (!write_text(g_dir / "sys-DEMO.dat", sys) ||
      !write_text(g_dir / "keplan.def", "\nDEMO\nA1\nwrite.cmd\n") ||
      !write_text(g_dir / "write.cmd", "READ_SYS\nWRITE_INI\nSTA_EXIT\n") ||
      !write_text(g_dir / "ruvota.def", "\nDEMO\nA1\n\nstorm.runpar\n") ||
      !write_text(g_dir / "storm.runpar", runpar))
    return "the programs' files could not be written";
  return {};
}

// The dynamic lines the print file announces: the elements and sub-steps per time step of each,
// from its lines "DYNAMIC MOORING LINE: ELEMENT e OF BODY b,  n ELEMENTS, SUB-STEP h S (k PER
// TIME STEP)".
struct AnnouncedLine {
  int32_t elements = 0, per_step = 0;
  double substep = 0;  // [s]
};
std::vector<AnnouncedLine> announced_lines(const std::string& text) {
  std::vector<AnnouncedLine> out;
  const std::string head = " DYNAMIC MOORING LINE: ELEMENT";
  for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    const std::string row = text.substr(at, text.find('\n', at) - at);
    AnnouncedLine l;
    int32_t e = 0, b = 0;
    if (std::sscanf(row.c_str(),
                    " DYNAMIC MOORING LINE: ELEMENT %d OF BODY %d, %d ELEMENTS, SUB-STEP %lf S "
                    "( %d PER TIME STEP)",
                    &e, &b, &l.elements, &l.substep, &l.per_step) == 5)
      out.push_back(l);
  }
  return out;
}

// Channels of a finished run read back by the suite's readers of the pregenerated data file and
// the time series file (the road of the tests' stored_channels, frame/test/example_runs.h, with
// a status in place of the test framework's checks): the channels of response kind `iresp`, body 1, with the stored codes
// `codes`, each over the run's steps; the steps the run announces as computed in `steps`. Empty
// (and the reason in `why`) when a file or a channel does not read.
std::vector<std::vector<float>> stored_channels(int32_t iresp, const std::vector<int32_t>& codes,
                                                int32_t& steps, std::string& why) {
  constexpr int32_t kPreWords = 4000000;
  testing::ScopedRuntime rt;
  WorkspaceBlock block(kPreWords);
  int32_t* ws = block.data();
  std::vector<int32_t> ipdms(1000, 0);
  int32_t ierr = 0;
  const int32_t unit17 = GET_INSTALL_PARAM(kPregeneratedParam);
  const std::string pre = (g_dir / "pre-DEMO-A1.qob").string();
  if (!open_time_series_for_reading(unit17, pre)) {
    why = "the pregenerated data file does not open";
    return {};
  }
  DMS_LOAD_MCM(ws, kPreWords, unit17, 1, 0, 1, ierr);
  if (ierr == 0)
    DMS_READ_ARRAYS(ws, kKeyArray, kFileNameArray, kFirstSimulationArray, -kLastSimulationArray,
                    0, 1, ierr);
  if (ierr == 0) CORADA(ws, ipdms.data(), kLastSimulationArray, 0, ierr);
  fio::close(unit17);
  if (ierr != 0) {
    why = "the pregenerated data file's arrays do not read";
    return {};
  }
  const WorkspaceArrays a{ws, ipdms.data()};
  const CalcIntParams<const int32_t> cip(a.ints(kCalcIntArray));
  steps = cip.steps_computed();
  char name[kRunRecordNameChars];
  UNPACK_TEXT_WORDS(FStr(name, kRunRecordNameChars),
                    a.ints(kFileNameArray) + (kTimeSeriesFileNameWord - 1), 15);
  const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);
  const std::string tsf(FCStr(name, kRunRecordNameChars).trimmed());
  if (!open_time_series_for_reading(unit, (g_dir / tsf).string())) {
    why = "the time series file " + tsf + " does not open";
    return {};
  }
  int32_t key[kTsfKeyLength] = {};
  GETKAR(unit, key, FStr(nullptr, 0), kTsfNameChars, nullptr, 0, kTsfKeyOnly, ierr);
  std::vector<int32_t> mfp(2 * static_cast<size_t>(std::max(key[kTsfArrayCount - 1], 1)));
  if (ierr == 0)
    GETKAR(unit, key, FStr(nullptr, 0), kTsfNameChars, mfp.data(),
           static_cast<int64_t>(mfp.size()), kTsfPointerTable, ierr);
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), cip[kNresp]);
  const int32_t* stored_code = a.ints(kChannelCodeArray);
  const TsfPointers<const int32_t> pointers(mfp.data());
  std::vector<std::vector<float>> out(codes.size());
  std::vector<float> column;
  for (size_t q = 0; q < codes.size() && ierr == 0; ++q) {
    int32_t channel = 0;
    for (int32_t c = 0; c < stored.count(iresp, 1); ++c) {
      const int32_t ch = std::max(stored.first(iresp, 1), 1) + c;
      if (stored_code[ch - 1] == codes[q]) channel = ch;
    }
    if (channel == 0) {
      why = "kind " + std::to_string(iresp) + " code " + std::to_string(codes[q]) +
            " is not stored";
      ierr = -1;
      break;
    }
    for (int32_t b = 1; b <= cip.blocks() && ierr == 0; ++b) {
      const int32_t array = cip.array_number(channel, b);
      column.assign(static_cast<size_t>(std::max(pointers.elements(array), 0)), 0.0f);
      GETRAR(unit, key, mfp.data(), column.data(), static_cast<int64_t>(column.size()), array, 1,
             0, ierr);
      const int32_t n = std::min<int32_t>(cip.steps_of_block(b), static_cast<int32_t>(column.size()));
      for (int32_t j = 0; j < n; ++j) {
        const int32_t step = (b - 1) * cip.block_steps() + j + 1;
        if (step >= cip[kIstart] && step <= cip[kIstop]) out[q].push_back(column[j]);
      }
    }
    if (ierr != 0 && why.empty()) why = "the time series file's arrays do not read";
  }
  fio::close(unit);
  if (ierr != 0) return {};
  return out;
}

// The stored fairlead tension of every line and the barge's horizontal offset: true when every
// step is stored and every tension is finite at every step and positive on average; the figures
// printed.
bool check_series() {
  std::vector<int32_t> codes;
  for (int32_t e = 1; e <= kLines; ++e) codes.push_back(10 * e);  // fairlead tension of line e
  std::string why;
  int32_t steps = 0;
  const std::vector<std::vector<float>> t = stored_channels(kPositioningKind, codes, steps, why);
  int32_t position_steps = 0;
  const std::vector<std::vector<float>> xy =
      why.empty() ? stored_channels(kGlobalPositionKind, {1, 2}, position_steps, why)
                  : std::vector<std::vector<float>>{};
  if (!why.empty()) {
    std::printf("the stored series do not read: %s\n", why.c_str());
    return false;
  }
  if (steps != kSteps) {
    std::printf("the run computed %d steps of %d\n", steps, kSteps);
    return false;
  }
  bool ok = true;
  std::printf("stored fairlead tension [kN] over %d steps:\n", kSteps);
  std::printf("  %4s %10s %10s %10s %12s %12s\n", "line", "mean", "lowest", "highest", "slack steps",
              "under 10%");
  for (int32_t e = 0; e < kLines; ++e) {
    const std::vector<float>& v = t[static_cast<size_t>(e)];
    if (v.size() != static_cast<size_t>(kSteps)) {
      std::printf("  line %d: %zu of %d steps stored\n", e + 1, v.size(), kSteps);
      ok = false;
      continue;
    }
    double sum = 0, lo = HUGE_VAL, hi = -HUGE_VAL;
    int32_t slack = 0, low = 0, not_finite = 0;
    for (const float x : v) {
      if (!std::isfinite(x)) {
        ++not_finite;
        continue;
      }
      sum += x, lo = std::min<double>(lo, x), hi = std::max<double>(hi, x);
      if (x <= 0) ++slack;
      if (x < 0.1 * kPretension) ++low;
    }
    const double mean = sum / kSteps;
    std::printf("  %4d %10.1f %10.1f %10.1f %12d %12d\n", e + 1, mean, lo, hi, slack, low);
    if (not_finite > 0 || !(mean > 0)) {
      std::printf("  line %d: %d steps not finite, mean %g\n", e + 1, not_finite, mean);
      ok = false;
    }
  }
  if (xy.size() == 2 && xy[0].size() == xy[1].size()) {
    double offset = 0;
    for (size_t i = 0; i < xy[0].size(); ++i)
      offset = std::max(offset, std::hypot(double(xy[0][i]), double(xy[1][i])));
    std::printf("largest horizontal offset of the barge %.1f m\n", offset);
  }
  return ok;
}

}  // namespace

int main() {
  constexpr const char* kWhat = "storm-cpu/one-minute";
  g_dir = vork::bench::scratch_dir("storm_bench");
  const auto fail = [&](const char* why) {
    std::printf("%s\n", why);
    vork::bench::print_ratio(kWhat, 0.0, kMinute, kTarget);
    return 1;
  };
  const std::string failure = prepare();
  if (!failure.empty()) return fail(failure.c_str());
  const std::string keplan = from_env("VORK_KEPLAN", VORK_KEPLAN_PATH);
  const std::string ruvota = from_env("VORK_RUVOTA", VORK_RUVOTA_PATH);
  const double t0 = vork::bench::children_cpu_seconds();
  if (run_program(keplan, "keplan.def") != 0 || !fs::exists(g_dir / "ini-DEMO-A1.qob"))
    return fail("keplan did not end with status 0 and an initial condition file");
  const double t1 = vork::bench::children_cpu_seconds();
  if (run_program(ruvota, "ruvota.def") != 0 || !fs::exists(g_dir / "tsf-DEMO-A1.ffi"))
    return fail("ruvota did not end with status 0 and a time series file");
  const double t2 = vork::bench::children_cpu_seconds();
  const std::string print = read_text(g_dir / "prd-DEMO-A1.lis");
  std::map<std::string, double> rows;
  for (const std::string& row : vork::bench::kRuvotaLogRows) {
    const std::optional<double> v = log_seconds(print, row);
    if (!v) return fail("a CPU-time log line of ruvota did not read");
    rows[row] = *v;
  }
  const std::vector<AnnouncedLine> lines = announced_lines(print);
  if (lines.size() != static_cast<size_t>(kLines) ||
      std::any_of(lines.begin(), lines.end(), [](const AnnouncedLine& l) {
        return l.elements != kElementsPerLine || l.per_step < 1;
      }))
    return fail("ruvota's print file does not announce eight dynamic lines of 20 elements");
  if (!check_series()) return fail("the stored series fail their checks");

  double substeps = 0;
  for (const AnnouncedLine& l : lines) substeps += static_cast<double>(l.per_step) * kSteps;
  const double loop = rows.at("TIME DOMAIN SIMULATION");
  std::printf("the storm: 8 lines of %d elements, sub-step %.4g s (%d per 0.5-s step), %d steps\n",
              kElementsPerLine, lines.front().substep, lines.front().per_step, kSteps);
  std::printf("CPU seconds:\n");
  std::printf("  %-50s %9.3f\n", "keplan: process", t1 - t0);
  for (const std::string& row : vork::bench::kRuvotaLogRows)
    std::printf("  %-50s %9.3f\n", ("ruvota: " + row).c_str(), rows.at(row));
  std::printf("  %-50s %9.3f\n", "ruvota: process", t2 - t1);
  std::printf("  %-50s %9.3f\n", "ruvota: outside its log", t2 - t1 - rows.at("TOTAL"));
  std::printf("line sub-steps %.4g in all, %.3g us of the time loop each\n", substeps,
              substeps > 0 ? 1e6 * loop / substeps : 0.0);
  return vork::bench::print_ratio(kWhat, t2 - t1, kMinute, kTarget) ? 0 : 1;
}
