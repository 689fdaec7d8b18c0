// Wind conditions. Types 1 to 6 are a mean wind with a velocity profile and a gust spectrum of a
// named kind (Davenport, Harris, Wills, Sletringen, NPD, API), given by a few parameters; the
// force models read them directly. Types 10 to 12 set up the wind-field model: 10 a stationary
// uniform wind with a shear profile, 11 a fluctuating uniform wind from a wind input file, 12 a
// fluctuating wind field from three direct-access files over a box of grid points.
//
// Directions of propagation are read in degrees and stored in radians; heights and lengths [L],
// velocities [L/T]. The block of a condition is 16 reals, or 16 + 5 per profile level for types
// 10 and 12; every block of array 70 is as long as the largest (IKEY 235).
#include <algorithm>
#include <string>
#include <string_view>

#include "dialogue/card_reader.h"
#include "core/rotation.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/spectrum_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/environment_readers.h"
#include "sysfil/reader_support.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kWindNames = 14;
constexpr int32_t kFileNames = 27;  // wind input files of the whole system, 256 characters
constexpr int32_t kFileNameColumns = 256;
constexpr int32_t kEof = 900;


// The parameters of a wind of types 1 to 6 with their defaults; a type reads some of them.
struct SpectrumWind {
  float widir = 0.0f;   // direction of propagation [deg]
  float zref = 10.0f;   // reference height [L] (types 1-3)
  float frepa = 0.025f;  // frequency parameter (type 6)
  float alphwi = 0.11f;  // profile exponent (type 6: 0.125)
  float winref = 0.0f;  // velocity at the reference height [L/T]
  float wilen = 1200.0f;  // reference length of turbulence [L] (types 1-3)
  float gamma = 10.0f;  // temperature stability parameter (type 4)
  float thick = 20.0f;  // surface layer thickness [L] (type 6)
  float wifric = 0.002f;  // surface drag coefficient
};

// A range check of one parameter: the value must lie in [low, high], or above low when the
// lower bound is open.
struct Check {
  std::string_view description;
  std::string_view name;
  std::string_view label;
  float low;
  bool low_open;
  float high;
};
constexpr float kNoLimit = 3.4e38f;

struct Wind {
  const ConditionReader& r;
  int32_t n;
  int32_t* iwinpa;
  float* rwinpa;
  int32_t& reals;  // IKEY 235
  int32_t term_level;

  int32_t type = 0;
  float widir = 0.0f;  // direction of propagation as read [deg]
  int32_t profile_levels = 0;
  float fixed[kWindFixedReals] = {};  // block words 1 to 16, stored at the end
  int32_t words[kWindRecordWords] = {};  // record words, stored at the end

  WindRecord<int32_t> record() const {
    return WindRecord<int32_t>(iwinpa + static_cast<int64_t>(n - 1) * kWindRecordWords);
  }
  float* block() const { return rwinpa + static_cast<int64_t>(n - 1) * reals; }
  float& at(WindBlockWord w, int32_t k = 0) { return fixed[w - 1 + k]; }
  int32_t& word(WindWord w) { return words[w - 1]; }
  int32_t& ierr() const { return r.ierr; }
  bool second() const { return r.pass == 2; }

  // A decoding failure of the cards of types 10 to 12: one error, the condition ends traced.
  bool failed_field_decode() const {
    if (!r.failed_decode(kEof)) return false;
    if (ierr() != -999) r.traced(8000);
    return true;
  }
  bool field_card() const { return r.next_card(kEof); }

  // ---- Types 1 to 6 ---------------------------------------------------------------------------

  bool check(const Check& c, float v) const {
    const bool below = c.low_open ? !(v > c.low) : !(v >= c.low);
    const int32_t bad = below || v > c.high ? 1 : 0;
    ierr() -= bad;
    if (bad != 0 || r.print_level >= 2)
      ECHO_REAL_PARAM(c.description, c.name, v, bad, c.label, r.lpu);
    return bad == 0;
  }

