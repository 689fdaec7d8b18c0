/*
 * Asks for the main analysis parameters of a time-domain simulation, checks them, echoes them to
 * the print file and stores them in the caller's parameter arrays. DEFANA builds a
 * MainAnalysisDialogue over those arrays, and its run() works through the steps in a fixed order.
 * The wave and wind methods come first, because the seeds, component counts, series length and
 * filter all depend on them. A step usually takes a default from keyed_default, offers it in a
 * prompt and echoes the result. A step that fails sets the status to -1 and ends the run, so the
 * arrays are complete only when the status is 0.
 */
#include "programs/ruvota/analysis_parameters.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/simulation_records.h"
#include "frame/spectrum_codes.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/ruvota/run_parameter_file.h"

namespace vork {

namespace {

// The largest int32_t, so a seed prompt can take each non-negative value of the type.
constexpr int32_t kLargestSeed = 2147483647;

// Seven significant digits keep ordinary limits readable: 0.01 stays 0.01 and 10000 stays 10000,
// while 1.0e7 becomes 1e+07. The longest such text fits well within the 32 characters.
std::string limit_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}

// Only hands over the message; the caller must still return failure itself. A double holds both
// int32_t and float values exactly, so one function serves both kinds of key.
void refuse_key(const DialogueContext& d, RunParKey key, double value, const std::string& allowed) {
  refuse_run_parameter(d.lpu, key, " = " + limit_text(value), allowed);
}

std::string limits_text(double lower, double upper) {
  return "allowed are " + limit_text(lower) + " to " + limit_text(upper);
}

}  // namespace

// The tests run from left to right, so the key is looked up only in batch and only once the
// parameters are allocated. In an interactive run the answer is false, and each question keeps its
// built-in default.
bool given(const DialogueContext& d, RunParKey key) {
  return d.ibatch != 0 && run_parameters().allocated && run_parameters().is_given(key);
}

// One prompt of one typed parameter: the description, limits and the value shown as default.
bool ask_int(const DialogueContext& d, const char* title, const char* description, double lower,
             double upper, int32_t& value, int32_t& ierr) {
  const FCStr desc[1] = {FCStr(std::string_view(description))};
  const float range[2] = {static_cast<float>(lower), static_cast<float>(upper)};
  float r[1] = {0};
  // Carries the default into the prompt and the answer out of it. The real array is only a filler,
  // since the type letter is "I".
  int32_t i[1] = {value};
  ASK_PARAMETERS(*d.ifile, *d.iresu, d.pair, FCStr(std::string_view(title)), 1, "I", desc, range, r,
                 i, nullptr, ierr);
  // Keeping the default counts as success, so this status becomes 0. Other non-negative statuses
  // stay in ierr and also count as success.
  if (ierr == tirs::kAllKept) ierr = 0;
  // On failure the caller's value keeps its default, because it is assigned only after this test.
  if (ierr < 0) return false;
  value = i[0];
  return true;
}

bool ask_real(const DialogueContext& d, const char* title, const char* description, double lower,
              double upper, float& value, int32_t& ierr) {
  const FCStr desc[1] = {FCStr(std::string_view(description))};
  const float range[2] = {static_cast<float>(lower), static_cast<float>(upper)};
  // The counterpart of ask_int for type "R": here the real array carries default and answer, and
  // the integer array is the filler.
  float r[1] = {value};
  int32_t i[1] = {0};
  ASK_PARAMETERS(*d.ifile, *d.iresu, d.pair, FCStr(std::string_view(title)), 1, "R", desc, range, r,
                 i, nullptr, ierr);
  if (ierr == tirs::kAllKept) ierr = 0;
  if (ierr < 0) return false;
  value = r[0];
  return true;
}

void wrong_input(const DialogueContext& d) { fio::put(d.lpu, " *** ERROR, Wrong input ***"); }

// Texts of the dialogue (terminal, or a macro file being recorded).
void texts(int32_t before, int32_t after, std::initializer_list<const char*> lines) {
  std::vector<FCStr> v;
  for (const char* l : lines) v.emplace_back(std::string_view(l));
  WRITE_TEXT_LINES(before, after, static_cast<int32_t>(v.size()), v.data());
}

