// The component list of the visualisation wave method and its spectrum, spreading and
// dispersion helpers.
#include "programs/ruvota/waves/wave_component_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <new>
#include <vector>

#include "environment/spectra.h"
#include "frame/allocation.h"
#include "core/array_utils.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/random.h"
#include "core/special_functions.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

constexpr float kHalfWidth = kHalfPi;   // pi / 2, the half-width of every sea's sector
constexpr float kSqrtPi = 1.7724539f;
constexpr float kAxisZero = 1.0e-6f;      // the axis value in place of 0 at a patch centre

// Entries of ipdms are 1-based and count whole complex values here, so each one spans two floats:
// entry 5 gives cwa + 8. In real_array the same entry counts single floats and gives rwa + 4.
float* complex_array(float* cwa, const int32_t* ipdms, int32_t n) {
  return cwa + 2 * (static_cast<int64_t>(ipdms[n - 1]) - 1);
}
float* real_array(float* rwa, const int32_t* ipdms, int32_t n) {
  return rwa + (static_cast<int64_t>(ipdms[n - 1]) - 1);
}

}  // namespace

// Dividing by the integral of cos^s over the sector makes the spreading keep the energy of the
// sea. For s = 2 and a = pi / 2, Gamma(2) / Gamma(1.5) = 1.128 and c = 0.637 = 2 / pi, the inverse
// of the integral pi / 2.
void SPREADING_NORM(float s, float a, float& c) {
  c = GAMMA_FN((s + 2.0f) / 2.0f) / GAMMA_FN((s + 1.0f) / 2.0f) * kSqrtPi / (2.0f * a);
}

float SPREADING_VALUE(int32_t count, float s, float c, float theta0, float a, float kx, float ky,
                      const float* intervals) {
  if (std::fabs(a) < 1.0e-6f) return 1.0f;
  float phi = std::atan2(ky, kx);
  // The intervals lie in 0 .. 2 pi while atan2 gives -pi .. pi, so negative directions move up one
  // turn before the comparison.
  if (phi < 0.0f) phi += kTwoPi;
  for (int32_t i = 0; i < count; ++i) {
    // The first interval that holds phi decides and returns, so a direction on a shared bound such
    // as theta0 is not counted twice.
    if (intervals[i] <= phi && phi <= intervals[4 + i]) {
      // The difference is not reduced by 2 pi. With a = pi / 2, as WAPIRR passes it, the factor is
      // 1 and a whole turn leaves the cosine as it is: theta0 = 0.2 and phi = 6.1 give cos 5.9 =
      // 0.927.
      const float cs = std::cos(kHalfWidth / a * (phi - theta0));
      // A cosine that is not positive gives no spreading (a non-integer power of it would not
      // be a number).
      if (!(cs > 0.0f)) return 0.0f;
      return std::max(0.0f, c * std::pow(cs, s));
    }
  }
  return 0.0f;
}

// Each half of the sector is added on its own and split where it crosses 0 or 2 pi. For theta0 =
// 5.5 and a = pi / 2 the result is 3.93 .. 5.5, 5.5 .. 2 pi and 0 .. 0.79. The caller's array
// needs 8 floats, lower bounds in 0 to 3 and upper bounds in 4 to 7.
void DIRECTION_INTERVALS(int32_t& count, float theta0, float a, float* intervals) {
  count = 0;
  auto add = [&](float lo, float hi) {
    intervals[count] = lo;
    intervals[4 + count] = hi;
    ++count;
  };
  if (theta0 - a >= 0.0f) {
    add(theta0 - a, theta0);
  } else {
    add(0.0f, theta0);
    add(theta0 - a + kTwoPi, kTwoPi);
  }
  if (theta0 + a < kTwoPi) {
    add(theta0, theta0 + a);
  } else {
    add(theta0, kTwoPi);
    add(0.0f, theta0 + a - kTwoPi);
  }
}

// k must be positive, since both k and w divide. In deep water t tends to 1 and the result to g /
// (2 k w): k = 1 and g = 9.81 give w = 3.13 and J = 1.57.
float DISPERSION_JACOBIAN(float k, float g, float h) {
  const float t = std::tanh(k * h);
  const float w = std::sqrt(g * k * t);
  const float j = g * (k * h + t - t * t * k * h) / (2.0f * k * w);
  return j < 0.0f ? 0.0f : j;
}

