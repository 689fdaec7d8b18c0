// Calculation and method parameters of the wave kinds: which bodies get wave elevation,
// particle motion, first-order, drift, QTF and drift-damping forces and whether each is
// pregenerated or calculated in the time domain (WAVCAL); how the pregenerated forces follow
// heading changes, the drift-force and QTF methods, the storing of the wave elevation and the
// tabulated headings for which the series are generated (WAVMET).
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "forces/module/force_module.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/ruvota/channel_selection.h"
#include "programs/ruvota/heading_window.h"
#include "programs/ruvota/run_parameter_file.h"

namespace vork {

namespace {
constexpr float kDefaultWindow = 45.0f;   // half-width of a heading window [deg]
constexpr float kDefaultDirinc = 5.0f;    // yaw increment of the derivative corrections [deg]
// A 1-based position in the body's block of 18. The code subtracts 1 for the array index, so body
// 2 has its increments at indices 30 to 35.
constexpr int32_t kDirincWord = 13;       // words 13 to 18 of a body's 18 method reals

// Data-group count words (body status record).
enum WaveGroup : int32_t {
  // These numbers are the second argument of SimulationSystem::status. A count above zero is read
  // as "the body has this data group". The small-body and diffracted-wave groups are tested for
  // exactly 1, and the drift-damping group tells two models apart by the values 1 and 2.
  kFirstOrderGroup = 9,
  kMotionGroup = 16,
  kDriftGroup = 27,
  kSmallBodyGroup = 35,
  kDistributedGroup = 43,
  kDriftDampingGroup = 44,
  kQtfGroup = 47,
  kDiffWaveGroup = 56,
  kQtfColumnGroup = 57,
};

// Sets ierr to -1, reports the routine name and label, and returns false so that a bool method can
// end with "return fail(...)". WAVCAL returns nothing and casts the result to void.
bool fail(const char* name, int32_t label, int32_t lpu, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(name)), label, lpu, ierr);
  return false;
}

// A menu title of 80 characters: the text, then the identifier from column `at`.
std::string title_with_id(const char* text, int32_t at, const std::string& id, int32_t width = 80) {
  // The resize pads the text with blanks up to column at - 1, and would cut a longer text there.
  // "Heading changes QTF force, " is 27 characters long, so at = 28 puts the identifier straight
  // after it. The 32 characters of "Frequency variation of QTF force" with at = 35 get two blanks
  // first.
  std::string t(text);
  t.resize(static_cast<std::size_t>(at - 1), ' ');
  t += id;
  t.resize(static_cast<std::size_t>(width), ' ');
  return t;
}

// Underlines a table header word by word: blanks stay blank, so "IMET  DESCRIPTION" gives "----
// -----------" and the rule lines up with the columns whatever the header text is.
std::string rule_of(const std::string& header) {
  std::string r = header;
  for (char& c : r)
    if (c != ' ') c = '-';
  return r;
}

// Settles the method words of the wave kinds from the channel kinds and counts that WAVCAL puts in
// the same ChannelTables. A section typically sets defaults per body, lets the user change them
// when ask_ is set, prints the outcome and then tabulates headings. The tables are changed in
// place through references, so the caller's objects must outlive this one, and a failure part way
// leaves the earlier sections' results stored.
class WaveMethods {
 public:
  WaveMethods(const SimulationSystem& s, ChannelTables& t, bool ask, const WaveDirections& dirs,
              const DialogueContext& d, int32_t& ierr)
      : s_(s), t_(t), ask_(ask), dirs_(dirs), d_(d), ierr_(ierr) {}

  // Runs the sections in a fixed order and stops at the first that returns false, by which time
  // ierr_ is negative. The retardation word must be set to 2 for the bodies before first_order
  // runs, because that method lowers it to 1 for a body whose first-order force is left without
  // heading correction. Set afterwards, the 2 would wipe out that choice.
  bool run() {
    for (int32_t ib = 1; ib <= t_.nb; ++ib) t_.method.word(2, kRetardationKind, ib) = 2;
    return first_order(kFirstOrderForceKind) && first_order(kFirstOrderMotionKind) &&
           drift_damping() && drift_force() && qtf_method() && qtf_heading() &&
           wave_elevation() && wave_particles();
  }

 private:
  const SimulationSystem& s_;
  ChannelTables& t_;
  bool ask_;
  const WaveDirections& dirs_;
  const DialogueContext& d_;
  int32_t& ierr_;

  int32_t metwav() const { return t_.metwav(); }
  // True for the two wave methods that pregenerate series by Fourier transform. The heading
  // corrections of the first-order, drift and drift-damping kinds are offered only then, since
  // they act on pregenerated series.
  bool fft() const { return metwav() == 1 || metwav() == 2; }
  // Returns a reference into the shared table although the method is const, so an assignment such
  // as kind(k, ib) = ... changes the caller's ChannelTables. Body numbers start at 1.
  int32_t& kind(int32_t k, int32_t ib) const { return t_.kind.kind(k, ib); }
  int32_t& word(int32_t w, int32_t k, int32_t ib) const { return t_.method.word(w, k, ib); }
  // With a heading capacity of zero there are no heading lists to write to. The setter and
  // select_headings then do nothing and window() gives 0, so callers need no test of their own.
  bool windows() const { return t_.heading_capacity > 0; }
  // The first element of a heading list has two uses. Until the headings are selected it holds the
  // half-width in radians; select_headings then reads it and fills the list from that same element
  // on. A window must therefore be set, and listed, before the selection.
  void set_window(int32_t list, int32_t ib, float degrees) {
    if (windows()) t_.heading_list.list(list, ib)[0] = degrees * kRadiansPerDegree;
  }
  float window(int32_t list, int32_t ib) const {
    return windows() ? t_.heading_list.list(list, ib)[0] / kRadiansPerDegree : 0.0f;
  }

  // "Max heading change (deg)", in batch the given max_heading_change (held to the key's limits
  // when the file was read); stored in radians as the half-width of the lists.
  bool ask_window(int32_t ib, std::initializer_list<int32_t> lists) {
    // The key's definition supplies the limits for the question as well, so a typed value obeys
    // the same range as one from the run-parameter file.
    const RunParKeyDef& k = kRunParKeys[kRpMaxHeadingChange];
    float value = kDefaultWindow;
    if (given(d_, kRpMaxHeadingChange))
      value = run_parameters().max_heading_change_wave_force[ib - 1];
    if (!ask_real(d_, "Max heading change (deg)", "Max heading change (deg)", k.lower, k.upper,
                  value, ierr_))
      return false;
    // One answer goes to every list passed in, which is how the wind-sea and swell lists of a body
    // come to share a half-width.
    for (int32_t l : lists) set_window(l, ib, value);
    return true;
  }

