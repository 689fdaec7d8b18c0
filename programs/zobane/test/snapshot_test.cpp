// The snapshot item through its dialogue with recording services in place of the plot file:
// the sets and points counted and stored for a static configuration of two bodies, the skipped
// plot, the stored channels found by IDCHCK and the refusals of the dialogue; then with the plot
// file's own services: the plot and its texts stored in the plot file and read back, and the
// time steps of a snapshot asked over the stored result steps.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "core/install.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/zobane/output_state.h"
#include "programs/zobane/series/series_fetch.h"
#include "programs/zobane/series/plot_file.h"
#include "programs/zobane/snapshot.h"
#include "programs/zobane/wave_elevation.h"
#include "frame/system_records.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kWords = 20000;

class RecordingServices : public SnapshotServices {
 public:
  void start_plot(int32_t type, int32_t, int32_t& ierr) override { plot_type = type, ierr = 0; }
  void abort_plot(int32_t) override { ++aborted; }
  void text(int32_t slot, const std::string& t, int32_t, int32_t& ierr) override {
    texts.push_back(std::to_string(slot) + ":" + t);
    ierr = 0;
  }
  void value_text(int32_t slot, const std::string& c, float, const std::string&,
                  const std::string&, int32_t, int32_t& ierr) override {
    texts.push_back(std::to_string(slot) + ":" + c);
    ierr = 0;
  }
  void file_block(int32_t, int32_t& ierr) override { ierr = 0; }
  void date_block(int32_t, int32_t& ierr) override { ierr = 0; }
  void body_block(int32_t b, int32_t, int32_t& ierr) override {
    texts.push_back("body " + std::to_string(b));
    ierr = 0;
  }
  void environment_block(int32_t, int32_t, int32_t& ierr) override { ierr = 0; }
  void store_plot(const int32_t* ipcom, const float* x, const float* y, const float*,
                  const int32_t* c, int32_t, int32_t& ierr) override {
    control.assign(ipcom, ipcom + 14);
    counts.assign(c, c + ipcom[2]);
    xs.assign(x, x + ipcom[3]);
    ys.assign(y, y + ipcom[3]);
    ierr = 0;
  }
  void time_steps(int32_t&, int32_t&, int32_t&, int32_t&, int32_t, int32_t& ierr) override {
    ierr = -1;
  }
  int32_t plot_type = 0, aborted = 0;
  std::vector<std::string> texts;
  std::vector<int32_t> control, counts;
  std::vector<float> xs, ys;
};

class SnapshotItem : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
    int32_t ierr = 0;
    DMSOPN(block_.data(), kWords, 1000, 1, lpu_, ierr);
    ASSERT_EQ(ierr, 0);
    run_.lpu = lpu_;
    run_.ifile = 2;
    out_.iwa = block_.data();
    out_.rwa = reinterpret_cast<float*>(block_.data());
    out_.nwords = kWords;
    out_.run = &run_;
    // Body 1 at (10, 0, 0): a curve of 3 points; body 2 at (0, 20, 0): a curve of 2 points; a
    // wire between them and a coupling of another type.
    model_.nbody = 2;
    model_.idcurv = idcurv_;
    model_.idpnt = idpnt_;
    model_.geom = geom_;
    model_.body_type = {1, 1};
    model_.body_id = {"BARGE1  ", "BARGE2  "};
    model_.positions = {10, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0};
    model_.elements = {{}, {}};
    SnapshotCoupling wire;
    wire.type = 2;
    wire.body1 = 1;
    wire.body2 = 2;
    SnapshotCoupling other = wire;
    other.type = 7;
    model_.couplings = {wire, other};
  }
  std::string print() {
    fio::flush(lpu_);
    return testing::read_file(dir_ / "print.lis");
  }
  // Array n of the work space with `elements` words, cleared, entered in its slot.
  int32_t* define(int32_t n, int32_t elements) {
    int32_t ierr = 0, p = 0;
    DMS_DEFINE(out_.iwa, n, elements, 1, 1, ierr);
    DMS_ALLOCATE(out_.iwa, n, p, 1, ierr);
    EXPECT_EQ(ierr, 0) << n;
    out_.ipdms[n - 1] = p;
    int32_t* a = out_.iwa + (p - 1);
    std::fill(a, a + elements, 0);
    return a;
  }

  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  WorkspaceBlock block_{kWords};
  ProgramRun run_;
  OutputRun out_;
  int32_t idcurv_[3] = {1, 2, 3};
  int32_t idpnt_[3] = {1, 4, 6};
  float geom_[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 2};
  SnapshotModel model_;
};

