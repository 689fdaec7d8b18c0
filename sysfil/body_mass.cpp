// The rigid-body mass model of a body: centre of gravity, mass and inertia, one added-mass
// matrix, the gravity switch and the time-dependent masses.
//
// Units are the run's consistent ones: mass M, inertia M L**2, the added-mass matrix in M
// (translations), M L (couplings) and M L**2 (rotations). The inertia tensor is about the body
// axes through the body origin; the coupled inertias enter the mass matrix with a minus sign.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/echo.h"
#include "frame/identifier_search.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/body_readers.h"
#include "sysfil/group_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/special_body_readers.h"
#include "sysfil/whole_cards.h"

namespace vork {

namespace {

using namespace sysfil;

enum CogWord : int32_t { kXcog = 1, kYcog, kZcog };
enum MassWord : int32_t { kRm = 1, kRixx, kRiyx, kRiyy, kRizx, kRizy, kRizz };

constexpr int32_t kTextColumns = 60;
constexpr int32_t kMatrixWords = 36;
constexpr int32_t kSmallVolume = 3;
constexpr int32_t kSeparatedDof = 2;

// Body types for which an added-mass sub-group is refused.
bool zero_frequency_refused(int32_t ibdtyp) { return ibdtyp != kSeparatedDof; }
bool infinite_frequency_refused(int32_t ibdtyp) {
  return ibdtyp == kSeparatedDof || ibdtyp == kSmallVolume;
}

// Element (i, j), 1-based, of a 6x6 matrix stored column by column.
float& element(float* m, int i, int j) { return m[6 * (j - 1) + (i - 1)]; }
float element(const float* m, int i, int j) { return m[6 * (j - 1) + (i - 1)]; }

void text_line(std::string_view t, int32_t lpu) { WRITE_TEXT_LINE(FCStr(t), lpu); }

// A matrix block of the echo: the unit-label line, a blank line and the six rows.
void write_matrix_block(const float* m, int32_t lpu) {
  const FText<12> mass = CONVERT_UNIT_LABEL("(M)");
  const FText<12> moment = CONVERT_UNIT_LABEL("(ML)");
  const FText<12> length = CONVERT_UNIT_LABEL("(L)");
  std::string labels(75, ' ');
  for (int k = 0; k < 6; ++k) {
    const std::string_view l = k < 3 ? mass.trimmed() : moment.trimmed();
    labels.replace(static_cast<std::size_t>(5 + 12 * k), l.size(), l);
  }
  labels.resize(75);
  text_line(labels, lpu);
  WRITE_BLANK_LINES(1, lpu);
  for (int i = 1; i <= 6; ++i) {
    fio::Rec r;
    r.X(5).A(i <= 3 ? std::string_view("( )") : length.cs().view(), 3);
    for (int j = 1; j <= 6; ++j) r.X(2).E(element(m, i, j), 10, 4);
    fio::write_record(lpu, r.str());
  }
}

struct MassGroup {
  float* cog;
  float* rmas;
  float* amas;
  int32_t* text;
  int32_t& gravity;
  int32_t& mass_status;
  int32_t& added_status;
  int32_t& added_kind;
  int32_t& added_size;
  int32_t pass;
  int32_t ibdtyp;
  int32_t& tdm_status;
  int32_t& tdm_word;
  int32_t* tdm_records;
  float* tdm_reals;
  int32_t& tdm_count;
  int32_t& tanks;
  int32_t& tank_portions;
  int32_t& tdm_words;
  int32_t print_level;
  int32_t term_switch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;
  // Second scan: the words of array 91 free from the running word at entry.
  int64_t tdm_room = 0;
  int32_t tdm_first_word = 1;

  bool echo() const { return print_level >= 2; }

  // An error that ends the reader: the message, the group's cards passed over, the trace.
  void refuse(std::initializer_list<std::string_view> lines, int32_t label) const {
    fio::write_record(lpu, "");
    for (std::string_view l : lines) fio::write_record(lpu, l);
    FREAD_SKIP_CARDS(0);
    --ierr;
    TRACE_ERROR_RETURN("REMASS", label, lpu, ierr);
  }
  void fatal(int32_t label) const {
    ierr = -999;
    TRACE_ERROR_RETURN("REMASS", label, lpu, ierr);
  }
  // A decoding failure: one error and the cards passed over up to the next identifier.
  bool failed_decode() const {
    if (FREAD_STATUS() == 0) return false;
    --ierr;
    FREAD_SKIP_CARDS(0);
    return true;
  }

