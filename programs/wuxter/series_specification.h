// The choice of the series to process, line by line: method 1 by series numbers (a
// range "3 : 12", a list "2 5 27 13" or "ALL"), method 2 by body, response kind and channel
// (RIDSER). Each accepted line gives the list of series numbers that the driver processes at
// once; a series is taken at most once per choice of series.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fio/text.h"
#include "programs/wuxter/export_state.h"
#include "programs/wuxter/series_directory.h"

namespace vork {

// Asks and decodes one method-2 line into `list` (directory order); all = a one-item "ALL".
// count 0 ends the choice of series. The plotting-limit copy becomes -1 for a positive channel.
// Returns the library's status (negative: the question failed).
int32_t RIDSER(ExportRun& ex, FStr answer, const SeriesDirectory& dir, float& limit_copy,
               std::vector<int32_t>& list, bool& all);

class SeriesSpecification {
 public:
  SeriesSpecification(ExportRun& ex, const SeriesDirectory& dir) : ex_(ex), dir_(dir) {}

  // Starts a choice of series: the heading of the method; every series is unflagged.
  void start(int32_t method);
  // The next line's new series into `list` and the plotting-limit copy (from `limit`); false
  // when the choice of series has ended. status < 0 when a question failed.
  bool next(float limit, float& limit_copy, std::vector<int32_t>& list, int32_t& status);
  // Whether the choice of series ends after the line just processed (an "ALL" line with no other
  // selecting line before it).
  bool ends_after_line() const { return ends_after_; }
  // The already-specified flags are cleared whenever the main menu is shown.
  void clear_flags() { flags_.assign(static_cast<std::size_t>(dir_.size()), false); }

 private:
  bool method1(float& limit_copy, std::vector<int32_t>& list, int32_t& status);
  bool method2(float& limit_copy, std::vector<int32_t>& list, int32_t& status);
  // Adds series s unless already specified (then the two lines of the message).
  void take(int32_t s, std::vector<int32_t>& list);

  ExportRun& ex_;
  const SeriesDirectory& dir_;
  int32_t method_ = 2;
  std::vector<bool> flags_;
  // The answer starts as "ALL" and is blanked after every line.
  FText<70> answer_{"ALL"};
  int32_t first_number_ = 0;
  bool ends_after_ = false;
};

}  // namespace vork
