// The set-up of the positioning elements once a system has been read; they are initialised by
// element_initialisation.h. The general-line set-up that the reader calls next is in
// general_line_setup.cpp.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/element_initialisation.h"
#include "lines/line_characteristics.h"
#include "platform/fio/fio.h"
#include "sysfil/positioning_system.h"
#include "sysfil/upward_calls.h"

namespace vork {

namespace {

constexpr int32_t kElementMethodWord = 6;  // IMETH, the initialisation method

// Whether initialising the element reads its body's position: every element placed from its
// pretension or distance, and every line whose characteristics are computed.
bool needs_body_position(const int32_t* ke) {
  const int32_t method = ke[kElementMethodWord - 1];
  switch (ke[0]) {
    case kForceElongation:
      return method == kTensionLocalDirection || method == kTensionGlobalDirection;
    case kSpecifiedCharacteristics:
      return method == kTensionLocalDirection || method == kDistanceLocalDirection;
    case kCatenaryLine:
    case kCatenaryLineDynamics:
    case kFiniteElementLine:
      return true;
    default:
      return false;
  }
}

void missing(const char* what, int32_t lpu, int32_t& status) {
  fio::write_record(lpu, "");
  fio::write_record(lpu, std::string(" *** ERROR, NOT YET AVAILABLE : ") + what);
  status = -1;
}

}  // namespace

// The positioning elements of the system (element_initialisation.h), as the reader calls it once
// a system is read. The work of the catenary lines is sized here, once per system, from the
// lines themselves. Elements placed from their body's position need the positions: a call
// without them refuses such a system with one line.
void INIELM(int32_t nbdy, int32_t nikbdy, int32_t /*posi_work_size*/, float* posi_work,
            int32_t* ikbdy, const float* posini, int32_t* kelm, float* relm, int32_t* ikey,
            const float* constants, const GeneralLineSubArrays& /*gl*/, int32_t iterm,
            int32_t ibatch, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const KeyData<const int32_t> key(ikey);
  const int32_t ipos = key.section_a_start(), ioff = key[kMaxelm];
  CatenaryWork work;
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> rec(ikbdy, nikbdy, ib);
    for (int32_t k = 1; k <= rec[kPositioningElements]; ++k) {
      const int32_t* ke = kelm + (rec.word(ipos + k - 1) - 1);
      if (posini == nullptr && needs_body_position(ke))
        return missing("INITIALIZATION OF POSITIONING ELEMENTS", lpu, ierr);
      if (ke[0] == kCatenaryLine || ke[0] == kCatenaryLineDynamics) {
        const CatenaryWork w = catenary_work_sizes(ke, key[kMaxBuoyPoints]);
        work.ints = std::max(work.ints, w.ints);
        work.reals = std::max(work.reals, w.reals);
      }
    }
  }
  std::vector<int32_t> iwork(static_cast<size_t>(work.ints) + 1);
  std::vector<float> rwork(static_cast<size_t>(work.reals) + 1);
  INIELM(nbdy, nikbdy, ipos, ioff, posi_work, ikbdy, posini, kelm, relm, ikey, constants,
         iwork.data(), rwork.data(), iterm, ibatch, lpu, ierr);
}

}  // namespace vork
