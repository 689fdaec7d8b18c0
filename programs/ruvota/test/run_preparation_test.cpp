// The integration parameters of a run: the defaults, typed answers with a run that would reach
// beyond the series, and the batch keys, which the clutch takes unchanged.
#include "programs/ruvota/run_preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/core/install.h"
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
  // Batch: the keys, and a clutch longer than the run used as given.
  d = run_intpar(true, "",
                 "start_simulation_step = 11\nnumber_simulation_steps = 100\n"
                 "integration_method = 1\nnumber_clutch_steps = 5000\n");
  ASSERT_EQ(d.ierr, 0) << d.print;
  EXPECT_EQ(d.ci[kIstart - 1], 11);
  EXPECT_EQ(d.ci[kIstop - 1], 110);
  EXPECT_EQ(d.ci[kIntmet - 1], 1);
  EXPECT_EQ(d.ci[kNtcl - 1], 5000);
  // Batch keys outside the question's limits are refused.
  d = run_intpar(true, "", "start_simulation_step = 400\n");
  EXPECT_EQ(d.ierr, -1);
  EXPECT_NE(d.print.find(" *** ERROR, Run parameter 'start_simulation_step'"), std::string::npos)
      << d.print;
}

}  // namespace
}  // namespace vork
