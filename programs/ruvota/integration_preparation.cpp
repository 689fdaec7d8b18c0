/*
 * Prepares a time-domain run before its first step. PREINT creates the work arrays, builds the
 * equation system and start state, resamples the retardation kernels from their tables' own steps
 * to the run's step, and fills the DP controller blocks. The arrays are reached by number through
 * ipdms, which holds 1-based starts, so they must be created before anything is stored in them,
 * and the start state must stand before the DP controllers, which take their first positions from
 * it. Failures travel back through ierr and end PREINT early. BODY_STATE_TO_BODY_AXES is a
 * separate conversion of body states that PREINT does not call.
 */
#include "programs/ruvota/integration_preparation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "dynamics/body_state.h"
#include "dynamics/mass_model.h"
#include "forces/dp_administration.h"
#include "frame/allocation.h"
#include "core/checks.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/integration.h"
#include "core/lowpass.h"
#include "core/matrix_inverse.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/ruvota/waves/time_domain_waves.h"
#include "qob/database.h"
#include "qob/workspace.h"
#include "sysfil/dp_system.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Value kinds of the created arrays.
enum Kind { kInt, kReal, kDouble, kComplex };

// Words of the retardation data the preparation reads.
constexpr int32_t kKernelRecordWords = 4;      // array 27 / 689: two index words, n (m), p (o)
constexpr int32_t kCouplingIntervalOffset = 36; // array 83: the interval after the 36 added masses
constexpr int32_t kCouplingKernels = 36;
constexpr int32_t kCouplingKernelWord = 17;     // word 17 + 2 (e - 1): n, then p
constexpr int32_t kCouplingDataWord = 15;       // the coupling's index in array 83
using response_kinds::kRetardationKind;

// One row of PREINT's creation table: array number, element kind, and length in elements rather
// than words. The length is 64-bit so that a large product reaches create's range check unwrapped.
struct Created {
  int32_t n;
  Kind kind;
  int64_t length;
};

// Installation words per element of a kind. create uses the result both to size an array and to
// turn its start into a word address.
int32_t words_of(Kind k) {
  switch (k) {
    case kInt: return GET_INSTALL_PARAM(kIntWordsParam);
    case kReal: return GET_INSTALL_PARAM(kRealWordsParam);
    case kDouble: return GET_INSTALL_PARAM(kDoubleWordsParam);
    case kComplex: return GET_INSTALL_PARAM(kComplexWordsParam);
  }
  return 1;
}

// Creates array n of `length` elements (at least 1) anew, cleared unless told otherwise; an
// array of an earlier run or item goes first.
bool create(int32_t* iw, int32_t* ipdms, int32_t n, Kind kind, int64_t length, int32_t lpu,
            int32_t& ierr, bool clear = true) {
  // A positive start marks an array that exists. It is deleted and its entry zeroed before the new
  // request, so a failure further down leaves no start pointing at released storage.
  if (ipdms[n - 1] > 0) {
    DMS_DELETE_ARRAY(iw, n, n, ierr);
    if (traced_error_exit(ierr != 0, "PREINT", n, lpu, ierr)) return false;
    ipdms[n - 1] = 0;
  }
  const int32_t nwpe = words_of(kind);
  const int64_t nel = std::max<int64_t>(length, 1);
  // The product is formed in 64 bits and refused when the word count does not fit an int32_t,
  // before the length is narrowed for DEFAL1.
  if (nel * nwpe > std::numeric_limits<int32_t>::max()) {
    ierr = -1;
    return !traced_error_exit(true, "PREINT", n, lpu, ierr);
  }
  int32_t start = 0;
  DEFAL1(iw, n, static_cast<int32_t>(nel), nwpe, start, n, ierr);
  if (traced_error_exit(ierr != 0, "PREINT", n, lpu, ierr)) return false;
  ipdms[n - 1] = start;
  if (clear) {
    // The start counts elements of the array's own kind from 1, so it is scaled by the words per
    // element: start 11 of a two-word kind lies 20 words after iw.
    int32_t* first = iw + (int64_t{start} - 1) * nwpe;
    std::fill(first, first + nel * nwpe, 0);
  }
  return true;
}

// The resampling stride: the longest input or output grid of any kernel prepared.
int32_t resampling_stride(const WorkspaceArrays& a, float dt, int32_t nresp) {
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const int32_t nb = key[kNbdy];
  // The key's own longest length is the floor, and at least 1, so the stride is positive even
  // without any table.
  int32_t s = std::max(key.data()[kLongestRetardationWord - 1], 1);
  const ChannelKindTable<const int32_t> kinds(a.ints_or_null(kChannelKindArray), nresp);
  for (int32_t b = 1; b <= nb; ++b) {
    const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], b);
    const int32_t n0 = body[kMaxRetardationValues];
    if (n0 <= 0 || !a.present(kChannelKindArray) || kinds.kind(kRetardationKind, b) != kResultChannel)
      continue;
    // The first value of a body's retardation data is its table step; the kernels follow it.
    const float dtb = a.reals(kRetf)[body[kRetardationStart] - 1];
    // Both lengths count because one stretch of the scratch must hold the input grid or the output
    // grid. A coarse table grows when resampled to a finer run step, a fine one shrinks.
    s = std::max({s, n0, resampled_length(n0, dtb, dt)});
    const int32_t* rec = a.ints(kKretf) + (body[kRetardationIndexStart] - 1);
    for (int32_t e = 0; e < body[kRetardationElements]; ++e) {
      const int32_t n = rec[kKernelRecordWords * e + 2];
      s = std::max({s, n, resampled_length(n, dtb, dt)});
    }
  }
  const int32_t nh = key[kNhcpl], lrec = key[kNikhcp];
  for (int32_t c = 0; c < nh && a.present(kHydroCouplingArray); ++c) {
    const int32_t* rec = a.ints(kHydroCouplingArray) + int64_t{lrec} * c;
    // The data word is a 1-based index to the first of the 36 added masses, so the interval is 36
    // further on: with the word at 101 it is value 137, C index 136.
    const float dtc = a.reals(kHydroCouplingReals)[rec[kCouplingDataWord - 1] + kCouplingIntervalOffset - 1];
    for (int32_t e = 0; e < kCouplingKernels; ++e) {
      const int32_t n = rec[kCouplingKernelWord - 1 + 2 * e];
      if (n > 0) s = std::max({s, n, resampled_length(n, dtc, dt)});
    }
  }
  return s;
}

