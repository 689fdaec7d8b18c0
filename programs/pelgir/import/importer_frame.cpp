/*
 * Shared steps for bringing one body's data from a result file into the store: asking for values,
 * printing headings and echoes, recording or clearing the words of a result kind, and undoing an
 * import that failed. The two confirm functions run the dialogue in a fixed order: mass and centre
 * of gravity, initial position, stiffness and, in one of them, linear damping. Each stage makes
 * sure its array is defined, stores the values, sets its status word and echoes from the store.
 * Failures travel as a negative ierr with a false or -1 return; import_keeping_body then puts the
 * old store contents back.
 */
#include "programs/pelgir/import/importer_frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/store_layout.h"

namespace vork::pelgir {

namespace {

// Stands for an open bound in the range tables, being close to the largest finite float.
constexpr float kHuge = 3.402823E+38f;

}  // namespace

// A parameter block of n reals; the values are the defaults in and the answers out.
std::string import_number(float v) {
  fio::Rec r;
  const std::string t = r.E(v, 12, 5).str();
  // The leading blanks of the 12-wide field are dropped so that the number fits into a sentence.
  // The min covers a text of blanks, where find_first_not_of gives npos and substr would throw;
  // the result is then empty.
  return t.substr(std::min(t.find_first_not_of(' '), t.size()));
}

// Asks for n reals in one block, with ranges holding a low and a high bound per value. The local
// arrays have eight places, so n must not exceed 8. False means the dialogue failed and ierr is
// negative; any other ierr is reset to 0.
bool import_ask_reals(Session& s, const char* title, int32_t n, const char* const* names,
               const float* ranges, float* values, int32_t& ierr) {
  FCStr descriptions[8];
  for (int32_t k = 0; k < n; ++k) descriptions[k] = FCStr(std::string_view(names[k]));
  // The block has real parameters only, so the integer and text values are dummies that merely
  // fill the argument list of ASK_PARAMETERS.
  int32_t ivals[8] = {};
  char unused[8];
  std::fill(unused, unused + 8, ' ');
  const FStr blank(unused, 8);
  const FStr tvals[8] = {blank, blank, blank, blank, blank, blank, blank, blank};
  const std::string types(static_cast<std::size_t>(n), 'R');
  // A default outside its bounds would be refused on every blank answer: the nearest bound is
  // offered instead, and the terminal says which value of the file was replaced.
  for (int32_t k = 0; k < n; ++k) {
    const float lo = ranges[2 * k], hi = ranges[2 * k + 1];
    if (values[k] >= lo && values[k] <= hi) continue;
    // With bounds 0 and kHuge, a file value of -5 is offered as 0. A NaN fails both comparisons
    // above and here, so it ends up as the upper bound.
    const float offered = values[k] < lo ? lo : hi;
    s.both("     " + std::string(names[k]) + " of the file, " + import_number(values[k]) +
           ", lies outside " + import_number(lo) + " ... " + import_number(hi) + ": " +
           import_number(offered) + " is offered");
    values[k] = offered;
  }
  ierr = 0;
  ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(title)), n, FCStr(types), descriptions,
                 ranges, values, ivals, tvals, ierr);
  if (ierr < 0) return false;
  ierr = 0;
  return true;
}

// The return value tells whether the question could be put, not what was answered: the reply is in
// answer, where 1 is yes and also the default. Callers must test both.
bool import_ask_yes(Session& s, const char* question, int32_t& answer, int32_t& ierr) {
  int32_t deflt = 1;
  answer = 1;
  ierr = 0;
  YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(question)), deflt, answer, ierr);
  return ierr >= 0;
}

// The lines argument has to count the whole block, including the blanks, the underline and the
// rows the caller prints afterwards, or a page break can split it. The position echo passes 11:
// two blanks, text, dashes, a blank and six rows.
void import_heading(const Session& s, const std::string& text, int32_t lines, int32_t blanks) {
  NEW_PAGE_CHECK(lines);
  for (int32_t k = 0; k < blanks; ++k) fio::blank(s.lpu());
  fio::put(s.lpu(), "     " + text);
  fio::put(s.lpu(), "     " + std::string(text.size(), '-'));
  fio::blank(s.lpu());
}

