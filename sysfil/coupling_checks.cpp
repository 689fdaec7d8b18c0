// The coupling system after reading: every coupling end named by a body identifier or a
// coupling-point name becomes a body number (and a point number), each body learns the couplings
// attached to it, the multiple wires meet at their branch points, a wind turbine finds the
// moment coupling that carries its rotor, and a fixed-elongation coupling that ends at a
// tensioner gets the combined characteristic. The first inconsistency ends the check.
//
// Reads and writes the coupling records (array 53) and values (array 54, double precision), the
// coupling points (arrays 157, 158), the body key and status records (arrays 20, 21), the body
// locations (array 22), the branch points (array 71) and the turbines' integer blocks (array
// 166). Names are found through the namespaces' indexes, so the check costs one look-up per end.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/packing.h"
#include "core/trace.h"
#include "frame/coupling_kinds.h"
#include "frame/coupling_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/post_read_checks.h"
#include "sysfil/reader_support.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kCouplingNames = 10;    // coupling identifiers, 8 characters
constexpr int32_t kPointNames = 20;       // coupling-point identifiers, 32 characters
constexpr int32_t kPointUseNames = 21;    // point names given at coupling ends and guides
constexpr int32_t kReferencedNames = 24;  // the turbines' moment-coupling names
constexpr int32_t kIdColumns = 8;
constexpr int32_t kPointColumns = 32;

// The guides of a simple wire are two values each from kWireGuidePairs: the name index on entry,
// then the point. A lift line's HLA connection flags are the simple wire's words.
static_assert(kLiftEnd1Hla == kWireEnd1Hla && kLiftEnd2Hla == kWireEnd2Hla);
constexpr double kHoleRadius = 1e-8;  // [L]: a guide with a larger radius has a hole
constexpr double kAxisTolerance = 1e-8;

struct Branch {
  std::string name;
  std::vector<int32_t> wires;
};

// Both ends of a coupling as the check resolves them.
struct Ends {
  int32_t body[2] = {0, 0};   // 0: not connected
  int32_t point[2] = {0, 0};  // 0: a body end
};

struct CouplingCheck {
  CheckedSystem s;
  int32_t lpu;
  int32_t& status;

  KeyData<int32_t> key = s.key();
  int32_t nbody = key.bodies();
  int32_t ncpl = key[kNcpl];
  int32_t npoint = key[kCouplingPointCount];
  int32_t* kcpl = s.ints(kKcpl);
  double* rcpl = s.doubles(kRcpl);
  int64_t nrcpl = s.elements(kRcpl);
  int32_t* points = s.ints(kCouplingPointArray);
  float* point_reals = s.reals(kCouplingPointReals);
  int64_t npoint_reals = s.elements(kCouplingPointReals);
  std::vector<Branch> branches{};
  std::unordered_map<std::string, int32_t> branch_index{};
  // The turbines whose moment coupling is coupling c, as (c, body) pairs in coupling order.
  std::vector<std::pair<int32_t, int32_t>> turbine_couplings{};
  // The bodies with a turbine, in body order: found in one pass, as each look costs a cache
  // miss in a body record.
  std::vector<int32_t> turbine_bodies{};

  std::string coupling_name(int32_t c) const {
    int32_t st = 0;
    return ns_text(kCouplingNames, c, kIdColumns, st);
  }
  std::string body_name(int32_t ib) const {
    int32_t st = 0;
    return ns_text(kBodyNamespace, ib, kIdColumns, st);
  }
  std::string point_name(int32_t p) const {
    int32_t st = 0;
    return ns_text(kPointNames, p, kPointColumns, st);
  }
  CouplingRecord<int32_t> record(int32_t c) const { return CouplingRecord<int32_t>(kcpl, c); }
  CouplingPointRecord<int32_t> point(int32_t p) const {
    return CouplingPointRecord<int32_t>(points, p);
  }
  // Value v (from 1) of coupling c, or nullptr past the array.
  double* value(int32_t c, int64_t v) const {
    const int64_t at = int64_t{record(c)[kCouplingDataStart]} + v - 1;
    return at >= 1 && at <= nrcpl ? rcpl + (at - 1) : nullptr;
  }
  // Real word w (from 1) of point p's data, or nullptr past the array.
  float* point_real(int32_t p, int64_t w) const {
    const int64_t at = int64_t{point(p)[kPointDataStart]} + w - 1;
    return at >= 1 && at <= npoint_reals ? point_reals + (at - 1) : nullptr;
  }

