/*
 * Four unused-argument signatures are avoided here by leaving parameters unnamed: a routine passes
 * just its own name, a description, the print unit and the error code to one shared helper, which
 * prints and then takes the traced error exit.
 */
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

// The file unit and result arguments come back as they were passed, so a caller has to test ierr
// before using them.
void SIMINI(int32_t*, int32_t*, int32_t&, int32_t&, int32_t, int32_t, int32_t lpu, int32_t& ierr) {
  not_available("SIMINI", "INITIALIZATION OF THE SIMULATION, WAVES BY FFT (SIMINI)", lpu, ierr);
}

void WTDRES(int32_t*, const int32_t*, int32_t, double, int32_t lpu, int32_t& ierr) {
  not_available("WTDRES", "WAVE LOADS OF THE COSINE-SERIES METHODS PER TIME STEP (WTDRES)", lpu,
                ierr);
}

void WTDVIS(int32_t*, const int32_t*, int32_t, double, int32_t lpu, int32_t& ierr) {
  not_available("WTDVIS", "WAVE LOADS OF THE VISUALISATION METHOD PER TIME STEP (WTDVIS)", lpu,
                ierr);
}

}  // namespace vork
