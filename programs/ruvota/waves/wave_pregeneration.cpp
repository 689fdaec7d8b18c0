/*
 * Turns the sea of a time-domain run into wave component sets kept in the workspace and then, for
 * the FFT wave methods, into stored time series of wave motion and wave force. PREWAV builds a
 * WavePregeneration and calls run, which goes from set_up to components and on to the passes, each
 * pass taking scratch, calling a generator and handing the series to store. The passes share the
 * status, the body in work and the generated sea, and the drift passes use the peak periods that
 * the elevation pass leaves, so their order matters. wave_pregeneration_peak_words builds the same
 * object but just adds up sizes. The size functions near the end of the class therefore have to
 * follow the allocations of the steps.
 */
#include "programs/ruvota/waves/wave_pregeneration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "environment/wave_drift.h"
#include "forces/drift_forces.h"
#include "frame/allocation.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "core/wave_number.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/spectrum_codes.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/ruvota/waves/imported_series.h"
#include "programs/ruvota/waves/pregeneration_helpers.h"
#include "programs/ruvota/waves/pregeneration_scratch.h"
#include "programs/ruvota/waves/wave_components.h"
#include "programs/ruvota/waves/wave_force_series.h"
#include "programs/ruvota/waves/wave_qtf_series.h"
#include "programs/ruvota/waves/wave_series.h"
#include "qob/database.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Response kinds of the channel tables that the passes pregenerate.
using response_kinds::kWaveElevationKind;
using response_kinds::kWaveParticleKind;
using response_kinds::kSlenderParticleKind;
using response_kinds::kDiffractedWaveKind;
using response_kinds::kFirstOrderForceKind;
using response_kinds::kDriftForceKind;
using response_kinds::kQtfForceKind;
using response_kinds::kDriftDampingKind;
using response_kinds::kFirstOrderMotionKind;

// Arrays of the cosine-series wave numbers (the sea component set is in
// frame/simulation_records.h).
enum WaveArray : int32_t {
  // In a regular run array 790 gets a wave number and array 792 a frequency per component, while
  // 791 is a one-word placeholder. In an irregular run 790 and 791 follow the cosine components of
  // wind sea and swell, and 792 shrinks to one zero word.
  kWindSeaWaveNumberArray = 790,
  kSwellWaveNumberArray = 791,
  kRegularFrequencyArray = 792,
};

// Array 677: 18 reals per body, the mean drift, its heading derivative and the heading steps.
constexpr int32_t kDriftRecordReals = 18;
// Side of the square matrix that the QTF work carries as w.m. At two reals per element the
// resampled matrix takes 2 * 200 * 200 = 80000 words, whatever the size of the body's own table.
constexpr int32_t kQtfMatrixSide = 200;
// The persistent frequency arrays 760 and 767.
constexpr int32_t kFftFrequencyWords = 5;
constexpr int32_t kCosineFrequencyWords = 6;

// Used on counts that size an array and on 1-based start positions. A start of 0 becomes 1, so
// that the usual `start - 1` gives offset 0 instead of a pointer one word before the array.
int32_t at_least_1(int32_t v) { return v < 1 ? 1 : v; }

// One object serves one run or one size estimate. The sea members are empty until read_sea has
// filled them, so both entry points reach it before they use anything else. Pointer members look
// into the workspace and own nothing.
class WavePregeneration {
 public:
  // The integer and real parameter views are resolved here, so those arrays must already be in the
  // workspace. They are taken from a_, which is declared before them because members are
  // initialised in declaration order. The caller's ierr is held by reference and carries the
  // outcome.
  WavePregeneration(int32_t* iwa, int32_t* ipdms, int32_t* key, int32_t ifile, int32_t iresu,
                    int32_t term, int32_t lpu, int32_t& ierr)
      : ws_(iwa), ipdms_(ipdms), a_{iwa, ipdms}, key_(key), ifile_(ifile), iresu_(iresu),
        term_(term), lpu_(lpu), ierr_(ierr), ikey_(a_.ints(kKeyArray)),
        sip_(a_.ints(kSimIntArray)), cip_(a_.ints(kCalcIntArray)), rsim_(a_.reals(kSimRealArray)) {
    FStr(body_name_).fill(' ');
  }

  // The most words the pregeneration holds at once above the first free word at its start: the
  // component sets kept for the run and the largest scratch of a step. Each size is the one the
  // step allocates; where a size is known only after the components are drawn (the spectrum's
  // number of components), the FFT grid's NT / 2 + 1 frequencies bound it.
  int64_t peak_words() {
    read_sea();
    const SeaComponentSizes z = component_sizes();
    // The two frequency arrays make 5 + 6 = 11 words. The six component sets pass through words(),
    // because persistent also raises an empty array to one word.
    int64_t kept = kFftFrequencyWords + kCosineFrequencyWords;
    for (const int32_t w : {z.w761, z.w762, z.w763, z.w764, z.w765, z.w766}) kept += words(w);
    // Scratch of different steps is not held together, so the largest step counts and not the sum.
    // The component scratch belongs to components(), which has returned before the first pass
    // starts.
    int64_t step = component_scratch_words();
    if (metwav_ == kFftWaves || metwav_ == kFftAndCosineWaves)
      step = std::max(step, pass_scratch_words());
    // The wave-number arrays are kept for the run, yet they compete with the scratch here because
    // cosine_wave_numbers allocates them after the last pass. Moving that call ahead of the passes
    // would make this estimate too small.
    if (metwav_ == kFftAndCosineWaves || metwav_ == kCosineWaves)
      step = std::max(step, wave_number_words());
    return kept + step;
  }

  // Each stage reports failure by returning false with a negative ierr_, and nothing after it
  // runs. A pure FFT run ends with the passes, a pure cosine run goes straight from the components
  // to their wave numbers, and the combined method does both.
  void run() {
    ierr_ = 0;
    if (!set_up()) return;
    if (!components()) return;
    // Not in a batch run (the time-domain program runs unattended from its defaults file).
    if (irregular_ && !BatchModeFlag() && !BatchFromDefaults()) check_transfer_functions();
    // The short-circuit chain fixes the order. The elevation pass comes first because
    // peak_periods, called from it, sets tp1_ and tp2_, which the drift warnings, the mean drift
    // and the drift damping take as input.
    if (metwav_ == kFftWaves || metwav_ == kFftAndCosineWaves) {
      if (!elevation_pass() || !distributed_element_pass() || !diffracted_wave_pass() ||
          !first_order_pass(kFirstOrderForceKind) || !first_order_pass(kFirstOrderMotionKind) ||
          !drift_force_pass() || !drift_table_warning_pass() || !mean_drift_pass() || !qtf_force_pass() || !drift_damping_pass())
        return;
    }
    if (metwav_ == kFftAndCosineWaves || metwav_ == kCosineWaves) cosine_wave_numbers();
  }

 private:
  // ---- Failure -----------------------------------------------------------------------------

  // A negative status ends the routine with the trace, the label and the body in work.
  bool failed(int32_t label) {
    // Zero and positive statuses count as success, so only a negative one stops the caller. The
    // typical use is `if (failed(label)) return false` right after a call, and the label is what
    // tells the steps apart in the trace.
    if (ierr_ >= 0) return false;
    ierr_ = -1;
    TRACE_ERROR_RETURN("PREWAV", label, lpu_, ierr_);
    // With body_ at 0, as in the set-up and at the origin, the name stays the blanks written by
    // the constructor. This is why each pass puts body_ back to 0 when its loop ends.
    if (body_ >= 1) {
      int32_t st = 0;
      FStr(body_name_).fill(' ');
      NS_GET_ID(body_, body_name_, 1, st);
    }
    fio::put(lpu_, "     ***** Body : " + std::string(FCStr(body_name_).view()));
    return true;
  }

  // ---- A. Set-up ----------------------------------------------------------------------------

  float* persistent(int32_t n, int64_t words) {
    // Returns a zeroed array that stays for the run, or nullptr after the failure has been traced
    // with the array number as label. Callers therefore just test the pointer and leave.
    int32_t start = 0;
    ierr_ = 0;
    DEFAL1(ws_, n, static_cast<int32_t>(std::max<int64_t>(words, 1)), 1, start, n, ierr_);
    // A start below 1 is unusable even if the status is not negative. failed ignores such a
    // status, so it is set to -1 first; otherwise the null return would leave no trace.
    if (ierr_ != 0 || start < 1) {
      if (ierr_ >= 0) ierr_ = -1;
      failed(n);
      return nullptr;
    }
    // The pointer table is indexed from 0 while array numbers count from 1, so array 790 is
    // entered at index 789. The start itself is a 1-based word position.
    ipdms_[n - 1] = start;
    note_initialisation_use(ws_);
    // Clearing at least one word matches the size that was requested, so an array asked for with 0
    // words still reads as zero.
    float* p = &rw(ws_, start);
    std::memset(p, 0, sizeof(float) * static_cast<std::size_t>(std::max<int64_t>(words, 1)));
    return p;
  }

  // What the run's sea is, read from the model and the simulation parameters without changing
  // either, so that the sizing of item 2 and the pregeneration of item 3 see the same sea.
  void read_sea() {
    // Gravity and depth are words 1 and 4 of the constants array. Word 2 of the same array is read
    // later, by qtf_series, as the rho of the ringing columns.
    const float* a12 = a_.reals(kConstantArray);
    g_ = a12[0];
    depth_ = a12[3];
    nb_ = ikey_[kNbdy];
    nt_ = sip_[kNt];
    // The number of frequencies of a real FFT over nt_ samples, both ends included: 1024 samples
    // give 513. It also bounds the number of components before they are drawn.
    nf_ = nt_ / 2 + 1;
    metwav_ = sip_[kMetwav];
    nresp_ = cip_[kNresp];
    // A selected regular condition wins over an irregular one, and with neither selected both
    // flags stay false. The selectors count from 1, so selector 3 steps over two records.
    if (ikey_[kIrew] >= 1) {
      regular_ = true;
      reg_record_ = a_.ints(kIrewav) + (ikey_[kIrew] - 1) * kRegularWaveRecordWords;
      nregwa_ = reg_record_[kRegularComponents - 1];
      // The condition's values are blocks of nregwa_ reals that components hands on one after the
      // other. The second block holds the periods, which is why later code reads
      // `reg_values_[nregwa_ + i]`.
      reg_values_ = a_.reals(kRrewav) + (at_least_1(reg_record_[kRegularBlockStart - 1]) - 1);
    } else if (ikey_[kIirw] >= 1) {
      irregular_ = true;
      irrec_ = a_.ints(kIirwav) + (ikey_[kIirw] - 1) * kIrregularWaveRecordWords;
      iwasp1_ = irrec_[kWindSeaSpectrum - 1];
      iwasp2_ = irrec_[kSwellSpectrum - 1];
      wind_params_ = a_.reals(kWavsp1) + (at_least_1(irrec_[kWindSeaBlockStart - 1]) - 1);
      swell_params_ = a_.reals_or_first(kWavsp2) + (at_least_1(irrec_[kSwellBlockStart - 1]) - 1);
      wind_dirs_ = a_.reals_or_first(kWadrp1) + 2 * (ikey_[kIirw] - 1);
      swell_dirs_ = a_.reals_or_first(kWadrp2) + 2 * (ikey_[kIirw] - 1);
      ndir1_ = irrec_[kWindSeaDirections - 1];
      ndir2_ = irrec_[kSwellDirections - 1];
      // A numerical wind-sea spectrum excludes swell even when a swell code is present. This flag,
      // not the code, decides throughout the passes and the size functions whether a second sea is
      // handled.
      swell_ = iwasp1_ < kSpectrumNumeric && iwasp2_ >= 1;
      if (iwasp1_ >= kSpectrumNumeric) {
        // The numerical spectrum's values begin with its frequencies, so the first and the last of
        // them give its range: with 25 frequencies, values [0] and [24]. The count must be at
        // least 1. The range is passed on by check_transfer_functions.
        numeric_lo_ = wind_params_[0];
        numeric_hi_ = wind_params_[irrec_[kNumericFrequencies - 1] - 1];
      }
    }
  }