// Writes the six coefficients of a low-pass section: four that carry its two states over one step,
// then two for the input. At w = 0 the set becomes 1, 0, DT, 1, 0, 0, so the input no longer
// enters.
void lowpass_set(float w, float dt, float* out) {
  const DpFilterSection s = dp_filter_section(w, dt);
  const float w2 = w * w;
  const float v[6] = {s.p, -w2 * s.r, s.r, s.q, 1 - s.p, w2 * s.r};
  std::copy(v, v + 6, out);
}
// Same section as lowpass_set with the coupling terms rescaled by kappa. For a nonzero kappa the
// product of the two cross terms stays -w^2 r^2, so kappa changes the filter's weights but not its
// poles.
void notch_set(float w, float kappa, float dt, float* out) {
  const DpFilterSection s = dp_filter_section(w, dt);
  const float w2 = w * w;
  // kappa = 0 (no wave filtering) leaves the scaled term 0, not 0/0.
  const float v[6] = {s.p, -kappa * s.r, kappa != 0.0f ? w2 * s.r / kappa : 0.0f, s.q, 1 - s.p,
                      kappa * s.r};
  std::copy(v, v + 6, out);
}

// 3 x 3 product c = a b by columns.
void mul3(const float* a, const float* b, float* c) {
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) {
      float s = 0;
      for (int32_t k = 0; k < 3; ++k) s += a[i + 3 * k] * b[k + 3 * j];
      c[i + 3 * j] = s;
    }
}

// The wave work arrays of the cosine-series methods (2, 3) and of every per-step method (> 1).
bool wave_work_arrays(int32_t* iw, int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  const WorkspaceArrays a{iw, ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const SimIntParams<const int32_t> sim(a.ints(kSimIntArray));
  const int32_t method = sim[kMetwav];
  // Methods 0 and 1 need none of these arrays, and that counts as success.
  if (method <= 1) return true;
  const int64_t nwt1 = sim[kNwt1], nwt2 = sim[kNwt2], nca = sim[kNca];
  const int32_t w = key[kIrew], v = key[kIirw];
  int64_t nr = 0, d1 = 0, d2 = 0;
  // The regular and irregular wave words of the key are 1-based record numbers, with zero for no
  // such wave; the sizes then stay 0 and the lengths below keep their value of 1.
  if (w > 0) nr = a.ints(kIrewav)[kRegularWaveRecordWords * (w - 1) + kRegularComponents - 1];
  if (v > 0) {
    const int32_t* rec = a.ints(kIirwav) + kIrregularWaveRecordWords * (v - 1);
    d1 = rec[kWindSeaDirections - 1];
    d2 = rec[kSwellDirections - 1];
  }
  const int64_t longest = std::max(nwt1, nwt2);
  int64_t l771 = 1, l772 = 1, l774 = 1;
  if (w > 0) l771 = nr * nwt1, l772 = 1, l774 = longest * nr;
  // An irregular sea replaces the regular-wave lengths. With 100 and 60 wave time values and 3 and
  // 5 directions, 771 and 772 both get 300 elements and 774 gets 100 * 5 = 500.
  if (v > 0) l771 = d1 * nwt1, l772 = d2 * nwt2, l774 = longest * std::max(d1, d2);
  // The largest channel counts of the elevation (2), kinematics (3) and kind 4 over the columns.
  const int32_t nresp = CalcIntParams<const int32_t>(a.ints(kCalcIntArray))[kNresp];
  const StoredChannelTable<const int32_t> stored(a.ints(kStoredChannelArray), nresp);
  int64_t e2 = 1, e3 = 0;
  bool kind4 = false;
  // The loop runs one column past the bodies, because the stored-channel table has channels there
  // too. The arrays are shared by the columns, so the largest count decides.
  for (int32_t b = 1; b <= key[kNbdy] + 1; ++b) {
    e2 = std::max<int64_t>(e2, stored.count(2, b));
    e3 = std::max<int64_t>(e3, stored.count(3, b));
    kind4 = kind4 || stored.count(4, b) > 0;
  }
  // A kind 4 channel needs room for six kinematics channels even where fewer, or none, are stored.
  if (kind4) e3 = std::max<int64_t>(e3, 6);
  if (method == 2 || method == 3) {
    // The drift work arrays hold the larger sea (or the regular waves), as array 774 does.
    const int64_t drift = drift_work_length(static_cast<int32_t>(nwt1), static_cast<int32_t>(nwt2),
                                            static_cast<int32_t>(nr), static_cast<int32_t>(d1),
                                            static_cast<int32_t>(d2), v > 0);
    for (const auto& [n, len] : {std::pair<int32_t, int64_t>{771, l771}, {772, l772}, {773, drift},
                                 {774, l774}, {779, drift}})
      if (!create(iw, ipdms, n, kComplex, len, lpu, ierr)) return false;
  }
  // Method 4 sizes its arrays by kNca instead of by the wave time values. The && chain stops at
  // the first failed creation, with ierr set by create. Arrays 777 and 778 are left uncleared, so
  // their contents are undefined until written.
  const bool vis = method == 4;
  return create(iw, ipdms, 777, kComplex, (vis ? nca : longest) * e2, lpu, ierr, false) &&
         create(iw, ipdms, 778, kComplex, (vis ? nca : longest) * e3, lpu, ierr, false) &&
         create(iw, ipdms, 768, kReal, e2 + 1, lpu, ierr) &&
         create(iw, ipdms, 769, kReal, std::max<int64_t>(e3, 6) + 1, lpu, ierr) &&
         create(iw, ipdms, 787, kComplex, vis ? nca : l771, lpu, ierr) &&
         create(iw, ipdms, 788, kComplex, vis ? 1 : l772, lpu, ierr);
}

}  // namespace

