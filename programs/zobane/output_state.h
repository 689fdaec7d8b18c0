// The run state of the output program that its driver owns and hands to the menu items: the work
// space and its array table, the dialogue switches, the results read by item 1 and the plotting
// settings.
#pragma once

#include <array>
#include <cstdint>

#include "frame/program_frame.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/text.h"

namespace vork {

inline constexpr int32_t kZobaneArraySlots = 1000;

struct OutputRun {
  // The work space as integer, single-precision and double-precision storage, and its size.
  int32_t* iwa = nullptr;
  float* rwa = nullptr;
  double* dwa = nullptr;
  int32_t nwords = 0;
  // Start index (1-based) of data-base array n in slot n.
  std::array<int32_t, kZobaneArraySlots> ipdms{};
  // The numbered arrays through ipdms (rwa and dwa are views of iwa).
  WorkspaceArrays arrays() const { return {iwa, ipdms.data()}; }
  ProgramRun* run = nullptr;
  int32_t pair[2] = {0, 0};
  // The time series file's key record, read by item 1.
  int32_t key[kTsfKeyLength] = {};
  bool results_defined = false;
  bool time_domain = false;
  // Copied from the results after item 1.
  int32_t bodies = 0, body_record_words = 0, wave_directions = 0, response_slots = 0;
  // Plotting settings.
  int32_t screen_device = 72, plot_device = 90;
  FText<23> plot_file{"vork.plt"};
  FText<23> program_label{"VORK-ZOBANE"};
  FText<23> owner_label{"BRENTALO"};
  FText<23> file_label;
  bool screen_opened = false, plot_written = false;
  bool xy_motion = false;
  int32_t item3_unit = 0;
  // The mode of the plot file: 1 a new file, 2 appended.
  int32_t plot_mode = 1;

  int32_t lpu() const { return run->lpu; }
  int32_t term() const { return run->term_out; }
};

}  // namespace vork
