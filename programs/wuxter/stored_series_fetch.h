// The fetch of one stored series for export: ANALYS2 brings all stored time steps of a channel
// (body, response kind, channel ordinal) into TSER, with the angular channels in degrees. It is
// the non-interactive counterpart of the output program's analysis: the whole stored range,
// every step, no filtering or derivation, the point at the body origin.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"
#include "programs/wuxter/export_state.h"

namespace vork {

// What RIDCHA2 finds of a channel.
struct StoredChannel {
  int32_t body = 0, iresp = 0, ichan = 0;
  int32_t code = 0;         // the stored channel code (array 656)
  int32_t array = 0;        // its array number in block 1 of the time series file
  int32_t nchan = 1;        // channels to fetch
  int32_t derivative = 0;   // derivative order of its unit: 2 kind 30, 1 kind 32, else 0
};

// Locates the channel in the stored-channel tables. A body without stored channels, a kind not
// stored for the body or a channel ordinal beyond those stored: IERR -1 with a message.
void RIDCHA2(int32_t body, int32_t iresp, int32_t ichan, const ExportRun& ex, StoredChannel& ch,
             int32_t& ierr);

// The analysis work arrays (AnalysisWorkArray) of one fetch up to kSpectrumDensityArray, 909 and
// 910 of one element each. IERR -1 with the trace "TSALO2" and the failing array.
void TSALO2(int32_t* mcm, int32_t* ipdms, int32_t steps_per_block, int32_t nchan, int32_t ncl,
            int32_t nval, const TestPrintSelection& tp, int32_t lpu, int32_t& ierr);

// Converts the n fetched values of the channel in place (angles to degrees, frequencies of the
// DP estimators to cycles) and gives its text (40), unit (12), body name (8) and a
// 50-character description.
void PPTSCA2(const StoredChannel& ch, const ExportRun& ex, float* values, int32_t n, FStr text,
             FStr unit, FStr body_name, FStr description, int32_t& ierr);

// The stored steps of the channel into tser (at most capacity values) and the storage time step
// dt. A channel with nothing in the stored range gives zeros and status 0. IERR -1 with the
// trace "ANALYS2" and its label.
void ANALYS2(ExportRun& ex, float* tser, int32_t capacity, int32_t body, int32_t iresp,
             int32_t ichan, int32_t mode, float& dt, int32_t& ierr);

// The range of stored steps the export covers: first step and count N.
void stored_step_range(const ExportRun& ex, int32_t& first, int32_t& count);

}  // namespace vork
