#include "programs/zobane/series/plot_file.h"

#include <algorithm>

#include "frame/core/install.h"
#include "frame/core/trace.h"
#include "frame/time_series_file.h"
#include "platform/fio/put.h"
#include "platform/fio/text.h"

namespace vork {

namespace {
constexpr int32_t kPlotUnitParam = 25;
constexpr int32_t kBlankWord = 0x20202020;
}  // namespace

PlotFileState& plot_file_state() {
  static PlotFileState state;
  return state;
}

void PIRSET() {
  PlotFileState& s = plot_file_state();
  s.initialised = false;
  s.plot_started = false;
}

void PUTIAR(int32_t* key, int32_t* mfp, const int32_t* source, int32_t i, int32_t words,
            int32_t lpu, int32_t& ierr) {
  PUTRAR(key, mfp, source, i, std::max(words, 0), 1, lpu, ierr);
}

void GETIAR(int32_t unit, const int32_t* key, const int32_t* mfp, int32_t* dest, int64_t capacity,
            int32_t i, int32_t lpu, int32_t& ierr) {
  GETRAR(unit, key, mfp, dest, capacity, i, 1, lpu, ierr);
}

void PIINPF(int32_t& mode, int32_t lpu, int32_t& ierr) {
  PlotFileState& s = plot_file_state();
  const int32_t unit = GET_INSTALL_PARAM(kPlotUnitParam);
  const auto failed = [&](int32_t label) {
    if (ierr == 0) ierr = -1;
    LIB_TRACE_ERROR_RETURN("PIINPF", label, lpu, ierr);
  };
  ierr = 0;
  if (mode == 2) {
    // Appending: the stored plots are kept and new ones follow them. A file that is not a plot
    // file of this unit is left untouched.
    GETKAR(unit, s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp, 0, kTsfKeyOnly, ierr);
    if (ierr != 0 || s.key[1] != kPlotFileArrays || s.key[8] != kPlotFileMaxPlots) {
      fio::put(lpu, " *** ERROR *** The specified file is probably not a plot file");
      ierr = -1;
      return failed(211);
    }
    GETKAR(unit, s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp, 2 * kPlotFileArrays,
           kTsfPointerTable, ierr);
    if (ierr != 0) return failed(210);
    GETIAR(unit, s.key, s.mfp, s.directory, kPlotFileMaxPlots, 1, lpu, ierr);
    if (ierr != 0) return failed(220);
    GETIAR(unit, s.key, s.mfp, s.idents, kPlotFileMaxPlots * kPlotIdentWords, 2, lpu, ierr);
    if (ierr != 0) return failed(230);
    s.initialised = true;
    return;
  }
  std::fill(std::begin(s.key), std::end(s.key), 0);
  std::fill(std::begin(s.mfp), std::end(s.mfp), 0);
  std::fill(std::begin(s.directory), std::end(s.directory), 0);
  std::fill(std::begin(s.idents), std::end(s.idents), kBlankWord);
  s.key[1] = kPlotFileArrays;
  s.key[8] = kPlotFileMaxPlots;
  s.key[9] = unit;
  PUTKAR(unit, s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp, kTsfPointerTable, ierr);
  if (ierr != 0) return failed(100);
  PUTIAR(s.key, s.mfp, s.directory, 1, kPlotFileMaxPlots, lpu, ierr);
  if (ierr != 0) return failed(110);
  PUTIAR(s.key, s.mfp, s.idents, 2, kPlotFileMaxPlots * kPlotIdentWords, lpu, ierr);
  if (ierr != 0) return failed(120);
  s.key[0] = 2;
  mode = 3;
  PUTKAR(unit, s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp, kTsfPointerTable, ierr);
  if (ierr != 0) return failed(120);
  s.initialised = true;
}

}  // namespace vork