// Returns false on every call, so that a caller can report and leave in one statement. ierr is set
// before the trace call because that call receives it.
bool import_fail(const Session& s, const char* routine, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(routine)), label, s.lpu(), ierr);
  return false;
}

void import_marker(const Session& s, const char* text) {
  NEW_PAGE_CHECK(2);
  s.both_blank(1);
  s.both(std::string(text) + std::string(35, '*'));
}

void import_selected(const Session& s, const std::string& message, int32_t dashes) {
  NEW_PAGE_CHECK(3);
  fio::blank(s.lpu());
  fio::put(s.lpu(), "     " + message);
  // A negative dashes makes the underline as long as the message; zero or more is taken as the
  // literal length.
  const std::size_t n = dashes < 0 ? message.size() : static_cast<std::size_t>(dashes);
  fio::put(s.lpu(), "     " + std::string(n, '-'));
}

// Writes the table words of a result kind with directions. A kind other than wave or motion falls
// through to the drift force words, so added mass and damping must not be passed here.
void import_record_table(Session& s, ResultKind kind, int32_t ndir, int32_t nfreq, int32_t block,
                         int32_t symmetry) {
  const int32_t nd = kind == kWaveKind     ? kWaveForceDirs
                     : kind == kMotionKind ? kMotionDirs
                                           : kDriftForceDirs;
  const int32_t status = kind == kWaveKind     ? kWaveForceStatus
                         : kind == kMotionKind ? kMotionStatus
                                               : kDriftForceStatus;
  const int32_t sym = kind == kWaveKind     ? kWaveForceSymmetry
                      : kind == kMotionKind ? kMotionSymmetry
                                            : kDriftForceSymmetry;
  s.kbody(nd) = ndir, s.kbody(nd + 1) = nfreq, s.kbody(nd + 2) = 1;
  // The six component pointers count from 1 and leave room for ndir + nfreq words in front. With
  // ndir 7, nfreq 20 and block 280 they are 28, 308, 588, 868, 1148 and 1428.
  for (int32_t m = 0; m < 6; ++m) s.kbody(nd + 3 + m) = ndir + nfreq + 1 + m * block;
  s.kbody(sym) = symmetry;
  // The kind's status word is 6, one for each component, and the six words after it mark the
  // components singly. clear_kind_words zeroes these same seven words.
  s.kstat(status) = 6;
  for (int32_t m = 1; m <= 6; ++m) s.kstat(status + m) = 1;
}

// Both tables are indexed by kind, so their entries must stay in the order of ResultKind. The
// message goes to the print file, and the two description texts of work go to the slot of that
// kind.
void import_kind_selected(Session& s, ResultKind kind, const ImportWork& work) {
  static const char* const kSelected[kResultKinds] = {
      "Added mass and damping have been selected", "Exciting forces have been selected",
      "Respones amplitude operators have been selected", "Drift forces have been selected"};
  static const int32_t kSlots[kResultKinds] = {kAmdaText, kWaveText, kMotionText, kDriftText};
  import_selected(s, kSelected[kind]);
  s.store_text(kSlots[kind], work.text1, work.text2);
}

bool import_open(Session& s, FText<40>& name, int32_t file_kind, const char* routine,
                 int32_t& ierr) {
  ierr = 0;
  FILADM(kPelgir, kFileOpenExisting, kOfferDefaultName, file_kind, s.run->sysid.cs(),
         s.run->iniid.cs(), name.s(), s.ifile(), s.iresu(), s.run->ibatch, s.term(), s.lpu(),
         ierr);
  // A negative ierr from FILADM is traced under label 2000 and becomes -1; other values are passed
  // back to the caller unchanged.
  return ierr >= 0 || import_fail(s, routine, 2000, ierr);
}

void import_file_heading(const Session& s, const std::string& heading) {
  NEW_PAGE_CHECK(3);
  fio::blank(s.lpu());
  fio::put(s.lpu(), "     " + heading);
  fio::put(s.lpu(), "     " + std::string(heading.size(), '-'));
}

