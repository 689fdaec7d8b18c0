// The catenary mooring system of a body: the dispatch of its sub-groups in their order, the
// places of its lines' records, the buoys, and the completion of the records once the system
// has been read (HLA flag, buoy count, buoy references, profile storage).
#include "sysfil/catenary_system.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "dialogue/card_reader.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/group_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/table_reading.h"

namespace vork {

namespace sysfil {

// Titles within kLongestRule go out in one write. The two stack buffers hold five columns plus
// kLongestRule characters, so a longer title has to take the line-by-line path.
void write_dashed_banner(int32_t lpu, std::string_view title) {
  const std::string_view rule = rule_of(title.size(), '-');
  if (title.size() > kLongestRule) {
    WRITE_BLANK_LINES(2, lpu);
    WRITE_TEXT_LINE(rule, lpu);
    WRITE_TEXT_LINE(title, lpu);
    WRITE_TEXT_LINE(rule, lpu);
    return;
  }
  // The banner stands before every line of a system: its five records (two blank ones, the
  // title between its rules, indented five columns, without trailing blanks) are built on the
  // stack and go out in one write.
  char rule_line[5 + kLongestRule], title_line[5 + kLongestRule];
  // Trailing blanks are dropped from the title, while the rule keeps the full title.size(): a
  // title of 20 characters ending in 2 blanks shows 18 characters between rules of 20.
  const std::size_t shown = static_cast<std::size_t>(FCStr(title).trimmed_len());
  std::memset(rule_line, ' ', 5);
  std::memcpy(rule_line + 5, rule.data(), rule.size());
  std::memset(title_line, ' ', 5);
  std::memcpy(title_line + 5, title.data(), shown);
  const std::string_view ruled(rule_line, 5 + rule.size());
  fio::write_records(lpu, {" ", " ", ruled, std::string_view(title_line, 5 + shown), ruled});
}

void write_column_header(int32_t lpu, std::string_view title, int32_t underline,
                         std::initializer_list<std::string_view> columns) {
  write_header(lpu, title, underline);
  for (std::string_view c : columns) WRITE_TEXT_LINE(c, lpu);
  WRITE_BLANK_LINES(1, lpu);
}

bool decoded_or_skipped(int32_t& ierr) {
  if (FREAD_STATUS() == 0) return true;
  // Errors are counted downwards, so two errors on a count of 0 leave -2.
  --ierr;
  FREAD_SKIP_CARDS(0);
  return false;
}

void indented_message(int32_t lpu, std::string_view text) {
  fio::write_record(lpu, "     " + std::string(text));
}

bool line_record_holds(const CatenaryAreas& areas, const CatenaryLines& lines, int32_t n,
                       int64_t int_words, int64_t real_words, int32_t lpu, int32_t& ierr) {
  // int_starts is null outside the second scan, so it is tested before it is indexed. The start of
  // the integers answers for the reals too, because line() sets both starts together.
  if (areas.kelm == nullptr || lines.int_starts == nullptr || lines.int_starts[n - 1] < 1)
    return false;
  return fits(1, int_words, lines.int_sizes[n - 1], lpu, ierr) &&
         fits(1, real_words, lines.real_sizes[n - 1], lpu, ierr);
}

}  // namespace sysfil

namespace {

using namespace sysfil;

// The values follow the order of the identifiers in kCatenaryTable. RECAT dispatches on them and
// also compares them to enforce the order of the groups, so a new sub-group needs its place in
// both lists.
enum CatenarySubGroup : int32_t {
  kHlaExportSubGroup = 1,
  kLineSubGroup,
  kCharacteristicSubGroup,
  kBuoySubGroup,
};

constexpr int32_t kHlaColumns = 120;
// The smallest records that hold a line's data: the integer words up to the winch option and
// the real words up to the anchor depth.
constexpr int32_t kLineDataInts = kLineHlaFlag;
constexpr int32_t kLineDataReals = kLineAnchorDepth;

void trace(int32_t label, int32_t lpu, int32_t& ierr) {
  TRACE_ERROR_RETURN("RECAT", label, lpu, ierr);
}

// Sizes are summed in 64 bits and capped here, so a huge count ends at INT32_MAX and does not wrap
// to a negative size that later capacity tests would accept.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); }

// Passes over a refused system: to the next card that begins a positioning sub-group, a body
// sub-group or a top-level group (the system's own sub-group identifiers are passed over).
void pass_over_system() {
  for (;;) {
    FREAD_SKIP_CARDS(0);
    // The end of the file ends the loop without an error of its own; RECAT then reports the
    // refused system.
    if (FREAD_AT_EOF()) return;
    if (identifier_in(kInPositioning) && !identifier_in(TableChain(&kCatenaryTable, 1))) return;
  }
}

// The state of one RECAT call, that is, of one system in one scan. nlines, nbuoys, work and ierr
// refer to the caller's variables, so what one sub-group counts is seen by the next and by
// complete(), which runs after the last sub-group of the second scan.
struct CatenarySystem {
  int32_t ibdtyp;
  const CatenaryAreas& areas;
  int32_t& nlines;
  int32_t& nbuoys;
  const CatenaryLineTables& tables;
  CatenaryLines lines;
  // May be null; the name is then still read and echoed but not stored.
  int32_t* name_slot;
  int32_t pass;
  CatenaryWork& work;
  int32_t print_level;
  int32_t lpu;
  int32_t& ierr;

