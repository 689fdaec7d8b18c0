#include "programs/pelgir/import/coefficient_confirm.h"

#include <algorithm>
#include <string>

#include "dialogue/tirs.h"
#include "frame/core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/print_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/pelgir/import/importer_frame.h"

namespace vork::pelgir {

namespace {

constexpr float kHuge = 3.402823E+38f;

bool fail(const Session& s, const CoefficientConfirm& c, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(c.routine)), label, s.lpu(), ierr);
  return false;
}

}  // namespace



namespace {

void heading(const Session& s, const std::string& text, int32_t lines) {
  NEW_PAGE_CHECK(lines);
  fio::blank(s.lpu());
  fio::blank(s.lpu());
  fio::put(s.lpu(), "     " + text);
  fio::put(s.lpu(), "     " + std::string(text.size(), '-'));
  fio::blank(s.lpu());
}

void echo(const Session& s, const char* text, const char* name, float v, const char* unit) {
  ECHO_REAL_PARAM(FCStr(std::string_view(text)), FCStr(std::string_view(name)), v, 0,
                  FCStr(std::string_view(unit)), s.lpu());
}

}  // namespace

void echo_matrix(const Session& s, const char* title, const char* units, const float* m) {
  const int32_t lpu = s.lpu();
  NEW_PAGE_CHECK(13);
  fio::blank(lpu);
  fio::blank(lpu);
  fio::put(lpu, std::string("     ") + title);
  fio::put(lpu, "     " + std::string(44, '-'));
  fio::blank(lpu);
  fio::put(lpu, units);
  fio::blank(lpu);
  for (int32_t i = 0; i < 6; ++i) {
    fio::Rec r;
    r.X(5).A(i < 3 ? "( )" : "(L)");
    for (int32_t j = 0; j < 6; ++j) r.X(2).E(m[6 * j + i], 10, 4);
    fio::put(lpu, r);
  }
}

