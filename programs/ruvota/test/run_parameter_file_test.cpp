// The run-parameter file: line syntax, every key's spelling and type, the per-body lists with
// and without "/", and the refusals with their messages and line numbers.
#include "programs/ruvota/run_parameter_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/install.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kUnit = 31;

class RunParameterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
    int32_t ierr = 0;
    ALLOCATE_RUNPAR(3, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Reads `content` as the file "runpar.txt"; returns IERR.
  int32_t read(const std::string& content) {
    testing::write_file(dir_ / "runpar.txt", content);
    int32_t ierr = 7;
    READRUNPAR2("runpar.txt", kUnit, lpu_, ierr);
    return ierr;
  }
  std::string print() {
    fio::flush_all();
    return testing::read_file(dir_ / "print.lis");
  }
  RunParameters& p() { return run_parameters(); }

  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
};

TEST_F(RunParameterFile, KeyInCapitalsWithCommentSetsItsValue) {
  EXPECT_EQ(read("; comment line\n\n   \nTIME_STEP = 0.2 ; seconds\n"), 0);
  EXPECT_EQ(p().time_step, 0.2f);
  EXPECT_TRUE(p().is_given(kRpTimeStep));
  for (const RunParKeyDef& k : kRunParKeys) {
    EXPECT_EQ(p().is_given(k.key), k.key == kRpTimeStep) << k.name;
  }
  EXPECT_FALSE(fio::is_connected(kUnit));
}

// A file of comments only gives no key: it is refused (a wrong file named would otherwise run on
// the presets without a word), and the presets stay.
TEST_F(RunParameterFile, OnlyCommentsLeaveThePresets) {
  EXPECT_LT(read(";time_step=0.1\n;\n"), 0);
  EXPECT_NE(print().find("The file gives no property."), std::string::npos) << print();
  EXPECT_EQ(p().time_step, 0.5f);
  EXPECT_EQ(p().number_simulation_steps, 2048);
  EXPECT_EQ(p().store_global_total_position, 1);
  EXPECT_EQ(p().opt_qtf, (std::vector<int32_t>{1, 1, 1}));
  for (const RunParKeyDef& k : kRunParKeys) EXPECT_FALSE(p().is_given(k.key)) << k.name;
}

// Each key by its spelling in the file: its value lands in its own place and marks only it.
TEST_F(RunParameterFile, EveryKeyReadsIntoItsOwnPlace) {
  for (const RunParKeyDef& k : kRunParKeys) {
    SCOPED_TRACE(std::string(k.name));
    p().given.fill(false);
    // 7 (7.5 for reals), or a value within the limits that the reading checks.
    // A key with limits takes a value just above its lower limit.
    const bool mark = k.name.substr(0, 6) == "store_";
    const int32_t iv = mark ? 1
                       : k.key == kRpIntegrationMethod ? 3
                       : k.limited && k.upper < 7 ? static_cast<int32_t>(k.lower) + 1
                       : k.limited && k.lower > 7 ? static_cast<int32_t>(k.lower) + 1
                                                  : 7;
    const float rv = k.key == kRpIntegrationParameter1 || k.key == kRpIntegrationParameter2 ? 0.75f
                     : k.limited && k.lower > 7.5 ? static_cast<float>(k.lower) + 0.5f
                                                  : 7.5f;
    std::string value = std::to_string(iv);
    if (k.type == RunParType::kReal || k.type == RunParType::kRealAll) value = std::to_string(rv);
    if (k.type == RunParType::kIntList) value = value + " " + value + " " + value;
    if (k.type == RunParType::kText) value = "  sea/state 7.asc  ";
    ASSERT_EQ(read(std::string(k.name) + "=" + value + "\n"), 0) << print();
    for (const RunParKeyDef& other : kRunParKeys)
      EXPECT_EQ(p().is_given(other.key), other.key == k.key) << other.name;
    switch (k.type) {
      case RunParType::kInt: EXPECT_EQ(p().*k.int_value, iv); break;
      case RunParType::kReal: EXPECT_EQ(p().*k.real_value, rv); break;
      case RunParType::kIntList:
        EXPECT_EQ(std::vector<int32_t>((p().*k.int_list).begin(), (p().*k.int_list).begin() + 3),
                  (std::vector<int32_t>{iv, iv, iv}));
        break;
      case RunParType::kIntAll: EXPECT_EQ(p().*k.int_list, (std::vector<int32_t>{iv, iv, iv})); break;
      case RunParType::kRealAll:
        for (auto array : kHeadingChangeArrays)
          EXPECT_EQ(p().*array, (std::vector<float>{rv, rv, rv}));
        break;
      case RunParType::kText: EXPECT_EQ(p().*k.text, "sea/state 7.asc"); break;
    }
  }
}

