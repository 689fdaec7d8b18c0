// Wave-excitation channels of the time domain: the first-order wave force, the QTF force, the
// wave drift force and the drift-damping coefficients are pregenerated as series, one series
// per component and per tabulated body heading, in the result-storage buffer of the current
// simulation block. These routines give a channel's value at the current sub-step: INTBUF
// interpolates between tabulated headings at one stored time point, FOINT between three stored
// time points, and wave_channel_value combines them with direct fetches.
//
// Headings [rad], ascending. Times [T]. Values in the channel's own units (force [F], moment
// [FL], or drift-damping coefficients), single precision.
#pragma once

#include <cstdint>

#include "frame/simulation_records.h"

namespace vork {

// The result-storage buffer of the current block as the force routines hand it on to
// EXCHANGE_RESULT_VALUES (forces/result_exchange.h): rows per column, the request directory, the
// requested-component list, the number of response kinds per body, and the buffer itself.
struct ResultBuffer {
  int32_t rows = 0;                     // time points per column of the block
  const int32_t* directory = nullptr;   // per (kind, body): count and first position
  const int32_t* components = nullptr;  // requested component numbers
  int32_t width = 0;                    // response kinds per body
  float* buffer = nullptr;
};

// Component numbering of the pregenerated channels.
inline constexpr int32_t kHeadingComponentStride = 10;   // heading k, component c: 10 k + c
inline constexpr int32_t kSecondPartOffset = 10000;      // swell part of kinds 17 and 28
inline constexpr int32_t kDampingCoefficientCount = 9;   // components of response kind 28
inline constexpr int32_t kMaxChannelComponents = 9;
// Response kinds whose swell part is stored under the second-part offset.
using response_kinds::kDriftDampingKind;
using response_kinds::kDriftForceKind;
// Headings closer than this cannot bracket a yaw [rad].
inline constexpr float kHeadingTolerance = 0.001f;

// Values of components first .. first + n - 1 of response kind iresp of body ibdy at time
// index it, fetched from the result buffer; components the run did not request are 0.
void fetch_channel(float* values, int32_t n, int32_t first, int32_t iresp, int32_t ibdy,
                   int32_t it, const ResultBuffer& rb, int32_t lpu, int32_t& ierr);

// Components of a channel: 9 for the drift-damping coefficients, 6 for every other kind.
int32_t channel_components(int32_t iresp);

// Position codes of FOINT: where the current step lies among the three stored points.
enum ChannelPosition : int32_t { kFirstPoint = 1, kMiddlePoint = 2, kLastPoint = 3 };

// The yaw psi [rad] as INTBUF compares it with the nhead ascending headings `heads`: reduced to
// -pi .. pi, then turned by up to two full turns towards the headings' range.
float yaw_in_heading_range(float psi, int32_t nhead, const float* heads);
// The first k (1 .. nhead - 1) with heads[k - 1] <= yaw <= heads[k]; 0 when there is none.
int32_t bracketing_heading(float yaw, int32_t nhead, const float* heads);

// INTBUF: the channel of response kind `iresp` of body `ibdy` at time index `it`, interpolated
// to the body's yaw `psi` [rad] over the nhead headings `heads`; result holds n =
// channel_components(iresp) values. second_part != 0 selects the swell part (kinds 17, 28).
// With one heading the yaw is not used. IERR -1 for nhead < 1 (label 5000), a yaw outside the
// table after turning it by up to two full turns (label 1000), a bracketing pair closer than
// kHeadingTolerance (label 1100), with the messages of the time-domain simulation.
void INTBUF(float psi, float* result, int32_t nhead, const float* heads, int32_t iresp,
            int32_t second_part, int32_t ibdy, int32_t it, const ResultBuffer& rb, int32_t lpu,
            int32_t& ierr);

// FOINT: value and rate of n components at sub-step isub of a step of length dt [T], the
// sub-step length dtsub = dt / NSUB, from the values y1, y2, y3 at three consecutive stored
// points (the step is the point `code`, a ChannelPosition). value, rate: n singles. Any other
// code: IERR -1, trace "FOINT " label 8000, nothing written.
void FOINT(int32_t n, double dt, double dtsub, int32_t isub, int32_t code, const float* y1,
           const float* y2, const float* y3, float* value, float* rate, int32_t lpu,
           int32_t& ierr);

// One heading table of a body: n ascending headings [rad]. Each body has seven: table 1 serves
// the first-order wave force, 3 the wind-sea drift force, 4 the QTF force, 5 the drift-damping
// coefficients, 6 the swell drift force.
struct HeadingTable {
  int32_t n = 0;
  const float* angles = nullptr;
};
inline constexpr int32_t kHeadingTables = 7;

// How a channel is read at one stored time point.
struct ChannelSource {
  int32_t iresp = 0;          // response kind
  int32_t direct = 0;         // method word 2 of the kind: 1 fetch directly, else by heading
  int32_t first_direct = 1;   // component number of the first directly fetched value
  int32_t second_part = 0;    // swell part (kinds 17 and 28)
  HeadingTable heads;         // heading table of the kind for this body
};

// The channel's n = channel_components(iresp) values at sub-step isub (1..nsub) of the step at
// time index it (1..rb.rows): at isub = 1 the stored point it itself; later sub-steps by FOINT
// over the three points that hold it (first, middle or last). psi is the body's yaw [rad]. A
// block of fewer than three rows with isub > 1, or a time index outside the block, is refused
// with a message and IERR -1; a failing INTBUF or FOINT passes its status up (the caller
// writes its own trace).
void wave_channel_value(const ChannelSource& src, float psi, int32_t ibdy, int32_t it,
                        int32_t isub, double dt, double dtsub, const ResultBuffer& rb,
                        float* value, int32_t lpu, int32_t& ierr);

}  // namespace vork