  // The two description lines; false when the file ended.
  bool description(int32_t eof_label) const {
    if (pass == 2 && echo()) write_header(lpu, "MASS AND ADDED MASS DESCRIPTION - TXMASS", 40);
    for (int k = 0; k < 2; ++k) {
      char line[kTextColumns];
      int32_t status = 0;
      READTX(FStr(line, kTextColumns), kTextColumns, lpu, status);
      if (status == -999) {
        fatal(eof_label);
        return false;
      }
      if (status == -1) {
        --ierr;
        continue;
      }
      if (pass == 1) continue;
      PACK_TEXT_WORDS(FCStr(line, kTextColumns), text + k * (kTextColumns / kCharsPerWord),
                      kTextColumns);
      if (echo()) WRITE_TEXT_LINE(FCStr(line, kTextColumns), lpu);
    }
    return true;
  }

  void centre_of_gravity() const {
    FREAD_NEXT_CARD();
    const FreadValuesRequired all_three = values_required(WholeCard::kCentreOfGravity);
    FREAD_REAL3(cog[kXcog - 1], cog[kYcog - 1], cog[kZcog - 1]);
    fread_values_end();
    if (failed_decode()) return;
    if (echo() && ibdtyp != kSmallVolume) {
      write_header(lpu, "LOCATION OF CENTRE OF GRAVITY", 29);
      ECHO_REAL_PARAM("X-COORDINATE OF CENTRE OF GRAVITY", "XCOG", cog[kXcog - 1], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Y-COORDINATE OF CENTRE OF GRAVITY", "YCOG", cog[kYcog - 1], 0, "(L)", lpu);
      ECHO_REAL_PARAM("Z-COORDINATE OF CENTRE OF GRAVITY", "ZCOG", cog[kZcog - 1], 0, "(L)", lpu);
    }
    FREAD_NEXT_CARD();
  }

  void echo_mass_matrix(const float* c) const {
    const float m = c[kRm - 1];
    const float xg = cog[kXcog - 1], yg = cog[kYcog - 1], zg = cog[kZcog - 1];
    float mm[kMatrixWords] = {};
    auto sym = [&](int i, int j, float v) { element(mm, i, j) = element(mm, j, i) = v; };
    sym(1, 1, m);
    sym(2, 2, m);
    sym(3, 3, m);
    sym(1, 5, m * zg);
    sym(1, 6, -m * yg);
    sym(2, 4, -m * zg);
    sym(2, 6, m * xg);
    sym(3, 4, m * yg);
    sym(3, 5, -m * xg);
    sym(4, 4, c[kRixx - 1]);
    sym(5, 5, c[kRiyy - 1]);
    sym(6, 6, c[kRizz - 1]);
    sym(4, 5, -c[kRiyx - 1]);
    sym(4, 6, -c[kRizx - 1]);
    sym(5, 6, -c[kRizy - 1]);
    write_header(lpu, "MASS MATRIX (body fixed origin)", 36);
    write_matrix_block(mm, lpu);
  }

  // "MASS COEF"; false when the reader returns.
  bool mass_coefficients() const {
    if (mass_status == 1) {
      refuse({" *** ERROR, ATTEMPT TO READ MASS COEFFICIENTS TWICE"}, 8250);
      mass_status = -1;
      return false;
    }
    float c[7] = {};
    FREAD_NEXT_CARD();
    FREAD_REAL4(c[0], c[1], c[2], c[3]);
    FREAD_REAL3(c[4], c[5], c[6]);
    if (failed_decode()) return true;
    // A negative mass or moment of inertia makes the body meaningless.
    bool meaningful =
        sysfil::value_accepted(c[kRm - 1] >= 0.0f, "MASS COEF", "RM", c[kRm - 1],
                               "MUST NOT BE NEGATIVE", lpu, ierr);
    if (ibdtyp != kSmallVolume) {
      for (const auto& [w, name] : {std::pair{kRixx, "RIXX"}, std::pair{kRiyy, "RIYY"},
                                    std::pair{kRizz, "RIZZ"}})
        meaningful = sysfil::value_accepted(c[w - 1] >= 0.0f, "MASS COEF", name, c[w - 1],
                                            "MUST NOT BE NEGATIVE", lpu, ierr) &&
                     meaningful;
    }
    if (!meaningful) mass_status = -1;
    std::copy_n(c, 7, rmas);
    if (meaningful) mass_status = 1;
    if (echo()) {
      write_header(lpu, "MASS COEFFICIENTS", 17);
      ECHO_REAL_PARAM("BODY MASS", "RM", c[kRm - 1], 0, "(M)", lpu);
      if (ibdtyp != kSmallVolume) {
        struct Inertia {
          MassWord w;
          std::string_view description;
          std::string_view name;
        };
        for (const Inertia& k : {Inertia{kRixx, "INERTIA ABOUT X-AXIS", "RIXX"},
                                 Inertia{kRiyx, "COUPLED INERTIA ABOUT Y- AND X-AXES", "RIYX"},
                                 Inertia{kRiyy, "INERTIA ABOUT Y-AXIS", "RIYY"},
                                 Inertia{kRizx, "COUPLED INERTIA ABOUT Z- AND X-AXES", "RIZX"},
                                 Inertia{kRizy, "COUPLED INERTIA ABOUT Z- AND Y-AXES", "RIZY"},
                                 Inertia{kRizz, "INERTIA ABOUT Z-AXIS", "RIZZ"}})
          ECHO_REAL_PARAM(k.description, k.name, c[k.w - 1], 0, "(ML**2)", lpu);
        echo_mass_matrix(c);
      }
    }
    FREAD_NEXT_CARD();
    return true;
  }

  // "ADDE MASS ZERO" (kind 1) or "ADDE MASS INFI" (kind 2); false when the reader returns.
  bool added_mass(int32_t kind) const {
    if (added_status != 0) {
      refuse({" *** ERROR, ATTEMPT TO READ ADDED MASS COEFFICIENTS TWICE"}, 8300);
      added_status = -1;
      return false;
    }
    const bool zero = kind == 1;
    if (zero ? zero_frequency_refused(ibdtyp) : infinite_frequency_refused(ibdtyp)) {
      fio::Rec r;
      r.A("     FOR IBDTYP = ").I(ibdtyp, 2).A(" IS ILLEGAL");
      refuse({zero ? " *** ERROR *** READING ADDED MASS AT ZERO FREQUENCY"
                   : " *** ERROR *** READING ADDED MASS AT INFINITE FREQUENCY",
              r.str()},
             zero ? 8350 : 8400);
      added_status = -1;
      return false;
    }
    float a[kMatrixWords] = {};
    for (int i = 1; i <= 6; ++i) {
      FREAD_NEXT_CARD();
      const FreadValuesRequired whole_row = values_required(WholeCard::kAddedMassRow);
      FREAD_REAL6(element(a, i, 1), element(a, i, 2), element(a, i, 3), element(a, i, 4),
                  element(a, i, 5), element(a, i, 6));
      fread_values_end();
      if (FREAD_STATUS() != 0) {
        added_status = -1;
        failed_decode();
        return true;
      }
    }
    const char* name = zero ? "ADDED MASS ZERO" : "ADDED MASS INFINITE";
    if (echo()) {
      write_header(lpu, std::string(name) + " (Echo of input)", zero ? 15 : 19);
      write_matrix_block(a, lpu);
    }
    for (int i = 1; i <= 6; ++i)
      for (int j = i + 1; j <= 6; ++j)
        element(a, i, j) = element(a, j, i) = 0.5f * (element(a, i, j) + element(a, j, i));
    if (echo()) {
      write_header(lpu, std::string(name) + " (Made symmetric)", 19);
      write_matrix_block(a, lpu);
    }
    std::copy_n(a, kMatrixWords, amas);
    added_kind = kind;
    added_status = 1;
    added_size = kMatrixWords;
    FREAD_NEXT_CARD();
    return true;
  }

  // "GRAV FORC INCL"; false when the reader returns.
  bool gravity_included() const {
    if (gravity == 1) {
      refuse({" *** ERROR, ATTEMPT TO SPECIFY GRAVITY TWICE"}, 8300);
      return false;
    }
    gravity = 1;
    if (pass == 2 && echo()) write_header(lpu, "GRAVITY FORCE INCLUDED", 19);
    FREAD_NEXT_CARD();
    return true;
  }

  // "TIME DEPE MASS": the n-th record of the body and the real block at the running word; the
  // second scan stores no further than the room its caller handed over in tdm_words.
  void time_dependent_mass() const {
    ++tdm_count;
    int32_t* record = pass == 2 ? tdm_records + kTimeMassRecordWords * (tdm_count - 1) : nullptr;
    float* block = pass == 2 ? tdm_reals + (tdm_word - 1) : nullptr;
    const int64_t room = pass == 2 ? tdm_room - (tdm_word - tdm_first_word) : 0;
    int32_t words = 0;
    int32_t status = 0;
    RETDM(record, block, room, words, tanks, tank_portions, pass, print_level, lpu, status);
    if (status == -999) ierr = -999;
    else if (status < 0) --ierr;
    tdm_status = 1;
    if (pass == 1) {
      tdm_words += words;
      return;
    }
    record[kTdmRealStart - 1] = tdm_word;
    tdm_word += words;
  }

  void sub_groups() const {
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found = next_sub_group(kMassSubGroupTable, ident, code, pass,
                                                  print_level, term_switch, term_out, lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) return fatal(950);
      if (found == SubGroupLookup::kNotInTable) return;
      // The first scan counts the added-mass words and passes over the other sub-groups.
      if (pass == 1 && code != kTimeDependentMass) {
        if (code == kAddedMassZero || code == kAddedMassInfinite) added_size = kMatrixWords;
        FREAD_SKIP_CARDS(0);
        continue;
      }
      bool go_on = true;
      switch (code) {
        case kMassCoefficients: go_on = mass_coefficients(); break;
        case kAddedMassZero: go_on = added_mass(1); break;
        case kAddedMassInfinite: go_on = added_mass(2); break;
        case kGravityIncluded: go_on = gravity_included(); break;
        case kTimeDependentMass: time_dependent_mass(); break;
        default: return fatal(990);
      }
      if (!go_on) return;
    }
  }