// Headings go to the print file and, unless in batch, to the terminal.
void heading(const DialogueContext& d, int32_t blank_lines, std::initializer_list<const char*> lines) {
  WRITE_BLANK_LINES(blank_lines, d.lpu);
  for (const char* l : lines) WRITE_TEXT_LINE(FCStr(std::string_view(l)), d.lpu);
  if (d.ibatch == 0) {
    WRITE_BLANK_LINES(blank_lines, d.term);
    for (const char* l : lines) WRITE_TEXT_LINE(FCStr(std::string_view(l)), d.term);
  }
}

void print_lines(const DialogueContext& d, int32_t blank_lines, std::initializer_list<const char*> lines) {
  WRITE_BLANK_LINES(blank_lines, d.lpu);
  for (const char* l : lines) WRITE_TEXT_LINE(FCStr(std::string_view(l)), d.lpu);
}

// n must not be negative: the cast to size_t would turn it into a huge length.
std::string dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

// A menu whose options are texts; the choice comes back 1-based.
bool menu(const DialogueContext& d, const char* title, const std::vector<std::string>& options,
          int32_t& choice, int32_t& ierr) {
  std::vector<FCStr> opts;
  for (const std::string& o : options) opts.emplace_back(o);
  std::string t(title);
  MENU(*d.ifile, *d.iresu, d.pair, FStr(t), static_cast<int32_t>(opts.size()), opts.data(),
       tirs::kNoExitOption, choice, ierr);
  // Success means a choice from 1 to the number of options, so callers may use choice - 1 as a
  // table index. The result can be false while ierr is not negative, which is why callers go on to
  // set the error status through fail().
  return ierr >= 0 && choice >= 1 && choice <= static_cast<int32_t>(options.size());
}

namespace {

bool in_list(int32_t v, std::initializer_list<int32_t> list) {
  for (int32_t x : list)
    if (v == x) return true;
  return false;
}

}  // namespace

bool keyed_default(const DialogueContext& d, RunParKey key, int32_t builtin, int32_t& value) {
  // Set before any check, so the built-in value is in place when the key is absent and also after
  // a refusal.
  value = builtin;
  if (!given(d, key)) return true;
  const RunParKeyDef& k = kRunParKeys[key];
  // The member pointer comes from the key's table entry, so this overload is for integer keys only
  // and the real overloads are for real keys.
  const int32_t v = run_parameters().*k.int_value;
  // A key without limits passes with any value; a caller with a narrower range, such as
  // method_menu, has to check that itself.
  if (k.limited && (v < k.lower || v > k.upper)) {
    refuse_key(d, key, v, limits_text(k.lower, k.upper));
    return false;
  }
  value = v;
  return true;
}

bool keyed_default(const DialogueContext& d, RunParKey key, float builtin, float& value) {
  const RunParKeyDef& k = kRunParKeys[key];
  // Missing limits become infinities, so the overload below can use the same comparisons for
  // limited and unlimited keys.
  return keyed_default(d, key, builtin, k.limited ? k.lower : -HUGE_VAL,
                       k.limited ? k.upper : HUGE_VAL, value);
}

bool keyed_default(const DialogueContext& d, RunParKey key, float builtin, double lower,
                   double upper, float& value) {
  value = builtin;
  // The built-in value is returned without a check against the limits. hydrodynamic_filter relies
  // on this to pass -1 as a mark for a period that was not given.
  if (!given(d, key)) return true;
  const float v = run_parameters().*kRunParKeys[key].real_value;
  // The time step must move the simulation on: 0 is refused although it is the lower limit.
  const bool below = key == kRpTimeStep ? !(v > lower) : !(v >= lower);
  // The comparisons are written as negations so that a NaN, for which each comparison is false, is
  // refused as well.
  if (below || !(v <= upper)) {
    refuse_key(d, key, v,
               key == kRpTimeStep ? "allowed are above " + limit_text(lower) + " to " + limit_text(upper)
                                  : limits_text(lower, upper));
    return false;
  }
  value = v;
  return true;
}

namespace {

// The main analysis parameters, asked and echoed step by step. A step that fails traces its
// checkpoint and returns false; the answers reach the parameter arrays as the steps finish.
struct MainAnalysisDialogue {
  SimIntParams<int32_t> si;
  SimRealParams<float> sr;
  CalcIntParams<int32_t> ci;
  const AnalysisSystem& sys;
  const DialogueContext& d;
  // The caller's own status variable. The prompts write to it directly, so a step may test it
  // after several calls to see whether one of them failed.
  int32_t& ierr;
  const bool batch;
  bool accepted = false;  // "Default main analysis parameters ?" answered Yes
  int32_t metwav = 0, irndwa = 1;
  // These values are stored even when no step changes them: amplitude kind 1, and counts of 0 for
  // components and patches that the method does not use.
  int32_t amplitudes = 1, nwt1 = 0, nwt2 = 0, npts1 = 0, npts2 = 0;
  float pa_len1 = 0, pa_len2 = 0;  // [L]
  int32_t metwin = kNoWindMethod, mrndwi = 1, irndwi = 1;

