/*
 * Lays out and fills columns of depth levels at the line nodes the waves reach, with six
 * kinematics series per level. Planning reduces the FFT components to one variance per frequency
 * and from these picks each column's extent and spacing, without taking memory for the series.
 * Filling follows that layout, calls WAVEVA at each level and stores its output by time step, so a
 * grid must be planned first, with the same sea, line and nt. The run-level functions take the sea
 * from the work space, and the total need is held against free memory before the first grid is
 * filled.
 */
#include "programs/ruvota/waves/line_wave_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "core/checks.h"
#include "core/geometry.h"
#include "core/wave_number.h"
#include "frame/simulation_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/ruvota/waves/time_domain_waves.h"
#include "programs/ruvota/waves/wave_series.h"
#include "frame/spectrum_codes.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

// One FFT-grid frequency of the sea: w [rad/T], its wave number k [1/L] and the variance of the
// elevation its components carry over all directions [L**2].
struct Bin {
  double w, k, variance;
};

// The variance of the particle velocity (power 2) or acceleration (power 4) at depth z, each
// component weighted with k**kpower (4 and 8: the sums the straight line's and the cubic's error
// bounds are made of).
double kinematics_variance(const std::vector<Bin>& bins, double z, float h, int power, int kpower = 0) {
  // Components are summed as independent, variance by variance, so the result is the square of a
  // standard deviation. Limits compared with it must be squared as well.
  double s = 0.0;
  for (const Bin& b : bins) {
    double fa = 0.0, fb = 0.0;
    wave_depth_factors(b.k, static_cast<float>(z), h, fa, fb);
    double v = b.variance * std::pow(b.w, power) * (fa * fa + fb * fb);
    if (kpower > 0) v *= std::pow(b.k, kpower);
    s += v;
  }
  return s;
}

// The FFT-grid frequencies of one sea: nw components from bin ifo (bin m at m dw), nd directions.
void add_bins(std::vector<Bin>& bins, int32_t nw, int32_t nd, int32_t ifo, double w0, double dw,
              const float* amp, double scale, float g, float h, int32_t lpu) {
  // With ifo 0 the first component is bin 0, the constant term, which is no wave and is passed
  // over.
  for (int32_t i = ifo == 0 ? 2 : 1; i <= nw; ++i) {
    const double w = w0 + (i - 1) * dw;
    double v = 0.0;
    for (int32_t j = 0; j < nd; ++j) {
      // Amplitudes are pairs of floats with the direction running fastest. The 64-bit product
      // keeps the offset from overflowing on a large table.
      const float* x = amp + 2 * (static_cast<int64_t>(i - 1) * nd + j);
      // A sinusoid of amplitude A has variance A**2 / 2. The scale is squared with it: for nt =
      // 4096 it is 2/64 = 1/32, which undoes the factor 32 carried by the stored values.
      v += 0.5 * scale * scale * (static_cast<double>(x[0]) * x[0] + static_cast<double>(x[1]) * x[1]);
    }
    // Frequencies without energy are dropped, which saves their wave-number solution and leaves
    // the list empty for a sea at rest.
    if (v > 0.0) bins.push_back({w, WAVNUM(kPi, static_cast<float>(w), g, h, lpu), v});
  }
}

}  // namespace

