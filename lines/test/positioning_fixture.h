// A body with positioning elements in a work space, for the tests of the positioning-system
// modification, the characteristics presentation and the mooring-optimisation adjustment.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/install.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "frame/allocation.h"
#include "lines/element_adjustment.h"
#include "lines/element_initialisation.h"
#include "lines/line_characteristics.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork::testing {

// The answers on standard input; the print file on the installation's print unit.
class PositioningFixture {
 public:
  static constexpr int32_t kMaxElm = 4;
  static constexpr int32_t kWords = 40000;

  explicit PositioningFixture(const std::string& answers) : rt_(answers) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    fio::open(lpu(), "print.lis", spec);
    int32_t ierr = 0;
    DMSOPN(block_.data(), kWords, 200, 1, lpu(), ierr);
    EXPECT_EQ(ierr, 0);
    NS_INIT(2, ierr);
    NS_CREATE(1, 4, 2, 0, ierr);
    int32_t index = 0;
    NS_ADD_ID("BARGE", index, 1, ierr);
    ikey_.assign(kKeyWords, 0);
    KeyData<int32_t> key(ikey_.data());
    key[kNbdy] = 1;
    key[kMaxelm] = kMaxElm;
    ikbdy_.assign(nikbdy(), 0);
    constants_.assign(20, 0.0f);
    constants_[0] = 9.81f;
    constants_[1] = 1.025f;
    constants_[3] = 300.0f;  // depth [L]
    kelm_.reserve(4000);
    relm_.reserve(4000);
  }
  ~PositioningFixture() { fio::close(lpu()); }

  static int32_t lpu() { return GET_INSTALL_PARAM(kPrintUnitParam); }
  static int32_t nikbdy() { return kFixedBodyWords + 2 * kMaxElm; }

  // Appends an element: integer and real records as given (index 0 is word 1).
  PositioningElement add(std::vector<int32_t> k, std::vector<float> r) {
    BodyKeyRecord<int32_t> body(ikbdy_.data(), nikbdy(), 1);
    const int32_t n = ++body[kPositioningElements];
    body.word(kFixedBodyWords + n) = static_cast<int32_t>(kelm_.size()) + 1;
    body.word(kFixedBodyWords + kMaxElm + n) = static_cast<int32_t>(relm_.size()) + 1;
    starts_.push_back(static_cast<int32_t>(kelm_.size()) + 1);
    rstarts_.push_back(static_cast<int32_t>(relm_.size()) + 1);
    kelm_.insert(kelm_.end(), k.begin(), k.end());
    relm_.insert(relm_.end(), r.begin(), r.end());
    return element(n);
  }
  PositioningElement element(int32_t n) {
    return {kelm_.data() + starts_[n - 1] - 1, relm_.data() + rstarts_[n - 1] - 1};
  }

  // A force-elongation element: curve distances 10, 20, 30 at forces 100, 200, 300 (10 F per
  // L), fairlead at the body origin, anchor as given.
  PositioningElement add_force_elongation(float ax, float ay, float az, float preten) {
    std::vector<int32_t> k(10, 0);
    k[0] = kForceElongation;
    k[3] = 3;
    k[4] = 1;
    k[5] = 2;
    std::vector<float> r(25, 0.0f);
    r[3] = preten;
    r[11] = ax, r[12] = ay, r[13] = az;
    const float curve[7] = {10, 20, 30, 0, 100, 200, 300};
    for (int i = 0; i < 7; ++i) r[15 + i] = curve[i];
    return add(k, r);
  }

  // Specified characteristics, one level at vertical distance 50: horizontal distances 100 to
  // 130 with top tensions 1000 to 1300 (10 F per L), angle `angle` at every point.
  PositioningElement add_specified(float ax, float ay, float az, float preten, float angle) {
    std::vector<int32_t> k(33, 0);
    k[0] = kSpecifiedCharacteristics;
    k[3] = 4;
    k[4] = 1;
    k[5] = 3;
    std::vector<float> r(40, 0.0f);
    r[3] = preten;
    r[11] = ax, r[12] = ay, r[13] = az;
    PositioningElement e = add(k, r);
    LineCharacteristicTable<float> t = e.table();
    for (int32_t i = 1; i <= 4; ++i) {
      t.horizontal()[i - 1] = 90.0f + 10.0f * i;
      t.at(LineTableBlock::kTopTension, i, 1) = 900.0f + 100.0f * i;
      t.at(LineTableBlock::kFairleadAngle, i, 1) = angle;
    }
    t.vertical()[0] = 50.0f;
    return e;
  }

  // A fender: distances 0, 1, 2 at forces 0, 50, 200 from real word 31.
  void add_fender() {
    std::vector<int32_t> k(10, 0);
    k[0] = kFender;
    k[3] = 3;
    k[4] = 1;
    std::vector<float> r(40, 0.0f);
    const float curve[6] = {0, 1, 2, 0, 50, 200};
    for (int i = 0; i < 6; ++i) r[30 + i] = curve[i];
    add(k, r);
  }

  // A catenary line of one segment from the fairlead at the body origin to an anchor 100 below
  // at horizontal distance x: length s, submerged weight 1 per length, nearly inextensible
  // (EA 1e9), resting on the sea floor; its table (npth points, TMAX 400, THMIN 0) and, when
  // kept, its profiles computed from the body position at the origin. Levels: nptv from
  // fairlead heights -10 to +10 about the present one.
  PositioningElement add_catenary(int32_t npth, int32_t nptv, float s, float x, bool profiles) {
    const int32_t nel = 20;
    std::vector<int32_t> k(36, 0);
    k[0] = kCatenaryLine;
    k[3] = npth;
    k[4] = nptv;
    k[5] = 3;
    k[8] = 1;
    k[9] = 1;
    k[13] = nel;
    k[17] = 1;  // profile start
    k[18] = nel;
    k[19] = profiles ? 1 : 0;
    const int32_t ab = npth * nptv;
    std::vector<float> r(4 * ab + npth + nptv + 9 + 20, 0.0f);
    r[11] = x;
    r[13] = -100.0f;
    if (nptv >= 2) {
      r[14 + npth] = -10.0f;
      r[15 + npth] = 10.0f;
    }
    PositioningElement e = add(k, r);
    CatenaryLineRecord<int32_t> line = e.line();
    line.max_tension() = 400.0f;
    line.min_horizontal_tension() = 0.0f;
    const float column[9] = {s, 0.0f, 0.1f, 1.0e9f / (3.1415927f * 0.01f / 4.0f), 1.0f, 1.0f,
                             1.0f, 1.0f, 0.0f};
    for (int32_t c = 1; c <= 9; ++c)
      line.segment_value(static_cast<LineSegmentColumn>(c), 1) = column[c - 1];
    if (profiles) {
      int32_t start = 0, st = 0;
      DEFAL1(block_.data(), kPositioningWorkArray, 4 * (nel + 1) * ab, 1, start, 1, st);
      ArraySlots<int32_t> slots(ipdms_);
      slots[kPositioningWorkArray] = start;
    }
    const CatenaryWork w = catenary_work_sizes(e.k, 0);
    std::vector<int32_t> iwork(w.ints + 10);
    std::vector<float> rwork(w.reals + npth + nptv + 10);
    int32_t st = 0;
    float* profile = profiles ? &rw(block_.data(), ArraySlots<int32_t>(ipdms_)[kPositioningWorkArray]) : nullptr;
    CONADM(1, e.k, e.r, profile, positions_.data(), rwork.data(), rwork.data() + nptv,
           constants_.data() + 1, constants_.data(), iwork.data(), rwork.data() + npth + nptv, 0,
           6, 1, lpu(), st);
    EXPECT_EQ(st, 0);
    return e;
  }

  std::string print() {
    fio::flush_all();
    return read_file(dir_ / "print.lis");
  }
  std::string terminal() { return rt_->captured(); }

  ScopedRuntime rt_;
  TempDir dir_;
  WorkspaceBlock block_{kWords};
  std::vector<int32_t> ikey_, ikbdy_, kelm_, starts_, rstarts_;
  std::vector<float> relm_, constants_;
  std::vector<float> positions_ = std::vector<float>(6, 0.0f);
  int32_t ipdms_[200] = {};
};

}  // namespace vork::testing