  // Sets the status itself because a refused key leaves ierr non-negative. It returns false so
  // that a step can end with "return fail(label)"; the label tells in the trace which step
  // stopped.
  bool fail(int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("DEFANA", label, d.lpu, ierr);
    return false;
  }

  // The menu of a method (wave or wind) whose default the run-parameter key may set (built-in
  // 2); a key beyond the options is refused. Failures trace `label`.
  bool method_menu(RunParKey key, const char* title, const std::vector<std::string>& options,
                   int32_t label, int32_t& choice) {
    if (!keyed_default(d, key, 2, choice)) return fail(label);
    // The key's own limits do not know how many options this run offers. With four wave options,
    // for instance, a key value of 5 is refused here with "allowed are 1 to 4".
    if (choice > static_cast<int32_t>(options.size())) {
      refuse_key(d, key, choice, limits_text(1, static_cast<double>(options.size())));
      return fail(label);
    }
    if (!menu(d, title, options, choice, ierr)) {
      wrong_input(d);
      return fail(label);
    }
    return true;
  }

  void run() {
    ierr = 0;
    // The wave steps only fill members, and the words below are written once all of them have
    // succeeded. A failure here therefore leaves the wave words of the caller's arrays untouched.
    if (!choose_defaults() || !wave_method() || !wave_seed() || !wave_components()) return;
    si[kMetwav] = metwav;
    si[kIrndwa] = irndwa;
    si[kAmplitudeKind] = amplitudes;
    si[kNwt1] = nwt1;
    si[kNwt2] = nwt2;
    si[kNpts1] = npts1;
    si[kNpts2] = npts2;
    sr[kPaLen1] = pa_len1;
    sr[kPaLen2] = pa_len2;
    if (!wind_method() || !wind_seeds()) return;
    si[kMetwin] = metwin;
    si[kMrndwi] = mrndwi;
    si[kIrndwi] = irndwi;
    // Unlike the wave and wind steps, these write their own words, in part before they test for
    // failure.
    if (!series_length() || !time_step() || !hydrodynamic_filter()) return;
    // Clears a positive status that a prompt may have left, so that success is exactly 0.
    ierr = 0;
  }

  // The choice of the defaults and the motion mode.
  bool choose_defaults() {
    heading(d, 2, {"==============================", "== MAIN ANALYSIS PARAMETERS ==",
                   "=============================="});
    int32_t no = 0, answer = 0;
    // The default answer is No. Batch takes defaults, so a batch run goes on to the method menus,
    // where the method keys are read.
    YESNO(*d.ifile, *d.iresu, d.pair, "Default main analysis parameters ?", no, answer, ierr);
    if (ierr < 0) return fail(105);
    // Yes selects FFT for the waves and wind that are defined and skips most later prompts, but
    // not the filter menu. The method keys are then not read, whereas the seeds, the FFT power and
    // the time step still go through keyed_default.
    accepted = answer == 1;
    print_lines(d, 3, {"Motion mode for station-keeping and", "distributed element forces",
                       "-----------------------------------"});
    print_lines(d, 1, {"TOTAL MOTION"});
    return true;
  }

