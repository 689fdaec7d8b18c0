// The list-directed reading of the aerodynamic data file, shared by the library scan and the
// library read: every read starts on a new line and may run on over several lines; whatever
// follows the last value it needs on its last line is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fio/text.h"

namespace vork {

class FoilFile {
 public:
  enum Result { kRead, kEnd, kError };

  explicit FoilFile(int32_t unit) : unit_(unit) {}
  int32_t open(FCStr name);
  void close();
  // Rewinds and passes over lines until one whose first value equals `name` (trailing blanks
  // ignored on both sides, case respected).
  Result find(std::string_view name);
  // The next n values as reals, or as integers where `integer` says so.
  Result reals(double* out, int32_t n);
  Result integer(int32_t& out);
  // The option list: the flag and X1..X5.
  Result options(int32_t& flag, double* x);
  // The count line through the line reader: the table count and the profile points.
  Result counts(int32_t& tables, int32_t& points);

 private:
  Result next_item(std::string& item);
  int32_t unit_;
  std::string record_;
  std::vector<std::string> pending_;
  std::size_t next_ = 0;
};

}  // namespace vork