  bool fail(int32_t label) const {
    status = -1;
    TRACE_ERROR_RETURN("CHCKCP", label, lpu, status);
    return false;
  }
  // An error message: each line after one empty line.
  bool error(std::initializer_list<std::string_view> lines, int32_t label) const {
    for (std::string_view l : lines) blank_then(lpu, l);
    return fail(label);
  }

  // ---- Ends ------------------------------------------------------------------------------

  // The body of an end given by its identifier (record words 7-8 or 11-12).
  bool body_end(int32_t c, CouplingWord name_word, int32_t& ib) const {
    const CouplingRecord<int32_t> r = record(c);
    std::string name(kIdColumns, ' ');
    UNPACK_TEXT_WORDS(FStr(name), r.at(name_word), kIdColumns / kCharsPerWord);
    ib = find_body(FCStr(name), nbody);
    if (ib != 0) return true;
    return error({"*** ERROR, Nonexisting body <" + name + ">",
                  "defined in coupling <" + coupling_name(c) + ">"},
                 100);
  }
  // The point of an end given by name (minus its index in namespace 21 in ICPNT1 or ICPNT2).
  bool point_end(int32_t c, int32_t icpnt, int32_t& p) const {
    int32_t st = 0;
    const std::string name = ns_text(kPointUseNames, -icpnt, kPointColumns, st);
    if (st != 0) return fail(110);
    p = NS_FIND_ID(FCStr(name), kPointNames);
    if (p >= 1 && p <= npoint) return true;
    return error({"*** ERROR, Illegal coupling point <" + name + ">",
                  "defined in coupling <" + coupling_name(c) + ">"},
                 120);
  }
  // Resolves end e (0 or 1): a point end, a body end or, where `optional`, an end given as
  // not connected.
  bool resolve_end(int32_t c, int32_t e, bool optional, Ends& ends) const {
    const CouplingRecord<int32_t> r = record(c);
    const int32_t icpnt = r[e == 0 ? kCouplingPoint1 : kCouplingPoint2];
    if (icpnt != 0) {
      int32_t p = 0;
      if (!point_end(c, icpnt, p)) return false;
      ends.point[e] = p;
      ends.body[e] = point(p)[kPointBody];
      return true;
    }
    if (optional && r[e == 0 ? kCouplingEnd1State : kCouplingEnd2State] == 0) return true;
    return body_end(c, e == 0 ? kCouplingBody1 : kCouplingBody2, ends.body[e]);
  }
  // Both ends given as bodies of one identifier.
  bool same_body(int32_t c, const Ends& ends, bool upper) const {
    if (ends.point[0] != 0 || ends.point[1] != 0 || ends.body[0] == 0 ||
        ends.body[0] != ends.body[1])
      return false;
    const std::string body = body_name(ends.body[0]), cpl = coupling_name(c);
    if (upper) {
      error({"*** ERROR, BODY IDENTIFIER <" + body + "> IS USED FOR BOTH BODIES",
             "IN COUPLING <" + cpl + ">"},
            200);
    } else {
      blank_then(lpu, "*** ERROR, Body identifier <" + body + "> is used for both bodies");
      fio::write_record(lpu, "     in coupling <" + cpl + ">");
      fail(200);
    }
    return true;
  }
  bool tensioners_at_both(int32_t c, const Ends& ends) const {
    int32_t n = 0;
    for (int32_t p : ends.point)
      if (p != 0 && point(p)[kPointTensioner] == 1) ++n;
    if (n < 2) return false;
    error({"*** ERROR, Coupling <" + coupling_name(c) + "> has TENSIONER in both ends"}, 210);
    return true;
  }

