// Typed views over the records that describe a system model in the work space: the key data IKEY
// (data-base array 11), the start-index table IPDMS, one body's key record (array 20), its group
// status record (array 21) and its element force index (array 151). The word layouts are a stored
// format: they travel in the initial condition file and every program reads them, so the word
// numbers below are those of the layout, counted from 1, and live here once.
//
// Each view is a pointer and nothing more; W is int32_t or const int32_t, as in qob::StoreView.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frame/motion_records.h"
#include "qob/workspace.h"

namespace vork {

// Word k (from 1) of a record of int32 words, named by the enumeration `Word` of its layout.
// word() takes a computed word number (a word of a run such as a section entry).
template <class W, class Word>
class WordRecord {
 public:
  explicit WordRecord(W* first) : w_(first) {}
  W& operator[](Word k) const { return w_[static_cast<int32_t>(k) - 1]; }
  W& word(int32_t k) const { return w_[k - 1]; }
  // The address of word k, for routines that take a run of words by its first word.
  W* at(int32_t k) const { return w_ + (k - 1); }
  W* at(Word k) const { return w_ + (static_cast<int32_t>(k) - 1); }
  W* data() const { return w_; }

 private:
  W* w_;
};

// ---- IKEY, the key data (array 11) ---------------------------------------------------------

// The counts and table sizes of a system, from which every system array is dimensioned.
enum KeyWord : int32_t {
  kLenuni = 1,               // length-unit name, 8 characters packed in words 1-2
  kTimuni = 5,               // time-unit name, words 5-6
  kMasuni = 9,               // mass-unit name, words 9-10
  kNtxsys = 13,              // words of the system text block at the start of array 13 (1250)
  kNtxbdy = 14,              // words of each body's text block in array 13 (1250)
  kNtxarr = 15,              // total words of array 13
  kWriterErrorFlag = 16,     // negative: the static run that wrote the file marked it faulty
  kNfnam = 20,               // 60-character name slots of array 14 (14)
  kMotyp = 21,               // module type word, shown by the system dump; not read here
  kBodyGroupCount = 22,      // groups of bodies joined by hydrodynamic couplings
  kUserLibraryCount = 24,    // user-library functions declared so far; starts in array 37
  kNfixbd = 25,              // fixed part of a body key record (200 words)
  kNbdy = 26,                // number of bodies
  kNikbdy = 27,              // words per body key record
  kNirbdy = 28,              // words per body status record (70)
  kNchfil = 29,              // characters of an input-file name in a condition record (120)
  kNiamas = 30,              // size of array 26 (added mass)
  kNikret = 31,              // size of array 27 (retardation index)
  kNiretf = 32,              // size of array 28 (retardation values)
  kNistif = 33,              // size of array 29 (stiffness)
  kNidmpl = 34,              // size of array 30 (linear damping)
  kNidmpq = 35,              // size of array 31 (quadratic damping)
  kNif1tr = 36,              // size of array 32 (first-order wave-force transfer functions)
  kNir1tr = 37,              // size of array 33 (motion transfer functions)
  kNiwico = 38,              // size of array 34 (wind coefficients)
  kNic1co = 39,              // size of array 35 (linear current coefficients)
  kNic2co = 40,              // size of array 36 (quadratic current coefficients)
  kNikcur = 41,              // words per current-condition record in array 67 (37)
  kNiwadr = 42,              // size of array 38 (second-order wave forces)
  kNiroll = 43,              // size of array 39 (roll damping)
  kNirsml = 44,              // size of array 40 (small-body data)
  kMaxelm = 45,              // largest number of positioning elements of one body
  kNikelm = 46,              // size of array 41
  kNirelm = 47,              // size of array 42
  kNikdyn = 48,              // size of array 43
  kNirdyn = 49,              // size of array 44
  kMaxspf = 50,              // largest number of specified forces of one body
  kMaxcmp = 51,              // largest number of components of one specified force
  kNikspf = 52,              // size of array 45
  kNirspf = 53,              // size of array 46
  kMaxxfo = 54,              // largest number of external forces of one body
  kNikxfo = 55,              // size of array 47
  kNirxfo = 56,              // size of array 48
  kNcpl = 57,                // number of couplings
  kMaxcpl = 58,              // coupling capacity (NCPL)
  kNikcpl = 59,              // words per coupling record (preset 40)
  kNircpl = 60,              // size of the double-precision coupling array 54
  kNjnt = 61,                // number of joints (0: joints are not read)
  kMaxjnt = 62,
  kNikjnt = 63,
  kNirjnt = 64,
  kNirw = 65,                // irregular-wave conditions
  kNrew = 66,                // regular-wave conditions
  kNcusta = 67,              // current conditions
  kNwista = 68,              // wind conditions
  kNnwsp1 = 69,              // size of the wave-spectrum table 61
  kNnwsp2 = 70,              // size of the wave-spectrum table 63
  kNnrewa = 71,              // size of the regular-wave table 66
  kNncupa = 72,              // size of the current table 68
  kNnspf = 73,               // number of specified-force groups
  kMaxthr = 74,              // largest number of thrusters of one body
  kNikthr = 75,              // size of array 49
  kNirthr = 76,              // size of array 50
  kNikdhf = 77,              // size of array 51 (distributed elements, integers)
  kNirdhf = 78,              // size of array 52 (distributed elements, reals)
  kNiwadd = 79,              // size of array 57 (wave-drift damping)
  kNixsto = 80,              // size of the external-force storage (array 682)
  kBranchPointCount = 81,    // branch points of multiple-wire couplings
  kBranchCapacity = 82,      // NCPL / 2: capacity of the branch-point table
  kExtForceGroupCount = 83,  // number of external-force groups
  kIrret = 84,               // retardation time-delay flag
  kNiwork = 85,              // largest integer work size of the transfer-function readers
  kRealWorkSize = 86,        // largest real work size of those readers (array 84)
  kSecondOrderFlag = 87,     // 1 when a body has second-order wave-force data
  kIrew = 90,                // regular-wave condition in use
  kIirw = 91,                // irregular-wave condition in use
  kIcusta = 92,              // current condition in use
  kIwista = 93,              // wind condition in use
  kNdirwa = 94,              // wave directions of the first wave condition
  kMaxBuoyCount = 95,        // largest buoy count of a catenary system
  kMaxBuoyPoints = 96,       // largest number of points of a buoyancy characteristic
  kMaxWaveDirections = 97,   // largest number of wave directions of the transfer functions
  kNrqtf = 98,               // size of array 87 (quadratic transfer functions)
  kDriftDamping2Size = 99,   // size of array 58
  kPelgirDate = 100,         // date and time of the last input-processing run, 6 words
  kKeplanDate = 106,         // the same for the static run that read the system
  kRuvotaDate = 112,         // the same for the last time-domain run
  kZobaneDate = 118,         // the same for the last output run
  kQtfIndexSize = 124,       // size of array 59
  kDepthIndexSize = 125,     // size of array 92
  kDepthRealSize = 126,      // size of array 93
  kElementFrameSize = 127,   // size of array 94
  kNikhcp = 128,             // words per hydrodynamic-coupling record (88)
  kNhcpl = 129,              // number of hydrodynamic couplings
  kNirhcp = 130,             // reals of the hydrodynamic couplings (array 83)
  kForceWorkSize = 133,      // size of the force-calculation work array 672
  kHlaFlag = 138,            // 1 when HLA link settings were read
  kHlaPort = 139,
  kNikfde = 140,             // words per first-order-difference entry (16)
  kDiffEntrySize = 141,      // size of array 88
  kDiffRealSize = 142,       // size of array 89
  kTimeMassCount = 143,      // time-dependent mass tables
  kTimeMassWords = 144,      // their reals (array 91)
  kApplicationSize = 145,    // size of array 82
  kPositioningLinesC = 146,  // 120-character positioning text lines of the first kind
  kPositioningLinesD = 147,  // and of the second kind
  kMaxPositioningP9 = 148,
  kPositioningWorkSize = 149,  // size of array 154
  kMaxProfileElements = 150,   // largest element count of a catenary line with a profile
  kTankCount = 151,
  kMaxTankPortions = 152,
  kNikcpt = 153,             // words per coupling-point record (27)
  kCouplingPointCount = 154,
  kCouplingPointWords = 155,
  kZedpFlag = 156,           // 1 when external DP-controller link settings were read
  kZedpPort = 157,
  kWaypointCount = 158,      // waypoints in array 161, 10 reals each
  kWriterLinkDate = 165,     // link date of the static run that wrote the file, 5 words
  // The build dates (6 words) and version numbers (3) of the time-domain and output programs.
  kRuvotaLinkDate = 171,
  kZobaneLinkDate = 177,
  kWriterVersion = 186,      // that run's three version numbers, up to word 188
  kRuvotaVersion = 189,
  kZobaneVersion = 192,
  kGeneralLineCount = 194,   // NGL
  kGeneralLineModel = 195,   // model counts 195..201 of the general-line pointer table
  kGeneralLineNodes = 196,
  kGeneralLineTypes = 197,
  kGeneralLineParts = 198,
  kGeneralLineSections = 199,     // cross sections
  kGeneralLineComponents = 200,   // nodal components
  kGeneralLineComponentRows = 201,
  kGeneralLineIntSize = 202,   // size of array 74
  kGeneralLineRealSize = 203,  // size of array 75
  kNglptr = 204,             // first real entry of the general-line pointer table minus one (15)
  kNglint = 205,             // integers per general line and unit in array 95 (19)
  kGlSolverIntSize = 206,    // size of array 96
  kGlSolverRealSize = 207,   // size of array 97
  kGlSolverDoubleSize = 208, // size of array 98
  kGlSolverUnits = 209,      // arrays 77 and 78 hold 6 and 10 times this
  kDistGroupCount = 218,     // distributed-element groups
  kDistGroupsRead = 219,     // the same, raised while reading
  kNfoknd = 220,             // force kinds per body in array 150 (29)
  kRestoringWireCount = 221,
  kThrusterTypeCount = 222,  // words of array 159, one per thruster
  kFemCoupledBodies = 223,   // > 0: bodies coupled to the finite-element model of the sister
                             // program (their tables get that model's row, no static result file)
  kLiftingSurfaceWords = 224,  // integer words per lifting surface (10)
  kLiftingSurfaceNameLength = 225,  // characters of a lifting-surface name (32)
  kLiftingSurfaceCount = 226,
  kLiftingSurfaceRealSize = 227,
  kForceWorkHalfBound = 228,   // half the lower bound of array 672
  kDpControllerFlag = 229,     // 1 when some body's DP controller is of type 1, 2, 3 or 5
  kMemberCount = 230,          // articulated-structure members
  kMemberRealWords = 231,
  kTurbineCount = 232,
  kTurbineIntWords = 233,
  kTurbineRealWords = 234,
  kWindRecordReals = 235,      // reals per wind condition in array 70
};

// The first words of the length, time and mass unit names, in that order.
inline constexpr KeyWord kUnitNameWords[3] = {kLenuni, kTimuni, kMasuni};

inline constexpr int32_t kKeyWords = 250;         // length of IKEY
inline constexpr int32_t kFixedBodyWords = 200;   // fixed part of a body key record
inline constexpr int32_t kBodyStatusWords = 70;   // body status record
inline constexpr int32_t kTextLineWords = 30;     // a 120-character line, packed
inline constexpr int32_t kShortLineWords = 15;    // a 60-character line, packed
inline constexpr int32_t kRunDateWords = 6;       // year, month, day, hour, minute, second

template <class W>
class KeyData : public WordRecord<W, KeyWord> {
 public:
  explicit KeyData(W* ikey) : WordRecord<W, KeyWord>(ikey) {}
  W& bodies() const { return (*this)[kNbdy]; }
  W& body_record_length() const { return (*this)[kNikbdy]; }