void SPECVI(float& s, float omega, const float* p, float g, int32_t code, int32_t ntab,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (code < kShapeNone || code > kShapeTwoPeak) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("SPECVI", 7000, lpu, ierr);
    fio::blank(lpu, 3);
    fio::Rec r;
    r.X(5).A("***   ERROR IN SPECVI   ***");
    fio::put(lpu, r);
    r.clear().X(5).A("IMPROPER SPECTRUM CODE :").I(code, 5);
    fio::put(lpu, r);
    fio::blank(lpu, 2);
    return;
  }
  // A table without points holds no energy (the spectrum routines refuse it as a grid).
  if (code == kShapeNumeric && ntab < 1) {
    s = 0.0f;
    return;
  }
  // The shape's value at one frequency, by the spectrum routines themselves.
  int32_t n = 1, st = 0;
  // One point with wmin = wmax = omega reduces the spectrum grid to the single frequency wanted.
  float wmin = omega, wmax = omega, dw = 0.0f, value = 0.0f;
  SISPEC(&value, n, wmin, wmax, dw, p, g, code, ntab, kPi, lpu, st);
  // Only a negative status counts as a failure. The result is first held in value, so s keeps its
  // old content when the call fails.
  if (st < 0) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("SPECVI", 7100, lpu, ierr);
    return;
  }
  s = value;
}

