/*
 * Writes a floating body's data groups back as keyword input: comment lines opening with an
 * apostrophe, keyword headings, and value rows formatted through fio::Rec and put on a unit. The
 * records are flat integer and real arrays whose stored pointers and word numbers count from 1,
 * hence the "- 1" in the index arithmetic. Directions are held in radians and written in degrees,
 * and where a list must ascend, an index is sorted while the table stays as it is. The WRITE_
 * functions write straight through and trust their arguments, whereas WRPOS checks its records
 * first, writes afterwards, and reports a refusal through ierr.
 */
#include "programs/pelgir/group_writers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/array_utils.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/wave_number.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "frame/system_records.h"
#include "frame/thruster_types.h"
#include "sysfil/dp_system.h"
#include "sysfil/positioning_system.h"

namespace vork::pelgir {

namespace {
// The "&" that marks a retardation value line followed by more, written after a blank; the
// system reader passes over what follows the fifth value of a full line.
constexpr bool kContinuationMark = true;

// Indexed by degree of freedom from 0, in the order of the start and status arrays. Entries 3 to 5
// are the rotations, which write_vessel_transfer_functions relies on when it tests d >= 3.
const char* const kDofNames[6] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};

void line(int32_t unit, const std::string& text) { fio::put(unit, text); }

// The comment naming a description and its two lines of 60 characters.
void description(int32_t unit, const char* comment, const int32_t* desc) {
  line(unit, comment);
  // Fifteen packed words fill one 60-character line, four characters to a word, so desc must hold
  // 30 words: the second line starts at desc + 15.
  for (int32_t k = 0; k < 2; ++k) {
    FText<60> t;
    UNPACK_TEXT_WORDS(t.s(), desc + 15 * k, 15);
    line(unit, t.cs().str());
  }
}

// A sub-group heading: the dashed comment, the keyword after one blank, the comment again.
void sub_group(int32_t unit, const std::string& keyword) {
  // One apostrophe, 57 dashes and two blanks make a 60-character line, the width of the
  // description lines. The leading apostrophe marks it as a comment, like the column headings.
  const std::string rule = "'" + std::string(57, '-') + "  ";
  line(unit, rule);
  line(unit, " " + keyword);
  line(unit, rule);
}

// Six rows of a 6 x 6 matrix, 7(1X,E10.4).
void matrix_rows(int32_t unit, const float* m) {
  for (int32_t i = 0; i < 6; ++i) {
    fio::Rec r;
    // The matrix is stored by columns while the file wants rows, so the column j moves in steps of
    // six. Row 0, column 1 is m[6], not m[1].
    for (int32_t j = 0; j < 6; ++j) r.X(1).E(m[6 * j + i], 10, 4);
    fio::put(unit, r);
  }
}

// The order in which the directions are listed: ascending.
std::vector<int32_t> ascending(const float* dirs, int32_t n) {
  // The result holds positions counted from 1, so callers subtract 1 before indexing. For
  // directions 90, 0, 45 it is 2, 3, 1. Here n must be zero or more because it sizes the vector,
  // and zero gives an empty list without a sort.
  std::vector<int32_t> index(static_cast<std::size_t>(n));
  if (n > 0) INDEX_HEAP_SORT(n, dirs, index.data());
  return index;
}

// The printed number is the place in the list, not the place in storage; later table rows refer to
// the same number. With order 2, 3, 1 the row numbered 1 shows v[1]. A null order lists the values
// as stored, and scale converts the unit.
void numbered_values(int32_t unit, const float* v, const int32_t* order, int32_t n, float scale) {
  for (int32_t k = 1; k <= n; ++k) {
    fio::Rec r;
    r.X(5).I(k, 3).X(5).E(v[(order ? order[k - 1] : k) - 1] * scale, 14, 6);
    fio::put(unit, r);
  }
}

}  // namespace

// The six values go out as held, with no conversion of the last three, unlike the direction lists
// of the other groups.
void WRITE_LOCATION_GROUP(const float* rloca, int32_t unit) {
  FText<80> head{"'  Xglob        Yglob        Zglob        Phi          Theta         Psi"};
  line(unit, head.cs().str());
  fio::Rec r;
  for (int32_t k = 0; k < 6; ++k) r.X(1).E(rloca[k], 12, 6);
  fio::put(unit, r);
}

// kgeom2 holds the first point of each curve and one closing entry, so curve k owns points
// kgeom2[k - 1] up to but excluding kgeom2[k]. With 1, 4, 6 the first curve has points 1 to 3 and
// the second 4 and 5. Equal neighbours give a heading with no points.
void WRITE_GEOMETRY_GROUP(const int32_t* kgeom1, const int32_t* kgeom2, const float* rgeom,
                          int32_t unit) {
  for (int32_t k = 1; k <= kgeom1[1] - kgeom1[0]; ++k) {
    line(unit, FText<30>{"CURVE DATA"}.cs().str());
    for (int32_t p = kgeom2[k - 1]; p < kgeom2[k]; ++p) {
      fio::Rec r;
      // Point p, counted from 1, occupies three consecutive reals from index 3 * p - 3, so point 4
      // starts at rgeom[9].
      for (int32_t c = 0; c < 3; ++c) r.X(1).E(rgeom[3 * p - 3 + c], 12, 6);
      fio::put(unit, r);
    }
  }
}

// Writes the description, centre of gravity and mass coefficients unconditionally, then the parts
// that apply: the gravity keyword, an added mass matrix for two body types, and the time-dependent
// mass records. An optional part whose status flag is not 1 or whose array is null is left out
// together with its heading.
void WRITE_MASS_GROUP(const int32_t* desc, int32_t ibdtyp, const float* rcog, const float* rmass,
                      const float* rainf, int32_t kstat4, int32_t kstat58, int32_t ntdm,
                      const int32_t* ktdmas, const float* rtdmas, int32_t kstat46,
                      int32_t nfreq, int32_t npair, const int32_t* kamda, const float* ramda,
                      int32_t gravity, int32_t unit) {
  description(unit, "'txmass, 2 lines", desc);
  line(unit, "'xcog    ycog    zcog");
  fio::Rec r;
  for (int32_t k = 0; k < 3; ++k) r.X(1).E(rcog[k], 10, 4);
  fio::put(unit, r);
  sub_group(unit, "MASS COEFFICIENTS");
  line(unit, "'   rm " + std::string(7, ' ') + "rixx" + std::string(7, ' ') + "riyx" +
                 std::string(7, ' ') + "riyy" + std::string(7, ' ') + "rizx" +
                 std::string(7, ' ') + "rizy" + std::string(7, ' ') + "rizz");
  r.clear();
  for (int32_t k = 0; k < 7; ++k) r.X(1).E(rmass[k], 10, 4);
  fio::put(unit, r);
  if (gravity == 1) sub_group(unit, "GRAVITY FORCE INCLUDED");
  if (ibdtyp == kLargeVolumeBody || ibdtyp == kSeparatedMotionBody) {
    const bool infinite = ibdtyp == kLargeVolumeBody;
    // Starts at zero so that pairs missing from the table are written as 0. A table entry is three
    // words, row, column and pointer: for 1, 5, 11 with nfreq 10, m[24] takes ramda[19] for a
    // large volume body and ramda[10] for a separated motion body.
    float m[36] = {};
    bool have = false;
    // A ready matrix in rainf takes precedence over the frequency table. It is already in the
    // column order that matrix_rows expects, so a plain copy of 36 values is enough.
    if (kstat4 == 1 && rainf) {
      std::copy(rainf, rainf + 36, m);
      have = true;
    } else if (kstat46 == 1 && kamda && ramda) {
      // The table's last frequency stands for infinite frequency, its first for zero.
      for (int32_t t = 1; t <= npair; ++t)
        m[6 * (kamda[3 * t - 2] - 1) + (kamda[3 * t - 3] - 1)] =
            ramda[kamda[3 * t - 1] - 1 + (infinite ? nfreq - 1 : 0)];
      have = true;
    }
    if (have) {
      const char* c = infinite ? "ami" : "amz";
      sub_group(unit, infinite ? "ADDED MASS INFINITE" : "ADDED MASS ZERO");
      std::string head = std::string("'  ") + c + "1";
      for (int32_t k = 2; k <= 6; ++k) head += std::string(7, ' ') + c + std::to_string(k);
      line(unit, head);
      matrix_rows(unit, m);
    }
  }
  if (kstat58 == 1 && ktdmas && rtdmas)
    for (int32_t rec = 1; rec <= ntdm; ++rec) {
      // A record is a count and a pointer. From the pointer come three coordinates, nt times, then
      // nt masses: with p = 1 and nt = 2 the coordinates are at indices 0 to 2, the times at 3 and
      // 4, the masses at 5 and 6.
      const int32_t nt = ktdmas[2 * rec - 2], p = ktdmas[2 * rec - 1];
      sub_group(unit, "TIME DEPENDENT MASS");
      line(unit, "'  xtdm        ytdm        ztdm        nttdm");
      r.clear();
      for (int32_t k = 0; k < 3; ++k) r.X(1).E(rtdmas[p - 1 + k], 11, 5);
      r.I(nt, 7);
      fio::put(unit, r);
      line(unit, "'     Time         Mass");
      for (int32_t i = 1; i <= nt; ++i) {
        r.clear().X(3).E(rtdmas[p + 1 + i], 13, 7).X(1).E(rtdmas[p + 1 + nt + i], 13, 7);
        fio::put(unit, r);
      }
    }
}

// The first real is the time step shared by the elements; the element values are found through
// kretf, four words apiece: the two element indices, the number of values and a pointer into
// rretf.
void WRITE_RETARDATION_GROUP(const int32_t* desc, const int32_t* kretf, const float* rretf,
                             int32_t nretf, int32_t unit) {
  description(unit, "'txreta, 2 lines", desc);
  line(unit, "'timdel");
  fio::Rec r;
  r.E(rretf[0], 14, 5).X(1);
  fio::put(unit, r);
  for (int32_t e = 1; e <= nretf; ++e) {
    const int32_t* f = kretf + 4 * (e - 1);
    const int32_t nret = f[2];
    sub_group(unit, "RETARDATION ELEMENT DATA");
    line(unit, "'nretij   ielem    jelem");
    r.clear().X(3).I(nret, 4).X(3).I(f[0], 4).X(3).I(f[1], 4);
    fio::put(unit, r);
    // Values go five to a line. Twelve values give lines of 5, 5 and 2 with the mark on the first
    // two; ten give two full lines and no mark on the second, since last then equals nret.
    for (int32_t first = 0; first < nret; first += 5) {
      r.clear();
      const int32_t last = std::min(first + 5, nret);
      for (int32_t k = first; k < last; ++k) r.E(rretf[f[3] - 1 + k], 14, 5).X(1);
      if (kContinuationMark && last < nret) r.A("&");
      fio::put(unit, r);
    }
  }
}

