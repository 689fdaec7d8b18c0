// The main analysis dialogue: batch runs take the defaults and the given keys (each checked
// against its question's limits), interactive runs the typed answers; both leave the same
// parameter words for the same decisions.
#include "programs/ruvota/analysis_parameters.h"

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

// The irregular sea of the barge: a parametric wind sea with cosine spreading, no swell, and wind.
AnalysisSystem sea_and_wind() {
  AnalysisSystem s;
  s.irregular_wave = true;
  s.wind = true;
  s.iwasp1 = 1;
  s.iwadr1 = 1;
  s.wind_spectrum = 1;
  s.t8 = 3.5f;
  return s;
}

struct Decided {
  int32_t ierr = 0;
  std::vector<int32_t> si = std::vector<int32_t>(kSimIntWords, 0);
  std::vector<float> sr = std::vector<float>(kSimRealWords, 0);
  std::vector<int32_t> ci = std::vector<int32_t>(kCalcIntWords, 0);
  std::string print;
};

// Runs DEFANA in a fresh run: batch with the run-parameter file `runpar` (nullptr: none), or
// interactively with the typed `answers`.
Decided run_defana(const AnalysisSystem& sys, bool batch, const char* runpar,
                   const std::string& answers = "") {
  testing::ScopedRuntime r(answers);
  testing::TempDir dir;
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  EXPECT_EQ(fio::open(lpu, "print.lis", spec), 0);
  Decided out;
  ALLOCATE_RUNPAR(1, out.ierr);
  if (runpar != nullptr) {
    testing::write_file(dir / "runpar.txt", runpar);
    READRUNPAR2("runpar.txt", 31, lpu, out.ierr);
    if (out.ierr != 0) {
      // Refused by the reading: DEFANA does not run.
      fio::flush_all();
      out.print = testing::read_file(dir / "print.lis");
      return out;
    }
  }
  if (batch) SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  int32_t ifile = 0, iresu = 0, pair[2] = {0, 0};
  DialogueContext d{&ifile, &iresu, pair, batch ? 0 : 3, batch ? 1 : 0, 6, lpu};
  DEFANA(out.si.data(), out.sr.data(), out.ci.data(), sys, d, out.ierr);
  fio::flush_all();
  out.print = testing::read_file(dir / "print.lis");
  return out;
}

TEST(Defana, BatchWithoutEnvironmentAsksForTheNumberOfSteps) {
  const Decided d = run_defana(AnalysisSystem{}, true, nullptr);
  ASSERT_EQ(d.ierr, 0) << d.print;
  const SimIntParams<const int32_t> si(d.si.data());
  EXPECT_EQ(si[kMetwav], 0);
  EXPECT_EQ(si[kMetwin], 0);
  EXPECT_EQ(si[kNt], 2000);
  EXPECT_EQ(si[kNtmax], 2000);
  EXPECT_EQ(d.sr[kDt - 1], 0.5f);
  EXPECT_EQ(d.print.find("Method for filtering"), std::string::npos);
  EXPECT_NE(d.print.find("Maximum number of time steps"), std::string::npos);
}

TEST(Defana, BatchKeysReplaceTheDefaults) {
  const Decided d = run_defana(sea_and_wind(), true,
                               "wave_method = 2\nwind_method=2\npower_of_2_fft = 14\n"
                               "time_step = 0.25\nnumber_of_subdivisions = 4\nrandom_seed_waves = 77\n"
                               "hydrosystemfiltermethod = 2\nhydrosystemfilterperiod = 30\n");
  ASSERT_EQ(d.ierr, 0) << d.print;
  const SimIntParams<const int32_t> si(d.si.data());
  EXPECT_EQ(si[kMetwav], 1);
  EXPECT_EQ(si[kIrndwa], 77);
  EXPECT_EQ(si[kMetwin], 1);
  EXPECT_EQ(si[kNfft], 14);
  EXPECT_EQ(si[kNt], 16384);
  EXPECT_EQ(d.sr[kDt - 1], 0.25f);
  EXPECT_EQ(d.ci[kNextra - 1], 4);
  EXPECT_EQ(d.ci[kLfilt - 1], 1);
  EXPECT_EQ(d.sr[kTf - 1], 30.0f);
  EXPECT_NE(d.print.find("By FFT"), std::string::npos);
}

TEST(Defana, BatchDefaultsWithoutKeys) {
  const Decided d = run_defana(sea_and_wind(), true, nullptr);
  ASSERT_EQ(d.ierr, 0) << d.print;
  const SimIntParams<const int32_t> si(d.si.data());
  EXPECT_EQ(si[kMetwav], 1);   // menu default 2: "FFT only"
  EXPECT_EQ(si[kMetwin], 1);
  EXPECT_EQ(si[kNfft], 11);
  EXPECT_EQ(si[kNt], 2048);
  EXPECT_EQ(d.ci[kLfilt - 1], 2);  // "Blocked filter"
}

