// Item 3 of the output program: the menu "Selection of analysis" over one analysis selection,
// and "Analyse": fetch the chosen channel from the time series file, convert, transform to a
// point, filter, derive, and hand it to the print and plot of the series, its statistics or its
// spectrum, every plot also kept in the plot file. The work arrays from 900 on live for one
// "Analyse".
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/dp_controller_types.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/zobane/analysis.h"
#include "programs/zobane/analysis_memory.h"
#include "programs/zobane/output_items.h"
#include "programs/zobane/series/frequency_filter.h"
#include "programs/zobane/series/plot_file.h"
#include "programs/zobane/series/statistics.h"
#include "qob/database.h"
#include "qob/store_layout.h"
#include "qob/workspace.h"

namespace vork {

using namespace response_kinds;

namespace {
// Runs as one object per call of ANALYS: setup() loads defaults from the stored run and from the
// memory of earlier calls, then run() loops over the menu. The dialogues only fill the selection;
// nothing is read from the series file until "Analyse". That step checks the selection, announces
// the interval, allocates the work arrays, fetches the columns, converts or transforms them and
// passes each analysed column to channel(), after which the arrays are released. Failures go
// through fail(), which sets the shared status and leaves a trace, while a selection that cannot
// be analysed only sends the user back to a fitting menu item.
constexpr int32_t kBodyNamespace = 1;
constexpr int32_t kTimeDomainModule = 3;
// The data base's own array of primary pointers, whose first entries carry its use of the space.
constexpr int32_t kPointerArray = 8;

// The values are the positions, from 1, of the texts listed in run(), and both must change
// together.
enum MenuItem : int32_t {
  kChannelItem = 1, kOutputItem = 2, kStepsItem = 3, kDerivationItem = 4, kFilterItem = 5,
  kAnalyseItem = 6,
};

// Works on its own copy, as SQUEEZE_BLANKS shortens the text in place and reports the new length.
// The tail behind that length is cut off.
std::string squeezed(std::string text) {
  int32_t n = static_cast<int32_t>(text.size()), nout = 0;
  if (n == 0) return text;
  SQUEEZE_BLANKS(FStr(text), n, nout);
  return text.substr(0, static_cast<std::size_t>(nout));
}

std::string trimmed(FCStr t) { return std::string(t.trimmed()); }

// The label of the run's time unit ("(s)"; "(T)" in units the table does not convert).
std::string time_label() { return trimmed(CONVERT_UNIT_LABEL("(T)").cs()); }

// The unit of a motion's spectral density by the derivation level (0 the motion, 1 its velocity,
// 2 its acceleration): the square of the series' unit times the time unit per radian. Rotations
// are analysed in degrees, which the run's unit table does not square: their labels stand here,
// spelt as the table spells the translations' ("(m2s/rad)"), and stay generic in a run whose
// labels the table does not convert.
std::string motion_spectral_unit(int32_t level, bool rotation) {
  // Both tables are indexed by the derivation level without a check, so it must be 0 to 2.
  // channel() clamps it before calling.
  static const char* const kTranslation[3] = {"(L**2*T/rad)", "(L**2/T*rad)", "(L**2/T**3*rad)"};
  static const char* const kRotation[3][2] = {{"(deg2*T/rad)", "(deg2s/rad)"},
                                              {"(deg2/T*rad)", "(deg2/(s rad))"},
                                              {"(deg2/T**3*rad)", "(deg2/(s3rad))"}};
  if (!rotation)
    return std::string(CONVERT_UNIT_LABEL(FCStr(std::string_view(kTranslation[level]))).cs().str());
  // Probes the table with the time unit: if "(T)" comes back unchanged, the run keeps generic
  // labels. Level 1 of a rotation thus gives "(deg2/(s rad))" in a converted run and
  // "(deg2/T*rad)" otherwise.
  const bool converted = CONVERT_UNIT_LABEL("(T)").trimmed() != "(T)";
  return kRotation[level][converted ? 1 : 0];
}

// Holds references to the run, the memory and the caller's status, so it must not outlive the call
// that made it. The selection and the derived times are its own and start afresh with each call.
class Analysis {
 public:
  // Members are initialised in the order of their declaration, not of this list. r_ must stay
  // declared before io_, whose initialiser reads it.
  Analysis(OutputRun& out, int32_t& ierr)
      : o_(out), r_(*out.run), io_{r_.ifile, r_.iresu, out.pair, r_.term_out,
                                   TestPrintSelection{r_.nrpri, r_.name_views(), r_.levels}, r_.lpu},
        ctx_(channel_context(out)), mem_(analysis_memory()), ierr_(ierr) {}

