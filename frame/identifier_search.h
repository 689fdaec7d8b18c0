// Data-group identifier search: the three words of an identifier card (the first four
// characters of each of its first three items) looked up in a caller's table of identifiers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"

namespace vork {

// IERR of FINDID and READID.
enum IdentifierSearchStatus : int32_t {
  kIdentifierFound = 0,
  kIdentifierNotInTable = -1,
  kIdentifierCardEmpty = -900,  // FINDID: the card's first item is blank
  kIdentifierAtEnd = -999,      // FINDID: the end of the file; READID: an empty first item
};

// table: n entries of 12 characters (three 4-character words), in static storage: FINDID keeps
// it among the known identifiers (identifier_known). ident receives the card's three words (12
// characters). IERR an IdentifierSearchStatus.
void FINDID(FCStr table, FStr ident, int32_t n, int32_t& position, int32_t pass,
            int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);
// The same without FINDID's messages; kIdentifierAtEnd for an empty first item (an empty input
// file).
void READID(FCStr table, FStr ident, int32_t n, int32_t& position, int32_t lpu, int32_t& ierr);
// First position 1..n whose three words equal the identifier's, else 0.
int32_t FIND_TRIPLE(FCStr table, FCStr ident, int32_t n);
// The identifiers of every table FINDID has looked in since the run began: an identifier that
// none of them holds is unknown (a misspelt one), not merely out of place.
bool identifier_known(FCStr ident);
// Adds a table (static storage) to the known identifiers before FINDID has looked in it: a
// reader that reads a part of a file knows the groups around that part.
void note_identifier_table(FCStr table, int32_t n);
// The known identifier nearest to `ident` (fewest characters to change, insert or delete) as
// its words separated by single blanks ("LINE DAMP"); empty when no table was looked in yet.
// Among equally near ones, those of `preferred` (the table of the group being read) come first.
std::string nearest_identifier(FCStr ident, FCStr preferred = FCStr());

// Entry i of a list whose second entry combines a code (tens) and a value (units).
int32_t DIGIT_CODE_LOOKUP(const int32_t* list, int32_t i, int32_t code);

}  // namespace vork
