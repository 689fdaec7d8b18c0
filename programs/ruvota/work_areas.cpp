/*
 * Computes how much work space the run will need, from the system's records and the time step.
 * DEFWRK sizes the couplings first and passes their longest kernels to the body sizing, because a
 * body's velocity history must also reach back as far as its couplings do. It then takes the
 * common scratch area as the largest of several demands and writes the sizes to the key data.
 * wave_component_words is separate: it writes nothing and returns its size.
 */
#include "programs/ruvota/work_areas.h"

#include <algorithm>
#include <cmath>

#include "environment/spectra.h"
#include "core/trace.h"
#include "programs/ruvota/block_division.h"
#include "sysfil/dp_system.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

constexpr int32_t kRetardationIndexWords = 4;  // IELEM, JELEM, NRET, start
constexpr int32_t kCouplingKernels = 36;       // a 6 x 6 matrix per hydrodynamic coupling
// Kernel 1 has its count at word 17 and kernel 36 at word 87.
constexpr int32_t kCouplingKernelWord = 17;    // NRET of kernel e at word 17 + 2 (e - 1)
constexpr int32_t kCouplingDelayReal = 36;     // TIMDEL 36 reals after the coupling's offset

// Words of the DP-controller work by controller type 1 to 5 (PID, Kalman filter, external
// library, external controller over the link, velocity controller).
constexpr int32_t kDpWorkByType[kVelocityController] = {146, 106, 95, 59, 146};

}  // namespace

int32_t retardation_steps(int32_t n, float delay, float dt) {
  if (!(dt > 0)) return n;
  // 101 values at delay 0.2 span 20 time units: 401 samples at dt = 0.05, but only 41 at dt = 0.5.
  return static_cast<int32_t>(std::lround(static_cast<double>(n - 1) * delay / dt + 1.0));
}

CouplingRetardationSizes SIZE_COUPLING_RETARDATION(const SimulationSystem& s, float dt) {
  CouplingRetardationSizes r;
  // Sized before the early return, so that the body sizing can index it by body even without
  // couplings.
  r.rows.assign(static_cast<std::size_t>(s.nb), 0);
  const int32_t n = s.k(kNhcpl), len = s.k(kNikhcp);
  if (n <= 0 || !s.a.present(kHydroCouplingArray) || !s.a.present(kHydroCouplingReals)) return r;
  for (int32_t c = 1; c <= n; ++c) {
    const int32_t* rec = s.a.ints(kHydroCouplingArray) + int64_t{c - 1} * len;
    // The offset counts from 1, so the delay is the 37th real of the coupling's block.
    const float delay = s.a.reals(kHydroCouplingReals)[rec[kHcRealOffset - 1] - 1 + kCouplingDelayReal];
    int32_t longest = 0;
    for (int32_t e = 1; e <= kCouplingKernels; ++e) {
      const int32_t values = rec[kCouplingKernelWord + 2 * (e - 1) - 1];
      if (values <= 0) continue;
      const int32_t l = retardation_steps(values, delay, dt);
      // Kernels of 401 and 201 samples give t1 = 606 and t2 = 602.
      r.t1 += l + 2;
      r.t2 += l;
      longest = std::max(longest, l);
    }
    // Both bodies must keep enough history for the longest kernel; a body number outside 1 to nb
    // is passed over.
    for (int32_t b : {rec[kHcBodyA - 1], rec[kHcBodyB - 1]})
      if (b >= 1 && b <= s.nb) r.rows[b - 1] = std::max(r.rows[b - 1], longest);
  }
  return r;
}

BodyRetardationSizes SIZE_BODY_RETARDATION(const SimulationSystem& s, float dt,
                                           const std::vector<int32_t>& coupling_rows) {
  BodyRetardationSizes r;
  r.rows.assign(static_cast<std::size_t>(s.nb), 0);
  for (int32_t ib = 1; ib <= s.nb; ++ib) {
    const auto body = s.body(ib);
    const int32_t nret = body[kMaxRetardationValues];
    // A body without retardation values of its own keeps 0 rows, even if a coupling names it.
    if (nret <= 0 || !s.a.present(kRetf)) continue;
    const float delay = s.a.reals(kRetf)[body[kRetardationStart] - 1];
    const int32_t lb = retardation_steps(nret, delay, dt);
    int32_t kernel = lb;
    int64_t elements = 1;
    r.longest = std::max(r.longest, lb);
    for (int32_t e = 1; e <= body[kRetardationElements] && s.a.present(kKretf); ++e) {
      // The count is the third of the four words of an element's index record.
      const int32_t ne = s.a.ints(kKretf)[body[kRetardationIndexStart] - 1 +
                                           (e - 1) * kRetardationIndexWords + 2];
      const int32_t le = retardation_steps(ne, delay, dt);
      // Elements of 401 and 201 samples bring the body's sum to 1 + 402 + 202 = 605.
      elements += le + 1;
      kernel = std::max(kernel, le);
      // The stored count ne takes part too, because a time step coarser than the delay makes le
      // smaller than ne.
      r.longest = std::max({r.longest, le, ne});
    }
    const int32_t rows = std::max(kernel, coupling_rows[ib - 1]);
    r.rows[ib - 1] = rows;
    r.elements += static_cast<int32_t>(elements);
    // Six velocities per row, so 401 rows take 2406 values; summed in 64 bits for DEFWRK to test
    // against the 32-bit limit.
    r.memory += 6 * int64_t{rows};
  }
  return r;
}

