// Edit descriptors. Digits come from std::to_chars with an explicit precision, which gives the
// correctly rounded decimal digits of the exact binary value (ties to even, as printf does);
// every field is then laid out here, so no locale and no printf parsing is involved.
#include "platform/fio/format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vork::fio {

namespace {

// Longest digit string we produce; longer requests (d beyond this) fill the field with asterisks.
constexpr int kMaxDigits = 120;
// A field's printable part is built here before it is right-aligned in the output.
constexpr int kFieldBuf = 512;

inline void stars(std::string& out, int w) {
  if (w > 0) out.append(static_cast<std::size_t>(w), '*');
}

// Right-aligns the `n` characters at `p` in a field of `w` columns (w <= 0: minimal width),
// or fills the field with asterisks when they do not fit.
inline void emit(std::string& out, const char* p, int n, int w) {
  if (w <= 0) {
    out.append(p, static_cast<std::size_t>(n));
    return;
  }
  if (n > w) {
    stars(out, w);
    return;
  }
  const std::size_t old = out.size();
  out.resize(old + static_cast<std::size_t>(w));
  char* q = out.data() + old;
  std::memset(q, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(q + (w - n), p, static_cast<std::size_t>(n));
}

// `nsig` (1..kMaxDigits) correctly rounded significant digits of a > 0 (finite) into `dig`;
// returns the decimal exponent x such that a ~ d1.d2d3... * 10**x.
int sig_digits(double a, int nsig, char* dig) {
  char buf[kMaxDigits + 16];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, nsig - 1);
  const char* p = buf;
  const char* end = res.ptr;
  int k = 0;
  while (p < end && *p != 'e') {
    if (*p != '.') dig[k++] = *p;
    ++p;
  }
  // p at 'e', then sign and at least two digits.
  ++p;
  const bool neg = *p == '-';
  ++p;
  int x = 0;
  while (p < end) x = x * 10 + (*p++ - '0');
  return neg ? -x : x;
}

// Writes "Infinity"/"Inf"/"NaN" as the run time does for F, E and G output.
void put_nonfinite(std::string& out, double v, int w) {
  if (std::isnan(v)) {
    if (w > 0 && w < 3) return stars(out, w);
    return emit(out, "NaN", 3, w);
  }
  const bool neg = std::signbit(v);
  if (neg) {
    if (w <= 0 || w >= 9) return emit(out, "-Infinity", 9, w);
    if (w >= 4) return emit(out, "-Inf", 4, w);
    return stars(out, w);
  }
  if (w <= 0 || w >= 8) return emit(out, "Infinity", 8, w);
  if (w >= 3) return emit(out, "Inf", 3, w);
  stars(out, w);
}

// Appends the exponent part of an E field to f at n; false when it does not fit.
// e = 0: "E+dd", or "+ddd" without the letter beyond 99; e > 0: "E+" and e digits.
inline bool put_exponent(char* f, int& n, int expo, int e) {
  const bool neg = expo < 0;
  unsigned a = static_cast<unsigned>(neg ? -expo : expo);
  int nd;
  if (e <= 0) {
    if (a <= 99) {
      f[n++] = 'E';
      nd = 2;
    } else if (a <= 999) {
      nd = 3;
    } else {
      return false;
    }
  } else {
    unsigned lim = 1;
    for (int i = 0; i < e && lim <= a; ++i) lim *= 10;
    if (a >= lim) return false;
    f[n++] = 'E';
    nd = e;
  }
  f[n++] = neg ? '-' : '+';
  for (int i = nd - 1; i >= 0; --i) {
    f[n + i] = static_cast<char>('0' + a % 10);
    a /= 10;
  }
  n += nd;
  return true;
}

// The F layout of `nsig` digits `dig` with decimal exponent x (value d1.d2... * 10**x) and `d`
// digits after the point, where the digits cover exactly the positions down to 10**-d; used by
// G editing, whose rounding is done once to d significant digits.
void emit_fixed_digits(std::string& out, bool neg, const char* dig, int nsig, int x, int d, int w) {
  char f[kFieldBuf];
  int n = 0;
  if (neg) f[n++] = '-';
  int opt_zero = -1;
  if (x < 0) {
    opt_zero = n;
    f[n++] = '0';
    f[n++] = '.';
    for (int i = 0; i < -x - 1; ++i) f[n++] = '0';
    std::memcpy(f + n, dig, static_cast<std::size_t>(nsig));
    n += nsig;
  } else {
    std::memcpy(f + n, dig, static_cast<std::size_t>(x + 1));
    n += x + 1;
    f[n++] = '.';
    std::memcpy(f + n, dig + x + 1, static_cast<std::size_t>(nsig - x - 1));
    n += nsig - x - 1;
  }
  (void)d;
  if (w > 0 && n > w && opt_zero >= 0 && n - 1 <= w) {
    std::memmove(f + opt_zero, f + opt_zero + 1, static_cast<std::size_t>(n - opt_zero - 1));
    --n;
  }
  emit(out, f, n, w);
}

}  // namespace