void plan_line_wave_grid(const FftSeaComponents& sea, int32_t nt, float g, float h, double dt,
                         int32_t samples, double ramp, const DynamicLine& line,
                         DynamicLineWaveGrid& grid, int32_t& wet, int32_t lpu) {
  VORK_CHECK(nt >= 4 && h > 0.0f && dt > 0.0, "plan_line_wave_grid", "nt", nt, "h", h, "dt", dt);
  wet = 0;
  const double dw = sea.freq760[kFftStep - 1];
  // The FFT amplitudes carry sqrt(NT) / 2 times the components' own.
  const double scale = 2.0 / std::sqrt(static_cast<double>(nt));
  std::vector<Bin> bins;
  if (sea.ndir1 >= 1)
    add_bins(bins, sea.nwasp1, sea.ndir1, sea.ifo1, sea.freq760[kFftWindSeaFirst - 1], dw, sea.amp1,
             scale, g, h, lpu);
  if (sea.nwasp2 >= 1 && sea.ndir2 >= 1)
    add_bins(bins, sea.nwasp2, sea.ndir2, sea.ifo2, sea.freq760[kFftSwellFirst - 1], dw, sea.amp2,
             scale, g, h, lpu);
  double elevation = 0.0;
  for (const Bin& b : bins) elevation += b.variance;
  // Written as a negation so that a NaN variance also ends here, with the grid reset and wet at 0.
  if (!(elevation > 0.0)) {
    grid = DynamicLineWaveGrid{};
    return;
  }
  const double reach = 4.0 * std::sqrt(elevation);  // the significant height [L]
  // The velocity variance at the still water level, the reference against which a column's top is
  // judged below.
  const double surface = kinematics_variance(bins, 0.0, h, 2);

  grid = DynamicLineWaveGrid{};
  const int32_t nodes = line.nodes();
  grid.dt = dt;
  grid.period = nt;
  // At most one period is kept, so the copy in fill_line_wave_grid stays inside the nt values of
  // each series.
  grid.samples = std::clamp(samples, 1, nt);
  grid.ramp = ramp;
  grid.first.assign(static_cast<size_t>(nodes), 0);
  // A count of 0 marks a node without a column; the nodes passed over below keep it, and filling
  // then does nothing for them.
  grid.count.assign(static_cast<size_t>(nodes), 0);
  grid.top.assign(static_cast<size_t>(nodes), 0.0);
  grid.spacing.assign(static_cast<size_t>(nodes), 1.0);
  int32_t levels = 0;
  wet = 0;
  for (int32_t i = 0; i < nodes; ++i) {
    // Heights are measured from the still water level, negative downwards. A node above the water
    // is treated as at the surface, one below the bed as on it.
    const double zc = std::clamp(line.position(i)[2], -static_cast<double>(h), 0.0);
    // With h = 100, a node at -5 and a reach of 8, the column runs from 0 to -13, cut off at the
    // surface.
    const double top = std::min(0.0, zc + reach), bottom = std::max(-static_cast<double>(h), zc - reach);
    // The cut is a ratio of velocities and both sides here are variances, hence its square. The
    // top is tested because the motion is strongest there.
    if (kinematics_variance(bins, top, h, 2) <
        kDynamicLineWaveGridCut * kDynamicLineWaveGridCut * surface)
      continue;
    // The spacing that keeps the error bound within its fraction at the top: a straight line
    // between the column's ends where it does (a column deep down, where only the long waves
    // move the water), else the cubic.
    const double e2 = kDynamicLineGridDepthError * kDynamicLineGridDepthError *
                      kinematics_variance(bins, top, h, 4);
    // The straight line's error (k dz)**2 / 8, squared and summed, is dz**4 / 64 times the k**4
    // sum; setting it equal to e2 gives dz. For a single component of k = 0.1 that is sqrt(8 *
    // 0.002) / 0.1, about 1.26. The floor of 1.0e-300 prevents a division by zero.
    const double straight = std::pow(64.0 * e2 / std::max(kinematics_variance(bins, top, h, 4, 4), 1.0e-300), 0.25);
    const double bound = 9.0 / 384.0;
    // The same for the cubic, whose squared error grows with dz**8, hence the eighth root. The
    // single component of k = 0.1 gives about 5.4.
    const double dz = std::pow(e2 / (bound * bound * std::max(kinematics_variance(bins, top, h, 4, 8), 1.0e-300)),
                               0.125);
    // A column of 13 with dz = 5.4 needs ceil(2.41) + 1 = 4 levels, also the fewest a cubic can
    // use. At the cap of 400 the spacing becomes wider than dz.
    const int32_t m = top - bottom <= straight
                          ? 2
                          : std::clamp(static_cast<int32_t>(std::ceil((top - bottom) / dz)) + 1, 4, 400);
    // The offset is counted in levels, not floats; columns lie one after another without gaps.
    grid.first[static_cast<size_t>(i)] = levels;
    grid.count[static_cast<size_t>(i)] = m;
    grid.top[static_cast<size_t>(i)] = top;
    // m levels enclose m - 1 intervals, so the last level falls on the bottom. m is at least 2, so
    // the divisor is never zero.
    grid.spacing[static_cast<size_t>(i)] = (top - bottom) / (m - 1);
    levels += m;
    ++wet;
  }
}

double line_wave_grid_bytes(const DynamicLineWaveGrid& grid) {
  double levels = 0.0;
  // Summed as a double, since the product with samples can exceed 32 bits: 100 levels of 10000
  // samples take 24 MB.
  for (const int32_t m : grid.count) levels += m;
  return levels * static_cast<double>(grid.samples) * 6.0 * sizeof(float);
}

