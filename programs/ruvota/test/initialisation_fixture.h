// A one-body simulation laid out in a fresh work space as "Set simulation parameters" leaves it
// (the parameter arrays 650 to 658, the channel tables 653 to 656, the heading lists 685 and
// 686, array 677), with the body records, the constants and the wave and wind conditions, in a
// temporary directory with its own run time; the initialisation is run on it and the stored
// channels are read back from the time series file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "frame/file_admin.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/waves/simulation_initialisation.h"
#include "qob/database.h"

namespace vork::testing {

// One channel of the storage table: response kind, column (1 the body, 2 the origin), kind,
// codes.
struct FixtureChannel {
  int32_t iresp, column, kind;
  std::vector<int32_t> codes;
  int32_t method1 = 0, method2 = 0;
};

class InitialisationRun {
 public:
  static constexpr int32_t kWords = 600000;
  static constexpr int32_t kSlots = kResponseKindSlots;
  static constexpr int32_t kBodyKeyWords = 200, kBodyStatusWords = 70;

  InitialisationRun(int32_t nt, float dt, int32_t metwav, int32_t metwin,
                    const std::vector<FixtureChannel>& channels, int32_t seed = 4711)
      : nt_(nt) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(lpu, "print.lis", spec);
    SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
    int32_t ierr = 0;
    DMSOPN(ws(), kWords, 1000, 1, lpu, ierr);
    NS_INIT(29, ierr);
    NS_CREATE(1, 4, 2, 0, ierr);
    int32_t index = 0;
    NS_ADD_ID("BARGE", index, 1, ierr);
    ikey = def(kKeyArray, kKeyWords);
    ikey[kNbdy - 1] = 1;
    ikey[kNikbdy - 1] = kBodyKeyWords;
    ikey[kNirbdy - 1] = kBodyStatusWords;
    ikey[kMaxWaveDirections - 1] = 4;
    ikey[kNikfde - 1] = 16;
    ikey[kWindRecordReals - 1] = 7;
    float* a12 = reals(def(kConstantArray, 20));
    a12[0] = 9.81f;
    a12[1] = 1.025f;
    a12[3] = 100.0f;
    def(kFileNameArray, 210);
    key20 = def(kIkbdy, kBodyKeyWords);
    status21 = def(kIrbdy, kBodyStatusWords);
    pos22 = reals(def(kPosini, 6));

    sip = def(kSimIntArray, kSimIntWords);
    sip[kMetwav - 1] = metwav;
    sip[kIrndwa - 1] = seed;
    sip[kAmplitudeKind - 1] = 1;
    sip[kMetwin - 1] = metwin;
    sip[kMrndwi - 1] = 1;
    sip[kIrndwi - 1] = seed;
    sip[kNtmax - 1] = nt;
    sip[kNt - 1] = nt;
    rsim = reals(def(kSimRealArray, kSimRealWords));
    rsim[kDt - 1] = dt;
    int32_t nstore = 0;
    for (const FixtureChannel& c : channels) nstore += static_cast<int32_t>(c.codes.size());
    cip = def(kCalcIntArray, kCalcIntWords);
    cip[vork::kNresp - 1] = kSlots;
    cip[kNstore - 1] = nstore;
    cip[kBlockSteps - 1] = nt / 2;
    cip[kBlockCount - 1] = 2;
    cip[kLastBlockSteps - 1] = 0;
    int32_t* kinds = def(kChannelKindArray, kSlots * 2);
    int32_t* methods = def(kMethodArray, 2 * kSlots * 2);
    int32_t* stored = def(kStoredChannelArray, 2 * kSlots * 2);
    int32_t* codes = def(kChannelCodeArray, std::max(nstore, 1));
    int32_t position = 1;
    for (const FixtureChannel& c : channels) {
      const int32_t slot = (c.column - 1) * kSlots + (c.iresp - 1);
      kinds[slot] = c.kind;
      methods[2 * slot] = c.method1;
      methods[2 * slot + 1] = c.method2;
      stored[2 * slot] = static_cast<int32_t>(c.codes.size());
      stored[2 * slot + 1] = position;
      for (int32_t code : c.codes) codes[position++ - 1] = code;
    }
    def(kTsfPointerArray, 2 * 2 * std::max(nstore, 1));
    def(kHeadingWindowCountArray, 7);
    def(kHeadingWindowListArray, 7 * 4);
    a677 = reals(def(kBodyMethodRealArray, 18));
  }

