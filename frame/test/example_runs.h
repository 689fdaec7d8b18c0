// End-to-end test support on the bundled examples: their files, the static program in batch
// writing a system's initial condition file, the time-domain program unattended on a
// run-parameter file with changed keys, and one stored channel of a finished run read back from
// its time series file. Every program runs in the working directory (a TempDir). The including
// test target defines VORK_SOURCE_ROOT and links frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/allocation.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/test/run_program.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork::testing {

// A file of a bundled example (examples/<example>/<name>).
inline std::filesystem::path example_file(const std::string& name,
                                          const std::string& example = "moored-barge") {
  return std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / example / name;
}

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The bridge library and the Java home of the build, for the runs that write a visualisation
// log or join a federation; none where the build has no bridge.
inline std::map<std::string, std::string> bridge_environment() {
#if defined(VORK_FEDWRAP_JAR) && defined(VORK_JAVA_HOME)
  return {{"FEDWRAP_PATH", VORK_FEDWRAP_JAR}, {"JAVA_HOME", VORK_JAVA_HOME}};
#else
  return {};
#endif
}

// The bundled barge's chain in sys-DEMO.dat, the cards of its characteristic from its second
// (one segment of 850 m in 40 elements, bottom contact on a flat seabed at -150 m), as tests
// replace them with a line of their own.
inline constexpr const char* kBargeChainCards =
    "1 1 0.0 -150.0 3000.0 0.0\n"
    "' segment, type, elements, buoy, length [m], bottom friction, no elongation curve\n"
    "1 0 40 0 850.0 0.0\n"
    "' segment, diameter [m], modulus [kN/m2], modulus factor, weight in air [kN/m],\n"
    "' weight factor in water, normal and tangential drag coefficients\n"
    "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n";

// The batch commands that read the system description file and write its initial condition.
inline constexpr const char* kWriteInitialCondition = "READ_SYS\nWRITE_INI\nSTA_EXIT\n";

// The static program in batch: the system description file sys-<sysid>.dat holding `system`,
// line 4 of the defaults file naming the command file of `commands`.
struct StaticBatch {
  std::string system = read_file(example_file("sys-DEMO.dat"));
  std::string commands = kWriteInitialCondition;
  std::string sysid = "DEMO";
  std::string iniid = "A1";
  std::string command_file = "write.cmd";
  std::map<std::string, std::string> env = {};

  // Writes the three files into the working directory.
  void write() const {
    write_file("sys-" + sysid + ".dat", system);
    write_file("VORK_DEF.DAT", "\n" + sysid + "\n" + iniid + "\n" + command_file + "\n");
    write_file(command_file, commands);
  }
  // Writes them and runs `keplan` on them.
  ProgramResult run(const std::string& keplan) const {
    write();
    return run_program(keplan, {}, "", env);
  }
};

// The numbers of one line of text, as far as they go.
inline std::vector<double> numbers_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double d; in >> d;) v.push_back(d);
  return v;
}

// The lines of body `name` in the static program's result file text `psc`, from the line after
// its name (under 'CHBDY) on, at most `count`.
inline std::vector<std::string> static_result_body_lines(const std::string& psc,
                                                         const std::string& name,
                                                         std::size_t count = 80) {
  std::istringstream in(psc);
  std::vector<std::string> lines;
  bool found = false;
  for (std::string l, last; std::getline(in, l) && lines.size() < count; last = l) {
    if (!found && last.rfind("'CHBDY", 0) == 0 && l.substr(0, l.find_last_not_of(' ') + 1) == name)
      found = true;
    if (found) lines.push_back(l);
  }
  EXPECT_TRUE(found) << name;
  return lines;
}

// The natural periods in the static program's result file text `psc`, in the order printed.
inline std::vector<double> printed_natural_periods(const std::string& psc) {
  std::istringstream in(psc);
  std::vector<double> out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Body    Mode  Excursion", 0) != 0) continue;
    std::istringstream w(line.substr(23));
    for (double t; w >> t;) out.push_back(t);
  }
  return out;
}

