// FOUR2 against a direct DFT in double precision, round trips, a cosine in its bin, Parseval,
// the real storage forms, several dimensions and the argument checks.
#include "core/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using cd = std::complex<double>;

// The fixed seed makes each run repeat the same data. Values stay within -1 and 1, which the
// absolute tolerances of the tests rely on.
std::vector<float> random_values(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (float& x : v) x = u(g);
  return v;
}

// X(k) = N^-1/2 sum_j x(j) exp(sign 2 pi i j k / N).
std::vector<cd> dft(const std::vector<cd>& x, int sign) {
  const std::size_t n = x.size();
  std::vector<cd> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    cd s = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      // The exponential has period n in j * k, so the remainder keeps the angle below one turn and
      // the reference free of rounding from large arguments.
      s += x[j] * std::polar(1.0, sign * 2.0 * kPiD * static_cast<double>((j * k) % n) / n);
    }
    out[k] = s / std::sqrt(static_cast<double>(n));
  }
  return out;
}

// Transforms d in place, so callers keep a copy of what they compare with. Form 1 is complex, 0
// takes real values to a half spectrum and -1 takes a half spectrum back to real values. ierr
// starts at 99 so that a call which never sets it cannot pass for success.
int32_t run(std::vector<float>& d, std::vector<int32_t> nn, int sign, int form) {
  int32_t ierr = 99;
  FOUR2(d.data(), nn.data(), static_cast<int32_t>(nn.size()), sign, form, 6, ierr);
  return ierr;
}

class Fft : public ::testing::Test {
 protected:
  testing::ScopedRuntime rt_;
};

TEST_F(Fft, ComplexMatchesDirectDftForBothSigns) {
  for (int n = 1; n <= 256; n *= 2) {
    for (int sign : {-1, 1}) {
      std::vector<float> d = random_values(2 * n, n + 7 * sign);
      std::vector<cd> x(n);
      // The reference input is taken before the call, which overwrites d with the spectrum.
      for (int j = 0; j < n; ++j) x[j] = cd(d[2 * j], d[2 * j + 1]);
      ASSERT_EQ(run(d, {n}, sign, 1), 0);
      const std::vector<cd> ref = dft(x, sign);
      for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(d[2 * k], ref[k].real(), 2e-6) << "n=" << n << " k=" << k;
        EXPECT_NEAR(d[2 * k + 1], ref[k].imag(), 2e-6) << "n=" << n << " k=" << k;
      }
    }
  }
}

TEST_F(Fft, RealForwardGivesHalfSpectrumOfDirectDft) {
  for (int n = 1; n <= 256; n *= 2) {
    for (int sign : {-1, 1}) {
      // n real values need n / 2 + 1 complex terms on return, hence n + 2 words. The surplus words
      // hold random values on entry, so a transform that read them as input would miss the
      // reference.
      std::vector<float> d = random_values(n + 2, 3 * n + sign);
      std::vector<cd> x(n);
      for (int j = 0; j < n; ++j) x[j] = d[j];
      ASSERT_EQ(run(d, {n}, sign, 0), 0);
      const std::vector<cd> ref = dft(x, sign);
      for (int k = 0; k <= n / 2; ++k) {
        EXPECT_NEAR(d[2 * k], ref[k].real(), 2e-6) << "n=" << n << " k=" << k;
        EXPECT_NEAR(d[2 * k + 1], ref[k].imag(), 2e-6) << "n=" << n << " k=" << k;
      }
      // The terms at 0 and n / 2 of a real series have no imaginary part; they must be exactly
      // zero, not just small. For n = 1 both lines look at the same word.
      EXPECT_EQ(d[1], 0.0f);
      EXPECT_EQ(d[2 * (n / 2) + 1], 0.0f);
    }
  }
}

