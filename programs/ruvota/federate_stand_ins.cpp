#include "programs/ruvota/federate_stand_ins.h"

#include <string>

#include "cosim/visualisation_federate.h"
#include "cosim/visualisation_model.h"
#include "dialogue/tirs.h"
#include "frame/core/install.h"
#include "frame/core/trace.h"
#include "frame/defaults.h"
#include "frame/module_codes.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "qob/workspace.h"

namespace vork {

void VISUALIZATION_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  const WorkspaceArrays a{iw, ipdms};
  VisualisationModel model;
  build_visualisation_model(iw, ipdms, kRuvota, model);
  // The log is named after the run's identifiers of the defaults file; reading it again must
  // not change the run's batch state.
  const RunBatchFlags flags = run_batch_flags();
  FText<8> sysid, iniid;
  FText<72> text1, text2;
  int32_t ibatch = 0, status = 0;
  DEFLT(sysid.s(), iniid.s(), text1.s(), text2.s(), ibatch, lpu, status);
  run_batch_flags() = flags;
  model.name_a = std::string(sysid.trimmed());
  model.name_b = std::string(iniid.trimmed());
  model.join_time = a.reals(kSimRealArray)[kDt - 1];
  model.batch = BatchModeFlag() || tirs::forced_batch();
  model.user_call = [iw, ipdms](const VisExternalForce& f, int32_t, int32_t& e) {
    return call_hlainit_force(iw, const_cast<int32_t*>(ipdms), f, e);
  };
  VISUALIZATION_FEDERATE(model, 1, bridge_visualisation_link(), lpu,
                         GET_INSTALL_PARAM(kTerminalOutParam), ierr);
  if (traced_error_exit(ierr < 0, "VISUALIZATION_FEDERATE", 100, lpu, ierr)) return;
  // The log holds the start values; the values of each time step are not written by this build,
  // so a run that asks for the log ends here instead of leaving it at the start.
  fio::put(lpu, std::string(" *** ERROR, NOT YET AVAILABLE : THE VISUALISATION VALUES OF A TIME "
                            "STEP (VORK_HLA_UPDATES)"));
  traced_error_exit(true, "VISUALIZATION_FEDERATE", 200, lpu, ierr);
}

}  // namespace vork
