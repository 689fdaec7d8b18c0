/*
 * Collects the system held in the work-space arrays into one VisualisationModel for the
 * visualisation federate. Builder reads the records through the key record and appends bodies,
 * forces, slender objects and waves to the model. The bodies come first, because points given in
 * body axes are turned to global ones with the states and rotations stored in the model, and
 * object names use the body identifiers. The slender builders reduce their elements to pieces with
 * nodes, a force, a diameter and a stiffness or capacity, which build_slender joins into one
 * object; general lines are filled from the solver's solution instead. A separate entry calls the
 * user library of one external force.
 */
#include "cosim/visualisation_model.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cosim/general_line_export.h"
#include "cosim/visualisation_shapes.h"
#include "dynamics/mass_model.h"
#include "forces/external_forces.h"
#include "forces/module/force_module.h"
#include "forces/positioning_force.h"
#include "forces/specified_forces.h"
#include "forces/thrusters.h"
#include "forces/user_libraries.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "frame/coupling_kinds.h"
#include "frame/coupling_records.h"
#include "frame/namespaces.h"
#include "frame/positioning_element_ends.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "lines/general_line_model.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

// Identifier tables as NS_GET_ID numbers them; trimmed_id passes these on.
constexpr int32_t kBodyIdentifiers = 1;
constexpr int32_t kCouplingIdentifiers = 10;
// Words of a body's group entry in array 99 (element count, export flag); the slender-element
// forces read the same table.
constexpr int32_t kDistGroupWords = 2;
// Word 6 of a force-elongation element's record: 4 for a docking cone.
constexpr int32_t kDockingVariantWord = 6;
constexpr int32_t kDockingVariant = 4;
// The value of VisualisationModel::module for which waves() has work to do.
constexpr int32_t kTimeDomainModule = 3;
// The wave method of the time domain whose sea is a grid of components on two patches.
constexpr int32_t kVisualisationWaveMethod = 4;

using Point = std::array<double, 3>;

// Asks for the 8-character identifier and strips the blanks at both ends, keeping inner ones: "
// TUG 1 " has its first character at 2 and its last at 6, so 5 characters remain, "TUG 1". When
// the lookup fails the number itself stands in, so that object names built from it still differ.
// An all-blank identifier gives an empty string.
std::string trimmed_id(int32_t index, int32_t ns) {
  char id[8];
  int32_t st = 0;
  NS_GET_ID(index, FStr(id, 8), ns, st);
  if (st != 0) return std::to_string(index);
  std::string s(id, 8);
  const size_t f = s.find_first_not_of(' ');
  if (f == std::string::npos) return {};
  return s.substr(f, s.find_last_not_of(' ') - f + 1);
}

// The walk over the work space. The first four members are set by position when the object is
// made, and `a` and `key` are initialised from them in turn, so the declaration order has to stay.
// The model is held by reference and must outlive the builder.
struct Builder {
  int32_t* ws;
  const int32_t* ipdms;
  int32_t module;
  VisualisationModel& m;
  WorkspaceArrays a{ws, ipdms};
  KeyData<const int32_t> key{a.ints(kKeyArray)};
  float factor = 1.0f, e_ref = 7.0e10f;

  // The key record of body ib, counted from 1. Its words hold counts and one-based starts into the
  // data arrays, which is why the readers below subtract 1.
  BodyKeyRecord<const int32_t> body(int32_t ib) const {
    return BodyKeyRecord<const int32_t>(a.ints(kIkbdy), key[kNikbdy], ib);
  }
  // A point p of body ib (body axes) in global axes; body 0 is the earth.
  Point on_body(int32_t ib, const double* p) const {
    // A number outside the bodies collected so far counts as the earth and leaves the point as it
    // is. Before bodies() has run that holds for every number, so nothing that draws on a body may
    // come earlier.
    if (ib < 1 || ib > static_cast<int32_t>(m.bodies.size())) return {p[0], p[1], p[2]};
    const VisBody& b = m.bodies[ib - 1];
    Point g{};
    // Position plus rotation times p, the matrix lying by columns: row i is rot[i], rot[3 + i],
    // rot[6 + i]. With the body at (10, 5, 0), yawed 90 degrees, the first column is (0, 1, 0) and
    // p = (2, 0, 0) lands at (10, 7, 0). The matrix terms are rounded to single precision first,
    // the position is not.
    for (int32_t i = 0; i < 3; ++i)
      g[i] = b.state[i] + static_cast<float>(b.rot[i]) * p[0] +
             static_cast<float>(b.rot[3 + i]) * p[1] + static_cast<float>(b.rot[6 + i]) * p[2];
    return g;
  }
  // For the force records kept in single precision; widens the point and uses the version above.
  Point on_body(int32_t ib, const float* p) const {
    const double d[3] = {p[0], p[1], p[2]};
    return on_body(ib, d);
  }
  // A body-axis direction of body ib in global axes.
  Point turned(int32_t ib, const double* u) const {
    // Mapping the origin as well and subtracting it takes the body's position out, which leaves
    // the rotation alone. For the earth the direction comes back unchanged.
    const Point o = on_body(ib, std::array<double, 3>{0, 0, 0}.data());
    const Point q = on_body(ib, u);
    return {q[0] - o[0], q[1] - o[1], q[2] - o[2]};
  }
  // Lays the points end to end as x, y, z triples, the node layout of VisSlender.
  static std::vector<double> nodes(std::initializer_list<Point> ps) {
    std::vector<double> v;
    for (const Point& p : ps) v.insert(v.end(), p.begin(), p.end());
    return v;
  }

  // Appends the bodies in number order, so that body ib sits at index ib - 1, which on_body and
  // the naming rely on.
  void bodies() {
    const int32_t nb = key[kNbdy];
    const double* state = a.doubles_or_null(kStateArray);
    const double* gamma = a.doubles_or_null(kGammaArray);
    for (int32_t ib = 1; ib <= nb; ++ib) {
      VisBody b;
      b.id = trimmed_id(ib, kBodyIdentifiers);
      // Twelve words per body: position and angles, then their rates. Without the state or
      // rotation array the defaults stay: a body at the origin with the identity rotation.
      if (state) std::copy_n(state + 12 * static_cast<int64_t>(ib - 1), 12, b.state);
      if (gamma) std::copy_n(gamma + 9 * static_cast<int64_t>(ib - 1), 9, b.rot);
      m.bodies.push_back(b);
    }
  }

