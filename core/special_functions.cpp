// Machine constants and the gamma function of W. J. Cody (rational approximation on (1, 2),
// recurrence below 12, Stirling's formula with a correction series up to the overflow bound).
#include "core/special_functions.h"

#include <cmath>
#include <limits>

#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/process.h"

namespace vork {
namespace {

constexpr int32_t kStdOut = 6;

// Writes the index after `line` in a field five wide, then `stop_text` as a record of its own, and
// ends the run. Being [[noreturn]], it lets R1MACH and D1MACH index their tables right after the
// range test.
[[noreturn]] void out_of_bounds(const char* line, int32_t i, const char* stop_text) {
  fio::Rec r;
  r.A(line).I(i, 5);
  fio::put(kStdOut, r);
  fio::put(kStdOut, stop_text);
  process::stop(process::kAbnormalStop);
}

}  // namespace

int32_t I1MACH(int32_t i) {
  static constexpr int32_t kValues[16] = {5,  6, 0,  0,    32,  4,   2,    31,
                                          2147483647, 2, 24, -125, 128, 53, -1021, 1024};
  if (i < 1 || i > 16) {
    fio::write_record(kStdOut, "1ERROR    1 IN I1MACH - I OUT OF BOUNDS");
    process::stop(process::kAbnormalStop);
  }
  return kValues[i - 1];
}

float R1MACH(int32_t i) {
  using L = std::numeric_limits<float>;
  if (i < 1 || i > 5) {
    out_of_bounds("R1MACH(I) - I out of bounds, I =", i, " R1MACH(I) - I out of bounds");
  }
  // The two spacings differ by the base: epsilon / 2 is 2^-24 and epsilon is 2^-23 in single
  // precision. GAMMA_FN reads entries 1, 2 and 4, so the order of this table matters to it.
  static const float kValues[5] = {L::min(), L::max(), L::epsilon() / 2.0f, L::epsilon(),
                                   0.30103f};
  return kValues[i - 1];
}

double D1MACH(int32_t i) {
  using L = std::numeric_limits<double>;
  if (i < 1 || i > 5) {
    out_of_bounds("D1MACH(I) - I out of bounds, I =", i, " D1MACH(I) - I out of bounds");
  }
  static const double kValues[5] = {L::min(), L::max(), L::epsilon() / 2.0, L::epsilon(),
                                    0.301029995663981};
  return kValues[i - 1];
}

float GAMMA_FN(float x) {
  // Numerator and denominator of the rational approximation of Gamma(1 + z) - 1 on (0, 1).
  static constexpr float kP[8] = {-1.71618513886549492533811e+0f, 2.47656508055759199108314e+1f,
                                  -3.79804256470945635097577e+2f, 6.29331155312818442661052e+2f,
                                  8.66966202790413211295064e+2f,  -3.14512729688483675254357e+4f,
                                  -3.61444134186911729807069e+4f, 6.64561438202405440627855e+4f};
  static constexpr float kQ[8] = {-3.08402300119738975254353e+1f, 3.15350626979604161529144e+2f,
                                  -1.01515636749021914166146e+3f, -3.10777167157231109440444e+3f,
                                  2.25381184209801510330112e+4f,  4.75584627752788110767815e+3f,
                                  -1.34659959864969306392456e+5f, -1.15132259675553483497211e+5f};
  // Stirling correction series in 1 / y**2.
  static constexpr float kC[7] = {-1.910444077728e-03f,       8.4171387781295e-04f,
                                  -5.952379913043012e-04f,    7.93650793500350248e-04f,
                                  -2.777777777777681622553e-03f, 8.333333333333333331554247e-02f,
                                  5.7083835261e-03f};
  constexpr float kLnSqrtTwoPi = 0.9189385f;
  constexpr float kOverflowBound = 35.04f;
  const float big = R1MACH(2);
  const float eps = R1MACH(4);
  const float tiny = R1MACH(1);

  bool parity = false;
  float fact = 1.0f;
  float y = x;
  float res;
  if (y <= 0.0f) {
    // Reflection for x <= 0: Gamma(x) = fact / Gamma(1 - x), with the sign kept in `parity`. For x
    // = -0.5, res is 0.5, fact is -pi and y becomes 1.5, so the result is -3.14159 / 0.886227 =
    // -3.5449.
    y = -x;
    const float y1 = std::trunc(y);
    res = y - y1;
    if (res == 0.0f) return big;  // a pole
    // sin(pi * res) sees only the fraction of y, so an odd whole part has to flip the sign
    // separately. For x = -1.5, y1 is 1 and the result turns positive, 2.3633.
    if (y1 != std::trunc(y1 * 0.5f) * 2.0f) parity = true;
    fact = -kPi / std::sin(kPi * res);
    y = y + 1.0f;
  }
  // Only a positive x gets here, since reflection leaves y at 1 or more. Near zero Gamma(y) is 1 /
  // y to working precision.
  if (y < eps) {
    if (y < tiny) return big;
    res = 1.0f / y;
  } else if (y < 12.0f) {
    const float y1 = y;
    float z;
    int32_t n = 0;
    if (y < 1.0f) {
      z = y;
      y = y + 1.0f;
    } else {
      // Shifts y into [1, 2) and remembers the number of steps. For y = 5.5, n is 4, y becomes 1.5
      // and z is 0.5; the loop below then multiplies Gamma(1.5) by 1.5, 2.5, 3.5 and 4.5, giving
      // about 52.34.
      n = static_cast<int32_t>(y) - 1;
      y = y - static_cast<float>(n);
      z = y - 1.0f;
    }
    // Horner evaluation of both polynomials in one loop. The numerator carries a factor z
    // throughout, so z = 0 gives exactly Gamma(1) = 1.
    float xnum = 0.0f, xden = 1.0f;
    for (int k = 0; k < 8; ++k) {
      xnum = (xnum + kP[k]) * z;
      xden = xden * z + kQ[k];
    }
    res = xnum / xden + 1.0f;
    // y1 is the argument before the shift. Below 1 the approximation was taken at y1 + 1, so one
    // division by y1 brings it back; in [1, 2) the two are equal and nothing is applied.
    if (y1 < y) {
      res = res / y1;
    } else if (y1 > y) {
      for (int32_t k = 0; k < n; ++k) {
        res = res * y;
        y = y + 1.0f;
      }
    }
  } else {
    if (y > kOverflowBound) return big;
    const float ysq = y * y;
    // Horner in 1 / y**2, starting from the last entry and then running 0 to 5, so kC[5] = 1/12
    // ends as the leading term. The order of the table is part of the formula.
    float sum = kC[6];
    for (int k = 0; k < 6; ++k) sum = sum / ysq + kC[k];
    sum = sum / y - y + kLnSqrtTwoPi;
    sum = sum + (y - 0.5f) * std::log(y);
    res = std::exp(sum);
  }
  if (parity) res = -res;
  // A reflected argument has |fact| of at least pi, so 1 can only mean that no reflection took
  // place.
  if (fact != 1.0f) res = fact / res;
  return res;
}

}  // namespace vork
