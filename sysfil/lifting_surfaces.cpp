// A lifting surface of a body ("LIFT AND DRAG"), such as a rudder or a foil: its identifier,
// position [L] and axes in body axes, dimensions [L], initial angle, angle limit and rate
// (read in degrees, stored in radians), an optional HLA import name, an associated thruster,
// three velocity factors, a drag coefficient and force coefficients over the inflow direction.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/group_ends.h"
#include "sysfil/group_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

// Word 3 keeps the line of card G in the system file, for the check of its thruster once the
// body's thrusters are all read.
enum SurfaceInt : int32_t {
  kLsThrusterCardLine = 3, kLsSymmetry = 5, kLsInterpolation, kLsThruster, kLsHla, kLsRows = 10,
};
enum SurfaceReal : int32_t {
  kLsZdim = 1, kLsXdim, kLsAspect, kLsPosition, kLsAngle = 7, kLsCurrentAngle, kLsRate,
  kLsMaxAngle, kLsXAxis, kLsYAxis = 14, kLsZAxis = 17, kLsFactors = 20, kLsDrag = 23,
};

// Items without a preset keep the previous surface's card values.
struct SurfaceMemory {
  float position[3] = {}, z_axis[3] = {}, in_plane[3] = {};
  float xdim = 0, zdim = 0, angle = 0, angmax = 0, rate = 0;
  float factors[3] = {};
  int32_t ithr = 0, ndir = 0, interpolation = 0, isym = 0;
};

void unit(float* v) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len > 0.0f)
    for (int i = 0; i < 3; ++i) v[i] /= len;
}

void vector_line(int32_t lpu, std::string_view label, const float* v) {
  std::string l(label);
  l.resize(33, ' ');
  fio::Rec r;
  r.X(5).A(l).X(5).F(v[0], 8, 3).F(v[1], 8, 3).F(v[2], 8, 3);
  fio::write_record(lpu, r.str());
}

// One lifting surface of the storing scan, its steps in the order the cards come: the
// identifier, the position, the axes, the dimensions and initial angle, the angle limits with
// the HLA flag, the HLA name, the associated thruster with the velocity factors, the table's
// size, its rows and the table's echo. Each step returns false once the surface has ended on
// an error (its cards passed over, traced at the step's label).
struct SurfaceReading : GroupEnds {
  int32_t* klsu;
  int32_t fixed_reals;
  float* rlsu;
  int64_t real_room;
  int32_t& n;
  FStr ident;
  FStr hla_name;
  bool echo;
  SurfaceMemory& m = rt().state<SurfaceMemory>();
  int32_t ihla = 0;
  float zdrag = 0.0f;

  float& r(int32_t w) const { return rlsu[w - 1]; }
  // A card whose values this surface cannot act on: "*** ERROR, LIFT AND DRAG <name>: <why>"
  // with the card's line, one error, the surface's cards passed over; false.
  bool cannot_act(std::string_view why, int32_t label) const {
    fio::Rec e;
    e.A("*** ERROR, LIFT AND DRAG ").A(FCStr(ident.data(), ident.size()).trimmed()).A(": ")
        .A(why);
    error_line(lpu, e.str());
    fread_write_location();
    return refuse(label);
  }
  int32_t& k(SurfaceInt w) const { return klsu[w - 1]; }
  // The coefficient table after the fixed words: directions, Cof1, Cof2 and Cof6, n rows each.
  float* table(int32_t column) const { return &r(fixed_reals + 1) + column * n; }

  // The identifier (card A), and the room of the fixed words.
  bool identifier() {
    FREAD_NEXT_CARD();
    ident.fill();
    DECC1(ident, static_cast<int32_t>(ident.size()));
    if (card_failed(1600)) return false;
    if (echo) {
      WRITE_BLANK_LINES(1, lpu);
      fio::write_record(lpu, "     Lifting Surface identifier: " +
                                 std::string(FCStr(ident.data(), ident.size()).view()));
    }
    if (!fits(1, fixed_reals, real_room, lpu, ierr)) return fail(1600);
    return true;
  }

