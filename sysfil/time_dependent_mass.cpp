// A time-dependent mass of a body: a point mass filled or emptied at a prescribed rate, or a
// tank of liquid built from box and cone portions. The reader stores the mass's record and real
// block (TimeMassRecord, TimeMassReal); the force model and the tank geometry work on them.
//
// Units: positions and portion sizes [L], a point mass's values in [M] and [M/T], a tank's
// volumes in [L**3] and [L**3/T] with its limits stored as liquid masses [M], the density of
// the liquid [M/L**3]. The tank's own axes are unit vectors in body axes.
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/group_readers.h"
#include "sysfil/special_body_readers.h"
#include "core/geometry.h"

namespace vork {

namespace {

// Name-space number under which hla_text() registers the HLA name of a time-dependent mass.
constexpr int32_t kHlaNames = 19;
// Both scans read the HLA text line into a buffer of this many characters.
constexpr int32_t kHlaColumns = 120;
// A filling table longer than this is refused: its words would not fit any work space.
constexpr int32_t kMaxFillingRows = 10'000'000;

// The system-wide numbering of the tanks, from 1 in the order of the second scan. Every call of
// the first scan starts it again, so that a second scan always begins at 1.
struct TankNumbering {
  // Number given to the latest tank; tank_card() raises it before use, so the first tank gets 1.
  int32_t last = 0;
};

// Indents by five blanks, which matches the X(5) that the hand-built records below start with.
void text(int32_t lpu, std::string_view t) { fio::write_record(lpu, "     " + std::string(t)); }

// One reading of one sub-group. The reference members are the caller's own counters, so a change
// to the status or the word count takes effect at once, also when the reading stops halfway.
struct TimeMass {
  int32_t* record;
  // Addressed through real() with word numbers from 1; the first scan does not touch it.
  float* block;
  // Words available in the block, which fits() compares with the size the cards ask for.
  int64_t room;
  int32_t& words;
  int32_t& tanks;
  // Largest NPORT met so far over the tanks; it is raised and not lowered here.
  int32_t& max_portions;
  int32_t pass;
  int32_t print_level;
  int32_t lpu;
  // Runs downwards: an input error takes one off, and -999 marks the end of the file or a name
  // that could not be registered.
  int32_t& status;

  // Trace label of the latest step. The checks in limits() report with whatever stands here: 200
  // without an HLA line, 310 after one.
  int32_t label = 100;
  bool tank = false;
  int32_t nttdm = 0;
  int32_t ihla = 0;
  // Stays 0 for a point mass, which has no portions.
  int32_t nport = 0;

  bool echo() const { return print_level >= 2; }
  // An error that ends the sub-group: the trace, and the cards up to the next identifier.
  void end_at(int32_t at) {
    // The callers have lowered the status before they come here, so the trace already sees the new
    // count.
    label = at;
    TRACE_ERROR_RETURN("RETDM", label, lpu, status);
    FREAD_SKIP_CARDS(0);
  }
  // Costs one error however many lines are written. It does not pass over cards, so the callers
  // follow it with end_at() and return.
  void error_lines(std::initializer_list<std::string_view> lines) {
    fio::write_record(lpu, "");
    for (std::string_view l : lines) text(lpu, l);
    --status;
  }
  // Tests the reads made since the card was taken. On failure the cards up to the next identifier
  // are already gone, so the caller must return without reading more.
  bool decoded(int32_t at) {
    if (FREAD_STATUS() == 0) return true;
    --status;
    end_at(at);
    return false;
  }
  // Word numbers start at 1, so word 1 is block[0].
  float& real(int32_t w) const { return block[w - 1]; }
  // Whether the block with `portions` fits its room; a block larger than the first scan
  // counted cannot follow from the same cards, and is refused rather than stored past it.
  bool fits(int32_t portions) {
    // A tank is tested twice: with 0 portions before its fixed words are stored, and with NPORT
    // before the axes and portions are.
    if (block_words(tank, nttdm, portions) <= room) return true;
    error_lines({"*** ERROR, Input to TIME DEPEndent MASS has changed"});
    end_at(200);
    return false;
  }
  // Two words per filling row, a time and a rate. The sum is made in 64 bits; at the limit of
  // 10,000,000 rows the table alone takes 20,000,000 words, which still fits the 32-bit count the
  // callers cast to.
  static int64_t block_words(bool is_tank, int32_t rows, int32_t portions) {
    return is_tank ? kTankFixedWords + 2 * int64_t{rows} + kTankPortionWords * int64_t{portions}
                   : kPointMassFixedWords + 2 * int64_t{rows};
  }