  // Sections of every body key record, whose lengths are the maxima of the key data: A and B
  // (positioning, MAXELM words each) from word 201, C and D (thrusters, MAXTHR each), E and F
  // (specified forces, MAXSPF each), G (coupling numbers, MAXCPL + MAXJNT), H, I and J (external
  // forces, MAXXFO each).
  int32_t section_a_start() const { return kFixedBodyWords + 1; }
  int32_t section_b_start() const { return kFixedBodyWords + (*this)[kMaxelm] + 1; }
  int32_t section_c_start() const { return kFixedBodyWords + 2 * (*this)[kMaxelm] + 1; }
  int32_t section_d_start() const { return section_c_start() + (*this)[kMaxthr]; }
  // S_E: word S_E + k of section E is the k-th specified force's integer start.
  int32_t spec_force_base() const {
    return kFixedBodyWords + 2 * (*this)[kMaxelm] + 2 * (*this)[kMaxthr];
  }
  // Word base + k of section G holds the k-th coupling attached to the body.
  int32_t coupling_base() const { return spec_force_base() + 2 * (*this)[kMaxspf]; }
  // S_X: words S_X + k, S_X + MAXXFO + k and S_X + 2 MAXXFO + k belong to the k-th external force.
  int32_t ext_force_base() const {
    return coupling_base() + (*this)[kMaxcpl] + (*this)[kMaxjnt];
  }
  // The record length these sections give (NIKBDY).
  int32_t sectioned_record_length() const { return ext_force_base() + 3 * (*this)[kMaxxfo]; }

  // First word in array 13 of body ib's text block, and the word after the last body block
  // (the text base, where the 120-character lines of forces and couplings follow).
  int32_t body_text_start(int32_t ib) const {
    return (*this)[kNtxsys] + (ib - 1) * (*this)[kNtxbdy] + 1;
  }
  int32_t text_base() const { return (*this)[kNtxsys] + (*this)[kNbdy] * (*this)[kNtxbdy]; }
  // After the text base: the two lines of every specified-force group (the n-th group's first
  // line at the word below, its second NNSPF lines further on), the two lines of every
  // external-force group, then the coupling texts in three blocks of one line per coupling
  // (description lines, external-library line, HLA name); the first word of coupling k's
  // description lines is the second word below.
  int32_t spec_force_text_start(int32_t n) const {
    return text_base() + kTextLineWords * (n - 1) + 1;
  }
  // External force n of the system (in body order): its two description lines, and the line of
  // its library, file or HLA name.
  int32_t external_force_text_start(int32_t n) const {
    return spec_force_text_start(2 * (*this)[kNnspf] + n);
  }
  int32_t external_force_name_start(int32_t n) const {
    return spec_force_text_start(2 * (*this)[kNnspf] + (*this)[kExtForceGroupCount] + n);
  }
  int32_t coupling_text_start(int32_t k) const {
    return text_base() + 2 * kTextLineWords * ((*this)[kNnspf] + (*this)[kExtForceGroupCount]) +
           kTextLineWords * (k - 1) + 1;
  }
  // The positioning text area after the coupling texts: one line per thruster of the system
  // (IKEY 146 lines), then one line per positioning element group (IKEY 147 lines).
  int32_t positioning_text_start() const {
    return coupling_text_start(3 * (*this)[kNcpl] + 1);
  }
};

// ---- Text array 13 -----------------------------------------------------------------------------

// First words of the texts of the system block (from word 1 of array 13) and of each body's
// block (from the body's first text word); texts are packed 4 characters per word, a 60-character
// line in 15 words, a 120-character line in 30.
enum SystemTextWord : int32_t {
  kSystemTitles = 1,         // TXSYS, three 60-character lines
  kInitialConditionText = 46,  // TXINI
  kRunText = 91,             // TXRUN
  kEnvironmentText = 136,    // TXENV
  kHlaHostText = 181,        // HLA link: host, federation and federate names, 120 characters
  kHlaFederationText = 211,
  kHlaFederateText = 241,
  kZedpHostText = 271,       // external DP-controller link: host name
};
enum BodyTextWord : int32_t {
  kBodyTitles = 1,           // TXBDY, three 60-character lines
  kMassText = 46,            // TXMASS, two 60-character lines
  kPositioningText = 466,    // TXPOS, the first place handed to the positioning reader
  kDpText = 496,             // TXDYN, the DP system's two 60-character lines
  kPositioningText2 = 646,   // the second place
  kDpNames = 646,            // the DP system's two 120-character names (in the second place):
                             // TXHDP or TXXDP, then EXTRNA or HLARNA
  kHlaExportText = 706,      // CHBHLA, 120 characters
  kImportNameText = 736,     // CHFIMP or CHBIMP, 120 characters
  kDiffWaveExportText = 766,
};

// ---- IPDMS, the start-index table ------------------------------------------------------------

// Data-base array numbers of the system arrays (the array and its IPDMS slot have one number).
// Short names are those the arrays have in the system description; I integer, R real,
// D double precision.
enum SystemArray : int32_t {
  kPointerArray = 8,        // I  the data base's own pointer array
  kKeyArray = 11,           // I  IKEY
  kConstantArray = 12,      // R  constants of the system (20)
  kTextArray = 13,          // I  packed texts
  kFileNameArray = 14,      // I  14 file-name slots of 15 words
  kNamespaceArray = 15,     // I  the saved namespace store
  kBodyPairArray = 17,      // I  hydrodynamic coupling of each body pair (N x N)
  kIkbdy = 20,              // I  body key records
  kIrbdy = 21,              // I  body status records
  kPosini = 22,             // R  body locations, 6 per body
  kCog = 24,                // R  centres of gravity, 3 per body
  kRmas = 25,               // R  mass and inertia, 7 per body
  kAmas = 26,               // R  added-mass matrices, 36 per body that has one
  kKretf = 27,              // I  retardation index blocks
  kRetf = 28,               // R  retardation values
  kStif = 29,               // R  hydrostatic stiffness
  kDmpl = 30,               // R  linear damping
  kDmpq = 31,               // R  quadratic damping
  kF1tr = 32,               // R  first-order wave-force transfer functions
  kR1tr = 33,               // R  motion transfer functions
  kWico = 34,               // R  wind force coefficients
  kC1co = 35,               // R  linear current coefficients
  kC2co = 36,               // R  quadratic current coefficients
  kLibraryStartArray = 37,  // R  start of each user-library function's data (used as I)
  kWadr = 38,               // R  second-order wave forces
  kRoll = 39,               // R  roll damping
  kRsml = 40,               // R  small-body data
  kKelm = 41,               // I  positioning elements
  kRelm = 42,               // R
  kKdyn = 43,               // I  positioning systems
  kRdyn = 44,               // R
  kKspf = 45,               // I  specified forces
  kRspf = 46,               // R
  kKxfo = 47,               // I  external forces
  kRxfo = 48,               // R
  kKthr = 49,               // R  thrusters (used as I)
  kRthr = 50,               // R
  kKdhf = 51,               // I  distributed elements
  kRdhf = 52,               // R
  kKcpl = 53,               // I  coupling records
  kRcpl = 54,               // D  coupling data
  kKjnt = 55,               // I  joints
  kRjnt = 56,               // R
  kWadd = 57,               // R  wave-drift damping, method 1
  kWadd2 = 58,              // R  wave-drift damping, method 2
  kQtfColumns = 59,         // R  quadratic-transfer-function column data
  kIirwav = 60,             // I  irregular-wave records
  kWavsp1 = 61,             // R
  kWadrp1 = 62,             // R
  kWavsp2 = 63,             // R
  kWadrp2 = 64,             // R
  kIrewav = 65,             // I  regular-wave records
  kRrewav = 66,             // R
  kIcurpa = 67,             // I  current-condition records
  kRcurpa = 68,             // R
  kIwinpa = 69,             // I  wind-condition records
  kRwinpa = 70,             // R
  kBranchPointArray = 71,   // I  branch-point table
  kBranchRealArray = 72,    // R
  kGeneralLinePointerArray = 73,  // I  general-line pointer table (30)
  kGeneralLineIntArray = 74,      // I
  kGeneralLineRealArray = 75,     // R
  kGeneralLineBodyArray = 76,     // R  6 per body
  kGeneralLineRecordArray = 77,   // I  6 per solver unit: line system index, line index, ...
  kGeneralLineForceArray = 78,    // R  10 per solver unit: FTOT, FX, FY, FZ (global axes), ...
  kHydroCouplingArray = 79,       // I  hydrodynamic-coupling records
  kMotmod = 80,             // I  degree-of-freedom class per body
  kMoelim = 81,             // I  eliminated degrees of freedom, 7 per body
  kApplicationArray = 82,   // I  diffracted-wave application entries
  kHydroCouplingReals = 83, // R
  kRealWorkArray = 84,      // R  work of the transfer-function readers
  kIntWorkArray = 85,       // I
  kRqtf = 87,               // R  quadratic transfer functions
  kDiffEntryArray = 88,     // I  diffracted-wave entries, 16 words each
  kDiffRealArray = 89,      // R
  kTimeMassRecordArray = 90,  // I  time-dependent mass records, 10 words each
  kTimeMassRealArray = 91,    // R
  kDepthIndexArray = 92,    // I
  kDepthRealArray = 93,     // R
  kElementFrameArray = 94,  // R  9 per slender element
  kGeneralLineUnitArray = 95,     // I
  kGeneralLineSolverInts = 96,    // I
  kGeneralLineSolverReals = 97,   // R
  kGeneralLineSolverDoubles = 98, // D
  kDistGroupArray = 99,     // I  2 words per distributed-element group and body
  kLineCharacteristicsScratch = 101,  // I  the reading's per-line scratch tables of the catenary
  kLineIntSizeScratch = 102,          //    systems: characteristic numbers, integer sizes and real
  kLineRealSizeScratch = 103,         //    sizes; 1000 elements while the first scan counts
  kBodyForceArray = 150,    // D  29 force kinds x 6 components per body
  kElementForceIndexArray = 151,  // I  7 words per body
  kElementForceArray = 152,       // R  element force records, 7 reals each
  kDpOnArray = 153,         // I  one word per body
  kPositioningWorkArray = 154,    // R
  kDiffExportInts = 155,    // I  7 per body
  kDiffExportReals = 156,   // R  5 per body
  kCouplingPointArray = 157,  // I  coupling-point records
  kCouplingPointReals = 158,  // R
  kThrusterTypeArray = 159, // I  the thrusters' types, one per thruster in reading order
  kPositioningBodyArray = 160,  // I  9 per body
  kWaypointArray = 161,     // R  the DP waypoints, 10 per waypoint
  kLiftingSurfaceArray = 162,   // I
  kLiftingSurfaceReals = 163,   // R
  kMemberArray = 164,       // I  articulated-structure members, 7 words each
  kMemberReals = 165,       // R
  kTurbineInts = 166,       // I
  kTurbineReals = 167,      // R
};

// Words per record of the arrays whose records have a fixed length.
inline constexpr int32_t kBodyLocationWords = 6;         // array 22, per body
inline constexpr int32_t kBodyGravityCentreWords = 3;    // array 24, per body
inline constexpr int32_t kBodyMassWords = 7;             // array 25, per body
inline constexpr int32_t kBodyEliminationWords = 7;      // array 81, per body
inline constexpr int32_t kIrregularWaveRecordWords = 14; // array 60, per irregular-wave condition
inline constexpr int32_t kWaveDriftRecordWords = 2;      // arrays 62 and 64, the same
inline constexpr int32_t kRegularWaveRecordWords = 7;    // array 65, per regular-wave condition
inline constexpr int32_t kWindConditionWords = 16;       // array 69, per wind condition

// Body ib's (from 1) record of the per-body arrays 22, 24, 25 and 81.
template <class T>
inline T* body_location(T* p, int32_t ib) { return body_block(p, kBodyLocationWords, ib); }
template <class T>
inline T* body_gravity_centre(T* p, int32_t ib) {
  return body_block(p, kBodyGravityCentreWords, ib);
}
template <class T>
inline T* body_mass_record(T* p, int32_t ib) { return body_block(p, kBodyMassWords, ib); }
template <class T>
inline T* body_elimination_record(T* p, int32_t ib) {
  return body_block(p, kBodyEliminationWords, ib);
}

template <class W>
class ArraySlots {
 public:
  explicit ArraySlots(W* ipdms) : s_(ipdms) {}
  W& operator[](SystemArray n) const { return s_[n - 1]; }
  W& slot(int32_t n) const { return s_[n - 1]; }
  W* data() const { return s_; }