  // Number of characteristics given so far; complete() holds the highest number named by a line
  // against it.
  int32_t nchar = 0;
  int32_t hla = 0;
  // Next free words in the areas, counted from 1.
  int32_t int_cursor = 1;
  int32_t real_cursor = 1;
  // Real words taken by the buoys already stored, 2 NFZ each: after buoys of 3 and 5 points it
  // stands at 16.
  int32_t buoy_offset = 0;

  bool storing() const { return pass == 2; }
  bool echo() const { return print_level >= 2; }

  // "HLA EXPO": the 120-character name the system is exported under. False when the file ended.
  bool hla_export() {
    // Set before the name is read, so the lines get their HLA flag in complete() even when the
    // name is refused.
    hla = 1;
    if (!storing()) {
      FREAD_NEXT_CARD();
      FREAD_SKIP_CARDS(0);
      return true;
    }
    if (echo()) {
      write_dashed_banner(lpu, "-- CATENARY HLA EXPORT --");
      WRITE_BLANK_LINES(1, lpu);
    }
    char name[kHlaColumns];
    int32_t status = 0;
    READTX(FStr(name, kHlaColumns), kHlaColumns, lpu, status);
    // Only the end of the file stops the reading. A name refused with -1 costs one error and is
    // not stored, and the reading goes on with the following card.
    if (status == -999) {
      ierr = -999;
      trace(800, lpu, ierr);
      return false;
    }
    if (status == -1) {
      --ierr;
    } else {
      if (name_slot != nullptr) PACK_TEXT_WORDS(FCStr(name, kHlaColumns), name_slot, kHlaColumns);
      if (echo()) {
        WRITE_TEXT_LINE("CATENARY HLA NAME - CHPHLA:", lpu);
        WRITE_TEXT_LINE(FCStr(name, kHlaColumns), lpu);
        WRITE_BLANK_LINES(1, lpu);
      }
    }
    FREAD_NEXT_CARD();
    return true;
  }

