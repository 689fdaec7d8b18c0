// "Set simulation parameters" on the bundled barge and its variants read into a work space: the
// listings and echoes of the calculation, method and storage dialogues, the channel tables and
// parameter words they leave, the same decisions typed and given as run-parameter keys, and the
// block division.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/sysfil_read.h"
#include "dialogue/tirs.h"
#include "forces/module/force_module.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "programs/ruvota/test/print_order.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/channel_selection.h"
#include "programs/ruvota/run_parameter_file.h"
#include "programs/ruvota/simulation_parameters.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kPrint = 4;

std::string example(const char* name) {
  return testing::read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge" / name);
}

using testing::expect_in_order;

// One run of the dialogue on a system file: interactive with `answers`, or in batch with the
// run-parameter file `runpar`. `edit` changes the system read before the dialogue starts.
class ParameterRun {
 public:
  ParameterRun(const std::string& system, const std::string& answers, const char* runpar = nullptr,
               int32_t words = 3000000, void (*edit)(ParameterRun&) = nullptr)
      : runtime_(answers), block_(words), ipdms_(1000, 0) {
    testing::write_file(dir_ / "sys-DEMO.dat", system);
    ierr_ = bench::read_system_file("DEMO", ws(), words, ipdms_.data(), dir_ / "print.lis");
    if (ierr_ != 0) return;
    const bool batch = runpar != nullptr;
    ALLOCATE_RUNPAR(key()[kNbdy], ierr_);
    if (batch) {
      testing::write_file(dir_ / "runpar.txt", runpar);
      READRUNPAR2("runpar.txt", 31, kPrint, ierr_);
      if (ierr_ != 0) return;
      SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
    }
    if (edit != nullptr) edit(*this);
    int32_t ifile = 0, iresu = 2;
    // A dialogue that reads past the scripted answers ends the run through the stop path.
    try {
      DEFDYN(ws(), ipdms_.data(), ints(kKeyArray), ifile, iresu, batch ? 1 : 0, 6, kPrint, ierr_);
    } catch (...) {
      ierr_ = -99;
    }
  }
  int32_t ierr() const { return ierr_; }
  int32_t* ws() { return block_.data(); }
  int32_t* ints(int32_t n) { return &iw(ws(), ipdms_[n - 1]); }
  float* reals(int32_t n) { return &rw(ws(), ipdms_[n - 1]); }
  int32_t start(int32_t n) const { return ipdms_[n - 1]; }
  KeyData<int32_t> key() { return KeyData<int32_t>(ints(kKeyArray)); }
  int32_t length(int32_t n) { return DMS_INQUIRE(ws(), n, 1); }
  std::string print() {
    fio::flush_all();
    const std::string p = testing::read_file(dir_ / "print.lis");
    const std::size_t at = p.find("== SET SIMULATION PARAMETERS ==");
    return at == std::string::npos ? p : p.substr(at);
  }
  std::string terminal() { return runtime_->captured(); }
  ChannelKindTable<int32_t> kinds() { return {ints(kChannelKindArray), kResponseKindSlots}; }
  MethodTable<int32_t> methods() { return {ints(kMethodArray), kResponseKindSlots}; }
  StoredChannelTable<int32_t> stored() { return {ints(kStoredChannelArray), kResponseKindSlots}; }
  std::vector<int32_t> codes(int32_t kind, int32_t column) {
    std::vector<int32_t> c;
    const StoredChannelTable<int32_t> t = stored();
    for (int32_t p = 0; p < t.count(kind, column); ++p) c.push_back(ints(kChannelCodeArray)[t.first(kind, column) + p - 1]);
    return c;
  }

 private:
  testing::ScopedRuntime runtime_;
  testing::TempDir dir_;
  WorkspaceBlock block_;
  std::vector<int32_t> ipdms_;
  int32_t ierr_ = 0;
};

