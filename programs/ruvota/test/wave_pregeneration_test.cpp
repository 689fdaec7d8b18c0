// Sea component sets and the wave elevation and kinematics series made from them by inverse FFT:
// a regular wave on an FFT bin against its closed form, an irregular sea against its spectrum's
// moment, the random phases against their seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "environment/spectra.h"
#include "core/geometry.h"
#include "core/wave_number.h"
#include "frame/simulation_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/waves/wave_components.h"
#include "programs/ruvota/waves/wave_series.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

constexpr int32_t kOut = 6;
constexpr float kG = 9.81f;

// Plain substring search, so a message is found wherever it stands in the printed text and
// whatever is around it.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The arrays of one sea state, sized generously for the fixtures.
struct SeaArrays {
  // The two frequency records have a fixed six words. The other arrays depend on the grid and the
  // number of directions, so the constructor sizes them.
  std::vector<float> a760 = std::vector<float>(6), a761, a762, a763, a764, a765, a766,
                     a767 = std::vector<float>(6);
  std::vector<int32_t> isim = std::vector<int32_t>(30);
  std::vector<float> rsim = std::vector<float>(20);
  // Fills in only the inputs of the component routines: method, seed, number of steps and time
  // step. The words for bins and counts stay zero until WAVFCH or WAVFCI writes them.
  SeaArrays(int32_t nt, float dt, int32_t metwav, int32_t dirs = 8) {
    // One complex number, stored as two floats, for each direction and each bin from 0 to NT/2.
    // With nt = 64 and 8 directions that is 2 * 8 * 33 = 528 floats.
    const std::size_t n = 2 * static_cast<std::size_t>(dirs) * (nt / 2 + 1);
    a761.assign(3 * dirs, 0.0f);
    a762.assign(3 * dirs, 0.0f);
    a763.assign(n, 0.0f);
    a764.assign(n, 0.0f);
    a765.assign(n, 0.0f);
    a766.assign(n, 0.0f);
    isim[1] = metwav;
    isim[2] = 4711;
    isim[15] = nt;
    rsim[0] = dt;
  }
  // Hands out raw pointers into the vectors, so this object must outlive the set and no vector may
  // be resized while the set is in use.
  SeaComponentSet set() {
    return {a760.data(), a761.data(), a762.data(), a763.data(),
            a764.data(), a765.data(), a766.data(), a767.data()};
  }
  // Call this only after WAVFCH or WAVFCI: the first bins and bin counts come from the words of
  // isim those routines write, and before that they are zero. The number of directions is not
  // taken from isim, so the caller passes it; 0 for ndir2 means no swell.
  FftSeaComponents fft(int32_t ndir1, int32_t ndir2) const {
    FftSeaComponents s;
    s.ifo1 = isim[16];
    s.ifo2 = isim[17];
    s.nwasp1 = isim[18];
    s.nwasp2 = isim[19];
    s.ndir1 = ndir1;
    s.ndir2 = ndir2;
    s.dirs1 = a761.data();
    s.dirs2 = a762.data();
    s.amp1 = a763.data();
    s.amp2 = a764.data();
    s.freq760 = a760.data();
    return s;
  }
};

class WavePregenerationTest : public ::testing::Test {
 protected:
  testing::ScopedRuntime r;
  // Starts at a value that no test expects, so a routine that returns without setting its status
  // fails the check that follows.
  int32_t ierr = 7;
  std::string printed() {
    // Flush first, so that messages still held in the output buffers are part of the captured
    // text.
    fio::flush_all();
    return r->captured();
  }
};