 private:
  W* s_;
};

// The numbered arrays of the work space `ws` through their element pointers in IPDMS: array n
// as int32, float or double. What an array without storage (pointer 0 or less) gives is named
// by the accessor: ints(n) and the like assume storage; ints_or_null(n) give null; ints_or_first(n)
// give the work space's first element, for a callee that never reads an empty array.
struct WorkspaceArrays {
  int32_t* ws;
  const int32_t* ipdms;
  bool present(int32_t n) const { return ipdms[n - 1] > 0; }
  int32_t* ints(int32_t n) const { return &iw(ws, ipdms[n - 1]); }
  float* reals(int32_t n) const { return &rw(ws, ipdms[n - 1]); }
  double* doubles(int32_t n) const { return &dw(ws, ipdms[n - 1]); }
  int32_t* ints_or_null(int32_t n) const { return present(n) ? ints(n) : nullptr; }
  float* reals_or_null(int32_t n) const { return present(n) ? reals(n) : nullptr; }
  double* doubles_or_null(int32_t n) const { return present(n) ? doubles(n) : nullptr; }
  int32_t* ints_or_first(int32_t n) const { return &iw(ws, first_or_slot(n)); }
  float* reals_or_first(int32_t n) const { return &rw(ws, first_or_slot(n)); }
  double* doubles_or_first(int32_t n) const { return &dw(ws, first_or_slot(n)); }
  // A complex array: the data base counts its start in two-word elements, so element p begins
  // at real word 2 p - 1.
  float* complexes_or_first(int32_t n) const {
    return &rw(ws, 2 * static_cast<int64_t>(first_or_slot(n)) - 1);
  }
  KeyData<int32_t> key() const { return KeyData<int32_t>(ints(kKeyArray)); }