// The bytes of the initial condition file that `keplan` writes for the bundled example's system
// file `system_file` under the identifiers `sysid` and A1, made once per test program.
inline const std::string& example_initial_condition(const std::string& keplan,
                                                    const std::string& system_file = "sys-DEMO.dat",
                                                    const std::string& sysid = "DEMO") {
  static std::map<std::string, std::string> made;
  std::string& bytes = made[system_file + " " + sysid];
  if (!bytes.empty()) return bytes;
  TempDir dir;
  const ProgramResult k =
      StaticBatch{.system = read_file(example_file(system_file)), .sysid = sysid}.run(keplan);
  EXPECT_EQ(k.status, 0) << k.output << read_file(dir / ("prs-" + sysid + ".lis"));
  bytes = read_file(dir / ("ini-" + sysid + "-A1.qob"));
  return bytes;
}

// The run-parameter file `base` with the keys of `changes` ("key = value" lines) in place of
// their lines; each key must stand in the file.
inline std::string runpar_with(const std::vector<std::string>& changes,
                               const std::string& base = read_file(example_file("ruvota.runpar"))) {
  std::istringstream in(base);
  std::string out;
  std::vector<bool> used(changes.size(), false);
  for (std::string line; std::getline(in, line);) {
    for (std::size_t c = 0; c < changes.size(); ++c) {
      if (line.rfind(changes[c].substr(0, changes[c].find(' ')) + " ", 0) != 0) continue;
      line = changes[c];
      used[c] = true;
    }
    out += line + "\n";
  }
  for (std::size_t c = 0; c < changes.size(); ++c) EXPECT_TRUE(used[c]) << changes[c];
  return out;
}

// The time-domain program unattended: line 5 of the defaults file names the run-parameter file
// `runpar_file` of `runpar`.
struct UnattendedRun {
  std::string runpar = read_file(example_file("ruvota.runpar"));
  std::string sysid = "DEMO";
  std::string iniid = "A1";
  std::string runpar_file = "ruvota.runpar";
  std::map<std::string, std::string> env = {};

  // Writes the two files into the working directory.
  void write() const {
    write_file("VORK_DEF.DAT", "\n" + sysid + "\n" + iniid + "\n\n" + runpar_file + "\n");
    write_file(runpar_file, runpar);
  }
  // Writes them and runs `ruvota` on them.
  ProgramResult run(const std::string& ruvota) const {
    write();
    return run_program(ruvota, {}, "", env);
  }
};

// One stored channel of a finished run: its values over the stored steps and the time step.
struct StoredSeries {
  std::vector<float> values;
  float dt = 0;
};

inline constexpr int32_t kPreWords = 4000000;

// The key data, the file names and the simulation arrays of the pregenerated data file `pre`
// into `block`, their addresses into `ipdms`; the file left open on its unit. The status.
inline int32_t read_simulation_arrays(const std::string& pre, WorkspaceBlock& block,
                                      std::vector<int32_t>& ipdms) {
  int32_t* ws = block.data();
  int32_t ierr = 0;
  const int32_t unit17 = GET_INSTALL_PARAM(kPregeneratedParam);
  EXPECT_TRUE(open_time_series_for_reading(unit17, pre)) << pre;
  DMS_LOAD_MCM(ws, kPreWords, unit17, 1, 0, 1, ierr);
  if (ierr == 0)
    DMS_READ_ARRAYS(ws, kKeyArray, kFileNameArray, kFirstSimulationArray, -kLastSimulationArray,
                    0, 1, ierr);
  ipdms.assign(1000, 0);
  if (ierr == 0) CORADA(ws, ipdms.data(), kLastSimulationArray, 0, ierr);
  EXPECT_EQ(ierr, 0) << pre;
  return ierr;
}

// The stored channel codes of response kind `iresp`, column `body`, of a finished run, in their
// stored order.
inline std::vector<int32_t> stored_codes(const std::string& pre, int32_t iresp, int32_t body) {
  ScopedRuntime rt;
  WorkspaceBlock block(kPreWords);
  std::vector<int32_t> ipdms;
  std::vector<int32_t> out;
  if (read_simulation_arrays(pre, block, ipdms) != 0) return out;
  fio::close(GET_INSTALL_PARAM(kPregeneratedParam));
  const WorkspaceArrays a{block.data(), ipdms.data()};
  const CalcIntParams<const int32_t> cip(a.ints(kCalcIntArray));
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), cip[kNresp]);
  for (int32_t c = 0; c < stored.count(iresp, body); ++c)
    out.push_back(a.ints(kChannelCodeArray)[std::max(stored.first(iresp, body), 1) + c - 1]);
  return out;
}