// The key table is in the order of its enumeration and every spelling is unique.
TEST_F(RunParameterFile, KeyTableFindsEachKeyByItsName) {
  for (int32_t i = 0; i < kRunParKeyCount; ++i) {
    EXPECT_EQ(kRunParKeys[i].key, i);
    EXPECT_EQ(find_run_par_key(kRunParKeys[i].name), &kRunParKeys[i]);
  }
  EXPECT_EQ(find_run_par_key("store_hydrostatic_stiffness_forces"), nullptr);
}

TEST_F(RunParameterFile, ListsPerBody) {
  struct Case {
    const char* line;
    std::vector<int32_t> qtf;
  };
  const std::vector<Case> cases = {
      {"opt_qtf = 2, 2 /", {2, 2, 1}},   // "/" ends the list early
      {"opt_qtf = 2, 2", {1, 1, 1}},     // short without "/": no body changes
      {"opt_qtf = 3*4", {4, 4, 4}},
      {"opt_qtf = 2,,3", {2, 1, 3}},     // a null value keeps its body
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    p().opt_qtf = {1, 1, 1};
    p().given.fill(false);
    EXPECT_EQ(read(std::string(c.line) + "\n"), 0);
    EXPECT_EQ(p().opt_qtf, c.qtf);
    EXPECT_TRUE(p().is_given(kRpOptQtf));
  }
}



// A bad line ends the reading with its message and status; the lines before stay read.
TEST_F(RunParameterFile, BadLinesAreRefusedWithTheirLineNumber) {
  const std::string long_key(65, 'k');
  struct Case {
    std::string content;
    int32_t ierr;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"time_step=1\n  time_step = 0.2\n", -5, "line   2 : Unknown property '  time_step'"},
      {"time_step=1\nStore_Everything=1\n", -5, "line   2 : Unknown property 'store_everything'"},
      {"time_step = fast\n", -3,
       "line   1 : Error reading property 'time_step' a number is expected"},
      {"power_of_2_fft = 11.5\n", -3,
       "line   1 : Error reading property 'power_of_2_fft' an integer is expected"},
      {"opt_qtf = 1 x 1\n", -3, "line   1 : Error reading property 'opt_qtf' an integer is expected"},
      // Nothing changes a run without a word: a "/" in a value, text after it, no value, a list
      // longer than the bodies, a value outside what the key allows, a key given twice.
      {"time_step = 1/2\n", -3,
       "line   1 : Error reading property 'time_step' a \"/\" is not a value; one value is allowed"},
      {"time_step = /\n", -3,
       "line   1 : Error reading property 'time_step' a \"/\" is not a value; one value is allowed"},
      {"number_clutch_steps = 10 abc\n", -3,
       "line   1 : Error reading property 'number_clutch_steps' one value is allowed, text follows it"},
      {"number_clutch_steps = 10,13\n", -3,
       "line   1 : Error reading property 'number_clutch_steps' one value is allowed, text follows it"},
      {"wind_force = ,\n", -3, "line   1 : Error reading property 'wind_force' no value is given"},
      {"opt_qtf = /\n", -3, "line   1 : Error reading property 'opt_qtf' no value is given"},
      {"opt_qtf = 3 4 5 6\n", -3,
       "line   1 : Error reading property 'opt_qtf' more values than the 3 bodies"},
      {"number_clutch_steps = -1\n", -3,
       "line   1 : Error reading property 'number_clutch_steps' = -1 : allowed are 0 to 2147483647"},
      {"store_total_forces = 2\n", -3,
       "line   1 : Error reading property 'store_total_forces' = 2 : allowed are 0 to 1"},
      {"store_wave_elevation = 1 2 1\n", -3,
       "line   1 : Error reading property 'store_wave_elevation' = 2 : allowed are 0 to 1"},
      {"integration_method = 4\n", -3,
       "line   1 : Error reading property 'integration_method' = 4 : allowed are 1 to 3"},
      {"integration_parameter_1 = 1.5\n", -3,
       "line   1 : Error reading property 'integration_parameter_1' = 1.5 : allowed are 0 to 1"},
      {"integration_parameter_2 = -0.1\n", -3,
       "line   1 : Error reading property 'integration_parameter_2' = -0.1 : allowed are 0 to 1"},
      {"integration_parameter_3 = 11\n", -3,
       "line   1 : Error reading property 'integration_parameter_3' = 11 : allowed are 1 to 10"},
      {"max_heading_change = 180.5\n", -3,
       "line   1 : Error reading property 'max_heading_change' = 180.5 : allowed are 0 to 180"},
      {"time_step=1\npower_of_2_fft=12\n;\nPOWER_OF_2_FFT = 14\n", -3,
       "line   4 : Property 'power_of_2_fft' is given twice, first on line   2."},

      {"time_step=1\n\n=0.2\n", -2, "line   3 : Illegal property format."},
      {"time_step 0.2\n", -2, "line   1 : Illegal property format."},
      {"time_step =  ; nothing\n", -2, "line   1 : Illegal property format."},
      {"   = 2\n", -2, "line   1 : Illegal property format."},
      {long_key + "=1\n", -2, "line   1 : Illegal property format."},
      {"time_step = 0.2" + std::string(498, ' ') + "\n", -2, "line   1 : Illegal property format."},
      {"wave_file_name = " + std::string(257, 'w') + "\n", -2, "line   1 : Illegal property format."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    p().time_step = 0.5f;
    EXPECT_EQ(read(c.content), c.ierr);
    const std::string text = print();
    EXPECT_NE(text.find("While reading file 'runpar.txt' " + c.message + "\n"), std::string::npos)
        << text;
    EXPECT_FALSE(fio::is_connected(kUnit));
    // The lines before the refused one stay read.
    if (c.content.rfind("time_step=1\n", 0) == 0) {
      EXPECT_EQ(p().time_step, 1.0f);
    }
  }
  // At the limits the lines are read.
  EXPECT_EQ(read(std::string(64, 'k').replace(0, 9, "time_step") + "=2\n"), -5);
  EXPECT_EQ(read("time_step = 0.25" + std::string(496, ' ') + "\nwave_file_name=" +
                 std::string(256, 'w') + "\n"),
            0);
  EXPECT_EQ(p().time_step, 0.25f);
  EXPECT_EQ(p().wave_file_name.size(), 256u);
  EXPECT_EQ(read("max_heading_change = 180\n"), 0);
  EXPECT_EQ(p().max_heading_change_qtf, (std::vector<float>{180.0f, 180.0f, 180.0f}));
}

