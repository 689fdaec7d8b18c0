// The catenary mooring system of a body ("CATE SYST DATA" in a positioning group): its HLA export
// name, its lines ("LINE DATA"), their characteristics ("LINE CHAR DATA") and its buoys
// ("BUOY DATA"). Every line becomes one positioning element of the body, a CatenaryLineRecord
// (frame/system_records.h) in the element tables KELM (array 41) and RELM (array 42), of type 3
// to 6 by the characteristic it names.
//
// Like every group reader the system is read in both scans: the first sizes each line's records
// and the work spaces, the second checks, echoes and stores, and at the end of the system
// cross-checks lines, characteristics and buoys and completes the records. IERR is the running
// error count of the reading (-999: reading stops).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "sysfil/body_readers.h"
#include "sysfil/reader_support.h"

namespace vork {

// The sub-groups of a catenary system, in the order they must come.
inline constexpr sysfil::IdTable kCatenaryTable{
    "HLA EXPO    "
    "LINEDATA    "
    "LINECHARDATA"
    "BUOYDATA    ",
    4};

// What the body reader hands the positioning reader for its catenary systems: the per-line
// tables of the reading (scratch arrays 101 to 103: the characteristic number and the integer
// and real record sizes of every catenary line of the file, in reading order; the first scan
// sets them, the second reads them) with the cursor that hands out their entries, and the
// system-wide results.
struct CatenaryPlaces {
  int32_t body_type;          // IBDTYP of the body
  int32_t* characteristics;   // array 101 from its word 1
  int32_t* int_sizes;         // array 102 from its word 1
  int32_t* real_sizes;        // array 103 from its word 1
  ScratchCursor& lines;       // next free entry of the three tables, and their capacity
  int32_t& line_number;       // running catenary line number of the system
  int32_t& profile_words;     // words of line-profile storage over all bodies (array 154)
  int32_t& profile_elements;  // largest element count of a line whose profiles are saved
};

// The element areas of a system in the second scan: from the next free words of KELM and RELM
// on, with the words free there.
struct CatenaryAreas {
  int32_t* kelm = nullptr;
  float* relm = nullptr;
  int64_t int_words = 0;
  int64_t real_words = 0;
};

// The per-line tables as one system's readers see them: entry n - 1 belongs to line n of the
// system. The starts (second scan) are those of the line's records in the areas, from 1; 0 for
// a line that has no record in place (its characteristic is missing or its records would not
// fit), whose card data are checked and echoed but stored nowhere.
struct CatenaryLines {
  int32_t* characteristics;
  int32_t* int_sizes;
  int32_t* real_sizes;
  int32_t* int_starts = nullptr;
  int32_t* real_starts = nullptr;
};

// The reading's tables with their cursor, and the start lists of the body's elements from the
// system's first line on (second scan), with their free entries.
struct CatenaryLineTables {
  int32_t* characteristics;
  int32_t* int_sizes;
  int32_t* real_sizes;
  ScratchCursor& cursor;
  int32_t* int_starts = nullptr;
  int32_t* real_starts = nullptr;
  int32_t start_capacity = 0;
};

// Sizes and maxima of a catenary system. profile_words and profile_elements carry the
// system-wide values in and out; the work sizes and the largest NFZ start at 0 for each call.
struct CatenaryWork {
  int32_t profile_words = 0;     // first scan provisional, second scan exact (array 154)
  int32_t profile_elements = 0;  // second scan
  int32_t int_work = 0;          // first scan: integer work of the line statics
  int32_t real_work = 0;         // first scan: real work of the line statics
  int32_t max_nfz = 0;           // first scan: largest number of points of a buoy
};

// Reads one "CATE SYST DATA" group whose identifier card is current; returns with the first card
// that is not one of its sub-groups current. nlines and nbuoys are the system's counts;
// read_flag, which the caller clears for every positioning group, refuses a second system of the
// group in the second scan. The HLA name goes packed into the 30 words of `name_slot`.
void RECAT(int32_t ibdtyp, const CatenaryAreas& areas, int32_t& nlines, int32_t& nbuoys,
           int32_t& read_flag, const CatenaryLineTables& tables, int32_t* name_slot,
           int32_t pass, CatenaryWork& work, int32_t print_level, int32_t ibatch,
           int32_t term_out, int32_t lpu, int32_t& ierr);

// One "LINE DATA" sub-group, the line's identifier current: the first scan enters the line's
// characteristic number at entry `expected` of `characteristics` (when the card names that
// line); the second checks, echoes and stores the line data at `kelm` and `relm` (words 2, 3, 6,
// 7 and reals 1, 2, 4, 5, 7 to 13 of the line's record).
void READ_MOORING_LINE_DATA(int32_t* kelm, float* relm, int32_t expected,
                            int32_t* characteristics, int32_t pass, int32_t print_level,
                            int32_t lpu, int32_t& ierr);

// One "LINE CHAR DATA" sub-group, characteristic number `nchar` of the system: the first scan
// sets the record sizes of every line that names it and raises the work sizes; the second
// stores it in the first such line and copies it to the others.
void RECHAR(int32_t ibdtyp, int32_t nchar, const CatenaryAreas& areas, const CatenaryLines& lines,
            int32_t nlines, int32_t pass, CatenaryWork& work, int32_t print_level, int32_t lpu,
            int32_t& ierr);

// One "BUOY DATA" sub-group, buoy number `nbuoys` of the system: the first scan reserves its
// words in every line; the second stores its buoyancy characteristic in every line that can
// carry buoys, `buoy_offset` words after the line's characteristic (advanced by 2 NFZ).
void READ_MOORING_BUOY_DATA(const CatenaryAreas& areas, const CatenaryLines& lines,
                            int32_t nlines, int32_t nbuoys, int32_t& buoy_offset, int32_t pass,
                            int32_t& max_nfz, int32_t print_level, int32_t lpu, int32_t& ierr);

namespace sysfil {

// A sub-banner of the catenary echo: two empty lines, a rule of "-" as long as the title, the
// title and the rule again, indented five columns.
void write_dashed_banner(int32_t lpu, std::string_view title);
// The header of an echoed table: the header of `title` with its underline, the column lines and
// one empty line.
void write_column_header(int32_t lpu, std::string_view title, int32_t underline,
                         std::initializer_list<std::string_view> columns);
// Whether the card just read decoded; if not, one error and the sub-group's cards passed over up
// to the next identifier card.
bool decoded_or_skipped(int32_t& ierr);
// A message line indented five columns.
void indented_message(int32_t lpu, std::string_view text);

// Line n's records (n from 1) in the second scan, when the line has a record in place that
// holds `int_words` and `real_words` words. A line without a record gives false quietly; a
// record too short (the second scan seeing other sizes than the first counted) costs one error
// with the message of a table that does not fit.
bool line_record_holds(const CatenaryAreas& areas, const CatenaryLines& lines, int32_t n,
                       int64_t int_words, int64_t real_words, int32_t lpu, int32_t& ierr);
inline int32_t* line_ints(const CatenaryAreas& areas, const CatenaryLines& lines, int32_t n) {
  return areas.kelm + (lines.int_starts[n - 1] - 1);
}
inline float* line_reals(const CatenaryAreas& areas, const CatenaryLines& lines, int32_t n) {
  return areas.relm + (lines.real_starts[n - 1] - 1);
}

}  // namespace sysfil

}  // namespace vork
