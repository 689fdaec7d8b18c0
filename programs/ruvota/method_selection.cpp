// Calculation and method parameters of the non-wave kinds: which bodies get wind, line,
// hydrodynamic, positioning and motion kinds (DEFCAL, FORCAL), and the per-body methods of the
// wind and current forces (DEFMET, SPEMET).
#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "forces/lifting_surfaces.h"
#include "forces/module/force_module.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/spectrum_codes.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/fio/text.h"
#include "programs/ruvota/channel_selection.h"
#include "programs/ruvota/run_parameter_file.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Data-group count words (body status record) read here.
constexpr int32_t kWindCoefficientGroup = 23;
constexpr int32_t kTurbineGroup = 54;
constexpr int32_t kDriftDampingGroup = 44;
// External-force record word 1: kind 2 (a force series) makes the external force kind 3.
constexpr int32_t kForceSeriesKind = 2;

// Checks the status of the call just made: a negative code is reduced to -1 and traced under the
// caller's name and label, zero and positive codes pass untouched. The caller must return when it
// gives true.
bool failed(const char* name, int32_t label, int32_t lpu, int32_t& ierr) {
  if (ierr >= 0) return false;
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(name)), label, lpu, ierr);
  return true;
}

}  // namespace

// Numbers above nb stand for the origin, which has a column of its own in some tables. The result
// is 8 characters long in each case, so the listings stay in line.
std::string SimulationSystem::id(int32_t ib) const {
  if (ib > nb) return "ORIGO   ";
  std::string text(8, ' ');
  int32_t ierr = 0;
  NS_GET_ID(ib, FStr(text), 1, ierr);
  // A failed lookup is not an error of the run: the status is local and the name is made from the
  // number, body 12 becoming "BODY12" and two blanks.
  if (ierr < 0) text = "BODY" + std::to_string(ib);
  text.resize(8, ' ');
  return text;
}

// Gives null when no irregular wave is selected or its array is absent, so callers must test it.
// Records count from 1: selection 3 lies two record lengths into the array.
const int32_t* SimulationSystem::irregular_record() const {
  if (k(kIirw) <= 0 || !a.present(kIirwav)) return nullptr;
  return a.ints(kIirwav) + int64_t{k(kIirw) - 1} * kIrregularWaveRecordWords;
}

SimulationSystem::Directions SimulationSystem::directions(int32_t k, int32_t ib) const {
  const auto b = body(ib);
  // Turns a start element counted from 1 into a pointer. Without directions, without a start or
  // without the array the result keeps its default values, so callers should look at n before
  // first.
  auto at = [&](int32_t array, int32_t n, int32_t start) {
    Directions r;
    if (n <= 0 || start <= 0 || !a.present(array)) return r;
    r.n = n;
    r.first = a.reals(array) + (start - 1);
    return r;
  };
  switch (k) {
    case kFirstOrderForceKind:
      // The directions follow the frequencies in the same array, hence the sum of frequency count
      // and start. With 20 frequencies from element 101 the directions begin at element 121, which
      // is offset 120. The other kinds are laid out the same way.
      return at(kF1tr, b[kWaveForceDirs], b[kWaveForceFreqs] + b[kWaveForceStart]);
    case kFirstOrderMotionKind:
      return at(kR1tr, b[kMotionDirs], b[kMotionFreqs] + b[kMotionStart]);
    case kDriftForceKind:
      return at(kWadr, b[kDriftForceDirs], b[kDriftForceFreqs] + b[kDriftForceStart]);
    case kQtfForceKind:
      return at(kRqtf, b[kQtfDirections], b[kQtfStart] + b[kQtfFreqs]);
    case kDriftDampingKind:
      return at(kWadd2, b[kDriftDamping2Dirs], b[kDriftDamping2Freqs] + b[kDriftDamping2Start]);
    default:
      return {};
  }
}

// Binds the tables to the work arrays, so what the selection routines enter here is what later
// steps find there. A negative number of wave directions counts as 0, for the row length and for
// the capacity.
ChannelTables::ChannelTables(const SimulationSystem& s, int32_t code_capacity)
    : nb(s.nb),
      body_count(s.a.ints(kResponseBodyCountArray)),
      kind(s.a.ints(kChannelKindArray), kResponseKindSlots),
      method(s.a.ints(kMethodArray), kResponseKindSlots),
      stored(s.a.ints(kStoredChannelArray), kResponseKindSlots),
      codes(s.a.ints(kChannelCodeArray), code_capacity),
      heading_count(s.a.ints(kHeadingWindowCountArray)),
      heading_list(s.a.reals(kHeadingWindowListArray), std::max(s.k(kMaxWaveDirections), 0)),
      heading_capacity(std::max(s.k(kMaxWaveDirections), 0)),
      method_reals(s.a.reals(kBodyMethodRealArray)),
      sim_int(s.a.ints(kSimIntArray)),
      calc_int(s.a.ints(kCalcIntArray)) {}