  void section_heading(const char* title) {
    // Only the interactive run gets this heading on the terminal; a batch run has nobody to read
    // it.
    if (d_.ibatch != 0) return;
    const std::string t(title);
    WRITE_BLANK_LINES(3, d_.term);
    fio::put(d_.term, " " + t);
    fio::put(d_.term, " " + std::string(t.size(), '-'));
  }

  // Names the section on the print file before raising the error. It returns nothing, so callers
  // write "return section_error(...), false" to leave their own bool method in the same statement.
  void section_error(const char* title, int32_t label) {
    fio::put(d_.lpu, " *** ERROR OCCURED DURING MODIFICATION OF DEFAULT METHOD FOR");
    fio::put(d_.lpu, title);
    fail("WAVMET", label, d_.lpu, ierr_);
  }

  // The selected headings of list `list` of body ib around `direction`, printed.
  void select_headings(int32_t k, int32_t list, int32_t ib, float direction, const char* label,
                       const char* sea) {
    if (!windows()) return;
    const SimulationSystem::Directions dirs = s_.directions(k, ib);
    float* out = t_.heading_list.list(list, ib);
    // The half-width has to be copied out before the selection, because the call below writes the
    // chosen headings into the same array, starting at the element that holds it.
    const float half = out[0];
    // Initial positions are stored as six reals per body with the yaw last, so body 2 reads index
    // 11. Where no initial positions are stored, the yaw is taken as 0.
    const float yaw = s_.a.present(kPosini) ? s_.a.reals(kPosini)[int64_t{ib - 1} * 6 + 5] : 0.0f;
    int32_t n = 0;
    // A body with no tabulated directions keeps n = 0. The count is still stored as 0 and the
    // title is printed with no headings under it.
    if (dirs.n > 0)
      SELECT_DIRECTIONS_IN_WINDOW(dirs.n, dirs.first, yaw, half, direction, t_.heading_capacity, n,
                                  out);
    t_.heading_count.count(list, ib) = n;
    fio::blank(d_.lpu);
    if (sea != nullptr) {
      fio::put(d_.lpu, "     " + std::string(sea));
      fio::blank(d_.lpu);
    }
    const std::string head = std::string(label) + " is calculated for " + s_.id(ib) + " headings :";
    fio::put(d_.lpu, "     " + head);
    fio::put(d_.lpu, "     " + std::string(head.size(), '-'));
    std::string line;
    for (int32_t i = 0; i < n; ++i) {
      fio::put_E(line, out[i] / kRadiansPerDegree, 11, 4);
      // Headings are printed six to a line, and the last one flushes whatever is left: eight
      // headings give a line of six and a line of two.
      if ((i + 1) % 6 == 0 || i + 1 == n) {
        fio::put(d_.lpu, line);
        line.clear();
      }
    }
  }

