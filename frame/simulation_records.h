// The records of one time-domain simulation as the work space and the pregenerated data file
// hold them: the three parameter arrays (SimIntParams 650, CalcIntParams 657, SimRealParams 658),
// the per-kind channel tables (ChannelKindTable 653, MethodTable 654, StoredChannelTable 655)
// with the channel code list (656), and the file-name words of the RunRecord (array 14). The time-domain program
// writes them, the pregenerated data file carries them, and the output and export programs read
// them back; the array numbers, lengths and word numbers below are that file's layout, counted
// from 1, and live here once.
//
// Every view is a pointer and nothing more; W is int32_t or const int32_t (float or const float
// for SimRealParams). Units: time in the system's time unit (T), lengths (L), frequencies in
// radians per time unit.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/system_records.h"

namespace vork {

// ---- Array numbers of a simulation (data-base arrays 650 to 899) ----------------------------

enum SimulationArray : int32_t {
  kSimIntArray = 650,            // I  SimIntParams, 30 words
  kResponseBodyCountArray = 652, // I  ResponseBodyCount, one word per response kind
  kChannelKindArray = 653,       // I  ChannelKindTable, NRESP x (NBDY + 1)
  kMethodArray = 654,            // I  MethodTable, 2 x NRESP x (NBDY + 1)
  kStoredChannelArray = 655,     // I  StoredChannelTable, 2 x NRESP x (NBDY + 1)
  kChannelCodeArray = 656,       // I  ChannelCodeList, NSTORE codes
  kCalcIntArray = 657,           // I  CalcIntParams, 20 words
  kSimRealArray = 658,           // R  SimRealParams, 20 words
  kTsfPointerArray = 659,        // I  MFP of the time series file, 2 x NARR words
  kBlockBufferArray = 660,       // R  BlockBuffer, NSTORE columns of the block's steps
  kBodyStateArray = 661,         // D  BodyState, 12 per body
  kHeadingWindowCountArray = 685,  // I  HeadingWindowCounts, 7 per body
  kHeadingWindowListArray = 686,   // R  HeadingWindowList
  // Ten reals per positioning element, one slice per body: per body the first word of its slice
  // in array 688 (1 + 10 times the positioning elements, key word kPositioningElements, of the
  // bodies before it), then the slices.
  kPositioningSliceStartArray = 687,  // I  NBDY words
  kPositioningSliceArray = 688,       // R  10 per positioning element
  kBodyMethodRealArray = 677,      // R  method parameters, 18 per body
  kWindStateMatrixArray = 716,     // R  WindStateMatrices, 36 per body
  kWindStateVectorArray = 717,     // R  WindStateVectors, 8 per body
  kFirstSimulationArray = 650,
  kLastSimulationArray = 899,
};

inline constexpr int32_t kSimIntWords = 30;
inline constexpr int32_t kCalcIntWords = 20;
inline constexpr int32_t kSimRealWords = 20;
// Response-kind slots per column of the channel tables (kinds 1 to 33 are used).
inline constexpr int32_t kResponseKindSlots = 35;

// Response kinds IRESP: the slots of the channel tables, by name. They live in a namespace of
// their own because older files still declare a few of these names locally or for other tables
// (sysfil's damping and current kinds); a file that reads response kinds says
// `using namespace response_kinds;`.
namespace response_kinds {
enum ResponseKind : int32_t {
  kWindVelocityKind = 1,
  kWaveElevationKind = 2,
  kWaveParticleKind = 3,
  kSlenderParticleKind = 4,
  kDiffractedWaveKind = 5,
  kGeneralLineKind = 6,
  kTotalForceKind = 7,
  kRetardationKind = 8,
  kStiffnessKind = 9,
  kLinearDampingKind = 10,
  kQuadDampingKind = 11,
  kFirstOrderForceKind = 12,
  kWindForceKind = 13,
  kLinearCurrentKind = 14,
  kQuadCurrentKind = 15,
  kLowFrequencyDampingKind = 16,
  kDriftForceKind = 17,
  kQtfForceKind = 18,
  kSmallBodyKind = 19,
  kPositioningKind = 20,
  kCouplingKind = 21,
  kJointForceKind = 22,  // its channels have no texts: CHANID refuses them
  kDpEstimatorKind = 23,
  kSpecifiedForceKind = 24,
  kExternalForceKind = 25,
  kThrusterKind = 26,
  kDistributedForceKind = 27,
  kDriftDampingKind = 28,
  kGlobalPositionKind = 29,
  kGlobalAccelerationKind = 30,
  kFirstOrderMotionKind = 31,
  kLocalVelocityKind = 32,
  kTotalPositionKind = 33,
};
}  // namespace response_kinds
using response_kinds::ResponseKind;

// ---- SimIntParams (array 650): the wave, wind and series decisions --------------------------

// The wave method of a run (METWAV, word kMetwav), in the order of its menu: the sea pregenerated
// by FFT, by FFT with a cosine series for the loads computed at every step, by a cosine series
// only, or the cosine series of the visualisation.
enum WaveMethod : int32_t {
  kNoWaves = 0,
  kFftWaves = 1,
  kFftAndCosineWaves = 2,
  kCosineWaves = 3,
  kVisualisationWaves = 4,
};

enum SimIntWord : int32_t {
  kForceServiceFlag = 1,   // stays 0; the force services test it for 1
  kMetwav = 2,             // wave method: 0 none, 1 FFT, 2 FFT and cosine series, 3 cosine, 4 visualisation
  kIrndwa = 3,             // wave random seed, default 1
  kNf = 4,                 // NT/2 + 1, frequencies of the FFT grid
  kAmplitudeKind = 5,      // wave-component amplitudes: 2 stochastic, 1 deterministic
  kNwt1 = 6,               // NWT1 / ICUT: wind-sea cosine frequencies, or the amplitude cut factor
  kNwt2 = 7,               // swell cosine frequencies
  kMetwin = 8,             // wind method: 0 none, 1 FFT, 2 state-space model
  kMrndwi = 9,             // 1 one wind series for all bodies, 2 one per body
  kIrndwi = 10,            // wind random seed, default 1
  kWindRandomState = 11,   // running random state of the state-space wind model
  kAddedMassTransform = 12,  // 1: added mass transformed to body-fixed axes every step
  kNtmax = 14,             // steps for which environment series exist
  kNfft = 15,              // NT = 2**NFFT with an FFT method
  kNt = 16,                // steps of every pregenerated series and of the block partition
  kIfo1 = 17,              // FFT bin of the first wind-sea component
  kIfo2 = 18,              // FFT bin of the first swell component
  kNwasp1 = 19,            // wind-sea components on the FFT grid
  kNwasp2 = 20,            // swell components on the FFT grid
  kCosineFirstBin1 = 21,   // first bin of the wind-sea cosine components
  kCosineFirstBin2 = 22,   // first bin of the swell cosine components
  kNwstd1 = 23,            // wind-sea cosine components
  kNwstd2 = 24,            // swell cosine components
  kNca = 25,               // components kept by the visualisation method
  kNpts1 = 26,             // points per axis of the large visualisation patch
  kNpts2 = 27,             // points per axis of the small patch
  kWindModelDimension = 28,  // dimension of the state-space wind model arrays, always 3
};

template <class W>
class SimIntParams : public WordRecord<W, SimIntWord> {
 public:
  explicit SimIntParams(W* words) : WordRecord<W, SimIntWord>(words) {}
};

// ---- CalcIntParams (array 657): steps, blocks, storage and integration ----------------------

enum CalcIntWord : int32_t {
  kIstart = 1,             // first simulated step
  kIstop = 2,              // last simulated step, ISTART + NTSIM - 1
  kNtsim = 3,              // simulated steps
  kNtcl = 5,               // steps of clutch
  kIntmet = 7,             // integration: 1 Euler, 2 Runge-Kutta, 3 Newmark
  kNresp = 8,              // response-kind slots of the channel tables (35)
  kNstore = 9,             // stored channels = time-series-file arrays per block
  kBlockSteps = 10,        // time steps per SimulationBlock
  kBlockCount = 11,        // number of blocks
  kLastBlockSteps = 12,    // NT modulo the block length: steps of a shorter last block, else 0
  kNiter = 13,             // Newmark corrector passes
  kNextra = 14,            // sub-steps per time step
  kWriteVisualisation = 15,  // 1: the visualisation federate writes its file
  kExportWave = 16,        // 1: the long-crested wave is exported to the federates
  kLfilt = 17,             // hydrodynamic-system filter: 0 none, 1 filter, 2 blocked filter
};

template <class W>
class CalcIntParams : public WordRecord<W, CalcIntWord> {
 public:
  explicit CalcIntParams(W* words) : WordRecord<W, CalcIntWord>(words) {}
  W& block_steps() const { return (*this)[kBlockSteps]; }
  W& blocks() const { return (*this)[kBlockCount]; }
  W& last_block_steps() const { return (*this)[kLastBlockSteps]; }
  W& stored_channels() const { return (*this)[kNstore]; }
  // Steps held by block b (1..blocks): the shorter last block when the blocks do not divide NT.
  int32_t steps_of_block(int32_t b) const {
    return b == blocks() && last_block_steps() > 0 ? last_block_steps() : block_steps();
  }
  // Array number of channel position c in block b on the time series file.
  int32_t array_number(int32_t c, int32_t b) const { return c + stored_channels() * (b - 1); }
  // After a run: the steps whose results the files hold, ISTOP - ISTART + 1 (0 before a run).
  // A run that ends early (a stop, a failure) leaves ISTOP at its last step computed and NTSIM
  // at the steps it was asked for.
  int32_t steps_computed() const {
    return (*this)[kIstart] >= 1 ? std::max((*this)[kIstop] - (*this)[kIstart] + 1, 0) : 0;
  }
  bool ended_early() const { return (*this)[kIstart] >= 1 && steps_computed() < (*this)[kNtsim]; }
};

// ---- SimRealParams (array 658) ---------------------------------------------------------------

enum SimRealWord : int32_t {
  kDt = 1,                 // time step (T)
  kSimulatedTime = 3,      // NTSIM x DT (T)
  kBeta = 5,               // Newmark parameter
  kGamma = 6,              // Newmark parameter
  kFrequencyStep = 8,      // FFT frequency step 2 pi / (NT DT) (rad/T)
  kPaLen1 = 9,             // length of the large visualisation patch (L)
  kPaLen2 = 10,            // length of the small patch (L)
  kTpchar = 11,            // characteristic wave period of the strongest component (T)
  kTf = 12,                // filter period of the hydrodynamic-system filter (T)
};

template <class W>
class SimRealParams : public WordRecord<W, SimRealWord> {
 public:
  explicit SimRealParams(W* words) : WordRecord<W, SimRealWord>(words) {}
};

// ---- The channel tables --------------------------------------------------------------------

// ChannelKind of a response kind in a column: how its channels travel on the time series file.
enum ChannelKind : int32_t {
  kNotComputed = 0,
  kPregeneratedChannel = 1,  // read at each block start
  kResultChannel = 2,        // written at each block end
  kPregeneratedAndResult = 3,
};
inline bool read_at_block_start(int32_t kind) {
  return kind == kPregeneratedChannel || kind == kPregeneratedAndResult;
}
inline bool written_at_block_end(int32_t kind) {
  return kind == kResultChannel || kind == kPregeneratedAndResult;
}

// ChannelKindTable (array 653): kind(i, j) for response kind i (1..NRESP) and column j (the
// bodies 1..NBDY, then the global origin NBDY + 1), element (j - 1) NRESP + i.
template <class W>
class ChannelKindTable {
 public:
  ChannelKindTable(W* words, int32_t nresp) : w_(words), nresp_(nresp) {}
  W& kind(int32_t i, int32_t j) const { return w_[int64_t{j - 1} * nresp_ + (i - 1)]; }

