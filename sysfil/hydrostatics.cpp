// Constant 6 x 6 coefficient matrices of a body: the hydrostatic stiffness (restoring force per
// displacement about a reference position and orientation) and the linear and quadratic damping.
// Rows and columns are surge, sway, heave, roll, pitch, yaw; element (i, j) is stored column by
// column. Stiffness: F/L between translations, F between a translation and a rotation, F L
// between rotations; linear damping F T/L, F T, F T L; quadratic damping F T**2/L**2 and so on.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/sub_group_tables.h"
#include "sysfil/table_reading.h"
#include "sysfil/whole_cards.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kStiffnessWords = 42;  // reference (6), then the matrix from word 7
constexpr int32_t kMatrixWords = 36;
constexpr int32_t kReferenceWords = 6;

enum StiffnessSubGroup : int32_t { kLinearMatrix = 1, kDiagonalVariation, kNonLinear, kReference };
constexpr std::string_view kModelText[3] = {"LINEAR", "DIAGONAL VARIATION", "NON-LINEAR"};

// The unit-label line above a matrix: the converted labels in fields of `width` columns from
// column `first`.
void label_line(std::initializer_list<const char*> labels, int32_t first, int32_t width,
                int32_t lpu) {
  std::string line(static_cast<std::size_t>(first - 1), ' ');
  for (const char* l : labels) {
    std::string field(CONVERT_UNIT_LABEL(FCStr(std::string_view(l))).trimmed());
    field.resize(static_cast<std::size_t>(width), ' ');
    line += field;
  }
  fio::write_record(lpu, line);
}

// One matrix row of the echo: the label in `label_width` columns, then six values E10.4 each
// after `gap` blanks.
void row_line(std::string_view label, int32_t label_width, int32_t gap, const float* row,
              int32_t lpu) {
  fio::Rec r;
  r.X(5).A(CONVERT_UNIT_LABEL(FCStr(label)).cs().view(), label_width);
  for (int j = 0; j < 6; ++j) r.X(gap).E(row[j], 10, 4);
  fio::write_record(lpu, r.str());
}

// The six row cards of a 6 x 6 matrix stored column by column at `m`, echoed with the row labels
// of rows 1-3 and 4-6. Stiffness rows are preset to 0; damping rows to the stored values, which
// items missing from a card keep. False after a card that cannot be decoded (one error, the
// cards passed over up to the next identifier).
bool read_matrix_rows(float* m, bool preset_zero, std::string_view upper, std::string_view lower,
                      int32_t label_width, int32_t gap, bool echo, int32_t lpu, int32_t& ierr) {
  for (int i = 1; i <= 6; ++i) {
    float row[6];
    for (int j = 1; j <= 6; ++j) row[j - 1] = preset_zero ? 0.0f : m[i + 6 * (j - 1) - 1];
    FREAD_NEXT_CARD();
    {
      // A row of six values: none may be left out.
      const FreadValuesRequired whole_row =
          values_required(preset_zero ? WholeCard::kStiffnessRow : WholeCard::kDampingRow);
      FREAD_REAL6(row[0], row[1], row[2], row[3], row[4], row[5]);
    }
    fread_values_end();
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return false;
    }
    for (int j = 1; j <= 6; ++j) m[i + 6 * (j - 1) - 1] = row[j - 1];
    if (echo) row_line(i <= 3 ? upper : lower, label_width, gap, row, lpu);
  }
  return true;
}

struct StiffnessRead {
  float* block;
  int32_t* text;
  int32_t& read_flag;
  int32_t& istmod;
  int32_t pass;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  bool echo() const { return print_level >= 2; }
  void trace(int32_t label) const { TRACE_ERROR_RETURN("RESTIF", label, lpu, ierr); }

  // False when the group ends (its cards passed over).
  bool model_card() {
    istmod = 0;
    FREAD_NEXT_CARD();
    FREAD_INT1(istmod);
    fread_values_end();
    if (FREAD_STATUS() != 0) {
      --ierr;
      pass_over_group();
      return false;
    }
    const bool ok = istmod == 1;
    if (!ok) --ierr;
    if (!ok || echo()) {
      WRITE_BLANK_LINES(2, lpu);
      ECHO_INT_PARAM(FCStr("STIFFNESS MODEL"), FCStr("ISTMOD"), istmod, ok ? 0 : 1,
                     option_text(kModelText, 3, istmod - 1), lpu);
    }
    if (!ok) pass_over_group();
    return ok;
  }