// rstif holds the six reference values first and the 36 matrix values, by columns, right after
// them, which is why the matrix starts at rstif + 6.
void WRITE_STIFFNESS_GROUP(const int32_t* desc, const float* rstif, int32_t mode, int32_t unit) {
  description(unit, "'txstif, 2 lines", desc);
  line(unit, "'istmod");
  fio::Rec r;
  // A stored mode of 0 is written as 1, so a record without a chosen mode still gives the file a
  // definite value; other modes pass through unchanged.
  r.X(1).I(mode == 0 ? 1 : mode, 3);
  fio::put(unit, r);
  sub_group(unit, "STIFFNESS REFERENCE");
  line(unit, "'  refx      refy       refz      rphi      rtheta      rpsi");
  r.clear();
  for (int32_t k = 0; k < 6; ++k) r.X(1).E(rstif[k], 10, 4);
  fio::put(unit, r);
  sub_group(unit, "LINEAR STIFFNESS MATRIX");
  line(unit, "'kmati1     kmati2     kmati3     kmati4     kmati5     kmati6");
  matrix_rows(unit, rstif + 6);
}

// Takes the 36 coefficients by columns and writes them without any scaling, as
// WRITE_QUADRATIC_DAMPING_GROUP does with its own matrix.
void WRITE_LINEAR_DAMPING_GROUP(const int32_t* desc, const float* rldamp, int32_t unit) {
  description(unit, "'txdmpl, 2 lines", desc);
  line(unit, "'dli1   dli2   dli3   dli4   dli5   dli6");
  matrix_rows(unit, rldamp);
}

void WRITE_QUADRATIC_DAMPING_GROUP(const int32_t* desc, const float* rqdamp, int32_t unit) {
  description(unit, "'txdmpq, 2 lines", desc);
  line(unit, "'dqi1   dqi2   dqi3   dqi4   dqi5   dqi6");
  matrix_rows(unit, rqdamp);
}

// One layout serves three kinds of table: a few leading scalars that depend on mode, then n
// directions and six columns of n coefficients. The directions are listed in stored order here,
// without the sort the wave tables get.
void WRITE_COEFFICIENT_GROUP(int32_t mode, const int32_t* desc, const float* r, int32_t n,
                             int32_t symmetry, int32_t unit) {
  // The array is indexed with mode - 1, so mode must be 1, 2 or 3, and the texts must stay in the
  // order of the mode constants.
  static const char* const kComments[3] = {"'txwico, 2 lines", "'txc1co, 2 lines",
                                           "'txc2co, 2 lines"};
  description(unit, kComments[mode - 1], desc);
  fio::Rec h;
  // t ends up at the first direction, past the leading scalars: two for wind, none for linear
  // current, three for the remaining kind. The offset has to agree with the scalars written in
  // that branch.
  const float* t = r;
  if (mode == kWindCoefficientGroup) {
    line(unit, "'nwidir   iwisym     wiarea       zcoef");
    h.X(2).I(n, 3).X(3).I(symmetry, 4).X(9).E(r[0], 10, 4).X(2).E(r[1], 10, 4);
    t = r + 2;
  } else if (mode == kLinearCurrentCoefficientGroup) {
    line(unit, "'nc1dir   ic1sym ");
    h.X(2).I(n, 3).X(3).I(symmetry, 4);
  } else {
    line(unit, "'nc2dir  ic2sym  istrip    rltot      rlori");
    // The strip option is kept among the reals, so it is cut back to an integer for its integer
    // field.
    h.X(2).I(n, 3).X(3).I(symmetry, 4).X(4).I(static_cast<int32_t>(r[0]), 4);
    h.X(4).E(r[1], 10, 4).X(2).E(r[2], 10, 4);
    t = r + 3;
  }
  fio::put(unit, h);
  line(unit, "' dir        dof1       dof2       dof3       dof4       dof5       dof6");
  for (int32_t i = 0; i < n; ++i) {
    fio::Rec row;
    row.X(1).E(t[i] * kDegreesPerRadian, 10, 4);
    // Column k lies k * n values after the directions. With n = 3, the second row takes its
    // direction from t[1], its first coefficient from t[4] and its sixth from t[19].
    for (int32_t k = 1; k <= 6; ++k) row.X(1).E(t[i + k * n], 10, 4);
    fio::put(unit, row);
  }
}

namespace {

// The vessel part of the RAO file for the sister program (its header words differ from those of
// the system description file's groups by design, so it is not the shared header): the motion transfer functions with
// the rotations per unit wave slope (amplitude / k, k the wave number of the row's frequency at
// the scaling depth). A frequency of wave number 0 keeps its rotations as stored.
void write_vessel_transfer_functions(const int32_t* desc, const float* table, int32_t ndir,
                                     int32_t nfreq, const int32_t* start, int32_t symmetry,
                                     float grav, float depth, int32_t unit, int32_t lpu) {
  // This variant takes a single description line, so 15 words of desc are read instead of the 30
  // that description() needs.
  line(unit, "'txmo1, 1 line");
  FText<60> t;
  UNPACK_TEXT_WORDS(t.s(), desc, 15);
  line(unit, t.cs().str());
  line(unit, "'idhftr");
  line(unit, " VES1");
  sub_group(unit, "HFTRAN REFERENCE POSITION");
  line(unit, "' zg");
  line(unit, "  0.");
  sub_group(unit, "HFTRANSFER CONTROL DATA");
  line(unit, "'ndhftr  nwhftr  isymhf  itypin");
  fio::Rec r;
  // The constant 2 fills the itypin column, and the rows below carry amplitude and phase.
  // WRITE_QTF_GROUP puts 1 there and writes its value pairs as held.
  r.X(4).I(ndir, 4).X(4).I(nfreq, 4).X(4).I(symmetry, 4).X(4).I(2, 4);
  fio::put(unit, r);
  // The table starts with nfreq frequencies, followed by ndir directions; the start pointers lead
  // to the values of the degrees of freedom.
  const float* dirs = table + nfreq;
  const std::vector<int32_t> order = ascending(dirs, ndir);
  sub_group(unit, "WAVE DIRECTIONS");
  line(unit, "'ihead  head");
  numbered_values(unit, dirs, order.data(), ndir, kDegreesPerRadian);
  sub_group(unit, "WAVE FREQUENCIES");
  line(unit, "'ifreq  whftr");
  numbered_values(unit, table, nullptr, nfreq, 1.0f);
  // The wave number depends on the frequency alone, so it is worked out once per frequency and
  // reused for the rotations in every direction.
  std::vector<float> k(static_cast<std::size_t>(std::max(nfreq, 0)));
  for (int32_t f = 0; f < nfreq; ++f) k[f] = WAVNUM(kPi, table[f], grav, depth, lpu);
  const std::string rule = "'" + std::string(57, '-') + "  ";
  for (int32_t d = 0; d < 6; ++d) {
    // A pointer of 0 or less means no values are held for this degree of freedom, and its heading
    // is omitted too, so no empty table appears.
    if (start[d] <= 0) continue;
    line(unit, rule);
    line(unit, std::string("HFTRANSFER FUNCTION ") + kDofNames[d]);
    line(unit, rule);
    line(unit, "'idir      ifreq      ampl     phase");
    for (int32_t q = 1; q <= ndir; ++q)
      for (int32_t f = 1; f <= nfreq; ++f) {
        // Values are pairs of real and imaginary part, directions running fastest and then
        // frequencies. With start 100, ndir 3, stored direction 2 and frequency 2 the index is 99
        // + 2 + 6 = 107, and the imaginary part is at 108.
        const int32_t at = start[d] - 1 + 2 * (order[q - 1] - 1) + 2 * ndir * (f - 1);
        const float re = table[at], im = table[at + 1];
        float amplitude = std::sqrt(re * re + im * im);
        // The division applies to rotations alone. An amplitude of 0.02 at wave number 0.01 is
        // written as 2.0; the test on k also keeps a zero wave number from dividing.
        if (d >= 3 && k[f - 1] > 0.0f) amplitude /= k[f - 1];
        fio::Rec row;
        row.X(5).I(q, 3).X(5).I(f, 3).X(5).E(amplitude, 14, 4).X(5)
            .F(SAFE_ATAN2(im, re) * kDegreesPerRadian, 10, 2);
        fio::put(unit, row);
      }
  }
}

}  // namespace

// Motion and force functions share one layout and differ in their keywords; the vessel variant
// branches off at once. grav, depth and lpu serve that variant alone, so in the group written here
// the rotations stay as stored instead of being scaled by the wave number.
void WRITE_TRANSFER_FUNCTION_GROUP(int32_t mode, const int32_t* desc, const float* table,
                                   int32_t ndir, int32_t nfreq, const int32_t* start,
                                   int32_t symmetry, float grav, float depth, int32_t unit,
                                   int32_t lpu) {
  if (mode == kVesselRaoFunctions)
    return write_vessel_transfer_functions(desc, table, ndir, nfreq, start, symmetry, grav, depth,
                                           unit, lpu);
  // Whatever is neither the vessel variant nor the motion mode is written under the force
  // keywords, so an unexpected mode does not fail here.
  const bool motion = mode == kMotionFunctions;
  const std::string kind = motion ? "MOTION" : "FORCE";
  const std::string c = motion ? "mo" : "fo";
  description(unit, motion ? "'txmo1, 2 lines" : "'txfo1, 2 lines", desc);
  line(unit, "'n" + c + "dir   n" + c + "fre   i" + c + "sym    itypin");
  fio::Rec r;
  r.X(4).I(ndir, 4).X(4).I(nfreq, 4).X(4).I(symmetry, 4).X(4).I(2, 4);
  fio::put(unit, r);
  const float* dirs = table + nfreq;
  const std::vector<int32_t> order = ascending(dirs, ndir);
  sub_group(unit, "WAVE DIRECTIONS " + kind + " TRANSFER FUNCTIONS");
  line(unit, "'i" + c + "dir   " + c + "dir");
  numbered_values(unit, dirs, order.data(), ndir, kDegreesPerRadian);
  sub_group(unit, "WAVE FREQUENCIES " + kind + " TRANSFER FUNCTIONS");
  line(unit, "'i" + c + "fre   " + c + "fre");
  numbered_values(unit, table, nullptr, nfreq, 1.0f);
  for (int32_t d = 0; d < 6; ++d) {
    if (start[d] <= 0) continue;
    line(unit, std::string(kDofNames[d]) + " " + kind + " TRANSFER FUNCTION");
    line(unit, "'idir      ifreq      ampl     phase");
    for (int32_t k = 1; k <= ndir; ++k) {
      // k is the number printed, matching the sorted direction list above, while q is where that
      // direction's values lie. Mixing them up would attach values to the wrong heading.
      const int32_t q = order[k - 1];
      for (int32_t f = 1; f <= nfreq; ++f) {
        const int32_t at = start[d] - 1 + 2 * (q - 1) + 2 * ndir * (f - 1);
        const float re = table[at], im = table[at + 1];
        const float amplitude = std::sqrt(re * re + im * im);
        const float phase = SAFE_ATAN2(im, re) * kDegreesPerRadian;
        fio::Rec row;
        row.X(5).I(k, 3).X(5).I(f, 3).X(5).E(amplitude, 14, 4).X(5).F(phase, 10, 2);
        fio::put(unit, row);
      }
    }
  }
}