bool CodeRun::add(int32_t code) {
  // Positions count from 1, so the element numbered capacity is still usable. The test comes
  // before any change: on false, the list and the counts are as they were.
  if (t_.next > t_.codes.capacity()) {
    fio::put(lpu_, " *** ERROR, Too many stored channels: the channel code list holds " +
                       std::to_string(t_.codes.capacity()) + " codes;");
    fio::put(lpu_, "            give the program more memory (VORK_MEM) or store fewer channels");
    return false;
  }
  // The first code of a column fixes where its run starts; this must happen before the count is
  // raised. Start and count alone describe the run, so its codes must be added without those of
  // another column in between. With next at 41, three codes give start 41, count 3 and next 44.
  if (t_.stored.count(kind_, column_) == 0) t_.stored.first(kind_, column_) = t_.next;
  t_.codes.code(t_.next++) = code;
  ++t_.stored.count(kind_, column_);
  return true;
}

// Cuts a longer text as well as filling a shorter one, so the result has exactly the given width.
std::string padded(std::string_view text, std::size_t width) {
  std::string r(text.substr(0, std::min(text.size(), width)));
  r.resize(width, ' ');
  return r;
}

std::string method_line(int32_t j, const std::string& id, int32_t code, const std::string& text) {
  std::string line(5, ' ');
  fio::put_I(line, j, 3);
  line += "   " + padded(id, 8) + "  ";
  fio::put_I(line, code, 3);
  // The description is filled to 40 characters so that the default mark SPEMET appends stands in
  // one column.
  return line + "   " + padded(text, 40);
}

void list_bodies(const SimulationSystem& s, const ChannelTables& t, int32_t k, int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, "Body no.   Body identifier");
  fio::put(lpu, "--------   ------------------");
  for (int32_t ib = 1; ib <= t.nb; ++ib) {
    // Goes by the kind table, so the caller must have entered its selection before listing it.
    if (t.kind.kind(k, ib) <= 0) continue;
    std::string line(6, ' ');
    fio::put_I(line, ib, 4);
    line += std::string(7, ' ') + s.id(ib);
    fio::put(lpu, line);
  }
}

// Decides which kinds each body gets and must therefore run before DEFMET, whose methods are set
// only for columns with a selected kind. The first part that fails ends it, with the trace label
// telling which.
void DEFCAL(const SimulationSystem& s, ChannelTables& t, const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  WRITE_BLANK_LINES(2, d.lpu);
  if (d.ibatch == 0) WRITE_BLANK_LINES(2, d.term);
  print_lines(d, 0, {"============================", "== CALCULATION PARAMETERS ==",
                     "============================"});
  SELECT_WIND_FORCE_BODIES(s, t, d.lpu, ierr);
  if (failed("DEFCAL", 200, d.lpu, ierr)) return;
  WAVCAL(s, t, d, ierr);
  if (failed("DEFCAL", 300, d.lpu, ierr)) return;
  FORCAL(s, t, d.lpu, ierr);
  if (failed("DEFCAL", 400, d.lpu, ierr)) return;
}

void SELECT_WIND_FORCE_BODIES(const SimulationSystem& s, ChannelTables& t, int32_t lpu,
                              int32_t& ierr) {
  ierr = 0;
  const int32_t metwin = t.metwin();
  // Stays 0 when no wind condition is selected or its array is absent; the wind method alone then
  // decides between channels made beforehand and evaluation at every step.
  int32_t spectrum = 0;
  if (s.k(kIwista) > 0 && s.a.present(kIwinpa))
    spectrum = s.a.ints(kIwinpa)[int64_t{s.k(kIwista) - 1} * kWindConditionWords + (kWindType - 1)];
  int32_t n = 0;
  if (metwin >= kFftWind) {
    for (int32_t ib = 1; ib <= t.nb; ++ib) {
      // A body takes part with its wind coefficient status at exactly 1 or with a turbine. The
      // entries of skipped bodies are not written, so the kind table has to start out cleared.
      if (s.status(ib, kWindCoefficientGroup) != 1 && s.status(ib, kTurbineGroup) <= 0) continue;
      t.kind.kind(kWindForceKind, ib) = kResultChannel;
      // A wind field of its own (a wind type from kUniformField on) is evaluated at every step.
      const bool per_step = metwin == kStateSpaceWind || spectrum >= kUniformField;
      t.kind.kind(kWindVelocityKind, ib) = per_step ? kResultChannel : kPregeneratedChannel;
      ++n;
    }
  }
  // Both counts are set even when they are 0, because SELECT_WIND_METHODS reads the velocity count
  // to see whether it has anything to do.
  t.count(kWindVelocityKind) = n;
  t.count(kWindForceKind) = n;
  fio::blank(lpu, 2);
  if (n == 0) {
    fio::put(lpu, "No WIND VELOCITY and FORCE will be calculated");
    return;
  }
  fio::put(lpu, "WIND FORCES will be calculated for the following bodies :");
  list_bodies(s, t, kWindVelocityKind, lpu);
}

