/*
 * Computes the ringing force or moment series of a group of vertical columns for one degree of
 * freedom. For each column RING3 turns the phases of the shared wave amplitudes to the column
 * axis, lets WAVKIN make the surface kinematics there, evaluates the load at each time step with
 * coefficients from RINGING_COEFFICIENTS, and turns the phases back before the next column. The
 * amplitude array is therefore both input and scratch, and kin and transform are reused from
 * column to column; only out accumulates.
 */
#include "programs/ruvota/waves/wave_ringing.h"

#include <cmath>
#include <cstring>

#include "core/geometry.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "programs/ruvota/waves/pregeneration_helpers.h"
#include "programs/ruvota/waves/wave_series.h"

namespace vork {

namespace {

struct CoefficientRow {
  float v, c1, c2;
};
// Rows must stay in ascending v, because the search stops at the first larger entry. The step
// widens from 0.1 (up to 2) to 0.5 (up to 8) and then 2, so the interpolation divides by the
// actual gap.
constexpr CoefficientRow kRows[] = {
    {0, 0, 0},
    {0.1f, 0.5048833f, 0.0243323f},
    {0.2f, 0.9176098f, 0.0855887f},
    {0.3f, 1.26213f, 0.1712173f},
    {0.4f, 1.55361f, 0.2728387f},
    {0.5f, 1.80273f, 0.384625f},
    {0.6f, 2.01741f, 0.5024397f},
    {0.7f, 2.20371f, 0.623316f},
    {0.8f, 2.36635f, 0.7451183f},
    {0.9f, 2.50911f, 0.866311f},
    {1, 2.63502f, 0.9857984f},
    {1.1f, 2.74656f, 1.10281f},
    {1.2f, 2.84577f, 1.21681f},
    {1.3f, 2.93435f, 1.32746f},
    {1.4f, 3.01371f, 1.43453f},
    {1.5f, 3.08505f, 1.53791f},
    {1.6f, 3.14936f, 1.63756f},
    {1.7f, 3.20752f, 1.73348f},
    {1.8f, 3.26026f, 1.82573f},
    {1.9f, 3.3082f, 1.9144f},
    {2, 3.35189f, 1.99956f},
    {2.5f, 3.52105f, 2.37721f},
    {3, 3.63399f, 2.68605f},
    {3.5f, 3.7126f, 2.94044f},
    {4, 3.76921f, 3.15202f},
    {4.5f, 3.81116f, 3.32981f},
    {5, 3.84299f, 3.48067f},
    {5.5f, 3.86765f, 3.60989f},
    {6, 3.88709f, 3.72152f},
    {6.5f, 3.90267f, 3.81872f},
    {7, 3.91531f, 3.90396f},
    {7.5f, 3.9257f, 3.97921f},
    {8, 3.93433f, 4.04605f},
    {10, 3.95743f, 4.2515f},
    {12, 3.97029f, 4.39181f},
    {14, 3.97813f, 4.49316f},
    {16, 3.98325f, 4.56957f},
    {18, 3.98676f, 4.62913f},
    {20, 3.98928f, 4.67683f},
    {22, 3.99114f, 4.71586f},
    {24, 3.99256f, 4.74838f},
    {26, 3.99366f, 4.77588f},
    {28, 3.99454f, 4.79944f},
    {30, 3.99524f, 4.81985f},
    {32, 3.99582f, 4.8377f},
    {34, 3.9963f, 4.85345f},
    {36, 3.9967f, 4.86743f},
    {38, 3.99703f, 4.87994f},
    {40, 3.99732f, 4.89119f},
    {42, 3.99757f, 4.90137f},
    {44, 3.99779f, 4.91062f},
    {46, 3.99798f, 4.91906f},
    {48, 3.99815f, 4.9268f},
    {50, 3.99829f, 4.93392f},
};
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof(kRows) / sizeof(kRows[0]));
static_assert(kRowCount == 54);

}  // namespace