  // Body ib's list of attached couplings gets c; false when the list is full.
  bool attach_body(int32_t c, int32_t ib) const {
    BodyKeyRecord<int32_t> b = s.body(ib);
    const int32_t room = key[kMaxcpl] + key[kMaxjnt];
    if (b[kAttachedCouplings] >= room) {
      return error({"*** ERROR, Body <" + body_name(ib) +
                        "> has more coupling ends than its"
                        " list of couplings holds",
                    "(coupling <" + coupling_name(c) + ">)"},
                   300);
    }
    ++b[kAttachedCouplings];
    b.word(key.coupling_base() + b[kAttachedCouplings]) = c;
    s.status(ib)[kCouplingEndStatus] = 1;
    return true;
  }
  // Attaches the connected ends and stores the bodies in words 15 and 16 (`first`: from end 1
  // on; a multiple wire has only its end 2).
  bool attach(int32_t c, const Ends& ends, bool point_end_numbers, int32_t first = 0) const {
    const CouplingRecord<int32_t> r = record(c);
    for (int32_t e = first; e < 2; ++e) {
      const int32_t p = ends.point[e];
      if (p != 0) {
        r[e == 0 ? kCouplingPoint1 : kCouplingPoint2] = p;
        point(p)[kPointCoupling] = c;
        if (point_end_numbers) point(p)[kPointCouplingEnd] = e + 1;
      }
      if (ends.body[e] != 0 && !attach_body(c, ends.body[e])) return false;
      r[e == 0 ? kCouplingEnd1Body : kCouplingEnd2Body] = ends.body[e];
    }
    return true;
  }
  // Clears the identifiers of the ends, words 7 to 14 (a multiple wire keeps its branch point's
  // identifier and words 9-10).
  void clear_names(int32_t c, bool multiple_wire) const {
    int32_t* w = record(c).data();
    std::fill(w + (multiple_wire ? 10 : 6), w + 14, 0);
  }

  // ---- The couplings by kind -------------------------------------------------------------

  // Fixed elongation, docking cone, external coupling function, simple wire and lift line: ends
  // at bodies or points. `tensioners`: two ends at tensioners are refused.
  bool line_coupling(int32_t c, bool optional, bool tensioners, bool end_numbers) const {
    Ends ends;
    if (!resolve_end(c, 0, optional, ends) || !resolve_end(c, 1, optional, ends)) return false;
    if (same_body(c, ends, false)) return false;
    if (tensioners && tensioners_at_both(c, ends)) return false;
    return attach(c, ends, end_numbers);
  }
  // Fender, bumper, ratchet and moment coupling: both ends bodies.
  bool body_coupling(int32_t c, Ends& ends) const {
    if (!body_end(c, kCouplingBody1, ends.body[0]) || !body_end(c, kCouplingBody2, ends.body[1]))
      return false;
    return !same_body(c, ends, true);
  }

  bool guides(int32_t c) const {
    const CouplingRecord<int32_t> r = record(c);
    int32_t holes = 0;
    for (int32_t i = 0; i < r[kWireGuides]; ++i) {
      double* v = value(c, kWireGuidePairs + 2 * int64_t{i});
      if (v == nullptr) break;
      int32_t st = 0;
      const std::string name =
          ns_text(kPointUseNames, static_cast<int32_t>(std::trunc(*v)), kPointColumns, st);
      if (st != 0) return fail(400);
      const int32_t p = NS_FIND_ID(FCStr(name), kPointNames);
      if (p < 1 || p > npoint)
        return error({"*** ERROR, Guide point <" + name + "> is NOT DEFINED"}, 410);
      if (point(p)[kPointType] != kGuidePoint) {
        blank_then(lpu, "*** ERROR, Guide point <" + name + ">");
        fio::write_record(lpu, "      must be type GUIDE");
        return fail(420);
      }
      *v = p;
      const float* radius = point_real(p, kGuideRadius);
      if (radius != nullptr && *radius > kHoleRadius) ++holes;
    }
    r[kWireGuidesWithHole] = holes;
    return true;
  }