namespace {

// A body whose positioning is a lifting surface alone (a skeg: no elements, no thruster in
// front of it) has a positioning force all the same.
bool free_surface_positioning(const SimulationSystem& s, int32_t ib) {
  // Passed to LIST_FORCE_KIND as the extra condition of the positioning kind. The count, the array
  // and the start (from 1) are tested before the pointer is formed, so a body without surfaces
  // gives false.
  const auto body = s.body(ib);
  const int32_t n = body[kLiftingSurfacesOfBody];
  if (n <= 0 || !s.a.present(kLiftingSurfaceArray) || body[kLiftingSurfaceStart] < 1) return false;
  return has_free_lifting_surface(s.a.ints(kLiftingSurfaceArray) + (body[kLiftingSurfaceStart] - 1),
                                  n, s.key[kLiftingSurfaceWords]);
}

}  // namespace

void LIST_FORCE_KIND(const SimulationSystem& s, ChannelTables& t, int32_t word, int32_t k,
                     const char* label, int32_t lpu, int32_t& ierr, BodyPredicate also) {
  ierr = 0;
  int32_t n = 0;
  for (int32_t ib = 1; ib <= t.nb; ++ib) {
    // The extra condition may be null and is asked only when the status word does not already
    // select the body.
    if (s.status(ib, word) != 1 && !(also && also(s, ib))) continue;
    t.kind.kind(k, ib) = kResultChannel;
    ++n;
  }
  // Stored before the early return, so that a kind no body uses has the count 0 that the method
  // selection tests.
  t.count(k) = n;
  fio::blank(lpu, 2);
  const std::string text(label);
  if (n == 0) {
    fio::put(lpu, "No " + text + " will be calculated");
    return;
  }
  fio::put(lpu, text + " will be calculated for ");
  fio::put(lpu, "the following bodies:");
  list_bodies(s, t, k, lpu);
}