  // Copies the specified forces, thrusters and external forces in (body, j) order, the order the
  // model promises for its lists.
  void forces() {
    const int32_t nb = key[kNbdy];
    // The row widths of the object tables come from the key record, not from the number of forces
    // found below, so bodies with fewer forces still get a full row.
    m.max_specified = key[kMaxspf];
    m.max_thrusters = key[kMaxthr];
    m.max_external = key[kMaxxfo];
    UserLibraryTable& t = user_library_table();
    for (int32_t ib = 1; ib <= nb; ++ib) {
      const auto bd = body(ib);
      for (int32_t j = 1; j <= bd[kSpecForceCount]; ++j) {
        int32_t* ki = nullptr;
        float* kr = nullptr;
        // Points ki and kr at the integer and real record of force j; the flag is false for a
        // specified force and true for an external one. The record offsets count from 1.
        side_force_records(ws, ipdms, ib, j, false, ki, kr);
        VisSpecifiedForce f;
        f.body = ib, f.j = j;
        const int32_t n = ki[kSpfComponents - 1];
        f.coord_kind = ki[kSpfMethod - 1];
        f.dof = ki[kSpfDof - 1];
        std::copy_n(kr + kSpfPoint - 1, 3, f.point);
        std::copy_n(kr + kSpfDirection - 1, 3, f.direction);
        f.kinds.assign(ki + kSpfTypes - 1, ki + kSpfTypes - 1 + n);
        const float* c = kr + kSpfTimes - 1;
        // The reals hold five blocks of n values one after the other, in the order of this list.
        // With n = 2 the starts are c[0..1], the ends c[2..3], the amplitudes c[4..5], the periods
        // c[6..7] and the phases c[8..9]. Reordering the list would mix up the blocks.
        for (auto* list : {&f.start, &f.end, &f.amplitude, &f.period, &f.phase}) {
          list->assign(c, c + n);
          c += n;
        }
        m.specified.push_back(std::move(f));
      }
      const int32_t* kthr = a.ints_or_null(kKthr);
      const float* rthr = a.reals_or_null(kRthr);
      // The array test stands in the loop condition, so a run without thruster arrays gives no
      // thrusters even if the body's count is positive.
      for (int32_t j = 1; j <= bd[kThrusterCount] && kthr && rthr; ++j) {
        // Sections C and D of the body's key record hold, per thruster, the one-based start of its
        // integers and of its reals.
        const int32_t* ki = kthr + (bd.word(key.section_c_start() + j - 1) - 1);
        const float* kr = rthr + (bd.word(key.section_d_start() + j - 1) - 1);
        VisThruster f;
        f.body = ib, f.j = j;
        f.type = ki[kThrType - 1];
        std::copy_n(kr + kThrPosition - 1, 3, f.position);
        f.angle = kr[kThrDirection - 1];
        f.initial = kr[kThrThrust - 1];
        // A thruster without failure mode 1 gets a time near the largest float, which no run
        // reaches, so a plain comparison with the current time treats it as working.
        f.failure = ki[kThrFailureMode - 1] == 1 ? kr[kThrFailureTime - 1] : 3.0e38f;
        f.c = thruster_capacity(kr);
        m.thrusters.push_back(f);
      }
      for (int32_t j = 1; j <= bd[kExtForceCount]; ++j) {
        int32_t* ki = nullptr;
        float* kr = nullptr;
        side_force_records(ws, ipdms, ib, j, true, ki, kr);
        VisExternalForce f;
        f.body = ib, f.j = j;
        f.kind = ki[kXfoKind - 1];
        f.axes = ki[kXfoFrame - 1];
        std::copy_n(kr + kXfoPoint - 1, 3, f.point);
        std::copy_n(kr + kXfoForce - 1, 6, f.force);
        if (f.kind == kUserLibraryForce) {
          // The slot may be missing, in which case the force is kept but hlainit stays false.
          // Forces of the other kinds leave the flag at its default.
          const UserLibrarySlot* s = t.slot(t.slot_of(kExternalForceSlots, ib, j));
          f.hlainit = s && s->info_word(kSlotMarker) == 1;
        }
        m.external.push_back(f);
      }
    }
  }

  // The current force of positioning element m (from 1) of body ib, from the element force
  // records of the last force calculation.
  double element_force(int32_t ib, int32_t k) const {
    // Before a force calculation has filled the records the force reads as zero, and so does an
    // element beyond the count the records were made for.
    if (!a.present(kElementForceIndexArray) || !a.present(kElementForceArray)) return 0.0;
    const ElementForceIndex<const int32_t> e(a.ints(kElementForceIndexArray), ib);
    if (k > e[kPositioningElementsOfBody]) return 0.0;
    // A body's records hold its coupling elements first and the positioning elements after them.
    // With 2 coupling elements, k = 1 is the third record, 2 * kElementForceReals reals past the
    // start. The first real of the record is the force.
    return a.reals(kElementForceArray)[(e[kForceRecordStart] - 1) +
                                       kElementForceReals * int64_t{e[kCouplingElements] + k - 1}];
  }

