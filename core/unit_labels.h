// Unit labels printed after values. Every number of the system is in the consistent units that
// the system description declares; values are never converted, only the printed label changes:
// a generic dimension label such as "(F)", "(FL)" or "(M/L**3)" becomes "(kN)", "(kNm)" and
// "(tonne/m3)" with the units m, s and Mg, "(N)", "(Nm)" and "(kg/m3)" with m, s and kg, and
// stays generic for any other units.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/fio/text.h"

namespace vork {

// The run's length, time and mass unit names (8 characters each), written by the reader of the
// system description; a fresh run starts with the system's defaults "m", "s" and "Mg".
struct UnitNames {
  FText<8> length{"m"};
  FText<8> time{"s"};
  FText<8> mass{"Mg"};
};

// One row of the unit-label table: a generic label and its SI labels.
struct UnitLabelRow {
  std::string_view generic;
  std::string_view kg;  // SI label with the mass unit kilogram
  std::string_view mg;  // SI label with the mass unit megagram (tonne)
};
// The table, in the order the conversion tries it.
std::span<const UnitLabelRow> unit_label_table();

// The run's unit names (module data of this run).
UnitNames& unit_names();
// Sets the run's unit names (each cut or blank padded to 8 characters).
void set_unit_names(FCStr length, FCStr time, FCStr mass);

// The 12-character label of the run's units for `label` (any length). With the length unit m
// and the time unit s (either case) the mass unit name is upper-cased in place, and with KG or
// MG the first generic label found anywhere in `label` gives the SI label; otherwise, or with
// no match, the result is `label` cut or blank padded to 12 characters.
FText<12> CONVERT_UNIT_LABEL(FCStr label);
// The same, assigned (cut or blank padded) to `result`.
inline void CONVERT_UNIT_LABEL(FStr result, FCStr label) {
  result.assign(CONVERT_UNIT_LABEL(label).cs());
}

// A heading line of a table with generic labels in its columns ("(L)", "(F)", "(DEG)"): every
// parenthesised token that is one of the generic labels, whole, becomes its label in the run's
// units. Each converted label starts where the generic one stood; the blanks after it give way
// or grow so that the next column keeps its place where it can. Unchanged with other units.
std::string convert_unit_labels_in_line(std::string_view line);

}  // namespace vork