  // The listing of a heading-correction section.
  void listing(const char* title, bool singular, std::initializer_list<const char*> legend,
               const char* header, int32_t k, const std::vector<std::string>& options,
               std::initializer_list<int32_t> windowed_codes, int32_t list) {
    fio::blank(d_.lpu, 2);
    fio::put(d_.lpu, singular ? "The following method have been selected for"
                              : "The following methods have been selected for");
    std::string t(title);
    // The singular form of the listing ends its title with a full stop, while the same title keeps
    // its colon in the terminal heading and in the error text.
    if (singular && !t.empty() && t.back() == ':') t.back() = '.';
    fio::put(d_.lpu, t);
    for (const char* l : legend) fio::put(d_.lpu, l);
    fio::blank(d_.lpu);
    fio::put(d_.lpu, header);
    fio::put(d_.lpu, rule_of(header));
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      const int32_t kd = kind(k, ib);
      // Passes over bodies without this kind and those calculated purely in the time domain; just
      // the pregenerated series, alone or with a result channel, have a heading method to report.
      if (kd != 1 && kd != 3) continue;
      const int32_t code = word(2, k, ib);
      // Method codes count from 1 and the option texts from 0. A code outside the list prints an
      // empty description instead of reading past the end of the vector.
      std::string line = method_line(ib, s_.id(ib), code,
                                     code >= 1 && code <= static_cast<int32_t>(options.size())
                                         ? options[code - 1] : "");
      // A number is added at the end of the line only for the codes that use one. For the drift
      // force, codes 2 and 3 print the yaw increment from the method reals, and code 4 prints the
      // half-width of the window. The first-order, drift-damping and QTF sections pass code 2
      // alone, which prints their window.
      for (int32_t c : windowed_codes) {
        if (c != code) continue;
        line += "  ";
        const float v = (k == kDriftForceKind && code != 4) || (k == kDriftDampingKind && code != 2)
                            ? t_.method_reals[int64_t{ib - 1} * 18 + kDirincWord - 1] / kRadiansPerDegree
                            : window(list, ib);
        fio::put_E(line, v, 10, 4);
      }
      fio::put(d_.lpu, line);
    }
  }

  // The position in this list plus one is the code stored in method word 2: 1 for no correction, 2
  // for interpolation. The drift-force section has a longer list of its own, where interpolation
  // is 4, so codes cannot be compared across kinds.
  const std::vector<std::string> kHeadingOptions = {"No correction due to heading changes",
                                                    "Interpolation in time domain"};

  // First-order wave force (kind 12, list 1) or first-order motion (kind 31, list 2).
  bool first_order(int32_t k) {
    const bool force = k == kFirstOrderForceKind;
    const char* title = force ? "1st order wave force, correction due to heading changes:"
                              : "1st order motion, correction due to heading changes:";
    const int32_t list = force ? kFirstOrderForceHeadings : kFirstOrderMotionHeadings;
    const int32_t label = force ? 120 : 520;
    // Without pregenerated series there is nothing to correct for heading, so the time-domain
    // channels get code 1 in both words and the section ends without a question or a listing.
    if (metwav() >= 3) {
      for (int32_t ib = 1; ib <= t_.nb; ++ib)
        if (kind(k, ib) == kResultChannel) word(1, k, ib) = word(2, k, ib) = 1;
      return true;
    }
    if (!fft() || t_.count(k) <= 0) return true;
    bool corrected = false;
    // Sets the defaults. A time-domain channel needs no correction. A pregenerated one starts with
    // interpolation in a 45 degree window and is raised to pregenerated-and-result, because the
    // interpolated value comes into being during the run and needs a result channel beside the
    // stored series.
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (kind(k, ib) <= 0) continue;
      word(1, k, ib) = 1;
      if (kind(k, ib) == kResultChannel) {
        word(2, k, ib) = 1;
      } else if (kind(k, ib) == kPregeneratedChannel) {
        word(2, k, ib) = 2;
        set_window(list, ib, kDefaultWindow);
        kind(k, ib) = kPregeneratedAndResult;
        corrected = true;
      }
    }
    // The flag keeps the section heading off the terminal when no body was given a correction that
    // could be changed. When ask is off, the defaults above stand as they are.
    if (corrected && ask_) {
      section_heading(title);
      for (int32_t ib = 1; ib <= t_.nb; ++ib) {
        if (kind(k, ib) != kPregeneratedAndResult) continue;
        const std::string m = force ? title_with_id("Heading changes 1st order wave force, ", 49, s_.id(ib))
                                    : title_with_id("Heading changes 1st order motion, ", 45, s_.id(ib));
        int32_t choice = word(2, k, ib);
        if (!menu(d_, m.c_str(), kHeadingOptions, choice, ierr_)) return section_error(title, label), false;
        word(2, k, ib) = choice;
        // Declining the correction undoes the default: the channel goes back to pregenerated only.
        // For the force it also sets the body's retardation method to 1, the one place where this
        // section reaches into another kind. Interpolation keeps the raised channel kind and asks
        // for the window.
        if (choice == 1) {
          if (force) word(2, kRetardationKind, ib) = 1;
          kind(k, ib) = kPregeneratedChannel;
        } else if (!ask_window(ib, {list})) {
          return section_error(title, label), false;
        }
      }
    }
    // The listing has to come before the selection of headings below. It prints DIRMAX from the
    // first element of each heading list, and the selection overwrites that element with a
    // heading.
    listing(title, false, {"DIRMAX = maximum heading change"},
            "IBDY  CHBODY    IMET  DESCRIPTION                            DIRMAX (DEG)", k,
            kHeadingOptions, {2}, list);
    for (int32_t ib = 1; ib <= t_.nb; ++ib)
      if (word(2, k, ib) == 2 && (kind(k, ib) == 1 || kind(k, ib) == 3))
        select_headings(k, list, ib, dirs_.main, force ? "1.ORDER WAVE FORCE" : "1.ORDER MOTION",
                        nullptr);
    return true;
  }

  bool drift_damping() {
    const int32_t k = kDriftDampingKind;
    const char* title = "Wave drift damping force, correction due to heading changes:";
    // WAVCAL counts only the bodies whose drift-damping group has status 2. A run where the
    // damping comes from status 1 bodies alone therefore leaves here, even though those bodies
    // have a time-domain channel.
    if (t_.count(k) == 0) return true;
    if (metwav() >= 3) {
      for (int32_t ib = 1; ib <= t_.nb; ++ib)
        if (kind(k, ib) == kResultChannel) word(2, k, ib) = 1;
      return true;
    }
    if (!fft()) return true;
    bool corrected = false;
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (kind(k, ib) == kResultChannel) {
        word(2, k, ib) = 1;
      } else if (kind(k, ib) == kPregeneratedChannel) {
        // Coefficients tabulated for a single direction leave nothing to interpolate between, so
        // the body gets code 1, stays purely pregenerated and is not asked about below.
        if (s_.body(ib)[kDriftDamping2Dirs] == 1) {
          word(2, k, ib) = 1;
        } else {
          word(2, k, ib) = 2;
          set_window(kDriftDampingHeadings, ib, kDefaultWindow);
          set_window(kSwellDriftDampingHeadings, ib, kDefaultWindow);
          kind(k, ib) = kPregeneratedAndResult;
          corrected = true;
        }
      }
    }
    if (corrected && ask_) {
      section_heading(title);
      for (int32_t ib = 1; ib <= t_.nb; ++ib) {
        if (kind(k, ib) != kPregeneratedAndResult || s_.status(ib, kDriftDampingGroup) != 2) continue;
        const std::string m = title_with_id("Heading changes wave drift damping, ", 49, s_.id(ib));
        int32_t choice = word(2, k, ib);
        if (!menu(d_, m.c_str(), kHeadingOptions, choice, ierr_)) return section_error(title, 340), false;
        word(2, k, ib) = choice;
        if (choice == 1) {
          kind(k, ib) = kPregeneratedChannel;
        } else if (!ask_window(ib, {kDriftDampingHeadings, kSwellDriftDampingHeadings})) {
          return section_error(title, 340), false;
        }
      }
    }
    // Printed ahead of the selection for the same reason as in first_order: the half-width is lost
    // from the list once headings are written there.
    listing(title, true,
            {"DIRINC = increment in yaw to be used in derivation",
             "of wave drift damping force w.r. body heading ", "DIRMAX = maximum heading change"},
            "IBDY  CHBODY    IMET  DESCRIPTION                            DIRINC/DIRMAX (DEG)", k,
            kHeadingOptions, {2}, kDriftDampingHeadings);
    // Wind sea and swell come from different directions, so each has its own list centred on its
    // own direction. The swell list is filled only when there is a swell; both start from the
    // half-width set above.
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (word(2, k, ib) != 2 || (kind(k, ib) != 1 && kind(k, ib) != 3)) continue;
      select_headings(k, kDriftDampingHeadings, ib, dirs_.main, "WAVE DRIFT DAMPING FORCE", "WIND SEA");
      if (dirs_.swell_code > 0)
        select_headings(k, kSwellDriftDampingHeadings, ib, dirs_.swell, "WAVE DRIFT DAMPING FORCE",
                        "SWELL");
    }
    return true;
  }

  // Hides the columns of kind k for which `hide` holds from SPEMET (kinds of 100 and more).
  template <class F>
  void hide(int32_t k, F hide_if) {
    // Adds 100 to the chosen entries, so a time-domain 2 becomes 102 and unhide brings it back to
    // 2. Entries that are zero or already hidden are left alone, which keeps a repeated call from
    // shifting a value twice.
    for (int32_t ib = 1; ib <= t_.nb; ++ib)
      if (kind(k, ib) > 0 && kind(k, ib) < 100 && hide_if(kind(k, ib))) kind(k, ib) += 100;
  }
  // Must follow each hide before the kinds are used again: a shifted value equals none of the
  // channel codes. Both callers restore the kinds before they test ierr_, so an error does not
  // leave shifted values in the table.
  void unhide(int32_t k) {
    for (int32_t ib = 1; ib <= t_.nb; ++ib)
      if (kind(k, ib) >= 100) kind(k, ib) -= 100;
  }

  bool drift_force() {
    const int32_t k = kDriftForceKind;
    if (t_.count(k) < 1) return true;
    bool pregenerated = false, time_domain = false;
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (kind(k, ib) <= 0) continue;
      // Code 2 is the Newman model in both menus below, so every body with a drift force has a
      // valid method before any question is put.
      word(1, k, ib) = 2;
      (kind(k, ib) == kResultChannel ? time_domain : pregenerated) = true;
    }
    // A run can mix pregenerated and time-domain bodies, and the two have different methods to
    // choose from. Each group is therefore asked in a pass of its own with the other group hidden.
    if (pregenerated) {
      hide(k, [](int32_t v) { return v == kResultChannel; });
      SPEMET(s_, t_, k, 1, "2nd order wave drift force - pregenerate",
             {"Initial position - average force", "Newman model - pregeneration",
              "Extension of drift coeff. to QTF"},
             2, ask_, d_, ierr_, kRpOptPregeneratedWaveDriftForce);
      unhide(k);
      if (ierr_ < 0) return fail("WAVMET", 200, d_.lpu, ierr_);
      // Code 1 in the pregenerated menu is the average force at the initial position. Such a body
      // gets a result channel as well, and the heading section below recognises it by that raised
      // kind and starts it without correction.
      for (int32_t ib = 1; ib <= t_.nb; ++ib)
        if (kind(k, ib) == kPregeneratedChannel && word(1, k, ib) == 1) kind(k, ib) = kPregeneratedAndResult;
    }
    if (time_domain) {
      hide(k, [](int32_t v) { return v != kResultChannel; });
      if (metwav() == 4) {
        SPEMET(s_, t_, k, 1, "2nd order wave drift force - time domain", {"Newman model - time domain"},
               1, ask_, d_, ierr_);
        // With this wave method the menu has a single entry, so Newman's model is number 1 there
        // but number 2 in the two-entry menu. The codes are put back to 2 so that the stored value
        // means the same for every wave method.
        for (int32_t ib = 1; ib <= t_.nb; ++ib)
          if (kind(k, ib) == kResultChannel) word(1, k, ib) = 2;
      } else {
        SPEMET(s_, t_, k, 1, "2nd order wave drift force - time domain",
               {"Average force from each time step", "Newman model - time domain"}, 2, ask_, d_, ierr_);
      }
      unhide(k);
      if (ierr_ < 0) return fail("WAVMET", 220, d_.lpu, ierr_);
    }
    // No Fourier series means no heading correction: time-domain channels get code 1 and the rest
    // of the section is passed over.
    if (!fft()) {
      for (int32_t ib = 1; ib <= t_.nb; ++ib)
        if (kind(k, ib) == kResultChannel) word(2, k, ib) = 1;
      return true;
    }
    const char* title = "2.nd order wave drift, correction due to heading changes:";
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (kind(k, ib) == kResultChannel || kind(k, ib) == kPregeneratedAndResult) {
        word(2, k, ib) = 1;
      } else if (kind(k, ib) == kPregeneratedChannel) {
        // One tabulated direction, or an average force at the initial position, starts without
        // correction. Other pregenerated bodies start with interpolation, 45 degree windows for
        // wind sea and swell, a 5 degree yaw increment and a result channel.
        if (s_.body(ib)[kDriftForceDirs] == 1 || word(1, k, ib) == 1) {
          word(2, k, ib) = 1;
        } else {
          word(2, k, ib) = 4;
          set_window(kDriftForceHeadings, ib, kDefaultWindow);
          set_window(kSwellDriftForceHeadings, ib, kDefaultWindow);
          set_dirinc(ib, kDefaultDirinc);
          kind(k, ib) = kPregeneratedAndResult;
        }
      }
    }
    const std::vector<std::string> options = {"No correction due to heading changes",
                                              "One-sided derivative", "Two-sided derivative",
                                              "Interpolation in time domain"};
    if (ask_) {
      section_heading(title);
      if (metwav() == 2)
        texts(0, 0, {"NOTE: This parameter is dummy for bodies which",
                     "      calculate average force from each time step",
                     "      in the time domain (cos-series)"});
      for (int32_t ib = 1; ib <= t_.nb; ++ib) {
        if (kind(k, ib) != kPregeneratedAndResult) continue;
        const std::string m = title_with_id("Heading changes 2nd order wave drift, ", 49, s_.id(ib));
        // Interpolation is put last so that it can be left out without renumbering the others. A
        // body with the average force at its initial position is offered just the first three; the
        // Newman and QTF-extension methods get all four.
        std::vector<std::string> offered(options.begin(), options.begin() + 3);
        if (word(1, k, ib) >= 2) offered.push_back(options[3]);
        int32_t choice = word(2, k, ib);
        if (!menu(d_, m.c_str(), offered, choice, ierr_)) return section_error(title, 240), false;
        word(2, k, ib) = choice;
        // Both derivative methods need a yaw step, asked for between 0 and 90 degrees. The channel
        // stays pregenerated-and-result, and no headings are tabulated for it later, since that is
        // done for code 4 alone.
        if (choice == 2 || choice == 3) {
          texts(0, 0, {"DIRINC = Increment in yaw to be used in derivation",
                       "of wave drift force w.r. body heading (deg)"});
          float inc = kDefaultDirinc;
          if (!ask_real(d_, "Increment in yaw - DIRINC", "Increment in yaw - DIRINC", 0, 90, inc, ierr_))
            return section_error(title, 240), false;
          set_dirinc(ib, inc);
        } else if (choice == 4) {
          if (!ask_window(ib, {kDriftForceHeadings, kSwellDriftForceHeadings}))
            return section_error(title, 240), false;
        } else if (word(1, k, ib) >= 2) {
          // "Initial position - average force" stays a result of the run as well.
          kind(k, ib) = kPregeneratedChannel;
        }
      }
    }
    listing(title, true,
            {"DIRINC = increment in yaw to be used in derivation",
             "of wave drift force w.r. body heading ", "DIRMAX = maximum heading change"},
            "IBDY  CHBODY    IMET  DESCRIPTION                            DIRINC/DIRMAX (DEG)", k,
            options, {2, 3, 4}, kDriftForceHeadings);
    // Only interpolation uses heading lists, so bodies with code 1, 2 or 3 are passed over. Swell
    // gets a second list when it is present.
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (word(2, k, ib) != 4) continue;
      select_headings(k, kDriftForceHeadings, ib, dirs_.main, "2.ORDER WAVE DRIFT FORCE", "WIND SEA");
      if (dirs_.swell_code > 0)
        select_headings(k, kSwellDriftForceHeadings, ib, dirs_.swell, "2.ORDER WAVE DRIFT FORCE",
                        "SWELL");
    }
    return true;
  }

  // Writes the same increment, in radians, to all six words. For body 1 these are indices 12 to
  // 17, and 5 degrees is stored as about 0.0873. The listing reads back just the first of the six.
  void set_dirinc(int32_t ib, float degrees) {
    for (int32_t w = 0; w < 6; ++w)
      t_.method_reals[int64_t{ib - 1} * 18 + kDirincWord - 1 + w] = degrees * kRadiansPerDegree;
  }

  // The value of `qtf_frequency_variation` given for body ib, 0 where none is.
  int32_t given_qtf_variation(int32_t ib) const {
    // The vector may be shorter than the number of bodies; a body beyond its end counts as having
    // no value. Zero therefore means "not given" to both callers and leaves the default in force.
    const std::vector<int32_t>& v = run_parameters().qtf_frequency_variation;
    return given(d_, kRpQtfFrequencyVariation) && ib <= static_cast<int32_t>(v.size()) ? v[ib - 1]
                                                                                       : 0;
  }

  // A value of `qtf_frequency_variation` for a body without a QTF table is refused; for one whose
  // slow drift is not taken from its QTF it is warned of and not used.
  bool qtf_variation_for_bodies_without() {
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      const int32_t value = given_qtf_variation(ib);
      if (value == 0 || kind(kQtfForceKind, ib) > 0) continue;
      std::string id = s_.id(ib);
      // Cuts the trailing blanks from the identifier. For one that is entirely blank the search
      // returns npos, which wraps to 0 when 1 is added, so the string becomes empty.
      id.erase(id.find_last_not_of(' ') + 1);
      const std::string what = " for body " + std::to_string(ib) + " = " + std::to_string(value);
      fio::blank(d_.lpu);
      // Having no QTF table contradicts the input and stops the run. A table that exists while the
      // slow drift comes from elsewhere leaves the value without effect, so a warning is enough
      // and the loop goes on to the next body.
      if (s_.status(ib, kQtfGroup) <= 0) {
        refuse_run_parameter(d_.lpu, kRpQtfFrequencyVariation, what,
                             "body " + id + " has no QTF, QUADRATIC TRANSFER FUNCTION");
        return fail("WAVMET", 590, d_.lpu, ierr_);
      }
      report_run_parameter(d_.lpu, "WARNING", kRpQtfFrequencyVariation, what,
                           "body " + id + " takes no QTF force: not used");
    }
    return true;
  }

  bool qtf_method() {
    const int32_t k = kQtfForceKind;
    // This check comes before the count test on purpose: with no QTF force in the run the method
    // would otherwise return at once, and a value given for a body without a table would pass
    // unnoticed.
    if (!qtf_variation_for_bodies_without()) return false;
    if (t_.count(k) <= 0) return true;
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (kind(k, ib) <= 0) continue;
      const auto b = s_.body(ib);
      const int32_t t1 = b[kQtfFreqs], t2 = b[kQtfFreqs2], d1 = b[kQtfDirections],
                    d2 = b[kQtfDirections2];
      // The tens digit of the method code. Two directions are summed only when both axes have the
      // same number of headings and more than one: 8 and 8 give 2, while 8 and 1 or 1 and 1 give
      // 1.
      const int32_t dd = d1 == d2 && d1 != 1 ? 2 : 1;
      // For these models the variation is fixed, so the code becomes 12 or 22 without a question,
      // and a value given in the run-parameter file is not looked at.
      if (b[kQtfModelCode] >= 2) {
        word(1, k, ib) = 10 * dd + 2;
        continue;
      }
      // The last variation is offered only when the table has equally many frequencies on both
      // axes. The default is the last option that remains, and a value from the run-parameter file
      // is checked against this shortened list.
      const std::vector<std::string> options(std::begin(kQtfVariationOptions),
                                             std::end(kQtfVariationOptions) - (t1 == t2 ? 0 : 1));
      int32_t choice = static_cast<int32_t>(options.size());
      if (const int32_t value = given_qtf_variation(ib); value != 0) {
        if (!list_value_allowed(d_, kRpQtfFrequencyVariation, ib, value,
                                static_cast<int32_t>(options.size())))
          return fail("WAVMET", 595, d_.lpu, ierr_);
        choice = value;
      }
      if (d_.ibatch == 0) {
        WRITE_BLANK_LINES(1, d_.term);
        fio::put(d_.term, " Frequency variation of QTF force");
        fio::put(d_.term, " " + dashes(32));
      }
      if (ask_) {
        const std::string m = title_with_id("Frequency variation of QTF force", 35, s_.id(ib), 50);
        if (!menu(d_, m.c_str(), options, choice, ierr_)) return fail("WAVMET", 600, d_.lpu, ierr_);
      }
      // Option 1 is stored as plain 1, without a direction digit. The others combine both choices:
      // option 3 with double summation gives 10 * 2 + 3 - 1 = 22, and option 2 with a single
      // direction gives 11.
      word(1, k, ib) = choice == 1 ? 1 : 10 * dd + choice - 1;
    }
    fio::blank(d_.lpu, 2);
    fio::put(d_.lpu, "The following methods have been selected for QTF");
    fio::put(d_.lpu, "IBDY  CHBODY    IMET  Description");
    fio::put(d_.lpu, "----  ------    ----  -----------");
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (kind(k, ib) <= 0) continue;
      const int32_t code = word(1, k, ib);
      // Takes the code apart again: 1 is the first text, a units digit of 1 (11 or 21) the second,
      // and otherwise (12 or 22) the third. The tens digit then selects the line about directions,
      // which plain 1 does not get.
      const char* text = kQtfVariationOptions[code == 1 ? 0 : code % 10 == 1 ? 1 : 2];
      fio::put(d_.lpu, method_line(ib, s_.id(ib), code, text));
      if (code >= 11 && code <= 22)
        fio::put(d_.lpu, std::string(27, ' ') + (code / 10 == 1 ? "Only single direction allowed"
                                                                  : "Double summation on directions"));
    }
    return true;
  }

  bool qtf_heading() {
    const int32_t k = kQtfForceKind;
    if (t_.count(k) <= 0) return true;
    const char* title = "QTF force, correction due to heading changes:";
    // WAVCAL makes QTF forces pregenerated whatever the wave method, so there is no test of fft()
    // here. Each body with the force starts with interpolation and a result channel, and goes back
    // to pregenerated only if the correction is declined.
    for (int32_t ib = 1; ib <= t_.nb; ++ib) {
      if (kind(k, ib) <= 0) continue;
      set_window(kQtfForceHeadings, ib, kDefaultWindow);
      word(2, k, ib) = 2;
      kind(k, ib) = kPregeneratedAndResult;
    }
    if (ask_) {
      section_heading(title);
      for (int32_t ib = 1; ib <= t_.nb; ++ib) {
        if (kind(k, ib) <= 0) continue;
        const std::string m = title_with_id("Heading changes QTF force, ", 28, s_.id(ib));
        int32_t choice = word(2, k, ib);
        if (!menu(d_, m.c_str(), kHeadingOptions, choice, ierr_)) return section_error(title, 640), false;
        word(2, k, ib) = choice;
        if (choice == 1)
          kind(k, ib) = kPregeneratedChannel;
        else if (!ask_window(ib, {kQtfForceHeadings}))
          return section_error(title, 640), false;
      }
    }
    listing(title, false, {},
            "IBDY  CHBODY    IMET  Description                            DIRMAX (DEG)", k,
            kHeadingOptions, {2}, kQtfForceHeadings);
    for (int32_t ib = 1; ib <= t_.nb; ++ib)
      if (word(2, k, ib) == 2 && kind(k, ib) > 0)
        select_headings(k, kQtfForceHeadings, ib, dirs_.main, "2.ORDER WAVE DRIFT FORCE", nullptr);
    return true;
  }

  bool wave_elevation() {
    const int32_t k = kWaveElevationKind;
    if (t_.count(k) <= 0) return true;
    // The loop runs one column past the bodies, because WAVCAL gives wave elevation an extra
    // column, nb + 1, that belongs to no body. Stopping at nb would leave that column without a
    // method.
    for (int32_t j = 1; j <= t_.nb + 1; ++j) {
      if (kind(k, j) <= 0) continue;
      word(1, k, j) = 1;
      word(2, k, j) = 1;
    }
    if (metwav() >= 4) return true;
    SPEMET(s_, t_, k, 2, "Storing of wave elevation",
           {"Resultant, ie. sum of all directions", "Stored separate for each direction"}, 1, ask_,
           d_, ierr_, kRpStoreWaveElevation);
    if (ierr_ < 0) return fail("WAVMET", 800, d_.lpu, ierr_);
    return true;
  }

  bool wave_particles() {
    const int32_t k = kWaveParticleKind;
    if (t_.count(k) <= 0) return true;
    for (int32_t j = 1; j <= t_.nb + 1; ++j)
      if (kind(k, j) > 0) word(1, k, j) = word(2, k, j) = 1;
    return true;
  }
};