  // "LINE DATA": the line takes the next entry of the reading's tables; in the second scan its
  // records lie at the cursors, which advance by the sizes the first scan set.
  void line() {
    // The entry counts over the whole file, n within the system. When take() refuses, nlines stays
    // as it is, so the two remain in step.
    const int32_t entry = tables.cursor.next;
    if (!tables.cursor.take(1, lpu, ierr)) {
      FREAD_SKIP_CARDS(0);
      return;
    }
    const int32_t n = ++nlines;
    if (!storing()) {
      // The sizes must start at 0 because the buoy reader adds to them. A characteristic number
      // left at 0 marks a line whose card did not name it, and complete() reports it.
      tables.characteristics[entry - 1] = 0;
      tables.int_sizes[entry - 1] = 0;
      tables.real_sizes[entry - 1] = 0;
      READ_MOORING_LINE_DATA(nullptr, nullptr, n, lines.characteristics, pass, print_level, lpu,
                             ierr);
      return;
    }
    if (!fits(n, 1, tables.start_capacity, lpu, ierr)) {
      FREAD_SKIP_CARDS(0);
      return;
    }
    // The sizes are compared before fits() is called, so a line without sizes costs no capacity
    // error here on top of the later report about its characteristic.
    const int32_t int_size = lines.int_sizes[n - 1], real_size = lines.real_sizes[n - 1];
    // A line without sizes has no characteristic of its own (the check after the system
    // reports it): its cards are read into a scratch record.
    const bool placed = int_size >= kLineDataInts && real_size >= kLineDataReals &&
                        areas.kelm != nullptr &&
                        fits(int_cursor, int_size, areas.int_words, lpu, ierr) &&
                        fits(real_cursor, real_size, areas.real_words, lpu, ierr);
    int32_t scratch_ints[kLineDataInts] = {};
    float scratch_reals[kLineDataReals] = {};
    // The starts must be set before the call below, since line_ints and line_reals work out the
    // addresses from them.
    lines.int_starts[n - 1] = placed ? int_cursor : 0;
    lines.real_starts[n - 1] = placed ? real_cursor : 0;
    READ_MOORING_LINE_DATA(placed ? line_ints(areas, lines, n) : scratch_ints,
                           placed ? line_reals(areas, lines, n) : scratch_reals, n,
                           lines.characteristics, pass, print_level, lpu, ierr);
    // The cursors advance even for a line that was not placed, so the start of each line depends
    // on the sizes from the first scan alone. Integer sizes 40, 0 and 60 give the first line start
    // 1, the second 0 (no record) and the third 41.
    int_cursor += std::max(int_size, 0);
    real_cursor += std::max(real_size, 0);
  }

  // The records completed once the system has been read; false after a cross-check failed.
  bool complete() {
    // This loop changes the records in place and must run once per system: a second run would find
    // the winch option already reduced and clear the profile switch.
    for (int32_t n = 1; n <= nlines; ++n) {
      const int32_t c = lines.characteristics[n - 1];
      if (c < 1) return missing_characteristic(c, 7120);
      // A line naming a characteristic that was not given has no record and is passed over here;
      // the comparison with nchar after the loop reports it.
      if (lines.int_starts[n - 1] < 1) continue;
      CatenaryLineRecord<int32_t> rec(line_ints(areas, lines, n), line_reals(areas, lines, n),
                                      nbuoys);
      CatenaryLineLayout shape = rec.layout();
      if (!line_record_holds(areas, lines, n, shape.int_words(), 0, lpu, ierr)) return false;
      rec[kLineHlaFlag] = hla;
      const int32_t type = rec[kLineType];
      const bool line_type = type >= kCatenaryLine && type <= kFiniteElementLine;
      // Every line of types 4 to 6 holds the system's buoy words, so every such line records
      // their count: the words after them (the profile place) are found through it.
      if (line_type) rec[kLineBuoyCount] = nbuoys;
      // Lines outside the types tested by line_type skip this loop and keep 0 elements; their
      // segments are not checked for buoys.
      int64_t elements = 0;
      for (int32_t s = 1; line_type && s <= shape.nseg; ++s) {
        const int32_t ib = rec.segment_buoy(s);
        if (type == kCatenaryLineDynamics && ib > 0) return buoy_on_dynamic_line(n, s, ib);
        if (type != kCatenaryLineDynamics && ib > nbuoys) return buoy_not_given(n, s, ib);
        elements += rec.segment_elements(s);
      }
      // The word carries two values: the tens are the profile switch, the units the winch option.
      // 12 gives profile 1 and option 2. The tens must be taken out before the word is reduced.
      const int32_t profile = rec[kLineWinchOption] / 10;
      rec[kLineWinchOption] %= 10;
      rec.profile_switch() = profile;
      if (profile == 1 && line_type) {
        const int32_t count = clamp32(elements);
        // Profile storage is handed out line by line, counted from 1. With 100 words in use, ab()
        // equal to 2 and 10 elements, the line starts at 101 and the total becomes 100 + 2 * 44 =
        // 188.
        rec.profile_start() = clamp32(int64_t{work.profile_words} + 1);
        rec.profile_elements() = count;
        work.profile_words =
            clamp32(work.profile_words + shape.ab() * (4 * int64_t{count} + 4));
        // A maximum, not a sum, unlike the word count above.
        work.profile_elements = std::max(work.profile_elements, count);
      }
    }
    // Must come before the search for the extremes: with no lines there is no element for
    // min_element to point at.
    if (nlines == 0) {
      error_line(lpu, "*** ERROR, NO LINE DATA GIVEN FOR THE CATENARY SYSTEM");
      --ierr;
      trace(7110, lpu, ierr);
      return false;
    }
    const int32_t* first = lines.characteristics;
    const int32_t lowest = *std::min_element(first, first + nlines);
    const int32_t highest = *std::max_element(first, first + nlines);
    if (lowest < 1) return missing_characteristic(lowest, 7110);
    // Characteristics are numbered in the order given, so the highest number named may not exceed
    // their count: lines naming 1 and 3 with two characteristics given are refused for 3.
    if (highest > nchar) return missing_characteristic(highest, 7120);
    return true;
  }

