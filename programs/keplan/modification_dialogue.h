// The dialogue steps that the modify/present actions of the static program share: a menu of
// texts, a question of real or integer parameters with its ranges, a name from a namespace and
// the heading lines of the print-file reports. All of them run outside the per-step paths.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dynamics/static_analysis.h"
#include "lines/characteristics_plot.h"
#include "platform/fio/text.h"
#include "qob/workspace.h"

namespace vork {

// Namespaces of the identifiers the modification dialogues show.
enum ModificationNamespace : int32_t {
  kBodyNames = 1,
  kCouplingNames = 10,
  kIrregularWaveNames = 11,
  kRegularWaveNames = 12,
  kCurrentNames = 13,
  kWindNames = 14,
};

// The shared curve plot of n curves of m points with the driver's graphics settings (the
// open-states kept by the caller when it gives them); messages on the terminal unit iterm.
void plot_curves(const CurvePlotDevices& plot, int32_t m, int32_t n, int32_t* records, float* x,
                 float* y, float* work1, float* work2, FStr title, const FCStr* x_desc,
                 const FCStr* labels, int32_t iterm, int32_t& ierr);

// A text of a table of C strings as a read-only text view.
inline FCStr ctext(const char* s) { return FCStr(std::string_view(s)); }

// The 8-character name of identifier i of namespace k, blank-filled; false (IERR -1) when the
// look-up fails.
bool namespace_name(int32_t k, int32_t i, FStr name, int32_t& ierr);
std::string namespace_name(int32_t k, int32_t i, int32_t& ierr);

// MENU with the title (50 characters) and items cut or padded to item_length; `choice` holds
// the default and receives the answer. IERR negative when the menu fails.
void ask_menu(DialogueArgs& d, const std::string& title, const std::vector<std::string>& items,
              int32_t item_length, int32_t exit_mode, int32_t& choice, int32_t& ierr);

// ASK_PARAMETERS with n real parameters (descriptions of 40 characters, ranges 2n values,
// values in/out). Returns the status: tirs::kAllKept when nothing new was given, 0 when
// values were typed, negative on failure.
int32_t ask_reals(DialogueArgs& d, const std::string& title, int32_t n,
                  const std::string* descriptions, const float* ranges, float* values);

// ASK_PARAMETERS with n parameters of the types given ("R" real from reals, "I" integer from
// ints, one letter per parameter), as ask_reals.
int32_t ask_mixed(DialogueArgs& d, const std::string& title, const std::string& types,
                  const std::string* descriptions, const float* ranges, float* reals,
                  int32_t* ints);

// ASK_PARAMETERS with n integer parameters, as ask_reals.
int32_t ask_integers(DialogueArgs& d, const std::string& title, int32_t n,
                     const std::string* descriptions, const float* ranges, int32_t* values);

// YESNO with the question cut or padded to 50 characters; `deflt` the default (kept answer),
// set to the answer. Returns the answer (1 yes); IERR negative on failure.
int32_t ask_yes_no(DialogueArgs& d, const std::string& question, int32_t& deflt, int32_t& ierr);

// A report heading on the print unit: `blanks_before` blank lines, the text and a line of
// `dashes` dashes (both through WRITE_TEXT_LINE), then `blanks_after` blank lines.
void report_heading(int32_t lpu, int32_t blanks_before, const std::string& text, int32_t dashes,
                    int32_t blanks_after);

}  // namespace vork