bool confirm_coefficient_body_data(Session& s, CoefficientConfirm& c, int32_t& ierr) {
  const FCStr routine{std::string_view(c.routine)};
  // Mass data.
  if (s.kstat(kMassStatus) == 0) {
    if (!s.define(kRcog, 3, routine, 6110, ierr)) return false;
    if (!s.define(kRmass, 7, routine, 6120, ierr)) return false;
  }
  int32_t answer = 1;
  if (!import_ask_yes(s, "SPECIFY BODY MASS DATA ?", answer, ierr)) return fail(s, c, 6200, ierr);
  float m[7];
  std::copy(c.mass, c.mass + 7, m);
  if (answer == 1) {
    static const char* const names[7] = {"BODY MASS", "RIXX", "-RIYX", "RIYY",
                                         "-RIZX",     "-RIZY", "RIZZ"};
    const float ranges[14] = {0, kHuge, 0, kHuge, -kHuge, kHuge, 0, kHuge,
                              -kHuge, kHuge, -kHuge, kHuge, 0, kHuge};
    if (!import_ask_reals(s, "MASS DATA (BODY FIXED ORIGIN)", 7, names, ranges, m, ierr))
      return fail(s, c, 6200, ierr);
  }
  // The products of inertia are offered as the mass matrix holds them, with the sign opposite
  // to RIYX, RIZX, RIZY.
  const auto negated = [](float v) { return v == 0.0f ? 0.0f : -v; };
  float* rmass = s.reals(kRmass);
  rmass[0] = m[0], rmass[1] = m[1], rmass[2] = negated(m[2]), rmass[3] = m[3];
  rmass[4] = negated(m[4]), rmass[5] = negated(m[5]), rmass[6] = m[6];
  {
    static const char* const names[3] = {"X-COG", "Y-COG", "Z-COG"};
    const float ranges[6] = {-kHuge, kHuge, -kHuge, kHuge, -kHuge, kHuge};
    float g[3] = {c.cog[0], c.cog[1], c.cog[2]};
    if (!import_ask_reals(s, "CENTRE OF GRAVITY", 3, names, ranges, g, ierr))
      return fail(s, c, 6300, ierr);
    std::copy(g, g + 3, s.reals(kRcog));
  }
  s.kstat(kMassStatus) = 1;
  echo_mass_data(s);
  s.store_text(kMassText, c.text1, c.text2);

  // Initial position: "no" takes the working values (the file's position where it has one).
  if (s.kstat(kLocationStatus) == 0 && !s.define(kRloca, 6, routine, 6410, ierr)) return false;
  if (!confirm_position(s, routine, c.position, ierr, c.position_texts)) return false;

  // Hydrostatic stiffness: the coefficients fill the matrix on "no" as well.
  if (s.kstat(kStiffnessStatus) == 0 && !s.define(kRstif, 42, routine, 6610, ierr)) return false;
  if (c.weight_term) {
    // The file's roll and pitch coefficients include the weight term for its own centre of
    // gravity; the body's is the one just confirmed.
    const float shift = s.rconst()[kGrav - 1] *
                        (s.reals(kRmass)[0] * s.reals(kRcog)[2] - c.mass[0] * c.weight_cog_z);
    if (shift != 0.0f) {
      c.restoring[3] -= shift, c.restoring[6] -= shift;
      s.both("     C44 and C55 of the file corrected by " + import_number(-shift) +
             " for the centre of gravity given");
    }
  }
  if (c.weight_term && !BatchModeFlag())
    fio::put(s.term(), "     C44 and C55 include the weight term -M g ZCOG and must not be negative");
  if (!import_ask_yes(s, "SPECIFY HYDROSTATIC STIFFNESS ?", answer, ierr)) return fail(s, c, 6600, ierr);
  if (answer == 1 && !ask_restoring(s, c.restoring, ierr)) return fail(s, c, 6700, ierr);
  float* rstif = s.reals(kRstif);
  for (int32_t k = 0; k < 6; ++k) rstif[k] = c.stiffness_at_position ? c.position[k] : 0.0f;
  FILL_RESTORING_MATRIX(rstif + 6, c.restoring);
  s.kstat(kStiffnessStatus) = 1;
  echo_stiffness(s);
  s.store_text(kStiffnessText, c.text1, c.text2);

  // External linear damping.
  if (!c.offer_damping) return true;
  return confirm_damping(s, routine, c.damping, c.text1, c.text2, ierr);
}

void echo_mass_data(const Session& s) {
  heading(s, "MASS DATA HAVE BEEN DEFINED AS:", 8);
  const float* cog = s.reals(kRcog);
  const float* rmass = s.reals(kRmass);
  echo(s, "X-COORDINATE OF CENTRE OF GRAVITY", "XCOG", cog[0], "(L)");
  echo(s, "Y-COORDINATE OF CENTRE OF GRAVITY", "YCOG", cog[1], "(L)");
  echo(s, "Z-COORDINATE OF CENTRE OF GRAVITY", "ZCOG", cog[2], "(L)");
  NEW_PAGE_CHECK(1);
  fio::blank(s.lpu());
  echo(s, "BODY MASS", "RM", rmass[0], "(M)");
  static const char* const inertia[6][2] = {{"INERTIA ABOUT X-AXIS", "RIXX"},
                                            {"COUPLED INERTIA ABOUT Y- AND X-AXES", "RIYX"},
                                            {"INERTIA ABOUT Y-AXIS", "RIYY"},
                                            {"COUPLED INERTIA ABOUT Z- AND X-AXES", "RIZX"},
                                            {"COUPLED INERTIA ABOUT Z- AND Y-AXES", "RIZY"},
                                            {"INERTIA ABOUT Z-AXIS", "RIZZ"}};
  for (int32_t k = 0; k < 6; ++k) echo(s, inertia[k][0], inertia[k][1], rmass[k + 1], "(ML**2)");
}

