/*
 * Wraps the many-argument calls of the dialogue library in short ones for the export program. Each
 * question hands on the run's ifile and iresu and the pair of the ExportRun, and turns a positive
 * status into 0, so that a caller need only test for a value below zero. The integer and real
 * questions share one path, ask_one; show_lines asks nothing and returns nothing.
 */
#include "programs/wuxter/export_dialogue.h"

#include <vector>

#include "dialogue/tirs.h"

namespace vork {

int32_t export_menu(ExportRun& ex, const std::string& title, std::initializer_list<std::string> items,
                    int32_t exit_mode, int32_t& choice) {
  std::vector<FText<60>> texts;
  for (const std::string& t : items) texts.emplace_back(FCStr(t));
  // The views are taken in a second loop, once texts has stopped growing: one taken earlier could
  // point into storage that a later emplace_back gave up.
  std::vector<FCStr> options;
  for (const auto& t : texts) options.push_back(t.cs());
  std::string t = title;
  int32_t ierr = 0;
  MENU(ex.run->ifile, ex.run->iresu, ex.pair, FStr(t), static_cast<int32_t>(options.size()),
       options.data(), exit_mode, choice, ierr);
  return ierr < 0 ? ierr : 0;
}

namespace {
int32_t ask_one(ExportRun& ex, const std::string& description, const char* type, float lowest,
                float highest, float& real, int32_t& integer) {
  const FCStr descriptions[1] = {FCStr(description)};
  const float ranges[2] = {lowest, highest};
  // The call takes room for a real, an integer and a text whatever the type, so the kinds not
  // asked for get placeholders.
  std::string unused(8, ' ');
  const FStr texts[1] = {FStr(unused)};
  int32_t ierr = 0;
  ASK_PARAMETERS(ex.run->ifile, ex.run->iresu, ex.pair, FCStr(description), 1, FCStr(std::string_view(type)),
                 descriptions, ranges, &real, &integer, texts, ierr);
  return ierr < 0 ? ierr : 0;
}
}  // namespace

int32_t ask_export_integer(ExportRun& ex, const std::string& description, int32_t lowest,
                           int32_t highest, int32_t& value) {
  float unused = 0.0f;
  // The bounds travel as four-byte reals, exact for whole numbers up to 2**24; 16777217 would
  // arrive as 16777216.
  return ask_one(ex, description, "I", static_cast<float>(lowest), static_cast<float>(highest),
                 unused, value);
}

int32_t ask_export_real(ExportRun& ex, const std::string& description, float lowest,
                        float highest, float& value) {
  int32_t unused = 0;
  return ask_one(ex, description, "R", lowest, highest, value, unused);
}

int32_t ask_export_text(ExportRun& ex, const std::string& question, FStr text) {
  std::string q = question;
  int32_t ierr = 0;
  ASK_TEXT(ex.run->ifile, ex.run->iresu, ex.pair, FStr(q), 1, static_cast<int32_t>(text.size()),
           text, ierr);
  return ierr < 0 ? ierr : 0;
}

void show_lines(int32_t before, int32_t after, std::initializer_list<std::string> lines) {
  std::vector<FCStr> views;
  for (const std::string& l : lines) views.emplace_back(l);
  WRITE_TEXT_LINES(before, after, static_cast<int32_t>(views.size()), views.data());
}

}  // namespace vork
