/*
 * Takes the static state in the work space as one snapshot at time 0 and passes it through the
 * federate in a single call. The order matters: the model's user call goes into the user libraries
 * while the federate runs, so they are opened before it and closed after it.
 */
#include "programs/keplan/visualisation_log.h"

#include <string>

#include "cosim/visualisation_model.h"
#include "dynamics/static_analysis.h"
#include "forces/user_libraries.h"
#include "frame/module_codes.h"
#include "frame/system_records.h"
#include "qob/workspace.h"

namespace vork {

void write_static_visualisation(int32_t* ws, const int32_t* ipdms, FCStr sysid, FCStr iniid,
                                bool batch, KavFederation& federation, int32_t lut,
                                int32_t lpu, int32_t& ierr) {
  const KeyData<const int32_t> key(&iw(ws, ipdms[kKeyArray - 1]));
  const bool libraries = key[kUserLibraryCount] > 0;
  if (libraries) {
    load_system_user_libraries(ws, ipdms, lut, lpu, ierr);
    if (ierr < 0) return;
  }
  VisualisationModel model;
  build_visualisation_model(ws, ipdms, kKeplan, model);
  model.name_a = std::string(sysid.trimmed());
  model.name_b = std::string(iniid.trimmed());
  model.join_time = 1.0;
  model.time = 0.0f;
  model.batch = batch;
  model.user_call = [ws, ipdms](const VisExternalForce& f, int32_t, int32_t& e) {
    return call_hlainit_force(ws, ipdms, f, e);
  };
  VISUALIZATION_FEDERATE(model, 1, federation, lpu, lut, ierr);
  if (libraries) {
    // The close has its own status, so ierr still carries the federate's result, and it is reached
    // after a failed federate run too.
    int32_t status = 0;
    CLOSE_USER_LIBRARIES(lut, lpu, status);
  }
}

}  // namespace vork
