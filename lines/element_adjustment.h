// Re-tensioning of positioning elements: the common geometry of a placed element (its fairlead
// in global axes, the line from fairlead to anchor), the recomputation of a catenary line's
// characteristics after its top segment changed length (with every change undone when the
// computation fails), and ADJELM, with which the mooring optimisation makes chosen elements
// deliver target horizontal tensions: an element with a fixed characteristic gets its anchor
// moved along the present line, a catenary line gets its winch run.
//
// Element records are those of the positioning reader: an integer record and a single-precision
// real record per element, word numbers from 1 (PositioningElement below names the words used).
// Lengths [L], forces [F], angles [rad]; body positions are x, y, z [L] and roll, pitch, yaw
// [rad] in global axes.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "frame/system_records.h"
#include "lines/characteristic_table.h"
#include "platform/fio/text.h"
#include "sysfil/positioning_system.h"

namespace vork {

// ---- Element records ------------------------------------------------------------------------

// Integer-record words of a positioning element of any type (the catenary line record names
// the same words for types 3 to 6).
enum ElementIntWord : int32_t {
  kElementType = kLineType,              // PositioningElementType
  kElementNpth = kLineHorizontalPoints,  // NPTH: points of the characteristic (type 1: curve)
  kElementNptv = kLineVerticalPoints,    // NPTV: levels of the table (type 1: number of curves)
  kElementImeth = kLineMethod,           // IMETH: initialisation method
  kElementInterp = 7,    // type 1: 1 or 2 linear interpolation of its curve, else quadratic
  kElementNseg = kLineSegments,          // NSEG: segments of a catenary line
};

// Real-record words of a positioning element.
enum ElementRealWord : int32_t {
  kElementBtens = kLineBreakingStrength,  // BTENS, breaking strength [F]
  kElementPreten = kLinePretension,  // PRETEN, pretension [F]
  kElementDir = kLineDirection,      // DIR, line direction in the horizontal plane [rad]
  kElementAng = 6,                   // ANG, type 1: line angle below the horizontal [rad]
  kElementXloc = kLineFairlead,      // fairlead in body axes, words 9..11 [L]
  kElementXglb = kLineAnchor,        // far end (anchor) in global axes, words 12..14 [L]
  kElementZglb = kLineAnchorDepth,
  kElementTable = 15,                // the line-characteristic table (types 3 to 6)
  kElementCurve = 16,                // type 1: NPTH distances, one level value, NPTH forces
};

// One element's integer and real records by their words' names, whatever its type. W is
// int32_t or const int32_t; the real record is float or const float alike.
template <class W>
class ElementRecords {
 public:
  using R = std::conditional_t<std::is_const_v<W>, const float, float>;
  ElementRecords(W* ints, R* reals) : k_(ints), r_(reals) {}
  W& operator[](ElementIntWord w) const { return k_[w - 1]; }
  R& operator[](ElementRealWord w) const { return r_[w - 1]; }
  // The first of the words from w on (the fairlead's and the anchor's three coordinates, the
  // table and the type-1 curve).
  R* from(ElementRealWord w) const { return r_ + (w - 1); }

 private:
  W* k_;
  R* r_;
};

// One element's records, with its line-characteristic table (types 3 to 6) and the catenary
// data behind the table located from NPTH, NPTV and NSEG.
struct PositioningElement {
  int32_t* k;  // integer record, k[w - 1] is word w
  float* r;    // real record

  ElementRecords<int32_t> words() const { return {k, r}; }
  int32_t type() const { return words()[kElementType]; }
  int32_t npth() const { return words()[kElementNpth]; }
  int32_t nptv() const { return words()[kElementNptv]; }
  int32_t nseg() const { return words()[kElementNseg]; }
  float& word(int32_t w) const { return r[w - 1]; }
  float& preten() const { return word(kElementPreten); }
  float* fairlead_local() const { return words().from(kElementXloc); }
  float* anchor() const { return words().from(kElementXglb); }
  LineCharacteristicTable<float> table() const { return {k, r}; }
  int32_t table_words() const {
    return static_cast<int32_t>(LineCharacteristicTable<float>::words(npth(), nptv()));
  }
  // The catenary line behind the table (types 4 to 6): TMAX, the segment lengths and the
  // line-profile bookkeeping.
  CatenaryLineRecord<int32_t> line() const { return catenary_line(k, r); }
  float& tmax() const { return line().max_tension(); }
  float& top_segment_length() const {  // SLENG(NSEG)
    return line().segment_value(kSegmentLength, nseg());
  }
  bool keeps_profiles() const { return line().profile_switch() == 1; }
  // Words of the element's part of the line-profile store (0 when it keeps none): per table
  // point and level the node distances, second coordinates, heights and tensions.
  int64_t profile_words() const {
    return keeps_profiles() ? int64_t{4} * (line().profile_elements() + 1) * npth() * nptv() : 0;
  }
};

// Fairlead in global axes: body position + R (XLOC, YLOC, ZLOC), R from the body's angles.
void element_fairlead(const PositioningElement& e, const float* body_position, float* p);

// The line from the fairlead p to the anchor: d = anchor - p, its horizontal length
// sqrt(dx^2 + dy^2) and its present azimuth atan2(dy, dx) (0 for a vertical line).
struct LineGeometry {
  float d[3];
  float horizontal;  // [L]
  float azimuth;     // [rad]
};
LineGeometry line_geometry(const PositioningElement& e, const float* p);

// The direction of a force-elongation line as it lies: its length, azimuth psi and angle
// theta below the horizontal [rad]. A line of no length keeps its input direction (DIR, turned
// with the body's heading `yaw` for initialisation method 1) and angle ANG.
struct LineDirection {
  float length, psi, theta;
};
LineDirection present_direction(const PositioningElement& e, const LineGeometry& g, float yaw);

// ---- Temporary work arrays ------------------------------------------------------------------

// Numbered work-space arrays defined one after the other for the time one computation needs
// them: the destructor clears them and releases them from the first one on, on every return.
class ScopedWorkArrays {
 public:
  explicit ScopedWorkArrays(int32_t* iwa) : iwa_(iwa) {}
  ~ScopedWorkArrays();
  ScopedWorkArrays(const ScopedWorkArrays&) = delete;
  ScopedWorkArrays& operator=(const ScopedWorkArrays&) = delete;
  // Array `number` of `count` integers or reals (DEFAL1 with `label`); nullptr and IERR
  // negative when it cannot be had.
  int32_t* ints(int32_t number, int32_t count, int32_t label, int32_t& ierr);
  float* reals(int32_t number, int32_t count, int32_t label, int32_t& ierr);

