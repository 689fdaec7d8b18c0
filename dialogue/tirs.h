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

// The twenty numbered switches, element k at s[k] (s[0] unused). A fresh run holds the
// start-up values, so the library works before INIT_TIRS_SWITCHES too.
struct TirsSwitches {
  int32_t s[21] = {0,
                   1,    // 1 IWAIT: the pause waits for return
                   1,    // 2 IDISP: replayed answers are echoed
                   1,    // 3 IFILE (program switch)
                   3,    // 4 IRESU (program switch)
                   0, 0, // 5, 6 the caller's pair (message unit, spare)
                   0,    // 7 IBATCH
                   0,    // 8 current macro level
                   3,    // 9 highest macro level
                   46,   // 10 unit of macro level 1
                   0,    // 11 replaying a macro file
                   0,    // 12 recording a macro file
                   5,    // 13 terminal input unit
                   6,    // 14 terminal output unit
                   1,    // 15 IRCK: range checks on
                   5,    // 16 NWCK: identification words compared
                   0,    // 17 forced batch
                   49,   // 18 unit of the message file
                   0,    // 19 message-file state
                   0};   // 20 log unit
};

void INIT_TIRS_SWITCHES(int32_t iwait, int32_t idisp, int32_t ifile, int32_t iresu,
                        const int32_t* pair, int32_t ibatch, int32_t max_level,
                        int32_t macro_unit1, int32_t term_in, int32_t term_out);
// Switch k (1..20); 0 for any other number.
int32_t GET_TIRS_SWITCH(int32_t k);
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

// ---------------------------------------------------------------------------------------------
// Text helpers and the line reader
// ---------------------------------------------------------------------------------------------

// Reads one line of `unit` into `line`. istat 0 success, 1 end of file, minus the I/O error
// code on a read error. The 21st end of file in a row stops the program. Forced batch reads
// nothing (istat 0, line untouched).
void TIRSRL(int32_t unit, FStr line, int32_t& istat);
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

// Decodes text(1:n) (upper-cased in place over its declared length) as an integer, a decimal
// number or a number with an E exponent. Status 0 number, 1 not a number, 2 n outside 1..50,
// -1 all blank. The real is limited to +-1.7E38; the integer is the value truncated toward zero
// (an integer literal exactly), 0 when it lies outside the int32 range.
void DECODE_VALUE(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status);
// DECODE_VALUE for an integer answer: a value outside the int32 range is status 1.
void DECODE_INTEGER_VALUE(float& rval, int32_t& ival, FStr text, int32_t n, int32_t& status);
// A free-format read of one real from text(1:n). Status 0 number, 1 no number, -1 a number of
// magnitude 2**31 or more (the integer is then 0).
void READ_NUMBER_TEXT(float& rval, int32_t& ival, FCStr text, int32_t n, int32_t& status);

// ---------------------------------------------------------------------------------------------
// Answer reading and the macro language
// ---------------------------------------------------------------------------------------------

// Reads one answer line from the terminal (terminal = 1, or no macro file replayed) or from the
// replayed macro file; runs "@" commands; status 0 answer, 1 comment or command (ask again, show
// the prompt), 2 command that used the screen (show the whole question), 10 empty answer.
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
// Reports a replayed line that does not fit and returns the user's choice: 1 accept, 2 ignore,
// 3 stop the replay, 4 read this answer from the keyboard. In batch: IERR -1.
void CHECK_MACRO_IDENT(int32_t kind, FStr line, int32_t& n, FCStr expected, int32_t& choice,
                       int32_t& iwait, int32_t& idisp, int32_t& ifile, int32_t& iresu,
                       int32_t* pair, int32_t& ibatch, int32_t& level, int32_t& replay,
                       int32_t& record, int32_t& term_in, int32_t& term_out, int32_t& ierr);

// ---------------------------------------------------------------------------------------------
// Prompts
// ---------------------------------------------------------------------------------------------

// Numbered menu. exit_mode 0 none, 1 "Return" (0), 2 "Terminate" (99). choice: in the default
// (any invalid value for none), out the chosen option. IERR unchanged on success, negative on
// failure.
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
// n typed parameters: types[k-1] "I", "R" or "C"; ranges 2n reals (low, high per parameter).
// IERR 10 when every present value was kept, 0 when a value was typed, negative on failure.
void ASK_PARAMETERS(int32_t& ifile, int32_t& iresu, int32_t* pair, FCStr title, int32_t n,
                    FCStr types, const FCStr* descriptions, const float* ranges,
                    float* real_values, int32_t* int_values, const FStr* text_values,
                    int32_t& ierr);

}  // namespace vork
