/*
 * Wraps the shared dialogue and output routines for a program's terminal steps and closing log.
 * The dialogue functions copy the caller's values into the argument arrays the library routines
 * take, make one call and pass its answer and status back through the reference arguments. The
 * printing functions write line by line to the unit they are given and return no status.
 */
#include "frame/menu_program.h"

#include <vector>

#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

void main_menu_choice(int32_t& ifile, int32_t& iresu, int32_t* pair, std::string_view title,
                      const std::string* texts, int32_t n, int32_t& choice, int32_t& ierr) {
  // The texts live in store while options refers to them, so both must last until MENU returns. A
  // negative n would turn into a huge size in the cast.
  std::vector<FText<60>> store(static_cast<std::size_t>(n));
  std::vector<FCStr> options(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    store[k].s().assign(FCStr(texts[k]));
    options[k] = store[k].cs();
  }
  std::string title_text(title);
  FStr title_buf(title_text);
  MENU(ifile, iresu, pair, title_buf, n, options.data(), tirs::kTerminateExit, choice, ierr);
}

void write_failed_item(int32_t term, std::string_view item_text, FCStr print_file_name) {
  FText<60> text{FCStr(item_text)};
  fio::blank(term);
  fio::put(term, " *** ERROR *** DURING EXECUTION OF : " + text.cs().str());
  fio::put(term, "     FURTHER INFORMATION ON PRINT FILE : " + print_file_name.str());
  // What to do about a work space that was too small, beside the pointer to the print file.
  put_allocation_advice(term);
}

void show_plotting_defaults(int32_t term, bool blank_after_rule, int32_t screen, int32_t plot,
                            FCStr file) {
  fio::blank(term);
  fio::put(term, "The following default plotting parameters are used:");
  fio::put(term, std::string(51, '-'));
  if (blank_after_rule) fio::blank(term);
  fio::Rec r;
  r.A("Screen device                 : ").I(screen, 4);
  fio::put(term, r);
  // Without clear the screen device's text would stay at the front of this line.
  r.clear().A("Plotting device               : ").I(plot, 4);
  fio::put(term, r);
  fio::put(term, "Plot file                     : " + std::string(file.trimmed()));
}

void ask_plotting_parameters(int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t& screen,
                             int32_t& plot, FStr file, int32_t& ierr) {
  const FCStr descriptions[3] = {FCStr("Screen device"), FCStr("Plotting device"),
                                 FCStr("Plot file")};
  // A low and high pair per item: 1 to 99 for each device, 0 and 0 for the text item.
  const float ranges[6] = {1.0f, 99.0f, 1.0f, 99.0f, 0.0f, 0.0f};
  float rvals[3] = {0.0f, 0.0f, 0.0f};
  int32_t ivals[3] = {screen, plot, 0};
  std::string unused(file.size(), ' ');
  // One entry per item, though only the third is text. The file buffer itself is handed over, so
  // only the devices need copying back below.
  const FStr tvals[3] = {FStr(unused), FStr(unused), file};
  ASK_PARAMETERS(ifile, iresu, pair, "Plotting parameters", 3, "IIC", descriptions, ranges,
                 rvals, ivals, tvals, ierr);
  // On failure the devices keep their former values; a positive status becomes 0.
  if (ierr < 0) return;
  ierr = 0;
  screen = ivals[0];
  plot = ivals[1];
}

void write_cpu_log(int32_t unit, const CpuLogLayout& layout, const CpuLogRow* rows, int32_t n,
                   float total) {
  // A 30-character text with value_width 10 fills columns 6 to 45, which a rule of 40 spans
  // exactly.
  const auto line = [&](std::string_view text, float value) {
    fio::Rec r;
    r.X(5).A(text).F(value, layout.value_width, 3);
    fio::put(unit, r);
  };
  const std::string dashes = "     " + std::string(static_cast<std::size_t>(layout.rule), '-');
  fio::blank(unit, 2);
  fio::put(unit, "     " + std::string(layout.heading));
  fio::put(unit, dashes);
  for (int32_t k = 0; k < n; ++k) line(rows[k].text, rows[k].seconds);
  fio::put(unit, dashes);
  // The total is the caller's figure, not a sum of the rows.
  line(layout.total_text, total);
  fio::put(unit, "     " + std::string(static_cast<std::size_t>(layout.rule), '='));
  if (layout.blank_after) fio::blank(unit);
}

}  // namespace vork
