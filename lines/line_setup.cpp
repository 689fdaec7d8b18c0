// The set-up of the positioning elements and of the general-line model once a system has been
// read. The line statics that this set-up needs (line characteristics, the static cable solver)
// are not part of the system yet: a system that holds no positioning element and no general
// line passes, one that holds them is refused with a line that names the missing set-up.
#include <string>

#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "sysfil/upward_calls.h"

namespace vork {

namespace {

void missing(const char* what, int32_t lpu, int32_t& status) {
  fio::write_record(lpu, "");
  fio::write_record(lpu, std::string(" *** ERROR, NOT YET AVAILABLE : ") + what);
  status = -1;
}

}  // namespace

void INIELM(int32_t nbdy, int32_t nikbdy, int32_t /*posi_work_size*/, float* /*posi_work*/,
            int32_t* ikbdy, int32_t* /*kelm*/, float* /*relm*/, int32_t* /*ikey*/,
            const float* /*constants*/, const GeneralLineSubArrays& /*gl*/, int32_t /*iterm*/,
            int32_t /*ibatch*/, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    if (BodyKeyRecord<const int32_t>(ikbdy, nikbdy, ib)[kPositioningElements] > 0)
      return missing("INITIALIZATION OF POSITIONING ELEMENTS", lpu, ierr);
  }
}

void ESGLIN(int32_t* /*ikey*/, int32_t* /*ikbdy*/, int32_t* /*irbdy*/,
            const GeneralLineSubArrays& /*gl*/, int32_t* /*glint*/, int32_t /*nbdy*/,
            int32_t /*nikbdy*/, int32_t /*nirbdy*/, int32_t /*n195*/, int32_t /*n196*/,
            int32_t /*n198*/, int32_t n194, int32_t /*n197*/, int32_t /*n201*/,
            int32_t /*nglint*/, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (n194 > 0) missing("SET-UP OF THE GENERAL LINE MODEL", lpu, ierr);
}

void GLSINI(int32_t* ikey, int32_t* /*ikbdy*/, float* /*posini*/, int32_t* /*a77*/,
            float* /*a78*/, float* /*a76*/, const GeneralLineSubArrays& /*gl*/,
            int32_t* /*glint*/, int32_t* /*a96*/, float* /*a97*/, double* /*a98*/,
            int32_t* /*efidx*/, float* /*efrec*/, int32_t /*nbdy*/, int32_t /*nikbdy*/,
            int32_t /*nglint*/, int32_t /*n209*/, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (KeyData<const int32_t>(ikey)[kGeneralLineCount] > 0)
    missing("INITIALIZATION OF THE GENERAL LINE SOLVER", lpu, ierr);
}

}  // namespace vork
