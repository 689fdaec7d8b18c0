#include "frame/print_file.h"

#include <string>
#include <string_view>
#include <vector>

#include "frame/block_letters.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/module_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

PageState& page() { return rt().state<PageState>(); }

// The letter-spaced name of a program on its own record, beginning in column 32.
void spaced_name(int32_t lpu, std::string_view name) {
  std::string line(31, ' ');
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (k > 0) line.push_back(' ');
    line.push_back(name[k]);
  }
  fio::put(lpu, line);
}

// The running program in seven-row block letters, "RUN OF" to the left of the second row and
// its one to three descriptive words to the right of the middle rows.
void running_block(int32_t lpu, std::string_view name, const std::vector<const char*>& words) {
  const int first_word_row = words.size() == 3 ? 2 : 3;
  for (int row = 0; row < 7; ++row) {
    std::string line = row == 1 ? "  RUN OF  " : std::string(10, ' ');
    line += block_row(name, 7, row, 2);
    const int w = row - first_word_row;
    if (w >= 0 && w < static_cast<int>(words.size())) {
      line += "   ";
      line += words[static_cast<std::size_t>(w)];
    }
    fio::put(lpu, FCStr(line).trimmed());
  }
}

// The file chain of the programs the header names, in order, with the words that describe each
// when it is the one running.
struct ChainProgram {
  ModuleCode module;
  std::vector<const char*> words;
};
const ChainProgram kFileChain[] = {
    {kPelgir, {"INPUT", "MODULE"}},
    {kKeplan, {"STATIC", "ANALYSIS", "MODULE"}},
    {kRuvota, {"DYNAMIC", "ANALYSIS", "MODULE"}},
    {kZobane, {"OUTPUT", "MODULE"}},
};

// The chain with the running program in block letters, every other by its letter-spaced name.
// The export program is not in the chain: its header names the programs up to the time-domain
// program and then itself on a record of its own.
void program_chain(int32_t lpu, int32_t module) {
  const std::size_t shown = std::size(kFileChain) - (module == kWuxter ? 1 : 0);
  for (std::size_t k = 0; k < shown; ++k) {
    const ChainProgram& p = kFileChain[k];
    if (p.module == module)
      running_block(lpu, module_program_name(p.module), p.words);
    else
      spaced_name(lpu, module_program_name(p.module));
    fio::blank(lpu, k + 1 == std::size(kFileChain) ? 2 : 1);
  }
  if (module == kWuxter) {
    fio::put(lpu, "     Run of   WUXTER");
    fio::blank(lpu);
  }
}

}  // namespace

void INIPAG(int32_t module, int32_t* date_record, FStr date_text, int32_t lpu, int32_t& ierr) {
  PageState& p = page();
  p.page = 0;
  p.lpu = lpu;
  p.lines_per_page = 60;
  p.line_counter = 61;

  FText<64> heading;
  // Every code but those of the other four programs heads its pages as the input program.
  const std::string_view name =
      (module >= kKeplan && module <= kWuxter) ? module_program_name(module) : "PELGIR";
  heading.s().sub(1, 11).assign(std::string("VORK-") + std::string(name));

  CURRENT_DATE_TIME(date_text, date_record);

  if (traced_error_exit(ierr != 0, "INIPAG", 0, lpu, ierr)) return;
  heading.s().sub(27, 43).assign(date_text);
  heading.s().sub(57, 63).assign("PAGE : ");
  PACK_TEXT_WORDS(heading.cs(), p.heading, 64);
}

void NEW_PAGE_CHECK(int32_t n) {
  PageState& p = page();
  // Sums in 64 bits: a block of any size, however large, only fills the page.
  if (int64_t{p.line_counter} + n <= p.lines_per_page) {
    p.line_counter += n;
    return;
  }
  // Every finished page goes out to the file, so that a run that is killed keeps it.
  if (p.page >= 1) fio::flush(p.lpu);
  p.page += 1;
  if (p.page >= 2) fio::put(p.lpu, " \f");
  p.line_counter = int64_t{n} + 3 < p.lines_per_page ? n + 3 : p.lines_per_page;

  FText<64> heading;
  UNPACK_TEXT_WORDS(heading.s(), p.heading, 64 / GET_INSTALL_PARAM(kCharsPerWordParam));
  fio::Rec r;
  r.X(5).A(heading.cs().view()).I(p.page, 4);
  fio::put(p.lpu, r);
  fio::blank(p.lpu, 2);
}

void HEADFI(int32_t module, int32_t ifile, FCStr link_date_text, const int32_t* version,
            FCStr version_text, int32_t lpu, int32_t& ierr) {
  if (ifile == 1) NEW_PAGE_CHECK(5);
  if (ifile >= 2) NEW_PAGE_CHECK(47);

  if (ifile >= 2) {
    if (traced_error_exit(module < kPelgir || module > kWuxter, "HEADFI", 500, lpu, ierr)) return;
    // Product banner
    fio::blank(lpu, 5);
    for (int row = 0; row < 10; ++row)
      fio::put(lpu, FCStr(std::string(9, ' ') + block_row("VORK", 10, row, 4)).trimmed());
    // Title block
    fio::blank(lpu, 2);
    fio::put(lpu, std::string(16, ' ') + "SIMULATION OF MOORED AND COUPLED FLOATING STRUCTURES");
    fio::blank(lpu);
    fio::put(lpu, std::string(29, ' ') + "DEVELOPED AND MAINTAINED BY");
    fio::blank(lpu);
    fio::put(lpu, std::string(29, ' ') + "BRENTALO");
    fio::blank(lpu, 2);
    // The chain of the five programs, the running one in block letters
    program_chain(lpu, module);
  }

  // Version, development warning and link date
  const std::string version_record =
      std::string(18, ' ') + "Version " + std::string(version_text.trimmed());
  if (ifile == 1) {
    fio::put(lpu, version_record);
  } else if (ifile >= 2) {
    WRITE_BLANK_LINES(1, lpu);
    fio::blank(lpu, 2);
    fio::put(lpu, version_record);
    WRITE_BLANK_LINES(1, lpu);
  }
  if (version[1] % 2 != 0) {
    fio::blank(lpu);
    fio::put(lpu, std::string(18, ' ') + "WARNING: DEVELOPMENT VERSION");
  }
  fio::blank(lpu);
  fio::put(lpu, std::string(18, ' ') + "MODULE LINKED AT " + std::string(link_date_text.view()));
  fio::blank(lpu);
  if (ifile >= 2) WRITE_BLANK_LINES(1, lpu);
}

}  // namespace vork