bool import_remove_kind(Session& s, ResultKind kind, const char* routine, int32_t label,
                        int32_t& ierr) {
  const FCStr r{std::string_view(routine)};
  // The words go first, so that they no longer describe the kind when its array is removed, even
  // if the removal then fails.
  clear_kind_words(s, kind);
  switch (kind) {
    // This kind has two arrays. The second is removed only if the first removal succeeded, and its
    // label is 10 higher so that the trace tells them apart.
    case kAmdaKind: return s.remove(kKamda, r, label, ierr) && s.remove(kRamda, r, label + 10, ierr);
    case kWaveKind: return s.remove(kRwftrf, r, label, ierr);
    case kMotionKind: return s.remove(kRmotrf, r, label, ierr);
    case kDriftKind: return s.remove(kRwadrf, r, label, ierr);
    default: return true;
  }
}

bool import_ask_text(Session& s, const char* prompt, const char* routine, std::string offered,
                     std::string& text1, std::string& text2, int32_t& ierr) {
  // The text is held as two lines of 60 characters. Padding or cutting to exactly 120 makes both
  // substr calls below valid; a longer offer loses its tail. The answer is read back from this
  // same string, and text1 and text2 stay untouched on failure.
  offered.resize(120, ' ');
  std::string question = prompt;
  ASK_TEXT(s.ifile(), s.iresu(), s.pair, FStr(question), 2, 60, FStr(offered), ierr);
  if (ierr < 0) return import_fail(s, routine, 1400, ierr);
  ierr = 0;
  text1 = offered.substr(0, 60);
  text2 = offered.substr(60, 60);
  return true;
}

// The border is 70 characters wide and line is printed as given, so the caller supplies its side
// bars and padding to that width. With page_lines at 0 or below no page check is made.
void import_closed_box(const Session& s, const char* line, int32_t blanks, int32_t page_lines) {
  if (page_lines > 0) NEW_PAGE_CHECK(page_lines);
  const std::string border = "+" + std::string(68, '-') + "+";
  s.both_blank(blanks);
  for (const char* l : {border.c_str(), line, border.c_str()}) s.both(l);
}

// Runs an importer as all or nothing for the store: a negative ierr brings back the words in use
// before the call, while success leaves the new ones. Printed output is not taken back, and ierr
// keeps the importer's error for the caller.
void import_keeping_body(Session& s, Importer importer, int32_t& ierr) {
  const qob::ConstStore before(s.iwa);
  const int32_t top = before.next_free();
  // next_free counts from 1, so the words in use are top - 1. With top 101, iwa[0] to iwa[99] are
  // kept.
  std::vector<int32_t> kept(s.iwa, s.iwa + (top - 1));
  // The drift damping method lies in the session and not in the store, so it needs its own copy.
  const int32_t icof = s.icof;
  importer(s, ierr);
  if (ierr >= 0) return;
  // This must be read before the copy below, which brings back the old state of the store and with
  // it the old end.
  const int32_t reached = qob::ConstStore(s.iwa).next_free();
  std::copy(kept.begin(), kept.end(), s.iwa);
  // Words the importer had added beyond the old end are zeroed, so that no remains lie in free
  // space. With top 101 and reached 151 these are iwa[100] to iwa[149].
  if (reached > top) std::fill(s.iwa + (top - 1), s.iwa + (reached - 1), 0);
  s.icof = icof;
  const std::string line = "     The body is left as it was before this import";
  fio::put(s.lpu(), line);
  if (!BatchModeFlag()) fio::put(s.term(), line);
}

// line may be nullptr when there is no text to show, and an empty why is left out. Trailing blanks
// of the text are trimmed; a line of blanks is shown as empty.
void import_line_message(const Session& s, const char* file, int64_t line_number,
                         const std::string* line, const std::string& why) {
  fio::Rec r;
  r.A(" Error detected at line ").I(line_number, 5).A(" of the ").A(file).A(" file");
  s.both(r.str());
  if (line) {
    const auto e = line->find_last_not_of(' ');
    s.both(" CHTEXT = " + (e == std::string::npos ? std::string() : line->substr(0, e + 1)));
  }
  if (!why.empty()) s.both(" " + why);
}

// The counterpart of import_fail for readers that return 0 or -1: it traces first, then describes
// the line on which reading stopped.
int32_t import_line_error(const Session& s, const char* routine, int32_t label, const char* file,
                          int64_t line_number, const std::string* line, const std::string& why) {
  int32_t ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(routine)), label, s.lpu(), ierr);
  import_line_message(s, file, line_number, line, why);
  return -1;
}

