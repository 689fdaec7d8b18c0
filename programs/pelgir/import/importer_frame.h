// The common frame of the hydrodynamic-data importers: open the outside program's result file
// (status old: a mistyped name is refused, never created), the heading and dump markers around
// the scan pass, the result-kind questions, the replacement of the chosen kinds' arrays, the
// read pass, the identifying text, the recording of each kind in KBODY and KSTAT and its text,
// the closing box, then the confirmation of mass data, initial position and hydrostatic
// stiffness. The importers differ only by the rows of ImporterTexts and their passes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"
#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// The install parameter of the unit on which the importers read their text files.
inline constexpr int32_t kAsciiUnitParam = 48;

// What one importer's file and frame steps say.
struct ImporterTexts {
  const char* routine;       // name in traces
  const char* default_name;  // default file name
  const char* heading;       // the print-file heading of step 4
  const char* text_prompt;   // the identifying-text prompt
  const char* closed_box;    // the middle line of the closing box
};

// The result kinds the frame replaces and records.
enum ResultKind : int32_t { kAmdaKind, kWaveKind, kMotionKind, kDriftKind, kResultKinds };

// The working set of one import, reset at the start of every call.
struct ImportWork {
  int32_t ndir = 0, nfreq = 0, npair = 0;
  bool found[kResultKinds] = {};
  float mass[7] = {};   // in the order of RMASS, products of inertia as mass-matrix entries
  float cog[3] = {};
  float position[6] = {};
  float stiffness[42] = {};  // (1..6) reference, (7..42) the 6x6 matrix
  std::string text1, text2;  // the identifying text, two lines of 60
  float fac = 1.0f;
  int32_t symmetry = 0;
};

// Clears the KBODY and KSTAT words of a kind whose arrays are deleted, so that no consumer reads
// past an empty array after a later step fails.
void clear_kind_words(Session& s, ResultKind kind);

// Places C33, C34, C35, C44, C45, C46, C55, C56 into the 6x6 matrix m (column by column); the
// other entries are left as they are.
void FILL_RESTORING_MATRIX(float* m, const float* c);

// Steps 14 to 16 of the frame: mass data, initial position and the stiffness from the file
// (scaled by work.fac), each asked, stored, marked and echoed.
bool confirm_body_data(Session& s, const ImporterTexts& t, ImportWork& work, int32_t& ierr);

// ---- The body-data steps that close every import ---------------------------------------------
// Each is asked with the file's values as defaults, stored, marked in KSTAT and echoed on the
// print file. TERPAX words them in mixed case, the other importers in capitals; an echo heading
// stands after `blanks` blank lines. A failed question traces the routine at the label given.

// The centre-of-gravity block and the echo of the mass data, in mixed case or in capitals.
struct MassEchoWording {
  const char* cog_block;        // "CENTRE OF GRAVITY"
  const char* cog_names[3];
  const char* heading;          // "MASS DATA HAVE BEEN DEFINED AS:"
  const char* cog_echo[3];      // the echo lines of XCOG, YCOG, ZCOG
  const char* mass_echo;        // RM
  const char* inertia_echo[6];  // RIXX, RIYX, RIYY, RIZX, RIZY, RIZZ
};

// The questions and echo of the mass data.
struct MassWording {
  const char* question;  // "SPECIFY BODY MASS DATA ?"
  const char* block;     // title of the block of seven
  const char* first;     // its first entry, the body mass
  const MassEchoWording* echo;
};
// TERPAX; BLENOD and DUVE ("MASS DATA", "BODY MASS (BODY FIXED ORIGIN)"); WAMIT, MOSES and the
// SESAM Interface File ("MASS DATA (BODY FIXED ORIGIN)", "BODY MASS").
extern const MassWording kMixedCaseMass, kCapitalMass, kCoefficientMass;

// The question, block and echo of the initial position.
struct PositionWording {
  const char* question;    // "SPECIFY INITIAL POSITION ?"
  const char* block;       // "INITIAL POSITION"
  const char* names[6];
  const char* const (*echo)[3];  // text, name, unit of each of the six echo lines
  float low;                     // the least value an entry takes
};
extern const PositionWording kMixedCasePosition, kCapitalPosition;

