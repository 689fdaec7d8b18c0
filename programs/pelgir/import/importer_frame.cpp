#include "programs/pelgir/import/importer_frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/print_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/store_layout.h"

namespace vork::pelgir {

namespace {

constexpr float kHuge = 3.402823E+38f;

bool fail(const Session& s, const ImporterTexts& t, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(t.routine)), label, s.lpu(), ierr);
  return false;
}




}  // namespace

// A parameter block of n reals; the values are the defaults in and the answers out.
std::string import_number(float v) {
  fio::Rec r;
  const std::string t = r.E(v, 12, 5).str();
  return t.substr(std::min(t.find_first_not_of(' '), t.size()));
}

bool import_ask_reals(Session& s, const char* title, int32_t n, const char* const* names,
               const float* ranges, float* values, int32_t& ierr) {
  FCStr descriptions[8];
  for (int32_t k = 0; k < n; ++k) descriptions[k] = FCStr(std::string_view(names[k]));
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

bool import_ask_yes(Session& s, const char* question, int32_t& answer, int32_t& ierr) {
  int32_t deflt = 1;
  answer = 1;
  ierr = 0;
  YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(question)), deflt, answer, ierr);
  return ierr >= 0;
}

void import_heading(const Session& s, const std::string& text, int32_t lines) {
  NEW_PAGE_CHECK(lines);
  fio::blank(s.lpu());
  fio::put(s.lpu(), "     " + text);
  fio::put(s.lpu(), "     " + std::string(text.size(), '-'));
  fio::blank(s.lpu());
}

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
  const std::size_t n = dashes < 0 ? message.size() : static_cast<std::size_t>(dashes);
  fio::put(s.lpu(), "     " + std::string(n, '-'));
}

void import_keeping_body(Session& s, Importer importer, int32_t& ierr) {
  const qob::ConstStore before(s.iwa);
  const int32_t top = before.next_free();
  std::vector<int32_t> kept(s.iwa, s.iwa + (top - 1));
  const int32_t icof = s.icof;
  importer(s, ierr);
  if (ierr >= 0) return;
  const int32_t reached = qob::ConstStore(s.iwa).next_free();
  std::copy(kept.begin(), kept.end(), s.iwa);
  if (reached > top) std::fill(s.iwa + (top - 1), s.iwa + (reached - 1), 0);
  s.icof = icof;
  const std::string line = "     The body is left as it was before this import";
  fio::put(s.lpu(), line);
  if (!BatchModeFlag()) fio::put(s.term(), line);
}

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

int32_t import_line_error(const Session& s, const char* routine, int32_t label, const char* file,
                          int64_t line_number, const std::string* line, const std::string& why) {
  int32_t ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(routine)), label, s.lpu(), ierr);
  import_line_message(s, file, line_number, line, why);
  return -1;
}

void clear_kind_words(Session& s, ResultKind kind) {
  if (!s.exists(kKbody) || !s.exists(kKstat)) return;
  const auto zero_k = [&](int32_t first, int32_t last) {
    for (int32_t w = first; w <= last; ++w) s.kbody(w) = 0;
  };
  const auto zero_s = [&](int32_t first, int32_t last) {
    for (int32_t w = first; w <= last; ++w) s.kstat(w) = 0;
  };
  switch (kind) {
    case kAmdaKind: zero_k(kAmdaNfreq, kAmdaStored2); zero_s(kAmdaStatus, kAmdaStatus); break;
    case kWaveKind:
      zero_k(kWaveNdir, kWaveStart + 5);
      s.kbody(kWaveSymmetry) = 0;
      zero_s(kWaveStatus, kWaveStatus + 6);
      break;
    case kMotionKind:
      zero_k(kMotionNdir, kMotionStart + 5);
      s.kbody(kMotionSymmetry) = 0;
      zero_s(kMotionStatus, kMotionStatus + 6);
      break;
    case kDriftKind:
      zero_k(kDriftNdir, kDriftStart + 5);
      s.kbody(kDriftSymmetry) = 0;
      zero_s(kDriftStatus, kDriftStatus + 6);
      break;
    default: break;
  }
}

