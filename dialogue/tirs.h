// TIRS, the terminal dialogue library: its switches, the line reader and text helpers, answer
// reading and decoding, the "@" macro language (recording and replaying macro files), and the
// prompts every program asks through (menu, yes/no, pause, text, number list, typed parameters).
//
// Conventions of every routine here:
// - texts carry their declared length (FCStr read-only, FStr written in place, blank padded);
// - an array of fixed-length texts is a pointer to views of one common length;
// - an argument the routine writes is a reference; inputs are passed by value;
// - the "switch pair" is two int32 words (pointer to the first);
// - a prompt's IERR is negative when batch input ended, an answer was refused in batch or a
//   replay check stopped the dialogue.
// Terminal lines go through units 5 and 6 (the runtime's standard input and output); macro files
// use the units 46.. of the macro levels.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// ---------------------------------------------------------------------------------------------
// Dialogue switches (module state) and terminal output
// ---------------------------------------------------------------------------------------------

namespace tirs {

// The twenty numbered dialogue switches. The names in capitals are those of the help and status
// texts of the macro language.
enum Switch : int32_t {
  kWait = 1,               // IWAIT: 1 the pause waits for return, 0 it does not
  kDisplay = 2,            // IDISP: 1 answers and commands read from a macro file are echoed
  kFileSwitch = 3,         // IFILE: program switch 0..5, handed back by every prompt
  kResultSwitch = 4,       // IRESU: program switch 0..5, handed back by every prompt
  kCallerMessageUnit = 5,  // first word of the caller's pair: its message unit
  kCallerSpare = 6,        // second word of the pair, only stored and handed back
  kBatch = 7,              // IBATCH, a BatchLevel
  kMacroLevel = 8,         // current macro level, 0 none
  kHighestMacroLevel = 9,  // macro levels in use at most
  kFirstMacroUnit = 10,    // unit of macro level 1; level L uses this unit + L - 1
  kReplaying = 11,         // 1 while answers are read from the current level's file
  kRecording = 12,         // 1 while questions and answers are recorded into it
  kTerminalIn = 13,        // terminal input unit
  kTerminalOut = 14,       // terminal output unit
  kRangeCheck = 15,        // IRCK: 1 typed values are checked against their ranges
  kIdentWords = 16,        // NWCK: identification words compared at replay, 0..5 (0: no check)
  kForcedBatch = 17,       // 1: nothing is read, every question takes its default silently
  kMessageFileUnit = 18,   // unit of the message file of "@ MSG_F"
  kMessageFileState = 19,  // a MessageFileState
  kLogUnit = 20,           // in batch, the report of a failed replay is copied there
};
constexpr int32_t kSwitchCount = 20;

// Values of switch 7 (IBATCH).
enum BatchLevel : int32_t {
  kInteractive = 0,
  kBatchRun = 1,              // a failed answer or command returns an error status
  kBatchStopsOnFailure = 2,   // and from this level on, such a failure stops the program
};

// Values of switch 19.
enum MessageFileState : int32_t {
  kNoMessageFile = 0,
  kProgramMessageFile = 1,  // the named file was already open in the program: its unit is used
  kOwnMessageFile = 2,      // the file was opened by "@ MSG_F", which closes it again
};

// "@ BATCH" sets switch 7 directly, also in forced batch, where SET_TIRS_SWITCH keeps it at 1.
void set_batch_despite_forced_batch(int32_t value);

// For a program whose answers files must fit its dialogue answer for answer: in a run whose
// answers come from a file (standard input not a terminal, no macro file replayed, not batch),
// an answer that a question refuses ends the run at once (abnormal stop) with the answer, the
// question and the reason, where otherwise the question is asked again and takes the answers
// meant for the questions after it.
void end_answers_run_on_refusal(bool on);

}  // namespace tirs

// The switches, element k at s[k] (s[0] unused). A fresh run holds the start-up values, so the
// library works before INIT_TIRS_SWITCHES too.
struct TirsSwitches {
  int32_t s[tirs::kSwitchCount + 1] = {0,
                                       1,      // IWAIT
                                       1,      // IDISP
                                       1,      // IFILE
                                       3,      // IRESU
                                       0, 0,   // the caller's pair
                                       0,      // IBATCH
                                       0,      // current macro level
                                       3,      // highest macro level
                                       46,     // unit of macro level 1
                                       0,      // replaying
                                       0,      // recording
                                       5,      // terminal input unit
                                       6,      // terminal output unit
                                       1,      // IRCK
                                       5,      // NWCK
                                       0,      // forced batch
                                       49,     // unit of the message file
                                       0,      // message-file state
                                       0};     // log unit
  int32_t& operator[](tirs::Switch k) { return s[k]; }
  int32_t operator[](tirs::Switch k) const { return s[k]; }
};

void INIT_TIRS_SWITCHES(int32_t iwait, int32_t idisp, int32_t ifile, int32_t iresu,
                        const int32_t* pair, int32_t ibatch, int32_t max_level,
                        int32_t macro_unit1, int32_t term_in, int32_t term_out);
