// The run preparation: the integration parameters (the defaults, typed answers with a run that
// would reach beyond the series, the batch keys, which the clutch takes unchanged) and the
// placing of series files on the simulation grid.
#include "programs/ruvota/run_preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "frame/simulation_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/run_parameter_file.h"


namespace vork {
namespace {

struct Decided {
  int32_t ierr = 0;
  std::vector<int32_t> si = std::vector<int32_t>(kSimIntWords, 0);
  std::vector<int32_t> ci = std::vector<int32_t>(kCalcIntWords, 0);
  std::vector<float> sr = std::vector<float>(kSimRealWords, 0);
  std::string print;
};

// INTPAR on a series of 400 steps of 0.5 s in 4 blocks of 100: typed `answers`, or in batch with
// the run-parameter file `runpar`.
Decided run_intpar(bool batch, const std::string& answers, const char* runpar = nullptr) {
  testing::ScopedRuntime r(answers);
  testing::TempDir dir;
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  EXPECT_EQ(fio::open(lpu, "print.lis", spec), 0);
  Decided out;
  out.si[kNt - 1] = out.si[kNtmax - 1] = 400;
  out.sr[kDt - 1] = 0.5f;
  out.ci[kBlockSteps - 1] = 100;
  out.ci[kBlockCount - 1] = 4;
  if (runpar != nullptr) {
    ALLOCATE_RUNPAR(1, out.ierr);
    testing::write_file(dir / "runpar.txt", runpar);
    READRUNPAR2("runpar.txt", 31, lpu, out.ierr);
    EXPECT_EQ(out.ierr, 0);
  }
  if (batch) SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  int32_t ifile = batch ? 0 : 3, iresu = 0;
  INTPAR(out.si.data(), out.ci.data(), out.sr.data(), ifile, iresu, batch ? 1 : 0, 6, lpu,
         out.ierr);
  if (batch) SET_TIRS_SWITCH(tirs::kForcedBatch, 0);
  fio::flush_all();
  out.print = testing::read_file(dir / "print.lis");
  return out;
}

TEST(Intpar, DefaultsTypedAnswersAndBatchKeys) {
  // The defaults: the whole series, Runge-Kutta, 50 s of clutch.
  Decided d = run_intpar(false, "Y\n");
  ASSERT_EQ(d.ierr, 0) << d.print;
  EXPECT_EQ(d.ci[kIstart - 1], 1);
  EXPECT_EQ(d.ci[kIstop - 1], 400);
  EXPECT_EQ(d.ci[kNtsim - 1], 400);
  EXPECT_EQ(d.ci[kIntmet - 1], 2);
  EXPECT_EQ(d.ci[kNtcl - 1], 100);
  EXPECT_EQ(d.ci[kNiter - 1], 0);  // the Newmark block is skipped
  EXPECT_EQ(d.sr[kSimulatedTime - 1], 200.0f);
  // From step 150, 400 steps asked: the run is cut at the series' end; Newmark with its
  // parameters, two passes, 30 clutch steps.
  d = run_intpar(false, "N\n150 400\n3\n0.25 0.5\n2\n30\n");
  ASSERT_EQ(d.ierr, 0) << d.print;
  EXPECT_EQ(d.ci[kIstart - 1], 150);
  EXPECT_EQ(d.ci[kIstop - 1], 400);
  EXPECT_EQ(d.ci[kNtsim - 1], 251);
  EXPECT_EQ(d.ci[kIntmet - 1], 3);
  EXPECT_EQ(d.sr[kBeta - 1], 0.25f);
  EXPECT_EQ(d.sr[kGamma - 1], 0.5f);
  EXPECT_EQ(d.ci[kNiter - 1], 2);
  EXPECT_EQ(d.ci[kNtcl - 1], 30);
  EXPECT_NE(d.print.find("No of time steps to simulate. . . . - NTSIM  = 251"), std::string::npos)
      << d.print;
  // Batch: the keys, the clutch as given; a clutch longer than the series is refused.
  d = run_intpar(true, "",
                 "start_simulation_step = 11\nnumber_simulation_steps = 100\n"
                 "integration_method = 1\nnumber_clutch_steps = 50\n");
  ASSERT_EQ(d.ierr, 0) << d.print;
  EXPECT_EQ(d.ci[kIstart - 1], 11);
  EXPECT_EQ(d.ci[kIstop - 1], 110);
  EXPECT_EQ(d.ci[kIntmet - 1], 1);
  EXPECT_EQ(d.ci[kNtcl - 1], 50);
  d = run_intpar(true, "", "number_clutch_steps = 5000\n");
  EXPECT_LT(d.ierr, 0);
  EXPECT_NE(d.print.find(" *** ERROR, Run parameter 'number_clutch_steps' = 5000 : allowed are 0 to the run's"),
            std::string::npos)
      << d.print;
  // Batch keys outside the question's limits are refused.
  d = run_intpar(true, "", "start_simulation_step = 400\n");
  EXPECT_EQ(d.ierr, -1);
  EXPECT_NE(d.print.find(" *** ERROR, Run parameter 'start_simulation_step'"), std::string::npos)
      << d.print;
}

// An ASCII series of two columns, `rows` samples at `samp`: column 1 holds 1, 2, 3 .. and
// column 2 ten times that.
std::string series_text(int32_t rows, float samp) {
  std::string t = "2\n" + std::to_string(rows) + "\n" + std::to_string(samp) + "\n";
  for (int32_t i = 1; i <= rows; ++i)
    t += std::to_string(i) + " " + std::to_string(10 * i) + "\n";
  return t;
}

// The series of a file on the simulation grid: the first row lands on ISTART, whatever block that
// is in; a file of the run's step is copied, one of twice the step is interpolated; a file shorter
// than the run gives its own count, a longer one the run's; a file that is not there fails.
TEST(SeriesFile, PlacedFromTheStartStepOnTheGridOfAllBlocks) {
  testing::ScopedRuntime rt;
  testing::TempDir dir;
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  ASSERT_EQ(fio::open(lpu, "print.lis", spec), 0);
  struct Case {
    int32_t rows;
    float samp;
    int32_t istart, ntsim, count;
  };
  const int32_t total = 400;
  for (const Case& c : {Case{100, 0.50002f, 150, 251, 100}, Case{300, 0.5f, 150, 251, 251},
                        Case{100, 1.0f, 1, 400, 199}}) {
    SCOPED_TRACE(::testing::Message() << c.rows << " rows at " << c.samp);
    testing::write_file(dir / "series.asc", series_text(c.rows, c.samp));
    std::vector<float> out;
    ASSERT_EQ(read_series_file("series.asc", 2, true, 0.5f, c.istart, c.ntsim, total, out, lpu),
              c.count);
    ASSERT_EQ(out.size(), 2u * total);
    for (int32_t step = 1; step <= total; ++step) {
      const int32_t j = step - c.istart;  // steps of 0.5 s after the first row
      const bool placed = j >= 0 && j < c.count;
      const double expected = placed ? 1.0 + j * 0.5 / (c.samp > 0.75f ? 1.0 : 0.5) : 0.0;
      ASSERT_NEAR(out[step - 1], expected, 1e-4 * expected) << step;
      ASSERT_NEAR(out[total + step - 1], 10 * expected, 1e-4 * expected) << step;
    }
  }
  std::vector<float> out;
  EXPECT_EQ(read_series_file("missing.asc", 2, true, 0.5f, 1, 400, total, out, lpu), -1);
}

}  // namespace
}  // namespace vork
