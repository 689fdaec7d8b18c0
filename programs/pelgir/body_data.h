// The body held in memory: the numbered arrays of the one body PELGIR works on, beside the
// arrays that live for the whole run (key data, system constants, description texts). The
// array numbers and element layouts are those of the system-description reader restricted to
// one body, so that a body read back from a file is taken over array by array. Word numbers are
// those of the layout, from 1. Every value is in the system's consistent units; frequencies are
// circular [rad/T], directions [rad].
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/program_frame.h"
#include "frame/system_records.h"
#include "platform/fio/text.h"

namespace vork::pelgir {

// Array numbers.
enum BodyArray : int32_t {
  kIkey = 11,    // key data, 250 integers
  kRconst = 12,  // system constants, 7 reals
  kKtext = 13,   // packed description texts, IKEY(15) words (kNtxarr)
  kKfilnm = 14,  // file-name texts, 210 words (not used)
  kFirstBodyArray = 15,
  kKgeom1 = 18, kKgeom2 = 19,
  kKbody = 20,   // body key record, IKEY(27) integers
  kKstat = 21,   // status words, IKEY(28) integers
  kRloca = 22,   // initial position: x, y, z [L], three rotations
  kRgeom = 23,
  kRcog = 24,    // centre of gravity [L]
  kRmass = 25,   // RM [M], RIXX, RIYX, RIYY, RIZX, RIZY, RIZZ [ML**2]
  kRainf = 26,   // (1..36) added mass A-infinity, (37..72) required damping (diagonal)
  // array 27 (kKretf of the frame): per function IDOF1, IDOF2, NRET, IPOS
  kRretf = 28,   // (1) time step [T], then the function values
  kRstif = 29,   // (1..6) reference position, (7..42) 6x6 stiffness
  kRldamp = 30,  // 6x6 linear damping
  kRqdamp = 31,  // 6x6 quadratic damping
  kRwftrf = 32,  // first-order wave force transfer functions
  kRmotrf = 33,  // motion transfer functions
  kRwindc = 34, kRlcurc = 35, kRqcurc = 36,
  kRwadrf = 38,  // wave drift force coefficients
  kRqtf = 87,    // the QTF table (frame's array of the same name)
  kRwdams = 57, kRwdamn = 58, kRqtfx = 59,
  kKamda = 73,   // per element pair IDOF1, IDOF2, OFF
  kRamda = 74,   // (1..NFREQ) frequencies, A(NFREQ) at OFF, B(NFREQ) at OFF + NFREQ
  kPosnam = 16,  // export names of the thrusters, then of the positioning elements, 30 words each
  kKtdmas = 90, kRtdmas = 91,
  kLastBodyArray = 93,
};

// Key data IKEY (array 11): the words of frame/system_records.h (kNtxsys, the word of KTEXT after
// which the body's group texts begin; kNikbdy and kNirbdy, the lengths of KBODY and KSTAT).
inline constexpr int32_t kIkeyLength = vork::kKeyWords;
inline constexpr int32_t kRconstLength = 7;
inline constexpr int32_t kKtextWords = 2400 / 4 + 1200 / 4 + 10000;
inline constexpr int32_t kKfilnmWords = 840 / 4;

// System constants RCONST (array 12).
enum ConstantWord : int32_t { kGrav = 1, kRhow = 2, kDepth = 4 };

// The body key record KBODY (array 20) and the status words KSTAT (array 21): the words of
// frame/system_records.h, `BodyWord` and `StatusWord`.

// Character offsets of the group text slots in KTEXT (two lines of 60 characters).
enum TextSlot : int32_t {
  kMassText = 180, kAmdaText = 300, kStiffnessText = 420, kLinearDampingText = 540,
  kQuadraticDampingText = 660, kWaveText = 780, kMotionText = 900, kWindText = 1020,
  kLinearCurrentText = 1140, kQuadraticCurrentText = 1260, kDriftText = 1500,
  kDriftDampingText = 2220, kQtfText = 2340,
  kPositioningText = 1860,  // the positioning elements and thrusters
  kDpText = 1980,           // the DP system
  kDiffractedText = 2460,   // the diffracted-wave transfer functions
};

// The run as the body menus, calculations, importers and writers see it: the work space (one
// storage viewed as integers and reals), the start-up outputs and the dialogue words, and the
// body's identifier and drift-damping method that the body menu keeps.
struct Session {
  int32_t* iwa = nullptr;
  float* rwa = nullptr;
  ProgramRun* run = nullptr;
  int32_t pair[2] = {0, 0};
  FText<8> chbdy{"BODY"};
  int32_t icof = 0;  // wave-drift-damping method: 1 simplified, 2 Newman
  // The store's first free word when the body was created; 0 while there is no body.
  int32_t body_first_free = 0;
  // The system description file the body data were last read from, and its bytes as read: an
  // update of that file refuses to write when another run changed it since, as the body held
  // would put that run's groups back to what they were.
  std::string read_from_file;
  std::string read_from_bytes;

  int32_t lpu() const { return run->lpu; }
  int32_t term() const { return run->term_out; }
  int32_t& ifile() { return run->ifile; }
  int32_t& iresu() { return run->iresu; }
  int32_t level(FCStr name);  // the routine's test-print level

  // The start index of array n (0 when it has no storage), and its elements.
  int32_t start(int32_t n) const;
  int32_t size(int32_t n) const;
  bool exists(int32_t n) const { return start(n) > 0; }
  int32_t* ints(int32_t n) const { return iwa + (start(n) - 1); }
  float* reals(int32_t n) const { return rwa + (start(n) - 1); }
  int32_t* ikey() const { return ints(kIkey); }
  float* rconst() const { return reals(kRconst); }
  int32_t* ktext() const { return ints(kKtext); }
  int32_t& kbody(int32_t w) const { return ints(kKbody)[w - 1]; }
  int32_t& kstat(int32_t w) const { return ints(kKstat)[w - 1]; }

  // Defines array n of nel elements (integer or real: one word each), or reuses it when it
  // exists with at least that size; false with the trace of `routine` at `label`.
  bool define(int32_t n, int32_t nel, FCStr routine, int32_t label, int32_t& ierr);
  // Deletes array n (no error when it does not exist).
  bool remove(int32_t n, FCStr routine, int32_t label, int32_t& ierr);

  // A group's text slot: two lines of 60 characters.
  void store_text(int32_t slot, const std::string& line1, const std::string& line2);
  std::string text_line(int32_t slot, int32_t line) const;

  // A line on the print file and, unless in batch, on the terminal.
  void both(const std::string& line) const;
  void both_blank(int32_t n) const;
};

// Opens the data base on the session's work space of nwiwa words and creates the arrays of the
// whole run (key data with its presets, system constants, description texts in blanks, file
// names). run_date: the six date and time fields of start-up. false with the label reached.
bool open_body_store(Session& s, int32_t nwiwa, const int32_t* run_date, int32_t& label,
                     int32_t& ierr);

}  // namespace vork::pelgir
