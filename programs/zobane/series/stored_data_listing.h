// The listing of the stored time series: a summary table with one row per body and response
// kind that has stored channels, then, on request, the channels of one body and kind with their
// codes, explanations and units.
#pragma once

#include <cstdint>

#include "programs/zobane/series/channel_catalogue.h"
#include "programs/zobane/series/series_fetch.h"

namespace vork {

// slots: response slots per body R (the storage table has 2 R words per body); nb bodies, entry
// nb + 1 the global origin. storage: array 655; codes: array 656. Only reads. IERR -1 with the
// trace "LISTOR" when a pause, a question or the first code of the chosen channels fails.
void LISTOR(int32_t slots, int32_t nb, const int32_t* storage, const int32_t* codes,
            const ChannelContext& ctx, int32_t& ifile, int32_t& iresu, int32_t* pair,
            int32_t term, const TestPrintSelection& tp, int32_t lpu, int32_t& ierr);

}  // namespace vork