  void spectrum_wind() {
    SpectrumWind p;
    float unused = 0.0f;
    if (type == kApi) p.alphwi = 0.125f;
    if (type <= kWills) {
      FREAD_REAL6(p.widir, p.zref, p.alphwi, p.winref, p.wilen, p.wifric);
    } else if (type == kSletringen) {
      FREAD_REAL6(p.widir, unused, p.alphwi, p.winref, p.gamma, p.wifric);
    } else if (type == kNpd) {
      float unused2 = 0.0f, unused3 = 0.0f;
      FREAD_REAL6(p.widir, unused, unused2, p.winref, unused3, p.wifric);
    } else if (type == kApi) {
      FREAD_REAL6(p.widir, p.frepa, p.alphwi, p.winref, p.thick, p.wifric);
    }
    if (r.failed_decode(kEof)) return;
    if (second()) {
      sysfil::direction_accepted("WIND SPEC", "WIDIR", p.widir, r.lpu, ierr());
      if (r.print_level >= 2) WRITE_BLANK_LINES(1, r.lpu);
      const int32_t bad = wind_spectrum_type(type) ? 0 : 1;
      ierr() -= bad;
      if (bad != 0 || r.print_level >= 2)
        ECHO_INT_PARAM("WIND SPECTRUM TYPE", "IWITYP", type, bad,
                       bad != 0 ? "" : kWindSpectrumText[type], r.lpu);
      if (r.print_level >= 2)
        ECHO_REAL_PARAM("PROPAGATION DIRECTION", "WIDIR", p.widir, 0, "(DEG)", r.lpu);
      check({"REFERENCE HEIGHT", "ZREF", "(L)", 0.0f, true, kNoLimit}, p.zref);
      check({"PROFILE EXPONENT", "ALPHWI", "", 0.0f, false, 1.0f}, p.alphwi);
      if (type == kApi) check({"FREQUENCY PARAMETER", "FREPA", "( )", 0.01f, false, 0.1f}, p.frepa);
      check({"WIND VELOCITY", "WINREF", "(V)", 0.0f, false, kNoLimit}, p.winref);
      if (type == kApi) {
        check({"SURFACE LAYER THICKNESS", "THICK", "(L)", 0.0f, true, 100.0f}, p.thick);
      } else if (type == kSletringen) {
        check({"TEMPERATURE STABILITY PARAMETER", "GAMMA", "( )", 0.0f, true, 100.0f}, p.gamma);
      } else if (type != kNpd) {
        check({"REFERENCE LENGTH OF TURBULENCE", "WILEN", "(L)", 0.0f, true, kNoLimit}, p.wilen);
      }
      check({"SURFACE DRAG COEFFICIENT", "WIFRIC", "( )", 0.0f, true, kNoLimit}, p.wifric);
      at(kWindDirection) = DEG_TO_RAD(p.widir);
      at(kWindRefHeight) = p.zref;
      at(kWindExponent) = p.alphwi;
      at(kWindRefVelocity) = p.winref;
      if (type == kApi) {
        at(kWindFifth) = p.thick;
        at(kWindFrequency) = p.frepa;
      } else if (type == kSletringen) {
        at(kWindFifth) = p.gamma;
      } else if (type != kNpd) {
        at(kWindFifth) = p.wilen;
      }
      at(kWindDrag) = p.wifric;
    }
    store_and_finish(kWindFixedReals);
  }

  // ---- Types 10 to 12 -------------------------------------------------------------------------

  // The echo of a wind field's first cards: a blank line, its type and its direction.
  void echo_type_and_direction() const {
    WRITE_BLANK_LINES(1, r.lpu);
    ECHO_INT_PARAM("WIND SPECTRUM TYPE", "IWITYP", type, 0, "", r.lpu);
    ECHO_REAL_PARAM("PROPAGATION DIRECTION", "WIDIR", widir, 0, "(DEG)", r.lpu);
  }

  // The direction of card 3; false when the condition ends.
  bool direction() {
    FREAD_REAL1(widir);
    if (type == kHistoryField ? r.failed_decode(kEof) : failed_field_decode()) return false;
    at(kWindDirection) = DEG_TO_RAD(widir);
    return true;
  }

  // The number of profile levels; false when the condition ends. A negative number is an
  // input error: it would make the block shorter than its fixed words.
  bool levels(std::string_view description) {
    if (!field_card()) return false;
    profile_levels = 0;
    FREAD_INT1(profile_levels);
    if (failed_field_decode()) return false;
    const int32_t bad = profile_levels < 0 ? 1 : 0;
    ierr() -= bad;
    if (bad != 0 || r.echo())
      ECHO_INT_PARAM(description, "NZPROF", profile_levels, bad, "", r.lpu);
    if (bad == 0) return true;
    r.skip();
    r.traced(8000);
    return false;
  }

