// What the menu-driven program drivers share around their main menu: the menu with the
// library's Terminate entry over a table of item texts, the two lines that report a failed item
// on the terminal, and the CPU-time log per item that ends a run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fio/text.h"

namespace vork {

// One MENU over `n` item texts (cut or padded to 60 characters) with the Terminate entry
// (answer 99); `choice` in the default (any invalid value for none), out the answer.
void main_menu_choice(int32_t& ifile, int32_t& iresu, int32_t* pair, std::string_view title,
                      const std::string* texts, int32_t n, int32_t& choice, int32_t& ierr);

// " *** ERROR *** DURING EXECUTION OF : " with the item's text, then
// "     FURTHER INFORMATION ON PRINT FILE : " with the print file's name, after a blank line.
// The work-space advice of a failed allocation, when there is one, follows.
void write_failed_item(int32_t term, std::string_view item_text, FCStr print_file_name);

// The plotting defaults on the terminal: "The following default plotting parameters are used:",
// a rule of 51 dashes (and a blank line when `blank_after_rule`), the screen and plotting
// devices (I4) and the plot file.
void show_plotting_defaults(int32_t term, bool blank_after_rule, int32_t screen, int32_t plot,
                            FCStr file);

// The typed block "Plotting parameters": the screen and plotting devices (1 to 99) and the plot
// file (as long as `file`); the answers replace the values. IERR < 0 on failure, else 0.
void ask_plotting_parameters(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t& screen,
                             int32_t& plot, FStr file, int32_t& ierr);

// One row of the CPU-time log: its text (padded by the caller to the column of the values) and
// its seconds.
struct CpuLogRow {
  const char* text;
  float seconds;
};

// The layout of a program's CPU-time log: the heading after two blank lines, a rule of `rule`
// dashes, the rows, the rule again, the total row, a rule of `rule` equals signs; every line
// indented 5 columns, the seconds in Fw.3; `blank_after` a blank line at the end.
struct CpuLogLayout {
  std::string_view heading;
  int rule;
  int value_width;
  std::string_view total_text;
  bool blank_after;
};

void write_cpu_log(int32_t unit, const CpuLogLayout& layout, const CpuLogRow* rows, int32_t n,
                   float total);

}  // namespace vork
