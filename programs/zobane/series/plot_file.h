// The plot file of the output program: a keyed direct-access file (the record layer of the time
// series file) holding every stored plot under a directory of up to 100 plots. Record 1 KEY,
// records 2-16 MFP (902 arrays), record 17 array 1 (the directory), records 18-24 array 2 (the
// 32-character identification texts), the plots from record 25 on.
#pragma once

#include <cstdint>

namespace vork {

inline constexpr int32_t kPlotFileArrays = 902;
inline constexpr int32_t kPlotFileMaxPlots = 100;
inline constexpr int32_t kPlotIdentWords = 8;

// The plot file's state in memory for the whole run.
struct PlotFileState {
  int32_t key[10] = {};
  int32_t mfp[2 * kPlotFileArrays] = {};
  int32_t directory[kPlotFileMaxPlots] = {};
  int32_t idents[kPlotFileMaxPlots * kPlotIdentWords] = {};
  bool initialised = false;
  bool plot_started = false;
};

PlotFileState& plot_file_state();

// Marks the plot file as not initialised and no plot as started.
void PIRSET();

// Initialises the plot file open on its unit (installation parameter 25). Mode 2 appends: KEY
// (of this unit), MFP, the directory and the texts are read; a file that is not a plot file is
// refused with "The specified file is probably not a plot file", nothing written, IERR -1. Any
// other mode writes a new, empty file and sets the mode to 3.
void PIINPF(int32_t& mode, int32_t lpu, int32_t& ierr);

// Integer arrays of the plot file: PUTIAR writes `words` words of `source` as array i (appended
// when words > 0, rewritten in place otherwise); GETIAR reads array i into `dest` of `capacity`
// words.
void PUTIAR(int32_t* key, int32_t* mfp, const int32_t* source, int32_t i, int32_t words,
            int32_t lpu, int32_t& ierr);
void GETIAR(int32_t unit, const int32_t* key, const int32_t* mfp, int32_t* dest, int64_t capacity,
            int32_t i, int32_t lpu, int32_t& ierr);

}  // namespace vork