  // Card 1: the kind, NTTDM and the HLA flag; false when the sub-group ended.
  bool first_card(char (&kind)[4]) {
    FREAD_NEXT_CARD();
    DECC1(FStr(kind, 4), 4);
    // Zero is refused below for NTTDM and means no HLA line for IHLA, so nothing is carried over
    // from an earlier value.
    nttdm = 0;
    ihla = 0;
    FREAD_INT2(nttdm, ihla);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // Lower-case input such as "tank" is accepted this way.
    for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string_view k(kind, 4);
    // One test covers the kind and both integers. This exit passes over the cards itself and
    // writes no trace.
    if (FREAD_STATUS() != 0) {
      fio::write_record(lpu, "");
      text(lpu, "*** ERROR, Input to TIME DEPEndent MASS has changed");
      text(lpu, "Mass POINT or TANK with geometry can be specified");
      --status;
      FREAD_SKIP_CARDS(0);
      return false;
    }
    // Checked before a size is computed from NTTDM, so block_words() gets a row count within 1 to
    // 10,000,000.
    if (nttdm < 1 || nttdm > kMaxFillingRows) {
      error_lines({"*** ERROR, Input to TIME DEPEndent MASS", "NTTDM must be positive"});
      end_at(150);
      return false;
    }
    // With the HLA flag the table has a single row, and filling_table() then requires its time to
    // be zero.
    if (ihla == 1 && nttdm != 1) {
      error_lines({"*** ERROR, Input to TIME DEPEndent MASS", "NTTDM must be 1 for IHLA=1"});
      end_at(100);
      return false;
    }
    // Remains in force for limits() when no HLA line follows.
    label = 200;
    // The comparison is on exactly the four characters read.
    if (k != "POIN" && k != "TANK") {
      error_lines({"*** ERROR ***", "Illegal input. CTDMTY = " + std::string(k)});
      end_at(210);
      return false;
    }
    tank = k == "TANK";
    return true;
  }

  // The first scan: the word count only.
  void count() {
    // Both scans go through first_card(), so they accept the same kinds and row counts. An early
    // return leaves the word count at the 0 set by RETDM.
    char kind[4];
    if (!first_card(kind)) return;
    char line[kHlaColumns];
    int32_t s = 0;
    // The line must be taken here although its text is not used, or the card steps below would be
    // one card out.
    if (ihla == 1 && !hla_line(line, s)) return;
    if (tank) {
      // NPORT is checked here too: the first scan's word count must be the second's.
      FREAD_NEXT_CARD();
      // The first step lands on the card with position and limits, which is not decoded in this
      // scan; this one lands on the tank card, whose first value is NPORT.
      FREAD_NEXT_CARD();
      FREAD_INT1(nport);
      if (!decoded(200)) return;
      if (nport < 1 || nport > kTankPortionLimit) {
        fio::write_record(lpu, "");
        text(lpu, "*** ERROR ***");
        sysfil::write_value_line(lpu, "Illegal value of NPORT", static_cast<float>(nport));
        --status;
        end_at(410);
        return;
      }
    }
    // NPORT is still 0 for a point mass, whose size does not depend on it.
    words = static_cast<int32_t>(block_words(tank, nttdm, nport));
    // The limits, portions and filling rows are left unchecked here; the second scan decodes them.
    FREAD_SKIP_CARDS(0);
  }