void FORCAL(const SimulationSystem& s, ChannelTables& t, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  struct Row {
    int32_t kind;
    const char* label;
    int32_t word;
    BodyPredicate also = nullptr;
  };
  // The status word comes before the kind here, while a Row holds the kind first. Both are
  // int32_t, so a swap would compile without complaint.
  LIST_FORCE_KIND(s, t, 45, kGeneralLineKind, "GENERAL LINE FORCE", lpu, ierr);
  if (failed("FORCAL", 100, lpu, ierr)) return;
  // Every body gets a total force whatever its data, so this kind goes through no status word and
  // is not listed.
  for (int32_t ib = 1; ib <= t.nb; ++ib) t.kind.kind(kTotalForceKind, ib) = kResultChannel;
  t.count(kTotalForceKind) = t.nb;
  static const Row rows[] = {
      {kRetardationKind, "RETARDATION FORCE", 5},
      {kStiffnessKind, "HYDROSTATIC STIFFNESS FORCE", 6},
      {kLinearDampingKind, "LINEAR DAMPING FORCE", 7},
      {kQuadDampingKind, "QUADRATIC DAMPING FORCE", 8},
      {kDistributedForceKind, "DISTRIBUTED ELEMENT FORCE", 43},
      {kLinearCurrentKind, "LINEAR CURRENT DRAG FORCE", 24},
      {kQuadCurrentKind, "QUADRATIC CURRENT DRAG FORCE", 25},
      {kSmallBodyKind, "SMALL BODY HYDRODYNAMIC FORCE", 35},
      {kPositioningKind, "POSITIONING ELEMENT FORCES", 36, free_surface_positioning},
      {kCouplingKind, "COUPLING ELEMENT FORCES", 38},
      {kThrusterKind, "THRUSTER FORCES", 42},
      {kDpEstimatorKind, "DYNAMIC POSITIONING", 37},
      {kSpecifiedForceKind, "SPECIFIED FORCES", 40},
      {kExternalForceKind, "EXTERNAL FORCES", 41},
  };
  for (const Row& r : rows) {
    LIST_FORCE_KIND(s, t, r.word, r.kind, r.label, lpu, ierr, r.also);
    if (failed("FORCAL", 200, lpu, ierr)) return;
  }
  t.count(kGlobalPositionKind) = t.nb;
  t.count(kGlobalAccelerationKind) = t.nb;
  const KeyData<const int32_t>& key = s.key;
  // Has to follow the loop over the rows, since it refines the external force kind entered there.
  for (int32_t ib = 1; ib <= t.nb; ++ib) {
    const auto body = s.body(ib);
    if (t.kind.kind(kExternalForceKind, ib) == kResultChannel && body[kExtForceCount] > 0 &&
        s.a.present(kKxfo)) {
      for (int32_t f = 1; f <= body[kExtForceCount]; ++f) {
        // Gives the start of the record of force f in the external-force array, counted from 1; 0
        // or less means there is none. One force series among the body's forces is enough to
        // change the kind for the whole body.
        const int32_t start = body.word(key.ext_force_base() + f);
        if (start > 0 && s.a.ints(kKxfo)[start - 1] == kForceSeriesKind)
          t.kind.kind(kExternalForceKind, ib) = kPregeneratedAndResult;
      }
    }
    // Only a body whose motion is input and read from a file has its position channel prepared
    // beforehand as well; the other bodies have it as a result alone.
    t.kind.kind(kGlobalPositionKind, ib) =
        body[kBodyType] == kMotionInputBody && body[kImportCode] == kMotionFromFile ? kPregeneratedAndResult
                                                                      : kResultChannel;
    t.kind.kind(kGlobalAccelerationKind, ib) = kResultChannel;
    t.kind.kind(kLocalVelocityKind, ib) = kResultChannel;
  }
  t.count(kLocalVelocityKind) = t.nb;
}

// Sets method word w of kind k for each column that takes part, in three layers: the default, then
// the value of the run-parameter file, then the menu's answer if ask is set. With 3 options,
// default 2, a given list 3, 1 and columns 1 and 3 taking part, column 1 gets 3, while column 3
// lies beyond the list and keeps 2.
void SPEMET(const SimulationSystem& s, ChannelTables& t, int32_t k, int32_t w,
            const std::string& title, const std::vector<std::string>& options, int32_t deflt,
            bool ask, const DialogueContext& d, int32_t& ierr, RunParKey preset_key) {
  ierr = 0;
  const std::vector<int32_t>* preset = given_list(d, preset_key);
  std::vector<int32_t> taking;
  for (int32_t j = 1; j <= t.columns(k); ++j) {
    const int32_t kind = t.kind.kind(k, j);
    // Kinds above 99 are skipped too; SELECT_WIND_METHODS relies on this to hide bodies for one
    // question by adding 100.
    if (kind < 1 || kind > 99) continue;
    // A drift force column whose word is already 1 is left out altogether: it keeps that value, is
    // not asked about and does not appear in the listing.
    if (k == kDriftForceKind && t.method.word(w, kDriftForceKind, j) == 1) continue;
    taking.push_back(j);
    t.method.word(w, k, j) = deflt;
    // A value given per column in the run-parameter file stands as the menu's default.
    if (preset != nullptr && j <= static_cast<int32_t>(preset->size())) {
      const int32_t v = (*preset)[j - 1];
      // A value outside the options stops the selection here, before it is stored.
      if (!list_value_allowed(d, preset_key, j, v, static_cast<int32_t>(options.size()))) {
        ierr = -1;
        TRACE_ERROR_RETURN("SPEMET", 200, d.lpu, ierr);
        return;
      }
      t.method.word(w, k, j) = v;
    }
  }
  std::string trimmed = title;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  if (ask) {
    if (d.ibatch == 0) {
      WRITE_BLANK_LINES(2, d.term);
      fio::put(d.term, trimmed + ":");
      fio::put(d.term, dashes(static_cast<int>(trimmed.size()) + 1));
    }
    for (int32_t j : taking) {
      std::string t_menu = trimmed + ", " + (j > t.nb ? std::string("ORIGO") : s.id(j));
      // The menu starts from the value set above, so an answer that accepts it keeps the default
      // or the given value.
      int32_t choice = t.method.word(w, k, j);
      if (!menu(d, t_menu.c_str(), options, choice, ierr)) {
        fio::put(d.lpu, " *** ERROR OCCURED DURING MODIFICATION OF DEFAULT METHOD FOR " + trimmed);
        ierr = -1;
        TRACE_ERROR_RETURN("SPEMET", 210, d.lpu, ierr);
        return;
      }
      t.method.word(w, k, j) = choice;
    }
  }
  fio::blank(d.lpu, 2);
  fio::put(d.lpu, "The following methods have been selected for");
  fio::put(d.lpu, trimmed);
  fio::blank(d.lpu);
  fio::put(d.lpu, "IBDY  CHBODY    IMET  Description");
  fio::put(d.lpu, "----  ------    ----  -----------");
  // The listing is written whether or not the user was asked. A code without a matching option is
  // printed with an empty description.
  for (int32_t j : taking) {
    const int32_t code = t.method.word(w, k, j);
    std::string line = method_line(j, s.id(j), code,
                                   code >= 1 && code <= static_cast<int32_t>(options.size())
                                       ? options[code - 1] : "");
    // Compares with the built-in default, not with the value of the run-parameter file: a given
    // value that differs from it gets no mark.
    if (code == deflt) line += "- DEFAULT -";
    fio::put(d.lpu, line);
  }
}