// Zeroes the table, symmetry and status words of a kind but leaves its arrays alone;
// import_remove_kind does both. Without the kbody or kstat array there is nothing to clear. Both
// ends of the ranges given to the helpers are included.
void clear_kind_words(Session& s, ResultKind kind) {
  if (!s.exists(kKbody) || !s.exists(kKstat)) return;
  const auto zero_k = [&](int32_t first, int32_t last) {
    for (int32_t w = first; w <= last; ++w) s.kbody(w) = 0;
  };
  const auto zero_s = [&](int32_t first, int32_t last) {
    for (int32_t w = first; w <= last; ++w) s.kstat(w) = 0;
  };
  switch (kind) {
    case kAmdaKind: zero_k(kAmdaFreqs, kAmdaStart); zero_s(kAmdaStatus, kAmdaStatus); break;
    case kWaveKind:
      zero_k(kWaveForceDirs, kWaveForcePointers + 5);
      s.kbody(kWaveForceSymmetry) = 0;
      zero_s(kWaveForceStatus, kWaveForceStatus + 6);
      break;
    case kMotionKind:
      zero_k(kMotionDirs, kMotionPointers + 5);
      s.kbody(kMotionSymmetry) = 0;
      zero_s(kMotionStatus, kMotionStatus + 6);
      break;
    case kDriftKind:
      zero_k(kDriftForceDirs, kDriftForcePointers + 5);
      s.kbody(kDriftForceSymmetry) = 0;
      zero_s(kDriftForceStatus, kDriftForceStatus + 6);
      break;
    default: break;
  }
}

// c holds C33, C34, C35, C44, C45, C46, C55 and C56, the order in which import_ask_restoring asks
// for them. Entries of m outside these pairs are not written.
void FILL_RESTORING_MATRIX(float* m, const float* c) {
  const auto sym = [m](int32_t i, int32_t j, float v) {
    // Indices count from 1 and the matrix is stored column by column, so sym(3, 4, v) sets m[20]
    // and then its mirror m[15].
    m[6 * (j - 1) + (i - 1)] = v;
    m[6 * (i - 1) + (j - 1)] = v;
  };
  sym(3, 3, c[0]);
  sym(3, 4, c[1]);
  sym(3, 5, c[2]);
  sym(4, 4, c[3]);
  sym(4, 5, c[4]);
  sym(4, 6, c[5]);
  sym(5, 5, c[6]);
  sym(5, 6, c[7]);
}

// Confirms the data of an importer that has a complete stiffness matrix in work. Stages already
// stored remain when a later one fails, so undoing them is left to a caller such as
// import_keeping_body.
bool confirm_body_data(Session& s, const ImporterTexts& t, ImportWork& work, int32_t& ierr) {
  if (!import_mass_arrays(s, t.routine, ierr)) return false;
  // The scaling changes work.mass itself, so a second call with the same work would apply fac
  // twice. The centre of gravity is not scaled.
  for (float& m : work.mass) m *= work.fac;
  // The answers go into a copy, which leaves the file's scaled values in work. If the user
  // declines the mass question, m still holds those values and they are stored.
  float m[7];
  std::copy(work.mass, work.mass + 7, m);
  if (!import_ask_mass(s, kMixedCaseMass, t.routine, m, ierr)) return false;
  import_store_mass(s, m);
  if (!import_ask_cog(s, kMixedCaseMass, t.routine, work.cog, ierr)) return false;
  s.kstat(kMassStatus) = 1;
  import_echo_mass(s, kMixedCaseMass, 1);
  s.store_text(kMassText, work.text1, work.text2);

  // Initial position: the body's present one offered, the file's taken on "no".
  if (s.kstat(kLocationStatus) == 0 &&
      !s.define(kRloca, 6, FCStr(std::string_view(t.routine)), 6410, ierr))
    return false;
  float present[6];
  std::copy(s.reals(kRloca), s.reals(kRloca) + 6, present);
  if (!import_confirm_position(s, kMixedCasePosition, t.routine, present, work.position, 6500, 1,
                               ierr))
    return false;

  // Hydrostatic stiffness, from the file without a question.
  if (s.kstat(kStiffnessStatus) == 0 &&
      !s.define(kRstif, 42, FCStr(std::string_view(t.routine)), 6610, ierr))
    return false;
  float* rstif = s.reals(kRstif);
  // The 42 reals are six for the reference position, zero here, followed by the 36 matrix entries.
  // work.stiffness has the same layout, which is why the next loop starts at 6 on both sides.
  for (int32_t k = 0; k < 6; ++k) rstif[k] = 0.0f;
  for (int32_t k = 6; k < 42; ++k) rstif[k] = work.fac * work.stiffness[k];
  s.kbody(kStiffnessModel) = 1;
  s.kstat(kStiffnessStatus) = 1;
  import_echo_stiffness(s, 1);
  s.store_text(kStiffnessText, work.text1, work.text2);
  return true;
}