  // The position in body axes (card B), echoed whole when the card fails.
  bool position() {
    FREAD_NEXT_CARD();
    FREAD_REAL3(m.position[0], m.position[1], m.position[2]);
    const bool bad = FREAD_STATUS() != 0;
    if (echo || bad) {
      write_header(lpu, "Position of Lifting Surface in BODY fixed system", 48);
      ECHO_REAL_PARAM("Local X-coord.", "XP1", m.position[0], bad, "(L)", lpu);
      ECHO_REAL_PARAM("Local Y-coord.", "YP1", m.position[1], bad, "(L)", lpu);
      ECHO_REAL_PARAM("Local Z-coord.", "ZP1", m.position[2], bad, "(L)", lpu);
    }
    if (bad) return refuse(1610);
    std::copy_n(m.position, 3, &r(kLsPosition));
    return true;
  }

  // The unit axes from the Z axis and a vector in the XZ plane (card C).
  bool axes() {
    FREAD_NEXT_CARD();
    FREAD_REAL6(m.z_axis[0], m.z_axis[1], m.z_axis[2], m.in_plane[0], m.in_plane[1],
                m.in_plane[2]);
    if (card_failed(1615)) return false;
    float* ex = &r(kLsXAxis);
    float* ey = &r(kLsYAxis);
    float* ez = &r(kLsZAxis);
    std::copy_n(m.z_axis, 3, ez);
    const auto length = [](const float* v) {
      return std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1] + double{v[2]} * v[2]);
    };
    if (!(length(ez) > 0.0))
      return cannot_act("ITS Z AXIS IS ZERO: THE SURFACE HAS NO ORIENTATION", 1615);
    unit(ez);
    CROSS_PRODUCT(ez, m.in_plane, ey);
    // A vector of the xz plane along the z axis (or zero) leaves the x axis undefined; within
    // 1E-4 rad of it the axes would follow rounding.
    const double in_plane = length(m.in_plane);
    if (!(in_plane > 0.0) || !(length(ey) > 1.0e-4 * in_plane))
      return cannot_act("ITS VECTOR IN THE XZ PLANE IS ZERO OR ALONG ITS Z AXIS: THE SURFACE HAS "
                        "NO X AXIS",
                        1615);
    unit(ey);
    CROSS_PRODUCT(ey, ez, ex);
    if (echo) {
      write_header(lpu, "Orientation of Lifting Surface in body system", 45);
      vector_line(lpu, "Specified Z-axis                :", m.z_axis);
      vector_line(lpu, "Specified vector in XZ plane    :", m.in_plane);
      vector_line(lpu, "Calculated Unit vector in X-dir.:", ex);
      vector_line(lpu, "           Unit vector in Y-dir.:", ey);
      vector_line(lpu, "           Unit vector in Z-dir.:", ez);
    }
    return true;
  }

  // The dimensions, their aspect ratio and the initial angle (card D).
  bool dimensions() {
    FREAD_NEXT_CARD();
    FREAD_REAL3(m.xdim, m.zdim, m.angle);
    if (card_failed(1620)) return false;
    if (!(m.xdim > 0.0f) || !(m.zdim > 0.0f)) {
      fio::Rec why;
      why.A("ITS DIMENSIONS XDIM").F(m.xdim, 10, 3).A(" AND ZDIM").F(m.zdim, 10, 3)
          .A(" MUST BE ABOVE 0 (A SURFACE OF NO AREA)");
      return cannot_act(why.str(), 1620);
    }
    r(kLsZdim) = m.zdim;
    r(kLsXdim) = m.xdim;
    r(kLsAspect) = m.xdim / m.zdim;
    r(kLsAngle) = r(kLsCurrentAngle) = DEG_TO_RAD(m.angle);
    if (echo) {
      WRITE_BLANK_LINES(1, lpu);
      ECHO_REAL_PARAM("Dimension in X-dir.", "XDIM", m.xdim, 0, "(L)", lpu);
      ECHO_REAL_PARAM("Dimension in Z-dir.", "ZDIM", m.zdim, 0, "(L)", lpu);
      ECHO_REAL_PARAM("Aspect ratio (Xdim / Zdim)", "ASPECT", r(kLsAspect), 0, " ", lpu);
      WRITE_BLANK_LINES(1, lpu);
      ECHO_REAL_PARAM("Initial Lifting Surface angle", "ANGLSU", m.angle, 0, "(deg)", lpu);
    }
    return true;
  }

  // The angle limit, the angular rate and the HLA import flag (card E).
  bool angle_limits() {
    FREAD_NEXT_CARD();
    FREAD_REAL2(m.angmax, m.rate);
    FREAD_INT1(ihla);
    const bool bad = FREAD_STATUS() != 0;
    if (echo || bad) {
      ECHO_REAL_PARAM("Maximum angle", "ANGMAX", m.angmax, bad, "(deg)", lpu);
      ECHO_REAL_PARAM("Maximum angular velocity", "RATE", m.rate, bad, "(deg/s)", lpu);
      ECHO_INT_PARAM("HLA Lifting Surface import flag", "IHLA", ihla, bad, " ", lpu);
    }
    if (bad) return refuse(1630);
    if (ihla != 0 && ihla != 1) {
      --ierr;
      error_line(lpu, "*** ERROR, IHLA IS NOT VALID");
      return fail(1630);
    }
    r(kLsRate) = DEG_TO_RAD(m.rate);
    r(kLsMaxAngle) = DEG_TO_RAD(m.angmax);
    k(kLsHla) = ihla;
    return true;
  }

  // The HLA import name (card F), when the flag asks for it.
  bool import_name() {
    if (ihla != 1) return true;
    FREAD_NEXT_CARD();
    hla_name.fill();
    DECC1(hla_name, static_cast<int32_t>(hla_name.size()));
    if (card_failed(1640)) return false;
    if (echo) {
      WRITE_TEXT_LINE("HLA specified Lifting Surface name - CHLSU_HLA:", lpu);
      WRITE_TEXT_LINE(FCStr(hla_name.data(), hla_name.size()), lpu);
    }
    return true;
  }

  // The associated thruster and the three velocity factors (card G).
  bool velocity_factors() {
    FREAD_NEXT_CARD();
    FREAD_INT1(m.ithr);
    FREAD_REAL3(m.factors[0], m.factors[1], m.factors[2]);
    if (card_failed(1650)) return false;
    if (m.ithr < 0) {
      fio::Rec why;
      why.A("ITHR").I(m.ithr, 4).A(" IS NOT VALID: 0 (NO THRUSTER) OR A THRUSTER OF THE BODY OF "
                                   "TYPE 6 OR 7");
      return cannot_act(why.str(), 1650);
    }
    k(kLsThruster) = m.ithr;
    k(kLsThrusterCardLine) = static_cast<int32_t>(std::min<int64_t>(fread_line(), INT32_MAX));
    std::copy_n(m.factors, 3, &r(kLsFactors));
    if (echo) {
      ECHO_INT_PARAM("Associated thruster", "ITHR", m.ithr, 0, " ", lpu);
      write_header(lpu, "Velocity factors for lifting surface", 36, 1, 0);
      ECHO_REAL_PARAM("Current", "CURFAC", m.factors[0], 0, " ", lpu);
      ECHO_REAL_PARAM("Vessel motion", "VESFAC", m.factors[1], 0, " ", lpu);
      ECHO_REAL_PARAM("Thruster induced", "THRFAC", m.factors[2], 0, " ", lpu);
    }
    return true;
  }

  // The rows given, the interpolation code, the symmetry flag and the drag (card H); n, the rows
  // stored, and the room of the table.
  bool table_size() {
    FREAD_NEXT_CARD();
    FREAD_INT3(m.ndir, m.interpolation, m.isym);
    FREAD_REAL1(zdrag);
    if (FREAD_STATUS() != 0) return refuse(1660);
    // A surface without coefficients would give no force at all.
    if (m.ndir < 1) {
      fio::Rec why;
      why.A("NO ROWS IN THE COEFFICIENT TABLE (NDIR").I(m.ndir, 4).A(")");
      return cannot_act(why.str(), 1660);
    }
    n = m.isym == 1 ? 2 * m.ndir - 1 : m.ndir;
    n = std::max(n, 0);
    if (!fits(1, fixed_reals + 4 * int64_t{n}, real_room, lpu, ierr)) {
      n = 0;
      return fail(1660);
    }
    k(kLsSymmetry) = m.isym;
    k(kLsInterpolation) = m.interpolation;
    k(kLsRows) = n;
    r(kLsDrag) = zdrag;
    return true;
  }

  // The rows, one card each, with the mirrored rows of a symmetric table; then the next card.
  bool table_rows() {
    float* dir = table(0);
    float* cof1 = table(1);
    float* cof2 = table(2);
    float* cof6 = table(3);
    for (int32_t row = 0; row < m.ndir; ++row) {
      float d = 0.0f, c1 = 0.0f, c2 = 0.0f, c6 = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_REAL4(d, c1, c2, c6);
      if (card_failed(1670)) return false;
      dir[row] = DEG_TO_RAD(d);
      cof1[row] = c1;
      cof2[row] = c2;
      cof6[row] = c6;
      if (m.isym == 1 && row + 1 < m.ndir) {
        const int32_t mirror = 2 * m.ndir - (row + 1) - 1;
        dir[mirror] = kTwoPi - dir[row];
        cof1[mirror] = c1;
        cof2[mirror] = -c2;
        cof6[mirror] = -c6;
      }
    }
    FREAD_NEXT_CARD();
    return true;
  }

  // The drag and all n rows of the table, directions in degrees.
  void echo_table() const {
    if (!echo) return;
    ECHO_REAL_PARAM("Drag in LSU z-dir.", "ZDRAG", zdrag, 0, "(F(T/L)**2)", lpu);
    write_header(lpu, "Lifting surface force coefficients", 34, 1, 0);
    WRITE_TEXT_LINE(" Dir      Cof1       Cof2       Cof6", lpu);
    write_label_line("(deg)    (FTT/LL)   (FTT/LL)   (FTT/L)", lpu);
    WRITE_BLANK_LINES(1, lpu);
    for (int32_t row = 0; row < n; ++row) {
      fio::Rec t;
      t.X(5).F(RAD_TO_DEG(table(0)[row]), 6, 1).X(3).E(table(1)[row], 9, 3).X(2)
          .E(table(2)[row], 9, 3).X(2).E(table(3)[row], 9, 3).X(2);
      fio::write_record(lpu, t.str());
    }
  }
};

