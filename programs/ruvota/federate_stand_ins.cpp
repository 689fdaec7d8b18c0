#include "programs/ruvota/federate_stand_ins.h"

#include <string>

#include "frame/core/trace.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "qob/workspace.h"

namespace vork {

namespace {

void refuse(const char* routine, const char* what, int32_t lpu, int32_t& ierr) {
  fio::put(lpu, std::string(" *** ERROR, NOT YET AVAILABLE : ") + what);
  traced_error_exit(true, FCStr(std::string_view(routine)), 100, lpu, ierr);
}

}  // namespace

void VISUALIZATION_FEDERATE(int32_t*, const int32_t*, int32_t lpu, int32_t& ierr) {
  refuse("VISUALIZATION_FEDERATE", "THE VISUALISATION FEDERATE (VISUALIZATION_FEDERATE)", lpu,
         ierr);
}

}  // namespace vork
