// The coupling force dispatcher.
#include "forces/coupling_dispatch.h"

#include "forces/coupling_laws.h"

#include "core/trace.h"
#include "frame/namespaces.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The name buffer kept between calls.
struct CouplingNameBuffer {
  // Starts as blanks, so a call before the first fetch returns a blank name.
  char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// The built law of each type and its routine, for the line of a law that is not there.
struct BuiltLaw {
  CouplingType type;
  const char* routine;
  CouplingLaw law;
};
// The error line in FOCPL picks the routine name by type - 1, so row order matters here, although
// the constructor places each law by its own type.
constexpr BuiltLaw kBuiltLaws[] = {
    {kFixedElongationCoupling, "FOCPL1", FOCPL1}, {kSimpleWireCoupling, "FOCPL2", FOCPL2},
    {kMultipleWireCoupling, "FOCPL3", FOCPL3},    {kExternalCoupling, "FOCPL4", FOCPL4},
    {kFenderCoupling, "FOCPL5", FOCPL5},          {kBumperCoupling, "FOCPL6", FOCPL6},
    {kLiftLineCoupling, "FOCPL7", FOCPL7},        {kDockingConeCoupling, "FOCPL8", FOCPL8},
    {kRatchetCoupling, "FOCPL9", FOCPL9},         {kMomentCoupling, "FOCPL10", FOCPL10},
};
static_assert(one_row_per_coupling_type(kBuiltLaws),
              "kBuiltLaws: one row per coupling type, in type order");

// Copies at most 8 characters; a longer name is filled with blanks, a shorter one cuts the text.
void return_name(const CouplingNameBuffer& b, FStr name) {
  for (std::size_t i = 0; i < name.size(); ++i) name[i] = i < 8 ? b.name[i] : ' ';
}

}  // namespace

CouplingLaws::CouplingLaws() {
  for (const BuiltLaw& b : kBuiltLaws) law[b.type - 1] = b.law;
}

CouplingLaws& coupling_laws() { return rt().state<CouplingLaws>(); }

// Overwrites the whole table, so an entry that was removed or replaced is restored.
void install_coupling_laws() { coupling_laws() = CouplingLaws(); }

void FOCPL(const CouplingCall& c, double* out, FStr name, int32_t& ierr) {
  CouplingNameBuffer& buffer = rt().state<CouplingNameBuffer>();
  // Couplings count from 1: with 50 words per record, coupling 3 starts at offset 100. The product
  // is formed in 64 bits so that it cannot overflow int32_t.
  int32_t* rec = c.coupling_ints + static_cast<int64_t>(c.icpl - 1) * c.record_words;
  const int32_t type = CouplingRecord<int32_t>(rec)[kCouplingType];
  if (c.print_level > 0 && NS_ID_EXISTS_AT(c.icpl, kCouplingNamespace)) {
    int32_t st = 0;
    NS_GET_ID(c.icpl, FStr(buffer.name, 8), kCouplingNamespace, st);
  }
  // Must precede the table lookups below, which index by type - 1.
  if (type < 1 || type > kCouplingTypes) {
    return_name(buffer, name);
    traced_error_exit(true, "FOCPL", 950, c.lpu, ierr);
    return;
  }
  const CouplingLaw law = coupling_laws().law[type - 1];
  if (!law) {
    fio::Rec r;
    r.A(" *** ERROR, NOT YET AVAILABLE : ").A(kBuiltLaws[type - 1].routine).A(", COUPLING TYPE")
        .I(type, 3);
    fio::put(c.lpu, r);
    return_name(buffer, name);
    traced_error_exit(true, "FOCPL", 960, c.lpu, ierr);
    return;
  }
  const int32_t real_start = CouplingRecord<int32_t>(rec)[kCouplingDataStart];
  int32_t st = 0;
  law(c, rec, c.coupling_reals + (real_start - 1), out, st);
  // Set before the status test, so the caller has the name even when the law fails.
  return_name(buffer, name);
  if (traced_error_exit(st < 0, "FOCPL", 970, c.lpu, ierr)) return;
  // Six values per slot, slots grouped by body: with nfkind = 20, body 2 starts its slot 18 at 6 *
  // (20 + 17) = 222.
  double* slot = c.store + 6 * (static_cast<int64_t>(c.ib - 1) * c.nfkind +
                                (kCouplingStoreSlot - 1));
  // A moment coupling's three body-axis values are a moment, so they go to components 4-6 and the
  // force components stay untouched.
  if (type == kMomentCoupling) {
    for (int32_t i = 0; i < 3; ++i) slot[3 + i] += out[kOutBodyForce + i];
  } else {
    // Added, not assigned, so several couplings on one body accumulate.
    for (int32_t i = 0; i < 6; ++i) slot[i] += out[kOutBodyForce + i];
  }
}

}  // namespace vork
