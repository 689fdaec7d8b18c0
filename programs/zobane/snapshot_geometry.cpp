/*
 * Turns body outlines, element and coupling lines and wave elevation into one running list of
 * points per time step, and writes that list as a pair of animation files when asked. GETGEO works
 * out each step's positions and rotations and hands them to PL1STP, which appends points through
 * PLOARR. The first step of an animation goes to GLGEO instead, which also writes the geometry
 * file. GLPRI must come after all steps are in, because it turns the coordinates into
 * displacements and gives both files their final names. The order of points within a step is
 * shared by PL1STP, wave_points and GLGEO's connectivity and has to stay the same in all three.
 */
#include "programs/zobane/snapshot_geometry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/geometry.h"
#include "core/trace.h"
#include "frame/file_admin.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Both animation files use this one unit, so the first has to be closed before the second is
// opened.
constexpr int32_t kAnimationUnit = 23;
const char* const kGeoName = "ani.geo";
const char* const kTxtName = "ani.txt";

// The files are written under this temporary name and renamed in GLPRI once both are complete.
std::string part_name(const char* name) { return std::string(name) + kPartSuffix; }

// Body-fixed point to global: rotate first, then add the body's position, the first three of its
// six values.
void place(const float* position, const float* rotation, const float* p, float* g) {
  MULT_MAT3_VEC3(rotation, p, g);
  for (int k = 0; k < 3; ++k) g[k] += position[k];
}

void rotations_from(const float* positions, int32_t nbody, float* rotations) {
  // The angles are the last three of a body's six position values, and each matrix takes nine
  // places.
  for (int32_t b = 0; b < nbody; ++b) ROT_MATRIX_FROM_ANGLES(positions + 6 * b + 3, rotations + 9 * b);
}

// Lines of values, `per_line` to a line, through one formatter.
class ValueLines {
 public:
  ValueLines(int32_t unit, int per_line) : unit_(unit), per_line_(per_line) {}
  void integer(int64_t v) {
    fio::put_I(line_, v, 8);
    next();
  }
  void real(float v) {
    fio::put_G(line_, v, 12, 5);
    next();
  }
  // Writes a line that is only partly filled. Needed after the last value of a section, which
  // would otherwise be lost or run into the next section. With 20 integers at 10 per line nothing
  // is left over, and no blank line is written.
  void flush() {
    if (!line_.empty()) write();
  }
  bool ok() const { return ok_; }

 private:
  void next() {
    if (++n_ == per_line_) write();
  }
  void write() {
    // A failed write is remembered in ok_ while later values are still accepted, so callers test
    // ok() once at the end.
    if (fio::put(unit_, line_) != fio::kOk) ok_ = false;
    line_.clear();
    n_ = 0;
  }
  int32_t unit_;
  int per_line_;
  std::string line_;
  int n_ = 0;
  bool ok_ = true;
};

bool open_part(const char* name, int32_t lpu) {
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  if (fio::open(kAnimationUnit, part_name(name), spec) == fio::kOk) return true;
  fio::put(lpu, std::string(" *** ERROR *** The animation file ") + name + " could not be opened");
  return false;
}

bool close_part(const char* name, bool ok, int32_t lpu) {
  // Flushing before the close lets a write error that shows up late still count as a failure, and
  // the partial file is then removed.
  ok = ok && fio::flush(kAnimationUnit) == fio::kOk;
  fio::close(kAnimationUnit, ok);
  if (!ok) {
    std::remove(part_name(name).c_str());
    fio::put(lpu, std::string(" *** ERROR *** The animation file ") + name + " could not be written");
  }
  return ok;
}

}  // namespace

namespace {
int32_t node_column(const SnapshotMotions& m, int32_t element) {
  // Without a column table each element counts as having no stored nodes and is drawn straight.
  return m.node_column ? m.node_column[element] : 0;
}
}  // namespace

void SnapshotModel::curves_of(int32_t b, int32_t& first, int32_t& last) const {
  first = 1;
  // The running maximum skips over bodies without curves. With idcurv = 1, 4, 0, 9, body 2 gets
  // curves 4 to -1, which is an empty range, and body 3 gets 4 to 8 although the entry just before
  // its own is 0.
  for (int32_t k = 1; k <= b; ++k) first = std::max(first, idcurv[k - 1]);
  last = idcurv[b] - 1;
}