// Number of points at step dt that fit in the time span of n points at step dt_in. Truncation
// keeps the last point inside the table: 11 values at 0.5 s span 5 s, and a 0.75 s step gives
// int(7.67) = 7 points, ending at 4.5 s. Sizing and filling must both call this function, so that
// single-precision rounding cannot make their counts differ.
int32_t resampled_length(int32_t n, float dt_in, float dt) {
  return static_cast<int32_t>(static_cast<float>(n - 1) * dt_in / dt + 1.0f);
}

// Coefficients of a damped second-order section over one time step, from its exact decaying
// oscillation: decay rate sigma, damped frequency wd. They satisfy p q + w^2 r^2 = exp(-2 sigma
// dt). The damping ratio kDpFilterDamping must stay below 1, or wd is zero or not real and the
// divisions fail.
DpFilterSection dp_filter_section(float w, float dt) {
  // At w = 0 the section is the limit of the formulas: p = q = 1, r = DT.
  if (w == 0.0f) return {1.0f, 1.0f, dt};
  const float sigma = kDpFilterDamping * w;
  const float wd = std::sqrt(w * w - sigma * sigma);
  const float e = std::exp(-sigma * dt), c = std::cos(wd * dt), s = std::sin(wd * dt);
  return {e * (c - sigma / wd * s), e * (c + sigma / wd * s), e * s / wd};
}

// Splines a kernel of n values at step dt_in onto m points at step dt, then sets the first output
// to minus the sum of the others, so the resampled kernel sums to zero. With outputs 0.5, 0.3 and
// -0.1 after the first, the first becomes -0.7. A negative return is the spline's status, and out
// and removed are then not final.
int32_t resample_kernel(float* y, int32_t n, float dt_in, float dt, int32_t m, float* out,
                        float* grid_in, float* grid_out, float* work1, float* work2,
                        int32_t lpu, double* removed) {
  for (int32_t j = 0; j < n; ++j) grid_in[j] = static_cast<float>(j) * dt_in;
  for (int32_t j = 0; j < m; ++j) grid_out[j] = static_cast<float>(j) * dt;
  int32_t status = 0;
  if (n == 1) {
    out[0] = y[0];
  } else {
    // The table stores its first value already halved, as its trapezoid weight. The spline needs
    // the full K(0), so the input is doubled for the call and restored straight after it, also on
    // failure; callers read that value again later.
    y[0] *= 2.0f;
    float d2first = 0, d2last = 0;
    SPLIN3(n, n, grid_in, y, work1, d2first, d2last, 2, 0.0f, 0.0f, -1, m, m, grid_out, out, work2,
           lpu, status);
    y[0] *= 0.5f;
    if (status < 0) return status;
  }
  double sum = 0;
  for (int32_t j = 1; j < m; ++j) sum += out[j];
  // The spline's value at t = 0 is the doubled first value, K(0); its trapezoid weight is half.
  if (removed) *removed = static_cast<double>(dt) * (static_cast<double>(y[0]) + sum);
  out[0] = static_cast<float>(-sum);
  return 0;
}

// Largest absolute damping the table gives, found by scanning its cosine sum from zero frequency
// to pi / dt_in, the highest its step can carry. The first value enters undoubled because it
// already holds its half weight. For the values 1 and -0.5 the sum runs from 0.5 at zero frequency
// to 1.5 at the top, so the result is 1.5 dt_in.
double largest_table_damping(const float* y, int32_t n, float dt_in) {
  VORK_CHECK(n >= 1 && dt_in > 0.0f, "largest_table_damping", "n", n, "dt_in", dt_in);
  // B(w) of a table of n values varies over frequencies of pi / (n dt_in): four points to each,
  // at most 1024 (a long table's tail is small and its B(w) smooth).
  const int32_t points = std::min(4 * n, 1024);
  const double h = static_cast<double>(dt_in);
  double largest = 0;
  for (int32_t k = 0; k <= points; ++k) {
    const double w = std::numbers::pi * k / (h * points);
    double b = y[0];
    for (int32_t j = 1; j < n; ++j) b += y[j] * std::cos(w * h * j);
    largest = std::max(largest, std::fabs(b * h));
  }
  return largest;
}

namespace {

// A table whose values do not integrate to zero loses its integral, its damping at zero
// frequency, at every frequency of the run: said on the print file with the body, the element
// and the damping taken off.
void warn_of_removed_damping(int32_t b, int32_t i, int32_t j, double removed, double largest,
                             double first_weight, int32_t lpu) {
  // Written as a negated comparison so that a NaN stays silent. A table of zeros also returns
  // here, before the percentage below would divide zero by zero.
  if (!(std::fabs(removed) > kZeroIntegralShare * largest)) return;
  std::string id(8, ' ');
  int32_t status = 0;
  NS_GET_ID(b, FStr(id), 1, status);
  // A body whose name cannot be read is still identified, by its number.
  if (status < 0) id = "BODY" + std::to_string(b);
  fio::blank(lpu);
  fio::put(lpu, "     *** WARNING");
  fio::Rec r;
  r.A("     Body ").A(id, 8).A(", RETA ELEM DATA (").I(i, 1).A(",").I(j, 1)
      .A("): the values integrate to").E(static_cast<float>(removed), 11, 4).A(",");
  fio::put(lpu, r);
  r.clear().F(100.0 * std::fabs(removed) / largest, 10, 1).A(" % of the largest damping they give (")
      .E(static_cast<float>(largest), 11, 4).A("). The run makes every");
  fio::put(lpu, r);
  r.clear().A("     retardation function integrate to zero and so takes")
      .E(static_cast<float>(removed), 11, 4).A(", the damping at");
  fio::put(lpu, r);
  fio::put(lpu, "     zero frequency, off this element's damping at every frequency. The first value");
  // If the first value was given as K(0) instead of K(0)/2, half of its weight should not count.
  // With dt = 0.1, a first value of 2 and the rest summing to -1, removed is 0.1 and first_weight
  // 0.2, so the loss printed here is 0.
  r.clear().A("     counts as K(0)/2; a table whose first value is K(0) loses")
      .E(static_cast<float>(removed - 0.5 * first_weight), 11, 4).A(" of the");
  fio::put(lpu, r);
  fio::put(lpu, "     damping it was written for.");
  fio::blank(lpu);
}

// A retardation table's step TIMDEL below a thousandth of the run's step (a value in another
// unit, or a slip): its values span a sliver of one step, and the run would take no radiation
// memory from them. Refused on the print file, naming the group and its owner.
bool table_step_serves(const std::string& owner, float table_dt, int32_t values, float dt,
                       int32_t lpu) {
  // For a run step of 0.2 s the limit is 0.0002 s. A zero, negative or NaN step fails the
  // comparison as well and is refused.
  if (table_dt >= 1.0e-3f * dt) return true;
  fio::blank(lpu);
  fio::Rec r;
  fio::put(lpu, "     *** ERROR, " + owner + ": TIMDEL, the step of its retardation table,");
  fio::put(lpu, r.X(5).A("    is").E(table_dt, 11, 4).A(" s, below a thousandth of the run's time step")
                    .E(dt, 11, 4).A(" s:").str());
  fio::put(lpu, r.clear().X(5).A("    its").I(values, 6).A(" values span").E(table_dt * values, 11, 4)
                    .A(" s, and the run would take no radiation memory").str());
  fio::put(lpu, "         from them. Give TIMDEL in seconds.");
  return false;
}

}  // namespace