 private:
  int32_t first_or_slot(int32_t n) const { return ipdms[n - 1] > 1 ? ipdms[n - 1] : 1; }
};

// ---- Body key record (array 20) ----------------------------------------------------------

enum BodyWord : int32_t {
  kBodyName = 1,              // words 1-2: the 8 characters the system dump shows as CHBDY; the
                              // reader keeps body names in a namespace and leaves them 0
  kBodyType = 5,              // IBDTYP
  kGravityFlag = 9,           // 1 when the body's gravity force is included
  kAddedMassKind = 10,        // the AddedMassKind
  kAddedMassStart = 11,       // array 26
  kMaxRetardationValues = 12,
  kRetardationStart = 13,     // array 28
  kStiffnessModel = 14,       // ISTMOD
  kStiffnessStart = 31,       // array 29
  kLinearDampingStart = 32,   // array 30
  kQuadDampingStart = 33,     // array 31
  kWaveForceDirs = 34,
  kWaveForceFreqs = 35,
  kWaveForceStart = 36,       // array 32
  kWaveForcePointers = 37,    // words 37-42: the first element of each DOF's block, 0 for none
  kMotionDirs = 43,
  kMotionFreqs = 44,
  kMotionStart = 45,          // array 33
  kMotionPointers = 46,       // words 46-51, as kWaveForcePointers
  kWindDirs = 52,
  kWindStart = 53,            // array 34
  kLinCurrentDirs = 54,
  kLinCurrentStart = 55,      // array 35
  kQuadCurrentDirs = 56,
  kQuadCurrentStart = 57,     // array 36
  kDriftDampingSymmetry = 58,
  kDriftForceDirs = 59,
  kDriftForceFreqs = 60,
  kDriftForceStart = 61,      // array 38
  kDriftForcePointers = 62,   // words 62-67, as kWaveForcePointers
  kSparePointer = 68,         // reset to 1 with the pointers; written by no reader
  kSmallBodyDepths = 69,      // NDEPTH
  kSmallBodyStart = 70,       // array 40
  kPositioningElements = 71,  // positioning count p1
  kPositioningIntStart = 72,  // array 43
  kPositioningRealStart = 73, // array 44
  kSpecForceCount = 74,
  kAttachedCouplings = 75,
  kExtForceCount = 77,
  kRetardationElements = 78,
  kRetardationIndexStart = 79,  // array 27
  kThrusterCount = 80,        // positioning count p6
  kWaveParticleModel = 81,
  kDistElementCount = 82,
  kDistIntStart = 83,         // array 51
  kDistRealStart = 84,        // array 52
  kDriftDampingPeriods = 85,  // NWADD
  kDriftDampingStart = 86,    // array 57
  // The frequency-dependent added mass and damping of the input program's body (its arrays 73
  // and 74, KAMDA and RAMDA): NFREQ and NPAIR, and 1 in the two start words while it holds the
  // table. The second start word is the small body's kSoilModel of a system that was read.
  kAmdaFreqs = 87,
  kAmdaPairs = 88,
  kAmdaIndexStart = 89,
  kAmdaStart = 90,
  kSoilModel = 90,            // ISOIL, then NDFRIC, NDCAP, IDREF
  kWaveForceSymmetry = 95,
  kMotionSymmetry = 96,
  kDriftForceSymmetry = 97,
  kLinCurrentSymmetry = 98,
  kQuadCurrentSymmetry = 99,
  kWindSymmetry = 100,
  kStripModel = 101,
  kQtfStart = 102,            // array 87
  kQtfPointers = 103,         // words 103-108, as kWaveForcePointers
  kQtfFreqs = 109,            // NFRE, then NFRE2, NDIRX, NDR2X, MODQTF, ISYM
  kQtfFreqs2 = 110,           // NFRE2
  kQtfDirections = 111,       // NDIRX
  kQtfDirections2 = 112,      // NDR2X
  kQtfModelCode = 113,        // MODQTF: 2 or more a full QTF table
  kQtfSymmetryCode = 114,     // ISYM
  kDriftDamping2Dirs = 117,
  kDriftDamping2Freqs = 118,
  kDriftDamping2Start = 119,  // array 58
  kDriftDamping2Pointers = 120,  // words 120-128: the first element of each of the nine tables
                                 // B11, B21, B61, B12, B22, B62, B16, B26, B66; 0 for none
  kDiffEntryCount = 130,
  kDiffEntryStart = 131,      // array 88
  kTimeMassRecord = 132,      // array 90
  kTimeMassCountOfBody = 133,
  kQtfColumnStart = 134,      // array 59
  kQtfColumnCount = 135,
  kQtfColumnReals = 136,
  kDepthIndexStart = 137,     // array 92
  kDepthRealStart = 138,      // array 93
  kDepthTableCount = 139,
  kElementFrameStart = 140,   // array 94
  kLinCurrentSet = 141,
  kQuadCurrentSet = 142,
  kApplicationStart = 143,    // array 82; 0 when the body has no application entry
  kGeneralLineEnds = 144,
  kGeneralLineBlock = 145,
  kHlaExport = 146,           // 1 when the body has an HLA export
  kPositioningP9 = 147,
  kPositioningP10 = 148,
  kDistGroupCountOfBody = 149,
  kImportCode = 150,          // body type 4: 1 body file, 2 HLA body, 3 articulated member
  kHlaExportName = 151,       // index in namespace 19
  kImportName = 152,          // index in namespace 19
  kSmallBodyWord = 153,
  kThrusterSum = 154,
  kLiftingSurfacesOfBody = 155,
  kLiftingSurfaceStart = 156, // array 162
  kTurbineStart = 157,        // array 166
};

// The added mass a body carries (body word kAddedMassKind).
enum AddedMassKind : int32_t {
  kNoAddedMass = 0,
  kZeroFrequencyAddedMass = 1,
  kInfiniteFrequencyAddedMass = 2,
};

// Body types, word kBodyType (IBDTYP) of the key record.
// Where a body of type 4 takes its motion from (body word kImportCode).
enum MotionImportCode : int32_t {
  kMotionFromFile = 1,          // a body file of stored motions
  kMotionFromFederation = 2,    // an HLA body
  kMotionOfArticulatedMember = 3,
};

enum BodyTypeCode : int32_t {
  kLargeVolumeBody = 1,
  kSeparatedMotionBody = 2,  // "LARGE VOLUME, SEPARATED 6 DOF": stores its motion under codes 11-16
  kSmallVolumeBody = 3,      // "SMALL VOLUME, 3 DOF": surge, sway and heave only
  kMotionInputBody = 4,      // "LARGE VOLUME, MOTION AS INPUT": moved only by its stored motion,
                             // never integrated
};

// The 26 words set to 1 in every body record before the reading scan: the starts of the
// body's tables (and the gravity flag, word 9, whose value stays 1 unless the mass data set it).
inline constexpr BodyWord kBodyPointerWords[26] = {
    kGravityFlag,         kAddedMassStart,      kRetardationStart,     kStiffnessStart,
    kLinearDampingStart,  kQuadDampingStart,    kWaveForceStart,       kMotionStart,
    kWindStart,           kLinCurrentStart,     kQuadCurrentStart,     kDriftForceStart,
    kSparePointer,      kSmallBodyStart,      kPositioningIntStart,  kPositioningRealStart,
    kRetardationIndexStart, kDistIntStart,      kDistRealStart,        kDriftDampingStart,
    kQtfStart,            kDriftDamping2Start,  kDepthIndexStart,      kDepthRealStart,
    kElementFrameStart,   kApplicationStart};

template <class W>
class BodyKeyRecord : public WordRecord<W, BodyWord> {
 public:
  // Body ib's record in array 20 (records of `length` words, NIKBDY).
  BodyKeyRecord(W* array20, int32_t length, int32_t ib)
      : WordRecord<W, BodyWord>(array20 + static_cast<int64_t>(ib - 1) * length) {}
};

// A body's positioning words: its element count p1 (word 71), thruster count p6 (80) and
// lifting surfaces (155). A body with any of them has positioning forces; its DP records,
// reached by the start words 72 and 73, go through dp_record (sysfil/dp_system.h) alone.
template <class W>
bool has_positioning(const BodyKeyRecord<W>& body) {
  return body[kPositioningElements] > 0 || body[kThrusterCount] > 0 ||
         body[kLiftingSurfacesOfBody] > 0;
}

// ---- Body status record (array 21) -------------------------------------------------------

// One word per group (or table) of the body: 0 not given, -1 being read or faulty, 1 (or the
// number of tables) when read.
enum StatusWord : int32_t {
  kLocationStatus = 1,
  kGeometryStatus = 2,
  kMassStatus = 3,
  kAddedMassStatus = 4,
  kRetardationStatus = 5,
  kStiffnessStatus = 6,
  kLinearDampingStatus = 7,
  kQuadDampingStatus = 8,
  kWaveForceStatus = 9,       // then the six tables, 10-15
  kMotionStatus = 16,         // then 17-22
  kWindStatus = 23,
  kLinCurrentStatus = 24,
  kQuadCurrentStatus = 25,
  kCouplingPointStatus = 26,
  kDriftForceStatus = 27,     // then 28-33
  kRollTankStatus = 34,
  kSmallBodyStatus = 35,
  kPositioningStatus = 36,
  kDpStatus = 37,
  kCouplingEndStatus = 38,
  kSpecForceStatus = 40,
  kExtForceStatus = 41,
  kThrusterStatus = 42,      // 1 when the body has thrusters
  kDistElementStatus = 43,
  kDriftDampingStatus = 44,   // 2 after a method-2 group
  kExtForce2Status = 45,      // a further group the status list also shows as external forces
  kAmdaStatus = 46,           // the input program's frequency-dependent added mass and damping
  kQtfStatus = 47,            // then 48-53
  kTurbineStatus = 54,
  kDiffWaveStatus = 56,
  kQtfColumnStatus = 57,
  kTimeMassStatus = 58,
};

template <class W>
class BodyGroupStatus : public WordRecord<W, StatusWord> {
 public:
  BodyGroupStatus(W* array21, int32_t length, int32_t ib)
      : WordRecord<W, StatusWord>(array21 + static_cast<int64_t>(ib - 1) * length) {}
};

// The QTF's mode (MODQTF, body word 113) of a difference-frequency table, whose diagonal holds
// the mean drift.
inline constexpr int32_t kDifferenceFrequencyQtf = 1;

// A body whose mean wave drift the statics take from the diagonal of its QTF: it has a
// difference-frequency QTF and no drift-coefficient table.
template <class K, class S>
bool mean_drift_from_qtf(const BodyKeyRecord<K>& body, const BodyGroupStatus<S>& status) {
  return status[kDriftForceStatus] <= 0 && status[kQtfStatus] > 0 &&
         body[kQtfModelCode] == kDifferenceFrequencyQtf;
}

// ---- Special body data: time-dependent masses, small bodies, distributed elements and the
// diffracted-wave application and export records ---------------------------------------------

// A time-dependent mass: its 10-word record in array 90 and its real block in array 91 (from
// record word 3). NTTDM rows of the filling table; a tank adds its axes and NPORT portions.
inline constexpr int32_t kTimeMassRecordWords = 10;
enum TimeMassWord : int32_t {
  kTdmKind = 1,          // TimeMassKind
  kTdmRows = 2,          // NTTDM
  kTdmRealStart = 3,     // first word of the real block in array 91
  kTdmHla = 4,           // 1 when exchanged with the HLA co-simulation
  kTdmHlaName = 5,       // index of the HLA text in namespace 19
  kTdmTankFlag = 6,      // tank: 1 as read; the update then keeps its table interval here
  kTdmPortions = 7,      // tank: NPORT
  kTdmPortionWords = 8,  // tank: words per portion (9)
  kTdmInitialised = 9,   // tank: 0 as read, 1 once its contents were set up at the first step
  kTdmTankNumber = 10,   // tank: number among the system's tanks, from 1 in reading order
};
enum TimeMassKind : int32_t { kPointMass = 1, kTankMass = 2 };
template <class W>
class TimeMassRecord : public WordRecord<W, TimeMassWord> {
 public:
  // Mass k (from 1) of the records that start at `first`.
  TimeMassRecord(W* first, int32_t k)
      : WordRecord<W, TimeMassWord>(first + static_cast<int64_t>(k - 1) * kTimeMassRecordWords) {}
};
// The real block: words 1-11 of both kinds, then the filling table. A point mass holds
// masses [M] and mass rates [M/T], a tank volumes [L**3] (its limits as liquid masses [M]) and
// volume rates [L**3/T].
enum TimeMassReal : int32_t {
  kTdmPosition = 1,      // x, y, z in body axes [L] (a tank: origin of its own axes)
  kTdmInitial = 4,       // RMAS0 or VOL0
  kTdmMinimum = 5,       // RMAMIN or VOLMIN * DENSL [M]
  kTdmMaximum = 6,       // RMAMAX or VOLMAX * DENSL [M]
  kTdmRateMinimum = 7,   // 0 unless HLA
  kTdmRateMaximum = 8,
  kTdmDensity = 9,       // 1.0 for a point mass, DENSL [M/L**3] for a tank
  kTdmLastUpdate = 10,   // time of the last update [T], 0.0 as read
  kTdmInitialMass = 11,  // word 4 * word 9 [M]
  kTdmTimes = 12,        // NTTDM times [T] from exactly 0.0, then NTTDM filling rates
};
inline constexpr int32_t kPointMassFixedWords = 11;
inline constexpr int32_t kTankFixedWords = 25;
inline constexpr int32_t kTankPortionWords = 9;
inline constexpr int32_t kTankPortionLimit = 5;  // NPORT 1 to 5
// Word of the real block, for NTTDM rows: the filling rates, the tank x, y and z axes (unit
// vectors in body axes, 3 words each), the axis-alignment code and portion k (from 1).
constexpr int32_t tdm_rates_word(int32_t nttdm) { return kTdmTimes + nttdm; }
constexpr int32_t tank_axis_word(int32_t nttdm, int32_t axis) {  // axis 1 x, 2 y, 3 z
  return kTdmTimes + 2 * nttdm + 3 * (axis - 1);
}
constexpr int32_t tank_alignment_word(int32_t nttdm) { return 25 + 2 * nttdm; }
constexpr int32_t tank_portion_word(int32_t nttdm, int32_t k) {
  return kTankFixedWords + 2 * nttdm + kTankPortionWords * (k - 1) + 1;
}
// Words of a tank portion, from its first word.
enum TankPortionWord : int32_t {
  kPortionType = 1,      // 1.0 cone, 2.0 box
  kPortionAdd = 2,       // IADD as a real
  kPortionPosition = 3,  // x, y, z in the tank axes [L]
  kPortionAxis = 6,      // cone: 1.0, 2.0, 3.0 (parallel to the tank x, y, z axis); box 0.0
  kPortionSizes = 7,     // cone: length, diameters in planes 1 and 2; box: x, y, z lengths [L]
};
enum TankPortionType : int32_t { kConePortion = 1, kBoxPortion = 2 };

// The small-body table of a body in array 40 (from body word 70): 22 fixed words, the depth
// table (11 columns of NDEPTH), the soil force table (5 columns of NDFRIC) and the soil
// capacity table (4 columns of NDCAP), each stored with the depth increasing.
enum SmallBodyWord : int32_t {
  kSbVolume = 1,          // SVOL, fully submerged [L**3]
  kSbAddedMass = 2,       // DOF 1-3 [M]
  kSbLinearDrag = 5,      // DOF 1-3 [F T/L]
  kSbQuadDrag = 8,        // DOF 1-3 [F (T/L)**2]
  kSbDepthReference = 11, // ZCOEF [L]
  kSbFirstContact = 12,   // ZCONT [L]
  kSbPenetration = 13,    // PENETR [L]
  kSbBuoyancyArea = 14,   // BAREA [L**2]
  kSbSoilDensity = 15,    // SODENS [M/L**3]
  kSbCavityArea = 16,     // CAREA [L**2], soil models 2 and 11
  kSbPlugStiffness = 17,  // WSTIFF [F/L], soil model 2
  kSbSuctionStart = 18,   // TSUCT [T]
  kSbFlowCoefficient = 19,// CFLOW
  kSbDepthTable = 23,
};
inline constexpr int32_t kSmallBodyFixedWords = 22;
inline constexpr int32_t kSmallBodyDepthColumns = 11;  // DEPTH RVOL RAM1-3 RC11-13 RC21-23
inline constexpr int32_t kSoilForceColumns = 5;        // DEPTH FTIPDO FTIPUP FWALL FRICH
inline constexpr int32_t kSoilCapacityColumns = 4;     // DEPTH SOILFR FRCDEP PSUCT
enum SoilModel : int32_t { kOpenStructure = 1, kClosedCell = 2, kOpenSliding = 11 };
constexpr int32_t soil_force_word(int32_t ndepth) {
  return kSbDepthTable + kSmallBodyDepthColumns * ndepth;
}
constexpr int32_t soil_capacity_word(int32_t ndepth, int32_t ndfric) {
  return soil_force_word(ndepth) + kSoilForceColumns * ndfric;
}
// The body-record words of the small body beside kSmallBodyDepths and kSoilModel.
inline constexpr BodyWord kSoilForceDepths = static_cast<BodyWord>(91);     // NDFRIC
inline constexpr BodyWord kSoilCapacityDepths = static_cast<BodyWord>(92);  // NDCAP
inline constexpr BodyWord kDepthReferenceCode = static_cast<BodyWord>(93);  // IDREF 1 or 2

// A body's small body as its model reads it: the table in array 40 (from body word 70) and the
// counts and codes of the body record that shape it. R is float or const float; empty (false)
// for a body without a small-body group.
template <class R>
struct SmallBodyTable {
  R* table = nullptr;                // word 1 of the table, SmallBodyWord
  int32_t depths = 0;                // NDEPTH, body word 69
  int32_t depth_reference = 0;       // IDREF, 93: 1 from the surface, 2 from the seabed
  int32_t soil_model = 0;            // ISOIL, 90: a SoilModel, 0 without soil
  int32_t soil_force_depths = 0;     // NDFRIC, 91
  int32_t soil_capacity_depths = 0;  // NDCAP, 92