// Drift coefficients are single real numbers, so the rows have no phase and the index arithmetic
// has no factor of two. The frequencies and directions still lead the table as in the transfer
// functions.
void WRITE_DRIFT_GROUP(const int32_t* desc, const float* rwadrf, int32_t ndir, int32_t nfreq,
                       const int32_t* start, int32_t symmetry, const int32_t* status,
                       int32_t unit) {
  description(unit, "'txwadr, 2 lines", desc);
  line(unit, "'nfodir   nfofre   ifosym    itypin");
  fio::Rec r;
  r.X(4).I(ndir, 4).X(4).I(nfreq, 4).X(4).I(symmetry, 4);
  fio::put(unit, r);
  const float* dirs = rwadrf + nfreq;
  const std::vector<int32_t> order = ascending(dirs, ndir);
  sub_group(unit, "WAVE DIRECTIONS DRIFT COEFFICIENTS");
  line(unit, "'ifodir   fodir");
  numbered_values(unit, dirs, order.data(), ndir, kDegreesPerRadian);
  sub_group(unit, "WAVE FREQUENCIES DRIFT COEFFICIENTS");
  line(unit, "'ifofre   fofre");
  numbered_values(unit, rwadrf, nullptr, nfreq, 1.0f);
  for (int32_t d = 0; d < 6; ++d) {
    // Both conditions are needed: the status flag says the degree of freedom is in use, and a
    // positive pointer says there are values to read.
    if (status[d] <= 0 || start[d] <= 0) continue;
    sub_group(unit, std::string(kDofNames[d]) + " WAVE DRIFT COEFFICIENTS");
    line(unit, "'idir      ifreq      ampl");
    for (int32_t k = 1; k <= ndir; ++k)
      for (int32_t f = 1; f <= nfreq; ++f) {
        // With start 50, ndir 3, stored direction 3 and frequency 2 the index is 49 + 2 + 3 = 54.
        const int32_t at = start[d] - 1 + (order[k - 1] - 1) + ndir * (f - 1);
        fio::Rec row;
        row.X(5).I(k, 3).X(5).I(f, 3).X(5).E(rwadrf[at], 14, 4);
        fio::put(unit, row);
      }
  }
}

// The table is seven columns of nwadd values beginning at real word p: the period and six
// coefficients. Rows are written in stored order and without conversion.
void WRITE_DRIFT_DAMPING_SIMPLE(const int32_t* desc, const float* rwdams, int32_t nwadd, int32_t p,
                                int32_t icof, int32_t unit) {
  description(unit, "'txdridamp, 2 lines", desc);
  line(unit, "'icof");
  fio::Rec r;
  r.X(4).I(icof, 4);
  fio::put(unit, r);
  line(unit, "'NWADD");
  r.clear().I(nwadd, 6);
  fio::put(unit, r);
  line(unit, "'wdper   wd11      wd12       wd13      wd14      wd15      wd16");
  for (int32_t i = 0; i < nwadd; ++i) {
    // Picks column c of row i, both from 0. With p = 1 and nwadd = 4, column 3 of row 2 is at
    // index 12 + 2 = 14.
    const auto col = [&](int32_t c) { return rwdams[p - 1 + c * nwadd + i]; };
    r.clear().X(1).F(col(0), 6, 2).X(1);
    for (int32_t c = 1; c <= 5; ++c) r.X(1).F(col(c), 9, 3);
    // The sixth coefficient stands outside the loop because its field is 12 wide where the other
    // five have 9.
    r.X(1).F(col(6), 12, 3);
    fio::put(unit, r);
  }
}

// Writes up to nine direction-by-frequency tables of real coefficients that share one direction
// list and one frequency list, both held at the start of rwdamn.
void WRITE_DRIFT_DAMPING_NEWMAN(const int32_t* desc, const float* rwdamn, int32_t ndir,
                                int32_t nfreq, int32_t symmetry, const int32_t* start,
                                int32_t icof, int32_t unit) {
  description(unit, "'txdridamp, 2 lines", desc);
  line(unit, "'icof");
  fio::Rec r;
  r.X(4).I(icof, 4);
  fio::put(unit, r);
  line(unit, "'ndddir   nddfre    isym");
  r.clear().X(4).I(ndir, 4).X(4).I(nfreq, 4).X(4).I(symmetry, 4);
  fio::put(unit, r);
  // Directions listed ascending with their values, as the reader requires (an importer stores
  // them relative to the body's yaw, in file order).
  const std::vector<int32_t> order = ascending(rwdamn + nfreq, ndir);
  sub_group(unit, "WAVE DIRECTIONS DAMPING COEFFICIENTS");
  line(unit, "'idddir   dddir");
  numbered_values(unit, rwdamn + nfreq, order.data(), ndir, kDegreesPerRadian);
  sub_group(unit, "WAVE FREQUENCIES DAMPING COEFFICIENTS");
  line(unit, "'iddfre   ddfre");
  numbered_values(unit, rwdamn, nullptr, nfreq, 1.0f);
  // The order must match the start array. The first digit runs fastest through 1, 2, 6, so
  // start[1] belongs to B21 and start[3] to B12.
  static const char* const kTables[9] = {"B11", "B21", "B61", "B12", "B22",
                                         "B62", "B16", "B26", "B66"};
  for (int32_t t = 0; t < 9; ++t) {
    if (start[t] <= 0) continue;
    sub_group(unit, std::string(kTables[t]) + " DRIFT DAMPING COEFFICIENTS");
    line(unit, "'idir      ifreq      coef");
    for (int32_t d = 1; d <= ndir; ++d)
      for (int32_t f = 1; f <= nfreq; ++f) {
        fio::Rec row;
        const int32_t q = order[d - 1];
        // d is the printed number and q the stored position; the value is then found as in the
        // drift tables, directions running fastest.
        row.X(5).I(d, 3).X(5).I(f, 3).X(5).E(rwdamn[start[t] - 1 + (q - 1) + ndir * (f - 1)], 14, 4);
        fio::put(unit, row);
      }
  }
}

// Writes the size card, an optional block of ringing rows, the shared lists, then one table for
// each degree of freedom that is flagged. Sizes come as arguments, but the model code and the
// table pointers are read from kbody and the flags from kstat.
void WRITE_QTF_GROUP(const int32_t* desc, const float* rqtf, int32_t ndir1, int32_t ndir2,
                     int32_t nfreq1, int32_t nfreq2, const float* rqtfx, int32_t kstat57,
                     int32_t ncring, int32_t nvalues, const int32_t* kbody,
                     const int32_t* kstat, int32_t unit) {
  description(unit, "'txqtf, 2 lines", desc);
  line(unit, "' ndqtf1  ndqtf2  nwqtf1  nwqtf2  modqtf  iqtsym itypin");
  fio::Rec r;
  r.X(4).I(ndir1, 4).X(4).I(ndir2, 4).X(4).I(nfreq1, 4).X(4).I(nfreq2, 4);
  r.X(4).I(kbody[kQtfModelCode - 1], 4).X(4).I(0, 4).X(4).I(1, 4);
  fio::put(unit, r);
  // The ringing block is left out entirely, heading included, when the flag is not positive or
  // there is no array.
  if (kstat57 > 0 && rqtfx) {
    line(unit, "' ncring: number of ringing rows");
    r.clear().X(4).I(ncring, 4);
    fio::put(unit, r);
    line(unit, "' X-ccord    Y-ccord    Radius     Draft");
    for (int32_t i = 0; i < ncring; ++i) {
      r.clear();
      // Rows lie nvalues apart but four values are written from each, so nvalues must be at least
      // 4 and anything beyond the fourth is skipped.
      for (int32_t c = 0; c < 4; ++c) r.X(1).E(rqtfx[i * nvalues + c], 10, 4);
      fio::put(unit, r);
    }
  }
  // A table of one direction set is listed with its directions ascending; pairs of directions
  // keep the order held (turning a pair would also conjugate its values).
  std::vector<int32_t> order(static_cast<std::size_t>(std::max(ndir1, 0)));
  // Identity order to start with, so that a table of direction pairs is numbered exactly as
  // stored; the next line replaces it when there is a single second direction.
  for (int32_t k = 0; k < ndir1; ++k) order[k] = k + 1;
  if (ndir2 == 1) order = ascending(rqtf + nfreq1, ndir1);
  sub_group(unit, "WAVE DIRECTIONS QTF");
  line(unit, "' iqtdir  qtfdir");
  // Just the first direction set and the first frequency set are listed. The second indices in the
  // rows below count in those same lists when the sets are paired.
  numbered_values(unit, rqtf + nfreq1, order.data(), ndir1, kDegreesPerRadian);
  sub_group(unit, "WAVE FREQUENCIES QTF");
  line(unit, "' iqtfre  qtffre");
  numbered_values(unit, rqtf, nullptr, nfreq1, 1.0f);
  for (int32_t d = 0; d < 6; ++d) {
    if (kstat[kQtfStatus + d] <= 0) continue;  // the DOF's flag, words 48-53
    const int32_t first = kbody[kQtfPointers - 1 + d];
    sub_group(unit, std::string(kDofNames[d]) + " QUADRATIC TRANSFER FUNCTION");
    line(unit, "' idqtf1 idqtf2 iwqtf1 iwqtf2         a               b");
    // With several second directions, d2 starts at d1 so that a pair is written once: three by
    // three gives 11, 12, 13, 22, 23, 33. With a single one it must start at 1, or the rows of the
    // second and later d1 would vanish. The frequencies follow the same rule.
    for (int32_t d1 = 1; d1 <= ndir1; ++d1)
      for (int32_t d2 = (ndir2 == 1 ? 1 : d1); d2 <= ndir2; ++d2)
        for (int32_t f1 = 1; f1 <= nfreq1; ++f1)
          for (int32_t f2 = (nfreq2 == 1 ? 1 : f1); f2 <= nfreq2; ++f2) {
            // The sorted position goes into the index and the list number d1 into the row. For
            // direction pairs the two are the same, so d1 is used directly.
            const int32_t p = ndir2 == 1 ? PACKED_INDEX(order[d1 - 1], d2, f1, f2, ndir2, nfreq1, nfreq2)
                                         : PACKED_INDEX(d1, d2, f1, f2, ndir2, nfreq1, nfreq2);
            // p counts value pairs from 1, and a pair takes two reals. With first = 201 and p = 4
            // the parts are at indices 206 and 207.
            const int32_t at = first - 1 + 2 * (p - 1);
            fio::Rec row;
            row.X(2).I(d1, 3).X(4).I(d2, 3).X(4).I(f1, 3).X(4).I(f2, 3).X(4);
            row.E(rqtf[at], 14, 5).X(2).E(rqtf[at + 1], 14, 5).X(2);
            fio::put(unit, row);
          }
  }
}