// At most 100,000 lines are read: a key on line 100,000 counts, a line after it is refused.
TEST_F(RunParameterFile, LinesBeyondTheLimitAreRefused) {
  std::string lines;
  for (int32_t i = 1; i < kRunParMaxLines; ++i) lines += ";\n";
  EXPECT_EQ(read(lines + "time_step = 0.2\n"), 0);
  EXPECT_EQ(p().time_step, 0.2f);
  EXPECT_EQ(read(lines + "time_step = 0.3\n\n"), -2);
  EXPECT_NE(print().find("While reading file 'runpar.txt' : The file has more than "
                         "100000 lines.\n"),
            std::string::npos);
}

TEST_F(RunParameterFile, MissingFileIsNamed) {
  int32_t ierr = 0;
  READRUNPAR2("absent.txt", kUnit, lpu_, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(print().find("\n\n     Error OPENing file absent.txt\n"), std::string::npos);
}

// The barge's run-parameter file of the unattended example run.
TEST_F(RunParameterFile, BargeExampleReads) {
  EXPECT_EQ(read(testing::read_file(std::string(VORK_SOURCE_ROOT) +
                                    "/examples/moored-barge/ruvota.runpar")),
            0)
      << print();
  EXPECT_EQ(p().power_of_2_fft, 14);
  EXPECT_EQ(p().time_step, 0.5f);
  EXPECT_EQ(p().store_wind_forces, 1);
  EXPECT_TRUE(p().is_given(kRpWaveMethod));
  EXPECT_TRUE(p().is_given(kRpStoreWaveElevation));
}

TEST(RunParLowerCase, ConvertsOnlyTheLettersOfItsLength) {
  std::string s = "AbZ_9[@ XY";
  RUNPAR_LOWER_CASE(FStr(s), 8);
  EXPECT_EQ(s, "abz_9[@ XY");
}

}  // namespace
}  // namespace vork