  explicit operator bool() const { return table != nullptr; }
  R& operator[](SmallBodyWord w) const { return table[w - 1]; }
};

// A body with a small body: its small-body group was read.
template <class W>
bool has_small_body(const BodyGroupStatus<W>& status) {
  return status[kSmallBodyStatus] > 0;
}
// Body ib's small body, built where its model reads it: from its group status, its key record
// and array 40 (nullptr when the system has none).
template <class R, class SW, class BW>
SmallBodyTable<R> small_body(const BodyGroupStatus<SW>& status, const BodyKeyRecord<BW>& body,
                             R* array40) {
  if (!has_small_body(status) || array40 == nullptr) return {};
  return {array40 + (body[kSmallBodyStart] - 1), body[kSmallBodyDepths],
          body[kDepthReferenceCode], body[kSoilModel],     body[kSoilForceDepths],
          body[kSoilCapacityDepths]};
}
// The small body's two 60-character description lines in the body's text block.
inline constexpr BodyTextWord kSmallBodyText = static_cast<BodyTextWord>(436);

// A distributed element: 8 integer words in array 51, 20 reals in array 52; elements of a
// body follow each other from body words 83 and 84.
inline constexpr int32_t kDistElementIntWords = 8;
inline constexpr int32_t kDistElementRealWords = 20;
inline constexpr int32_t kDistElementFrameWords = 9;
enum DistElementIntWord : int32_t {
  kElStrips = 1,          // NSTRIP of a slender element, 0 for a fixed body element
  kElForceToSurface = 2,  // IFOADD: 0 wave force to z = 0, 1 to the surface elevation
  kElDepthIndex = 3,      // word of the element's entry in array 92 (0: none)
  kElApplication = 4,     // word of its entry in array 82 (0: none)
  kElVolumeForces = 5,    // IVOL
  kElWaveModel = 6,       // IWDHF
  kElKinematicsLevel = 7,  // z of the strips' wave kinematics: 1 (always) the strip point's z,
                           // 2 the still-water level
  kElHlaExport = 8,       // 1 when read after the group's "HLA EXPO"
};
// Slender elements hold values per length; fixed body elements totals.
enum DistElementRealWord : int32_t {
  kElVolume = 1,          // SPEVOL [L**2] or [L**3]
  kElMass = 2,            // DSTMAS [M/L] or [M]
  kElEnd1 = 3,            // end 1 (element position) x, y, z [L]
  kElEnd2 = 6,            // end 2 (point on the local x axis) [L]
  kElReference = 9,       // point of the element xy-plane [L]
  kElQuadDrag = 12,       // C2X, C2Y, C2Z
  kElLinearDrag = 15,     // C1X, C1Y, C1Z
  kElAddedMass = 18,      // AMX, AMY, AMZ
};
// A depth-table index entry (array 92, 3 words) and its table in array 93: ZCOEF at word P,
// then 11 columns of NDEPTH values (vertical position, RVOL, RAM1-3, RCLX-Z, RCQX-Z).
inline constexpr int32_t kDepthIndexWords = 3;
enum DepthIndexWord : int32_t {
  kDiDepths = 1,          // NDEPTH
  kDiForceToSurface = 2,  // IFOADD of the element
  kDiRealWord = 3,        // P, the word of ZCOEF in array 93
};

// A diffracted-wave application entry (array 82): NP point numbers of the referenced body.
inline constexpr int32_t kApplicationFixedWords = 6;
enum ApplicationWord : int32_t {
  kAppPoints = 1,         // NP: 1 small body or fixed body element, 2 slender element
  kAppBodyName = 2,       // words 2-3, 8 characters
  kAppBodyIndex = 6,      // the referenced body's number, resolved after reading
  kAppPointNumbers = 7,   // NP point numbers (a slender element: end 1, end 2)
};
// The kind handed to the application reader.
enum ApplicationKind : int32_t { kSmallBodyApplication = 1, kFixedBodyApplication = 2,
                                 kSlenderApplication = 3 };

// The diffracted-wave export of a body: 7 integers (array 155) and 5 reals (array 156) per
// body, by body number.
inline constexpr int32_t kDiffExportIntWords = 7;
inline constexpr int32_t kDiffExportRealWords = 5;
enum DiffExportIntWord : int32_t {
  kDwMaster = 1,          // 1 when the master was read
  kDwWorkers = 2,         // NWRK
  kDwPointsX = 3,         // NPX
  kDwPointsY = 4,         // NPY
  kDwWorker = 5,          // 1 when the worker was read
  kDwWorkerNumber = 6,    // IDWW, 1..11
  kDwWorkerPoints = 7,    // NDWWP
};
enum DiffExportRealWord : int32_t {
  kDwSpacingX = 1,        // DWDX [L]
  kDwSpacingY = 2,        // DWDY [L]
  kDwThird = 3,           // stored as read
  kDwFourth = 4,
  kDwYaw = 5,             // DWPSI [rad]
};
template <class W>
class DiffExportRecord : public WordRecord<W, DiffExportIntWord> {
 public:
  DiffExportRecord(W* array155, int32_t ib)
      : WordRecord<W, DiffExportIntWord>(array155 +
                                         static_cast<int64_t>(ib - 1) * kDiffExportIntWords) {}
};

// ---- Articulated structures (arrays 164 and 165) and the wind turbine (arrays 166, 167) ----

// The member table: NAS = IKEY(230) rows of 7 columns, stored column by column. Row i is the
// member's place in reading order until the ordering after reading puts every member after its
// master; the real blocks do not move (column 1 points to them).
enum MemberColumn : int32_t {
  kMemberRealStart = 1,  // first word of the member's real block in array 165
  kMemberName = 2,       // index of the member's own body name in namespace 25
  kMemberMaster = 3,     // index of the master's name in namespace 26
  kMemberMode = 4,       // JointMode
  kMemberControl = 5,    // index of the motion-control keyword in namespace 25
  kMemberControlData = 6,  // "HLA": the HLA coupling name's index in namespace 25; "NRUN": NRUN
  kMemberSequenceType = 7, // "NRUN": SEQTYPE 1, 2 or 3; otherwise 0
};
inline constexpr int32_t kMemberColumns = 7;
// The joint's one degree of freedom, column 4: a slide along the master's x, y or z axis, or a
// rotation about one of them.
enum JointMode : int32_t { kSlideX = 1, kSlideY, kSlideZ, kHingeX, kHingeY, kHingeZ };

template <class W>
class MemberTable {
 public:
  MemberTable(W* array164, int32_t nas) : t_(array164), nas_(nas) {}
  W& operator()(int32_t row, MemberColumn c) const {
    return t_[static_cast<int64_t>(c - 1) * nas_ + (row - 1)];
  }
  int32_t rows() const { return nas_; }
  W* data() const { return t_; }