  // The wave method.
  bool wave_method() {
    const bool waves = sys.regular_wave || sys.irregular_wave;
    // Without waves metwav stays 0, and the seed, component and filter steps then pass without
    // asking anything.
    if (!waves) {
      texts(3, 0, {"Waves are not defined in the environment"});
      texts(0, 1, {"No wave response can be specified"});
    } else if (accepted) {
      metwav = kFftWaves;
      texts(0, 0, {"Wave responses will be calculated by FFT", "----------------------------------------"});
    } else {
      const std::string rule = dashes(46);
      texts(0, 0, {"Specification of calculation method for waves:", rule.c_str()});
      // Only the first four options are always offered. The fifth is appended below when its
      // conditions hold, which keeps each option at the position that the key value counts.
      std::vector<std::string> options(std::begin(kWaveMethodOptions),
                                       std::begin(kWaveMethodOptions) + 4);
      // The combined method is marked because, with a regular wave, choosing it is turned into the
      // cosine series below.
      if (sys.regular_wave) options[2] += " (dummy)";
      // Codes 1 to 99 exclude both "none" and the numeric spectrum, code 100. The visualisation
      // option also needs a spreading code for the wind sea and, if there is swell, for the swell
      // too.
      const bool parametric = sys.iwasp1 >= 1 && sys.iwasp1 <= 99;
      if (HLA_VISUALIZATION_AVAILABLE() && sys.irregular_wave && parametric && sys.iwadr1 != 0 &&
          (sys.iwasp2 < 1 || sys.iwadr2 != 0))
        options.push_back(kWaveMethodOptions[4]);
      int32_t choice = 0;
      if (!method_menu(kRpWaveMethod, "Select method for calculation of waves", options, 120, choice))
        return false;
      // Menu choices count from 1 and method codes from 0: option 1 gives 0, "No waves", and
      // option 4 gives 3, "By Cosine".
      metwav = choice - 1;
      if (sys.regular_wave && metwav == kFftAndCosineWaves) metwav = kCosineWaves;
    }
    // Indexed by metwav, so the order must follow the method codes.
    static const char* const kWaveText[] = {"No waves", "By FFT", "By FFT/Cosine", "By Cosine",
                                            "Visualization"};
    print_lines(d, 2, {"Waves:", "------"});
    WRITE_BLANK_LINES(1, d.lpu);
    ECHO_INT_PARAM("Simulation method for waves", "METWAV", metwav, 0, FCStr(std::string_view(kWaveText[metwav])), d.lpu);
    return true;
  }

  // The seed of the irregular waves.
  bool wave_seed() {
    // A regular wave needs no random phases from a seed, so irndwa then keeps its initial 1, which
    // run() still stores.
    if (metwav >= kFftWaves && sys.irregular_wave) {
      if (!keyed_default(d, kRpRandomSeedWaves, 1, irndwa)) return fail(130);
      if (!accepted &&
          !ask_int(d, " ", "Random generator seed for waves", 0, kLargestSeed, irndwa, ierr)) {
        wrong_input(d);
        return fail(130);
      }
      ECHO_INT_PARAM("Random generator seed waves", "IRNDWA", irndwa, 0, " ", d.lpu);
    }
    return true;
  }

