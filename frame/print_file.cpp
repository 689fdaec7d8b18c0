#include "frame/print_file.h"

#include <string>
#include <string_view>

#include "frame/block_letters.h"
#include "frame/core/dates.h"
#include "frame/core/install.h"
#include "frame/core/packing.h"
#include "frame/core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

PageState& page() { return rt().state<PageState>(); }

void put(int32_t lpu, std::string_view text) { fio::write_record(lpu, text); }

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The letter-spaced name of a program on its own record, beginning in column 32.
void spaced_name(int32_t lpu, std::string_view name) {
  std::string line(31, ' ');
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (k > 0) line.push_back(' ');
    line.push_back(name[k]);
  }
  put(lpu, line);
}

// The running program in seven-row block letters, "RUN OF" to the left of the second row and
// its one to three descriptive words to the right of the middle rows.
void running_block(int32_t lpu, std::string_view name, std::initializer_list<const char*> words) {
  const int first_word_row = words.size() == 3 ? 2 : 3;
  for (int row = 0; row < 7; ++row) {
    std::string line = row == 1 ? "  RUN OF  " : std::string(10, ' ');
    line += block_row(name, 7, row, 2);
    const int w = row - first_word_row;
    if (w >= 0 && w < static_cast<int>(words.size())) {
      line += "   ";
      line += *(words.begin() + w);
    }
    put(lpu, trim_right(line));
  }
}

void empty(int32_t lpu, int n = 1) {
  for (int i = 0; i < n; ++i) put(lpu, "");
}

}  // namespace

void INIPAG(int32_t module, int32_t* date_record, FStr date_text, int32_t lpu, int32_t& ierr) {
  PageState& p = page();
  p.page = 0;
  p.lpu = lpu;
  p.lines_per_page = 60;
  p.line_counter = 61;

  FText<64> heading;
  std::string_view name = (module >= 2 && module <= 5) ? module_program_name(module) : "PELGIR";
  heading.s().sub(1, 11).assign(std::string("VORK-") + std::string(name));

  CURRENT_DATE_TIME(date_text, date_record);

  if (ierr == 0) {
    heading.s().sub(27, 43).assign(date_text);
    heading.s().sub(57, 63).assign("PAGE : ");
    PACK_TEXT_WORDS(heading.cs(), p.heading, 64);
  } else {
    ierr = -1;
    TRACE_ERROR_RETURN("INIPAG", 0, lpu, ierr);
  }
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
  if (p.page >= 2) put(p.lpu, " \f");
  p.line_counter = int64_t{n} + 3 < p.lines_per_page ? n + 3 : p.lines_per_page;

  FText<64> heading;
  UNPACK_TEXT_WORDS(heading.s(), p.heading, 64 / GET_INSTALL_PARAM(8));
  fio::Rec r;
  r.X(5).A(heading.cs().view()).I(p.page, 4);
  put(p.lpu, r.str());
  empty(p.lpu, 2);
}

void HEADFI(int32_t module, int32_t ifile, FCStr link_date_text, const int32_t* version,
            FCStr version_text, int32_t lpu, int32_t& ierr) {
  if (ifile == 1) NEW_PAGE_CHECK(5);
  if (ifile >= 2) NEW_PAGE_CHECK(47);

  if (ifile >= 2) {
    if (module < 1 || module > 5) {
      ierr = -1;
      TRACE_ERROR_RETURN("HEADFI", 500, lpu, ierr);
      return;
    }
    // Product banner.
    empty(lpu, 5);
    for (int row = 0; row < 10; ++row)
      put(lpu, trim_right(std::string(9, ' ') + block_row("VORK", 10, row, 4)));
    // Title block.
    empty(lpu, 2);
    put(lpu, std::string(16, ' ') + "SIMULATION OF MOORED AND COUPLED FLOATING STRUCTURES");
    empty(lpu);
    put(lpu, std::string(29, ' ') + "DEVELOPED AND MAINTAINED BY");
    empty(lpu);
    put(lpu, std::string(29, ' ') + "BRENTALO");
    empty(lpu, 2);
    // The chain of the five programs, the running one in block letters.
    switch (module) {
      case 1:
        running_block(lpu, "PELGIR", {"INPUT", "MODULE"});
        empty(lpu);
        spaced_name(lpu, "KEPLAN");
        empty(lpu);
        spaced_name(lpu, "RUVOTA");
        empty(lpu);
        spaced_name(lpu, "ZOBANE");
        empty(lpu, 2);
        break;
      case 2:
        spaced_name(lpu, "PELGIR");
        empty(lpu);
        running_block(lpu, "KEPLAN", {"STATIC", "ANALYSIS", "MODULE"});
        empty(lpu);
        spaced_name(lpu, "RUVOTA");
        empty(lpu);
        spaced_name(lpu, "ZOBANE");
        empty(lpu, 2);
        break;
      case 3:
        spaced_name(lpu, "PELGIR");
        empty(lpu);
        spaced_name(lpu, "KEPLAN");
        empty(lpu);
        running_block(lpu, "RUVOTA", {"DYNAMIC", "ANALYSIS", "MODULE"});
        empty(lpu);
        spaced_name(lpu, "ZOBANE");
        empty(lpu, 2);
        break;
      case 4:
        spaced_name(lpu, "PELGIR");
        empty(lpu);
        spaced_name(lpu, "KEPLAN");
        empty(lpu);
        spaced_name(lpu, "RUVOTA");
        empty(lpu);
        running_block(lpu, "ZOBANE", {"OUTPUT", "MODULE"});
        empty(lpu, 2);
        break;
      default:  // 5
        spaced_name(lpu, "PELGIR");
        empty(lpu);
        spaced_name(lpu, "KEPLAN");
        empty(lpu);
        spaced_name(lpu, "RUVOTA");
        empty(lpu);
        put(lpu, "     Run of   WUXTER");
        empty(lpu);
        break;
    }
  }

  const std::string version_record =
      std::string(18, ' ') + "Version " + std::string(version_text.trimmed());
  if (ifile == 1) {
    put(lpu, version_record);
  } else if (ifile >= 2) {
    WRITE_BLANK_LINES(1, lpu);
    empty(lpu, 2);
    put(lpu, version_record);
    WRITE_BLANK_LINES(1, lpu);
  }
  if (version[1] % 2 != 0) {
    empty(lpu);
    put(lpu, std::string(18, ' ') + "WARNING: DEVELOPMENT VERSION");
  }
  empty(lpu);
  put(lpu, std::string(18, ' ') + "MODULE LINKED AT " + std::string(link_date_text.view()));
  empty(lpu);
  if (ifile >= 2) WRITE_BLANK_LINES(1, lpu);
}

}  // namespace vork
