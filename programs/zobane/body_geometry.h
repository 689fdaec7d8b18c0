// The body geometry of the snapshots: 3-D polylines per body, read from the geometry groups
// "BODY GEOM DATA" and "CURV DATA" that a user adds inside a body's group of the system
// description file. Only the output program reads these groups.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"
#include "programs/zobane/series/series_fetch.h"

namespace vork {

// Reads the system description file (kind 3, the default name offered for change) in two passes:
// the first counts curves and points, the second defines arrays 18, 19 and 23 (start indices in
// ipdms, slot n at ipdms[n - 1]) and stores them. Body groups follow the bodies of the results
// (namespace 1) in order; a body group beyond the nb bodies, a misnamed body, geometry outside a
// body, a curve of fewer than two points, a point card that is not three numbers or an end of
// file before "END" fail with IERR -1 and the trace "REGEOM". The file is closed on return.
void REGEOM(int32_t* iwa, float* rwa, int32_t* ipdms, FCStr sysid, FCStr iniid, int32_t nb,
            int32_t& ifile, int32_t& iresu, int32_t ibatch, int32_t term_out,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr);

}  // namespace vork