  // The cosine-series components and the visualisation patches.
  bool wave_components() {
    if (metwav >= kFftAndCosineWaves && sys.irregular_wave && !sys.regular_wave &&
        sys.iwasp1 < kSpectrumNumeric && !accepted) {
      if (metwav == kFftAndCosineWaves) {
        int32_t yes = 1, same = 0;
        YESNO(*d.ifile, *d.iresu, d.pair, "Same wave realization as for FFT? (DUMMY)", yes, same, ierr);
        if (ierr < 0) return fail(135);
      } else {
        const bool swell = sys.iwasp2 >= 1;
        int32_t n1 = 0, n2 = 0, cut = 0;
        // Only the keys of the counts this method uses are checked.
        const bool keys_ok =
            metwav == kCosineWaves
                ? keyed_default(d, kRpNumberWindSeaComponents, 2000, n1) &&
                      (!swell || keyed_default(d, kRpNumberSwellSeaComponents, 400, n2))
                : keyed_default(d, kRpCutFactorWaveComponents, 100, cut);
        if (!keys_ok) return fail(135);
        // Without swell this count is only a filler: the prompt below asks for one number instead
        // of two, and nwt2 is stored as 0.
        if (!swell) n2 = 400;
        // In batch the checked defaults are used directly and no prompt is called.
        if (!batch) {
          const int32_t ident_words = GET_TIRS_SWITCH(tirs::kIdentWords);
          SET_TIRS_SWITCH(tirs::kIdentWords, 2);
          bool ok = true;
          if (metwav == kCosineWaves) {
            const std::string rule = dashes(47);
            texts(3, 0, {"Number of frequencies for waves in time domain:", rule.c_str()});
            const FCStr desc[2] = {"Number of frequencies for wind sea", "Number of frequencies for swell"};
            // One lower and upper pair for each parameter, wind sea first. Without swell the count
            // passed is 1, so only the first pair applies.
            const float range[4] = {1, 1.0e7f, 1, 1.0e7f};
            float r[2] = {0, 0};
            int32_t v[2] = {n1, n2};
            ASK_PARAMETERS(*d.ifile, *d.iresu, d.pair, "Number of frequencies", swell ? 2 : 1, "II",
                           desc, range, r, v, nullptr, ierr);
            if (ierr == tirs::kAllKept) ierr = 0;
            ok = ierr >= 0;
            n1 = v[0];
            n2 = v[1];
          } else {
            ok = ask_int(d, "Cut factor (Ampl. > Max. Ampl.* Cut F.)", "Cut factor for waves", 1, 1.0e7,
                         cut, ierr);
          }
          // Restored before ok is tested, so a failed prompt also leaves the switch as it was
          // found.
          SET_TIRS_SWITCH(tirs::kIdentWords, ident_words);
          if (!ok) {
            wrong_input(d);
            return fail(135);
          }
        }
        if (metwav == kVisualisationWaves) {
          // For visualisation this word holds the cut factor and not a number of frequencies, so
          // code that reads kNwt1 must look at the wave method first.
          nwt1 = cut;
          ECHO_INT_PARAM("Cut factor for waves", "ICUT", cut, 0, " ", d.lpu);
        } else {
          nwt1 = n1;
          nwt2 = swell ? n2 : 0;
          ECHO_INT_PARAM("Number of frequencies for wind sea", "NWT1", nwt1, 0, " ", d.lpu);
          if (swell) ECHO_INT_PARAM("Number of frequencies for swell", "NWT2", nwt2, 0, " ", d.lpu);
        }
        int32_t stochastic = 0;
        // A given key replaces the question altogether. In every other case, batch without the key
        // included, YESNO is called with No as its default.
        if (given(d, kRpStochasticWaveCompAmpl)) {
          if (!keyed_default(d, kRpStochasticWaveCompAmpl, 0, stochastic)) return fail(135);
        } else {
          int32_t deflt = 0;
          YESNO(*d.ifile, *d.iresu, d.pair, "Use stochastic wave component amplitudes?", deflt,
                stochastic, ierr);
          if (ierr < 0) return fail(135);
        }
        // Only an answer of 1 changes the amplitude kind from 1 to 2.
        if (stochastic == 1) amplitudes = 2;
      }
      if (metwav == kVisualisationWaves && !visualisation_patches()) return false;
    }
    return true;
  }

  // The two visualisation patches: points per side and lengths.
  bool visualisation_patches() {
    texts(3, 0, {"Wave Patch Dimensions for Visualization:", "----------------------------------------"});
    if (!keyed_default(d, kRpNumberPatchPointsLarge, 256, npts1)) return fail(137);
    // Has to come before the loop below. In batch the prompt returns its default, so a key value
    // such as 100, which is within 32 to 1024 but not in the list, would be asked for without end.
    if (batch && !in_list(npts1, {64, 128, 256, 512, 1024})) {
      refuse_key(d, kRpNumberPatchPointsLarge, npts1, "allowed are 64, 128, 256, 512, 1024");
      return fail(137);
    }
    // The prompt checks only the range, and the list check repeats the question for numbers in
    // between. The rejected number is then shown as the new default, since ask_int has already
    // stored it.
    do {
      if (!ask_int(d, "Number of points in one dimension in large patch",
                   "Number of points in large patch", 32, 1024, npts1, ierr)) {
        wrong_input(d);
        return fail(137);
      }
    } while (!in_list(npts1, {64, 128, 256, 512, 1024}));
    ECHO_INT_PARAM("No. of points in large patch", "NPTS1", npts1, 0, " ", d.lpu);
    const float t8 = sys.t8;
    // The first bound that t8 exceeds decides, and a value equal to a bound falls to the next one:
    // 10 gives 2048, and so does exactly 12, while 5 gives 512. Zero or a negative value gives
    // 2048.
    const float large = t8 > 16 ? 8192 : t8 > 12 ? 4096 : t8 > 8.5f ? 2048 : t8 > 6 ? 1024
                      : t8 > 4.25f ? 512 : t8 > 3 ? 256 : t8 > 2.12f ? 128 : t8 > 1.5f ? 64
                      : t8 > 0 ? 32 : 2048;
    if (!keyed_default(d, kRpPatchLengthLarge, large, pa_len1) ||
        !ask_real(d, " ", "Large patch length", 10, 10000, pa_len1, ierr)) {
      // A refused key has already printed its own message and leaves ierr non-negative, so this
      // text is only for a failed prompt.
      if (ierr < 0) wrong_input(d);
      return fail(137);
    }
    ECHO_REAL_PARAM("Length of visualized large patch", "PA_LEN", pa_len1, 0, "(L)", d.lpu);
    if (!keyed_default(d, kRpNumberPatchPointsSmall, 128, npts2)) return fail(139);
    // Unlike the large patch, the small one may have 0 points, which means that it is left out.
    if (batch && !in_list(npts2, {0, 16, 32, 64, 128, 256})) {
      refuse_key(d, kRpNumberPatchPointsSmall, npts2, "allowed are 0, 16, 32, 64, 128, 256");
      return fail(139);
    }
    do {
      if (!ask_int(d, " ", "Number of points in small patch", 0, 256, npts2, ierr)) {
        wrong_input(d);
        return fail(139);
      }
    } while (!in_list(npts2, {0, 16, 32, 64, 128, 256}));
    ECHO_INT_PARAM("No. of points in small patch", "NPTS2", npts2, 0, " ", d.lpu);
    // With points, the length must be at least 0.01 and defaults to an eighth of the large patch;
    // without points, both the lower limit and the default are 0. A large length of 2048 gives a
    // default of 256 and an upper limit of 512.
    const double lower = npts2 > 0 ? 0.01 : 0.0;
    const float small = npts2 > 0 ? 0.125f * pa_len1 : 0.0f;
    // The upper limit depends on the large length just answered, so the limits are passed in here,
    // and the large patch must be settled first.
    if (!keyed_default(d, kRpPatchLengthSmall, small, lower, 0.25 * pa_len1, pa_len2) ||
        !ask_real(d, " ", "Small patch length", lower, 0.25 * pa_len1, pa_len2, ierr)) {
      if (ierr < 0) wrong_input(d);
      return fail(139);
    }
    ECHO_REAL_PARAM("Length of visualized small patch", "PA_LEN", pa_len2, 0, "(L)", d.lpu);
    return true;
  }

