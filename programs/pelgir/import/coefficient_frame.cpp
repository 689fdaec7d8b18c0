/*
 * Takes a body's mass data, initial position and hydrostatic stiffness through a
 * question-and-answer dialogue and stores them in the session's arrays. Each part runs in the same
 * order: define the array if its KSTAT word is still 0, copy the reader's values as defaults, let
 * the user replace them, store, set KSTAT to 1 and echo the result. The parts follow one another
 * in a single function, so a failure in a later part leaves the earlier ones stored and marked.
 */
#include "programs/pelgir/import/coefficient_frame.h"
#include "programs/pelgir/import/importer_frame.h"

#include <algorithm>
#include <string>

#include "dialogue/tirs.h"
#include "frame/core/trace.h"
#include "frame/echo.h"
#include "frame/print_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork::pelgir {

namespace {

// Serves as the open end of a range: a lower limit of 0 with this as the upper limit means any
// non-negative value.
constexpr float kHuge = 3.402823E+38f;

// The order matches the six words of RLOCA, since the answers are copied there without reordering.
const char* const kCapitalPosition[6] = {"X GLOBAL", "Y GLOBAL", "Z GLOBAL",
                                         "PHI",      "THETA",    "PSI"};

// Returns false whatever the label, so that a caller can trace the error, set ierr to -1 and leave
// in one return statement.
bool fail(const ImporterTexts& t, const Session& s, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(FCStr(std::string_view(t.routine)), label, s.lpu(), ierr);
  return false;
}




void echo(const char* text, const char* name, float v, const char* unit, int32_t lpu) {
  ECHO_REAL_PARAM(FCStr(std::string_view(text)), FCStr(std::string_view(name)), v, 0,
                  FCStr(std::string_view(unit)), lpu);
}

}  // namespace

// The final true makes the position block offer the body's present RLOCA instead of the position
// in the working set.
const CoefficientDialogue kBlenodDialogue{"SPECIFY BODY MASS DATA ?", "MASS DATA",
                                          "BODY MASS (BODY FIXED ORIGIN)", kCapitalPosition,
                                          true};

