// The summary of a system just read, printed at the end of the reading.
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"

namespace vork {

void PRINT_SYSTEM_SUMMARY(const int32_t* /*iwa*/, const float* /*rwa*/, const double* /*dwa*/,
                          const int32_t* /*ipdms*/, const int32_t* /*ikey*/, int32_t print_level,
                          int32_t lpu, int32_t& /*ierr*/) {
  if (print_level > 0) sysfil::write_frame_box(lpu, {"    SYSTEM DESCRIPTION SUMMARY"});
}

}  // namespace vork
