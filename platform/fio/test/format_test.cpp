// Edit descriptors against the Fortran rules for each of them.
#include "platform/fio/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace vork::fio {
namespace {

std::string I(int64_t v, int w, int m = 0) {
  std::string s;
  put_I(s, v, w, m);
  return s;
}
std::string F(double v, int w, int d) {
  std::string s;
  put_F(s, v, w, d);
  return s;
}
std::string E(double v, int w, int d, int e = 0, int k = 0) {
  std::string s;
  put_E(s, v, w, d, e, k);
  return s;
}
std::string G(double v, int w, int d, int e = 0) {
  std::string s;
  put_G(s, v, w, d, e);
  return s;
}

struct Case {
  std::string got;
  const char* want;
};

void check(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(EditI, WidthMinimumDigitsAndOverflow) {
  check({
      {I(42, 5), "   42"},
      {I(-42, 5), "  -42"},
      {I(0, 3), "  0"},
      {I(-7, 5, 3), " -007"},  // Iw.m: at least m digits
      {I(12345, 5), "12345"},
      {I(123456, 5), "*****"},  // does not fit
      {I(-10, 2), "**"},        // the sign needs a column too
      {I(-1234, 5), "-1234"},
      {I(std::numeric_limits<int64_t>::min(), 20), "-9223372036854775808"},
      {I(-15, 0), "-15"},  // I0: minimal width
      // Iw.m with many leading zeros: every zero is written, and the sign still needs a column.
      {I(0, 25, 25), "0000000000000000000000000"},
      {I(7, 30, 26), "    00000000000000000000000007"},
      {I(-7, 25, 25), "*************************"},
  });
}

TEST(EditF, RoundingSignAndOptionalZero) {
  check({
      {F(3.14159, 8, 3), "   3.142"},
      {F(-3.14159, 8, 3), "  -3.142"},
      {F(0.0, 6, 2), "  0.00"},
      {F(0.0, 3, 2), ".00"},          // one column short: the zero before the point goes
      {F(-0.5f, 3, 1), "-.5"},        // the same with a sign
      {F(0.5f, 2, 1), ".5"},
      {F(-0.5f, 2, 1), "**"},         // short by two columns
      {F(-0.001f, 5, 2), "-0.00"},    // a negative value keeps its sign after rounding
      {F(-0.0, 5, 2), "-0.00"},
      {F(0.4f, 2, 0), "0."},          // F.0 always has its digit before the point
      {F(0.0, 1, 0), "*"},
      {F(-0.4f, 2, 0), "**"},
      {F(2.5, 6, 0), "    2."},       // exact tie: to even
      {F(3.5, 6, 0), "    4."},
      {F(0.125, 6, 2), "  0.12"},     // 0.125 is exact: tie to even
      {F(0.0025, 8, 3), "   0.003"},  // 0.0025 in binary is above the tie
      {F(1.0e10, 8, 2), "********"},
      {F(99.995f, 6, 2), "100.00"},   // the float is 99.9950027..., above the tie
      {F(999.996, 6, 2), "******"},   // rounding carries into a new digit
      {F(1e300, 12, 2), "************"},
  });
}

TEST(EditF, FloatDigitsAreThoseOfTheSinglePrecisionValue) {
  // 0.1f is 0.100000001490116..., so nine decimals show the float's own digits.
  EXPECT_EQ(F(0.1f, 12, 9), " 0.100000001");
  EXPECT_EQ(F(0.1, 12, 9), " 0.100000000");
}

TEST(EditE, LayoutExponentsAndOverflow) {
  check({
      {E(123.456, 12, 5), " 0.12346E+03"},
      {E(-123.456, 12, 5), "-0.12346E+03"},
      {E(-12345.6, 10, 4), "-.1235E+05"},   // one column short: the leading zero goes
      {E(-12345.6, 11, 4), "-0.1235E+05"},
      {E(-12345.6, 9, 4), "*********"},
      {E(-12345.0, 10, 4), "-.1234E+05"},   // exact tie: to even
      {E(0.0, 12, 5), " 0.00000E+00"},
      {E(-0.0, 12, 5), "-0.00000E+00"},
      {E(1.0, 11, 5), "0.10000E+01"},
      {E(-1.0, 10, 5), "**********"},
      {E(0.99996, 10, 3), " 0.100E+01"},   // rounding carries into the exponent
      {E(1e99, 9, 2), " 0.10+100"},        // beyond 99: three digits, no letter
      {E(1e150, 12, 5), " 0.10000+151"},
      {E(1e-150, 12, 5), " 0.10000-149"},
      {E(1e-100, 10, 3), " 0.100E-99"},  // 0.1E-99: the exponent is -99
      {E(5e-324, 12, 5), " 0.49407-323"},
      {E(1e10, 12, 4, 3), " 0.1000E+011"},  // Ew.dEe
      {E(1e10, 12, 4, 1), "************"},  // exponent wider than e digits
      {E(5e-324, 12, 5, 4), ".49407E-0323"},
  });
}

TEST(EditE, ScaleFactor) {
  check({
      {E(123.456, 12, 5, 0, 1), " 1.23456E+02"},   // 1PE12.5
      {E(123.456, 12, 5, 0, 2), " 12.3456E+01"},   // k digits before the point, d-k+1 after
      {E(123.456, 12, 5, 0, -2), " 0.00123E+05"},  // |k| zeros, d+k significant digits
      {E(12.0, 12, 5, 0, 6), " 120000.E-04"},      // k = d+1: no digit after the point
      {E(-1.0, 12, 5, 0, 2), "-10.0000E-01"},
      {E(-1.0, 10, 5, 0, 2), "**********"},        // no optional zero with k > 0
      {E(-1.0, 11, 5, 0, -2), "-.00100E+03"},
      {E(-1.0, 10, 5, 0, -2), "**********"},
      {E(0.0, 12, 5, 0, 1), " 0.00000E+00"},
      {E(0.0, 12, 5, 0, 3), " 000.000E+00"},
      {E(12.0, 12, 5, 0, 7), "************"},      // scale factor out of range: no crash
      {E(12.0, 12, 5, 0, -5), "************"},
  });
}

TEST(EditG, SwitchesBetweenFAndEForms) {
  check({
      {G(1.0, 10, 4), " 1.000    "},
      {G(0.12345, 10, 4), "0.1235    "},    // 0.1 <= v: F form with d decimals
      {G(-0.12345, 10, 4), "-.1235    "},   // F(w-4) one column short
      {G(0.09999, 10, 4), "0.9999E-01"},    // below 0.1: E form
      {G(0.099996, 10, 4), "0.1000    "},   // rounds to 0.1000: F form
      {G(9999.4, 10, 4), " 9999.    "},     // d-s = 0 decimals
      {G(9999.6, 10, 4), "0.1000E+05"},     // rounds to 10**4: E form
      {G(999.5, 10, 3), " 0.100E+04"},      // tie to even gives 1000
      {G(123.456, 10, 4), " 123.5    "},
      {G(-123.456, 10, 4), "-123.5    "},
      {G(1e200, 10, 4), "0.1000+201"},
      {G(-1e-200, 10, 4), "-.1000-199"},
      {G(0.0, 10, 4), " 0.000    "},       // zero: F(w-4).(d-1) and 4 blanks
      {G(0.0, 10, 4, 3), "0.000     "},     // Gw.dEe: e+2 blanks
      {G(1.5, 11, 4, 3), " 1.500     "},
      {G(1.5, 5, 4), "*****"},              // F part does not fit: the whole field
      {G(1.5, 8, 1), "  2.    "},
  });
}

TEST(EditA, RightAlignedOrCut) {
  std::string s;
  put_A(s, "ABCDEF", 3);
  put_A(s, "ABCDEF", 8);
  put_A(s, "XY");
  EXPECT_EQ(s, "ABC  ABCDEFXY");
}

TEST(Positioning, TabulationOverwritesAndSkipsLazily) {
  Rec r;
  r.A("1234567890").T(5).A("XY").T(3).A("Q");
  EXPECT_EQ(r.str(), "12Q4XY7890");
  r.clear().A("AB").T(6).A("C");
  EXPECT_EQ(r.str(), "AB   C");
  // Positioning alone never adds trailing blanks.
  r.clear().A("AB").X(5);
  EXPECT_EQ(r.str(), "AB");
  r.clear().A("AB").X(2).A("C").T(20);
  EXPECT_EQ(r.str(), "AB  C");
  r.clear().A("ABCDEF").TL(3).A("x");
  EXPECT_EQ(r.str(), "ABCxEF");
  // A later item that runs past the end extends the record.
  r.clear().A("ABC").T(2).A("wxyz");
  EXPECT_EQ(r.str(), "Awxyz");
  r.clear().A(" N = ").I(5, 3).X(1).E(1.0, 11, 4).X(1).G(0.5, 10, 3);
  EXPECT_EQ(r.str(), " N =   5  0.1000E+01  0.500    ");
}

TEST(EditNonFinite, InfinityAndNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  check({
      {F(inf, 6, 2), "   Inf"},
      {F(-inf, 9, 2), "-Infinity"},
      {F(inf, 2, 2), "**"},
      {F(std::nan(""), 9, 2), "      NaN"},
      {E(inf, 12, 5), "    Infinity"},
      {G(-inf, 6, 2), "  -Inf"},
  });
}

TEST(ListDirected, IntegersRealsAndTexts) {
  std::string s;
  put_list_int(s, 5);
  put_list_int(s, -2147483647);
  EXPECT_EQ(s, "           5 -2147483647");
  s.clear();
  put_list_text(s, "X");
  put_list_int(s, 5);
  put_list_text(s, "YZ");
  EXPECT_EQ(s, " X           5 YZ");
  // REAL: nine significant digits; F form in 12 columns and 4 blanks, else 1 digit and E+dd.
  auto R = [](float v) {
    std::string t;
    put_list_real(t, v);
    return t;
  };
  check({
      {R(1.0f), "   1.00000000    "},
      {R(-1.0f), "  -1.00000000    "},
      {R(0.1f), "  0.100000001    "},
      {R(0.0f), "   0.00000000    "},
      {R(123456.0f), "   123456.000    "},
      {R(1.0e8f), "   100000000.    "},
      {R(1.0e9f), "   1.00000000E+09"},
      {R(1.0e-5f), "   9.99999975E-06"},
      {R(0.09999f), "   9.99900028E-02"},
      {R(-3.4e38f), "  -3.39999995E+38"},
  });
  // DOUBLE PRECISION: seventeen digits; F form in 20 columns and 5 blanks, else E+ddd.
  auto D = [](double v) {
    std::string t;
    put_list_double(t, v);
    return t;
  };
  check({
      {D(1.0), "   1.0000000000000000     "},
      {D(0.1), "  0.10000000000000001     "},
      {D(-1e-5), "  -1.0000000000000001E-005"},
      {D(1e300), "   1.0000000000000001E+300"},
      {D(1e16), "   10000000000000000.     "},
      {D(1e17), "   1.0000000000000000E+017"},
  });
}

// Our E and G fields against the digits printf gives for the same value, over many values:
// the mantissa digits of Ew.d are those of "%.(d-1)E" and the exponent is one more.
TEST(EditE, DigitsAgreeWithPrintfOverManyValues) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-30, 30);
  char buf[64];
  for (int i = 0; i < 20000; ++i) {
    const double v = mant(gen) * std::pow(10.0, ex(gen));
    const float f = static_cast<float>(v);
    std::snprintf(buf, sizeof buf, "%.4E", static_cast<double>(f));
    // buf: [-]d.ddddE[+-]xx -> expected [-]0.ddddd E exp+1 in E12.5
    std::string digits;
    const char* p = buf;
    const bool neg = *p == '-';
    if (neg) ++p;
    for (; *p != 'E'; ++p)
      if (*p != '.') digits.push_back(*p);
    const int x = std::atoi(p + 1) + 1;
    char want[32];
    std::snprintf(want, sizeof want, "%s0.%sE%c%02d", neg ? "-" : " ", digits.c_str(), x < 0 ? '-' : '+',
                  x < 0 ? -x : x);
    ASSERT_EQ(E(f, 12, 5), want) << v;
  }
}

