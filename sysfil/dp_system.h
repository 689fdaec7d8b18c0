// The dynamic positioning system of a body ("DYNA POSI SYST"): the controller type, the
// controlled degrees of freedom and allocation, the reference (global, relative to another body,
// external, HLA-supplied or a guidance system with waypoints), wind measurement, thrust limit
// and initial forces, then the sub-group of the chosen controller.
//
// Integer record KDYN (array 43) and real record RDYN (array 44) per body; the guidance record
// (array 160, 9 words) and the body's waypoints (array 161, 10 reals each).
#pragma once

#include <cstdint>

#include "frame/dp_controller_types.h"
#include "frame/system_records.h"

namespace vork {

// Controller types, word 2 of KDYN.

// Words of a body's DP integer record KDYN, from 1 (words 4, 6 and from 23 are the Kalman
// filter's; word 12, the reference body, is filled by the checks after the reading).
enum DpIntWord : int32_t {
  kDpMode = 1,            // IDPMOD: 0 off, 1 or 2 on
  kDpType,                // IDP, the DpControllerType
  kDpThrustLimit,         // IMAXTH: 1 total thrust limited
  kDpWind = 5,            // IWIND: 1 no wind, 2 original, 3 low-pass filtered
  kDpNoInitialForce = 7,  // 1 when the three initial forces are all 0
  kDpReference,           // CHREF, 8 characters in words 8-9
  kDpReferenceBody = 12,
  kDpXyReference = 13,    // IXYREF: kDpFollowsBody the set point follows the reference body,
                          // 1 global
  kDpHeadingReference,    // IHDREF: the same for the heading
  kDpSurge,               // IFO1, IFO2, IFO6: 1 when the DP system allocates force in surge,
  kDpSway,                // sway and yaw moment
  kDpYaw,
  kDpControllerLibrary,   // entry of the external controller in the library point table
  kDpReferenceLibrary,    // entry of the external reference
  kDpAllocation = 21,     // ITALOC, allocation method 1 or 2
  kDpManual,              // IMADP: 0 no manual DP, 1 allowed and off, 2 allowed and on
};
// IXYREF and IHDREF: the set point's position or heading follows the reference body.
inline constexpr int32_t kDpFollowsBody = 2;
// Words of a body's DP real record RDYN, from 1; words 7-9 serve either the guidance or the
// body-relative reference. Positions [L], heading [rad], times [T], forces [F], moment [F L].
enum DpRealWord : int32_t {
  kDpXref = 1, kDpYref, kDpDref, kDpXloc, kDpYloc,
  kDpGlobalXref = 7, kDpGlobalYref, kDpGlobalDref,  // body-relative reference, global parts
  kDpPositionFilter,      // POSLPT [T]
  kDpMaxThrust,           // THRMAX [F]
  kDpWindFilter,          // WIPLT [T]
  kDpInitialForce,        // FSTAX, FSTAY, FSTAM in words 13-15
  kDpGuidanceStart = 7,   // TSTART [T]
  kDpMaxAcceleration = 34,  // AMAXX, AMAXY [L/T**2]
};
// Words of a body's guidance record (array 160), from 1; word 9 is the guidance's own.
enum GuidanceWord : int32_t {
  kGuType = 1,            // IGTYP: 1 lines and circular arcs, 2 line of sight
  kGuWaypoints,           // NWAYP
  kGuWaypointType,        // IWPTYP: 1 relative to the body, 2 global
  kGuHeadingType,         // IHRTYP: 1 tangential to the path, 2 globally fixed
  kGuCurrent,             // the current waypoint, 1 to begin with
  kGuFirst,               // the body's first waypoint in the waypoint table
  kGuSeven,
  kGuStarted,             // 1 once the guidance has started
};

// Record lengths of the controller types without a Kalman filter.
inline constexpr int32_t kDpIntWords = 22;
inline constexpr int32_t kDpRealWords = 45;      // external and ZEDP controllers
inline constexpr int32_t kDpPidRealWords = 59;   // PID and velocity controllers
inline constexpr int32_t kKalmanIntWords = 24;    // Kalman filter without lines or hawsers
inline constexpr int32_t kKalmanRealWords = 87;
inline constexpr int32_t kGuidanceWords = 9;
inline constexpr int32_t kWaypointWords = 10;

// The places of one body's DP group. In the first scan only the references are used.
struct DpPlaces {
  int32_t* kdyn;              // the body's KDYN record
  float* rdyn;                // the body's RDYN record
  int64_t kdyn_room;          // words free from kdyn / rdyn on (second scan)
  int64_t rdyn_room;
  int32_t* txdyn;             // the two description lines (30 words)
  int32_t* text_block;        // two 120-character slots (60 words)
  int32_t* guidance;          // the body's guidance record (9 words)
  float* waypoints;           // the waypoint table from its word 1
  int64_t waypoint_room;      // words of the waypoint table
  int32_t earlier_waypoints;  // waypoints of the bodies read before
  int32_t* library_points;    // point table of the external libraries from entry 1
  int64_t library_room;       // its entries
  int32_t& dp_state;          // the body's DP state: 0 none, -1 being read, 1 complete
  int32_t& uses_controller;   // set to 1 by a controller type 1, 2, 3 or 5
  int32_t& library_count;     // running count of the external libraries of the reading
  int32_t& dp_on;             // 1 when the DP system is on
};

// Reads one "DYNA POSI SYST" group whose identifier card is current, in scan `pass` (1 counting,
// 2 storing); returns the record lengths and the body's waypoint count, and leaves current the
// first card that is not one of the group's sub-group identifiers.
void REDYNP(const DpPlaces& p, int32_t& int_words, int32_t& real_words, int32_t& nwayp,
            int32_t pass, int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu,
            int32_t& ierr);

// "PID CONT DATA" and "VELO CONT DATA": the gains and filter values of a PID or velocity
// controller, RDYN words 46 to 59. `read_flag` refuses a second controller sub-group.
void REPID(int32_t* kdyn, float* rdyn, int32_t& read_flag, int32_t pass, int32_t print_level,
           int32_t lpu, int32_t& ierr);
void REVPID(int32_t* kdyn, float* rdyn, int32_t& read_flag, int32_t pass, int32_t print_level,
            int32_t lpu, int32_t& ierr);

// "KALM FILT DATA": the Kalman filter of the DP system, KDYN words 4, 6 and from 23 and RDYN
// words 46 to 81 and from 88, within the `kdyn_room` and `rdyn_room` words of the records. Returns
// the number of estimated lines `nnl` with their point counts `nlt` (36 entries) and the number
// of measured hawsers `nh`, all 0 without them; the hawser names go to namespace 24.
void REKALM(int32_t* kdyn, float* rdyn, int64_t kdyn_room, int64_t rdyn_room,
            int32_t& read_flag, int32_t pass, int32_t print_level, int32_t& nnl, int32_t* nlt,
            int32_t& nh, int32_t lpu, int32_t& ierr);

// A body's DP integer record (KDYN) from its word 1, as the models reach it: a body has one where
// its DP group's status is 1, the DP arrays are there (`kdyn_array`, nullptr when absent) and its
// positioning words point into them (`int_start`, its first word, 1 or more). nullptr: none.
template <typename Word>
Word* dp_int_record(int32_t dp_status, int32_t int_start, Word* kdyn_array) {
  return dp_status == 1 && kdyn_array != nullptr && int_start >= 1 ? kdyn_array + (int_start - 1)
                                                                    : nullptr;
}
inline bool has_dp_record(int32_t dp_status, int32_t int_start, const int32_t* kdyn_array) {
  return dp_int_record(dp_status, int_start, kdyn_array) != nullptr;
}

// A body's two DP records, KDYN and RDYN, each from its word 1: the one road from a body to its DP
// system. I and R are int32_t and float, or their const. Empty (false) for a body without one.
// The words of this header go by operator[]; those of a controller's sub-group, named by its
// model's header in forces/, by word() and real(); the models that take the records whole get
// ints() and reals().
template <class I, class R>
class DpRecord {
 public:
  DpRecord() = default;
  DpRecord(I* kdyn, R* rdyn) : k_(kdyn), r_(rdyn) {}
  template <class J, class S>
  DpRecord(const DpRecord<J, S>& o) : k_(o.ints()), r_(o.reals()) {}  // NOLINT: to const

