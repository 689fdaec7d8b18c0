// Test support: a body held in memory on a fresh work space and data base, in a scripted runtime
// (answers on standard input) and a temporary working directory, with the print file on unit 4.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/program_frame.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/pelgir/body_data.h"
#include "qob/workspace.h"

namespace vork::pelgir::testing {

class BodyFixture {
 public:
  static constexpr int32_t kWords = 400000;

  explicit BodyFixture(std::string input = {}) : rt_(std::move(input)), block_(kWords) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(4, "print.lis", spec);
    run_.lpu = 4;
    s.iwa = block_.data();
    s.rwa = reinterpret_cast<float*>(block_.data());
    s.run = &run_;
    const int32_t date[6] = {2013, 5, 16, 11, 51, 0};
    int32_t label = 0, ierr = 0;
    open_body_store(s, kWords, date, label, ierr);
    s.define(kKbody, 320, "TEST", 1, ierr);
    s.define(kKstat, 70, "TEST", 1, ierr);
  }

  // Array n defined with the values given.
  float* reals(int32_t n, std::initializer_list<float> values, int32_t size = 0) {
    int32_t ierr = 0;
    s.define(n, std::max<int32_t>(size, static_cast<int32_t>(values.size())), "TEST", 1, ierr);
    std::copy(values.begin(), values.end(), s.reals(n));
    return s.reals(n);
  }
  int32_t* ints(int32_t n, std::initializer_list<int32_t> values, int32_t size = 0) {
    int32_t ierr = 0;
    s.define(n, std::max<int32_t>(size, static_cast<int32_t>(values.size())), "TEST", 1, ierr);
    std::copy(values.begin(), values.end(), s.ints(n));
    return s.ints(n);
  }

  std::string print() {
    fio::flush(4);
    return vork::testing::read_file(dir_ / "print.lis");
  }
  std::string terminal() { return rt_->captured(); }

  Session s;

 private:
  vork::testing::TempDir dir_;
  vork::testing::ScopedRuntime rt_;
  WorkspaceBlock block_;
  ProgramRun run_;
};

// The lines of a text, each without its line end.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t b = 0;
  for (std::size_t e; (e = text.find('\n', b)) != std::string::npos; b = e + 1)
    out.push_back(text.substr(b, e - b));
  return out;
}

// A body with every group that the writer writes from the importers and calculations.
inline void fill_body(BodyFixture& f) {
  Session& s = f.s;
  s.chbdy = FText<8>{"BARGE"};
  s.kbody(kBodyType) = 1;
  s.store_text(kMassText, "mass text line one", "mass text line two");
  f.reals(kRloca, {1.5f, -2.0f, 0.25f, 0.0f, 1.0f, 90.0f});
  f.reals(kRcog, {0.0f, 0.0f, -1.0f});
  f.reals(kRmass, {12300.0f, 1.368375e6f, 0.0f, 7.6998e6f, 0.0f, 0.0f, 8.3148e6f});
  float* rainf = f.reals(kRainf, {}, 72);
  for (int i = 0; i < 6; ++i) rainf[7 * i] = 100.0f * (i + 1);
  rainf[6 * 4 + 0] = rainf[6 * 0 + 4] = -12.5f;
  s.kstat(kLocationStatus) = s.kstat(kMassStatus) = s.kstat(kAddedMassStatus) = 1;
  // Two retardation functions of 10 and 1 values.
  f.ints(kKretf, {3, 3, 10, 2, 5, 5, 1, 12});
  float* rretf = f.reals(kRretf, {0.5f}, 13);
  for (int k = 0; k < 11; ++k) rretf[1 + k] = 1000.0f * std::cos(0.3f * k) / (1 + k);
  s.kbody(kRetardationElements) = 2;
  s.kstat(kRetardationStatus) = 1;
  float* rstif = f.reals(kRstif, {}, 42);
  rstif[6 + 14] = 30166.0f, rstif[6 + 21] = 2.1418e6f, rstif[6 + 28] = 2.5017e7f;
  s.kbody(kStiffnessModel) = 1;
  s.kstat(kStiffnessStatus) = 1;
  float* damp = f.reals(kRldamp, {}, 36);
  for (int i = 0; i < 6; ++i) damp[7 * i] = 64.5f * (i + 1);
  s.kstat(kLinearDampingStatus) = 1;
  // Wave forces at directions stored 90, 0 and 180 degrees, heave only.
  const int32_t ndir = 3, nfreq = 2;
  float* wf = f.reals(kRwftrf, {0.4f, 0.8f, 1.5707964f, 0.0f, 3.1415927f}, 5 + 2 * ndir * nfreq);
  for (int k = 0; k < 2 * ndir * nfreq; ++k) wf[5 + k] = 100.0f * (k + 1) * (k % 3 == 0 ? -1 : 1);
  s.kbody(kWaveForceDirs) = ndir, s.kbody(kWaveForceFreqs) = nfreq, s.kbody(kWaveForceStart) = 1;
  s.kbody(kWaveForcePointers + 2) = 6;
  s.kstat(kWaveForceStatus) = 1, s.kstat(kWaveForceStatus + 3) = 1;
  // Wind coefficients at 0 .. 2 pi.
  const int32_t n = 3;
  float* wind = f.reals(kRwindc, {200.0f, 10.0f}, 7 * n + 2);
  for (int i = 0; i < n; ++i) {
    wind[2 + i] = 3.1415927f * i;
    for (int c = 1; c <= 6; ++c) wind[2 + i + c * n] = 0.01f * c * (i + 1);
  }
  s.kbody(kWindDirs) = n;
  s.kstat(kWindStatus) = 1;
  // Drift coefficients of surge.
  float* dr = f.reals(kRwadrf, {0.4f, 0.8f, 0.0f}, 3 + 2);
  dr[3] = 12.5f, dr[4] = 25.0f;
  s.kbody(kDriftForceDirs) = 1, s.kbody(kDriftForceFreqs) = 2, s.kbody(kDriftForcePointers) = 4;
  s.kstat(kDriftForceStatus) = 1, s.kstat(kDriftForceStatus + 1) = 1;
}

}  // namespace vork::pelgir::testing
