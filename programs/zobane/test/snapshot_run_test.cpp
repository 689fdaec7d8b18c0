// The snapshot item run as a user runs it, on the results of a time-domain run of the moored
// barge of examples/moored-barge: the static program writes the initial condition file, the
// time-domain program simulates the example's run parameters (irregular sea of 11 directions by
// FFT) for 512 steps unattended, and the output program draws the barge's X-Z snapshot with its
// four mooring lines and a line of wave elevation through the origin, stores it in its plot file
// and the stored plot is drawn again by zobane_plot. The plot is read back from the plot file and
// held against the elevation series that the time-domain program stored at the origin, read from
// the time series file through an export of item 3. A run on dynamic lines that stores their
// nodes has its lines drawn through the stored nodes, in the plot and in the animation files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/install.h"
#include "frame/test/example_runs.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/zobane/series/plot_file.h"
#include "programs/zobane/stored_plot.h"

namespace vork {
namespace {

using namespace testing;

constexpr const char* kResultFiles[] = {"sys-DEMO.dat", "ini-DEMO-A1.qob", "pre-DEMO-A1.qob",
                                        "tsf-DEMO-A1.ffi"};

// The result files of the barge's run with NT = 2**`power` steps of 0.5 s, made once per test
// program and power.
const std::map<std::string, std::string>& barge_results(int power = 9) {
  static std::map<int, std::map<std::string, std::string>> made;
  std::map<std::string, std::string>& files = made[power];
  if (!files.empty()) return files;
  TempDir dir;
  const auto k = StaticBatch{}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output;
  const auto r =
      UnattendedRun{.runpar = runpar_with({"power_of_2_fft = " + std::to_string(power)})}.run(
          VORK_RUVOTA);
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* f : kResultFiles) files[f] = read_file(dir / f);
  return files;
}

void put_results(const TempDir& dir, int power = 9) {
  for (const auto& [name, bytes] : barge_results(power)) write_file(dir / name, bytes);
  write_file(dir / "VORK_DEF.DAT", "\nDEMO\nA1\n");
}

// The values of a "VORK EXPORT FILE" (from line 5 on).
std::vector<double> exported_values(const std::filesystem::path& file) {
  std::istringstream in(read_file(file));
  std::string line;
  std::vector<double> v;
  for (int n = 1; std::getline(in, line); ++n)
    if (n >= 5) v.push_back(std::stod(line));
  return v;
}

// The last plot of a plot file, read back by the output program's own reader.
StoredPlot last_stored_plot(const std::filesystem::path& file) {
  testing::ScopedRuntime rt;
  const int32_t unit = GET_INSTALL_PARAM(25);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  EXPECT_EQ(fio::open(unit, file.string(), spec), fio::kOk);
  PIRSET();
  int32_t mode = 2, ierr = 0;
  PIINPF(mode, 0, ierr);
  EXPECT_EQ(ierr, 0);
  int32_t idents[kPlotFileMaxPlots * kPlotIdentWords], k = 0;
  PIRECO(idents, k, 0, ierr);
  StoredPlot plot;
  std::string error;
  EXPECT_TRUE(read_stored_plot(k, plot, 0, error)) << error;
  fio::close(unit);
  return plot;
}

// A stored X-Z snapshot of ns steps from stored step `first` every `inc` steps, each with the
// barge's hull curves, its four lines and a wave line of 101 points from -500 to 500 m along
// X, held against the elevation `eta` stored at the origin (step s at eta[s - 1]).
void check_snapshot(const StoredPlot& plot, int32_t first, int32_t inc, int32_t ns,
                    const std::vector<double>& eta) {
  EXPECT_EQ(plot.ident, "XZ snapshot");
  const int32_t sets = static_cast<int32_t>(plot.count.size());
  ASSERT_EQ(sets % ns, 0);
  const int32_t per_step = sets / ns;
  ASSERT_EQ(plot.ipcom[kSnapshotSets - 1], per_step);
  ASSERT_GE(per_step, 6);
  double largest = 0, worst = 0;
  for (int32_t n = 0; n < ns; ++n) {
    const int32_t wave = n * per_step + per_step - 1;
    ASSERT_EQ(plot.count[wave], 101);
    const int32_t origin = plot.first[wave] + 50;
    EXPECT_FLOAT_EQ(plot.x[origin], 0.0f);
    EXPECT_FLOAT_EQ(plot.x[plot.first[wave]], -500.0f);
    const double stored = eta[first + n * inc - 1];
    largest = std::max(largest, std::fabs(stored));
    worst = std::max(worst, std::fabs(plot.y[origin] - stored));
    // The four lines from fairlead to anchor: the fairleads (48, 13, -4), (-48, 13, -4),
    // (-48, -13, -4), (48, -13, -4) in body axes on the moving barge, the anchors 800 m out on
    // the 150 m bottom.
    double fx[4], fz[4];
    for (int32_t l = 0; l < 4; ++l) {
      const int32_t e = wave - 4 + l;
      ASSERT_EQ(plot.count[e], 2) << n << " " << l;
      const int32_t f = plot.first[e];
      fx[l] = plot.x[f];
      fz[l] = plot.y[f];
      EXPECT_NEAR(plot.y[f + 1], -150.0, 1e-3) << n << " " << l;
      EXPECT_GT(std::fabs(plot.x[f + 1]), 500.0) << n << " " << l;
      EXPECT_EQ(plot.x[f + 1] > 0, l == 0 || l == 3) << n << " " << l;
    }
    // A rigid body: fore and aft fairleads of one side 96 m apart; the mean of the four at the
    // draught's level within the heave of this sea.
    EXPECT_NEAR(std::hypot(fx[0] - fx[1], fz[0] - fz[1]), 96.0, 0.5) << n;
    EXPECT_NEAR(std::hypot(fx[3] - fx[2], fz[3] - fz[2]), 96.0, 0.5) << n;
    EXPECT_NEAR(0.25 * (fz[0] + fz[1] + fz[2] + fz[3]), -4.0, 3.0) << n;
  }
  // The sea of Hs 4 m: the elevation of some metres, reproduced to single precision.
  EXPECT_GT(largest, ns > 10 ? 1.0 : 0.1);
  EXPECT_LT(largest, 8.0);
  EXPECT_LT(worst, 1e-5 * largest) << "largest difference " << worst;
}

// Item 1 on the time-domain results with the body geometry, the plot file new or appended to.
constexpr const char* kItem1New = "@ FILE 3\n\n\n1\nn\ny\n\nn\n";
constexpr const char* kItem1Append = "@ FILE 3\n\n\n1\nn\ny\n\ny\n";

TEST(SnapshotRun, WaveElevationAndMooringLinesOfTheBargeAreDrawnAndStored) {
  TempDir dir;
  put_results(dir);
  // Item 3: the wave elevation at the origin exported to an ASCII file (and stored as plot 1).
  const auto series = run_program(
      VORK_PROGRAM, {},
      std::string(kItem1New) + "3\n1\n2\n2\n1\n2\n1\n6\n2\nelevation.txt\n\nn\n0\n99\n");
  ASSERT_EQ(series.status, 0) << series.output;
  const std::vector<double> eta = exported_values(dir / "elevation.txt");
  ASSERT_EQ(eta.size(), 512u) << series.output;
  // The demo's snapshot, appended as plot 2: steps 101, 126, 151 and 176.
  const auto demo =
      run_program(VORK_PROGRAM, {}, read_file(example_file("zobane-snapshot.answers")));
  ASSERT_EQ(demo.status, 0) << demo.output;
  check_snapshot(last_stored_plot(dir / "plo-DEMO-A1.ffi"), 101, 25, 4, eta);
  // 100 steps in a row from step 301, plot 3.
  const auto r = run_program(VORK_PROGRAM, {},
                             std::string(kItem1Append) +
                                 "4\n2\n2\n0\ny\ny\n101 0 -500 500\n100\n301\n1\nn\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  check_snapshot(last_stored_plot(dir / "plo-DEMO-A1.ffi"), 301, 1, 100, eta);

  // The 3-D view with the GLview files: 100 steps of an 11 by 11 wave grid. Every displacement
  // of "ani.txt" (fields of 12 characters, 6 a line) stays within a few wave heights (the
  // barge's slow surge carries its points some 21 m over these 50 s).
  const auto gl = run_program(VORK_PROGRAM, {},
                              std::string(kItem1Append) +
                                  "4\n2\n4\n0\ny\ny\n11 0 -500 500\ny\n11 -500 500\n100\n301\n1\nn\n99\n");
  ASSERT_EQ(gl.status, 0) << gl.output;
  std::istringstream ani(read_file(dir / "ani.txt"));
  int64_t steps = 0, points = 0, values = 0;
  ani >> steps >> points;
  EXPECT_EQ(steps, 100);
  double widest = 0;
  std::string line;
  std::getline(ani, line);
  while (std::getline(ani, line))
    for (std::size_t at = 0; at + 1 < line.size(); at += 12) {
      const std::string field = line.substr(at, 12);
      if (field.find_first_not_of(' ') == std::string::npos) continue;
      widest = std::max(widest, std::fabs(std::stod(field)));
      ++values;
    }
  EXPECT_EQ(values, 3 * steps * points);
  EXPECT_LT(widest, 6 * 4.0) << "largest displacement " << widest;

  // The stored plots drawn again: the snapshot as the demo draws it, then every plot.
  const auto png = run_program(VORK_ZOBANE_PLOT, {"plo-DEMO-A1.ffi", "snapshot.png", "last"}, "");
  ASSERT_EQ(png.status, 0) << png.output;
  EXPECT_EQ(read_file(dir / "snapshot.png").substr(1, 3), "PNG");
  const auto all = run_program(VORK_ZOBANE_PLOT, {"plo-DEMO-A1.ffi", "page.svg"}, "");
  ASSERT_EQ(all.status, 0) << all.output;
  for (const char* f : {"page_001.svg", "page_002.svg", "page_003.svg"})
    EXPECT_NE(read_file(dir / f).find("<svg"), std::string::npos) << f;
  const auto none = run_program(VORK_ZOBANE_PLOT, {"plo-DEMO-A1.ffi", "x.png", "4"}, "");
  EXPECT_NE(none.status, 0);
  EXPECT_NE(none.output.find("the plot file holds 3 plots, not 4"), std::string::npos) << none.output;
  const auto foreign = run_program(VORK_ZOBANE_PLOT, {"elevation.txt", "x.png"}, "");
  EXPECT_NE(foreign.status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

// The fields of `width` characters of lines `first` .. `last` (from 0) of a text, as numbers.
std::vector<double> fields(const std::vector<std::string>& lines, std::size_t first,
                           std::size_t last, std::size_t width) {
  std::vector<double> v;
  for (std::size_t n = first; n <= last && n < lines.size(); ++n)
    for (std::size_t at = 0; at + 1 < lines[n].size(); at += width) {
      const std::string f = lines[n].substr(at, width);
      if (f.find_first_not_of(' ') != std::string::npos) v.push_back(std::stod(f));
    }
  return v;
}

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The barge in its sea on dynamic lines whose nodes the run stores: the snapshot draws each line
// through its stored nodes at each drawn step, from the fairlead to the anchor, in the stored
// plot and in the animation files, whose mesh nodes and displacements are the stored channels.
TEST(SnapshotRun, DynamicLinesAreDrawnThroughTheirStoredNodes) {
  TempDir dir;
  const auto k = StaticBatch{}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output;
  const auto run = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 7"}) +
                                           "dynamic_mooring_lines = all\n"
                                           "store_dynamic_line_nodes = 1\n"}
                       .run(VORK_RUVOTA);
  ASSERT_EQ(run.status, 0) << run.output;
  write_file(dir / "VORK_DEF.DAT", "\nDEMO\nA1\n");
  // The stored nodes of line e: node n's X, Y, Z at step i (from 1).
  std::vector<std::vector<StoredSeries>> nodes(5);
  for (int32_t e = 1; e <= 4; ++e) {
    std::vector<int32_t> codes;
    for (int32_t n = 0; n <= 40; ++n)
      for (int32_t c = 1; c <= 3; ++c) codes.push_back(100000 * e + 10 * n + c);
    nodes[e] = stored_channels("pre-DEMO-A1.qob", 20, 1, codes);
  }
  const auto stored = [&](int32_t e, int32_t n, int32_t c, int32_t step) {
    return nodes[e][static_cast<std::size_t>(3 * n + c)].values[static_cast<std::size_t>(step - 1)];
  };
  // X-Z snapshots of steps 11, 61 and 111, no wave line.
  const auto xz = run_program(VORK_PROGRAM, {},
                              std::string(kItem1New) + "4\n2\n2\n0\ny\nn\n101\n11\n50\nn\n99\n");
  ASSERT_EQ(xz.status, 0) << xz.output;
  const StoredPlot plot = last_stored_plot(dir / "plo-DEMO-A1.ffi");
  const int32_t sets = static_cast<int32_t>(plot.count.size());
  ASSERT_EQ(sets % 3, 0);
  const int32_t per_step = sets / 3;
  for (int32_t sn = 0; sn < 3; ++sn) {
    const int32_t step = 11 + 50 * sn;
    for (int32_t e = 1; e <= 4; ++e) {
      const int32_t set = sn * per_step + per_step - 5 + e;
      ASSERT_EQ(plot.count[set], 41) << "step " << step << " line " << e;
      for (int32_t j = 0; j <= 40; ++j) {
        const int32_t at = plot.first[set] + j;
        ASSERT_EQ(plot.x[at], stored(e, 40 - j, 0, step)) << step << " " << e << " " << j;
        ASSERT_EQ(plot.y[at], stored(e, 40 - j, 2, step)) << step << " " << e << " " << j;
      }
      // A chain from its fairlead at the barge to its anchor on the 150 m bottom, sagging:
      // somewhere below the straight line between them.
      const int32_t f = plot.first[set];
      EXPECT_NEAR(plot.y[f + 40], -150.0, 1e-3);
      const int32_t mid = f + 10;
      const double chord = plot.y[f] + (plot.y[f + 40] - plot.y[f]) *
                                           (plot.x[mid] - plot.x[f]) / (plot.x[f + 40] - plot.x[f]);
      EXPECT_LT(plot.y[mid], chord - 1.0);
    }
  }

  // The static configuration draws every line straight, from its fairlead to its anchor.
  const auto fixed = run_program(VORK_PROGRAM, {}, std::string(kItem1Append) + "4\n1\n2\n0\ny\nn\n99\n");
  ASSERT_EQ(fixed.status, 0) << fixed.output;
  const StoredPlot still = last_stored_plot(dir / "plo-DEMO-A1.ffi");
  ASSERT_GE(still.count.size(), 4u);
  for (std::size_t e = still.count.size() - 4; e < still.count.size(); ++e)
    EXPECT_EQ(still.count[e], 2) << e;

  // The 3-D view with the animation files and a wave grid of 3 by 3.
  const auto gl = run_program(VORK_PROGRAM, {},
                              std::string(kItem1Append) +
                                  "4\n2\n4\n0\ny\ny\n3 0 -500 500\ny\n3 -500 500\n101\n11\n50\nn\n99\n");
  ASSERT_EQ(gl.status, 0) << gl.output;
  const std::vector<std::string> geo = text_lines(read_file(dir / "ani.geo"));
  ASSERT_GE(geo.size(), 3u);
  const std::vector<double> head = fields(geo, 0, 0, 8);
  ASSERT_EQ(head.size(), 4u);
  const int64_t groups = std::lround(head[0]), points = std::lround(head[1]),
                conn_length = std::lround(head[3]);
  const std::size_t group_lines = static_cast<std::size_t>((2 * groups + 9) / 10);
  const std::size_t xyz_lines = static_cast<std::size_t>((3 * points + 5) / 6);
  const std::vector<double> group = fields(geo, 1, group_lines, 8);
  const std::vector<double> xyz = fields(geo, 1 + group_lines, group_lines + xyz_lines, 12);
  const std::vector<double> conn = fields(geo, 1 + group_lines + xyz_lines, geo.size() - 1, 8);
  ASSERT_EQ(static_cast<int64_t>(xyz.size()), 3 * points);
  ASSERT_EQ(static_cast<int64_t>(conn.size()), conn_length);
  // The elements' nodes in order, each element ending at its negative node.
  std::vector<std::vector<int64_t>> elements(1);
  for (double c : conn) {
    elements.back().push_back(std::llabs(std::llround(c)));
    if (c < 0) elements.emplace_back();
  }
  elements.pop_back();
  // Groups: the hull, the four lines, the wave grid.
  ASSERT_EQ(groups, 3);
  const int64_t first_line = std::lround(group[2]), last_line = std::lround(group[3]);
  ASSERT_EQ(last_line - first_line, 3);
  std::istringstream txt(read_file(dir / "ani.txt"));
  int64_t steps = 0, per = 0;
  txt >> steps >> per;
  ASSERT_EQ(steps, 3);
  ASSERT_EQ(per, points);
  std::string rest;
  std::getline(txt, rest);
  std::vector<std::string> disp_lines;
  for (std::string l; std::getline(txt, l);) disp_lines.push_back(l);
  const std::vector<double> disp = fields(disp_lines, 0, disp_lines.size() - 1, 12);
  ASSERT_EQ(static_cast<int64_t>(disp.size()), 3 * steps * points);
  for (int32_t e = 1; e <= 4; ++e) {
    const std::vector<int64_t>& el = elements[static_cast<std::size_t>(first_line + e - 2)];
    ASSERT_EQ(el.size(), 41u) << e;
    for (int32_t sn = 0; sn < 3; ++sn)
      for (int32_t j = 0; j <= 40; ++j)
        for (int32_t c = 0; c < 3; ++c) {
          const int64_t p = el[static_cast<std::size_t>(j)] - 1;
          const double at = xyz[3 * p + c] + disp[3 * (sn * points + p) + c];
          // Five digits of G12.5 in each of the two files.
          ASSERT_NEAR(at, stored(e, 40 - j, c, 11 + 50 * sn), 0.02) << e << " " << sn << " " << j;
        }
  }
}

// The coupling branch: the two bodies of the keplan fixture sys-VISU.dat (a barge at (5, 6) and a
// tug at (5, 8), both turned 90 deg in yaw) with an outline each and their fixed-elongation
// coupling (barge end (1, 2, 3), tug end at its origin) and simple wire (both ends (0, 0, 5)),
// drawn in the static configuration in X-Y: each coupling is a set of two points, its ends
// placed by their bodies' positions and headings.
TEST(SnapshotRun, CouplingsAreDrawnBetweenTheirEndsOnTheirBodies) {
  TempDir dir;
  const std::string visu =
      read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "programs/keplan/test/data/sys-VISU.dat");
  const auto part = [&](const std::string& from, const std::string& to, std::size_t after = 0) {
    const std::size_t a = visu.find(from, after);
    return visu.substr(a, visu.find(to, a + from.size()) - a);
  };
  const std::size_t tug = visu.find("BODY DATA SPEC\nTUG");
  const std::string sys = part("SYST DESC", "POSI SYST DATA") +
                          "BODY GEOM DATA\nCURV DATA\n-10 -3 0\n10 -3 0\n10 3 0\n-10 -3 0\n" +
                          part("BODY DATA SPEC", "POSI SYST DATA", tug) +
                          "BODY GEOM DATA\nCURV DATA\n-5 0 0\n5 0 0\n" +
                          part("COUP DATA\nFIXED", "COUP DATA\nEXTLIB") + "END\n";
  const auto k = StaticBatch{.system = sys, .sysid = "CPL"}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output;
  write_file(dir / "VORK_DEF.DAT", "\nCPL\nA1\n");
  // Item 1 on the static results with the geometry; item 4: X-Y, all bodies, the couplings.
  const auto r = run_program(VORK_PROGRAM, {}, "@ FILE 3\n\n\n1\ny\n\ny\n\nn\n4\n3\n0\ny\nn\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Include geometry of coupling elements ?"), std::string::npos);
  const StoredPlot plot = last_stored_plot(dir / "plo-CPL-A1.ffi");
  // The two outlines, then the couplings in stored order.
  ASSERT_EQ(plot.count, (std::vector<int32_t>{4, 2, 2, 2}));
  const float expected[4][2] = {{3, 7}, {5, 8}, {5, 6}, {5, 8}};
  for (int32_t p = 0; p < 4; ++p) {
    const int32_t at = plot.first[2] + p;
    EXPECT_NEAR(plot.x[at], expected[p][0], 1e-4) << p;
    EXPECT_NEAR(plot.y[at], expected[p][1], 1e-4) << p;
  }
}


// An export file that the disk cannot take whole (here a file size limit between the size of the
// export file and that of every other file of the run) ends the analysis with the system's
// reason and leaves no cut file; the program goes on at its main menu and its run ends with an
// error status.
TEST(SnapshotRun, ExportCutByAFileSizeLimitEndsTheAnalysisAndLeavesNoFile) {
  TempDir dir;
  // 16384 steps: the export file (17 bytes a value) is larger than the print file's listing.
  put_results(dir, 14);
  const std::string item3 = std::string(kItem1New) + "3\n1\n2\n2\n1\n2\n1\n6\n2\nelevation.txt\n\n";
  const auto whole = run_program(VORK_PROGRAM, {}, item3 + "n\n0\n99\n");
  ASSERT_EQ(whole.status, 0) << whole.output;
  const auto size = [&](const char* f) { return std::filesystem::file_size(dir / f); };
  const std::uintmax_t exported = size("elevation.txt");
  const std::uintmax_t others = std::max({size("pro-DEMO-A1.lis"), size("plo-DEMO-A1.ffi"),
                                          static_cast<std::uintmax_t>(whole.output.size())});
  ASSERT_GT(exported, others + 2 * 512) << others;
  for (const char* f : {"elevation.txt", "pro-DEMO-A1.lis", "plo-DEMO-A1.ffi"})
    std::filesystem::remove(dir / f);
  // The shell's limit counts blocks of 512 bytes; the signal of a write past it is ignored, so
  // the write fails as on a full disk.
  const std::uintmax_t blocks = (exported + others) / 2 / 512;
  const auto cut = run_program(VORK_PROGRAM, {}, item3 + "99\n", {},
                               "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; ");
  const std::string line =
      " *** ERROR *** Writing the export file elevation.txt failed (File too large); the file is "
      "removed";
  EXPECT_NE(cut.output.find(line), std::string::npos) << cut.output;
  EXPECT_NE(cut.output.find("*** ERROR *** during execution of command"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "elevation.txt"));
  const std::string print = read_file(dir / "pro-DEMO-A1.lis");
  EXPECT_NE(print.find(line), std::string::npos);
  EXPECT_NE(print.find("ERROR RETURN FROM ROUTINE - TSPRI1"), std::string::npos);
  // The menu went on to Terminate; the run ends with an error all the same.
  EXPECT_NE(cut.output.find("Total"), std::string::npos) << "the run did not reach its end";
  EXPECT_NE(cut.output.find("An export file of this run could not be written"), std::string::npos);
  EXPECT_NE(cut.status, 0);
}

}  // namespace
}  // namespace vork