 private:
  W* w_;
  int32_t nresp_;
};

// StoredChannelTable (array 655): for kind i and column j, word 1 the number of stored channels
// and word 2 the position in the ChannelCodeList of the first of them (consecutive positions).
template <class W>
class StoredChannelTable {
 public:
  StoredChannelTable(W* words, int32_t nresp) : w_(words), nresp_(nresp) {}
  W& count(int32_t i, int32_t j) const { return w_[2 * (int64_t{j - 1} * nresp_ + (i - 1))]; }
  W& first(int32_t i, int32_t j) const { return w_[2 * (int64_t{j - 1} * nresp_ + (i - 1)) + 1]; }

 private:
  W* w_;
  int32_t nresp_;
};

// MethodTable (array 654): two method words per response kind i and column j, word(w, i, j) for
// method word w (1, 2), element 2 ((j - 1) NRESP + i - 1) + w; laid out as the StoredChannelTable.
// Word 1 the calculation method (2: the drift force or drift damping of the wave methods with
// cosine series is computed per step), word 2 the heading mode.
template <class W>
class MethodTable {
 public:
  MethodTable(W* words, int32_t nresp) : w_(words), nresp_(nresp) {}
  W& word(int32_t w, int32_t i, int32_t j) const {
    return w_[2 * (int64_t{j - 1} * nresp_ + (i - 1)) + (w - 1)];
  }