  // A multiple wire: its branch point (from words 7-8) and its end 2.
  bool multiple_wire(int32_t c) {
    const CouplingRecord<int32_t> r = record(c);
    std::string name(kIdColumns, ' ');
    UNPACK_TEXT_WORDS(FStr(name), r.at(kCouplingBody1), kIdColumns / kCharsPerWord);
    const auto [it, added] =
        branch_index.try_emplace(name, static_cast<int32_t>(branches.size()) + 1);
    if (added) branches.push_back(Branch{name, {}});
    branches[it->second - 1].wires.push_back(c);
    r[kCouplingEnd1Body] = it->second;
    Ends ends;
    if (!resolve_end(c, 1, false, ends)) return false;
    if (ends.point[1] != 0) {
      const float* at = point_real(ends.point[1], kPointPosition);
      double* v = value(c, 3);
      if (at != nullptr && v != nullptr && value(c, 5) != nullptr)
        for (int i = 0; i < 3; ++i) v[i] = at[i];
    }
    return attach(c, ends, false, 1);
  }

  // A fender takes the six location values of each end body (values 3N + 32 .. 3N + 43).
  void fender_locations(int32_t c, const Ends& ends) const {
    const int64_t n = record(c)[kCouplingPoints];
    const float* posini = s.reals(kPosini);
    for (int32_t e = 0; e < 2; ++e) {
      double* v = value(c, 3 * n + 32 + kBodyLocationWords * e);
      if (v == nullptr || value(c, 3 * n + 37 + kBodyLocationWords * e) == nullptr) continue;
      const float* loc = posini + int64_t{kBodyLocationWords} * (ends.body[e] - 1);
      for (int i = 0; i < kBodyLocationWords; ++i) v[i] = loc[i];
    }
  }

  // The turbines whose coupling name is coupling c's identifier.
  void claim_turbines(int32_t c) const {
    const auto first =
        std::lower_bound(turbine_couplings.begin(), turbine_couplings.end(), std::make_pair(c, 0));
    for (auto it = first; it != turbine_couplings.end() && it->first == c; ++it)
      turbine(it->second)[kTurbineCoupling] = c;
  }
  WordRecord<int32_t, TurbineIntWord> turbine(int32_t ib) const {
    return WordRecord<int32_t, TurbineIntWord>(s.ints(kTurbineInts) +
                                               (s.body(ib)[kTurbineStart] - 1));
  }
  bool has_turbine(int32_t ib) const {
    const int64_t t = s.body(ib)[kTurbineStart];
    return t > 0 && t + kTurbineFixedInts - 1 <= s.elements(kTurbineInts);
  }
  std::string turbine_coupling_name(int32_t ib) const {
    int32_t st = 0;
    return ns_text(kReferencedNames, turbine(ib)[kTurbineCouplingName], kIdColumns, st);
  }
  void index_turbines() {
    // No body has a turbine when the array cannot hold one turbine's block.
    if (s.elements(kTurbineInts) < kTurbineFixedInts) return;
    for (int32_t ib = 1; ib <= nbody; ++ib)
      if (has_turbine(ib)) turbine_bodies.push_back(ib);
    for (const int32_t ib : turbine_bodies) {
      const int32_t c = NS_FIND_ID(FCStr(turbine_coupling_name(ib)), kCouplingNames);
      if (c >= 1 && c <= ncpl) turbine_couplings.emplace_back(c, ib);
    }
    std::sort(turbine_couplings.begin(), turbine_couplings.end());
  }

  bool coupling(int32_t c) {
    int32_t st = 0;
    ns_text(kCouplingNames, c, kIdColumns, st);
    if (st != 0) return fail(10);
    const CouplingKindRow* kind = coupling_kind_row(record(c)[kCouplingType]);
    Ends ends;
    if (kind) {
      switch (kind->ends) {
        case CouplingEnds::kBodiesOrPoints:
          if (!line_coupling(c, kind->optional_ends, kind->one_tensioner, kind->numbered_ends) ||
              (kind->guides && !guides(c)))
            return false;
          break;
        case CouplingEnds::kBranchPoint:
          if (!multiple_wire(c)) return false;
          break;
        case CouplingEnds::kBodies:
          if (!body_coupling(c, ends)) return false;
          if (kind->end_locations) fender_locations(c, ends);
          if (kind->moment) claim_turbines(c);
          if (!attach(c, ends, false)) return false;
          break;
      }
    }
    clear_names(c, kind && kind->ends == CouplingEnds::kBranchPoint);
    return true;
  }

