// Readers of the body sub-groups with tables of their own size: the time-dependent masses of
// the mass data, the small-body hydrodynamics, the distributed element forces with their
// diffracted-wave application entries, and the diffracted-wave export of a body.
//
// Each reader is called in both scans with its identifier card current. The first scan counts
// the words its data needs and stores nothing; the second reads the same cards again, checks,
// echoes and stores them at the places its caller hands over, never past the room the first
// scan counted. Both scans leave the same card current: the next identifier card. Input errors
// lower the status by one each; the end of the file sets it to -999. The record layouts are
// those of frame/system_records.h (TimeMassWord, SmallBodyWord, DistElementIntWord, ApplicationWord,
// DiffExportIntWord and their real counterparts).
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/system_records.h"

namespace vork {

// "TIME DEPE MASS": one point mass or tank. `record` is its 10-word record (word 3 is the
// caller's), `block` its real block with `room` words free from it (second scan; both null in
// the first). Results: `words`, the block's length; `tanks` + 1 for a tank read to the end of
// its filling table; `max_portions` raised to the tank's NPORT. The tanks of a system are
// numbered from 1 in the order the second scan reads them.
void RETDM(int32_t* record, float* block, int64_t room, int32_t& words, int32_t& tanks,
           int32_t& max_portions, int32_t pass, int32_t print_level, int32_t lpu,
           int32_t& status);

// The places of the diffracted-wave application entries of one body: array 82 (null in the
// first scan), its elements, the position of the next entry (advanced in the second scan)
// and the size of the entries read (advanced in both scans).
struct ApplicationPlaces {
  int32_t* entries;
  int64_t elements;
  int32_t& position;
  int32_t& size;
};

// "DIFF WAVE APPL" of an element (kind 2 fixed body, 3 slender) or a small body (kind 1), its
// identifier card current: the referenced body's name and its NP point numbers, NP = 2 for
// kind 3, else 1, written at the position in the second scan.
void REDWAA(int32_t kind, ApplicationPlaces& places, int32_t pass, int32_t print_level,
            int32_t lpu, int32_t& ierr);

// "SMAL BODY HYDR" of a body of type `ibdtyp`. `table` is the body's small-body table with
// `room` words (second scan; null in the first), `text` its 30 description words. Results:
// `size` (22 + 11 NDEPTH + 5 NDFRIC + 4 NDCAP), the table counts and codes of the body record,
// `sixth` the sixth item of the soil contact card, `read_flag` (0 not read, -1 reading or
// failed, -2 linear drag undecodable, 1 read). `rhow` is the water density [M/L**3].
struct SmallBodyResults {
  int32_t size = 0;
  int32_t ndepth = 0;
  int32_t idref = 0;
  int32_t isoil = 0;
  int32_t ndfric = 0;
  int32_t ndcap = 0;
};
void RERSML(float* table, int64_t room, int32_t* text, SmallBodyResults& results,
            int32_t& read_flag, ApplicationPlaces& application, int32_t& sixth, int32_t pass,
            int32_t ibdtyp, float rhow, int32_t print_level, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

// The places and running counts of one "DIST ELEM FORC" group of a body (second scan; null
// places and zero rooms in the first). Positions are words of the whole arrays (from 1).
struct DistributedPlaces {
  int32_t* element_ints;    // array 51 at the group's first element
  float* element_reals;     // array 52 at the group's first element
  int64_t element_room;     // elements that fit from there
  int32_t* depth_index;     // array 92 (whole array)
  int64_t depth_index_elements;
  int32_t& depth_index_position;  // next entry of array 92
  float* depth_reals;       // array 93 (whole array)
  int64_t depth_real_elements;
  int32_t& depth_real_position;   // next word of array 93
  int32_t* texts;           // the group's two description lines (30 words)
  int32_t* hla_name;        // its HLA name (30 words)
  ApplicationPlaces application;
};
struct DistributedResults {
  int32_t wave_model = 0;     // the group's wave particle model: its last valid IWDHF >= 1
  int32_t hla_export = 0;     // 1 after "HLA EXPO"
  int32_t elements = 0;
  int32_t depth_tables = 0;
  int32_t depth_words = 0;    // sum of 11 NDEPTH + 1
};
void REDHF(DistributedPlaces& places, DistributedResults& results, int32_t group,
           int32_t& read_flag, int32_t pass, int32_t& warnings, int32_t print_level,
           int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);

// "DIFF WAVE EXPO": the body's 7 words of array 155, its 5 reals of array 156 and its 30 name
// words (second scan; scratch places in the first).
void REDWE(int32_t* ints, float* reals, int32_t* name_words, int32_t pass, int32_t print_level,
           int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);
// Its sub-groups "DIFF WAVE MAST" (integer words 1-4, reals 1-5) and "DIFF WAVE WORK" (integer
// words 5-7), checked and stored in the second scan; `status` lowered by one per failure.
void REDWM(int32_t pass, int32_t* ints, float* reals, int32_t print_level, int32_t lpu,
           int32_t& status);
void REDWW(int32_t pass, int32_t* ints, int32_t print_level, int32_t lpu, int32_t& status);

namespace sysfil {

// A value line of the input checks: a blank line, five blanks, the 40-character text,
// " Value =" and the value in E15.7.
void write_value_line(int32_t lpu, std::string_view text, float value);

// The order of a depth column: the first two values set the direction (increasing when the
// second is greater), and from the third on a value that is not greater than the one before
// (increasing) or is greater than it (decreasing) breaks it.
bool breaks_depth_order(const float* column, int32_t i);  // i from 0
// Reads `lines` 60-character description lines (READTX), packs them at `text` (15 words each)
// when it is not null and echoes them; a rejected line costs one error. False at the end of
// the file.
bool read_description_lines(int32_t* text, int32_t lines, bool echo, int32_t lpu, int32_t& ierr);
// Reads the card after the last card of a counted table, which must be the next identifier:
// further cards would be passed over by the first scan and read by the second, so they cost
// one error and are passed over.
void next_identifier_card(int32_t lpu, int32_t& status);
// Reverses the rows of a table of `columns` columns of n values each, stored column by column.
void reverse_table_rows(float* table, int32_t columns, int32_t n);

}  // namespace sysfil

}  // namespace vork