// Switch k (1..20, a tirs::Switch); 0 for any other number.
int32_t GET_TIRS_SWITCH(int32_t k);
// Sets switch k, except that switch 7 stays while forced batch is on, switch 18 while a message
// file is set, and forced batch is stored as 0 or 1 (1 also sets switch 7).
void SET_TIRS_SWITCH(int32_t k, int32_t value);
// Switches 1, 2, 3, 4, the pair 5-6, 7, 8, 11, 12, 13 and 14.
void GET_TIRS_SWITCHES(int32_t& iwait, int32_t& idisp, int32_t& ifile, int32_t& iresu,
                       int32_t* pair, int32_t& ibatch, int32_t& level, int32_t& replay,
                       int32_t& record, int32_t& term_in, int32_t& term_out);
// One line to the terminal or to a macro file being recorded. cc "$" on the terminal output unit
// leaves the cursor behind the text and one blank; "CLEAR" writes nothing.
void WRITE_PROMPT_LINE(FCStr cc, int32_t unit, FCStr text);
void TIRS_IDENT(FStr name, FStr title, FStr version, FStr blank1, FStr blank2, FStr date);
int32_t LARGEST_INTEGER();
// Ends the run at once (abnormal stop, non-zero exit status) without message or exit banner.
[[noreturn]] void STOP_PROGRAM();

namespace tirs {
inline bool forced_batch() { return GET_TIRS_SWITCH(kForcedBatch) == 1; }
}  // namespace tirs

// ---------------------------------------------------------------------------------------------
// Text helpers and the line reader
// ---------------------------------------------------------------------------------------------

namespace tirs {
// istat of TIRSRL; a read error gives minus the I/O error code.
enum LineReadStatus : int32_t { kLineRead = 0, kLineAtEndOfFile = 1 };
}  // namespace tirs

// Reads one line of `unit` into `line`. istat a tirs::LineReadStatus. The 21st end of file in a
// row stops the program. Forced batch reads nothing (istat 0, line untouched).
void TIRSRL(int32_t unit, FStr line, int32_t& istat);
// The length of the last line TIRSRL read where it held more than blanks beyond the `line` it
// was read into (an answer past its field's last column); 0 where it fitted.
int64_t TIRSRL_CUT_LENGTH();
// Position of the first `ch` in text(1:n) and of the next one after it (0 when none).
void FIND_CHARACTER(FCStr text, int32_t n, FCStr ch, int32_t& ifirst, int32_t& inext);
// Drops leading blanks and makes every run of blanks one blank in text(1:n), in place; n is
// capped at the declared length (written back); nout the new length without trailing blank.
void SQUEEZE_BLANKS(FStr text, int32_t& n, int32_t& nout);
// Position of the last non-blank character of text(1:n), 0 when none.
int32_t LAST_NONBLANK(FCStr text, int32_t n);
// Splits text(1:n) into items separated by blanks or commas (two commas give an empty item),
// each cut at the common length of `items`; at most maxitems are stored and counted.
void SPLIT_ITEMS(FCStr text, int32_t& n, const FStr* items, int32_t& nitems, int32_t maxitems);

// ---------------------------------------------------------------------------------------------
// Answer decoding
// ---------------------------------------------------------------------------------------------

namespace tirs {
// Status of DECODE_VALUE and decode_integer_value.
enum DecodeStatus : int32_t {
  kNumber = 0,
  kNotANumber = 1,
  kLengthOutside = 2,  // n outside 1..kLongestDecodedText: nothing done
  kAllBlank = -1,
};
constexpr int32_t kLongestDecodedText = 50;
// Status of READ_NUMBER_TEXT.
enum NumberTextStatus : int32_t {
  kNumberRead = 0,
  kNoNumber = 1,
  kNumberBeyondInteger = -1,  // magnitude 2**31 or more: the real is set, the integer is 0
};
}  // namespace tirs

// Decodes text(1:n) (upper-cased in place over its declared length) as an integer, a decimal
// number or a number with an E exponent; status a tirs::DecodeStatus. The real is limited to
// +-1.7E38; the integer is the value truncated toward zero (an integer literal exactly), 0 when
// it lies outside the int32 range.
void DECODE_VALUE(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status);
// DECODE_VALUE for an integer answer: a value outside the int32 range is not a number.
void decode_integer_value(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status);
// A free-format read of one real from text(1:n); status a tirs::NumberTextStatus.
void READ_NUMBER_TEXT(float& rval, int32_t& ival, FCStr text, int32_t n, int32_t& status);

// ---------------------------------------------------------------------------------------------
// Answer reading and the macro language
// ---------------------------------------------------------------------------------------------

namespace tirs {
// The display status of READ_ANSWER: what the prompt does next.
enum AnswerStatus : int32_t {
  kAnswerRead = 0,          // an answer with at least one item: check and use it
  kAskAgain = 1,            // a comment or a command that left the screen: show the prompt
  kShowQuestionAgain = 2,   // a command that used the screen: show the whole question
  kEmptyAnswer = 10,        // no item: take the default where there is one
};
}  // namespace tirs