  // The order of the calls follows the order of the cards: kind, HLA line, limits, tank card,
  // portions, filling table. Each step that returns false has already reported and dealt with the
  // cards, so the reading just stops.
  void read() {
    fio::write_record(lpu, "");
    fio::write_record(lpu, "");
    text(lpu, "=========================");
    text(lpu, "== TIME DEPENDENT MASS ==");
    text(lpu, "=========================");
    char kind[4];
    if (!first_card(kind)) return;
    // Size without portions; tank_card() replaces it once NPORT has been accepted, so a tank
    // refused earlier keeps this smaller count.
    words = static_cast<int32_t>(block_words(tank, nttdm, 0));
    if (!fits(0)) return;
    const TimeMassRecord<int32_t> r(record, 1);
    // The record is filled before the later cards are checked, so after an error it holds only
    // part of the mass and the lowered status is what tells.
    r[kTdmKind] = tank ? kTankMass : kPointMass;
    r[kTdmRows] = nttdm;
    r[kTdmHla] = ihla;
    if (echo()) {
      WRITE_BLANK_LINES(1, lpu);
      text(lpu, std::string("TDM TYPE    : ") + (tank ? "TANK with geometry" : "POINt mass"));
      ECHO_INT_PARAM("Number of time values", "NTTDM", nttdm, 0, "", lpu);
      if (ihla == 1) ECHO_INT_PARAM("HLA EXPORT FLAG FOR TIME DEP. MASS", "IHLA", ihla, 0, "", lpu);
    }
    if (ihla == 1 && !hla_text(r)) return;
    if (!limits()) return;
    if (tank && !tank_card(r)) return;
    real(kTdmLastUpdate) = 0.0f;
    // Must come after tank_card(), which replaces the density of 1 set by limits(). A tank
    // starting with 50 L**3 at density 1.025 gets 51.25 M, a point mass of 50 keeps 50. The start
    // value itself stays a volume for a tank.
    real(kTdmInitialMass) = real(kTdmInitial) * real(kTdmDensity);
    if (tank && !portions()) return;
    filling_table();
  }

  // The HLA text line; false at the end of the file.
  bool hla_line(char (&line)[kHlaColumns], int32_t& s) {
    label = 310;
    READTX(FStr(line, kHlaColumns), kHlaColumns, lpu, s);
    // Other codes go back in s: the second scan looks at them, the first does not.
    if (s != -999) return true;
    // No cards are passed over, since the file has ended.
    status = -999;
    TRACE_ERROR_RETURN("RETDM", label, lpu, status);
    return false;
  }

  bool hla_text(const TimeMassRecord<int32_t>& r) {
    char line[kHlaColumns];
    int32_t s = 0;
    if (!hla_line(line, s)) return false;
    // This costs one error, but the reading goes on with the limits so that later cards are
    // checked too. No name index is stored in the record.
    if (s == -1) {
      --status;
      return true;
    }
    const FCStr name(line, kHlaColumns);
    if (echo()) {
      text(lpu, "HLA TIME DEP. MASS - CTDMHLA:");
      WRITE_TEXT_LINE(name, lpu);
    }
    int32_t index = 0;
    NS_ADD_ID(name, index, kHlaNames, s);
    // A name that cannot be registered ends the reading as the end of the file does, with -999
    // instead of one more error.
    if (s != 0) {
      status = -999;
      TRACE_ERROR_RETURN("RETDM", 320, lpu, status);
      return false;
    }
    // The record keeps the index and not the text.
    r[kTdmHlaName] = index;
    return true;
  }