// Interpolates linearly between the rows around v. With d = 20, surface elevation 2 and radius 5,
// v is 4.4, which lies 0.8 of the way from row 4 to row 4.5 and gives c1 = 3.80277 and c2 =
// 3.29425.
void RINGING_COEFFICIENTS(float v, float& c1, float& c2) {
  if (v > 50.0f) {
    c1 = 4.0f;
    c2 = 4.95037f;
    return;
  }
  // The negated test also sends a NaN here, so it yields zeros instead of entering the search.
  if (!(v > 0.0f)) {
    c1 = c2 = 0.0f;
    return;
  }
  int32_t i = 0;
  while (i + 1 < kRowCount && kRows[i + 1].v <= v) ++i;
  // Besides taking an exact hit as it stands, this keeps i + 1 inside the table for the
  // interpolation below.
  if (v == kRows[i].v || i + 1 >= kRowCount) {
    c1 = kRows[i].c1;
    c2 = kRows[i].c2;
    return;
  }
  const float t = (v - kRows[i].v) / (kRows[i + 1].v - kRows[i].v);
  c1 = kRows[i].c1 + t * (kRows[i + 1].c1 - kRows[i].c1);
  c2 = kRows[i].c2 + t * (kRows[i + 1].c2 - kRows[i].c2);
}

void RING3(float* amp, int32_t ndir, int32_t ncol, int32_t nt, int32_t dof, int32_t nw,
           int32_t ifo, const float* columns, float* dirs, float g, const float* frec, float* out,
           float* transform, float* kin, int32_t lpu, int32_t& ierr, float depth, float rho) {
  ierr = 0;
  std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(nt));
  // The kinematics are those of one long-crested wave: a short-crested sea has no single
  // column-axis wave to take them from.
  if (ndir > 1) {
    fio::Rec r;
    fio::write_record(lpu, "");
    r.X(5).A("*** ERROR, Ringing forces need a long-crested sea, number of directions =")
        .I(ndir, 4);
    fio::write_record(lpu, r.str());
    ierr = -1;
    TRACE_ERROR_RETURN("RING3 ", 100, lpu, ierr);
    return;
  }
  // WAVKIN places the first amplitude in bin ifo, so the phase shift must be given ifo times dw as
  // its lowest frequency for both to agree.
  const float frec2[2] = {frec[0], static_cast<float>(ifo) * frec[0]};
  const float beta = dirs[0];
  const double cb = std::cos(beta), sb = std::sin(beta);
  for (int32_t c = 0; c < ncol; ++c) {
    const float x = columns[4 * c], y = columns[4 * c + 1];
    const double rad = columns[4 * c + 2], d = columns[4 * c + 3];
    SHIFT_TRF_PHASE_TO_POINT(g, depth, x, y, nw, 1, dirs, amp, frec2, lpu);
    int32_t st = 0;
    WAVKIN(13, nw, nt, ifo, frec[0], g, amp, kin, transform, transform, lpu, st);
    if (st != 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("RING3 ", 200, lpu, ierr);
      return;
    }
    const double p = rho * kPi * rad * rad;
    for (int32_t j = 0; j < nt; ++j) {
      // The offsets are WAVKIN's case numbers less one, for example k[5] is case 6, the
      // x-derivative of u, so the two must change together.
      const float* k = kin + 13 * j;
      const double u = k[0], ut = k[1], ux = k[5], w = k[6], uz = k[7], z = k[10], wt = k[11],
                   utz = k[12];
      const double e = (wt * z + 0.5 * (w * w + u * u)) / g;
      float c1 = 0.0f, c2 = 0.0f;
      // The wetted length follows the instantaneous surface; once a trough reaches the lower end,
      // v is zero or negative and both coefficients vanish.
      RINGING_COEFFICIENTS(static_cast<float>((d + z) / rad), c1, c2);
      const double f = p * z * (2.0 * w * uz + u * ux) + p * utz * z * z - 2.0 * p * ut * e +
                       (c1 * p / g) * u * u * ut;
      const double m = p * ut * z * z - (p * rad / g) * c2 * u * u * ut +
                       0.6666667 * p * utz * z * z * z + 0.5 * p * w * uz * z * z -
                       (2.0 * p / g) * ut * wt * z * z + (c1 * p / g) * u * u * ut * z;
      double add = 0.0;
      // The load acts along the wave direction and is split by its cosine and sine. In yaw the arm
      // is x sin - y cos, so a column at x = 10, y = 0 in waves at 90 degrees gives 10 f.
      switch (dof) {
        case 1: add = f * cb; break;
        case 2: add = f * sb; break;
        case 4: add = m * sb; break;
        case 5: add = m * cb; break;
        case 6: add = (x * sb - y * cb) * f; break;
        default: break;
      }
      out[j] = dof == 3 ? 0.0f : static_cast<float>(out[j] + add);
    }
    // Undoes the shift, so that the next column again starts from phases at the reference point.
    SHIFT_TRF_PHASE_TO_POINT(g, depth, -x, -y, nw, 1, dirs, amp, frec2, lpu);
  }
}

}  // namespace vork