void PLOARR(int32_t projection, SnapshotPoints& pts, float x, float y, float z) {
  // No bounds are tested here, so the arrays must already have room for the point. z is written
  // only in the default case and may be absent for the plane projections.
  const int32_t i = pts.count++;
  switch (projection) {
    case kProjectionYZ: pts.x[i] = y, pts.y[i] = z; break;
    case kProjectionXZ: pts.x[i] = x, pts.y[i] = z; break;
    case kProjectionXY: pts.x[i] = x, pts.y[i] = y; break;
    default: pts.x[i] = x, pts.y[i] = y, pts.z[i] = z; break;
  }
}

void PL1STP(int32_t projection, SnapshotPoints& pts, const float* positions,
            const float* rotations, int32_t jbdy, const SnapshotModel& model, int32_t nelm,
            int32_t ncpl, const SnapshotNodeStep* nodes) {
  float g[3];
  for (int32_t b = 1; b <= model.nbody; ++b) {
    if (!model.selected(b, jbdy)) continue;
    int32_t first = 0, last = 0;
    model.curves_of(b, first, last);
    for (int32_t c = first; c <= last; ++c) {
      // Curve c owns points idpnt[c-1] up to idpnt[c]-1, counted from 1. With entries 1 and 5 the
      // first curve has points 1 to 4.
      for (int32_t p = model.idpnt[c - 1]; p < model.idpnt[c]; ++p) {
        place(positions + 6 * (b - 1), rotations + 9 * (b - 1), model.geom + 3 * (p - 1), g);
        PLOARR(projection, pts, g[0], g[1], g[2]);
      }
    }
  }
  // Elements only when their sets were reserved (NELM > 0), couplings only with NCPL > 0.
  if (nelm > 0) {
    for (int32_t b = 1; b <= model.nbody; ++b) {
      if (!model.selected(b, jbdy)) continue;
      for (std::size_t k = 0; k < model.elements[b - 1].size(); ++k) {
        const SnapshotElement& e = model.elements[b - 1][k];
        const int32_t column =
            nodes ? node_column(*nodes->motions, model.element_index(b, k)) : 0;
        if (column > 0) {
          // The dynamic line as the run left it at the step, from its fairlead node down.
          for (int32_t i = e.stored_nodes() - 1; i >= 0; --i) {
            // Three successive columns hold a node's X, Y and Z. With column 13 and four stored
            // nodes, the loop reads 22 to 24 first and 13 to 15 last. The values are plotted as
            // stored, without the body's rotation.
            const int32_t c = column + 3 * i;
            PLOARR(projection, pts, nodes->value(c), nodes->value(c + 1), nodes->value(c + 2));
          }
          continue;
        }
        // The attachment moves with the body, while the anchor is already in global coordinates.
        place(positions + 6 * (b - 1), rotations + 9 * (b - 1), e.attachment, g);
        PLOARR(projection, pts, g[0], g[1], g[2]);
        PLOARR(projection, pts, e.anchor[0], e.anchor[1], e.anchor[2]);
      }
    }
  }
  // Couplings are drawn only when all bodies are, as jbdy = 0 means.
  if (ncpl > 0 && jbdy == 0) {
    for (const SnapshotCoupling& c : model.couplings) {
      if (!SnapshotModel::drawn(c)) continue;
      for (int end = 0; end < 2; ++end) {
        const int32_t b = end == 0 ? c.body1 : c.body2;
        const float* p = end == 0 ? c.point1 : c.point2;
        // An end whose body number lies outside 1..nbody is not on a body, so its point is taken
        // as global.
        if (b >= 1 && b <= model.nbody) {
          place(positions + 6 * (b - 1), rotations + 9 * (b - 1), p, g);
        } else {
          std::copy(p, p + 3, g);
        }
        PLOARR(projection, pts, g[0], g[1], g[2]);
      }
    }
  }
}

namespace {
void wave_points(int32_t projection, SnapshotPoints& pts, const SnapshotWaves& w, int32_t ns,
                 int32_t step) {
  for (int32_t i = 1; i <= w.nw; ++i) {
    for (int32_t j = 1; j <= w.np; ++j) {
      // The grid is stored with i running fastest but is emitted with j running fastest, the order
      // GLGEO's numbering expects. With nw = 50, i = 2 and j = 3, p is 101. The elevations hold
      // all ns steps of one point together.
      const int32_t p = i + (j - 1) * w.nw - 1;
      PLOARR(projection, pts, w.xy[2 * p], w.xy[2 * p + 1], w.elevation[int64_t{p} * ns + step - 1]);
    }
  }
}
}  // namespace

