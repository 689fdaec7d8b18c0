// The system group: title lines, consistent units and the physical constants of the site.
//
// Values are kept in the units the file declares and never converted; the unit names only select
// the printed unit labels. Angles are read in degrees and stored in radians.
#include <cstring>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"

namespace vork {

namespace {

// Words of the constants array 12.
enum ConstantWord : int32_t {
  kGrav = 1,     // gravitational acceleration [L/T**2]
  kRhow = 2,     // water mass density [M/L**3]
  kRhoa = 3,     // air mass density [M/L**3]
  kDepth = 4,    // water depth at the global origin [L], positive
  kDirslo = 5,   // direction of the bottom slope [rad]
  kSlope = 6,    // bottom slope angle [rad]
  kWakivi = 9,   // water kinematic viscosity [L**2/T]
  kAirkiv = 10,  // air kinematic viscosity [L**2/T]
  kWaterDynamicViscosity = 11,  // WAKIVI x RHOW
  kAirDynamicViscosity = 12,    // AIRKIV x RHOA
};

constexpr int32_t kTitleLines = 3;
constexpr int32_t kTitleColumns = 60;
constexpr int32_t kUnitNameColumns = 8;

struct Constant {
  ConstantWord word;
  std::string_view name;
  std::string_view description;
  std::string_view label;
};
// The five constants that must be positive, in the order in which they are tested.
constexpr Constant kPositiveConstants[5] = {
    {kGrav, "GRAV", "Gravitational constant", "(A)"},
    {kRhow, "RHOW", "Water mass density", "(M/L**3)"},
    {kRhoa, "RHOA", "Air mass density", "(M/L**3)"},
    {kWakivi, "WAKIVI", "Water kinematic viscosity", "(L**2/T)"},
    {kAirkiv, "AIRKIV", "Air kinematic viscosity", "(L**2/T)"},
};

struct SystemGroup {
  KeyData<int32_t> key;
  float* c;  // array 12, c[word - 1]
  int32_t* text;
  int32_t print_level;
  int32_t lpu;
  int32_t& ierr;

  float& constant(ConstantWord w) const { return c[w - 1]; }
  bool echo() const { return print_level >= 2; }
  void text_line(FCStr t) const { WRITE_TEXT_LINE(t, lpu); }

  // A decoding failure: one error and the rest of the group passed over without a report.
  bool failed_decode() const {
    if (FREAD_STATUS() == 0) return false;
    --ierr;
    FREAD_SKIP_CARDS(0);
    return true;
  }

  // Reads one title line; false when the read must end (end of file, label `eof_label`).
  bool title_line(FStr line, int32_t eof_label, bool& stored) const {
    int32_t status = 0;
    READTX(line, kTitleColumns, lpu, status);
    stored = status == 0;
    if (status == -1) --ierr;
    if (status == -999) {
      ierr = -999;
      TRACE_ERROR_RETURN("RESYDE", eof_label, lpu, ierr);
      return false;
    }
    return true;
  }

  void first_scan() const {
    for (int32_t k = 0; k < kTitleLines; ++k) {
      char line[kTitleColumns];
      bool stored = false;
      if (!title_line(FStr(line, kTitleColumns), 500, stored)) return;
    }
    FREAD_NEXT_CARD();
    FREAD_SKIP_CARDS(0);
  }

  // The three unit names at the start of record 4; false when the rest of the group was passed
  // over.
  bool unit_names() const {
    FText<kUnitNameColumns> length("m"), time("s"), mass("Mg");
    DECC1(length.s(), kUnitNameColumns);
    if (failed_decode()) return false;
    if (echo()) ECHO_TEXT_PARAM("Name for length unit", "L", length.cs(), 0, lpu);
    PACK_TEXT_WORDS(length.cs(), key.at(kLenuni), kUnitNameColumns);
    // An illegal item here shows in the status test of the constants that follow.
    DECC1(time.s(), kUnitNameColumns);
    DECC1(mass.s(), kUnitNameColumns);
    if (echo()) {
      ECHO_TEXT_PARAM("Name for time unit", "T", time.cs(), 0, lpu);
      ECHO_TEXT_PARAM("Name for mass unit", "M", mass.cs(), 0, lpu);
    }
    PACK_TEXT_WORDS(time.cs(), key.at(kTimuni), kUnitNameColumns);
    PACK_TEXT_WORDS(mass.cs(), key.at(kMasuni), kUnitNameColumns);
    set_unit_names(length.cs(), time.cs(), mass.cs());
    return true;
  }

