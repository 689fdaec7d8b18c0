// The geometry of a snapshot: for every time step the body outlines, the lines of positioning
// elements and couplings and the wave-elevation points placed in global coordinates by the
// bodies' positions and rotations and appended, projected, to the plot's coordinate arrays; for
// a three-dimensional snapshot with wave elevation the same points go instead to the two
// animation files of the outside 3-D viewer, "ani.geo" (the mesh at the first step) and
// "ani.txt" (the displacement of every node at every step).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/coupling_kinds.h"
#include "frame/system_records.h"

namespace vork {

// Projections: the coordinates each point keeps.
enum SnapshotProjection : int32_t {
  kProjectionYZ = 1,
  kProjectionXZ = 2,
  kProjectionXY = 3,
  kProjectionXYZ = 4,
};
// Output types of a snapshot.
enum SnapshotOutput : int32_t { kStaticConfiguration = 2, kDynamicSnapshot = 3 };

// A positioning element: its attachment point on its body (body axes) and its anchor (global);
// for a dynamic mooring line whose run stored its nodes, the series numbers of their global X, Y
// and Z (node 0 at the anchor first, 3 per node), which a snapshot of the simulation draws in
// place of the straight line from the attachment to the anchor.
struct SnapshotElement {
  float attachment[3] = {0, 0, 0};
  float anchor[3] = {0, 0, 0};
  std::vector<int32_t> node_series;
  int32_t stored_nodes() const { return static_cast<int32_t>(node_series.size() / 3); }
};
// A coupling: its type (only fixed elongations and simple wires are drawn) and its points on its two bodies, each in
// the axes of its body (a body number below 1: a global point as given).
struct SnapshotCoupling {
  int32_t type = 0;
  int32_t body1 = 0, body2 = 0;
  float point1[3] = {0, 0, 0};
  float point2[3] = {0, 0, 0};
};

// What a snapshot draws of the model. Curves of body b are IDCURV(b) .. IDCURV(b + 1) - 1
// (arrays 18, 19 and 23 of the geometry reader; a body without geometry leaves its
// IDCURV(b + 1) at 1, so a body's first curve is the largest IDCURV up to it).
struct SnapshotModel {
  int32_t nbody = 0;
  const int32_t* idcurv = nullptr;  // NB + 1
  const int32_t* idpnt = nullptr;   // curves + 1
  const float* geom = nullptr;      // 3 per point, body axes
  std::vector<int32_t> body_type;   // per body
  std::vector<std::string> body_id;  // per body, 8 characters
  std::vector<float> positions;     // 6 per body: x, y, z, roll, pitch, yaw (rad) of the statics
  std::vector<std::vector<SnapshotElement>> elements;  // per body
  std::vector<SnapshotCoupling> couplings;