// Resamples each body's kernels into one packed block per body: the table step first, then the
// kernels, each followed by one spare word. Here p is the 1-based start of the body's block, o the
// 1-based position inside it, and h the start of its velocity ring. The input values must be
// writable, since resample_kernel changes and restores the first of each kernel.
void PREPARE_BODY_RETARDATION(int32_t* rings, int32_t nikbdy, int32_t* bodies, int32_t nb,
                              const int32_t* kernels_in, float* values_in, int32_t* kernels,
                              float* values, float dt, const int32_t* kinds, int32_t nresp,
                              float* scratch, int32_t stride, int32_t lpu, int32_t& ierr) {
  int32_t p = 1, h = 1;
  const ChannelKindTable<const int32_t> table(kinds, nresp);
  for (int32_t b = 1; b <= nb; ++b) {
    BodyKeyRecord<int32_t> body(bodies, nikbdy, b);
    int32_t* word = body.data();
    // Stored before the skip below, so a body without kernels also gets a valid start, namely that
    // of the next block.
    word[kResampledKernelStartWord - 1] = p;
    const int32_t n0 = body[kMaxRetardationValues];
    if (n0 <= 0 || (kinds && table.kind(kRetardationKind, b) != kResultChannel)) continue;
    const int32_t q = body[kRetardationStart];
    const float dtb = values_in[q - 1];
    std::string id(8, ' ');
    int32_t id_status = 0;
    NS_GET_ID(b, FStr(id), 1, id_status);
    if (!table_step_serves("RETA FUNC of body " + (id_status < 0 ? std::to_string(b) : std::string(FCStr(id).trimmed())),
                           dtb, n0, dt, lpu)) {
      ierr = -1;
      return;
    }
    values[p - 1] = dtb;
    const int32_t m0 = resampled_length(n0, dtb, dt);
    // The history length is only ever raised, so a longer need recorded earlier is kept.
    word[kHistoryLengthWord - 1] = std::max(word[kHistoryLengthWord - 1], m0);
    // Each body's ring entry is its start and its length in steps. A step takes six values, so a
    // ring of 50 steps moves the next start on by 300.
    rings[2 * (b - 1)] = h;
    rings[2 * (b - 1) + 1] = m0;
    h += 6 * m0;
    int32_t o = 2;
    const int32_t first = body[kRetardationIndexStart];
    for (int32_t e = 0; e < body[kRetardationElements]; ++e) {
      const int32_t* in = kernels_in + (first - 1) + kKernelRecordWords * e;
      int32_t* rec = kernels + (first - 1) + kKernelRecordWords * e;
      rec[0] = in[0];
      rec[1] = in[1];
      // The kernel position is relative to the body's block, unlike the coupling kernels in
      // INRETH, whose positions are absolute.
      rec[3] = o;
      const int32_t n = in[2];
      const int32_t m = resampled_length(n, dtb, dt);
      // Two 1-based positions add up here, the body's start q and the kernel's offset within it,
      // hence the minus 2.
      float* input = values_in + (q + in[3] - 2);
      double removed = 0;
      // The scratch is cut into six strides: one for the input grid, one for the output grid, and
      // two for each spline work area.
      ierr = resample_kernel(input, n, dtb, dt, m, values + (p + o - 2),
                             scratch, scratch + stride, scratch + 2 * stride, scratch + 4 * stride,
                             lpu, &removed);
      if (ierr < 0) return;
      // Must follow the resampling, which has restored input[0] to its stored half weight; both
      // the damping scan and the first-value weight depend on that.
      warn_of_removed_damping(b, in[0], in[1], removed, largest_table_damping(input, n, dtb),
                              static_cast<double>(dt) * input[0], lpu);
      rec[2] = m;
      o += m + 1;
    }
    // o has passed the last spare word, so the block is o - 1 long. Kernels of 50 and 40 points
    // take o from 2 to 53 to 94; the block has 93 words and the next starts 93 further on.
    p += o - 1;
  }
}

