// Index words of an initial condition file held against the arrays they point into.
#include "frame/initial_condition_check.h"

#include <algorithm>

#include "frame/positioning_element_types.h"
#include "frame/system_records.h"
#include "qob/database.h"
#include "qob/store_layout.h"

namespace vork {

namespace {

constexpr int32_t kRecordWords = 128;

int64_t array_words(const int32_t* iwa, int32_t n) {
  return int64_t{std::max(DMS_INQUIRE(iwa, n, kInquireElements), 0)} *
         std::max(DMS_INQUIRE(iwa, n, kInquireWordsPerElement), 0);
}

std::string range_text(int64_t lo, int64_t hi) {
  return hi < lo ? "NONE (THE ARRAY IS TOO SHORT)" : std::to_string(lo) + " TO " + std::to_string(hi);
}

// The body records and the lengths of the arrays they point into.
class OffsetCheck {
 public:
  OffsetCheck(const int32_t* iwa, const int32_t* ipdms) : iwa_(iwa), ipdms_(ipdms) {}

  std::string run() {
    const int32_t p11 = ipdms_[kKeyArray - 1];
    if (p11 < 1) return "ARRAY 11 (THE KEY DATA) IS MISSING";
    const KeyData<const int32_t> key(iwa_ + (p11 - 1));
    const int32_t nb = key.bodies(), nik = key.body_record_length();
    if (nb < 1) return fault_;
    // The records that array 20 holds whole, and of each the words its length covers.
    const int64_t len20 = ipdms_[kIkbdy - 1] > 0 ? words(kIkbdy) : 0;
    if (nik < 1) return fault_;
    maxelm_ = key[kMaxelm];
    section_b_ = key.section_b_start();
    nirbdy_ = key[kNirbdy];
    len21_ = ipdms_[kIrbdy - 1] > 0 ? words(kIrbdy) : 0;
    for (int32_t ib = 1; ib <= nb && int64_t{ib} * nik <= len20 && fault_.empty(); ++ib) {
      body_ = iwa_ + (ipdms_[kIkbdy - 1] - 1) + int64_t{ib - 1} * nik;
      ib_ = ib;
      nik_ = nik;
      check_body();
    }
    return fault_;
  }

 private:
  int32_t w(int32_t k) const { return body_[k - 1]; }
  int64_t words(int32_t array) const { return array_words(iwa_, array); }

  // Word k of the body record, an offset of a block of `extent` words into `array`.
  bool offset(int32_t k, int32_t array, int64_t extent) {
    if (!fault_.empty()) return false;
    const int64_t len = ipdms_[array - 1] > 0 ? words(array) : 0;
    const int64_t v = w(k);
    if (v >= 1 && extent >= 0 && v - 1 + extent <= len) return true;
    fault_ = "ARRAY 20, BODY " + std::to_string(ib_) + ", WORD " + std::to_string(k) + " HOLDS " +
             std::to_string(v) + ": AN OFFSET INTO ARRAY " + std::to_string(array) + " OF " +
             std::to_string(len) + " WORDS FOR " + std::to_string(extent) +
             " WORDS; ALLOWED " + range_text(1, len - extent + 1);
    return false;
  }
  // Word k, a count of 0 or more (at most `most`).
  bool count(int32_t k, int64_t most) {
    if (!fault_.empty()) return false;
    if (w(k) >= 0 && w(k) <= most) return true;
    fault_ = "ARRAY 20, BODY " + std::to_string(ib_) + ", WORD " + std::to_string(k) + " HOLDS " +
             std::to_string(w(k)) + ": A COUNT; ALLOWED " + range_text(0, most);
    return false;
  }

  // A table of directions and frequencies from word `start` of `array` (frequencies first), and
  // its six blocks of `per_entry` words per direction and frequency at the words after `start`.
  void direction_table(int32_t ndir_word, int32_t nfreq_word, int32_t start, int32_t array,
                       int64_t per_entry) {
    if (std::max({ndir_word, nfreq_word, start + 6}) > nik_) return;
    const int64_t len = words(array);
    if (!count(ndir_word, len) || !count(nfreq_word, len)) return;
    const int64_t nd = w(ndir_word), nf = w(nfreq_word);
    if (nd == 0 || nf == 0) return;
    if (!offset(start, array, nd + nf)) return;
    for (int32_t m = 1; m <= 6; ++m)
      if (w(start + m) != 0 && !offset(start + m, array, per_entry * nd * nf)) return;
  }

  // Word k of the body's status record (array 21); 0 when the array does not hold it.
  int32_t status(int32_t k) const {
    if (nirbdy_ < k || int64_t{ib_} * nirbdy_ > len21_) return 0;
    return iwa_[(ipdms_[kIrbdy - 1] - 1) + int64_t{ib_ - 1} * nirbdy_ + (k - 1)];
  }

