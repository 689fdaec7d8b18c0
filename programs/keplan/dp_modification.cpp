// INIDP, the DP modification dialogue of the static program.
#include "programs/keplan/dp_modification.h"

#include <limits>
#include <string>

#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "forces/dp_administration.h"
#include "frame/system_records.h"
#include "programs/keplan/modification_dialogue.h"
#include "sysfil/dp_system.h"

namespace vork {

namespace {

// As a limit, plus or minus this value leaves a question open to every finite single.
constexpr float kMax = std::numeric_limits<float>::max();     // 3.4028235E38
// The smallest positive normal single; as the lower limit of a frequency or cut-off time it keeps
// zero and negative answers out.
constexpr float kTiny = std::numeric_limits<float>::min();    // 1.1754944E-38

// Wind measurement (IWIND).
enum WindMeasurement : int32_t { kNoWind = 1, kOriginalWind = 2, kFilteredWind = 3 };

// One value line of an echo.
struct EchoLine {
  const char* name;
  const char* description;
  const char* unit;
};

// Entry k of lines describes values[k], so both arrays must hold at least n entries in the same
// order.
void echo(const EchoLine* lines, int32_t n, const float* values, int32_t lpu) {
  for (int32_t k = 0; k < n; ++k)
    ECHO_REAL_PARAM(ctext(lines[k].description), ctext(lines[k].name), values[k], 0,
                    ctext(lines[k].unit), lpu);
}

// A group of real parameters asked as one question: texts, ranges from lowest to highest.
// Returns the status; values is in/out.
int32_t ask_group(DialogueArgs& d, const char* title, int32_t n, const char* const* texts,
                  float lowest, float highest, float* values) {
  // Room for six texts and six limit pairs, so n may not exceed 6; the largest group asked is the
  // six controller gains.
  std::string t[6];
  float ranges[12];
  for (int32_t k = 0; k < n; ++k) {
    t[k] = texts[k];
    // The limits lie in pairs, lowest first: parameter k = 2 has its lowest in ranges[4] and its
    // highest in ranges[5].
    ranges[2 * k] = lowest;
    ranges[2 * k + 1] = highest;
  }
  return ask_reals(d, title, n, t, ranges, values);
}

// Stage 2 of one body; false after a failure (traced).
class DpModification {
 public:
  // The name, the dialogue arguments and the error status are held by reference, so the object may
  // not outlive them; INIDP uses it as a temporary within one statement.
  DpModification(const DpRecord<int32_t, float>& dp, const std::string& id, DialogueArgs& d,
                 int32_t lpu, int32_t& ierr)
      : dp_(dp), id_(id), d_(d), lpu_(lpu), ierr_(ierr) {}

  // The first failure ends the sequence, and groups stored before it keep their new values. Any
  // type other than the Kalman filter goes to pid(), which relies on INIDP having turned away the
  // types above kKalmanFilter.
  bool run() {
    if (!reference() || !bias()) return false;
    return dp_.type() == kKalmanFilter ? kalman() : pid();
  }

 private:
  // Gives a reference into the record itself, so an assignment changes RDYN at once, and its
  // address can serve as the start of a run of consecutive words.
  float& rdyn(int32_t w) { return dp_.real(w); }

  // The label identifies the question in the trace. Only a negative status counts as failure;
  // kAllKept and other non-negative results pass.
  bool failed(int32_t status, int32_t label) {
    return traced_error_exit(status < 0, "INIDP", label, lpu_, ierr_);
  }