void SPEMET(const SimulationSystem& s, ChannelTables& t, int32_t k, int32_t w,
            const std::string& title, const std::vector<std::string>& options, int32_t deflt,
            bool ask, const DialogueContext& d, int32_t& ierr) {
  // kRunParKeyCount stands for no key: given_list then returns null and the defaults hold until
  // the menu.
  SPEMET(s, t, k, w, title, options, deflt, ask, d, ierr, kRunParKeyCount);
}

bool list_value_allowed(const DialogueContext& d, RunParKey key, int32_t column, int32_t value,
                        int32_t options) {
  // Options count from 1, as in the menus. With 3 options a value of 4 for body 2 is refused with
  // the text "body 2 = 4" and the range 1 to 3.
  if (value >= 1 && value <= options) return true;
  refuse_run_parameter(d.lpu, key,
                       " for " +
                           (column > static_cast<int32_t>(run_parameters().wind_force.size())
                                ? std::string("the origin")
                                : "body " + std::to_string(column)) +
                           " = " + std::to_string(value),
                       "allowed are 1 to " + std::to_string(options));
  return false;
}

// The per-body values of a given I-list or I-all key (batch), else null.
const std::vector<int32_t>* given_list(const DialogueContext& d, RunParKey key) {
  // The value that stands for no key must be caught first, before it could serve as an index into
  // kRunParKeys.
  if (key == kRunParKeyCount || !given(d, key)) return nullptr;
  // Points into the run parameters themselves; the caller neither owns nor frees the list.
  return &(run_parameters().*kRunParKeys[key].int_list);
}

void SELECT_WIND_METHODS(const SimulationSystem& s, ChannelTables& t, bool ask,
                         const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  if (t.count(kWindVelocityKind) == 0) return;
  // The first method word of the wind velocity is fixed at 1 and never asked for; only word 2, the
  // dimension, is a choice.
  for (int32_t ib = 1; ib <= t.nb; ++ib)
    if (t.kind.kind(kWindVelocityKind, ib) > 0) t.method.word(1, kWindVelocityKind, ib) = 1;
  // This wind method offers the one-dimensional wind alone, so a 2 in the run-parameter file is
  // refused here, while with the other methods it is allowed and is also the default.
  if (t.metwin() == 2)
    SPEMET(s, t, kWindVelocityKind, 2, "Wind velocity", {"One dimensional "}, 1, ask, d, ierr,
           kRpWindVelDim);
  else
    SPEMET(s, t, kWindVelocityKind, 2, "Wind velocity", {"One dimensional ", "Two dimensional "}, 2,
           ask, d, ierr, kRpWindVelDim);
  if (ierr < 0) return;
  SPEMET(s, t, kWindForceKind, 1, "Wind velocity method",
         {"Constant and absolute", "Dynamic and absolute", "Dynamic and relative"}, 2, ask, d, ierr,
         kRpWindForce);
  if (ierr < 0) return;
  // The coefficient interpolation is asked only for bodies without a wind turbine: those are
  // hidden from the menu while it is asked.
  bool any = false;
  // Without a wind-force body free of turbines the question is dropped, and method word 2 of the
  // wind force is not written.
  for (int32_t ib = 1; ib <= t.nb; ++ib)
    any = any || (t.kind.kind(kWindForceKind, ib) > 0 && s.status(ib, kTurbineGroup) == 0);
  if (!any) return;
  // A kind of 1 becomes 101, beyond the 99 up to which SPEMET takes a column. This works only as
  // long as the real kinds stay below 100.
  for (int32_t ib = 1; ib <= t.nb; ++ib)
    if (s.status(ib, kTurbineGroup) > 0 && t.kind.kind(kWindForceKind, ib) > 0)
      t.kind.kind(kWindForceKind, ib) += 100;
  SPEMET(s, t, kWindForceKind, 2, "Interpolation on wind force coefficients",
         {"Linear interpolation", "Spline interpolation"}, 1, ask, d, ierr);
  // Comes before any look at ierr, so the kinds are restored even when SPEMET fails; the caller
  // then sees the status. Otherwise later steps would find kinds such as 101.
  for (int32_t ib = 1; ib <= t.nb; ++ib)
    if (t.kind.kind(kWindForceKind, ib) >= 100) t.kind.kind(kWindForceKind, ib) -= 100;
}

