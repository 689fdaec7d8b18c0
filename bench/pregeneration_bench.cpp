// "Initialize simulation" on the barge with NFFT 14 (16384 steps of 0.25 s): the JONSWAP sea's
// elevation at the origin, the first-order wave force in surge, sway and yaw from a transfer
// function table, and the wind gusts along and across, pregenerated and stored on the time series
// file; against the same interpolations (the sea spectrum, the wave numbers, the transfer
// functions in direction and frequency, the wind spectra and admittance, random phases) followed
// by FFTW's single-precision complex-to-real transforms (FFTW_MEASURE) of the same lengths, one
// per series. Ours also creates and writes the time series file.
//
// Ends with: RATIO prewav/fftw-same-transforms <time ratio> target 2.5
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_ratio.h"
#include "environment/spectra.h"
#include "core/wave_number.h"
#include "programs/ruvota/test/initialisation_fixture.h"
#include "programs/ruvota/waves/wind_series.h"

namespace {

using vork::testing::InitialisationRun;

constexpr int32_t kNt = 16384;
constexpr float kDt = 0.25f, kG = 9.81f, kPi = 3.14159265f, kTwoPi = 6.28318531f;
constexpr float kHs = 4.0f, kTp = 10.0f, kHeading = 0.5f;
constexpr int32_t kDirs = 2, kFreqs = 20;
const float kWind[7] = {0.3f, 10.0f, 0.0f, 10.0f, 1800.0f, 0.002f, 0.025f};

// The barge's run: elevation at the origin, force in surge, sway and yaw in the body's heading,
// wind along and across at the body.
std::unique_ptr<InitialisationRun> barge() {
  auto run = std::make_unique<InitialisationRun>(
      kNt, kDt, 1, 1,
      std::vector<vork::testing::FixtureChannel>{
          {2, 2, 1, {0}},
          {12, 1, 1, {1, 2, 6}, 1, 0},
          {1, 1, 1, {1, 2}, 0, 2},
          {13, 1, 0, {}, 2, 0}});
  run->irregular_wave(22, {kHs, kTp}, kHeading);
  float* a32 =
      InitialisationRun::reals(run->def(vork::kF1tr, kFreqs + kDirs + 6 * 2 * kDirs * kFreqs));
  for (int32_t o = 0; o < kFreqs; ++o) a32[o] = 0.1f * (o + 1);
  a32[kFreqs] = 0.0f;
  a32[kFreqs + 1] = 1.0f;
  int32_t* k = run->key20;
  k[vork::kWaveForceDirs - 1] = kDirs;
  k[vork::kWaveForceFreqs - 1] = kFreqs;
  k[vork::kWaveForceStart - 1] = 1;
  for (int32_t d = 0; d < 6; ++d) {
    const int32_t start = kFreqs + kDirs + 1 + d * 2 * kDirs * kFreqs;
    k[vork::kWaveForceStart + d] = start;
    for (int32_t i = 0; i < kDirs * kFreqs; ++i) {
      a32[start - 1 + 2 * i] = 1000.0f * (d + 1) / (1.0f + a32[i % kFreqs]);
      a32[start + 2 * i] = 0.1f * d;
    }
  }
  run->ikey[vork::kIwista - 1] = 1;
  run->def(vork::kIwinpa, vork::kWindConditionWords)[4] = 2;
  float* rec = InitialisationRun::reals(run->def(vork::kRwinpa, 7));
  std::copy(kWind, kWind + 7, rec);
  float* a34 = InitialisationRun::reals(run->def(vork::kWico, 2));
  a34[0] = 400.0f;
  a34[1] = 20.0f;
  run->key20[vork::kWindStart - 1] = 1;
  return run;
}

// The wind-sea components of our run (first FFT bin and count), for the reference's lengths.
int32_t g_first = 0, g_count = 0;

void BM_Prewav(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = barge();
    int32_t ierr = 7;
    state.ResumeTiming();
    run->run(ierr);
    state.PauseTiming();
    if (ierr != 0) {
      state.SkipWithError("the initialisation failed");
      break;
    }
    g_first = run->sip[vork::kIfo1 - 1];
    g_count = run->sip[vork::kNwasp1 - 1];
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Prewav)->Unit(benchmark::kMillisecond)->UseRealTime();

// The transfer function of degree of freedom d at (heading, w), linear in both.
std::complex<float> table(int32_t d, float w, float heading) {
  const float wf = (w - 0.1f) / 0.1f;
  const int32_t o = std::min(std::max(static_cast<int32_t>(wf), 0), kFreqs - 2);
  const float a = std::min(std::max(wf - o, 0.0f), 1.0f), b = std::min(std::max(heading, 0.0f), 1.0f);
  // The table's value (amplitude, phase) at frequency f; the same in both directions.
  auto at = [&](int32_t f) {
    return std::polar(1000.0f * (d + 1) / (1.0f + 0.1f * (f + 1)), 0.1f * d);
  };
  const std::complex<float> lo = at(o) + (at(o + 1) - at(o)) * a;
  const std::complex<float> hi = at(o) + (at(o + 1) - at(o)) * a;
  return lo + (hi - lo) * b;
}

struct Reference {
  std::vector<fftwf_complex*> in;
  std::vector<float*> out;
  std::vector<fftwf_plan> plans;
  static constexpr int kSeries = 6;
  Reference() {
    for (int s = 0; s < kSeries; ++s) {
      in.push_back(fftwf_alloc_complex(kNt / 2 + 1));
      out.push_back(fftwf_alloc_real(kNt));
      plans.push_back(fftwf_plan_dft_c2r_1d(kNt, in[s], out[s], FFTW_MEASURE));
    }
  }
  ~Reference() {
    for (int s = 0; s < kSeries; ++s) {
      fftwf_destroy_plan(plans[s]);
      fftwf_free(in[s]);
      fftwf_free(out[s]);
    }
  }
  void clear() {
    for (int s = 0; s < kSeries; ++s)
      for (int m = 0; m <= kNt / 2; ++m) in[s][m][0] = in[s][m][1] = 0.0f;
  }
  void put(int s, int m, std::complex<float> c) {
    in[s][m][0] = c.real();
    in[s][m][1] = c.imag();
  }