  // Each dialogue that succeeds makes "Analyse" the next default, so a user can go on by accepting
  // the defaults. The loop ends on the return choice, on body 0 from the channel dialogue, or on
  // an error.
  void run() {
    ierr_ = 0;
    setup();
    int32_t item = kChannelItem;
    for (;;) {
      const std::vector<std::string> items = {"Channel selection", "Output type",
                                              "Time step parameters", "Derivation specification",
                                              "Filter specification", "Analyse"};
      std::vector<FCStr> views;
      for (const std::string& s : items) views.emplace_back(s);
      std::string title = "Selection of analysis";
      // Goes in as the default item and comes back as the user's choice.
      int32_t choice = item, status = 0;
      MENU(io_.ifile, io_.iresu, io_.pair, FStr(title), 6, views.data(), tirs::kReturnExit, choice,
           status);
      if (status < 0) return fail(10);
      if (choice == tirs::kReturnChoice) return;
      // Clears a positive status, a warning, that an earlier item may have left, so that it does
      // not reach the next dialogue or the caller.
      ierr_ = 0;
      switch (choice) {
        case kChannelItem:
          // The switch is kept both in the run and in the channel context, and the two must agree.
          // It is off while the dialogue runs and stays off if the dialogue fails.
          o_.xy_motion = false;
          ctx_.xy_motion = false;
          RIDCHA(ctx_, st_, sel_, io_, ierr_);
          if (ierr_ < 0) return fail(200);
          o_.xy_motion = sel_.xy_motion;
          ctx_.xy_motion = sel_.xy_motion;
          if (sel_.ibdy == 0) return;
          item = kAnalyseItem;
          break;
        case kOutputItem:
          ROUTPA(sel_.iop, sel_.plot, io_, ierr_);
          // Output type 2 is the statistics and 3 the spectrum; each has its own follow-up
          // questions, asked only if the one before did not fail.
          if (ierr_ >= 0 && sel_.iop == 2) RSTAST(sel_.ncl, xcmin_, xcmax_, io_, ierr_);
          if (ierr_ >= 0 && sel_.iop == 3) RSPEC(msm_, durations_, io_, ierr_);
          if (ierr_ < 0) return fail(210);
          item = kAnalyseItem;
          break;
        case kStepsItem:
          RTSTEP(first_stored_, last_stored_, exponent_, kind_of(sel_.ibdy, sel_.iresp), sel_.its1,
                 sel_.ntsfil, sel_.itjump, sel_.nval, dt_, io_, ierr_);
          if (ierr_ < 0) return fail(220);
          // Start time, step and duration depend on what RTSTEP has just changed, so they are
          // computed again before anything uses them.
          times();
          sel_.interval_echoed = true;
          item = kAnalyseItem;
          break;
        case kDerivationItem:
          // Starts again from the level of the channel's kind, so that RDERIV is not handed the
          // level left by an earlier visit.
          sel_.deriv_level = sel_.kind_level;
          RDERIV(sel_.ideriv, sel_.deriv_level, sel_.plot, io_, ierr_);
          if (ierr_ < 0) return fail(230);
          item = kAnalyseItem;
          break;
        case kFilterItem:
          SPFILT(sel_.filter, mem_.ipass, mem_.cutper, mem_.cutran, sel_.iop, io_, ierr_);
          if (ierr_ < 0) return fail(240);
          item = kAnalyseItem;
          break;
        case kAnalyseItem:
          item = analyse();
          // The place of failure has already traced the error, so there is no second call of
          // fail() here.
          if (ierr_ < 0) return;
          break;
        default:
          break;
      }
    }
  }

 private:
  const int32_t* ints(int32_t n) const { return o_.arrays().ints(n); }
  float* reals(int32_t n) const { return o_.arrays().reals(n); }
  int32_t lpu() const { return r_.lpu; }
  // The selection at entry reads the first channel of kind 29 under the texts of kind 33, which
  // the run need not store: its channels then travel as those of kind 29.
  int32_t kind_of(int32_t b, int32_t k) const {
    const int32_t kind = st_.kind(b, k);
    return kind == kNotComputed && k == kTotalPositionKind ? st_.kind(b, kGlobalPositionKind)
                                                           : kind;
  }