// Resamples the 36 kernels of each hydrodynamic coupling. The records are copied whole, and the
// length and position words of the copy are then rewritten to describe the resampled values; the
// other words keep their input contents.
void INRETH(int32_t nikhcp, int32_t nhcpl, const int32_t* records_in, float* reals_in,
            int32_t* records, float* values, float dt, float* scratch, int32_t stride,
            int32_t lpu, int32_t& ierr) {
  std::copy(records_in, records_in + int64_t{nikhcp} * nhcpl, records);
  // The input grid of each coupling follows the six stretches of the scratch's grids.
  float* grid_in = scratch + 5 * int64_t{stride};
  int32_t p = 1;
  for (int32_t c = 0; c < nhcpl; ++c) {
    int32_t* rec = records + int64_t{nikhcp} * c;
    const int32_t at = rec[kCouplingDataWord - 1];
    const float dtc = reals_in[at + kCouplingIntervalOffset - 1];
    int32_t longest = 0;
    for (int32_t e = 0; e < kCouplingKernels; ++e)
      longest = std::max(longest, rec[kCouplingKernelWord - 1 + 2 * e]);
    // The step is checked only when the coupling has a kernel, since without one its value is
    // never used.
    if (longest > 0 &&
        !table_step_serves("COUP RETA FUNC of coupling " + std::to_string(c + 1), dtc, longest,
                           dt, lpu)) {
      traced_error_exit(true, "INRETH", 110, lpu, ierr);
      return;
    }
    for (int32_t e = 0; e < kCouplingKernels; ++e) {
      // References into the copied record: they still hold the input length and position until the
      // resampling has succeeded, and are overwritten only after both have been used.
      int32_t& nw = rec[kCouplingKernelWord - 1 + 2 * e];
      int32_t& pw = rec[kCouplingKernelWord + 2 * e];
      const int32_t n = nw;
      if (n <= 0) continue;
      const int32_t m = resampled_length(n, dtc, dt);
      // The null last argument means that no removed damping is reported for couplings.
      const int32_t status = resample_kernel(reals_in + (pw - 1), n, dtc, dt, m, values + (p - 1),
                                             grid_in, scratch, scratch + stride,
                                             scratch + 3 * stride, lpu, nullptr);
      if (status < 0) {
        traced_error_exit(true, "INRETH", 100, lpu, ierr);
        return;
      }
      nw = m;
      pw = p;
      // Kernels are packed one after another over all couplings, with two spare words behind each:
      // 50 points at position 1 put the next kernel at 53. Empty kernels take no room.
      p += m + 2;
    }
  }
}

