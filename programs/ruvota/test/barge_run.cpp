/*
 * Runs the time-domain program on an example system for tests and reads its results back. A static
 * batch run supplies the initial condition file; the constructor loads it into one work block,
 * fills the parameter arrays that the dialogue would otherwise fill, and opens the output files.
 * After that prepare must succeed before run, and the stored series are read once run has
 * finished. The steps share the work block, its table of start indices ipdms, and the key of the
 * time series file.
 */
#include "programs/ruvota/test/barge_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "dialogue/tirs.h"
#include "dynamics/equation_system.h"
#include "dynamics/mass_model.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "frame/initial_condition.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/test/example_runs.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "programs/ruvota/integration_preparation.h"
#include "programs/ruvota/run_preparation.h"
#include "programs/ruvota/time_loop.h"
#include "qob/database.h"

namespace vork::barge_test {

namespace {

constexpr int32_t kWords = 4000000;
constexpr int32_t kRetardationKind = 8, kStiffnessKind = 9, kLinearDampingKind = 10,
                  kQuadDampingKind = 11, kPositionKind = 29;

// Array numbers count from 1, hence the n - 1. The pointer is good only while the array stays
// where it is, so fetch it again after a call that may allocate or move arrays.
int32_t* ints(BargeRun& r, int32_t n) { return &iw(r.ws(), r.ipdms[n - 1]); }
float* reals(BargeRun& r, int32_t n) { return &rw(r.ws(), r.ipdms[n - 1]); }

// Reserves array n with count elements of nwpe words, at least one element even for a count of
// zero, clears it and records its start so that ints and reals can find it.
int32_t* make(BargeRun& r, int32_t n, int64_t count, int32_t nwpe = 1) {
  int32_t start = 0;
  DEFAL1(r.ws(), n, static_cast<int32_t>(std::max<int64_t>(count, 1)), nwpe, start, n, r.ierr);
  EXPECT_EQ(r.ierr, 0) << n;
  r.ipdms[n - 1] = start;
  // The start index counts elements from 1, not words: start 101 with nwpe 2 lies 200 words into
  // the block.
  int32_t* p = r.ws() + (int64_t{start} - 1) * nwpe;
  std::fill(p, p + std::max<int64_t>(count, 1) * nwpe, 0);
  return p;
}

// The work sizes that the parameter dialogue reserves in the key data for the run's kernels:
// the velocity histories, the resampled kernels and the scratch of six grid stretches.
void reserve_kernel_sizes(BargeRun& r, bool retardation) {
  int32_t* key = ints(r, kKeyArray);
  const KeyData<const int32_t> k(key);
  const float dt = r.s.dt;
  int64_t history = 0, values = 0;
  int32_t longest = 1;
  for (int32_t b = 1; b <= k[kNbdy]; ++b) {
    const BodyKeyRecord<const int32_t> body(ints(r, kIkbdy), k[kNikbdy], b);
    const int32_t n0 = body[kMaxRetardationValues];
    // A body without retardation values adds nothing, and the starting value of longest keeps the
    // sizes below at least one grid stretch long.
    if (!retardation || n0 <= 0) continue;
    const float dtb = reals(r, kRetf)[body[kRetardationStart] - 1];
    const int32_t m0 = resampled_length(n0, dtb, dt);
    // Six histories for each body, each as long as the kernel on the grid of the run's time step:
    // 50 resampled values take 300 words.
    history += 6 * m0;
    values += 1;
    // Both the stored and the resampled length count, since either can be the longer one depending
    // on how the two time steps compare.
    longest = std::max({longest, n0, m0});
    // Each retardation element has a record of four words, and the third holds its number of
    // values. The start index in the body record counts from 1.
    const int32_t* rec = ints(r, kKretf) + (body[kRetardationIndexStart] - 1);
    for (int32_t e = 0; e < body[kRetardationElements]; ++e) {
      const int32_t m = resampled_length(rec[4 * e + 2], dtb, dt);
      values += m + 1;
      longest = std::max({longest, rec[4 * e + 2], m});
    }
  }
  key[kRetardationMemoryWord - 1] = static_cast<int32_t>(history);
  key[kSizeAlwaysOneWord - 1] = 1;
  key[kRetardationElementsWord - 1] = static_cast<int32_t>(values);
  key[kLongestRetardationWord - 1] = longest;
  // A larger scratch size already in the key data is kept. With a longest kernel of 200 values at
  // least 1200 words are asked for.
  key[kCommonScratchWord - 1] = std::max(key[kCommonScratchWord - 1], 6 * longest);
  // The DP blocks of the bodies with a DP system, by their controller kinds.
  int32_t dp = 0;
  for (int32_t b = 1; b <= k[kNbdy]; ++b) {
    const BodyKeyRecord<const int32_t> body(ints(r, kIkbdy), k[kNikbdy], b);
    if (BodyGroupStatus<const int32_t>(ints(r, kIrbdy), k[kNirbdy], b)[kDpStatus] == 1)
      dp += dp_block_words(ints(r, kKdyn)[body[kPositioningIntStart]]);
  }
  key[kDpControllerWorkWord - 1] = std::max(dp, 1);
}

}  // namespace

namespace {
struct StaticRun {
  std::string ini;         // the initial condition file
  std::string eigen_list;  // the print file of the static run, with its natural periods
};
// The static run is made once per system and kept for the life of the process, as many tests start
// from the same file. An empty ini marks a system not yet run, so a run that left no text is tried
// again. References handed out stay valid when other systems are added, because a std::map does
// not move its entries.
const StaticRun& static_run(const std::string& system = "sys-DEMO.dat") {
  static std::map<std::string, StaticRun> runs;
  StaticRun& run = runs[system];
  if (!run.ini.empty()) return run;
  testing::TempDir dir;
  const auto r = testing::StaticBatch{
      .system = testing::read_file(testing::example_file(system)),
      .commands = "READ_SYS\nMODIFY_ENV NONE NONE NONE\n"
                  "CALC_EQ   150.0  0.01  0.01  1.0  20000  1\n"
                  "CALC_EIG  BARGE  1 1 1 1 1 1   1.0 1.0 1.0  0.5 0.5 0.5\n"
                  "WRITE_INI\nSTA_EXIT\n",
      .sysid = "TEST"}.run(VORK_KEPLAN);
  EXPECT_EQ(r.status, 0) << r.output;
  run.ini = testing::read_file(dir / "ini-TEST-A1.qob");
  run.eigen_list = testing::read_file(dir / "psc-TEST-A1.lis");
  return run;
}
}  // namespace

const std::string& barge_initial_condition(const std::string& system) {
  return static_run(system).ini;
}

// Returns 0 when no period can be found, so callers should check for that. For periods 10 and 20
// and a row with components 0.1 and -0.9, the second is largest in size and the result is 20.
double static_natural_period(const std::string& mode) {
  // The row of natural periods, then one row of eigenvector components per degree of freedom:
  // the mode's period is the one whose eigenvector is largest in that degree of freedom.
  std::istringstream in(static_run().eigen_list);
  std::string line;
  std::vector<double> periods;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string body, dof, excursion;
    if (line.rfind("Body    Mode  Excursion", 0) == 0) {
      w >> body >> dof >> excursion;
      // A new heading starts a new table, so the periods of an earlier one are dropped.
      periods.clear();
      for (double t; w >> t;) periods.push_back(t);
      continue;
    }
    // Rows ahead of the first heading have no periods to be matched with.
    if (periods.empty()) continue;
    w >> body >> dof >> excursion;
    // The body name is read but not compared, so the first row for this degree of freedom decides.
    if (dof != mode) continue;
    std::vector<double> v;
    for (double x; w >> x;) v.push_back(std::abs(x));
    // A row with more or fewer numbers than there are periods cannot be matched column by column.
    // Equal sizes also ensure that v is not empty in the search below.
    if (v.size() != periods.size()) return 0;
    return periods[std::max_element(v.begin(), v.end()) - v.begin()];
  }
  return 0;
}

