// An independent model of a moored body's static forces for the tests: its catenary lines
// evaluated from their characteristic tables alone (tension and fairlead angle over the
// horizontal distance to the anchor, linear between the tabulated distances, pulling towards the
// anchor and down), and the dense 6 x 6 mass matrix of a body's mass model, with a plain
// Gaussian solve of M a = F.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "dynamics/mass_model.h"
#include "core/geometry.h"
#include "frame/system_records.h"
#include "qob/workspace.h"

namespace vork::testing {

struct TableLine {
  double fairlead[3];  // body axes [L]
  double anchor[3];    // global [L]
  std::vector<double> xs, tension, angle;
};

// The lines of body ib as the reader stored them (one tabulated level each).
inline std::vector<TableLine> table_lines(int32_t* ws, const int32_t* ipdms, int32_t ib) {
  const KeyData<const int32_t> key(&iw(ws, ipdms[kKeyArray - 1]));
  const BodyKeyRecord<const int32_t> body(&iw(ws, ipdms[kIkbdy - 1]), key[kNikbdy], ib);
  std::vector<TableLine> lines;
  for (int32_t k = 0; k < body[kPositioningElements]; ++k) {
    const int32_t* ki = &iw(ws, ipdms[kKelm - 1]) + (body.word(key.section_a_start() + k) - 1);
    const float* kr = &rw(ws, ipdms[kRelm - 1]) + (body.word(key.section_b_start() + k) - 1);
    const int32_t a = ki[kLineHorizontalPoints - 1], b = ki[kLineVerticalPoints - 1];
    TableLine l;
    for (int32_t i = 0; i < 3; ++i) l.fairlead[i] = kr[kLineFairlead - 1 + i];
    l.anchor[0] = kr[kLineAnchor - 1], l.anchor[1] = kr[kLineAnchor];
    l.anchor[2] = kr[kLineAnchorDepth - 1];
    const float* xs = kr + kLineAnchorDepth;  // word 15 on
    const float* t = xs + a + b;
    for (int32_t i = 0; i < a; ++i) {
      l.xs.push_back(xs[i]);
      l.tension.push_back(t[i]);
      l.angle.push_back(t[2 * a * b + i]);
    }
    lines.push_back(l);
  }
  return lines;
}

inline double table_value(const std::vector<double>& xs, const std::vector<double>& ys,
                          double x) {
  size_t i = 1;
  while (i + 1 < xs.size() && x > xs[i]) ++i;
  const double s = (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
  return ys[i - 1] + s * (ys[i] - ys[i - 1]);
}

// The lines' force and moment about the body origin in body axes for the position p (x, y, z,
// roll, pitch, yaw), and each line's tension.
inline void line_forces(const std::vector<TableLine>& lines, const double* p, double* f,
                        std::vector<double>* tensions = nullptr) {
  double g[9];
  ROT_MATRIX_FROM_ANGLES_D(p + 3, g);
  for (int32_t i = 0; i < 6; ++i) f[i] = 0;
  if (tensions) tensions->clear();
  for (const TableLine& l : lines) {
    double fg[3];
    for (int32_t i = 0; i < 3; ++i)
      fg[i] = g[i] * l.fairlead[0] + g[3 + i] * l.fairlead[1] + g[6 + i] * l.fairlead[2] + p[i];
    const double dx = l.anchor[0] - fg[0], dy = l.anchor[1] - fg[1];
    const double xh = std::hypot(dx, dy);
    const double t = table_value(l.xs, l.tension, xh), th = table_value(l.xs, l.angle, xh);
    if (tensions) tensions->push_back(t);
    const double global[3] = {t * std::cos(th) * dx / xh, t * std::cos(th) * dy / xh,
                              -t * std::sin(th)};
    double b[3];
    for (int32_t i = 0; i < 3; ++i)
      b[i] = g[3 * i] * global[0] + g[3 * i + 1] * global[1] + g[3 * i + 2] * global[2];
    const double* r = l.fairlead;
    const double m[3] = {r[1] * b[2] - r[2] * b[1], r[2] * b[0] - r[0] * b[2],
                         r[0] * b[1] - r[1] * b[0]};
    for (int32_t i = 0; i < 3; ++i) f[i] += b[i], f[3 + i] += m[i];
  }
}

// Structural plus added mass of one 108-word mass model as a dense 6 x 6 matrix (row r, column
// c at 6 c + r).
inline void dense_mass(const float* model, double* m) {
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t c = 0; c < 6; ++c) {
      const int32_t w = mass_block_word(r, c);
      m[6 * c + r] = double{model[w]} + double{model[kAddedMassWord - 1 + w]};
    }
}

// x of m x = f by Gaussian elimination with partial pivoting (m and f overwritten).
inline void solve6(double* m, double* f, double* x) {
  for (int32_t k = 0; k < 6; ++k) {
    int32_t p = k;
    for (int32_t r = k + 1; r < 6; ++r)
      if (std::fabs(m[6 * k + r]) > std::fabs(m[6 * k + p])) p = r;
    for (int32_t c = 0; c < 6; ++c) std::swap(m[6 * c + k], m[6 * c + p]);
    std::swap(f[k], f[p]);
    for (int32_t r = k + 1; r < 6; ++r) {
      const double q = m[6 * k + r] / m[6 * k + k];
      for (int32_t c = k; c < 6; ++c) m[6 * c + r] -= q * m[6 * c + k];
      f[r] -= q * f[k];
    }
  }
  for (int32_t k = 5; k >= 0; --k) {
    double s = f[k];
    for (int32_t c = k + 1; c < 6; ++c) s -= m[6 * c + k] * x[c];
    x[k] = s / m[6 * k + k];
  }
}

}  // namespace vork::testing