  // The wind method.
  bool wind_method() {
    if (!sys.wind) {
      texts(2, 0, {"Wind is not defined in the environment", "No wind response can be specified"});
    } else if (accepted) {
      metwin = kFftWind;
      texts(0, 0, {"Wind responses will be calculated by FFT", "----------------------------------------"});
    } else {
      const bool three = sys.wind_spectrum == kDavenport || sys.wind_spectrum == kHarris ||
                         sys.wind_spectrum == kNpd;
      if (three)
        texts(0, 0, {"For wind spectrum types:", " 1 : Davenport", " 2 : Harris", " 5 : NPD",
                     "wind velocity may be calculated in the", "TIME DOMAIN by use of a state space model",
                     "If this method is used, there will be", " NO TRANSVERSE GUST and",
                     " NO ADMITTANCE FUNCTION will be used."});
      const std::string rule = dashes(50);
      texts(0, 0, {"Method for calculation of wind velocity:", rule.c_str()});
      std::vector<std::string> options = {"No wind to be calculated", "FFT"};
      // Offered only for these three spectra; for another spectrum a key value of 3 is refused by
      // method_menu, because the list then has two options.
      if (three) options.push_back("Time domain model");
      int32_t choice = 0;
      if (!method_menu(kRpWindMethod, "Select method for calculation of wind", options, 140, choice))
        return false;
      metwin = choice - 1;
    }
    static const char* const kWindText[] = {"No wind", "By FFT", "By Time domain model"};
    print_lines(d, 2, {"WIND:", "-----"});
    WRITE_BLANK_LINES(1, d.lpu);
    ECHO_INT_PARAM("Simulation method for wind", "METWIN", metwin, 0, FCStr(std::string_view(kWindText[metwin])), d.lpu);
    return true;
  }

  // The wind series per body and the seed.
  bool wind_seeds() {
    // Without wind both values stay 1, and run() stores them all the same.
    if (metwin >= kFftWind) {
      if (!keyed_default(d, kRpWindTimeSeriesMethod, 1, mrndwi)) return fail(150);
      if (!accepted) {
        if (d.level > 3)
          texts(0, 0, {"Bodies for which wind is generated, may feel the same or different wind",
                       "depending on the parameter mrndwi"});
        texts(0, 0, {"MRNDWI = 1 : same wind time series for all bodies",
                     "       = 2 : separate wind time series FOR EACH BODY"});
        if (!ask_int(d, " ", "Wind method - MRNDWI", 1, 2, mrndwi, ierr)) {
          wrong_input(d);
          return fail(150);
        }
      }
      ECHO_INT_PARAM("Random wind method", "MRNDWI", mrndwi, 0,
                     FCStr(std::string_view(mrndwi == 2 ? "Separate random seed" : "Same random seed")),
                     d.lpu);
      if (!keyed_default(d, kRpRandomSeedWind, 1, irndwi)) return fail(160);
      if (!accepted && !ask_int(d, " ", "Random generator seed wind", 0, kLargestSeed, irndwi, ierr)) {
        wrong_input(d);
        return fail(160);
      }
      ECHO_INT_PARAM("Random generator seed wind", "IRNDWI", irndwi, 0, " ", d.lpu);
    }
    return true;
  }