BargeRun::BargeRun(const RunSetup& setup) : s(setup), block(kWords) {
  // The name has to carry the same system and run identifiers, TEST and A1, that are passed to
  // REAINI below.
  testing::write_file(dir / "ini-TEST-A1.qob", barge_initial_condition(s.system));
  lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  // A batch run: every question of the preparation takes its default.
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  fio::open(lpu, (dir / "print.lis").string(), fio::OpenSpec{});
  int32_t ifile = 0, iresu = 0;
  char ident[23];
  REAINI("TEST", "A1", ws(), ipdms.data(), kWords, 2, 0, 0, FStr(ident, 23), ifile, iresu, 1, 6,
         lpu, ierr);
  EXPECT_EQ(ierr, 0) << print();
  const KeyData<const int32_t> key(ints(*this, kKeyArray));
  // The channel tables have one group of response kinds per body and one group more: three bodies
  // give four groups.
  const int32_t nb = key[kNbdy], cols = kResponseKindSlots * (nb + 1);
  // The parameter arrays and the equation system; GEN_EQAMS may move arrays, so they are filled
  // through the start-index table after it.
  make(*this, kSimIntArray, kSimIntWords);
  make(*this, 652, kResponseKindSlots);
  make(*this, kChannelKindArray, cols);
  make(*this, kMethodArray, 2 * cols);
  make(*this, kStoredChannelArray, 2 * cols);
  make(*this, kChannelCodeArray, 6);
  make(*this, kCalcIntArray, kCalcIntWords);
  make(*this, kSimRealArray, kSimRealWords);
  // A block is never longer than the run. The division rounds up, so 1000 steps in blocks of 300
  // give 4 blocks, and the remainder stored further down is 100. That remainder is 0 when the
  // blocks divide the run evenly.
  const int32_t g = std::min(s.block_length, s.nt);
  const int32_t blocks = (s.nt + g - 1) / g;
  // Two pointer words for each of the six stored channels in each block; read_block sizes its own
  // copy by the same two words per array.
  make(*this, kTsfPointerArray, 2 * 6 * blocks);
  make(*this, kWindStateMatrixArray, 36 * nb);
  make(*this, kWindStateVectorArray, 8 * nb);
  GEN_EQAMS(ws(), reinterpret_cast<double*>(ws()), ipdms.data(), lpu, ierr);
  EXPECT_EQ(ierr, 0) << print();
  CORADA(ws(), ipdms.data(), 899, lpu, ierr);
  int32_t* sim = ints(*this, kSimIntArray);
  sim[kMetwav - 1] = 0;
  sim[kMetwin - 1] = 0;
  sim[kNt - 1] = sim[kNtmax - 1] = s.nt;
  sim[kWindModelDimension - 1] = 3;
  // Body 1: the hydrostatic and damping forces and the retardation computed, its position stored.
  ChannelKindTable<int32_t> k(ints(*this, kChannelKindArray), kResponseKindSlots);
  k.kind(kStiffnessKind, 1) = kResultChannel;
  if (s.damping)
    for (int32_t kind : {kLinearDampingKind, kQuadDampingKind}) k.kind(kind, 1) = kResultChannel;
  if (s.retardation) k.kind(kRetardationKind, 1) = kResultChannel;
  k.kind(kPositionKind, 1) = kResultChannel;
  StoredChannelTable<int32_t> st(ints(*this, kStoredChannelArray), kResponseKindSlots);
  st.count(kPositionKind, 1) = 6;
  // The position takes stored channels 1 to 6, and the codes set below number its six components
  // in the same order.
  st.first(kPositionKind, 1) = 1;
  int32_t* codes = ints(*this, kChannelCodeArray);
  for (int32_t c = 0; c < 6; ++c) codes[c] = c + 1;
  int32_t* calc = ints(*this, kCalcIntArray);
  calc[kNresp - 1] = kResponseKindSlots;
  calc[kNstore - 1] = 6;
  calc[kBlockSteps - 1] = g;
  calc[kBlockCount - 1] = blocks;
  calc[kLastBlockSteps - 1] = s.nt % g;
  calc[kNextra - 1] = s.nextra;
  reals(*this, kSimRealArray)[kDt - 1] = s.dt;
  int32_t* mfp = ints(*this, kTsfPointerArray);
  reserve_kernel_sizes(*this, s.retardation);
  // With no positioning elements in any body's record, the run goes without mooring forces while
  // the rest of the system stays as it was read.
  if (!s.moorings) {
    for (int32_t b = 1; b <= nb; ++b)
      BodyKeyRecord<int32_t>(ints(*this, kIkbdy), key[kNikbdy], b).data()[kPositioningElements - 1] = 0;
  }
  // The time series file and the pregenerated data file, open on their units.
  CRETSF("TEST", "A1", calc, tsf_key, mfp, ints(*this, kFileNameArray), 2 /* default name */, ifile, iresu, 1, 6,
         lpu, ierr);
  EXPECT_EQ(ierr, 0) << print();
  const int32_t unit17 = GET_INSTALL_PARAM(kPregeneratedParam);
  fio::OpenSpec spec;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  spec.status = fio::Status::Replace;
  EXPECT_EQ(fio::open(unit17, (dir / "pre-TEST-A1.qob").string(), spec), fio::kOk);
  int32_t record = 1;
  DMS_SAVE_MCM(ws(), unit17, record, 200, ierr);
  DMS_DEFINE_FILE(ws(), unit17, record, 210, ierr);
  EXPECT_EQ(ierr, 0) << print();
}