  // ---- After the couplings ---------------------------------------------------------------

  bool turbines() const {
    for (const int32_t ib : turbine_bodies) {
      const std::string name = turbine_coupling_name(ib);
      const int32_t c = turbine(ib)[kTurbineCoupling];
      if (c <= 0 || c > ncpl) {
        blank_then(lpu, "*** ERROR, Coupling:     " + name);
        fio::Rec r;
        r.A(" specified in WIND TURBINE ( body")
            .I(ib, 3)
            .A(" ")
            .A(body_name(ib).substr(0, 6))
            .A(") not found");
        fio::write_record(lpu, r.str());
        return fail(500);
      }
      if (record(c)[kCouplingType] != kMomentCoupling) {
        blank_then(lpu, "*** ERROR, Coupling:     " + name);
        fio::write_record(lpu, " has to be MOMENT COUPLING");
        return fail(510);
      }
      if (record(c)[kCouplingEnd1Body] != ib) {
        blank_then(lpu, "*** ERROR, Body ( " + body_name(ib) + " )");
        fio::write_record(lpu, " has to be body 1 in coupling: " + name);
        return fail(520);
      }
      const double* axis = value(c, 1);
      if (axis == nullptr || std::fabs(*axis - 1.0) > kAxisTolerance) {
        blank_then(lpu, "*** ERROR, Axis in coupling: " + name);
        fio::write_record(lpu, " has to be (1. , 0., 0. )");
        return fail(530);
      }
    }
    return true;
  }

  bool branch_points() const {
    const int32_t words = branch_point_record_words(ncpl);
    int32_t* table = s.ints(kBranchPointArray);
    const int64_t room = s.elements(kBranchPointArray);
    int32_t n = 0;
    for (const Branch& b : branches) {
      ++n;
      if (b.wires.size() < 2)
        return error({"*** ERROR, BRANCH <" + b.name + ">", "MUST BE CONN. TO AT LEAST TWO WIRES"},
                     600);
      // Fewer than two wires somewhere before the table is full: see the capacity of NCPL / 2.
      if (int64_t{n} * words > room) return fail(610);
      int32_t* rec = table + int64_t{n - 1} * words;
      PACK_TEXT_WORDS(FCStr(b.name), rec + (kBranchPointName - 1), kIdColumns);
      rec[kBranchPointWires - 1] = static_cast<int32_t>(b.wires.size());
      rec[kBranchPointChecked - 1] = 0;
      int32_t master = b.wires.front();
      bool two_bodies = false;
      for (std::size_t k = 0; k < b.wires.size(); ++k) {
        const int32_t c = b.wires[k];
        rec[kBranchPointCouplings - 1 + static_cast<int64_t>(k)] = c;
        const int32_t body = record(c)[kCouplingEnd2Body];
        if (body != record(b.wires.front())[kCouplingEnd2Body]) two_bodies = true;
        if (body < record(master)[kCouplingEnd2Body]) master = c;
      }
      record(master)[kBranchMaster] = 1;
      if (!two_bodies)
        return error({"*** ERROR, Branch <" + b.name + ">", "must be conn. to at least two bodies"},
                     620);
      rec[kBranchPointChecked - 1] = 1;
    }
    key[kBranchPointCount] = n;
    return true;
  }

