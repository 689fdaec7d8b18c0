// Card-image value decoding: integers, single and double reals, packed words and texts.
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

int32_t decode_int(FreadState& s, int32_t col, int32_t& var) {
  const int32_t last = item_end(s, col);
  bool neg = false;
  if (s.card[col - 1] == '+' || s.card[col - 1] == '-') {
    neg = s.card[col - 1] == '-';
    ++col;
  }
  int32_t v = 0;
  for (; col <= last; ++col) {
    const char c = s.card[col - 1];
    if (!is_digit(c)) {
      mark(s, col);
      continue;
    }
    if (s.status() < 0) continue;  // after an illegal character no digit is taken
    const int32_t d = c - '0';
    // A digit is taken while the magnitude stays within 2147483647.
    if (v <= (INT32_MAX - d) / 10)
      v = 10 * v + d;
    else
      mark(s, col);
  }
  var = neg ? -v : v;
  return last;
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

// A real item: sign, integer part, fraction, exponent after "E" or "e". A value beyond the range
// of the variable is marked as illegal at the item's last column and not stored. Returns the
// last column of the item.
template <class T>
int32_t decode_real(FreadState& s, int32_t col, T& var) {
  constexpr DigitLimits lim = kDigits<T>;
  const int32_t last = item_end(s, col);
  bool neg = false;
  if (s.card[col - 1] == '+' || s.card[col - 1] == '-') {
    neg = s.card[col - 1] == '-';
    ++col;
  }
  enum { kInt, kFrac, kExpStart, kExp } part = kInt;
  uint64_t sig = 0;      // the significant digits taken
  int32_t nsig = 0;      // their number
  int32_t dropped = 0;   // D: integer digits below the taken ones
  bool round_up = false;
  int32_t nfrac = 0;     // n: fraction places the digits taken reach down to
  int32_t nfrac_sig = 0; // significant fraction digits taken
  int32_t ex = 0;
  bool ex_neg = false;
  for (; col <= last; ++col) {
    const char c = s.card[col - 1];
    const bool take = s.status() >= 0;
    switch (part) {
      case kInt:
        if (is_digit(c)) {
          if (!take || (sig == 0 && c == '0')) break;
          if (nsig < lim.integer) {
            sig = 10 * sig + static_cast<uint64_t>(c - '0');
            ++nsig;
          } else {
            if (dropped == 0 && c >= '5') round_up = true;
            if (dropped < 100000) ++dropped;
          }
        } else if (c == '.') {
          part = kFrac;
        } else if (c == 'E' || c == 'e') {
          part = kExpStart;
        } else {
          mark(s, col);
        }
        break;
      case kFrac:
        if (is_digit(c)) {
          if (!take || dropped > 0) break;  // below the integer digits taken
          if (sig == 0 && c == '0') {
            if (nfrac < 100000) ++nfrac;  // a leading zero only places the value
          } else if (nfrac_sig < lim.fraction && nsig < lim.total) {
            sig = 10 * sig + static_cast<uint64_t>(c - '0');
            ++nsig;
            ++nfrac_sig;
            ++nfrac;
          }
        } else if (c == 'E' || c == 'e') {
          part = kExpStart;
        } else {
          mark(s, col);
        }
        break;
      case kExpStart:
        part = kExp;
        if (c == '+' || c == '-') {
          ex_neg = c == '-';
          break;
        }
        [[fallthrough]];
      case kExp:
        if (is_digit(c)) {
          if (take && ex < 100000) ex = 10 * ex + (c - '0');
        } else {
          mark(s, col);
        }
        break;
    }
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
      int32_t f = kFreadValueWanted;
      FREAD_NEXT_ITEM(f);
      if (f == kFreadRestIgnored) break;
      if (f == kFreadNoItem) continue;
      const int32_t col = s.column();
      int32_t last = col;
      switch (kind) {
        case Kind::Word: last = decode_word(s, col, *static_cast<int32_t*>(vars[i])); break;
        case Kind::Int: last = decode_int(s, col, *static_cast<int32_t*>(vars[i])); break;
        case Kind::Real: last = decode_real(s, col, *static_cast<float*>(vars[i])); break;
        case Kind::Double: last = decode_real(s, col, *static_cast<double*>(vars[i])); break;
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
  int32_t f = kFreadTextWanted;
  FREAD_NEXT_ITEM(f);
  if (f != kFreadItemFound) return;
  std::memset(ctext.data(), ' ', static_cast<std::size_t>(k));
  int32_t col = s.column();
  for (int32_t i = 0; col <= kCardColumns && s.card[col - 1] != ' '; ++col, ++i) {
    if (i >= k) continue;
    int32_t c = static_cast<unsigned char>(s.card[col - 1]);
    if (s.upcase_decc1) FREAD_UPCASE(c);
    ctext[i] = static_cast<char>(c);
  }
  if (col > kCardColumns) fread_detail::mark_cut_text(s, col);
  s.column() = col > kCardColumns ? kCardColumns : col;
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
  int32_t f = kFreadTextWanted;
  FREAD_NEXT_ITEM(f);
  if (f != kFreadItemFound) return;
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
