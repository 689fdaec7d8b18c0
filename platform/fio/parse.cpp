// Strict number parsers and the splitting of list-directed input records. The syntax is checked
// here character by character; only a text that passed is handed to std::from_chars, which
// rounds correctly and never looks at the locale.
#include "platform/fio/parse.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string>

namespace vork::fio {

namespace {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool parse_int64(std::string_view s, int64_t& v) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i == s.size()) return false;
  // Accumulate as a negative number so that the lowest value fits.
  int64_t acc = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return false;
    const int d = s[i] - '0';
    if (acc < (kMin + d) / 10) return false;
    acc = acc * 10 - d;
  }
  if (!neg) {
    if (acc == kMin) return false;
    acc = -acc;
  }
  v = acc;
  return true;
}

bool parse_int(std::string_view s, int32_t& v) {
  int64_t w = 0;
  if (s.size() > 24 || !parse_int64(s, w)) return false;
  if (w < std::numeric_limits<int32_t>::min() || w > std::numeric_limits<int32_t>::max()) return false;
  v = static_cast<int32_t>(w);
  return true;
}

namespace {

// The exponent forms a number may take after its mantissa.
struct ExponentForms {
  bool d_letter;     // "D" or "d" as well as "E" or "e"
  bool bare_signed;  // a sign and digits with no letter
};

bool parse_real_form(std::string_view s, double& v, ExponentForms forms) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  const std::size_t mant = i;
  std::size_t digits = 0;
  // Decimal position of the first significant digit relative to the point, for telling an
  // overflow from an underflow.
  int64_t lead = 0;
  bool seen_nonzero = false;
  bool point = false;
  int64_t int_digits = 0;
  for (; i < n; ++i) {
    const char c = s[i];
    if (is_digit(c)) {
      ++digits;
      if (!point) ++int_digits;
      if (c != '0' && !seen_nonzero) {
        seen_nonzero = true;
        lead = point ? -static_cast<int64_t>(digits - int_digits) : 0;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (seen_nonzero && lead == 0) {
    // Count integer digits from the first non-zero one.
    std::size_t k = mant;
    while (s[k] == '0') ++k;
    int64_t m = 0;
    while (k < n && is_digit(s[k])) ++k, ++m;
    lead = m - 1;
  }
  const std::size_t mant_end = i;
  int64_t expo = 0;
  bool d_letter = false;
  bool letter = true;
  if (i < n) {
    const char c = s[i];
    if (c == 'E' || c == 'e') {
    } else if (forms.d_letter && (c == 'D' || c == 'd')) {
      d_letter = true;
    } else if (forms.bare_signed && (c == '+' || c == '-')) {
      letter = false;
    } else {
      return false;
    }
    if (letter) ++i;
    bool eneg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    if (i == n) return false;
    for (; i < n; ++i) {
      if (!is_digit(s[i])) return false;
      if (expo < 100000) expo = expo * 10 + (s[i] - '0');
    }
    if (eneg) expo = -expo;
  }
  if (!seen_nonzero) {
    v = neg ? -0.0 : 0.0;
    return true;
  }
  // from_chars takes no leading '+', no 'D' and no exponent without its letter.
  const char* p = s.data() + mant;
  const char* end = s.data() + n;
  std::string tmp;
  if (d_letter || !letter) {
    tmp.assign(p, end);
    if (d_letter)
      tmp[mant_end - mant] = 'e';
    else
      tmp.insert(mant_end - mant, 1, 'e');
    p = tmp.data();
    end = tmp.data() + tmp.size();
  }
  double a = 0.0;
  auto res = std::from_chars(p, end, a, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    if (lead + expo > 0) return false;  // beyond the double range
    a = 0.0;                            // below the smallest subnormal: zero
  } else if (res.ec != std::errc() || res.ptr != end) {
    return false;
  }
  v = neg ? -a : a;
  return true;
}

}  // namespace

bool parse_real(std::string_view s, double& v, bool allow_d) {
  return parse_real_form(s, v, {allow_d, false});
}

bool parse_list_real(std::string_view s, double& v) {
  // Most values come in the plain decimal form, which one from_chars reads whole and ends in a
  // digit or a point ("inf" and "nan" end otherwise); the value is the one the full parse gives.
  // Every other text, and one from_chars refuses, takes the full parse.
  const char* b = s.data();
  const char* const e = b + s.size();
  if (e - b >= 2 && *b == '+' && (is_digit(b[1]) || b[1] == '.')) ++b;
  double x = 0.0;
  const auto r = std::from_chars(b, e, x);
  if (b < e && r.ec == std::errc() && r.ptr == e && (is_digit(e[-1]) || e[-1] == '.')) {
    v = x;
    return true;
  }
  return parse_real_form(s, v, {true, true});
}

std::string ListItem::value() const {
  if (!quoted) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
  }
  return out;
}

bool split_list(std::string_view rec, std::vector<ListItem>& items, bool& slash) {
  items.clear();
  slash = false;
  const std::size_t n = rec.size();
  std::size_t i = 0;
  // true while a value or a separator comma has been seen with no value after it yet:
  // a further comma then stands for a null value.
  bool expect_value = true;
  auto push = [&](const ListItem& it, int32_t repeat) {
    if (items.size() + static_cast<std::size_t>(repeat) > kMaxListItems) return false;
    items.insert(items.end(), static_cast<std::size_t>(repeat), it);
    return true;
  };
  while (i < n) {
    const char c = rec[i];
    if (is_blank(c)) {
      ++i;
      continue;
    }
    if (c == ',') {
      if (expect_value) {
        ListItem nul;
        nul.null = true;
        if (!push(nul, 1)) return false;
      }
      expect_value = true;
      ++i;
      continue;
    }
    if (c == '/') {
      slash = true;
      return true;
    }
    // A value, possibly with a repeat count "r*".
    int32_t repeat = 1;
    {
      std::size_t k = i;
      while (k < n && is_digit(rec[k])) ++k;
      if (k > i && k < n && rec[k] == '*') {
        if (!parse_int(rec.substr(i, k - i), repeat) || repeat < 1 || repeat > kMaxListRepeat)
          return false;
        i = k + 1;
        if (i >= n || is_blank(rec[i]) || rec[i] == ',' || rec[i] == '/') {
          ListItem nul;
          nul.null = true;
          if (!push(nul, repeat)) return false;
          // "r*," : the comma closes this null value, it is not a further one.
          expect_value = false;
          if (i < n && rec[i] == ',') {
            expect_value = true;
            ++i;
          }
          continue;
        }
      }
    }
    ListItem it;
    const char v = rec[i];
    if (v == '\'' || v == '"') {
      std::size_t k = i + 1;
      for (;;) {
        if (k >= n) return false;  // unclosed quote
        if (rec[k] == v) {
          if (k + 1 < n && rec[k + 1] == v) {
            k += 2;
            continue;
          }
          break;
        }
        ++k;
      }
      it.quoted = true;
      it.quote = v;
      it.text = rec.substr(i + 1, k - i - 1);
      i = k + 1;
    } else if (v == '(') {
      const std::size_t close = rec.find(')', i);
      if (close == std::string_view::npos) return false;
      const std::string_view inner = rec.substr(i + 1, close - i - 1);
      const std::size_t comma = inner.find(',');
      if (comma == std::string_view::npos || inner.find(',', comma + 1) != std::string_view::npos)
        return false;
      it.complex = true;
      it.text = trim_blanks(inner);
      i = close + 1;
    } else {
      std::size_t k = i;
      while (k < n && !is_blank(rec[k]) && rec[k] != ',' && rec[k] != '/') ++k;
      it.text = rec.substr(i, k - i);
      i = k;
    }
    // A value ends at a blank, a comma, a slash or the end of the record.
    if (i < n && !is_blank(rec[i]) && rec[i] != ',' && rec[i] != '/') return false;
    if (!push(it, repeat)) return false;
    expect_value = false;
    // Blanks, then at most one comma, make one separator.
    while (i < n && is_blank(rec[i])) ++i;
    if (i < n && rec[i] == ',') {
      expect_value = true;
      ++i;
    }
  }
  return true;
}

bool parse_complex(const ListItem& item, double& re, double& im) {
  if (!item.complex) return false;
  const std::size_t comma = item.text.find(',');
  if (comma == std::string_view::npos) return false;
  return parse_real(trim_blanks(item.text.substr(0, comma)), re) &&
         parse_real(trim_blanks(item.text.substr(comma + 1)), im);
}

}  // namespace vork::fio