  // Turns the positioning elements into slender objects. Elements k and items are counted
  // separately, because a run of catenary lines takes one item: with the types wire, catenary,
  // catenary, fender, the items are 1, 2 and 3 while k goes 1, 2, 4. The item number is the second
  // index of the object table.
  void positioning() {
    const int32_t nb = key[kNbdy];
    const int32_t* kelm = a.ints_or_null(kKelm);
    const float* relm = a.reals_or_null(kRelm);
    if (!kelm || !relm) return;
    for (int32_t ib = 1; ib <= nb; ++ib) {
      const auto bd = body(ib);
      const int32_t n = bd[kPositioningElements];
      int32_t item = 0;
      for (int32_t k = 1; k <= n;) {
        const int32_t* ki = kelm + (bd.word(key.section_a_start() + k - 1) - 1);
        const float* kr = relm + (bd.word(key.section_b_start() + k - 1) - 1);
        const int32_t type = ki[0];
        ++item;
        const std::string name =
            "Positioning_" + std::to_string(item) + "_" + m.bodies[ib - 1].id + "_";
        if (type >= kFirstCatenaryType && type <= kLastCatenaryType) {
          // All lines of the body's catenary system form one item.
          std::vector<SlenderPiece> lines;
          // Starts at k itself, whose type has just been checked, so at least one line is gathered
          // and k moves on. The run ends at the first element of another type or after element n,
          // and `last` is then one past it.
          int32_t last = k;
          while (last <= n) {
            const int32_t* li = kelm + (bd.word(key.section_a_start() + last - 1) - 1);
            if (li[0] < kFirstCatenaryType || li[0] > kLastCatenaryType) break;
            const float* lr = relm + (bd.word(key.section_b_start() + last - 1) - 1);
            lines.push_back(catenary_line(ib, li, lr, element_force(ib, last)));
            ++last;
          }
          m.slender.push_back(build_slender(kVisPositioning, ib, item, name + "CatenarySystem",
                                            lines, factor));
          // Continues with the first element after the run; the increment at the end of the loop
          // body is skipped.
          k = last;
          continue;
        }
        // Where the two end points stand in the real record depends on the type. The body end is
        // in body axes and is turned to global; the earth end is taken as global already.
        const Point body_end = on_body(ib, kr + element_body_end(type) - 1);
        const float* e = kr + element_earth_end(type) - 1;
        const Point earth_end{e[0], e[1], e[2]};
        const double force = element_force(ib, k);
        // No stiffness of the element goes into this look: the elements drawn below share one
        // diameter and one stiffness, which depend on the reference modulus alone.
        const SegmentLook look = bar_rule(0.0f, e_ref);
        std::vector<SlenderPiece> pieces;
        const char* word = "FixedForceElong";
        if (type == kBumper) {
          // Its two points on the body and its two fixed points.
          word = "Bumper";
          // The second fixed point follows the first, three reals on, just as the second body
          // point follows the first body point. Both pieces carry the element's full force.
          const float* f2 = e + 3;
          pieces = {single_segment(nodes({body_end, on_body(ib, kr + element_body_end(type) + 2)}),
                                   force, look.diameter, look.ea),
                    single_segment(nodes({earth_end, {f2[0], f2[1], f2[2]}}), force,
                                   look.diameter, look.ea)};
        } else if (type == kFender || ki[kDockingVariantWord - 1] == kDockingVariant) {
          // Two pieces that meet half-way between the point on the body and the fixed one.
          word = type == kFender ? "Fender" : "DockingCone";
          // Both pieces run from their outer end to the shared middle. With ends at z = 2 and z =
          // 6 they meet at z = 4.
          const Point mid{(body_end[0] + earth_end[0]) / 2, (body_end[1] + earth_end[1]) / 2,
                          (body_end[2] + earth_end[2]) / 2};
          pieces = {single_segment(nodes({body_end, mid}), force, look.diameter, look.ea),
                    single_segment(nodes({earth_end, mid}), force, look.diameter, look.ea)};
        } else {
          pieces = {single_segment(nodes({body_end, earth_end}), force, look.diameter, look.ea)};
        }
        m.slender.push_back(build_slender(kVisPositioning, ib, item, name + word, pieces, factor));
        ++k;
      }
      // The table width counts items, not elements, since the item is what indexes the table.
      m.max_positioning = std::max(m.max_positioning, item);
    }
  }

  // A catenary line drawn straight from its anchor to its fairlead on the body: a directly
  // given table (kind 3) at least 1000 stiff, the others with their first segment's diameter.
  SlenderPiece catenary_line(int32_t ib, const int32_t* li, const float* lr, double tension) {
    // The first segment's columns are all this reads: the words after the buoy counts are not.
    const CatenaryLineRecord<const int32_t> line(li, lr, 0);
    // The fairlead moves with the body, the anchor is read as a global point. Nothing of the
    // line's sag is drawn.
    const Point fairlead = on_body(ib, &line.fairlead(0));
    const Point anchor{line.anchor(0), line.anchor(1), line[kLineAnchorDepth]};
    const CatenaryLineLayout l = line.layout();
    // The look of a line without usable segment data: a diameter of about 0.038 and a stiffness of
    // 1000.
    double diameter = std::sqrt(1000.0f) / 832.0f, ea = 1000.0;
    if (!l.direct() && l.nseg > 0) {
      // The segment columns follow the tension limits and slope of the characteristic.
      const float dia = line.segment_value(kSegmentDiameter, 1);
      const float emod = line.segment_value(kSegmentElasticity, 1);
      const float efac = line.segment_value(kSegmentElasticityFactor, 1);
      // A diameter of zero or less, or of 100 and more, is not taken as a length to draw, and the
      // default above remains. The stiffness below then uses that default as well.
      if (dia > 0 && dia < 100) diameter = dia;
      // Section area times modulus times the elasticity factor, where a factor that is not
      // positive counts as 1.
      ea = diameter * diameter * (0.25 * kPi) * emod * (efac > 0 ? efac : 1.0f);
      // Written as a negated comparison so that a NaN is replaced too. The substitute modulus is
      // 0.014 of the reference: with e_ref = 7.0e10 that is 9.8e8, so a diameter of 0.1 gives a
      // stiffness of about 7.7e6.
      if (!(ea >= kSmallStiffness)) ea = diameter * diameter * (0.25 * kPi) * (e_ref * 0.014f);
    }
    return single_segment(nodes({anchor, fairlead}), tension, diameter, ea);
  }