  // Works on a copy because the heading is stored in radians but asked and echoed in degrees: a
  // stored 1.5708 is offered as 90. The record is written only after the answers have been
  // accepted.
  bool reference() {
    static constexpr const char* kTexts[5] = {"Global X-reference", "Global Y-reference",
                                              "Global heading reference", "X-reference at body",
                                              "Y-reference at body"};
    float v[5];
    for (int32_t k = 0; k < 5; ++k) v[k] = rdyn(kDpXref + k);
    v[2] = RAD_TO_DEG(v[2]);
    std::string t[5];
    for (int32_t k = 0; k < 5; ++k) t[k] = kTexts[k];
    const float ranges[10] = {-kMax, kMax, -kMax, kMax, -360.0f, 360.0f, -kMax, kMax,
                              -kMax, kMax};
    const int32_t status = ask_reals(d_, "Reference position", 5, t, ranges, v);
    if (failed(status, 1000)) return false;
    // Leaving here when nothing was changed also spares the stored heading a trip through degrees
    // and back, which could alter its last digits.
    if (status == tirs::kAllKept) return true;
    report_heading(lpu_, 2, "New reference position for " + id_, 35, 1);
    static constexpr EchoLine kEcho[5] = {{"XREF", "Global X-reference", "(L)"},
                                          {"YREF", "Global Y-reference", "(L)"},
                                          {"DREF", "Global heading reference", "(DEG)"},
                                          {"XLOC", "X-reference at body", "(L)"},
                                          {"YLOC", "Y-refernce at body", "(L)"}};
    echo(kEcho, 5, v, lpu_);
    // Only entry 2, the heading, goes back to radians; the other four are lengths and are stored
    // as entered.
    for (int32_t k = 0; k < 5; ++k) rdyn(kDpXref + k) = k == 2 ? DEG_TO_RAD(v[k]) : v[k];
    return true;
  }

  // The three values need no conversion, so the question works directly on the record's words and
  // nothing has to be copied back.
  bool bias() {
    static constexpr const char* kTexts[3] = {"Bias X-force", "Bias Y-force", "Bias moment"};
    const int32_t status =
        ask_group(d_, "Bias force and moment", 3, kTexts, -kMax, kMax, &rdyn(kDpInitialForce));
    if (failed(status, 1200)) return false;
    if (status == tirs::kAllKept) return true;
    report_heading(lpu_, 2, "Initial bias force estimates for " + id_, 41, 1);
    static constexpr EchoLine kEcho[3] = {{"FSTAX", "Initial longitudinal force", "(F)"},
                                          {"FSTAY", "Initial transverse force", "(F)"},
                                          {"FSTAM", "Initial yawing moment", "(FL)"}};
    echo(kEcho, 3, &rdyn(kDpInitialForce), lpu_);
    return true;
  }

  // Asks the six controller gains, then the four groups of filter gains, then the wind
  // measurement. The controller gains are echoed at once, the filter gains together after their
  // last question.
  bool kalman() {
    static constexpr const char* kGainTexts[6] = {
        "Longitudunal position gain", "Transverse position gain", "Heading gain",
        "Longitudinal velocity gain", "Transverse velocity gain", "Heading rate gain"};
    float g[6];
    for (int32_t k = 0; k < 6; ++k) g[k] = rdyn(kDpFeedbackGain + k);
    // The upper limit is 0, so these feedback gains are entered as negative numbers or zero,
    // whereas pid() takes its gains from 0 upwards.
    int32_t status =
        ask_group(d_, "Linear controller feedback matrix", 6, kGainTexts, -kMax, 0.0f, g);
    if (failed(status, 2300)) return false;
    if (status != tirs::kAllKept) {
      for (int32_t k = 0; k < 6; ++k) rdyn(kDpFeedbackGain + k) = g[k];
      static constexpr EchoLine kEcho[6] = {
          {"GMATX1", "Longitudinal position gain", "(F/L)"},
          {"GMATY1", "Transverse position gain", "(F/L)"},
          {"GMATD1", "Heading gain", "(FL)"},
          {"GMATX2", "Longitudinal velocity gain", "(FT/L)"},
          {"GMATY2", "Transverse velocity gain", "(FT/L)"},
          {"GMATD2", "Heading rate gain", "(FLT)"}};
      echo(kEcho, 6, g, lpu_);
    }
    const FCStr heading[1] = {FCStr("FILTER GAINS")};
    WRITE_TEXT_LINES(1, 1, 1, heading);

    // The bias model changes only the wording and units of the third filter group: bias gains when
    // it is non-zero, current gains for the first two entries when it is 0. The same record words
    // are used either way.
    const bool bias_estimate = dp_.word(kDpBiasModel) != 0;
    struct Question {
      int32_t label;
      const char* title;
      const char* texts[3];
    };
    const Question questions[4] = {
        {2600, "LF-position gains",
         {"Longitudinal LF-position gain", "Transverse LF-position gain", "LF-heading gain"}},
        {2700, "LF-velocity gains",
         {"Longitudinal LF-velocity gain", "Transverse LF-velocity gain",
          "LF-heading rate gain"}},
        {2800, "Bias force/current gains",
         {bias_estimate ? "Longitudinal bias gain" : "XG current gain",
          bias_estimate ? "Transverse bias gain" : "YG current gain", "Bias moment gain"}},
        {2900, "HF-position gains",
         {"Longitudinal HF-position gain", "Transverse HF-position gain", "HF-heading gain"}}};
    // Collects over the four questions whether at least one group changed, so that the whole
    // matrix is printed once and not after each group.
    bool any = false;
    for (int32_t q = 0; q < 4; ++q) {
      // Each question edits three consecutive words in place: q = 2 starts at kDpFilterGain + 6. A
      // failure in a later group therefore leaves the earlier ones changed but not echoed.
      status = ask_group(d_, questions[q].title, 3, questions[q].texts, 0.0f, kMax,
                         &rdyn(kDpFilterGain + 3 * q));
      if (failed(status, questions[q].label)) return false;
      any = any || status != tirs::kAllKept;
    }
    if (any) kalman_echo(bias_estimate);
    return wind_measurement();
  }

