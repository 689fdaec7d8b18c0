// The coupling force dispatcher.
#include "forces/coupling_dispatch.h"

#include "forces/coupling_laws.h"

#include "frame/core/trace.h"
#include "frame/namespaces.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The name buffer kept between calls.
struct CouplingNameBuffer {
  char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// The routine of each type, for the line of a law that is not built.
constexpr const char* kLawRoutines[kCouplingTypes] = {
    "FOCPL1", "FOCPL2", "FOCPL3", "FOCPL4", "FOCPL5",
    "FOCPL6", "FOCPL7", "FOCPL8", "FOCPL9", "FOCPL10"};

void return_name(const CouplingNameBuffer& b, FStr name) {
  for (std::size_t i = 0; i < name.size(); ++i) name[i] = i < 8 ? b.name[i] : ' ';
}

}  // namespace

CouplingLaws::CouplingLaws()
    : law{FOCPL1, FOCPL2, FOCPL3, FOCPL4, FOCPL5, FOCPL6, FOCPL7, FOCPL8, FOCPL9, FOCPL10} {}

CouplingLaws& coupling_laws() { return rt().state<CouplingLaws>(); }

void install_coupling_laws() { coupling_laws() = CouplingLaws(); }

void FOCPL(const CouplingCall& c, double* out, FStr name, int32_t& ierr) {
  CouplingNameBuffer& buffer = rt().state<CouplingNameBuffer>();
  int32_t* rec = c.coupling_ints + static_cast<int64_t>(c.icpl - 1) * c.record_words;
  const int32_t type = CouplingRecord<int32_t>(rec)[kCouplingType];
  if (c.print_level > 0 && NS_ID_EXISTS_AT(c.icpl, kCouplingNamespace)) {
    int32_t st = 0;
    NS_GET_ID(c.icpl, FStr(buffer.name, 8), kCouplingNamespace, st);
  }
  if (type < 1 || type > kCouplingTypes) {
    return_name(buffer, name);
    traced_error_exit(true, "FOCPL", 950, c.lpu, ierr);
    return;
  }
  const CouplingLaw law = coupling_laws().law[type - 1];
  if (!law) {
    fio::Rec r;
    r.A(" *** ERROR, NOT YET AVAILABLE : ").A(kLawRoutines[type - 1]).A(", COUPLING TYPE")
        .I(type, 3);
    fio::put(c.lpu, r);
    return_name(buffer, name);
    traced_error_exit(true, "FOCPL", 960, c.lpu, ierr);
    return;
  }
  const int32_t real_start = CouplingRecord<int32_t>(rec)[kCouplingDataStart];
  int32_t st = 0;
  law(c, rec, c.coupling_reals + (real_start - 1), out, st);
  return_name(buffer, name);
  if (traced_error_exit(st < 0, "FOCPL", 970, c.lpu, ierr)) return;
  double* slot = c.store + 6 * (static_cast<int64_t>(c.ib - 1) * c.nfkind +
                                (kCouplingStoreSlot - 1));
  if (type == kMomentCoupling) {
    for (int32_t i = 0; i < 3; ++i) slot[3 + i] += out[kOutBodyForce + i];
  } else {
    for (int32_t i = 0; i < 6; ++i) slot[i] += out[kOutBodyForce + i];
  }
}

}  // namespace vork
