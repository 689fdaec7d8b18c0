// The line-characteristic table of a positioning element whose force comes from a mooring line
// (element types 3 to 6: given characteristics, catenary, catenary with line dynamics, finite-
// element line), and its two inverse lookups, which place anchors: the horizontal distance at
// which the line has a given top tension (HDINT) or a given horizontal force (HDISTE).
//
// The table lies in the element's real record (a CatenaryLineRecord) from word 15 and is sized
// by NPTH and NPTV of its integer record. Distances are anchor to fairlead [L], tensions [F],
// angles [rad] below the horizontal at the fairlead. The horizontal and vertical forces at the
// fairlead are not stored: they are the top tension times the cosine and the sine of the angle.
#pragma once

#include <cstdint>

#include "frame/system_records.h"
#include "platform/fio/text.h"

namespace vork {

// The four blocks of NPTH x NPTV values after the two distance lists.
enum class LineTableBlock : int32_t {
  kTopTension = 0,       // total line force at the fairlead [F]
  kDragCoefficient = 1,  // type 5 only: quadratic drag for fairlead motion across the line
  kFairleadAngle = 2,    // angle of the line below the horizontal at the fairlead [rad]
  kStiffnessSum = 3,     // type 5 only: axial and geometric stiffness across the line [F/L]
};

// View of the LineCharacteristicTable of a catenary line record (R = float or const float):
// N = NPTH horizontal distances from real word 15, M = NPTV vertical distances, then the
// blocks. The points of one level are contiguous: value (i, j) of block k is at real word
// 15 + N + M + k N M + (j - 1) N + (i - 1). Indices i, j count from 1. A directly given table
// (type 3) holds blocks 0 and 2 only.
template <class R>
class LineCharacteristicTable {
 public:
  template <class W>
  explicit LineCharacteristicTable(const CatenaryLineRecord<W>& line)
      : r_(line.reals()), at_(line.layout()) {}
  // Sized by the element's integer record.
  LineCharacteristicTable(const int32_t* int_record, R* real_record)
      : LineCharacteristicTable(real_record, CatenaryLineRecord<const int32_t>(int_record, nullptr, 0)) {}
  // Sized by the line's counts NPTH and NPTV.
  LineCharacteristicTable(R* real_record, const CatenaryLineRecord<const int32_t>& counts)
      : LineCharacteristicTable(real_record, counts[kLineHorizontalPoints],
                                counts[kLineVerticalPoints]) {}
  // Sized by the caller, as while the table is being built.
  LineCharacteristicTable(R* real_record, int32_t npth, int32_t nptv) : r_(real_record) {
    at_.a = npth;
    at_.b = nptv;
  }

  // Words the table takes in the real record.
  static int64_t words(int32_t npth, int32_t nptv) {
    return int64_t{npth} + nptv + 4 * int64_t{npth} * nptv;
  }

  int32_t npth() const { return at_.a; }
  int32_t nptv() const { return at_.b; }
  // Horizontal distances of the points, ascending, common to all levels [L].
  R* horizontal() const { return r_ + (at_.horizontal_distance(1) - 1); }
  // Vertical distances between fairlead and anchor of the levels, ascending [L].
  R* vertical() const { return r_ + (at_.vertical_distance(1) - 1); }
  // The whole block k, level after level.
  R* block(LineTableBlock k) const {
    return r_ + (at_.table_start() - 1 + static_cast<int64_t>(k) * at_.ab());
  }
  // The NPTH values of level j in block k.
  R* level(LineTableBlock k, int32_t j) const {
    return block(k) + static_cast<int64_t>(j - 1) * at_.a;
  }
  R& at(LineTableBlock k, int32_t i, int32_t j) const { return level(k, j)[i - 1]; }

 private:
  R* r_;
  CatenaryLineLayout at_;
};

// Horizontal distance h [L] at which the line at vertical distance vdist [L] has top tension
// t [F]; vdist is not used with one level. ierr = 0, or -1 with the trace "HDINT " when t lies
// outside a level's tensions (quadratic branches), vdist outside the levels (with a message),
// or the table is empty.
void HDINT(const int32_t* int_record, const float* real_record, float t, float vdist, float& h,
           int32_t lpu, int32_t& ierr);

// Horizontal distance h [L] at which the horizontal component of the top tension equals fh [F]
// at vertical distance vdist [L]: the horizontal force is sampled at 50 distances across the
// table and interpolated quadratically, extrapolating linearly outside. The test-print
// arguments are those of IPRINT. ierr = 0, or -1 with the trace "HDISTE".
void HDISTE(const int32_t* int_record, const float* real_record, float fh, float vdist, float& h,
            int32_t nrpri, const FCStr* names, const int32_t* levels, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
