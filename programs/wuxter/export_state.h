// The run state of the export program that its driver owns and hands to the routines it calls:
// the work space and its array table, the time series file's key record, the run's start-up
// results and the dialogue's switch pair.
#pragma once

#include <array>
#include <cstdint>

#include "frame/program_frame.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "programs/zobane/series/channel_catalogue.h"
#include "programs/zobane/series/series_fetch.h"

namespace vork {

inline constexpr int32_t kExportArraySlots = 1000;
// The export program's fixed work space [words].
inline constexpr int32_t kExportWorkSpaceWords = 4000000;

struct ExportRun {
  int32_t* iwa = nullptr;
  float* rwa = nullptr;
  int32_t nwords = 0;
  // Start index (1-based) of data-base array n in slot n (ipdms[n - 1]); 0 when not present.
  std::array<int32_t, kExportArraySlots> ipdms{};
  // The time series file's key record; its directory MFP is array 659.
  int32_t key[kTsfKeyLength] = {};
  ProgramRun* run = nullptr;
  int32_t pair[2] = {0, 0};

  // The numbered arrays through ipdms (rwa is a view of iwa); null for an array not loaded.
  WorkspaceArrays arrays() const { return {iwa, ipdms.data()}; }
  const int32_t* ints(int32_t n) const { return arrays().ints_or_null(n); }
  const float* reals(int32_t n) const { return arrays().reals_or_null(n); }
  int32_t lpu() const { return run->lpu; }
  int32_t term() const { return run->term_out; }
  TestPrintSelection test_print() { return {run->nrpri, run->name_views(), run->levels}; }
  // What the channel catalogue reads of the loaded results.
  ChannelContext channel_context() const;
};

}  // namespace vork