// Fills one controller block per body that has a DP record, with contents that depend on the
// controller type. The blocks must arrive cleared, because the thruster sums are added to what
// they hold; create leaves them so. Bodies without a record keep their block_start entry
// untouched.
void PREPARE_DP_CONTROLLERS(const int32_t* ikey, int32_t nikbdy, const int32_t* bodies,
                            int32_t nirbdy, const int32_t* status, const double* state,
                            const float* mass, const float* added_mass, const float* cog,
                            const int32_t* dp_records, const float* dp_reals, const float* sim_real,
                            int32_t nb, const float* thruster_reals, int32_t* block_start,
                            float* blocks, int32_t lpu, int32_t& ierr) {
  const KeyData<const int32_t> key(ikey);
  const float dt = sim_real[kDt - 1];
  int32_t s = 1;
  bool singular = false;
  for (int32_t b = 1; b <= nb; ++b) {
    const BodyKeyRecord<const int32_t> body(bodies, nikbdy, b);
    const DpRecord<const int32_t, const float> dp =
        dp_record(BodyGroupStatus<const int32_t>(status, nirbdy, b), body, dp_records, dp_reals);
    if (!dp) continue;
    const int32_t* kdyn = dp.ints();
    const float* rdyn = dp.reals();
    const auto dpr = [&](int32_t w) { return rdyn[w - 1]; };
    float* blk = blocks + (s - 1);
    const auto word = [&](int32_t w) -> float& { return blk[w - 1]; };
    // Thruster sums over the body's thrusters.
    const int32_t* ptr = body.data() + (key.section_d_start() - 1);
    for (int32_t t = 0; t < body[kThrusterCount]; ++t) {
      // The thruster pointer is added as it stands, without the minus one used for the other
      // starts here.
      const float* r = thruster_reals + ptr[t];
      const float x = r[0], y = r[1], alpha = r[3], thrust = r[4];
      word(kDpwThrustForce) += thrust * std::cos(alpha);
      word(kDpwThrustForce + 1) += thrust * std::sin(alpha);
      // Moment of the thrust about the origin, x Fy - y Fx. A thrust of 100 at x = -40, y = 0
      // directed at 90 degrees gives the force (0, 100) and the moment -4000.
      word(kDpwThrustForce + 2) += thrust * (x * std::sin(alpha) - y * std::cos(alpha));
    }
    if (kdyn[kDpWind - 1] == kWindFiltered) {
      float xh[3] = {}, yh[3] = {};
      LOWPASS2_COEFFS(dt, dpr(kDpWindFilter), 0, xh, yh, &word(kDpwWindNumerator),
                      &word(kDpwWindDenominator));
    }
    const double* st = state + kStateWords * (b - 1);
    const float x = static_cast<float>(st[kStateX]), y = static_cast<float>(st[kStateY]),
                psi = static_cast<float>(st[kStateYaw]);
    const int32_t type = kdyn[kDpType - 1];
    if (type == kKalmanFilter) {
      const auto kx = [&](int32_t k) -> float& { return word(kDpwKalmanState + k - 1); };
      kx(kKalmanPosition) = x, kx(kKalmanPosition + 1) = y, kx(kKalmanPosition + 2) = psi;
      if (kdyn[kDpBiasModel - 1] == 0) {
        // The current velocity that the drag turns into the initial force.
        for (int32_t i = 0; i < 2; ++i) {
          const float drag = dpr(kDpDrag + i);
          // With drag proportional to velocity squared, the start is the signed root of force over
          // drag: -400 over 100 gives -4 and hence -2. A drag of 1e-5 or less would make the
          // quotient meaningless, so the start is then 1.
          const float g = drag > 1e-5f ? dpr(kDpInitialForce + i) / drag : 1.0f;
          kx(kKalmanBias + i) = std::copysign(std::sqrt(std::fabs(g)), g);
        }
      } else {
        kx(kKalmanBias) = dpr(kDpInitialForce), kx(kKalmanBias + 1) = dpr(kDpInitialForce + 1);
      }
      kx(kKalmanBias + 2) = dpr(kDpInitialForce + 2);
      const float w = DEG_TO_RAD(360.0f) / dpr(kDpHfStartPeriod);
      kx(kKalmanWaveFrequency) = kx(kKalmanWaveFrequency + 1) = kx(kKalmanWaveFrequency + 2) = w;
      for (int32_t i = 0; i < 9; ++i) word(kDpwKalmanStiffness + i) = dpr(kDpStiffness + i);
    } else if (type != kExternalDpFunction && type != kZedpController) {
      // Horizontal mass matrix at the origin, then about the positioned point.
      const float* mb = mass + 7 * (b - 1);
      const float* g = cog + 3 * (b - 1);
      const float m = mb[0], iz = mb[6];
      float a11 = 0, a21 = 0, a22 = 0, a61 = 0, a62 = 0, a66 = 0;
      if (body[kAddedMassKind] != kNoAddedMass && added_mass) {
        // The reader's matrix by columns: element (r, c) at word 6 (c - 1) + r.
        const float* a = added_mass + (body[kAddedMassStart] - 1);
        a11 = a[0], a21 = a[1], a22 = a[7], a61 = a[5], a62 = a[11], a66 = a[35];
      }
      // The horizontal terms of the mass matrix at the origin. The centre of gravity's offset
      // couples surge and sway with yaw, and the symmetric added mass is taken from one triangle.
      const float m11 = m + a11, m22 = m + a22, m12 = a21, m13 = a61 - m * g[1],
                  m23 = a62 + m * g[0], m33 = iz + a66;
      const float xr = dpr(kDpXloc), yr = dpr(kDpYloc);
      const float p11 = m11, p22 = m22, p12 = m12;
      // Moves the matrix to the point (xr, yr); only the yaw terms change. Without added mass and
      // with the point at the centre of gravity, p13 and p23 vanish and p33 becomes iz - m (xr^2 +
      // yr^2).
      const float p13 = yr * m11 - xr * m12 + m13;
      const float p23 = yr * m12 - xr * m22 + m23;
      const float p33 = yr * yr * m11 + xr * xr * m22 - 2 * xr * yr * m12 + 2 * yr * m13 -
                        2 * xr * m23 + m33;
      const float mp[9] = {p11, p12, p13, p12, p22, p23, p13, p23, p33};
      const int32_t gains[3][2] = {{kDpPidPositionGain, kPidKp},
                                   {kDpPidVelocityGain, kPidKv},
                                   {kDpPidIntegralGain, kPidKi}};
      for (const auto& [from, to] : gains) {
        const float* gain = &rdyn[from - 1];
        // The product with the mass matrix has the given gains on its diagonal and coupling terms
        // in proportion to the masses. With p13 = 10, p33 = 100 and a yaw gain of 50, the third
        // column holds 5 in surge and 50 in yaw.
        const float d[9] = {gain[0] / p11, 0, 0, 0, gain[1] / p22, 0, 0, 0, gain[2] / p33};
        mul3(mp, d, &word(to));
      }
      // The inverse of the integral gains, and the integrator start that gives the initial
      // forces.
      float* gi = &word(kPidKi);
      float inv[9] = {};
      // A zero integral gain zeroes its whole column, and the matrix has no inverse. The nonzero
      // diagonal gains are then inverted one by one, and an axis without integral action keeps 0.
      if (gi[0] * gi[4] * gi[8] == 0.0f) {
        for (int32_t i = 0; i < 3; ++i)
          if (gi[4 * i] != 0.0f) inv[4 * i] = 1.0f / gi[4 * i];
      } else {
        int32_t st3 = 0;
        M3INV(gi, inv, lpu, st3);
        // The failure is remembered instead of returned, so the remaining bodies are still
        // prepared; ierr is set once after the loop.
        if (st3 < 0) singular = true;
      }
      for (int32_t i = 0; i < 3; ++i) {
        float v = 0;
        // The integrator starts at the inverse gain times the initial force, so with a full
        // inverse the integral term gives exactly that force at the first step.
        for (int32_t k = 0; k < 3; ++k) v += inv[i + 3 * k] * dpr(kDpInitialForce + k);
        word(kPidIntegral + i) = v;
      }
      // The wave filters notch the wave frequency f_w [Hz] and 1.5 times it.
      const float fw = dpr(kDpPidWaveFrequency);
      const float w1 = kTwoPi * fw, w15 = 1.5f * kTwoPi * fw;
      // More filter strength lowers zeta: strength 0.4 gives 0.499. kappa is twice the frequency
      // times the gap between kDpFilterDamping and zeta, so it grows with the strength and is 0 at
      // zero wave frequency.
      const float zeta = 0.699f - 0.5f * dpr(kDpPidWaveFilterStrength);
      notch_set(w1, 2 * (kDpFilterDamping * w1 - w1 * zeta), dt, &word(kPidWaveFilter1));
      notch_set(w15, 2 * (kDpFilterDamping * w15 - w15 * zeta), dt, &word(kPidWaveFilter2));
      for (int32_t i = 0; i < 3; ++i)
        lowpass_set(kTwoPi * dpr(kDpPidObserverFrequency + i), dt,
                    &word(kPidSurgeObserver + kDpFilterSetWords * i));
      // The observer filters run at the time step: a step above a fifth of a filter's period
      // leaves its velocity lagging and small, and the loop loses the damping its gains give.
      for (int32_t i = 0; i < 3; ++i) {
        const float tfilt = 1.0f / dpr(kDpPidObserverFrequency + i);
        // An observer frequency of 0.5 Hz has a period of 2 s and warns above a step of 0.4 s. A
        // frequency of zero gives an infinite period and no warning. The run continues either way.
        if (!(dt > 0.2f * tfilt)) continue;
        static constexpr const char* kNames[3] = {"TFILTX", "TFILTY", "TFILTM"};
        char text[160];
        std::snprintf(text, sizeof text,
                      " *** WARNING, DP OF BODY %3d: THE TIME STEP %.3f s IS MORE THAN A FIFTH OF "
                      "%s = %.3f s",
                      b, dt, kNames[i], tfilt);
        fio::put(lpu, text);
        fio::put(lpu, "     THE OBSERVER'S VELOCITY LAGS AND IS TOO SMALL: THE LOOP HAS LESS DAMPING "
                      "THAN ITS GAINS GIVE");
      }
      const float c = std::cos(psi), sn = std::sin(psi);
      // The position turned into the body's axes by its yaw, because the surge and sway observers
      // start from body-axis values.
      const float u = x * c + y * sn, v = y * c - x * sn;
      const float start[27] = {x, y, psi, x, 0, y, 0, psi, 0, x, y, psi, x, 0, y, 0, psi, 0,
                               u, u, 0, v, v, 0, psi, psi, 0};
      // The copy fills the 27 words from the previous measurement up to the integrator. If the
      // layout changed, it could overwrite the integrator start set above, and this check stops
      // the build instead.
      static_assert(kPidIntegral - kPidPreviousMeasurement == 27);
      std::copy(start, start + 27, &word(kPidPreviousMeasurement));
    }
    block_start[b - 1] = s;
    // The advance depends on the controller type. Types that neither branch above initialises
    // still receive a block and a start.
    s += dp_block_words(type);
  }
  if (singular) ierr = -1;
}

