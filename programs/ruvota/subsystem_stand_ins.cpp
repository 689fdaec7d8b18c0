#include "programs/ruvota/subsystem_stand_ins.h"

#include <string>

#include "frame/core/trace.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

void not_available(const char* routine, const char* what, int32_t lpu, int32_t& ierr) {
  fio::put(lpu, std::string(" *** ERROR, NOT YET AVAILABLE : ") + what);
  traced_error_exit(true, FCStr(std::string_view(routine)), 100, lpu, ierr);
}

}  // namespace

void INIWAV(int32_t*, float*, float*, int32_t*, int32_t*, float*, int32_t*, float*, float*,
            float*, float*, int32_t*, float*, int32_t lpu, int32_t& ierr) {
  not_available("INIWAV", "WAVE COMPONENT LIST OF THE VISUALIZATION WAVE METHOD (INIWAV)", lpu,
                ierr);
}

void ADM_TIMINT(int32_t*, int32_t, int32_t*, int32_t&, int32_t&, int32_t, int32_t, int32_t lpu,
                int32_t& warning, int32_t& ierr) {
  warning = 0;
  not_available("ADM_TIMINT", "TIME DOMAIN SIMULATION (ADM_TIMINT)", lpu, ierr);
}

}  // namespace vork
