// The dynamic positioning system of a body ("DYNA POSI SYST"): the controller type, the
// controlled degrees of freedom and allocation, the reference (global, relative to another body,
// external, HLA-supplied or a guidance system with waypoints), wind measurement, thrust limit
// and initial forces, then the sub-group of the chosen controller.
//
// Integer record KDYN (array 43) and real record RDYN (array 44) per body; the guidance record
// (array 160, 9 words) and the body's waypoints (array 161, 10 reals each).
#pragma once

#include <cstdint>

namespace vork {

// Controller types, word 2 of KDYN.
enum DpControllerType : int32_t {
  kPidController = 1,
  kKalmanFilter = 2,
  kExternalDpFunction = 3,
  kZedpController = 4,
  kVelocityController = 5,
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

}  // namespace vork