  // Turns whatever code the callee gave into -1; the label tells the places apart in the trace. It
  // returns nothing, so bool functions write "return fail(n), false".
  void fail(int32_t label) {
    ierr_ = -1;
    TRACE_ERROR_RETURN("ANALYS", label, lpu(), ierr_);
  }

  void setup() {
    // The names for words in these arrays count from 1, hence the "- 1" at each access.
    const int32_t* calc = ints(kCalcIntArray);
    const int32_t* sim = ints(kSimIntArray);
    st_.bodies = o_.bodies;
    st_.slots = calc[kNresp - 1];
    st_.storage = ints(kStoredChannelArray);
    st_.codes = ints(kChannelCodeArray);
    st_.kinds = ints(kChannelKindArray);
    first_stored_ = calc[kIstart - 1];
    last_stored_ = calc[kIstop - 1];
    exponent_ = sim[kNfft - 1];
    steps_2n_ = sim[kNt - 1];
    dt_ = reals(kSimRealArray)[kDt - 1];
    // The kind of the first body's global position channel stands for the whole run when the
    // default steps are chosen.
    const int32_t kind = st_.kind(1, kGlobalPositionKind);
    // Pregenerated series, or a run without simulated steps, start at step 1 and use the full
    // length of the series.
    if (kind == kPregeneratedChannel || kind == kPregeneratedAndResult || first_stored_ <= 0) {
      sel_.its1 = 1;
      sel_.nval = sel_.ntsfil = steps_2n_;
    } else if (kind == kResultChannel) {
      // Simulated steps 101 to 500 give a start at 101 and 500 - 101 + 1 = 400 values.
      sel_.its1 = first_stored_;
      sel_.nval = sel_.ntsfil = last_stored_ - first_stored_ + 1;
    } else {
      // Otherwise the steps of the previous selection apply, as times() last stored them in the
      // memory.
      sel_.its1 = mem_.its1;
      sel_.nval = sel_.ntsfil = mem_.nval;
    }
    // 0 means that no channel is chosen; analyse() refuses it before it is used as an index.
    sel_.channel = st_.count(1, kGlobalPositionKind) > 0 ? st_.first(1, kGlobalPositionKind) : 0;
    xcmin_ = mem_.stat[1];
    xcmax_ = mem_.stat[2];
    msm_ = static_cast<int32_t>(mem_.msm);
    times();
    // Must follow times(), which sets the first duration. The second is the one last answered in
    // the spectrum dialogue, or the same as the first if there was none.
    durations_[1] = mem_.spectrum_answered ? mem_.timdur : durations_[0];
  }

  // Step 1 lies at time 0. With dt 0.1, first step 101, every second step and 200 values, the
  // series starts at 10, has step 0.2 and lasts 40. The first step and the number of values also
  // go to the memory, for the next call's setup().
  void times() {
    t0_ = static_cast<float>(sel_.its1 - 1) * dt_;
    step_ = static_cast<float>(sel_.itjump) * dt_;
    durations_[0] = static_cast<float>(sel_.nval) * step_;
    mem_.its1 = sel_.its1;
    mem_.nval = sel_.nval;
  }