  explicit operator bool() const { return k_ != nullptr; }
  I& operator[](DpIntWord w) const { return word(w); }
  R& operator[](DpRealWord w) const { return real(w); }
  I& word(int32_t w) const { return k_[w - 1]; }
  R& real(int32_t w) const { return r_[w - 1]; }
  I* ints() const { return k_; }
  R* reals() const { return r_; }

  int32_t type() const { return word(kDpType); }
  bool is_on() const { return word(kDpMode) >= 1; }
  // The body whose position and heading a set point that follows a body follows: the reference
  // body, or body `self` itself without one.
  int32_t reference_body(int32_t self) const {
    return word(kDpReferenceBody) > 0 ? word(kDpReferenceBody) : self;
  }
  bool follows_body() const {
    return word(kDpXyReference) == kDpFollowsBody || word(kDpHeadingReference) == kDpFollowsBody;
  }

 private:
  I* k_ = nullptr;
  R* r_ = nullptr;
};

// Body ib's DP records, built where a model reads them: from its group status record (array 21),
// its key record (array 20, whose positioning words 72 and 73 give the records' first words) and
// the DP arrays 43 and 44 (nullptr when the system has none). Empty where dp_int_record is null.
template <class I, class R, class SW, class BW>
DpRecord<I, R> dp_record(const BodyGroupStatus<SW>& status, const BodyKeyRecord<BW>& body,
                         I* kdyn_array, R* rdyn_array) {
  I* k = dp_int_record(status[kDpStatus], body[kPositioningIntStart], kdyn_array);
  if (k == nullptr || rdyn_array == nullptr) return {};
  return {k, rdyn_array + (body[kPositioningRealStart] - 1)};
}
// Body ib's DP records in the work space's arrays.
inline DpRecord<int32_t, float> dp_record(const WorkspaceArrays& a, int32_t ib) {
  if (!a.present(kIkbdy) || !a.present(kIrbdy)) return {};
  const KeyData<int32_t> key = a.key();
  return dp_record(BodyGroupStatus<const int32_t>(a.ints(kIrbdy), key[kNirbdy], ib),
                   BodyKeyRecord<const int32_t>(a.ints(kIkbdy), key[kNikbdy], ib),
                   a.ints_or_null(kKdyn), a.reals_or_null(kRdyn));
}

}  // namespace vork
