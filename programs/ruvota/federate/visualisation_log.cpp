/*
 * Opens the run's visualisation log before the time loop and sends the body states to it after
 * each step, through the same federation object that the HLA exchange uses. The start call builds
 * a model from the workspace, passes it to the federate and then switches on the export links of
 * the force models. VORK_HLA_UPDATES asks whether the log is open before it sends a step, and
 * requests the time advance itself afterwards.
 */
#include "programs/ruvota/federate/run_federates.h"

#include <string>

#include "cosim/visualisation_federate.h"
#include "cosim/visualisation_model.h"
#include "dialogue/tirs.h"
#include "forces/external_forces.h"
#include "core/install.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/module_codes.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/put.h"
#include "programs/ruvota/federate/time_domain_federate.h"
#include "programs/ruvota/federate/time_domain_federate_model.h"
#include "qob/workspace.h"

namespace vork {

void VISUALIZATION_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  // A joined HLA federate takes precedence: no log is started, the export links stay as they are
  // and ierr is unchanged.
  if (time_domain_federate().joined) {
    fio::blank(lpu);
    fio::put(lpu, "     THE VISUALIZATION VALUES GO TO THE HLA FEDERATION OF THE RUN");
    return;
  }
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
  // The callback holds the two workspace pointers, not copies of the arrays, so these must stay
  // valid for as long as it can be called.
  model.user_call = [iw, ipdms](const VisExternalForce& f, int32_t, int32_t& e) {
    return call_hlainit_force(iw, const_cast<int32_t*>(ipdms), f, e);
  };
  VISUALIZATION_FEDERATE(model, 1, kav_federation(), lpu, GET_INSTALL_PARAM(kTerminalOutParam),
                         ierr);
  // On a negative ierr the export links below keep their previous values.
  if (traced_error_exit(ierr < 0, "VISUALIZATION_FEDERATE", 100, lpu, ierr)) return;
  // Every object of the log is sent by its force model: the specified and external forces
  // whatever their own export flags, and every slender structure.
  SideForceLinks& links = side_force_links();
  links.forced_export = 1;
  links.export_all = 1;
}

bool visualisation_log_open(const int32_t* iw, const int32_t* ipdms) {
  const WorkspaceArrays a{const_cast<int32_t*>(iw), ipdms};
  return visualization_handles().run_open &&
         CalcIntParams<const int32_t>(a.ints(kCalcIntArray))[kWriteVisualisation] == 1;
}

void send_visualisation_step(int32_t* iw, const int32_t* ipdms, double dt, double t,
                             int32_t lpu, int32_t& ierr) {
  const FederateModel m(iw, ipdms);
  // With no body there is no body 1 to point at; ierr stays unchanged, so the caller still
  // advances the time.
  if (m.bodies() < 1) return;
  // The pointers are those of body 1, and the body count goes with them in the call below.
  const VisBodyMotion motion{m.state(1), m.rotation(1), m.local_velocity(1),
                             m.local_acceleration(1)};
  send_visualisation_body_states(kav_federation(), m.bodies(), motion, dt, t, lpu, ierr);
}

}  // namespace vork
