// Line characteristics of a positioning line modelled with cable finite elements (element type
// 6): the line is turned into a chain of cable elements from the anchor (node 1) to the
// fairlead (last node) in its own vertical plane, with springs and node bodies for its buoys
// and clump weights and an optional sea-floor plane; the table is then filled by one static
// solution of the chain per table point. On the first level the fairlead is pulled
// horizontally by a prescribed force, from the minimum horizontal tension up to the force that
// gives TMAX, and the distances reached become the table's distance axis; on every further
// level the fairlead is placed at those distances.
//
// Records: the catenary line record of the element (frame/system_records.h), the layout shared
// with the catenary lines. Lengths [L], forces [F], angles [rad] below the horizontal at the
// fairlead. The anchor lies at (0, 0, ZGLB) of the line's plane.
#pragma once

#include <cstdint>

namespace vork {

// Fills the table (and, with the profile switch 1, the element's part of the line-profile
// storage) of the line (kelm, relm) for the body position `body` (x, y, z, roll, pitch, yaw) and
// water density `rho`. Progress lines go to `iterm` unless `quiet` is non-zero. ierr = 0, or -1
// with the trace "CHARL2" after the input, convergence or minimum-tension messages.
void CHARL2(int32_t* kelm, float* relm, float* profile, const float* body, float rho,
            int32_t iterm, int32_t quiet, int32_t lpu, int32_t& ierr);

}  // namespace vork
