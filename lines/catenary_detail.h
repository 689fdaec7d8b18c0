// Shared pieces of the catenary family's sources: the framed message lines, the angle constants,
// node addressing and the strain of a cross-section. Not part of the public interface.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "lines/catenary.h"
#include "lines/lookup/table_lookup.h"
#include "platform/fio/put.h"
#include "core/geometry.h"

namespace vork::catenary {

// Message lines: a text, or a label followed by a value (E13.5 or I8).
inline void say(int32_t iout, std::string_view text) { fio::put(iout, text); }
inline void say(int32_t iout, std::string_view label, float value) {
  fio::Rec r;
  r.A(label).E(value, 13, 5);
  fio::put(iout, r);
}
inline void say_int(int32_t iout, std::string_view label, int32_t value) {
  fio::Rec r;
  r.A(label).I(value, 8);
  fio::put(iout, r);
}

// One line of an error dump: a text, a label with a real value (written as a single, E13.5), a
// label with an integer (I8), or nothing (a line the dump leaves out in this case).
struct DumpLine {
  enum Kind : uint8_t { kText, kReal, kInteger, kLeftOut };
  DumpLine(const char* text) : label(text) {}
  DumpLine(std::string_view text) : label(text) {}
  DumpLine(std::string_view l, float v) : label(l), real(v), kind(kReal) {}
  DumpLine(std::string_view l, double v) : label(l), real(static_cast<float>(v)), kind(kReal) {}
  DumpLine(std::string_view l, int32_t v) : label(l), integer(v), kind(kInteger) {}
  // `line` when `shown`, else a line left out.
  static DumpLine only_if(bool shown, DumpLine line) {
    if (!shown) line.kind = kLeftOut;
    return line;
  }
  std::string_view label;
  float real = 0;
  int32_t integer = 0;
  Kind kind = kText;
};
// A dump: its lines in order, by one formatter.
inline void say(int32_t iout, std::initializer_list<DumpLine> dump) {
  for (const DumpLine& l : dump) {
    switch (l.kind) {
      case DumpLine::kText: say(iout, l.label); break;
      case DumpLine::kReal: say(iout, l.label, l.real); break;
      case DumpLine::kInteger: say_int(iout, l.label, l.integer); break;
      case DumpLine::kLeftOut: break;
    }
  }
}

// Pegasus step of regula falsi on a bracket with values f1 (end 1) and f2 (end 2) and the new
// value f: when f has the sign of f1, end 1 is to take end 2 (returns true); otherwise f1 is
// scaled by f2 / (f2 + f) in place (returns false). The caller then puts the new point in end 2.
template <class R>
inline bool pegasus_end1_takes_end2(R& f1, R f2, R f) {
  if (f1 * f >= R(0)) return true;
  f1 = f1 * f2 / (f2 + f);
  return false;
}

// Angle constants and helpers in the precision a shot is marched in. Single precision keeps
// the constants of the angle helpers (3.1415927 and the like); double precision uses pi itself,
// so that a wrapped or turned direction carries no error of its own.
template <class R>
struct AngleConstants;
template <>
struct AngleConstants<float> {
  static constexpr float pi = kCablePi, two_pi = kCableTwoPi, half_pi = kCableHalfPi;
};
template <>
struct AngleConstants<double> {
  static constexpr double pi = kPiD, two_pi = kTwoPiD, half_pi = kHalfPiD;
};

inline float wrap_angle(float a) { return CABLE_WRAP_ANGLE(a); }
inline double wrap_angle(double a) {
  double r = std::fmod(a, AngleConstants<double>::two_pi);
  if (r > AngleConstants<double>::pi) r -= AngleConstants<double>::two_pi;
  if (r < -AngleConstants<double>::pi) r += AngleConstants<double>::two_pi;
  return r;
}
inline void same_sign(float& a, float& b) { CABLE_SAME_SIGN(a, b); }
inline void same_sign(double& a, double& b) {
  if (a * b >= 0.0) return;
  if (a < 0.0) a += AngleConstants<double>::two_pi;
  if (b < 0.0) b += AngleConstants<double>::two_pi;
}
template <class R>
R angle_diff(R a, R b) {
  same_sign(a, b);
  return wrap_angle(a - b);
}
inline int32_t quadrant(float a) { return CABLE_QUADRANT(a); }
inline int32_t quadrant(double a) {
  using C = AngleConstants<double>;
  if (std::fabs(a) > C::pi) a = wrap_angle(a);
  if (a < 0.0) a += C::two_pi;
  if (a < C::half_pi) return 1;
  if (a < C::pi) return 2;
  if (a >= 3 * C::half_pi) return 4;
  return 3;
}

// Messages write every value in single precision.
inline void say(int32_t iout, std::string_view label, double value) {
  say(iout, label, static_cast<float>(value));
}

// Node k (1-based) of the line's node arrays.
template <class R>
inline R& node_x(const BasicMultiSegmentLine<R>& l, int32_t k) { return l.nodcor[3 * (k - 1)]; }
template <class R>
inline R& node_y(const BasicMultiSegmentLine<R>& l, int32_t k) { return l.nodcor[3 * (k - 1) + 1]; }
template <class R>
inline R& node_z(const BasicMultiSegmentLine<R>& l, int32_t k) { return l.nodcor[3 * (k - 1) + 2]; }
template <class R>
inline R& node_t(const BasicMultiSegmentLine<R>& l, int32_t k) { return l.nodten[k - 1]; }
template <class R>
inline R& node_a(const BasicMultiSegmentLine<R>& l, int32_t k) { return l.nodang[k - 1]; }

// Strain at tension t of a cross-section: constant EA (nea < 2), or its tension-strain table
// through the origin below the first point and linear beyond the last one.
float table_strain(int32_t nea, float ea, const float* ttab, const float* etab, float t);
double table_strain(int32_t nea, float ea, const float* ttab, const float* etab, double t);

// The segment's stiffness data in the line model.
struct SegmentStiffness {
  int32_t nea;
  float ea;
  const float* ttab;
  const float* etab;
};
template <class R>
inline SegmentStiffness stiffness_of(const BasicMultiSegmentLine<R>& l,
                                     const CableSegmentRecord& r) {
  const float* base = l.eatab + (r.ipeaf - 1);
  return {r.iea, r.iea < 2 ? base[0] : 0.0f, base, l.eatab + (r.ipelo - 1)};
}

// Buoy table column ib (n points in row 1 of BUOYNP).
template <class R>
inline int32_t buoy_points(const BasicMultiSegmentLine<R>& l, int32_t ib) {
  return l.buoynp[(ib - 1) * l.nbpdim];
}
template <class R>
inline const float* buoy_table(const BasicMultiSegmentLine<R>& l, int32_t ib) {
  return l.buoytb + static_cast<int64_t>(ib - 1) * l.nbtdim;
}

// The family's routines in the precision R of the march (float: the public routines of
// catenary.h; double: the solver's own march). Inputs of the line model stay single precision.
template <class R>
void elastic_element(R& t1, R h, R v, R w, R s, R ea, R& t2, R& h2, R& v2, R& dx, R& dz,
                     R& stretched);
template <class R>
void curseg(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            R sseg, int32_t nsel, R zsurf, int32_t ncur, const float* vcur, const float* zcur,
            R astart, int32_t idir, int32_t noint, int32_t igeom, int32_t iform, int32_t ihalf,
            R angtol, int32_t istore, R* nodcor, R* nodten, R* nodang, R& aend, R& stretched,
            int32_t& ielfail, int32_t ifprnt, int32_t iout, int32_t& ierr);
// floor_end: the segment holds end 1 of a march towards the sea floor (MarchControls), so that
// the double march may take it in one closed-form element even where its continuation beyond
// the tangent point rises above the surface.
template <class R>
void grvseg(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            R sseg, int32_t nsel, R zsurf, R astart, int32_t idir, R* nodcor, R* nodten,
            R* nodang, R& aend, R& stretched, int32_t iout, int32_t& ierr,
            bool floor_end = false);
template <class R>
void conseg(R q, R ea, R sseg, int32_t nsel, R* nodcor, R* nodten, R* nodang, int32_t idir,
            int32_t iout, int32_t& ierr);
template <class R>
void adbuoy(int32_t np, const float* table, const float* vcur, const float* zcur, int32_t ncur,
            R z, R& t, R& a, int32_t iout, int32_t& ierr);
template <class R>
void rigel2(const float* segdat, R* nodcor, R* nodten, R a, R sseg, R alim, int32_t maxint,
            int32_t ncur, int32_t nsel, const float* vcur, const float* zcur, int32_t idir,
            R& phi, R& aend, int32_t& nit, R& width, int32_t ifprnt, int32_t iout,
            int32_t& ierr);
template <class R>
void bottan(const BasicMultiSegmentLine<R>& line, BasicMarchRealControls<R>& rc,
            const MarchControls& ic, int32_t ifprnt, int32_t ibtang, R fric, R& floor_angle,
            int32_t& itdel, R& floor_length, int32_t iprint, int32_t& ieler, int32_t iout,
            int32_t& ierr);
template <class R>
void lincon(const BasicMultiSegmentLine<R>& line, BasicMarchRealControls<R>& rc,
            const MarchControls& ic, int32_t ifprnt, int32_t& iseger, int32_t& ieler,
            int32_t iout, int32_t& ierr);
template <class R>
void grvpos(const BasicMultiSegmentLine<R>& line, int32_t idir, R zsurf, int32_t iout,
            int32_t& ierr);

// Shot controls of the double-precision march: the line controls of CABLIN in double, and the
// vertical miss the shot must meet (the smaller of ZERLIM and the stiffness bound).
struct ShotControls {
  int32_t* ilnctl;     // ILNCTL (in/out)
  double rlnctl[8];    // RLNCTL in double; words 7 and 8 out
  double zlimit;       // accepted vertical miss [L]
};
// The nodes of the touch-down segment (holding element itdel) between the touch-down point and
// the segment's top, when the segment carries a uniform load: the one-element march and the
// sea-floor contact do not compute them. Nothing is done for other segments.
void complete_touch_down_segment(const BasicMultiSegmentLine<double>& line, int32_t itdel,
                                 double zsurf, int32_t iout, int32_t& ierr);

// One shot in double precision: as CABLIN, with the vertical miss accepted by `sc`.
void cablin_d(const BasicMultiSegmentLine<double>& line, ShotControls& sc, int32_t ifprnt,
              double xstart, double zstart, double tstar, double& astar, int32_t iastar,
              double zstop, double& xend, int32_t& iseger, int32_t& ieler, int32_t iprint,
              int32_t iout, int32_t& ierr);

// The solver in double precision on the double node arrays of `line`: as CABFIX, with RLNCTL
// and BNDCOR in double (RLNCTL words 7 and 8 and ILNCTL word 9 out).
void cabfix_d(const BasicMultiSegmentLine<double>& line, const int32_t* ishctl,
              const float* rshctl, int32_t* ilnctl, double* rlnctl, const double* bndcor,
              int32_t iprint, int32_t iout, int32_t& ierr);

// Double-precision node arrays of a line of nodes nodes, kept between calls so that a solve
// allocates nothing once the longest line has been met.
struct CatenaryScratch {
  std::vector<double> cor, ten, ang;
  void reserve(int32_t nodes) {
    const size_t n = static_cast<size_t>(nodes);
    if (ten.size() < n) {
      cor.resize(3 * n);
      ten.resize(n);
      ang.resize(n);
    }
  }
};

// CABFIX on the double node arrays of the runtime's CatenaryScratch, started from and copied
// back to the single-precision nodes of `line`; the double nodes stay in the scratch for the
// caller to read.
void cabfix_on_scratch(const MultiSegmentLine& line, const int32_t* ishctl, const float* rshctl,
                       int32_t* ilnctl, double* rlnctl, const double* bndcor, int32_t iprint,
                       int32_t iout, int32_t& ierr);

}  // namespace vork::catenary