void GLGEO(SnapshotPoints& pts, const float* positions, const float* rotations, int32_t jbdy,
           const SnapshotModel& model, int32_t nelm, int32_t ncpl, const SnapshotWaves& waves,
           int32_t ns, int32_t lpu, int32_t& ierr, const SnapshotNodeStep* nodes) {
  ierr = 0;
  // Nodes in the file are numbered from 1 relative to this point, whatever pts held before.
  const int32_t first_node = pts.count;
  PL1STP(kProjectionXYZ, pts, positions, rotations, jbdy, model, nelm, ncpl, nodes);
  const int32_t m = pts.count - first_node;  // nodes before the wave grid
  wave_points(kProjectionXYZ, pts, waves, ns, 1);
  // Groups (first and last element) and the connectivity list, last node of each negative.
  std::vector<int32_t> groups, conn;
  int32_t elements = 0, node = 0;
  const auto element = [&](int32_t nodes) {
    // The minus sign marks the end of an element, so no lengths are stored. A three-point curve
    // after four earlier nodes becomes 5, 6, -7.
    for (int32_t k = 1; k <= nodes; ++k) conn.push_back(k == nodes ? -(node + k) : node + k);
    node += nodes;
    ++elements;
  };
  const auto group = [&](int32_t first_element) {
    // A body or kind that added no elements gets no group, which avoids a range whose end lies
    // before its start.
    if (elements >= first_element) groups.insert(groups.end(), {first_element, elements});
  };
  // The loops from here on repeat the order and conditions of PL1STP. A change in one without the
  // other would connect the wrong nodes.
  for (int32_t b = 1; b <= model.nbody; ++b) {
    if (!model.selected(b, jbdy)) continue;
    int32_t first = 0, last = 0;
    model.curves_of(b, first, last);
    const int32_t e0 = elements + 1;
    for (int32_t c = first; c <= last; ++c) element(model.points_of_curve(c));
    group(e0);
  }
  if (nelm > 0) {
    for (int32_t b = 1; b <= model.nbody; ++b) {
      if (!model.selected(b, jbdy)) continue;
      const int32_t e0 = elements + 1;
      for (std::size_t k = 0; k < model.elements[b - 1].size(); ++k)
        element(model.element_points(b, k, nodes ? nodes->motions->node_column : nullptr));
      group(e0);
    }
  }
  if (ncpl > 0 && jbdy == 0) {
    const int32_t e0 = elements + 1;
    for (const SnapshotCoupling& c : model.couplings)
      if (SnapshotModel::drawn(c)) element(2);
    group(e0);
  }
  if (waves.nw > 0) {
    const int32_t e0 = elements + 1, np = waves.np;
    for (int32_t i = 1; i < waves.nw; ++i) {
      for (int32_t j = 1; j < np; ++j) {
        // Corners of one grid cell, taken around its edge. With m = 10, np = 3 and i = j = 1 they
        // are 11, 12, 15 and -14. A grid with np = 1 has points but no cells.
        const int32_t n = m + (i - 1) * np + j;
        conn.insert(conn.end(), {n, n + 1, n + 1 + np, -(n + np)});
        ++elements;
      }
    }
    group(e0);
  }
  if (!open_part(kGeoName, lpu)) return traced_error_exit(true, "GLGEO", 100, lpu, ierr), void();
  ValueLines head(kAnimationUnit, 10);
  // Groups are kept as pairs, hence the halved size.
  for (int64_t v : {int64_t(groups.size() / 2), int64_t(pts.count - first_node), int64_t(elements),
                    int64_t(conn.size())})
    head.integer(v);
  head.flush();
  for (int32_t v : groups) head.integer(v);
  // Flushed before the second formatter starts, since both write to the same unit and a held line
  // would land after the coordinates.
  head.flush();
  ValueLines xyz(kAnimationUnit, 6);
  for (int32_t k = first_node; k < pts.count; ++k) {
    xyz.real(pts.x[k]);
    xyz.real(pts.y[k]);
    xyz.real(pts.z[k]);
  }
  xyz.flush();
  for (int32_t v : conn) head.integer(v);
  head.flush();
  if (!close_part(kGeoName, head.ok() && xyz.ok(), lpu)) traced_error_exit(true, "GLGEO", 200, lpu, ierr);
}