// Series of the requested channels at (x, y, z): column c of the result holds channel c.
struct Series {
  std::vector<float> el, va;
  int32_t nf;
  // Each channel takes 2 * nf = nt + 2 floats, though only the first nt are time steps; the two
  // extra floats are the room a real series of nt points needs for its nt/2 + 1 complex
  // coefficients. With nt = 64, step 3 of channel 1 is at 66 + 3 = 69.
  float at_el(int32_t c, int32_t j) const { return el[2 * nf * c + j]; }
  float at_va(int32_t c, int32_t j) const { return va[2 * nf * c + j]; }
};
// Runs WAVEVA at one point and returns its series. The status goes back through ierr unchecked,
// because some tests expect a warning or a failure. The channel lists are taken by value and live
// until the call has returned, which the pointers in the request need.
Series run_waveva(const FftSeaComponents& sea, int32_t nt, float depth, float x, float y, float z,
                  std::vector<int32_t> elc, std::vector<int32_t> vac, int32_t& ierr) {
  Series s;
  s.nf = nt / 2 + 1;
  // An empty channel list still gets room for one channel, so the request holds a valid pointer;
  // data() of an empty vector may be null.
  s.el.assign(2 * s.nf * std::max<std::size_t>(1, elc.size()), 0.0f);
  s.va.assign(2 * s.nf * std::max<std::size_t>(1, vac.size()), 0.0f);
  WaveChannelRequest req{static_cast<int32_t>(elc.size()), static_cast<int32_t>(vac.size()),
                         elc.data(), vac.data(), s.el.data(), s.va.data()};
  WAVEVA(nt, kG, depth, x, y, z, s.nf, sea, req, kOut, ierr);
  return s;
}