// Fills the axes, draws the phases, prepares both spectra, then evaluates only the two square
// blocks of the grid whose kx and ky belong to the same patch. The mixed blocks are not written,
// so the caller must pass amp, omega, theta and k already zeroed; INIWAV does so. Finally the
// points are ranked by modulus.
void WAPIRR(int32_t iwasp1, int32_t iwasp2, const float* p1, const float* p2, const float* dir1,
            const float* dir2, float g, float h, int32_t icut, int32_t npts1, int32_t npts2,
            int32_t& ncount, float len1, float len2, int32_t& seed, float* amp, float* omega,
            float* theta, float* kxax, float* kyax, float* k, int32_t* order, int32_t lpu,
            int32_t& ierr) {
  const FCStr kName("WAPIRR");
  const int32_t n = npts1 + npts2;
  const int64_t nn = int64_t{n} * n;
  // Axis table of both patches (kx and ky alike).
  const float dk1 = npts1 > 0 ? kTwoPi / len1 : 0.0f, dk2 = npts2 > 0 ? kTwoPi / len2 : 0.0f;
  const int32_t m1 = npts1 / 2, m2 = npts2 / 2;
  for (int32_t i = 0; i < n; ++i) kxax[i] = 0.0f;
  // The axis is centred on index m1: four points give -2, -1, 0 and 1 times dk1, with the 0 then
  // replaced by kAxisZero. An odd count leaves its last value at the 0 set above.
  for (int32_t i = 1; i <= 2 * m1; ++i) kxax[i - 1] = static_cast<float>(i - 1 - m1) * dk1;
  if (npts1 > 0) kxax[m1] = kAxisZero;
  for (int32_t i = 1; i <= 2 * m2; ++i) kxax[npts1 + i - 1] = static_cast<float>(i - 1 - m2) * dk2;
  if (npts2 > 0) kxax[npts1 + m2] = kAxisZero;
  for (int32_t i = 0; i < n; ++i) kyax[i] = kxax[i];

  std::vector<float> ph1, ph2;
  try {
    ph1.resize(static_cast<size_t>(nn));
    ph2.resize(static_cast<size_t>(nn));
  } catch (const std::bad_alloc&) {
    traced_error_exit(true, kName, 120, lpu, ierr);
    return;
  }
  // Only the very first draw passes 0; all later ones, those for ph2 included, pass 1 and share
  // the seed. Changing the number or order of draws therefore changes the phases of a given seed.
  for (int64_t i = 0; i < nn; ++i) ph1[i] = RANDOM_UNIFORM(0.0f, kTwoPi, i == 0 ? 0 : 1, seed);
  if (iwasp2 >= 0) {
    for (int64_t i = 0; i < nn; ++i) ph2[i] = RANDOM_UNIFORM(0.0f, kTwoPi, 1, seed);
  }

  // Spectrum blocks and spreading of both seas.
  int32_t code1 = 0, code2 = 0, nfreq = 1;
  float block1[8] = {}, block2[8] = {}, dw = 0.0f, wmin = 0.0f, wmax = 0.0f;
  // The code and parameter block set up here are what SPECVI receives for each grid point, so this
  // must precede the block loops.
  WAMSPC(iwasp1, nfreq, p1, 0, code1, g, nullptr, dw, wmin, wmax, block1, lpu, ierr);
  if (traced_error_exit(ierr != 0, kName, 120, lpu, ierr)) return;
  const bool swell = iwasp2 > 0;
  if (swell) {
    WAMSPC(iwasp2, nfreq, p2, 0, code2, g, nullptr, dw, wmin, wmax, block2, lpu, ierr);
    if (traced_error_exit(ierr != 0, kName, 310, lpu, ierr)) return;
  }
  float c1 = 0.0f, c2 = 0.0f, iv1[8] = {}, iv2[8] = {};
  int32_t n1 = 0, n2 = 0;
  SPREADING_NORM(dir1[1], kHalfWidth, c1);
  DIRECTION_INTERVALS(n1, dir1[0], kHalfWidth, iv1);
  if (swell) {
    SPREADING_NORM(dir2[1], kHalfWidth, c2);
    DIRECTION_INTERVALS(n2, dir2[0], kHalfWidth, iv2);
  }
  // Frequency that splits the spectrum between the large and the small patch.
  float ws = 0.0f;
  // The split period is the mean of two deep-water periods: that of the shortest wave the large
  // patch resolves (two grid spacings) and that of a wave a quarter of the small patch long. For
  // len1 = 200, npts1 = 32, len2 = 20 and g = 9.81 they are 2.83 and 1.79, so ws = 2.72. With a
  // single patch ws stays 0 and is not used to choose.
  if (npts1 > 0 && npts2 > 0) {
    const float tmin1 = std::sqrt(4.0f * kPi * len1 / (static_cast<float>(npts1) * g));
    ws = kTwoPi / (0.5f * tmin1 + 0.5f * std::sqrt(kPi * len2 / (2.0f * g)));
  }

  // Evaluates one patch's square block and returns false at the first spectrum error. The phase
  // index ph advances with the inner j loop, whereas pos runs through storage with i fastest, so
  // the two must not be interchanged.
  auto block = [&](int32_t first, int32_t last, int64_t phase0, float dk, bool large) {
    int64_t ph = phase0;
    for (int32_t i = first; i <= last; ++i) {
      for (int32_t j = first; j <= last; ++j, ++ph) {
        const int64_t pos = int64_t{j - 1} * n + (i - 1);
        const float kx = kxax[i - 1], ky = kyax[j - 1];
        const float kk = std::sqrt(kx * kx + ky * ky);
        const float w = std::sqrt(g * kk * std::tanh(kk * h));
        k[pos] = kk;
        omega[pos] = w;
        theta[pos] = std::atan2(ky, kx);
        // The strict and non-strict comparisons give a frequency equal to ws to the small patch
        // alone, so its energy is not taken twice. A point outside its patch's range keeps zero
        // spectra and hence zero amplitude.
        const bool evaluate = large ? (w < ws || npts2 == 0) : (w >= ws || npts1 == 0);
        float s1 = 0.0f, s2 = 0.0f;
        int32_t st = 0;
        if (evaluate) SPECVI(s1, w, block1, g, code1, 0, lpu, st);
        if (st == 0 && evaluate && swell) SPECVI(s2, w, block2, g, code2, 0, lpu, st);
        if (st != 0) return false;
        std::complex<double> a = 0.0;
        // This keeps a zero wave number out of the Jacobian, which divides by it. The patch centre
        // still passes, because kAxisZero on both axes gives kk = 1.41e-6.
        if (!(kk < 1.0e-6f)) {
          const float jac = DISPERSION_JACOBIAN(kk, g, h);
          const float d1 = SPREADING_VALUE(n1, dir1[1], c1, dir1[0], kHalfWidth, kx, ky, iv1);
          // jac converts energy per unit of frequency and angle into energy per unit of
          // wave-number area, and dk * dk is the area of a cell. Each sea has its own random
          // phase, so the two are added as complex numbers and not as moduli.
          a = std::sqrt(2.0 * s1 * d1 * jac * dk * dk) * std::polar(1.0, double{ph1[ph]});
          if (swell) {
            const float d2 = SPREADING_VALUE(n2, dir2[1], c2, dir2[0], kHalfWidth, kx, ky, iv2);
            a += std::sqrt(2.0 * s2 * d2 * jac * dk * dk) * std::polar(1.0, double{ph2[ph]});
          }
        }
        amp[2 * pos] = static_cast<float>(a.real());
        amp[2 * pos + 1] = static_cast<float>(a.imag());
      }
    }
    return true;
  };
  // The small patch uses the last npts2 * npts2 phases. For 4 and 2 points there are 36 phases,
  // and the offset 16 + 16 = 32 leaves numbers 32 to 35.
  if (!block(1, npts1, 0, dk1, true) ||
      !block(npts1 + 1, n, int64_t{npts1} * npts1 + 2 * int64_t{npts1} * npts2, dk2, false)) {
    traced_error_exit(true, kName, swell ? 310 : 120, lpu, ierr);
    return;
  }

  // Strength and order of the grid points.
  float amax = 0.0f;
  for (int64_t p = 0; p < nn; ++p) {
    // ph1 is reused here for the moduli; its phases are gone from this point on.
    ph1[p] = std::hypot(amp[2 * p], amp[2 * p + 1]);
    amax = std::max(amax, ph1[p]);
  }
  ncount = 0;
  for (int64_t p = 0; p < nn; ++p) {
    // The comparison is strict, so icut = 1 keeps nothing, nor does a grid of zeros. With amax =
    // 0.5 and icut = 10, the points above 0.05 are kept.
    if (ph1[p] > amax / static_cast<float>(icut)) ++ncount;
  }
  for (int64_t p = 0; p < nn; ++p) order[p] = static_cast<int32_t>(p + 1);
  // In ascending order the kept points are the last ncount entries, which is where INIWAV looks
  // for them.
  INDEX_HEAP_SORT(static_cast<int32_t>(nn), ph1.data(), order);
}

