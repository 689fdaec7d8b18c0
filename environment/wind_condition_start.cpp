// Start of the wind-field module for one wind condition of the system, as the static and the
// time-domain programs do it before their force calculations: the condition's field, turned
// into the global frame by the condition's direction.
#include <cstdint>

#include "environment/wind.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/text.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {
constexpr int32_t kWindFileNames = 27;  // namespace of the wind input file names
constexpr int32_t kWindFileNameLength = 256;
}  // namespace

void INIWIN(int32_t icond, int32_t type, const int32_t* iwinpa, int32_t nrwin,
            const float* rwinpa, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (type != kUniformFieldWind && type != kHistoryFieldWind && type != kBoxFieldWind) return;
  const int32_t* rec = iwinpa + static_cast<int64_t>(icond - 1) * kWindConditionWords;
  const float* block = rwinpa + static_cast<int64_t>(icond - 1) * nrwin;
  const auto word = [rec](int32_t w) { return rec[w - 1]; };
  const auto at = [block](int32_t w) { return block + (w - 1); };
  // A file name of the condition, from the namespace of wind input files.
  const auto file_name = [&](int32_t w, FText<kWindFileNameLength>& name) {
    NS_GET_ID(word(w), name.s(), kWindFileNames, ierr);
    return ierr == 0;
  };
  FText<kWindFileNameLength> names[3];
  if (type == kUniformFieldWind) {
    SET_LPU(lpu, 0, 0, 0, ierr);
    if (ierr == 0)
      wndmod_init_wind_m01(at(kWindMeanU), *at(kWindBorder + 2), *at(kWindSpacing + 2),
                           word(kWindGridZ), at(kWindLevels), word(kWindProfileLevels), ierr);
  } else if (type == kHistoryFieldWind) {
    if (file_name(kWindFile1, names[0])) {
      SET_LPU(lpu, GET_INSTALL_PARAM(kTurbulenceFile1Param), 0, 0, ierr);
      if (ierr == 0) wndmod_init_wind_m02(names[0].cs(), ierr);
    }
  } else if (file_name(kWindFile1, names[0]) && file_name(kWindFile2, names[1]) &&
             file_name(kWindFile3, names[2])) {
    SET_LPU(lpu, GET_INSTALL_PARAM(kTurbulenceFile1Param),
            GET_INSTALL_PARAM(kTurbulenceFile2Param), GET_INSTALL_PARAM(kTurbulenceFile3Param),
            ierr);
    const int32_t npt[3] = {word(kWindGridX), word(kWindGridY), word(kWindGridZ)};
    if (ierr == 0)
      INIT_WIND_OC3(at(kWindMeanU), at(kWindBorder), at(kWindSpacing), npt, names[0].cs(),
                    names[1].cs(), names[2].cs(), at(kWindLevels), word(kWindProfileLevels),
                    word(kWindSlices), ierr);
  }
  // The field's wind frame is turned to the condition's direction of propagation (WIDIR, from
  // global x towards y): its columns and boxes are given along the wind.
  if (ierr == 0) wind_field().WDIR = *at(kWindDirection);
  traced_error_exit(ierr != 0, "INIWIN", 0, lpu, ierr);
}

}  // namespace vork