// The barge with every default accepted: waves and wind by FFT over 2048 steps, the first-order
// force pregenerated and corrected by interpolation over the tabulated headings in a 45-degree
// window (the neighbours included), the drift force by Newman's model with the same window, and
// the positions, the line resultants, the wind velocity and the wave series stored.
TEST(SimulationDialogue, BargeWithTheDefaultsAccepted) {
  ParameterRun r(example("sys-DEMO.dat"), "Y\n\nY\n\nY\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const std::string print = r.print();
  expect_in_order(print, {
      "     Simulation method for waves . . . . - METWAV =   1 - By FFT",
      "     Maximum number of time steps. . . . - NTMAX  =       2048",
      "== CALCULATION PARAMETERS ==",
      "\n\nWIND FORCES will be calculated for the following bodies :\n\nBody no.   Body identifier\n"
      "--------   ------------------\n         1       BARGE   \n",
      "\n\nNo WAVE PARTICLE MOTION and SMALL BODY FORCE will be calculated\n",
      "\n\n1.ORDER WAVE FORCE will be calculated for the following bodies :\n",
      "\n\nNo QTF FORCE will be calculated\n",
      "\n\nNo GENERAL LINE FORCE will be calculated\n",
      "\n\nRETARDATION FORCE will be calculated for \nthe following bodies:\n",
      "\n\nNo EXTERNAL FORCES will be calculated\n",
      "== METHOD PARAMETERS ==",
      "The following methods have been selected for\n"
      "1st order wave force, correction due to heading changes:\nDIRMAX = maximum heading change\n\n"
      "IBDY  CHBODY    IMET  DESCRIPTION                            DIRMAX (DEG)\n"
      "----  ------    ----  -----------                            ------ -----\n"
      "       1   BARGE       2   Interpolation in time domain              0.4500E+02\n",
      // 0 degrees in the window, 45 and 315 degrees its neighbours: three headings.
      "     1.ORDER WAVE FORCE is calculated for BARGE    headings :\n",
      "-0.4500E+02",
      " 0.4500E+02\n",
      "The following methods have been selected for\n2nd order wave drift force - pregenerate\n\n"
      "IBDY  CHBODY    IMET  Description\n----  ------    ----  -----------\n"
      "       1   BARGE       2   Newman model - pregeneration            - DEFAULT -\n",
      "The following method have been selected for\n2.nd order wave drift, correction due to heading changes.\n",
      "     WIND SEA\n",
      "The following methods have been selected for\nStoring of wave elevation\n",
      "       2   ORIGO       1   Resultant, ie. sum of all directions    - DEFAULT -\n",
      "       1   BARGE       2   Two dimensional                         - DEFAULT -\n",
      "       1   BARGE       2   Relative velocity                       - DEFAULT -\n",
      "== STORAGE PARAMETERS ==",
      "No WIND FORCE is stored \n",
      "No TOTAL FORCE is stored \n",
      "POSITIONING ELEMENT FORCES are stored for the following bodies:\nBODY NO.  CHBDY  \n"
      "--------  --------  \n        1      BARGE     Total element forces\n",
      "GLOBAL POSITION is stored for the following bodies and modes:\n"
      "BODY NO.  CHBDY       1      2      3      4      5      6\n"
      "--------  --------  -----  -----  -----  -----  -----  -----\n"
      "        1      BARGE     XL     YL     ZL     X-ROT  Y-ROT  Z-ROT\n",
  });
  const SimIntParams<int32_t> si(r.ints(kSimIntArray));
  EXPECT_EQ(si[kMetwav], 1);
  EXPECT_EQ(si[kMetwin], 1);
  EXPECT_EQ(si[kNt], 2048);
  EXPECT_EQ(si[kWindModelDimension], 3);
  auto k = r.kinds();
  EXPECT_EQ(k.kind(kWindVelocityKind, 1), kPregeneratedChannel);
  EXPECT_EQ(k.kind(kWindForceKind, 1), kResultChannel);
  EXPECT_EQ(k.kind(kFirstOrderForceKind, 1), kPregeneratedAndResult);
  EXPECT_EQ(k.kind(kDriftForceKind, 1), kPregeneratedAndResult);
  EXPECT_EQ(k.kind(kWaveElevationKind, 2), kPregeneratedChannel);
  EXPECT_EQ(k.kind(kWaveParticleKind, 1), 0);
  auto m = r.methods();
  EXPECT_EQ(m.word(2, kFirstOrderForceKind, 1), 2);
  EXPECT_EQ(m.word(1, kDriftForceKind, 1), 2);
  EXPECT_EQ(m.word(2, kDriftForceKind, 1), 4);
  EXPECT_EQ(m.word(2, kRetardationKind, 1), 2);
  EXPECT_EQ(m.word(1, kQuadCurrentKind, 1), 2);
  EXPECT_EQ(m.word(2, kQuadCurrentKind, 1), 1);
  // The windows: three headings, the body's 0 in the middle, 45 degrees apart.
  const HeadingWindowCounts<int32_t> hc(r.ints(kHeadingWindowCountArray));
  ASSERT_EQ(hc.count(kFirstOrderForceHeadings, 1), 3);
  const float* h = HeadingWindowList<float>(r.reals(kHeadingWindowListArray), r.key()[kMaxWaveDirections])
                       .list(kFirstOrderForceHeadings, 1);
  EXPECT_NEAR(h[0], -0.7853982f, 1e-5);
  EXPECT_NEAR(h[1], 0.0f, 1e-5);
  EXPECT_NEAR(h[2], 0.7853982f, 1e-5);
  // The drift table's window: its rows 15 deg apart, seven of them over the same 90 degrees.
  EXPECT_EQ(hc.count(kDriftForceHeadings, 1), 7);
  // Positions in the calling order: wind velocity, the line resultants, the positions, the waves.
  EXPECT_EQ(r.codes(kWindVelocityKind, 1), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(r.codes(kPositioningKind, 1), (std::vector<int32_t>{10, 20, 30, 40}));
  EXPECT_EQ(r.codes(kGlobalPositionKind, 1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.codes(kWaveElevationKind, 1), std::vector<int32_t>{0});
  EXPECT_EQ(r.codes(kWaveElevationKind, 2), std::vector<int32_t>{0});
  std::vector<int32_t> first_order;
  for (int32_t g = 0; g <= 3; ++g)
    for (int32_t c = 1; c <= 6; ++c) first_order.push_back(10 * g + c);
  EXPECT_EQ(r.codes(kFirstOrderForceKind, 1), first_order);
  std::vector<int32_t> drift;
  for (int32_t g = 0; g <= 7; ++g)
    for (int32_t c : {1, 2, 6}) drift.push_back(10 * g + c);
  EXPECT_EQ(r.codes(kDriftForceKind, 1), drift);
  const auto st = r.stored();
  EXPECT_EQ(st.first(kWindVelocityKind, 1), 1);
  EXPECT_EQ(st.first(kPositioningKind, 1), 3);
  EXPECT_EQ(st.first(kGlobalPositionKind, 1), 7);
  EXPECT_EQ(st.first(kWaveElevationKind, 1), 13);
  const CalcIntParams<int32_t> ci(r.ints(kCalcIntArray));
  EXPECT_EQ(ci[kNresp], 35);
  EXPECT_EQ(ci[kNstore], 2 + 4 + 6 + 2 + 24 + 24);
  EXPECT_EQ(r.length(kChannelCodeArray), ci[kNstore]);
  // The blocks of 2048 steps and the pointer table of the time series file.
  EXPECT_EQ(ci.blocks(), 1);
  EXPECT_EQ(ci.block_steps(), 2048);
  EXPECT_EQ(ci.last_block_steps(), 0);
  EXPECT_EQ(r.length(kTsfPointerArray), 2 * ci[kNstore]);
  // Retardation of 61 values 0.5 s apart at DT 0.5: 61 steps, the history of six components.
  EXPECT_EQ(r.key().word(kLongestRetardationWord), 61);
  EXPECT_EQ(r.key().word(kRetardationMemoryWord), 6 * 61);
  EXPECT_EQ(r.key().word(kSizeAlwaysOneWord), 1);
  EXPECT_EQ(r.key().word(kCouplingRetardationWord), 0);
  EXPECT_GE(r.key().word(kCommonScratchWord), 6 * 20);
}

// Without an environment: no wave or wind kind, no method listing of them, and the positions
// stored; the steps come from the number-of-steps question.
TEST(SimulationDialogue, BargeWithoutEnvironment) {
  // Batch, with a key that gives the default (a file without a key is refused).
  ParameterRun r(example("sys-DEMO.dat"), "", "time_step = 0.5\n", 3000000, [](ParameterRun& p) {
    for (KeyWord w : {kIrew, kIirw, kIcusta, kIwista}) p.key()[w] = 0;
  });
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const std::string print = r.print();
  expect_in_order(print, {"Maximum number of time steps. . . . - NTMAX  =       2000",
                          "No WIND VELOCITY and FORCE will be calculated",
                          "No GENERAL LINE FORCE will be calculated"});
  // Without waves the wave kinds are not listed at all.
  EXPECT_EQ(print.find("1.ORDER WAVE FORCE"), std::string::npos);
  EXPECT_EQ(print.find("Method for filtering"), std::string::npos);
  EXPECT_EQ(print.find("Storing of wave elevation"), std::string::npos);
  auto k = r.kinds();
  for (int32_t kind : {kWindVelocityKind, kWaveElevationKind, kFirstOrderForceKind, kDriftForceKind})
    EXPECT_EQ(k.kind(kind, 1), 0) << kind;
  const CalcIntParams<int32_t> ci(r.ints(kCalcIntArray));
  EXPECT_EQ(ci[kNstore], 4 + 6);
  EXPECT_EQ(r.codes(kGlobalPositionKind, 1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

// The barge in a regular wave of 30 degrees in place of its sea: the combined method is offered
// as " (dummy)" and gives the cosine series, every wave kind is calculated in the time domain
// without menus, and no wave-component counts are asked.
TEST(SimulationDialogue, BargeInARegularWave) {
  std::string system = example("sys-DEMO.dat");
  const std::size_t from = system.find("IRRE WAVE SPEC");
  const std::size_t to = system.find("0.0 2.0 11\n") + 11;
  ASSERT_NE(from, std::string::npos);
  system.replace(from, to - from, "REGU WAVE SPEC\nSWELL1\n1\n1.5 10.0 0.0 30.0\n");
  // The visualisation file asked for: the one regular wave is long-crested and exported.
  ParameterRun r(system, "N\n3\n\n\n\n\n\n\n\nY\nY\nY\n");
  ASSERT_EQ(r.ierr(), 0) << r.print() << r.terminal();
  expect_in_order(r.terminal(), {"3 : FFT and Cosine series combined (dummy)"});
  EXPECT_EQ(r.terminal().find("Number of frequencies"), std::string::npos);
  const std::string print = r.print();
  expect_in_order(print, {"     Simulation method for waves . . . . - METWAV =   3 - By Cosine",
                          "1.ORDER WAVE FORCE will be calculated for the following bodies :",
                          "2nd order wave drift force - time domain",
                          "       1   BARGE       2   Newman model - time domain              - DEFAULT -\n",
                          "Storing of wave elevation"});
  EXPECT_EQ(print.find("heading changes"), std::string::npos);
  const SimIntParams<int32_t> si(r.ints(kSimIntArray));
  EXPECT_EQ(si[kMetwav], 3);
  EXPECT_EQ(si[kNwt1], 0);
  EXPECT_EQ(si[kNwt2], 0);
  auto k = r.kinds();
  auto m = r.methods();
  EXPECT_EQ(k.kind(kFirstOrderForceKind, 1), kResultChannel);
  EXPECT_EQ(m.word(1, kFirstOrderForceKind, 1), 1);
  EXPECT_EQ(m.word(2, kFirstOrderForceKind, 1), 1);
  EXPECT_EQ(k.kind(kDriftForceKind, 1), kResultChannel);
  EXPECT_EQ(m.word(2, kDriftForceKind, 1), 1);
  EXPECT_EQ(k.kind(kWaveElevationKind, 2), kResultChannel);
  const HeadingWindowCounts<int32_t> hc(r.ints(kHeadingWindowCountArray));
  for (int32_t list = 1; list <= kHeadingLists; ++list) EXPECT_EQ(hc.count(list, 1), 0);
  EXPECT_EQ(r.codes(kFirstOrderForceKind, 1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.codes(kDriftForceKind, 1), (std::vector<int32_t>{1, 2, 6}));
  const CalcIntParams<int32_t> ci(r.ints(kCalcIntArray));
  EXPECT_EQ(ci[kWriteVisualisation], 1);
  EXPECT_EQ(ci[kExportWave], 1);
}

// In batch, a per-body key whose value is not one of its menu's choices is refused, naming the
// key, the body, the choices and the line of the file; so is a heading change outside 0 to 180
// degrees, when the file is read. The barge's
// short-crested sea is not exported with the visualisation file.
TEST(SimulationDialogue, BatchKeysOutsideTheirMenusAreRefused) {
  struct Case {
    const char* runpar;
    const char* message;
    const char* routine;  // the routine that refuses it: the reading of the file holds a heading
                          // change to 0 to 180 whether the run uses it or not
  };
  for (const Case& c : {Case{"wind_force = 4\n",
                             "Run parameter 'wind_force' for body 1 = 4 : allowed are 1 to 3\n"
                             "     line 1 of file 'runpar.txt'\n",
                             " *** ERROR RETURN FROM ROUTINE - DEFDYN"},
                        Case{"wave_method = 3\nopt_first_order_wave_force = 0\n",
                             "Run parameter 'opt_first_order_wave_force' for body 1 = 0 : allowed are 1 to 2\n"
                             "     line 2 of file 'runpar.txt'\n",
                             " *** ERROR RETURN FROM ROUTINE - DEFDYN"},
                        Case{"max_heading_change = 200\n",
                             "Error reading property 'max_heading_change' = 200 : allowed are 0 to 180",
                             " *** ERROR RETURN FROM ROUTINE - READRUNPAR2"}}) {
    SCOPED_TRACE(c.runpar);
    ParameterRun r(example("sys-DEMO.dat"), "", c.runpar);
    EXPECT_LT(r.ierr(), 0);
    expect_in_order(r.print(), {c.message, c.routine});
  }
  ParameterRun r(example("sys-DEMO.dat"), "", "write_vis_file = 1\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const CalcIntParams<int32_t> ci(r.ints(kCalcIntArray));
  EXPECT_EQ(ci[kWriteVisualisation], 1);
  EXPECT_EQ(ci[kExportWave], 0);
}

// Nothing stored: refused before the block division would divide by no channel.
TEST(SimulationDialogue, NothingStoredIsRefused) {
  ParameterRun r(example("sys-DEMO.dat"), "Y\n\n\n\nN\nN\nN\nN\nN\nN\nN\nN\nN\nN\nN\nN\nN\n", nullptr, 3000000,
                 [](ParameterRun& p) {
                   for (KeyWord w : {kIrew, kIirw, kIcusta, kIwista}) p.key()[w] = 0;
                 });
  EXPECT_EQ(r.ierr(), -1);
  const std::string print = r.print();
  expect_in_order(print, {" *** ERROR, No channel is selected for storage on the time series file;",
                          " *** ERROR RETURN FROM ROUTINE - DEFSTO", " *** ERROR RETURN FROM ROUTINE - DEFDYN",
                          " *** AT OR NEAR LABEL  500"});
}

// The same decisions typed and given as keys in batch leave arrays 650 to 717 and the sized
// key-data words equal word for word: the demo's answers to item 2 (ruvota.answers without its
// menu lines) and its run-parameter file.
TEST(SimulationDialogue, TypedAndBatchDecisionsAreTheSameWords) {
  std::string typed = example("ruvota.answers");
  ASSERT_EQ(typed.substr(0, 5), "\n1\n2\n");
  ASSERT_EQ(typed.substr(typed.size() - 3), "99\n");
  typed = typed.substr(5, typed.size() - 8);
  const std::string keys = example("ruvota.runpar");
  ParameterRun a(example("sys-DEMO.dat"), typed);
  ASSERT_EQ(a.ierr(), 0) << a.print() << a.terminal();
  ParameterRun b(example("sys-DEMO.dat"), "", keys.c_str());
  ASSERT_EQ(b.ierr(), 0) << b.print();
  EXPECT_EQ(SimIntParams<int32_t>(a.ints(kSimIntArray))[kNt], 16384);
  EXPECT_EQ(a.codes(kWindForceKind, 1).size(), 6u);
  for (int32_t n = kFirstSimulationArray; n <= 717; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(a.start(n), b.start(n));
    if (a.start(n) <= 0) continue;
    ASSERT_EQ(a.length(n), b.length(n));
    const int32_t words = a.length(n) * DMS_INQUIRE(a.ws(), n, 2);
    for (int32_t w = 0; w < words; ++w) ASSERT_EQ(a.ints(n)[w], b.ints(n)[w]) << "word " << w + 1;
  }
  for (int32_t w : {131, 132, 133, 134, 135, 136, 210}) EXPECT_EQ(a.key().word(w), b.key().word(w)) << w;
}

// The DP barge: the thrusters and the PID estimators are offered; in batch with the keys every
// thruster and estimator is stored.
TEST(SimulationDialogue, DpBargeStoresThrustersAndEstimators) {
  ParameterRun r(example("sys-DPBARGE.dat"), "",
                 "store_sum_thruster_forces = 1\nstore_dynamic_positioning_estimators = 1\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const std::string print = r.print();
  expect_in_order(print, {"THRUSTER FORCES will be calculated for \nthe following bodies:",
                          "DYNAMIC POSITIONING will be calculated for \nthe following bodies:",
                          "SUM THRUSTER FORCES is stored for the following bodies and modes:",
                          "Individual THRUSTERS are stored for the following bodies:",
                          "PID controller estimators to be stored for BARGE   \n" + std::string(50, '-') +
                              "\nLocal noisy LF surge\n"});
  std::vector<int32_t> thrusters = {1, 2, 3, 4, 5, 6};
  for (int32_t e = 1; e <= 4; ++e) {
    thrusters.push_back(10 * e + 1);
    thrusters.push_back(10 * e + 2);
  }
  EXPECT_EQ(r.codes(kThrusterKind, 1), thrusters);
  std::vector<int32_t> estimators;
  for (int32_t c = 1; c <= 12; ++c) estimators.push_back(c);
  EXPECT_EQ(r.codes(kDpEstimatorKind, 1), estimators);
  EXPECT_GE(r.key().word(kDpControllerWorkWord), 146);
}

// The barge with a general line: the line force is calculated and, given the keys, stored as
// the sum with the line's resultant and its global components (no local ones asked for).
TEST(SimulationDialogue, GeneralLineStoresSumResultantAndComponents) {
  ParameterRun r(example("sys-GLBARGE.dat"), "",
                 "store_sum_general_line_forces = 1\nstore_global_general_line_force_components = 1\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  expect_in_order(r.print(), {"GENERAL LINE FORCE will be calculated for \nthe following bodies:",
                              "SUM GENERAL LINE FORCES is stored for the following bodies and modes:",
                              "GENERAL LINE FORCES are stored for the following bodies\n"
                              "BODY NO.  CHBDY  \n--------  --------  \n"
                              "        1      BARGE     Total element forces 3 global components"});
  EXPECT_EQ(r.codes(kGeneralLineKind, 1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13}));
}

// The barge's general line run with line dynamics, its storage typed (the defaults but for the
// node question): the storage dialogue asks the body for the line's node positions after its
// three force questions, and the yes stores its eleven nodes (X, Y, Z of each) after the line
// end's resultant, under the body's line end 1.
TEST(SimulationDialogue, ADynamicGeneralLineIsAskedForItsNodes) {
  // Default calculation parameters and methods; storage typed: wind, the sum, the resultant,
  // the global and the local components their defaults, then the nodes yes.
  ParameterRun r(example("sys-GLBARGE.dat"), "Y\n\nY\n\nN\n\n\n\n\n\nY\n" + std::string(400, '\n'),
                 nullptr, 3000000, [](ParameterRun&) {
                   run_parameters().dynamic_general_lines = "PORT";
                   run_parameters().given[kRpDynamicGeneralLines] = true;
                 });
  ASSERT_EQ(r.ierr(), 0) << r.print();
  expect_in_order(r.terminal(), {"Store LOCAL GENERAL LINE FORCE COMPONENTS ? (N)",
                                 "NODE POSITIONS for each DYNAMIC GENERAL LINE of BARGE",
                                 "Store DYNAMIC LINE NODE POSITIONS ? (N)"});
  std::vector<int32_t> codes = {10};
  for (int32_t n = 0; n <= 10; ++n)
    for (int32_t k = 1; k <= 3; ++k) codes.push_back(100000 + 10 * n + k);
  EXPECT_EQ(r.codes(kGeneralLineKind, 1), codes);
}

// The DP barge given Newman drift damping and a QTF table of 10 x 10 frequencies and 3 x 3
// directions (the body's groups marked read; the QTF's three tabulated directions are all 0 in
// the empty table, one heading),
// every default accepted but the source of the slow drift, which the body with a drift table and
// a QTF is asked for and given its QTF (option 2): the QTF method is "Full QTF" with the double
// summation (code 22), both pregenerated and corrected for heading changes, no drift force of
// the drift table, and the thrusters' own forces stored.
TEST(SimulationDialogue, DriftDampingQtfAndDpOnOneBody) {
  ParameterRun r(example("sys-DPBARGE.dat"), "Y\n\n2\nY\n\nY\n", nullptr, 3000000, [](ParameterRun& p) {
    int32_t* status = p.ints(kIrbdy);
    status[44 - 1] = 2;
    status[47 - 1] = 1;
    status[48 - 1] = status[49 - 1] = 1;
    BodyKeyRecord<int32_t> b(p.ints(kIkbdy), p.key()[kNikbdy], 1);
    b.word(109) = b.word(110) = 10;
    b.word(111) = b.word(112) = 3;
    b.word(113) = 1;
    b.word(117) = 3;
  });
  ASSERT_EQ(r.ierr(), 0) << r.print();
  expect_in_order(r.terminal(), {"Source of the slow drift, BARGE",
                                 "2 : QTF, QUADRATIC TRANSFER FUNCTION", "Select option (  1 )"});
  expect_in_order(r.print(), {
      "No 2.ORDER WAVE FORCE will be calculated",
      "WAVE DRIFT DAMPING FORCE (Newman) will be calculated for the following bodies :",
      "QTF FORCE will be calculated for the following bodies :",
      "         1       BARGE             QTF, QUADRATIC TRANSFER FUNCTION\n",
      "THRUSTER FORCES will be calculated for \nthe following bodies:",
      "DYNAMIC POSITIONING will be calculated for \nthe following bodies:",
      "The following method have been selected for\n"
      "Wave drift damping force, correction due to heading changes.\n",
      "       1   BARGE       2   Interpolation in time domain              0.4500E+02\n",
      "The following methods have been selected for QTF\nIBDY  CHBODY    IMET  Description\n"
      "----  ------    ----  -----------\n       1   BARGE      22   Full QTF" + std::string(32, ' ') +
          "\n                           Double summation on directions\n",
      "QTF force, correction due to heading changes:",
      "Individual THRUSTERS are stored for the following bodies:",
      "No estimators are stored for BARGE   "});
  auto k = r.kinds();
  auto m = r.methods();
  EXPECT_EQ(k.kind(kDriftDampingKind, 1), kPregeneratedAndResult);
  EXPECT_EQ(m.word(1, kDriftDampingKind, 1), 2);
  EXPECT_EQ(m.word(2, kDriftDampingKind, 1), 2);
  EXPECT_EQ(k.kind(kQtfForceKind, 1), kPregeneratedAndResult);
  EXPECT_EQ(m.word(1, kQtfForceKind, 1), 22);
  EXPECT_EQ(m.word(2, kQtfForceKind, 1), 2);
  EXPECT_EQ(HeadingWindowCounts<int32_t>(r.ints(kHeadingWindowCountArray)).count(kQtfForceHeadings, 1), 1);
  EXPECT_EQ(r.codes(kQtfForceKind, 1), (std::vector<int32_t>{1, 2, 11, 12}));
  EXPECT_EQ(r.codes(kDriftDampingKind, 1), (std::vector<int32_t>{1, 2, 6}));
  EXPECT_EQ(r.codes(kThrusterKind, 1), (std::vector<int32_t>{11, 12, 21, 22, 31, 32, 41, 42}));
  EXPECT_TRUE(r.codes(kDpEstimatorKind, 1).empty());
}

// A work space that cannot hold one step of the stored channels after the run's reservations.
TEST(SimulationDialogue, SmallWorkSpaceIsTooSmallForOneStep) {
  // 40,000 words hold the barge, its run arrays and the channel tables, but not the series
  // arrays the run still allocates with one step of the 48 stored channels.
  ParameterRun r(example("sys-DEMO.dat"), "Y\n\nY\n\nY\n", nullptr, 40000);
  EXPECT_EQ(r.ierr(), -1);
  expect_in_order(r.print(), {"*** ERROR ***.  Working array too small.\n",
                              "    Present size of working array =",
                              "    Required minimum dimension    =",
                              " *** ERROR RETURN FROM ROUTINE - DEFSEQ"});
  const std::string p = r.print();
  const std::size_t at = p.find("Present size of working array =");
  ASSERT_NE(at, std::string::npos);
  const long present = std::stol(p.substr(at + 31, 10));
  const long required = std::stol(p.substr(p.find("Required minimum dimension    =") + 31, 10));
  EXPECT_GT(present, 0);
  EXPECT_GT(required, present);
  EXPECT_LT(present, 40000);
}

}  // namespace
}  // namespace vork