void FILL_RESTORING_MATRIX(float* m, const float* c) {
  const auto sym = [m](int32_t i, int32_t j, float v) {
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

bool confirm_body_data(Session& s, const ImporterTexts& t, ImportWork& work, int32_t& ierr) {
  const int32_t lpu = s.lpu();
  // Mass data.
  if (s.kstat(kMassStatus) == 0) {
    if (!s.define(kRcog, 3, FCStr(std::string_view(t.routine)), 6110, ierr)) return false;
    if (!s.define(kRmass, 7, FCStr(std::string_view(t.routine)), 6120, ierr)) return false;
  }
  for (float& m : work.mass) m *= work.fac;
  int32_t answer = 1;
  if (!import_ask_yes(s, "Specify body mass data ?", answer, ierr)) return fail(s, t, 6200, ierr);
  // The block offers the products of inertia as the mass matrix holds them, with the sign
  // opposite to RIYX, RIZX, RIZY.
  float m[7] = {work.mass[0], work.mass[1], work.mass[2], work.mass[3],
                work.mass[4], work.mass[5], work.mass[6]};
  if (answer == 1) {
    static const char* const names[7] = {"Body mass (BODY FIXED ORIGIN)", "RIXX", "-RIYX", "RIYY",
                                         "-RIZX", "-RIZY", "RIZZ"};
    const float ranges[14] = {0, kHuge, 0, kHuge, -kHuge, kHuge, 0, kHuge,
                              -kHuge, kHuge, -kHuge, kHuge, 0, kHuge};
    if (!import_ask_reals(s, "Mass data", 7, names, ranges, m, ierr)) return fail(s, t, 6200, ierr);
  }
  float* rmass = s.reals(kRmass);
  const auto negated = [](float v) { return v == 0.0f ? 0.0f : -v; };
  rmass[0] = m[0], rmass[1] = m[1], rmass[2] = negated(m[2]), rmass[3] = m[3];
  rmass[4] = negated(m[4]), rmass[5] = negated(m[5]), rmass[6] = m[6];
  {
    static const char* const names[3] = {"X-cog", "Y-cog", "Z-cog"};
    const float ranges[6] = {-kHuge, kHuge, -kHuge, kHuge, -kHuge, kHuge};
    float c[3] = {work.cog[0], work.cog[1], work.cog[2]};
    if (!import_ask_reals(s, "Centre of gravity", 3, names, ranges, c, ierr))
      return fail(s, t, 6300, ierr);
    std::copy(c, c + 3, s.reals(kRcog));
  }
  s.kstat(kMassStatus) = 1;
  import_heading(s, "Mass data have been defined as:", 8);
  const float* cog = s.reals(kRcog);
  rmass = s.reals(kRmass);
  ECHO_REAL_PARAM("X-coordinate of centre of gravity", "XCOG", cog[0], 0, "(L)", lpu);
  ECHO_REAL_PARAM("Y-coordinate of centre of gravity", "YCOG", cog[1], 0, "(L)", lpu);
  ECHO_REAL_PARAM("Z-coordinate of centre of gravity", "ZCOG", cog[2], 0, "(L)", lpu);
  NEW_PAGE_CHECK(1);
  fio::blank(lpu);
  ECHO_REAL_PARAM("Body mass", "RM", rmass[0], 0, "(M)", lpu);
  static const char* const inertia[6][2] = {{"Inertia about X-axis", "RIXX"},
                                            {"Coupled inertia about Y- and X-axes", "RIYX"},
                                            {"Inertia about Y-axis", "RIYY"},
                                            {"Coupled inertia about Z- and X-axes", "RIZX"},
                                            {"Coupled inertia about Z- and Y-axes", "RIZY"},
                                            {"Inertia about Z-axis", "RIZZ"}};
  for (int32_t k = 0; k < 6; ++k)
    ECHO_REAL_PARAM(FCStr(std::string_view(inertia[k][0])), FCStr(std::string_view(inertia[k][1])), rmass[k + 1], 0, "(ML**2)", lpu);
  s.store_text(kMassText, work.text1, work.text2);

  // Initial position.
  if (s.kstat(kLocationStatus) == 0 &&
      !s.define(kRloca, 6, FCStr(std::string_view(t.routine)), 6410, ierr))
    return false;
  if (!import_ask_yes(s, "Specify initial position ?", answer, ierr)) return fail(s, t, 6500, ierr);
  float* rloca = s.reals(kRloca);
  if (answer == 1) {
    static const char* const names[6] = {"X global", "Y global", "Z global",
                                         "Phi",      "Theta",    "Psi"};
    const float ranges[12] = {0, kHuge, 0, kHuge, 0, kHuge, 0, kHuge, 0, kHuge, 0, kHuge};
    float p[6];
    std::copy(rloca, rloca + 6, p);
    if (!import_ask_reals(s, "Initial position", 6, names, ranges, p, ierr))
      return fail(s, t, 6500, ierr);
    rloca = s.reals(kRloca);
    std::copy(p, p + 6, rloca);
  } else {
    std::copy(work.position, work.position + 6, rloca);
  }
  s.kstat(kLocationStatus) = 1;
  import_heading(s, "Initial position has been defined as:", 11);
  static const char* const place[6][3] = {
      {"GLOBAL X-COORDINATE", "XGLOB", "(L)"},          {"GLOBAL Y-COORDINATE", "YGLOB", "(L)"},
      {"GLOBAL Z-COORDINATE", "ZGLOB", "(L)"},          {"ROTATION ABOUT GLOBAL X-AXIS", "PHI", "(DEG)"},
      {"ROTATION ABOUT GLOBAL Y-AXIS", "THETA", "(DEG)"}, {"ROTATION ABOUT GLOBAL Z-AXIS", "PSI", "(DEG)"}};
  for (int32_t k = 0; k < 6; ++k)
    ECHO_REAL_PARAM(FCStr(std::string_view(place[k][0])), FCStr(std::string_view(place[k][1])), rloca[k], 0, FCStr(std::string_view(place[k][2])), lpu);

  // Hydrostatic stiffness, from the file without a question.
  if (s.kstat(kStiffnessStatus) == 0 &&
      !s.define(kRstif, 42, FCStr(std::string_view(t.routine)), 6610, ierr))
    return false;
  float* rstif = s.reals(kRstif);
  for (int32_t k = 0; k < 6; ++k) rstif[k] = 0.0f;
  for (int32_t k = 6; k < 42; ++k) rstif[k] = work.fac * work.stiffness[k];
  s.kbody(kStiffnessMode) = 1;
  s.kstat(kStiffnessStatus) = 1;
  NEW_PAGE_CHECK(13);
  fio::blank(lpu);
  fio::put(lpu, "     Linear stiffness matrix has been defined as:");
  fio::put(lpu, "     " + std::string(44, '-'));
  fio::blank(lpu);
  fio::put(lpu, "     (F/L)       (F/L)       (F/L)       (F)         (F)         (F)  ");
  fio::blank(lpu);
  for (int32_t i = 0; i < 6; ++i) {
    fio::Rec r;
    r.X(5).A(i < 3 ? "( )" : "(L)");
    for (int32_t j = 0; j < 6; ++j) r.X(2).E(rstif[6 + 6 * j + i], 10, 4);
    fio::put(lpu, r);
  }
  s.store_text(kStiffnessText, work.text1, work.text2);
  return true;
}

}  // namespace vork::pelgir