  // "Analyse"; returns the next default item.
  int32_t analyse() {
    const int32_t kind = kind_of(sel_.ibdy, sel_.iresp);
    // The checks that follow only report and return a menu item; ierr_ stays 0, so the menu goes
    // on. This one comes first because the channel number minus 1 serves as an index later and the
    // series must have a first value.
    if (sel_.channel <= 0 || sel_.nval < 1) {
      fio::blank(io_.term);
      fio::put(io_.term, "No stored channel is selected: choose one with \"Channel selection\"");
      fio::blank(io_.term);
      return kChannelItem;
    }
    if (!CHECK_ANALYSIS_RANGE(first_stored_, last_stored_, kind)) {
      fio::blank(io_.term);
      fio::put(io_.term, "Time domain simulation has not been run,");
      fio::put(io_.term, "further analysis of selected response is skipped.");
      fio::blank(io_.term);
      return kChannelItem;
    }
    // Only simulated channels are tied to the simulated steps. With steps 101 to 500 stored, 200
    // steps from 301 end at 500 and pass; 201 would end at 501 and are refused.
    if (kind == kResultChannel &&
        (sel_.its1 < first_stored_ || sel_.its1 + sel_.ntsfil - 1 > last_stored_)) {
      fio::blank(io_.term);
      fio::put(io_.term, "Selected time steps outside range");
      fio::put(io_.term, "used in time domain simulation");
      fio::blank(io_.term);
      return kStepsItem;
    }
    if (sel_.filter) {
      // The band is judged with the step between the values taken, not the run's own step, so a
      // change of the time steps can make an accepted filter unfit.
      const std::string fault = filter_band_fault(sel_.nval, step_, mem_.cutper);
      if (!fault.empty()) {
        for (int32_t u : {io_.term, lpu()}) {
          fio::blank(u);
          fio::put(u, " *** ERROR *** " + fault + ",");
          fio::put(u, "further analysis of selected response is skipped.");
        }
        fio::blank(io_.term);
        return kFilterItem;
      }
    }
    interval();
    // A status of its own, so that the outcome of this call does not end up in ierr_.
    int32_t status = 0;
    PIINPL(sel_.iop == 2 ? 0 : 1, lpu(), status);
    fetch_and_analyse();
    // Runs after a failure too, since fetch_and_analyse() returns here with ierr_ set. The work
    // arrays must be gone before the next "Analyse" allocates them again.
    release();
    return kChannelItem;
  }

  // The interval line names the part of the series that is analysed: a spectrum takes only the
  // first 2^n of the selected values, and then the print file gets the line even when the step
  // dialogue has echoed the whole selection.
  void interval() {
    const int32_t analysed = sel_.iop == 3 ? spectral_values(sel_.nval) : sel_.nval;
    const bool shortened = analysed < sel_.nval;
    float t1 = 0, t2 = 0;
    // A shortened series covers its own number of values times the stride: 512 analysed values at
    // every second step span 1024 steps, whatever the selection spans.
    analysed_interval(sel_.its1, shortened ? analysed * sel_.itjump : sel_.ntsfil, sel_.itjump,
                      analysed, dt_, t1, t2);
    fio::blank(io_.term);
    if (sel_.filter)
      fio::put(io_.term, filter_line(mem_.ipass == kHighPass ? "High pass" : "Low pass ",
                                     mem_.cutper, mem_.cutran));
    fio::put(io_.term, interval_line(t1, t2));
    if ((!sel_.interval_echoed || shortened) && io_.ifile == 1) {
      fio::blank(lpu());
      fio::put(lpu(), interval_line(t1, t2));
      // Later analyses of the same steps do not repeat the line in the print file, unless a
      // spectrum shortens the series.
      sel_.interval_echoed = true;
    }
  }

  void fetch_and_analyse() {
    // A transformation needs all six motions of the body, which are fetched as consecutive
    // channels from the selected one; otherwise one column is enough.
    const int32_t nchan = sel_.transform ? 6 : 1;
    const int32_t nval = sel_.nval;
    const int32_t* calc = ints(kCalcIntArray);
    const int32_t per_block = calc[kBlockSteps - 1], arrays = calc[kNstore - 1];
    // Allocation comes before any work array is looked up by its number; the pointers taken below
    // rely on it.
    TSALOC(o_.iwa, o_.ipdms.data(), per_block, nchan, sel_.ncl, sel_.iop, nval, io_.tp, lpu(),
           ierr_);
    if (ierr_ < 0) return fail(300);
    int32_t list[6];
    for (int32_t j = 0; j < nchan; ++j) list[j] = sel_.channel + j;
    float* x = reals(kSeriesWorkArray);
    TSFARR(nchan, list, sel_.its1, sel_.ntsfil, sel_.itjump, nval, reals(kBlockWorkArray), x,
           per_block, arrays, o_.key, ints(kTsfPointerArray), io_.tp, lpu(), ierr_);
    if (ierr_ < 0) return fail(400);
    // Only an untransformed series is converted here; the columns for a transformation go to
    // TRANSF as they were fetched.
    if (!sel_.transform) convert(x, nval);
    if (sel_.transform || sel_.xy_motion) {
      TRANSF(x, sel_.point, sel_.ref, nval, sel_.xy_motion ? 1 : 0, io_.tp, lpu(), ierr_);
      if (ierr_ < 0) return fail(500);
    }
    // Of a transformed point three columns are analysed, but only the first with the XY-motion
    // switch, where the other two serve the plot.
    const int32_t analysed = !sel_.transform ? 1 : sel_.xy_motion ? 1 : 3;
    for (int32_t k = 1; k <= analysed; ++k) {
      // Columns lie one after another, nval values apart: with 400 values column 3 starts at
      // offset 800. The product is formed in 64 bits so that long series cannot overflow it. The
      // first column that fails ends the loop.
      if (!channel(k, x + int64_t{k - 1} * nval)) return;
    }
  }