bool fill_line_wave_grid(const FftSeaComponents& sea, int32_t nt, float g, float h,
                         const DynamicLine& line, DynamicLineWaveGrid& grid, int32_t lpu,
                         std::string& why) {
  // An unbuilt grid is a valid outcome of planning and counts as success.
  if (!grid.built()) return true;
  // The transform of nt real values has nt / 2 + 1 complex terms. Each channel gets room for 2 nf
  // floats, 4098 for nt = 4096, slightly more than the series itself.
  const int32_t nf = nt / 2 + 1;
  const int32_t nodes = line.nodes();
  const double words = line_wave_grid_bytes(grid) / sizeof(float);
  try {
    grid.values.assign(static_cast<size_t>(words), 0.0f);
  } catch (const std::bad_alloc&) {
    char mb[32];
    std::snprintf(mb, sizeof mb, "%.0f", 4.0e-6 * words);
    why = std::string("no memory for its grid of the waves' kinematics (") + mb +
          " MB: fewer steps, nodes or a shallower sea make it smaller)";
    // The planned layout is dropped too, as built() already holds after planning and would present
    // columns without values.
    grid = DynamicLineWaveGrid{};
    return false;
  }
  // The order of the codes is the order of the channels in series and so of the six values stored
  // per sample.
  static constexpr int32_t kCodes[6] = {10001, 10002, 10003, 10004, 10005, 10006};
  std::vector<float> series(static_cast<size_t>(6) * 2 * static_cast<size_t>(nf));
  WaveChannelRequest req;
  req.nchva = 6;
  req.motion_codes = kCodes;
  // One buffer serves all levels; each call's result must be copied out before the next call.
  req.motion_out = series.data();
  for (int32_t i = 0; i < nodes; ++i) {
    const double* r = line.position(i);
    for (int32_t l = 0; l < grid.count[static_cast<size_t>(i)]; ++l) {
      // Levels run downwards from the top. Rounding can put the last one just below the bed, so
      // the depth passed on is limited to -h.
      const double z = grid.top[static_cast<size_t>(i)] - l * grid.spacing[static_cast<size_t>(i)];
      int32_t ierr = 0;
      WAVEVA(nt, g, h, static_cast<float>(r[0]), static_cast<float>(r[1]),
             static_cast<float>(std::max(z, -static_cast<double>(h))), nf, sea, req, lpu, ierr);
      if (ierr < 0) {
        why = "the waves' kinematics by FFT were not made at its node " + std::to_string(i + 1);
        return false;
      }
      float* level = grid.values.data() + static_cast<size_t>(grid.first[static_cast<size_t>(i)] + l) *
                                              static_cast<size_t>(grid.samples) * 6;
      // Turns channel-by-channel series into six adjacent values per step, so that a reader finds
      // one step's kinematics together. With nt = 4096, channel 2 at step 10 moves from
      // series[8206] to level[62].
      for (int32_t s = 0; s < grid.samples; ++s)
        for (int32_t c = 0; c < 6; ++c)
          level[6 * static_cast<size_t>(s) + c] = series[static_cast<size_t>(c) * 2 * nf + s];
    }
  }
  return true;
}

bool build_line_wave_grid(const FftSeaComponents& sea, int32_t nt, float g, float h, double dt,
                          int32_t samples, double ramp, const DynamicLine& line,
                          DynamicLineWaveGrid& grid, int32_t& wet, int32_t lpu, std::string& why) {
  plan_line_wave_grid(sea, nt, g, h, dt, samples, ramp, line, grid, wet, lpu);
  return fill_line_wave_grid(sea, nt, g, h, line, grid, lpu, why);
}

namespace {

// The run's FFT-grid components in the work space `a` (arrays 760 to 764), with NT, g and the
// depth. False for a run whose sea they do not make.
bool run_sea_components(const WorkspaceArrays& a, FftSeaComponents& sea, int32_t& nt, float& g,
                        float& h) {
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const float* constants = a.reals(kConstantArray);
  g = constants[0], h = constants[3];
  const int32_t* sim = a.ints(kSimIntArray);
  nt = sim[kNt - 1];
  if (nt < 4 || !(h > 0.0f) || !a.present(kFftFrequencyArray) || !a.present(kWindSeaFftArray))
    return false;
  // The components as the pregeneration made them (a regular condition before an irregular).
  sea = FftSeaComponents{};
  sea.ifo1 = sim[kIfo1 - 1];
  sea.nwasp1 = sim[kNwasp1 - 1];
  if (key[kIrew] >= 1) {
    // Condition numbers count from 1 and records lie end to end, so condition 1 starts at the
    // array's first word.
    const int32_t* rec = a.ints(kIrewav) + kRegularWaveRecordWords * (key[kIrew] - 1);
    sea.ndir1 = rec[kRegularDirections - 1];
  } else if (key[kIirw] >= 1) {
    const int32_t* rec = a.ints(kIirwav) + kIrregularWaveRecordWords * (key[kIirw] - 1);
    sea.ndir1 = rec[kWindSeaDirections - 1];
    // The swell's counts are set only if the wind sea code lies below kSpectrumNumeric, a swell
    // spectrum is given and its amplitudes are present.
    if (rec[kWindSeaSpectrum - 1] < kSpectrumNumeric && rec[kSwellSpectrum - 1] >= 1 &&
        a.present(kSwellFftArray)) {
      sea.ifo2 = sim[kIfo2 - 1];
      sea.nwasp2 = sim[kNwasp2 - 1];
      sea.ndir2 = rec[kSwellDirections - 1];
    }
  } else {
    return false;
  }
  sea.dirs1 = a.reals(kWindSeaDirArray);
  sea.dirs2 = a.reals_or_first(kSwellDirArray);
  sea.amp1 = a.reals(kWindSeaFftArray);
  sea.amp2 = a.reals_or_first(kSwellFftArray);
  sea.freq760 = a.reals(kFftFrequencyArray);
  return true;
}

// The memory the machine can still give [bytes] (the kernel's estimate of what it can hand out
// without swapping), or a negative number where it does not say.
double available_memory() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return -1.0;
  char line[256];
  double kb = -1.0;
  // Only the line with this label yields a converted number, which ends the search; otherwise kb
  // stays negative.
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::sscanf(line, "MemAvailable: %lf kB", &kb) == 1) break;
  std::fclose(f);
  return kb >= 0.0 ? 1024.0 * kb : -1.0;
}

}  // namespace