  void read() const {
    gravity = 0;
    added_size = 0;
    tdm_count = 0;
    tdm_words = 0;
    tanks = 0;
    tank_portions = 0;
    tdm_status = 0;
    if (pass == 1) {
      if (!description(400)) return;
      FREAD_SKIP_CARDS(0);
      sub_groups();
      return;
    }
    added_kind = 0;
    write_banner(lpu, 2, "== BODY MASS DATA ==", 1);
    if (mass_status != 0) {
      // The group's title lines follow and begin with letters: its cards are passed over up to
      // the next identifier of the body.
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR, MASS DATA HAS BEEN PREVIOUSLY READ FOR THIS BODY");
      pass_over_to_identifier(kInBody);
      --ierr;
      TRACE_ERROR_RETURN("REMASS", 8200, lpu, ierr);
      return;
    }
    mass_status = -1;
    if (!description(500)) return;
    centre_of_gravity();
    sub_groups();
  }
};

}  // namespace

void REMASS(float* cog, float* rmas, float* amas, int32_t* text, int32_t& gravity,
            int32_t& mass_status, int32_t& added_status, int32_t& added_kind,
            int32_t& added_size, int32_t pass, int32_t ibdtyp, int32_t& tdm_status,
            int32_t& tdm_word, int32_t* tdm_records, float* tdm_reals, int32_t& tdm_count,
            int32_t& tanks, int32_t& tank_portions, int32_t& tdm_words, int32_t print_level,
            int32_t term_switch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  // In the second scan tdm_words comes in as the room of array 91 from tdm_word.
  MassGroup group{cog,        rmas,        amas,       text,        gravity,    mass_status,
                  added_status, added_kind, added_size, pass,       ibdtyp,     tdm_status,
                  tdm_word,   tdm_records, tdm_reals,  tdm_count,   tanks,      tank_portions,
                  tdm_words,  print_level, term_switch, term_out,   lpu,        ierr};
  group.tdm_room = pass == 2 ? tdm_words : 0;
  group.tdm_first_word = tdm_word;
  group.read();
}

}  // namespace vork