  // The length of the series: NFFT or the number of steps.
  bool series_length() {
    if (!accepted) {
      const std::string rule = dashes(28);
      texts(3, 0, {"Main time series parameters:", rule.c_str()});
    }
    // One FFT series, wave or wind, is enough to tie the number of steps to a power of 2. Cosine
    // waves with FFT wind, for example, still ask for NFFT.
    const bool fft = metwav == kFftWaves || metwav == kFftAndCosineWaves || metwin == kFftWind;
    int32_t nfft = 0, nt = 0;
    if (fft) {
      if (!keyed_default(d, kRpPowerOf2Fft, 11, nfft)) return fail(165);
      if (!accepted) {
        texts(0, 0, {"Specification of FFT parameters:", "--------------------------------"});
        if (d.level > 3)
          texts(0, 0, {"FFT has been selected as a method for generating time series of environment.",
                       "The number of time steps must be an integer power of 2, NT = 2**NFFT"});
        if (!ask_int(d, " ", "Integer power of 2 - NFFT", 1, 20, nfft, ierr)) {
          // The step does not return here. The -1 makes nt 0 below, the echo passes on the error
          // state, and the negative ierr ends the step after it.
          nfft = -1;
          wrong_input(d);
        }
      }
      // The range test keeps the shift defined and the result within int32_t. The default of 11
      // gives 2048 steps, and the prompt's upper limit of 20 gives 1048576.
      nt = nfft >= 0 && nfft <= 30 ? int32_t{1} << nfft : 0;
    } else {
      // Without an FFT series the run's length is number_simulation_steps alone: a given
      // power_of_2_fft is passed over, and the run may be of another length than its file meant.
      if (given(d, kRpPowerOf2Fft)) {
        // Only a warning, sent to both the print file and the terminal unit; the run goes on.
        const RunParSource& source = run_par_source();
        for (const int32_t unit : {d.lpu, d.term}) {
          fio::put(unit, " *** WARNING, Run parameter 'power_of_2_fft' = " +
                             std::to_string(run_parameters().power_of_2_fft) +
                             " is not used: the run's wave and wind methods make no series by FFT,");
          fio::put(unit, "     and number_simulation_steps sets its length (line " +
                             std::to_string(source.line[kRpPowerOf2Fft]) + " of file '" +
                             source.file + "')");
        }
      }
      if (!keyed_default(d, kRpNumberSimulationSteps, 2000, nt)) return fail(170);
      if (!accepted) {
        texts(0, 0, {"Specification max number of steps", "---------------------------------"});
        if (!ask_int(d, " ", "Max. number of steps - NTMAX", 1, 300000, nt, ierr)) {
          wrong_input(d);
        }
      }
    }
    // Both words get the same length. The NFFT word is written only for an FFT series and
    // otherwise keeps what the caller had in it.
    si[kNtmax] = nt;
    si[kNt] = nt;
    if (fft) si[kNfft] = nfft;
    print_lines(d, 2, {"Maximum length of simulation", "----------------------------"});
    WRITE_BLANK_LINES(1, d.lpu);
    if (fft) ECHO_INT_PARAM("Integer power of 2", "NFFT", nfft, ierr < 0, " ", d.lpu);
    ECHO_INT_PARAM("Maximum number of time steps", "NTMAX", nt, ierr < 0, " ", d.lpu);
    if (ierr < 0) return fail(fft ? 165 : 170);
    return true;
  }