  // Like the two reporters below, it counts one error and returns false, so that complete() can
  // report and stop in a single return.
  bool missing_characteristic(int32_t c, int32_t label) {
    fio::Rec r;
    r.A(" *** ERROR *** Line char.").I(c, 3).A(" does not exist");
    fio::write_record(lpu, "");
    fio::write_record(lpu, r.str());
    --ierr;
    trace(label, lpu, ierr);
    return false;
  }

  bool buoy_not_given(int32_t n, int32_t s, int32_t ib) {
    fio::Rec r, q;
    r.A(" *** ERROR *** Line").I(n, 4).A(" segment").I(s, 3).A(" uses buoy").I(ib, 3);
    q.X(5).A("Only data for").I(nbuoys, 3).A(" buoy(s) have been given");
    fio::write_record(lpu, "");
    fio::write_record(lpu, r.str());
    fio::write_record(lpu, q.str());
    --ierr;
    trace(7050, lpu, ierr);
    return false;
  }

  bool buoy_on_dynamic_line(int32_t n, int32_t s, int32_t ib) {
    fio::Rec r, q;
    r.A(" *** ERROR *** Line").I(n, 4).A(" has been specified as:");
    q.X(5).A("Segment ").I(s, 2).A(" for this line uses buoy number ").I(ib, 2);
    fio::write_record(lpu, "");
    fio::write_record(lpu, r.str());
    fio::write_record(lpu, "     Catenary line with line dynamics. (LINPTY=3)");
    fio::write_record(lpu, "     No BUOYS are allowed for this LINE.");
    fio::write_record(lpu, q.str());
    --ierr;
    trace(7100, lpu, ierr);
    return false;
  }
};

void order_message(int32_t lpu) {
  fio::write_record(lpu, "");
  fio::write_record(lpu, " *** ERROR, CATERNARY MOORING LINE SYSTEM DATA");
  fio::write_record(lpu, "            MUST BE GIVEN IN CORRECT ORDER :");
  fio::write_record(lpu, "            FIRST LINE DATA");
  fio::write_record(lpu, "            THEN LINE CHARACTERISTICS DATA");
  fio::write_record(lpu, "            AT LAST BUOY DATA");
}

}  // namespace

void RECAT(int32_t ibdtyp, const CatenaryAreas& areas, int32_t& nlines, int32_t& nbuoys,
           int32_t& read_flag, const CatenaryLineTables& tables, int32_t* name_slot,
           int32_t pass, CatenaryWork& work, int32_t print_level, int32_t ibatch,
           int32_t term_out, int32_t lpu, int32_t& ierr) {
  nlines = 0;
  nbuoys = 0;
  const int32_t first = tables.cursor.next - 1;
  const CatenaryLines lines{tables.characteristics + first, tables.int_sizes + first,
                            tables.real_sizes + first, tables.int_starts, tables.real_starts};
  CatenarySystem sys{ibdtyp, areas, nlines, nbuoys,      tables, lines, name_slot,
                     pass,   work,  print_level, lpu, ierr};
  FREAD_NEXT_CARD();
  if (pass == 2) {
    write_banner(lpu, 2, "== CATENARY MOORING LINE SYSTEM ==", 1);
    // Tested in the second scan alone, so the error is reported once. The cards of the refused
    // system are passed over before the message is written.
    if (read_flag != 0) {
      pass_over_system();
      error_line(lpu, "*** ERROR, Catenary system data has already been read for this body");
      --ierr;
      return trace(8200, lpu, ierr);
    }
    read_flag = 1;
  }
  int32_t last_code = 0;
  for (;;) {
    char ident[12];
    int32_t code = 0;
    const SubGroupLookup found = next_sub_group(kCatenaryTable, ident, code, pass, print_level,
                                                ibatch, term_out, lpu, ierr);
    if (found == SubGroupLookup::kEndOfFile) {
      ierr = -999;
      return trace(550, lpu, ierr);
    }
    // The normal end of the system: the card belongs to the caller.
    if (found == SubGroupLookup::kNotInTable) break;
    // Equal codes are allowed, so a group may be repeated: 2, 2, 3, 4 passes, while 2, 4, 3 stops
    // at the 3. The characteristic and buoy readers depend on this order, because they loop over
    // nlines, which must be final by then.
    if (code < last_code) {
      --ierr;
      order_message(lpu);
      return trace(8300, lpu, ierr);
    }
    last_code = code;
    switch (code) {
      case kHlaExportSubGroup:
        if (!sys.hla_export()) return;
        break;
      case kLineSubGroup:
        sys.line();
        break;
      case kCharacteristicSubGroup:
        RECHAR(ibdtyp, ++sys.nchar, areas, lines, nlines, pass, work, print_level, lpu, ierr);
        break;
      case kBuoySubGroup:
        READ_MOORING_BUOY_DATA(areas, lines, nlines, ++nbuoys, sys.buoy_offset, pass,
                               work.max_nfz, print_level, lpu, ierr);
        break;
      default:
        ierr = -999;
        return trace(590, lpu, ierr);
    }
    // Other errors do not end the loop, so one run can report several mistakes.
    if (ierr == -999) return;
  }
  if (pass == 1) {
    work.int_work = clamp32(work.int_work + 2 * int64_t{nbuoys});
    return;
  }
  // The result is not needed here; a failed check reaches the caller through ierr.
  sys.complete();
}

// A buoy is stored as one integer, its point count, and 2 NFZ reals, in each line that carries
// buoys. The room is tested before the first point card is read, so the storing loop needs no test
// per value.
void READ_MOORING_BUOY_DATA(const CatenaryAreas& areas, const CatenaryLines& lines,
                            int32_t nlines, int32_t nbuoys, int32_t& buoy_offset, int32_t pass,
                            int32_t& max_nfz, int32_t print_level, int32_t lpu, int32_t& ierr) {
  const bool echo = print_level >= 2;
  if (pass == 2) write_dashed_banner(lpu, "-- MOORING LINE BUOY DATA --");
  int32_t ibuoy = 0, nfz = 0;
  FREAD_NEXT_CARD();
  FREAD_INT2(ibuoy, nfz);
  if (!decoded_or_skipped(ierr)) return;
  if (pass == 1) {
    max_nfz = std::max(max_nfz, nfz);
    // Every line reserves the buoy's words, whatever its type; a count the second scan refuses
    // reserves none.
    const int32_t words = 2 * std::max(nfz, 0);
    for (int32_t n = 1; n <= nlines; ++n) {
      // One integer for the point count and two reals per point: NFZ 4 adds 1 and 8 to every line.
      lines.int_sizes[n - 1] = clamp32(int64_t{lines.int_sizes[n - 1]} + 1);
      lines.real_sizes[n - 1] = clamp32(int64_t{lines.real_sizes[n - 1]} + words);
    }
    FREAD_SKIP_CARDS(0);
    return;
  }
  // Both values are judged before anything is reported, so a card wrong in both costs two errors
  // and is echoed once with both marked.
  const bool bad_number = ibuoy != nbuoys, bad_points = nfz < 1;
  if (bad_number) {
    --ierr;
    indented_message(lpu, "*** ERROR, BUOYS MUST BE DEFINED IN INCREASING ORDER");
  }
  if (bad_points) {
    --ierr;
    indented_message(lpu, "*** ERROR, NFZ MUST BE A POSITIVE INTEGER");
  }
  if (bad_number || bad_points || echo) {
    WRITE_BLANK_LINES(2, lpu);
    ECHO_INT_PARAM("BUOY NUMBER", "IBUOY", ibuoy, bad_number ? 1 : 0, " ", lpu);
    ECHO_INT_PARAM("NUM. OF POINTS IN BUOYANCY CHAR.", "NFZ", nfz, bad_points ? 1 : 0, " ", lpu);
  }
  // buoy_offset is left as it is, so a later buoy takes the place this one would have had.
  if (bad_number || bad_points) {
    FREAD_SKIP_CARDS(0);
    return;
  }
  // The lines that carry buoys: shooting, line-dynamics and finite-element lines with a record.
  const auto carries = [&](int32_t n, CatenaryLineLayout& shape) {
    // The start is tested first because the layout is read from the record itself. `shape` is
    // filled as a side effect and may be used only after a true result.
    if (lines.int_starts == nullptr || lines.int_starts[n - 1] < 1) return false;
    shape = CatenaryLineRecord<int32_t>(line_ints(areas, lines, n), line_reals(areas, lines, n),
                                        nbuoys)
                .layout();
    return shape.type >= kCatenaryLine && shape.type <= kFiniteElementLine;
  };
  CatenaryLineLayout shape;
  for (int32_t n = 1; n <= nlines; ++n) {
    if (!carries(n, shape)) continue;
    if (!line_record_holds(areas, lines, n, shape.buoy_points(ibuoy),
                           shape.real_words_without_buoys() + buoy_offset + 2 * int64_t{nfz},
                           lpu, ierr)) {
      FREAD_SKIP_CARDS(0);
      return;
    }
    line_ints(areas, lines, n)[shape.buoy_points(ibuoy) - 1] = nfz;
  }
  if (echo)
    write_column_header(lpu, "BUOYANCY CHARACTERISTICS", 24,
                        {"ZBUOY         FBUOY", " (L)           (F) "});
  float previous = 0.0f;
  for (int32_t k = 1; k <= nfz; ++k) {
    float z = 0.0f, f = 0.0f;
    FREAD_NEXT_CARD();
    FREAD_REAL2(z, f);
    if (!decoded_or_skipped(ierr)) return;
    // ZBUOY must fall strictly: -10, -20, -20 is refused at the third point. The first point has
    // nothing to be compared with.
    const bool bad = k > 1 && z >= previous;
    if (bad) {
      --ierr;
      indented_message(lpu, "*** ERROR, ZBUOY MUST BE GIVEN INDECREASING ORDER");
    }
    if (bad || echo) {
      fio::Rec row;
      row.X(4).E(z, 10, 4).X(4).E(f, 10, 4);
      fio::write_record(lpu, row.str());
    }
    if (bad) {
      FREAD_SKIP_CARDS(0);
      return;
    }
    previous = z;
    for (int32_t n = 1; n <= nlines; ++n) {
      if (!carries(n, shape)) continue;
      // Shifted by one so that words count from 1. All ZBUOY come first, then all FBUOY: with `at`
      // 50 and NFZ 3 the depths fill words 51 to 53 and the forces 54 to 56.
      float* r = line_reals(areas, lines, n) - 1;
      const int64_t at = shape.real_words_without_buoys() + buoy_offset;
      r[at + k] = z;
      r[at + nfz + k] = f;
    }
  }
  // Advanced only after every point has been stored, and once for all lines, since the buoys lie
  // at the same offset in each.
  buoy_offset += 2 * nfz;
  FREAD_NEXT_CARD();
}

}  // namespace vork