  // Card 3: the position, the start value and the limits, with the rate limits for HLA.
  bool limits() {
    // The rate limits stay zero without the HLA flag and are stored as such.
    float x = 0, y = 0, z = 0, start = 0, maximum = 0, minimum = 0.0f;
    float rate_max = 0.0f, rate_min = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_REAL3(x, y, z);
    FREAD_REAL3(start, maximum, minimum);
    if (!decoded(400)) return false;
    // The two rates stand on the same card, after the six reals.
    if (ihla == 1) {
      FREAD_REAL2(rate_max, rate_min);
      if (!decoded(420)) return false;
    }
    // A negative minimum volume of a tank counts as an error too, as the other limits do.
    if (tank && minimum < 0.0f) {
      fio::write_record(lpu, "");
      text(lpu, "*** ERROR ***");
      sysfil::write_value_line(lpu, "Minimum volume must be >= 0.", minimum);
      --status;
      end_at(label);
      return false;
    }
    // One forbidden relation, with the two values to print when it holds.
    struct Limit {
      bool bad;
      std::string_view first, second;
      float a, b;
    };
    // The three rows together demand minimum <= start <= maximum, with equality allowed. The first
    // broken one is reported and ends the sub-group: minimum 10, start 5, maximum 100 passes the
    // first row and fails the second, printing 10 and 5.
    for (const Limit& l : {Limit{maximum < minimum, "Minimum mass/vol.", "Maximum mass/vol.",
                                 minimum, maximum},
                           Limit{start < minimum, "Minimum mass/vol.", "Mass/Vol. at t=0",
                                 minimum, start},
                           Limit{maximum < start, "Maximum mass/vol.", "Mass/Vol. at t=0",
                                 maximum, start}}) {
      if (!l.bad) continue;
      fio::write_record(lpu, "");
      text(lpu, "*** ERROR ***");
      sysfil::write_value_line(lpu, l.first, l.a);
      sysfil::write_value_line(lpu, l.second, l.b);
      --status;
      end_at(label);
      return false;
    }
    if (echo()) {
      WRITE_BLANK_LINES(1, lpu);
      text(lpu, "Position of TDM");
      ECHO_REAL_PARAM("Local X-coord.", "XTDM", x, 0, "(L)", lpu);
      ECHO_REAL_PARAM("Local Y-coord.", "YTDM", y, 0, "(L)", lpu);
      ECHO_REAL_PARAM("Local Z-coord.", "ZTDM", z, 0, "(L)", lpu);
      if (!tank) {
        ECHO_REAL_PARAM("Mass at t=0.", "RMAS0", start, 0, "(M)", lpu);
        ECHO_REAL_PARAM("Maximum allowable mass", "RMAMAX", maximum, 0, "(M)", lpu);
        ECHO_REAL_PARAM("Minumum allowable mass", "RMAMIN", minimum, 0, "(M)", lpu);
        if (ihla == 1) {
          ECHO_REAL_PARAM("Maximum allowable mass rate", "RRAMAX", rate_max, 0, "(M/T)", lpu);
          ECHO_REAL_PARAM("Minumum allowable mass rate", "RRAMIN", rate_min, 0, "(M/T)", lpu);
        }
      } else {
        ECHO_REAL_PARAM("Volume at t=0.", "VOL0", start, 0, "(L**3)", lpu);
        ECHO_REAL_PARAM("Maximum allowable volume", "VOLMAX", maximum, 0, "(L**3)", lpu);
        ECHO_REAL_PARAM("Minimum allowable volume", "VOLMIN", minimum, 0, "(L**3)", lpu);
        if (ihla == 1) {
          ECHO_REAL_PARAM("Maximum allowable volume rate", "VRAMAX", rate_max, 0, "((L**3)/T)",
                          lpu);
          ECHO_REAL_PARAM("Minimum allowable volume rate", "VRAMIN", rate_min, 0, "((L**3)/T)",
                          lpu);
        }
      }
    }
    // Nothing is stored until all checks have passed. For a tank the limits are still volumes
    // here.
    real(kTdmPosition) = x;
    real(kTdmPosition + 1) = y;
    real(kTdmPosition + 2) = z;
    real(kTdmInitial) = start;
    real(kTdmMinimum) = minimum;
    real(kTdmMaximum) = maximum;
    real(kTdmRateMinimum) = rate_min;
    real(kTdmRateMaximum) = rate_max;
    // Makes volume and mass the same number for a point mass; a tank gets its own density later.
    real(kTdmDensity) = 1.0f;
    return true;
  }

  // Scales v to length 1, for example (3, 0, 4) to (0.6, 0, 0.8). A vector shorter than 1.0e-5 is
  // refused and left unchanged, so that it can be printed as given.
  static bool unit(float (&v)[3]) {
    const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (s < 1.0e-10f) return false;
    const float l = std::sqrt(s);
    for (float& c : v) c /= l;
    return true;
  }
  void illegal_vector(const float (&v)[3]) {
    fio::write_record(lpu, "");
    text(lpu, "*** ERROR ***");
    fio::Rec rec;
    rec.X(5).A("Illegal vector : ").E(v[0], 15, 6).E(v[1], 15, 6).E(v[2], 15, 6);
    fio::write_record(lpu, rec.str());
    --status;
  }

