// The wave objects of the time-domain federate on the barge against a recording federation: the
// incident-wave patches, the diffracted-wave patches of a master and the part of a worker, the
// long-crested wave of the FFT and cosine-series seas; and the user libraries that take part in
// the federation, called at its three object stages.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cosim/kav_object_model.h"
#include "dynamics/mass_model.h"
#include "dynamics/test/static_system_fixture.h"
#include "forces/user_libraries.h"
#include "frame/allocation.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/dynlib/test/library/recording_library.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/federate/federate_startup.h"
#include "programs/ruvota/federate/run_federates.h"
#include "programs/ruvota/federate/time_domain_federate.h"
#include "programs/ruvota/test/barge_run.h"
#include "programs/ruvota/test/recording_federation.h"
#include "programs/ruvota/waves/wave_components.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

using testing::RecordingFederation;

// The barge prepared for a run and joined to a recording federation, with arrays of the wave
// generation and the diffracted-wave export that a test fills by hand.
struct WaveRun {
  WaveRun() : r(barge_test::RunSetup{}) {
    rt->env_override["FEDWRAP_PATH"] = std::string("/opt/fed/Fedwrap.jar");
    prepared = r.prepare();
    a().ints(kKeyArray)[kHlaFlag - 1] = 1;
    for (const int32_t w : {kHlaHostText, kHlaFederationText, kHlaFederateText})
      PACK_TEXT_WORDS(FCStr(std::string("   localhost")), a().ints(kTextArray) + w - 1, 120);
    set_kav_federation(&fed);
  }
  WorkspaceArrays a() { return {r.ws(), r.ipdms.data()}; }
  // Array n of `elements` elements of `words` words, defined when the run has none.
  int32_t array(int32_t n, int32_t elements, int32_t words) {
    int32_t& slot = r.ipdms[n - 1];
    if (slot <= 0) {
      int32_t start = 0, st = 0;
      DEFAL1(r.ws(), n, elements, words, start, n, st);
      EXPECT_EQ(st, 0) << n;
      slot = start;
    }
    return slot;
  }
  // Array n dropped, for a test that defines it anew at its own size.
  void drop(int32_t n) {
    int32_t& slot = r.ipdms[n - 1];
    if (slot <= 0) return;
    int32_t st = 0;
    DMS_DELETE_ARRAY(r.ws(), n, n, st);
    EXPECT_EQ(st, 0) << n;
    slot = 0;
  }
  float* reals(int32_t n, int32_t count) { return &rw(r.ws(), array(n, count, 1)); }
  int32_t* ints(int32_t n, int32_t count) { return &iw(r.ws(), array(n, count, 1)); }
  float* complexes(int32_t n, int32_t count) { return &rw(r.ws(), 2 * array(n, count, 2) - 1); }
  int32_t& sim(SimIntWord w) { return a().ints(kSimIntArray)[w - 1]; }
  int32_t* diff_ints() { return ints(kDiffExportInts, kDiffExportIntWords); }
  float* diff_reals() { return reals(kDiffExportReals, kDiffExportRealWords); }
  void body_text(BodyTextWord w, const std::string& t) {
    PACK_TEXT_WORDS(FCStr(t), a().ints(kTextArray) + (a().key().body_text_start(1) - 1) + (w - 1),
                    120);
  }
  double* state() { return a().doubles(kStateArray); }
  float gravity() { return a().reals(kConstantArray)[0]; }
  float depth() { return a().reals(kConstantArray)[3]; }
  int32_t start_up() {
    int32_t ierr = 0;
    SETUP_HLA_FEDERATE(r.ws(), r.ipdms.data(), 1, r.lpu, ierr);
    return ierr;
  }
  std::vector<double> values(const std::string& object, const char* cls, const char* attr) {
    const auto it = fed.doubles.find({fed.object_of(object), fed.attribute_of(cls, attr)});
    return it == fed.doubles.end() ? std::vector<double>{} : it->second;
  }
  std::vector<int32_t> integers(const std::string& object, const char* cls, const char* attr) {
    const auto it = fed.ints.find({fed.object_of(object), fed.attribute_of(cls, attr)});
    return it == fed.ints.end() ? std::vector<int32_t>{} : it->second;
  }