  // The frequency counts NWT1 and NWT2 of the component sets as the set-up makes them.
  int32_t nwt1() const {
    // Computed without writing to the parameters, so the size estimate gets the count that set_up
    // stores later. A regular cosine run has one frequency per component, the combined method
    // takes the whole FFT grid, and otherwise the given parameter holds.
    if (metwav_ == kCosineWaves && regular_) return nregwa_;
    return metwav_ == kFftAndCosineWaves ? nf_ : sip_[kNwt1];
  }
  int32_t nwt2() const {
    // In the combined method swell codes 1 to 99 get the full FFT grid and other codes none: code
    // 5 with nt_ = 1024 gives 513, code 100 gives 0.
    if (metwav_ == kFftAndCosineWaves) return iwasp2_ >= 1 && iwasp2_ <= 99 ? nf_ : 0;
    return sip_[kNwt2];
  }

  // The component set; a numerical spectrum is sized for its table (also under method 3).
  SeaComponentSizes component_sizes() const {
    SeaComponentSizes z{};
    if (regular_) {
      const int64_t n6 = nwt1();
      // Three words per component, since a direction table holds the directions, then their sines,
      // then their cosines. Three regular waves need 9 words.
      z.w761 = 3 * nregwa_;
      z.w762 = 1;
      // Complex amplitudes take two reals per component and frequency. Three regular waves on the
      // FFT grid of 1024 samples need 2 * 3 * 513 = 3078 words, but under the cosine method, where
      // nwt1 is also 3, just 2 * 3 * 3 = 18. The product is formed in 64 bits before it is
      // narrowed.
      z.w763 = static_cast<int32_t>(2 * int64_t{nregwa_} * (metwav_ == kCosineWaves ? n6 : nf_));
      z.w764 = 2;
      z.w765 = static_cast<int32_t>(2 * int64_t{nregwa_} * std::max<int64_t>(n6, 1));
      z.w766 = 2;
    } else if (irregular_) {
      z = sea_component_sizes(irrec_, metwav_, nt_, nwt1(), nwt2());
    } else {
      // Without a sea the six arrays still get a word or two, so that set_ holds usable pointers.
      z = {1, 1, 2, 2, 2, 2};
    }
    return z;
  }

  // Allocates what outlives the pregeneration. read_sea has to come first because the sizes depend
  // on it, and a failing persistent has already reported itself, so a plain false is enough here.
  bool set_up() {
    read_sea();
    if (!(f760_ = persistent(kFftFrequencyArray, kFftFrequencyWords))) return false;
    if (!(f767_ = persistent(kCosineFrequencyArray, kCosineFrequencyWords))) return false;
    // The counts are written back because the generators receive the parameter array itself. They
    // must find there the same NWT1 and NWT2 that the component arrays are sized with.
    if (metwav_ == kCosineWaves && regular_) sip_[kNwt1] = nwt1();
    if (metwav_ == kFftAndCosineWaves) {
      sip_[kNwt1] = nwt1();
      sip_[kNwt2] = nwt2();
    }
    const SeaComponentSizes z = component_sizes();
    // Kept because wind_sea and swell_sea copy the whole component arrays and need their exact
    // lengths.
    sizes_ = z;
    set_.freq760 = f760_;
    set_.cosfreq767 = f767_;
    if (!(set_.dirs761 = persistent(kWindSeaDirArray, z.w761))) return false;
    if (!(set_.dirs762 = persistent(kSwellDirArray, z.w762))) return false;
    if (!(set_.fft763 = persistent(kWindSeaFftArray, z.w763))) return false;
    if (!(set_.fft764 = persistent(kSwellFftArray, z.w764))) return false;
    if (!(set_.cos765 = persistent(kWindSeaCosineArray, z.w765))) return false;
    if (!(set_.cos766 = persistent(kSwellCosineArray, z.w766))) return false;
    return true;
  }

  // ---- B. Component generation and the characteristic period ---------------------------------

  bool components() {
    ScratchArrays scratch(ws_);
    if (regular_) {
      // A regular condition needs one integer of scratch per component. WAVFCH gets the four value
      // blocks and returns the number of directions.
      int32_t* iscr = scratch.ints(781, nregwa_, ierr_);
      if (failed(781)) return false;
      int32_t nd = 0;
      const float* v = reg_values_;
      WAVFCH(nregwa_, v, v + nregwa_, v + 2 * nregwa_, v + 3 * nregwa_, iscr, sip_.data(), rsim_,
             nd, set_, lpu_, ierr_);
      if (failed(100)) return false;
      ndir1_ = nd;
      // The direction count goes back into the model's record as well as into ndir1_, so readers
      // of the record see the count that was generated.
      reg_record_[kRegularDirections - 1] = nd;
      // The period of the strongest component, the first of equals.
      int32_t k = 0;
      // The strict comparison keeps the first of equal values. First-block values 1.0, 2.5, 2.5
      // leave k at 1, and the period is then element 3 + 1 = 4 of the value block.
      for (int32_t i = 1; i < nregwa_; ++i)
        if (v[i] > v[k]) k = i;
      if (nregwa_ >= 1) rsim_[kTpchar - 1] = v[nregwa_ + k];
      return true;
    }
    if (!irregular_) return true;
    const ComponentScratchSizes n = component_scratch_sizes();
    SeaComponentScratch scr;
    if (!(scr.s781 = scratch.reals(781, n.s781, ierr_)) && failed(781)) return false;
    if (!(scr.s782 = scratch.reals(782, n.s782, ierr_)) && failed(782)) return false;
    // An imported series is tried only for a single wind-sea direction under the pure FFT method.
    // `use` comes back as 1 when IMPWAV has filled the FFT components, and the spectrum generation
    // below is then skipped altogether.
    if (ndir1_ == 1 && metwav_ == kFftWaves) {
      int32_t use = 0, count = sip_[kNtmax];
      int32_t nwasp1 = sip_[kNwasp1], ifo1 = sip_[kIfo1];
      IMPWAV(g_, depth_, wind_dirs_, irrec_, use, set_.fft763, nt_, rsim_[kDt - 1], nwasp1, ifo1,
             f760_, count, lpu_, ierr_);
      if (failed(150)) return false;
      if (use == 1) {
        // The import decides the component count and the first bin, so these replace the
        // parameters that the later passes read. The frequency step is likewise taken over from
        // array 760.
        sip_[kNwasp1] = nwasp1;
        sip_[kIfo1] = ifo1;
        sip_[kNf] = nf_;
        rsim_[kFrequencyStep - 1] = f760_[kFftStep - 1];
        // The limit can only shrink: an import of 5000 against a limit of 10000 lowers it to 5000,
        // while a longer one leaves it alone.
        if (count < sip_[kNtmax]) sip_[kNtmax] = count;
        // The direction table of a single direction: the angle, its sine and its cosine, in the
        // order the generators expect. WAVFCI is not called on this path, so the table is filled
        // by hand.
        set_.dirs761[0] = wind_dirs_[0];
        set_.dirs761[1] = std::sin(wind_dirs_[0]);
        set_.dirs761[2] = std::cos(wind_dirs_[0]);
        imported_ = true;
        return true;
      }
      // The import did not take over. A positive status it may have left is dropped so that the
      // spectrum generation starts from zero.
      ierr_ = 0;
    }
    if (!(scr.w783 = scratch.reals(783, n.w783, ierr_)) && failed(783)) return false;
    if (!(scr.w784 = scratch.reals(784, n.w784, ierr_)) && failed(784)) return false;
    if (!(scr.s786 = scratch.reals(786, n.s786, ierr_)) && failed(786)) return false;
    if (!(scr.s787 = scratch.reals(787, n.s787, ierr_)) && failed(787)) return false;
    const IrregularSeaInput in{irrec_, wind_params_, swell_params_, wind_dirs_, swell_dirs_};
    WAVFCI(in, sip_.data(), rsim_, a_.reals(kConstantArray), set_, scr, lpu_, ierr_);
    if (failed(200)) return false;
    // WAVFCI keeps the directions its spreading gave.
    if (iwasp1_ < kSpectrumNumeric) {
      // ndir1_ and ndir2_ stay those of the record: SIRFAC returns the same counts.
    }
    // Needs the amplitudes, counts and first bins that WAVFCI has just produced, so it cannot move
    // ahead of that call.
    characteristic_period();
    return true;
  }

  // The strongest component over the sets in use: its frequency over 1.408 gives the period.
  void characteristic_period() {
    // A common description of one component set, so that the search below is the same for FFT and
    // cosine components. The FFT set is preferred when the method has both.
    struct Set {
      const float* a;
      int32_t ndir, nfreq, i0;
      float dw;
    };
    const bool fft = metwav_ == kFftWaves || metwav_ == kFftAndCosineWaves;
    const Set sets[2] = {
        fft ? Set{set_.fft763, ndir1_, sip_[kNwasp1], sip_[kIfo1], rsim_[kFrequencyStep - 1]}
            : Set{set_.cos765, ndir1_, sip_[kNwstd1], sip_[kCosineFirstBin1],
                  f767_[kCosineWindSeaStep - 1]},
        fft ? Set{set_.fft764, ndir2_, sip_[kNwasp2], sip_[kIfo2], rsim_[kFrequencyStep - 1]}
            : Set{set_.cos766, ndir2_, sip_[kNwstd2], sip_[kCosineFirstBin2],
                  f767_[kCosineSwellStep - 1]}};
    float best = -1.0f, w = 0.0f;
    // The swell set is searched only when there is a swell; otherwise its arrays are placeholders
    // and its counts have no meaning. Both seas compete for one maximum, so a single period
    // results.
    for (int32_t s = 0; s < (swell_ ? 2 : 1); ++s) {
      const Set& t = sets[s];
      for (int32_t i = 0; i < t.nfreq; ++i) {
        for (int32_t j = 0; j < t.ndir; ++j) {
          // Amplitudes are pairs of reals with the direction running fastest. Frequency i = 3 and
          // direction j = 2 of 5 directions sit at 2 * (3 * 5 + 2) = 34.
          const float* z = t.a + 2 * (static_cast<int64_t>(i) * t.ndir + j);
          const float m = std::sqrt(z[0] * z[0] + z[1] * z[1]);
          if (m > best) {
            best = m;
            // The bin number is the first bin plus the index: with i0 = 10 and i = 4 the frequency
            // is 14 * dw. Since `best` starts at -1, even a component of zero amplitude sets w.
            w = static_cast<float>(i + 1 + t.i0 - 1) * t.dw;
          }
        }
      }
    }
    // A strongest component at 0.5 rad/s gives 2 pi / (0.5 * 1.408), about 8.9 s. If no component
    // was found, or the strongest lies at zero frequency, the stored period stays as it was and a
    // division by zero is avoided.
    if (w > 0.0f) rsim_[kTpchar - 1] = kTwoPi / (w * 1.408f);
  }

  // ---- C. Transfer-function ranges -----------------------------------------------------------