  // Card 4 of a tank: NPORT, the density and the two directions of the tank axes.
  bool tank_card(const TimeMassRecord<int32_t>& r) {
    label = 410;
    float density = 0;
    float uvz[3] = {}, uvx[3] = {};
    FREAD_NEXT_CARD();
    FREAD_INT1(nport);
    // Each group of values has its own label, so the trace tells how far the card was readable.
    if (!decoded(420)) return false;
    FREAD_REAL4(density, uvz[0], uvz[1], uvz[2]);
    if (!decoded(430)) return false;
    FREAD_REAL3(uvx[0], uvx[1], uvx[2]);
    if (!decoded(440)) return false;
    // The negated comparison also refuses a density that is not a number.
    if (nport < 1 || nport > kTankPortionLimit || !(density > 0.0f)) {
      fio::write_record(lpu, "");
      text(lpu, "*** ERROR ***");
      if (nport < 1 || nport > kTankPortionLimit)
        sysfil::write_value_line(lpu, "Illegal value of NPORT", static_cast<float>(nport));
      else
        sysfil::write_value_line(lpu, "Illegal value of DENSL", density);
      --status;
      end_at(410);
      return false;
    }
    // Scaled first, so that the echo and the message about the Z-component show the unit vector.
    if (!unit(uvz)) {
      illegal_vector(uvz);
      end_at(410);
      return false;
    }
    // A horizontal tank Z-axis, with component 0, is accepted.
    if (uvz[2] < 0.0f) {
      fio::write_record(lpu, "");
      text(lpu, "*** ERROR ***");
      text(lpu, "Unit vector in tank Z-dir. must have pos. Z-comp.");
      fio::Rec rec;
      rec.X(5).A("Specified: UVZ(3) = ").F(uvz[2], 6, 2);
      fio::write_record(lpu, rec.str());
      --status;
      end_at(445);
      return false;
    }
    // Cross product of Z and the given X-direction. It vanishes when the two are parallel or the
    // X-direction is zero, which unit() then refuses.
    float y[3] = {uvz[1] * uvx[2] - uvz[2] * uvx[1], uvz[2] * uvx[0] - uvz[0] * uvx[2],
                  uvz[0] * uvx[1] - uvz[1] * uvx[0]};
    if (!unit(y)) {
      illegal_vector(uvx);
      end_at(450);
      return false;
    }
    // Y cross Z gives an X-axis exactly square to Z, already of length 1, so the given X-direction
    // need not be perpendicular. With Z = (0, 0, 1) and X given as (1, 0, 1), Y becomes (0, 1, 0)
    // and X becomes (1, 0, 0).
    const float x[3] = {y[1] * uvz[2] - y[2] * uvz[1], y[2] * uvz[0] - y[0] * uvz[2],
                        y[0] * uvz[1] - y[1] * uvz[0]};
    // Tested before the axes and portions are stored, as their place depends on the full layout.
    if (!fits(nport)) return false;
    words = static_cast<int32_t>(block_words(true, nttdm, nport));
    if (echo()) {
      ECHO_INT_PARAM("Number of PORTIONS", "NPORT", nport, 0, "", lpu);
      ECHO_REAL_PARAM("Density of liquid", "DENSL", density, 0, "(M/L**3)", lpu);
      std::string_view names[2][3] = {{"UVZ(1)", "UVZ(2)", "UVZ(3)"}, {"UVX(1)", "UVX(2)", "UVX(3)"}};
      std::string_view components[3] = {"X-component in body system", "Y-component in body system",
                                   "Z-component in body system"};
      for (int v = 0; v < 2; ++v) {
        WRITE_BLANK_LINES(1, lpu);
        text(lpu, v == 0 ? "UNIT VECTOR defining TDM Z-direction"
                         : "UNIT VECTOR defining TDM X-direction");
        // The X-direction is echoed as recomputed above, so it can differ from the card.
        for (int c = 0; c < 3; ++c)
          ECHO_REAL_PARAM(components[c], names[v][c], v == 0 ? uvz[c] : x[c], 0, "( )", lpu);
      }
    }
    // Nonzero when the tank Z-axis is vertical and its X-axis lies along a body axis: -1 for +X,
    // -2 for +Y, -3 for -X, -4 for -Y. An X-axis of (0, 1, 0) gives -2; a tank turned by 30
    // degrees keeps 0.
    float code = 0.0f;
    if (std::fabs(uvz[0]) <= 1.0e-6f && std::fabs(uvz[1]) <= 1.0e-6f) {
      if (std::fabs(x[1]) < 1.0e-8f)
        code = x[0] > 0.0f ? -1.0f : -3.0f;
      else if (std::fabs(x[0]) < 1.0e-8f)
        code = x[1] > 0.0f ? -2.0f : -4.0f;
    }
    // Turns the volume limits into liquid masses; this must happen once, after limits() has
    // compared them as volumes.
    real(kTdmMinimum) *= density;
    real(kTdmMaximum) *= density;
    real(kTdmDensity) = density;
    for (int c = 0; c < 3; ++c) {
      real(tank_axis_word(nttdm, 1) + c) = x[c];
      real(tank_axis_word(nttdm, 2) + c) = y[c];
      real(tank_axis_word(nttdm, 3) + c) = uvz[c];
    }
    real(tank_alignment_word(nttdm)) = code;
    r[kTdmTankFlag] = 1;
    r[kTdmPortions] = nport;
    r[kTdmPortionWords] = kTankPortionWords;
    r[kTdmInitialised] = 0;
    // The number is drawn after the checks of this card, so a tank refused on it uses none up.
    r[kTdmTankNumber] = ++rt().state<TankNumbering>().last;
    if (nport > max_portions) max_portions = nport;
    return true;
  }