  // The fixed-size tables of the groups the body was given: the stiffness block with its
  // reference and the two damping matrices, which the force sums read whole.
  void matrices() {
    constexpr int64_t kStiffnessBlock = 42, kDampingMatrix = 36;
    if (status(kStiffnessStatus) > 0) offset(kStiffnessStart, kStif, kStiffnessBlock);
    if (status(kLinearDampingStatus) > 0) offset(kLinearDampingStart, kDmpl, kDampingMatrix);
    if (status(kQuadDampingStatus) > 0) offset(kQuadDampingStart, kDmpq, kDampingMatrix);
  }

  void check_body() {
    matrices();
    direction_table(kWaveForceDirs, kWaveForceFreqs, kWaveForceStart, kF1tr, 2);
    direction_table(kMotionDirs, kMotionFreqs, kMotionStart, kR1tr, 2);
    direction_table(kDriftForceDirs, kDriftForceFreqs, kDriftForceStart, kWadr, 1);
    direction_table(kDriftDamping2Dirs, kDriftDamping2Freqs, kDriftDamping2Start, kWadd2, 1);
    direction_table(kQtfDirections, kQtfFreqs, kQtfStart, kRqtf, 1);
    positioning_elements();
  }

  // The catenary lines among the body's positioning elements: the records their offsets name in
  // arrays 41 and 42 hold the whole characteristic table.
  void positioning_elements() {
    if (kPositioningElements > nik_) return;
    if (!count(kPositioningElements, std::max(maxelm_, 0))) return;
    const int32_t n = w(kPositioningElements);
    const int64_t len41 = words(kKelm), len42 = words(kRelm);
    for (int32_t k = 1; k <= n && fault_.empty(); ++k) {
      const int32_t ka = kFixedBodyWords + k, kb = section_b_ - 1 + k;
      if (std::max(ka, kb) > nik_) return;
      if (!offset(ka, kKelm, 1) || !offset(kb, kRelm, 1)) return;
      const int32_t* rec = iwa_ + (ipdms_[kKelm - 1] - 1) + (w(ka) - 1);
      // Only the catenary lines carry a table.
      const CatenaryLineRecord<const int32_t> words(rec, nullptr, 0);
      const int32_t type = words[kLineType];
      if (type < kFirstCatenaryType || type > kLastCatenaryType) continue;
      if (!offset(ka, kKelm, kLineBuoyCount)) return;
      // A directly given table has no buoys.
      const CatenaryLineLayout l =
          CatenaryLineRecord<const int32_t>(rec, nullptr,
                                            type == kDirectInputLine ? 0 : words[kLineBuoyCount])
              .layout();
      if (l.a < 1 || l.b < 1 || l.nseg < 0 || l.curve_words < 0 || l.nb < 0 ||
          l.a > len42 || l.b > len42 || l.nseg > len41 || l.curve_words > len42 || l.nb > len41) {
        fault_ = "ARRAY 41, WORDS " + std::to_string(w(ka) - 1 + kLineHorizontalPoints) + " TO " +
                 std::to_string(w(ka) - 1 + kLineBuoyCount) + " (BODY " + std::to_string(ib_) +
                 ", LINE " + std::to_string(k) +
                 "): TABLE SIZES OUT OF RANGE; ALLOWED AT LEAST 1 POINT EACH WAY, COUNTS OF 0 OR "
                 "MORE, ALL WITHIN ARRAYS 41 AND 42";
        return;
      }
      if (!offset(ka, kKelm, l.int_words())) return;
      if (!offset(kb, kRelm, l.real_words_without_buoys())) return;
    }
  }

  const int32_t* iwa_;
  const int32_t* ipdms_;
  const int32_t* body_ = nullptr;
  int32_t ib_ = 0, nik_ = 0, maxelm_ = 0, section_b_ = 0, nirbdy_ = 0;
  int64_t len21_ = 0;
  std::string fault_;
};

}  // namespace

std::string initial_condition_address_fault(const int32_t* saved, int32_t unit,
                                            int64_t first_data_record, int64_t records) {
  const qob::ConstStore s(saved);
  for (const auto& [first, last] : {std::pair{11, 99}, std::pair{150, 649}}) {
    for (int32_t n = first; n <= std::min(last, s.nla()); ++n) {
      const int64_t words = int64_t{s.elements(n)} * s.nwpe(n);
      if (words <= 0 || s.unit(n) != unit) continue;
      const int64_t addr = s.address(n);
      if (addr == 0 && s.ptr(n) <= 0) continue;  // not written: it had no storage
      const int64_t nrec = (words + kRecordWords - 1) / kRecordWords;
      if (addr >= first_data_record && addr - 1 + nrec <= records) continue;
      return "THE CONTROL MATRIX GIVES ARRAY " + std::to_string(n) + " (" +
             std::to_string(words) + " WORDS, " + std::to_string(nrec) +
             " RECORDS) THE FILE ADDRESS " + std::to_string(addr) + "; ALLOWED " +
             range_text(first_data_record, records - nrec + 1) + " IN A FILE OF " +
             std::to_string(records) + " RECORDS";
    }
  }
  return "";
}

std::string initial_condition_offset_fault(const int32_t* iwa, const int32_t* ipdms) {
  return OffsetCheck(iwa, ipdms).run();
}

}  // namespace vork
