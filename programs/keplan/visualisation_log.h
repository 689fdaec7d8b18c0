// The visualisation log of the static program (menu item 9 and WRITE_VIS): the system's present
// static state, after a force calculation, written once by the visualisation federate.
#pragma once

#include <cstdint>

#include "cosim/visualisation_federate.h"
#include "platform/fio/text.h"

namespace vork {

// The force calculation closed the user libraries; the federate calls those with hlainit_
// (object stages 1 and 2), so a system that declares libraries has them loaded for the call and
// closed after it. sysid and iniid name the log; IERR -1 after the federate's message.
void write_static_visualisation(int32_t* ws, const int32_t* ipdms, FCStr sysid, FCStr iniid,
                                bool batch, KavFederation& federation, int32_t lut,
                                int32_t lpu, int32_t& ierr);

}  // namespace vork
