// The results of a small time-domain run, written with the data base and the record layer as
// the static and time-domain programs lay them out: one body "BARGE" storing its six global
// positions (kind 29) and two positioning-element forces (kind 20), 100 steps of 0.5 s in blocks
// of 40 steps (the last block shorter). Every stored value is value(channel, step), a known
// function, so a test can check any export against it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/install.h"
#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "frame/test/result_file_writers.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork::testing {

struct ExportFixture {
  static constexpr int32_t kSteps = 100;
  static constexpr int32_t kBlockSteps = 40;
  static constexpr int32_t kChannels = 8;
  static constexpr float kDt = 0.5f;
  static constexpr float kAmplitude = 2.0f;  // of the surge sine [L], 10 periods in 100 steps
  static constexpr int32_t kCodes[kChannels] = {1, 2, 3, 4, 5, 6, 10, 20};

  // Channel c (1..8) at step s (1..100). Channel 1 a sine of whole periods, channel 2 Gaussian
  // noise (fixed seed), channel 4 roll in radians, the others straight lines.
  static float value(int32_t c, int32_t s) {
    static const std::vector<float> noise = [] {
      std::mt19937 gen(7);
      std::normal_distribution<float> d(1.5f, 0.25f);
      std::vector<float> v(kSteps);
      for (float& x : v) x = d(gen);
      return v;
    }();
    if (c == 1) return kAmplitude * static_cast<float>(std::sin(2.0 * M_PI * (s - 1) / 10.0));
    if (c == 2) return noise[s - 1];
    if (c == 4) return 0.01f * static_cast<float>(s);
    return 100.0f * static_cast<float>(c) + 0.25f * static_cast<float>(s);
  }

  // Writes pre-TEST-A1.qob, ini-TEST-A1.qob and tsf-TEST-A1.ffi in the working directory; the
  // time series file holds series(channel, step), value unless a test gives series of its own.
  static void write(int32_t lpu, float (*series)(int32_t, int32_t) = value) {
    constexpr int32_t kWords = 200000;
    WorkspaceBlock block(kWords);
    int32_t* m = block.data();
    int32_t ierr = 0;
    DMSOPN(m, kWords, 1000, 1, lpu, ierr);
    const auto define = [&](int32_t n, int32_t elements) {
      int32_t p = 0;
      DMS_DEFINE(m, n, elements, 1, 1, ierr);
      DMS_ALLOCATE(m, n, p, 1, ierr);
      int32_t* a = m + (p - 1);
      std::fill(a, a + elements, 0);
      return a;
    };
    int32_t* key = define(kKeyArray, 200);
    PACK_TEXT_WORDS(FCStr("m       s       Mg      "), key, 24);
    key[26 - 1] = 1;
    key[27 - 1] = 80;
    key[59 - 1] = 10;
    key[97 - 1] = 1;
    define(kConstantArray, 20);
    define(kTextArray, 90);
    int32_t* names = define(kFileNameArray, 210);
    PACK_TEXT_WORDS(FCStr("ini-TEST-A1.qob"), names + 45, 60);
    PACK_TEXT_WORDS(FCStr("tsf-TEST-A1.ffi"), names + 75, 60);
    const std::vector<int32_t> ns = one_body_namespace("BARGE", ierr);
    std::copy(ns.begin(), ns.end(), define(kNamespaceArray, static_cast<int32_t>(ns.size())));
    for (int32_t n : {20, 22, 42, 53, 54, 60, 65, 67, 69, 43}) define(n, 80);
    const int32_t ini = GET_INSTALL_PARAM(kInitialConditionParam);
    fio::open(ini, "ini-TEST-A1.qob", new_direct_file());
    ierr = write_initial_condition_file(m, ini);

    const int32_t h = 35, blocks = (kSteps + kBlockSteps - 1) / kBlockSteps;
    int32_t* sim = define(650, 30);
    sim[16 - 1] = kSteps;
    define(651, 4);
    define(652, 35);
    int32_t* kinds = define(653, 2 * h);
    kinds[29 - 1] = 2;
    kinds[20 - 1] = 2;
    define(654, 4 * h);
    int32_t* stored = define(655, 4 * h);
    stored[2 * (29 - 1)] = 6;
    stored[2 * (29 - 1) + 1] = 1;
    stored[2 * (20 - 1)] = 2;
    stored[2 * (20 - 1) + 1] = 7;
    int32_t* codes = define(656, kChannels);
    std::copy(kCodes, kCodes + kChannels, codes);
    int32_t* calc = define(657, 20);
    calc[1 - 1] = 1;
    calc[2 - 1] = kSteps;
    calc[8 - 1] = h;
    calc[9 - 1] = kChannels;
    calc[10 - 1] = kBlockSteps;
    calc[11 - 1] = blocks;
    calc[12 - 1] = kSteps % kBlockSteps;
    float* real = reinterpret_cast<float*>(define(658, 20));
    real[0] = kDt;
    define(659, 2 * blocks * kChannels);
    define(685, 7);
    define(686, 7);

    // The time series file: channel c of block b is array c + 8 (b - 1).
    const int32_t tsf = GET_INSTALL_PARAM(kTimeSeriesFileParam);
    fio::open(tsf, "tsf-TEST-A1.ffi", new_direct_file());
    int32_t tkey[kTsfKeyLength] = {0, blocks * kChannels, 0, 1, 0, 0, 2, 0, 0, 0};
    std::vector<int32_t> mfp(2 * blocks * kChannels, 0);
    PUTKAR(tsf, tkey, FStr(nullptr, 0), kTsfNameChars, mfp.data(), kTsfPointerTable, ierr);
    for (int32_t b = 1; b <= blocks; ++b) {
      for (int32_t c = 1; c <= kChannels; ++c) {
        std::vector<float> v;
        for (int32_t s = (b - 1) * kBlockSteps + 1; s <= std::min(b * kBlockSteps, kSteps); ++s)
          v.push_back(series(c, s));
        PUTRAR(tkey, mfp.data(), v.data(), c + kChannels * (b - 1), static_cast<int32_t>(v.size()),
               1, lpu, ierr);
      }
    }
    PUTKAR(tsf, tkey, FStr(nullptr, 0), kTsfNameChars, mfp.data(), kTsfPointerTable, ierr);
    fio::close(tsf);

    const int32_t pre = GET_INSTALL_PARAM(kPregeneratedParam);
    fio::open(pre, "pre-TEST-A1.qob", new_direct_file());
    ierr = write_pregenerated_data_file(m, pre);
    fio::close(pre);
    fio::close(ini);
    NS_FREE_ALL();
  }
};

}  // namespace vork::testing