  bool hla_points() const {
    for (int32_t p = 1; p <= npoint; ++p) {
      const CouplingPointRecord<int32_t> pt = point(p);
      if (pt[kPointConnectable] != 1) continue;
      const int32_t c = pt[kPointCoupling];
      if (c < 1 || c > ncpl) continue;
      const int32_t type = record(c)[kCouplingType];
      if (type != kSimpleWireCoupling && type != kLiftLineCoupling) continue;
      const int32_t end = pt[kPointCouplingEnd];
      if (record(c)[end == 2 ? kWireEnd2Hla : kWireEnd1Hla] == 1) continue;
      return error({"*** ERROR, Line <" + coupling_name(c) + "> <" +
                    (end == 2 ? "end 2" : "end 1") + "> is NOT HLA connectable"},
                   700);
    }
    return true;
  }

  // The characteristic of a fixed-elongation coupling in series with the tensioner at one end.
  bool tensioner(int32_t c, int32_t p) const {
    const CouplingRecord<int32_t> r = record(c);
    const int32_t n = r[kCouplingPoints];
    const int32_t nrun = point(p)[kPointRunIntervals];
    const int64_t block = kRunIntervals + 3 * int64_t{nrun};
    float* f0 = point_real(p, block + kTensionerPretension);
    float* k0 = point_real(p, block + kTensionerStiffness);
    const float* stroke = point_real(p, block + kTensionerStroke);
    double* table = value(c, kFixedCharacteristic);
    if (n < 1 || f0 == nullptr || k0 == nullptr || stroke == nullptr || table == nullptr ||
        value(c, fixed_elongation_words(n)) == nullptr)
      return fail(800);
    int32_t st = 0;
    PTCHA1(n, table, table + n, table + 2 * n, *f0, *k0, *stroke, n + 3,
           value(c, fixed_working_column(n, kColumnDistance)),
           value(c, fixed_working_column(n, kColumnForce)),
           value(c, fixed_working_column(n, kColumnDamping)),
           value(c, fixed_working_column(n, kColumnStroke)), 0, lpu, st);
    if (st != 0) return fail(810);
    r[kFixedCharacteristicSet] = 1;
    return true;
  }

  bool tensioners_and_lift_lines() const {
    for (int32_t c = 1; c <= ncpl; ++c) {
      const CouplingRecord<int32_t> r = record(c);
      const int32_t p1 = r[kCouplingPoint1], p2 = r[kCouplingPoint2];
      if (r[kCouplingType] == kFixedElongationCoupling) {
        const bool t1 = p1 > 0 && point(p1)[kPointTensioner] == 1;
        const bool t2 = p2 > 0 && point(p2)[kPointTensioner] == 1;
        // The combined characteristic holds one tensioner at a coupling that ends at a body.
        if (p1 > 0 && p2 > 0 && (t1 || t2)) {
          return error(
              {"*** ERROR, Both ends of coupling line " + coupling_name(c) + " has TENSIONER"},
              820);
        }
        if ((t1 || t2) && !tensioner(c, t1 ? p1 : p2)) return false;
      } else if (r[kCouplingType] == kLiftLineCoupling) {
        const CouplingWord hla[2] = {kLiftEnd1Hla, kLiftEnd2Hla};
        const CouplingWord state[2] = {kCouplingEnd1State, kCouplingEnd2State};
        const int32_t pts[2] = {p1, p2};
        for (int e = 0; e < 2; ++e) {
          if (r[hla[e]] != 1 || r[state[e]] <= 0) continue;
          if (pts[e] > 0 && point(pts[e])[kPointConnectable] == 1) continue;
          const std::string name =
              pts[e] > 0 ? point_name(pts[e]) : std::string(kPointColumns, ' ');
          return error({"*** ERROR, Coupl. point <" + name + "> is NOT HLA connectable"}, 830);
        }
      }
    }
    return true;
  }

  void run() {
    status = 0;
    index_turbines();
    for (int32_t c = 1; c <= ncpl; ++c)
      if (!coupling(c)) return;
    if (!turbines()) return;
    int32_t st = 0;
    if (ncpl > 0) NS_FREE(kPointUseNames, st);
    if (!branches.empty() && !branch_points()) return;
    if (!hla_points()) return;
    tensioners_and_lift_lines();
  }
};

}  // namespace

void CHCKCP(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  CouplingCheck check{CheckedSystem{iwa, ipdms}, lpu, status};
  check.run();
}

}  // namespace vork