namespace {

const MassEchoWording kMixedCaseMassEcho{
    "Centre of gravity",
    {"X-cog", "Y-cog", "Z-cog"},
    "Mass data have been defined as:",
    {"X-coordinate of centre of gravity", "Y-coordinate of centre of gravity",
     "Z-coordinate of centre of gravity"},
    "Body mass",
    {"Inertia about X-axis", "Coupled inertia about Y- and X-axes", "Inertia about Y-axis",
     "Coupled inertia about Z- and X-axes", "Coupled inertia about Z- and Y-axes",
     "Inertia about Z-axis"}};

// The inertia texts must keep the order of the stored words after the mass, because
// import_echo_mass pairs them by index with rmass[1] to rmass[6].
const MassEchoWording kCapitalMassEcho{
    "CENTRE OF GRAVITY",
    {"X-COG", "Y-COG", "Z-COG"},
    "MASS DATA HAVE BEEN DEFINED AS:",
    {"X-COORDINATE OF CENTRE OF GRAVITY", "Y-COORDINATE OF CENTRE OF GRAVITY",
     "Z-COORDINATE OF CENTRE OF GRAVITY"},
    "BODY MASS",
    {"INERTIA ABOUT X-AXIS", "COUPLED INERTIA ABOUT Y- AND X-AXES", "INERTIA ABOUT Y-AXIS",
     "COUPLED INERTIA ABOUT Z- AND X-AXES", "COUPLED INERTIA ABOUT Z- AND Y-AXES",
     "INERTIA ABOUT Z-AXIS"}};

}  // namespace

const MassWording kMixedCaseMass{"Specify body mass data ?", "Mass data",
                                 "Body mass (BODY FIXED ORIGIN)", &kMixedCaseMassEcho};
const MassWording kCapitalMass{"SPECIFY BODY MASS DATA ?", "MASS DATA",
                               "BODY MASS (BODY FIXED ORIGIN)", &kCapitalMassEcho};
// Differs from kCapitalMass only in carrying the note on the origin in the block title instead of
// the mass prompt.
const MassWording kCoefficientMass{"SPECIFY BODY MASS DATA ?", "MASS DATA (BODY FIXED ORIGIN)",
                                   "BODY MASS", &kCapitalMassEcho};

namespace {

const char* const kCapitalPositionEcho[6][3] = {{"GLOBAL X-COORDINATE", "XGLOB", "(L)"},
                                                 {"GLOBAL Y-COORDINATE", "YGLOB", "(L)"},
                                                 {"GLOBAL Z-COORDINATE", "ZGLOB", "(L)"},
                                                 {"ROTATION ABOUT GLOBAL X-AXIS", "PHI", "(DEG)"},
                                                 {"ROTATION ABOUT GLOBAL Y-AXIS", "THETA", "(DEG)"},
                                                 {"ROTATION ABOUT GLOBAL Z-AXIS", "PSI", "(DEG)"}};

}  // namespace

const PositionWording kMixedCasePosition{
    "Specify initial position ?",
    "Initial position",
    {"X global", "Y global", "Z global", "Phi", "Theta", "Psi"},
    kCapitalPositionEcho,
    0.0f};

const PositionWording kCapitalPosition{
    "SPECIFY INITIAL POSITION ?",
    "INITIAL POSITION",
    {"X GLOBAL", "Y GLOBAL", "Z GLOBAL", "PHI", "THETA", "PSI"},
    kCapitalPositionEcho,
    -kHuge};

// A status other than 0 means that the body already has these arrays, and they are reused.
// Otherwise both are defined here, which must happen before import_store_mass and import_ask_cog
// write to them.
bool import_mass_arrays(Session& s, const char* routine, int32_t& ierr) {
  if (s.kstat(kMassStatus) != 0) return true;
  const FCStr r{std::string_view(routine)};
  return s.define(kRcog, 3, r, 6110, ierr) && s.define(kRmass, 7, r, 6120, ierr);
}

