// The plot file's bookkeeping of one plot: its start, control words, texts and checks, and the
// arrays, directory and key that storing it leaves in the file (read back by record).
#include "programs/zobane/series/plot_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/core/packing.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kUnit = 14;
constexpr int32_t kLpu = 6;

class PlotFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    spec.access = fio::Access::Direct;
    spec.form = fio::Form::Unformatted;
    spec.record_bytes = 512;
    ASSERT_EQ(fio::open(kUnit, "plo.ffi", spec), 0);
    PIRSET();
    int32_t mode = 1, ierr = 0;
    PIINPF(mode, kLpu, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Words of the file from record `record` (from 1).
  std::vector<int32_t> words(int32_t record, int32_t n) {
    std::vector<int32_t> w(static_cast<std::size_t>((n + 127) / 128 * 128));
    int32_t r = record, ierr = 0;
    DA_TRANSFER_WORDS(kUnit, kTsfRead, r, w.data(), static_cast<int32_t>(w.size()), ierr);
    EXPECT_EQ(ierr, 0);
    w.resize(static_cast<std::size_t>(n));
    return w;
  }
  // Text string n of the current plot.
  std::string text(int32_t n) {
    const PlotFileState& s = plot_file_state();
    std::string t(static_cast<std::size_t>(4 * s.length[n - 1]), ' ');
    UNPACK_TEXT_WORDS(FStr(t), s.text + s.start[n - 1] - 1, s.length[n - 1]);
    return t;
  }
  testing::ScopedRuntime r_;
  testing::TempDir dir_;
};