namespace {

const PositionTexts kCapitalPosition{
    {"X GLOBAL", "Y GLOBAL", "Z GLOBAL", "PHI", "THETA", "PSI"},
    {{"GLOBAL X-COORDINATE", "XGLOB", "(L)"},
     {"GLOBAL Y-COORDINATE", "YGLOB", "(L)"},
     {"GLOBAL Z-COORDINATE", "ZGLOB", "(L)"},
     {"ROTATION ABOUT GLOBAL X-AXIS", "PHI", "(DEG)"},
     {"ROTATION ABOUT GLOBAL Y-AXIS", "THETA", "(DEG)"},
     {"ROTATION ABOUT GLOBAL Z-AXIS", "PSI", "(DEG)"}}};

}  // namespace

bool confirm_position(Session& s, FCStr routine, float* position, int32_t& ierr,
                      const PositionTexts* texts) {
  const PositionTexts& t = texts ? *texts : kCapitalPosition;
  int32_t answer = 1;
  if (!import_ask_yes(s, "SPECIFY INITIAL POSITION ?", answer, ierr)) {
    ierr = -1;
    TRACE_ERROR_RETURN(routine, 6400, s.lpu(), ierr);
    return false;
  }
  if (answer == 1) {
    const char* const* names = t.entries;
    const float ranges[12] = {-kHuge, kHuge, -kHuge, kHuge, -kHuge, kHuge,
                              -kHuge, kHuge, -kHuge, kHuge, -kHuge, kHuge};
    if (!import_ask_reals(s, "INITIAL POSITION", 6, names, ranges, position, ierr)) {
      ierr = -1;
      TRACE_ERROR_RETURN(routine, 6500, s.lpu(), ierr);
      return false;
    }
  }
  float* rloca = s.reals(kRloca);
  std::copy(position, position + 6, rloca);
  s.kstat(kLocationStatus) = 1;
  heading(s, "Initial position has been defined as:", 11);
  for (int32_t k = 0; k < 6; ++k) echo(s, t.echo[k][0], t.echo[k][1], rloca[k], t.echo[k][2]);
  return true;
}

bool ask_restoring(Session& s, float* c, int32_t& ierr) {
  static const char* const names[8] = {"C33", "C34", "C35", "C44", "C45", "C46", "C55", "C56"};
  const float ranges[16] = {0, kHuge, -kHuge, kHuge, -kHuge, kHuge, 0, kHuge,
                            -kHuge, kHuge, -kHuge, kHuge, 0, kHuge, -kHuge, kHuge};
  return import_ask_reals(s, "RESTORING COEFFICIENTS", 8, names, ranges, c, ierr);
}

void echo_stiffness(const Session& s) {
  echo_matrix(s, "Linear stiffness matrix has been defined as:",
              "     (F/L)       (F/L)       (F/L)       (F)         (F)         (F)  ",
              s.reals(kRstif) + 6);
}

bool confirm_damping(Session& s, FCStr routine, const float* damping, const std::string& text1,
                     const std::string& text2, int32_t& ierr) {
  int32_t answer = 1;
  if (!import_ask_yes(s, "USE EXTERNAL LINEAR DAMPING MATRIX ?", answer, ierr)) {
    ierr = -1;
    TRACE_ERROR_RETURN(routine, 6700, s.lpu(), ierr);
    return false;
  }
  if (answer != 1) return true;
  if (s.kstat(kLinearDampingStatus) == 0 && !s.define(kRldamp, 36, routine, 6610, ierr))
    return false;
  float* rldamp = s.reals(kRldamp);
  std::copy(damping, damping + 36, rldamp);
  s.kstat(kLinearDampingStatus) = 1;
  echo_matrix(s, "Linear damping matrix has been defined as:",
              "     (FT/L)      (FT/L)      (FT/L)      (FT)        (FT)        (FT) ", rldamp);
  s.store_text(kLinearDampingText, text1, text2);
  return true;
}

}  // namespace vork::pelgir
