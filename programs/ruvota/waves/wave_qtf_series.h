// Second-order wave force series of a body from its quadratic transfer functions (QTFs):
// difference-frequency (slowly varying) or sum-frequency forces of one sea, by a bi-frequency sum
// over the wave components on a uniformly resampled QTF matrix and one inverse FFT.
#pragma once

#include <cstdint>

#include "programs/ruvota/waves/wave_force_series.h"

namespace vork {

// The body's QTF tables: table frequencies and directions (radians, relative to the heading),
// the value tables of the six degrees of freedom at real positions starts[d - 1] (1-based) of
// `data`, NQF2 second frequency indices (NQF full, 1 diagonal only) and ND second direction
// indices (1 for unidirectional tables).
struct QtfTables {
  int32_t nqf = 0, nqf2 = 0, nqdir = 0, nd = 0;
  const float* freqs = nullptr;
  const float* dirs = nullptr;
  const int32_t* starts = nullptr;
  const float* data = nullptr;
  const float* table(int32_t d) const { return data + (starts[d - 1] - 1); }
};

// Work of WAVQTF: the QTF matrix (NQF x NQF complex), the resampled matrix (M x M complex) and
// one series column (NF complex); for the ringing force a transform column (NF complex) and the
// kinematic series (13 x NT reals).
struct QtfWork {
  float* matrix = nullptr;
  int32_t m = 200;
  float* resampled = nullptr;
  float* series = nullptr;
  float* ring_transform = nullptr;
  float* ring_kinematics = nullptr;
};

// The slender columns of the body (x, y, R, d each) and the water density.
struct RingingColumns {
  int32_t count = 0;
  const float* table = nullptr;
  float rho = 1025.0f;
};

// iqtf 11/12 unidirectional (Newman diagonal / full), 21/22 bidirectional; isum 1 difference,
// 2 sum frequency. With the sum frequency the ringing force of the body's slender columns is
// added per channel. The series are added into the channel columns.
void WAVQTF(int32_t nt, const BodyPlacement& body, int32_t nf, BodySeaComponents& sea,
            const ForceChannels& ch, int32_t iqtf, int32_t isum, const QtfTables& q,
            const RingingColumns& ringing, const QtfWork& work, int32_t lpu, int32_t& ierr);

// The QTF matrix of one direction pair: element (j, i) = Q(w_i, w_j), NQF columns and NQF (codes
// 11, 21) or NQF2 (codes 12, 22) rows.
void QTFDEF(float b1, float b2, int32_t iqtf, int32_t isum, const QtfTables& q,
            const float* table, float* matrix, int32_t lpu, int32_t& ierr);

// The series of one direction pair (j1, j2) from the matrix into out (NH complex, NT reals on
// return); lb is lowered for the sum frequency.
void QTFFOR(const float* amp, int32_t ndir, int32_t j1, int32_t j2, int32_t ifo, int32_t nh,
            const float* matrix, int32_t nrow, const float* tfreq, int32_t nqf, int32_t fb,
            int32_t& lb, int32_t isum, float dw, float* out, int32_t m, float* g, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