TEST_F(PlotFile, OnePlotOfFiftyPoints) {
  EXPECT_EQ(words(1, 10), (std::vector<int32_t>{2, 902, 2, 0, 0, 0, 25, 0, 100, 14}));
  int32_t ierr = 0;
  PIINPL(1, kLpu, ierr);
  PLSIPC(kXPoints, 50, kLpu, ierr);
  PLSIPC(kYPoints, 50, kLpu, ierr);
  PITX01(0, "Surge of the barge", "D", kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<float> x(50), y(50);
  for (int i = 0; i < 50; ++i) {
    x[i] = 0.5f * i;
    y[i] = 1.0f + i;
  }
  PISTPL(x.data(), y.data(), nullptr, nullptr, nullptr, nullptr, nullptr, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<int32_t> key = words(1, 10);
  EXPECT_EQ(key[0], 11);
  EXPECT_EQ(key[7], 1);
  // Arrays 3 (control data), 4 and 5 (the points), 11 (texts); 6 to 10 skipped.
  const std::vector<int32_t> mfp = words(2, 2 * 902);
  EXPECT_EQ(mfp[2 * 2], 25);
  EXPECT_EQ(mfp[2 * 2 + 1], 128);
  EXPECT_EQ(mfp[2 * 3], 26);
  EXPECT_EQ(mfp[2 * 3 + 1], 50);
  EXPECT_EQ(mfp[2 * 4], 27);
  EXPECT_EQ(mfp[2 * 4 + 1], 50);
  for (int a = 6; a <= 10; ++a) EXPECT_EQ(mfp[2 * (a - 1)], 0) << a;
  EXPECT_EQ(mfp[2 * 10], 28);
  EXPECT_EQ(mfp[2 * 10 + 1], 384);
  EXPECT_EQ(words(17, 1)[0], 3);  // directory entry 1
  const std::vector<int32_t> ys = words(27, 50);
  EXPECT_EQ(reinterpret_cast<const float*>(ys.data())[49], 50.0f);
  char ident[32];
  const std::vector<int32_t> texts = words(18, 8);
  UNPACK_TEXT_WORDS(FStr(ident, 32), texts.data(), 8);
  EXPECT_EQ(std::string(ident, 32), "Surge of the barge" + std::string(14, ' '));
  EXPECT_NE(r_->captured().find("       This data group was also stored on plot file as plot no   1"),
            std::string::npos);
  // The next plot is number 2.
  PIINPL(1, kLpu, ierr);
  EXPECT_EQ(PICUPL(0, ierr), 2);
}

// Start value and increment of three sets store six reals, whatever IPCOM(4) says.
TEST_F(PlotFile, StartAndIncrementPerSet) {
  int32_t ierr = 0;
  PIINPL(1, kLpu, ierr);
  const std::pair<int32_t, int32_t> control[] = {{kMultiSetType, 1}, {kXSets, 3}, {kXPoints, 99},
                                                 {kXStorage, 2}, {kYSets, 3}, {kYPoints, 30}};
  for (auto [w, v] : control) PLSIPC(w, v, kLpu, ierr);
  std::vector<float> x(6, 1.0f), y(30, 2.0f);
  PISTPL(x.data(), y.data(), nullptr, nullptr, nullptr, nullptr, nullptr, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(words(2, 8)[7], 6);
}

TEST_F(PlotFile, TextsAreAlignedInTheirStrings) {
  int32_t ierr = 0;
  PIINPL(1, kLpu, ierr);
  // String 24 starts at word 181 and string 31 at word 236 for every type.
  EXPECT_EQ(plot_file_state().start[23], 181);
  EXPECT_EQ(plot_file_state().start[30], 236);
  PITX01(9, "abc", "R", kLpu, ierr);
  EXPECT_EQ(text(9), std::string(17, ' ') + "abc");
  PITX01(9, "abc", "c", kLpu, ierr);
  EXPECT_EQ(text(9), std::string(8, ' ') + "abc" + std::string(9, ' '));
  PITX01(1, "Centred", "D", kLpu, ierr);
  EXPECT_EQ(text(1), std::string(36, ' ') + "Centred" + std::string(37, ' '));
  PITX02(17, "First TS :", 25, " ", "I7", "D", kLpu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(text(17), "First TS :     25   ");
  PITX03(19, "DT : ", 0.5f, "(T)", "G11.5", "D", kLpu, ierr);
  EXPECT_EQ(text(19), "DT : 0.50000    (T) ");
  PITX01(1, std::string(90, 'x'), "D", kLpu, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(text(1), std::string(80, 'x'));
  // String 31 is not used by plot type 1: refused, the plot aborted.
  PITX01(31, "no", "D", kLpu, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(plot_file_state().plot_started);
}

TEST_F(PlotFile, RefusedControlWordsAndChecks) {
  int32_t ierr = 0;
  PIINPL(1, kLpu, ierr);
  PLSIPC(1, 2, kLpu, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_FALSE(plot_file_state().plot_started);
  PIINPL(1, kLpu, ierr);
  PLSIPC(129, 2, kLpu, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(plot_file_state().plot_started);
  struct Case { int32_t type, multi, xsets, ysets, label; } cases[] = {
      {3, 1, 2, 2, 125}, {2, 1, 2, 2, 0}, {1, 1, 2, 3, 121}, {5, 0, 1, 1, 11}, {1, 0, 2, 2, 123}};
  for (const Case& c : cases) {
    PIINPL(c.type, kLpu, ierr);
    PlotFileState& s = plot_file_state();
    s.ipcom[kMultiSetType - 1] = c.multi;
    s.ipcom[kXSets - 1] = c.xsets;
    s.ipcom[kYSets - 1] = c.ysets;
    s.ipcom[kXPoints - 1] = s.ipcom[kYPoints - 1] = 10;
    s.ipcom[kSetCount - 1] = std::max(c.xsets, c.ysets);
    const std::size_t before = r_->captured().size();
    PICHCD(s.ipcom, 0, s.ipcom + kSetNumbering - 1, nullptr, kLpu, ierr);
    EXPECT_EQ(ierr, c.label == 0 ? 0 : -1) << c.label;
    const std::string out = r_->captured().substr(before);
    if (c.label != 0) {
      EXPECT_NE(out.find("LABEL" + std::string(5 - std::to_string(c.label).size(), ' ') +
                         std::to_string(c.label)),
                std::string::npos)
          << out;
    }
  }
}

TEST_F(PlotFile, TheHundredAndFirstPlotIsRefused) {
  int32_t ierr = 0;
  const float x[2] = {0, 1}, y[2] = {1, 2};
  for (int k = 1; k <= 101; ++k) {
    PIINPL(1, kLpu, ierr);
    PLSIPC(kXPoints, 2, kLpu, ierr);
    PLSIPC(kYPoints, 2, kLpu, ierr);
    PISTPL(x, y, nullptr, nullptr, nullptr, nullptr, nullptr, kLpu, ierr);
    if (k <= 100) {
      ASSERT_EQ(ierr, 0) << k;
    }
  }
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(r_->captured().find("   Attempt to store more than 100 arrays in plot file"),
            std::string::npos);
  EXPECT_EQ(words(1, 10)[7], 100);
}

}  // namespace
}  // namespace vork