TEST_F(Fft, RealBackwardSynthesisesTheHermitianSeries) {
  for (int n = 2; n <= 256; n *= 2) {
    for (int sign : {1, -1}) {
      std::vector<float> d = random_values(n + 2, 5 * n + sign);
      // The imaginary parts of the two end terms are not part of a real series' spectrum.
      std::vector<cd> full(n);
      // Rebuilds the full spectrum from the stored half: term n - k is the conjugate of term k.
      // The random imaginary parts of the end terms are dropped here but stay in d, so the test
      // also shows that FOUR2 ignores them.
      for (int k = 0; k <= n / 2; ++k) full[k] = cd(d[2 * k], d[2 * k + 1]);
      full[0] = full[0].real();
      full[n / 2] = full[n / 2].real();
      for (int k = 1; k < n / 2; ++k) full[n - k] = std::conj(full[k]);
      ASSERT_EQ(run(d, {n}, sign, -1), 0);
      const std::vector<cd> ref = dft(full, sign);
      for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(d[j], ref[j].real(), 4e-6) << "n=" << n << " j=" << j;
        // A check on the reference itself: a spectrum with this symmetry must give a real series.
        EXPECT_NEAR(0.0, ref[j].imag(), 1e-9);
      }
    }
  }
}

TEST_F(Fft, ForwardThenInverseReturnsTheSeriesForEveryLengthAndForm) {
  // Every length from 1 to 2^18, the longest series the simulations transform.
  for (int l = 0; l <= 18; ++l) {
    const int n = 1 << l;
    for (int sign : {-1, 1}) {
      std::vector<float> c = random_values(2 * n, l);
      const std::vector<float> c0 = c;
      // Both directions scale by 1 / sqrt(N), so the pair returns the input with no further
      // division by N. ASSERT stops at the first bad value instead of reporting up to 2^19 of
      // them.
      ASSERT_EQ(run(c, {n}, sign, 1), 0);
      ASSERT_EQ(run(c, {n}, -sign, 1), 0);
      for (int i = 0; i < 2 * n; ++i) ASSERT_NEAR(c[i], c0[i], 3e-6) << "complex n=" << n;

      std::vector<float> r = random_values(n + 2, 100 + l);
      const std::vector<float> r0 = r;
      ASSERT_EQ(run(r, {n}, sign, 0), 0);
      ASSERT_EQ(run(r, {n}, -sign, -1), 0);
      // Only the n series values are compared; the last two words were room for the half spectrum.
      for (int i = 0; i < n; ++i) ASSERT_NEAR(r[i], r0[i], 3e-6) << "real n=" << n;
    }
  }
}

TEST_F(Fft, CosineLandsInItsBinWithSymmetricScaling) {
  const int n = 1024, bin = 37;
  std::vector<float> d(n + 2);
  for (int j = 0; j < n; ++j) d[j] = static_cast<float>(std::cos(2.0 * kPiD * bin * j / n));
  ASSERT_EQ(run(d, {n}, -1, 0), 0);
  // N/2 terms of amplitude 1 scaled by 1/sqrt(N): sqrt(N)/2 = 16.
  for (int k = 0; k <= n / 2; ++k) {
    // The cosine also has a mirror term at 1024 - 37 = 987, but the half spectrum ends at 512 and
    // does not store it.
    const double expect = k == bin ? 16.0 : 0.0;
    EXPECT_NEAR(d[2 * k], expect, 2e-5) << k;
    EXPECT_NEAR(d[2 * k + 1], 0.0, 2e-5) << k;
  }
  // A complex exponential exp(2 pi i m j / N) transformed with sign -1 gives sqrt(N) at m.
  std::vector<float> c(2 * n);
  for (int j = 0; j < n; ++j) {
    c[2 * j] = static_cast<float>(std::cos(2.0 * kPiD * bin * j / n));
    c[2 * j + 1] = static_cast<float>(std::sin(2.0 * kPiD * bin * j / n));
  }
  ASSERT_EQ(run(c, {n}, -1, 1), 0);
  for (int k = 0; k < n; ++k) {
    // All n terms are present in the complex form, so this also shows that nothing leaks into the
    // mirror term at 987. The sum of 1024 unit terms over sqrt(1024) is 32.
    EXPECT_NEAR(c[2 * k], k == bin ? 32.0 : 0.0, 3e-5) << k;
    EXPECT_NEAR(c[2 * k + 1], 0.0, 3e-5) << k;
  }
}