void DEFWRK(const SimulationSystem& s, const ChannelTables& t, int32_t* key, int32_t lpu,
            int32_t& ierr) {
  if (ierr < 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("DEFWRK", 100, lpu, ierr);
    return;
  }
  // Key words are numbered from 1.
  auto k = [key](int32_t w) -> int32_t& { return key[w - 1]; };
  const float dt = SimRealParams<const float>(reinterpret_cast<const float*>(s.a.reals(kSimRealArray)))[kDt];
  const CouplingRetardationSizes cpl = SIZE_COUPLING_RETARDATION(s, dt);
  const BodyRetardationSizes body = SIZE_BODY_RETARDATION(s, dt, cpl.rows);
  // Tested before the first key word is written, so this failure leaves the key data as it was.
  if (body.memory > INT32_MAX || cpl.t1 > INT32_MAX) {
    ierr = -1;
    TRACE_ERROR_RETURN("DEFWRK", 200, lpu, ierr);
    return;
  }
  k(kRetardationMemoryWord) = static_cast<int32_t>(body.memory);
  k(kRetardationElementsWord) = body.elements;
  k(kLongestRetardationWord) = body.longest;
  int64_t scratch = std::max<int64_t>(1, 6 * int64_t{body.longest});
  k(kCouplingRetardationWord) = 0;
  if (s.k(kNhcpl) > 0) {
    k(kCouplingRetardationWord) = static_cast<int32_t>(cpl.t1);
    // With a longest kernel of 401 and t2 = 602, the couplings' 3010 replaces the bodies' 2406.
    if (body.longest < cpl.t2) scratch = std::max<int64_t>(scratch, 5 * cpl.t2);
  }
  int64_t largest_e = 0, h = 0, g = 0, dp = 0;
  bool drift_average = false;
  for (int32_t ib = 1; ib <= s.nb; ++ib) {
    const auto b = s.body(ib);
    largest_e = std::max<int64_t>({largest_e, b[kWindDirs], b[kLinCurrentDirs], b[kQuadCurrentDirs]});
    if (t.method.word(1, kDriftForceKind, ib) == 1) {
      drift_average = true;
      h = std::max<int64_t>(h, b[kDriftForceDirs]);
      g = std::max<int64_t>(g, b[kDriftForceFreqs]);
    }
    if (const DpRecord<const int32_t, const float> rec = s.dp(ib)) {
      const int32_t type = rec.type();
      // The range test guards the table index; other types add nothing. The work is summed over
      // the bodies, so a type 1 and a type 2 controller together take 146 + 106 = 252.
      if (type >= kPidController && type <= kVelocityController) dp += kDpWorkByType[type - 1];
    }
  }
  k(kDpControllerWorkWord) = static_cast<int32_t>(std::max<int64_t>(1, dp));
  scratch = std::max(scratch, 2 * largest_e);
  // The scratch area is sized by its largest use, not by the sum of the uses.
  int64_t x = std::max<int64_t>(30 * int64_t{s.k(kMaxthr)}, scratch);
  if (drift_average && s.irregular_record() != nullptr) {
    const int32_t nt = t.sim_int[kNt - 1];
    // With 13 directions and nt = 4096 this is 65 + 4096 + 2 = 4163; the largest frequency count
    // is added for spectrum codes below kSpectrumNumeric.
    int64_t need = 5 * h + 2 * (nt / 2) + 2;
    if (s.irregular_record()[kWindSeaSpectrum - 1] < kSpectrumNumeric) need += g;
    x = std::max(x, need);
  }
  k(kCommonScratchWord) = static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
  k(kSizeAlwaysOneWord) = 1;
  ierr = 0;
}

int64_t wave_component_words(const SimulationSystem& s, const ChannelTables& t) {
  const int32_t metwav = t.metwav();
  if (metwav <= kNoWaves) return 0;
  const WordSizes w = installed_word_sizes();
  // In irregular waves the wind sea counts at least one direction, and the swell adds its own only
  // when it has a spectrum.
  int64_t dirs = 0;
  const int32_t* irr = s.irregular_record();
  if (irr != nullptr)
    dirs = int64_t{std::max(irr[kWindSeaDirections - 1], 1)} +
           (irr[kSwellSpectrum - 1] >= 1 ? std::max(irr[kSwellDirections - 1], 1) : 0);
  else if (s.k(kIrew) > 0 && s.a.present(kIrewav))
    dirs = s.a.ints(kIrewav)[int64_t{s.k(kIrew) - 1} * kRegularWaveRecordWords +
                                kRegularComponents - 1];
  const int32_t nt = t.sim_int[kNt - 1];
  int64_t f1 = 0, f2 = 0;
  if (metwav <= kFftAndCosineWaves) {
    // An FFT over nt samples has nt/2 + 1 lines, zero frequency and Nyquist included.
    f1 = nt / 2 + 1;
    f2 = irr != nullptr && irr[kSwellSpectrum - 1] >= 1 ? nt / 2 + 1 : 0;
  } else if (metwav == kCosineWaves) {
    f1 = t.sim_int[kNwt1 - 1];
    f2 = t.sim_int[kNwt2 - 1];
  } else {
    f1 = t.sim_int[kNca - 1];
  }
  // The widest entry decides, not the sum; the loop runs one entry past the bodies.
  int64_t channels = 0;
  for (int32_t j = 1; j <= t.nb + 1; ++j)
    channels = std::max<int64_t>(channels, t.stored.count(kWaveElevationKind, j) +
                                               t.stored.count(kWaveParticleKind, j));
  if (t.count(kSlenderParticleKind) > 0) channels = std::max<int64_t>(channels, 6);
  // Three reals per direction, and one complex value per line for each direction and channel: 13
  // directions, 6 channels and 2049 lines give 39 reals and 19 x 2049 = 38931 complex values.
  return 3 * dirs * w.real + (dirs + channels) * (f1 + f2) * w.complex;
}

}  // namespace vork