// The batch switch outlives this object, so it is put back to 0 here for later tests in the same
// process. The units are closed for the same reason, as the next run opens the same unit numbers.
BargeRun::~BargeRun() {
  SET_TIRS_SWITCH(tirs::kForcedBatch, 0);
  fio::close(GET_INSTALL_PARAM(kTimeSeriesFileParam));
  fio::close(GET_INSTALL_PARAM(kPregeneratedParam));
  fio::close(GET_INSTALL_PARAM(kInitialConditionParam));
  fio::close(lpu);
}

// Returns the status of INTPRP, and on failure leaves the state and the integration method alone.
int32_t BargeRun::prepare() {
  int32_t ifile = 3, iresu = 0, warning = 0, status = 0;
  INTPRP(ws(), ipdms.data(), tsf_key, ifile, iresu, 1, 0, warning, 6, lpu, status);
  if (status != 0) return status;
  double* state = &dw(ws(), ipdms[kStateArray - 1]);
  // The offsets are added after the preparation, so they displace the starting state it has set
  // up; added earlier, they could be overwritten by it. The integration method is set here for the
  // same reason.
  state[kStateX] += s.surge_offset;
  state[kStateZ] += s.heave_offset;
  ints(*this, kCalcIntArray)[kIntmet - 1] = s.intmet;
  return 0;
}