// Declining is not an error: m keeps the values it came with and the result is true. The three
// coupled terms are asked for with reversed sign, as their names show, and may be negative, while
// the mass and the diagonal inertias may not.
bool import_ask_mass(Session& s, const MassWording& w, const char* routine, float* m,
                     int32_t& ierr) {
  int32_t answer = 1;
  if (!import_ask_yes(s, w.question, answer, ierr)) return import_fail(s, routine, 6200, ierr);
  if (answer != 1) return true;
  const char* const names[7] = {w.first, "RIXX", "-RIYX", "RIYY", "-RIZX", "-RIZY", "RIZZ"};
  const float ranges[14] = {0, kHuge, 0, kHuge, -kHuge, kHuge, 0, kHuge,
                            -kHuge, kHuge, -kHuge, kHuge, 0, kHuge};
  if (!import_ask_reals(s, w.block, 7, names, ranges, m, ierr))
    return import_fail(s, routine, 6200, ierr);
  return true;
}

// Turns the dialogue's sign into the stored one: an answer of 250 for -RIYX is stored as RIYX =
// -250. Values that already have the stored sign must not be passed through here.
void import_store_mass(Session& s, const float* m) {
  // Zero is handled separately because negating it would give -0.0, which can show up with a minus
  // sign in print.
  const auto negated = [](float v) { return v == 0.0f ? 0.0f : -v; };
  float* rmass = s.reals(kRmass);
  rmass[0] = m[0], rmass[1] = m[1], rmass[2] = negated(m[2]), rmass[3] = m[3];
  rmass[4] = negated(m[4]), rmass[5] = negated(m[5]), rmass[6] = m[6];
}

// There is no yes/no question before this block, so the coordinates are put to the user even when
// the mass data were declined.
bool import_ask_cog(Session& s, const MassWording& w, const char* routine, const float* cog,
                    int32_t& ierr) {
  const float ranges[6] = {-kHuge, kHuge, -kHuge, kHuge, -kHuge, kHuge};
  float g[3] = {cog[0], cog[1], cog[2]};
  if (!import_ask_reals(s, w.echo->cog_block, 3, w.echo->cog_names, ranges, g, ierr))
    return import_fail(s, routine, 6300, ierr);
  std::copy(g, g + 3, s.reals(kRcog));
  return true;
}

namespace {

void echo(const Session& s, const char* text, const char* name, float v, const char* unit) {
  ECHO_REAL_PARAM(FCStr(std::string_view(text)), FCStr(std::string_view(name)), v, 0,
                  FCStr(std::string_view(unit)), s.lpu());
}

}  // namespace

// Prints from the store and not from the answers, so the coupled inertias appear with their stored
// sign. It must follow import_store_mass and import_ask_cog.
void import_echo_mass(const Session& s, const MassWording& w, int32_t blanks) {
  const MassEchoWording& e = *w.echo;
  import_heading(s, e.heading, 8, blanks);
  const float* cog = s.reals(kRcog);
  const float* rmass = s.reals(kRmass);
  static const char* const kCog[3] = {"XCOG", "YCOG", "ZCOG"};
  for (int32_t k = 0; k < 3; ++k) echo(s, e.cog_echo[k], kCog[k], cog[k], "(L)");
  NEW_PAGE_CHECK(1);
  fio::blank(s.lpu());
  echo(s, e.mass_echo, "RM", rmass[0], "(M)");
  static const char* const kInertia[6] = {"RIXX", "RIYX", "RIYY", "RIZX", "RIZY", "RIZZ"};
  for (int32_t k = 0; k < 6; ++k) echo(s, e.inertia_echo[k], kInertia[k], rmass[k + 1], "(ML**2)");
}

