// The post-read checks, in the form that passes or refuses a system as a whole.
#include "sysfil/post_read_checks.h"

#include <string>

#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"

namespace vork {

namespace {

struct System {
  int32_t* iwa;
  const int32_t* ipdms;
  const int32_t* array(SystemArray a) const {
    return iwa + (ArraySlots<const int32_t>(ipdms)[a] - 1);
  }
  KeyData<const int32_t> key() const { return KeyData<const int32_t>(array(kKeyArray)); }
  BodyKeyRecord<const int32_t> body(int32_t ib) const {
    return BodyKeyRecord<const int32_t>(array(kIkbdy), key()[kNikbdy], ib);
  }
  BodyGroupStatus<const int32_t> status(int32_t ib) const {
    return BodyGroupStatus<const int32_t>(array(kIrbdy), key()[kNirbdy], ib);
  }
  // Whether some body's status word w holds `value`.
  bool any_status(StatusWord w, int32_t value) const {
    for (int32_t ib = 1; ib <= key().bodies(); ++ib)
      if (status(ib)[w] == value) return true;
    return false;
  }
};

// Passes a system that holds nothing for the check, refuses one that does.
void check(bool holds, const char* what, int32_t lpu, int32_t& status) {
  status = 0;
  if (!holds) return;
  fio::write_record(lpu, "");
  fio::write_record(lpu, std::string(" *** ERROR, CHECK NOT YET AVAILABLE : ") + what);
  status = -1;
}

}  // namespace

void CHCKCP(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  check(System{iwa, ipdms}.key()[kNcpl] > 0, "COUPLING SYSTEM", lpu, status);
}

void SORTAS(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  const System s{iwa, ipdms};
  check(s.key()[kMemberCount] > 0 || s.key()[kMemberRealWords] != 0, "ARTICULATED STRUCTURES",
        lpu, status);
}

void INI_AR(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  const System s{iwa, ipdms};
  check(s.key()[kMemberCount] > 0 || s.key()[kMemberRealWords] != 0,
        "GEOMETRY OF ARTICULATED STRUCTURES", lpu, status);
}

void CHCKDP(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  check(System{iwa, ipdms}.any_status(kDpStatus, 1), "DYNAMIC POSITIONING", lpu, status);
}

void CKDWAA(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  check(System{iwa, ipdms}.body(ib)[kApplicationStart] > 0, "DIFFRACTED-WAVE APPLICATION", lpu,
        status);
}

void CKEWAA(int32_t ib, int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  check(System{iwa, ipdms}.body(ib)[kDistElementCount] > 0, "DISTRIBUTED ELEMENTS", lpu, status);
}

void CKHCPL(int32_t* iwa, const int32_t* ipdms, int32_t& /*groups*/, int32_t lpu,
            int32_t& status) {
  check(System{iwa, ipdms}.key()[kNhcpl] > 0, "HYDRODYNAMIC COUPLINGS", lpu, status);
}

// Newman's method derives the damping from the wave-drift force coefficients: a body with the
// method-2 tables and no "SECO ORDE WAVE" group is refused.
void CHECK_WAVE_DRIFT_DAMPING(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  const System s{iwa, ipdms};
  status = 0;
  for (int32_t ib = 1; ib <= s.key().bodies(); ++ib) {
    if (s.status(ib)[kDriftDampingStatus] != 2 || s.status(ib)[kDriftForceStatus] != 0) continue;
    char name[8];
    int32_t ns_status = 0;
    NS_GET_ID(ib, FStr(name, 8), 1, ns_status);
    fio::write_record(lpu, "");
    fio::write_record(lpu, " *** ERROR, Body <" + std::string(name, 8) + ">");
    fio::write_record(lpu, " WAVE DRIFT DAMPING data (Newman's method)");
    fio::write_record(lpu, " are NOT allowed at input file because");
    fio::write_record(lpu, " WAVE DRIFT FORCE coefficients have NOT been read");
    status = -1;
  }
}

}  // namespace vork
