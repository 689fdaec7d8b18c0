// The code's own checks: on, a failed one stops with the routine, the condition, its place and
// each value by name; off (Release, RelWithDebInfo), neither the condition nor a value is
// evaluated.
#include "core/checks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace vork {
namespace {

TEST(Checks, TheConditionIsEvaluatedOnlyWhereTheChecksAreOn) {
  int32_t evaluated = 0;
  VORK_CHECK(++evaluated > 0, "checks_test", "evaluated", evaluated);
  EXPECT_EQ(evaluated, VORK_CHECKS_ON ? 1 : 0);
  // A value is evaluated only for the failure line, and never where the checks are off; a name
  // given only as a value is named there all the same (no unused-variable warning).
  int32_t values = 0;
  const int32_t only_a_value = 3;
  VORK_CHECK(true, "checks_test", "values", ++values, "only_a_value", only_a_value);
  EXPECT_EQ(values, 0);
#ifdef NDEBUG
#if !(defined(VORK_CHECKS) && VORK_CHECKS)
  EXPECT_EQ(VORK_CHECKS_ON, 0) << "a release build without VORK_CHECKS compiles the checks out";
#endif
#endif
#if defined(VORK_CHECKS) && VORK_CHECKS
  EXPECT_EQ(VORK_CHECKS_ON, 1) << "the sanitizer build checks";
#endif
}

TEST(Checks, AFailedCheckNamesTheRoutineTheConditionAndTheValues) {
  if (!VORK_CHECKS_ON) GTEST_SKIP() << "this build compiles the code's own checks out";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int32_t e = 7, n = 7;
  const double h = 0.25;
  const size_t words = 12;
  EXPECT_DEATH(VORK_CHECK(e < n && h < 1.0, "Line::tension", "element", e, "elements", n, "h",
                          h, "words", words, "flag", true),
               "VORK_CHECK failed in Line::tension: e < n && h < 1.0 \\(.*checks_test.cpp:[0-9]+\\)"
               "\n  element = 7  elements = 7  h = 0.25  words = 12  flag = true");
  VORK_CHECK(e <= n, "Line::tension", "element", e);  // holds: nothing happens
}

}  // namespace
}  // namespace vork