  // Prints the gains by direction, whereas they are stored and asked by kind. Block b is the
  // direction (longitudinal, transverse, heading) and k the kind, so the word is 3 * k + b: the
  // transverse bias gain, b = 1 and k = 2, is at offset 7.
  void kalman_echo(bool bias_estimate) {
    report_heading(lpu_, 2, "Kalman filter gain matrix for " + id_, 38, 1);
    const EchoLine blocks[3][4] = {
        {{"RKX1", "Longitudinal LF position gain", "(-)"},
         {"RKX2", "Longitudinal LF velocity gain", "(1/T)"},
         bias_estimate ? EchoLine{"RKX3", "Longitudinal bias gain", "(F/L)"}
                       : EchoLine{"RKX3", "XG current gain", "(1/T)"},
         {"RKX4", "Longitudinal HF position gain", "(-)"}},
        {{"RKY1", "Transverse LF position gain", "(-)"},
         {"RKY2", "Transverse LF velocity gain", "(1/T)"},
         bias_estimate ? EchoLine{"RKY3", "Transverse bias gain", "(F/L)"}
                       : EchoLine{"RKY3", "YG current gain", "(1/T)"},
         {"RKY4", "Transverse HF position gain", "(-)"}},
        {{"RKD1", "LF heading gain", "(1/T)"},
         {"RKD2", "LF heading rate gain", "(1/T)"},
         {"RKD3", "Bias moment gain", "(FL)"},
         {"RKD4", "HF heading gain", "(-)"}}};
    for (int32_t b = 0; b < 3; ++b) {
      if (b > 0) WRITE_BLANK_LINES(1, lpu_);
      for (int32_t k = 0; k < 4; ++k)
        ECHO_REAL_PARAM(ctext(blocks[b][k].description), ctext(blocks[b][k].name),
                        rdyn(kDpFilterGain + 3 * k + b), 0, ctext(blocks[b][k].unit), lpu_);
    }
  }

