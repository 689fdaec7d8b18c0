// Card-image value decoding: integers, single and double reals, packed words and texts.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "dialogue/card_reader.h"
#include "dialogue/card_reader_detail.h"
#include "platform/fio/format.h"

namespace vork {

using fread_detail::message;
using fread_detail::st;

namespace {

enum class Kind { Word, Int, Real, Double };

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Marks the character in column `col` as illegal.
inline void mark(FreadState& s, int32_t col) {
  s.column() = col;
  FREAD_MARK_ERROR(kFreadMarkColumn);
}

// The last column of the item that begins at `col`.
inline int32_t item_end(const FreadState& s, int32_t col) {
  while (col < kCardColumns && s.card[col] != ' ') ++col;
  return col;
}

// An item with no digit at all (a sign alone) is no number: it is marked at its first column
// and the variable keeps its content, since taking it as 0 would hide a value left out.
int32_t decode_int(FreadState& s, int32_t col, int32_t& var) {
  const int32_t last = item_end(s, col);
  const int32_t first = col;
  const int32_t marks_before = s.marked;
  bool neg = false;
  if (s.card[col - 1] == '+' || s.card[col - 1] == '-') {
    neg = s.card[col - 1] == '-';
    ++col;
  }
  int32_t v = 0;
  bool any_digit = false;
  for (; col <= last; ++col) {
    const char c = s.card[col - 1];
    if (!is_digit(c)) {
      mark(s, col);
      continue;
    }
    any_digit = true;
    if (s.status() < 0) continue;  // after an illegal character no digit is taken
    const int32_t d = c - '0';
    // A digit is taken while the magnitude stays within 2147483647.
    if (v <= (INT32_MAX - d) / 10)
      v = 10 * v + d;
    else
      mark(s, col);
  }
  if (!any_digit) {
    if (s.marked == marks_before) mark(s, first);  // else its characters are marked already
    return last;
  }
  var = neg ? -v : v;
  return last;
}

// Eight characters of the card from column `col` as one word, the first in the low byte; the
// digit runs of a real item are scanned and converted eight characters at a time.
inline uint64_t load8(const char* card, int32_t col) {
  uint64_t w;
  std::memcpy(&w, card + col - 1, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// How many of the characters of `w` are digits before the first other one (0 to 8).
inline int32_t leading_digits(uint64_t w) {
  constexpr uint64_t kHigh = 0x8080808080808080u, kLow = 0x7f7f7f7f7f7f7f7fu;
  // Per character, without carries between them: a character is no digit when its top bit is
  // set, when its low seven bits reach ":" (adding 0x46 sets the top bit) or stay below "0"
  // (adding 0x50 leaves the top bit clear).
  const uint64_t low = w & kLow;
  const uint64_t other = (w | (low + 0x4646464646464646u) | ~(low + 0x5050505050505050u)) & kHigh;
  return other == 0 ? 8 : std::countr_zero(other) / 8;
}

// The value of the first n (1 to 8) characters of `w`, all digits.
inline uint64_t digits_value(uint64_t w, int32_t n) {
  // The digits moved to the top (the rest become leading zeros), then paired, quadrupled and
  // joined by multiplication. A character after the digits may borrow only from those after it.
  uint64_t v = (w - 0x3030303030303030u) << (8 * (8 - n));
  v = v * 10 + (v >> 8);
  constexpr uint64_t kMask = 0x000000ff000000ffu;
  constexpr uint64_t kMul1 = 100 + (uint64_t{1000000} << 32);
  constexpr uint64_t kMul2 = 1 + (uint64_t{10000} << 32);
  return (((v & kMask) * kMul1) + (((v >> 16) & kMask) * kMul2)) >> 32;
}

constexpr uint64_t kPow10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The first column past the run of digits that starts at column `col`.
inline int32_t digit_run_end(const char* card, int32_t col) {
  while (col + 7 <= kCardColumns) {
    const int32_t n = leading_digits(load8(card, col));
    col += n;
    if (n < 8) return col;
  }
  while (col <= kCardColumns && is_digit(card[col - 1])) ++col;
  return col;
}

// `sig` followed by the n digits from column `col`.
inline uint64_t append_digits(const char* card, int32_t col, int32_t n, uint64_t sig) {
  while (n > 0 && col + 7 <= kCardColumns) {
    const int32_t k = n < 8 ? n : 8;
    sig = sig * kPow10[k] + digits_value(load8(card, col), k);
    col += k;
    n -= k;
  }
  for (; n > 0; --n, ++col) sig = 10 * sig + static_cast<uint64_t>(card[col - 1] - '0');
  return sig;
}

// Powers of ten that are exact in double precision.
constexpr double kExact10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// m x 10^e, correctly rounded when both are small enough for one exact operation, else to
// within an ulp through extended precision.
double scale10(uint64_t m, int32_t e) {
  if (m == 0) return 0.0;
  if (m < (uint64_t{1} << 53) && e >= -22 && e <= 22)
    return e >= 0 ? static_cast<double>(m) * kExact10[e] : static_cast<double>(m) / kExact10[-e];
  long double v = static_cast<long double>(m);
  if (e >= 0)
    v *= std::pow(10.0L, static_cast<long double>(e));
  else
    v /= std::pow(10.0L, static_cast<long double>(-e));
  return static_cast<double>(v);
}

// How many digits of a real item are taken into its value. A REAL takes nine integer digits
// (the first dropped one rounds the last taken) and nine fraction digits counted from the first
// significant one: more than single precision holds. A DOUBLE takes nineteen significant digits
// wherever they stand, more than double precision holds, so that it keeps what was written.
struct DigitLimits {
  int32_t integer;   // integer digits taken
  int32_t fraction;  // fraction digits taken
  int32_t total;     // significant digits taken in all; at most 19, so that they fit 64 bits
};
template <class T>
constexpr DigitLimits kDigits = sizeof(T) == sizeof(float) ? DigitLimits{9, 9, 18}
                                                           : DigitLimits{19, 19, 19};

// Most items are a few digits with or without a point and a sign ("373.4", "0", "-4."): with at
// most nine digits in all, on a card without marks, every digit is taken, so the value is their
// integer scaled by the places after the point (one exact division), as decode_real finds it.
// Returns the item's last column, or 0 when it is not such a number and decode_real reads it.
template <class T>
inline int32_t decode_plain(const FreadState& s, int32_t col, T& var) {
  constexpr int32_t kPlainDigits = 9;
  if (s.status() < 0) return 0;
  const char* card = s.card;
  const bool neg = card[col - 1] == '-';
  if (neg || card[col - 1] == '+') ++col;
  // The integer digits, then after one point the fraction digits, ten digits at most.
  const char* p = card + (col - 1);
  const char* const end = card + kCardColumns;
  uint64_t digits = 0;
  int32_t nd = 0;
  for (; p < end && nd <= kPlainDigits && is_digit(*p); ++p, ++nd)
    digits = 10 * digits + static_cast<uint64_t>(*p - '0');
  const int32_t integer_digits = nd;
  if (p < end && nd <= kPlainDigits && *p == '.') {
    for (++p; p < end && nd <= kPlainDigits && is_digit(*p); ++p, ++nd)
      digits = 10 * digits + static_cast<uint64_t>(*p - '0');
  }
  const int32_t places = nd - integer_digits;
  col = static_cast<int32_t>(p - card) + 1;
  if (nd < 1 || nd > kPlainDigits || (col <= kCardColumns && card[col - 1] != ' ')) return 0;
  const double v = static_cast<double>(digits) / kExact10[places];
  var = static_cast<T>(neg ? -v : v);
  return col - 1;
}

// A real item: sign, integer part, fraction, exponent after "E" or "e". A value beyond the range
// of the variable is marked as illegal at the item's last column and not stored. Returns the
// last column of the item.
template <class T>
int32_t decode_real(FreadState& s, int32_t col, T& var) {
  constexpr DigitLimits lim = kDigits<T>;
  const char* card = s.card;
  // The item runs up to the next blank or the end of the card.
  auto in_item = [card](int32_t c) { return c <= kCardColumns && card[c - 1] != ' '; };
  const int32_t first = col;
  const int32_t marks_before = s.marked;
  bool neg = false;
  if (card[col - 1] == '+' || card[col - 1] == '-') {
    neg = card[col - 1] == '-';
    ++col;
  }
  // Digits are taken while the card has no mark; the status changes only where a character is
  // marked, so `take` follows it there.
  bool take = s.status() >= 0;
  auto bad = [&](int32_t c) {
    mark(s, c);
    take = s.status() >= 0;
  };
  uint64_t sig = 0;      // the significant digits taken
  int32_t nsig = 0;      // their number
  int32_t dropped = 0;   // D: integer digits below the taken ones
  bool round_up = false;
  int32_t nfrac = 0;     // n: fraction places the digits taken reach down to
  int32_t nfrac_sig = 0; // significant fraction digits taken
  int32_t ex = 0;
  bool ex_neg = false;
  auto append = [card, &sig, &nsig](int32_t c, int32_t n) {
    sig = append_digits(card, c, n, sig);
    nsig += n;
  };
  // Each part in a loop of its own: the integer digits up to "." or "E", the fraction up to
  // "E", the exponent after its sign. Any other character is marked and passed over. A run of
  // digits is taken at once; digit by digit the rules are these: leading zeros place the value
  // only; the integer part takes its first digits, the first dropped one rounding the last taken;
  // the fraction takes its first digits within the limits and drops the rest.
  bool fraction = false, exponent = false;
  bool mantissa_digits = false, exponent_digits = false;
  while (in_item(col)) {
    const char c = card[col - 1];
    if (is_digit(c)) {
      const int32_t end = digit_run_end(card, col);
      mantissa_digits = true;
      if (take) {
        if (sig == 0)
          while (col < end && card[col - 1] == '0') ++col;
        const int32_t n = std::min(end - col, lim.integer - nsig);
        append(col, n);
        col += n;
        if (col < end) {
          if (dropped == 0 && card[col - 1] >= '5') round_up = true;
          dropped = std::min(dropped + (end - col), 100000);
        }
      }
      col = end;
    } else if (c == '.') {
      fraction = true;
      ++col;
      break;
    } else if (c == 'E' || c == 'e') {
      exponent = true;
      ++col;
      break;
    } else {
      bad(col);
      ++col;
    }
  }
  if (fraction) {
    while (in_item(col)) {
      const char c = card[col - 1];
      if (is_digit(c)) {
        const int32_t end = digit_run_end(card, col);
        mantissa_digits = true;
        if (take && dropped == 0) {  // else below the integer digits taken
          if (sig == 0) {
            for (; col < end && card[col - 1] == '0'; ++col)
              if (nfrac < 100000) ++nfrac;  // a leading zero only places the value
          }
          const int32_t n = std::min({end - col, lim.fraction - nfrac_sig, lim.total - nsig});
          if (n > 0) {
            append(col, n);
            nfrac_sig += n;
            nfrac += n;
          }
        }
        col = end;
      } else if (c == 'E' || c == 'e') {
        exponent = true;
        ++col;
        break;
      } else {
        bad(col);
        ++col;
      }
    }
  }
  if (exponent) {
    if (in_item(col) && (card[col - 1] == '+' || card[col - 1] == '-')) {
      ex_neg = card[col - 1] == '-';
      ++col;
    }
    for (; in_item(col); ++col) {
      const char c = card[col - 1];
      if (is_digit(c)) {
        exponent_digits = true;
        if (take && ex < 100000) ex = 10 * ex + (c - '0');
      } else {
        bad(col);
      }
    }
  }
  const int32_t last = col - 1;  // the item's last column
  // A number needs a digit before its exponent and, when it has one, in its exponent: "-",
  // ".", "E", "e5" or "1.5E" (a number cut by a blank) are no values, not zeros. The variable
  // keeps its content.
  if (!mantissa_digits || (exponent && !exponent_digits)) {
    if (s.marked == marks_before) mark(s, mantissa_digits ? last : first);
    return last;
  }
  if (round_up) ++sig;
  const int32_t e10 = dropped + (ex_neg ? -ex : ex) - nfrac;
  double v = scale10(sig, e10);
  if (neg) v = -v;
  if constexpr (sizeof(T) == sizeof(float)) {
    const float f = static_cast<float>(v);
    if (std::isinf(f)) {
      mark(s, last);
      return last;
    }
    var = f;
  } else {
    if (std::isinf(v)) {
      mark(s, last);
      return last;
    }
    var = v;
  }
  return last;
}

int32_t decode_word(FreadState& s, int32_t col, int32_t& var) {
  const int32_t last = item_end(s, col);
  int32_t first = static_cast<unsigned char>(s.card[col - 1]);
  if (s.upcase_words) FREAD_UPCASE(first);
  if (first < 'A' || first > 'Z') {
    mark(s, col);
  }
  const int32_t width = s.pack_width();
  uint32_t sum = 0x20202020u;
  int32_t p = -8;
  for (int32_t k = col; k <= last; ++k) {
    p += 8;
    if (p > width || p > 24) break;
    int32_t c = static_cast<unsigned char>(s.card[k - 1]);
    if (s.upcase_words) FREAD_UPCASE(c);
    sum += static_cast<uint32_t>(c - 32) << p;
  }
  var = static_cast<int32_t>(sum);
  return last;
}

void decode(Kind kind, void* const* vars, int n) {
  FreadState& s = st();
  if (s.status() == kFreadEof) return;
  if (s.rest_ignored() != 1) {
    for (int i = 0; i < n; ++i) {
      const int32_t f = fread_detail::next_item(s, kFreadValueWanted);
      if (f == kFreadRestIgnored) break;
      if (f == kFreadNoItem) {
        // The end of the card (not a "/" item, nor an end of file on a continuation).
        if (s.values_required && s.status() != kFreadEof && s.card[s.column() - 1] != '/') {
          ++s.missing;
          fread_detail::lower_status(s);
        }
        continue;
      }
      const int32_t col = s.column();
      int32_t last = col;
      switch (kind) {
        case Kind::Word: last = decode_word(s, col, *static_cast<int32_t*>(vars[i])); break;
        case Kind::Int: last = decode_int(s, col, *static_cast<int32_t*>(vars[i])); break;
        case Kind::Real: {
          float& v = *static_cast<float*>(vars[i]);
          last = decode_plain(s, col, v);
          if (last == 0) last = decode_real(s, col, v);
          break;
        }
        case Kind::Double: {
          double& v = *static_cast<double*>(vars[i]);
          last = decode_plain(s, col, v);
          if (last == 0) last = decode_real(s, col, v);
          break;
        }
      }
      s.column() = last;
      if (last == kCardColumns) fread_detail::mark_cut_text(s, kCardColumns + 1);
    }
  }
  if (s.status() < 0 && s.status() != kFreadEof) FREAD_MARK_ERROR(kFreadReport);
}

template <class... T>
void decode_all(Kind kind, T&... v) {
  void* const vars[] = {static_cast<void*>(&v)...};
  decode(kind, vars, sizeof...(T));
}

}  // namespace

void FREAD_WORD1(int32_t& a) { decode_all(Kind::Word, a); }
void FREAD_WORD2(int32_t& a, int32_t& b) { decode_all(Kind::Word, a, b); }
void FREAD_WORD3(int32_t& a, int32_t& b, int32_t& c) { decode_all(Kind::Word, a, b, c); }
void FREAD_WORD4(int32_t& a, int32_t& b, int32_t& c, int32_t& d) {
  decode_all(Kind::Word, a, b, c, d);
}
void FREAD_WORD5(int32_t& a, int32_t& b, int32_t& c, int32_t& d, int32_t& e) {
  decode_all(Kind::Word, a, b, c, d, e);
}
void FREAD_WORD6(int32_t& a, int32_t& b, int32_t& c, int32_t& d, int32_t& e, int32_t& f) {
  decode_all(Kind::Word, a, b, c, d, e, f);
}
void FREAD_INT1(int32_t& a) { decode_all(Kind::Int, a); }
void FREAD_INT2(int32_t& a, int32_t& b) { decode_all(Kind::Int, a, b); }
void FREAD_INT3(int32_t& a, int32_t& b, int32_t& c) { decode_all(Kind::Int, a, b, c); }
void FREAD_INT4(int32_t& a, int32_t& b, int32_t& c, int32_t& d) {
  decode_all(Kind::Int, a, b, c, d);
}
void FREAD_INT5(int32_t& a, int32_t& b, int32_t& c, int32_t& d, int32_t& e) {
  decode_all(Kind::Int, a, b, c, d, e);
}
void FREAD_INT6(int32_t& a, int32_t& b, int32_t& c, int32_t& d, int32_t& e, int32_t& f) {
  decode_all(Kind::Int, a, b, c, d, e, f);
}
void FREAD_REAL1(float& a) { decode_all(Kind::Real, a); }
void FREAD_REAL2(float& a, float& b) { decode_all(Kind::Real, a, b); }
void FREAD_REAL3(float& a, float& b, float& c) { decode_all(Kind::Real, a, b, c); }
void FREAD_REAL4(float& a, float& b, float& c, float& d) { decode_all(Kind::Real, a, b, c, d); }
void FREAD_REAL5(float& a, float& b, float& c, float& d, float& e) {
  decode_all(Kind::Real, a, b, c, d, e);
}
void FREAD_REAL6(float& a, float& b, float& c, float& d, float& e, float& f) {
  decode_all(Kind::Real, a, b, c, d, e, f);
}
void FREAD_DOUBLE1(double& a) { decode_all(Kind::Double, a); }
void FREAD_DOUBLE2(double& a, double& b) { decode_all(Kind::Double, a, b); }
void FREAD_DOUBLE3(double& a, double& b, double& c) { decode_all(Kind::Double, a, b, c); }
void FREAD_DOUBLE4(double& a, double& b, double& c, double& d) {
  decode_all(Kind::Double, a, b, c, d);
}
void FREAD_DOUBLE5(double& a, double& b, double& c, double& d, double& e) {
  decode_all(Kind::Double, a, b, c, d, e);
}
void FREAD_DOUBLE6(double& a, double& b, double& c, double& d, double& e, double& f) {
  decode_all(Kind::Double, a, b, c, d, e, f);
}

namespace {

// The next item as a text into the k (1..260) characters at `text` (blank-filled when an item
// is found; untouched when none is), past the checks of DECC1.
void decode_text(FreadState& s, char* text, int32_t k) {
  if (fread_detail::next_item(s, kFreadTextWanted) != kFreadItemFound) return;
  std::memset(text, ' ', static_cast<std::size_t>(k));
  int32_t col = s.column();
  const bool upcase = s.upcase_decc1;
  for (int32_t i = 0; col <= kCardColumns && s.card[col - 1] != ' '; ++col, ++i) {
    if (i >= k) continue;
    int32_t c = static_cast<unsigned char>(s.card[col - 1]);
    if (upcase) FREAD_UPCASE(c);
    text[i] = static_cast<char>(c);
  }
  if (col > kCardColumns) fread_detail::mark_cut_text(s, col);
  s.column() = col > kCardColumns ? kCardColumns : col;
}

}  // namespace

void DECC1(FStr ctext, int32_t nw) {
  FreadState& s = st();
  // At end of file, and after a "$" item for the rest of the card, nothing is decoded.
  if (s.status() == kFreadEof || s.rest_ignored() == 1) return;
  const int32_t l = ctext.len();
  if (nw < 1 || nw > kCardColumns) {
    fread_detail::lower_status(s);
    if (s.message_unit() != 0) {
      message(s, "", "");
      message(s, "", "");
      message(s, " *** ERROR IN DECC1 ***", " *** FEIL I DECC1 ***");
      message(s, "     PARAMETER NW OUT OF RANGE", "     PARAMETER NW HAR ULOVLIG VERDI");
    }
    return;
  }
  int32_t k = nw;
  if (nw > l) {
    k = l;
    if (s.message_unit() != 0) {
      message(s, "", "");
      message(s, "", "");
      message(s, " *** WARNING FROM DECC1", " *** ADVARSEL FRA DECC1");
      fio::Rec en, no;
      en.A("     ACTUAL LENGTH OF INPUT STRING IS:").I(l, 5);
      no.A("     VIRKELIG LENGDE P] INNDATA STRENG:").I(l, 5);
      message(s, en.str(), no.str());
      en.clear().A("     SPECIFIED LENGTH (NW)           :").I(nw, 5);
      no.clear().A("     SPESIFISERT LENGDE (NW)          :").I(nw, 5);
      message(s, en.str(), no.str());
      en.clear().A("  ").I(l, 5).A(" CHARACTERS ARE DECODED");
      no.clear().A("  ").I(l, 5).A(" TEGN TOLKES");
      message(s, en.str(), no.str());
    }
  }
  decode_text(s, ctext.data(), k);
}

void fread_identifier_words(char* ident) {
  std::memset(ident, ' ', 12);
  FreadState& s = st();
  for (int32_t w = 0; w < 3; ++w) {
    if (s.status() == kFreadEof || s.rest_ignored() == 1) return;
    decode_text(s, ident + 4 * w, 4);
  }
}

void DECT1(FStr ctext, int32_t nw) {
  FreadState& s = st();
  if (s.status() == kFreadEof || s.rest_ignored() == 1) return;
  if (nw < 0) {
    fread_detail::lower_status(s);
    if (s.message_unit() != 0) {
      message(s, "", "");
      message(s, "", "");
      message(s, " *** ERROR IN DECT1", " *** FEIL I DECT1");
      fio::Rec en, no;
      en.A(" *** NEGATIVE VALUE OF NW (=").I(nw, 8).A(")");
      no.A(" *** NEGATIV VERDI P] NW (=").I(nw, 8).A(")");
      message(s, en.str(), no.str());
    }
    return;
  }
  if (fread_detail::next_item(s, kFreadTextWanted) != kFreadItemFound) return;
  const int32_t l = ctext.len();
  if (l <= 0) {
    fread_detail::lower_status(s);
    if (s.message_unit() != 0) {
      message(s, "", "");
      message(s, "", "");
      message(s, " *** ERROR IN DECT1", " *** FEIL I DECT1");
      message(s, " *** ACTUAL LENGTH OF CTEXT IS ZERO OR NEGATIVE",
              " *** CTEXT HAR LENGDE NULL ELLER NEGATIV");
    }
    return;
  }
  const int32_t k = nw == 0 ? l : (nw < l ? nw : l);
  const int32_t start = s.column();
  const int64_t next = int64_t{start} + (nw == 0 ? k : nw);
  s.column() = next > kCardColumns ? kCardColumns : static_cast<int32_t>(next);
  fread_detail::mark_cut_text(s, int64_t{start} + k - 1);
  std::memset(ctext.data(), ' ', static_cast<std::size_t>(k));
  for (int32_t i = 0; i < k && start + i <= kCardColumns; ++i) {
    int32_t c = static_cast<unsigned char>(s.card[start + i - 1]);
    if (s.upcase_dect1) FREAD_UPCASE(c);
    ctext[i] = static_cast<char>(c);
  }
}

void FREAD_KEYWORD(int32_t& word, int32_t& result) {
  FreadState& s = st();
  result = kFreadKeywordRead;
  if (s.status() == kFreadEof) return;
  int32_t col;
  for (;;) {
    col = fread_detail::next_nonblank(s);
    if (col == 0) {
      result = kFreadNoKeyword;
      return;
    }
    if (s.card[col - 1] != '&') break;
    if (!fread_detail::read_continuation(s)) return;
  }
  int32_t c = static_cast<unsigned char>(s.card[col - 1]);
  if (s.upcase_words || s.upcase_decc1) FREAD_UPCASE(c);
  s.column() = col - 1;
  if (c < 'A' || c > 'Z') {
    result = kFreadNoKeyword;
    return;
  }
  FREAD_WORD1(word);
}

}  // namespace vork
