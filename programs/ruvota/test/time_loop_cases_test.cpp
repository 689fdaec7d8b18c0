// Cases of the run preparation and the time loop on the barge in calm water: the state-space
// wind refused for the barge's own wind and for a body whose wind reference height is not above
// the water, a motion file placed from the start step and shortening the run, and the stored
// motions of a step divided into sub-steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/text.h"
#include "platform/testing/testing.h"
#include "forces/module/force_module.h"
#include "programs/ruvota/channel_selection.h"
#include "programs/ruvota/run_parameter_file.h"
#include "programs/ruvota/test/barge_run.h"
#include "qob/workspace.h"

namespace vork {
namespace {

using barge_test::BargeRun;
using barge_test::RunSetup;

// State-space wind (METWIN 2) with the barge's gale selected: its spectrum (type 6) has no
// state-space model, refused at label 700; with a Davenport spectrum (type 1) in its place, a
// wind reference height of the body at or below the water is refused at label 700 with a
// message naming the body and the height, and a height above it is taken.
TEST(StateSpaceWindPreparation, RefusesSpectraWithoutAModelAndHeightsNotAboveTheWater) {
  struct Case {
    const char* what;
    int32_t spectrum;  // 0: the barge's own
    float height;      // the body's wind reference height; NaN: the barge's own
    const char* text;  // nullptr: no message of the height
    int32_t status;
  };
  const float own = std::numeric_limits<float>::quiet_NaN();
  const char* height = " *** ERROR, THE WIND REFERENCE HEIGHT OF BODY   1 IS";
  for (const Case& c : {Case{"gale", 0, own, nullptr, -1}, Case{"height 0", 1, 0.0f, height, -1},
                        Case{"height -2", 1, -2.0f, height, -1},
                        Case{"height 1e-3", 1, 1e-3f, nullptr, 0}}) {
    SCOPED_TRACE(c.what);
    testing::ScopedRuntime rt;
    BargeRun r(RunSetup{});
    const WorkspaceArrays a{r.ws(), r.ipdms.data()};
    auto key = a.key();
    ASSERT_GE(key[kNwista], 1);
    key[kIwista] = 1;
    a.ints(kSimIntArray)[kMetwin - 1] = 2;
    ChannelKindTable<int32_t>(a.ints(kChannelKindArray), kResponseKindSlots).kind(1, 1) =
        kResultChannel;
    int32_t* wind = a.ints(kIwinpa);
    ASSERT_EQ(wind[4], 6);  // the barge's gale: the API spectrum
    if (c.spectrum != 0) wind[4] = c.spectrum;
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], 1);
    ASSERT_GT(body[kWindStart], 0);
    // The height follows the position that word 53 of the body key record names in array 34.
    if (!std::isnan(c.height)) a.reals(kWico)[body[kWindStart]] = c.height;
    EXPECT_EQ(r.prepare(), c.status);
    const std::string print = r.print();
    const bool refused = c.status != 0;
    EXPECT_EQ(print.find(" *** AT OR NEAR LABEL  700, IERR =   -1   ***") != std::string::npos, refused)
        << print;
    EXPECT_EQ(print.find(" *** ERROR RETURN FROM ROUTINE - INTPRP") != std::string::npos, refused)
        << print;
    EXPECT_EQ(print.find("WIND REFERENCE HEIGHT") != std::string::npos, c.text != nullptr) << print;
    if (c.text != nullptr) {
      EXPECT_NE(print.find(c.text), std::string::npos) << print;
    }
  }
}