// RCOG and RMASS defined when the body has no mass data yet.
bool import_mass_arrays(Session& s, const char* routine, int32_t& ierr);
// The mass question and, on yes, the block of seven on m (defaults in, answers out); label 6200.
bool import_ask_mass(Session& s, const MassWording& w, const char* routine, float* m,
                     int32_t& ierr);
// RMASS from the block's values, whose products of inertia are the mass matrix's entries: RIYX,
// RIZX and RIZY are their negatives.
void import_store_mass(Session& s, const float* m);
// The centre-of-gravity block with cog as defaults, into RCOG; label 6300.
bool import_ask_cog(Session& s, const MassWording& w, const char* routine, const float* cog,
                    int32_t& ierr);
// The echo of RCOG and RMASS.
void import_echo_mass(const Session& s, const MassWording& w, int32_t blanks);
// The position question, on yes the block with `offered` as defaults (its answers taken), on no
// `unanswered` taken; RLOCA := that, KSTAT(1) = 1 and the echo. RLOCA must be defined. The
// question traces at question_label, the block at 6500.
bool import_confirm_position(Session& s, const PositionWording& w, const char* routine,
                             const float* offered, const float* unanswered,
                             int32_t question_label, int32_t blanks, int32_t& ierr);
// The block "RESTORING COEFFICIENTS" of C33 ... C56.
bool import_ask_restoring(Session& s, float* c, int32_t& ierr);
// The 44-dash echo of a 6x6 matrix m (column by column) under its title and unit heading.
void import_echo_matrix(const Session& s, const char* title, const char* units, const float* m,
                        int32_t blanks);
// The echo of the stiffness matrix RSTIF(7..42).
void import_echo_stiffness(const Session& s, int32_t blanks);
// "USE EXTERNAL LINEAR DAMPING MATRIX ?": on yes RLDAMP := damping, KSTAT(7) = 1, the echo and
// the text; the question traces at 6700.
bool import_confirm_damping(Session& s, const char* routine, const float* damping,
                            const std::string& text1, const std::string& text2, int32_t& ierr);

// The closing steps of the importers that take restoring coefficients rather than a stiffness
// matrix (WAMIT, MOSES, the SESAM Interface File, BLENOD): the mass data, the initial position,
// the hydrostatic stiffness from eight restoring coefficients and the external linear damping
// matrix, each asked with the file's values as defaults, stored, marked in KSTAT and echoed in
// capitals.
struct CoefficientConfirm {
  const char* routine = "";
  // Mass-matrix values: M, then the elements (4,4), (5,4), (5,5), (6,4), (6,5), (6,6).
  float mass[7] = {};
  float cog[3] = {};
  float position[6] = {};   // the defaults of the position block; also taken on "no"
  float restoring[8] = {};  // C33, C34, C35, C44, C45, C46, C55, C56
  // The restoring coefficients hold the weight term -M g ZCOG of the file's mass (mass[0]) at
  // this height of its centre of gravity: C44 and C55 are corrected to the mass and centre of
  // gravity confirmed before they are offered.
  bool weight_term = false;
  float weight_cog_z = 0.0f;
  // Reference position of the stiffness: the confirmed initial position, or zeros.
  bool stiffness_at_position = true;
  bool offer_damping = false;
  float damping[36] = {};   // RLDAMP as stored: element 6(r-1)+c of file row r, column c
  std::string text1, text2;
  // The wording of the mass and position steps.
  const MassWording* mass_wording = &kCoefficientMass;
  const PositionWording* position_wording = &kCapitalPosition;
  // The position block offers the body's present RLOCA rather than `position` (still taken on
  // "no").
  bool offer_present_position = false;
  // Blank lines before each echo heading, and the trace labels of the position and stiffness
  // questions.
  int32_t blanks = 2;
  int32_t position_label = 6400, stiffness_label = 6600;
};

// BLENOD's steps: its mass block, the present position offered, one blank line before each
// echo, the stiffness reference at zero.
void blenod_confirm(CoefficientConfirm& c);