// The slowly varying wave drift of a body comes from its drift table or from its QTF, never
// from both: the QTF's difference-frequency force holds the mean drift and the slow variation
// that Newman's approximation makes from the drift table, so the two together would count the
// drift twice. The options of the "Source of the slow drift," menu (kSlowDriftOptions), as the
// menu takes them.
const std::vector<std::string> kSlowDriftMenu(std::begin(kSlowDriftOptions),
                                              std::end(kSlowDriftOptions));

// These two tests look at the data groups alone. Whether the table is actually used for the slow
// drift is decided by slow_drift_source.
bool has_drift_table(const SimulationSystem& s, int32_t ib) { return s.status(ib, kDriftGroup) > 0; }
bool has_qtf(const SimulationSystem& s, int32_t ib) { return s.status(ib, kQtfGroup) > 0; }

// The source of body ib's slow drift (0 when it has neither table). A body with both tables asks
// the menu (in batch its value of `slow_drift_source`, the drift table unless given); a body with
// one takes that one, unless the key switches its slow drift off. A body whose slow drift is so
// switched off is warned of on the print file, with the key and its line.
bool slow_drift_source(const SimulationSystem& s, int32_t ib, const DialogueContext& d,
                       int32_t& source, int32_t& ierr) {
  const bool table = has_drift_table(s, ib), qtf = has_qtf(s, ib);
  source = 0;
  if (!table && !qtf) return true;
  // The key's value where the run-parameter file gives it (the interactive run has none).
  const std::vector<int32_t>& given_values = run_parameters().slow_drift_source;
  // Starts from the drift table when the key is absent or its list ends before this body, so a
  // body with both tables has a default without any input.
  int32_t value = given(d, kRpSlowDriftSource) && ib <= static_cast<int32_t>(given_values.size())
                      ? given_values[ib - 1]
                      : kSlowDriftFromDriftTable;
  if (table && qtf) {
    if (!list_value_allowed(d, kRpSlowDriftSource, ib, value,
                            static_cast<int32_t>(kSlowDriftMenu.size())))
      return false;
    const std::string m = "Source of the slow drift, " + s.id(ib);
    if (!menu(d, m.c_str(), kSlowDriftMenu, value, ierr)) {
      wrong_input(d);
      return false;
    }
  } else if (value != kNoSlowDrift) {
    // With a single table there is no real choice, so the value is replaced by the table that
    // exists. A body with only a drift table gets the drift table even when the key names the QTF;
    // only "no slow drift" survives from the key.
    value = table ? kSlowDriftFromDriftTable : kSlowDriftFromQtf;
  }
  source = value;
  // A body that does get a slow drift is finished here; what follows is the warning for one that
  // has been switched off.
  if (source != kNoSlowDrift) return true;
  std::string id = s.id(ib);
  id.erase(id.find_last_not_of(' ') + 1);
  fio::blank(d.lpu);
  report_run_parameter(d.lpu, "WARNING", kRpSlowDriftSource,
                       " for body " + std::to_string(ib) + " = " + std::to_string(value),
                       "body " + id + " has " +
                           (table && qtf ? "a drift table and a QTF" : table ? "a drift table" : "a QTF") +
                           " and takes no slow drift from " + (table && qtf ? "either" : "it"));
  return true;
}

