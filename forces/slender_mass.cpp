// Structural mass and still-water added mass of the slender elements of a body.
#include "forces/slender_mass.h"

#include <algorithm>
#include <cmath>

#include "forces/strip_forces.h"
#include "forces/strip_kinematics.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/system_records.h"

namespace vork {

namespace {

// A point mass m at r (body axes) into the four blocks: m I, m S(r), m S(r)^T, m S(r) S(r)^T.
void add_point_mass(float m, const float* r, float* block) {
  // The 36 words are four 3 x 3 blocks of 9, each by columns. With m = 2 and r = (0, 0, 3),
  // block[10] gains 6 and block[12] loses 6, while block[27] and block[31] gain 2 * 9 = 18 and
  // block[35] nothing. The function only adds, so the caller must clear the block first.
  const float x = r[0], y = r[1], z = r[2];
  // S(r) by columns: S(r) v = r x v.
  const float s[9] = {0, z, -y, -z, 0, x, y, -x, 0};
  const float ssT[9] = {y * y + z * z, -x * y, -x * z,
                        -x * y, x * x + z * z, -y * z,
                        -x * z, -y * z, x * x + y * y};
  for (int32_t i = 0; i < 3; ++i) block[4 * i] += m;
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t row = 0; row < 3; ++row) {
      block[9 + 3 * c + row] += m * s[3 * c + row];
      // Exchanging row and column reads the same array transposed, so no second skew matrix is
      // needed.
      block[18 + 3 * c + row] += m * s[3 * row + c];
      block[27 + 3 * c + row] += m * ssT[3 * c + row];
    }
  }
}

float distance(const float* a, const float* b) {
  const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Mid-point (body axes) of strip j of an element; a fixed body element is its position.
void strip_mid(const float* re, int32_t nstrip, int32_t j, float* r) {
  const float* p1 = re + (kElEnd1 - 1);
  // A fixed body element has no strips: its position stands in the words of the first end point,
  // and the second end is not read.
  if (nstrip == 0) {
    std::copy(p1, p1 + 3, r);
    return;
  }
  float pts[9];
  SEGMENT_SUBDIVISION(pts, nstrip, j, p1, re + (kElEnd2 - 1));
  std::copy(pts, pts + 3, r);
}

}  // namespace

void DHF_MASS(float* block, const float* rdhf, const int32_t* kdhf, int32_t n) {
  std::fill(block, block + 36, 0.0f);
  for (int32_t iel = 1; iel <= n; ++iel) {
    const float* re = rdhf + static_cast<int64_t>(kDhfRealWords) * (iel - 1);
    const int32_t nstrip = kdhf[static_cast<int64_t>(kDhfIntWords) * (iel - 1)];
    const float dstmas = re[kDhfDstmas - 1];
    // DSTMAS is a whole mass for a fixed body element but a mass per length for a slender one:
    // length 10 in 4 strips with DSTMAS 2 gives 2.5 * 2 = 5 per strip, 20 in all.
    const float m = nstrip == 0
                        ? dstmas
                        : distance(re + (kElEnd1 - 1), re + (kElEnd2 - 1)) / nstrip * dstmas;
    // The lower bound of 1 gives a fixed body element, whose strip count is 0, its single pass.
    for (int32_t j = 1; j <= std::max(nstrip, 1); ++j) {
      float r[3];
      strip_mid(re, nstrip, j, r);
      add_point_mass(m, r, block);
    }
  }
}

void MADDHF(float* block, const float* rdhf, const int32_t* kdhf, int32_t n, const float* frames,
            const double* t, const int32_t* depth_dir, const float* depth, const ResultBuffer& rb,
            int32_t ibody, int32_t kin_switch, int32_t mode, const float* offset,
            const double* position, int32_t irow, int32_t lpu, int32_t& ierr) {
  std::fill(block, block + 36, 0.0f);
  // Stays 0 for a mode outside the four placements; the heights then come from the rotation alone.
  double shift = 0.0;
  if (mode == kPlaceByOffset || mode == kPlaceByOffset2) shift = offset[2];
  if (mode == kPlaceWithWaves || mode == kPlaceByPosition) shift = position[2];
  const bool waves = mode == kPlaceWithWaves && kin_switch >= 1;
  for (int32_t iel = 1; iel <= n; ++iel) {
    const int32_t* ki = kdhf + static_cast<int64_t>(kDhfIntWords) * (iel - 1);
    const float* re = rdhf + static_cast<int64_t>(kDhfRealWords) * (iel - 1);
    const float* e = frames + static_cast<int64_t>(kDistElementFrameWords) * (iel - 1);
    // An element without volume forces adds no added mass; the next ones still do.
    if (ki[kDhfVolume - 1] == 0) continue;
    const int32_t nstrip = ki[kDhfStrips - 1];
    // A length of 1 makes the added-mass coefficients of a fixed body element totals, while those
    // of a slender element are per unit length.
    const float ds =
        nstrip == 0 ? 1.0f : distance(re + (kElEnd1 - 1), re + (kElEnd2 - 1)) / nstrip;
    const int32_t nval = strip_model_has_inertia(ki[kDhfWaveModel - 1]) ? 7 : 4;
    const float* am = re + (kDhfAm - 1);
    const int32_t ref = ki[kDhfDepthTable - 1];
    for (int32_t j = 1; j <= std::max(nstrip, 1); ++j) {
      float r[3];
      strip_mid(re, nstrip, j, r);
      // The third row of the column-stored rotation gives the global height of the mid-point; x
      // and y are not needed.
      const float gz = static_cast<float>(t[2] * r[0] + t[5] * r[1] + t[8] * r[2] + shift);
      float eta = 0.0f;
      int32_t status = 0;
      if (waves) {
        // Only eta is used below; the velocities and accelerations are dropped. Without waves eta
        // keeps its 0, the still-water level.
        float vel[3] = {}, acc[3] = {};
        DHFKIN(vel, acc, eta, nval, rb.buffer, rb.directory, rb.components, rb.width, irow,
               rb.rows, ibody, iel, j, lpu, status);
        if (traced_error_exit(status < 0, "MADDHF", 10, lpu, ierr)) return;
      }
      float a[3] = {};
      if (ref > 0) {
        const int32_t* entry = depth_dir + (ref - 1);
        // The reader leaves the table's positions increasing.
        const float* record = depth + (entry[kDiRealWord - 1] - 1);
        const int32_t nd = entry[kDiDepths - 1];
        // Height above the reference level held in the table's first value. GETDDC gets it twice,
        // as it is and lowered by eta, and of the factors it returns only fam2 is used here.
        const float z1 = gz - record[0];
        float fvol1, fvol2, fam1[3], fam2[3], fdrag[6];
        GETDDC(entry[kDiForceToSurface - 1], z1, z1 - eta, record, nd, fvol1, fvol2, fam1, fam2,
               fdrag, lpu, status);
        if (traced_error_exit(status < 0, "MADDHF", 10, lpu, ierr)) return;
        for (int32_t i = 0; i < 3; ++i) a[i] = am[i] * fam2[i] * ds;
      } else if (gz <= 0.0f) {
        for (int32_t i = 0; i < 3; ++i) a[i] = am[i] * ds;
      }
      DHF_ADDED_MASS_BLOCK(a[0], a[1], a[2], r, e, block);
    }
  }
}

}  // namespace vork
