// FREAD, the free-format card-image reader of every text input file.
//
// A card is one record of at most 260 columns; column 1 holding an apostrophe makes a comment
// card, TAB and carriage return count as blanks, items are separated by blanks. Control items
// (by their first character): "&" continues the item list on the next card, "$" ignores the rest
// of the card, "/" gives no value to one variable. A variable for which no item is found keeps
// its content. Illegal characters are marked under the card and reported; messages are English
// on a positive message unit, Norwegian on the absolute value of a negative one.
//
// State words (FREAD_GET_STATE / FREAD_SET_STATE): the six FreadStateWord below; words 7..266
// read card columns 1..260.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"

namespace vork {

constexpr int32_t kCardColumns = 260;
constexpr int32_t kFreadEof = -10000;

// The state words by number.
enum FreadStateWord : int32_t {
  kFreadStatusWord = 1,       // 0 no error, 1 less per illegal character, kFreadEof at the end
  kFreadRestIgnoredWord = 2,  // 1: a "$" item ignores the rest of the card
  kFreadInputUnitWord = 3,
  kFreadMessageUnitWord = 4,  // English on a positive unit, Norwegian on a negative one, 0 none
  kFreadPackWidthWord = 5,    // bit offset of the last packed character, 24 = four characters
  kFreadColumnWord = 6,       // the last column consumed
};
constexpr int32_t kFreadStateWords = 6;

// flag of FREAD_NEXT_ITEM: in, what is wanted; out, what was found.
enum FreadItemFlag : int32_t {
  kFreadValueWanted = 0,  // a number or a packed word: every control character counts
  kFreadTextWanted = 1,   // a text: the control characters switched off by FREAD_SET_MODE are text
  kFreadItemFound = 1,    // an item begins at the current column
  kFreadNoItem = 0,       // no item for this value ("/" or the end of the card)
  kFreadRestIgnored = -1,  // a "$" item: the rest of the card is ignored
};

// option of FREAD_MARK_ERROR.
enum FreadMarkOption : int32_t {
  kFreadClearMarks = 0,  // any value other than the two below
  kFreadMarkColumn = 1,  // marks the character at the current column
  kFreadReport = 2,      // prints the card, its marks and the error report
};

// result of FREAD_KEYWORD.
enum FreadKeywordResult : int32_t {
  kFreadKeywordRead = 0,  // also at end of file, where nothing is read
  kFreadNoKeyword = -1,   // the item does not begin with a letter: it stays to be read
};

// Module state of the card reader.
struct FreadState {
  int32_t word[kFreadStateWords] = {0, 0, 5, 6, 24, 0};
  int32_t& operator[](FreadStateWord w) { return word[w - 1]; }
  int32_t operator[](FreadStateWord w) const { return word[w - 1]; }
  int32_t& status() { return (*this)[kFreadStatusWord]; }
  int32_t status() const { return (*this)[kFreadStatusWord]; }
  int32_t& rest_ignored() { return (*this)[kFreadRestIgnoredWord]; }
  int32_t rest_ignored() const { return (*this)[kFreadRestIgnoredWord]; }
  int32_t input_unit() const { return (*this)[kFreadInputUnitWord]; }
  int32_t message_unit() const { return (*this)[kFreadMessageUnitWord]; }
  int32_t pack_width() const { return (*this)[kFreadPackWidthWord]; }
  int32_t& column() { return (*this)[kFreadColumnWord]; }
  int32_t column() const { return (*this)[kFreadColumnWord]; }
  char card[kCardColumns];
  // The last column of the card that is not blank (0: a blank card); every column after it is
  // blank, so that a search for the next item ends there and a new card blanks only up to it.
  int32_t last_nonblank = 0;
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
  // Where the card stands, for the messages: the line number of its record in the input file
  // (0 unknown) and the identifier of the data group last found (12 characters, blank: none).
  int64_t line = 0;
  char group[12];
  // Values that every decoding call must find on its card (FreadValuesRequired): a variable
  // for which the card ends is then an error of the card, counted in `missing`.
  bool values_required = false;
  int32_t missing = 0;
  // Characters marked on the card, so that the report can tell them from missing values.
  int32_t marked = 0;
  // Items found after the card's last value by fread_values_end (the first one marked).
  int32_t surplus = 0;
  FreadState();
  ~FreadState();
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
// flag: a FreadItemFlag, in and out.
void FREAD_NEXT_ITEM(int32_t& flag);
void FREAD_RESTART_CARD();
// The restart of the current card under the name the readers use.
inline void FREAD_DROP_CARD() { FREAD_RESTART_CARD(); }
void FREAD_SKIP_CARDS(int32_t report);
bool FREAD_LETTER_CARD();
// option: a FreadMarkOption.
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
// The three 4-character words of a data-group identifier (12 characters at `ident`), blanked
// and then decoded as three calls of DECC1(word, 4) decode them.
void fread_identifier_words(char* ident);
// A fixed-width field of nw columns (0: the text's length) from the start of the next item.
void DECT1(FStr ctext, int32_t nw);
// The next item packed as by FREAD_WORD1 when it begins with a letter; result a
// FreadKeywordResult.
void FREAD_KEYWORD(int32_t& word, int32_t& result);

// Where the current card stands, as the messages say it: "LINE 107 OF FILE sys-DEMO.dat, IN
// DATA GROUP LINE DAMP" (Norwegian on a negative message unit). The line is left out when it is
// not known, the group when none was found yet.
std::string fread_location(bool with_group = true);
// The same for the card on line `line` (from 1; 0 leaves the line out) of the input file, for a
// check made after the card was read; and the line of the current card (0: not known).
std::string fread_location_of_line(int64_t line, bool with_group = true);
int64_t fread_line();
// The 12 characters of a data-group identifier as its words separated by single blanks.
std::string identifier_text(FCStr ident);
// The same after five blanks on the message unit (nothing on unit 0).
void fread_write_location();
// The identifier (12 characters) of the data group whose cards are read now; the identifier
// search sets it when it finds one.
void fread_set_group(FCStr ident);
// The values of the current card end here: an item still standing on it (a value too many, as
// a number split in two by a blank or a comma gives, or a "/" for no variable) puts the card in
// error: the status lowered by one per item, the first marked, and the card reported ("TOO MANY
// VALUES ON THE CARD") with where it stands. Called after the card's last decoding call; a "$"
// item, the end of the card and the end of the file leave the card as it was.
void fread_values_end();
// For its lifetime, a decoding call for whose variables the card ends before an item is found
// puts the card in error (status lowered by one per missing value, reported with the card)
// instead of leaving them their preset content: for cards whose every value the data group
// needs. Afterwards the reading is as it was.
class FreadValuesRequired {
 public:
  FreadValuesRequired();
  ~FreadValuesRequired();
  FreadValuesRequired(const FreadValuesRequired&) = delete;
  FreadValuesRequired& operator=(const FreadValuesRequired&) = delete;

 private:
  bool previous_;
};

}  // namespace vork