namespace {

// Positioning element types as the reader stores them (word 1 of the integer record).
const char* element_type_name(int32_t type) {
  // Used for the wording of a refusal in WRPOS, so it also names kinds that are written elsewhere
  // below; an unlisted type still yields a usable text.
  switch (type) {
    case kForceElongation: return "fixed force elongation";
    case kFender: return "berthing fender";
    case kSpecifiedCharacteristics: return "catenary line with specified characteristics";
    case kCatenaryLine: return "catenary line";
    case kCatenaryLineDynamics: return "line dynamics";
    case kFiniteElementLine: return "finite-element line";
    case kBumper: return "bumper";
    default: return "unknown";
  }
}

// The 120-character name under which an element or thruster is exported to the federation, on
// the line after the card that carries its EHLA 1 (30 packed words).
void export_name(int32_t unit, const char* comment, const int32_t* name) {
  // name must not be null. The callers come here when the export flag is 1, and WRPOS has by then
  // refused such an item if it has no name.
  line(unit, comment);
  FText<120> t;
  UNPACK_TEXT_WORDS(t.s(), name, 30);
  line(unit, std::string(t.trimmed()));
}

// One force-elongation element from its reader records: the head (NPT, IMETH, EXP, PRETEN, DIR,
// ANG, and INTPOM, VEMIFI and EHLA after them so that they read back as held), the export name
// of an exported element, the geometry, the characteristic table and the failure card.
// Separated fields throughout: the reader splits items at blanks.
void write_force_elongation(int32_t unit, const int32_t* k, const float* r, const int32_t* name) {
  // The integer record gives the number of table points in its fourth word, and that number fixes
  // where the force and damping columns start in the real record.
  const int32_t npt = k[3];
  sub_group(unit, "FIXED FORCE ELONGATION");
  line(unit, "'npt      imeth     exp     preten       dir        ang   intpom  vemifi   ehla");
  fio::Rec h;
  h.X(2).I(npt, 3).X(3).I(k[5], 3).X(4).E(r[2], 13, 6).X(1).E(r[3], 13, 6).X(1)
      .E(r[4] * kDegreesPerRadian, 13, 6).X(1).E(r[5] * kDegreesPerRadian, 13, 6).X(1).I(k[6], 3).X(1)
      .E(r[14], 13, 6).X(3).I(k[8], 1);
  fio::put(unit, h);
  if (k[8] == 1) export_name(unit, "'chphla", name);
  line(unit, "'xbdy      ybdy      zbdy      xglb      yglb      zglb");
  fio::Rec g;
  for (int32_t i = 0; i < 6; ++i) g.X(1).E(r[8 + i], 13, 6);
  fio::put(unit, g);
  line(unit, "'dist          force        damp");
  for (int32_t i = 0; i < npt; ++i) {
    fio::Rec t;
    // One real lies between the distance column and the force column. With npt = 4 the distances
    // are at indices 15 to 18, the forces at 20 to 23 and the damping at 24 to 27. The length
    // check in WRPOS, 16 plus three times npt, counts that extra word.
    t.X(1).E(r[15 + i], 13, 6).X(1).E(r[15 + npt + 1 + i], 13, 6).X(1)
        .E(r[15 + 2 * npt + 1 + i], 13, 6);
    fio::put(unit, t);
  }
  line(unit, "'ifmopo      ftime         btens");
  fio::Rec f;
  f.X(3).I(k[1], 1).X(1).E(r[0], 17, 8).X(1).E(r[1], 13, 6);
  fio::put(unit, f);
}

}  // namespace

// ---- Catenary lines -----------------------------------------------------------------------

namespace {

// Equals signs frame the main headings (the catenary system and the DP system) and dashes the
// headings below them. Both rules are 60 characters long and start with the comment apostrophe.
const std::string kEqualsFrame = "'" + std::string(57, '=') + "  ";
const std::string kDashFrame = "'" + std::string(58, '-') + " ";

void framed(int32_t unit, const std::string& rule, const std::string& keyword) {
  line(unit, rule);
  line(unit, " " + keyword);
  line(unit, rule);
}

// One positioning element as the writer sees it: its records and, for a catenary line, its
// layout.
struct Element {
  // The pointers are borrowed from the caller's arrays, already moved to the first word of this
  // element's records. They must outlive the Element.
  const int32_t* k;
  const float* r;
  // The record is opened twice: first with zero buoys, which is enough to read the type and the
  // buoy count, then with the real count, on which the layout depends.
  CatenaryLineRecord<const int32_t> line() const {
    // Only the lines of types 4 to 6 hold their system's buoy count.
    const CatenaryLineRecord<const int32_t> fixed(k, r, 0);
    return CatenaryLineRecord<const int32_t>(
        k, r, fixed[kLineType] >= kCatenaryLine ? fixed[kLineBuoyCount] : 0);
  }
};

// Judges by the type word of the record. The functions below use it to skip the other element
// kinds, so a mixed list of elements can be passed around whole.
bool catenary(const Element& e) {
  return e.k[0] == kSpecifiedCharacteristics || e.k[0] == kCatenaryLine;
}

// A separated real field: 1X,E13.6 (adjacent narrow fields would run together on large values).
fio::Rec& real(fio::Rec& r, float v) { return r.X(1).E(v, 13, 6); }
// Puts the values on one row. Where integers and reals share a row, real() is nested instead, and
// the innermost call prints first: real(real(r, a), b) gives a, then b.
void reals(int32_t unit, std::initializer_list<float> values) {
  fio::Rec r;
  for (float v : values) real(r, v);
  fio::put(unit, r);
}

// The word ranges of a line that the reader copies from the first line naming a characteristic
// to the others: equal ranges mean one characteristic.
struct CharacteristicWords {
  // Word numbers from 1, both ends included. A range whose last word lies below its first is
  // empty, and the comparison loops then pass over it.
  int64_t int_first, int_last, real_first, real_last;
};
CharacteristicWords characteristic_words(const CatenaryLineRecord<const int32_t>& l) {
  const CatenaryLineLayout s = l.layout();
  return {kLineBottomContact, s.direct() ? kLineVerticalPoints : s.segment_buoy(s.nseg),
          kLineAnchorDepth, s.real_words_without_buoys()};
}

}  // namespace

// Two lines share a characteristic when their types, table sizes and compared words all agree. The
// real values are compared exactly, without tolerance, so a line that differs in the last digit
// gets a characteristic of its own.
void SAME_LINE_CHARACTERISTICS(const int32_t* ka, const float* ra, const int32_t* kb,
                               const float* rb, bool& same) {
  const Element a{ka, ra}, b{kb, rb};
  same = false;
  if (ka[0] != kb[0] || !catenary(a)) return;
  // The sizing words must be compared first. The ranges below are worked out from line a alone and
  // applied to both, so with unequal sizes they would read b at positions that mean something
  // else.
  for (const int32_t w : {kLineHorizontalPoints, kLineVerticalPoints, kLineBottomContact,
                          kLineSegments, kLineCurveWords})
    if (ka[w - 1] != kb[w - 1]) return;
  const auto la = a.line(), lb = b.line();
  const CharacteristicWords wa = characteristic_words(la);
  for (int64_t w = wa.int_first; w <= wa.int_last; ++w)
    if (la.word(w) != lb.word(w)) return;
  for (int64_t w = wa.real_first; w <= wa.real_last; ++w)
    if (la.real(w) != lb.real(w)) return;
  same = true;
}

// Gives lines with equal data one shared number, counted in order of first appearance, and flags
// the line that introduced it. For lines A, B, A it returns lichar 1, 2, 1 and first 1, 1, 0.
// Elements that are not catenary lines keep 0 in both.
void NUMBER_LINE_CHARACTERISTICS(const int32_t* const* ks, const float* const* rs, int32_t n,
                                 int32_t* lichar, int32_t* first) {
  std::vector<char> numbered(static_cast<std::size_t>(n), 0);
  std::fill(lichar, lichar + n, 0);
  std::fill(first, first + n, 0);
  int32_t counter = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!catenary(Element{ks[i], rs[i]})) continue;
    for (int32_t j = 0; j < n; ++j) {
      // A line that already has its number is passed over, so a number once given is not changed
      // and a line matched earlier does not start a characteristic of its own.
      if (numbered[j]) continue;
      if (j == i) {
        if (first[i]) continue;
        first[i] = 1;
        numbered[i] = 1;
        lichar[i] = ++counter;
        continue;
      }
      bool same = false;
      SAME_LINE_CHARACTERISTICS(ks[i], rs[i], ks[j], rs[j], same);
      if (!same) continue;
      if (!first[i]) {
        first[i] = 1;
        lichar[i] = ++counter;
        numbered[i] = 1;
      }
      lichar[j] = counter;
      numbered[j] = 1;
    }
  }
}