 private:
  struct Held {
    int32_t* ints;
    float* reals;
    int32_t count;
  };
  int32_t* iwa_;
  int32_t first_ = 0;
  std::vector<Held> held_;
};

// ---- Recomputation of a catenary line ------------------------------------------------------

// Everything a catenary line's characteristic computation needs beyond the element: the work
// space (data-base store), the start-index table, the system key data and constants, the body
// position (single precision), and the units and quiet flag of the computation's messages.
struct LineRecomputation {
  int32_t* iwa;
  int32_t* ipdms;
  const int32_t* ikey;
  const float* constants;
  const float* body_position;
  int32_t quiet;
  int32_t iterm;
  int32_t lpu;
};

// A catenary line's table, profiles and top-segment length as they stood before a change, so
// that a failed recomputation leaves the element as it was.
class LineSnapshot {
 public:
  LineSnapshot(const PositioningElement& e, float* profile);
  void restore() const;

 private:
  PositioningElement e_;
  float* profile_;
  float top_length_;
  std::vector<float> table_;
  std::vector<float> profile_copy_;
};

// The element's part of the line-profile store (array 154), or nullptr when it keeps none.
float* element_profile(const PositioningElement& e, const LineRecomputation& c);

// Recomputes element `number`'s characteristics after its top segment was given a new length:
// two temporary work arrays (data-base arrays 104 and 105, failure labels 104 and 105) are
// defined for the computation and cleared and released on every return. The level range of the
// table is restated from its present levels first, so that the new table keeps them. Returns
// false with IERR -1 on failure; the caller restores its snapshot then.
bool recompute_line(int32_t number, const PositioningElement& e, const LineRecomputation& c,
                    int32_t& ierr);

// ---- Mooring-optimisation adjustment -------------------------------------------------------

// For every element i (1..nelem) with adjust[i-1] non-zero, make it deliver the horizontal
// tension tenh[i-1]: anchor moved (types 1 and 3) or winch run (types 4 to 6); fenders and
// bumpers are skipped. kelm, relm: element data (arrays 41 and 42); int_starts, real_starts:
// per element the first word of its records there. tenh is updated to the tension reached by a
// winch run. One result line per adjusted element to the print unit and, with quiet 0, to the
// terminal. ipdms slots 11 and 12 locate the key data and the system constants.
void ADJELM(const int32_t* adjust, int32_t* kelm, float* relm, const int32_t* int_starts,
            const int32_t* real_starts, float* tenh, int32_t nelem, const double* body_position,
            int32_t* iwa, float* rwa, int32_t* ipdms, int32_t quiet, int32_t iterm,
            int32_t nrpri, const FCStr* names, const int32_t* levels, int32_t lpu,
            int32_t& ierr);

// Force-elongation element: the anchor moves along the present line to the length at which the
// line force gives the horizontal tension tenh. disp: old length minus new [L].
void ADJEL1(int32_t* krec, float* rrec, const double* body_position, float tenh, float& disp,
            int32_t nrpri, const FCStr* names, const int32_t* levels, int32_t lpu,
            int32_t& ierr);

// Specified characteristics: the anchor moves horizontally along the present line to the
// horizontal distance of horizontal force tenh. disp: old horizontal distance minus new [L].
void ADJEL3(int32_t* krec, float* rrec, const double* body_position, float tenh, float& disp,
            int32_t nrpri, const FCStr* names, const int32_t* levels, int32_t lpu,
            int32_t& ierr);

// Catenary and finite-element lines: the top segment is lengthened or shortened (secant passes,
// at most 5) until the horizontal tension at the unchanged anchor is within |tenh|/1000 of the
// target, clamped first to what the line can give. tenh returns the tension reached, run the
// winch run left in force [L]. Non-convergence is a warning (IERR 1).
void ADJEL4(int32_t number, int32_t* krec, float* rrec, float& tenh, const int32_t* ikey,
            const float* constants, const double* body_position, int32_t* iwa, float* rwa,
            int32_t* ipdms, float& run, int32_t quiet, int32_t iterm, int32_t nrpri,
            const FCStr* names, const int32_t* levels, int32_t lpu, int32_t& ierr);

}  // namespace vork
