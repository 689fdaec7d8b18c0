// The plot file's bookkeeping of one plot: its start, control words, texts and checks, and the
// arrays, directory and key that storing it leaves in the file (read back by record).
#include "programs/zobane/series/plot_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/packing.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kUnit = 14;
constexpr int32_t kLpu = 6;

// Each test starts on a freshly created plot file. A plot then runs in a fixed order: PIINPL
// starts it, PLSIPC and the PITX routines fill its control words and texts in the shared
// plot_file_state(), and PISTPL writes it out. The helpers look at both ends, words() at the file
// itself and text() at that state.
class PlotFile : public ::testing::Test {
 protected:
  // The unit has to be open with 512-byte records (128 words) before PIINPF in mode 1 lays out an
  // empty plot file on it. A fatal failure here keeps the test body from running on a file that
  // was not set up.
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
    // The transfer works on whole records, so the buffer is rounded up to a multiple of 128 words
    // and cut back afterwards: the 10 key words read 128, the 1,804 pointer words read 1,920.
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
    // Lengths count words of four characters and starts count from 1, hence the factor 4 and the
    // two subtractions of 1.
    std::string t(static_cast<std::size_t>(4 * s.length[n - 1]), ' ');
    UNPACK_TEXT_WORDS(FStr(t), s.text + s.start[n - 1] - 1, s.length[n - 1]);
    return t;
  }
  // Output written to unit kLpu is collected here, so the tests can search captured() for
  // messages.
  testing::ScopedRuntime r_;
  testing::TempDir dir_;
};