// The work arrays of a dynamic snapshot of 2 bodies in the X-Y-Z projection (16 steps a block,
// 30 motion values, 40 points in 7 sets) with an animation mesh (5 sets a step, a connectivity
// list of 9) but no wave elevation; sizes worked out from the layout, then released.
TEST_F(SnapshotItem, WorkArraysOfADynamicSnapshot) {
  int32_t ierr = 0;
  SNSALC(out_, 16, 30, 2, 40, true, 7, lpu_, ierr);
  ASSERT_EQ(ierr, 0);
  WAVALC(out_, false, true, 3, 4, 5, 6, 5, 9, lpu_, ierr);
  ASSERT_EQ(ierr, 0);
  const int32_t wr = GET_INSTALL_PARAM(kRealWordsParam), wd = GET_INSTALL_PARAM(kDoubleWordsParam);
  struct Expected {
    int32_t array, elements, words_per_element;
  } const arrays[] = {{902, 16, wr}, {903, 30, wr}, {904, 12, wr}, {905, 18, wr},
                      {906, 40, wr}, {907, 40, wr}, {908, 40, wr}, {909, 7, 1},
                      {910, 1, wr},  {911, 1, wr},  {912, 1, wd},  {913, 1, wd},
                      {914, 10, 1},  {915, 9, 1}};
  for (const Expected& e : arrays) {
    EXPECT_EQ(DMS_INQUIRE(out_.iwa, e.array, kInquireElements), e.elements) << e.array;
    EXPECT_EQ(DMS_INQUIRE(out_.iwa, e.array, kInquireWordsPerElement), e.words_per_element)
        << e.array;
    EXPECT_GT(out_.ipdms[e.array - 1], 0) << e.array;
  }
  // The release clears the slots of 900 to 911 and leaves those after them.
  DMS_RELEASE(out_.iwa, kFirstWorkArray);
  clear_work_array_slots(out_.ipdms.data());
  for (int32_t n = 900; n <= 911; ++n) EXPECT_EQ(out_.ipdms[n - 1], 0) << n;
  EXPECT_GT(out_.ipdms[914 - 1], 0);
}

TEST_F(SnapshotItem, StaticConfigurationOfTwoBodiesIsStored) {
  // Projection X-Y, all bodies, couplings included, do not skip.
  r_->set_input("3\n\n\n\n");
  RecordingServices svc;
  int32_t ierr = 0;
  SNAPSH(out_, model_, SnapshotResults{}, svc, ierr);
  ASSERT_EQ(ierr, 0) << print() << r_->captured();
  EXPECT_EQ(svc.plot_type, 1);
  // Sets: two curves and the one wire drawn (the other coupling type is not).
  EXPECT_EQ(svc.counts, (std::vector<int32_t>{3, 2, 2}));
  const std::vector<int32_t> control = {0, 2, 3, 7, 1, 3, 7, 1, 0, 0, 0, 3, 7, 3};
  EXPECT_EQ(svc.control, control);
  const std::vector<float> xs = {10, 11, 11, 0, 0, 10, 0}, ys = {0, 0, 1, 20, 20, 0, 20};
  EXPECT_EQ(svc.xs, xs);
  EXPECT_EQ(svc.ys, ys);
  EXPECT_NE(std::find(svc.texts.begin(), svc.texts.end(), "0:Static  XY plot"), svc.texts.end());
  EXPECT_NE(std::find(svc.texts.begin(), svc.texts.end(), "9:ALL BODIES INCLUDED"),
            svc.texts.end());
  EXPECT_NE(r_->captured().find("Number of points to be plotted is :         21"),
            std::string::npos);
  EXPECT_NE(print().find("geometry of coupling elements are included"), std::string::npos);
  // The work arrays are released again.
  EXPECT_EQ(out_.ipdms[899], 0);
}