namespace {

// The component arrays of NCA components (781: three blocks).
struct ComponentArray {
  // words is the number of machine words in one value and count the number of values, so an array
  // takes words * count words.
  int32_t array, words, count;
};
// One table serves both the allocation in INIWAV and the estimate in component_list_peak_words, so
// an array added here enters both.
std::array<ComponentArray, 11> component_arrays(int32_t nca) {
  const int32_t wr = GET_INSTALL_PARAM(6), wc = GET_INSTALL_PARAM(9);
  return {{{kPatchComponentAmplitudesArray, wc, nca},
           {kWindSeaLocalAmplitudesArray, wc, nca},
           {kWaveWorkAArray, wc, nca},
           {kWaveWorkBArray, wc, nca},
           {kWaveWorkCArray, wc, nca},
           {kPatchComponentFrequenciesArray, wr, nca},
           {kPatchComponentDirectionsArray, wr, 3 * nca},
           {kPatchWaveNumberXArray, wr, nca},
           {kPatchWaveNumberYArray, wr, nca},
           {kPatchWaveNumbersArray, wr, nca},
           {kPatchRelativeDirectionsArray, wr, nca}}};
}

// The grid of the patch: one complex amplitude per pair of points.
int64_t patch_grid_points(int32_t npts1, int32_t npts2) {
  // The product is formed in 64 bits, and the minimum of 1 keeps an empty patch from asking for an
  // array of no values.
  const int64_t n = int64_t{npts1} + npts2;
  return std::max<int64_t>(n * n, 1);
}

}  // namespace

int64_t component_list_peak_words(int32_t npts1, int32_t npts2) {
  // The components kept are some of the grid's points.
  const int64_t nn = patch_grid_points(npts1, npts2);
  // An array of values of several words starts on a whole value: up to one value less a word
  // lies between it and the array before.
  const int32_t wc = GET_INSTALL_PARAM(9);
  int64_t w = nn * wc + (wc - 1);
  // The table for one component is scaled by the grid points. With 48 points a side, wc = 2 and wr
  // = 1, the six complex arrays take 4609 words each and the real ones 8 * 2304, in total 46086.
  for (const ComponentArray& d : component_arrays(1)) w += nn * d.words * d.count + (d.words - 1);
  return w;
}

