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

void SETUP_HLA_FEDERATE(int32_t*, const int32_t*, int32_t, int32_t lpu, int32_t& ierr) {
  refuse("SETUP_HLA_FEDERATE", "THE HLA FEDERATE OF THE TIME DOMAIN (SETUP_HLA_FEDERATE)", lpu,
         ierr);
}

void VISUALIZATION_FEDERATE(int32_t*, const int32_t*, int32_t lpu, int32_t& ierr) {
  refuse("VISUALIZATION_FEDERATE", "THE VISUALISATION FEDERATE (VISUALIZATION_FEDERATE)", lpu,
         ierr);
}

void VORK_HLA_UPDATES(int32_t, double, int32_t* iw, const int32_t* ipdms, int32_t, int32_t mode,
                      int32_t lpu, int32_t& ierr) {
  const WorkspaceArrays a{iw, ipdms};
  const bool hla = a.key()[kHlaFlag] == 1;
  const bool vis = a.ints(kCalcIntArray)[kWriteVisualisation - 1] == 1;
  if ((mode == 1 && hla) || (mode == 2 && (hla || vis)))
    refuse("VORK_HLA_UPDATES", "THE FEDERATE UPDATES OF A TIME STEP (VORK_HLA_UPDATES)", lpu, ierr);
}

}  // namespace vork