// The print file's record of the choice, for every body with a drift table or a QTF once one
// body has both or goes without (sources[ib - 1], 0 for a body with neither table).
void list_slow_drift_sources(const SimulationSystem& s, const std::vector<int32_t>& sources,
                             int32_t lpu) {
  // Looks through all bodies first, so that a run where each body simply uses its one table prints
  // nothing. As soon as one body had a choice or goes without, the other bodies with a table are
  // listed too.
  bool choice = false;
  for (int32_t ib = 1; ib <= s.nb; ++ib)
    choice = choice || (has_drift_table(s, ib) && has_qtf(s, ib)) ||
             sources[ib - 1] == kNoSlowDrift;
  if (!choice) return;
  fio::blank(lpu, 2);
  fio::put(lpu, "SLOW DRIFT of the bodies with a drift table or a QTF is taken from :");
  fio::blank(lpu);
  fio::put(lpu, "Body no.   Body identifier   Slow drift from");
  fio::put(lpu, "--------   ---------------   ---------------");
  for (int32_t ib = 1; ib <= s.nb; ++ib) {
    if (sources[ib - 1] <= 0) continue;
    std::string line(6, ' ');
    fio::put_I(line, ib, 4);
    line += std::string(7, ' ') + s.id(ib) + std::string(10, ' ') + kSlowDriftOptions[sources[ib - 1] - 1];
    fio::put(lpu, line);
  }
}

}  // namespace