  // Curves first..last (1-based) of body b; last < first when it has none.
  void curves_of(int32_t b, int32_t& first, int32_t& last) const;
  int32_t points_of_curve(int32_t c) const { return idpnt[c] - idpnt[c - 1]; }
  bool selected(int32_t b, int32_t jbdy) const { return jbdy == 0 || b == jbdy; }
  // Element k (from 0) of body b (from 1) among all bodies' elements in order.
  int32_t element_index(int32_t b, std::size_t k) const {
    std::size_t i = k;
    for (int32_t c = 1; c < b; ++c) i += elements[c - 1].size();
    return static_cast<int32_t>(i);
  }
  // The points element `index` of body b is drawn with: its stored nodes where `node_column`
  // (per element, as SnapshotMotions has it) gives them a column, else its two ends.
  int32_t element_points(int32_t b, std::size_t k, const int32_t* node_column) const {
    const int32_t i = element_index(b, k);
    return node_column && node_column[i] > 0 ? elements[b - 1][k].stored_nodes() : 2;
  }
  // The couplings the snapshot draws as a line between their ends.
  static bool drawn(const SnapshotCoupling& c) {
    const CouplingKindRow* row = coupling_kind_row(c.type);
    return row && row->drawn_in_snapshot;
  }
};

// The wave elevation of a snapshot (as the wave-elevation routines give it): NW x NP points, point
// i along and j across at index i + (j - 1) NW - 1, NS elevations per point, time fastest.
struct SnapshotWaves {
  int32_t nw = 0, np = 1;
  const float* xy = nullptr;         // 2 per point
  const float* elevation = nullptr;  // NS per point
};

// The coordinate arrays of the plot and the running point count.
struct SnapshotPoints {
  float* x = nullptr;
  float* y = nullptr;
  float* z = nullptr;  // only for the X-Y-Z projection
  int32_t count = 0;
};

// The motion series of a dynamic snapshot: column[6 (b - 1) + k - 1] is the column (from 1) of
// degree of freedom k of body b among the fetched channels, 0 when not stored; values holds the
// columns with leading dimension ld, row i for step i.
struct SnapshotMotions {
  const int32_t* column = nullptr;
  const float* values = nullptr;
  int32_t ld = 0;
  // Per positioning element of the model (SnapshotModel::element_index) the column of its node
  // 0's X among the same channels, its Y and Z and the further nodes' after it; 0 (or none at
  // all) draws the element straight.
  const int32_t* node_column = nullptr;
};

// The stored nodes of one step: the motions' node columns and the step's row (from 1).
struct SnapshotNodeStep {
  const SnapshotMotions* motions = nullptr;
  int32_t row = 0;
  float value(int32_t column) const {
    return motions->values[int64_t{column - 1} * motions->ld + row - 1];
  }
};

// Appends the global point (x, y, z) projected: (y, z), (x, z), (x, y) or (x, y, z).
void PLOARR(int32_t projection, SnapshotPoints& pts, float x, float y, float z);

// Appends the points of one step except the wave points: every curve of the selected bodies,
// then (with nelm > 0) each selected body's positioning elements (attachment placed, anchor as
// stored; a dynamic line with stored nodes its nodes at the step, from the fairlead to the
// anchor), then (with ncpl > 0 and all bodies drawn) every coupling of type 1 or 2.
// positions: 6 per body; rotations: 9 per body (by columns).
void PL1STP(int32_t projection, SnapshotPoints& pts, const float* positions,
            const float* rotations, int32_t jbdy, const SnapshotModel& model, int32_t nelm,
            int32_t ncpl, const SnapshotNodeStep* nodes = nullptr);

// Places every step. Output type 2 or 3, else IERR -1 with its message; with `animation` the
// first step builds and writes the mesh "ani.geo" (written as "ani.geo.part", named by GLPRI).
void GETGEO(int32_t jbdy, int32_t projection, int32_t output, const SnapshotModel& model,
            const SnapshotMotions& motions, int32_t nelm, int32_t ncpl, const SnapshotWaves* waves,
            int32_t ns, bool animation, SnapshotPoints& pts, int32_t lpu, int32_t& ierr);

// The mesh of the first step (placed as PL1STP does, with the wave grid) written to
// "ani.geo.part". IERR -1 with a message naming the file when it cannot be written.
void GLGEO(SnapshotPoints& pts, const float* positions, const float* rotations, int32_t jbdy,
           const SnapshotModel& model, int32_t nelm, int32_t ncpl, const SnapshotWaves& waves,
           int32_t ns, int32_t lpu, int32_t& ierr, const SnapshotNodeStep* nodes = nullptr);

// The displacements of every point from step 1 (the arrays are changed in place: step 1 ends
// as zeros) written to "ani.txt"; then both files take their names, replacing an earlier pair
// only when both were written. IERR -1 with a message naming the file.
void GLPRI(int32_t ns, int32_t total, float* x, float* y, float* z, int32_t lpu, int32_t& ierr);

}  // namespace vork