namespace {

// 10**0 .. 10**18.
constexpr uint64_t kPowers[] = {1,
                                10,
                                100,
                                1000,
                                10000,
                                100000,
                                1000000,
                                10000000,
                                100000000,
                                1000000000,
                                10000000000,
                                100000000000,
                                1000000000000,
                                10000000000000,
                                100000000000000,
                                1000000000000000,
                                10000000000000000,
                                100000000000000000,
                                1000000000000000000};

// a (finite, not negative) times 10**d rounded to an integer (ties to even) into q; false when
// a is out of this road's range. Print files are full of small values with few decimals: here
// they are rounded by exact integer arithmetic on the binary value, to the same digits that
// to_chars gives at far more cost.
bool small_fixed_value(double a, int d, uint64_t& q) {
  // a * 10**d below 10**18: the rounded value fits 64 bits.
  if (d > 9 || !(a < 1e9)) return false;
  // a = mant * 2**shift exactly, from the fields of the binary value; mant below 2**53.
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  const int biased = static_cast<int>(bits >> 52);  // a is not negative: no sign bit
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t mant = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int shift = (biased == 0 ? 1 : biased) - 1075;
  // a below 2**30 makes shift negative; from 2**-100 down the value rounds to zero.
  q = 0;
  if (mant != 0 && -shift < 100) {
    // mant * 10**d is below 2**83; the quotient by 2**k is rounded to nearest, ties to even.
    // k > 0 (a is below 2**53), and below 64 for every value from 2**-11 up: the quotient and
    // the rest are then taken from the two halves of the product in 64-bit words.
    const int k = -shift;
    const unsigned __int128 n = static_cast<unsigned __int128>(mant) * kPowers[d];
    bool up;
    if (k < 64) {
      const uint64_t hi = static_cast<uint64_t>(n >> 64), lo = static_cast<uint64_t>(n);
      q = (hi << (63 - k) << 1) | (lo >> k);
      const uint64_t rest = lo & ((uint64_t{1} << k) - 1), half = uint64_t{1} << (k - 1);
      up = rest > half || (rest == half && (q & 1) != 0);
    } else {
      const unsigned __int128 quotient = n >> k;
      const unsigned __int128 rest = n - (quotient << k);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
      q = static_cast<uint64_t>(quotient);
      up = rest > half || (rest == half && (q & 1) != 0);
    }
    if (up) ++q;
  }
  return true;
}

// The "00".."99" pairs, so that digits are taken two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` decimal digits of q backwards, ending at p; returns their start and
// leaves q divided by 10**count.
template <class U>
inline char* digits_back(char* p, U& q, int count) {
  for (; count >= 2; count -= 2) {
    const U r = q % 100;
    q /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * r, 2);
  }
  if (count > 0) {
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  return p;
}

// The digits of q around the point: d after it (none and the point last for d = 0), the rest
// before it back to `first`; in 32-bit words when q fits them, as a print file's values mostly do.
template <class U>
inline char* fixed_digits_back(char* p, U q, int d, const char* first) {
  if (d == 0) *--p = '.';
  p = digits_back(p, q, d);
  if (d > 0) *--p = '.';
  return digits_back(p, q, static_cast<int>(p - first));
}

// The F field of q / 10**d (q = |v| * 10**d rounded), laid out straight into `out`: the point
// before the last d digits (after the digits for d = 0), the optional zero before the point
// dropped when the field is one column short.
void put_small_fixed(std::string& out, bool neg, uint64_t q, int w, int d) {
  int nd = d + 1;  // digits, at least one before the point
  while (nd < 19 && q >= kPowers[nd]) ++nd;
  int n = (neg ? 1 : 0) + nd + 1;
  const bool zero_int = nd == d + 1 && q < kPowers[d];
  if (zero_int && d > 0 && (w == 0 || (n > w && n - 1 <= w))) --n;
  char* field;
  if (w <= 0) {
    out.resize(out.size() + static_cast<std::size_t>(n));
    field = out.data() + (out.size() - static_cast<std::size_t>(n));
  } else if (n > w) {
    return stars(out, w);
  } else {
    out.append(static_cast<std::size_t>(w), ' ');
    field = out.data() + (out.size() - static_cast<std::size_t>(n));
  }
  if (neg) *field = '-';
  const char* first = field + (neg ? 1 : 0);
  if (q <= UINT32_MAX)
    fixed_digits_back(field + n, static_cast<uint32_t>(q), d, first);
  else
    fixed_digits_back(field + n, q, d, first);
}

}  // namespace