TEST_F(SnapshotItem, SkippedPlotStoresNothing) {
  r_->set_input("4\n2\ny\n");
  RecordingServices svc;
  int32_t ierr = 0;
  SNAPSH(out_, model_, SnapshotResults{}, svc, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(svc.aborted, 1);
  EXPECT_TRUE(svc.control.empty());
  EXPECT_EQ(svc.plot_type, 4);
}

TEST_F(SnapshotItem, NoGeometryAtAllFails) {
  idcurv_[1] = idcurv_[2] = 1;
  model_.couplings.clear();
  r_->set_input("4\n");
  RecordingServices svc;
  int32_t ierr = 0;
  SNAPSH(out_, model_, SnapshotResults{}, svc, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(print().find("NO GEOMETRIC DATA TO GIVE ANY SNAPSHOT STORED"), std::string::npos);
  EXPECT_EQ(svc.plot_type, 0);
}

// The motion channels of a dynamic snapshot: the translation that the projection drops is not
// asked, a body of type 3 takes no rotations, a missing translation fails the dialogue.
TEST_F(SnapshotItem, ChannelsOfADynamicSnapshotFollowTheProjection) {
  std::vector<int32_t> storage(6 * 35, 0), codes = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6};
  for (int32_t b = 0; b < 2; ++b) {
    storage[2 * 35 * b + 2 * 28] = 6;
    storage[2 * 35 * b + 2 * 28 + 1] = 1 + 6 * b;
  }
  SnapshotResults res;
  res.time_domain = true;
  res.slots = 35;
  res.storage = storage.data();
  res.codes = codes.data();
  model_.body_type = {1, 3};
  const struct {
    const char* answers;
    std::vector<int32_t> series;
  } cases[] = {{"2\n1\n1\n", {2, 3, 4, 5, 6}},     // body 1, Y-Z: no X
               {"2\n3\n2\n", {7, 8}},              // body 2 of type 3, X-Y: no Z, no rotations
               {"2\n4\n0\n\n", {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const auto& c : cases) {
    r_->set_input(c.answers);
    SnapshotAnswers a;
    int32_t ierr = 0;
    RIDSNS(out_, model_, res, a, ierr);
    ASSERT_EQ(ierr, 0) << c.answers << r_->captured();
    EXPECT_EQ(a.series, c.series) << c.answers;
    EXPECT_EQ(a.output, kDynamicSnapshot);
  }
  storage[2 * 28] = 2;  // body 1 stores only x and y
  r_->set_input("2\n4\n1\n");
  SnapshotAnswers a;
  int32_t ierr = 0;
  RIDSNS(out_, model_, res, a, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_NE(print().find("NO RESPONSE STORED FOR RESPONSE: Z-TRANSLATION"), std::string::npos);
}

TEST_F(SnapshotItem, StoredMotionChannelsAreFoundByTheirDegreeOfFreedom) {
  // Body 1 stores kind 29 channels 12, 11, 14 (LF y, x, roll) from position 5 of array 656.
  std::vector<int32_t> storage(4 * 35, 0), codes = {0, 0, 0, 0, 12, 11, 14};
  storage[2 * 28] = 3;
  storage[2 * 28 + 1] = 5;
  SnapshotResults res;
  res.slots = 35;
  res.storage = storage.data();
  res.codes = codes.data();
  const struct {
    int32_t dof, iresp, series, ierr;
  } cases[] = {{1, 29, 6, 0}, {2, 29, 5, 0}, {4, 29, 7, 0}, {3, 29, 0, -2}, {1, 28, 0, -1},
               {1, 34, 0, -1}};
  for (const auto& c : cases) {
    int32_t series = -1, ierr = 0;
    IDCHCK(c.dof, c.iresp, 1, res, model_, series, true, 6, lpu_, ierr);
    EXPECT_EQ(series, c.series) << c.dof << " " << c.iresp;
    EXPECT_EQ(ierr, c.ierr) << c.dof << " " << c.iresp;
  }
  const std::string p = print();
  EXPECT_NE(p.find("NO RESPONSE STORED FOR RESPONSE: Z-TRANSLATION\n   1  BARGE1"), std::string::npos)
      << p;
  EXPECT_NE(p.find("29 <= IRESP <= 33, IRESP =    28"), std::string::npos);
}

// The model read from the stored system: the bodies' locations and the ends of their
// positioning elements (a line's fairlead and anchor, a bumper's first segment end on the body
// and on the earth) through the body key records' element lists.
TEST_F(SnapshotItem, ModelFromResultsTakesThePositioningElementEnds) {
  constexpr int32_t kRecord = 240, kMaxElements = 2, kFixed = 200;
  int32_t* key = define(kKeyArray, 200);
  key[kNbdy - 1] = 2;
  key[kNikbdy - 1] = kRecord;
  key[kNfixbd - 1] = kFixed;
  key[kMaxelm - 1] = kMaxElements;
  int32_t* bodies = define(kIkbdy, 2 * kRecord);
  float* posini = reinterpret_cast<float*>(define(kPosini, 12));
  posini[6] = 5.0f;
  int32_t* kelm = define(kKelm, 60);
  float* relm = reinterpret_cast<float*>(define(kRelm, 60));
  // Body 2 only: a catenary line (integer record at 1, reals at 1) and a bumper (at 31, 31).
  int32_t* b2 = bodies + kRecord;
  b2[kPositioningElements - 1] = 2;
  b2[kFixed] = 1, b2[kFixed + 1] = 31;
  b2[kFixed + kMaxElements] = 1, b2[kFixed + kMaxElements + 1] = 31;
  kelm[0] = 4, kelm[30] = 7;
  for (int k = 0; k < 3; ++k) {
    relm[8 + k] = 1.0f + k;           // fairlead, words 9-11
    relm[11 + k] = -100.0f - k;       // anchor, words 12-14
    relm[30 + 3 + k] = 7.0f + k;      // bumper end on the body, words 4-6
    relm[30 + 10 + k] = 70.0f + k;    // and on the earth, words 11-13
  }
  SnapshotModel m;
  snapshot_model_from_results(out_, m);
  ASSERT_FALSE(::testing::Test::HasFailure());
  ASSERT_EQ(m.nbody, 2);
  EXPECT_EQ(m.positions[6], 5.0f);
  ASSERT_EQ(m.elements.size(), 2u);
  EXPECT_TRUE(m.elements[0].empty());
  ASSERT_EQ(m.elements[1].size(), 2u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m.elements[1][0].attachment[k], 1.0f + k);
    EXPECT_EQ(m.elements[1][0].anchor[k], -100.0f - k);
    EXPECT_EQ(m.elements[1][1].attachment[k], 7.0f + k);
    EXPECT_EQ(m.elements[1][1].anchor[k], 70.0f + k);
  }
  EXPECT_TRUE(m.couplings.empty());
}

// The plot file of the output program (unit 14), new and empty, and the loaded results' key data
// and run record with the system "DEMO", initial condition "A1".
class StoredSnapshot : public SnapshotItem {
 protected:
  void SetUp() override {
    SnapshotItem::SetUp();
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    spec.access = fio::Access::Direct;
    spec.form = fio::Form::Unformatted;
    spec.record_bytes = 512;
    ASSERT_EQ(fio::open(kPlotUnit, "plo.ffi", spec), 0);
    PIRSET();
    int32_t mode = 1, ierr = 0;
    PIINPF(mode, lpu_, ierr);
    ASSERT_EQ(ierr, 0);
    define(kKeyArray, 200)[kNbdy - 1] = 2;
    int32_t* names = define(kFileNameArray, 210);
    PACK_TEXT_WORDS(FCStr("ini-DEMO-A1.qob"), names + 45, 60);
    PACK_TEXT_WORDS(FCStr("pre-DEMO-A1.qob"), names + 60, 60);
    PACK_TEXT_WORDS(FCStr("tsf-DEMO-A1.ffi"), names + 75, 60);
    run_.sysid = FText<8>{FCStr("DEMO")};
    run_.iniid = FText<8>{FCStr("A1")};
  }
  // The file's KEY as stored on it.
  std::vector<int32_t> plot_key() {
    std::vector<int32_t> w(128);
    int32_t record = 1, ierr = 0;
    DA_TRANSFER_WORDS(kPlotUnit, kTsfRead, record, w.data(), 128, ierr);
    EXPECT_EQ(ierr, 0);
    w.resize(10);
    return w;
  }
  // Array i of the plot file, read back through its pointer table.
  std::vector<int32_t> stored(int32_t i, int32_t words) {
    const PlotFileState& s = plot_file_state();
    std::vector<int32_t> w(static_cast<std::size_t>(words));
    int32_t ierr = 0;
    GETIAR(kPlotUnit, s.key, s.mfp, w.data(), words, i, lpu_, ierr);
    EXPECT_EQ(ierr, 0) << i;
    return w;
  }
  // Text string n (from 1) of a stored text area, in the layout of the current plot type.
  static std::string text(const std::vector<int32_t>& area, int32_t n) {
    const PlotFileState& s = plot_file_state();
    std::string t(static_cast<std::size_t>(4 * s.length[n - 1]), ' ');
    UNPACK_TEXT_WORDS(FStr(t), area.data() + s.start[n - 1] - 1, s.length[n - 1]);
    return t;
  }
  static std::string padded(std::string t, std::size_t n) { return t.append(n - t.size(), ' '); }

  static constexpr int32_t kPlotUnit = 14;
};

// A skipped plot stores nothing; the next run stores the static X-Y configuration of the two
// bodies as plot 1: its control data, points and set counts, the identification and the texts;
// a third run stores body 1 alone as plot 2.
TEST_F(StoredSnapshot, StaticConfigurationIsStoredInThePlotFile) {
  int32_t ierr = 0;
  r_->set_input("3\n\n\ny\n");
  SNAPSH(out_, model_, SnapshotResults{}, plot_file_snapshot_services(out_), ierr);
  ASSERT_EQ(ierr, 0) << print();
  EXPECT_EQ(plot_key()[7], 0);
  EXPECT_NE(print().find("   *** CURRENT PLOT ABORTED!"), std::string::npos);

  r_->set_input("3\n\n\n\n");
  SNAPSH(out_, model_, SnapshotResults{}, plot_file_snapshot_services(out_), ierr);
  ASSERT_EQ(ierr, 0) << print() << r_->captured();
  const std::vector<int32_t> key = plot_key();
  EXPECT_EQ(key[7], 1);
  EXPECT_EQ(key[0], 2 + 9);
  const int32_t f = stored(1, kPlotFileMaxPlots)[0];
  ASSERT_EQ(f, 3);
  const std::vector<int32_t> ipcom = stored(f, kPlotControlWords);
  EXPECT_EQ(std::vector<int32_t>(ipcom.begin(), ipcom.begin() + 14),
            (std::vector<int32_t>{1, 2, 3, 7, 1, 3, 7, 1, 0, 0, 0, 3, 7, 3}));
  const std::vector<int32_t> x = stored(f + 1, 7), y = stored(f + 2, 7);
  const std::vector<float> xs = {10, 11, 11, 0, 0, 10, 0}, ys = {0, 0, 1, 20, 20, 0, 20};
  for (std::size_t k = 0; k < xs.size(); ++k) {
    EXPECT_EQ(std::bit_cast<float>(x[k]), xs[k]) << k;
    EXPECT_EQ(std::bit_cast<float>(y[k]), ys[k]) << k;
  }
  EXPECT_EQ(stored(f + 4, 3), (std::vector<int32_t>{3, 2, 2}));
  char ident[32];
  UNPACK_TEXT_WORDS(FStr(ident, 32), stored(2, kPlotFileMaxPlots * kPlotIdentWords).data(), 8);
  EXPECT_EQ(std::string(ident, 32), padded("Static  XY plot", 32));
  const std::vector<int32_t> area = stored(f + 8, kPlotTextWords);
  const std::string title = "Static system configuration";
  EXPECT_EQ(text(area, 1), std::string(26, ' ') + title + std::string(27, ' '));
  EXPECT_EQ(text(area, 6), padded("ini-DEMO-A1.qob", 60));
  EXPECT_EQ(text(area, 7), padded("pre-DEMO-A1.qob", 60));
  EXPECT_EQ(text(area, 8), padded("tsf-DEMO-A1.ffi", 60));
  // The date block: the static run's stamp only, the plot number and the identifiers.
  EXPECT_EQ(text(area, 2), padded("Keplan 000000 0000", 40));
  // Right-aligned in their 40 characters.
  EXPECT_EQ(text(area, 3), std::string(40 - 11, ' ') + "Plot no:  1");
  const std::string ids = "System id: DEMO Init. id: A1";
  EXPECT_EQ(text(area, 5), std::string(40 - ids.size(), ' ') + ids);
  EXPECT_EQ(text(area, 9), padded("ALL BODIES INCLUDED", 20));
  EXPECT_EQ(text(area, 29), std::string(60 - 6, ' ') + "XG (m)");
  EXPECT_EQ(text(area, 30), padded("YG (m) ", 60));

  // Body 1 alone is plot 2, under its body block.
  r_->set_input("3\n1\n\n");
  SNAPSH(out_, model_, SnapshotResults{}, plot_file_snapshot_services(out_), ierr);
  ASSERT_EQ(ierr, 0) << print();
  EXPECT_EQ(plot_key()[7], 2);
  const int32_t f2 = stored(1, kPlotFileMaxPlots)[1];
  EXPECT_EQ(text(stored(f2 + 8, kPlotTextWords), 9).substr(0, 12), "Body       :");
}

// The time steps of a snapshot over the stored result steps 1 to 3000: the defaults end with the
// last stored step; with a jump the snapshots are every third step. The step texts of the plot
// take an integer or a real by their edit descriptor.
TEST_F(StoredSnapshot, TimeStepsAreAskedOverTheStoredResultSteps) {
  SnapshotServices& svc = plot_file_snapshot_services(out_);
  int32_t first = 0, span = 0, inc = 0, ns = 0, ierr = 0;
  svc.time_steps(first, span, inc, ns, lpu_, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(print().find(" *** ERROR *** The stored steps of the simulation are not loaded"),
            std::string::npos);
  int32_t* calc = define(kCalcIntArray, kCalcIntWords);
  calc[kIstart - 1] = 1;
  calc[kIstop - 1] = 3000;
  define(kSimIntArray, kSimIntWords)[kNfft - 1] = 12;
  reinterpret_cast<float*>(define(kSimRealArray, kSimRealWords))[kDt - 1] = 0.5f;
  const struct {
    const char* answers;
    int32_t first, span, inc, ns;
  } cases[] = {{"1000\n\n\n", 2001, 1000, 1, 1000}, {"10\n5\n3\n", 5, 10, 3, 4}};
  for (const auto& c : cases) {
    r_->set_input(c.answers);
    svc.time_steps(first, span, inc, ns, lpu_, ierr);
    ASSERT_EQ(ierr, 0) << c.answers << r_->captured();
    EXPECT_EQ(first, c.first) << c.answers;
    EXPECT_EQ(span, c.span) << c.answers;
    EXPECT_EQ(inc, c.inc) << c.answers;
    EXPECT_EQ(ns, c.ns) << c.answers;
  }
  svc.start_plot(1, lpu_, ierr);
  svc.value_text(17, "First TS :", 25.0f, "I7", " ", lpu_, ierr);
  ASSERT_EQ(ierr, 0);
  svc.value_text(19, "DT : ", 1.5f, "G11.5", "(T)", lpu_, ierr);
  ASSERT_EQ(ierr, 0);
  const PlotFileState& s = plot_file_state();
  const std::vector<int32_t> area(s.text, s.text + kPlotTextWords);
  EXPECT_EQ(text(area, 17), "First TS :     25   ");
  EXPECT_EQ(text(area, 19), "DT :  1.5000    (T) ");
  svc.abort_plot(0);
}

}  // namespace
}  // namespace vork