 private:
  W* w_;
  int32_t nresp_;
};

// ChannelCodeList (array 656): the code of the stored channel at position p (1..NSTORE); while
// the storage dialogue builds it, `capacity` is the number of words the array holds.
template <class W>
class ChannelCodeList {
 public:
  ChannelCodeList(W* words, int32_t capacity) : w_(words), capacity_(capacity) {}
  W& code(int32_t p) const { return w_[p - 1]; }
  int32_t capacity() const { return capacity_; }

 private:
  W* w_;
  int32_t capacity_;
};

// ---- Heading windows of the pregenerated wave forces (arrays 685 and 686) -------------------

// The seven heading lists of a body, each for one wave kind and wave direction.
enum HeadingList : int32_t {
  kFirstOrderForceHeadings = 1,   // main direction
  kFirstOrderMotionHeadings = 2,  // main direction
  kDriftForceHeadings = 3,        // main direction
  kQtfForceHeadings = 4,          // main direction
  kDriftDampingHeadings = 5,      // main direction
  kSwellDriftForceHeadings = 6,   // swell direction
  kSwellDriftDampingHeadings = 7, // swell direction
};
inline constexpr int32_t kHeadingLists = 7;

// HeadingWindowCounts (array 685): count(s, b), the headings of list s of body b.
template <class W>
class HeadingWindowCounts {
 public:
  explicit HeadingWindowCounts(W* words) : w_(words) {}
  W& count(int32_t s, int32_t b) const { return w_[int64_t{b - 1} * kHeadingLists + (s - 1)]; }