 private:
  W* t_;
  int32_t nas_;
};

// A member's real block in array 165 (from column 1): 11 words, 12 with control "HLA", and
// 11 + 7 NRUN with control "NRUN". Joint values are L for the slides and radians for the
// rotations.
enum MemberReal : int32_t {
  kMemberLocalPoint = 1,   // XAPL, YAPL, ZAPL: attachment point in the member's axes [L]
  kMemberMasterPoint = 4,  // XAPM, YAPM, ZAPM: attachment point in the master's axes [L]
  kMemberPosini = 7,       // initial joint coordinate
  kMemberPosmin = 8,       // joint limits
  kMemberPosmax = 9,
  kMemberVmax = 10,        // largest relative speed [L/T] as read; rotations |VMAX| [rad/T]
  kMemberAmax = 11,        // largest relative acceleration, likewise [L/T**2] or [rad/T**2]
  kMemberSequences = 12,   // "NRUN": sequence k at 12 + 7 (k - 1)
};
inline constexpr int32_t kMemberFixedReals = 11;
inline constexpr int32_t kMemberHlaReals = 12;
// The seven words of a motion sequence, from its first word.
enum SequenceReal : int32_t {
  kSeqStart = 0,      // TSTART [T]
  kSeqStop = 1,       // TSTOP [T]
  kSeqVelocity = 2,   // V, signed steady velocity
  kSeqAcceleration = 3,  // A, peak ramp acceleration, above 0
  kSeqRampUpEnd = 4,  // TSTART + tr [T]
  kSeqRampDownStart = 5,  // TSTOP - tr [T]
  kSeqRampTime = 6,   // tr [T]
};
inline constexpr int32_t kSequenceReals = 7;

// The turbine's integer block in array 166, from the start that body word 157 holds; NE
// elements per blade. Word 3 is not written.
enum TurbineIntWord : int32_t {
  kTurbineRealStart = 1,     // first word of the real block in array 167
  kTurbineLibrary = 2,       // aerofoil library file name in namespace 27; 0 for "NONE"
  kTurbineRegulator = 4,     // regulator file name in namespace 27; 0 for "NONE"
  kTurbineBlades = 5,        // NB
  kTurbineElements = 6,      // NE
  kTurbineCouplingName = 7,  // moment coupling's name in namespace 24
  kTurbineCoupling = 8,      // -1; the coupling's number once the coupling checks found it
  kTurbineSpare9 = 9,        // unused, written 0
  kTurbineElementNames = 10, // words 10 .. 9 + NE: element identifiers in namespace 29
};
inline constexpr int32_t kTurbineFixedInts = 9;
// The real block in array 167: 3 NE + 2 words. The cone angle and the twists are stored as the
// degrees read times 0.004363323 (pi/720).
enum TurbineRealWord : int32_t {
  kTurbineRadius = 1,        // outer radius [L]
  kTurbineCone = 2,
  kTurbineLengths = 3,       // words 3 .. 2 + NE [L]; then NE chords [L], then NE twists
};
inline constexpr int32_t kTurbineFixedReals = 2;

// ---- Element force index (array 151) -----------------------------------------------------

inline constexpr int32_t kElementForceIndexWords = 7;  // per body
inline constexpr int32_t kElementForceReals = 7;       // FTOT, FX, FY, FZ, MX, MY, MZ

enum ForceIndexWord : int32_t {
  kForceRecordStart = 1,      // start of the body's block in array 152
  kCouplingElements = 2,      // from body word 75
  kPositioningElementsOfBody = 3,  // from body word 71
  kThrusterElements = 4,      // from body word 80
  kGeneralLineElements = 5,   // from body word 144
  kSpecForceElements = 6,     // from body word 74
  kExtForceElements = 7,      // from body word 77
};

template <class W>
class ElementForceIndex : public WordRecord<W, ForceIndexWord> {
 public:
  ElementForceIndex(W* array151, int32_t ib)
      : WordRecord<W, ForceIndexWord>(array151 + static_cast<int64_t>(ib - 1) *
                                                     kElementForceIndexWords) {}
};

// ---- General-line data (arrays 73 to 75) ---------------------------------------------------

// The counts of the general-line group that its first scan leaves in the key data.
inline constexpr KeyWord kNglsys = kGeneralLineCount;     // 194 line systems S
inline constexpr KeyWord kNgllin = kGeneralLineModel;     // 195 lines L
inline constexpr KeyWord kNglnod = kGeneralLineNodes;  // 196 line nodes N
inline constexpr KeyWord kNgltyp = kGeneralLineTypes;  // 197 line types T
inline constexpr KeyWord kNglprt = kGeneralLineParts;  // 198 line parts P
inline constexpr KeyWord kNglcrs = kGeneralLineSections;  // 199 cross sections X
inline constexpr KeyWord kNglcmp = kGeneralLineComponents;  // 200 nodal components C
inline constexpr KeyWord kNglrow = kGeneralLineComponentRows;  // 201 nodal-component rows R
inline constexpr KeyWord kNikgld = kGeneralLineIntSize;   // 202 integer words (array 74)
inline constexpr KeyWord kNirgld = kGeneralLineRealSize;  // 203 real words (array 75)

// The sub-arrays of the general-line data, numbered as the entries of the pointer table
// (array 73): 1 to 15 start in the integer array 74, 16 to 23 in the real array 75.
enum GeneralLineSlot : int32_t {
  kKglhed = 1,  // 4 header words
  kKglsys,      // 25 per line system
  kKgltyp,      // per line: its line-type reference (namespace 8)
  kKglend,      // 2 per line: its end-node references (namespace 8)
  kKglwk1,      // 2 per line, for the general-line set-up
  kKglwk2,      // 2 per line, for the general-line set-up
  kKglcmp,      // 2 per nodal component: rows, offset in RGLCV1
  kKglbot,      // per line system: bottom-contact flag
  kKglnod,      // 2 per node: type code, local-coordinate flag
  kKglnbd,      // per node: its body reference (namespace 8)
  kKglltp,      // 2 per line type: first part, number of parts
  kKglprt,      // 2 per part: kind, number of elements
  kKglpid,      // per part: its cross-section or component reference (namespace 8)
  kKglcm2,      // 2 per nodal component: rows, offset in RGLCV2
  kKgllin,      // per line: its own index
  kRglbot,      // 12 per line system: the bottom record
  kRglnod,      // 3 per node: x, y, z [L]
  kRglcrs,      // 6 per cross section
  kRglea,       // per cross section: axial stiffness [F]
  kRglseg,      // per part: segment length [L]
  kRglcv1,      // 2 per nodal-component row: its first and second values
  kRglcv2,      // 1 per nodal-component row: its third value
  kRgltol,      // 2 per line system: TOLINC, TOLNOR
};
inline constexpr int32_t kGeneralLineSlots = 23;
inline constexpr int32_t kGeneralLineIntSlots = 15;

// The line-system record (KGLSYS), 25 words per system; words 3-11 and 21-25 belong to the
// general-line set-up.
inline constexpr int32_t kLineSystemWords = 25;
enum LineSystemWord : int32_t {
  kLsFirstLine = 1,   // number of the system's first line
  kLsLineCount = 2,
  kLsHlaExport = 12,  // 1 when the system is exported to the HLA federation
  kLsLrelv = 13,      // relative-velocity flag, always 0
  kLsIncmetSta = 14,  // incrementation method of the static analysis: 1 or 2
  kLsMaxincSta = 15,
  kLsMinincSta = 16,
  kLsIncmetDyn = 17,
  kLsMaxincDyn = 18,
  kLsMinncDyn = 19,
  kLsTenthParameter = 20,
};
template <class W>
class LineSystemRecord : public WordRecord<W, LineSystemWord> {
 public:
  LineSystemRecord(W* kglsys, int32_t k)
      : WordRecord<W, LineSystemWord>(kglsys + static_cast<int64_t>(k - 1) * kLineSystemWords) {}
};
inline constexpr int32_t kBottomRecordReals = 12;  // XBOT .. ZBLOAD, 0, RLFAC0, RLFACF, MAXLUMP
inline constexpr int32_t kCrossSectionReals = 6;

// First word in array 13 of line system k's HLA export name: the line systems' slots follow the
// text lines of the forces, couplings, positioning elements and distributed-element groups
// (two lines per distributed-element group).
template <class W>
int32_t general_line_text_start(const KeyData<W>& key, int32_t k) {
  const int64_t lines = 2 * int64_t{key[kExtForceGroupCount]} + 2 * int64_t{key[kNnspf]} +
                        3 * int64_t{key[kNcpl]} + key[kPositioningLinesC] +
                        key[kPositioningLinesD] + 2 * int64_t{key[kDistGroupCount]} + (k - 1);
  return static_cast<int32_t>(key[kNtxsys] + int64_t{key[kNtxbdy]} * key[kNbdy] +
                              kTextLineWords * lines + 1);
}

// ---- Hydrodynamic couplings (arrays 17, 79 and 83) -----------------------------------------

inline constexpr int32_t kHydroCouplingWords = 88;  // IKEY 128
inline constexpr int32_t kCoupledAddedMassReals = 36;
// Words of a hydrodynamic-coupling record; the retardation reader fills the element words.
enum HydroCouplingWord : int32_t {
  kHcBodyA = 14,      // index of body A in the body namespace
  kHcBodyB = 15,
  kHcRealOffset = 16, // first element of the coupling's reals in array 83
};
template <class W>
class HydroCouplingRecord : public WordRecord<W, HydroCouplingWord> {
 public:
  HydroCouplingRecord(W* array79, int32_t k)
      : WordRecord<W, HydroCouplingWord>(array79 +
                                         static_cast<int64_t>(k - 1) * kHydroCouplingWords) {}
};

// ---- Coupling record (array 53) and coupling-point record (array 157) -----------------------

// The kind of a coupling's element, word 5 of its record; the codes follow the element table of
// the coupling group.
enum CouplingType : int32_t {
  kFixedElongationCoupling = 1,
  kSimpleWireCoupling = 2,
  kMultipleWireCoupling = 3,
  kExternalCoupling = 4,
  kFenderCoupling = 5,
  kBumperCoupling = 6,
  kLiftLineCoupling = 7,
  kDockingConeCoupling = 8,
  kRatchetCoupling = 9,
  kMomentCoupling = 10,
  kLastCouplingType = kMomentCoupling,  // a new kind takes the next number and this name
};
// The number of kinds, numbered from 1 without a gap: the element reader, the law dispatch and
// the checks hold one row per kind.
inline constexpr int32_t kCouplingKinds = kLastCouplingType;
// Whether a table of rows with a `type` member holds one row per kind in kind order (row k - 1
// of kind k), for a static_assert beside the table.
template <class Row, std::size_t N>
constexpr bool one_row_per_coupling_type(const Row (&rows)[N]) {
  if (N != static_cast<std::size_t>(kCouplingKinds)) return false;
  for (std::size_t k = 0; k < N; ++k)
    if (rows[k].type != static_cast<int32_t>(k) + 1) return false;
  return true;
}

// The failure mode of a line coupling (IFMOCO, word kCouplingFailureMode): with kFailureMode it
// breaks (goes inactive) once its force passes the limit after the failure time, with
// kActivationMode it is inactive until then.
enum CouplingFailureMode : int32_t { kNoFailureMode = 0, kFailureMode = 1, kActivationMode = 2 };

inline constexpr int32_t kCouplingRecordWords = 40;  // IKEY 59
inline constexpr int32_t kCouplingPointRecordWords = 27;  // IKEY 153

// Words of a coupling's 40-word record. Words 20-23, 25-26 and 31-34 are element-specific and
// named below per coupling type (several names share a word number); the element's real words
// are named in frame/coupling_records.h.
enum CouplingWord : int32_t {
  kCouplingType = 5,        // ICTYPE
  kCouplingDataStart = 6,   // IRSTRT, first value of the coupling in array 54
  kCouplingBody1 = 7,       // CHBDY1, 8 characters in words 7-8 (a branch point's identifier)
  kCouplingBody2 = 11,      // CHBDY2, words 11-12
  kCouplingEnd1Body = 15,   // body number of end 1 (multiple wire: the branch point's number;
                            // fender: the fender point's body; docking cone: the pin's body)
  kCouplingEnd2Body = 16,   // body number of end 2 (fender: the plane's; cone: the cone's)
  kCouplingPoints = 17,     // NPT: points of the characteristic (a ratchet: kRatchetKind)
  kCouplingFailureMode = 18,  // IFMOCO: 0 none, 1 failure, 2 activation
  kCouplingActive = 19,     // IACTIV
  kCouplingHlaExport = 24,  // EHLA
  kCouplingEnd1State = 27,  // IENDS1: 2 connected, 0 not connected
  kCouplingEnd2State = 28,
  kCouplingPoint1 = 29,     // ICPNT1: minus the end's name index in namespace 21, 0 for a body end
  kCouplingPoint2 = 30,

