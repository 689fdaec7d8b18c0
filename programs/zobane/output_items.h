// The menu items of the output program, each called with the run state; a negative IERR on
// return means the item failed.
#pragma once

#include <cstdint>

#include "programs/zobane/output_state.h"
#include "programs/zobane/series/channel_catalogue.h"

namespace vork {

// Item 1: defines the result files and loads the results (result_files.cpp).
void INIOUT(OutputRun& out, int32_t& ierr);
// Item 2: lists the stored data of the time series file.
void list_stored_data(OutputRun& out, int32_t& ierr);
// Item 3: the analysis of one time series (analysis.cpp).
void ANALYS(OutputRun& out, int32_t& ierr);
// Item 4: snapshots of the bodies (snapshot.h).
void SNAPSH(OutputRun& out, int32_t& ierr);
// What the channel catalogue reads of the loaded results.
ChannelContext channel_context(const OutputRun& out);

}  // namespace vork
