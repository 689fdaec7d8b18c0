// PUTBDY: the groups of a body read back, offered one by one and copied into the body held in
// memory. The temporary system holds the reader's layouts; where they differ from the body's
// the copy converts: the reader keeps angles of the location and of the stiffness reference
// position in radians, the body (importers, writers) in degrees; the reader keeps the added
// mass as the whole 6x6 matrix, column by column, as the body does.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/print_file.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "programs/pelgir/read_back.h"
#include "sysfil/positioning_system.h"

namespace vork::pelgir {

namespace {

// The working set of one PUTBDY call: s is the session whose body is filled, t the temporary
// system just read, ierr the caller's status. All three are references, so the const methods still
// change the session and the status. Methods returning bool give false when an array cannot be
// defined, and the group's copy then stops at once.
struct Copier {
  Session& s;
  const ReadBackSystem& t;
  int32_t& ierr;

  // Array n of the body made with `size` words (anew when it is smaller) and the file's array n
  // copied into it, never beyond what the file's array holds.
  bool take(int32_t n, int64_t size, int32_t label) const {
    // The smaller of the wanted and the stored length counts, but at least 1 word is defined. With
    // size 42 and 36 words on file, 36 are defined and copied; with nothing on file, one word is
    // defined and none copied.
    const int64_t have = t.elements(n);
    const int32_t words = static_cast<int32_t>(std::max<int64_t>(std::min(size, have), 1));
    if (!s.define(n, words, "PUTBDY", label, ierr)) return false;
    // The target address is asked for only after define, which may have made the array anew.
    if (have > 0) std::copy_n(t.ints(n), std::min<int64_t>(words, have), s.ints(n));
    return true;
  }
  // The body record made at least `words` long, its words kept (the data base does not grow an
  // array in place).
  bool room(int32_t words) const {
    // Never shrinks the record; a request that already fits leaves both the array and its key word
    // alone.
    if (words <= s.size(kKbody)) return true;
    // The words are saved outside the data base because the array is removed before the longer one
    // is defined under the same number.
    const std::vector<int32_t> kept(s.ints(kKbody), s.ints(kKbody) + s.size(kKbody));
    if (!s.remove(kKbody, "PUTBDY", 1530, ierr) || !s.define(kKbody, words, "PUTBDY", 1530, ierr))
      return false;
    // Only the old words are put back; those beyond the old length are not set here, so the caller
    // fills the ones it needs.
    std::copy(kept.begin(), kept.end(), s.ints(kKbody));
    // The key's record length must follow the array. Key words are numbered from 1, hence the -1
    // on the raw pointer.
    s.ikey()[vork::kNikbdy - 1] = words;
    return true;
  }
  // Copies single words of the body record under the same word numbers on both sides. Nothing is
  // checked against the record lengths, so words in the variable part need room() first.
  void kbody(std::initializer_list<int32_t> words) const {
    for (int32_t w : words) s.kbody(w) = t.kbody(w);
  }
  // Both ends are included: first = p and last = p + 5 copy six words.
  void kbody_range(int32_t first, int32_t last) const {
    for (int32_t w = first; w <= last; ++w) s.kbody(w) = t.kbody(w);
  }
  // The same for the status words, again with both ends included. The range includes the word that
  // the group's held test looks at, so copying it marks the group as defined.
  void kstat_range(int32_t first, int32_t last) const {
    for (int32_t w = first; w <= last; ++w) s.kstat(w) = t.kstat(w);
  }
  // Copies one 30-word (120-byte) text block. The slot is divided by 4 to give an offset in 32-bit
  // words, and the body's texts start kNtxsys words into the session's text array, after the words
  // counted there.
  void text(int32_t slot) const {
    int32_t* to = s.ktext() + s.ikey()[vork::kNtxsys - 1] + slot / 4;
    std::copy_n(t.text(slot), 30, to);
  }
  // Angles of words first..first+2 of array n from radians into degrees.
  void degrees(int32_t n, int32_t first) const {
    // `first` counts from 1, so first = 4 changes indices 3, 4 and 5. The conversion is done in
    // place: it must run exactly once after each take of the array, as a second run would scale
    // the angles again.
    for (int32_t k = 0; k < 3; ++k) s.reals(n)[first - 1 + k] *= kRoundedDegreesPerRadian;
  }
};

// The export names of the thrusters and positioning elements read, which the reader keeps in the
// system's positioning text area (one line per thruster, then one per element group; the lines
// of one catenary system are one group), into array 16: one line per thruster, then one per
// element. Both counts are those of the body just read, the only body of the temporary system.
bool take_positioning_names(const Copier& c, int32_t nthr, int32_t nelem) {
  // KeyData is indexed with the word number itself, unlike the raw ikey() pointer, which needs the
  // number less 1.
  const ReadBackSystem& t = c.t;
  const KeyData<const int32_t> key(t.key());
  const int64_t lines = int64_t{nthr} + nelem;
  if (lines == 0 || t.elements(vork::kTextArray) == 0) return true;
  // Each name line takes 30 words, so 2 thrusters and 5 elements need 210.
  if (!c.s.define(kPosnam, static_cast<int32_t>(30 * lines), "PUTBDY", 1540, c.ierr))
    return false;
  int32_t* to = c.s.ints(kPosnam);
  // Cleared first because a line may find no source below; it then stays all zero instead of
  // holding leftover words.
  std::fill_n(to, 30 * lines, 0);
  // The text start counts from 1 and is turned into an offset from 0 here.
  const int64_t area = key.positioning_text_start() - 1, have = t.elements(vork::kTextArray);
  const auto copy_line = [&](int64_t from_line, int64_t to_line) {
    const int64_t first = area + 30 * from_line;
    // A line is copied only when all its 30 words lie inside the file's text array.
    if (first >= 0 && first + 30 <= have)
      std::copy_n(t.ints(vork::kTextArray) + first, 30, to + 30 * to_line);
  };
  for (int32_t j = 0; j < nthr && j < key[vork::kPositioningLinesC]; ++j) copy_line(j, j);
  // Word base + e of the file's body record holds the start, counted from 1, of element e's
  // integer record.
  const int32_t base = key[vork::kNfixbd], maxelm = key[vork::kMaxelm];
  int32_t group = 0;
  bool in_catenary = false;
  for (int32_t e = 1; e <= nelem && e <= maxelm; ++e) {
    const int32_t start = t.kbody(base + e);
    // The first word of an element's record is its type. A start outside the array gives type 0,
    // which is no line type, so such an element forms a group of its own.
    const int32_t type =
        start >= 1 && start <= t.elements(vork::kKelm) ? t.ints(vork::kKelm)[start - 1] : 0;
    const bool line = type == vork::kSpecifiedCharacteristics || type == vork::kCatenaryLine;
    // A new group begins at each element except a line that directly follows another line. Types
    // line, line, other, line give the groups 1, 1, 2, 3, so the first two elements receive the
    // same name.
    if (!line || !in_catenary) ++group;
    in_catenary = line;
    if (group <= key[vork::kPositioningLinesD])
      copy_line(key[vork::kPositioningLinesC] + group - 1, nthr + e - 1);
  }
  return true;
}

// What happens when the body already has the group: kOverwrite prints the notice and still asks,
// kRefuse prints it and goes on to the next group without a question.
enum class IfHeld { kOverwrite, kRefuse };

// One entry of the dialogue. PUTBDY calls on_file first, then held, and copy only after a yes; a
// false from copy ends the whole dialogue.
struct Group {
  const char* prompt;
  const char* selected;
  const char* already;
  IfHeld if_held;
  std::function<bool(const ReadBackSystem&)> on_file;
  std::function<bool(const Session&)> held;
  std::function<bool(const Copier&)> copy;
};

// A transfer-function table: S blocks of 2 (complex) or 1 values per direction and frequency
// after the frequencies and directions.
int64_t table_size(int32_t stored, int32_t values, int32_t ndir, int32_t nfreq) {
  // The first factor is widened so that the whole product is formed in 64 bits; take() then limits
  // it to what the file holds. One complex block with 4 directions and 20 frequencies gives
  // 1*2*4*20 + 4 + 20 = 184, a real one 104.
  return int64_t{stored} * values * ndir * nfreq + ndir + nfreq;
}

// The order of this list is the order of the questions, so moving an entry changes which question
// an answers file replies to. Each copy sets a status word only after the arrays it stands for
// have been taken, so a failed take leaves that word as it was.
std::vector<Group> groups() {
  using T = const ReadBackSystem&;
  using S = const Session&;
  using C = const Copier&;
  return {
      {"Read body location data ?", "Body location data has been selected",
       "Body location data already defined", IfHeld::kOverwrite,
       [](T t) { return t.kstat(kLocationStatus) == 1; },
       [](S s) { return s.kstat(kLocationStatus) == 1; },
       [](C c) {
         if (!c.take(kRloca, 6, 100)) return false;
         // Words 4 to 6 are the angles; words 1 to 3 are copied unchanged.
         c.degrees(kRloca, 4);
         c.s.kstat(kLocationStatus) = 1;
         return true;
       }},
      {"Read body geometry data ?", "Body geometry data has been selected",
       "Body geometry data already defined", IfHeld::kRefuse,
       // The reader keeps no geometry of a body: offered only when its arrays are there.
       [](T t) {
         // Two words are required of the first array because the copy reads both its first and its
         // second.
         return t.kstat(kGeometryStatus) == 1 && t.elements(kKgeom1) >= 2 &&
                t.elements(kKgeom2) > 0 && t.elements(kRgeom) > 0;
       },
       [](S s) { return s.kstat(kGeometryStatus) == 1; },
       [](C c) {
         const int32_t* g1 = c.t.ints(kKgeom1);
         // The two words are a first and a last index, both included: 5 and 9 give 5 entries. The
         // result is never below 1.
         const int32_t n = std::max(g1[1] - g1[0] + 1, 1);
         if (!c.take(kKgeom1, 2, 200) || !c.take(kKgeom2, n, 200)) return false;
         const int32_t* g2 = c.t.ints(kKgeom2);
         // The entries are start positions, so the one after the n-th marks the end of the data.
         // With n = 2 and entries 1, 5, 9 the end is 9, and 9 - 1 = 8 triples make 24 reals.
         const int32_t last = n < c.t.elements(kKgeom2) ? g2[n] : g2[n - 1];
         if (!c.take(kRgeom, 3 * int64_t{std::max(last - g2[0], 1)}, 200)) return false;
         c.s.kstat(kGeometryStatus) = 1;
         return true;
       }},
      {"Read body mass data ?", "Body mass data have been selected",
       "Body mass data already defined", IfHeld::kOverwrite,
       [](T t) { return t.kstat(kMassStatus) == 1; },
       [](S s) { return s.kstat(kMassStatus) == 1; },
       [](C c) {
         if (!c.take(kRcog, 3, 300) || !c.take(kRmass, 7, 300)) return false;
         c.kbody({kGravityFlag});
         c.s.kstat(kMassStatus) = 1;
         // Added mass, small-body data and time-dependent mass have no question of their own: they
         // come along with the mass data when the file has them.
         if (c.t.kstat(kAddedMassStatus) == 1) {
           // The whole matrix as the reader holds it; the required damping (37..72) stays.
           if (!c.s.define(kRainf, 72, "PUTBDY", 310, c.ierr)) return false;
           // At most the 36 matrix words are copied, even where the file's array is longer, so
           // nothing reaches the damping half.
           std::copy_n(c.t.reals(kRainf), std::min(36, c.t.elements(kRainf)), c.s.reals(kRainf));
           c.s.kstat(kAddedMassStatus) = 1;
         }
         if (c.t.kstat(kSmallBodyStatus) == 1) {
           // The length comes from the file's key, which describes the whole array; that equals
           // this body's share because the temporary system holds only one body.
           if (!c.take(vork::kRsml, c.t.key()[vork::kNirsml - 1], 320)) return false;
           c.s.kstat(kSmallBodyStatus) = 1;
           // The small-volume words are those of the body record the reader filled.
           c.kbody({kSmallBodyDepths, kSoilModel, kSoilForceDepths, kSoilCapacityDepths,
                    kDepthReferenceCode});
           // Set to 1 and not copied, since the array was taken from its first word and the body's
           // data begin there.
           c.s.kbody(vork::kSmallBodyStart) = 1;
         }
         if (c.t.kstat(kTimeMassStatus) == 1) {
           // Two integer words belong to each time-dependent mass record, while the length of the
           // real array is kept in the key.
           if (!c.take(kKtdmas, 2 * int64_t{c.t.key()[vork::kTimeMassCount - 1]}, 330) ||
               !c.take(kRtdmas, c.t.key()[vork::kTimeMassWords - 1], 330))
             return false;
           c.s.kbody(vork::kTimeMassRecord) = 1;
           // The count is a system total in the file's key but a word of the body record here;
           // with a single body on file the two are equal.
           c.s.kbody(kTimeMassCountOfBody) = c.t.key()[vork::kTimeMassCount - 1];
           c.s.kstat(kTimeMassStatus) = 1;
         }
         c.text(kMassText);
         return true;
       }},
      {"Read retardation functions ?", "Retardation functions have been selected",
       "Retardation functions already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kRetardationStatus) == 1; },
       [](S s) { return s.kstat(kRetardationStatus) == 1; },
       [](C c) {
         // Each retardation function has a record of 4 integer words.
         const int32_t nretf = c.t.kbody(kRetardationElements);
         if (!c.take(kKretf, 4 * int64_t{nretf}, 400)) return false;
         // The values: the time step and NRET (word 3 of each function record) per function.
         int64_t values = 1;
         // Read from the body's copy, so the records must be taken before the values can be sized.
         const int32_t* rec = c.s.ints(kKretf);
         // The bound keeps word 3 of each record inside the file's array. Two functions with 100
         // and 50 values give 1 + 100 + 50 = 151 reals; a negative count adds nothing.
         for (int32_t k = 0; k < nretf && 4 * k + 3 <= c.t.elements(kKretf); ++k)
           values += std::max(rec[4 * k + 2], 0);
         if (!c.take(kRretf, values, 410)) return false;
         c.s.kbody(kRetardationElements) = nretf;
         c.s.kstat(kRetardationStatus) = 1;
         // The group's two description lines, which the writer takes from the same slot.
         c.text(kAmdaText);
         return true;
       }},
      {"Read stiffness matrix ?", "Stiffness matrix has been selected",
       "Stiffness matrix already defined", IfHeld::kOverwrite,
       [](T t) { return t.kstat(kStiffnessStatus) > 0; },
       [](S s) { return s.kstat(kStiffnessStatus) > 0; },
       [](C c) {
         if (!c.take(kRstif, 42, 500)) return false;
         // Of the 42 words only 4 to 6, the angles of the reference position, are converted; the
         // rest are copied as they are.
         c.degrees(kRstif, 4);
         // The file's status is copied, not set to 1, because any value above 0 counts as defined
         // and the value itself is to be kept.
         c.s.kstat(kStiffnessStatus) = c.t.kstat(kStiffnessStatus);
         // The model word is always 1 after a read-back, whatever the file's body record holds.
         c.s.kbody(kStiffnessModel) = 1;
         c.text(kStiffnessText);
         return true;
       }},
      {"Read linear damping matrix ?", "Linear damping matrix has been selected",
       "Linear damping matrix already defined", IfHeld::kOverwrite,
       [](T t) { return t.kstat(kLinearDampingStatus) > 0; },
       [](S s) { return s.kstat(kLinearDampingStatus) > 0; },
       [](C c) {
         // The 36 words of a 6x6 matrix, with no angles among them and so no conversion.
         if (!c.take(kRldamp, 36, 600)) return false;
         c.s.kstat(kLinearDampingStatus) = c.t.kstat(kLinearDampingStatus);
         c.text(kLinearDampingText);
         return true;
       }},
      {"Read Diffractet wave TRF ?", "Diffracted wave TRF has been selected",
       "Diffractet wave TRF already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kDiffWaveStatus) > 0; },
       [](S s) { return s.kstat(kDiffWaveStatus) > 0; },
       [](C c) {
         if (!c.take(vork::kDiffEntryArray, c.t.key()[vork::kDiffEntrySize - 1], 700) ||
             !c.take(vork::kDiffRealArray, c.t.key()[vork::kDiffRealSize - 1], 700))
           return false;
         c.s.kstat(kDiffWaveStatus) = c.t.kstat(kDiffWaveStatus);
         // These two words go with the arrays taken above and can be copied unchanged because the
         // arrays keep their positions.
         c.kbody({vork::kDiffEntryCount, vork::kDiffEntryStart});
         c.text(kDiffractedText);
         return true;
       }},
      {"Read first order wave forces ?", "First order wave forces have been selected",
       "First order wave forces already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kWaveForceStatus) > 0; },
       [](S s) { return s.kstat(kWaveForceStatus) > 0; },
       [](C c) {
         // The first status word doubles as the number of blocks stored, which is why it enters
         // the size. The values are complex, 2 reals each.
         if (!c.take(kRwftrf, table_size(c.t.kstat(kWaveForceStatus), 2, c.t.kbody(kWaveForceDirs),
                                         c.t.kbody(kWaveForceFreqs)),
                     800))
           return false;
         // The direction and frequency counts determine the table's length, so they must be copied
         // together with it; the six pointer words stay valid because the table is copied from its
         // first word.
         c.kbody({kWaveForceDirs, kWaveForceFreqs, kWaveForceSymmetry});
         c.kbody_range(kWaveForcePointers, kWaveForcePointers + 5);
         c.kstat_range(kWaveForceStatus, kWaveForceStatus + 6);
         c.text(kWaveText);
         return true;
       }},
      {"Read first order motion RAO ?", "First order motion RAO have been selected",
       "First order motion RAO already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kMotionStatus) > 0; },
       [](S s) { return s.kstat(kMotionStatus) > 0; },
       [](C c) {
         // Sized and copied like the wave forces, with the motion's own status, counts and
         // pointers.
         if (!c.take(kRmotrf, table_size(c.t.kstat(kMotionStatus), 2, c.t.kbody(kMotionDirs),
                                         c.t.kbody(kMotionFreqs)),
                     900))
           return false;
         c.kbody({kMotionDirs, kMotionFreqs, kMotionSymmetry});
         c.kbody_range(kMotionPointers, kMotionPointers + 5);
         c.kstat_range(kMotionStatus, kMotionStatus + 6);
         c.text(kMotionText);
         return true;
       }},
      {"Read wave drift force coefficients ?", "Wave drift force coefficients have been selected",
       "Wave drift force coefficients already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kDriftForceStatus) > 0; },
       [](S s) { return s.kstat(kDriftForceStatus) > 0; },
       [](C c) {
         // Drift coefficients are real, so one value per direction and frequency instead of two.
         if (!c.take(kRwadrf,
                     table_size(c.t.kstat(kDriftForceStatus), 1, c.t.kbody(kDriftForceDirs),
                                c.t.kbody(kDriftForceFreqs)),
                     1000))
           return false;
         c.kbody({kDriftForceDirs, kDriftForceFreqs, kDriftForceSymmetry});
         c.kbody_range(kDriftForcePointers, kDriftForcePointers + 5);
         c.kstat_range(kDriftForceStatus, kDriftForceStatus + 6);
         c.text(kDriftText);
         return true;
       }},
      {"Read quadratic drift force coefficients ?",
       "Quadratic drift force coeff. have been selected",
       "Quadratic drift force coefficients already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kQtfStatus) > 0; },
       [](S s) { return s.kstat(kQtfStatus) > 0; },
       [](C c) {
         const int64_t k109 = c.t.kbody(kQtfFreqs), k110 = c.t.kbody(kQtfFreqs2),
                       k111 = c.t.kbody(kQtfDirections), k112 = c.t.kbody(kQtfDirections2);
         // The halving comes last, on the whole product. With 6 blocks, 1 direction, 0 second
         // directions and 4 frequencies on both axes it is 1*6*1*4*5 / 2 = 60, and the 4
         // frequencies and 1 direction bring it to 65.
         const int64_t n =
             (k111 * c.t.kstat(kQtfStatus) * (k112 + 1) * k109 * (k110 + 1)) / 2 + k109 + k111;
         // The second array is columns times reals per column. With no columns the product is 0,
         // and take() still defines an array of one word.
         if (!c.take(kRqtf, n, 1100) ||
             !c.take(kRqtfx, int64_t{c.t.kbody(kQtfColumnCount)} * c.t.kbody(kQtfColumnReals),
                     1110))
           return false;
         c.kbody_range(kQtfStart, kQtfSymmetryCode);
         c.kbody_range(kQtfColumnStart, kQtfColumnReals);
         c.kstat_range(kQtfStatus, kQtfStatus + 6);
         c.s.kstat(kQtfColumnStatus) = c.t.kstat(kQtfColumnStatus);
         c.text(kQtfText);
         return true;
       }},
      {"Read wind force coefficients ?", "Wind force coefficients have been selected",
       "Wind force coefficients already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kWindStatus) > 0; },
       [](S s) { return s.kstat(kWindStatus) > 0; },
       [](C c) {
         // Seven reals per direction and 2 more for the table: 8 directions give 58.
         if (!c.take(kRwindc, 7 * int64_t{c.t.kbody(kWindDirs)} + 2, 1200)) return false;
         c.s.kstat(kWindStatus) = c.t.kstat(kWindStatus);
         c.kbody({kWindDirs, kWindSymmetry});
         c.text(kWindText);
         return true;
       }},
      {"Read linear current drag coefficients ?",
       "Linear current drag coefficients have been selected",
       "Linear current drag coefficients already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kLinCurrentStatus) > 0; },
       [](S s) { return s.kstat(kLinCurrentStatus) > 0; },
       [](C c) {
         // Seven reals per direction and nothing more, so 8 directions give 56.
         if (!c.take(kRlcurc, 7 * int64_t{c.t.kbody(kLinCurrentDirs)}, 1300)) return false;
         c.s.kstat(kLinCurrentStatus) = c.t.kstat(kLinCurrentStatus);
         c.kbody({kLinCurrentDirs, kLinCurrentSymmetry});
         c.text(kLinearCurrentText);
         return true;
       }},
      {"Read quadr. current drag coefficients ?",
       "Quadr. current drag coefficients have been selected",
       "Quadr. current drag coefficients already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kQuadCurrentStatus) > 0; },
       [](S s) { return s.kstat(kQuadCurrentStatus) > 0; },
       [](C c) {
         // Seven reals per direction and 3 more, so 8 directions give 59.
         if (!c.take(kRqcurc, 7 * int64_t{c.t.kbody(kQuadCurrentDirs)} + 3, 1400))
           return false;
         c.s.kstat(kQuadCurrentStatus) = c.t.kstat(kQuadCurrentStatus);
         c.kbody({kQuadCurrentDirs, kQuadCurrentSymmetry});
         c.text(kQuadraticCurrentText);
         return true;
       }},
      {"Read positioning system data ?", "Positioning data have been selected",
       "Positioning system data already defined", IfHeld::kRefuse,
       [](T t) { return t.kstat(kPositioningStatus) == 1 || t.kstat(kThrusterStatus) == 1; },
       [](S s) { return s.kstat(kPositioningStatus) == 1 || s.kstat(kThrusterStatus) == 1; },
       [](C c) {
         const KeyData<const int32_t> fk(c.t.key());
         // The group is offered when either elements or thrusters are on file, so each part is
         // tested again here and copied on its own.
         if (c.t.kstat(kPositioningStatus) == 1) {
           if (!c.take(vork::kKelm, fk[vork::kNikelm], 1500) ||
               !c.take(vork::kRelm, fk[vork::kNirelm], 1500))
             return false;
           c.s.kstat(kPositioningStatus) = 1;
           c.kbody({vork::kPositioningElements});
           // The start words of each element's records, sections A and B of the record.
           const int32_t nelem = c.t.kbody(vork::kPositioningElements), base = fk[vork::kNfixbd], maxelm = fk[vork::kMaxelm];
           // The element start words lie in the variable part of the record, in two sections of
           // maxelm words after base. With base 100 and maxelm 50, element 3 uses words 103 and
           // 153, and the record needs 200 words.
           if (!c.room(base + 2 * maxelm)) return false;
           for (int32_t k = 1; k <= nelem && k <= maxelm; ++k)
             for (const int32_t w : {base + k, base + maxelm + k}) c.s.kbody(w) = c.t.kbody(w);
         }
         if (c.t.kstat(kThrusterStatus) == 1) {
           if (!c.take(vork::kKthr, fk[vork::kNikthr], 1510) ||
               !c.take(vork::kRthr, fk[vork::kNirthr], 1510))
             return false;
           const int32_t nthr = c.t.kbody(vork::kThrusterCount);
           // The thruster words follow both element sections. Continuing the same numbers, b is
           // 200; with 10 thrusters allowed, thruster 2 uses words 202 and 212 and the record
           // needs 220.
           const int32_t b = 2 * fk[vork::kMaxelm] + fk[vork::kNfixbd];
           if (!c.room(b + 2 * fk[vork::kMaxthr])) return false;
           // The size is read after room(), which may have lengthened the record. Each word is
           // checked against both lengths because this loop runs to nthr and is not limited by the
           // allowed number.
           const int32_t current = c.s.size(kKbody), file = fk[vork::kNikbdy];
           for (int32_t k = 1; k <= nthr; ++k)
             for (const int32_t w : {b + k, b + fk[vork::kMaxthr] + k})
               if (w >= 1 && w <= current && w <= file) c.s.kbody(w) = c.t.kbody(w);
           c.s.kstat(kThrusterStatus) = 1;
           c.s.kbody(vork::kThrusterCount) = nthr;
         }
         if (c.t.kstat(kDpStatus) == 1) {
           if (!c.take(vork::kKdyn, fk[vork::kNikdyn], 1520) ||
               !c.take(vork::kRdyn, fk[vork::kNirdyn], 1520))
             return false;
           c.kbody({vork::kPositioningIntStart, vork::kPositioningRealStart});
           c.s.kstat(kDpStatus) = 1;
         }
         c.text(kPositioningText);
         c.text(kDpText);
         // Lifting surfaces are not taken: their count stays so that the writer names them.
         c.kbody({vork::kLiftingSurfacesOfBody});
         // A part that is not on file counts as 0, whatever its count word says, so that no name
         // lines are made for it.
         if (!take_positioning_names(c, c.t.kstat(kThrusterStatus) == 1 ? c.t.kbody(vork::kThrusterCount) : 0,
                                     c.t.kstat(kPositioningStatus) == 1 ? c.t.kbody(vork::kPositioningElements) : 0))
           return false;
         // The start words above were placed with the file's limits, so the session's key takes
         // the same limits; with others, the sections would be looked for at different words.
         for (const vork::KeyWord w : {vork::kMaxelm, vork::kMaxthr, vork::kMaxBuoyPoints})
           c.s.ikey()[w - 1] = fk[w];
         return true;
       }},
  };
}

}  // namespace

// Runs through the groups in order. A group not on file, refused or answered with no is passed
// over; a failed question or copy ends the routine with the status in ierr, and the groups copied
// before it stay in the body.
void PUTBDY(Session& s, const ReadBackSystem& t, int32_t& ierr) {
  const TestPrintScope trace("PUTBDY", s.level("PUTBDY"), s.lpu());
  ierr = 0;
  // The copier refers to the caller's ierr, so a failure inside a copy is visible here without
  // being handed back.
  const Copier copier{s, t, ierr};
  for (const Group& g : groups()) {
    if (!g.on_file(t)) continue;
    // The notice is printed for both policies, so before an overwrite the user sees that the
    // question concerns data already held.
    if (g.held(s)) {
      fio::blank(s.term());
      fio::blank(s.term());
      fio::put(s.term(), g.already);
      if (g.if_held == IfHeld::kRefuse) continue;
    }
    // The default answer is 0, and only 1 leads to a copy, so accepting the default leaves the
    // body unchanged.
    int32_t deflt = 0, answer = 0;
    ierr = 0;
    YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(g.prompt)), deflt, answer, ierr);
    if (ierr < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("PUTBDY", 50, s.lpu(), ierr);
      return;
    }
    // Cleared so that a positive status from the question is not taken for one from the copy.
    ierr = 0;
    if (answer != 1) continue;
    if (!g.copy(copier)) {
      TRACE_ERROR_RETURN("PUTBDY", 60, s.lpu(), ierr);
      return;
    }
    const std::string selected(g.selected);
    NEW_PAGE_CHECK(3);
    fio::blank(s.lpu());
    fio::blank(s.lpu());
    fio::put(s.lpu(), selected);
    // The underline is as long as the text, except for a refusing group whose text starts with P.
    // That is the positioning group alone: its 35-character text gets 40 dashes.
    fio::put(s.lpu(), std::string(g.if_held == IfHeld::kRefuse && selected[0] == 'P'
                                      ? 40
                                      : selected.size(),
                                  '-'));
  }
}

}  // namespace vork::pelgir
