// The code's own preconditions and array bounds, checked in debug builds: VORK_CHECK(condition,
// routine, name, value, ...) stops the program when the condition fails, with a line on stderr
// that names the routine, the condition, the source line and each value given with its name:
//
//   VORK_CHECK(h <= substep_, "DynamicLine::substep", "h", h, "stable_substep", substep_);
//   -> VORK_CHECK failed in DynamicLine::substep: h <= substep_ (lines/dynamic_line.cpp:412)
//      h = 0.25  stable_substep = 0.0125
//
// Input errors are not this: a file's bad value is reported to the user with its file and line
// and the program goes on or stops in order. A failed check is a fault of the code, so it aborts
// (a test sees it as a death). The checks are on where NDEBUG is not defined (Debug) and in the
// sanitizer build (VORK_CHECKS, set by VORK_SANITIZE in CMakeLists.txt), and compiled out of
// Release and RelWithDebInfo: there neither the condition nor the values are evaluated, so a
// check may cost what it likes but must change nothing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#if !defined(NDEBUG) || (defined(VORK_CHECKS) && VORK_CHECKS)
#define VORK_CHECKS_ON 1
#else
#define VORK_CHECKS_ON 0
#endif

namespace vork::checks {

inline void put_value(const char* name, long long v) { std::fprintf(stderr, "  %s = %lld", name, v); }
inline void put_value(const char* name, unsigned long long v) {
  std::fprintf(stderr, "  %s = %llu", name, v);
}
inline void put_value(const char* name, double v) { std::fprintf(stderr, "  %s = %.9g", name, v); }
inline void put_value(const char* name, const char* v) { std::fprintf(stderr, "  %s = %s", name, v); }

template <class T>
void put_any(const char* name, const T& v) {
  if constexpr (std::is_floating_point_v<T>)
    put_value(name, static_cast<double>(v));
  else if constexpr (std::is_same_v<T, bool>)
    put_value(name, v ? "true" : "false");
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    put_value(name, static_cast<long long>(v));
  else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    put_value(name, static_cast<unsigned long long>(v));
  else
    put_value(name, static_cast<const char*>(v));
}

// Names the values of a check compiled out, in an operand that is never evaluated.
template <class... Values>
constexpr int name_values(const Values&...) {
  return 0;
}

inline void put_pairs() {}
template <class T, class... Rest>
void put_pairs(const char* name, const T& value, const Rest&... rest) {
  put_any(name, value);
  put_pairs(rest...);
}

// Writes the failure line and aborts; `pairs` are (name, value) alternately.
template <class... Pairs>
[[noreturn]] void fail(const char* routine, const char* condition, const char* file, int line,
                       const Pairs&... pairs) {
  static_assert(sizeof...(Pairs) % 2 == 0, "VORK_CHECK takes its values as name, value pairs");
  std::fprintf(stderr, "VORK_CHECK failed in %s: %s (%s:%d)\n", routine, condition, file, line);
  put_pairs(pairs...);
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  std::abort();
}

}  // namespace vork::checks

#if VORK_CHECKS_ON
#define VORK_CHECK(condition, routine, ...)                                                   \
  ((condition) ? static_cast<void>(0)                                                        \
               : ::vork::checks::fail(routine, #condition, __FILE__, __LINE__ __VA_OPT__(, ) \
                                          __VA_ARGS__))
#else
// The condition and the values are named but not evaluated: a name used only in checks is no
// unused variable.
#define VORK_CHECK(condition, routine, ...)   \
  static_cast<void>(sizeof(!(condition)) + \
                    sizeof(::vork::checks::name_values(__VA_ARGS__)))
#endif