  // Draws each coupling of a known kind as one slender object. The table size is set before the
  // arrays are checked, so it is right even when there is nothing to draw.
  void couplings() {
    const int32_t nc = key[kNcpl];
    m.couplings = nc;
    const int32_t* kcpl = a.ints_or_null(kKcpl);
    const double* rcpl = a.doubles_or_null(kRcpl);
    if (!kcpl || !rcpl) return;
    // The record length is taken from the key record, with the built-in length when none is
    // stored.
    const int32_t words = key[kNikcpl] > 0 ? key[kNikcpl] : kCouplingRecordWords;
    for (int32_t c = 1; c <= nc; ++c) {
      const CouplingRecord<const int32_t> rec(kcpl + static_cast<int64_t>(c - 1) * words);
      // A coupling's doubles start at a one-based place, and v(w) reads word w of them, also
      // counted from 1.
      const double* r = rcpl + (rec[kCouplingDataStart] - 1);
      auto v = [&](int32_t w) { return r[w - 1]; };
      const int32_t type = rec[kCouplingType], b1 = rec[kCouplingEnd1Body],
                    b2 = rec[kCouplingEnd2Body];
      const CouplingKindRow* row = coupling_kind_row(type);
      // A kind without a row is left out, but the others keep their number c. The list can
      // therefore be shorter than the coupling count, and an object has to be found by its number,
      // not by its place.
      if (!row) continue;
      const std::string name = "Coupling_" + std::to_string(c) + "_" +
                               std::string(row->object_word) + "_" +
                               trimmed_id(c, kCouplingIdentifiers);
      std::vector<SlenderPiece> p;
      switch (static_cast<CouplingType>(type)) {  // no default: a new kind is drawn here too
        case kFixedElongationCoupling: {
          const SegmentLook look = bar_rule(0.0f, e_ref);
          p.push_back(single_segment(nodes({on_body(b1, r + kFixedEnd1 - 1), on_body(b2, r + kFixedEnd2 - 1)}),
                                     v(kFixedTension), look.diameter, look.ea));
          break;
        }
        // A wire with w guides has w + 2 nodes. The guides lie on the first end: with w = 2 the
        // nodes are end 1 three times, then end 2.
        case kSimpleWireCoupling: {
          const int32_t w = rec[kWireGuides];
          const SegmentLook look = wire_rule(static_cast<float>(v(kWireEa)), static_cast<float>(v(kWireEa)), e_ref);
          std::vector<double> xyz;
          const bool connected = rec[kCouplingEnd1State] != 0 && rec[kCouplingEnd2State] != 0;
          std::vector<Point> pts{on_body(b1, r + kWireEnd1 - 1)};
          for (int32_t g = 0; g < w; ++g) pts.push_back(pts.back());  // guides repeat the node
          pts.push_back(on_body(b2, r + kWireEnd2 - 1));
          for (const Point& q : pts) xyz.insert(xyz.end(), q.begin(), q.end());
          // A wire with a loose end is collapsed to the origin without tension. Its node count
          // stays the same, so the object keeps its array sizes whether it is connected or not.
          if (!connected) std::fill(xyz.begin(), xyz.end(), 0.0);
          p.push_back(single_segment(xyz, connected ? v(kWireTension) : 0.0, look.diameter, look.ea));
          break;
        }
        // In this kind the end-1 body word numbers a branch point, not a body: it picks a triple
        // of global coordinates from the branch array. Without that array, or with a number below
        // 1, the branch falls on the other end and the piece has no length.
        case kMultipleWireCoupling: {
          const SegmentLook look = wire_rule(static_cast<float>(v(kBranchEa)), static_cast<float>(v(kBranchEa)), e_ref);
          const Point end = on_body(b2, r + kBranchEnd - 1);
          Point branch = end;
          const float* bp = a.reals_or_null(kBranchRealArray);
          if (bp && b1 >= 1) {
            const float* q = bp + 3 * static_cast<int64_t>(b1 - 1);
            branch = {q[0], q[1], q[2]};
          }
          p.push_back(single_segment(nodes({branch, end}), v(kBranchTension), look.diameter, look.ea));
          break;
        }
        // Drawn with a node half-way, which makes two elements, so that the different forces at
        // the two ends can both be shown.
        case kExternalCoupling:
        case kLiftLineCoupling: {
          const Point e1 = on_body(b1, r + kLineEnd1 - 1), e2 = on_body(b2, r + kLineEnd2 - 1);
          const Point mid{(e1[0] + e2[0]) / 2, (e1[1] + e2[1]) / 2, (e1[2] + e2[2]) / 2};
          const double dia = v(kLineDiameter);
          double ea = dia * dia * (0.25 * static_cast<double>(kPi)) * v(kLineModulus) * v(kLineModulusFactor);
          double d = 0.1;
          if (type == kExternalCoupling) {
            // An external line takes its diameter and stiffness from the drawing rule; a lift line
            // keeps its own diameter.
            const SegmentLook look = thin_rule(static_cast<float>(ea), e_ref);
            d = look.diameter, ea = look.ea;
          } else {
            d = dia;
            if (ea < kSmallStiffness)
              ea = dia * dia * (0.25 * static_cast<double>(kPi)) * (v(kLineModulus) * v(kLineModulusFactor)) * 0.014;
          }
          SlenderPiece s = single_segment(nodes({e1, mid, e2}), 0.0, d, ea);
          // Replaces the single force given above by one value per element, the end-1 force on the
          // first half and the end-2 force on the second. The count has to match the two elements
          // between the three nodes.
          s.results = {v(kLineEnd1Force), v(kLineEnd2Force)};
          p.push_back(s);
          break;
        }
        case kFenderCoupling: {
          const int32_t n = rec[kCouplingPoints];
          const Point s = on_body(b1, r + kFenderBodyPoint - 1);
          const Point b = on_body(b2, r + kFenderPlanePoint - 1);
          // The plane's normal lies behind the characteristic, so its place depends on the number
          // of points n. It turns with body 2.
          const Point u = turned(b2, r + fender_tail(n, kFenderNormal) - 1);
          // The characteristic holds n abscissas and then n ordinates. For n = 3 the last abscissa
          // is the third value and the last ordinate the sixth. Their span d serves as the length
          // of both pieces and as the first one's diameter, the last ordinate as the capacity.
          // Without points d is 1 and the capacity 0.
          const double d = n > 0 ? r[kFenderCharacteristic + n - 2] - r[kFenderCharacteristic - 1] : 1.0;
          const double cap = n > 0 ? r[kFenderCharacteristic + 2 * n - 2] : 0.0;
          const double force = v(kFenderResult);
          // The body's piece goes along the normal, the plane's piece against it. With d = 0.5, u
          // = (0, 1, 0) and s = (0, 3, 0), the first ends at (0, 3.5, 0).
          p.push_back(single_segment(nodes({s, {s[0] + d * u[0], s[1] + d * u[1], s[2] + d * u[2]}}), force, d, cap));
          p.push_back(single_segment(nodes({b, {b[0] - d * u[0], b[1] - d * u[1], b[2] - d * u[2]}}), force, 20.0, cap));
          break;
        }
        // One bar on each body between its two points, both with the coupling's force. The
        // capacity is the last ordinate of the characteristic, laid out as for the fender.
        case kBumperCoupling: {
          const int32_t n = rec[kCouplingPoints];
          const double cap = n > 0 ? r[kBumperCharacteristic + 2 * n - 2] : 0.0;
          const double size = 0.1, force = v(kBumperResult);
          p.push_back(single_segment(nodes({on_body(b1, r + kBumperA1 - 1), on_body(b1, r + kBumperA2 - 1)}), force, size, cap));
          p.push_back(single_segment(nodes({on_body(b2, r + kBumperB1 - 1), on_body(b2, r + kBumperB2 - 1)}), force, size, cap));
          break;
        }
        case kDockingConeCoupling: {
          const int32_t mm = rec[kCouplingPoints], k = rec[kConeStations];
          // The direction and radius stand behind a characteristic whose length depends on both
          // counts, so the tail has to be located from them first.
          const double* tail = r + cone_tail(mm, k) - 1;
          const double radius = tail[kConeRadius];
          const double* u = tail + kConeDirection;
          // The characteristic is stored as mm * k values, then k station values, then mm * k
          // more. With mm = 3 and k = 2, h is the 8th value, the last station, and the capacity is
          // the 14th, the last of the third block.
          const double h = k > 0 ? r[kConeCharacteristic + mm * k + k - 2] : 1.0;
          const double cap = mm * k > 0 ? r[kConeCharacteristic + mm * k + k + mm * k - 2] : 0.0;
          const double* pin = r + kConePin - 1;
          const double* end = r + kConeEnd - 1;
          // The pin is drawn one unit long against u, the cone h + 1 units along u. The end points
          // are formed in body axes and turned to global afterwards, so both pieces follow their
          // bodies.
          const double p2[3] = {pin[0] - u[0], pin[1] - u[1], pin[2] - u[2]};
          const double a2[3] = {end[0] + (h + 1) * u[0], end[1] + (h + 1) * u[1], end[2] + (h + 1) * u[2]};
          const double force = v(kConeResult);
          // The widths scale with the cone radius: for a radius of 0.5 the pin is 0.1 thick and
          // the cone 1.2.
          p.push_back(single_segment(nodes({on_body(b1, pin), on_body(b1, p2)}), force, 0.2 * radius, cap));
          p.push_back(single_segment(nodes({on_body(b2, end), on_body(b2, a2)}), force, 2.4 * radius, cap));
          break;
        }
        case kRatchetCoupling: {
          // A ratchet without a positive stiffness is shown with 1000.
          const double ea = v(kRatchetStiffness) > 0 ? v(kRatchetStiffness) : 1000.0;
          p.push_back(single_segment(nodes({on_body(b1, r + kRatchetEnd1 - 1), on_body(b2, r + kRatchetEnd2 - 1)}),
                                     v(kRatchetTension), 0.1, ea));
          break;
        }
        // A moment has no line of action, so the piece joins the origins of the two bodies and
        // carries the moment as its result. A stiffness below 1000 in size, zero included, is
        // shown as 20000.
        case kMomentCoupling: {
          const double zero[3] = {0, 0, 0};
          double stiffness = std::fabs(v(kMomentStiffness));
          if (stiffness < 1000.0) stiffness = 20000.0;
          p.push_back(single_segment(nodes({on_body(b1, zero), on_body(b2, zero)}), v(kMomentValue), 0.1, stiffness));
          break;
        }
      }
      m.slender.push_back(build_slender(kVisCoupling, c, 1, name, p, factor));
    }
  }