// Fw.d against "%.df" over values of every size the fields meet: small ones with few decimals
// (floats, as the print files hold them), exact binary ties at each d, the edges of 10**9 and
// of 2**-100, and values past them.
TEST(EditF, DigitsAgreeWithPrintfOverManyValues) {
  std::mt19937_64 gen(2024);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-35, 12);
  std::uniform_int_distribution<int> decimals(0, 11);
  std::vector<double> values;
  for (int i = 0; i < 40000; ++i) {
    const double v = mant(gen) * std::pow(10.0, ex(gen));
    values.push_back(v);
    values.push_back(static_cast<float>(v));
  }
  for (double t : {0.5, 1.5, 2.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 1.0 / 1024, 3.0 / 2048,
                   5.0 / 65536, 1e9, std::nextafter(1e9, 0.0), 999999999.5, 1e-30,
                   std::ldexp(1.0, -100), std::ldexp(1.0, -99), std::ldexp(1.0, -101),
                   std::numeric_limits<double>::denorm_min(), 0.0, -0.0, double{123456.789f}})
    for (double sign : {1.0, -1.0}) values.push_back(sign * t);
  char want[96];
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int d = i < 80000 ? decimals(gen) : static_cast<int>(i % 12);
    const double v = values[i];
    std::snprintf(want, sizeof want, "%*.*f", 40, d, v);
    std::string w = want;
    if (d == 0) w = w.substr(1) + ".";
    ASSERT_EQ(F(v, 40, d), w) << v << " F40." << d;
  }
}