  testing::ScopedRuntime rt;
  barge_test::BargeRun r;
  RecordingFederation fed;
  int32_t prepared = 0;
};

// A master patch of nx x ny points split in k parts: k + 3 attributes, each z its share, the
// rest 0; the start values, the divests of z1 .. zk and the patch origin carried with the body.
TEST(FederateWaves, DiffractedWaveMasterAnnouncesItsPartsAndDivestsThem) {
  struct Case {
    int32_t k, nx, ny;
    const char* initialize;
  };
  const Case cases[] = {
      {3, 4, 3, "initialize [PATCH_A] iInfo:3 rInfo:2 position:3 z1:4 z2:4 z3:4"},
      {4, 40, 30, "initialize [PATCH_A] iInfo:3 rInfo:2 position:3 z1:300 z2:300 z3:300 z4:300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    WaveRun f;
    ASSERT_EQ(f.prepared, 0) << f.r.print();
    int32_t* d = f.diff_ints();
    d[kDwMaster - 1] = 1;
    d[kDwWorkers - 1] = c.k;
    d[kDwPointsX - 1] = c.nx;
    d[kDwPointsY - 1] = c.ny;
    float* r = f.diff_reals();
    const float reals[5] = {2.0f, 3.0f, 10.0f, 0.0f, 0.0f};
    std::copy(reals, reals + 5, r);
    f.body_text(kDiffWaveExportText, "PATCH_A");
    // The barge heading 90 degrees: the offset (10, 0) lies along the global y axis.
    double* x = f.state();
    x[0] = 5.0, x[1] = -2.0, x[5] = 1.5707963267948966;
    ASSERT_EQ(f.start_up(), 0) << f.r.print();
    EXPECT_EQ(f.fed.lines("register"),
              (std::vector<std::string>{"register KAV.DiffractedWave [PATCH_A]"}));
    EXPECT_EQ(f.fed.lines("initialize"), (std::vector<std::string>{c.initialize}));
    const char* D = "KAV.DiffractedWave";
    EXPECT_EQ(f.integers("PATCH_A", D, "iInfo"), (std::vector<int32_t>{c.nx, c.ny, c.k}));
    EXPECT_EQ(f.values("PATCH_A", D, "rInfo"), (std::vector<double>{2.0, 3.0}));
    const std::vector<double> pos = f.values("PATCH_A", D, "position");
    ASSERT_EQ(pos.size(), 3u);
    EXPECT_NEAR(pos[0], 5.0, 1e-6);
    EXPECT_NEAR(pos[1], 8.0, 1e-6);
    EXPECT_NEAR(pos[2], 1.5707963267948966, 1e-7);
    std::vector<std::string> divests;
    for (int32_t z = 1; z <= c.k; ++z) {
      EXPECT_EQ(f.values("PATCH_A", D, kav_elevation_name(z).c_str()),
                std::vector<double>(c.nx * c.ny / c.k, 0.0));
      divests.push_back("divest [PATCH_A] " + kav_elevation_name(z) + " 1");
    }
    EXPECT_EQ(f.fed.lines("divest"), divests);
    EXPECT_TRUE(f.fed.lines("acquire").empty());
    // After a step the origin follows the body: heading 0.3 plus the patch's own yaw 0.2,
    // offset (10, 2) in the body's axes.
    r[kDwFourth - 1] = 2.0f;
    r[kDwYaw - 1] = 0.2f;
    x[0] = 1.0, x[1] = 1.0, x[5] = 0.3;
    int32_t ierr = 0;
    VORK_HLA_UPDATES(1, 0.25, f.r.ws(), f.r.ipdms.data(), 1, 2, f.r.lpu, ierr);
    ASSERT_EQ(ierr, 0) << f.r.print();
    const double a = 0.3 + double{0.2f};
    const std::vector<double> moved = f.values("PATCH_A", D, "position");
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_NEAR(moved[0], 1.0 + 10.0 * std::cos(a) - 2.0 * std::sin(a), 1e-9);
    EXPECT_NEAR(moved[1], 1.0 + 10.0 * std::sin(a) + 2.0 * std::cos(a), 1e-9);
    EXPECT_NEAR(moved[2], a, 1e-12);
    EXPECT_EQ(f.fed.lines("send").back(), "send [PATCH_A] at 0.25");
    // An angle beyond the range of the sine instruction lays the patch along the body's axes.
    x[5] = 1.0e30;
    VORK_HLA_UPDATES(2, 0.25, f.r.ws(), f.r.ipdms.data(), 2, 2, f.r.lpu, ierr);
    ASSERT_EQ(ierr, 0) << f.r.print();
    EXPECT_EQ(f.values("PATCH_A", D, "position"), (std::vector<double>{11.0, 3.0, 1.0e30}));
  }
}

// A worker takes its part back at the start and sends it after every step, fetched from the
// stored diffracted-wave elevations of its points (codes 10 k + 7 in any order of storage).
TEST(FederateWaves, DiffractedWaveWorkerSendsTheStoredElevationsOfItsPart) {
  WaveRun f;
  ASSERT_EQ(f.prepared, 0) << f.r.print();
  int32_t* d = f.diff_ints();
  d[kDwWorker - 1] = 1;
  d[kDwWorkerNumber - 1] = 2;
  d[kDwWorkerPoints - 1] = 3;
  ASSERT_EQ(f.start_up(), 0) << f.r.print();
  EXPECT_TRUE(f.fed.lines("register").empty());
  ASSERT_EQ(f.fed.lines("acquire").size(), 1u);
  EXPECT_EQ(f.fed.lines("acquire")[0], "acquire [] z2 3");
  // Part 2 of 3 points: points 4, 5, 6, stored as 67, 47, 57 in columns 1 to 3 at row 2.
  const CalcIntParams<const int32_t> c(f.a().ints(kCalcIntArray));
  ASSERT_GE(c.stored_channels(), 3);
  StoredChannelTable<int32_t> stored(f.a().ints(kStoredChannelArray), c[kNresp]);
  stored.count(5, 1) = 3;
  stored.first(5, 1) = 1;
  int32_t* codes = f.a().ints(kChannelCodeArray);
  codes[0] = 67, codes[1] = 47, codes[2] = 57;
  float* buffer = f.a().reals(kBlockBufferArray);
  const int32_t rows = c.block_steps(), row = 2;
  buffer[0 * rows + row - 1] = 0.67f;
  buffer[1 * rows + row - 1] = 0.47f;
  buffer[2 * rows + row - 1] = 0.57f;
  int32_t ierr = 0;
  VORK_HLA_UPDATES(1, 0.25, f.r.ws(), f.r.ipdms.data(), row, 2, f.r.lpu, ierr);
  ASSERT_EQ(ierr, 0) << f.r.print();
  const auto it = f.fed.doubles.find({-1, f.fed.attribute_of("KAV.DiffractedWave", "z2")});
  ASSERT_NE(it, f.fed.doubles.end());
  ASSERT_EQ(it->second.size(), 3u);
  EXPECT_FLOAT_EQ(static_cast<float>(it->second[0]), 0.47f);
  EXPECT_FLOAT_EQ(static_cast<float>(it->second[1]), 0.57f);
  EXPECT_FLOAT_EQ(static_cast<float>(it->second[2]), 0.67f);
  EXPECT_EQ(f.fed.lines("send").back(), "send [] at 0.25");
}

// A part count or worker number without an attribute of its own is refused at the start.
TEST(FederateWaves, ElevationAttributesBeyondZ10AreRefused) {
  for (const bool master : {true, false}) {
    SCOPED_TRACE(master);
    WaveRun f;
    ASSERT_EQ(f.prepared, 0) << f.r.print();
    int32_t* d = f.diff_ints();
    d[(master ? kDwMaster : kDwWorker) - 1] = 1;
    d[(master ? kDwWorkers : kDwWorkerNumber) - 1] = 11;
    d[kDwPointsX - 1] = d[kDwPointsY - 1] = d[kDwWorkerPoints - 1] = 11;
    EXPECT_EQ(f.start_up(), -1);
    EXPECT_NE(f.r.print().find(std::string(" *** ERROR *** DIFFRACTED WAVE EXPORT OF BODY ") +
                               "BARGE: " + (master ? "NWRK" : "IDWW") + " MUST LIE IN 1..10"),
              std::string::npos)
        << f.r.print();
    EXPECT_TRUE(f.fed.lines("register").empty());
  }
}

// Wave method 4: the large and the small patch, each its block of the grid of components.
TEST(FederateWaves, IncidentWavePatchesCarryTheirBlocksOfTheComponentGrid) {
  for (const int32_t m : {2, 0}) {
    SCOPED_TRACE(m);
    WaveRun f;
    ASSERT_EQ(f.prepared, 0) << f.r.print();
    const int32_t n = 3, ld = n + m;
    f.sim(kMetwav) = 4;
    f.sim(kNpts1) = n;
    f.sim(kNpts2) = m;
    f.sim(kIrndwa) = 17;
    f.a().ints(kCalcIntArray)[kExportWave - 1] = 1;
    float* sr = f.a().reals(kSimRealArray);
    sr[kPaLen1 - 1] = 900.0f;
    sr[kPaLen2 - 1] = 120.0f;
    // Point (i, j) of the grid (from 1, column by column) holds (100 j + i, -(100 j + i)).
    float* grid = f.complexes(kPatchGridAmplitudesArray, ld * ld);
    for (int32_t j = 1; j <= ld; ++j)
      for (int32_t i = 1; i <= ld; ++i) {
        grid[2 * ((j - 1) * ld + i - 1)] = 100.0f * j + i;
        grid[2 * ((j - 1) * ld + i - 1) + 1] = -(100.0f * j + i);
      }
    ASSERT_EQ(f.start_up(), 0) << f.r.print();
    std::vector<std::string> want = {"register KAV.IncidentWave [IncidentWave_LargePatch]"};
    if (m > 0) want.push_back("register KAV.IncidentWave [IncidentWave_SmallPatch]");
    EXPECT_EQ(f.fed.lines("register"), want);
    const char* I = "KAV.IncidentWave";
    struct Patch {
      const char* name;
      int32_t size, offset;
      double length;
    };
    for (const Patch& p : {Patch{"IncidentWave_LargePatch", n, 0, 900.0},
                           Patch{"IncidentWave_SmallPatch", m, n, 120.0}}) {
      if (p.size == 0) {
        EXPECT_EQ(f.fed.object_of(p.name), -1);
        continue;
      }
      EXPECT_EQ(f.integers(p.name, I, "iInfo"), (std::vector<int32_t>{p.size, 17}));
      EXPECT_EQ(f.values(p.name, I, "rInfo"),
                (std::vector<double>{p.length, f.depth(), f.gravity(), 0.0, 0.0, 0.0}));
      std::vector<double> comp;
      for (int32_t j = 1; j <= p.size; ++j)
        for (int32_t i = 1; i <= p.size; ++i) {
          const double v = 100.0 * (p.offset + j) + (p.offset + i);
          comp.push_back(v);
          comp.push_back(-v);
        }
      EXPECT_EQ(f.values(p.name, I, "fourComp"), comp);
    }
    EXPECT_TRUE(f.fed.lines("divest").empty());
  }
}

// The components of the long-crested wave the federate sent: each {frequency, real part,
// imaginary part} as expected, with its wave number of the finite-depth dispersion relation (to
// the single precision of the wave number) and no reference value in rInfo.
using Component = std::array<double, 3>;
void expect_long_crested(WaveRun& f, const std::vector<Component>& expected, double tolerance) {
  const char* L = "KAV.LongCrestedWave";
  const int32_t n = static_cast<int32_t>(expected.size());
  EXPECT_EQ(f.integers("LongCrestedWave", L, "iInfo"), (std::vector<int32_t>{n}));
  EXPECT_EQ(f.values("LongCrestedWave", L, "rInfo"), (std::vector<double>{0.0, 0.0, 0.0}));
  const std::vector<double> info = f.values("LongCrestedWave", L, "fourInfo");
  const std::vector<double> comp = f.values("LongCrestedWave", L, "fourComp");
  ASSERT_EQ(info.size(), 2u * n);
  ASSERT_EQ(comp.size(), 2u * n);
  const double g = f.gravity(), h = f.depth();
  for (int32_t i = 0; i < n; ++i) {
    const double w = expected[i][0], kw = info[2 * i + 1];
    EXPECT_NEAR(info[2 * i], w, 1e-5) << i;
    EXPECT_NEAR(w * w, g * kw * std::tanh(kw * h), 1e-5 * w * w) << i;
    EXPECT_NEAR(comp[2 * i], expected[i][1], tolerance) << i;
    EXPECT_NEAR(comp[2 * i + 1], expected[i][2], tolerance) << i;
  }
}

// The long-crested wave of the FFT method (wind sea 0.2 .. 1.6 rad/s and swell 0.3 .. 0.9 rad/s
// at 0.05) and of the cosine-series method (two sets): the components the generation holds,
// each with the wave number of the finite-depth dispersion relation and the amplitudes of both
// seas at its frequency times a0.
TEST(FederateWaves, LongCrestedWaveCarriesTheGeneratedComponents) {
  struct Case {
    int32_t method;
    int32_t n1, n2;
    std::vector<double> omega;  // the expected frequencies
    double a0;
    int32_t swell_shift;        // index of the first swell component
  };
  std::vector<double> fft, cosine;
  for (int32_t i = 0; i < 29; ++i) fft.push_back(0.2 + 0.05 * i);
  for (int32_t i = 0; i < 5; ++i) cosine.push_back(0.3 + 0.1 * i);
  for (int32_t i = 0; i < 3; ++i) cosine.push_back(1.0 + 0.2 * i);
  const Case cases[] = {{1, 29, 13, fft, 2.0 / 16.0, 2}, {3, 5, 3, cosine, 1.0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    WaveRun f;
    ASSERT_EQ(f.prepared, 0) << f.r.print();
    f.sim(kMetwav) = c.method;
    f.sim(kNt) = 256;
    f.sim(c.method == 3 ? kNwstd1 : kNwasp1) = c.n1;
    f.sim(c.method == 3 ? kNwstd2 : kNwasp2) = c.n2;
    f.a().ints(kCalcIntArray)[kExportWave - 1] = 1;
    f.a().ints(kKeyArray)[kIirw - 1] = 1;
    int32_t* record = f.ints(kIirwav, kIrregularWaveRecordWords);
    record[12] = record[13] = 1;  // one direction in each sea
    if (c.method == 1) {
      const float freq[5] = {0.05f, 0.2f, 1.6f, 0.3f, 0.9f};
      std::copy(freq, freq + 5, f.reals(760, 5));
    } else {
      const float freq[6] = {0.1f, 0.3f, 0.7f, 1.0f, 1.4f, 0.2f};
      std::copy(freq, freq + 6, f.reals(767, 6));
    }
    // Wind-sea component q: (q + 1, -(q + 1)); swell component q: (1000 + q, 0).
    float* wind = f.reals(c.method == 3 ? 765 : 763, 2 * c.n1);
    float* swell = f.reals(c.method == 3 ? 766 : 764, 2 * c.n2);
    for (int32_t q = 0; q < c.n1; ++q) wind[2 * q] = q + 1.0f, wind[2 * q + 1] = -(q + 1.0f);
    for (int32_t q = 0; q < c.n2; ++q) swell[2 * q] = 1000.0f + q, swell[2 * q + 1] = 0.0f;
    ASSERT_EQ(f.start_up(), 0) << f.r.print();
    const int32_t k = static_cast<int32_t>(c.omega.size());
    const std::string sizes = std::to_string(2 * k);
    EXPECT_EQ(f.fed.lines("initialize"),
              (std::vector<std::string>{"initialize [LongCrestedWave] iInfo:1 rInfo:3 fourInfo:" +
                                        sizes + " fourComp:" + sizes}));
    std::vector<Component> expected;
    for (int32_t i = 0; i < k; ++i) {
      double re = 0, im = 0;
      if (i < c.n1) re += i + 1.0, im -= i + 1.0;
      const int32_t q = i - c.swell_shift;
      if (q >= 0 && q < c.n2) re += 1000.0 + q;
      expected.push_back({c.omega[i], re * c.a0, im * c.a0});
    }
    expect_long_crested(f, expected, 1e-4);
  }
}

// Regular waves of one direction as the long-crested wave: under the per-step methods one
// component per regular wave at its own frequency 2 pi / T; under the FFT method the grid from
// the lowest to the highest component's bin, the components at their bins and nothing between.
// Each carries the complex amplitude a (sin phase, -cos phase) of the wave a cos(w t - phase).
// Waves of two directions are refused before the join.
TEST(FederateWaves, RegularWavesGoOutAsTheLongCrestedWave) {
  const float amp[2] = {1.5f, 0.25f}, pha[2] = {0.3f, -1.2f};
  struct Case {
    int32_t method;
    float second_direction;
  };
  for (const Case c : {Case{1, 0.7f}, Case{2, 0.7f}, Case{3, 0.7f}, Case{3, 1.2f}}) {
    SCOPED_TRACE(::testing::Message() << c.method << " " << c.second_direction);
    WaveRun f;
    ASSERT_EQ(f.prepared, 0) << f.r.print();
    f.sim(kMetwav) = c.method;
    f.sim(kNt) = 256;
    f.a().ints(kCalcIntArray)[kExportWave - 1] = 1;
    f.a().ints(kKeyArray)[kIirw - 1] = 0;
    f.a().ints(kKeyArray)[kIrew - 1] = 1;
    for (const int32_t n : {int32_t{kIrewav}, int32_t{kRrewav}, 760, 761, 763, 765, 767}) f.drop(n);
    int32_t* record = f.ints(kIrewav, kRegularWaveRecordWords);
    record[4] = 2;  // components
    record[5] = 1;  // their block in array 66
    // Periods of FFT bins 23 and 20.
    const float dt = f.a().reals(kSimRealArray)[0];
    const double dw = 2.0 * M_PI / (256.0 * dt);
    const int32_t bin[2] = {23, 20};
    float* block = f.reals(kRrewav, 8);
    const float dir[2] = {0.7f, c.second_direction};
    for (int32_t k = 0; k < 2; ++k) {
      block[k] = amp[k];
      block[2 + k] = static_cast<float>(2.0 * M_PI / (bin[k] * dw));
      block[4 + k] = pha[k];
      block[6 + k] = dir[k];
    }
    // The component set as the wave generation makes it.
    SeaComponentSet set;
    set.freq760 = f.reals(760, 5);
    set.dirs761 = f.reals(761, 6);
    set.fft763 = f.reals(763, 2 * 2 * 4);
    set.cos765 = f.reals(765, 4);
    set.cosfreq767 = f.reals(767, 6);
    int32_t iscr[2] = {}, ndir = 0, ierr = 0;
    WAVFCH(2, block, block + 2, block + 4, block + 6, iscr, f.a().ints(kSimIntArray),
           f.a().reals(kSimRealArray), ndir, set, f.r.lpu, ierr);
    ASSERT_EQ(ierr, 0) << f.r.print();
    record[6] = ndir;
    if (c.second_direction != dir[0]) {
      EXPECT_EQ(f.start_up(), -1);
      EXPECT_NE(f.r.print().find(" *** ERROR, NOT YET AVAILABLE : HLA EXPORT OF REGULAR WAVES "
                                 "OF SEVERAL DIRECTIONS"),
                std::string::npos)
          << f.r.print();
      EXPECT_TRUE(f.fed.log.empty());
      continue;
    }
    // The expected components: frequency and complex amplitude.
    std::vector<Component> expected;
    const auto wave = [&](int32_t k, double w) {
      return Component{w, amp[k] * std::sin(pha[k]), -amp[k] * std::cos(pha[k])};
    };
    if (c.method == 1) {
      for (int32_t b = 20; b <= 23; ++b) expected.push_back({b * dw, 0.0, 0.0});
      expected[3] = wave(0, 23 * dw);
      expected[0] = wave(1, 20 * dw);
    } else {
      for (int32_t k = 0; k < 2; ++k) expected.push_back(wave(k, bin[k] * dw));
    }
    ASSERT_EQ(f.start_up(), 0) << f.r.print();
    expect_long_crested(f, expected, 1e-5);
  }
}

// The external force of the library with hlainit_ gets gfexfo_ at each object stage, with the
// stage in word 1 of its information block; a library without the marker takes no part.
TEST(FederateWaves, UserLibrariesWithTheMarkerAreCalledAtTheThreeStages) {
  for (const char* library : {VORK_USERLIB, VORK_USERLIB_NOMARKER}) {
    SCOPED_TRACE(library);
    std::string sys = testing::read_file(std::string(VORK_SOURCE_ROOT) +
                                         "/programs/keplan/test/data/sys-VISU.dat");
    for (const std::string name : {"libuser.so", "USERLIB"}) {
      const size_t at = sys.find(name);
      if (at != std::string::npos) sys.replace(at, name.size(), library);
    }
    testing::StaticSystem s(sys);
    ASSERT_EQ(s.ierr(), 0) << s.print();
    int32_t ierr = 0;
    load_system_user_libraries(s.ws(), s.ipdms(), testing::kPrintUnit, testing::kPrintUnit, ierr);
    ASSERT_EQ(ierr, 0) << s.print();
    void* handle = ::dlopen(library, RTLD_NOW);
    ASSERT_NE(handle, nullptr);
    using Recorded = const RecordedCall* (*)(int32_t);
    const auto recorded = reinterpret_cast<Recorded>(::dlsym(handle, "recorded_call_"));
    ASSERT_NE(recorded, nullptr);
    const bool marker = std::string(library) == VORK_USERLIB;
    FederateStartUp start(s.ws(), s.ipdms(), testing::kPrintUnit, ierr);
    for (int32_t stage = 1; stage <= 3; ++stage) {
      const int32_t before = recorded(kRoutineGfexfo)->calls;
      EXPECT_TRUE(user_library_calls(start, stage));
      EXPECT_EQ(recorded(kRoutineGfexfo)->calls - before, marker ? 1 : 0) << stage;
      if (marker) {
        EXPECT_EQ(recorded(kRoutineGfexfo)->stage, stage);
      }
    }
    EXPECT_EQ(ierr, 0);
    close_user_libraries(user_library_table());
    ::dlclose(handle);
  }
}

}  // namespace
}  // namespace vork