  // Radians to degrees and radians per second to hertz where the channel asks for it.
  void convert(float* x, int32_t n) {
    const int32_t code = st_.codes[sel_.channel - 1];
    // 1 means that the series stays as it is.
    float factor = 1.0f;
    if (sel_.iresp == kDpEstimatorKind) {
      const int32_t type = dp_type();
      const auto in = [&](std::initializer_list<int32_t> l) {
        return std::find(l.begin(), l.end(), code) != l.end();
      };
      if ((type == kPidController && in({7, 8, 9, 12})) ||
          (type == kKalmanFilter && in({3, 6, 12, 15, 21, 24})))
        factor = kDegreesPerRadian;
      if (type == kKalmanFilter && in({16, 17, 18})) factor = 1.0f / kTwoPi;
    } else if (sel_.iresp == kThrusterKind && code >= 10 && sel_.idof == 2) {
      factor = kDegreesPerRadian;
    } else if (sel_.iresp >= kGlobalPositionKind && sel_.idof >= 4) {
      factor = kDegreesPerRadian;
    }
    if (factor == 1.0f) return;
    // The only factor below 1 is 1/(2 pi), and this branch divides by 2 pi without looking at the
    // factor's value. A new factor below 1 would need a branch of its own.
    if (factor < 1.0f) {
      for (int32_t i = 0; i < n; ++i) x[i] /= kTwoPi;
    } else {
      for (int32_t i = 0; i < n; ++i) x[i] *= factor;
    }
  }

  int32_t dp_type() const {
    // These tests must come before the record is read: without the tables, or for a body number
    // beyond the run's bodies, there is no record to look in.
    if (!ctx_.bodies || !ctx_.dp || sel_.ibdy > o_.bodies) return 0;
    const BodyKeyRecord<const int32_t> body(ctx_.bodies, ctx_.body_record_words, sel_.ibdy);
    // The body's record holds a position in the positioning table, and the word at that position
    // is the controller type.
    const int32_t v = body[kPositioningIntStart];
    return ctx_.dp[v];
  }

  // A text cut to its string is a warning, except for the strings 17 to 20 of the series' own
  // parameters.
  bool text(int32_t n, const std::string& t, int32_t label) {
    PITX01(n, FCStr(t), "D", lpu(), ierr_);
    if (ierr_ < 0 || (ierr_ != 0 && n >= 17 && n <= 20)) {
      fail(label);
      return false;
    }
    // A warning that is accepted must not linger, as several later tests take any nonzero status
    // for a failure.
    ierr_ = 0;
    return true;
  }