  // Defines and allocates array n of `words` words (cleared) and records it in IPDMS.
  int32_t* def(int32_t n, int32_t words) {
    int32_t start = 0, ierr = 0;
    DEFAL1(ws(), n, words, 1, start, n, ierr);
    ipdms[n - 1] = start;
    int32_t* p = ws() + (start - 1);
    std::fill(p, p + words, 0);
    return p;
  }
  static float* reals(int32_t* p) { return reinterpret_cast<float*>(p); }

  // A regular wave condition of components (amplitude, period, phase, direction).
  void regular_wave(const std::vector<std::array<float, 4>>& comps) {
    ikey[kIrew - 1] = 1;
    int32_t* rec = def(kIrewav, kRegularWaveRecordWords);
    const int32_t n = static_cast<int32_t>(comps.size());
    rec[4] = n;
    rec[5] = 1;
    float* v = reals(def(kRrewav, 4 * n));
    for (int32_t k = 0; k < n; ++k)
      for (int32_t q = 0; q < 4; ++q) v[q * n + k] = comps[k][q];
  }
  // An irregular wind sea of spectrum `code` with parameters p, long-crested from `direction`.
  void irregular_wave(int32_t code, std::vector<float> p, float direction) {
    ikey[kIirw - 1] = 1;
    int32_t* rec = def(kIirwav, kIrregularWaveRecordWords);
    rec[4] = code;
    rec[10] = 1;
    rec[11] = 1;
    rec[12] = 1;
    float* a61 = reals(def(kWavsp1, static_cast<int32_t>(p.size())));
    std::copy(p.begin(), p.end(), a61);
    float* a62 = reals(def(kWadrp1, 2));
    a62[0] = direction;
    a62[1] = 2.0f;
  }

  // The item's peak use of the work space (the store's largest use above the first free word at
  // the start) goes into `peak_used`, the peak that the block division reserves for it into
  // `peak_reserved`.
  void run(int32_t& ierr, int32_t iresu = 0) {
    int32_t ifile = 0;
    const int32_t start = DMS_GET(ws(), 8, 1);
    peak_reserved = initialisation_peak_words(ws(), ipdms.data(), cip[kBlockSteps - 1]);
    DMS_SET(ws(), 8, 3, start - 1);
    SIMINI(ws(), ipdms.data(), key, "DEMO", "A1", kDefaultNameAsIs, ifile, iresu, 1, 6, lpu,
           ierr);
    peak_used = int64_t{DMS_GET(ws(), 8, 3)} - (start - 1);
    // Never more than the block division reserved: it accepted the run on that reservation.
    EXPECT_LE(peak_used, peak_reserved);
  }
  int64_t peak_used = 0;
  int64_t peak_reserved = 0;

  // Channel position c (1-based) of the time series file, all NT steps.
  std::vector<float> channel(int32_t c) {
    std::vector<float> s;
    fio::flush(GET_INSTALL_PARAM(kTimeSeriesFileParam));
    const int32_t* mfp = ws() + (ipdms[kTsfPointerArray - 1] - 1);
    const int32_t nstore = cip[kNstore - 1];
    for (int32_t b = 1; b <= cip[kBlockCount - 1]; ++b) {
      std::vector<float> block(static_cast<std::size_t>(cip[kBlockSteps - 1]));
      int32_t ierr = 0;
      GETRAR(GET_INSTALL_PARAM(kTimeSeriesFileParam), key, mfp, block.data(),
             static_cast<int64_t>(block.size()), c + nstore * (b - 1), 1, lpu, ierr);
      if (ierr != 0) return {};
      s.insert(s.end(), block.begin(), block.end());
    }
    return s;
  }

  std::string print() {
    fio::flush(lpu);
    return read_file(dir / "print.lis");
  }
  int32_t* ws() { return block.data(); }

  ScopedRuntime rt;
  TempDir dir;
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  WorkspaceBlock block{kWords};
  std::vector<int32_t> ipdms = std::vector<int32_t>(1000, 0);
  int32_t key[kTsfKeyLength] = {};
  int32_t* ikey = nullptr;
  int32_t* key20 = nullptr;
  int32_t* status21 = nullptr;
  float* pos22 = nullptr;
  int32_t* sip = nullptr;
  int32_t* cip = nullptr;
  float* rsim = nullptr;
  float* a677 = nullptr;

 private:
  int32_t nt_;
};

}  // namespace vork::testing