// A step divided into four sub-steps stores, as every step does, the motion at its start: the
// series of a run of 0.5 s steps with NEXTRA 4 is, step for step, the series of a run of
// 0.125 s steps at every fourth step from the first (not from the start of the last sub-step,
// three steps later). Without retardation, whose kernels depend on the step.
TEST(BargeRun, SubStepsStoreTheMotionAtTheStartOfTheStep) {
  std::vector<float> fine[2], coarse[2];
  for (const bool divided : {false, true}) {
    testing::ScopedRuntime rt;
    RunSetup s;
    s.retardation = false;
    s.dt = divided ? 0.5f : 0.125f;
    s.nextra = divided ? 4 : 1;
    s.nt = divided ? 100 : 400;
    s.block_length = divided ? 40 : 160;
    s.surge_offset = 2.0f;
    s.heave_offset = 0.3f;
    BargeRun r(s);
    ASSERT_EQ(r.prepare(), 0) << r.print();
    ASSERT_EQ(r.run(), 0) << r.print();
    for (int c = 0; c < 2; ++c) (divided ? coarse : fine)[c] = r.position(c == 0 ? 1 : 3);
  }
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c == 0 ? "surge" : "heave");
    ASSERT_EQ(coarse[c].size(), 100u);
    ASSERT_EQ(fine[c].size(), 400u);
    double range = 0;
    for (float v : fine[c]) range = std::max(range, std::abs(static_cast<double>(v)));
    for (size_t m = 0; m < 100; ++m)
      ASSERT_NEAR(coarse[c][m], fine[c][4 * m], 1e-4 * range) << "step " << m + 1;
    // The motion changes within a step far more than the tolerance: the test sees a shift.
    double shift = 0;
    for (size_t m = 0; m < 100; ++m)
      shift = std::max(shift, std::abs(static_cast<double>(coarse[c][m]) - fine[c][4 * m + 3]));
    EXPECT_GT(shift, 1e-2 * range);
  }
}

// A body whose motion is read from a file (body type 4, import code 1): the file's first row is
// the motion of the start step (here 150, of block 2 of 150 steps, given as a run parameter), and
// a file shorter than the run shortens it to its rows (the last simulated step ISTOP is
// ISTART + rows - 1); a file of one row is refused.
TEST(MotionFile, RowsFromTheStartStepShortenTheRunAndOneRowIsRefused) {
  struct Case {
    int32_t rows;
    int32_t status;
  };
  constexpr int32_t kStart = 150;
  for (const Case& c : {Case{100, 0}, Case{2, 0}, Case{1, -1}}) {
    SCOPED_TRACE(c.rows);
    testing::ScopedRuntime rt;
    BargeRun r(RunSetup{});
    int32_t e = 0;
    ALLOCATE_RUNPAR(1, e);
    testing::write_file(r.dir / "runpar.txt", "start_simulation_step = " + std::to_string(kStart) + "\n");
    READRUNPAR2("runpar.txt", 31, r.lpu, e);
    ASSERT_EQ(e, 0) << r.print();
    const WorkspaceArrays a{r.ws(), r.ipdms.data()};
    const auto key = a.key();
    BodyKeyRecord<int32_t> body(a.ints(kIkbdy), key[kNikbdy], 1);
    body[kBodyType] = kMotionInputBody;
    body[kImportCode] = 1;
    PACK_TEXT_WORDS(FCStr("motion.asc"),
                    a.ints(kTextArray) + (key.body_text_start(1) + kImportNameText - 2), 30);
    // Six columns at the run's step: surge 0.01 m per row, the rest at rest (angles in degrees).
    std::string file = "6\n" + std::to_string(c.rows) + "\n0.25\n";
    for (int32_t i = 1; i <= c.rows; ++i) file += std::to_string(0.01 * i) + " 0 0 0 0 0\n";
    testing::write_file(r.dir / "motion.asc", file);
    EXPECT_EQ(r.prepare(), c.status);
    const std::string print = r.print();
    if (c.status != 0) {
      EXPECT_NE(print.find(" *** ERROR, THE SERIES FILE GIVES     1 TIME STEPS; AT LEAST 2 ARE NEEDED"),
                std::string::npos) << print;
      EXPECT_NE(print.find(" *** AT OR NEAR LABEL  500, IERR =   -1   ***"), std::string::npos) << print;
      continue;
    }
    const CalcIntParams<const int32_t> calc(a.ints(kCalcIntArray));
    ASSERT_EQ(calc[kIstart], kStart);
    EXPECT_EQ(calc[kIstop], kStart + c.rows - 1);
    EXPECT_EQ(calc[kNtsim], c.rows);
    // The rows from step 150, the last of block 1, on into block 2; zeros elsewhere.
    std::vector<float> series, block;
    for (int32_t b = 1; b <= 3; ++b) {
      ASSERT_EQ(r.read_block(1, b, block), 0);
      series.insert(series.end(), block.begin(), block.end());
    }
    for (int32_t step = 1; step <= 400; ++step) {
      const int32_t row = step - kStart + 1;
      const float expected = row >= 1 && row <= c.rows ? 0.01f * row : 0.0f;
      ASSERT_NEAR(series[step - 1], expected, 1e-6f) << step;
    }
  }
}

}  // namespace
}  // namespace vork