void INIWAV(int32_t* iwa, float* rwa, float* cwa, int32_t* ipdms, const int32_t* ikey,
            const float* constants, const int32_t* a60, const float* a61, const float* a62,
            const float* a63, const float* a64, int32_t* sim_int, float* sim_real, int32_t lpu,
            int32_t& ierr) {
  const FCStr kName("INIWAV");
  SimIntParams<int32_t> si(sim_int);
  SimRealParams<float> sr(sim_real);
  const float g = constants[0], h = constants[3];
  // The seed is a local copy and its advanced value is not stored back here, so a repeated call
  // with the same input starts from the same seed.
  int32_t seed = si[kIrndwa];
  const int32_t icut = si[kNwt1], npts1 = si[kNpts1], npts2 = si[kNpts2];
  const float len1 = sr[kPaLen1], len2 = sr[kPaLen2];
  const int32_t cond = ikey[kIirw - 1];
  // Conditions are numbered from 1 and have 14 integers each; the record may be read only after
  // the check of cond below.
  const int32_t* rec = a60 + 14 * (cond - 1);
  const int32_t n = npts1 + npts2;
  const int64_t nn = int64_t{n} * n;
  const int32_t wc = GET_INSTALL_PARAM(9);

  // An amplitude cut factor below 1 keeps nothing sensible (and 0 would divide by zero).
  if (icut < 1) {
    fio::blank(lpu);
    fio::Rec r;
    r.X(5).A("*** ERROR *** Amplitude cut factor ICUT = ").I(icut, 5).A(" must be > 1");
    fio::put(lpu, r);
    traced_error_exit(true, kName, 450, lpu, ierr);
    return;
  }
  // Positions and counts are 32-bit and the grid is indexed by 2 * p, hence the limit, which
  // allows at most 32767 points a side.
  if (cond < 1 || nn > INT32_MAX / 2) {
    traced_error_exit(true, kName, 485, lpu, ierr);
    return;
  }
  DEFAL1(iwa, kPatchGridAmplitudesArray, static_cast<int32_t>(patch_grid_points(npts1, npts2)), wc,
         ipdms[kPatchGridAmplitudesArray - 1], 485, ierr);
  if (traced_error_exit(ierr != 0, kName, 485, lpu, ierr)) return;
  float* grid = complex_array(cwa, ipdms, kPatchGridAmplitudesArray);
  std::fill(grid, grid + 2 * std::max<int64_t>(nn, 1), 0.0f);
  std::vector<int32_t> order;
  std::vector<float> omega, theta, kk, kax, kay;
  try {
    order.assign(static_cast<size_t>(nn), 0);
    omega.assign(static_cast<size_t>(nn), 0.0f);
    theta.assign(static_cast<size_t>(nn), 0.0f);
    kk.assign(static_cast<size_t>(nn), 0.0f);
    kax.assign(static_cast<size_t>(n) + 1, 0.0f);
    kay.assign(static_cast<size_t>(n) + 1, 0.0f);
  } catch (const std::bad_alloc&) {
    traced_error_exit(true, kName, 485, lpu, ierr);
    return;
  }

  // Block starts are 1-based, and a start of 0 is raised to 1 to keep the pointer inside the
  // table. The swell block is passed on by WAPIRR only if its spectrum number is positive.
  const float* p1 = a61 + (std::max(rec[kWindSeaBlockStart - 1], 1) - 1);
  const float* p2 = a63 + (std::max(rec[kSwellBlockStart - 1], 1) - 1);
  const float* d1 = a62 + 2 * (cond - 1);
  const float* d2 = a64 + 2 * (cond - 1);
  int32_t nca = 0;
  WAPIRR(rec[kWindSeaSpectrum - 1], rec[kSwellSpectrum - 1], p1, p2, d1, d2, g, h, icut, npts1,
         npts2, nca, len1, len2, seed,
         grid, omega.data(), theta.data(), kax.data(), kay.data(), kk.data(), order.data(), lpu,
         ierr);
  if (traced_error_exit(ierr != 0, kName, 500, lpu, ierr)) return;

  si[kNca] = nca;
  // Cleared before the refusal below, so a failed start leaves no characteristic period from an
  // earlier run.
  sr[kTpchar] = 0.0f;
  if (nca < 1) {
    // No component above the cut (ICUT 1, or a sea without waves): the run would fail at its
    // first step; refused here, naming the cut factor.
    fio::blank(lpu);
    fio::Rec r;
    r.X(5).A("*** ERROR *** No wave component kept with amplitude cut factor ICUT = ")
        .I(icut, 5);
    fio::put(lpu, r);
    r.clear().X(5).A("ICUT must be > 1 and the sea must have waves");
    fio::put(lpu, r);
    traced_error_exit(true, kName, 550, lpu, ierr);
    return;
  }
  int64_t strongest = 0;
  float amax = -1.0f;
  for (int64_t p = 0; p < nn; ++p) {
    const float a = std::hypot(grid[2 * p], grid[2 * p + 1]);
    if (a > amax) {
      amax = a;
      strongest = p;
    }
  }
  // The frequency is above 0 here: at least one component was kept, so the strongest point has a
  // nonzero amplitude. A frequency of 0.5 gives 2 pi / 0.705 = 8.91.
  sr[kTpchar] = kTwoPi / (omega[strongest] * 1.41f);

  for (const ComponentArray& d : component_arrays(nca)) {
    DEFAL1(iwa, d.array, d.count, d.words, ipdms[d.array - 1], d.array, ierr);
    if (traced_error_exit(ierr != 0, kName, d.array, lpu, ierr)) return;
    // The word count alone tells complex arrays from real ones, which relies on wr and wc being
    // different.
    float* first = d.words == wc ? complex_array(cwa, ipdms, d.array) : real_array(rwa, ipdms, d.array);
    std::fill(first, first + int64_t{d.count} * d.words, 0.0f);
  }
  // The pointer is taken from ipdms again after the allocations, so it follows the entry even if
  // that has changed.
  grid = complex_array(cwa, ipdms, kPatchGridAmplitudesArray);

  // The kept points (the last NCA of the order) in ascending frequency.
  std::vector<int32_t> idx;
  std::vector<float> wk;
  try {
    idx.resize(static_cast<size_t>(nca));
    wk.resize(static_cast<size_t>(nca));
  } catch (const std::bad_alloc&) {
    traced_error_exit(true, kName, 900, lpu, ierr);
    return;
  }
  for (int32_t m = 0; m < nca; ++m) {
    // wk and idx number the kept points 1 .. nca within the tail of order. After the sort, with nn
    // = 36, nca = 3 and idx[0] = 2, the lowest frequency is at order[34].
    wk[m] = omega[order[nn - nca + m] - 1];
    idx[m] = m + 1;
  }
  INDEX_HEAP_SORT(nca, wk.data(), idx.data());
  float* a770 = complex_array(cwa, ipdms, kPatchComponentAmplitudesArray);
  float* a780 = real_array(rwa, ipdms, kPatchComponentFrequenciesArray);
  PatchComponentDirections<float> a781(real_array(rwa, ipdms, kPatchComponentDirectionsArray), nca);
  float* a782 = real_array(rwa, ipdms, kPatchWaveNumberXArray);
  float* a783 = real_array(rwa, ipdms, kPatchWaveNumberYArray);
  float* a784 = real_array(rwa, ipdms, kPatchWaveNumbersArray);
  for (int32_t m = 0; m < nca; ++m) {
    const int64_t pos = order[nn - nca + idx[m] - 1];  // 1-based storage position
    // Undoes the column storage of WAPIRR: for n = 6, position 15 gives i = 3 and j = 3.
    const int32_t i = static_cast<int32_t>(pos - ((pos - 1) / n) * n);
    const int32_t j = static_cast<int32_t>((pos - 1) / n + 1);
    const bool large = i <= npts1 && j <= npts1;
    a780[m] = omega[pos - 1];
    a781.theta(m + 1) = theta[pos - 1];
    a781.cos_theta(m + 1) = std::cos(theta[pos - 1]);
    a781.sin_theta(m + 1) = std::sin(theta[pos - 1]);
    a782[m] = kax[i - 1];
    a783[m] = kay[j - 1];
    a784[m] = kk[pos - 1];
    // Large-patch components are referred to the patch centre, half a patch length away.
    const float x0 = large && npts1 > 0 ? len1 * 0.5f : 0.0f;
    // As kx and ky are whole multiples of 2 pi / len1, apart from kAxisZero, the shift is a
    // multiple of pi: it flips the sign of the amplitude where the two multiples add up to an odd
    // number.
    const double psi = -(static_cast<double>(x0) * a782[m] + static_cast<double>(x0) * a783[m]);
    const std::complex<double> a =
        std::complex<double>(grid[2 * (pos - 1)], grid[2 * (pos - 1) + 1]) * std::polar(1.0, psi);
    a770[2 * m] = static_cast<float>(a.real());
    a770[2 * m + 1] = static_cast<float>(a.imag());
  }

  WRITE_BLANK_LINES(2, lpu);
  WRITE_TEXT_LINE("Wave Component Data:", lpu);
  WRITE_TEXT_LINE("--------------------", lpu);
  WRITE_BLANK_LINES(1, lpu);
  ECHO_INT_PARAM("Number of wave components used", "NCA", nca, 0, "", lpu);
  // The components are in ascending frequency, so the last one has the lowest period and the first
  // the highest.
  ECHO_REAL_PARAM("Lowest wave period used", "T_Low", kTwoPi / a780[nca - 1], 0, "(T)", lpu);
  ECHO_REAL_PARAM("Highest wave period used", "T_High", kTwoPi / a780[0], 0, "(T)", lpu);
}

}  // namespace vork