  // The block of the second scan must fit the stride the first scan set.
  bool block_fits() const {
    if (!second() || int64_t{kWindFixedReals} + int64_t{kWindLevelReals} * profile_levels <= reals)
      return true;
    fio::write_record(r.lpu, "");
    fio::write_record(r.lpu, " *** ERROR ***  SECOND SCAN FINDS A LONGER WIND PROFILE THAN THE FIRST SCAN");
    return r.fatal(8070);
  }

  // The profile cards, `values` reals each (level first), into the block's level words
  // `columns` (0-based within the 5 words of a level).
  bool profile(int32_t values, const int32_t* columns, std::string_view header1,
               std::string_view header2, std::string_view header3) {
    if (!block_fits()) return false;
    if (profile_levels >= 1 && r.echo()) {
      WRITE_BLANK_LINES(1, r.lpu);
      WRITE_TEXT_LINE("VELOCITY PROFILE LEVELS", r.lpu);
      WRITE_TEXT_LINE(std::string(31, '-'), r.lpu);
      WRITE_BLANK_LINES(1, r.lpu);
      WRITE_TEXT_LINE(header1, r.lpu);
      WRITE_TEXT_LINE(header2, r.lpu);
      WRITE_TEXT_LINE(header3, r.lpu);
    }
    for (int32_t k = 0; k < profile_levels; ++k) {
      if (!field_card()) return false;
      float v[5] = {};
      for (int32_t j = 0; j < values; ++j) FREAD_REAL1(v[j]);
      if (failed_field_decode()) return false;
      if (!second()) continue;
      if (r.print_level >= 2) write_reals(r.lpu, v, values, 6, 10, 3, 2);
      float* level = block() + (kWindLevels - 1) + static_cast<int64_t>(k) * kWindLevelReals;
      for (int32_t j = 0; j < values; ++j) level[columns[j]] = v[j];
    }
    return true;
  }

  void domain_heading() const {
    if (!r.echo()) return;
    WRITE_BLANK_LINES(1, r.lpu);
    WRITE_TEXT_LINE("Wind field domain parameters", r.lpu);
    WRITE_TEXT_LINE(std::string(31, '-'), r.lpu);
    WRITE_BLANK_LINES(1, r.lpu);
  }

  void uniform_field() {
    if (!direction() || !field_card()) return;
    float& u = at(kWindMeanU);
    float& v = at(kWindMeanU, 1);
    float& w = at(kWindMeanU, 2);
    FREAD_REAL3(u, v, w);
    if (failed_field_decode()) return;
    if (r.echo()) {
      echo_type_and_direction();
      ECHO_REAL_PARAM("LONGITUDINAL VELOCITY", "UMVEL", u, 0, "(m/s)", r.lpu);
      ECHO_REAL_PARAM("LATERAL VELOCITY", "VMVEL", v, 0, "(m/s)", r.lpu);
      ECHO_REAL_PARAM("VERTICAL VELOCITY", "WMVEL", w, 0, "(m/s)", r.lpu);
    }
    if (!levels("NUMBER OF VELOCITY PROFILE Z-LEVELS")) return;
    static constexpr int32_t kColumns[4] = {0, 2, 3, 4};  // ZLEV, UFACT, VFACT, WFACT
    if (!profile(4, kColumns, "  ZLEV       UFACT       VFACT       WFACT",
                 "  (L)        (1)         (1)         (1)",
                 "--------   ---------   ---------   ---------"))
      return;
    float z0 = 0.0f, dz = 0.0f;
    int32_t nz = 1;
    if (!field_card()) return;
    FREAD_REAL1(z0);
    if (failed_field_decode() || !field_card()) return;
    FREAD_INT1(nz);
    if (failed_field_decode() || !field_card()) return;
    FREAD_REAL1(dz);
    if (failed_field_decode()) return;
    domain_heading();
    if (r.echo()) {
      ECHO_REAL_PARAM("LOWER VERTICAL DOMAIN BORDER", "Z0", z0, 0, "(m)", r.lpu);
      ECHO_INT_PARAM("NUMBER OF VERTICAL SUBDIVISIONS", "NZ", nz, 0, "", r.lpu);
      ECHO_REAL_PARAM("VERTICAL SUBDIVISION RESOLUTION", "DLWFZZ", dz, 0, "(m)", r.lpu);
    }
    word(kWindProfileLevels) = profile_levels;
    word(kWindGridX) = 1;
    word(kWindGridY) = 1;
    word(kWindGridZ) = nz;
    word(kWindSlices) = -999;
    at(kWindBorder, 2) = z0;
    at(kWindSpacing) = 1.0f;
    at(kWindSpacing, 1) = 1.0f;
    at(kWindSpacing, 2) = dz;
    store_and_finish(kWindFixedReals + kWindLevelReals * profile_levels);
  }