  // "STIF REFE": the reference position [L] and the rotations about the global axes (degrees
  // in, radians stored). False when the group ends.
  bool reference(bool& given) {
    WRITE_BLANK_LINES(2, lpu);
    WRITE_TEXT_LINE("----------------------------------", lpu);
    WRITE_TEXT_LINE("-- REFERENCE FOR STIFNESS MODEL --", lpu);
    WRITE_TEXT_LINE("----------------------------------", lpu);
    if (given) {
      refuse_repeated_group(
          "*** ERROR, STIFFNESS REFERENCE DATA HAS BEEN PREVIOUSLYREAD FOR THIS BODY", "RESTIF",
          8300, lpu, ierr);
      return false;
    }
    given = true;
    float angles[3] = {0, 0, 0};
    FREAD_NEXT_CARD();
    FREAD_REAL6(block[0], block[1], block[2], angles[0], angles[1], angles[2]);
    fread_values_end();
    if (FREAD_STATUS() != 0) {
      --ierr;
      pass_over_group();
      return false;
    }
    if (echo()) {
      WRITE_BLANK_LINES(2, lpu);
      const char* positions[3] = {"GLOBAL X-REFERENCE", "GLOBAL Y-REFERENCE", "GLOBAL Z-REFERENCE"};
      const char* position_names[3] = {"XREF", "YREF", "ZREF"};
      const char* rotations[3] = {"ROTATION ABOUT GLOBAL X-AXIS", "ROTATION ABOUT GLOBAL Y-AXIS",
                                  "ROTATION ABOUT GLOBAL Z-AXIS"};
      const char* rotation_names[3] = {"PHI", "THETA", "PSI"};
      for (int k = 0; k < 3; ++k)
        ECHO_REAL_PARAM(FCStr(std::string_view(positions[k])),
                        FCStr(std::string_view(position_names[k])), block[k], 0, FCStr("(L)"), lpu);
      for (int k = 0; k < 3; ++k)
        ECHO_REAL_PARAM(FCStr(std::string_view(rotations[k])),
                        FCStr(std::string_view(rotation_names[k])), angles[k], 0, FCStr("(DEG)"),
                        lpu);
    }
    for (int k = 0; k < 3; ++k) block[3 + k] = DEG_TO_RAD(angles[k]);
    sysfil::pass_over_rest_of_group("STIF REFE", false, pass, lpu, ierr);
    return true;
  }

  void matrix() {
    if (echo()) {
      write_header(lpu, "LINEAR STIFFNESS MATRIX", 23);
      label_line({"(F/L)", "(F/L)", "(F/L)", "(F)", "(F)", "(F)"}, 6, 12, lpu);
      WRITE_BLANK_LINES(1, lpu);
    }
    if (!read_matrix_rows(block + kReferenceWords, true, "( )", "(L)", 3, 2, echo(), lpu, ierr)) {
      read_flag = -1;
      return;
    }
    read_flag = 1;
    sysfil::pass_over_rest_of_group("LINE STIF MATR", true, pass, lpu, ierr);
  }

  void read() {
    const bool second = pass == 2;
    if (second) {
      write_banner(lpu, 2, "== HYDROSTATIC STIFFNESS DATA ==", 1);
      if (read_flag != 0) {
        return refuse_repeated_group(
            "*** ERROR, STIFFNESS DATA HAS BEEN PREVIOUSLY READ FOR THIS BODY", "RESTIF", 8200,
            lpu, ierr);
      }
      read_flag = -1;
      if (echo()) write_header(lpu, "HYDROSTATIC STIFFNESS DESCRIPTION - TXSTIF", 42);
    }
    if (!read_description(second ? text : nullptr, echo(), "RESTIF", second ? 400 : 300, lpu,
                          ierr))
      return;
    if (second) {
      if (!model_card()) return;
    }
    FREAD_SKIP_CARDS(0);
    bool reference_given = false;
    bool matrix_given = false;
    for (;;) {
      char ident[12];
      int32_t code = 0;
      const SubGroupLookup found = next_sub_group(kStiffnessIds, ident, code, pass, print_level,
                                                  ibatch, term_out, lpu, ierr);
      if (found == SubGroupLookup::kEndOfFile) {
        ierr = -999;
        return trace(950);
      }
      if (found == SubGroupLookup::kNotInTable) {
        // The group was given, its matrix never: the body would have no stiffness at all.
        if (second && !matrix_given) {
          WRITE_BLANK_LINES(2, lpu);
          fio::write_record(lpu, " *** ERROR, HYDROSTATIC STIFFNESS DATA WITHOUT LINE STIF MATR");
          --ierr;
        }
        return;
      }
      if (code < kLinearMatrix || code > kReference) {
        ierr = -999;
        return trace(990);
      }
      if (!second) {
        FREAD_SKIP_CARDS(0);
      } else if (code == kReference) {
        if (!reference(reference_given)) return;
      } else {
        matrix_given = true;
        matrix();
      }
    }
  }
};

}  // namespace

