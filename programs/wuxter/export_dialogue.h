// The questions of the export program as one-line calls over the dialogue library: a menu over
// a list of texts, one typed integer or real parameter, a yes/no question and a text line.
// Each returns the library's status: negative on failure, else 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/fio/text.h"
#include "programs/wuxter/export_state.h"

namespace vork {

// choice: in the default, out the answer (tirs::kReturnChoice with exit mode tirs::kReturnExit).
int32_t export_menu(ExportRun& ex, const std::string& title, std::initializer_list<std::string> items,
                    int32_t exit_mode, int32_t& choice);
int32_t ask_export_integer(ExportRun& ex, const std::string& description, int32_t lowest,
                           int32_t highest, int32_t& value);
int32_t ask_export_real(ExportRun& ex, const std::string& description, float lowest,
                        float highest, float& value);
// One line of `text` (at most 70 characters) edited with its present content as the default.
int32_t ask_export_text(ExportRun& ex, const std::string& question, FStr text);
// Lines on the terminal between `before` and `after` blank lines.
void show_lines(int32_t before, int32_t after, std::initializer_list<std::string> lines);

}  // namespace vork