  // Makes one slender object per element group of a body, with one piece per element.
  void distributed_groups() {
    const int32_t nb = key[kNbdy];
    m.max_groups = key[kDistGroupsRead];
    const int32_t* kdhf = a.ints_or_null(kKdhf);
    const float* rdhf = a.reals_or_null(kRdhf);
    const int32_t* groups = a.ints_or_null(kDistGroupArray);
    if (!kdhf || !rdhf || !groups) return;
    for (int32_t ib = 1; ib <= nb; ++ib) {
      const auto bd = body(ib);
      // The table has a row of max_groups entries per body. With 3 groups at most, body 2 starts
      // at word 6.
      const int32_t* g = groups + kDistGroupWords * static_cast<int64_t>(m.max_groups) * (ib - 1);
      const int32_t* ki = kdhf + (bd[kDistIntStart] - 1);
      const float* kr = rdhf + (bd[kDistRealStart] - 1);
      // Counts on through the groups of the body: a group takes the elements that follow those of
      // the group before it. The loop also stops at the body's element count, so a group table
      // that promises more cannot read past the records.
      int32_t element = 0;
      for (int32_t k = 1; k <= bd[kDistGroupCountOfBody]; ++k) {
        const int32_t count = g[kDistGroupWords * (k - 1)];
        std::vector<SlenderPiece> pieces;
        for (int32_t e = 0; e < count && element < bd[kDistElementCount]; ++e, ++element) {
          const int32_t* ei = ki + 8 * static_cast<int64_t>(element);
          const float* er = kr + 20 * static_cast<int64_t>(element);
          const Point p1 = on_body(ib, er + kElEnd1 - 1), p2 = on_body(ib, er + kElEnd2 - 1);
          pieces.push_back(distributed_element_piece(p1.data(), p2.data(), er[kElVolume - 1],
                                                     ei[kElStrips - 1], e == 0));
        }
        // Hands over a factor of 1, unlike the other builders, because the capacities are
        // multiplied below.
        m.slender.push_back(build_slender(kVisDistGroup, ib, k,
                                          "DistrElemGroup_" + std::to_string(k) + "_" + m.bodies[ib - 1].id,
                                          pieces, 1.0f));
        // The capacity 100 is shown times the force factor.
        for (double& cap : m.slender.back().capacities) cap *= factor;
      }
    }
  }

  // The sea of a time-domain run: for the visualisation method (wave method 4) the two
  // patches' grids and the bodies' diffracted-wave patches, for the methods with series of
  // their own (1 to 3) the long-crested wave. The wave-generation integer passed on with the
  // patches is the sea's random seed; the run has no wave reference value (w0 = 0).
  void waves() {
    if (module != kTimeDomainModule || !a.present(kSimIntArray) || !a.present(kSimRealArray))
      return;
    const int32_t* si = a.ints(kSimIntArray);
    VisWaves& w = m.waves;
    // Gravity, depth and the generation integer are set before the method is looked at, so the
    // long-crested wave has them too.
    const float* constants = a.reals(kConstantArray);
    w.gravity = constants[0];
    w.depth = constants[3];
    w.generation = si[kIrndwa - 1];
    w.w0 = 0.0f;
    const int32_t metwav = si[kMetwav - 1];
    if (metwav >= kFftWaves && metwav <= kCosineWaves) return long_crested(si);
    if (metwav != kVisualisationWaveMethod || !a.present(kPatchGridAmplitudesArray)) return;
    const float* sr = a.reals(kSimRealArray);
    w.method = 4;
    w.flag = 1;
    w.n = si[kNpts1 - 1];
    // A negative size of the small patch counts as no small patch.
    w.m = std::max(si[kNpts2 - 1], 0);
    const int32_t ld = w.n + w.m;
    // A complex array: its start counts two-word elements.
    const float* grid = a.complexes_or_first(kPatchGridAmplitudesArray);
    // The two patches share one square array with n + m points a side, two floats per complex
    // value: n = 64 and m = 32 give 96 * 96 values, or 18432 floats.
    w.patch.assign(grid, grid + 2 * static_cast<int64_t>(ld) * ld);
    // Grid spacing is patch length over number of points; a patch without points gets 0 and not a
    // division by zero.
    w.dx_large = w.n > 0 ? sr[kPaLen1 - 1] / w.n : 0.0f;
    w.dx_small = w.m > 0 ? sr[kPaLen2 - 1] / w.m : 0.0f;
    // Without the export arrays the incident patches stand, and the bodies keep diff_export at 0.
    if (!a.present(kDiffExportInts) || !a.present(kDiffExportReals)) return;
    for (size_t b = 0; b < m.bodies.size(); ++b) {
      const DiffExportRecord<const int32_t> e(a.ints(kDiffExportInts), static_cast<int32_t>(b + 1));
      VisBody& body = m.bodies[b];
      // Set for every body, exporting or not; a count above 0 is what marks a body with a patch.
      body.diff_export = e[kDwMaster];
      body.diff_nx = e[kDwPointsX];
      body.diff_ny = e[kDwPointsY];
      body.patch_name = "DiffractedWave_" + body.id;
      std::copy_n(a.reals(kDiffExportReals) + kDiffExportRealWords * b, 5, body.diff_reals);
    }
  }