// Fw.d and Iw.m in every width from 0 up, appended after what a record holds already, against
// printf's digits laid out by the field rules: right-aligned, asterisks when too wide, and for F
// the optional zero before the point dropped when the field is one column short (always in F0.d).
TEST(EditFI, NarrowFieldsAfterOtherTextAgreeWithPrintf) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-4, 6);
  const auto field = [](std::string digits, int w) {
    if (w <= 0) return digits;
    if (static_cast<int>(digits.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - digits.size(), ' ') + digits;
  };
  char buf[96];
  for (int i = 0; i < 3000; ++i) {
    const double v = static_cast<float>(mant(gen) * std::pow(10.0, ex(gen)));
    const int d = i % 10;
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    std::string digits = buf;
    if (d == 0) digits += ".";
    for (int w = 0; w <= 14; ++w) {
      std::string want = digits;
      const std::size_t zero = want[0] == '-' ? 1 : 0;
      const bool short_by_one = w == 0 || (static_cast<int>(want.size()) == w + 1);
      if (d > 0 && want.compare(zero, 2, "0.") == 0 && short_by_one) want.erase(zero, 1);
      std::string got = "ab";
      put_F(got, v, w, d);
      ASSERT_EQ(got, "ab" + field(want, w)) << v << " F" << w << "." << d;
    }
  }
  std::uniform_int_distribution<int64_t> any(std::numeric_limits<int64_t>::min(),
                                             std::numeric_limits<int64_t>::max());
  std::uniform_int_distribution<int> digits_of(0, 19);
  for (int i = 0; i < 3000; ++i) {
    // Small values first, then values of every length.
    const int64_t v = i < 20 ? (i % 2 ? -1 : 1) * (i / 2)
                             : any(gen) / static_cast<int64_t>(std::pow(10.0, digits_of(gen) % 19));
    for (int m = 0; m <= 21; m += 3)
      for (int w = 0; w <= 23; w += (w < 12 ? 1 : 5)) {
        if (m == 0)
          std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        else
          std::snprintf(buf, sizeof buf, "%.*lld", m, static_cast<long long>(v));
        std::string got = "ab";
        put_I(got, v, w, m);
        ASSERT_EQ(got, "ab" + field(buf, w)) << v << " I" << w << "." << m;
      }
  }
}

}  // namespace
}  // namespace vork::fio