namespace {

// Writes where one line is attached and how it is set up; its physical make-up is referred to by
// lichar and written later by write_line_characteristic. The numbers must therefore come from
// NUMBER_LINE_CHARACTERISTICS before this is called.
void write_line_data(int32_t unit, const Element& e, int32_t iline, int32_t lichar) {
  const auto l = e.line();
  const bool shooting = e.k[0] == kCatenaryLine;  // computed by the shooting method
  const int32_t w7 = l[kLineWinchOption];
  // The profile switch: read as 10 ICPRO + IWIRUN, later kept in a word of its own.
  const int32_t iwirun = shooting ? w7 % 10 : 0;
  // A word of 10 or more carries both switches: 23 on a line solved by shooting gives iwirun 3 and
  // icpro 2. Below 10, such a line takes icpro from its separate word, while a line with specified
  // characteristics gets 0.
  const int32_t icpro = w7 >= 10 ? w7 / 10 : shooting ? l.profile_switch() : 0;
  framed(unit, kDashFrame, "LINE DATA");
  line(unit, "'iline    lichar    imeth    iwirun    icpro");
  fio::Rec h;
  for (int32_t v : {iline, lichar, l[kLineMethod], iwirun, icpro}) h.X(3).I(v, 2).X(4);
  fio::put(unit, h);
  line(unit, "'xbdy        ybdy       zbdy");
  reals(unit, {l[kLineFairlead], l.real(kLineFairlead + 1), l.real(kLineFairlead + 2)});
  // The method decides which values fix the line: direction with pretension, direction with
  // horizontal distance, or the anchor's global position. The card's comment changes with it, and
  // a method outside 1 to 3 gets no such card.
  switch (l[kLineMethod]) {
    case 1:
      line(unit, "'dir         preten       xwinch");
      reals(unit, {l[kLineDirection] * kDegreesPerRadian, l[kLinePretension], l[kLineWinchLength]});
      break;
    case 2:
      line(unit, "'dir    xhor    xwinch");
      reals(unit, {l[kLineDirection] * kDegreesPerRadian, l[kLineAnchorDistance], l[kLineWinchLength]});
      break;
    case 3:
      line(unit, "'xglb    yglb    xwinch");
      reals(unit, {l[kLineAnchor], l.real(kLineAnchor + 1), l[kLineWinchLength]});
      break;
    default: break;
  }
  line(unit, "'ifmopo      ftime         btens");
  fio::Rec f;
  f.X(3).I(l[kLineFailureMode], 1).X(1).E(l[kLineFailureTime], 17, 8).X(1)
      .E(l[kLineBreakingStrength], 13, 6);
  fio::put(unit, f);
}

// Writes one characteristic in one of two forms. A directly given one is a grid of tension and
// angle over horizontal and vertical distances; the other is built from segments with their
// properties and optional stretch curves.
void write_line_characteristic(int32_t unit, const Element& e, int32_t lichar) {
  const auto l = e.line();
  const CatenaryLineLayout s = l.layout();
  const bool direct = s.direct();
  framed(unit, kDashFrame, "LINE CHARACTERISTICS DATA");
  line(unit, "'lichar    linpty     npth      nptv    vmin      vmax");
  // The vertical range has a meaning when segments are used and there is more than one vertical
  // point; otherwise both limits are written as 0.
  const float vmin = !direct && s.b > 1 ? l.real(s.lowest_vertical()) : 0.0f;
  const float vmax = !direct && s.b > 1 ? l.real(s.highest_vertical()) : 0.0f;
  fio::Rec h;
  // The card numbers the line kinds two lower than the record does, so record type 4 is written as
  // 2.
  h.X(2).I(lichar, 3).X(7).I(s.type - 2, 3).X(7).I(s.a, 3).X(7).I(s.b, 3);
  real(real(h, vmin), vmax);
  fio::put(unit, h);
  if (direct) {
    line(unit, "'disth");
    for (int32_t i = 1; i <= s.a; ++i) reals(unit, {l.horizontal_distance(i)});
    line(unit, "'distv");
    for (int32_t i = 1; i <= s.b; ++i) reals(unit, {l.vertical_distance(i)});
    line(unit, "'iptv   ipth   staten        ang");
    // Horizontal points run fastest within a vertical point, and both indices are printed. Three
    // horizontal and two vertical points give six rows.
    for (int32_t v = 1; v <= s.b; ++v)
      for (int32_t hh = 1; hh <= s.a; ++hh) {
        fio::Rec row;
        row.X(2).I(v, 3).X(3).I(hh, 3).X(4);
        real(real(row, l.static_tension(v, hh)), l.line_angle(v, hh) * kDegreesPerRadian);
        fio::put(unit, row);
      }
    return;
  }
  line(unit, "'nseg   ibotco   slope   zglb       tmax     thmin");
  fio::Rec c;
  c.X(2).I(s.nseg, 3).X(3).I(l[kLineBottomContact], 3);
  real(real(real(real(c, l.seabed_slope() * kDegreesPerRadian), l[kLineAnchorDepth]), l.max_tension()),
       l.min_horizontal_tension());
  fio::put(unit, c);
  line(unit, "'iseg ieltyp  nel   ibuoy   sleng         fric    nea  itynea");
  for (int32_t g = 1; g <= s.nseg; ++g) {
    fio::Rec row;
    row.X(2).I(g, 3).X(3).I(l.segment_type(g), 3).X(3).I(l.segment_elements(g), 3).X(3)
        .I(l.segment_buoy(g), 3).X(3);
    real(real(row, l.segment_value(kSegmentLength, g)), l.segment_value(kSegmentFriction, g));
    // The curves are held as tension against strain (ITYNEA 2).
    const int32_t nea = l.segment_curve_points(g);
    // A curve needs at least two points. With fewer, the type column is 0 and the loop further
    // down writes no curve rows for the segment.
    row.X(1).I(nea, 4).X(1).I(nea >= 2 ? 2 : 0, 3);
    fio::put(unit, row);
  }
  line(unit, "'iseg   dia       emod      emfac      uwia      watfac      cdn    cdl");
  // A second pass over the segments, because the cards want the rows of the first table together
  // before the properties. A segment's curve follows directly after its own property row.
  for (int32_t g = 1; g <= s.nseg; ++g) {
    fio::Rec row;
    row.X(1).I(g, 3);
    // Walks the segment columns by number, so the enumerators from diameter to tangential drag
    // must stay consecutive and in the order of the heading above.
    for (int32_t c2 = kSegmentDiameter; c2 <= kSegmentTangentialDrag; ++c2)
      real(row, l.segment_value(static_cast<LineSegmentColumn>(c2), g));
    fio::put(unit, row);
    const int32_t nea = l.segment_curve_points(g);
    if (nea < 2) continue;
    line(unit, "'tension      strain");
    for (int32_t k = 1; k <= nea; ++k) reals(unit, {l.curve_tension(g, k), l.curve_strain(g, k)});
  }
}

// Depth and force tables of the buoys, numbered from 1, the numbers the segment rows refer to in
// their ibuoy column. A line of another type writes nothing.
void write_buoys(int32_t unit, const Element& e) {
  const auto l = e.line();
  if (e.k[0] != kCatenaryLine) return;
  for (int32_t b = 1; b <= l[kLineBuoyCount]; ++b) {
    const int32_t nfz = l.buoy_points(b);
    framed(unit, kDashFrame, "BUOY DATA");
    line(unit, "'ibuoy    nfz");
    fio::Rec h;
    h.X(3).I(b, 3).X(3).I(nfz, 3);
    fio::put(unit, h);
    line(unit, "'zbuoy        fbuoy");
    for (int32_t k = 1; k <= nfz; ++k) reals(unit, {l.buoy_depth(b, k), l.buoy_force(b, k)});
  }
}

// ---- Berthing fenders and bumpers ------------------------------------------------------------

// A berthing fender from its reader records: the head card (NPT, IFRIC, DYFRIC, STFRIC, STIFF,
// EXP, IFIX, INTPOM, VEMIN, EHLA), the export name of an exported fender, the fender point, the
// plane point and normal (and the roller axis of a roller fender), the plane's X axis and its
// dimensions, and the compression table. The reader holds the normal, the roller axis and the X
// axis as unit vectors, the axis made normal to the plane, and the half dimensions; written
// back as held, they read back unchanged. The table is held with increasing distances.
enum FenderIntWord : int32_t { kFdNpt = 4, kFdModel = 6, kFdInterpolation, kFdFixed, kFdHla };
// Word numbers from 1, counting on from the last value given: the fender point is 9 to 11, the
// normal 16 to 18, the half dimensions 37 and 38, and the table starts at 39.
enum FenderRealWord : int32_t {
  kFdExponent = 3, kFdSliding = 6, kFdStatic, kFdStiffness, kFdPoint, kFdPlanePoint = 12,
  kFdVelocityLimit = 15, kFdNormal, kFdRoller = 19, kFdXAxis = 31, kFdHalfX = 37, kFdHalfY,
  kFdTable,
};
constexpr int32_t kFenderRoller = 2;  // IFRIC of a roller fender
// The number of reals before the table, one less than kFdTable. WRPOS adds three times npt to it
// for its length check, so the two constants have to change together.
constexpr int32_t kFenderFixedReals = 38;

// NPT rows of distance, force and damping from the table that starts at real word `first`.
void compression_table(int32_t unit, const float* r, int32_t first, int32_t npt) {
  line(unit, "'dist          force        damp");
  // Three columns of npt values with no gap between them. For a fender with npt = 3 the distances
  // are words 39 to 41, the forces 42 to 44 and the damping 45 to 47.
  const float* t = r + (first - 1);
  for (int32_t i = 0; i < npt; ++i) reals(unit, {t[i], t[npt + i], t[2 * npt + i]});
}

void write_fender(int32_t unit, const int32_t* k, const float* rr, const int32_t* name) {
  const auto r = [&](int32_t w) { return rr[w - 1]; };
  const int32_t npt = k[kFdNpt - 1], ifric = k[kFdModel - 1], ehla = k[kFdHla - 1];
  sub_group(unit, "BERT FEND DATA");
  line(unit, "'npt ifric   dyfric        stfric        stiff         exp        ifix intpom"
             "  vemin        ehla");
  fio::Rec h;
  h.X(2).I(npt, 3).X(1).I(ifric, 3);
  // The card's order differs from the record's: sliding, static and stiffness come first and the
  // exponent, stored ahead of them, comes last.
  for (int32_t w : {kFdSliding, kFdStatic, kFdStiffness, kFdExponent}) real(h, r(w));
  h.X(1).I(k[kFdFixed - 1], 3).X(1).I(k[kFdInterpolation - 1], 3);
  real(h, r(kFdVelocityLimit)).X(3).I(ehla, 1);
  fio::put(unit, h);
  if (ehla == 1) export_name(unit, "'chphla", name);
  line(unit, "'xf           yf            zf");
  reals(unit, {r(kFdPoint), r(kFdPoint + 1), r(kFdPoint + 2)});
  const bool roller = ifric == kFenderRoller;
  line(unit, roller ? "'xp           yp            zp            xn            yn            zn"
                      "            xa            ya            za"
                    : "'xp           yp            zp            xn            yn            zn");
  fio::Rec p;
  for (int32_t w = 0; w < 3; ++w) real(p, r(kFdPlanePoint + w));
  for (int32_t w = 0; w < 3; ++w) real(p, r(kFdNormal + w));
  // The roller axis joins the same card as the plane point and normal, making nine values instead
  // of six, which is why the comment above was chosen by the same condition.
  if (roller)
    for (int32_t w = 0; w < 3; ++w) real(p, r(kFdRoller + w));
  fio::put(unit, p);
  line(unit, "'uvx1         uvx2          uvx3          xdim          ydim");
  // The card takes full dimensions, so a held half length of 1.5 is written as 3.0.
  reals(unit, {r(kFdXAxis), r(kFdXAxis + 1), r(kFdXAxis + 2), 2.0f * r(kFdHalfX),
               2.0f * r(kFdHalfY)});
  compression_table(unit, rr, kFdTable, npt);
}

// A bumper from its reader records: the head card (NPCHA, INTPOM, VEMIN, EXPD, EHLA), the
// export name of an exported bumper, the segment on the body and the segment fixed to earth
// (two ends each) and the compression table.
enum BumperIntWord : int32_t { kBuNpt = 4, kBuInterpolation, kBuHla };
enum BumperRealWord : int32_t {
  kBuExponent = 3, kBuBodyEnd1, kBuVelocityLimit = 10, kBuEarthEnd1, kBuTable = 18,
};
// One less than kBuTable, for the same length check as kFenderFixedReals.
constexpr int32_t kBumperFixedReals = 17;

void write_bumper(int32_t unit, const int32_t* k, const float* rr, const int32_t* name) {
  const auto r = [&](int32_t w) { return rr[w - 1]; };
  const int32_t npt = k[kBuNpt - 1], ehla = k[kBuHla - 1];
  sub_group(unit, "BUMP DATA");
  line(unit, "'npcha intpom  vemin         expd          ehla");
  fio::Rec h;
  h.X(2).I(npt, 3).X(1).I(k[kBuInterpolation - 1], 3);
  real(h, r(kBuVelocityLimit));
  real(h, r(kBuExponent)).X(3).I(ehla, 1);
  fio::put(unit, h);
  if (ehla == 1) export_name(unit, "'chphla", name);
  // Both segments are six consecutive reals, two end points of three coordinates, so one loop body
  // serves them and just the comment and the first word change.
  for (const auto& [comment, first] :
       {std::pair{"'xa1          ya1           za1           xa2           ya2           za2",
                  kBuBodyEnd1},
        std::pair{"'xb1          yb1           zb1           xb2           yb2           zb2",
                  kBuEarthEnd1}}) {
    line(unit, comment);
    fio::Rec s;
    for (int32_t w = 0; w < 6; ++w) real(s, r(first + w));
    fio::put(unit, s);
  }
  compression_table(unit, rr, kBuTable, npt);
}

// The thrusters, in the reader's card order: type (with the table sizes of a rotatable one),
// position, direction, thrust and allocation weight, the time constant, dead band and turning
// limits, the thrust limits and characteristics, the efficiency (one factor or a table over
// direction), the forbidden sectors, the rudder data and the failure card.
enum ThrusterWord : int32_t { kThType = 1, kThFailureMode = 2, kThDirections = 7, kThSectors = 8,
                              kThHla = 9 };
// Word numbers from 1. From kThTable on, positions depend on the number of directions, so
// write_thruster works them out instead of naming them.
enum ThrusterRealWord : int32_t {
  kThFailureTime = 1, kThPosition = 2, kThDirection = 5, kThForce = 6, kThWeight = 7,
  kThMinMaxTime = 8, kThDeadBand = 9, kThMinTurn = 10, kThMaxTurn = 11, kThDiameter = 14,
  kThNegative = 21, kThPositive = 22, kThMinThrust = 23, kThMaxThrust = 24, kThTable = 27,
  kThRudderCoefficient = 31,
};
// A fixed thruster counts as one direction because it has a single efficiency factor; a rotatable
// one gives its count in the record; other kinds have no such table.
int32_t thruster_directions(const int32_t* k) {
  return fixed_thruster(k[0]) ? 1 : rotatable_thruster(k[0]) ? k[kThDirections - 1] : 0;
}
int64_t thruster_reals(const int32_t* k) {
  // Used by WRPOS to see whether the record fits. Four directions and one sector give 27 + 12 + 2
  // = 41. The counts are widened to 64 bits first, so large values from a damaged record cannot
  // overflow before the comparison.
  return 27 + 3 * int64_t{thruster_directions(k)} + 2 * int64_t{k[kThSectors - 1]};
}

// Follows one thruster record through its cards, with the type deciding which cards appear. The
// record must have passed the checks in WRPOS, since the counts read from it drive the loops and
// the offsets.
void write_thruster(int32_t unit, const int32_t* k, const float* rr, const int32_t* name) {
  const auto r = [&](int32_t w) { return rr[w - 1]; };
  const int32_t type = k[0], ndir = thruster_directions(k), nsec = k[kThSectors - 1];
  sub_group(unit, "THRUSTER DATA");
  line(unit, rotatable_thruster(type) ? "'itrtyp    ndir    nsec" : "'itrtyp");
  fio::Rec h;
  h.X(3).I(type, 4);
  if (rotatable_thruster(type)) h.X(3).I(ndir, 4).X(3).I(nsec, 4);
  fio::put(unit, h);
  line(unit, "'xthr      ythr      zthr       dirthr    force    facall    ehla");
  fio::Rec p;
  for (float v : {r(kThPosition), r(kThPosition + 1), r(kThPosition + 2),
                  r(kThDirection) * kDegreesPerRadian, r(kThForce), r(kThWeight)})
    real(p, v);
  p.X(3).I(k[kThHla - 1], 1);
  fio::put(unit, p);
  if (k[kThHla - 1] == 1) export_name(unit, "'chthla", name);
  // From type 3 upward the card also carries the two turning limits, converted to degrees; the
  // lower types get the time constant and dead band alone.
  if (type >= 3) {
    line(unit, "'tmima        dband     angl      angh");
    reals(unit, {r(kThMinMaxTime), r(kThDeadBand), r(kThMinTurn) * kDegreesPerRadian,
                 r(kThMaxTurn) * kDegreesPerRadian});
  } else {
    line(unit, "'tmima        dband");
    reals(unit, {r(kThMinMaxTime), r(kThDeadBand)});
  }
  line(unit, "'fmin        fmax       diam       ktneg      ktpos");
  // The diameter is taken from the record for a rudder thruster; for the others the field is
  // filled with 1.0, so the row keeps its five values.
  reals(unit, {r(kThMinThrust), r(kThMaxThrust), rudder_thruster(type) ? r(kThDiameter) : 1.0f,
               r(kThNegative), r(kThPositive)});
  // The table is three columns of ndir values followed by the sectors. With ndir = 4 the
  // directions are words 27 to 30, the factors 31 to 34, and the sectors start at 39.
  const int32_t eff = kThTable + ndir, sec = kThTable + 3 * ndir;
  if (fixed_thruster(type)) {
    line(unit, "'fact");
    reals(unit, {r(eff)});
  }
  if (rotatable_thruster(type)) {
    for (int32_t d = 0; d < ndir; ++d) {
      line(unit, "'dir    fact   dang");
      reals(unit, {r(kThTable + d) * kDegreesPerRadian, r(eff + d), 0.0f});
    }
    for (int32_t z = 0; z < nsec; ++z) {
      line(unit, "'zon1   zon2");
      // Sector starts are stored together and the ends after them, so the end of sector z lies
      // nsec words beyond its start.
      reals(unit, {r(sec + z) * kDegreesPerRadian, r(sec + nsec + z) * kDegreesPerRadian});
    }
  }
  if (rudder_thruster(type)) {
    line(unit, "'rucoef     rudmax");
    reals(unit, {r(kThRudderCoefficient) / kDegreesPerRadian, r(sec + 1) * kDegreesPerRadian});
  }
  line(unit, "'ifmoth   ftime");
  fio::Rec f;
  f.X(3).I(k[kThFailureMode - 1], 2);
  // A failure time is added for failure mode 1; in other modes the card holds the mode alone.
  if (k[kThFailureMode - 1] == 1) real(f, r(kThFailureTime));
  fio::put(unit, f);
}

// ---- Dynamic positioning --------------------------------------------------------------------

// The DP records as the reader holds them (integer words from 1, real words from 1): the words,
// controller types and record lengths of sysfil/dp_system.h, and here the words that file does
// not name. The Kalman filter's words from 23 and from 88 depend on its estimated lines.
enum DpWriterWord : int32_t { kDpLineFlag = 4, kDpEstimation = 6, kDpEstimatedLines = 23 };
// The PID and the Kalman controller use the same words for different things: word 46 starts the
// gains of one and the drag of the other. Which names apply follows from the controller type, so
// that has to be tested before these words are read.
enum DpWriterRealWord : int32_t {
  kDpGains = 46, kDpIntegralGains = 52, kDpWaveFilter = 55, kDpFilters,
  kDpFilterStrength = 59, kKfDrag = 46, kKfStiffness = 52, kKfMasses = 61, kKfControl = 64,
  kKfGains = 70, kKfFirstLine = 88,
};
// Values of the line flag. Flag 2 brings three diagonal terms, and flags above it up to 4 bring
// the full matrix; with flag 4 the estimated lines follow as well.
enum KalmanLineFlag : int32_t { kDiagonalStiffness = 2, kEstimatedLines = 4 };

// A view on the caller's arrays with word numbers from 1: the brackets read integers and r() reads
// reals. Neither checks the lengths, so dp_refusal must have accepted the records before the
// writers use them.
struct DpRecords {
  const int32_t* k;
  const float* rr;
  int32_t k_words, r_words;
  int32_t operator[](int32_t w) const { return k[w - 1]; }
  float r(int32_t w) const { return rr[w - 1]; }
  std::string reference() const {
    FText<8> t;
    UNPACK_TEXT_WORDS(t.s(), k + (kDpReference - 1), 2);
    return std::string(t.trimmed());
  }
  // Whatever is not blank and not one of the known keywords is taken as the name of another body,
  // and write_dp then adds the card that goes with a relative reference.
  bool body_reference() const {
    const std::string ref = reference();
    return ref != "GLOBAL" && !ref.empty() && ref != "EXTREF" && ref != "HLAREF" &&
           ref != "GUIDANCE";
  }
  int32_t lines() const {
    return (*this)[kDpLineFlag] == kEstimatedLines ? (*this)[kDpEstimatedLines] : 0;
  }
  // The count sits behind the point counts and pointers of the lines. With three lines those take
  // six words from kKalmanIntWords, and the hawser count is the word at kKalmanIntWords + 6.
  int32_t hawsers() const {
    return (*this)[kDpLineFlag] == kEstimatedLines ? (*this)[kKalmanIntWords + 2 * lines()] : 0;
  }
};

// Why the DP records cannot be written back, or empty: what lives outside the records (names,
// libraries, waypoints) is not held by the body, and records too short for what they announce
// are refused before a line is written.
std::string dp_refusal(const DpRecords& d) {
  const auto missing = std::string("dynamic positioning records not found");
  // The length must be tested before the first word is read, since the accessors do not check.
  if (d.k_words < kDpIntWords || d.r_words < 15) return missing;
  const int32_t type = d[kDpType];
  if (type == kExternalDpFunction)
    return "an external DP controller (EXTE DYNA POSI) is not written by this build";
  if (type == kZedpController) return "a ZEDP controller is not written by this build";
  if (type != kPidController && type != kKalmanFilter && type != kVelocityController) return missing;
  if (d[kDpManual] > 0)
    return "manual DP commanded through the federation (IMADP > 0) is not written by this build";
  const std::string ref = d.reference();
  if (ref == "EXTREF" || ref == "HLAREF" || ref == "GUIDANCE")
    return "a DP reference of kind " + ref + " is not written by this build";
  // PID and velocity controllers have records of fixed length, so one comparison settles them;
  // what follows concerns the Kalman filter alone.
  if (type != kKalmanFilter) return d.r_words < kDpPidRealWords ? missing : std::string();
  if (d.k_words < kKalmanIntWords || d.r_words < kKalmanRealWords) return missing;
  if (d[kDpLineFlag] != kEstimatedLines) return {};
  const int32_t nnl = d.lines();
  // The line count comes from the record itself, so it is bounded before it serves as an offset or
  // a loop limit. The length test also covers the word that hawsers() reads.
  if (nnl < 0 || nnl > 36 || d.k_words < kKalmanIntWords + 2 * nnl) return missing;
  for (int32_t i = 0; i < nnl; ++i) {
    // A line holds two points of two coordinates, then n lengths and n tensions, so its last word
    // is at + 3 + 2n. With at = 88 and n = 3 that is word 97. Fewer than two points are refused.
    const int32_t n = d[kKalmanIntWords + i], at = d[kKalmanIntWords + nnl + i];
    if (n < 2 || at < kKfFirstLine || int64_t{at} + 3 + 2 * int64_t{n} > d.r_words) return missing;
  }
  if (d.hawsers() != 0)
    return "measured hawsers of the Kalman filter are not written by this build";
  return {};
}

// The integer counterpart of real(): a blank and five digits, returning the record so that calls
// can be nested in card order.
fio::Rec& integer(fio::Rec& r, int32_t v) { return r.X(1).I(v, 5); }

// The gains and filters of a PID controller or, without the position card, of a velocity
// controller (whose velocity gains the reader holds in the position words).
void write_pid(int32_t unit, const DpRecords& d) {
  const bool pid = d[kDpType] == kPidController;
  framed(unit, kDashFrame, pid ? "PID CONTROLLER DATA" : "VELOCITY CONTROLLER DATA");
  const auto triple = [&](const char* comment, int32_t first) {
    line(unit, comment);
    reals(unit, {d.r(first), d.r(first + 1), d.r(first + 2)});
  };
  if (pid) {
    triple("'rkposx       rkposy        rkposm", kDpGains);
    triple("'rkvelx       rkvely        rkvelm", kDpGains + 3);
  } else {
    triple("'rkvelx       rkvely        rkvelm", kDpGains);
  }
  triple("'rkintx       rkinty        rkintm", kDpIntegralGains);
  // The reader holds the inverse periods.
  const auto period = [&](int32_t w) { return d.r(w) > 0.0f ? 1.0f / d.r(w) : 0.0f; };
  line(unit, "'tcwf         etawf         tfiltx        tfilty        tfiltm");
  // A held inverse of 0.05 is written as a period of 20, and a held 0 stays 0 instead of dividing
  // by zero. The filter strength is not a period and passes through unchanged.
  reals(unit, {period(kDpWaveFilter), d.r(kDpFilterStrength), period(kDpFilters),
               period(kDpFilters + 1), period(kDpFilters + 2)});
}

// The card sequence depends on the line flag, so the flag is written first and the same value then
// decides on the stiffness and line cards. dp_refusal has already checked the counts and pointers
// used here.
void write_kalman(int32_t unit, const DpRecords& d) {
  framed(unit, kDashFrame, "KALMAN FILTER DATA");
  line(unit, "'iline istat");
  fio::Rec h;
  integer(integer(h, d[kDpLineFlag]), d[kDpEstimation]);
  fio::put(unit, h);
  line(unit, "'dragx        dragy         dragm         vtyp          tsta");
  reals(unit, {d.r(kKfDrag), d.r(kKfDrag + 1), d.r(kKfDrag + 2), d.r(kKfDrag + 3),
               d.r(kKfDrag + 4)});
  const int32_t flag = d[kDpLineFlag];
  if (flag == kDiagonalStiffness) {
    line(unit, "'stf11        stf22         stf33");
    // The terms sit on the diagonal of a nine-word matrix, words 52, 56 and 60, hence the steps of
    // four.
    reals(unit, {d.r(kKfStiffness), d.r(kKfStiffness + 4), d.r(kKfStiffness + 8)});
  } else if (flag > kDiagonalStiffness && flag <= kEstimatedLines) {
    line(unit, "'stf: the external stiffness matrix by rows");
    for (int32_t row = 0; row < 3; ++row) {
      const int32_t w = kKfStiffness + 3 * row;
      reals(unit, {d.r(w), d.r(w + 1), d.r(w + 2)});
    }
  }
  if (flag == kEstimatedLines) {
    const int32_t nnl = d.lines();
    line(unit, "'nnl");
    fio::Rec n;
    fio::put(unit, integer(n, nnl));
    for (int32_t i = 0; i < nnl; ++i) {
      // Point counts come first for the whole set of lines, then the pointers. With two lines, the
      // second has its count at offset 1 and its pointer at offset 3 from kKalmanIntWords.
      const int32_t nlt = d[kKalmanIntWords + i], at = d[kKalmanIntWords + nnl + i];
      line(unit, "'x0           y0");
      reals(unit, {d.r(at), d.r(at + 1)});
      line(unit, "'x1           y1");
      reals(unit, {d.r(at + 2), d.r(at + 3)});
      line(unit, "'nlt");
      fio::Rec c;
      fio::put(unit, integer(c, nlt));
      line(unit, "'length       tension");
      for (int32_t j = 0; j < nlt; ++j) reals(unit, {d.r(at + 4 + j), d.r(at + 4 + nlt + j)});
    }
    // The count of measured hawsers is written as 0, which is what the records hold, because
    // dp_refusal turns back a filter with any other count.
    line(unit, "'nh");
    fio::Rec c;
    fio::put(unit, integer(c, 0));
  }
  line(unit, "'amx          amy           amr");
  reals(unit, {d.r(kKfMasses), d.r(kKfMasses + 1), d.r(kKfMasses + 2)});
  // Both matrices are held by columns; the cards give them by rows.
  static const char* const kControlRows[3] = {"'gmatx1       gmatx2", "'gmaty1       gmaty2",
                                              "'gmatd1       gmatd2"};
  for (int32_t row = 0; row < 3; ++row) {
    line(unit, kControlRows[row]);
    // Three rows by two columns: the second row takes words 65 and 68. The gains below have four
    // columns, so their second row is words 71, 74, 77 and 80.
    reals(unit, {d.r(kKfControl + row), d.r(kKfControl + 3 + row)});
  }
  static const char* const kGainRows[3] = {"'rkx1         rkx2          rkx3          rkx4",
                                           "'rky1         rky2          rky3          rky4",
                                           "'rkd1         rkd2          rkd3          rkd4"};
  for (int32_t row = 0; row < 3; ++row) {
    line(unit, kGainRows[row]);
    reals(unit, {d.r(kKfGains + row), d.r(kKfGains + 3 + row), d.r(kKfGains + 6 + row),
                 d.r(kKfGains + 9 + row)});
  }
}

// The DP system in the reader's card order: the controller type, the allocated degrees of
// freedom with the mode, allocation method and manual-DP switch, the reference (and, relative
// to another body, its switches and filter), wind measurement and thrust limit, the initial
// forces, then the controller's sub-group.
void write_dp(int32_t unit, const DpRecords& d, const int32_t* desc) {
  // Expects records that dp_refusal has accepted, because nothing is checked from here on and the
  // group would otherwise break off after lines are already written.
  framed(unit, kEqualsFrame, "DYNAMIC POSITIONING SYSTEM");
  description(unit, "'txdp, 2 lines", desc);
  line(unit, "'idp");
  fio::Rec t;
  fio::put(unit, integer(t, d[kDpType]));
  line(unit, "'ifo1  ifo2  ifo6 idpmod italoc imadp");
  fio::Rec a;
  for (int32_t w : {kDpSurge, kDpSway, kDpYaw, kDpMode, kDpAllocation, kDpManual}) integer(a, d[w]);
  fio::put(unit, a);
  line(unit, "'xref         yref          dref          xloc          yloc          chref");
  fio::Rec ref;
  // Five consecutive reals, of which the heading alone is an angle and needs converting to
  // degrees. The reference name follows on the same row as text.
  for (int32_t w = kDpXref; w <= kDpXref + 4; ++w)
    real(ref, w == kDpDref ? d.r(w) * kDegreesPerRadian : d.r(w));
  ref.X(2).A(d.reference());
  fio::put(unit, ref);
  if (d.body_reference()) {
    line(unit, "'ixyref ihdref poslpt");
    fio::Rec b;
    integer(integer(b, d[kDpXyReference]), d[kDpHeadingReference]);
    fio::put(unit, real(b, d.r(kDpPositionFilter)));
  }
  line(unit, "'iwind  wiplt        imaxth  thrmax");
  fio::Rec w;
  integer(w, d[kDpWind]);
  real(w, d.r(kDpWindFilter));
  integer(w, d[kDpThrustLimit]);
  fio::put(unit, real(w, d.r(kDpMaxThrust)));
  line(unit, "'fstax        fstay         fstam");
  reals(unit, {d.r(kDpInitialForce), d.r(kDpInitialForce + 1), d.r(kDpInitialForce + 2)});
  // The velocity controller shares write_pid with the PID controller, so this branch covers both
  // remaining types.
  if (d[kDpType] == kKalmanFilter)
    write_kalman(unit, d);
  else
    write_pid(unit, d);
}

}  // namespace

