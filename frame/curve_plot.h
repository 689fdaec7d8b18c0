// The shared interactive XY-plot: the user selects curves, adjusts position, axes, accessories
// and texts through menus, views the graph on the screen and writes it to the plot file.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// m: points per curve column; n: curves offered; records: 3 per curve (points, first and last
// plotted point); x, y: m x n values, changed in place by scaling, logarithmic axes and (with
// x_selectable bit 0) the chosen X parameter; work1, work2: m reals each; title: edited in place
// (its first 46 characters); x_desc, labels: n texts each; screen and plotter: device numbers;
// plot_file and plot_unit: the hardcopy file; ident1..ident4: the identification texts of the
// page's foot; screen_state and plot_state: bit 0 set while the screen or the plot file is open
// (kept by the caller across calls); msg_unit: unit of the plot dialogue's messages.
void CURVE_PLOT_MENU(int32_t m, int32_t n, int32_t* records, float* x, float* y, float* work1,
                     float* work2, FStr title, const FCStr* x_desc, const FCStr* labels,
                     int32_t x_selectable, int32_t screen, int32_t plotter, FCStr plot_file,
                     int32_t plot_unit, FCStr ident1, FCStr ident2, FCStr ident3, FCStr ident4,
                     int32_t& screen_state, int32_t& plot_state, int32_t msg_unit, int32_t& ierr);

// The parameter selection: the curves to plot (and the X parameter when x_selectable bit 0 is
// set). Returns the legend flag, the selection (count and list of curve numbers, at least n
// places), the X parameter, the X and Y data ranges (lowest, highest), and fills the two axis
// titles (40 characters each).
void SELECT_PLOT_PARAMS(int32_t m, int32_t n, int32_t x_selectable, float* x, const float* y,
                        FCStr heading, int32_t* records, const FCStr* x_desc, const FCStr* labels,
                        FStr x_title, FStr y_title, int32_t& legend, int32_t& nselected,
                        int32_t* selected, int32_t& x_param, float* x_range, float* y_range,
                        int32_t& ierr);

}  // namespace vork