  void derived_units() const {
    WRITE_BLANK_LINES(2, lpu);
    text_line("Some derived units:");
    WRITE_BLANK_LINES(1, lpu);
    struct Derived {
      std::string_view description;
      std::string_view name;
      std::string_view label;
    };
    for (const Derived& d : {Derived{"Force", "F", "(F)"}, Derived{"Velocity", "V", "(L/T)"},
                             Derived{"Acceleration", "A", "(L/T*T)"}}) {
      const FText<12> label = CONVERT_UNIT_LABEL(d.label);
      ECHO_TEXT_PARAM(d.description, d.name, label.trimmed(), 0, lpu);
    }
    WRITE_BLANK_LINES(2, lpu);
    text_line("Physical constants:");
    WRITE_BLANK_LINES(1, lpu);
  }

  // Record 4 after the unit names; false when the rest of the group was passed over.
  bool physical_constants() const {
    constant(kGrav) = kStandardGravity;
    constant(kRhow) = 1.025f;
    constant(kRhoa) = 0.00125f;
    FREAD_REAL3(constant(kGrav), constant(kRhow), constant(kRhoa));
    if (failed_decode()) return false;
    constant(kWakivi) = 1.188E-6f;
    constant(kAirkiv) = 1.824E-5f;
    FREAD_REAL1(constant(kWakivi));
    FREAD_REAL1(constant(kAirkiv));
    if (failed_decode()) return false;
    for (const Constant& k : kPositiveConstants) {
      const int32_t flag = constant(k.word) <= 0.0f ? 1 : 0;
      ierr -= flag;
      if (flag != 0 || echo())
        ECHO_REAL_PARAM(k.description, k.name, constant(k.word), flag, k.label, lpu);
    }
    constant(kWaterDynamicViscosity) = constant(kWakivi) * constant(kRhow);
    constant(kAirDynamicViscosity) = constant(kAirkiv) * constant(kRhoa);
    return true;
  }

  void geographical_data() const {
    if (echo()) {
      WRITE_BLANK_LINES(2, lpu);
      text_line("Geographical data:");
      WRITE_BLANK_LINES(1, lpu);
    }
    FREAD_NEXT_CARD();
    float depth = 100.0f, dirslo = 0.0f, slope = 0.0f;
    FREAD_REAL3(depth, dirslo, slope);
    if (failed_decode()) return;
    const int32_t flag = depth <= 0.0f ? 1 : 0;
    ierr -= flag;
    if (flag != 0 || echo()) ECHO_REAL_PARAM("Depth at global origin", "DEPTH", depth, flag, "(L)", lpu);
    if (echo()) {
      ECHO_REAL_PARAM("Direction of bottom slope", "DIRSLO", dirslo, 0, "(DEG)", lpu);
      ECHO_REAL_PARAM("Bottom slope", "SLOPE", slope, 0, "(DEG)", lpu);
    }
    constant(kDepth) = depth;
    constant(kDirslo) = DEG_TO_RAD(dirslo);
    constant(kSlope) = DEG_TO_RAD(slope);
    FREAD_NEXT_CARD();
  }

  void second_scan() const {
    sysfil::write_banner(lpu, 2, "== SYSTEM DESCRIPTION VORK ==", 2);
    if (echo()) sysfil::write_header(lpu, "SYSTEM DESCRIPTION TEXT - TXSYS", 31);
    for (int32_t k = 0; k < kTitleLines; ++k) {
      char line[kTitleColumns];
      bool stored = false;
      if (!title_line(FStr(line, kTitleColumns), 1000, stored)) return;
      if (!stored) continue;
      PACK_TEXT_WORDS(FCStr(line, kTitleColumns), text + k * (kTitleColumns / sysfil::kCharsPerWord),
                      kTitleColumns);
      if (echo()) text_line(FCStr(line, kTitleColumns));
    }
    FREAD_NEXT_CARD();
    if (echo()) {
      sysfil::write_header(lpu, "Units and constants", 19);
      text_line("Consistent units:");
      WRITE_BLANK_LINES(1, lpu);
    }
    if (!unit_names()) return;
    if (echo()) derived_units();
    if (!physical_constants()) return;
    geographical_data();
  }
};

}  // namespace

void RESYDE(int32_t* ikey, float* constants, int32_t* text, int32_t pass, int32_t print_level,
            int32_t lpu, int32_t& ierr) {
  const SystemGroup group{KeyData<int32_t>(ikey), constants, text, print_level, lpu, ierr};
  if (pass == 1)
    group.first_scan();
  else
    group.second_scan();
}

}  // namespace vork