  // The long-crested wave of wave methods 1 to 3 as the wave generation holds it: the wind sea
  // and the swell of the selected irregular condition, each of one direction (a sea of several
  // directions is not long-crested and gives no wave). Methods 1 and 2 take the components of
  // the FFT grid (array 760: dw, then the first frequency of each sea; arrays 763 and 764),
  // whose amplitudes carry sqrt(NT) / 2 (a0 = 2 / sqrt(NT) takes it off); method 3 the cosine
  // components of each sea on its own grid (array 767: dw1, wind-sea start, swell start at 4,
  // dw2 at 6; arrays 765 and 766). The amplitudes of both FFT seas are laid on one common grid
  // from the lower first frequency, so that a component sums the two seas at its frequency.
  // Regular waves under the FFT method are components on its grid as an irregular sea's are
  // (one direction, no swell).
  void long_crested(const int32_t* si) {
    const int32_t cond = key[kIirw];
    const int32_t metwav = si[kMetwav - 1];
    // An irregular condition takes precedence: the sea is regular if no irregular one is selected
    // and a regular one is.
    const bool regular = cond < 1 && key[kIrew] >= 1;
    if (regular && metwav != kFftWaves) return regular_long_crested(si);
    int32_t dirs1 = 0, dirs2 = 0;
    if (regular) {
      if (!a.present(kIrewav)) return;
      dirs1 = a.ints(kIrewav)[int64_t{kRegularWaveRecordWords} * (key[kIrew] - 1) +
                              kRegularDirections - 1];
    } else {
      if (cond < 1 || !a.present(kIirwav)) return;
      const int32_t* rec = a.ints(kIirwav) + int64_t{kIrregularWaveRecordWords} * (cond - 1);
      dirs1 = rec[kWindSeaDirections - 1];
      dirs2 = rec[kSwellDirections - 1];
    }
    const bool fft = metwav != kCosineWaves;
    const int32_t n1 = si[(fft ? kNwasp1 : kNwstd1) - 1];
    const int32_t n2 = regular ? 0 : std::max(si[(fft ? kNwasp2 : kNwstd2) - 1], 0);
    // Gives no wave without wind-sea components or with more than one direction. The swell's
    // directions matter only if it has components, so an empty swell record does not rule the wave
    // out.
    if (n1 < 1 || dirs1 > 1 || (n2 > 0 && dirs2 > 1)) return;
    const int32_t freq = fft ? kFftFrequencyArray : kCosineFrequencyArray;
    const int32_t amp1 = fft ? kWindSeaFftArray : kWindSeaCosineArray,
                  amp2 = fft ? kSwellFftArray : kSwellCosineArray;
    // The checks are finished before the model is touched, so a return here or above leaves the
    // wave method at 0.
    if (!a.present(freq) || !a.present(amp1) || (n2 > 0 && !a.present(amp2))) return;
    const float* f = a.reals(freq);
    VisWaves& w = m.waves;
    w.method = metwav;
    w.flag = a.present(kCalcIntArray) ? a.ints(kCalcIntArray)[kExportWave - 1] : 0;
    w.second = n2 > 0;
    // Copies n complex amplitudes as 2 n floats, so the model does not depend on the work space
    // afterwards.
    const auto pairs = [&](int32_t array, int32_t n) {
      const float* p = a.reals(array);
      return std::vector<float>(p, p + 2 * static_cast<int64_t>(n));
    };
    if (!fft) {
      w.a0 = 1.0f;
      w.start1 = f[1], w.step1 = f[0], w.count1 = n1;
      w.start2 = f[3], w.step2 = f[5], w.count2 = n2;
      w.amp1 = pairs(amp1, n1);
      if (n2 > 0) w.amp2 = pairs(amp2, n2);
      return;
    }
    const int32_t nt = si[kNt - 1];
    // With NT = 1024 the root is 32 and a0 is 0.0625. Without a time-step count the amplitudes are
    // left as they are.
    w.a0 = nt > 0 ? 2.0f / std::sqrt(static_cast<float>(nt)) : 1.0f;
    w.step = f[0];
    // The upper frequency belongs to the last component: from 0.3 with 5 components and a step of
    // 0.1 it is 0.7. Without a swell its range shrinks to its first frequency, and `second` tells
    // that it does not count.
    w.lo1 = f[1], w.hi1 = f[1] + static_cast<float>(n1 - 1) * f[0];
    w.lo2 = f[3], w.hi2 = f[3] + static_cast<float>(std::max(n2 - 1, 0)) * f[0];
    // Reads the method, step, ranges and `second` from w, so those have to be set before this
    // call.
    const int32_t k = long_crested_components(w);
    const float lo = w.second ? std::min(w.lo1, w.lo2) : w.lo1;
    const auto on_grid = [&](int32_t array, int32_t n, float first) {
      std::vector<float> out(2 * static_cast<size_t>(std::max(k, 0)), 0.0f);
      const float* p = a.reals(array);
      // Rounded, not cut off, since a quotient that should be 2 may come out just below it. With
      // first frequencies of 0.4 and 0.2 and a step of 0.1 the common grid starts at 0.2: the wind
      // sea moves up 2 places, its first pair to out[4] and out[5], and the swell stays.
      const int32_t shift = w.step > 0.0f ? static_cast<int32_t>(std::lround((first - lo) / w.step)) : 0;
      for (int32_t q = 0; q < n; ++q) {
        const int32_t at = shift + q;
        // A component that rounding puts outside the common grid is dropped; grid places without a
        // component keep a zero amplitude.
        if (at < 0 || at >= k) continue;
        out[2 * at] = p[2 * q];
        out[2 * at + 1] = p[2 * q + 1];
      }
      return out;
    };
    w.amp1 = on_grid(amp1, n1, w.lo1);
    if (n2 > 0) w.amp2 = on_grid(amp2, n2, w.lo2);
  }