  // The analysis of column k (from 1); false on a failure (IERR set).
  bool channel(int32_t k, float* series) {
    const int32_t nval = sel_.nval;
    // After a transformation the column number is the degree of freedom. The units and axis texts
    // below depend on it.
    if (sel_.transform) sel_.idof = k;
    // Both the channel and k count from 1, hence the 2: channel 7 with k = 1 reads codes[6].
    const int32_t code = st_.codes[sel_.channel + k - 2];
    if (sel_.filter) {
      // Finds the smallest power of two, at least 2, that holds the series: 1000 values give 1024,
      // and 1024 stay 1024.
      int32_t n2 = 2;
      while (n2 < nval) n2 *= 2;
      const float fc = 1.0f / mem_.cutper;
      // The transition range is given as a period and turned into a width in frequency. Cut-off 10
      // and range 5 give 1/10 - 1/15, about 0.033, beside a cut-off frequency of 0.1.
      const float fcr = 1.0f / mem_.cutper - 1.0f / (mem_.cutper + mem_.cutran);
      HIGLOW(series, nval, step_, n2, fc, fcr, mem_.ipass, io_.tp, lpu(), ierr_);
      if (ierr_ < 0) return fail(550), false;
    }
    SeriesDistribution dist;
    // The distribution and the spectrum only point into the work arrays, so their contents are
    // valid until release() and are reused by the next column.
    dist.centres = reals(kClassCentreArray);
    for (int32_t j = 0; j < 3; ++j) {
      dist.density[j] = reals(kDensityWorkArray + j);
      dist.cumulative[j] = reals(kCumulativeWorkArray + j);
    }
    float rec[3][kStatRecordWords] = {};
    float* records[3] = {rec[0], rec[1], rec[2]};
    SeriesSpectrum spectrum;
    spectrum.frequencies = reals(kSpectrumFrequencyArray);
    spectrum.density = reals(kSpectrumDensityArray);
    int32_t nstat = 0, nspec = 0;
    // The first call takes in the series; the second, with the same arguments, completes
    // statistics or spectrum. nstat and nspec carry the state between the two and must not be
    // reset. Output type 1 needs only the first.
    SERANA(kAnalyseSeries, nstat, nspec, sel_.iop, 1.0f, nval, sel_.ideriv, msm_, sel_.ncl,
           xcmin_, xcmax_, step_, series, dist, records, spectrum, reals(kSeriesScratchArray),
           lpu(), ierr_);
    if (ierr_ < 0) return fail(600), false;
    if (sel_.iop != 1) {
      SERANA(kCompleteAnalysis, nstat, nspec, sel_.iop, 1.0f, nval, sel_.ideriv, msm_,
             sel_.ncl, xcmin_, xcmax_, step_, series, dist, records, spectrum,
             reals(kSeriesScratchArray), lpu(), ierr_);
      if (ierr_ < 0) return fail(610), false;
    }
    if (sel_.iop == 3)
      SPEPAR(spectrum.points, spectrum.frequencies, spectrum.density, 2, durations_,
             spectrum.params, spectrum.moments, 0, lpu());
    const int32_t plot = sel_.plot ? 1 : 0;
    if (plot && !plot_strings()) return false;
    char resp[40], expl[60], unit[12];
    CHANID(sel_.iresp, code, FStr(resp, 40), FStr(expl, 60), FStr(unit, 12), ctx_, sel_.ibdy,
           lpu(), ierr_);
    if (ierr_ != 0) return fail(700), false;
    std::string u(unit, 12);
    // A derived series no longer has the channel's own unit. The first derivative of degree of
    // freedom 5, for instance, gets "(deg/T)", which is then put into the run's units.
    if (sel_.ideriv > 0) {
      const bool first = sel_.ideriv == 1;
      const char* generic = sel_.iresp < kGlobalPositionKind ? (first ? "(#/s)" : "(#/s2)")
                            : sel_.idof <= 3 ? (first ? "(L/T)" : "(L/T*T)")
                                             : (first ? "(deg/T)" : "(deg/T*T)");
      u = std::string(CONVERT_UNIT_LABEL(FCStr(std::string_view(generic))).cs().str());
    }
    // The number just after the last body is accepted and stands for the origin, which has no
    // record in the namespace; anything above is an error.
    if (sel_.ibdy > o_.bodies + 1) return fail(150), false;
    std::string chbdy = "ORIGO";
    if (sel_.ibdy <= o_.bodies) {
      char id[8];
      int32_t status = 0;
      NS_GET_ID(sel_.ibdy, FStr(id, 8), kBodyNamespace, status);
      chbdy.assign(id, 8);
    }
    std::string explanation(expl, 40);
    std::string description;
    if (sel_.transform) {
      description = chbdy + " Transformed " + explanation.substr(0, 3) + " " + u;
    } else {
      std::string e = explanation;
      // The explanation is cut to its last nonblank character within the first 35, and the derived
      // unit is added after it.
      if (sel_.ideriv > 0) {
        const int32_t l = LAST_NONBLANK(FCStr(e), 35);
        e = e.substr(0, static_cast<std::size_t>(l));
      }
      description = chbdy + " " + e + " " + u;
    }
    description = squeezed(description);
    // Brings the text to exactly 50 characters: a shorter one is filled with blanks, a longer one
    // is cut.
    description.resize(50, ' ');
    const std::string suffix = sel_.filter ? (mem_.ipass == kHighPass ? " - HP filtered" : " - LP filtered") : "";
    PlotSettings ps = plot_settings();
    if (sel_.iop == 1) {
      if (plot) {
        if (!text(29, convert_unit_labels_in_line("Time (T)"), 730)) return false;
        mem_.y_axis = squeezed(explanation + " " + u + suffix);
        if (!text(30, mem_.y_axis, 730)) return false;
      }
      // Safe to start from the first value, because analyse() refuses a selection with fewer than
      // one value.
      float top = series[0], bottom = series[0];
      for (int32_t i = 0; i < nval; ++i) {
        top = std::max(top, series[i]);
        bottom = std::min(bottom, series[i]);
      }
      // Rounding can leave a variance slightly below zero, whose root would be NaN; the max with 0
      // prevents that.
      TXSTST(plot, rec[kSamplingPoints][1], std::sqrt(std::max(rec[kSamplingPoints][2], 0.0f)),
             top, bottom, FCStr(description), FCStr(u), 25, io_, ierr_);
      if (ierr_ < 0) return fail(735), false;
      const float t0dt[2] = {t0_, step_};
      // With the XY-motion switch the plot takes the point's x and y offsets from columns 2, 3.
      TSPRI1(o_.iwa, plot, nval, t0dt, series, FCStr(u), FCStr(description), ps, sel_.xy_motion,
             io_, ierr_);
      // Comes before the status test, so that a device opened by a plot that then failed is still
      // known to the frame.
      note_devices();
      if (ierr_ < 0) return fail(736), false;
    } else if (sel_.iop == 2) {
      TSPRI2(plot, dist, records, sel_.ncl, FCStr(u), io_, ierr_);
      if (ierr_ < 0) return fail(740), false;
    } else {
      // Stays blank for kinds below the global position; only motions get a spectral unit.
      std::string spectral(15, ' ');
      if (sel_.iresp >= kGlobalPositionKind)
        spectral = motion_spectral_unit(std::clamp(sel_.deriv_level, 0, 2), sel_.idof > 3);
      if (plot) {
        if (!text(29, convert_unit_labels_in_line("Angular frequency (rad/T)"), 750)) return false;
        std::string y;
        if (sel_.iresp < kGlobalPositionKind) {
          y = "SPECTRUM - " + explanation;
        } else {
          const char* kind[3] = {" spectrum", "vel. spectrum", "acc. spectrum"};
          y = "X" + std::to_string(sel_.idof) + " - " + kind[std::clamp(sel_.deriv_level, 0, 2)] +
              " " + spectral;
        }
        if (!text(30, squeezed(y + suffix), 750)) return false;
      }
      TXTS40(plot, msm_, 23, lpu(), ierr_);
      if (ierr_ < 0) return fail(760), false;
      TSPRI3(o_.iwa, plot, spectrum, 24, durations_, FCStr(u), FCStr(spectral), FCStr(description),
             ps, io_, ierr_);
      note_devices();
      if (ierr_ < 0) return fail(762), false;
    }
    return true;
  }

