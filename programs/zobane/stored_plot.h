// A plot stored in the output program's plot file drawn again: its sets as the curves of the
// curve plot, its title and axis texts as the page's titles, onto the plotting device connected
// to an output file (PNG, SVG, PostScript, or the graphics kit's own plot file by its name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vork {

// One stored plot as read back: its control data, its sets (the points of set j are
// x[first[j] .. first[j] + count[j] - 1] with y alike) and its texts.
struct StoredPlot {
  std::vector<int32_t> ipcom;
  std::vector<float> x, y;
  std::vector<int32_t> first, count;
  std::string ident;                  // the identification text, without its blanks
  std::vector<std::string> strings;   // text strings 1..35 of the layout, without their blanks
};

// Reads plot k of the plot file open on the plot-file unit and initialised for reading (PIRSET,
// then PIINPF with mode 2). false with `error` when the plot cannot be read or its arrays do not
// agree with its control data.
bool read_stored_plot(int32_t k, StoredPlot& plot, int32_t lpu, std::string& error);

// Draws the plot onto the plotting device connected to `output`; false with `error` when the
// file could not be written.
bool draw_stored_plot(const StoredPlot& plot, const std::string& output, std::string& error);

}  // namespace vork