// On yes the offered values go through the dialogue; otherwise unanswered is taken without a range
// check. The kRloca array must exist beforehand. A failed question is traced under question_label,
// a failed block under 6500.
bool import_confirm_position(Session& s, const PositionWording& w, const char* routine,
                             const float* offered, const float* unanswered,
                             int32_t question_label, int32_t blanks, int32_t& ierr) {
  int32_t answer = 1;
  if (!import_ask_yes(s, w.question, answer, ierr))
    return import_fail(s, routine, question_label, ierr);
  float p[6];
  if (answer == 1) {
    std::copy(offered, offered + 6, p);
    float ranges[12];
    for (int32_t k = 0; k < 6; ++k) ranges[2 * k] = w.low, ranges[2 * k + 1] = kHuge;
    if (!import_ask_reals(s, w.block, 6, w.names, ranges, p, ierr))
      return import_fail(s, routine, 6500, ierr);
  } else {
    std::copy(unanswered, unanswered + 6, p);
  }
  float* rloca = s.reals(kRloca);
  std::copy(p, p + 6, rloca);
  s.kstat(kLocationStatus) = 1;
  import_heading(s, "Initial position has been defined as:", 11, blanks);
  for (int32_t k = 0; k < 6; ++k) echo(s, w.echo[k][0], w.echo[k][1], rloca[k], w.echo[k][2]);
  return true;
}

// The eight names fill the places of import_ask_reals exactly. The diagonal terms C33, C44 and C55
// start at 0, so a negative one is offered as 0 with a message.
bool import_ask_restoring(Session& s, float* c, int32_t& ierr) {
  static const char* const names[8] = {"C33", "C34", "C35", "C44", "C45", "C46", "C55", "C56"};
  const float ranges[16] = {0, kHuge, -kHuge, kHuge, -kHuge, kHuge, 0, kHuge,
                            -kHuge, kHuge, -kHuge, kHuge, 0, kHuge, -kHuge, kHuge};
  return import_ask_reals(s, "RESTORING COEFFICIENTS", 8, names, ranges, c, ierr);
}

void import_echo_matrix(const Session& s, const char* title, const char* units, const float* m,
                        int32_t blanks) {
  const int32_t lpu = s.lpu();
  NEW_PAGE_CHECK(13);
  for (int32_t k = 0; k < blanks; ++k) fio::blank(lpu);
  fio::put(lpu, std::string("     ") + title);
  fio::put(lpu, "     " + std::string(44, '-'));
  fio::blank(lpu);
  fio::put(lpu, convert_unit_labels_in_line(units));
  fio::blank(lpu);
  const std::string length = convert_unit_labels_in_line("(L)");
  for (int32_t i = 0; i < 6; ++i) {
    fio::Rec r;
    r.X(5).A(i < 3 ? "( )" : length);
    // The matrix is stored by columns, so a printed row i picks every sixth word: row 0 shows
    // m[0], m[6], m[12] and so on to m[30].
    for (int32_t j = 0; j < 6; ++j) r.X(2).E(m[6 * j + i], 10, 4);
    fio::put(lpu, r);
  }
}

void import_echo_stiffness(const Session& s, int32_t blanks) {
  // The first six reals of kRstif are the reference position, so the matrix to print starts at
  // word 6.
  import_echo_matrix(s, "Linear stiffness matrix has been defined as:",
                     "     (F/L)       (F/L)       (F/L)       (F)         (F)         (F)  ",
                     s.reals(kRstif) + 6, blanks);
}

bool import_confirm_damping(Session& s, const char* routine, const float* damping,
                            const std::string& text1, const std::string& text2, int32_t& ierr) {
  int32_t answer = 1;
  if (!import_ask_yes(s, "USE EXTERNAL LINEAR DAMPING MATRIX ?", answer, ierr))
    return import_fail(s, routine, 6700, ierr);
  // Declining leaves the damping and its status as they were, unlike the mass and stiffness
  // questions, where the file's values are stored in any case.
  if (answer != 1) return true;
  if (s.kstat(kLinearDampingStatus) == 0 &&
      !s.define(kRldamp, 36, FCStr(std::string_view(routine)), 6610, ierr))
    return false;
  float* rldamp = s.reals(kRldamp);
  std::copy(damping, damping + 36, rldamp);
  s.kstat(kLinearDampingStatus) = 1;
  import_echo_matrix(s, "Linear damping matrix has been defined as:",
                     "     (FT/L)      (FT/L)      (FT/L)      (FT)        (FT)        (FT) ",
                     rldamp, 2);
  s.store_text(kLinearDampingText, text1, text2);
  return true;
}