void GLPRI(int32_t ns, int32_t total, float* x, float* y, float* z, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // Points per step, which relies on each step having appended the same number.
  const int32_t m = ns > 0 ? total / ns : 0;
  // Runs from the last step back because step 0 is the reference and must stay absolute until the
  // others are done. An x of 10, 12, 15 becomes 0, 2, 5; going forward would zero the reference
  // first and leave 12 and 15 unchanged.
  for (int32_t s = ns - 1; s >= 0; --s) {
    for (int32_t k = 0; k < m; ++k) {
      const int32_t i = s * m + k;
      x[i] -= x[k];
      y[i] -= y[k];
      z[i] -= z[k];
    }
  }
  bool ok = open_part(kTxtName, lpu);
  if (ok) {
    fio::Rec r;
    r.I(ns, 8).I(m, 8);
    ok = fio::put(kAnimationUnit, r) == fio::kOk;
    for (int32_t s = 0; ok && s < ns; ++s) {
      ValueLines v(kAnimationUnit, 6);
      for (int32_t k = 0; k < m; ++k) {
        const int32_t i = s * m + k;
        v.real(x[i]);
        v.real(y[i]);
        v.real(z[i]);
      }
      // Each step starts on a new line.
      v.flush();
      ok = v.ok();
    }
    ok = close_part(kTxtName, ok, lpu);
  }
  std::error_code ec;
  if (ok) {
    // The error-code form of rename reports a failure in ec instead of throwing, so the clean-up
    // below is still reached.
    std::filesystem::rename(part_name(kGeoName), kGeoName, ec);
    if (!ec) std::filesystem::rename(part_name(kTxtName), kTxtName, ec);
    if (ec) fio::put(lpu, " *** ERROR *** The animation files could not be named: " + ec.message());
  }
  if (!ok || ec) {
    std::remove(part_name(kGeoName).c_str());
    std::remove(part_name(kTxtName).c_str());
    traced_error_exit(true, "GLPRI", 100, lpu, ierr);
  }
}

void GETGEO(int32_t jbdy, int32_t projection, int32_t output, const SnapshotModel& model,
            const SnapshotMotions& motions, int32_t nelm, int32_t ncpl, const SnapshotWaves* waves,
            int32_t ns, bool animation, SnapshotPoints& pts, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (output != kStaticConfiguration && output != kDynamicSnapshot) {
    fio::put(lpu, "MODULE RESULT CODE OUT OF RANGE, ");
    fio::put(lpu, "ACCEPTABLE VALUES: MODRES = 2, OR MODRES = 3");
    fio::Rec r;
    r.A("ACTUAL VALUE: MODRES = ").I(output, 4);
    fio::put(lpu, r);
    traced_error_exit(true, "GETGEO", 100, lpu, ierr);
    return;
  }
  const int32_t nb = model.nbody;
  std::vector<float> pos(static_cast<std::size_t>(6 * nb)), rot(static_cast<std::size_t>(9 * nb), 0.0f);
  // One set of points from the static positions; motions, waves and ns are not used.
  if (output == kStaticConfiguration) {
    pos = model.positions;
    for (int32_t b = 1; b <= nb; ++b)
      if (model.selected(b, jbdy)) ROT_MATRIX_FROM_ANGLES(pos.data() + 6 * (b - 1) + 3, rot.data() + 9 * (b - 1));
    PL1STP(projection, pts, pos.data(), rot.data(), jbdy, model, nelm, ncpl);
    return;
  }
  for (int32_t i = 1; i <= ns; ++i) {
    for (int32_t b = 1; b <= nb; ++b) {
      for (int32_t k = 1; k <= 6; ++k) {
        // Column 0 means the degree of freedom was not stored, and the static value stands in. A
        // stored value replaces the static one and is not added to it. Values lie column by
        // column: column 3 at step 2 with ld = 101 is index 203.
        const int32_t col = motions.column ? motions.column[6 * (b - 1) + k - 1] : 0;
        pos[6 * (b - 1) + k - 1] = col > 0 ? motions.values[int64_t{col - 1} * motions.ld + i - 1]
                                           : model.positions[6 * (b - 1) + k - 1];
      }
    }
    rotations_from(pos.data(), nb, rot.data());
    const SnapshotNodeStep nodes{&motions, i};
    // GLGEO appends this step's points and waves itself, always as X, Y, Z, so the loop moves on
    // to avoid adding them twice. Later steps use the caller's projection, so an animation needs
    // kProjectionXYZ for GLPRI to find all three coordinates.
    if (i == 1 && animation) {
      const SnapshotWaves none;
      GLGEO(pts, pos.data(), rot.data(), jbdy, model, nelm, ncpl, waves ? *waves : none, ns, lpu,
            ierr, &nodes);
      if (traced_failure("GETGEO", 120, lpu, ierr)) return;
      continue;
    }
    PL1STP(projection, pts, pos.data(), rot.data(), jbdy, model, nelm, ncpl, &nodes);
    if (waves && waves->nw > 0) wave_points(projection, pts, *waves, ns, i);
  }
}

}  // namespace vork