  // The portion cards.
  bool portions() {
    WRITE_BLANK_LINES(1, lpu);
    text(lpu, "PORTION DATA");
    for (int32_t k = 1; k <= nport; ++k) {
      int32_t iadd = 0, axis = 3;
      char type[4] = {' ', ' ', ' ', ' '};
      // The three sizes mean length and two diameters for a cone, and the X, Y and Z lengths for a
      // box.
      float p[3] = {}, d[3] = {};
      FREAD_NEXT_CARD();
      FREAD_INT1(iadd);
      if (!decoded(490)) return false;
      DECC1(FStr(type, 4), 4);
      FREAD_REAL3(p[0], p[1], p[2]);
      if (!decoded(500)) return false;
      FREAD_REAL3(d[0], d[1], d[2]);
      if (!decoded(540)) return false;
      for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const std::string_view t(type, 4);
      const bool cone = t == "CONE";
      // The first size must be positive for both types, so it is tested before the type is.
      if (!(d[0] > 0.0f)) {
        wrong_dimension(d[0]);
        end_at(550);
        return false;
      }
      if (cone) {
        FREAD_INT1(axis);
        if (!decoded(510)) return false;
        // A diameter of zero is allowed and gives a cone that ends in a point.
        if (d[1] < 0.0f || d[2] < 0.0f) {
          wrong_dimension(d[1] < 0.0f ? d[1] : d[2]);
          end_at(410);
          return false;
        }
        // Besides being a rule of the input, this keeps the lookup of the axis text in
        // echo_portion() within its three entries.
        if (axis < 1 || axis > 3) {
          --status;
          end_at(520);
          return false;
        }
      } else if (t == "BOX ") {
        if (!(d[1] > 0.0f) || !(d[2] > 0.0f)) {
          wrong_dimension(!(d[1] > 0.0f) ? d[1] : d[2]);
          end_at(410);
          return false;
        }
        // A box has no axis, which the stored 0 shows.
        axis = 0;
      } else {
        error_lines({"*** ERROR ***", "Illegal input. CPOTYP = " + std::string(t)});
        end_at(410);
        return false;
      }
      echo_portion(t, p, iadd, cone, axis, d);
      // Points to the first word of portion k. The kPortion offsets count from 1, hence the -1 in
      // each index.
      float* w = &real(tank_portion_word(nttdm, k));
      w[kPortionType - 1] = cone ? kConePortion : kBoxPortion;
      // The block holds reals, so the integer parameters are stored converted.
      w[kPortionAdd - 1] = static_cast<float>(iadd);
      for (int c = 0; c < 3; ++c) {
        w[kPortionPosition - 1 + c] = p[c];
        w[kPortionSizes - 1 + c] = d[c];
      }
      w[kPortionAxis - 1] = static_cast<float>(axis);
    }
    return true;
  }
  // Reports and counts the error; the caller still has to end the sub-group.
  void wrong_dimension(float v) {
    fio::write_record(lpu, "");
    text(lpu, "*** ERROR ***");
    sysfil::write_value_line(lpu, "Wrong dimension", v);
    --status;
  }
  void echo_portion(std::string_view type, const float (&p)[3], int32_t iadd, bool cone,
                    int32_t axis, const float (&d)[3]) const {
    if (!echo()) return;
    WRITE_BLANK_LINES(1, lpu);
    text(lpu, "PORTION TYPE: " + std::string(type));
    text(lpu, "Position of PORTION in TDM system");
    ECHO_REAL_PARAM("X-coord. in TDM system", "XRPO", p[0], 0, "(L)", lpu);
    ECHO_REAL_PARAM("Y-coord. in TDM system", "YRPO", p[1], 0, "(L)", lpu);
    ECHO_REAL_PARAM("Z-coord. in TDM system", "ZRPO", p[2], 0, "(L)", lpu);
    ECHO_INT_PARAM("ADD/SUBTRACT parameter", "IADD", iadd, 0, "", lpu);
    if (cone) {
      static constexpr std::string_view kAxis[3] = {"Axis of CONE parallel to TDM X-axis",
                                               "Axis of CONE parallel to TDM Y-axis",
                                               "Axis of CONE parallel to TDM Z-axis"};
      text(lpu, kAxis[axis - 1]);
      ECHO_REAL_PARAM("Length of CONE", "RLBP", d[0], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Diameter in plane 1", "DIA1", d[1], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Diameter in plane 2", "DIA2", d[2], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Calculated VOLUME of CONE", "", cone_volume(d), 0, "(L**3)", lpu);
    } else {
      ECHO_REAL_PARAM("Length of BOX in X-dir.", "BLX", d[0], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Length of BOX in Y-dir.", "BLY", d[1], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Length of BOX in Z-dir.", "BLZ", d[2], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Calculated VOLUME of BOX", "", d[0] * d[1] * d[2], 0, "(L**3)", lpu);
    }
  }
  // A cone frustum of length l between the diameters d1 and d2.
  static float cone_volume(const float (&d)[3]) {
    // With equal diameters this is a cylinder: length 3 and diameters 2 and 2 give pi * 3 * 12 /
    // 12 = 3 pi.
    return kPi * d[0] * (d[1] * d[1] + d[1] * d[2] + d[2] * d[2]) / 12.0f;
  }

  // The filling table: NTTDM rows of time [T] and rate, times strictly increasing from 0.
  void filling_table() {
    if (echo()) {
      WRITE_BLANK_LINES(1, lpu);
      fio::write_record(lpu, " Time        Filling");
      fio::write_record(lpu, tank ? "  (s)       rate (m3/s)" : "  (s)      rate (tonne/s)");
      WRITE_BLANK_LINES(1, lpu);
    }
    // A wrong time does not stop the table: the remaining rows are still read, each wrong one
    // costs an error, and the label of the last one goes to the trace.
    int32_t table_error = 0;
    // Below zero, so that a first row at time 0 passes the test for increasing times.
    float before = -1.0f;
    for (int32_t i = 0; i < nttdm; ++i) {
      float time = 0, rate = 0;
      FREAD_NEXT_CARD();
      FREAD_REAL2(time, rate);
      if (!decoded(460)) return;
      const char* message = nullptr;
      // A time within 1.0e-8 of zero is stored as exactly 0.
      if (i == 0 && std::fabs(time) <= 1.0e-8f) {
        time = 0.0f;
      } else if (i == 0) {
        message = "*** ERROR, First time value must be ZERO";
        table_error = 470;
      }
      // Equal times are refused too: 0, 10, 10 gives an error on the third row.
      if (message == nullptr && time <= before) {
        message = "*** ERROR, Time values must be INCREASING";
        table_error = 480;
      }
      // A wrong row is printed at any print level, so that its message has the values above it.
      if (echo() || message != nullptr) {
        fio::Rec rec;
        rec.X(3).F(time, 10, 3).X(1).E(rate, 15, 6);
        fio::write_record(lpu, rec.str());
      }
      if (message != nullptr) {
        fio::write_record(lpu, "");
        text(lpu, message);
        --status;
      }
      // The times stand together and the rates together, not in pairs.
      real(kTdmTimes + i) = time;
      real(tdm_rates_word(nttdm) + i) = rate;
      // The next row is compared with this one even if it was wrong, so 0, 20, 10, 15 costs one
      // error and not two.
      before = time;
    }
    // Reached when all rows could be decoded; a tank given up earlier is not counted.
    if (tank) ++tanks;
    sysfil::next_identifier_card(lpu, status);
    if (table_error != 0) TRACE_ERROR_RETURN("RETDM", table_error, lpu, status);
  }
};

}  // namespace

// Scan 1 counts the words and may leave record and block unused; another pass value stores the
// mass, and needs a block sized from that count.
void RETDM(int32_t* record, float* block, int64_t room, int32_t& words, int32_t& tanks,
           int32_t& max_portions, int32_t pass, int32_t print_level, int32_t lpu,
           int32_t& status) {
  // The members are filled by position, so their declaration order must match this list.
  TimeMass m{record, block, room, words, tanks, max_portions, pass, print_level, lpu, status};
  words = 0;
  if (pass == 1) {
    rt().state<TankNumbering>().last = 0;
    m.count();
  } else {
    m.read();
  }
}

}  // namespace vork