// A given key outside its question's limits is refused, naming the key, in place of looping or
// running with it: outside the key's fixed limits already by the reading of the file (whether the
// run uses the key or not), otherwise by its question.
TEST(Defana, BatchKeysOutsideTheirLimitsAreRefused) {
  struct Case {
    const char* runpar;
    std::string message;
    const char* routine;  // the routine that refuses it
  };
  const std::string read = "While reading file 'runpar.txt' line";
  const std::vector<Case> cases = {
      {"time_step = 0\n", " *** ERROR, Run parameter 'time_step' = 0", "DEFANA"},
      {"time_step = -1\n", read + "   1 : Error reading property 'time_step' = -1 : allowed are 0 to 100",
       "READRUNPAR2"},
      {"number_of_subdivisions = 0\n",
       read + "   1 : Error reading property 'number_of_subdivisions' = 0 : allowed are 1 to 10000",
       "READRUNPAR2"},
      {"power_of_2_fft = 21\n", read + "   1 : Error reading property 'power_of_2_fft' = 21 : allowed are 1 to 20",
       "READRUNPAR2"},
      {"wave_method = 5\ncut_factor_wave_components = 0\n",
       read + "   2 : Error reading property 'cut_factor_wave_components' = 0 : allowed are 1 to 10000000",
       "READRUNPAR2"},
      {"wave_method = 4\nnumber_wind_sea_components = 0\n",
       read + "   2 : Error reading property 'number_wind_sea_components' = 0 : allowed are 1 to 10000000",
       "READRUNPAR2"},
      {"wave_method = 5\nnumber_patch_points_large = 100\n",
       " *** ERROR, Run parameter 'number_patch_points_large' = 100 : allowed are 64, 128, 256, 512, 1024",
       "DEFANA"},
      {"wave_method = 2\nhydrosystemfiltermethod = 2\n", " *** ERROR, Run parameter 'hydrosystemfilterperiod'",
       "DEFANA"},
      {"wave_method = 2\nhydrosystemfiltermethod = 2\nhydrosystemfilterperiod = 5\n",
       " *** ERROR, Run parameter 'hydrosystemfilterperiod' = 5 : allowed are 7 to 10000", "DEFANA"},
      {"wave_method = 6\n", read + "   1 : Error reading property 'wave_method' = 6 : allowed are 1 to 5",
       "READRUNPAR2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runpar);
    const Decided d = run_defana(sea_and_wind(), true, c.runpar);
    EXPECT_LT(d.ierr, 0);
    EXPECT_NE(d.print.find(c.message), std::string::npos) << d.print;
    EXPECT_NE(d.print.find(c.routine), std::string::npos);
  }
}

// The same decisions typed and given as keys leave the same words.
TEST(Defana, TypedAnswersAndKeysAgree) {
  // No defaults; waves "FFT only"; seed 5; wind FFT; same series, seed 9; NFFT 12; DT 0.2, 2
  // sub-steps; the plain filter with period 40.
  const Decided typed = run_defana(sea_and_wind(), false, nullptr,
                                   "N\n2\n5\n2\n1\n9\n12\n0.2\n2\n2\n40\n");
  ASSERT_EQ(typed.ierr, 0) << typed.print;
  const Decided keyed = run_defana(sea_and_wind(), true,
                                   "wave_method=2\nrandom_seed_waves=5\nwind_method=2\n"
                                   "random_seed_wind=9\npower_of_2_fft=12\ntime_step=0.2\n"
                                   "number_of_subdivisions=2\nhydrosystemfiltermethod=2\n"
                                   "hydrosystemfilterperiod=40\n");
  ASSERT_EQ(keyed.ierr, 0) << keyed.print;
  EXPECT_EQ(typed.si, keyed.si);
  EXPECT_EQ(typed.sr, keyed.sr);
  EXPECT_EQ(typed.ci, keyed.ci);
  EXPECT_EQ(typed.si[kNt - 1], 4096);
  EXPECT_EQ(typed.sr[kTf - 1], 40.0f);
}

// The cosine-series method in batch takes the frequency counts of the keys, and 2000 without.
TEST(Defana, BatchCosineSeriesCounts) {
  const Decided keyed = run_defana(sea_and_wind(), true,
                                   "wave_method=4\nnumber_wind_sea_components=300\n"
                                   "cut_factor_wave_components=1\n");
  ASSERT_EQ(keyed.ierr, 0) << keyed.print;
  EXPECT_EQ(keyed.si[kMetwav - 1], 3);
  EXPECT_EQ(keyed.si[kNwt1 - 1], 300);
  EXPECT_EQ(keyed.si[kNwt2 - 1], 0);  // no swell
  const Decided plain = run_defana(sea_and_wind(), true, "wave_method=4\n");
  EXPECT_EQ(plain.si[kNwt1 - 1], 2000);
}

TEST(Defana, TypedTimeStepZeroIsWrongInput) {
  const Decided d = run_defana(AnalysisSystem{}, false, nullptr, "N\n\n0\n1\n");
  EXPECT_EQ(d.ierr, -1);
  EXPECT_NE(d.print.find(" *** ERROR, Wrong input ***"), std::string::npos) << d.print;
  EXPECT_NE(d.print.find("*** ERROR"), std::string::npos);
}

}  // namespace
}  // namespace vork