  // The annotation strings of the analysis plot.
  bool plot_strings() {
    // Repeated for each column before its strings are set, with the same argument as in analyse().
    PIINPL(sel_.iop == 2 ? 0 : 1, lpu(), ierr_);
    PITX02(17, "First TS :", sel_.its1, " ", "I7", "D", lpu(), ierr_);
    if (ierr_ != 0) return fail(700), false;
    PITX02(18, "No of TS :", sel_.nval, " ", "I7", "D", lpu(), ierr_);
    if (ierr_ != 0) return fail(700), false;
    PITX03(19, "DT : ", step_, FCStr(time_label()), "G11.5", "D", lpu(), ierr_);
    if (ierr_ != 0) return fail(700), false;
    const char* deriv[3] = {"No derivation of TS", "1st derivative of TS", "2nd derivative of TS"};
    // The clamp keeps the index inside the three texts. String 20 is one of those that may not be
    // cut.
    if (!text(20, deriv[std::clamp(sel_.ideriv, 0, 2)], 700)) return false;
    if (sel_.filter) {
      const std::string t = " " + time_label();
      if (!text(21, fio::Rec().A("Cut off ").F(mem_.cutper, 6, 2).A(t).str(), 700) ||
          !text(22, fio::Rec().A("Range   ").F(mem_.cutran, 6, 2).A(t).str(), 700))
        return false;
    }
    if (sel_.transform) {
      if (!text(14, "Transformation to :", 700) ||
          !text(15, fio::Rec().F(sel_.point[0], 6, 1).A(",").F(sel_.point[1], 6, 1).A(",")
                        .F(sel_.point[2], 6, 1).str(), 700))
        return false;
    }
    if (!text(0, trimmed(sel_.title.cs()), 700) || !text(1, trimmed(sel_.response.cs()), 700))
      return false;
    TXFILE(1, ints(kFileNameArray), lpu(), ierr_);
    if (ierr_ < 0) return fail(700), false;
    TXDATE(1, kTimeDomainModule, ints(kKeyArray), r_.sysid.cs(), r_.iniid.cs(), lpu(), ierr_);
    if (ierr_ < 0) return fail(700), false;
    // For couplings, strings 9 to 11 get fixed captions; otherwise TXBODY fills in the body from
    // string 9 on.
    if (sel_.iresp == kCouplingKind) {
      if (!text(9, "Coupling  : ", 700) || !text(10, "Body1     : ", 700) ||
          !text(11, "Body2     : ", 700))
        return false;
    } else {
      TXBODY(1, sel_.ibdy, o_.bodies, 9, lpu(), ierr_);
      if (ierr_ < 0) return fail(700), false;
    }
    TXENV(1, ints(kKeyArray), 10, lpu(), ierr_);
    if (ierr_ < 0) return fail(700), false;
    // Of the last calls only negative codes count as failures; a positive one is dropped here.
    ierr_ = 0;
    return true;
  }