  // The regular waves of the selected condition under methods 2 and 3, which keep each
  // component as it is: its complex amplitude in array 765, its direction in array 761; one
  // component of the long-crested wave per regular component, at its own frequency 2 pi / T.
  // Components of several directions are no long-crested sea and give no wave.
  void regular_long_crested(const int32_t* si) {
    const int32_t metwav = si[kMetwav - 1];
    if ((metwav != kFftAndCosineWaves && metwav != kCosineWaves) || !a.present(kIrewav) ||
        !a.present(kRrewav) || !a.present(kWindSeaCosineArray) || !a.present(kWindSeaDirArray))
      return;
    const int32_t* rec = a.ints(kIrewav) + int64_t{kRegularWaveRecordWords} * (key[kIrew] - 1);
    const int32_t n = rec[kRegularComponents - 1];
    if (n < 1) return;
    if (!one_wave_direction(a.reals(kWindSeaDirArray), n)) return;
    // The condition's block starts at a one-based place and holds n other values before the n
    // periods.
    const float* periods = a.reals(kRrewav) + (rec[kRegularBlockStart - 1] - 1) + n;
    VisWaves& w = m.waves;
    w.method = metwav;
    w.flag = a.present(kCalcIntArray) ? a.ints(kCalcIntArray)[kExportWave - 1] : 0;
    w.second = false;
    w.a0 = 1.0f;
    // A filled omegas list is what tells the users of the model to take these frequencies instead
    // of the grid fields, which stay at zero here.
    w.omegas.resize(static_cast<size_t>(n));
    // A period of 8 gives a frequency of about 0.785.
    for (int32_t k = 0; k < n; ++k) w.omegas[k] = kTwoPi / periods[k];
    const float* c = a.reals(kWindSeaCosineArray);
    w.amp1.assign(c, c + 2 * static_cast<int64_t>(n));
  }

  // General-line systems, each drawn from the solver's last solution: its cable elements line by
  // line, a segment per part of the line type, the drawing diameter and tension capacity of the
  // part's cross section.
  void line_systems() {
    const int32_t nsys = key[kNglsys];
    m.line_systems = nsys;
    if (nsys <= 0 || !a.present(kGeneralLinePointerArray) || !a.present(kGeneralLineUnitArray))
      return;
    GeneralLineSubArrays g;
    const int32_t* table = a.ints(kGeneralLinePointerArray);
    // The pointer table holds one-based starts. Raising an unset pointer of 0 to 1 keeps the
    // address inside the array.
    for (int k = 0; k < kGeneralLineIntSlots; ++k)
      g.integers[k] = a.ints(kGeneralLineIntArray) + (std::max(table[k], 1) - 1);
    // The pointers of the real sub-arrays stand in the same table, from offset key[kNglptr] on.
    for (int k = 0; k < kGeneralLineSlots - kGeneralLineIntSlots; ++k)
      g.reals[k] = a.reals(kGeneralLineRealArray) + (std::max(table[key[kNglptr] + k], 1) - 1);
    const gl::Reader r{g, key[kNglnod]};
    const int32_t nlines = key[kNgllin];
    // Per line the first part and part count of its line type; parts are the segments.
    std::vector<int32_t> line_records(2 * static_cast<size_t>(std::max(nlines, 1)));
    // Lines share line types, so the part range is looked up per type and written out per line as
    // a pair: first part at 2l - 2, part count at 2l - 1.
    for (int32_t l = 1; l <= nlines; ++l) {
      const int32_t type = r.ints(kKgltyp)[l - 1];
      line_records[2 * l - 2] = r.ints(kKglltp)[2 * type - 2];
      line_records[2 * l - 1] = r.ints(kKglltp)[2 * type - 1];
    }
    for (int32_t sys = 1; sys <= nsys; ++sys) {
      // The cable elements, numbered line by line from 1, carry the solver's data; the others
      // follow them below.
      std::vector<int32_t> rec(r.ints(kKglsys) + static_cast<int64_t>(sys - 1) * kLineSystemWords,
                               r.ints(kKglsys) + static_cast<int64_t>(sys) * kLineSystemWords);
      // Changes the copy, not the work space: the two library calls below then size and fill the
      // object for the cable elements alone.
      rec[gl::kLsElements - 1] = rec[gl::kLsCableElements - 1];
      // First and last element number per place p in the line list. Two lines of 10 and 5 elements
      // give the pairs (1, 10) and (11, 15).
      std::vector<int32_t> ranges(2 * static_cast<size_t>(std::max(nlines, 1)), 0);
      int32_t e = 1;
      for (int32_t p = rec[kLsFirstLine - 1]; p < rec[kLsFirstLine - 1] + rec[kLsLineCount - 1];
           ++p) {
        const int32_t line = r.ints(kKgllin)[p - 1];
        // Adds up the elements of the line's segment parts; parts of another kind hold no cable
        // elements and are passed over.
        int32_t n = 0;
        for (int32_t q = line_records[2 * line - 2];
             q < line_records[2 * line - 2] + line_records[2 * line - 1]; ++q)
          if (r.part_kind(q) == gl::kSegmentPart) n += r.ints(kKglprt)[2 * q - 1];
        ranges[2 * p - 2] = e;
        ranges[2 * p - 1] = e + n - 1;
        e += n;
      }
      const int32_t ldsec = kCrossSectionReals, force = 1, one = 1, system = 1;
      int32_t flag = 0, nl = 0, ns = 0, ne = 0, nn = 0, ld = 0;
      // Asks for the sizes first, because the data call below writes through bare pointers into
      // vectors that must already have their full length.
      HLA_GLSYS_SIZES(ldsec, rec.data(), r.ints(kKgllin), line_records.data(), r.ints(kKglprt),
                      system, force, flag, nl, ns, ne, nn, ld, kLineSystemWords);
      const gl::Sections sc =
          gl::sections(a.ints(kGeneralLineUnitArray), sys, a.ints(kGeneralLineSolverInts),
                       a.reals(kGeneralLineSolverReals), a.doubles(kGeneralLineSolverDoubles));
      VisSlender s;
      s.kind = kVisLineSystem;
      s.a = sys;
      s.name = "GeneralLineSystem_" + std::to_string(sys);
      s.lines_n = nl, s.segments_n = ns, s.elements_n = ne, s.nodes_n = nn;
      s.element_line.resize(2 * nl);
      s.element_segment.resize(2 * ns);
      s.node_element.resize(2 * ne);
      s.diameters.resize(ns);
      s.capacities.resize(ns);
      s.nodes.resize(3 * nn);
      s.results.resize(ne);
      const double scale = factor;
      // Fills the arrays sized above. The results and capacities are scaled in here, so no factor
      // is applied afterwards.
      HLA_GLSYS_DATA(rec.data(), r.ints(kKgllin), ranges.data(), line_records.data(),
                     r.ints(kKglprt), r.ints(kKglpid), r.reals(kRglcrs), sc.A(6), sc.C(1),
                     sc.C(2), system, nl, ne, nn, one, ldsec, scale, s.element_line.data(),
                     s.element_segment.data(), s.node_element.data(), s.diameters.data(),
                     s.capacities.data(), s.nodes.data(), s.results.data(), kLineSystemWords);
      // The object counts every element of the system (record word 4), as both federates
      // register it: after the cables, the component and bottom elements, between their first
      // and last node and without a tension (the solver gives none for them).
      const int32_t all = r.ints(kKglsys)[static_cast<int64_t>(sys - 1) * kLineSystemWords +
                                          gl::kLsElements - 1];
      // Lengthens the arrays behind the cable elements, whose values stay in place. The system's
      // remaining elements are taken to be numbered after the cables.
      if (all > ne) {
        const int32_t* start = sc.A(14);  // per element its first place in the node list
        const int32_t* node_list = sc.A(6);
        s.node_element.resize(2 * static_cast<size_t>(all));
        s.results.resize(static_cast<size_t>(all), 0.0);
        for (int32_t e = ne; e < all; ++e) {
          s.node_element[2 * e] = node_list[start[e] - 1];
          // The last node stands just before the next element's first place. With starts 7 and 9
          // the element uses node_list[6] and node_list[7]. If the next start is 8, the element
          // has one node and both ends name it. The start list therefore needs one entry more than
          // there are elements.
          s.node_element[2 * e + 1] = node_list[std::max(start[e + 1] - 2, start[e] - 1)];
        }
        s.elements_n = all;
      }
      m.slender.push_back(std::move(s));
    }
  }
};

}  // namespace

