// Plot pages of exported series through the graphics kit: PLOSER draws one page of up to three
// panels (the series cut into thirds) with two title lines and the run identification at its
// foot, PLOCUR one panel, PSFILE names the PostScript file of each page of device 90
// (plot_001.ps, ..., plot_1000.ps, plot_10000.ps) and PLOTXT writes one text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"

namespace vork {

// The plotting state that lives for the whole run.
struct ExportPlotState {
  int32_t device = -1;      // -1 until the first plot
  int32_t page_counter = 1;  // of the PostScript page files
  bool screen_open = false;
};

// One panel: samples first .. first + count - 1 (1-based) of `values`, with its Y range.
struct SeriesPanel {
  const float* values = nullptr;  // the panel's first value
  int32_t first = 1;              // its first sample number
  int32_t count = 0;
  float min = 0, max = 0;
  std::string y_label;            // the name of its Y axis: the channel's name
};

// The name of PostScript page `counter`: "plot_" and the counter in three digits with leading
// zeros below 1000, four below 10000, five from there, and ".ps".
std::string postscript_page_name(int32_t counter);

// Device 90: directs the next page to its file, shows " Plot written to postscript-file " and
// the name on the terminal, and advances the counter.
void PSFILE(ExportPlotState& st, int32_t term);
// Writes `text` at the pen position as 67 characters: cut or padded to 65, then "*.".
void PLOTXT(FCStr text, int32_t n);
// One panel in the figure box the caller set: axes (the Y axis named by the panel's label), the
// curve in pieces of at most 10,000 points and the zero line when the Y axis spans 0. x_unit 0: times (sample - 1) dt + t0; 1: samples.
void PLOCUR(const SeriesPanel& p, int32_t x_unit, float dt, float t0, FCStr x_label,
            float y_low, float y_high, float y_step);
// One page of np panels (1 to 3) with the two title lines and the identification at its foot.
// false when the page did not reach its file whole: the cut file is removed and the system's
// reason shown on the terminal.
bool PLOSER(ExportPlotState& st, const SeriesPanel* panels, int32_t np, FCStr title1,
            FCStr title2, FCStr ident, FCStr x_label, int32_t x_unit, float dt, float t0,
            int32_t term);
// The X tick step for a panel of p samples.
int32_t x_tick_step(int32_t p);

}  // namespace vork
