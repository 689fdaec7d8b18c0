// Decoding of short answer texts into numbers. Integers are decoded exactly; decimal numbers
// and numbers with an E exponent are rounded once from their exact decimal value. Every real
// stays within +-1.7E38.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "dialogue/tirs.h"

namespace vork {

namespace {

constexpr double kLargestReal = 1.7e38;
constexpr double kTwo31 = 2147483648.0;

// A decimal field as the answer readers accept it: blanks anywhere are ignored, then an
// optional sign, digits and at most one point, with at least one digit.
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
  d.ok = digit_seen;
  return d;
}

// The value of sign * digits * 10**exp10, correctly rounded to double.
double decimal_value(const Decimal& d, int64_t exp10) {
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

int32_t truncate_to_int(double v) {
  const double t = std::trunc(v);
  if (t >= kTwo31 || t < -kTwo31) return 0;
  return static_cast<int32_t>(t);
}

// Shared by DECODE_VALUE and DECODE_INTEGER_VALUE; int_fits tells whether the value's integer
// part lies within the int32 range.
void decode(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status, bool& int_fits) {
  int_fits = false;
  if (n < 1 || n > 50) {
    status = 2;
    return;
  }
  to_upper(text);
  char work[52];
  std::memset(work, ' ', sizeof work);
  std::memcpy(work, text.data(), static_cast<std::size_t>(std::min<int32_t>(n, text.len())));
  status = 0;

  bool any = false;
  int32_t p = 0;  // last E
  for (int32_t i = 1; i <= n; ++i) {
    if (work[i - 1] != ' ') any = true;
    if (work[i - 1] == 'E') p = i;
  }
  if (!any) {
    status = -1;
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
      status = 1;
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
    Decimal m;
    std::string_view mant(work, static_cast<std::size_t>(p - 1));
    bool mant_blank = mant.find_first_not_of(' ') == std::string_view::npos;
    if (mant_blank) {
      m.ok = true;
      m.digits = "1";
    } else {
      m = scan_decimal(mant);
      if (!m.ok) {
        status = 1;
        return;
      }
    }
    const Decimal e = scan_decimal(std::string_view(work + p, static_cast<std::size_t>(q - p)));
    if (!e.ok) {
      status = 1;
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
  value = clamp_real(value);
  rval = static_cast<float>(value);
  const double t = std::trunc(value);
  int_fits = t < kTwo31 && t >= -kTwo31;
  ival = truncate_to_int(value);
}

}  // namespace

void DECODE_VALUE(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status) {
  bool fits = false;
  decode(rval, ival, text, n, status, fits);
}

void DECODE_INTEGER_VALUE(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status) {
  bool fits = false;
  decode(rval, ival, text, n, status, fits);
  if (status == 0 && !fits) status = 1;
}

void READ_NUMBER_TEXT(float& rval, int32_t& ival, FCStr text, int32_t n, int32_t& status) {
  n = std::min(n, 50);
  n = std::min(n, text.len());
  status = 1;
  if (n < 1) return;
  std::string_view s(text.data(), static_cast<std::size_t>(n));
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return;
  s.remove_prefix(b);
  const std::size_t e = s.find_first_of(" ,/");
  if (e != std::string_view::npos) s = s.substr(0, e);
  if (s.empty()) return;
  // [sign] digits [. digits] [(E|D) [sign] digits]
  std::size_t i = 0;
  Decimal m;
  std::size_t mant_end = s.find_first_of("EeDd");
  std::string_view mant = s.substr(0, mant_end);
  if (mant.find(' ') != std::string_view::npos) return;
  m = scan_decimal(mant);
  if (!m.ok) return;
  int64_t ex = 0;
  if (mant_end != std::string_view::npos) {
    std::string_view es = s.substr(mant_end + 1);
    i = 0;
    bool neg = false;
    if (i < es.size() && (es[i] == '+' || es[i] == '-')) neg = es[i++] == '-';
    if (i >= es.size()) return;
    for (; i < es.size(); ++i) {
      if (es[i] < '0' || es[i] > '9') return;
      ex = std::min<int64_t>(ex * 10 + (es[i] - '0'), 100000);
    }
    if (neg) ex = -ex;
  }
  const double v = decimal_value(m, ex);
  if (!(std::fabs(v) <= 3.4028234663852886e38)) return;  // beyond single precision
  rval = static_cast<float>(v);
  status = 0;
  if (std::fabs(v) >= kTwo31) {
    status = -1;
    ival = 0;
  } else {
    ival = truncate_to_int(v);
  }
}

}  // namespace vork
