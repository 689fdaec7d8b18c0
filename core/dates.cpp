/*
 * Builds fixed-width version and date texts and wraps the process clock and environment for
 * callers that keep blank-padded text. Both date routines fill a 17-character buffer through
 * date_text, which places each number with put_int, and hand it over with its length, since it has
 * no terminating zero. They differ in padding and in the source of the numbers: a stored record or
 * the local clock. No state is kept between calls.
 */
#include "core/dates.h"

#include <cstring>
#include <ctime>
#include <string>

#include "platform/process/process.h"

namespace vork {

namespace {

constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Writes v right-aligned in w columns at p, blank padded (or zero padded with `zeros`);
// asterisks when it does not fit.
void put_int(char* p, int w, int32_t v, bool zeros) {
  const bool neg = v < 0;
  // Widened before negation, because the lowest int32_t has no positive counterpart in 32 bits.
  int64_t a = neg ? -static_cast<int64_t>(v) : v;
  char digits[12];
  int nd = 0;
  do {
    digits[nd++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a > 0);
  const int need = nd + (neg ? 1 : 0);
  if (need > w) {
    std::memset(p, '*', static_cast<std::size_t>(w));
    return;
  }
  std::memset(p, zeros ? '0' : ' ', static_cast<std::size_t>(w));
  for (int k = 0; k < nd; ++k) p[w - 1 - k] = digits[k];
  // With -5 in four columns the sign gives "  -5" when blank padded and "-005" when zero padded.
  if (neg) p[zeros ? 0 : w - 1 - nd] = '-';
}

// "DD-MON-YYYY HH:MM" into a 17-character buffer.
void date_text(char* out, int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
               bool zeros) {
  std::memset(out, ' ', 17);
  put_int(out, 2, day, zeros);
  out[2] = '-';
  if (month >= 1 && month <= 12) {
    std::memcpy(out + 3, kMonths[month - 1], 3);
  } else {
    std::memcpy(out + 3, "???", 3);
  }
  out[6] = '-';
  put_int(out + 7, 4, year, false);
  put_int(out + 12, 2, hour, zeros);
  out[14] = ':';
  put_int(out + 15, 2, minute, zeros);
  // A blank-padded minute still gets two digits: " 5" becomes "05".
  if (out[15] == ' ') out[15] = '0';
}

// Two columns, taken without blanks ("4", "10").
void append_number(std::string& s, int32_t v) { s += std::to_string(v); }

}  // namespace

void MODULE_VERSION_TEXT(const int32_t* version, FCStr remark, FStr text, int32_t& ierr) {
  // Eight characters hold the longest plain version, "99.99.99". A shorter text ends the test
  // before version is read.
  bool valid = text.size() >= 8;
  for (int k = 0; k < 3 && valid; ++k) valid = version[k] >= 0 && version[k] <= 99;
  if (!valid) {
    text.assign("--------");
    ierr = -1;
    return;
  }
  std::string s;
  append_number(s, version[0]);
  s += '.';
  append_number(s, version[1]);
  s += '.';
  append_number(s, version[2]);
  std::size_t first = 0;
  std::size_t last = static_cast<std::size_t>(remark.trimmed_len());
  while (first < last && remark[first] == ' ') ++first;
  if (last > first) {
    s += '.';
    s.append(remark.data() + first, last - first);
  }
  text.assign(s);
  ierr = 0;
}

void FORMAT_DATE(int32_t* date, FStr text) {
  // The widened year is stored back, so formatting the record again leaves it alone: 99 becomes
  // 1999 and 7 becomes 2007.
  if (date[0] < 100) date[0] += date[0] >= 50 ? 1900 : 2000;
  char buf[17];
  date_text(buf, date[0], date[1], date[2], date[3], date[4], false);
  text.assign(FCStr(buf, 17));
}

void CURRENT_DATE_TIME(FStr text, int32_t* clock) {
  const std::tm t = process::local_time();
  clock[0] = t.tm_year + 1900;
  clock[1] = t.tm_mon + 1;
  clock[2] = t.tm_mday;
  clock[3] = t.tm_hour;
  clock[4] = t.tm_min;
  clock[5] = t.tm_sec;
  char buf[17];
  date_text(buf, clock[0], clock[1], clock[2], clock[3], clock[4], true);
  text.assign(FCStr(buf, 17));
}

// A call with 0 gives a mark to pass as start later.
float CPU_SECONDS_SINCE(float start) {
  return static_cast<float>(process::cpu_seconds()) - start;
}

void GET_ENV_VALUE(FCStr name, FStr value, int32_t& length) {
  value.fill(' ');
  length = 0;
  const auto v = process::get_env(name.trimmed());
  if (!v) return;
  value.assign(FCStr(*v));
  // Measured after the copy, so a value that was cut counts only the characters kept.
  length = value.trimmed_len();
}

void GETENV_COPY(const char* name, char* buffer, std::size_t size) {
  if (name == nullptr || buffer == nullptr || size == 0) return;
  const auto v = process::get_env(name);
  if (!v) return;
  // One byte is held back for the terminator: ten characters into a buffer of 8 give seven and the
  // zero.
  const std::size_t n = v->size() < size - 1 ? v->size() : size - 1;
  std::memcpy(buffer, v->data(), n);
  buffer[n] = '\0';
}

int32_t CLOCK_TICKS() {
  const auto ms = static_cast<int64_t>(process::cpu_seconds() * 1000.0);
  // Multiplying first keeps the fraction of a second: 1250 ms gives 62 ticks, where dividing first
  // would give 50. The count wraps to negative values beyond the int32_t range.
  return static_cast<int32_t>(static_cast<uint32_t>(ms * 50 / 1000));
}

}  // namespace vork