  // Fixed elongation (type 1).
  kFixedInterpolation = 20,    // INTPOC: 1 or 2 linear, else parabolic interpolation
  kFixedInitMethod = 21,       // IMETH, the initialisation method (3 or 5)
  kFixedCharacteristicSet = 22,  // 1 once the working characteristic is written
  kFixedRestoring = 23,        // 0: a fixed elongation is never a restoring coupling
  kFixedEnd1Hla = 25,          // HLA connection control flags, 0 for this type
  kFixedEnd2Hla = 26,
  kFixedTableLine = 31,        // line of the system description file with the first point of
                               // the characteristic (0: not known), for the messages
  // Simple wire (type 2).
  kWireUnusedFlag = 22,        // not used, zero as read (its place kept in the layout)
  kWireRestoring = 23,         // IREST: 1 a restoring coupling (left out of the time domain)
  kWireEnd1Hla = 25,           // HLACON1: 1 when end 1's connection is HLA controlled
  kWireEnd2Hla = 26,           // HLACON2
  kWireGuides = 31,            // NGUIDE, the guide points
  kWireGuidesWithHole = 32,    // guide deflection switch: guides with a hole present
  kWireEnd1HlaName = 33,       // end 1's HLA connection control name, index in namespace 19
  kWireEnd2HlaName = 34,
  // Branch of a multiple wire (type 3); word 15 holds the branch point, 16 the body.
  kBranchMaster = 20,          // 1 for the branch whose call locates the branch point
  kBranchDampingStarted = 22,  // 1 once the damping history is initialised
  kBranchRestoring = 23,       // IREST
  kBranchEnd2Hla = 26,         // 0: the body end has no HLA connection control
  // External coupling function (type 4), lift line (type 7).
  kLineElements = 20,          // NEL
  kLineAccelerations = 21,     // IACC: 1 the end accelerations enter the line forces
  kLineDampingStarted = 22,    // lift line: 1 once the damping history is initialised
  kExternalLibrary = 25,       // external coupling: the user library's number
  kLiftEnd1Hla = 25,           // lift line: HLACON1
  kLiftEnd2Hla = 26,           // lift line: HLACON2 (the external coupling: 0)
  kLiftEnd1HlaName = 31,       // lift line: end 1's HLA connection control name (namespace 19)
  kLiftEnd2HlaName = 32,
  // Fender (type 5); word 15 the fender point's body, 16 the plane's.
  kFenderInterpolation = 20,   // INTPOM, 1 to 4
  kFenderKind = 21,            // IFTYP: 1 point, 2 roller
  kFenderFrictionState = 22,   // 0 at the start
  kFenderFirstEvaluation = 23, // 0 until the first evaluation
  kFenderContact = 25,         // contact state, -2 at the start
  kFenderClear = 26,           // clear flag
  // Bumper (type 6).
  kBumperInterpolation = 20,   // INTPOM, 1 to 4
  // Docking cone (type 8); word 15 the pin's body, 16 the cone's.
  kConeInterpolation = 20,     // INTPOC
  kConeStations = 22,          // NAXD, the axial stations of the characteristic
  kConeContactState = 23,      // contact state, 0 at the start
  kConeEnd1Hla = 25,           // 0: no HLA connection control
  kConeEnd2Hla = 26,
  // Ratchet (type 9).
  kRatchetKind = 17,           // 1 acts in tension, -1 in compression, 0 undefined
  kRatchetLocked = 20,         // 1 locked (TSTART <= 0 at the start)
};

template <class W>
class CouplingRecord : public WordRecord<W, CouplingWord> {
 public:
  explicit CouplingRecord(W* first) : WordRecord<W, CouplingWord>(first) {}
  // Coupling k's record in array 53.
  CouplingRecord(W* array53, int32_t k)
      : WordRecord<W, CouplingWord>(array53 + static_cast<int64_t>(k - 1) * kCouplingRecordWords) {}
};

// Kinds of a coupling point, word 4 of its record.
enum CouplingPointType : int32_t { kFixedPoint = 1, kGuidePoint = 2 };
// Winch control, word 7.
enum WinchControl : int32_t { kNoWinch = 0, kPredefinedRunning = 1, kHlaControlledWinch = 2 };
// Motion compensator, word 10.
enum MotionCompensator : int32_t { kNoCompensator = 0, kGenericCompensator = 1,
                                   kLibraryCompensator = 2 };

enum CouplingPointWord : int32_t {
  kPointDataStart = 1,      // first real word of the point in array 158
  kPointBody = 2,
  kPointName = 3,           // index in namespace 20
  kPointType = 4,           // CouplingPointType
  kPointHlaControl = 5,     // 1: point control "HLA"
  kPointControlName = 6,    // index in namespace 19
  kPointWinch = 7,          // WinchControl
  kPointWinchName = 8,      // index in namespace 19
  kPointRunIntervals = 9,   // NRUN
  kPointCompensator = 10,   // MotionCompensator
  kPointCoupling = 11,      // the attached coupling (written by the checks)
  kPointCompensationState = 12,  // the user heave compensation's state: 1 once it holds its
                                 // reference height (0 as read: taken at the next call)
  kPointLibraryName = 13,   // HC_D: index in namespace 22
  kPointConnectableName = 14,  // index in namespace 19
  kPointConnectable = 15,   // 1 when "HLA CONN" was given
  kPointCouplingEnd = 16,   // which end of the attached coupling (written by the checks)
  kPointLibrary = 17,       // HC_D: the point's number among the user libraries
  kPointTensioner = 18,     // 1 with "TENS"
  kPointTensionerHla = 19,  // IHLA
  kPointTensionerName = 20, // index in namespace 19
  kPointCompensatorType = 21,   // HC_V: ITYPE, LIMOD, HLA flag, NWIRE, NWIREC
  kPointLimitMode = 22,
  kPointCompensatorHla = 23,
  kPointWireParts = 24,
  kPointCylinderWires = 25,
  kPointCompensatorName = 27,   // HC_V: index in namespace 19
};

template <class W>
class CouplingPointRecord : public WordRecord<W, CouplingPointWord> {
 public:
  explicit CouplingPointRecord(W* first) : WordRecord<W, CouplingPointWord>(first) {}
  // Point j's record in array 157.
  CouplingPointRecord(W* array157, int32_t j)
      : WordRecord<W, CouplingPointWord>(array157 +
                                          static_cast<int64_t>(j - 1) * kCouplingPointRecordWords) {}
  // Point j's record in array 157 of records of `record_words` words (IKEY 153).
  CouplingPointRecord(W* array157, int32_t record_words, int32_t j)
      : WordRecord<W, CouplingPointWord>(array157 + static_cast<int64_t>(j - 1) * record_words) {}

  // The point's real words (CouplingPointReal) from their word 1, in array 158.
  template <class R>
  R* reals_in(R* array158) const {
    return array158 + ((*this)[kPointDataStart] - 1);
  }
  bool is_guide() const { return (*this)[kPointType] == kGuidePoint; }
  // A winch pays out or hauls in the point's line (by its run intervals or the federation).
  bool has_winch() const { return (*this)[kPointWinch] > kNoWinch; }
};

// Real words of a fixed coupling point (array 158, from the point's first word), N its run
// intervals: the winch block from word 4, the run intervals from 13, and at 13 + 3 N either the
// generic compensator block (30 words) or the tensioner block (8 words).
enum CouplingPointReal : int32_t {
  kPointPosition = 1,       // XCPL, YCPL, ZCPL [L], body axes
  kGuideRadius = 4,         // guide: half the hole's diameter [L]
  kGuideNormal = 5,         // guide: unit normal of the hole, words 5-7 (body axes)
  kGuideGlobalPosition = 8, // guide: words 8-10, its global position, refreshed by the wire [L]
  kGuideGlobalNormal = 11,  // guide: words 11-13, the hole's unit normal in global axes
  kGuideContact = 14,       // guide: words 14-16, the wire's global contact point [L]
  kGuideContactLocal = 17,  // guide: words 17-19, the contact point in the guide body's axes [L]
  kWinchAcceleration = 4,   // WACCM [L/T**2]
  kWinchVelocity = 5,       // WVELM [L/T]
  kDrumAddable = 6,         // DRUMA [L]
  kDrumLength = 7,          // DRUML [L]
  kWinchWorking = 8,        // words 8-11, 0.0 after reading
  kRunIntervals = 13,       // TSTART(1..N), TSTOP(1..N), RUNVEL(1..N)
};
// Offsets in the block at 13 + 3 N.
enum PointBlockReal : int32_t {
  kTensionerPretension = 0,  // PT_F0 [F]
  kTensionerRate = 1,        // PT_FDT [F/T]
  kTensionerStiffness = 2,   // PT_K0 [F/L]
  kTensionerStroke = 3,      // STROKE [L]
  kTensionerForce = 4,       // words 4, 5: PT_F0; 6, 7: 0.0
  kTensionerBlockWords = 8,
  kCompensatorBlockWords = 30,
  kGuidePointWords = 19,
};
// The tensioner's or compensator's block of a point (real word 13 + 3 N, N its run intervals;
// PointBlockReal), in array 158.
template <class W, class R>
R* point_equipment_block(const CouplingPointRecord<W>& point, R* array158) {
  return point.reals_in(array158) + (kRunIntervals - 1) + 3 * point[kPointRunIntervals];
}

// ---- Catenary line record (positioning elements of types 3 to 6, arrays 41 and 42) ----------

// A catenary line of a body's mooring system is one positioning element: an integer record in
// array 41 and a real block in array 42. A = NPTH horizontal and B = NPTV vertical points of its
// characteristic table, NSEG segments (0 for a directly given table), NB buoys of its system.
// The fixed words, from 1:
enum CatenaryLineWord : int32_t {
  kLineType = 1,             // PositioningElementType 3 to 6
  kLineFailureMode = 2,      // IFMOPO
  kLineActive = 3,           // 1
  kLineHorizontalPoints = 4, // NPTH, A
  kLineVerticalPoints = 5,   // NPTV, B
  kLineMethod = 6,           // IMETH: 1 tension and direction, 2 distance and direction,
                             // 3 anchor coordinates
  kLineWinchOption = 7,      // IWIRUN (read as 10 ICPRO + IWIRUN; the profile switch moves out)
  kLineHlaFlag = 8,          // 1 when the system is exported
  kLineBottomContact = 9,    // IBOTCO
  kLineSegments = 10,        // NSEG
  kLineCurveWords = 11,      // words of the tension-strain curves, the sum of 2 NEA
  kLineBuoyCount = 12,       // NB, the buoys of the system (lines of types 4 to 6)
};
enum CatenaryLineReal : int32_t {
  kLineFailureTime = 1,      // FTIME [T]
  kLineBreakingStrength = 2, // BTENS [F]
  kLinePretension = 4,       // PRETEN [F]
  kLineDirection = 5,        // DIR [rad], in body axes
  kLineAnchorDistance = 7,   // XHOR [L]
  kLineWinchLength = 8,      // XWINCH [L]
  kLineFairlead = 9,         // XLOC, YLOC, ZLOC [L], body axes
  kLineAnchor = 12,          // XGLB, YGLB [L], global
  kLineAnchorDepth = 14,     // ZGLB [L]
};
// The columns of the segment data, NSEG values each.
enum LineSegmentColumn : int32_t {
  kSegmentLength = 1,        // SLENG [L]
  kSegmentFriction,          // FRIC
  kSegmentDiameter,          // DIA [L]
  kSegmentElasticity,        // EMOD [F/LL]
  kSegmentElasticityFactor,  // EMFACT
  kSegmentWeight,            // UWIA [F/L]
  kSegmentWaterFactor,       // WATFAC
  kSegmentNormalDrag,        // CDN
  kSegmentTangentialDrag,    // CDL
};
inline constexpr int32_t kLineSegmentColumns = 9;
inline constexpr int32_t kDirectInputLine = 3;  // the element type of a directly given table

// The word numbers (from 1) of a catenary line of type `type` from its counts. Sizes are int64:
// the reader checks them against the int32 limits before a record exists.
struct CatenaryLineLayout {
  int32_t type = 0;
  int32_t a = 0, b = 0;       // NPTH, NPTV
  int32_t nseg = 0;           // 0 for a directly given table
  int32_t curve_words = 0;    // sum of 2 NEA
  int32_t nb = 0;             // buoys of the system