// Steps 14 to 17 of the frame; false with IERR = -1 and the trace after a failed question.
bool confirm_coefficient_body_data(Session& s, CoefficientConfirm& c, int32_t& ierr);

// A value for a message line, as E12.5 writes it, without its leading blanks.
std::string import_number(float v);

// Dialogue pieces the importers share: a parameter block of n reals (defaults in, answers out),
// a yes/no question with default yes, and a heading underlined on the print file after `blanks`
// blank lines.
bool import_ask_reals(Session& s, const char* title, int32_t n, const char* const* names,
                      const float* ranges, float* values, int32_t& ierr);
bool import_ask_yes(Session& s, const char* question, int32_t& answer, int32_t& ierr);
void import_heading(const Session& s, const std::string& text, int32_t lines, int32_t blanks = 1);

// The pieces every importer's frame shares. import_fail: IERR -1 and the error trace of the
// routine at the label (false, so that a caller can return it). import_marker: the start or end
// marker of the heading dump (the text followed by 35 asterisks) on both units.
// import_selected: a kind's "have been selected" line on the print file, underlined with
// `dashes` dashes (the message's length when negative).
bool import_fail(const Session& s, const char* routine, int32_t label, int32_t& ierr);
void import_marker(const Session& s, const char* text);
void import_selected(const Session& s, const std::string& message, int32_t dashes = -1);

// A table of all six DOFs of the wave-force, motion or drift kind recorded: its directions,
// frequencies, stored flag, the DOFs' start words `block` reals apart after the frequencies and
// directions, its symmetry code, the six DOFs marked.
void import_record_table(Session& s, ResultKind kind, int32_t ndir, int32_t nfreq, int32_t block,
                         int32_t symmetry);
// The "have been selected" line of a kind read by the frame's importers (TERPAX, BLENOD) and the
// identifying text stored with it.
void import_kind_selected(Session& s, ResultKind kind, const ImportWork& work);

// The outside program's result file of the given kind opened under the name asked (status
// old: a mistyped name is refused, never created); `name` the default in, the name taken out;
// a failure traces `routine` at 2000.
bool import_open(Session& s, FText<40>& name, int32_t file_kind, const char* routine,
                 int32_t& ierr);
// The print file's heading of the file's part of an import, underlined.
void import_file_heading(const Session& s, const std::string& heading);

// The arrays of a kind taken, deleted with their KBODY and KSTAT words cleared before the kind
// is read anew: KAMDA and RAMDA (at label and label + 10), RWFTRF, RMOTRF or RWADRF (at label).
// `routine` names the data base's failures.
bool import_remove_kind(Session& s, ResultKind kind, const char* routine, int32_t label,
                        int32_t& ierr);
// The identifying text of the kinds taken, two lines of 60 with `offered` as default; a failed
// question traces `routine` at 1400.
bool import_ask_text(Session& s, const char* prompt, const char* routine, std::string offered,
                     std::string& text1, std::string& text2, int32_t& ierr);
// The box around `line` that closes the file's part of an import, after `blanks` blank lines,
// on the print file and the terminal; page_lines > 0 keeps it on one page.
void import_closed_box(const Session& s, const char* line, int32_t blanks, int32_t page_lines);

// Runs one importer so that a refused file leaves the body as it was: the used part of the work
// space (the data base's control words, every array and the texts) and the body menu's
// drift-damping method are kept before the import and put back when it fails, the storage it
// had taken beyond the old top cleared. The import's own messages stay on the print file.
using Importer = void (*)(Session& s, int32_t& ierr);
void import_keeping_body(Session& s, Importer importer, int32_t& ierr);

// The refusal of a damaged, cut, empty or foreign file: "Error detected at line n of the
// <file> file" on the print file and the terminal, the offending line when there is one, and
// why, then the error trace of the routine. A file that ends before what it announced is
// reported at the line after its last one. Returns -1.
int32_t import_line_error(const Session& s, const char* routine, int32_t label, const char* file,
                          int64_t line_number, const std::string* line, const std::string& why);
// The same lines without the trace, for readers whose callers trace the failure.
void import_line_message(const Session& s, const char* file, int64_t line_number,
                         const std::string* line, const std::string& why);

}  // namespace vork::pelgir