// Runs the whole preparation in its required order. Arrays of an earlier run are replaced, so it
// can be called again; on failure it returns at once with ierr set and the arrays created so far
// left in place.
void PREINT(int32_t* iw, int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const WorkspaceArrays a{iw, ipdms};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const SimIntParams<const int32_t> sim(a.ints(kSimIntArray));
  const CalcIntParams<const int32_t> calc(a.ints(kCalcIntArray));
  const float dt = a.reals(kSimRealArray)[kDt - 1];
  const int32_t nb = key[kNbdy];
  const int64_t n = nb;
  // Positioning elements over all bodies; each takes ten values in the slice array.
  int64_t weights = 0;
  for (int32_t b = 1; b <= nb; ++b)
    weights += BodyKeyRecord<const int32_t>(a.ints(kIkbdy), key[kNikbdy], b)[kPositioningElements];
  const auto at_least = [](int32_t v) { return std::max(v, 1); };
  // The table gives lengths only; create raises any length below 1 to one element, so a run
  // without couplings or kernels still gets its arrays. The int64_t factors widen the products
  // before they are multiplied.
  const Created table[] = {
      {kBlockBufferArray, kReal, int64_t{calc[kNstore]} * calc[kBlockSteps]},
      {661, kDouble, kStateWords * n}, {662, kReal, kMassModelWords * n}, {664, kDouble, kMatrixWords * n},
      {665, kDouble, 18 * n}, {666, kDouble, 6 * n}, {667, kDouble, 6 * n},
      {668, kInt, 2 * n}, {669, kReal, at_least(key.data()[kRetardationMemoryWord - 1])},
      {670, kReal, 2 * n}, {671, kInt, at_least(key.data()[kSizeAlwaysOneWord - 1])},
      {672, kReal, at_least(key.data()[kCommonScratchWord - 1])}, {673, kDouble, 12 * n},
      {674, kDouble, 6 * n}, {kDpBlockStartArray, kInt, n},
      {kDpBlockArray, kReal, at_least(key.data()[kDpControllerWorkWord - 1])},
      {682, kReal, at_least(key[kNixsto])}, {683, kReal, at_least(11 * key[kNcpl])},
      {684, kDouble, 12 * n}, {kPositioningSliceStartArray, kInt, n},
      {kPositioningSliceArray, kReal, 10 * weights},
      {689, kInt, at_least(key[kNikret])}, {690, kReal, at_least(key.data()[kRetardationElementsWord - 1])},
      {714, kDouble, 9 * n}, {715, kDouble, 6 * n}, {718, kDouble, 6 * n},
      {719, kInt, 10 * int64_t{key[kCouplingPointCount]}},
      {720, kReal, 20 * int64_t{key[kCouplingPointCount]}}, {721, kDouble, 12 * n},
      {722, kDouble, 9 * n}, {724, kInt, n},
      {712, kInt, at_least(key[kNikhcp] * key[kNhcpl])},
      {713, kReal, at_least(key.data()[kCouplingRetardationWord - 1])},
  };
  for (const Created& c : table) {
    if (!create(iw, ipdms, c.n, c.kind, c.length, lpu, ierr)) return;
    if (c.n == kPositioningSliceStartArray) {
      int32_t* first = a.ints(kPositioningSliceStartArray);
      int64_t sum = 0;
      for (int32_t b = 1; b <= nb; ++b) {
        // Slice starts are 1-based running sums. Bodies with 4, 0 and 6 elements start at 1, 41
        // and 41, so a body without elements shares its start with the next one.
        first[b - 1] = static_cast<int32_t>(1 + 10 * sum);
        sum += BodyKeyRecord<const int32_t>(a.ints(kIkbdy), key[kNikbdy], b)[kPositioningElements];
      }
    }
  }
  if (!wave_work_arrays(iw, ipdms, lpu, ierr)) return;
  // The equation system and the start state.
  PRPEQM(nb, a.ints(kMotmod), key[kNikbdy], a.ints(kIkbdy), key[kNirbdy], a.ints(kIrbdy),
         a.reals(kRmas), a.reals_or_first(kAmas), a.reals(kCog), a.ints_or_first(kKdhf),
         a.reals_or_first(kRdhf), a.reals_or_first(kRsml), a.reals(kPosini),
         a.reals(kMassModelArray), a.ints_or_first(kDepthIndexArray),
         a.reals_or_first(kDepthRealArray), a.doubles(kGammaArray),
         a.reals_or_first(kElementFrameArray), a.doubles(kBodyStateArray), lpu, ierr);
  if (traced_error_exit(ierr < 0, "PREINT", 300, lpu, ierr)) return;
  // A free mode without inertia makes the equation system singular (or its motion grow without
  // bound): the run is refused before its first step, with the body and the mode.
  if (!free_modes_have_inertia(iw, ipdms,
                               "the time integration cannot solve for the mode's acceleration: "
                               "the run stops before its first step;",
                               lpu)) {
    ierr = -1;
    traced_error_exit(true, "PREINT", 350, lpu, ierr);
    return;
  }
  STAPOS(nb, a.reals(kPosini), a.doubles(kBodyStateArray), a.doubles(kStatotArray),
         kLoadStaticPosition, lpu, ierr);
  if (traced_error_exit(ierr < 0, "PREINT", 400, lpu, ierr)) return;
  // The rotation matrices are rebuilt from the angles of the start state, so that the two agree
  // when the first step reads them.
  const int32_t refresh = kRefreshRotation;
  for (int32_t b = 1; b <= nb; ++b)
    UPDATE_BODY_TRANSFORMS(1, &refresh, body_state_block(a.doubles(kBodyStateArray), b),
                           body_block(a.doubles(kGammaArray), kMatrixWords, b),
                           body_block(a.doubles(kVellocArray), kVelocityWords, b));
  // Retardation: the scratch holds six grid stretches of the longest grid.
  const int32_t nresp = calc[kNresp];
  const int32_t stride = resampling_stride(a, dt, nresp);
  const int32_t scratch = DMS_INQUIRE(iw, kResamplingScratchArray, kInquireElements);
  const bool kernels = key[kNikret] > 0 || key[kNhcpl] > 0;
  // Checked before any resampling, because the kernel routines write through all six strides
  // without a check of their own: a longest grid of 2000 points needs 12000 values. Runs without
  // kernels skip the test.
  if (kernels && int64_t{scratch} < 6 * int64_t{stride}) {
    fio::Rec r;
    r.A(" *** ERROR, THE RESAMPLING SCRATCH (ARRAY 672) HOLDS").I(scratch, 10)
        .A(" VALUES, THE RETARDATION KERNELS NEED").I(6 * int64_t{stride}, 10);
    fio::put(lpu, r);
    ierr = -1;
    traced_error_exit(true, "PREINT", 500, lpu, ierr);
    return;
  }
  if (a.present(kRetf)) {
    PREPARE_BODY_RETARDATION(a.ints(kVelocityRingArray), key[kNikbdy], a.ints(kIkbdy), nb,
                             a.ints_or_first(kKretf), a.reals(kRetf), a.ints(kKernelTableArray),
                             a.reals(kKernelValueArray), dt, a.ints_or_null(kChannelKindArray),
                             nresp, a.reals(kResamplingScratchArray), stride, lpu, ierr);
    if (traced_error_exit(ierr < 0, "PREINT", 500, lpu, ierr)) return;
  } else {
    // Without retardation data each body gets start 1, so the word never holds a leftover from an
    // earlier run.
    for (int32_t b = 1; b <= nb; ++b)
      BodyKeyRecord<int32_t>(a.ints(kIkbdy), key[kNikbdy], b).data()[kResampledKernelStartWord - 1] = 1;
  }
  if (key[kNhcpl] > 0) {
    INRETH(key[kNikhcp], key[kNhcpl], a.ints(kHydroCouplingArray), a.reals(kHydroCouplingReals),
           a.ints(kCouplingKernelTableArray), a.reals(kCouplingKernelValueArray), dt,
           a.reals(kResamplingScratchArray), stride, lpu, ierr);
    if (traced_error_exit(ierr < 0, "PREINT", 550, lpu, ierr)) return;
    float* scratch_area = a.reals(kResamplingScratchArray);
    // The resampling leaves grids and spline work in this shared array, so it is set back to zero
    // over its created length. The lower bound of 0 keeps a negative length word from giving a
    // reversed range.
    std::fill(scratch_area, scratch_area + std::max(key.data()[kCommonScratchWord - 1], 0), 0.0f);
  }
  // Placed after the start state is complete, since the filters and observers start from each
  // body's x, y and yaw in it.
  PREPARE_DP_CONTROLLERS(key.data(), key[kNikbdy], a.ints(kIkbdy), key[kNirbdy], a.ints(kIrbdy),
                         a.doubles(kBodyStateArray), a.reals(kRmas), a.reals_or_null(kAmas),
                         a.reals(kCog),
                         a.ints_or_first(kKdyn), a.reals_or_first(kRdyn), a.reals(kSimRealArray),
                         nb, a.reals_or_first(kRthr), a.ints(kDpBlockStartArray),
                         a.reals(kDpBlockArray), lpu, ierr);
  traced_error_exit(ierr < 0, "PREINT", 600, lpu, ierr);
  (void)sim;
}