// The layout worked out by hand: MFP (1,804 words) takes records 2-16, the directory record 17,
// the identification texts (800 words) records 18-24. Plot 1 (type 1, 50 points) is arrays 3 to
// 11 of which 3, 4, 5 and 11 are written, at records 25, 26, 27 and 28-30 (384 words); plot 2
// (type 4, 3 points, a dot code per point) is arrays 12 to 20 from record 31: control 31, X 32,
// Y 33, Z 34, the dot codes (array 18) 35, the texts 36-38.
TEST_F(PlotFile, TwoPlotsWorkedOutByHand) {
  // The key of a file without plots: two arrays in use, room for 902, pointers from record 2,
  // record 25 the next free one, no plot out of 100 stored. The 902 are the two file-wide arrays
  // plus nine for each of 100 plots.
  EXPECT_EQ(words(1, kTsfKeyLength),
            (std::vector<int32_t>{2, 902, 2, 0, 0, 0, 25, 0, 100, 14}));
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
  EXPECT_NE(r_->captured().find("       This data group was also stored on plot file as plot no   1"),
            std::string::npos);
  PIINPL(4, kLpu, ierr);
  // PICUPL gives the number of the plot being built, which is 2 as soon as it is started and
  // before anything of it is stored.
  EXPECT_EQ(PICUPL(0, ierr), 2);
  for (PlotControlWord w : {kXPoints, kYPoints, kZPoints}) PLSIPC(w, 3, kLpu, ierr);
  // With -1 the dot codes are taken from the array handed to PISTPL, one per point, which is why
  // array 18 is written for this plot and its counterpart 9 in plot 1 is not.
  PLSIPC(kDotMarking, -1, kLpu, ierr);
  const float px[3] = {1, 2, 3}, py[3] = {4, 5, 6}, pz[3] = {-7, -8, -9};
  const int32_t dots[3] = {11, 12, 13};
  PISTPL(px, py, pz, nullptr, nullptr, dots, nullptr, kLpu, ierr);
  ASSERT_EQ(ierr, 0);

  const std::vector<int32_t> key_words = words(1, kTsfKeyLength);
  const PlotKey<const int32_t> key(key_words.data());
  EXPECT_EQ(key[kPlotLastArray], 20);
  EXPECT_EQ(key[kPlotArrayCapacity], 902);
  EXPECT_EQ(key[kPlotPointerRecord], 2);
  EXPECT_EQ(key[kPlotNextRecord], 39);
  EXPECT_EQ(key[kPlotsStored], 2);
  EXPECT_EQ(key[kPlotCapacity], 100);
  EXPECT_EQ(key[kPlotUnitWord], kUnit);
  const std::vector<int32_t> mfp_words = words(2, 2 * 902);
  const TsfPointers<const int32_t> mfp(mfp_words.data());
  EXPECT_EQ(mfp.first_record(kPlotDirectoryArray), 17);
  EXPECT_EQ(mfp.first_record(kPlotIdentArray), 18);
  EXPECT_EQ(mfp.elements(kPlotIdentArray), 800);
  const std::vector<int32_t> directory = words(17, 100);
  EXPECT_EQ(directory[0], 3);
  EXPECT_EQ(directory[1], 12);
  EXPECT_EQ(directory[2], 0);
  struct Expected {
    int32_t array, record, words;
  };
  // Arrays that were not supplied still keep their place among the nine of the plot, with record 0
  // and 0 elements. Array 21, the first one after plot 2, shows that nothing was entered beyond
  // it.
  const Expected arrays[] = {
      {3, 25, 128}, {4, 26, 50}, {5, 27, 50}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}, {9, 0, 0},
      {10, 0, 0}, {11, 28, 384}, {12, 31, 128}, {13, 32, 3}, {14, 33, 3}, {15, 34, 3},
      {16, 0, 0}, {17, 0, 0}, {18, 35, 3}, {19, 0, 0}, {20, 36, 384}, {21, 0, 0}};
  for (const Expected& e : arrays) {
    EXPECT_EQ(mfp.first_record(e.array), e.record) << e.array;
    EXPECT_EQ(mfp.elements(e.array), e.words) << e.array;
  }
  // An array's number is the plot's directory entry plus a fixed offset: 12 + 3 = 15 for Z, 12 + 6
  // = 18 for the dot codes, 12 + 8 = 20 for the texts.
  EXPECT_EQ(directory[1] + kPlotZArray, 15);
  EXPECT_EQ(directory[1] + kPlotDotCodeArray, 18);
  EXPECT_EQ(directory[1] + kPlotTextArray, 20);
  // Record 27 holds Y of plot 1, whose last value is 1 + 49 = 50.
  EXPECT_EQ(reinterpret_cast<const float*>(words(27, 50).data())[49], 50.0f);
  EXPECT_EQ(reinterpret_cast<const float*>(words(34, 3).data())[2], -9.0f);
  EXPECT_EQ(words(35, 3), (std::vector<int32_t>{11, 12, 13}));
  char ident[32];
  const std::vector<int32_t> texts = words(18, 8);
  // The 800 identification words give each of the 100 plots 8 words, or 32 characters. The title
  // stands at the left here, although string 1 itself is centred by default.
  UNPACK_TEXT_WORDS(FStr(ident, 32), texts.data(), 8);
  EXPECT_EQ(std::string(ident, 32), "Surge of the barge" + std::string(14, ' '));

  // The reading side finds plot 2 again in the file appended to.
  PIRSET();
  // Mode 2 takes up the existing file, where mode 1 would begin a new one.
  int32_t mode = 2;
  PIINPF(mode, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  int32_t ipcom[kPlotControlWords];
  PIRIPC(2, ipcom, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ipcom[kPlotType - 1], 4);
  float rx[3], ry[3], rz[3];
  int32_t rdots[3], text[kPlotTextWords];
  // Null is passed for the arrays plot 2 was stored without.
  PIREPL(2, rx, ry, rz, nullptr, nullptr, rdots, nullptr, text, kLpu, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<float>(rz, rz + 3), (std::vector<float>{-7, -8, -9}));
  EXPECT_EQ(std::vector<int32_t>(rdots, rdots + 3), (std::vector<int32_t>{11, 12, 13}));
  // The next plot of the appended file is number 3.
  PIINPL(1, kLpu, ierr);
  EXPECT_EQ(PICUPL(0, ierr), 3);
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
  // The pointer words come in pairs of first record and element count, so index 7 is the count of
  // array 4, the X array of plot 1. It is 2 reals times 3 sets = 6, not the 99 points asked for.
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
  // The alignment letter may be lower case. Of the 17 blanks left over in 20 characters, centring
  // puts 8 in front and the odd one behind.
  EXPECT_EQ(text(9), std::string(8, ' ') + "abc" + std::string(9, ' '));
  PITX01(1, "Centred", "D", kLpu, ierr);
  // The default alignment depends on the string: string 1 is centred, while strings 17 and 19
  // below are set from the left.
  EXPECT_EQ(text(1), std::string(36, ' ') + "Centred" + std::string(37, ' '));
  PITX02(17, "First TS :", 25, " ", "I7", "D", kLpu, ierr);
  EXPECT_EQ(ierr, 0);
  // I7 makes 25 a field of seven characters, so 10 + 7 characters are used and the rest of the 20
  // is blank.
  EXPECT_EQ(text(17), "First TS :     25   ");
  PITX03(19, "DT : ", 0.5f, "(T)", "G11.5", "D", kLpu, ierr);
  // G11.5 writes 0.5 as 0.50000 followed by four blanks, which is the gap before the unit.
  EXPECT_EQ(text(19), "DT : 0.50000    (T) ");
  PITX01(1, std::string(90, 'x'), "D", kLpu, ierr);
  // A text that is too long is only a warning: it is cut to the 80 characters of string 1 and the
  // positive code leaves the cut text in place.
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
  // A refused control word ends the plot, so a new one has to be started before the next attempt.
  PIINPL(1, kLpu, ierr);
  // The control array stored with a plot has 128 words, so 129 is the first number past its end.
  PLSIPC(129, 2, kLpu, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(plot_file_state().plot_started);
  // The label is the number PICHCD prints with its refusal, and 0 marks a combination it accepts.
  // Two by two sets pass for type 2 but fail for type 3 under label 125.
  struct Case { int32_t type, multi, xsets, ysets, label; } cases[] = {
      {3, 1, 2, 2, 125}, {2, 1, 2, 2, 0}, {1, 1, 2, 3, 121}, {5, 0, 1, 1, 11}, {1, 0, 2, 2, 123}};
  for (const Case& c : cases) {
    PIINPL(c.type, kLpu, ierr);
    PlotFileState& s = plot_file_state();
    // The words are set directly in the state, past PLSIPC, so that PICHCD alone judges the
    // combination.
    s.ipcom[kMultiSetType - 1] = c.multi;
    s.ipcom[kXSets - 1] = c.xsets;
    s.ipcom[kYSets - 1] = c.ysets;
    s.ipcom[kXPoints - 1] = s.ipcom[kYPoints - 1] = 10;
    s.ipcom[kSetCount - 1] = std::max(c.xsets, c.ysets);
    // The captured output keeps growing over the cases. Only what follows this position belongs to
    // the current one, so an earlier label cannot satisfy the search.
    const std::size_t before = r_->captured().size();
    PICHCD(s.ipcom, 0, s.ipcom + kSetNumbering - 1, nullptr, kLpu, ierr);
    EXPECT_EQ(ierr, c.label == 0 ? 0 : -1) << c.label;
    const std::string out = r_->captured().substr(before);
    if (c.label != 0) {
      // The number is right-aligned in five columns: two blanks before 125, three before 11.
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
  // The code is that of the last call for plot 101, since the loop checks only the first 100.
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(r_->captured().find("   Attempt to store more than 100 arrays in plot file"),
            std::string::npos);
  // The refused plot is not counted in the key on the file.
  EXPECT_EQ(PlotKey<const int32_t>(words(1, kTsfKeyLength).data())[kPlotsStored], 100);
}

}  // namespace
}  // namespace vork