// The channels of response kind `iresp`, column `body`, with the stored channel codes `codes`
// (0: the column's first channel of that kind), read from the run's time series file (named in
// the pregenerated data file `pre`) block by block, in one pass over the files.
inline std::vector<StoredSeries> stored_channels(const std::string& pre, int32_t iresp,
                                                 int32_t body, const std::vector<int32_t>& codes) {
  ScopedRuntime rt;
  std::vector<StoredSeries> out(codes.size());
  WorkspaceBlock block(kPreWords);
  std::vector<int32_t> ipdms;
  int32_t ierr = read_simulation_arrays(pre, block, ipdms);
  const int32_t unit17 = GET_INSTALL_PARAM(kPregeneratedParam);
  if (ierr != 0) return out;
  int32_t* ws = block.data();
  const WorkspaceArrays a{ws, ipdms.data()};
  char name[kRunRecordNameChars];
  UNPACK_TEXT_WORDS(FStr(name, kRunRecordNameChars),
                    a.ints(kFileNameArray) + (kTimeSeriesFileNameWord - 1), 15);
  const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);
  EXPECT_TRUE(open_time_series_for_reading(unit, std::string(FCStr(name, kRunRecordNameChars).trimmed())));
  int32_t key[kTsfKeyLength] = {};
  GETKAR(unit, key, FStr(nullptr, 0), kTsfNameChars, nullptr, 0, kTsfKeyOnly, ierr);
  std::vector<int32_t> mfp(2 * static_cast<std::size_t>(std::max(key[kTsfArrayCount - 1], 1)));
  if (ierr == 0)
    GETKAR(unit, key, FStr(nullptr, 0), kTsfNameChars, mfp.data(),
           static_cast<int64_t>(mfp.size()), kTsfPointerTable, ierr);
  EXPECT_EQ(ierr, 0);
  const CalcIntParams<const int32_t> cip(a.ints(kCalcIntArray));
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), cip[kNresp]);
  const int32_t* stored_code = a.ints(kChannelCodeArray);
  const TsfPointers<const int32_t> pointers(mfp.data());
  const int32_t istart = cip[kIstart], istop = cip[kIstop];
  std::vector<float> column;
  for (std::size_t q = 0; q < codes.size() && ierr == 0; ++q) {
    const int32_t code = codes[q];
    int32_t channel = 0;
    for (int32_t c = 0; c < stored.count(iresp, body); ++c) {
      const int32_t ch = std::max(stored.first(iresp, body), 1) + c;
      if (stored_code[ch - 1] == code || (code == 0 && c == 0)) channel = ch;
    }
    EXPECT_GT(channel, 0) << "kind " << iresp << " code " << code << " is not stored";
    if (channel == 0) continue;
    out[q].dt = a.reals(kSimRealArray)[kDt - 1];
    for (int32_t b = 1; b <= cip.blocks(); ++b) {
      const int32_t array = cip.array_number(channel, b);
      column.assign(static_cast<std::size_t>(std::max(pointers.elements(array), 0)), 0.0f);
      GETRAR(unit, key, mfp.data(), column.data(), static_cast<int64_t>(column.size()), array, 1,
             0, ierr);
      EXPECT_EQ(ierr, 0) << "array " << array;
      const int32_t steps =
          std::min<int32_t>(cip.steps_of_block(b), static_cast<int32_t>(column.size()));
      for (int32_t j = 0; j < steps; ++j) {
        const int32_t step = (b - 1) * cip.block_steps() + j + 1;
        if (step >= istart && step <= istop) out[q].values.push_back(column[j]);
      }
    }
  }
  fio::close(unit);
  fio::close(unit17);
  return out;
}

// The channel of response kind `iresp`, column `body`, with the stored channel code `code` (0:
// the column's first channel of that kind), as stored_channels reads it.
inline StoredSeries stored_channel(const std::string& pre, int32_t iresp, int32_t body,
                                   int32_t code) {
  return stored_channels(pre, iresp, body, {code}).front();
}

}  // namespace vork::testing