// Sets just the choices listed here; the remaining fields, among them position_wording, the data
// and the texts, must be filled by the caller.
void blenod_confirm(CoefficientConfirm& c) {
  c.mass_wording = &kCapitalMass;
  c.offer_present_position = true;
  c.blanks = 1;
  c.position_label = 6500, c.stiffness_label = 6700;
  c.stiffness_at_position = false;
}

// Confirms the data of an importer that gives eight restoring coefficients. The order matters: the
// weight correction needs the confirmed mass and centre of gravity, and the stiffness reference
// needs the confirmed position. c.position and c.restoring are changed on the way.
bool confirm_coefficient_body_data(Session& s, CoefficientConfirm& c, int32_t& ierr) {
  const FCStr routine{std::string_view(c.routine)};
  // Mass data.
  if (!import_mass_arrays(s, c.routine, ierr)) return false;
  float m[7];
  std::copy(c.mass, c.mass + 7, m);
  if (!import_ask_mass(s, *c.mass_wording, c.routine, m, ierr)) return false;
  import_store_mass(s, m);
  if (!import_ask_cog(s, *c.mass_wording, c.routine, c.cog, ierr)) return false;
  s.kstat(kMassStatus) = 1;
  import_echo_mass(s, *c.mass_wording, c.blanks);
  s.store_text(kMassText, c.text1, c.text2);

  // Initial position: "no" takes the working values (the file's position where it has one).
  if (s.kstat(kLocationStatus) == 0 && !s.define(kRloca, 6, routine, 6410, ierr)) return false;
  const float* present = c.offer_present_position ? s.reals(kRloca) : c.position;
  float offered[6];
  std::copy(present, present + 6, offered);
  if (!import_confirm_position(s, *c.position_wording, c.routine, offered, c.position,
                               c.position_label, c.blanks, ierr))
    return false;
  // The position confirmed is the stiffness reference.
  std::copy(s.reals(kRloca), s.reals(kRloca) + 6, c.position);

  // Hydrostatic stiffness: the coefficients fill the matrix on "no" as well.
  if (s.kstat(kStiffnessStatus) == 0 && !s.define(kRstif, 42, routine, 6610, ierr)) return false;
  if (c.weight_term) {
    // The file's roll and pitch coefficients include the weight term for its own centre of
    // gravity; the body's is the one just confirmed.
    const float shift = s.rconst()[kGrav - 1] *
                        (s.reals(kRmass)[0] * s.reals(kRcog)[2] - c.mass[0] * c.weight_cog_z);
    // With g 9.81, mass 1000 in both places and ZCOG moved from -5 to -6, shift is 9.81 * (-6000 +
    // 5000) = -9810, so C44 and C55 each grow by 9810, the amount printed. The correction is made
    // in place, so it must run once per set of coefficients.
    if (shift != 0.0f) {
      c.restoring[3] -= shift, c.restoring[6] -= shift;
      s.both("     C44 and C55 of the file corrected by " + import_number(-shift) +
             " for the centre of gravity given");
    }
  }
  if (c.weight_term && !BatchModeFlag())
    fio::put(s.term(), "     C44 and C55 include the weight term -M g ZCOG and must not be negative");
  int32_t answer = 1;
  if (!import_ask_yes(s, "SPECIFY HYDROSTATIC STIFFNESS ?", answer, ierr))
    return import_fail(s, c.routine, c.stiffness_label, ierr);
  if (answer == 1 && !import_ask_restoring(s, c.restoring, ierr))
    return import_fail(s, c.routine, 6700, ierr);
  float* rstif = s.reals(kRstif);
  // By now c.position holds the confirmed position and no longer the file's. Without
  // stiffness_at_position the reference is zero.
  for (int32_t k = 0; k < 6; ++k) rstif[k] = c.stiffness_at_position ? c.position[k] : 0.0f;
  FILL_RESTORING_MATRIX(rstif + 6, c.restoring);
  s.kstat(kStiffnessStatus) = 1;
  import_echo_stiffness(s, c.blanks);
  s.store_text(kStiffnessText, c.text1, c.text2);

  // External linear damping.
  if (!c.offer_damping) return true;
  // The damping matrix is passed on as it stands, with no factor applied, so c.damping must
  // already be in the system's units and stored by columns.
  return import_confirm_damping(s, c.routine, c.damping, c.text1, c.text2, ierr);
}

}  // namespace vork::pelgir