void plan_dynamic_line_wave_grid(const WorkspaceArrays& a, const DynamicLine& line,
                                 DynamicLineWaveGrid& grid, int32_t lpu) {
  grid = DynamicLineWaveGrid{};
  FftSeaComponents sea;
  int32_t nt = 0;
  float g = 0.0f, h = 0.0f;
  if (!run_sea_components(a, sea, nt, g, h)) return;
  const float* simr = a.reals(kSimRealArray);
  const int32_t* calc = a.ints(kCalcIntArray);
  const double dt = simr[kDt - 1];
  // A run with ISTOP = 1000 and nt = 4096 keeps 1003 samples; a run longer than the period keeps
  // nt.
  const int32_t samples = std::min(nt, std::max(calc[kIstop - 1], 1) + 3);
  const double ramp = static_cast<double>(calc[kNtcl - 1]) * dt;
  int32_t wet = 0;
  plan_line_wave_grid(sea, nt, g, h, dt, samples, ramp, line, grid, wet, lpu);
  if (!grid.built()) return;
  int32_t levels = 0;
  for (const int32_t m : grid.count) levels += m;
  fio::Rec rec;
  rec.A("     WAVES BY FFT AT ITS NODES:").I(wet, 5).A(" NODES IN THE WAVES,").I(levels, 6)
      .A(" DEPTH LEVELS OF").I(grid.samples, 7).A(" STEPS,")
      .F(static_cast<float>(1.0e-6 * line_wave_grid_bytes(grid)), 9, 1).A(" MB");
  fio::put(lpu, rec);
}

bool line_wave_grids_fit(double bytes, double available, std::string& why) {
  // The negated test lets a NaN pass as unknown too. A need exactly equal to the free memory fits.
  if (!(available >= 0.0) || bytes <= available) return true;
  char text[160];
  std::snprintf(text, sizeof text,
                "the dynamic lines' grids of the waves' kinematics need %.1f MB in all, more than "
                "the %.1f MB of memory free",
                1.0e-6 * bytes, 1.0e-6 * available);
  why = std::string(text) + " (fewer steps or nodes, or a shallower sea, make them smaller)";
  return false;
}

bool fill_dynamic_line_wave_grids(const WorkspaceArrays& a, const std::vector<LineWaveGridOf>& grids,
                                  int32_t lpu, std::string& why) {
  double bytes = 0.0;
  int32_t built = 0;
  // The needs are added up first because each grid alone might fit while all of them together do
  // not.
  for (const LineWaveGridOf& l : grids)
    if (l.grid->built()) {
      bytes += line_wave_grid_bytes(*l.grid);
      ++built;
    }
  if (built == 0) return true;
  fio::Rec rec;
  rec.A(" WAVES BY FFT AT THE DYNAMIC LINES' NODES:").I(built, 5).A(" GRIDS,")
      .F(static_cast<float>(1.0e-6 * bytes), 10, 1).A(" MB IN ALL");
  // Printed ahead of the memory test, so the total is on the print unit even when the set is
  // refused.
  fio::put(lpu, rec);
  if (!line_wave_grids_fit(bytes, available_memory(), why)) return false;
  FftSeaComponents sea;
  int32_t nt = 0;
  float g = 0.0f, h = 0.0f;
  if (!run_sea_components(a, sea, nt, g, h)) return true;
  for (const LineWaveGridOf& l : grids)
    if (!fill_line_wave_grid(sea, nt, g, h, *l.line, *l.grid, lpu, why)) return false;
  return true;
}

}  // namespace vork
