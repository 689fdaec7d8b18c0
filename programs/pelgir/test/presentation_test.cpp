#include "programs/pelgir/presentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "platform/gpgs/display_list.h"
#include "platform/gpgs/gpgs.h"
#include "programs/pelgir/test/body_fixture.h"
#include "qob/store_layout.h"

namespace vork::pelgir {
namespace {

using testing::BodyFixture;

// A motion table of 3 frequencies and 2 directions (0 and 90 degrees) with heave and roll:
// heave at direction 0 has phases 170, -170, -160 degrees and amplitudes 1.0, 0.5, 0.25.
struct MotionTable {
  static constexpr int32_t ndir = 2, nfreq = 3;
  std::vector<float> t;
  float amp[3] = {1.0f, 0.5f, 0.25f};
  float phase[3] = {170.0f, -170.0f, -160.0f};
  MotionTable() {
    t = {0.4f, 0.8f, 1.2f, 0.0f, kPi / 2};
    const int32_t block = 2 * ndir * nfreq;
    t.resize(5 + 2 * block, 0.0f);
    for (int32_t f = 0; f < nfreq; ++f) {
      const float a = phase[f] * kPi / 180.0f;
      t[5 + 2 * ndir * f] = amp[f] * std::cos(a);
      t[5 + 2 * ndir * f + 1] = amp[f] * std::sin(a);
      t[5 + 2 * ndir * f + 2] = 0.1f;  // direction 90: real only
      // Roll: 0.02 rad/m everywhere at direction 0.
      t[5 + block + 2 * ndir * f] = 0.02f;
    }
  }
};

std::string label(const FText<50>& t) {
  std::string s = t.cs().str();
  return s.erase(s.find_last_not_of(' ') + 1);
}

// The RAO curves: amplitudes |X| and phases drawn continuous (170, -170 as 170, 190), the
// period axis ascending, rotations non-dimensional by w^2/g; 2 curves a direction.
TEST(Presentation, TransferFunctionCurves) {
  const MotionTable m;
  const int32_t n = 2, nf = MotionTable::nfreq;
  const int32_t d[2] = {1, 2};
  std::vector<int32_t> rec(3 * 2 * n);
  std::vector<float> x(2 * n * nf), y(2 * n * nf);
  std::vector<FText<50>> xl(2 * n), lb(2 * n);
  CRVTRF(n, d, d, 2, 1, nf, 1, 1, m.t.data(), m.t.data() + nf, m.t.data() + 5, rec.data(),
         x.data(), y.data(), xl.data(), lb.data(), true, 1, 2, false, 3, 9.81f);
  for (int32_t c = 0; c < 2 * n; ++c) EXPECT_EQ(rec[3 * c], nf);
  for (int32_t f = 0; f < nf; ++f) {
    EXPECT_NEAR(y[f], m.amp[f], 1e-6f);  // curve 1: amplitude, direction 1
    EXPECT_NEAR(y[f + nf], 0.1f, 1e-6f);  // curve 2: amplitude, direction 2
    EXPECT_FLOAT_EQ(x[f], m.t[f]);
  }
  EXPECT_NEAR(y[2 * nf + 0], 170.0f, 1e-3f);  // curve 3: phase, direction 1
  EXPECT_NEAR(y[2 * nf + 1], 190.0f, 1e-3f);
  EXPECT_NEAR(y[2 * nf + 2], 200.0f, 1e-3f);
  EXPECT_EQ(label(lb[0]), "Ampl. ratio (m/m),    0.0 deg");
  EXPECT_EQ(label(lb[1]), "Ampl. ratio (m/m),   90.0 deg");
  EXPECT_EQ(label(lb[2]), "Phase angle,    0.0 deg");
  EXPECT_EQ(label(xl[0]), "Angular frequency (rad/s)");

  // Roll, non-dimensional, on the period axis: 0.02 / (w^2 / g), periods ascending.
  CRVTRF(n, d, d, 2, 1, nf, 1, 1, m.t.data(), m.t.data() + nf,
         m.t.data() + 5 + 2 * 2 * nf, rec.data(), x.data(), y.data(), xl.data(), lb.data(), true,
         3, 2, true, 4, 9.81f);
  for (int32_t s = 0; s < nf; ++s) {
    const float w = m.t[nf - 1 - s];
    EXPECT_NEAR(x[s], 6.2831855f / w, 1e-5f);
    EXPECT_NEAR(y[s], 0.02f * 9.81f / (w * w), 1e-5f);
  }
  EXPECT_LT(x[0], x[1]);
  EXPECT_EQ(label(lb[0]), "Ampl. ratio (rad/rad),    0.0 deg");
  EXPECT_EQ(label(xl[0]), "Period (s)");

  // Real and imaginary parts side by side; drift coefficients one curve a direction.
  CRVTRF(n, d, d, 2, 1, nf, 1, 1, m.t.data(), m.t.data() + nf, m.t.data() + 5, rec.data(),
         x.data(), y.data(), xl.data(), lb.data(), false, 2, 1, false, 3, 9.81f);
  EXPECT_NEAR(y[0], m.amp[0] * std::cos(170.0f * kPi / 180), 1e-6f);
  EXPECT_NEAR(y[nf], m.amp[0] * std::sin(170.0f * kPi / 180), 1e-6f);
  EXPECT_EQ(label(lb[1]), "Imaginary value,    0.0 deg");
  EXPECT_NEAR(x[0], 0.4f / 6.2831855f, 1e-7f);
}

// Four directions: wave forces give 8 curves (amplitude and phase each), drift coefficients 4.
TEST(Presentation, CurveCountsByKind) {
  const int32_t nf = 2, nd = 4;
  std::vector<float> t(nf + nd + 2 * nd * nf, 1.0f);
  const int32_t d[4] = {1, 2, 3, 4};
  for (const auto& [kind, curves] : {std::pair{1, 8}, std::pair{3, 4}}) {
    std::vector<int32_t> rec(3 * 8, -1);
    std::vector<float> x(8 * nf), y(8 * nf);
    std::vector<FText<50>> xl(8), lb(8);
    CRVTRF(nd, d, d, nd, 1, nf, 1, 1, t.data(), t.data() + nf, t.data() + nf + nd, rec.data(),
           x.data(), y.data(), xl.data(), lb.data(), true, 1, kind, false, 1, 9.81f);
    int32_t set = 0;
    for (int32_t c = 0; c < 8; ++c) set += rec[3 * c] == nf ? 1 : 0;
    EXPECT_EQ(set, curves) << kind;
  }
}

// The presentation menu on a body with RAOs: the heave RAO plotted to the plot file, whose
// PostScript copy and renderings hold the curves and labels; the scratch arrays are gone after
// the plot and after a plot that fails; groups that are not there are named.
TEST(Presentation, RaoPlotToThePlotFile) {
  const MotionTable m;
  // Nothing defined, wind missing, simplified drift damping; then RAO: amplitude and phase,
  // not non-dimensional, circular frequency, DOF 3, curves 1 and 3 (heave amplitude and phase
  // at 0 degrees), titles kept, plot on a new page, return; DOF 0; Return.
  BodyFixture f("6\n9\n2\n\nn\n\n3\n1 3\n\n\n\n2\n0\n0\n0\n");
  Session& s = f.s;
  float* rmotrf = f.reals(kRmotrf, {}, static_cast<int32_t>(m.t.size()));
  std::copy(m.t.begin(), m.t.end(), rmotrf);
  s.kbody(kMotionDirs) = 2, s.kbody(kMotionFreqs) = 3;
  s.kbody(kMotionPointers + 2) = 6, s.kbody(kMotionPointers + 3) = 6 + 12;
  s.kstat(kMotionStatus) = 2, s.kstat(kMotionStatus + 3) = 1, s.kstat(kMotionStatus + 4) = 1;
  s.kstat(kDriftDampingStatus) = 1;
  s.chbdy = FText<8>{"BARGE"};
  const int32_t top = qob::Store(s.iwa).next_free();
  PlotState plot;
  plot.plot_file = FText<23>{"vork.plt"};
  gpgs::set_call_recording(true);
  gpgs::clear_recorded_calls();
  int32_t ierr = 0;
  PRESNT(s, plot, ierr);
  ASSERT_EQ(ierr, 0) << f.terminal() << f.print();
  const std::string out = f.terminal();
  EXPECT_NE(out.find("\n     Wind force coefficients\n     has not been defined\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n     Wave drift damping force coefficients\n     has not been defined\n"),
            std::string::npos);
  EXPECT_NE(f.print().find("     Plotting of RAO is selected\n     " + std::string(27, '-')),
            std::string::npos);
  EXPECT_TRUE(plot.plot_written);
  EXPECT_FALSE(s.exists(kCurveRecords));
  EXPECT_EQ(qob::Store(s.iwa).next_free(), top);
  for (int32_t w = top; w < top + 100; ++w) EXPECT_EQ(s.iwa[w - 1], 0);
  // The drawing: one curve of three points each for amplitude and phase, on axes that hold
  // the amplitude 1.0 and the phases 170 .. 200.
  bool polyline = false;
  std::string texts;
  for (const auto& c : gpgs::recorded_calls()) {
    const std::string t = gpgs::format_call(c);
    polyline = polyline || t.rfind("polyline 3 ", 0) == 0 || t.rfind("smooth_curve 3 ", 0) == 0;
    texts += t + "\n";
  }
  // The y axis spans the drawn values: the smallest |X| (0.25) and the last phase, -160
  // drawn as 200 after 170 and 190.
  EXPECT_NE(texts.find("auto_linear_axis 0.4 1.2 2 1\nauto_linear_axis 0.25 200 2 2\n"),
            std::string::npos)
      << texts;
  EXPECT_NE(texts.find("text 50 'Motion transfer function (RAO), Z-dir"), std::string::npos);
  EXPECT_NE(texts.find("text 50 'Ampl. ratio (m/m),    0.0 deg"), std::string::npos);
  EXPECT_NE(texts.find("text 50 'Phase angle,    0.0 deg"), std::string::npos);
  EXPECT_NE(texts.find("BRENTALO - BARGE"), std::string::npos);
  EXPECT_TRUE(polyline);
  gpgs::set_call_recording(false);
  gpgs::close_device(plot.plotter);
  ASSERT_TRUE(std::filesystem::exists("vork.ps"));
  EXPECT_EQ(vork::testing::read_file("vork.ps").rfind("%!PS-Adobe", 0), 0u);
  for (const char* ext : {"png", "svg"}) {
    std::string error;
    const std::string name = std::string("rao.") + ext;
    ASSERT_TRUE(gpgs::render_metafile("vork.plt", name, 0, error)) << error;
    EXPECT_GT(std::filesystem::file_size(name), 1000u);
  }
}

// A plot whose dialogue fails (the answers end in batch) ends with the trace and leaves no
// scratch array, so the next plot can be made.
TEST(Presentation, FailedPlotReleasesTheScratchArrays) {
  const MotionTable m;
  BodyFixture f("2\n\nn\n\n3\n");
  Session& s = f.s;
  float* rmotrf = f.reals(kRmotrf, {}, static_cast<int32_t>(m.t.size()));
  std::copy(m.t.begin(), m.t.end(), rmotrf);
  s.kbody(kMotionDirs) = 2, s.kbody(kMotionFreqs) = 3, s.kbody(kMotionPointers + 2) = 6;
  s.kstat(kMotionStatus) = 1, s.kstat(kMotionStatus + 3) = 1;
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  const int32_t top = qob::Store(s.iwa).next_free();
  PlotState plot;
  int32_t ierr = 0;
  PRESNT(s, plot, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(s.exists(kCurveRecords));
  EXPECT_EQ(qob::Store(s.iwa).next_free(), top);
  EXPECT_NE(f.print().find("PLTRAN"), std::string::npos);
}

// The coefficient curves: direction in degrees, the six columns as stored.
TEST(Presentation, CoefficientCurves) {
  const int32_t n = 1;
  const float table[7] = {kPi / 2, 1, 2, 3, 4, 5, 6};
  int32_t rec[18];
  float x[6], y[6];
  FText<50> xl[6], lb[6];
  CRVCOF(n, table, rec, x, y, xl, lb);
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(rec[3 * c], 1);
    EXPECT_NEAR(x[c], 90.0f, 1e-4f);
    EXPECT_EQ(y[c], static_cast<float>(c + 1));
  }
  EXPECT_EQ(label(lb[3]), "X-moment coefficient");
  EXPECT_EQ(label(xl[5]), "Direction (deg)");
}

// The retardation curves: the function from twice its first value, the added mass from it
// with A-inf added, the diffraction data; on the period axis the periods ascend.
TEST(Presentation, RetardationCurves) {
  const float ret[3] = {10.0f, 5.0f, 1.0f};
  const float freqs[2] = {0.5f, 1.0f}, a[2] = {100.0f, 90.0f}, b[2] = {5.0f, 8.0f};
  const float grid[2] = {0.4f, 1.1f}, ca[2] = {3.0f, 1.0f}, cb[2] = {2.0f, 4.0f};
  const int32_t m = 4;
  int32_t rec[15] = {}, ncurves = 0;
  float x[20] = {}, y[20] = {};
  FText<50> xl[5], lb[5];
  CRVRET(m, 3, 0.5f, ret, 2, freqs, a, b, 2, grid, ca, cb, 1, 50.0f, 7.0f, ncurves, rec, x, y,
         xl, lb, 3);
  ASSERT_EQ(ncurves, 5);
  EXPECT_EQ(rec[0], 3);
  EXPECT_EQ(y[0], 20.0f);
  EXPECT_EQ(x[2], 1.0f);
  EXPECT_EQ(label(xl[0]), "Time delay (sec)");
  // Curve 2 on the period axis: the grid reversed, A-inf added.
  EXPECT_NEAR(x[m], 6.2831855f / 1.1f, 1e-5f);
  EXPECT_EQ(y[m], 51.0f);
  EXPECT_EQ(y[2 * m], 11.0f);
  EXPECT_EQ(label(lb[3]), "Added mass, diffraction analysis");
  EXPECT_EQ(y[3 * m], 90.0f);
  CRVRET(m, 0, 0.0f, nullptr, 2, freqs, a, b, 2, grid, ca, cb, 0, 0.0f, 0.0f, ncurves, rec, x, y,
         xl, lb, 1);
  EXPECT_EQ(ncurves, 2);
  EXPECT_EQ(label(xl[0]), "Angular frequency (rad/s)");
}

// The element question: presets follow the elements with data, an element without any is
// warned of and asked again.
TEST(Presentation, RetardationElementPresets) {
  // Axis 1; element (2,4): warning; 0 0 ends. The presets shown: 1 1 first.
  BodyFixture f("1\n2 4\n0 0\n");
  Session& s = f.s;
  f.ints(kKamda, {1, 1, 1, 3, 3, 1, 5, 5, 1});
  f.reals(kRamda, {0.5f, 1.0f, 10, 9, 1, 2}, 7);
  s.kbody(kAmdaFreqs) = 2, s.kbody(kAmdaPairs) = 3;
  s.kstat(kAmdaStatus) = 1;
  PlotState plot;
  int32_t ierr = 0;
  PLRETA(s, plot, ierr);
  EXPECT_EQ(ierr, 0) << f.terminal();
  EXPECT_NE(f.terminal().find(" ** WARNING ** - Element  2 and  4 does not excist."),
            std::string::npos)
      << f.terminal();
  EXPECT_FALSE(s.exists(kCurveRecords));
}

}  // namespace
}  // namespace vork::pelgir