  void check_transfer_functions() {
    // Hands the frequency axis of each transfer function in use to TRFINF together with the sea's
    // range. body_ is kept up to date so that the name is right if a failure is traced, and is
    // cleared at the end.
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      FText<8> name;
      int32_t st = 0;
      NS_GET_ID(b, name, 1, st);
      const BodyKeyRecord<const int32_t> k(a_.ints(kIkbdy), ikey_[kNikbdy], b);
      // The status e is local and is dropped, so the outcome of a range check cannot stop the
      // pregeneration through ierr_.
      const auto check = [&](const std::string& title, const float* freq, int32_t n) {
        FText<44> t{FCStr(title)};
        int32_t e = 0;
        TRFINF(name, t, numeric_lo_, numeric_hi_, iwasp1_, wind_params_, freq, n, ifile_,
               iresu_, term_, lpu_, e);
      };
      for (int32_t p = 1; p <= k[kDiffEntryCount]; ++p) {
        const int32_t* rec = a_.ints(kDiffEntryArray) + (k[kDiffEntryStart] - 1) +
                             int64_t{p - 1} * ikey_[kNikfde];
        fio::Rec r;
        r.A("DIFFRACTED WAVE TRF - Point ").I(rec[15], 4);
        // The table's frequencies start three words after the block's 1-based start;
        // diffracted_wave_pass uses the same offset. rec[1] is their number.
        check(r.str(), a_.reals(kDiffRealArray) + (rec[0] + 3 - 1), rec[1]);
      }
      if (k[kWaveForceFreqs] > 0)
        check("FIRST ORDER WAVE FORCE TRANSFER FUNCTIONS   ",
              a_.reals(kF1tr) + (k[kWaveForceStart] - 1), k[kWaveForceFreqs]);
      if (k[kMotionFreqs] > 0)
        check("FIRST ORDER WAVE MOTION TRANSFER FUNCTIONS  ",
              a_.reals(kR1tr) + (k[kMotionStart] - 1), k[kMotionFreqs]);
    }
    body_ = 0;
  }

  // ---- D. The pregeneration passes ---------------------------------------------------------

  int32_t kind(int32_t iresp, int32_t j) const {
    // Like the accessors below, this takes 1-based response kinds and columns. Columns 1 to nb_
    // are the bodies and column nb_ + 1 is the origin.
    return ChannelKindTable<const int32_t>(a_.ints(kChannelKindArray), nresp_).kind(iresp, j);
  }
  int32_t count(int32_t iresp, int32_t j) const {
    return StoredChannelTable<const int32_t>(a_.ints(kStoredChannelArray), nresp_).count(iresp, j);
  }
  // Raising the position to 1 lets callers form a code pointer before they have checked that the
  // column holds channels, without stepping in front of the code array.
  int32_t first(int32_t iresp, int32_t j) const {
    return at_least_1(
        StoredChannelTable<const int32_t>(a_.ints(kStoredChannelArray), nresp_).first(iresp, j));
  }
  // The table holds two words per response and column, the response running faster. With 9
  // responses, word 2 of response 3 in column 2 is at 2 * (1 * 9 + 2) + 1 = 23.
  int32_t method(int32_t word, int32_t iresp, int32_t j) const {
    return a_.ints(kMethodArray)[2 * (int64_t{j - 1} * nresp_ + (iresp - 1)) + (word - 1)];
  }
  const int32_t* codes(int32_t position) const {
    return a_.ints(kChannelCodeArray) + (position - 1);
  }
  // Six reals per body: the position in the first three and the angles in the last three. Element
  // [5] is the heading that the force passes use.
  const float* placement(int32_t b) const { return a_.reals(kPosini) + 6 * (b - 1); }
  BodyKeyRecord<const int32_t> body_key(int32_t b) const {
    return BodyKeyRecord<const int32_t>(a_.ints(kIkbdy), ikey_[kNikbdy], b);
  }
  BodyGroupStatus<const int32_t> body_status(int32_t b) const {
    return BodyGroupStatus<const int32_t>(a_.ints(kIrbdy), ikey_[kNirbdy], b);
  }
  int32_t heading_count(int32_t list, int32_t b) const {
    return HeadingWindowCounts<const int32_t>(a_.ints(kHeadingWindowCountArray)).count(list, b);
  }
  float listed_heading(int32_t list, int32_t b, int32_t h) const {
    return HeadingWindowList<const float>(a_.reals(kHeadingWindowListArray),
                                          ikey_[kMaxWaveDirections])
        .list(list, b)[h - 1];
  }
  std::string name_of_column(int32_t j) const {
    if (j > nb_) return "Origo";
    FText<8> name;
    int32_t st = 0;
    NS_GET_ID(j, name, 1, st);
    return std::string(FCStr(name).view());
  }
  bool progress() const { return iresu_ >= 2; }
  // A spectrum of nt_ / 2 + 1 complex values takes nt_ + 2 reals, so 1024 samples need 1026 words,
  // and the transform can share the array with its series. It is also the distance between the
  // channels of a multi-channel output.
  int64_t series_words() const { return int64_t{nt_} + 2; }

  // The seas as the force generators take them: each call a fresh copy of the generated sea,
  // which a generator moves to its body's point and directions and leaves there. Moved back,
  // the single-precision amplitudes and directions would not be the bits they were, so that a
  // body handed the sea itself would take it as the bodies and headings before it left it.
  BodySeaComponents wind_sea() {
    // The result points into members of this object, so a second call overwrites, and may move,
    // the data of the first. Take the wind sea anew for each generator call and do not keep an
    // earlier one.
    frec1_[0] = f760_[kFftStep - 1];
    frec1_[1] = f760_[kFftWindSeaFirst - 1];
    fresh(wind_copy_dirs_, set_.dirs761, sizes_.w761);
    fresh(wind_copy_amp_, set_.fft763, sizes_.w763);
    return {sip_[kIfo1], sip_[kNwasp1], ndir1_, wind_copy_dirs_.data(), wind_copy_amp_.data(),
            frec1_, true};
  }
  BodySeaComponents swell_sea() {
    frec2_[0] = f760_[kFftStep - 1];
    frec2_[1] = f760_[kFftSwellFirst - 1];
    fresh(swell_copy_dirs_, set_.dirs762, sizes_.w762);
    fresh(swell_copy_amp_, set_.fft764, sizes_.w764);
    // Without swell the counts are zero but the pointers stay valid, so a generator that takes two
    // seas can be called in the same way.
    if (!swell_) return {0, 0, 0, swell_copy_dirs_.data(), swell_copy_amp_.data(), frec2_, true};
    return {sip_[kIfo2], sip_[kNwasp2], ndir2_, swell_copy_dirs_.data(), swell_copy_amp_.data(),
            frec2_, true};
  }
  static void fresh(std::vector<float>& copy, const float* from, int32_t words) {
    // Reuses the capacity of the earlier copy. The single zero added to an empty copy makes data()
    // point at something real.
    copy.assign(from, from + std::max(words, 0));
    if (copy.empty()) copy.push_back(0.0f);
  }
  FftSeaComponents fft_seas() const {
    // Unlike wind_sea and swell_sea this hands out the generated arrays themselves. Whoever takes
    // it must leave them unchanged, because the copies for the later force passes are made from
    // them.
    FftSeaComponents s;
    s.ifo1 = sip_[kIfo1];
    s.ifo2 = swell_ ? sip_[kIfo2] : 0;
    s.nwasp1 = sip_[kNwasp1];
    s.nwasp2 = swell_ ? sip_[kNwasp2] : 0;
    s.ndir1 = ndir1_;
    s.ndir2 = swell_ ? ndir2_ : 0;
    s.dirs1 = set_.dirs761;
    s.dirs2 = set_.dirs762;
    s.amp1 = set_.fft763;
    s.amp2 = set_.fft764;
    s.freq760 = f760_;
    return s;
  }

  // Channels c = 1..n of series (NT + 2 reals apart) to the channels from `position` on.
  bool store(const float* series, int32_t n, int32_t position, int32_t label) {
    // The channels must lie series_words() apart in one block. Three channels at position 12 go to
    // channels 12, 13 and 14. The first failure ends the loop, and channels already handed over
    // are not taken back.
    for (int32_t c = 0; c < n; ++c) {
      ARRTSF(position + c, series + c * series_words(), cip_.data(), a_.ints(kTsfPointerArray),
             key_, lpu_, ierr_);
      if (failed(label)) return false;
    }
    return true;
  }

  void message(const fio::Rec& r) {
    if (progress()) fio::put(term_, r);
  }

  // Elevation and particle motion at the bodies and the origin.
  bool elevation_pass() {
    // One round more than there are bodies: the last column is the origin, for which body_ is 0 so
    // that no body is named on a failure.
    for (int32_t j = 1; j <= nb_ + 1; ++j) {
      body_ = j <= nb_ ? j : 0;
      const int32_t ne = count(kWaveElevationKind, j), np = count(kWaveParticleKind, j);
      if (ne == 0 && np == 0) continue;
      const int32_t pe = first(kWaveElevationKind, j), pp = first(kWaveParticleKind, j);
      ScratchArrays scratch(ws_);
      float* el = scratch.reals(780, series_words() * ne, ierr_);
      if (failed(300)) return false;
      float* pm = scratch.reals(781, series_words() * np, ierr_);
      if (failed(305)) return false;
      // The peak periods are found at the origin column while arrays 780 and 781 are still held.
      // pass_scratch_words therefore adds nf_ words for that column.
      if (j == nb_ + 1 && !peak_periods(scratch)) return false;
      const float origin[3] = {0.0f, 0.0f, 0.0f};
      const float* x = j <= nb_ ? placement(j) : origin;
      if (kind(kWaveElevationKind, j) == kPregeneratedChannel) {
        fio::Rec r;
        if (progress()) fio::blank(term_);
        r.X(5).A("Calculating wave elevation and particle motion for ").A(name_of_column(j));
        message(r);
        // One request covers both kinds of channel, so a single WAVEVA call fills el and pm at the
        // same point.
        const WaveChannelRequest req{ne, np, codes(pe), codes(pp), el, pm};
        WAVEVA(nt_, g_, depth_, x[0], x[1], x[2], nf_, fft_seas(), req, lpu_, ierr_);
        if (failed(312)) return false;
        if (!store(el, ne, pe, 313)) return false;
      }
      if (kind(kWaveParticleKind, j) == kPregeneratedChannel && np > 0 &&
          !store(pm, np, pp, 314))
        return false;
    }
    body_ = 0;
    return true;
  }

  // The peak periods of the wind sea and the swell, once, at the origin column.
  bool peak_periods(ScratchArrays& scratch) {
    float* work = scratch.reals(782, nf_, ierr_);
    if (failed(310)) return false;
    const auto one = [&](int32_t isea, int32_t nwasp, int32_t ndir, const float* a, float& tp) {
      // The work array is shared by the two seas and cleared before each. It has nf_ reals, so the
      // component count of a sea must not exceed nf_.
      std::memset(work, 0, sizeof(float) * static_cast<std::size_t>(std::max(nwasp, 0)));
      SPEAK(isea, nwasp, ndir, a, f760_, tp, work, lpu_, ierr_);
      if (failed(311)) return false;
      fio::blank(lpu_, 2);
      fio::Rec r;
      r.X(5).A("Approximate peak period of wave spectrum").I(isea, 2).A(" : ").F(tp, 6, 1)
          .A(" s");
      fio::put(lpu_, r);
      return true;
    };
    if (!one(1, sip_[kNwasp1], ndir1_, set_.fft763, tp1_)) return false;
    if (swell_ && !one(2, sip_[kNwasp2], ndir2_, set_.fft764, tp2_)) return false;
    return true;
  }

  // Particle motion along the distributed elements, strip by strip.
  bool distributed_element_pass() {
    // Channels are used up in sequence: for each strip taken, nc motion channels and then one
    // elevation channel. The channel codes must be laid out in that same order, because position
    // is the only link between a strip and its channels.
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      const int32_t ck = kind(kSlenderParticleKind, b);
      if (ck == kNotComputed || ck == kResultChannel) continue;
      const auto k = body_key(b);
      const int32_t ne = k[kDistElementCount];
      if (ne < 1) continue;
      const float* x0 = placement(b);
      float t[9];
      ROT_MATRIX_FROM_ANGLES(x0 + 3, t);
      // Without stored channels there is nothing to write (and no codes to read).
      const int32_t nch = count(kSlenderParticleKind, b);
      if (nch < 1) continue;
      int32_t position = first(kSlenderParticleKind, b);
      const int32_t last = position + nch - 1;  // never into another column's channels
      // z lives across strips and elements. A level code other than 1 or 2 leaves it at the value
      // set before, or at 0 if none was set.
      float z = 0.0f;
      for (int32_t e = 1; e <= ne; ++e) {
        const int32_t* el =
            a_.ints(kKdhf) + (k[kDistIntStart] - 1) + kDistElementIntWords * (e - 1);
        const float* geo =
            a_.reals(kRdhf) + (k[kDistRealStart] - 1) + kDistElementRealWords * (e - 1);
        if (el[kElApplication - 1] >= 1) continue;
        const int32_t n = el[kElStrips - 1], model = el[kElWaveModel - 1];
        // Wave models 2 and 4 take six motion components and the others three. pass_scratch_words
        // applies the same 6 or 3 to size the step.
        const int32_t nc = model == 2 || model == 4 ? 6 : 3, zopt = el[kElKinematicsLevel - 1];
        float end1[3], end2[3];
        // The end points are stored in body axes. They are rotated with the body's initial angles
        // and then shifted by its position, which gives the global coordinates WAVEVA needs.
        MULT_MAT3_VEC3(t, geo + (kElEnd1 - 1), end1);
        MULT_MAT3_VEC3(t, geo + (kElEnd2 - 1), end2);
        for (int32_t i = 0; i < 3; ++i) {
          end1[i] += x0[i];
          end2[i] += x0[i];
        }
        fio::Rec r;
        if (progress()) fio::blank(term_);
        r.X(5).A("Calculating particle motion for element ").I(e, 3).A(" of ").I(ne, 3)
            .A(" for ").A(name_of_column(b));
        message(r);
        if (n > 0) {
          const auto report = [&](int32_t unit) {
            fio::blank(unit);
            fio::Rec q;
            q.X(5).A("Element number").I(e, 3).A(" specified with").I(n, 3).A(" strips");
            fio::put(unit, q);
            q.clear().X(5).A("Coord. of end points in global system :  X").X(9).A("Y").X(9)
                .A("Z");
            fio::put(unit, q);
            q.clear().X(40).F(end2[0], 10, 2).F(end2[1], 10, 2).F(end2[2], 10, 2);
            fio::put(unit, q);
            q.clear().X(40).F(end1[0], 10, 2).F(end1[1], 10, 2).F(end1[2], 10, 2);
            fio::put(unit, q);
          };
          report(lpu_);
          if (progress()) report(term_);
        }
        for (int32_t s = 1; s <= std::max(n, 1); ++s) {
          // With three or more strips and a wave model of 3 or higher only the two end strips are
          // calculated: of 10 strips, 1 and 10. Models 1 and 2 calculate all ten.
          if (!(s == 1 || s >= n || n < 3 || model < 3)) continue;
          // The strip needs nc + 1 channels, from position to position + nc. With nc = 3 and last
          // = 11, position 8 still fits and position 9 does not, so nothing is stored in another
          // column's channels.
          if (position + nc > last) break;
          float p[3];
          for (int32_t i = 0; i < 3; ++i) {
            // The point is the middle of the strip: four strips give 1/8, 3/8, 5/8 and 7/8 of the
            // way from end 1 to end 2. An element with 0 strips makes one round at end 1, which
            // also avoids the division by zero.
            p[i] = n == 0 ? end1[i]
                          : end1[i] + (end2[i] - end1[i]) * static_cast<float>(2 * s - 1) /
                                          static_cast<float>(2 * n);
          }
          if (zopt == 1) z = p[2];
          if (zopt == 2) z = 0.0f;
          r.clear().X(10).A(".. strip ").I(s, 3).A(" of ").I(n, 3);
          message(r);
          // Scratch is taken per strip, so the size estimate covers one strip and not the whole
          // element.
          ScratchArrays scratch(ws_);
          float* elev = scratch.reals(780, series_words(), ierr_);
          if (failed(2100)) return false;
          float* motion = scratch.reals(781, series_words() * nc, ierr_);
          if (failed(705)) return false;
          const WaveChannelRequest req{1, nc, codes(position + nc), codes(position), elev,
                                       motion};
          WAVEVA(nt_, g_, depth_, p[0], p[1], z, nf_, fft_seas(), req, lpu_, ierr_);
          if (failed(710)) return false;
          if (!store(motion, nc, position, 715) || !store(elev, 1, position + nc, 715)) return false;
          position += nc + 1;
        }
      }
    }
    body_ = 0;
    return true;
  }

  // The diffracted wave at the bodies' export points, in global axes.
  bool diffracted_wave_pass() {
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      const auto k = body_key(b);
      const int32_t npts = k[kDiffEntryCount];
      if (npts < 1 || count(kDiffractedWaveKind, b) < 1) continue;
      // The heading is used twice: reduced to one turn in the placement for WAVF1, and as it
      // stands for turning the results back to global axes.
      const float psi = placement(b)[5];
      const float* x0 = placement(b);
      int32_t position = first(kDiffractedWaveKind, b);
      const int32_t last = position + count(kDiffractedWaveKind, b) - 1;
      for (int32_t p = 1; p <= npts && position <= last; ++p) {
        const int32_t* rec = a_.ints(kDiffEntryArray) + (k[kDiffEntryStart] - 1) +
                             int64_t{p - 1} * ikey_[kNikfde];
        const int32_t start = rec[0], nfq = rec[1], nd = rec[2];
        const float* base = a_.reals(kDiffRealArray);
        const float* freqs = base + (start + 3 - 1);
        const float* dirs = freqs + nfq;
        fio::Rec r;
        r.X(5).A("Calculating diffracted wave for point ").I(p, 3).A(" of ").I(npts, 3)
            .A(" for ").A(name_of_column(b));
        message(r);
        // Component tables by the last digit of their codes: 1, 2, 3, 7, 4, 5, 6.
        constexpr int32_t kDigitOfSlot[7] = {1, 2, 3, 7, 4, 5, 6};
        // The record lists its table starts in slot order, while WAVF1 gets them by digit. table0
        // is subtracted here and added back below, so the starts keep their values and only change
        // places: rec[6] ends up as starts[6] and rec[7] as starts[3].
        int32_t offsets[7] = {};
        const int32_t table0 = start + nfq + nd + 2;
        for (int32_t s = 0; s < 7; ++s) offsets[kDigitOfSlot[s] - 1] = rec[3 + s] - table0;
        // Runs nch channels of the point in one WAVF1 call and moves position past them. Because
        // it changes position, the codes for the decision below are read before the first call.
        const auto group = [&](int32_t nch) {
          ScratchArrays scratch(ws_);
          float* out = scratch.reals(780, series_words() * nch, ierr_);
          if (failed(422)) return false;
          float* sw = scratch.reals(781, swell_series_words(), ierr_);
          if (failed(424)) return false;
          int32_t starts[7];
          for (int32_t s = 0; s < 7; ++s) starts[s] = table0 + offsets[s];
          const BodyCoefficientTables trf{nd, nfq, starts, dirs, freqs, base};
          BodySeaComponents wind = wind_sea(), swell = swell_sea();
          const BodyPlacement pl{g_, depth_, x0[0], x0[1], ANGLE_MOD_2PI(psi)};
          WAVF1(nt_, pl, nf_, wind, swell, ForceChannels{nch, codes(position), out}, trf, sw,
                lpu_, ierr_);
          if (failed(426)) return false;
          // The horizontal components from body axes to global axes.
          if (nch >= 2) {
            // A plain rotation by the heading, applied to the first two channels. At 90 degrees a
            // body-axis pair (1, 0) becomes (0, 1). Both old values are read before either is
            // written, since the result replaces them in place.
            const float c = std::cos(psi), s = std::sin(psi);
            for (int64_t i = 0; i < series_words(); ++i) {
              const float u = out[i], v = out[series_words() + i];
              out[i] = u * c - v * s;
              out[series_words() + i] = u * s + v * c;
            }
          }
          if (!store(out, nch, position, 428)) return false;
          position += nch;
          return true;
        };
        const int32_t* c = codes(position);
        // Codes that agree except for their last digit belong together: if the first is 31 and the
        // fourth 37, both give 3 and four channels are run at once. The position test comes first
        // so that c[3] is read only when it is still in this body's range.
        const int32_t n1 = position + 3 <= last && c[3] / 10 == c[0] / 10 ? 4 : 1;
        if (!group(n1)) return false;
        // After a group of four, the remaining three channels follow if there is room for them.
        // position has already been advanced here.
        if (n1 == 4 && position + 2 <= last && !group(3)) return false;
      }
    }
    body_ = 0;
    return true;
  }

  // The headings of a column: the body's own when not per direction, else those of its list
  // (the first group of channels, for the own heading, not pregenerated).
  struct Headings {
    int32_t n = 1;           // headings to run
    int32_t per = 0;         // channels per heading
    int32_t skip = 0;        // channels before the first heading's
    bool listed = false;
  };
  Headings headings(int32_t nch, bool per_direction, int32_t list, int32_t b) const {
    Headings h;
    if (!per_direction) {
      h.per = nch;
      return h;
    }
    h.listed = true;
    h.n = heading_count(list, b);
    // Channels come in equal groups, one for the own heading and one per listed heading. 24
    // channels and 3 headings give 6 per group; the first 6 are skipped and channels 7 to 24 are
    // filled. An empty list gives n = 0, so the caller's loop does nothing.
    h.per = nch / (h.n + 1);
    h.skip = h.per;
    return h;
  }

  // Forces and motions share this pass and differ only in the table array, the key words, the
  // heading list, the trace labels and the treatment of the heading. A change here affects both.
  bool first_order_pass(int32_t iresp) {
    const bool force = iresp == kFirstOrderForceKind;
    const int32_t array = force ? kF1tr : kR1tr;
    const int32_t list = force ? kFirstOrderForceHeadings : kFirstOrderMotionHeadings;
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      const int32_t nch = count(iresp, b);
      if (kind(iresp, b) == kResultChannel || nch < 1) continue;
      const auto k = body_key(b);
      const int32_t nd = k[force ? kWaveForceDirs : kMotionDirs];
      const int32_t nfq = k[force ? kWaveForceFreqs : kMotionFreqs];
      const int32_t start = k[force ? kWaveForceStart : kMotionStart];
      // The table starts are read in place from the words that follow the start word in the body's
      // key record, so they have to remain adjacent there.
      const int32_t* starts = &k[static_cast<BodyWord>((force ? kWaveForceStart : kMotionStart) + 1)];
      // The table starts are counted from the body's own block (its frequencies first).
      const float* block = a_.reals(array) + (start - 1);
      const BodyCoefficientTables trf{nd, nfq, starts, block + nfq, block, block};
      const Headings h = headings(nch, method(2, iresp, b) == 2, list, b);
      const float* x0 = placement(b);
      if (progress()) fio::blank(term_);
      for (int32_t d = 1; d <= h.n; ++d) {
        const float raw = h.listed ? listed_heading(list, b, d) : x0[5];
        // A force heading is brought into one turn, while a motion heading goes to the generator
        // as it is listed.
        const float psi = force ? ANGLE_MOD_2PI(raw) : raw;
        // With the column's first channel at 100 and groups of 6, heading 2 of a list starts at
        // 100 + 6 + 6 = 112. Without a list both additions are zero.
        const int32_t position = first(iresp, b) + h.skip + (d - 1) * h.per;
        fio::Rec r;
        r.X(5).A(force ? "Calculating 1st order wave force for direction "
                       : "Calculating 1st order motion for direction ")
            .I(d, 3).A(" of ").I(h.n, 3).A(" for ").A(name_of_column(b));
        message(r);
        ScratchArrays scratch(ws_);
        float* out = scratch.reals(780, series_words() * h.per, ierr_);
        if (failed(400)) return false;
        float* sw = scratch.reals(781, swell_series_words(), ierr_);
        if (failed(force ? 405 : 455)) return false;
        // Fresh copies for each heading, since WAVF1 moves the sea to the body's point and
        // heading. Reusing the copies would apply the shift twice.
        BodySeaComponents wind = wind_sea(), swell = swell_sea();
        const BodyPlacement pl{g_, depth_, x0[0], x0[1], psi};
        WAVF1(nt_, pl, nf_, wind, swell, ForceChannels{h.per, codes(position), out}, trf, sw,
              lpu_, ierr_);
        if (failed(force ? 410 : 460)) return false;
        if (!store(out, h.per, position, force ? 415 : 465)) return false;
      }
    }
    body_ = 0;
    return true;
  }

  // The body's drift-coefficient table (array 38), the header of directions then frequencies.
  BodyCoefficientTables drift_table(int32_t b) const {
    const auto k = body_key(b);
    // The block holds the frequencies, then the directions, then the tables, whose starts are
    // counted from the block.
    const float* freqs = a_.reals(kWadr) + (k[kDriftForceStart] - 1);
    return {k[kDriftForceDirs], k[kDriftForceFreqs],
            &k[static_cast<BodyWord>(kDriftForceStart + 1)], freqs + k[kDriftForceFreqs], freqs,
            freqs};
  }

  // Takes the five work arrays of the Newman approximation. On failure the result is empty, and
  // callers test w.s for that; the trace has been written by then with l0 plus the last digit of
  // the array number.
  NewmanWork newman_work(ScratchArrays& scratch, int32_t nwasp, int32_t l0, int64_t saved_words) {
    NewmanWork w;
    const int64_t cw = newman_component_words(nwasp);
    if (!(w.s = scratch.reals(781, cw, ierr_)) && failed(l0 + 1)) return {};
    if (!(w.e = scratch.reals(782, cw, ierr_)) && failed(l0 + 2)) return {};
    if (!(w.c = scratch.reals(783, cw, ierr_)) && failed(l0 + 3)) return {};
    if (!(w.spectrum = scratch.reals(784, series_words(), ierr_)) && failed(l0 + 4)) return {};
    if (!(w.saved = scratch.reals(786, saved_words, ierr_)) && failed(l0 + 6)) return {};
    return w;
  }

  // The drift force of one sea and heading into out (nch channels); `means` the spread sea's
  // means of the Newman series (spread_sea_drift_means).
  bool drift_series(int32_t b, int32_t m1, BodySeaComponents& sea, float psi, int32_t nch,
                    const int32_t* cds, float* out, ScratchArrays& scratch,
                    const DriftSeriesMeans& means) {
    const float* x0 = placement(b);
    const BodyPlacement pl{g_, depth_, x0[0], x0[1], psi};
    const ForceChannels ch{nch, cds, out};
    // Method 2 uses the Newman approximation. The other method that reaches this point, 3, goes
    // through the QTF generator with a table built from the drift coefficients.
    if (m1 == 2) {
      // The component arrays are sized for the larger of the two seas, since this call may be for
      // either.
      const NewmanWork w = newman_work(scratch, std::max(sip_[kNwasp1], sip_[kNwasp2]), 460,
                                       series_words());
      if (!w.s) return false;
      WAVF2(2, nt_, pl, nf_, sea, ch, drift_table(b), w, lpu_, ierr_, &means);
      return !failed(468);
    }
    // The drift table as a diagonal QTF table, for the QTF generator.
    const BodyCoefficientTables d = drift_table(b);
    float* q = scratch.reals(787, diagonal_qtf_words(d), ierr_);
    if (failed(470)) return false;
    int32_t startd[6], swd[6], startq[6], swq[6];
    const BodyGroupStatus<const int32_t> st = body_status(b);
    for (int32_t i = 0; i < 6; ++i) {
      startd[i] = d.starts[i];  // counted from d.freqs, the block's first word
      // A degree of freedom is switched on only by a status of exactly 1; any other status is
      // passed on as 0.
      swd[i] = st[static_cast<StatusWord>(kDriftForceStatus + 1 + i)] == 1 ? 1 : 0;
    }
    int32_t ndd = d.ndir, nfd = d.nfreq, ndq = 0, pdq = 0, nfq = 0, pfq = 0;
    // Mode 2 goes from drift table to QTF table; qtf_force_pass uses mode 1 for the way back. The
    // new table in q starts with its frequencies, followed by its directions at q + nfq.
    CONVERT_DRIFT_QTF_TABLE(2, ndd, nfd, startd, swd, const_cast<float*>(d.freqs), ndq, pdq, nfq,
                            pfq, startq, swq, q);
    return qtf_series(b, 11, 1, sea, psi, nch, cds, out, QtfTables{nfq, pfq, ndq, pdq, q, q + nfq,
                                                                startq, q},
                      scratch, 475);
  }

  // A QTF series of the wind sea with code iqtf; the ringing force with the body's switch on.
  bool qtf_series(int32_t b, int32_t iqtf, int32_t isum, BodySeaComponents& sea, float psi,
                  int32_t nch,
                  const int32_t* cds, float* out, const QtfTables& q, ScratchArrays& scratch,
                  int32_t l0) {
    const float* x0 = placement(b);
    const auto k = body_key(b);
    QtfWork w;
    // The matrix is sized by the table's own frequency count and the resampled one by the fixed
    // side. Failures are labelled from l0 upwards, so callers must leave room for l0 to l0 + 4.
    w.m = kQtfMatrixSide;
    if (!(w.matrix = scratch.reals(781, qtf_matrix_words(q.nqf), ierr_)) && failed(l0))
      return false;
    if (!(w.resampled = scratch.reals(782, kQtfResampledWords, ierr_)) && failed(l0 + 1))
      return false;
    if (!(w.series = scratch.reals(783, series_words(), ierr_)) && failed(l0 + 2)) return false;
    RingingColumns ring;
    ring.rho = a_.reals(kConstantArray)[1];
    // Two more arrays are needed only when the body's column status is on. qtf_series_words adds
    // them under the same condition, so the two have to change together.
    if (ringing(b)) {
      if (!(w.ring_transform = scratch.reals(788, series_words(), ierr_)) && failed(l0 + 3))
        return false;
      if (!(w.ring_kinematics = scratch.reals(789, ringing_kinematics_words(), ierr_)) &&
          failed(l0 + 3))
        return false;
      ring.count = k[kQtfColumnCount];
      ring.table = a_.reals(kQtfColumns) + (k[kQtfColumnStart] - 1);
    }
    const BodyPlacement pl{g_, depth_, x0[0], x0[1], psi};
    WAVQTF(nt_, pl, nf_, sea, ForceChannels{nch, cds, out}, iqtf, isum, q, ring, w, lpu_, ierr_);
    return !failed(l0 + 4);
  }

  // Either each listed heading of each sea has its own group of channels, or one set at the body's
  // own heading takes the sum of both seas. The layout comes from drift_force_layout, which the
  // size estimate uses too.
  bool drift_force_pass() {
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      const int32_t nch = count(kDriftForceKind, b);
      if (kind(kDriftForceKind, b) == kResultChannel || nch < 1) continue;
      const int32_t m1 = method(1, kDriftForceKind, b);
      const DriftLayout layout = drift_force_layout(b, nch);
      const bool per_direction = layout.per_direction;
      const int32_t n3 = layout.wind_headings, n6 = layout.swell_headings, per = layout.per;
      // The group for the own heading is passed over, then position runs on through the wind-sea
      // headings and the swell headings. With 28 channels, 4 wind-sea and 2 swell headings, per is
      // 28 / 7 = 4, the wind sea starts 4 and the swell 20 channels after the first.
      int32_t position = first(kDriftForceKind, b) + (per_direction ? per : 0);
      const float* x0 = placement(b);
      if (progress()) fio::blank(term_);
      for (int32_t s = 1; s <= (per_direction && swell_ ? 2 : 1); ++s) {
        const int32_t nh = s == 1 ? n3 : n6;
        for (int32_t d = 1; d <= nh; ++d) {
          const int32_t list = s == 1 ? kDriftForceHeadings : kSwellDriftForceHeadings;
          const float psi = ANGLE_MOD_2PI(per_direction ? listed_heading(list, b, d) : x0[5]);
          fio::Rec r;
          r.X(5).A("Calculating drift force. Spectrum").I(s, 2).A(" Dir. ").I(d, 3).A(" of ")
              .I(nh, 3).A(" for ").A(name_of_column(b));
          message(r);
          // Both seas into one set of channels when the pass runs once.
          const bool both = !per_direction && swell_;
          DriftSeriesMeans means, swell_means;
          // Done before the series scratch is opened, since the mean drift uses arrays 780 to 782
          // as well and counts as a step of its own in the size estimate.
          if (m1 == 2 && (!spread_sea_drift_means(b, s, psi, means) ||
                          (both && !spread_sea_drift_means(b, 2, psi, swell_means))))
            return false;
          ScratchArrays scratch(ws_);
          float* out = scratch.reals(780, series_words() * per, ierr_);
          if (failed(460)) return false;
          if (m1 == 2 || m1 == 3) {
            BodySeaComponents sea = s == 1 ? wind_sea() : swell_sea();
            if (!drift_series(b, m1, sea, psi, per, codes(position), out, scratch, means))
              return false;
            if (both) {
              std::vector<float> z2f;
              try {
                // The swell's series are held outside the workspace, so the size estimate leaves
                // them out. A failed allocation is turned into a negative status and traced like
                // the others.
                z2f.assign(static_cast<std::size_t>(series_words() * per), 0.0f);
              } catch (const std::bad_alloc&) {
                fio::put(lpu_, "");
                fio::put(lpu_, " *** ERROR in creating dynamic array Z2F");
                ierr_ = -1;
                failed(469);
                return false;
              }
              ScratchArrays second(ws_);
              BodySeaComponents sw = swell_sea();
              if (!drift_series(b, m1, sw, psi, per, codes(position), z2f.data(), second,
                                swell_means))
                return false;
              // Both seas act on the same channels here, so their forces are added sample by
              // sample before anything is stored.
              for (std::size_t i = 0; i < z2f.size(); ++i) out[i] += z2f[i];
            }
          }
          // Other methods: the channels keep zero series.
          if (!store(out, per, position, 479)) return false;
          position += per;
        }
      }
    }
    body_ = 0;
    return true;
  }

  // The work arrays of initial_drift for the drift table d, from scratch; false (traced with
  // l0, l0 + 5 or l0 + 10) when one cannot be had.
  struct InitialDriftWork {
    float *s = nullptr, *uwork = nullptr, *dbar = nullptr;
  };
  bool initial_drift_work(ScratchArrays& scratch, const BodyCoefficientTables& d, int32_t l0,
                          InitialDriftWork& w) {
    // The same array numbers serve the series in the passes. The mean drift therefore gets a
    // ScratchArrays object that holds no series at the same time.
    w.s = scratch.reals(780, mean_drift_spectrum_words(), ierr_);
    if (failed(l0)) return false;
    w.uwork = scratch.reals(781, mean_drift_direction_words(d), ierr_);
    if (failed(l0 + 5)) return false;
    w.dbar = scratch.reals(782, mean_drift_frequency_words(d), ierr_);
    return !failed(l0 + 10);
  }

  // WAVF2A of code icode for body b at its initial heading, sea 1 (wind sea) or 2 (swell), on
  // the drift table d's coefficients `table` of one degree of freedom, in the work w; dhead its
  // heading step, `beyond` (may be null) the part from above the table.
  void initial_drift(int32_t icode, int32_t b, int32_t sea, const BodyCoefficientTables& d,
                     const float* table, const InitialDriftWork& w, float dhead, float& f,
                     float& df, float& tp, float* beyond) {
    mean_drift_at(icode, placement(b)[5], sea, d, table, w, dhead, f, df, tp, beyond);
  }
  // The same at the heading psi.
  void mean_drift_at(int32_t icode, float psi, int32_t sea, const BodyCoefficientTables& d,
                     const float* table, const InitialDriftWork& w, float dhead, float& f,
                     float& df, float& tp, float* beyond) {
    // The frequency grid follows the wave method: the FFT grid for the pure FFT method, otherwise
    // NWT1 frequencies at the cosine step. In the combined method NWT1 has been set to nf_, so the
    // spectrum array of two reals per FFT frequency is large enough.
    const bool fft = metwav_ == kFftWaves;
    const int32_t nfreq = fft ? nf_ : sip_[kNwt1];
    const float dw = fft ? f760_[kFftStep - 1] : f767_[kCosineWindSeaStep - 1];
    WAVF2A(icode, 1, regular_ ? ikey_[kIrew] : 0, irregular_ ? ikey_[kIirw] : 0, sea, nregwa_,
           reg_values_, irrec_, sea == 1 ? wind_params_ : swell_params_,
           sea == 1 ? wind_dirs_ : swell_dirs_, nfreq, w.s, dw, w.uwork, w.dbar, d.ndir, d.nfreq,
           d.dirs, d.freqs, table, g_, psi, dhead, f, df, tp, lpu_, ierr_, beyond);
  }

  // Whether sea 1 (wind sea) or 2 (swell) is irregular and spread over more than one direction.
  bool spread_sea(int32_t sea) const { return irregular_ && (sea == 1 ? ndir1_ : ndir2_) > 1; }

  // The means of a Newman drift series of sea 1 (wind sea) or 2 (swell) at the heading psi on
  // the drift table d (WAVF2's `means`): the mean drift of each degree of freedom i with
  // dofs[i - 1] 1, as the statics find it, in the work of `scratch` (labels from l0).
  bool spread_sea_drift_means(ScratchArrays& scratch, int32_t sea, float psi,
                              const BodyCoefficientTables& d, const int32_t* dofs, int32_t l0,
                              DriftSeriesMeans& m) {
    // Clearing the result first marks every degree of freedom as not given. An empty table then
    // returns true with nothing given, which is not a failure.
    m = {};
    if (d.nfreq < 1) return true;
    InitialDriftWork work;
    if (!initial_drift_work(scratch, d, l0, work)) return false;
    for (int32_t i = 1; i <= 6; ++i) {
      if (dofs[i - 1] != 1) continue;
      // A copy of the peak period is passed by reference, so tp1_ and tp2_ keep the values that
      // the later passes need.
      float df = 0.0f, tp = sea == 1 ? tp1_ : tp2_;
      mean_drift_at(kDriftForce, psi, sea, d, d.table(i), work, 0.0f, m.value[i - 1], df, tp,
                    nullptr);
      if (failed(l0 + 15)) return false;
      m.given[i - 1] = true;
    }
    return true;
  }
  // The same for body b's drift table, in a scratch step of its own (before the series').
  bool spread_sea_drift_means(int32_t b, int32_t sea, float psi, DriftSeriesMeans& m) {
    m = {};
    // A sea with one direction needs no separate means. The result stays empty and the caller goes
    // on as normal.
    if (!spread_sea(sea)) return true;
    const BodyGroupStatus<const int32_t> st = body_status(b);
    int32_t dofs[6];
    for (int32_t i = 1; i <= 6; ++i)
      dofs[i - 1] = st[static_cast<StatusWord>(kDriftForceStatus + i)] == 1 ? 1 : 0;
    ScratchArrays scratch(ws_);
    return spread_sea_drift_means(scratch, sea, psi, drift_table(b), dofs, 480, m);
  }

  // The drift table's warnings of each body whose drift force the run takes, at its initial
  // heading in the irregular sea: a table that stops below the sea's peak frequency, and a
  // horizontal mean drift that comes for more than kDriftBeyondTableShare from above the
  // table's last frequency, where its last coefficients are held (WAVF2A's parts).
  bool drift_table_warning_pass() {
    if (!irregular_) return true;
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      if (kind(kDriftForceKind, b) == kResultChannel || count(kDriftForceKind, b) < 1) continue;
      const BodyCoefficientTables d = drift_table(b);
      const BodyGroupStatus<const int32_t> st = body_status(b);
      const bool surge = st[static_cast<StatusWord>(kDriftForceStatus + 1)] == 1;
      const bool sway = st[static_cast<StatusWord>(kDriftForceStatus + 2)] == 1;
      if (d.nfreq < 1 || !(surge || sway)) continue;
      ScratchArrays scratch(ws_);
      InitialDriftWork work;
      if (!initial_drift_work(scratch, d, 630, work)) return false;
      FText<8> name;
      int32_t ns = 0;
      NS_GET_ID(b, name, 1, ns);
      constexpr char kGroup[] = "WAVE FREQ DRIF";
      const float last = d.freqs[d.nfreq - 1];
      float force[2] = {}, beyond[2] = {};
      for (int32_t sea = 1; sea <= (swell_ ? 2 : 1); ++sea) {
        for (int32_t i = 1; i <= 2; ++i) {
          if (!(i == 1 ? surge : sway)) continue;
          float f = 0.0f, df = 0.0f, above = 0.0f, tp = sea == 1 ? tp1_ : tp2_;
          initial_drift(kDriftForce, b, sea, d, d.table(i), work, 0.0f, f, df, tp, &above);
          if (failed(650)) return false;
          // The peak warning does not depend on the degree of freedom, so it is given once per
          // sea, at the first horizontal direction that is switched on: surge if active, else
          // sway.
          if (i == (surge ? 1 : 2)) warn_drift_table_below_peak(name, kGroup, last, tp, lpu_);
          // Forces are summed over the seas before the share from above the table is judged, so
          // one warning covers wind sea and swell together.
          force[i - 1] += f;
          beyond[i - 1] += above;
        }
      }
      warn_drift_beyond_table(name, kGroup, force, beyond, last, lpu_);
    }
    body_ = 0;
    return true;
  }

  bool mean_drift_pass() {
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      if (kind(kDriftForceKind, b) == kResultChannel) continue;
      const int32_t m1 = method(1, kDriftForceKind, b), m2 = method(2, kDriftForceKind, b);
      // Bodies take part when method 1 is 1, or when it is 2 with a second method of 2 or 3.
      // pass_scratch_words repeats this test, and the two must agree.
      if (!(m1 == 1 || (m1 == 2 && (m2 == 2 || m2 == 3)))) continue;
      const BodyCoefficientTables d = drift_table(b);
      ScratchArrays scratch(ws_);
      InitialDriftWork work;
      if (!initial_drift_work(scratch, d, 600, work)) return false;
      fio::blank(lpu_, 2);
      fio::Rec r;
      r.X(5).A("AVERAGE WAVE DRIFT FORCE IN INITIAL POSITION FOR").A(" BODY NUMBER = ").I(b, 5);
      fio::put(lpu_, r);
      // Each body's record has three groups of six: forces at 0 to 5, heading derivatives at 6 to
      // 11 and heading steps at 12 to 17. The steps are input here, and body 2 starts at word 18.
      float* rec677 = a_.reals(kBodyMethodRealArray) + kDriftRecordReals * (b - 1);
      float total[6] = {};
      const BodyGroupStatus<const int32_t> st = body_status(b);
      const int32_t nseas = swell_ ? 2 : 1;
      const auto header = [&] {
        fio::blank(lpu_);
        fio::put(lpu_, "     DOF      FORCE       DERIVATIVE TO FORCE W.R. BODY HEADING");
        fio::blank(lpu_);
      };
      for (int32_t sea = 1; sea <= nseas; ++sea) {
        fio::blank(lpu_, 2);
        r.clear().X(5).A("Calculations for wave spectrum").I(sea, 2);
        fio::put(lpu_, r);
        fio::blank(lpu_);
        header();
        for (int32_t i = 1; i <= 6; ++i) {
          // A degree of freedom that is not switched on is passed over, so its words in the record
          // keep what they held.
          if (st[static_cast<StatusWord>(kDriftForceStatus + i)] != 1) continue;
          float f = 0.0f, df = 0.0f;
          float tp = sea == 1 ? tp1_ : tp2_;
          initial_drift(m2, b, sea, d, d.table(i), work, rec677[12 + i - 1], f, df, tp, nullptr);
          if (failed(620)) return false;
          r.clear().X(5).I(i, 3).X(5).E(f, 12, 5).X(2);
          if (m2 != 1) r.E(df, 12, 5);
          fio::put(lpu_, r);
          total[i - 1] += f;
          // The wind sea overwrites the stored force, so an old value is not added to, and the
          // swell is then added on top.
          if (sea == 1) {
            rec677[i - 1] = f;
            rec677[6 + i - 1] = df;
          } else {
            rec677[i - 1] += f;
          }
        }
      }
      if (nseas == 2) {
        fio::blank(lpu_, 2);
        fio::put(lpu_, "     Total force");
        header();
        for (int32_t i = 1; i <= 6; ++i) {
          if (st[static_cast<StatusWord>(kDriftForceStatus + i)] != 1) continue;
          r.clear().X(5).I(i, 3).X(5).E(total[i - 1], 12, 5).X(2);
          fio::put(lpu_, r);
        }
      }
    }
    body_ = 0;
    return true;
  }

  // Forces from the full QTF, or from its diagonal with the Newman approximation when method 1 is
  // 1. Both act on the wind sea, at the own heading or at the headings of the QTF list.
  bool qtf_force_pass() {
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      const int32_t nch = count(kQtfForceKind, b);
      if (kind(kQtfForceKind, b) == kResultChannel || nch < 1) continue;
      const int32_t m1 = method(1, kQtfForceKind, b), m2 = method(2, kQtfForceKind, b);
      const Headings h = headings(nch, m2 == 2, kQtfForceHeadings, b);
      const auto k = body_key(b);
      const float* x0 = placement(b);
      // The QTF table: the header of frequencies and directions just before the first table.
      const int32_t nq = k[kQtfFreqs], pf = k[kQtfFreqs2];
      const int32_t ndq = k[kQtfDirections];
      const int32_t pd = k[kQtfDirections2];
      // The header has no start word of its own, so it is located from the lowest table start
      // among the active degrees of freedom. With none active, the position just behind a header
      // at the front of the block is assumed.
      int32_t first_table = INT32_MAX;
      const BodyGroupStatus<const int32_t> st = body_status(b);
      int32_t startq[6], swq[6];
      for (int32_t i = 0; i < 6; ++i) {
        swq[i] = st[static_cast<StatusWord>(kQtfStatus + 1 + i)] == 1 ? 1 : 0;
        startq[i] = k[static_cast<BodyWord>(kQtfStart + 1 + i)];
        if (swq[i] == 1) first_table = std::min(first_table, startq[i]);
      }
      if (first_table == INT32_MAX) first_table = ndq + nq + 1;
      // The starts are counted from the body's block; base: its words before the header.
      const int32_t base = first_table - (ndq + nq) - 1;
      float* table = a_.reals(kRqtf) + (k[kQtfStart] - 1) + base;
      for (int32_t i = 0; i < 6; ++i) startq[i] -= base;
      if (progress()) fio::blank(term_);
      for (int32_t d = 1; d <= h.n; ++d) {
        const int32_t position = first(kQtfForceKind, b) + h.skip + (d - 1) * h.per;
        fio::Rec r;
        r.X(5).A("Calculating QTF forces for direction ").I(d, 3).A(" of ").I(h.n, 3)
            .A(" for ").A(name_of_column(b));
        message(r);
        // Both methods take the heading from the QTF list that counts the directions.
        const float psi =
            ANGLE_MOD_2PI(h.listed ? listed_heading(kQtfForceHeadings, b, d) : x0[5]);
        // The QTF's diagonal as a drift table (its starts and DOFs into startd and swd), in
        // `scratch`; false when it cannot be had.
        int32_t startd[6], swd[6];
        // dt points into startd and into the given scratch, so it may not be used after either is
        // gone. The counts are copied because the conversion takes them by reference.
        const auto diagonal = [&](ScratchArrays& scratch, BodyCoefficientTables& dt) {
          float* drift = scratch.reals(787, qtf_drift_words(ndq, nq), ierr_);
          if (failed(787)) return false;
          int32_t ndd = 0, nfd = 0, ndq2 = ndq, pd2 = pd, nq2 = nq, pf2 = pf;
          CONVERT_DRIFT_QTF_TABLE(1, ndd, nfd, startd, swd, drift, ndq2, pd2, nq2, pf2, startq,
                                  swq, table);
          dt = {ndd, nfd, startd, drift + nfd, drift, drift};
          return true;
        };
        // In a spread sea the Newman series of the diagonal takes the statics' mean drift of
        // the same diagonal, in a scratch step of its own.
        DriftSeriesMeans means;
        if (m1 == 1 && spread_sea(1)) {
          ScratchArrays scratch(ws_);
          BodyCoefficientTables dt;
          if (!diagonal(scratch, dt) ||
              !spread_sea_drift_means(scratch, 1, psi, dt, swd, 750, means))
            return false;
        }
        ScratchArrays scratch(ws_);
        float* out = scratch.reals(780, series_words() * h.per, ierr_);
        if (failed(780)) return false;
        BodySeaComponents sea = wind_sea();
        if (m1 == 1) {
          BodyCoefficientTables dt;
          // Converted a second time: the table used for the means went with its own scratch, and
          // this one has to last through the WAVF2 call.
          if (!diagonal(scratch, dt)) return false;
          const NewmanWork w = newman_work(scratch, sip_[kNwasp1], 780, series_words());
          if (!w.s) return false;
          const BodyPlacement pl{g_, depth_, x0[0], x0[1], psi};
          WAVF2(2, nt_, pl, nf_, sea, ForceChannels{h.per, codes(position), out}, dt, w, lpu_,
                ierr_, &means);
          if (failed(785)) return false;
        } else {
          // The table begins with its frequencies, followed by the directions, and the shifted
          // starts count from the same word. Method 1 is passed on unchanged as the QTF code.
          const QtfTables q{nq, pf, ndq, pd, table, table + nq, startq, table};
          const int32_t isum = k[kQtfModelCode];
          if (!qtf_series(b, m1, isum, sea, psi, h.per, codes(position), out, q, scratch, 781))
            return false;
        }
        if (!store(out, h.per, position, 790)) return false;
      }
    }
    body_ = 0;
    return true;
  }

  // Method 1 reduces the body's coefficients to six values and makes no series. Other methods fill
  // channels from the nine-table block, with separate channels for wind sea and swell.
  bool drift_damping_pass() {
    for (int32_t b = 1; b <= nb_; ++b) {
      body_ = b;
      const int32_t m1 = method(1, kDriftDampingKind, b), m2 = method(2, kDriftDampingKind, b);
      const auto k = body_key(b);
      if (m1 == 1) {
        if (body_status(b)[kDriftDampingStatus] <= 0) continue;
        float* a57 = a_.reals(kWadd);
        float c[6];
        // The six values are found for the wind sea's peak period, so the elevation pass must have
        // run. They are collected in c first because they then replace the start of the table they
        // come from.
        INWADD(k[kDriftDampingPeriods], a57 + (k[kDriftDampingStart] - 1), tp1_, c, lpu_, ierr_);
        if (failed(9200)) return false;
        std::copy(c, c + 6, a57 + (k[kDriftDampingStart] - 1));
        continue;
      }
      const int32_t nch = count(kDriftDampingKind, b);
      // The first three channels of the column are left alone, so there must be more than three
      // for this pass to have work.
      if (kind(kDriftDampingKind, b) == kResultChannel || nch <= 3) continue;
      const DriftLayout layout = drift_damping_layout(b, nch);
      const int32_t n5 = layout.wind_headings, n7 = layout.swell_headings, per = layout.per;
      int32_t position = first(kDriftDampingKind, b) + 3;
      const float* x0 = placement(b);
      const float* base = a_.reals(kWadd2);
      // Frequencies, then directions, then the nine tables, as every transfer-function block.
      const float* freqs = base + (k[kDriftDamping2Start] - 1);
      const BodyCoefficientTables tables{k[kDriftDamping2Dirs], k[kDriftDamping2Freqs],
                                         &k[static_cast<BodyWord>(kDriftDamping2Start + 1)],
                                         freqs + k[kDriftDamping2Freqs], freqs, freqs};
      if (progress()) fio::blank(term_);
      for (int32_t s = 1; s <= (swell_ ? 2 : 1); ++s) {
        const int32_t nh = s == 1 ? n5 : n7;
        const int32_t list = s == 1 ? kDriftDampingHeadings : kSwellDriftDampingHeadings;
        for (int32_t d = 1; d <= nh; ++d) {
          const float psi = ANGLE_MOD_2PI(m2 == 2 ? listed_heading(list, b, d) : x0[5]);
          fio::Rec r;
          r.X(5).A("Calculating drift damping. Spectrum").I(s, 2).A(" Dir. ").I(d, 3).A(" of ")
              .I(nh, 3).A(" for ").A(name_of_column(b));
          message(r);
          ScratchArrays scratch(ws_);
          float* out = scratch.reals(780, series_words() * per, ierr_);
          if (failed(860)) return false;
          BodySeaComponents sea = s == 1 ? wind_sea() : swell_sea();
          // The component arrays fit this one sea. The saved array is longer than for the drift
          // force, so its size comes from drift_damping_saved_words and the estimate uses the same
          // function.
          const NewmanWork w = newman_work(scratch, sea.nwasp, 860, drift_damping_saved_words());
          if (!w.s) return false;
          const BodyPlacement pl{g_, depth_, x0[0], x0[1], psi};
          WAVDF(nt_, pl, nf_, sea, ForceChannels{per, codes(position), out}, tables, w, lpu_,
                ierr_);
          if (failed(870)) return false;
          if (!store(out, per, position, 880)) return false;
          position += per;
        }
      }
    }
    body_ = 0;
    return true;
  }

  // ---- Sizes of the steps' arrays, as the steps allocate them and as item 2 reserves them ----

  static int64_t words(int64_t w) { return std::max<int64_t>(w, 1); }
  int64_t swell_series_words() const { return swell_ ? series_words() : 1; }
  // Each of the three component arrays of the Newman approximation.
  static int64_t newman_component_words(int32_t nwasp) { return 2 * int64_t{at_least_1(nwasp)}; }
  // Adds up what newman_work takes: three component arrays, the spectrum of one series, and the
  // saved array of at least one word.
  int64_t newman_words(int32_t nwasp, int64_t saved_words) const {
    return 3 * newman_component_words(nwasp) + series_words() + words(saved_words);
  }
  int64_t drift_damping_saved_words() const { return int64_t{nt_} + 27; }
  int64_t ringing_kinematics_words() const { return 13 * int64_t{nt_} + 26; }
  // A square matrix of complex values, two reals each: 30 frequencies need 1800 words. The product
  // is formed in 64 bits.
  static int64_t qtf_matrix_words(int32_t nqf) { return 2 * int64_t{nqf} * nqf; }
  static constexpr int64_t kQtfResampledWords = 2 * int64_t{kQtfMatrixSide} * kQtfMatrixSide;
  // The drift table as a diagonal QTF table.
  static int64_t diagonal_qtf_words(const BodyCoefficientTables& d) {
    // Twelve words for each pair of direction and frequency, plus the header: 5 directions and 20
    // frequencies need 1200 + 25 = 1225 words.
    return 12 * int64_t{d.ndir} * d.nfreq + d.ndir + d.nfreq;
  }
  // The QTF table as a drift table.
  static int64_t qtf_drift_words(int32_t ndq, int32_t nq) {
    // Six words per pair here, one for each degree of freedom, so the same 5 by 20 table needs 600
    // + 25 = 625 words.
    return ndq + nq + 6 * int64_t{ndq} * nq;
  }
  bool ringing(int32_t b) const { return body_status(b)[kQtfColumnStatus] == 1; }
  int64_t qtf_series_words(int32_t b, int32_t nqf) const {
    return words(qtf_matrix_words(nqf)) + kQtfResampledWords + series_words() +
           (ringing(b) ? series_words() + ringing_kinematics_words() : 0);
  }
  // The number of wave components of a sea is known once they are drawn; the FFT grid's
  // frequencies bound it.
  int32_t most_components() const { return nf_; }

  // The scratch of the component generation: arrays 781 to 784, 786 and 787.
  struct ComponentScratchSizes {
    int64_t s781, s782, w783, w784, s786, s787;
  };
  ComponentScratchSizes component_scratch_sizes() const {
    ComponentScratchSizes c{};
    c.s781 = int64_t{at_least_1(ndir1_)} * nf_;
    c.s782 = int64_t{at_least_1(ndir2_)} * nf_;
    // With a numerical spectrum array 783 becomes as large as 782, otherwise it has one word per
    // direction. Array 784 follows the swell directions, or takes the size of 783 when there is no
    // swell.
    c.w783 = iwasp1_ >= kSpectrumNumeric ? c.s782 : at_least_1(ndir1_);
    c.w784 = swell_ ? at_least_1(ndir2_) : c.w783;
    c.s786 = int64_t{at_least_1(ndir1_)} * nwt1();
    c.s787 = int64_t{at_least_1(ndir2_)} * nwt2();
    return c;
  }
  int64_t component_scratch_words() const {
    if (regular_) return words(nregwa_);
    if (!irregular_) return 0;
    const ComponentScratchSizes c = component_scratch_sizes();
    return words(c.s781) + words(c.s782) + words(c.w783) + words(c.w784) + words(c.s786) +
           words(c.s787);
  }

  // The channels of a body's drift-force pass: per heading and sea, or one set.
  struct DriftLayout {
    bool per_direction = false;
    int32_t wind_headings = 1, swell_headings = 0, per = 0;
  };
  DriftLayout drift_force_layout(int32_t b, int32_t nch) const {
    DriftLayout l;
    l.per_direction = method(2, kDriftForceKind, b) == 4;
    l.wind_headings = l.per_direction ? heading_count(kDriftForceHeadings, b) : 1;
    l.swell_headings =
        l.per_direction && swell_ ? heading_count(kSwellDriftForceHeadings, b) : 0;
    // The added 1 is the group for the own heading, which also keeps the divisor from being zero
    // when no headings are listed.
    l.per = l.per_direction ? nch / (l.wind_headings + l.swell_headings + 1) : nch;
    return l;
  }
  DriftLayout drift_damping_layout(int32_t b, int32_t nch) const {
    DriftLayout l;
    l.per_direction = method(2, kDriftDampingKind, b) == 2;
    l.wind_headings = l.per_direction ? heading_count(kDriftDampingHeadings, b) : 1;
    l.swell_headings =
        swell_ ? (l.per_direction ? heading_count(kSwellDriftDampingHeadings, b) : 1) : 0;
    // Three channels are set aside and the rest is shared by the headings of both seas: 21
    // channels, one wind-sea and one swell heading give 18 / 2 = 9. The lower limit of 1 prevents
    // a division by zero when the lists are empty.
    l.per = (nch - 3) / std::max(l.wind_headings + l.swell_headings, 1);
    return l;
  }

  // The drift force of one sea and heading (drift_series).
  int64_t drift_series_words(int32_t b, int32_t m1) const {
    // The pass sizes its arrays by the drawn component counts, which are not known yet when the
    // estimate is made, so the bound nf_ stands in for them.
    if (m1 == 2) return newman_words(most_components(), series_words());
    const BodyCoefficientTables d = drift_table(b);
    return words(diagonal_qtf_words(d)) + qtf_series_words(b, d.nfreq);
  }

  // The largest scratch of one step of the passes of the FFT methods.
  int64_t pass_scratch_words() const {
    // Goes through the passes with the same skip conditions and takes the largest step. Whoever
    // changes an allocation or a condition in a pass has to change the matching block here, or the
    // reserved space may be too small.
    const int64_t sw = series_words();
    int64_t most = 0;
    const auto step = [&most](int64_t w) { most = std::max(most, w); };
    for (int32_t j = 1; j <= nb_ + 1; ++j) {
      const int32_t ne = count(kWaveElevationKind, j), np = count(kWaveParticleKind, j);
      if (ne == 0 && np == 0) continue;
      step(words(sw * ne) + words(sw * np) + (j == nb_ + 1 ? words(nf_) : 0));
    }
    for (int32_t b = 1; b <= nb_; ++b) {
      const int32_t ck = kind(kSlenderParticleKind, b);
      const int32_t nch = count(kSlenderParticleKind, b);
      if (ck == kNotComputed || ck == kResultChannel || nch < 1) continue;
      const auto k = body_key(b);
      for (int32_t e = 1; e <= k[kDistElementCount]; ++e) {
        const int32_t* el = a_.ints(kKdhf) + (k[kDistIntStart] - 1) + 8 * (e - 1);
        const int32_t nc = el[5] == 2 || el[5] == 4 ? 6 : 3;
        // A strip uses nc motion channels and one for the elevation, so it fits only when nc is
        // smaller than the column's channel count. The step holds one elevation series and nc
        // motion series.
        if (el[3] < 1 && nc < nch) step(sw + words(sw * nc));
      }
    }
    for (int32_t b = 1; b <= nb_; ++b) {
      const int32_t nch = count(kDiffractedWaveKind, b);
      if (body_key(b)[kDiffEntryCount] < 1 || nch < 1) continue;
      // With fewer than four channels the pass runs them one at a time; with four or more, a group
      // of four is its largest.
      step(sw * (nch >= 4 ? 4 : 1) + swell_series_words());
    }
    for (const int32_t iresp : {kFirstOrderForceKind, kFirstOrderMotionKind}) {
      const int32_t list =
          iresp == kFirstOrderForceKind ? kFirstOrderForceHeadings : kFirstOrderMotionHeadings;
      for (int32_t b = 1; b <= nb_; ++b) {
        const int32_t nch = count(iresp, b);
        if (kind(iresp, b) == kResultChannel || nch < 1) continue;
        const Headings h = headings(nch, method(2, iresp, b) == 2, list, b);
        step(words(sw * h.per) + swell_series_words());
      }
    }
    for (int32_t b = 1; b <= nb_; ++b) {
      const int32_t nch = count(kDriftForceKind, b);
      if (kind(kDriftForceKind, b) == kResultChannel || nch < 1) continue;
      const int32_t m1 = method(1, kDriftForceKind, b);
      const DriftLayout l = drift_force_layout(b, nch);
      int64_t w = words(sw * l.per);
      if (m1 == 2 || m1 == 3)
        w += drift_series_words(b, m1) * (!l.per_direction && swell_ ? 2 : 1);
      step(w);
      // The spread sea's means of the Newman series, in a step of their own.
      if (m1 == 2) step(mean_drift_words(drift_table(b)));
    }
    for (int32_t b = 1; b <= nb_; ++b) {
      if (kind(kDriftForceKind, b) == kResultChannel) continue;
      const int32_t m1 = method(1, kDriftForceKind, b), m2 = method(2, kDriftForceKind, b);
      if (!(m1 == 1 || (m1 == 2 && (m2 == 2 || m2 == 3)))) continue;
      step(mean_drift_words(drift_table(b)));
    }
    for (int32_t b = 1; b <= nb_; ++b) {
      const int32_t nch = count(kQtfForceKind, b);
      if (kind(kQtfForceKind, b) == kResultChannel || nch < 1) continue;
      const int32_t m1 = method(1, kQtfForceKind, b), m2 = method(2, kQtfForceKind, b);
      const Headings h = headings(nch, m2 == 2, kQtfForceHeadings, b);
      const auto k = body_key(b);
      const int32_t nq = k[kQtfFreqs], ndq = k[static_cast<BodyWord>(kQtfFreqs + 2)];
      step(words(sw * h.per) + (m1 == 1 ? words(qtf_drift_words(ndq, nq)) +
                                              newman_words(most_components(), sw)
                                        : qtf_series_words(b, nq)));
      // The spread sea's means of the diagonal's Newman series, in a step of their own.
      if (m1 == 1)
        step(words(qtf_drift_words(ndq, nq)) +
             mean_drift_words(BodyCoefficientTables{ndq, nq, nullptr, nullptr, nullptr, nullptr}));
    }
    for (int32_t b = 1; b <= nb_; ++b) {
      const int32_t nch = count(kDriftDampingKind, b);
      if (method(1, kDriftDampingKind, b) == 1 || kind(kDriftDampingKind, b) == kResultChannel ||
          nch <= 3)
        continue;
      const DriftLayout l = drift_damping_layout(b, nch);
      step(words(sw * l.per) + newman_words(most_components(), drift_damping_saved_words()));
    }
    return most;
  }

  // The mean drift's spectrum, direction and frequency work, and all three.
  int64_t mean_drift_spectrum_words() const { return regular_ ? 1 : 2 * int64_t{nf_}; }
  // The sum of the three arrays of initial_drift_work. For a regular sea each is one word, as no
  // spectrum has to be built.
  int64_t mean_drift_words(const BodyCoefficientTables& d) const {
    return words(mean_drift_spectrum_words()) + words(mean_drift_direction_words(d)) +
           words(mean_drift_frequency_words(d));
  }
  // The direction work holds five words per spreading direction of the sea (directions,
  // their sines and cosines, weights, integrand), and a spread sea may have more directions
  // than the drift table: the larger count of the two seas and the table.
  int64_t mean_drift_direction_words(const BodyCoefficientTables& d) const {
    return regular_ ? 1 : 5 * int64_t{std::max({d.ndir, ndir1_, ndir2_})};
  }
  int64_t mean_drift_frequency_words(const BodyCoefficientTables& d) const {
    return regular_ ? 1 : d.nfreq;
  }

  // The wave numbers of the cosine components, kept for the run (arrays 790 to 792).
  int64_t wave_number_words() const {
    // Arrays 790, 791 and 792 in turn: three regular waves need 3 + 1 + 3 = 7 words.
    if (regular_) return words(nregwa_) + 1 + words(nregwa_);
    const int64_t wind =
        metwav_ == kFftAndCosineWaves || iwasp1_ >= kSpectrumNumeric ? most_components() : nwt1();
    const int64_t swell = !swell_ ? 0 : metwav_ == kFftAndCosineWaves ? most_components() : nwt2();
    // The last word is array 792, which holds a single placeholder in an irregular run. An absent
    // swell still costs one word.
    return words(wind) + words(swell) + 1;
  }

  // ---- E. Wave numbers of the cosine components ----------------------------------------------

  void cosine_wave_numbers() {
    // Runs after the components, whose counts and frequency steps it reads. It returns nothing: a
    // failed allocation has been traced by persistent and stays in ierr_.
    const int32_t n790 = regular_ ? nregwa_ : sip_[kNwstd1];
    const int32_t n791 = regular_ ? 1 : sip_[kNwstd2];
    float* k790 = persistent(kWindSeaWaveNumberArray, n790);
    if (!k790) return;
    float* k791 = persistent(kSwellWaveNumberArray, n791);
    if (!k791) return;
    float* w792 = persistent(kRegularFrequencyArray, nregwa_);
    if (!w792) return;
    if (regular_) {
      for (int32_t i = 0; i < nregwa_; ++i) {
        // The second value block holds the periods, so 10 s gives about 0.628 rad/s. Wave number
        // and frequency are stored at the same index.
        const float w = kTwoPi / reg_values_[nregwa_ + i];
        k790[i] = WAVNUM(kPi, w, g_, depth_, lpu_);
        w792[i] = w;
      }
      return;
    }
    // The frequency is the first one plus i steps, the same sum that WTDEVA forms from array 767:
    // 0.3 + 4 * 0.05 = 0.5 rad/s for i = 4. Wave numbers and frequencies have to match index by
    // index.
    for (int32_t i = 0; i < sip_[kNwstd1]; ++i)
      k790[i] = WAVNUM(
          kPi,
          static_cast<float>(i) * f767_[kCosineWindSeaStep - 1] + f767_[kCosineWindSeaFirst - 1],
          g_, depth_, lpu_);
    for (int32_t i = 0; i < sip_[kNwstd2]; ++i)
      k791[i] = WAVNUM(
          kPi, static_cast<float>(i) * f767_[kCosineSwellStep - 1] + f767_[kCosineSwellFirst - 1],
          g_, depth_, lpu_);
  }

  int32_t* ws_;
  int32_t* ipdms_;
  WorkspaceArrays a_;
  int32_t* key_;
  int32_t ifile_, iresu_, term_, lpu_;
  // The caller's status variable, not a copy, so it must outlive this object.
  int32_t& ierr_;
  KeyData<int32_t> ikey_;
  SimIntParams<int32_t> sip_;
  CalcIntParams<int32_t> cip_;
  float* rsim_;
  SeaComponentSet set_;
  float* f760_ = nullptr;
  float* f767_ = nullptr;
  // Step and first frequency of each sea, kept as members because the sea structures hand them on
  // by pointer.
  float frec1_[2] = {}, frec2_[2] = {};
  SeaComponentSizes sizes_{};  // the words of the generated sea's arrays
  // The copies of the generated seas that the force generators are handed.
  std::vector<float> wind_copy_dirs_, wind_copy_amp_, swell_copy_dirs_, swell_copy_amp_;
  float g_ = 0, depth_ = 0;
  int32_t nb_ = 0, nt_ = 0, nf_ = 0, metwav_ = 0, nresp_ = 0;
  bool regular_ = false, irregular_ = false, swell_ = false, imported_ = false;
  int32_t* reg_record_ = nullptr;
  const float* reg_values_ = nullptr;
  int32_t nregwa_ = 0;
  int32_t* irrec_ = nullptr;
  int32_t iwasp1_ = 0, iwasp2_ = 0, ndir1_ = 0, ndir2_ = 0;
  const float* wind_params_ = nullptr;
  const float* swell_params_ = nullptr;
  const float* wind_dirs_ = nullptr;
  const float* swell_dirs_ = nullptr;
  float numeric_lo_ = 0, numeric_hi_ = 0;
  // Peak periods of wind sea and swell, 0 until peak_periods has run.
  float tp1_ = 0, tp2_ = 0;
  // The 1-based number of the body in work, or 0 when a step belongs to no body; failed uses it to
  // name the body.
  int32_t body_ = 0;
  FText<8> body_name_;
};

}  // namespace

// The object lasts for this one call. Its results stay in the workspace, the pointer table and the
// stored channels, and ierr is negative if a step failed.
void PREWAV(int32_t* iwa, int32_t* ipdms, int32_t* key, int32_t ifile, int32_t iresu,
            int32_t term_out, int32_t lpu, int32_t& ierr) {
  WavePregeneration(iwa, ipdms, key, ifile, iresu, term_out, lpu, ierr).run();
}

// Meant to be called before PREWAV on the same model. The null key and the zero units are
// acceptable because peak_words neither stores channels nor writes messages of its own, and the
// local status is discarded.
int64_t wave_pregeneration_peak_words(int32_t* iwa, int32_t* ipdms) {
  int32_t status = 0;
  return WavePregeneration(iwa, ipdms, nullptr, 0, 0, 0, 0, status).peak_words();
}

}  // namespace vork
