// Unit labels: generic labels become SI labels only with metre, second and kilogram or megagram.
#include "core/unit_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/testing/testing.h"

namespace vork {
namespace {

// Sets the length, time and mass unit names and checks which text replaces a generic label, both
// for a single label and inside a heading line. The unit names are shared state, so a test opens a
// ScopedRuntime and sets them before it converts; the first test relies on the defaults instead.
// The helper returns the whole result with its trailing blanks, which is why the expected text is
// mostly padded to 12 characters too.
std::string label(std::string_view generic) {
  return std::string(CONVERT_UNIT_LABEL(FCStr(generic)).cs().view());
}
// Takes at most 12 characters; a longer text would make the unsigned count wrap around.
std::string pad12(const std::string& s) { return s + std::string(12 - s.size(), ' '); }

TEST(UnitLabels, DefaultsAreMetreSecondMegagram) {
  testing::ScopedRuntime r;
  EXPECT_EQ(label("(F)"), pad12("(kN)"));
  EXPECT_EQ(unit_names().mass.trimmed(), "MG");  // upper-cased in place
}

TEST(UnitLabels, MegagramTable) {
  testing::ScopedRuntime r;
  set_unit_names("m", "s", "Mg");
  // A megagram times a metre per second squared is a kilonewton, hence kN, and the mass itself
  // prints as tonne. The longest result, (m2/(s rad)), fills the 12 characters exactly.
  const std::pair<const char*, const char*> cases[] = {
      {"(F)", "(kN)"},           {"(FL)", "(kNm)"},          {"(M/L**3)", "(tonne/m3)"},
      {"(1/T)", "(Hz)"},         {"(F/L2)", "(kN/m2)"},      {"(F(T/L)**2)", "(kNs2/m2)"},
      {"(T/L)", "(s/m)"},        {"(rad/T)", "(rad/s)"},     {"(DEG/T)", "(deg/s)"},
      {"(L)", "(m)"},            {"(ML**2)", "(tonne m2)"},  {"(L**2/T*rad)", "(m2/(s rad))"},
      {"(DEG)", "(deg)"},        {"(FT2/L3)", "(kNs2/m3)"},  {"(L/T*T)", "(m/s2)"},
  };
  for (const auto& [generic, si] : cases) EXPECT_EQ(label(generic), pad12(si)) << generic;
  EXPECT_EQ(unit_names().mass.trimmed(), "MG");
}

TEST(UnitLabels, KilogramTable) {
  testing::ScopedRuntime r;
  // Upper-case M and S are accepted for length and time, just as the lower-case names are.
  set_unit_names("M", "S", "kg");
  const std::pair<const char*, const char*> cases[] = {
      {"(F)", "(N)"},        {"(FL)", "(Nm)"},       {"(M/L**3)", "(kg/m3)"},
      {"(rad/T)", "(rad/s)"}, {"(DEG/T)", "(deg/s)"}, {"(L)", "(m)"},
      {"(F/L2)", "(N/m2)"},   {"(ML)", "(kg m)"},     {"(M)", "(kg)"},
  };
  for (const auto& [generic, si] : cases) EXPECT_EQ(label(generic), pad12(si)) << generic;
  EXPECT_EQ(unit_names().mass.trimmed(), "KG");
}

TEST(UnitLabels, TextAroundTheLabelIsReplacedAsAWhole) {
  testing::ScopedRuntime r;
  set_unit_names("m", "s", "kg");
  EXPECT_EQ(label("FORCE (F)"), pad12("(N)"));
  set_unit_names("m", "s", "MG");
  EXPECT_EQ(label("FORCE (F)"), pad12("(kN)"));
  // The search covers the whole argument, beyond 12 characters.
  EXPECT_EQ(label("MOMENT ABOUT (FL)"), pad12("(kNm)"));
}

TEST(UnitLabels, OtherUnitsKeepTheGenericLabel) {
  struct Units {
    const char *length, *time, *mass;
    const char* mass_after;
  };
  // The rows fail on length, time, mass and a leading blank in turn. Only lb ends in upper case,
  // which shows that the mass name is touched once length and time have been accepted.
  const Units units[] = {
      {"mm", "s", "kg", "kg"}, {"m", "h", "kg", "kg"}, {"m", "s", "lb", "LB"},
      {" m", "s", "kg", "kg"},
  };
  for (const Units& u : units) {
    testing::ScopedRuntime r;
    set_unit_names(std::string_view(u.length), std::string_view(u.time), std::string_view(u.mass));
    for (const char* g : {"(F)", "(FL)", "(M/L**3)", "(L)", "(1/T)"})
      EXPECT_EQ(label(g), pad12(g)) << u.length << u.time << u.mass;
    EXPECT_EQ(unit_names().mass.trimmed(), u.mass_after) << u.length << u.time << u.mass;
  }
}

TEST(UnitLabels, UnmatchedLabelIsCutTo12) {
  testing::ScopedRuntime r;
  EXPECT_EQ(label("(PERCENTAGE OF LOAD)"), "(PERCENTAGE ");
  // The five-character target takes (deg) exactly; this form writes into the caller's text.
  FText<5> five;
  CONVERT_UNIT_LABEL(five, "(DEG)");
  EXPECT_EQ(std::string(five.cs().view()), "(deg)");
  EXPECT_EQ(label("(-)"), pad12("(-)"));
  EXPECT_EQ(label("(f)"), pad12("(f)"));  // case-sensitive
}

// Table headings: each whole generic label converted where it stands, the next column kept where
// the blanks allow; a label the table does not hold, or one inside a longer token, stays.
TEST(UnitLabels, HeadingLinesConvertEveryLabelInItsColumn) {
  testing::ScopedRuntime r;
  struct Case {
    const char* mass;
    const char* heading;
    const char* converted;
  };
  // A longer label uses up blanks after it: (kN) leaves seven of the eight blanks behind (F), so
  // the next column stays put. Without blanks to spare, (F)(F) pushes the rest to the right. The
  // (T/L) inside (F(T/L)**EXP) stays, although it converts when it stands alone.
  const Case cases[] = {
      {"Mg", "IDENT.      (L)        (L)        (DEG)     (DEG)",
       "IDENT.      (m)        (m)        (deg)     (deg)"},
      {"Mg", "NO.   (F)        (F)        (FL)       (FL)",
       "NO.   (kN)       (kN)       (kNm)      (kNm)"},
      {"kg", "   FX (F)      MX (FL)", "   FX (N)      MX (Nm)"},
      {"Mg", "(F)(F) (M/L**3) end", "(kN)(kN) (tonne/m3) end"},
      {"Mg", "  (L)          (F)          (F(T/L)**EXP)", "  (m)          (kN)         (F(T/L)**EXP)"},
      {"Mg", "(-)    (F/LL)  (1)  (L", "(-)    (F/LL)  (1)  (L"},
      {"lb", "NO.   (F)        (L)", "NO.   (F)        (L)"},
  };
  for (const Case& c : cases) {
    set_unit_names("m", "s", FCStr(std::string_view(c.mass)));
    EXPECT_EQ(convert_unit_labels_in_line(c.heading), c.converted) << c.heading;
  }
  // A length other than metre turns the conversion off for whole lines as well.
  set_unit_names("mm", "s", "kg");
  EXPECT_EQ(convert_unit_labels_in_line("FX (F)  (L)"), "FX (F)  (L)");
}

}  // namespace
}  // namespace vork