TEST_F(Fft, ParsevalHoldsForComplexAndRealForms) {
  const int n = 1 << 14;
  std::vector<float> c = random_values(2 * n, 11);
  double e0 = 0.0, e1 = 0.0;
  for (float v : c) e0 += static_cast<double>(v) * v;
  ASSERT_EQ(run(c, {n}, 1, 1), 0);
  for (float v : c) e1 += static_cast<double>(v) * v;
  // With the 1 / sqrt(N) scaling the sum of squares is the same before and after, so the ratio
  // must be 1 without a factor N.
  EXPECT_NEAR(e1 / e0, 1.0, 1e-5);

  std::vector<float> r = random_values(n + 2, 12);
  e0 = 0.0;
  for (int j = 0; j < n; ++j) e0 += static_cast<double>(r[j]) * r[j];
  ASSERT_EQ(run(r, {n}, -1, 0), 0);
  // Terms 0 and n / 2 occur once in the full spectrum; each term between them stands for itself
  // and its conjugate, so the loop counts it twice.
  e1 = static_cast<double>(r[0]) * r[0] + static_cast<double>(r[n]) * r[n];
  for (int k = 1; k < n / 2; ++k) {
    e1 += 2.0 * (static_cast<double>(r[2 * k]) * r[2 * k] +
                 static_cast<double>(r[2 * k + 1]) * r[2 * k + 1]);
  }
  EXPECT_NEAR(e1 / e0, 1.0, 1e-5);
}

TEST_F(Fft, WorkedRealValues) {
  // Four ones give 4 / sqrt(4) = 2 in term 0 and nothing elsewhere. The trailing sevens are the
  // surplus words and must be overwritten with the last term.
  std::vector<float> ones = {1, 1, 1, 1, 7, 7};
  ASSERT_EQ(run(ones, {4}, -1, 0), 0);
  EXPECT_EQ(ones, (std::vector<float>{2, 0, 0, 0, 0, 0}));

  // Worked by hand: (1 + 3) / sqrt(2) = 2.8284 and (1 - 3) / sqrt(2) = -1.4142.
  std::vector<float> two = {1, 3, 7, 7};
  ASSERT_EQ(run(two, {2}, -1, 0), 0);
  EXPECT_NEAR(two[0], 4.0 / std::sqrt(2.0), 1e-6);
  EXPECT_EQ(two[1], 0.0f);
  EXPECT_NEAR(two[2], -2.0 / std::sqrt(2.0), 1e-6);
  EXPECT_EQ(two[3], 0.0f);
}

// Direct transform over the dimensions of a complex array (first dimension fastest).
std::vector<cd> dft_nd(std::vector<cd> a, const std::vector<int>& dims, int sign) {
  // `prev` is the distance between neighbours along the current dimension, the product of the
  // lengths already done: 1, 8 and 32 for dimensions 8, 4 and 2.
  int prev = 1;
  for (int n : dims) {
    const int total = static_cast<int>(a.size());
    std::vector<cd> out(a.size());
    for (int base = 0; base < total; ++base) {
      // Each line is handled once, from its element with index 0 along this dimension. With n = 4
      // and prev = 8 the starts are 0 to 7 and 32 to 39.
      const int j = (base / prev) % n;
      if (j != 0) continue;
      std::vector<cd> line(n);
      for (int t = 0; t < n; ++t) line[t] = a[base + t * prev];
      const std::vector<cd> f = dft(line, sign);
      for (int t = 0; t < n; ++t) out[base + t * prev] = f[t];
    }
    a = out;
    prev *= n;
  }
  return a;
}