  // The time step and its subdivisions.
  bool time_step() {
    float dt = 0.5f;
    int32_t nextra = 1;
    // A defined time delay serves as the built-in time step, otherwise 0.5. Both keys are checked
    // before anything is asked.
    if (!keyed_default(d, kRpTimeStep, sys.time_delay_defined ? sys.timdel : 0.5f, dt) ||
        !keyed_default(d, kRpNumberOfSubdivisions, 1, nextra))
      return fail(180);
    // Accepting the defaults fixes the subdivisions at 1 even if the key gave another number,
    // while dt keeps the value it got above.
    if (accepted) nextra = 1;
    if (!accepted) {
      texts(3, 0, {"Specification of time step", "--------------------------"});
      bool ok = ask_real(d, " ", "Time step - DT", 0, 100, dt, ierr);
      // A time step of 0 would not move the simulation on.
      if (ok && !(dt > 0)) {
        // The prompt itself succeeded, since 0 is within its limits, so the status has to be made
        // negative here for the tests below.
        ierr = -1;
        ok = false;
      }
      ok = ok && ask_int(d, " ", "Number of subdivision each step", 1, 10000, nextra, ierr);
      if (!ok) {
        wrong_input(d);
        ierr = -1;
      }
    }
    // Stored and echoed even after a failed prompt; the ierr test at the end of the step reports
    // the failure.
    sr[kDt] = dt;
    ci[kNextra] = nextra;
    print_lines(d, 2, {"Time step for integration", "-------------------------"});
    WRITE_BLANK_LINES(1, d.lpu);
    ECHO_REAL_PARAM("Time step", "DT", dt, ierr < 0, "(T)", d.lpu);
    ECHO_INT_PARAM("Subdivisions each step", "NEXTRA", nextra, ierr < 0, " ", d.lpu);
    if (ierr < 0) return fail(180);
    return true;
  }

  // The hydrodynamic-system filter.
  bool hydrodynamic_filter() {
    // Asked whenever there are waves, even if the defaults were accepted. Without waves the filter
    // words keep what the caller had in them.
    if (metwav >= kFftWaves) {
      texts(2, 0, {"Method for hydrodynamic system filtering", "(low pass filtering of velocities) used in",
                   " momentum computation for added mass", "(frequncy independent part)"});
      int32_t choice = 3;
      if (!keyed_default(d, kRpHydrosystemfiltermethod, 3, choice)) return fail(180);
      if (!menu(d, "Select method for filtering", {"No filter", "Filter", "Blocked filter"}, choice, ierr)) {
        wrong_input(d);
        return fail(180);
      }
      const int32_t lfilt = choice - 1;
      ci[kLfilt] = lfilt;
      static const char* const kFilterText[] = {"No filter", "Filter", "Blocked filter"};
      print_lines(d, 2, {"Method for hydrodynamic system filtering:", "------------------------------------------"});
      WRITE_BLANK_LINES(1, d.lpu);
      ECHO_INT_PARAM("Method for filtering", "LFILT", lfilt, 0, FCStr(std::string_view(kFilterText[lfilt])), d.lpu);
      // Only the plain filter takes a period. For "No filter" and "Blocked filter", the default,
      // the period word is not written.
      if (lfilt == 1) {
        // The limit follows from the system and not from the key table: a t8 of 3 requires a
        // period of at least 6.
        const double lower = 2.0 * sys.t8;
        float tf = -1.0f;
        if (!keyed_default(d, kRpHydrosystemfilterperiod, -1.0f, lower, 10000, tf)) return fail(180);
        // In batch the built-in -1 lies below the filter period's own limit.
        if (batch && !(tf >= lower)) {
          fio::put(d.lpu, " *** ERROR, Run parameter 'hydrosystemfilterperiod' is needed with the filter: " +
                              limits_text(lower, 10000));
          return fail(180);
        }
        if (!ask_real(d, "Filter period", "Filter period", lower, 10000, tf, ierr)) {
          wrong_input(d);
          return fail(180);
        }
        sr[kTf] = tf;
        ECHO_REAL_PARAM("Filter period", "TF", tf, 0, "(T)", d.lpu);
      }
    }
    return true;
  }
};

}  // namespace

void DEFANA(int32_t* sim_int, float* sim_real, int32_t* calc_int, const AnalysisSystem& sys,
            const DialogueContext& d, int32_t& ierr) {
  // The braces fill the members in the order of their declaration, up to batch, and the rest take
  // their initial values. A member added among the first seven must be added here in the same
  // place. The object ends with this statement, so its references to sys, d and ierr stay valid
  // throughout.
  MainAnalysisDialogue{SimIntParams<int32_t>(sim_int), SimRealParams<float>(sim_real),
                       CalcIntParams<int32_t>(calc_int), sys, d, ierr, d.ibatch != 0}
      .run();
}

}  // namespace vork