  // The flag is held in a local until both questions have succeeded, so a failure at 3100 or 3200
  // leaves the stored flag as it was.
  bool wind_measurement() {
    const int32_t old = dp_[kDpWind];
    int32_t choice = old;
    ask_menu(d_, "Wind force measurement flag", {"No wind", "Original wind", "Low pass filtered"},
             30, tirs::kReturnExit, choice, ierr_);
    if (failed(ierr_, 3100)) return false;
    // Return or terminate keeps the measurement as it was.
    if (choice < kNoWind || choice > kFilteredWind) choice = old;
    bool new_time = false;
    // The cut-off time is asked only for the filtered choice, and then also when that was already
    // the setting, so the time can be changed on its own. It is edited directly in the record.
    if (choice == kFilteredWind) {
      static constexpr const char* kText[1] = {"Low pass filter cut-off time"};
      const int32_t status = ask_group(d_, " ", 1, kText, kTiny, kMax, &rdyn(kDpWindFilter));
      if (failed(status, 3200)) return false;
      new_time = status != tirs::kAllKept;
    }
    // A new time with an unchanged flag is echoed too, and the flag is then repeated above it.
    if (choice != old || new_time) {
      WRITE_BLANK_LINES(2, lpu_);
      ECHO_INT_PARAM("Wind force measurement flag", "IWIND", choice, 0,
                     choice == kNoWind        ? FCStr("No wind   ")
                     : choice == kOriginalWind ? FCStr("Orig. wind")
                                               : FCStr("Filtered  "),
                     lpu_);
      if (new_time)
        ECHO_REAL_PARAM("Low pass filter cut-off time", "WILPT ", rdyn(kDpWindFilter), 0,
                        "(T)", lpu_);
    }
    dp_[kDpWind] = choice;
    return true;
  }

  // Runs through a table of five questions whose order must match the order of the words in the
  // record, since each position follows from the sizes of the groups before it.
  bool pid() {
    struct Question {
      int32_t label;
      const char* title;
      // Number of values in the group. The wave filter question has one, which leaves its other
      // text and echo entries null, so loops must stop at n.
      int32_t n;
      const char* texts[3];
      float lowest;
      EchoLine echo[3];
    };
    static constexpr Question kQuestions[5] = {
        {1100, "Position feedback", 3,
         {"Surge position feedback", "Sway position feedback", "Yaw position feedback"}, 0.0f,
         {{"RKPOSX", "Surge position feedback", "(F/L)"},
          {"RKPOSY", "Sway position feedback", "(F/L)"},
          {"RKPOSM", "Yaw position feedback", "(FL)"}}},
        {1200, "Velocity feedback", 3,
         {"Surge velocity feedback", "Sway velocity feedback", "Yaw velocity feedback"}, 0.0f,
         {{"RKVELX", "Surge velocity feedback", "(FT/L)"},
          {"RKVELY", "Sway velocity feedback", "(FT/L)"},
          {"RKVELM", "Yaw velocity feedback", "(FLT)"}}},
        {1300, "Integral feedback", 3,
         {"Surge integral feedback", "Sway integral feedback", "Yaw integral feedback"}, 0.0f,
         {{"RKINTX", "Surge integral feedback", "(F/LT)"},
          {"RKINTY", "Sway integral feedback", "(F/LT)"},
          {"RKINTM", "Yaw integral feedback", "(FL/T)"}}},
        {1400, "Centre frequency of wave filter", 1, {"Centre frequency of wave filter"}, kTiny,
         {{"FCWF", "Centre frequency of wave filter", "(1/T)"}}},
        {1500, "Cut off frequency, estimators", 3,
         {"Cut off freq., surge estimator", "Cut off freq., sway estimator",
          "Cut off freq., yaw estimator"},
         kTiny,
         {{"FESTX", "Cut off freq., surge estimator", "(1/T)"},
          {"FESTY", "Cut off freq., sway estimator", "(1/T)"},
          {"FESTM", "Cut off freq., yaw estimator", "(1/T)"}}}};
    // With groups of 3, 3, 3, 1 and 3 values the offsets from here are 0, 3, 6, 9 and 10, thirteen
    // words in all.
    int32_t word = kDpPidPositionGain;
    for (const Question& q : kQuestions) {
      float v[3];
      for (int32_t k = 0; k < q.n; ++k) v[k] = rdyn(word + k);
      const int32_t status = ask_group(d_, q.title, q.n, q.texts, q.lowest, kMax, v);
      if (failed(status, q.label)) return false;
      if (status != tirs::kAllKept) {
        for (int32_t k = 0; k < q.n; ++k) rdyn(word + k) = v[k];
        WRITE_BLANK_LINES(1, lpu_);
        echo(q.echo, q.n, v, lpu_);
      }
      // Advances also when the group was kept; otherwise the next question would show and
      // overwrite the wrong words.
      word += q.n;
    }
    return true;
  }

