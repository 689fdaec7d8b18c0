// Imported wave and wind records: the two file formats with their short, damaged and foreign
// forms, the transfer of a wave to the origin, a model-scale wave record brought to full scale
// and into the wind-sea half spectrum, "DROP", and the FFT low-pass filter.
#include "programs/ruvota/waves/imported_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "forces/module/force_module.h"
#include "core/fft.h"
#include "core/geometry.h"
#include "core/wave_number.h"
#include "frame/defaults.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/waves/wind_series.h"

namespace vork {
namespace {

constexpr int32_t kOut = 6;
constexpr float kG = 9.81f;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ImportedSeriesTest : public ::testing::Test {
 protected:
  void SetUp() override { SET_TIRS_SWITCH(tirs::kForcedBatch, 1); }
  std::string printed() {
    fio::flush_all();
    return r->captured();
  }
  testing::ScopedRuntime r;
  testing::TempDir dir;
  int32_t ierr = 7;
};

TEST_F(ImportedSeriesTest, WaveFileFormsAndTheirCounts) {
  struct Case {
    const char* text;
    int32_t ierr, ndat;
    std::vector<float> samples;
    const char* message;
  } cases[] = {
      {"5\n0.25\ntext\ntext\n1.0 2.0 3.0\n4.0\n5.0\n", 0, 5, {1, 2, 3, 4, 5}, nullptr},
      {"6.7\n0.25\ntext\ntext\n1.0 2.0\n3.0 4.0\n", 0, 4, {1, 2, 3, 4}, nullptr},   // short file
      {"0\n0.25\ntext\ntext\n9.0\n", 0, 1, {9}, nullptr},                         // count 0 is 1
      {"5\n0.25\ntext\ntext\n1.0 -2000.0 3.0\n", 0, 1, {1}, nullptr},             // cut at -2000
      {"5\n0.25\ntext\ntext\n1.0 2.0 abc\n", 1, 0, {}, "*** ERROR reading sample      3\n"},
      {"5\n", 1, 0, {}, "*** ERROR reading line      2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing::write_file(dir / "w.asc", c.text);
    std::vector<float> s(8, 0.0f);
    float samp = 0.0f;
    int32_t ndat = 0;
    READ_WAVE_SERIES_FILE(1, "w.asc", 5, nullptr, samp, ndat, kOut, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    READ_WAVE_SERIES_FILE(2, "w.asc", 5, s.data(), samp, ndat, kOut, kOut, ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (c.message) {
      EXPECT_TRUE(has(printed(), c.message)) << printed();
      EXPECT_TRUE(has(printed(), "\nfrom file : w.asc\n"));
      EXPECT_TRUE(has(printed(), "No.of data points         ( NDAT )"));
      continue;
    }
    EXPECT_EQ(ndat, c.ndat);
    EXPECT_FLOAT_EQ(samp, 0.25f);
    for (int32_t i = 0; i < ndat; ++i) EXPECT_EQ(s[i], c.samples[i]) << i;
  }
  float samp = 0;
  int32_t ndat = 0;
  READ_WAVE_SERIES_FILE(1, "none.asc", 8, nullptr, samp, ndat, kOut, kOut, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(has(printed(), "*** ERROR ** CANNOT OPEN FILE none.asc"));
  EXPECT_TRUE(has(printed(), " Last value read :         2.000000\n"));
}

TEST_F(ImportedSeriesTest, WindFileComponentsRelativeToTheConditionDirection) {
  const float beta = 0.5f;
  const float deg = beta / 0.017453292f;
  testing::write_file(dir / "v.asc", "' a wind record\n   3 ,x\n  0.5\n\n 2\n' the pairs\n10.0 " +
                                         std::to_string(deg) + "\n12.0 " +
                                         std::to_string(deg + 90.0f) + "\n8.0,0.0\n");
  float u[3], v[3], samp = 0;
  int32_t ndat = 0;
  READ_WIND_SERIES_FILE(2, "v.asc", 5, beta, u, v, samp, ndat, kOut, kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  EXPECT_EQ(ndat, 3);
  EXPECT_FLOAT_EQ(samp, 0.5f);
  EXPECT_NEAR(u[0], 10.0f, 1e-4);
  EXPECT_NEAR(v[0], 0.0f, 1e-4);
  EXPECT_NEAR(u[1], 0.0f, 1e-4);
  EXPECT_NEAR(v[1], 12.0f, 1e-4);
  EXPECT_NEAR(u[2], 8.0f * std::cos(-beta), 1e-4);
  EXPECT_NEAR(v[2], 8.0f * std::sin(-beta), 1e-4);

  // Each message line goes to the terminal and the print unit (both standard output here).
  struct Case {
    const char* text;
    std::vector<const char*> lines;
  } refused[] = {
      {"3\n0.5\n3\n1 0\n", {"*** ERROR. Illegal input\n", "  Number of samples =        3\n",
                              "  Time step         =     0.50\n", "  Format type       =   3\n"}},
      {"3\nx\n2\n", {"*** ERROR. Not possible to decode line     2\n", "\nx\n"}},
      {"2\n0.5\n2\n1 0\n1 zz\n", {"*** ERROR. Not possible to decode line       5\n",
                                   "Last numbers read\n", "       1.000000       0.000000\n"}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    testing::write_file(dir / "v.asc", c.text);
    READ_WIND_SERIES_FILE(2, "v.asc", 5, beta, u, v, samp, ndat, kOut, kOut, ierr);
    EXPECT_EQ(ierr, 1);
    const std::string out = printed();
    for (const char* l : c.lines) EXPECT_TRUE(has(out, l)) << l << out;
    EXPECT_TRUE(has(out, "Format type ( = 2 )\n"));
  }
}

TEST_F(ImportedSeriesTest, PhaseShiftToTheOrigin) {
  const int32_t nt = 64;
  const float dt = 1.0f, h = 30.0f;
  std::vector<float> s(nt + 2), t;
  for (int32_t k = 0; k < nt + 2; ++k) s[k] = 0.1f * static_cast<float>(k + 1);
  t = s;
  SHIFT_IMPORTED_WAVE_PHASE(kG, t.data(), nt, dt, 0.0f, h, kOut);
  EXPECT_EQ(t, s);  // at the origin: unchanged
  SHIFT_IMPORTED_WAVE_PHASE(kG, t.data(), nt, dt, -12.0f, h, kOut);
  const float dw = kTwoPi / (nt * dt);
  for (int32_t j : {0, nt / 2}) {  // the mean and the Nyquist line stay
    EXPECT_EQ(t[2 * j], s[2 * j]);
    EXPECT_EQ(t[2 * j + 1], s[2 * j + 1]);
  }
  for (int32_t j = 1; j < nt / 2; ++j) {
    const double k = WAVNUM(kPi, j * dw, kG, h, kOut), psi = -12.0 * k;
    const double re = s[2 * j] * std::cos(psi) + s[2 * j + 1] * std::sin(psi);
    const double im = s[2 * j + 1] * std::cos(psi) - s[2 * j] * std::sin(psi);
    EXPECT_NEAR(t[2 * j], re, 1e-5);
    EXPECT_NEAR(t[2 * j + 1], im, 1e-5);
  }
}

// A model-scale record at scale 4: a wave of amplitude 0.25 on bin 32 of its own 512 samples of
// 0.25 s. At full scale the step is 0.5 s (no resampling) and the amplitude 1.0; the half
// spectrum then holds the line of bin 32 at position 32 - K, K = int(2 pi / (dw Tc)) for the
// cut-off period Tc = 40 s, with the transform's sqrt(NT)/2.
TEST_F(ImportedSeriesTest, ModelScaleWaveBecomesTheWindSeaHalfSpectrum) {
  const int32_t nt = 512;
  const float dt = 0.5f;
  std::string text = "512\n0.25\nmodel basin\nprobe 1\n";
  for (int32_t j = 0; j < nt; ++j)
    text += std::to_string(0.25 * std::cos(kTwoPi * 32.0 * j / nt)) + "\n";
  testing::write_file(dir / "basin.asc", text);
  RunParameters& p = run_parameters();
  p.allocated = true;
  p.wave_file_name = "basin.asc";
  p.wave_scale_factor = 4.0f;
  p.wave_hp_cut_of_period = 40.0f;
  for (RunParKey k : {kRpWaveFileName, kRpWaveScaleFactor, kRpWaveHpCutOfPeriod}) p.given[k] = true;
  run_batch_flags().BatchFromDefaults = true;

  std::vector<float> series(nt + 2, 0.0f);
  int32_t irrec[14] = {}, flag = 0, nwasp1 = 0, ifo1 = 0, count = 4096;
  const float dirs[2] = {0.0f, 2.0f};
  float frec[5] = {};
  IMPWAV(kG, 100.0f, dirs, irrec, flag, series.data(), nt, dt, nwasp1, ifo1, frec, count, kOut,
         ierr);
  ASSERT_EQ(ierr, 0) << printed();
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(count, nt);
  const float dw = kTwoPi / (nt * dt);
  const int32_t k = static_cast<int32_t>(kTwoPi / (dw * 40.0f));
  EXPECT_EQ(ifo1, k);
  EXPECT_EQ(nwasp1, std::min(5 * 32, nt / 2) - k);
  EXPECT_FLOAT_EQ(frec[0], dw);
  EXPECT_FLOAT_EQ(frec[1], k * dw);
  EXPECT_EQ(irrec[12], 1);
  EXPECT_EQ(irrec[8], nwasp1);
  const float line = std::hypot(series[2 * (32 - k)], series[2 * (32 - k) + 1]);
  EXPECT_NEAR(line, 1.0f * std::sqrt(static_cast<float>(nt)) / 2, 1e-3);
  for (int32_t q = nt / 2 - k; q < nt / 2; ++q) EXPECT_EQ(series[2 * q], 0.0f);
  EXPECT_TRUE(has(printed(), "Wave have been read from file: basin.asc"));

  // "DROP": nothing read, and the generated wind sea is used (flag 0).
  p.wave_file_name = "DROP";
  flag = 0;
  IMPWAV(kG, 100.0f, dirs, irrec, flag, series.data(), nt, dt, nwasp1, ifo1, frec, count, kOut,
         ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(flag, 0);
  // A file that is not there ends a batch run at 1000.
  p.wave_file_name = "missing.asc";
  IMPWAV(kG, 100.0f, dirs, irrec, flag, series.data(), nt, dt, nwasp1, ifo1, frec, count, kOut,
         ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), " *** ERROR RETURN FROM ROUTINE - IMPWAV"));
}

// A body's wind from "wind.asc" (the default name, taken unattended): two components relative
// to the condition's direction, sampled at the time step (copied), or at twice it (resampled);
// one component in the wave-file layout. The count is the number of samples placed.
TEST_F(ImportedSeriesTest, BodyWindFromTheWindFile) {
  const float rec[7] = {0.2f, 10.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f};
  const float deg = 0.2f / 0.017453292f;
  std::vector<float> along(8, -1.0f), across(8, -1.0f);
  int32_t count = 0;
  struct Case {
    float samp;
    int32_t count;
  } cases[] = {{0.5f, 3}, {1.0f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samp);
    testing::write_file(dir / "wind.asc", "3\n" + std::to_string(c.samp) + "\n2\n10 " +
                                              std::to_string(deg) + "\n12 " +
                                              std::to_string(deg) + "\n14 " +
                                              std::to_string(deg) + "\n");
    IMPWIN("BARGE   ", 2, rec, along.data(), across.data(), 8, 0.5f, count, kOut, ierr);
    ASSERT_EQ(ierr, 0) << printed();
    EXPECT_EQ(count, c.count);
    EXPECT_NEAR(along[0], 10.0f, 1e-4);
    EXPECT_NEAR(along[1], c.samp == 0.5f ? 12.0f : 11.0f, 1e-4);
    EXPECT_NEAR(across[1], 0.0f, 1e-4);
  }
  EXPECT_TRUE(has(printed(), "Wind series acting on body BARGE have have been read from file: wind.asc"));
  testing::write_file(dir / "wind.asc", "2\n0.5\nx\nx\n7.0 8.0\n");
  IMPWIN("BARGE   ", 1, rec, along.data(), across.data(), 8, 0.5f, count, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(along[1], 8.0f);
  // A file that does not read ends a batch run at 1000.
  testing::write_file(dir / "wind.asc", "2\n0.5\n3\n");
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  IMPWIN("BARGE   ", 2, rec, along.data(), across.data(), 8, 0.5f, count, kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), " *** ERROR RETURN FROM ROUTINE - IMPWIN"));
}

TEST_F(ImportedSeriesTest, LowPassFilterKeepsTheLinesBelowTheCut) {
  struct Case {
    int32_t n;
    int32_t step;
    int32_t ierr, nout;
  } cases[] = {{256, 1, 0, 256}, {300, 1, 1, 256}, {256, 4, 0, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<float> x(c.n + 2, 0.0f);
    const float dt = 0.5f, dw = kTwoPi / (256 * dt);
    for (int32_t j = 0; j < c.n; ++j)
      x[j] = 2.0f + std::cos(5 * dw * j * dt) + 0.5f * std::sin(40 * dw * j * dt);
    int32_t nout = 0;
    FILTLP(c.n, dt, x.data(), 20 * dw, c.step, nout, kOut, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(nout, c.nout);
    for (int32_t i = 0; i < nout; ++i) {
      const int32_t j = i * c.step;
      EXPECT_NEAR(x[i], 2.0f + std::cos(5 * dw * j * dt), 1e-4) << i;
    }
  }
  EXPECT_TRUE(has(printed(), "INPUT SERIES FOR FILTERING CONTAINS   300 VALUES"));
}

}  // namespace
}  // namespace vork
