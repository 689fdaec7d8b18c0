// One DP step of one body: DYNPOS runs the reference (REFDP), the controller (ADMDP with the
// PID, velocity, Kalman-filter or user-library controller) and the thrust allocation (ADMALO)
// in that order, and leaves each thruster's commanded thrust and direction in its record. The
// time-domain program calls it once per step, before the integration step, for every body with
// a controller of type 1, 2, 3 or 5; type 4 is served by the external controller link.
//
// ADMDP also forms the feed-forward force of the Kalman filter (wind, optionally low-pass
// filtered; measured line forces; measured hawser tensions with Gaussian noise), and lets a
// federate take over the DP force in manual mode. Values received from the federation are read
// with the capacity of the receiving array; a failed read is an error, a count beyond the
// capacity or a non-finite or out-of-range value is refused with a warning and the previous
// values are kept.
//
// All DP quantities are single precision: positions (x, y [L], heading [rad]) and forces
// (surge, sway [F], yaw moment [F L]) as three-vectors in the horizontal plane.
#pragma once

#include <cstdint>

#include "forces/dp_work_block.h"

namespace vork {

// KDYN words of the Kalman filter and the measured hawsers, from 1.
enum DpKalmanIntWord : int32_t {
  kDpLineTension = 4,        // ILINE: 0 none, 1 tensions, 2-3 stiffness, 4 estimated lines
  kDpBiasModel = 6,          // ISTAT: 0 current velocity, 1 bias force
  kDpEstimatedLines = 23,    // NNL, then NNL table point counts
};
enum DpKalmanRealWord : int32_t {
  kDpDrag = 46,              // DRAGX, DRAGY, DRAGM
  kDpNominalVelocity = 49,   // VTYP [L/T]
  kDpHfStartPeriod = 50,     // TSTA [T]: the start period of the high-frequency estimators
  kDpStiffness = 52,         // STF, the external stiffness matrix (3 x 3)
  kDpMass = 61,              // AMX, AMY, AMR
  kDpFeedbackGain = 64,      // GMATX1, GMATY1, GMATD1, GMATX2, GMATY2, GMATD2
  kDpFilterGain = 70,        // 18 gains, scaled by the time step before each call
  kDpLineTables = 88,
};
// ILINE codes read by ADMDP.
inline constexpr int32_t kLineTensions = 1, kEstimatedLines = 4;
// IWIND codes.
inline constexpr int32_t kWindIgnored = 1, kWindFiltered = 3;
// IMADP: manual DP on.
inline constexpr int32_t kManualDpOn = 2;

// DYNPOS (35 arguments, called once per time step): work space views, IPDMS, IKEY, the table
// of external-controller parameter sets, body index, time step [T], step counter (1 first),
// HLA switch, KDYN and RDYN of the body, body state (12) and rotation matrix (9, body to
// global), state (6) and rotation matrix of the reference body, guidance record and waypoints,
// wind, positioning and coupling force (6 each, body axes), HF switch, module code, the body's
// DPWORK slice, the thruster arrays and the body's record-start lists, thruster count, leading
// dimension of the allocation (twice MAXTHR), allocation work (8 N reals), out: the count and
// first position (word 59 + p of DPWORK) of the controller values to store, print unit, IERR.
// A failing stage: IERR -1, trace "DYNPOS".
void DYNPOS(int32_t* iw, float* rw, double* dw, const int32_t* ipdms, const int32_t* ikey,
            const int32_t* ptab, int32_t ib, float dt, int32_t istep, int32_t hla, int32_t* kdyn,
            float* rdyn, const float* state, const float* gamma, const float* ref_state,
            const float* ref_gamma, int32_t* guidance, float* waypoints, const float* wind,
            const float* posi, const float* cpl, int32_t hf, int32_t module, float* dpwork,
            const int32_t* kthr, float* rthr, const int32_t* kthr_ptr, const int32_t* rthr_ptr,
            int32_t nt, int32_t n, float* work, int32_t& count, int32_t& first, int32_t lpu,
            int32_t& ierr);

// ADMDP (31, and IKEY before the print unit): the controller stage; `dpwork` is the body's
// DPWORK slice from word 1 (in place of its words 24, 1, 4, 6 and 60 one by one). Out:
// the demanded force (3, body axes) and the count and first position; with manual DP on at
// entry the reference becomes the measured position and the reference velocity zero. A
// controller type outside 1 to 5 gives IERR -1 without a trace; type 4: trace "ADMDP " 4000; a
// failing user controller: trace "ADMDP " 3000; a failing federation read: trace "ADMDP " at
// 1000 x the controller type.
void ADMDP(int32_t* iw, float* rw, double* dw, const int32_t* ipdms, const int32_t* ptab,
           int32_t* kdyn, float* rdyn, const float* state, const float* gamma, float dt,
           int32_t istep, const float* wind, const float* posi, const float* cpl, float* force,
           int32_t hf, float* dpwork, float* vref, int32_t ib, int32_t module, int32_t hla,
           int32_t& count, int32_t& first, const int32_t* kcpl, const double* rcpl,
           const int32_t* ikey, int32_t lpu, int32_t& ierr);

// DP_MEASUREMENT_NOISE (7): the measured hawser force (3, body axes) with noise: per hawser the
// coupling's global force (fixed-elongation and simple wire couplings only) times its sign,
// plus sigma times a Gaussian draw per component. The coupling's type and data start are words
// 5 and 6 of its integer record (IKEY(59) words each).
void DP_MEASUREMENT_NOISE(const int32_t* ikey, const float* state, int32_t* kdyn,
                          const float* rdyn, const int32_t* kcpl, const double* rcpl,
                          float* force);

// GAUSS_RANDOM: one standard normal value by Box-Muller in pairs: the second value of a pair is
// saved (one saved value for all callers and seeds) and returned by the next call without a
// draw. u1 is drawn again while it is not above 0.
float GAUSS_RANDOM(int32_t& seed);
// Forgets the saved second value of a pair, so that a new run starts its sequence from its seed.
void reset_gauss_random();

// EXDPFO (15): the user library's controller of body ib (parameter set iset): the demanded
// force (3). A failing call-through or user routine: IERR -1, trace "EXDPFO".
void EXDPFO(int32_t* iw, float* rw, double* dw, const int32_t* ipdms, int32_t iset,
            const int32_t* ptab, int32_t ib, const float* meas, float* rdyn, float* refpt,
            float* ctrl, const float* vref, float* force, int32_t lpu, int32_t& ierr);

// ---- The user-library routines of the DP system --------------------------------------------

// dpexfo_ and dpref_ of the body's library slots, reached through a table the user-library
// loader fills (empty: no library loaded). A test fills it with a recording double. Each entry
// returns the user routine's own status (negative: failure).
struct UserDpRoutines {
  // The controller: parameter count and the integer and real parameters of the set, measured
  // position (3), RDYN, reference point (2), controller area, reference velocity (3), out: the
  // demanded force (3).
  int32_t (*dpexfo)(int32_t slot, int32_t nparam, const int32_t* iparam, const float* rparam,
                    const float* meas, float* rdyn, float* refpt, float* ctrl, const float* vref,
                    float* force) = nullptr;
  // The reference: parameters, measured position (3), reference point (2) and reference (3) in
  // and out, out: the reference velocity (3).
  int32_t (*dpref)(int32_t slot, int32_t nparam, const int32_t* iparam, const float* rparam,
                   const float* meas, float* refpt, float* ref, float* vref) = nullptr;
  // The external-parameter lists of the sets (set k: entries table(k) + 1 .. table(k + 1)).
  const int32_t* iparam = nullptr;
  const float* rparam = nullptr;
};
UserDpRoutines& user_dp_routines();

// Status of a call-through: 0 called, -1 no library for the slot, -2 routine missing; `ierr`
// receives the user routine's status.
int32_t CALL_USER_DPEXFO(int32_t slot, int32_t first, int32_t nparam, const float* meas,
                         float* rdyn, float* refpt, float* ctrl, const float* vref, float* force,
                         int32_t& ierr);
int32_t CALL_USER_DPREF(int32_t slot, int32_t first, int32_t nparam, const float* meas,
                        float* refpt, float* ref, float* vref, int32_t& ierr);

// Reads at most `capacity` values of attribute `attribute` of object (kind, ib) from the
// federation into `values`. Returns 0 with the values, 1 (warning written, values unchanged)
// when more than `capacity` values, a non-finite value or one larger than `largest` in
// magnitude arrived, and the bridge status (< 0) when the read failed.
int32_t read_federation_values(int32_t kind, int32_t ib, int32_t attribute, double* values,
                               int32_t capacity, const char* routine, int32_t lpu,
                               double largest = 1e30);

}  // namespace vork
