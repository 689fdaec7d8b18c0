// A small system in a work space for the tests of the modify/present actions: bodies,
// couplings, wave, wind and current conditions and DP records laid out as the system reader
// lays them out, their names in the namespaces, the answers on standard input and the print
// file on the installation's print unit, in a fresh runtime and working directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynamics/batch_commands.h"
#include "dynamics/static_analysis.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "frame/defaults.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork::testing {

class ModificationFixture {
 public:
  static constexpr int32_t kWords = 200000;
  static constexpr int32_t kMaxCouplings = 8;
  // Body records: the fixed part and the coupling section (no elements, thrusters or forces).
  static constexpr int32_t kBodyWords = kFixedBodyWords + kMaxCouplings;

  ModificationFixture(const std::string& answers, bool batch)
      : rt_(answers), block_(kWords, 0), ipdms_(1000, 0) {
    run_batch_flags().BatchModeFlag = batch;
    batch_command_block() = BatchCommandBlock{};
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(lpu(), "print.lis", spec);
    int32_t ierr = 0;
    DMSOPN(ws(), kWords, 700, 1, lpu(), ierr);
    EXPECT_EQ(ierr, 0);
    NS_INIT(14, ierr);
    for (int32_t k : {1, 10, 11, 12, 13, 14}) NS_CREATE(k, 60, 2, 0, ierr);
    ints(kKeyArray, kKeyWords);
    key()[kNikbdy] = kBodyWords;
    key()[kNikcpl] = kCouplingRecordWords;
    key()[kMaxcpl] = kMaxCouplings;
  }
  ~ModificationFixture() {
    fio::close(lpu());
    run_batch_flags().BatchModeFlag = false;
  }

  static int32_t lpu() { return GET_INSTALL_PARAM(kPrintUnitParam); }
  int32_t* ws() { return block_.data(); }
  int32_t* ipdms() { return ipdms_.data(); }
  KeyData<int32_t> key() { return KeyData<int32_t>(ints(kKeyArray)); }

  // Array n defined with count elements of int32, float or double (zeroed).
  int32_t* ints(int32_t n, int32_t count) {
    return &iw(ws(), define(n, count, GET_INSTALL_PARAM(kIntWordsParam)));
  }
  float* reals(int32_t n, int32_t count) {
    return &rw(ws(), define(n, count, GET_INSTALL_PARAM(kRealWordsParam)));
  }
  double* doubles(int32_t n, int32_t count) { return &dw(ws(), define(n, count, 2)); }
  int32_t* ints(int32_t n) { return &iw(ws(), ipdms_[n - 1]); }
  float* reals(int32_t n) { return &rw(ws(), ipdms_[n - 1]); }
  double* doubles(int32_t n) { return &dw(ws(), ipdms_[n - 1]); }

  // The bodies (names and types) with their key records, static positions and eliminated-DOF
  // lists (a type-3 body's rotations 4, 5, 6 first, as the reader sets them).
  void bodies(const std::vector<std::pair<std::string, int32_t>>& list) {
    const int32_t n = static_cast<int32_t>(list.size());
    key()[kNbdy] = n;
    int32_t* ikbdy = ints(kIkbdy, n * kBodyWords);
    reals(kPosini, 6 * n);
    int32_t* elim = ints(kMoelim, kBodyEliminationWords * n);
    for (int32_t ib = 1; ib <= n; ++ib) {
      add_name(1, list[ib - 1].first);
      ikbdy[(ib - 1) * kBodyWords + kBodyType - 1] = list[ib - 1].second;
      if (list[ib - 1].second == 3) {
        int32_t* rec = elim + kBodyEliminationWords * (ib - 1);
        rec[0] = 3, rec[1] = 4, rec[2] = 5, rec[3] = 6;
      }
    }
  }
  BodyKeyRecord<int32_t> body(int32_t ib) {
    return BodyKeyRecord<int32_t>(ints(kIkbdy), kBodyWords, ib);
  }
  float* position(int32_t ib) { return body_location(reals(kPosini), ib); }
  int32_t* eliminated(int32_t ib) { return ints(kMoelim) + kBodyEliminationWords * (ib - 1); }

  // Couplings: name, type, end bodies (0: none); `reals` double words each, the first at real
  // word 1. Every coupling is attached to its end bodies.
  struct Coupling {
    std::string name;
    int32_t type;
    int32_t body1, body2;
    std::vector<int32_t> words;   // (word, value) pairs set in the integer record
    std::vector<double> reals;
  };
  void couplings(const std::vector<Coupling>& list) {
    const int32_t n = static_cast<int32_t>(list.size());
    key()[kNcpl] = n;
    int32_t* rec = ints(kKcpl, n * kCouplingRecordWords);
    int32_t total = 0;
    for (const Coupling& c : list) total += static_cast<int32_t>(c.reals.size());
    double* data = doubles(kRcpl, std::max(total, 1));
    int32_t p = 1;
    for (int32_t i = 1; i <= n; ++i) {
      const Coupling& c = list[i - 1];
      add_name(10, c.name);
      int32_t* r = rec + (i - 1) * kCouplingRecordWords;
      r[kCouplingType - 1] = c.type;
      r[kCouplingDataStart - 1] = p;
      r[kCouplingEnd1Body - 1] = c.body1;
      r[kCouplingEnd2Body - 1] = c.body2;
      for (std::size_t w = 0; w + 1 < c.words.size(); w += 2) r[c.words[w] - 1] = c.words[w + 1];
      for (double v : c.reals) data[p++ - 1] = v;
      for (int32_t b : {c.body1, c.body2}) {
        if (b < 1) continue;
        BodyKeyRecord<int32_t> bk = body(b);
        const int32_t k = ++bk[kAttachedCouplings];
        bk.word(key().coupling_base() + k) = i;
      }
    }
  }
  int32_t* coupling(int32_t i) { return ints(kKcpl) + (i - 1) * kCouplingRecordWords; }

  void add_name(int32_t k, const std::string& name) {
    int32_t index = 0, ierr = 0;
    NS_ADD_ID(FCStr(name), index, k, ierr);
    EXPECT_EQ(ierr, 0);
  }

  // The print file so far (the unit stays open for what follows), and the terminal.
  std::string print() {
    fio::flush_all();
    return read_file(dir_ / "print.lis");
  }
  std::string terminal() {
    fio::flush_all();
    return rt_->captured();
  }

  DialogueArgs dialogue;

 private:
  int32_t define(int32_t n, int32_t count, int32_t nwpe) {
    int32_t start = 0, ierr = 0;
    DEFAL1(ws(), n, count, nwpe, start, n, ierr);
    EXPECT_EQ(ierr, 0) << "array " << n;
    ipdms_[n - 1] = start;
    return start;
  }

  ScopedRuntime rt_;
  TempDir dir_;
  std::vector<int32_t> block_;
  std::vector<int32_t> ipdms_;
};

// How many times `what` stands in `text`.
inline int32_t occurrences(const std::string& text, const std::string& what) {
  int32_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace vork::testing
