// Presentation of the static characteristics of positioning elements: for every body with
// positioning elements the user picks elements one after another, sees each element's
// characteristic in the shared curve plot and may have it printed as a table on the print file
// and the terminal.
//
// Curves per element: the force over the distance for force-elongation elements (type 1),
// fenders (2) and bumpers (7); for elements with a line-characteristic table (types 3 to 6) the
// total, horizontal and vertical force at the fairlead over the horizontal distance from the
// anchor, one curve per level, and (printed only) the line angle at the fairlead [deg]. The
// fairlead height of a level is the anchor height plus the level's vertical distance.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fio/text.h"

namespace vork {

// What the curve plot needs besides the curves: its devices, plot file, identification texts
// and the open-states of screen and plot file, which the caller keeps across calls.
struct CurvePlotDevices {
  int32_t screen = 0;
  int32_t plotter = 0;
  FCStr plot_file;
  int32_t plot_unit = 0;
  FCStr ident[4];
  int32_t* screen_state = nullptr;
  int32_t* plot_state = nullptr;
  int32_t msg_unit = 6;
};

// nbdy bodies with their key records (nikbdy words each) in ikbdy; word int_list + k - 1 of a
// body's record holds the start of element k's integer record in kelm, word
// int_list + real_offset + k - 1 that of its real record in relm (real_offset 0: nothing is
// done). iwa/rwa: the work space, in which the curve arrays 111 to 115 are defined per element.
void CHAPLT(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, int32_t int_list,
            int32_t real_offset, const int32_t* kelm, const float* relm, int32_t* iwa, float* rwa,
            const CurvePlotDevices& plot, int32_t& ifile, int32_t& iresu, int32_t* pair,
            int32_t iterm, int32_t lpu, int32_t& ierr);

// The element's curves: ncurves curves of `m` values (m = NPTH), the last `points` table points
// of each (points < NPTH leaves out the first ones). type: the element type; rrec: its real
// record. records: 3 integers per curve, the first the points to draw; x, y: m values per
// curve; x_titles (75 characters) and legends (70 characters): one per curve.
void CHAPLT_CURVES(int32_t npth, int32_t points, int32_t nptv, int32_t type, int32_t ncurves,
                   const float* rrec, int32_t m, int32_t* records, float* x, float* y,
                   const FStr* x_titles, const FStr* legends);

// The element's table, first on the print unit, then on the terminal, where it pauses every
// screenful. ncol 1: distance and force (types 1, 2 and 7); more: distance, total, horizontal
// and vertical force and angle per level (types 3 to 6). The values come from the element
// record (the plot may have rescaled its curve arrays).
void CHAPLT_PRINT(int32_t npth, int32_t nptv, int32_t ncol, int32_t number, FCStr body_name,
                  FCStr type_text, int32_t type, const float* rrec, int32_t& ifile,
                  int32_t& iresu, int32_t* pair, int32_t iterm, int32_t lpu, int32_t& ierr);

// The question `question_start` + body name + " ?" (default no) about body ib, whose name
// (namespace 1) is returned in `name`. Returns the answer, 1 yes; on a failing name lookup or
// question IERR -1 with the trace of `routine` at `label`, and 0.
int32_t ask_about_body(int32_t ib, std::string_view question_start, FStr name, FCStr routine,
                       int32_t label, int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t lpu,
                       int32_t& ierr);

// The 16-character type text of an element type (blank for an unknown type).
FCStr element_type_text(int32_t type);

}  // namespace vork