int32_t BargeRun::run() {
  int32_t status = 0;
  TIMINT(ws(), ipdms.data(), tsf_key, 1, 6, lpu, status);
  return status;
}

// Fills column with one block of channel c, where c and b count from 1. The file is read in three
// steps: the key alone, which tells how many arrays there are, then the pointer table sized from
// it, then the values. The first failing step returns its error code, and if that is one of the
// first two, column holds only zeros.
int32_t BargeRun::read_block(int32_t c, int32_t b, std::vector<float>& column) {
  const CalcIntParams<const int32_t> calc(ints(*this, kCalcIntArray));
  column.assign(calc.block_steps(), 0.0f);
  const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);
  int32_t key[kTsfKeyLength], e = 0;
  GETKAR(unit, key, FStr(nullptr, 0), 6, nullptr, 0, kTsfKeyOnly, e);
  if (e != 0) return e;
  std::vector<int32_t> mfp(2 * key[kTsfArrayCount - 1]);
  GETKAR(unit, key, FStr(nullptr, 0), 6, mfp.data(), static_cast<int64_t>(mfp.size()),
         kTsfPointerTable, e);
  if (e != 0) return e;
  GETRAR(unit, key, mfp.data(), column.data(), static_cast<int64_t>(column.size()),
         calc.array_number(c, b), 1, lpu, e);
  return e;
}

std::vector<float> BargeRun::position(int32_t c) {
  const CalcIntParams<const int32_t> calc(ints(*this, kCalcIntArray));
  std::vector<float> out, column;
  const int32_t istart = calc[kIstart], istop = calc[kIstop];
  for (int32_t b = 1; b <= calc.blocks(); ++b) {
    EXPECT_EQ(read_block(c, b, column), 0) << b;
    for (int32_t j = 0; j < calc.block_steps(); ++j) {
      // Steps count from 1 through the whole run: with 300 steps per block, the first value of
      // block 2 is step 301. The test below keeps the steps from istart to istop, both included,
      // which also drops the unused tail of a short last block.
      const int32_t step = (b - 1) * calc.block_steps() + j + 1;
      if (step >= istart && step <= istop) out.push_back(column[j]);
    }
  }
  return out;
}

std::string BargeRun::series_file() {
  // Records still held in the unit's buffer would be missing from the text read by name, so they
  // are written out first.
  fio::flush(GET_INSTALL_PARAM(kTimeSeriesFileParam));
  return testing::read_file(dir / "tsf-TEST-A1.ffi");
}

std::string BargeRun::print() {
  fio::flush(lpu);
  return testing::read_file(dir / "print.lis");
}

}  // namespace vork::barge_test