void SELECT_CURRENT_METHODS(const SimulationSystem& s, ChannelTables& t, bool ask,
                            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  // The stiffness method is copied from the body record and is not a question to the user.
  if (t.count(kStiffnessKind) > 0)
    for (int32_t ib = 1; ib <= t.nb; ++ib)
      if (t.kind.kind(kStiffnessKind, ib) != 0)
        t.method.word(1, kStiffnessKind, ib) = s.body(ib)[kStiffnessModel];
  const std::vector<std::string> interpolation = {"Linear interpolation", "Spline interpolation"};
  // Word 1 holds how the force is formed, word 2 how its coefficients are interpolated. Neither
  // has a run-parameter key, so without questions the defaults 2 and 1 apply.
  if (t.count(kLinearCurrentKind) > 0) {
    SPEMET(s, t, kLinearCurrentKind, 1, "Linear current force",
           {"Static force only", "Force due to relative velocity"}, 2, ask, d, ierr);
    if (ierr < 0) return;
    SPEMET(s, t, kLinearCurrentKind, 2, "Interpolation on current coefficients", interpolation, 1,
           ask, d, ierr);
    if (ierr < 0) return;
  }
  // Asked separately from the linear force, so a body with both kinds can have different methods
  // for each.
  if (t.count(kQuadCurrentKind) > 0) {
    SPEMET(s, t, kQuadCurrentKind, 1, "Quadratic current force method",
           {"Static force only", "Relative velocity"}, 2, ask, d, ierr);
    if (ierr < 0) return;
    SPEMET(s, t, kQuadCurrentKind, 2, "Interpolation on current coefficients", interpolation, 1,
           ask, d, ierr);
  }
}

void DEFMET(const SimulationSystem& s, ChannelTables& t, const WaveDirections& dirs,
            const DialogueContext& d, int32_t& ierr) {
  ierr = 0;
  // Taken over from the data-group status without a question, and entered before WAVMET works on
  // the same table.
  for (int32_t ib = 1; ib <= t.nb; ++ib)
    t.method.word(1, kDriftDampingKind, ib) = s.status(ib, kDriftDampingGroup);
  heading(d, 1, {"=======================", "== METHOD PARAMETERS ==", "======================="});
  int32_t no = 0, yes = 0;
  YESNO(*d.ifile, *d.iresu, d.pair, "Default method parameters ?", no, yes, ierr);
  if (failed("DEFMET", 190, d.lpu, ierr)) return;
  // A positive status of the question passes the check above and is cleared here, so that it does
  // not reach the routines below.
  ierr = 0;
  // Any answer but a plain yes opens the menus. With yes the routines below still run: they enter
  // the defaults and given values and list them.
  const bool ask = yes != 1;
  WAVMET(s, t, ask, dirs, d, ierr);
  if (failed("DEFMET", 100, d.lpu, ierr)) return;
  // Runs after the kinds are final, since it returns at once when DEFCAL counted no wind bodies.
  SELECT_WIND_METHODS(s, t, ask, d, ierr);
  if (failed("DEFMET", 200, d.lpu, ierr)) return;
  SELECT_CURRENT_METHODS(s, t, ask, d, ierr);
  if (failed("DEFMET", 400, d.lpu, ierr)) return;
}

}  // namespace vork
