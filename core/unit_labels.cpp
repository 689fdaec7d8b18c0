/*
 * Rewrites printed dimension labels for the run's units and leaves the values alone. Both
 * conversions first ask si_column(), which reads the unit names held in the run's state, and then
 * go down kLabels from the top with the column it chose. The single-label form looks for a generic
 * label anywhere in its text; the line form compares whole parenthesised tokens and tries to keep
 * the columns aligned. The names are read anew on each call, so set_unit_names() affects just the
 * conversions that come after it.
 */
#include "core/unit_labels.h"

#include <string_view>

#include "core/text_utils.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// Tried in this order: a generic label that occurs inside a longer one comes after it
// ("(F(T/L)**2)" before "(T/L)").
constexpr UnitLabelRow kLabels[] = {
    {"(F)", "(N)", "(kN)"},
    {"(F/L)", "(N/m)", "(kN/m)"},
    {"(FL)", "(Nm)", "(kNm)"},
    {"(FL/L)", "(Nm/m)", "(kNm/m)"},
    {"(FT/L)", "(Ns/m)", "(kNs/m)"},
    {"(FTT/L)", "(Ns2/m)", "(kNs2/m)"},
    {"(FLT)", "(Nms)", "(kNms)"},
    {"(FLTT)", "(Nms2)", "(kNms2)"},
    {"(F/T)", "(N/s)", "(kN/s)"},
    {"(FL/T)", "(Nm/s)", "(kNm/s)"},
    {"(F/LT)", "(N/ms)", "(kN/ms)"},
    {"(FT2/L3)", "(Ns2/m3)", "(kNs2/m3)"},
    {"(FT2/L2)", "(Ns2/m2)", "(kNs2/m2)"},
    {"(F/L2)", "(N/m2)", "(kN/m2)"},
    {"(FT/L2)", "(Ns/m2)", "(kNs/m2)"},
    {"(F(T/L)**2)", "(Ns2/m2)", "(kNs2/m2)"},
    {"(FLT**2)", "(Nms2)", "(kNms2)"},
    {"(L)", "(m)", "(m)"},
    {"(L**2)", "(m2)", "(m2)"},
    {"(L*L)", "(m2)", "(m2)"},
    {"(L**3)", "(m3)", "(m3)"},
    {"(LL)", "(m2)", "(m2)"},
    {"(L3)", "(m3)", "(m3)"},
    {"(A)", "(m/s2)", "(m/s2)"},
    {"(M)", "(kg)", "(tonne)"},
    {"(M/L)", "(kg/m)", "(tonne/m)"},
    {"(ML)", "(kg m)", "(tonne m)"},
    {"(ML**2)", "(kg m2)", "(tonne m2)"},
    {"(M/L**3)", "(kg/m3)", "(tonne/m3)"},
    {"(M/V)", "(kg/m3)", "(tonne/m3)"},
    {"(T)", "(s)", "(s)"},
    {"(T/L)", "(s/m)", "(s/m)"},
    {"(V)", "(m/s)", "(m/s)"},
    {"(L/T)", "(m/s)", "(m/s)"},
    {"(L/T*T)", "(m/s2)", "(m/s2)"},
    {"(rad)", "(rad)", "(rad)"},
    {"(rad/T)", "(rad/s)", "(rad/s)"},
    {"(rad/T*T)", "(rad/s2)", "(rad/s2)"},
    {"(DEG)", "(deg)", "(deg)"},
    {"(deg)", "(deg)", "(deg)"},
    {"(DEG/T)", "(deg/s)", "(deg/s)"},
    {"(deg/T)", "(deg/s)", "(deg/s)"},
    {"(DEG/T*T)", "(deg/s2)", "(deg/s2)"},
    {"(deg/T*T)", "(deg/s2)", "(deg/s2)"},
    {"(L**2*T/rad)", "(m2s/rad)", "(m2s/rad)"},
    {"(L**2/T*rad)", "(m2/(s rad))", "(m2/(s rad))"},
    {"(L**2/T**3*rad)", "(m2/(s3rad))", "(m2/(s3rad))"},
    {"(rad*T)", "(rad s)", "(rad s)"},
    {"(rad/T**3)", "(rad/s3)", "(rad/s3)"},
    {"(deg*T)", "(deg s)", "(deg s)"},
    {"(deg/T**3)", "(deg/s3)", "(deg/s3)"},
    {"(DEG*T)", "(deg s)", "(deg s)"},
    {"(DEG/T**3)", "(deg/s3)", "(deg/s3)"},
    {"(1/T)", "(Hz)", "(Hz)"},
};