// Reads one answer line from the terminal (terminal = 1, or no macro file replayed) or from the
// replayed macro file; runs "@" commands; status a tirs::AnswerStatus.
// out_unit is the recording macro unit while recording, else the terminal output unit.
void READ_ANSWER(int32_t terminal, FStr prompt, FStr answer, int32_t& n, FCStr caller,
                 int32_t code, int32_t& status, int32_t& iwait, int32_t& idisp, int32_t& ifile,
                 int32_t& iresu, int32_t* pair, int32_t& ibatch, int32_t& level,
                 int32_t& replay, int32_t& record, int32_t& out_unit, int32_t& ierr);
// Runs one "@" command (its "@" already replaced by a blank).
void MACRO_COMMAND(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t& status, FCStr line,
                   int32_t& ierr);
// Abandons every active macro level.
void CLOSE_MACRO_FILE();
// Starts an interactive shell and waits for it; refused (with a message, status 1) in batch,
// in forced batch or when standard input is not a terminal. Returns 2 when the shell ran.
int32_t SPAWN_SHELL(int32_t unit);

// ---------------------------------------------------------------------------------------------
// Replay identification
// ---------------------------------------------------------------------------------------------

void COMPARE_IDENT_WORDS(int32_t first, FCStr a, int32_t& na, FCStr b, int32_t& nb,
                         int32_t& match);
void MATCH_OPTION_WORDS(int32_t first, FCStr a, int32_t& na, FCStr b, int32_t& nb,
                        int32_t& match);
namespace tirs {
// Why CHECK_MACRO_IDENT is called (its kind).
enum IdentCheck : int32_t {
  kIdentDiffers = 1,     // the identification differs from the question: accept is offered
  kWrongInput = 2,       // the replayed answer is not acceptable
  kOutOfRangeInput = 3,  // a replayed value outside its range; reported as a wrong input
};
// The user's choice after the report.
enum IdentChoice : int32_t {
  kAcceptLine = 1,        // take the line as the answer
  kIgnoreLine = 2,        // ask again: the next line of the file is read
  kStopReplay = 3,        // every macro level abandoned: ask again at the terminal
  kAnswerAtKeyboard = 4,  // this answer from the keyboard; the file is stepped back one line
};
}  // namespace tirs

// Reports a replayed line that does not fit and returns the user's choice, a tirs::IdentChoice.
// In batch: IERR -1.
void CHECK_MACRO_IDENT(int32_t kind, FStr line, int32_t& n, FCStr expected, int32_t& choice,
                       int32_t& iwait, int32_t& idisp, int32_t& ifile, int32_t& iresu,
                       int32_t* pair, int32_t& ibatch, int32_t& level, int32_t& replay,
                       int32_t& record, int32_t& term_in, int32_t& term_out, int32_t& ierr);

// ---------------------------------------------------------------------------------------------
// Prompts
// ---------------------------------------------------------------------------------------------

namespace tirs {
// The extra option of a menu (its exit mode).
enum MenuExit : int32_t {
  kNoExitOption = 0,
  kReturnExit = 1,     // "Return", option number kReturnChoice
  kTerminateExit = 2,  // "Terminate", option number kTerminateChoice
};
constexpr int32_t kReturnChoice = 0;
constexpr int32_t kTerminateChoice = 99;
}  // namespace tirs

// Numbered menu with a tirs::MenuExit. choice: in the default (any invalid value for none), out
// the chosen option. IERR unchanged on success, negative on failure.
void MENU(int32_t& ifile, int32_t& iresu, int32_t* pair, FStr title, int32_t n,
          const FCStr* options, int32_t exit_mode, int32_t& choice, int32_t& ierr);
// Yes/no question; deflt is clamped to 0..1 in place; answer 1 yes, 0 no.
void YESNO(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr question, int32_t& deflt,
           int32_t& answer, int32_t& ierr);
// Waits for return (not in batch, not with IWAIT off); show 1 writes the prompt text.
void CONTINUE(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t show, int32_t& ierr);
// Edits k text lines of length l (at most 70) held one after the other in `text`.
void ASK_TEXT(int32_t& ifile, int32_t& iresu, int32_t* pair, FStr question, int32_t k,
              int32_t l, FStr text, int32_t& ierr);
// Up to max_count integers within lowest..highest; count 0 for the default answer.
void ASK_NUMBER_LIST(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr question,
                     int32_t max_count, int32_t& count, int32_t lowest, int32_t highest,
                     int32_t* values, int32_t& ierr);
// Writes n lines between `before` and `after` blank lines.
void WRITE_TEXT_LINES(int32_t before, int32_t after, int32_t n, const FCStr* lines);
namespace tirs {
// IERR of ASK_PARAMETERS when every answer kept the present values (0: a value was typed).
constexpr int32_t kAllKept = 10;
}  // namespace tirs

// n typed parameters: types[k-1] "I", "R" or "C"; ranges 2n reals (low, high per parameter).
// IERR tirs::kAllKept, 0 when a value was typed, negative on failure.
void ASK_PARAMETERS(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr title, int32_t n,
                    FCStr types, const FCStr* descriptions, const float* ranges,
                    float* real_values, int32_t* int_values, const FStr* text_values,
                    int32_t& ierr);

}  // namespace vork