TEST_F(Fft, SeveralDimensionsMatchDirectTransforms) {
  const std::vector<int> dims = {8, 4, 2};
  const int total = 64;
  std::vector<float> c = random_values(2 * total, 21);
  std::vector<cd> x(total);
  for (int i = 0; i < total; ++i) x[i] = cd(c[2 * i], c[2 * i + 1]);
  ASSERT_EQ(run(c, {8, 4, 2}, -1, 1), 0);
  const std::vector<cd> ref = dft_nd(x, dims, -1);
  for (int i = 0; i < total; ++i) {
    EXPECT_NEAR(c[2 * i], ref[i].real(), 2e-6);
    EXPECT_NEAR(c[2 * i + 1], ref[i].imag(), 2e-6);
  }

  // Real 4 x 2: an array of 6 x 2 words, 3 complex values per row.
  std::vector<float> r = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
  std::vector<cd> xr(8);
  // The eight real values lie packed at the front of the array, without gaps between rows; only
  // the spectrum uses rows of 6 words.
  for (int i = 0; i < 8; ++i) xr[i] = r[i];
  ASSERT_EQ(run(r, {4, 2}, -1, 0), 0);
  const std::vector<cd> fr = dft_nd(xr, {4, 2}, -1);
  for (int row = 0; row < 2; ++row) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(r[6 * row + 2 * k], fr[4 * row + k].real(), 2e-6) << row << " " << k;
      EXPECT_NEAR(r[6 * row + 2 * k + 1], fr[4 * row + k].imag(), 2e-6) << row << " " << k;
    }
  }
  // The backward transform returns the values to the packed layout, so 1 to 8 are expected in the
  // first eight words.
  ASSERT_EQ(run(r, {4, 2}, 1, -1), 0);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(r[i], static_cast<float>(i + 1), 3e-6);

  // Real 3-D round trip with an odd number of half-spectrum values per row (N(1) = 4).
  std::vector<float> r3 = random_values(6 * 8 * 2, 22);
  const std::vector<float> r30 = r3;
  ASSERT_EQ(run(r3, {4, 8, 2}, -1, 0), 0);
  ASSERT_EQ(run(r3, {4, 8, 2}, 1, -1), 0);
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(r3[i], r30[i], 3e-6);
}

TEST_F(Fft, ShapesOfSeveralDimensionsInBothFormsAndSigns) {
  // Lengths of 1 appear in the first, middle and last place, where a dimension has nothing to
  // transform but still counts in the layout. With N(1) = 1 a row of the real form holds a single
  // complex value.
  const std::vector<std::vector<int>> shapes = {{2, 2}, {1, 4}, {4, 1}, {2, 8, 4}, {16, 2},
                                                {8, 1, 2}, {32, 4}};
  for (const std::vector<int>& dims : shapes) {
    int total = 1;
    for (int n : dims) total *= n;
    const std::vector<int32_t> nn(dims.begin(), dims.end());
    for (int sign : {-1, 1}) {
      std::vector<float> c = random_values(2 * total, total + sign);
      std::vector<cd> x(total);
      for (int i = 0; i < total; ++i) x[i] = cd(c[2 * i], c[2 * i + 1]);
      ASSERT_EQ(run(c, nn, sign, 1), 0);
      const std::vector<cd> ref = dft_nd(x, dims, sign);
      for (int i = 0; i < total; ++i) {
        ASSERT_NEAR(c[2 * i], ref[i].real(), 3e-6) << dims.size() << " " << i;
        ASSERT_NEAR(c[2 * i + 1], ref[i].imag(), 3e-6) << dims.size() << " " << i;
      }
      // Real form: half-spectrum rows of N(1)/2 + 1 complex values.
      const int n1 = dims[0], rowc = n1 / 2 + 1, rows = total / n1;
      std::vector<float> r = random_values(2 * rowc * rows, 3 * total + sign);
      std::vector<cd> xr(total);
      for (int i = 0; i < total; ++i) xr[i] = r[i];
      ASSERT_EQ(run(r, nn, sign, 0), 0);
      const std::vector<cd> fr = dft_nd(xr, dims, sign);
      for (int row = 0; row < rows; ++row) {
        for (int k = 0; k < rowc; ++k) {
          // The reference keeps full rows of n1 terms while r keeps rows of rowc, so the two need
          // different row offsets.
          const int at = 2 * (rowc * row + k);
          ASSERT_NEAR(r[at], fr[n1 * row + k].real(), 3e-6) << row << " " << k;
          ASSERT_NEAR(r[at + 1], fr[n1 * row + k].imag(), 3e-6) << row << " " << k;
        }
      }
      // Starts from the half spectrum just checked and uses the opposite sign, so the original
      // real values must come back.
      ASSERT_EQ(run(r, nn, -sign, -1), 0);
      for (int i = 0; i < total; ++i) ASSERT_NEAR(r[i], xr[i].real(), 3e-6) << i;
    }
  }
}

