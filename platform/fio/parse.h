// Strict number parsers for the forms the input readers allow. Never strtod: "inf", "nan",
// hexadecimal forms, embedded blanks and trailing characters are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vork::fio {

// Optional sign and decimal digits; false when empty, malformed or outside int32.
bool parse_int(std::string_view s, int32_t& v);
bool parse_int64(std::string_view s, int64_t& v);
// Optional sign, digits with an optional point (at least one digit), optional exponent
// "E" or "e" (and "D" or "d" when allow_d) with optional sign and digits. The value is the
// correctly rounded double; false when malformed or when it overflows the double range.
bool parse_real(std::string_view s, double& v, bool allow_d = true);
// A numeric value as a list-directed or F-edited read takes it: the form of parse_real with a
// "D" exponent, where a signed exponent may also stand without its letter ("1.5+3" is 1500,
// "2-1" is 0.2).
bool parse_list_real(std::string_view s, double& v);

// List-directed input of one record: items separated by blanks or a comma, "r*value" repeats,
// "r*" null values, "/" ends the list, quoted texts ('...' or "..." with doubled quotes),
// complex "(a,b)". Each item is kept as text; a null item is marked.
struct ListItem {
  std::string_view text;  // without quotes for quoted items (doubled quotes still doubled)
  bool null = false;
  bool quoted = false;
  bool complex = false;   // "(a,b)": text holds "a,b" as written between the parentheses
  char quote = 0;         // the quote character of a quoted item
  // The item's value as text: a quoted item with its doubled quotes made single.
  std::string value() const;
};
// Splits `record` into items; returns false on a malformed record (unclosed quote or
// parenthesis, bad repeat count). `slash` is set when "/" ended the list.
// A repeat count may not exceed kMaxListRepeat, nor the items of one record kMaxListItems.
constexpr int32_t kMaxListRepeat = 1000000;
constexpr std::size_t kMaxListItems = 1000000;
bool split_list(std::string_view record, std::vector<ListItem>& items, bool& slash);

// The two parts of a complex item "(a,b)" as reals (blanks around either part allowed).
bool parse_complex(const ListItem& item, double& re, double& im);

}  // namespace vork::fio