// The size is counted whenever the group is read: the reference words are stored even when no
// matrix sub-group follows, and a block of the first scan's size keeps them in this body's room.
void RESTIF(float* block, int32_t* text, int32_t& read_flag, int32_t& istmod, int32_t& size,
            int32_t pass, int32_t print_level, int32_t term_switch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  size = kStiffnessWords;
  StiffnessRead r{block, text, read_flag, istmod, pass, print_level, term_switch, term_out,
                  lpu,   ierr};
  r.read();
}

void REDMP(float* block, int32_t* text, int32_t& read_flag, int32_t& size, int32_t kind,
           int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr) {
  const bool second = pass == 2;
  const bool echo = second && print_level >= 2;
  const bool linear = kind == kLinearDampingKind;
  size = kMatrixWords;
  if (second) {
    if (kind != kLinearDampingKind && kind != kQuadraticDampingKind) {
      ierr = -999;
      TRACE_ERROR_RETURN("REDMP", 400, lpu, ierr);
      return;
    }
    write_banner(lpu, 2,
                 linear ? "== LINEAR DAMPING COEFFICIENTS ==" : "== QUADRATIC DAMPING COEFFICIENTS ==",
                 1);
    if (read_flag != 0) {
      return refuse_repeated_group(
          linear ? "*** ERROR, LINEAR DAMPING COEFF. HAVE ALREADY BEEN READ FOR THIS BODY"
                 : "*** ERROR, QUADRATIC DAMPING COEFF. HAVE ALREADY BEEN READ FOR THIS BODY",
          "REDMP", 8200, lpu, ierr);
    }
    read_flag = -1;
    if (echo)
      write_header(lpu,
                   linear ? "LINEAR DAMPING COEFFICIENT DESCRIPTION - TXDMPL"
                          : "QUADRATIC DAMPING COEFFICIENT DESCRIPTION - TXDMPQ",
                   46);
  }
  if (!read_description(second ? text : nullptr, echo, "REDMP", second ? 500 : 300, lpu, ierr))
    return;
  if (!second) {
    FREAD_SKIP_CARDS(0);
    return;
  }
  if (echo) {
    WRITE_BLANK_LINES(1, lpu);
    label_line({"(F)", "(F)", "(F)", "(FL)", "(FL)", "(FL)"}, 9, 11, lpu);
    WRITE_BLANK_LINES(1, lpu);
  }
  if (!read_matrix_rows(block, false, linear ? "(T/L)" : "(T2/L2)", linear ? "(T)" : "(T2)", 7, 1,
                        echo, lpu, ierr)) {
    read_flag = -1;
    TRACE_ERROR_RETURN("REDMP", 600, lpu, ierr);
    return;
  }
  read_flag = 1;
  // Negative damping on the diagonal feeds energy into the body.
  for (int i = 1; i <= 6; ++i) {
    const float d = block[i + 6 * (i - 1) - 1];
    if (!sysfil::value_accepted(d >= 0.0f, linear ? "LINE DAMP" : "QUAD DAMP",
                                "ROW " + std::to_string(i) + " DIAGONAL", d,
                                "MUST NOT BE NEGATIVE", lpu, ierr))
      read_flag = -1;
  }
  sysfil::pass_over_rest_of_group(linear ? "LINE DAMP" : "QUAD DAMP", true, pass, lpu, ierr);
}

}  // namespace vork