// The counting scan: the identifier, and from cards E and H the HLA flag and the rows of the
// table (n); the cards passed over to the next identifier.
void count_surface(int32_t& n, FStr ident, int32_t lpu, int32_t& ierr) {
  SurfaceMemory& m = rt().state<SurfaceMemory>();
  int32_t st = 0;
  READTX(ident, static_cast<int32_t>(ident.size()), lpu, st);
  if (st == -999) {
    ierr = -999;
    return;
  }
  for (int i = 0; i < 4; ++i) FREAD_NEXT_CARD();
  int32_t ihla = 0;
  FREAD_REAL2(m.angmax, m.rate);
  FREAD_INT1(ihla);
  if (ihla == 1) FREAD_NEXT_CARD();
  FREAD_NEXT_CARD();
  FREAD_NEXT_CARD();
  FREAD_INT3(m.ndir, m.interpolation, m.isym);
  if (FREAD_STATUS() != 0) {
    fio::write_record(lpu, "     *** ERROR, LIFT AND DRAG force. Par. ISYM required");
    --ierr;
  } else {
    n = std::max(m.isym == 1 ? 2 * m.ndir - 1 : m.ndir, 0);
  }
  FREAD_SKIP_CARDS(0);
}

}  // namespace

void RELSU(int32_t* klsu, int32_t fixed_reals, float* rlsu, int64_t real_room, int32_t& n,
           FStr ident, FStr hla_name, int32_t pass, int32_t print_level, int32_t lpu,
           int32_t& ierr) {
  n = 0;
  if (pass != 2) return count_surface(n, ident, lpu, ierr);
  write_banner(lpu, 2, "== LIFT AND DRAG FORCE ==", 1);
  SurfaceReading s{{"RELSU", lpu, ierr}, klsu, fixed_reals, rlsu, real_room, n, ident, hla_name,
                   print_level >= 2};
  if (!s.identifier() || !s.position() || !s.axes() || !s.dimensions() || !s.angle_limits() ||
      !s.import_name() || !s.velocity_factors() || !s.table_size() || !s.table_rows())
    return;
  s.echo_table();
}

void reset_lifting_surface_memory() { rt().reset_state<SurfaceMemory>(); }

}  // namespace vork