// The name is exactly `upper` or its lower-case form, followed by blanks.
bool is_unit(FCStr name, std::string_view upper) {
  // Padding does not count: "m" in an 8-character field has length 1 and goes on to the comparison
  // with "M", while "mm" has length 2 and fails here.
  std::size_t n = static_cast<std::size_t>(name.trimmed_len());
  if (n != upper.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = name[i];
    // Only the name is folded, so `upper` must be passed in capitals; a lower-case letter in it
    // could never match.
    const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (u != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::span<const UnitLabelRow> unit_label_table() { return kLabels; }

UnitNames& unit_names() { return rt().state<UnitNames>(); }

// Nothing is checked here: an unknown unit name shows up later as column 0, which leaves the
// labels generic.
void set_unit_names(FCStr length, FCStr time, FCStr mass) {
  UnitNames& u = unit_names();
  u.length.s().assign(length);
  u.time.s().assign(time);
  u.mass.s().assign(mass);
}

namespace {

// The column of SI labels the run's units choose: 0 none (generic labels stay), 1 kilogram,
// 2 megagram. The mass unit's name reads in upper case afterwards, once the units are m and s.
int32_t si_column() {
  UnitNames& u = unit_names();
  if (!is_unit(u.length, "M") || !is_unit(u.time, "S")) return 0;
  // This changes the run's state, not a copy: after a conversion with the default units, "Mg"
  // reads "MG" through unit_names(). It must come before the comparisons, which are made with
  // capitals.
  UPPER_CASE_TEXT(u.mass.s());
  const FCStr mass = u.mass;
  if (mass.equals("KG")) return 1;
  if (mass.equals("MG")) return 2;
  return 0;
}

}  // namespace

std::string convert_unit_labels_in_line(std::string_view line) {
  // Asked before the parenthesis test, so even a line without labels can upper-case the mass name.
  const int32_t column = si_column();
  if (column == 0 || line.find('(') == std::string_view::npos) return std::string(line);
  std::string out;
  out.reserve(line.size() + 16);
  std::size_t k = 0;
  while (k < line.size()) {
    if (line[k] != '(') {
      out += line[k++];
      continue;
    }
    // The token up to its closing parenthesis (nested ones included).
    std::size_t end = k;
    // Counting depth takes "(F(T/L)**2)" as one token instead of ending it after "(T/L)".
    for (int depth = 0; end < line.size(); ++end) {
      if (line[end] == '(') ++depth;
      if (line[end] == ')' && --depth == 0) break;
    }
    // Without a closing parenthesis the rest of the line is copied as it is, including any
    // complete label inside it.
    if (end == line.size()) {
      out.append(line.substr(k));
      break;
    }
    const std::string_view token = line.substr(k, end - k + 1);
    std::string_view si;
    for (const UnitLabelRow& row : kLabels)
      if (row.generic == token && !(column == 1 ? row.kg : row.mg).empty()) {
        si = column == 1 ? row.kg : row.mg;
        break;
      }
    // Skips the whole token, matched or not, so the inner label of "(see (L))" stays generic.
    k = end + 1;
    if (si.empty()) {
      out.append(token);
      continue;
    }
    out.append(si);
    if (si.size() > token.size()) {
      // Blanks after the label give way, one kept before the next text.
      std::size_t extra = si.size() - token.size();
      // "(F)  X" becomes "(kN) X" and X keeps its column; "(M)  X" becomes "(tonne) X", where the
      // blanks run out and X moves three places right.
      while (extra > 0 && k + 1 < line.size() && line[k] == ' ' && line[k + 1] == ' ') {
        ++k;
        --extra;
      }
    } else if (k < line.size()) {
      // "(L**2)" to "(m2)" adds two blanks. At the end of the line there is nothing to align, so
      // none are added.
      out.append(token.size() - si.size(), ' ');
    }
  }
  return out;
}

// Text around the label is dropped, unlike in the line form: "Force (F)" gives just "(kN)" with
// megagrams. The longest SI labels, such as "(m2/(s rad))", fill the 12 characters exactly, so a
// longer one added to the table would be cut.
FText<12> CONVERT_UNIT_LABEL(FCStr label) {
  FText<12> result(label);
  const int32_t column = si_column();
  if (column == 0) return result;
  const bool kg = column == 1;
  // The search covers the full label, not the 12-character copy, so a generic label further along
  // is still found.
  const std::string_view text = label.view();
  for (const UnitLabelRow& row : kLabels) {
    // Table order decides, not the position in the text: "(L) (F)" gives the label for "(F)",
    // whose row comes first.
    if (text.find(row.generic) != std::string_view::npos) {
      result.s().assign(kg ? row.kg : row.mg);
      return result;
    }
  }
  return result;
}

}  // namespace vork
