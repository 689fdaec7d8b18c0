// Wave-drift damping of a body: the damping that the slowly varying drift forces add to a body
// moving through the waves. Method 1 gives surge and sway coefficients by wave period; Newman's
// method nine direction- and frequency-dependent coefficient tables B11 .. B66 [F T/L, F T,
// F T L] with the sub-groups of the transfer-function groups, widened to the full circle for a
// symmetry code whichever program reads the file.
#include <algorithm>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/direction_symmetry.h"
#include "sysfil/hydro_readers.h"
#include "sysfil/sub_group_tables.h"
#include "sysfil/table_reading.h"
#include "sysfil/transfer_tables.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kPeriodColumns = 7;  // period, WADD1 .. WADD6
constexpr int32_t kDampingTables = 9;


// A method code other than 1 and 2 is refused in both scans, so that no group is taken for a
// reader that does not exist.
void refuse_method(int32_t method, int32_t lpu, int32_t& ierr) {
  WRITE_BLANK_LINES(1, lpu);
  ECHO_INT_PARAM(FCStr("WAVE DRIFT DAMPING METHOD"), FCStr("IWADD"), method, 1, " ", lpu);
  error_line(lpu, "*** ERROR, WAVE DRIFT DAMPING METHOD IWADD MUST BE 1 OR 2");
  --ierr;
  pass_over_group();
}

}  // namespace

// Reads the head of the group and, for method 1, its table of seven words per period. The first
// scan returns with the size the second will need. In the second, size stays 0 until the table has
// been read to its end; only then does read_flag become 1.
void REWADD(std::span<float> table, int32_t* text, int32_t& method, int32_t& nwadd,
            int32_t& size, int32_t& read_flag, int32_t pass, int32_t print_level, int32_t lpu,
            int32_t& ierr) {
  const bool second = pass == 2;
  const bool echo = second && print_level >= 2;
  method = 0;
  nwadd = 0;
  size = 0;
  if (second) {
    write_banner(lpu, 2, "== WAVE DRIFT DAMPING COEFFICIENTS ==", 1);
    if (read_flag != 0) {
      return refuse_repeated_group(
          "*** ERROR, WAVE DRIFT DAMPING DATA HAVE BEEN PREVIOUSLY READ FOR THIS BODY", "REWADD",
          8200, lpu, ierr);
    }
    read_flag = -1;
    if (echo) write_header(lpu, "WAVE DRIFT DAMPING - TXWADD", 27);
  }
  if (!read_description(second ? text : nullptr, echo, "REWADD", second ? 500 : 300, lpu, ierr))
    return;
  FREAD_NEXT_CARD();
  FREAD_INT1(method);
  if (FREAD_STATUS() != 0) {
    --ierr;
    method = 0;
    pass_over_group();
    return;
  }
  // For Newman's method only the description and the method have been read; the following cards
  // are left for REWAD2, and nwadd and size stay 0.
  if (method == kNewmanDamping) return;
  if (method != kDampingByPeriod) {
    refuse_method(method, lpu, ierr);
    method = 0;
    return;
  }
  FREAD_NEXT_CARD();
  int32_t n = 0;
  FREAD_INT1(n);
  if (FREAD_STATUS() != 0) {
    --ierr;
    FREAD_SKIP_CARDS(0);
    return;
  }
  nwadd = n;
  const bool ok = n >= 1;
  if (!ok) --ierr;
  if (!ok || echo) {
    WRITE_BLANK_LINES(1, lpu);
    ECHO_INT_PARAM(FCStr(std::string_view(second ? "NUMBER OF PERIODS" : "NUMBER PERIODS")), FCStr("NWADD"), n,
                   ok ? 0 : 1, " ", lpu);
  }
  if (!ok || !second) {
    // Four periods need 7 * 4 = 28 words. The first scan stops here, with the size but no values.
    if (ok) size = kPeriodColumns * n;
    FREAD_SKIP_CARDS(0);
    return;
  }
  if (!fits(1, int64_t{kPeriodColumns} * n, static_cast<int64_t>(table.size()), lpu, ierr)) {
    pass_over_group();
    return;
  }
  if (echo) {
    write_header(lpu, "WAVE DRIFT DAMPING COEFFICIENTS", 31);
    WRITE_TEXT_LINE(" ( WADD3, ... , WADD6 = 0. )", lpu);
    WRITE_BLANK_LINES(1, lpu);
    WRITE_TEXT_LINE("PER    WADD1      WADD2", lpu);
    write_label_line("(T)     (T/L)      (T/L)", lpu);
    WRITE_BLANK_LINES(1, lpu);
  }
  for (int32_t p = 1; p <= n; ++p) {
    // Row p starts at word 7 * (p - 1), so row[-kPeriodColumns] further down is the period before:
    // for p = 3 the row starts at 14 and the earlier period is at 7.
    float* row = table.data() + kPeriodColumns * (p - 1);
    FREAD_NEXT_CARD();
    FREAD_REAL1(row[0]);
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return;
    }
    if (p >= 2 && row[0] <= row[-kPeriodColumns]) {
      error_line(lpu, "*** ERROR *** Periods should be INCREASING");
      --ierr;
    }
    // The card gives WADD1 and WADD2 only; WADD3 to WADD6 stay 0.
    std::fill_n(row + 1, kPeriodColumns - 1, 0.0f);
    FREAD_REAL2(row[1], row[2]);
    if (FREAD_STATUS() != 0) {
      --ierr;
      FREAD_SKIP_CARDS(0);
      return;
    }
    if (echo) {
      fio::Rec r;
      r.X(5).F(row[0], 5, 1).X(3).E(row[1], 9, 3).X(2).E(row[2], 9, 3).X(2);
      fio::write_record(lpu, r.str());
    }
  }
  FREAD_SKIP_CARDS(0);
  // The loop needs the seven words of a period side by side, so the table is reordered only once
  // the last row is in.
  REORDER_2D_ARRAY(table.data(), kPeriodColumns, n);
  size = kPeriodColumns * n;
  read_flag = 1;
}