TEST_F(WavePregenerationTest, RegularWaveOnABinIsTheClosedFormSineAndItsKinematics) {
  const int32_t nt = 256;
  const float dt = 0.5f;
  const float dw = kTwoPi / (nt * dt);
  SeaArrays s(nt, dt, 1);
  // The period is built from the grid: 10 dw is a wave of 128 / 10 = 12.8 s, exactly on bin 10. No
  // rounding to a bin disturbs the comparison with the closed form.
  const float amp[1] = {1.5f}, per[1] = {kTwoPi / (10 * dw)}, pha[1] = {0.7f}, dir[1] = {0.3f};
  int32_t iscr[1], ndir1 = 0;
  WAVFCH(1, amp, per, pha, dir, iscr, s.isim.data(), s.rsim.data(), ndir1, s.set(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ndir1, 1);
  EXPECT_EQ(s.isim[3], nt / 2 + 1);
  EXPECT_EQ(s.isim[16], 10);
  EXPECT_EQ(s.isim[18], 1);
  EXPECT_FLOAT_EQ(s.rsim[7], dw);
  EXPECT_TRUE(has(printed(), "equidistant periods defined by the FFT method"));

  const float depth = 40.0f, x = 7.0f, y = 3.0f, z = -4.0f;
  // The last digit of a kinematics code picks the component: 1 to 3 are the velocities along x, y
  // and z, 4 and 6 the accelerations along x and z. Column c of the result follows the order of
  // this list, not the code.
  Series out = run_waveva(s.fft(1, 0), nt, depth, x, y, z, {0, 1}, {11, 12, 13, 14, 16, 7}, ierr);
  ASSERT_EQ(ierr, 0);
  const double w = 10.0 * dw;
  const double k = WAVNUM(kPi, static_cast<float>(w), kG, depth, kOut);
  // Linear theory at finite depth: fa scales the horizontal motion and fb the vertical one. At the
  // sea floor, z = -depth, fb is zero while fa is not.
  const double fa = std::cosh(k * (z + depth)) / std::sinh(k * depth);
  const double fb = std::sinh(k * (z + depth)) / std::sinh(k * depth);
  // Phase lag of the point against the origin: the wave number times the distance along the wave
  // direction, here 7 cos 0.3 + 3 sin 0.3 = 7.57 m.
  const double shift = k * (x * std::cos(0.3) + y * std::sin(0.3));
  for (int32_t j = 0; j < nt; ++j) {
    // The elevation is a sine of this phase. Horizontal velocity is in phase with it and vertical
    // velocity is a quarter period ahead; the accelerations below are the time derivatives of
    // those two, which gives the extra factor w and the minus sign of the vertical one.
    const double th = w * j * dt + 0.7 - shift;
    const double el = 1.5 * std::sin(th);
    EXPECT_NEAR(out.at_el(0, j), el, 2e-5) << j;
    EXPECT_NEAR(out.at_el(1, j), el, 2e-5) << j;
    EXPECT_NEAR(out.at_va(0, j), w * fa * std::cos(0.3) * el, 2e-5) << j;
    EXPECT_NEAR(out.at_va(1, j), w * fa * std::sin(0.3) * el, 2e-5) << j;
    EXPECT_NEAR(out.at_va(2, j), w * fb * 1.5 * std::cos(th), 2e-5) << j;
    EXPECT_NEAR(out.at_va(3, j), w * w * fa * std::cos(0.3) * 1.5 * std::cos(th), 2e-5) << j;
    EXPECT_NEAR(out.at_va(4, j), -w * w * fb * el, 2e-5) << j;
    EXPECT_EQ(out.at_va(5, j), 0.0f);  // component digit 7: no such component
  }
}

TEST_F(WavePregenerationTest, RegularComponentsShareBinsAndDirections) {
  const int32_t nt = 64;
  const float dt = 1.0f;
  const float dw = kTwoPi / nt;
  SeaArrays s(nt, dt, 1);
  // Components 1 and 3 on bin 5 in one direction (the second 0.00005 off); component 2 on bin 7
  // in another direction, listed first after sorting.
  const float amp[3] = {1.0f, 2.0f, 0.5f};
  // Frequencies of 5.2 and 4.9 steps both go to the nearest bin, 5, so components 1 and 3 are
  // added there; 7 steps is bin 7.
  const float per[3] = {kTwoPi / (5.2f * dw), kTwoPi / (7 * dw), kTwoPi / (4.9f * dw)};
  const float pha[3] = {0.0f, 1.0f, 0.0f};
  const float dir[3] = {1.0f, -0.5f, 1.00005f};
  int32_t iscr[3], ndir1 = 0;
  WAVFCH(3, amp, per, pha, dir, iscr, s.isim.data(), s.rsim.data(), ndir1, s.set(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ndir1, 2);
  EXPECT_EQ(s.isim[16], 5);  // IFO1
  EXPECT_EQ(s.isim[18], 3);  // bins 5 .. 7
  EXPECT_FLOAT_EQ(s.a761[0], -0.5f);
  EXPECT_FLOAT_EQ(s.a761[1], 1.0f);
  // Stored amplitudes carry the factor sqrt(NT)/2, here sqrt(64)/2 = 4.
  const float fac = std::sqrt(static_cast<float>(nt)) / 2;
  // A1(2, 1): both components of direction 1.0 at phase 0, that is 1.5 fac (0, -1).
  EXPECT_NEAR(s.a763[2 * (0 * 2 + 1)], 0.0f, 1e-5);
  // Direction runs fastest in the array, then the bin counted from IFO1, with two floats per
  // entry. A sine of phase 0 has the complex amplitude -i, so the imaginary part is -(1.0 + 0.5) *
  // 4 = -6 and the real part above is zero.
  EXPECT_NEAR(s.a763[2 * (0 * 2 + 1) + 1], -1.5f * fac, 1e-5);
  // A1(1, 3): component 2.
  EXPECT_NEAR(s.a763[2 * (2 * 2 + 0)], 2.0f * fac * std::cos(1.0f - kPi / 2), 1e-5);
  // Bin 6 lies between the two used bins and gets no component, yet it is part of the stored range
  // and must be zero.
  EXPECT_EQ(s.a763[2 * (1 * 2 + 0)], 0.0f);
}

// The frequency records of both grids worked out by hand: regular components of 8 s and 16/3 s
// on bins 4 and 6 of a 64-point FFT grid at 0.5 s (dw = 2 pi / 32); the same components for the
// per-step methods; a JONSWAP sea (Tp 10 s) on 11 cosine components between 0.5 and 4.5 times
// its peak frequency.
TEST_F(WavePregenerationTest, FrequencyRecordsOfBothGrids) {
  const double dw = 2 * 3.14159265358979 / 32;
  const float amp[2] = {1, 1}, per[2] = {8.0f, 16.0f / 3}, pha[2] = {}, dir[2] = {};
  int32_t iscr[2], ndir1 = 0;
  SeaArrays fft(64, 0.5f, 1);
  WAVFCH(2, amp, per, pha, dir, iscr, fft.isim.data(), fft.rsim.data(), ndir1, fft.set(), kOut,
         ierr);
  ASSERT_EQ(ierr, 0);
  // Reads the raw words of the record by name; the view points into the array and copies nothing.
  const FftFrequencyRecord<const float> f760(fft.a760.data());
  EXPECT_NEAR(f760[kFftStep], dw, 1e-7);
  EXPECT_NEAR(f760[kFftWindSeaFirst], 4 * dw, 1e-6);
  EXPECT_NEAR(f760[kFftWindSeaLast], 6 * dw, 1e-6);
  const SimIntParams<const int32_t> sim(fft.isim.data());
  EXPECT_EQ(sim[kNf], 33);
  EXPECT_EQ(sim[kIfo1], 4);
  EXPECT_EQ(sim[kNwasp1], 3);  // bins 4 to 6
  EXPECT_EQ(sim[kIfo2], 0);
  EXPECT_NEAR(SimRealParams<const float>(fft.rsim.data())[kFrequencyStep], dw, 1e-7);

  SeaArrays per_step(64, 0.5f, 3);
  // The per-step methods do not use the FFT bins, so the record must hold the component's own
  // frequency, 2 pi / 8.
  WAVFCH(2, amp, per, pha, dir, iscr, per_step.isim.data(), per_step.rsim.data(), ndir1,
         per_step.set(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(CosineFrequencyRecord<const float>(per_step.a767.data())[kCosineWindSeaFirst],
              2 * 3.14159265358979 / 8, 1e-6);

  SeaArrays cosine(64, 0.5f, 3, 1);
  // The number of cosine components is an input and must be set before WAVFCI runs.
  SimIntParams<int32_t>(cosine.isim.data())[kNwt1] = 11;
  int32_t rec[kIrregularWaveRecordWords] = {};
  IrregularWaveRecord<int32_t> r60(rec);
  r60[kWindSeaSpectrum] = kSpectrumJonswap2;
  r60[kWindSeaDirections] = 1;
  const float params[2] = {4.0f, 10.0f}, dirs[2] = {0.5f, 2.0f}, g = kG;
  std::vector<float> scratch(6 * 64);
  const SeaComponentScratch scr{scratch.data(),       scratch.data() + 64,  scratch.data() + 128,
                                scratch.data() + 192, scratch.data() + 256, scratch.data() + 320};
  WAVFCI({rec, params, params, dirs, dirs}, cosine.isim.data(), cosine.rsim.data(), &g,
         cosine.set(), scr, kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  const double wp = 2 * 3.14159265358979 / 10;
  const CosineFrequencyRecord<const float> f767(cosine.a767.data());
  // Eleven components have ten intervals between them: (4.5 - 0.5) / 10 = 0.4 times the peak
  // frequency.
  EXPECT_NEAR(f767[kCosineWindSeaStep], 0.4 * wp, 1e-6);
  EXPECT_NEAR(f767[kCosineWindSeaFirst], 0.5 * wp, 1e-6);
  EXPECT_NEAR(f767[kCosineWindSeaLast], 4.5 * wp, 1e-5);
  EXPECT_EQ(f767[kCosineSwellStep], 0.0f);  // no swell
  const SimIntParams<const int32_t> cs(cosine.isim.data());
  EXPECT_EQ(cs[kCosineFirstBin1], 1);  // trunc(0.5 / 0.4)
  EXPECT_EQ(cs[kNwstd1], 11);
  EXPECT_EQ(cs[kNwstd2], 0);
}

TEST_F(WavePregenerationTest, RegularComponentsOffTheGridAreRefused) {
  const int32_t nt = 64;
  const float dt = 1.0f;
  const float dw = kTwoPi / nt;
  struct Case {
    // The first case is a wave of 64 / 0.4 = 160 s, whose nearest bin is 0, below the first usable
    // one. The second, 64 / 1.9 = 33.7, goes to bin 34, past NT/2 = 32.
    float period;
    const char* text;
  } cases[] = {
      {kTwoPi / (0.4f * dw), "Number of wave components is too small"},
      {1.9f, "shorter than the Nyquist period 2*DT"},  // past bin NT/2
  };
  for (const Case& c : cases) {
    SeaArrays s(nt, dt, 1);
    // The first component, 20 s, lies on the grid at 64 / 20 = 3.2, so the refusal comes from the
    // second one alone.
    const float amp[2] = {1.0f, 1.0f}, per[2] = {20.0f, c.period}, pha[2] = {}, dir[2] = {};
    int32_t iscr[2], ndir1 = 0;
    // Cleared for each case, so the -1 below was set by this call and not left by the case before.
    ierr = 0;
    WAVFCH(2, amp, per, pha, dir, iscr, s.isim.data(), s.rsim.data(), ndir1, s.set(), kOut,
           ierr);
    EXPECT_EQ(ierr, -1) << c.text;
    const std::string text = printed();
    EXPECT_TRUE(has(text, c.text)) << text;
    EXPECT_TRUE(has(text, "WAVFCH")) << text;
  }
}

// BOBL2 sorts the values in place, ascending, and returns for each its original position counted
// from 1. The two values 1.0 must come out as positions 2 and 4 in that order, and the two 3.0 as
// 1 and 6. A count of zero is refused with -1.
TEST_F(WavePregenerationTest, BubbleSortKeepsEqualValuesInOrder) {
  float x[6] = {3.0f, 1.0f, 2.0f, 1.0f, 0.0f, 3.0f};
  int32_t iar[6];
  BOBL2(x, iar, 6, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  const float xs[6] = {0, 1, 1, 2, 3, 3};
  const int32_t is[6] = {5, 2, 4, 3, 1, 6};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(x[k], xs[k]);
    EXPECT_EQ(iar[k], is[k]);
  }
  BOBL2(x, iar, 0, kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "MINIMUM VALUE : NOBS > 0"));
}

// The window is a pair of fixed multiples of a frequency wp that each code derives from the
// parameters in its own way. Code 21 takes the first parameter as wp itself, giving 2 to 18; code
// 23 takes the second as a period of 10 s, so wp = 0.628 and the window is 0.314 to 2.83.
TEST_F(WavePregenerationTest, SpectrumFrequencyRangeByCode) {
  const float p[2] = {4.0f, 10.0f};
  struct Case {
    int32_t code;
    float wp, lo, hi;
  } cases[] = {
      {11, kTwoPi / (3.86f * 2.0f), 0.4f, 4.0f},
      {12, kTwoPi / 10.0f, 0.4f, 4.0f},
      {13, kTwoPi / (1.0864f * 10.0f), 0.4f, 4.0f},
      {21, 4.0f, 0.5f, 4.5f},
      {22, kTwoPi / 10.0f, 0.5f, 4.5f},
      {23, kTwoPi / 10.0f, 0.5f, 4.5f},
      {24, kTwoPi / 10.0f, 0.5f, 4.5f},
  };
  for (const Case& c : cases) {
    float wmin, wmax;
    int32_t ierr = 1;
    SPECTRUM_FREQ_RANGE(c.code, p, wmin, wmax, kOut, ierr);
    EXPECT_EQ(ierr, 0) << c.code;
    EXPECT_FLOAT_EQ(wmin, c.lo * c.wp) << c.code;
    EXPECT_FLOAT_EQ(wmax, c.hi * c.wp) << c.code;
  }
  // A code without a parametric spectrum has no window: refused, not given a default one.
  for (const int32_t code : {0, 14, 25, 100}) {
    // Marker values: wmin must still be -1 after the refusal, which shows that no window was
    // written.
    float wmin = -1.0f, wmax = -1.0f;
    int32_t ierr = 0;
    SPECTRUM_FREQ_RANGE(code, p, wmin, wmax, kOut, ierr);
    EXPECT_EQ(ierr, -1) << code;
    EXPECT_EQ(wmin, -1.0f) << code;
    EXPECT_TRUE(has(printed(), "Wave spectrum type code , IWASP =")) << code;
  }
}

// The barge's sea: JONSWAP Hs 4 m, Tp 10 s, long-crested, on a 4096-point grid.
struct JonswapSea {
  int32_t rec[14] = {};
  float params[2] = {4.0f, 10.0f};
  float dirs[2] = {0.5f, 2.0f};
  float g = kG;
  SeaArrays s;
  std::vector<float> scratch;
  int32_t ierr = 0;
  // Runs WAVFCI at construction and keeps its status in ierr, since a constructor cannot use
  // ASSERT. A test has to check ierr before it reads the components.
  explicit JonswapSea(int32_t seed, int32_t metwav = 1, int32_t amp_option = 1)
      : s(4096, 0.5f, metwav, 1), scratch(6 * 4096) {
    rec[4] = 22;
    rec[12] = 1;
    s.isim[2] = seed;
    s.isim[4] = amp_option;
    IrregularSeaInput in{rec, params, params, dirs, dirs};
    // Six work arrays of 4096 floats each, cut one after another from a single vector.
    SeaComponentScratch scr{scratch.data(), scratch.data() + 4096, scratch.data() + 8192,
                            scratch.data() + 12288, scratch.data() + 16384,
                            scratch.data() + 20480};
    WAVFCI(in, s.isim.data(), s.rsim.data(), &g, s.set(), scr, kOut, ierr);
  }
};

TEST_F(WavePregenerationTest, IrregularSeaKeepsTheSpectrumVariance) {
  JonswapSea sea(12345);
  ASSERT_EQ(sea.ierr, 0);
  const int32_t nt = 4096;
  const float dw = kTwoPi / (nt * 0.5f);
  // The spectrum on the same grid, independently.
  std::vector<float> spec(nt);
  int32_t nfreq = nt / 2 + 1, ishape = 0, st = 0;
  float step = dw, wmin = 100.0f, wmax = 0.0f, par[10];
  WAMSPC(22, nfreq, sea.params, 1, ishape, kG, spec.data(), step, wmin, wmax, par, kOut, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(sea.s.isim[18], nfreq);
  // The small addition before truncation keeps a wmin that float rounding left just under a
  // multiple of dw from falling to the bin below.
  EXPECT_EQ(sea.s.isim[16], static_cast<int32_t>((wmin + 0.0001f) / dw));
  // The variance of the sea is the area under the spectrum, summed here as S dw over the bins.
  double m0 = 0.0;
  for (int32_t i = 0; i < nfreq; ++i) m0 += static_cast<double>(spec[i]) * dw;

  Series out = run_waveva(sea.s.fft(1, 0), nt, 200.0f, 0.0f, 0.0f, 0.0f, {0}, {}, ierr);
  ASSERT_EQ(ierr, 0);
  double mean = 0.0, var = 0.0;
  for (int32_t j = 0; j < nt; ++j) mean += out.at_el(0, j);
  mean /= nt;
  // Each bin makes a whole number of cycles in the 4096 steps, so over the full record the
  // components do not mix and the variance is the sum of their own. A shorter stretch would not
  // agree this closely with m0.
  for (int32_t j = 0; j < nt; ++j) var += (out.at_el(0, j) - mean) * (out.at_el(0, j) - mean);
  var /= nt;
  EXPECT_NEAR(mean, 0.0, 1e-5);
  EXPECT_NEAR(4.0 * std::sqrt(var), 4.0 * std::sqrt(m0), 1e-4 * 4.0 * std::sqrt(m0));
  EXPECT_NEAR(4.0 * std::sqrt(m0), 4.0, 0.04);  // Hs within the spectrum's truncation
}

TEST_F(WavePregenerationTest, SeedDecidesThePhasesOnly) {
  JonswapSea a(12345), b(12345), c(777);
  ASSERT_EQ(a.ierr, 0);
  ASSERT_EQ(c.ierr, 0);
  const std::size_t n = 2 * static_cast<std::size_t>(a.s.isim[18]);
  EXPECT_EQ(std::memcmp(a.s.a763.data(), b.s.a763.data(), n * sizeof(float)), 0);
  EXPECT_NE(std::memcmp(a.s.a763.data(), c.s.a763.data(), n * sizeof(float)), 0);
  // Another seed turns each complex amplitude but must keep its length, so the moduli are compared
  // and not the real and imaginary parts.
  for (std::size_t i = 0; i < n; i += 2) {
    EXPECT_NEAR(std::hypot(a.s.a763[i], a.s.a763[i + 1]),
                std::hypot(c.s.a763[i], c.s.a763[i + 1]), 1e-4f * (1 + std::fabs(a.s.a763[i])));
  }
  // Stochastic amplitudes change the moduli, with the sea's variance kept on average.
  JonswapSea st(12345, 1, 2);
  ASSERT_EQ(st.ierr, 0);
  double e0 = 0, e1 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The sums of squares are proportional to the variance of the two seas. Random amplitudes make
    // one realization scatter around the target, hence the wide band of 25 % on their ratio.
    e0 += a.s.a763[i] * a.s.a763[i];
    e1 += st.s.a763[i] * st.s.a763[i];
  }
  EXPECT_NE(e0, e1);
  EXPECT_NEAR(e1 / e0, 1.0, 0.25);
}

TEST_F(WavePregenerationTest, MethodTwoCopiesPhysicalAmplitudesForTheCosineSeries) {
  JonswapSea sea(99, 2);
  ASSERT_EQ(sea.ierr, 0);
  // Undoes the sqrt(NT)/2 scaling of the FFT amplitudes: 2 / 64 = 0.03125 here. The cosine series
  // sums its components directly and needs them in metres.
  const float f = 2.0f / std::sqrt(4096.0f);
  for (int32_t i = 0; i < 2 * sea.s.isim[18]; ++i) {
    EXPECT_FLOAT_EQ(sea.s.a765[i], sea.s.a763[i] * f);
  }
  EXPECT_EQ(sea.s.isim[20], sea.s.isim[16]);
  EXPECT_EQ(sea.s.isim[22], sea.s.isim[18]);
  EXPECT_FLOAT_EQ(sea.s.a767[0], sea.s.a760[0]);
}

// Walks through the return codes of WAVEVA: 0 for a normal result, 1 for a warning with the run
// usable, -1 for a refusal. In 10 m of water the limit below the floor is 5 % or 0.5 m, so z =
// -10.2 is accepted and z = -10.6 is not.
TEST_F(WavePregenerationTest, ElevationChecksAndDepthLimits) {
  const int32_t nt = 64;
  SeaArrays s(nt, 1.0f, 1);
  const float amp[1] = {1.0f}, per[1] = {8.0f}, pha[1] = {0.0f}, dir[1] = {0.0f};
  int32_t iscr[1], nd = 0;
  WAVFCH(1, amp, per, pha, dir, iscr, s.isim.data(), s.rsim.data(), nd, s.set(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // Just below the sea floor: zero kinematics; beyond 5 % below it: failure.
  Series out = run_waveva(s.fft(1, 0), nt, 10.0f, 0, 0, -10.2f, {0}, {11}, ierr);
  EXPECT_EQ(ierr, 0);
  for (int32_t j = 0; j < nt; ++j) EXPECT_EQ(out.at_va(0, j), 0.0f);
  // Two samples are needed, as the wave starts at sin 0 = 0; one second later the 8 s wave is at
  // sin 45 degrees = 0.71. The elevation must be there although the kinematics are zero.
  EXPECT_GT(std::fabs(out.at_el(0, 0)) + std::fabs(out.at_el(0, 1)), 0.1f);
  run_waveva(s.fft(1, 0), nt, 10.0f, 0, 0, -10.6f, {0}, {11}, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "Vertical position = "));
  // A point above the surface is taken at z = 0 with a warning.
  Series up = run_waveva(s.fft(1, 0), nt, 10.0f, 0, 0, 0.5f, {}, {11}, ierr);
  EXPECT_EQ(ierr, 1);
  Series at0 = run_waveva(s.fft(1, 0), nt, 10.0f, 0, 0, 0.0f, {}, {11}, ierr);
  EXPECT_EQ(ierr, 0);
  // Compares the nt time steps only and leaves out the two extra floats behind them.
  EXPECT_EQ(std::memcmp(up.va.data(), at0.va.data(), nt * sizeof(float)), 0);
  EXPECT_TRUE(has(printed(), "calculated for global z pos. = 0.0 m"));
  run_waveva(s.fft(1, 0), nt, 0.0f, 0, 0, 0.0f, {0}, {}, ierr);
  EXPECT_EQ(ierr, -1);
  // Asking for no channel at all is a warning and not a failure.
  run_waveva(s.fft(1, 0), nt, 10.0f, 0, 0, 0.0f, {}, {}, ierr);
  EXPECT_EQ(ierr, 1);
  FftSeaComponents bad = s.fft(0, 0);
  run_waveva(bad, nt, 10.0f, 0, 0, 0.0f, {0}, {}, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "fourier components of wind sea must"));
}

TEST_F(WavePregenerationTest, SwellAddsToDirectionSumsWhereBinsCoincide) {
  const int32_t nt = 64;
  const float dw = kTwoPi / nt;
  std::vector<float> a1 = {1.0f, 0.0f}, a2 = {0.0f, 2.0f};
  const float d1[1] = {0.0f}, d2[1] = {1.0f};
  const float f760[5] = {dw, 4 * dw, 4 * dw, 4 * dw, 4 * dw};
  // Wind sea and swell both sit on bin 4 alone, with one direction each. The directions differ,
  // but the point is the origin, where direction has no effect on the phase.
  FftSeaComponents sea{4, 4, 1, 1, 1, 1, d1, d2, a1.data(), a2.data(), f760};
  Series out = run_waveva(sea, nt, 100.0f, 0, 0, 0, {0, 1, 2}, {}, ierr);
  ASSERT_EQ(ierr, 0);
  const float sq = std::sqrt(static_cast<float>(nt));
  for (int32_t j = 0; j < nt; ++j) {
    const double th = 4.0 * dw * j;
    // A coefficient and its conjugate together give twice the real part, and the transform divides
    // by sqrt(NT). The amplitude 1 becomes 2/8 cos = 0.25 cos, and 2i becomes -4/8 sin = -0.5 sin;
    // channel 0 is their sum.
    EXPECT_NEAR(out.at_el(1, j), 2.0 * std::cos(th) / sq, 1e-5);
    EXPECT_NEAR(out.at_el(2, j), -4.0 * std::sin(th) / sq, 1e-5);
    EXPECT_NEAR(out.at_el(0, j), out.at_el(1, j) + out.at_el(2, j), 1e-5);
  }
}

TEST_F(WavePregenerationTest, KinematicSeriesCarryTheLinearFactors) {
  // The output has ld = 13 columns per time step, so column c of step j is at j * ld + c.
  const int32_t nt = 128, ld = 13;
  const float dw = kTwoPi / nt;
  const float amp[4] = {0.0f, 0.0f, 0.0f, -3.0f};  // bin 6: a sin(w t) of amplitude 3 sqrt(NT)/2
  std::vector<float> out(ld * nt), fill(nt + 2);
  WAVKIN(ld, 2, nt, 4, dw, kG, amp, out.data(), fill.data(), fill.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // The second coefficient, -3i, is at five frequency steps and gives 2 * 3 / sqrt(128) = 0.53
  // times a sine; the first is zero and adds nothing.
  const double w = 5.0 * dw, a = 6.0 / std::sqrt(static_cast<double>(nt));
  for (int32_t j = 0; j < nt; ++j) {
    const double s = a * std::sin(w * j), c = a * std::cos(w * j);
    EXPECT_NEAR(out[j * ld + 10], s, 1e-5);                // elevation
    EXPECT_NEAR(out[j * ld + 0], w * s, 1e-5);             // u
    EXPECT_NEAR(out[j * ld + 1], w * w * c, 1e-5);         // du/dt
    EXPECT_NEAR(out[j * ld + 6], w * c, 1e-5);             // w
    EXPECT_NEAR(out[j * ld + 11], -w * w * s, 1e-5);       // dw/dt
    // In deep water the wave number is w * w / g, so the slope needs no depth.
    EXPECT_NEAR(out[j * ld + 9], -w * w / kG * c, 1e-5);   // slope -k a cos
    EXPECT_NEAR(out[j * ld + 4], out[j * ld + 12], 1e-7);  // the two equal factors
  }
}

}  // namespace
}  // namespace vork