void put_I(std::string& out, int64_t v, int w, int m) {
  const bool neg = v < 0;
  const uint64_t a = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  int nd = 1;  // the digits of a, 19 at most
  while (nd < 19 && a >= kPowers[nd]) ++nd;
  // m = 0 is plain Iw (at least one digit); Iw.0 with its blank field for zero is not offered.
  const int zeros = m > nd ? m - nd : 0;
  const int len = (neg ? 1 : 0) + zeros + nd;
  if (w > 0 && len > w) return stars(out, w);
  // Laid out in place from the field's end: the digits, the leading zeros, the sign.
  out.append(static_cast<std::size_t>(w > 0 ? w : len), ' ');
  char* p = out.data() + out.size();
  if (a <= UINT32_MAX) {
    uint32_t q = static_cast<uint32_t>(a);
    p = digits_back(p, q, nd);
  } else {
    uint64_t q = a;
    p = digits_back(p, q, nd);
  }
  p -= zeros;
  std::memset(p, '0', static_cast<std::size_t>(zeros));
  if (neg) *--p = '-';
}

void put_F(std::string& out, double v, int w, int d) {
  if (d < 0 || d > kMaxDigits) return stars(out, w);
  if (!std::isfinite(v)) return put_nonfinite(out, v, w);
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  // A value of 10**(w) or more cannot fit: leave before generating hundreds of digits.
  if (w > 0 && a >= 1e300 && w < 302) return stars(out, w);
  if (uint64_t q; small_fixed_value(a, d, q)) return put_small_fixed(out, neg, q, w, d);
  char f[kFieldBuf];
  int n = 0;
  if (neg) f[n++] = '-';
  auto res = std::to_chars(f + n, f + sizeof f - 2, a, std::chars_format::fixed, d);
  if (res.ec != std::errc()) return stars(out, w);
  n = static_cast<int>(res.ptr - f);
  if (d == 0) f[n++] = '.';
  // The zero before the point is optional when there are digits after it.
  const int lead = neg ? 1 : 0;
  const bool zero_int = f[lead] == '0' && f[lead + 1] == '.';
  if (zero_int && d > 0 && (w == 0 || (n > w && n - 1 <= w))) {
    std::memmove(f + lead, f + lead + 1, static_cast<std::size_t>(n - lead - 1));
    --n;
  }
  emit(out, f, n, w);
}

namespace {

// The E layout of `nsig` digits with the exponent `expo` already adjusted for the scale factor.
void layout_E(std::string& out, bool neg, const char* dig, int nsig, int expo, int w, int e, int scale) {
  char f[kFieldBuf];
  int n = 0;
  if (neg) f[n++] = '-';
  int opt_zero = -1;
  if (scale <= 0) {
    opt_zero = n;
    f[n++] = '0';
    f[n++] = '.';
    for (int i = 0; i < -scale; ++i) f[n++] = '0';
    std::memcpy(f + n, dig, static_cast<std::size_t>(nsig));
    n += nsig;
  } else {
    std::memcpy(f + n, dig, static_cast<std::size_t>(scale));
    n += scale;
    f[n++] = '.';
    std::memcpy(f + n, dig + scale, static_cast<std::size_t>(nsig - scale));
    n += nsig - scale;
  }
  if (!put_exponent(f, n, expo, e)) return stars(out, w);
  if (opt_zero >= 0 && w > 0 && n > w && n - 1 <= w) {
    std::memmove(f + opt_zero, f + opt_zero + 1, static_cast<std::size_t>(n - opt_zero - 1));
    --n;
  }
  emit(out, f, n, w);
}

}  // namespace

void put_E(std::string& out, double v, int w, int d, int e, int scale) {
  // The scale factor must leave at least one significant digit: -d < k < d + 2.
  if (d < 0 || d > kMaxDigits - 2 || scale <= -d || scale >= d + 2 || e < 0 || e > 9)
    return stars(out, w);
  if (!std::isfinite(v)) return put_nonfinite(out, v, w);
  const double a = std::fabs(v);
  const int nsig = scale <= 0 ? d + scale : d + 1;
  char dig[kMaxDigits + 4];
  int expo;
  if (a == 0.0) {
    std::memset(dig, '0', static_cast<std::size_t>(nsig));
    expo = 0;
  } else {
    expo = sig_digits(a, nsig, dig) + 1 - scale;
  }
  layout_E(out, std::signbit(v), dig, nsig, expo, w, e, scale);
}

