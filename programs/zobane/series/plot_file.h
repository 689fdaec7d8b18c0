// The plot file of the output program: a keyed direct-access file (the record layer of the time
// series file) holding every stored plot under a directory of up to 100 plots. Record 1 KEY,
// records 2-16 MFP (902 arrays), record 17 array 1 (the directory), records 18-24 array 2 (the
// 32-character identification texts), the plots from record 25 on.
#pragma once

#include <cstdint>

#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/text.h"

namespace vork {

inline constexpr int32_t kPlotFileMaxPlots = 100;

// KEY, record 1 of the plot file: the key of the record layer (TsfKeyWord), words 8 and 9 the
// plot file's own; words 4 to 6 stay 0.
enum PlotKeyWord : int32_t {
  kPlotLastArray = kTsfArrayWrites,        // last array number used: 2 when new, 9 more per plot
  kPlotArrayCapacity = kTsfArrayCount,     // arrays MFP has room for (kPlotFileArrays)
  kPlotPointerRecord = kTsfPointerRecord,  // first record of MFP (2)
  kPlotNextRecord = kTsfNextRecord,        // next free record
  kPlotsStored = 8,                        // the highest plot number stored
  kPlotCapacity = 9,                       // most plots the file takes (kPlotFileMaxPlots)
  kPlotUnitWord = kTsfUnitWord,            // unit of the file; an appended file carries its own
};

template <class W>
class PlotKey : public WordRecord<W, PlotKeyWord> {
 public:
  explicit PlotKey(W* key) : WordRecord<W, PlotKeyWord>(key) {}
};

// The arrays of the file, numbered from 1, each entered in MFP (TsfPointers) as first record and
// word count: the two arrays of the file, then nine consecutive numbers per plot from the number
// f that the directory gives, whether or not every array of the plot is written.
inline constexpr int32_t kPlotDirectoryArray = 1;  // entry k: f of plot k, 0 for a plot not stored
inline constexpr int32_t kPlotIdentArray = 2;      // kPlotIdentWords words of text per plot
inline constexpr int32_t kPlotFileOwnArrays = 2;
enum PlotArrayOffset : int32_t {
  kPlotControlArray = 0,      // IPCOM, kPlotControlWords integers; always written
  kPlotXArray = 1,            // X coordinates (reals); always written
  kPlotYArray = 2,            // Y coordinates (reals); always written
  kPlotZArray = 3,            // Z coordinates (reals); plot type 4 only
  kPlotPointCountArray = 4,   // points of each set; multi-set type 2
  kPlotSetNumberArray = 5,    // set numbers; set numbering code +-3
  kPlotDotCodeArray = 6,      // dot-marking codes of the points; dot marking -1
  kPlotPointNumberArray = 7,  // point numbers; point numbering 2 with companion 0
  kPlotTextArray = 8,         // the text area, kPlotTextWords words; always written
  kPlotArraysPerPlot = 9,
};
// The arrays after the control data, X to the text area: element a - kPlotXArray of the tables
// that PISEPO and plot_array_words fill belongs to array f + a.
inline constexpr int32_t kPlotDataArrays = kPlotArraysPerPlot - kPlotXArray;
inline constexpr int32_t kPlotFileArrays =
    kPlotFileOwnArrays + kPlotFileMaxPlots * kPlotArraysPerPlot;  // 902
inline constexpr int32_t kPlotIdentWords = 8;
inline constexpr int32_t kPlotControlWords = 128;   // IPCOM
inline constexpr int32_t kPlotTextWords = 384;      // PlotTextArea
inline constexpr int32_t kPlotTextStrings = 100;
// PIREPL stamps the date of reading into string 24, which starts at this word for every plot type.
inline constexpr int32_t kPlotStampString = 24;
inline constexpr int32_t kPlotStampWord = 181;

// Plot types (IPCOM word 1): 1 to 3 two-dimensional (2 and 3 with more axis texts), 4 with Z.
enum PlotTypeCode : int32_t {
  kFirstPlotType = 1,
  kTwoAxisTextsPlot = 2,
  kThreeAxisTextsPlot = 3,
  kThreeDimensionalPlot = 4,
  kLastPlotType = kThreeDimensionalPlot,
};
// Multi-set types (IPCOM word 2) and coordinate storage (words 5, 8, 11).
inline constexpr int32_t kSetsOfVaryingPoints = 2;  // sets with varying numbers of points
inline constexpr int32_t kStartAndIncrement = 2;    // a set's coordinates as start and step
// PIINPF's modes.
inline constexpr int32_t kAppendPlotFile = 2;  // keep the stored plots and add to them
inline constexpr int32_t kNewPlotFile = 3;     // what any other mode becomes: a new file

// IPCOM, the control data of a plot: word numbers from 1.
enum PlotControlWord : int32_t {
  kPlotType = 1,        // 1..3 two-dimensional, 4 with Z
  kMultiSetType = 2,    // 0 one set, 1 several, 2 sets with varying numbers of points
  kXSets = 3, kXPoints = 4, kXStorage = 5,  // storage 1 explicit values, 2 start and increment
  kYSets = 6, kYPoints = 7, kYStorage = 8,
  kZSets = 9, kZPoints = 10, kZStorage = 11,
  kSetCount = 12, kLargestPoints = 13, kSnapshotSets = 14,
  kHighestString = 21, kSetNumbering = 22, kDotMarking = 23, kPointNumbering = 24,
  kPointNumberingCompanion = 25,
};

// The plot file's state in memory for the whole run: the file's key arrays and the current plot
// (control data, text area, the layout of its strings).
struct PlotFileState {
  int32_t key[kTsfKeyLength] = {};
  PlotKey<int32_t> plot_key() { return PlotKey<int32_t>(key); }
  PlotKey<const int32_t> plot_key() const { return PlotKey<const int32_t>(key); }
  int32_t mfp[2 * kPlotFileArrays] = {};
  int32_t directory[kPlotFileMaxPlots] = {};
  int32_t idents[kPlotFileMaxPlots * kPlotIdentWords] = {};
  bool initialised = false;
  bool plot_started = false;
  int32_t ipcom[kPlotControlWords] = {};
  int32_t text[kPlotTextWords] = {};
  int32_t ident[kPlotIdentWords] = {};
  // String k (1..100) at element k - 1: first word (from 1), length in words (below 1: not used
  // by the plot type), default alignment (1 left, 2 right, 3 centred).
  int32_t start[kPlotTextStrings] = {}, length[kPlotTextStrings] = {}, align[kPlotTextStrings] = {};
  int32_t current = 0;
};

PlotFileState& plot_file_state();

// Marks the plot file as not initialised and no plot as started.
void PIRSET();

// Initialises the plot file open on its unit (installation parameter 25). Mode 2 appends: KEY
// (of this unit), MFP, the directory and the texts are read; a file that is not a plot file is
// refused with "The specified file is probably not a plot file", nothing written, IERR -1. Any
// other mode writes a new, empty file and sets the mode to 3.
void PIINPF(int32_t& mode, int32_t lpu, int32_t& ierr);

// Integer arrays of the plot file: PUTIAR writes `words` words of `source` as array i (appended
// when words > 0, rewritten in place otherwise); GETIAR reads array i into `dest` of `capacity`
// words.
void PUTIAR(int32_t* key, int32_t* mfp, const int32_t* source, int32_t i, int32_t words,
            int32_t lpu, int32_t& ierr);
void GETIAR(int32_t unit, const int32_t* key, const int32_t* mfp, int32_t* dest, int64_t capacity,
            int32_t i, int32_t lpu, int32_t& ierr);

// The text strings of a plot type: start word (from 1), length in words (below 1: not used by
// the type) and default alignment of strings 1..100 at element k - 1.
void plot_text_layout(int32_t type, int32_t* start, int32_t* length, int32_t* align);
// Starts plot KEY(8) + 1 of type `type` with the default control data and text layout.
void PIINPL(int32_t type, int32_t lpu, int32_t& ierr);
// IPCOM(i) = value of the current plot, i from 2 to 128; i = 1 gives IERR -2, any other i -1;
// both abort the plot.
void PLSIPC(int32_t i, int32_t value, int32_t lpu, int32_t& ierr);
// Text string n (0 the 32-character identification) of the current plot; position "L", "R" or
// "C" (either case), anything else the string's default. A string the plot type does not use:
// IERR -1, plot aborted; a text longer than the string: cut, warning 2.
void PITX01(int32_t n, FCStr text, FCStr position, int32_t lpu, int32_t& ierr);
// Label, value and unit text written with the edit descriptor (Iw; Fw.d, Ew.d, Gw.d) as one
// text string.
void PITX02(int32_t n, FCStr label, int32_t value, FCStr unit, FCStr descriptor, FCStr position,
            int32_t lpu, int32_t& ierr);
void PITX03(int32_t n, FCStr label, float value, FCStr unit, FCStr descriptor, FCStr position,
            int32_t lpu, int32_t& ierr);
// Checks the current plot and stores it as the next plot of the file: its arrays, then the
// directory, the texts, KEY and MFP. Arrays the control data does not ask for are not read.
void PISTPL(const float* x, const float* y, const float* z, const int32_t* points,
            const int32_t* sets, const int32_t* dots, const int32_t* numbers, int32_t lpu,
            int32_t& ierr);
// The current plot number.
int32_t PICUPL(int32_t unused, int32_t& ierr);
// Ends the current plot without storing it ("*** CURRENT PLOT ABORTED!" when lpu > 0).
void PIABRT(int32_t lpu);
// The checks of the control data (words 1..13, a spare word, words 22..25, the point counts per
// set); a failure aborts the plot with IERR -1.
void PICHCD(const int32_t* ipcom1_13, int32_t spare, const int32_t* ipcom22_25,
            const int32_t* points, int32_t lpu, int32_t& ierr);

// ---- The reading side ---------------------------------------------------------------------
// A program that shows stored plots opens the plot file on its unit, PIRSET, PIINPF with mode 2,
// then reads plot by plot: PIRIPC makes plot k the current plot, PISEPO lays its arrays out in
// one work array and PIREPL reads them there.

// The length of a text area in words (384).
int32_t PITXLN();
// The started-plot check on its own (IERR -1, traced as PIINCH, when no plot is started).
void PIINCH(int32_t lpu, int32_t& ierr);
// The identification texts (8 words each) of the KEY(8) stored plots into idents, their number
// into count. IERR -1 when the file is not initialised.
void PIRECO(int32_t* idents, int32_t& count, int32_t lpu, int32_t& ierr);
// Reads IPCOM of plot k into ipcom (128 words) and makes plot k the current, started plot.
// IERR -1 without an initialised file or on a read failure; warning 2 for k outside 1..KEY(8),
// 3 for a plot not stored.
void PIRIPC(int32_t k, int32_t* ipcom, int32_t lpu, int32_t& ierr);
// Where each array of plot k lies in one work array: starts[0..7] the first word (from 1) of X,
// Y, Z, point counts, set numbers, dot codes, point numbers and the text area (0 for an array the
// plot does not store), laid out from next_free, which moves past them. Plot k must be the
// current plot (IERR -2); a layout that needs more than the `available` words: -3; an
// uninitialised file: -1.
void PISEPO(int32_t k, int32_t* starts, int32_t& next_free, int32_t available, int32_t lpu,
            int32_t& ierr);
// The words each array of the current plot takes in the layout of PISEPO (X, Y, Z as reals).
void plot_array_words(const int32_t* ipcom, int32_t* words);
// Reads the arrays of plot k (the current plot, read by PIRIPC) into the given buffers, each at
// least as long as PISEPO lays it out; a coordinate stored as start and increment with one set
// is expanded to its points; the text area gets the stamp "/ Plot: YYMMDD HHMM" in string 24.
// A buffer for an array the plot does not store may be null.
void PIREPL(int32_t k, float* x, float* y, float* z, int32_t* points, int32_t* sets, int32_t* dots,
            int32_t* numbers, int32_t* text, int32_t lpu, int32_t& ierr);

}  // namespace vork