  // One run's series; returns a sum of them so that nothing is optimised away.
  double run(std::mt19937& gen) {
    const float dw = kTwoPi / (kNt * kDt);
    const int32_t nline = kNt / 2 + 1;
    std::vector<float> s(nline), phase(nline), su(nline), sv(nline), adm(nline);
    std::uniform_real_distribution<float> u(0.0f, kTwoPi);
    clear();
    // The sea: spectrum, phases, wave numbers; elevation and the three force components.
    int32_t nfreq = nline, ishape = 0, st = 0;
    float step = dw, wmin = 100.0f, wmax = 0.0f, par[10];
    const float p[2] = {kHs, kTp};
    vork::WAMSPC(22, nfreq, p, 1, ishape, kG, s.data(), step, wmin, wmax, par, 6, st);
    for (int32_t m = g_first; m < g_first + g_count && m < nline; ++m) {
      const float w = m * dw;
      // The barge lies at the origin: the phase at its point is the phase at the origin.
      const float k = vork::WAVNUM(kPi, w, kG, 100.0f, 6), x = 0.0f;
      const std::complex<float> z =
          std::polar(std::sqrt(2.0f * s[m] * dw), u(gen) - k * x * std::cos(kHeading));
      put(0, m, z);
      const int32_t dof[3] = {0, 1, 5};
      for (int32_t c = 0; c < 3; ++c) put(1 + c, m, z * table(dof[c], w, kHeading));
    }
    // The wind: along and across spectra through the admittance, random phases.
    int32_t ierr = 0;
    vork::WINDSP(2, 10.0f, 20.0f, kWind, 0, nline, dw, su.data(), 6, ierr);
    vork::WIND_ADMITTANCE(10.0f, 400.0f, 0, nline, dw, adm.data(), 6, ierr);
    vork::LATERAL_WIND_SPECTRUM(10.0f, 20.0f, 0.002f, 17.0f, 0, nline, dw, sv.data());
    for (int32_t m = 1; m < nline; ++m) {
      put(4, m, std::polar(adm[m] * std::sqrt(2.0f * su[m] * dw), u(gen)));
      put(5, m, std::polar(adm[m] * std::sqrt(2.0f * sv[m] * dw), u(gen)));
    }
    double sum = 0;
    for (int sr = 0; sr < kSeries; ++sr) {
      fftwf_execute(plans[sr]);
      sum += out[sr][kNt / 3];
    }
    return sum;
  }
};

void BM_Fftw(benchmark::State& state) {
  Reference ref;
  std::mt19937 gen(4711);
  for (auto _ : state) benchmark::DoNotOptimize(ref.run(gen));
}
BENCHMARK(BM_Fftw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  constexpr vork::bench::Ratio kRatios[] = {
      {"BM_Prewav", "BM_Fftw", "prewav/fftw-same-transforms", 2.5}};
  // One run first: it must succeed, and it gives the reference its number of components.
  {
    auto run = barge();
    int32_t ierr = 7;
    run->run(ierr);
    if (ierr != 0 || run->sip[vork::kNwasp1 - 1] < 1) {
      std::fprintf(stderr, "the barge's initialisation failed\n%s\n", run->print().c_str());
      return vork::bench::fail_ratios(kRatios);
    }
    // Every stored series (elevation, three forces, two wind components) was generated.
    for (int32_t c = 1; c <= Reference::kSeries; ++c) {
      const std::vector<float> series = run->channel(c);
      double sum2 = 0;
      for (float v : series) sum2 += static_cast<double>(v) * v;
      if (series.size() != static_cast<std::size_t>(kNt) || !(sum2 > 0)) {
        std::fprintf(stderr, "stored series %d is empty\n", c);
        return vork::bench::fail_ratios(kRatios);
      }
    }
    g_first = run->sip[vork::kIfo1 - 1];
    g_count = run->sip[vork::kNwasp1 - 1];
    std::printf("wind-sea components %d from bin %d\n", g_count, g_first);
  }
  return vork::bench::run_with_ratios(argc, argv, kRatios);
}
