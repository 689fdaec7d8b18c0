// tsf_channel_stats: the statistics of the wave elevation and wind velocity channels of a
// time-domain run, read back from its time series file with the suite's own array reader.
// Usage: tsf_channel_stats <pregenerated data file>. The pregenerated data file gives the run's
// channel tables and, in its file-name record, the time series file; for every stored wave
// elevation and wind velocity channel one line gives the number of values, the mean, the
// standard deviation and four times it (for a wave elevation, the significant wave height of
// the record). Then, for every stored fairlead tension of a positioning element (response kind
// 20, code 10 e), the mean, standard deviation and largest value, and its variance in bands of
// frequency (a periodogram of the whole record): the tension's spectrum in seven bands.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/allocation.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "qob/database.h"

namespace {

using namespace vork;

int fail(const std::string& what) {
  std::fprintf(stderr, "tsf_channel_stats: %s\n", what.c_str());
  return 1;
}

// The periodogram of x less its mean up to (not at) frequency index `last`: entry k the variance
// 2 |X_k|^2 / n^2 at k / (n dt). A length that is a power of two goes through a radix-2 transform
// in double precision, which gives the direct sum's values to its rounding; any other length
// takes the direct sum.
std::vector<double> periodogram(const std::vector<double>& x, double mean, int64_t last) {
  const int64_t n = static_cast<int64_t>(x.size());
  std::vector<double> p(static_cast<std::size_t>(std::max<int64_t>(last, 1)), 0.0);
  const double two_pi = kTwoPiD;
  if ((n & (n - 1)) == 0) {
    std::vector<std::complex<double>> a(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; ++i) a[i] = x[i] - mean;
    for (int64_t i = 1, j = 0; i < n; ++i) {  // bit reversal
      int64_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (int64_t len = 2; len <= n; len <<= 1) {
      const std::complex<double> w1 = std::polar(1.0, -two_pi / static_cast<double>(len));
      for (int64_t i = 0; i < n; i += len) {
        std::complex<double> w = 1.0;
        for (int64_t k = 0; k < len / 2; ++k) {
          const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
          a[i + k] = u + v;
          a[i + k + len / 2] = u - v;
          w *= w1;
        }
      }
    }
    for (int64_t k = 1; k < last; ++k)
      p[k] = 2.0 * std::norm(a[k]) / (static_cast<double>(n) * static_cast<double>(n));
    return p;
  }
  for (int64_t k = 1; k < last; ++k) {
    const double w = two_pi * static_cast<double>(k) / static_cast<double>(n);
    double re = 0, im = 0, cr = 1, ci = 0;
    const double c1 = std::cos(w), s1 = std::sin(w);
    for (double v : x) {
      re += (v - mean) * cr;
      im -= (v - mean) * ci;
      const double t = cr * c1 - ci * s1;
      ci = ci * c1 + cr * s1;
      cr = t;
    }
    p[k] = 2.0 * (re * re + im * im) / (static_cast<double>(n) * static_cast<double>(n));
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: tsf_channel_stats <pregenerated data file>");
  // The run's work space was as large as its VORK_MEM: a control matrix or arrays that do not
  // fit are read again into twice the words, up to the largest work space a run can have.
  constexpr int32_t kMaxWords = 200000000;
  int32_t words = 4000000;
  WorkspaceBlock block;
  int32_t ierr = 0;
  const int32_t pre = GET_INSTALL_PARAM(kPregeneratedParam);
  if (!open_time_series_for_reading(pre, argv[1])) return fail(std::string("cannot open ") + argv[1]);
  for (;;) {
    if (!block.resize(words)) return fail("no memory for " + std::to_string(words) + " words");
    ierr = 0;
    DMS_LOAD_MCM(block.data(), words, pre, 1, 0, 1, ierr);
    if (ierr == 0)
      DMS_READ_ARRAYS(block.data(), kKeyArray, kFileNameArray, kFirstSimulationArray,
                      -kLastSimulationArray, 0, 1, ierr);
    if (ierr == 0 || words == kMaxWords) break;
    words = static_cast<int32_t>(std::min<int64_t>(int64_t{words} * 2, kMaxWords));
  }
  int32_t* ws = block.data();
  std::vector<int32_t> ipdms(1000, 0);
  if (ierr == 0) CORADA(ws, ipdms.data(), kLastSimulationArray, 0, ierr);
  const WorkspaceArrays a{ws, ipdms.data()};
  if (ierr != 0 || !a.present(kCalcIntArray) || !a.present(kChannelKindArray))
    return fail(std::string(argv[1]) + " is not the pregenerated data file of a run");
  char name[kRunRecordNameChars];
  UNPACK_TEXT_WORDS(FStr(name, kRunRecordNameChars),
                    a.ints(kFileNameArray) + (kTimeSeriesFileNameWord - 1), 15);
  const std::string tsf(FCStr(name, kRunRecordNameChars).trimmed());
  const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);
  if (!open_time_series_for_reading(unit, tsf)) return fail("cannot open the time series file " + tsf);
  int32_t key[kTsfKeyLength] = {};
  GETKAR(unit, key, FStr(nullptr, 0), kTsfNameChars, nullptr, 0, kTsfKeyOnly, ierr);
  if (ierr < 0) return fail(tsf + " is not a time series file");
  std::vector<int32_t> mfp(2 * static_cast<std::size_t>(std::max(key[kTsfArrayCount - 1], 1)));
  GETKAR(unit, key, FStr(nullptr, 0), kTsfNameChars, mfp.data(),
         static_cast<int64_t>(mfp.size()), kTsfPointerTable, ierr);
  if (ierr < 0) return fail("the array table of " + tsf + " cannot be read");

  const CalcIntParams<const int32_t> cip(a.ints(kCalcIntArray));
  const int32_t nresp = cip[kNresp], nb = a.key()[kNbdy];
  const ChannelKindTable<const int32_t> kinds(a.ints(kChannelKindArray), nresp);
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), nresp);
  struct Kind {
    int32_t iresp;
    const char* text;
  } const shown[] = {{2, "wave elevation"}, {1, "wind velocity"}};
  for (const Kind& k : shown) {
    for (int32_t j = 1; j <= nb + 1; ++j) {
      if (kinds.kind(k.iresp, j) == kNotComputed) continue;
      for (int32_t c = 0; c < stored.count(k.iresp, j); ++c) {
        const int32_t channel = std::max(stored.first(k.iresp, j), 1) + c;
        double sum = 0, sum2 = 0;
        int64_t n = 0;
        for (int32_t b = 1; b <= cip.blocks(); ++b) {
          const int32_t array = cip.array_number(channel, b);
          // A result array of the last block holds the whole block; only its steps count.
          const int32_t stored_count = TsfPointers<int32_t>(mfp.data()).elements(array);
          std::vector<float> values(static_cast<std::size_t>(std::max(stored_count, 0)));
          GETRAR(unit, key, mfp.data(), values.data(), static_cast<int64_t>(values.size()),
                 array, 1, 0, ierr);
          if (ierr != 0) return fail("array " + std::to_string(array) + " cannot be read");
          const int32_t steps = std::min<int32_t>(cip.steps_of_block(b), stored_count);
          for (int32_t i = 0; i < steps; ++i) {
            sum += values[i];
            sum2 += static_cast<double>(values[i]) * values[i];
          }
          n += steps;
        }
        const double mean = n > 0 ? sum / n : 0.0;
        const double sd = n > 0 ? std::sqrt(std::max(sum2 / n - mean * mean, 0.0)) : 0.0;
        std::printf("%-14s channel %4d (%s %d): %7lld values, mean %10.4f, std %9.4f, 4 std %9.4f\n",
                    k.text, channel, j > nb ? "origin" : "body", j > nb ? 0 : j,
                    static_cast<long long>(n), mean, sd, 4.0 * sd);
      }
    }
  }
  // The fairlead tensions of the positioning elements.
  constexpr int32_t kPositioningKind = 20;
  constexpr double kBands[8] = {0.0, 0.02, 0.05, 0.08, 0.11, 0.14, 0.2, 0.5};  // [1/T]
  const double dt = a.reals(kSimRealArray)[kDt - 1];
  bool header = false;
  for (int32_t j = 1; j <= nb; ++j) {
    for (int32_t c = 0; c < stored.count(kPositioningKind, j); ++c) {
      const int32_t channel = std::max(stored.first(kPositioningKind, j), 1) + c;
      const int32_t code = a.ints(kChannelCodeArray)[channel - 1];
      if (code < 10 || code >= 10000 || code % 10 != 0) continue;
      std::vector<double> x;
      for (int32_t b = 1; b <= cip.blocks(); ++b) {
        const int32_t array = cip.array_number(channel, b);
        const int32_t stored_count = TsfPointers<int32_t>(mfp.data()).elements(array);
        std::vector<float> values(static_cast<std::size_t>(std::max(stored_count, 0)));
        GETRAR(unit, key, mfp.data(), values.data(), static_cast<int64_t>(values.size()), array,
               1, 0, ierr);
        if (ierr != 0) return fail("array " + std::to_string(array) + " cannot be read");
        const int32_t steps = std::min<int32_t>(cip.steps_of_block(b), stored_count);
        x.insert(x.end(), values.begin(), values.begin() + steps);
      }
      if (x.size() < 2) continue;
      const double n = static_cast<double>(x.size());
      double mean = 0, top = x.front();
      for (double v : x) mean += v, top = std::max(top, v);
      mean /= n;
      double var = 0;
      for (double v : x) var += (v - mean) * (v - mean);
      var /= n;
      // The periodogram: the variance at frequency k / (n dt) is 2 |X_k|^2 / n^2.
      double band[7] = {};
      const double df = 1.0 / (n * dt);
      int64_t last = 1;
      while (last < static_cast<int64_t>(x.size()) / 2 && last * df < kBands[7]) ++last;
      const std::vector<double> p = periodogram(x, mean, last);
      for (int64_t k = 1; k < last; ++k) {
        const double f = k * df;
        for (int32_t q = 0; q < 7; ++q)
          if (f >= kBands[q] && f < kBands[q + 1]) band[q] += p[k];
      }
      if (!header) {
        std::printf("fairlead tension (F): mean, std, largest; variance (F**2) in the bands "
                    "(1/T) 0-0.02 0.02-0.05 0.05-0.08 0.08-0.11 0.11-0.14 0.14-0.2 0.2-0.5\n");
        header = true;
      }
      std::printf("element %3d (body %d): mean %8.2f std %7.2f largest %8.2f; %9.2f %9.2f %9.2f "
                  "%9.2f %9.2f %9.2f %9.2f\n",
                  code / 10, j, mean, std::sqrt(var), top, band[0], band[1], band[2], band[3],
                  band[4], band[5], band[6]);
    }
  }
  return 0;
}