// Reads the nine tables of Newman's method. The control card gives directions, frequencies and
// symmetry code, read_table_sub_groups() reads the lists and tables, check_table_group() sets the
// flag from what was read, and a symmetric table is then widened. Each step works on the counts in
// g that the one before has left.
void REWAD2(std::span<float> block, int32_t& ndirx, int32_t& nfre, int32_t* pointers,
            int32_t& block_size, int32_t& read_flag, int32_t& isym, std::span<int32_t> int_work,
            int32_t& entries, std::span<float> dir_work, int32_t& ndirx_copy, int32_t pass,
            int32_t skip, int32_t print_level, int32_t term_switch, int32_t term_out,
            int32_t lpu, int32_t& ierr) {
  // An odd skip turns the second scan into a mere passing over: no repeat check, no final checks
  // and no change of read_flag.
  const bool second = pass == 2 && skip % 2 == 0;
  int32_t table_flags[kDampingTables] = {};
  // Takes the group flag whenever nothing is stored, so that read_flag changes only in a real
  // second scan.
  int32_t scratch_flag = 0;
  ndirx = nfre = block_size = entries = ndirx_copy = 0;
  isym = 0;
  std::fill_n(pointers, kDampingTables, 0);
  if (second) {
    WRITE_BLANK_LINES(2, lpu);
    if (read_flag != 0) {
      return refuse_repeated_group(
          "*** ERROR, Wave drift damping has already been read for this body", "REWAD2", 8200,
          lpu, ierr);
    }
    read_flag = -1;
  }
  TableGroup g{kDriftDampingTables, kDampingTables, kNewmanIds, "REWAD2",
               "*** ERROR, Attempt to read degree of freedom twice", 0, 0, pass, skip % 2 != 0,
               print_level, term_switch, term_out, lpu, ierr,
               second ? block : std::span<float>(), int_work, pointers, table_flags,
               second ? read_flag : scratch_flag};
  int32_t ndir = 0, nf = 0, sym = 0;
  FREAD_NEXT_CARD();
  FREAD_INT3(ndir, nf, sym);
  bool ok = FREAD_STATUS() == 0;
  if (!ok) {
    --ierr;
  } else if (pass == 1) {
    struct Check {
      bool ok;
      const char* description;
      const char* name;
      int32_t value;
    };
    // The checks run until the first failure, so a bad card costs one error here, with the
    // symmetry code looked at first.
    const Check checks[3] = {{sym >= 0 && sym <= 2, "SYMMETRY CODE DRIFT DAMPING", "ISYM", sym},
                             {ndir >= 1, "NUMBER OF DIRECTIONS", "NDR1", ndir},
                             {nf >= 1, "NUMBER OF FREQUENCIES", "NFRE1", nf}};
    for (int i = 0; i < 3 && ok; ++i) {
      if (checks[i].ok) continue;
      ok = false;
      --ierr;
      WRITE_BLANK_LINES(i == 0 ? 2 : 1, lpu);
      ECHO_INT_PARAM(FCStr(std::string_view(checks[i].description)),
                     FCStr(std::string_view(checks[i].name)), checks[i].value, 1, " ", lpu);
    }
  } else if (second) {
    const bool dirs_ok = ndir >= 1, freqs_ok = nf >= 1;
    if (!dirs_ok) --ierr;
    if (!freqs_ok) --ierr;
    if (!dirs_ok || print_level >= 2)
      ECHO_INT_PARAM(FCStr("NUMBER OF DIRECTIONS ON SYSFIL"), FCStr("NDIR"), ndir, dirs_ok ? 0 : 1,
                     " ", lpu);
    if (!freqs_ok || print_level >= 2)
      ECHO_INT_PARAM(FCStr("NUMBER OF FREQUENCIES"), FCStr("NFRE"), nf, freqs_ok ? 0 : 1, " ",
                     lpu);
    ok = dirs_ok && freqs_ok;
  }
  g.ndir = ndir;
  g.nfre = nfre = nf;
  g.isym = isym = sym;
  g.symmetry = sym;
  // The symmetry code and the counts must be in g before this call; a card that failed is not
  // counted.
  if (ok) g.count_entries();
  FREAD_SKIP_CARDS(0);
  const bool read_on = read_table_sub_groups(g);
  // The loop may end with another number of directions than the card gave, so the caller gets
  // g.ndirx and not ndir.
  ndirx = ndirx_copy = g.ndirx;
  block_size = g.block_size;
  // A count beyond 32 bits is cut to the largest int32_t: 3000000000 comes back as 2147483647.
  entries = static_cast<int32_t>(std::min<int64_t>(g.entries, INT32_MAX));
  if (!read_on || !second) return;
  check_table_group(g, "*** ERROR , NO DEGRRE OF FREEDOM HAS BEEN READ");
  // Widening needs a symmetry code, a direction list read exactly once and a final number of
  // directions that differs from the card's; with ndirx equal to ndir the tables stay as read.
  if (isym != 0 && g.dirs_read == 1 && g.ndirx != g.ndir) {
    // The frequencies open the block and the directions follow nfre words on. dir_work is handed
    // over only if it holds ndirx words; otherwise the call gets a null pointer. A failure sets
    // read_flag to -1 over the sum of the table flags.
    if (!expand_direction_tables(kDampingNineTables, isym, g.ndir, g.nfre, g.ndirx,
                                 kDampingTables, pointers, block.data(), block.data() + g.nfre,
                                 dir_work.size() >= static_cast<std::size_t>(g.ndirx)
                                     ? dir_work.data()
                                     : nullptr,
                                 "REWAD2", 1100, lpu, ierr))
      read_flag = -1;
  }
}

}  // namespace vork