  // A copy of the record object, whose accessors still reach the caller's KDYN and RDYN data; this
  // is how changes get out of the class.
  DpRecord<int32_t, float> dp_;
  const std::string& id_;
  DialogueArgs& d_;
  int32_t lpu_;
  int32_t& ierr_;
};

}  // namespace

// Makes two passes over the bodies: the first settles dp_active for each body with a DP system,
// the second offers the parameters. A failure in the second pass does not undo the switches
// already set.
void INIDP(int32_t nbdy, int32_t nikbdy, int32_t nirbdy, const int32_t* ikbdy,
           const int32_t* irbdy, int32_t* kdyn, float* rdyn, int32_t* dp_active,
           DialogueArgs& dialogue, int32_t lpu, int32_t& ierr) {
  const TestPrintScope test_print("INIDP", 0, lpu);
  const bool batch = BatchModeFlag();
  // Builds the record of body ib (counted from 1) from its flags and key record. The result tests
  // false for a body without a DP system, and both loops check that before using it.
  const auto dp_of = [&](int32_t ib) {
    return dp_record(BodyGroupStatus<const int32_t>(irbdy, nirbdy, ib),
                     BodyKeyRecord<const int32_t>(ikbdy, nikbdy, ib), kdyn, rdyn);
  };
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    if (!dp_of(ib)) continue;
    if (batch) {
      // Only the body named by the command is switched. One without a DP system was skipped above,
      // so the command leaves its entry untouched.
      const BatchCommandBlock& b = batch_command_block();
      if (ib == b.body) dp_active[ib - 1] = b.dp_active ? 1 : 0;
      continue;
    }
    FText<8> name;
    if (!namespace_name(kBodyNames, ib, name.s(), ierr)) {
      traced_error_exit(true, "INIDP", 550, lpu, ierr);
      return;
    }
    // The present setting is offered as the default answer.
    int32_t deflt = dp_active[ib - 1];
    const int32_t answer = ask_yes_no(
        dialogue, "Active DP in static calc. of " + std::string(name.cs().view()) + " ?", deflt,
        ierr);
    if (traced_error_exit(ierr < 0, "INIDP", 550, lpu, ierr)) return;
    dp_active[ib - 1] = answer == 1 ? 1 : 0;
  }
  if (batch) return;

  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const DpRecord<int32_t, float> dp = dp_of(ib);
    // The emptiness test must come first, since the other two read the record. Bodies with another
    // controller type, or with a reference that follows a body, keep their parameters and are not
    // asked about.
    if (!dp || dp.type() > kKalmanFilter || dp.follows_body()) continue;
    FText<8> name;
    if (!namespace_name(kBodyNames, ib, name.s(), ierr)) {
      traced_error_exit(true, "INIDP", 1100, lpu, ierr);
      return;
    }
    const std::string id(name.trimmed());
    int32_t deflt = 0;
    const int32_t answer =
        ask_yes_no(dialogue, "Modify dynamic positioning system of " + id + " ?", deflt, ierr);
    if (traced_error_exit(ierr < 0, "INIDP", 1100, lpu, ierr)) return;
    if (answer != 1) continue;
    // A failure in one body ends the whole dialogue, with the error status left for the caller;
    // later bodies are not offered.
    if (!DpModification(dp, id, dialogue, lpu, ierr).run()) return;
    // Clears a non-negative dialogue status that may remain from the questions, so it is not
    // handed back as the result.
    ierr = 0;
  }
}

}  // namespace vork
