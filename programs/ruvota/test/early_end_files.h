// What an early end of a time-domain run must leave on the disk, as the export and output
// programs read it back: the checks shared by the runs that stop, lose their DP controller or
// are stopped by the federation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "platform/testing/numpy_python.h"
#include "platform/testing/testing.h"

namespace vork::early_end_test {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_program;
using testing::write_file;

// While it lives, the working directory is `dir`: the programs run there.
class InDir {
 public:
  explicit InDir(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~InDir() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// The step up to which the print file says the results are stored, 0 when it does not.
inline int stored_up_to(const std::string& print) {
  std::smatch m;
  static const std::regex early("THE RUN ENDED EARLY: RESULTS ARE STORED UP TO STEP +([0-9]+) OF");
  return std::regex_search(print, m, early) ? std::stoi(m[1]) : 0;
}

// The export program's statistics of the six motions of the barge and their direct-access
// export (s_TEST_001.tda); its status and what it wrote on the terminal.
inline testing::ProgramResult export_motions(const fs::path& dir) {
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  fs::remove(dir / "s_TEST_001.tda");
  InDir here(dir);
  return run_program(VORK_WUXTER, {}, "\n3\n1 29 ALL\n\n8\n\n1 29 ALL\n\n99\n");
}

// The direct-access export's records: n samples each (info, time, then the series).
inline std::vector<std::vector<float>> exported_records(const fs::path& file, int n) {
  const std::string bytes = read_file(file);
  std::vector<std::vector<float>> records;
  for (std::size_t at = 0; at + 4 * static_cast<std::size_t>(n) <= bytes.size(); at += 4 * n) {
    std::vector<float> r(n);
    std::memcpy(r.data(), bytes.data() + at, 4 * static_cast<std::size_t>(n));
    records.push_back(r);
  }
  return records;
}

// The statistics rows (minimum, maximum, mean, standard deviation) the export program printed.
inline std::vector<std::vector<double>> statistics_rows(const std::string& print) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(print.substr(print.find(" Iarr    Minimum")));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line) && line.size() > 50) {
    std::istringstream w(line);
    int iarr = 0;
    std::vector<double> v(4);
    if (!(w >> iarr >> v[0] >> v[1] >> v[2] >> v[3])) break;
    rows.push_back(v);
  }
  return rows;
}

// The six motions of the barge (global position, kind 29) as the export program gives them
// from the run in `dir` of n steps: six series of n samples.
inline std::vector<std::vector<float>> exported_motions(const fs::path& dir, int n) {
  const auto w = export_motions(dir);
  EXPECT_EQ(w.status, 0) << w.output << read_file(dir / "prx-TEST-A1.lis");
  std::vector<std::vector<float>> records = exported_records(dir / "s_TEST_001.tda", n);
  if (records.size() != 8u) return {};
  return {records.begin() + 2, records.end()};
}

// What an early end of a run in `early` after step m of n must leave, against `reference`, the
// six motions of a complete run: the export program and the output program say that the run
// ended at step m of n; the export holds m samples, equal to the reference's first m; the
// printed statistics are numpy's of those rows of the reference; no temporary file is left.
inline void expect_files_of_early_end(const fs::path& early,
                                      const std::vector<std::vector<float>>& reference, int m,
                                      int n) {
  for (const auto& e : fs::directory_iterator(early))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
  ASSERT_EQ(reference.size(), 6u);
  char said[80];
  std::snprintf(said, sizeof said, " *** THE TIME DOMAIN SIMULATION ENDED EARLY AT STEP%8d OF%8d",
                m, n);
  const std::vector<std::vector<float>> stopped = exported_motions(early, m);
  ASSERT_EQ(stopped.size(), 6u);
  for (std::size_t s = 0; s < 6; ++s) {
    ASSERT_GE(reference[s].size(), static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) ASSERT_EQ(stopped[s][k], reference[s][k]) << s << " " << k;
  }
  const std::string print = read_file(early / "prx-TEST-A1.lis");
  EXPECT_NE(print.find(said), std::string::npos) << print;
  char points[64];
  std::snprintf(points, sizeof points, "Statistics of series. Point%7d to%7d", 1, m);
  EXPECT_NE(print.find(points), std::string::npos) << print;
  // The output program's reading of the run.
  {
    write_file(early / "VORK_DEF.DAT", "\nTEST\nA1\n");
    InDir here(early);
    const auto z = run_program(VORK_ZOBANE, {}, read_file(testing::example_file("zobane-analysis.answers")));
    EXPECT_NE(z.output.find(said), std::string::npos) << z.output;
  }
  const std::vector<std::vector<double>> stats = statistics_rows(print);
  ASSERT_EQ(stats.size(), 6u);
  const std::string python = testing::numpy_python();
  ASSERT_FALSE(python.empty());
  // numpy's statistics of the reference's first m rows, in the printed order.
  std::string rows;
  for (const auto& r : reference)
    rows.append(reinterpret_cast<const char*>(r.data()), 4 * static_cast<std::size_t>(m));
  write_file(early / "reference.f32", rows);
  write_file(early / "stats.py",
             "import numpy, sys\n"
             "a = numpy.fromfile('reference.f32', '<f4').reshape(6, -1).astype(float)\n"
             "for r in a: print(r.min(), r.max(), r.mean(), r.std(ddof=1))\n");
  InDir here(early);
  const auto np = run_program(python, {"stats.py"}, "");
  ASSERT_EQ(np.status, 0) << np.output;
  std::istringstream in(np.output);
  for (std::size_t s = 0; s < 6; ++s) {
    std::vector<double> v(4);
    ASSERT_TRUE(in >> v[0] >> v[1] >> v[2] >> v[3]) << np.output;
    // Four significant digits printed (E11.4); a mean near zero is held to the spread.
    const double scale = std::max(std::abs(v[1]), std::abs(v[0]));
    for (int q = 0; q < 4; ++q)
      EXPECT_NEAR(stats[s][q], v[q], 6e-4 * (q == 2 ? std::max(std::abs(v[2]), v[3]) :
                                             q == 3 ? v[3] : scale))
          << "series " << s << " statistic " << q;
  }
}

}  // namespace vork::early_end_test
