// FREAD, the free-format card-image reader of every text input file.
//
// A card is one record of at most 260 columns; column 1 holding an apostrophe makes a comment
// card, TAB and carriage return count as blanks, items are separated by blanks. Control items
// (by their first character): "&" continues the item list on the next card, "$" ignores the rest
// of the card, "/" gives no value to one variable. A variable for which no item is found keeps
// its content. Illegal characters are marked under the card and reported; messages are English
// on a positive message unit, Norwegian on the absolute value of a negative one.
//
// State words (FREAD_GET_STATE / FREAD_SET_STATE): 1 status (0 no error, lowered by 1 per illegal
// character, -10000 after end of file), 2 rest of card ignored, 3 input unit, 4 message unit,
// 5 packing width (bit offset of the last packed character, 24 = four characters), 6 the last
// column consumed; words 7..266 read card columns 1..260.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

constexpr int32_t kCardColumns = 260;
constexpr int32_t kFreadEof = -10000;

// Module state of the card reader.
struct FreadState {
  int32_t word[6] = {0, 0, 5, 6, 24, 0};
  char card[kCardColumns];
  char marker[80];
  int32_t eof_limit = 10;
  int32_t eof_count = 0;
  bool eof_warning = true;
  bool upcase_words = false;  // option 1
  bool upcase_decc1 = false;  // option 2
  bool upcase_dect1 = false;  // option 3
  bool norwegian_alphabet = false;  // option 4
  bool mode_amp = true;
  bool mode_slash = true;
  bool mode_dollar = true;
  // The first column past 260 at which the record of the card went on with text (0: none).
  // That text is cut from the card; decoding that reaches it marks the card in error, once.
  int32_t cut_text = 0;
  bool cut_marked = false;
  FreadState();
};

void FREAD_INIT();
void FREAD_SET_STATE(int32_t word, int32_t value);
void FREAD_GET_STATE(int32_t word, int32_t& value);
int32_t FREAD_STATUS();
bool FREAD_AT_EOF();
void FREAD_SET_EOF_LIMIT(int32_t limit);
void FREAD_SET_EOF_WARNING(int32_t flag);
void FREAD_SET_OPTIONS(FCStr opt1, FCStr opt2, FCStr opt3, FCStr opt4);
void FREAD_SET_MODE(FCStr character, FCStr onoff);
void FREAD_NEXT_CARD();
// flag in: 0 a number or packed word is wanted, 1 a text. Out: 1 an item begins at the column,
// 0 no item for this value, -1 the rest of the card is ignored.
void FREAD_NEXT_ITEM(int32_t& flag);
void FREAD_RESTART_CARD();
// The restart of the current card under the name the readers use.
inline void FREAD_DROP_CARD() { FREAD_RESTART_CARD(); }
void FREAD_SKIP_CARDS(int32_t report);
bool FREAD_LETTER_CARD();
// 1 marks the character at the current column, 2 prints the error report, other values clear
// the marker line.
void FREAD_MARK_ERROR(int32_t option);
void FREAD_END_OF_FILE();
// The character code in card column `column` (1..260; a blank outside).
int32_t FREAD_CHAR_AT(int32_t column);
void FREAD_UPCASE(int32_t& code);

// Decoding entries: each takes exactly N variables, filled in order.
void FREAD_WORD1(int32_t& a);
void FREAD_WORD2(int32_t& a, int32_t& b);
void FREAD_WORD3(int32_t& a, int32_t& b, int32_t& c);
void FREAD_WORD4(int32_t& a, int32_t& b, int32_t& c, int32_t& d);
void FREAD_WORD5(int32_t& a, int32_t& b, int32_t& c, int32_t& d, int32_t& e);
void FREAD_WORD6(int32_t& a, int32_t& b, int32_t& c, int32_t& d, int32_t& e, int32_t& f);
void FREAD_INT1(int32_t& a);
void FREAD_INT2(int32_t& a, int32_t& b);
void FREAD_INT3(int32_t& a, int32_t& b, int32_t& c);
void FREAD_INT4(int32_t& a, int32_t& b, int32_t& c, int32_t& d);
void FREAD_INT5(int32_t& a, int32_t& b, int32_t& c, int32_t& d, int32_t& e);
void FREAD_INT6(int32_t& a, int32_t& b, int32_t& c, int32_t& d, int32_t& e, int32_t& f);
void FREAD_REAL1(float& a);
void FREAD_REAL2(float& a, float& b);
void FREAD_REAL3(float& a, float& b, float& c);
void FREAD_REAL4(float& a, float& b, float& c, float& d);
void FREAD_REAL5(float& a, float& b, float& c, float& d, float& e);
void FREAD_REAL6(float& a, float& b, float& c, float& d, float& e, float& f);
void FREAD_DOUBLE1(double& a);
void FREAD_DOUBLE2(double& a, double& b);
void FREAD_DOUBLE3(double& a, double& b, double& c);
void FREAD_DOUBLE4(double& a, double& b, double& c, double& d);
void FREAD_DOUBLE5(double& a, double& b, double& c, double& d, double& e);
void FREAD_DOUBLE6(double& a, double& b, double& c, double& d, double& e, double& f);

// The next item as a text of at most nw (1..260) characters.
void DECC1(FStr ctext, int32_t nw);
// A fixed-width field of nw columns (0: the text's length) from the start of the next item.
void DECT1(FStr ctext, int32_t nw);
// The next item packed as by FREAD_WORD1 when it begins with a letter (result 0); result -1
// when it does not (the item stays to be read), 0 at end of file.
void FREAD_KEYWORD(int32_t& word, int32_t& result);

}  // namespace vork
