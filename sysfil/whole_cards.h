// The cards of the system description file whose every value the group needs: values that have
// no sound default (a matrix row, a position, a table entry), so that a card that ends early is
// refused instead of read with a preset in place of what was left out. Every other card keeps
// the presets of its items for values left out at its end. docs/system-file.md lists these cards
// ("Cards that need every value"); a test holds that list against this table.
#pragma once

#include <cstdint>
#include <string_view>

#include "dialogue/card_reader.h"

namespace vork::sysfil {

enum class WholeCard : int32_t {
  kStiffnessRow,
  kDampingRow,
  kCentreOfGravity,
  kAddedMassRow,
  kTransferEntry,
  kRetardationValues,
  kWindDirection,
  kCurrentDirection,
  kFairlead,
};

struct WholeCardEntry {
  WholeCard card;
  std::string_view groups;  // the data groups, as the page names them
  std::string_view what;    // the card
};

inline constexpr WholeCardEntry kWholeCards[] = {
    {WholeCard::kStiffnessRow, "LINE STIF MATR, STIF DIAG VARI, NONL STIF DEFI",
     "each of the six matrix rows"},
    {WholeCard::kDampingRow, "LINE DAMP, QUAD DAMP", "each of the six matrix rows"},
    {WholeCard::kCentreOfGravity, "BODY MASS DATA", "the centre of gravity"},
    {WholeCard::kAddedMassRow, "ADDE MASS ZERO, ADDE MASS INFI", "each of the six matrix rows"},
    {WholeCard::kTransferEntry, "the transfer-function tables", "each entry: its indices and value"},
    {WholeCard::kRetardationValues, "RETA ELEM DATA",
     "each value line: five values, the last line the rest"},
    {WholeCard::kWindDirection, "WIND FORC COEF", "each direction card: the direction and six coefficients"},
    {WholeCard::kCurrentDirection, "LINE CURR COEF, QUAD CURR COEF",
     "each direction card: the direction and six coefficients"},
    {WholeCard::kFairlead, "LINE DATA", "the fairlead card: three coordinates"},
};

// The requirement of `card` for the decoding calls of its lifetime (FreadValuesRequired).
inline FreadValuesRequired values_required(WholeCard) { return {}; }

}  // namespace vork::sysfil