  // The two device states are passed as pointers into the memory, so a plot can change them and
  // note_devices() and later plots see the result.
  PlotSettings plot_settings() {
    PlotSettings ps;
    ps.screen = o_.screen_device;
    ps.plotter = o_.plot_device;
    ps.plot_file = o_.plot_file.cs();
    ps.plot_unit = o_.item3_unit;
    ps.ident[0] = o_.program_label.cs();
    ps.ident[1] = o_.owner_label.cs();
    ps.ident[2] = o_.file_label.cs();
    ps.ident[3] = r_.sysid.cs();
    ps.screen_state = &mem_.screen_state;
    ps.plot_state = &mem_.plot_state;
    return ps;
  }

  // The frame closes at its end the devices that a plot opened.
  void note_devices() {
    // The lowest bit of a state tells that the device is open. The flags are only set here, not
    // taken back.
    if (mem_.screen_state & 1) o_.screen_opened = true;
    if (mem_.plot_state & 1) o_.plot_written = true;
  }

  // The work arrays go, and the words they used are cleared.
  void release() {
    // Read before the release, so that it covers what the work arrays used.
    const int32_t largest = DMS_GET(o_.iwa, kPointerArray, qob::kLargestUse);
    DMS_RELEASE(o_.iwa, kFirstWorkArray);
    const int32_t next = DMS_GET(o_.iwa, kPointerArray, qob::kNextFree);
    // Word numbers count from 1 and both ends are included: with next free 5001 and largest use
    // 9000, words 5001 to 9000 are set to zero. The test skips the fill when there is nothing
    // above the free position.
    if (next >= 1 && largest >= next) std::fill(o_.iwa + next - 1, o_.iwa + largest, 0);
    // The slots still hold the places of the released arrays and are cleared so that no later
    // lookup follows them.
    clear_work_array_slots(o_.ipdms.data());
  }

  OutputRun& o_;
  ProgramRun& r_;
  AnalysisIo io_;
  ChannelContext ctx_;
  AnalysisMemory& mem_;
  int32_t& ierr_;
  StoredRun st_;
  AnalysisSelection sel_;
  // The first two bound the simulated steps, both included; a first step of 0 or less means that
  // there are none.
  int32_t first_stored_ = 0, last_stored_ = 0, exponent_ = 0, steps_2n_ = 0;
  float dt_ = 0, t0_ = 0, step_ = 0;
  // The duration of the selected series and the one from the spectrum dialogue; the spectral
  // parameters are worked out for both.
  float durations_[2] = {0, 0};
  // Limits for the classes of the statistics; setup() replaces these values by the remembered ones
  // before the menu appears.
  float xcmin_ = -3.0f, xcmax_ = 3.0f;
  int32_t msm_ = 0;
};

}  // namespace

// The object keeps a reference to ierr, so the status reaches the caller without being copied
// back.
void ANALYS(OutputRun& out, int32_t& ierr) { Analysis(out, ierr).run(); }

}  // namespace vork