// Works in two stages. First the DP, thruster and element records are located through the pointers
// in kbody and checked; then the cards are written, elements before thrusters before DP. A refusal
// therefore leaves the group unwritten, with ierr at -1 and the reason on lpu. kstat36, kstat42
// and kstat37 equal to 1 announce elements, thrusters and DP.
void WRPOS(const int32_t* desc, const int32_t* kbody, int32_t kbody_words, int32_t maxelm,
           int32_t nfixbd, const int32_t* kposel, int32_t kposel_words, const float* rposel,
           int32_t rposel_words, int32_t nelem, int32_t kstat36, const ThrusterTables& thrusters,
           int32_t kstat42, const DpTables& dp, int32_t kstat37, const PositioningNames& names,
           int32_t unit, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // Returns nothing, so that the checks can end WRPOS with "return refuse(...)". It must be called
  // before the first line goes to unit, or a partial group would remain.
  const auto refuse = [&](const std::string& what) {
    fio::put(lpu, "");
    fio::put(lpu, " *** ERROR ***  The positioning group is not written: " + what);
    ierr = -1;
    TRACE_ERROR_RETURN("WRPOS", 100, lpu, ierr);
  };
  // The export name of thruster t (from 1), then of element e: null when the body holds none.
  const int32_t nthr = kstat42 == 1 ? thrusters.nthr : 0;
  const auto name_of = [&](int32_t line_no) -> const int32_t* {
    if (names.words == nullptr || line_no < 1 || line_no > names.lines) return nullptr;
    return names.words + 30 * int64_t{line_no - 1};
  };
  const std::string unnamed = "export names of the federation (EHLA 1) not found";
  // Lifting surfaces are kept only as a count: their records are not held by the body.
  if (kbody_words >= vork::kLiftingSurfacesOfBody && kbody[vork::kLiftingSurfacesOfBody - 1] > 0)
    return refuse("lifting surfaces (LIFT AND DRAG) are not written by this build");
  // The DP records found and known first.
  const DpRecords dpr{dp.kdyn, dp.rdyn, dp.kdyn_words, dp.rdyn_words};
  // The view above is built even without DP, but its words are read under this flag alone, and
  // after the null test.
  if (kstat37 == 1) {
    if (dp.kdyn == nullptr || dp.rdyn == nullptr)
      return refuse("dynamic positioning records not found");
    if (const std::string why = dp_refusal(dpr); !why.empty()) return refuse(why);
  }
  // The thrusters found and known too.
  struct Thruster {
    const int32_t* k;
    const float* r;
    const int32_t* name;
  };
  std::vector<Thruster> thr;
  if (kstat42 == 1) {
    const ThrusterTables& t = thrusters;
    for (int32_t e = 1; e <= t.nthr; ++e) {
      // kbody holds the integer-record pointers first and the real-record pointers maxthr words
      // further on. With base 200, maxthr 10 and e = 2 they are words 202 and 212.
      const int32_t wi = t.base + e, wr = t.base + t.maxthr + e;
      if (wi < 1 || wr < 1 || wi > kbody_words || wr > kbody_words)
        return refuse("thruster records not found");
      const int32_t si = kbody[wi - 1], sr = kbody[wr - 1];
      // Nine integer words are read from a thruster record, so si + 8 has to lie within the array
      // before k is formed and its type and counts are looked at.
      if (si < 1 || sr < 1 || si + 8 > t.kthr_words || sr > t.rthr_words)
        return refuse("thruster records not found");
      const int32_t* k = t.kthr + (si - 1);
      if (k[0] < 1 || k[0] > kLastRudderThruster || k[kThDirections - 1] < 0 ||
          k[kThSectors - 1] < 0 || sr - 1 + thruster_reals(k) > t.rthr_words)
        return refuse("thruster records not found");
      const int32_t* name = name_of(e);
      if (k[kThHla - 1] == 1 && name == nullptr) return refuse(unnamed);
      thr.push_back({k, t.rthr + (sr - 1), name});
    }
  }
  // Shared by the two ways out, with and without elements, so that thrusters and DP follow the
  // description or the elements in the same order. It relies on thr being filled already.
  const auto thrusters_and_dp = [&] {
    for (const Thruster& t : thr) write_thruster(unit, t.k, t.r, t.name);
    if (kstat37 == 1) write_dp(unit, dpr, dp.desc);
  };
  // The reader takes the group's first two lines as its description whatever follows, so they
  // are written for thrusters or DP without elements too (else the first thruster's lines would
  // be read as the description and the thruster lost).
  if (kstat36 != 1) {
    description(unit, "'txpos, 2 lines", desc);
    return thrusters_and_dp();
  }
  // Every element found and known before a line is written: a group is written whole or not.
  std::vector<Element> elements;
  // Runs parallel to elements, one entry for each, with null for catenary lines and for elements
  // without a stored name.
  std::vector<const int32_t*> element_names;
  for (int32_t e = 1; e <= nelem; ++e) {
    const int32_t wi = nfixbd + e, wr = nfixbd + maxelm + e;
    if (wi > kbody_words || wr > kbody_words) return refuse("element records not found");
    const int32_t si = kbody[wi - 1], sr = kbody[wr - 1];
    // At least 30 integer words from si must exist. This comes before the type and point count are
    // read, since those decide which length check applies next.
    if (si < 1 || sr < 1 || si + 29 > kposel_words || sr > rposel_words)
      return refuse("element records not found");
    const Element el{kposel + (si - 1), rposel + (sr - 1)};
    const int32_t type = el.k[0];
    // Three columns of values at the record's point count, in 64 bits so that a very large count
    // cannot wrap round and pass the length checks below.
    const int64_t table_reals = 3 * int64_t{el.k[3]};
    if (type == kForceElongation && el.k[5] == 4)
      return refuse("docking cone elements (DOCK CONE POSI) are not written by this build");
    if (type != kForceElongation && type != kFender && type != kBumper && !catenary(el))
      return refuse(std::string("elements of type ") + std::to_string(type) + " (" +
                    element_type_name(type) + ") are not written by this build");
    if (type == kForceElongation && (el.k[3] < 2 || sr - 1 + 16 + table_reals > rposel_words))
      return refuse("element records not found");
    if (type == kFender && (el.k[3] < 2 || sr - 1 + kFenderFixedReals + table_reals > rposel_words))
      return refuse("element records not found");
    if (type == kBumper && (el.k[3] < 2 || sr - 1 + kBumperFixedReals + table_reals > rposel_words))
      return refuse("element records not found");
    // EHLA: word 9 of a force-elongation element or a fender, word 6 of a bumper.
    const int32_t hla_word = type == kBumper ? int32_t{kBuHla} : int32_t{kFdHla};
    const int32_t* name = catenary(el) ? nullptr : name_of(nthr + e);
    if (!catenary(el) && el.k[hla_word - 1] == 1 && name == nullptr) return refuse(unnamed);
    if (catenary(el)) {
      const CatenaryLineLayout s = el.line().layout();
      // Buoy tables add two reals for each of their points. If the word holding a point count lies
      // outside the integer array, it is not read; the full array length is added instead, which
      // pushes the sum past the limit and leads to the refusal below.
      int64_t reals_needed = s.real_words_without_buoys();
      if (type == kCatenaryLine)
        for (int32_t b = 1; b <= s.nb; ++b)
          reals_needed += si - 1 + s.buoy_points(b) <= kposel_words
                              ? 2 * int64_t{el.k[s.buoy_points(b) - 1]}
                              : int64_t{rposel_words};
      if (s.a < 1 || s.b < 1 || s.nseg < 0 || si - 1 + s.int_words() > kposel_words ||
          sr - 1 + reals_needed > rposel_words)
        return refuse("catenary line records not found");
    }
    elements.push_back(el);
    element_names.push_back(name);
  }
  // From this line on nothing is refused. The kinds are written in separate passes, so elements of
  // one kind stand together and keep their order within it.
  description(unit, "'txpos, 2 lines", desc);
  // The simple elements by kind: force-elongation elements, fenders, bumpers.
  for (std::size_t e = 0; e < elements.size(); ++e)
    if (elements[e].k[0] == kForceElongation)
      write_force_elongation(unit, elements[e].k, elements[e].r, element_names[e]);
  for (std::size_t e = 0; e < elements.size(); ++e)
    if (elements[e].k[0] == kFender)
      write_fender(unit, elements[e].k, elements[e].r, element_names[e]);
  for (std::size_t e = 0; e < elements.size(); ++e)
    if (elements[e].k[0] == kBumper)
      write_bumper(unit, elements[e].k, elements[e].r, element_names[e]);
  // The catenary system: its lines, their distinct characteristics, the buoys.
  std::vector<const int32_t*> ks;
  std::vector<const float*> rs;
  // The other kinds are included too, so that positions in lichar and first match those in
  // elements. The numbering skips them and leaves their entries at 0.
  for (const Element& e : elements) ks.push_back(e.k), rs.push_back(e.r);
  const int32_t n = static_cast<int32_t>(elements.size());
  std::vector<int32_t> lichar(static_cast<std::size_t>(n)), first(static_cast<std::size_t>(n));
  NUMBER_LINE_CHARACTERISTICS(ks.data(), rs.data(), n, lichar.data(), first.data());
  // Counts catenary lines alone, so line numbers run from 1 without gaps even when other elements
  // lie between them. While it is 0 the system heading is still due, and without such lines no
  // heading appears.
  int32_t iline = 0;
  for (int32_t e = 0; e < n; ++e) {
    if (!catenary(elements[e])) continue;
    if (iline == 0) framed(unit, kEqualsFrame, "CATENARY SYSTEM DATA");
    write_line_data(unit, elements[e], ++iline, lichar[e]);
  }
  // The buoys of the system are held by every line that can carry them: those of the last
  // characteristic written that can (a directly given table carries none).
  int32_t last = -1;
  // A characteristic is written for the line that introduced it and skipped for the lines sharing
  // it. With lichar 1, 2, 1 the first two lines are written and the third adds nothing.
  for (int32_t e = 0; e < n; ++e)
    if (catenary(elements[e]) && first[e]) {
      write_line_characteristic(unit, elements[e], lichar[e]);
      if (elements[e].k[0] == kCatenaryLine) last = e;
    }
  if (last >= 0) write_buoys(unit, elements[last]);
  thrusters_and_dp();
}

}  // namespace vork::pelgir