  bool direct() const { return type == kDirectInputLine; }
  int64_t ab() const { return int64_t{a} * b; }

  // Integer record.
  int32_t segment_type(int32_t s) const { return 12 + s; }           // ISEGTY
  int32_t segment_elements(int32_t s) const { return nseg + 12 + s; }  // NEL
  int32_t segment_curve_points(int32_t s) const { return 2 * nseg + 12 + s; }  // NEA
  int32_t segment_buoy(int32_t s) const { return 3 * nseg + 12 + s; }  // IBUOY, 0 none
  int32_t buoy_points(int32_t ibuoy) const { return 4 * nseg + 12 + ibuoy; }  // NFZ
  int32_t profile_start() const { return 4 * nseg + 14 + nb; }     // in the profile storage
  int32_t profile_elements() const { return 4 * nseg + 15 + nb; }  // sum of NEL
  int32_t profile_switch() const { return 4 * nseg + 16 + nb; }    // 1: profiles are saved
  int64_t int_words() const { return (direct() ? 33 : 4 * int64_t{nseg} + 32) + nb; }

  // Real block: the distances of the table.
  int32_t horizontal_distance(int32_t h) const { return 14 + h; }
  int32_t vertical_distance(int32_t v) const { return 14 + a + v; }
  int32_t lowest_vertical() const { return 15 + a; }   // VMIN (B >= 2; 0 for B = 1)
  int32_t highest_vertical() const { return 16 + a; }  // VMAX (B >= 2)
  // A directly given table: static tension [F] and angle [rad] at (v, h), with AB reserved
  // words between them.
  int64_t static_tension(int32_t v, int32_t h) const {
    return int64_t{a} + b + 14 + int64_t{v - 1} * a + h;
  }
  int64_t line_angle(int32_t v, int32_t h) const { return static_tension(v, h) + 2 * ab(); }
  // A computed table: the LineCharacteristicTable (4AB words) from the word below, then the
  // characteristic from k0 on: tension limits, seabed slope, the segment columns and curves.
  int64_t table_start() const { return int64_t{a} + b + 15; }
  int64_t k0() const { return 4 * ab() + a + b + 16; }
  int64_t max_tension() const { return k0(); }               // TMAX [F]
  int64_t min_horizontal_tension() const { return k0() + 1; }  // THMIN [F]
  int64_t seabed_slope() const { return k0() + 4; }          // SLOPE [rad]
  int64_t segment_value(LineSegmentColumn c, int32_t s) const {
    return k0() + 4 + int64_t{c - 1} * nseg + s;
  }
  // The tension-strain curves of the segments with NEA >= 2, in segment order: NEA tensions,
  // then NEA strains.
  int64_t curves_start() const { return k0() + 5 + int64_t{kLineSegmentColumns} * nseg; }
  // The block without its buoy data, which follow: per buoy NFZ depths, then NFZ forces.
  int64_t real_words_without_buoys() const {
    return direct() ? 3 * ab() + a + b + 14
                    : 4 * ab() + a + b + int64_t{kLineSegmentColumns} * nseg + curve_words + 20;
  }
};

// One line's records. W is int32_t or const int32_t; the real block is float or const float
// alike. nb, the buoy count of the line's system, places the words after the buoy counts (the
// record holds it in word 12 for the lines of types 4 to 6).
template <class W>
class CatenaryLineRecord {
 public:
  using R = std::conditional_t<std::is_const_v<W>, const float, float>;
  CatenaryLineRecord(W* ints, R* reals, int32_t nb) : i_(ints), r_(reals), nb_(nb) {}
  // A writable line's records, read only.
  template <class V, class = std::enable_if_t<std::is_const_v<W> && !std::is_const_v<V>>>
  CatenaryLineRecord(const CatenaryLineRecord<V>& o)  // NOLINT: to const, as a pointer does
      : i_(o.ints()), r_(o.reals()), nb_(o.buoy_count()) {}
  int32_t buoy_count() const { return nb_; }

  W& operator[](CatenaryLineWord k) const { return i_[k - 1]; }
  R& operator[](CatenaryLineReal k) const { return r_[k - 1]; }
  W& word(int64_t k) const { return i_[k - 1]; }
  R& real(int64_t k) const { return r_[k - 1]; }
  W* ints() const { return i_; }
  R* reals() const { return r_; }

  CatenaryLineLayout layout() const {
    const int32_t type = (*this)[kLineType];
    const bool direct = type == kDirectInputLine;
    return CatenaryLineLayout{type, (*this)[kLineHorizontalPoints], (*this)[kLineVerticalPoints],
                              direct ? 0 : (*this)[kLineSegments],
                              direct ? 0 : (*this)[kLineCurveWords], nb_};
  }
  int32_t segments() const { return layout().nseg; }
  W& segment_type(int32_t s) const { return word(layout().segment_type(s)); }
  W& segment_elements(int32_t s) const { return word(layout().segment_elements(s)); }
  W& segment_curve_points(int32_t s) const { return word(layout().segment_curve_points(s)); }
  W& segment_buoy(int32_t s) const { return word(layout().segment_buoy(s)); }
  W& buoy_points(int32_t ibuoy) const { return word(layout().buoy_points(ibuoy)); }
  W& profile_start() const { return word(layout().profile_start()); }
  W& profile_elements() const { return word(layout().profile_elements()); }
  W& profile_switch() const { return word(layout().profile_switch()); }

  R& horizontal_distance(int32_t h) const { return real(layout().horizontal_distance(h)); }
  R& vertical_distance(int32_t v) const { return real(layout().vertical_distance(v)); }
  R& static_tension(int32_t v, int32_t h) const { return real(layout().static_tension(v, h)); }
  R& line_angle(int32_t v, int32_t h) const { return real(layout().line_angle(v, h)); }
  R* characteristic_table() const { return r_ + (layout().table_start() - 1); }
  R& max_tension() const { return real(layout().max_tension()); }
  R& min_horizontal_tension() const { return real(layout().min_horizontal_tension()); }
  R& seabed_slope() const { return real(layout().seabed_slope()); }
  R& segment_value(LineSegmentColumn c, int32_t s) const {
    return real(layout().segment_value(c, s));
  }
  // Point k (from 1) of segment s's tension-strain curve (NEA >= 2).
  R& curve_tension(int32_t s, int32_t k) const { return real(curve_start(s) + k - 1); }
  R& curve_strain(int32_t s, int32_t k) const {
    return real(curve_start(s) + segment_curve_points(s) + k - 1);
  }
  // Point k of buoy ibuoy's buoyancy characteristic: depth ZBUOY [L] and force FBUOY [F]
  // (shooting, line-dynamics and finite-element lines).
  R& buoy_depth(int32_t ibuoy, int32_t k) const { return real(buoy_start(ibuoy) + k - 1); }
  R& buoy_force(int32_t ibuoy, int32_t k) const {
    return real(buoy_start(ibuoy) + buoy_points(ibuoy) + k - 1);
  }

  // The fairlead in body axes (words 9-11) and the anchor in global axes (words 12-14),
  // component c from 0 [L].
  R& fairlead(int32_t c) const { return r_[kLineFairlead - 1 + c]; }
  R& anchor(int32_t c) const { return r_[kLineAnchor - 1 + c]; }
  // A line that can fail (IFMOPO 1) has failed: it holds no force.
  bool has_failed() const { return (*this)[kLineFailureMode] == 1 && (*this)[kLineActive] == 0; }
  // A line that can fail breaks at `tension` [F] at `time` [T]: from its failure time FTIME
  // on, above its breaking strength BTENS.
  bool breaks(double time, double tension) const {
    return (*this)[kLineFailureMode] == 1 && time >= (*this)[kLineFailureTime] &&
           tension > (*this)[kLineBreakingStrength];
  }

 private:
  int64_t curve_start(int32_t s) const {
    int64_t at = layout().curves_start();
    for (int32_t j = 1; j < s; ++j) {
      const int32_t nea = segment_curve_points(j);
      if (nea >= 2) at += 2 * int64_t{nea};
    }
    return at;
  }
  int64_t buoy_start(int32_t ibuoy) const {
    int64_t at = layout().real_words_without_buoys() + 1;
    for (int32_t j = 1; j < ibuoy; ++j) at += 2 * int64_t{buoy_points(j)};
    return at;
  }

  W* i_;
  R* r_;
  int32_t nb_;
};

// Line (ints, reals) as the models read it, its system's buoy count from its word 12: the view
// every reader of a line that may use the words after the buoy counts builds.
template <class W>
CatenaryLineRecord<W> catenary_line(W* ints, typename CatenaryLineRecord<W>::R* reals) {
  return CatenaryLineRecord<W>(ints, reals, ints[kLineBuoyCount - 1]);
}

}  // namespace vork