bool confirm_coefficient_data(Session& s, const ImporterTexts& t, const CoefficientDialogue& d,
                              ImportWork& work, const float* c, int32_t& ierr) {
  const int32_t lpu = s.lpu();
  // Mass data.
  if (s.kstat(kMassStatus) == 0) {
    // A KSTAT word other than 0 means the arrays exist from an earlier definition; they are then
    // overwritten in place and not defined again.
    if (!s.define(kRcog, 3, FCStr(std::string_view(t.routine)), 6110, ierr)) return false;
    if (!s.define(kRmass, 7, FCStr(std::string_view(t.routine)), 6120, ierr)) return false;
  }
  int32_t answer = 1;
  if (!import_ask_yes(s, d.mass_question, answer, ierr)) return fail(t, s, 6200, ierr);
  // The reader's values are the starting point, so answering no stores them unchanged.
  float m[7];
  std::copy(work.mass, work.mass + 7, m);
  if (answer == 1) {
    const char* const names[7] = {d.mass_first, "RIXX", "-RIYX", "RIYY", "-RIZX", "-RIZY", "RIZZ"};
    // Limits come in pairs, lower then upper, in the order of the names: mass and the three
    // diagonal inertias may not be negative, the products may take either sign.
    const float ranges[14] = {0, kHuge, 0, kHuge, -kHuge, kHuge, 0, kHuge,
                              -kHuge, kHuge, -kHuge, kHuge, 0, kHuge};
    if (!import_ask_reals(s, d.mass_block, 7, names, ranges, m, ierr)) return fail(t, s, 6200, ierr);
  }
  // The block holds the products of inertia as mass-matrix entries: RIYX, RIZX, RIZY are their
  // negatives.
  const auto negated = [](float v) { return v == 0.0f ? 0.0f : -v; };
  // An entry of 25 under -RIYX is stored as RIYX = -25. The test for zero in negated keeps a zero
  // entry from being stored as minus zero.
  float* rmass = s.reals(kRmass);
  rmass[0] = m[0], rmass[1] = m[1], rmass[2] = negated(m[2]), rmass[3] = m[3];
  rmass[4] = negated(m[4]), rmass[5] = negated(m[5]), rmass[6] = m[6];
  {
    static const char* const names[3] = {"X-COG", "Y-COG", "Z-COG"};
    const float ranges[6] = {-kHuge, kHuge, -kHuge, kHuge, -kHuge, kHuge};
    // The centre of gravity is asked whatever the answer to the mass question was.
    float g[3] = {work.cog[0], work.cog[1], work.cog[2]};
    if (!import_ask_reals(s, "CENTRE OF GRAVITY", 3, names, ranges, g, ierr))
      return fail(t, s, 6300, ierr);
    std::copy(g, g + 3, s.reals(kRcog));
  }
  // Marked only after both arrays are filled, so a dialogue that breaks off earlier does not mark
  // the mass data as defined.
  s.kstat(kMassStatus) = 1;
  import_heading(s, "MASS DATA HAVE BEEN DEFINED AS:", 8);
  const float* cog = s.reals(kRcog);
  rmass = s.reals(kRmass);
  echo("X-COORDINATE OF CENTRE OF GRAVITY", "XCOG", cog[0], "(L)", lpu);
  echo("Y-COORDINATE OF CENTRE OF GRAVITY", "YCOG", cog[1], "(L)", lpu);
  echo("Z-COORDINATE OF CENTRE OF GRAVITY", "ZCOG", cog[2], "(L)", lpu);
  NEW_PAGE_CHECK(1);
  fio::blank(lpu);
  echo("BODY MASS", "RM", rmass[0], "(M)", lpu);
  static const char* const inertia[6][2] = {{"INERTIA ABOUT X-AXIS", "RIXX"},
                                            {"COUPLED INERTIA ABOUT Y- AND X-AXES", "RIYX"},
                                            {"INERTIA ABOUT Y-AXIS", "RIYY"},
                                            {"COUPLED INERTIA ABOUT Z- AND X-AXES", "RIZX"},
                                            {"COUPLED INERTIA ABOUT Z- AND Y-AXES", "RIZY"},
                                            {"INERTIA ABOUT Z-AXIS", "RIZZ"}};
  // Word 0 of RMASS is the body mass, echoed above, so inertia k is found in word k + 1.
  for (int32_t k = 0; k < 6; ++k) echo(inertia[k][0], inertia[k][1], rmass[k + 1], "(ML**2)", lpu);
  s.store_text(kMassText, work.text1, work.text2);

  // Initial position.
  if (s.kstat(kLocationStatus) == 0 &&
      !s.define(kRloca, 6, FCStr(std::string_view(t.routine)), 6410, ierr))
    return false;
  if (!import_ask_yes(s, "SPECIFY INITIAL POSITION ?", answer, ierr)) return fail(t, s, 6500, ierr);
  float p[6];
  std::copy(work.position, work.position + 6, p);
  if (answer == 1) {
    // Only a yes brings in the present RLOCA; a no still stores the position of the working set.
    if (d.offer_present_position) std::copy(s.reals(kRloca), s.reals(kRloca) + 6, p);
    const float ranges[12] = {-kHuge, kHuge, -kHuge, kHuge, -kHuge, kHuge,
                              -kHuge, kHuge, -kHuge, kHuge, -kHuge, kHuge};
    if (!import_ask_reals(s, "INITIAL POSITION", 6, d.position_names, ranges, p, ierr))
      return fail(t, s, 6500, ierr);
  }
  std::copy(p, p + 6, s.reals(kRloca));
  s.kstat(kLocationStatus) = 1;
  import_heading(s, "Initial position has been defined as:", 11);
  static const char* const place[6][3] = {
      {"GLOBAL X-COORDINATE", "XGLOB", "(L)"},          {"GLOBAL Y-COORDINATE", "YGLOB", "(L)"},
      {"GLOBAL Z-COORDINATE", "ZGLOB", "(L)"},          {"ROTATION ABOUT GLOBAL X-AXIS", "PHI", "(DEG)"},
      {"ROTATION ABOUT GLOBAL Y-AXIS", "THETA", "(DEG)"}, {"ROTATION ABOUT GLOBAL Z-AXIS", "PSI", "(DEG)"}};
  const float* rloca = s.reals(kRloca);
  for (int32_t k = 0; k < 6; ++k) echo(place[k][0], place[k][1], rloca[k], place[k][2], lpu);

  // Hydrostatic stiffness from the restoring coefficients.
  if (s.kstat(kStiffnessStatus) == 0 &&
      !s.define(kRstif, 42, FCStr(std::string_view(t.routine)), 6610, ierr))
    return false;
  if (!import_ask_yes(s, "SPECIFY HYDROSTATIC STIFFNESS ?", answer, ierr)) return fail(t, s, 6700, ierr);
  float coefficients[8];
  std::copy(c, c + 8, coefficients);
  if (answer == 1) {
    static const char* const names[8] = {"C33", "C34", "C35", "C44", "C45", "C46", "C55", "C56"};
    // The diagonal coefficients C33, C44 and C55 are held at zero or above, while the coupling
    // terms may be negative.
    const float ranges[16] = {0, kHuge, -kHuge, kHuge, -kHuge, kHuge, 0, kHuge,
                              -kHuge, kHuge, -kHuge, kHuge, 0, kHuge, -kHuge, kHuge};
    if (!import_ask_reals(s, "RESTORING COEFFICIENTS", 8, names, ranges, coefficients, ierr))
      return fail(t, s, 6700, ierr);
  }
  // RSTIF has 42 words: six for the reference position, then the 36 of the matrix, which is why
  // the matrix is filled from word 6 on.
  float* rstif = s.reals(kRstif);
  FILL_RESTORING_MATRIX(rstif + 6, coefficients);
  std::fill(rstif, rstif + 6, 0.0f);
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
    // The matrix is stored column by column, so printing a row means stepping six words at a time:
    // row i = 2, column j = 3 is word 6 + 18 + 2 = 26.
    for (int32_t j = 0; j < 6; ++j) r.X(2).E(rstif[6 + 6 * j + i], 10, 4);
    fio::put(lpu, r);
  }
  s.store_text(kStiffnessText, work.text1, work.text2);
  return true;
}

}  // namespace vork::pelgir
