// The contact, moment and function couplings: the fender (a point or roller on body 1 against a
// plane on body 2), the bumper (a segment on each body), the moment coupling (a torsional spring
// and damper about an axis) and the external coupling function (a line whose forces a user
// library computes). The fender and bumper press through a compression characteristic of
// distance [L], force [F] and damping, stored with ascending distances.
#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace {

using namespace sysfil;

// One width serves the text buffer, the READTX call and the packing into the library slot, so the
// three stay in step.
constexpr int32_t kLibraryColumns = 120;
constexpr float kNoDimension = -999.0f;   // YDIM of a plane card that is the first table row
// Full length given to both directions when no plane card is read; the record keeps half of it,
// 1.0e8.
constexpr float kUnboundedPlane = 2.0e8f;
// Compared with a squared length, not a length: for a unit X-axis vector the sine of its angle to
// the normal must reach about 1.0e-5.
constexpr float kParallelLimit = 1.0e-10f;


// Lowers ierr itself, so a caller that uses it must not count the same error again.
void decoding_message(const CouplingElement& e, std::string_view tag) {
  --e.ierr;
  element_message(e.lpu, "*** ERROR in decoding \"" + std::string(tag) + " ..\"");
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Scales v to length 1 in place. A zero vector gives false and stays as it was, which callers use
// to refuse a missing direction.
bool unit(float* v) {
  const float len = std::sqrt(dot(v, v));
  if (len == 0.0f) return false;
  for (int i = 0; i < 3; ++i) v[i] /= len;
  return true;
}
void cross(const float* a, const float* b, float* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
// Fills the three consecutive values v, v + 1 and v + 2, so neighbouring vectors in a record must
// start at least three apart.
void store3(const CouplingElement& e, int32_t v, const float* x) {
  for (int i = 0; i < 3; ++i) e.value(v + i) = x[i];
}

// Three reals of the current card; false with the decoding message of `tag`.
bool read3(const CouplingElement& e, float* v, std::string_view tag) {
  FREAD_REAL3(v[0], v[1], v[2]);
  if (FREAD_STATUS() == 0) return true;
  decoding_message(e, tag);
  return false;
}
void echo3(bool echo, const char* const (&texts)[3], const char* const (&names)[3],
           const float* v, int32_t lpu) {
  if (!echo) return;
  for (int i = 0; i < 3; ++i)
    ECHO_REAL_PARAM(txt((texts[i])), txt((names[i])), v[i], 0,
                    "(L)", lpu);
}

// A body identifier (8 characters) packed into record words `w`, w + 1.
bool read_body_name(const CouplingElement& e, CouplingWord w, const char* text, bool echo) {
  FText<8> body;
  DECC1(body.s(), 8);
  if (FREAD_STATUS() != 0) {
    // Counted without a message; the callers only need to abandon the element.
    --e.ierr;
    return false;
  }
  // The 8 characters take up two record words, so the word after w belongs to the name as well.
  PACK_TEXT_WORDS(body.cs(), e.words().at(w), 8);
  if (echo) ECHO_TEXT_PARAM(txt((text)), w == kCouplingBody1 ? "CHBDY1" : "CHBDY2", body.cs(), 0, e.lpu);
  return true;
}

// The n rows (row 0 possibly given already) of a compression characteristic at d, f, c: the
// distances keep the direction of the first step, forces and damping are not negative; falling
// distances are reversed so that the stored ones ascend; the largest carries zero force.
bool read_compression_rows(const CouplingElement& e, double* d, double* f, double* c, int32_t n,
                           int32_t first, std::string_view title) {
  // reference holds the sign of the first step and last the sign of the newest one. The result is
  // false only for a card that cannot be decoded: errors in the values lower ierr and the reading
  // goes on, so that one run reports them all.
  int32_t reference = 0, last = 0;
  for (int32_t k = 0; k < n; ++k) {
    // Rows before `first` were put in the arrays by the caller. They skip the reading but still go
    // through the checks below.
    if (k >= first) {
      float dk = 0.0f, fk = 0.0f, ck = 0.0f;
      FREAD_NEXT_CARD();
      FREAD_REAL3(dk, fk, ck);
      if (FREAD_STATUS() != 0) {
        decoding_message(e, "DIST");
        return false;
      }
      d[k] = dk;
      f[k] = fk;
      c[k] = ck;
    }
    if (k >= 1) {
      // Distances 0.5, 0.2, 0 give the signs -1 and -1 and pass. Distances 0, 0.2, 0.2 give 1 and
      // then 0, which differs from the reference and is an error.
      const double step = d[k] - d[k - 1];
      last = step > 0 ? 1 : step < 0 ? -1 : 0;
      if (k == 1) {
        reference = last;
      } else if (last != reference) {
        element_message(e.lpu, "*** ERROR, Distance must incr. or decrease");
        --e.ierr;
      }
    }
    if (f[k] < 0.0) {
      element_message(e.lpu, "*** ERROR, Negative FORCE not allowed");
      --e.ierr;
    }
    if (c[k] < 0.0) {
      element_message(e.lpu, "*** ERROR, Negative DAMPING not allowed");
      --e.ierr;
    }
  }
  // The three arrays turn together so that each row keeps its own force and damping. Distances
  // 0.5, 0.2, 0 with forces 0, 80, 200 become 0, 0.2, 0.5 with forces 200, 80, 0.
  if (last == -1) {
    std::reverse(d, d + n);
    std::reverse(f, f + n);
    std::reverse(c, c + n);
  }
  // Must follow the reversal, since only then does row n - 1 hold the largest distance of a table
  // entered in falling order.
  const bool open_end = f[n - 1] != 0.0;
  if (open_end) {
    element_message(e.lpu, "*** ERROR, FORCE at largest dist. has to be zero");
    --e.ierr;
  }
  // A table that does not end in zero force is printed even at a low print level, so that the user
  // sees the rows behind the message.
  if (e.print_level >= 2 || open_end) {
    WRITE_BLANK_LINES(1, e.lpu);
    characteristic_heading(e.lpu, title, true);
    for (int32_t k = 0; k < n; ++k) characteristic_row(e.lpu, d[k], f[k], c[k]);
  }
  return true;
}

// Accepts 0 and 1 only. On any other value the error has been counted and written on return, and
// the caller just abandons the element. The flag is echoed only when it is set.
bool hla_flag(const CouplingElement& e, int32_t ehla, bool echo) {
  const bool bad = ehla != 0 && ehla != 1;
  echo_int(echo && ehla == 1, "HLA export flag for coupling", "EHLA", ehla, bad, " ", e.lpu);
  if (!bad) return true;
  element_message(e.lpu, "*** ERROR, EHLA IS NOT VALID");
  --e.ierr;
  return false;
}

// The first scan of a fender or bumper: its HLA name line and the two body cards (which begin
// with a letter) passed over, the lengths reported.
void count_contact(const CouplingElement& e, bool decoded, int32_t ehla) {
  // A head card that fails in this pass is counted but not described; the decoding messages come
  // from the storing pass.
  if (!decoded) {
    --e.ierr;
    return abandon_element();
  }
  // The flag decides how many lines are passed over: three with an HLA name, two without. A wrong
  // count would leave the reader on the wrong card.
  if (ehla == 1) FREAD_NEXT_CARD();
  FREAD_NEXT_CARD();
  FREAD_NEXT_CARD();
  // e.data_length must already hold the length worked out from the head card, because it is
  // reported here.
  end_first_scan(e, kCouplingRecordWords, e.data_length);
}

// Indexed directly by the option value, which starts at 1; entry 0 is an empty filler.
constexpr std::string_view kInterpText[5] = {"", " Linear Linear", " Linear Parabolic",
                                             "Parabolic Linear", "Parabolic Parabolic"};
constexpr std::string_view kFenderText[3] = {"", "Fender point", "Fender roller"};

}  // namespace

// ---- Fender ---------------------------------------------------------------------------------

void RECOP5(const CouplingElement& e) {
  // Pass 1 only decodes the head card and reports the lengths; pass 2 checks, echoes and stores.
  // The cards come in a fixed order: head, HLA name if flagged, body 1, body 2, then the plane
  // card or the first table row, then the other rows.
  if (!begin_element(e, "==         COUPLING ELEMENT - FENDER         ==", "RECOP5")) return;
  const bool store = e.pass == 2;
  const bool echo = store && e.print_level >= 2;
  int32_t npt = 0, iftyp = 0, intpom = 0, ehla = 0;
  float dyfric = 0, stfric = 0, stiff = 0, expd = 0, vemin = 0;
  FREAD_NEXT_CARD();
  FREAD_INT2(npt, iftyp);
  const bool head_ok = FREAD_STATUS() == 0;
  // The head is decoded in two steps so that a failure can be reported under NPT or under DYFRIC,
  // whichever group it fell in.
  if (head_ok) {
    FREAD_REAL4(dyfric, stfric, stiff, expd);
    FREAD_INT1(intpom);
    FREAD_REAL1(vemin);
    FREAD_INT1(ehla);
  }
  const bool decoded = head_ok && FREAD_STATUS() == 0;
  // A negative point count is taken as zero here so that it cannot shorten the record; the storing
  // pass refuses it further down.
  const int32_t p = std::max(npt, 0);
  // Three values per point plus 54 fixed ones: 5 points need 3 * 5 + 54 = 69.
  e.data_length = 3 * p + 54;
  if (!store) return count_contact(e, decoded, ehla);
  if (!decoded) {
    decoding_message(e, head_ok ? "DYFRIC" : "NPT");
    return abandon_element();
  }
  // Lowers ierr when the test fails and hands the result on. It is evaluated as an argument of the
  // echo calls, so errors are counted even when nothing is echoed.
  const auto count = [&](bool bad) {
    if (bad) --e.ierr;
    return bad;
  };
  if (echo) WRITE_BLANK_LINES(1, e.lpu);
  const bool few = count(npt < 2);
  echo_int(echo, "NUMBER OF POINTS", "NPT", npt, few, " ", e.lpu);
  // Everything below needs at least two rows, and the places in the record depend on npt, so this
  // error ends the reading at once.
  if (few) return abandon_element();
  // Must pass before the first word or value of the record is written.
  if (!element_fits(e, e.data_length)) return abandon_element();
  echo_int(echo, "Fender model", "IFTYP", iftyp,
           count(iftyp != kFenderPoint && iftyp != kFenderRoller),
           option_text(kFenderText, 3, iftyp), e.lpu);
  echo_real(echo, "Sliding friction coeff.", "DYFRIC", dyfric, count(dyfric < 0), "( )", e.lpu);
  echo_real(echo, "Static friction coeff.", "STFRIC", stfric, count(stfric < 0), "( )", e.lpu);
  echo_real(echo, "Stiffness assoc. with friction", "STIFF", stiff, count(stiff < 0), "(F/L)",
            e.lpu);
  echo_real(echo, "Exponent in damping term", "EXPD", expd, count(expd < 0), " ", e.lpu);
  // From here several head errors are only counted, and the reading continues so that later cards
  // are checked too.
  if (stfric < dyfric) {
    element_message(e.lpu, "*** ERROR Static friction < Sliding friction");
    --e.ierr;
  }
  // Without static friction a stiffness of zero is accepted and replaced by 1, so zero never
  // reaches the record. The echo above has already shown the value as it was given.
  if (stiff <= 0.0f) {
    if (stfric > 0.0f) {
      WRITE_BLANK_LINES(1, e.lpu);
      WRITE_TEXT_LINE("*** ERROR Siffness = 0. NOT allowed when FRICTION > 0.", e.lpu);
      WRITE_BLANK_LINES(1, e.lpu);
      --e.ierr;
    }
    stiff = 1.0f;
  }
  echo_int(echo, "Interp. met. FORCE & DAMPING", "INTPOM", intpom,
           count(intpom < 1 || intpom > 4), option_text(kInterpText, 5, intpom), e.lpu);
  echo_real(echo, "Velocity lim. - Friction", "VEMIN", vemin, count(vemin < 0), "(L/T)", e.lpu);
  if (!hla_flag(e, ehla, echo)) return abandon_element();
  const CouplingRecord<int32_t> r = e.words();
  r[kCouplingType] = kFenderCoupling;
  r[kCouplingPoints] = npt;
  r[kFenderInterpolation] = intpom;
  r[kFenderKind] = iftyp;
  r[kCouplingHlaExport] = ehla;
  // Places in the tail depend on the number of points, so they have to be worked out with the same
  // npt that sizes the table.
  const auto tail = [npt](FenderTailReal k) { return fender_tail(npt, k); };
  e.value(kFenderExponent) = expd;
  e.value(tail(kFenderDynamicFriction)) = dyfric;
  e.value(tail(kFenderStaticFriction)) = stfric;
  e.value(tail(kFenderStiffness)) = stiff;
  e.value(kFenderMinVelocity) = vemin;
  // The name has a line of its own ahead of the body cards, so it has to be read before the next
  // card is fetched.
  if (ehla == 1 && !read_coupling_hla_name(e, "HLA COUPLING NAME - CHCHLA:", "RECOP5")) return;
  // The fender point on body 1, the plane on body 2.
  float point[3] = {0, 0, 0}, plane[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
  FREAD_NEXT_CARD();
  if (!read_body_name(e, kCouplingBody1, "BODY 1 IDENTIFIER", echo)) return abandon_element();
  if (!read3(e, point, "XF1")) return abandon_element();
  echo3(echo, {"X-coord. fender point", "Y-coord. fender point", "Z-coord. fender point"},
        {"XF1", "YF1", "ZF1"}, point, e.lpu);
  store3(e, kFenderBodyPoint, point);
  FREAD_NEXT_CARD();
  if (!read_body_name(e, kCouplingBody2, "BODY 2 IDENTIFIER", echo)) return abandon_element();
  // Both triples follow the body name on the same card, so the order of the two reads is the order
  // of the input.
  if (!read3(e, plane, "XP2") || !read3(e, normal, "XN2")) return abandon_element();
  echo3(echo, {"X-coord. Point in plane", "Y-coord. Point in plane", "Z-coord. Point in plane"},
        {"XP2", "YP2", "ZP2"}, plane, e.lpu);
  echo3(echo, {"X-comp. Normal to plane", "Y-comp. Normal to plane", "Z-comp. Normal to plane"},
        {"XN2", "YN2", "ZN2"}, normal, e.lpu);
  store3(e, kFenderPlanePoint, plane);
  // Scaled after the echo, which therefore shows the normal as given while the record holds the
  // unit vector. The projection of the roller axis below needs length 1.
  if (!unit(normal)) {
    element_message(e.lpu, "*** ERROR, Zero normal vector");
    --e.ierr;
    return abandon_element();
  }
  store3(e, tail(kFenderNormal), normal);
  if (iftyp == kFenderRoller) {
    float a[3] = {0, 0, 0}, axis[3];
    // No new card is fetched: the axis continues the body 2 card, right after the normal.
    if (!read3(e, a, "XA2")) return abandon_element();
    // Removes the part of the axis along the normal so that it lies in the plane. With normal (0,
    // 0, 1) and input (1, 0, 1), along is 1 and the axis becomes (1, 0, 0). An input parallel to
    // the normal leaves nothing and is refused.
    const float along = dot(a, normal);
    for (int i = 0; i < 3; ++i) axis[i] = a[i] - along * normal[i];
    if (!unit(axis)) {
      element_message(e.lpu, "*** ERROR, Zero vector, Roller axis");
      --e.ierr;
      return abandon_element();
    }
    echo3(echo, {"X-comp. Roller axis", "Y-comp. Roller axis", "Z-comp. Roller axis"},
          {"XA2", "YA2", "ZA2"}, axis, e.lpu);
    store3(e, tail(kFenderRollerAxis), axis);
  }
  // The plane card, or (fewer than five values) the first characteristic row.
  double* d = &e.value(kFenderCharacteristic);
  double* f = d + npt;
  double* c = f + npt;
  float uvx[3] = {0, 0, 0}, xdim = 0.0f, ydim = kNoDimension;
  FREAD_NEXT_CARD();
  // ydim enters holding its marker value; whether the read replaces it tells the two kinds of card
  // apart.
  FREAD_REAL5(uvx[0], uvx[1], uvx[2], xdim, ydim);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  // Only the fifth value decides. A card with four values still counts as a table row, and its
  // fourth value is overwritten below.
  const bool plane_card = ydim != kNoDimension;
  if (!plane_card) {
    // The three numbers read as an axis are really distance, force and damping. They must be saved
    // before uvx is given its default.
    d[0] = uvx[0];
    f[0] = uvx[1];
    c[0] = uvx[2];
    // The default X-axis is the normal with its components shifted round: (0, 0, 1) gives (1, 0,
    // 0). The shift gives back the same vector when all three components are equal, so that case
    // uses (0, n, n) instead.
    const bool equal = normal[0] == normal[1] && normal[1] == normal[2];
    uvx[0] = equal ? 0.0f : normal[2];
    uvx[1] = normal[0];
    uvx[2] = equal ? normal[0] : normal[1];
    xdim = ydim = kUnboundedPlane;
  }
  float w[3];
  // The Y-axis is normal x X: (0, 0, 1) and (1, 0, 0) give (0, 1, 0).
  cross(normal, uvx, w);
  // Catches a zero X-axis vector as well as one parallel to the normal, since both make the
  // product vanish.
  if (dot(w, w) < kParallelLimit) {
    fio::Rec v;
    v.A("     Illegal vector : ").E(uvx[0], 15, 6).E(uvx[1], 15, 6).E(uvx[2], 15, 6);
    element_message(e.lpu, "*** ERROR ***");
    fio::write_record(e.lpu, v.str());
    fio::write_record(e.lpu, "     Remember to specify ORIENTATION and DIMENSION of fender plane");
    --e.ierr;
    TRACE_ERROR_RETURN("RECOP5", 450, e.lpu, e.ierr);
    return abandon_element();
  }
  // The result can be ignored because the test above has already ruled out a zero length.
  unit(w);
  // Written as a negated test so that a value that is not a number is refused too.
  if (!(xdim > 0.0f && ydim > 0.0f)) {
    fio::Rec v;
    v.A("     XDIM =").F(xdim, 10, 2).A("   YDIM =").F(ydim, 10, 2);
    element_message(e.lpu, "*** ERROR ***");
    fio::write_record(e.lpu, "     Dim. of fender plane in X and Y dir. must be postive");
    fio::write_record(e.lpu, v.str());
    --e.ierr;
    TRACE_ERROR_RETURN("RECOP5", 550, e.lpu, e.ierr);
    return abandon_element();
  }
  store3(e, tail(kFenderPlaneX), uvx);
  store3(e, tail(kFenderPlaneY), w);
  // Half lengths are stored: a plane 10 long in X gets 5.
  e.value(tail(kFenderHalfX)) = xdim / 2.0f;
  e.value(tail(kFenderHalfY)) = ydim / 2.0f;
  if (plane_card && echo) {
    WRITE_BLANK_LINES(1, e.lpu);
    WRITE_TEXT_LINE("Unit vector defining X-axis", e.lpu);
    echo3(echo, {"X-component", "Y-component", "Z-component"}, {"UVX(1)", "UVX(2)", "UVX(3)"},
          uvx, e.lpu);
    WRITE_TEXT_LINE("Dimension of fender plane", e.lpu);
    ECHO_REAL_PARAM("Length in X-direction", "XDIM", xdim, 0, "(L)", e.lpu);
    ECHO_REAL_PARAM("Length in Y-direction", "YDIM", ydim, 0, "(L)", e.lpu);
  }
  // Without a plane card row 0 is already filled from the card just read, so reading resumes at
  // row 1; otherwise all rows come from the cards that follow.
  if (!read_compression_rows(e, d, f, c, npt, plane_card ? 0 : 1,
                             "FENDER COMPRESSION CHARACTERISTICS"))
    return abandon_element();
  // Relies on the ascending order left by read_compression_rows: the last distance is the largest
  // whichever way the table was entered.
  if (iftyp == kFenderRoller && d[npt - 1] > 0.0) {
    fio::Rec v;
    v.A("     Specified value =").F(static_cast<float>(d[npt - 1]), 10, 3);
    element_message(e.lpu, "*** ERROR, FENDER ROLLER has been specified");
    fio::write_record(e.lpu, "       => Largest dist. in char. must be zero or negative.");
    fio::write_record(e.lpu, v.str());
    --e.ierr;
    TRACE_ERROR_RETURN("RECOP5", 8250, e.lpu, e.ierr);
    return abandon_element();
  }
  // State words rather than input: they give the friction and contact state the fender starts
  // from.
  r[kFenderFrictionState] = kFenderSticking;
  r[kFenderContact] = kFenderStart;
  end_element(e, kCouplingRecordWords, e.data_length);
}

// ---- Bumper ---------------------------------------------------------------------------------

namespace {

// One segment card of the bumper: the body identifier and the segment's two ends.
bool read_segment(const CouplingElement& e, CouplingWord body_word, const char* body_text,
                  int32_t first_value, const char* tag1, const char* tag2, bool echo) {
  // Both ends are read and checked before anything is stored, so a refused segment leaves its six
  // values untouched.
  float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  FREAD_NEXT_CARD();
  if (!read_body_name(e, body_word, body_text, echo)) return false;
  if (!read3(e, a, tag1) || !read3(e, b, tag2)) return false;
  if (echo) {
    for (int i = 0; i < 3; ++i) {
      fio::Rec t;
      // Adding i to 'X' gives the letters X, Y and Z in turn. The three coordinates of an end
      // share one parameter name.
      t.A(std::string(1, static_cast<char>('X' + i))).A("-coord. bumper end 1");
      ECHO_REAL_PARAM(FCStr(t.str()), txt((tag1)), a[i], 0, "(L)", e.lpu);
    }
    for (int i = 0; i < 3; ++i) {
      fio::Rec t;
      t.A(std::string(1, static_cast<char>('X' + i))).A("-coord. bumper end 2");
      ECHO_REAL_PARAM(FCStr(t.str()), txt((tag2)), b[i], 0, "(L)", e.lpu);
    }
  }
  // The sum of the absolute differences is zero only when all three coordinates agree, that is,
  // when the two ends coincide.
  if (std::fabs(b[0] - a[0]) + std::fabs(b[1] - a[1]) + std::fabs(b[2] - a[2]) == 0.0f) {
    element_message(e.lpu, "*** ERROR, Zero BUMPER segment");
    --e.ierr;
    return false;
  }
  store3(e, first_value, a);
  store3(e, first_value + 3, b);
  return true;
}

}  // namespace

// Runs in the same two passes as the fender. The cards are the head, the HLA name if flagged, one
// segment card per body and then the table, where each row has its own card.
void RECOP6(const CouplingElement& e) {
  if (!begin_element(e, "==         COUPLING ELEMENT - BUMPER         ==", "RECOP6")) return;
  const bool store = e.pass == 2;
  const bool echo = store && e.print_level >= 2;
  int32_t npcha = 0, intpom = 0, ehla = 0;
  float vemin = 0.0f, expd = 0.0f;
  FREAD_NEXT_CARD();
  FREAD_INT2(npcha, intpom);
  const bool head_ok = FREAD_STATUS() == 0;
  if (head_ok) {
    FREAD_REAL2(vemin, expd);
    FREAD_INT1(ehla);
  }
  const bool decoded = head_ok && FREAD_STATUS() == 0;
  // Three values per point plus 28 fixed ones: 4 points need 40. A negative count adds nothing.
  e.data_length = 3 * std::max(npcha, 0) + 28;
  if (!store) return count_contact(e, decoded, ehla);
  if (!decoded) {
    decoding_message(e, head_ok ? "VEMIN" : "NPCHA");
    return abandon_element();
  }
  if (echo) WRITE_BLANK_LINES(1, e.lpu);
  const bool few = npcha < 2;
  echo_int(echo, "NUMBER OF POINTS", "NPCHA", npcha, few, " ", e.lpu);
  if (few) {
    --e.ierr;
    return abandon_element();
  }
  if (!element_fits(e, e.data_length)) return abandon_element();
  const bool bad_interp = intpom < 1 || intpom > 4;
  if (bad_interp) --e.ierr;
  echo_int(echo, "Interp. met. FORCE & DAMPING", "INTPOM", intpom, bad_interp,
           option_text(kInterpText, 5, intpom), e.lpu);
  // Negative values are marked in the echo; the force model takes them as they stand.
  echo_real(echo, "Velocity limit - Bumper", "VEMIN", vemin, vemin < 0.0f, "(L/T)", e.lpu);
  echo_real(echo, "Exponent in damping term", "EXPD", expd, expd < 0.0f, " ", e.lpu);
  if (!hla_flag(e, ehla, echo)) return abandon_element();
  const CouplingRecord<int32_t> r = e.words();
  r[kCouplingType] = kBumperCoupling;
  r[kCouplingPoints] = npcha;
  r[kBumperInterpolation] = intpom;
  r[kCouplingHlaExport] = ehla;
  e.value(kBumperExponent) = expd;
  e.value(kBumperMinVelocity) = vemin;
  if (ehla == 1 && !read_coupling_hla_name(e, "HLA COUPLING NAME - CHCHLA:", "RECOP6")) return;
  if (!read_segment(e, kCouplingBody1, "BODY 1 IDENTIFIER", kBumperA1, "XA1", "XA2", echo) ||
      !read_segment(e, kCouplingBody2, "BODY 2 IDENTIFIER", kBumperB1, "XB1", "XB2", echo))
    return abandon_element();
  // Same column layout as the fender table; the second and third columns start npcha and 2 * npcha
  // values further on.
  double* d = &e.value(kBumperCharacteristic);
  if (!read_compression_rows(e, d, d + npcha, d + 2 * npcha, npcha, 0,
                             "BUMPER COMPRESSION CHARACTERISTICS"))
    return abandon_element();
  end_element(e, kCouplingRecordWords, e.data_length);
}

// ---- Moment coupling --------------------------------------------------------------------------

void RECO10(const CouplingElement& e) {
  // Handles a record of fixed size, so the first pass can report the lengths without decoding a
  // card.
  if (!begin_element(e, "== COUPLING ELEMENT - MOMENT COUPLING   ==", "RECO10")) return;
  constexpr int32_t kRecordWords = 16, kValues = 20;
  e.data_length = kValues;
  if (e.pass == 1) {
    // Steps over the two body cards, each of which starts with a name.
    FREAD_NEXT_CARD();
    FREAD_NEXT_CARD();
    return end_first_scan(e, kRecordWords, kValues);
  }
  if (!element_fits(e, kValues)) return abandon_element();
  const bool echo = e.print_level >= 2;
  float axis[3] = {0, 0, 0};
  FREAD_NEXT_CARD();
  if (!read_body_name(e, kCouplingBody1, "Body 1 identifier", echo)) return abandon_element();
  FREAD_REAL3(axis[0], axis[1], axis[2]);
  // An axis without length has no direction to turn about: refused.
  if (FREAD_STATUS() != 0 || !unit(axis)) {
    element_message(e.lpu, "*** ERROR, Axis of rotation must have a length above 0");
    --e.ierr;
    return abandon_element();
  }
  if (echo) {
    WRITE_TEXT_LINE("Axis of rotation in local system", e.lpu);
    echo3(echo, {"Unit vector", "Unit vector", "Unit vector"}, {"DV1", "DV2", "DV3"}, axis,
          e.lpu);
  }
  FREAD_NEXT_CARD();
  if (!read_body_name(e, kCouplingBody2, "Body 2 identifier", echo)) return abandon_element();
  // The order is that of the card, and the index in kTests refers to it.
  float v[6] = {0, 0, 0, 0, 0, 0};  // RMOM0, RMOMK, CPOS, EXPOS, CNEG, EXNEG
  FREAD_NEXT_CARD();
  FREAD_REAL6(v[0], v[1], v[2], v[3], v[4], v[5]);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  if (echo) {
    ECHO_REAL_PARAM("Initial moment", "RMOM0", v[0], 0, "(FL)", e.lpu);
    ECHO_REAL_PARAM("Moment stiffness", "RMOMK", v[1], 0, "(kNm/deg)", e.lpu);
    WRITE_TEXT_LINE("##### Coefficients used for POSITIVE velocity", e.lpu);
    ECHO_REAL_PARAM("Damping coefficient", "CPOS", v[2], 0, " ", e.lpu);
    ECHO_REAL_PARAM("Damping: Exp. in velocity", "EXPOS", v[3], 0, " ", e.lpu);
    WRITE_TEXT_LINE("##### Coefficients used for NEGATIVE velocity", e.lpu);
    ECHO_REAL_PARAM("Damping coefficient", "CNEG", v[4], 0, " ", e.lpu);
    ECHO_REAL_PARAM("Damping: Exp. in velocity", "EXNEG", v[5], 0, " ", e.lpu);
  }
  struct Test {
    int32_t at;
    const char* message;
    int32_t label;
  };
  // `at` is an index into v and `label` only goes to the error trace. Index 0, the initial moment,
  // is absent because it may have either sign.
  static constexpr Test kTests[5] = {{1, "*** ERROR, RMOMK can NOT be negative", 120},
                                     {2, "*** ERROR, CPOS can NOT be negative", 130},
                                     {4, "*** ERROR, CNEG can NOT be negative", 140},
                                     {3, "*** ERROR, EXPOS can not be negative", 150},
                                     {5, "*** ERROR, EXNEG can not be negative", 160}};
  bool bad = false;
  // The loop runs to the end before giving up, so each negative coefficient gets its own message
  // and its own count.
  for (const Test& t : kTests) {
    if (v[t.at] >= 0.0f) continue;
    element_message(e.lpu, t.message);
    --e.ierr;
    TRACE_ERROR_RETURN("RECO10", t.label, e.lpu, e.ierr);
    bad = true;
  }
  if (bad) return abandon_element();
  const CouplingRecord<int32_t> r = e.words();
  r[kCouplingType] = kMomentCoupling;
  r[kCouplingPoints] = 0;
  store3(e, kMomentAxis, axis);
  e.value(kMomentInitial) = v[0];
  // The factor turns moment per degree into moment per radian: 1 per degree becomes about 57.3 per
  // radian. The other coefficients are stored as given.
  e.value(kMomentStiffness) = v[1] * kRoundedDegreesPerRadian;  // given per degree
  e.value(kMomentPositiveDamping) = v[2];
  e.value(kMomentPositiveExponent) = v[3];
  e.value(kMomentNegativeDamping) = v[4];
  e.value(kMomentNegativeExponent) = v[5];
  // Clears four consecutive values from this place on, so the coupling starts with zero history.
  std::fill_n(&e.value(kMomentRateBeforeLast), 4, 0.0);
  WRITE_BLANK_LINES(1, e.lpu);
  end_element(e, kRecordWords, kValues);
}

// ---- External coupling function -------------------------------------------------------------

void RECOP4(const CouplingElement& e) {
  // Both passes read the library line and NPCUR in full. After that the first only finds its way
  // past the remaining cards, while the second reads and stores them.
  if (!begin_element(e, "== COUPLING ELEMENT - EXTERNAL COUPLING LIB. ==", "RECOP4")) return;
  constexpr int32_t kValues = 29;
  const bool store = e.pass == 2;
  const bool echo = store && e.print_level >= 2;
  char library[kLibraryColumns];
  // Filled before the read so that no undefined characters can reach the slot or the listing.
  FStr(library, kLibraryColumns).fill();
  int32_t status = 0;
  READTX(FStr(library, kLibraryColumns), kLibraryColumns, e.lpu, status);
  // This status sets ierr to -999 outright instead of lowering it by one, and ends the reading in
  // either pass. Status -1 is merely counted in the storing pass, and the reading goes on.
  if (status == -999) {
    e.ierr = -999;
    TRACE_ERROR_RETURN("RECOP4", 100, e.lpu, e.ierr);
    return;
  }
  if (status == -1 && store) --e.ierr;
  const FCStr line(library, kLibraryColumns);
  if (store && status == 0) {
    PACK_TEXT_WORDS(line, e.library_slot, kLibraryColumns);
    if (echo) {
      WRITE_TEXT_LINE("EXTERNAL COUPLING LIBRARY NAME - TXXCO", e.lpu);
      WRITE_TEXT_LINE(line, e.lpu);
    }
  }
  // Both starting values fail the test for at least 1, so a card that leaves npcur unset is
  // treated as an error.
  int32_t npcur = store ? 0 : -1;
  FREAD_NEXT_CARD();
  FREAD_INT1(npcur);
  const bool decoded = FREAD_STATUS() == 0;
  if (!decoded || npcur < 1) {
    // The first scan leaves the error to the second, which reads the same card.
    if (store) {
      element_message(e.lpu, "NPCUR must be larger than 0");
      --e.ierr;
      TRACE_ERROR_RETURN("RECOP4", 1315, e.lpu, e.ierr);
    } else {
      fio::write_record(e.lpu, "");
      if (!decoded) {
        fio::write_record(e.lpu, " NPCUR not given");
      } else {
        ECHO_INT_PARAM("*** ERROR *** NPCUR", "NPCUR", npcur, 0, " ", e.lpu);
      }
      fio::write_record(e.lpu, " EXTERNAL FORCE LIBRARY NAME");
      WRITE_TEXT_LINE(line, e.lpu);
      // The trace is given -1 through the local status, so e.ierr stays unchanged in this pass.
      TRACE_ERROR_RETURN("RECOP4", 310, e.lpu, status = -1);
    }
    return abandon_element();
  }
  // Raised only once NPCUR has been accepted, and in both passes; k is the number of this
  // coupling's library.
  const int32_t k = ++e.user_libraries;
  e.data_length = kValues;
  if (!store) {
    // These two cards are not decoded here; the storing pass leaves them to read_ends.
    FREAD_NEXT_CARD();
    FREAD_NEXT_CARD();
    int32_t nel = 10, iacc = 0, ehla = 0;
    FREAD_NEXT_CARD();
    // This card has to be decoded even in the first scan, because its last value tells whether an
    // HLA name line follows.
    FREAD_INT3(nel, iacc, ehla);
    if (FREAD_STATUS() != 0) {
      --e.ierr;
      return abandon_element();
    }
    if (ehla == 1) FREAD_NEXT_CARD();
    return end_first_scan(e, kCouplingRecordWords, kValues);
  }
  // The table of starts is checked before entry k is written.
  if (!element_fits(e, kValues) || !fits(k + 1, 1, e.library_capacity, e.lpu, e.ierr))
    return abandon_element();
  // A running sum: if the previous entry is 7 and npcur is 3, this one becomes 10. The difference
  // between neighbouring entries is therefore the point count of one coupling.
  e.library_starts[k] = e.library_starts[k - 1] + npcur;
  echo_int(echo, "Number of points. Current velocity", "NPCUR", npcur, false, " ", e.lpu);
  const CouplingRecord<int32_t> r = e.words();
  r[kCouplingType] = kExternalCoupling;
  r[kExternalLibrary] = k;
  if (!read_ends(e, &e.value(kLineEnd1), false, "RECOP4")) return;
  int32_t nel = 10, iacc = 0, ehla = 0;
  FREAD_NEXT_CARD();
  FREAD_INT3(nel, iacc, ehla);
  if (FREAD_STATUS() != 0) {
    --e.ierr;
    return abandon_element();
  }
  // Zero elements are allowed. A negative number is refused only after the line acceleration flag
  // has been echoed.
  const bool bad_nel = nel < 0;
  echo_int(echo, "Number of elements in the line", "NEL", nel, bad_nel, "(-)", e.lpu);
  echo_int(echo, "Line acceleration flag", "IACC", iacc, false, "(-)", e.lpu);
  if (bad_nel) {
    element_message(e.lpu, "*** ERROR, NEL must be >= 0");
    --e.ierr;
  }
  // hla_flag stands first so that a bad flag is also reported when NEL has already failed.
  if (!hla_flag(e, ehla, echo) || bad_nel) return abandon_element();
  if (ehla == 1 && !read_coupling_hla_name(e, "HLA coupling name - CHCHLA:", "RECOP4")) return;
  // Line properties and the failure card follow in this order on the input, after any HLA name.
  if (!read_line_properties(e, false, "DAMPING IN COUPLING ELEMENT")) return abandon_element();
  if (!read_failure_card(e, 2, true, false)) return abandon_element();
  // These words are written only after the last card has been read without a failure.
  r[kLineElements] = nel;
  r[kLineAccelerations] = iacc;
  r[kCouplingHlaExport] = ehla;
  r[kLiftEnd2Hla] = 0;
  r[kCouplingEnd1State] = r[kCouplingEnd2State] = 0;
  end_element(e, kCouplingRecordWords, kValues);
}

}  // namespace vork
