#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fio/list_reader.h"

namespace vork::pelgir {

// The lines of an outside program's text output as 80-character records (blank-filled, longer
// lines cut), with one line of step-back, counted for error messages.
class TextLines {
 public:
  explicit TextLines(int32_t unit) : in_(unit) {}
  // The next line, blank-filled or cut to 80 characters; false at the end of the file.
  bool next(std::string& line);
  // The last line read is read again by the next call.
  void step_back() { back_ = true; }
  void rewind();
  // Number in the file of the last line read.
  int64_t line_number() const { return number_; }

 private:
  fio::ListReader in_;
  std::string last_;
  bool back_ = false;
  int64_t number_ = 0;
};

// The items of a line separated by blanks or commas, at most `most`, each cut to `width`
// characters.
std::vector<std::string_view> line_items(std::string_view text, std::size_t most,
                                         std::size_t width);
// An item as a number in the forms a free-format read takes.
bool item_value(std::string_view item, double& v);

}  // namespace vork::pelgir