// Decides per body and kind whether a channel is pregenerated or calculated in the time domain,
// then derives the column counts and lists the bodies. Kinds that do not apply are mostly left
// untouched, so the kind table has to be zero on entry for the counts to be right. WAVMET works on
// these kinds and counts afterwards. Without waves it returns with nothing changed but ierr.
void WAVCAL(const SimulationSystem& s, ChannelTables& t, const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  const int32_t metwav = t.metwav();
  if (metwav == kNoWaves) return;
  const int32_t nb = t.nb;
  // The column after the last body holds a wave elevation that exists in every run with waves. It
  // is pregenerated for the combined method too, whereas the elevation at a body, set below, is
  // pregenerated only with the pure Fourier method.
  t.kind.kind(kWaveElevationKind, nb + 1) =
      metwav <= kFftAndCosineWaves ? kPregeneratedChannel : kResultChannel;
  for (int32_t ib = 1; ib <= nb; ++ib) {
    bool wave_data = false;
    for (int32_t w : {kDistributedGroup, kMotionGroup, kDiffWaveGroup, kFirstOrderGroup,
                      kSmallBodyGroup, kQtfColumnGroup, kQtfGroup, kDriftGroup, kDriftDampingGroup})
      wave_data = wave_data || s.status(ib, w) > 0;
    if (wave_data)
      t.kind.kind(kWaveElevationKind, ib) =
          metwav == kFftWaves ? kPregeneratedChannel : kResultChannel;
  }
  // One choice per body and kind: with the combined method a menu, else fixed by the method.
  auto choice = [&](const char* title, RunParKey key, int32_t ib, int32_t& code,
                    int32_t default_code = kPregeneratedChannel) {
    // Only the combined method leaves room for a choice; the others settle the code without
    // looking at the key or the menu.
    if (metwav != kFftAndCosineWaves) {
      code = metwav == kFftWaves ? kPregeneratedChannel : kResultChannel;
      return true;
    }
    code = default_code;
    // The key's table entry holds a pointer to its list member, so one lambda serves every option
    // key. Menu entry 1 or 2 is stored directly as the channel kind, which is why the order of the
    // two texts must not change.
    if (given(d, key)) code = (run_parameters().*kRunParKeys[key].int_list)[ib - 1];
    if (!list_value_allowed(d, key, ib, code, 2)) return false;
    const std::string m = std::string(title) + " " + s.id(ib);
    if (!menu(d, m.c_str(), {"Pregeneration by Fast Fourier Transform", "Calculation in the time domain"},
              code, ierr)) {
      wrong_input(d);
      return false;
    }
    return true;
  };
  int32_t small = 0, diffracted = 0, newman = 0, flags = 0;
  std::vector<int32_t> sources(static_cast<std::size_t>(nb), 0);  // SlowDriftSource per body
  for (int32_t ib = 1; ib <= nb; ++ib) {
    const int32_t type = s.body(ib)[kBodyType];
    int32_t code = 0;
    // A small body's particle motion: by default at its present position, evaluated at every
    // step, since a small body moves through depths (lowered, sinking, moved as given) where
    // series pregenerated at its start position no longer hold. A body moved as given takes
    // the small-body force as one of type 3 does, relative to its prescribed motion.
    const bool small_body = type == kSmallVolumeBody || type == kMotionInputBody;
    if (small_body && s.status(ib, kSmallBodyGroup) == 1) {
      if (!choice("Options for wave particle motions,", kRpOptSbWavePartMotion, ib, code,
                  kResultChannel))
        return (void)fail("WAVCAL", 100, d.lpu, ierr);
      t.kind.kind(kWaveParticleKind, ib) = code;
      t.kind.kind(kSmallBodyKind, ib) = kResultChannel;
      ++small;
    }
    // A small-volume body is finished once its particle motion and small-body force are set. A
    // body with prescribed motion can have those and still goes on to the forces below.
    if (type == kSmallVolumeBody) continue;
    int32_t& source = sources[ib - 1];
    if (!slow_drift_source(s, ib, d, source, ierr)) return (void)fail("WAVCAL", 105, d.lpu, ierr);
    if (source == kSlowDriftFromDriftTable) {
      if (!choice("Options for wave drift forces,", kRpOptWaveDriftForce, ib, code))
        return (void)fail("WAVCAL", 110, d.lpu, ierr);
      t.kind.kind(kDriftForceKind, ib) = code;
    }
    // Status 1 is always calculated in the time domain and raises no counter. Status 2 is the
    // Newman form, which may be pregenerated, and is the one counted for the listing and the
    // column count.
    if (s.status(ib, kDriftDampingGroup) == 1) {
      t.kind.kind(kDriftDampingKind, ib) = kResultChannel;
    } else if (s.status(ib, kDriftDampingGroup) == 2) {
      if (!choice("Options for Newman wave drift damping,", kRpOptWaveDriftDamping, ib, code))
        return (void)fail("WAVCAL", 120, d.lpu, ierr);
      t.kind.kind(kDriftDampingKind, ib) = code;
      ++newman;
    }
    if (source == kSlowDriftFromQtf) {
      // Asked, but forces from QTFs are only pregenerated.
      if (!choice("Options for forces from QTFs,", kRpOptQtf, ib, code))
        return (void)fail("WAVCAL", 130, d.lpu, ierr);
      t.kind.kind(kQtfForceKind, ib) = kPregeneratedChannel;
    }
    if (s.body(ib)[kWaveParticleModel] > 0) {
      if (!choice("Options for wave part. motions for distr. hydr. forces,", kRpOptWavePartDhf, ib, code))
        return (void)fail("WAVCAL", 140, d.lpu, ierr);
      t.kind.kind(kSlenderParticleKind, ib) = code;
    }
    // The total position of such a body is always a result of the run, while the first-order
    // motion that goes with it exists only when the body has motion data.
    if (type == kSeparatedMotionBody) {
      if (s.status(ib, kMotionGroup) > 0) {
        if (!choice("Options for first order motions,", kRpOptFirstOrderMotion, ib, code))
          return (void)fail("WAVCAL", 150, d.lpu, ierr);
        t.kind.kind(kFirstOrderMotionKind, ib) = code;
      }
      t.kind.kind(kTotalPositionKind, ib) = kResultChannel;
    }
    if ((type == kLargeVolumeBody || type == kMotionInputBody) && s.status(ib, kFirstOrderGroup) > 0) {
      if (!choice("Options for first order wave forces,", kRpOptFirstOrderWaveForce, ib, code))
        return (void)fail("WAVCAL", 160, d.lpu, ierr);
      t.kind.kind(kFirstOrderForceKind, ib) = code;
    }
    if (s.status(ib, kDiffWaveGroup) == 1) {
      if (!choice("Options for diffracted wave,", kRpOptDiffractedWave, ib, code))
        return (void)fail("WAVCAL", 170, d.lpu, ierr);
      t.kind.kind(kDiffractedWaveKind, ib) = code;
      ++diffracted;
      // Each positive word among the body's export integers adds one, so words 1, 0 and 3 add 2.
      // The column count for the diffracted wave is this sum and not the number of bodies.
      if (s.a.present(kDiffExportInts))
        for (int32_t w = 0; w < kDiffExportIntWords; ++w)
          flags += s.a.ints(kDiffExportInts)[int64_t{ib - 1} * kDiffExportIntWords + w] > 0;
    }
  }
  auto bodies_with = [&](int32_t k) {
    int32_t n = 0;
    for (int32_t ib = 1; ib <= nb; ++ib) n += t.kind.kind(k, ib) > 0;
    return n;
  };
  // The leading 1 stands for the column that belongs to no body. With two small bodies and one
  // diffracting body the elevation gets 4 columns and the particle motion 3.
  t.count(kWaveElevationKind) = 1 + small + diffracted;
  t.count(kWaveParticleKind) = small + diffracted;
  for (int32_t k : {kSlenderParticleKind, kFirstOrderForceKind, kDriftForceKind, kQtfForceKind,
                    kSmallBodyKind, kFirstOrderMotionKind, kTotalPositionKind})
    t.count(k) = bodies_with(k);
  // Not the number of bodies with a drift-damping kind: those with status 1 have a channel but are
  // left out, and drift_damping returns early when this count is zero.
  t.count(kDriftDampingKind) = newman;
  t.count(kDiffractedWaveKind) = flags;
  struct Listing {
    int32_t kind;
    const char* none;
    const char* some;
  };
  const Listing listings[] = {
      {kSmallBodyKind, "No WAVE PARTICLE MOTION and SMALL BODY FORCE will be calculated",
       "SMALL BODY FORCE will be calculated for the following bodies :"},
      {kFirstOrderForceKind, "No 1.ORDER WAVE FORCE will be calculated",
       "1.ORDER WAVE FORCE will be calculated for the following bodies :"},
      {kDriftForceKind, "No 2.ORDER WAVE FORCE will be calculated",
       "2.ORDER WAVE FORCE will be calculated for the following bodies :"},
      {kDriftDampingKind, "No WAVE DRIFT DAMPING FORCE (Newman) will be calculated",
       "WAVE DRIFT DAMPING FORCE (Newman) will be calculated for the following bodies :"},
      {kQtfForceKind, "No QTF FORCE will be calculated",
       "QTF FORCE will be calculated for the following bodies :"},
  };
  for (const Listing& l : listings) {
    fio::blank(d.lpu, 2);
    // Drift damping is tested by its Newman counter, to match the wording of its texts; the other
    // kinds are tested by looking for a body that has the kind.
    const bool none = l.kind == kDriftDampingKind ? newman == 0 : bodies_with(l.kind) == 0;
    if (none) {
      fio::put(d.lpu, l.none);
      continue;
    }
    fio::put(d.lpu, l.some);
    list_bodies(s, t, l.kind, d.lpu);
  }
  list_slow_drift_sources(s, sources, d.lpu);
  // Clears the particle-motion kind of bodies that do not count as small. The counts were taken
  // before this and are not changed by it, so the diffracting bodies stay included in the
  // particle-motion count.
  for (int32_t ib = 1; ib <= nb; ++ib) {
    const int32_t type = s.body(ib)[kBodyType];
    const bool small_body = (type == kSmallVolumeBody || type == kMotionInputBody) &&
                            s.status(ib, kSmallBodyGroup) == 1;
    if (!small_body) t.kind.kind(kWaveParticleKind, ib) = 0;
  }
}

// The bool from run() is dropped because ierr carries the same message: it stays 0 on success and
// is negative after a failure. The WaveMethods object lives for this one statement, so the
// references it holds remain valid.
void WAVMET(const SimulationSystem& s, ChannelTables& t, bool ask, const WaveDirections& dirs,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  WaveMethods(s, t, ask, dirs, d, ierr).run();
}

}  // namespace vork