 private:
  W* w_;
};

// HeadingWindowList (array 686): list s of body b, k reals (key-data word 97, the largest number
// of tabulated wave directions) of headings in radians; before the selection its first value is
// the window's half-width.
template <class W>
class HeadingWindowList {
 public:
  HeadingWindowList(W* reals, int32_t k) : w_(reals), k_(k) {}
  W* list(int32_t s, int32_t b) const {
    return w_ + (int64_t{b - 1} * kHeadingLists + (s - 1)) * k_;
  }

 private:
  W* w_;
  int32_t k_;
};

// ---- Key-data words sized by the simulation-parameter dialogue -------------------------------

// Integer key-data words written at the end of "Set simulation parameters" and read by the block
// division and the run preparation.
enum SimulationSizeWord : int32_t {
  kRetardationMemoryWord = 131,     // retardation memory total of the bodies (reals)
  kSizeAlwaysOneWord = 132,         // always 1
  kCommonScratchWord = 133,         // common scratch area of the run (reals)
  kDpControllerWorkWord = 134,      // DP-controller work area (reals), at least 1
  kRetardationElementsWord = 135,   // retardation elements of the bodies
  kLongestRetardationWord = 136,    // longest retardation length (time steps)
  kCouplingRetardationWord = 210,   // retardation memory of the hydrodynamic couplings
};

// ---- Sea component sets (arrays 760 to 767) --------------------------------------------------

// The wave components of the run's sea state as the pregeneration writes them (kept on the
// pregenerated data file) and the per-step wave loads and the output program read them.
enum SeaComponentArray : int32_t {
  kFftFrequencyArray = 760,      // R  FftFrequencyRecord
  kWindSeaDirArray = 761,        // R  wind-sea directions [rad], then their sines and cosines
  kSwellDirArray = 762,          // R  swell directions, the same
  kWindSeaFftArray = 763,        // C  wind-sea FFT amplitudes, direction fastest
  kSwellFftArray = 764,          // C  swell FFT amplitudes
  kWindSeaCosineArray = 765,     // C  wind-sea cosine-series amplitudes
  kSwellCosineArray = 766,       // C  swell cosine-series amplitudes
  kCosineFrequencyArray = 767,   // R  CosineFrequencyRecord
};

// The frequencies of the FFT grid (array 760) [rad/T]: the grid step and the first and last
// frequency of each sea.
enum FftFrequencyWord : int32_t {
  kFftStep = 1,                  // dw = 2 pi / (NT DT)
  kFftWindSeaFirst = 2,
  kFftWindSeaLast = 3,
  kFftSwellFirst = 4,
  kFftSwellLast = 5,
};
inline constexpr int32_t kFftFrequencyWords = 5;
template <class W>
using FftFrequencyRecord = WordRecord<W, FftFrequencyWord>;

// The frequencies of the cosine-series grids (array 767) [rad/T]: each sea has a step of its
// own; the first and last frequency of each sea.
enum CosineFrequencyWord : int32_t {
  kCosineWindSeaStep = 1,        // dw1
  kCosineWindSeaFirst = 2,
  kCosineWindSeaLast = 3,
  kCosineSwellFirst = 4,
  kCosineSwellLast = 5,
  kCosineSwellStep = 6,          // dw2
};
inline constexpr int32_t kCosineFrequencyWords = 6;
template <class W>
using CosineFrequencyRecord = WordRecord<W, CosineFrequencyWord>;

// ---- Time-domain wave loads (arrays 654 and 770 to 792) --------------------------------------

// Arrays of the wave loads computed per time step (C complex, R real; lengths in elements).
enum TimeDomainWaveArray : int32_t {
  kPointElevationValuesArray = 768,     // R  elevation values of one point, one per channel
  kPointKinematicsValuesArray = 769,    // R  particle-motion values of one point
  kPatchComponentAmplitudesArray = 770, // C  NCA amplitudes at time 0, at the origin
  kWindSeaLocalAmplitudesArray = 771,   // C  advanced amplitudes shifted to the body
  kSwellLocalAmplitudesArray = 772,     // C
  kWaveWorkAArray = 773,                // C  drift work arrays
  kWaveWorkBArray = 774,                // C
  kPointElevationWorkArray = 777,       // C
  kPointKinematicsWorkArray = 778,      // C
  kWaveWorkCArray = 779,                // C
  kPatchComponentFrequenciesArray = 780,  // R  NCA circular frequencies, ascending (rad/T)
  kPatchComponentDirectionsArray = 781,   // R  theta, cos theta, sin theta (3 NCA)
  kPatchWaveNumberXArray = 782,           // R  kx (1/L)
  kPatchWaveNumberYArray = 783,           // R  ky (1/L)
  kPatchWaveNumbersArray = 784,           // R  |k| (1/L)
  kPatchGridAmplitudesArray = 785,        // C  (NPTS1 + NPTS2)**2 grid amplitudes, by columns
  kPatchRelativeDirectionsArray = 786,    // R  NCA directions relative to a body's heading
  kWindSeaStepAmplitudesArray = 787,      // C  amplitudes advanced to the evaluation time
  kSwellStepAmplitudesArray = 788,        // C
  kWindSeaWaveNumbersArray = 790,         // R  wave number per wind-sea cosine frequency
  kSwellWaveNumbersArray = 791,           // R
  kRegularWaveFrequenciesArray = 792,     // R  2 pi / T of the regular waves, ascending
};

// PatchComponentDirections (array 781): theta_m, then cos theta_m, then sin theta_m.
template <class W>
class PatchComponentDirections {
 public:
  PatchComponentDirections(W* reals, int32_t nca) : w_(reals), nca_(nca) {}
  W& theta(int32_t m) const { return w_[m - 1]; }
  W& cos_theta(int32_t m) const { return w_[nca_ + m - 1]; }
  W& sin_theta(int32_t m) const { return w_[2 * int64_t{nca_} + m - 1]; }

 private:
  W* w_;
  int32_t nca_;
};

// ---- RunRecord (array 14): the file names of the run ------------------------------------------

// First words of the 60-character file names (15 words each, 4 characters per word).
enum RunRecordWord : int32_t {
  kSystemFileNameWord = 31,            // the system description file the model was read from
  kInitialConditionFileNameWord = 46,  // the initial condition file
  kPregeneratedFileNameWord = 61,      // the pregenerated data file
  kTimeSeriesFileNameWord = 76,        // the time series file
  kOutputPlotFileNameWord = 196,       // the output program's plot file
};
inline constexpr int32_t kRunRecordNameChars = 60;

}  // namespace vork
