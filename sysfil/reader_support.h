// Pieces shared by the readers of the system description file: the identifier tables of the
// groups, banners and headers of the input echo, messages with their terminal copies, and the
// refusal of a group whose reader the system does not have yet.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/fio/text.h"

namespace vork::sysfil {

// Characters packed into one integer word of the work space (installation parameter 8).
inline constexpr int32_t kCharsPerWord = 4;

// An identifier table as FINDID takes it: n entries of three 4-character words.
struct IdTable {
  FCStr entries;
  int32_t n;
};

// The top-level groups of the file, in dispatch order (the code is the entry's position).
enum TopLevelGroup : int32_t {
  kSystemGroup = 1,
  kBodyGroup,
  kCouplingGroup,
  kJointGroup,
  kEnvironmentGroup,
  kGeneralLineGroup,
  kHydroCouplingGroup,
  kHlaGroup,
  kZedpGroup,
  kEndGroup,
};
inline constexpr IdTable kTopLevelTable{
    "SYSTDESCVORK"
    "BODYDATASPEC"
    "COUPDATA    "
    "JOINDATA    "
    "ENVIDATASPEC"
    "GENELINEDATA"
    "HYDRCOUPDATA"
    "HLA COMMSPEC"
    "ZEDPCOMMSPEC"
    "END         ",
    10};

// The sub-groups of a body group.
enum BodySubGroup : int32_t {
  kBodyLocation = 1,
  kBodyGeometry,
  kBodyMass,
  kRetardation,
  kHydroStiffness,
  kLinearDamping,
  kQuadDamping,
  kFirstOrderWave,
  kFirstOrderMotion,
  kWindCoefficients,
  kLinearCurrent,
  kQuadCurrent,
  kHlaExportGroup,
  kSecondOrderWave,
  kRollDampingTank,
  kSmallBody,
  kSpecifiedForce,
  kPositioning,
  kCurveData,
  kDistributedElements,
  kWaveDriftDamping,
  kExternalForce,
  kQuadTransfer,
  kFirstOrderDiff,
  kDiffWaveExport,
  kBodyComponents,
  kCouplingPoint,
  kWindTurbine,
};
inline constexpr IdTable kBodySubGroupTable{
    "BODYLOCADATA"
    "BODYGEOMDATA"
    "BODYMASSDATA"
    "RETAFUNC    "
    "HYDRSTIFDATA"
    "LINEDAMP    "
    "QUADDAMP    "
    "FIRSORDEWAVE"
    "FIRSORDEMOTI"
    "WINDFORCCOEF"
    "LINECURRCOEF"
    "QUADCURRCOEF"
    "HLA EXPO    "
    "SECOORDEWAVE"
    "ROLLDAMPTANK"
    "SMALBODYHYDR"
    "SPECFORC    "
    "POSISYSTDATA"
    "CURVDATA    "
    "DISTELEMFORC"
    "WAVEDRIFDAMP"
    "EXTEFORC    "
    "QUADTRANFUNC"
    "FIRSORDEDIFF"
    "DIFFWAVEEXPO"
    "BODYCOMP    "
    "COUPPOIN    "
    "WINDTURBSPEC",
    28};

// The sub-groups of the mass data of a body.
enum MassSubGroup : int32_t {
  kMassCoefficients = 1,
  kAddedMassZero,
  kAddedMassInfinite,
  kGravityIncluded,
  kTimeDependentMass,
};
inline constexpr IdTable kMassSubGroupTable{
    "MASSCOEF    "
    "ADDEMASSZERO"
    "ADDEMASSINFI"
    "GRAVFORCINCL"
    "TIMEDEPEMASS",
    5};

// The tables in which a group's end is found: its reader's and those of the readers above.
using TableChain = std::span<const IdTable>;
inline constexpr IdTable kInTopLevel[] = {kTopLevelTable};
inline constexpr IdTable kInBody[] = {kBodySubGroupTable, kTopLevelTable};
inline constexpr IdTable kInMassData[] = {kMassSubGroupTable, kBodySubGroupTable, kTopLevelTable};

// The three words of an identifier (12 characters) as messages show them: each word followed by
// one blank.
std::string identifier_words(FCStr ident);

// Where a message goes: the print unit, and the terminal when `terminal` holds.
struct MessageUnits {
  int32_t lpu;
  int32_t term_out;
  bool terminal;
  void line(std::string_view text) const;
  void blank() const { line(""); }
};
// The terminal copy of a reader's message: asked for by the caller and never in a batch run.
bool terminal_copy(bool wanted);

// A banner of the input echo: `blank_lines` empty lines, `rules` lines of "=" as long as the
// title, the title, and `rules` lines of "=" again; the lines indented five columns.
void write_banner(int32_t unit, int32_t blank_lines, std::string_view title, int32_t rules);

// A rule of `length` characters c ('=' or '-' without allocation), valid until the next call.
std::string_view rule_of(std::size_t length, char c);
inline constexpr std::size_t kLongestRule = 256;
// A header of the input echo: `blank_before` empty lines (two as a rule), the title, an
// underline of `underline` hyphens and `blank_after` empty lines, indented five columns.
void write_header(int32_t unit, std::string_view title, int32_t underline,
                  int32_t blank_before = 2, int32_t blank_after = 1);
// A box of the reading driver: two empty lines, then the frame line, the lines (each padded
// to the frame's width and closed by "!") and the frame line, indented five columns.
void write_frame_box(int32_t unit, std::initializer_list<std::string_view> lines);
// One line of a frame box from its text: "!", the text, blanks up to the frame's width, "!".
std::string frame_line(std::string_view text);

// Restarts the current card from its first item, as before an identifier is looked up; at the
// end of the file the card reader keeps its end-of-file status, which the look-up reports.
void restart_card();
// Decodes the three words of the current card's identifier without any report and looks them up
// in the tables of `chain`; true when one of them holds it. The card is restarted afterwards.
bool identifier_in(TableChain chain);
// Reads on from the current card to the next card whose identifier one of the tables of `chain`
// holds (title lines that begin with a letter are passed over too), or to the end of the file.
void pass_over_to_identifier(TableChain chain);
// An identifier card that no reader's table holds (a misspelt identifier): one error that names
// the nearest known identifier and where the card stands, and the cards passed over up to the
// next card whose identifier a reader knows, where reading goes on. False, and nothing done,
// for a known identifier, and after an error of the scan (IERR below 0): the card may then be a
// title or data line that a refused group left, and the readers end their groups as before.
// `table` is the reader's own table, whose identifiers come first among equally near ones.
bool refused_unknown_identifier(FCStr ident, const IdTable& table, int32_t lpu, int32_t& ierr);
// What the look-up of a sub-group's identifier card found.
enum class SubGroupLookup { kFound, kNotInTable, kEndOfFile };
// Restarts the current card and looks it up in a reader's table of sub-groups with FINDID (and
// its reports). An empty card costs one error and the look-up goes on with the next card.
SubGroupLookup next_sub_group(IdTable table, char (&ident)[12], int32_t& code, int32_t pass,
                              int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu,
                              int32_t& ierr);
// The refusal of a group whose reader the system does not have yet: one input error with the
// message "*** ERROR, DATA GROUP NOT YET READ :" and the identifier, and the group's cards passed
// over up to the next identifier of `chain`.
void refuse_unread_group(FCStr ident, TableChain chain, int32_t lpu, int32_t& ierr);

// The end of a group that was read whole: the cards up to the next one that begins with a
// letter are passed over, as FREAD_SKIP_CARDS(0) does. A data card met there is surplus (a row
// given twice, the rows of a sub-group whose identifier is missing) and would be lost without a
// word: in the storing pass (pass 2) the first of them is named on the print unit with their
// count, as one error when `surplus_is_error` (a matrix whose rows no longer stand where they
// belong), else as one warning of the reading (take_passed_over_warnings).
void pass_over_rest_of_group(std::string_view group, bool surplus_is_error, int32_t pass,
                             int32_t lpu, int32_t& ierr);
// After a code field's refused value: "     ALLOWED VALUES OF <name>:", one line per code from
// `first` to `last` with its meaning (`meanings` indexed by the code), and where the card stands.
void list_allowed_codes(int32_t lpu, std::string_view name, const std::string_view* meanings,
                        int32_t first, int32_t last);
// The same with the meanings of the codes first, first + 1, ... in order.
void list_allowed_codes(int32_t lpu, std::string_view name,
                        std::span<const std::string_view> meanings, int32_t first);
// Where the current card stands, after five blanks on the print unit (see fread_location).
void write_card_location(int32_t lpu);

// The warnings counted so, and by count_reading_warning, since the last call; the reading
// driver adds them to its own.
int32_t take_passed_over_warnings();
// One warning of the reading from a step that has no count of its own to return (the line
// characteristics' set-up).
void count_reading_warning();

// A value that would make the model meaningless, refused: when `ok` is false, the print unit
// gets " *** ERROR ***  <card>: <name> = <value> <rule>" after a blank line and IERR one error
// less. Returns `ok`.
bool value_accepted(bool ok, std::string_view card, std::string_view name, float value,
                    std::string_view rule, int32_t lpu, int32_t& ierr);
// The largest direction taken [deg]: a hundred turns. Beyond it a single-precision angle has no
// degrees left (1e30 degrees turns into no number at all in the files written).
inline constexpr float kLargestDirection = 36000.0f;
// A direction [deg] no larger in size than kLargestDirection, else refused as above.
bool direction_accepted(std::string_view card, std::string_view name, float degrees, int32_t lpu,
                        int32_t& ierr);

}  // namespace vork::sysfil
