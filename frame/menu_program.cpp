#include "frame/menu_program.h"

#include <vector>

#include "dialogue/tirs.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

void main_menu_choice(int32_t& ifile, int32_t& iresu, int32_t* pair, std::string_view title,
                      const std::string* texts, int32_t n, int32_t& choice, int32_t& ierr) {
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
}

void write_cpu_log(int32_t unit, const CpuLogLayout& layout, const CpuLogRow* rows, int32_t n,
                   float total) {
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
  line(layout.total_text, total);
  fio::put(unit, "     " + std::string(static_cast<std::size_t>(layout.rule), '='));
  if (layout.blank_after) fio::blank(unit);
}

}  // namespace vork
