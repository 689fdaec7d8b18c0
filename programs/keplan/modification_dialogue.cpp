// The dialogue steps shared by the modify/present actions.
#include "programs/keplan/modification_dialogue.h"

#include <algorithm>

#include "dialogue/tirs.h"
#include "frame/curve_plot.h"
#include "frame/echo.h"
#include "frame/namespaces.h"

namespace vork {

namespace {

// Headings, questions and parameter descriptions have fixed widths; a menu item's width comes from
// the caller of ask_menu instead.
constexpr std::size_t kQuestionLength = 50;
constexpr std::size_t kDescriptionLength = 40;

// Cuts first and fills afterwards, so the result has exactly n characters: with n = 8, "Offset"
// gains two blanks and a text of 12 characters loses its last four.
std::string padded(const std::string& text, std::size_t n) {
  std::string s = text.substr(0, std::min(text.size(), n));
  s.resize(n, ' ');
  return s;
}

// The common path of ask_reals, ask_integers and ask_mixed. The length of types is the number of
// parameters, so descriptions needs that many texts and ranges twice as many limits. Values are
// indexed by parameter position in both arrays: with "RRIR" the third answer is ints[2] and the
// fourth is reals[3], not reals[2].
int32_t ask_typed(DialogueArgs& d, const std::string& title, const std::string& types,
                  const std::string* descriptions, const float* ranges, float* reals,
                  int32_t* ints) {
  const int32_t n = static_cast<int32_t>(types.size());
  std::vector<std::string> texts(static_cast<std::size_t>(n));
  std::vector<FCStr> views(static_cast<std::size_t>(n));
  // The views point into texts, which has its final size already and must outlive the
  // ASK_PARAMETERS call.
  for (int32_t k = 0; k < n; ++k) {
    texts[k] = padded(descriptions[k], kDescriptionLength);
    views[k] = FCStr(texts[k]);
  }
  // Zeroed scratch replaces an array the caller passed as null; what is answered into it is
  // dropped on return.
  std::vector<float> real_scratch(static_cast<std::size_t>(n), 0.0f);
  std::vector<int32_t> int_scratch(static_cast<std::size_t>(n), 0);
  std::vector<std::string> text_values(static_cast<std::size_t>(n), std::string(16, ' '));
  std::vector<FStr> text_views;
  for (std::string& t : text_values) text_views.emplace_back(t);
  const std::string heading = padded(title, kQuestionLength);
  int32_t status = 0;
  ASK_PARAMETERS(d.ifile, d.iresu, d.pair, FCStr(heading), n, FCStr(types), views.data(), ranges,
                 reals ? reals : real_scratch.data(), ints ? ints : int_scratch.data(),
                 text_views.data(), status);
  return status;
}

}  // namespace

// A nonzero status of either sign counts as failure. On success ierr is left as it came in, so an
// earlier error is not cleared here.
bool namespace_name(int32_t k, int32_t i, FStr name, int32_t& ierr) {
  name.fill(' ');
  int32_t st = 0;
  NS_GET_ID(i, name, k, st);
  if (st == 0) return true;
  ierr = -1;
  return false;
}

// The success flag is dropped here, so only ierr tells a failed look-up from a found name.
std::string namespace_name(int32_t k, int32_t i, int32_t& ierr) {
  FText<8> name;
  namespace_name(k, i, name.s(), ierr);
  return std::string(name.cs().data(), 8);
}

void ask_menu(DialogueArgs& d, const std::string& title, const std::vector<std::string>& items,
              int32_t item_length, int32_t exit_mode, int32_t& choice, int32_t& ierr) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  for (const std::string& item : items) texts.push_back(padded(item, item_length));
  std::vector<FCStr> views;
  // Views are taken only once texts is complete, because a growing vector moves its strings and
  // could leave earlier views dangling.
  for (const std::string& t : texts) views.emplace_back(t);
  std::string heading = padded(title, kQuestionLength);
  MENU(d.ifile, d.iresu, d.pair, FStr(heading), static_cast<int32_t>(views.size()), views.data(),
       exit_mode, choice, ierr);
}

int32_t ask_reals(DialogueArgs& d, const std::string& title, int32_t n,
                  const std::string* descriptions, const float* ranges, float* values) {
  return ask_typed(d, title, std::string(static_cast<std::size_t>(n), 'R'), descriptions, ranges,
                   values, nullptr);
}

int32_t ask_integers(DialogueArgs& d, const std::string& title, int32_t n,
                     const std::string* descriptions, const float* ranges, int32_t* values) {
  return ask_typed(d, title, std::string(static_cast<std::size_t>(n), 'I'), descriptions, ranges,
                   nullptr, values);
}

int32_t ask_mixed(DialogueArgs& d, const std::string& title, const std::string& types,
                  const std::string* descriptions, const float* ranges, float* reals,
                  int32_t* ints) {
  return ask_typed(d, title, types, descriptions, ranges, reals, ints);
}

int32_t ask_yes_no(DialogueArgs& d, const std::string& question, int32_t& deflt, int32_t& ierr) {
  const std::string q = padded(question, kQuestionLength);
  int32_t answer = 0;
  YESNO(d.ifile, d.iresu, d.pair, FCStr(q), deflt, answer, ierr);
  // After a failure the default stays as it was and the returned answer means nothing, so callers
  // test ierr first.
  if (ierr >= 0) deflt = answer;
  return answer;
}

void plot_curves(const CurvePlotDevices& plot, int32_t m, int32_t n, int32_t* records, float* x,
                 float* y, float* work1, float* work2, FStr title, const FCStr* x_desc,
                 const FCStr* labels, int32_t iterm, int32_t& ierr) {
  // These stand in for open-states the caller does not keep; they start at 0 on each call and are
  // forgotten on return.
  int32_t screen_state = 0, plot_state = 0;
  CURVE_PLOT_MENU(m, n, records, x, y, work1, work2, title, x_desc, labels, 0, plot.screen,
                  plot.plotter, plot.plot_file, plot.plot_unit, plot.ident[0], plot.ident[1],
                  plot.ident[2], plot.ident[3],
                  plot.screen_state ? *plot.screen_state : screen_state,
                  plot.plot_state ? *plot.plot_state : plot_state, iterm, ierr);
}

// The length of the rule is the caller's choice, not taken from the text, and must not be
// negative.
void report_heading(int32_t lpu, int32_t blanks_before, const std::string& text, int32_t dashes,
                    int32_t blanks_after) {
  WRITE_BLANK_LINES(blanks_before, lpu);
  WRITE_TEXT_LINE(FCStr(text), lpu);
  WRITE_TEXT_LINE(FCStr(std::string(static_cast<std::size_t>(dashes), '-')), lpu);
  WRITE_BLANK_LINES(blanks_after, lpu);
}

}  // namespace vork