void put_G(std::string& out, double v, int w, int d, int e) {
  if (d <= 0 || d > kMaxDigits - 2 || e < 0 || e > 9) return stars(out, w);
  if (!std::isfinite(v)) return put_nonfinite(out, v, w);
  const int trail = e > 0 ? e + 2 : 4;
  const int fw = w > 0 ? w - trail : 0;
  if (w > 0 && fw <= 0) return stars(out, w);
  const double a = std::fabs(v);
  if (a == 0.0) {
    // Zero: F(w-n).(d-1) followed by n blanks.
    const std::size_t old = out.size();
    put_F(out, v, fw, d - 1);
    if (out[old] == '*') {
      out.resize(old);
      return stars(out, w);
    }
    out.append(static_cast<std::size_t>(trail), ' ');
    return;
  }
  char dig[kMaxDigits + 4];
  const int x = sig_digits(a, d, dig);
  if (x < -1 || x > d - 1) return layout_E(out, std::signbit(v), dig, d, x + 1, w, e, 0);
  const std::size_t old = out.size();
  emit_fixed_digits(out, std::signbit(v), dig, d, x, d - 1 - x, fw);
  if (fw > 0 && out[old] == '*') {
    out.resize(old);
    return stars(out, w);
  }
  out.append(static_cast<std::size_t>(trail), ' ');
}

void put_A(std::string& out, std::string_view s, int w) {
  if (w < 0 || static_cast<std::size_t>(w) == s.size()) {
    out.append(s);
  } else if (static_cast<std::size_t>(w) > s.size()) {
    out.append(static_cast<std::size_t>(w) - s.size(), ' ');
    out.append(s);
  } else {
    out.append(s.substr(0, static_cast<std::size_t>(w)));
  }
}

void put_X(std::string& out, int n) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

void put_T(std::string& out, int n) {
  if (n < 1) n = 1;
  const std::size_t col = static_cast<std::size_t>(n - 1);
  if (out.size() < col) out.append(col - out.size(), ' ');
}

void put_list_int(std::string& out, int64_t v) {
  // Default integers take 11 columns after the separating blank; wider kinds take 20.
  const bool narrow = v >= INT32_MIN && v <= INT32_MAX;
  out.push_back(' ');
  put_I(out, v, narrow ? 11 : 20);
}

namespace {

// List-directed real: `nsig` significant digits; F layout in (w - n) columns and n blanks when
// 0.1 <= |v| rounded < 10**nsig, else one digit before the point and an exponent of e digits.
void put_list_float(std::string& out, double v, int nsig, int w, int e) {
  out.push_back(' ');
  if (!std::isfinite(v)) return put_nonfinite(out, v, w);
  const int trail = e + 2;
  const double a = std::fabs(v);
  const bool neg = std::signbit(v);
  char dig[kMaxDigits + 4];
  int x = 0;
  if (a == 0.0) {
    std::memset(dig, '0', static_cast<std::size_t>(nsig));
  } else {
    x = sig_digits(a, nsig, dig);
  }
  if (a == 0.0 || (x >= -1 && x <= nsig - 1)) {
    if (a == 0.0) x = 0;
    emit_fixed_digits(out, neg, dig, nsig, x, nsig - 1 - x, w - trail);
    out.append(static_cast<std::size_t>(trail), ' ');
    return;
  }
  char f[kFieldBuf];
  int n = 0;
  if (neg) f[n++] = '-';
  f[n++] = dig[0];
  f[n++] = '.';
  std::memcpy(f + n, dig + 1, static_cast<std::size_t>(nsig - 1));
  n += nsig - 1;
  f[n++] = 'E';
  f[n++] = x < 0 ? '-' : '+';
  unsigned ax = static_cast<unsigned>(x < 0 ? -x : x);
  for (int i = e - 1; i >= 0; --i) {
    f[n + i] = static_cast<char>('0' + ax % 10);
    ax /= 10;
  }
  n += e;
  emit(out, f, n, w);
}

}  // namespace

void put_list_real(std::string& out, float v) { put_list_float(out, v, 9, 16, 2); }

void put_list_double(std::string& out, double v) { put_list_float(out, v, 17, 25, 3); }

void put_list_text(std::string& out, std::string_view s) {
  out.push_back(' ');
  out.append(s);
}

}  // namespace vork::fio
