// Reading the card images of the environment work file: comment cards (an apostrophe in column
// 1) are passed over, identifiers are squeezed and cut to 8 characters, value cards are split
// into items at blanks and commas (15 characters each) and each item read as a free-format
// number. Shared by the condition editors and the summary listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "programs/pelgir/environment_editor.h"

namespace vork::pelgir::env {

inline bool comment(std::string_view card) { return !card.empty() && card[0] == '\''; }

// The index of the next non-comment card from i (cards.size() when none is left).
std::size_t next_card(const CardImages& cards, std::size_t i);
// Leading blanks removed, inner runs of blanks made one, the first 8 characters.
std::string identifier(const std::string& card);
// The card's items (at most max), each cut to 15 characters.
std::vector<std::string> items(const std::string& card, int32_t max);

// The value of one item: kRead, kSlash ("/", the end-of-list mark) or kBad.
enum ItemStatus : int32_t { kRead = 0, kSlash = 1, kBad = 2 };
ItemStatus real_item(const std::string& item, float& v);
// An integer item (a whole number within the int32 range).
ItemStatus int_item(const std::string& item, int32_t& v);

// The largest count of components or levels: the count field has two digits.
inline constexpr int32_t kMostCount = 99;

// One line on the print file and the terminal.
void say(const Session& s, const std::string& line);

}  // namespace vork::pelgir::env