TEST(FftErrors, LengthNotAPowerOfTwoFailsWithLabelAndTerminalLine) {
  // 6 has an odd factor and 0 is no length at all. The faulty entry is the second, so the message
  // must name N( 2), and d must be unchanged although the first length is valid.
  for (int32_t bad : {6, 0}) {
    testing::ScopedRuntime r;
    std::vector<float> d = random_values(32, 1);
    const std::vector<float> d0 = d;
    std::vector<int32_t> nn = {4, bad};
    int32_t ierr = 0;
    FOUR2(d.data(), nn.data(), 2, -1, 1, 6, ierr);
    fio::flush_all();
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(d, d0);
    const std::string out = r->captured();
    EXPECT_NE(out.find("*** AT OR NEAR LABEL  710"), std::string::npos) << out;
    char expect[64];
    std::snprintf(expect, sizeof expect, "       N( 2)  = %10d IS NOT A POWER OF TWO\n", bad);
    EXPECT_NE(out.find(expect), std::string::npos) << out;
  }
  // Length 1 is 2^0 and therefore accepted; its transform is the identity, compared exactly.
  testing::ScopedRuntime r;
  std::vector<float> one = {5.0f, -2.0f};
  EXPECT_EQ(run(one, {1}, 1, 1), 0);
  EXPECT_EQ(one, (std::vector<float>{5.0f, -2.0f}));
}

TEST(FftErrors, AProductOfLengthsBeyondAnyArrayIsRefusedBeforeItOverflows) {
  // Each length is a power of two, but 2^30 x 2^10 x 2^30 values exceed the int64 range.
  testing::ScopedRuntime r;
  // The product is 2^70 while d holds four floats, so the call must be refused before any element
  // beyond them is touched.
  std::vector<float> d = {1, 2, 3, 4};
  const std::vector<int32_t> nn = {1 << 30, 1 << 10, 1 << 30};
  int32_t ierr = 0;
  FOUR2(d.data(), nn.data(), 3, -1, 1, 6, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(d, (std::vector<float>{1, 2, 3, 4}));
}

TEST(FftErrors, InvalidSignFormOrDimensionCountFailWithoutMessage) {
  struct Case {
    int32_t ndim, sign, form;
  };
  // Each case breaks one argument: sign 2, form 2, no dimensions, sign 0. The length 2 is valid
  // and fits d, so it cannot be what causes the refusal.
  for (const Case c : {Case{1, 2, 1}, Case{1, -1, 2}, Case{0, 1, 1}, Case{1, 0, 0}}) {
    testing::ScopedRuntime r;
    std::vector<float> d = {1, 2, 3, 4};
    int32_t nn = 2, ierr = 0;
    FOUR2(d.data(), &nn, c.ndim, c.sign, c.form, 6, ierr);
    fio::flush_all();
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(d, (std::vector<float>{1, 2, 3, 4}));
    const std::string out = r->captured();
    // The trace still names the routine; only the line about the power of two has to be absent.
    EXPECT_NE(out.find("FOUR2"), std::string::npos) << out;
    EXPECT_EQ(out.find("POWER OF TWO"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vork