// Fills m from the work space. The builders append to the model's lists, so m has to come in
// without bodies or objects: leftover bodies would shift the indices on_body uses.
void build_visualisation_model(int32_t* ws, const int32_t* ipdms, int32_t module,
                               VisualisationModel& m) {
  Builder b{ws, ipdms, module, m};
  m.module = module;
  // The unit has to be read before the builders run, since factor and e_ref go into the slender
  // objects. A refused unit does not stop the build; the forces then go out unscaled.
  UNPACK_TEXT_WORDS(FStr(m.mass_unit, 8), b.key.data() + (kMasuni - 1), 2);
  if (!visualisation_mass_unit(m.mass_unit, b.factor, b.e_ref)) b.factor = 1.0f;
  // First, because the points and names of the later builders depend on the bodies; waves() also
  // needs them, to attach the diffracted patches.
  b.bodies();
  b.forces();
  b.positioning();
  b.couplings();
  b.distributed_groups();
  b.line_systems();
  b.waves();
}

// Calls the user routine of one external force outside the force calculation and returns the
// call-through status. When the force has no library slot, ierr is left as the caller set it.
int32_t call_hlainit_force(int32_t* ws, const int32_t* ipdms, const VisExternalForce& f,
                           int32_t& ierr) {
  UserLibraryTable& t = user_library_table();
  UserLibrarySlot* s = t.slot(t.slot_of(kExternalForceSlots, f.body, f.j));
  if (!s) return kModuleNoLibrary;
  int32_t* ki = nullptr;
  float* kr = nullptr;
  side_force_records(ws, ipdms, f.body, f.j, true, ki, kr);
  ForceModuleArrays& m = force_module();
  // The third count is the number of listed objects; a negative one counts as none.
  int32_t nids = std::max(ki[kXfoCounts + 2], 0);
  // The names of the listed objects, 120 characters each.
  std::vector<char> names(static_cast<size_t>(nids) * kInputStringLength + 1, ' ');
  // The object numbers follow the integer parameters, whose count is the first of the three: with
  // 4 parameters the list starts at the fifth word.
  const int32_t* ids = ki + (kXfoParameters - 1) + ki[kXfoCounts - 1];
  for (int32_t i = 0; i < nids; ++i) {
    int32_t st = 0;
    FStr name(names.data() + static_cast<size_t>(i) * kInputStringLength, kInputStringLength);
    NS_GET_ID(ids[i], name, kInputStringNamespace, st);
    // A number without an identifier goes out as a blank name, so the names after it keep their
    // places.
    if (st != 0) name.fill();
  }
  select_user_library_slot(*s);
  // Starts as "no library", so the caller does not see a success unless the call reports one.
  int32_t status = kModuleNoLibrary, count = 0, j = f.j, kind = f.kind, axes = f.axes, work = 0;
  // Copies of the three counts, passed by address: a routine that changes them does not alter the
  // force record. The parameters and reals, by contrast, are passed in place.
  int32_t w7 = ki[kXfoCounts - 1], w8 = ki[kXfoCounts], w9 = ki[kXfoCounts + 1];
  // Receives the force the routine returns. It is local and dropped on return, so this call does
  // not change the force shown in the model.
  float result[6] = {};
  const UserBodyArrays bodies = user_body_arrays();
  GfexfoArgs args{&count, user_entries(false, 1, 0), user_entries(true, 1, 0),
                  ki + (kXfoParameters - 1), kr, &work, &j, &kind, &axes, &w7, &w8, &w9, &nids,
                  names.data(), bodies.state, bodies.rot,
                  m.body_v6b.empty() ? nullptr : m.body_v6b.data(), result};
  CALL_USER_GFEXFO(s->handle, status, t.data_base, m.info, m.companion, args, &ierr);
  return status;
}

}  // namespace vork
