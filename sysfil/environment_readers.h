// The environment group of the system description file: regular and irregular wave conditions,
// wind conditions and current conditions, each numbered 1, 2, ... per kind in input order and
// named by an identifier of its own kind's namespace (12 regular waves, 11 irregular waves,
// 14 wind, 13 current; the index of an identifier is its condition number).
//
// The group is read twice. The first scan counts the conditions and the words of their real
// blocks into the key data and stores nothing; the second checks, echoes and stores into the
// records and blocks of arrays 60 to 70. Both scans leave every condition at the same card: the
// next card that begins with a letter (a data card that fails to decode and itself begins with
// a letter is that card, left current). Every reader lowers IERR by one per input error, sets it
// to -999 for a fatal error (the end of the file inside the group among them) and returns with
// the card after its condition current.
//
// Units are the run's consistent ones (L, T); angles are read in degrees and stored in radians.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/system_records.h"
#include "platform/fio/text.h"

namespace vork {

// ---- Records of the conditions (word numbers of the layout, from 1) ---------------------------

// Regular wave condition, array 65, 7 words each.
enum RegularWaveWord : int32_t {
  kRegularComponents = 5,  // NREGWA, wave components
  kRegularBlockStart = 6,  // first word of the condition's block in array 66
  kRegularDirections = 7,  // distinct directions, set by the time-domain wave pregeneration
};  // kRegularWaveRecordWords each

// Irregular wave condition, array 60, 14 words each.
enum IrregularWaveWord : int32_t {
  kWindSeaSpectrum = 5,     // IWASP1
  kWindSeaSpreading = 6,    // IWADR1 (not for a numeric spectrum)
  kSwellSpectrum = 7,       // IWASP2, 0 without swell
  kSwellSpreading = 8,      // IWADR2
  kNumericFrequencies = 9,  // NWFRE of a numeric wind-sea spectrum
  kWindSeaBlockStart = 11,  // first word of the wind-sea block in array 61
  kSwellBlockStart = 12,    // first word of the swell block in array 63
  kWindSeaDirections = 13,  // NDIR1 with cosine spreading, 1 unidirectional, NWDIR numeric
  kSwellDirections = 14,    // NDIR2 with cosine spreading, 1 unidirectional
};  // kIrregularWaveRecordWords each

// The spectrum codes of a wind sea (IWASP1) or a swell (IWASP2) are those of WaveSpectrumCode
// (frame/spectrum_codes.h holds their rows); a swell code of 0 means no swell.
inline constexpr int32_t kNoSwell = 0;
enum SpreadingCode : int32_t { kUnidirectional = 0, kCosineSpreading = 1 };

// Wind condition, array 69, 16 words each; its block of IKEY(235) reals in array 70.
enum WindWord : int32_t {
  kWindFile1 = 1,        // index in namespace 27 of the (first) wind input file
  kWindFile2 = 2,
  kWindFile3 = 3,
  kWindType = 5,         // IWITYP
  kWindProfileLevels = 6,  // NZPROF
  kWindGridX = 7,        // NX (1 for type 10)
  kWindGridY = 8,        // NY (1 for type 10)
  kWindGridZ = 9,        // NZ
  kWindSlices = 10,      // slices held in memory (-999 for type 10)
};
inline constexpr int32_t kWindRecordWords = 16;
enum WindBlockWord : int32_t {
  kWindDirection = 1,   // WIDIR [rad], direction of propagation
  kWindRefHeight = 2,   // ZREF [L]
  kWindExponent = 3,    // ALPHWI, profile exponent
  kWindRefVelocity = 4,  // WINREF [L/T] at the reference height
  kWindFifth = 5,       // WILEN [L] (types 1-3), GAMMA (4), THICK [L] (6)
  kWindDrag = 6,        // WIFRIC, surface drag coefficient
  kWindFrequency = 7,   // FREPA (type 6)
  kWindMeanU = 8,       // UMVEL, VMVEL, WMVEL [L/T] at 8, 9, 10
  kWindBorder = 11,     // lower domain border x0, y0, z0 [L] at 11, 12, 13
  kWindSpacing = 14,    // grid spacings [L] at 14, 15, 16
  kWindLevels = 17,     // profile levels, 5 words each
};
inline constexpr int32_t kWindFixedReals = 16;
inline constexpr int32_t kWindLevelReals = 5;

// Current condition, array 67, IKEY(41) words each.
enum CurrentRecordWord : int32_t {
  kCurrentLevels = 5,      // NCUR (1 for a condition from a file)
  kCurrentBlockStart = 6,  // first word of the profile block in array 68
  kCurrentFromFile = 7,    // 1: the current is read from a current input file
  kCurrentFileName = 8,    // the file name, IKEY(29) characters packed
};

template <class W>
using RegularWaveRecord = WordRecord<W, RegularWaveWord>;
template <class W>
using IrregularWaveRecord = WordRecord<W, IrregularWaveWord>;
template <class W>
using WindRecord = WordRecord<W, WindWord>;
template <class W>
using CurrentRecord = WordRecord<W, CurrentRecordWord>;

// ---- Readers ----------------------------------------------------------------------------------

// "ENVI DATA SPEC", entered with its identifier card current: the three description lines into
// array 13 words 136-180, then the condition sub-groups in any order. The arrays are 60 to 70 at
// their starts (the first scan passes harmless places and writes none). The first scan stores
// the counts and block sizes into IKEY 65 to 72; both set IKEY 90 to 93 (the conditions in use)
// and the second IKEY 94 (wave directions of the first wave condition). `warnings` is the read's
// warning count; messages go to the terminal too when ibatch is 0.
void REENVI(int32_t* ikey, int32_t* text, int32_t* iirwav, float* wavsp1, float* wadrp1,
            float* wavsp2, float* wadrp2, int32_t* irewav, float* rrewav, int32_t* icurpa,
            float* rcurpa, int32_t* iwinpa, float* rwinpa, int32_t pass, int32_t& warnings,
            int32_t print_level, int32_t term_level, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

// "REGU WAVE SPEC", condition n: its record in array 65, its block of 4 NREGWA reals in array 66
// at the running word count `words` (amplitudes [L], periods [T], phases and directions [rad],
// components by decreasing period); `words` advances by 4 NREGWA.
void REREWA(int32_t n, int32_t* irewav, float* rrewav, int32_t& words, int32_t pass,
            int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);

// "IRRE WAVE SPEC", condition n: its record in array 60, the wind-sea and swell spectrum blocks
// in arrays 61 and 63 at the running word counts words1 and words2, directions [rad] and cosine
// exponents in arrays 62 and 64 (two words per condition).
void REIRWA(int32_t n, int32_t* iirwav, float* wavsp1, float* wadrp1, float* wavsp2,
            float* wadrp2, int32_t& words1, int32_t& words2, int32_t pass, int32_t& warnings,
            int32_t print_level, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);

// One spectrum sub-group ("WAVE SPEC WIND", kind 1, or "WAVE SPEC SWEL", kind 2) of spectrum
// `code` into `block`, entered with its identifier card current. Returns the block's words, and
// for a numeric spectrum NWFRE, NWDIR and the direction of the largest value [rad]. `state` is
// the sub-group's read state: 0 before, 1 after a clean read, -1 after a read with errors.
void REWAPA(int32_t code, float* block, int32_t& words, int32_t& nwfre, int32_t& nwdir,
            float& peak_direction, int32_t kind, int32_t& state, int32_t pass,
            int32_t print_level, int32_t lpu, int32_t& ierr);

// "WIND SPEC", condition n: its record in array 69, its block in array 70 at word
// (n - 1) reals + 1. The first scan raises `reals` (IKEY 235) to the condition's block size;
// the second stores with it as the stride. Wind input files must exist and be named once in the
// system (namespace 27).
void REAWND(int32_t n, int32_t* iwinpa, float* rwinpa, int32_t pass, int32_t& reals,
            int32_t print_level, int32_t term_level, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

// "CURR SPEC", condition n: its record of `nikcur` words in array 67 and its profile block of
// 4 NCUR reals in array 68 at the running word count `words` (levels [L] from the deepest up,
// velocity components x and y [L/T], directions [rad]), or the name of a current input file
// (`nchfil` characters packed from record word 8).
void RECURR(int32_t n, int32_t* icurpa, float* rcurpa, int32_t& words, int32_t nikcur,
            int32_t nchfil, int32_t pass, int32_t print_level, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

namespace sysfil {

// ---- Steps the condition readers share ------------------------------------------------------

// The reader of one condition: its switches, and the steps every condition takes.
struct ConditionReader {
  std::string_view routine;  // six-character name in the error traces
  int32_t pass;
  int32_t print_level;
  int32_t ibatch;
  int32_t term_out;
  int32_t lpu;
  int32_t& ierr;

  bool echo() const { return pass == 2 && print_level >= 2; }
  // Ends the reader with its error trace at `label`; false, for `return traced(...)`.
  bool traced(int32_t label) const;
  // The file ending inside the condition: IERR -999 and the trace.
  bool fatal(int32_t label) const;
  // After decoding a card that both scans read: false when it decoded. Otherwise one error and
  // the cards passed over from it to the next card that begins with a letter (the end of the
  // file is fatal, label `eof_label`); true.
  bool failed_decode(int32_t eof_label) const;
  // The same for a data card that only the second scan reads, the first passing over the cards
  // up to the next card that begins with a letter: a card that begins with a letter is where the
  // first scan stopped, and it stays current.
  bool failed_data_decode(int32_t eof_label) const;
  // The next card, or false at the end of the file (fatal, label `eof_label`).
  bool next_card(int32_t eof_label) const;
  // Passes over the cards after the current one up to the next card that begins with a letter.
  void skip() const;
  // The two-line banner of a condition (second scan): two blank lines, a rule of `width` "=",
  // the title and the rule again.
  void banner(std::string_view title, int32_t width) const;
  // Reads the identifier card (8 characters into `name`); false when it failed to decode.
  bool read_identifier(FStr name, int32_t eof_label) const;
  // The identifier of condition n joins namespace `ns` (created for condition 1) in the second
  // scan; an identifier used before is fatal (label 8050) with `repeated` and the identifier on
  // the print unit and, in an interactive run, the terminal. `echo_line` is the echo's text
  // before the identifier. False when the reader must return.
  bool register_identifier(FCStr name, int32_t n, int32_t ns, std::string_view repeated,
                           std::string_view echo_line) const;
  // Both: the identifier card read and its identifier registered.
  bool identifier(FStr name, int32_t n, int32_t ns, std::string_view repeated,
                  std::string_view echo_line, int32_t eof_label) const;
  // The end of a condition's data: the next card. When it does not begin with a letter the
  // condition holds more cards than it should: in the second scan one error with the cards shown
  // by the card reader, and in both scans the cards passed over to the next card that begins with
  // a letter, where the first scan's skipping ends too.
  void finish() const;
};

// Adds n words to a running word count, which stays within the int32 range (a count beyond it
// cannot be allocated, so the array definitions refuse it).
void add_words(int32_t& count, int64_t n);

// One echo line of n reals in Ew.d fields: `lead` blanks before the first, `gap` between two.
// (5X,E10.4,3X,E10.4) is lead 5, gap 3; (5X,4(1X,E10.3,1X)) is lead 6, gap 2.
void write_reals(int32_t lpu, const float* v, int32_t n, int lead, int w, int d, int gap);

}  // namespace sysfil

}  // namespace vork