  // A wind input file name card: the whole card, taken literally; in the second scan the file
  // must exist and be named nowhere else in the system. False when the condition ends.
  bool file_name(WindWord w) {
    if (!field_card()) return false;
    if (!second()) return true;
    char text[kFileNameColumns];
    for (int32_t c = 1; c <= kFileNameColumns; ++c) text[c - 1] = static_cast<char>(FREAD_CHAR_AT(c));
    const FCStr name(text, kFileNameColumns);
    const std::string shown(name.trimmed());
    if (r.print_level >= 2) {
      WRITE_TEXT_LINE("WIND INPUT FILE . . . . . . . . . . - CHWF", r.lpu);
      WRITE_TEXT_LINE(shown, r.lpu);
    }
    const MessageUnits m{r.lpu, r.term_out, terminal_copy(r.ibatch == 0)};
    if (!fio::file_exists(shown)) {
      m.blank();
      m.blank();
      m.line("     *** ERROR ***  SPECIFIED WIND FILE DOES NOT EXIST:");
      m.line("     " + shown);
      return r.fatal(8054);
    }
    if (NS_HAS_ID(name, kFileNames)) {
      m.blank();
      m.blank();
      m.line("     *** ERROR ***  MULTIPLE USE OF WINDMOD FILENAME : " + shown);
      return r.fatal(8055);
    }
    int32_t index = 0, status = 0;
    NS_ADD_ID(name, index, kFileNames, status);
    if (status != 0) {
      --ierr();
      return r.traced(8060);
    }
    word(w) = index;
    return true;
  }

  void history_field() {
    if (!direction()) return;
    if (r.echo()) echo_type_and_direction();
    if (!file_name(kWindFile1)) return;
    store_and_finish(kWindFixedReals);
  }

  void box_field() {
    if (!direction() || !field_card()) return;
    float& u = at(kWindMeanU);
    FREAD_REAL1(u);
    if (failed_field_decode()) return;
    if (r.echo()) {
      echo_type_and_direction();
      ECHO_REAL_PARAM("MEAN WIND VELOCITY", "UMVEL", u, 0, "(m/s)", r.lpu);
    }
    if (!levels("NUMBER OF VELOCITY PROFILE LEVELS")) return;
    static constexpr int32_t kColumns[5] = {0, 1, 2, 3, 4};  // ZLEV, UMFACT, U-, V-, WFACT
    if (!profile(5, kColumns, "  ZLEV        UMFACT      UFACT       VFACT       WFACT",
                 "  (L)         (1)         (1)         (1)         (1)",
                 "--------   ---------   ---------   ---------   ---------"))
      return;
    if (!file_name(kWindFile1) || !file_name(kWindFile2) || !file_name(kWindFile3)) return;
    float* border = &at(kWindBorder);
    if (!field_card()) return;
    FREAD_REAL3(border[0], border[1], border[2]);
    if (failed_field_decode()) return;
    domain_heading();
    if (r.echo()) {
      fio::Rec line;
      line.X(5).A("DOMAIN BORDER . . . . . . . :");
      for (int k = 0; k < 3; ++k) line.X(1).E(border[k], 10, 3).X(1);
      fio::write_record(r.lpu, line.str());
    }
    int32_t grid[3] = {1, 1, 1};
    if (!field_card()) return;
    FREAD_INT3(grid[0], grid[1], grid[2]);
    if (failed_field_decode()) return;
    const auto grid_points = [&](fio::Rec& line) {
      line.A("NUMBER OF GRID POINTS . . . :");
      for (int k = 0; k < 3; ++k) line.X(1).I(grid[k], 8).X(3);
    };
    if (second() && std::min({grid[0], grid[1], grid[2]}) < 1) {
      fio::Rec line;
      line.X(5).A("*** ERROR *** NUMBER OF GRID POINTS").X(5);
      grid_points(line);
      line.X(5).A("NX, NY AND NZ MUST ALL BE GREATER THAN 0");
      const MessageUnits m{r.lpu, r.term_out, terminal_copy(r.ibatch == 0)};
      m.blank();
      m.blank();
      m.line(line.str());
      r.fatal(8056);
      return;
    }
    float size[3] = {};
    int32_t slices = 10;
    if (!field_card()) return;
    FREAD_REAL3(size[0], size[1], size[2]);
    if (failed_field_decode() || !field_card()) return;
    FREAD_INT1(slices);
    if (failed_field_decode()) return;
    if (r.echo()) {
      domain_heading();
      fio::Rec points, dims, held;
      points.X(5);
      grid_points(points);
      dims.X(5).A("DOMAIN DIMENSIONS . . . . . :");
      for (int k = 0; k < 3; ++k) dims.X(1).E(size[k], 10, 3).X(1);
      held.X(5).A("NO OF SLICES IN MEMORY. . . : ").X(1).I(slices, 8);
      fio::write_record(r.lpu, points.str());
      fio::write_record(r.lpu, dims.str());
      fio::write_record(r.lpu, held.str());
    }
    if (second())
      for (int k = 0; k < 3; ++k) at(kWindSpacing, k) = size[k] / static_cast<float>(grid[k]);
    word(kWindProfileLevels) = profile_levels;
    word(kWindGridX) = grid[0];
    word(kWindGridY) = grid[1];
    word(kWindGridZ) = grid[2];
    word(kWindSlices) = slices;
    store_and_finish(kWindFixedReals + kWindLevelReals * profile_levels);
  }

