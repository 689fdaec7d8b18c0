// Decoding of short answer texts into numbers. Integers are decoded exactly; decimal numbers
// and numbers with an E exponent are rounded once from their exact decimal value into the REAL,
// whose truncation gives the integer. Every real stays within +-1.7E38.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "platform/fio/parse.h"

namespace vork {

using namespace tirs;

namespace {

constexpr double kLargestReal = 1.7e38;
constexpr float kTwo31 = 2147483648.0f;

// A field as the formatted real read with no implied decimals takes it: blanks anywhere are
// ignored, then an optional sign, digits and at most one point. A field without digits (blank,
// a lone sign or a lone point) reads as 0.
struct Decimal {
  bool ok = false;
  bool negative = false;
  bool has_point = false;
  std::string digits;  // digits with the point where it stood, no sign
};

Decimal scan_decimal(std::string_view s) {
  Decimal d;
  bool sign_seen = false;
  bool digit_seen = false;
  for (char c : s) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && !sign_seen && !digit_seen && !d.has_point) {
      sign_seen = true;
      d.negative = c == '-';
    } else if (c == '.' && !d.has_point) {
      d.has_point = true;
      d.digits += c;
    } else if (c >= '0' && c <= '9') {
      digit_seen = true;
      d.digits += c;
    } else {
      return d;
    }
  }
  d.ok = true;
  return d;
}

// The value of sign * digits * 10**exp10, correctly rounded to double.
double decimal_value(const Decimal& d, int64_t exp10) {
  if (d.digits.find_first_of("0123456789") == std::string::npos) return d.negative ? -0.0 : 0.0;
  std::string t = d.digits;
  if (t.front() == '.') t.insert(t.begin(), '0');
  t += 'e';
  t += std::to_string(exp10);
  double v = 0.0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v unchanged on range errors: tell overflow from underflow.
    v = exp10 > 0 ? HUGE_VAL : 0.0;
  }
  return d.negative ? -v : v;
}

double clamp_real(double v) {
  if (v > kLargestReal) return kLargestReal;
  if (v < -kLargestReal) return -kLargestReal;
  return v;
}

// The integer of a REAL: truncated toward zero when its magnitude is below 2**31, else 0.
// Returns whether it was below.
bool truncate_real(float r, int32_t& ival) {
  const bool fits = r > -kTwo31 && r < kTwo31;
  ival = fits ? static_cast<int32_t>(std::trunc(r)) : 0;
  return fits;
}

// Shared by DECODE_VALUE and decode_integer_value; int_fits tells whether the integer value
// stands for the number (an integer literal within int32, or a REAL of magnitude below 2**31).
void decode(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status, bool& int_fits) {
  int_fits = false;
  if (n < 1 || n > kLongestDecodedText) {
    status = kLengthOutside;
    return;
  }
  to_upper(text);
  char work[52];
  std::memset(work, ' ', sizeof work);
  std::memcpy(work, text.data(), static_cast<std::size_t>(std::min<int32_t>(n, text.len())));
  status = kNumber;

  bool any = false;
  int32_t p = 0;  // last E
  for (int32_t i = 1; i <= n; ++i) {
    if (work[i - 1] != ' ') any = true;
    if (work[i - 1] == 'E') p = i;
  }
  if (!any) {
    status = kAllBlank;
    return;
  }
  // End of the number: its last non-blank character (a point is implied after it).
  int32_t q = 0;
  for (int32_t i = n; i >= std::max(p, 1); --i) {
    if (work[i - 1] != ' ') {
      q = i;
      break;
    }
  }

  double value = 0.0;
  if (p == 0) {
    const Decimal d = scan_decimal(std::string_view(work, static_cast<std::size_t>(q)));
    if (!d.ok) {
      status = kNotANumber;
      return;
    }
    if (!d.has_point) {
      // An integer literal: exact, whatever its length.
      std::string_view digs = d.digits;
      while (digs.size() > 1 && digs.front() == '0') digs.remove_prefix(1);
      if (digs.size() <= 10) {
        int64_t v = 0;
        for (char c : digs) v = v * 10 + (c - '0');
        if (d.negative) v = -v;
        if (v >= INT32_MIN && v <= INT32_MAX) {
          rval = static_cast<float>(v);
          ival = static_cast<int32_t>(v);
          int_fits = true;
          return;
        }
      }
    }
    value = decimal_value(d, 0);
  } else {
    // The mantissa is 1 only when the E is the first character; blanks before it read as 0.
    Decimal m;
    if (p == 1) {
      m.ok = true;
      m.digits = "1";
    } else {
      m = scan_decimal(std::string_view(work, static_cast<std::size_t>(p - 1)));
      if (!m.ok) {
        status = kNotANumber;
        return;
      }
    }
    const Decimal e = scan_decimal(std::string_view(work + p, static_cast<std::size_t>(q - p)));
    if (!e.ok) {
      status = kNotANumber;
      return;
    }
    // Exponent truncated toward zero; anything beyond +-1000 behaves like +-1000.
    int64_t ex = 0;
    for (char c : e.digits) {
      if (c == '.') break;
      ex = ex * 10 + (c - '0');
      if (ex > 1000) ex = 1000;
    }
    if (e.negative) ex = -ex;
    if (ex > 38) ex = 38;
    value = decimal_value(m, ex);
    if (ex == 38 && value > kLargestReal) value = kLargestReal;
  }
  rval = static_cast<float>(clamp_real(value));
  int_fits = truncate_real(rval, ival);
}

}  // namespace

void DECODE_VALUE(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status) {
  bool fits = false;
  decode(rval, ival, text, n, status, fits);
}

void decode_integer_value(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status) {
  bool fits = false;
  decode(rval, ival, text, n, status, fits);
  if (status == kNumber && !fits) status = kNotANumber;
}

void READ_NUMBER_TEXT(float& rval, int32_t& ival, FCStr text, int32_t n, int32_t& status) {
  status = kNoNumber;
  n = std::min(std::min(n, kLongestDecodedText), text.len());
  if (n < 1) return;
  // The first value of a list-directed read: leading blanks skipped, ended by a blank, a comma
  // or a slash; "r*value" stands for the value, "r*" alone (a null value) supplies none.
  std::string_view s(text.data(), static_cast<std::size_t>(n));
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return;
  s.remove_prefix(b);
  s = s.substr(0, s.find_first_of(" ,/"));
  const std::size_t star = s.find('*');
  if (star != std::string_view::npos) {
    int32_t repeat = 0;
    if (!fio::parse_int(s.substr(0, star), repeat) || repeat < 1 || s[0] == '+' || s[0] == '-')
      return;
    s.remove_prefix(star + 1);
  }
  double v = 0.0;
  if (s.empty() || !fio::parse_list_real(s, v)) return;
  const float r = static_cast<float>(v);
  if (std::isinf(r)) return;  // beyond the REAL range
  rval = r;
  status = truncate_real(r, ival) ? kNumberRead : kNumberBeyondInteger;
}

}  // namespace vork
