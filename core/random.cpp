// Random numbers and the gamma function.
//
// The congruential step s' = (1366 s + 150889) mod 714025 and the seeding
// s = (150889 - seed) mod 714025 are done in 64-bit arithmetic with the non-negative remainder,
// so that any int32 seed (also one above 150889 at the first draw, up to 2147483647, and the
// negated copy of -2147483648) keeps the table and the draws in 0 .. 714024.
#include "core/random.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "core/install.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork {
namespace {

constexpr int64_t kModulus = 714025;
constexpr int64_t kMultiplier = 1366;
constexpr int64_t kIncrement = 150889;

struct RandomState {
  bool initialised = false;
  int32_t table[97] = {};
  int32_t last = 0;  // selects the table entry of the next draw
};

int64_t nonneg_mod(int64_t v) {
  const int64_t r = v % kModulus;
  return r < 0 ? r + kModulus : r;
}

int64_t step(int64_t s) { return nonneg_mod(kMultiplier * nonneg_mod(s) + kIncrement); }

float draw(int64_t& seed) {
  RandomState& st = rt().state<RandomState>();
  if (!st.initialised || seed < 0) {
    st.initialised = true;
    seed = nonneg_mod(kIncrement - seed);
    for (int32_t& e : st.table) {
      seed = step(seed);
      e = static_cast<int32_t>(seed);
    }
    seed = step(seed);
    st.last = static_cast<int32_t>(seed);
  }
  const int64_t j = (97 * static_cast<int64_t>(st.last)) / kModulus;  // 0-based entry
  st.last = st.table[j];
  const float result = static_cast<float>(st.last) * 1.4005112e-6f;
  seed = step(seed);
  st.table[j] = static_cast<int32_t>(seed);
  return result;
}

float gamma_poly(float y) {
  return 1.0f +
         y * (-0.57719165f +
              y * (0.9882059f +
                   y * (-0.89705694f +
                        y * (0.9182069f +
                             y * (-0.7567041f +
                                  y * (0.4821994f + y * (-0.19352782f + 0.03586834f * y)))))));
}

[[noreturn]] void gamma_undefined(float x) {
  fio::blank(GET_INSTALL_PARAM(kTerminalOutParam), 3);
  fio::Rec r;
  r.X(5).A("*** ATTEMPTED TO TAKE GAMMA FUNCTION OF").G(x, 14, 7).A(" ***");
  fio::put(GET_INSTALL_PARAM(kTerminalOutParam), r);
  process::stop(process::kAbnormalStop);
}

}  // namespace

float RANDOM_SHUFFLED(int32_t& seed) {
  int64_t s = seed;
  const float u = draw(s);
  seed = static_cast<int32_t>(s);
  return u;
}

float RANDOM_UNIFORM(float a, float b, int32_t restart, int32_t& seed) {
  float u;
  if (restart < 1) {
    int64_t copy = -static_cast<int64_t>(seed);
    u = draw(copy);
  } else {
    u = RANDOM_SHUFFLED(seed);
  }
  return a + u * (b - a);
}

float GAMMA_FUNCTION(float x) {
  if (std::isnan(x)) return x;
  // Beyond these bounds the recurrence would not end in float arithmetic (y - 1 == y); the
  // result there overflows single precision, or underflows it for a negative fraction.
  if (x > 40.0f) return std::numeric_limits<float>::infinity();
  if (x < -40.0f) {
    if (x == std::floor(x)) gamma_undefined(x);
    return 0.0f;
  }
  float y = x;
  float c = 1.0f;
  if (x >= 0.0f) {
    while (y - 1.0f >= 0.0f) {
      c *= y;
      y -= 1.0f;
    }
    return c * gamma_poly(y);
  }
  do {
    y += 1.0f;
    if (y == 0.0f) gamma_undefined(x);
    c *= y;
  } while (!(y > 0.0f));
  return gamma_poly(y) / c;
}

}  // namespace vork