  // The end of a condition: the first scan raises the block size of array 70, the second stores
  // the record words and the fixed block words; then the card after the condition.
  void store_and_finish(int64_t block_words) {
    if (!second()) {
      reals = static_cast<int32_t>(std::max<int64_t>(reals, block_words));
    } else {
      const WindRecord<int32_t> rec = record();
      for (int32_t w = 1; w <= kWindRecordWords; ++w)
        if (w != kWindType) rec.word(w) = words[w - 1];
      std::copy_n(fixed, kWindFixedReals, block());
    }
    r.finish();
  }

  void read() {
    if (second()) {
      r.banner("== WIND SPECIFICATION ==", 24);
      // Words the condition does not use are left 0, whatever the storage held before.
      std::fill_n(record().data(), kWindRecordWords, 0);
      std::fill_n(block(), std::max(reals, 0), 0.0f);
    }
    FText<8> name;
    if (!r.identifier(name.s(), n, kWindNames,
                      "     *** ERROR ***  MULTIPLE USE OF WIND IDETNIFIER : ",
                      "WIND IDENTIFIER . . . . . . . . . . - CHWIND = ", kEof))
      return;
    if (!second()) identifier_box(name.cs());
    if (!r.next_card(kEof)) return;
    FREAD_INT1(type);
    if (r.failed_decode(kEof)) return;
    if (second()) record()[kWindType] = type;
    if (!r.next_card(kEof)) return;
    switch (type) {
      case kUniformField:
        uniform_field();
        return;
      case kHistoryField:
        history_field();
        return;
      case kBoxField:
        box_field();
        return;
      default:
        spectrum_wind();
        return;
    }
  }

  // The box that names the condition in the first scan, at print or terminal level 4.
  void identifier_box(FCStr name) const {
    const bool on_print = r.print_level >= 4;
    const bool on_terminal = terminal_copy(term_level >= 4);
    if (!on_print && !on_terminal) return;
    const std::string frame = "     +" + std::string(44, '-') + "+";
    fio::Rec line;
    line.X(5).A("!    WIND ").I(n, 2).A("  -  IDENTIFIER : ").A(name.view(), 8).A("       !");
    for (int32_t unit : {r.lpu, r.term_out}) {
      if (unit == r.lpu ? !on_print : !on_terminal) continue;
      fio::write_record(unit, "");
      fio::write_record(unit, frame);
      fio::write_record(unit, line.str());
      fio::write_record(unit, frame);
    }
  }
};

}  // namespace

void REAWND(int32_t n, int32_t* iwinpa, float* rwinpa, int32_t pass, int32_t& reals,
            int32_t print_level, int32_t term_level, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  const ConditionReader r{"REAWND", pass, print_level, ibatch, term_out, lpu, ierr};
  Wind wind{r, n, iwinpa, rwinpa, reals, term_level};
  wind.read();
}

}  // namespace vork
