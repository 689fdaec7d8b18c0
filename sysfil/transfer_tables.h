// The sub-group loop of the transfer-function block readers (the transfer-function groups and
// the wave-drift damping by Newman's method): direction list, frequency list and one table per
// degree of freedom, each behind its identifier, in any order except that the directions come
// before the first table.
#pragma once

#include <cstdint>
#include <span>

#include "sysfil/reader_support.h"

namespace vork::sysfil {

struct TableGroup {
  // Fixed by the reader of the group.
  int32_t kind;
  int32_t ntables;
  IdTable ids;            // directions, frequencies, then the tables in table order
  const char* routine;
  const char* twice_message;  // a table given twice
  int32_t symmetry;       // the symmetry code handed to the count (0: stored as read)
  int32_t lead_words;     // block words before the frequency list (3 for kind 6)
  int32_t pass;
  bool skip;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;
  std::span<float> block;
  std::span<int32_t> int_work;
  int32_t* pointers;      // ntables words
  int32_t* flags;         // ntables words
  int32_t& group_flag;

  // From the control card.
  int32_t isym = 0;
  int32_t ndir = 0;
  int32_t ndr2 = 1;
  int32_t nfre = 0;
  int32_t nfre2 = 1;
  int32_t modqtf = 1;
  int32_t itypin = 0;

  // Results of the loop.
  int32_t ndirx = 0;
  int32_t ndr2x = 1;
  int32_t block_size = 0;
  int64_t entries = 0;
  int64_t acceleration_words = 0;  // kind 6: room of the acceleration tables
  int32_t dirs_read = 0;
  int32_t freqs_read = 0;
  int32_t closing = 0;

  // The words of one table of degree of freedom k with the directions so far.
  int64_t table_words() const;
  // entries for the counts of the control card (before a closing direction).
  void count_entries();
};

// Runs the sub-group loop from the current card; false when the reader must return at once
// (the end of the file, a fatal code, an exhausted error budget or an error that ends the
// group, whose cards are then passed over).
bool read_table_sub_groups(TableGroup& g);

// The end-of-group checks of the second scan: the group flag becomes the sum of the table
// flags; no table, no directions or no frequencies each cost one error and set it to -1.
void check_table_group(TableGroup& g, const char* no_table_message);

}  // namespace vork::sysfil