// Turns each body's position into the axes of its rotation matrix and, for flag 1, its angle rates
// into angular velocity. With any other flag the matrix passed in is used as it is, and the last
// three outputs of that body are left unchanged.
void BODY_STATE_TO_BODY_AXES(int32_t nb, const int32_t* flags, const double* states,
                             double* rotations, double* out) {
  for (int32_t b = 0; b < nb; ++b) {
    const double* s = states + kStateWords * b;
    double* g = rotations + 9 * b;
    double* o = out + 6 * b;
    // The matrix must be rebuilt before the products below use it; it also stays in rotations for
    // the caller.
    if (flags[b] == 1) ROT_MATRIX_FROM_ANGLES_D(s + 3, g);
    for (int32_t i = 0; i < 3; ++i) o[i] = g[3 * i] * s[0] + g[3 * i + 1] * s[1] + g[3 * i + 2] * s[2];
    if (flags[b] != 1) continue;
    const double ph = s[3], th = s[4];
    const double phd = s[9], thd = s[10], psd = s[11];
    // Angle rates are not taken about perpendicular axes, so each component mixes them. With zero
    // roll, a pitch of 30 degrees and a yaw rate of 0.1 alone, the three outputs are -0.05, 0 and
    // 0.0866; at zero roll and pitch the rates pass through unchanged.
    o[3] = phd - psd * std::sin(th);
    o[4] = thd * std::cos(ph) + psd * std::cos(th) * std::sin(ph);
    o[5] = psd * std::cos(th) * std::cos(ph) - thd * std::sin(ph);
  }
}

}  // namespace vork
